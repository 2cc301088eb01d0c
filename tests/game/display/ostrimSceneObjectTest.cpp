// The game's shape-bearing scene objects on shapes from the shape writer: playing and positioning
// sequences as one table, reloading when the file changes, the OBJ dump read back by Assimp and
// refused outside the mounted volumes, and the ball over a local connection, where hostile updates
// change nothing.

#include "game/display/ostrimSceneObject.h"
#include "console/consoleCalls.h"
#include "console/scriptObjectTestSupport.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <sstream>
#include <utility>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Every object a test makes is remembered by id and deleted in TearDown, so tests hand out raw
// pointers and never free them. The base fixture supplies the mounted game folder, the shape
// writing and the local connection used below.
class OstrimSceneObjectTest : public ShapeFixture
{
protected:
   void TearDown() override
   {
      // Going through the id instead of a kept pointer skips an object that is already gone, so
      // nothing is deleted twice.
      for (SimObjectId id : mMade)
         if (SimObject* object = Sim::objectById(id))
            object->deleteObject();
      // Runs last, so the objects are deleted while what the base fixture set up is still there.
      ShapeFixture::TearDown();
   }

   // Registration has to succeed even when the shape cannot be loaded: tests call this with an
   // empty name and with a file that does not exist. A failed registration is only recorded and
   // the test goes on. The returned pointer stays owned by the sim and is good until TearDown.
   template<class T = OstrimSceneObject> T* make(const char* shapeFile)
   {
      T* object = new T();
      // Set before registration, so the name is already in place when the object enters the sim.
      object->setShapeFile(shapeFile);
      EXPECT_TRUE(object->registerWithSim());
      mMade.push_back(object->getId());
      return object;
   }

   /// The lines of a command's standard output.
   static std::string run(const std::string& command)
   {
      // The command goes through the shell, so callers must quote paths themselves. The exit
      // status is dropped: a command that cannot run simply gives empty output, which then fails
      // the caller's search for text.
      std::string output;
      FILE* pipe = popen(command.c_str(), "r");
      if (!pipe)
         return output;
      char buffer[512];
      // A line longer than 511 characters arrives in pieces, and appending joins them again.
      while (std::fgets(buffer, sizeof(buffer), pipe))
         output += buffer;
      pclose(pipe);
      return output;
   }

   std::vector<SimObjectId> mMade;
};

// Gives the sequence's index in the loaded shape, so the tests don't depend on the order in which
// the file stores its sequences. The object must have a shape instance.
S32 sequenceOf(OstrimSceneObject* object, const char* name)
{
   return object->shapeInstance()->getShape()->findSequence(name);
}
} // namespace

