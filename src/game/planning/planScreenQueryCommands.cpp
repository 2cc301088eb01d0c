// What the planning screen's scripts ask about mission items and about where units appear on the
// screen of the plan view ("PlanGui"). Everything only reads; a missing unit, item or view answers
// "-1 -1" (or "" and 0 where the query says so).

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "core/strings/internTable.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/missionItem.h"
#include "game/match/turnState.h"
#include "game/planning/planCommandArgs.h"
#include "game/world/gamePlayer.h"
#include "gui/3d/guiTSControl.h"

#include <cmath>
#include <cstdio>

namespace
{
const char* const kNoScreenPosition = "-1 -1";

/// The mission items of the running turn, in list order.
Vector<const MissionItem*> missionItems()
{
   Vector<const MissionItem*> items;
   if (const TurnState* state = planCurrentTurn())
      for (const ObjectBase* object : state->objects)
         if (object && object->objectType == OT_MissionItem)
            items.push_back(static_cast<const MissionItem*>(object));
   return items;
}

const MissionItem* nthMissionItem(const char* text)
{
   const S32 n = planIntegerArg(text);
   const Vector<const MissionItem*> items = missionItems();
   return n >= 0 && n < S32(items.size()) ? items[n] : nullptr;
}

/// The map point on the plan view's screen; false without the view.
bool screenPoint(const Point2F& point, Point2F& out)
{
   const GuiTSCtrl* view = Sim::lookupObjectOf<GuiTSCtrl>("PlanGui");
   if (!view)
      return false;
   Point3F screen;
   view->project(gameToWorldCoordFrom2D(point, true), &screen);
   out = Point2F(screen.x, screen.y);
   return true;
}

const char* screenPositionText(const Point2F& point)
{
   Point2F screen;
   return screenPoint(point, screen) ? planPositionText(screen) : kNoScreenPosition;
}

/// The offsets of the eight directions, clockwise from up the map; the diagonals 0.72 on each axis.
const Point2F kDirections[8] = {Point2F(0.0f, -1.0f),  Point2F(0.72f, -0.72f), Point2F(1.0f, 0.0f),
                                Point2F(0.72f, 0.72f), Point2F(0.0f, 1.0f),    Point2F(-0.72f, 0.72f),
                                Point2F(-1.0f, 0.0f),  Point2F(-0.72f, -0.72f)};

/// The offset of a direction 0 to 7 from a unit, 50 map units long; none for other directions.
Point2F directionOffset(S32 direction)
{
   return direction >= 0 && direction < 8 ? kDirections[direction] * 50.0f : Point2F(0.0f, 0.0f);
}
} // namespace

// --- mission items ----------------------------------------------------------------------------------

ConsoleFunction(getNMissionItems, S32, 1, 1, "")
{
   return S32(missionItems().size());
}

ConsoleFunction(getNthMissionItemCityObject, const char*, 2, 2, "")
{
   const MissionItem* item = nthMissionItem(argv[1]);
   return item && item->cityItemName ? item->cityItemName : "";
}

ConsoleFunction(getNthMissionItemPosition, const char*, 2, 2, "")
{
   const MissionItem* item = nthMissionItem(argv[1]);
   return item ? planPositionText(item->getPosition()) : kNoScreenPosition;
}

ConsoleFunction(getItemPosByCityObject, const char*, 2, 2, "")
{
   StringTableEntry name = gInternTable->intern(argv[1]);
   for (const MissionItem* item : missionItems())
      if (item->cityItemName == name)
         return planPositionText(item->getPosition());
   return kNoScreenPosition;
}

// --- units on the screen ------------------------------------------------------------------------------
// The unit's own place is projected; the offsets and the rectangle go around where it is drawn.

ConsoleFunction(getCameraPosOfPlayerWithId, const char*, 2, 2, "")
{
   const GamePlayer* unit = planUnitArg(argv[1]);
   return unit ? screenPositionText(unit->getPosition()) : kNoScreenPosition;
}

ConsoleFunction(getCameraPosOfPlayerWithIdRad, const char*, 3, 3, "")
{
   const GamePlayer* unit = planUnitArg(argv[1]);
   if (!unit)
      return kNoScreenPosition;
   return screenPositionText(unit->getDrawPosition() + directionOffset(planIntegerArg(argv[2])));
}

ConsoleFunction(getPlayerScreenRectFor, const char*, 3, 3, "")
{
   const GamePlayer* unit = planUnitArg(argv[1]);
   Point2F low, high;
   const Point2F reach(38.5f, 38.5f);
   if (!unit || !screenPoint(unit->getDrawPosition() - reach, low) ||
       !screenPoint(unit->getDrawPosition() + reach, high))
      return kNoScreenPosition;
   char* buffer = Con::reserveReturnBuffer(96);
   std::snprintf(buffer, 96, "%g %g %g %g", double(low.x), double(low.y), double(high.x - low.x),
                 double(high.y - low.y));
   return buffer;
}
