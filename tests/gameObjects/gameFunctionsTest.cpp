// The "3D" module's globals: the field-of-view clamps and zoom steps, the type-mask constants, the
// easing constants, the container search and the exports' not-initialised lines.

#include "gameObjects/gameFunctions.h"

#include "console/scriptObjectTestSupport.h"
#include "console/scriptTestSupport.h"
#include "core/module.h"
#include "platform/platformTime.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The camera's field of view and zoom speed are global and outlive a test, so the fixture puts
// them back on both sides of each test. The expected numbers below assume 90 degrees and speed 500
// at the start.
class GameFunctionsTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      setCameraFovNow(90.0f);
      GameFunctions::setZoomSpeed(500);
      // This step runs with the camera already at its target, so it moves nothing. The step takes
      // no time argument and goes by the platform clock, so this call also gives the first
      // measured step a fresh starting point.
      stepCameraZoom();
   }
   void TearDown() override
   {
      // Objects leave the global container before they are deleted. In the other order the
      // container would be handed a pointer to an object that is already gone.
      for (SceneObject* object : mPlaced)
      {
         SceneContainer::global().removeObject(object);
         object->deleteObject();
      }
      setCameraFovNow(90.0f);
      GameFunctions::setZoomSpeed(500);
      ScriptRunTest::ScriptFixture::TearDown();
   }

   /// A registered object of 'mask' in the container, a unit box around 'at'.
   SceneObject* place(U32 mask, const Point3F& at)
   {
      SceneObject* object = new SceneObject();
      object->setTypeMask(mask);
      // The box is relative to the object, so an object at x = 1 covers 0.5 to 1.5. The search
      // test depends on these half-unit margins.
      object->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
      MatrixF transform;
      transform.setPosition(at);
      object->setTransform(transform);
      // This has to be EXPECT: a fatal ASSERT returns without a value, which does not compile in a
      // function that returns a pointer.
      EXPECT_TRUE(object->registerWithSim());
      SceneContainer::global().addObject(object);
      mPlaced.push_back(object);
      return object;
   }

   // Filled by place() and emptied of its objects in TearDown, so a test must not delete a placed
   // object itself.
   std::vector<SceneObject*> mPlaced;
};
} // namespace

TEST_F(GameFunctionsTest, FieldOfViewAndZoomSpeedAreClamped)
{
   // Captureless lambdas convert to the plain function pointer 'read', which lets one table hold
   // both the F32 and the S32 getter. The speeds used here convert to F32 exactly.
   const struct
   {
      const char* call;
      F32 (*read)();
      F32 expected;
   } cases[] = {
       {"setFov(0);", GameFunctions::targetCameraFov, 1.0f},
       {"setFov(500);", GameFunctions::targetCameraFov, 179.0f},
       {"setFov(60.5);", GameFunctions::targetCameraFov, 60.5f},
       {"setZoomSpeed(-5);", [] { return F32(GameFunctions::cameraZoomSpeed()); }, 0.0f},
       {"setZoomSpeed(9999);", [] { return F32(GameFunctions::cameraZoomSpeed()); }, 2000.0f},
       {"setZoomSpeed(250);", [] { return F32(GameFunctions::cameraZoomSpeed()); }, 250.0f},
   };
   // Out-of-range input is moved to the nearest bound, not refused: setFov(500) leaves 179, where
   // a refusal would have kept the 1 of the row before.
   for (const auto& c : cases)
   {
      eval(c.call);
      EXPECT_EQ(c.read(), c.expected) << c.call;
   }
}

TEST_F(GameFunctionsTest, TheZoomStepsTowardsItsTargetWithoutPassingIt)
{
   eval("setFov(45);");
   // Speed 500 means 90 degrees in 500 ms, so 125 ms is worth 22.5 degrees: 90, 67.5, 45. The
   // third step has time for another 22.5 but must stay at 45.
   const F32 expected[] = {67.5f, 45.0f, 45.0f};
   for (F32 fov : expected)
   {
      Platform::advanceTime(125);
      stepCameraZoom();
      EXPECT_EQ(GameFunctions::cameraFov(), fov);
      // The script variable has to follow the stepped value, not the target. It is compared as
      // text: to_string(S32(67.5)) gives "67" and the suffix makes it "67.5", while 45 has no
      // fraction.
      EXPECT_EQ(std::string(Con::readVariable("$cameraFov")),
                std::to_string(S32(fov)) + (fov == 67.5f ? ".5" : ""));
   }
   // Zooming out moves up just the same.
   eval("setFov(90);");
   // 250 ms is worth 45 degrees, exactly the way from 45 back to 90.
   Platform::advanceTime(250);
   stepCameraZoom();
   EXPECT_EQ(GameFunctions::cameraFov(), 90.0f);

   // Speed 0 jumps at the first step.
   eval("setZoomSpeed(0); setFov(30);");
   // At speed 500 a single millisecond would move 0.18 degrees, so arriving at 30 shows that the
   // elapsed time no longer matters.
   Platform::advanceTime(1);
   stepCameraZoom();
   EXPECT_EQ(GameFunctions::cameraFov(), 30.0f);
}

