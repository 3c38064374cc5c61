#include "settings.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "ndx_file.h"
#include "ndx_gamepad.h"
#include "ndx_input.h"
#include "ndx_lines.h"
#include "ndx_path.h"
#include "ndx_window.h"
#include "ndx_platform.h"
#include "progress.h"
#include "settings_table.h"

namespace {

// True for a name made only of modifiers' prefixes ("Ctrl+", "Ctrl+Shift+"):
// the start of a chord whose key is still to come.
bool OnlyModifiers(const std::string& name) {
    if (name.empty()) return false;
    size_t at = 0;
    for (bool found = true; found && at < name.size();) {
        found = false;
        for (const char* prefix : {"Ctrl+", "Shift+", "Alt+"}) {
            const std::string p = prefix;
            if (name.compare(at, p.size(), p) == 0) {
                at += p.size();
                found = true;
            }
        }
    }
    return at == name.size();
}

// Names joined by ',' ("Left,A"); the comma key is its own name, so an
// empty place between two commas is that key ("Left,,,A": Left, ",", A),
// and a comma after a chord's modifiers is the chord's key ("Ctrl+,,A":
// Ctrl+comma, A). No name of a key or button holds a comma otherwise, so
// every list the writer joins reads back as it was, and older files read
// as they did.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    for (char c : text) {
        if (c != ',') {
            name += c;
        } else if (name.empty() || OnlyModifiers(name)) {
            name += ',';
        } else {
            names.push_back(name);
            name.clear();
        }
    }
    if (!name.empty()) names.push_back(name);
    return names;
}

// The inverse of SplitNames: Left, "," and A join to "Left,,,A". The comma key needs no escaping,
// because a separator on each side of it is what SplitNames expects.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : ",") + n;
    return text;
}

// "key.ACTION" or "pad.ACTION" with the names of keys or buttons; empty for
// none (the action then has no key, or no button). False for a name no key
// or button has; *refused says why a line that reads is not taken (it would
// take Escape from quitting).
bool ReadBinding(const Control& control, bool pad, const std::string& value, Settings* s, std::string* refused) {
    std::vector<int> codes;
    for (const std::string& name : SplitNames(value)) {
        const int code = pad ? NDX_Gamepad::ButtonByName(name) : NDX_Input::KeyByName(name);
        if (pad ? code < 0 : code <= 0) return false;
        codes.push_back(code);
    }
    // A line holds the keys or the buttons: the other half is not its to judge.
    const std::vector<int> quitKeys = {NDX_VK_ESCAPE};
    *refused = pad ? WayOutProblem(control.action, control.action == Action::Quit ? quitKeys : std::vector<int>(), codes)
                   : WayOutProblem(control.action, codes, {});
    if (refused->empty()) (pad ? s->pads : s->keys)[control.action] = codes;
    return true;
}

// An action of play or the menus that the lines read leave with no key and
// no button gets its defaults back: a file can never leave the player
// without a way to play, or to the Controls screen to mend it. Returns the
// actions given back.
std::vector<const Control*> GiveBackTheUnbound(Settings* s) {
    std::vector<const Control*> given;
    for (const Control& c : Controls()) {
        if (MayBeLeftUnbound(c.action)) continue;
        const auto keys = s->keys.find(c.action);
        const auto pads = s->pads.find(c.action);
        const bool noKey = keys != s->keys.end() ? keys->second.empty() : c.keys.empty();
        const bool noPad = pads != s->pads.end() ? pads->second.empty() : c.pads.empty();
        if (!noKey || !noPad) continue;
        if (keys != s->keys.end()) s->keys.erase(keys);
        if (pads != s->pads.end()) s->pads.erase(pads);
        given.push_back(&c);
    }
    return given;
}

// A setting's name as the file may hold it: letters, digits and "_.-".
bool IsName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')) return false;
    return true;
}

enum class LineKind { Read, Damaged, Refused, Unknown };

