#include "platform/platformTimer.h"

#include "core/util/journal/process.h"
#include "platform/timeSource.h"

#include <map>
#include <memory>

namespace Platform
{
S32 backgroundSleepTime = 200;
S32 timeManagerProcessInterval = 1;
} // namespace Platform

TimeManager::TimeManager() : mTimer(PlatformTimer::makeNative())
{
   Process::processSignal().insertByOrder(this, &TimeManager::onProcess, 0.75f);
}

TimeManager::~TimeManager()
{
   Process::processSignal().removeDelegate(this, &TimeManager::onProcess);
   delete mTimer;
}

void TimeManager::onProcess()
{
   S32 elapsed = mTimer->elapsedMs();
   U32 threshold = mBackground ? mBackgroundInterval : mForegroundInterval;
   // Yield the processor for what is left of the pass's minimum length instead of spinning. The
   // last pass has no pass after it to keep apart from: it counts its minimum length without
   // waiting it out, so what the time event advances is as if it had waited.
   S32 remaining = S32(threshold - U32(elapsed));
   const bool lastPass = !mPaced || Process::isShutdownRequested();
   if (remaining > 0 && !lastPass)
      Platform::timeSource().sleepMilliseconds(U32(remaining));
   elapsed = mTimer->elapsedMs();
   mTimer->restart();
   if (remaining > 0 && lastPass)
      elapsed = S32(threshold);
   mTimeEvent.trigger(elapsed);
}

namespace
{
struct PrecisionTimerTable
{
   std::map<U32, std::unique_ptr<PlatformTimer>> timers;
   U32 nextId = 1;
};

PrecisionTimerTable& precisionTimers()
{
   static PrecisionTimerTable table;
   return table;
}
} // namespace

namespace PrecisionTimers
{
U32 start()
{
   PrecisionTimerTable& table = precisionTimers();
   U32 id = table.nextId++;
   table.timers[id].reset(PlatformTimer::makeNative());
   return id;
}

S32 peek(U32 id)
{
   PrecisionTimerTable& table = precisionTimers();
   auto found = table.timers.find(id);
   return found == table.timers.end() ? -1 : found->second->elapsedMs();
}

S32 stop(U32 id)
{
   S32 elapsed = peek(id);
   precisionTimers().timers.erase(id);
   return elapsed;
}
} // namespace PrecisionTimers
