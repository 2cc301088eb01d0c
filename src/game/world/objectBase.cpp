/*
 * Gives game objects their default placement, hit tests, copying, shared file record and removal.
 * The point, radius and segment tests here read only worldRect, which setPosition, setRect and
 * updateWorldRect rewrite; setRotation and setScale leave it alone, so it needs a refresh after
 * them. Subclasses override the virtual methods and call back here for the base fields, as the
 * door and greeble classes do in read, write and copyTo. Removal normally enters through retire,
 * which either queues the object with the manager or just marks it deleted.
 */
#include "game/world/objectBase.h"

#include "core/stream/stream.h"
#include "game/displayHooks.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/angleGeometry.h"
#include "game/world/polygonSet.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "platform/threads/thread.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

ObjectBase::ObjectBase() = default;

ObjectBase::~ObjectBase()
{
   // Virtual calls in a destructor no longer reach subclass overrides, so the base version is
   // named outright. A subclass with its own things to free must do so in its own destructor, as
   // SimpleParticleEmitter does.
   ObjectBase::destroySceneObject();
   deleted = true;
}

void ObjectBase::createSceneInstance()
{
   displayLink = nullptr;
}

void ObjectBase::releaseSceneObject()
{
   displayLink = nullptr;
}

void ObjectBase::resetSceneAnimation()
{
   callDisplay(smResetSceneAnimationHook, *this);
}

void ObjectBase::destroySceneObject()
{
   // The object leaves the manager's replication lists and its display object loses its link to
   // it. The lists are the main thread's; objects of the planner's copies are never in them.
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      if (!inPlannerCopy && isMainThread())
         callDisplay(DedavudeZozoroz::smDisplay.forgetReplicated, *manager, this);
   displayLink = nullptr;
}

void ObjectBase::deleteSelf()
{
   // The object must have been made with new, and the caller may not touch it afterwards.
   delete this;
}

void ObjectBase::emptyHook() {}
void ObjectBase::tick() {}
void ObjectBase::detonateByExplosion(GameExplosion*, SegmentHit*, TurnState*) {}
void ObjectBase::updateEffects()
{
   callDisplay(smUpdateEffectsHook, *this);
}

void ObjectBase::setPosition(const Point2F& point)
{
   // The world rectangle keeps its size and is centred on the point: with a 24 by 24 extent,
   // moving to (100, 50) puts its corner at (88, 38).
   position = point;
   worldRect.point.x = point.x - worldRect.extent.x / 2.0f;
   worldRect.point.y = point.y - worldRect.extent.y / 2.0f;
}

Point2F ObjectBase::getPosition() const
{
   return position;
}

Point2F ObjectBase::getDrawPosition() const
{
   return getPosition();
}

MatrixF ObjectBase::getWorldTransform() const
{
   MatrixF matrix;
   AngAxisF(Point3F(0.0f, 0.0f, 1.0f), rotation * GameMath::kGamePi / 180.0f).toMatrix(&matrix);
   // The translation is converted to world coordinates here, whereas getGameTransform keeps the
   // position in game coordinates.
   matrix.setPosition(gameToWorldCoord(Point3F(position.x, position.y, 0.0f), false));
   return matrix;
}

MatrixF ObjectBase::getGameTransform() const
{
   // The quarter turn is added to the heading in degrees, in double precision, as the game always
   // has; the angle is therefore not a plain heading rotation.
   const F64 pi = 3.14159265358979323846;
   F64 angle = pi - (F64(rotation) + 1.5707963267948966) * pi / 180.0;
   MatrixF matrix;
   AngAxisF(Point3F(0.0f, 0.0f, 1.0f), F32(angle)).toMatrix(&matrix);
   matrix.setPosition(Point3F(position.x, position.y, 0.0f));
   return matrix;
}

MatrixF ObjectBase::getNodeTransform(const char* nodeName) const
{
   return smNodeTransformHook ? smNodeTransformHook(*this, nodeName) : MatrixF();
}

void ObjectBase::updateWorldRect()
{
   // All four corners are needed because a turned rectangle can have its extremes at any of them.
   // The result is the upright box around the turned shape, so a 24 by 24 rectangle at 45 degrees
   // and scale 1 gets a box about 33.9 wide.
   MatrixF matrix = GameMath::placementTransform(rotation, scale, position);
   const Point2F corners[4] = {
       localRect.point,
       Point2F(localRect.point.x + localRect.extent.x, localRect.point.y),
       localRect.point + localRect.extent,
       Point2F(localRect.point.x, localRect.point.y + localRect.extent.y),
   };
   // The bounds start inverted so that the first corner replaces all four of them.
   F32 minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
   for (const Point2F& corner : corners)
   {
      Point3F p = matrix.mulP(Point3F(corner.x, corner.y, 0.0f));
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
   }
   worldRect = RectF(minX, minY, maxX - minX, maxY - minY);
}

