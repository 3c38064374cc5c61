// The editor's verdict on a level against what `mirkvault-tool solve` and
// `audit` say on the same file: the same answer, the same way's length, the
// same dead ends. Made-bad levels here (a walled-in key, no way down, a drop
// into a dead end, no player, no key); the nineteen shipped levels in
// ShippedLevelVerdict (labelled slow: each is solved and audited twice).
// Then the editor itself: its bar, its marks, its route, and a change while
// the verdict is under way on a thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "level_editor.h"
#include "level_verdict.h"
#include "ndx_file.h"
#include "test_support.h"
#include "verdict_runner.h"

using namespace testing_support;

namespace {

std::string Tool() { return std::string(MIRKVAULT_TOOL) + " "; }
std::string Data() { return std::string("--data ") + MIRKVAULT_DATA_DIR + " "; }

struct ToolSays {
    int solveStatus = -1, auditStatus = -1;
    long long frames = -1;  // of the way found
    std::string solveText, auditText;
    std::vector<std::pair<int, int>> deadEnds;  // the player's pixel in each
};

ToolSays AskTheTool(const std::string& level) {
    TempDir dir("verdict-tool");
    ToolSays says;
    const std::string out = (dir.path / "out.txt").string(), err = (dir.path / "err.txt").string();
    says.solveStatus = RunTool(Tool() + "solve " + Data() + level + " > " + out + " 2> " + err);
    says.solveText = Slurp(err);
    std::smatch m;
    if (std::regex_search(says.solveText, m, std::regex("found: (\\d+) frames of play"))) says.frames = std::stoll(m[1]);
    says.auditStatus = RunTool(Tool() + "audit " + Data() + level + " > " + out + " 2>&1");
    says.auditText = Slurp(out);
    const std::regex deadEnd("dead end \\d+: [^\\n]* at x=(-?\\d+) y=(-?\\d+)");
    for (auto i = std::sregex_iterator(says.auditText.begin(), says.auditText.end(), deadEnd); i != std::sregex_iterator(); ++i)
        says.deadEnds.push_back({std::stoi((*i)[1]), std::stoi((*i)[2])});
    return says;
}

// The verdict as the editor works it out, on the file's bytes.
struct EditorSays {
    LevelVerdict::Answer answer;
    std::string text;
    long long frames;
    std::vector<std::pair<int, int>> deadEnds;
    size_t routeLength;
};

EditorSays AskTheVerdict(const std::string& level) {
    TempDir dir("verdict-run");
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(ndx_file::Read(level, ndx_file::kMaxLevelBytes, &bytes, &error)) << error;
    LevelVerdict verdict(bytes, (dir.path / "verdict.lev").string());
    // Pieces of all sizes: how the search is cut changes nothing. An audit
    // paused at the end of the editor's few seconds (a slow machine) goes
    // on, as the same level again would have it.
    long long piece = 1;
    for (;;) {
        while (!verdict.Step(piece)) piece = piece * 3 % 7919 + 1;
        if (!verdict.ResumeOn(bytes)) break;
    }
    EditorSays says{verdict.Verdict(), verdict.Text(), verdict.Frames(), {}, verdict.Route().size()};
    for (const LevelVerdict::Box& b : verdict.DeadEnds()) says.deadEnds.push_back({b.x, b.y});
    return says;
}

// The two agree: a way found by both, as long; none by either; the same dead
// ends in the same order. A key the reach flood finds out of reach decides
// the editor's verdict before any search or audit: then solve finds no way
// either, and no dead ends are marked (in a level that cannot be finished
// every place is one).
void ExpectTheSame(const std::string& level, const ToolSays& tool, const EditorSays& editor) {
    SCOPED_TRACE(level + "\n" + tool.solveText + tool.auditText);
    if (editor.text.find(" cannot be reached") != std::string::npos) {
        EXPECT_EQ(tool.solveStatus, 1);
        EXPECT_EQ(editor.answer, LevelVerdict::Answer::NotFinishable);
        EXPECT_TRUE(editor.deadEnds.empty());
        return;
    }
    if (tool.solveStatus == 0) {
        EXPECT_EQ(editor.answer, LevelVerdict::Answer::Finishable) << editor.text;
        EXPECT_EQ(editor.frames, tool.frames);
        char text[80];
        std::snprintf(text, sizeof text, "can be finished (%.2f s of play)", double(tool.frames) * 0.01);
        EXPECT_EQ(editor.text, text);
        EXPECT_EQ(editor.routeLength, size_t(tool.frames));
    } else {
        EXPECT_EQ(tool.solveStatus, 1);
        EXPECT_EQ(editor.answer, LevelVerdict::Answer::NotFinishable) << editor.text;
        EXPECT_EQ(editor.text.rfind("cannot be finished: ", 0), 0u) << editor.text;
    }
    EXPECT_EQ(editor.deadEnds, tool.deadEnds);
    if (tool.auditStatus == 0) {
        EXPECT_TRUE(editor.deadEnds.empty());
    }
}

TinyLevel Rows(std::vector<std::string> rows) {
    TinyLevel t;
    t.rows = std::move(rows);
    return t;
}

struct BadLevel {
    const char* name;
    TinyLevel level;
    const char* text;  // the verdict's words
    // Whether the audit finds dead ends: in a level that cannot be finished
    // and has nothing deadly every state is one.
    bool deadEnds;
};

void PrintTo(const BadLevel& b, std::ostream* out) { *out << b.name; }

std::vector<BadLevel> BadLevels() {
    return {
        // The second key is behind a wall the player cannot pass.
        {"WalledInKey",
         Rows({"############", "#.....#....#", "#.....#....#", "############"})
             .Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 60, 40).Add(OBJ_KEY, 150, 40),
         "cannot be finished: the key at 150,40 cannot be reached", false},
        // The key lies on the floor below a floor with no gap and no ladder.
        {"NoWayDown",
         Rows({"############", "#..........#", "#..........#", "############", "#..........#", "#..........#",
               "############"})
             .Add(OBJ_PLAYER, 20, 33).Add(OBJ_KEY, 150, 88),
         "cannot be finished: the key at 150,88 cannot be reached", false},
        // Each key can be reached, not both: the drop to the lower one has no
        // way back up. Finished the other way round, and the drop strands.
        {"DropIntoADeadEnd",
         Rows({"############", "#..........#", "#..........#", "#######....#", "#..........#", "#..........#",
               "############"})
             .Add(OBJ_PLAYER, 60, 33).Add(OBJ_KEY, 20, 40).Add(OBJ_KEY, 150, 88),
         nullptr, true},
        // Each key lies in a pit of its own with no way out: each can be
        // reached (the flood says no more), not both.
        {"TwoPitsOneWayDown",
         Rows({"############", "#..........#", "#..........#", "###.####.###", "#...#..#...#", "#...#..#...#",
               "############"})
             .Add(OBJ_PLAYER, 90, 33).Add(OBJ_KEY, 20, 88).Add(OBJ_KEY, 150, 88),
         nullptr, true},
        {"NoPlayer", Rows({"######", "#....#", "######"}).Add(OBJ_KEY, 20, 20), "cannot be finished: no player start", false},
        {"NoKey", Rows({"######", "#....#", "######"}).Add(OBJ_PLAYER, 20, 17), "cannot be finished: no key", false},
    };
}

