// Line-of-sight casts and area queries of a turn state: candidates come from the terrain's cell
// grid (or from every object), are rejected by bounding box and then asked for their own segment,
// radius or point test. Hits are kept in the state's hit list, nearest first.

#include "core/util/threadScratchVector.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The candidate list of one segment cast, kept per thread: a cast does not allocate one. No cast
/// runs inside another (the candidates' own segment tests cast nothing).
struct CastCandidatesTag;
// Both cast functions append to this list without clearing it first, so they rely on getting it
// empty. The reference points at storage shared by every cast on the thread, which is why it must
// not be kept past the cast that asked for it.
Vector<ObjectBase*>& castCandidates()
{
   return threadScratchVector<ObjectBase*, CastCandidatesTag>();
}

// Cheap first filter: compares the object's rectangle with the rectangle around the segment, so it
// can let through an object that the line itself misses. The overlap must be greater than zero on
// both axes; rectangles that merely share an edge are rejected.
bool survivesBoxRejection(const ObjectBase& object, const Point2F& from, const Point2F& to)
{
   F32 minX = std::min(from.x, to.x);
   F32 width = std::fabs(to.x - from.x);
   // A vertical or horizontal segment has a box with no width or height, and its overlap could
   // never exceed zero. For a vertical segment at x = 50 and a rectangle from 40 to 60, the
   // widened box gives about 50.1 - 50 = 0.1 and survives; without the widening it would give 0
   // and the object would be lost.
   if (width == 0.0f)
      width = 0.1f;
   F32 minY = std::min(from.y, to.y);
   F32 height = std::fabs(to.y - from.y);
   if (height == 0.0f)
      height = 0.1f;
   const RectF& r = object.worldRect;
   return std::min(r.point.x + r.extent.x, minX + width) - std::max(r.point.x, minX) > 0.0f &&
          std::min(r.point.y + r.extent.y, minY + height) - std::max(r.point.y, minY) > 0.0f;
}

// Tighter than survivesBoxRejection, as it tests the line and not the box around it. A segment
// from (0,0) to (100,100) has a box that covers a 10 by 10 rectangle at (80,0), yet the line
// passes well clear of it. The box test wants corners, so the extent is added to the position.
bool touchesSegmentBox(const ObjectBase& object, const Point2F& from, const Point2F& to)
{
   const RectF& r = object.worldRect;
   return GameMath::segmentIntersectsBox2D(r.point.x, r.point.y, r.point.x + r.extent.x,
                                           r.point.y + r.extent.y, from, to);
}

// 'ignored' is matched by address, usually to keep a cast from hitting its own origin. With null
// there, the deactivated flag alone decides.
bool usable(const ObjectBase* object, const ObjectBase* ignored)
{
   return object != ignored && !object->deactivated;
}

// Walls are filtered by this flag where units and placed objects are filtered by 'deactivated'; an
// open wall does not become a candidate of a gather or block a line.
bool openWall(const WallBase* wall)
{
   return wall->isOpen;
}

// Units are added wherever they stand, with no look at the segment or area in question. The grid
// gathers call this beside the grid's own lookup, so their callers still have to test each unit's
// position.
void appendUsableUnits(const Vector<GamePlayer*>& units, Vector<ObjectBase*>& list, const ObjectBase* ignored)
{
   for (GamePlayer* unit : units)
      if (usable(unit, ignored))
         list.push_back(unit);
}

/// The first wall of the list, in order, that is not open or ignored, whose rectangle the segment
/// touches and, when exact, whose own test hits.
WallBase* firstWallAlong(const Vector<WallBase*>& walls, const Point2F& from, const Point2F& to,
                         const ObjectBase* ignored, bool exact)
{
   // Receives the output of the exact test and is dropped. "First" here means list order, not
   // distance along the segment.
   SegmentHit hit;
   for (WallBase* wall : walls)
      if (wall != ignored && !openWall(wall) && touchesSegmentBox(*wall, from, to) &&
          (!exact || wall->intersectSegment(from, to, hit)))
         return wall;
   return nullptr;
}

