// Reading and writing files the one way, and numbers read strictly: what a
// folder, a FIFO, an endless device, a full disk or a number out of range
// does to the game's reader and writer and to every tool command.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL.h>

#include "ndx_file.h"
#include "ndx_gamepad.h"
#include "ndx_number.h"
#include "ndx_path.h"
#include "ndx_platform.h"
#include "settings.h"
#include "test_support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Ends in a blank, so a command's name and arguments can be appended directly.
std::string Tool() { return std::string(MIRKVAULT_TOOL) + " "; }
std::string Data() { return std::string(MIRKVAULT_DATA_DIR); }
std::string Level1() { return Data() + "/levels/level1.lev"; }
// The text from which a level can be compiled, taken from the source tree, while Level1 is the
// compiled level in the data folder.
std::string Source1() { return std::string(MIRKVAULT_SOURCE_DIR) + "/assets/levels/level1.txt"; }

// Makes a folder nested deeper than PATH_MAX under base and works inside it
// until destroyed (one level at a time: neither the library, nor chdir, nor
// the shell takes such a path at once).
struct DeepFolder {
    // Grows as a string along with the folders. It is too long to hand to the system in one piece,
    // so files inside are made through relative names while the object lives.
    fs::path path;
    // Filled in before the constructor's body runs, when the working folder is still the one to go
    // back to.
    fs::path saved = fs::current_path();
    explicit DeepFolder(const fs::path& base) : path(base) {
        // 200 characters stay below the usual limit of 255 for a single name, so it is the whole
        // path that becomes too long and not one part of it.
        const std::string piece(200, 'd');
        std::error_code ec;
        fs::current_path(base, ec);
        // Each turn adds 201 characters, the name and its separator. From a base of 20 characters
        // the loop stops after 22 turns at 20 + 22 * 201 = 4442, past the 4096 of PATH_MAX on
        // Linux. The first error ends it as well and is reported below.
        while (!ec && path.string().size() < 4300) {
            // Makes one folder by its short name and steps into it, so no call is given the long
            // path.
            if (fs::create_directory(piece, ec)) fs::current_path(piece, ec);
            path /= piece;
        }
        EXPECT_FALSE(ec) << ec.message();
    }
    // Going back must happen before the tree is deleted, which is why the tests keep this object
    // in an inner block. The form with an error code is used because a destructor must not throw;
    // a failure is added to the test instead.
    ~DeepFolder() {
        std::error_code ec;
        fs::current_path(saved, ec);
        if (ec) ADD_FAILURE() << "cannot go back";
    }
};

// The stream closes at the end of the statement, so the file is complete when the next line reads
// it. Binary mode keeps the byte count equal to the length of the text, which the size limit below
// depends on. The folder must already exist.
void Put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// ---- the reader ------------------------------------------------------------

