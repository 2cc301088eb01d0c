// Corner rooms: the geometry of a corner cut at a vertex of a zone (in the zone's local frame), the
// tests that a cut of given size fits, the search for the largest that does, and the cut itself,
// whose remainder is split by continuing one of the two cut lines across the zone.

#include "game/levelgen/triggerSubdivision.h"

#include "console/console.h"
#include "core/util/consoleSeam.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameVariables.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/angleGeometry.h"
#include "platform/platform.h"

#include <cmath>

using LevelGen::floatArg;
using LevelGen::intArg;

using namespace GameMath;

namespace
{
// Cut lines are tested as segments of this length, and the crossing test reports fractions of it.
// A fraction is multiplied by this value to become a distance, so 0.05 means 200 units. A crossing
// farther away than this is not found.
constexpr F32 kCutLength = 4000.0f;

F32 lengthSquared(const Point2F& d)
{
   return d.x * d.x + d.y * d.y;
}

S32 scriptIntResult(const char* function)
{
   return LevelGen::intArg(Con::executeFunction0(function));
}

// The order v, f, p, c walks the corner the same way round as the zone's outline, first along the
// edge to the next vertex. The corner is in the local frame, and adding the origin moves it out of
// that frame.
Vector<Point2F> cornerPoints(const LevelGen::SubdivideCorner& corner, const Point2F& origin)
{
   Vector<Point2F> points;
   points.push_back(corner.v + origin);
   points.push_back(corner.f + origin);
   points.push_back(corner.p + origin);
   points.push_back(corner.c + origin);
   return points;
}

/// Appends the point unless it equals the one appended before it.
void appendDistinct(Vector<Point2F>& points, const Point2F& p)
{
   // Only the point just before is compared, and the comparison is exact. The first and last
   // points of a finished piece can therefore still coincide.
   if (points.empty() || points.last() != p)
      points.push_back(p);
}

/// The probe test: the point lies in an existing room or cut-in zone of the encounter.
bool inGeneratedRoom(const Encounter& encounter, const Point2F& point)
{
   static const char* const prefixes[] = {"complexRecurseCutIn", "complexRecurseRoom"};
   for (const char* prefix : prefixes)
   {
      Vector<GameTrigger*> zones;
      encounter.findTriggersWithPrefix(prefix, zones);
      for (const GameTrigger* zone : zones)
         if (zone->containsPoint(point))
            return true;
   }
   return false;
}

// Guards the console methods, whose vertex index comes straight from script, before that index is
// used to read the outline.
bool validVertex(const GameTrigger& zone, S32 i, const char* method)
{
   if (i >= 0 && i < S32(zone.outline.size()))
      return true;
   Con::errorPrintf("%s: Not enough trigger points for %i", method, i);
   return false;
}

/// Makes a zone of the piece, pushed onto the encounter and noted in the lists, unless its area is
/// 10 or less.
void makePiece(ScriptEncounter& script, const GameTrigger& zone, const Vector<Point2F>& piece,
               const char* kind, Vector<GameTrigger*>& result)
{
   // The sign depends on the winding, so the size alone is tested. Leaving before an id is drawn
   // means that a dropped sliver uses up no number and appears in none of the lists.
   if (std::fabs(polygonSignedArea(piece)) <= 10.0f)
      return;
   const S32 number = Encounter::nextLevelGenId();
   Vector<Point2F> points = piece;
   // Pieces are built in the zone's local frame, while the new trigger is given points with the
   // zone's offset added back.
   for (Point2F& p : points)
      p += zone.offset;
   const String name = String::formatted("subdivide_%s_%i", kind, number);
   GameTrigger* made = new GameTrigger(name.chars(), points);
   LevelGen::complexRecurseStateOf(script).complexRecurseZones.push_back(made);
   script.getEncounter()->pushTrigger(made);
   result.push_back(made);
   if (gDebugMissGenConsistancy)
      made->dumpLocalVerts();
}
} // namespace

