// The table of controls: its rules, actions held from keys and pads, the
// shell's commands run from it, and the docs written from it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "about_box.h"
#include "app.h"
#include "command_line.h"
#include "controls.h"
#include "game_control.h"
#include "main_window.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_gamepad.h"
#include "ndx_surface.h"
#include "ndx_window.h"
#include "pause_menu.h"
#include "player.h"
#include "settings.h"
#include "sim_trace.h"
#include "test_support.h"

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A quiet room: the player on the floor, one key far off.
TinyLevel Room() {
    TinyLevel t;
    t.rows = {"##########", "#........#", "#........#", "#........#", "#........#", "##########"};
    t.Add(OBJ_PLAYER, 60, 65).Add(OBJ_KEY, 140, 70);
    return t;
}

bool ScopesMeet(Control_Scope a, Control_Scope b) {
    return a == b || a == Control_Scope::Anywhere || b == Control_Scope::Anywhere;
}

// From play, as a player gets there: P pauses, the pause menu's Controls
// entry is picked by keys.
void OpenControlsScreen(TForm1& form) {
    form.FormKeyDown('P');
    for (int i = 0; i < PAUSE_CONTROLS; ++i) form.FormKeyDown(NDX_VK_DOWN);
    form.FormKeyDown(NDX_VK_RETURN);
    EXPECT_EQ(form.pGame->bHelpShown, 1) << "the Controls screen is open";
}

TEST(ControlsTable, NamesKeysAndButtonsFollowTheRules) {
    const std::vector<Control>& table = Controls();
    ASSERT_EQ(int(table.size()), kActionCount);
    std::set<std::string> names;
    for (int i = 0; i < kActionCount; ++i) {
        const Control& c = table[size_t(i)];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(c.action), i) << "entry i is action i";
        EXPECT_EQ(&ControlOf(c.action), &c);
        EXPECT_EQ(ControlByName(c.name), &c);
        EXPECT_TRUE(names.insert(c.name).second) << "name used twice";
        for (char ch : std::string(c.name)) EXPECT_TRUE(std::islower(static_cast<unsigned char>(ch)) || ch == '_');
        EXPECT_NE(std::string(c.description), "");
        // Everything but the pointer can be done from the keyboard alone.
        if (!*c.mouse) {
            EXPECT_FALSE(c.keys.empty());
        }
        for (int key : c.keys) {
            const std::string name = NDX_Input::KeyName(key);
            EXPECT_NE(name, "") << key;
            EXPECT_EQ(NDX_Input::KeyByName(name), key) << name;
            EXPECT_NE(NDX_Input::ScanCodeOfKey(key), 0) << name;
        }
        for (int pad : c.pads) {
            const std::string name = NDX_Gamepad::ButtonName(pad);
            EXPECT_NE(name, "") << pad;
            EXPECT_EQ(NDX_Gamepad::ButtonByName(name), pad) << name;
            // A long hold is an event: a held action cannot be asked for it.
            if (c.read == Control_Read::Held) {
                EXPECT_EQ(pad & NDX_PAD_HELD_LONG, 0) << name;
            }
        }
    }
    EXPECT_EQ(ControlByName("jump"), nullptr);
}

TEST(ControlsTable, NoKeyOrButtonDoesTwoThingsAtOnce) {
    const std::vector<Control>& table = Controls();
    for (const Control& a : table)
        for (const Control& b : table) {
            if (&a == &b || !ScopesMeet(a.scope, b.scope)) continue;
            for (int key : a.keys)
                for (int other : b.keys) EXPECT_NE(key, other) << a.name << " and " << b.name;
            for (int pad : a.pads)
                for (int other : b.pads) EXPECT_NE(pad, other) << a.name << " and " << b.name;
            // Two held actions never read the same key's state either.
            if (a.read != Control_Read::Held || b.read != Control_Read::Held) continue;
            for (int key : a.keys)
                for (int other : b.keys)
                    EXPECT_NE(NDX_Input::ScanCodeOfKey(key), NDX_Input::ScanCodeOfKey(other)) << a.name << " and " << b.name;
        }
}

