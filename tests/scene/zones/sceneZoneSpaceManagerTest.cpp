// Zones: objects linked into the zones they overlap (and zone 0 when they reach outside), zone
// spaces connected by kind and group, ids compacted after removals, traversal entering each zone
// once per distinct volume, the camera's zone, the zone dump and the zone script functions.

#include "scene/zones/sceneZoneSpaceManager.h"
#include "console/simTestSupport.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/sceneRootZone.h"
#include "scene/zones/sceneTraversalState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class ZoneTest : public ::testing::Test
{
protected:
   ~ZoneTest() override
   {
      for (SceneSimpleZone* zone : zones)
      {
         if (zone->getSceneManager())
            scene.manager.extractObject(zone);
         delete zone;
      }
   }

   /// A box zone of that centre and size in the private scene.
   SceneSimpleZone* zone(const Point3F& centre, F32 size = 10.0f, S32 group = 0)
   {
      SceneSimpleZone* made = new SceneSimpleZone;
      made->setZoneGroup(group);
      made->setScale(Point3F(size, size, size));
      MatrixF place;
      place.setPosition(centre);
      made->setTransform(place);
      scene.manager.insertObject(made);
      zones.push_back(made);
      return made;
   }

   void removeZone(SceneSimpleZone* zone) { scene.manager.extractObject(zone); }

   SceneZoneSpaceManager* manager() { return scene.manager.getZoneManager(); }

   std::vector<U32> zonesOf(SceneObject* object)
   {
      manager()->updateZoningState();
      Vector<U32> ids;
      SceneZoneSpaceManager::zonesOf(object, ids);
      std::vector<U32> sorted(ids.begin(), ids.end());
      std::sort(sorted.begin(), sorted.end());
      // Culling reads the zone of an object in one zone without following its links.
      EXPECT_EQ(sorted.size() == 1 ? sorted[0] : SceneObject::NotInOneZone, object->onlyZone());
      return sorted;
   }

   SceneTest::PrivateScene scene;
   std::vector<SceneSimpleZone*> zones;
};

TEST_F(ZoneTest, WithOnlyTheRootEveryObjectIsInZoneZero)
{
   SceneObject* object = scene.addAt(Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f));
   EXPECT_EQ((std::vector<U32>{0}), zonesOf(object));
   EXPECT_EQ(1u, manager()->getNumZones());
}

TEST_F(ZoneTest, ObjectsJoinTheZonesTheyOverlapAndZoneZeroWhenReachingOut)
{
   SceneSimpleZone* room = zone(Point3F(0.0f, 0.0f, 0.0f));
   ASSERT_EQ(1, room->getZoneRangeStart());
   SceneObject* inside = scene.addAt(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   SceneObject* straddling = scene.addAt(Point3F(4.0f, -1.0f, -1.0f), Point3F(6.0f, 1.0f, 1.0f));
   SceneObject* outside = scene.addAt(Point3F(20.0f, 20.0f, 20.0f), Point3F(21.0f, 21.0f, 21.0f));
   EXPECT_EQ((std::vector<U32>{1}), zonesOf(inside));
   EXPECT_EQ((std::vector<U32>{0, 1}), zonesOf(straddling));
   EXPECT_EQ((std::vector<U32>{0}), zonesOf(outside));

   // Moving out of the zone follows at the next update.
   MatrixF away;
   away.setPosition(Point3F(30.0f, 0.0f, 0.0f));
   inside->setTransform(away);
   EXPECT_EQ((std::vector<U32>{0}), zonesOf(inside));

   // An object in a zone that goes away falls back to zone 0.
   SceneObject* staying = scene.addAt(Point3F(-2.0f, -2.0f, -2.0f), Point3F(-1.0f, -1.0f, -1.0f));
   EXPECT_EQ((std::vector<U32>{1}), zonesOf(staying));
   removeZone(room);
   EXPECT_EQ((std::vector<U32>{0}), zonesOf(staying));
   EXPECT_EQ((std::vector<U32>{0}), zonesOf(straddling));
}

/// Counts the zoning-changed signals it hears.
struct ZoningListener
{
   ZoningListener()
   {
      SceneZoneSpaceManager::zoningChangedSignal().insertByOrder(this, &ZoningListener::heard, 0.5f);
   }
   ~ZoningListener()
   {
      SceneZoneSpaceManager::zoningChangedSignal().removeDelegate(this, &ZoningListener::heard);
   }
   void heard(SceneZoneSpaceManager*) { count++; }
   U32 count = 0;
};

TEST_F(ZoneTest, GroundTypesStayInZoneZeroAndBoxQueriesAddItWhenReachingOut)
{
   SceneSimpleZone* room = zone(Point3F(0.0f, 0.0f, 0.0f));
   for (U32 type : {U32(EnvironmentObjectType), U32(TerrainObjectType), U32(WallObjectType)})
   {
      SceneObject* object = scene.addAt(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f), type);
      EXPECT_EQ((std::vector<U32>{0}), zonesOf(object)) << type;
   }

   // A box lists the zones it meets, then zone 0 when it reaches beyond them or meets none; the
   // ids follow what the list held.
   struct Case
   {
      const char* what;
      Box3F box;
      std::vector<U32> zones;
   };
   const Case cases[] = {
       {"inside", Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f)), {1}},
       {"straddling", Box3F(Point3F(4.0f, -1.0f, -1.0f), Point3F(6.0f, 1.0f, 1.0f)), {1, 0}},
       {"outside", Box3F(Point3F(20.0f, 20.0f, 20.0f), Point3F(21.0f, 21.0f, 21.0f)), {0}},
   };
   for (const Case& c : cases)
   {
      Vector<U32> ids;
      ids.push_back(77);
      EXPECT_EQ(c.zones.size(), manager()->getOverlappingZones(c.box, ids)) << c.what;
      EXPECT_EQ(c.zones, std::vector<U32>(ids.begin() + 1, ids.end())) << c.what;
   }

   // A zone leaving changes the zoning once, at the next update; an update with nothing to do
   // says nothing.
   manager()->updateZoningState();
   ZoningListener listener;
   removeZone(room);
   manager()->updateZoningState();
   EXPECT_EQ(1u, listener.count);
   manager()->updateZoningState();
   EXPECT_EQ(1u, listener.count);
}

