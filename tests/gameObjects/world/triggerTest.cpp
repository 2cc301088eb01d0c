// Triggers: the volume from a corner and three edges and its text form, the enter / re-test /
// leave timelines at several tick periods with a game object offering a box, deleted occupants,
// client-side datablocks, callbacks that delete the trigger, ghosts of a remote server, and the
// commands' form in updates.

#include "gameObjects/world/trigger.h"
#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "gameObjects/physics/testPhysicsPlugin.h"
#include "gameObjects/world/physicalZone.h"
#include "gameObjects/world/triggerPolyhedron.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// A game object whose polygons are its object box.
class BoxMover : public GameBase
{
public:
   // The default is a cube of side 0.5 about the origin, so a mover at (0.5, -0.5, 0.5) spans 0.25
   // to 0.75 in x and z and lies wholly inside the unit box.
   explicit BoxMover(const Box3F& box = Box3F(Point3F(-0.25f, -0.25f, -0.25f), Point3F(0.25f, 0.25f, 0.25f)))
   {
      mObjBox = box;
   }
   // The query box and sphere are ignored and the whole box is handed over. The list gets the
   // transform first because mObjBox is in object space.
   bool fillPolyList(U32, AbstractPolyList* list, const Box3F&, const SphereF&) override
   {
      list->setObjectTransform(transformRef(), getScale());
      list->setCurrentObject(this);
      list->insertBox(mObjBox, nullptr);
      return true;
   }
   // Moving does not tell the trigger anything. A test has to offer the mover through
   // considerObject to enter, and a departure shows only at the next re-test in tickStep.
   void moveTo(const Point3F& position)
   {
      MatrixF placed;
      placed.setPosition(position);
      setTransform(placed);
   }
};

/// The unit box (0, -1, 0) .. (1, 0, 1) with outward planes.
const char* const kUnitBox = "0 0 0 1 0 0 0 -1 0 0 0 1";

class TriggerTest : public NetTest::NetFixture
{
protected:
   void SetUp() override
   {
      NetTest::NetFixture::SetUp();
      // Each logged word is followed by a space, so the expected texts end in one. The callbacks
      // sit on TriggerData, so datablocks derived from PlainTrigger share them. doomInLeave is
      // unset, and so false, unless a datablock declares it.
      eval("$log = \"\";"
           "function logged(%text) { $log = $log @ %text @ \" \"; }"
           "datablock TriggerData(PlainTrigger) { tickPeriodMS = 100; };"
           "function TriggerData::onEnterTrigger(%this, %trigger, %obj) { logged(\"enter\"); }"
           "function TriggerData::onTickTrigger(%this, %trigger) { logged(\"tick\"); }"
           "function TriggerData::onLeaveTrigger(%this, %trigger, %obj)"
           "{ logged(\"leave\"); if (%this.doomInLeave) %trigger.delete(); }");
   }
   void TearDown() override
   {
      // Movers are kept by id and looked up again because a test may already have deleted one; a
      // stored pointer would dangle. This runs before the base teardown, while the objects can
      // still be looked up.
      for (SimObjectId id : mMovers)
         if (SimObject* object = Sim::objectById(id))
            object->deleteObject();
      NetTest::NetFixture::TearDown();
   }

   // The trigger is built by script, so its fields pass through the console types and its
   // registration. The extra fields come after the polyhedron, which lets a caller replace the
   // unit box by naming polyhedron again. The result is null if no trigger came into being.
   Trigger* makeTrigger(const char* data = "PlainTrigger", const char* fields = "")
   {
      const std::string id = eval(("return new Trigger() { dataBlock = " + std::string(data) +
                                   "; polyhedron = \"" + kUnitBox + "\"; " + fields + " };")
                                      .c_str());
      return dynamic_cast<Trigger*>(Sim::lookupObject(id.c_str()));
   }
   BoxMover* makeMover(const Point3F& position = Point3F(0.5f, -0.5f, 0.5f))
   {
      BoxMover* mover = new BoxMover();
      // A fatal ASSERT needs a function returning void, so a failed registration is only recorded
      // here. Registration also has to come before getId, since the id is what TearDown uses.
      EXPECT_TRUE(mover->registerWithSim());
      mover->moveTo(position);
      mMovers.push_back(mover->getId());
      return mover;
   }
   static std::string log() { return Con::readVariable("$log"); }
   void clearLog() { eval("$log = \"\";"); }
   /// The ticks (1-based) on which the trigger logged something, over 'count' ticks.
   std::vector<S32> loggingTicks(Trigger* trigger, S32 count)
   {
      std::vector<S32> ticks;
      for (S32 tick = 1; tick <= count; tick++)
      {
         // The log is emptied before each tick, so on return it holds only what the last tick
         // wrote. Callers pick a count that ends on a re-test tick when they want to read that
         // text afterwards.
         clearLog();
         trigger->tickStep(nullptr);
         if (!log().empty())
            ticks.push_back(tick);
      }
      return ticks;
   }

