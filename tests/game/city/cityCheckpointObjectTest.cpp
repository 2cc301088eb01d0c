// The city's checkpoint objects on the box shape of the shape writer: icon scaling rows (off, equal
// distances, the midpoint, the nearest distance, orthographic, a box without width), node-control
// texts read back, the modes' transforms (the FLIPX pair equal to their base modes, ICONUP straight
// down and its fallback at the horizon), the timed move in 32 ms ticks, "usePolysoup", skins from
// script, and a connection that ghosts the box beside it but never the checkpoint.

#include "game/city/cityCheckpointObject.h"

#include "console/scriptObjectTestSupport.h"
#include "core/strings/internTable.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/physics/testPhysicsPlugin.h"
#include "gameObjects/processList.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
// Exercises CityCheckpointObject mostly from script: make() evaluates a "new" statement on the box
// shape, and the tests then write fields, call methods or run ticks and read the object's state
// back. The icon scaling and the node-control transforms are plain calculations and are called
// directly, without a registered object. Several tests change state that outlives them, such as
// static flags, script variables, the material manager or the match object, and put it back before
// they end. A second fixture with a server and client connection covers ghosting.
class CityCheckpointObjectTest : public ShapeBaseTestSupport::ShapeFixture
{
protected:
   void TearDown() override
   {
      // The script variable and the static flag outlive a test. With the flag left on, a later
      // test's icon sizes would come from script variables and not from its own fields. The base
      // teardown runs last, after the console has been used.
      Con::writeVariable("$CityCheckpointObject::maxIconSizeDistance", "");
      CityCheckpointObject::smUseGlobalScaling = false;
      ShapeFixture::TearDown();
   }
   // The fields are script text placed inside the object's block, so each assignment needs its own
   // semicolon. The object stays reachable as $icon for later script. The result is null when
   // registration failed, which is why the callers check it.
   CityCheckpointObject* make(const std::string& fields = "")
   {
      eval(
          ("$icon = new CityCheckpointObject() { shapeName = \"shapes/box.dts\"; " + fields + " };").c_str());
      return Sim::lookupObjectOf<CityCheckpointObject>(Con::readVariable("$icon"));
   }
};

void expectSameMatrix(const MatrixF& a, const MatrixF& b, const char* what)
{
   // Compares the full matrix, position included, element by element with a tolerance, since the
   // two sides are reached by different chains of rotations.
   for (int i = 0; i < 16; i++)
      EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " element " << i;
}

TEST_F(CityCheckpointObjectTest, IconScaleRows)
{
   // A box 2 wide, a 90 degree view 800 pixels across: the visible width at distance c is 2c.
   CityCheckpointObject icon;
   icon.setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   // Half of 90 degrees has a tangent of 1, which makes the visible width twice the distance.
   const F32 quarter = 3.14159265f / 2.0f;
   struct Row
   {
      F32 minSize, maxSize, minDistance, maxDistance, distance, fov;
      bool ortho;
      F32 expected;
      const char* what;
   };
   // At distance 60 the view is 120 wide, so the 2 wide box covers 2 / 120 * 800 = 13.33 pixels.
   // The distance is halfway from 10 to 110, so the wanted size is 30 pixels and the scale 30 /
   // 13.33 = 2.25. At 110 the box covers 7.27 pixels and 40 are wanted: 5.5. The orthographic view
   // is 100 wide, the box covers 16 pixels, and 30 / 16 = 1.875.
   const Row rows[] = {
       {0, 40, 10, 110, 60, quarter, false, 1.0f, "no minimum size: no scaling"},
       {20, 40, 10, 110, 60, quarter, false, 2.25f, "the midpoint: the mean of 1.5 and 3"},
       {20, 40, 10, 110, 110, quarter, false, 5.5f, "the far end: the maximum size"},
       {20, 40, 10, 110, 500, quarter, false, 5.5f, "beyond the range: as at its end"},
       {20, 40, 1, 1, 60, quarter, false, 0.05f, "equal distances: the maximum size at distance 1"},
       {20, 40, 10, 110, 60, 50.0f, true, 1.875f, "orthographic: the visible width is twice the fov"},
   };
   for (const Row& row : rows)
   {
      icon.minExpectedIconSize = row.minSize;
      icon.maxExpectedIconSize = row.maxSize;
      icon.minIconSizeDistance = row.minDistance;
      icon.maxIconSizeDistance = row.maxDistance;
      EXPECT_NEAR(icon.computeIconScale(row.distance, row.fov, row.ortho, 800.0f), row.expected, 1e-4f)
          << row.what;
   }
   // With a near limit of 0 the range itself no longer keeps the distance off zero. At distance 0
   // the visible width, and with it the scale, would be 0.
   icon.minIconSizeDistance = 0.0f;
   icon.maxIconSizeDistance = 1.0f;
   EXPECT_EQ(icon.computeIconScale(0.0f, quarter, false, 800.0f),
             icon.computeIconScale(0.01f, quarter, false, 800.0f))
       << "a camera nearer than 0.01 counts as 0.01 away";
   // The calls above returned other scales, yet the last scale is still 1: computing a scale does
   // not record it.
   EXPECT_EQ(icon.computeIconScale(60.0f, quarter, false, 0.0f), 1.0f)
       << "no viewport: the last scale (none yet)";
   // A box with no extent along x covers no pixels, so there is nothing to divide the wanted size
   // by.
   icon.setObjBox(Box3F(Point3F(0, 0, 0), Point3F(0, 1, 1)));
   EXPECT_EQ(icon.computeIconScale(60.0f, quarter, false, 800.0f), 1.0f) << "no width: the last scale";
}

