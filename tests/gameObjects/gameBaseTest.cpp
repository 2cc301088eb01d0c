// GameBase and GameBaseData: datablock switching and reloading, the datablock and scale in ghost
// updates, update priority, the datablock callbacks and the process lists.

#include "gameObjects/gameBase.h"
#include "console/scriptTestSupport.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "gameObjects/processList.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/// Counts datablock switches and ticks, and writes a fixed control state.
class CountingGameBase : public GameBase
{
public:
   // Counts the call before the base class handles it, in one of two counters: edits of the
   // current datablock arrive as reloads, assignments as switches.
   bool onNewDataBlock(GameBaseData* data, bool reload) override
   {
      (reload ? reloads : switches)++;
      return GameBase::onNewDataBlock(data, reload);
   }
   // Appends this object's label to a log shared by several objects, which gives the order of
   // ticks across them. There is no null check, so tickLog must be set before the object's list is
   // advanced.
   void tickStep(const Move*) override { tickLog->push_back(label); }
   // Writes controlWord and nothing of the base class, so moveChecksum can change only through
   // that one value.
   void writeControlState(GameConnection*, BitStream* stream) override
   {
      stream->writeIntBits(controlWord, 32);
   }

   // Lets a test choose the speed that updatePriority weighs.
   Point3F getVelocity() const override { return velocity; }

   int switches = 0;
   int reloads = 0;
   U32 controlWord = 0;
   Point3F velocity = Point3F::Zero;
   std::string label;
   // Borrowed from the test and never freed here; it must outlive the last tick.
   std::vector<std::string>* tickLog = nullptr;
};

class GameBaseTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // The last packet error is static state shared by all tests, so it is overwritten before and
      // after each one. Otherwise a test could read an error left by another.
      NetConnection::recordPacketError("%s", "");
   }
   void TearDown() override
   {
      NetConnection::recordPacketError("%s", "");
      ScriptRunTest::ScriptFixture::TearDown();
   }

   // With an id of 0 the datablock takes the next one assigned to datablocks; any other id is
   // registered exactly as given. The name and the id must be settled before registration.
   GameBaseData* makeData(const char* name = nullptr, S32 id = 0)
   {
      GameBaseData* data = new GameBaseData();
      if (name)
         data->assignName(name);
      if (!id)
         data->assignDataBlockId();
      const bool registered = id ? data->registerWithSimAsId(SimObjectId(id)) : data->registerWithSim();
      EXPECT_TRUE(registered);
      return data;
   }
   // The datablock is assigned before registration, and that assignment is already counted: a new
   // object starts with switches at 1.
   CountingGameBase* makeObject(GameBaseData* data)
   {
      CountingGameBase* object = new CountingGameBase();
      object->assignDataBlock(data);
      EXPECT_TRUE(object->registerWithSim());
      // In the RootGroup, so that the sim's shutdown deletes it and it leaves the process list.
      Sim::rootGroup()->addObject(object);
      return object;
   }

   /// Packs 'mask' of the server object and reads it into the ghost.
   static void transfer(GameBase* server, GameBase* ghost, U32 mask)
   {
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      server->packUpdate(nullptr, mask, &out);
      // Reads from the start of the buffer through a stream of its own, as the writing stream has
      // moved on.
      BitStream in(buffer, sizeof(buffer));
      ghost->unpackUpdate(nullptr, &in);
   }
   // The list is a ring whose head is only a marker: the walk starts behind it and stops on
   // reaching it again. An empty list gives 0.
   static U32 objectCount(ProcessList* list)
   {
      U32 count = 0;
      for (ProcessObject* o = list->head()->nextInList(); o != list->head(); o = o->nextInList())
         count++;
      return count;
   }
   // Walks the same ring and compares addresses, so it tells whether this very object is linked.
   static bool holds(ProcessList* list, ProcessObject* object)
   {
      for (ProcessObject* o = list->head()->nextInList(); o != list->head(); o = o->nextInList())
         if (o == object)
            return true;
      return false;
   }
   // The object is made a ghost before any registration, because that decides which process list
   // it will join. A caller that does not register it has to delete it.
   static CountingGameBase* unregisteredGhost()
   {
      CountingGameBase* ghost = new CountingGameBase();
      ghost->becomeGhost(1);
      return ghost;
   }
};
} // namespace

