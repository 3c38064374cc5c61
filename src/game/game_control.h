#pragma once
// Game control: a game from its start through the levels to the game-over
// display or the end of the last level.
#include <string>

#include "game_globals.h"
#include "ndx_surface.h"

constexpr int START_LIVES = 3;
constexpr int FIRST_LEVEL = 1;
constexpr int LAST_LEVEL = 19;
constexpr double BANNER_TIME = 1.0;
constexpr double DEATH_PAUSE = 2.5;
constexpr double LEVEL_DONE_PAUSE = 3.0;
constexpr double GAME_OVER_TIME = 3.5;
constexpr int STATUS_X = 80;
constexpr int STATUS_Y = 0;
constexpr int STATUS_WIDTH = 236;
constexpr int STATUS_HEIGHT = 16;
constexpr int BANNER_X = 100;
constexpr int BANNER_Y = 100;
constexpr unsigned TEXT_COLOR = 0xFFFFFF;
constexpr unsigned TITLE_COLOR = 0xE8C878;

// The game's object list, with the level's key count and the status line.
class Game_Control : public Object_List {
public:
    NDX_Surface StatusSurface;
    // The status text as last rendered ("" before the first time).
    std::string StatusText;
};

// Whether the player blinks in the pause after a death (drawing only); game
// snapshots keep and put back this flag with the rest.
bool DeathBlinkRunning();
void SetDeathBlinkRunning(bool running);

int NewGame();
// The player gives up the level, as stuck players must be able to: a life
// goes exactly as in a death (its sound, its pause, the level reloaded).
// Only while the level is played: not during the banner, the pauses or the
// game-over display. Returns 1 when taken.
int GiveUp();
void GameUpdate(double dt);
void GameDraw();
// The level's title (if its file has one) under the "LEVEL n" banner.
void DrawLevelTitle(NDX_Surface& target);
// True when GameDraw paints every pixel of the view (the level's map comes
// first), so the frame need not clear the view before it.
bool MapCoversView();
int LoadLevel(Game_Control* list, int level);
void CheckObjects(Game_Control* list);
void UpdateStatus(Game_Control* list);
void DrawStatus(Game_Control* list);
void ClearObjects(Game_Control* list);
int EndGame();
// Destroys the game's object list and everything still listed in it.
void FreeGame();

// The file a level is read from: the level-test file, or levels/level%d.lev.
std::string LevelFileName(int level);