   std::vector<SimObjectId> mMovers;
};

TEST_F(TriggerTest, ACornerAndThreeEdgesMakeTheBoxWithOutwardPlanes)
{
   Polyhedron volume;
   ASSERT_TRUE(TriggerPolyhedron::parse(kUnitBox, &volume));
   ASSERT_EQ(volume.pointList.size(), 8u);
   ASSERT_EQ(volume.planeList.size(), 6u);
   ASSERT_EQ(volume.edgeList.size(), 12u);
   const Box3F box = TriggerPolyhedron::objectBox(volume);
   EXPECT_EQ(box.minExtents, Point3F(0, -1, 0));
   EXPECT_EQ(box.maxExtents, Point3F(1, 0, 1));
   // The last point is the corner plus all three edges: (0, 0, 0) + (1, 0, 0) + (0, -1, 0) + (0,
   // 0, 1).
   EXPECT_EQ(volume.pointList[7], Point3F(1, -1, 1));
   // The first three points are inside, two of them on the boundary, which counts as inside
   // because the distance may be 0. The other six each lie beyond exactly one of the six faces, so
   // a missing or flipped plane changes at least one answer.
   const struct
   {
      Point3F point;
      bool inside;
   } cases[] = {{{0.5f, -0.5f, 0.5f}, true},  {{0.0f, 0.0f, 0.0f}, true},    {{1.0f, -0.5f, 0.5f}, true},
                {{1.5f, -0.5f, 0.5f}, false}, {{0.5f, 0.5f, 0.5f}, false},   {{0.5f, -0.5f, -0.1f}, false},
                {{0.5f, -0.5f, 1.1f}, false}, {{-0.1f, -0.5f, 0.5f}, false}, {{0.5f, -1.1f, 0.5f}, false}};
   for (const auto& c : cases)
   {
      bool inside = true;
      for (const PlaneF& plane : volume.planeList)
         inside = inside && plane.distToPlane(c.point) <= 0.0f;
      EXPECT_EQ(inside, c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
   }
}

TEST_F(TriggerTest, TheTextFormReadsBackAsTheTwelveNumbers)
{
   Trigger* trigger = makeTrigger();
   ASSERT_NE(trigger, nullptr);
   // Reading the field formats the stored volume anew with seven decimals, so the text differs
   // from the one assigned although the numbers are the same.
   EXPECT_EQ(eval(("return " + std::string(trigger->getIdString()) + ".polyhedron;").c_str()),
             "0.0000000 0.0000000 0.0000000 1.0000000 0.0000000 0.0000000 0.0000000 -1.0000000 0.0000000 "
             "0.0000000 0.0000000 1.0000000");

   // A skewed volume comes back as given.
   Polyhedron skewed;
   // These edges are not at right angles, so the numbers cannot be recovered from the bounding
   // box, whose sizes are 2.5, 3.25 and 4. They have to come from the edges that meet at point 0.
   // The values are exact in binary, so subtracting the corner brings no rounding into the text.
   ASSERT_TRUE(TriggerPolyhedron::parse("1 2 3 2 0 0 0.5 -3 0 0 0.25 4", &skewed));
   char text[1024];
   TriggerPolyhedron::format(skewed, text, sizeof(text));
   EXPECT_STREQ(text, "1.0000000 2.0000000 3.0000000 2.0000000 0.0000000 0.0000000 0.5000000 -3.0000000 "
                      "0.0000000 0.0000000 0.2500000 4.0000000");
}

TEST_F(TriggerTest, BadTextsLeaveTheVolumeAndSaySo)
{
   ConsoleBaseType* type = ConsoleBaseType::lookupById(TypeTriggerPolyhedron);
   ASSERT_NE(type, nullptr);
   Polyhedron volume;
   // The volume starts as the unit box so that a partial write would show. The second bad text,
   // for instance, has a y edge of +1 where the box has -1, which would move point 7.
   TriggerPolyhedron::parse(kUnitBox, &volume);
   const struct
   {
      std::vector<const char*> args;
      const char* line;
   } cases[] = {{{"1 2 3"}, "Bad polyhedron!"},
                {{"0 0 0 1 0 0 0 1 0 0 0 x"}, "Bad polyhedron!"},
                {{""}, "Bad polyhedron!"},
                {{kUnitBox, kUnitBox}, "(TypeTriggerPolyhedron) multiple args not supported for polyhedra"}};
   for (const auto& c : cases)
   {
      // Three cases expect the same line, so the capture must be emptied or an earlier case's
      // message would satisfy a later one.
      mCapture.clear();
      type->parseInto(&volume, S32(c.args.size()), const_cast<const char**>(c.args.data()), nullptr, 0);
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, c.line)) << c.args[0];
      EXPECT_EQ(volume.pointList.size(), 8u);
      EXPECT_EQ(volume.pointList[7], Point3F(1, -1, 1));
   }
}

