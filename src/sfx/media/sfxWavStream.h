#pragma once

// SFXWavStream: reads uncompressed PCM sample data (format tag 1) from RIFF WAVE files. Positions
// are byte offsets within the data chunk.

#include "sfx/sfxFileStream.h"

class SFXWavStream : public SFXFileStream, public IPositionable<U32>
{
public:
   /// The registry's create function for ".wav".
   static SFXFileStream* create(Stream* source);

   SFXWavStream() = default;
   ~SFXWavStream() override;

   U32 read(U8* buffer, U32 count) override;
   void reset() override;
   SFXStream* clone() const override;

   U32 getPosition() override;
   /// Rounded down to whole frames and limited to the data length.
   void setPosition(U32 position) override;

protected:
   SFXWavStream(const SFXWavStream& other);

   bool readHeader() override;
   void closeFormat() override;

private:
   static constexpr U32 NoData = U32_MAX;

   /// Source position of the first byte of the data chunk.
   U32 mDataStart = NoData;
};
