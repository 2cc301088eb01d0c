// Copying the content of one zone of an encounter into another encounter (or into itself), moved,
// turned and stretched: the one copy every template operation of the level generator ends in, and
// its dry run that candidate placements are compared with.

#include "game/encounter/contentPaste.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
/// How every piece of a paste is moved.
struct PasteMove
{
   // Added before any turn, so the pivot is meant in destination coordinates. With offset (5, 0)
   // and pivot (15, 0), the point (10, 0) lands on the pivot and stays there at any angle.
   Point2F offset;
   bool rotate = false;
   F32 angle = 0.0f;
   Point2F pivot;
   // Walls, objects, zones and lights are stretched only along with a turn; without rotate these
   // two fields affect plan points alone.
   bool scale = false;
   F32 factor = 0.0f;

   void apply(GameTrigger& zone) const
   {
      zone.moveBy(offset);
      if (rotate)
         zone.rotateAbout(pivot, angle, scale, factor);
   }
   void apply(WallBase& wall) const
   {
      wall.position += offset;
      // The rectangle and the edges follow from the position, so they are refreshed once the wall
      // has been shifted.
      wall.updateWorldRect();
      wall.buildWorldEdges();
      if (rotate)
         rotateWallAbout(wall, pivot, angle, scale, factor);
   }
   void apply(ObjectBase& object) const
   {
      object.setPosition(object.getPosition() + offset);
      object.updateWorldRect();
      if (rotate)
         rotateObjectAbout(object, pivot, angle, scale, factor);
   }
   /// A light's position: turned (and stretched) only when rotating.
   Point2F applyToLight(const Point2F& p) const
   {
      Point2F q = p + offset;
      if (rotate)
         rotatePointAbout(q, pivot, angle, scale, factor);
      return q;
   }
   /// A plan point of a unit left behind: always turned by the angle (0 when not rotating), with the
   /// distance scaling.
   Point2F applyToPlanPoint(const Point2F& p) const
   {
      Point2F q = p + offset;
      return rotatePointAbout(q, pivot, rotate ? angle : 0.0f, scale, factor);
   }
};

bool beginsWithNoCase(const char* name, const char* prefix)
{
   return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

bool finite(const Point2F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y);
}

bool zoneIsUsable(const GameTrigger& zone)
{
   return zoneHasFiniteGeometry(zone);
}
} // namespace

bool zoneHasFiniteGeometry(const GameTrigger& zone)
{
   // One value that is not finite would spread to whatever is tested against the zone or moved
   // with it. A zone with an empty outline passes when the other values are finite.
   if (!finite(zone.offset) || !finite(zone.scale) || !std::isfinite(zone.rotation) ||
       !finite(zone.rect.point) || !finite(zone.rect.extent))
      return false;
   for (const Point2F& p : zone.outline)
      if (!finite(p))
         return false;
   return true;
}

namespace
{
/// The usable zones of the source in list order; each other one is named once.
Vector<GameTrigger*> usableZones(const Encounter& source)
{
   Vector<GameTrigger*> zones;
   for (GameTrigger* zone : source.triggers)
   {
      if (zoneIsUsable(*zone))
         zones.push_back(zone);
      else
         Con::errorPrintf("pasteTriggerContent: zone %s has no finite geometry, passed over",
                          zone->name ? zone->name : "");
   }
   return zones;
}

/// The groups whose content stays behind: those reaching out of the source zone and those whose
/// moved copy would land on a dontPasteHere zone of the destination (tested only with one).
Vector<GameTrigger*> excludedGroups(const Vector<GameTrigger*>& zones, const GameTrigger& sourceZone,
                                    const PasteMove& move, const Encounter* destination)
{
   Vector<GameTrigger*> excluded;
   for (GameTrigger* group : zones)
   {
      // A group is a zone with extendedBoundingBox set. One that does not touch the source zone
      // has no bearing on this paste.
      if (!group->extendedBoundingBox || !sourceZone.overlapsTrigger(*group))
         continue;
      if (!sourceZone.containsTrigger(*group))
      {
         excluded.push_back(group);
         continue;
      }
      if (!destination)
         continue;
      // A throwaway copy is moved to the landing place, so the real group stays where it is.
      GameTrigger test("tamblin", *group);
      move.apply(test);
      if (destination->triggerInNoPasteZone(test))
         excluded.push_back(group);
   }
   return excluded;
}

bool inExcludedGroup(const Point2F& point, const Vector<GameTrigger*>& excluded)
{
   GameTrigger* found = nullptr;
   // Content is judged by a single point: walls by the centre of their rectangle, objects and
   // lights by their position. The test for an empty list saves the search in the usual case.
   return !excluded.empty() && findTriggerContainingPoint(point, excluded, &found, nullptr);
}

Point2F rectCentre(const RectF& rect)
{
   return Point2F(rect.point.x + rect.extent.x / 2.0f, rect.point.y + rect.extent.y / 2.0f);
}

std::string numberedName(const char* name)
{
   // Room for the star, the longest 32-bit number with its sign (11 characters) and the closing
   // zero. The name "door" with the number 12 becomes "door*12".
   char number[16];
   std::snprintf(number, sizeof(number), "*%i", Encounter::nextLevelGenId());
   return std::string(name ? name : "") + number;
}
} // namespace

