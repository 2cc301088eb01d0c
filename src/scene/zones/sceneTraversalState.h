#pragma once

// SceneTraversalState: the walk of one render through the zones, from the zone holding the camera
// through connected zone spaces. It keeps the path of zones, the stack of volumes through which
// the current zone is seen, and the area reached so far.

#include "core/util/vector.h"
#include "scene/sceneCullingState.h"

class SceneZoneSpace;

class SceneTraversalState
{
public:
   explicit SceneTraversalState(SceneCullingVolumeState* culling)
       : cullingState(culling), traversedArea(Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f))
   {
      volumeStack.push_back(culling->rootVolume());
   }

   void pushCullingVolume(const SceneCullingVolume& volume) { volumeStack.push_back(volume); }
   void popCullingVolume() { volumeStack.pop_back(); }
   const SceneCullingVolume& currentCullingVolume() const { return volumeStack.last(); }
   void pushZone(U32 zoneId) { zoneStack.push_back(zoneId); }
   void popZone() { zoneStack.pop_back(); }
   bool isZoneOnPath(U32 zoneId) const { return zoneStack.contains(zoneId); }
   /// The zone at a depth of the path (0 the top); ~0 past the bottom.
   U32 zoneAt(U32 depth) const
   {
      return depth < zoneStack.size() ? zoneStack[zoneStack.size() - 1 - depth] : ~0u;
   }

   SceneCullingVolumeState* cullingState;
   Vector<U32> zoneStack;
   Vector<SceneCullingVolume> volumeStack;
   /// Grows by each entered zone's world box, from the degenerate box at the origin.
   Box3F traversedArea;
   /// Zones entered, counting every entry.
   U32 zonesEntered = 0;
};
