// `mirkvault-tool soak`: the whole game, headless, driven by seeded random
// input for as many frames as asked, checking after every frame what the
// game's rules guarantee. Run under the sanitizers it finds what no scripted
// replay reaches; run in a release build it shows whether memory stays flat.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game_frame.h"
#include "command_registry.h"
#include "ndx_number.h"
#include "game_control.h"
#include "game_object.h"
#include "headless.h"
#include "menu.h"
#include "ndx_platform.h"
#include "player.h"
#include "script_player.h"
#include "tool_paths.h"
#include "world.h"

static int RunSoak(int argc, char** argv);
static const bool registered =
    RegisterToolCommand({"soak", "play the whole game headless on seeded random input, checking invariants", RunSoak});

namespace {

const char kHelp[] =
    "usage: mirkvault-tool soak [--data DIR] [--frames N] [--seed S] [--max-growth-kb KB]\n"
    "\n"
    "Plays the game from the main menu without a window and without sound, on\n"
    "random keys, mouse moves, clicks and frame times drawn from the seed: new\n"
    "games, all nineteen levels (a new game may start on any of them, and now\n"
    "and then a level counts as done), deaths, game overs and the end of the\n"
    "game. After every frame it checks that a level in play has exactly one\n"
    "player, that the level is the list's first entry, that every listed object\n"
    "is alive, and the key and life counts. Prints a summary with the peak\n"
    "memory after 50000 frames and at the end.\n"
    "\n"
    "  --frames N         frames to run (default 500000)\n"
    "  --seed S           the random seed (default 1)\n"
    "  --max-growth-kb KB fail when the peak memory at the end exceeds the one\n"
    "                     after 50000 frames by more than KB kilobytes\n"
    "\n"
    "Exit status: 0 all well, 1 an invariant broke, 2 usage or start-up fault.\n";

constexpr long long kMemoryMark = 50000;

// Peak resident memory of this process so far, in kilobytes.
long PeakKb() { return NDX_PeakMemoryKb(); }

// The bounds of the numbers it takes: a trillion frames is years of play.
constexpr long long kMaxFrames = 1000000000000LL;
constexpr long long kMaxGrowthKb = 1LL << 40;

// Over the menu's Exit entry, or a pixel past its reacting area on the right
// and at the bottom, in either layout of its headless menu (with Continue
// listed or not; Replays is never listed there): pressing
// there would end the program, and so would Return once the pointer has moved
// the menu's light there, so the soak's pointer never goes there.
bool OverExit(int x, int y) {
    for (int i = 0; i < kMenuEntryCount; ++i) {
        if (kMenuEntries[i].onClick != OnExit) continue;
        for (bool withContinue : {false, true}) {
            const NDX_Rect r = MenuEntryScreen(i, withContinue, false);
            if (x >= r.left && x <= r.right + 1 && y >= r.top && y <= r.bottom + 1) return true;
        }
    }
    return false;
}

struct Stats {
    long long games = 0, gameOvers = 0, endings = 0, aboutBoxes = 0, levelsDone = 0, warps = 0;
    std::set<int> levelsPlayed;
};

// What the game's rules guarantee after every frame; the first broken one,
// or an empty string.
std::string BrokenInvariant(const Game_Session& g) {
    if (g.bRunning != 1) return "the game stopped running";
    if (g.nGameMode == MODE_MENU) {
        if (!g.pMenuSprites || g.pMenuSprites->Count() != MenuSpriteCount(g)) return "the menu does not hold its entries, its title and its pointer";
        return "";
    }
    if (g.nGameMode != MODE_GAME) return "";
    if (!g.pGameControl) return "a game without its object list";
    const Object_List& list = *g.pGameControl;
    const GO_Player* pPlayer = g.pPlayer;
    const GO_Level* pLevel = g.pLevel;
    int players = 0, levels = 0;
    bool playerListed = false;
    for (int i = 0; i < list.Count(); ++i) {
        // A virtual call on every entry: a destroyed one is caught here (the
        // sanitizer build reports the use after free).
        auto* object = static_cast<Game_Object*>(list.At(i));
        if (dynamic_cast<GO_Player*>(object)) ++players;
        if (object->kind == KIND_LEVEL) ++levels;
        if (object == pPlayer) playerListed = true;
    }
    if (g.fGameOverTime == 0 && pLevel) {
        if (list.Count() == 0 || list.At(0) != pLevel) return "the level is not the list's first entry";
        if (levels != 1) return "not exactly one level object listed";
        if (players != 1 || !pPlayer || !playerListed) return "not exactly one player while a level is played";
    }
    if (list.nKeysTaken < 0 || list.nKeysTaken > list.nKeys) return "more keys taken than the level holds";
    if (g.nLives < -1 || g.nLives > START_LIVES) return "lives out of range";
    if (g.nLevel < FIRST_LEVEL || g.nLevel > LAST_LEVEL + 1) return "level number out of range";
    return "";
}

struct Options {
    long long frames = 500000, seed = 1, maxGrowthKb = -1;
    std::string dataDir = tool_paths::DefaultDataDir();
};

// Returns -1 when the run may go on, else the exit status.
int ParseArguments(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fputs(kHelp, stderr);
            return 2;
        }
        const char* value = argv[++i];
        bool ok = true;
        if (a == "--frames")
            ok = ndx_number::ParseWhole(value, 1, kMaxFrames, &o->frames);
        else if (a == "--seed")
            ok = ndx_number::ParseWhole(value, 0, ndx_number::kMaxWhole, &o->seed);
        else if (a == "--max-growth-kb")
            ok = ndx_number::ParseWhole(value, 0, kMaxGrowthKb, &o->maxGrowthKb);
        else if (a == "--data")
            o->dataDir = value;
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "mirkvault-tool soak: bad argument %s %s (frames 1 to %lld, seed 0 to %lld, KB 0 to %lld)\n",
                         a.c_str(), value, kMaxFrames, ndx_number::kMaxWhole, kMaxGrowthKb);
            return 2;
        }
    }
    return -1;
}

