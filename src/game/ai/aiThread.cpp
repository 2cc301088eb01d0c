#include "game/ai/aiThread.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "game/ai/charon.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "platform/platform.h"
#include "platform/threads/mutex.h"

#include <unordered_set>

CharonIterationThread::~CharonIterationThread()
{
   join();
}

void CharonIterationThread::run()
{
   mPlanner->mutex->acquire(true);
   if (priority != 0)
      setPriority(priority);
   bool stopped = false;
   while (shouldStop.load() == 0)
   {
      if (mPlanner->stopRequested.load() != 0)
      {
         stopped = true;
         break;
      }
      mPlanner->step();
      if (mPlanner->atEndOfThreadableSteps)
         break;
   }
   mPlanner->mutex->release();
   mPlanner->threadStepping.store(false);
   // Posted to the main thread; this thread waits until it has run.
   const char* argv[] = {stopped ? "onAIThreadStopped" : "getAITurnFinishedThreadedSteps"};
   Con::executeFunction(1, argv);
}

namespace
{
/// Whether a unit of 'copy' holds a plan that a unit of the manager's current turn holds.
bool turnHoldsPlansOf(const TurnState* copy, const DedavudeZozoroz* manager)
{
   const TurnState* live = manager ? manager->getTurnState() : nullptr;
   if (!copy || !live)
      return false;
   if (copy == live)
      return true;
   std::unordered_set<const Plan*> livePlans;
   for (const GamePlayer* unit : live->units)
      for (U32 i = 0; i < unit->plans.size(); i++)
         livePlans.insert(unit->plans.getPlan(i));
   for (const GamePlayer* unit : copy->units)
      for (U32 i = 0; i < unit->plans.size(); i++)
         if (livePlans.count(unit->plans.getPlan(i)))
            return true;
   return false;
}
} // namespace

namespace
{
/// Waits for a body to return, running the console calls it waits on meanwhile.
void waitForBody(Thread* thread)
{
   while (thread->isAlive())
   {
      if (Sim::runCrossThreadCalls() == 0)
         Platform::sleep(1);
   }
   thread->join();
}
} // namespace

void Charon::startThreadSteps()
{
   if (finished || !thread)
      return;
   // Joining a body that still steps would hold this thread while the body waits on it for its
   // progress calls.
   if (threadStepping.load())
   {
      Con::errorPrintf("charonDoThreadSteps - the AI thread is running, call refused");
      return;
   }
   // A body from an earlier pass has left its loop: it ends once its report has run.
   waitForBody(thread);
   copyHoldsLivePlans = turnHoldsPlansOf(turnState.get(), DedavudeZozoroz::instance());
   threadStepping.store(true);
   if (!thread->start(nullptr))
      threadStepping.store(false);
}

void Charon::stopThreadTerminally()
{
   if (thread)
   {
      S32 expected = 0;
      stopRequested.compare_exchange_strong(expected, 1);
      // The body may be waiting on a script call only this thread can run: run those while waiting.
      waitForBody(thread);
      delete thread;
      thread = nullptr;
   }
   delete mutex;
   mutex = nullptr;
}

bool Charon::tryEntry(const char* name)
{
   if (!mutex)
      return true;
   if (mutex->acquire(false))
      return true;
   Con::errorPrintf("%s - the AI thread is running, call refused", name);
   return false;
}

bool Charon::workerRunsOnLivePlans()
{
   if (!mutex || mutex->acquire(false))
   {
      if (mutex)
         mutex->release();
      return false;
   }
   return copyHoldsLivePlans;
}

void Charon::releaseEntry()
{
   if (mutex)
      mutex->release();
}

void Charon::initPostThreadSteps(const char* turnFile)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   const F32 turnStart = manager->turnStartTime;
   const F32 turnEnd = manager->turnEndTime;
   TurnState* loaded = manager->loadEncounterFile(turnFile ? turnFile : "", false);
   if (loaded)
      manager->resetMatch(true, loaded);
   else
      Con::errorPrintf("Charon::initPostThreadSteps - could not load the turn file %s",
                       turnFile ? turnFile : "");
   if (manager->pendingSideStatusRelease)
   {
      manager->releaseTeamSideStatus(manager->pendingSideStatusReleaseTeam);
      manager->pendingSideStatusRelease = false;
   }
   manager->turnStartTime = turnStart;
   manager->turnEndTime = turnEnd;
   manager->setPlaybackTime(turnStart);
   const char* argv[] = {"redoAIStrategyStrings"};
   Con::executeFunction(1, argv);
   if (finishedEarly)
   {
      manager->saveEncounter(saveTurnFile ? saveTurnFile : "", "", false);
      finished = true;
   }
}
