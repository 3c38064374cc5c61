#pragma once
// Where the player can ever be in a level, flooded from its start over the
// map without playing a frame: the cheap first answer to whether a key can
// be reached at all, before any search, for the editor's verdict and for
// `mirkvault-tool check`.
//
// The flood holds more places than the game can reach, never fewer, so a key
// it leaves out is truly out of reach. Over the places the player's box may
// have its top-left pixel (the four corner probes of the game's blocking test
// clear, collision.h) it goes sideways and down from any of them (walking,
// steering a fall, climbing down, all taken as possible anywhere), up only
// where the game's ladder probes find a ladder, and to the column a climb
// snaps to. A lift (any kind that travels to an end point) counts once the
// flood comes where a rider's feet could meet its deck anywhere on its way:
// from then on every clear place of the rectangle its riders can be carried
// over is reached. Enemies and drops are left out: they only cost lives.
//
// The places are whole pixels and a frame's step is taken to move less than
// a pixel each way (the searches' frames move 0.7 pixels at most); a frame
// long enough to jump a wall is the game's own oddity, and no search follows
// it either. Where the game could do what this does not follow (the player
// starting inside solid tiles, a climb that would snap into them, a map or a
// crowd of lifts too large to flood quickly), the flood gives no answer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "level.h"

namespace reach {

class ReachFlood {
public:
    // The map and the records as the game loads them; the map must outlive
    // the flood.
    ReachFlood(const CLevel& map, const std::vector<LevelObjectRecord>& objects);

    // Floods at least `work` more places (a place is a few tile lookups);
    // true once done.
    bool Step(long long work);
    bool Done() const { return done_; }
    // Once done: false when the flood gives no answer on this level.
    bool Decides() const { return decides_; }
    // Whether the player's box may have its top-left pixel at (px, py).
    bool Reaches(int px, int py) const;
    // Once done and deciding: the records (indices into the objects) of the
    // keys whose box no place reached overlaps, in the file's order.
    const std::vector<size_t>& KeysOutOfReach() const { return keysOut_; }
    // Once done and deciding: for each tile of the map, row by row, whether
    // the middle of a reached box lies in it.
    std::vector<uint8_t> TilesReached() const;

    // The most pixels a map may have for the flood (2048 x 2048), and the
    // most work it spends before it gives up.
    static constexpr long long kMostPlaces = 1LL << 22;
    static constexpr long long kMostWork = 1LL << 26;

private:
    struct Lift {
        // Where a rider's feet may meet the deck, and where riders are
        // carried (inside the map; rows from rideTop on are still to add).
        int meetLeft, meetTop, meetRight, meetBottom;
        int rideLeft, rideTop, rideRight, rideBottom;
    };
    bool Blocked(int px, int py) const;
    bool Climbs(int px, int py, bool up) const;
    void Add(int px, int py);
    void Visit(int px, int py);
    void GiveUp();
    void Finish();

    const CLevel& map_;
    std::vector<LevelObjectRecord> keys_;
    std::vector<size_t> keyRecords_;
    int width_ = 0, height_ = 0;              // the map, in pixels
    int playerWidth_ = 0, playerHeight_ = 0;
    int keyWidth_ = 0, keyHeight_ = 0;
    std::vector<uint8_t> reached_;            // a byte for each pixel of the map
    std::vector<int32_t> open_;               // reached places whose moves are still to be taken
    std::vector<Lift> waiting_;               // lifts not met yet
    std::vector<Lift> riding_;                // met: their riders' places still to add
    long long work_ = 0;
    bool decides_ = true;
    bool done_ = false;
    std::vector<size_t> keysOut_;
};

}  // namespace reach
