#pragma once
// The game without a window or a sound device, for tools and benchmarks that
// drive it frame by frame: data from the current folder, a fixed frame time,
// scripted input on the default controls.

// Call after the program's state is reset (ResetProgram, or TForm1::FormCreate for
// a run that takes a command-line argument). Returns 1, or 0 when the media
// could not be started (the reason went to standard error).
int StartHeadless(double dt);
// Frees the game, the menu and the media, and stops the platform.
void StopHeadless();
