// Triggers and the mission area over a local connection: the ghosts take the server's placement,
// volume, commands and rectangle, later edits follow, and a client-side trigger whose server is in
// this process runs its commands on the client.

#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/world/missionArea.h"
#include "gameObjects/world/trigger.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

/// A game object whose polygons are its object box.
class Mover : public GameBase
{
public:
   // A cube half a unit wide centred on the object's position, small enough to lie wholly inside
   // the trigger volumes used here.
   Mover() { mObjBox = Box3F(Point3F(-0.25f, -0.25f, -0.25f), Point3F(0.25f, 0.25f, 0.25f)); }
   // Ignores the query's box and sphere and hands over the whole box each time, so the trigger's
   // own test decides whether the object is inside.
   bool fillPolyList(U32, AbstractPolyList* list, const Box3F&, const SphereF&) override
   {
      // The transform has to be set before the box is inserted, because mObjBox is in object space
      // and the list needs it to place the points in the world.
      list->setObjectTransform(transformRef(), getScale());
      list->setCurrentObject(this);
      list->insertBox(mObjBox, nullptr);
      return true;
   }
};

class WorldLoopbackTest : public ShapeFixture
{
protected:
   // The order matters: script functions and datablocks come first, then the connection, then the
   // two server objects, and ghosting last. The ghosts can be looked up only after startGhosting.
   void SetUp() override
   {
      ShapeFixture::SetUp();
      // logged() appends its text and one space to $log, so the order of the commands can be read
      // from a single string.
      eval("function logged(%text) { $log = $log @ %text @ \" \"; }"
           "datablock TriggerData(NetTrigger) { tickPeriodMS = 0; };"
           "datablock TriggerData(LocalTrigger) { tickPeriodMS = 0; clientSide = true; };"
           "function TriggerData::onEnterTrigger(%this, %trigger, %obj) { logged(\"enter\"); }");
      connectLocalClient();
      // The polyhedron is a corner and three edge vectors: from the origin along (2,0,0), (0,-2,0)
      // and (0,0,2). In object space that is the box (0,-2,0) to (2,0,2); at position 1 2 3 it
      // covers (1,0,3) to (3,2,5).
      trigger = dynamic_cast<Trigger*>(Sim::lookupObject(
          eval("return new Trigger(NetT) { dataBlock = LocalTrigger; position = \"1 2 3\";"
               "polyhedron = \"0 0 0 2 0 0 0 -2 0 0 0 2\"; enterCommand = \"logged(cmd @ %obj);\"; };")
              .c_str()));
      ASSERT_NE(trigger, nullptr);
      Sim::rootGroup()->addObject(trigger);
      area = dynamic_cast<MissionArea*>(Sim::lookupObject(
          eval("return new MissionArea() { area = \"-10 -20 30 40\"; flightCeiling = 300; };").c_str()));
      ASSERT_NE(area, nullptr);
      Sim::rootGroup()->addObject(area);
      startGhosting();
      triggerGhost = dynamic_cast<Trigger*>(trigger->clientObject());
      areaGhost = dynamic_cast<MissionArea*>(area->clientObject());
      ASSERT_NE(triggerGhost, nullptr);
      ASSERT_NE(areaGhost, nullptr);
   }
   void TearDown() override
   {
      // The area is still null when SetUp stopped at an earlier assertion, since TearDown runs in
      // that case too.
      if (area && !area->isDeleted())
         area->deleteObject();
      ShapeFixture::TearDown();
   }

   // The server objects and their ghosts live in one process, so a test can edit the first and
   // read the second directly.
   Trigger* trigger = nullptr;
   Trigger* triggerGhost = nullptr;
   MissionArea* area = nullptr;
   MissionArea* areaGhost = nullptr;
};

