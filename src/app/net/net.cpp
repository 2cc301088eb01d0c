// Remote commands and the tagged-string functions.
//
// commandToServer('name', ...) runs the server's script function serverCmd<name> with the id of
// the calling client's connection in front of the arguments; commandToClient(client, 'name', ...)
// runs that client's clientCmd<name>. The name must be a tagged string, so it travels as a 5-bit
// slot of the connection's string cache; tagged arguments travel the same way and arrive expanded
// with the arguments that follow them ("%1" to "%9"). A command is a guaranteed, ordered event:
//
//    RemoteCommandEvent   5 argument count (name included, 1 to 20), then each argument as a
//                         coded string (NetConnection::writeCodedString)
//
// A peer chooses the name it sends, so only names of letters, digits and '_' are run, and only
// behind the prefix of their side.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "console/scriptTags.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "core/stream/bitStream.h"
#include "sim/connectionStringCache.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const U32 kScratchSize = 1024;
const U32 kBuildBufferSize = 512;

NetStringHandle handleAfterTag(const char* text)
{
   return NetStringHandle(std::strtoul(text + 1, nullptr, 10));
}

/// The handle of a tag given with or without its tag byte.
NetStringHandle handleOfTag(const char* tag)
{
   return NetStringHandle(std::strtoul(tag[0] == ScriptTags::TagByte ? tag + 1 : tag, nullptr, 10));
}

bool isCommandName(const char* name)
{
   if (!*name)
      return false;
   for (const char* c = name; *c; c++)
      if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_'))
         return false;
   return true;
}
} // namespace

class RemoteCommandEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(RemoteCommandEvent);

   /// Texts of one command, its name included.
   static const S32 MaxArguments = 20;

   RemoteCommandEvent() : Parent(GuaranteedOrdered) {}
   /// The command's texts as they travel on 'connection': a tagged argument as its cache slot.
   RemoteCommandEvent(NetConnection* connection, S32 argc, const char** argv);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;
   bool mayBeOvertaken() const override { return true; }

private:
   /// Replaces every tagged argument, the last first, by its expansion with the arguments after it.
   bool expandArguments(NetConnection* connection);

   S32 mArgc = 0;
   String mArgv[MaxArguments];
   /// Keeps the handles of the tagged arguments alive while the command is on its way.
   NetStringRef mTags[MaxArguments];
};

IMPLEMENT_CO_NETEVENT_V1(RemoteCommandEvent, NetEvent::DirectionAny);
DefineNetEventCreateExport(RemoteCommandEvent);

RemoteCommandEvent::RemoteCommandEvent(NetConnection* connection, S32 argc, const char** argv)
    : Parent(GuaranteedOrdered), mArgc(argc < MaxArguments ? argc : MaxArguments)
{
   ConnectionStringCache* cache = connection->stringCache();
   for (S32 i = 0; i < mArgc; i++)
   {
      if (argv[i][0] != ScriptTags::TagByte)
      {
         mArgv[i] = argv[i];
         continue;
      }
      mTags[i].set(handleAfterTag(argv[i]));
      char slot[16];
      std::snprintf(slot, sizeof(slot), "%c%u", ScriptTags::TagByte,
                    cache ? cache->slotOf(mTags[i].handle()) : 0);
      mArgv[i] = slot;
   }
}

void RemoteCommandEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeIntBits(U32(mArgc), 5);
   for (S32 i = 0; i < mArgc; i++)
      NetConnection::writeCodedString(stream, mArgv[i].chars());
}

void RemoteCommandEvent::unpack(NetConnection* connection, BitStream* stream)
{
   mArgc = S32(stream->readIntBits(5));
   if (mArgc < 1 || mArgc > MaxArguments)
   {
      NetConnection::recordPacketError("Invalid packet. (bad remote command)");
      return;
   }
   char scratch[kScratchSize];
   for (S32 i = 0; i < mArgc; i++)
   {
      NetConnection::readCodedString(stream, scratch);
      mArgv[i] = scratch;
   }
}

bool RemoteCommandEvent::expandArguments(NetConnection* connection)
{
   NetStringTable* table = NetStringTable::global();
   for (S32 i = mArgc - 1; i >= 0; i--)
   {
      if (mArgv[i].chars()[0] != ScriptTags::TagByte)
         continue;
      ConnectionStringCache* cache = connection->stringCache();
      if (!cache || !table)
      {
         NetConnection::recordPacketError("Invalid packet. (no string translation)");
         return false;
      }
      NetStringRef handle;
      handle.adopt(cache->receivedHandleAt(U32(std::strtoul(mArgv[i].chars() + 1, nullptr, 10))));
      const char* following[MaxArguments];
      for (S32 j = i + 1; j < mArgc; j++)
         following[j - i - 1] = mArgv[j].chars();
      char expanded[kScratchSize];
      table->expandTagged(handle.handle(), expanded, sizeof(expanded), mArgc - i - 1, following);
      mArgv[i] = expanded;
   }
   return true;
}

