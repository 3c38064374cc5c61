#pragma once
// The editor's play-test: the level as it is now played in a game session
// of its own, as level-test mode plays a file, beside the level edited,
// which it never touches. The session borrows the editor's host: its
// screen, its picture, its input and whether sounds are heard.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_session.h"

class Level_Play_Test {
public:
    ~Level_Play_Test();

    // Writes bytes to path (the game plays a file) and starts it running.
    // log takes the session's log lines. False, and error, when the copy
    // cannot be written; nothing is started then.
    bool Start(const std::vector<uint8_t>& bytes, const std::string& path, Game_Session* host, double fixedStep,
               std::function<void(const std::string&)> log, std::string* error);
    // Gives the host back what was lent and removes the copy.
    void End(Game_Session* host);

    bool Running() const { return session_ != nullptr; }
    Game_Session* Session() { return session_.get(); }

    // One frame of play. Why the play-test is over (the level finished, its
    // pause over; the game over; a level the game would not start), or
    // empty while it goes on.
    std::string Frame();

private:
    std::unique_ptr<Game_Session> session_;
    std::string path_;
};
