#pragma once
// The state of the game in progress, shared by game control and the objects.

class Game_Control;
class GO_Level;
class GO_Player;

extern Game_Control* pGameControl;  // the game's object list; null before the first game
extern GO_Level* pLevel;            // the current level's map object
extern GO_Player* pPlayer;          // the current level's player
extern int nLevel;
extern int nLives;
extern int nScore;
// Countdowns in seconds; each runs while it is not exactly 0.
extern double fGameOverTime;
extern double fBannerTime;
extern double fPauseTime;

// Called by the objects' checks.
void KillPlayer();
void LevelDone();
