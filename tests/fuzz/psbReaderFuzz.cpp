// Fuzz target: any bytes as a particle kit effect file. What the reader accepts holds only values
// inside the format's ranges and texture names that stay relative.

#include "psbReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   PsbEffectData effect;
   std::string error;
   if (!readPsbEffect(data, size, effect, error))
      return 0;
   if (effect.textures.size() > PsbEffectData::MaxTextures || !std::isfinite(effect.rate) ||
       effect.rate < 0.0f || effect.rate > 10000.0f || !(effect.life >= 0.0f && effect.life <= 60.0f) ||
       !(effect.duration >= 0.0f && effect.duration <= 3600.0f) || effect.maxParticles < 1 ||
       effect.maxParticles > 16384)
      __builtin_trap();
   for (const std::string& name : effect.textures)
      if (name.empty() || name[0] == '/' || name.find("..") != std::string::npos ||
          name.find(':') != std::string::npos)
         __builtin_trap();
   return 0;
}
