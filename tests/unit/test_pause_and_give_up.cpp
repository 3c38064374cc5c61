// Pausing play, the pause menu, the controls over the view and giving up a
// level: the shell's frame step and keys over the real game, headless.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app.h"
#include "enemy.h"
#include "game_commands.h"
#include "game_control.h"
#include "game_session.h"
#include "game_random.h"
#include "main_window.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_font.h"
#include "ndx_gamepad.h"
#include "ndx_input.h"
#include "pause_menu.h"
#include "player.h"
#include "test_support.h"

using namespace testing_support;

namespace {

// A room with a crawler and a dripping ceiling, the player walking right:
// everything that moves or counts down moves in it.
TinyLevel Busy() {
    TinyLevel t;
    t.rows = {"##########", "#........#", "#........#", "#........#", "#........#", "##########"};
    t.Add(OBJ_PLAYER, 20, 65).Add(OBJ_KEY, 140, 70).Add(OBJ_ENEMY, 60, 66).Add(OBJ_DRIP_EMITTER, 100, 16);
    return t;
}

// What a frame trace would show of the game.
struct State {
    std::vector<float> xs, ys, frames;
    double banner, pause, gameOver;
    int lives, level;
    uint32_t random;
    bool operator==(const State& o) const {
        return xs == o.xs && ys == o.ys && frames == o.frames && banner == o.banner && pause == o.pause &&
               gameOver == o.gameOver && lives == o.lives && level == o.level && random == o.random;
    }
};

State Now(const Headless& h) {
    State s{};
    for (int i = 0; i < h.game.pGameControl->Count(); ++i) {
        const auto* o = static_cast<const Game_Object*>(h.game.pGameControl->At(i));
        s.xs.push_back(o->x);
        s.ys.push_back(o->y);
        s.frames.push_back(o->frame);
    }
    s.banner = h.game.fBannerTime;
    s.pause = h.game.fPauseTime;
    s.gameOver = h.game.fGameOverTime;
    s.lives = h.game.nLives;
    s.level = h.game.nLevel;
    s.random = h.game.random.state;
    return s;
}

// Runs frames through the frame loop's step, recording the state after each.
std::vector<State> Steps(Headless& h, int count) {
    std::vector<State> states;
    for (int i = 0; i < count; ++i) {
        PlayFrame(h.game);
        states.push_back(Now(h));
    }
    return states;
}

// The game from its banner, the player walking into the crawler: banner,
// play, a death, its pause and the reload all come by within 500 frames.
void Start(Headless& h) {
    h.game.bLevelTest = 1;
    h.game.sLevelTestPath = Busy().Write();
    NewGame(h.game);
    h.Hold(KEY_RIGHT);
}

}  // namespace

TEST(Pause, EverythingStandsStillThenGoesOnAsIfNeverPaused) {
    // Paused at several moments: in the banner, in play, in the death pause.
    for (int pauseAt : {50, 130, 260, 400}) {
        SCOPED_TRACE(testing::Message() << "paused after frame " << pauseAt);
        std::vector<State> reference;
        {
            Headless h;
            Start(h);
            reference = Steps(h, 500);
        }
        Headless h;
        Start(h);
        std::vector<State> run = Steps(h, pauseAt);
        ASSERT_TRUE(SetPaused(h.game, true));
        for (const State& s : Steps(h, 120)) ASSERT_TRUE(s == run.back()) << "moved while paused";
        // The view shows PAUSED over the dimmed picture: white text above
        // the pause menu.
        int white = 0;
        for (int y = 48; y < 64; ++y)
            for (int x = 120; x < 200; ++x) white += h.game.pTarget->GetPixel(x, y) == 0xFFFFFF;
        EXPECT_GT(white, 20);
        EXPECT_FALSE(SetPaused(h.game, false));
        const std::vector<State> rest = Steps(h, 500 - pauseAt);
        run.insert(run.end(), rest.begin(), rest.end());
        ASSERT_EQ(run.size(), reference.size());
        for (size_t i = 0; i < run.size(); ++i) ASSERT_TRUE(run[i] == reference[i]) << "differs at frame " << i;
    }
}