/// The label texts queued on the debug drawer, newest first.
std::vector<std::string> queuedLabels()
{
   std::vector<std::string> labels;
   // The drawer keeps its primitives as a linked list from newest to oldest. Other kinds of
   // primitive are passed over, so the front of the result is the latest label.
   for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p; p = p->next)
      if (p->kind == DebugDrawer::Label)
         labels.push_back(p->labelText);
   return labels;
}

TEST_F(CityCheckpointObjectTest, DebugIconScalingLabelsTheObject)
{
   CityCheckpointObject icon;
   icon.setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   // Gives the object a render position away from the origin, so the check of the label's position
   // below can't pass by default.
   icon.applyRenderTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(4, 5, 6)));
   icon.minIconSizeDistance = 10.0f;
   icon.maxIconSizeDistance = 110.0f;
   icon.maxExpectedIconSize = 40.0f;
   const F32 quarter = 3.14159265f / 2.0f;
   struct Row
   {
      bool debug;
      F32 minSize, distance;
      const char* label;
      const char* what;
   };
   // The first number is the wanted size in pixels: 20 + 0.5 * (40 - 20) = 30 at the midpoint. The
   // second is the distance after clamping, so 500 reads as 110.
   const Row rows[] = {
       {false, 20, 60, nullptr, "switched off: no label"},
       {true, 20, 60, "IS=30, D=60 DP=0.5 SZI=0.5", "the midpoint"},
       {true, 20, 500, "IS=40, D=110 DP=1 SZI=1", "beyond the range: the distance as clamped"},
       {true, 20, 10, "IS=20, D=10 DP=0 SZI=0", "the near end"},
       {true, 0, 60, nullptr, "no minimum size: no scaling and no label"},
   };
   for (const Row& row : rows)
   {
      CityCheckpointObject::smDebugIconScaling = row.debug;
      icon.minExpectedIconSize = row.minSize;
      // Labels of earlier rows stay queued, so a row is judged by how many it adds and not by the
      // total.
      const size_t before = queuedLabels().size();
      icon.computeIconScale(row.distance, quarter, false, 800.0f);
      const std::vector<std::string> labels = queuedLabels();
      if (!row.label)
      {
         EXPECT_EQ(labels.size(), before) << row.what;
         continue;
      }
      ASSERT_EQ(labels.size(), before + 1) << row.what;
      EXPECT_EQ(labels.front(), row.label) << row.what;
      EXPECT_EQ(DebugDrawer::instance()->newest()->a, Point3F(4, 5, 6)) << row.what << ": at the object";
   }
   // The switch is static and would otherwise go on adding labels in later tests.
   CityCheckpointObject::smDebugIconScaling = false;
}

TEST_F(CityCheckpointObjectTest, GlobalScalingKeepsAFieldForANonNumber)
{
   CityCheckpointObject icon;
   icon.setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   CityCheckpointObject::smUseGlobalScaling = true;
   // With global scaling on, computeIconScale copies these script variables into the object's
   // fields before it calculates. The "nan" is not taken over, so the 110 set on the field below
   // stays.
   Con::writeVariable("$CityCheckpointObject::minIconSizeDistance", "10");
   Con::writeVariable("$CityCheckpointObject::maxIconSizeDistance", "nan");
   Con::writeVariable("$CityCheckpointObject::minExpectedIconSize", "20");
   Con::writeVariable("$CityCheckpointObject::maxExpectedIconSize", "40");
   icon.maxIconSizeDistance = 110.0f;
   // The same numbers as the midpoint row of IconScaleRows: 10 and 20 came from script, 110 from
   // the field.
   EXPECT_NEAR(icon.computeIconScale(60.0f, 3.14159265f / 2.0f, false, 800.0f), 2.25f, 1e-4f);
   EXPECT_EQ(icon.maxIconSizeDistance, 110.0f);
   EXPECT_EQ(icon.minExpectedIconSize, 20.0f);
   // Clears three of the four variables; TearDown clears the fourth.
   for (const char* name :
        {"$CityCheckpointObject::minIconSizeDistance", "$CityCheckpointObject::minExpectedIconSize",
         "$CityCheckpointObject::maxExpectedIconSize"})
      Con::writeVariable(name, "");
}

