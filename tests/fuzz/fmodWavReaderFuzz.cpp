// Fuzz target: any bytes through the FMOD stand-in's reader of WAVE files. What it accepts must lie
// inside the bytes, in whole frames of a format the mixer plays.

#include "fmodWavReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   StandinFmodWav wav;
   if (!standinFmodParseWav(data, size, wav))
      return 0;
   size_t frameBytes = size_t(wav.channels) * (wav.bitsPerSample / 8);
   if (frameBytes == 0 || wav.dataBytes == 0 || wav.dataBytes % frameBytes != 0 || wav.dataOffset > size ||
       wav.dataBytes > size - wav.dataOffset)
      __builtin_trap();
   // Every accepted byte is readable.
   volatile uint8_t sum = 0;
   sum = sum + data[wav.dataOffset] + data[wav.dataOffset + wav.dataBytes - 1];
   (void)sum;
   return 0;
}
