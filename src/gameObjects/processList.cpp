#include "gameObjects/processList.h"

bool ProcessList::advanceTime(U32 timeDelta)
{
   const U32 targetTime = mLastTime + timeDelta;
   const U32 targetTick = targetTime - targetTime % TickMs;
   const bool ticked = mLastTick != targetTick;
   while (mLastTick != targetTick)
   {
      mLastTick += TickMs;
      advanceObjects();
   }
   mLastTime = targetTime;
   return ticked;
}

ServerProcessList* ServerProcessList::get()
{
   static ServerProcessList list;
   return &list;
}

ClientProcessList* ClientProcessList::get()
{
   static ClientProcessList list;
   return &list;
}