namespace LevelGen
{
const SubdivideFractions kSubdivideFractions[20] = {
    {1.0f, 1.0f},  {0.75f, 1.0f},  {1.0f, 0.75f}, {0.5f, 1.0f},  {1.0f, 0.5f},  {0.75f, 0.75f}, {0.6f, 0.75f},
    {0.75f, 0.6f}, {0.4f, 0.75f},  {0.75f, 0.4f}, {0.5f, 0.5f},  {0.3f, 0.5f},  {0.5f, 0.3f},   {0.2f, 0.5f},
    {0.5f, 0.2f},  {0.25f, 0.25f}, {0.2f, 0.25f}, {0.25f, 0.2f}, {0.1f, 0.25f}, {0.25f, 0.1f}};

// Builds the corner without testing whether it fits. Take v (0,0), nf (1,0), nb (0,1), beforeDist
// 100 and afterDist 200: C is (0,100), F is (200,0) and P is (200,100), with tC 0.05 and tF 0.025.
// At a right angle both types give this same rectangle, and they differ only at skewed corners.
SubdivideCorner subdivideCorner(const GameTrigger& zone, S32 i, F32 beforeDist, F32 afterDist, S32 type)
{
   SubdivideCorner corner;
   corner.v = zone.getLocalSpaceVert(i);
   corner.nb = guardedUnit(zone.getLocalSpaceVert(zone.prevVertIndex(i)) - corner.v);
   corner.nf = guardedUnit(zone.getLocalSpaceVert(zone.nextVertIndex(i)) - corner.v);
   corner.c = corner.v + corner.nb * beforeDist;
   corner.f = corner.v + corner.nf * afterDist;
   // Type 1 squares the room to the edge after the vertex: the cut from C runs parallel to that
   // edge and the cut from F perpendicular to it. Other types square it to the edge before. With
   // nf (1,0), nb (0.6,0.8) and distances 100 and 200, type 1 gives P (200,80), while the other
   // type finds no crossing, because its cut from C meets F's line behind F.
   if (type == 1)
   {
      corner.dirC = corner.nf;
      corner.dirF = perpendicularToward(corner.nf, corner.nb);
   }
   else
   {
      corner.dirC = perpendicularToward(corner.nb, corner.nf);
      corner.dirF = corner.nb;
   }
   const Point2F endC = corner.c + corner.dirC * kCutLength;
   const Point2F endF = corner.f + corner.dirF * kCutLength;
   // The crossing must lie ahead of both C and F within the cut length. P is assigned only when it
   // does, so callers check valid before using P.
   corner.valid = segmentsCross2D(corner.c, endC, corner.f, endF, corner.tC, corner.tF);
   if (corner.valid)
      corner.p = corner.c + corner.dirC * (kCutLength * corner.tC);
   return corner;
}

// Both points must be in the zone's local frame, like the outline. Going through nextVertIndex
// includes the closing edge from the last vertex back to the first.
bool cutCrossesOutline(const GameTrigger& zone, const Point2F& a, const Point2F& b)
{
   const S32 n = S32(zone.outline.size());
   for (S32 k = 0; k < n; k++)
   {
      F32 t = 0.0f;
      F32 u = 0.0f;
      if (segmentsCross2D(a, b, zone.outline[U32(k)], zone.outline[U32(zone.nextVertIndex(k))], t, u))
         return true;
   }
   return false;
}

// Runs the cheap length tests first, then the outline crossings, then the searches through other
// zones. The pads enlarge the corner being tested, so a true result covers the room together with
// its wall margin. Nothing is added to the encounter.
bool canSubdivideWithDists(ScriptEncounter& script, const GameTrigger& zone, S32 i, F32 beforeDist,
                           F32 afterDist, F32 beforePad, F32 afterPad, S32 type, F32 minLen, F32 maxLen,
                           bool skipProbeTest)
{
   const F32 dB = beforeDist + beforePad;
   const F32 dA = afterDist + afterPad;
   const Point2F v = zone.getLocalSpaceVert(i);
   if (gDebugMissGenConsistancy)
      Con::normalPrintf("        canSubdivideWithDists: vert: (%f, %f), beforeVecDist: %f, afterVecDist: %f, "
                        "subdivideType: %i",
                        double(v.x), double(v.y), double(dB), double(dA), type);
   // The padded distances must fit on their own edges, otherwise C or F would lie beyond the
   // neighbouring vertex. Squared lengths are compared, so no root is needed.
   if (dB * dB > lengthSquared(zone.getLocalBackEdgeVector(i)) ||
       dA * dA > lengthSquared(zone.getLocalEdgeVector(i)))
      return false;
   const SubdivideCorner corner = subdivideCorner(zone, i, dB, dA, type);
   if (!corner.valid)
      return false;

   // The two inner sides depend on the angle and not only on the distances, so they get a range
   // with some slack. With minLen 100, maxLen 300 and pads of 10, both must measure from 90 to
   // 372.
   const F32 lo = 0.9f * minLen;
   const F32 hi = 1.2f * (std::max(beforePad, afterPad) + maxLen);
   const F32 pc = lengthSquared(corner.p - corner.c);
   const F32 pf = lengthSquared(corner.p - corner.f);
   if (pc < lo * lo || pc > hi * hi || pf < lo * lo || pf > hi * hi)
      return false;

   // C, F and V lie on the outline themselves. The two cuts and the diagonal from V to P are
   // therefore shortened by 0.1 at both ends, so that touching the outline there does not count as
   // crossing it.
   const Point2F u = guardedUnit(corner.p - corner.v);
   if (cutCrossesOutline(zone, corner.c + corner.dirC * 0.1f, corner.p - corner.dirC * 0.1f) ||
       cutCrossesOutline(zone, corner.f + corner.dirF * 0.1f, corner.p - corner.dirF * 0.1f) ||
       cutCrossesOutline(zone, corner.v + u * 0.1f, corner.p - u * 0.1f))
      return false;

   // The probes stay in the local frame: the building maker works on a zone moved to the origin.
   const Encounter& encounter = *script.getEncounter();
   // Looks 44 units past P along both edge directions and along the diagonal, and refuses the
   // corner if one of these points falls in a room already made.
   if (!skipProbeTest && (inGeneratedRoom(encounter, corner.p + corner.nb * 44.0f) ||
                          inGeneratedRoom(encounter, corner.p + corner.nf * 44.0f) ||
                          inGeneratedRoom(encounter, corner.p + u * 44.0f)))
      return false;

   const ComplexRecurseState& state = complexRecurseStateOf(script);
   if (!state.noRecurseZones.empty())
   {
      // A temporary zone, used only for the overlap test and never pushed onto the encounter. It
      // is moved by complexRecurseOrigin before being compared with the zones that must stay
      // uncut.
      GameTrigger piece("", cornerPoints(corner, zone.offset));
      piece.moveBy(state.complexRecurseOrigin);
      for (const GameTrigger* other : state.noRecurseZones)
         if (piece.overlapsTrigger(*other))
            return false;
   }
   return true;
}

// Tries a room that uses up a whole edge first, then the smallest room, then sizes between the
// limits. The lengths returned leave out wallPad, although the tests include it. Finding no fit
// returns exactly (0, 0), which the console method turns into an empty string.
Point2F findMaxTriggerSubdivideEdgeLens(ScriptEncounter& script, const GameTrigger& zone, S32 i, S32 type,
                                        F32 minLen, F32 maxLen, F32 wallPad)
{
   const bool debug = gDebugMissGenConsistancy;
   // Cleared before the first return, so script cannot read a value left by an earlier search. It
   // becomes 1 only when the whole-edge attempt succeeds.
   Con::writeVariable("$lastMaxSubdivideWasWholeThing", "0");
   scriptIntResult("getComplexRecurseRoomId");
   scriptIntResult("getCurrentCalcingCornerId");

   const Point2F none(0.0f, 0.0f);
   const Point2F v = zone.getLocalSpaceVert(i);
   const Point2F back = zone.getLocalBackEdgeVector(i);
   const Point2F fwd = zone.getLocalEdgeVector(i);
   const F32 angle = headingDelta(fwd, back);
   if (debug)
   {
      Con::normalPrintf(
          "        findMaxTriggerSubdivideEdgeLens: vert local: %f %f, subdivideType: %i,     %f %f %f",
          double(v.x), double(v.y), type, double(minLen), double(maxLen), double(wallPad));
      Con::normalPrintf("        findMaxTriggerSubdivideEdgeLens: angleBetween: %f,   afterVec: (%f, %f),  "
                        "beforeVec: (%f, %f)",
                        double(angle), double(fwd.x), double(fwd.y), double(back.x), double(back.y));
   }
   // Above this angle the two edges run almost in one line or beyond it, so there is no corner to
   // cut.
   if (angle > 179.0f)
      return none;

   const F32 lenB = back.len();
   const F32 lenA = fwd.len();
   if (minLen > lenB)
   {
      if (debug)
         Con::normalPrintf("        findMaxTriggerSubdivideEdgeLens: returning due to short beforeVecLen");
      return none;
   }
   // True when the edge is longer than maxLen, so the side stops at maxLen and part of the edge
   // remains. Otherwise the room takes the entire edge: with maxLen 300, an edge of 250 gives a
   // side of 250.
   const bool shortB = maxLen < lenB;
   if (!shortB && debug)
      Con::normalPrintf("        findMaxTriggerSubdivideEdgeLens: beforeVecLen less than maxDist");
   if (minLen > lenA)
   {
      if (debug)
         Con::normalPrintf("        findMaxTriggerSubdivideEdgeLens: returning due to short afterVecLen");
      return none;
   }
   const bool shortA = maxLen < lenA;
   if (!shortA && debug)
      Con::normalPrintf("        findMaxTriggerSubdivideEdgeLens: afterVecLen less than maxDist");
   const F32 dB = shortB ? maxLen : lenB;
   const F32 dA = shortA ? maxLen : lenA;

   // Entered when at least one edge can be used in full. If both are longer than maxLen, the same
   // distances are tried later as the first pair of fractions, with both pads and the probe test.
   if (!(shortB && shortA))
   {
      if (debug && (shortB || shortA))
         Con::normalPrintf("        findMaxTriggerSubdivideEdgeLens: third option");
      // A side that uses its full edge gets no pad, since any positive pad would make it longer
      // than the edge and fail the test. The probe test is skipped for this attempt.
      if (canSubdivideWithDists(script, zone, i, dB, dA, shortB ? wallPad : 0.0f, shortA ? wallPad : 0.0f,
                                type, minLen, maxLen, true))
      {
         if (debug)
            Con::normalPrintf(
                "        findMaxTriggerSubdivideEdgeLens: returning due to canSubdivideWithDists A");
         Con::writeVariable("$lastMaxSubdivideWasWholeThing", "1");
         return Point2F(dB, dA);
      }
   }

   // If even the smallest padded corner fails, the search stops here without trying the larger
   // ones. Passing also makes the minimum a valid answer should all the fractions fail.
   if (!canSubdivideWithDists(script, zone, i, minLen, minLen, wallPad, wallPad, type, minLen, maxLen, false))
   {
      if (debug)
         Con::normalPrintf(
             "        findMaxTriggerSubdivideEdgeLens: returning due to canSubdivideWithDists B");
      return none;
   }
   // The first pair that fits wins, so the table's order decides which room is preferred. The loop
   // bound must match the table's size.
   for (S32 k = 0; k < 20; k++)
   {
      // A fraction is a share of the range between the limits, not of maxLen. With limits 100 and
      // 300, 0.75 gives 250 and 0.1 gives 120.
      const F32 tryB = kSubdivideFractions[k].before * (maxLen - minLen) + minLen;
      const F32 tryA = kSubdivideFractions[k].after * (maxLen - minLen) + minLen;
      if (canSubdivideWithDists(script, zone, i, tryB, tryA, wallPad, wallPad, type, minLen, maxLen, false))
      {
         if (debug)
            Con::normalPrintf(
                "        findMaxTriggerSubdivideEdgeLens: returning due to canSubdivideWithDists C try %i",
                k);
         return Point2F(tryB, tryA);
      }
   }
   if (debug)
      Con::normalPrintf("        findMaxTriggerSubdivideEdgeLens: returning the min dists");
   return Point2F(minLen, minLen);
}

// Makes the corner room first and then the pieces of the remainder. Only the crossing of the cut
// lines is checked here, so a caller who needs the corner to fit must run the search or
// canSubdivideWithDists beforehand.
Vector<GameTrigger*> subDivideTriggerFromVert(ScriptEncounter& script, const GameTrigger& zone, S32 i,
                                              F32 beforeDist, F32 afterDist, S32 type, const char* prefix)
{
   Vector<GameTrigger*> result;
   const SubdivideCorner corner = subdivideCorner(zone, i, beforeDist, afterDist, type);
   if (gDebugMissGenConsistancy)
   {
      Con::normalPrintf("        subDivideTriggerFromVert: vert local: %f %f      %i   %f  %f",
                        double(corner.v.x), double(corner.v.y), type, double(beforeDist), double(afterDist));
      const Point2F endC = corner.c + corner.dirC * kCutLength;
      Con::normalPrintf(
          "    subDivideTriggerFromVert:  newBeforeVert: (%f, %f), imaginaryBeforePerpEnd: (%f, %f)",
          double(corner.c.x), double(corner.c.y), double(endC.x), double(endC.y));
      Con::normalPrintf("    subDivideTriggerFromVert:  lenDownBefore: %f, lenDownAfter: %f",
                        double(corner.tC), double(corner.tF));
   }
   if (!corner.valid)
   {
      if (gDebugMissGenConsistancy)
         Con::normalPrintf("    subDivideTriggerFromVert: lineIntersectLine2WithPoint failed");
      return result;
   }

   ComplexRecurseState& state = complexRecurseStateOf(script);
   const S32 roomId = scriptIntResult("getComplexRecurseRoomId");
   // The caller's prefix decides how the room is found later: with "complexRecurseRoom", count 3
   // and room id 7 the name is complexRecurseRoom_3_7, which the probe test then recognises by its
   // prefix.
   const String name = String::formatted("%s_%i_%i", prefix, state.complexRecurseCount, roomId);
   GameTrigger* cornerZone = new GameTrigger(name.chars(), cornerPoints(corner, zone.offset));
   script.getEncounter()->pushTrigger(cornerZone);
   result.push_back(cornerZone);
   state.complexRecurseZones.push_back(cornerZone);
   if (gDebugMissGenConsistancy)
      cornerZone->dumpLocalVerts();

   // An even draw picks which cut continues past P to divide the remainder. The flag must match
   // the direction, because it decides which piece has a corner at P.
   if (Platform::randomUnitFloat() < 0.5f)
      splitRemainderFromCorner(script, zone, corner.p, corner.c, corner.f, i, corner.dirF, true, result);
   else
      splitRemainderFromCorner(script, zone, corner.p, corner.c, corner.f, i, corner.dirC, false, result);
   return result;
}

// Take a 400 by 300 zone with i at (0,0), the next vertex at (400,0), C (0,100), F (200,0) and P
// (200,100). Continuing F's cut hits the far side at H (200,300). Piece A then spans x 200 to 400
// over the full height, and piece B is the 200 by 200 square above the corner room.
void splitRemainderFromCorner(ScriptEncounter& script, const GameTrigger& zone, const Point2F& p,
                              const Point2F& c, const Point2F& f, S32 i, const Point2F& direction,
                              bool extendFromF, Vector<GameTrigger*>& result)
{
   const S32 n = S32(zone.outline.size());
   const Point2F end = p + direction * kCutLength;
   F32 best = 1000000.0f;
   S32 hitEnd = -1;
   Point2F h;
   for (S32 k = 0; k < n; k++)
   {
      F32 t = 0.0f;
      F32 u = 0.0f;
      // In a zone that is not convex the line can cross several edges, so only the nearest hit
      // counts. Beyond it the line has left the zone.
      if (!segmentsCross2D(p, end, zone.outline[U32(k)], zone.outline[U32(zone.nextVertIndex(k))], t, u) ||
          !(t < best))
         continue;
      best = t;
      h = p + direction * (kCutLength * t);
      hitEnd = zone.nextVertIndex(k);
   }

   if (hitEnd >= 0)
   {
      Vector<Point2F> pieceA;
      // P is a vertex of just one piece. When F's cut is continued, F, P and H lie on one line, so
      // piece A omits P and piece B turns there. When C's cut is continued, it is the other way
      // round.
      if (!extendFromF)
         appendDistinct(pieceA, p);
      appendDistinct(pieceA, f);
      for (S32 k = zone.nextVertIndex(i); k != hitEnd; k = zone.nextVertIndex(k))
         appendDistinct(pieceA, zone.outline[U32(k)]);
      appendDistinct(pieceA, h);

      Vector<Point2F> pieceB;
      appendDistinct(pieceB, c);
      if (extendFromF)
         appendDistinct(pieceB, p);
      appendDistinct(pieceB, h);
      // Starts with the vertex that ends the hit edge, where piece A stopped, and leaves out
      // vertex i, which belongs to the corner room.
      for (S32 k = hitEnd; k != i; k = zone.nextVertIndex(k))
         appendDistinct(pieceB, zone.outline[U32(k)]);

      makePiece(script, zone, pieceA, "a", result);
      makePiece(script, zone, pieceB, "b", result);
      return;
   }

   // No edge lies ahead of P, as when the corner room uses up a whole edge and P already sits on
   // the outline. The remainder then stays in one piece.
   Vector<Point2F> piece;
   const S32 next = zone.nextVertIndex(i);
   const auto onEdgeLine = [&](S32 edge)
   {
      const Point2F start = zone.outline[U32(edge)];
      Point2F from = start;
      Point2F to = p;
      return segmentsAligned(start, zone.outline[U32(zone.nextVertIndex(edge))], from, to, nullptr, 0.999f,
                             nullptr);
   };
   // P on the line of the following edge means the room took the whole edge after i. In the 400 by
   // 300 example with afterDist 400, P is (400,100) and the rest is P, (400,300), (0,300), C. If
   // the room took the whole zone, these points enclose no area and makePiece drops them.
   if (onEdgeLine(i) || onEdgeLine(next))
   {
      appendDistinct(piece, p);
      for (S32 k = zone.nextVertIndex(next); k != i; k = zone.nextVertIndex(k))
         appendDistinct(piece, zone.outline[U32(k)]);
      appendDistinct(piece, c);
   }
   else
   {
      // Here the room took the whole edge before i, so C coincides with the previous vertex. The
      // walk stops short of that vertex, since it belongs to the room.
      appendDistinct(piece, p);
      appendDistinct(piece, f);
      const S32 prev = zone.prevVertIndex(i);
      for (S32 k = next; k != prev; k = zone.nextVertIndex(k))
         appendDistinct(piece, zone.outline[U32(k)]);
   }
   makePiece(script, zone, piece, "a", result);
}
} // namespace LevelGen