TEST_F(TriggerTest, VolumesWithoutPointsOrEdgesFormatSafely)
{
   char text[1024] = "unchanged";
   Polyhedron empty;
   // An empty volume still writes to the buffer: the old content is replaced by an empty string.
   TriggerPolyhedron::format(empty, text, sizeof(text));
   EXPECT_STREQ(text, "");

   // One edge at point 0: the other two vectors are zero.
   Polyhedron sparse;
   sparse.pointList.push_back(Point3F(1, 1, 1));
   sparse.pointList.push_back(Point3F(3, 1, 1));
   // The edge lists its ends as 1 and then 0, yet the vector is measured away from point 0: (3, 1,
   // 1) - (1, 1, 1) = (2, 0, 0).
   sparse.edgeList.push_back({{0, 0}, {1, 0}});
   TriggerPolyhedron::format(sparse, text, sizeof(text));
   EXPECT_STREQ(text, "1.0000000 1.0000000 1.0000000 2.0000000 0.0000000 0.0000000 0.0000000 0.0000000 "
                      "0.0000000 0.0000000 0.0000000 0.0000000");

   // An edge naming a point past the list gives a zero vector, not a read past it.
   sparse.edgeList[0] = {{0, 0}, {0, 9}};
   TriggerPolyhedron::format(sparse, text, sizeof(text));
   EXPECT_STREQ(text, "1.0000000 1.0000000 1.0000000 0.0000000 0.0000000 0.0000000 0.0000000 0.0000000 "
                      "0.0000000 0.0000000 0.0000000 0.0000000");
}

// A trigger without a polyhedron has two faces: its object box, used by rays and convexes, is the
// cube of side 1 about the origin, while its occupancy test has no volume and takes nobody in. The
// mover placed at the centre of the cube shows the difference.
TEST_F(TriggerTest, AnEmptyVolumeAcceptsNothingYetAnswersAsTheUnitCube)
{
   const std::string id = eval("return new Trigger() { dataBlock = PlainTrigger; };");
   Trigger* trigger = dynamic_cast<Trigger*>(Sim::lookupObject(id.c_str()));
   ASSERT_NE(trigger, nullptr);
   EXPECT_EQ(trigger->getObjBox().minExtents, Point3F(-0.5f, -0.5f, -0.5f));
   EXPECT_EQ(trigger->getObjBox().maxExtents, Point3F(0.5f, 0.5f, 0.5f));
   BoxMover* mover = makeMover(Point3F(0, 0, 0));
   trigger->considerObject(mover);
   EXPECT_EQ(trigger->getNumObjects(), 0);
   EXPECT_EQ(log(), "");

   RayHitInfo hit;
   ASSERT_TRUE(trigger->intersectRay(Point3F(-2, 0, 0), Point3F(2, 0, 0), &hit));
   // The ray is 4 long and meets the face x = -0.5 after 1.5, so t = 1.5 / 4 = 0.375.
   EXPECT_FLOAT_EQ(hit.t, 0.375f);
   EXPECT_EQ(hit.point, Point3F(-0.5f, 0, 0));
   EXPECT_EQ(hit.normal, Point3F(-1, 0, 0));
   EXPECT_EQ(hit.object, trigger);
   EXPECT_FALSE(trigger->intersectRay(Point3F(-2, 1, 0), Point3F(2, 1, 0), &hit));

   // The box convex of the cube joins a collider's working list once.
   Convex collider;
   // The same collider asks twice with the same box; the second call has to notice that the convex
   // is already on its working list.
   trigger->collectConvexes(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)), &collider);
   trigger->collectConvexes(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)), &collider);
   S32 links = 0;
   // The working list is a ring whose head is the collider's own node, so the walk ends on coming
   // back to that node, not on null.
   for (ConvexLink* link = collider.workingList().workingNext; link != &collider.workingList();
        link = link->workingNext)
      links++;
   EXPECT_EQ(links, 1);
   trigger->collectConvexes(Box3F(Point3F(5, 5, 5), Point3F(6, 6, 6)), &collider);
   collider.emptyWorkingList();
}

