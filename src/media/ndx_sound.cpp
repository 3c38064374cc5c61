#include "ndx_sound.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ndx_file.h"
#include "ndx_mixer.h"

namespace {
int g_openSession = 0;  // session of the device that is open now, 0 for none
int g_lastSession = 0;
int g_volume = 100;
bool g_muted = false;
int g_musicVolume = 100;
int g_loopChannel = -1;  // the mixer channel a music loop plays on, -1 for none

void ApplyVolume() {
    if (g_openSession) ndx_mixer::MasterVolume(g_muted ? 0 : g_volume * MIX_MAX_VOLUME / 100);
}
}  // namespace

void NDX_Sound::SetVolume(int percent, bool muted) {
    g_volume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    g_muted = muted;
    ApplyVolume();
}

void NDX_Sound::SetMusicVolume(int percent) {
    g_musicVolume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    if (g_openSession && g_loopChannel >= 0) ndx_mixer::Volume(g_loopChannel, g_musicVolume * MIX_MAX_VOLUME / 100);
}

int NDX_Sound::OpenSession() { return g_openSession; }

NDX_Sound::~NDX_Sound() {
    if (open_) {
        ndx_mixer::HaltChannel(-1);
        g_loopChannel = -1;
        ndx_mixer::CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (g_openSession == session_) g_openSession = 0;
    }
}

bool NDX_Sound::MayOpen() {
#ifdef __EMSCRIPTEN__
    // The page's sticky activation; a browser that does not tell may open it at once.
    return EM_ASM_INT({
        var a = typeof navigator !== 'undefined' && navigator.userActivation;
        return !a || a.hasBeenActive ? 1 : 0;
    }) != 0;
#else
    return true;
#endif
}

int NDX_Sound::Create(NDX_Window*, int rate, int channels) {
    if (open_) return 0;
    if (!ndx_mixer::Load()) return -1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;
#ifdef __EMSCRIPTEN__
    // A page's audio would run at the browser's rate (48 kHz), and every
    // sample be resampled as it loads: a long stall in the first frames on a
    // phone. Asked for the samples' own rate, the browser resamples as it
    // plays. SDL takes the context it finds.
    EM_ASM({
        var sdl = Module['SDL2'] || (Module['SDL2'] = {});
        if (!sdl.audioContext && typeof AudioContext !== 'undefined') {
            try { sdl.audioContext = new AudioContext({ sampleRate: $0 }); } catch (e) {}
        }
    }, rate);
#endif
    // Opened at the samples' own rate and channel count, so they play as
    // they are read; 512 frames at 22050 Hz are about 23 ms of latency.
    const int chunk = rate <= 24000 ? 512 : 1024;
    if (ndx_mixer::OpenAudio(rate, AUDIO_S16SYS, channels, chunk) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    ndx_mixer::AllocateChannels(0);
    channels_ = 0;
    open_ = true;
    session_ = g_openSession = ++g_lastSession;
    ApplyVolume();
    return 0;
}

int NDX_Sound::ReserveVoices(int count) {
    if (!open_ || count <= 0) return -1;
    const int first = channels_;
    channels_ += count;
    ndx_mixer::AllocateChannels(channels_);
    return first;
}

NDX_Sample::~NDX_Sample() {
    if (chunk_) {
        if (Live()) {
            for (int v = 0; v < voices_; ++v) ndx_mixer::HaltChannel(firstChannel_ + v);
            if (g_loopChannel == firstChannel_) g_loopChannel = -1;
        }
        ndx_mixer::FreeChunk(chunk_);
    }
    // The chunk only points at the samples; they are ours to free.
    SDL_free(pcm_);
}

namespace {

// The samples in the mixer's format: as read when they already are (the
// shipped sounds are made at the rate the device is opened with), else
// converted here, once. Takes the read buffer; returns the one to keep, or
// null when the conversion failed (the buffer is freed then).
Uint8* InMixerFormat(const SDL_AudioSpec& from, Uint8* data, Uint32* bytes) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!ndx_mixer::QuerySpec(&rate, &format, &channels)) {
        SDL_free(data);
        return nullptr;
    }
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, from.format, from.channels, from.freq, format, Uint8(channels), rate);
    if (needed == 0) return data;
    if (needed < 0) {
        SDL_free(data);
        return nullptr;
    }
    cvt.len = int(*bytes);
    cvt.buf = static_cast<Uint8*>(SDL_malloc(size_t(cvt.len) * size_t(cvt.len_mult)));
    if (!cvt.buf) {
        SDL_free(data);
        return nullptr;
    }
    SDL_memcpy(cvt.buf, data, *bytes);
    SDL_free(data);
    if (SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    *bytes = Uint32(cvt.len_cvt);
    return cvt.buf;
}

}  // namespace

const char* NDX_Sample::WavProblem(const unsigned char* data, size_t size) {
    auto u16 = [data](size_t at) { return unsigned(data[at]) | unsigned(data[at + 1]) << 8; };
    auto u32 = [data](size_t at) {
        return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
               uint32_t(data[at + 3]) << 24;
    };
    if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    // The decoder allocates what each chunk claims, so every chunk up to the
    // samples must lie inside the file.
    bool haveFormat = false;
    unsigned long long bytesPerSecond = 0;
    size_t pos = 12;
    while (size - pos >= 8) {
        const unsigned char* id = data + pos;
        const size_t length = u32(pos + 4);
        pos += 8;
        if (length > size - pos) return "a chunk runs past the end of the file";
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length < 16) return "format chunk too short";
            const unsigned tag = u16(pos), channels = u16(pos + 2), bits = u16(pos + 14);
            const uint32_t rate = u32(pos + 4);
            if (tag != 1 && tag != 3) return "not plain PCM";
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000) return "odd channels or rate";
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return "odd sample size";
            bytesPerSecond = static_cast<unsigned long long>(channels) * (bits / 8) * rate;
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat) return "samples before the format";
            if (length / bytesPerSecond > static_cast<unsigned long long>(kMaxSeconds)) return "too long";
            return nullptr;
        }
        pos += length + (length & 1);
        if (pos > size) break;
    }
    return "no samples";
}

