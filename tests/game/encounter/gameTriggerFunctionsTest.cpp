#include "game/encounter/levelPrepFixture.h"
#include "game/match/turnState.h"
#include "game/world/gameProjectile.h"
#include "game/world/placedObjects.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
using LevelPrepTest::LevelFixture;

class TriggerCommands : public LevelFixture
{
};

TEST_F(TriggerCommands, AddingZones)
{
   eval("prep.addTrigger(10, 20, 300, 100, \"yard\");");
   eval("prep.addTrigger(10, 20, 300, 100, \"yard2\", 2);");
   GameTrigger* yard = encounter->findTrigger("yard");
   GameTrigger* yard2 = encounter->findTrigger("yard2");
   ASSERT_TRUE(yard && yard2);
   EXPECT_EQ(yard->team, 0);
   EXPECT_EQ(yard2->team, 2);
   EXPECT_FLOAT_EQ(yard->creationTag, -11.1f);
   EXPECT_TRUE(yard->containsPoint(Point2F(300, 110)));
}

TEST_F(TriggerCommands, EdgesContainmentAndGrowth)
{
   zone("yard", 0, 0, 300, 100);
   zone("shed", 20, 20, 40, 40);
   F32 x0, y0, x1, y1;
   ASSERT_EQ(
       std::sscanf(eval("prep.getLongestTriggerEdge(\"yard\");").c_str(), "%g %g %g %g", &x0, &y0, &x1, &y1),
       4);
   EXPECT_FLOAT_EQ(std::hypot(x1 - x0, y1 - y0), 300.0f);
   EXPECT_EQ(eval("prep.triggerContainsOtherTrigger(\"yard\", \"shed\");"), "1");
   EXPECT_EQ(eval("prep.triggerContainsOtherTrigger(\"shed\", \"yard\");"), "0");

   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(eval("prep.getLongestTriggerEdge(\"barn\");"), "");
   EXPECT_TRUE(capture.contains("No trigger named: barn"));
   EXPECT_EQ(eval("prep.getTriggerInternalLongLine(\"barn\");"), "");
   EXPECT_EQ(eval("prep.triggerContainsOtherTrigger(\"yard\", \"barn\");"), "0");
   EXPECT_TRUE(capture.contains("triggerContainsOtherTrigger: couldn't find trigger barn"));
   eval("prep.scaleTrigPev(\"barn\", 5);");
   EXPECT_TRUE(capture.contains("changeTriggerSize: No trigger named: barn"));

   // A negative distance shrinks the zone.
   eval("prep.scaleTrigPev(\"shed\", -10);");
   GameTrigger* shed = encounter->findTrigger("shed");
   EXPECT_FALSE(shed->containsPoint(Point2F(25, 40)));
   EXPECT_TRUE(shed->containsPoint(Point2F(40, 40)));
}

TEST_F(TriggerCommands, ListsNeedAMatch)
{
   manager->setEncounter(nullptr);
   VL2Test::ConsoleCapture capture;
   eval("printAllZones();");
   eval("printAllScenery();");
   EXPECT_TRUE(capture.contains("printAllZones: no current turn"));
   EXPECT_TRUE(capture.contains("printAllScenery: no current turn"));
   capture.clear();
   zone("yard", 0, 0, 300, 100)->team = 2;
   manager->setEncounter(encounter);
   eval("printAllZones();");
   EXPECT_TRUE(capture.contains("   yard   2"));
   manager->setEncounter(nullptr);
}

/// A door trigger and its door in a running turn, and a trip wire.
class ZoneEffects : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      manager->setEncounter(nullptr);
      encounter = nullptr;
      GameTest::TurnFixture::TearDown();
   }

   StrongRefPtr<Encounter> encounter;
};

TEST_F(ZoneEffects, ADoorTriggerOpensForAUnitInsideAndClosesAfter)
{
   DoorObject* door = new DoorObject();
   door->id = 40;
   door->state = DoorObject::Closed;
   state->objects.push_back(door);
   GameTrigger trigger("doorTrigger", RectF(0, 0, 100, 100));
   trigger.isDoorTrigger = true;
   trigger.doorId = 40;
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->setRect(RectF(0, 0, 16, 16));
   unit->setPosition(Point2F(50, 50));
   state->addUnit(unit);

   trigger.updateDoor();
   EXPECT_EQ(door->state, DoorObject::Opening);
   unit->setPosition(Point2F(500, 500));
   door->state = DoorObject::Open;
   trigger.updateDoor();
   EXPECT_EQ(door->state, DoorObject::Closing);

   // Without a door id nothing happens.
   trigger.doorId = -1;
   door->state = DoorObject::Closed;
   unit->setPosition(Point2F(50, 50));
   trigger.updateDoor();
   EXPECT_EQ(door->state, DoorObject::Closed);
}

TEST_F(ZoneEffects, AnEventSwitchesTheTripWiresOffUnlessItExplodes)
{
   GameTrigger event("event", RectF(0, 0, 100, 100));
   event.eventArgs[1] = gInternTable->intern("explode");
   state->objects.push_back(new TripWire());
   event.switchOffTripWires();
   EXPECT_TRUE(manager->deleteList().empty());
   event.eventArgs[1] = gInternTable->intern("anything");
   event.switchOffTripWires();
   EXPECT_STREQ(event.eventArgs[1], "switchOffTripWires");
   EXPECT_EQ(manager->deleteList().size(), 1u);
   manager->processDeleteList();
   EXPECT_TRUE(state->objects.empty());
}
} // namespace
