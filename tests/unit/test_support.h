#pragma once
// Helpers for driving the real game code headless: tiny levels built in the
// test, a synthetic art sheet, a scripted keyboard and captured log lines and
// message boxes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game_control.h"
#include "game_session.h"
#include "level.h"

namespace testing_support {

// A level under construction: rows of characters ('#' 1, '%' 5, 'H' 2,
// '.' 0, 's' 3, 'X' 0xFF) and object records.
struct TinyLevel {
    int tileWidth = 16, tileHeight = 16, tilesPerRow = 16;
    std::vector<std::string> rows;
    std::vector<LevelObjectRecord> objects;

    TinyLevel& Add(int type, int x, int y, int linkId = 0) {
        objects.push_back({type, linkId, x, y});
        return *this;
    }
    std::vector<unsigned char> Bytes() const;
    // Writes the level to a fresh temporary file and returns its path.
    std::string Write() const;
};

// A closed 20 x 9 room of 16-pixel tiles, empty inside: its floor's top is
// at y 128.
TinyLevel WideRoom();

// The session's objects of one class, in the order of the object list.
template <class T>
std::vector<T*> ObjectsOf(const Game_Session& g) {
    std::vector<T*> found;
    for (int i = 0; i < g.pGameControl->Count(); ++i)
        if (auto* o = dynamic_cast<T*>(g.pGameControl->At(i))) found.push_back(o);
    return found;
}

std::vector<unsigned char> LevelBytes(int tileWidth, int tileHeight, int tilesPerRow, int columns, int rows,
                                      const std::vector<int8_t>& tiles, const std::vector<LevelObjectRecord>& objects);
std::string WriteTempFile(const std::string& stem, const std::vector<unsigned char>& bytes);

// Media for headless runs: an art sheet whose every pixel encodes its own
// position (so copies can be checked) and a menu sheet, and a game session
// on them started as the tools start theirs (AttachHeadless): scripted
// input, a view of its own, a fixed-step clock, no sound. Captures the
// session's log lines and the message boxes.
class Headless {
public:
    Headless();
    ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;
    Game_Session game;
    void Hold(int scanCode, bool down = true);
    void ReleaseAll();
    // Starts a game in level-test mode on this level and skips the banner.
    void Play(const TinyLevel& level);
    // Runs whole frames (DoFrame) with the fixed step dt.
    void Frames(int count, double dt = 0.01);
    // The log lines written since the last call, without their numbers.
    std::vector<std::string> TakeLog();
    std::vector<std::string> log;
    std::vector<std::pair<std::string, std::string>> boxes;  // caption, text
};

// The test program's own scratch folder, made on first use and removed with
// everything in it when the program ends: tests leave nothing behind.
std::filesystem::path ScratchDir();

// A fresh temporary folder, removed with everything in it at the end.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag);
    ~TempDir();
};
// Runs a shell command; its exit status, or -1 when it did not exit.
int RunTool(const std::string& command);
std::string Slurp(const std::filesystem::path& file);

// Runs `mirkvault-tool COMMAND SRC OUT` on a copy of assets/ASSETS in which
// `file` holds `text`: what a faulty source does to the build.
struct FaultyBuild {
    int status = 0;
    std::string errors;  // standard error
    std::filesystem::path out;
};
FaultyBuild BuildWithFaultySource(TempDir& dir, const std::string& command, const std::string& assets,
                                  const std::string& file, const std::string& text);

// The colour the synthetic art sheet holds at (x, y).
uint32_t SheetColor(int x, int y);

// The current folder is the data folder while this lives: headless games read
// their pictures and levels from it, as the game does from its own.
struct InDataFolder {
    InDataFolder();
    ~InDataFolder();
    InDataFolder(const InDataFolder&) = delete;
    InDataFolder& operator=(const InDataFolder&) = delete;
    std::filesystem::path before;
};

// The shipped level N (1..19) in the data folder.
std::string ShippedLevelPath(int n);

}  // namespace testing_support
