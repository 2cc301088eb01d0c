// Post effects drawn on the OpenGL device (SDL's offscreen driver on Mesa): an effect inverting the
// back-buffer copy, a chain through an own half-size target, named targets, clearing, noise tiles,
// on-demand effects reading each other, and effects run around a named bin of a rendered view.

#include "postEffects/postEffect.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxRenderView.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/glTestSupport.h"
#include "lighting/lightInfo.h"
#include "lighting/recordingLightManager.h"
#include "materials/customMaterial.h"
#include "materials/materialGLSupport.h"
#include "materials/materialManager.h"
#include "materials/processedCustomMaterial.h"
#include "math/mRandom.h"
#include "platformPOSIX/posixVolume.h"
#include "postEffects/postEffectManager.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneTestSupport.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace
{
// The input texture inverted.
const char* const kInvertShader = "in vec2 uv0;\n"
                                  "uniform sampler2D inputTex;\n"
                                  "out vec4 OUT_col;\n"
                                  "void main()\n"
                                  "{\n"
                                  "   OUT_col = vec4(1.0 - texture(inputTex, uv0).rgb, 1.0);\n"
                                  "}\n";

// A colour given by script.
const char* const kColourShader = "uniform vec4 colour;\n"
                                  "out vec4 OUT_col;\n"
                                  "void main()\n"
                                  "{\n"
                                  "   OUT_col = colour;\n"
                                  "}\n";

// The input texture as it is.
const char* const kCopyShader = "in vec2 uv0;\n"
                                "uniform sampler2D inputTex;\n"
                                "out vec4 OUT_col;\n"
                                "void main()\n"
                                "{\n"
                                "   OUT_col = texture(inputTex, uv0);\n"
                                "}\n";

// The size of stage 0 over 512 and the width share of its valid rectangle.
const char* const kStagesShader = "uniform vec2 texSize0;\n"
                                  "uniform vec4 rtParams0;\n"
                                  "out vec4 OUT_col;\n"
                                  "void main()\n"
                                  "{\n"
                                  "   OUT_col = vec4(texSize0 / 512.0, rtParams0.z, 1.0);\n"
                                  "}\n";

// The eye ray mapped into colour: x and z from -10..10 to 0..1, y as it is.
const char* const kEyeRayShader =
    "in vec3 wsEyeRay;\n"
    "out vec4 OUT_col;\n"
    "void main()\n"
    "{\n"
    "   OUT_col = vec4(wsEyeRay.x / 20.0 + 0.5, wsEyeRay.y, wsEyeRay.z / 20.0 + 0.5, 1.0);\n"
    "}\n";

const GLTest::Rgb kLeft{200, 50, 30};
const GLTest::Rgb kRight{10, 100, 220};

class PostEffectGL : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLTest::GLFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Sim::startUp();
      mSimStarted = true;
      mOwnsManager = PostEffectManager::get() == nullptr;
      if (mOwnsManager)
         PostEffectManager::createGlobal();
      mGame->folder().write("shaders/test/invertP.glsl", kInvertShader);
      mGame->folder().write("shaders/test/colourP.glsl", kColourShader);
      mGame->folder().write("shaders/test/copyP.glsl", kCopyShader);
      mGame->folder().write("shaders/test/stagesP.glsl", kStagesShader);
      mGame->folder().write("shaders/test/eyeRayP.glsl", kEyeRayShader);
      for (const char* name : {"invert", "colour", "copy", "stages", "eyeRay"})
         Con::evaluateScriptFormatted(
             "new ShaderData(%sShader) { OGLVertexShaderFile = \"shaders/common/postFx/gl/postFxV.glsl\"; "
             "OGLPixelShaderFile = \"shaders/test/%sP.glsl\"; samplerNames[0] = \"$inputTex\"; "
             "pixVersion = 2.0; };",
             name, name);
      Con::evaluateScript("$log = \"\";");
   }
   void TearDown() override
   {
      if (mOwnsManager)
         PostEffectManager::destroyGlobal();
      if (mSimStarted)
         Sim::shutDown();
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      GLTest::GLFixture::TearDown();
   }

   /// A registered effect (enabled through its onEnabled answer when the fields ask for it).
   static PostEffect* define(const std::string& name, const std::string& fields)
   {
      Con::evaluateScriptFormatted("function %s::onEnabled(%%this) { return true; }", name.c_str());
      Con::evaluateScript(("new PostEffect(" + name + ") { " + fields + " };").c_str());
      return dynamic_cast<PostEffect*>(Sim::lookupObject(name.c_str()));
   }

   /// The window: its left half kLeft, its right half kRight.
   void drawScene()
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, windowWidth(), windowHeight()));
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(kRight.r, kRight.g, kRight.b, 255), 1.0f,
                            0);
      mDevice->setWorldMatrix(MatrixF());
      mDevice->setViewMatrix(MatrixF());
      mDevice->applyOrthoPlanes(0.0f, F32(windowWidth()), F32(windowHeight()), 0.0f, 0.0f, 1.0f, false);
      mDevice->drawUtilOnDemand()->drawFilledRect(RectI(0, 0, windowWidth() / 2, windowHeight()),
                                                  ColorI(kLeft.r, kLeft.g, kLeft.b, 255));
   }

   /// The window holds one colour everywhere, within a step of 1.
   void expectFilled(GLTest::Rgb colour)
   {
      expectFrame(
          readFrame(), [colour](U32, U32) { return colour; }, 1);
   }

   /// Makes 'texture' a square colour texture, binds a texture target drawing into it and clears it.
   GFXTextureTargetRef bindTextureTarget(GFXTexHandle& texture, U32 side, const ColorI& clear)
   {
      texture.assignNew(side, side, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "other");
      GFXTextureTargetRef target = mDevice->newTextureTarget();
      target->attachTexture(GFXTextureTarget::Color0, texture);
      mDevice->bindRenderTarget(target);
      mDevice->clearTargets(GFXClearTarget, clear, 1.0f, 0);
      return target;
   }

   /// Draws the scene, runs the effect over it and expects the whole window in one colour.
   void expectRunPaints(PostEffect* effect, GFXTexHandle& chain, const GLTest::Rgb& colour,
                        const RectI* viewport = nullptr)
   {
      drawScene();
      effect->runEffect(nullptr, chain, viewport);
      expectFrame(
          readFrame(), [&](U32, U32) { return colour; }, 1);
   }

   U32 half() const { return U32(windowWidth() / 2); }
   static PostEffectManager& manager() { return *PostEffectManager::get(); }

   Korvex::FS::FileSystemRef mRoot;
   bool mSimStarted = false;
   bool mOwnsManager = false;
};