TEST(Pause, OnlyAGameInPlayPauses) {
    Headless h;
    MenuInit(h.game);
    EXPECT_FALSE(SetPaused(h.game, true));
    EXPECT_EQ(h.game.bPaused, 0);
    PlayFrame(h.game);
    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
}

TEST(Pause, PKeyTogglesAndLosingTheFocusPausesAndLetsGoOfKeys) {
    Headless h;
    h.Play(Busy());
    TForm1 form;
    form.pGame = &h.game;
    form.FormKeyDown('P');
    EXPECT_EQ(h.game.bPaused, 1);
    form.FormKeyDown('P');
    EXPECT_EQ(h.game.bPaused, 0);
    h.game.pInput->Keys[NDX_KEY_RIGHT] = 0x80;
    form.FormFocusChange(false);
    EXPECT_EQ(h.game.bPaused, 1);
    EXPECT_EQ(h.game.pInput->Keys[NDX_KEY_RIGHT], 0);
    // Back in focus, play stays paused until the player resumes it.
    form.FormFocusChange(true);
    EXPECT_EQ(h.game.bPaused, 1);
    // Giving up is not taken while paused.
    form.FormKeyDown('R');
    EXPECT_EQ(h.game.nLives, START_LIVES);
    EXPECT_EQ(h.game.fPauseTime, 0.0);
}

TEST(GiveUp, CostsALifeAndReloadsTheLevelAsADeathDoes) {
    for (int key : {int('R'), int(NDX_VK_BACK)}) {
        Headless h;
        h.Play(Busy());
        h.Hold(KEY_RIGHT);
        h.Frames(20);
        ASSERT_GT(h.game.pPlayer->x, 20.0f);
        TForm1 form;
    form.pGame = &h.game;
        form.FormKeyDown(key);
        EXPECT_EQ(h.game.nLives, START_LIVES - 1) << key;
        EXPECT_DOUBLE_EQ(h.game.fPauseTime, DEATH_PAUSE);
        h.ReleaseAll();
        h.Frames(251);
        EXPECT_DOUBLE_EQ(h.game.fBannerTime, BANNER_TIME);
        EXPECT_EQ(h.game.pPlayer->x, 20.0f);  // the level loaded anew
        EXPECT_EQ(h.game.pGameControl->StatusText, "score:0   level:1  lives:2  keys:0/1");
    }
}

TEST(GiveUp, NotDuringTheBannerThePausesOrTheGameOver) {
    const struct {
        const char* when;
        double banner, pause, gameOver;
    } cases[] = {{"banner", BANNER_TIME, 0, 0}, {"death pause", 0, DEATH_PAUSE, 0}, {"game over", 0, 0, GAME_OVER_TIME}};
    for (const auto& c : cases) {
        Headless h;
        h.Play(Busy());
        h.game.fBannerTime = c.banner;
        h.game.fPauseTime = c.pause;
        h.game.fGameOverTime = c.gameOver;
        EXPECT_EQ(GiveUp(h.game), 0) << c.when;
        EXPECT_EQ(h.game.nLives, START_LIVES) << c.when;
    }
    Headless h;
    MenuInit(h.game);
    EXPECT_EQ(GiveUp(h.game), 0) << "menu";
    // With the last life given up the game is over, as after a death.
    h.Play(Busy());
    h.game.nLives = 0;
    EXPECT_EQ(GiveUp(h.game), 1);
    h.Frames(251);
    EXPECT_EQ(h.game.nLives, -1);
    EXPECT_GT(h.game.fGameOverTime, 0.0);
}