// Runs in fixed stages: clear the landing areas, copy walls, lights, objects and units, note the
// plan points of units left behind, and add the zone copies last. The result counts the walls and
// objects placed; lights, units and zones are not in it. What later steps need to know goes into
// the generator's pasteRecords.
S32 Encounter::pasteTriggerContent(Encounter* destination, GameTrigger& sourceZone, const Point2F& offset,
                                   bool rotate, F32 angle, const Point2F& pivot, bool copySourceZone,
                                   const char* copyName, bool scaleDistances, F32 scaleFactor,
                                   ScriptEncounter* generator, StringTableEntry unitTag,
                                   bool flagPartialCopies)
{
   if (!destination || !generator)
   {
      Con::errorPrintf("pasteTriggerContent: %s",
                       destination ? "no generator given" : "no destination given");
      return 0;
   }
   // Checked before anything is changed, since the move is applied to all the content. A refused
   // call also leaves lastPastedTriggers as the previous paste set it.
   if (!zoneIsUsable(sourceZone) || !finite(offset) || !finite(pivot) || !std::isfinite(angle) ||
       !std::isfinite(scaleFactor))
   {
      Con::errorPrintf("pasteTriggerContent: zone %s or the move is not finite",
                       sourceZone.name ? sourceZone.name : "");
      return 0;
   }
   ContentPasteRecords& records = generator->pasteRecords;
   PasteMove move;
   move.offset = offset;
   move.rotate = rotate;
   move.angle = angle;
   move.pivot = pivot;
   move.scale = scaleDistances;
   move.factor = scaleFactor;
   // Lifts the dontPasteHere tests for single walls, lights and objects. The tests for groups and
   // for zone copies do not look at it.
   const bool laissezFaire = gLaissezFairePasting;
   const bool sameEncounter = destination == this;
   const char* sourceCopyName = copyName ? copyName : "";

   // Every step walks a snapshot: with the destination the source itself, copies join the lists.
   const Vector<GameTrigger*> zones = usableZones(*this);
   // Worked out once, before anything is cleared or placed, so that all the stages share one
   // answer.
   const Vector<GameTrigger*> excluded = excludedGroups(zones, sourceZone, move, destination);

   for (GameTrigger* area : zones)
   {
      // An area marked delHereBeforePasting empties the spot where its moved copy would lie. This
      // has to come before the copying, or it would erase content just pasted.
      if (area == &sourceZone || !area->delHereBeforePasting || !sourceZone.containsTrigger(*area))
         continue;
      GameTrigger cleared(numberedName(area->name).c_str(), *area);
      move.apply(cleared);
      destination->eraseInTrigger(cleared);
   }

   S32 placed = 0;
   // Walls and lights live in the terrain, so both encounters need one; otherwise the paste goes
   // on with the objects.
   if (terrain && destination->terrain)
   {
      const Vector<WallBase*> walls = terrain->walls;
      for (WallBase* wall : walls)
      {
         // The source wall is tested at its old place, the copy further down at its new one.
         if (!sourceZone.containsObject(*wall, false) ||
             inExcludedGroup(rectCentre(wall->worldRect), excluded))
            continue;
         WallBase* copy = new WallBase(wall->lowWall, wall->curtain);
         wall->copyTo(copy);
         move.apply(*copy);
         // Tested before the copy joins the destination's list, so a refused copy can simply be
         // deleted.
         if (!laissezFaire && destination->wallInNoPasteZone(*copy))
         {
            delete copy;
            continue;
         }
         // Marks a copy whose original passes containsObject with false but fails it with true,
         // and only when the caller asks for it.
         if (flagPartialCopies && !sourceZone.containsObject(*wall, true))
            copy->pastedOverEdge = true;
         destination->terrain->walls.push_back(copy);
         placed++;
      }

      const Vector<EncounterLight*> lights = terrain->lights;
      for (const EncounterLight* light : lights)
      {
         if (!sourceZone.containsPoint(light->position) || inExcludedGroup(light->position, excluded))
            continue;
         EncounterLight* copy = new EncounterLight(*light);
         copy->position = move.applyToLight(light->position);
         if (!laissezFaire && destination->lightInNoPasteZone(*copy))
         {
            delete copy;
            continue;
         }
         copy->dirty = true;
         destination->terrain->lights.push_back(copy);
      }
   }

   const Vector<ObjectBase*> objects = this->objects;
   for (ObjectBase* object : objects)
   {
      if (!sourceZone.containsObject(*object, false) || inExcludedGroup(object->getPosition(), excluded))
         continue;
      // A type that cannot be cloned is left out and not counted.
      ObjectBase* clone = cloneObjectOfType(object->objectType, object);
      if (!clone)
         continue;
      move.apply(*clone);
      // Done after the move, so that the collision fits the place where the piece ends up.
      if (clone->isScenery())
         static_cast<SceneryObject*>(clone)->rebuildCollision();
      if (!laissezFaire && destination->objectInNoPasteZone(*clone))
      {
         clone->deleteSelf();
         continue;
      }
      if (flagPartialCopies && !sourceZone.containsObject(*object, true))
         clone->pastedOverEdge = true;
      // Ids are unique within an encounter: the copy takes a free one of its new encounter.
      clone->id = destination->nextFreeObjectId();
      destination->objects.push_back(clone);
      placed++;
   }

   // Units. Only the entries the source had at the start are walked.
   Vector<GameTrigger*> noCivZones;
   for (GameTrigger* zone : destination->triggers)
      if (zone->noCivsHere)
         noCivZones.push_back(zone);
   const U32 unitCount = unitEntries.size();
   // Runs parallel to the source's entries. A false entry sends the unit to the second loop, which
   // notes its plan points.
   Vector<bool> unitCopied;
   unitCopied.setSize(unitCount);
   for (U32 i = 0; i < unitCount; i++)
   {
      unitCopied[i] = false;
      UnitEntry* entry = unitEntries[i];
      if (!entry->unit)
         continue;
      // The start position alone decides whether a unit belongs to the zone, wherever its plan
      // leads, except for team 3 below.
      const Point2F start = entry->startPosition();
      if (!sourceZone.containsPoint(start))
         continue;
      // A team 3 unit is copied only if its plan stays inside. The second loop skips that team
      // too, so its plan points are not recorded either.
      if (entry->unit->team == 3 && entry->planLeavesTrigger(sourceZone))
         continue;
      unitCopied[i] = true;
      const S32 newId = destination->addUnit(start, entry->unit->team, entry->unit->dataBlock,
                                             entry->unit->nameString, entry->flagB != 0);
      // addUnit returns just the id; the entry it made is the last in the list.
      UnitEntry* copy = destination->unitEntries.last();
      if (sameEncounter)
         entry->copied = 1;
      // The copy carries duplicates of the source's plans and nothing else.
      copy->plans.clear();
      for (const StrongRefPtr<Plan>& plan : entry->plans)
      {
         StrongRefPtr<Plan> planCopy(new Plan());
         plan->copyTo(planCopy, false);
         // The duplicated plan still names the source unit, so it is pointed at the new one.
         planCopy->unitId = newId;
         copy->plans.push_back(planCopy);
      }
      // Links the old unit to its copy. The encounter's serial is stored as well, because the unit
      // id alone does not say which encounter it came from.
      PastedUnitId pasted;
      pasted.sourceEncounter = serial;
      pasted.sourceUnitId = entry->unit->id;
      pasted.newUnitId = newId;
      records.pastedUnitIdMap.push_back(pasted);
      for (StringTableEntry tag : entry->zoneTags)
         copy->zoneTags.push_back(tag);
      if (unitTag && unitTag[0])
         copy->zoneTags.push_back(unitTag);
      // The unit was added at its old start, so the offset is handed over here together with the
      // turn. An angle of 0 stands for no turn.
      copy->rotateAbout(offset, pivot, rotate ? angle : 0.0f, scaleDistances, scaleFactor,
                        sameEncounter ? &sourceZone : nullptr);
      if (!copy->unit->civilianSideUnit)
         continue;
      // Tested after the move, because it is the plan at the landing place that must keep clear of
      // the noCivsHere zones.
      for (const GameTrigger* zone : noCivZones)
         if (copy->planTouchesTrigger(*zone))
         {
            // From here on the unit counts as left behind, so the next loop looks at its plan
            // points.
            unitCopied[i] = false;
            // The copy is the last entry, so removing it leaves the indexes below unitCount valid
            // even when source and destination are the same.
            destination->removeUnitEntryAt(destination->unitEntries.size() - 1);
            break;
         }
   }

   // The plan points of units left behind that lay inside the zone: where they would have gone.
   for (U32 i = 0; i < unitCount; i++)
   {
      const UnitEntry* entry = unitEntries[i];
      if (!entry->unit || entry->unit->team == 3 || unitCopied[i])
         continue;
      for (U32 p = 0; p < entry->plans.size(); p++)
      {
         const Plan* plan = entry->plans[p];
         for (U32 e = 0; e < plan->edges.size(); e++)
         {
            PlanEdge* edge = plan->edges[e];
            // Holds what the records of one edge have in common; each order target below starts
            // from a copy of it.
            MetaPlanMove record;
            record.sourceEncounter = serial;
            record.unitId = entry->unit->id;
            record.planIndex = S32(p);
            record.edgeIndex = S32(e);
            const Point2F waypoint = edge->getStartWaypoint().position;
            // A waypoint is recorded only for a time edge, while the orders are searched on every
            // edge.
            if (edge->isTimeEdge() && sourceZone.containsPoint(waypoint))
            {
               record.newPoint = move.applyToPlanPoint(waypoint);
               records.metaPlanMoves.push_back(record);
            }
            for (U32 s = 0; s < edge->stacks.size(); s++)
            {
               const OrderStack* stack = edge->stacks[s];
               for (U32 o = 0; o < stack->orders.size(); o++)
               {
                  const Order* order = stack->orders[o];
                  // Only these two order types have their target point recorded, and only if it
                  // lies in the zone. The unit itself may start elsewhere.
                  if ((order->type != OT_IndirectFireOrder && order->type != OT_MoveAimFocusOrder) ||
                      !sourceZone.containsPoint(order->targetPoint))
                     continue;
                  MetaPlanMove target = record;
                  target.newPoint = move.applyToPlanPoint(order->targetPoint);
                  target.isOrder = 1;
                  target.stackIndex = S32(s);
                  target.orderIndex = S32(o);
                  records.metaPlanMoves.push_back(target);
               }
            }
         }
      }
   }

   // Zones go in last, so that the dontPasteHere tests above saw only the destination's own.
   records.lastPastedTriggers.clear();
   // Copies are gathered first and added after the loop, so no copy is tested against another one
   // from the same paste.
   Vector<GameTrigger*> zoneCopies;
   bool sourceCopied = false;
   for (GameTrigger* zone : zones)
   {
      if (zone->isGameZone)
         continue;
      const bool isSource = zone == &sourceZone;
      const bool group = zone->extendedBoundingBox && sourceZone.overlapsTrigger(*zone);
      // Three kinds get through: groups that overlap the source zone, other zones wholly inside
      // it, and the source zone itself when the caller wants it copied.
      if (!group && !(!isSource && sourceZone.containsTrigger(*zone)) && !(isSource && copySourceZone))
         continue;
      std::string name;
      // Zones whose names begin with ai_, react_ or fog keep their name, so several zones may
      // share it. Other zones get a numbered one, and the source zone takes the name the caller
      // gave.
      if (isSource)
         name = sourceCopyName;
      else if (beginsWithNoCase(zone->name, "ai_") || beginsWithNoCase(zone->name, "react_") ||
               beginsWithNoCase(zone->name, "fog"))
         name = zone->name;
      else
         name = numberedName(zone->name);
      GameTrigger* copy = new GameTrigger(name.c_str(), *zone);
      move.apply(*copy);
      // A dontPasteHere zone refuses ordinary zones only: groups and the source zone are added
      // regardless.
      if (!isSource && !zone->extendedBoundingBox && destination->triggerInNoPasteZone(*copy))
      {
         delete copy;
         continue;
      }
      sourceCopied = sourceCopied || isSource;
      zoneCopies.push_back(copy);
   }
   // The loop misses the source zone when it is a game zone or not in this encounter's list; its
   // copy is made here instead.
   if (copySourceZone && !sourceCopied)
   {
      GameTrigger* copy = new GameTrigger(sourceCopyName, sourceZone);
      move.apply(*copy);
      zoneCopies.push_back(copy);
   }
   for (GameTrigger* copy : zoneCopies)
   {
      destination->pushTrigger(copy);
      // Remembers the serial and not the pointer, so the record itself does not refer to the
      // zone's memory.
      records.lastPastedTriggers.push_back(copy->serial);
   }
   return placed;
}

