// Camera shots from camera shapes written to files: key times, the camera's position, look-at
// point and roll, the channel nodes, the failures, and the channels handed to the post effects.

#include "console/console.h"
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/cameraShotShapes.h"
#include "gameObjects/gameFunctions.h"
#include "support/machineRootMount.h"
#include "support/outsideReaders.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace
{
namespace Shot = CameraShotShapes;

// Each test gets a manager with a fresh camera line and a folder for its shapes. Both live until
// the test ends, so the paths returned by write stay usable through the imports.
class CameraImport : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      manager->renewCameraTimeline();
   }

   // Saves the shape under the name in the test's folder and returns the full path. An empty
   // result is only a non-fatal failure here, because the fatal assertions of GoogleTest need a
   // function that returns void.
   std::string write(const std::string& name, TSShape& shape)
   {
      const std::string bytes = TSShapeTest::writeShape(shape, false);
      EXPECT_FALSE(bytes.empty()) << name;
      // The temporary stream closes at the end of this statement, so the file is complete before
      // an import opens the returned path. Binary mode keeps the bytes as the shape writer made
      // them.
      std::ofstream(folder.file(name), std::ios::binary) << bytes;
      return folder.file(name);
   }

   // Asks the manager on each call: renewCameraTimeline replaces the line, and a reference kept
   // across it would refer to the old one.
   CameraLine& timeline() { return *manager->cameraTimeline(); }

   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
};

std::vector<F32> frameTimes(const Vector<CameraFrame>& frames)
{
   std::vector<F32> times;
   for (const CameraFrame& frame : frames)
      times.push_back(frame.time);
   return times;
}
} // namespace

TEST_F(CameraImport, KeyTimesFollowTheSequenceCyclicOrNot)
{
   struct Case
   {
      bool cyclic;
      std::vector<F32> times;
   };
   // Four keys share a sequence of 1000 ms. A cyclic one leaves room for the step back to the
   // first key, so key i lies at i * 1000 / 4. Otherwise the last key sits on the end and key i
   // lies at i * 1000 / 3.
   const Case cases[] = {{true, {0, 250, 500, 750}}, {false, {0, 333.333f, 666.667f, 1000}}};
   for (const Case& c : cases)
   {
      CameraLine line;
      line.importCameraShape(write("shot.dts", *Shot::makeFullShot(c.cyclic)).c_str());
      ASSERT_EQ(line.posProgram.size(), 4u) << c.cyclic;
      const std::vector<F32> times = frameTimes(line.posProgram);
      for (U32 i = 0; i < 4; i++)
      {
         EXPECT_NEAR(times[i], c.times[i], 0.01f) << c.cyclic << " key " << i;
         EXPECT_NEAR(line.targetProgram[i].time, c.times[i], 0.01f);
         EXPECT_NEAR(line.rollKeys[i].time, c.times[i], 0.01f);
         EXPECT_NEAR(line.fovCurve().keys[i].time, c.times[i], 0.01f);
      }
      // Two entries with equal time and value map camera time straight onto simulation time up to
      // 100000, well past the shot's end. A failed import leaves one entry instead.
      ASSERT_EQ(line.simTimeProgram.size(), 2u);
      EXPECT_EQ(line.simTimeProgram[0].time, 0.0f);
      EXPECT_EQ(line.simTimeProgram[0].value, 0.0f);
      EXPECT_EQ(line.simTimeProgram[1].time, 100000.0f);
      EXPECT_EQ(line.simTimeProgram[1].value, 100000.0f);
   }
}