/// Counts the vertices of the array draws made while it lives.
class DrawnVertices
{
public:
   DrawnVertices()
   {
      sCount = 0;
      sReal = GLFunctions::table().glDrawArrays;
      GLFunctions::table().glDrawArrays = &draw;
   }
   ~DrawnVertices() { GLFunctions::table().glDrawArrays = sReal; }
   int vertices() const { return sCount; }

private:
   static void GLAPIENTRY draw(GLenum mode, GLint first, GLsizei count)
   {
      sCount += count;
      sReal(mode, first, count);
   }
   static inline int sCount = 0;
   static inline decltype(GLFunctionTable::glDrawArrays) sReal = nullptr;
};
} // namespace

TEST_F(PostEffectGL, InvertingTheBackBufferCopy)
{
   PostEffect* effect = define("PfxInvert", "shader = invertShader; texture[0] = \"$backBuffer\"; "
                                            "renderTime = PFXEndOfFrame; isEnabled = true;");
   ASSERT_NE(effect, nullptr);
   ASSERT_TRUE(effect->isEnabled());
   drawScene();
   std::unique_ptr<GBitmap> scene(readFrame());
   ASSERT_NE(scene, nullptr);
   manager().renderEffects(nullptr, PostEffectManager::EndOfFrame);
   EXPECT_TRUE(effect->isValid());
   auto sceneAt = [&](U32 x, U32 y)
   {
      const U8* at = scene->getAddress(x, y);
      return GLTest::Rgb{at[0], at[1], at[2]};
   };
   // Both halves of the scene, each inverted in place.
   EXPECT_EQ(sceneAt(0, 0).r, kLeft.r);
   EXPECT_EQ(sceneAt(windowWidth() - 1, 0).r, kRight.r);
   expectFrame(
       readFrame(),
       [&](U32 x, U32 y)
       {
          const GLTest::Rgb colour = sceneAt(x, y);
          return GLTest::Rgb{255 - colour.r, 255 - colour.g, 255 - colour.b};
       },
       1);

   // Turned off, the same list draws nothing.
   drawScene();
   Con::evaluateScript("$pref::enablePostEffects = false;");
   manager().renderEffects(nullptr, PostEffectManager::EndOfFrame);
   Con::evaluateScript("$pref::enablePostEffects = true;");
   expectFrame(readFrame(), sceneAt, 1);
}

TEST_F(PostEffectGL, ParentDrawsIntoAHalfSizeTargetItsChildReads)
{
   PostEffect* parent =
       define("PfxGrey", "shader = colourShader; target = \"$outTex\"; targetScale = \"0.5 0.5\";");
   PostEffect* child = define("PfxShow", "shader = copyShader; texture[0] = \"$inTex\";");
   ASSERT_NE(parent, nullptr);
   ASSERT_NE(child, nullptr);
   parent->addObject(child);
   parent->setShaderConst("$colour", String("0.5 0.5 0.5 1"));
   drawScene();
   GFXTexHandle chain;
   parent->runEffect(nullptr, chain);
   EXPECT_EQ(parent->mTargetComputedSize, Point2I(windowWidth() / 2, windowHeight() / 2));
   ASSERT_NE(child->activeTexture(0), nullptr);
   EXPECT_EQ(child->activeTexture(0)->getWidth(), U32(windowWidth() / 2));
   EXPECT_EQ(child->activeTexture(0)->getHeight(), U32(windowHeight() / 2));
   // The child drew into the window and handed nothing on; the parent kept no unnamed target.
   EXPECT_FALSE(chain);
   EXPECT_EQ(parent->targetTexture(), nullptr);
   expectFilled(GLTest::Rgb{128, 128, 128});
}

TEST_F(PostEffectGL, NamedTargetIsReadByName)
{
   PostEffect* writer =
       define("PfxNamed", "shader = colourShader; target = \"#pfxOut\"; targetSize = \"8 4\";");
   PostEffect* reader = define("PfxReader", "shader = copyShader; texture[0] = \"#pfxOut\";");
   ASSERT_NE(writer, nullptr);
   ASSERT_NE(reader, nullptr);
   writer->setShaderConst("$colour", String("0 1 0 1"));
   drawScene();
   GFXTexHandle chain;
   writer->runEffect(nullptr, chain);
   ASSERT_NE(writer->targetTexture(), nullptr);
   EXPECT_EQ(NamedTexTarget::findByName("pfxOut")->getTexture(0), writer->targetTexture());
   EXPECT_EQ(NamedTexTarget::findByName("pfxOut")->getViewport(), RectI(0, 0, 8, 4));
   chain = nullptr;
   reader->runEffect(nullptr, chain);
   expectFilled(GLTest::Rgb{0, 255, 0});
   // Removal unregisters the name.
   writer->deleteObject();
   EXPECT_EQ(NamedTexTarget::findByName("pfxOut"), nullptr);
}

