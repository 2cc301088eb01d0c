/*
 * Converts points and vectors between game and world coordinates and builds camera axes and
 * matrices. Each point conversion reads the flip from the current game zone, so results change
 * when the zone or the manager does. The rendered variants also apply the offset and scale kept
 * here, which applyEncounterRenderOffset replaces before it has the displays refreshed. The camera
 * functions use none of this state.
 */
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/encounter.h"

#include "game/displayHooks.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "math/mAngAxis.h"
#include "math/mMatrix.h"

#include <cmath>

namespace
{
Point3F gRenderOffset(0.0f, 0.0f, 0.0f);
Point3F gRenderScale(1.0f, 1.0f, 1.0f);

/// top + height of the game zone; 0 without a manager.
F32 zoneFlip()
{
   // A zone with top 100 and height 900 gives 1000, so game y 100 maps to world y 90 and game y
   // 1000 to world y 0.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   return zone ? zone->rect.point.y + zone->rect.extent.y : 0.0f;
}

Point3F render(const Point3F& p)
{
   return Point3F(p.x * gRenderScale.x + gRenderOffset.x, p.y * gRenderScale.y + gRenderOffset.y,
                  p.z * gRenderScale.z + gRenderOffset.z);
}

// Exact reverse of render: the offset comes off before the division. Each component of the scale
// must be non-zero.
Point3F unrender(const Point3F& p)
{
   return Point3F((p.x - gRenderOffset.x) / gRenderScale.x, (p.y - gRenderOffset.y) / gRenderScale.y,
                  (p.z - gRenderOffset.z) / gRenderScale.z);
}

bool finite3(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

Point3F cross(const Point3F& a, const Point3F& b)
{
   return Point3F(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
} // namespace

// With a flip of 1000, the game point (200, 300, 10) becomes the world point (20, 70, 1); the
// render step comes last, so offset and scale are in world units.
Point3F gameToWorldCoord(Point3F p, bool rendered)
{
   Point3F world(p.x * 0.1f, (zoneFlip() - p.y) * 0.1f, p.z * 0.1f);
   return rendered ? render(world) : world;
}

Point2F gameToWorldCoord2D(Point2F p, bool rendered)
{
   Point3F world = gameToWorldCoord(Point3F(p.x, p.y, 0.0f), rendered);
   return Point2F(world.x, world.y);
}

Point3F gameToWorldCoordFrom2D(Point2F p, bool rendered)
{
   return gameToWorldCoord(Point3F(p.x, p.y, 0.0f), rendered);
}

Point3F worldToGameCoord3D(Point3F p, bool rendered)
{
   if (rendered)
      p = unrender(p);
   return Point3F(p.x * 10.0f, zoneFlip() - p.y * 10.0f, p.z * 10.0f);
}

Point2F worldToGameCoord2D(Point2F p, bool rendered)
{
   // The offset's z is the height that unrender turns back into 0, the plane the 2D points lie on.
   Point3F game = worldToGameCoord3D(Point3F(p.x, p.y, rendered ? gRenderOffset.z : 0.0f), rendered);
   return Point2F(game.x, game.y);
}

Point2F worldToGameCoord(Point3F p, bool rendered)
{
   Point3F game = worldToGameCoord3D(p, rendered);
   return Point2F(game.x, game.y);
}

Point3F worldToGameVector(Point3F v, bool rendered)
{
   if (rendered)
      v = unrender(v);
   // The flip is left out because it cancels in the difference of two points; only the sign of y
   // turns. Without 'rendered', world (1, 2, 0) gives game (10, -20, 0).
   return Point3F(v.x * 10.0f, -v.y * 10.0f, v.z * 10.0f);
}

Point3F getEncounterRenderScale()
{
   return gRenderScale;
}

void getEncounterRenderOffsetAndScale(Point3F& offset, Point3F& scale)
{
   offset = gRenderOffset;
   scale = gRenderScale;
}

void applyEncounterRenderOffset(const Point3F& offset, const Point3F& scale)
{
   // Stored before the manager test, so the values hold even without a match, and the camera
   // refresh below already sees them.
   gRenderOffset = offset;
   gRenderScale = scale;
   // The zones' displays are rebuilt at the new place, and the camera moves with the drawing at
   // once rather than at the next planning tick.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   if (Encounter* encounter = manager->getEncounter())
      for (GameTrigger* trigger : encounter->triggers)
         if (trigger)
            trigger->dropDisplayLinks();
   callDisplay(DedavudeZozoroz::smDisplay.refreshMapCamera, *manager);
}

MatrixF raisedPlacement(const MatrixF& placement, F32 z)
{
   MatrixF lift;
   lift.setPosition(Point3F(0.0f, 0.0f, z));
   MatrixF raised = placement;
   raised.mul(lift);
   return raised;
}

void cameraBasisFromDirection(const Point3F& forward, F32 roll, Point3F& right, Point3F& forwardOut,
                              Point3F& up)
{
   // Input that is not finite leaves all three outputs as they were, so callers should set them
   // beforehand. 'forward' is expected at unit length: the vertical tests compare its z with 1 and
   // -1.
   if (!finite3(forward) || !std::isfinite(roll))
      return;
   forwardOut = forward;
   // Looking nearly straight up or down, the cross product with the z axis shrinks to nothing, so
   // a fixed right is used with the up that belongs to it.
   if (std::fabs(forward.z - 1.0f) <= 0.001f)
   {
      right = Point3F(1.0f, 0.0f, 0.0f);
      up = Point3F(0.0f, -1.0f, 0.0f);
   }
   else if (std::fabs(forward.z + 1.0f) <= 0.001f)
   {
      right = Point3F(1.0f, 0.0f, 0.0f);
      up = Point3F(0.0f, 1.0f, 0.0f);
   }
   else
   {
      // Looking along (0, 1, 0) gives right (1, 0, 0) and up (0, 0, 1).
      right = cross(forward, Point3F(0.0f, 0.0f, 1.0f));
      right.normalizeGuarded();
      up = cross(right, forward);
   }
   if (roll != 0.0f)
   {
      MatrixF rotation;
      AngAxisF(forward, roll).toMatrix(&rotation);
      // Only up is rotated; right is derived from it again, which keeps the axes perpendicular.
      up = rotation.mulP(up);
      right = cross(forward, up);
   }
}

void cameraLookAtTransform(const Point3F& eye, const Point3F& target, F32 roll, MatrixF& matrix)
{
   if (!finite3(eye) || !finite3(target) || !std::isfinite(roll))
      return;
   // The first three entries of the bottom row must be zero on entry, so the caller has to pass an
   // initialised matrix such as the identity.
   if (matrix.m[12] != 0.0f || matrix.m[13] != 0.0f || matrix.m[14] != 0.0f)
      return;
   Point3F forward = target - eye;
   forward.normalizeGuarded();
   Point3F right, forwardOut, up;
   cameraBasisFromDirection(forward, roll, right, forwardOut, up);
   matrix.setColumn(0, right);
   matrix.setColumn(1, forwardOut);
   matrix.setColumn(2, up);
   matrix.setColumn(3, eye);
   matrix.m[12] = 0.0f;
   matrix.m[13] = 0.0f;
   matrix.m[14] = 0.0f;
   matrix.m[15] = 1.0f;
}
