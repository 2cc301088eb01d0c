#pragma once

// SFXNullDevice: buffers that hold no data and voices timed by game time.

#include "sfx/sfxDevice.h"

class SFXNullDevice : public SFXDevice
{
public:
   /// The device accepts at least this many voices, whatever was asked for.
   static constexpr S32 MinVoices = 8;

   SFXNullDevice(SFXProvider* provider, const String& name, bool useHardware, S32 maxBuffers);
   ~SFXNullDevice() override;

   SFXBuffer* createBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description) override;
   /// Null once the device has maxBuffers voices.
   SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) override;
};