// Both ways of starting a sequence must clamp alike: a cyclic one stops just short of 1, another
// may start past 1, and below 0 becomes 0. Only the call by name prints a line about it.
TEST_F(OstrimSceneObjectTest, SequencesPlayByNameAndByIndex)
{
   OstrimSceneObject* object = make("shapes/box.dts");
   ASSERT_NE(object->shapeInstance(), nullptr);
   ASSERT_NE(object->animationThread(), nullptr);
   TSShapeInstance* instance = object->shapeInstance();
   TSThread* thread = object->animationThread();
   const S32 spin = sequenceOf(object, "spin");
   const S32 open = sequenceOf(object, "open");
   // One past the last valid index, used below as the smallest index that must be refused.
   const S32 count = S32(instance->getShape()->sequences().size());

   // Each row is one call and its outcome. For example, "spin" started at 1.5 must end at 0.9999
   // with a warning, while "open" keeps 1.5 silently.
   const struct
   {
      const char* what;
      // Chooses the call: true uses name with playAnimation, false uses index with
      // setSequencePosition. The other of the two fields is then ignored.
      bool byName;
      const char* name;
      S32 index;
      F32 start;
      bool played;
      // This and the position are compared only when the call is expected to play; for refused
      // rows they are fillers.
      S32 sequence;
      F32 position;
      // A null message is a check too: the console must then stay empty.
      const char* message;
   } cases[] = {
       {"cyclic past the end", true, "spin", 0, 1.5f, true, spin, 0.9999f,
        "OstrimSceneObject::playAnimation() - Cannot set start-time to >1 on cyclic animations!"},
       {"not cyclic past the end", true, "open", 0, 1.5f, true, open, 1.5f, nullptr},
       {"negative", true, "open", 0, -0.5f, true, open, 0.0f,
        "OstrimSceneObject::playAnimation() - Cannot set start-time to <0!"},
       {"inside", true, "spin", 0, 0.25f, true, spin, 0.25f, nullptr},
       {"unknown name", true, "fly", 0, 0.0f, false, -1, 0.0f,
        "OstrimSceneObject::playAnimationName() - Attempt to play invalid sequence name 'fly'."},
       {"index, cyclic past the end", false, nullptr, spin, 3.0f, true, spin, 0.9999f, nullptr},
       {"index, not cyclic past the end", false, nullptr, open, 3.0f, true, open, 3.0f, nullptr},
       {"index, negative", false, nullptr, open, -2.0f, true, open, 0.0f, nullptr},
       {"index equal to the count", false, nullptr, count, 0.0f, false, -1, 0.0f, nullptr},
       {"negative index", false, nullptr, -1, 0.0f, false, -1, 0.0f, nullptr},
   };
   for (const auto& c : cases)
   {
      // Puts the thread back to the same known place before every row, so no row can pass on what
      // the previous one left behind. The capture is made and cleared afterwards, so only the
      // tested call's output counts.
      object->playAnimation("spin", 0.5f, 0.0f);
      VL2Test::ConsoleCapture capture;
      capture.clear();
      // The last argument is the transition time; with zero the thread is at the new sequence at
      // once, so its position can be read right after the call.
      const bool played = c.byName ? object->playAnimation(c.name, c.start, 0.0f)
                                   : object->setSequencePosition(c.index, c.start, 0.0f);
      EXPECT_EQ(played, c.played) << c.what;
      if (c.played)
      {
         EXPECT_EQ(instance->threadSequence(thread), c.sequence) << c.what;
         EXPECT_FLOAT_EQ(instance->threadPos(thread), c.position) << c.what;
      }
      if (c.message)
         EXPECT_TRUE(capture.contains(c.message)) << c.what;
      else
         EXPECT_TRUE(capture.lines().empty())
             << c.what << ": " << (capture.lines().empty() ? "" : capture.lines()[0]);
   }
   // By index the name of the last sequence played by name stays.
   object->playAnimation("open", 0.0f, 0.0f);
   object->setSequencePosition(spin, 0.5f, 0.0f);
   EXPECT_STREQ(object->currentAnimation().chars(), "open");
   // A blend goes to the sequence over the transition.
   EXPECT_TRUE(object->playAnimation("spin", 0.0f, 0.25f));
   // No time has been advanced since the call, so the 0.25 transition must still be running.
   EXPECT_TRUE(instance->threadInTransition(thread));
}

// Covers three ways of having nothing to play: no file name, a file that cannot be found, and a
// shape that loads but holds no sequences.
TEST_F(OstrimSceneObjectTest, WithoutAShapeEveryOperationRefusesQuietlyOrWithItsLine)
{
   OstrimSceneObject* empty = make("");
   EXPECT_EQ(empty->shapeInstance(), nullptr);
   EXPECT_FALSE(empty->createShape());
   // Without a shape the count is -1, not 0, and a target name is an empty string, not null.
   EXPECT_EQ(empty->getTargetCount(), -1);
   EXPECT_STREQ(empty->getTargetName(0), "");
   EXPECT_EQ(eval(("return " + std::string(empty->getIdString()) + ".getTargetCount();").c_str()), "-1");
   // This capture lasts to the end of the test and is not cleared. That works because each
   // expected line has its own wording, so an earlier one cannot satisfy a later check.
   VL2Test::ConsoleCapture capture;
   EXPECT_FALSE(empty->playAnimation("spin", 0.0f, 0.0f));
   EXPECT_TRUE(
       capture.contains("OstrimSceneObject::playAnimation() - Cannot play animation without valid shape!"));
   EXPECT_FALSE(empty->setSequencePosition(0, 0.0f, 0.0f));

   // The object still registers; only its shape instance stays null, and the line names the file
   // that was asked for.
   OstrimSceneObject* missing = make("shapes/none.dts");
   EXPECT_EQ(missing->shapeInstance(), nullptr);
   EXPECT_TRUE(capture.contains("OstrimSceneObject::createShape() - Unable to load shape: shapes/none.dts"));

   // A shape without sequences has no thread.
   auto still = TSShapeTest::makeCubeShape();
   writeShapeFile("shapes/cube.dts", *still);
   OstrimSceneObject* cube = make("shapes/cube.dts");
   ASSERT_NE(cube->shapeInstance(), nullptr);
   // The shape itself is valid here, so a null thread must be handled apart from a null shape
   // instance, with a different message.
   EXPECT_EQ(cube->animationThread(), nullptr);
   EXPECT_FALSE(cube->playAnimation("spin", 0.0f, 0.0f));
   EXPECT_TRUE(capture.contains(
       "OstrimSceneObject::playAnimation() - Cannot play animation; shape has no animations!"));
   EXPECT_EQ(cube->getTargetCount(), 1);
   EXPECT_STREQ(cube->getTargetName(0), "cubeMat");
   // The cube has one target, so index 5 is out of range and gives an empty string like the
   // shapeless object does.
   EXPECT_STREQ(cube->getTargetName(5), "");
}

