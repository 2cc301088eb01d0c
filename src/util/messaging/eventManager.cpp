/*
 * Gives scripts named events on top of one dispatcher queue. A posted event travels through the
 * Dispatcher to the manager's own listener, which finds the event's subscriber list and calls a
 * script method on each live subscriber. The manager holds the names of the registered events and
 * the listener owns the lists, so registering, unregistering and clearing touch both. An event
 * must be registered before anyone can subscribe to it, and a queue must be set before anything
 * can be posted.
 */
#include "util/messaging/eventManager.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <string>

IMPLEMENT_CONOBJECT(EventManager);
SIM_REF_TYPE(EventManager);
DefineSimCreateExport(EventManager);

namespace
{
StringTableEntry intern(const char* text)
{
   InternTable::createGlobal();
   return gInternTable->intern(text);
}
} // namespace

// --- the listener -----------------------------------------------------------------------------------

EventManagerListener::EventManagerListener() : mTable(new NameHashTable<SubscriberList>(64, true)) {}

EventManagerListener::~EventManagerListener()
{
   clear();
}

void EventManagerListener::addList(const char* event)
{
   // The table finds a list by its event, while mLists is what clear() walks to free them; a list
   // has to be in both.
   SubscriberList* list = new SubscriberList();
   mTable->insert(list, event);
   mLists.push_back(list);
}

void EventManagerListener::removeList(const char* event)
{
   SubscriberList* list = mTable->remove(event);
   if (!list)
      return;
   mLists.remove(list);
   delete list;
}

void EventManagerListener::clear()
{
   for (SubscriberList* list : mLists)
      delete list;
   mLists.clear();
   // The old table still points at the lists just deleted, so it is replaced as a whole.
   mTable.reset(new NameHashTable<SubscriberList>(64, true));
}

// Duplicates are not looked for: an object that subscribes twice to an event is called twice.
void EventManagerListener::subscribe(SubscriberList& list, SimObject* listener, StringTableEntry callback,
                                     StringTableEntry event)
{
   EventSubscription subscription;
   subscription.listener = listener;
   subscription.callback = callback;
   subscription.event = event;
   // Positions change when entries are erased, so the serial is what identifies a subscription
   // after a callback has run.
   subscription.serial = mNextSerial++;
   list.push_back(subscription);
}

// Takes out one subscription at most. An entry whose callback is still running is only flagged,
// because the walk in onMessageReceived() has yet to lower its callDepth; that walk erases it
// afterwards.
void EventManagerListener::removeFirstOf(SubscriberList& list, SimObject* listener)
{
   for (U32 i = 0; i < list.size(); i++)
   {
      if (list[i].listener.get() != listener)
         continue;
      if (list[i].callDepth > 0)
         list[i].removeFlag = true;
      else
         list.erase_fast(i);
      return;
   }
}

S32 EventManagerListener::indexOfSerial(const SubscriberList& list, U32 serial)
{
   for (U32 i = 0; i < list.size(); i++)
      if (list[i].serial == serial)
         return S32(i);
   return -1;
}

bool EventManagerListener::onMessageReceived(StringTableEntry, const char* event, const char* data)
{
   SubscriberList* list = find(event);
   // Subscribers' scripts may subscribe, remove or drop whole events while the walk runs: the walk
   // goes by index and looks its list up again after every call.
   for (U32 i = 0; list && i < list->size();)
   {
      EventSubscription& subscription = (*list)[i];
      SimObject* listener = subscription.listener.get();
      if (!listener)
      {
         // The subscriber object is gone. The index stays, since another entry may now occupy this
         // position.
         list->erase_fast(i);
         continue;
      }
      // A flagged entry belongs to a call further up the stack, which happens when a callback
      // posts its own event again. It gets no more calls, and the outer walk erases it.
      if (subscription.removeFlag)
      {
         i++;
         continue;
      }
      // Copied before the call: a callback that subscribes can make the list reallocate, which
      // would leave the reference above dangling.
      const U32 serial = subscription.serial;
      const StringTableEntry callback = subscription.callback;
      subscription.callDepth++;
      Con::executeMethod1(listener, callback, data);

      // The callback may have unregistered the event or cleared them all, which frees the list; it
      // must not be touched then.
      if (find(event) != list)
         break;
      const S32 index = indexOfSerial(*list, serial);
      // A nested walk drops the entry when its object was deleted during the call, so there is no
      // depth left to lower.
      if (index < 0)
         continue;
      EventSubscription& after = (*list)[U32(index)];
      // Only the outermost call erases: with a callback that posts its own event once, the depth
      // goes 1, 2, 1, 0 and the flag takes effect at 0.
      if (--after.callDepth == 0 && after.removeFlag)
         list->erase_fast(U32(index));
      else
         i++;
   }
   // Always passes the message on, so other listeners in the queue get it too.
   return true;
}

// --- the manager ------------------------------------------------------------------------------------

EventManager::~EventManager()
{
   setMessageQueue("");
   // setMessageQueue() clears the events only when the current queue is registered, so they are
   // cleared here for the other case.
   clearEvents();
}

void EventManager::initPersistFields()
{
   REGISTER_FIELDS_ONCE(EventManager);
   registerFieldWithAccessors("queue", TypeString, Offset(mQueue, EventManager), setQueueField,
                              defaultFieldGetFn, "List of events currently waiting");
}

bool EventManager::setQueueField(void* object, void*, const char*, const char* value)
{
   static_cast<EventManager*>(static_cast<ConsoleObject*>(object))->setMessageQueue(value);
   return false;
}

