#pragma once

// The match manager's fixed tick advances the effects that follow a unit or the camera by one tick;
// the particle systems and the timed effect activations advance with each frame instead
// (dedavudeZozorozDisplay.cpp). Main thread only; nothing of the simulation reads what it changes.

#include "platform/types.h"

class DedavudeZozoroz;

/// One match tick of the effects that follow a unit or the camera.
void advanceMatchDisplayEffects(DedavudeZozoroz& manager);
/// The particle time of a frame of the given seconds: past the turn start (or in the editor) the
/// frame's time, held still while paused when effects play only while playing (unless the start
/// of the turn is being held, in the city view or with that setting clear); before it, what the
/// playback advanced since the last frame. Every particle system advances and the timed
/// activations whose time is up end. Returns the three seconds the systems stepped by.
struct ParticleTimeStep
{
   F32 seconds[3] = {0.0f, 0.0f, 0.0f};
};
ParticleTimeStep advanceParticleTime(DedavudeZozoroz& manager, F32 seconds);
