#pragma once
// The mixer's functions, as the sound calls them. On Linux SDL2_mixer's
// library is opened when the sound first opens (after the first frames are
// on the screen), not at the program's start: Debian's build of it links the
// codecs' libraries (FluidSynth with GLib, JACK, PulseAudio and readline;
// Vorbis, Opus, ModPlug), 18 of the program's 69, which the dynamic loader
// mapped and bound before the window could open, and the game plays only
// WAV. Elsewhere (Windows, the page) they are the linked ones.
#include <SDL_mixer.h>

namespace ndx_mixer {

// True when the functions below may be called. On Linux the first call
// opens the library (once); when it cannot, says why on standard error and
// the game stays silent, as without a sound device.
bool Load();

int OpenAudio(int rate, Uint16 format, int channels, int chunk);
void CloseAudio();
int AllocateChannels(int count);
int MasterVolume(int volume);
int Volume(int channel, int volume);
int HaltChannel(int channel);
void FreeChunk(Mix_Chunk* chunk);
int QuerySpec(int* rate, Uint16* format, int* channels);
Mix_Chunk* QuickLoadRaw(Uint8* samples, Uint32 bytes);
Mix_Chunk* LoadWavRw(SDL_RWops* from, int freeFrom);
int Playing(int channel);
// Mix_PlayChannel: loops -1 for ever.
int PlayChannel(int channel, Mix_Chunk* chunk, int loops);

}  // namespace ndx_mixer
