#include "replay_file.h"

#include <cmath>
#include <cstring>

#include "ndx_file.h"

namespace {

const char kMagic[4] = {'M', 'V', 'R', 'P'};
constexpr uint32_t kDtChanged = 1u << 8;
constexpr uint32_t kMouseChanged = 1u << 9;
constexpr size_t kMaxText = 255;
// The pointer as the window hands it to the view (sim_script.h's bounds).
constexpr int kMaxMouseX = 319;
constexpr int kMaxMouseY = 239;

double FromBits(uint64_t b) {
    double v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

class Out {
public:
    void Byte(uint8_t b) { bytes.push_back(b); }
    void Var(uint64_t v) {
        while (v >= 0x80) {
            Byte(uint8_t(v | 0x80));
            v >>= 7;
        }
        Byte(uint8_t(v));
    }
    void Signed(long long v) { Var(v < 0 ? (uint64_t(-(v + 1)) << 1) | 1 : uint64_t(v) << 1); }
    void Fixed(uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(uint8_t(v >> (8 * i)));
    }
    void Text(const std::string& s) {
        const size_t n = s.size() < kMaxText ? s.size() : kMaxText;
        Var(n);
        bytes.insert(bytes.end(), s.begin(), s.begin() + long(n));
    }
    std::vector<uint8_t> bytes;
};

class In {
public:
    In(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    size_t Left() const { return size_t(end_ - p_); }
    bool Byte(uint8_t* b) {
        if (p_ == end_) return false;
        *b = *p_++;
        return true;
    }
    bool Var(uint64_t* v) {
        *v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            uint8_t b = 0;
            if (!Byte(&b)) return false;
            if (shift == 63 && b > 1) return false;
            *v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    bool Signed(long long* v) {
        uint64_t u = 0;
        if (!Var(&u)) return false;
        *v = (u & 1) ? -static_cast<long long>(u >> 1) - 1 : static_cast<long long>(u >> 1);
        return true;
    }
    bool Fixed(uint64_t* v) {
        if (Left() < 8) return false;
        *v = 0;
        for (int i = 0; i < 8; ++i) *v |= uint64_t(*p_++) << (8 * i);
        return true;
    }
    bool Text(std::string* s) {
        uint64_t n = 0;
        if (!Var(&n) || n > kMaxText || n > Left()) return false;
        s->assign(reinterpret_cast<const char*>(p_), size_t(n));
        p_ += n;
        return true;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

bool Whole(long long v, long long lo, long long hi, int* out) {
    if (v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

bool GoodDt(uint64_t bits) {
    const double dt = FromBits(bits);
    return std::isfinite(dt) && dt > 0;
}

}  // namespace

const char* OutcomeName(Replay_Outcome outcome) {
    switch (outcome) {
        case Replay_Outcome::Left: return "left";
        case Replay_Outcome::Finished: return "finished";
        case Replay_Outcome::Died: return "died";
        case Replay_Outcome::GaveUp: return "gave up";
        case Replay_Outcome::Quit: return "quit";
    }
    return "?";
}

double Replay_Frame::Dt() const { return FromBits(dtBits); }

void Replay::Append(const Replay_Frame& frame) {
    if (!runs.empty() && runs.back().frame == frame) {
        ++runs.back().count;
        return;
    }
    runs.push_back({1, frame});
}

uint64_t Replay::FrameCount() const {
    uint64_t n = 0;
    for (const Replay_Run& r : runs) n += r.count;
    return n;
}

double Replay::LevelTime() const { return FromBits(header.levelTimeBits); }

uint64_t LevelDigest(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

std::vector<uint8_t> EncodeReplay(const Replay& replay) {
    Out o;
    const Replay_Header& h = replay.header;
    for (char c : kMagic) o.Byte(uint8_t(c));
    o.Var(kReplayFormatVersion);
    o.Text(h.gameVersion);
    o.Text(h.campaign);
    o.Text(h.levelName);
    o.Fixed(h.levelDigest);
    o.Var(uint64_t(h.level));
    o.Signed(h.lives);
    o.Signed(h.score);
    o.Var(h.randomState);
    o.Fixed(h.gameTimeBits);
    o.Var(h.gameFromStart ? 1 : 0);
    o.Var(uint64_t(h.logLine));
    o.Var(uint64_t(h.outcome));
    o.Fixed(h.levelTimeBits);
    o.Var(replay.FrameCount());
    o.Var(replay.runs.size());
    // Each run says only what changed since the run before it: the frame
    // time and the pointer change seldom in a fixed-step run.
    Replay_Frame last;
    bool first = true;
    for (const Replay_Run& r : replay.runs) {
        const Replay_Frame& f = r.frame;
        uint32_t flags = f.bits & kReplayAllBits;
        if (first || f.dtBits != last.dtBits) flags |= kDtChanged;
        if (first || f.mouseX != last.mouseX || f.mouseY != last.mouseY) flags |= kMouseChanged;
        o.Var(r.count);
        o.Var(flags);
        if (flags & kDtChanged) o.Fixed(f.dtBits);
        if (flags & kMouseChanged) {
            o.Var(uint64_t(f.mouseX));
            o.Var(uint64_t(f.mouseY));
        }
        last = f;
        first = false;
    }
    return o.bytes;
}

bool DecodeReplay(const uint8_t* data, size_t size, Replay* replay, std::string* error) {
    auto fail = [error](const std::string& why) {
        *error = why;
        return false;
    };
    In in(data, size);
    Replay r;
    Replay_Header& h = r.header;
    for (char c : kMagic) {
        uint8_t b = 0;
        if (!in.Byte(&b) || b != uint8_t(c)) return fail("not a replay (no MVRP at its start)");
    }
    uint64_t version = 0;
    if (!in.Var(&version)) return fail("cut short in its header");
    if (version != kReplayFormatVersion)
        return fail("replay format " + std::to_string(version) + ", this build reads format " +
                    std::to_string(kReplayFormatVersion));
    if (!in.Text(&h.gameVersion) || !in.Text(&h.campaign) || !in.Text(&h.levelName))
        return fail("its header's names are cut short or too long");
    uint64_t v = 0;
    long long sv = 0;
    if (!in.Fixed(&h.levelDigest)) return fail("cut short in its header");
    if (!in.Var(&v) || v < 1 || v > 9999) return fail("level number out of range");
    h.level = int(v);
    if (!in.Signed(&sv) || !Whole(sv, -1, 1000000, &h.lives)) return fail("lives out of range");
    if (!in.Signed(&sv) || !Whole(sv, -1000000000, 1000000000, &h.score)) return fail("score out of range");
    if (!in.Var(&v) || v > 0xFFFFFFFFull) return fail("random state out of range");
    h.randomState = uint32_t(v);
    if (!in.Fixed(&h.gameTimeBits) || !std::isfinite(FromBits(h.gameTimeBits)) || FromBits(h.gameTimeBits) < 0)
        return fail("game time is not a time");
    if (!in.Var(&v) || v > 1) return fail("game-from-start flag out of range");
    h.gameFromStart = int(v);
    if (!in.Var(&v) || v > 1000000000) return fail("log line number out of range");
    h.logLine = int(v);
    if (!in.Var(&v) || v > uint64_t(Replay_Outcome::Quit)) return fail("unknown outcome");
    h.outcome = Replay_Outcome(v);
    if (!in.Fixed(&h.levelTimeBits) || !std::isfinite(FromBits(h.levelTimeBits)) || FromBits(h.levelTimeBits) < 0)
        return fail("level time is not a time");
    uint64_t frames = 0, runs = 0;
    if (!in.Var(&frames) || frames > kMaxReplayFrames) return fail("frame count out of range");
    if (!in.Var(&runs) || runs > frames) return fail("more runs than frames");
    // Every run takes two bytes at least: a count that lies is caught
    // before anything is allocated for it.
    if (runs > in.Left() / 2) return fail("claims " + std::to_string(runs) + " runs in " + std::to_string(in.Left()) + " bytes");
    r.runs.reserve(size_t(runs));
    Replay_Frame last;
    uint64_t total = 0;
    for (uint64_t i = 0; i < runs; ++i) {
        Replay_Run run;
        uint64_t flags = 0;
        if (!in.Var(&run.count) || run.count == 0 || run.count > frames - total)
            return fail("run " + std::to_string(i) + ": frame count out of range");
        if (!in.Var(&flags) || flags > (kReplayAllBits | kDtChanged | kMouseChanged))
            return fail("run " + std::to_string(i) + ": unknown flags");
        if (i == 0 && (!(flags & kDtChanged) || !(flags & kMouseChanged)))
            return fail("the first run gives no frame time or pointer");
        run.frame = last;
        run.frame.bits = uint32_t(flags) & kReplayAllBits;
        if (flags & kDtChanged) {
            if (!in.Fixed(&run.frame.dtBits) || !GoodDt(run.frame.dtBits))
                return fail("run " + std::to_string(i) + ": frame time is not a positive number");
        }
        if (flags & kMouseChanged) {
            uint64_t x = 0, y = 0;
            if (!in.Var(&x) || !in.Var(&y) || x > kMaxMouseX || y > kMaxMouseY)
                return fail("run " + std::to_string(i) + ": pointer off the view");
            run.frame.mouseX = int(x);
            run.frame.mouseY = int(y);
        }
        total += run.count;
        last = run.frame;
        r.runs.push_back(run);
    }
    if (total != frames) return fail("its runs hold " + std::to_string(total) + " frames, not " + std::to_string(frames));
    if (in.Left() != 0) return fail(std::to_string(in.Left()) + " bytes after its last frame");
    *replay = std::move(r);
    return true;
}

bool ReadReplay(const std::string& path, Replay* replay, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ndx_file::Read(path, kMaxReplayBytes, &bytes, error)) return false;
    std::string why;
    if (!DecodeReplay(bytes.data(), bytes.size(), replay, &why)) {
        *error = path + ": " + why;
        return false;
    }
    return true;
}

bool WriteReplay(const std::string& path, const Replay& replay, std::string* error) {
    const std::vector<uint8_t> bytes = EncodeReplay(replay);
    return ndx_file::Write(path, bytes.data(), bytes.size(), error);
}