// A ray's hit normal points back along the ray and turns with the trigger into the world.
TEST_F(TriggerTest, ARayHitsTheObjectBoxWithTheNormalTurnedIntoTheWorld)
{
   // The ray's end points and the hit point are in object space; only the normal is turned. The
   // turned box spans x from -1 to 0 in the world, where this ray would hit at t = 0.25. The
   // expected 0.5 is the object-space answer, (0 + 2) / 4.
   Trigger* trigger = makeTrigger("PlainTrigger", "rotation = \"0 0 1 90\";");
   ASSERT_NE(trigger, nullptr);
   RayHitInfo hit;
   ASSERT_TRUE(trigger->intersectRay(Point3F(-2, -0.5f, 0.5f), Point3F(2, -0.5f, 0.5f), &hit));
   EXPECT_FLOAT_EQ(hit.t, 0.5f);
   EXPECT_EQ(hit.point, Point3F(0, -0.5f, 0.5f));
   // The engine's quarter turn about z takes (x, y) to (y, -x): the object's -x is the world's +y.
   EXPECT_NEAR(hit.normal.x, 0.0f, 1e-6f);
   EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
   EXPECT_NEAR(hit.normal.z, 0.0f, 1e-6f);
   // Entering through the top face: the entry parameter is where the ray crosses it.
   ASSERT_TRUE(trigger->intersectRay(Point3F(0.5f, -0.5f, 3), Point3F(0.5f, -0.5f, -1), &hit));
   // The ray falls 4 in z, from 3 to -1, and meets the top at z = 1 after 2, so t = 2 / 4. A turn
   // about z leaves this normal as it is.
   EXPECT_FLOAT_EQ(hit.t, 0.5f);
   EXPECT_EQ(hit.point, Point3F(0.5f, -0.5f, 1));
   EXPECT_NEAR(hit.normal.z, 1.0f, 1e-6f);
   // A segment that stops short of the box, and one that runs beside it, miss.
   EXPECT_FALSE(trigger->intersectRay(Point3F(-3, -0.5f, 0.5f), Point3F(-1, -0.5f, 0.5f), &hit));
   EXPECT_FALSE(trigger->intersectRay(Point3F(-2, 0.5f, 0.5f), Point3F(2, 0.5f, 0.5f), &hit));
}

