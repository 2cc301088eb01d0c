// Format tokens on the OpenGL device (SDL's offscreen driver on Mesa): a group of bins drawn into a
// half-float target and resolved back, the textures' sizes as the window changes, the pass depth
// texture, the script face of "enabled", and a token whose closing bin never runs.

#include "renderBins/renderPassStateToken.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/glTestSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneTestSupport.h"

#include <memory>
#include <string>

namespace
{
// Passes the sampled texel through unchanged, so a resolve or copy made with it adds no colour
// change of its own. The sampler name has to match samplerNames[0] in the ShaderData that SetUp
// creates.
const char* const kCopyShader = "in vec2 uv0;\n"
                                "uniform sampler2D inputTex;\n"
                                "out vec4 OUT_col;\n"
                                "void main()\n"
                                "{\n"
                                "   OUT_col = texture(inputTex, uv0);\n"
                                "}\n";

/// A quad in front of the camera over the left part of the view, drawn by its delegate.
class TokenQuad : public SceneTest::BoxObject
{
public:
   TokenQuad() : BoxObject(StaticShapeObjectType)
   {
      // The box only has to lie in the view so that the scene submits the object. It is smaller
      // than the polygon that draw() makes, which spans x -4 to 1 and z -2 to 3.
      setObjBox(Box3F(Point3F(-2.0f, 4.9f, -2.0f), Point3F(2.0f, 5.1f, 2.0f)));
      setTransform(MatrixF());
   }
   void submitRenderInstances(SceneRenderState* state) override
   {
      ObjectRenderInst* inst = state->getRenderPass()->allocInst<ObjectRenderInst>();
      // The object type sends the instance to ObjectBin, whose order 0.5 lies between the opening
      // bin at 0.4 and the closing bin at 0.6. The quad is therefore drawn while the token is
      // active.
      inst->type = RenderInstType::Object().key();
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &TokenQuad::draw);
      state->getRenderPass()->addInstance(inst);
   }
   void draw(ObjectRenderInst*, SceneRenderState*, MatInstance*)
   {
      GFXRenderStateDesc desc;
      // The quad tests and writes depth, so whatever depth the bound target holds decides whether
      // it shows.
      desc.setDepthTest(true, true);
      desc.setCulling(GFXCullNone);
      // At y = 5 the frustum set in SetUp spans -5 to 5 both ways. The quad thus fills 10% to 60%
      // of the width and 30% to 80% of the height, and leaves the right edge to the clear colour.
      const Point3F corners[4] = {
          {-4.0f, 5.0f, -2.0f}, {1.0f, 5.0f, -2.0f}, {1.0f, 5.0f, 3.0f}, {-4.0f, 5.0f, 3.0f}};
      GFXDevice::get()->drawUtilOnDemand()->drawPolygon(desc, corners, 4, ColorI(180, 90, 30, 255));
   }
};

