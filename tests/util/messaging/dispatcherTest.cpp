/*
 * Tests the message dispatcher from native code, from script and through the host's C functions.
 * Listeners join named queues; a dispatch asks them newest first and stops at the first one that
 * answers false. Native listeners write each call into a shared text log, and script listeners
 * append to console variables, so most tests compare one string or list that shows both who was
 * called and in what order. Message objects without an id draw one from a small fixed range, which
 * two tests fill up on purpose. Queues outlast a test, so the fixture unregisters the names it was
 * given.
 */
#include "util/messaging/dispatcher.h"

#include "console/scriptTestSupport.h"
#include "util/messaging/message.h"
#include "util/messaging/messageForwarder.h"
#include "util/messaging/scriptMsgListener.h"

#include <functional>
#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;

namespace
{
typedef std::vector<std::string> Texts;

/// A native listener that records what it receives and answers as told.
class RecordingListener : public Dispatcher::IMessageListener
{
public:
   // The log is borrowed, not owned. Several listeners may share one, which is what makes their
   // relative order visible, so it has to outlive them all.
   RecordingListener(const char* name, Texts* log) : mName(name), mLog(log) {}

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override
   {
      mLog->push_back(mName + ":" + queue + ":" + event + ":" + data);
      // The hook runs after the entry is logged and before the answer is read, so it can change
      // the queue, or this answer, in the middle of a dispatch.
      if (mDuringCall)
         mDuringCall();
      return mAnswer;
   }
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override
   {
      mLog->push_back(mName + ":" + queue + ":object:" + message->getIdString());
      return mAnswer;
   }
   void onAddToQueue(StringTableEntry queue) override
   {
      mLog->push_back(mName + ":added:" + queue);
      // The base version still has to run, as this override only adds the log entry to its work.
      IMessageListener::onAddToQueue(queue);
   }
   void onRemoveFromQueue(StringTableEntry queue) override
   {
      mLog->push_back(mName + ":removed:" + queue);
      IMessageListener::onRemoveFromQueue(queue);
      // Runs once the base class has dealt with the removal, so a hook that deletes other
      // listeners finds this one already finished with the queue.
      if (mDuringRemove)
         mDuringRemove();
   }

   // True passes the message on to the next listener; false ends the dispatch and becomes its
   // result.
   bool mAnswer = true;
   std::function<void()> mDuringCall;
   std::function<void()> mDuringRemove;

private:
   std::string mName;
   Texts* mLog;
};

/// Queues live for the whole process: every test uses names of its own and removes them.
class DispatcherTest : public ScriptFixture
{
protected:
   void TearDown() override
   {
      // Listeners local to the test body are already destroyed here, so only queues and script
      // listeners can remain. This comes before the base TearDown, while the script side is still
      // up.
      for (const std::string& queue : mQueues)
         Dispatcher::unregisterMessageQueue(queue.c_str());
      ScriptFixture::TearDown();
   }
   const char* queue(const char* name)
   {
      // Only notes the name for TearDown and hands it back, so it can wrap an argument in place.
      // It does not create the queue.
      mQueues.push_back(name);
      return name;
   }

   Texts mLog;
   std::vector<std::string> mQueues;
};
} // namespace

TEST_F(DispatcherTest, TheNewestListenerHearsFirstAndCanStopTheDispatch)
{
   const char* q = queue("DispOrder");
   RecordingListener a("A", &mLog), b("B", &mLog);
   EXPECT_TRUE(Dispatcher::registerMessageListener(q, &a));
   EXPECT_TRUE(Dispatcher::registerMessageListener(q, &b));
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", "x"));
   // Joining is logged in the order of the calls, A then B, but the dispatch runs the other way, B
   // then A.
   EXPECT_EQ(mLog, (Texts{"A:added:DispOrder", "B:added:DispOrder", "B:DispOrder:ev:x", "A:DispOrder:ev:x"}));

   mLog.clear();
   b.mAnswer = false;
   EXPECT_FALSE(Dispatcher::dispatchMessage(q, "ev", "y"));
   // A has no entry: B was asked first and its false kept the message from going further.
   EXPECT_EQ(mLog, (Texts{"B:DispOrder:ev:y"}));
}

