// NetObject: dirty bits and their collapse onto ghost records, scope-always objects, the script
// methods, the default update of dynamic fields, and the links of a local connection's ghosts.

#include "app/net/netTest.h"
#include "console/simFieldDictionary.h"
#include "sim/ghostTestSupport.h"
#include "sim/netConnection.h"
#include "sim/netpeer/ghostTestCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class NetObjectTest : public NetTest::GhostFixture
{
protected:
   static U32 recordCount(NetObject* object)
   {
      U32 count = 0;
      for (GhostRecord* record = object->firstGhostRecord(); record; record = record->nextObjectRecord)
         count++;
      return count;
   }

   std::string valueOf(const std::string& expression)
   {
      eval(("$valueOf = " + expression + ";").c_str());
      return Con::readVariable("$valueOf");
   }

   /// Ghosting between the two ends of a new local connection (see connectedLocally).
   testing::AssertionResult ghostingLocally(NetObject* scopeObject, LocalPair& pair)
   {
      testing::AssertionResult connected = connectLocally(pair);
      if (!connected)
         return connected;
      pair.server->enableGhostingTo(true);
      pair.client->enableGhostingFrom(true);
      pair.server->assignScopeObject(scopeObject);
      pair.server->startGhosting();
      passes(10);
      EXPECT_TRUE(pair.server->isGhosting());
      return connected;
   }
};
} // namespace

TEST_F(NetObjectTest, ChangesCollectOnceAndReachEveryRecordFiltered)
{
   GhostTestObject* object = makeInRoot<GhostTestObject>();
   TestNetConnection* first = ghostingServerEnd();
   TestNetConnection* second = ghostingServerEnd();
   first->markInScope(object);
   second->markInScope(object);
   ASSERT_EQ(recordCount(object), 2u);
   // Taking back exactly a record's whole mask leaves it idle.
   object->clearDirtyBits(0xFFFFFFFF);
   EXPECT_EQ(first->pendingGhostCount(), 0u);
   EXPECT_EQ(second->pendingGhostCount(), 0u);

   object->markDirtyBits(1);
   object->markDirtyBits(4);
   EXPECT_EQ(object->dirtyMask(), 5u);
   NetObject::collapseDirtyList();
   EXPECT_EQ(object->dirtyMask(), 0u);
   for (GhostRecord* record = object->firstGhostRecord(); record; record = record->nextObjectRecord)
      EXPECT_EQ(record->updateMask, 5u);
   EXPECT_EQ(first->pendingGhostCount(), 1u);
   EXPECT_EQ(second->pendingGhostCount(), 1u);

   // A second collapse finds nothing: the object was on the list once.
   object->markDirtyBits(2);
   NetObject::collapseDirtyList();
   NetObject::collapseDirtyList();
   for (GhostRecord* record = object->firstGhostRecord(); record; record = record->nextObjectRecord)
      EXPECT_EQ(record->updateMask, 7u);

   // Taking back part of a mask leaves the rest pending.
   object->clearDirtyBits(4);
   for (GhostRecord* record = object->firstGhostRecord(); record; record = record->nextObjectRecord)
      EXPECT_EQ(record->updateMask, 3u);
   EXPECT_EQ(first->pendingGhostCount(), 1u);
   object->clearDirtyBits(3);
   EXPECT_EQ(first->pendingGhostCount(), 0u);
   EXPECT_TRUE(first->ghostOrderIsSound());
   EXPECT_TRUE(second->ghostOrderIsSound());

   // Deleting the object makes every record delete its ghost.
   object->deleteObject();
   EXPECT_EQ(first->pendingGhostCount(), 1u);
   EXPECT_TRUE(first->ghostOrderIsSound());
}

TEST_F(NetObjectTest, MarkingNoBitsKeepsAnObjectOffTheDirtyList)
{
   // An object on the list with an empty mask would be linked in a second time by its next
   // change, and the objects behind it would drop off the list.
   GhostTestObject* waiting = makeInRoot<GhostTestObject>();
   GhostTestObject* object = makeInRoot<GhostTestObject>();
   TestNetConnection* connection = ghostingServerEnd();
   connection->markInScope(waiting);
   connection->markInScope(object);
   waiting->clearDirtyBits(0xFFFFFFFF);
   object->clearDirtyBits(0xFFFFFFFF);
   waiting->markDirtyBits(1);
   object->markDirtyBits(0);
   object->markDirtyBits(2);
   NetObject::collapseDirtyList();
   EXPECT_EQ(waiting->dirtyMask(), 0u);
   EXPECT_EQ(waiting->firstGhostRecord()->updateMask, 1u);
   EXPECT_EQ(object->firstGhostRecord()->updateMask, 2u);
   EXPECT_EQ(connection->pendingGhostCount(), 2u);
}

