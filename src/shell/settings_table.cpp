/*
 * Turns each setting between its text in the file and its members in Settings, driven by one table
 * of rows. A row's type picks the branch in SettingText and ReadSetting, and the row's member
 * pointers say where the value lives, so neither function names a setting. The Settings
 * constructor runs each row's default text through ReadSetting, so defaults obey the same checks
 * as lines from the file.
 */
#include "settings_table.h"

#include "ndx_number.h"
#include "settings.h"

namespace {

// The window's place and size are bounded by what a desktop can hold.
constexpr int kMaxSide = 32767;
// Only a place may go below zero; its upper bound is kMaxSide, as for a size.
constexpr int kMinPlace = -32768;

// Made on first use, so that a Settings made while the program starts finds
// its rows whatever the order the files' globals are made in.
const std::vector<Setting_Row>& Rows() {
    // The pointers a row's type uses must be set, since the branches for that type follow them
    // without a null check. The default must also fit its own row: the Settings constructor
    // ignores ReadSetting's result, so a misfit would leave the member at zero or false.
    static const std::vector<Setting_Row> rows = {
        {"fullscreen", Setting_Type::Flag, "0", 0, 1, false, "whether the game fills the screen", &Settings::fullscreen,
         nullptr, nullptr},
        {"window", Setting_Type::Size, "0x0", 0, kMaxSide, false,
         "the window's size when not fullscreen; 0x0 lets the window choose for the desktop", nullptr,
         &Settings::windowWidth, &Settings::windowHeight},
        {"position", Setting_Type::Place, "none", kMinPlace, kMaxSide, false,
         "where the window was (its top-left corner on the desktop, negative on a display left of or above the main "
         "one); none opens it centred on the display the pointer is on",
         &Settings::hasPosition, &Settings::windowX, &Settings::windowY},
        {"maximized", Setting_Type::Flag, "0", 0, 1, false, "whether the window was maximised", &Settings::maximized,
         nullptr, nullptr},
        {"log", Setting_Type::Flag, "1", 0, 1, true, "whether the log strip shows under the view", &Settings::logShown,
         nullptr, nullptr},
        {"volume", Setting_Type::Number, "100", 0, 100, true, "the volume, in percent of full", nullptr,
         &Settings::volume, nullptr},
        {"mute", Setting_Type::Flag, "0", 0, 1, true, "whether the sound is off", &Settings::muted, nullptr, nullptr},
        {"music", Setting_Type::Number, "60", 0, 100, true, "the music's share of the volume, in percent", nullptr,
         &Settings::music, nullptr},
        {"timer", Setting_Type::Flag, "0", 0, 1, true, "whether the speedrun timer shows in the log strip's corner",
         &Settings::timerShown, nullptr, nullptr},
        {"ghost", Setting_Type::Flag, "0", 0, 1, true,
         "whether the campaign's fastest finish of the level races beside the player, drawn as a ghost",
         &Settings::ghostShown, nullptr, nullptr},
    };
    return rows;
}

// Writes *value only on success.
bool ReadInt(const std::string& text, int low, int high, int* value) {
    long long v = 0;
    if (!ndx_number::ParseWhole(text, low, high, &v)) return false;
    *value = int(v);
    return true;
}

// Two numbers joined by one separator ("640x480", "-1200,40").
bool ReadPair(const std::string& text, char between, int low, int high, int* a, int* b) {
    // Cuts at the first separator: "-1200,40" gives "-1200" and "40". *a may already be written
    // when the second half fails, so callers pass locals.
    const size_t at = text.find(between);
    return at != std::string::npos && ReadInt(text.substr(0, at), low, high, a) &&
           ReadInt(text.substr(at + 1), low, high, b);
}

}  // namespace

const std::vector<Setting_Row>& SettingRows() { return Rows(); }

// The pointer stays good for the rest of the run, as the rows are static and const. Null tells
// ReadLine to try the name as a binding instead.
const Setting_Row* SettingRowByName(const std::string& name) {
    for (const Setting_Row& row : Rows())
        if (name == row.name) return &row;
    return nullptr;
}

// A place whose flag is off gives "none" whatever x and y hold, so Settings that differ only there
// compare equal.
std::string SettingText(const Setting_Row& row, const Settings& s) {
    switch (row.type) {
        case Setting_Type::Flag: return s.*row.flag ? "1" : "0";
        case Setting_Type::Number: return std::to_string(s.*row.first);
        case Setting_Type::Size: return std::to_string(s.*row.first) + "x" + std::to_string(s.*row.second);
        case Setting_Type::Place:
            return s.*row.flag ? std::to_string(s.*row.first) + "," + std::to_string(s.*row.second) : "none";
    }
    return std::string();
}

// Values are parsed into a and b first and reach *s only after every check, so a failure changes
// nothing.
bool ReadSetting(const Setting_Row& row, const std::string& value, Settings* s) {
    int a = 0, b = 0;
    switch (row.type) {
        case Setting_Type::Flag:
            if (!ReadInt(value, 0, 1, &a)) return false;
            s->*row.flag = a != 0;
            return true;
        case Setting_Type::Number:
            if (!ReadInt(value, row.low, row.high, &a)) return false;
            s->*row.first = a;
            return true;
        // "640x0" parses to 640 and 0 but is refused, as just one side is zero.
        case Setting_Type::Size:
            // No size is "0x0"; half a size is none of the window's.
            if (!ReadPair(value, 'x', row.low, row.high, &a, &b) || (a == 0) != (b == 0)) return false;
            s->*row.first = a;
            s->*row.second = b;
            return true;
        case Setting_Type::Place:
            // Tested before ReadPair, which would refuse it for having no comma; x and y keep
            // their old values.
            if (value == "none") {
                s->*row.flag = false;
                return true;
            }
            if (!ReadPair(value, ',', row.low, row.high, &a, &b)) return false;
            s->*row.flag = true;
            s->*row.first = a;
            s->*row.second = b;
            return true;
    }
    return false;
}

std::string SettingValues(const Setting_Row& row) {
    const std::string range = std::to_string(row.low) + " to " + std::to_string(row.high);
    switch (row.type) {
        case Setting_Type::Flag: return "0 or 1";
        case Setting_Type::Number: return range;
        case Setting_Type::Size: return "WIDTHxHEIGHT, each " + range;
        case Setting_Type::Place: return "X,Y, each " + range + ", or none";
    }
    return std::string();
}

Settings KeptInPage(const Settings& settings) {
    Settings kept;
    // Copies by way of the text, so the range checks apply again: a volume of 150 would not fit 0
    // to 100, and kept would stay at its default of 100.
    for (const Setting_Row& row : Rows())
        if (row.inPage) ReadSetting(row, SettingText(row, settings), &kept);
    return kept;
}
