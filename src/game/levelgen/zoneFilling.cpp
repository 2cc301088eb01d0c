// Level scripts fill a zone of the level with content taken from a template encounter: a named
// template zone corner on corner, a window of the target's size cut out of the template (the fullest
// of many random tries), a "select" zone aligned by its side keyword, a zone imported with an
// offset, or a zone copied alone. All of them end in the encounter's content paste, with this
// ScriptEncounter as the generator.

#include "game/levelgen/zoneFilling.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "game/encounter/contentPaste.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"
#include "platform/platform.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

using LevelGen::floatArg;

namespace
{
Point2F boxCentre(const RectF& rect)
{
   return Point2F(rect.point.x + rect.extent.x / 2.0f, rect.point.y + rect.extent.y / 2.0f);
}

/// A paste with the defaults of these methods: no scaling, no unit tag.
S32 pasteInto(ScriptEncounter* object, Encounter& source, GameTrigger& zone, const Point2F& offset,
              bool rotate, F32 angle, const Point2F& pivot, bool copySourceZone, const char* copyName,
              bool flagPartial)
{
   // Every caller has already returned if its own encounter is null, so the destination passed
   // here exists. The object itself goes along as the generator.
   return source.pasteTriggerContent(object->getEncounter(), zone, offset, rotate, angle, pivot,
                                     copySourceZone, copyName, false, 0.0f, object,
                                     gInternTable->emptyEntry(), flagPartial);
}

/// The window search and paste of the two cut-out methods; the count pasted, -1 when the template
/// has nothing to search in.
S32 cutOutAndPaste(ScriptEncounter* object, Encounter& source, const GameTrigger& target,
                   const LevelGen::WindowSearch& search, const char* method, bool copySourceZone,
                   const char* copyName, bool flagPartial)
{
   // A local copy of the target's shape that no encounter lists: the search can move it about
   // freely while the target stays where it is.
   GameTrigger window("temp", target);
   if (!LevelGen::placeTemplateWindow(source, object->getEncounter(), window, target, search, method))
      return -1;
   // Taken only after the search has moved the window, since it carries the window's final corner
   // onto the target's. A window left at (300, 100) for a target at (1000, 500) gives (700, 400).
   const Point2F offset = target.getRectCorner() - window.getRectCorner();
   return pasteInto(object, source, window, offset, search.rotate, search.angle, search.pivot, copySourceZone,
                    copyName, flagPartial);
}
} // namespace

