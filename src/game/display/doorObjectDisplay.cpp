// What a door shows: an instance of its door effect whose leaf spans the door's rectangle and slides
// with the open amount, the two edge pieces at its ends, and a debug outline.

#include "game/display/ostrimSceneObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/angleGeometry.h"
#include "game/world/placedObjects.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "ts/tsShapeInstance.h"

namespace
{
/// The plan-element row of the built-in door effect.
const U32 kBasicDoorType = 191;
/// The door's leaf shape is modelled this much wider than the gap it fills.
const F32 kLeafWidthFactor = 0.3507348993775482f;

Point3F gamePoint(const MatrixF& game, F32 x, F32 y)
{
   return game.mulP(Point3F(x, y, 0.0f));
}

/// The distance between two points; 0 when every squared component of their difference is at most
/// 1e-4.
F32 spanBetween(const Point3F& a, const Point3F& b)
{
   const Point3F d = b - a;
   if (d.x * d.x <= 1e-4f && d.y * d.y <= 1e-4f && d.z * d.z <= 1e-4f)
      return 0.0f;
   return d.len();
}

Point3F worldPoint(const Point3F& game)
{
   return gameToWorldCoord(Point3F(game.x, game.y, 0.0f), true);
}

/// The part at unit render scale with its object box taken from its shape.
Box3F unscaledBox(OstrimSceneObject& part)
{
   part.setUseEncounterScale(false);
   part.setScaleUp(1.0f);
   part.updateBounds(false);
   return part.getObjBox();
}

/// a / b, or 1 when the box has no extent there.
F32 ratio(F32 a, F32 b)
{
   return b > 0.0f ? a / b : 1.0f;
}

void placePart(OstrimSceneObject& part, F32 angle, const Point3F& position, const Point3F& scale)
{
   MatrixF transform;
   makeZRotationMatrix(angle, &transform);
   transform.setPosition(position);
   part.setScale(scale);
   part.setTransform(transform);
}

/// An edge piece at end point 'end', its axis pointing along 'axis' into the door.
void placeEdge(OstrimSceneObject& part, const Point3F& end, const Point2F& axis, F32 halfHeight)
{
   const Box3F box = unscaledBox(part);
   const F32 angle = GameMath::headingOf(axis) * M_PI_F / 180.0f;
   Point3F position = worldPoint(end);
   position.x += axis.x * (box.getExtents().y * 0.5f);
   placePart(part, angle, position, Point3F(ratio(halfHeight * 0.1f, box.getExtents().x) * 2.0f, 1.0f, 1.0f));
}

/// The door on screen (DoorObject::updateDisplay).
void updateDoorDisplay(DoorObject& door)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   const MatrixF game = door.getGameTransform();
   const F32 x = door.localRect.point.x;
   const F32 y = door.localRect.point.y;
   const F32 w = door.localRect.extent.x;
   const F32 h = door.localRect.extent.y;

   PFXInstance* instance = PFXInstance::resolve(door.effectHandle);
   if (registry && (!instance || door.geometryDirty))
   {
      // No door kind beyond the built-in one is registered: those doors show no effect.
      if (!instance && door.doorKind == 0)
      {
         instance = acquirePooledEffectByKind(registry->typeAt(kBasicDoorType), 30, -1);
         if (instance)
            attachHandle(door.effectHandle, instance);
      }
      door.leafPart = nullptr;
      if (instance)
      {
         door.leafPart = dynamic_cast<OstrimSceneObject*>(instance->findMember("door"));
         OstrimSceneObject* edgeL = dynamic_cast<OstrimSceneObject*>(instance->findMember("edgeL"));
         OstrimSceneObject* edgeR = dynamic_cast<OstrimSceneObject*>(instance->findMember("edgeR"));
         const Point3F left = gamePoint(game, x, y + h / 2.0f);
         const Point3F right = gamePoint(game, x + w, y + h / 2.0f);
         const Point3F centre = gamePoint(game, x + w / 2.0f, y + h / 2.0f);
         const Point3F top = gamePoint(game, x, y + h);
         const Point3F axis = game.mulV(Point3F(1.0f, 0.0f, 0.0f));
         const F32 width = spanBetween(left, right);
         const F32 halfHeight = spanBetween(left, top);
         if (door.leafPart)
         {
            const Box3F box = unscaledBox(*door.leafPart);
            placePart(*door.leafPart, (90.0f - door.rotation) * M_PI_F / 180.0f, worldPoint(centre),
                      Point3F(ratio(halfHeight * 0.1f, box.getExtents().x) * kLeafWidthFactor,
                              ratio(width * 0.1f, box.getExtents().y), 1.0f));
         }
         if (edgeL)
            placeEdge(*edgeL, left, Point2F(axis.x, axis.y), halfHeight);
         if (edgeR)
            placeEdge(*edgeR, right, Point2F(-axis.x, -axis.y), halfHeight);
         door.geometryDirty = false;
      }
   }

   if (DebugDrawer* drawer = DebugDrawer::instance())
   {
      const ColorF colour(0.0f, 1.0f, 1.0f, 1.0f);
      const Point3F corners[4] = {worldPoint(gamePoint(game, x, y)), worldPoint(gamePoint(game, x + w, y)),
                                  worldPoint(gamePoint(game, x + w, y + h)),
                                  worldPoint(gamePoint(game, x, y + h))};
      for (U32 i = 0; i < 4; i++)
         drawer->drawLine(corners[i], corners[(i + 1) % 4], colour);
      drawer->drawLine(corners[0], corners[2], colour);
   }

   if (!instance)
      return;
   instance->setShown(true);
   if (instance->pendingRounds == 0)
      instance->pendingRounds = 1;
   if (door.leafPart)
   {
      door.leafPart->setSequencePosition(1, door.openAmount, 0.0f);
      if (TSShapeInstance* shape = door.leafPart->shapeInstance())
         shape->chooseDetail(shape->getCurrentDetail(), shape->getCurrentIntraDetail());
   }
}

const bool sDoorDisplayInstalled = (DoorObject::smUpdateDisplayHook = updateDoorDisplay, true);
} // namespace
