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
   "@brief Tells whether a box holds no surface of the objects of the given types.\n\n@param mask The object types to test, as a type mask\n@param center The centre of the box\n@param xRadius Half the box's size along x\n@param yRadius Half its size along y; negative or left out, xRadius\n@param zRadius Half its size along z; negative or left out, xRadius\n@param useClientContainer Ignored: client and server objects share one container\n@return True when no such object has a polygon in the box\n@ingroup Game")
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
   "@brief Casts a ray through the world and gives the first object of the given types that it hits.\n\n@param start Where the ray starts\n@param end Where it ends\n@param mask The object types it can hit, as a type mask\n@param pExempt An object the ray passes through, such as the one firing it\n@param useClientContainer Ignored: client and server objects share one container\n@return \"0\" when nothing is hit; otherwise the object's id, the hit point (x y z), the surface normal there (x y z) and the distance from start, separated by spaces\n@ingroup Game")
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
   "@brief Gives how far the object containerSearchNext() gave last is from the search centre.\n\n@param useClientContainer Ignored: client and server objects share one container\n@return The distance from the centre of its world box; 0 before the first object, after the last or when it has been deleted\n@ingroup Game")
{
   return SceneContainer::global().searchCurrDist();
}

DefineEngineFunctionWithLimits(containerSearchCurrRadiusDist, F32, ( bool useClientContainer ), ( false ), 1, 2,
   "@brief As containerSearchCurrDist(), less the smallest size of the object's world box.\n\n@param useClientContainer Ignored: client and server objects share one container\n@return That distance, never below 0\n@ingroup Game")
{
   return SceneContainer::global().searchCurrRadiusDist();
}

DefineEngineFunctionWithLimits(containerSearchNext, SceneObject*, ( bool useClientContainer ), ( false ), 1, 2,
   "@brief Steps through the objects found by initContainerRadiusSearch() or initContainerTypeSearch(), nearest first.\n\n@param useClientContainer Ignored: client and server objects share one container\n@return The next object still there, or \"\" when there are no more\n@ingroup Game")
{
   return SceneContainer::global().searchNext();
}

DefineEngineFunctionWithLimits(initContainerRadiusSearch, void, ( Point3F pos, F32 radius, U32 mask, bool useClientContainer ), ( false ), 4, 5,
   "@brief Starts a search for the objects of the given types near a point.\n\nStep through them with containerSearchNext(). Objects with global bounds are always found.\n\n@param pos The centre of the search\n@param radius How far from it an object's world box may be\n@param mask The object types to find, as a type mask\n@param useClientContainer Ignored: client and server objects share one container\n@ingroup Game")
{
   SceneContainer::global().initRadiusSearch(pos, radius, mask);
}

DefineEngineFunctionWithLimits(initContainerTypeSearch, void, ( U32 mask, bool useClientContainer ), ( false ), 2, 3,
   "@brief Starts a search for every object of the given types, wherever it is.\n\nStep through them with containerSearchNext(); they come ordered by distance from the centre of the last radius search. Objects whose collision is suspended are left out.\n\n@param mask The object types to find, as a type mask\n@param useClientContainer Ignored: client and server objects share one container\n@ingroup Game")
{
   SceneContainer::global().initTypeSearch(mask);
}
// clang-format on