TEST(SoundKeys, MuteAndVolumeStepsShowANotice) {
    Headless h;
    TForm1 form;
    form.pGame = &h.game;
    const struct {
        int key;
        int volume;
        bool muted;
        const char* notice;
    } steps[] = {
        {'M', 100, true, "Sound off"},
        {'M', 100, false, "Volume 100%"},
        {NDX_VK_PLUS, 100, false, "Volume 100%"},  // already full
        {NDX_VK_MINUS, 90, false, "Volume 90%"},
        {NDX_VK_SUBTRACT, 80, false, "Volume 80%"},  // the keypad's
        {NDX_VK_ADD, 90, false, "Volume 90%"},
        {'M', 90, true, "Sound off"},
        {NDX_VK_MINUS, 80, false, "Volume 80%"},  // a step is meant to be heard
    };
    for (const auto& s : steps) {
        form.FormKeyDown(s.key);
        EXPECT_EQ(form.settings.volume, s.volume) << s.notice;
        EXPECT_EQ(form.settings.muted, s.muted) << s.notice;
        EXPECT_EQ(form.Notice(), s.notice);
    }
    for (int i = 0; i < 12; ++i) form.FormKeyDown(NDX_VK_MINUS);
    EXPECT_EQ(form.settings.volume, 0);
    EXPECT_EQ(form.Notice(), "Volume 0%");
    // None of it touches the game's log.
    EXPECT_TRUE(h.TakeLog().empty());
}

// Each entry of the pause menu, chosen by keys, by a pad and by the pointer.
TEST(PauseMenu, EachEntryDoesItsPartByKeysPadOrPointer) {
    enum How { Keys, Pad, Pointer };
    for (How how : {Keys, Pad, Pointer})
        for (int entry = 0; entry < PAUSE_ENTRY_COUNT; ++entry) {
            SCOPED_TRACE(testing::Message() << "entry " << entry << " by " << how);
            Headless h;
            h.Play(Busy());
            TForm1 form;
            form.pGame = &h.game;
            if (how == Pad)
                form.FormPadButton(NDX_PAD_START);
            else
                form.FormKeyDown('P');
            ASSERT_EQ(h.game.bPaused, 1);
            PlayFrame(h.game);
            if (how == Pointer) {
                const NDX_Rect r = PauseEntryRect(entry);
                h.game.nMouseX = (r.left + r.right) / 2;
                h.game.nMouseY = (r.top + r.bottom) / 2;
                PlayFrame(h.game);  // moved onto it: lit
                EXPECT_EQ(h.game.nPauseFocus, entry);
                h.game.pInput->ScriptButton = 1;
                PlayFrame(h.game);
                h.game.pInput->ScriptButton = 0;
            } else {
                for (int i = 0; i < entry; ++i) {
                    if (how == Keys)
                        form.FormKeyDown(i % 2 ? NDX_VK_TAB : NDX_VK_DOWN);
                    else
                        form.FormPadButton(NDX_PAD_DPAD_DOWN);
                }
                EXPECT_EQ(h.game.nPauseFocus, entry);
                if (how == Keys)
                    form.FormKeyDown(NDX_VK_RETURN);
                else
                    form.FormPadButton(NDX_PAD_A);
            }
            switch (entry) {
                case PAUSE_RESUME:
                    EXPECT_EQ(h.game.bPaused, 0);
                    EXPECT_EQ(h.game.nLives, START_LIVES);
                    break;
                case PAUSE_RESTART:
                    EXPECT_EQ(h.game.bPaused, 0);
                    EXPECT_EQ(h.game.nLives, START_LIVES - 1);
                    EXPECT_DOUBLE_EQ(h.game.fPauseTime, DEATH_PAUSE);
                    break;
                case PAUSE_CONTROLS:
                    EXPECT_EQ(h.game.bPaused, 1);
                    EXPECT_EQ(h.game.bHelpShown, 1);
                    form.FormKeyDown('P');  // back to the pause menu
                    EXPECT_EQ(h.game.bHelpShown, 0);
                    EXPECT_EQ(h.game.bPaused, 1);
                    break;
                case PAUSE_QUIT_TO_MENU:
                    EXPECT_EQ(h.game.bPaused, 0);
                    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
                    // Return still held from choosing it starts no game.
                    h.Hold(MENU_RETURN_KEY);
                    h.Frames(3);
                    EXPECT_EQ(h.game.nGameMode, MODE_MENU);
                    h.ReleaseAll();
                    h.Frames(1);
                    h.Hold(MENU_RETURN_KEY);
                    h.Frames(1);
                    EXPECT_EQ(h.game.nGameMode, MODE_GAME);
                    break;
                default: break;
            }
        }
}