TEST_F(DispatcherTest, AddingAListenerCreatesTheQueueAndRefusesADuplicate)
{
   const char* q = queue("DispAuto");
   RecordingListener a("A", &mLog);
   // Still false although queue() was called with this name, so it is the registration below that
   // creates the queue.
   EXPECT_FALSE(Dispatcher::isQueueRegistered(q));
   EXPECT_TRUE(Dispatcher::registerMessageListener(q, &a));
   EXPECT_TRUE(Dispatcher::isQueueRegistered(q));
   EXPECT_FALSE(Dispatcher::registerMessageListener(q, &a));
   // One entry for two attempts: the refused registration must not notify the listener again.
   EXPECT_EQ(mLog, (Texts{"A:added:DispAuto"}));
   EXPECT_EQ(a.queues().size(), 1u);
}

TEST_F(DispatcherTest, EmptyAndUnknownQueuesLetTheDispatchPass)
{
   Dispatcher::registerMessageQueue(queue("DispEmpty"));
   // Nobody objected, so an empty queue counts as passed, and it leaves no console output. The
   // unknown queue below passes as well, but logs an error.
   EXPECT_TRUE(Dispatcher::dispatchMessage("DispEmpty", "ev", ""));
   EXPECT_TRUE(mCapture.all().empty());
   EXPECT_TRUE(Dispatcher::dispatchMessage("DispNowhere", "ev", ""));
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError,
                    "Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue 'DispNowhere'"));
}

TEST_F(DispatcherTest, QueueNamesAreCaseSensitiveButListenersSeeOneInternedName)
{
   RecordingListener a("A", &mLog), b("B", &mLog);
   Dispatcher::registerMessageListener(queue("DispCase"), &a);
   Dispatcher::registerMessageListener(queue("DISPCASE"), &b);
   Dispatcher::dispatchMessage("DispCase", "ev", "1");
   Dispatcher::dispatchMessage("DISPCASE", "ev", "2");
   // Each listener hears only its own queue's message, so the two spellings are separate queues.
   // Yet B is told DispCase, the spelling interned first, so a listener cannot tell from the name
   // which of the two it is in.
   EXPECT_EQ(mLog, (Texts{"A:added:DispCase", "B:added:DispCase", "A:DispCase:ev:1", "B:DispCase:ev:2"}));
}

TEST_F(DispatcherTest, UnregisteringAQueueTellsItsListeners)
{
   RecordingListener a("A", &mLog);
   // This name skips queue() because the test unregisters it itself; DispStays is left to
   // TearDown.
   Dispatcher::registerMessageListener("DispGone", &a);
   Dispatcher::registerMessageListener(queue("DispStays"), &a);
   Dispatcher::unregisterMessageQueue("DispGone");
   EXPECT_EQ(mLog.back(), "A:removed:DispGone");
   EXPECT_EQ(a.queues().size(), 1u);
   EXPECT_STREQ(a.queues()[0], "DispStays");
   EXPECT_FALSE(Dispatcher::isQueueRegistered("DispGone"));
}

TEST_F(DispatcherTest, AListenerToldOfAGoneQueueMayDeleteTheNextOne)
{
   RecordingListener a("A", &mLog);
   auto* b = new RecordingListener("B", &mLog);
   Dispatcher::registerMessageListener("DispTornDown", b);
   Dispatcher::registerMessageListener("DispTornDown", &a);
   // A joined last and so is told first. Its hook then deletes B while B is still waiting for its
   // own notice, so the loop must not go on with a pointer it took beforehand.
   a.mDuringRemove = [&]() { delete b; };
   mLog.clear();
   Dispatcher::unregisterMessageQueue("DispTornDown");
   // No entry for B: it was deleted before its turn and must not be called.
   EXPECT_EQ(mLog, (Texts{"A:removed:DispTornDown"}));
   EXPECT_TRUE(a.queues().empty());
}

