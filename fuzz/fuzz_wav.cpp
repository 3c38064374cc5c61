// The sound loader: the WAV check, then SDL's decoder and the mixer's
// conversion for the device (the dummy audio driver), as the game loads its
// sounds at the start.
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "ndx_sound.h"

namespace {
NDX_Sound* g_sound = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_sound = new NDX_Sound;
    g_sound->Create(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteInput(data, size, ".wav");
    NDX_Sample sample;
    const int loaded = sample.Load(g_sound, path.c_str(), 2);
    // What the check lets through must decode; a length that the check
    // bounds stays bounded.
    if (loaded && sample.LengthSeconds() > NDX_Sample::kMaxSeconds + 1) std::abort();
    if (loaded) sample.Play(0);
    return 0;
}
