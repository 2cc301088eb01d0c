// The decal manager and its script functions: ids, removal, clearing, the mission's decal file made
// by the first decal, loading, saving (and the saves refused), the dirty flag, the frame of a
// rotated decal, the decals that cannot be clipped and the zoning changes it listens to.

#include "lighting/common/decalManager.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simTestSupport.h"
#include "lighting/common/decalTestSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "scene/zones/sceneZoneSpaceManager.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Binary mode keeps zero bytes and line ends as they are on disk. A missing file gives an empty
// string, just as an empty file does, so a test that compares two readings first has to show that
// the earlier one holds something.
std::string readBytes(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// Each test gets its own scene and one manager, which is both an object of that scene and
// DecalManager::instance. What a script call adds can therefore be read back through the manager
// pointer.
class DecalManagerTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // The root of the host's file system is mounted at "/", so the absolute paths of the
      // temporary folder can be opened through the engine's own file calls.
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      DecalManager::registerConsoleVariables();
      manager = new DecalManager;
      scene.manager.insertObject(manager);
      DecalManager::instance = manager;
      mission = folder.file("levels/a.mis");
      Con::evaluateScriptFormatted("$Client::MissionFile = \"%s\";", mission.c_str());
      // A has size 2, so at scale 1 its decals are squares that reach 1 unit from their centre
      // each way. The coordinates in the tests below count on that reach.
      Con::evaluateScript("datablock DecalData(A) { size = 2; }; datablock DecalData(B) {};");
      for (const char* name : {"A", "B"})
      {
         String error;
         Sim::lookupObjectOf<DecalData>(name)->preload(true, error);
      }
   }
   // The shared instance pointer is cleared before the manager it names is deleted, and each
   // object leaves the scene before its delete. The solids are deleted here because the scene does
   // not own them. The mount was given a raw pointer, so it is undone while mRoot still holds the
   // file system.
   void TearDown() override
   {
      DecalManager::instance = nullptr;
      scene.manager.extractObject(manager);
      delete manager;
      for (SceneObject* solid : solids)
      {
         scene.manager.extractObject(solid);
         delete solid;
      }
      Korvex::FS::mountSystem().unmount(mRoot.get());
      SimFixture::TearDown();
   }

   // Gives the new decal's id, or -1 when the call is refused. The script takes the normal before
   // the datablock, so the format arguments stand in the reverse order of the parameters. The
   // datablock is passed as a bare name, the normal as a quoted vector.
   static S32 addScriptDecal(const char* data = "A", const char* normal = "0 0 1")
   {
      return std::atoi(Con::evaluateScriptFormatted(
          "return decalManagerAddDecal(\"0 0 0\", \"%s\", 0, 1, %s);", normal, data));
   }
   static bool removeScriptDecal(S32 id)
   {
      return std::atoi(Con::evaluateScriptFormatted("return decalManagerRemoveDecal(%d);", id)) != 0;
   }
   static bool dirty() { return std::atoi(Con::evaluateScript("return decalManagerDirty();")) != 0; }
   // Adds a decal the way an editor does, with both flags set, which also marks the manager dirty.
   // Called without these flags, addDecalInstance leaves the dirty flag as it was.
   DecalInstance* addSaved(DecalData* data, const Point3F& at)
   {
      return manager->addDecalInstance(at, Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, -1,
                                       DECAL_PERMANENT | DECAL_SAVED);
   }

   VL2Test::TempFolder folder;
   Korvex::FS::FileSystemRef mRoot;
   SceneTest::PrivateScene scene;
   DecalManager* manager = nullptr;
   std::string mission;
   std::vector<SceneObject*> solids;

   // The box's top face lies at z = 0, the plane in which the tests place their decals, and
   // reaches 10 units from the origin in x and y.
   void addFloor()
   {
      solids.push_back(DecalTest::addSolid(scene.manager, Point3F(-10, -10, -1), Point3F(10, 10, 0)));
   }
};
} // namespace

TEST_F(DecalManagerTest, ScriptDecalsGetIdsThatAreNeverReused)
{
   EXPECT_EQ(addScriptDecal(), 0);
   EXPECT_EQ(addScriptDecal(), 1);
   EXPECT_EQ(addScriptDecal(), 2);
   EXPECT_TRUE(removeScriptDecal(1));
   EXPECT_EQ(addScriptDecal(), 3);
   // In turn an id already removed, a negative one, the next one to be given out (0 to 3 are taken
   // by now) and one far past the end.
   for (S32 id : {1, -1, 4, 1000})
      EXPECT_FALSE(removeScriptDecal(id)) << id;
   // A removed decal leaves its slot behind: four ids were given out and three decals are left,
   // yet the size is 4. That is why a freed id does not come back.
   EXPECT_EQ(manager->instanceList().size(), 4u);
   // Script decals are never saved.
   EXPECT_FALSE(dirty());
}