void ContentOutlines::add(Vector<Entry>& list, ObjectBase& object)
{
   // An entry is added for each object, even without an outline, so that an index here equals the
   // index in the source's list.
   list.push_back(Entry());
   Entry& entry = list.last();
   entry.object = &object;
   // The same choice GameTrigger::containsObject makes: only walls and scenery are tested by their
   // outline, and an empty outline by the position.
   if (object.objectType != OT_SceneryObject && object.objectType != OT_WallBase)
      return;
   object.getOutlinePoints(entry.points);
   if (entry.points.empty())
      return;
   // Set only when there are points. Entries without it are sent to the zone's own test by
   // zoneHolds.
   entry.outline = true;
   entry.boxed = true;
   entry.minX = entry.maxX = entry.points[0].x;
   entry.minY = entry.maxY = entry.points[0].y;
   for (const Point2F& p : entry.points)
   {
      // A point that is not a number passes the zone's box test and fails its contour test: such
      // outlines take the whole test.
      if (!std::isfinite(p.x) || !std::isfinite(p.y))
         entry.boxed = false;
      entry.minX = std::min(entry.minX, p.x);
      entry.minY = std::min(entry.minY, p.y);
      entry.maxX = std::max(entry.maxX, p.x);
      entry.maxY = std::max(entry.maxY, p.y);
   }
}