TEST_F(CityCheckpointObjectTest, NodeControlTextsReadBack)
{
   CityCheckpointObject* icon = make();
   ASSERT_NE(icon, nullptr);
   struct Row
   {
      const char* text;
      const char* readBack;
   };
   // Mode names are case sensitive, and an unknown one is kept as NONE. A piece without "=" or
   // with two of them is dropped, while the pieces beside it survive. The text read back is built
   // from the parsed entries, so it shows what was understood and not what was written.
   const Row rows[] = {{"Icon=ICONUP;Arrow=FACECAMERA", "Icon=ICONUP;Arrow=FACECAMERA"},
                       {"Icon=iconup", "Icon=NONE"},
                       {"Icon", ""},
                       {"a=b=c;x=FACECAMERA_LOCKZ", "x=FACECAMERA_LOCKZ"},
                       {"p=FACECAMERA_FLIPX;q=FACECAMERA_LOCKZ_FLIPX;r=NONE",
                        "p=FACECAMERA_FLIPX;q=FACECAMERA_LOCKZ_FLIPX;r=NONE"},
                       {"", ""}};
   for (const Row& row : rows)
   {
      eval((std::string("$icon.nodeControl = \"") + row.text + "\";").c_str());
      EXPECT_STREQ(eval("return $icon.nodeControl;").c_str(), row.readBack) << row.text;
   }
   // "eye" is a node of the box shape and "missing" is not. The unresolved entry has to stay in
   // the list, or its text would be lost when the field is read back.
   eval("$icon.nodeControl = \"eye=FACECAMERA;missing=ICONUP\";");
   const Vector<NodeControlEntry>& entries = icon->nodeControlEntries();
   ASSERT_EQ(entries.size(), 2u);
   EXPECT_GE(entries[0].nodeIndex, 0) << "the shape's node is resolved";
   EXPECT_EQ(entries[1].nodeIndex, -1) << "a node the shape lacks stays listed, unresolved";
   EXPECT_STREQ(eval("return $icon.nodeControl;").c_str(), "eye=FACECAMERA;missing=ICONUP");
}