// F1 over play: the game stands still, the controls are drawn from the
// table over the view, and any key hides them and play goes on; Escape
// still ends the game at once.
TEST(PauseMenu, F1DrawsTheControlsFromTheTable) {
    Headless h;
    h.Play(Busy());
    TForm1 form;
    form.pGame = &h.game;
    h.Frames(5);
    const float x = h.game.pPlayer->x;
    form.FormKeyDown(NDX_VK_F1);
    EXPECT_EQ(h.game.bHelpShown, 2);
    PlayFrame(h.game);
    PlayFrame(h.game);
    EXPECT_EQ(h.game.pPlayer->x, x);
    // One row per control of the game (the editor's keys and a replay's
    // are their own help's), every key and button as bound now.
    const std::vector<Help_Row> rows = HelpRows(h.game);
    int gameControls = 0;
    for (const Control& c : Controls())
        gameControls += c.scope != Control_Scope::Editor && c.scope != Control_Scope::Watch;
    ASSERT_EQ(int(rows.size()), gameControls);
    ASSERT_LT(gameControls, kActionCount);
    EXPECT_EQ(rows[int(Action::WalkLeft)].keys, "Left / D-pad left, Stick left");
    EXPECT_EQ(rows[int(Action::GiveUp)].keys, "R, Backspace");
    EXPECT_EQ(rows[int(Action::Fullscreen)].keys, "F11, Alt+Return");
    EXPECT_EQ(rows[int(Action::MenuDown)].keys, "Down, Tab / D-pad down, Stick down");
    EXPECT_EQ(rows[int(Action::Click)].keys, "left mouse button");
    EXPECT_EQ(rows[int(Action::Quit)].keys, "Escape / hold Back");
    EXPECT_EQ(rows[int(Action::Pause)].keys, "P / pad Start");
    EXPECT_EQ(rows[int(Action::Confirm)].keys, "Return / pad A") << "the pad's A, not the keyboard's";
    // Drawn: a dark panel over the whole view, gold keys, white words, all
    // rows inside the view.
    int panel = 0, gold = 0, white = 0;
    const NDX_Surface* view = h.game.pTarget;
    for (int y = 0; y < view->Height(); ++y)
        for (int px = 0; px < view->Width(); ++px) {
            const NDX_Color c = view->GetPixel(px, y);
            panel += c == 0x101418;
            gold += c == 0xF5CD4F;
            white += c == 0xFFFFFF;
        }
    EXPECT_GT(panel, view->Width() * view->Height() / 2);
    EXPECT_GT(gold, 300);
    EXPECT_GT(white, 600);
    int lastGold = 0;
    for (int y = 0; y < view->Height(); ++y)
        for (int px = 0; px < 120; ++px)
            if (view->GetPixel(px, y) == 0xF5CD4F) lastGold = y;
    EXPECT_LT(lastGold, view->Height() - 3);
    // No word runs into the frame: the last columns inside it stay panel.
    int rightmostInk = 0;
    for (int y = 0; y < view->Height(); ++y)
        for (int px = 0; px < view->Width(); ++px) {
            const NDX_Color c = view->GetPixel(px, y);
            if (c == 0xF5CD4F || c == 0xFFFFFF) rightmostInk = std::max(rightmostInk, px);
        }
    EXPECT_LT(rightmostInk, view->Width() - 5);
    // The keys and their words apart on every row, by a letter's room at
    // least (joined closer, "left mouse buttonchoose a menu entry").
    int narrowest = view->Width();
    for (int y = 0; y < view->Height(); ++y) {
        int lastKeyInk = -1, firstWordInk = -1;
        for (int px = 0; px < view->Width(); ++px) {
            const NDX_Color c = view->GetPixel(px, y);
            if (c == 0xF5CD4F) lastKeyInk = px;
            if (c == 0xFFFFFF && firstWordInk < 0 && lastKeyInk >= 0) firstWordInk = px;
        }
        if (lastKeyInk >= 0 && firstWordInk > lastKeyInk) narrowest = std::min(narrowest, firstWordInk - lastKeyInk - 1);
    }
    EXPECT_GE(narrowest, 5);
    // The window's commands still work over it (the music's keys too),
    // and leave it shown.
    for (const Control& c : Controls()) {
        if (ReachOf(c.action) != Control_Reach::Window || c.scope != Control_Scope::Anywhere || c.keys.empty() ||
            c.action == Action::Fullscreen)
            continue;
        const int music = form.settings.music, volume = form.settings.volume, muted = form.settings.muted;
        form.FormKeyDown(c.keys[0]);
        EXPECT_EQ(h.game.bHelpShown, 2) << c.name;
        if (c.action == Action::MusicDown) {
            EXPECT_LT(form.settings.music, music);
        } else if (c.action == Action::MusicUp) {
            EXPECT_GT(form.settings.music, music);
        } else if (c.action == Action::VolumeDown) {
            EXPECT_LT(form.settings.volume, volume);
        } else if (c.action == Action::Mute) {
            EXPECT_NE(form.settings.muted, muted);
        }
    }
    form.FormKeyDown(NDX_VK_RETURN);
    EXPECT_EQ(h.game.bHelpShown, 0);
    EXPECT_EQ(h.game.bPaused, 0);
    h.Hold(KEY_RIGHT);
    h.Frames(5);
    EXPECT_GT(h.game.pPlayer->x, x);
    form.FormKeyDown(NDX_VK_F1);
    form.FormKeyDown(NDX_VK_ESCAPE);
    EXPECT_EQ(h.game.bRunning, 0);
}