int NDX_Sample::Load(NDX_Sound* sound, const char* path, int voices) {
    // Read once: the header is checked, the length taken and the samples
    // decoded from the same bytes in memory.
    std::vector<unsigned char> file;
    std::string error;
    if (!ndx_file::Read(path, size_t(kMaxFileBytes), &file, &error)) {
        // A missing sound says nothing here, as before; the rest is refused.
        if (ndx_file::WhatIs(path) != "missing") std::fprintf(stderr, "sound: refused: %s\n", error.c_str());
        return 0;
    }
    if (file.size() >= 4 && std::memcmp(file.data(), "OggS", 4) == 0) return LoadOgg(sound, path, file, voices);
    if (const char* problem = WavProblem(file.data(), file.size())) {
        std::fprintf(stderr, "sound: %s refused: %s\n", path, problem);
        return 0;
    }
    SDL_AudioSpec format;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    SDL_RWops* memory = SDL_RWFromConstMem(file.data(), int(file.size()));
    if (!memory || !SDL_LoadWAV_RW(memory, 1, &format, &data, &bytes)) return 0;
    const int frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    length_ = frameBytes > 0 && format.freq > 0 ? double(bytes) / frameBytes / format.freq : 0;

    voices_ = voices > 0 ? voices : 0;
    if (sound && sound->IsOpen()) {
        pcm_ = InMixerFormat(format, data, &bytes);
        chunk_ = pcm_ ? ndx_mixer::QuickLoadRaw(pcm_, bytes) : nullptr;
        if (chunk_) {
            firstChannel_ = sound->ReserveVoices(voices_);
            session_ = sound->Session();
        }
    } else {
        SDL_FreeWAV(data);
    }
    return 1;
}

// Ogg Vorbis (the page's copy of the sounds, a fraction of the WAVs' size):
// the mixer's own decoder makes it samples in the device's format, so it
// needs the device open; without one the file is only checked for its kind.
int NDX_Sample::LoadOgg(NDX_Sound* sound, const char* path, const std::vector<unsigned char>& file, int voices) {
    voices_ = voices > 0 ? voices : 0;
    if (!sound || !sound->IsOpen()) return 1;
    // The mixer is not asked to close the stream: on a file too short for
    // its first read it returns without freeing it. We close it either way.
    SDL_RWops* memory = SDL_RWFromConstMem(file.data(), int(file.size()));
    Mix_Chunk* chunk = memory ? ndx_mixer::LoadWavRw(memory, 0) : nullptr;
    if (memory) SDL_RWclose(memory);
    if (!chunk) {
        std::fprintf(stderr, "sound: %s refused: %s\n", path, SDL_GetError());
        return 0;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ndx_mixer::QuerySpec(&rate, &format, &channels);
    const int frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
    length_ = frameBytes > 0 && rate > 0 ? double(chunk->alen) / frameBytes / rate : 0;
    if (length_ > kMaxSeconds) {
        std::fprintf(stderr, "sound: %s refused: longer than %d s\n", path, kMaxSeconds);
        ndx_mixer::FreeChunk(chunk);
        length_ = 0;
        return 0;
    }
    chunk_ = chunk;
    firstChannel_ = sound->ReserveVoices(voices_);
    session_ = sound->Session();
    return 1;
}

int NDX_Sample::Play(int volume, int* voice) {
    if (!Live()) return -1;
    for (int v = 0; v < voices_; ++v) {
        const int channel = firstChannel_ + v;
        if (ndx_mixer::Playing(channel)) continue;
        // Volume in hundredths of a decibel below full, as the game passes it.
        const double gain = volume >= 0 ? 1.0 : std::pow(10.0, volume / 2000.0);
        ndx_mixer::Volume(channel, int(MIX_MAX_VOLUME * gain));
        if (ndx_mixer::PlayChannel(channel, chunk_, 0) < 0) return -1;
        if (voice) *voice = v;
        return 0;
    }
    return -1;
}

bool NDX_Sample::IsPlaying(int voice) const {
    if (!Live() || voice < 0 || voice >= voices_) return false;
    return ndx_mixer::Playing(firstChannel_ + voice) != 0;
}

void NDX_Sample::Stop(int voice) {
    if (!Live() || voice < 0 || voice >= voices_) return;
    ndx_mixer::HaltChannel(firstChannel_ + voice);
}

int NDX_Sample::PlayLoop() {
    if (!Live() || voices_ < 1) return -1;
    ndx_mixer::Volume(firstChannel_, g_musicVolume * MIX_MAX_VOLUME / 100);
    if (ndx_mixer::PlayChannel(firstChannel_, chunk_, -1) < 0) return -1;
    g_loopChannel = firstChannel_;
    return 0;
}

void NDX_Sample::StopLoop() {
    if (!Live() || voices_ < 1) return;
    ndx_mixer::HaltChannel(firstChannel_);
    if (g_loopChannel == firstChannel_) g_loopChannel = -1;
}

bool NDX_Sample::Live() const {
    return chunk_ && firstChannel_ >= 0 && session_ != 0 && session_ == NDX_Sound::OpenSession();
}
