// Carrying a template zone over into the level: turned so that its longest edge runs along the
// target zone's longest edge, placed inside the target by one of the placement modes (resized,
// centred, random, near or away from the mission entrances, on clear ground) and filled with the
// template's content; or placed alone, as large as the template made it.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"
#include "math/mRandom.h"

#include <cmath>

namespace
{
/// Grids of more points than this are refused: a huge target zone must not stall the generator.
const S32 kMaxGridPoints = 65536;

/// The grid points every 50 units over the zone's box, column by column; false (after an error line
/// naming the method) when there would be too many.
bool placementGrid(const GameTrigger& zone, const char* method, Vector<Point2F>& points)
{
   const RectF& r = zone.rect;
   // The + 1 counts the point on the box's starting side. A box of 120 by 60 gives 3 columns and 2
   // rows, 6 points, matching the inclusive loops below.
   const F64 columns = std::floor(F64(r.extent.x) / 50.0) + 1.0;
   const F64 rows = std::floor(F64(r.extent.y) / 50.0) + 1.0;
   // Checked before any point is added, so a refused grid leaves the list as it was. The finite
   // test is needed because NaN would pass the size comparison. Exactly 65536 points, such as 256
   // by 256, are still accepted.
   if (!std::isfinite(columns * rows) || columns * rows > F64(kMaxGridPoints))
   {
      Con::errorPrintf("%s: placement grid over %s too large", method, zone.name ? zone.name : "");
      return false;
   }
   for (F32 x = r.point.x; x <= r.point.x + r.extent.x; x += 50.0f)
      for (F32 y = r.point.y; y <= r.point.y + r.extent.y; y += 50.0f)
         points.push_back(Point2F(x, y));
   return true;
}

/// Puts the zone's world centre on the point: its origin becomes point + s.
void placeAt(GameTrigger& zone, const Point2F& point, const Point2F& s)
{
   // s is the origin minus the world centre, which callers take once before their search; it stays
   // valid because placing moves the zone without changing its shape. With the origin at (100,100)
   // and the centre at (130,120), s is (-30,-20), and the point (500,500) puts the origin at
   // (470,480).
   zone.offset = point + s;
   zone.rebuildVolume();
}

// An empty list gives false, so no point is refused when there is nothing to avoid.
bool overlapsAny(const GameTrigger& zone, const Vector<GameTrigger*>& list)
{
   for (const GameTrigger* other : list)
      if (other->overlapsTrigger(zone))
         return true;
   return false;
}

// The vector is not normalised, as callers use it only for its heading. The length is optional and
// may be null.
Point2F longestEdgeDirection(const GameTrigger& zone, F32* length)
{
   Point2F start, end;
   zone.getLongestEdge(start, end);
   if (length)
      *length = (end - start).len();
   return end - start;
}

/// Copies the template zone into the level, turned onto the target's longest edge and placed in the
/// target by the mode, then pastes the template's content after it.
void transformZone(ScriptEncounter& self, GameTrigger& templateZone, GameTrigger& target,
                   ScriptEncounter& templ, StringTableEntry mode, StringTableEntry copyName,
                   StringTableEntry avoidPrefix)
{
   Encounter& encounter = *self.getEncounter();
   Encounter& source = *templ.getEncounter();
   // Modes are compared as interned pointers, so the mode passed in must come from the same table;
   // a plain string with equal text would match none of them.
   const StringTableEntry exact = gInternTable->intern("exact");
   const StringTableEntry scale = gInternTable->intern("scale");
   const StringTableEntry center = gInternTable->intern("center");
   const StringTableEntry random = gInternTable->intern("random");
   const StringTableEntry away = gInternTable->intern("awayFromMisEntrances");
   const StringTableEntry near = gInternTable->intern("nearMissionEntrances");
   const StringTableEntry randomClear = gInternTable->intern("randomClear");

   Vector<GameTrigger*> avoid;
   // The caller's prefix is optional, while the "dontPasteHere" zones are avoided either way. Only
   // the modes that search a grid consult this list.
   if (avoidPrefix && avoidPrefix[0])
      encounter.findTriggersWithPrefix(avoidPrefix, avoid);
   encounter.findTriggersWithPrefix("dontPasteHere", avoid);

   F32 lengthA = 0.0f, lengthB = 0.0f;
   const Point2F a = longestEdgeDirection(templateZone, &lengthA);
   const Point2F b = longestEdgeDirection(target, &lengthB);
   const F32 angle = GameMath::headingDelta(a, b);

   // The copy joins the encounter before a place is found, so it stays in the level whether or not
   // a point fits. In exact mode its name is fixed, though the paste still receives copyName.
   GameTrigger* zone = new GameTrigger(mode == exact ? "exactTrigger" : copyName, templateZone);
   encounter.pushTrigger(zone);
   if (angle != 0.0f)
      zone->rotateAboutBoxCentre(angle);
   // Measured after the turn, so it is the move that brings the turned copy's centre onto the
   // target's. The modes that stay centred reuse it as the paste offset.
   const Point2F offset = target.worldCentre() - zone->worldCentre();
   zone->moveBy(offset);
   const Point2F templateCentre = templateZone.worldCentre();
   const Point2F centre = zone->worldCentre();

   // Captures by reference, so the zone's centre is read when the paste runs. It must therefore be
   // called after the zone has reached its final place.
   auto paste = [&](const Point2F& pasteOffset, bool scaleDistances, F32 factor)
   {
      source.pasteTriggerContent(&encounter, templateZone, pasteOffset, true, angle, zone->worldCentre(),
                                 false, "", scaleDistances, factor, &self, copyName, false);
   };

   if (mode == scale || mode == exact)
   {
      const F32 r0 = (zone->getWorldSpaceVert(0) - centre).len();
      // Starts from the difference of the longest edges less 5, then shrinks by 20 until the zone
      // fits. For edges of 300 and 200, d starts at 95 and falls through 75, 55, 35, 15 and -5 to
      // -25, so at most six steps are made. The bound on d ends the loop even if the zone never
      // fits.
      F32 d = lengthB - lengthA - 5.0f;
      zone->growFromCentre(d);
      while (!target.containsTrigger(*zone) && d > -20.0f)
      {
         zone->growFromCentre(-20.0f);
         d -= 20.0f;
      }
      const F32 r1 = (zone->getWorldSpaceVert(0) - centre).len();
      // The factor is how far vertex 0 moved out from the centre: from 50 to 75 gives 1.5. A
      // vertex lying on the centre would divide by zero, so it counts as unscaled.
      paste(offset, true, r0 > 0.0f ? r1 / r0 : 1.0f);
      return;
   }
   if (mode == center)
   {
      paste(offset, false, 0.0f);
      return;
   }
   if (mode == random || mode == randomClear)
   {
      Vector<Point2F> grid;
      placementGrid(target, "transformZoneToOtherZone", grid);
      // Shuffling makes the first point that fits a random choice among all that fit.
      shuffleFromGlobal(grid);
      const Point2F s = zone->offset - zone->worldCentre();
      bool placed = false;
      for (const Point2F& p : grid)
      {
         placeAt(*zone, p, s);
         if (!target.containsTrigger(*zone) || overlapsAny(*zone, avoid))
            continue;
         // Obstacles matter only to randomClear; plain random accepts a point on them.
         if (mode == randomClear && zone->overlapsObstacles(encounter, false))
            continue;
         placed = true;
         break;
      }
      // The second run is in random mode, which cannot enter this branch, so the recursion goes
      // one level deep. It pushes a copy of its own and does the paste.
      if (mode == randomClear && !placed)
      {
         // Nowhere clear: this copy stays at the last point tried and a random placement follows.
         transformZone(self, templateZone, target, templ, random, copyName, avoidPrefix);
         return;
      }
      // Measured from the template's centre to the copy's final centre, since the earlier offset
      // held only while the copy sat on the target's centre.
      paste(zone->worldCentre() - templateCentre, false, 0.0f);
      return;
   }
   if (mode == away || mode == near)
   {
      // The distance from an entrance that scores best: a point 650 away scores 50 in the away
      // mode, and one 260 away scores 60 in the near mode. Lower is better.
      const F32 wanted = mode == away ? 700.0f : 200.0f;
      Vector<GameTrigger*> entrances;
      encounter.findTriggersWithPrefix("breachEntryPoint", entrances);
      Vector<Point2F> grid;
      placementGrid(target, "transformZoneToOtherZone", grid);
      Vector<Point2F>& used = levelGenStateOf(self).transformUsedPositions;
      Vector<Point2F> order;
      Vector<F32> scores;
      for (const Point2F& p : grid)
      {
         // Without entrances every point starts equal, so only the distance to earlier placements
         // orders them.
         F32 score = 100000.0f;
         if (!entrances.empty())
         {
            score = 1e30f;
            for (const GameTrigger* entrance : entrances)
            {
               const Point2F c(entrance->rect.point.x + entrance->rect.extent.x / 2.0f,
                               entrance->rect.point.y + entrance->rect.extent.y / 2.0f);
               score = std::min(score, std::fabs((p - c).len() - wanted));
            }
         }
         // Keeps placements apart across calls, since the list lives in the object's generator
         // state. A point 500 from an earlier one gains 280, and one on the same spot gains 780.
         for (const Point2F& u : used)
         {
            const F32 distance = (p - u).len();
            if (distance < 780.0f)
               score += 780.0f - distance;
         }
         // Before the first strictly greater score: equal scores keep grid order.
         U32 at = 0;
         while (at < scores.size() && !(scores[at] > score))
            at++;
         // Both lists take the entry at the same index, which keeps them parallel and sorted from
         // the lowest score up.
         scores.insert(at, score);
         order.insert(at, p);
      }
      const Point2F s = zone->offset - zone->worldCentre();
      for (const Point2F& p : order)
      {
         placeAt(*zone, p, s);
         if (target.containsTrigger(*zone) && !overlapsAny(*zone, avoid))
         {
            // Only an accepted point is remembered, so rejected tries do not push later placements
            // away.
            used.push_back(p);
            break;
         }
      }
      paste(zone->worldCentre() - templateCentre, false, 0.0f);
   }
}

// Copies and turns the template zone as transformZone does, but keeps its size, pastes no content
// and ignores the zones to avoid.
bool createMaxSizedZone(ScriptEncounter& self, GameTrigger& templateZone, GameTrigger& target,
                        StringTableEntry copyName)
{
   Encounter& encounter = *self.getEncounter();
   const F32 angle = GameMath::headingDelta(longestEdgeDirection(templateZone, nullptr),
                                            longestEdgeDirection(target, nullptr));
   GameTrigger* zone = new GameTrigger(copyName, templateZone);
   encounter.pushTrigger(zone);
   if (angle != 0.0f)
      zone->rotateAboutBoxCentre(angle);
   zone->moveBy(target.worldCentre() - zone->worldCentre());
   // The target needs at least a tenth more area than the template: 1000 needs 1100. On false the
   // copy is already in the encounter, centred on the target.
   if (F64(templateZone.getArea()) * 1.1 > F64(target.getArea()))
      return false;
   Vector<Point2F> grid;
   placementGrid(target, "createMaxSizedEntireLotZone", grid);
   shuffleFromGlobal(grid);
   const Point2F s = zone->offset - zone->worldCentre();
   for (const Point2F& p : grid)
   {
      placeAt(*zone, p, s);
      if (target.containsTrigger(*zone))
         return true;
   }
   const RectF& r = target.rect;
   // No grid point held the zone, so it starts from the middle of the target's box and clampInto
   // adjusts it; the answer is still true.
   placeAt(*zone, Point2F(r.point.x + r.extent.x / 2.0f, r.point.y + r.extent.y / 2.0f), s);
   zone->clampInto(target);
   return true;
}
} // namespace