/// The first placed object, in order, that is in play and not ignored, that 'accepts' takes, whose
/// rectangle the segment touches and, when exact, whose own test hits. A grazed rectangle does not
/// stand for a hit: the one candidate of a first-hit cast would answer "clear" with a wall behind.
template<class Accepts>
ObjectBase* firstPlacedAlong(const Vector<ObjectBase*>& objects, const Point2F& from, const Point2F& to,
                             const ObjectBase* ignored, bool exact, Accepts accepts)
{
   // Dropped on return as well: a caller that wants the hit runs the object's segment test again
   // on the result.
   SegmentHit hit;
   for (ObjectBase* object : objects)
      if (usable(object, ignored) && accepts(*object) && touchesSegmentBox(*object, from, to) &&
          (!exact || object->intersectSegment(from, to, hit)))
         return object;
   return nullptr;
}

// For tests that answer just yes or no. Distance and point keep the values a new SegmentHit starts
// with, so such hits carry no order by distance.
SegmentHit objectOnlyHit(ObjectBase* object)
{
   SegmentHit hit;
   hit.object = object;
   return hit;
}

/// Hits of objects tested by their rectangle carry a fraction of the segment; they are ordered
/// among the others by the distance that fraction stands for.
void toDistance(SegmentHit& hit, const Point2F& from, const Point2F& to)
{
   // On a segment 200 long, a fraction of 0.25 becomes a distance of 50. Left as 0.25 it would
   // sort ahead of a wall hit at distance 30, so this has to run before the hit is inserted by
   // distance.
   if (hit.object && hit.object->usesBaseSegmentTest())
      hit.distance *= (to - from).len();
}
} // namespace

S32 castModeFlags(S32 mode)
{
   switch (mode)
   {
   case 0:
      return 0x19;
   case 1:
      return 0x1c;
   case 2:
      return 4;
   case 3:
      return 12;
   // Without any bit set, the gathers by flags add no units, objects or walls.
   default:
      return 0;
   }
}

// --- hit list ----------------------------------------------------------------------------------------------

void TurnState::insertHit(U32 position, const SegmentHit& hit)
{
   // A position past the end appends: with three hits, position 10 becomes 3. The distance order
   // is not looked at, so a caller that needs it has to pick the position accordingly or call
   // sortHits afterwards.
   hits.insert(std::min(position, hits.size()), hit);
}

void TurnState::insertByDistance(const SegmentHit& hit)
{
   insertByDistance(hits, hit);
}

void TurnState::insertByDistance(Vector<SegmentHit>& list, const SegmentHit& hit)
{
   // With distances 10, 20 and 30 recorded, a new 20 stops at index 1 and lands before the old 20.
   // Hits at equal distance therefore end up in the reverse of the order in which they were found.
   U32 position = 0;
   while (position < list.size() && list[position].distance < hit.distance)
      position++;
   list.insert(std::min(position, list.size()), hit);
}

void TurnState::sortHits()
{
   std::stable_sort(hits.begin(), hits.end(),
                    [](const SegmentHit& a, const SegmentHit& b)
                    {
                       // Plain '<' is false both ways for NaN, which would make NaN seem equal to
                       // every number and break the strict ordering std::stable_sort requires.
                       // Here NaN counts as larger than any number and equal to another NaN: 5
                       // against NaN is true, NaN against 5 and NaN against NaN are false.
                       if (std::isnan(a.distance))
                          return false;
                       return std::isnan(b.distance) || a.distance < b.distance;
                    });
}

// --- candidates --------------------------------------------------------------------------------------------

void TurnState::gatherAll(Vector<ObjectBase*>& list, const ObjectBase* ignored, S32 mode)
{
   // Mode 2 lists walls alone, and mode 1 scenery and walls. Mode 3 lists units and all placed
   // objects too, but leaves out the doors among the walls. Mode 0 lists everything in play.
   if (mode != 2)
   {
      if (mode != 1)
         for (GamePlayer* unit : units)
            if (usable(unit, ignored))
               list.push_back(unit);
      for (ObjectBase* object : objects)
         if (usable(object, ignored) && (mode != 1 || object->objectType == OT_SceneryObject))
            list.push_back(object);
   }
   // Walls come last in every mode, so candidate order is units, placed objects, walls. Queries
   // that do not sort report their hits in that order.
   for (WallBase* wall : terrain->walls)
      if (wall != ignored && !openWall(wall) && !(mode == 3 && wall->isDoor))
         list.push_back(wall);
}

void TurnState::gatherAlongSegment(Vector<ObjectBase*>& list, const ObjectBase* ignored, const Point2F& from,
                                   const Point2F& to, S32 mode)
{
   // Without a grid the segment is not used to narrow anything: the whole state is listed, and the
   // caller's own tests do the rejecting.
   if (!terrain->grid)
   {
      gatherAll(list, ignored, mode);
      return;
   }
   // Units come from the state's list and not from the grid. Modes 1 and 2 leave them out, as
   // gatherAll does.
   if (mode != 1 && mode != 2)
      appendUsableUnits(units, list, ignored);
   terrain->grid->gatherAlongSegment(from, to, list, ignored, castModeFlags(mode), true);
}

