#pragma once
// Scripts that drive the level editor as a designer does, one event a line,
// for the tests and for the docs' pictures (mirkvault-tool editor-shot):
//
//   move X Y          the pointer to view pixel (X, Y)
//   strip X Y         the pointer to pixel (X, Y) of the bar under the view
//   down left|right   a button goes down where the pointer is; up: it goes up
//   wheel N           the wheel turned N steps (away from the player: +)
//   key NAME          a key by its name for players ("T", "Ctrl+S", "F1")
//   text WORDS        typed text (the title)
//   tool NAME         ']' until the palette's entry begins with NAME (a
//                     space after it counts: 'tile 2 ' is not 'tile 20')
//   frames N          N frames run
//   verdict           the verdict on the level as it is, worked out to its end
//
// Blank lines and lines starting with '#' are skipped.
#include <string>

class Level_Editor;

// Runs the script; false with the line's number and what is wrong in
// *error when a line cannot be done.
bool RunEditorScript(Level_Editor& editor, const std::string& script, std::string* error);
