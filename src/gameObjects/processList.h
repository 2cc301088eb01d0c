#pragma once

// The process lists: the server's and the client's lists of game objects that advance in fixed
// 32 ms ticks. The main loop's time handler advances each by the pass's time delta and learns
// whether a tick boundary passed. Until the game-object framework arrives no object joins them, so
// advancing keeps only the tick clock; the framework adds the objects and replaces this file.

#include "platform/types.h"

class ProcessList
{
public:
   static const U32 TickMs = 32;

   virtual ~ProcessList() = default;

   /// Advances the list's time by 'timeDelta' milliseconds; true when at least one tick ran.
   bool advanceTime(U32 timeDelta);

   U32 lastTime() const { return mLastTime; }
   /// The time of the last tick: always a multiple of TickMs.
   U32 lastTick() const { return mLastTick; }

protected:
   /// One tick of every object of the list.
   virtual void advanceObjects() {}

private:
   U32 mLastTime = 0;
   U32 mLastTick = 0;
};

class ServerProcessList : public ProcessList
{
public:
   static ServerProcessList* get();
};

class ClientProcessList : public ProcessList
{
public:
   static ClientProcessList* get();
};
