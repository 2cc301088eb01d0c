// The engine exports of the level and light classes: their prototypes, the create exports, and the
// method exports that refuse to run before the engine has started.

#include "gameObjects/effects/debugRenderHookNode.h"
#include "gameObjects/world/convexShape.h"
#include "gameObjects/world/groundPlane.h"
#include "gameObjects/world/levelInfo.h"
#include "gameObjects/world/lightDescription.h"
#include "gameObjects/world/pointLight.h"

#include "console/consoleTestSupport.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/// Calls the export 'name' of a method of class C without arguments besides the object, or with one.
template<class C, class... A> void callMethodExport(const char* name, C* object, A... args)
{
   // The record is filled by position, object first and then the arguments in call order, so C and
   // A have to match the export's own signature. Callers therefore name C outright: a PointLight
   // pointer passed with C = LightBase converts to LightBase*, the type that export's record
   // holds.
   typedef typename EngineMethodRecordOf<C, void(A...)>::type Record;
   const EngineFunctionInfo* info = ConsoleTest::findExport(name);
   // A fatal assertion in a helper returns from the helper alone. The null entry is not
   // dereferenced below, and the calling test goes on with its next line.
   ASSERT_NE(info, nullptr) << name;
   // The table holds an untyped address. The cast puts the signature back, and the compiler cannot
   // check it against the real function.
   auto function = reinterpret_cast<void (*)(Record)>(info->address());
   function(Record{object, args...});
}

// Both tests share the simulation set up by the base fixture; the capture lets them read what a
// refused call reports.
class WorldExportsTest : public SimTest::SimFixture
{
protected:
   ConsoleTest::LevelCapture mCapture;
};
} // namespace

TEST_F(WorldExportsTest, CreateAndTypeExports)
{
   // The export names are put together from the class name: PointLight gives fnPointLight_create
   // and fnPointLight_staticGetType.
   for (const char* className :
        {"LevelInfo", "LightBase", "PointLight", "SpotLight", "LightAnimData", "LightFlareData",
         "LightDescription", "ConvexShape", "GroundPlane", "DebugRenderHookNode"})
   {
      const std::string create = std::string("fn") + className + "_create";
      const std::string type = std::string("fn") + className + "_staticGetType";
      EXPECT_EQ(std::string(ConsoleTest::exportPrototype(create.c_str())),
                std::string(className) + "* create()");
      EXPECT_STREQ(ConsoleTest::exportPrototype(type.c_str()), "const EngineTypeInfo* staticGetType()");
   }
   typedef PointLight* (*Create)();
   // Calls one create export through its raw address, as an outside caller would, to see that the
   // object arrives registered and with one reference held.
   Create create = Create(ConsoleTest::findExport("fnPointLight_create")->address());
   PointLight* light = create();
   ASSERT_NE(light, nullptr);
   EXPECT_TRUE(light->isProperlyAdded());
   EXPECT_EQ(light->refCount(), 1u);
   light->deleteObject();
   // Each class has two console types, one under its own name and one with the Ref ending, and
   // both must be found by name.
   for (const char* type : {"TypeLevelInfo",           "TypeLevelInfoRef",
                            "TypeLightBase",           "TypeLightBaseRef",
                            "TypePointLight",          "TypePointLightRef",
                            "TypeSpotLight",           "TypeSpotLightRef",
                            "TypeLightAnimData",       "TypeLightAnimDataRef",
                            "TypeLightFlareData",      "TypeLightFlareDataRef",
                            "TypeLightDescription",    "TypeLightDescriptionRef",
                            "TypeConvexShape",         "TypeConvexShapeRef",
                            "TypeGroundPlane",         "TypeGroundPlaneRef",
                            "TypeDebugRenderHookNode", "TypeDebugRenderHookNodeRef"})
      EXPECT_NE(ConsoleBaseType::lookupByName(type), nullptr) << type;
}

TEST_F(WorldExportsTest, MethodExportsWaitForTheEngine)
{
   PointLight* light = SimTest::make<PointLight>();
   LightFlareData* flare = SimTest::make<LightFlareData>();
   LightDescription* description = SimTest::make<LightDescription>();
   // The animation is a marker: an apply that really runs clears it on this description, so its
   // presence shows whether the call got through.
   description->mAnimationData = SimTest::make<LightAnimData>();

   GroundPlane* ground = SimTest::make<GroundPlane>();
   // A postApply that runs turns 4 into 16, so a value still at 4 proves that the refused call
   // never reached the object.
   ground->mSquareSize = 4;

   // Drops whatever was logged while the objects were made, so the searches below see lines from
   // the calls alone.
   mCapture.clear();
   callMethodExport<GroundPlane>("fnGroundPlane_postApply", ground);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "EngineAPI: Engine not initialized when calling GroundPlane::postApply"));
   EXPECT_EQ(ground->mSquareSize, 4.0f);
   // The light starts enabled, so asking for false would show if the call were carried out.
   callMethodExport<LightBase>("fnLightBase_setLightEnabled", light, false);
   callMethodExport<LightFlareData>("fnLightFlareData_apply", flare);
   callMethodExport<LightDescription>("fnLightDescription_apply", description);
   // The message names the class that declares the method, so the call on a PointLight is reported
   // as LightBase::setLightEnabled.
   for (const char* name : {"LightBase::setLightEnabled", "LightFlareData::apply", "LightDescription::apply"})
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                               std::string("EngineAPI: Engine not initialized when calling ") + name))
          << name;
   EXPECT_TRUE(light->isLightEnabled());
   EXPECT_NE(description->mAnimationData, nullptr);

   // From here to the end of the test the engine counts as started. The same calls on the same
   // objects now take effect, which shows that the start state alone held them back.
   ConsoleTest::EngineInitializedScope started;
   callMethodExport<GroundPlane>("fnGroundPlane_postApply", ground);
   EXPECT_EQ(ground->mSquareSize, 16.0f);
   callMethodExport<LightBase>("fnLightBase_setLightEnabled", light, false);
   EXPECT_FALSE(light->isLightEnabled());
   callMethodExport<LightDescription>("fnLightDescription_apply", description);
   EXPECT_EQ(description->mAnimationData, nullptr) << "a local description keeps no animation";
}