TEST_F(DispatcherTest, ADestroyedListenerLeavesEveryQueueEvenOneInternedInAnotherCase)
{
   Texts log;
   RecordingListener survivor("S", &log);
   {
      RecordingListener doomed("D", &log);
      // The first and third names differ only in case, so both queues report themselves to the
      // listener as DispOne. A destructor that left queues by the reported name alone would miss
      // one of them.
      for (const char* name : {"DispOne", "DispTwo", "DISPone"})
      {
         Dispatcher::registerMessageListener(queue(name), &doomed);
         Dispatcher::registerMessageListener(name, &survivor);
      }
   }
   log.clear();
   for (const char* name : {"DispOne", "DispTwo", "DISPone"})
      Dispatcher::dispatchMessage(name, "ev", "");
   // The third entry comes from the queue DISPone under its interned name. Each queue reaches the
   // survivor once, and none calls the destroyed listener.
   EXPECT_EQ(log, (Texts{"S:DispOne:ev:", "S:DispTwo:ev:", "S:DispOne:ev:"}));
}

TEST_F(DispatcherTest, ListenersMayChangeTheQueueWhileItIsDispatched)
{
   const char* q = queue("DispChange");
   RecordingListener a("A", &mLog), c("C", &mLog);
   auto* b = new RecordingListener("B", &mLog);
   Dispatcher::registerMessageListener(q, b);
   Dispatcher::registerMessageListener(q, &a);
   // A deletes B and adds C: B must not be called after its deletion.
   a.mDuringCall = [&]()
   {
      delete b;
      Dispatcher::registerMessageListener(q, &c);
   };
   mLog.clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   // C is told it was added but does not hear the message under way: a listener that joins during
   // a dispatch waits for the next one.
   EXPECT_EQ(mLog, (Texts{"A:DispChange:ev:", "C:added:DispChange"}));

   // The old hook has to be replaced before dispatching again, as it would delete B a second time.
   // The queue now holds A and C, with C the newest.
   a.mDuringCall = [&]() { Dispatcher::unregisterMessageQueue(q); };
   mLog.clear();
   EXPECT_TRUE(Dispatcher::dispatchMessage(q, "ev", ""));
   // Only the first entry is checked. C hears the message, then A removes the queue, which adds
   // removal notices to the log.
   EXPECT_EQ(mLog.front(), "C:DispChange:ev:");
}

TEST_F(DispatcherTest, AnUnregisteredMessageTakesTheFirstFreePoolIdAndTheExhaustedPoolIsReported)
{
   const char* q = queue("DispObjects");
   RecordingListener a("A", &mLog);
   Dispatcher::registerMessageListener(q, &a);
   Message* first = new Message();
   EXPECT_TRUE(Dispatcher::dispatchMessageObject(q, first));
   // Dispatching registered the message with the lowest id of the pool, which runs from 1027 to
   // 1089.
   EXPECT_EQ(first->getId(), 1027u);
   EXPECT_EQ(mLog.back(), "A:DispObjects:object:1027");
   // The dispatch keeps no reference afterwards, and the message still exists, so the caller has
   // to delete it.
   EXPECT_EQ(first->refCount(), 0u);

   std::vector<SimObject*> holders;
   // Plain objects take the other 62 ids. With the first message holding 1027, all 63 are in use.
   for (SimObjectId id = 1028; id <= 1089; id++)
   {
      holders.push_back(new SimObject());
      holders.back()->registerWithSimAsId(id);
   }
   EXPECT_EQ(Dispatcher::findFreeMessageId(), -1);
   Message* second = new Message();
   EXPECT_FALSE(Dispatcher::dispatchMessageObject(q, second));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "dispatchMessageObject: Message was not registered and no "
                                                  "more object IDs are available for messages"));
   EXPECT_FALSE(second->isProperlyAdded());
   // The refused message was never registered, but it still belongs to the caller and has to be
   // deleted here.
   second->deleteObject();
   first->deleteObject();
   // Deleting the first message frees its id at once, even while the holders keep the rest of the
   // pool taken.
   EXPECT_EQ(Dispatcher::findFreeMessageId(), 1027);
   for (SimObject* holder : holders)
      holder->deleteObject();
}