namespace
{
// Returns null after one error line, whether the encounter or the named zone is absent.
GameTrigger* subdivisionZone(ScriptEncounter* object, const char* method, const char* name)
{
   Encounter* encounter = object->getEncounter();
   GameTrigger* zone = encounter ? encounter->findTrigger(name) : nullptr;
   if (!zone)
      Con::errorPrintf("%s: could not find trigger with name %s", method, name);
   return zone;
}
} // namespace

// Script passes the zone name, vertex, type, minimum, maximum and wall pad. The answer is the
// before and after lengths separated by a space, or an empty string when nothing fits.
ConsoleMethod(ScriptEncounter, findMaxTriggerSubdivideEdgeLens, const char*, 8, 8, "")
{
   SimFloatEnvironmentScope floats;
   const char* method = "findMaxTriggerSubdivideEdgeLens";
   GameTrigger* zone = subdivisionZone(object, method, argv[2]);
   const S32 vertex = intArg(argv[3]);
   if (!zone || !validVertex(*zone, vertex, method))
      return "";
   const Point2F lens = LevelGen::findMaxTriggerSubdivideEdgeLens(
       *object, *zone, vertex, intArg(argv[4]), floatArg(argv[5]), floatArg(argv[6]), floatArg(argv[7]));
   if (lens.x == 0.0f && lens.y == 0.0f)
      return "";
   return LevelGen::returnText("%g %g", double(lens.x), double(lens.y));
}

