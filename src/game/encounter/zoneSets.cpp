// Reshaping whole sets of zones at once: the game zone fitted around a family of zones, zones made
// into invisible walls, every zone rotated or scaled, and a zone filled with "select" zones of
// another encounter placed at random.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using LevelPrep::boolArgument;
using LevelPrep::floatArgument;
using LevelPrep::hasPrefix;
using LevelPrep::intArgument;

// --- trigger operations ----------------------------------------------------------------------------------

void GameTrigger::scaleAroundPoint(const Point2F& p, F32 factor)
{
   applyRotation(true);
   for (Point2F& point : outline)
   {
      const Point2F world = point + offset;
      // With p at the origin, as scaleWholeEncounter passes it, factor 2 takes the world point
      // (40, 20) to (80, 40).
      point = Point2F(factor * (world.x + p.x) - p.x, factor * (world.y + p.y) - p.y);
   }
   // The outline now holds world positions, so an offset left in place would be added a second
   // time.
   offset = Point2F(0.0f, 0.0f);
}

void GameTrigger::deformInterestingly()
{
   rebuildVolume();
}

void GameTrigger::rotateAroundPoint(const Point2F& point, F32 degrees, bool, F32 factor)
{
   applyRotation(true);
   // Only the turning part of the matrix is used below; the centre is handled by subtracting the
   // point first and adding it back. The factor stretches the distance, so something 5 away ends
   // up 10 away with factor 2.
   const MatrixF turn = GameMath::placementTransform(degrees, Point2F(1.0f, 1.0f), Point2F(0.0f, 0.0f));
   auto rotate = [&](const Point2F& p)
   {
      const Point2F d = (p - point) * factor;
      return point + Point2F(turn[0] * d.x + turn[1] * d.y, turn[4] * d.x + turn[5] * d.y);
   };
   // The offset is turned as a world position of its own, and the outline is then stored relative
   // to it. The old offset must stay in place until the loop is done, because each point needs it
   // to find its world position.
   const Point2F newOffset = rotate(offset);
   for (Point2F& p : outline)
      p = rotate(p + offset) - newOffset;
   offset = newOffset;
   rebuildVolume();
}

// Builds a new wall from the zone's world outline and leaves the zone unchanged. The caller takes
// over the wall. The outline has to be set before the edges are built from it.
WallBase* GameTrigger::makeWall(bool isLow, bool, bool) const
{
   WallBase* wall = new WallBase(isLow, 0);
   wall->setOutline(getWorldOutline());
   wall->buildWorldEdges();
   return wall;
}

// --- commands --------------------------------------------------------------------------------------------

namespace
{
Encounter* managerEncounter()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getEncounter() : nullptr;
}

void deformNamed(Encounter* encounter, const char* name)
{
   GameTrigger* trigger = encounter ? encounter->findTrigger(name) : nullptr;
   if (!trigger)
   {
      Con::errorPrintf("deformTriggerInterestingly: couldn't find trigger: %s", name);
      return;
   }
   trigger->deformInterestingly();
}

/// A running bounding rectangle that starts empty (all four values 0).
void addToBounds(RectF& bounds, bool& empty, const Point2F& p)
{
   // The first point replaces the rectangle; merging it with the zeros would stretch the bounds to
   // the origin.
   if (empty)
   {
      bounds = RectF(p.x, p.y, 0.0f, 0.0f);
      empty = false;
      return;
   }
   const F32 x0 = std::min(bounds.point.x, p.x);
   const F32 y0 = std::min(bounds.point.y, p.y);
   // The far edges are worked out from the old bounds before these are overwritten. Bounds at (10,
   // 10) with no size, joined with (50, 30), become 40 by 20.
   const F32 x1 = std::max(bounds.point.x + bounds.extent.x, p.x);
   const F32 y1 = std::max(bounds.point.y + bounds.extent.y, p.y);
   bounds = RectF(x0, y0, x1 - x0, y1 - y0);
}
} // namespace