// A rebuild gives no shader, and so an invalid effect, without its ShaderData, for a pixel version
// above the device's, or for an input whose named target is not registered.
TEST_F(PostEffectGL, ShaderRebuildsThatLeaveTheEffectInvalid)
{
   Con::evaluateScriptFormatted("new ShaderData(futureShader) { OGLVertexShaderFile = "
                                "\"shaders/common/postFx/gl/postFxV.glsl\"; OGLPixelShaderFile = "
                                "\"shaders/test/colourP.glsl\"; pixVersion = %g; };",
                                mDevice->shaderModelVersion() + 1.0f);
   struct Case
   {
      const char* fields;
      bool valid;
   };
   const Case cases[] = {
       {"shader = colourShader;", true},
       {"shader = colourShader; texture[1] = \"#pfxNobody\";", false},
       {"shader = noSuchShader;", false},
       {"shader = futureShader;", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      PostEffect* effect = define("PfxRebuilt", c.fields);
      ASSERT_NE(effect, nullptr);
      EXPECT_EQ(effect->_setupShader(), c.valid);
      EXPECT_EQ(effect->isValid(), c.valid);
      EXPECT_EQ(effect->shader() != nullptr, c.valid);
      effect->deleteObject();
   }
}

// A '#' target whose name is empty or already held by another effect is not registered: the effect
// then draws into the active target, and its removal leaves the other effect's name in place.
TEST_F(PostEffectGL, ATargetNameThatCannotBeRegisteredDrawsIntoTheActiveTarget)
{
   PostEffect* owner =
       define("PfxNameOwner", "shader = colourShader; target = \"#pfxTaken\"; targetSize = \"8 4\";");
   ASSERT_NE(owner, nullptr);
   for (const char* target : {"#pfxTaken", "#"})
   {
      SCOPED_TRACE(target);
      PostEffect* late = define("PfxNameLate", std::string("shader = colourShader; target = \"") + target +
                                                   "\"; targetSize = \"8 4\";");
      ASSERT_NE(late, nullptr);
      EXPECT_FALSE(late->hasOwnTarget());
      late->setShaderConst("$colour", String("1 0 0 1"));
      drawScene();
      GFXTexHandle chain;
      late->runEffect(nullptr, chain);
      EXPECT_EQ(late->targetTexture(), nullptr);
      expectFilled(GLTest::Rgb{255, 0, 0});
      late->deleteObject();
      ASSERT_NE(NamedTexTarget::findByName("pfxTaken"), nullptr);
   }
   GFXTexHandle chain;
   owner->runEffect(nullptr, chain);
   ASSERT_NE(owner->targetTexture(), nullptr);
   EXPECT_EQ(NamedTexTarget::findByName("pfxTaken")->getTexture(0), owner->targetTexture());
   owner->deleteObject();
}

// Effects with named targets let go of their textures when the device's textures are zombified
// and make them again at the next run; disabling an effect lets go of its members' targets too.
TEST_F(PostEffectGL, NamedTargetsAreLetGoOnZombifyAndOnDisable)
{
   Con::evaluateScript("function PfxHeld::onEnabled(%this) { return true; }");
   PostEffect* held = define("PfxHeld", "shader = colourShader; target = \"#pfxHeld\"; targetSize = \"8 4\"; "
                                        "renderTime = PFXEndOfFrame;");
   PostEffect* member = define("PfxHeldMember", "shader = colourShader; target = \"#pfxHeldMember\"; "
                                                "targetSize = \"4 4\";");
   ASSERT_NE(held, nullptr);
   ASSERT_NE(member, nullptr);
   held->addObject(member);
   held->setShaderConst("$colour", String("0 1 0 1"));
   member->setShaderConst("$colour", String("0 0 1 1"));
   drawScene();
   GFXTexHandle chain;
   held->runEffect(nullptr, chain);
   ASSERT_NE(held->targetTexture(), nullptr);
   ASSERT_NE(member->targetTexture(), nullptr);

   GFXTextureManager::eventSignal().raise(GFXTexZombify);
   EXPECT_EQ(held->targetTexture(), nullptr);
   EXPECT_EQ(member->targetTexture(), nullptr);
   GFXTextureManager::eventSignal().raise(GFXTexResurrect);
   chain = nullptr;
   held->runEffect(nullptr, chain);
   ASSERT_NE(held->targetTexture(), nullptr);
   EXPECT_EQ(NamedTexTarget::findByName("pfxHeld")->getTexture(0), held->targetTexture());

   held->enable();
   ASSERT_TRUE(held->isEnabled());
   held->disable();
   EXPECT_EQ(held->targetTexture(), nullptr);
   EXPECT_EQ(member->targetTexture(), nullptr);
}

// A run is filtered before it draws: a skipped effect, a skip asked for the next run only and a
// one-frame effect after its frame leave the window as the scene drew it, members included.
TEST_F(PostEffectGL, SkippedAndSpentEffectsDrawNothingAndNeitherDoTheirMembers)
{
   /// A 3D view rendering for type 2.
   struct TypeTwoView : GFXRenderView
   {
      S32 targetRenderType() const override { return 2; }
   } view;
   struct LeaveView
   {
      ~LeaveView() { GFXRenderView::setCurrent(nullptr); }
   } leave;
   PostEffect* effect = define("PfxFiltered", "shader = colourShader;");
   PostEffect* member = define("PfxFilteredMember", "shader = colourShader;");
   ASSERT_NE(effect, nullptr);
   ASSERT_NE(member, nullptr);
   effect->addObject(member);
   effect->setShaderConst("$colour", String("0 1 0 1"));
   member->setShaderConst("$colour", String("0 0 1 1"));
   struct Step
   {
      const char* what;
      std::function<void()> before;
      bool drawn;
   };
   const Step steps[] = {
       {"a plain run", [] {}, true},
       {"skipped", [] { Con::evaluateScript("PfxFiltered.skip = true;"); }, false},
       {"no longer skipped", [] { Con::evaluateScript("PfxFiltered.skip = false;"); }, true},
       {"the next run skipped", [&] { effect->skipNextProcess(); }, false},
       {"the run after it", [] {}, true},
       {"one frame only, in its frame", [] { Con::evaluateScript("PfxFiltered.oneFrameOnly = true;"); },
        true},
       {"one frame only, spent", [] {}, false},
       {"one frame only, asked again", [] { Con::evaluateScript("PfxFiltered.onThisFrame = true;"); }, true},
       // Inside a 3D view's render the effect's target types must share a bit with the view's.
       {"in a view of another render type",
        [&]
        {
           Con::evaluateScript("PfxFiltered.oneFrameOnly = false; PfxFiltered.sceneTargetTypes = 1;");
           GFXRenderView::setCurrent(&view);
        },
        false},
       {"in a view of a render type it takes",
        [] { Con::evaluateScript("PfxFiltered.sceneTargetTypes = 3;"); }, true},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.what);
      step.before();
      drawScene();
      GFXTexHandle chain;
      effect->runEffect(nullptr, chain);
      // The member draws last: blue where the chain ran, the scene where it did not.
      const GLTest::Rgb expected = step.drawn ? GLTest::Rgb{0, 0, 255} : kLeft;
      expectFrame(
          readFrame(), [&](U32 x, U32) { return step.drawn || x < half() ? expected : kRight; }, 1);
      // A one-frame effect spends its frame in the run.
      EXPECT_TRUE(!effect->mOneFrameOnly || !effect->mOnThisFrame);
   }
}

