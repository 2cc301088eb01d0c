// The trigger commands: the size rule of a trigger drawn by two corners, the owner and turn rules
// of a player's delete, and deletes by name and by prefix that take every match (neighbours in the
// list included) and keep an unlisted trigger alive until its encounter goes.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/plans/planTestSupport.h"
#include "support/testSupport.h"

using namespace PlanTest;

namespace
{
class PlanTriggerCommands : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
      Con::evaluateScript(
          "$editorLog = \"\";"
          "function addTriggerToList(%n) { $editorLog = $editorLog @ \"list(\" @ %n @ \") \"; }"
          "function MessageBoxOK(%t, %m) { $editorLog = $editorLog @ \"box(\" @ %t @ \") \"; }");
   }
   void TearDown() override
   {
      manager->mInEditor = false;
      manager->turnStartTime = 0.0f;
      manager->activeTeam = 1;
      manager->setEncounter(nullptr);
      encounter = nullptr;
      PlanFixture::TearDown();
   }
   GameTrigger* add(const char* name, S32 team, F32 made)
   {
      GameTrigger* trigger = new GameTrigger(name, RectF(0, 0, 20, 20));
      trigger->team = team;
      trigger->creationTag = made;
      encounter->triggers.push_back(trigger);
      return trigger;
   }
   /// The triggers' names in lower case: names are interned and may keep another test's spelling.
   std::string names() const
   {
      std::string made;
      for (const GameTrigger* trigger : encounter->triggers)
         made += std::string(trigger->name) + " ";
      return VL2Test::lowerCase(made);
   }
   static std::string log()
   {
      std::string text = Con::evaluateScript("return $editorLog;");
      Con::evaluateScript("$editorLog = \"\";");
      return text;
   }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(PlanTriggerCommands, CreatedTriggersFollowTheSizeRule)
{
   const struct
   {
      const char* command;
      RectF rect; // zero size when none is made
      const char* callbacks;
   } cases[] = {
       {"doCreateTrigger(\"a\", 5, 5, 0, 0);", RectF(0, 0, 10, 10), "list(a) "},
       {"doCreateTrigger(\"b\", 0, 0, 50, 20, \"ignored\");", RectF(0, 0, 50, 20), "list(b) "},
       {"doCreateTrigger(\"c\", 0, 0, 50, 1);", RectF(), ""},
       {"doCreateTrigger(\"d\", \"nan\", 0, 50, 20);", RectF(), ""},
   };
   manager->activeTeam = 2;
   manager->turnStartTime = 640.0f;
   for (const auto& c : cases)
   {
      VL2Test::ConsoleCapture capture;
      const U32 before = encounter->triggers.size();
      Con::evaluateScript(c.command);
      EXPECT_EQ(log(), c.callbacks) << c.command;
      if (c.rect.extent.x == 0.0f)
      {
         EXPECT_EQ(encounter->triggers.size(), before) << c.command;
         continue;
      }
      ASSERT_EQ(encounter->triggers.size(), before + 1) << c.command;
      const GameTrigger* made = encounter->triggers.last();
      EXPECT_EQ(made->rect, c.rect) << c.command;
      EXPECT_EQ(made->team, 2);
      EXPECT_EQ(made->creationTag, 640.0f);
   }
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("doCreateTrigger(\"c\", 0, 0, 50, 1);");
   EXPECT_TRUE(capture.contains("trigger too small!"));

   Con::evaluateScript("addTrigger(1, 2, 3, 4, \"plain\");");
   EXPECT_EQ(encounter->triggers.last()->rect, RectF(1, 2, 3, 4));
   EXPECT_EQ(encounter->triggers.last()->team, 0);
   EXPECT_EQ(log(), "");
}

TEST_F(PlanTriggerCommands, DeletesTakeEveryMatchAndOnlyWhatThePlayerMayDelete)
{
   // The interface's trigger list is refilled after every delete; only the message box is logged here.
   Con::evaluateScript("function addTriggerToList(%n) {}");
   manager->activeTeam = 1;
   manager->turnStartTime = 640.0f;
   add("mine", 1, 640.0f);
   add("mine", 1, 640.0f);
   add("old", 1, 320.0f);
   add("theirs", 2, 640.0f);
   Con::evaluateScript("cDeleteTrigger(\"theirs\", 0);");
   EXPECT_EQ(names(), "mine mine old theirs ");
   EXPECT_EQ(log(), "") << "another team's trigger stays without a word";
   Con::evaluateScript("cDeleteTrigger(\"old\", 0);");
   EXPECT_EQ(names(), "mine mine old theirs ");
   EXPECT_EQ(log(), "box(Cannot delete trigger) ");
   Con::evaluateScript("cDeleteTrigger(\"mine\", 0);");
   EXPECT_EQ(names(), "old theirs ") << "both same-named triggers go";

   // Forced: listed no more, alive until the encounter is freed (the leak check sees that).
   GameTrigger* first = add("twin", 2, 0.0f);
   add("twin", 2, 0.0f);
   Con::evaluateScript("cDeleteTrigger(\"twin\", 1);");
   EXPECT_EQ(names(), "old theirs ");
   ASSERT_EQ(encounter->unlistedTriggers.size(), 2u);
   EXPECT_EQ(encounter->unlistedTriggers[1], first);

   // By prefix, in any case, never destroying.
   add("exitZone*1", 2, 0.0f);
   add("EXIT_b", 2, 0.0f);
   add("exi", 2, 0.0f);
   Con::evaluateScript("cDeleteTriggerByPrefix(\"exit\", 1);");
   EXPECT_EQ(names(), "old theirs exi ");
   EXPECT_EQ(encounter->unlistedTriggers.size(), 4u);
   manager->mInEditor = true;
   Con::evaluateScript("cDeleteTriggerByPrefix(\"T\", 0);");
   EXPECT_EQ(names(), "old exi ");
   EXPECT_EQ(encounter->unlistedTriggers.size(), 5u);
}
} // namespace
