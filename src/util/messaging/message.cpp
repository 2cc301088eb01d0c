#include "util/messaging/message.h"

#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

IMPLEMENT_CONOBJECT(Message);
SIM_REF_TYPE(Message);
DefineSimCreateExport(Message);

// clang-format off
typedef void (*MessageCallbackHost)(SimObject* object);
DefineSimCallbackSlot(Message, onAdd, MessageCallbackHost, (), "");
DefineSimCallbackSlot(Message, onRemove, MessageCallbackHost, (), "");
// clang-format on

namespace
{
/// The host's function when one is set, else the script method while the message is registered.
void raiseCallback(MessageCallbackHost host, Message* message, const char* name)
{
   if (host)
      host(message);
   else if (message->isProperlyAdded())
      Con::executeMethod0(message, name);
}
} // namespace

bool Message::onAdd()
{
   if (!Parent::onAdd())
      return false;
   raiseCallback(cbMessage_onAdd, this, "onAdd");
   return true;
}

void Message::onRemove()
{
   raiseCallback(cbMessage_onRemove, this, "onRemove");
   Parent::onRemove();
}

const char* Message::messageType() const
{
   StringTableEntry scriptClass = getClassNamespace();
   return scriptClass && *scriptClass ? scriptClass : getClassName();
}

ConsoleMethod(Message, addReference, void, 2, 2, "")
{
   object->incRefCount();
}

// Dropping the last reference leaves the message registered: messages are deleted explicitly.
ConsoleMethod(Message, freeReference, void, 2, 2, "")
{
   object->decRefCount();
}

ConsoleMethod(Message, getType, const char*, 2, 2, "")
{
   return object->messageType();
}
