/*
 * Hands out null buffers and voices, adding each to the device's own lists first and refusing
 * voices beyond the limit.
 */
#include "sfx/null/sfxNullDevice.h"

#include "sfx/null/sfxNullBuffer.h"
#include "sfx/null/sfxNullVoice.h"

SFXNullDevice::SFXNullDevice(SFXProvider* provider, const String& name, bool useHardware, S32 maxBuffers)
    : SFXDevice(name, provider, useHardware, maxBuffers > MinVoices ? maxBuffers : MinVoices)
{
}

SFXNullDevice::~SFXNullDevice()
{
   releaseResources();
}

SFXBuffer* SFXNullDevice::createBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description)
{
   SFXNullBuffer* buffer = new SFXNullBuffer(stream, description);
   addBuffer(buffer);
   return buffer;
}

SFXVoice* SFXNullDevice::createVoice(bool is3D, SFXBuffer* buffer)
{
   // The constructor raises the limit to at least 8, so a device asked for 4 still gives eight
   // voices and returns null for a ninth.
   if (S32(mVoices.size()) >= mMaxBuffers)
      return nullptr;
   SFXNullVoice* voice = new SFXNullVoice(static_cast<SFXNullBuffer*>(buffer));
   addVoice(voice);
   return voice;
}