TEST(ControlsTable, KeyAndButtonNamesAreTheMediaLayers) {
    const struct {
        int key;
        const char* name;
        int scanCode;
    } keys[] = {
        {NDX_VK_LEFT, "Left", NDX_KEY_LEFT},  {NDX_VK_RETURN, "Return", NDX_KEY_RETURN},
        {NDX_VK_RETURN | NDX_VK_ALT, "Alt+Return", NDX_KEY_RETURN},
        {'P', "P", NDX_KEY_P},                {NDX_VK_NUMPAD1, "Keypad 1", 79},
        {NDX_VK_PLUS, "+", 13},               {NDX_VK_F11, "F11", 87},
        {0x7FFF, "", 0},
    };
    for (const auto& k : keys) {
        EXPECT_EQ(NDX_Input::KeyName(k.key), k.name);
        EXPECT_EQ(NDX_Input::ScanCodeOfKey(k.key), k.scanCode) << k.name;
    }
    EXPECT_EQ(NDX_Input::KeyByName("Alt+"), 0);
    EXPECT_EQ(NDX_Input::KeyByName("Keypad Enter"), 0);  // no key code of its own
    EXPECT_EQ(NDX_Gamepad::ButtonName(NDX_PAD_BACK | NDX_PAD_HELD_LONG), "hold Back");
    EXPECT_EQ(NDX_Gamepad::ButtonName(NDX_PAD_COUNT), "");
    EXPECT_EQ(NDX_Gamepad::ButtonByName("Turbo"), -1);
}

// Scripts hold keys by scan code; the game asks for actions.
TEST(ControlsHeld, EachKeyHoldsItsActionAlone) {
    NDX_Input input;
    const Control_Bindings defaults;
    const struct {
        int scanCode;
        std::optional<Action> action;
    } cases[] = {
        {NDX_KEY_LEFT, Action::WalkLeft}, {NDX_KEY_RIGHT, Action::WalkRight}, {NDX_KEY_UP, Action::ClimbUp},
        {NDX_KEY_DOWN, Action::ClimbDown}, {NDX_KEY_RETURN, Action::Confirm}, {NDX_KEY_P, Action::Pause},
        {NDX_KEY_ESCAPE, Action::Quit}, {30 /* A */, std::nullopt}, {57 /* space */, Action::WatchPlay},
    };
    for (const auto& c : cases) {
        input.Keys[c.scanCode] = 0x80;
        for (int a = 0; a < kActionCount; ++a) {
            // Up is the player's in play and the menu's in a menu: only
            // where both count must a key hold one action alone.
            if (c.action && !ScopesMeet(ControlOf(*c.action).scope, Controls()[size_t(a)].scope)) continue;
            EXPECT_EQ(defaults.Held(input, Action(a)), c.action == Action(a)) << c.scanCode << " " << Controls()[a].name;
        }
        input.Keys[c.scanCode] = 0;
    }
    input.Pad[NDX_PAD_STICK_LEFT] = 1;
    EXPECT_TRUE(defaults.Held(input, Action::WalkLeft));
    input.Pad[NDX_PAD_STICK_LEFT] = 0;
    // A quit by pad is a long hold of Back: never a state.
    input.Pad[NDX_PAD_BACK] = 1;
    EXPECT_FALSE(defaults.Held(input, Action::Quit));
    EXPECT_FALSE(Held(defaults, nullptr, Action::WalkLeft));
}

// Changed bindings move the player by their keys; the defaults come back
// whole. They are the session's own: another game beside it keeps its keys.
TEST(ControlsHeld, TheBindingsCanBeChangedAndPutBack) {
    Headless h, beside;
    h.Play(Room());
    beside.Play(Room());
    h.game.bindings.Set(Action::WalkLeft, {'A'}, {NDX_PAD_X});
    beside.Hold(NDX_KEY_LEFT);
    beside.Frames(10);
    EXPECT_LT(beside.game.pPlayer->x, 60.0f) << "the game beside still walks by Left";
    EXPECT_EQ(beside.game.bindings.Keys(Action::WalkLeft), ControlOf(Action::WalkLeft).keys);
    h.Hold(NDX_KEY_LEFT);  // no longer walks
    h.Frames(10);
    EXPECT_EQ(h.game.pPlayer->x, 60.0f);
    h.ReleaseAll();
    h.Hold(30);  // A
    h.Frames(10);
    EXPECT_LT(h.game.pPlayer->x, 60.0f);
    EXPECT_EQ(NDX_Input::KeyName(h.game.bindings.Keys(Action::WalkLeft)[0]), "A");
    EXPECT_EQ(h.game.bindings.ForPadButton(NDX_PAD_X), Action::WalkLeft);
    h.game.bindings = Control_Bindings();
    EXPECT_EQ(h.game.bindings.Keys(Action::WalkLeft), ControlOf(Action::WalkLeft).keys);
    EXPECT_EQ(h.game.bindings.ForPadButton(NDX_PAD_X), std::nullopt);
}

// What the shell can see of a command having run.
struct Effects {
    int running, paused, lives, volume;
    bool muted, strip;
    bool operator==(const Effects& o) const {
        return running == o.running && paused == o.paused && lives == o.lives && volume == o.volume &&
               muted == o.muted && strip == o.strip;
    }
};

Effects Now(const Game_Session& game, const TForm1& form) {
    return {game.bRunning, game.bPaused, game.nLives, form.settings.volume, form.settings.muted, form.window.StripShown()};
}

