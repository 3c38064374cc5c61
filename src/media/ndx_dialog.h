#pragma once
// Modal boxes with one OK button. Errors the player must see go through
// NDX_MessageBox, which also writes "caption: text" to standard error so a
// player at a terminal, or without a display, still learns what happened.

class NDX_Window;

// Shows a modal box with an OK button and writes it to standard error.
void NDX_MessageBox(NDX_Window* owner, const char* text, const char* caption);
// Shows a modal information box (the About box); nothing is written.
void NDX_InfoBox(NDX_Window* owner, const char* text, const char* caption);

// Whether a box's text is drawn in letters of one width, so that columns
// made with spaces line up: false on Windows, whose boxes use the system's
// proportional font.
bool NDX_BoxesKeepColumns();

// Headless runs take the boxes instead of showing them. With a hook set,
// nothing is shown; standard error still gets the message boxes.
using NDX_DialogHook = void (*)(const char* caption, const char* text, bool isMessageBox);
void NDX_SetDialogHook(NDX_DialogHook hook);

// True while a message box is open and waiting for its OK. Native boxes block
// the caller, so this is false there; the page's boxes do not block.
bool NDX_MessageBoxShowing();
