#pragma once

// The null provider: a device that produces no audio, for runs without a sound back-end. Sounds
// run through the same source, sound and voice logic, with their timing kept by game time.

#include "sfx/sfxProvider.h"

class SFXNullProvider : public SFXProvider
{
public:
   SFXNullProvider();

   void init() override;
   /// A device for "SFX Null Device" (any letter case) or the empty name; null otherwise.
   SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) override;

   static const char* const ProviderName;
   static const char* const DeviceName;
};