ConsoleMethod(ScriptEncounter, deformTriggerInterestingly, void, 3, 3, "")
{
   deformNamed(object->getEncounter(), argv[2]);
}

ConsoleFunction(deformTriggerInterestingly, void, 2, 2, "")
{
   deformNamed(managerEncounter(), argv[1]);
}

ConsoleMethod(ScriptEncounter, getGamezoneToContain, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   RectF bounds(0.0f, 0.0f, 0.0f, 0.0f);
   bool empty = true;
   bool found = false;
   for (const GameTrigger* trigger : encounter->triggers)
   {
      if (!hasPrefix(trigger->name, argv[2]))
         continue;
      found = true;
      // Two opposite corners are enough to cover an upright rectangle.
      addToBounds(bounds, empty, trigger->rect.point);
      addToBounds(bounds, empty, trigger->rect.point + trigger->rect.extent);
   }
   // Leaving here keeps the present game zone when no name matches.
   if (!found)
   {
      Con::errorPrintf("getGamezoneToBeContain: couldn't find trigger: %s", argv[2]);
      return;
   }
   // The old zone goes only after the loop, so it can itself match the prefix and be counted; the
   // bounds are plain values and outlast it.
   encounter->deleteTriggersNamed("gameZone");
   encounter->pushTrigger(new GameTrigger("gameZone", bounds));
}

ConsoleMethod(ScriptEncounter, makeInvisWallsOfZones, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter || !encounter->terrain)
      return;
   // The zones stay in the encounter; the terrain's list receives a new high wall for each match.
   for (const GameTrigger* trigger : encounter->triggers)
      if (hasPrefix(trigger->name, argv[2]))
         encounter->terrain->walls.push_back(trigger->makeWall(false, true, true));
}

ConsoleMethod(ScriptEncounter, rotateAllZonesBy, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   GameTrigger* gameZone = encounter->findGameZone();
   if (!gameZone)
   {
      Con::errorPrintf("ScriptEncounter::rotateAllZonesBy - no game zone, nothing is rotated");
      return;
   }
   // The reference stays valid through the loop because the game zone itself is skipped. One
   // shared centre keeps the zones' layout relative to each other.
   const RectF& r = gameZone->rect;
   const Point2F centre(r.point.x + r.extent.x / 2.0f, r.point.y + r.extent.y / 2.0f);
   const F32 degrees = std::strtof(argv[2], nullptr);
   for (GameTrigger* trigger : encounter->triggers)
      if (!trigger->isGameZone)
         trigger->rotateAroundPoint(centre, degrees, false, 1.0f);
}

ConsoleMethod(ScriptEncounter, scaleWholeEncounter, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   // The origin is the common centre, so gaps between zones grow or shrink by the same factor as
   // the zones. The game zone keeps its size.
   const F32 factor = std::strtof(argv[2], nullptr);
   for (GameTrigger* trigger : encounter->triggers)
      if (!trigger->isGameZone)
         trigger->scaleAroundPoint(Point2F(0.0f, 0.0f), factor);
}

ConsoleFunction(testScaleAroundPoint, void, 3, 3, "")
{
   Encounter* encounter = managerEncounter();
   if (!encounter)
      return;
   const S32 index = S32(std::strtol(argv[1], nullptr, 10));
   // Copies only the pointers, so the scaling below changes the encounter's own zone.
   Vector<GameTrigger*> triggers = encounter->triggers;
   if (index < 0 || index >= S32(triggers.size()))
   {
      Con::errorPrintf("testScaleAroundPoint: no zone %d (the encounter has %d)", index,
                       S32(triggers.size()));
      return;
   }
   Point2F point;
   std::sscanf(argv[2], "%g %g", &point.x, &point.y);
   triggers[U32(index)]->scaleAroundPoint(point, 0.5f);
}

// --- filling a zone from select zones --------------------------------------------------------------------