TEST_F(CameraImport, PositionTargetAndChannelsComeFromTheNodes)
{
   CameraLine line;
   line.importCameraShape(write("shot.dts", *Shot::makeFullShot(false)).c_str());
   ASSERT_EQ(line.posProgram.size(), 4u);
   // One value per key, read from the heights of the channel nodes. The enable channel becomes a
   // yes or no that holds until the next key, while the other two become curves.
   const F32 fov[4] = {30, 40, 50, 60};
   const F32 range[4] = {-5, -6, -7, -8};
   const bool enabled[4] = {false, true, true, false};
   for (U32 i = 0; i < 4; i++)
   {
      // The camera under the lifted root; the target one unit ahead, level.
      const Point3F p = line.posProgram[i].position;
      EXPECT_NEAR(p.x, 10.0f * F32(i), 1e-4f);
      EXPECT_NEAR(p.z, 2.0f, 1e-4f);
      const Point3F view = line.targetProgram[i].position - p;
      EXPECT_NEAR(view.len(), 1.0f, 1e-4f);
      EXPECT_NEAR(std::fabs(view.y), 1.0f, 1e-4f);
      EXPECT_NEAR(line.rollKeys[i].angle, 0.0f, 1e-3f);
      // Channel heights are read in the parent's frame: the root's lift is not in them.
      EXPECT_NEAR(line.fovCurve().keys[i].value, fov[i], 1e-4f);
      EXPECT_NEAR(line.curves[CameraLine::DOFFocusRangeMax].sample(line.posProgram[i].time), range[i], 1e-4f);
      EXPECT_EQ(CameraLine::sampleStep(line.dofEnableKeys, line.posProgram[i].time), enabled[i]) << i;
   }
   // Missing channels keep what the reset gave them.
   EXPECT_TRUE(line.motionBlurKeys.empty());
   // A line that was only reset supplies the default to compare with, so the test does not repeat
   // the number. The shot has no channel for this curve.
   CameraLine reset;
   reset.reset();
   EXPECT_EQ(line.curves[CameraLine::DOFBlurMin].sample(500.0f),
             reset.curves[CameraLine::DOFBlurMin].sample(500.0f));
}

TEST_F(CameraImport, AChannelAtTheRootUsesItsObjectHeight)
{
   CameraLine line;
   const RotationQuatF level = Shot::levelCamera();
   // The number after each name is the parent's index: -1 for none, 0 for the FOV node. With no
   // parent frame to measure in, the channel's height is taken in the object's space, and the
   // camera below it inherits the 45.
   auto shape = Shot::makeShot({{"FOV", -1, Shot::heights(45, 45, 55, 55), {}},
                                {"Camera", 0, {Point3F(0, 0, 0), Point3F(0, 0, 0)}, {level, level}}},
                               2, 1.0f, false);
   line.importCameraShape(write("root.dts", *shape).c_str());
   ASSERT_EQ(line.fovCurve().keys.size(), 2u);
   EXPECT_NEAR(line.fovCurve().keys[0].value, 45.0f, 1e-4f);
   // The camera under it is carried 45 up.
   EXPECT_NEAR(line.posProgram[0].position.z, 45.0f, 1e-4f);
}

TEST_F(CameraImport, RollsBothWaysGiveAQuarterTurnFromEitherSide)
{
   F32 rolls[2];
   const F32 angles[2] = {Shot::kPi / 2, -Shot::kPi / 2};
   for (S32 i = 0; i < 2; i++)
   {
      const RotationQuatF q = Shot::rolledCamera(angles[i]);
      auto shape =
          Shot::makeShot({{"Camera", -1, {Point3F(0, 0, 0), Point3F(1, 0, 0)}, {q, q}}}, 2, 1.0f, false);
      CameraLine line;
      line.importCameraShape(write("roll.dts", *shape).c_str());
      ASSERT_EQ(line.rollKeys.size(), 2u);
      rolls[i] = line.rollKeys[0].angle;
   }
   // Rolls come out between 0 and a full turn, so minus a quarter turn reads as 3 * pi / 2. Taking
   // the smaller and the larger leaves open which side yields which.
   EXPECT_NEAR(std::min(rolls[0], rolls[1]), Shot::kPi / 2, 1e-3f);
   EXPECT_NEAR(std::max(rolls[0], rolls[1]), 3 * Shot::kPi / 2, 1e-3f);
}

