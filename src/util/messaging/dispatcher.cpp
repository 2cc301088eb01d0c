#include "util/messaging/dispatcher.h"

#include "console/console.h"
#include "console/nameHashTable.h"
#include "console/sim.h"
#include "util/messaging/message.h"

#include <memory>
#include <mutex>

namespace Dispatcher
{
namespace
{
struct QueueEntry
{
   /// Interned case-insensitively: the letter case under which the text was first interned.
   StringTableEntry name;
   /// Not owned; the front is called first.
   Vector<IMessageListener*> listeners;
};

/// The queues of the process. Entries are found by the exact text of the queue name.
class QueueRegistry
{
public:
   ~QueueRegistry()
   {
      for (QueueEntry* entry : mEntries)
         delete entry;
   }

   std::recursive_mutex mutex;

   QueueEntry* find(const char* name) const { return mTable.find(name); }

   void add(const char* name)
   {
      InternTable::createGlobal();
      QueueEntry* entry = new QueueEntry{gInternTable->intern(name), {}};
      mTable.insert(entry, name);
      mEntries.push_back(entry);
   }

   /// Takes the listener out of every queue, also those being unregistered.
   void forget(IMessageListener* listener)
   {
      for (QueueEntry* entry : mEntries)
         entry->listeners.remove(listener);
      for (QueueEntry* entry : mLeaving)
         entry->listeners.remove(listener);
   }

   /// While its listeners are told it is gone, a queue taken out of the registry still loses those
   /// that are destroyed meanwhile.
   void beginLeaving(QueueEntry* entry) { mLeaving.push_back(entry); }
   void endLeaving(QueueEntry* entry) { mLeaving.remove(entry); }

   /// Takes the entry out of the registry; the caller frees it.
   QueueEntry* remove(const char* name)
   {
      QueueEntry* entry = mTable.remove(name);
      if (entry)
         mEntries.remove(entry);
      return entry;
   }

private:
   NameHashTable<QueueEntry> mTable{64, true};
   Vector<QueueEntry*> mEntries;
   Vector<QueueEntry*> mLeaving;
};

QueueRegistry& registry()
{
   static QueueRegistry sRegistry;
   return sRegistry;
}

typedef std::lock_guard<std::recursive_mutex> Lock;

/// Hands the message to the queue's listeners, front first, until one answers false. Listeners may
/// change the list, unregister the queue or delete other listeners while they run, so the walk goes
/// over a copy of the list and calls only those still in the queue.
template<class Deliver> bool deliverToQueue(const char* queue, Deliver&& deliver)
{
   QueueRegistry& queues = registry();
   Lock lock(queues.mutex);
   QueueEntry* entry = queues.find(queue);
   if (!entry)
   {
      Con::errorPrintf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", queue);
      return true;
   }
   const StringTableEntry name = entry->name;
   const Vector<IMessageListener*> snapshot = entry->listeners;
   for (IMessageListener* listener : snapshot)
   {
      entry = queues.find(queue);
      if (!entry)
         break;
      if (entry->listeners.contains(listener) && !deliver(listener, name))
         return false;
   }
   return true;
}

/// Holds one reference on a message for the length of a dispatch.
class MessageReference
{
public:
   explicit MessageReference(Message* message) : mMessage(message) { mMessage->incRefCount(); }
   ~MessageReference() { mMessage->decRefCount(); }
   MessageReference(const MessageReference&) = delete;
   MessageReference& operator=(const MessageReference&) = delete;

private:
   Message* mMessage;
};
} // namespace

// --- listeners ------------------------------------------------------------------------------------------

IMessageListener::~IMessageListener()
{
   // Every queue is searched rather than only those named in the list: a queue is found by the
   // exact text it was registered under, which its interned name need not match in letter case.
   Lock lock(registry().mutex);
   registry().forget(this);
   mQueues.clear();
}

void IMessageListener::onAddToQueue(StringTableEntry queue)
{
   mQueues.push_back(queue);
}

void IMessageListener::onRemoveFromQueue(StringTableEntry queue)
{
   mQueues.remove(queue);
}

// --- queues ---------------------------------------------------------------------------------------------

void registerMessageQueue(const char* queue)
{
   // Held across the test and the insert, so two threads cannot both add the same queue.
   Lock lock(registry().mutex);
   if (!registry().find(queue))
      registry().add(queue);
}

void unregisterMessageQueue(const char* queue)
{
   Lock lock(registry().mutex);
   std::unique_ptr<QueueEntry> entry(registry().remove(queue));
   if (!entry)
      return;
   // A listener's callback may destroy another listener of the queue: each leaves the list before
   // it is told, and one destroyed meanwhile leaves it through forget().
   registry().beginLeaving(entry.get());
   while (!entry->listeners.empty())
   {
      IMessageListener* listener = entry->listeners.front();
      entry->listeners.pop_front();
      listener->onRemoveFromQueue(entry->name);
   }
   registry().endLeaving(entry.get());
}

bool isQueueRegistered(const char* queue)
{
   Lock lock(registry().mutex);
   return registry().find(queue) != nullptr;
}

bool registerMessageListener(const char* queue, IMessageListener* listener)
{
   Lock lock(registry().mutex);
   registerMessageQueue(queue);
   QueueEntry* entry = registry().find(queue);
   if (!entry)
   {
      Con::errorPrintf("Dispatcher::registerMessageListener - Queue '%s' not found?! It should have been "
                       "added automatically!",
                       queue);
      return false;
   }
   if (entry->listeners.contains(listener))
      return false;
   entry->listeners.push_front(listener);
   listener->onAddToQueue(entry->name);
   return true;
}

void unregisterMessageListener(const char* queue, IMessageListener* listener)
{
   Lock lock(registry().mutex);
   QueueEntry* entry = registry().find(queue);
   if (!entry || !entry->listeners.contains(listener))
      return;
   listener->onRemoveFromQueue(entry->name);
   // Looked up again: the listener's callback may have changed the queue.
   if ((entry = registry().find(queue)) != nullptr)
      entry->listeners.remove(listener);
}

// --- dispatching ----------------------------------------------------------------------------------------

bool dispatchMessage(const char* queue, const char* event, const char* data)
{
   return deliverToQueue(queue, [&](IMessageListener* listener, StringTableEntry name)
                         { return listener->onMessageReceived(name, event, data); });
}

bool dispatchMessageObject(const char* queue, Message* message)
{
   if (!message)
      return true;
   MessageReference hold(message);
   Lock lock(registry().mutex);
   if (!registry().find(queue))
   {
      Con::errorPrintf("Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue '%s'", queue);
      return true;
   }
   if (!message->isProperlyAdded())
   {
      const S32 id = findFreeMessageId();
      if (id == -1)
      {
         Con::errorPrintf(
             "dispatchMessageObject: Message was not registered and no more object IDs are available for "
             "messages");
         return false;
      }
      message->registerWithSimAsId(SimObjectId(id));
   }
   return deliverToQueue(queue, [&](IMessageListener* listener, StringTableEntry name)
                         { return listener->onMessageObjectReceived(name, message); });
}

S32 findFreeMessageId()
{
   const SimObjectId id = Sim::freeMessageObjectId();
   return id == Sim::InvalidObjectId ? -1 : S32(id);
}
} // namespace Dispatcher