void RemoteCommandEvent::applyOnReceiver(NetConnection* connection)
{
   if (!expandArguments(connection))
      return;
   const char* blank = std::strchr(mArgv[0].chars(), ' ');
   if (!blank || !isCommandName(blank + 1))
   {
      Con::warnPrintf("Remote command refused - invalid command name from connection %d.",
                      connection->getId());
      return;
   }

   const bool onClient = connection->isConnectionToServer();
   const String function = String(onClient ? "clientCmd" : "serverCmd") + (blank + 1);
   const char* argv[MaxArguments + 1];
   S32 argc = 0;
   argv[argc++] = function.chars();
   if (!onClient)
      argv[argc++] = connection->getIdString();
   for (S32 i = 1; i < mArgc; i++)
      argv[argc++] = mArgv[i].chars();
   Con::executeFunction(argc, argv);
}

namespace
{
/// The characters of a text argument the coded string carries.
const U32 kSentTextLength = 255;

/// Posts a command (argv[0] the tagged name) on a connection; 'function' names the caller in its
/// lines. False when the command was refused and will not reach the peer.
bool sendRemoteCommand(const char* function, NetConnection* connection, S32 argc, const char** argv)
{
   if (argv[0][0] != ScriptTags::TagByte)
   {
      Con::errorPrintf("Remote Command Error - command must be a tag.");
      return false;
   }
   while (argc > 1 && argv[argc - 1][0] == 0)
      argc--;
   // A peer that is sent more commands than it confirms would make the queue grow without end:
   // past the limit a command is refused, reported once until the queue has drained to half, and
   // the script told each time by the false result.
   const S32 pending = connection->orderedEventsPending();
   if (pending < NetConnection::CommandQueueLimit / 2)
      connection->setCommandRefusalReported(false);
   if (pending >= NetConnection::CommandQueueLimit)
   {
      if (!connection->commandRefusalReported())
         Con::errorPrintf("Remote Command Error - %d commands wait on connection %s; further commands are "
                          "refused until they have gone.",
                          pending, connection->getIdString());
      connection->setCommandRefusalReported(true);
      return false;
   }
   // The peer gets only the first characters of a longer text: the sender is told.
   for (S32 i = 1; i < argc; i++)
   {
      const size_t length = std::strlen(argv[i]);
      if (argv[i][0] != ScriptTags::TagByte && length > kSentTextLength)
         Con::warnPrintf("%s - argument %d has %u characters; the peer gets the first %u", function, S32(i),
                         U32(length), kSentTextLength);
   }
   // The peer must have every tagged text before the command that uses it.
   for (S32 i = 0; i < argc; i++)
      connection->announceTaggedString(argv[i]);
   if (connection->queueNetEvent(new RemoteCommandEvent(connection, argc, argv)))
      return true;
   if (connection->isSendingEvents())
      Con::errorPrintf("Remote Command Error - command too long.");
   return false;
}
} // namespace

// --- console functions --------------------------------------------------------------------------

// Both answer whether the command is on its way: false without a connection, and for a command
// refused (not a tag, too long, or beyond the connection's queue limit), so that a script can tell.
ConsoleFunction(commandToServer, bool, 2, 21, "")
{
   NetConnection* connection = NetConnection::connectionToServer();
   return connection && sendRemoteCommand("commandToServer", connection, argc - 1, argv + 1);
}

ConsoleFunction(commandToClient, bool, 3, 22, "")
{
   NetConnection* connection = Sim::lookupObjectOf<NetConnection>(argv[1]);
   return connection && sendRemoteCommand("commandToClient", connection, argc - 2, argv + 2);
}

ConsoleFunction(addTaggedString, const char*, 2, 2, "")
{
   NetStringTable* table = NetStringTable::global();
   if (!table)
      return "";
   const NetStringHandle handle = table->internString(argv[1]);
   table->addScriptReference(handle);
   table->dropReference(handle, false);
   char* result = Con::reserveReturnBuffer(16);
   std::snprintf(result, 16, "%c%u", ScriptTags::TagByte, handle);
   return result;
}

ConsoleFunction(getTaggedString, const char*, 2, 2, "")
{
   NetStringTable* table = NetStringTable::global();
   const char* text = table ? table->stringAt(handleOfTag(argv[1])) : nullptr;
   return text ? text : "";
}

ConsoleFunction(removeTaggedString, void, 2, 2, "")
{
   // The tag byte is expected and skipped unseen.
   NetStringTable* table = NetStringTable::global();
   if (table && argv[1][0])
      table->dropReference(handleAfterTag(argv[1]), true);
}

ConsoleFunction(buildTaggedString, const char*, 2, 11, "")
{
   char* result = Con::reserveReturnBuffer(kBuildBufferSize);
   result[0] = 0;
   NetStringTable* table = NetStringTable::global();
   const char* text = table ? table->stringAt(handleOfTag(argv[1])) : nullptr;
   if (!text)
      return result;

   U32 length = 0;
   for (const char* c = text; *c && length < kBuildBufferSize - 1; c++)
   {
      if (c[0] == '%' && c[1] >= '1' && c[1] <= '9')
      {
         const S32 index = c[1] - '0' + 1;
         if (index >= argc)
            break;
         const U32 argumentLength = U32(std::strlen(argv[index]));
         if (length + argumentLength > kBuildBufferSize - 1)
            break;
         std::memcpy(result + length, argv[index], argumentLength);
         length += argumentLength;
         c++;
         continue;
      }
      result[length++] = *c;
   }
   result[length] = 0;
   return result;
}