// The refused calls come first and must leave the materials as they were; then one valid call
// through the first object must show on the second as well, because both use the same shape.
TEST_F(OstrimSceneObjectTest, ChangeMaterialActsOnTheSharedShapeFromScript)
{
   auto still = TSShapeTest::makeCubeShape();
   writeShapeFile("shapes/cube.dts", *still);
   OstrimSceneObject* first = make("shapes/cube.dts");
   OstrimSceneObject* second = make("shapes/cube.dts");
   OstrimSceneObject* empty = make("");
   ASSERT_NE(first->shapeInstance(), nullptr);
   eval("new Material(OstrimOldMat) { mapTo = \"cubeMat\"; }; new Material(OstrimNewMat);");
   const std::string id = first->getIdString();

   VL2Test::ConsoleCapture capture;
   // The third argument is left out, so there is no new material to find.
   eval((id + ".changeMaterial(\"cubeMat\", OstrimOldMat);").c_str());
   EXPECT_TRUE(capture.contains("TSShape::changeMaterial failed: New material does not exist!"));
   eval((id + ".changeMaterial(\"noSuchTarget\", OstrimOldMat, OstrimNewMat);").c_str());
   EXPECT_TRUE(capture.contains("TSShape::changeMaterial failed: Invalid mapTo name 'noSuchTarget'"));
   capture.clear();
   eval((std::string(empty->getIdString()) + ".changeMaterial(\"cubeMat\", OstrimOldMat, OstrimNewMat);")
            .c_str());
   EXPECT_TRUE(capture.contains("TSShape::changeMaterial failed: Invalid mapTo name 'cubeMat'"));
   // After all three refusals the old material still holds its mapping.
   EXPECT_EQ(eval("return OstrimOldMat.mapTo;"), "cubeMat");

   eval((id + ".changeMaterial(\"cubeMat\", OstrimOldMat, OstrimNewMat);").c_str());
   // A successful change moves the mapping: the old material is parked on "unmapped_mat" and the
   // new one takes over "cubeMat".
   EXPECT_EQ(eval("return OstrimOldMat.mapTo;"), "unmapped_mat");
   EXPECT_EQ(eval("return OstrimNewMat.mapTo;"), "cubeMat");
   for (OstrimSceneObject* object : {first, second})
   {
      // Index 0 is the cube's only target.
      MatInstance* instance = object->shapeInstance()->getMaterialList()->getMaterialInst(0);
      ASSERT_NE(instance, nullptr);
      EXPECT_EQ(instance->getMaterial(), Sim::lookupObject("OstrimNewMat"));
   }
}

