#pragma once
// What the player chose, kept between runs: a small text file of
// "name=value" lines in the player's settings folder: on Linux
// $XDG_CONFIG_HOME/mirkvault/ (~/.config/mirkvault/ when that is not set),
// on Windows %APPDATA%\mirkvault\ (see NDX_SettingsFolder).
#include <string>

struct Settings {
    static constexpr int kVolumeStep = 10;

    bool fullscreen = false;
    // The window's size when not fullscreen; 0 x 0 lets the window choose
    // for the desktop.
    int windowWidth = 0;
    int windowHeight = 0;
    bool logShown = true;
    int volume = 100;  // percent of full, 0..100
    bool muted = false;
    int music = 60;    // the music's share of that volume, 0..100

    bool operator==(const Settings& o) const;
    bool operator!=(const Settings& o) const { return !(*this == o); }
};

// The folder of the settings file; empty when the platform cannot say (on
// Linux: neither XDG_CONFIG_HOME nor HOME says where it is).
std::string SettingsFolder();
// The settings file in that folder; empty when there is none.
std::string SettingsFile();

// Reads the text of a settings file. Unnamed settings keep their defaults.
// A line that is not a known "name=value" with a fitting value makes the
// whole text count as damaged: false, with the line's number in *badLine.
bool ParseSettings(const std::string& text, Settings* settings, int* badLine = nullptr);
std::string FormatSettings(const Settings& settings);

// The settings in the file; the defaults when it does not exist, and when it
// cannot be read or is damaged, after one line on standard error saying so.
Settings LoadSettings(const std::string& file);
// Writes the settings, making the folder first. False, after one line on
// standard error, when that fails.
bool SaveSettings(const std::string& file, const Settings& settings);
