// Starting the game from anywhere: its arguments, and where it finds its data.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "command_line.h"
#include "command_options.h"
#include "data_folder.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace testing_support;

namespace {

// Standard output and error of one parse, caught in temporary files.
struct Parsed {
    CommandLine line;
    // What the parse wrote to each stream, empty when it wrote nothing there.
    std::string out, err;
};

std::string ReadBack(std::FILE* f) {
    std::string text;
    std::rewind(f);
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

Parsed Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "mirkvault");
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    Parsed p;
    if (!out || !err) {
        ADD_FAILURE() << "no temporary file";
        return p;
    }
    p.line = ParseCommandLine(int(args.size()), args.data(), out, err);
    p.out = ReadBack(out);
    p.err = ReadBack(err);
    return p;
}

}  // namespace

// Status 0 goes with an answer on standard output, 2 with a fault on standard error, and -1 with a
// command line that prints nothing and leaves the game to start.
TEST(CommandLine, HelpAndVersionGoToStandardOutputFaultsToStandardError) {
    const struct {
        std::vector<const char*> args;
        int status;
        const char* outStarts;  // null: nothing on standard output
        const char* errStarts;  // null: nothing on standard error
    } cases[] = {
        {{"--help"}, 0, "usage: mirkvault [LEVEL-FILE]", nullptr},
        {{"-h"}, 0, "usage: mirkvault [LEVEL-FILE]", nullptr},
        {{"--version"}, 0, "mirkvault 1.", nullptr},
        // The first of help and version wins, and nothing after it is read.
        {{"--version", "--help"}, 0, "mirkvault 1.", nullptr},
        {{"--help", "--bogus"}, 0, "usage:", nullptr},
        {{"--bogus"}, 2, nullptr, "mirkvault: unknown option '--bogus'\nusage: mirkvault [LEVEL-FILE]"},
        {{"-"}, 2, nullptr, "mirkvault: unknown option '-'"},
        {{"-x", "level.lev"}, 2, nullptr, "mirkvault: unknown option '-x'"},
        {{"level.lev", "--help"}, 0, "usage:", nullptr},
        {{"a.lev", "b.lev"}, 2, nullptr, "mirkvault: one level file at most, got 'b.lev' too"},
        {{}, -1, nullptr, nullptr},
        {{"level.lev"}, -1, nullptr, nullptr},
        // After "--" a name that starts with a dash is a level file.
        {{"--", "-odd.lev"}, -1, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // The arguments joined by spaces, to tell the cases apart in a failure message.
        std::string shown;
        for (const char* a : c.args) shown += std::string(a) + " ";
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.line.exitStatus, c.status) << shown;
        // rfind from position 0 matches at the very start or not at all, so the expected text is a
        // prefix and the rest of the usage may change freely.
        if (c.outStarts)
            EXPECT_EQ(p.out.rfind(c.outStarts, 0), 0u) << shown << "\n" << p.out;
        else
            EXPECT_EQ(p.out, "") << shown;
        if (c.errStarts)
            EXPECT_EQ(p.err.rfind(c.errStarts, 0), 0u) << shown << "\n" << p.err;
        else
            EXPECT_EQ(p.err, "") << shown;
    }
}