// A line of the file: a row of the table, or one action's keys or buttons.
LineKind ReadLine(const std::string& name, const std::string& value, Settings* s, std::string* refused) {
    bool ok = true;
    if (const Setting_Row* row = SettingRowByName(name))
        ok = ReadSetting(*row, value, s);
    else if (const Control* c = name.compare(0, 4, "key.") == 0 || name.compare(0, 4, "pad.") == 0
                                    ? ControlByName(name.substr(4))
                                    : nullptr)
        ok = ReadBinding(*c, name[0] == 'p', value, s, refused);
    else
        return LineKind::Unknown;
    return !ok ? LineKind::Damaged : refused->empty() ? LineKind::Read : LineKind::Refused;
}

// The lines of one action's keys or buttons, where the player changed them.
void WriteBindings(const std::map<Action, std::vector<int>>& bindings, bool pad, std::ostringstream& out) {
    for (const auto& [action, codes] : bindings) {
        std::vector<std::string> names;
        for (int code : codes) names.push_back(pad ? NDX_Gamepad::ButtonName(code) : NDX_Input::KeyName(code));
        out << (pad ? "pad." : "key.") << ControlOf(action).name << "=" << JoinNames(names) << "\n";
    }
}

// The comment the game writes at the top; not kept as a line of the player's.
const char kHeader[] = "# Mirkvault's settings, written by the game as it ends.";

}  // namespace

Settings::Settings() {
    for (const Setting_Row& row : SettingRows()) ReadSetting(row, row.byDefault, this);
}

bool Settings::operator==(const Settings& o) const {
    for (const Setting_Row& row : SettingRows())
        if (SettingText(row, *this) != SettingText(row, o)) return false;
    return keys == o.keys && pads == o.pads && otherLines == o.otherLines;
}

// An action with an entry uses it even when the list is empty, which means deliberately unbound;
// an action without one gets the table's defaults. Keys and buttons are looked up separately, so
// one can be changed and the other left at its default.
Control_Bindings BindingsOf(const Settings& settings) {
    Control_Bindings b;
    for (const Control& c : Controls()) {
        const auto keys = settings.keys.find(c.action);
        const auto pads = settings.pads.find(c.action);
        b.Set(c.action, keys != settings.keys.end() ? keys->second : c.keys,
              pads != settings.pads.end() ? pads->second : c.pads);
    }
    return b;
}

// Clears the old entries first, or an action put back to its default would keep its former
// override. Actions equal to the table are left out, so they follow the table if its defaults
// change. The lists compare in order, so the same keys in another order count as a change.
void TakeBindings(const Control_Bindings& bindings, Settings* settings) {
    settings->keys.clear();
    settings->pads.clear();
    for (const Control& c : Controls()) {
        if (bindings.Keys(c.action) != c.keys) settings->keys[c.action] = bindings.Keys(c.action);
        if (bindings.Pads(c.action) != c.pads) settings->pads[c.action] = bindings.Pads(c.action);
    }
}

std::string SettingsFolder() { return NDX_SettingsFolder("mirkvault"); }

std::string SettingsFile() {
    const std::string folder = SettingsFolder();
    return folder.empty() ? folder : NDX_PathText(NDX_Path(folder) / "settings");
}

bool ParseSettings(const std::string& text, Settings* settings, std::vector<std::string>* problems) {
    bool clean = true;
    auto report = [&](const std::string& problem) {
        clean = false;
        if (problems) problems->push_back(problem);
    };
    ndx_lines::ForEach(text, [&](const std::string& line, int number) {
        if (line == kHeader) return;
        if (line[0] == '#') {
            settings->otherLines.push_back(line);
            return;
        }
        const size_t eq = line.find('=');
        const std::string name = eq == std::string::npos ? std::string() : line.substr(0, eq);
        if (!IsName(name)) {
            report("line " + std::to_string(number) + " is not a name=value setting; kept as it is");
            settings->otherLines.push_back(line);
            return;
        }
        std::string refused;
        switch (ReadLine(name, line.substr(eq + 1), settings, &refused)) {
            case LineKind::Read: break;
            case LineKind::Refused:
                report("line " + std::to_string(number) + ": \"" + line + "\" is ignored: " + refused);
                break;
            case LineKind::Unknown: settings->otherLines.push_back(line); break;
            case LineKind::Damaged:
                report("line " + std::to_string(number) + ": \"" + line + "\" is not a fitting value for " + name +
                       ", which keeps its default");
                break;
        }
    });
    for (const Control* c : GiveBackTheUnbound(settings))
        report(std::string("no key or button is left for ") + c->name + ", which gets its defaults back");
    return clean;
}