ConsoleMethod(ScriptEncounter, triggerCanSubdivideWithDists, bool, 10, 10, "")
{
   SimFloatEnvironmentScope floats;
   const char* method = "triggerCanSubdivideWithDists";
   GameTrigger* zone = subdivisionZone(object, method, argv[2]);
   const S32 vertex = intArg(argv[3]);
   if (!zone || !validVertex(*zone, vertex, method))
      return true;
   const F32 pad = floatArg(argv[6]);
   // One pad from script serves both sides, and the probe test stays on.
   return LevelGen::canSubdivideWithDists(*object, *zone, vertex, floatArg(argv[4]), floatArg(argv[5]), pad,
                                          pad, intArg(argv[7]), floatArg(argv[8]), floatArg(argv[9]), false);
}

ConsoleMethod(ScriptEncounter, subDivideTriggerFromVert, const char*, 8, 8, "")
{
   SimFloatEnvironmentScope floats;
   const char* method = "subDivideTriggerFromVert";
   GameTrigger* zone = subdivisionZone(object, method, argv[2]);
   const S32 vertex = intArg(argv[3]);
   if (!zone || !validVertex(*zone, vertex, method))
      return "";
   const Vector<GameTrigger*> made = LevelGen::subDivideTriggerFromVert(
       *object, *zone, vertex, floatArg(argv[4]), floatArg(argv[5]), intArg(argv[6]), argv[7]);
   // Names are joined by tabs in order of making, so the corner room comes first. A failed cut
   // gives an empty string.
   String names;
   for (U32 k = 0; k < made.size(); k++)
   {
      if (k > 0)
         names += "\t";
      names += made[k]->name;
   }
   return LevelGen::returnText("%s", names.chars());
}
