// The motion-blur bin on the recording device: switching between the camera and object effects,
// the previous frame's world-to-screen handed to the effect, and in object mode the velocity
// buffer's meshes with the transform each had the frame before.

#include "renderBins/renderMotionBlurMgr.h"

#include "console/simTestSupport.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "renderBins/binMaterialFixture.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/sceneViewState.h"
#include "shaderGeneration/featureType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Fixture for the tests below, which run the bin against real post effects defined in script. The
// effects need a PostEffectManager, so one is created when none exists yet, and TearDown destroys
// only a manager created here.
class MotionBlurBinTest : public BinTest::BinMaterialFixture
{
protected:
   void SetUp() override
   {
      BinMaterialFixture::SetUp();
      mOwnsEffects = PostEffectManager::get() == nullptr;
      if (mOwnsEffects)
         PostEffectManager::createGlobal();
   }
   void TearDown() override
   {
      // Teardown runs in the reverse order of SetUp: the manager goes first, while what the base
      // fixture set up is still there.
      if (mOwnsEffects)
         PostEffectManager::destroyGlobal();
      BinMaterialFixture::TearDown();
   }

   /// Defines an effect of that name that accepts being enabled.
   PostEffect* effect(const char* name)
   {
      // The name is pasted unquoted into both the object and its onEnabled function, so it must be
      // a valid script identifier. The callback returning true is what lets enable() succeed. A
      // script that fails to run shows up as a null lookup, which callers check.
      eval((std::string("new PostEffect(") + name + ") { renderTime = \"PFXAfterDiffuse\"; };" + "function " +
            name + "::onEnabled(%this) { return true; }")
               .c_str());
      return Sim::lookupObjectOf<PostEffect>(name);
   }

   bool printed(const std::string& text, U32 level) const
   {
      // The whole line must match, not just a part of it, so the tests pin the exact wording of
      // each message.
      const std::vector<std::string> lines = linesAt(level);
      return std::find(lines.begin(), lines.end(), text) != lines.end();
   }

   bool mOwnsEffects = false;
};
} // namespace

TEST_F(MotionBlurBinTest, TheBlurTypeCarriesAnEnabledEffectOver)
{
   PostEffect* camera = effect("MotionBlurCameraFX");
   ASSERT_NE(camera, nullptr);
   auto* bin = new RenderMotionBlurMgr;
   ASSERT_TRUE(bin->registerWithSim());
   // No name is set here, yet the bin can be found by name once it is registered.
   EXPECT_EQ(Sim::lookupObjectOf<RenderMotionBlurMgr>("MotionBlurMgr"), bin);
   EXPECT_EQ(SimTest::callMethod(bin, {"getMotionBlurType"}), "Camera");
   EXPECT_EQ(SimTest::callMethod(bin, {"isMotionBlurEnabled"}), "0");
   SimTest::callMethod(bin, {"setMotionBlurEnabled", "1"});
   EXPECT_TRUE(camera->isEnabled());

   // Without "MotionBlurObjectFX": refused, the camera effect left disabled, the type kept.
   EXPECT_EQ(SimTest::callMethod(bin, {"setMotionBlurType", "Object"}), "0");
   EXPECT_TRUE(printed("Failed to set motion blur type, post effect \"MotionBlurObjectFX\" not found", 2));
   EXPECT_FALSE(camera->isEnabled());
   EXPECT_EQ(bin->blurType(), RenderMotionBlurMgr::Camera);

   // With it: the enabled camera effect hands over to the object effect.
   PostEffect* object = effect("MotionBlurObjectFX");
   ASSERT_NE(object, nullptr);
   // The refused switch left the camera effect disabled, so without this there would be no enabled
   // state to carry over to the object effect.
   camera->enable();
   EXPECT_EQ(SimTest::callMethod(bin, {"setMotionBlurType", "Object"}), "1");
   EXPECT_FALSE(camera->isEnabled());
   EXPECT_TRUE(object->isEnabled());
   EXPECT_EQ(SimTest::callMethod(bin, {"getMotionBlurType"}), "Object");
   EXPECT_EQ(SimTest::callMethod(bin, {"isMotionBlurEnabled"}), "1");

   // Texts are matched exactly.
   for (const char* text : {"object", "Camera ", ""})
   {
      // Wrong case, a trailing space and an empty text each return 0. The type is Object by now,
      // so wrongly accepting "Camera " would show as a change of type.
      EXPECT_EQ(SimTest::callMethod(bin, {"setMotionBlurType", text}), "0") << text;
      EXPECT_EQ(bin->blurType(), RenderMotionBlurMgr::Object) << text;
   }
   EXPECT_TRUE(printed("Unknown motion blur type, valid values are \"Camera\" or \"Object\".", 2));
   // The numeric setter has its own range check: 5 is no blur type and is refused.
   EXPECT_FALSE(bin->changeBlurType(5));

   // A pending one-time skip must not keep an explicit disable from reaching the effect.
   bin->skipActiveEffectOnce();
   bin->setActiveEffectEnabled(false);
   EXPECT_FALSE(object->isEnabled());
   // No pass holds the bin in this test, so it is deleted directly; the other tests add it to a
   // pass and delete that.
   bin->deleteObject();
}