// The random player: stretches of held keys, a pointer and a button, and a
// frame time, as a restless player would give them, each a script segment.
class RandomPlayer {
public:
    explicit RandomPlayer(long long seed) : random_(static_cast<unsigned long long>(seed)) {}

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // The input of the next frame.
    const sim::ScriptSegment& Next() {
        if (left_-- <= 0) NewStretch();
        return input_;
    }

private:
    void NewStretch() {
        left_ = Between(1, 90);
        input_.keys.clear();
        for (int key : {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN})
            if (Chance(0.3)) input_.keys.push_back(key);
        if (Chance(0.03)) input_.keys.push_back(MENU_RETURN_KEY);
        input_.hasMouse = true;
        do {
            input_.mouseX = Between(0, 319);
            input_.mouseY = Between(0, 239);
        } while (OverExit(input_.mouseX, input_.mouseY));
        input_.button = Chance(0.3);
        const double r = std::uniform_real_distribution<double>(0, 1)(random_);
        input_.hasDt = true;
        input_.dt = r < 0.7   ? 1.0 / 60
                    : r < 0.9 ? std::uniform_real_distribution<double>(0.001, 0.05)(random_)
                    : r < 0.98 ? std::uniform_real_distribution<double>(0.05, 0.2)(random_)
                               : std::uniform_real_distribution<double>(0.2, 0.5)(random_);
    }

    std::mt19937_64 random_;
    long long left_ = 0;
    sim::ScriptSegment input_;
};