TEST_F(GameBaseTest, DatablockIdsTravelInTenBitsAcrossTheWholeRange)
{
   // These are the two ends of the range: 1026 - 3 is 1023, the largest value that ten bits can
   // hold.
   for (S32 id : {3, 1026})
   {
      GameBaseData* data = makeData(nullptr, id);
      ASSERT_EQ(S32(data->getId()), id);
      CountingGameBase* server = makeObject(data);
      CountingGameBase* ghost = unregisteredGhost();
      transfer(server, ghost, GameBase::DataBlockMask);
      EXPECT_FALSE(NetConnection::hasPacketError()) << NetConnection::lastPacketError();
      EXPECT_EQ(ghost->getDataBlock(), data) << id;
      // The ghost was never registered, so no group deletes it.
      delete ghost;
   }
}

TEST_F(GameBaseTest, TheOrderKeyTravelsOnlyForOrderedUpdates)
{
   CountingGameBase* server = makeObject(makeData());
   server->setOrderGUID(0x12345);
   // The flag stays on the server object once added, so the unordered case has to come first.
   for (bool ordered : {false, true})
   {
      if (ordered)
         server->addNetFlags(GameBase::OrderedUpdateFlag);
      // A new ghost for each round, so that no key from the round before can remain.
      CountingGameBase* ghost = unregisteredGhost();
      transfer(server, ghost, GameBase::DataBlockMask);
      // Only the low 16 bits travel, so 0x12345 arrives as 0x2345. Without the flag the ghost
      // keeps its initial 0.
      EXPECT_EQ(ghost->orderGUID(), ordered ? 0x2345u : 0u);
      delete ghost;
   }
}

TEST_F(GameBaseTest, AnUpdateNamingTheSameDatablockSwitchesNothing)
{
   GameBaseData* data = makeData();
   CountingGameBase* server = makeObject(data);
   CountingGameBase* ghost = unregisteredGhost();
   transfer(server, ghost, GameBase::DataBlockMask);
   // The second update names the datablock the ghost already has and must not count as another
   // switch.
   transfer(server, ghost, GameBase::DataBlockMask);
   EXPECT_EQ(ghost->switches, 1);
   GameBaseData* other = makeData();
   server->assignDataBlock(other);
   // An update that names a different datablock does switch, which raises the count to 2.
   transfer(server, ghost, GameBase::DataBlockMask);
   EXPECT_EQ(ghost->switches, 2);
   EXPECT_EQ(ghost->getDataBlock(), other);
   delete ghost;
}

TEST_F(GameBaseTest, UpdatesNamingNoDatablockOrANonFiniteScaleAreInvalidPackets)
{
   CountingGameBase* server = makeObject(makeData());
   CountingGameBase* ghost = unregisteredGhost();

   // A datablock id that names no datablock: the only datablock is deleted before the read.
   U8 buffer[512] = {};
   BitStream out(buffer, sizeof(buffer));
   // Written and read by hand instead of through transfer, because the datablock has to disappear
   // in between.
   server->packUpdate(nullptr, GameBase::DataBlockMask, &out);
   server->getDataBlock()->deleteObject();
   BitStream in(buffer, sizeof(buffer));
   ghost->unpackUpdate(nullptr, &in);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet GameBase::unpackUpdate()");

   // Both cases record the same text, so the first error must be cleared or the second check would
   // pass without a new one.
   NetConnection::recordPacketError("%s", "");
   // The server object takes the NaN and sends it; it is the reading side that rejects it.
   server->setScale(Point3F(NAN, 1.0f, 1.0f));
   transfer(server, ghost, SceneObject::ScaleMask);
   EXPECT_STREQ(NetConnection::lastPacketError(), "Invalid packet GameBase::unpackUpdate()");
   delete ghost;
}

