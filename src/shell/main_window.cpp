// The main window's start: the window opened from the settings, the form
// made, the pieces of the start run one after another, or a frame each in a page.
#include "main_window.h"

#include "app.h"
#include "media_globals.h"
#include "ndx_dialog.h"
#include "ndx_font.h"
#include "ndx_gamepad.h"
#include "ndx_platform.h"
#include "ndx_system.h"

TForm1* Form1 = nullptr;

// The rule on the strip's first row, then the lines, with two rows above
// and below them (ShowLog).
int TForm1::LogHeightFor(int lines) { return lines * NDX_Font::LineHeight() + 4; }

int TForm1::MinLogHeight() { return LogHeightFor(kMinLogLines); }

NDX_LayoutRules TForm1::LayoutRules() {
    NDX_LayoutRules rules;
    rules.viewWidth = kClientWidth;
    rules.viewHeight = kLogTop;
    rules.minStripHeight = MinLogHeight();
    rules.startStripHeight = LogHeightFor(kStartLogLines);
    return rules;
}

bool TForm1::Create() {
    NDX_WindowSetup setup = ReadSettings();
    const bool stripShown = setup.rules.stripShown;
    setup.rules = LayoutRules();
    setup.rules.stripShown = stripShown;
    setup.usualStripHeight = kClientHeight - kLogTop;
    if (window.Open("             -= Mirkvault =-", setup) != 1) return false;
    pMainWindow = &window;
    // Until the pointer is seen in the window (the window says when it comes in).
    pGame->bPointerAway = 1;
    return true;
}

void TForm1::ShowIcon() {
    if (!window.IsOpen()) return;
    // The same icon the desktop's menu shows; black is its transparent
    // colour. A missing icon is no reason to stop: the desktop then shows its own.
    NDX_Surface icon;
    if (icon.LoadBitmap(nullptr, 1, "pics/icon.bmp", 0) == 0) window.SetIcon(icon, 0x000000);
}

void TForm1::FormCreate(const std::string& firstArgument) {
    Game_Session& game = *pGame;
    ResetProgram(game);
    game.sLevelTestPath = firstArgument;
    if (!firstArgument.empty()) game.bLevelTest = 1;
    game.pLogListener = [this](const std::string& line) { MessageMemo.Add(line); };
}

void TForm1::Start(std::vector<std::function<void()>> pieces, void (*afterClose)()) {
    afterClose_ = afterClose;
    startPieces_ = std::move(pieces);
    nextPiece_ = 0;
    // In a page the frames run the start, a piece each, and this returns.
    if (NDX_InPage()) {
        NDX_RunFrames(&TForm1::RunFrame, &TForm1::AfterLastFrame, this);
        return;
    }
    int left = 0;
    while ((left = StartPiece()) > 0) {
    }
    if (left == 0)
        NDX_RunFrames(&TForm1::RunFrame, &TForm1::AfterLastFrame, this);
    else
        AfterLastFrame(this);
}

int TForm1::StartPiece() {
    if (nextPiece_ < startPieces_.size()) {
        startPieces_[nextPiece_++]();
        return 1;
    }
    // The media once per program.
    if (bStarted) return -1;
    const int media = InitMediaPiece(&window);
    if (media > 0) return 1;
    if (media < 0) {
        NDX_MessageBox(MainWindowHandle(), "Error init application", "Error");
        return -1;
    }
    bStarted = 1;
    // The game draws into the screen's back buffer, hears its sounds and
    // reads the window's keyboard, mouse and pads.
    Game_Session& game = *pGame;
    game.pScreen = pScreen;
    game.pTarget = pScreen->GetBack();
    game.bSound = 1;
    game.ownInput = std::make_unique<NDX_Input>();
    game.ownInput->SetDevices(true, true, true);
    game.ownInput->Create(nullptr, &window);
    game.pInput = game.ownInput.get();
    // A player's own controller database (the community's file) for pads
    // the platform does not know by itself.
    if (const std::string folder = SettingsFolder(); !folder.empty())
        NDX_Gamepad::AddMappingFile((folder + "/gamecontrollerdb.txt").c_str());
    // A mode (the editor) is worked with the pointer.
    window.HideCursor(pMode == nullptr);
    game.bRunning = 1;
    MessageMemo.Touch();  // show the empty strip from the first frame
    game.timer.Reset();
    starting_ = false;
    return 0;
}
