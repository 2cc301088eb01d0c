/*
 * Gives each listener and lifetime event one of two routes: the host's callback slot when it is
 * set, otherwise the script method of the same name, provided the object is registered. The host
 * replaces the script, so the two never both run for one event. The receive callbacks return the
 * answer to the dispatcher, while the others only notify and also pass control to the base class.
 */
#include "util/messaging/scriptMsgListener.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "util/messaging/message.h"

IMPLEMENT_CONOBJECT(ScriptMsgListener);
SIM_REF_TYPE(ScriptMsgListener);
DefineSimCreateExport(ScriptMsgListener);

// clang-format off
typedef void (*ListenerCallbackHost)(SimObject* object);
typedef bool (*ReceiveCallbackHost)(SimObject* object, const char* queue, const char* event, const char* data);
typedef bool (*ReceiveObjectCallbackHost)(SimObject* object, const char* queue, Message* msg);
typedef void (*QueueCallbackHost)(SimObject* object, const char* queue);
DefineSimCallbackSlot(ScriptMsgListener, onAdd, ListenerCallbackHost, (), "");
DefineSimCallbackSlot(ScriptMsgListener, onRemove, ListenerCallbackHost, (), "");
DefineSimCallbackSlotReturning(ScriptMsgListener, onMessageReceived, bool, ReceiveCallbackHost,
                               ( const char* queue, const char* event, const char* data ), "");
DefineSimCallbackSlotReturning(ScriptMsgListener, onMessageObjectReceived, bool, ReceiveObjectCallbackHost,
                               ( const char* queue, Message *msg ), "");
DefineSimCallbackSlot(ScriptMsgListener, onAddToQueue, QueueCallbackHost, ( const char* queue), "");
DefineSimCallbackSlot(ScriptMsgListener, onRemoveFromQueue, QueueCallbackHost, ( const char* queue), "");
// clang-format on

bool ScriptMsgListener::onAdd()
{
   // A failed parent add ends here, so neither host nor script hears of an object that was not
   // added.
   if (!Parent::onAdd())
      return false;
   if (cbScriptMsgListener_onAdd)
      cbScriptMsgListener_onAdd(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onAdd");
   return true;
}

void ScriptMsgListener::onRemove()
{
   // The callback comes before the parent's removal, while the object can still pass the
   // registered test that the script route needs.
   if (cbScriptMsgListener_onRemove)
      cbScriptMsgListener_onRemove(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onRemove");
   Parent::onRemove();
}

bool ScriptMsgListener::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   // The host's answer is returned as it is, and its route does not ask whether the object is
   // registered.
   if (cbScriptMsgListener_onMessageReceived)
      return cbScriptMsgListener_onMessageReceived(this, queue, event, data);
   // Without registration there is no script call, and the answer is false, the same as a script
   // that refuses.
   if (!isProperlyAdded())
      return false;
   return Con::textToBool(Con::executeMethod3(this, "onMessageReceived", queue, event, data));
}

bool ScriptMsgListener::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
   if (cbScriptMsgListener_onMessageObjectReceived)
      return cbScriptMsgListener_onMessageObjectReceived(this, queue, message);
   if (!isProperlyAdded())
      return false;
   // Scripts know objects by id, not by pointer, so a null message becomes "0".
   const char* id = message ? message->getIdString() : "0";
   return Con::textToBool(Con::executeMethod2(this, "onMessageObjectReceived", queue, id));
}

void ScriptMsgListener::onAddToQueue(StringTableEntry queue)
{
   if (cbScriptMsgListener_onAddToQueue)
      cbScriptMsgListener_onAddToQueue(this, queue);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onAddToQueue", queue);
   // The base call follows on both routes, and also when no callback was made.
   IMessageListener::onAddToQueue(queue);
}

void ScriptMsgListener::onRemoveFromQueue(StringTableEntry queue)
{
   if (cbScriptMsgListener_onRemoveFromQueue)
      cbScriptMsgListener_onRemoveFromQueue(this, queue);
   else if (isProperlyAdded())
      Con::executeMethod1(this, "onRemoveFromQueue", queue);
   // As on joining, the base hears of the change after the callback.
   IMessageListener::onRemoveFromQueue(queue);
}