class FormatTokenGL : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLFixture::SetUp();
      // A skip or fatal failure in the base SetUp returns only from that function, so it is
      // checked again here. TearDown still runs afterwards, which is why it tests each pointer and
      // flag before using it.
      if (IsSkipped() || HasFatalFailure())
         return;
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Sim::startUp();
      mSimStarted = true;
      // A manager may already exist. Only one created here is destroyed in TearDown.
      mOwnsManager = PostEffectManager::get() == nullptr;
      if (mOwnsManager)
         PostEffectManager::createGlobal();
      mGame->folder().write("shaders/test/copyP.glsl", kCopyShader);
      // The order of creation matters, because a field that names an object not yet made reads
      // back as "0": shader before effect, effect before token, token before bins. OpenBin and
      // CloseBin share one token, so in a pass the first bin gives it the opening trigger and the
      // second the closing one.
      Con::evaluateScript(
          "new ShaderData(copyShader) { OGLVertexShaderFile = \"shaders/common/postFx/gl/postFxV.glsl\"; "
          "OGLPixelShaderFile = \"shaders/test/copyP.glsl\"; samplerNames[0] = \"$inputTex\"; pixVersion = "
          "2.0; };"
          "new PostEffect(TokenResolve) { shader = copyShader; texture[0] = \"$inTex\"; };"
          "new RenderFormatToken(HdrToken) { format = GFXFormatR16G16B16A16F; depthFormat = GFXFormatD24S8; "
          "resolveEffect = TokenResolve; };"
          "new RenderPassManager(DiffuseRenderPassManager);"
          "new RenderPassStateBin(OpenBin) { renderOrder = 0.4; stateToken = HdrToken; };"
          "new RenderObjectMgr(ObjectBin) { renderOrder = 0.5; };"
          "new RenderPassStateBin(CloseBin) { renderOrder = 0.6; stateToken = HdrToken; };"
          "DiffuseRenderPassManager.addManager(OpenBin);"
          "DiffuseRenderPassManager.addManager(ObjectBin);"
          "DiffuseRenderPassManager.addManager(CloseBin);");
      token = dynamic_cast<RenderFormatToken*>(Sim::lookupObject("HdrToken"));
      pass = dynamic_cast<RenderPassManager*>(Sim::lookupObject("DiffuseRenderPassManager"));
      scene = std::make_unique<SceneTest::PrivateScene>();
      mQuad = std::make_unique<TokenQuad>();
      // The scene gets a raw pointer while mQuad keeps ownership, so the quad has to be extracted
      // before it is destroyed.
      scene->manager.insertObject(mQuad.get());
      mDevice->setWorldMatrix(MatrixF());
      // Left, right, bottom and top are 1 at near distance 1, a 90 degree view: what is visible at
      // distance d reaches from -d to d.
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }
   void TearDown() override
   {
      // The clear colour is static and would carry over into later tests, so it goes back to black
      // even when SetUp stopped early.
      RenderFormatToken::smCanvasClearColor = ColorI(0, 0, 0, 255);
      // Teardown runs against the order of setup: the quad leaves the scene before either is
      // freed, and both are gone before the simulation shuts down.
      if (scene && mQuad)
         scene->manager.extractObject(mQuad.get());
      mQuad.reset();
      scene.reset();
      if (mOwnsManager)
         PostEffectManager::destroyGlobal();
      if (mSimStarted)
         Sim::shutDown();
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      GLFixture::TearDown();
   }

   // Renders one frame to the window and reads it back. Colour, depth and stencil are cleared
   // first to the same values each time, so two frames in one test can be compared and nothing of
   // the first shows in the second.
   std::unique_ptr<GBitmap> frame()
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->applyViewport(RectI(0, 0, windowWidth(), windowHeight()));
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(20, 40, 60, 255), 1.0f,
                            0);
      scene->manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
      return readFrame();
   }

   /// Binds a texture target of that size and returns it.
   GFXTextureTargetRef bindTarget(S32 width, S32 height)
   {
      // The handle stays in mTextures, so the texture outlives this call and the earlier ones
      // remain while a test binds further sizes.
      mTextures.emplace_back();
      mTextures.back().assignNew(width, height, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "target");
      GFXTextureTargetRef target = mDevice->newTextureTarget();
      target->attachTexture(GFXTextureTarget::Color0, mTextures.back());
      mDevice->bindRenderTarget(target);
      return target;
   }

   // Both pointers are looked up by name in SetUp and not owned by the fixture. They are null if
   // the script did not create the object.
   RenderFormatToken* token = nullptr;
   RenderPassManager* pass = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   Korvex::FS::FileSystemRef mRoot;
   std::unique_ptr<TokenQuad> mQuad;
   std::vector<GFXTexHandle> mTextures;
   // Set only after Sim::startUp has run, so a skipped test does not shut down a simulation it did
   // not start.
   bool mSimStarted = false;
   bool mOwnsManager = false;
};
} // namespace