/// A zone space of the other kind, as portals are.
class OtherKindSpace : public SceneSimpleZone
{
public:
   OtherKindSpace() { mIsZone = false; }
};

TEST_F(ZoneTest, OccludersAreListedByTheSpacesTheyAreIn)
{
   SceneSimpleZone* room = zone(Point3F(0.0f, 0.0f, 0.0f));
   SceneObject* wall = scene.addAt(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   wall->setObjectFlags(wall->getObjectFlags() | SceneObject::OccluderFlag);
   SceneObject* crate = scene.addAt(Point3F(-2.0f, -2.0f, -2.0f), Point3F(-1.5f, -1.5f, -1.5f));
   manager()->notifyObjectChanged(wall);
   EXPECT_EQ((std::vector<U32>{1}), zonesOf(wall));
   zonesOf(crate);
   EXPECT_TRUE(room->getOccluders().contains(wall));
   EXPECT_FALSE(room->getOccluders().contains(crate));
   EXPECT_FALSE(manager()->getRootZone()->getOccluders().contains(wall));

   // Leaving the room takes the wall off its list and onto the outdoor zone's.
   MatrixF away;
   away.setPosition(Point3F(30.0f, 0.0f, 0.0f));
   wall->setTransform(away);
   EXPECT_EQ((std::vector<U32>{0}), zonesOf(wall));
   EXPECT_FALSE(room->getOccluders().contains(wall));
   EXPECT_TRUE(manager()->getRootZone()->getOccluders().contains(wall));
   scene.manager.extractObject(wall);
   EXPECT_FALSE(manager()->getRootZone()->getOccluders().contains(wall));

   // The zone group is written to files only when the zone is in one.
   const StringTableEntry group = gInternTable->intern("zoneGroup");
   EXPECT_FALSE(room->shouldWriteField(group, "0"));
   room->setZoneGroup(7);
   EXPECT_TRUE(room->shouldWriteField(group, "7"));
}

TEST_F(ZoneTest, ZonesConnectOnlyWithinAnEqualNonZeroGroup)
{
   struct Case
   {
      S32 groupA, groupB;
      bool connected;
   };
   const Case cases[] = {{0, 0, false}, {3, 3, true}, {3, 4, false}, {0, 3, false}};
   for (const Case& c : cases)
   {
      SceneSimpleZone* a = zone(Point3F(0.0f, 0.0f, 0.0f), 10.0f, c.groupA);
      SceneSimpleZone* b = zone(Point3F(4.0f, 0.0f, 0.0f), 10.0f, c.groupB);
      manager()->updateZoningState();
      EXPECT_EQ(c.connected, a->getConnections().contains(b)) << c.groupA << " " << c.groupB;
      EXPECT_EQ(c.connected, b->getConnections().contains(a)) << c.groupA << " " << c.groupB;
      removeZone(a);
      removeZone(b);
   }

   // Spaces of different kinds connect by overlapping alone, whatever their groups; apart they do
   // not.
   SceneSimpleZone* room = zone(Point3F(0.0f, 0.0f, 0.0f));
   for (const Point3F& at : {Point3F(4.0f, 0.0f, 0.0f), Point3F(40.0f, 0.0f, 0.0f)})
   {
      SCOPED_TRACE(at.x);
      OtherKindSpace* door = new OtherKindSpace;
      door->setScale(Point3F(2.0f, 2.0f, 2.0f));
      MatrixF place;
      place.setPosition(at);
      door->setTransform(place);
      scene.manager.insertObject(door);
      zones.push_back(door);
      manager()->updateZoningState();
      const bool overlapping = at.x < 10.0f;
      EXPECT_EQ(overlapping, room->getConnections().contains(door));
      EXPECT_EQ(overlapping, door->getConnections().contains(room));
      removeZone(door);
   }
}

// A space keeps one connection per neighbour, the newest first, and the dump (like traversal) walks
// them in that order.
TEST_F(ZoneTest, ConnectionsAreKeptOnceNewestFirst)
{
   SceneSimpleZone hall, east, west;
   hall.connectZoneSpace(&east);
   hall.connectZoneSpace(&west);
   hall.connectZoneSpace(&east);
   EXPECT_EQ((Vector<SceneZoneSpace*>{&west, &east}), hall.getConnections());
   hall.disconnectZoneSpace(&west);
   hall.disconnectZoneSpace(&west);
   EXPECT_EQ((Vector<SceneZoneSpace*>{&east}), hall.getConnections());
   hall.disconnectZoneSpace(&east);

   SceneSimpleZone* room = zone(Point3F(0.0f, 0.0f, 0.0f), 10.0f, 7);
   zone(Point3F(6.0f, 0.0f, 0.0f), 10.0f, 7);
   zone(Point3F(-6.0f, 0.0f, 0.0f), 10.0f, 7);
   manager()->updateZoningState();
   ASSERT_EQ(2u, room->getConnections().size());
   VL2Test::ConsoleCapture capture;
   room->dumpZoneState(false);
   ASSERT_GE(capture.lines().size(), 3u);
   for (U32 i = 0; i < 2; i++)
      EXPECT_EQ(std::string("Connected to: ") + room->getConnections()[i]->describeForDebug().chars(),
                capture.lines()[1 + i]);
}

TEST_F(ZoneTest, IdsCompactAfterRemovalsAndFindZoneFallsBackToTheRoot)
{
   SceneSimpleZone* first = zone(Point3F(0.0f, 0.0f, 0.0f));
   SceneSimpleZone* second = zone(Point3F(100.0f, 0.0f, 0.0f));
   EXPECT_EQ(2, second->getZoneRangeStart());
   removeZone(first);
   removeZone(second);
   SceneSimpleZone* third = zone(Point3F(200.0f, 0.0f, 0.0f));
   EXPECT_EQ(1, third->getZoneRangeStart());
   EXPECT_EQ(third, manager()->getZoneOwner(1));

   SceneZoneSpace* space = nullptr;
   U32 id = 99;
   manager()->findZone(Point3F(200.0f, 0.0f, 0.0f), space, id);
   EXPECT_EQ(third, space);
   EXPECT_EQ(1u, id);
   manager()->findZone(Point3F(-500.0f, 0.0f, 0.0f), space, id);
   EXPECT_EQ(manager()->getRootZone(), space);
   EXPECT_EQ(0u, id);
}

TEST_F(ZoneTest, MutuallyConnectedZonesAreEnteredOncePerDistinctVolume)
{
   // Twelve overlapping zones of one group: every zone connects to every other, so a walk
   // that only avoids zones on its own path would take every ordering of them.
   for (int i = 0; i < 12; i++)
      zone(Point3F(F32(i) * 0.5f, 0.0f, 0.0f), 10.0f, 5);
   manager()->updateZoningState();
   for (SceneSimpleZone* made : zones)
      ASSERT_EQ(11u, made->getConnections().size());

   ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 100.0f, MatrixF());
   SceneCullingVolumeState culling(&scene.manager,
                                   SceneViewState(frustum, RectI(0, 0, 64, 64), MatrixF(), MatrixF()));
   SceneTraversalState traversal(&culling);
   zones[0]->traverseZones(&traversal);
   EXPECT_EQ(12u, traversal.zonesEntered);
   for (SceneSimpleZone* made : zones)
      EXPECT_TRUE(culling.isZoneVisible(made->getZoneId()));
   EXPECT_TRUE(traversal.zoneStack.empty());
}

