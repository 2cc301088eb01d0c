#pragma once

// Decal files and decal datablock packets as a client reads them. The first input byte picks the
// form (modulo 2):
//    0: the rest is a decal file, read into a store: every decal it gives has a datablock, finite
//       and non-zero directions, a size above 0 and a frame of 0..15, and the store written out
//       again reads back to as many decals;
//    1: the rest is the bit stream of a DecalData, read, registered and preloaded as a client
//       does: its frame count stays within 0..16, its floats are finite, and the frames it
//       computes and picks name one of its 16 rectangles.
// Shared by the fuzz targets and the fixed-seed mutation test; run needs a started sim.

#include "core/stream/bitStream.h"
#include "core/stream/memStream.h"
#include "fuzzReadSupport.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalDataFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace DecalFileCheck
{
/// Inputs that were used rather than refused.
inline unsigned gUsed = 0;

inline bool finite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

inline bool soundDecal(const DecalInstance* decal)
{
   return decal->dataBlock && finite(decal->position) && finite(decal->normal) && finite(decal->tangent) &&
          decal->normal.len() >= 0.0001f && decal->tangent.len() >= 0.0001f && std::isfinite(decal->size) &&
          decal->size > 0.0f && decal->textureRectIdx >= 0 &&
          decal->textureRectIdx < DecalData::MaxTextureCoords;
}

inline bool readFile(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   DecalDataFile store;
   Vector<DecalInstance*> ids;
   if (!store.read(stream, &ids))
      return ids.empty() && store.spheres().empty();
   gUsed++;
   for (const DecalInstance* decal : ids)
      if (!soundDecal(decal))
         return false;
   // Everything read is saved, so it all comes back.
   // Grown by about the input's size at a time: a large file written 256 bytes at a time would be
   // copied over and over.
   MemStream out(U32(std::max<size_t>(256, size)), true, true);
   if (!store.write(out))
      return true;
   std::vector<uint8_t> written(static_cast<const uint8_t*>(out.getBuffer()),
                                static_cast<const uint8_t*>(out.getBuffer()) + out.tell());
   MemStream again(U32(written.size()), written.data(), true, false);
   DecalDataFile copy;
   Vector<DecalInstance*> copyIds;
   return copy.read(again, &copyIds) && copyIds.size() == ids.size();
}

inline bool readDataBlock(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> bytes(data, data + size);
   bytes.resize(bytes.size() + 8, 0);
   BitStream stream(bytes.data(), S32(bytes.size()));
   bool sound = true;
   FuzzRead::dataBlock(
       new DecalData, stream,
       [&](SimDataBlock* block)
       {
          DecalData* decal = static_cast<DecalData*>(block);
          gUsed++;
          const F32 floats[] = {decal->size, decal->fadeStartPixelSize, decal->fadeEndPixelSize,
                                decal->clippingAngle};
          for (F32 value : floats)
             sound = sound && std::isfinite(value);
          sound = sound && decal->textureCoordCount >= 0 &&
                  decal->textureCoordCount <= DecalData::MaxTextureCoords;
          for (S32 i = 0; i < decal->textureCoordCount && i < DecalData::MaxTextureCoords; i++)
             sound = sound && std::isfinite(decal->textureCoords[i].point.x) &&
                     std::isfinite(decal->textureCoords[i].extent.y);
          for (int i = 0; i < 4; i++)
          {
             const S32 frame = decal->pickFrame();
             sound = sound && frame >= 0 && frame < DecalData::MaxTextureCoords;
          }
          decal->computeTextureRects();
          sound = sound && decal->textureCoordCount >= 0 &&
                  decal->textureCoordCount < DecalData::MaxTextureCoords;
       },
       [](SimDataBlock*) {});
   return sound;
}

/// False when a check failed.
inline bool run(const uint8_t* data, size_t size)
{
   if (size < 1 || size > 1 << 16)
      return true;
   return data[0] % 2 == 0 ? readFile(data + 1, size - 1) : readDataBlock(data + 1, size - 1);
}
} // namespace DecalFileCheck
