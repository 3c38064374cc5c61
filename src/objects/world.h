#pragma once
// One game as its objects see it: the object list, the map, the player, the
// input of the frame, the picture the frame draws into, and the few things
// they ask of game control. Game control (one layer up) implements it for
// each game it runs (Game_Session); the objects never include anything of it.
// Every object is attached to the world it lives in (Game_Object::world), so
// two games can run side by side without touching each other.
#include <string>

#include "controls.h"
#include "effects.h"
#include "game_random.h"
#include "ndx_sprite.h"

class GO_Level;
class GO_Player;
class NDX_Input;
class NDX_Sample;
class NDX_Surface;

// The game's object list with the level's key count. Entry 0 is the level
// object while a level is played.
class Object_List : public NDX_SpriteControl {
public:
    int nKeys = 0;
    int nKeysTaken = 0;
};

class Game_World {
public:
    virtual ~Game_World() = default;

    GO_Level* pLevel = nullptr;    // the current level's map object, through which every tile test goes
    GO_Player* pPlayer = nullptr;  // the current level's player
    // What the frame hands the objects: the input it polled (null: nothing
    // is held) and the picture it draws into (null: nothing is drawn).
    NDX_Input* pInput = nullptr;
    NDX_Surface* pTarget = nullptr;
    // The keys and buttons this game is played with: the defaults, or in
    // the window's game the player's own. Never part of a snapshot: they
    // belong to who plays, not to the play.
    Control_Bindings bindings;
    // Whether this game's sounds are heard. A game without a window has no
    // sound device; its sounds never reach the samples the program shares.
    int bSound = 0;
    // Drawing only: splashes and sparkles playing where something happened.
    // Never copied into a snapshot and never part of a trace.
    Effect_List effects;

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
    // The game's random numbers.
    virtual Game_Random& Random() = 0;
    // Writes a numbered line to the game's message log.
    virtual void Log(const std::string& text) = 0;

    // Starts a sample as NDX_Sample::Play does; nothing in a silent game.
    void PlaySound(NDX_Sample* sample, int* voice = nullptr);
    // Stops the voice if it still sounds; nothing in a silent game.
    void StopSound(NDX_Sample* sample, int voice);
};