TEST_F(WorldLoopbackTest, GhostsTakeTheServersTriggerAndArea)
{
   EXPECT_EQ(triggerGhost->transformRef().getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(triggerGhost->polyhedron().pointList.size(), 8u);
   EXPECT_EQ(triggerGhost->getObjBox().minExtents, Point3F(0, -2, 0));
   EXPECT_EQ(triggerGhost->getObjBox().maxExtents, Point3F(2, 0, 2));
   // The command travels as plain text with %obj still in it; the object is filled in when the
   // command runs.
   EXPECT_EQ(std::string(triggerGhost->mEnterCommand.chars()), "logged(cmd @ %obj);");
   EXPECT_EQ(triggerGhost->getDataBlock(), trigger->getDataBlock());

   EXPECT_EQ(areaGhost->getArea().point, Point2I(-10, -20));
   EXPECT_EQ(areaGhost->getArea().extent, Point2I(30, 40));
   EXPECT_EQ(areaGhost->getFlightCeiling(), 300.0f);
}

TEST_F(WorldLoopbackTest, EditsOnTheServerFollow)
{
   eval("NetT.position = \"4 5 6\"; NetT.tickCommand = \"logged(t);\"; NetT.leaveCommand = \"\";"
        "NetT.polyhedron = \"0 0 0 1 0 0 0 -1 0 0 0 1\";");
   // The volume takes effect when the editors apply it.
   trigger->inspectPostApply();
   // The area was created without a name, so the script reaches it by its id. The arguments are x,
   // y, width and height.
   eval((std::string(area->getIdString()) + ".setArea(1, 2, 3, 4);").c_str());
   // Edits reach the ghosts through the connection, so a few passes have to run before the ghosts
   // are read.
   passes(4);
   EXPECT_EQ(triggerGhost->transformRef().getPosition(), Point3F(4, 5, 6));
   EXPECT_EQ(std::string(triggerGhost->mTickCommand.chars()), "logged(t);");
   EXPECT_EQ(triggerGhost->getObjBox().maxExtents, Point3F(1, 0, 1));
   EXPECT_EQ(areaGhost->getArea().point, Point2I(1, 2));
   EXPECT_EQ(areaGhost->getArea().extent, Point2I(3, 4));
   // The client end has no server object of its own.
   EXPECT_EQ(MissionArea::findServerObject(), area);
}

TEST_F(WorldLoopbackTest, AClientTriggerOfThisProcessesServerRunsItsCommands)
{
   Mover* mover = new Mover();
   ASSERT_TRUE(mover->registerWithSim());
   MatrixF placed;
   placed.setPosition(Point3F(2, 1, 4));
   // The point (2,1,4) is the centre of the trigger's world volume, (1,0,3) to (3,2,5).
   mover->setTransform(placed);
   clearLog();
   // The datablock is marked clientSide, so the server's trigger leaves the object alone and the
   // log stays empty.
   trigger->considerObject(mover);
   EXPECT_EQ(log(), "");
   triggerGhost->considerObject(mover);
   // The trigger's own enterCommand runs before the datablock's onEnterTrigger. For an object with
   // id 1234 the log reads "cmd1234 enter ".
   EXPECT_EQ(log(), "cmd" + std::string(mover->getIdString()) + " enter ");
   mover->deleteObject();
}

TEST_F(WorldLoopbackTest, AMovedClientTriggerTestsAtItsNewPlace)
{
   Mover* mover = new Mover();
   ASSERT_TRUE(mover->registerWithSim());
   MatrixF placed;
   // After the move the volume covers (20,0,3) to (22,2,5) with this point at its centre. The old
   // volume ended at x = 3, so a ghost still testing there would miss the object.
   placed.setPosition(Point3F(21, 1, 4));
   mover->setTransform(placed);
   eval("NetT.position = \"20 2 3\";");
   passes(4);
   // Fatal, so that a move that never arrived is not mistaken for a failed volume test.
   ASSERT_EQ(triggerGhost->transformRef().getPosition(), Point3F(20, 2, 3));
   triggerGhost->considerObject(mover);
   EXPECT_EQ(triggerGhost->getNumObjects(), 1);
   mover->deleteObject();
}

TEST_F(WorldLoopbackTest, CommandsReachClientsCutTo1023Characters)
{
   // 2000 characters are well past the limit: the ghost gets the first 1023, while the server's
   // own copy stays whole.
   const std::string longCommand(2000, 'z');
   eval(("NetT.enterCommand = \"" + longCommand + "\";").c_str());
   passes(4);
   EXPECT_EQ(std::string(triggerGhost->mEnterCommand.chars()), longCommand.substr(0, 1023));
   EXPECT_EQ(std::string(trigger->mEnterCommand.chars()), longCommand);
}
} // namespace
