// The settings kept between runs: the file's round trip, what unknown,
// damaged, huge and half-written files do, and where the file lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ndx_file.h"
#include "ndx_platform.h"
#include "settings.h"
#include "settings_table.h"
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

// --- the table of settings -------------------------------------------------------
// Every test below walks the table, never a list of fields: a new row is
// tested as it is added, and a row read, written or compared by hand
// instead of through its row shows here.

namespace {

// A value of the row's kind that fits and is not its default: the far ends
// of its range.
std::string NonDefault(const Setting_Row& row) {
    const std::string low = std::to_string(row.low), high = std::to_string(row.high);
    switch (row.type) {
        case Setting_Type::Flag: return std::string(row.byDefault) == "0" ? "1" : "0";
        case Setting_Type::Number: return row.byDefault == high ? low : high;
        case Setting_Type::Size: return high + "x" + std::to_string(row.low + 1);
        case Setting_Type::Place: return low + "," + high;
    }
    return std::string();
}

// Every row at its value from NonDefault.
Settings EveryRowChanged() {
    Settings s;
    for (const Setting_Row& row : SettingRows()) EXPECT_TRUE(ReadSetting(row, NonDefault(row), &s)) << row.name;
    return s;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file's lines for the rows: "name=value" in the table's order, after
// the header.
std::vector<std::string> RowLines(const Settings& s) {
    std::vector<std::string> lines = {"# Mirkvault's settings, written by the game as it ends."};
    for (const Setting_Row& row : SettingRows()) lines.push_back(std::string(row.name) + "=" + SettingText(row, s));
    return lines;
}

}  // namespace

TEST(SettingsTable, TheRowsAreWellFormedAndTheDefaultsAreTheirs) {
    const Settings defaults;
    std::vector<std::string> names;
    std::vector<bool Settings::*> flags;
    std::vector<int Settings::*> numbers;
    for (const Setting_Row& row : SettingRows()) {
        SCOPED_TRACE(row.name);
        names.push_back(row.name);
        // A name a line can carry, that is no action's key or button line.
        const std::string name = row.name;
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_-"), std::string::npos);
        EXPECT_TRUE(SettingRowByName(name) == &row);
        EXPECT_NE(std::string(row.doc), "");
        EXPECT_LT(row.low, row.high);
        // The default is one the row reads, written back as it stands.
        Settings s;
        EXPECT_TRUE(ReadSetting(row, row.byDefault, &s));
        EXPECT_EQ(SettingText(row, defaults), row.byDefault);
        EXPECT_NE(NonDefault(row), row.byDefault);
        // The members its kind needs, and only those.
        const bool pair = row.type == Setting_Type::Size || row.type == Setting_Type::Place;
        EXPECT_EQ(row.flag != nullptr, row.type == Setting_Type::Flag || row.type == Setting_Type::Place);
        EXPECT_EQ(row.first != nullptr, row.type != Setting_Type::Flag);
        EXPECT_EQ(row.second != nullptr, pair);
        if (row.flag) flags.push_back(row.flag);
        for (int Settings::*m : {row.first, row.second})
            if (m) numbers.push_back(m);
    }
    // Each member is one row's: no two rows write the same.
    for (size_t i = 0; i < flags.size(); ++i)
        for (size_t j = i + 1; j < flags.size(); ++j) EXPECT_TRUE(flags[i] != flags[j]) << i << " " << j;
    for (size_t i = 0; i < numbers.size(); ++i)
        for (size_t j = i + 1; j < numbers.size(); ++j) EXPECT_TRUE(numbers[i] != numbers[j]) << i << " " << j;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(Lines(FormatSettings(defaults)), RowLines(defaults));
}

TEST(SettingsTable, EveryRowRoundTripsThroughTheFileAtAValueNotItsDefault) {
    TempDir dir("settings-table");
    const std::string file = (dir.path / "settings").string();
    // Each row alone: the settings differ from the defaults, the file says it
    // on the row's line, and it is read back.
    for (const Setting_Row& row : SettingRows()) {
        SCOPED_TRACE(row.name);
        Settings one;
        ASSERT_TRUE(ReadSetting(row, NonDefault(row), &one));
        EXPECT_FALSE(one == Settings{}) << "the comparison misses the row";
        const std::string text = FormatSettings(one);
        EXPECT_NE(text.find("\n" + std::string(row.name) + "=" + NonDefault(row) + "\n"), std::string::npos) << text;
        Settings back;
        std::vector<std::string> problems;
        EXPECT_TRUE(ParseSettings(text, &back, &problems)) << problems[0];
        EXPECT_EQ(SettingText(row, back), NonDefault(row));
        EXPECT_TRUE(back == one);
    }
    // All at once, through the file on disk: one line a row, in the table's
    // order, and nothing else.
    const Settings chosen = EveryRowChanged();
    ASSERT_TRUE(SaveSettings(file, chosen));
    EXPECT_EQ(Lines(Slurp(file)), RowLines(chosen));
    std::string errors;
    const Settings loaded = LoadCatching(file, &errors);
    EXPECT_EQ(errors, "");
    for (const Setting_Row& row : SettingRows()) EXPECT_EQ(SettingText(row, loaded), NonDefault(row)) << row.name;
    EXPECT_TRUE(loaded == chosen);
}

TEST(SettingsTable, ThePageKeepsTheRowsItMarksAndTheDefaultsOfTheRest) {
    Settings chosen = EveryRowChanged();
    chosen.keys[Action::WalkLeft] = {'A'};
    chosen.otherLines = {"shininess=3"};
    // What the page stores is a settings file, read back at its next start.
    Settings back;
    ASSERT_TRUE(ParseSettings(FormatSettings(KeptInPage(chosen)), &back));
    int kept = 0;
    for (const Setting_Row& row : SettingRows()) {
        EXPECT_EQ(SettingText(row, back), row.inPage ? NonDefault(row) : std::string(row.byDefault)) << row.name;
        kept += row.inPage ? 1 : 0;
    }
    EXPECT_TRUE(back.keys.empty());
    EXPECT_TRUE(back.otherLines.empty());
    EXPECT_GT(kept, 0);
    // What the player sets from the keyboard in a page stays: the sound, the
    // music's share of it, the log and the timer.
    for (const char* name : {"volume", "mute", "music", "log", "timer"}) {
        ASSERT_TRUE(SettingRowByName(name)) << name;
        EXPECT_TRUE(SettingRowByName(name)->inPage) << name;
    }
}

TEST(SettingsTable, AValueOutsideItsRowIsDamagedAndCostsOnlyThatRow) {
    for (const Setting_Row& row : SettingRows()) {
        SCOPED_TRACE(row.name);
        const std::string low = std::to_string(row.low), high = std::to_string(row.high);
        const std::string under = std::to_string(row.low - 1), over = std::to_string(row.high + 1);
        std::vector<std::string> good, bad = {"", "x", " 1"};
        switch (row.type) {
            case Setting_Type::Flag:
            case Setting_Type::Number:
                good = {low, high};
                bad.insert(bad.end(), {under, over, "1.5"});
                break;
            case Setting_Type::Size:
                good = {high + "x" + high, std::to_string(row.low + 1) + "x" + high};
                bad.insert(bad.end(), {high + "x" + over, over + "x" + high, high + "x", "x" + high, "0x" + high});
                break;
            case Setting_Type::Place:
                good = {low + "," + low, high + "," + high, "none"};
                bad.insert(bad.end(), {low + "," + under, over + ",0", "0,", ",0", "0x0"});
                break;
        }
        for (const std::string& value : good) {
            Settings s;
            EXPECT_TRUE(ReadSetting(row, value, &s)) << value;
            EXPECT_EQ(SettingText(row, s), value);
        }
        for (const std::string& value : bad) {
            // Between two good lines of another row, which are both taken.
            const Setting_Row& other = &row == &SettingRows()[0] ? SettingRows()[1] : SettingRows()[0];
            const std::string text = std::string(row.name) + "=" + NonDefault(row) + "\n" + other.name + "=" +
                                     NonDefault(other) + "\n" + row.name + "=" + value + "\n";
            Settings s;
            std::vector<std::string> problems;
            EXPECT_FALSE(ParseSettings(text, &s, &problems)) << value;
            ASSERT_EQ(problems.size(), 1u) << value;
            EXPECT_NE(problems[0].find("line 3"), std::string::npos) << problems[0];
            EXPECT_EQ(SettingText(row, s), NonDefault(row)) << value << ": the line before it stands";
            EXPECT_EQ(SettingText(other, s), NonDefault(other)) << value;
        }
    }
}

int SettingsTool(const std::string& args, std::string* output = nullptr) {
    const std::filesystem::path log = ScratchDir() / "settings-tool.txt";
    const int status = RunTool("\"" MIRKVAULT_TOOL "\" settings " + args + " >\"" + log.string() + "\" 2>&1");
    if (output) *output = Slurp(log);
    return status;
}

// The README and the manual page list what the table says; a copy edited by
// hand, or a row added without `make docs`, fails here.
TEST(SettingsDocs, TheCheckedInCopiesAreTheTables) {
    const std::filesystem::path source = MIRKVAULT_SOURCE_DIR;
    for (const char* doc : {"README.md", "packaging/mirkvault.6.scd"}) {
        SCOPED_TRACE(doc);
        std::string output;
        EXPECT_EQ(SettingsTool("--check \"" + (source / doc).string() + "\"", &output), 0) << output;
        const std::string text = Slurp(source / doc);
        for (const Setting_Row& row : SettingRows()) {
            const std::string name = row.name;
            EXPECT_TRUE(text.find("*" + name + "*=") != std::string::npos ||
                        text.find("| `" + name + "` |") != std::string::npos)
                << name;
            EXPECT_NE(text.find(row.doc + 1), std::string::npos) << row.name;
        }
    }
}

TEST(SettingsDocs, CheckFindsAStaleCopyAndUpdateMendsIt) {
    TempDir dir("settings-docs");
    for (const char* doc : {"README.md", "packaging/mirkvault.6.scd"}) {
        SCOPED_TRACE(doc);
        const std::string good = Slurp(std::filesystem::path(MIRKVAULT_SOURCE_DIR) / doc);
        const std::filesystem::path copy = dir.path / std::filesystem::path(doc).filename();
        // A row's default changed by hand.
        const std::string row = "(default 100)";
        const std::string md = "| `100` |";
        std::string stale = good;
        const size_t at = stale.find(row) != std::string::npos ? stale.find(row) : stale.find(md);
        ASSERT_NE(at, std::string::npos);
        stale.replace(at, 1, "[");
        std::ofstream(copy, std::ios::binary) << stale;
        std::string output;
        EXPECT_EQ(SettingsTool("--check \"" + copy.string() + "\"", &output), 1);
        EXPECT_NE(output.find("lists other settings"), std::string::npos) << output;
        EXPECT_EQ(Slurp(copy), stale) << "a check changes nothing";
        EXPECT_EQ(SettingsTool("--update \"" + copy.string() + "\"", &output), 0) << output;
        EXPECT_EQ(Slurp(copy), good);
    }
    // The controls' markers are not the settings'.
    const std::filesystem::path other = dir.path / "controls.md";
    const std::string text = "<!-- mirkvault-tool controls -->\n<!-- end of mirkvault-tool controls -->\n";
    std::ofstream(other, std::ios::binary) << text;
    std::string output;
    EXPECT_EQ(SettingsTool("--update \"" + other.string() + "\"", &output), 2) << output;
    EXPECT_EQ(Slurp(other), text);
}
