// Every classified wall edge becomes walls: a plain wall, wall pieces around one or more door gaps
// (with thin door walls, door records and the zones around doorways), or two pieces around a
// window's low wall. A piece whose edge drew a wall style becomes a style zone instead.

#include "game/levelgen/buildingAssembly.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/levelgen/wallStrips.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "platform/platform.h"

#include <cmath>

using LevelGen::perpendicular2D;

namespace
{
/// The doors one wall edge holds at most: far above any building's, low enough that settings of
/// hair-thin doors cannot fill the level with them.
constexpr U32 kMaxDoorsPerEdge = 256;

/// Whether at least two of the 2 x 2 squares whose lower corners are the points are not clear.
bool cornersBlocked(Encounter& encounter, const Vector<Point2F>& corners)
{
   S32 blocked = 0;
   for (const Point2F& corner : corners)
      if (!encounter.rectIsClear(RectF(corner.x, corner.y, 2.0f, 2.0f), false))
         blocked++;
   return blocked >= 2;
}

// These types take the fixed door spacing of 300 to 1500 in drawWalls instead of the spacing of
// their settings group.
bool isCutInType(S32 type)
{
   return type == WallEdgeRoomCutIn || type == WallEdgeCutInBorder || type == WallEdgeCutInExternal ||
          type == WallEdgeCutInFoyer || type == WallEdgeRoomInternalCutIn ||
          type == WallEdgeInternalCutInFoyer;
}

/// One stretch of an edge along its length: [from, to], with its piece kind and nodes.
struct Piece
{
   // Both are distances from edge.a along edge.dir. The kind and nodes of a piece are not stored:
   // layOutDoors derives them from its place in the list, so pieces must stay in order along the
   // edge.
   F32 from;
   F32 to;
};
} // namespace

namespace LevelGen
{
// Builds no wall itself: the zone's name carries the style, the rounded end points, the piece kind
// and a newly drawn seed as fields split by asterisks. A null style leaves its field empty.
void createWallStyleSubGenZone(ScriptEncounter& script, Point2F start, Point2F end, const char* style,
                               S32 bufType, bool swap)
{
   // Trading the ends turns the normal below round, so the zone falls on the other side of the
   // line. Kinds 1 and 2 stand for the first and last piece and must trade with the ends; kind 0
   // stays.
   if (swap)
   {
      std::swap(start, end);
      bufType = bufType == 1 ? 2 : bufType == 2 ? 1 : bufType;
   }
   // Halves round upwards on both sides of zero: 2.5 gives 3 and -2.5 gives -2. The rounded values
   // go into the name, while the zone's outline keeps the exact points.
   const S32 sx = S32(std::floor(start.x + 0.5f));
   const S32 sy = S32(std::floor(start.y + 0.5f));
   const S32 ex = S32(std::floor(end.x + 0.5f));
   const S32 ey = S32(std::floor(end.y + 0.5f));
   const S32 seed = Platform::randomIntBetween(2, 900000);
   const String name =
       String::formatted("subGenZone*%s*startX=%i*startY=%i*endX=%i*endY=%i*buftype=%i*randomSeed=%i",
                         style ? style : "", sx, sy, ex, ey, bufType, seed);
   // Taken after the swap. From (0, 0) to (100, 0) the normal is (0, -1) and the zone covers y
   // from 0 to -10; with the ends swapped it covers 0 to 10.
   const Point2F n = perpendicular2D(start, end);
   script.getEncounter()->pushTrigger(
       new GameTrigger(name.chars(), quadPoints(start, start + n * 10.0f, end + n * 10.0f, end)));
}

// The one size serves as both size arguments of the encounter's call, which takes the variant
// ahead of them.
void createBuildingUnlockZone(ScriptEncounter& script, S32 building, const Point2F& origin,
                              const Point2F& direction, const Point2F& normal, F32 size, S32 variant)
{
   script.getEncounter()->addBuildingUnlockZone(building, origin, direction, normal, variant, size, size);
}
} // namespace LevelGen

