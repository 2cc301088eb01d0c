#pragma once

// SFXFMODBuffer: sound data as an FMOD sound. Over a stream it is a sound the engine fills through
// the ring of its base; from a file it is a sound FMOD read itself (no ring, no reader).

#include "fmod.h"
#include "sfx/sfxInternal.h"

class SFXFMODBuffer : public SFXInternal::SFXWrapAroundBuffer
{
public:
   /// A buffer over the stream, or null (with an error line) when FMOD cannot make the sound.
   static SFXFMODBuffer* create(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description);
   /// A buffer FMOD loads from the file or one of its siblings with another extension; null (with
   /// an error line) when none loads.
   static SFXFMODBuffer* create(const String& fileName, SFXDescription* description);

   ~SFXFMODBuffer() override;

   FMOD_SOUND* getSound() const { return mSound; }
   U32 getMode() const { return mMode; }
   U32 getMemoryUsed() const override;

   /// FMOD's sample format for the bits of one channel; 0 for a size FMOD has none for.
   static S32 formatForBits(U32 bitsPerChannel);

protected:
   SFXFMODBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description);
   SFXFMODBuffer(const String& fileName, SFXDescription* description);

   bool copyData(U32 offset, const U8* data, U32 count) override;
   void flush() override;

   FMOD_SOUND* mSound = nullptr;
   U32 mMode = 0;
};