void TurnState::gatherAllByFlags(Vector<ObjectBase*>& list, const ObjectBase* ignored, S32 flags)
{
   if (flags & CF_Units)
      appendUsableUnits(units, list, ignored);
   // The mask test saves the walk over the objects when no flag could select one; matchesCastFlags
   // then decides for each object.
   if (flags & (CF_NonWall | CF_Scenery | CF_Doors))
      for (ObjectBase* object : objects)
         if (usable(object, ignored) && object->matchesCastFlags(flags))
            list.push_back(object);
   if (flags & CF_Walls)
      for (WallBase* wall : terrain->walls)
         if (wall != ignored && !openWall(wall) && wall->matchesCastFlags(flags))
            list.push_back(wall);
}

void TurnState::gatherAlongSegmentByFlags(Vector<ObjectBase*>& list, const ObjectBase* ignored,
                                          const Point2F& from, const Point2F& to, S32 flags)
{
   if (!terrain->grid)
   {
      gatherAllByFlags(list, ignored, flags);
      return;
   }
   if (flags & CF_Units)
      appendUsableUnits(units, list, ignored);
   if (flags & CF_Walls)
      terrain->grid->gatherAlongSegment(from, to, list, ignored, flags, true);
}

void TurnState::gatherInRect(Vector<ObjectBase*>& list, const ObjectBase* ignored, const RectF& rect,
                             S32 mode)
{
   // The fallback may list objects far outside the rectangle, so the result is a set of candidates
   // and not an answer.
   if (!terrain->grid)
   {
      gatherAll(list, ignored, mode);
      return;
   }
   if (mode != 1 && mode != 2)
      appendUsableUnits(units, list, ignored);
   terrain->grid->gatherInRect(rect, list, ignored, castModeFlags(mode));
}

void TurnState::gatherInRectByFlags(Vector<ObjectBase*>& list, const ObjectBase* ignored, const RectF& rect,
                                    S32 flags)
{
   if (!terrain->grid)
   {
      gatherAllByFlags(list, ignored, flags);
      return;
   }
   if (flags & CF_Units)
      appendUsableUnits(units, list, ignored);
   // Unlike the units appended above, what comes from the grid has been looked up with the flags.
   if (flags & (CF_NonWall | CF_Walls | CF_Scenery | CF_Doors))
      terrain->grid->gatherInRect(rect, list, ignored, flags);
}

void TurnState::gatherAtPoint(Vector<ObjectBase*>& list, const ObjectBase* ignored, const Point2F& point,
                              S32 mode)
{
   if (!terrain->grid)
   {
      gatherAll(list, ignored, mode);
      return;
   }
   if (mode != 1 && mode != 2)
      appendUsableUnits(units, list, ignored);
   terrain->grid->gatherAtPoint(point, list, ignored, castModeFlags(mode));
}

// --- first blockers ----------------------------------------------------------------------------------------

ObjectBase* TurnState::findFirstBlocker(const Point2F& from, const Point2F& to, const ObjectBase* ignored,
                                        bool skipUnits, bool exact)
{
   // A unit is taken on its rectangle alone, even when 'exact' is set, and is returned before any
   // wall or scenery is looked at, however much nearer those are. Callers interested in walls have
   // to skip the units.
   if (!skipUnits)
      for (GamePlayer* unit : units)
         if (usable(unit, ignored) && touchesSegmentBox(*unit, from, to))
            return unit;
   // With a grid its answer is final, null included; the lists below are walked only when there is
   // none.
   if (terrain->grid)
      return terrain->grid->firstAlongSegment(from, to, ignored, exact, castModeFlags(1));
   // Of the placed objects only scenery blocks, as the grid holds only scenery: a bullet or a
   // mine in flight is no blocker of a line of sight.
   if (ObjectBase* object =
           firstPlacedAlong(objects, from, to, ignored, exact,
                            [](const ObjectBase& o) { return o.objectType == OT_SceneryObject; }))
      return object;
   return firstWallAlong(terrain->walls, from, to, ignored, exact);
}