namespace
{
// Draws items without putting them back until none are left. A list of n items always takes n
// numbers from the global generator, so adding or removing a call changes everything generated
// after it.
template<class T> void shuffleGlobal(Vector<T>& list)
{
   Vector<T> left = list;
   list.clear();
   while (!left.empty())
   {
      const U32 index = globalRandomGenerator.next31() % left.size();
      list.push_back(left[index]);
      left.erase(index);
   }
}

const S32 kMaxTryCentres = 500;
} // namespace

// Tries grid points inside the target in random order and at each one places the first select zone
// that fits, pasting its content from the other encounter. A select zone can be used many times,
// and a centre where none fits is passed over.
ConsoleMethod(ScriptEncounter, multiSelectContentFromZoneSet, void, 4, 4, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   GameTrigger* target = encounter->findTrigger(argv[3]);
   if (!target)
   {
      Con::errorPrintf("selectContentFromZoneSet: couldn't find trigger: %s", argv[3]);
      return;
   }
   ScriptEncounter* other = Sim::lookupObjectOf<ScriptEncounter>(argv[2]);
   Encounter* source = other ? other->getEncounter() : nullptr;
   if (!source)
   {
      Con::errorPrintf("selectContentFromZoneSet: couldn't find other enc: %s", argv[2]);
      return;
   }
   Vector<GameTrigger*> selects;
   for (GameTrigger* trigger : source->triggers)
      if (hasPrefix(trigger->name, "select"))
         selects.push_back(trigger);
   if (selects.empty())
   {
      Con::errorPrintf("multiSelectContentFromZoneSet: the enc had no zones with the select prefix");
      return;
   }
   shuffleGlobal(selects);
   Vector<Point2F> centres;
   const RectF& r = target->rect;
   // The grid has a step of 50 and includes both edges: a 100 by 100 zone offers 3 by 3 points, of
   // which those inside the outline are kept.
   for (F32 x = r.point.x; x <= r.point.x + r.extent.x; x += 50.0f)
      for (F32 y = r.point.y; y <= r.point.y + r.extent.y; y += 50.0f)
         if (target->containsPoint(Point2F(x, y)))
            centres.push_back(Point2F(x, y));
   if (centres.empty())
   {
      Con::errorPrintf("multiSelectContentFromZoneSet: no tryCenters; must be a broken trigger");
      return;
   }
   // The cap on tries would otherwise fill a large zone from its low-x side only.
   shuffleGlobal(centres);

   Vector<GameTrigger*> placed;
   for (S32 c = 0; c < kMaxTryCentres && c < S32(centres.size()); c++)
   {
      // A new order per centre, or the same select zone would get the first chance everywhere.
      shuffleGlobal(selects);
      for (GameTrigger* zone : selects)
      {
         GameTrigger temp("temp", *zone);
         // The shift brings the middle of the zone's rectangle onto the centre: a zone at (0, 0)
         // of 100 by 60 has its middle at (50, 30), so centre (200, 200) gives (150, 170).
         const Point2F shift = centres[U32(c)] - (zone->rect.point + zone->rect.extent * 0.5f);
         temp.moveBy(shift);
         // The trial copy must lie within the target and overlap nothing placed so far.
         bool clear = target->containsTrigger(temp);
         for (const GameTrigger* other : placed)
            clear = clear && !temp.overlapsTrigger(*other);
         if (!clear)
            continue;
         // A copy on the heap, since temp ends with this pass while later centres still need the
         // area for the overlap test.
         placed.push_back(new GameTrigger("", temp));
         source->pasteTriggerContent(encounter, *zone, shift, false, 0.0f, Point2F(),
                                     false, "", false, 0.0f, object, gInternTable->emptyEntry(), false);
         break;
      }
   }
   // These copies only marked taken areas and never joined an encounter, so they are freed here.
   for (GameTrigger* zone : placed)
      delete zone;
}
