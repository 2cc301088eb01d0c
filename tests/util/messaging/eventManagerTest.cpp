/*
 * Tests the event manager almost entirely through script: events are registered on a manager,
 * script objects subscribe to them, and a post calls one method on each subscriber. Posts travel
 * over a dispatcher queue named by the manager's queue field, so other listeners of that queue can
 * see and stop them. Handlers append to $EvLog, and the tests compare that text with the calls
 * they expect, in order. An event must be registered before anyone can subscribe to it, and
 * setting the queue drops both events and subscriptions.
 */
#include "util/messaging/eventManager.h"

#include "console/scriptTestSupport.h"

#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;

namespace
{
class EventManagerTest : public ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      // Both objects share the class EvListener and so its handlers. onEvPing logs the object's
      // own name, while custom logs a fixed word, which shows which method a subscription called.
      eval(
          "$EvLog = \"\";"
          "function EvListener::onEvPing(%this, %data) { $EvLog = $EvLog @ %this.getName() @ \":\" @ %data @ "
          "\";\"; }"
          "function EvListener::custom(%this, %data) { $EvLog = $EvLog @ \"custom:\" @ %data @ \";\"; }"
          "new ScriptObject(EvA) { class = \"EvListener\"; };"
          "new ScriptObject(EvB) { class = \"EvListener\"; };"
          "new EventManager(EvManager) { queue = \"EvQueue\"; };"
          "EvManager.registerEvent(\"EvPing\");");
   }
   std::string log() { return Con::readVariable("$EvLog"); }
};
} // namespace

TEST_F(EventManagerTest, PostingCallsTheSubscribersMethodWithTheData)
{
   EXPECT_EQ(eval("return EvManager.subscribe(EvA, \"EvPing\");"), "1");
   // The third argument names the method to call. Without it the method is "on" plus the event
   // name, here onEvPing.
   EXPECT_EQ(eval("return EvManager.subscribe(EvB, \"EvPing\", \"custom\");"), "1");
   EXPECT_EQ(eval("return EvManager.postEvent(\"EvPing\", \"hello\");"), "1");
   // Subscribers are called in the order they subscribed, unlike the listeners of a queue, where
   // the newest is first.
   EXPECT_EQ(log(), "EvA:hello;custom:hello;");
}

TEST_F(EventManagerTest, TwoSubscriptionsAreTwoCallsAndRemoveTakesTheFirst)
{
   eval("EvManager.subscribe(EvA, \"EvPing\"); EvManager.subscribe(EvA, \"EvPing\", \"custom\");"
        "EvManager.postEvent(\"EvPing\", 1);");
   EXPECT_EQ(log(), "EvA:1;custom:1;");
   eval("$EvLog = \"\"; EvManager.remove(EvA, \"EvPing\"); EvManager.postEvent(\"EvPing\", 2);");
   // The plain subscription was made first, so remove took that one and the custom one of the same
   // object stays.
   EXPECT_EQ(log(), "custom:2;");
}

TEST_F(EventManagerTest, ASubscriberRemovingItselfFinishesAndIsNotCalledAgain)
{
   // The handler changes the subscriber list while the post is walking it: it removes itself and
   // adds EvB.
   eval("function EvQuitter::onEvPing(%this, %data)"
        "{ $EvLog = $EvLog @ \"quit;\"; EvManager.remove(%this, \"EvPing\");"
        "  EvManager.subscribe(EvB, \"EvPing\"); }"
        "new ScriptObject(EvQ) { class = \"EvQuitter\"; };"
        "EvManager.subscribe(EvQ, \"EvPing\");"
        "EvManager.postEvent(\"EvPing\", 1);");
   // Only the start of the log is checked, which leaves open whether EvB already hears the post
   // that added it.
   EXPECT_TRUE(log().find("quit;") == 0);
   eval("$EvLog = \"\"; EvManager.postEvent(\"EvPing\", 2);");
   EXPECT_EQ(log().find("quit;"), std::string::npos);
   eval("EvQ.delete();");
}

TEST_F(EventManagerTest, EventNamesIgnoreCaseButSubscriberListsDoNot)
{
   EXPECT_EQ(eval("return EvManager.isRegisteredEvent(\"EVPING\");"), "1");
   EXPECT_EQ(eval("return EvManager.registerEvent(\"evping\");"), "0");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, "EventManager::registerEvent - event EvPing already registered"));
   eval("EvManager.subscribe(EvA, \"EvPing\");");
   // The post is accepted because the event lookup ignores case, but the subscriber list for
   // EVPING is not the one EvA joined, so nobody is called.
   EXPECT_EQ(eval("return EvManager.postEvent(\"EVPING\", 1);"), "1");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(eval("return EvManager.subscribe(EvA, \"EvNope\");"), "0");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, "EventManager::subscribe - EvNope is not a registered event."));
   EXPECT_EQ(eval("return EvManager.subscribe(EvNobody, \"EvPing\");"), "0");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "EventManager::subscribe - Invalid listener."));
}

TEST_F(EventManagerTest, ADeletedSubscriberIsDroppedSilently)
{
   eval("new ScriptObject(EvGone) { class = \"EvListener\"; };"
        "EvManager.subscribe(EvGone, \"EvPing\"); EvManager.subscribe(EvA, \"EvPing\");"
        "EvGone.delete(); EvManager.postEvent(\"EvPing\", 1);");
   // EvGone subscribed first, so the post has to get past the deleted object to reach EvA.
   EXPECT_EQ(log(), "EvA:1;");
}