TEST(ControlsShell, EachKeyAndButtonRunsItsCommand) {
    enum Source { Key, Pad };
    const struct {
        const char* what;
        Source source;
        int code;
        std::optional<Action> action;
        void (*effect)(Effects&);
    } cases[] = {
        {"Escape", Key, NDX_VK_ESCAPE, Action::Quit, [](Effects& e) { e.running = 0; }},
        {"Alt+Escape", Key, NDX_VK_ESCAPE | NDX_VK_ALT, Action::Quit, [](Effects& e) { e.running = 0; }},
        {"P", Key, 'P', Action::Pause, [](Effects& e) { e.paused = 1; }},
        {"Alt+P", Key, 'P' | NDX_VK_ALT, Action::Pause, [](Effects& e) { e.paused = 1; }},
        {"R", Key, 'R', Action::GiveUp, [](Effects& e) { --e.lives; }},
        {"Backspace", Key, NDX_VK_BACK, Action::GiveUp, [](Effects& e) { --e.lives; }},
        {"L", Key, 'L', Action::Log, [](Effects& e) { e.strip = !e.strip; }},
        {"M", Key, 'M', Action::Mute, [](Effects& e) { e.muted = true; }},
        {"-", Key, NDX_VK_MINUS, Action::VolumeDown, [](Effects& e) { e.volume -= 10; }},
        {"Keypad -", Key, NDX_VK_SUBTRACT, Action::VolumeDown, [](Effects& e) { e.volume -= 10; }},
        {"+", Key, NDX_VK_PLUS, Action::VolumeUp, nullptr},  // already full
        {"Keypad +", Key, NDX_VK_ADD, Action::VolumeUp, nullptr},
        // The window is not open here: fullscreen and the devices are the
        // media's, tested there and in the window tests.
        {"F11", Key, NDX_VK_F11, Action::Fullscreen, nullptr},
        {"Alt+Return", Key, NDX_VK_RETURN | NDX_VK_ALT, Action::Fullscreen, nullptr},
        {"Keypad 1", Key, NDX_VK_NUMPAD1, Action::Reacquire, nullptr},
        // The controls over play stop it as the pause does.
        {"F1", Key, NDX_VK_F1, Action::Help, [](Effects& e) { e.paused = 1; }},
        {"T", Key, 'T', Action::Timer, nullptr},
        // The menus' keys do nothing in play.
        {"Tab", Key, NDX_VK_TAB, Action::MenuDown, nullptr},
        // Read as held, not run as commands.
        {"Return", Key, NDX_VK_RETURN, Action::Confirm, nullptr},
        {"Left", Key, NDX_VK_LEFT, Action::WalkLeft, nullptr},
        // End is a replay's (to its end): nothing in a game, as keypad 1
        // without Num Lock.
        {"End (keypad 1 without Num Lock)", Key, NDX_VK_END, Action::WatchEnd, nullptr},
        {"A", Key, 'A', std::nullopt, nullptr},
        // Ctrl and Shift held with a key of play change nothing; the
        // editor's chords do nothing in a game.
        {"Ctrl+R", Key, 'R' | NDX_VK_CTRL, Action::GiveUp, [](Effects& e) { --e.lives; }},
        {"Shift+Alt+Return", Key, NDX_VK_RETURN | NDX_VK_ALT | NDX_VK_SHIFT, Action::Fullscreen, nullptr},
        {"Ctrl+S", Key, 'S' | NDX_VK_CTRL, Action::EditSave, nullptr},
        {"Ctrl+Shift+Z", Key, 'Z' | NDX_VK_CTRL | NDX_VK_SHIFT, Action::EditRedo, nullptr},
        {"pad Start", Pad, NDX_PAD_START, Action::Pause, [](Effects& e) { e.paused = 1; }},
        {"pad A", Pad, NDX_PAD_A, Action::Confirm, nullptr},
        {"pad Back", Pad, NDX_PAD_BACK, std::nullopt, nullptr},
        {"pad Back held", Pad, NDX_PAD_BACK | NDX_PAD_HELD_LONG, Action::Quit, [](Effects& e) { e.running = 0; }},
        {"pad Start held", Pad, NDX_PAD_START | NDX_PAD_HELD_LONG, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Control_Bindings defaults;
        EXPECT_EQ(c.source == Key ? defaults.ForKey(c.code) : defaults.ForPadButton(c.code), c.action);
        Headless h;
        h.Play(Room());
        TForm1 form;
        form.pGame = &h.game;
        Effects expected = Now(h.game, form);
        if (c.effect) c.effect(expected);
        if (c.source == Key)
            form.FormKeyDown(c.code);
        else
            form.FormPadButton(c.code);
        EXPECT_TRUE(Now(h.game, form) == expected);
    }
}

// The help and the About box carry the table, every line of it.
// --help lists every control; the About box every control of the game (the
// level editor's keys are in its own help, F1 there).
TEST(ControlsDocs, HelpAndAboutListEveryControl) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    const char* argv[] = {"mirkvault", "--help"};
    ParseCommandLine(2, argv, out, stderr);
    std::string help;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) help += char(c);
    std::fclose(out);
    const std::string about = TForm2::Text();
    for (const Control& c : Controls()) {
        SCOPED_TRACE(c.name);
        const std::string* texts[] = {&help, &about};
        for (const std::string* text : texts) {
            // A description broken over lines reads on from the line under it.
            std::string shown = *text;
            for (size_t at; (at = shown.find("\n" + std::string(40, ' '))) != std::string::npos;) {
                const size_t end = shown.find_first_not_of(' ', at + 1);
                shown.replace(at, end - at, " ");
            }
            std::istringstream lines(shown);
            bool found = false;
            for (std::string line; std::getline(lines, line);)
                found = found || (line.find(KeysText(c)) != std::string::npos &&
                                  line.find(PadsText(c)) != std::string::npos &&
                                  line.find(c.description) != std::string::npos);
            const bool listed = text == &help || c.scope != Control_Scope::Editor;
            EXPECT_EQ(found, listed) << shown;
        }
    }
    // Every line of --help fits a terminal of 80 columns.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), kPlainTextWidth) << line;
}

