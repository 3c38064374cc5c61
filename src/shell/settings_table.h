#pragma once
// The settings the file keeps, one row each: what the line is called, what
// it holds and its default (written as the file writes them), whether the
// page keeps it in the browser's storage, and what it is for the docs. The
// file is read, written and compared from this table, the page keeps what
// it marks, and the README's list and the manual page's are written from it
// (mirkvault-tool settings), so that a setting is one row plus the code that
// uses it. The player's keys and buttons are not rows: they are one line per
// action of the controls table (settings.h).
#include <string>
#include <vector>

struct Settings;

enum class Setting_Type {
    Flag,    // 0 or 1
    Number,  // a whole number from low to high
    Size,    // "WIDTHxHEIGHT", each from low to high; both 0 or neither
    Place,   // "X,Y", each from low to high, or "none"
};

struct Setting_Row {
    const char* name;       // the line's name in the file: "volume=..."
    Setting_Type type;
    const char* byDefault;  // the value as the file writes it
    int low, high;          // Number: its range; Size and Place: each coordinate's
    bool inPage;            // the page keeps it in the browser's storage
    const char* doc;        // what it keeps, for the docs: a phrase, lower case
    // Where the value lives in Settings: a Flag in flag; a Number in first;
    // a Size in first (width) and second (height); a Place in flag (whether
    // there is one), first (x) and second (y).
    bool Settings::*flag;
    int Settings::*first;
    int Settings::*second;
};

// The rows, in the order the file writes them.
const std::vector<Setting_Row>& SettingRows();
const Setting_Row* SettingRowByName(const std::string& name);

// A row's value in *settings as the file writes it.
std::string SettingText(const Setting_Row& row, const Settings& settings);
// Reads a value as the file holds it into *settings; false, leaving the
// setting as it was, when it does not fit the row.
bool ReadSetting(const Setting_Row& row, const std::string& value, Settings* settings);
// What a row's line may hold, for the docs: "0 or 1", "0 to 100", ...
std::string SettingValues(const Setting_Row& row);

// What the page keeps of the settings: the rows it marks, the defaults for
// every other (and no keys, buttons or other lines).
Settings KeptInPage(const Settings& settings);
