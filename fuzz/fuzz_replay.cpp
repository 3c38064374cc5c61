// Replay files, as players share them: any bytes are either a replay whole
// (of either format), whose runs keep the format's bounds and write back to
// the same replay in either, or refused with a reason. The file goes through the one bounded reader, and
// what is kept stays within a bound of the file's size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, ".mvr");
    Replay replay;
    std::string error;
    if (!ReadReplay(path, &replay, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    // Every run takes two bytes of the file at least.
    if (replay.runs.size() > size / 2) std::abort();
    if (replay.FrameCount() > kMaxReplayFrames) std::abort();
    for (const Replay_Run& r : replay.runs) {
        if (r.count == 0 || !(r.frame.Dt() > 0) || (r.frame.bits & ~uint32_t(kReplayAllBits)) != 0) std::abort();
        if (r.frame.mouseX < 0 || r.frame.mouseX > 319 || r.frame.mouseY < 0 || r.frame.mouseY > 239) std::abort();
    }
    // Either format says the same replay: written in each and read back,
    // it writes the same bytes again.
    const std::vector<uint8_t> again = EncodeReplay(replay);
    for (uint32_t version : {kReplayFormatVersion, 1u}) {
        const std::vector<uint8_t> bytes = EncodeReplay(replay, version);
        Replay back;
        if (!DecodeReplay(bytes.data(), bytes.size(), &back, &error)) std::abort();
        if (EncodeReplay(back) != again) std::abort();
    }
    return 0;
}