TEST_F(CityCheckpointObjectTest, ModeTransforms)
{
   // The camera is pitched and turned and the default rotation is about Y, so a mode that dropped
   // one of them would give a visibly different matrix.
   MatrixF tilted(EulerAnglesF(0.6f, 0.0f, 1.1f), Point3F(5, -7, 30));
   MatrixF D(EulerAnglesF(0.0f, 0.3f, 0.0f));
   expectSameMatrix(CityCheckpointObject::nodeControlTransform(NodeControlFaceCameraFlipX, tilted, D),
                    CityCheckpointObject::nodeControlTransform(NodeControlFaceCamera, tilted, D), "FLIPX");
   expectSameMatrix(CityCheckpointObject::nodeControlTransform(NodeControlFaceCameraLockZFlipX, tilted, D),
                    CityCheckpointObject::nodeControlTransform(NodeControlFaceCameraLockZ, tilted, D),
                    "LOCKZ_FLIPX");
   // Without a facing mode the node keeps its default rotation whatever the camera does, and an
   // unknown mode number is treated the same way.
   expectSameMatrix(CityCheckpointObject::nodeControlTransform(NodeControlNone, tilted, D), D, "NONE");
   expectSameMatrix(CityCheckpointObject::nodeControlTransform(42, tilted, D), D, "an unknown mode");
   // The camera stands at (5, -7, 30), but only its rotation enters the result.
   EXPECT_EQ(CityCheckpointObject::nodeControlTransform(NodeControlFaceCamera, tilted, D).getPosition(),
             Point3F(0, 0, 0));

   // A camera turned about Z only: both facing modes give the camera's turn and a half turn, before
   // the default rotation.
   const F32 yaw = 1.1f;
   MatrixF turned(EulerAnglesF(0.0f, 0.0f, yaw), Point3F(5, -7, 30));
   // The half turn makes the node look back at the camera. The default rotation is multiplied on
   // the right, so it acts first, in the node's own space.
   const MatrixF facing = MatrixF(EulerAnglesF(0.0f, 0.0f, yaw + 3.14159265f)) * D;
   expectSameMatrix(CityCheckpointObject::nodeControlTransform(NodeControlFaceCamera, turned, D), facing,
                    "FACECAMERA");
   expectSameMatrix(CityCheckpointObject::nodeControlTransform(NodeControlFaceCameraLockZ, turned, D), facing,
                    "FACECAMERA_LOCKZ");
   // Pitched, the locked mode stays upright, and its forward and up axes shrink by the pitch's cosine
   // (the flattened direction is not normalised); the side axis keeps length 1.
   const MatrixF pitched = MatrixF(EulerAnglesF(0.0f, 0.0f, yaw)) * MatrixF(EulerAnglesF(0.6f, 0.0f, 0.0f));
   // An identity default rotation leaves the bare facing matrix, so its column lengths can be read
   // directly.
   const MatrixF upright =
       CityCheckpointObject::nodeControlTransform(NodeControlFaceCameraLockZ, pitched, MatrixF());
   // About 0.825 for the pitch of 0.6.
   const F32 shrink = std::cos(0.6f);
   EXPECT_NEAR(upright.getColumn(0).len(), 1.0f, 1e-5f);
   EXPECT_NEAR(upright.getColumn(1).len(), shrink, 1e-5f);
   EXPECT_NEAR(upright.getColumn(2).len(), shrink, 1e-5f);
   EXPECT_NEAR(upright.getColumn(1).z, 0.0f, 1e-6f) << "forward stays on the ground plane";
   EXPECT_NEAR(upright.getColumn(0).z, 0.0f, 1e-6f);
   // The direction expected is that of the unpitched camera's facing matrix, shortened by the same
   // cosine, so the pitch changes the length of forward but not its heading.
   const Point3F flatForward = MatrixF(EulerAnglesF(0.0f, 0.0f, yaw + 3.14159265f)).getColumn(1) * shrink;
   EXPECT_NEAR(upright.getColumn(1).x, flatForward.x, 1e-5f);
   EXPECT_NEAR(upright.getColumn(1).y, flatForward.y, 1e-5f);

   // Straight down, no yaw: the ground direction up the screen is +y, so ICONUP is the quarter turn
   // about X.
   MatrixF down;
   // Column 0 is the camera's right, column 1 its forward and column 2 its up: it looks along -z
   // with +y at the top of the screen.
   down.setColumn(0, Point3F(1, 0, 0));
   down.setColumn(1, Point3F(0, 0, -1));
   down.setColumn(2, Point3F(0, 1, 0));
   down.setPosition(Point3F(0, 0, 100));
   expectSameMatrix(CityCheckpointObject::nodeControlTransform(NodeControlIconUp, down, MatrixF()),
                    MatrixF(EulerAnglesF(3.14159265f / 2.0f, 0, 0)), "ICONUP looking down");

   // At the horizon the rays miss the ground: the inverse of the camera's yaw.
   MatrixF level(EulerAnglesF(0.0f, 0.0f, 0.7f), Point3F(0, 0, 50));
   // The level camera stands 50 above the ground but its view runs parallel to it, so no ground
   // direction can be found and the yaw of 0.7 is undone instead.
   MatrixF unturn(EulerAnglesF(0.0f, 0.0f, 0.7f));
   unturn.inverse();
   expectSameMatrix(CityCheckpointObject::nodeControlTransform(NodeControlIconUp, level, MatrixF()), unturn,
                    "ICONUP fallback");
}

TEST_F(CityCheckpointObjectTest, ATimedMoveArrivesAfterItsTicks)
{
   CityCheckpointObject* icon = make();
   ASSERT_NE(icon, nullptr);
   icon->moveToTargetInXMs(Point3F(10, 0, 0), 100.0f);
   // Three ticks of 32 ms make 96 ms, just short of 100. The fourth reaches 128, and the object
   // must stop exactly on the target instead of running 28 ms past it.
   for (int tick = 0; tick < 3; tick++)
      icon->tickStep(nullptr);
   EXPECT_LT(icon->transformPosition().x, 10.0f) << "96 ms is not enough";
   icon->tickStep(nullptr);
   EXPECT_EQ(icon->transformPosition(), Point3F(10, 0, 0));
   // Moves this short finish inside the call, with no tick. The y coordinate differs between the
   // rows, so the second can't pass on the position left by the first.
   for (F32 ms : {0.0f, 0.5f})
   {
      icon->moveToTargetInXMs(Point3F(0, ms, 3), ms);
      EXPECT_EQ(icon->transformPosition(), Point3F(0, ms, 3)) << ms << " ms jumps";
   }
   // With iconScaleObject set, a tick writes the icon scale over the object's own scale, so the
   // (2, 3, 4) set here is lost.
   icon->iconScaleObject = true;
   icon->setScale(Point3F(2, 3, 4));
   icon->tickStep(nullptr);
   EXPECT_EQ(icon->getScale(), Point3F(1, 1, 1)) << "before any render the icon scale is 1";
}

