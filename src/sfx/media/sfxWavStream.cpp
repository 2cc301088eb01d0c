#include "sfx/media/sfxWavStream.h"

#include "core/stream/stream.h"

#include <cstring>

// RIFF WAVE: "RIFF", the RIFF size, "WAVE", then chunks of a four-byte id, a U32 size and the
// data, padded to an even length. "fmt " gives the format, "data" the samples; every other chunk
// is skipped. All arithmetic on chunk sizes is done in 64 bits against the size of the source, so
// no size, however large, moves the parse backwards or past the end.

namespace
{
const U16 FormatTagPCM = 1;
const U16 FormatTagExtensible = 0xFFFE;

/// The name of a WAVE format tag, for the refusal of a format that does not play.
const char* formatTagName(U16 tag)
{
   switch (tag)
   {
   case 1:
      return "PCM";
   case 2:
      return "Microsoft ADPCM";
   case 3:
      return "IEEE float";
   case 6:
      return "A-law";
   case 7:
      return "mu-law";
   case 0x11:
      return "IMA ADPCM";
   case 0x55:
      return "MPEG layer 3";
   default:
      return "an unknown format";
   }
}

/// Says which format the file holds and what plays instead.
void refuseFormat(U16 tag, U16 subTag, U16 bitsPerChannel)
{
   const String held =
       tag == FormatTagExtensible
           ? String::formatted("WAVE_FORMAT_EXTENSIBLE (tag 0xFFFE) holding %u-bit %s (tag %u)",
                               bitsPerChannel, formatTagName(subTag), subTag)
           : String::formatted("%u-bit %s (tag %u)", bitsPerChannel, formatTagName(tag), tag);
   SFXFileStream::noteRefusal(String::formatted(
       "the sound is %s; only plain PCM (tag 1) of 8, 16, 24 or 32 bits plays", held.chars()));
}

bool readChunkHeader(Stream* source, char id[4], U32& size)
{
   return source->readBytes(4, id) && source->readU32(size);
}

U64 paddedSize(U32 size)
{
   return (U64(size) + 1) & ~U64(1);
}

bool isValidPCM(U16 channels, U32 sampleRate, U16 bitsPerChannel)
{
   bool validBits =
       bitsPerChannel == 8 || bitsPerChannel == 16 || bitsPerChannel == 24 || bitsPerChannel == 32;
   return validBits && channels >= 1 && U32(channels) * bitsPerChannel <= 255 && sampleRate >= 1 &&
          sampleRate <= SFXFileStream::MaxSampleRate;
}
} // namespace

SFXFileStream* SFXWavStream::create(Stream* source)
{
   return openOrDelete(new SFXWavStream(), source);
}

SFXWavStream::SFXWavStream(const SFXWavStream& other) : SFXFileStream(other), mDataStart(other.mDataStart) {}

SFXWavStream::~SFXWavStream()
{
   close();
}

