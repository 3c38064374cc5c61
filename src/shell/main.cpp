// Mirkvault: starts the main window and runs the game inside its first paint.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app.h"
#include "command_line.h"
#include "data_folder.h"
#include "level_editor.h"
#include "main_window.h"
#include "ndx_path.h"
#include "ndx_system.h"
#include "ndx_window.h"

namespace {

// The form, its game and the command line outlive main: in a browser the
// rest of the start and the frames run after main returns.
Game_Session game;
TForm1 form1;
std::unique_ptr<Level_Editor> editor;
CommandLine line;
int g_status = 0;

void Shutdown() {
    g_status = ExitStatus(game);
    form1.FormDestroy();
    form1.pMode = nullptr;
    editor.reset();
    form1.window.Close();
    Form1 = nullptr;
    NDX_StopPlatform();
}

// Exit status when something unforeseen stops the game (README.md).
constexpr int kExitUnexpected = 70;

void OpenEditor() {
    if (line.editFile.empty()) return;
    // The editor has the window; the game's session lends it the screen.
    editor = std::make_unique<Level_Editor>(&game);
    editor->shellAction = [](Action action) { form1.Perform(action); };
    editor->verdictInBackground = true;
    editor->Open(line.editFile);
    form1.pMode = editor.get();
}

int Run(int argc, char** argv) {
    line = ParseCommandLine(argc, argv, stdout, stderr);
    if (line.exitStatus >= 0) return line.exitStatus;
    if (const std::string problem = NDX_EnvironmentProblem(); !problem.empty()) {
        std::fprintf(stderr, "mirkvault: %s\n", problem.c_str());
        return 2;
    }
    data_folder::Enter(argv[0]);
    if (!NDX_StartVideo()) return 1;
    // A broken level of a pack is told now, not when a player reaches it.
    if (!line.levelPack.empty() && !CheckLevelPack(&line.levelPack)) {
        NDX_StopPlatform();
        return 2;
    }
    Form1 = &form1;
    form1.pGame = &game;
    // Natively the whole game runs inside; in a browser not even its start,
    // which goes on a piece a frame.
    auto makeForm = [] {
        form1.FormCreate(line.levelFile);
        game.levelPack = line.levelPack;
    };
    form1.Start({makeForm, [] { form1.Create(); }, [] { form1.ShowIcon(); }, OpenEditor}, Shutdown);
    return g_status;
}

}  // namespace

int main(int argc, char** argv) {
    NDX_Utf8Arguments(&argc, &argv);
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mirkvault: stopped by an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "mirkvault: stopped by an unexpected error\n");
    }
    return kExitUnexpected;
}