TEST_F(DecalManagerTest, ScriptDecalsNeedADatablockAndANormal)
{
   ConsoleTest::LevelCapture capture;
   EXPECT_EQ(addScriptDecal("NoSuchData"), -1);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "decalManagerAddDecal - Invalid Decal DataBlock"));
   EXPECT_EQ(addScriptDecal("A", "0 0 0"), -1);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "decalManagerAddDecal - Invalid normal"));
   // Neither refused call used up an id, or the list would have a slot for it.
   EXPECT_TRUE(manager->instanceList().empty());
}

TEST_F(DecalManagerTest, TheFirstDecalMakesTheMissionsEmptyDecalFile)
{
   const std::string file = mission + ".decals";
   EXPECT_FALSE(std::filesystem::exists(file));
   EXPECT_EQ(addScriptDecal(), 0);
   // The length has to be given, because a string made from the bare literal would end at its
   // first zero byte and hold 5 bytes instead of 13.
   EXPECT_EQ(readBytes(file), std::string("TDDF\x05\0\0\0\0\0\0\0\0", 13));
   EXPECT_TRUE(manager->data());
}

TEST_F(DecalManagerTest, ClearingDropsTheStoreAndTheIdsButNotTheDirtyFlag)
{
   int cleared = 0;
   struct Counter
   {
      int* count;
      void onClear() { (*count)++; }
   } counter{&cleared};
   // The signal now refers to a counter on this test's stack. It has to be taken off again before
   // the test returns, or a clear raised later would reach a dead object.
   manager->clearSignal().insertByOrder(&counter, &Counter::onClear);
   addSaved(Sim::lookupObjectOf<DecalData>("A"), Point3F(0, 0, 0));
   // The first script decal gets id 0 although a saved decal was added before it: decals added
   // from code take no id here.
   EXPECT_EQ(addScriptDecal(), 0);
   EXPECT_TRUE(dirty());
   Con::evaluateScript("decalManagerClear();");
   EXPECT_EQ(cleared, 1);
   EXPECT_TRUE(manager->instanceList().empty());
   EXPECT_FALSE(manager->data());
   EXPECT_TRUE(dirty());
   // Ids start again at 0 after a clear. They stay unique only as long as the store lives.
   EXPECT_EQ(addScriptDecal(), 0);
   manager->clearSignal().removeDelegate(&counter, &Counter::onClear);
}

TEST_F(DecalManagerTest, SavingWritesBesideTheMissionAndLoadingGivesTheDecalsIds)
{
   DecalData* a = Sim::lookupObjectOf<DecalData>("A");
   DecalData* b = Sim::lookupObjectOf<DecalData>("B");
   // A projectile's decal leaves the flag alone; an editor's sets it.
   manager->addDecalInstance(Point3F(9, 9, 9), Point3F(0, 0, 1), Point3F(1, 0, 0), a, 1.0f);
   EXPECT_FALSE(dirty());
   addSaved(a, Point3F(0, 0, 0));
   addSaved(b, Point3F(100, 0, 0));
   EXPECT_TRUE(dirty());
   Con::evaluateScript("decalManagerSave();");
   EXPECT_FALSE(dirty());
   const std::string saved = readBytes(mission + ".decals");
   // The sum is 109 bytes, of which 92 are the two saved decals at 46 each. The unflagged decal at
   // (9, 9, 9) must not be in the file; it would make it longer.
   EXPECT_EQ(saved.size(), 5u + 4 + 4 + 4 + 2 * 46);

   EXPECT_EQ(Con::evaluateScriptFormatted("return decalManagerLoad(\"%s.decals\");", mission.c_str()),
             std::string("1"));
   // Loading replaces what the manager held: three decals were there before, and the one that was
   // not saved is gone. The two from the file get ids 0 and 1 in the order in which they were
   // added.
   ASSERT_EQ(manager->instanceList().size(), 2u);
   EXPECT_EQ(manager->instanceList()[0]->id, 0);
   EXPECT_EQ(manager->instanceList()[1]->dataBlock, b);
   EXPECT_FALSE(dirty());
   // A removed saved decal marks the manager dirty.
   EXPECT_TRUE(removeScriptDecal(0));
   EXPECT_TRUE(dirty());
}

