/*
 * Finds where a shot ends in the running turn, looks up units and objects by id and edits short
 * names. The trace first walks the sorted hits of walls and scenery, then lets raised shields
 * override that end. The turn state is fetched afresh on each call and can be null, which every
 * user here checks. The hit list used by the trace belongs to that state, not to the call.
 */
#include "game/world/lineOfFire.h"

#include "console/console.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"

#include <cstring>
#include <string>

namespace
{
TurnState* currentTurn()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->getTurnState() : nullptr;
}

/// Longest text the name helpers edit.
constexpr S32 kMaxEditedName = 55;
} // namespace

Point2F lineOfFireEnd(const Point2F& from, const Point2F& to, bool stopAtEveryObstacle, bool& behindCover)
{
   TurnState* state = currentTurn();
   if (!state)
      return to;
   behindCover = false;
   Point2F end = to;

   state->castSegment(from, to, nullptr, 0, false, false);
   // The loop below stops at the first blocking hit, so the hits must be in order along the line.
   state->sortHits();
   for (const SegmentHit& hit : state->hits)
   {
      ObjectBase* object = hit.object;
      if (!object || !object->visible)
         continue;
      bool passable;
      if (object->objectType == OT_WallBase)
         passable = static_cast<WallBase*>(object)->lowWall;
      else if (object->objectType == OT_SceneryObject)
         passable = static_cast<SceneryObject*>(object)->isSeeThrough();
      else
         continue;
      // When every obstacle stops the line, the first visible wall or scenery hit ends it, so no
      // cover is reported.
      if (!passable || stopAtEveryObstacle)
      {
         end = hit.point;
         break;
      }
      // Only low obstacles passed before the line ends reach this test. The target is p and the
      // shooter is q.
      if (isNearerToObstacle(to, from, object))
         behindCover = true;
   }

   // Raised shields stop the line wherever they stand on it, even beyond a wall.
   for (GamePlayer* unit : state->units)
   {
      if (!unit->alive || !unit->dataBlock || unit->dataBlock->projectileType != GPPT_Shield ||
          unit->aimMode == 0)
         continue;
      Point2F left, right;
      unit->getShieldSegment(left, right);
      F32 t = 0.0f, u = 0.0f;
      if (GameMath::segmentsCross2D(from, to, left, right, t, u))
         end = from + (to - from) * t;
   }
   return end;
}

bool isNearerToObstacle(const Point2F& p, const Point2F& q, ObjectBase* object)
{
   SegmentHit first, second;
   if (!object || !object->intersectSegment(p, q, first) || !object->intersectSegment(q, p, second))
      return false;
   // Each distance runs from a point to the side of the object facing it. With p 30 away, q at 60
   // gives 40 > 30 and true, while q at 45 gives 25 and false.
   return (q - second.point).len() - 20.0f > (p - first.point).len();
}

GamePlayer* findUnitInCurrentTurn(S32 id)
{
   TurnState* state = currentTurn();
   return id == 0 || !state ? nullptr : state->findUnit(id);
}

ObjectBase* findObjectInCurrentTurn(S32 id)
{
   TurnState* state = currentTurn();
   return state ? state->findObject(id) : nullptr;
}

S32 findSubstringIndex(const char* text, const char* part)
{
   if (!text || !part)
      return -1;
   const char* found = std::strstr(text, part);
   return found ? S32(found - text) : -1;
}

StringTableEntry replaceCharAt(const char* text, const char* replacement, S32 index)
{
   // A null text counts as empty, so every index is outside it and the error path returns the
   // interned empty text.
   const char* source = text ? text : "";
   S32 length = S32(std::strlen(source));
   if (index < 0 || index >= length || index >= kMaxEditedName)
   {
      Con::errorPrintf("replaceCharAt - index %d outside \"%s\"", index, source);
      return gInternTable->intern(source);
   }
   std::string copy(source);
   // A null or empty replacement writes a terminator, which cuts the text there: "abcd" at index 2
   // becomes "ab".
   copy[size_t(index)] = replacement ? replacement[0] : '\0';
   return gInternTable->intern(copy.c_str());
}
