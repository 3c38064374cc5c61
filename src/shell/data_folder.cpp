#include "data_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ndx_dialog.h"
#include "ndx_path.h"
#include "ndx_platform.h"

namespace fs = std::filesystem;

namespace data_folder {
namespace {

// The two picture sheets: without either no window can show anything.
// Sounds may be missing (the game then plays silently) and levels are read
// only when a game starts, so neither decides where the data is.
const char* const kRequiredFiles[] = {"pics/art.bmp", "pics/menu.bmp"};

// Folder names are kept as UTF-8 text, which is what the media layer gives
// and takes on every system (NDX_ProgramFolder, NDX_SettingsFolder); a path
// made from plain narrow text would read them in the system's code page
// instead, where a folder named with letters beyond ASCII is not found.
fs::path PathOf(const std::string& utf8) { return NDX_Path(utf8); }

std::string Normal(const fs::path& p) {
    std::string s = NDX_PathText(p.lexically_normal());
    while (s.size() > 1 && (s.back() == '/' || s.back() == char(fs::path::preferred_separator))) s.pop_back();
    return s;
}

}  // namespace

std::vector<Candidate> Candidates(const char* environment, const std::string& currentFolder,
                                  const std::string& programFolder) {
    std::vector<Candidate> all;
    if (environment && *environment) all.push_back({Normal(fs::absolute(PathOf(environment))), "MIRKVAULT_DATA"});
    all.push_back({Normal(PathOf(currentFolder)), "the current folder"});
    if (!programFolder.empty()) {
        const fs::path folder = PathOf(programFolder);
        all.push_back({Normal(folder), "the program's folder"});
        all.push_back({Normal(folder / "data"), "data beside the program"});
        all.push_back({Normal(folder / ".." / "share" / "games" / "mirkvault"), "the installed data"});
    }
    std::vector<Candidate> unique;
    for (const Candidate& c : all) {
        bool seen = false;
        for (const Candidate& u : unique) seen = seen || u.folder == c.folder;
        if (!seen) unique.push_back(c);
    }
    return unique;
}

std::string MissingFile(const std::string& folder) {
    for (const char* file : kRequiredFiles) {
        std::error_code ec;
        if (!fs::is_regular_file(PathOf(folder) / file, ec)) return file;
    }
    return "";
}

Search Find(const std::vector<Candidate>& candidates) {
    Search s;
    for (const Candidate& c : candidates) {
        s.searched.push_back(c);
        s.missing.push_back(MissingFile(c.folder));
        if (s.missing.back().empty()) {
            s.found = c.folder;
            break;
        }
    }
    return s;
}

std::string Report(const Search& search) {
    std::string text = "mirkvault: no folder holds the game's data (";
    for (const char* file : kRequiredFiles) text += std::string(file) + (file == kRequiredFiles[0] ? ", " : "");
    text += "); searched:\n";
    for (size_t i = 0; i < search.searched.size(); ++i)
        text += "  " + search.searched[i].folder + " (" + search.searched[i].why + "): " + search.missing[i] +
                " missing\n";
    return text;
}

std::string ProgramFolder(const char* argv0) {
    const std::string folder = NDX_ProgramFolder();
    if (!folder.empty()) return folder;
    // Where the platform cannot tell, the name the program was started by
    // still holds its folder when it holds one; a bare name was found on the
    // PATH and says nothing.
    std::error_code ec;
    if (argv0 && PathOf(argv0).has_parent_path()) return NDX_PathText(fs::absolute(PathOf(argv0), ec).parent_path());
    return "";
}

bool Enter(const char* argv0) {
    std::error_code ec;
    const fs::path current = fs::current_path(ec);
    const Search search = Find(Candidates(NDX_GetEnv("MIRKVAULT_DATA"), NDX_PathText(current), ProgramFolder(argv0)));
    if (search.found.empty()) {
        // The one box for errors (also on standard error): a player who
        // started the game from a desktop sees the folders searched too.
        std::string text = Report(search);
        if (text.rfind("mirkvault: ", 0) == 0) text.erase(0, 11);
        NDX_MessageBox(nullptr, text.c_str(), "Mirkvault cannot start");
        return false;
    }
    fs::current_path(PathOf(search.found), ec);
    return !ec;
}

}  // namespace data_folder
