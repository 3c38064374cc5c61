#pragma once
// What the player chose, kept between runs: a small text file of
// "name=value" lines in the player's settings folder: on Linux
// $XDG_CONFIG_HOME/mirkvault/ (~/.config/mirkvault/ when that is not set),
// on Windows %APPDATA%\mirkvault\ (see NDX_SettingsFolder).
//
// The file loses nothing: a line this version does not know (a newer
// version's setting, a player's note) is kept and written back as it was,
// and a damaged line costs only its own setting.
#include <map>
#include <string>
#include <vector>

#include "controls.h"

// What each member means, its line in the file and its default are its row
// in the table of settings (settings_table.cpp); a new setting is a member
// here and a row there.
struct Settings {
    static constexpr int kVolumeStep = 10;

    // Every row at its default.
    Settings();

    bool fullscreen{};
    // The window's size when not fullscreen, and its place on the desktop
    // when it has one.
    int windowWidth{};
    int windowHeight{};
    bool hasPosition{};
    int windowX{};
    int windowY{};
    bool maximized{};
    bool logShown{};
    int volume{};  // percent of full
    bool muted{};
    int music{};  // the music's share of that volume, in percent
    bool timerShown{};
    // The level's best run races beside the player, drawn as a ghost.
    bool ghostShown{};

    // The player's own keys and buttons for an action, where they differ
    // from the table's: "key.walk_left=Left,A", "pad.walk_left=D-pad left".
    std::map<Action, std::vector<int>> keys;
    std::map<Action, std::vector<int>> pads;

    // The lines of the file that are none of the above, in their order,
    // exactly as they were read (without the line end).
    std::vector<std::string> otherLines;

    // Every row as the file writes it, the keys, the buttons and the other
    // lines (so a window's place counts only where it has one).
    bool operator==(const Settings& o) const;
    bool operator!=(const Settings& o) const { return !(*this == o); }
};

// The bindings the settings name over the table's defaults, and back: the
// settings take the actions whose keys or buttons differ from the table's.
Control_Bindings BindingsOf(const Settings& settings);
void TakeBindings(const Control_Bindings& bindings, Settings* settings);

// The folder of the settings file; empty when the platform cannot say (on
// Linux: neither XDG_CONFIG_HOME nor HOME says where it is).
std::string SettingsFolder();
// The settings file in that folder; empty when there is none.
std::string SettingsFile();

// Reads the text of a settings file over *settings. A known name with a value
// that does not fit leaves that setting as it was and adds one line to
// *problems naming the line and the setting; every other line that is not a
// known setting is kept in otherLines (and one that is not "name=value" at
// all is also reported). Returns true when nothing was reported.
bool ParseSettings(const std::string& text, Settings* settings, std::vector<std::string>* problems = nullptr);
std::string FormatSettings(const Settings& settings);

// The settings in the file; the defaults when it does not exist. A damaged
// line costs its own setting, after one line on standard error. A file that
// cannot be read (too large, a folder, no permission) gives the defaults
// after one line on standard error, and *writable becomes false: saving over
// it would lose what it holds, so it is left as it is.
Settings LoadSettings(const std::string& file, bool* writable = nullptr);
// Writes the settings (a temporary file in the same folder, then renamed
// over the old one), making the folder first. False, after one line on
// standard error, when that fails; the old file is then left whole.
bool SaveSettings(const std::string& file, const Settings& settings);

// The player's progress (progress.h) beside the settings: the file, and
// reading and writing it as the settings are.
struct Game_Progress;
// The nineteen's file, or with a level pack's files that pack's own
// (PackDigest in progress.h), so a pack never touches the nineteen's.
std::string ProgressFile();
std::string ProgressFile(const std::vector<std::string>& pack);
// lastLevel: the campaign's last level, which bounds the levels that read.
Game_Progress LoadProgress(const std::string& file, bool* writable = nullptr, int lastLevel = 19);
bool SaveProgress(const std::string& file, const Game_Progress& progress);
