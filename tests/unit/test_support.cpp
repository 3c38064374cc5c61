/*
 * Drives the real game code without a window and makes the files it reads. A level drawn as text
 * becomes bytes through the game's own encoder, then a numbered scratch file, which Play starts as
 * a test level. Frames then steps the session, while a listener and a dialog hook collect its log
 * lines and message boxes. The two sheets and the hook belong to the whole program, so a count of
 * live rigs decides when they are made and freed. Further helpers run the build tool on altered
 * sources and switch the current folder.
 */
#include "test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app.h"
#include "controls.h"
#include "game_control.h"
#include "level_file.h"
#include "media_globals.h"
#include "menu.h"
#include "headless.h"
#include "ndx_dialog.h"

namespace testing_support {

namespace {
// The rig that receives message boxes: the one built last, or null once that one is gone, even if
// an older rig still lives.
Headless* g_current = nullptr;
int g_rigs = 0;  // Headless rigs alive

// A character without a case of its own, '.' included, becomes 0, so a mistyped tile turns into
// empty space without an error.
int8_t CodeOf(char c) {
    switch (c) {
        case '#': return 1;
        case '%': return 5;
        case 'H': return 2;
        case 's': return 3;
        case 'X': return -1;
        default: return 0;
    }
}
}  // namespace

TinyLevel WideRoom() {
    TinyLevel t;
    t.rows = {"####################", "#..................#", "#..................#", "#..................#",
              "#..................#", "#..................#", "#..................#", "#..................#",
              "####################"};
    return t;
}

// The process id in the name keeps test programs running side by side out of each other's files.
std::filesystem::path ScratchDir() {
    struct Scratch {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("mirkvault-tests-" + std::to_string(::getpid()));
        Scratch() { std::filesystem::create_directories(path); }
        ~Scratch() {
            // The error-code overload does not throw on a file system error, which matters in a
            // destructor that runs at program exit.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Scratch scratch;
    return scratch.path;
}

// The tag alone names the folder, so leftovers are cleared first. Two live at once need different
// tags, or the second empties the first's folder.
TempDir::TempDir(const std::string& tag) {
    path = ScratchDir() / tag;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempDir::~TempDir() { std::filesystem::remove_all(path); }

// A command ended by a signal has no exit status and gives -1.
int RunTool(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as an empty string.
std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

FaultyBuild BuildWithFaultySource(TempDir& dir, const std::string& command, const std::string& assets,
                                  const std::string& file, const std::string& text) {
    const std::filesystem::path src = dir.path / "src", err = dir.path / "stderr.txt";
    std::filesystem::copy(std::filesystem::path(MIRKVAULT_SOURCE_DIR) / "assets" / assets, src);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the tool starts.
    std::ofstream(src / file, std::ios::binary | std::ios::trunc) << text;
    FaultyBuild result;
    result.out = dir.path / "out";
    result.status = RunTool(std::string(MIRKVAULT_TOOL) + " " + command + " " + src.string() + " " +
                            result.out.string() + " 2> " + err.string());
    result.errors = Slurp(err);
    return result;
}

// Red is fixed at 0x80, green holds y and blue holds x: (18, 5) gives 0x800512. Both coordinates
// wrap at 256, so no two pixels of a 256-wide sheet up to 256 high share a colour.
uint32_t SheetColor(int x, int y) { return 0x800000u | (uint32_t(y & 0xFF) << 8) | uint32_t(x & 0xFF); }

// Through the game's own encoder; the sizes are written as given, so a test
// can make a file that lies about them.
std::vector<unsigned char> LevelBytes(int tileWidth, int tileHeight, int tilesPerRow, int columns, int rows,
                                      const std::vector<int8_t>& tiles, const std::vector<LevelObjectRecord>& objects) {
    levelfile::Level level;
    level.tileWidth = tileWidth;
    level.tileHeight = tileHeight;
    level.tilesPerRow = tilesPerRow;
    level.columns = columns;
    level.rows = rows;
    level.tiles = tiles;
    level.objects = objects;
    return levelfile::EncodeLevel(level);
}

// The first row sets the column count and the tiles are joined row after row, so rows must be
// equally long or the later tiles shift.
std::vector<unsigned char> TinyLevel::Bytes() const {
    const int columns = rows.empty() ? 0 : int(rows[0].size());
    std::vector<int8_t> tiles;
    for (const std::string& row : rows)
        for (char c : row) tiles.push_back(CodeOf(c));
    return LevelBytes(tileWidth, tileHeight, tilesPerRow, columns, int(rows.size()), tiles, objects);
}

// The counter keeps equal stems apart: 0-level.lev, then 1-level.lev. The path comes back even
// when the file could not be opened.
std::string WriteTempFile(const std::string& stem, const std::vector<unsigned char>& bytes) {
    static int counter = 0;
    const std::string path = (ScratchDir() / (std::to_string(counter++) + "-" + stem)).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

std::string TinyLevel::Write() const { return WriteTempFile("level.lev", Bytes()); }

Headless::Headless() {
    g_current = this;
    // The hook captures nothing and finds its rig through g_current, so a box shown while that is
    // null is dropped.
    NDX_SetDialogHook([](const char* caption, const char* text, bool) {
        if (g_current) g_current->boxes.emplace_back(caption, text);
    });
    // The sheets are the program's, shared by every session: made by the
    // first of the rigs alive at once and freed with the last.
    if (g_rigs++ == 0) {
        pArtSheet = new NDX_Surface;
        pArtSheet->Create(nullptr, 256, 128);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 256; ++x) pArtSheet->SetPixel(x, y, SheetColor(x, y));
        pMenuSheet = new NDX_Surface;
        pMenuSheet->Create(nullptr, 256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) pMenuSheet->SetPixel(x, y, SheetColor(x, y));
    }

    ResetProgram(game);
    AttachHeadless(game, 0.01);
    game.pLogListener = [this](const std::string& line) { log.push_back(line); };
    bStarted = 1;
}

Headless::~Headless() {
    // Freed in the destructor's body, while log still exists: as a later member it is destroyed
    // before game, and the listener writes to it.
    FreeGame(game);
    FreeMenu(game);
    if (g_current == this) g_current = nullptr;
    if (--g_rigs > 0) return;
    FreeMedia();
    NDX_SetDialogHook(nullptr);
}

void Headless::Hold(int scanCode, bool down) { game.pInput->ScriptKeys[scanCode] = down ? 0x80 : 0; }

void Headless::Play(const TinyLevel& level) {
    // The flag and path must be set before NewGame, and the banner time cleared after it.
    game.bLevelTest = 1;
    game.sLevelTestPath = level.Write();
    NewGame(game);
    game.fBannerTime = 0;
}

// The step is set on each call, so an earlier call's dt does not carry over. Frames(50) advances
// the clock by 0.5 s.
void Headless::Frames(int count, double dt) {
    game.timer.SetFixedStep(dt);
    for (int i = 0; i < count; ++i) DoFrame(game);
}

std::vector<std::string> Headless::TakeLog() {
    std::vector<std::string> texts;
    // Cuts everything through the first double space.
    for (const std::string& line : log) texts.push_back(line.substr(line.find("  ") + 2));
    log.clear();
    return texts;
}

void Headless::ReleaseAll() {
    for (auto& k : game.pInput->ScriptKeys) k = 0;
    game.pInput->ScriptButton = 0;
}

// The current folder belongs to the whole process, so nested objects must end in reverse order to
// restore the right one.
InDataFolder::InDataFolder() : before(std::filesystem::current_path()) {
    std::filesystem::current_path(MIRKVAULT_DATA_DIR);
}

InDataFolder::~InDataFolder() { std::filesystem::current_path(before); }

std::string ShippedLevelPath(int n) {
    return std::string(MIRKVAULT_DATA_DIR) + "/levels/level" + std::to_string(n) + ".lev";
}

}  // namespace testing_support
