/*
 * Puts text before the player in a one-button modal box, or hands it to the hook when one is set.
 * Both box calls test the hook first and otherwise meet in ShowModal, whose SDL body returns only
 * once the box is closed, while the browser body returns at once and leaves waiting to
 * NDX_MessageBoxShowing.
 */
#include "ndx_dialog.h"

#include <SDL.h>

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "ndx_window.h"

namespace {

NDX_DialogHook g_hook = nullptr;

#ifdef __EMSCRIPTEN__
// The page shows the box over the game; the frame loop waits for its OK.
void ShowModal(NDX_Window*, const char* text, const char* caption, Uint32 flags) {
    // Caption goes first here, the reverse of ShowModal's own order; a page without the function
    // shows nothing.
    EM_ASM({ if (Module.mirkvaultShowMessage) Module.mirkvaultShowMessage(UTF8ToString($0), UTF8ToString($1), $2 != 0); }, caption, text,
           (flags & SDL_MESSAGEBOX_ERROR) ? 1 : 0);
}
#else
void ShowModal(NDX_Window* owner, const char* text, const char* caption, Uint32 flags) {
    // Both flags sit on the one button, so Return and Escape each close the box.
    const SDL_MessageBoxButtonData button{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                          1, "OK"};
    SDL_MessageBoxData box{};
    box.flags = flags;
    box.window = owner ? owner->Handle() : nullptr;
    box.title = caption;
    box.message = text;
    box.numbuttons = 1;
    box.buttons = &button;
    int pressed = 0;
    SDL_ShowMessageBox(&box, &pressed);
    // The game stands still while a box is open, so nothing else would
    // draw over what the box leaves behind.
    if (owner) owner->Redraw();
}
#endif

}  // namespace

void NDX_SetDialogHook(NDX_DialogHook hook) { g_hook = hook; }

bool NDX_BoxesKeepColumns() {
#ifdef _WIN32
    return false;
#else
    return true;
#endif
}

void NDX_MessageBox(NDX_Window* owner, const char* text, const char* caption) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
    // Flushed before the box opens, as a native box holds the program until closed.
    std::fflush(stderr);
    if (g_hook) {
        g_hook(caption, text, true);
        return;
    }
    ShowModal(owner, text, caption, SDL_MESSAGEBOX_ERROR);
}

void NDX_InfoBox(NDX_Window* owner, const char* text, const char* caption) {
    if (g_hook) {
        g_hook(caption, text, false);
        return;
    }
    ShowModal(owner, text, caption, SDL_MESSAGEBOX_INFORMATION);
}

#ifdef __EMSCRIPTEN__
// A page without the function counts as having no box open.
bool NDX_MessageBoxShowing() { return EM_ASM_INT({ return Module.mirkvaultModalOpen && Module.mirkvaultModalOpen() ? 1 : 0; }) != 0; }
#else
bool NDX_MessageBoxShowing() { return false; }
#endif
