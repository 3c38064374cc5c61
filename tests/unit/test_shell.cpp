// The shell: mode dispatch, the running flag, level-test mode and the log.
#include <gtest/gtest.h>

#include "app.h"
#include "game_control.h"
#include "main_window.h"
#include "media_globals.h"
#include "menu.h"
#include "message_log.h"
#include "ndx_font.h"
#include "ndx_surface.h"
#include "test_support.h"

using namespace testing_support;

// Each case gets a fresh Headless, writes nGameMode by hand and runs a single DoFrame. With level
// test off, a mode such as 5 must end in MODE_MENU; with it on, MODE_NONE and MODE_END must end in
// MODE_GAME. MODE_MENU has a branch of its own and stays where it is even with the flag on.
TEST(Dispatch, ModesOutsideGameAndMenuTakeTheOtherBranch) {
    TinyLevel t;
    t.rows = {"#####", "#...#", "#####"};
    t.Add(OBJ_PLAYER, 16, 1).Add(OBJ_KEY, 40, 10);
    const std::string level = t.Write();
    const struct {
        int mode;
        int levelTest;
        int after;
    } cases[] = {{MODE_NONE, 0, MODE_MENU}, {MODE_NONE, 1, MODE_GAME}, {5, 0, MODE_MENU},
                 {MODE_END, 0, MODE_MENU},  {MODE_END, 1, MODE_GAME},  {MODE_MENU, 1, MODE_MENU}};
    for (const auto& c : cases) {
        Headless h;
        h.game.sLevelTestPath = level;
        h.game.bLevelTest = c.levelTest;
        // The mode is assigned directly below, so the menu's state has to be prepared here for the
        // one case that runs a menu frame.
        if (c.mode == MODE_MENU) MenuInit(h.game);
        h.game.nGameMode = c.mode;
        DoFrame(h.game);
        EXPECT_EQ(h.game.nGameMode, c.after) << "mode " << c.mode << " level test " << c.levelTest;
        // A frame that takes the other branch shows the cleared view.
        if (c.mode != MODE_MENU) {
            int lit = 0;
            for (int y = 0; y < 240; ++y)
                for (int x = 0; x < 320; ++x) lit += h.game.pTarget->GetPixel(x, y) != 0;
            EXPECT_EQ(lit, 0);
        }
    }
}

// Even a single blank counts as an argument. In level-test mode the argument itself is the file
// name, although level 7 is asked for.
TEST(Window, FirstArgumentTurnsOnLevelTestMode) {
    const struct {
        const char* arg;
        int levelTest;
    } cases[] = {{"", 0}, {"my.lev", 1}, {" ", 1}};
    for (const auto& c : cases) {
        Headless h;
        TForm1 form;
        form.pGame = &h.game;
        form.FormCreate(c.arg);
        EXPECT_EQ(h.game.bLevelTest, c.levelTest) << "'" << c.arg << "'";
        if (c.levelTest) {
            EXPECT_EQ(LevelFileName(h.game, 7), c.arg);
        }
    }
}

TEST(Window, EscapeAndCloseStopTheLoopOtherKeysDoNot) {
    Headless h;
    TForm1 form;
    form.pGame = &h.game;
    for (int key : {int('A'), int(NDX_VK_NUMPAD1), int(NDX_VK_END), int(NDX_VK_RETURN)}) {
        // Set again before each key, so that a key which stopped the loop is named by its own
        // failure.
        h.game.bRunning = 1;
        form.FormKeyDown(key);
        EXPECT_EQ(h.game.bRunning, 1) << key;
    }
    form.FormKeyDown(NDX_VK_ESCAPE);
    EXPECT_EQ(h.game.bRunning, 0);
    h.game.bRunning = 1;
    form.Close();
    EXPECT_EQ(h.game.bRunning, 0);
    EXPECT_TRUE(form.Closed());
    form.FormMouseMove(12, 34);
    EXPECT_EQ(h.game.nMouseX, 12);
    EXPECT_EQ(h.game.nMouseY, 34);
}

TEST(Log, NumbersRunOnAcrossGamesAndTheStripStaysBounded) {
    Headless h;
    TForm1 form;
    form.pGame = &h.game;
    form.FormCreate("");
    const int first = h.game.nLogLine;
    h.game.Log("Player Message: GM_GROUND");
    // A new start of the program's state keeps the numbering going.
    form.FormCreate("");
    h.game.Log("bLiftUse=true");
    // Held by reference, so the checks at the end see the lines logged after this point too.
    const auto& lines = form.MessageMemo.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::to_string(first) + "  Player Message: GM_GROUND");
    EXPECT_EQ(lines[1], std::to_string(first + 1) + "  bLiftUse=true");
    for (int i = 0; i < 1000; ++i) h.game.Log("x");
    // Two lines plus a thousand make first + 1002 the next free number, so the last line written
    // carries first + 1001.
    EXPECT_EQ(h.game.nLogLine, first + 1002);
    EXPECT_LE(lines.size(), TMessageMemo::kMaxLines);
    EXPECT_EQ(lines.back(), std::to_string(first + 1001) + "  x");
}

