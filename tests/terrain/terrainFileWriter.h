#pragma once

// Terrain files for tests, written byte by byte from the layouts the readers take: version 7 (any
// size) and the 256 x 256 legacy versions 0 to 6. Everything is little-endian; names use the
// length-prefixed form (one byte up to 254, else 255 and a U16).

#include "platform/types.h"

#include <array>
#include <string>
#include <vector>

namespace TerrainTest
{
inline void putU8(std::string& out, U32 value)
{
   out += char(value & 0xFF);
}
inline void putU16(std::string& out, U32 value)
{
   putU8(out, value);
   putU8(out, value >> 8);
}
inline void putU32(std::string& out, U32 value)
{
   putU16(out, value);
   putU16(out, value >> 16);
}
inline void putName(std::string& out, const std::string& name)
{
   if (name.size() < 255)
      putU8(out, U32(name.size()));
   else
   {
      putU8(out, 255);
      putU16(out, U32(name.size()));
   }
   out += name;
}

/// A version-7 file of n x n points.
struct CurrentFile
{
   U32 size = 4;
   std::vector<U16> heights;
   std::vector<U8> layers;
   std::vector<std::string> names;

   explicit CurrentFile(U32 n = 4) : size(n), heights(n * n, 0), layers(n * n, 0) {}

   std::string bytes() const
   {
      std::string out;
      putU8(out, 7);
      putU32(out, size);
      for (U16 h : heights)
         putU16(out, h);
      for (U8 l : layers)
         putU8(out, l);
      putU32(out, U32(names.size()));
      for (const std::string& name : names)
         putName(out, name);
      return out;
   }
};

/// A legacy file (versions 0 to 6): 256 x 256 points, eight group names, alpha maps per kept
/// name (none for version 1), two skipped script blocks from version 3, two edge strings from 5.
struct LegacyFile
{
   static constexpr U32 Points = 256 * 256;

   U32 version = 6;
   std::vector<U16> heights = std::vector<U16>(Points, 0);
   std::vector<U8> groups = std::vector<U8>(Points, 0);
   std::array<std::string, 8> names;
   std::vector<std::vector<U8>> alphaMaps;
   std::string scripts[2] = {"", ""};
   std::string edges[2] = {"", ""};

   std::string bytes() const
   {
      std::string out;
      putU8(out, version);
      for (U16 h : heights)
         putU16(out, h);
      for (U8 g : groups)
         putU8(out, g);
      for (const std::string& name : names)
         putName(out, name);
      if (version != 1)
         for (const std::vector<U8>& map : alphaMaps)
            out.append(reinterpret_cast<const char*>(map.data()), map.size());
      if (version >= 3)
      {
         for (const std::string& script : scripts)
         {
            putU32(out, U32(script.size()));
            out += script;
         }
      }
      if (version >= 5)
      {
         for (const std::string& edge : edges)
         {
            putU8(out, U32(edge.size()));
            out += edge;
         }
      }
      return out;
   }
};
} // namespace TerrainTest