namespace LevelGen
{
// Blends the number of tries from the target's longer side: spread + base while the ramp fraction
// is 0, base alone once it is 1. A spread of 1000 on a base of 500 thus runs from 1500 down to
// 500. The result may be fractional; the search loop then rounds it up.
F32 windowSearchTries(const Point2F& targetSize, F32 spread, F32 base)
{
   const F32 f = GameMath::rampFraction(std::max(targetSize.x, targetSize.y), 600.0f, 2000.0f);
   return (1.0f - f) * spread + base;
}

// Moves the window over the template's game zone to where a paste would bring the most area. False
// means the window was not moved and an error was printed; true says only that it has a place, not
// that content lies under it. When given, tried receives the corner of each random try, and
// nothing if the window is simply centred.
bool placeTemplateWindow(Encounter& source, Encounter* destination, GameTrigger& window,
                         const GameTrigger& target, const WindowSearch& search, const char* method,
                         Vector<Point2F>* tried)
{
   const GameTrigger* gameZone = source.findGameZone();
   if (!gameZone)
   {
      Con::errorPrintf("%s: template has no gameZone", method);
      return false;
   }
   // Sizes that are not finite would slip through the comparison below and spoil each drawn
   // position. The message names the target when it is at fault, even if the game zone is bad too.
   if (!zoneHasFiniteGeometry(*gameZone) || !zoneHasFiniteGeometry(target))
   {
      Con::errorPrintf("%s: zone %s has no finite geometry", method,
                       zoneHasFiniteGeometry(target) ? gameZone->name : target.name);
      return false;
   }
   const F32 gx = gameZone->rect.point.x;
   const F32 gy = gameZone->rect.point.y;
   const F32 gw = gameZone->rect.extent.x;
   const F32 gh = gameZone->rect.extent.y;
   const F32 sw = target.rect.extent.x;
   const F32 sh = target.rect.extent.y;
   // Without room to slide, the window is centred on the game zone and no random number is drawn.
   // One tight axis is enough to centre both; in row mode only the width counts. A game zone 500
   // wide at x 0 under a window 800 wide gives x = -150, an equal overhang on both sides.
   if (gw <= sw || (!search.row && gh <= sh))
   {
      window.setPosition(Point2F(gx + gw / 2.0f - sw / 2.0f, gy + gh / 2.0f - sh / 2.0f));
      return true;
   }
   const Point2F targetCorner = target.getRectCorner();
   // Measuring changes nothing, so the template's outlines hold for every window.
   ContentOutlines outlines;
   outlines.build(source);
   // Starts below zero so that a first try measuring no area still counts as the best so far. With
   // no tries at all, the window goes back to the corner it came with.
   F32 best = -1.0f;
   Point2F bestCorner = window.getRectCorner();
   for (S32 i = 0; search.tries > F32(i); i++)
   {
      // Both numbers are drawn even in row mode, where r1 goes unused, so each try takes the same
      // amount from the generator. The first is for y, the second for x.
      const F32 r1 = Platform::randomUnitFloat();
      const F32 r2 = Platform::randomUnitFloat();
      // Row mode holds the window at mid-height, also when it is taller than the game zone:
      // heights 300 and 500 with gy 0 give y = -100.
      const F32 y = search.row ? F32(double(gy) + double(gh - sh) * 0.5) : gy + r1 * (gh - sh);
      // Keeps the window between the left and right sides of the game zone's rectangle: gx 100, gw
      // 1000, sw 400 and r2 0.5 give 400, and x cannot pass 700.
      const F32 x = gx + r2 * (gw - sw);
      window.setPosition(Point2F(x, y));
      if (tried)
         tried->push_back(Point2F(x, y));
      F32 area = 0.0f;
      // The offset, angle and pivot are those the real paste will use for this window, so the
      // measured area belongs to the same placement.
      source.measureContentPaste(destination, window, targetCorner - window.getRectCorner(), search.rotate,
                                 search.angle, search.pivot, area, &outlines);
      // Strictly greater, so the earliest of equal tries wins.
      if (area > best)
      {
         best = area;
         bestCorner.set(x, y);
      }
   }
   // The loop leaves the window at its last try, so it has to be put back on the best one.
   window.setPosition(bestCorner);
   return true;
}

// Gives the offset that moves the zone against a side (1 to 4) or into a corner (5 to 8) of the
// target; other values centre it. For a target at (100, 200) sized 400 by 300 and a zone at (10,
// 20) sized 100 by 50, alignment 1 gives (240, 180), putting the zone at (250, 200), and alignment
// 8 gives (390, 430), putting its far corner at (500, 500).
Point2F selectAlignmentOffset(S32 alignment, const RectF& target, const RectF& zone)
{
   const F32 sx = target.point.x, sy = target.point.y, sw = target.extent.x, sh = target.extent.y;
   const F32 zx = zone.point.x, zy = zone.point.y, zw = zone.extent.x, zh = zone.extent.y;
   // The centred coordinate of the four sides, in double precision before the zone's corner goes.
   const F32 midX = F32(double(sx) + double(sw) / 2.0 - double(zw) / 2.0);
   const F32 midY = F32(double(sy) + double(sh) / 2.0 - double(zh) / 2.0);
   switch (alignment)
   {
   // Sides: 1 is the low y side, 2 the high y side, 3 the high x side and 4 the low x side, each
   // centred along the other axis.
   case 1:
      return Point2F(midX - zx, sy - zy);
   case 2:
      return Point2F(midX - zx, sy + sh - zh - zy);
   case 3:
      return Point2F(sx + sw - zw - zx, midY - zy);
   case 4:
      return Point2F(sx - zx, midY - zy);
   case 5:
      // Corners: 5 and 6 lie on the low y side, 7 and 8 on the high y side, with the odd ones at
      // low x.
      return Point2F(sx - zx, sy - zy);
   case 6:
      return Point2F(sx + sw - zw - zx, sy - zy);
   case 7:
      return Point2F(sx - zx, sy + sh - zh - zy);
   case 8:
      return Point2F(sx + sw - zw - zx, sy + sh - zh - zy);
   default:
      return Point2F(sx + sw / 2.0f - (zx + zw / 2.0f), sy + sh / 2.0f - (zy + zh / 2.0f));
   }
}
} // namespace LevelGen

