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
    return true;
}

void TForm1::FormCreate(const std::string& firstArgument) {
    ResetProgram();
    sLevelTestPath = firstArgument;
    if (!firstArgument.empty()) bLevelTest = 1;
}

void TForm1::FormPaint(void (*afterClose)()) {
    afterClose_ = afterClose;
    if (!bStarted) {
        if (InitMedia(&window)) {
            bStarted = 1;
            window.HideCursor(true);
            bRunning = 1;
            MessageMemo.Touch();  // show the empty strip from the first frame
            pTimer->Reset();
            NDX_RunFrames(&TForm1::RunFrame, &TForm1::AfterLastFrame, this);
            return;
        }
        NDX_MessageBox(MainWindowHandle(), "Error init application", "Error");
    }
    AfterLastFrame(this);
}

// The loop's test follows the message handling, so the frame in which the
// flag drops is completed, flip included.
bool TForm1::RunFrame(void* self) {
    ++static_cast<TForm1*>(self)->frames_;
    DoFrame();
    ProcessMessages();
    return bRunning == 1;
}

void TForm1::AfterLastFrame(void* self) {
    TForm1* form = static_cast<TForm1*>(self);
    form->Close();
    if (form->afterClose_) form->afterClose_();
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