// A script's new Message takes the first free id of the message pool; with the pool taken the
// statement fails and says so.
TEST_F(DispatcherTest, ScriptMessagesTakePoolIdsAndAFullPoolFailsTheStatement)
{
   EXPECT_EQ(eval("$m = new Message(); return $m.getId();"), "1027");
   std::vector<SimObject*> holders;
   for (SimObjectId id = 1028; id <= 1089; id++)
   {
      holders.push_back(new SimObject());
      holders.back()->registerWithSimAsId(id);
   }
   // Drops earlier output so that the search below can only match lines from the failing
   // statement.
   mCapture.clear();
   EXPECT_EQ(eval("$n = new Message(); return isObject($n);"), "0");
   bool reported = false;
   const std::string suffix = ": No more object IDs available for messages";
   // Only the end of the line is compared, since other text precedes it. The size test comes first
   // because the subtraction is unsigned and would wrap for a shorter line.
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      reported =
          reported || (line.level == ConsoleLogLevelError && line.text.size() > suffix.size() &&
                       line.text.compare(line.text.size() - suffix.size(), suffix.size(), suffix) == 0);
   EXPECT_TRUE(reported);
   mCapture.clear();
   eval("$m.delete();");
   for (SimObject* holder : holders)
      holder->deleteObject();
}

// --- script listeners, forwarders and messages ------------------------------------------------------------

TEST_F(DispatcherTest, AScriptListenerWithoutAMethodStopsTheDispatch)
{
   RecordingListener a("A", &mLog);
   Dispatcher::registerMessageListener(queue("DispScript"), &a);
   eval("new ScriptMsgListener(DispSilent);"
        "registerMessageListener(DispScript, DispSilent);");
   // DispSilent joined last and is asked first. It has no onMessageReceived, which counts as
   // false, so A never hears the message.
   EXPECT_FALSE(Dispatcher::dispatchMessage("DispScript", "ev", ""));
   EXPECT_EQ(mLog, (Texts{"A:added:DispScript"}));

   // The string "true" that DispTalker returns must count as a true answer. DispSilent has to
   // leave first, or it would stop the message between DispTalker and A.
   eval("function DispTalker::onMessageReceived(%this, %q, %e, %d) { $DispHeard = %q @ %e @ %d; return "
        "\"true\"; }"
        "unregisterMessageListener(DispScript, DispSilent);"
        "new ScriptMsgListener(DispTalker);"
        "registerMessageListener(DispScript, DispTalker);");
   EXPECT_TRUE(Dispatcher::dispatchMessage("DispScript", "ev", "data"));
   EXPECT_EQ(std::string(Con::readVariable("$DispHeard")), "DispScriptevdata");
   EXPECT_EQ(mLog.back(), "A:DispScript:ev:data");
}

TEST_F(DispatcherTest, ScriptListenersAreToldOfQueuesAndReceiveMessageIds)
{
   queue("DispTold");
   eval("function DispTold::onAddToQueue(%this, %q) { $DispLog = $DispLog @ \"+\" @ %q; }"
        "function DispTold::onRemoveFromQueue(%this, %q) { $DispLog = $DispLog @ \"-\" @ %q; }"
        "function DispTold::onMessageObjectReceived(%this, %q, %m) { $DispLog = $DispLog @ \"@\" @ "
        "%m.getType(); return 1; }"
        "$DispLog = \"\";"
        "new ScriptMsgListener(DispTold);"
        "registerMessageListener(DispTold, DispTold);"
        "$msg = new Message() { class = \"DispNote\"; };"
        "dispatchMessageObject(DispTold, $msg);"
        "unregisterMessageListener(DispTold, DispTold);");
   // Adding, receiving and removing write +, @ and -, in that order. The message reports the class
   // given to it as its type; without one it is plain Message, as the next check shows.
   EXPECT_EQ(std::string(Con::readVariable("$DispLog")), "+DispTold@DispNote-DispTold");
   EXPECT_EQ(eval("$m = new Message(); return $m.getType();"), "Message");
}