// The sizes a shader reads of its stages: a stage without a texture reads as 512 x 512 with
// parameters 1, 1, 1, 1; "$inTex" with a viewport gives that rectangle's share of the texture.
TEST_F(PostEffectGL, StageSizesAndParametersFollowTheBoundTextures)
{
   PostEffect* effect = define("PfxStages", "shader = stagesShader; texture[0] = \"$inTex\";");
   ASSERT_NE(effect, nullptr);

   GFXTexHandle none;
   expectRunPaints(effect, none, GLTest::Rgb{255, 255, 255});

   GFXTexHandle input;
   input.assignNew(256, 128, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "stage input");
   ASSERT_TRUE(input);
   const RectI viewport(0, 0, 128, 64);
   GFXTexHandle chain = input;
   // 256 / 512, 128 / 512 and half the width.
   expectRunPaints(effect, chain, GLTest::Rgb{128, 64, 128}, &viewport);
   EXPECT_EQ(effect->activeTexture(0), static_cast<GFXTextureObject*>(input));
   // Drawing into the window, the effect hands nothing on.
   EXPECT_FALSE(chain);
}

// Without a render state the screen quad's eye rays come from the default frustum: its far
// corners lie at (+-10, 1, +-10), left to right and bottom to top.
TEST_F(PostEffectGL, WithoutAStateTheEyeRaysReachTheDefaultFarCorners)
{
   PostEffect* effect = define("PfxEyeRays", "shader = eyeRayShader;");
   ASSERT_NE(effect, nullptr);
   drawScene();
   GFXTexHandle chain;
   effect->runEffect(nullptr, chain);
   const F32 width = F32(windowWidth());
   const F32 height = F32(windowHeight());
   expectFrame(
       readFrame(),
       [&](U32 x, U32 y)
       {
          return GLTest::Rgb{S32((F32(x) + 0.5f) / width * 255.0f + 0.5f), 255,
                             S32((1.0f - (F32(y) + 0.5f) / height) * 255.0f + 0.5f)};
       },
       2);
}

TEST_F(PostEffectGL, ClearedTargetsAddToTheDrawnColour)
{
   // The effect adds its colour to what its target holds; its child shows the target in the window.
   Con::evaluateScript("new GFXStateBlockData(AddBlend) { blendDefined = true; blendEnable = true; "
                       "blendSrc = GFXBlendOne; blendDest = GFXBlendOne; };");
   struct Case
   {
      const char* clear;
      const char* target;
   };
   const Case cases[] = {{"PFXTargetClear_OnDraw", "$outTex"},
                         // An unnamed target comes from the pool at every run, so it is created,
                         // and cleared, every run too; a named one is asked for anew every run.
                         {"PFXTargetClear_OnCreate", "$outTex"},
                         {"PFXTargetClear_OnCreate", "#pfxCleared"}};
   int made = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.clear) + " " + c.target);
      const std::string name = "PfxClear" + std::to_string(made++);
      PostEffect* effect =
          define(name, std::string("shader = colourShader; stateBlock = AddBlend; target = \"") + c.target +
                           "\"; targetClearColor = \"1 0 0 1\"; targetClear = " + c.clear + ";");
      PostEffect* child = define(name + "Show", "shader = copyShader; texture[0] = \"$inTex\";");
      ASSERT_NE(effect, nullptr);
      ASSERT_NE(child, nullptr);
      effect->addObject(child);
      effect->setShaderConst("$colour", String("0 0.5 0 0"));
      for (int frame = 0; frame < 2; frame++)
      {
         GFXTexHandle chain;
         expectRunPaints(effect, chain, GLTest::Rgb{255, 128, 0});
      }
   }
}

TEST_F(PostEffectGL, NoiseTilesCoverTheTarget)
{
   struct Case
   {
      const char* fields;
      S32 triangles;
   };
   const Case cases[] = {
       {"target = \"$outTex\"; targetSize = \"640 360\";", 10 * 3 * 2},
       // Into the active target the grid follows the size computed at construction.
       {"", 8 * 4 * 2},
   };
   int made = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      PostEffect* effect = define("PfxNoise" + std::to_string(made++),
                                  std::string("shader = colourShader; renderMode = noisetile; ") + c.fields);
      ASSERT_NE(effect, nullptr);
      drawScene();
      DrawnVertices counting;
      GFXTexHandle chain;
      effect->runEffect(nullptr, chain);
      EXPECT_EQ(counting.vertices(), c.triangles * 3);
   }
}

TEST_F(PostEffectGL, OnDemandEffectsReadingEachOtherEnd)
{
   PostEffect* a =
       define("PfxDemandA", "shader = copyShader; renderTime = PFXTexGenOnDemand; target = \"#demandA\"; "
                            "texture[0] = \"#demandB\"; targetSize = \"4 4\";");
   PostEffect* b =
       define("PfxDemandB", "shader = copyShader; renderTime = PFXTexGenOnDemand; target = \"#demandB\"; "
                            "texture[0] = \"#demandA\"; targetSize = \"4 4\";");
   ASSERT_NE(a, nullptr);
   ASSERT_NE(b, nullptr);
   // Asking for A runs A, which asks for B, which asks for A while A runs: A answers as it is.
   GFXTextureObject* texture = NamedTexTarget::findByName("demandA")->getTexture(0);
   EXPECT_NE(texture, nullptr);
   EXPECT_TRUE(a->isValid());
   EXPECT_TRUE(b->isValid());
   // Asked again with the textures made, nothing runs.
   EXPECT_EQ(NamedTexTarget::findByName("demandA")->getTexture(0), texture);
}

