#pragma once

// SFXEnvironment: a datablock holding one reverb setting, the values the sound system passes to
// the device as its global reverb while the listener is in a space that uses it.

#include "console/simDataBlock.h"
#include "sfx/sfxProperties.h"

class SFXEnvironment : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(SFXEnvironment);

   static void initPersistFields();
   /// Binds the reverb flag constants as read-only console variables.
   static void bindFlagConstants();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   const SFXReverbProperties& getReverb() const { return mReverb; }
   SFXReverbProperties& getReverb() { return mReverb; }

protected:
   SFXReverbProperties mReverb;
};
