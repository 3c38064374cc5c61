#pragma once
// Starting and stopping the platform underneath the media layer, and the
// pause between frames. Nothing above the media layer touches SDL itself.

// Starts the video and event systems for a program with a window. Returns
// false, after writing why to standard error, when there is no display.
bool NDX_StartVideo();
// From NDX_StartVideo on, SIGTERM, SIGINT and SIGHUP (a logout, kill,
// Ctrl+C) only set a flag the frame loop reads, so that the game ends as
// the window's close button ends it, saving what it saves. A message box
// open meanwhile (SDL shows it from a child process) is closed. Tells
// whether such a signal came.
bool NDX_StopSignalled();

// Asks, before the video system starts, for windows measured in the
// screen's own pixels wherever the system would otherwise scale them: on
// Windows per-monitor DPI awareness (v2, as the manifest also declares) and
// no scaling of SDL's sizes to points. The window is then sized by the same
// whole-number rule as on Linux, in device pixels, and Windows never
// stretches it as a bitmap at 125 or 150 %.
void NDX_AskForDevicePixels();

// Chooses no window and no sound device, whatever the environment says, so
// that a headless run comes out the same on every machine. Call before any
// media object is made.
void NDX_UseHeadlessDrivers();
// Stops everything the platform started.
void NDX_StopPlatform();
// Milliseconds since the platform started: a clock for what the player
// sees for a while, never for the game's own time.
unsigned NDX_Ticks();
// Sleeps the calling thread for the given milliseconds.
void NDX_Sleep(unsigned milliseconds);

// The frame loop. One frame; returns false when it was the last.
using NDX_FrameFn = bool (*)(void* context);
// Called once after the last frame.
using NDX_DoneFn = void (*)(void* context);
// Runs frame() until it returns false, then done(). Natively both happen before
// this returns, with a short sleep between frames. In a browser the page owns
// the loop: this returns at once and the frames run from the browser's
// animation frames, held while an in-page message box waits for its OK (as a
// modal box holds the native loop); the page is told after done().
void NDX_RunFrames(NDX_FrameFn frame, NDX_DoneFn done, void* context);