TEST_F(DispatcherTest, AForwarderPassesMessagesOnBeforeItsOwnCallback)
{
   RecordingListener target("T", &mLog);
   // What the forwarder's own callback had written when the second queue heard the message.
   std::string orderWhenForwarded = "unheard";
   // Takes a copy of $DispOrder at the moment the target hears the message. The starting text
   // "unheard" keeps a target that was never called apart from one that found the variable empty.
   target.mDuringCall = [&orderWhenForwarded] { orderWhenForwarded = Con::readVariable("$DispOrder"); };
   Dispatcher::registerMessageListener(queue("DispTarget"), &target);
   queue("DispSource");
   eval("function DispFwd::onMessageReceived(%this, %q, %e, %d) { $DispOrder = $DispOrder @ \"fwd\"; return "
        "1; }"
        "function DispFwd::onMessageObjectReceived(%this, %q, %m) { return 1; }"
        "$DispOrder = \"\";"
        "new MessageForwarder(DispFwd) { toQueue = \"DispTarget\"; };"
        "registerMessageListener(DispSource, DispFwd);");
   mLog.clear();
   Dispatcher::dispatchMessage("DispSource", "ev", "d");
   EXPECT_EQ(mLog, (Texts{"T:DispTarget:ev:d"}));
   EXPECT_EQ(std::string(Con::readVariable("$DispOrder")), "fwd");
   EXPECT_EQ(orderWhenForwarded, "") << "the second queue heard it after the forwarder's callback";

   Message* message = new Message();
   Dispatcher::dispatchMessageObject("DispSource", message);
   EXPECT_EQ(mLog.back(), std::string("T:DispTarget:object:") + message->getIdString());
   message->deleteObject();

   // An empty target name turns forwarding off, so the next dispatch leaves the native log empty.
   eval("DispFwd.toQueue = \"\";");
   mLog.clear();
   Dispatcher::dispatchMessage("DispSource", "ev", "d");
   EXPECT_TRUE(mLog.empty());
}

TEST_F(DispatcherTest, MessageReferencesNeverDeleteTheMessage)
{
   // One reference is added and two are freed, and still the object remains: only an explicit
   // delete ends a message.
   EXPECT_EQ(eval("$m = new Message(); $m.addReference(); $m.freeReference(); $m.freeReference();"
                  "return isObject($m);"),
             "1");
   eval("$m.delete();");
}

// Declared by hand, so these must match the definitions exactly: C linkage carries no parameter
// types, and the linker would not notice a difference.
extern "C" Message* fnMessage_create();
extern "C" ScriptMsgListener* fnScriptMsgListener_create();
extern "C" MessageForwarder* fnMessageForwarder_create();

// A host's objects start with one reference and are registered; its messages take ordinary ids, not
// the pool that messages made by scripts and dispatches draw from.
TEST_F(DispatcherTest, HostMadeObjectsAreRegisteredWithOneReference)
{
   const S32 poolId = Dispatcher::findFreeMessageId();
   // A braced list is evaluated from left to right, so the message is made just before the
   // listener, which the id comparison below depends on.
   SimObject* made[] = {fnMessage_create(), fnScriptMsgListener_create(), fnMessageForwarder_create()};
   for (SimObject* object : made)
   {
      SCOPED_TRACE(object->getClassName());
      EXPECT_TRUE(object->isProperlyAdded());
      EXPECT_EQ(object->refCount(), 1u);
   }
   // The message took the ordinary id just before the listener's, and the pool's first id is free.
   EXPECT_EQ(made[1]->getId(), made[0]->getId() + 1);
   EXPECT_EQ(Dispatcher::findFreeMessageId(), poolId);
   for (SimObject* object : made)
      object->deleteObject();
}

