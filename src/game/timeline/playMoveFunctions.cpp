// The play-move console functions that measure a play's geometry (collisions along lines, reroutes,
// positions after an animation), read the angle variants of the animation table, find points zones
// and turn a landing ball into a catch.

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/animSelection.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"
#include "game/timeline/turnVariants.h"
#include "game/world/angleGeometry.h"
#include "game/world/objectBase.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

using namespace TimelineScript;

namespace
{
/// A script's segment is sampled at most this often.
const S32 kMaxSegmentSamples = 100000;

/// The samples of a segment test: one per radius of length, at least 10. A radius that is not a
/// positive number takes 10; a count past the bound is cut to it with a warning.
S32 segmentSamples(const Point2F& from, const Point2F& to, F32 radius, const char* operation)
{
   if (!std::isfinite(radius) || radius <= 0.0f)
      return 10;
   const F32 count = (to - from).len() / radius;
   // Written as a negated comparison so that a NaN count lands here too, before the cast to S32,
   // which is undefined for NaN or huge values. In the normal case a length of 50 with radius 2
   // gives 25 samples, while a length of 6 gives 3 and is raised to 10.
   if (!(count <= F32(kMaxSegmentSamples)))
   {
      Con::warnPrintf("%s - %g samples asked, %d taken", operation, double(count), kMaxSegmentSamples);
      return kMaxSegmentSamples;
   }
   return std::max(10, S32(count));
}

/// A circle of the radius at the point meets a wall or scenery of the current turn.
bool circleBlocked(const Point2F& point, F32 radius)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   // Without a turn state nothing counts as blocked, so the line tests report a free path and
   // pmGetReroute accepts its first candidate.
   if (!state)
      return false;
   // An unusable radius turns the query into a test of the bare point.
   const F32 r = std::isfinite(radius) && radius > 0.0f ? radius : 0.0f;
   return state->queryRadiusByFlags(point, r, CF_Walls | CF_Scenery);
}

/// Samples from the segment's first step to its end (the start is never tested).
bool segmentHitsObstacle(const Point2F& from, const Point2F& to, F32 radius, const char* operation)
{
   const S32 n = segmentSamples(from, to, radius, operation);
   // From (0, 0) to (20, 0) with radius 2 this tests x = 2, 4, up to 20. Unless the count was cut,
   // the step stays well below two radii, so neighbouring circles overlap. An obstacle that
   // touches just the start goes unreported.
   for (S32 i = 1; i <= n; i++)
      if (circleBlocked(from + (to - from) * (F32(i) / F32(n)), radius))
         return true;
   return false;
}

const AnimVariantRecord* variantRecord(const char* tl, const char* type, const char* variant,
                                       const char* operation)
{
   Timeline* timeline = timelineAt(tl, operation);
   const AnimDatabase* database = timeline ? animDatabaseOf(timeline->animData) : nullptr;
   const AnimVariantRecord* record = database ? database->variant(integer(type), integer(variant)) : nullptr;
   // The message is limited to a timeline that was found but has no database or no such variant.
   // Callers get null in either case and must check for it.
   if (timeline && !record)
      Con::errorPrintf("%s - animation does not exist!", operation);
   return record;
}

/// The angle variant nearest to the heading (the first of equals): its index into the pairs; -1
/// when the entry has none.
S32 nearestAngleVariant(const AnimVariantRecord& record, F32 heading)
{
   if (record.groupAngles.empty())
      return -1;
   const Vector<F32>& angles = record.groupAngles[0];
   const S32 count = std::min(S32(angles.size()), AnimVariantRecord::kMaxGroupValues);
   S32 best = -1;
   F32 bestDistance = 1000000.0f;
   for (S32 i = 0; i < count; i++)
   {
      const F32 distance = GameMath::angleDistance(angles[U32(i)], heading);
      // The strict comparison keeps the earlier of two equal distances, and a NaN distance is
      // never chosen. Distances of 100, 10 and 80 pick index 1.
      if (distance < bestDistance)
      {
         bestDistance = distance;
         best = i;
      }
   }
   return best;
}

const char* formatted(const char* format, ...)
{
   char text[128];
   va_list args;
   va_start(args, format);
   // Output longer than 127 characters is cut to fit. The array ends with this function, so the
   // result has to go through the console's return buffer.
   std::vsnprintf(text, sizeof(text), format, args);
   va_end(args);
   return Con::cstringToReturnBuffer(text);
}
} // namespace

bool animLineIsClear(const Point2F& position, F32 heading, const Point2F& loco, F32 radius, const char* operation)
{
   // A radius that is zero, negative or NaN means no test at all here, whereas segmentHitsObstacle
   // would still test 10 points.
   if (!(radius > 0.0f))
      return true;
   // The loco vector is relative to the unit's heading, which comes in degrees and is turned into
   // radians here. At heading 0, position (10, 5) and loco (3, 0) end at (13, 5).
   const Point2F end = position + GameMath::rotatePoint2(loco, heading * (GameMath::kGamePi / 180.0f));
   return !segmentHitsObstacle(position, end, radius, operation);
}