TEST_F(NetObjectTest, SetScopeAlwaysScopesOnEveryGhostingConnectionOnlyForGhostableObjects)
{
   TestNetConnection* first = ghostingServerEnd();
   TestNetConnection* second = ghostingServerEnd();
   GhostTestObject* ghostable = makeInRoot<GhostTestObject>();
   NetObject* plain = makeInRoot<NetObject>();

   eval((std::string(ghostable->getIdString()) + ".setScopeAlways();").c_str());
   eval((std::string(plain->getIdString()) + ".setScopeAlways();").c_str());
   EXPECT_EQ(recordCount(ghostable), 2u);
   EXPECT_TRUE(ghostable->isScopeAlways());
   EXPECT_TRUE(Sim::getGhostAlwaysSet()->isMember(ghostable));
   EXPECT_EQ(recordCount(plain), 0u);
   EXPECT_FALSE(plain->isScopeAlways());
   EXPECT_FALSE(Sim::getGhostAlwaysSet()->isMember(plain));

   // Leaving the set makes every client delete its copy.
   ghostable->leaveGhostAlwaysSet();
   EXPECT_EQ(recordCount(ghostable), 0u);
   EXPECT_FALSE(Sim::getGhostAlwaysSet()->isMember(ghostable));
   EXPECT_EQ(first->pendingGhostCount(), 1u);
   EXPECT_EQ(second->pendingGhostCount(), 1u);
}

TEST_F(NetObjectTest, TheDefaultScopeTakesGhostableObjectsOfEveryNestedSet)
{
   TestNetConnection* connection = ghostingServerEnd();
   GhostTestObject* top = makeInRoot<GhostTestObject>();
   SimGroup* group = makeInRoot<SimGroup>();
   SimSet* inner = SimTest::make<SimSet>();
   group->addObject(inner);
   GhostTestObject* nested = SimTest::make<GhostTestObject>();
   inner->addObject(nested);
   NetObject* plain = makeInRoot<NetObject>();
   GhostTestObject* always = makeInRoot<GhostTestObject>();
   always->addNetFlags(NetObject::ScopeAlways);

   plain->queryScope(connection, nullptr);
   EXPECT_EQ(recordCount(top), 1u);
   EXPECT_EQ(recordCount(nested), 1u);
   EXPECT_EQ(recordCount(plain), 0u);
   EXPECT_EQ(recordCount(always), 0u) << "scope-always objects are scoped apart";
}

TEST_F(NetObjectTest, ScriptMethodsAnswerForServerObjects)
{
   NetObject* object = makeInRoot<NetObject>();
   const std::string id = object->getIdString();
   EXPECT_EQ(valueOf(id + ".isServerObject()"), "1");
   EXPECT_EQ(valueOf(id + ".isClientObject()"), "0");
   EXPECT_EQ(valueOf(id + ".getGhostID()"), "-1");
   EXPECT_EQ(valueOf(id + ".getClientObject()"), "0");
   EXPECT_EQ(valueOf(id + ".getServerObject()"), "0");
   takeLines();
   eval((id + ".scopeToClient(999999);").c_str());
   eval((id + ".clearScopeToClient(" + id + ");").c_str());
   const auto lines = takeLines();
   EXPECT_NE(std::find(lines.begin(), lines.end(), "NetObject::scopeToClient: Couldn't find connection"),
             lines.end());
   EXPECT_NE(std::find(lines.begin(), lines.end(), "NetObject::clearScopeToClient: Couldn't find connection"),
             lines.end());
   EXPECT_NE(std::string(object->describeForDebug().chars()).find("|net: server"), std::string::npos);

   // A forced scope holds until released.
   TestNetConnection* connection = ghostingServerEnd();
   eval((id + ".scopeToClient(" + connection->getIdString() + ");").c_str());
   ASSERT_NE(object->firstGhostRecord(), nullptr);
   EXPECT_TRUE(object->firstGhostRecord()->flags & GhostRecord::ScopeForced);
   eval((id + ".clearScopeToClient(" + connection->getIdString() + ");").c_str());
   EXPECT_FALSE(object->firstGhostRecord()->flags & GhostRecord::ScopeForced);
}