TEST_F(FormatTokenGL, HalfFloatDetourGivesThePlainImage)
{
   ASSERT_NE(token, nullptr);
   ASSERT_NE(pass, nullptr);
   std::unique_ptr<GBitmap> plain(frame());
   ASSERT_NE(plain, nullptr);
   // The quad covers part of the view and the clear colour the rest.
   EXPECT_EQ(plain->getAddress(16, 24)[0], 180);
   // Two pixels from the right edge lies well past the quad's 60%, so the red there is the
   // window's clear value of 20.
   EXPECT_EQ(plain->getAddress(U32(windowWidth() - 2), 24)[0], 20);

   // The token clears its target to the level's colour, here the one the window is cleared to.
   RenderFormatToken::smCanvasClearColor = ColorI(20, 40, 60, 255);
   token->setEnabled(true);
   std::unique_ptr<GBitmap> detoured = frame();
   // Two triggers leave a token Done until reset, as the next test shows. Waiting after the frame
   // means the pass has also reset it.
   EXPECT_EQ(token->state(), RenderFormatToken::Waiting);
   ASSERT_NE(token->colorTexture(), nullptr);
   EXPECT_EQ(token->colorTexture()->getFormat(), GFXFormatR16G16B16A16F);
   EXPECT_EQ(mDevice->targetStackDepth(), 0u);
   // One step of difference is allowed for rounding on the way through the float target. Half
   // floats between 0.5 and 1 are 1/2048 apart, much finer than the 1/255 of an 8-bit channel, so
   // 180 survives the trip.
   expectFrame(
       detoured,
       [&](U32 x, U32 y)
       {
          const U8* at = plain->getAddress(x, y);
          return GLTest::Rgb{at[0], at[1], at[2]};
       },
       1);
}

TEST_F(FormatTokenGL, TexturesGrowButNeverShrink)
{
   token->setEnabled(true);
   struct Step
   {
      S32 width, height;
      U32 textureWidth, textureHeight;
      bool remade;
   };
   // A target that fits inside the textures reuses them: 16x16 and 32x8 both fit in 32x32. At 40x8
   // the width no longer fits, and the new textures take the target's exact size, so the height
   // goes from 32 to 8.
   const Step steps[] = {
       {32, 32, 32, 32, true}, {16, 16, 32, 32, false}, {32, 8, 32, 32, false},
       {40, 8, 40, 8, true},   {40, 8, 40, 8, false},
   };
   GFXTextureObject* last = nullptr;
   for (const Step& step : steps)
   {
      SCOPED_TRACE(std::to_string(step.width) + "x" + std::to_string(step.height));
      GFXTextureTargetRef target = bindTarget(step.width, step.height);
      // Holds the previous texture through the step. If it were freed, a new one could get the
      // same address and the comparison with 'last' would take it for the old one.
      GFXTexHandle keep = token->colorTexture();
      // Calling process directly stands in for the two bins: the first call opens the token, the
      // second closes it. The reset below is what makes it ready for the next size.
      token->process(nullptr, nullptr);
      EXPECT_EQ(token->state(), RenderFormatToken::Active);
      token->process(nullptr, nullptr);
      EXPECT_EQ(token->state(), RenderFormatToken::Done);
      token->reset();
      ASSERT_NE(token->colorTexture(), nullptr);
      EXPECT_EQ(token->colorTexture()->getWidth(), step.textureWidth);
      EXPECT_EQ(token->colorTexture()->getHeight(), step.textureHeight);
      EXPECT_EQ(token->colorTexture() != last, step.remade);
      last = token->colorTexture();
      // Closing has to bind again the target that was active when the token opened.
      EXPECT_EQ(mDevice->activeRenderTarget(), target.get());
   }
   // A new format rebuilds at the current size.
   Con::evaluateScript("HdrToken.format = GFXFormatR8G8B8A8;");
   bindTarget(16, 16);
   token->process(nullptr, nullptr);
   token->process(nullptr, nullptr);
   EXPECT_EQ(token->colorTexture()->getWidth(), 16u);
   EXPECT_EQ(token->colorTexture()->getFormat(), GFXFormatR8G8B8A8);
}

