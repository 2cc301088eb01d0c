#pragma once

// Decal files at the sizes hostile and large files reach, made by the decal store's tests and the
// decal file fuzz target's large seeds: a file naming more datablocks than the writer allows, and
// a store of many decals stacked at one point and spread over a grid, saved.

#include "core/stream/memStream.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalDataFile.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace DecalLarge
{
/// The bytes the store writes.
inline std::string bytesOf(const DecalDataFile& store)
{
   // Grown a megabyte at a time: a large file written 256 bytes at a time is copied over and over.
   MemStream stream(1u << 20, true, true);
   if (!store.write(stream))
      return std::string();
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.tell());
}

/// A file of no decals naming 'names' datablocks: one byte each ("a" to "z" in turn) for a length
/// of 1, else "n00000", "n00001" and on.
inline std::string manyNames(U32 names, U32 nameLength)
{
   std::string bytes = bytesOf(DecalDataFile());
   std::memcpy(&bytes[5], &names, 4);
   std::string list;
   list.reserve(size_t(names) * (nameLength + 1));
   for (U32 i = 0; i < names; i++)
   {
      char name[16];
      std::snprintf(name, sizeof(name), nameLength == 1 ? "%c" : "n%05u", nameLength == 1 ? 'a' + i % 26 : i);
      list += char(nameLength);
      list += name;
   }
   bytes.insert(9, list);
   return bytes;
}

/// A saved store of 'stacked' decals of the first datablock at one point and 'spread' of the
/// second on a grid 100 apart, 200 to a row.
inline std::string manyDecals(DecalData* first, DecalData* second, U32 stacked, U32 spread)
{
   DecalDataFile store;
   const Point3F up(0, 0, 1), along(1, 0, 0);
   for (U32 i = 0; i < stacked; i++)
      store.createInstance(Point3F(3, 4, 5), up, along, first, 1.0f, -1, DECAL_SAVED);
   for (U32 i = 0; i < spread; i++)
      store.createInstance(Point3F(F32(i % 200) * 100, F32(i / 200) * 100 + 50, 0), up, along, second, 1.0f,
                           -1, DECAL_SAVED);
   return bytesOf(store);
}
} // namespace DecalLarge
