#pragma once

// A decal manager for the shadow tests: it keeps the decals it is asked for and counts clips,
// removals and notifications, without clipping or drawing them.

#include "lighting/common/decalManager.h"

#include <vector>

namespace LightingTest
{
/// Keeps its decals and counts what the shadows ask of it.
class RecordingDecalManager : public DecalManager
{
public:
   ~RecordingDecalManager() override
   {
      for (DecalInstance* decal : decals)
         delete decal;
   }
   DecalInstance* addDecalInstance(const Point3F& position, const Point3F& normal, const Point3F& tangent,
                                   DecalData* data, F32 scale, S32, U8 flags) override
   {
      if (refuse)
         return nullptr;
      DecalInstance* decal = new DecalInstance;
      decal->position = position;
      decal->normal = normal;
      decal->tangent = tangent;
      decal->dataBlock = data;
      decal->size = scale;
      decal->flags = flags;
      decals.push_back(decal);
      return decal;
   }
   void removeDecalInstance(DecalInstance* decal) override
   {
      for (size_t i = 0; i < decals.size(); i++)
      {
         if (decals[i] == decal)
         {
            decals.erase(decals.begin() + i);
            delete decal;
            removed++;
            return;
         }
      }
   }
   bool clipDecal(DecalInstance*, Vector<Point3F>*, const Point2F* depthAndExtent) override
   {
      clips++;
      if (depthAndExtent)
         lastClip = *depthAndExtent;
      return true;
   }
   void decalChanged(DecalInstance*) override { modified++; }

   std::vector<DecalInstance*> decals;
   bool refuse = false;
   int clips = 0;
   int removed = 0;
   int modified = 0;
   Point2F lastClip = Point2F(0.0f, 0.0f);
};
} // namespace LightingTest