TEST(FileRead, RefusesWhatIsNotARegularFileAndWhatIsTooLarge) {
    TempDir dir("read");
    const fs::path fifo = dir.path / "fifo", big = dir.path / "big", good = dir.path / "good";
    ASSERT_EQ(mkfifo(fifo.string().c_str(), 0600), 0);
    // One byte above the limit of 100 used in the table, so the refusal is tested right at its
    // edge and the message can be checked for both numbers.
    Put(big, std::string(101, 'x'));
    Put(good, "hello");
    // The text in says is a part of the expected message; for a file that is read it is empty and
    // not looked at.
    struct Case {
        std::string path;
        size_t cap;
        bool ok;
        const char* says;
    } cases[] = {
        {good.string(), 100, true, ""},
        {dir.path.string(), 100, false, "is a folder"},
        {fifo.string(), 100, false, "is a FIFO"},  // would block for ever if opened plainly
        {"/dev/zero", 100, false, "is a device"},  // would never end
        {big.string(), 100, false, "too large (101 bytes, at most 100)"},
        {(dir.path / "none").string(), 100, false, "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_EQ(ndx_file::Read(c.path, c.cap, &bytes, &error), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello");
        } else {
            // Path, colon and blank must appear in the message, so the user learns which file was
            // meant; the reason is looked for separately.
            EXPECT_NE(error.find(c.path + ": "), std::string::npos) << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

TEST(FileRead, APathLongerThanTheSystemTakesAtOnceIsRead) {
    TempDir dir("long");
    // Declared outside the block, so the text can be compared after the working folder has been
    // restored.
    std::string text, error;
    {
        DeepFolder deep(dir.path);
        // A plain stream can make this file by its relative name, since the working folder is the
        // deep one. The read below is then given the full path, longer than a single system call
        // accepts.
        Put("level.lev", "bytes");
        // The error may contain the path of more than 4300 characters, so the log gets its first
        // 200.
        EXPECT_TRUE(ndx_file::ReadText((deep.path / "level.lev").string(), 100, &text, &error)) << error.substr(0, 200);
    }
    EXPECT_EQ(text, "bytes");
    // Runs after DeepFolder has stepped out again and before TempDir is destroyed, so the deep
    // tree is gone by the time TempDir cleans up.
    RunTool("rm -rf '" + dir.path.string() + "'");
}

// ---- the writer ------------------------------------------------------------

// The whole-file writers: the one that waits for the disk, and the one for
// a scratch copy that does not; either replaces the file whole or not at all.
TEST(FileWrite, ReplacesTheFileWholeOrLeavesItAsItWas) {
    using WriteFn = bool (*)(const std::string&, const void*, size_t, std::string*);
    const struct {
        const char* what;
        WriteFn write;
    } writers[] = {{"Write", ndx_file::Write}, {"WriteScratch", ndx_file::WriteScratch}};
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        auto write = [&](const fs::path& path, const std::string& text, std::string* error) {
            return w.write(path.string(), text.data(), text.size(), error);
        };
        TempDir dir("write");
        const fs::path file = dir.path / "out.txt";
        std::string error;
        ASSERT_TRUE(write(file, "old", &error)) << error;
        EXPECT_EQ(Slurp(file), "old");
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_read, fs::perms::owner_read);

        // A disk that fills up half-way: the old content stays, no temporary file.
        ndx_file::FailWritesAfter(2);
        EXPECT_FALSE(write(file, "new content", &error));
        ndx_file::FailWritesAfter(-1);
        EXPECT_NE(error.find(file.string() + ": cannot write"), std::string::npos) << error;
        EXPECT_EQ(Slurp(file), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

        ndx_file::FailWritesAfter(0);
        EXPECT_FALSE(write(dir.path / "fresh.txt", "x", &error));
        ndx_file::FailWritesAfter(-1);
        EXPECT_FALSE(fs::exists(dir.path / "fresh.txt"));  // no 0-byte file

        ASSERT_TRUE(write(file, "new", &error)) << error;
        EXPECT_EQ(Slurp(file), "new");
    }
}

#ifndef _WIN32
namespace {

// The files in a folder but the one named, by name.
std::vector<std::string> Others(const fs::path& folder, const std::string& but) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename() != but) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ndx_file::SaveStep g_killAt;

}  // namespace

// A save killed at each of its steps (the process ends there, as SIGKILL
// would end it) leaves the old file or the new one whole; its temporary file
// is removed at the next save of that target, and only such a file: one of
// a save still running (newer than the program) and the player's own files
// of a like name stay.
TEST(FileWrite, ASaveKilledAtAnyStepLeavesOneFileWholeAndTheNextSaveClearsUp) {
    using ndx_file::SaveStep;
    const struct {
        SaveStep step;
        const char* left;  // the target's text after the kill
        bool temporary;    // a temporary file is left beside it
    } cases[] = {{SaveStep::Opened, "old", true},
                 {SaveStep::Written, "old", true},
                 {SaveStep::Flushed, "old", true},
                 {SaveStep::Closed, "old", true},
                 {SaveStep::Renamed, "new", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step));
        TempDir dir("killed-save");
        const fs::path file = dir.path / "settings";
        std::string error;
        ASSERT_TRUE(ndx_file::WriteText(file.string(), "old", &error)) << error;
        g_killAt = c.step;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ndx_file::OnSaveStep([](SaveStep step) {
                if (step == g_killAt) _exit(0);
            });
            ndx_file::WriteText(file.string(), "new", &error);
            _exit(1);  // the save ran on past its step
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(Slurp(file), c.left);
        const std::vector<std::string> left = Others(dir.path, "settings");
        ASSERT_EQ(left.size(), c.temporary ? 1u : 0u);
        // A run that died before this one: its temporary file is older.
        const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const std::string& name : left) fs::last_write_time(dir.path / name, hourAgo);
        // Files of like names that are not an earlier save's.
        Put(dir.path / "settings.tmp-Fresh1", "a save running now");
        Put(dir.path / "settings.tmp-notes.txt", "the player's");
        Put(dir.path / "other.tmp-abcdef", "another file's");
        for (const char* name : {"settings.tmp-notes.txt", "other.tmp-abcdef"}) fs::last_write_time(dir.path / name, hourAgo);
        ASSERT_TRUE(ndx_file::WriteText(file.string(), "third", &error)) << error;
        EXPECT_EQ(Slurp(file), "third");
        EXPECT_EQ(Others(dir.path, "settings"),
                  (std::vector<std::string>{"other.tmp-abcdef", "settings.tmp-Fresh1", "settings.tmp-notes.txt"}));
    }
}

