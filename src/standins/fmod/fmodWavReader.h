#pragma once

// The stand-in's reader of RIFF WAVE files: tag-1 PCM of 8, 16, 24 or 32 bits, one to eight
// channels. Every size is checked against the bytes at hand.

#include <cstddef>
#include <cstdint>

struct StandinFmodWav
{
   uint32_t channels = 0;
   uint32_t sampleRate = 0;
   uint32_t bitsPerSample = 0;
   /// Where the sample data starts in the file, and its length in whole frames' bytes.
   size_t dataOffset = 0;
   size_t dataBytes = 0;
};

/// True when 'bytes' hold a WAVE file the stand-in plays; 'wav' then describes it.
bool standinFmodParseWav(const unsigned char* bytes, size_t size, StandinFmodWav& wav);