TEST_F(GameBaseTest, ScaleTravelsAndAUnitScaleSectionResetsIt)
{
   CountingGameBase* server = makeObject(makeData());
   CountingGameBase* ghost = unregisteredGhost();
   // Three different factors, so that axes mixed up on the way would show.
   server->setScale(Point3F(2.0f, 3.0f, 0.5f));
   transfer(server, ghost, SceneObject::ScaleMask);
   EXPECT_EQ(ghost->getScale(), Point3F(2.0f, 3.0f, 0.5f));
   // A unit scale must still be sent when its bit is set. If it were skipped, the ghost would stay
   // at (2, 3, 0.5).
   server->setScale(Point3F(1.0f, 1.0f, 1.0f));
   transfer(server, ghost, SceneObject::ScaleMask);
   EXPECT_EQ(ghost->getScale(), Point3F(1.0f, 1.0f, 1.0f));
   // Without the scale bit the ghost keeps its scale.
   ghost->setScale(Point3F(4.0f, 4.0f, 4.0f));
   // An empty mask still gives a readable update, only without the optional sections.
   transfer(server, ghost, 0);
   EXPECT_EQ(ghost->getScale(), Point3F(4.0f, 4.0f, 4.0f));
   delete ghost;
}

TEST_F(GameBaseTest, InspectorEditsReloadEveryUserThroughOneDelegate)
{
   GameBaseData* data = makeData();
   CountingGameBase* a = makeObject(data);
   CountingGameBase* b = makeObject(data);
   EXPECT_EQ(a->switches, 1);
   for (int edit = 1; edit <= 3; edit++)
   {
      data->inspectPostApply();
      // Exactly one reload per edit. If reloading subscribed the object again, the count would run
      // ahead of the edits, for example 3 after the second one.
      EXPECT_EQ(a->reloads, edit);
      EXPECT_EQ(b->reloads, edit);
   }
   // After a switch away the old datablock's edits reach the object no more.
   a->assignDataBlock(makeData());
   data->inspectPostApply();
   // a stays at the 3 reloads from the loop, while b, which still uses the datablock, gets its
   // fourth.
   EXPECT_EQ(a->reloads, 3);
   EXPECT_EQ(b->reloads, 4);
}

TEST_F(GameBaseTest, ADeletedDatablockLeavesItsUsersWithoutOne)
{
   GameBaseData* data = makeData("DoomedData");
   // Several users, so that the deletion is shown to reach each of them and not just the first.
   CountingGameBase* users[3] = {makeObject(data), makeObject(data), makeObject(data)};
   data->deleteObject();
   for (CountingGameBase* user : users)
   {
      EXPECT_EQ(user->getDataBlock(), nullptr);
      // Scripts see a missing datablock as id 0.
      EXPECT_EQ(SimTest::callMethod(user, {"getDataBlock"}), "0");
   }
   // Removal of the users after the datablock touches nothing of it.
   for (CountingGameBase* user : users)
      user->deleteObject();
}

TEST_F(GameBaseTest, TheDatablockFieldAndMethodRefuseWhatIsNoGameBaseData)
{
   GameBaseData* data = makeData("FieldData");
   CountingGameBase* object = makeObject(data);
   object->assignName("FieldObject");
   // Discards the lines printed so far, so that the count below covers just the two refused
   // assignments.
   takeLines();
   eval("FieldObject.dataBlock = \"\";");
   eval("FieldObject.dataBlock = \"NoSuchData\";");
   const std::vector<std::string> lines = takeLines();
   ASSERT_EQ(lines.size(), 2u);
   EXPECT_EQ(lines[0], "GameBase::setDataBlockProperty - Can't unset datablock on GameBase objects");
   EXPECT_EQ(lines[1], "GameBase::setDatablockProperty - Could not find data block \"NoSuchData\"");
   // A refused assignment leaves the former datablock in place.
   EXPECT_EQ(object->getDataBlock(), data);
   // An object that exists but is no datablock is refused too, and the method reports that with 0.
   EXPECT_EQ(eval("return FieldObject.setDataBlock(FieldObject);"), "0");
   GameBaseData* other = makeData("OtherData");
   EXPECT_EQ(eval("return FieldObject.setDataBlock(OtherData);"), "1");
   // A valid datablock returns 1 and takes effect at once.
   EXPECT_EQ(object->getDataBlock(), other);
   EXPECT_EQ(eval("return FieldObject.getDataBlock();"), std::to_string(other->getId()));
}