TEST_F(DecalManagerTest, AFileThatIsNoDecalFileLoadsNothing)
{
   // This decal gives the manager a store and sets the dirty flag, so the missing store and the
   // cleared flag below are the work of the failed load and not just the state at the start.
   addSaved(Sim::lookupObjectOf<DecalData>("A"), Point3F(0, 0, 0));
   folder.write("other.decals", "not a decal file at all");
   EXPECT_FALSE(manager->loadDecals(folder.file("other.decals").c_str()));
   EXPECT_FALSE(manager->data());
   EXPECT_FALSE(dirty());
   EXPECT_FALSE(manager->loadDecals(folder.file("missing.decals").c_str()));
}

TEST_F(DecalManagerTest, ARefusedSaveKeepsTheOldFileAndTheDirtyFlag)
{
   addSaved(Sim::lookupObjectOf<DecalData>("A"), Point3F(0, 0, 0));
   const std::string file = folder.file("kept.decals");
   ASSERT_TRUE(manager->saveDecals(file.c_str()));
   const std::string before = readBytes(file);
   ASSERT_FALSE(before.empty());

   // 257 datablocks do not fit the file's one-byte index.
   for (int i = 0; i < 257; i++)
   {
      Con::evaluateScriptFormatted("datablock DecalData(Many%d) {};", i);
      DecalData* data = Sim::lookupObjectOf<DecalData>(("Many" + std::to_string(i)).c_str());
      ASSERT_NE(data, nullptr);
      // SetUp preloads only A and B, so these datablocks get their lookupName by hand before their
      // decals are saved.
      data->lookupName = data->getName();
      addSaved(data, Point3F(F32(i) * 100.0f, 0, 0));
   }
   ConsoleTest::LevelCapture capture;
   // One byte tells 256 datablocks apart, 0 to 255. The 257 made here pass that limit by
   // themselves, and A is still in use as well. The refusal must leave the good file from before
   // byte for byte as it was.
   EXPECT_FALSE(manager->saveDecals(file.c_str()));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "DecalManager::saveDecals - more than 256 decal datablocks in use"));
   EXPECT_EQ(readBytes(file), before);
   EXPECT_TRUE(dirty());

   // A folder in the target's place cannot be written: the folder stays.
   capture.clear();
   std::filesystem::create_directories(folder.file("folder.decals"));
   EXPECT_FALSE(manager->saveDecals(folder.file("folder.decals").c_str()));
   ASSERT_FALSE(capture.all().empty());
   // Searching backwards from position 0 can match only at the very start, so this asks whether
   // the message begins with that prefix, whatever reason follows it.
   EXPECT_EQ(capture.all().back().text.rfind("DecalManager::saveDecals - ", 0), 0u)
       << capture.all().back().text;
   EXPECT_TRUE(std::filesystem::is_directory(folder.file("folder.decals")));
   EXPECT_TRUE(dirty());
}

TEST_F(DecalManagerTest, LongMissionNamesGiveTheirWholeDecalFileName)
{
   const std::string longName(1500, 'x');
   Con::evaluateScriptFormatted("$Client::MissionFile = \"levels/%s.mis\";", longName.c_str());
   EXPECT_EQ(std::string(DecalManager::missionDecalFileName().chars()), "levels/" + longName + ".mis.decals");
   Con::evaluateScript("$Client::MissionFile = \"levels/b.mission.mis\";");
   // The name is cut at the first ".mis", even inside ".mission": "levels/b" is left, and
   // ".mis.decals" is put after it.
   EXPECT_EQ(std::string(DecalManager::missionDecalFileName().chars()), "levels/b.mis.decals");
}

