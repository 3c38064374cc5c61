// The game's sounds: built WAVs load through the game's loader, have the lengths the
// game's timing relies on, stay at one loudness and start and end without clicks.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"
#include "media_globals.h"
#include "ndx_sound.h"
#include "ndx_system.h"

namespace fs = std::filesystem;
using testing_support::RunTool;
using testing_support::Slurp;
using testing_support::TempDir;

namespace {

struct SoundCase {
    const char* name;
    double minSeconds, maxSeconds;
    double minPeakDb, maxPeakDb;
};

// Every sound peaks at -3 dBFS or under, so sounds playing together do not clip.
// The fall whistle plays on nearly every fall: short and well under the rest.
const SoundCase kSounds[] = {
    {"sound1", 0.2, 0.5, -6.5, -3},    // soft blip
    {"sound2", 0.15, 0.3, -6.5, -3},   // pickup
    {"sound3", 0.5, 0.8, -6.5, -3},    // death
    {"sound4", 1.5, 2.5, -6.5, -3},    // game over
    {"empty", 0.4, 0.9, -16, -10},     // falling whistle
    {"sound6", 1.0, 2.0, -6.5, -3},    // level finished
    {"win", 2.0, 3.0, -6.5, -3},       // victory
};


uint32_t Le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(s[at + i]);
    return v;
}

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Plain reader for the canonical 44-byte header the tool writes.
bool ReadWav(const fs::path& p, Wav& w) {
    std::string f = Slurp(p);
    if (f.size() < 44 || f.compare(0, 4, "RIFF") || f.compare(8, 8, "WAVEfmt ") || f.compare(36, 4, "data"))
        return false;
    if (Le(f, 20, 2) != 1) return false;
    w.channels = int(Le(f, 22, 2));
    w.rate = int(Le(f, 24, 4));
    w.bits = int(Le(f, 34, 2));
    size_t bytes = Le(f, 40, 4);
    if (44 + bytes > f.size()) return false;
    if (w.bits == 8) {
        // 8-bit PCM is unsigned around 128.
        for (size_t i = 0; i < bytes; ++i) w.samples.push_back(int16_t((int(uint8_t(f[44 + i])) - 128) * 256));
        return true;
    }
    for (size_t i = 0; i + 1 < bytes; i += 2) w.samples.push_back(int16_t(Le(f, 44 + i, 2)));
    return true;
}

// Loudness in dB of full scale: the root mean square over the samples that
// sound (a sound's silent tail does not make it quieter), and the peak.
double RmsDb(const std::vector<int16_t>& samples) {
    double sum = 0;
    size_t n = 0;
    for (int16_t s : samples) {
        if (std::abs(int(s)) < 64) continue;
        sum += double(s) * s;
        ++n;
    }
    return n ? 10 * std::log10(sum / double(n) / (32767.0 * 32767.0)) : -200;
}
double PeakDb(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
    return peak ? 20 * std::log10(peak / 32767.0) : -200;
}

std::string WavPath(const char* name) { return std::string(MIRKVAULT_DATA_DIR) + "/sounds/" + name + ".wav"; }

// The music stays under the effects: each loop, as rendered, at least 6 dB
// below every effect, by loudness and by peak (and the game plays it lower
// still, at its own volume setting).
TEST(MusicAssets, EveryLoopIsAtLeastSixDecibelsUnderEveryEffect) {
    ASSERT_EQ(kMusicFileCount, 3);
    for (int m = 0; m < kMusicFileCount; ++m) {
        Wav music;
        const std::string path = std::string(MIRKVAULT_DATA_DIR) + "/music/" + kMusicFiles[m].name + ".wav";
        ASSERT_TRUE(ReadWav(path, music)) << path;
        EXPECT_EQ(music.channels, 1);
        // A loop, not a jingle: long enough to repeat without nagging, short
        // enough for the browser's download.
        const double seconds = double(music.samples.size()) / music.rate;
        EXPECT_GE(seconds, 4) << path;
        EXPECT_LE(seconds, 10) << path;
        for (const SoundCase& c : kSounds) {
            Wav effect;
            ASSERT_TRUE(ReadWav(WavPath(c.name), effect));
            EXPECT_GE(RmsDb(effect.samples) - RmsDb(music.samples), 6) << kMusicFiles[m].name << " vs " << c.name;
            EXPECT_GE(PeakDb(effect.samples) - PeakDb(music.samples), 6) << kMusicFiles[m].name << " vs " << c.name;
        }
    }
}

// A loop is heard again and again: it ends where it begins, near silence,
// so the seam does not click.
TEST(MusicAssets, LoopsMeetAtTheirSeamWithoutAClick) {
    for (int m = 0; m < kMusicFileCount; ++m) {
        Wav music;
        ASSERT_TRUE(ReadWav(std::string(MIRKVAULT_DATA_DIR) + "/music/" + kMusicFiles[m].name + ".wav", music));
        ASSERT_GT(music.samples.size(), 100u);
        EXPECT_LE(std::abs(int(music.samples.front()) - int(music.samples.back())), 1024) << kMusicFiles[m].name;
    }
}

TEST(SoundAssets, LoadThroughTheGameWithTheirLengths) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        NDX_Sample sample;
        ASSERT_EQ(sample.Load(nullptr, WavPath(c.name).c_str(), 1), 1);
        EXPECT_GE(sample.LengthSeconds(), c.minSeconds);
        EXPECT_LE(sample.LengthSeconds(), c.maxSeconds);
    }
}