ConsoleMethod(ScriptEncounter, transformZoneToOtherZone, void, 8, 8, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   ScriptEncounter* templ = LevelGen::templateOrComplain("transformZoneToOtherZone", argv[4]);
   if (!templ)
      return;
   GameTrigger* templateZone = templ->getEncounter()->findTrigger(argv[2]);
   // The template zone is sought in the template's encounter and the target in this one. The
   // target is looked up only after the first succeeds, so the error names the first one missing.
   GameTrigger* target = templateZone ? encounter->findTrigger(argv[3]) : nullptr;
   if (!target)
   {
      Con::errorPrintf("transformZoneToOtherZone: couldn't find trigger: %s",
                       templateZone ? argv[3] : argv[2]);
      return;
   }
   transformZone(*object, *templateZone, *target, *templ, gInternTable->intern(argv[5]),
                 gInternTable->intern(argv[6]), gInternTable->intern(argv[7]));
}

ConsoleMethod(ScriptEncounter, createMaxSizedEntireLotZone, bool, 6, 6, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return false;
   }
   ScriptEncounter* templ = LevelGen::templateOrComplain("createMaxSizedEntireLotZone", argv[2]);
   if (!templ)
      return false;
   GameTrigger* templateZone = templ->getEncounter()->findTrigger(argv[3]);
   GameTrigger* target = templateZone ? encounter->findTrigger(argv[4]) : nullptr;
   if (!target)
   {
      Con::errorPrintf("createMaxSizedEntireLotZone: couldn't find trigger: %s",
                       templateZone ? argv[4] : argv[3]);
      return false;
   }
   // Scripts get false both for a failed lookup, which prints a line, and for a target that is too
   // small, which prints none.
   return createMaxSizedZone(*object, *templateZone, *target, gInternTable->intern(argv[5]));
}