TEST_F(FormatTokenGL, DepthTextureOnlyWithADepthFormat)
{
   RenderPassStateBin* open = dynamic_cast<RenderPassStateBin*>(Sim::lookupObject("OpenBin"));
   ASSERT_NE(open, nullptr);
   GFXTexHandle own;
   own.assignNew(U32(windowWidth()), U32(windowHeight()), GFXFormatD24S8, &GFXDefaultZTargetProfile,
                 "passDepth");
   // The pass gets a depth texture of its own first, so the test can tell a restored texture from
   // one that was merely cleared.
   pass->setDepthTargetTexture(own);
   token->setEnabled(true);
   mDevice->bindRenderTarget(windowTarget());
   // The opening bin is passed here instead of null because it belongs to the pass whose depth
   // texture is checked. While the token is active the pass hands out the token's depth; the
   // closing call puts its own back.
   token->process(nullptr, open);
   EXPECT_EQ(pass->depthTargetTexture(), token->depthTexture());
   token->process(nullptr, open);
   EXPECT_EQ(pass->depthTargetTexture(), own.get());
   token->reset();

   // GFXFormatValueCount is not a format but the count of them, and here it means no depth. The
   // pass then keeps its own depth texture through both triggers.
   token->setFormats(GFXFormatR8G8B8A8, GFXFormat(GFXFormatValueCount));
   token->process(nullptr, open);
   EXPECT_EQ(pass->depthTargetTexture(), own.get());
   token->process(nullptr, open);
   EXPECT_EQ(pass->depthTargetTexture(), own.get());
}

TEST_F(FormatTokenGL, EnabledFieldAndToggle)
{
   struct Step
   {
      const char* script;
      bool enabled;
   };
   // The rows run in order on one token, so each toggle depends on the row before: disable()
   // leaves it off, the first toggle turns it on and the second off again. Any accepted spelling
   // reads back as "true" or "false".
   const Step steps[] = {
       {"HdrToken.enabled = \"2\";", true},    {"HdrToken.enabled = \"0.0\";", false},
       {"HdrToken.enabled = \"TRUE\";", true}, {"HdrToken.disable();", false},
       {"HdrToken.toggle();", true},           {"HdrToken.toggle();", false},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.script);
      Con::evaluateScript(step.script);
      EXPECT_EQ(token->isEnabled(), step.enabled);
      EXPECT_STREQ(Con::evaluateScript("return HdrToken.enabled;"), step.enabled ? "true" : "false");
   }
   // Toggled on, the next trigger activates it.
   Con::evaluateScript("HdrToken.toggle();");
   mDevice->bindRenderTarget(windowTarget());
   token->process(nullptr, nullptr);
   EXPECT_EQ(token->state(), RenderFormatToken::Active);
   // The second trigger closes the token, so the test does not end with its target still bound.
   token->process(nullptr, nullptr);
}

TEST_F(FormatTokenGL, TokenWithoutItsClosingBinKeepsTheTargetStackFlat)
{
   // With CloseBin gone the token opens in each frame but gets no closing trigger. Only the reset
   // at the end of the pass can take its target off the stack.
   Con::evaluateScript("DiffuseRenderPassManager.removeManager(CloseBin);");
   token->setEnabled(true);
   ConsoleTest::LevelCapture capture;
   // A target left behind per frame would add up to 100 entries. The assertions stop at the first
   // frame that leaves one.
   for (int i = 0; i < 100; i++)
   {
      mDevice->bindRenderTarget(windowTarget());
      scene->manager.renderView(SPT_Diffuse, 0xFFFFFFFF);
      ASSERT_EQ(mDevice->targetStackDepth(), 0u) << "frame " << i;
      ASSERT_EQ(mDevice->activeRenderTarget(), windowTarget()) << "frame " << i;
   }
   U32 warnings = 0;
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      if (line.text.find("RenderFormatToken::reset") != std::string::npos)
         warnings++;
   // The unclosed token is reset in all 100 frames but reported once, so the log is not flooded.
   EXPECT_EQ(warnings, 1u);
}

