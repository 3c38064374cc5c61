#include "settings.h"

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "ndx_file.h"
#include "ndx_number.h"
#include "ndx_platform.h"

namespace {

bool ReadInt(const std::string& text, int low, int high, int* value) {
    long long v = 0;
    if (!ndx_number::ParseWhole(text, low, high, &v)) return false;
    *value = int(v);
    return true;
}

bool ReadFlag(const std::string& text, bool* value) {
    int v = 0;
    if (!ReadInt(text, 0, 1, &v)) return false;
    *value = v != 0;
    return true;
}

// A window size "WIDTHxHEIGHT", or "0x0" for none.
bool ReadSize(const std::string& text, int* width, int* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ReadInt(text.substr(0, x), 0, 32767, &w) || !ReadInt(text.substr(x + 1), 0, 32767, &h)) return false;
    if ((w == 0) != (h == 0)) return false;
    *width = w;
    *height = h;
    return true;
}

bool ReadLine(const std::string& line, Settings* s) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    if (name == "fullscreen") return ReadFlag(value, &s->fullscreen);
    if (name == "window") return ReadSize(value, &s->windowWidth, &s->windowHeight);
    if (name == "log") return ReadFlag(value, &s->logShown);
    if (name == "volume") return ReadInt(value, 0, 100, &s->volume);
    if (name == "mute") return ReadFlag(value, &s->muted);
    if (name == "music") return ReadInt(value, 0, 100, &s->music);
    return false;
}

}  // namespace

bool Settings::operator==(const Settings& o) const {
    return fullscreen == o.fullscreen && windowWidth == o.windowWidth && windowHeight == o.windowHeight &&
           logShown == o.logShown && volume == o.volume && muted == o.muted &&
           music == o.music;
}

std::string SettingsFolder() { return NDX_SettingsFolder("mirkvault"); }

std::string SettingsFile() {
    const std::string folder = SettingsFolder();
    return folder.empty() ? folder : (std::filesystem::path(folder) / "settings").string();
}

bool ParseSettings(const std::string& text, Settings* settings, int* badLine) {
    Settings s = *settings;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!ReadLine(line, &s)) {
            if (badLine) *badLine = number;
            return false;
        }
    }
    *settings = s;
    return true;
}

std::string FormatSettings(const Settings& s) {
    std::ostringstream out;
    out << "# Mirkvault's settings, written by the game as it ends.\n"
        << "fullscreen=" << int(s.fullscreen) << "\n"
        << "window=" << s.windowWidth << "x" << s.windowHeight << "\n"
        << "log=" << int(s.logShown) << "\n"
        << "volume=" << s.volume << "\n"
        << "mute=" << int(s.muted) << "\n"
        << "music=" << s.music << "\n";
    return out.str();
}

Settings LoadSettings(const std::string& file) {
    Settings s;
    if (file.empty()) return s;
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !error) return s;  // a first run
    // Through the bounded reader: a FIFO, a device or a huge file is
    // refused at once instead of holding the game before its window.
    std::string text, why;
    if (!ndx_file::ReadText(file, ndx_file::kMaxSettingsBytes, &text, &why)) {
        std::fprintf(stderr, "mirkvault: cannot read the settings (%s), using the defaults\n", why.c_str());
        return s;
    }
    int line = 0;
    if (!ParseSettings(text, &s, &line)) {
        std::fprintf(stderr, "mirkvault: the settings in %s are damaged (line %d), using the defaults\n",
                     file.c_str(), line);
        return Settings{};
    }
    return s;
}

bool SaveSettings(const std::string& file, const Settings& settings) {
    if (file.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    // Through the one writer: a FIFO in its place is not waited for at the
    // end of the game, and a full disk leaves the old settings whole.
    std::string why;
    if (!ndx_file::WriteText(file, FormatSettings(settings), &why)) {
        std::fprintf(stderr, "mirkvault: cannot save the settings (%s)\n", why.c_str());
        return false;
    }
    return true;
}