TEST_F(DecalManagerTest, ARotatedDecalsTangentTurnsAboutItsNormal)
{
   DecalData* a = Sim::lookupObjectOf<DecalData>("A");
   // All three normals have length 1, the last because 0.36 + 0.64 = 1. The slanted one shows that
   // the tangent is worked out for normals off the world axes too.
   for (const Point3F& normal : {Point3F(0, 0, 1), Point3F(1, 0, 0), Point3F(0.6f, 0.0f, 0.8f)})
   {
      DecalInstance* straight = manager->addDecalInstanceRotated(Point3F(0, 0, 0), normal, 0.0f, a, 2.0f);
      DecalInstance* turned = manager->addDecalInstanceRotated(Point3F(0, 0, 0), normal, 1.5707964f, a, 2.0f);
      ASSERT_TRUE(straight && turned);
      EXPECT_NEAR(straight->tangent.len(), 1.0f, 1e-5f);
      EXPECT_NEAR(mDot(straight->tangent, normal), 0.0f, 1e-5f);
      EXPECT_NEAR(mDot(turned->tangent, normal), 0.0f, 1e-5f);
      // 1.5707964 radians is a quarter turn, so the two tangents must stand at right angles. A
      // turn in either direction would pass.
      EXPECT_NEAR(mDot(turned->tangent, straight->tangent), 0.0f, 1e-5f);
      // The datablock's size 2 times the scale 2.
      EXPECT_EQ(straight->size, 4.0f);
   }
}

TEST_F(DecalManagerTest, DecalsWithoutSizeOrDirectionsGetNoGeometry)
{
   DecalData* a = Sim::lookupObjectOf<DecalData>("A");
   addFloor();
   DecalInstance* decal =
       manager->addDecalInstance(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), a, 1.0f);
   ASSERT_NE(decal, nullptr);
   // The unchanged decal must clip first, which proves that the floor is within reach and that
   // each refusal below comes from its row's values. It also leaves geometry behind, so the first
   // row shows that a failed clip drops what was there.
   EXPECT_TRUE(manager->clipDecal(decal));
   EXPECT_TRUE(decal->hasGeometry());
   struct Row
   {
      const char* what;
      F32 size;
      Point3F normal;
      Point3F tangent;
   } rows[] = {
       {"size 0", 0.0f, Point3F(0, 0, 1), Point3F(1, 0, 0)},
       {"negative size", -2.0f, Point3F(0, 0, 1), Point3F(1, 0, 0)},
       {"zero normal", 2.0f, Point3F(0, 0, 0), Point3F(1, 0, 0)},
       {"zero tangent", 2.0f, Point3F(0, 0, 1), Point3F(0, 0, 0.00001f)},
   };
   // Each row sets all three values, so nothing carries over from the row before. The last tangent
   // is not exactly zero but 0.00001 long, and still counts as no direction.
   for (const Row& row : rows)
   {
      decal->size = row.size;
      decal->normal = row.normal;
      decal->tangent = row.tangent;
      EXPECT_FALSE(manager->clipDecal(decal)) << row.what;
      EXPECT_FALSE(decal->hasGeometry()) << row.what;
   }
   // Over empty space there is nothing to cover.
   decal->size = 2.0f;
   // Size and directions are valid again, so only the position, far outside the floor's 10 units,
   // can make this clip fail.
   decal->normal = Point3F(0, 0, 1);
   decal->tangent = Point3F(1, 0, 0);
   decal->position = Point3F(500, 500, 500);
   EXPECT_FALSE(manager->clipDecal(decal));
}

TEST_F(DecalManagerTest, TheHullIsTheOutlineOfTheClippedFloor)
{
   DecalData* a = Sim::lookupObjectOf<DecalData>("A");
   addFloor();
   DecalInstance* decal =
       manager->addDecalInstance(Point3F(1, 2, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), a, 1.0f);
   Vector<Point3F> hull;
   ASSERT_TRUE(manager->clipDecal(decal, &hull));
   ASSERT_EQ(hull.size(), 4u);
   for (const Point3F& corner : hull)
   {
      // The corners lie at x = 0 or 2 and y = 1 or 3, each 1 unit from the centre (1, 2). The
      // floor is far larger, so it is the decal's square that cuts the outline. Neither the order
      // of the corners nor that they differ is checked.
      EXPECT_NEAR(std::fabs(corner.x - 1.0f), 1.0f, 1e-4f);
      EXPECT_NEAR(std::fabs(corner.y - 2.0f), 1.0f, 1e-4f);
      EXPECT_NEAR(corner.z, 0.0f, 1e-4f);
   }
}