// A colour texture the device cannot make leaves the pass drawing where it drew: the token does not
// bind a target without it, and its second trigger finds it still waiting.
TEST_F(FormatTokenGL, ATextureTheDeviceCannotMakeRedirectsNothing)
{
   token->setFormats(GFXFormatL8_SRGB, GFXFormat(GFXFormatValueCount));
   token->setEnabled(true);
   mDevice->bindRenderTarget(windowTarget());
   ConsoleTest::LevelCapture capture;
   for (int trigger = 0; trigger < 2; trigger++)
   {
      token->process(nullptr, nullptr);
      EXPECT_EQ(token->state(), RenderFormatToken::Waiting) << trigger;
      EXPECT_EQ(mDevice->targetStackDepth(), 0u) << trigger;
      EXPECT_EQ(mDevice->activeRenderTarget(), windowTarget()) << trigger;
   }
   // A format the device supports brings the token back without enabling it again: the failed
   // attempts left it waiting, not switched off.
   token->setFormats(GFXFormatR8G8B8A8, GFXFormat(GFXFormatValueCount));
   token->process(nullptr, nullptr);
   EXPECT_EQ(token->state(), RenderFormatToken::Active);
   token->process(nullptr, nullptr);
   EXPECT_EQ(mDevice->activeRenderTarget(), windowTarget());
}

TEST_F(FormatTokenGL, DeletedResolveEffectReadsAsNone)
{
   PostEffect* resolve = dynamic_cast<PostEffect*>(Sim::lookupObject("TokenResolve"));
   ASSERT_NE(resolve, nullptr);
   EXPECT_STREQ(Con::evaluateScript("return HdrToken.resolveEffect;"), resolve->getIdString());
   resolve->deleteObject();
   // The field reads "0" once the effect is deleted, so the token does not hold on to the old
   // object. 'resolve' must not be used from here on.
   EXPECT_STREQ(Con::evaluateScript("return HdrToken.resolveEffect;"), "0");
   // The token still opens and closes without it.
   token->setEnabled(true);
   mDevice->bindRenderTarget(windowTarget());
   token->process(nullptr, nullptr);
   token->process(nullptr, nullptr);
   EXPECT_EQ(token->state(), RenderFormatToken::Done);
   EXPECT_EQ(mDevice->activeRenderTarget(), windowTarget());
}

TEST_F(FormatTokenGL, ACopyEffectStartsTheTokensTargetFromTheBackBuffer)
{
   ASSERT_NE(token, nullptr);
   // As copies are, it neither tests nor writes depth: the scene drawn afterwards must not lie behind it.
   Con::evaluateScript("new GFXStateBlockData(TokenCopyState) { zDefined = true; zEnable = false; "
                       "zWriteEnable = false; };"
                       "new PostEffect(TokenCopy) { shader = copyShader; stateBlock = TokenCopyState; "
                       "texture[0] = \"$inTex\"; };");
   PostEffect* copy = dynamic_cast<PostEffect*>(Sim::lookupObject("TokenCopy"));
   ASSERT_NE(copy, nullptr);
   EXPECT_STREQ(Con::evaluateScript("return HdrToken.copyEffect;"), "0");
   EXPECT_STREQ(Con::evaluateScript("return HdrToken.aaLevel;"), "-1");

   // Cleared to red, the token's target shows red wherever nothing draws.
   RenderFormatToken::smCanvasClearColor = ColorI(200, 0, 0, 255);
   token->setEnabled(true);
   std::unique_ptr<GBitmap> cleared = frame();
   // The resolve covers the whole window, so the token's red of 200 replaces the 20 that frame()
   // cleared it to.
   EXPECT_EQ(cleared->getAddress(U32(windowWidth() - 2), 24)[0], 200);

   // With the copy effect the window's contents are copied in first, so they show there instead.
   Con::evaluateScript("HdrToken.copyEffect = TokenCopy;");
   EXPECT_STREQ(Con::evaluateScript("return HdrToken.copyEffect;"), copy->getIdString());
   std::unique_ptr<GBitmap> copied = frame();
   // The 20 comes from the window's clear in frame(): it was copied into the token's target on
   // opening and came back with the resolve.
   EXPECT_EQ(copied->getAddress(U32(windowWidth() - 2), 24)[0], 20);
   EXPECT_EQ(copied->getAddress(16, 24)[0], 180) << "the quad still draws over the copy";
   EXPECT_EQ(mDevice->targetStackDepth(), 0u);
}