// Takes position, type, heading in degrees, radius, variant, entry index and timeline, in that
// order. False can mean a blocked path but also a variant or entry that does not exist, so the
// error output is what tells them apart.
ConsoleFunction(pmNoClippingOnThisAnim, bool, 8, 8, "")
{
   const AnimVariantRecord* record = variantRecord(argv[7], argv[2], argv[5], "pmNoClippingOnThisAnim");
   if (!record)
      return false;
   const S32 entry = integer(argv[6]);
   if (entry < 0 || U32(entry) >= record->entries.size())
   {
      Con::errorPrintf("pmNoClippingOnThisAnim - no animation entry %d", entry);
      return false;
   }
   return animLineIsClear(point(argv[1]), number(argv[3]), record->entries[U32(entry)].locoVector,
                          number(argv[4]), "pmNoClippingOnThisAnim");
}

// True means blocked, the opposite sense of pmNoClippingOnThisAnim.
ConsoleFunction(pmGetColAlongLine, bool, 4, 4, "")
{
   return segmentHitsObstacle(point(argv[1]), point(argv[2]), number(argv[3]), "pmGetColAlongLine");
}

// Returns "x y flag", where flag 1 means something was hit and the point is the last free sample
// before it. From 0 0 to 20 0 with radius 2, a first hit at x = 8 returns x = 6 and flag 1. If the
// first sample is already blocked the start comes back, although it was never tested itself.
ConsoleFunction(pmGetFurthestAlongLineWithoutCol, const char*, 4, 4, "")
{
   const Point2F a = point(argv[1]);
   const Point2F b = point(argv[2]);
   const F32 radius = number(argv[3]);
   const S32 n = segmentSamples(a, b, radius, "pmGetFurthestAlongLineWithoutCol");
   Point2F free = a;
   for (S32 i = 1; i <= n; i++)
   {
      const Point2F sample = a + (b - a) * (F32(i) / F32(n));
      if (circleBlocked(sample, radius))
         return formatted("%f %f %i", double(free.x), double(free.y), 1);
      free = sample;
   }
   return formatted("%f %f %i", double(b.x), double(b.y), 0);
}

ConsoleFunction(pmGetReroute, const char*, 6, 6, "")
{
   const Point2F a = point(argv[1]);
   const Point2F b = point(argv[2]);
   const Point2F p = point(argv[3]);
   const F32 radius = number(argv[4]);
   const F32 offset = number(argv[5]);
   // The nearest point of the segment to p; from p toward it, or across the segment when p is on it.
   const Point2F ab = b - a;
   const F32 lengthSquared = ab.lenSquared();
   // Projects p onto the line through a and b as a fraction of the segment. With a (0, 0), b (10,
   // 0) and p (4, 3), t is 0.4, the nearest point is (4, 0) and the unit direction becomes (0,
   // -1); an offset of 2 then gives the candidates (4, 1) and (4, 5). Equal end points take t = 0,
   // which avoids a division by zero.
   F32 t = lengthSquared > 0.0f ? ((p - a).x * ab.x + (p - a).y * ab.y) / lengthSquared : 0.0f;
   // Clamping keeps the nearest point between a and b when p lies beyond an end.
   t = std::min(1.0f, std::max(0.0f, std::isfinite(t) ? t : 0.0f));
   Point2F direction = (a + ab * t) - p;
   // With p exactly on the segment there is no direction to take, so a perpendicular is used: ab
   // (10, 0) gives (0, -10), normalized below.
   if (direction.lenSquared() == 0.0f)
      direction = Point2F(ab.y, -ab.x);
   direction.normalizeGuarded();
   const Point2F candidates[2] = {p + direction * offset, p - direction * offset};
   // The side toward the segment is tried first, and both legs must be clear. The candidate itself
   // is tested as the end of the first leg, since the second leg skips its start.
   for (const Point2F& c : candidates)
      if (!segmentHitsObstacle(a, c, radius, "pmGetReroute") && !segmentHitsObstacle(c, b, radius, "pmGetReroute"))
         return formatted("1 %f %f", double(c.x), double(c.y));
   return "0";
}

ConsoleFunction(pmGetPosAfterLoco, const char*, 6, 6, "")
{
   const Point2F from = point(argv[3]);
   const AnimVariantRecord* record = variantRecord(argv[1], argv[2], argv[5], "pmGetPosAfterLoco");
   if (!record || record->entries.empty())
      return "";
   const F32 heading = number(argv[4]) * (GameMath::kGamePi / 180.0f);
   const Point2F p = from + GameMath::rotatePoint2(record->entries[0].locoVector, heading);
   return formatted("%g %g", double(p.x), double(p.y));
}

