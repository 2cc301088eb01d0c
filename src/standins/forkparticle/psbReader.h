#pragma once

// The particle kit's effect files (".psb"): a small line-based text format of our own.
//
//    psb 1                         the header, first non-comment line; version 1 only
//    texture <file name>           zero to 64 lines, in order: the textures the effect draws with
//    rate <particles per second>   0 to 10000 (default 10)
//    life <seconds>                how long a particle lives, 0 to 60 (default 1)
//    duration <seconds>            how long the effect emits, 0 to 3600; 0 emits until stopped
//                                  (default 0)
//    maxParticles <count>          1 to 4096 live particles at once (default 256)
//
// Lines starting with '#' and empty lines are skipped. Each keyword but "texture" may appear once.
// A file is at most 64 KiB and a line at most 256 bytes. Texture names are relative: no leading '/'
// or '\', no ':' and no "..", printable characters only, at most 255 bytes; the caller looks them up
// through its own file system. Anything else refuses the whole file with one message.

#include <cstddef>
#include <string>
#include <vector>

struct PsbEffectData
{
   static constexpr size_t MaxFileBytes = 64 * 1024;
   static constexpr size_t MaxLineBytes = 256;
   static constexpr size_t MaxTextures = 64;
   static constexpr size_t MaxNameBytes = 255;

   std::vector<std::string> textures;
   float rate = 10.0f;
   float life = 1.0f;
   float duration = 0.0f;
   unsigned maxParticles = 256;
};

/// Reads an effect file from its bytes. False with the reason in 'error' (and 'out' untouched) when
/// the bytes are not a valid effect.
bool readPsbEffect(const void* bytes, size_t size, PsbEffectData& out, std::string& error);