// A read-only file is never replaced: the save is refused with the reason,
// before the write or, made read-only while it is written, before the
// rename; no temporary file is left. The settings say so on standard error.
TEST(FileWrite, AReadOnlyTargetIsRefusedAndKept) {
    TempDir dir("read-only");
    const fs::path file = dir.path / "level.lev";
    std::string error;
    ASSERT_TRUE(ndx_file::WriteText(file.string(), "old", &error)) << error;
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(ndx_file::WriteText(file.string(), "new", &error));
    EXPECT_NE(error.find(file.string() + ": is read-only"), std::string::npos) << error;
    EXPECT_EQ(Slurp(file), "old");
    EXPECT_TRUE(Others(dir.path, "level.lev").empty());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSettings(file.string(), Settings()));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is read-only"), std::string::npos) << said;
    EXPECT_EQ(Slurp(file), "old");

    // Made read-only between the write and the rename.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    static fs::path g_file;
    g_file = file;
    ndx_file::OnSaveStep([](ndx_file::SaveStep step) {
        if (step == ndx_file::SaveStep::Closed) fs::permissions(g_file, fs::perms::owner_read);
    });
    EXPECT_FALSE(ndx_file::WriteText(file.string(), "new", &error));
    ndx_file::OnSaveStep(nullptr);
    EXPECT_NE(error.find("is read-only"), std::string::npos) << error;
    EXPECT_EQ(Slurp(file), "old");
    EXPECT_TRUE(Others(dir.path, "level.lev").empty());
    // Writable again, it is saved.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(ndx_file::WriteText(file.string(), "new", &error)) << error;
    EXPECT_EQ(Slurp(file), "new");
}
#endif