TEST_F(PostEffectGL, LinearBackBufferTargetIsCopiedIntoTheTargetItRanOver)
{
   // A half-float texture of its own, smaller than any destination: the copy stretches it over all.
   PostEffect* effect = define("PfxLinear", "shader = colourShader; target = \"$BackBufferLinear\"; "
                                            "targetFormat = GFXFormatR16G16B16A16F; targetSize = \"8 4\";");
   ASSERT_NE(effect, nullptr);
   EXPECT_TRUE(effect->hasOwnTarget());
   effect->setShaderConst("$colour", String("0.25 0.5 0.75 1"));
   const GLTest::Rgb expected{64, 128, 191};
   auto expectEverywhere = [&](const std::unique_ptr<GBitmap>& image)
   {
      expectFrame(
          image, [&](U32, U32) { return expected; }, 1);
   };

   // Over the window: its frame gets the colour, and the stale back-buffer copy is dropped.
   drawScene();
   EXPECT_NE(manager().getBackBufferTex(), nullptr);
   GFXTexHandle chain;
   effect->runEffect(nullptr, chain);
   ASSERT_TRUE(chain);
   EXPECT_EQ(chain->getFormat(), GFXFormatR16G16B16A16F);
   EXPECT_EQ(chain->getWidth(), 8u);
   EXPECT_EQ(effect->targetTexture(), nullptr);
   EXPECT_EQ(mDevice->targetStackDepth(), 0u);
   expectEverywhere(readFrame());
   GBitmap copy(U32(windowWidth()), U32(windowHeight()), false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(manager().getBackBufferTex()->readIntoBitmap(&copy));
   EXPECT_NEAR(copy.getAddress(1, 1)[0], expected.r, 1);

   // Over a texture target: its colour texture gets it.
   GFXTexHandle other;
   GFXTextureTargetRef target = bindTextureTarget(other, 16, ColorI(0, 0, 0, 255));
   chain = nullptr;
   effect->runEffect(nullptr, chain);
   EXPECT_EQ(mDevice->activeRenderTarget(), target.get());
   auto image = std::make_unique<GBitmap>(16, 16, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(other->readIntoBitmap(image.get()));
   expectEverywhere(image);
}

TEST_F(PostEffectGL, TargetSidesStayWithinTheLargestTexture)
{
   PostEffect* effect = define("PfxHuge", "target = \"$outTex\"; targetScale = \"1e9 100\";");
   ASSERT_NE(effect, nullptr);
   const U32 largest = mDevice->cardProfiler()->queryProfile("maxTextureSize");
   EXPECT_EQ(effect->computeTargetSize(),
             Point2I(S32(largest), S32(std::min<U32>(largest, windowHeight() * 100))));
}

TEST_F(PostEffectGL, BinEffectsRunAroundTheirBinInDiffuseAndAllowedReflectionPasses)
{
   RenderPassManager* pass = nullptr;
   Con::evaluateScript("new RenderPassManager(DiffuseRenderPassManager);"
                       "new RenderObjectMgr(TestBin) { renderOrder = 0.5; };"
                       "DiffuseRenderPassManager.addManager(TestBin);");
   pass = dynamic_cast<RenderPassManager*>(Sim::lookupObject("DiffuseRenderPassManager"));
   ASSERT_NE(pass, nullptr);
   for (const char* name : {"PfxBefore", "PfxAfter", "PfxReflect"})
      Con::evaluateScriptFormatted("function %s::setShaderConsts(%%this) { $log = $log @ \"%s \"; }", name,
                                   name);
   define("PfxBefore",
          "shader = colourShader; renderTime = PFXBeforeBin; renderBin = \"testbin\"; isEnabled = 1;");
   define("PfxAfter",
          "shader = colourShader; renderTime = PFXAfterBin; renderBin = \"TESTBIN\"; isEnabled = 1;");
   define("PfxReflect", "shader = colourShader; renderTime = PFXAfterBin; renderBin = \"TestBin\"; "
                        "allowReflectPass = true; renderPriority = 0; isEnabled = 1;");

   SceneTest::PrivateScene scene;
   mDevice->setWorldMatrix(MatrixF());
   mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   struct Case
   {
      ScenePassType type;
      const char* log;
   };
   const Case cases[] = {
       {SPT_Diffuse, "PfxBefore PfxAfter PfxReflect "},
       {SPT_Reflect, "PfxReflect "},
       {SPT_Shadow, ""},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.log);
      Con::evaluateScript("$log = \"\";");
      mDevice->bindRenderTarget(windowTarget());
      scene.manager.renderView(c.type, 0xFFFFFFFF);
      EXPECT_EQ(Con::readVariable("$log"), std::string(c.log));
      // An effect drawn for a render state leaves its near and far distances to scripts.
      if (c.type == SPT_Diffuse)
      {
         EXPECT_FLOAT_EQ(Con::readFloatVariable("$Param::NearDist", 0.0f), 1.0f);
         EXPECT_FLOAT_EQ(Con::readFloatVariable("$Param::FarDist", 0.0f), 100.0f);
      }
   }
}

TEST_F(PostEffectGL, BackBufferCopyIsRemadeOnlyWhenStale)
{
   auto fill = [&](const ColorI& colour)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget, colour, 1.0f, 0);
   };
   auto copyColour = [&]()
   {
      GFXTextureObject* copy = manager().getBackBufferTex();
      GBitmap image(copy->getWidth(), copy->getHeight(), false, GFXFormatR8G8B8A8);
      EXPECT_TRUE(copy->readIntoBitmap(&image));
      return int(image.getAddress(1, 1)[0]);
   };
   fill(ColorI(200, 0, 0, 255));
   EXPECT_EQ(copyColour(), 200);
   // Drawn into without telling the manager: the copy stays as it was.
   fill(ColorI(100, 0, 0, 255));
   EXPECT_EQ(copyColour(), 200);
   // A bin that drew says so, and the next request copies again.
   manager().invalidateBackBufferCopy();
   EXPECT_EQ(copyColour(), 100);
   // Another target active: copied from it.
   GFXTexHandle other;
   GFXTextureTargetRef target = bindTextureTarget(other, 8, ColorI(30, 0, 0, 255));
   EXPECT_EQ(manager().getBackBufferTex()->getWidth(), 8u);
   EXPECT_EQ(copyColour(), 30);
   // A new frame drops the copy.
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   mDevice->bindRenderTarget(windowTarget());
   EXPECT_EQ(copyColour(), 100);
}

