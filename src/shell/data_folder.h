#pragma once
// Where the game's data (pics/, sounds/, levels/) is: the game may be
// started from anywhere (a desktop menu, a terminal in the home folder, the
// build tree), so it looks in a fixed order of folders and makes the first
// one that holds its data the current folder.
#include <string>
#include <vector>

namespace data_folder {

struct Candidate {
    std::string folder;
    std::string why;  // how the folder was found, for the report
};

// The folders to look in, in order: $MIRKVAULT_DATA (when set and not
// empty), the current folder (a level designer's folder), the program's own
// folder and its data/ (the build tree), and ../share/games/mirkvault beside
// the program (an installation, wherever its root is). A folder met twice is
// listed once, where first met.
std::vector<Candidate> Candidates(const char* environment, const std::string& currentFolder,
                                  const std::string& programFolder);

// The first file the game cannot start without that the folder lacks, or an
// empty string when the folder holds them all.
std::string MissingFile(const std::string& folder);

struct Search {
    std::string found;  // empty when no folder holds the data
    std::vector<Candidate> searched;
    std::vector<std::string> missing;  // per searched folder, the file it lacks
};
Search Find(const std::vector<Candidate>& candidates);

// For standard error when nothing was found: which file was missing and
// every folder searched.
std::string Report(const Search& search);

// The running program's own folder, as the platform tells it, or the
// folder argv0 names when it cannot.
std::string ProgramFolder(const char* argv0);

// Finds the data and changes into its folder. When none holds it, stays
// where it is (the loads then fail with the game's own boxes) after writing
// the report to standard error. Returns whether a data folder was found.
bool Enter(const char* argv0);

}  // namespace data_folder