TEST_F(CameraImport, FailuresLeaveTheResetLine)
{
   const RotationQuatF level = Shot::levelCamera();
   // This shape has keys and can be read, but its node is not called Camera. That tells a missing
   // node apart from a file that is no shape.
   const std::string noCamera =
       write("nocamera.dts",
             *Shot::makeShot({{"Lens", -1, {Point3F(0, 0, 0), Point3F(1, 0, 0)}, {}}}, 2, 1.0f, false));
   // Zero keys give a shape with the right node but no sequence to take key times from.
   const std::string noSequence = write(
       "nosequence.dts", *Shot::makeShot({{"Camera", -1, {Point3F(0, 0, 0)}, {level}}}, 0, 1.0f, false));
   folder.write("garbage.dts", "not a shape at all");
   struct Case
   {
      std::string path;
      std::string message;
   };
   const Case cases[] = {
       {folder.file("missing.dts"),
        "Invalid path, file doesn't exist \"" + folder.file("missing.dts") + "\""},
       {folder.file("garbage.dts"), "Failed to import camera from " + folder.file("garbage.dts")},
       {noCamera, "Failed to import camera, couldn't find \"Camera\" node"},
       {noSequence, "Failed to import camera, no sequences found"},
   };
   for (const Case& c : cases)
   {
      CameraLine line;
      // The stale frame shows that a failing import still resets the line: it must be gone
      // afterwards, leaving the one time entry of section -2 that a reset makes.
      CameraFrame stale;
      line.posProgram.push_back(stale);
      VL2Test::ConsoleCapture console;
      line.importCameraShape(c.path.c_str());
      EXPECT_TRUE(console.contains(c.message))
          << c.path << (console.lines().empty() ? "" : console.lines()[0]);
      EXPECT_TRUE(line.posProgram.empty()) << c.path;
      ASSERT_EQ(line.simTimeProgram.size(), 1u) << c.path;
      EXPECT_EQ(line.simTimeProgram[0].sectionId, -2);
   }
}

TEST_F(CameraImport, AppliedValuesReachTheScriptsAndTheFieldOfView)
{
   const std::string path = write("shot.dts", *Shot::makeFullShot(false));
   // These script functions record their arguments in globals, so the test can read back what
   // setCamValuesForTime hands to the post effects.
   Con::evaluateScript("function doSetDOFFocusParams(%a, %b, %c, %d, %e, %f, %g)"
                       "{ $camTestDof = %a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g; }"
                       "function doSetMoBlurParams(%a) { $camTestBlur = %a; }");
   Con::evaluateScriptFormatted("cameraImportFromFile(\"%s\");", path.c_str());
   ASSERT_EQ(timeline().posProgram.size(), 4u);
   // The single key of 0.25 shows that the second argument comes from this curve. It has to be set
   // after the import, which resets the line and its curves.
   timeline().curves[CameraLine::DOFBlurMin].reset();
   timeline().curves[CameraLine::DOFBlurMin].addKey(0.0f, 0.25f);
   Con::evaluateScript("setCamValuesForTime(500);");
   // Enabled between the second and third keys; range max negated; the other curves' defaults.
   CameraLine reset;
   reset.reset();
   char expected[256];
   // Time 500 lies midway between the keys at 333.3 and 666.7, so the range is midway between -6
   // and -7 and the enable step still holds the second key's value. The other defaults are read at
   // 0, which requires them to be the same at 500. Nine significant digits tell any two floats
   // apart.
   std::snprintf(expected, sizeof(expected), "1 0.25 %.9g %.9g -6.5 %.9g %.9g",
                 double(reset.curves[CameraLine::DOFBlurMax].sample(0)),
                 double(reset.curves[CameraLine::DOFFocusRangeMin].sample(0)),
                 double(reset.curves[CameraLine::DOFBlurCurveNear].sample(0)),
                 double(reset.curves[CameraLine::DOFBlurCurveFar].sample(0)));
   EXPECT_STREQ(Con::readVariable("$camTestDof"), expected);
   EXPECT_STREQ(Con::readVariable("$camTestBlur"), "0");
   // Midway between the keys of 40 and 50. The camera's current and target view are both set.
   EXPECT_NEAR(GameFunctions::cameraFov(), 45.0f, 1e-3f);
   EXPECT_NEAR(GameFunctions::targetCameraFov(), 45.0f, 1e-3f);
   EXPECT_NEAR(timeline().applyValuesAt(1000.0f), 60.0f, 1e-3f);
}