// sound1 and win are started by no event, yet the game loads them with the
// other five from the built data: its table holds every sound of the game.
TEST(SoundAssets, TheGameLoadsAllSevenIncludingTheTwoNothingPlays) {
    const fs::path before = fs::current_path();
    fs::current_path(MIRKVAULT_DATA_DIR);
    NDX_UseHeadlessDrivers();
    ASSERT_EQ(InitMedia(nullptr), 1);
    ASSERT_EQ(kSoundFileCount, 7);
    std::vector<std::string> names;
    for (int i = 0; i < kSoundFileCount; ++i) {
        const SoundFile& s = kSoundFiles[i];
        names.push_back(s.name);
        ASSERT_NE(*s.sample, nullptr) << s.name;
        EXPECT_GT((*s.sample)->LengthSeconds(), 0.1) << s.name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"sound1", "sound2", "sound3", "sound4", "empty", "sound6", "win"}));
    EXPECT_EQ(kSoundFiles[0].sample, &pWav1);
    EXPECT_EQ(kSoundFiles[6].sample, &pWavWin);
    // Started once: a second start (the window's, after its first picture)
    // neither opens another device nor reads the samples again.
    NDX_Sound* const sound = pSound;
    NDX_Sample* const key = pWav2;
    StartSound(nullptr);
    EXPECT_EQ(pSound, sound);
    EXPECT_EQ(pWav2, key);
    EXPECT_GT(pWav2->LengthSeconds(), 0.1);
    FreeMedia();
    EXPECT_EQ(pWav1, nullptr);
    EXPECT_EQ(pWavWin, nullptr);
    NDX_StopPlatform();
    fs::current_path(before);
}

TEST(SoundAssets, SixteenBitMonoAtOneLoudnessWithoutClicks) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        Wav w;
        ASSERT_TRUE(ReadWav(WavPath(c.name), w));
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        // The rate the game opens the sound device at: nothing to resample.
        EXPECT_EQ(w.rate, kSoundRate);
        EXPECT_EQ(w.channels, kSoundChannels);
        ASSERT_GT(w.samples.size(), 100u);
        int peak = 0;
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int(s)));
        double db = 20 * std::log10(peak / 32767.0);
        EXPECT_GE(db, c.minPeakDb);
        EXPECT_LE(db, c.maxPeakDb + 0.01);  // rounding to whole samples
        // A sound that starts or stops away from zero clicks; allow the first and
        // last millisecond only a whisper.
        size_t ms = size_t(w.rate / 1000);
        for (size_t i = 0; i < ms; ++i) {
            EXPECT_LE(std::abs(int(w.samples[i])), peak / 4) << "start, sample " << i;
            EXPECT_LE(std::abs(int(w.samples[w.samples.size() - 1 - i])), peak / 4) << "end, sample " << i;
        }
    }
}

// A DC offset pushes the speaker cone off centre and thumps at start and stop:
// the mean of every sound stays within 1 % of its peak.
TEST(SoundAssets, NoDcOffset) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.name);
        Wav w;
        ASSERT_TRUE(ReadWav(WavPath(c.name), w));
        ASSERT_FALSE(w.samples.empty());
        double sum = 0;
        int peak = 0;
        for (int16_t s : w.samples) {
            sum += s;
            peak = std::max(peak, std::abs(int(s)));
        }
        ASSERT_GT(peak, 0);
        EXPECT_LE(std::fabs(sum / double(w.samples.size())) / peak, 0.01);
    }
}

TEST(SoundAssets, MissingFileIsNotAReadableSample) {
    NDX_Sample sample;
    EXPECT_NE(sample.Load(nullptr, WavPath("no-such-sound").c_str(), 1), 1);
}



// Noise comes from a fixed-seed generator, so rebuilding never changes a byte.
TEST(SoundTool, BuildsTheSameBytesTwice) {
    TempDir a("snd-repro-a"), b("snd-repro-b");
    const std::string src = std::string(MIRKVAULT_SOURCE_DIR) + "/assets/sounds";
    ASSERT_EQ(RunTool(std::string(MIRKVAULT_TOOL) + " sounds " + src + " " + a.path.string()), 0);
    ASSERT_EQ(RunTool(std::string(MIRKVAULT_TOOL) + " sounds " + src + " " + b.path.string()), 0);
    for (const SoundCase& c : kSounds) {
        std::string first = Slurp(a.path / (std::string(c.name) + ".wav"));
        ASSERT_GT(first.size(), 44u) << c.name;
        EXPECT_EQ(first, Slurp(b.path / (std::string(c.name) + ".wav"))) << c.name;
    }
}

TEST(SoundTool, ReportsRecipeFaultsWithFileAndLine) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* expectWhere;
        const char* expectWords;
    };
    const Case cases[] = {
        {"unknown wave", "sound1.snd", "rate 22050\n# blip\ntone len=0.2 wave=kazoo pitch=A4\n", "sound1.snd:3:",
         "unknown wave"},
        {"bad note name", "sound2.snd", "notes len=0.1 : C5 H5 E5\n", "sound2.snd:1:", "'H5' is not a pitch"},
        {"unsupported rate", "win.snd", "\nrate 8000\ntone len=0.2\n", "win.snd:2:", "rate must be"},
        {"recipe with nothing to play", "empty.snd", "peak -4\n", "empty.snd:1:", "no tone"},
        {"peak without headroom", "sound3.snd", "peak -1\ntone len=0.2\n", "sound3.snd:1:", "between -30 and -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("snd-fault");
        const auto run = testing_support::BuildWithFaultySource(dir, "sounds", "sounds", c.file, c.text);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(c.expectWhere), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.expectWords), std::string::npos) << run.errors;
    }
}

}  // namespace