TEST_F(CityCheckpointObjectTest, PolysoupAsksForTheVisibleMesh)
{
   const struct
   {
      const char* value;
      TSMeshType type;
   } rows[] = {
       {"TRUE", TSMeshVisible}, {"2", TSMeshVisible}, {"false", TSMeshCollision}, {"0", TSMeshCollision}};
   for (const auto& row : rows)
   {
      // The field acts only as a switch: writing it sets the collision type, and any value is then
      // gone. "TRUE" and "2" both count as true, so neither letter case nor the exact number
      // matters.
      CityCheckpointObject* icon = make(std::string("usePolysoup = \"") + row.value + "\";");
      ASSERT_NE(icon, nullptr) << row.value;
      EXPECT_EQ(icon->collisionType(), row.type) << row.value;
      EXPECT_STREQ(eval("return $icon.usePolysoup;").c_str(), "") << "the field is removed";
   }
}

TEST_F(CityCheckpointObjectTest, ThePhysicsPluginGetsAStaticBodyOfTheCollisionType)
{
   // The scope supplies the test plugin that makes the bodies, so it has to exist before the
   // objects do. The casts to PhysicsTest types below rely on it.
   PhysicsTest::PluginScope scope;
   PhysicsTest::World& client = scope.plugin.world("client");
   const struct
   {
      const char* type;
      bool body;
   } rows[] = {{"None", false}, {"Bounds", true}, {"Visible Mesh", true}};
   for (const auto& row : rows)
   {
      CityCheckpointObject* icon = make(std::string("collisionType = \"") + row.type + "\";");
      ASSERT_NE(icon, nullptr) << row.type;
      auto* body = static_cast<PhysicsTest::Body*>(icon->getPhysicsBody());
      EXPECT_EQ(body != nullptr, row.body) << row.type;
      if (body)
      {
         // The body belongs to the "client" world, names the object as its owner and has mass 0,
         // which is what makes it static.
         EXPECT_EQ(body->world, &client) << row.type;
         EXPECT_EQ(body->owner, icon) << row.type;
         EXPECT_EQ(body->mass, 0.0f) << row.type;
         EXPECT_EQ(body->flags, 0u) << row.type;
      }
      // Deleting the object must take its body out of the world, which also leaves the world empty
      // for the next row.
      icon->deleteObject();
      EXPECT_TRUE(client.bodies.empty()) << row.type << ": the body goes with the object";
   }

   // Bounds: one box of half the object box, following the object's moves and its scale.
   CityCheckpointObject* icon = make("collisionType = \"Bounds\";");
   ASSERT_NE(icon, nullptr);
   const Point3F extents = icon->getObjBox().getExtents();
   // Fetches the body afresh on each call, because a change of scale replaces it and an earlier
   // pointer would dangle. Without a body it gives zero extents, so a comparison fails instead of
   // reading through null.
   auto boxOf = [&]()
   {
      auto* body = static_cast<PhysicsTest::Body*>(icon->getPhysicsBody());
      return body ? static_cast<PhysicsTest::Collision*>(body->collision.get())->bounds.getExtents()
                  : Point3F(0, 0, 0);
   };
   EXPECT_EQ(boxOf(), extents);
   icon->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, 0, 0)));
   ASSERT_NE(icon->getPhysicsBody(), nullptr);
   // A move reaches the body through its transform; the box itself is unchanged.
   EXPECT_EQ(static_cast<PhysicsTest::Body*>(icon->getPhysicsBody())->transform.getPosition(),
             Point3F(3, 0, 0));
   icon->setScale(Point3F(2, 1, 1));
   EXPECT_EQ(boxOf(), Point3F(extents.x * 2, extents.y, extents.z)) << "rebuilt at the new scale";
   // One body is left after the rebuild, so the old one was removed when the new one was made.
   EXPECT_EQ(client.bodies.size(), 1u);

   // In the editor the rebuild waits until the scale has rested for 500 ms; a later change restarts
   // the wait, and one body is made at the end.
   SceneManager::setEditorEnabled(true);
   // Counts the bodies made so far, not those alive, so a body built and replaced during the wait
   // would still show up.
   const U32 made = scope.plugin.bodiesMade;
   icon->setScale(Point3F(3, 1, 1));
   Sim::advanceTime(300);
   icon->setScale(Point3F(4, 1, 1));
   // This is 799 ms after the first change but only 499 after the second. The box still has the
   // double width from before, so the first change's wait was dropped.
   Sim::advanceTime(499);
   EXPECT_EQ(boxOf(), Point3F(extents.x * 2, extents.y, extents.z)) << "not yet";
   Sim::advanceTime(1);
   EXPECT_EQ(boxOf(), Point3F(extents.x * 4, extents.y, extents.z));
   // The scale of 3 was never built: only the last value led to a body.
   EXPECT_EQ(scope.plugin.bodiesMade, made + 1);
   // The editor flag is global; left on, it would delay body rebuilds in later tests.
   SceneManager::setEditorEnabled(false);
   // Gone before the plugin's worlds are, which its body still names.
   icon->deleteObject();
   EXPECT_TRUE(client.bodies.empty());
}

