#include "social/tiEvents.h"

#include "core/util/hashFunction.h"
#include "core/util/vector.h"
#include "social/tiPlatform.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace tiCore
{
namespace
{
const U32 BucketCount = 64;

struct EventHandlerEntry
{
   /// Compared as an unsigned number: -1 is the highest.
   U32 priority;
   bool displayFlag;
   void* userData;
   EventCallback callback;
   S32 id;
   /// The record a command handler's user data points into; shared with the dispatches that copied
   /// the entry, so removing the handler never frees it under a running callback.
   std::shared_ptr<void> record;
};

struct pvEventHandlerList
{
   String name;
   U32 hash;
   S32 nextId = 0;
   Vector<EventHandlerEntry> handlers;
};

struct CommandHandlerInfo
{
   S32 maxParams;
   EventCallback callback;
   void* userData;
};

struct Registry
{
   /// Lists still registered at program exit go with it.
   ~Registry()
   {
      for (Vector<pvEventHandlerList*>& bucket : buckets)
         for (pvEventHandlerList* list : bucket)
            delete list;
   }

   Vector<pvEventHandlerList*> buckets[BucketCount];
   tiPlatform::Mutex lock;
   DefaultEventCallback defaultHandler = nullptr;
};

Registry gRegistry;

U32 hashOf(const char* name)
{
   return computeJenkinsHash(name, U32(std::strlen(name)), 0);
}

Vector<pvEventHandlerList*>& bucketOf(U32 hash)
{
   return gRegistry.buckets[hash % BucketCount];
}

/// The first list with the hash; the caller holds the lock.
pvEventHandlerList* findList(U32 hash)
{
   for (pvEventHandlerList* list : bucketOf(hash))
      if (list->hash == hash)
         return list;
   return nullptr;
}

S32 findHandlerIndex(const pvEventHandlerList* list, S32 id)
{
   for (U32 i = 0; i < list->handlers.size(); i++)
      if (list->handlers[i].id == id)
         return S32(i);
   return -1;
}

bool isStillListed(U32 hash, S32 id)
{
   tiPlatform::ScopedLock lock(gRegistry.lock);
   pvEventHandlerList* list = lock.locked() ? findList(hash) : nullptr;
   return list && findHandlerIndex(list, id) >= 0;
}

S32 insertHandler(const char* name, EventHandlerEntry entry)
{
   tiPlatform::ScopedLock lock(gRegistry.lock);
   pvEventHandlerList* list = lock.locked() ? findList(hashOf(name)) : nullptr;
   if (!list)
      return -1;
   entry.id = list->nextId++;
   U32 at = 0;
   while (at < list->handlers.size() && list->handlers[at].priority > entry.priority)
      at++;
   list->handlers.insert(at, entry);
   return entry.id;
}

/// Splits the command's argument text for one command handler; parv[maxParams] takes the rest.
void splitArguments(CommandEvent* event, std::string& copy, S32 maxParams)
{
   event->parc = 1;
   if (!event->arguments || maxParams < 1)
   {
      event->parv[1] = nullptr;
      return;
   }
   copy = event->arguments;
   char* walk = copy.data();
   S32 last = maxParams < MaxParams - 1 ? maxParams : MaxParams - 1;
   for (S32 position = 1;; position++)
   {
      event->parv[position] = walk;
      event->parc = position + 1;
      char* space = position < last ? std::strchr(walk, ' ') : nullptr;
      if (!space)
         break;
      *space = 0;
      walk = space + 1;
   }
   event->parv[event->parc] = nullptr;
}

S32 runCommandHandler(TinyIRCEvent* base, void* data)
{
   CommandEvent* event = dynamic_cast<CommandEvent*>(base);
   const CommandHandlerInfo* record = static_cast<const CommandHandlerInfo*>(data);
   if (!event || !record->callback)
      return EH_CONTINUE;
   std::string copy;
   splitArguments(event, copy, record->maxParams);
   S32 answer = record->callback(event, record->userData);
   // The split pointed into the copy, which goes now.
   event->parc = 1;
   event->parv[1] = nullptr;
   return answer;
}
} // namespace

CommandEvent::CommandEvent(const char* eventName, Server* eventServer, const char* commandWord,
                           const char* argumentText)
    : TinyIRCEvent(eventName), server(eventServer), command(commandWord), arguments(nullptr),
      mArguments(argumentText ? argumentText : "")
{
   parv[0] = command.chars();
   if (argumentText)
      arguments = mArguments.chars();
}

bool createEventRegistry()
{
   return gRegistry.lock.create();
}

void destroyEventRegistry()
{
   {
      tiPlatform::ScopedLock lock(gRegistry.lock);
      for (Vector<pvEventHandlerList*>& bucket : gRegistry.buckets)
      {
         for (pvEventHandlerList* list : bucket)
            delete list;
         bucket.freeStorage();
      }
      gRegistry.defaultHandler = nullptr;
   }
   gRegistry.lock.destroy();
}

bool registerEvent(const char* name)
{
   tiPlatform::ScopedLock lock(gRegistry.lock);
   U32 hash = hashOf(name);
   if (!lock.locked() || findList(hash))
      return false;
   pvEventHandlerList* list = new pvEventHandlerList();
   list->name = name;
   list->hash = hash;
   bucketOf(hash).push_back(list);
   return true;
}

bool isEventRegistered(const char* name)
{
   tiPlatform::ScopedLock lock(gRegistry.lock);
   return lock.locked() && findList(hashOf(name)) != nullptr;
}

void unregisterEvent(const char* name)
{
   tiPlatform::ScopedLock lock(gRegistry.lock);
   if (!lock.locked())
      return;
   U32 hash = hashOf(name);
   Vector<pvEventHandlerList*>& bucket = bucketOf(hash);
   for (U32 i = 0; i < bucket.size(); i++)
      if (bucket[i]->hash == hash)
      {
         delete bucket[i];
         bucket.erase(i);
         return;
      }
}

S32 addEventHandler(const char* name, bool displayFlag, S32 priority, EventCallback callback, void* userData)
{
   return insertHandler(name, EventHandlerEntry{U32(priority), displayFlag, userData, callback, -1, nullptr});
}

S32 addNumericHandler(S32 number, bool displayFlag, S32 priority, EventCallback callback, void* userData)
{
   char name[16];
   std::snprintf(name, sizeof(name), "%03d", number);
   if (!isEventRegistered(name))
      registerEvent(name);
   return addEventHandler(name, displayFlag, priority, callback, userData);
}

void removeEventHandler(const char* name, S32 id)
{
   // The entry is let go outside the lock: it may hold the last share of a command record.
   EventHandlerEntry removed{};
   tiPlatform::ScopedLock lock(gRegistry.lock);
   pvEventHandlerList* list = lock.locked() ? findList(hashOf(name)) : nullptr;
   S32 index = list ? findHandlerIndex(list, id) : -1;
   if (index < 0)
      return;
   removed = list->handlers[U32(index)];
   list->handlers.erase(U32(index));
}

void* findEventHandlerData(const char* name, S32 id)
{
   tiPlatform::ScopedLock lock(gRegistry.lock);
   pvEventHandlerList* list = lock.locked() ? findList(hashOf(name)) : nullptr;
   S32 index = list ? findHandlerIndex(list, id) : -1;
   return index < 0 ? nullptr : list->handlers[U32(index)].userData;
}

String commandEventName(const char* command)
{
   std::string name = "Cmd.";
   for (const char* walk = command; *walk; walk++)
      name += char(std::tolower(static_cast<unsigned char>(*walk)));
   return String(name.c_str());
}

S32 addCommandHandler(const char* command, S32 priority, S32 maxParams, EventCallback callback,
                      void* userData)
{
   String name = commandEventName(command);
   if (!isEventRegistered(name.chars()) && !registerEvent(name.chars()))
      return -1;
   std::shared_ptr<CommandHandlerInfo> record(new CommandHandlerInfo{maxParams, callback, userData});
   return insertHandler(name.chars(),
                        EventHandlerEntry{U32(priority), true, record.get(), runCommandHandler, -1, record});
}

void removeCommandHandler(const char* command, S32 id)
{
   removeEventHandler(commandEventName(command).chars(), id);
}

bool dispatchEvent(TinyIRCEvent* event)
{
   U32 hash = hashOf(event->name);
   Vector<EventHandlerEntry> handlers;
   DefaultEventCallback defaultHandler;
   {
      tiPlatform::ScopedLock lock(gRegistry.lock);
      if (!lock.locked())
         return false;
      if (pvEventHandlerList* list = findList(hash))
         handlers = list->handlers;
      defaultHandler = gRegistry.defaultHandler;
   }

   bool ran = false;
   bool displayBlocked = false;
   for (const EventHandlerEntry& entry : handlers)
   {
      if (!entry.callback || (entry.displayFlag && displayBlocked) || !isStillListed(hash, entry.id))
         continue;
      ran = true;
      S32 answer = entry.callback(event, entry.userData);
      if (answer == EH_DID_DISPLAY)
         event->displayCount++;
      else if (answer == EH_BLOCK_DISPLAY)
         displayBlocked = true;
      else if (answer == EH_BLOCK_EVERYTHING)
         return true;
   }
   if (event->displayCount == 0 && defaultHandler)
      defaultHandler(event);
   return ran;
}

void setDefaultEventHandler(DefaultEventCallback callback)
{
   tiPlatform::ScopedLock lock(gRegistry.lock);
   if (lock.locked())
      gRegistry.defaultHandler = callback;
}
} // namespace tiCore
