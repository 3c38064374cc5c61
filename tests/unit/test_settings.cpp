// The settings kept between runs: the file's round trip, what a damaged or
// unreadable file does, and where the file lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "ndx_platform.h"
#include "settings.h"
#include "test_support.h"

using namespace testing_support;

namespace {

void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Loads a file, catching what goes to standard error.
Settings LoadCatching(const std::string& file, std::string* errors) {
    testing::internal::CaptureStderr();
    Settings s = LoadSettings(file);
    *errors = testing::internal::GetCapturedStderr();
    return s;
}

}  // namespace

TEST(Settings, RoundTripThroughTheFile) {
    TempDir dir("settings");
    Settings chosen;
    chosen.fullscreen = true;
    chosen.windowWidth = 1000;
    chosen.windowHeight = 707;
    chosen.logShown = false;
    chosen.volume = 30;
    chosen.muted = true;
    // The folder is made on the way.
    const std::string file = (dir.path / "new" / "mirkvault" / "settings").string();
    ASSERT_TRUE(SaveSettings(file, chosen));
    std::string errors;
    EXPECT_TRUE(LoadCatching(file, &errors) == chosen);
    EXPECT_EQ(errors, "");
    // Defaults go round as well.
    ASSERT_TRUE(SaveSettings(file, Settings{}));
    EXPECT_TRUE(LoadCatching(file, &errors) == Settings{});
}

TEST(Settings, DamagedOrUnreadableFilesGiveTheDefaultsAndOneLine) {
    TempDir dir("settings");
    std::string binary(64, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 37 + 11);
    const struct {
        const char* what;
        std::string text;
    } damaged[] = {
        {"garbage", binary},
        {"no equals sign", "fullscreen=1\nvolume 50\n"},
        {"unknown name", "volume=50\nshininess=3\n"},
        {"volume too high", "volume=101\n"},
        {"negative volume", "volume=-5\n"},
        {"flag not 0 or 1", "fullscreen=yes\n"},
        {"half a size", "window=640x\n"},
        {"one side zero", "window=0x480\n"},
        {"huge number", "window=99999999999999999999x480\n"},
        {"spaces", "volume = 50\n"},
    };
    for (const auto& c : damaged) {
        const std::filesystem::path file = dir.path / "settings";
        Write(file, "mute=1\n" + c.text);
        std::string errors;
        const Settings s = LoadCatching(file.string(), &errors);
        EXPECT_TRUE(s == Settings{}) << c.what;  // nothing of the file taken, not even its good lines
        EXPECT_NE(errors.find("damaged"), std::string::npos) << c.what;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": " << errors;
    }
    // A folder where the file should be cannot be read.
    const std::filesystem::path folder = dir.path / "folder";
    std::filesystem::create_directories(folder);
    std::string errors;
    EXPECT_TRUE(LoadCatching(folder.string(), &errors) == Settings{});
    EXPECT_NE(errors.find("cannot read"), std::string::npos);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // No file at all is a first run: nothing said.
    EXPECT_TRUE(LoadCatching((dir.path / "none").string(), &errors) == Settings{});
    EXPECT_EQ(errors, "");
}

TEST(Settings, PartialFilesCommentsAndWindowsLineEndsAreFine) {
    Settings s;
    int bad = -1;
    ASSERT_TRUE(ParseSettings("# a comment\r\n\r\nvolume=40\r\nwindow=0x0\n", &s, &bad));
    EXPECT_EQ(s.volume, 40);
    EXPECT_EQ(s.windowWidth, 0);
    EXPECT_TRUE(s.logShown);  // unnamed: the default
    EXPECT_FALSE(ParseSettings("volume=40\n\nlog=2\n", &s, &bad));
    EXPECT_EQ(bad, 3);
}

TEST(Settings, TheFileFollowsTheXdgRule) {
    const auto keep = [](const char* name) {
        const char* value = NDX_GetEnv(name);
        return std::make_pair(value != nullptr, std::string(value ? value : ""));
    };
    const auto oldConfig = keep("XDG_CONFIG_HOME"), oldHome = keep("HOME");
    const struct {
        const char* config;  // null: not set
        const char* home;
        const char* file;
    } cases[] = {
        {"/cfg", "/home/p", "/cfg/mirkvault/settings"},
        {nullptr, "/home/p", "/home/p/.config/mirkvault/settings"},
        {"", "/home/p", "/home/p/.config/mirkvault/settings"},
        {"relative/cfg", "/home/p", "/home/p/.config/mirkvault/settings"},  // relative: not counted
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(NDX_SetEnv("XDG_CONFIG_HOME", c.config));
        ASSERT_TRUE(NDX_SetEnv("HOME", c.home));
        EXPECT_EQ(SettingsFile(), c.file) << (c.config ? c.config : "(unset)");
    }
    NDX_SetEnv("XDG_CONFIG_HOME", oldConfig.first ? oldConfig.second.c_str() : nullptr);
    NDX_SetEnv("HOME", oldHome.first ? oldHome.second.c_str() : nullptr);
}
