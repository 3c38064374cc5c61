// The log strip under the view: the newest lines of the log, the speedrun
// timer in its corner, and a notice for a while (over the view's corner
// while the strip is hidden); or the strip of the mode that has the window.
#include "main_window.h"

#include <algorithm>

#include "game_control.h"
#include "media_globals.h"
#include "ndx_font.h"
#include "ndx_system.h"

std::string TForm1::TimerText() const {
    const Game_Session& game = *pGame;
    if (!settings.timerShown || game.nGameMode != MODE_GAME) return "";
    // Hundredths, as they change on screen; the game's whole time only for
    // a game begun at level 1.
    std::string text = "level " + FormatTime(game.fLevelTime);
    if (game.bGameFromStart) text += "  game " + FormatTime(game.fGameTime);
    return text;
}

void TForm1::ShowNotice(const std::string& text) {
    notice_ = text;
    noticeUntil_ = NDX_Ticks() + kNoticeMs;
    noticeChanged_ = true;
}

void TForm1::DrawNotice(NDX_Surface& target, int right, int top) const {
    int w = 0, h = 0;
    NDX_Surface::MeasureText(notice_.c_str(), &w, &h);
    const int left = right - w - 6;
    for (int y = top; y < top + h + 2; ++y)
        for (int x = left; x < right; ++x) target.SetPixel(x, y, 0x3A4450);
    target.DrawText(left + 3, top + 1, 0xFFE080, "%s", notice_.c_str());
}

void TForm1::DrawLogLines(NDX_Surface& strip) const {
    strip.Fill(0x101418);
    for (int x = 0; x < strip.Width(); ++x) strip.SetPixel(x, 0, 0x3A4450);
    // Under the rule at the top, above two rows at the bottom (LogHeightFor).
    MessageMemo.DrawLines(strip, 2, strip.Height() - 2, 0xB8C4CC);
}

void TForm1::ShowLog() {
    if (!window.IsOpen()) return;
    if (!notice_.empty() && int(NDX_Ticks() - noticeUntil_) >= 0) {
        notice_.clear();
        noticeChanged_ = true;
    }
    // The strip's picture follows the window's size; hidden, it waits (and
    // keeps the news of new lines for when it shows again). A mode's bar
    // may need more room than the log's lines.
    window.SetMinStripHeight(std::max(MinLogHeight(), pMode ? pMode->LeastStripHeight() : 0));
    const NDX_Layout layout = window.Layout();
    const int width = layout.StripPictureWidth(), height = layout.StripPictureHeight();
    if (width <= 0 || height <= 0) {
        if (!notice_.empty() && pScreen) DrawNotice(*pScreen->GetBack(), NDX_VIEW_WIDTH - 2, NDX_VIEW_HEIGHT - 16);
        // The timer goes with the strip's corner into the view's, bottom
        // left, where the notice is not.
        const std::string timer = pMode ? std::string() : TimerText();
        if (!timer.empty() && pScreen) {
            NDX_Surface& view = *pScreen->GetBack();
            int w = 0, h = 0;
            NDX_Surface::MeasureText(timer.c_str(), &w, &h);
            const int top = NDX_VIEW_HEIGHT - h - 5;
            for (int y = top; y < top + h + 2; ++y)
                for (int x = 2; x < w + 8; ++x) view.SetPixel(x, y, 0x3A4450);
            view.DrawText(5, top + 1, 0xFFFFFF, "%s", timer.c_str());
        }
        return;
    }
    const bool resized = logStrip_.Width() != width || logStrip_.Height() != height || stripStale_;
    stripStale_ = false;
    const std::string timer = TimerText();
    const bool timerChanged = timer != timerShown_;
    timerShown_ = timer;
    if (logStrip_.Width() != width || logStrip_.Height() != height) logStrip_.Create(nullptr, width, height);
    if (pMode) {
        // A notice come or gone asks for the mode's strip anew: the old
        // picture may carry the notice that is over.
        if (pMode->DrawStrip(logStrip_, resized || noticeChanged_) || resized || noticeChanged_) {
            if (!notice_.empty()) DrawNotice(logStrip_, width - 2, 3);
            window.SetPicture(NDX_PICTURE_STRIP, logStrip_);
            noticeChanged_ = false;
        }
        return;
    }
    if (!resized && !MessageMemo.Changed() && !noticeChanged_ && !timerChanged) return;
    DrawLogLines(logStrip_);
    int noticeTop = 3;
    if (!timer.empty()) {
        int w = 0, h = 0;
        NDX_Surface::MeasureText(timer.c_str(), &w, &h);
        for (int row = 2; row < 4 + h; ++row)
            for (int x = width - w - 8; x < width - 2; ++x) logStrip_.SetPixel(x, row, 0x3A4450);
        logStrip_.DrawText(width - w - 5, 3, 0xFFFFFF, "%s", timer.c_str());
        noticeTop += h + 3;
    }
    if (!notice_.empty()) DrawNotice(logStrip_, width - 2, noticeTop);
    window.SetPicture(NDX_PICTURE_STRIP, logStrip_);
    MessageMemo.MarkShown();
    noticeChanged_ = false;
}