// Handles the edges in list order, and that order matters: roadDoors grows along the way, so
// earlier edges get first claim on the road doors. The pass may also change edge.opening in the
// stored record.
void BuildingPass::drawWalls(bool accumulate)
{
   const bool debug = gDebugMissGenCRWalls;
   const StringTableEntry lowWallStyle = gInternTable->intern("LowWall");
   const StringTableEntry highWallStyle = gInternTable->intern("HighWall");
   Vector<WallBase*>& walls = encounter.terrain->walls;
   for (U32 e = 0; e < state.wallEdges.size(); e++)
   {
      WallEdgeRecord& edge = state.wallEdges[e];
      // Marks where this edge's walls begin. The loop at the end stamps everything from here on,
      // so walls may only be appended while an edge is being drawn.
      const U32 wallsBefore = walls.size();
      if (debug)
         Con::normalPrintf("Edge %i type %i", S32(e), edge.type);
      // Disabled edges leave before the road door rules, so they never use up one of the two road
      // doors.
      if (edge.drawDisabled)
      {
         if (debug)
            Con::normalPrintf("    draw disabled");
         continue;
      }
      const S32 group = LevelGen::settingsGroupOfEdgeType(edge.type);
      if (group < 0)
         continue;
      const WallOpeningSettings& kind = settings.wallKinds[group];
      // A thick wall of settings width 10 becomes 16. The width is fixed before the rules below
      // may turn the opening into a door, so such an edge keeps the thicker width around its door.
      const F32 width = edge.opening == OpeningThickWall ? F32(F64(kind.wallWidth) * 1.6) : kind.wallWidth;
      F32 distMin = kind.distBetweenMultDoorsMin;
      F32 distMax = kind.distBetweenMultDoorsMax;
      // With a least distance of 300, layOutDoors spaces out several doors just on edges longer
      // than 900; shorter cut-ins get its single door.
      if (isCutInType(edge.type))
      {
         distMin = 300.0f;
         distMax = 1500.0f;
      }

      if (edge.type == WallEdgeExternal)
      {
         // Turns at most two long, road-facing external edges into doors. Edges that already are
         // doors are passed over and do not count towards the two.
         if (roadDoors < 2 && edge.facesRoad && edge.length > 50.0f && edge.opening != OpeningDoor)
         {
            edge.opening = OpeningDoor;
            roadDoors++;
         }
      }
      else if (edge.type == WallEdgeBorder || edge.type == WallEdgeFoyerBorder)
      {
         // Depends on the edges before this one: a border edge becomes a door as long as no road
         // door has been counted. It does not raise the count itself, so several border edges can
         // become doors.
         if (roadDoors == 0 && edge.opening != OpeningDoor)
            edge.opening = OpeningDoor;
      }
      else if (edge.type == WallEdgeFoyerExternal)
      {
         // The building-wide noLongRoadFront takes the place of the facesRoad test here, and the
         // count is shared with the external edges above.
         if (roadDoors < 2 && noLongRoadFront && edge.length > 50.0f)
         {
            edge.opening = OpeningDoor;
            roadDoors++;
         }
      }

      if (width <= 0.0f)
      {
         if (debug)
            Con::normalPrintf("  Wall width <= 0");
         continue;
      }
      // The comparison is strict: a chance of 0.3 styles an edge whose rnd is 0.25 but not one at
      // 0.3. The same rnd later places the doors or window, so styling and opening position go
      // together.
      bool styleOn = kind.wallStyleChance > 0.0f && kind.wallStyleChance > edge.rnd;
      bool lowWall = false;
      // The two reserved styles never become zones. LowWall, when its chance comes up, gives
      // ordinary strips of the low kind; HighWall gives ordinary high strips whatever the chance.
      // The style is compared as an interned entry, not by its text.
      if (styleOn && kind.wallStyle == lowWallStyle)
      {
         lowWall = true;
         styleOn = false;
      }
      else if (kind.wallStyle == highWallStyle)
         styleOn = false;
      if (debug)
         Con::normalPrintf("        wall output type: %i   wall style: %i", edge.opening, S32(styleOn));

      WallPieceStyle pieceStyle;
      pieceStyle.width = width;
      pieceStyle.lowWall = lowWall;
      pieceStyle.styleOn = styleOn;
      pieceStyle.style = kind.wallStyle;
      // In drawPiece flagA becomes the wall's noFog, flagB its offset to the edge's side and flagC
      // its exemption from erasing. Styled pieces use none of the three.
      pieceStyle.flagA =
          edge.type == WallEdgeFoyer || edge.type == WallEdgeBorder || edge.type == WallEdgeExternal;
      // Internal edges start with flagA false; a closed or solid room on either side sets it. Both
      // indices are tested first because -1 stands for no room.
      if (edge.type == WallEdgeInternal && edge.room1 >= 0 && edge.room2 >= 0)
      {
         const ComplexRoomRecord& r1 = state.roomRecords[U32(edge.room1)];
         const ComplexRoomRecord& r2 = state.roomRecords[U32(edge.room2)];
         pieceStyle.flagA = r1.closed || r1.solid || r2.closed || r2.solid;
      }
      pieceStyle.flagB =
          edge.type == WallEdgeFoyer || edge.type == WallEdgeBorder || edge.type == WallEdgeFoyerBorder;
      switch (edge.type)
      {
      case WallEdgeBorder:
      case WallEdgeExternal:
      case WallEdgeFoyerBorder:
      case WallEdgeFoyerExternal:
      case WallEdgeRoomCutIn:
      case WallEdgeCutInFoyer:
      case WallEdgeRoomInternalCutIn:
      case WallEdgeInternalCutInFoyer:
         pieceStyle.flagC = true;
         break;
      default:
         break;
      }

      // An opening that matches none of these branches draws nothing, which leaves the whole edge
      // open.
      if (edge.opening == OpeningWall || edge.opening == OpeningThickWall)
         drawPiece(edge, pieceStyle, edge.a, edge.b, 0, edge.nodeA, edge.nodeB);
      else if (edge.opening == OpeningDoor)
         layOutDoors(edge, pieceStyle, kind.doorLength, distMin, distMax, accumulate);
      else if (edge.opening == OpeningWindow)
         layOutWindow(edge, pieceStyle, kind.windowLength);

      // Covers strips, thin door walls and joints alike. A joint between two edges takes the type
      // of the edge that completed it.
      for (U32 w = wallsBefore; w < walls.size(); w++)
         walls[w]->levelGenEdgeType = edge.type;
   }
}