TEST_F(EventManagerTest, OtherListenersOfTheQueueSeeAndCanStopPosts)
{
   // The spy answers with the data it was sent, so a post of 1 passes and a post of 0 is stopped.
   // It joined the queue after the manager did and is therefore asked first.
   eval("function EvSpy::onMessageReceived(%this, %q, %e, %d) { $EvLog = $EvLog @ \"spy:\" @ %e @ \";\"; "
        "return %d; }"
        "new ScriptMsgListener(EvSpy);"
        "registerMessageListener(EvQueue, EvSpy);"
        "EvManager.subscribe(EvA, \"EvPing\");");
   EXPECT_EQ(eval("return EvManager.postEvent(\"EvPing\", 1);"), "1");
   EXPECT_EQ(log(), "spy:EvPing;EvA:1;");
   eval("$EvLog = \"\";");
   EXPECT_EQ(eval("return EvManager.postEvent(\"EvPing\", 0);"), "0");
   // The manager never received the post, so EvA was not called.
   EXPECT_EQ(log(), "spy:EvPing;");
   eval("EvSpy.delete();");
}

TEST_F(EventManagerTest, ClearingTheQueueLeavesItsNameForPostsThatThenReachNoQueue)
{
   eval("EvManager.subscribe(EvA, \"EvPing\"); EvManager.queue = \"\";");
   // An empty name empties the manager but the field keeps its old value. The post below still
   // dispatches to EvQueue, and an unknown queue counts as passed, hence the 1.
   EXPECT_EQ(eval("return EvManager.queue;"), "EvQueue");
   EXPECT_EQ(eval("return EvManager.isRegisteredEvent(\"EvPing\");"), "0");
   EXPECT_EQ(eval("return EvManager.postEvent(\"EvPing\", 1);"), "1");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError,
                    "Dispatcher::dispatchMessage - Attempting to dispatch to unknown queue 'EvQueue'"));
   EXPECT_EQ(log(), "");

   eval("new EventManager(EvNoQueue);");
   // A manager that never had a queue fails the post itself and returns 0, without trying the
   // dispatcher.
   EXPECT_EQ(eval("return EvNoQueue.postEvent(\"EvPing\");"), "0");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "EventManager::postEvent - No queue name set on EventManager"));
   eval("EvNoQueue.delete();");
}

TEST_F(EventManagerTest, DumpsListEventsAndSubscribers)
{
   eval("EvManager.registerEvent(\"EvPong\"); EvManager.subscribe(EvA, \"EvPing\");");
   // Clears earlier output so that the lines taken below come from the dump alone.
   mCapture.clear();
   eval("EvManager.dumpSubscribers();");
   std::vector<std::string> lines = takeLines();
   // An event without subscribers, EvPong, still gets its heading.
   EXPECT_EQ(lines, (std::vector<std::string>{"EvQueue Events", "EvPing Subscribers", "   EvA -> onEvPing",
                                              "EvPong Subscribers"}));
   eval("EvManager.dumpEvents();");
   EXPECT_EQ(takeLines(), (std::vector<std::string>{"EvQueue Events", "   EvPing", "   EvPong"}));
   eval("EvManager.dumpSubscribers(\"EvNope\");");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, "EventManager::dumpSubscriber - EvNope is not a valid event."));
}

TEST_F(EventManagerTest, RemoveAllAndUnregisterAndANewQueueDropSubscriptions)
{
   // removeAll takes the listener's first subscription of every event, one each.
   eval("EvManager.registerEvent(\"EvPong\");"
        "function EvListener::onEvPong(%this, %data) { $EvLog = $EvLog @ \"pong:\" @ %data @ \";\"; }"
        "EvManager.subscribe(EvA, \"EvPing\"); EvManager.subscribe(EvA, \"EvPing\", \"custom\");"
        "EvManager.subscribe(EvA, \"EvPong\"); EvManager.subscribe(EvB, \"EvPong\");"
        "EvManager.removeAll(EvA);"
        "EvManager.postEvent(\"EvPing\", 1); EvManager.postEvent(\"EvPong\", 2);");
   // EvA loses its plain EvPing subscription and its only EvPong one. That leaves custom for the
   // first post and EvB alone for the second.
   EXPECT_EQ(log(), "custom:1;pong:2;");

   // unregisterEvent drops the event and its subscribers; registering it again starts empty.
   eval("$EvLog = \"\"; EvManager.unregisterEvent(\"EvPing\");");
   EXPECT_EQ(eval("return EvManager.isRegisteredEvent(\"EvPing\");"), "0");
   EXPECT_EQ(eval("return EvManager.registerEvent(\"EvPing\");"), "1");
   eval("EvManager.postEvent(\"EvPing\", 3);");
   // The custom subscription from above went with the event, so the post finds no one.
   EXPECT_EQ(log(), "");

   // Setting the same queue again drops every event and registers the queue afresh.
   eval("EvManager.subscribe(EvA, \"EvPing\"); EvManager.queue = \"EvQueue\";");
   EXPECT_EQ(eval("return EvManager.isRegisteredEvent(\"EvPong\");"), "0");
   EXPECT_EQ(eval("return isQueueRegistered(\"EvQueue\");"), "1");
   EXPECT_EQ(eval("return EvManager.registerEvent(\"EvPing\");"), "1");
   // The post succeeds with no subscribers: EvA's subscription did not survive the reset, although
   // the event has the same name.
   EXPECT_EQ(eval("return EvManager.postEvent(\"EvPing\", 4);"), "1");
   EXPECT_EQ(log(), "");
}