ObjectBase* TurnState::findFirstBlockerByFlags(const Point2F& from, const Point2F& to,
                                               const ObjectBase* ignored, S32 flags, bool exact)
{
   if (flags & CF_Units)
      for (GamePlayer* unit : units)
         if (usable(unit, ignored) && touchesSegmentBox(*unit, from, to))
            return unit;
   // With a grid this walk is skipped, and the grid call further down answers for scenery and
   // walls together.
   if ((flags & (CF_NonWall | CF_Scenery | CF_Doors)) && !terrain->grid)
      if (ObjectBase* object =
              firstPlacedAlong(objects, from, to, ignored, exact,
                               [flags](const ObjectBase& o) { return o.matchesCastFlags(flags); }))
         return object;
   // Flags that ask for units alone are finished here: no unit was touched, and walls must not be
   // reported in their place.
   if (!(flags & (CF_NonWall | CF_Walls | CF_Scenery | CF_Doors)))
      return nullptr;
   if (terrain->grid)
      return terrain->grid->firstAlongSegment(from, to, ignored, exact, flags);
   return firstWallAlong(terrain->walls, from, to, ignored, exact);
}

// --- casts -------------------------------------------------------------------------------------------------

bool TurnState::castSegment(const Point2F& from, const Point2F& to, const ObjectBase* ignored, S32 mode,
                            bool firstHitOnly, bool skipSeeThrough)
{
   // The result replaces the state's hit list, so pointers and references into 'hits' from an
   // earlier cast must not be used after this call.
   return castSegmentInto(hits, from, to, ignored, mode, firstHitOnly, skipSeeThrough);
}

bool TurnState::castSegmentInto(Vector<SegmentHit>& out, const Point2F& from, const Point2F& to,
                                const ObjectBase* ignored, S32 mode, bool firstHitOnly, bool skipSeeThrough)
{
   // Cleared before anything can return, so a cast that finds nothing leaves an empty list and not
   // the hits of the one before.
   out.clear();
   Vector<ObjectBase*>& list = castCandidates();
   if (firstHitOnly)
   {
      // Every mode other than 0 skips the units here. The exact test is asked for because this one
      // blocker is the sole candidate of the cast.
      ObjectBase* blocker = findFirstBlocker(from, to, ignored, mode != 0, true);
      if (!blocker)
         return false;
      list.push_back(blocker);
   }
   else if (terrain->grid)
      gatherAlongSegment(list, ignored, from, to, mode);
   else
      gatherAll(list, ignored, mode);

   for (ObjectBase* candidate : list)
   {
      if (skipSeeThrough && candidate->isSightPassable())
         continue;
      SegmentHit hit;
      if (firstHitOnly)
      {
         if (candidate->intersectSegment(from, to, hit))
         {
            toDistance(hit, from, to);
            out.push_back(hit);
            return true;
         }
         continue;
      }
      // The box test runs first because the list can hold units, or without a grid everything,
      // from anywhere on the map; it spares them the costlier segment test.
      if (survivesBoxRejection(*candidate, from, to) && candidate->intersectSegment(from, to, hit))
      {
         toDistance(hit, from, to);
         insertByDistance(out, hit);
      }
   }
   return !out.empty();
}

bool TurnState::castSegmentByFlags(const Point2F& from, const Point2F& to, const ObjectBase* ignored,
                                   S32 flags, bool firstHitOnly)
{
   hits.clear();
   if (firstHitOnly)
   {
      // With firstHitOnly the caller learns just whether something blocks: the local hit is
      // dropped and the state's hit list stays empty even when the answer is true.
      ObjectBase* blocker = findFirstBlockerByFlags(from, to, ignored, flags, true);
      SegmentHit hit;
      return blocker && blocker->intersectSegment(from, to, hit);
   }
   Vector<ObjectBase*>& list = castCandidates();
   gatherAlongSegmentByFlags(list, ignored, from, to, flags);
   for (ObjectBase* candidate : list)
   {
      SegmentHit hit;
      if (survivesBoxRejection(*candidate, from, to) && candidate->intersectSegment(from, to, hit))
      {
         toDistance(hit, from, to);
         insertByDistance(hit);
      }
   }
   return !hits.empty();
}

bool TurnState::castBetweenRects(const RectF& a, const RectF& b, const ObjectBase* ignored)
{
   hits.clear();
   // Casts from centre to centre: a rectangle at (10,20) with extent (40,60) gives (30,50). All
   // hits of mode 0 are collected, units included, nearest first.
   Point2F from(a.point.x + a.extent.x / 2.0f, a.point.y + a.extent.y / 2.0f);
   Point2F to(b.point.x + b.extent.x / 2.0f, b.point.y + b.extent.y / 2.0f);
   return castSegment(from, to, ignored, 0, false, false);
}