TEST_F(DispatcherTest, TheConsoleFunctionsReportObjectsOfTheWrongKind)
{
   // A real object that is not a listener. The unregister call below names an object that does not
   // exist and gets the same report.
   eval("new SimObject(DispPlain);");
   EXPECT_EQ(eval("return registerMessageListener(DispQ, DispPlain);"), "0");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError,
                    "registerMessageListener - Unable to find listener object, not an IMessageListener ?!"));
   eval("unregisterMessageListener(DispQ, DispNothing);");
   EXPECT_TRUE(mCapture.has(
       ConsoleLogLevelError,
       "unregisterMessageListener - Unable to find listener object, not an IMessageListener ?!"));
   EXPECT_EQ(eval("return dispatchMessageObject(DispQ, DispPlain);"), "0");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "dispatchMessageObject - Unable to find message object"));
}

namespace
{
// The callback is a plain function pointer and cannot capture anything, so the test passes it the
// answer through this variable.
bool gHostAnswer = false;
bool hostReceive(SimObject*, const char*, const char*, const char*)
{
   return gHostAnswer;
}
} // namespace

extern "C" void set_cbScriptMsgListener_onMessageReceived(bool (*)(SimObject*, const char*, const char*,
                                                                   const char*));

TEST_F(DispatcherTest, AHostCallbackDecidesTheDispatchInsteadOfTheScript)
{
   queue("DispHost");
   // The script would answer 1, so the false result below can only come from the host.
   // $DispScriptRan shows whether the script method was called as well.
   eval("function DispHostL::onMessageReceived(%this, %q, %e, %d) { $DispScriptRan = 1; return 1; }"
        "$DispScriptRan = 0;"
        "new ScriptMsgListener(DispHostL);"
        "registerMessageListener(DispHost, DispHostL);");
   set_cbScriptMsgListener_onMessageReceived(hostReceive);
   gHostAnswer = false;
   EXPECT_FALSE(Dispatcher::dispatchMessage("DispHost", "ev", ""));
   gHostAnswer = true;
   EXPECT_TRUE(Dispatcher::dispatchMessage("DispHost", "ev", ""));
   // The setter names no listener, so the callback applies to the whole class and would answer for
   // script listeners in later tests if it stayed set.
   set_cbScriptMsgListener_onMessageReceived(nullptr);
   EXPECT_EQ(std::string(Con::readVariable("$DispScriptRan")), "0");
}

// Each class tells its script namespace when it is added and, before the namespace is unlinked,
// when it is removed; a deleted listener leaves its queues without being told of them.
TEST_F(DispatcherTest, ScriptObjectsAreToldOfTheirAddAndRemove)
{
   queue("DispLife");
   // The "!" written by onRemoveFromQueue must not turn up: for a listener the expected text is
   // "+" and "-" with the class name and nothing else.
   eval("function DispLife::onAdd(%this) { $DispLife = $DispLife @ \"+\" @ %this.getClassName(); }"
        "function DispLife::onRemove(%this) { $DispLife = $DispLife @ \"-\" @ %this.getClassName(); }"
        "function DispLife::onRemoveFromQueue(%this, %q) { $DispLife = $DispLife @ \"!\" @ %q; }");
   for (const char* className : {"Message", "ScriptMsgListener", "MessageForwarder"})
   {
      SCOPED_TRACE(className);
      eval("$DispLife = \"\";");
      eval((std::string("$obj = new ") + className + "() { class = \"DispLife\"; };").c_str());
      EXPECT_EQ(std::string(Con::readVariable("$DispLife")), std::string("+") + className);
      // A Message is not a listener and cannot join a queue.
      if (std::string(className) != "Message")
         eval("registerMessageListener(DispLife, $obj);");
      eval("$obj.delete();");
      EXPECT_EQ(std::string(Con::readVariable("$DispLife")), std::string("+") + className + "-" + className);
   }
   // The script class defines no onMessageReceived, so a ScriptMsgListener left in the queue would
   // turn this result false.
   EXPECT_TRUE(Dispatcher::dispatchMessage("DispLife", "ev", "")) << "a deleted listener still heard it";
}