// A connected zone is entered only when the volume it is seen through reaches it: a zone wholly
// behind the camera stays out of the traversal, and the traversed area holds only what was entered.
TEST_F(ZoneTest, ConnectedZonesOutsideTheViewAreNotEntered)
{
   SceneSimpleZone* here = zone(Point3F(0.0f, 0.0f, 0.0f), 10.0f, 5);
   SceneSimpleZone* behind = zone(Point3F(0.0f, -8.0f, 0.0f), 10.0f, 5);
   manager()->updateZoningState();
   ASSERT_TRUE(here->getConnections().contains(behind));

   // Looking along +y from the origin.
   ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 100.0f, MatrixF());
   SceneCullingVolumeState culling(&scene.manager,
                                   SceneViewState(frustum, RectI(0, 0, 64, 64), MatrixF(), MatrixF()));
   SceneTraversalState traversal(&culling);
   here->traverseZones(&traversal);
   EXPECT_EQ(1u, traversal.zonesEntered);
   EXPECT_TRUE(culling.isZoneVisible(here->getZoneId()));
   EXPECT_FALSE(culling.isZoneVisible(behind->getZoneId()));
   EXPECT_FLOAT_EQ(traversal.traversedArea.minExtents.y, -5.0f);
}

TEST_F(ZoneTest, DumpListsSpacesConnectionsAndObjects)
{
   SceneSimpleZone* room = zone(Point3F(0.0f, 0.0f, 0.0f));
   SceneObject* object = scene.addAt(Point3F(-4.0f, -1.0f, -1.0f), Point3F(-3.0f, 1.0f, 1.0f));
   manager()->updateZoningState();

   const std::string rootText = manager()->getRootZone()->describeForDebug().chars();
   const std::string roomText = room->describeForDebug().chars();
   EXPECT_NE(std::string::npos, rootText.find("|zoneid: 0|SceneRootZone"));
   EXPECT_NE(std::string::npos, roomText.find("|zoneid: 1"));
   {
      VL2Test::ConsoleCapture capture;
      manager()->dumpZoneStates(false);
      const std::vector<std::string> expected = {
          "====== Zones in: " + rootText + " =====", "--- Zone 0", roomText,
          "====== Zones in: " + roomText + " =====", "--- Zone 1", object->describeForDebug().chars()};
      EXPECT_EQ(expected, capture.lines());
   }

   // Asked to update first, a dump zones its own area before it prints: an object moved into the
   // room since the last update is listed.
   SceneObject* mover = scene.addAt(Point3F(40.0f, 0.0f, 0.0f), Point3F(41.0f, 1.0f, 1.0f));
   manager()->updateZoningState();
   MatrixF inside;
   inside.setPosition(Point3F(-40.0f, 0.0f, 0.0f));
   mover->setTransform(inside);
   for (bool updateFirst : {false, true})
   {
      VL2Test::ConsoleCapture capture;
      room->dumpZoneState(updateFirst);
      // The room's header, its zone line, and one line per object in it.
      EXPECT_EQ(capture.lines().size(), updateFirst ? 4u : 3u) << updateFirst;
   }

   SceneSimpleZone* a = zone(Point3F(100.0f, 0.0f, 0.0f), 10.0f, 2);
   SceneSimpleZone* b = zone(Point3F(106.0f, 0.0f, 0.0f), 10.0f, 2);
   manager()->updateZoningState();
   VL2Test::ConsoleCapture capture;
   a->dumpZoneState(false);
   EXPECT_TRUE(capture.contains(std::string("Connected to: ") + b->describeForDebug().chars()));
}

