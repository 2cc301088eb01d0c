// Mission markers: local objects in the editors' scene only, waypoints in "WayPointSet", spawn
// spheres building objects (and refusing classes and datablocks that are not names), and the
// camera bookmark's goodbye.

#include "gameObjects/world/missionMarker.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "scene/sceneManager.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Markers need a datablock, so each test starts with MarkerData in place and builds its objects
// through script, as a mission file would.
class MissionMarkerTest : public ShapeBaseTestSupport::ShapeFixture
{
protected:
   void SetUp() override
   {
      // The base goes first because eval depends on what it sets up.
      ShapeFixture::SetUp();
      eval("datablock MissionMarkerData(MarkerData) { shapeFile = \"shapes/box.dts\"; };");
      ASSERT_NE(Sim::lookupObject("MarkerData"), nullptr);
   }
   void TearDown() override
   {
      // The editor flag is static and outlives a test. Resetting it here also covers a test that
      // stopped early at an ASSERT.
      SceneManager::setEditorEnabled(false);
      ShapeFixture::TearDown();
   }
   // MarkerData is set first and the given fields follow, each ending in its own semicolon. The
   // result is null if the object wasn't registered or isn't a T. T may be a base of the named
   // class, as when a WayPoint is held as a MissionMarker.
   template<class T> T* make(const char* className, const std::string& fields = "")
   {
      const std::string id =
          eval(("return new " + std::string(className) + "() { dataBlock = MarkerData; " + fields + " };")
                   .c_str());
      return dynamic_cast<T*>(Sim::lookupObject(id.c_str()));
   }
   // Without extra the call is spawnObject(); with "x = 1;" it is spawnObject("x = 1;"). The text
   // is not escaped, so extra must hold no double quotes. The result is the new object's id, or
   // "-1" when the sphere refuses.
   std::string spawn(SpawnSphere* sphere, const char* extra = nullptr)
   {
      const std::string call = std::string(sphere->getIdString()) + ".spawnObject(" +
                               (extra ? std::string("\"") + extra + "\"" : std::string()) + ");";
      return eval(("return " + call).c_str());
   }
};

TEST_F(MissionMarkerTest, MarkersAreLocalAndRefuseOtherDatablocks)
{
   MissionMarker* marker = make<MissionMarker>("MissionMarker");
   ASSERT_NE(marker, nullptr);
   EXPECT_TRUE(marker->isClientObject());
   EXPECT_FALSE(marker->isGhostable());
   EXPECT_TRUE(marker->getTypeMask() & StaticObjectType);

   // A datablock that isn't marker data fails the registration, so the returned id finds no
   // object.
   const std::string id = eval("return new MissionMarker() { dataBlock = BoxData; };");
   EXPECT_EQ(Sim::lookupObject(id.c_str()), nullptr);
   marker->deleteObject();
}

TEST_F(MissionMarkerTest, MarkersAreInTheSceneOnlyWhileTheEditorsRun)
{
   // The manager exists before the marker does, so a marker without a scene has stayed out by rule
   // and not for want of a scene to join.
   SceneManager::createGlobal();
   SceneManager* manager = SceneManager::global();
   ASSERT_NE(manager, nullptr);
   MissionMarker* marker = make<MissionMarker>("MissionMarker");
   ASSERT_NE(marker, nullptr);
   EXPECT_EQ(marker->getSceneManager(), nullptr);
   // Edit mode is entered on this one object while the global editor flag is still off.
   marker->enterEditMode();
   EXPECT_EQ(marker->getSceneManager(), manager);
   marker->leaveEditMode();
   EXPECT_EQ(marker->getSceneManager(), nullptr);

   // Made while the editors run: in the scene at once.
   SceneManager::setEditorEnabled(true);
   // A derived class, to show that it follows the same rule when created with the flag on.
   MissionMarker* placed = make<MissionMarker>("WayPoint");
   ASSERT_NE(placed, nullptr);
   EXPECT_EQ(placed->getSceneManager(), manager);
   // Both objects go before the manager does, since this one is still in its scene.
   placed->deleteObject();
   marker->deleteObject();
   SceneManager::destroyGlobal();
}

TEST_F(MissionMarkerTest, WayPointsJoinTheirSetAndLeaveIt)
{
   WayPoint* point = make<WayPoint>("WayPoint", "markerName = \"Alpha\"; team = 3;");
   ASSERT_NE(point, nullptr);
   SimSet* set = Sim::getWayPointSet();
   EXPECT_TRUE(set->isMember(point));
   EXPECT_EQ(eval(("return " + std::string(point->getIdString()) + ".team;").c_str()), "3");
   EXPECT_EQ(eval(("return " + std::string(point->getIdString()) + ".markerName;").c_str()), "Alpha");
   // Only the difference counts, so the set may hold other members.
   const U32 before = set->size();
   point->deleteObject();
   EXPECT_EQ(set->size(), before - 1);
}