bool SFXWavStream::readHeader()
{
   mDataStart = NoData;
   const U64 sourceSize = mSource->totalSize();

   char tag[4];
   U32 riffSize = 0;
   char form[4];
   if (!mSource->readBytes(4, tag) || !mSource->readU32(riffSize) || !mSource->readBytes(4, form))
      return false;
   // The RIFF size only counts down; a file that understates it is read to its end.
   U32 remaining = U32(paddedSize(riffSize) - 4);

   char id[4];
   U32 size = 0;
   if (!readChunkHeader(mSource, id, size))
      return false;
   U16 lastFormatTag = 0;

   while (remaining != 0 && mSource->getStatus() == Stream::Ok)
   {
      const U64 chunkStart = mSource->tell();
      const U64 chunkEnd = chunkStart + paddedSize(size);
      if (std::memcmp(id, "fmt ", 4) == 0)
      {
         if (size < 16)
            break;
         U16 formatTag = 0, channels = 0, blockAlign = 0, bitsPerChannel = 0;
         U32 sampleRate = 0, byteRate = 0;
         if (!mSource->readU16(formatTag) || !mSource->readU16(channels) || !mSource->readU32(sampleRate) ||
             !mSource->readU32(byteRate) || !mSource->readU16(blockAlign) ||
             !mSource->readU16(bitsPerChannel))
            break;
         lastFormatTag = formatTag;
         if (formatTag == FormatTagPCM)
         {
            if (!isValidPCM(channels, sampleRate, bitsPerChannel))
            {
               if (bitsPerChannel % 8 != 0 || bitsPerChannel == 0 || bitsPerChannel > 32)
                  refuseFormat(formatTag, 0, bitsPerChannel);
               return false;
            }
            mFormat = SFXFormat(U8(channels), U8(channels * bitsPerChannel), sampleRate);
            SFXFileStream::noteRefusal(String());
         }
         else
         {
            // The extensible form names its real format in the first two bytes of its sub-format.
            U16 extensionSize = 0, validBits = 0, subTag = 0;
            U32 channelMask = 0;
            if (formatTag == FormatTagExtensible && size >= 26 &&
                !(mSource->readU16(extensionSize) && mSource->readU16(validBits) &&
                  mSource->readU32(channelMask) && mSource->readU16(subTag)))
               break;
            refuseFormat(formatTag, subTag, bitsPerChannel);
         }
      }
      else if (std::memcmp(id, "data", 4) == 0 && lastFormatTag == FormatTagPCM)
      {
         // Only the bytes the file holds count as samples.
         U64 present = chunkStart < sourceSize ? sourceSize - chunkStart : 0;
         U64 dataBytes = size < present ? size : present;
         mDataStart = U32(chunkStart);
         mSampleCount = U32(dataBytes / mFormat.getBytesPerSample());
      }

      // A chunk that runs past the end of the source ends the parse.
      if (chunkEnd > sourceSize || !mSource->seek(U32(chunkEnd)))
         break;
      remaining -= U32(paddedSize(size) + 8);
      if (!readChunkHeader(mSource, id, size))
         break;
   }
   return mDataStart != NoData;
}

void SFXWavStream::closeFormat()
{
   mDataStart = NoData;
}

U32 SFXWavStream::read(U8* buffer, U32 count)
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   if (!mSource || mDataStart == NoData)
      return 0;
   const U32 frameBytes = mFormat.getBytesPerSample();
   const U64 dataEnd = U64(mDataStart) + getDataLength();
   const U64 start = mSource->tell();
   if (start >= dataEnd)
      return 0;
   // Bytes behind the data chunk belong to other chunks and are never read as samples.
   U64 wanted = count < dataEnd - start ? count : dataEnd - start;
   U32 n = U32(wanted - wanted % frameBytes);
   if (n == 0)
      return 0;
   mSource->readBytes(n, buffer);
   U64 end = mSource->tell();
   if (end > dataEnd)
      end = dataEnd;
   return end > start ? U32(end - start) : 0;
}

void SFXWavStream::reset()
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   if (mSource && mDataStart != NoData)
      mSource->seek(mDataStart);
}

SFXStream* SFXWavStream::clone() const
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   SFXWavStream* copy = new SFXWavStream(*this);
   if (copy->mSource)
      return copy;
   delete copy;
   return nullptr;
}

U32 SFXWavStream::getPosition()
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   if (!mSource || mDataStart == NoData)
      return 0;
   U32 position = mSource->tell();
   return position > mDataStart ? position - mDataStart : 0;
}

void SFXWavStream::setPosition(U32 position)
{
   std::lock_guard<std::mutex> guard(mSourceLock);
   if (!mSource || mDataStart == NoData)
      return;
   U32 frameBytes = mFormat.getBytesPerSample();
   U32 length = getDataLength();
   position -= position % frameBytes;
   if (position > length)
      position = length;
   mSource->seek(mDataStart + position);
}
