#pragma once

// ScriptMsgListener: a sim object that listens to message queues on behalf of a script (or of a
// host through the engine-API callback slots). Every listener operation becomes a callback; the
// answer of a receive callback decides whether the dispatch goes on.

#include "console/simObject.h"
#include "util/messaging/dispatcher.h"

class ScriptMsgListener : public SimObject, public virtual Dispatcher::IMessageListener
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ScriptMsgListener);

   bool onAdd() override;
   void onRemove() override;

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;
   void onAddToQueue(StringTableEntry queue) override;
   void onRemoveFromQueue(StringTableEntry queue) override;
};
