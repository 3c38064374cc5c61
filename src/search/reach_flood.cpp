#include "reach_flood.h"

#include <algorithm>

#include "collision.h"
#include "game_control.h"
#include "object_kinds.h"

namespace reach {

namespace {

constexpr uint8_t kUnknown = 0, kReached = 1, kBlocked = 2;

int Clip(long long v) { return int(std::max<long long>(-(1LL << 30), std::min<long long>(v, 1LL << 30))); }

}  // namespace

ReachFlood::ReachFlood(const CLevel& map, const std::vector<LevelObjectRecord>& objects) : map_(map) {
    const ObjectKind* player = FindObjectKind(OBJ_PLAYER);
    const ObjectKind* key = FindObjectKind(OBJ_KEY);
    const long long w = static_cast<long long>(map.columns) * map.tileWidth;
    const long long h = static_cast<long long>(map.rows) * map.tileHeight;
    const int start = PlayerRecordOf(objects);
    if (!player || !key || start < 0 || w <= 0 || h <= 0 || w * h > kMostPlaces) {
        GiveUp();
        return;
    }
    width_ = int(w);
    height_ = int(h);
    playerWidth_ = player->width;
    playerHeight_ = player->height;
    keyWidth_ = key->width;
    keyHeight_ = key->height;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].type == OBJ_KEY) {
            keys_.push_back(objects[i]);
            keyRecords_.push_back(i);
        }
    // Each lift with an end point; the game makes one without any vanish at
    // its first update, before anyone could ride it. Of several end points
    // the game takes the last; the flood takes the rectangle of them all.
    const long long pw = playerWidth_, ph = playerHeight_;
    for (const LevelObjectRecord& o : objects) {
        const ObjectKind* kind = FindObjectKind(o.type);
        if (!kind || !kind->endPointType) continue;
        long long left = o.x, right = o.x, top = o.y, bottom = o.y;
        bool ends = false;
        for (const LevelObjectRecord& e : objects)
            if (e.type == kind->endPointType && e.linkId == o.linkId) {
                ends = true;
                left = std::min<long long>(left, e.x);
                right = std::max<long long>(right, e.x);
                top = std::min<long long>(top, e.y);
                bottom = std::max<long long>(bottom, e.y);
            }
        if (!ends) continue;
        // The deck is anywhere in that rectangle. Feet (the box's last four
        // rows) meet it from up to seven rows above its top, mounting puts
        // the rider's feet on it, and a rider is let off past either end by
        // a step; a pixel or two more each way for the frames' fractions.
        Lift lift;
        lift.meetLeft = Clip(left - pw - 1);
        lift.meetRight = Clip(right + kind->width + 1);
        lift.meetTop = Clip(top - ph - 1);
        lift.meetBottom = Clip(bottom - ph + 8);
        // Where riders are carried, cut to the map (nothing outside it is
        // a place).
        lift.rideLeft = std::max(0, Clip(left - pw - 2));
        lift.rideRight = std::min(width_ - 1, Clip(right + kind->width + 2));
        lift.rideTop = std::max(0, Clip(top - ph - 2));
        lift.rideBottom = std::min(height_ - 1, Clip(bottom - ph + 2));
        if (lift.rideLeft > lift.rideRight || lift.rideTop > lift.rideBottom) continue;
        waiting_.push_back(lift);
    }
    reached_.assign(size_t(w * h), kUnknown);
    const LevelObjectRecord& p = objects[size_t(start)];
    // A start inside solid tiles is pushed up by the game's fall, which the
    // flood does not follow.
    if (p.x < 0 || p.y < 0 || p.x >= width_ || p.y >= height_ || Blocked(p.x, p.y))
        GiveUp();
    else
        Add(p.x, p.y);
}

bool ReachFlood::Blocked(int px, int py) const {
    return BoxBlockedAt(&map_, px, py, playerWidth_, playerHeight_);
}

// The game's ladder probes (collision.h) at this place; at the map's left or
// top edge the place also stands for a box up to a pixel outside it, whose
// probes fall a pixel apart, and either counts.
bool ReachFlood::Climbs(int px, int py, bool up) const {
    const double xs[] = {double(px), px == 0 ? -0.5 : double(px)};
    const double ys[] = {double(py), py == 0 ? -0.5 : double(py)};
    for (double x : xs)
        for (double y : ys) {
            const LadderProbes probe = LadderProbesOf(x, y, playerWidth_, playerHeight_);
            if (LadderAcross(&map_, probe, up ? probe.bottomRow : probe.belowRow)) return true;
        }
    return false;
}

