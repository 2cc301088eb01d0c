// Camera shots from camera shapes written to files: key times, the camera's position, look-at
// point and roll, the channel nodes, the failures, and the channels handed to the post effects.

#include "console/console.h"
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/timeline/cameraLine.h"
#include "gameObjects/gameFunctions.h"
#include "support/machineRootMount.h"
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
constexpr F32 kPi = 3.14159265f;

/// One node of a camera shape: its parent, and a translation and rotation per key (one for a still
/// node).
struct ShotNode
{
   const char* name;
   S32 parent;
   std::vector<Point3F> translations;
   std::vector<RotationQuatF> rotations;
};

RotationQuatF axisAngle(const Point3F& axis, F32 angle)
{
   return RotationQuatF(axis.x * std::sin(angle / 2), axis.y * std::sin(angle / 2),
                        axis.z * std::sin(angle / 2), std::cos(angle / 2));
}

/// A camera facing along y, level.
RotationQuatF levelCamera()
{
   return axisAngle(Point3F(1, 0, 0), -kPi / 2);
}

/// The level camera rolled about its own viewing axis.
RotationQuatF rolledCamera(F32 angle)
{
   RotationQuatF out;
   out.setProduct(axisAngle(Point3F(0, 0, 1), angle), levelCamera());
   return out;
}

/// A shape of the nodes with one sequence "shot" of 'keys' keys over 'seconds'; the nodes of more than
/// one key are animated.
std::unique_ptr<TSShape> makeShot(const std::vector<ShotNode>& nodes, S32 keys, F32 seconds, bool cyclic)
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   for (const ShotNode& n : nodes)
   {
      TSShape::Node node;
      node.nameIndex = TSShapeTest::addShapeName(s, n.name);
      node.parentIndex = n.parent;
      s.nodes.push_back(node);
      s.rootPoseTranslations.push_back(n.translations[0]);
      PackedQuat q;
      q.fromFloatQuat(n.rotations.empty() ? RotationQuatF() : n.rotations[0]);
      s.rootPoseRotations.push_back(q);
   }
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(S32(nodes.size()));
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(0);
   if (keys > 0)
   {
      TSShape::Sequence sequence;
      sequence.nameIndex = TSShapeTest::addShapeName(s, "shot");
      sequence.duration = seconds;
      sequence.numKeyframes = keys;
      sequence.flags = cyclic ? U32(TSShape::Cyclic) : 0u;
      sequence.baseTranslation = 0;
      sequence.baseRotation = 0;
      for (U32 i = 0; i < nodes.size(); i++)
         if (nodes[i].translations.size() > 1)
         {
            sequence.translationMatters.set(i);
            sequence.rotationMatters.set(i);
            for (S32 k = 0; k < keys; k++)
            {
               s.keyTranslations().push_back(nodes[i].translations[U32(k)]);
               PackedQuat q;
               q.fromFloatQuat(nodes[i].rotations.size() > 1 ? nodes[i].rotations[U32(k)] : RotationQuatF());
               s.keyRotations().push_back(q);
            }
         }
      sequence.computeDirtyFlags();
      s.sequences().push_back(sequence);
   }
   s.rebuildDerivedData();
   return shape;
}

std::vector<Point3F> heights(F32 a, F32 b, F32 c, F32 d)
{
   return {Point3F(0, 0, a), Point3F(0, 0, b), Point3F(0, 0, c), Point3F(0, 0, d)};
}

/// The camera moving along x with the channels "FOV", "DOFFocusRangeMax" and "DOFEnable" under a
/// root lifted by 2, and "MotionBlurEnable" at the root.
std::unique_ptr<TSShape> makeFullShot(bool cyclic)
{
   const RotationQuatF level = levelCamera();
   return makeShot({{"Root", -1, {Point3F(0, 0, 2)}, {}},
                    {"Camera",
                     0,
                     {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(20, 0, 0), Point3F(30, 0, 0)},
                     {level, level, level, level}},
                    {"FOV", 0, heights(30, 40, 50, 60), {}},
                    {"DOFFocusRangeMax", 0, heights(5, 6, 7, 8), {}},
                    {"DOFEnable", 0, heights(0, 2, 2, 0), {}}},
                   4, 1.0f, cyclic);
}