TEST_F(CameraImport, TheFieldOfViewIsOnlySetFromKeysWithinItsRange)
{
   setCameraFovNow(70.0f);
   CameraLine line;
   line.reset();
   // With no view keys the answer is -1 and the 70 set above must survive. A key of 500 is then
   // limited to MaxFov, in the returned value as well as in both camera values.
   EXPECT_EQ(line.applyValuesAt(0.0f), -1.0f);
   EXPECT_EQ(GameFunctions::cameraFov(), 70.0f);
   line.fovCurve().addKey(0.0f, 500.0f);
   EXPECT_EQ(line.applyValuesAt(0.0f), GameFunctions::MaxFov);
   EXPECT_EQ(GameFunctions::cameraFov(), GameFunctions::MaxFov);
   EXPECT_EQ(GameFunctions::targetCameraFov(), GameFunctions::MaxFov);
}

namespace
{
/// Camera shapes read from their files since the count was last cleared.
int gCameraShapeReads = 0;
void countCameraShapeRead(Resource<TSShape>&)
{
   gCameraShapeReads++;
}

class CameraPreload : public CameraImport
{
protected:
   void SetUp() override
   {
      CameraImport::SetUp();
      gCameraShapeReads = 0;
      // The signal belongs to the resource type, not to the fixture, so the handler stays
      // connected until TearDown removes it. Left in place, it would go on counting in later
      // tests.
      Resource<TSShape>::postLoadSignal().insertByOrder(countCameraShapeRead, 0.5f);
   }
   void TearDown() override
   {
      Resource<TSShape>::postLoadSignal().removeDelegate(countCameraShapeRead);
      CameraImport::TearDown();
   }
   void preload(const std::string& path)
   {
      Con::evaluateScript(("camPreloadDAE(\"" + path + "\");").c_str());
   }
};
} // namespace

TEST_F(CameraPreload, APreloadedShotIsNotReadAgainUntilTheLineGoes)
{
   const std::string path = write("preloaded.dts", *Shot::makeFullShot(false));
   // Importing twice before any preload sets the baseline: an import by itself keeps no shape for
   // the next one.
   timeline().importCameraShape(path.c_str());
   timeline().importCameraShape(path.c_str());
   EXPECT_EQ(gCameraShapeReads, 2) << "without a preload each import reads the file";

   gCameraShapeReads = 0;
   preload(path);
   preload(path);
   EXPECT_EQ(gCameraShapeReads, 1);
   EXPECT_EQ(timeline().preloadedShapes.size(), 1u) << "a path is kept once";
   for (int i = 0; i < 2; i++)
   {
      timeline().importCameraShape(path.c_str());
      EXPECT_EQ(timeline().posProgram.size(), 4u) << "import " << i;
   }
   EXPECT_EQ(gCameraShapeReads, 1) << "the imports found the kept shape";
   timeline().reset();
   EXPECT_EQ(timeline().preloadedShapes.size(), 1u) << "a reset keeps the shapes";

   // A new level (and the match's end) makes a new line: the kept shapes go with the old one.
   manager->renewCameraTimeline();
   // The count goes from 1 to 2 here: the new line holds no shape, so the import has to open the
   // file again.
   timeline().importCameraShape(path.c_str());
   EXPECT_EQ(gCameraShapeReads, 2);
}