TEST_F(CityCheckpointObjectTest, ShapeErrorsNameTheCheckpointClass)
{
   const struct
   {
      const char* fields;
      const char* error;
   } rows[] = {
       {"", "CityCheckpointObject::_createShape() - No shape name!"},
       {"shapeName = \"shapes/nothing.dts\";",
        "CityCheckpointObject::_createShape() - Unable to load shape: "},
   };
   for (const auto& row : rows)
   {
      // Both rows end with the same onAdd error, so the capture is emptied first to stop the first
      // row's message from satisfying the second.
      mCapture.clear();
      eval((std::string("$icon = new CityCheckpointObject() { ") + row.fields + " };").c_str());
      // A failed shape makes registration fail, so the object can't be found afterwards.
      EXPECT_EQ(Sim::lookupObject(Con::readVariable("$icon")), nullptr) << row.error;
      bool found = false;
      for (const auto& line : mCapture.all())
         found = found || (line.level == ConsoleLogLevelError && line.text.rfind(row.error, 0) == 0);
      EXPECT_TRUE(found) << row.error;
      EXPECT_TRUE(
          mCapture.has(ConsoleLogLevelError, "CityCheckpointObject::onAdd() - Shape creation failed!"));
   }
}

TEST_F(CityCheckpointObjectTest, TheAmbientStepsInTicksUnlessTheMatchHoldsIt)
{
   auto animated = TSShapeTest::makeFixtureShape();
   // Renames the fixture's "walk" sequence to "ambient", the name the object looks for when it
   // picks a sequence to play by itself.
   for (TSShape::Sequence& sequence : animated->sequences())
      if (std::string(animated->nameAt(sequence.nameIndex)) == "walk")
         sequence.nameIndex = TSShapeTest::addShapeName(*animated, "ambient");
   writeShapeFile("shapes/animated.dts", *animated);
   eval("$icon = new CityCheckpointObject() { shapeName = \"shapes/animated.dts\"; };");
   auto* icon = Sim::lookupObjectOf<CityCheckpointObject>(Con::readVariable("$icon"));
   ASSERT_NE(icon, nullptr);
   ASSERT_NE(icon->ambientThread(), nullptr);
   TSShapeInstance* instance = icon->shapeInstance();
   TSThread* thread = icon->ambientThread();
   // Runs one kind of time step and returns how far it moved the ambient thread. The text picks
   // the step: a tick, a frame of 0.25 s, or 100 ms of the process list's static animation.
   auto stepped = [&](const char* what)
   {
      const F32 before = instance->threadTime(thread);
      if (std::string(what) == "tick")
         icon->tickStep(nullptr);
      else if (std::string(what) == "frame")
         icon->advanceFrame(0.25f);
      else
         ClientProcessList::get()->advanceStaticAnimation(100);
      return instance->threadTime(thread) - before;
   };
   // Without a match only the ticks step it: neither frames nor the match's clock.
   EXPECT_NEAR(stepped("tick"), 0.032f, 1e-5f);
   EXPECT_EQ(stepped("frame"), 0.0f);
   EXPECT_EQ(stepped("clock"), 0.0f);

   // Once the match object is registered, ticks move the thread only in the city view or with the
   // planning camera; either flag is enough.
   DedavudeZozoroz* manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   const struct
   {
      bool cityView, planningCam;
      F32 step;
   } rows[] = {{false, false, 0.0f}, {true, false, 0.032f}, {false, true, 0.032f}, {true, true, 0.032f}};
   for (const auto& row : rows)
   {
      gInCityView = row.cityView;
      gUsePlanningCam = row.planningCam;
      EXPECT_NEAR(stepped("tick"), row.step, 1e-5f) << row.cityView << row.planningCam;
   }
   // Both flags are globals and the match object is found by other code, so they are put back for
   // the tests that follow.
   gInCityView = false;
   gUsePlanningCam = false;
   manager->deleteObject();
}