// --- script functions ---------------------------------------------------------------------------------

class ZoneFunctionTest : public SimTest::SimFixture
{
};

TEST_F(ZoneFunctionTest, OwnerAndDumpReportTheirErrors)
{
   const bool hadScene = SceneManager::global() != nullptr;
   if (hadScene)
      GTEST_SKIP() << "the process's scene already exists";

   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ("", SimTest::callFunction({"sceneGetZoneOwner", "0"}));
      SimTest::callFunction({"sceneDumpZoneStates"});
      EXPECT_TRUE(capture.contains("sceneGetZoneOwner - Only valid on client!"));
      EXPECT_TRUE(capture.contains("sceneDumpZoneStates - Only valid on client!"));
   }

   SceneManager::createGlobal();
   struct Case
   {
      const char* id;
      const char* error;
   };
   const Case cases[] = {{"1", "sceneGetZoneOwner - Invalid zone ID: 1"},
                         {"-1", "sceneGetZoneOwner - Invalid zone ID: -1"},
                         {"-2147483648", "sceneGetZoneOwner - Invalid zone ID: -2147483648"}};
   for (const Case& c : cases)
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ("", SimTest::callFunction({"sceneGetZoneOwner", c.id}));
      EXPECT_TRUE(capture.contains(c.error)) << c.id;
   }
   {
      VL2Test::ConsoleCapture capture;
      SimTest::callFunction({"sceneDumpZoneStates", "1"});
      EXPECT_TRUE(capture.contains("====== Zones in:"));
   }
   SceneManager::destroyGlobal();
}
} // namespace
