/*
 * Exercises the event registry: which handlers a dispatch calls, in what order, and when the
 * default handler gets the event as well. The fixture creates a registry before each of its tests
 * and destroys it afterwards. Handlers leave traces in file-level variables, which the test bodies
 * compare with expected lists. SetUp empties only gRan and gDefaultSaw, so tests that use
 * gCommandParv or gInnerRan reset them themselves. The last test does without the fixture and
 * meets the functions with no registry.
 */
#include "social/tiEvents.h"

#include "social/ircTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace tiCore;

/// What a test handler does: its name goes into the log, then it answers 'answer'.
struct Step
{
   const char* name;
   S32 answer;
};

std::vector<std::string> gRan;
std::vector<std::string> gDefaultSaw;

S32 record(TinyIRCEvent*, void* data)
{
   const Step* step = static_cast<const Step*>(data);
   gRan.push_back(step->name);
   return step->answer;
}

void recordDefaultEvent(TinyIRCEvent* event)
{
   gDefaultSaw.push_back(event->name);
}

class EventRegistryTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      gRan.clear();
      gDefaultSaw.clear();
      ASSERT_TRUE(createEventRegistry());
      setDefaultEventHandler(recordDefaultEvent);
   }
   void TearDown() override { destroyEventRegistry(); }

   // Gives back the dispatch result: the tests expect true when the event had a handler to run,
   // even one that blocks the rest, and false when only the default handler got it.
   bool raise(const char* name)
   {
      TinyIRCEvent event(name);
      return dispatchEvent(&event);
   }
};
} // namespace

TEST_F(EventRegistryTest, HandlersRunInUnsignedPriorityOrderNewestFirstAmongEquals)
{
   ASSERT_TRUE(registerEvent("E"));
   EXPECT_FALSE(registerEvent("E"));
   // Each label is the priority as a signed number. Compared as unsigned, -1 is 4294967295 and -2
   // is 4294967294, so both run ahead of 2, 1 and 0.
   static const Step low{"0", 0}, one{"1", 0}, two{"2", 0}, high{"-1", 0}, higher{"-1 later", 0},
       hi2{"-2", 0};
   EXPECT_EQ(addEventHandler("E", false, PRI_LOWEST, record, (void*)&low), 0);
   EXPECT_EQ(addEventHandler("E", false, PRI_INTERNAL, record, (void*)&one), 1);
   EXPECT_EQ(addEventHandler("E", false, PRI_HIGH, record, (void*)&high), 2);
   EXPECT_EQ(addEventHandler("E", false, PRI_DISPLAY, record, (void*)&two), 3);
   EXPECT_EQ(addEventHandler("E", false, PRI_INTERNALHI, record, (void*)&hi2), 4);
   EXPECT_EQ(addEventHandler("E", false, PRI_HIGH, record, (void*)&higher), 5);
   EXPECT_TRUE(raise("E"));
   EXPECT_EQ(gRan, (std::vector<std::string>{"-1 later", "-1", "-2", "2", "1", "0"}));
   EXPECT_EQ(gDefaultSaw, (std::vector<std::string>{"E"}));
   EXPECT_EQ(findEventHandlerData("E", 3), &two);

   // Id 2 belongs to the handler labelled "-1", the third one added. Id 99 was never given out,
   // and removing it must leave the others alone.
   removeEventHandler("E", 2);
   removeEventHandler("E", 99);
   gRan.clear();
   raise("E");
   EXPECT_EQ(gRan, (std::vector<std::string>{"-1 later", "-2", "2", "1", "0"}));

   // Ids start again only when the name is registered anew.
   unregisterEvent("E");
   EXPECT_FALSE(isEventRegistered("E"));
   EXPECT_EQ(addEventHandler("E", false, 0, record, (void*)&low), -1);
   ASSERT_TRUE(registerEvent("E"));
   EXPECT_EQ(addEventHandler("E", false, 0, record, (void*)&low), 0);
}