TEST_F(GameBaseTest, DatablockCallbacksReachScriptsForServerObjectsOnly)
{
   // Other suites of the same process may have left a log behind.
   Con::writeVariable("$log", "");
   // The control log needs the same reset, since the scripts below only ever append to both
   // variables.
   Con::writeVariable("$control", "");
   eval("function CallbackData::onAdd(%this, %obj) { $log = $log @ \"add \" @ %obj @ \";\"; }"
        "function CallbackData::onMount(%this, %obj, %mount, %node) { $log = $log @ \"mount \" @ %node @ "
        "\";\"; }"
        "function CallbackData::onUnmount(%this, %obj, %mount, %node) { $log = $log @ \"unmount \" @ %node @ "
        "\";\"; }"
        "function GameBase::setControl(%this, %on) { $control = $control @ %on; }");
   GameBaseData* data = makeData("CallbackData");
   CountingGameBase* object = makeObject(data);
   // Registration does not raise this callback: two objects are registered in this test, but the
   // log holds a single add, from this call.
   object->callDataBlockOnAdd();
   CountingGameBase* mount = makeObject(data);
   // The node number is handed on to the script, for mounting and for unmounting alike.
   mount->attachMountedObject(object, 2, MatrixF::Identity);
   mount->detachMountedObject(object);
   EXPECT_EQ(Con::readVariable("$log"), "add " + std::string(object->getIdString()) + ";mount 2;unmount 2;");

   // A ghost raises no datablock callback but hears when it becomes controlled.
   CountingGameBase* ghost = unregisteredGhost();
   ghost->assignDataBlock(data);
   ASSERT_TRUE(ghost->registerWithSim());
   Sim::rootGroup()->addObject(ghost);
   ghost->callDataBlockOnAdd();
   // The log is unchanged, although the ghost has the same datablock and made the same call.
   EXPECT_EQ(Con::readVariable("$log"), "add " + std::string(object->getIdString()) + ";mount 2;unmount 2;");
   GameConnection* fakeConnection = reinterpret_cast<GameConnection*>(object);
   // Setting a connection reports 1 and clearing it reports 0, which the script appends as "10".
   // The server object is given a connection right after and adds nothing.
   ghost->assignControllingConnection(fakeConnection);
   ghost->assignControllingConnection(nullptr);
   object->assignControllingConnection(fakeConnection);
   EXPECT_EQ(std::string(Con::readVariable("$control")), "10");
   object->assignControllingConnection(nullptr);
   ghost->deleteObject();
}

extern "C"
{
   // Each setter installs a plain function that replaces the script callback of the same name;
   // passing null gives the callback back to scripts. The parameter types must match the
   // definitions exactly, because C linkage carries no type information that a linker could check.
   void set_cbGameBaseData_onAdd(void (*host)(SimObject* data, SimObject* object));
   void set_cbGameBaseData_onMount(void (*host)(SimObject* data, SimObject* object, SimObject* mount,
                                                S32 node));
   void set_cbGameBaseData_onUnmount(void (*host)(SimObject* data, SimObject* object, SimObject* mount,
                                                  S32 node));
   void set_cbGameBase_setControl(void (*host)(SimObject* object, bool controlled));
}

namespace
{
// The host functions are plain pointers without a context argument, so their log has to be a
// global. Tests clear it before use.
std::vector<std::string> gHostLog;
// Writes a null object as "0", so a missing argument shows in the log instead of crashing the
// test.
std::string hostName(SimObject* object)
{
   return object ? object->getIdString() : "0";
}
// Like the other host functions it logs the callback's name and then its arguments in order, so
// one comparison of strings checks both the sequence and the values.
void hostAdd(SimObject* data, SimObject* object)
{
   gHostLog.push_back("add " + hostName(data) + " " + hostName(object));
}
void hostMount(SimObject* data, SimObject* object, SimObject* mount, S32 node)
{
   gHostLog.push_back("mount " + hostName(data) + " " + hostName(object) + " " + hostName(mount) + " " +
                      std::to_string(node));
}
void hostUnmount(SimObject* data, SimObject* object, SimObject* mount, S32 node)
{
   gHostLog.push_back("unmount " + hostName(data) + " " + hostName(object) + " " + hostName(mount) + " " +
                      std::to_string(node));
}
// Takes no datablock: this callback belongs to the object itself.
void hostControl(SimObject* object, bool controlled)
{
   gHostLog.push_back("control " + hostName(object) + (controlled ? " 1" : " 0"));
}
} // namespace