TEST_F(DecalManagerTest, OnlyItsOwnScenesZoningChangeMakesTheSpheresFindTheirZonesAgain)
{
   addSaved(Sim::lookupObjectOf<DecalData>("A"), Point3F(0, 0, 0));
   ASSERT_TRUE(manager->data());
   ASSERT_FALSE(manager->data()->spheres().empty());
   DecalSphere* sphere = manager->data()->spheres()[0];
   // Both zone managers have to exist. The signal tells whose zoning changed by this pointer
   // alone, and two null pointers would make the scenes look alike.
   ASSERT_NE(scene.manager.getZoneManager(), nullptr);

   // Another scene's zoning leaves the zones the sphere found alone.
   SceneTest::PrivateScene other;
   ASSERT_NE(other.manager.getZoneManager(), nullptr);
   // Made-up zones, so the test does not hang on what the sphere found by itself. An emptied list
   // is the sign that they have to be found again.
   sphere->zones = {0, 3};
   SceneZoneSpaceManager::zoningChangedSignal().raise(other.manager.getZoneManager());
   EXPECT_EQ(sphere->zones.size(), 2u);

   SceneZoneSpaceManager::zoningChangedSignal().raise(scene.manager.getZoneManager());
   EXPECT_TRUE(sphere->zones.empty());
}

TEST_F(DecalManagerTest, APickFindsTheNearestSavedDecalUnderTheRay)
{
   DecalData* a = Sim::lookupObjectOf<DecalData>("A");
   addFloor();
   DecalInstance* saved = addSaved(a, Point3F(0, 0, 0));
   // This decal is not saved and covers x from 3 to 5. With the last argument of rayCastDecal true
   // it is passed over, with false it is found. The ray at (2, 2) falls between the two squares
   // and meets neither.
   manager->addDecalInstance(Point3F(4, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), a, 1.0f);
   EXPECT_EQ(manager->rayCastDecal(Point3F(0.5f, 0.5f, 10), Point3F(0.5f, 0.5f, -10), true), saved);
   EXPECT_EQ(manager->rayCastDecal(Point3F(4, 0, 10), Point3F(4, 0, -10), true), nullptr);
   EXPECT_NE(manager->rayCastDecal(Point3F(4, 0, 10), Point3F(4, 0, -10), false), nullptr);
   EXPECT_EQ(manager->rayCastDecal(Point3F(2, 2, 10), Point3F(2, 2, -10), false), nullptr);

   // The pick square stays aligned with world x and y whatever the decal's tangent: a corner of
   // the square that a decal turned by 45 degrees does not cover still picks it.
   manager->removeDecalInstance(saved);
   const F32 half = 0.70710678f;
   DecalInstance* turned =
       manager->addDecalInstance(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(half, half, 0), a, 1.0f, -1,
                                 DECAL_PERMANENT | DECAL_SAVED);
   // Along the turned tangent the point lies 0.95 * 1.414 = 1.34 from the centre, outside the
   // decal's own square of half width 1. Along world x and y it is only 0.95 away, inside the pick
   // square.
   EXPECT_EQ(manager->rayCastDecal(Point3F(0.95f, 0.95f, 10), Point3F(0.95f, 0.95f, -10), true), turned);
}

TEST_F(DecalManagerTest, AWallAtRightAnglesIsCoveredOnlyPastEightyNineDegrees)
{
   // A thin wall through the decal whose faces all stand at 90 degrees to the decal's normal
   // within the clip box.
   solids.push_back(DecalTest::addSolid(scene.manager, Point3F(-0.1f, -5, -5), Point3F(0.1f, 5, 5)));
   for (F32 angle : {89.0f, 91.0f})
   {
      SCOPED_TRACE(angle);
      Con::evaluateScriptFormatted("datablock DecalData(Angle%d) { size = 2; clippingAngle = %g; };",
                                   S32(angle), angle);
      DecalData* data = Sim::lookupObjectOf<DecalData>(("Angle" + std::to_string(S32(angle))).c_str());
      ASSERT_NE(data, nullptr);
      DecalInstance* decal =
          manager->addDecalInstance(Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f);
      // The faces stand at 90 degrees, so a limit of 89 leaves them all out and the clip fails,
      // while 91 lets them in.
      EXPECT_EQ(manager->clipDecal(decal), angle > 90.0f);
   }
}

