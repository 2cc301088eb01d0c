#pragma once

// The property sets passed between the sound system and its devices: a listener, the global
// reverb of a space and the reverb settings of one sound.

#include "math/mMatrix.h"
#include "math/mPoint3.h"

class SFXListenerProperties
{
public:
   SFXListenerProperties() : velocity(0.0f, 0.0f, 0.0f) {}
   SFXListenerProperties(const MatrixF& aTransform, const VectorF& aVelocity)
       : transform(aTransform), velocity(aVelocity)
   {
   }

   MatrixF transform;
   VectorF velocity;
};

/// The 29 values of a reverb environment, with the defaults of the sound system.
class SFXReverbProperties
{
public:
   F32 envSize = 7.5f;
   F32 envDiffusion = 1.0f;
   S32 room = -1000;
   S32 roomHF = -100;
   S32 roomLF = 0;
   F32 decayTime = 1.49f;
   F32 decayHFRatio = 0.83f;
   F32 decayLFRatio = 1.0f;
   S32 reflections = -2602;
   F32 reflectionsDelay = 0.007f;
   F32 reflectionsPan[3] = {0.0f, 0.0f, 0.0f};
   S32 reverb = 200;
   F32 reverbDelay = 0.011f;
   F32 reverbPan[3] = {0.0f, 0.0f, 0.0f};
   F32 echoTime = 0.25f;
   F32 echoDepth = 0.0f;
   F32 modulationTime = 0.25f;
   F32 modulationDepth = 0.0f;
   F32 airAbsorptionHF = -5.0f;
   F32 HFReference = 5000.0f;
   F32 LFReference = 250.0f;
   F32 roomRolloffFactor = 0.0f;
   F32 diffusion = 100.0f;
   F32 density = 100.0f;
   S32 flags = 0;

   /// Clamps every value that has a range into it; the pan vectors and the flags are left alone.
   void validate();
};

/// The per-sound reverb values (levels in millibels, ratios as factors).
class SFXSoundReverbProperties
{
public:
   S32 direct = 0;
   S32 directHF = 0;
   S32 room = 0;
   S32 roomHF = 0;
   S32 obstruction = 0;
   F32 obstructionLFRatio = 0.0f;
   S32 occlusion = 0;
   F32 occlusionLFRatio = 0.25f;
   F32 occlusionRoomRatio = 1.5f;
   F32 occlusionDirectRatio = 1.0f;
   S32 exclusion = 0;
   F32 exclusionLFRatio = 1.0f;
   S32 outsideVolumeHF = 0;
   F32 dopplerFactor = 0.0f;
   F32 reverbRolloffFactor = 0.0f;
   F32 roomRolloffFactor = 0.0f;
   F32 airAbsorptionFactor = 1.0f;
   S32 flags = 0;
};