void ContentOutlines::build(Encounter& source)
{
   // Emptied even when the source has no terrain, so that no walls of an earlier build remain.
   for (Vector<Entry>& list : mEntries)
      list.clear();
   if (source.terrain)
      for (WallBase* wall : source.terrain->walls)
         add(mEntries[0], *wall);
   // List 0 holds walls and list 1 objects, the same numbers and order that measureContentPaste
   // uses when it asks.
   for (ObjectBase* object : source.objects)
      add(mEntries[1], *object);
}

bool ContentOutlines::zoneHolds(const GameTrigger& zone, U32 kind, U32 index, ObjectBase& object) const
{
   const Vector<Entry>& list = mEntries[kind];
   // An entry counts only if it was built for this very object; otherwise the full test is made.
   // Only the pointer is compared, so after an object moves or changes shape the lists must be
   // built again.
   if (index >= list.size() || list[index].object != &object || !list[index].outline)
      return zone.containsObject(object, false);
   const Entry& entry = list[index];
   const PolygonSet& volume = zone.volume;
   if (entry.boxed && !volume.contours().empty())
   {
      // A point is inside the zone's box when minX <= x < minX + (maxX - minX), and the same for y:
      // the outline's extreme points decide that for all of them.
      const F32 endX = volume.minX() + (volume.maxX() - volume.minX());
      // The end is computed in the same way as in the point test and not taken from maxY, because
      // the rounded sum can differ from it in the last digit.
      const F32 endY = volume.minY() + (volume.maxY() - volume.minY());
      // The far edge is outside and the near edge inside. For a box from 0 to 10, an outline that
      // reaches x = 10 is turned away, while one that starts at 0 goes on to the contour test.
      if (entry.minX < volume.minX() || entry.maxX >= endX || entry.minY < volume.minY() ||
          entry.maxY >= endY)
         return false;
   }
   return volume.containsPoints(entry.points);
}