// The piece kind reaches only style zones and the nodes reach only strips. A styled piece
// therefore registers no strip ends, and no joint forms with it at a node.
void BuildingPass::drawPiece(const WallEdgeRecord& edge, const WallPieceStyle& style, const Point2F& start,
                             const Point2F& end, S32 pieceKind, S32 startNode, S32 endNode)
{
   if (style.styleOn)
      LevelGen::createWallStyleSubGenZone(script, start, end, style.style, pieceKind, edge.side == 2);
   else
      LevelGen::addWallBetween(script, start, end, style.width, style.lowWall, edge.id, startNode, endNode, 0,
                               style.flagB, &edge, &settings, style.flagA, style.flagC);
}

// Fills pieces and gaps first, then draws the walls, then handles the doors. There is always one
// more piece than gaps, and gap k lies between pieces k and k + 1.
void BuildingPass::layOutDoors(WallEdgeRecord& edge, const WallPieceStyle& style, F32 doorLength, F32 distMin,
                               F32 distMax, bool accumulate)
{
   const bool debug = gDebugMissGenCRWalls;
   if (edge.type == WallEdgeInternal && edge.room1 >= 0 && edge.room2 >= 0)
   {
      ComplexRoomRecord& r1 = state.roomRecords[U32(edge.room1)];
      ComplexRoomRecord& r2 = state.roomRecords[U32(edge.room2)];
      // Rooms can share several door edges, so the list is searched first to keep a neighbour from
      // being entered twice.
      auto addOnce = [](ComplexRoomRecord& room, S32 other)
      {
         for (S32 k = 0; k < room.doorNeighbourCount; k++)
            if (room.doorNeighbours[k] == other)
               return;
         room.addDoorNeighbour(other);
      };
      addOnce(r1, r2.index);
      addOnce(r2, r1.index);
   }

   const F32 length = edge.length;
   Vector<Piece> pieces;
   Vector<F32> gaps;
   // A negative distance turns the spacing of several doors off. If the edge passes this test but
   // the door is too long for the loop below, no gap is made and one piece covers the whole edge.
   if (distMin >= 0.0f && distMax >= 0.0f && 3.0f * distMin < length)
   {
      F32 cursor = 0.0f;
      while (2.0f * distMin + doorLength <= length - cursor)
      {
         // Length 1000, door 60, distances 100 and 300, rnd 0.5: the spans are 300, 300 and 220,
         // the doors start at 250, 560 and 830, and the last 110 is wall. distMax caps the random
         // part alone, so a stretch of wall can reach distMin + distMax.
         const F32 span = std::min(length - cursor - distMin - doorLength, distMax);
         const F32 g = cursor + distMin + edge.rnd * span;
         if (debug)
            Con::normalPrintf("        rnd %f", double(edge.rnd));
         // A gap that does not move the cursor on would repeat for ever; a door a hair long with no
         // distance between doors makes millions of doors, walls and zones along one wall.
         if (!(g + doorLength > cursor))
            break;
         if (gaps.size() >= kMaxDoorsPerEdge)
         {
            Con::warnPrintf("Level generation: wall edge %i would hold more than %u doors (door length %g, "
                            "least distance between doors %g); the rest of it is wall",
                            edge.id, kMaxDoorsPerEdge, double(doorLength), double(distMin));
            break;
         }
         pieces.push_back({cursor, g});
         gaps.push_back(g);
         cursor = g + doorLength;
      }
      // Runs after each way out of the loop, so the stretch behind the last door is closed up to
      // the edge's end.
      pieces.push_back({cursor, length});
   }
   else
   {
      const F32 edgeSpace = settings.doorEdgeSpace;
      // With edge space 20, length 200, door 60 and rnd 0.5 the door starts at 20 + 0.5 * 100 =
      // 70. On an edge too short for both spaces the bracket is negative and the door moves closer
      // to the start.
      F32 g = edgeSpace + edge.rnd * (length - 2.0f * edgeSpace - doorLength);
      if (debug)
         Con::normalPrintf("        rnd %f", double(edge.rnd));
      const Point2F n(edge.dir.y, -edge.dir.x);
      const Point2F c = edge.a + edge.dir * (g + doorLength * 0.5f);
      // Looks 40 units out on both sides of the door's middle, so that a wall meeting this one
      // does not end in front of the doorway. The fallback is the middle of the edge, which is not
      // tested again.
      if (LevelGen::pointNearOtherWallEdge(script, c + n * 40.0f, &edge, 10.0f) ||
          LevelGen::pointNearOtherWallEdge(script, c - n * 40.0f, &edge, 10.0f))
         g = F32(F64(length) / 2.0 - F64(doorLength) / 2.0);
      pieces.push_back({0.0f, g});
      pieces.push_back({g + doorLength, length});
      gaps.push_back(g);
   }

   for (U32 k = 0; k < pieces.size(); k++)
   {
      const bool first = k == 0;
      const bool last = k + 1 == pieces.size();
      // A lone piece counts as first, so its kind is 1, yet it still gets both nodes. Ends beside
      // a door get -1 and so take part in no joint.
      const S32 pieceKind = first ? 1 : last ? 2 : 0;
      drawPiece(edge, style, edge.a + edge.dir * pieces[k].from, edge.a + edge.dir * pieces[k].to, pieceKind,
                first ? edge.nodeA : -1, last ? edge.nodeB : -1);
      if (debug)
         Con::normalPrintf("         door:   len:  %f", double(pieces[k].to));
   }

   for (F32 g : gaps)
   {
      const Point2F gs = edge.a + edge.dir * g;
      const Point2F ge = edge.a + edge.dir * (g + doorLength);
      if (!script.disableGeneratedFogZones)
      {
         // A quarter of the width on each side makes the door half as thick as the wall setting:
         // width 10 gives 5. It is centred on the edge line even where the strips lie to one side.
         const Point2F h = perpendicular2D(gs, ge) * (style.width / 4.0f);
         WallBase* door = new WallBase(style.lowWall, 0);
         door->setOutline(quadPoints(gs - h, gs + h, ge + h, ge - h));
         door->isDoor = true;
         door->keep = true;
         encounter.terrain->walls.push_back(door);
      }
      OpeningRecord record;
      // Side 2 picks room 1 and its normal; any other side, 0 included, picks room 2.
      if (edge.side == 2)
      {
         record.room = edge.room1;
         record.normal = edge.normal1;
      }
      else
      {
         record.room = edge.room2;
         record.normal = edge.normal2;
      }
      // Doors on these foyer edges belong to no room, so the index chosen above is dropped while
      // the normal stays.
      switch (edge.type)
      {
      case WallEdgeFoyerBorder:
      case WallEdgeFoyerExternal:
      case WallEdgeFoyerFoyer:
      case WallEdgeCutInFoyer:
      case WallEdgeInternalCutInFoyer:
         record.room = -1;
         break;
      default:
         break;
      }
      // Lies 50 units from the door's middle, against the normal: middle (100, 0) and normal (0,
      // 1) give (100, -50).
      record.probe = (gs + ge) * 0.5f - record.normal * 50.0f;
      record.internal = edge.type == WallEdgeInternal;
      record.flag = edge.flag;
      record.edgeType = edge.type;
      state.doorRecords.push_back(record);
      doorZones(edge, gs, ge, doorLength, accumulate);
   }
}