int Tool(const std::string& args, std::string* output = nullptr) {
    const fs::path log = ScratchDir() / "controls-tool.txt";
    const int status = RunTool("\"" MIRKVAULT_TOOL "\" controls " + args + " >\"" + log.string() + "\" 2>&1");
    if (output) *output = Slurp(log);
    return status;
}

// The README, the manual page and the web page list what the table says; a
// copy edited by hand, or a table changed without `make docs`, fails here.
TEST(ControlsDocs, TheCheckedInCopiesAreTheTables) {
    const fs::path source = MIRKVAULT_SOURCE_DIR;
    for (const char* doc : {"README.md", "packaging/mirkvault.6.scd", "web/index.html"}) {
        SCOPED_TRACE(doc);
        const fs::path path = source / doc;
        std::string output;
        EXPECT_EQ(Tool("--check \"" + path.string() + "\"", &output), 0) << output;
        // Every control has its row there (the manual page begins its
        // sentences in capitals).
        // The web page has no level editor: none of its rows.
        const bool web = std::string(doc) == "web/index.html";
        const std::string text = Slurp(path);
        for (const Control& c : Controls())
            EXPECT_EQ(text.find(c.description + 1) != std::string::npos, !web || c.scope != Control_Scope::Editor)
                << c.name;
    }
    const std::string html = Slurp(source / "web" / "index.html");
    for (const Control& c : Controls())
        EXPECT_EQ(html.find("data-action=\"" + std::string(c.name) + "\"") != std::string::npos,
                  c.scope != Control_Scope::Editor)
            << c.name;
}

TEST(ControlsDocs, CheckFindsAStaleCopyAndUpdateMendsIt) {
    TempDir dir("controls-docs");
    const fs::path readme = dir.path / "README.md";
    const std::string good = Slurp(fs::path(MIRKVAULT_SOURCE_DIR) / "README.md");
    const std::string row = "| P | Start |";
    const size_t at = good.find(row);
    ASSERT_NE(at, std::string::npos);
    std::string stale = good;
    stale.replace(at, row.size(), "| Space | Start |");
    std::ofstream(readme, std::ios::binary) << stale;
    std::string output;
    EXPECT_EQ(Tool("--check \"" + readme.string() + "\"", &output), 1);
    EXPECT_NE(output.find("README.md lists other controls"), std::string::npos) << output;
    EXPECT_EQ(Slurp(readme), stale) << "a check changes nothing";
    EXPECT_EQ(Tool("--update \"" + readme.string() + "\"", &output), 0) << output;
    EXPECT_EQ(Slurp(readme), good);
    EXPECT_FALSE(fs::exists(readme.string() + ".tmp"));

    // Without the markers, or of an unknown kind, nothing is written.
    const struct {
        const char* file;
        const char* text;
    } bad[] = {{"plain.md", "# Controls\n\nNone here.\n"},
               {"only-start.scd", "; mirkvault-tool controls\n*Left*\n"},
               {"notes.txt", "<!-- mirkvault-tool controls -->\n<!-- end of mirkvault-tool controls -->\n"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.file);
        const fs::path path = dir.path / b.file;
        std::ofstream(path, std::ios::binary) << b.text;
        EXPECT_EQ(Tool("--update \"" + path.string() + "\"", &output), 2) << output;
        EXPECT_EQ(Slurp(path), b.text);
    }
    EXPECT_EQ(Tool("--check \"" + (dir.path / "missing.md").string() + "\"", &output), 2);
    EXPECT_EQ(Tool("--format yaml", &output), 2);
}

}  // namespace

