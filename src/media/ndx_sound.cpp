#include "ndx_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
int g_openSession = 0;  // session of the device that is open now, 0 for none
int g_lastSession = 0;
}  // namespace

int NDX_Sound::OpenSession() { return g_openSession; }

NDX_Sound::~NDX_Sound() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (g_openSession == session_) g_openSession = 0;
    }
}

int NDX_Sound::Create(NDX_Window*) {
    if (open_) return 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return -1;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return -1;
    }
    Mix_AllocateChannels(0);
    channels_ = 0;
    open_ = true;
    session_ = g_openSession = ++g_lastSession;
    return 0;
}

int NDX_Sound::ReserveVoices(int count) {
    if (!open_ || count <= 0) return -1;
    const int first = channels_;
    channels_ += count;
    Mix_AllocateChannels(channels_);
    return first;
}

NDX_Sample::~NDX_Sample() {
    if (chunk_) {
        if (Live())
            for (int v = 0; v < voices_; ++v) Mix_HaltChannel(firstChannel_ + v);
        Mix_FreeChunk(chunk_);
    }
}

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
    if (FILE* f = std::fopen(path, "rb")) {
        long fileSize = -1;
        if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
        std::vector<unsigned char> bytes;
        const char* problem = "too large";
        if (fileSize >= 0 && fileSize <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes.resize(size_t(fileSize));
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
            problem = WavProblem(bytes.data(), bytes.size());
        }
        std::fclose(f);
        if (problem) {
            std::fprintf(stderr, "sound: %s refused: %s\n", path, problem);
            return 0;
        }
    }
    SDL_AudioSpec format;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path, &format, &data, &bytes)) return 0;
    const int frameBytes = (SDL_AUDIO_BITSIZE(format.format) / 8) * format.channels;
    length_ = frameBytes > 0 && format.freq > 0 ? double(bytes) / frameBytes / format.freq : 0;
    SDL_FreeWAV(data);

    voices_ = voices > 0 ? voices : 0;
    if (sound && sound->IsOpen()) {
        chunk_ = Mix_LoadWAV(path);
        if (chunk_) {
            firstChannel_ = sound->ReserveVoices(voices_);
            session_ = sound->Session();
        }
    }
    return 1;
}

int NDX_Sample::Play(int volume, int* voice) {
    if (!Live()) return -1;
    for (int v = 0; v < voices_; ++v) {
        const int channel = firstChannel_ + v;
        if (Mix_Playing(channel)) continue;
        // Volume in hundredths of a decibel below full, as the game passes it.
        const double gain = volume >= 0 ? 1.0 : std::pow(10.0, volume / 2000.0);
        Mix_Volume(channel, int(MIX_MAX_VOLUME * gain));
        if (Mix_PlayChannel(channel, chunk_, 0) < 0) return -1;
        if (voice) *voice = v;
        return 0;
    }
    return -1;
}

bool NDX_Sample::IsPlaying(int voice) const {
    if (!Live() || voice < 0 || voice >= voices_) return false;
    return Mix_Playing(firstChannel_ + voice) != 0;
}

void NDX_Sample::Stop(int voice) {
    if (!Live() || voice < 0 || voice >= voices_) return;
    Mix_HaltChannel(firstChannel_ + voice);
}

bool NDX_Sample::Live() const {
    return chunk_ && firstChannel_ >= 0 && session_ != 0 && session_ == NDX_Sound::OpenSession();
}