void ObjectBase::setRotation(F32 degrees)
{
   rotation = degrees;
}

void ObjectBase::setScale(const Point2F& value)
{
   // The x component serves both axes: (2, 3) is stored as (2, 2).
   scale = Point2F(value.x, value.x);
}

void ObjectBase::bakeTransform() {}

void ObjectBase::write(Stream& stream) const
{
   stream.writeU32(id);
   stream.writeU32(objectType);
   Point2F at = getPosition();
   stream.writeF32(at.x);
   stream.writeF32(at.y);
}

bool ObjectBase::read(Stream& stream, S32 version)
{
   // Everything is read into locals first, so a failed or mismatched record leaves the object
   // unchanged. Records before version 11 hold no id, and the object then keeps the one it has.
   S32 readId = id;
   if (version >= 11 && !stream.readU32(readId))
      return false;
   S32 storedType = 0;
   F32 x = 0.0f;
   F32 y = 0.0f;
   if (!stream.readU32(storedType) || !stream.readF32(x) || !stream.readF32(y))
      return false;
   // The type is written twice; a record whose inner type differs from the class the factory
   // made would make every type-dependent branch treat the object as something it is not.
   if (storedType != objectType)
   {
      Con::errorPrintf("ObjectBase::read - record of object type %d read into an object of type %d",
                       storedType, objectType);
      return false;
   }
   id = readId;
   // This is a virtual call: a subclass's setPosition runs before that subclass has read its own
   // fields, and must not depend on them.
   setPosition(Point2F(x, y));
   return true;
}

void ObjectBase::rebuildGeometry() {}

bool ObjectBase::containsPoint(const Point2F& p) const
{
   // The comparisons are strict, so a point on an edge is outside and a rectangle of zero width or
   // height contains nothing.
   return worldRect.point.x < p.x && p.x < worldRect.point.x + worldRect.extent.x &&
          worldRect.point.y < p.y && p.y < worldRect.point.y + worldRect.extent.y;
}

bool ObjectBase::withinRadius(const Point2F& p, F32 radius, SegmentHit& hit)
{
   // Clamping finds the rectangle's nearest point to p, which is p itself when it lies inside. For
   // a rectangle from (0, 0) to (10, 10) and p at (13, 14), that is (10, 10) at distance 5, so
   // radius 6 hits and radius 5 does not. The extents must not be negative, since std::clamp needs
   // ordered bounds.
   F32 dx = p.x - std::clamp(p.x, worldRect.point.x, worldRect.point.x + worldRect.extent.x);
   F32 dy = p.y - std::clamp(p.y, worldRect.point.y, worldRect.point.y + worldRect.extent.y);
   if (radius > std::sqrt(dx * dx + dy * dy))
   {
      hit.distance = 0.0f;
      hit.object = this;
      hit.part = 0;
      return true;
   }
   // A miss clears the object, whereas a miss in intersectSegment leaves the whole hit record as
   // it was.
   hit.object = nullptr;
   return false;
}

bool ObjectBase::intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit)
{
   // The flat rectangle gets a height from -1 to 2 so that the segment, laid at height 0, passes
   // well inside it and only x and y decide.
   Box3F box(Point3F(worldRect.point.x, worldRect.point.y, -1.0f),
             Point3F(worldRect.point.x + worldRect.extent.x, worldRect.point.y + worldRect.extent.y, 2.0f));
   F32 t = 0.0f;
   Point3F normal;
   if (!box.intersectSegment(Point3F(from.x, from.y, 0.0f), Point3F(to.x, to.y, 0.0f), &t, &normal))
      return false;
   hit.part = 0;
   // The distance is a fraction of the segment, not a length: 0.25 on a segment 200 long means a
   // point 50 from its start.
   hit.distance = t;
   hit.normal = Point2F(normal.x, normal.y);
   hit.point = from + (to - from) * t;
   hit.object = this;
   return true;
}

void ObjectBase::copyTo(ObjectBase* other) const
{
   // Fields are assigned directly, without setPosition, so the rectangles arrive exactly as they
   // are. The target must already be of the source's class, as cloneObjectOfType arrange, because
   // objectType is overwritten here before the subclass overrides check it and cast.
   other->position = position;
   other->scale = scale;
   other->rotation = rotation;
   other->objectType = objectType;
   other->id = id;
   other->velocity = velocity;
   other->lastSeenTime = lastSeenTime;
   other->knownToAll = knownToAll;
   other->knownToTeam = knownToTeam;
   other->lastSeenPosition = lastSeenPosition;
   other->lastSeenRotation = lastSeenRotation;
   other->hasBeenSeen = hasBeenSeen;
   other->isVolume = isVolume;
   other->team = team;
   other->visible = visible;
   other->worldRect = worldRect;
   other->localRect = localRect;
   other->isUnit = isUnit;
   other->name = name;
   other->displayRect = displayRect;
   other->keepVisibleMs = keepVisibleMs;
   other->deactivated = deactivated;
   other->sighted = sighted;
   other->chainDetonated = chainDetonated;
   other->inFogZone = inFogZone;
   other->spareFlag = spareFlag;
   other->pastedOverEdge = pastedOverEdge;
}

