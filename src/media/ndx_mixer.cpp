/*
 * Passes sound calls on to SDL_mixer by one of two routes chosen when the program is built. With
 * MIRKVAULT_MIXER_LIBRARY defined, that library is opened at run time and its functions are called
 * through the pointers in g_mix. Those are null until Load has succeeded, so there Load must
 * return true before anything else here is called. Without it the functions are linked in the
 * ordinary way and Load has nothing to do.
 */
#include "ndx_mixer.h"

#include <SDL.h>

#include <cstdio>

#ifdef MIRKVAULT_MIXER_LIBRARY

namespace {

// decltype takes each type from SDL_mixer's header without using the function itself, so this
// route needs no link to the library.
struct Functions {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_MasterVolume) masterVolume = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_QuickLoad_RAW) quickLoadRaw = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
};

Functions g_mix;

// F comes from the field passed in, so the cast always fits the field; the compiler cannot check
// that the name given is that field's function.
template <typename F>
bool Find(void* library, const char* name, F& into) {
    into = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    if (!into) std::fprintf(stderr, "sound: %s has no %s\n", MIRKVAULT_MIXER_LIBRARY, name);
    return into != nullptr;
}

bool Open() {
    void* library = SDL_LoadObject(MIRKVAULT_MIXER_LIBRARY);
    if (!library) {
        std::fprintf(stderr, "sound: %s\n", SDL_GetError());
        return false;
    }
    // Filled apart from g_mix, so a library that lacks a function leaves g_mix all null, not half
    // filled.
    Functions f;
    // && stops at the first name not found, so only that one is reported.
    const bool all = Find(library, "Mix_OpenAudio", f.openAudio) && Find(library, "Mix_CloseAudio", f.closeAudio) &&
                     Find(library, "Mix_AllocateChannels", f.allocateChannels) &&
                     Find(library, "Mix_MasterVolume", f.masterVolume) && Find(library, "Mix_Volume", f.volume) &&
                     Find(library, "Mix_HaltChannel", f.haltChannel) && Find(library, "Mix_FreeChunk", f.freeChunk) &&
                     Find(library, "Mix_QuerySpec", f.querySpec) &&
                     Find(library, "Mix_QuickLoad_RAW", f.quickLoadRaw) &&
                     Find(library, "Mix_LoadWAV_RW", f.loadWavRw) && Find(library, "Mix_Playing", f.playing) &&
                     Find(library, "Mix_PlayChannelTimed", f.playChannelTimed);
    if (!all) {
        SDL_UnloadObject(library);
        return false;
    }
    // Kept open to the end: the chunks and the device are the library's.
    g_mix = f;
    return true;
}

}  // namespace

bool ndx_mixer::Load() {
    // Open runs once, on the first call; a failure is kept too, and later calls return false
    // without another try.
    static const bool loaded = Open();
    return loaded;
}

int ndx_mixer::OpenAudio(int rate, Uint16 format, int channels, int chunk) {
    return g_mix.openAudio(rate, format, channels, chunk);
}
void ndx_mixer::CloseAudio() { g_mix.closeAudio(); }
int ndx_mixer::AllocateChannels(int count) { return g_mix.allocateChannels(count); }
int ndx_mixer::MasterVolume(int volume) { return g_mix.masterVolume(volume); }
int ndx_mixer::Volume(int channel, int volume) { return g_mix.volume(channel, volume); }
int ndx_mixer::HaltChannel(int channel) { return g_mix.haltChannel(channel); }
void ndx_mixer::FreeChunk(Mix_Chunk* chunk) { g_mix.freeChunk(chunk); }
int ndx_mixer::QuerySpec(int* rate, Uint16* format, int* channels) { return g_mix.querySpec(rate, format, channels); }
// The chunk points at the caller's samples without copying them: they must outlive it, and
// FreeChunk leaves them alone.
Mix_Chunk* ndx_mixer::QuickLoadRaw(Uint8* samples, Uint32 bytes) { return g_mix.quickLoadRaw(samples, bytes); }
// A non-zero freeFrom has the library close `from`, so the caller must not use it afterwards.
Mix_Chunk* ndx_mixer::LoadWavRw(SDL_RWops* from, int freeFrom) { return g_mix.loadWavRw(from, freeFrom); }
int ndx_mixer::Playing(int channel) { return g_mix.playing(channel); }
int ndx_mixer::PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    // The -1 means no time limit. Loops counts repeats: 0 plays once, 2 three times.
    return g_mix.playChannelTimed(channel, chunk, loops, -1);
}

#else

bool ndx_mixer::Load() { return true; }

int ndx_mixer::OpenAudio(int rate, Uint16 format, int channels, int chunk) {
    return Mix_OpenAudio(rate, format, channels, chunk);
}
void ndx_mixer::CloseAudio() { Mix_CloseAudio(); }
int ndx_mixer::AllocateChannels(int count) { return Mix_AllocateChannels(count); }
int ndx_mixer::MasterVolume(int volume) { return Mix_MasterVolume(volume); }
int ndx_mixer::Volume(int channel, int volume) { return Mix_Volume(channel, volume); }
int ndx_mixer::HaltChannel(int channel) { return Mix_HaltChannel(channel); }
void ndx_mixer::FreeChunk(Mix_Chunk* chunk) { Mix_FreeChunk(chunk); }
int ndx_mixer::QuerySpec(int* rate, Uint16* format, int* channels) { return Mix_QuerySpec(rate, format, channels); }
Mix_Chunk* ndx_mixer::QuickLoadRaw(Uint8* samples, Uint32 bytes) { return Mix_QuickLoad_RAW(samples, bytes); }
Mix_Chunk* ndx_mixer::LoadWavRw(SDL_RWops* from, int freeFrom) { return Mix_LoadWAV_RW(from, freeFrom); }
int ndx_mixer::Playing(int channel) { return Mix_Playing(channel); }
int ndx_mixer::PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    // No time limit here either, so both routes end a sound alike.
    return Mix_PlayChannelTimed(channel, chunk, loops, -1);
}

#endif
