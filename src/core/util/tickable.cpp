#include "core/util/tickable.h"

#include "core/util/vector.h"

namespace
{
struct TickState
{
   Vector<ITickable*> list;
   /// Index of the object being called while a pass runs, -1 outside; kept right when objects
   /// leave the list during the pass.
   S32 visiting = -1;
   U32 lastTime = 0;
   U32 lastTick = 0;
   U32 lastDelta = 0;
};

TickState& state()
{
   static TickState instance;
   return instance;
}

/// Calls 'visit' for every listed object; objects that leave the list meanwhile are not visited.
template<class Visit> void forEachTickable(Visit&& visit)
{
   TickState& s = state();
   for (s.visiting = 0; s.visiting < S32(s.list.size()); s.visiting++)
      visit(s.list[U32(s.visiting)]);
   s.visiting = -1;
}
} // namespace

ITickable::ITickable()
{
   state().list.push_back(this);
}

ITickable::~ITickable()
{
   TickState& s = state();
   S32 index = s.list.find_next(this);
   if (index < 0)
      return;
   s.list.erase(U32(index));
   if (index <= s.visiting)
      s.visiting--;
}

bool ITickable::advanceTickables(U32 elapsedMs)
{
   TickState& s = state();
   U32 targetTime = s.lastTime + elapsedMs;
   U32 targetTick = (targetTime + TickMask) & ~TickMask;
   bool ticked = false;

   if (((targetTick - s.lastTick) >> 5) != 0)
   {
      while (s.lastTick != targetTick)
      {
         forEachTickable(
             [](ITickable* object)
             {
                if (object->mProcessingTicks)
                   object->processTick();
             });
         s.lastTick += TickMs;
         ticked = true;
      }
   }

   s.lastDelta = (TickMs - (targetTime & TickMask)) & TickMask;
   F32 fraction = F32(s.lastDelta) / F32(TickMs);
   forEachTickable(
       [fraction](ITickable* object)
       {
          if (object->mProcessingTicks)
             object->interpolateTick(fraction);
       });

   F32 seconds = F32(elapsedMs) / 1000.0f;
   forEachTickable([seconds](ITickable* object) { object->advanceTime(seconds); });

   s.lastTime = targetTime;
   return ticked;
}

U32 ITickable::lastTime()
{
   return state().lastTime;
}

U32 ITickable::lastTick()
{
   return state().lastTick;
}

U32 ITickable::lastDelta()
{
   return state().lastDelta;
}