TEST_F(PostEffectGL, MaterialReadsAnOnDemandEffectsNamedTarget)
{
   const bool ownsMaterials = MaterialManager::get() == nullptr;
   if (ownsMaterials)
      MaterialManager::createGlobal();
   mGame->folder().write("shaders/test/meshV.glsl", "in vec4 vPosition;\n"
                                                    "in vec2 vTexCoord0;\n"
                                                    "uniform mat4 modelview;\n"
                                                    "out vec2 texCoord;\n"
                                                    "void main()\n"
                                                    "{\n"
                                                    "   gl_Position = modelview * vPosition;\n"
                                                    "   texCoord = vTexCoord0;\n"
                                                    "}\n");
   mGame->folder().write("shaders/test/meshP.glsl", "in vec2 texCoord;\n"
                                                    "uniform sampler2D diffuseMap;\n"
                                                    "out vec4 OUT_col;\n"
                                                    "void main()\n"
                                                    "{\n"
                                                    "   OUT_col = texture(diffuseMap, texCoord);\n"
                                                    "}\n");
   PostEffect* effect = define("PfxOnDemand", "shader = colourShader; renderTime = PFXTexGenOnDemand; "
                                              "target = \"#pfxOut\"; targetSize = \"8 4\";");
   ASSERT_NE(effect, nullptr);
   effect->setShaderConst("$colour", String("0.2 0.6 1 1"));
   Con::evaluateScript("new ShaderData(meshShader) { OGLVertexShaderFile = \"shaders/test/meshV.glsl\"; "
                       "OGLPixelShaderFile = \"shaders/test/meshP.glsl\"; samplerNames[0] = \"diffuseMap\"; "
                       "pixVersion = 2.0; };"
                       "new CustomMaterial(PfxOutMaterial) { shader = meshShader; "
                       "sampler[\"diffuseMap\"] = \"#pfxOut\"; doubleSided = true; };");
   CustomMaterial* custom = dynamic_cast<CustomMaterial*>(Sim::lookupObject("PfxOutMaterial"));
   ASSERT_NE(custom, nullptr);
   {
      ProcessedCustomMaterial processed(*custom);
      ASSERT_TRUE(processed.build(ShaderFeatureSet(), GFXVertexPNT::format()));

      // The texture is first made while the material binds it: the effect's own shader and states
      // must not take the material's place for its draw.
      drawScene();
      mDevice->setWorldMatrix(MatrixF());
      mDevice->setViewMatrix(MatrixF());
      mDevice->setProjectionMatrix(MatrixF());
      MaterialGLTest::drawLeftHalf(mDevice, processed, MaterialGLTest::plainSceneData());
      EXPECT_TRUE(effect->isValid());
      EXPECT_NE(effect->targetTexture(), nullptr);
      EXPECT_EQ(NamedTexTarget::findByName("pfxOut")->getTexture(0), effect->targetTexture());
      std::unique_ptr<GBitmap> scene(readFrame());
      ASSERT_NE(scene, nullptr);
      const U8* left = scene->getAddress(4, U32(windowHeight() / 2));
      EXPECT_NEAR(left[0], 51, 1);
      EXPECT_NEAR(left[1], 153, 1);
      EXPECT_NEAR(left[2], 255, 1);
      const U8* right = scene->getAddress(U32(windowWidth() - 4), U32(windowHeight() / 2));
      EXPECT_EQ(right[0], kRight.r);
   }
   if (ownsMaterials)
      MaterialManager::destroyGlobal();
}

TEST_F(PostEffectGL, RandomNormalMapImage)
{
   // The noise comes from the renderer's own generator: the one scripts and matches seed is left
   // where it was.
   const S32 scriptSeed = globalRandomGenerator.getSeed();
   Con::evaluateScript("dumpRandomNormalMap();");
   EXPECT_EQ(globalRandomGenerator.getSeed(), scriptSeed);
   const std::string path = mGame->native("randNormTex.png");
   ASSERT_TRUE(std::filesystem::exists(path)) << path;
   FileStream stream;
   ASSERT_TRUE(stream.openPath(path.c_str(), Korvex::FS::File::Read));
   GBitmap image;
   ASSERT_TRUE(image.readBitmap("png", stream));
   ASSERT_EQ(image.getWidth(), 64u);
   ASSERT_EQ(image.getHeight(), 64u);
   ASSERT_EQ(image.getFormat(), GFXFormatR8G8B8A8);
   U32 opaque = 0;
   U32 lengthOff = 0;
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
      {
         const U8* texel = image.getAddress(x, y);
         opaque += texel[3] == 255;
         // Each texel holds a unit vector mapped from [-1, 1] to [0, 255].
         F32 length = 0.0f;
         for (U32 c = 0; c < 3; c++)
         {
            const F32 v = F32(texel[c]) / 255.0f * 2.0f - 1.0f;
            length += v * v;
         }
         lengthOff += std::abs(std::sqrt(length) - 1.0f) > 0.02f;
      }
   EXPECT_EQ(opaque, 64u * 64u);
   EXPECT_EQ(lengthOff, 0u);
   // A second dump is numbered instead of overwriting the first.
   Con::evaluateScript("dumpRandomNormalMap();");
   EXPECT_TRUE(std::filesystem::exists(mGame->native("randNormTex2.png")));
}

TEST_F(PostEffectGL, ChainOfFourPassesTheImageOn)
{
   PostEffect* first =
       define("PfxChain0", "shader = copyShader; texture[0] = \"$inTex\"; target = \"$outTex\";");
   for (int i = 1; i < 4; i++)
      first->addObject(define("PfxChain" + std::to_string(i),
                              std::string("shader = copyShader; texture[0] = \"$inTex\";") +
                                  (i < 3 ? " target = \"$outTex\";" : "")));
   drawScene();
   std::unique_ptr<GBitmap> scene(readFrame());
   GFXTexHandle input = manager().getBackBufferTex();
   // The device's world stack is where it was after every run (it holds 24 levels).
   const U32 worldTop = mDevice->worldStackTop();
   for (int frame = 0; frame < 30; frame++)
   {
      GFXTexHandle chain = input;
      first->runEffect(nullptr, chain);
      ASSERT_EQ(mDevice->worldStackTop(), worldTop) << "frame " << frame;
   }
   expectFrame(
       readFrame(),
       [&](U32 x, U32 y)
       {
          const U8* at = scene->getAddress(x, y);
          return GLTest::Rgb{at[0], at[1], at[2]};
       },
       1);
}