ConsoleFunction(pmGetPairedOffsetInfo, const char*, 7, 7, "")
{
   const Point2F from = point(argv[3]);
   const F32 heading = number(argv[4]);
   const AnimVariantRecord* record = variantRecord(argv[1], argv[2], argv[5], "pmGetPairedOffsetInfo");
   if (!record || record->entries.empty())
      return "";
   const S32 sub = integer(argv[6]);
   Point2F offset = record->entries[0].locoVector;
   // An index of 0 or more picks that entry directly. A negative one leaves the choice to the
   // variant: entry 0, or a mix of two entries for program kinds 8 and 12.
   if (sub >= 0)
   {
      if (sub >= S32(record->entries.size()))
      {
         Con::errorPrintf("pmGetPairedOffsetInfo - animation does not exist!");
         return "";
      }
      offset = record->entries[U32(sub)].locoVector;
   }
   else if (record->programKind == 8 || record->programKind == 12)
   {
      // The two angle variants that bracket the heading, mixed by the amount between them.
      const VariantChoice choice = selectVariantByHeadings(heading, heading, *record, 0, true);
      const S32 a = choice.found ? record->findEntry(choice.animationA) : -1;
      const S32 b = choice.found ? record->findEntry(choice.animationB) : -1;
      // Both entries must be found for the mix; otherwise the offset stays that of entry 0.
      if (a >= 0 && b >= 0)
      {
         const Point2F& va = record->entries[U32(a)].locoVector;
         const Point2F& vb = record->entries[U32(b)].locoVector;
         // An amount of 0 gives va and 1 gives vb. With va (4, 0), vb (0, 4) and amount 0.25 the
         // offset is (3, 1).
         offset = va + (vb - va) * choice.amount;
      }
   }
   const Point2F p = from + GameMath::rotatePoint2(offset, heading * (GameMath::kGamePi / 180.0f));
   return formatted("%g %g", double(p.x), double(p.y));
}

ConsoleFunction(pmGetAngleVariantFor, S32, 5, 5, "")
{
   const AnimVariantRecord* record = variantRecord(argv[1], argv[2], argv[3], "pmGetAngleVariantFor");
   const S32 pair = record ? nearestAngleVariant(*record, number(argv[4])) : -1;
   // A null record also yields pair -1, so testing pair first is what keeps the next operand from
   // dereferencing null. The size check is needed because the pair was found in groupAngles, while
   // groupEntries is a separate list that may be shorter.
   if (pair < 0 || record->groupEntries.empty() || pair >= S32(record->groupEntries[0].size()))
      return -1;
   return record->groupEntries[0][U32(pair)];
}

ConsoleFunction(pmGetActualAngleForVariant, F32, 5, 5, "")
{
   const AnimVariantRecord* record = variantRecord(argv[1], argv[2], argv[3], "pmGetActualAngleForVariant");
   const S32 pair = record ? nearestAngleVariant(*record, number(argv[4])) : -1;
   // The sign test guards the null record here as well; -1 is the answer when no angle was found.
   return pair < 0 ? -1.0f : record->groupAngles[0][U32(pair)];
}

ConsoleFunction(pmGetIsPointZoneHere, bool, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      return false;
   const Point2F p = point(argv[1]);
   for (const GameTrigger* trigger : encounter->triggers)
      if (trigger && trigger->isPointsZone && trigger->containsPoint(p))
         return true;
   return false;
}

ConsoleFunction(pmReplaceBallLandWithCatch, void, 4, 4, "")
{
   const F32 landTime = number(argv[1]);
   const F32 catchTime = number(argv[3]);
   Timeline* catcher = timelineAt(argv[2], "pmReplaceBallLandWithCatch");
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!catcher || !manager)
      return;
   if (Timeline* ball = manager->ballTimeline())
   {
      // The ball's keys are in simulation time; one landing key goes.
      Vector<BallKeyframe>& keys = ball->ballKeys;
      // The search stops after the first match, which also ends the use of i once the erase has
      // shifted the list. For a landing at 1200, a key at 1200.5 matches and one at 1201 does not.
      for (U32 i = 0; i < keys.size(); i++)
         if (std::fabs(toSimTime(keys[i].time) - landTime) < 1.0f)
         {
            keys.erase(i);
            break;
         }
   }
   CameraLine* camera = manager->cameraTimeline();
   if (!camera)
      return;
   Vector<CameraSignalEvent>& signals = camera->signalEvents;
   // Goes backwards because erasing shifts the later signals down. Unlike the key search above it
   // does not stop, so every matching landing signal is removed.
   for (S32 i = S32(signals.size()) - 1; i >= 0; i--)
   {
      CameraSignalEvent& signal = signals[U32(i)];
      if (signal.type == CST_PlayEnd)
         continue;
      const F32 playback = signal.converted ? signal.time : toSimTime(signal.time);
      if (signal.type == CST_BallHitGround && std::fabs(playback - landTime) < 1.0f)
         signals.erase(U32(i));
      else if (signal.type == CST_BallPickup && std::fabs(signal.time - catchTime) < 1.0f)
      {
         // The pickup is rewritten in place, so it keeps its time and its position in the list;
         // its interception flag decides which type it becomes.
         signal.type = signal.interception ? CST_Interception : CST_Catch;
         signal.idA = catcher->unitId;
      }
   }
}