TEST_F(GameFunctionsTest, TheDefaultFovLeavesAZoomInProgressAlone)
{
   eval("setDefaultFov(70);");
   EXPECT_EQ(GameFunctions::targetCameraFov(), 70.0f);
   // 100 ms is worth 18 degrees, which takes the view from 90 to 72. The zoom is then still under
   // way when the next default arrives.
   Platform::advanceTime(100);
   stepCameraZoom();
   EXPECT_NE(GameFunctions::cameraFov(), 70.0f);
   eval("setDefaultFov(120);");
   EXPECT_EQ(GameFunctions::targetCameraFov(), 70.0f);
   // Setting the view directly ends the zoom by bringing the target along. The next default is
   // therefore taken up again, and 200 is clamped to 179.
   setCameraFovNow(80.0f);
   eval("setDefaultFov(200);");
   EXPECT_EQ(GameFunctions::targetCameraFov(), 179.0f);
}

TEST_F(GameFunctionsTest, TypeMaskAndEaseConstants)
{
   // Each type mask is a single bit, and the sequence skips 256 and 4096. The $Ease names form two
   // separate counts, directions from 0 to 2 and curves from 0 to 10, so equal numbers there are
   // no clash.
   const struct
   {
      const char* name;
      S32 value;
   } constants[] = {
       {"$TypeMasks::StaticObjectType", 1},
       {"$TypeMasks::EnvironmentObjectType", 2},
       {"$TypeMasks::TerrainObjectType", 4},
       {"$TypeMasks::WallObjectType", 8},
       {"$TypeMasks::WaterObjectType", 16},
       {"$TypeMasks::TriggerObjectType", 32},
       {"$TypeMasks::MarkerObjectType", 64},
       {"$TypeMasks::LightObjectType", 128},
       {"$TypeMasks::StaticShapeObjectType", 512},
       {"$TypeMasks::DynamicShapeObjectType", 1024},
       {"$TypeMasks::GameBaseObjectType", 2048},
       {"$TypeMasks::ShapeBaseObjectType", 8192},
       {"$TypeMasks::CameraObjectType", 16384},
       {"$TypeMasks::PlayerObjectType", 32768},
       {"$TypeMasks::ItemObjectType", 65536},
       {"$TypeMasks::VehicleObjectType", 131072},
       {"$TypeMasks::VehicleBlockerObjectType", 262144},
       {"$TypeMasks::ProjectileObjectType", 524288},
       {"$TypeMasks::ExplosionObjectType", 1048576},
       {"$TypeMasks::CorpseObjectType", 2097152},
       {"$TypeMasks::DebrisObjectType", 4194304},
       {"$TypeMasks::PhysicalZoneObjectType", 8388608},
       {"$Ease::InOut", 0},
       {"$Ease::In", 1},
       {"$Ease::Out", 2},
       {"$Ease::Linear", 0},
       {"$Ease::Quadratic", 1},
       {"$Ease::Cubic", 2},
       {"$Ease::Quartic", 3},
       {"$Ease::Quintic", 4},
       {"$Ease::Sinusoidal", 5},
       {"$Ease::Exponential", 6},
       {"$Ease::Circular", 7},
       {"$Ease::Elastic", 8},
       {"$Ease::Back", 9},
       {"$Ease::Bounce", 10},
   };
   for (const auto& c : constants)
      EXPECT_EQ(std::string(Con::readVariable(c.name)), std::to_string(c.value)) << c.name;
   // 1 + 4 + 8 + 512 = 525: the constants must work as integers in script bit operations, not just
   // read back as the right text.
   EXPECT_EQ(eval("return $TypeMasks::StaticObjectType | $TypeMasks::TerrainObjectType |"
                  " $TypeMasks::WallObjectType | $TypeMasks::StaticShapeObjectType;"),
             "525");
   // Constants refuse assignments.
   eval("$TypeMasks::PlayerObjectType = 3;");
   EXPECT_STREQ(Con::readVariable("$TypeMasks::PlayerObjectType"), "32768");
}

