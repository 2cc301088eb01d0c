// Where tracers are drawn: a stretched instance of the tracer prefab from the plan-element pools,
// between the tracer's start and end, kept from frame to frame while the tracer is placed; under the
// weapon debug switch, its quad and line through the debug drawer.

#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/weaponTrails.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mMatrix.h"

#include <cmath>

namespace
{
/// The prefab type of the tracer ("WeaponFXTracer"), modelled along +y, one unit long.
const U32 kTracerPrefabType = 129;

void placeTracer(Tracer& tracer)
{
   // The pools belong to the main thread; a copy stepped elsewhere draws nothing.
   if (DedavudeZozoroz::isOffMainThread())
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   PFXInstance* instance = PFXInstance::resolve(tracer.instance);
   if (!instance)
   {
      PrefabType* row = registry ? registry->typeAt(kTracerPrefabType) : nullptr;
      instance = row ? row->pools[0].acquire(0) : nullptr;
      if (!instance)
         return;
      attachHandle(tracer.instance, instance);
   }
   const Point3F s = gameToWorldCoord(tracer.start, true);
   const Point3F e = gameToWorldCoord(tracer.end, true);
   const Point3F d = e - s;
   MatrixF transform;
   makeZRotationMatrix(std::atan2(d.x, d.y), &transform);
   transform.setPosition(Point3F(s.x + d.x / 2.0f, s.y + d.y / 2.0f, s.z + 0.01f));
   instance->setTransform(transform);
   instance->setScale(Point3F(tracer.width * 2.0f * 0.1f, d.len(), 1.0f));
   // Kept through the next recycle: the tracer places it again every frame.
   instance->pendingRounds++;
}

void releaseTracer(Tracer& tracer)
{
   if (DedavudeZozoroz::isOffMainThread() || !tracer.instance.isAttached())
      return;
   if (PFXInstance* instance = PFXInstance::resolve(tracer.instance))
      if (instance->pool)
         instance->pool->release(instance);
}

struct InstallTracerHooks
{
   InstallTracerHooks()
   {
      Tracer::smPlaceHook = placeTracer;
      Tracer::smReleaseHook = releaseTracer;
   }
} sInstallTracerHooks;
} // namespace

void Tracer::debugDraw() const
{
   Point3F corners[4];
   if (!debugQuad(corners))
      return;
   DebugDrawer* drawer = DebugDrawer::instance();
   const ColorF blue(0.0f, 0.0f, 1.0f, 1.0f);
   drawer->drawTri(corners[0], corners[1], corners[2], blue);
   drawer->drawTri(corners[0], corners[2], corners[3], blue);
   Point3F from = gameToWorldCoord(start, true);
   Point3F to = gameToWorldCoord(end, true);
   from.z = to.z = 0.01f;
   drawer->drawLine(from, to, ColorF(1.0f, 1.0f, 1.0f, 1.0f));
}
