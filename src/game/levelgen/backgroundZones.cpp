// Sub-generation zones around a finished building: the space of the lot outside its rooms, cut into
// bands near and far from them, and the cut-ins by whether they face a road, with texture zones for
// the outside and the cut-ins' floors. The scripts fill sub-generation zones through
// "fillSubGenZone", which may paste or delete zones; every callback is followed by a check that the
// pass still has its script encounter, encounter and zone.

#include "game/levelgen/buildingAssembly.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"
#include "platform/platform.h"

#include <memory>

namespace
{
// Treats null and empty text alike, so an optional stage is skipped whether its setting was never
// filled or was cleared.
bool isSet(StringTableEntry text)
{
   return text && text[0];
}

/// A room for the background: not foyer, cut-in, element-free or quadrant space.
bool backgroundRoom(const ComplexRoomRecord& record)
{
   // The null test comes first and also protects the callers, which dereference record.zone once
   // this returns true.
   return record.zone && !record.isFoyer && !record.isCutIn && !record.skipRoomElements && !record.isQuadrant;
}

// Works on a copy of the outline and reverses it only if its winding is positive. All contours the
// builder gets from here thus run the same way, however the zone was drawn.
Vector<Point2F> clockwiseOutline(const GameTrigger& zone)
{
   Vector<Point2F> points = zone.getWorldOutline();
   if (isPositiveWinding(points))
      reversePoints(points);
   return points;
}

// Grows a temporary copy that never enters the encounter, so the real zone keeps its size. The
// subject flag decides whether the shape adds area or is the second operand that cuts it.
void addGrown(PolygonBuilder& builder, const GameTrigger& zone, F32 grow, bool subject)
{
   GameTrigger copy("whatever", zone);
   copy.growFromCentre(grow);
   builder.addContour(clockwiseOutline(copy), subject);
}

// With intersect false the second operands are taken away from the subjects, or the subjects are
// just merged if there are none; with true the common area is kept. Holes come back as contours of
// their own, marked isHole.
Vector<ContourPolygon> contoursOf(PolygonBuilder& builder, bool intersect)
{
   PolygonSet set;
   builder.buildPolygonSet(set, intersect, gDefaultStrictSimple);
   Vector<ContourPolygon> contours;
   getContourPolygons(set, contours);
   return contours;
}
} // namespace

// Takes a serial number because the zone itself may have been deleted by the callback. The order
// of the tests matters: encounter is only compared by address until the living script encounter
// confirms it, and only then searched.
bool BuildingPass::passStillValid(S32 zoneSerial)
{
   if (!scriptAlive || !settingsAlive || scriptAlive->getEncounter() != &encounter ||
       !encounter.findTriggerBySerial(zoneSerial))
   {
      Con::errorPrintf("complexRecurseCreateGeometry: the building's script encounter, settings or zone went "
                       "away during a script callback");
      return false;
   }
   return true;
}

// Works in two rounds: all zones and hole markers are added first, then the script is called for
// each zone, so every callback finds the complete set of markers. On false it leaves at once
// without removing the markers, since the encounter may be gone. debugText is a format string that
// must take exactly one string.
bool BuildingPass::fillBands(const Vector<ContourPolygon>& contours, const char* subgen,
                             const char* debugText)
{
   // Read before any callback, while the zone is known to exist.
   const S32 zoneSerial = zone.serial;
   Vector<S32> holes;
   Vector<String> filled;
   for (const ContourPolygon& contour : contours)
   {
      const S32 number = Encounter::nextLevelGenId();
      if (contour.isHole)
      {
         GameTrigger* hole = new GameTrigger(
             String::formatted("dontPasteHere*fromBackground*%i", number).chars(), contourPointList(contour));
         // The serial is kept instead of the pointer, because a script may delete the marker
         // before it is looked for again.
         encounter.pushTrigger(hole);
         holes.push_back(hole->serial);
         continue;
      }
      const S32 seed = Platform::randomIntBetween(2, 900000);
      // With subgen "yard", seed 417 and number 52 the name is subGenZone*yard*randomSeed=417*52.
      // The number keeps names apart even if two seeds are equal.
      const String name = String::formatted("subGenZone*%s*randomSeed=%i*%i", subgen, seed, number);
      if (gDebugMissGenCRBackground)
         Con::normalPrintf(debugText, name.chars());
      encounter.pushTrigger(new GameTrigger(name.chars(), contourPointList(contour)));
      filled.push_back(name);
   }
   for (const String& name : filled)
   {
      const char* argv[] = {"fillSubGenZone", script.getIdString(), name.chars(), "1"};
      Con::executeFunction(4, argv);
      if (!passStillValid(zoneSerial))
         return false;
   }
   // The holes go again, each looked for from the end; the script may have removed one already.
   for (S32 serial : holes)
      for (U32 i = encounter.triggers.size(); i-- > 0;)
         if (encounter.triggers[i]->serial == serial)
         {
            // The pointer is saved before erase, which moves the following triggers down. The
            // break then ends the search, so the loop does not go on over the shortened list.
            GameTrigger* hole = encounter.triggers[i];
            encounter.triggers.erase(i);
            delete hole;
            break;
         }
   return true;
}