// What happened after a frame: new games (half of them moved to a level of
// their own), levels now and then counted as done, endings and game overs.
// Returns what broke, or an empty string.
std::string AfterFrame(Game_Session& game, RandomPlayer& player, int lastMode, Stats& stats) {
    std::string broken;
    if (game.nGameMode == MODE_GAME && lastMode != MODE_GAME) {
        ++stats.games;
        // Half the new games start on a level of their own, so that all
        // nineteen are played without finishing the ones before.
        if (player.Chance(0.5)) {
            game.nLevel = player.Between(FIRST_LEVEL, LAST_LEVEL);
            if (!LoadLevel(game, game.nLevel)) broken = "a shipped level failed to load";
            ++stats.warps;
        }
    }
    if (game.nGameMode == MODE_GAME && game.fGameOverTime == 0 && game.fBannerTime == 0 && game.fPauseTime == 0 &&
        game.pLevel) {
        stats.levelsPlayed.insert(game.nLevel);
        // Now and then the level counts as done, as when its last key is
        // taken: the way on to the next level and to the game's end.
        if (player.Chance(1.0 / 1500)) {
            game.LevelDone();
            ++stats.levelsDone;
        }
    }
    if (lastMode == MODE_GAME && game.nGameMode == MODE_END) ++stats.endings;
    if (lastMode == MODE_GAME && game.nGameMode == MODE_MENU) ++stats.gameOvers;
    if (broken.empty()) broken = BrokenInvariant(game);
    return broken;
}

struct Run {
    long long frames = 0;
    std::string broken;
    long peakAtMark = -1, peakAtEnd = -1;
};

Run Play(Game_Session& game, const Options& o, Stats& stats) {
    RandomPlayer player(o.seed);
    Run run;
    int lastMode = game.nGameMode;
    long long frame = 0;
    for (; frame < o.frames && run.broken.empty(); ++frame) {
        const sim::ScriptSegment& input = player.Next();
        sim::PlayFrame(game, &input, input.dt);
        run.broken = AfterFrame(game, player, lastMode, stats);
        lastMode = game.nGameMode;
        if (frame + 1 == kMemoryMark) run.peakAtMark = PeakKb();
    }
    run.frames = frame;
    run.peakAtEnd = PeakKb();
    return run;
}

int Report(const Options& o, const Stats& stats, const Run& run) {
    if (!run.broken.empty())
        std::fprintf(stderr, "mirkvault-tool soak: frame %lld: %s\n", run.frames - 1, run.broken.c_str());
    std::printf("soak: %lld frames, seed %lld: %lld games, %lld game overs, %lld game ends, %lld levels done, "
                "%lld about boxes, %zu of %d levels played\n",
                run.frames, o.seed, stats.games, stats.gameOvers, stats.endings, stats.levelsDone, stats.aboutBoxes,
                stats.levelsPlayed.size(), LAST_LEVEL);
    std::printf("soak: peak memory %ld kB after %lld frames, %ld kB at the end\n", run.peakAtMark, kMemoryMark,
                run.peakAtEnd);
    int status = run.broken.empty() ? 0 : 1;
    if (o.maxGrowthKb >= 0 && run.peakAtMark >= 0 && run.peakAtEnd - run.peakAtMark > o.maxGrowthKb) {
        std::fprintf(stderr, "mirkvault-tool soak: peak memory grew by %ld kB, more than %lld kB\n",
                     run.peakAtEnd - run.peakAtMark, o.maxGrowthKb);
        status = 1;
    }
    return status;
}

}  // namespace

static int RunSoak(int argc, char** argv) {
    Options o;
    if (const int status = ParseArguments(argc, argv, &o); status >= 0) return status;
    const std::string& dataDir = o.dataDir;
    if (!tool_paths::EnterFolder(dataDir, nullptr)) {
        std::fprintf(stderr, "mirkvault-tool soak: cannot enter the data folder '%s'\n", dataDir.c_str());
        return 2;
    }

    // Nothing is traced or shown: the boxes go to standard error alone (as
    // in every command of the tool), the log is not listened to.
    Headless_Session game = StartWholeGame(1.0 / 60);
    if (!game) {
        std::fprintf(stderr, "mirkvault-tool soak: the game's media could not be started in '%s'\n", dataDir.c_str());
        return 2;
    }
    Stats stats;
    game->pShowAbout = [&stats] { ++stats.aboutBoxes; };

    const Run run = Play(*game, o, stats);
    const int status = Report(o, stats, run);

    game.reset();
    return status;
}