void ObjectBase::copyFromSource(const ObjectBase*) {}
void ObjectBase::updateDisplay() {}
void ObjectBase::renderMinimap() {}
void ObjectBase::renderPlanView(const Point2I&, const RectI&) {}
void ObjectBase::getGamePoints(Vector<Point2F>&) {}
void ObjectBase::getOutlinePoints(Vector<Point2F>&) {}

void ObjectBase::setRect(const RectF& rect)
{
   // Only the rectangles change; position stays, and a later setPosition will centre the world
   // rectangle on its own point.
   worldRect = rect;
   localRect = RectF(0.0f, 0.0f, rect.extent.x, rect.extent.y);
}

namespace
{
bool rectsOverlap(const RectF& a, const RectF& b)
{
   // Rectangles that merely touch do not overlap: one ending at x = 10 and one starting there are
   // apart.
   return a.point.x < b.point.x + b.extent.x && b.point.x < a.point.x + a.extent.x &&
          a.point.y < b.point.y + b.extent.y && b.point.y < a.point.y + a.extent.y;
}
} // namespace

bool ObjectBase::overlapsRect(const RectF& rect, bool skipEmpty)
{
   // Walls are tested by their outline, since a slanting wall's world rectangle covers much ground
   // the wall does not.
   if (objectType == OT_WallBase)
   {
      PolygonSet box = PolygonSet::fromRect(rect);
      Vector<Point2F> outline;
      getOutlinePoints(outline);
      return box.overlapsPolyline(outline);
   }
   if (objectType == OT_SceneryObject)
   {
      const PolygonSet& polygon = static_cast<SceneryObject*>(this)->outlinePolygons;
      // Scenery without contours falls through to its world rectangle when skipEmpty is set;
      // otherwise the empty polygon set gives the answer.
      if (!polygon.contours().empty() || !skipEmpty)
         return polygon.overlapsRect(rect);
   }
   return rectsOverlap(rect, worldRect);
}

bool ObjectBase::isSightPassable() const
{
   if (objectType == OT_WallBase)
      return static_cast<const WallBase*>(this)->isSeeThrough();
   if (objectType == OT_SceneryObject)
      return static_cast<const SceneryObject*>(this)->isSeeThrough();
   return false;
}

bool ObjectBase::matchesCastFlags(S32 flags) const
{
   bool heightRule = (flags & (CF_LowOnly | CF_HighOnly)) != 0;
   if (objectType == OT_WallBase)
   {
      // Walls are settled entirely in this branch and never reach the CF_NonWall test at the end.
      // CF_Walls with CF_LowOnly takes low walls and refuses high ones; with both height flags,
      // either kind passes.
      if (!(flags & CF_Walls))
         return false;
      if (!heightRule)
         return true;
      bool low = static_cast<const WallBase*>(this)->lowWall;
      return low ? (flags & CF_LowOnly) != 0 : (flags & CF_HighOnly) != 0;
   }
   if (isUnit && (flags & CF_Units))
      return true;
   if (objectType == OT_DoorObject && (flags & CF_Doors))
      return true;
   if (objectType == OT_SceneryObject && (flags & CF_Scenery))
   {
      if (!heightRule)
         return true;
      // For scenery, seeThrough stands in for low. A piece that fails the height rule is not
      // refused yet, because CF_NonWall below can still take it.
      bool low = static_cast<const SceneryObject*>(this)->seeThrough;
      if (low ? (flags & CF_LowOnly) != 0 : (flags & CF_HighOnly) != 0)
         return true;
   }
   return (flags & CF_NonWall) != 0;
}

bool ObjectBase::usesBaseSegmentTest() const
{
   return objectType != OT_WallBase && objectType != OT_SceneryObject;
}

void ObjectBase::registerForDisplay()
{
   // Queued for a display object while the match is replicated into the scene; a headless match
   // has no encounter view and queues nothing.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->isReplicating() && !inPlannerCopy && isMainThread())
      callDisplay(DedavudeZozoroz::smDisplay.queueForDisplay, *manager, this);
}

void ObjectBase::queueDelete()
{
   // Without a manager this does nothing, and the object stays allocated.
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->queueDelete(this);
}

void ObjectBase::retire(TurnState* state)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // A null state counts as the running one. Where a state is given but no manager exists, the
   // object is only flagged, and whoever steps that state has to drop it.
   if (!state || (manager && manager->getTurnState() == state))
      queueDelete();
   else
      deleted = true;
}

bool ObjectBase::isInRoom() const
{
   return isPointInRoom(getPosition());
}