// The Controls screen of the pause menu: a row picked by keys, the new key
// pressed; a clash shown; "defaults" puts every key back. The player walks
// by the new key, and the settings file carries it as a readable line.
TEST(Remapping, AKeyPickedOnTheControlsScreenMovesThePlayer) {
    Headless h;
    h.Play(Room());
    TForm1 form;
    form.pGame = &h.game;
    OpenControlsScreen(form);
    ASSERT_EQ(h.game.bHelpShown, 1);
    ASSERT_EQ(h.game.nHelpRow, 0);
    // The music's keys work on the screen as everywhere, and leave it be.
    const int music = form.settings.music;
    form.FormKeyDown('9');
    EXPECT_EQ(form.settings.music, music - Settings::kVolumeStep);
    EXPECT_EQ(h.game.bHelpShown, 1);
    EXPECT_EQ(h.game.nHelpRow, 0);
    ASSERT_EQ(HelpRows(h.game, true)[0].action, int(Action::WalkLeft));
    form.FormKeyDown(NDX_VK_RETURN);  // walk left: waiting
    EXPECT_EQ(h.game.bHelpWaiting, 1);
    form.FormKeyDown('A');
    EXPECT_EQ(h.game.bHelpWaiting, 0);
    EXPECT_EQ(h.game.bindings.Keys(Action::WalkLeft), std::vector<int>{'A'});
    // Walk right by the pad's X button.
    form.FormKeyDown(NDX_VK_DOWN);
    form.FormPadButton(NDX_PAD_A);
    form.FormPadButton(NDX_PAD_X);
    EXPECT_EQ(h.game.bindings.Pads(Action::WalkRight), std::vector<int>{NDX_PAD_X});
    EXPECT_FALSE(HelpRows(h.game, true)[1].clash);
    // Climb up on Right: both count in play, so walk right loses Right as
    // it is bound, and gets climb up's Up, its only key gone; said on the
    // screen. No clash is left.
    form.FormKeyDown(NDX_VK_DOWN);
    form.FormKeyDown(NDX_VK_RETURN);
    form.FormKeyDown(NDX_VK_RIGHT);
    EXPECT_EQ(h.game.bindings.Keys(Action::ClimbUp), std::vector<int>{NDX_VK_RIGHT});
    EXPECT_EQ(h.game.bindings.Keys(Action::WalkRight), std::vector<int>{NDX_VK_UP});
    EXPECT_EQ(h.game.sHelpNote, "Right taken from walk right, which gets Up");
    for (const Help_Row& row : HelpRows(h.game, true)) EXPECT_FALSE(row.clash) << row.does;
    // The settings keep the player's keys, readable, and read them back.
    Settings settings;
    TakeBindings(h.game.bindings, &settings);
    const std::string text = FormatSettings(settings);
    EXPECT_NE(text.find("key.walk_left=A\n"), std::string::npos) << text;
    EXPECT_NE(text.find("pad.walk_right=X\n"), std::string::npos) << text;
    EXPECT_NE(text.find("key.climb_up=Right\n"), std::string::npos) << text;
    EXPECT_NE(text.find("key.walk_right=Up\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("key.climb_down"), std::string::npos) << "only what differs from the table";
    Settings again;
    ASSERT_TRUE(ParseSettings(text, &again));
    EXPECT_EQ(BindingsOf(again).Keys(Action::WalkLeft), std::vector<int>{'A'});
    // Back to play (P twice: the screen, then the pause), walking by A.
    form.FormKeyDown('P');
    form.FormKeyDown('P');
    ASSERT_EQ(h.game.bPaused, 0);
    h.Hold(30);  // A
    h.Frames(10);
    EXPECT_LT(h.game.pPlayer->x, 60.0f);
    // "defaults" puts them back.
    OpenControlsScreen(form);
    form.FormKeyDown(NDX_VK_UP);
    form.FormKeyDown(NDX_VK_UP);  // round to "defaults"
    form.FormKeyDown(NDX_VK_RETURN);
    EXPECT_EQ(h.game.bindings.Keys(Action::WalkLeft), ControlOf(Action::WalkLeft).keys);
    EXPECT_EQ(h.game.bindings.Pads(Action::WalkRight), ControlOf(Action::WalkRight).pads);
    // Escape still ends the game from the screen.
    form.FormKeyDown(NDX_VK_ESCAPE);
    EXPECT_EQ(h.game.bRunning, 0);
}

// A player's own keys never reach a scripted run: a headless game starts on
// the table's defaults, so a run's trace is the same while the window's game
// has keys remapped.
TEST(Remapping, AScriptedRunsTraceStaysTheSameWithKeysRemapped) {
    auto trace = [](bool remapped) {
        Settings settings;
        EXPECT_TRUE(ParseSettings("key.walk_right=D\nkey.walk_left=Right\n", &settings));
        Headless window;
        TForm1 form;
        form.pGame = &window.game;
        if (remapped) window.game.bindings = BindingsOf(settings);
        Headless h;  // a headless game: the defaults
        h.Play(Room());
        h.Hold(KEY_RIGHT);
        std::string out;
        for (int frame = 0; frame < 60; ++frame) {
            h.Frames(1);
            sim::AppendTraceLine(out, h.game, {}, frame, 0.01);
        }
        return out;
    };
    const std::string plain = trace(false);
    EXPECT_NE(plain.find("GO_Player"), std::string::npos);
    EXPECT_EQ(trace(true), plain);
}

namespace {

// Escape quits in play, in the pause menu and on the Controls screen, with
// or without a modifier held.
void ExpectEscapeQuits(const Control_Bindings& bindings) {
    for (int mode = 0; mode < 3; ++mode)
        for (int modifiers : {0, int(NDX_VK_ALT), int(NDX_VK_CTRL), int(NDX_VK_SHIFT)}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", modifiers " + std::to_string(modifiers));
            Headless h;
            h.Play(Room());
            h.game.bindings = bindings;
            TForm1 form;
            form.pGame = &h.game;
            if (mode >= 1) form.Perform(Action::Pause);
            if (mode == 2) ShowHelp(h.game, true, true);
            form.FormKeyDown(NDX_VK_ESCAPE | modifiers);
            EXPECT_EQ(h.game.bRunning, 0);
        }
}

}  // namespace

// No line of a settings file takes Escape from quitting: the line that
// tries is named and ignored, the others are kept, and the file written
// back has no such line.
TEST(WayOut, NoSettingsLineTakesEscapeAway) {
    const struct {
        const char* line;
        bool refused;
    } cases[] = {
        {"key.quit=", true},
        {"key.quit=Q", true},
        {"key.quit=Alt+Escape", true},
        {"key.pause=Escape", true},
        {"key.walk_left=Escape", true},
        {"key.give_up=Escape", true},
        {"key.confirm=Return,Ctrl+Escape", true},
        {"key.fullscreen=Shift+Escape", true},
        {"pad.pause=hold Back", true},
        {"key.quit=Escape,Q", false},
        {"pad.quit=", false},  // Escape is still there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Settings s;
        std::vector<std::string> problems;
        const std::string text = std::string("volume=30\n") + c.line + "\nkey.timer=Y\n";
        EXPECT_EQ(ParseSettings(text, &s, &problems), !c.refused);
        if (c.refused) {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("line 2"), std::string::npos) << problems[0];
            EXPECT_NE(problems[0].find(c.line), std::string::npos) << problems[0];
            EXPECT_EQ(FormatSettings(s).find(c.line), std::string::npos) << "not written back";
        }
        EXPECT_EQ(s.volume, 30);
        EXPECT_EQ(BindingsOf(s).Keys(Action::Timer), std::vector<int>{'Y'});
        ExpectEscapeQuits(BindingsOf(s));
    }
    // And whoever else sets them: bindings keep Escape as quit's alone.
    Control_Bindings b;
    b.Set(Action::Quit, {'Q'}, {});
    b.Set(Action::Pause, {NDX_VK_ESCAPE, 'P'}, {NDX_PAD_BACK | NDX_PAD_HELD_LONG});
    EXPECT_EQ(b.Keys(Action::Quit), (std::vector<int>{NDX_VK_ESCAPE, 'Q'}));
    EXPECT_EQ(b.Keys(Action::Pause), std::vector<int>{'P'});
    EXPECT_TRUE(b.Pads(Action::Pause).empty());
    ExpectEscapeQuits(b);
}