TEST_F(GameBaseTest, InstalledHostFunctionsHearTheCallbacksInsteadOfScripts)
{
   // The scripts define the very same callbacks, so an empty script log at the end proves that the
   // hosts took their place.
   eval("function HostedData::onAdd(%this, %obj) { $log = $log @ \"script add;\"; }"
        "function HostedData::onMount(%this, %obj, %mount, %node) { $log = $log @ \"script mount;\"; }"
        "function HostedData::onUnmount(%this, %obj, %mount, %node) { $log = $log @ \"script unmount;\"; }"
        "function GameBase::setControl(%this, %on) { $log = $log @ \"script control;\"; }");
   Con::writeVariable("$log", "");
   GameBaseData* data = makeData("HostedData");
   CountingGameBase* object = makeObject(data);
   CountingGameBase* mount = makeObject(data);
   // Ghosts hear when they become controlled.
   CountingGameBase* ghost = unregisteredGhost();
   ghost->assignDataBlock(data);
   ASSERT_TRUE(ghost->registerWithSim());
   Sim::rootGroup()->addObject(ghost);
   // Cleared after the objects are set up and just before the hosts are installed, so that the log
   // holds only the calls made below.
   gHostLog.clear();
   set_cbGameBaseData_onAdd(&hostAdd);
   set_cbGameBaseData_onMount(&hostMount);
   set_cbGameBaseData_onUnmount(&hostUnmount);
   set_cbGameBase_setControl(&hostControl);
   object->callDataBlockOnAdd();
   mount->attachMountedObject(object, 3, MatrixF::Identity);
   mount->detachMountedObject(object);
   GameConnection* fakeConnection = reinterpret_cast<GameConnection*>(mount);
   ghost->assignControllingConnection(fakeConnection);
   ghost->assignControllingConnection(nullptr);
   // The hosts are global to the process, so they are removed before the checks and before any
   // later test can call into them.
   set_cbGameBaseData_onAdd(nullptr);
   set_cbGameBaseData_onMount(nullptr);
   set_cbGameBaseData_onUnmount(nullptr);
   set_cbGameBase_setControl(nullptr);

   const std::string d = data->getIdString(), o = object->getIdString(), m = mount->getIdString();
   const std::string g = ghost->getIdString();
   // The sequence is compared as a whole, so an extra, missing or reordered call fails as well.
   // The server objects raise the first three, the ghost the two control lines.
   EXPECT_EQ(gHostLog,
             (std::vector<std::string>{"add " + d + " " + o, "mount " + d + " " + o + " " + m + " 3",
                                       "unmount " + d + " " + o + " " + m + " 3", "control " + g + " 1",
                                       "control " + g + " 0"}));
   EXPECT_EQ(std::string(Con::readVariable("$log")), "") << "no script heard them as well";
   // Without the hosts the scripts hear them again.
   object->callDataBlockOnAdd();
   // Only this one add appears, which also shows that the earlier calls were not kept and
   // replayed.
   EXPECT_EQ(std::string(Con::readVariable("$log")), "script add;");
   ghost->deleteObject();
}

