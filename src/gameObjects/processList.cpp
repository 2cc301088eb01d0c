#include "gameObjects/processList.h"

#include "gameObjects/gameConnection.h"
#include "gameObjects/moveList.h"
#include "gameObjects/processObject.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <vector>

namespace
{
/// Puts a scene object that starts or stops ticking into the list of its side.
void tickingHook(SceneObject* object, bool on)
{
   ProcessList* list = object->isGhost() ? static_cast<ProcessList*>(ClientProcessList::get())
                                         : static_cast<ProcessList*>(ServerProcessList::get());
   if (on)
      list->addObject(object);
   else
      list->removeObject(object);
}

struct TickingHookInstaller
{
   TickingHookInstaller() { SceneObject::setTickingHook(tickingHook); }
} gTickingHookInstaller;
} // namespace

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

S32 ProcessList::findEntry(const SceneObject* object) const
{
   for (U32 i = 0; i < mEntries.size(); i++)
      if (mEntries[i].object == object)
         return S32(i);
   return -1;
}

bool ProcessList::containsObject(SceneObject* object) const
{
   return findEntry(object) >= 0;
}

void ProcessList::addObject(SceneObject* object)
{
   ProcessObject* process = dynamic_cast<ProcessObject*>(object);
   if (!process || findEntry(object) >= 0)
      return;
   mEntries.push_back({object, process});
}

void ProcessList::removeObject(SceneObject* object)
{
   const S32 index = findEntry(object);
   if (index >= 0)
      mEntries.erase(U32(index));
}

Vector<SceneObject*> ProcessList::tickOrder() const
{
   std::vector<Entry> order(mEntries.begin(), mEntries.end());
   std::stable_sort(order.begin(), order.end(),
                    [](const Entry& a, const Entry& b)
                    {
                       // Keyed entries first, ascending; unkeyed ones keep the join order.
                       const U32 keyA = a.process->orderKey;
                       const U32 keyB = b.process->orderKey;
                       if ((keyA != 0) != (keyB != 0))
                          return keyA != 0;
                       return keyA < keyB;
                    });
   std::vector<SceneObject*> objects;
   for (const Entry& entry : order)
      objects.push_back(entry.object);
   // Each entry that ticks after another moves once to the place right after it, so a cycle of
   // such orderings cannot loop.
   for (const Entry& entry : order)
   {
      SceneObject* after = entry.object->tickAfterObject();
      if (!after || after == entry.object || findEntry(after) < 0)
         continue;
      objects.erase(std::find(objects.begin(), objects.end(), entry.object));
      objects.insert(std::find(objects.begin(), objects.end(), after) + 1, entry.object);
   }
   Vector<SceneObject*> result;
   for (SceneObject* object : objects)
      result.push_back(object);
   return result;
}

void ProcessList::advanceObjects()
{
   // An entry may leave the list (or delete others) while the tick runs: each is looked up again
   // before it ticks.
   const Vector<SceneObject*> order = tickOrder();
   for (SceneObject* object : order)
   {
      const S32 index = findEntry(object);
      if (index >= 0)
         mEntries[index].process->processTick(nullptr);
   }
}

ServerProcessList* ServerProcessList::get()
{
   static ServerProcessList list;
   return &list;
}

void ClientProcessList::advanceObjects()
{
   if (GameConnection* connection = GameConnection::getConnectionToServer())
   {
      while (connection->isPlayingDemo())
      {
         const U32 type = connection->nextDemoBlockType();
         // False when the demo has ended, which deleted the connection.
         if (!connection->playNextDemoBlock())
            return;
         if (type == GameConnection::MoveDemoBlock)
            break;
      }
      connection->moveList()->collectMove();
   }
   ProcessList::advanceObjects();
}

ClientProcessList* ClientProcessList::get()
{
   static ClientProcessList list;
   return &list;
}