// A file that leaves an action of play or the menus with no key and no
// button cannot leave the player without a way to play: that action gets
// its defaults back, said once for each; what may go unbound stays so.
TEST(WayOut, EveryActionOfPlayKeepsAKeyOrAButton) {
    std::string everything;
    for (const Control& c : Controls()) everything += std::string("key.") + c.name + "=\npad." + c.name + "=\n";
    const struct {
        std::string text;
        std::vector<Action> givenBack;
    } cases[] = {
        {everything,
         {Action::WalkLeft, Action::WalkRight, Action::ClimbUp, Action::ClimbDown, Action::Confirm, Action::MenuUp,
          Action::MenuDown, Action::Pause, Action::GiveUp, Action::Timer, Action::Ghost, Action::WatchBest}},
        {"key.walk_left=\n", {}},  // the pad still walks
        {"key.walk_left=\npad.walk_left=\n", {Action::WalkLeft}},
        {"pad.walk_left=\nkey.walk_left=\nkey.walk_left=A\n", {}},  // the last line wins
        {"key.pause=\npad.pause=\n", {Action::Pause}},
        {"key.mute=\nkey.edit_grid=\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Settings s;
        std::vector<std::string> problems;
        ParseSettings(c.text, &s, &problems);
        size_t said = 0;
        for (const std::string& p : problems) said += p.find("gets its defaults back") != std::string::npos;
        EXPECT_EQ(said, c.givenBack.size());
        const Control_Bindings b = BindingsOf(s);
        for (Action a : c.givenBack) {
            SCOPED_TRACE(ControlOf(a).name);
            EXPECT_EQ(b.Keys(a), ControlOf(a).keys);
            EXPECT_EQ(b.Pads(a), ControlOf(a).pads);
        }
        for (const Control& control : Controls())
            if (!MayBeLeftUnbound(control.action)) {
                EXPECT_FALSE(b.Keys(control.action).empty() && b.Pads(control.action).empty()) << control.name;
            }
        ExpectEscapeQuits(b);
    }
    // What may go unbound, does.
    Settings s;
    ParseSettings("key.mute=\n", &s);
    EXPECT_TRUE(BindingsOf(s).Keys(Action::Mute).empty());
}

// Every key the media layer names, with every modifier held as the window
// reports it, and every button, bound on the Controls screen through its
// own code: the file written reads back to the same bindings, the key does
// in play what it did, and a held action is held by that key.
TEST(Remapping, EveryKeyAndButtonTheScreenTakesReadsBackAndWorks) {
    Headless h;
    h.Play(Room());
    const int leftAlt = NDX_Input::ScanCodeOfKey(NDX_VK_LEFT_ALT);
    for (Action action : {Action::WalkLeft, Action::GiveUp}) {
        // The row of the action on the Controls screen.
        ShowHelp(h.game, true, true);
        const std::vector<Help_Row> rows = HelpRows(h.game, true);
        int row = 0;
        while (rows[size_t(row)].action != int(action)) ++row;
        for (int key : NDX_Input::VirtualKeys())
            for (int modifiers = 0; modifiers <= NDX_VK_MODIFIERS; modifiers += NDX_VK_ALT) {
                if (key == NDX_VK_ESCAPE) continue;
                int pressed = key | modifiers;
                // The window reports a modifier key with its own flag held.
                if (key == 0xA0 || key == 0xA1) pressed |= NDX_VK_SHIFT;
                if (key == 0xA2 || key == 0xA3) pressed |= NDX_VK_CTRL;
                if (key == NDX_VK_LEFT_ALT || key == NDX_VK_RIGHT_ALT) pressed |= NDX_VK_ALT;
                SCOPED_TRACE(ControlOf(action).name + std::string(" on ") + NDX_Input::KeyName(pressed));
                h.game.bindings = Control_Bindings();
                h.game.nHelpRow = row;
                h.game.bHelpWaiting = 1;
                ASSERT_TRUE(RemapKey(h.game, pressed));
                ASSERT_EQ(h.game.bHelpWaiting, 0);
                const std::vector<int> bound = h.game.bindings.Keys(action);
                ASSERT_EQ(bound.size(), 1u);
                Settings settings;
                TakeBindings(h.game.bindings, &settings);
                Settings again;
                std::vector<std::string> problems;
                EXPECT_TRUE(ParseSettings(FormatSettings(settings), &again, &problems))
                    << (problems.empty() ? "" : problems[0]);
                const Control_Bindings read = BindingsOf(again);
                EXPECT_EQ(read.Keys(action), bound);
                for (Control_Scope scope : {Control_Scope::Play, Control_Scope::Menu})
                    EXPECT_EQ(read.ForKey(pressed, scope), h.game.bindings.ForKey(pressed, scope));
                if (ControlOf(action).read == Control_Read::Held) {
                    NDX_Input input;
                    input.Keys[NDX_Input::ScanCodeOfKey(key)] = 1;
                    if (bound[0] & NDX_VK_ALT) input.Keys[leftAlt] = 1;
                    EXPECT_TRUE(read.Held(input, action));
                }
            }
        for (int button = 0; button < NDX_PAD_COUNT; ++button) {
            SCOPED_TRACE(NDX_Gamepad::ButtonName(button));
            h.game.bindings = Control_Bindings();
            h.game.nHelpRow = row;
            h.game.bHelpWaiting = 1;
            ASSERT_TRUE(RemapPadButton(h.game, button));
            Settings settings;
            TakeBindings(h.game.bindings, &settings);
            Settings again;
            EXPECT_TRUE(ParseSettings(FormatSettings(settings), &again));
            const Control_Bindings read = BindingsOf(again);
            EXPECT_EQ(read.Pads(action), std::vector<int>{button});
            EXPECT_EQ(read.ForPadButton(button, Control_Scope::Play), h.game.bindings.ForPadButton(button, Control_Scope::Play));
            if (ControlOf(action).read == Control_Read::Held) {
                NDX_Input input;
                input.Pad[button] = 1;
                EXPECT_TRUE(read.Held(input, action));
            }
        }
    }
}

// The names as the file holds them: a chord on the comma key, the comma
// key beside others, and the lines older versions wrote still read so.
TEST(Remapping, CommasInKeyNamesReadBack) {
    const struct {
        const char* value;
        std::vector<int> keys;
    } cases[] = {
        {"Ctrl+,", {0xBC | NDX_VK_CTRL}},
        {"Ctrl+Shift+,,A", {0xBC | NDX_VK_CTRL | NDX_VK_SHIFT, 'A'}},
        {",", {0xBC}},
        {"Left,,,A", {NDX_VK_LEFT, 0xBC, 'A'}},
        {"A,,", {'A', 0xBC}},
        {"Alt+,,,", {0xBC | NDX_VK_ALT, 0xBC}},
        {"Keypad +,A", {NDX_VK_ADD, 'A'}},
        {"Ctrl++,+", {NDX_VK_PLUS | NDX_VK_CTRL, NDX_VK_PLUS}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Settings s;
        EXPECT_TRUE(ParseSettings(std::string("key.timer=") + c.value + "\n", &s));
        EXPECT_EQ(s.keys[Action::Timer], c.keys);
        EXPECT_NE(FormatSettings(s).find(std::string("key.timer=") + c.value + "\n"), std::string::npos);
    }
}

// The clash the Controls screen could leave: walk left bound to A, then
// walk right to A. Walk right takes A and walk left, its only key taken,
// gets walk right's Right: the player can still walk both ways, and is
// told. Escape while a key is waited for keeps the binding and leaves the
// game running; anywhere else on the screen it ends the game.
TEST(Remapping, AClashIsResolvedAsItIsMadeAndEscapeCancelsTheWait) {
    Headless h;
    h.Play(Room());
    TForm1 form;
    form.pGame = &h.game;
    OpenControlsScreen(form);
    ASSERT_EQ(HelpRows(h.game, true)[0].action, int(Action::WalkLeft));
    form.FormKeyDown(NDX_VK_RETURN);
    form.FormKeyDown('A');
    form.FormKeyDown(NDX_VK_DOWN);
    form.FormKeyDown(NDX_VK_RETURN);
    form.FormKeyDown('A');
    EXPECT_EQ(h.game.bindings.Keys(Action::WalkRight), std::vector<int>{'A'});
    EXPECT_EQ(h.game.bindings.Keys(Action::WalkLeft), std::vector<int>{NDX_VK_RIGHT});
    EXPECT_EQ(h.game.sHelpNote, "A taken from walk left, which gets Right");
    for (const Help_Row& row : HelpRows(h.game, true)) EXPECT_FALSE(row.clash) << row.does;
    // A pad button the same way.
    form.FormKeyDown(NDX_VK_RETURN);
    form.FormPadButton(NDX_PAD_DPAD_LEFT);
    EXPECT_EQ(h.game.bindings.Pads(Action::WalkRight), std::vector<int>{NDX_PAD_DPAD_LEFT});
    EXPECT_EQ(h.game.bindings.Pads(Action::WalkLeft), std::vector<int>{NDX_PAD_STICK_LEFT});
    EXPECT_EQ(h.game.sHelpNote, "D-pad left taken from walk left");

    form.FormKeyDown(NDX_VK_RETURN);
    ASSERT_EQ(h.game.bHelpWaiting, 1);
    form.FormKeyDown(NDX_VK_ESCAPE);
    EXPECT_EQ(h.game.bHelpWaiting, 0);
    EXPECT_EQ(h.game.bRunning, 1);
    EXPECT_EQ(h.game.bHelpShown, 1);
    EXPECT_EQ(h.game.bindings.Keys(Action::WalkRight), std::vector<int>{'A'});
    form.FormKeyDown(NDX_VK_ESCAPE);
    EXPECT_EQ(h.game.bRunning, 0);
}

// Restart level says what it costs, and on the last life that it ends the game.
TEST(PauseMenuText, RestartSaysWhatItCosts) {
    Headless h;
    h.game.nLives = START_LIVES;
    EXPECT_EQ(PauseEntryText(1, h.game), "Restart level (costs a life)");
    h.game.nLives = 0;
    EXPECT_EQ(PauseEntryText(1, h.game), "Restart (last life: game over)");
    int w = 0, hh = 0;
    NDX_Surface::MeasureText(PauseEntryText(1, h.game).c_str(), &w, &hh);
    EXPECT_LT(w, PauseEntryRect(1).right - PauseEntryRect(1).left - 6);
}
