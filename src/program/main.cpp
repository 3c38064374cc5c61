// Mirkvault: reads the command line, finds the data and starts the video,
// then hands the window's start and its frame loop to the form (TForm1::Start).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app.h"
#include "command_line.h"
#include "data_folder.h"
#include "level_editor.h"
#include "main_window.h"
#include "menu.h"
#include "ndx_console.h"
#include "ndx_dialog.h"
#include "ndx_path.h"
#include "ndx_system.h"
#include "ndx_window.h"
#include "race_ghost.h"
#include "replay_watcher.h"
#include "settings.h"

namespace {

// One run of the game: its session, its form and its editor. They outlive
// main: in a browser the rest of the start and the frames run after main
// returns. A page may run the game again after it has ended (its "Play
// again"): a run made anew then, as at the page's load.
struct Game_Run {
    Game_Session game;
    TForm1 form1;
    std::unique_ptr<Level_Editor> editor;
    // The ghost of the level's best run, when the setting is on.
    Race_Ghost ghost;
    // Replays watched: named on the command line, dropped on the window or
    // picked from the menu's list.
    std::unique_ptr<Replay_Watcher> watcher;
};
std::unique_ptr<Game_Run> run;
CommandLine line;
int g_status = 0;
bool g_ended = false;

void Shutdown() {
    g_status = ExitStatus(run->game);
    // A replay named to the program that could not be watched (the box said why).
    if (g_status == 0 && run->watcher && run->watcher->Failed()) g_status = 2;
    TForm1& form1 = run->form1;
    form1.FormDestroy();
    form1.pMode = nullptr;
    run->editor.reset();
    run->watcher.reset();
    form1.window.Close();
    Form1 = nullptr;
    NDX_StopPlatform();
    // The media went with the form: a new run starts them again.
    bStarted = 0;
    g_ended = true;
}

// Exit status when something unforeseen stops the game (README.md).
constexpr int kExitUnexpected = 70;

void OpenEditor() {
    if (line.editFile.empty()) return;
    // The editor has the window; the game's session lends it the screen.
    auto& editor = run->editor;
    editor = std::make_unique<Level_Editor>(&run->game);
    editor->shellAction = [](Action action) { run->form1.Perform(action); };
    editor->verdictInBackground = true;
    editor->Open(line.editFile);
    run->form1.pMode = editor.get();
}

// The watcher, made once: from the menu or a drop it gives the window back
// to the game when left; named on the command line, leaving it ends the
// program.
Replay_Watcher& Watcher() {
    auto& watcher = run->watcher;
    if (!watcher) {
        watcher = std::make_unique<Replay_Watcher>(&run->game, &run->form1);
        watcher->onLeave = [] {
            Game_Session& game = run->game;
            if (!line.replayFile.empty()) {
                game.bRunning = 0;
                return;
            }
            run->form1.SetMode(nullptr);
            if (game.pInput) game.pInput->Forget();
            // The menu lists its entries anew (Replays, once there are some).
            if (game.nGameMode == MODE_MENU) MenuInit(game);
        };
    }
    return *watcher;
}

// The ways to a replay: the command line's, the menu's list, a file dropped
// on the window (not in the middle of a run nor in the editor).
void ConnectReplays() {
    if (!line.replayFile.empty()) {
        Watcher().WatchAtFirstFrame(line.replayFile);
        run->form1.SetMode(&Watcher());
    }
    run->game.pShowReplays = [] {
        Watcher().ShowList(SettingsFolder());
        run->form1.SetMode(&Watcher());
    };
    // The banner's best time comes with its run: watched while the game
    // waits, paused.
    run->game.pWatchBest = [] {
        TForm1& form1 = run->form1;
        const Replay_Store* store = form1.Replays();
        const std::string file = store ? store->BestFile(run->game.nLevel) : std::string();
        std::error_code ec;
        if (file.empty() || run->game.bLevelTest || !std::filesystem::exists(NDX_Path(file), ec)) {
            form1.ShowNotice("No best run of this level kept yet");
            return false;
        }
        if (!Watcher().Watch(file)) return false;
        form1.SetMode(&Watcher());
        return true;
    };
    run->form1.pOnFileDrop = [](const std::string& path) {
        TForm1& form1 = run->form1;
        const bool watching = form1.pMode && form1.pMode == run->watcher.get();
        if (form1.pMode && !watching) return;
        if (!watching && run->game.nGameMode == MODE_GAME) {
            form1.ShowNotice("A replay opens from the menu");
            return;
        }
        if (Watcher().Watch(path)) form1.SetMode(&Watcher());
    };
}

// What the player is told before the window: printed where printing
// reaches anyone, else in the message box (Windows from the desktop).
void Tell(const std::string& text, bool fault) {
    if (NDX_HasConsole()) {
        std::fputs(text.c_str(), fault ? stderr : stdout);
    } else if (fault) {
        NDX_MessageBox(nullptr, text.c_str(), "Mirkvault");
    } else {
        NDX_InfoBox(nullptr, text.c_str(), "Mirkvault");
    }
}

// The command line; help, the version and its faults told as above.
CommandLine ReadCommandLine(int argc, char** argv) {
    if (NDX_HasConsole()) return ParseCommandLine(argc, argv, stdout, stderr);
    std::FILE* out = NDX_OpenTextStream();
    std::FILE* err = NDX_OpenTextStream();
    CommandLine parsed = ParseCommandLine(argc, argv, out ? out : stdout, err ? err : stderr);
    const std::string said = NDX_TakeText(out), fault = NDX_TakeText(err);
    if (!fault.empty()) Tell(fault, true);
    if (!said.empty()) Tell(said, false);
    return parsed;
}

int Run(int argc, char** argv) {
    // On Windows standard error is also kept in the settings folder, for a
    // player who has no console to read it in.
    NDX_HasConsole();
    NDX_StartLog(SettingsFolder(), "mirkvault.log");
    line = ReadCommandLine(argc, argv);
    if (line.exitStatus >= 0) return line.exitStatus;
    if (const std::string problem = NDX_EnvironmentProblem(); !problem.empty()) {
        Tell("mirkvault: " + problem + "\n", true);
        return 2;
    }
    // Without its data the game cannot start: the box says why and where it
    // looked.
    if (!data_folder::Enter(argv[0])) return kExitInitFailed;
    if (!NDX_StartVideo()) return 1;
    // A broken level of a pack is told now, not when a player reaches it.
    if (!line.levelPack.empty() && !CheckLevelPack(&line.levelPack)) {
        NDX_StopPlatform();
        return 2;
    }
    run = std::make_unique<Game_Run>();
    g_ended = false;
    Form1 = &run->form1;
    run->form1.pGame = &run->game;
    run->ghost.Attach(&run->game);
    run->form1.pRacer = &run->ghost;
    // Natively the whole game runs inside; in a browser not even its start,
    // which goes on a piece a frame.
    auto makeForm = [] {
        run->form1.FormCreate(line.levelFile);
        run->game.levelPack = line.levelPack;
    };
    run->form1.Start(
        {makeForm, [] { run->form1.Create(); }, [] { run->form1.ShowIcon(); }, OpenEditor, ConnectReplays}, Shutdown);
    return g_status;
}

// The command line the game started with, for a page's new run.
std::vector<std::string> g_arguments;

}  // namespace

#ifdef __EMSCRIPTEN__
// The page's "Play again" after the game has ended: the game from its start
// (the menu, with the settings and the progress it saved as it ended), with
// the command line it had. Returns 0 while a run still goes on.
extern "C" int mirkvault_restart() {
    if (!g_ended) return 0;
    std::vector<char*> argv;
    for (std::string& a : g_arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    try {
        Run(int(g_arguments.size()), argv.data());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirkvault: stopped by an unexpected error: %s\n", e.what());
        return 0;
    }
    // Still ended: the start failed (and said why).
    return g_ended ? 0 : 1;
}
#endif

int main(int argc, char** argv) {
    NDX_Utf8Arguments(&argc, &argv);
    g_arguments.assign(argv, argv + argc);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirkvault: stopped by an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "mirkvault: stopped by an unexpected error\n");
    }
    return kExitUnexpected;
}
