#pragma once
// The level in play as its objects see it: the object list, the map, the
// player, and the few things they ask of game control. Game control (one
// layer up) owns the game and implements Game_Events; the objects never
// include anything of it.
#include "ndx_sprite.h"

class GO_Level;
class GO_Player;

// The game's object list with the level's key count. Entry 0 is the level
// object while a level is played.
class Object_List : public NDX_SpriteControl {
public:
    int nKeys = 0;
    int nKeysTaken = 0;
};

extern GO_Level* pLevel;    // the current level's map object, through which every tile test goes
extern GO_Player* pPlayer;  // the current level's player

// What the objects need of game control.
class Game_Events {
public:
    virtual ~Game_Events() = default;
    // The game's object list; null before the first game.
    virtual Object_List* Objects() = 0;
    // The player touched something deadly.
    virtual void KillPlayer() = 0;
    // The level's last key was taken.
    virtual void LevelDone() = 0;
    // The key count changed: the status line shows it anew.
    virtual void UpdateStatus() = 0;
    // The player stands frozen (the pause after a death or a finished level).
    virtual bool PlayerFrozen() const = 0;
    // Drawing only: the player's picture is left out of this frame (it blinks
    // while the game pauses after a death). Its state and frame are untouched.
    virtual bool PlayerBlinkedOut() const { return false; }
};

// Installed by game control; without it (the objects on their own) the calls
// below do nothing and there is no list.
extern Game_Events* pGameEvents;

Object_List* GameObjects();
void KillPlayer();
void LevelDone();
void UpdateStatus();
bool PlayerFrozen();
