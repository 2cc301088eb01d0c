// The script face of the spatial container: box tests, ray casts and the radius and type searches.
// The useClientContainer arguments are accepted for old scripts and ignored: client and server
// objects share the one container.

#include "collision/clippedPolyList.h"
#include "console/console.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/stringStack.h"
#include "math/mathTypes.h"
#include "scene/sceneContainer.h"

#include <cstdio>

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineEngineFunctionWithLimits(containerBoxEmpty, bool, ( U32 mask, Point3F center, F32 xRadius, F32 yRadius, F32 zRadius, bool useClientContainer ), ( -1, -1, false ), 4, 7,
   "@brief See if any objects of the given types are present in box of given extent.\n\n@param mask Indicates the type of objects we are checking against.\n@param center Center of box.\n@param xRadius Search radius in the x-axis. See note above.\n@param yRadius Search radius in the y-axis. See note above.\n@param zRadius Search radius in the z-axis. See note above.\n@param useClientContainer Optionally indicates the search should be within the client container.\n@return true if the box is empty, false if any object is found.\n@ingroup Game")
{
   const F32 yExtent = yRadius >= 0.0f ? yRadius : xRadius;
   const F32 zExtent = zRadius >= 0.0f ? zRadius : xRadius;
   const Point3F extent(xRadius, yExtent, zExtent);
   const Box3F box(center - extent, center + extent);
   EarlyOutPolyList list;
   list.clipToBox(box);
   SceneContainer::global().gatherPolyList(0, box, mask, &list);
   return list.hasNoPolys();
}

DefineEngineFunctionWithLimits(containerRayCast, const char*, ( Point3F start, Point3F end, U32 mask, SceneObject *pExempt, bool useClientContainer ), ( nullptr, false ), 4, 6,
   "@brief Cast a ray from start to end, checking for collision against items matching mask.\n\nIf pExempt is specified, then it is temporarily excluded from collision checks (For instance, you might want to exclude the player if said player was firing a weapon.)\n@param start An XYZ vector containing the tail position of the ray.\n@param end An XYZ vector containing the head position of the ray\n@param mask A bitmask corresponding to the type of objects to check for\n@param pExempt An optional ID for a single object that ignored for this raycast\n@param useClientContainer Optionally indicates the search should be within the client container.\n@returns A string containing either null, if nothing was struck, or these fields:\n<ul><li>The ID of the object that was struck.</li><li>The x, y, z position that it was struck.</li><li>The x, y, z of the normal of the face that was struck.</li><li>The distance between the start point and the position we hit.</li></ul>\n@ingroup Game")
{
   if (pExempt)
      pExempt->suspendCollision();
   RayHitInfo info;
   const bool hit = SceneContainer::global().traceRay(start, end, mask, &info);
   if (pExempt)
      pExempt->resumeCollision();
   if (!hit || !info.object)
      return "0";
   char* buffer = Con::reserveReturnBuffer(256);
   std::snprintf(buffer, 256, "%d %g %g %g %g %g %g %g", S32(info.object->getId()), info.point.x, info.point.y,
                 info.point.z, info.normal.x, info.normal.y, info.normal.z, info.distance);
   return buffer;
}

DefineEngineFunctionWithLimits(containerSearchCurrDist, F32, ( bool useClientContainer ), ( false ), 1, 2,
   "@brief Get distance of the center of the current item in the containter search.\n\n@param useClientContainer Optionally indicates the search should be within the client container.\n@return distance from the center of the current object to the center of the search\n@ingroup Game")
{
   return SceneContainer::global().searchCurrDist();
}

DefineEngineFunctionWithLimits(containerSearchCurrRadiusDist, F32, ( bool useClientContainer ), ( false ), 1, 2,
   "@brief Get the distance of the closest point of the current item in the container search.\n\n@param useClientContainer Optionally indicates the search should be within the client container.\n@return distance from the closest point of the current object to the center of the search\n@ingroup Game")
{
   return SceneContainer::global().searchCurrRadiusDist();
}

DefineEngineFunctionWithLimits(containerSearchNext, SceneObject*, ( bool useClientContainer ), ( false ), 1, 2,
   "@brief Get next item from a search started with initContainerRadiusSearch() or initContainerTypeSearch().\n\n@param useClientContainer Optionally indicates the search should be within the client container.\n@return the next object found in the search, or null if no more\n@ingroup Game")
{
   return SceneContainer::global().searchNext();
}

DefineEngineFunctionWithLimits(initContainerRadiusSearch, void, ( Point3F pos, F32 radius, U32 mask, bool useClientContainer ), ( false ), 4, 5,
   "@brief Start a search for items at the given position and within the given radius, filtering by mask.\n\n@param pos Center position for the search\n@param radius Search radius\n@param mask Bitmask of object types to include in the search\n@param useClientContainer Optionally indicates the search should be within the client container.\n@ingroup Game")
{
   SceneContainer::global().initRadiusSearch(pos, radius, mask);
}

DefineEngineFunctionWithLimits(initContainerTypeSearch, void, ( U32 mask, bool useClientContainer ), ( false ), 2, 3,
   "@brief Start a search for all items of the types specified by the bitset mask.\n\n@param mask Bitmask of object types to include in the search\n@param useClientContainer Optionally indicates the search should be within the client container.\n@ingroup Game")
{
   SceneContainer::global().initTypeSearch(mask);
}
// clang-format on