// --- console functions ----------------------------------------------------------------------------------

namespace
{
Dispatcher::IMessageListener* listenerNamed(const char* text)
{
   return dynamic_cast<Dispatcher::IMessageListener*>(Sim::lookupObject(text));
}
} // namespace

ConsoleFunction(registerMessageQueue, void, 2, 2, "")
{
   Dispatcher::registerMessageQueue(argv[1]);
}

ConsoleFunction(unregisterMessageQueue, void, 2, 2, "")
{
   Dispatcher::unregisterMessageQueue(argv[1]);
}

ConsoleFunction(isQueueRegistered, bool, 2, 2, "")
{
   return Dispatcher::isQueueRegistered(argv[1]);
}

ConsoleFunction(registerMessageListener, bool, 3, 3, "")
{
   Dispatcher::IMessageListener* listener = listenerNamed(argv[2]);
   if (!listener)
   {
      Con::errorPrintf(
          "registerMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return false;
   }
   return Dispatcher::registerMessageListener(argv[1], listener);
}

ConsoleFunction(unregisterMessageListener, void, 3, 3, "")
{
   Dispatcher::IMessageListener* listener = listenerNamed(argv[2]);
   if (!listener)
   {
      Con::errorPrintf(
          "unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!");
      return;
   }
   Dispatcher::unregisterMessageListener(argv[1], listener);
}

ConsoleFunction(dispatchMessage, bool, 3, 4, "")
{
   return Dispatcher::dispatchMessage(argv[1], argv[2], argc > 3 ? argv[3] : "");
}

ConsoleFunction(dispatchMessageObject, bool, 3, 3, "")
{
   Message* message = Sim::lookupObjectOf<Message>(argv[2]);
   if (!message)
   {
      Con::errorPrintf("dispatchMessageObject - Unable to find message object");
      return false;
   }
   return Dispatcher::dispatchMessageObject(argv[1], message);
}
