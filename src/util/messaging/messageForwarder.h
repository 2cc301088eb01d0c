#pragma once

// MessageForwarder: a script listener that passes everything it receives on to a second queue
// before making its own callbacks. Attach it to the source queue with registerMessageListener.

#include "util/messaging/scriptMsgListener.h"

class MessageForwarder : public ScriptMsgListener
{
   typedef ScriptMsgListener Parent;

public:
   DECLARE_CONOBJECT(MessageForwarder);

   static void initPersistFields();

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;

private:
   /// The queue to forward to; nothing is forwarded while it is empty.
   StringTableEntry mToQueue = nullptr;
};
