/*
 * Start writes the copy and sets up a session on the host's devices; Frame then advances it until
 * it returns a reason, which leaves the session in place for End to tear down.
 */
#include "level_play_test.h"

#include <filesystem>
#include <system_error>

#include "app.h"
#include "ndx_file.h"
#include "ndx_path.h"

// Without a host, the copy is still removed and the session freed.
Level_Play_Test::~Level_Play_Test() { End(nullptr); }

bool Level_Play_Test::Start(const std::vector<uint8_t>& bytes, const std::string& path, Game_Session* host,
                            double fixedStep, std::function<void(const std::string&)> log, std::string* error) {
    path_ = path;
    // Written before the session is made, so a failure creates none.
    if (!ndx_file::Write(path_, bytes.data(), bytes.size(), error)) return false;
    session_ = std::make_unique<Game_Session>();
    Game_Session& s = *session_;
    ResetProgram(s);
    s.bLevelTest = 1;
    s.sLevelTestPath = path_;
    if (host) {
        s.pScreen = host->pScreen;
        s.pTarget = host->pTarget;
        s.pInput = host->pInput;
        s.bSound = host->bSound;
        // The player at the keyboard plays it with the keys of the window.
        s.bindings = host->bindings;
        if (s.pInput) s.pInput->Forget();
    }
    s.pLogListener = std::move(log);
    if (fixedStep > 0) s.timer.SetFixedStep(fixedStep);
    s.timer.Reset();
    s.bRunning = 1;
    return true;
}

void Level_Play_Test::End(Game_Session* host) {
    // Makes a second call harmless, such as the destructor's after an explicit End.
    if (!session_) return;
    // The borrowed pointers are dropped first, so the session's destruction cannot reach the
    // host's objects.
    session_->pInput = nullptr;  // the host's
    session_->pTarget = nullptr;
    session_->pScreen = nullptr;
    session_.reset();
    std::error_code ec;
    // With an error code, a failed removal is ignored instead of throwing.
    std::filesystem::remove(NDX_Path(path_), ec);
    if (host && host->pInput) host->pInput->Forget();
}

std::string Level_Play_Test::Frame() {
    Game_Session& s = *session_;
    PlayFrame(s);
    // LevelDone raises nLevel at once, but fPauseTime returns to 0 only when the pause runs out.
    if (s.nLevel > FIRST_LEVEL && s.fPauseTime == 0) return "play-test: the level was finished";
    if (s.nGameMode == MODE_MENU) return "play-test: game over";
    if (!s.bRunning) return "play-test: the game could not start the level";
    return {};
}
