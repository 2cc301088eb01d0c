// How IRC events reach scripts: the event's fields are written onto a plain object made for the
// call, the script function gets the object's id, and the object goes again. Events raised on
// another thread are handed to the main thread, and the raising thread waits for the answer.

#include "social/tiEvents.h"

#include "console/consoleCalls.h"
#include "console/simEvents.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "platform/threads/thread.h"
#include "social/tiChannel.h"
#include "social/tiCore.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const char* const DefaultHandlerFunction = "onTinyIRCDefaultEvent";

void storeField(SimObject* object, const char* name, const char* value, const char* index = nullptr)
{
   // A null index stores a plain field, a non-null one an element of an array field. Null values
   // become empty text, so callers may pass optional strings directly.
   object->storeFieldValue(gInternTable->intern(name), index, value ? value : "");
}

void storeIntField(SimObject* object, const char* name, S32 value)
{
   char text[16];
   std::snprintf(text, sizeof(text), "%d", value);
   storeField(object, name, text);
}

void storeServerField(SimObject* object, tiCore::Server* server)
{
   // Read once, so the id that is tested is the id that is stored even if another thread changes
   // it meanwhile. Without a server, or with id 0, the field is left out.
   SimObjectId owner = server ? server->ownerId.load() : 0;
   if (owner)
      storeIntField(object, "server", S32(owner));
}

void storeParameters(SimObject* object, S32 parc, const char* const* parv)
{
   storeIntField(object, "parc", parc);
   // With parc 2 this stores parv[0] and parv[1] under the indices "0" and "1".
   for (S32 i = 0; i < parc; i++)
   {
      char index[16];
      std::snprintf(index, sizeof(index), "%d", i);
      storeField(object, "parv", parv[i], index);
   }
}

void storePrefixField(SimObject* object, const char* name, char prefix)
{
   char text[2] = {prefix, 0};
   storeField(object, name, text);
}

/// Runs the script handler on the main thread; its answer read as a decimal number.
S32 runScriptHandler(tiCore::TinyIRCEvent* event, const char* function)
{
   SimObject* object = new SimObject();
   if (!object->registerWithSim())
   {
      // Registration gave no id to hand to the script, so the object is deleted directly and the
      // answer is 0, EH_CONTINUE. A registered object goes through deleteObject instead.
      delete object;
      return 0;
   }
   event->fillObject(object);
   const char* argv[] = {function, object->getIdString()};
   // An empty or non-numeric result reads as 0, which is EH_CONTINUE; "2 text" reads as 2.
   S32 answer = S32(std::strtol(Con::executeFunction(2, argv), nullptr, 10));
   object->deleteObject();
   return answer;
}
} // namespace

/// A script handler run for another thread. Dropped unfired (the sim shutting down), it releases
/// the waiting thread with the answer 0.
class SimConsoleIRCThreadExecEvent : public SimEvent
{
public:
   SimConsoleIRCThreadExecEvent(CrossThreadCallResult* result, tiCore::TinyIRCEvent* event,
                                const char* function, S32* answer)
       : mResult(result), mEvent(event), mFunction(function), mAnswer(answer)
   {
   }
   ~SimConsoleIRCThreadExecEvent() override
   {
      // Still set only when fire did not run; releasing here keeps the waiting thread from
      // blocking for good.
      if (mResult)
         mResult->release("");
   }
   void fire(SimObject*) override
   {
      *mAnswer = runScriptHandler(mEvent, mFunction);
      CrossThreadCallResult* result = mResult;
      // Cleared before the release so that the destructor does not release a second time. The
      // answer is stored earlier still, because once released the waiting thread may return and
      // take its result and answer variables with it.
      mResult = nullptr;
      result->release("");
   }
   bool isCrossThreadCall() const override { return true; }

private:
   // Points at a local variable of the waiting thread, as mAnswer does; both are usable only until
   // the release.
   CrossThreadCallResult* mResult;
   tiCore::TinyIRCEvent* mEvent;
   const char* mFunction;
   S32* mAnswer;
};

S32 scriptEventHandler(tiCore::TinyIRCEvent* event, void* functionName)
{
   const char* function = static_cast<const char*>(functionName);
   if (!function)
      return tiCore::EH_CONTINUE;
   // Stays 0, EH_CONTINUE, when the queued call is dropped without firing.
   S32 answer = 0;
   if (isMainThread())
      answer = runScriptHandler(event, function);
   else
   {
      CrossThreadCallResult result;
      Sim::queueEvent(Sim::rootGroup(), new SimConsoleIRCThreadExecEvent(&result, event, function, &answer),
                      Sim::targetTime() + 1);
      // The wait keeps result, answer and event alive while the main thread uses them.
      result.waitForResult();
   }
   return answer == tiCore::EH_BLOCK_EVERYTHING ? tiCore::EH_BLOCK_DISPLAY : answer;
}

void defaultScriptEventHandler(tiCore::TinyIRCEvent* event)
{
   scriptEventHandler(event, const_cast<char*>(DefaultHandlerFunction));
}

namespace tiCore
{
void TinyIRCEvent::fillObject(SimObject* object)
{
   storeField(object, "eventName", name);
}

void IRCEvent::fillObject(SimObject* object)
{
   TinyIRCEvent::fillObject(object);
   storeServerField(object, server);
   // A connection event carries no message; the script then sees neither the sender fields nor
   // parc.
   if (!message)
      return;
   storeField(object, "nickname", message->nickname.chars());
   storeField(object, "username", message->username.chars());
   storeField(object, "hostname", message->hostname.chars());
   storeField(object, "prefix", message->prefix.chars());
   storeParameters(object, message->parc, message->parv);
}

void CommandEvent::fillObject(SimObject* object)
{
   TinyIRCEvent::fillObject(object);
   storeServerField(object, server);
   storeParameters(object, parc, parv);
}

void ChannelEvent::fillObject(SimObject* object)
{
   TinyIRCEvent::fillObject(object);
   storeServerField(object, server);
   if (channel)
      storeField(object, "channel", channel->name.chars());
   if (!user)
      return;
   storeField(object, "nickname", user->nickname.chars());
   storePrefixField(object, "modechar", user->prefix);
}

void ChannelModeChangeEvent::fillObject(SimObject* object)
{
   // The base call already stores the present prefix as modechar, so a script gets the old and the
   // present one side by side.
   ChannelEvent::fillObject(object);
   storePrefixField(object, "oldmodechar", oldPrefix);
}

void ChannelNickChangeEvent::fillObject(SimObject* object)
{
   ChannelEvent::fillObject(object);
   storeField(object, "oldnickname", oldNickname.chars());
}
} // namespace tiCore