#ifndef _WIN32
// The browser's file system starts with a mask of 0777; a file written under
// it must still open again (the editor's autosave, its play-test file).
// Windows has no owner, group and others to ask about.
TEST(FileWrite, ANewFileCanBeReadAgainWhateverTheMask) {
    TempDir dir("write-mask");
    const mode_t was = umask(0777);
    std::string error;
    const bool written = ndx_file::WriteText((dir.path / "all.txt").string(), "x", &error);
    umask(027);
    const bool group = ndx_file::WriteText((dir.path / "group.txt").string(), "x", &error);
    umask(was);
    ASSERT_TRUE(written && group) << error;
    EXPECT_EQ(fs::status(dir.path / "all.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // A mask that leaves the owner reading is kept as it is.
    EXPECT_EQ(fs::status(dir.path / "group.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// Three faults at different moments: /dev/full is a Linux device that opens but refuses the data
// with "No space left", a folder cannot be a target, and a file in a missing folder cannot be
// created. In each case the message must carry both the path and the reason.
TEST(FileWrite, EveryFailureNamesTheFile) {
    TempDir dir("write-fail");
    const struct {
        std::string path;
        const char* says;
    } cases[] = {
        {"/dev/full", "No space left"},
        {dir.path.string(), "is a folder"},
        {(dir.path / "missing" / "out.txt").string(), "No such file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_FALSE(ndx_file::WriteText(c.path, "text", &error));
        EXPECT_NE(error.find(c.path + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(FileWrite, AStreamedFileAppearsOnlyWhenClosedWhole) {
    TempDir dir("stream");
    const fs::path file = dir.path / "trace.jsonl";
    {
        ndx_file::Writer w;
        std::string error;
        ASSERT_TRUE(w.Open(file.string(), &error));
        w.Write("line\n");
        // The line has been written, but nothing may show under the final name until Close, so a
        // reader cannot meet half a trace.
        EXPECT_FALSE(fs::exists(file));
    }  // dropped without Close: nothing left behind
    EXPECT_TRUE(fs::is_empty(dir.path));
    ndx_file::Writer w;
    std::string error;
    ASSERT_TRUE(w.Open(file.string(), &error));
    // With line buffering the newline sends the text on at once, so the Write below can report the
    // failure itself; in a full buffer it might surface as late as Close.
    w.LineBuffered();
    ndx_file::FailWritesAfter(3);
    // Three of the five bytes of "line\n" are let through.
    EXPECT_FALSE(w.Write("line\n"));
    ndx_file::FailWritesAfter(-1);
    // The limit is already lifted here, so Close could write again. It must fail all the same: the
    // writer remembers that data was lost and does not present a shortened file as complete.
    EXPECT_FALSE(w.Close(&error));
    EXPECT_NE(error.find("trace.jsonl: cannot write"), std::string::npos) << error;
    // The writer still exists at this point, so it is the failed Close and not the destructor that
    // has cleaned up.
    EXPECT_TRUE(fs::is_empty(dir.path));
}

// The simulator works from its data folder once it has found it; a trace
// named relative to where it was started must still land there.
TEST(FileWrite, ARelativeTargetLandsWhereTheProgramWasStarted) {
    TempDir dir("relative");
    // Made below the folder in which the command starts. If the simulator resolved the targets
    // after changing to its data folder, the files would not turn up here.
    fs::create_directories(dir.path / "out");
    const std::string script = std::string(MIRKVAULT_SOURCE_DIR) + "/assets/levels/level1.solution";
    // The change of folder happens inside the shell, so the test program stays where it is. The
    // trace and the picture have relative names, while the script has its path from the source
    // tree. The quotes keep each path one argument.
    const std::string command = "cd '" + dir.path.string() + "' && " + Tool() + "sim --data '" + Data() +
                                "' --script '" + script + "' --trace out/level1.jsonl --shot 5:out/shot.bmp '" +
                                Level1() + "' >/dev/null";
    // The shell joins the two parts with &&, so zero means that both the change of folder and the
    // simulator succeeded.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // file_size throws for a missing file, which gtest also counts as a failure.
    EXPECT_GT(fs::file_size(dir.path / "out" / "level1.jsonl"), 0u);
    EXPECT_GT(fs::file_size(dir.path / "out" / "shot.bmp"), 0u);
}

// A player's folders are named in any letters: Windows would take the
// narrow text in its ANSI code page, so these hold letters of three scripts
// (a Greek one in no Western code page). Read, written, replaced, listed and
// named in messages as the UTF-8 they were given.
TEST(FileNames, LettersBeyondAsciiNameTheFileTheyAsk) {
    TempDir dir("names");
    const std::string folder = NDX_PathText(dir.path) + "/J\u00fcrgen \u00d8rsted/Meine Spiele \u00dc";
    const std::string name = "\u00fcbung \u03a9 \u2013 1.lev";
    const std::string file = folder + "/" + name;
    std::error_code ec;
    ASSERT_TRUE(fs::create_directories(NDX_Path(folder), ec)) << ec.message();
    EXPECT_EQ(ndx_file::WhatIs(folder), "a folder");
    EXPECT_EQ(ndx_file::WhatIs(file), "missing");

    std::string error, text;
    ASSERT_TRUE(ndx_file::WriteText(file, "old", &error)) << error;
    ASSERT_TRUE(ndx_file::WriteText(file, "new", &error)) << error;  // renamed over the old one
    EXPECT_EQ(ndx_file::WhatIs(file), "");
    ASSERT_TRUE(ndx_file::ReadText(file, 16, &text, &error)) << error;
    EXPECT_EQ(text, "new");
    ndx_file::Writer writer;
    ASSERT_TRUE(writer.Open(folder + "/trace \u00e9.jsonl", &error)) << error;
    writer.Write("{}\n");
    ASSERT_TRUE(writer.Close(&error)) << error;

    // The folder holds the two files under the names asked for, and no
    // temporary file or garbled twin.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(NDX_Path(folder)))
        names.push_back(NDX_PathText(entry.path().filename()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"trace \u00e9.jsonl", name}));
    EXPECT_EQ(std::distance(fs::directory_iterator(NDX_Path(folder).parent_path()), fs::directory_iterator()), 1);

    // A message names the file as it was given.
    const std::string missing = folder + "/fehlt \u00e4.lev";
    EXPECT_FALSE(ndx_file::ReadText(missing, 16, &text, &error));
    EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
    EXPECT_EQ(NDX_PathText(NDX_Path(file)), file);
}

// ---- numbers ---------------------------------------------------------------

TEST(Numbers, OneStrictParser) {
    // Both ends of the range are allowed: 10 passes in 0 to 10 and 11 does not. The long numbers
    // are 2^63 - 1, the largest that fits, then 2^63, and 2^64 - 1, which would turn into -1 if it
    // wrapped around. Blanks, a plus sign, trailing letters and the 0x form are refused and not
    // skipped or cut off.
    const struct {
        const char* text;
        long long min, max;
        bool ok;
        long long value;
    } wholes[] = {
        {"0", 0, 10, true, 0},
        {"10", 0, 10, true, 10},
        {"11", 0, 10, false, 0},
        {"-1", 0, 10, false, 0},
        {"-1", -5, 10, true, -1},
        {"9223372036854775807", 0, ndx_number::kMaxWhole, true, ndx_number::kMaxWhole},
        {"9223372036854775808", 0, ndx_number::kMaxWhole, false, 0},
        {"18446744073709551615", 0, ndx_number::kMaxWhole, false, 0},
        {"99999999", 1, 16, false, 0},
        {"", 0, 10, false, 0},
        {" 1", 0, 10, false, 0},
        {"+1", 0, 10, false, 0},
        {"1x", 0, 10, false, 0},
        {"0x1", 0, 10, false, 0},
    };
    for (const auto& c : wholes) {
        SCOPED_TRACE(c.text);
        // The value is compared just for accepted texts, so the table's 0 beside a refused one
        // says nothing about what is left in v.
        long long v = -99;
        EXPECT_EQ(ndx_number::ParseWhole(c.text, c.min, c.max, &v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    // Counts may use an exponent as long as the result is whole and in range: 4e6 is 4000000 and
    // 1e12 is exactly the upper limit, while 1e13 is above it and 2.5 is not whole. inf and nan,
    // which the C library's own parser takes, are refused.
    const struct {
        const char* text;
        bool ok;
        long long value;
    } counts[] = {
        {"4000000", true, 4000000}, {"4e6", true, 4000000}, {"1e12", true, 1000000000000LL},
        {"1e99", false, 0},         {"1e13", false, 0},     {"2.5", false, 0},
        {"0", false, 0},            {"inf", false, 0},      {"nan", false, 0},
    };
    for (const auto& c : counts) {
        SCOPED_TRACE(c.text);
        long long v = -99;
        EXPECT_EQ(ndx_number::ParseCount(c.text, 1, 1000000000000LL, &v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    // The range is 0.001 to 0.08 with its ends allowed, so 1e-3 passes, 1e-5 is too small and 0.2
    // too large. 1e400 is beyond what a double can hold and must not slip through as infinity.
    const struct {
        const char* text;
        bool ok;
    } decimals[] = {{"0.01", true}, {"1e-3", true}, {"1e-5", false}, {"0.2", false},
                    {"inf", false}, {"1e400", false}, {"0x1p-3", false}, {".", false}};
    for (const auto& c : decimals) {
        SCOPED_TRACE(c.text);
        double v = 0;
        EXPECT_EQ(ndx_number::ParseDecimal(c.text, 0.001, 0.08, &v), c.ok);
    }
}

// ---- the programs ----------------------------------------------------------

struct Outcome {
    // The value before a command has run.
    int status = -1;
    std::string err;
};

// The parentheses make the redirection hold for the whole command, with its cd and its environment
// settings. A redirection inside the command still wins for its own stream: with "> /dev/full"
// standard output goes there, and the complaint on standard error lands in the file. The file is
// overwritten at each call, so err holds the text of one run.
Outcome RunShell(const std::string& command, const fs::path& scratch) {
    const fs::path err = scratch / "stderr.txt";
    Outcome r;
    // The order counts: standard output is sent to the file first, then standard error is joined
    // to it. The other way round, the errors would go to the old output.
    r.status = RunTool("( " + command + " ) > '" + err.string() + "' 2>&1");
    r.err = Slurp(err);
    return r;
}

TEST(ToolFiles, EveryCommandRefusesBadInputsAndReportsLostOutput) {
    TempDir dir("tool-files");
    const std::string d = dir.path.string();
    const std::string fifo = d + "/fifo";
    // Nobody writes to this FIFO, so a command that simply opened it for reading would hang, and
    // the test with it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // An environment setting in front of the program's name, so it must begin the command. It sets
    // off in the child process the fault that FailWritesAfter sets off in this one.
    const std::string seam = "MIRKVAULT_FAIL_WRITES_AFTER=10 ";
    // Ten frames, so the pictures asked for at frame 5 are reached and the one at frame 50 is not;
    // the latter must be reported as lost output and not passed over.
    const std::string sim = Tool() + "sim --data " + Data() + " --frames 10 ";
    const std::string solve = Tool() + "solve --data " + Data() + " ";
    const struct {
        const char* name;
        std::string command;
        int status;
        const char* says;
        std::string mustNotExist;
    } cases[] = {
        // Inputs that are not regular files, each refused at once.
        {"check a folder", Tool() + "check /tmp", 1, "/tmp: is a folder", ""},
        {"compile an endless device", Tool() + "compile /dev/zero " + d + "/z.lev", 1, "/dev/zero: is a device",
         d + "/z.lev"},
        {"compile a FIFO", Tool() + "compile " + fifo + " " + d + "/f.lev", 1, "is a FIFO", d + "/f.lev"},
        {"decompile a FIFO", Tool() + "decompile " + fifo + " " + d + "/f.txt", 1, "is a FIFO", d + "/f.txt"},
        {"check a FIFO", Tool() + "check " + fifo, 1, "is a FIFO", ""},
        {"sim script a FIFO", sim + "--script " + fifo + " " + Level1(), 2, "is a FIFO", ""},
        {"solve from a folder", solve + "--from " + d + " " + Level1(), 2, "is a folder", ""},
        // Writes that fail: a full device, a fault half-way, a folder, a missing folder.
        {"solve out to a full disk", solve + "--out /dev/full " + Level1(), 4, "/dev/full: cannot write", ""},
        {"solve out cut short", seam + solve + "--out " + d + "/s.script " + Level1(), 4, "s.script: cannot write",
         d + "/s.script"},
        {"solve to a full stdout", solve + Level1() + " > /dev/full", 4, "standard output", ""},
        {"sim trace to a full disk", sim + "--trace /dev/full " + Level1(), 4, "/dev/full", ""},
        {"sim trace cut short", seam + sim + "--trace " + d + "/t.jsonl " + Level1(), 4, "t.jsonl", d + "/t.jsonl"},
        {"sim shot to a full disk", sim + "--shot 5:/dev/full " + Level1(), 4, "/dev/full", ""},
        {"sim shot to a folder", sim + "--shot 5:" + d + " " + Level1(), 4, "is a folder", ""},
        {"sim shot in a missing folder", sim + "--shot 5:" + d + "/no/x.bmp " + Level1(), 4, "x.bmp", ""},
        {"sim shot cut short", seam + sim + "--shot 5:" + d + "/x.bmp " + Level1(), 4, "x.bmp", d + "/x.bmp"},
        {"sim shot never reached", sim + "--shot 50:" + d + "/y.bmp " + Level1(), 4, "no shot", d + "/y.bmp"},
        {"audit out-dir missing", Tool() + "audit --data " + Data() + " --out-dir " + d + "/none " + Level1(), 2,
         "--out-dir", ""},
        {"compile to a full disk", Tool() + "compile " + Source1() + " /dev/full", 1, "/dev/full", ""},
        {"compile cut short", seam + Tool() + "compile " + Source1() + " " + d + "/c.lev", 1, "c.lev: cannot write",
         d + "/c.lev"},
        {"decompile cut short", seam + Tool() + "decompile " + Level1() + " " + d + "/c.txt", 1, "c.txt", d + "/c.txt"},
        {"kinds to a full stdout", Tool() + "kinds > /dev/full", 74, "standard output", ""},
        {"help to a full stdout", Tool() + "--help > /dev/full", 74, "standard output", ""},
        {"version to a full stdout", Tool() + "--version > /dev/full", 74, "standard output", ""},
        {"compile help to a full stdout", Tool() + "compile --help > /dev/full", 74, "standard output", ""},
        // Help is not an error, for every command alike.
        {"compile help", Tool() + "compile --help > /dev/null", 0, "", ""},
        {"decompile help", Tool() + "decompile --help > /dev/null", 0, "", ""},
    };
    // The cases share one folder, so a temporary file left by one of them would be noticed at once
    // and again by those after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = RunShell(c.command, dir.path);
        EXPECT_EQ(r.status, c.status) << r.err;
        // An empty text is found in any output, so for the two plain help rows the status alone
        // decides.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (!c.mustNotExist.empty()) {
            // A target that could not be completed must be absent altogether; an empty or
            // shortened one would look like a result.
            EXPECT_FALSE(fs::exists(c.mustNotExist));
        }
        // Nothing half-made left next to the targets either.
        for (const auto& entry : fs::directory_iterator(dir.path))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

TEST(ToolNumbers, OutOfRangeIsRefusedNeverClampedOrWrapped) {
    TempDir dir("tool-numbers");
    // Begins with a blank, so it can follow an option's value directly. The soak commands take no
    // level and go without it.
    const std::string level = " " + Level1();
    // Several values are chosen for what a careless conversion would make of them: 4294967296 is
    // 2^32 and becomes 0 in 32 bits, 18446744073709551615 is 2^64 - 1 and becomes -1 when read as
    // signed, and 9223372036854775808 is one more than a signed 64-bit number holds.
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"solve --max-states 1e99" + level, "--max-states"},
        {"solve --max-states 0" + level, "--max-states"},
        {"solve --max-states 2.5" + level, "--max-states"},
        {"solve --dt 1e-5" + level, "--dt"},
        {"solve --jobs 0" + level, "--jobs"},
        {"solve --jobs 257" + level, "--jobs"},
        {"solve --max-seconds inf" + level, "--max-seconds"},
        {"audit --dt 1e-5" + level, "--dt"},
        {"audit --seed 4294967296" + level, "--seed"},
        {"audit --samples 0" + level, "--samples"},
        {"solve --max-memory 0" + level, "--max-memory"},
        {"audit --max-memory 1099511627776" + level, "--max-memory"},
        {"audit --max-seconds 0" + level, "--max-seconds"},
        {"audit --question-seconds nan" + level, "--question-seconds"},
        {"soak --seed 18446744073709551615", "--seed"},
        {"soak --frames 9223372036854775808", "--frames"},
        {"soak --frames 0", "--frames"},
        {"soak --max-growth-kb -1", "--max-growth-kb"},
        {"sim --frames 99999999999999999999" + level, "--frames"},
        {"sim --shot 99999999999999999999:x.bmp" + level, "--shot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = RunShell(Tool() + c.args, dir.path);
        // Refusing is the whole point: a run with an adjusted value would end with another status.
        // The message must name the option, so the user knows which of several numbers was wrong.
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // The scale comes from the environment and is read by the game itself. No time limit is set
    // around it, so the game has to stop by its own check; if it accepted one of these values it
    // would start and keep the test waiting.
    for (const char* scale : {"99999999", "0", "2x", "-1"}) {
        SCOPED_TRACE(scale);
        const Outcome r = RunShell(std::string("MIRKVAULT_SCALE=") + scale + " " + MIRKVAULT_GAME, dir.path);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("MIRKVAULT_SCALE"), std::string::npos) << r.err;
    }
}

// A level file named relative to a working folder deeper than PATH_MAX.
TEST(ToolFiles, ARelativeLevelFromADeepFolderLoads) {
    TempDir dir("deep");
    Outcome r;
    {
        DeepFolder deep(dir.path);
        // The target is relative and lands in the deep folder, which is the working folder at this
        // moment.
        fs::copy_file(Level1(), "l.lev");
        // The child inherits the deep working folder, so l.lev has a short name but a full path
        // beyond the limit. The output file goes to dir.path, near the top, because the shell
        // could not open a path that long.
        r = RunShell(Tool() + "sim --data " + Data() + " --frames 5 l.lev", dir.path);
    }
    EXPECT_EQ(r.status, 0) << r.err;
    // Looks for the words themselves and does not rely on the status alone to show that the level
    // was read.
    EXPECT_EQ(r.err.find("not loaded"), std::string::npos) << r.err;
    RunTool("rm -rf '" + dir.path.string() + "'");  // deeper than the library's remove_all goes
}

}  // namespace

namespace {

// The game reaches its frames with a FIFO as its settings file and an
// endless device as its pad mapping file: each is refused with a line, and
// neither holds the start (it is stopped by the timeout, running).
TEST(GameFiles, AFifoSettingsFileAndAnEndlessMappingFileDoNotHoldTheStart) {
    TempDir dir("game-files");
    // XDG_CONFIG_HOME is set to the folder above in the command, so this is where the game looks
    // for its settings and its mapping file.
    const fs::path folder = dir.path / "mirkvault";
    fs::create_directories(folder);
    ASSERT_EQ(mkfifo((folder / "settings").string().c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "gamecontrollerdb.txt");
    // The dummy drivers and the removed DISPLAY let the game run without a screen or sound. Both
    // files must be dealt with inside the three seconds, and the test takes that long even when
    // all is well.
    const Outcome r = RunShell("cd '" + Data() + "' && env -u DISPLAY XDG_CONFIG_HOME='" + dir.path.string() +
                               "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 3 " + MIRKVAULT_GAME,
                           dir.path);
    // timeout gives 124 when it had to stop the program. Here that is the good result: the game
    // was still running, while a crash or an early exit would give another status. A game stuck at
    // the start would give 124 too, so the two messages below are needed as well.
    EXPECT_EQ(r.status, 124) << r.err;
    EXPECT_NE(r.err.find("settings: is a FIFO"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("gamecontrollerdb.txt: is a device"), std::string::npos) << r.err;
}

// A window size MIRKVAULT_SCALE forces is that run's: the game ends (by
// SIGTERM, as a close) with the player's own size still in the file, and
// the rest of the settings saved as they were changed; without it the
// size the window had is saved as before.
TEST(GameFiles, AForcedScaleIsNotSavedAsThePlayersWindow) {
    const struct {
        const char* scale;
        const char* window;
    } cases[] = {{"3", "window=700x500"}, {"", "window=700x500"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("MIRKVAULT_SCALE=") + c.scale);
        TempDir dir("forced-scale");
        const fs::path folder = dir.path / "mirkvault";
        fs::create_directories(folder);
        Put(folder / "settings", "window=700x500\nvolume=30\nmy note\n");
        const std::string scale = *c.scale ? std::string("MIRKVAULT_SCALE=") + c.scale + " " : "";
        const Outcome r = RunShell("cd '" + Data() + "' && env -u DISPLAY XDG_CONFIG_HOME='" + dir.path.string() +
                                       "' " + scale + "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout -s TERM 2 " +
                                       MIRKVAULT_GAME,
                                   dir.path);
        EXPECT_EQ(r.status, 124) << r.err;
        const std::string saved = Slurp(folder / "settings");
        EXPECT_NE(saved.find(std::string("\n") + c.window + "\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\nvolume=30\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\nmy note\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("# Mirkvault's settings"), std::string::npos) << "written at the end: " << saved;
    }
}

}  // namespace

namespace {

// Of a large mapping file only the lines of the pads plugged in reach SDL
// (whose own loading takes the square of the line count).
TEST(PadMappings, OnlyThePluggedInPadsMappingsAreHandedOver) {
    // Chosen before SDL starts its video part, since the driver is picked at that moment.
    NDX_SetEnv("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(NDX_Gamepad::Start());
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // not a controller SDL knows by itself
    // Two axes and eight buttons are enough for the mapping written below, which uses axes 0 and 1
    // and buttons 0 and 1.
    desc.naxes = 2;
    desc.nbuttons = 8;
    desc.name = "Mirkvault unknown pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    char guid[64];
    // SDL makes up the identifier of the virtual pad, so it is read back here and not written down
    // as a fixed text. It takes 32 hexadecimal digits and an ending null, which fit well into the
    // 64 characters.
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);

    TempDir dir("mappings");
    const fs::path file = dir.path / "gamecontrollerdb.txt";
    std::string text = "# a community file\n";
    const std::string other = "03000000aaaaaaaaaaaaaaaaaaaa0000";
    // 2000 different pads of this platform: 24 fixed digits and the eight of 10000000 + i give the
    // 32 of an identifier, from ...10000000 to ...10001999.
    for (int i = 0; i < 2000; ++i)
        text += "030000000000000000000000" + std::to_string(10000000 + i) + ",Pad " + std::to_string(i) +
                ",a:b0,platform:" + SDL_GetPlatform() + ",\n";
    // A line for another platform, which must not be counted.
    text += other + ",Elsewhere,a:b0,platform:Nowhere,\n";
    // Placed last, so the whole file has to be read before the plugged-in pad is found.
    text += std::string(guid) + ",Ours,a:b0,b:b1,leftx:a0,lefty:a1,platform:" + SDL_GetPlatform() + ",\n";
    Put(file, text);
    // SDL brings mappings of its own, so the test compares the change in their number and not the
    // total.
    const int before = SDL_GameControllerNumMappings();
    EXPECT_EQ(NDX_Gamepad::AddMappingFile(file.string().c_str()), 2001);  // this platform's lines, kept
    EXPECT_EQ(SDL_GameControllerNumMappings(), before + 1);       // the plugged-in pad's alone handed over
    // The identifier of the first line, i = 0. SDL returns null for a pad it has no mapping for.
    char* unused = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString("03000000000000000000000010000000"));
    EXPECT_EQ(unused, nullptr) << "a pad not plugged in had its mapping handed over";
    // A mapping text belongs to the caller and has to be freed with SDL's own function; for the
    // expected null this does nothing.
    SDL_free(unused);
    // The pad is taken away while the joystick part is still running, and SDL as a whole is shut
    // down last, so no virtual pad remains for a later test.
    SDL_JoystickDetachVirtual(device);
    NDX_Gamepad::Stop();
    SDL_Quit();
}

}  // namespace

namespace {

// At the end of a game the settings are saved: a FIFO in their place is not
// waited for (nobody reads it), and a folder is refused, each with a line.
TEST(GameFiles, SavingTheSettingsIntoAFifoOrAFolderFailsAtOnce) {
    TempDir dir("settings-save");
    const fs::path fifo = dir.path / "settings";
    ASSERT_EQ(mkfifo(fifo.string().c_str(), 0600), 0);
    // Opening a FIFO for writing normally waits for a reader. None exists here, so a plain open
    // would not return.
    EXPECT_FALSE(SaveSettings(fifo.string(), Settings{}));
    EXPECT_FALSE(SaveSettings(dir.path.string(), Settings{}));
    // The folder named real has not been made, so saving has to create it along the way.
    const fs::path file = dir.path / "real" / "settings";
    Settings loud;
    loud.volume = 100;
    ASSERT_TRUE(SaveSettings(file.string(), loud));
    // Compares the complete settings after a round trip through the file, so a field that is
    // written but not read back, or the reverse, shows up once it differs from its default; here
    // the volume is the one set by hand.
    EXPECT_EQ(LoadSettings(file.string()), loud);
}

}  // namespace