// The expected ticks fit a counter that is compared before it grows by 32 and restarts at 0 after
// a re-test. With period 100 the compared values are 0, 32, 64, 96, 128, so the fifth tick fires.
// The comparison is strict: period 32 fires at 64, not at 32, and period 0 waits for the second
// tick. A period of -1 read as unsigned is 4294967295, which 20 ticks never reach.
TEST_F(TriggerTest, RetestsRunAtTheTickPeriodComparedUnsigned)
{
   const struct
   {
      S32 period;
      std::vector<S32> ticks;
   } cases[] = {
       {100, {5, 10, 15, 20}},
       {10, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
       {0, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
       {32, {3, 6, 9, 12, 15, 18}},
       {-1, {}},
   };
   for (const auto& c : cases)
   {
      // The period is changed on the shared datablock, while the counter belongs to the trigger. A
      // new trigger for each case therefore starts counting from 0.
      eval(("PlainTrigger.tickPeriodMS = " + std::to_string(c.period) + ";").c_str());
      Trigger* trigger = makeTrigger();
      ASSERT_NE(trigger, nullptr);
      BoxMover* mover = makeMover();
      clearLog();
      trigger->considerObject(mover);
      ASSERT_EQ(log(), "enter ") << c.period;
      EXPECT_EQ(loggingTicks(trigger, 20), c.ticks) << c.period;
      trigger->deleteObject();
   }
}

TEST_F(TriggerTest, EnterStayAndLeaveRunCallbacksAndCommands)
{
   // The bare words in the commands are script strings, and %obj stands for the occupant's id. In
   // the log a command's word comes before the callback's, which fixes the order of the two.
   Trigger* trigger = makeTrigger("PlainTrigger", "enterCommand = \"logged(inside @ %obj);\";"
                                                  "leaveCommand = \"logged(out @ %obj);\";"
                                                  "tickCommand = \"logged(cmd);\";");
   ASSERT_NE(trigger, nullptr);
   BoxMover* mover = makeMover();
   const std::string id = mover->getIdString();
   trigger->considerObject(mover);
   EXPECT_EQ(log(), "inside" + id + " enter ");
   EXPECT_EQ(trigger->getNumObjects(), 1);
   EXPECT_EQ(eval(("return " + std::string(trigger->getIdString()) + ".getObject(0);").c_str()), id);
   // An index outside the occupant list, above or below, answers -1 instead of an id.
   EXPECT_EQ(eval(("return " + std::string(trigger->getIdString()) + ".getObject(1);").c_str()), "-1");
   EXPECT_EQ(eval(("return " + std::string(trigger->getIdString()) + ".getObject(-1);").c_str()), "-1");

   // A second offer changes nothing.
   clearLog();
   trigger->considerObject(mover);
   EXPECT_EQ(log(), "");
   EXPECT_EQ(trigger->getNumObjects(), 1);

   // The re-test while inside: the command, then the callback.
   EXPECT_EQ(loggingTicks(trigger, 5), std::vector<S32>{5});
   EXPECT_EQ(log(), "cmd tick ");

   // Outside: leave command and callback, then the tick command, and no tick callback.
   mover->moveTo(Point3F(5, 5, 5));
   // The departure is found only by the re-test on the fifth tick. The tick command still runs
   // although the last occupant has just left; the tick callback needs somebody to remain.
   EXPECT_EQ(loggingTicks(trigger, 5), std::vector<S32>{5});
   EXPECT_EQ(log(), "out" + id + " leave cmd ");
   EXPECT_EQ(trigger->getNumObjects(), 0);
   // With nobody inside nothing runs, and the counter waits.
   EXPECT_EQ(loggingTicks(trigger, 10), std::vector<S32>{});
   // The re-test that emptied the trigger put the counter back to 0, and the ten idle ticks added
   // nothing. The next occupant therefore gets a full period before its first re-test.
   EXPECT_EQ(trigger->tickCounter(), 0u);
}

// Deleting an occupant reports the leave at once, without waiting for a tick, and runs only the
// callback. The occupant must also drop off the list then, or the later ticks would report it
// again.
TEST_F(TriggerTest, ADeletedOccupantLeavesOnceWithoutTheCommand)
{
   Trigger* trigger = makeTrigger("PlainTrigger", "leaveCommand = \"logged(out);\";");
   BoxMover* mover = makeMover();
   trigger->considerObject(mover);
   // It left and is deleted before the next re-test.
   mover->moveTo(Point3F(5, 5, 5));
   clearLog();
   mover->deleteObject();
   EXPECT_EQ(log(), "leave ");
   EXPECT_EQ(trigger->getNumObjects(), 0);
   EXPECT_EQ(loggingTicks(trigger, 10), std::vector<S32>{});
}

TEST_F(TriggerTest, ClientSideDatablocksWorkOnlyOnClients)
{
   eval("datablock TriggerData(ClientTrigger : PlainTrigger) { clientSide = true; };");
   // A server trigger with a client-side datablock ignores the offer entirely: no occupant, no
   // command and no callback.
   Trigger* server = makeTrigger("ClientTrigger", "enterCommand = \"logged(cmd);\";");
   ASSERT_NE(server, nullptr);
   BoxMover* mover = makeMover();
   server->considerObject(mover);
   EXPECT_EQ(server->getNumObjects(), 0);
   EXPECT_EQ(log(), "");

   // A server-side datablock on a client object: ignored as well.
   Trigger* ghost = new Trigger();
   // The object is made a client object before it is registered. It is not built by script, so its
   // datablock and volume are also set by hand beforehand.
   ghost->becomeGhost(0);
   ghost->assignDataBlock(Sim::lookupObjectOf<TriggerData>("PlainTrigger"));
   TriggerPolyhedron::parse(kUnitBox, &ghost->mPolyhedron);
   ASSERT_TRUE(ghost->registerWithSim());
   ghost->considerObject(mover);
   EXPECT_EQ(ghost->getNumObjects(), 0);
   // Only the datablock changes between the two offers, and the same mover is then accepted. The
   // side is therefore checked at each offer and not settled once at registration.
   ghost->assignDataBlock(Sim::lookupObjectOf<TriggerData>("ClientTrigger"));
   ghost->considerObject(mover);
   EXPECT_EQ(ghost->getNumObjects(), 1);
   ghost->deleteObject();
}

TEST_F(TriggerTest, AGhostOfARemoteServerFiresCallbacksButNeverRunsCommands)
{
   eval("datablock TriggerData(ClientTrigger : PlainTrigger) { clientSide = true; };");
   // Not linked to a server object of this process: a remote server's ghost.
   Trigger* ghost = new Trigger();
   ghost->becomeGhost(0);
   ghost->assignDataBlock(Sim::lookupObjectOf<TriggerData>("ClientTrigger"));
   TriggerPolyhedron::parse(kUnitBox, &ghost->mPolyhedron);
   // All three commands are set so that one that ran would add its own word. The log would then
   // read "enterCmd enter " instead of "enter ".
   ghost->mEnterCommand = "logged(enterCmd);";
   ghost->mLeaveCommand = "logged(leaveCmd);";
   ghost->mTickCommand = "logged(tickCmd);";
   ASSERT_TRUE(ghost->registerWithSim());
   BoxMover* mover = makeMover();
   ghost->considerObject(mover);
   EXPECT_EQ(log(), "enter ");
   EXPECT_EQ(loggingTicks(ghost, 5), std::vector<S32>{5});
   EXPECT_EQ(log(), "tick ");
   mover->moveTo(Point3F(5, 5, 5));
   EXPECT_EQ(loggingTicks(ghost, 5), std::vector<S32>{5});
   // Only the leave callback is logged: with the last occupant gone the tick callback is skipped,
   // just as on a server trigger.
   EXPECT_EQ(log(), "leave ");
   ghost->deleteObject();
}

TEST_F(TriggerTest, CallbacksThatDeleteTheTriggerEndItsWork)
{
   // With period 0 the first tick only advances the counter and the second one re-tests, so the
   // two tickStep calls below reach the re-test exactly once.
   eval("datablock TriggerData(DoomTrigger : PlainTrigger) { tickPeriodMS = 0; doomInLeave = true; };"
        "datablock TriggerData(QuickTrigger : PlainTrigger) { tickPeriodMS = 0; };");
   const struct
   {
      const char* data;
      const char* fields;
      const char* expected;
   } cases[] = {
       // The leave callback of the first of two leaving occupants deletes the trigger.
       {"DoomTrigger", "tickCommand = \"logged(cmd);\";", "leave "},
       // The leave command deletes it: no callback follows.
       {"QuickTrigger", "leaveCommand = \"logged(out); Doomed.delete();\";", "out "},
       // The tick command deletes it after both left: no tick callback.
       {"QuickTrigger", "tickCommand = \"logged(cmd); Doomed.delete();\";", "leave leave cmd "},
   };
   for (const auto& c : cases)
   {
      Trigger* trigger = makeTrigger(c.data, c.fields);
      ASSERT_NE(trigger, nullptr);
      // The commands delete the trigger by this name. Each case ends with its trigger gone, so the
      // name is free again for the next one.
      trigger->assignName("Doomed");
      // This pointer becomes null when the trigger is deleted, whereas the plain pointer dangles.
      // After the second tick only this one may be examined.
      SimObjectPtr<Trigger> alive(trigger);
      BoxMover* first = makeMover();
      BoxMover* second = makeMover(Point3F(0.4f, -0.4f, 0.4f));
      trigger->considerObject(first);
      trigger->considerObject(second);
      ASSERT_EQ(trigger->getNumObjects(), 2);
      first->moveTo(Point3F(5, 5, 5));
      second->moveTo(Point3F(6, 6, 6));
      clearLog();
      trigger->tickStep(nullptr);
      // Deletion happens inside this call, so tickStep must check after every command and callback
      // that the trigger still exists before it touches its list or runs the next one. In the
      // first case the second occupant's leave and the tick command are both dropped.
      trigger->tickStep(nullptr);
      EXPECT_TRUE(alive.isNull()) << c.fields;
      EXPECT_EQ(log(), c.expected) << c.fields;
   }

   // An enter command that deletes the trigger: no enter callback on a deleted trigger.
   Trigger* trigger = makeTrigger("PlainTrigger", "enterCommand = \"logged(inside); Doomed.delete();\";");
   trigger->assignName("Doomed");
   SimObjectPtr<Trigger> alive(trigger);
   BoxMover* mover = makeMover();
   clearLog();
   // Here the deletion happens inside considerObject, between the enter command and the enter
   // callback, so the same check is needed on that path.
   trigger->considerObject(mover);
   EXPECT_EQ(log(), "inside ");
   EXPECT_TRUE(alive.isNull());
}

TEST_F(TriggerTest, CommandsReachTheUpdateCutTo1023Characters)
{
   Trigger* trigger = makeTrigger();
   ASSERT_NE(trigger, nullptr);
   // The three texts cover the limits: 1500 characters are cut to 1023, exactly 1023 pass whole,
   // and the empty command is still sent and must overwrite the ghost's "kept".
   const std::string longCommand(1500, 'a');
   trigger->mEnterCommand = longCommand.c_str();
   trigger->mLeaveCommand = std::string(1023, 'b').c_str();
   trigger->mTickCommand = "";
   std::vector<U8> buffer(8192);
   BitStream out(buffer.data(), S32(buffer.size()));
   // Only the command bits are set, so the update carries the commands without the volume.
   const U32 mask = Trigger::EnterCmdMask | Trigger::LeaveCmdMask | Trigger::TickCmdMask;
   trigger->packUpdate(nullptr, mask, &out);

   Trigger* ghost = new Trigger();
   ghost->becomeGhost(0);
   ghost->mTickCommand = "kept";
   // The reader gets only the bytes written, with the bit count rounded up: 17 bits give (17 + 7)
   // / 8 = 3 bytes.
   BitStream in(buffer.data(), (out.getBitPosition() + 7) / 8);
   clearPacketError();
   ghost->unpackUpdate(nullptr, &in);
   EXPECT_FALSE(NetConnection::hasPacketError());
   EXPECT_EQ(std::string(ghost->mEnterCommand.chars()), longCommand.substr(0, 1023));
   EXPECT_EQ(std::string(ghost->mLeaveCommand.chars()), std::string(1023, 'b'));
   EXPECT_EQ(std::string(ghost->mTickCommand.chars()), "");
   // The ghost was never registered, so it is deleted directly and not through deleteObject.
   delete ghost;
}

TEST_F(TriggerTest, RefusedUpdatesLeaveTheGhostAsItWas)
{
   Trigger* trigger = makeTrigger();
   ASSERT_NE(trigger, nullptr);
   // Each case: what the bits after the GameBase part say; the command or volume must stay.
   const struct
   {
      const char* name;
      void (*write)(BitStream*);
   } cases[] = {
       {"command longer than 1023",
        [](BitStream* s)
        {
           s->putFlag(false);
           s->putFlag(false);
           s->putFlag(true);
           // The length is one above the limit and all 1024 characters follow, so the refusal is
           // due to the length and not to a stream that ends early.
           s->writeU32(U32(1024));
           for (U32 i = 0; i < 1024; i++)
              s->writeIntBits('x', 8);
        }},
       {"point count above 256",
        [](BitStream* s)
        {
           s->putFlag(false);
           s->putFlag(true);
           // All 257 points are written as well, which leaves the count itself as the only reason
           // to refuse.
           s->writeU32(U32(257));
           for (U32 i = 0; i < 257 * 3; i++)
              s->writeF32(0.0f);
        }},
       {"point count past the bits left",
        [](BitStream* s)
        {
           s->putFlag(false);
           s->putFlag(true);
           // A count of 200 is within the limit, but its points would take 200 * 3 * 4 = 2400
           // bytes and none follow. The count has to be checked against what is left in the
           // stream.
           s->writeU32(U32(200));
        }},
       {"edge naming a missing point",
        [](BitStream* s)
        {
           s->putFlag(false);
           s->putFlag(true);
           s->writeU32(U32(1));
           s->writeF32(0.0f);
           s->writeF32(0.0f);
           s->writeF32(0.0f);
           s->writeU32(U32(0));
           s->writeU32(U32(1));
           // The last value names point 7 while the volume has only point 0.
           for (U32 value : {0u, 0u, 0u, 7u})
              s->writeU32(value);
        }},
       {"point that is no number",
        [](BitStream* s)
        {
           s->putFlag(false);
           s->putFlag(true);
           s->writeU32(U32(1));
           // NaN compares false with every number, so a plain range check can let it through. The
           // two zero counts below complete the volume, leaving this coordinate as the only fault.
           s->writeF32(std::numeric_limits<F32>::quiet_NaN());
           s->writeF32(0.0f);
           s->writeF32(0.0f);
           s->writeU32(U32(0));
           s->writeU32(U32(0));
        }},
   };
   for (const auto& c : cases)
   {
      std::vector<U8> buffer(8192);
      BitStream out(buffer.data(), S32(buffer.size()));
      // The base class writes its own part with an empty mask, so the reader gets through it
      // normally and meets the handmade bits where the trigger's part begins.
      trigger->GameBase::packUpdate(nullptr, 0, &out);
      c.write(&out);
      Trigger* ghost = new Trigger();
      ghost->becomeGhost(0);
      ghost->mLeaveCommand = "kept";
      TriggerPolyhedron::parse(kUnitBox, &ghost->mPolyhedron);
      BitStream in(buffer.data(), (out.getBitPosition() + 7) / 8);
      clearPacketError();
      ghost->unpackUpdate(nullptr, &in);
      // Searching backwards from position 0 finds the text only at the very start, so this tests
      // the prefix and leaves the rest of the message open.
      EXPECT_EQ(
          std::string(NetConnection::lastPacketError()).rfind("Invalid packet Trigger::unpackUpdate", 0), 0u)
          << c.name;
      EXPECT_EQ(std::string(ghost->mLeaveCommand.chars()), "kept") << c.name;
      EXPECT_EQ(ghost->mPolyhedron.pointList.size(), 8u) << c.name;
      delete ghost;
      // The packet error outlives the ghost, so it is cleared to keep it out of whatever runs
      // next.
      clearPacketError();
   }
}

TEST_F(TriggerTest, TheDatablockStreamCarriesPeriodAndSide)
{
   // A negative period has to survive the stream with its sign, because the re-test compares it as
   // a huge unsigned number.
   eval("datablock TriggerData(StreamTrigger) { tickPeriodMS = -7; clientSide = true; };");
   TriggerData* data = Sim::lookupObjectOf<TriggerData>("StreamTrigger");
   ASSERT_NE(data, nullptr);
   std::vector<U8> buffer(256);
   BitStream out(buffer.data(), S32(buffer.size()));
   data->packData(&out);
   TriggerData copy;
   BitStream in(buffer.data(), (out.getBitPosition() + 7) / 8);
   copy.unpackData(&in);
   EXPECT_EQ(copy.tickPeriodMS, -7);
   EXPECT_TRUE(copy.isClientSide);
}

// The class is checked when the datablock is assigned. GameBaseData is not a TriggerData, so the
// call returns false and triggerData stays null.
TEST_F(TriggerTest, ADatablockOfAnotherClassIsRefused)
{
   eval("datablock GameBaseData(NotATrigger) {};");
   Trigger* trigger = new Trigger();
   trigger->becomeGhost(0);
   EXPECT_FALSE(trigger->assignDataBlock(Sim::lookupObjectOf<GameBaseData>("NotATrigger")));
   EXPECT_EQ(trigger->triggerData(), nullptr);
   delete trigger;
}
} // namespace

namespace
{
TEST_F(TriggerTest, AnAddCallbackThatDeletesTheTriggerLeavesNoTrigger)
{
   // The deletion hangs on a global flag because the script function stays defined; without the
   // flag the trigger made at the end would delete itself too.
   eval("$deleteOnAdd = true; function Trigger::onAdd(%this) { if ($deleteOnAdd) %this.delete(); }");
   const std::string id = eval(
       ("return new Trigger() { dataBlock = PlainTrigger; polyhedron = \"" + std::string(kUnitBox) + "\"; };")
           .c_str());
   eval("$deleteOnAdd = false;");
   // The new expression still yields an id, but the object is gone by then and the lookup must
   // find nothing.
   EXPECT_EQ(Sim::lookupObject(id.c_str()), nullptr);
   EXPECT_NE(makeTrigger(), nullptr);
}
} // namespace

namespace
{
TEST_F(TriggerTest, APhysicsPluginGetsAKinematicTriggerBodyOfTheVolume)
{
   // The plugin has to be in place before the trigger is made, since the trigger's body is created
   // when it is added.
   PhysicsTest::PluginScope scope;
   Trigger* trigger = makeTrigger("PlainTrigger", "position = \"5 0 0\";");
   ASSERT_NE(trigger, nullptr);
   std::vector<PhysicsTest::Body*>& bodies = scope.plugin.world("server").bodies;
   ASSERT_EQ(bodies.size(), 1u);
   PhysicsTest::Body* body = bodies[0];
   EXPECT_EQ(body->flags, U32(PhysicsBody::BODY_TRIGGER | PhysicsBody::BODY_KINEMATIC));
   EXPECT_EQ(body->mass, 0.0f);
   EXPECT_EQ(body->owner, trigger);
   // Half extents of the unit box, raised by half its height.
   const Box3F bounds = static_cast<PhysicsTest::Collision*>(body->collision.get())->bounds;
   // In z the half extent 0.5 is shifted up by 0.5, so -0.5 .. 0.5 becomes 0 .. 1.
   EXPECT_EQ(bounds.minExtents, Point3F(-0.5f, -0.5f, 0.0f));
   EXPECT_EQ(bounds.maxExtents, Point3F(0.5f, 0.5f, 1.0f));
   EXPECT_EQ(body->transform.getPosition(), Point3F(5, 0, 0));
   trigger->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1, 2, 3)));
   EXPECT_EQ(body->transform.getPosition(), Point3F(1, 2, 3));
   // Applied again, the volume makes a new body in place of the old one.
   trigger->inspectPostApply();
   // The list is a reference into the plugin's world, so it shows the replacement. The earlier
   // body pointer must not be used past this point.
   EXPECT_EQ(bodies.size(), 1u);
   trigger->deleteObject();
   EXPECT_TRUE(bodies.empty());
}