// Leaving a registered queue drops every event and subscription and removes the queue for its
// other listeners as well, even when the new name equals the old one. Events registered while no
// queue was set are kept.
void EventManager::setMessageQueue(const char* queue)
{
   if (mQueue && Dispatcher::isQueueRegistered(mQueue))
   {
      clearEvents();
      Dispatcher::unregisterMessageListener(mQueue, &mListener);
      Dispatcher::unregisterMessageQueue(mQueue);
   }
   if (!queue || !*queue)
      return;
   Dispatcher::registerMessageQueue(queue);
   Dispatcher::registerMessageListener(queue, &mListener);
   mQueue = intern(queue);
}

void EventManager::clearEvents()
{
   mListener.clear();
   mEvents.clear();
}

bool EventManager::registerEvent(const char* event)
{
   StringTableEntry name = intern(event);
   // Interned names are compared, and interning ignores letter case, so "Hit" and "hit" count as
   // the same event here.
   if (mEvents.contains(name))
   {
      Con::warnPrintf("EventManager::registerEvent - event %s already registered", name);
      return false;
   }
   mEvents.push_back(name);
   mListener.addList(event);
   return true;
}

// Frees the subscriptions at once, even from inside one of their callbacks; the running walk
// notices that the list is gone and stops.
void EventManager::unregisterEvent(const char* event)
{
   S32 index = mEvents.find_next(intern(event));
   if (index < 0)
      return;
   mEvents.erase_fast(U32(index));
   mListener.removeList(event);
}

bool EventManager::isRegisteredEvent(const char* event) const
{
   return mEvents.contains(intern(event));
}

bool EventManager::postEvent(const char* event, const char* data)
{
   if (!mQueue || !*mQueue)
   {
      Con::errorPrintf("EventManager::postEvent - No queue name set on EventManager");
      return false;
   }
   // An event without a subscriber list also gives true, as the manager's listener ignores it;
   // false means that another listener in the queue stopped the dispatch.
   return Dispatcher::dispatchMessage(mQueue, event, data);
}

bool EventManager::subscribe(SimObject* listener, const char* event, const char* callback)
{
   if (!listener)
   {
      Con::warnPrintf("EventManager::subscribe - Invalid listener.");
      return false;
   }
   EventManagerListener::SubscriberList* list = isRegisteredEvent(event) ? mListener.find(event) : nullptr;
   // An event registered under another letter case has no list under this text.
   if (!list)
   {
      Con::warnPrintf("EventManager::subscribe - %s is not a registered event.", event);
      return false;
   }
   StringTableEntry method = nullptr;
   // Without a callback name the method is "on" plus the event as the caller wrote it: "Hit" calls
   // onHit.
   if (callback && *callback)
      method = intern(callback);
   else
      method = intern((std::string("on") + event).c_str());
   mListener.subscribe(*list, listener, method, intern(event));
   return true;
}

void EventManager::remove(SimObject* listener, const char* event)
{
   EventManagerListener::SubscriberList* list = isRegisteredEvent(event) ? mListener.find(event) : nullptr;
   if (list && listener)
      mListener.removeFirstOf(*list, listener);
}

void EventManager::removeAll(SimObject* listener)
{
   const Vector<StringTableEntry> events = mEvents;
   for (StringTableEntry event : events)
      remove(listener, event);
}

void EventManager::dumpEvents() const
{
   Con::normalPrintf("%s Events", mQueue ? mQueue : "");
   for (StringTableEntry event : mEvents)
      Con::normalPrintf("   %s", event);
}

void EventManager::dumpSubscribers(const char* event) const
{
   if (!event)
   {
      // The heading alone: each event names itself in its own heading below.
      Con::normalPrintf("%s Events", mQueue ? mQueue : "");
      for (StringTableEntry registered : mEvents)
         dumpSubscribers(registered);
      return;
   }
   const EventManagerListener::SubscriberList* list = mListener.find(event);
   if (!list)
   {
      Con::warnPrintf("EventManager::dumpSubscriber - %s is not a valid event.", event);
      return;
   }
   Con::normalPrintf("%s Subscribers", event);
   // Subscriptions of deleted objects are passed over here; the next dispatch of the event erases
   // them.
   for (const EventSubscription& subscription : *list)
      if (SimObject* listener = subscription.listener.get())
      {
         Namespace* ns = listener->getNamespace();
         Con::normalPrintf("   %s -> %s", ns ? ns->displayName() : "", subscription.callback);
      }
}

// --- console methods --------------------------------------------------------------------------------

ConsoleMethod(EventManager, registerEvent, bool, 3, 3, "")
{
   return object->registerEvent(argv[2]);
}

ConsoleMethod(EventManager, unregisterEvent, void, 3, 3, "")
{
   object->unregisterEvent(argv[2]);
}

ConsoleMethod(EventManager, isRegisteredEvent, bool, 3, 3, "")
{
   return object->isRegisteredEvent(argv[2]);
}

ConsoleMethod(EventManager, postEvent, bool, 3, 4, "")
{
   return object->postEvent(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(EventManager, subscribe, bool, 4, 5, "")
{
   // An object that is not found arrives as null, which subscribe() answers with a warning and
   // false.
   return object->subscribe(Sim::lookupObject(argv[2]), argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(EventManager, remove, void, 4, 4, "")
{
   object->remove(Sim::lookupObject(argv[2]), argv[3]);
}

ConsoleMethod(EventManager, removeAll, void, 3, 3, "")
{
   if (SimObject* listener = Sim::lookupObject(argv[2]))
      object->removeAll(listener);
}

ConsoleMethod(EventManager, dumpEvents, void, 2, 2, "")
{
   object->dumpEvents();
}

ConsoleMethod(EventManager, dumpSubscribers, void, 2, 3, "")
{
   // Without an event name the null selects the dump of all events.
   object->dumpSubscribers(argc > 2 ? argv[2] : nullptr);
}
