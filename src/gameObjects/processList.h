#pragma once

// The process lists: the server's and the client's lists of game objects that advance in fixed
// 32 ms ticks. The main loop's time handler advances each by the pass's time delta and learns
// whether a tick boundary passed; each tick calls processTick on every entry of the list, in the
// order ProcessObject describes. Scene objects that are process objects join the list of their
// side (ghosts the client's) through SceneObject::enableTicking.

#include "core/util/vector.h"
#include "platform/types.h"

class ProcessObject;
class SceneObject;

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

   /// Adds or removes a scene object that is a process object (others are ignored).
   void addObject(SceneObject* object);
   void removeObject(SceneObject* object);
   bool containsObject(SceneObject* object) const;
   U32 objectCount() const { return mEntries.size(); }
   /// The entries in the order the next tick runs them.
   Vector<SceneObject*> tickOrder() const;

protected:
   /// One tick of every object of the list.
   virtual void advanceObjects();

private:
   struct Entry
   {
      SceneObject* object;
      ProcessObject* process;
   };
   S32 findEntry(const SceneObject* object) const;

   U32 mLastTime = 0;
   U32 mLastTick = 0;
   /// The entries in the order they joined.
   Vector<Entry> mEntries;
};

class ServerProcessList : public ProcessList
{
public:
   static ServerProcessList* get();
};

/// While the connection to the server plays a demo back, each client tick first acts on the
/// demo's blocks up to and including the tick's move block; when the demo ends first, the tick
/// ends there.
class ClientProcessList : public ProcessList
{
public:
   static ClientProcessList* get();

protected:
   void advanceObjects() override;
};