// --- area queries ------------------------------------------------------------------------------------------

bool TurnState::candidateOfKind(const ObjectBase* object, S32 kind) const
{
   // Area queries by kind gather with mode 0 and narrow the result here. Kind 2 keeps walls, doors
   // included; kind 1 adds scenery; kind 3 is kind 1 without the doors; any other value keeps
   // everything. The type check must come before the cast to WallBase.
   bool wall = object->objectType == OT_WallBase;
   bool scenery = object->objectType == OT_SceneryObject;
   switch (kind)
   {
   case 2:
      return wall;
   case 1:
      return wall || scenery;
   case 3:
      return scenery || (wall && !static_cast<const WallBase*>(object)->isDoor);
   default:
      return true;
   }
}

bool TurnState::queryRect(const RectF& rect, S32 kind, bool scanAll, bool boundsOnly)
{
   hits.clear();
   candidates.clear();
   // 'scanAll' goes around the grid. Of the placed objects the grid holds only scenery, so this is
   // how a query reaches the others, such as mines, when a grid exists.
   if (scanAll || !terrain->grid)
   {
      for (GamePlayer* unit : units)
         if (!unit->deactivated)
            candidates.push_back(unit);
      for (ObjectBase* object : objects)
         if (!object->deactivated)
            candidates.push_back(object);
      for (WallBase* wall : terrain->walls)
         if (!openWall(wall))
            candidates.push_back(wall);
   }
   else
      gatherInRect(candidates, nullptr, rect, 0);
   for (ObjectBase* candidate : candidates)
   {
      if (!candidateOfKind(candidate, kind))
         continue;
      // 'boundsOnly' compares the world rectangles and asks for a positive overlap; otherwise the
      // object's own overlap test decides. Either way the test is needed, since units are gathered
      // without regard to the rectangle.
      bool accepted = boundsOnly ? rectsOverlapPositive(candidate->worldRect, rect)
                                 : candidate->overlapsRect(rect, false);
      if (accepted)
         hits.push_back(objectOnlyHit(candidate));
   }
   return !hits.empty();
}

// Goes straight through the state's lists without grid or candidate list. Hits come out as walls,
// then units, then placed objects, each group in its list order.
bool TurnState::queryRectByFlags(const RectF& rect, S32 flags)
{
   hits.clear();
   if (flags & CF_Walls)
      for (WallBase* wall : terrain->walls)
         if (wall->matchesCastFlags(flags) && wall->overlapsRect(rect, true))
            hits.push_back(objectOnlyHit(wall));
   if (flags & CF_Units)
      for (GamePlayer* unit : units)
         if (unit->matchesCastFlags(flags) && unit->overlapsRect(rect, true))
            hits.push_back(objectOnlyHit(unit));
   if (flags & (CF_NonWall | CF_Scenery | CF_Doors))
      for (ObjectBase* object : objects)
         if (object->matchesCastFlags(flags) && object->overlapsRect(rect, true))
            hits.push_back(objectOnlyHit(object));
   return !hits.empty();
}

bool TurnState::queryRadius(const Point2F& point, F32 radius, S32 kind)
{
   hits.clear();
   candidates.clear();
   // The grid is asked for the square around the circle: point (100,50) with radius 30 gives a
   // rectangle at (70,20), 60 by 60. Its corners lie about 42 from the centre, so withinRadius has
   // to make the real decision. Hits stay in candidate order; use sortHits where the nearest must
   // come first.
   if (terrain->grid)
      gatherInRect(candidates, nullptr,
                   RectF(point.x - radius, point.y - radius, 2.0f * radius, 2.0f * radius), 0);
   else
      gatherAll(candidates, nullptr, 0);
   for (ObjectBase* candidate : candidates)
   {
      SegmentHit hit;
      if (candidateOfKind(candidate, kind) && candidate->withinRadius(point, radius, hit))
         hits.push_back(hit);
   }
   return !hits.empty();
}

