// Fuzz target: any bytes as the network form of a sound datablock as a client receives it. The
// first byte picks the class (description, profile, state, play list, environment or ambience);
// the rest is the bit stream that
// its unpacking reads. The datablock is then registered and preloaded as a client does, which
// resolves its references against a few datablocks that exist; a description is validated once
// more. Nothing may read outside the data, and every value must come out finite and in range.

#include "core/stream/bitStream.h"
#include "netFuzzSupport.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxController.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxPlayList.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxState.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
void checkDescription(const SFXDescription& d)
{
   const F32 values[] = {d.mVolume,       d.mPitch,       d.mPriority,    d.mFadeInTime,
                         d.mFadeOutTime,  d.mMinDistance, d.mMaxDistance, d.mConeOutsideVolume,
                         d.mRolloffFactor};
   for (F32 value : values)
      if (!std::isfinite(value))
         __builtin_trap();
   if (d.mVolume < 0.0f || d.mVolume > 1.0f || d.mPitch <= 0.0f || d.mMaxDistance <= d.mMinDistance ||
       d.mConeInsideAngle < 0 || d.mConeOutsideAngle > 360 || d.mConeOutsideAngle < d.mConeInsideAngle ||
       d.mStreamPacketSize < 1 || d.mStreamReadAhead < 1 || d.mReverb.direct > 1000 || d.mReverb.roomHF > 0)
      __builtin_trap();
}

/// A list off the wire keeps its values inside their enumerations and finite, and compiles.
void checkPlayList(SFXPlayList& list)
{
   if (list.getNumSlotsToPlay() > SFXPlayList::NUM_SLOTS ||
       list.getRandomMode() > SFXPlayList::RANDOM_OrderedRandom)
      __builtin_trap();
   const SFXPlayList::SlotData& slots = list.getSlots();
   for (U32 i = 0; i < SFXPlayList::NUM_SLOTS; i++)
   {
      if (U32(slots.replayMode[i]) > SFXPlayList::REPLAY_SkipIfPlaying ||
          U32(slots.transitionIn[i]) > SFXPlayList::TRANSITION_StopAll ||
          U32(slots.transitionOut[i]) > SFXPlayList::TRANSITION_StopAll ||
          U32(slots.stateMode[i]) > SFXPlayList::STATE_IgnoreWhenDeactivated)
         __builtin_trap();
      const F32 values[] = {slots.fadeTimeIn.value[i],  slots.fadeTimeOut.value[i],
                            slots.delayTimeIn.value[i], slots.delayTimeOut.value[i],
                            slots.volumeScale.value[i], slots.pitchScale.value[i]};
      for (F32 value : values)
         if (!std::isfinite(value))
            __builtin_trap();
   }
   if (SFXController* controller = SFXController::_create(&list))
      controller->deleteObject();
}

void checkEnvironment(const SFXEnvironment& environment)
{
   const SFXReverbProperties& r = environment.getReverb();
   if (!(r.envSize >= 1.0f && r.envSize <= 100.0f) || r.room > 0 || r.reflections > 1000 ||
       !(r.echoTime >= 0.075f && r.echoTime <= 0.25f) || !std::isfinite(r.reverbPan[0]))
      __builtin_trap();
}

/// Datablocks the references may name: ids 3 to 5 and the names "Known" and "KnownState".
void makeTargets()
{
   SFXDescription* description = new SFXDescription();
   description->assignDataBlockId();
   description->registerWithSimNamed("Known");
   SFXState* state = new SFXState();
   state->assignDataBlockId();
   state->registerWithSimNamed("KnownState");
   SFXProfile* profile = new SFXProfile(description, "", false);
   profile->assignDataBlockId();
   profile->registerWithSim();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started)
   {
      startNetEngineForFuzzing();
      makeTargets();
      started = true;
   }
   if (size < 1 || size > 4096)
      return 0;

   std::vector<U8> bytes(data + 1, data + size);
   bytes.resize(bytes.size() + 8, 0);
   BitStream stream(bytes.data(), S32(bytes.size()));

   SimDataBlock* block = nullptr;
   switch (data[0] % 6)
   {
   case 0:
      block = new SFXDescription();
      break;
   case 1:
      block = new SFXProfile();
      break;
   case 2:
      block = new SFXState();
      break;
   case 3:
      block = new SFXPlayList();
      break;
   case 4:
      block = new SFXEnvironment();
      break;
   default:
      block = new SFXAmbience();
      break;
   }
   block->unpackData(&stream);
   if (block->registerWithSim())
   {
      String errorText;
      block->preload(false, errorText);
      if (SFXDescription* description = dynamic_cast<SFXDescription*>(block))
      {
         description->validate();
         checkDescription(*description);
      }
      if (SFXState* state = dynamic_cast<SFXState*>(block))
      {
         state->activate();
         state->deactivate();
      }
      if (SFXPlayList* list = dynamic_cast<SFXPlayList*>(block))
         checkPlayList(*list);
      if (SFXEnvironment* environment = dynamic_cast<SFXEnvironment*>(block))
         checkEnvironment(*environment);
   }
   block->deleteObject();
   return 0;
}