TEST_F(GameBaseTest, UpdatePriorityStaysFiniteForDegenerateViewers)
{
   CountingGameBase* object = makeObject(makeData());
   // The player kind contributes 0.2 * 0.75 = 0.15 to the priorities below.
   object->setTypeMask(object->getTypeMask() | PlayerObjectType);
   ScopeQuery query;
   query.visibleDistance = 100.0f;
   // cosFov is kept apart from halfFov in the query, so whoever changes one has to update the
   // other.
   query.cosFov = std::cos(query.halfFov);
   const Point3F centre = object->getWorldBox().getCenter();

   // In view 50 units ahead: 1 + 0.4 * 0.5 + 0.2 * 0.75, and 0.2 * 0.5 per skipped update.
   query.position[1] = centre.y - 50.0f;
   // In numbers: 1 for being in view, 0.2 for the distance and 0.15 for a player make 1.35. Two
   // skipped updates add 0.2, which gives 1.55 on the next line.
   EXPECT_NEAR(object->updatePriority(&query, 0, 0), 1.35f, 1e-5f);
   EXPECT_NEAR(object->updatePriority(&query, 0, 2), 1.55f, 1e-5f);

   // Behind the viewer: not in view.
   query.position[1] = centre.y + 50.0f;
   // Only the 1 for being in view is lost. The distance is again 50 units, so 0.2 + 0.15 remain.
   EXPECT_NEAR(object->updatePriority(&query, 0, 0), 0.35f, 1e-5f);

   // At the camera position, and with no field of view and no visible distance.
   const struct
   {
      F32 y;
      F32 halfFov;
      F32 visible;
   } cases[] = {{centre.y, 0.785f, 100.0f}, {centre.y - 10.0f, 0.0f, 0.0f}, {centre.y - 10.0f, 0.785f, 0.0f}};
   for (const auto& c : cases)
   {
      query.position[1] = c.y;
      query.halfFov = c.halfFov;
      // Slightly below the true cosine, so that with a half angle of 0 the limit is 0.999 and not
      // 1. An object straight ahead, whose cosine is 1, then still lies above it.
      query.cosFov = std::cos(c.halfFov) - 1e-3f;
      query.visibleDistance = c.visible;
      EXPECT_TRUE(std::isfinite(object->updatePriority(&query, 0, 0))) << c.y << " " << c.visible;
   }
}

TEST_F(GameBaseTest, UpdatePriorityWeighsSpeedAcrossTheViewAndTheKindOfObject)
{
   CountingGameBase* object = makeObject(makeData());
   ScopeQuery query;
   query.visibleDistance = 100.0f;
   query.cosFov = std::cos(query.halfFov);
   const Point3F centre = object->getWorldBox().getCenter();
   // One case of the table: what the object is and how it moves, the side the viewer stands on,
   // and the priority that should result.
   struct Row
   {
      const char* name;
      // Added to GameBaseObjectType; 0 stands for a plain object, which gets nothing for its kind.
      U32 type;
      Point3F velocity;
      F32 behind; // 1 puts the viewer past the object, looking away from it
      F32 priority;
   };
   // In view 50 units ahead: 1 + 0.4 x 0.5, then 0.4 x the speed across the view / 100 (at most
   // 1) and 0.2 x the kind's factor.
   const Row rows[] = {
       {"still", 0, Point3F(0, 0, 0), 0, 1.2f},
       {"across the view", 0, Point3F(10, 0, 0), 0, 1.24f},
       {"fast across the view", 0, Point3F(2000, 0, 0), 0, 1.6f},
       {"along the view", 0, Point3F(0, 10, 0), 0, 1.2f},
       {"across, out of view", 0, Point3F(10, 0, 0), 1, 0.2f},
       {"projectile coming closer", ProjectileObjectType, Point3F(0, -2, 0), 0, 1.2f + 0.2f * 0.7f},
       {"projectile going away", ProjectileObjectType, Point3F(0, 2, 0), 0, 1.2f + 0.2f * 0.3f},
       {"item", ItemObjectType, Point3F(0, 0, 0), 0, 1.2f + 0.2f * 0.25f},
       {"player before projectile", PlayerObjectType | ProjectileObjectType, Point3F(0, -2, 0), 0,
        1.2f + 0.2f * 0.75f},
   };
   // The same object serves all rows, so each row sets type, velocity and viewer anew. For example
   // 10 units across the view add 0.4 * 10 / 100 = 0.04 and give 1.24, while 2000 are capped at 1
   // and add 0.4.
   for (const Row& row : rows)
   {
      object->setTypeMask(GameBaseObjectType | row.type);
      object->velocity = row.velocity;
      // The viewer looks along +y. From 50 units before the object, a velocity of -2 in y brings
      // it closer and +2 takes it away. From the far side the object is out of view, and its speed
      // then counts for nothing: 0.2 for the distance is all that remains.
      query.position[1] = centre.y + (row.behind != 0.0f ? 50.0f : -50.0f);
      EXPECT_NEAR(object->updatePriority(&query, 0, 0), row.priority, 1e-5f) << row.name;
   }
}

