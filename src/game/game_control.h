#pragma once
// Game control: a game from its start through the levels to the game-over
// display or the end of the last level.
#include <string>
#include <vector>

#include "game_session.h"
#include "level.h"
#include "ndx_surface.h"

constexpr double BANNER_TIME = 1.0;
constexpr double DEATH_PAUSE = 2.5;
constexpr double LEVEL_DONE_PAUSE = 3.0;
constexpr double GAME_OVER_TIME = 3.5;
constexpr int STATUS_X = 80;
constexpr int STATUS_Y = 0;
constexpr int STATUS_WIDTH = 236;
constexpr int STATUS_HEIGHT = 16;
// Where the status line covers the view: an object there cannot be seen, so
// the level checker asks this rather than keep its own numbers.
constexpr NDX_Rect StatusLineArea() { return {STATUS_X, STATUS_Y, STATUS_X + STATUS_WIDTH, STATUS_Y + STATUS_HEIGHT}; }
constexpr int BANNER_X = 100;
constexpr int BANNER_Y = 100;
constexpr unsigned TEXT_COLOR = 0xFFFFFF;
constexpr unsigned TITLE_COLOR = 0xE8C878;
constexpr unsigned NOTE_COLOR = 0xB8C4CC;

// The game's object list, with the level's key count and the status line.
class Game_Control : public Object_List {
public:
    NDX_Surface StatusSurface;
    // The status text as last rendered ("" before the first time).
    std::string StatusText;
};

int NewGame(Game_Session& s);
// A new game from a level other than the first, with the usual lives.
int NewGameAt(Game_Session& s, int level);
// A new game from the furthest level the player has reached (the menu's
// Continue); a new game from level 1 when there is none.
int ContinueGame(Game_Session& s);
// The progress a session that keeps it records: a level reached, and a
// level done (its time, and the whole game's after the last level).
void NoteLevelReached(Game_Session& s, int level);
void NoteLevelDone(Game_Session& s);
// The player gives up the level, as stuck players must be able to: a life
// goes exactly as in a death (its sound, its pause, the level reloaded).
// Only while the level is played: not during the banner, the pauses or the
// game-over display. Returns 1 when taken.
int GiveUp(Game_Session& s);
void GameUpdate(Game_Session& s, double dt);
void GameDraw(Game_Session& s);
// The music loop for where the game is: the menu's outside play, else the
// one whose first level the level has reached.
NDX_Sample* MusicFor(const Game_Session& s);
// Drawing only: the sparks round the player just after a death.
void DrawDeathBurst(const Game_Session& s);
// The level's title (if its file has one) under the "LEVEL n" banner.
void DrawLevelTitle(const Game_Session& s, NDX_Surface& target);
// Under the banner, for a player whose progress is kept: the level's best
// time, and on level 1 until it has been seen once the hint line.
void DrawBannerNotes(const Game_Session& s, NDX_Surface& target);
// The hint's words, with the keys as the session has them.
std::string FirstHintText(const Game_Session& s);
// True when GameDraw paints every pixel of the view (the level's map comes
// first), so the frame need not clear the view before it.
bool MapCoversView(const Game_Session& s);
// Empties the game's list and fills it from the level's file; 0 (after
// telling the player) when the level cannot be played.
int LoadLevel(Game_Session& s, int level);
// Which of a level's records LoadLevel makes the player from: the first
// player record; later ones make nothing. -1 when there is none, and the
// level is refused.
int PlayerRecordOf(const std::vector<LevelObjectRecord>& records);
// The level's keys: every key record counts. None, and the level is refused.
int KeyCountOf(const std::vector<LevelObjectRecord>& records);
void CheckObjects(Game_Control* list);
void UpdateStatus(const Game_Session& s, Game_Control* list);
void DrawStatus(Game_Session& s);
void ClearObjects(Game_Control* list);
int EndGame(Game_Session& s);
// Destroys the game's object list and everything still listed in it.
void FreeGame(Game_Session& s);
// A new, empty object list for the session (a game start, a snapshot put
// back into a session that had none).
void MakeGameControl(Game_Session& s);

// The file a level is read from: the level-test file, the pack's file, or
// levels/level%d.lev.
std::string LevelFileName(const Game_Session& s, int level);
// Why a level file cannot start a game, in the loader's words, or "" when
// it can: it does not load, or it has no player or no key.
std::string LevelStartProblem(const std::string& file);
// The number of the game's last level: the pack's size, or LAST_LEVEL.
int LastLevel(const Game_Session& s);
// The menu offers Continue: the session keeps progress, a level past the
// first was reached, and the campaign played has that level.
bool CanContinue(const Game_Session& s);
