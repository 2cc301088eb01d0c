#pragma once

// EventManager: a simpler face on the dispatcher for scripts. A manager owns one message queue and a
// set of named events on it; sim objects subscribe to an event with the name of a script method,
// and posting an event dispatches it on the queue, where the manager's own listener calls every
// subscriber's method with the event's data. Other listeners of the queue see the events too.

#include "console/nameHashTable.h"
#include "console/simObject.h"
#include "util/messaging/dispatcher.h"

#include <memory>

/// One subscription of an object to an event.
struct EventSubscription
{
   SimObjectPtr<SimObject> listener;
   StringTableEntry callback = nullptr;
   StringTableEntry event = nullptr;
   /// Calls of this subscription now running.
   S32 callDepth = 0;
   /// Set when the subscription is removed while it runs; it goes once the call returns.
   bool removeFlag = false;
   /// Tells subscriptions apart while their list moves under a running delivery.
   U32 serial = 0;
};

/// The manager's listener on its queue: holds the subscriptions and calls the subscribers.
class EventManagerListener : public Dispatcher::IMessageListener
{
public:
   typedef Vector<EventSubscription> SubscriberList;

   EventManagerListener();
   ~EventManagerListener() override;

   /// Calls the subscribers of the event; subscribers never stop a dispatch.
   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override { return true; }

   /// The list kept under exactly that text, or null.
   SubscriberList* find(const char* event) const { return mTable->find(event); }
   void addList(const char* event);
   /// Frees the list kept under exactly that text.
   void removeList(const char* event);
   /// Frees every list.
   void clear();
   /// Appends a subscription to the list.
   void subscribe(SubscriberList& list, SimObject* listener, StringTableEntry callback,
                  StringTableEntry event);
   /// Removes the object's first subscription of the list, or marks it when it is running.
   void removeFirstOf(SubscriberList& list, SimObject* listener);

private:
   /// Finds the subscription by serial (its place may have moved); -1 when it is gone.
   static S32 indexOfSerial(const SubscriberList& list, U32 serial);

   std::unique_ptr<NameHashTable<SubscriberList>> mTable;
   /// Every list of the table, for freeing them all.
   Vector<SubscriberList*> mLists;
   U32 mNextSerial = 1;
};

class EventManager : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(EventManager);

   ~EventManager() override;
   static void initPersistFields();

   /// Leaves the old queue (dropping every event) and joins the new one; an empty name only leaves.
   void setMessageQueue(const char* queue);
   StringTableEntry messageQueue() const { return mQueue; }

   bool registerEvent(const char* event);
   void unregisterEvent(const char* event);
   /// Letter case is ignored.
   bool isRegisteredEvent(const char* event) const;
   bool postEvent(const char* event, const char* data);
   bool subscribe(SimObject* listener, const char* event, const char* callback);
   void remove(SimObject* listener, const char* event);
   void removeAll(SimObject* listener);
   void dumpEvents() const;
   /// The subscribers of one event, or of every event for null.
   void dumpSubscribers(const char* event) const;

private:
   static bool setQueueField(void* object, void* address, const char* index, const char* value);
   void clearEvents();

   StringTableEntry mQueue = nullptr;
   Vector<StringTableEntry> mEvents;
   EventManagerListener mListener;
};