TEST_F(OstrimSceneObjectTest, AShadowIsWantedOnlyWhenAMaterialCastsOne)
{
   auto still = TSShapeTest::makeCubeShape();
   writeShapeFile("shapes/cube.dts", *still);
   OstrimSceneObject* cube = make("shapes/cube.dts");
   OstrimSceneObject* empty = make("");
   ASSERT_NE(cube->shapeInstance(), nullptr);
   EXPECT_FALSE(empty->needsShadowRegistration());
   // Without a device the shape loads no material instances; changeMaterial makes one.
   eval("new Material(OstrimShadowMat) { castShadows = false; };");
   // The old material may be given as an empty name; the target still gets its instance.
   eval((std::string(cube->getIdString()) + ".changeMaterial(\"cubeMat\", \"\", OstrimShadowMat);").c_str());
   Vector<MatInstance*> instances;
   cube->collectMaterialInstances(instances);
   // An assertion, because the next line reads the first element.
   ASSERT_EQ(instances.size(), 1u);
   EXPECT_EQ(instances[0]->getMaterial(), Sim::lookupObject("OstrimShadowMat"));
   EXPECT_FALSE(cube->needsShadowRegistration());
   // Only the material's field changes, with no further changeMaterial call, so the answer must
   // follow the field's current value.
   eval("OstrimShadowMat.castShadows = true;");
   EXPECT_TRUE(cube->needsShadowRegistration());
}

TEST_F(OstrimSceneObjectTest, TheSameNameKeepsTheShapeAndAChangedFileReloads)
{
   OstrimSceneObject* object = make("shapes/box.dts");
   TSShapeInstance* first = object->shapeInstance();
   // The position 0.5 serves as a marker: if setting the same name rebuilt the shape or its
   // thread, the marker would be lost.
   object->playAnimation("spin", 0.5f, 0.0f);
   EXPECT_TRUE(object->setShapeFile("shapes/box.dts"));
   EXPECT_EQ(object->shapeInstance(), first);
   EXPECT_FLOAT_EQ(object->shapeInstance()->threadPos(object->animationThread()), 0.5f);

   // Another file, told as changed, comes back as a new instance of the new shape.
   TSShapeTest::ShapeBoxOptions deep;
   deep.depth = 3.0f;
   // Overwrites the file under the same name, so the object's own file name gives no hint of a
   // change; the notification below has to cause the reload.
   writeShape("shapes/box.dts", deep);
   ResourceManager::instance().notifiedFileChanged(Korvex::Path("shapes/box.dts"), false);
   ASSERT_NE(object->shapeInstance(), nullptr);
   // The bounds follow the new box (scaled by scaleUp 0.1): 3 deep.
   EXPECT_NEAR(object->getObjBox().maxExtents.y - object->getObjBox().minExtents.y, 0.3f, 1e-4f);

   // A change of another file does nothing.
   TSShapeInstance* second = object->shapeInstance();
   // The object must compare the path it is told about with its own, or any changed file would
   // rebuild it.
   ResourceManager::instance().notifiedFileChanged(Korvex::Path("shapes/other.dts"), false);
   EXPECT_EQ(object->shapeInstance(), second);
}

// The dump holds the mesh and, for each normal, an extra vertex at its tip and a line out to it.
// The counts are taken from the text first and then compared with what Assimp reads.
TEST_F(OstrimSceneObjectTest, TheModelDumpReadsBackWithItsVertexAndFaceCounts)
{
   OstrimSceneObject* object = make("shapes/box.dts");
   eval((std::string(object->getIdString()) + ".dumpModelFile(\"dumps/box.obj\");").c_str());
   const std::string path = mGame.native("dumps/box.obj");
   std::ifstream file(path);
   ASSERT_TRUE(file.good());
   std::string line;
   U32 vertices = 0, normals = 0, faces = 0, lines = 0;
   std::vector<std::string> lineRecords;
   while (std::getline(file, line))
   {
      // The blank in each prefix matters: without it "v" would also match the "vn" records.
      // Searching backwards from position 0 tests only the start of the line.
      if (line.rfind("v ", 0) == 0)
         vertices++;
      else if (line.rfind("vn ", 0) == 0)
         normals++;
      else if (line.rfind("f ", 0) == 0)
         faces++;
      else if (line.rfind("l ", 0) == 0)
         lineRecords.push_back(line), lines++;
   }
   // Without this an empty dump would satisfy the count checks below, zero being twice zero.
   ASSERT_GT(normals, 0u);
   // With 24 normals, for example, there must be 48 vertex records: 1 to 24 for the mesh and 25 to
   // 48 for the tips.
   EXPECT_EQ(vertices, normals * 2) << "the mesh's vertices, then one tip per normal";
   EXPECT_EQ(lines, normals);
   // OBJ indices start at 1 and the tips follow the mesh's vertices, so with 24 normals the first
   // line record is "l 1 25".
   EXPECT_EQ(lineRecords.front(), "l 1 " + std::to_string(normals + 1));

   // Assimp's reading: one mesh of the triangles, one of the normal lines.
   const std::string info = run("assimp info '" + path + "' 2>/dev/null");
   // Builds the mesh's entry as Assimp prints it, with vertices first and faces last. With 24
   // normals and 12 faces it would be "[24 / 0 / 12 | triangle]".
   std::ostringstream triangles;
   triangles << "[" << normals << " / 0 / " << faces << " | triangle]";
   // Assimp joins the ends the lines share with the mesh: at most both ends of every line.
   std::ostringstream normalLines;
   // The vertex count in front is left out of the searched text because it depends on that
   // joining; the number of lines does not.
   normalLines << " / 0 / " << normals << " | line]";
   EXPECT_NE(info.find(triangles.str()), std::string::npos) << info;
   EXPECT_NE(info.find(normalLines.str()), std::string::npos) << info;
}