namespace {

// Whether the text is drawn at (x, y) in the colour, pixel for pixel, on the
// help's panel.
bool DrawnAt(const NDX_Surface& view, int x, int y, const std::string& text, NDX_Color color) {
    int w = 0, h = 0;
    NDX_Surface::MeasureText(text.c_str(), &w, &h);
    NDX_Surface probe;
    probe.Create(nullptr, w, h);
    probe.Fill(0x101418);
    probe.DrawText(0, 0, color, "%s", text.c_str());
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (probe.GetPixel(px, py) == color && view.GetPixel(x + px, y + py) != color) return false;
    return true;
}

}  // namespace

// F1 lists every key and button of every action of the game as the player
// has them, at the view's 320 pixels: rows wrapped into a keys' and a
// words' column and pages Down and Up turn, nothing past the frame. Tried
// with the defaults, with long names bound (a keypad's key with Ctrl, Alt
// and Shift, a pad's shoulder button) and with an action given many keys.
TEST(PauseMenu, F1ListsEveryKeyAndButtonInsideTheViewOnItsPages) {
    const struct {
        const char* what;
        std::vector<std::pair<Action, std::vector<std::string>>> keys, pads;
    } cases[] = {
        {"the defaults", {}, {}},
        {"long names",
         {{Action::WalkLeft, {"Scroll Lock", "Ctrl+Shift+Page Down"}}, {Action::Pause, {"Ctrl+Shift+Alt+Keypad /"}}},
         {{Action::WalkLeft, {"Left shoulder", "Right shoulder"}}, {Action::Confirm, {"Left shoulder", "A", "X"}}}},
        {"many keys", {{Action::GiveUp, {"R", "Backspace", "Delete", "Insert", "Home", "End", "Page Up", "Page Down"}}},
         {{Action::MenuDown, {"D-pad down", "Stick down", "Right shoulder", "Left shoulder", "Y"}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Headless h;
        h.Play(Busy());
        h.Frames(2);
        for (const auto& [action, names] : c.keys) {
            std::vector<int> codes;
            for (const std::string& name : names) {
                codes.push_back(NDX_Input::KeyByName(name));
                ASSERT_GT(codes.back(), 0) << name;
            }
            h.game.bindings.Set(action, codes, h.game.bindings.Pads(action));
        }
        for (const auto& [action, names] : c.pads) {
            std::vector<int> codes;
            for (const std::string& name : names) {
                codes.push_back(NDX_Gamepad::ButtonByName(name));
                ASSERT_GE(codes.back(), 0) << name;
            }
            h.game.bindings.Set(action, h.game.bindings.Keys(action), codes);
        }
        ASSERT_TRUE(ShowHelp(h.game, true));
        NDX_Surface& view = *h.game.pTarget;
        const int w = view.Width(), hh = view.Height();
        const std::vector<Help_Row> rows = HelpRows(h.game);
        const Help_Layout layout = LayOutHelp(rows, w, hh);
        ASSERT_EQ(layout.rows.size(), rows.size());
        // Every action of the game has its row, every name of its keys and
        // buttons whole on one of the row's lines.
        for (const Control& control : Controls()) {
            if (control.scope == Control_Scope::Editor || control.scope == Control_Scope::Watch) continue;
            SCOPED_TRACE(control.name);
            size_t at = 0;
            while (at < rows.size() && rows[at].action != int(control.action)) ++at;
            ASSERT_LT(at, rows.size()) << "not listed";
            EXPECT_EQ(rows[at].does, control.description);
            std::vector<std::string> names;
            for (int key : h.game.bindings.Keys(control.action)) names.push_back(NDX_Input::KeyName(key));
            for (int pad : h.game.bindings.Pads(control.action)) names.push_back(PadName(pad));
            if (names.empty()) names.push_back(control.mouse);
            for (const std::string& name : names) {
                bool whole = false;
                for (const std::string& line : layout.rows[at].keyLines) whole |= line.find(name) != std::string::npos;
                EXPECT_TRUE(whole) << name;
            }
        }
        // Each page drawn: its rows' lines where the layout puts them, in
        // their colours, and no ink past the frame's inside or under the
        // last line; every row on some page.
        ASSERT_GE(layout.pages, 1);
        std::vector<bool> drawn(rows.size(), false);
        for (int page = 0; page < layout.pages; ++page) {
            SCOPED_TRACE(testing::Message() << "page " << page + 1 << " of " << layout.pages);
            EXPECT_EQ(HelpPage(h.game), page);
            DrawHelp(h.game, &view);
            int rightmost = 0, lowest = 0;
            for (int y = 0; y < hh; ++y)
                for (int x = 0; x < w; ++x) {
                    const NDX_Color px = view.GetPixel(x, y);
                    if (px == 0xF5CD4F || px == 0xFFFFFF || px == 0xFF6060) {
                        rightmost = std::max(rightmost, x);
                        lowest = std::max(lowest, y);
                    }
                }
            EXPECT_LT(rightmost, w - 5) << "a row past the view's edge";
            EXPECT_LT(lowest, hh - 4) << "a row under the frame";
            for (size_t i = 0; i < rows.size(); ++i) {
                const Help_Placed_Row& placed = layout.rows[i];
                if (placed.page != page) continue;
                drawn[i] = true;
                const int line = NDX_Font::LineHeight();
                const NDX_Color keys = rows[i].clash ? 0xFF6060 : 0xF5CD4F;
                for (size_t k = 0; k < placed.keyLines.size(); ++k)
                    EXPECT_TRUE(DrawnAt(view, layout.keysLeft, placed.top + int(k) * line, placed.keyLines[k], keys))
                        << placed.keyLines[k];
                for (size_t k = 0; k < placed.doesLines.size(); ++k)
                    EXPECT_TRUE(DrawnAt(view, layout.doesLeft, placed.top + int(k) * line, placed.doesLines[k], 0xFFFFFF))
                        << placed.doesLines[k];
                for (const std::string& l : placed.keyLines) {
                    int lw = 0, lh = 0;
                    NDX_Surface::MeasureText(l.c_str(), &lw, &lh);
                    EXPECT_LE(layout.keysLeft + lw, layout.doesLeft - 3) << "keys run into the words: " << l;
                }
            }
            // Down turns to the next page, round at the end (Up back).
            GameKeyDown(h.game, NDX_VK_DOWN);
            ASSERT_NE(h.game.bHelpShown, 0) << "Down hid the controls";
        }
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(drawn[i]) << rows[i].does << " on no page";
        EXPECT_EQ(HelpPage(h.game), 0) << "Down after the last page comes round to the first";
        if (layout.pages > 1) {
            GameKeyDown(h.game, NDX_VK_UP);
            EXPECT_EQ(HelpPage(h.game), layout.pages - 1);
        }
        // Any other key hides them, and play goes on.
        GameKeyDown(h.game, NDX_VK_RETURN);
        EXPECT_EQ(h.game.bHelpShown, 0);
        EXPECT_EQ(h.game.bPaused, 0);
    }
}