// Each vertex maps the square's texture against the tangent and along normal x tangent, and gets a
// tangent across its own normal from the world axis that normal is furthest from.
TEST_F(DecalManagerTest, ClippedVerticesGetTextureCoordinatesAndTangentsOfTheirFaces)
{
   addFloor();
   // The walls stand around x = 100 and x = 200, so each decal meets only its own solid. They are
   // 0.2 thick, which puts both of their broad faces within the decal's reach.
   solids.push_back(DecalTest::addSolid(scene.manager, Point3F(99.9f, -5, -5), Point3F(100.1f, 5, 5)));
   solids.push_back(DecalTest::addSolid(scene.manager, Point3F(195, -0.1f, -5), Point3F(205, 0.1f, 5)));
   // The limit has to be above 90 degrees, or the walls, upright to a decal that looks along z,
   // would give no vertices.
   Con::evaluateScript("datablock DecalData(Across) { size = 2; clippingAngle = 91; };");
   DecalData* across = Sim::lookupObjectOf<DecalData>("Across");
   ASSERT_NE(across, nullptr);
   struct Case
   {
      const char* what;
      Point3F position;
      DecalData* data;
      Point3F tangent;
   } cases[] = {
       {"floor, normal up", Point3F(1, 2, 0), Sim::lookupObjectOf<DecalData>("A"), Point3F(-1, 0, 0)},
       {"wall facing x", Point3F(100, 0, 0), across, Point3F(0, -1, 0)},
       {"wall facing y", Point3F(200, 0, 0), across, Point3F(0, 0, -1)},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      DecalInstance* decal =
          manager->addDecalInstance(c.position, Point3F(0, 0, 1), Point3F(1, 0, 0), c.data, 1.0f);
      ASSERT_TRUE(manager->clipDecal(decal));
      ASSERT_GT(decal->vertCount, 0u);
      for (U32 i = 0; i < decal->vertCount; i++)
      {
         const DecalVertex& vertex = decal->verts[i];
         const Point3F local = vertex.point - c.position;
         // A vertex outside the square gets the texture coordinate of the nearest edge. With
         // normal z and tangent x, the corner (-1, -1) maps to (1, 0) and the corner (1, 1) to (0,
         // 1). Height plays no part, so wall vertices above one another share their coordinates.
         const F32 x = std::clamp(local.x, -1.0f, 1.0f), y = std::clamp(local.y, -1.0f, 1.0f);
         EXPECT_NEAR(vertex.texCoord.x, (1.0f - x) / 2.0f, 1e-4f);
         EXPECT_NEAR(vertex.texCoord.y, (y + 1.0f) / 2.0f, 1e-4f);
         // Both broad faces of a wall look opposite ways and are still expected to have the same
         // tangent.
         EXPECT_NEAR((vertex.tangent - c.tangent).len(), 0.0f, 1e-4f)
             << vertex.tangent.x << " " << vertex.tangent.y << " " << vertex.tangent.z;
         EXPECT_NEAR(mDot(vertex.tangent, vertex.normal), 0.0f, 1e-4f);
      }
   }
}

TEST_F(DecalManagerTest, TheExportsWaitForTheEngine)
{
   typedef EngineFunctionRecordOf<void()>::type NoArguments;
   const EngineFunctionInfo* dirtyInfo = ConsoleTest::findExport("fndecalManagerDirty");
   const EngineFunctionInfo* clearInfo = ConsoleTest::findExport("fndecalManagerClear");
   ASSERT_TRUE(dirtyInfo && clearInfo);
   // The exported address carries no type, so the cast has to give the function's real result and
   // its record of no arguments, or the call is undefined.
   auto isDirty = reinterpret_cast<bool (*)(NoArguments)>(dirtyInfo->address());
   auto clear = reinterpret_cast<void (*)(NoArguments)>(clearInfo->address());
   addSaved(Sim::lookupObjectOf<DecalData>("A"), Point3F(0, 0, 0));
   ConsoleTest::LevelCapture capture;
   // The saved decal has made the manager dirty, so false is the answer of a call turned away, not
   // of the manager. In the same way the clear does nothing, as the store that is still there
   // shows.
   EXPECT_FALSE(isDirty(NoArguments{}));
   clear(NoArguments{});
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling decalManagerDirty"));
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelError, "EngineAPI: Engine not initialized when calling decalManagerClear"));
   EXPECT_TRUE(manager->data());
   {
      // The engine counts as initialized only while this object lives. The same two function
      // pointers now reach the manager.
      ConsoleTest::EngineInitializedScope started;
      EXPECT_TRUE(isDirty(NoArguments{}));
      clear(NoArguments{});
   }
   EXPECT_FALSE(manager->data());
   for (const char* name :
        {"fnDecalData_create", "fnDecalData_postApply", "fnDecalData_staticGetType", "fnDecalManager_create",
         "fndecalManagerAddDecal", "fndecalManagerLoad", "fndecalManagerRemoveDecal", "fndecalManagerSave"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
}
