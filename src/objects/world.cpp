/*
 * Lets a sound call through only when bSound is set and a sample exists.
 */
#include "world.h"

#include "ndx_sound.h"

void Game_World::PlaySound(NDX_Sample* sample, int* voice) {
    if (bSound && sample) sample->Play(0, voice);
}

void Game_World::StopSound(NDX_Sample* sample, int voice) {
    if (bSound && sample && sample->IsPlaying(voice)) sample->Stop(voice);
}
