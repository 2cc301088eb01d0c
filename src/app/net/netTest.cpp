/*
 * Two small paths carry a text across a connection. A SimpleNetObject holds its text as state:
 * setMessage changes it and marks it dirty, packUpdate writes it, and unpackUpdate stores and
 * prints it at the other end. A SimpleMessageEvent carries its text once, through pack, unpack and
 * applyOnReceiver. The script method and the exported function for the event both end in
 * sendSimpleMessage, which queues it.
 */
#include "app/net/netTest.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/engineExports.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <cstring>

IMPLEMENT_CO_NETOBJECT_V1(SimpleNetObject);
SIM_REF_TYPE(SimpleNetObject);
DefineSimCreateExport(SimpleNetObject);
ConsoleDocClass(SimpleNetObject, "A simple NetObject, an instructional example of the networking system.");

IMPLEMENT_CO_NETEVENT_V1(SimpleMessageEvent, NetEvent::DirectionAny);
DefineNetEventCreateExport(SimpleMessageEvent);
ConsoleDocClass(SimpleMessageEvent, "A simple NetEvent, an instructional example of the networking system.");

namespace
{
const U32 kMessageBit = 1;
} // namespace

// --- SimpleNetObject ----------------------------------------------------------------------------

SimpleNetObject::SimpleNetObject()
{
   addNetFlags(ScopeAlways | Ghostable);
   std::strcpy(mMessage, "Hello World!");
}

void SimpleNetObject::setMessage(const char* message)
{
   markDirtyBits(kMessageBit);
   std::strncpy(mMessage, message, MaxMessageLength);
   // strncpy writes no terminator when the source fills the whole count: of 300 characters, 255
   // land in indices 0 to 254, and this line puts the zero at index 255.
   mMessage[MaxMessageLength] = 0;
}

// The mask is not consulted, so the whole message goes out with each update, whichever bit caused
// it.
U32 SimpleNetObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   stream->writeShortString(mMessage, MaxMessageLength);
   return 0;
}

void SimpleNetObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   // Reads straight into the member, whose 256 bytes hold the longest short string, 255
   // characters, and its zero.
   stream->readShortString(mMessage);
   Con::normalPrintf("Got message: %s", mMessage);
}

// --- SimpleMessageEvent -------------------------------------------------------------------------

SimpleMessageEvent::SimpleMessageEvent(const char* message) : Parent(GuaranteedOrdered)
{
   // The event owns a copy, so the caller's text need not outlive the call; without a text the
   // pointer stays null.
   if (message)
      mMessage = strdup(message);
}

SimpleMessageEvent::~SimpleMessageEvent()
{
   std::free(mMessage);
}

void SimpleMessageEvent::pack(NetConnection* connection, BitStream* stream)
{
   // A null message travels as an empty text, so unpack has a string to read in either case.
   stream->writeShortString(mMessage ? mMessage : "", 255);
}

void SimpleMessageEvent::writeForDemo(NetConnection* connection, BitStream* stream)
{
   pack(connection, stream);
}

void SimpleMessageEvent::unpack(NetConnection* connection, BitStream* stream)
{
   char buffer[256];
   stream->readShortString(buffer);
   // Releases an earlier text before the pointer is replaced; free accepts the null of a
   // default-constructed event.
   std::free(mMessage);
   mMessage = strdup(buffer);
}

void SimpleMessageEvent::applyOnReceiver(NetConnection* connection)
{
   Con::normalPrintf("RMSG %d  %s", sourceConnectionId(), mMessage ? mMessage : "");
}

// --- script faces -------------------------------------------------------------------------------

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineSimMethod(SimpleNetObject, setMessage, void, ( const char* msg ), , 3, 3, "Set the message to send.")
{
   object->setMessage(msg);
}

namespace
{
void sendSimpleMessage(NetConnection* con, const char* message)
{
   // Without a connection no event is created, so a failed lookup in the script path ends here
   // quietly.
   if (con)
      con->queueNetEvent(new SimpleMessageEvent(message));
}

void consoleSimpleMessage(SimObject*, S32 argc, const char** argv)
{
   // argv[0] is the function's own name, which is why the registration's 3, 3 stands for two
   // script arguments.
   sendSimpleMessage(Sim::lookupObjectOf<NetConnection>(argv[1]), argv[2]);
}

ConsoleFunctionHeader gSimpleMessageHeader("void", "( NetConnection* con, const char* message )", "");
ConsoleConstructor gSimpleMessageFunction("SimpleMessageEvent", "msg", consoleSimpleMessage,
                                          "Send a SimpleMessageEvent message to the specified connection.", 3, 3,
                                          false, &gSimpleMessageHeader);
} // namespace

extern "C" KORVEX_EXPORT void fnSimpleMessageEvent_msg(NetConnection* con, const char* message)
{
   if (!EngineAPI::checkInitialized("SimpleMessageEvent::msg"))
      return;
   sendSimpleMessage(con, message);
}

static EngineFunctionDefaults<void( NetConnection* con, const char* message )> gSimpleMessageDefaults;
static PermanentRecord<EngineFunctionInfo> gSimpleMessageInfo(
   "msg", engineTypeScope(SimpleMessageEvent::staticGetType()),
   "Send a SimpleMessageEvent message to the specified connection.",
   "void msg(NetConnection* con, const char* message)", "fnSimpleMessageEvent_msg",
   EngineFunctionTypeOf<void( NetConnection* con, const char* message )>::get(), &gSimpleMessageDefaults,
   (void*)&fnSimpleMessageEvent_msg, 0);
// clang-format on
