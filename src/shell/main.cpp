// Mirkvault: starts the main window and runs the game inside its first paint.
#include <SDL.h>

#include <string>

#include "main_window.h"

int main(int argc, char** argv) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_Log("cannot start the video system: %s", SDL_GetError());
        return 1;
    }
    TForm1 form1;
    Form1 = &form1;
    form1.FormCreate(argc > 1 ? std::string(argv[1]) : std::string());
    form1.Create();
    form1.FormPaint();
    form1.FormDestroy();
    form1.window.Close();
    Form1 = nullptr;
    SDL_Quit();
    return 0;
}