TEST_F(TriggerTest, VolumesThatAreNoNumbersFallBackToTheBoxWithOneLine)
{
   mCapture.clear();
   // This polyhedron follows the one makeTrigger writes and wins. The word nan is read as a
   // number, so the text is accepted and the fault is found only when the trigger is added.
   Trigger* trigger = makeTrigger("PlainTrigger", "polyhedron = \"nan 0 0 1 0 0 0 -1 0 0 0 1\";");
   ASSERT_NE(trigger, nullptr);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Trigger::onAdd - trigger " +
                                                      std::string(trigger->getIdString()) +
                                                      " has an unsound polyhedron; it uses its box"));
   EXPECT_TRUE(TriggerPolyhedron::isSound(trigger->polyhedron()));
   EXPECT_EQ(trigger->getObjBox().minExtents, Point3F(-0.5f, -0.5f, -0.5f));
   EXPECT_EQ(trigger->getObjBox().maxExtents, Point3F(0.5f, 0.5f, 0.5f));
   BoxMover* mover = makeMover(Point3F(0, 0, 0));
   trigger->considerObject(mover);
   // Unlike a trigger with an empty volume, this one takes the mover in, because its polyhedron
   // was replaced by the box.
   EXPECT_EQ(trigger->getNumObjects(), 1);

   mCapture.clear();
   // An infinite edge is unsound in the same way as a NaN corner, and a zone falls back to its box
   // just as a trigger does.
   const std::string id = eval("return new PhysicalZone() { polyhedron = \"0 0 0 inf 0 0 0 -1 0 0 0 1\"; };");
   PhysicalZone* zone = dynamic_cast<PhysicalZone*>(Sim::lookupObject(id.c_str()));
   ASSERT_NE(zone, nullptr);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "PhysicalZone::onAdd - zone " + id +
                                                      " has an unsound polyhedron; it uses its box"));
   EXPECT_EQ(zone->getObjBox().maxExtents, Point3F(0.5f, 0.5f, 0.5f));
   zone->deleteObject();
}
} // namespace