// Tries two ways out: a native path to a folder that is not mounted, and a path that names the
// volume but climbs above its root.
TEST_F(OstrimSceneObjectTest, NoDumpIsWrittenOutsideTheMountedVolumes)
{
   OstrimSceneObject* object = make("shapes/box.dts");
   VL2Test::TempFolder outside;
   const std::string target = outside.file("box.obj");
   object->dumpModelFile(target.c_str());
   object->dumpModelFile("game:/../escaped.obj");
   EXPECT_FALSE(std::ifstream(target).good());
   EXPECT_FALSE(std::ifstream(outside.path() + "/../escaped.obj").good());
}

// Builds each update by hand and feeds it straight to unpackUpdate. A refused update must leave
// the transform, the file name and the shape instance untouched and print a line.
TEST_F(OstrimSceneObjectTest, HostileUpdatesChangeNothingAndLoadNothing)
{
   OstrimSceneObject* object = make("shapes/box.dts");
   MatrixF placed;
   // A recognisable position, so a transform applied even in part would show.
   placed.setPosition(Point3F(1, 2, 3));
   object->setTransform(placed);
   TSShapeInstance* instance = object->shapeInstance();
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const struct
   {
      const char* what;
      // Decides which of the two flagged blocks the row sends: true sends value in a matrix, false
      // sends shapeFile. Exactly one block is sent per row.
      bool transform;
      F32 value;
      const char* shapeFile;
   } cases[] = {
       {"NaN in the transform", true, nan, nullptr},
       {"a huge translation", true, 2e6f, nullptr},
       {"a path out of the folder", false, 0, "../../x.dts"},
       {"an absolute path", false, 0, "/etc/x.dts"},
       {"a volume path", false, 0, "game:/shapes/box.dts"},
       {"another kind of file", false, 0, "shapes/box.cs"},
   };
   for (const auto& c : cases)
   {
      // The scene object's own part, then the family's two flags with a hostile value.
      U8 crafted[512] = {};
      BitStream write(crafted, sizeof(crafted));
      // The qualified call writes only the base part, which unpackUpdate reads first. Without it
      // the flags below would be read at the wrong place in the stream.
      object->SceneObject::packUpdate(nullptr, 0, &write);
      write.putFlag(c.transform);
      if (c.transform)
      {
         MatrixF sent;
         // Only x carries the row's value, so one bad element must be enough to refuse the whole
         // transform.
         sent.setPosition(Point3F(c.value, 0, 0));
         for (U32 i = 0; i < 16; i++)
            write.writeF32(sent[i]);
         // The scale follows the matrix and is a plain 1, 1, 1, so it gives no reason of its own
         // for a refusal.
         for (U32 i = 0; i < 3; i++)
            write.writeF32(1.0f);
      }
      write.putFlag(!c.transform);
      if (!c.transform)
         write.writePackedString(c.shapeFile, 255);
      VL2Test::ConsoleCapture capture;
      // The same stream is read back from its start, so the bits must have been written in exactly
      // the order unpackUpdate reads them.
      write.setBitPosition(0);
      object->unpackUpdate(nullptr, &write);
      EXPECT_EQ(object->transformRef().getPosition(), Point3F(1, 2, 3)) << c.what;
      EXPECT_STREQ(object->shapeFile(), "shapes/box.dts") << c.what;
      // Comparing the pointer also catches a reload of the same shape, which the file name alone
      // would not show.
      EXPECT_EQ(object->shapeInstance(), instance) << c.what;
      EXPECT_TRUE(capture.contains("OstrimSceneObject::unpackUpdate - ")) << c.what;
   }
}