// The log strip shows only whole lines: in a strip three and a half lines
// high the three newest are drawn whole at the bottom and nothing of the
// fourth shows above them (its lower half was drawn there before).
TEST(Log, TheStripShowsOnlyWholeLines) {
    Headless h;
    TMessageMemo memo;
    for (int i = 0; i < 10; ++i) memo.Add("WWWWWWWW " + std::to_string(i));
    const int lh = NDX_Font::LineHeight(), top = 2;
    for (int extra : {0, lh / 2, lh - 1}) {
        SCOPED_TRACE(extra);
        const int bottom = top + 3 * lh + extra;
        NDX_Surface strip;
        strip.Create(nullptr, 200, bottom + 2);
        strip.Fill(0);
        memo.DrawLines(strip, top, bottom, 0xFFFFFF);
        auto lit = [&](int from, int to) {
            int n = 0;
            for (int y = from; y < to; ++y)
                for (int x = 0; x < 200; ++x) n += strip.GetPixel(x, y) != 0;
            return n;
        };
        const int firstRow = bottom - 3 * lh;
        EXPECT_EQ(lit(0, firstRow), 0) << "a cut line above the whole ones";
        EXPECT_EQ(lit(bottom, bottom + 2), 0);
        // Each whole line is the same picture as the newest's, its number apart.
        for (int i = 0; i < 3; ++i) EXPECT_GT(lit(firstRow + i * lh, firstRow + (i + 1) * lh), 40) << i;
    }
}

namespace {

// Whether the line of the log is drawn whole in the strip's picture, in the
// log's colours, as its lines start: at the third column.
bool LogShowsLine(const NDX_Surface& strip, const std::string& text) {
    int w = 0, h = 0;
    NDX_Surface::MeasureText(text.c_str(), &w, &h);
    NDX_Surface probe;
    probe.Create(nullptr, w, h);
    probe.Fill(0x101418);
    probe.DrawText(0, 0, 0xB8C4CC, "%s", text.c_str());
    for (int top = 0; top + h <= strip.Height(); ++top) {
        bool same = 3 + w <= strip.Width();
        for (int y = 0; y < h && same; ++y)
            for (int x = 0; x < w && same; ++x) same = strip.GetPixel(3 + x, top + y) == probe.GetPixel(x, y);
        if (same) return true;
    }
    return false;
}

}  // namespace

// A whole screen with the log shown: the view takes the largest scale that
// leaves three whole lines of the log under it, the log drawn at the view's
// scale where that holds them and at a smaller one where not (at 1920 x 1080
// the view was 3x over a nearly empty log a third of the screen high). The
// lines are counted in the log's own picture as the window draws it.
TEST(Layout, AFullScreenGivesTheViewItsLargestScaleAndTheLogThreeLinesAtLeast) {
    const struct {
        int width, height;
        int scale, logScale, lines;
    } cases[] = {
        {1920, 1080, 4, 3, 3},  // 960 rows of view, 120 of log
        {1366, 768, 3, 1, 4},
        {1280, 720, 2, 2, 10},  // 3x would fill the height
        {3840, 2160, 8, 6, 3},
        {800, 600, 2, 2, 5},
        {1280, 1024, 4, 1, 5},
        {2560, 1440, 5, 5, 4},
        {1024, 768, 3, 1, 4},
    };
    TForm1 form;
    // Names of one length: none is the start of another.
    auto line = [](int i) { return "log line " + std::to_string(10 + i); };
    for (int i = 0; i < 40; ++i) form.MessageMemo.Add(line(i));
    const NDX_LayoutRules rules = TForm1::LayoutRules();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const NDX_Layout layout = NDX_LayoutFor(c.width, c.height, rules);
        EXPECT_EQ(layout.scale, c.scale);
        EXPECT_EQ(layout.stripScale, c.logScale);
        // One scale more would not leave the log its three lines, at any scale.
        EXPECT_LT(c.height - 240 * (c.scale + 1), TForm1::MinLogHeight());
        NDX_Surface strip;
        strip.Create(nullptr, layout.StripPictureWidth(), layout.StripPictureHeight());
        form.DrawLogLines(strip);
        int shown = 0;
        for (int i = 0; i < 40; ++i)
            if (LogShowsLine(strip, line(i))) {
                ++shown;
                EXPECT_GE(i, 40 - c.lines) << "an older line than the newest that fit";
            }
        EXPECT_EQ(shown, c.lines);
        // The picture is what the window shows of it at the log's scale, no
        // more: its last row reaches the window's bottom edge.
        EXPECT_GE(layout.strip.top + strip.Height() * layout.stripScale, c.height);
        EXPECT_LT(layout.strip.top + (strip.Height() - 1) * layout.stripScale, c.height);
    }
}
