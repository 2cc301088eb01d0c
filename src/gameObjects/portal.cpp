#include "gameObjects/portal.h"

#include <algorithm>
#include <cmath>

#include "console/simEngineExports.h"
#include "math/sgUtil.h"
#include "scene/sceneCullingState.h"
#include "scene/zones/sceneTraversalState.h"

IMPLEMENT_CONOBJECT(Portal);
DefineSimCreateExport(Portal);
ConsoleDocClass(Portal, "@brief An object that provides a \"window\" into a zone, allowing a viewer to see "
                        "what's rendered in the zone.\n\n@ingroup enviroMisc\n");

namespace
{
/// Clips the polygon to the front of every plane; 0 when nothing is left or it needs more than
/// Portal::MaxClippedPoints corners.
U32 clipToVolume(const SceneCullingVolume& volume, const Point3F* points, U32 count, Point3F* out)
{
   Point3F work[Portal::MaxClippedPoints + 1];
   std::copy(points, points + count, out);
   for (U32 i = 0; i < volume.planeCount && count > 0; i++)
   {
      if (count >= Portal::MaxClippedPoints)
         return 0;
      count = SGUtil::clipToPlane(volume.planes[i], out, count, work);
      std::copy(work, work + count, out);
   }
   return count <= Portal::MaxClippedPoints ? count : 0;
}
} // namespace

Portal::Portal()
{
   mIsZone = false;
   mTypeMask |= StaticObjectType;
   mDefaultTypeMask |= StaticObjectType;
   mObjScale.set(1.0f, 0.25f, 1.0f);
}

void Portal::buildPortalPolygon(Point3F out[4]) const
{
   const Point3F position = mObjToWorld.getPosition();
   const Point3F x = mObjToWorld.getColumn(0) * (getScale().x * 0.5f);
   const Point3F z = mObjToWorld.getColumn(2) * (getScale().z * 0.5f);
   out[0] = position + x - z;
   out[1] = position - x - z;
   out[2] = position - x + z;
   out[3] = position + x + z;
}

void Portal::traverseZones(SceneTraversalState* state, U32 zone)
{
   SceneCullingVolumeState* culling = state->cullingState;
   if (!state->zoneStack.empty() && !culling->disableZoneCulling() && culling->isOccluded(this))
      return;
   Parent::traverseZones(state, zone);
}

void Portal::traverseConnectedZones(SceneTraversalState* state)
{
   // A view starting inside the portal sees every connected space as it is.
   if (state->zoneStack.size() <= 1)
   {
      Parent::traverseConnectedZones(state);
      return;
   }
   Point3F corners[4];
   buildPortalPolygon(corners);
   const ViewFrustum& frustum = state->cullingState->getFrustum();
   PlaneF plane;
   planeFromPoints(&plane, corners[0], corners[1], corners[2]);
   const F32 distance = plane.distToPlane(frustum.getPosition());

   // Close to the opening the current volume stays in force; further away it narrows to it.
   bool pushed = false;
   if (std::fabs(distance) > frustum.getNearDist() + 0.1f)
   {
      Point3F clipped[MaxClippedPoints + 1];
      const U32 count = clipToVolume(state->currentCullingVolume(), corners, 4, clipped);
      SceneCullingVolume volume;
      if (count == 0 ||
          !state->cullingState->createCullingVolume(clipped, count, SceneCullingVolume::Includer, &volume))
         return;
      state->pushCullingVolume(volume);
      pushed = true;
   }
   Parent::traverseConnectedZones(state);
   if (pushed)
      state->popCullingVolume();
}
