#pragma once
// The About box: a small modal box the menu opens. It holds nothing of its
// own, so each opening makes one.

class TForm2 {
public:
    static const char* const kCaption;
    static const char* const kText;
    // Shows the box and returns when the player closes it.
    void ShowModal();
};
