/*
 * Drives a city clock and slides squad markers, both from CityTicker::advanceTime. While the clock
 * runs, a call fires at most one script tick; then the listed squads are moved, and if one of them
 * was in motion the city text boxes are removed and rebuilt through a hook. Scripts give a squad
 * its target and velocity, list it with the ticker and start the clock with an interval. Both
 * halves read initiatingAIBreak, and the clock goes first, so the call whose tick clears the flag
 * no longer marks squads with it.
 */
#include "game/encounter/cityTicker.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/levelPreparation.h"
#include "math/mathTypes.h"
#include "platform/timeSource.h"

#include <algorithm>

IMPLEMENT_CONOBJECT(Squad);
SIM_REF_TYPE(Squad);
DefineSimCreateExport(Squad);
IMPLEMENT_CONOBJECT(CityTicker);
SIM_REF_TYPE(CityTicker);
DefineSimCreateExport(CityTicker);

void (*gRebuildCityTextHook)() = nullptr;

// --- squads ------------------------------------------------------------------------------------------------

void Squad::initPersistFields()
{
   REGISTER_FIELDS_ONCE(Squad);
   registerField("position", TypePoint3F, Offset(position, Squad));
   registerField("currentRenderPos", TypePoint3F, Offset(currentRenderPos, Squad));
   Parent::initPersistFields();
}

void Squad::setTargetRenderPos(const Point3F& target, F32 time, bool flag)
{
   targetRenderPos = target;
   // A target 100 units away with a time of 1500 gives a speed of 100 * 0.75 / 1500 = 0.05. The
   // floor of 1 keeps a zero or negative time from dividing by zero or turning the marker round.
   velocity = (target - currentRenderPos) * 0.75f / std::max(1.0f, time);
   aiBreakFlag = flag;
}

ConsoleMethod(Squad, setTargetRenderPos, void, 7, 7, "")
{
   const Point3F target(LevelPrep::floatArgument(argv[2]), LevelPrep::floatArgument(argv[3]),
                        LevelPrep::floatArgument(argv[4]));
   object->setTargetRenderPos(target, LevelPrep::floatArgument(argv[5]), LevelPrep::boolArgument(argv[6]));
}

// --- the ticker
// ----------------------------------------------------------------------------------------------

void CityTicker::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityTicker);
   registerField("initiatingAIBreak", TypeS32, Offset(initiatingAIBreak, CityTicker));
   Parent::initPersistFields();
}

void CityTicker::advanceCityTime()
{
   const U32 now = Platform::timeSource().tickMilliseconds();
   const F32 waited = F32(now - lastAdvance);
   // A pending break stretches this one wait: an interval of 2000 becomes 5000 milliseconds.
   const F32 interval = initiatingAIBreak == 1 ? 2.5f * advanceInterval : advanceInterval;
   if (waited < interval)
      return;
   const char* call[1] = {"doCityAdvanceTimeTick"};
   Con::executeFunction(1, call);
   // Cleared after the script call, so the tick's script can still read the field as 1.
   if (initiatingAIBreak == 1)
      initiatingAIBreak = 0;
   // Counted from now, not from the due time: a late tick delays the next one and missed ticks are
   // not made up.
   lastAdvance = now;
}

bool CityTicker::moveSquad(Squad& squad, F32 seconds)
{
   if (squad.velocity.isZero())
      return false;
   if (initiatingAIBreak == 1)
      squad.aiBreakFlag = true;
   const Point3F toTarget = squad.targetRenderPos - squad.currentRenderPos;
   // Snaps to the target when less than one millisecond of travel is left or the marker has gone
   // past. At speed 0.05 with 1 unit left, a 50 millisecond step overshoots by 1.5; the next call
   // sees the negative dot product and puts the marker on the target.
   if (squad.velocity.lenSquared() > toTarget.lenSquared() || mDot(squad.velocity, toTarget) < 0.0f)
   {
      squad.currentRenderPos = squad.targetRenderPos;
      squad.velocity = Point3F(0.0f, 0.0f, 0.0f);
   }
   else
      squad.currentRenderPos += squad.velocity * std::min(50.0f, 1000.0f * seconds);
   Con::executeMethod0(&squad, "updateTSObject");
   return true;
}

void CityTicker::advanceTime(F32 seconds)
{
   if (advancingTime)
      advanceCityTime();
   bool moved = false;
   // moveSquad stands left of the || so that it runs for the remaining squads even after one has
   // moved.
   for (const SimObjectPtr<Squad>& squad : squads)
      if (squad)
         moved = moveSquad(*squad, seconds) || moved;
   if (!moved)
      return;
   const char* call[1] = {"removeCityTextBoxes"};
   Con::executeFunction(1, call);
   if (gRebuildCityTextHook)
      gRebuildCityTextHook();
}

namespace
{
Squad* squadArgument(const char* text)
{
   return Sim::lookupObjectOf<Squad>(text);
}
} // namespace

ConsoleMethod(CityTicker, addSquadToList, void, 3, 3, "")
{
   if (Squad* squad = squadArgument(argv[2]))
      object->squads.push_back(squad);
}

ConsoleMethod(CityTicker, removeSquadFromList, void, 3, 3, "")
{
   Squad* squad = squadArgument(argv[2]);
   if (!squad)
   {
      Con::errorPrintf("FATAL ERROR COULD NOT FIND SQUAD %s", argv[2]);
      return;
   }
   for (U32 i = 0; i < object->squads.size(); i++)
      if (object->squads[i] == squad)
      {
         object->squads.erase(i);
         return;
      }
   Con::errorPrintf("FATAL ERROR COULD NOT FIND SQUAD IN LIST");
}

ConsoleMethod(CityTicker, startAdvancingCityTime, void, 3, 3, "")
{
   object->advanceInterval = LevelPrep::floatArgument(argv[2]);
   object->advancingTime = true;
}

ConsoleMethod(CityTicker, stopAdvancingCityTime, void, 2, 2, "")
{
   object->advancingTime = false;
}

ConsoleMethod(CityTicker, initiateAIBreak, void, 2, 2, "")
{
   object->initiatingAIBreak = 1;
}