TEST_F(CityCheckpointObjectTest, AMaterialOverrideIsMadeOrTaken)
{
   CityCheckpointObject* icon = make();
   ASSERT_NE(icon, nullptr);
   EXPECT_EQ(eval("return $icon.setupMaterialOverride();"), "_" + std::to_string(icon->getId()))
       << "a new override is named after the object's name (none) and id";
   eval("new MaterialOverrideUniform(GivenOverride);");
   // A given override is used as it is: its own name comes back and no name is made from the
   // object's id.
   EXPECT_EQ(eval("return $icon.setupMaterialOverride(GivenOverride);"), "GivenOverride");
}

TEST_F(CityCheckpointObjectTest, TheSquadIconSetIsResetAndListed)
{
   CityCheckpointObject* icon = make("nodeControl = \"eye=ICONUP\";");
   ASSERT_NE(icon, nullptr);
   // The reset works on the members of the set with this name, so the icon has to be added before
   // the call. It drops the shape and makes it again, and node indices belong to a shape, so the
   // entries must be looked up anew.
   eval("new SimSet(SquadIconSet); SquadIconSet.add($icon); resetCityCheckpointObjects();");
   ASSERT_NE(icon->shapeInstance(), nullptr) << "the shape is made again";
   ASSERT_EQ(icon->nodeControlEntries().size(), 1u);
   const S32 node = icon->nodeControlEntries()[0].nodeIndex;
   EXPECT_GE(node, 0) << "and its entries resolved again";
   eval("$icon.resetShape();");
   // The same shape file gives the same index after a reset of this one object.
   EXPECT_EQ(icon->nodeControlEntries()[0].nodeIndex, node);
   // Discards what was printed so far, so the text below comes from the debug command alone.
   takeLines();
   eval("debugCityCheckpointObjects();");
   std::string printed;
   for (const std::string& line : takeLines())
      printed += line + "\n";
   EXPECT_NE(printed.find("Object[0]\ndoIconScale=N, objScale=1.000000,1.000000,1.000000\nXFM\n"),
             std::string::npos)
       << printed;
   // An entry prints its node name, the resolved index in brackets and the number of its mode,
   // here ICONUP.
   EXPECT_NE(printed.find("NodeControl[0] eye(" + std::to_string(node) + ") 5\nNodeXFM\n"), std::string::npos)
       << printed;
   EXPECT_NE(printed.find("--"), std::string::npos);
}

TEST_F(CityCheckpointObjectTest, ASkinFromScriptRenamesTheTargets)
{
   // A target is renamed only to a name the material manager maps.
   const bool ownManager = MaterialManager::get() == nullptr;
   // The manager is global. The test makes one only if there is none, and at the end destroys only
   // the one it made.
   if (ownManager)
      MaterialManager::createGlobal();
   // Registers "blueMat" and "redMat" as known names, which the renaming needs.
   for (const char* name : {"blue", "red"})
      MaterialManager::get()->bindTextureToMaterial(String(name) + "Mat", String(name) + "Skin");
   // Reads the name of the shape's first material, the one the skins below rename.
   auto target = [](TSStatic* shape)
   { return std::string(shape->shapeInstance()->getMaterialList()->getMaterialName(0).chars()); };

   // Written before the shape exists, the skin is applied when it is made; later writes apply at
   // once, a piece without "=" renaming from the name applied last.
   CityCheckpointObject* icon = make("skin = \"box=blue\";");
   ASSERT_NE(icon, nullptr);
   // The part before "=" is replaced by the part after it, so "boxMat" becomes "blueMat".
   EXPECT_EQ(target(icon), "blueMat");
   eval("$icon.skin = \"red\";");
   // "red" names nothing to replace, so the last applied name "blue" is used and "blueMat" becomes
   // "redMat".
   EXPECT_EQ(target(icon), "redMat");
   EXPECT_EQ(eval("return $icon.skin;"), "red");
   eval("$icon.resetShape();");
   // The skin field still says "red", but after the reset there is no earlier name it could
   // replace, so the material keeps the name from the file.
   EXPECT_EQ(target(icon), "boxMat") << "a new shape starts from no applied name";

   // A plain static shape takes no skin from script.
   eval("$plain = new TSStatic() { shapeName = \"shapes/box.dts\"; skin = \"box=blue\"; };");
   TSStatic* plain = Sim::lookupObjectOf<TSStatic>(Con::readVariable("$plain"));
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(target(plain), "boxMat");
   // Both objects go before the material manager does, as their shapes hold material lists.
   plain->deleteObject();
   icon->deleteObject();
   if (ownManager)
      MaterialManager::destroyGlobal();
}

