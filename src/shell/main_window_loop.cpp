// The main window's frame loop: a frame of the game or of the mode that has
// the window, the log strip, the flip, the sound opened late, the music
// followed, the events; and the end, when the loop is over.
#include "main_window.h"

#include "game_control.h"
#include "game_frame.h"
#include "media_globals.h"
#include "menu.h"
#include "ndx_platform.h"
#include "ndx_system.h"

// The loop's test follows the message handling, so the frame in which the
// flag drops is completed, flip included.
bool TForm1::RunFrame(void* self) {
    TForm1* form = static_cast<TForm1*>(self);
    Game_Session& game = *form->pGame;
    // A page's start, one piece a frame (natively it is over before the
    // first frame).
    if (form->starting_) return form->StartPiece() >= 0;
    ++form->frames_;
    // What came in during the pause since the last frame is this frame's: a
    // key pressed then is read now, not after one more frame and pause.
    if (form->frames_ > 1) form->window.ProcessMessages(form);
    if (form->pMode) {
        form->pMode->Frame();
    } else {
        // The recorder only looks: after the frame, at what it took.
        const bool ran = !game.bPaused && !game.bHelpShown;
        // A ghost takes its frame first, so that the frame draws it where
        // its run was at this very frame.
        if (form->pRacer) form->pRacer->BeforeFrame(ran);
        PlayFrame(game);
        form->recorder_.AfterFrame(game, game.fFrameDt, ran);
        if (form->pRacer) form->pRacer->AfterFrame(ran);
    }
    form->FollowMusic();
    // The log strip first: with the strip hidden, a notice is drawn over
    // the view, and the flip shows it.
    form->ShowLog();
    // The first frame only clears the view and sets the mode: natively the
    // second, the menu or the level, follows at once (below), and the
    // window's first picture is that one, a pause sooner. (A page has had its
    // start pieces before; its frames come as the browser paces them.)
    const bool onlySetsMode = form->frames_ == 1 && !form->pMode && !NDX_InPage();
    if (game.pScreen && !onlySetsMode) game.pScreen->Flip(0);
    // The first frame only clears the view and sets the mode; the second
    // shows the menu or the level. Only then the sound, so that a slow
    // search for a device never keeps the window empty; the time it took
    // is no frame's. A page opens it a piece a frame, and only once the
    // visitor has pressed or touched something (NDX_Sound::MayOpen).
    if (form->frames_ >= 2 && !form->soundStarted_) {
        if (!NDX_InPage()) {
            StartSound(&form->window);
            form->soundStarted_ = true;
            game.timer.Reset();
        } else if (NDX_Sound::MayOpen()) {
            form->soundStarted_ = !StartSoundPiece(&form->window);
            game.timer.Reset();
        }
    }
    form->window.ProcessMessages(form);
    // A logout, kill or Ctrl+C closes the game as its close button does.
    if (NDX_StopSignalled()) form->OnCloseRequest();
    if (onlySetsMode && game.bRunning == 1) return RunFrame(self);
    return game.bRunning == 1;
}

void TForm1::AfterLastFrame(void* self) {
    TForm1* form = static_cast<TForm1*>(self);
    form->recorder_.Stop(*form->pGame);
    form->Close();
    if (form->afterClose_) form->afterClose_();
}

// The loop for where the game is, started once the sound is there and
// changed only when the place changes.
void TForm1::FollowMusic() {
    NDX_Sample* wanted = MusicFor(*pGame);
    if (wanted == music_) return;
    if (music_) music_->StopLoop();
    music_ = nullptr;
    if (wanted && wanted->PlayLoop() == 0) music_ = wanted;
}

void TForm1::FormDestroy() {
    SaveWindowSettings();
    // A ghost's session shares the media: it goes first.
    if (pRacer) pRacer->SetShown(false);
    Game_Session& game = *pGame;
    FreeGame(game);
    FreeMenu(game);
    // The input and the picture go with the media they belong to.
    game.pInput = nullptr;
    game.ownInput.reset();
    game.pTarget = nullptr;
    game.pScreen = nullptr;
    FreeMedia();
    if (pMainWindow == &window) pMainWindow = nullptr;
}