bool ReachFlood::Reaches(int px, int py) const {
    if (px < 0 || py < 0 || px >= width_ || py >= height_ || reached_.empty()) return false;
    return reached_[size_t(py) * size_t(width_) + size_t(px)] == kReached;
}

void ReachFlood::Add(int px, int py) {
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return;
    uint8_t& place = reached_[size_t(py) * size_t(width_) + size_t(px)];
    if (place != kUnknown) return;
    ++work_;
    if (Blocked(px, py)) {
        place = kBlocked;
        return;
    }
    place = kReached;
    open_.push_back(py * width_ + px);
    // Lifts whose deck these feet could meet are ridden (their places are
    // added by Step, a row at a time).
    for (size_t k = 0; k < waiting_.size();) {
        const Lift& l = waiting_[k];
        ++work_;
        if (px >= l.meetLeft && px <= l.meetRight && py >= l.meetTop && py <= l.meetBottom) {
            riding_.push_back(l);
            waiting_[k] = waiting_.back();
            waiting_.pop_back();
        } else {
            ++k;
        }
    }
}

// The moves from a reached place: sideways and down always, up where a
// climb goes up, and to where a climb up or down snaps the box to its
// ladder's column.
void ReachFlood::Visit(int px, int py) {
    const bool up = Climbs(px, py, true);
    if (up || Climbs(px, py, false)) {
        const int snapped = px + LadderSnapOf(px, map_.tileWidth);
        // A snap into solid tiles leaves the box inside them, which the
        // game's fall then pushes up: not followed.
        if (snapped != px && Blocked(snapped, py)) return GiveUp();
        Add(snapped, py);
    }
    Add(px - 1, py);
    Add(px + 1, py);
    for (int dx = -1; dx <= 1; ++dx) {
        Add(px + dx, py + 1);
        if (up) Add(px + dx, py - 1);
    }
}

bool ReachFlood::Step(long long work) {
    const long long until = work_ + std::max(1LL, work);
    while (!done_ && work_ < until) {
        if (work_ > kMostWork) {
            GiveUp();
        } else if (!riding_.empty()) {
            // One row of where a lift's riders are carried. The row is taken
            // off the list first: its places may meet other lifts, which
            // Add puts on the list.
            Lift& l = riding_.back();
            const int row = l.rideTop++, left = l.rideLeft, right = l.rideRight;
            if (l.rideTop > l.rideBottom) riding_.pop_back();
            for (int x = left; x <= right; ++x) Add(x, row);
            work_ += 1;
        } else if (!open_.empty()) {
            const int32_t at = open_.back();
            open_.pop_back();
            ++work_;
            Visit(at % width_, at / width_);
        } else {
            Finish();
        }
    }
    return done_;
}

// A key is reached where a reached box overlaps its box (the game's
// touching test: strict overlap of the two).
void ReachFlood::Finish() {
    for (size_t k = 0; k < keys_.size(); ++k) {
        const long long kx = keys_[k].x, ky = keys_[k].y;
        const long long left = std::max(0LL, kx - playerWidth_ + 1), right = std::min<long long>(width_ - 1, kx + keyWidth_ - 1);
        const long long top = std::max(0LL, ky - playerHeight_ + 1), bottom = std::min<long long>(height_ - 1, ky + keyHeight_ - 1);
        bool touched = false;
        for (long long y = top; y <= bottom && !touched; ++y)
            for (long long x = left; x <= right && !touched; ++x) touched = Reaches(int(x), int(y));
        if (!touched) keysOut_.push_back(keyRecords_[k]);
    }
    done_ = true;
    open_ = {};
}

std::vector<uint8_t> ReachFlood::TilesReached() const {
    std::vector<uint8_t> tiles;
    if (!done_ || !decides_) return tiles;
    tiles.assign(size_t(map_.columns) * size_t(map_.rows), 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (reached_[size_t(y) * size_t(width_) + size_t(x)] != kReached) continue;
            const int c = (x + playerWidth_ / 2) / map_.tileWidth, r = (y + playerHeight_ / 2) / map_.tileHeight;
            if (c < map_.columns && r < map_.rows) tiles[size_t(r) * size_t(map_.columns) + size_t(c)] = 1;
        }
    return tiles;
}

void ReachFlood::GiveUp() {
    decides_ = false;
    done_ = true;
    keysOut_.clear();
    open_ = {};
    riding_.clear();
    waiting_.clear();
}

}  // namespace reach
