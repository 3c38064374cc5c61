// The settings kept between runs: the file's round trip, what unknown,
// damaged, huge and half-written files do, and where the file lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ndx_file.h"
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
    chosen.hasPosition = true;
    chosen.windowX = -1200;  // on a display left of the main one
    chosen.windowY = 40;
    chosen.maximized = true;
    chosen.timerShown = true;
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

TEST(Settings, ADamagedLineCostsOnlyItsOwnSettingWithOneLineNamingIt) {
    TempDir dir("settings");
    const struct {
        const char* what;
        std::string line;
        const char* named;  // in the line on standard error
    } damaged[] = {
        {"volume too high", "volume=101", "volume"},
        {"negative volume", "volume=-5", "volume"},
        {"flag not 0 or 1", "fullscreen=yes", "fullscreen"},
        {"half a size", "window=640x", "window"},
        {"one side zero", "window=0x480", "window"},
        {"huge number", "window=99999999999999999999x480", "window"},
        {"empty value", "log=", "log"},
        {"half a place", "position=12", "position"},
        {"place off any desktop", "position=40000,10", "position"},
        {"no equals sign", "volume 50", "line 2"},
        {"spaces", "volume = 50", "line 2"},
    };
    for (const auto& c : damaged) {
        const std::filesystem::path file = dir.path / "settings";
        Write(file, "mute=1\n" + c.line + "\nvolume=40\nlog=0\n");
        std::string errors;
        const Settings s = LoadCatching(file.string(), &errors);
        // The good lines around it are all taken.
        EXPECT_TRUE(s.muted) << c.what;
        EXPECT_FALSE(s.logShown) << c.what;
        EXPECT_EQ(s.volume, 40) << c.what;
        EXPECT_EQ(s.fullscreen, false) << c.what;
        EXPECT_EQ(s.windowWidth, 0) << c.what;
        EXPECT_NE(errors.find(c.named), std::string::npos) << c.what << ": " << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": " << errors;
    }
    // Binary garbage costs nothing of the lines after it.
    std::string binary(64, '\0');
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = char(i * 37 + 11);
    for (char& ch : binary)
        if (ch == '\n') ch = ' ';
    Write(dir.path / "settings", binary + "\nvolume=70\n");
    std::string errors;
    EXPECT_EQ(LoadCatching((dir.path / "settings").string(), &errors).volume, 70);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

TEST(Settings, UnknownLinesAreKeptAndWrittenBackUnchanged) {
    TempDir dir("settings");
    const std::filesystem::path file = dir.path / "settings";
    // A newer version's settings, a player's note, a line that is not a
    // setting at all: all of it goes back out, in its order.
    Write(file,
          "# my notes\r\n"
          "shininess=3\n"
          "volume=20\n"
          "key.jump=Space,B\n"
          "just some words\n"
          "volume=999\n");
    std::string errors;
    Settings s = LoadCatching(file.string(), &errors);
    EXPECT_EQ(s.volume, 20);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;  // the words and the volume
    s.muted = true;
    ASSERT_TRUE(SaveSettings(file.string(), s));
    const std::string written = Slurp(file);
    for (const char* line : {"# my notes\nshininess=3\nkey.jump=Space,B\njust some words\n", "mute=1\n",
                             "volume=20\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
    EXPECT_EQ(written.find("999"), std::string::npos);  // the damaged line gave way to the value played with
    // Read again, the same; saved again unchanged, byte for byte the same.
    EXPECT_TRUE(LoadCatching(file.string(), &errors) == s);
    ASSERT_TRUE(SaveSettings(file.string(), s));
    EXPECT_EQ(Slurp(file), written);
}

TEST(Settings, UnreadableFilesGiveTheDefaultsAndAreLeftAsTheyAre) {
    TempDir dir("settings");
    // Over 64 KB: refused before it is read, with one line, and the game must
    // not save over it.
    const std::filesystem::path huge = dir.path / "huge";
    std::string text = "volume=10\n";
    while (text.size() <= (64u << 10)) text += "# padding padding padding padding padding\n";
    Write(huge, text);
    bool writable = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(LoadSettings(huge.string(), &writable) == Settings{});
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(writable);
    EXPECT_NE(errors.find("too large"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // Just at the bound it is read.
    const std::filesystem::path big = dir.path / "big";
    Write(big, text.substr(0, 64u << 10));
    writable = false;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadSettings(big.string(), &writable).volume, 10);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(writable);
    // A folder where the file should be cannot be read.
    const std::filesystem::path folder = dir.path / "folder";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(LoadCatching(folder.string(), &errors) == Settings{});
    EXPECT_NE(errors.find("cannot read"), std::string::npos);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    // No file at all is a first run: nothing said, and it may be written.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(LoadSettings((dir.path / "none").string(), &writable) == Settings{});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(writable);
}

TEST(Settings, AHalfWrittenFileLosesOnlyWhatIsCutAndAFailedSaveLeavesTheOldFile) {
    TempDir dir("settings");
    const std::filesystem::path file = dir.path / "settings";
    Settings chosen;
    chosen.volume = 30;
    chosen.windowWidth = 1000;
    chosen.windowHeight = 707;
    chosen.otherLines = {"shininess=3"};
    ASSERT_TRUE(SaveSettings(file.string(), chosen));
    const std::string whole = Slurp(file);
    // Cut inside a line (a copy that stopped half-way): what was whole
    // before the cut is read, the cut line costs its setting.
    const size_t windowAt = whole.find("window=");
    ASSERT_NE(windowAt, std::string::npos);
    Write(file, whole.substr(0, windowAt + 11));  // "window=1000" without its height
    std::string errors;
    Settings s = LoadCatching(file.string(), &errors);
    EXPECT_EQ(s.windowWidth, 0);
    EXPECT_EQ(s.volume, 100);  // after the cut
    EXPECT_NE(errors.find("window"), std::string::npos) << errors;
    // A save that fails half-way leaves the old file whole, and says so.
    Write(file, whole);
    chosen.volume = 90;
    ndx_file::FailWritesAfter(10);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSettings(file.string(), chosen));
    errors = testing::internal::GetCapturedStderr();
    ndx_file::FailWritesAfter(-1);
    EXPECT_NE(errors.find("cannot save"), std::string::npos) << errors;
    EXPECT_EQ(Slurp(file), whole);
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path)) files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST(Settings, PartialFilesCommentsAndWindowsLineEndsAreFine) {
    Settings s;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseSettings("# a comment\r\n\r\nvolume=40\r\nwindow=0x0\n", &s, &problems));
    EXPECT_EQ(s.volume, 40);
    EXPECT_EQ(s.windowWidth, 0);
    EXPECT_TRUE(s.logShown);  // unnamed: the default
    EXPECT_EQ(s.otherLines, std::vector<std::string>{"# a comment"});
    EXPECT_FALSE(ParseSettings("volume=40\n\nlog=2\n", &s, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("line 3"), std::string::npos) << problems[0];
    EXPECT_TRUE(s.logShown);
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