// A relative name is joined to the current folder without being tidied: "sub/../my.lev" keeps its
// "..". An absolute name passes through unchanged.
TEST(CommandLine, LevelFileIsReadFromWhereThePlayerStands) {
    const fs::path here = fs::current_path();
    const struct {
        std::vector<const char*> args;
        std::string level;
    } cases[] = {
        {{}, ""},
        {{""}, ""},  // an empty argument is the menu, as it always was
        {{"my.lev"}, (here / "my.lev").string()},
        {{"sub/../my.lev"}, (here / "sub/../my.lev").string()},
        {{"/abs/my.lev"}, "/abs/my.lev"},
        {{"--", "-odd.lev"}, (here / "-odd.lev").string()},
    };
    for (const auto& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.line.levelFile, c.level) << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

namespace {

// Makes a folder that the search takes for game data. The two-byte files are no real pictures;
// being there under the right names is enough. Leaving one out makes the folder incomplete.
void MakeData(const fs::path& folder, bool art = true, bool menu = true) {
    fs::create_directories(folder / "pics");
    if (art) std::ofstream(folder / "pics/art.bmp") << "BM";
    if (menu) std::ofstream(folder / "pics/menu.bmp") << "BM";
}

}  // namespace

TEST(DataFolder, SearchOrderEnvironmentCurrentProgramDataInstalled) {
    TempDir dir("data-search");
    const fs::path root = dir.path;
    const fs::path env = root / "env", cwd = root / "cwd", games = root / "usr/games";
    // Reached from the program's folder by going up one level: usr/games leads to
    // usr/share/games/mirkvault.
    const fs::path installed = root / "usr/share/games/mirkvault";
    fs::create_directories(games);
    fs::create_directories(cwd);

    // Which folders hold the data, and which one is taken.
    const struct {
        const char* what;
        // setEnv says whether the variable is given at all, inEnv whether its folder holds data;
        // the second case sets the one without the other.
        bool setEnv, inEnv, inCwd, inGames, inGamesData, inInstalled;
        fs::path expected;
    } cases[] = {
        {"the environment comes first", true, true, true, true, true, true, env},
        {"an environment folder without data is passed over", true, false, true, false, false, true, cwd},
        {"the current folder before the program's", false, false, true, true, true, true, cwd},
        {"the program's own folder", false, false, false, true, true, true, games},
        {"data beside the program (the build tree)", false, false, false, false, true, true, games / "data"},
        {"the installed data, relative to the program", false, false, false, false, false, true, installed},
        {"nothing anywhere", true, false, false, false, false, false, ""},
    };
    for (const auto& c : cases) {
        // Each case starts clean, or the first one's data in env would still be found in the
        // second. For cwd and games just pics goes, as those folders themselves must stay.
        for (const fs::path& p : {env, cwd / "pics", games / "pics", games / "data", installed}) fs::remove_all(p);
        if (c.inEnv) MakeData(env);
        if (c.inCwd) MakeData(cwd);
        if (c.inGames) MakeData(games);
        if (c.inGamesData) MakeData(games / "data");
        if (c.inInstalled) MakeData(installed);
        // A named string, because the pointer taken from it has to stay valid during the call
        // below. Null stands for an unset variable, as getenv would return it.
        const std::string envText = env.string();
        const auto candidates =
            data_folder::Candidates(c.setEnv ? envText.c_str() : nullptr, cwd.string(), games.string());
        const data_folder::Search s = data_folder::Find(candidates);
        EXPECT_EQ(s.found, c.expected.string()) << c.what;
    }
}

TEST(DataFolder, ReportNamesTheMissingFileAndEveryFolderSearched) {
    TempDir dir("data-report");
    const fs::path root = dir.path;
    const fs::path cwd = root / "cwd", games = root / "opt/games";
    fs::create_directories(games);
    MakeData(cwd, true, false);  // a half-made data folder: the menu sheet is missing
    const auto candidates = data_folder::Candidates("", cwd.string(), games.string());
    // An empty MIRKVAULT_DATA counts as unset.
    ASSERT_EQ(candidates.size(), 4u);
    // No folder is complete here, so nothing is found, though the current folder holds one of the
    // two sheets.
    const data_folder::Search s = data_folder::Find(candidates);
    EXPECT_EQ(s.found, "");
    const std::string report = data_folder::Report(s);
    // One line for each candidate in search order, naming the first file it lacks: the last three
    // have neither sheet, yet only art.bmp is named.
    const std::string lines[] = {
        cwd.string() + " (the current folder): pics/menu.bmp missing",
        games.string() + " (the program's folder): pics/art.bmp missing",
        (games / "data").string() + " (data beside the program): pics/art.bmp missing",
        (root / "opt/share/games/mirkvault").string() + " (the installed data): pics/art.bmp missing",
    };
    for (const std::string& line : lines) EXPECT_NE(report.find("  " + line + "\n"), std::string::npos) << report;
}

// A trailing slash does not make a different folder, so the first three candidates are one and
// five shrink to three. The one kept is the earliest, with its reason.
TEST(DataFolder, AFolderMetTwiceIsSearchedOnce) {
    // Started as ./mirkvault from its own folder, with MIRKVAULT_DATA naming it too.
    const auto candidates = data_folder::Candidates("/opt/mv/", "/opt/mv", "/opt/mv/");
    // Stops the test here on a wrong count, since the lines below index the list.
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0].folder, "/opt/mv");
    EXPECT_EQ(candidates[0].why, "MIRKVAULT_DATA");
    EXPECT_EQ(candidates[1].folder, "/opt/mv/data");
    // The slash has to go before the parent is taken: the parent of "/opt/mv/" as a path is
    // "/opt/mv", which would give /opt/mv/share/games/mirkvault.
    EXPECT_EQ(candidates[2].folder, "/opt/share/games/mirkvault");
}