TEST_F(PostEffectGL, TheScenesWaterFogReachesTheWaterConstants)
{
   mGame->folder().write("shaders/test/waterP.glsl", "uniform vec4 waterColor;\n"
                                                     "uniform vec4 waterFogPlane;\n"
                                                     "uniform float waterDepthGradMax;\n"
                                                     "out vec4 OUT_col;\n"
                                                     "void main()\n"
                                                     "{\n"
                                                     "   OUT_col = vec4(waterColor.g, waterFogPlane.z,\n"
                                                     "                  waterDepthGradMax / 100.0, 1.0);\n"
                                                     "}\n");
   Con::evaluateScript("new ShaderData(waterShader) { OGLVertexShaderFile = "
                       "\"shaders/common/postFx/gl/postFxV.glsl\"; OGLPixelShaderFile = "
                       "\"shaders/test/waterP.glsl\"; pixVersion = 2.0; };");
   PostEffect* effect = define("PfxWater", "shader = waterShader;");
   ASSERT_NE(effect, nullptr);
   SceneTest::PrivateScene scene;
   SceneManager::WaterFogData& water = scene.manager.waterFogData();
   // The record as a level without water leaves it.
   EXPECT_EQ(water.color, ColorI(255, 255, 127, 255));
   EXPECT_EQ(water.plane.z, 1.0f);
   water.color = ColorI(51, 102, 153, 255);
   water.plane = PlaneF(0.0f, 0.0f, 0.5f, -2.0f);
   water.depthGradMax = 25.0f;
   drawScene();
   RenderPassManager* pass = new RenderPassManager;
   ASSERT_TRUE(pass->registerWithSim());
   Sim::rootGroup()->addObject(pass);
   SceneRenderState state(&scene.manager, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   GFXTexHandle chain;
   effect->runEffect(&state, chain);
   expectFilled(GLTest::Rgb{102, 128, 64});
}

TEST_F(PostEffectGL, TheSunInViewPaintsItsScreenPosition)
{
   mGame->folder().write("shaders/test/sunP.glsl", "uniform vec2 screenSunPos;\n"
                                                   "out vec4 OUT_col;\n"
                                                   "void main()\n"
                                                   "{\n"
                                                   "   OUT_col = vec4(screenSunPos, 0.0, 1.0);\n"
                                                   "}\n");
   Con::evaluateScript("new ShaderData(sunShader) { OGLVertexShaderFile = "
                       "\"shaders/common/postFx/gl/postFxV.glsl\"; OGLPixelShaderFile = "
                       "\"shaders/test/sunP.glsl\"; pixVersion = 2.0; };");
   PostEffect* effect = define("PfxSun", "shader = sunShader;");
   ASSERT_NE(effect, nullptr);
   SceneTest::PrivateScene scene;
   RecordingLightManager lights;
   lights.activate(&scene.manager);
   RenderPassManager* pass = new RenderPassManager;
   ASSERT_TRUE(pass->registerWithSim());
   Sim::rootGroup()->addObject(pass);

   // A camera turned a quarter about z; the sun straight ahead of it sits in the middle of the
   // screen, and one half-way to the top-right corner of the near plane a quarter in from both.
   const MatrixF camera(EulerAnglesF(0.0f, 0.0f, 1.5707963f));
   ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 100.0f, camera);
   frustum.setFromFov(false, 1.0f, F32(windowWidth()) / F32(windowHeight()), 0.1f, 100.0f, camera);
   const F32 right = frustum.getNearRight() / frustum.getNearDist();
   const F32 top = frustum.getNearTop() / frustum.getNearDist();
   struct Case
   {
      Point3F direction;
      GLTest::Rgb colour;
      F32 targetScale;
   };
   // A target drawn at twice its viewport keeps the middle at 0.5 of the scaled width.
   const Case cases[] = {{Point3F(0, 1, 0), {128, 128, 0}, 1.0f},
                         {Point3F(0.5f * right, 1, 0.5f * top), {191, 64, 0}, 1.0f},
                         {Point3F(0, 1, 0), {128, 128, 0}, 2.0f}};
   for (const Case& c : cases)
   {
      Point3F direction = camera.mulV(c.direction);
      direction.normalize();
      lights.getSpecialLight(0)->setDirection(direction);
      drawScene();
      SceneRenderState state(
          &scene.manager, SPT_Diffuse,
          SceneViewState(frustum, RectI(0, 0, windowWidth(), windowHeight()), MatrixF(), MatrixF()), pass,
          false);
      GFXTexHandle chain;
      windowTarget()->setScale(c.targetScale);
      effect->runEffect(&state, chain);
      windowTarget()->setScale(1.0f);
      expectFrame(
          readFrame(), [&](U32, U32) { return c.colour; }, 2);
   }

   lights.deactivate();
}