std::string FormatSettings(const Settings& s) {
    std::ostringstream out;
    out << kHeader << "\n";
    for (const Setting_Row& row : SettingRows()) out << row.name << "=" << SettingText(row, s) << "\n";
    WriteBindings(s.keys, false, out);
    WriteBindings(s.pads, true, out);
    for (const std::string& line : s.otherLines) out << line << "\n";
    return out.str();
}

namespace {

// The common part of both files: read bounded, or say why not.
bool ReadKept(const std::string& file, const char* what, std::string* text, bool* writable) {
    if (writable) *writable = true;
    if (file.empty()) return false;
    std::error_code error;
    if (!std::filesystem::exists(NDX_Path(file), error) && !error) return false;  // a first run
    // Through the bounded reader: a FIFO, a device or a huge file is
    // refused at once instead of holding the game before its window, and
    // left as it is at the end.
    std::string why;
    if (!ndx_file::ReadText(file, ndx_file::kMaxSettingsBytes, text, &why)) {
        std::fprintf(stderr, "mirkvault: cannot read the %s (%s), using the defaults and leaving the file as it is\n",
                     what, why.c_str());
        if (writable) *writable = false;
        return false;
    }
    return true;
}

bool WriteKept(const std::string& file, const char* what, const std::string& text) {
    if (file.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(NDX_Path(file).parent_path(), error);
    // Through the one writer: a temporary file in the same folder renamed
    // over the old one, so a crash or a full disk leaves the old file whole,
    // and a FIFO in its place is not waited for.
    std::string why;
    if (!ndx_file::WriteText(file, text, &why)) {
        std::fprintf(stderr, "mirkvault: cannot save the %s (%s)\n", what, why.c_str());
        return false;
    }
    return true;
}

void Report(const std::string& file, const std::vector<std::string>& problems) {
    for (const std::string& p : problems) std::fprintf(stderr, "mirkvault: %s, %s\n", file.c_str(), p.c_str());
}

}  // namespace

// Starts from the defaults and lets the file override them line by line, so one damaged line costs
// only its own setting. Problems go to stderr and don't stop the load.
Settings LoadSettings(const std::string& file, bool* writable) {
    Settings s;
    std::string text;
    if (!ReadKept(file, "settings", &text, writable)) return s;
    std::vector<std::string> problems;
    ParseSettings(text, &s, &problems);
    Report(file, problems);
    return s;
}

bool SaveSettings(const std::string& file, const Settings& settings) {
    return WriteKept(file, "settings", FormatSettings(settings));
}

std::string ProgressFile() { return ProgressFile({}); }

std::string ProgressFile(const std::vector<std::string>& pack) {
    const std::string folder = SettingsFolder();
    if (folder.empty()) return folder;
    const std::string name = pack.empty() ? "progress" : "progress-pack-" + PackDigest(pack);
    return NDX_PathText(NDX_Path(folder) / name);
}

Game_Progress LoadProgress(const std::string& file, bool* writable, int lastLevel) {
    Game_Progress progress;
    std::string text;
    if (!ReadKept(file, "progress", &text, writable)) return progress;
    std::vector<std::string> problems;
    ParseProgress(text, &progress, &problems, lastLevel);
    Report(file, problems);
    return progress;
}

bool SaveProgress(const std::string& file, const Game_Progress& progress) {
    return WriteKept(file, "progress", FormatProgress(progress));
}
