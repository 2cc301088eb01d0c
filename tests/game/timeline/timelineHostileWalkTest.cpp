// A fixed-seed walk of the scripts' timeline commands (every "pm" function and every method of a
// script timeline event) with hostile indices, numbers and texts: each call answers or refuses, and
// the timelines stay whole. Run under the sanitizer build it checks for overruns and undefined
// arithmetic as well.

#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/scriptEval.h"
#include "core/strings/internTable.h"
#include "game/gameTestSupport.h"
#include "game/timeline/scriptTimelineEvent.h"
#include "game/timeline/timeline.h"
#include "math/mRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct WalkCommand
{
   StringTableEntry name;
   S32 minArgs;
   S32 maxArgs;
};

/// The commands of a namespace whose names start with 'prefix' (all when it is empty), with their
/// argument limits (counting the name, and the object of a method).
std::vector<WalkCommand> commandsOf(Namespace* space, const char* prefix)
{
   std::vector<WalkCommand> commands;
   for (Namespace::Entry* entry = space ? space->mEntryList : nullptr; entry; entry = entry->mNext)
   {
      if (entry->mType < Namespace::Entry::StringCallbackType || !entry->mFunctionName)
         continue;
      if (std::strncmp(entry->mFunctionName, prefix, std::strlen(prefix)) != 0)
         continue;
      // Scheduling would run hostile texts later, outside the walk.
      if (std::strcmp(entry->mFunctionName, "pmSchedule") == 0)
         continue;
      const S32 low = entry->mMinArgs > 0 ? entry->mMinArgs : 1;
      const S32 high = entry->mMaxArgs > 0 ? entry->mMaxArgs : 18;
      commands.push_back({entry->mFunctionName, low, high});
   }
   return commands;
}

class TimelineHostileWalk : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      for (S32 id : {3, 4, 5})
      {
         GamePlayer unit;
         unit.id = id;
         manager->addUnitTimeline(unit);
      }
      Con::evaluateScript("pmAddEvent(0, -1, 1, 100, \"1 2\", \"3 4\", 90, 200, -1, \"5 6\", -1, 2, 11, 12, a);"
                          "pmAddEvent(1, -1, 2, 300, \"7 8\", \"-1 -1\", -1, -1, -1, \"-1 -1\", -1, -1, -1, -1, b);");
   }

   const char* hostileArgument(MRandomLCG& random)
   {
      static const char* const pool[] = {
          "0", "1", "2", "-1", "3", "15", "16", "17", "36", "57", "58", "100", "-2147483648", "2147483647",
          "4294967296", "99999999999", "1e38", "-1e38", "nan", "inf", "-inf", "0.5", "", "x", "1 2", "0 0",
          "-1 -1", "nan nan", "inf -inf", "1e38 1e38", "1 2 3", "%s%s%n%x", "\"", "\\", "true", "false",
          "TET_Stop", "ScriptTimelineEvent"};
      const U32 count = U32(sizeof(pool) / sizeof(pool[0]));
      const U32 pick = random.next31() % (count + 1);
      if (pick < count)
         return pool[pick];
      return mLong.c_str();
   }

   std::string mLong = std::string(5000, 'q') + " 1";
};
} // namespace

TEST_F(TimelineHostileWalk, HostileCallsAnswerOrRefuseAndLeaveTheTimelinesWhole)
{
   const std::vector<WalkCommand> functions = commandsOf(Namespace::global(), "pm");
   const std::vector<WalkCommand> methods =
       commandsOf(Namespace::findExisting(gInternTable->intern("ScriptTimelineEvent")), "");
   ASSERT_GT(functions.size(), 30u) << "the walk must reach the commands";
   bool hasAddEvent = false;
   for (const WalkCommand& command : functions)
      hasAddEvent = hasAddEvent || std::strcmp(command.name, "pmAddEvent") == 0;
   ASSERT_TRUE(hasAddEvent);
   std::vector<std::string> methodNames;
   for (const WalkCommand& command : methods)
      methodNames.push_back(command.name);
   for (const char* name : {"setBasicParameters", "addISState", "addAnchorISState", "addAnchorISStateToFitTime",
                            "addToTimeline"})
      ASSERT_NE(std::find(methodNames.begin(), methodNames.end(), name), methodNames.end()) << name;

   MRandomLCG random(20261229);
   ScriptTimelineEvent* event = nullptr;
   VL2Test::ConsoleCapture capture;
   S32 answered = 0;
   for (S32 step = 0; step < 20000; step++)
   {
      if (!event || random.next31() % 50 == 0)
      {
         if (event)
            event->deleteObject();
         event = new ScriptTimelineEvent();
         ASSERT_TRUE(event->registerWithSim());
      }
      const bool method = random.next31() % 3 == 0;
      const WalkCommand& command =
          method ? methods[random.next31() % methods.size()] : functions[random.next31() % functions.size()];
      const S32 argc = command.minArgs + S32(random.next31() % U32(command.maxArgs - command.minArgs + 1));
      std::vector<const char*> argv(U32(argc) + 1, "");
      argv[0] = command.name;
      for (S32 i = method ? 2 : 1; i < argc; i++)
      {
         // Indices mostly in or near range, so the calls reach past their checks.
         const U32 kind = random.next31() % 4;
         argv[U32(i)] = kind == 0 ? "0" : kind == 1 ? "1" : hostileArgument(random);
      }
      const char* result =
          method ? Con::execute(event, argc, argv.data()) : Con::executeFunction(argc, argv.data());
      if (result && *result)
         answered++;
      if (step % 500 == 0)
         capture.clear();
   }
   if (event)
      event->deleteObject();
   EXPECT_GT(answered, 1000) << "the walk must reach past the argument checks";
   size_t events = 0;
   for (Timeline* timeline : manager->timelines())
      events += timeline->events.size();
   EXPECT_GT(events, 5u) << "the walk must add events";

   // Every timeline is still readable in full, and every event holds at most its sixteen states.
   ASSERT_EQ(manager->timelines().size(), 3u);
   for (S32 i = 0; i < 3; i++)
   {
      const Timeline& timeline = *manager->timelines()[U32(i)];
      for (const TimelineEvent& e : timeline.events)
      {
         EXPECT_GE(e.directCount, 0);
         EXPECT_LE(e.directCount, 16);
         for (S32 k = 0; k < e.directCount; k++)
            EXPECT_NE(e.directInterstates[k], nullptr);
      }
      capture.clear();
      Con::evaluateScript(("pmPrintPlayerSignals(" + std::to_string(timeline.unitId) + ");").c_str());
      EXPECT_EQ(Con::evaluateScript(("return pmGetNSignals(" + std::to_string(i) + ");").c_str()),
                std::to_string(timeline.events.size()));
   }
}