TEST_F(GameBaseTest, DefaultsOfTheControlQueries)
{
   CountingGameBase* object = makeObject(makeData());
   EXPECT_EQ(object->damageFlashLevel(), 1.0f);
   EXPECT_EQ(object->whiteOutLevel(), 1.0f);
   EXPECT_EQ(object->cameraFovValue(), 90.0f);
   EXPECT_EQ(object->getTypeMask() & GameBaseObjectType, U32(GameBaseObjectType));
   EXPECT_TRUE(object->isGhostable());
   // The checksum covers the control state and nothing else.
   object->controlWord = 7;
   // Needs no connection here, because writeControlState of the test class ignores it.
   const U32 first = object->moveChecksum(nullptr);
   // Asking twice must not change the result, otherwise the difference checked below would prove
   // nothing.
   EXPECT_EQ(object->moveChecksum(nullptr), first);
   object->controlWord = 8;
   EXPECT_NE(object->moveChecksum(nullptr), first);
}

TEST_F(GameBaseTest, ObjectsTickInTheListOfTheirSideInOrder)
{
   std::vector<std::string> log;
   GameBaseData* data = makeData();
   // The list may already hold other objects, so the counts are compared with this starting value.
   const U32 before = objectCount(ServerProcessList::get());
   CountingGameBase* a = makeObject(data);
   CountingGameBase* b = makeObject(data);
   CountingGameBase* c = makeObject(data);
   // Every object needs its log before the list is advanced, since tickStep uses the pointer
   // unchecked.
   for (auto [object, label] : {std::pair{a, "a"}, std::pair{b, "b"}, std::pair{c, "c"}})
   {
      object->label = label;
      object->tickLog = &log;
   }
   EXPECT_EQ(objectCount(ServerProcessList::get()), before + 3);
   // GUIDs sort ascending after the unordered objects; a ticks right after the object it
   // depends on, which moves to the front with it.
   c->setOrderGUID(5);
   b->setOrderGUID(2);
   a->tickAfter(c);
   // One tick's worth of time, so each object ticks exactly once.
   ServerProcessList::get()->advanceMs(ProcessList::TickMs);
   // a has no key and would come first, but c must tick before it. So c goes ahead in spite of its
   // key 5, and b with key 2 follows last.
   EXPECT_EQ(log, (std::vector<std::string>{"c", "a", "b"}));

   CountingGameBase* ghost = unregisteredGhost();
   ASSERT_TRUE(ghost->registerWithSim());
   Sim::rootGroup()->addObject(ghost);
   // Being a ghost at registration puts the object in the client list and only there.
   EXPECT_TRUE(holds(ClientProcessList::get(), ghost));
   EXPECT_FALSE(holds(ServerProcessList::get(), ghost));
   ghost->deleteObject();
   // Deleting an object also unlinks it; a stale link would be followed by the next tick.
   EXPECT_FALSE(holds(ClientProcessList::get(), ghost));
   c->deleteObject();
   // a and b remain; the deleted c has left the list, although a was set to tick after it.
   EXPECT_EQ(objectCount(ServerProcessList::get()), before + 2);
}

TEST_F(GameBaseTest, DumpProcessListPrintsBothListsWithTheirObjects)
{
   // Empty lists still print both headers.
   takeLines();
   eval("dumpProcessList();");
   EXPECT_EQ(takeLines(), (std::vector<std::string>{"client process list:", "server process list:"}));

   CountingGameBase* object = makeObject(makeData());
   object->setOrderGUID(12);
   // A bare ProcessObject is not a GameBase, so the dump has neither an id nor a type to print and
   // shows only its key.
   ProcessObject stranger;
   stranger.setOrderGUID(7);
   // Nothing registers the stranger, so it is linked in by hand.
   ClientProcessList::get()->insertObject(&stranger);
   eval("dumpProcessList();");
   const std::string objectLine = "id " + std::to_string(object->getId()) + ", order guid 12, type GameBase";
   EXPECT_EQ(takeLines(),
             (std::vector<std::string>{"client process list:", "---unknown object type, order guid 7",
                                       "server process list:", objectLine}));
   // The list holds a link to this local variable and not a copy, so it must be unlinked before
   // the test returns.
   stranger.unlinkFromList();
}