// Server object and ghost live in one process, so the test can reach the ghost through
// clientObject and compare both sides directly.
TEST_F(OstrimSceneObjectTest, TheBallReachesAClientOverALocalConnection)
{
   connectLocalClient();
   OstrimBallObject* ball = make<OstrimBallObject>("shapes/box.dts");
   Sim::rootGroup()->addObject(ball);
   MatrixF placed;
   placed.setPosition(Point3F(4, 5, 6));
   // Placed before ghosting starts, so the position must arrive with the ghost's first state.
   ball->setTransform(placed);
   startGhosting();
   // The cast gives null both when no ghost exists and when it is of another class; the assertion
   // covers both.
   auto* ghost = dynamic_cast<OstrimBallObject*>(ball->clientObject());
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->isGhost());
   EXPECT_EQ(ghost->serverObject(), ball);
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(4, 5, 6));
   EXPECT_STREQ(ghost->shapeFile(), "shapes/box.dts");
   EXPECT_NE(ghost->shapeInstance(), nullptr);

   // A move reaches the ghost.
   placed.setPosition(Point3F(7, 8, 9));
   ball->setTransform(placed);
   // The move travels with a later update, not within setTransform, so the connection needs a few
   // passes before the ghost is checked.
   passes(4);
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(7, 8, 9));

   // Plain scene objects of the family are never sent.
   OstrimSceneObject* prop = make("shapes/box.dts");
   // Added to the same group and given as many passes as the ball's move, so a missing ghost comes
   // from its class and not from the setup.
   Sim::rootGroup()->addObject(prop);
   passes(4);
   EXPECT_EQ(prop->clientObject(), nullptr);
   EXPECT_FALSE(prop->isGhostable());
}

TEST_F(OstrimSceneObjectTest, ExportsNeedAStartedEngine)
{
   OstrimSceneObject* object = make("shapes/box.dts");
   OstrimSceneObject* empty = make("");
   // The export is reached through a bare address, so the compiler cannot check this signature; it
   // must match the exported function, which takes its arguments as one record.
   typedef S32 (*GetTargetCount)(EngineArgRecord<OstrimSceneObject*>);
   auto getTargetCount =
       GetTargetCount(ConsoleTest::findExport("fnOstrimSceneObject_getTargetCount")->address());
   {
      VL2Test::ConsoleCapture capture;
      // The shapeless object tells the two answers apart: 0 is the export's fallback when it
      // refuses to run, while the method itself would give -1.
      EXPECT_EQ(getTargetCount({empty}), 0);
      EXPECT_TRUE(capture.contains(
          "EngineAPI: Engine not initialized when calling OstrimSceneObject::getTargetCount"));
   }
   {
      // The engine counts as initialized only while this scope object lives, so the calls that
      // need it stay inside the block.
      ConsoleTest::EngineInitializedScope started;
      EXPECT_EQ(getTargetCount({empty}), -1);
      EXPECT_EQ(getTargetCount({object}), 1);
   }
   // These are checked only for being exported under exactly these names; none is called.
   for (const char* name : {"fnOstrimSceneObject_create", "fnOstrimSceneObject_staticGetType",
                            "fnOstrimSceneObject_changeMaterial", "fnOstrimSceneObject_dumpModelFile",
                            "fnOstrimSceneObject_getModelFile", "fnOstrimSceneObject_getTargetName",
                            "fnOstrimBallObject_create", "fnOstrimBallObject_staticGetType"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
   // The prototypes are compared as exact text, spacing included, so even a blank moved in a
   // declaration string fails here.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnOstrimSceneObject_dumpModelFile"),
                "virtual void dumpModelFile(const char* path)");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnOstrimSceneObject_getModelFile"),
                "virtual const char * getModelFile()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnOstrimSceneObject_getTargetName"),
                "virtual const char* getTargetName( S32 index )");
}
