#pragma once
// The About box: a small modal box the menu opens. It holds nothing of its
// own, so each opening makes one.
#include <string>

class TForm2 {
public:
    static const char* const kCaption;
    // The box's text: a word on the game and its controls (from the table of
    // controls, controls.h).
    static std::string Text();
    // Shows the box and returns when the player closes it.
    void ShowModal();
};