class CameraImport : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      manager->renewCameraTimeline();
   }

   std::string write(const std::string& name, TSShape& shape)
   {
      const std::string bytes = TSShapeTest::writeShape(shape, false);
      EXPECT_FALSE(bytes.empty()) << name;
      std::ofstream(folder.file(name), std::ios::binary) << bytes;
      return folder.file(name);
   }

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
   const Case cases[] = {{true, {0, 250, 500, 750}}, {false, {0, 333.333f, 666.667f, 1000}}};
   for (const Case& c : cases)
   {
      CameraLine line;
      line.importCameraShape(write("shot.dts", *makeFullShot(c.cyclic)).c_str());
      ASSERT_EQ(line.posProgram.size(), 4u) << c.cyclic;
      const std::vector<F32> times = frameTimes(line.posProgram);
      for (U32 i = 0; i < 4; i++)
      {
         EXPECT_NEAR(times[i], c.times[i], 0.01f) << c.cyclic << " key " << i;
         EXPECT_NEAR(line.targetProgram[i].time, c.times[i], 0.01f);
         EXPECT_NEAR(line.rollKeys[i].time, c.times[i], 0.01f);
         EXPECT_NEAR(line.fovCurve().keys[i].time, c.times[i], 0.01f);
      }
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
   line.importCameraShape(write("shot.dts", *makeFullShot(false)).c_str());
   ASSERT_EQ(line.posProgram.size(), 4u);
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
   CameraLine reset;
   reset.reset();
   EXPECT_EQ(line.curves[CameraLine::DOFBlurMin].sample(500.0f),
             reset.curves[CameraLine::DOFBlurMin].sample(500.0f));
}

TEST_F(CameraImport, AChannelAtTheRootUsesItsObjectHeight)
{
   CameraLine line;
   const RotationQuatF level = levelCamera();
   auto shape = makeShot({{"FOV", -1, heights(45, 45, 55, 55), {}},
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
   const F32 angles[2] = {kPi / 2, -kPi / 2};
   for (S32 i = 0; i < 2; i++)
   {
      const RotationQuatF q = rolledCamera(angles[i]);
      auto shape = makeShot({{"Camera", -1, {Point3F(0, 0, 0), Point3F(1, 0, 0)}, {q, q}}}, 2, 1.0f, false);
      CameraLine line;
      line.importCameraShape(write("roll.dts", *shape).c_str());
      ASSERT_EQ(line.rollKeys.size(), 2u);
      rolls[i] = line.rollKeys[0].angle;
   }
   EXPECT_NEAR(std::min(rolls[0], rolls[1]), kPi / 2, 1e-3f);
   EXPECT_NEAR(std::max(rolls[0], rolls[1]), 3 * kPi / 2, 1e-3f);
}

TEST_F(CameraImport, FailuresLeaveTheResetLine)
{
   const RotationQuatF level = levelCamera();
   const std::string noCamera = write(
       "nocamera.dts", *makeShot({{"Lens", -1, {Point3F(0, 0, 0), Point3F(1, 0, 0)}, {}}}, 2, 1.0f, false));
   const std::string noSequence =
       write("nosequence.dts", *makeShot({{"Camera", -1, {Point3F(0, 0, 0)}, {level}}}, 0, 1.0f, false));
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
   const std::string path = write("shot.dts", *makeFullShot(false));
   Con::evaluateScript("function doSetDOFFocusParams(%a, %b, %c, %d, %e, %f, %g)"
                       "{ $camTestDof = %a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g; }"
                       "function doSetMoBlurParams(%a) { $camTestBlur = %a; }");
   Con::evaluateScriptFormatted("cameraImportFromFile(\"%s\");", path.c_str());
   ASSERT_EQ(timeline().posProgram.size(), 4u);
   timeline().curves[CameraLine::DOFBlurMin].reset();
   timeline().curves[CameraLine::DOFBlurMin].addKey(0.0f, 0.25f);
   Con::evaluateScript("setCamValuesForTime(500);");
   // Enabled between the second and third keys; range max negated; the other curves' defaults.
   CameraLine reset;
   reset.reset();
   char expected[256];
   std::snprintf(expected, sizeof(expected), "1 0.25 %.9g %.9g -6.5 %.9g %.9g",
                 double(reset.curves[CameraLine::DOFBlurMax].sample(0)),
                 double(reset.curves[CameraLine::DOFFocusRangeMin].sample(0)),
                 double(reset.curves[CameraLine::DOFBlurCurveNear].sample(0)),
                 double(reset.curves[CameraLine::DOFBlurCurveFar].sample(0)));
   EXPECT_STREQ(Con::readVariable("$camTestDof"), expected);
   EXPECT_STREQ(Con::readVariable("$camTestBlur"), "0");
   EXPECT_NEAR(GameFunctions::cameraFov(), 45.0f, 1e-3f);
   EXPECT_NEAR(GameFunctions::targetCameraFov(), 45.0f, 1e-3f);
   EXPECT_NEAR(timeline().applyValuesAt(1000.0f), 60.0f, 1e-3f);
}

TEST_F(CameraImport, TheFieldOfViewIsOnlySetFromKeysWithinItsRange)
{
   setCameraFovNow(70.0f);
   CameraLine line;
   line.reset();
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
   const std::string path = write("preloaded.dts", *makeFullShot(false));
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