TEST_F(CameraPreload, ShotsThatCannotLoadAreNotKept)
{
   folder.write("garbage.dts", "not a shape at all");
   struct Case
   {
      std::string path;
      std::string message;
   };
   const Case cases[] = {
       {folder.file("missing.dts"),
        "Invalid path, file doesn't exist \"" + folder.file("missing.dts") + "\""},
       {folder.file("garbage.dts"), "Failed to preload camera from " + folder.file("garbage.dts")},
       {"", "Invalid path, file doesn't exist \"\""},
   };
   for (const Case& c : cases)
   {
      VL2Test::ConsoleCapture console;
      preload(c.path);
      EXPECT_TRUE(console.contains(c.message)) << c.path;
      EXPECT_TRUE(timeline().preloadedShapes.empty()) << c.path;
   }
}

// The full shot as a COLLADA file, written by hand as an artist's package exports it: two outside
// readers take it as the file it says it is, and the import reads it into the line the written
// shape gives. The loader samples the shot at 15 frames a second, so every fifth frame is one of
// the shape's four keys.
TEST_F(CameraImport, TheShotAsACOLLADAFileImportsAsTheWrittenShape)
{
   const std::string dae = VL2Test::fixturePath("/game/timeline/fullShot.dae");
   VL2_REQUIRE_PROGRAM(xmllint, "xmllint");
   VL2_REQUIRE_PROGRAM(assimp, "assimp");
   std::string output;
   EXPECT_TRUE(VL2Test::readerAccepts(xmllint, {"--noout"}, dae, output)) << output;
   ASSERT_TRUE(VL2Test::readerAccepts(assimp, {"info"}, dae, output)) << output;
   for (const char* line :
        {"Animation Channels: 4", "└╴Root", "├╴Camera", "├╴FOV", "├╴DOFFocusRangeMax", "└╴DOFEnable"})
      EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;

   CameraLine written, twin;
   written.importCameraShape(write("shot.dts", *Shot::makeFullShot(false)).c_str());
   // Imported from a copy: the loader keeps a converted shape beside the file it reads.
   std::ifstream source(dae, std::ios::binary);
   std::ofstream(folder.file("fullShot.dae"), std::ios::binary) << source.rdbuf();
   twin.importCameraShape(folder.file("fullShot.dae").c_str());
   ASSERT_EQ(written.posProgram.size(), 4u);
   // 15 frames a second over one second, plus the frame at the end, make 16. Frame 5 * i falls at
   // i * 333.3 ms, the time of key i in the written shape.
   ASSERT_EQ(twin.posProgram.size(), 16u);
   ASSERT_EQ(twin.targetProgram.size(), 16u);
   ASSERT_EQ(twin.rollKeys.size(), 16u);
   ASSERT_EQ(twin.fovCurve().keys.size(), 16u);
   for (U32 i = 0; i < 4; i++)
   {
      const U32 k = 5 * i;
      const F32 t = written.posProgram[i].time;
      EXPECT_NEAR(twin.posProgram[k].time, t, 0.01f) << i;
      for (U32 axis = 0; axis < 3; axis++)
      {
         EXPECT_NEAR(twin.posProgram[k].position[axis], written.posProgram[i].position[axis], 1e-3f)
             << i << " axis " << axis;
         EXPECT_NEAR(twin.targetProgram[k].position[axis], written.targetProgram[i].position[axis], 1e-3f)
             << i << " axis " << axis;
      }
      // The roll is an arc cosine near 1: packed rotation keys leave a level camera about a degree off.
      EXPECT_NEAR(twin.rollKeys[k].angle, written.rollKeys[i].angle, 0.02f) << i;
      EXPECT_NEAR(twin.fovCurve().keys[k].value, written.fovCurve().keys[i].value, 1e-3f) << i;
      // Curves and steps are sampled at the written shape's key times, so they are compared as
      // functions of time and not by key index.
      EXPECT_NEAR(twin.curves[CameraLine::DOFFocusRangeMax].sample(t),
                  written.curves[CameraLine::DOFFocusRangeMax].sample(t), 1e-3f)
          << i;
      EXPECT_EQ(CameraLine::sampleStep(twin.dofEnableKeys, t),
                CameraLine::sampleStep(written.dofEnableKeys, t))
          << i;
   }
   EXPECT_TRUE(twin.motionBlurKeys.empty());
}
