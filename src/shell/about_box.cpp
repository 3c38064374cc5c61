#include "about_box.h"

#include "media_globals.h"
#include "ndx_dialog.h"

const char* const TForm2::kCaption = "About Mirkvault";
const char* const TForm2::kText =
    "Mirkvault - a small platform game in nineteen dark vaults.\n"
    "Take every key of a vault to open the way to the next one.\n"
    "Beware of the crawlers and of the drops from the ceiling.\n"
    "Arrow keys: walk and climb ladders. There is no jumping.\n"
    "Escape quits at any time. Return starts a game from the menu.\n"
    "P pauses and resumes. R or Backspace gives up the level for a life.\n"
    "F11 or Alt+Return: fullscreen and back. L hides and shows the log.\n"
    "M mutes the sound, - and + set its volume.\n"
    "A gamepad plays too: Start pauses, Back held a second quits.\n"
    "Written in C++ on Simple DirectMedia Layer 2 and its mixer.";

void TForm2::ShowModal() { NDX_InfoBox(MainWindowHandle(), kText, kCaption); }