// w is the door length and also sets the depth of several zones. Without accumulate, the
// dontPasteHere zone is the only one made.
void BuildingPass::doorZones(const WallEdgeRecord& edge, const Point2F& gs, const Point2F& ge, F32 w,
                             bool accumulate)
{
   const Point2F d = edge.dir;
   const Point2F n(d.y, -d.x);
   const bool outward = edge.type == WallEdgeExternal || edge.type == WallEdgeFoyerExternal;
   // Drawn in by 2 at each end of the gap and reaching 1.1 door lengths to both sides: a door of
   // 60 gives a box 56 by 132.
   const Vector<Point2F> box11 = quadPoints(gs + d * 2.0f - n * (1.1f * w), ge - d * 2.0f - n * (1.1f * w),
                                            ge - d * 2.0f + n * (1.1f * w), gs + d * 2.0f + n * (1.1f * w));
   // Each call uses up a new id, and the format must hold exactly one integer conversion.
   auto named = [](const char* format) { return String::formatted(format, Encounter::nextLevelGenId()); };

   if (accumulate && outward)
   {
      const Vector<Point2F> box = quadPoints(gs + d * 2.0f - n * w, ge - d * 2.0f - n * w,
                                             ge - d * 2.0f + n * w, gs + d * 2.0f + n * w);
      // Picks the side of the door that lies in the zone by testing one far corner; if that is
      // outside, the other side is taken untested. For a door of 60 the exit's centre lies 45
      // units in.
      const F32 s = zone.containsPoint(ge - d * 2.0f + n * w) ? 1.0f : -1.0f;
      if (cornersBlocked(encounter, box))
      {
         const Point2F centre = (gs + ge) * 0.5f + n * (0.75f * w * s);
         const String name = named("exitZone*30*%i");
         encounter.pushTrigger(
             new GameTrigger(name.chars(), RectF(centre.x - 10.0f, centre.y - 10.0f, 20.0f, 20.0f)));
      }
   }
   // Stands ahead of the accumulate return because this zone is wanted in both modes.
   if (edge.type != WallEdgeBorder && edge.type != WallEdgeFoyerBorder)
   {
      const String name = named("dontPasteHere*%i");
      encounter.pushTrigger(new GameTrigger(name.chars(), box11));
   }
   if (!accumulate)
      return;

   if (outward || edge.type == WallEdgeRoomCutIn || edge.type == WallEdgeCutInFoyer)
   {
      Point2F m = edge.side == 1 ? edge.normal2 : edge.normal1;
      // For outward doors the normal is turned so that it points out of the zone, judged 10 units
      // from the start of the gap. Cut-in doors keep the normal of their side.
      if (outward && zone.containsPoint(gs + m * 10.0f))
         m = -m;
      const Vector<Point2F> large = quadPoints(gs - d * 200.0f, ge + d * 200.0f, ge + d * 200.0f + m * 200.0f,
                                               gs - d * 200.0f + m * 200.0f);
      const Vector<Point2F>* outlines[2] = {&box11, &large};
      const char* formats[2] = {"breachEntryPoint*%i", "breachEntryPointLarge*%i"};
      for (S32 k = 0; k < 2; k++)
      {
         const String name = named(formats[k]);
         GameTrigger* breach = new GameTrigger(name.chars(), *outlines[k]);
         // A zone that does not lie in overallCombined, or has none to be tested against, was
         // never handed to the encounter, so it must be deleted here.
         if (overallCombined && overallCombined->containsTrigger(*breach))
            encounter.pushTrigger(breach);
         else
            delete breach;
      }
   }

   const F32 gapLength = (ge - gs).len();
   if (edge.type == WallEdgeFoyer || edge.type == WallEdgeExternal || edge.type == WallEdgeRoomCutIn ||
       edge.type == WallEdgeRoomInternalCutIn)
   {
      const S32 roomIndex = edge.side == 1 ? edge.room2 : edge.room1;
      const Point2F normal = edge.side == 1 ? edge.normal2 : edge.normal1;
      if (roomIndex >= 0)
      {
         const S32 building = state.roomRecords[U32(roomIndex)].buildingIndex;
         LevelGen::createBuildingUnlockZone(script, building, gs, d, normal, 40.0f, 1);
         // Starts 4 units before the gap and adds 4 to the size, so along the edge it still ends
         // at the gap's far end: a gap of 60 gives size 64.
         LevelGen::createBuildingUnlockZone(script, building, gs - d * 4.0f, d, normal, gapLength + 4.0f, 2);
      }
   }
   else if (edge.type == WallEdgeInternal && edge.room1 >= 0 && edge.room2 >= 0)
   {
      const S32 b1 = state.roomRecords[U32(edge.room1)].buildingIndex;
      const S32 b2 = state.roomRecords[U32(edge.room2)].buildingIndex;
      // Two rooms of one building need no unlocking between them. Otherwise both buildings get
      // their zones, each along its own side's normal.
      if (b1 != b2)
      {
         LevelGen::createBuildingUnlockZone(script, b2, gs, d, edge.normal2, 40.0f, 0);
         LevelGen::createBuildingUnlockZone(script, b2, gs - d * 4.0f, d, edge.normal2, gapLength + 4.0f, 2);
         LevelGen::createBuildingUnlockZone(script, b1, gs, d, edge.normal1, 40.0f, 0);
         LevelGen::createBuildingUnlockZone(script, b1, gs - d * 4.0f, d, edge.normal1, gapLength + 4.0f, 2);
      }
   }

   if (outward)
   {
      const F32 s = zone.containsPoint(ge - d * 2.0f + n * w) ? 1.0f : -1.0f;
      // The test uses the corners of the 1.1 box, but the zone itself reaches just 0.75 door
      // lengths to the chosen side.
      if (cornersBlocked(encounter, box11))
      {
         const String name = named("lotExit*%i");
         encounter.pushTrigger(new GameTrigger(
             name.chars(), quadPoints(gs + d * 2.0f, ge - d * 2.0f, ge - d * 2.0f + n * (0.75f * w * s),
                                      gs + d * 2.0f + n * (0.75f * w * s))));
      }
   }
}

