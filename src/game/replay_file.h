#pragma once
// A replay: what one run of a level started from and what each of its frames
// consumed, in a small versioned file (docs/replays.md). Played back into a
// headless session through the script player (src/search/replay_player.h),
// it gives the run again, frame for frame.
//
// Actions are kept, never keys: a replay plays the same whatever keys its
// player had bound, and is mapped to the default keys when played.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The format written; every earlier one is still read.
constexpr uint32_t kReplayFormatVersion = 2;
// A replay file is refused above this size before a byte is read: an hour
// of play at a fresh frame time every frame was about 5 MB in format 1.
constexpr size_t kMaxReplayBytes = 16u << 20;
// The most frames a file may claim; a claim is also bounded by its size.
constexpr uint64_t kMaxReplayFrames = 1ull << 28;

// How a run ended: Left is a run still going when it was left (the pause
// menu's way to the menu, the window closed), which a replay plays to its
// last frame with the level still in play; Quit is Escape.
enum class Replay_Outcome : uint8_t { Left, Finished, Died, GaveUp, Quit };
const char* OutcomeName(Replay_Outcome outcome);

// The actions held in a frame, and what was pressed after it, as bits.
enum Replay_Bits : uint32_t {
    kReplayWalkLeft = 1u << 0,
    kReplayWalkRight = 1u << 1,
    kReplayClimbUp = 1u << 2,
    kReplayClimbDown = 1u << 3,
    kReplayConfirm = 1u << 4,
    kReplayButton = 1u << 5,   // the pointer's left button
    kReplayEscape = 1u << 6,   // Escape pressed after the frame
    kReplayGiveUp = 1u << 7,   // give up pressed after the frame
    kReplayAllBits = (1u << 8) - 1,
};

struct Replay_Frame {
    uint64_t dtBits = 0;  // the frame time's exact bits (an IEEE double)
    uint32_t bits = 0;    // Replay_Bits
    int mouseX = 0, mouseY = 0;

    double Dt() const;
    bool operator==(const Replay_Frame& o) const {
        return dtBits == o.dtBits && bits == o.bits && mouseX == o.mouseX && mouseY == o.mouseY;
    }
};

// What the run started from: the session right after the frame in which
// its level was loaded (its banner begins).
struct Replay_Header {
    std::string gameVersion;   // the build that recorded it, for people
    std::string campaign;      // "" the game's nineteen, else the pack's digest (progress.h)
    std::string levelName;     // the level file's name, without its folder
    uint64_t levelDigest = 0;  // LevelDigest of the level file's bytes
    int level = 1;
    int lives = 0;
    int score = 0;
    uint32_t randomState = 0;
    uint64_t gameTimeBits = 0;  // fGameTime's bits
    int gameFromStart = 0;
    int logLine = 0;
    // How it ended, and the level's time then (fLevelTime's bits).
    Replay_Outcome outcome = Replay_Outcome::Left;
    uint64_t levelTimeBits = 0;
};

// Frames kept as runs of the same frame: memory follows the file's size,
// never the number of frames it claims.
struct Replay_Run {
    uint64_t count = 0;
    Replay_Frame frame;
};

struct Replay {
    Replay_Header header;
    std::vector<Replay_Run> runs;

    // One more frame, joined to the last run when it is the same.
    void Append(const Replay_Frame& frame);
    uint64_t FrameCount() const;
    double LevelTime() const;
};

// The level file's digest: FNV-1a over its bytes (64 bits).
uint64_t LevelDigest(const std::vector<uint8_t>& bytes);

// The file's bytes (in `version`, 1 or 2: the older kept for tests of the
// files it made), and back. Decoding refuses anything that is not a
// replay of a format this build reads whole (a wrong magic or version, a field out of
// range, a count larger than the rest of the file can hold, bytes left
// over) with one line saying why, and never allocates more than a bound
// of the input's size.
std::vector<uint8_t> EncodeReplay(const Replay& replay, uint32_t version = kReplayFormatVersion);
bool DecodeReplay(const uint8_t* data, size_t size, Replay* replay, std::string* error);

// Through the one bounded reader and the atomic writer; the error names
// the file.
bool ReadReplay(const std::string& path, Replay* replay, std::string* error);
bool WriteReplay(const std::string& path, const Replay& replay, std::string* error);
