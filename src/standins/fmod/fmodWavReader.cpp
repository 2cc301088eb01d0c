#include "fmodWavReader.h"

namespace
{
uint32_t read32(const unsigned char* p)
{
   return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t read16(const unsigned char* p)
{
   return uint16_t(p[0] | p[1] << 8);
}

bool tagIs(const unsigned char* p, const char* tag)
{
   return p[0] == tag[0] && p[1] == tag[1] && p[2] == tag[2] && p[3] == tag[3];
}
} // namespace

bool standinFmodParseWav(const unsigned char* bytes, size_t size, StandinFmodWav& wav)
{
   if (!bytes || size < 12 || !tagIs(bytes, "RIFF") || !tagIs(bytes + 8, "WAVE"))
      return false;
   bool haveFormat = false;
   size_t offset = 12;
   while (size - offset >= 8)
   {
      const unsigned char* chunk = bytes + offset;
      size_t chunkSize = read32(chunk + 4);
      size_t body = offset + 8;
      size_t available = size - body;
      if (tagIs(chunk, "fmt "))
      {
         if (chunkSize < 16 || chunkSize > available)
            return false;
         uint16_t tag = read16(chunk + 8);
         wav.channels = read16(chunk + 10);
         wav.sampleRate = read32(chunk + 12);
         wav.bitsPerSample = read16(chunk + 22);
         if (tag != 1 || wav.channels < 1 || wav.channels > 8 || wav.sampleRate == 0 ||
             wav.sampleRate > 384000 ||
             (wav.bitsPerSample != 8 && wav.bitsPerSample != 16 && wav.bitsPerSample != 24 &&
              wav.bitsPerSample != 32))
            return false;
         haveFormat = true;
      }
      else if (tagIs(chunk, "data"))
      {
         if (!haveFormat)
            return false;
         // A data chunk that claims more than the file holds keeps what is there.
         size_t length = chunkSize < available ? chunkSize : available;
         size_t frameBytes = size_t(wav.channels) * (wav.bitsPerSample / 8);
         wav.dataOffset = body;
         wav.dataBytes = length - length % frameBytes;
         return wav.dataBytes > 0;
      }
      if (chunkSize > available)
         return false;
      offset = body + chunkSize + (chunkSize & 1);
      if (offset > size)
         return false;
   }
   return false;
}