TEST_F(EventRegistryTest, AnswersStopDisplayOrEverything)
{
   struct Case
   {
      std::vector<Step> steps; // priorities descend in list order; "d:" marks the display flag
      std::vector<std::string> ran;
      bool defaultRuns;
   };
   // Row by row: blocking everything stops b and the default handler; blocking display skips only
   // the flagged b, while c and the default handler run; having displayed stops only the default
   // handler; an answer of 7 stops nothing.
   const std::vector<Case> cases = {
       {{{"a", EH_BLOCK_EVERYTHING}, {"b", EH_CONTINUE}}, {"a"}, false},
       {{{"a", EH_BLOCK_DISPLAY}, {"d:b", EH_CONTINUE}, {"c", EH_CONTINUE}}, {"a", "c"}, true},
       {{{"a", EH_DID_DISPLAY}, {"b", EH_CONTINUE}}, {"a", "b"}, false},
       {{{"a", 7}, {"b", EH_CONTINUE}}, {"a", "b"}, true},
   };
   for (const Case& test : cases)
   {
      registerEvent("E");
      // Priorities 100, 99, 98 make the run order equal the list order. The display flag comes
      // from a leading 'd', so an unflagged step needs another first letter.
      for (size_t i = 0; i < test.steps.size(); i++)
         addEventHandler("E", test.steps[i].name[0] == 'd', S32(100 - i), record, (void*)&test.steps[i]);
      gRan.clear();
      gDefaultSaw.clear();
      EXPECT_TRUE(raise("E"));
      // Drops the "d:" mark before comparing. For a name without a colon find gives npos, and npos
      // + 1 wraps to 0, so the whole name is kept.
      std::vector<std::string> ran;
      for (const std::string& name : gRan)
         ran.push_back(name.substr(name.find(':') + 1));
      std::vector<std::string> expected;
      for (const std::string& name : test.ran)
         expected.push_back(name.substr(name.find(':') + 1));
      EXPECT_EQ(ran, expected) << test.steps[0].answer;
      EXPECT_EQ(gDefaultSaw.size(), test.defaultRuns ? 1u : 0u) << test.steps[0].answer;
      unregisterEvent("E");
   }
}

TEST_F(EventRegistryTest, UnknownAndEmptyEventsGoToTheDefaultHandlerOnly)
{
   EXPECT_FALSE(raise("Nobody.Registered"));
   registerEvent("Empty");
   EXPECT_FALSE(raise("Empty"));
   EXPECT_EQ(gDefaultSaw, (std::vector<std::string>{"Nobody.Registered", "Empty"}));
}

TEST_F(EventRegistryTest, NumericNamesHaveThreeDigitsAndRegisterThemselves)
{
   static const Step step{"numeric", 0};
   EXPECT_EQ(addNumericHandler(1, false, 0, record, (void*)&step), 0);
   EXPECT_TRUE(isEventRegistered("001"));
   EXPECT_FALSE(isEventRegistered("1"));
   EXPECT_EQ(addNumericHandler(1, false, 0, record, (void*)&step), 1);
   raise("001");
   EXPECT_EQ(gRan.size(), 2u);
}

namespace
{
std::vector<std::string> gCommandParv;

// Writes one entry per call as tag:count|arguments. The cast is unchecked, so this handler may
// only be attached to events raised as CommandEvent.
S32 recordCommand(TinyIRCEvent* base, void* data)
{
   CommandEvent* event = static_cast<CommandEvent*>(base);
   std::string seen = std::string(static_cast<const char*>(data)) + ":" + std::to_string(event->parc);
   for (S32 i = 0; i < event->parc; i++)
      seen += std::string("|") + event->parv[i];
   gCommandParv.push_back(seen);
   return EH_CONTINUE;
}
} // namespace