TEST_F(MotionBlurBinTest, CameraModeHandsOverThePreviousWorldToScreen)
{
   PostEffect* camera = effect("MotionBlurCameraFX");
   ASSERT_NE(camera, nullptr);
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   auto* bin = new RenderMotionBlurMgr;
   ASSERT_TRUE(bin->registerWithSim());
   pass->addManager(bin);
   bin->setActiveEffectEnabled(true);

   // The frame before had these matrices; the frame records switch at each frame's end.
   MatrixF view;
   // A translation and an uneven scale do not commute, so a swapped product is caught: projection
   // * view moves by (2, 6, 12), view * projection by (1, 2, 3).
   view.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   MatrixF projection;
   projection.scale(Point3F(2.0f, 3.0f, 4.0f));
   PostEffectManager::get()->setFrameMatrices(view, projection);
   GFXDevice::eventSignal().raise(GFXDeviceEventEndOfFrame);

   SceneTest::PrivateScene scene;
   SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   // Nothing was submitted to the bin, so the matrix has to be handed over even with an empty
   // element list.
   bin->renderElements(&state);
   MatrixF expected = projection * view;
   // The effect receives the transposed matrix. Element 3 tells the two layouts apart: it is the x
   // translation, 2 * 1 = 2, in one and 0 in the other, so the last check shows that the bin keeps
   // the transposed form too.
   expected.transpose();
   const PostEffect::EffectConst* constant = camera->findEffectConst("$prevWorldToScreen");
   ASSERT_NE(constant, nullptr);
   for (U32 i = 0; i < 16; i++)
      EXPECT_FLOAT_EQ(constant->matrixValue[i], expected[i]) << i;
   EXPECT_FLOAT_EQ(bin->prevWorldToScreen()[3], expected[3]);
   pass->deleteObject();
}

TEST_F(MotionBlurBinTest, ObjectModeTakesOnlyOpaqueMotionMeshes)
{
   effect("MotionBlurCameraFX");
   PostEffect* object = effect("MotionBlurObjectFX");
   ASSERT_NE(object, nullptr);
   RenderPassManager* pass = SimTest::make<RenderPassManager>();
   auto* bin = new RenderMotionBlurMgr;
   ASSERT_TRUE(bin->registerWithSim());
   pass->addManager(bin);

   // The other two materials each miss one condition: the second lacks the motionBlur flag, the
   // third has it but is translucent.
   MatInstance* moving = makeMaterial("Moving", "diffuseColor[0] = \"1 0 0 1\"; motionBlur = true;");
   MatInstance* still = makeMaterial("Still", "diffuseColor[0] = \"1 0 0 1\";");
   MatInstance* glass =
       makeMaterial("MovingGlass", "diffuseColor[0] = \"1 0 0 0.5\"; motionBlur = true; translucent = true;");
   ASSERT_TRUE(moving && still && glass);
   ASSERT_TRUE(moving->hasMotionBlur());
   auto submitAll = [&]
   {
      // Starting from an empty list makes each returned count stand for one round of three
      // submissions.
      bin->clearElements();
      for (MatInstance* material : {moving, still, glass})
      {
         MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
         inst->clear();
         inst->type = RenderInstType::Mesh().key();
         inst->materialInstance = material;
         // Submitting straight to the bin, not through the pass, makes the count the result of the
         // bin's own filter.
         bin->submitInstance(inst);
      }
      return bin->elements().size();
   };
   // Camera mode, and object mode with its effect off, take nothing.
   EXPECT_EQ(submitAll(), 0u);
   // The camera effect was never enabled, so the switch has nothing to carry over and the object
   // effect stays off until it is enabled below.
   ASSERT_TRUE(bin->setMotionBlurType("Object"));
   EXPECT_EQ(submitAll(), 0u);
   bin->setActiveEffectEnabled(true);
   EXPECT_EQ(submitAll(), 1u);
   EXPECT_EQ(static_cast<MeshRenderInst*>(bin->elements()[0].inst)->materialInstance, moving);

   // The velocity variant keeps the transform and the velocity of the first stage only.
   MatInstance* twoStage = makeMaterial(
       "MovingTwoStage", "diffuseColor[0] = \"1 0 0 1\"; diffuseColor[1] = \"0 1 0 1\"; motionBlur = true;");
   // The source material must really have a second stage, or the later check that the variant has
   // none would prove nothing.
   ASSERT_TRUE(twoStage && twoStage->hasPass(1));
   RenderMotionBlurMgr::ensureMotionBlurHook(twoStage);
   // A material without motion blur goes through the same call and must come out with no hook.
   RenderMotionBlurMgr::ensureMotionBlurHook(still);
   EXPECT_EQ(still->findHook(RenderMotionBlurMgr::MotionBlurMaterialHook::Type), nullptr);
   // The lookup is by the hook's own Type, which is what makes the downcast valid.
   auto* hook = static_cast<RenderMotionBlurMgr::MotionBlurMaterialHook*>(
       twoStage->findHook(RenderMotionBlurMgr::MotionBlurMaterialHook::Type));
   ASSERT_NE(hook, nullptr);
   ASSERT_NE(hook->matInstance(), nullptr);
   EXPECT_FALSE(hook->matInstance()->hasPass(1));
   const ShaderFeatureSet& features = hook->matInstance()->activeFeatures();
   EXPECT_TRUE(features.contains(MFT_MotionBlur));
   EXPECT_TRUE(features.contains(MFT_VertTransform));
   // The source sets diffuseColor, so its absence here shows that the variant drops colour
   // features and does not merely add velocity to them.
   EXPECT_FALSE(features.contains(MFT_DiffuseColor));
   pass->deleteObject();
}
