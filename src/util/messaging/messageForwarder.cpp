/*
 * Whatever happens on the second queue, the answer given to the source queue is the inherited
 * callback's alone.
 */
#include "util/messaging/messageForwarder.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT(MessageForwarder);
SIM_REF_TYPE(MessageForwarder);
DefineSimCreateExport(MessageForwarder);

void MessageForwarder::initPersistFields()
{
   REGISTER_FIELDS_ONCE(MessageForwarder);
   registerField("toQueue", TypeCaseString, Offset(mToQueue, MessageForwarder),
                 "Name of queue to forward to");
   Parent::initPersistFields();
}

bool MessageForwarder::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   // Null is the default and a script may set empty text; both mean that only the callback runs.
   if (mToQueue && *mToQueue)
      Dispatcher::dispatchMessage(mToQueue, event, data);
   return Parent::onMessageReceived(queue, event, data);
}

bool MessageForwarder::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
   // The message goes on by pointer, before this listener's own callback sees it.
   if (mToQueue && *mToQueue)
      Dispatcher::dispatchMessageObject(mToQueue, message);
   return Parent::onMessageObjectReceived(queue, message);
}
