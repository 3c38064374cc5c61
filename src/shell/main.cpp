// Mirkvault: starts the main window and runs the game inside its first paint.
#include <cstdio>
#include <string>

#include "app.h"
#include "command_line.h"
#include "data_folder.h"
#include "main_window.h"
#include "ndx_system.h"

namespace {

// The form and its game outlive main: in a browser the frames run after
// main returns.
Game_Session game;
TForm1 form1;
int g_status = 0;

void Shutdown() {
    g_status = ExitStatus(game);
    form1.FormDestroy();
    form1.window.Close();
    Form1 = nullptr;
    NDX_StopPlatform();
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(argc, argv, stdout, stderr);
    if (line.exitStatus >= 0) return line.exitStatus;
    data_folder::Enter(argv[0]);
    if (!NDX_StartVideo()) return 1;
    Form1 = &form1;
    form1.pGame = &game;
    form1.FormCreate(line.levelFile);
    form1.Create();
    // Natively the whole game runs inside; in a browser only its start.
    form1.FormPaint(Shutdown);
    return g_status;
}
