/*
 * Packs a recorded replay into a compact run of bytes and reads it back, checking each value on
 * the way in. A replay is a header followed by runs, each a frame and the number of times it
 * repeats. Out and In are the byte writer and reader under both directions, and two formats exist
 * for the runs, each with an encoder and a decoder that must keep the same state in step.
 * EncodeReplay checks nothing it is given, while DecodeReplay hands over a result only after the
 * last byte has been accounted for.
 */
#include "replay_file.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "ndx_file.h"

namespace {

const char kMagic[4] = {'M', 'V', 'R', 'P'};
// The writer cuts longer text to this many bytes; the reader refuses a greater length.
constexpr size_t kMaxText = 255;
// The pointer as the window hands it to the view (sim_script.h's bounds).
constexpr int kMaxMouseX = 319;
constexpr int kMaxMouseY = 239;

// Copies the bit pattern, not the number, so a time comes back exactly as it was recorded.
double FromBits(uint64_t b) {
    double v = 0;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

class Out {
public:
    void Byte(uint8_t b) { bytes.push_back(b); }
    // Seven bits to a byte, lowest first, with the top bit set while more follow. 300 becomes AC
    // 02 in hex: its low seven bits are 2C, marked with 80, and 2 is left. Values below 128 take
    // one byte.
    void Var(uint64_t v) {
        while (v >= 0x80) {
            Byte(uint8_t(v | 0x80));
            v >>= 7;
        }
        Byte(uint8_t(v));
    }
    // Folds the sign into the lowest bit so that small changes either way stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. Adding one before negating keeps the lowest long long from overflowing.
    void Signed(long long v) { Var(v < 0 ? (uint64_t(-(v + 1)) << 1) | 1 : uint64_t(v) << 1); }
    // Lowest byte first by shifting, so the order does not depend on the machine.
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

// Reads over bytes it does not own, which must outlive it. A read that fails may already have
// moved on, so callers give up at the first false.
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
            // The tenth byte has room for bit 63 alone; more than 1 there would not fit in 64
            // bits.
            if (shift == 63 && b > 1) return false;
            *v |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return true;
        }
        return false;
    }
    // Undoes Out::Signed: 3 is odd, so it gives -1 - 1 = -2.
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
        // The length is held against what is left before the pointer moves, so it cannot pass the
        // end.
        if (!Var(&n) || n > kMaxText || n > Left()) return false;
        s->assign(reinterpret_cast<const char*>(p_), size_t(n));
        p_ += n;
        return true;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// The range is checked while the value is still wide, since narrowing first could bring a huge
// number into range. On refusal *out is left alone.
bool Whole(long long v, long long lo, long long hi, int* out) {
    if (v < lo || v > hi) return false;
    *out = static_cast<int>(v);
    return true;
}

// Refuses zero, negative times, infinities and NaN.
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

// Equal frames in a row share a run, so sixty the same cost one run with a count of 60. Only the
// last run is looked at, which keeps the order of play.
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

// FNV-1a over the bytes: the xor comes before the multiply, and swapping them would give other
// digests than those already stored in replays.
uint64_t LevelDigest(const std::vector<uint8_t>& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

namespace {

// Format 1: each run says what changed since the run before it, a new
// frame time as its eight bytes.
constexpr uint32_t kV1DtChanged = 1u << 8;
// These flags share one number with the frame's own bits, so they must stay clear of
// kReplayAllBits.
constexpr uint32_t kV1MouseChanged = 1u << 9;

// Format 2: the actions held in the low bits and the frame time's code
// beside them, so that most runs' flags are one byte; then the pointer's
// button, the presses after each frame, and a pointer that moved.
constexpr uint32_t kV2Actions = 0x1Fu;  // Replay_Bits' bits 0-4 as they are
// One held action in bit 0 with a new grid time gives 1 + (2 << 5) = 65, still one byte; from
// kV2Button (128) up the flags take two.
constexpr int kV2DtShift = 5;
constexpr uint32_t kV2DtCode = 3u << kV2DtShift;
constexpr uint32_t kV2Button = 1u << 7;
constexpr uint32_t kV2Escape = 1u << 8;
constexpr uint32_t kV2GiveUp = 1u << 9;
constexpr uint32_t kV2Pointer = 1u << 10;
// All eleven bits in use, 2047; the decoder refuses a greater number as unknown flags.
constexpr uint32_t kV2AllFlags = (1u << 11) - 1;
// The frame time's codes: the run before's, the one before that (the two
// change places), a new one on the grid of 1/65536 s as the change of its
// number of steps from the last one so given, or a new one as its eight bytes.
enum : uint32_t { kDtSame = 0, kDtOther = 1, kDtGrid = 2, kDtWhole = 3 };
// 1/64 s is 1024 whole steps and fits the grid; 1/60 s is about 1092.27 steps and has to go as
// eight bytes.
constexpr double kGridPerSecond = 65536;
constexpr long long kMaxGridSteps = 1ll << 40;  // some 190 days

// Moves the button and the presses from their places in Replay_Bits to those of format 2; bits
// with no place there are dropped. BitsOfV2 must mirror every pair.
uint32_t V2Flags(uint32_t bits) {
    return (bits & kV2Actions) | ((bits & kReplayButton) ? kV2Button : 0u) | ((bits & kReplayEscape) ? kV2Escape : 0u) |
           ((bits & kReplayGiveUp) ? kV2GiveUp : 0u);
}

uint32_t BitsOfV2(uint64_t flags) {
    return (uint32_t(flags) & kV2Actions) | ((flags & kV2Button) ? uint32_t(kReplayButton) : 0u) |
           ((flags & kV2Escape) ? uint32_t(kReplayEscape) : 0u) | ((flags & kV2GiveUp) ? uint32_t(kReplayGiveUp) : 0u);
}

// A frame time's steps of the grid, when it is a whole number of them.
bool GridSteps(uint64_t dtBits, long long* steps) {
    const double x = FromBits(dtBits) * kGridPerSecond;  // exact: a power of two
    // Written as a negated range so that NaN fails too, and placed first so that the cast below
    // sees only whole numbers it can hold.
    if (!(x >= 1 && x <= double(kMaxGridSteps)) || x != std::floor(x)) return false;
    *steps = static_cast<long long>(x);
    return true;
}

uint64_t BitsOf(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The two frame times last used, and the last given on the grid.
struct RecentDts {
    // Encoder and decoder each keep one of these and must change it alike at each run, or every
    // later code would point to another time. gridSteps is the last value given on the grid and
    // stays put through swaps and whole times.
    uint64_t last = 0, other = 0;
    bool hasLast = false, hasOther = false;
    long long gridSteps = 0;
    // Pushes the older of the two times out.
    void New(uint64_t bits) {
        other = last;
        hasOther = hasLast;
        last = bits;
        hasLast = true;
    }
    // A recording that alternates between two frame times spends only a flag code on each change,
    // with no bytes for the time.
    void Swap() { std::swap(last, other); }
};

void EncodeRunsV1(Out& o, const Replay& replay) {
    // Each run says only what changed since the run before it: the frame
    // time and the pointer change seldom in a fixed-step run.
    Replay_Frame last;
    bool first = true;
    for (const Replay_Run& r : replay.runs) {
        const Replay_Frame& f = r.frame;
        uint32_t flags = f.bits & kReplayAllBits;
        // The first run has nothing before it, so it states both time and pointer; DecodeRunsV1
        // insists on that.
        if (first || f.dtBits != last.dtBits) flags |= kV1DtChanged;
        if (first || f.mouseX != last.mouseX || f.mouseY != last.mouseY) flags |= kV1MouseChanged;
        o.Var(r.count);
        o.Var(flags);
        if (flags & kV1DtChanged) o.Fixed(f.dtBits);
        if (flags & kV1MouseChanged) {
            o.Var(uint64_t(f.mouseX));
            o.Var(uint64_t(f.mouseY));
        }
        last = f;
        first = false;
    }
}

void EncodeRunsV2(Out& o, const Replay& replay) {
    RecentDts dts;
    // DecodeRunsV2 starts from a default Replay_Frame, so its pointer must also start at 0, 0, or
    // the changes would add up to other places.
    int x = 0, y = 0;
    for (const Replay_Run& r : replay.runs) {
        const Replay_Frame& f = r.frame;
        uint32_t flags = V2Flags(f.bits);
        long long steps = 0;
        uint32_t code = kDtWhole;
        // Tried from the cheapest to the dearest: the first two add no bytes, the grid adds a
        // short number, and the whole time adds eight.
        if (dts.hasLast && f.dtBits == dts.last) code = kDtSame;
        else if (dts.hasOther && f.dtBits == dts.other) code = kDtOther;
        else if (GridSteps(f.dtBits, &steps)) code = kDtGrid;
        flags |= code << kV2DtShift;
        if (f.mouseX != x || f.mouseY != y) flags |= kV2Pointer;
        o.Var(r.count);
        o.Var(flags);
        if (code == kDtOther) dts.Swap();
        if (code == kDtGrid) {
            // The first grid time is counted from 0, so 1024 steps go out as 1024; a following
            // 1040 goes out as 16, one byte.
            o.Signed(steps - dts.gridSteps);
            dts.gridSteps = steps;
        }
        if (code == kDtWhole) o.Fixed(f.dtBits);
        // Rests on the order of the codes: grid and whole are the two that bring in a new time.
        if (code >= kDtGrid) dts.New(f.dtBits);
        if (flags & kV2Pointer) {
            o.Signed(f.mouseX - x);
            o.Signed(f.mouseY - y);
            x = f.mouseX;
            y = f.mouseY;
        }
    }
}

using Fail = std::function<bool(const std::string&)>;

bool DecodeRunsV1(In& in, uint64_t frames, uint64_t runs, Replay& r, const Fail& fail) {
    Replay_Frame last;
    uint64_t total = 0;
    for (uint64_t i = 0; i < runs; ++i) {
        Replay_Run run;
        uint64_t flags = 0;
        // total never passes frames, so the subtraction cannot wrap, and an empty run is refused.
        if (!in.Var(&run.count) || run.count == 0 || run.count > frames - total)
            return fail("run " + std::to_string(i) + ": frame count out of range");
        if (!in.Var(&flags) || flags > (kReplayAllBits | kV1DtChanged | kV1MouseChanged))
            return fail("run " + std::to_string(i) + ": unknown flags");
        if (i == 0 && (!(flags & kV1DtChanged) || !(flags & kV1MouseChanged)))
            return fail("the first run gives no frame time or pointer");
        // Starts from the run before, so whatever the flags do not mention carries over; the held
        // bits are replaced each time.
        run.frame = last;
        run.frame.bits = uint32_t(flags) & kReplayAllBits;
        if (flags & kV1DtChanged) {
            if (!in.Fixed(&run.frame.dtBits) || !GoodDt(run.frame.dtBits))
                return fail("run " + std::to_string(i) + ": frame time is not a positive number");
        }
        if (flags & kV1MouseChanged) {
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
    // Too many frames are caught run by run above, so what remains to be caught here is too few.
    if (total != frames) return fail("its runs hold " + std::to_string(total) + " frames, not " + std::to_string(frames));
    return true;
}

bool DecodeRunsV2(In& in, uint64_t frames, uint64_t runs, Replay& r, const Fail& fail) {
    RecentDts dts;
    Replay_Frame last;
    uint64_t total = 0;
    for (uint64_t i = 0; i < runs; ++i) {
        const std::string which = "run " + std::to_string(i) + ": ";
        Replay_Run run;
        uint64_t flags = 0;
        if (!in.Var(&run.count) || run.count == 0 || run.count > frames - total)
            return fail(which + "frame count out of range");
        if (!in.Var(&flags) || flags > kV2AllFlags) return fail(which + "unknown flags");
        run.frame = last;
        run.frame.bits = BitsOfV2(flags);
        // Each case leaves this run's frame time in dts.last, changing dts just as EncodeRunsV2
        // did.
        switch ((flags & kV2DtCode) >> kV2DtShift) {
            case kDtSame:
                if (!dts.hasLast) return fail(which + "no frame time before it to keep");
                break;
            case kDtOther:
                if (!dts.hasOther) return fail(which + "no second frame time before it to go back to");
                dts.Swap();
                break;
            case kDtGrid: {
                long long change = 0;
                // The change is bounded before it is added, so the sums cannot overflow on a wild
                // number.
                if (!in.Signed(&change) || change < -kMaxGridSteps || change > kMaxGridSteps ||
                    dts.gridSteps + change < 1 || dts.gridSteps + change > kMaxGridSteps)
                    return fail(which + "frame time off the grid's range");
                dts.gridSteps += change;
                // Exact, since at most 2^40 steps fit a double and the divisor is a power of two:
                // the bits equal those recorded.
                dts.New(BitsOf(double(dts.gridSteps) / kGridPerSecond));
                break;
            }
            default: {
                uint64_t bits = 0;
                if (!in.Fixed(&bits) || !GoodDt(bits)) return fail(which + "frame time is not a positive number");
                dts.New(bits);
                break;
            }
        }
        run.frame.dtBits = dts.last;
        if (flags & kV2Pointer) {
            long long dx = 0, dy = 0;
            // Each change is bounded first and then the place it leads to, so the pointer stays
            // within 0-319 by 0-239.
            if (!in.Signed(&dx) || !in.Signed(&dy) || dx < -kMaxMouseX || dx > kMaxMouseX || dy < -kMaxMouseY ||
                dy > kMaxMouseY || last.mouseX + dx < 0 || last.mouseX + dx > kMaxMouseX || last.mouseY + dy < 0 ||
                last.mouseY + dy > kMaxMouseY)
                return fail(which + "pointer off the view");
            run.frame.mouseX = last.mouseX + int(dx);
            run.frame.mouseY = last.mouseY + int(dy);
        }
        total += run.count;
        last = run.frame;
        r.runs.push_back(run);
    }
    if (total != frames) return fail("its runs hold " + std::to_string(total) + " frames, not " + std::to_string(frames));
    return true;
}

}  // namespace

// The order of these fields is the format: DecodeReplay reads them one for one, so a change here
// needs one there and a new version number. Any version but 1 is written with the runs of format
// 2.
std::vector<uint8_t> EncodeReplay(const Replay& replay, uint32_t version) {
    Out o;
    const Replay_Header& h = replay.header;
    for (char c : kMagic) o.Byte(uint8_t(c));
    o.Var(version);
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
    // The counts go ahead of the runs so the reader can bound its work before it starts.
    o.Var(replay.FrameCount());
    o.Var(replay.runs.size());
    if (version == 1)
        EncodeRunsV1(o, replay);
    else
        EncodeRunsV2(o, replay);
    return o.bytes;
}

// Builds into a local replay and moves it out at the end, so a failure leaves *replay untouched.
// The reason is written through error, which must not be null.
bool DecodeReplay(const uint8_t* data, size_t size, Replay* replay, std::string* error) {
    const Fail fail = [error](const std::string& why) {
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
    if (version < 1 || version > kReplayFormatVersion)
        return fail("replay format " + std::to_string(version) + ", this build reads formats 1 to " +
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
    // Quit stands for the highest outcome, so one numbered above it would be refused until this
    // bound moves.
    if (!in.Var(&v) || v > uint64_t(Replay_Outcome::Quit)) return fail("unknown outcome");
    h.outcome = Replay_Outcome(v);
    if (!in.Fixed(&h.levelTimeBits) || !std::isfinite(FromBits(h.levelTimeBits)) || FromBits(h.levelTimeBits) < 0)
        return fail("level time is not a time");
    uint64_t frames = 0, runs = 0;
    if (!in.Var(&frames) || frames > kMaxReplayFrames) return fail("frame count out of range");
    // A run holds at least one frame, so there can be no more runs than frames.
    if (!in.Var(&runs) || runs > frames) return fail("more runs than frames");
    // Every run takes two bytes at least, in either format: a count that
    // lies is caught before anything is allocated for it.
    if (runs > in.Left() / 2) return fail("claims " + std::to_string(runs) + " runs in " + std::to_string(in.Left()) + " bytes");
    r.runs.reserve(size_t(runs));
    if (!(version == 1 ? DecodeRunsV1 : DecodeRunsV2)(in, frames, runs, r, fail)) return false;
    // Bytes left over mean the counts and the contents disagree, so the whole replay is refused.
    if (in.Left() != 0) return fail(std::to_string(in.Left()) + " bytes after its last frame");
    *replay = std::move(r);
    return true;
}

bool ReadReplay(const std::string& path, Replay* replay, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ndx_file::Read(path, kMaxReplayBytes, &bytes, error)) return false;
    std::string why;
    // The decoder knows nothing of files, so the path is put before its reason here.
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