void BuildingPass::layOutWindow(const WallEdgeRecord& edge, const WallPieceStyle& style, F32 windowLength)
{
   const F32 edgeSpace = settings.doorEdgeSpace;
   // The same placing as a single door, without the look for nearby walls: edge space 20, length
   // 200, window 40 and rnd 0.25 give a start at 20 + 0.25 * 120 = 50.
   const F32 p = edgeSpace + edge.rnd * (edge.length - 2.0f * edgeSpace - windowLength);
   const Point2F ws = edge.a + edge.dir * p;
   const Point2F we = edge.a + edge.dir * (p + windowLength);
   if (gDebugMissGenCRWalls)
      Con::normalPrintf("         window:   (%f, %f)  (%f, %f)   v1 len:  %f,   v2 len:  %f", double(ws.x),
                        double(ws.y), double(we.x), double(we.y), double((ws - edge.a).len()),
                        double((edge.b - we).len()));
   drawPiece(edge, style, edge.a, ws, 1, edge.nodeA, -1);
   drawPiece(edge, style, we, edge.b, 2, -1, edge.nodeB);
   // Called directly rather than through drawPiece, so the part under the window is a low strip
   // even when the pieces beside it are style zones. It is 3 thinner than they are and joins
   // nothing.
   LevelGen::addWallBetween(script, ws, we, style.width - 3.0f, true, edge.id, -1, -1, 0, style.flagB, &edge,
                            &settings, style.flagA, style.flagC);
   OpeningRecord record;
   if (edge.side == 2)
   {
      record.room = edge.room1;
      record.normal = edge.normal1;
   }
   else
   {
      record.room = edge.room2;
      record.normal = edge.normal2;
   }
   // Windows are probed 30 units out, where doors use 50. The internal, flag and edgeType fields
   // are not set for a window.
   record.probe = (ws + we) * 0.5f - record.normal * 30.0f;
   state.windowRecords.push_back(record);
}