TEST_F(NetObjectTest, TheDefaultUpdateCarriesChangedDynamicFields)
{
   NetObject* source = makeInRoot<NetObject>();
   U8 bytes[256] = {};
   BitStream stream(bytes, sizeof(bytes));
   EXPECT_EQ(source->packUpdate(nullptr, 0xFFFFFFFF, &stream), 0u);
   EXPECT_EQ(stream.getBitPosition(), 1);
   EXPECT_EQ(bytes[0], 0);

   eval((std::string(source->getIdString()) + ".colour = \"red\";").c_str());
   stream.setBitPosition(0);
   source->packUpdate(nullptr, 0xFFFFFFFF, &stream);
   EXPECT_FALSE(source->getFieldDictionary()->isDirty());

   NetObject* copy = makeInRoot<NetObject>();
   stream.setBitPosition(0);
   copy->unpackUpdate(nullptr, &stream);
   EXPECT_EQ(valueOf(std::string(copy->getIdString()) + ".colour"), "red");
}

TEST_F(NetObjectTest, ALocalConnectionLinksGhostAndObjectBothWays)
{
   SimpleNetObject* always = makeInRoot<SimpleNetObject>();
   GhostTestObject* normal = makeInRoot<GhostTestObject>();
   normal->setState(7, 70, 700);
   NetObject* scope = makeInRoot<NetObject>();
   LocalPair pair;
   ASSERT_TRUE(ghostingLocally(scope, pair));

   // The ghost-always copy is made directly, without events.
   NetObject* alwaysGhost = pair.client->localGhostAt(4095);
   ASSERT_NE(alwaysGhost, nullptr);
   EXPECT_EQ(alwaysGhost->serverObject(), always);
   EXPECT_EQ(always->clientObject(), alwaysGhost);
   EXPECT_STREQ(static_cast<SimpleNetObject*>(alwaysGhost)->message(), "Hello World!");

   // The normal ghost comes through the ghost section.
   const S32 index = pair.server->ghostIndexOf(normal);
   ASSERT_GE(index, 0);
   GhostTestObject* ghost = dynamic_cast<GhostTestObject*>(pair.client->localGhostAt(index));
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->a(), 70);
   EXPECT_EQ(ghost->b(), 700);
   EXPECT_TRUE(ghost->isClientObject());
   EXPECT_EQ(ghost->ghostIndex(), index);
   EXPECT_EQ(valueOf(std::string(ghost->getIdString()) + ".getServerObject()"), normal->getIdString());
   EXPECT_EQ(valueOf(std::string(normal->getIdString()) + ".getClientObject()"), ghost->getIdString());
   EXPECT_NE(std::string(ghost->describeForDebug().chars()).find("|net: client"), std::string::npos);
   EXPECT_EQ(pair.client->ghostsActive(), 2);

   // Changes flow; deleting the server object clears the ghost's link and, later, the ghost.
   normal->change(3);
   passes(5);
   EXPECT_EQ(ghost->a(), 7003);
   SimObjectPtr<GhostTestObject> watched(ghost);
   normal->deleteObject();
   EXPECT_EQ(ghost->serverObject(), nullptr);
   passes(5);
   EXPECT_TRUE(watched.isNull());
   EXPECT_EQ(pair.client->ghostsActive(), 1);

   // And the reverse: deleting a ghost clears its server object's link.
   alwaysGhost->deleteObject();
   EXPECT_EQ(always->clientObject(), nullptr);
   // The connection forgets a ghost that someone else deleted.
   EXPECT_EQ(pair.client->localGhostAt(4095), nullptr);
   EXPECT_EQ(pair.client->ghostsActive(), 0);
}

TEST_F(NetObjectTest, ALocalGhostAlwaysPeriodCountsTheSetAndTheObjectsInScopeApart)
{
   makeInRoot<GhostTestObject>()->enterGhostAlwaysSet();
   makeInRoot<GhostTestObject>()->enterGhostAlwaysSet();
   // Not ghostable: it stays in the set but never gets a ghost.
   Sim::getGhostAlwaysSet()->addObject(makeInRoot<NetObject>());
   eval("function onGhostAlwaysStarted(%count) { echo(\"started \" @ %count); }"
        "function onGhostAlwaysObjectReceived() { echo(\"received\"); }");
   takeLines();

   LocalPair pair;
   ASSERT_TRUE(ghostingLocally(makeInRoot<NetObject>(), pair));
   const std::vector<std::string> lines = takeLines();
   // The server's own copies report the records in scope; the period's message the whole set.
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "started 2"), 1) << ::testing::PrintToString(lines);
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "started 3"), 1) << ::testing::PrintToString(lines);
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "received"), 2) << ::testing::PrintToString(lines);
   EXPECT_EQ(pair.client->ghostsActive(), 2);
}