// Hiding a marker stops its ticking as for every shape, but a waypoint's hiding is the scene
// object's alone: it keeps ticking.
TEST_F(MissionMarkerTest, AHiddenWayPointKeepsTicking)
{
   // Each row names a class and whether it should go on ticking while hidden.
   const struct
   {
      const char* className;
      bool ticksHidden;
   } cases[] = {{"MissionMarker", false}, {"WayPoint", true}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.className);
      MissionMarker* marker = make<MissionMarker>(c.className);
      ASSERT_NE(marker, nullptr);
      // Without this, a marker that never ticked would pass the hidden check below.
      ASSERT_TRUE(marker->isTicking());
      marker->markHidden(true);
      EXPECT_TRUE(marker->isMarkedHidden());
      EXPECT_EQ(marker->isTicking(), c.ticksHidden);
      marker->markHidden(false);
      EXPECT_FALSE(marker->isMarkedHidden());
      // Showing the object again must restart the plain marker's ticking and leave the waypoint's
      // running.
      EXPECT_TRUE(marker->isTicking());
      marker->deleteObject();
   }
}

TEST_F(MissionMarkerTest, SpawnSpheresBuildTheirObject)
{
   // The group has to exist before the first spawn, as each spawned object is expected to be filed
   // in it.
   eval("new SimGroup(MissionCleanup);");
   // The check column is a script expression in which %o stands for the spawned object; expected
   // is its result as text.
   const struct
   {
      const char* fields;
      const char* extra;
      const char* check;
      const char* expected;
   } cases[] = {
       // Datablock None in any case: no datablock line.
       {"spawnClass = \"ScriptObject\"; spawnDatablock = \"nOnE\";", nullptr, "%o.getClassName()",
        "ScriptObject"},
       // Own properties first, then the extra ones.
       {"spawnClass = \"ScriptObject\"; spawnProperties = \"y = 2; x = 5;\";", "x = 1;", "%o.y @ %o.x", "21"},
       // The spawn script sees the new object.
       {"spawnClass = \"ScriptObject\"; spawnScript = \"$SpawnObject.seen = 7;\";", nullptr, "%o.seen", "7"},
   };
   for (const auto& c : cases)
   {
      SpawnSphere* sphere = make<SpawnSphere>("SpawnSphere", c.fields);
      ASSERT_NE(sphere, nullptr) << c.fields;
      const std::string id = spawn(sphere, c.extra);
      SimObject* spawned = Sim::lookupObject(id.c_str());
      ASSERT_NE(spawned, nullptr) << c.fields;
      EXPECT_EQ(spawned->getGroup(), Sim::lookupObject("MissionCleanup")) << c.fields;
      // The assignment and the check share one eval because %o is a local variable. In the second
      // case the sphere sets y = 2 and x = 5, then the extra text sets x = 1, so y and x join to
      // "21". The opposite order would give "25".
      EXPECT_EQ(eval(("%o = " + id + "; return " + c.check + ";").c_str()), c.expected) << c.fields;
      spawned->deleteObject();
      sphere->deleteObject();
   }
}

