// Debug drawing of weapon effects while "gDebugWeaponFX" is set, done each frame by the objects'
// updateEffects: a ring as wide as an explosion's drawn size, a box around a bullet, a unit's melee
// volume. Also the debug outline of a polygon set.

#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameProjectile.h"
#include "game/world/placedObjects.h"
#include "game/world/polygonSet.h"
#include "gfx/sim/debugDrawer.h"

namespace
{
ColorF colourOf(const ColorI& colour)
{
   return ColorF(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, colour.alpha / 255.0f);
}

/// The drawn size: the display rectangle's when it has one, else the world rectangle's.
Point2F drawnSize(const ObjectBase& object)
{
   const Point2F& display = object.displayRect.extent;
   return display.x != 0.0f || display.y != 0.0f ? display : object.worldRect.extent;
}

Point2F worldRectCentre(const ObjectBase& object)
{
   return Point2F(object.worldRect.point.x + object.worldRect.extent.x * 0.5f,
                  object.worldRect.point.y + object.worldRect.extent.y * 0.5f);
}

void drawWeaponEffects(ObjectBase& object)
{
   if (!gDebugWeaponFX)
      return;
   DebugDrawer* drawer = DebugDrawer::instance();
   if (dynamic_cast<GameExplosion*>(&object))
      drawer->drawRing(gameToWorldCoordFrom2D(object.getPosition(), true), drawnSize(object).x * 0.5f * 0.1f);
   else if (dynamic_cast<Bullet*>(&object))
   {
      // Half as wide as 1.5 times the drawn height, in world units, 0.1 above the ground.
      const F32 half = drawnSize(object).y * 1.5f * 0.1f;
      Point3F centre = gameToWorldCoordFrom2D(worldRectCentre(object), true);
      centre.z = 0.1f;
      drawer->drawBox(centre - Point3F(half, half, half), centre + Point3F(half, half, half));
   }
   else if (GamePlayer* unit = dynamic_cast<GamePlayer*>(&object))
   {
      if (unit->meleeVolume)
         unit->meleeVolume->debugDraw(nullptr, ColorI(0, 0, 255, 255), ColorI(255, 0, 0, 255));
   }
}

const bool sWeaponDebugInstalled = (ObjectBase::smUpdateEffectsHook = drawWeaponEffects, true);
} // namespace

void PolygonSet::debugDraw(const Contour* contour, const ColorI& holeColour,
                           const ColorI& outlineColour) const
{
   if (mContours.empty())
      return;
   if (!contour)
      contour = &mContours[0];
   DebugDrawer* drawer = DebugDrawer::instance();
   const ColorF colour = colourOf(contour->isHole() ? holeColour : outlineColour);
   // Each edge from its predecessor, starting with the last vertex to the first.
   for (U32 i = 0; i < contour->vertexCount; i++)
   {
      const Vertex& from = mVertices[contour->firstVertex + (i == 0 ? contour->vertexCount - 1 : i - 1)];
      const Vertex& to = mVertices[contour->firstVertex + i];
      drawer->drawLine(gameToWorldCoordFrom2D(Point2F(from.x, from.y), true),
                       gameToWorldCoordFrom2D(Point2F(to.x, to.y), true), colour);
   }
   for (U32 c = contour->firstChild; c < contour->firstChild + contour->childCount; c++)
      debugDraw(&mContours[c], ColorI(255, 0, 0, 255), ColorI(0, 0, 255, 255));
}