class MadeBadVerdict : public testing::TestWithParam<BadLevel> {};

TEST_P(MadeBadVerdict, TheEditorSaysWhatSolveAndAuditSay) {
    Headless media;
    const std::string level = GetParam().level.Write();
    const ToolSays tool = AskTheTool(level);
    const EditorSays editor = AskTheVerdict(level);
    ExpectTheSame(level, tool, editor);
    if (GetParam().text) {
        EXPECT_EQ(editor.text, GetParam().text);
    }
    EXPECT_EQ(!editor.deadEnds.empty(), GetParam().deadEnds);
}

INSTANTIATE_TEST_SUITE_P(Levels, MadeBadVerdict, testing::ValuesIn(BadLevels()),
                         [](const testing::TestParamInfo<BadLevel>& p) { return p.param.name; });

// Every shipped level, as the editor and the tool see it.
class ShippedLevelVerdict : public testing::TestWithParam<int> {};

TEST_P(ShippedLevelVerdict, TheEditorSaysWhatSolveAndAuditSay) {
    Headless media;
    const std::string level = std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(GetParam()) + ".lev";
    const ToolSays tool = AskTheTool(level);
    ASSERT_EQ(tool.solveStatus, 0) << tool.solveText;
    ExpectTheSame(level, tool, AskTheVerdict(level));
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelVerdict, testing::Range(1, 20));

