#pragma once
// The About box: a small modal box the menu opens.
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

extern TForm2* Form2;