bool TurnState::queryRadiusByFlags(const Point2F& point, F32 radius, S32 flags)
{
   hits.clear();
   candidates.clear();
   RectF square(point.x - radius, point.y - radius, 2.0f * radius, 2.0f * radius);
   if (terrain->grid)
      gatherInRectByFlags(candidates, nullptr, square, flags);
   else
      gatherAllByFlags(candidates, nullptr, flags);
   for (ObjectBase* candidate : candidates)
   {
      SegmentHit hit;
      // The flags are checked again because units are gathered on the units bit alone, without
      // asking matchesCastFlags.
      if (candidate->matchesCastFlags(flags) && candidate->withinRadius(point, radius, hit))
         hits.push_back(hit);
   }
   return !hits.empty();
}

bool TurnState::queryPoint(const Point2F& point, S32 kind)
{
   hits.clear();
   candidates.clear();
   if (terrain->grid)
      gatherAtPoint(candidates, nullptr, point, 0);
   else
      gatherAll(candidates, nullptr, 0);
   // Units are in the list wherever they stand, and without a grid so is everything else, so each
   // candidate has to confirm that it holds the point.
   for (ObjectBase* candidate : candidates)
      if (candidateOfKind(candidate, kind) && candidate->containsPoint(point))
         hits.push_back(objectOnlyHit(candidate));
   return !hits.empty();
}

bool TurnState::findIndirectFirePoint(const GamePlayer& shooter, Point2F& point)
{
   // Set before any early way out, so the caller reads (-1, -1) whenever the result is false.
   point = Point2F(-1.0f, -1.0f);
   bool found = false;
   F32 best = 100000.0f;
   const Point2F from = shooter.getPosition();
   // Without a datablock the radius is 0. No distance is below 0, so the test for team mates then
   // rejects nothing.
   const F32 blastRadius = shooter.dataBlock ? shooter.dataBlock->weaponArg1 : 0.0f;
   for (U32 e = 0; e < units.size(); e++)
   {
      const GamePlayer* enemy = units[e];
      if (!enemy->alive || enemy->team == shooter.team)
         continue;
      const Point2F target = enemy->getPosition();
      Point2F d = target - from;
      const F32 length = d.len();
      // A unit at the shooter's exact position gives no direction, and scaling by 1 / length would
      // divide by zero.
      if (length <= 0.0f)
         continue;
      d *= 1.0f / length;
      // The line of fire turned by a right angle, at unit length. Steps along it move the aim
      // point sideways past the enemy: k = 0 gives +100, k = 5 the enemy's own position and k = 10
      // gives -100.
      const Point2F across(d.y, -d.x);
      for (S32 k = 0; k <= 10; k++)
      {
         const Point2F candidate = target + across * (100.0f - 20.0f * F32(k));
         // Walls, scenery and doors only: the first unit touching the line would answer first.
         if (!castSegment(from, from + (candidate - from) * 2.0f, &shooter, 1, true, false))
            continue;
         const SegmentHit* met = nullptr;
         // The cast above was a first-hit one, so the list holds a single hit. If that surface
         // stops sight, the aim point is given up.
         for (const SegmentHit& hit : hits)
            if (hit.object && (hit.object->isWall() || hit.object->isScenery()) &&
                hit.object->isSightPassable())
            {
               met = &hit;
               break;
            }
         if (!met)
            continue;
         // Copied out of the hit list because the next castSegment clears it; 'met' must not be
         // used after that cast.
         const Point2F spot = met->point;
         const ObjectBase* surface = met->object;
         // The shooter would stand in the blast. A spot exactly at the radius is refused too,
         // while a team mate at exactly that distance is accepted below.
         if ((spot - from).len() <= blastRadius)
            continue;
         // The shooter is in the unit list as well and passes through this check like any living
         // member of the team.
         bool ownTeamNear = false;
         for (const GamePlayer* friendly : units)
            if (friendly->alive && friendly->team == shooter.team &&
                (friendly->getPosition() - spot).len() < blastRadius)
               ownTeamNear = true;
         if (ownTeamNear)
            continue;
         // From the spot on, only walls and scenery other than the one met block the way.
         F32 w = (target - spot).len();
         // A hit means the spot does not see the enemy. At a distance of 300 it then counts as 500
         // and loses to a spot with a clear view at 400. The surface itself is ignored, as the
         // line starts on it.
         if (castSegment(spot, target, surface, 1, true, false))
            w /= 0.6f;
         // The comparison runs across all enemies and aim points together; on a tie the earlier
         // one stays.
         if (w < best)
         {
            best = w;
            // The aim point is returned, not the spot where the line meets the surface; the spot
            // serves to judge it.
            point = candidate;
            found = true;
         }
      }
   }
   return found;
}