// The editor: a change is checked on a thread while frames go on; the bar
// says so, then gives the verdict; the dead ends are hatched in red over the
// map; C draws the way and takes it away again.
TEST(EditorVerdict, AChangeIsCheckedBesideTheFramesAndShownOnTheMap) {
    Headless media;
    TempDir dir("editor-verdict");
    Level_Editor editor(&media.game);
    editor.workFolder = (dir.path / "work").string();
    editor.fixedStep = 0.01;
    editor.verdictInBackground = true;
    const BadLevel drop = BadLevels()[2];
    const std::string path = (dir.path / "drop.lev").string();
    const std::vector<unsigned char> bytes = drop.level.Bytes();
    std::string error;
    ASSERT_TRUE(ndx_file::Write(path, bytes.data(), bytes.size(), &error)) << error;
    editor.Open(path);
    editor.Frame();
    auto barSays = [&] {
        for (const std::string& line : editor.BarLines())
            if (line.rfind("Verdict: ", 0) == 0 || line.rfind("Level ", 0) == 0) return line;
        return std::string();
    };
    EXPECT_EQ(barSays().rfind("Verdict: checking...", 0), 0u) << barSays();
    // Wait for it, frame by frame, as the window would.
    for (int i = 0; i < 6000 && !editor.Verdict().done; ++i) {
        editor.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(editor.Verdict().done);
    EXPECT_EQ(barSays().rfind("Level can be finished (", 0), 0u) << barSays();
    const std::vector<std::string> bar = editor.BarLines();
    EXPECT_NE(std::find(bar.begin(), bar.end(), "Dead ends in red: neither finished nor lost there"), bar.end());
    ASSERT_FALSE(editor.Verdict().deadEnds.empty());
    // The square of the first dead end is hatched in red; the route is off.
    const LevelVerdict::Box b = editor.Verdict().deadEnds[0];
    const NDX_Surface& view = *media.game.pTarget;
    const int cx = b.x / 16 * 16, cy = b.y / 16 * 16;
    EXPECT_EQ(view.GetPixel(cx, cy), NDX_Color(0xFF3030));
    const std::pair<int, int> along = editor.Verdict().route[editor.Verdict().route.size() / 2];
    const NDX_Color before = view.GetPixel(along.first, along.second);
    editor.OnKeyDown('C');
    editor.Frame();
    EXPECT_EQ(view.GetPixel(along.first, along.second), NDX_Color(0x40E0FF));
    editor.OnKeyDown('C');
    editor.Frame();
    EXPECT_EQ(view.GetPixel(along.first, along.second), before);
    // A change: the marks go (they were the old level's) and a new verdict starts.
    editor.OnMouseMove(100, 20);
    editor.OnMouseButton(NDX_MOUSE_LEFT, true, 100, 20);
    editor.OnMouseButton(NDX_MOUSE_LEFT, false, 100, 20);
    editor.Frame();
    EXPECT_FALSE(editor.Verdict().done);
    EXPECT_EQ(barSays().rfind("Verdict: checking...", 0), 0u) << barSays();
}

// Level 4 with its upper key walled in (tiles 12,3 and 12,4 painted solid),
// a crawler about: the reach flood names the key before any search, in the
// first few steps (a search of level 4 runs millions of frames before it
// gives up), and the level is never even written for one.
TEST(ReachVerdict, AWalledInKeyOnAShippedLevelIsNamedBeforeAnySearch) {
    Headless media;
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ndx_file::Read(std::string(MIRKVAULT_DATA_DIR) + "/levels/level4.lev", ndx_file::kMaxLevelBytes, &bytes,
                               &error))
        << error;
    levelfile::Level level;
    ASSERT_TRUE(levelfile::DecodeLevel(bytes, level, error)) << error;
    for (int row : {3, 4}) level.tiles[size_t(row * level.columns + 12)] = TILE_SOLID;
    TempDir dir("verdict-walled");
    const std::string path = (dir.path / "verdict.lev").string();
    LevelVerdict verdict(levelfile::EncodeLevel(level), path);
    long long asked = 0;
    while (!verdict.Step(100)) {
        asked += 100;
        ASSERT_LT(asked, 20000) << verdict.Text();
    }
    EXPECT_EQ(verdict.Verdict(), LevelVerdict::Answer::NotFinishable);
    EXPECT_EQ(verdict.Text(), "cannot be finished: the key at 213,70 cannot be reached");
    EXPECT_EQ(verdict.KeysOut(), (std::vector<std::pair<int, int>>{{213, 70}}));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A key out of reach is ringed on the map, whether the flood or the search
// found it so; with no way to draw, C draws the edge of where the player can
// go instead.
TEST(EditorVerdict, AKeyOutOfReachIsRingedAndCShowsThePlayersReach) {
    Headless media;
    TempDir dir("editor-ring");
    Level_Editor editor(&media.game);
    editor.workFolder = (dir.path / "work").string();
    editor.fixedStep = 0.01;
    const NDX_Color ring = 0xFF40FF, route = 0x40E0FF;
    const NDX_Surface& view = *media.game.pTarget;
    auto open = [&](const BadLevel& bad) {
        const std::string path = (dir.path / (std::string(bad.name) + ".lev")).string();
        const std::vector<unsigned char> bytes = bad.level.Bytes();
        std::string error;
        ASSERT_TRUE(ndx_file::Write(path, bytes.data(), bytes.size(), &error)) << error;
        editor.Open(path);
        editor.FinishVerdict();
        editor.Frame();
    };
    // The walled-in key (5 x 8 at 150,40): a ring 7 to 9 pixels round its
    // middle (152,44); the key in reach has none.
    open(BadLevels()[0]);
    const std::vector<std::string> bar = editor.BarLines();
    EXPECT_NE(std::find(bar.begin(), bar.end(), "Level cannot be finished: the key at 150,40 cannot be reached"), bar.end());
    EXPECT_EQ(view.GetPixel(152 + 8, 44), ring);
    EXPECT_EQ(view.GetPixel(152, 44 - 8), ring);
    EXPECT_NE(view.GetPixel(62 + 8, 44), ring);
    // The player reaches the squares of row 2 left of the wall (its middle
    // never rises out of them): C dots their edge, and C again takes it away.
    const NDX_Color before = view.GetPixel(16, 32);
    EXPECT_NE(before, route);
    editor.OnKeyDown('C');
    editor.Frame();
    EXPECT_NE(editor.Message().find("out of reach"), std::string::npos) << editor.Message();
    EXPECT_EQ(view.GetPixel(16, 32), route);
    EXPECT_EQ(view.GetPixel(5 * 16 + 15, 32), route) << "the edge before the wall";
    EXPECT_NE(view.GetPixel(6 * 16 + 16, 32), route) << "nothing past it";
    editor.OnKeyDown('C');
    editor.Frame();
    EXPECT_EQ(view.GetPixel(16, 32), before);
    // Two keys each in reach, not both: the search names one, and it is ringed.
    open(BadLevels()[3]);
    ASSERT_EQ(editor.Verdict().answer, LevelVerdict::Answer::NotFinishable) << editor.Verdict().text;
    ASSERT_EQ(editor.Verdict().keysOut.size(), 1u);
    const std::pair<int, int> named = editor.Verdict().keysOut[0];
    EXPECT_NE(editor.Verdict().text.find(std::to_string(named.first) + "," + std::to_string(named.second)), std::string::npos);
    EXPECT_EQ(view.GetPixel(named.first + 2 + 8, named.second + 4), ring);
}

// The player's own keys work the editor while verdicts start and end on
// their thread, change after change: every verdict is a headless game on the
// default keys, and none of them touches the keys of the window's game (the
// thread sanitizer's build, make test-tsan, runs this for races).
TEST(EditorVerdict, ThePlayersKeysWorkTheEditorWhileVerdictsComeAndGo) {
    Headless media;
    TempDir dir("editor-verdict-keys");
    // The player's help key is K, not F1.
    media.game.bindings.Set(Action::Help, {'K'}, {});
    const Control_Bindings mine = media.game.bindings;
    Level_Editor editor(&media.game);
    editor.workFolder = (dir.path / "work").string();
    editor.fixedStep = 0.01;
    editor.verdictInBackground = true;
    const std::string path = (dir.path / "drop.lev").string();
    const std::vector<unsigned char> bytes = BadLevels()[2].level.Bytes();
    std::string error;
    ASSERT_TRUE(ndx_file::Write(path, bytes.data(), bytes.size(), &error)) << error;
    editor.Open(path);
    for (int change = 0; change < 30; ++change) {
        // A tile painted and taken back: a new verdict each time, while the
        // last may still be starting.
        const int x = 100 + change % 4 * 16;
        const int button = change % 2 ? NDX_MOUSE_RIGHT : NDX_MOUSE_LEFT;
        editor.OnMouseMove(x, 20);
        editor.OnMouseButton(button, true, x, 20);
        editor.OnMouseButton(button, false, x, 20);
        editor.Frame();
        editor.OnKeyDown('K');
        editor.Frame();
        EXPECT_TRUE(editor.HelpShown()) << "K shows the editor's help, change " << change;
        editor.OnKeyDown(NDX_VK_F1);
        EXPECT_TRUE(editor.HelpShown()) << "F1 is no longer help's, change " << change;
        editor.OnKeyDown('K');
        editor.Frame();
        EXPECT_FALSE(editor.HelpShown()) << "K hides it, change " << change;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const Control& c : Controls()) {
        EXPECT_EQ(media.game.bindings.Keys(c.action), mine.Keys(c.action)) << c.name;
        EXPECT_EQ(media.game.bindings.Pads(c.action), mine.Pads(c.action)) << c.name;
    }
    editor.FinishVerdict();
    EXPECT_TRUE(editor.Verdict().done);
}

}  // namespace

