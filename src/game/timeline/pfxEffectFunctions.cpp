// The console functions that register particle effects of the outcome and start them at a point or
// at an object's place.

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/timelineScriptSupport.h"
#include "scene/sceneObject.h"

#include <cstdio>

namespace
{
/// The effect kind outcome effects start with.
const S32 kOutcomeEffectKind = 30;

PFXEffectRegistry* outcomeEffects()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->effectRegistry() : nullptr;
}

Point3F readPoint3(const char* text)
{
   // Values that sscanf cannot read keep their 0, and it stops at the first failure, so "3 4"
   // gives (3, 4, 0) and "3 x 5" gives (3, 0, 0).
   float x = 0.0f, y = 0.0f, z = 0.0f;
   std::sscanf(text ? text : "", "%g %g %g", &x, &y, &z);
   return Point3F(x, y, z);
}

void startAt(S32 index, const MatrixF& transform)
{
   PFXEffectRegistry* registry = outcomeEffects();
   // The sign has to be tested before the cast, because -1 as a U32 would become 4294967295. A
   // script can therefore pass on the -1 that registerPFXEffect returns without a registry, and
   // nothing starts.
   if (!registry || index < 0)
      return;
   registry->activateEffect(U32(index), kOutcomeEffectKind, false, 0, transform, Point3F(1.0f, 1.0f, 1.0f), -1.0f);
}
} // namespace

ConsoleFunction(registerPFXEffect, S32, 2, 3, "")
{
   PFXEffectRegistry* registry = outcomeEffects();
   if (!registry)
      return -1;
   const bool flag = argc > 2 && TimelineScript::flag(argv[2]);
   return S32(registry->registerEffect(gInternTable->intern(argv[1]), flag));
}

ConsoleFunction(activatePFXEffect, void, 3, 3, "")
{
   MatrixF transform;
   transform.setPosition(readPoint3(argv[2]));
   startAt(TimelineScript::integer(argv[1]), transform);
}

ConsoleFunction(activatePFXEffectFromObPos, void, 4, 4, "")
{
   const Point3F offset = readPoint3(argv[3]);
   MatrixF transform;
   // A found object gives its whole transform, rotation included; the offset is then added to the
   // position without being turned by that rotation. If the lookup finds nothing, the offset
   // itself becomes the position, so "1 2 0" starts the effect at (1, 2, 0).
   if (const SceneObject* object = Sim::lookupObjectOf<SceneObject>(argv[2]))
   {
      transform = object->transformRef();
      transform.setPosition(transform.getPosition() + offset);
   }
   else
      transform.setPosition(offset);
   startAt(TimelineScript::integer(argv[1]), transform);
}
