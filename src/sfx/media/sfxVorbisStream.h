#pragma once

// SFXVorbisStream: decodes Ogg Vorbis files through libvorbisfile into signed 16-bit little-endian
// samples. Positions are byte offsets within the decoded data.

#include "sfx/sfxFileStream.h"

struct OggVorbis_File;

class SFXVorbisStream : public SFXFileStream, public IPositionable<U32>
{
public:
   /// The registry's create function for ".ogg".
   static SFXFileStream* create(Stream* source);

   SFXVorbisStream() = default;
   ~SFXVorbisStream() override;

   U32 read(U8* buffer, U32 count) override;
   void reset() override;
   bool isEOS() const override;
   SFXStream* clone() const override;

   U32 getPosition() override;
   void setPosition(U32 position) override;

   /// The most bytes one decoder call is asked for.
   static constexpr U32 DecodeChunk = 4096;
   /// Frames of more channels do not fit the format's 8-bit frame size.
   static constexpr U32 MaxChannels = 15;

protected:
   SFXVorbisStream(const SFXVorbisStream& other);

   bool readHeader() override;
   void closeFormat() override;

private:
   /// Opens a decoder over the source and takes its format; false (with no decoder) when the
   /// source is no Ogg Vorbis file this stream can serve.
   bool openDecoder();

   OggVorbis_File* mDecoder = nullptr;
   /// The logical bitstream the decoder reports; -1 when closed.
   int mBitstream = -1;
   /// Bytes read since the last reset.
   U32 mBytesDecoded = 0;
};