namespace {

// The largest map the game allows, a field of ladders the player can climb
// anywhere, its one key sealed off in stone: a search that never ends
// within the verdict's bounds, and an audit that would take the tool's ten
// minutes. `opening`: a gap in the key's cell (another level, as big).
std::vector<uint8_t> SealedLadderField(bool opening = false) {
    constexpr int kSide = LEVEL_MAX_MAP_TILES;
    TinyLevel t;
    std::string inside = "#" + std::string(kSide - 2, 'H') + "#";
    t.rows.assign(kSide, inside);
    t.rows.front() = t.rows.back() = std::string(kSide, '#');
    for (int r = 3; r <= 5; ++r) t.rows[size_t(r)].replace(kSide - 5, 3, r == 4 ? "#.#" : "###");
    if (opening) t.rows[5][size_t(kSide - 4)] = '.';
    t.Add(OBJ_PLAYER, 20, 16 * (kSide - 1) - 15).Add(OBJ_KEY, 16 * (kSide - 4) + 5, 16 * 4 + 4);
    return t.Bytes();
}

// A verdict cut short by a bound says which, in the bar: the search's
// memory, shared with the audit, or its time.
TEST(VerdictBounds, ABoundThatCutsTheVerdictShortIsNamed) {
    Headless media;
    const std::vector<uint8_t> bytes = SealedLadderField();
    const struct {
        double seconds;
        long long bytes;
        const char* says;
    } cases[] = {
        {60, 2LL << 20, "has no verdict: its states passed 2 MB after "},
        {0.2, LevelVerdict::kMemoryBytes, "has no verdict: no way found in 0.2 s of search ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        TempDir dir("verdict-bounds");
        LevelVerdict verdict(bytes, (dir.path / "verdict.lev").string());
        verdict.SetBounds(c.seconds, c.bytes);
        while (verdict.Verdict() == LevelVerdict::Answer::Working) verdict.Step(5000);
        EXPECT_EQ(verdict.Verdict(), LevelVerdict::Answer::Undecided);
        EXPECT_EQ(verdict.Text().find(c.says), 0u) << "[" << verdict.Text() << "]";
    }
}

}  // namespace

namespace {

// Once the verdict is in, nothing of its searches is held: the states, the
// audit's samples, the game they played and the level's bytes are freed
// (and the heap's free pages given back), only what the bar shows kept.
// What that leaves resident is measured by scripts/measure-search-memory.sh.
TEST(VerdictMemory, TheVerdictInHoldsNothingOfItsSearches) {
    Headless media;
    TempDir dir("verdict-memory");
    LevelVerdict verdict(BadLevels()[2].level.Bytes(), (dir.path / "verdict.lev").string());
    long long most = 0;
    while (!verdict.Step(500)) most = std::max(most, verdict.HeldBytes());
    EXPECT_GT(most, 100LL << 10) << "the searches held their states while they ran";
    EXPECT_EQ(verdict.HeldBytes(), 0);
    EXPECT_EQ(verdict.Verdict(), LevelVerdict::Answer::Finishable);
    EXPECT_FALSE(verdict.Route().empty());
    EXPECT_FALSE(verdict.DeadEnds().empty());
}

}  // namespace

namespace {

// The audit's time in the editor: a few seconds after each change, not the
// tool's ten minutes. At its end the audit pauses and the bar says so; the
// same level again goes on from where it stopped, a changed one starts over.
TEST(VerdictAuditTime, TheAuditStopsAtItsTimeAndResumesOnTheSameLevel) {
    Headless media;
    TempDir dir("verdict-audit-time");
    const std::vector<uint8_t> bytes = SealedLadderField();
    LevelVerdict verdict(bytes, (dir.path / "verdict.lev").string());
    constexpr double kSeconds = 0.5;
    verdict.SetBounds(0.2, LevelVerdict::kMemoryBytes);
    verdict.SetAuditSeconds(kSeconds);
    while (!verdict.Step(5000)) {
    }
    ASSERT_TRUE(verdict.Paused()) << verdict.Text();
    EXPECT_FALSE(verdict.Audited());
    EXPECT_EQ(verdict.Text().find("has no verdict: no way found in 0.2 s of search ("), 0u) << verdict.Text();
    // In the random play, or asking about the states it chose.
    const std::regex said("; dead ends looked for in [0-9]+ of 200 states in [0-9.]+ s \\(time bound(, [0-9]+ runs of random play)?\\)$");
    const std::string text = verdict.Text();
    ASSERT_TRUE(std::regex_search(text, said)) << text;
    const audit::Tally first = *verdict.AuditCounts();
    EXPECT_GE(first.seconds, kSeconds - 1e-9);  // up to a rounding, as below
    EXPECT_LT(first.seconds, kSeconds + 2) << "stopped at its time, not the tool's";
    EXPECT_GT(first.frames, 0);
    // Nothing resumes it on another level.
    EXPECT_FALSE(verdict.ResumeOn(SealedLadderField(true)));
    EXPECT_TRUE(verdict.Paused());
    // The same level: on from where it was, its progress kept.
    ASSERT_TRUE(verdict.ResumeOn(bytes));
    EXPECT_FALSE(verdict.Done());
    EXPECT_FALSE(verdict.Paused());
    EXPECT_EQ(verdict.AuditCounts()->frames, first.frames);
    EXPECT_EQ(verdict.Text().find(";"), std::string::npos) << "no bound said while it runs: " << verdict.Text();
    while (!verdict.Step(5000)) {
    }
    ASSERT_TRUE(verdict.Paused());
    const audit::Tally second = *verdict.AuditCounts();
    EXPECT_GT(second.frames, first.frames);
    EXPECT_GE(second.runs, first.runs);
    // Up to a rounding: a clock of coarse ticks (Wine's, 10 ms) can stop it
    // at its deadline exactly, where the time taken, a difference of two
    // readings, comes out a hair under kSeconds.
    EXPECT_GE(second.seconds, first.seconds + kSeconds - 1e-9);
    EXPECT_EQ(verdict.Verdict(), LevelVerdict::Answer::Undecided) << "the search is not done again";
}

// A resumed audit finds what an audit that was never paused finds: the
// made-bad levels' dead ends, as the tool's whole audit has them, with the
// audit paused after every few milliseconds and resumed each time.
TEST(VerdictAuditTime, AnAuditPausedAndResumedFindsWhatAWholeOneFinds) {
    Headless media;
    for (const BadLevel& bad : BadLevels()) {
        if (!bad.deadEnds) continue;
        SCOPED_TRACE(bad.name);
        const std::string level = bad.level.Write();
        const ToolSays tool = AskTheTool(level);
        TempDir dir("verdict-resumed");
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ndx_file::Read(level, ndx_file::kMaxLevelBytes, &bytes, &error)) << error;
        LevelVerdict verdict(bytes, (dir.path / "verdict.lev").string());
        verdict.SetAuditSeconds(0.005);
        int pauses = 0;
        for (;;) {
            while (!verdict.Step(200)) {
            }
            if (!verdict.Paused()) break;
            ++pauses;
            ASSERT_TRUE(verdict.ResumeOn(bytes));
        }
        EXPECT_GT(pauses, 3);
        EXPECT_TRUE(verdict.Audited());
        std::vector<std::pair<int, int>> deadEnds;
        for (const LevelVerdict::Box& b : verdict.DeadEnds()) deadEnds.push_back({b.x, b.y});
        EXPECT_EQ(deadEnds, tool.deadEnds);
        EXPECT_EQ(verdict.HeldBytes(), 0);
    }
}

// The editor's runner, on its thread as in the window (and in slices, as in
// a browser): the audit pauses, the thread waits; the same level started
// again resumes it without solving again; a changed level is a new verdict
// from the start, and the change undone resumes the paused one, set aside
// meanwhile.
TEST(EditorVerdict, TheRunnerResumesAPausedAuditOnTheSameLevelAndStartsOverOnAnother) {
    Headless media;
    TempDir dir("verdict-runner-resume");
    const std::vector<uint8_t> level = SealedLadderField(), changed = SealedLadderField(true);
    const std::regex paused("^has no verdict: .*; dead ends looked for in [0-9]+ of 200 states in ([0-9.]+) s \\(time bound");
    for (bool threaded : {true, false}) {
        SCOPED_TRACE(threaded ? "on a thread" : "in slices");
        VerdictRunner runner(threaded);
        runner.SetBounds(0.2, 0.3);
        VerdictRunner::View view;
        int files = 0;
        auto start = [&](const std::vector<uint8_t>& bytes) {
            runner.Start(bytes, (dir.path / ("v" + std::to_string(files++) + ".lev")).string());
            EXPECT_TRUE(runner.Take(&view));
            EXPECT_FALSE(view.done);
        };
        // Waits for the pause; the seconds of audit it says.
        auto seconds = [&] {
            runner.Finish();
            runner.Take(&view);
            EXPECT_TRUE(view.done);
            std::smatch m;
            if (!std::regex_search(view.text, m, paused)) {
                ADD_FAILURE() << "not paused: " << view.text;
                return 0.0;
            }
            return std::stod(m[1]);
        };
        auto resumed = [&] {
            return view.text.rfind("has no verdict: no way found in 0.2 s of search (", 0) == 0 &&
                   view.text.find(';') == std::string::npos;
        };
        start(level);
        const double first = seconds();
        EXPECT_GE(first, 0.3);
        // The same level: on from where it was.
        start(level);
        EXPECT_TRUE(resumed()) << view.text;
        const double second = seconds();
        EXPECT_GE(second, first + 0.15) << "its time carried over";
        // A change: a verdict of its own.
        start(changed);
        EXPECT_EQ(view.text, "checking...");
        runner.Finish();
        // Undone: the first one again, from where it was.
        start(level);
        EXPECT_TRUE(resumed()) << view.text;
        EXPECT_GE(seconds(), second + 0.15) << "its time carried over";
        start(changed);
        EXPECT_EQ(view.text, "checking...");
    }
}

}  // namespace
