#include "main_window.h"

#include "app.h"
#include "game_control.h"
#include "menu.h"
#include "media_globals.h"
#include "message_log.h"
#include "ndx_dialog.h"
#include "ndx_font.h"
#include "ndx_system.h"

TForm1* Form1 = nullptr;

void ProcessMessages() {
    if (Form1) Form1->window.ProcessMessages(Form1);
}

bool TForm1::Create() {
    if (window.Open("             -= Mirkvault =-", kClientWidth, kClientHeight) != 1) return false;
    pMainWindow = &window;
    // The same icon the desktop's menu shows; black is its transparent
    // colour. A missing icon is no reason to stop: the desktop then shows its own.
    NDX_Surface icon;
    if (icon.LoadBitmap(nullptr, 1, "pics/icon.bmp", 0) == 0) window.SetIcon(icon, 0x000000);
    return true;
}

void TForm1::FormCreate(const std::string& firstArgument) {
    ResetProgram();
    sLevelTestPath = firstArgument;
    if (!firstArgument.empty()) bLevelTest = 1;
}

void TForm1::FormPaint() {
    if (!bStarted) {
        if (InitMedia(&window)) {
            bStarted = 1;
            window.HideCursor(true);
            bRunning = 1;
            MessageMemo.Touch();  // show the empty strip from the first frame
            pTimer->Reset();
            // The loop's test follows the message handling and the pause, so
            // the frame in which the flag drops is completed, flip included.
            do {
                DoFrame();
                ProcessMessages();
                NDX_Sleep(8);
            } while (bRunning == 1);
        } else {
            NDX_MessageBox(MainWindowHandle(), "Error init application", "Error");
        }
    }
    Close();
}

void TForm1::FormKeyDown(int key) {
    if (key == NDX_VK_ESCAPE) {
        bRunning = 0;
    } else if (key == NDX_VK_NUMPAD1) {
        if (pInput) pInput->ReAcquire();
    }
}

void TForm1::FormCloseQuery() { bRunning = 0; }

void TForm1::FormMouseMove(int x, int y) {
    nMouseX = x;
    nMouseY = y;
}

void TForm1::FormDestroy() {
    FreeGame();
    FreeMenu();
    FreeMedia();
    if (pMainWindow == &window) pMainWindow = nullptr;
}

void TForm1::Close() {
    FormCloseQuery();
    closed_ = true;
}

void TForm1::ShowLog() {
    if (!window.IsOpen() || !MessageMemo.Changed()) return;
    const int height = kClientHeight - kLogTop;
    if (!logStrip_.Valid()) logStrip_.Create(nullptr, kClientWidth, height);
    logStrip_.Fill(0x101418);
    for (int x = 0; x < kClientWidth; ++x) logStrip_.SetPixel(x, 0, 0x3A4450);
    const int lineHeight = NDX_Font::LineHeight();
    const auto& lines = MessageMemo.Lines();
    // The newest lines, at the bottom.
    int y = height - 2 - lineHeight;
    for (auto it = lines.rbegin(); it != lines.rend() && y > -lineHeight; ++it, y -= lineHeight)
        logStrip_.DrawText(3, y, 0xB8C4CC, "%s", it->c_str());
    window.SetPicture(1, logStrip_, 0, kLogTop);
    MessageMemo.MarkShown();
}