TEST_F(CityCheckpointObjectTest, AChangedMaterialIsPreparedForMeshesWithTangents)
{
   const bool ownManager = MaterialManager::get() == nullptr;
   if (ownManager)
      MaterialManager::createGlobal();
   CityCheckpointObject* icon = make();
   ASSERT_NE(icon, nullptr);
   eval("new Material(IconChangedMat);");
   // Names the material to replace, leaves the second argument empty and gives the new material
   // last.
   eval("$icon.changeMaterial(\"boxMat\", \"\", IconChangedMat);");
   // The change acts on the object's own shape instance, so the new material is looked for in that
   // instance's list.
   MatInstance* instance = icon->shapeInstance()->getMaterialList()->getMaterialInst(0);
   ASSERT_NE(instance, nullptr);
   EXPECT_EQ(instance->getMaterial(), Sim::lookupObject("IconChangedMat"));
   ASSERT_NE(instance->builtVertexFormat(), nullptr);
   // The instance must be built for the vertex format with tangent and binormal. The descriptions
   // are compared, so an equal format held in another object passes too.
   EXPECT_EQ(instance->builtVertexFormat()->descriptionText(), GFXVertexPNTTB::format()->descriptionText());
   icon->deleteObject();
   if (ownManager)
      MaterialManager::destroyGlobal();
}

TEST_F(CityCheckpointObjectTest, EachFieldIsListedOnce)
{
   CityCheckpointObject* icon = make();
   ASSERT_NE(icon, nullptr);
   std::map<std::string, S32> seen;
   // Group and array markers (negative types) repeat by design.
   for (const ConsoleField& field : icon->getFieldList())
      if (field.name && field.type >= 0)
         seen[VL2Test::lowerCase(field.name)]++;
   for (const auto& [name, count] : seen)
      EXPECT_EQ(count, 1) << name;
   // "isPlanOverlay" is the static shape's field; scripts read back what they write.
   EXPECT_EQ(seen.count("isplanoverlay"), 1u);
   // A true flag reads back as "1", not as the word that was written.
   eval("$icon.isPlanOverlay = true;");
   EXPECT_EQ(eval("return $icon.isPlanOverlay;"), "1");
   icon->deleteObject();
}

// Adds nothing to the ghosting fixture; it only gives these tests their own suite name.
class CityCheckpointNetTest : public ShapeBaseTestSupport::ShapeGhostFixture
{
};

TEST_F(CityCheckpointNetTest, TheCheckpointIsNeverGhosted)
{
   eval("$icon = new CityCheckpointObject() { shapeName = \"shapes/box.dts\"; };");
   auto* icon = Sim::lookupObjectOf<CityCheckpointObject>(Con::readVariable("$icon"));
   ASSERT_NE(icon, nullptr);
   // The checkpoint has to be in the scene container like the box beside it, so that its lack of a
   // ghost can't be put down to being outside the scene.
   if (!icon->getContainer())
      inContainer(icon);
   passes(8);
   // Proves that the passes did ghost something. Without it, the two checks below would also hold
   // on a connection that sends nothing.
   EXPECT_NE(shape->clientObject(), nullptr) << "ghosting runs";
   EXPECT_EQ(server->ghostIndexOf(icon), -1);
   EXPECT_EQ(icon->clientObject(), nullptr);
}
} // namespace

namespace
{
// The shape methods answer for the checkpoint in script, with any number of arguments where they
// take none, and through the checkpoint's own exports.
TEST_F(CityCheckpointObjectTest, TheShapeMethodsAnswerInScriptAndThroughTheExports)
{
   CityCheckpointObject* icon = make();
   ASSERT_NE(icon, nullptr);
   // The extra argument is ignored; it neither fails the call nor changes the answer.
   EXPECT_STREQ(Con::evaluateScript("return $icon.getModelFile(\"ignored\");"), "shapes/box.dts");
   const std::string count = Con::evaluateScript("return $icon.getTargetCount(1, 2);");
   EXPECT_EQ(count, std::to_string(icon->targetCount()));
   // Stays in force to the end of the test, so both export calls run inside it.
   ConsoleTest::EngineInitializedScope initialized;
   // The template names the engine's signature first and the type used for the call second; the
   // object is passed beside the export's name.
   EXPECT_EQ((ConsoleTest::callMethodExport<S32, S32()>("fnCityCheckpointObject_getTargetCount", icon)),
             icon->targetCount());
   // Wrapped in String so that the texts are compared and not the pointers.
   EXPECT_EQ(String(ConsoleTest::callMethodExport<const char*, const char*()>(
                 "fnCityCheckpointObject_getModelFile", icon)),
             String("shapes/box.dts"));
   icon->deleteObject();
}
} // namespace
