#pragma once

// The message dispatcher: publish and subscribe over named queues. Each queue keeps an ordered list
// of listeners (the newest first); a dispatch hands the message, a pair of texts or a Message
// object, to one listener after another until one declines to pass it on. One process-wide
// registry, guarded by a recursive mutex: listeners run on the posting thread with the lock held
// and may call back into the dispatcher.

#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "platform/types.h"

class Message;

namespace Dispatcher
{
/// Anything that can be added to a queue. It remembers the queues it was added to and leaves all of
/// them when it is destroyed.
class IMessageListener
{
public:
   IMessageListener() = default;
   IMessageListener(const IMessageListener&) = delete;
   IMessageListener& operator=(const IMessageListener&) = delete;
   /// Leaves every queue still in the list, without further callbacks.
   virtual ~IMessageListener();

   /// False stops the dispatch.
   virtual bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) = 0;
   virtual bool onMessageObjectReceived(StringTableEntry queue, Message* message) = 0;
   /// Appends the queue's name to the list.
   virtual void onAddToQueue(StringTableEntry queue);
   /// Removes the first element that is that very name.
   virtual void onRemoveFromQueue(StringTableEntry queue);

   /// The queues the listener was added to, one element per addition, in order.
   const Vector<StringTableEntry>& queues() const { return mQueues; }

private:
   Vector<StringTableEntry> mQueues;
};

/// Object ids that messages registered by a dispatch (or by a script "new") take.
enum : S32
{
   FirstMessageId = S32(Sim::MessageObjectIdFirst),
   LastMessageId = S32(Sim::MessageObjectIdLast),
};

void registerMessageQueue(const char* queue);
/// Tells each listener it was removed, then forgets the queue.
void unregisterMessageQueue(const char* queue);
/// Queue names are case-sensitive.
bool isQueueRegistered(const char* queue);
/// Adds the listener at the front of the queue, creating the queue when missing; false when the
/// listener is in the queue already.
bool registerMessageListener(const char* queue, IMessageListener* listener);
void unregisterMessageListener(const char* queue, IMessageListener* listener);
/// False when a listener stopped the dispatch; a queue that does not exist counts as passed.
bool dispatchMessage(const char* queue, const char* event, const char* data);
/// Registers an unregistered message under a free message id first; false when a listener stopped
/// the dispatch or no id was free.
bool dispatchMessageObject(const char* queue, Message* message);
/// The lowest message id no object holds, or -1.
S32 findFreeMessageId();
} // namespace Dispatcher
