#pragma once
// The sound device and its samples. Each sample owns its own voices, so a
// sample plays at most as many times at once as it has voices. Without a
// sound device everything here is silent and harmless.
#include <cstddef>
#include <vector>

class NDX_Window;
struct Mix_Chunk;

class NDX_Sound {
public:
    NDX_Sound() = default;
    ~NDX_Sound();
    NDX_Sound(const NDX_Sound&) = delete;
    NDX_Sound& operator=(const NDX_Sound&) = delete;

    // Opens the default sound device for 16-bit samples at this rate and
    // channel count. 0 on success, -1 when there is none.
    int Create(NDX_Window* window, int rate = 22050, int channels = 1);
    // Whether a device may be opened now: always natively. In a page only
    // once the visitor has pressed a key, clicked or touched it: before that
    // the browser keeps every sound silent anyway, and opening the device
    // holds the page for tens of milliseconds (seventy in headless chromium).
    static bool MayOpen();
    bool IsOpen() const { return open_; }
    // Reserves voices for a sample; returns the first voice's mixer channel,
    // or -1 without a device.
    int ReserveVoices(int count);
    // Every opening of a device gets a new number; samples loaded for a
    // device that has since been closed stay silent.
    int Session() const { return session_; }
    static int OpenSession();
    // The level every sample plays at, for the whole program: percent of
    // full (0..100), and the mute. Kept across openings of the device.
    static void SetVolume(int percent, bool muted);
    // The music's own share on top of that (0..100): a looping sample plays
    // at this much of the level above, so the mute silences it too.
    static void SetMusicVolume(int percent);

private:
    bool open_ = false;
    int channels_ = 0;
    int session_ = 0;
};

class NDX_Sample {
public:
    NDX_Sample() = default;
    ~NDX_Sample();
    NDX_Sample(const NDX_Sample&) = delete;
    NDX_Sample& operator=(const NDX_Sample&) = delete;

    // Reads a WAV or Ogg Vorbis file and makes it ready on that many voices of
    // the device. Returns 1 when the file is a readable WAV (also without a
    // device) or an Ogg file (decoded only with a device: without one its
    // length stays 0).
    // A file that is no plain PCM WAV, whose chunks claim more than the file
    // holds, or that plays longer than kMaxSeconds is refused before decoding
    // (0, with one line on standard error).
    int Load(NDX_Sound* sound, const char* path, int voices);
    static constexpr int kMaxSeconds = 60;
    static constexpr long kMaxFileBytes = 32L << 20;
    // Why these bytes are refused as a sound, or null when they may be decoded.
    static const char* WavProblem(const unsigned char* data, size_t size);
    // Starts the sample once on its first idle voice at the given volume
    // (0 is full volume, negative values attenuate in hundredths of a
    // decibel). Stores that voice in *voice and returns 0; with every voice
    // busy or no device nothing plays, *voice is untouched and -1 is returned.
    int Play(int volume = 0, int* voice = nullptr);
    bool IsPlaying(int voice) const;
    void Stop(int voice);
    // Music: the sample repeats on its first voice, at the music's volume,
    // until StopLoop. 0 when it plays, -1 without a device.
    int PlayLoop();
    void StopLoop();

    double LengthSeconds() const { return length_; }

private:
    bool Live() const;
    int LoadOgg(NDX_Sound* sound, const char* path, const std::vector<unsigned char>& file, int voices);

    Mix_Chunk* chunk_ = nullptr;
    unsigned char* pcm_ = nullptr;  // the samples the chunk plays
    int session_ = 0;
    int firstChannel_ = -1;
    int voices_ = 0;
    double length_ = 0;
};