ConsoleMethod(ScriptEncounter, fillTriggerFromOtherEnc, void, 10, 10, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   ScriptEncounter* templ = LevelGen::templateOrComplain("fillTriggerFromOtherEnc", argv[2]);
   if (!templ)
      return;
   Encounter* source = templ->getEncounter();
   GameTrigger* templateZone = source->findTrigger(argv[3]);
   // The target is looked up only once the template zone is found, so a single null test covers
   // both, and the message can tell which name failed.
   GameTrigger* target = templateZone ? encounter->findTrigger(argv[4]) : nullptr;
   if (!target)
   {
      Con::errorPrintf("fillTriggerFromOtherEnc: couldn't find trigger: %s",
                       templateZone ? argv[4] : argv[3]);
      return;
   }
   // The last argument chooses between matching centres and matching corners, which differ when
   // the zones differ in size. Centring a 200 by 200 zone at (1000, 1000) on a 400 by 400 target
   // at (0, 0) gives (-900, -900).
   const Point2F offset = Con::textToBool(argv[9]) ? boxCentre(target->rect) - boxCentre(templateZone->rect)
                                                   : target->getRectCorner() - templateZone->getRectCorner();
   pasteInto(object, *source, *templateZone, offset, Con::textToBool(argv[5]), floatArg(argv[6]),
             Point2F(floatArg(argv[7]), floatArg(argv[8])), false, "", false);
}

ConsoleMethod(ScriptEncounter, fillTriggerFromOtherEncWithCutout, void, 10, 10, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   ScriptEncounter* templ = LevelGen::templateOrComplain("fillTriggerFromOtherEncWithCutout", argv[2]);
   if (!templ)
      return;
   Encounter* source = templ->getEncounter();
   GameTrigger* target = LevelGen::findOrComplain(encounter, "fillTriggerFromOtherEncWithCutout", argv[4]);
   if (!target)
      return;
   LevelGen::WindowSearch search;
   search.row = Con::textToBool(argv[3]);
   search.rotate = Con::textToBool(argv[5]);
   search.angle = floatArg(argv[6]);
   search.pivot.set(floatArg(argv[7]), floatArg(argv[8]));
   // With the flag off, the single try is just one random window; with it on, 500 to 1500 windows
   // compete, depending on the target's size.
   search.tries =
       Con::textToBool(argv[9]) ? LevelGen::windowSearchTries(target->rect.extent, 1000.0f, 500.0f) : 1.0f;
   cutOutAndPaste(object, *source, *target, search, "fillTriggerFromOtherEncWithCutout", true, "fuckMonkey",
                  true);
}

ConsoleMethod(ScriptEncounter, cutoutContentFromOtherEncRandomPos, S32, 5, 5, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return 0;
   }
   GameTrigger* target = LevelGen::findOrComplain(encounter, "cutoutContentFromOtherEncRandomPos", argv[3]);
   if (!target)
      return 0;
   ScriptEncounter* templ = LevelGen::templateOrComplain("cutoutContentFromOtherEncRandomPos", argv[2]);
   if (!templ)
      return 0;
   Encounter* source = templ->getEncounter();
   LevelGen::WindowSearch search;
   search.row = Con::textToBool(argv[4]);
   // This method takes no rotation arguments; angle and pivot get the same -1 values that the
   // other pastes without rotation pass.
   search.angle = -1.0f;
   search.pivot.set(-1.0f, -1.0f);
   search.tries = LevelGen::windowSearchTries(target->rect.extent, 4000.0f, 1000.0f);
   const S32 placed = cutOutAndPaste(object, *source, *target, search, "cutoutContentFromOtherEncRandomPos",
                                     false, "", false);
   // A failed search returns -1, which scripts see as 0, the same as a paste that placed nothing.
   return std::max(placed, 0);
}