TEST_F(MissionMarkerTest, ASpawnedObjectIsFiledOnlyInAMissionCleanupGroup)
{
   // The object is spawned in every case; the cleanup object decides only whether it is filed.
   const struct
   {
      const char* what;
      const char* cleanup;
      bool filed;
   } cases[] = {
       {"no cleanup object", "", false},
       {"a cleanup object that is no group", "new ScriptObject(MissionCleanup);", false},
       {"a cleanup group", "new SimGroup(MissionCleanup);", true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Each case makes its own cleanup object and removes it at the end, so the name is free for
      // the next one.
      eval(c.cleanup);
      SpawnSphere* sphere = make<SpawnSphere>("SpawnSphere", "spawnClass = \"ScriptObject\";");
      ASSERT_NE(sphere, nullptr);
      SimObject* spawned = Sim::lookupObject(spawn(sphere).c_str());
      ASSERT_NE(spawned, nullptr);
      SimObject* cleanup = Sim::lookupObject("MissionCleanup");
      // A missing cleanup object counts as not filed, and the null test keeps the comparison from
      // being reached.
      EXPECT_EQ(cleanup && spawned->getGroup() == cleanup, c.filed);
      // The spawned object goes before the group, because a SimGroup deletes its members and would
      // leave this pointer dangling.
      spawned->deleteObject();
      sphere->deleteObject();
      if (cleanup)
         cleanup->deleteObject();
   }
}

TEST_F(MissionMarkerTest, ABookmarkAppliedInTheInspectorTellsItsScript)
{
   CameraBookmark* bookmark = make<CameraBookmark>("CameraBookmark");
   ASSERT_NE(bookmark, nullptr);
   // Without the script method nothing is called and nothing is said.
   mCapture.clear();
   // This call has to precede the definition below, since a script function stays defined once it
   // has been evaluated.
   bookmark->inspectPostApply();
   for (const auto& line : mCapture.all())
      EXPECT_NE(line.level, U32(ConsoleLogLevelError)) << line.text;
   // The method stores its %this, so the variable proves both that the call was made and that it
   // came with the right object.
   eval("$inspected = \"\"; function CameraBookmark::onInspectPostApply(%this) { $inspected = %this; }");
   bookmark->inspectPostApply();
   EXPECT_EQ(Con::readVariable("$inspected"), std::string(bookmark->getIdString()));
   bookmark->deleteObject();
}

// A mounted spawn sphere takes its place from the object it is mounted on each frame.
TEST_F(MissionMarkerTest, AMountedSpawnSphereFollowsItsMountEachFrame)
{
   SpawnSphere* sphere = make<SpawnSphere>("SpawnSphere");
   ASSERT_NE(sphere, nullptr);
   ShapeBase* carrier = makeShape();
   const MatrixF offset(EulerAnglesF(0, 0, 0), Point3F(0, 0, 2));
   // With node -1 the offset counts from the carrier's own transform and not from a node of its
   // shape.
   ASSERT_TRUE(carrier->attachMountedObject(sphere, -1, offset));
   // The carrier moves after the mounting, so the sphere can only reach the new place through the
   // frame update below.
   carrier->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(5, 6, 7)));

   sphere->advanceFrame(0.03f);
   MatrixF expected;
   // The place is checked against the carrier's own calculation and then against plain numbers: 5
   // 6 7 plus the offset 0 0 2 gives 5 6 9.
   carrier->renderMountPointTransform(sphere->mountNodeIndex(), sphere->getMountTransform(), &expected);
   EXPECT_EQ(sphere->transformRef().getPosition(), expected.getPosition());
   EXPECT_EQ(sphere->transformRef().getPosition(), Point3F(5, 6, 9));

   // Unmounted, it stays where it was.
   carrier->detachMountedObject(sphere);
   carrier->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(-1, -1, -1)));
   // The carrier has moved to -1 -1 -1 by now; a sphere still tied to it would be carried along by
   // this frame.
   sphere->advanceFrame(0.03f);
   EXPECT_EQ(sphere->transformRef().getPosition(), Point3F(5, 6, 9));
   sphere->deleteObject();
   carrier->deleteObject();
}

TEST_F(MissionMarkerTest, SpawnSpheresRefuseTextThatIsNoName)
{
   // Two of the cases below carry an extra statement that sets this to 1. It must still be 0 at
   // the end, which shows that the text was never run as script.
   eval("$pwned = 0;");
   // An empty class has its own message; an unknown class, an unknown datablock and text with more
   // than a name share the other.
   const struct
   {
      const char* fields;
      const char* line;
   } cases[] = {
       {"spawnClass = \"\";", "Unable to spawn an object without a spawnClass"},
       {"spawnClass = \"NoSuchClass\";", "SpawnSphere::spawnObject - bad class or datablock name"},
       {"spawnClass = \"ScriptObject() {}; $pwned = 1; new ScriptObject\";",
        "SpawnSphere::spawnObject - bad class or datablock name"},
       {"spawnClass = \"Player\"; spawnDatablock = \"NoSuchData\";",
        "SpawnSphere::spawnObject - bad class or datablock name"},
       {"spawnClass = \"Player\"; spawnDatablock = \"BoxData; $pwned = 1\";",
        "SpawnSphere::spawnObject - bad class or datablock name"},
   };
   for (const auto& c : cases)
   {
      SpawnSphere* sphere = make<SpawnSphere>("SpawnSphere", c.fields);
      ASSERT_NE(sphere, nullptr) << c.fields;
      mCapture.clear();
      // A refused spawn returns -1, which can't be taken for an object's id.
      EXPECT_EQ(spawn(sphere), "-1") << c.fields;
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, c.line)) << c.fields;
      sphere->deleteObject();
   }
   EXPECT_EQ(Con::readVariable("$pwned"), std::string("0"));
}

TEST_F(MissionMarkerTest, RemovingTheMenuCameraBookmarkSaysSo)
{
   // The first two names differ only in case and must both bring the line; the third must not.
   for (const char* name : {"MenuCam", "menucam", "OtherCam"})
   {
      CameraBookmark* bookmark = make<CameraBookmark>("CameraBookmark");
      ASSERT_NE(bookmark, nullptr);
      // The name is given after creation, so it is the name held at removal that counts.
      bookmark->assignName(name);
      mCapture.clear();
      bookmark->deleteObject();
      // Both sides are booleans, so the line must appear for the menu camera and must be absent
      // for the other.
      EXPECT_EQ(mCapture.has(ConsoleLogLevelNormal, "RUN FOR THE HILLS!!!"), std::string(name) != "OtherCam")
          << name;
   }
}
} // namespace