// Merges the cut-ins of one kind, grown by 5, and fills each resulting area as soon as it is
// added. Unlike in fillBands, a callback therefore runs before the later zones exist. The contours
// are all computed before the first callback.
bool BuildingPass::fillCutIns(bool enclosed, const char* subgen)
{
   const S32 zoneSerial = zone.serial;
   PolygonBuilder builder;
   builder.reset();
   for (const CutInRecord& cutIn : state.cutIns)
      if (cutIn.zone && cutIn.enclosed == enclosed)
         addGrown(builder, *cutIn.zone, 5.0f, true);
   for (const ContourPolygon& contour : contoursOf(builder, false))
   {
      if (contour.isHole)
         continue;
      const S32 number = Encounter::nextLevelGenId();
      const S32 seed = Platform::randomIntBetween(2, 900000);
      const String name = String::formatted("subGenZone*%s*randomSeed=%i*%i", subgen, seed, number);
      encounter.pushTrigger(new GameTrigger(name.chars(), contourPointList(contour)));
      const char* argv[] = {"fillSubGenZone", script.getIdString(), name.chars(), "1"};
      Con::executeFunction(4, argv);
      if (!passStillValid(zoneSerial))
         return false;
   }
   return true;
}

// Runs the stages in a fixed order, each only if its setting is filled, and stops with false as
// soon as a callback has invalidated the pass. Settings can be read between stages because the
// check after each callback covers them too.
bool BuildingPass::backgroundSubGenZones()
{
   // Outside: the zone less every room grown by 3.
   {
      PolygonBuilder builder;
      builder.reset();
      builder.addContour(clockwiseOutline(zone), true);
      for (const ComplexRoomRecord& record : state.roomRecords)
         if (backgroundRoom(record))
            addGrown(builder, *record.zone, 3.0f, false);
      for (const ContourPolygon& contour : contoursOf(builder, false))
      {
         if (contour.isHole)
            continue;
         // The texture is optional, but the totalOutsideZone after it is added for each outer
         // contour regardless.
         if (isSet(settings.outsideBackgroundTexture))
            encounter.pushTrigger(
                new GameTrigger(String::formatted("texture*%s*%i", settings.outsideBackgroundTexture,
                                                  Encounter::nextLevelGenId())
                                    .chars(),
                                contourPointList(contour)));
         encounter.pushTrigger(
             new GameTrigger(String::formatted("totalOutsideZone*%i", Encounter::nextLevelGenId()).chars(),
                             contourPointList(contour)));
      }
   }

   // Prepares the lot less its rooms, grown by the given amount, and less all cut-ins, grown by 6.
   // The builder is held by pointer so that it can be handed out without being copied.
   auto bandBuilder = [&](F32 roomGrow)
   {
      std::unique_ptr<PolygonBuilder> builder(new PolygonBuilder());
      builder->reset();
      builder->addContour(clockwiseOutline(zone), true);
      for (const ComplexRoomRecord& record : state.roomRecords)
         if (backgroundRoom(record))
            addGrown(*builder, *record.zone, roomGrow, false);
      for (const CutInRecord& cutIn : state.cutIns)
         if (cutIn.zone)
            addGrown(*builder, *cutIn.zone, 6.0f, false);
      return builder;
   };

   if (isSet(settings.allBackgroundSubgen))
   {
      std::unique_ptr<PolygonBuilder> builder = bandBuilder(2.0f);
      if (!fillBands(contoursOf(*builder, false), settings.allBackgroundSubgen,
                     "        background gen zone being created:   %s"))
         return false;
   }
   if (isSet(settings.closeBackgroundSubgen))
   {
      // Builds a ring around the rooms: growth by 300 gives the outer edge and growth by 40 is cut
      // away. The cut applies across rooms, so a spot within one room's ring is lost if another
      // room's 40 growth covers it.
      PolygonBuilder near;
      near.reset();
      for (const ComplexRoomRecord& record : state.roomRecords)
         if (backgroundRoom(record))
            addGrown(near, *record.zone, 300.0f, true);
      for (const ComplexRoomRecord& record : state.roomRecords)
         if (backgroundRoom(record))
            addGrown(near, *record.zone, 40.0f, false);
      for (const CutInRecord& cutIn : state.cutIns)
         if (cutIn.zone)
            addGrown(near, *cutIn.zone, 6.0f, false);
      PolygonSet band;
      near.buildPolygonSet(band, false, gDefaultStrictSimple);
      // A second builder is needed because the first result is a difference and this step is an
      // intersection, which trims the ring to the lot.
      PolygonBuilder clipped;
      clipped.reset();
      clipped.addPolygonSet(band, true);
      clipped.addContour(clockwiseOutline(zone), false);
      if (!fillBands(contoursOf(clipped, true), settings.closeBackgroundSubgen,
                     "        background sub gen zone being created:   %s"))
         return false;
   }
   if (isSet(settings.farBackgroundSubgen))
   {
      // Uses the same 300 as the outer edge of the close band, so the far band starts where the
      // close one ends.
      std::unique_ptr<PolygonBuilder> builder = bandBuilder(300.0f);
      if (!fillBands(contoursOf(*builder, false), settings.farBackgroundSubgen,
                     "        background gen zone being created:   %s"))
         return false;
   }
   // Enclosed cut-ins take the internal setting and the others the external one, so each cut-in is
   // used by one of these two calls at most.
   if (isSet(settings.internalCutInSubGen) && !fillCutIns(true, settings.internalCutInSubGen))
      return false;
   if (isSet(settings.externalCutInSubGen) && !fillCutIns(false, settings.externalCutInSubGen))
      return false;
   // Covers both kinds of cut-in at once, with the same growth of 5 as their fill zones. No script
   // is called here, so no further check is needed.
   if (isSet(settings.cutInFloorTexture))
   {
      PolygonBuilder builder;
      builder.reset();
      for (const CutInRecord& cutIn : state.cutIns)
         if (cutIn.zone)
            addGrown(builder, *cutIn.zone, 5.0f, true);
      for (const ContourPolygon& contour : contoursOf(builder, false))
         if (!contour.isHole)
            encounter.pushTrigger(new GameTrigger(
                String::formatted("texture*%s*%i", settings.cutInFloorTexture, Encounter::nextLevelGenId())
                    .chars(),
                contourPointList(contour)));
   }
   return true;
}
