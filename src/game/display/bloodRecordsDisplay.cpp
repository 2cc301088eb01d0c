// Where a new blood drop's effect starts: the default player blood effect on the unit, at the
// drop's offset, facing along the drop's flight, through the outcome's tracked effects.

#include "game/display/matchEffects.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/bloodRecords.h"
#include "game/world/gamePlayer.h"
#include "math/mAngAxis.h"
#include "math/mMatrix.h"

namespace
{
void startBloodEffect(const BloodDrop& drop, GamePlayer& unit)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   StringTableEntry effect = defaultPlayerBloodEffect();
   if (!manager || !effect)
      return;
   MatchEffects& effects = manager->matchEffects();
   const Point2F at = unit.getPosition();

   // The y speed alone counts, negated, so after normalizing the effect faces straight along +y or
   // -y. A drop with almost no y speed takes -y, since a near-zero vector has no usable direction
   // to normalize.
   Point3F facing(0.0f, -drop.velocity.y, 0.0f);
   if (facing.len() <= 1e-4f)
      facing = Point3F(0.0f, -1.0f, 0.0f);
   facing.normalize();
   MatrixF orientation;
   // With z as up, the cross product completes the axes: facing (0, 1, 0) gives (1, 0, 0), no turn
   // at all, while facing (0, -1, 0) gives (-1, 0, 0), a half turn about z.
   orientation.setColumn(0, mCross(facing, Point3F(0.0f, 0.0f, 1.0f)));
   orientation.setColumn(1, facing);
   orientation.setColumn(2, Point3F(0.0f, 0.0f, 1.0f));
   AngAxisF turn;
   turn.setFromMatrix(orientation);

   PFXSpawnRequest request;
   request.effect = manager->precacheEffectFile(effect);
   request.text = drop.name;
   // Across the ground the offset is relative to the unit; the height is the drop's own.
   request.offset = Point3F(drop.position.x - at.x, drop.position.y - at.y, drop.position.z);
   request.axis = turn.axis;
   request.angle = turn.angle;
   request.scale = Point3F(drop.size, drop.size, drop.size);
   request.keepTracked = 1;
   const MatchEffects::Defaults defaults = effects.defaultsOf(effect);
   request.emissionGain = defaults.gain;
   request.lifetime = defaults.lifetime;
   effects.tracked.spawnOnUnit(&unit, request);
}

struct InstallBloodEffectHook
{
   InstallBloodEffectHook() { gSpawnBloodEffectHook = startBloodEffect; }
} sInstallBloodEffectHook;
} // namespace