// Every option of the table is read by the parser, its argument asked for
// by name when it is missing, and --help lists each with its words.
TEST(CommandLine, EveryOptionOfTheTableIsReadAndListed) {
    const std::string help = Parse({"--help"}).out;
    for (const Command_Option& o : CommandOptions()) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(CommandOptionNamed(o.name), &o);
        if (*o.shortName) {
            EXPECT_EQ(CommandOptionNamed(o.shortName), &o);
        }
        // On one line of the help, the option, its argument and the first of its words.
        const std::string term = std::string(o.name) + (*o.argument ? std::string(" ") + o.argument : "");
        const std::string firstWords = std::string(o.help).substr(0, std::string(o.help).find(' ', 10));
        bool listed = false;
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);)
            listed |= line.find(term) != std::string::npos && line.find(firstWords) != std::string::npos;
        EXPECT_TRUE(listed) << term << " / " << firstWords << "\n" << help;
        if (*o.argument) {
            const Parsed p = Parse({o.name});
            EXPECT_EQ(p.line.exitStatus, 2);
            EXPECT_EQ(p.err.rfind(std::string("mirkvault: ") + o.name + " needs " + o.missing + "\nusage:", 0), 0u)
                << p.err;
        }
    }
    EXPECT_EQ(CommandOptionNamed("--bogus"), nullptr);
    EXPECT_EQ(CommandOptionNamed("-"), nullptr);
    // No line of the options' list is wider than a terminal.
    std::istringstream lines(CommandOptionsHelp());
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

namespace {

int DocTool(const std::string& command, const std::string& args, std::string* output) {
    const fs::path log = ScratchDir() / ("command-line-tool-" + command + ".txt");
    const int status =
        RunTool("\"" MIRKVAULT_TOOL "\" " + command + " " + args + " >\"" + log.string() + "\" 2>&1");
    *output = Slurp(log);
    return status;
}

}  // namespace

// The manual page's SYNOPSIS and OPTIONS are what the table gives
// (mirkvault-tool usage and options), every option and form in them; a copy
// edited by hand, or a table changed without `make docs`, fails here, and
// --update mends a stale copy.
TEST(CommandLineDocs, TheManualPagesSynopsisAndOptionsAreTheTable) {
    const fs::path man = fs::path(MIRKVAULT_SOURCE_DIR) / "packaging" / "mirkvault.6.scd";
    std::string output;
    for (const char* command : {"usage", "options"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(DocTool(command, "--check \"" + man.string() + "\"", &output), 0) << output;
    }
    const std::string good = Slurp(man);
    auto section = [&](const std::string& from, const std::string& to) {
        const size_t a = good.find(from), b = good.find(to, a == std::string::npos ? 0 : a);
        return a == std::string::npos || b == std::string::npos ? std::string() : good.substr(a, b - a);
    };
    const std::string synopsis = section("# SYNOPSIS", "# DESCRIPTION"), options = section("# OPTIONS", "# KEYS");
    for (const Command_Option& o : CommandOptions()) {
        EXPECT_NE(synopsis.find(std::string("*") + o.name + "*"), std::string::npos) << o.name;
        EXPECT_NE(options.find(std::string("*") + o.name + "*" + (*o.argument ? std::string(" _") + o.argument + "_" : "\n")),
                  std::string::npos)
            << o.name;
    }
    // A paragraph written by hand into a copy: found, and mended.
    TempDir dir("command-line-docs");
    const fs::path copy = dir.path / "mirkvault.6.scd";
    std::string stale = good;
    const std::string line = "\tShow the version on standard output and exit with status 0.\n";
    const size_t at = stale.find(line);
    ASSERT_NE(at, std::string::npos);
    stale.replace(at, line.size(), "\tShow the version.\n");
    std::ofstream(copy, std::ios::binary) << stale;
    EXPECT_EQ(DocTool("options", "--check \"" + copy.string() + "\"", &output), 1);
    EXPECT_NE(output.find("mirkvault.6.scd lists other options"), std::string::npos) << output;
    EXPECT_EQ(DocTool("usage", "--check \"" + copy.string() + "\"", &output), 0) << output;
    EXPECT_EQ(DocTool("options", "--update \"" + copy.string() + "\"", &output), 0) << output;
    EXPECT_EQ(Slurp(copy), good);
}