// The camera's and the scene's constants come from the render state: its frustum's near and far
// distances and their inverses, the eye position, the forward axis, the ambient light and the
// scene's fog (with 0 for the inverse of an atmosphere height of about 0). Run without a state an
// effect sets none of them (each reads 0), while the size of the target it draws into is set
// either way.
TEST_F(PostEffectGL, StateConstantsNeedARenderStateTargetSizesDoNot)
{
   SceneTest::PrivateScene scene;
   SceneManager::FogData& fog = scene.manager.fogData();
   fog.density = 0.25f;
   fog.densityOffset = 0.5f;
   RenderPassManager* pass = new RenderPassManager;
   ASSERT_TRUE(pass->registerWithSim());
   Sim::rootGroup()->addObject(pass);
   MatrixF camera(EulerAnglesF(0.0f, 0.0f, 1.5707963f));
   camera.setPosition(Point3F(0.25f, 0.5f, 0.75f));
   ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.5f, 4.0f, camera);
   frustum.setFromFov(false, 1.0f, F32(windowWidth()) / F32(windowHeight()), 0.5f, 4.0f, camera);
   const Point3F forward = camera.getColumn(1);
   auto level = [](F32 value) { return S32(value * 255.0f + 0.5f); };
   const Point3F aheadPoint = camera.getPosition() + forward;
   const std::string ahead = "vec3(" + std::to_string(aheadPoint.x) + ", " + std::to_string(aheadPoint.y) +
                             ", " + std::to_string(aheadPoint.z) + ")";
   const std::string window =
       "vec2(" + std::to_string(windowWidth()) + ".0, " + std::to_string(windowHeight()) + ".0)";
   struct Case
   {
      std::string uniform;
      std::string colour;
      GLTest::Rgb withState;
      GLTest::Rgb withoutState;
      F32 atmosphereHeight = 4.0f;
   };
   const Case cases[] = {
       {"vec2 nearFar", "vec3(nearFar.x, nearFar.y / 8.0, 0.0)", {128, 128, 0}, {0, 0, 0}},
       {"vec2 invNearFar", "vec3(invNearFar.x / 4.0, invNearFar.y, 0.0)", {128, 64, 0}, {0, 0, 0}},
       {"vec3 eyePosWorld", "eyePosWorld", {64, 128, 191}, {0, 0, 0}},
       {"vec3 camForward",
        "camForward * 0.5 + 0.5",
        {level(forward.x * 0.5f + 0.5f), level(forward.y * 0.5f + 0.5f), level(forward.z * 0.5f + 0.5f)},
        {128, 128, 128}},
       {"vec2 targetSize", "vec3(targetSize / " + window + ", 0.0)", {255, 255, 0}, {255, 255, 0}},
       {"vec2 oneOverTargetSize",
        "vec3(oneOverTargetSize * " + window + ", 0.0)",
        {255, 255, 0},
        {255, 255, 0}},
       {"vec3 ambientColor", "ambientColor", {64, 128, 191}, {0, 0, 0}},
       {"vec3 fogData", "fogData", {64, 128, 64}, {0, 0, 0}},
       {"vec3 fogData", "fogData", {64, 128, 0}, {0, 0, 0}, 0.0000005f},
       {"vec4 fogColor", "fogColor.rgb", {128, 128, 128}, {0, 0, 0}},
       // The camera's inverse takes the point ahead of the eye to the camera's forward axis.
       {"mat4 invCameraMat",
        "(invCameraMat * vec4(" + ahead + ", 1.0)).xyz * 0.5 + 0.5",
        {128, 255, 128},
        {128, 128, 128}},
   };
   S32 index = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.uniform);
      fog.atmosphereHeight = c.atmosphereHeight;
      const std::string shader = "camera" + std::to_string(index++);
      mGame->folder().write("shaders/test/" + shader + "P.glsl",
                            "uniform " + c.uniform +
                                ";\nout vec4 OUT_col;\nvoid main()\n{\n   OUT_col = vec4(" + c.colour +
                                ", 1.0);\n}\n");
      Con::evaluateScriptFormatted("new ShaderData(%sShader) { OGLVertexShaderFile = "
                                   "\"shaders/common/postFx/gl/postFxV.glsl\"; OGLPixelShaderFile = "
                                   "\"shaders/test/%sP.glsl\"; pixVersion = 2.0; };",
                                   shader.c_str(), shader.c_str());
      PostEffect* effect = define("Pfx" + shader, "shader = " + shader + "Shader;");
      ASSERT_NE(effect, nullptr);

      // First without a state: the new program's uniforms read 0 until something sets them, and
      // they keep what a run sets, so the run with a state comes second.
      drawScene();
      GFXTexHandle chain;
      effect->runEffect(nullptr, chain);
      expectFilled(c.withoutState);

      drawScene();
      SceneRenderState state(
          &scene.manager, SPT_Diffuse,
          SceneViewState(frustum, RectI(0, 0, windowWidth(), windowHeight()), MatrixF(), MatrixF()), pass,
          false);
      state.setAmbientLightColor(ColorF(0.25f, 0.5f, 0.75f, 1.0f));
      effect->runEffect(&state, chain);
      expectFilled(c.withState);
   }
}

// The frame matrices come from the manager's records of this frame and the last, and
// "$matScreenToWorld" holds the same matrix as "$matWorldToScreen"; the times are the material
// manager's. None of them needs a render state.
TEST_F(PostEffectGL, FrameMatricesAndMaterialTimesNeedNoRenderState)
{
   struct OwnMaterialManager
   {
      const bool made = MaterialManager::get() == nullptr;
      OwnMaterialManager() { MaterialManager::createGlobal(); }
      ~OwnMaterialManager()
      {
         if (made)
            MaterialManager::destroyGlobal();
      }
   } owned;
   MaterialManager* materials = MaterialManager::get();
   mGame->folder().write("shaders/test/frameP.glsl",
                         "uniform mat4 matWorldToScreen;\n"
                         "uniform mat4 matScreenToWorld;\n"
                         "uniform mat4 matPrevWorldToScreen;\n"
                         "uniform float accumTime;\n"
                         "uniform float deltaTime;\n"
                         "out vec4 OUT_col;\n"
                         "float shift(mat4 m) { return max(abs(m[3][0]), abs(m[0][3])); }\n"
                         "void main()\n"
                         "{\n"
                         "   float same = matWorldToScreen == matScreenToWorld ? 1.0 : 0.0;\n"
                         "   OUT_col = vec4(same * shift(matWorldToScreen), shift(matPrevWorldToScreen),\n"
                         "                  fract(accumTime) + deltaTime, 1.0);\n"
                         "}\n");
   Con::evaluateScript("new ShaderData(frameShader) { OGLVertexShaderFile = "
                       "\"shaders/common/postFx/gl/postFxV.glsl\"; OGLPixelShaderFile = "
                       "\"shaders/test/frameP.glsl\"; pixVersion = 2.0; };");
   PostEffect* effect = define("PfxFrame", "shader = frameShader;");
   ASSERT_NE(effect, nullptr);

   MatrixF last;
   last.setPosition(Point3F(0.25f, 0.0f, 0.0f));
   manager().setFrameMatrices(last, MatrixF());
   GFXDevice::eventSignal().raise(GFXDeviceEventEndOfFrame);
   MatrixF current;
   current.setPosition(Point3F(0.5f, 0.0f, 0.0f));
   manager().setFrameMatrices(current, MatrixF());
   Sim::advanceTime(100);
   materials->updateTime();
   const F32 times = materials->totalTime() - std::floor(materials->totalTime()) + materials->deltaTime();
   ASSERT_LT(times, 1.0f);

   drawScene();
   GFXTexHandle chain;
   effect->runEffect(nullptr, chain);
   expectFrame(
       readFrame(),
       [&](U32, U32) {
          return GLTest::Rgb{128, 64, S32(times * 255.0f + 0.5f)};
       },
       1);
}