TEST_F(GameFunctionsTest, ModulesTakeTheirPlacesInTheStartUpAndShutdownOrders)
{
   struct Case
   {
      Module::Mode mode;
      const char* first;
      const char* then;
   };
   // Shutdown is not simply start-up reversed. "3D" starts after both "Process" and "Scene", yet
   // it shuts down before "Process" and after "Scene".
   const Case cases[] = {
       {Module::ModeInitialize, "Process", "3D"}, {Module::ModeInitialize, "Scene", "3D"},
       {Module::ModeShutdown, "3D", "Process"},   {Module::ModeShutdown, "3D", "Sim"},
       {Module::ModeShutdown, "Scene", "3D"},
   };
   for (const Case& c : cases)
   {
      const Vector<Module*> order = ModuleManager::orderFor(c.mode);
      Module* first = ModuleManager::findModule(c.first);
      Module* then = ModuleManager::findModule(c.then);
      // Both modules must exist before their places are compared. A null 'then' would be searched
      // for without success, count as the end of the order and let the comparison pass.
      ASSERT_NE(first, nullptr) << c.first;
      ASSERT_NE(then, nullptr) << c.then;
      // Gives the index in the order, or the order's size for a module that is not in it.
      const auto at = [&order](Module* module)
      { return std::find(order.begin(), order.end(), module) - order.begin(); };
      EXPECT_LT(at(first), at(then)) << c.first << " before " << c.then
                                     << (c.mode == Module::ModeInitialize ? " at start-up" : " at shutdown");
   }
   // These two are checked for having no dependencies in either mode, so they have no place in the
   // orders that a test could rely on.
   for (const char* name : {"MoveManager", "ProcessList"})
   {
      Module* module = ModuleManager::findModule(name);
      ASSERT_NE(module, nullptr) << name;
      EXPECT_FALSE(module->hasDependencies(Module::ModeInitialize)) << name;
      EXPECT_FALSE(module->hasDependencies(Module::ModeShutdown)) << name;
   }
}

TEST_F(GameFunctionsTest, TheContainerSearchWalksTheObjectsInTheBox)
{
   SceneObject* near = place(PlayerObjectType, Point3F(1.0f, 0.0f, 0.0f));
   SceneObject* far = place(PlayerObjectType, Point3F(50.0f, 0.0f, 0.0f));
   SceneObject* other = place(ItemObjectType, Point3F(0.0f, 1.0f, 0.0f));
   // Carries two type bits, and sharing one with the search mask is enough to be found. Its box
   // spans -2.5 to -1.5, so it also shows that a size of 2 reaches 2 units to either side of the
   // centre: a box 2 units wide in all would end at -1 and miss it.
   SceneObject* corner = place(PlayerObjectType | ItemObjectType, Point3F(-2.0f, -2.0f, 0.0f));
   (void)far;

   // Without a search begun, asking for the next object answers with the empty string, the same
   // answer that ends a walk.
   EXPECT_EQ(eval("return containerFindNext();"), "");
   std::vector<std::string> found;
   // Negative extents count by their size.
   std::string id = eval("return containerFindFirst($TypeMasks::PlayerObjectType, \"0 0 0\", -2, 2, 2);");
   while (!id.empty())
   {
      found.push_back(id);
      id = eval("return containerFindNext();");
   }
   // The container promises no order, so both lists of ids are sorted before they are compared.
   std::sort(found.begin(), found.end());
   std::vector<std::string> expected = {near->getIdString(), corner->getIdString()};
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(found, expected);
   EXPECT_EQ(eval("return containerFindNext();"), "");

   // 'corner' also matches the item mask but lies well outside this small box, so the first hit
   // has to be 'other'.
   EXPECT_EQ(eval("return containerFindFirst($TypeMasks::ItemObjectType, \"0 1 0\", 0.1, 0.1, 0.1);"),
             other->getIdString());
   EXPECT_EQ(eval("return containerFindFirst($TypeMasks::ItemObjectType, \"100 100 100\", 1, 1, 1);"), "");
}

TEST_F(GameFunctionsTest, TheExportsWaitForTheEngine)
{
   // The address of an export carries no type, so these must match the real signatures. Calling
   // through the wrong one is undefined behaviour.
   typedef void (*FovExport)(EngineArgRecord<F32>);
   typedef void (*SpeedExport)(EngineArgRecord<S32>);
   const struct
   {
      const char* binding;
      const char* prototype;
      const char* line;
   } exports[] = {
       {"fnsetDefaultFov", "void setDefaultFov( F32 defaultFOV )",
        "EngineAPI: Engine not initialized when calling setDefaultFov"},
       {"fnsetFov", "void setFov( F32 FOV )", "EngineAPI: Engine not initialized when calling setFov"},
       {"fnsetZoomSpeed", "void setZoomSpeed( S32 speed )",
        "EngineAPI: Engine not initialized when calling setZoomSpeed"},
   };
   for (const auto& e : exports)
   {
      const EngineFunctionInfo* info = ConsoleTest::findExport(e.binding);
      ASSERT_NE(info, nullptr) << e.binding;
      EXPECT_STREQ(ConsoleTest::exportPrototype(e.binding), e.prototype);
      // Drops lines logged earlier, so a match further down comes from this call.
      takeLines();
      if (std::string(e.binding) == "fnsetZoomSpeed")
         SpeedExport(info->address())({7});
      else
         FovExport(info->address())({33.0f});
      const std::vector<std::string> lines = takeLines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), e.line), lines.end()) << e.binding;
   }
   // 33 and 7 are both within the allowed ranges. Had the calls gone through, they would have been
   // stored, so the unchanged defaults show that the exports stopped before doing their work.
   EXPECT_EQ(GameFunctions::targetCameraFov(), 90.0f);
   EXPECT_EQ(GameFunctions::cameraZoomSpeed(), 500);
}
