/*
 * Builds the About text around the lines of the controls table and shows it in a modal box.
 */
#include "about_box.h"

#include "controls.h"
#include "media_globals.h"
#include "ndx_dialog.h"

const char* const TForm2::kCaption = "About Mirkvault";

std::string TForm2::Text() {
    return "Mirkvault - a small platform game in nineteen dark vaults.\n"
           "Take every key of a vault to open the way to the next one.\n"
           "Beware of the crawlers and of the drops from the ceiling.\n"
           "There is no jumping. A gamepad plays too.\n"
           "\n" +
           ControlsPlainText("", false) +
           "\n"
           "Written in C++ on Simple DirectMedia Layer 2 and its mixer.\n"
           "Free software under the GPL 3 or later; art, sounds and levels CC BY-SA 4.0.";
}

// The temporary string lives until NDX_InfoBox returns, so c_str() holds for the whole call. With
// no open main window the owner is null.
void TForm2::ShowModal() { NDX_InfoBox(MainWindowHandle(), Text().c_str(), kCaption); }