// Counts the walls and objects a paste would place and sums their ground area, leaving both
// encounters as they are. Without a destination only the source zone and its groups decide. The
// given outlines speed up the zone test and must have been built from this encounter.
S32 Encounter::measureContentPaste(Encounter* destination, GameTrigger& sourceZone, const Point2F& offset,
                                   bool rotate, F32 angle, const Point2F& pivot, F32& area,
                                   const ContentOutlines* outlines)
{
   // Set before the checks, so a refused call gives an area of 0 along with the count of 0.
   area = 0.0f;
   if (!zoneIsUsable(sourceZone) || !finite(offset) || !finite(pivot) || !std::isfinite(angle))
      return 0;
   PasteMove move;
   move.offset = offset;
   move.rotate = rotate;
   move.angle = angle;
   move.pivot = pivot;
   // The dry run has no stretching, so landing places are tested at the original distances.
   move.scale = false;
   move.factor = 1.0f;
   // The same choice as usableZones, but without an error line for each zone passed over.
   Vector<GameTrigger*> zones;
   for (GameTrigger* zone : triggers)
      if (zoneIsUsable(*zone))
         zones.push_back(zone);
   const Vector<GameTrigger*> excluded = excludedGroups(zones, sourceZone, move, destination);

   // A copy is only needed when a dontPasteHere zone could refuse it.
   bool testLanding = false;
   // With no destination, no dontPasteHere zone or the tests lifted, the costly copies below are
   // skipped. testLanding therefore also implies that destination is not null.
   if (destination && !gLaissezFairePasting)
      for (const GameTrigger* zone : destination->triggers)
         testLanding = testLanding || zone->dontPasteHere;

   auto holds = [&](U32 kind, U32 index, ObjectBase& object)
   {
      return outlines ? outlines->zoneHolds(sourceZone, kind, index, object)
                      : sourceZone.containsObject(object, false);
   };
   S32 count = 0;
   U32 index = 0;
   if (terrain)
      for (WallBase* wall : terrain->walls)
      {
         // The index is raised inside the first operand, so it advances for skipped walls too and
         // stays in step with the outline lists.
         if (!holds(0, index++, *wall) || inExcludedGroup(rectCentre(wall->worldRect), excluded))
            continue;
         if (testLanding)
         {
            // The copy lives on the stack and is gone after the test.
            WallBase copy(wall->lowWall, wall->curtain);
            wall->copyTo(&copy);
            move.apply(copy);
            if (destination->wallInNoPasteZone(copy))
               continue;
         }
         count++;
         // Taken from the source's rectangle, so the turn does not change it: a wall 4 by 2 adds 8
         // at any angle.
         area += wall->worldRect.extent.x * wall->worldRect.extent.y;
      }
   // The object list has its own numbering from 0.
   index = 0;
   for (ObjectBase* object : objects)
   {
      if (!holds(1, index++, *object) || inExcludedGroup(object->getPosition(), excluded))
         continue;
      if (testLanding)
      {
         ObjectBase* clone = cloneObjectOfType(object->objectType, object);
         if (!clone)
            continue;
         move.apply(*clone);
         // The answer is kept first, because the clone has to be deleted whether it was refused or
         // not.
         const bool refused = destination->objectInNoPasteZone(*clone);
         clone->deleteSelf();
         if (refused)
            continue;
      }
      count++;
      // Other objects raise the count but add no area.
      if (object->isScenery())
         area += object->worldRect.extent.x * object->worldRect.extent.y;
   }
   return count;
}