ConsoleMethod(ScriptEncounter, selectContentFromZoneSet, void, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   GameTrigger* target = LevelGen::findOrComplain(encounter, "selectContentFromZoneSet", argv[3]);
   if (!target)
      return;
   ScriptEncounter* templ = LevelGen::templateOrComplain("selectContentFromZoneSet", argv[2]);
   if (!templ)
      return;
   Encounter* source = templ->getEncounter();
   Vector<GameTrigger*> selects;
   for (GameTrigger* zone : source->triggers)
      if (zone->name && strncasecmp(zone->name, "select", 6) == 0)
      {
         if (zoneHasFiniteGeometry(*zone))
            selects.push_back(zone);
         else
            Con::errorPrintf("selectContentFromZoneSet: zone %s has no finite geometry, passed over",
                             zone->name);
      }
   if (selects.empty())
   {
      Con::errorPrintf("selectContentFromZoneSet: the enc had no zones with the select prefix");
      return;
   }
   Vector<GameTrigger*> candidates;
   GameTrigger window("temp", *target);
   for (GameTrigger* zone : selects)
   {
      // Centres a window of the target's shape on each select zone to test whether the zone would
      // fit: a centre of (500, 300) and a target of 400 by 200 put the corner at (300, 200). The
      // real position is decided later by the chosen zone's alignment.
      window.setPosition(boxCentre(zone->rect) - target->rect.extent * 0.5f);
      if (window.containsTrigger(*zone))
         candidates.push_back(zone);
   }
   if (candidates.empty())
   {
      Con::errorPrintf("selectContentFromZoneSet: no selectzones found which fit in the subgen zone");
      return;
   }
   // The upper bound is the last index, and the list cannot be empty here because of the return
   // above.
   GameTrigger* chosen = candidates[U32(Platform::randomIntBetween(0, S32(candidates.size()) - 1))];
   const Point2F offset =
       LevelGen::selectAlignmentOffset(chosen->selectDirection, target->rect, chosen->rect);
   pasteInto(object, *source, *chosen, offset, false, -1.0f, Point2F(-1.0f, -1.0f), false, "", false);
}

ConsoleMethod(ScriptEncounter, importTriggerAndContentsFrom, void, 7, 7, "")
{
   SimFloatEnvironmentScope floats;
   if (!object->getEncounter())
   {
      Con::errorPrintf("importFitgenZone: No encounter loaded");
      return;
   }
   ScriptEncounter* templ = LevelGen::templateOrComplain("importTriggerAndContentsFrom", argv[2]);
   if (!templ)
      return;
   Encounter* source = templ->getEncounter();
   GameTrigger* zone = source->findTriggerWithPrefix(argv[3]);
   if (!zone)
   {
      Con::errorPrintf("importTriggerAndContentsFrom: No trigger named: %s", argv[3]);
      return;
   }
   // The script's offset is added as it stands, with no alignment to any zone here. The zone is
   // copied along with its content, under the name in argv[4].
   pasteInto(object, *source, *zone, Point2F(floatArg(argv[5]), floatArg(argv[6])), false, -1.0f,
             Point2F(-1.0f, -1.0f), true, argv[4], false);
}

ConsoleMethod(ScriptEncounter, getTriggerFromOtherEnc, void, 5, 5, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return;
   }
   ScriptEncounter* templ = LevelGen::templateOrComplain("getTriggerFromOtherEnc", argv[2]);
   if (!templ)
      return;
   Encounter* source = templ->getEncounter();
   GameTrigger* zone = LevelGen::findOrComplain(source, "getTriggerFromOtherEnc", argv[3]);
   if (!zone)
      return;
   // Only the zone is taken over, with no content paste. The new object carries the new name, so
   // the template keeps its own zone unchanged.
   GameTrigger* copy = new GameTrigger(argv[4], *zone);
   // The copy does not keep the team of the template's zone.
   copy->team = 0;
   encounter->pushTrigger(copy);
}
