#pragma once

// The IRC library's event registry. Everything the library reports goes through named events: each
// name has a list of handlers kept in priority order, and a dispatch runs them in that order and
// acts on their answers; an event no handler displayed goes to the default handler. Priorities
// are compared as unsigned numbers, so -1 runs first, then -2 and so on, then positive values from
// the largest down, then 0. Names are told apart by their 32-bit hash alone.
//
// A dispatch copies the handlers under the registry lock and runs them with the lock released, so
// a handler may register handlers, raise events or wait for the main thread without blocking
// anyone else's use of the registry. A handler removed while a dispatch is under way is not called
// by it any more.

#include "core/util/str.h"
#include "platform/types.h"

class SimObject;

namespace tiCore
{
class Server;
class Channel;
struct IRCMessage;
struct ChannelUser;

/// Handler answers.
enum
{
   EH_CONTINUE = 0,
   EH_DID_DISPLAY = 1,
   EH_BLOCK_DISPLAY = 2,
   EH_BLOCK_EVERYTHING = 3,
};

/// Handler priorities the library and scripts use.
enum : S32
{
   PRI_LOWEST = 0,
   PRI_INTERNAL = 1,
   PRI_DISPLAY = 2,
   PRI_INTERNALHI = -2,
   PRI_HIGH = -1,
};

/// Longest parameter list of a message or a command: parv[0] and 31 more entries.
const S32 MaxParams = 32;

class TinyIRCEvent
{
public:
   explicit TinyIRCEvent(const char* eventName) : name(eventName) {}
   /// Writes the event's fields onto the object as dynamic fields.
   virtual void fillObject(SimObject* object);
   virtual ~TinyIRCEvent() = default;

   const char* name;
   /// Handlers that answered EH_DID_DISPLAY.
   S32 displayCount = 0;
};

/// A received message (or a connection event without one) of a server.
class IRCEvent : public TinyIRCEvent
{
public:
   IRCEvent(const char* eventName, Server* eventServer, IRCMessage* eventMessage = nullptr)
       : TinyIRCEvent(eventName), server(eventServer), message(eventMessage)
   {
   }
   void fillObject(SimObject* object) override;

   Server* server;
   IRCMessage* message;
};

/// A slash command: parv[0] is the command word; command handlers split the argument text.
class CommandEvent : public TinyIRCEvent
{
public:
   CommandEvent(const char* eventName, Server* eventServer, const char* commandWord,
                const char* argumentText);
   void fillObject(SimObject* object) override;

   Server* server;
   S32 parc = 1;
   const char* parv[MaxParams + 1] = {};
   String command;
   /// The text after the command word, or null.
   const char* arguments;

private:
   String mArguments;
};

class ChannelEvent : public TinyIRCEvent
{
public:
   ChannelEvent(const char* eventName, Server* eventServer, Channel* eventChannel, ChannelUser* eventUser)
       : TinyIRCEvent(eventName), server(eventServer), channel(eventChannel), user(eventUser)
   {
   }
   void fillObject(SimObject* object) override;

   Server* server;
   Channel* channel;
   ChannelUser* user;
};

class ChannelModeChangeEvent : public ChannelEvent
{
public:
   ChannelModeChangeEvent(const char* eventName, Server* eventServer, Channel* eventChannel,
                          ChannelUser* eventUser, char previousPrefix)
       : ChannelEvent(eventName, eventServer, eventChannel, eventUser), oldPrefix(previousPrefix)
   {
   }
   void fillObject(SimObject* object) override;

   char oldPrefix;
};

class ChannelNickChangeEvent : public ChannelEvent
{
public:
   ChannelNickChangeEvent(const char* eventName, Server* eventServer, Channel* eventChannel,
                          ChannelUser* eventUser, const String& previousNickname)
       : ChannelEvent(eventName, eventServer, eventChannel, eventUser), oldNickname(previousNickname)
   {
   }
   void fillObject(SimObject* object) override;

   String oldNickname;
};

typedef S32 (*EventCallback)(TinyIRCEvent* event, void* userData);
typedef void (*DefaultEventCallback)(TinyIRCEvent* event);

/// Creates the registry lock; false when it cannot be made.
bool createEventRegistry();
/// Deletes every handler list and the lock; nothing may use the registry afterwards.
void destroyEventRegistry();

/// Creates the name's handler list; false when it is registered already.
bool registerEvent(const char* name);
bool isEventRegistered(const char* name);
/// Deletes the name's list with its handlers.
void unregisterEvent(const char* name);
/// Adds a handler to a registered name; its id (unique within the name), or -1.
S32 addEventHandler(const char* name, bool displayFlag, S32 priority, EventCallback callback, void* userData);
/// As addEventHandler on the name "%03d" of the number, registering it when missing.
S32 addNumericHandler(S32 number, bool displayFlag, S32 priority, EventCallback callback, void* userData);
void removeEventHandler(const char* name, S32 id);
void* findEventHandlerData(const char* name, S32 id);

/// "Cmd." and the command word in lower case.
String commandEventName(const char* command);
/// A handler of the slash command; the callback sees parv split into at most maxParams parameters.
S32 addCommandHandler(const char* command, S32 priority, S32 maxParams, EventCallback callback,
                      void* userData);
void removeCommandHandler(const char* command, S32 id);

/// Runs the event's handlers, then the default handler when nothing displayed it; true when some
/// handler ran.
bool dispatchEvent(TinyIRCEvent* event);
void setDefaultEventHandler(DefaultEventCallback callback);
} // namespace tiCore

/// The callback of every script handler: runs the script function (the interned name in
/// 'functionName') on the main thread with an object carrying the event's fields, and answers its
/// result, EH_BLOCK_EVERYTHING read as EH_BLOCK_DISPLAY. Another thread waits for it.
S32 scriptEventHandler(tiCore::TinyIRCEvent* event, void* functionName);
/// The default handler scripts get: "onTinyIRCDefaultEvent".
void defaultScriptEventHandler(tiCore::TinyIRCEvent* event);