TEST_F(EventRegistryTest, EachCommandHandlerSplitsTheArgumentsWithItsOwnMaximum)
{
   EXPECT_EQ(commandEventName("JoIn"), String("Cmd.join"));
   gCommandParv.clear();
   // The third argument is the maximum and does not count the command name in parv[0]. The last
   // piece keeps the rest unsplit: with 2, "hello there  all" becomes "hello" and "there  all",
   // double space included.
   S32 one = addCommandHandler("Say", 5, 1, recordCommand, (void*)"one");
   addCommandHandler("say", 4, 2, recordCommand, (void*)"two");
   addCommandHandler("say", 3, 0, recordCommand, (void*)"none");
   CommandEvent event("Cmd.say", nullptr, "say", "hello there  all");
   EXPECT_TRUE(dispatchEvent(&event));
   EXPECT_EQ(gCommandParv, (std::vector<std::string>{"one:2|say|hello there  all",
                                                     "two:3|say|hello|there  all", "none:1|say"}));

   gCommandParv.clear();
   removeCommandHandler("SAY", one);
   // Null arguments leave just the command name, so parc is 1 even for a maximum of 2.
   CommandEvent bare("Cmd.say", nullptr, "say", nullptr);
   dispatchEvent(&bare);
   EXPECT_EQ(gCommandParv, (std::vector<std::string>{"two:1|say", "none:1|say"}));
}

namespace
{
S32 gAddedId = -2;
bool gInnerRan = false;

S32 inner(TinyIRCEvent*, void*)
{
   gInnerRan = true;
   return EH_CONTINUE;
}

/// Registers another handler and raises another event from inside a dispatch, the way a script
/// handler does; another thread then uses the registry while this dispatch is still running.
S32 reentrant(TinyIRCEvent*, void*)
{
   gAddedId = addEventHandler("E", false, 0, inner, nullptr);
   TinyIRCEvent nested("Other");
   dispatchEvent(&nested);
   bool otherThreadSawIt = false;
   // The join below waits inside the handler, so a registry that stayed locked during handler
   // calls would hang here.
   std::thread other([&] { otherThreadSawIt = isEventRegistered("Other"); });
   other.join();
   EXPECT_TRUE(otherThreadSawIt);
   return EH_CONTINUE;
}

S32 removeFollowing(TinyIRCEvent*, void* data)
{
   removeEventHandler("E", *static_cast<S32*>(data));
   return EH_CONTINUE;
}
} // namespace

TEST_F(EventRegistryTest, HandlersMayUseTheRegistryWhileADispatchRuns)
{
   gInnerRan = false;
   registerEvent("E");
   registerEvent("Other");
   addEventHandler("E", false, PRI_HIGH, reentrant, nullptr);
   EXPECT_TRUE(raise("E"));
   EXPECT_GE(gAddedId, 0);
   // The nested dispatch finishes, default handler included, before the outer one reaches its own
   // default handler, hence "Other" first.
   EXPECT_EQ(gDefaultSaw, (std::vector<std::string>{"Other", "E"}));
   // The handler added during the dispatch runs from the next one on.
   EXPECT_FALSE(gInnerRan);
   raise("E");
   EXPECT_TRUE(gInnerRan);
}

TEST_F(EventRegistryTest, AHandlerRemovedDuringADispatchIsNotCalledByIt)
{
   registerEvent("E");
   static const Step kept{"kept", 0}, removed{"removed", 0};
   static S32 removedId;
   addEventHandler("E", false, 1, record, (void*)&kept);
   removedId = addEventHandler("E", false, 2, record, (void*)&removed);
   // Runs first because of PRI_HIGH and removes the handler with priority 2 before its turn.
   addEventHandler("E", false, PRI_HIGH, removeFollowing, &removedId);
   raise("E");
   EXPECT_EQ(gRan, (std::vector<std::string>{"kept"}));
}

// Uses TEST, not the fixture, so no registry is created here; each call must report failure by its
// return value.
TEST(EventRegistryWithoutLock, EveryOperationFailsQuietly)
{
   EXPECT_FALSE(registerEvent("E"));
   EXPECT_FALSE(isEventRegistered("E"));
   EXPECT_EQ(addEventHandler("E", false, 0, record, nullptr), -1);
   EXPECT_EQ(addCommandHandler("x", 0, 1, record, nullptr), -1);
   TinyIRCEvent event("E");
   EXPECT_FALSE(dispatchEvent(&event));
}
