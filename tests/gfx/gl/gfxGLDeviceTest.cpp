// The OpenGL device on Mesa: bring-up, clears, generic shaders, clip rectangles and state blocks,
// checked on real frames read back from the window target.

#include "gfx/gl/glTestSupport.h"

#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexFormat.h"
#include "gfx/gl/gfxGLBuffers.h"
#include "gfx/gl/gfxGLShader.h"
#include "gfx/gl/gfxGLTarget.h"
#include "gfx/primBuilder.h"
#include "lighting/lightManager.h"
#include "materials/shaderData.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <utility>

using namespace GLTest;

namespace
{
// Draws small scenes into a 64 x 48 window target and compares each frame read back, pixel by
// pixel, with a function of x and y; other tests count the GL calls made or ask the device for its
// records. A typical test clears, sets the pixel projection, applies a state block, fills
// rectangles and then reads the frame. State blocks and projections stay pending until a draw or
// an explicit apply sends them, so the order of these steps is often what is tested. The helpers
// count samples that pass and find the shader data made by the device, through the range of object
// ids handed out meanwhile.
class GLDevice : public GLFixture
{
protected:
   /// The samples of a white 4 x 4 quad at the top-left corner that pass the current tests.
   U32 quadSamples()
   {
      // The quad is drawn under whatever target, state block and projection the caller has set, so
      // those come first. With nothing rejected the answer is 4 x 4 = 16.
      StrongRefPtr<GFXOcclusionQuery> query = device()->newOcclusionQuery();
      EXPECT_TRUE(query->begin());
      fillRect(0, 0, 4, 4, ColorI(255, 255, 255, 255));
      query->stop();
      U32 pixels = 0;
      query->resultStatus(true, &pixels);
      return pixels;
   }

   /// Makes the generic shaders (the sim must run) and gives the ids of the objects made meanwhile.
   std::pair<SimObjectId, SimObjectId> makeGenericShaders()
   {
      // Taking an id before and after brackets the objects made in between: if the first is 100
      // and six objects follow, they get 101 to 106 and the range returned is [101, 107). Shaders
      // the device had made earlier would fall outside it, so this has to be its first use of a
      // generic shader.
      const SimObjectId before = Sim::takeNextObjectId();
      device()->useGenericShader(0);
      return {before + 1, Sim::takeNextObjectId()};
   }

   /// The shader data among the objects of [first, end).
   static std::vector<ShaderData*> shaderDataOf(std::pair<SimObjectId, SimObjectId> ids)
   {
      std::vector<ShaderData*> found;
      // Walking the ids upwards gives the shader data in the order they were made, which callers
      // use to pair them with shader kinds. An id without an object, or with one of another class,
      // fails the cast and is skipped.
      for (SimObjectId id = ids.first; id < ids.second; id++)
         if (ShaderData* data = dynamic_cast<ShaderData*>(Sim::objectById(id)))
            found.push_back(data);
      return found;
   }
};

const Rgb kRed = {255, 0, 0};
} // namespace

TEST_F(GLDevice, StartsWithTheCardProfileAndItsLimits)
{
   EXPECT_EQ(device()->samplerCount(), 16u);
   EXPECT_EQ(device()->renderTargetCount(), 5u);
   EXPECT_FLOAT_EQ(device()->shaderModelVersion(), 3.0f);
   ASSERT_NE(device()->cardProfiler(), nullptr);
   // Searching backwards from position 0 can match only at the start, so this asks that the
   // renderer string begins with "GL".
   EXPECT_EQ(std::string(device()->cardProfiler()->rendererString().chars()).rfind("GL", 0), 0u);
   // The default of 7 tells a recorded 0 from a missing entry: the switch must be known to the
   // profiler and be off.
   EXPECT_EQ(device()->cardProfiler()->queryOrDefault("GL::disableArbSync", 7), 0u);
   EXPECT_FALSE(device()->needsHalfTexelOffset());
}

TEST_F(GLDevice, AFreshFrameIsRedUntilCleared)
{
   // Read before any clear of the test's own, so the red has to come from the device. The clear
   // that follows uses three different channel values, so swapped channels would show.
   expectFrame(readFrame(), [](U32, U32) { return kRed; });
   device()->clearTargets(GFXClearTarget, ColorI(64, 128, 191, 255), 1.0f, 0);
   expectFrame(readFrame(), [](U32, U32) { return Rgb{64, 128, 191}; });
}

TEST_F(GLDevice, ClearIgnoresABlockWithoutColourWritesAndKeepsItsMask)
{
   GFXStateBlockRef noColour =
       block([](GFXRenderStateDesc& desc) { desc.setColorWrites(false, false, false, false); });
   device()->applyStateBlock(noColour);
   // Sends the colour mask to GL before the clear. glClear obeys that mask, so without this step
   // the block would still be pending and the clear would not have to lift anything.
   device()->applyPendingStates(false);
   device()->clearTargets(GFXClearTarget, ColorI(0, 255, 0, 255), 1.0f, 0);
   expectFrame(readFrame(), [](U32, U32) { return Rgb{0, 255, 0}; });
   // Drawing under the block still writes nothing.
   pixelProjection();
   // The blue fill is the check on the way back: if the clear left colour writes on, or took the
   // block's mask for already sent, blue would replace the green.
   fillRect(0, 0, 64, 48, ColorI(0, 0, 255, 255));
   expectFrame(readFrame(), [](U32, U32) { return Rgb{0, 255, 0}; });
}

TEST_F(GLDevice, GenericColourShaderFillsWhatItCovers)
{
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   // The corners are left, top, right and bottom, with right and bottom excluded: columns 16 to 47
   // and rows 8 to 23 are filled. An edge off by one pixel fails the comparison.
   fillRect(16, 8, 48, 24, ColorI(10, 200, 30, 255));
   expectFrame(readFrame(),
               [](U32 x, U32 y) {
                  return x >= 16 && x < 48 && y >= 8 && y < 24 ? Rgb{10, 200, 30} : Rgb{0, 0, 0};
               });
}

// Each generic shader is the shader of a shader data object registered with the sim, which a
// script finds among the objects and reloads.
TEST_F(GLDevice, GenericShadersComeFromRegisteredShaderData)
{
   // The sim is started here only if nobody else has, and the same flag decides whether this test
   // shuts it down.
   const bool ownSim = !Sim::isRunning();
   if (ownSim)
      Sim::startUp();
   const std::pair<SimObjectId, SimObjectId> ids = makeGenericShaders();
   // The doubled percent signs become single ones after formatting, giving script variables. The
   // loop covers the ids just handed out and adds one line per shader data object: internal name,
   // both file names, first sampler and pixel version. Since it runs in id order, the text also
   // fixes the order in which the kinds are made.
   const std::string found = Con::evaluateScript(
       String::formatted("$genericTest::found = \"\";"
                         "for ($genericTest::id = %u; $genericTest::id < %u; $genericTest::id++)"
                         "{"
                         "   %%data = $genericTest::id;"
                         "   if (isObject(%%data) && %%data.getClassName() $= \"ShaderData\")"
                         "      $genericTest::found = $genericTest::found @ %%data.getInternalName() SPC "
                         "%%data.OGLVertexShaderFile SPC %%data.OGLPixelShaderFile SPC "
                         "%%data.samplerNames[0] SPC %%data.pixVersion @ \"\\n\";"
                         "}"
                         "return $genericTest::found;",
                         ids.first, ids.second)
           .chars());
   const struct
   {
      const char* name;
      const char* files;
      const char* sampler;
   } kinds[] = {{"SCV", "color", ""},
                {"ST", "texture", "$diffuseMap"},
                {"SMCT", "modColorTexture", "$diffuseMap"},
                {"SACT", "addColorTexture", "$diffuseMap"},
                {"MR", "modRed", "$diffuseMap"},
                {"AR", "addRed", "$diffuseMap"}};
   const std::string folder = "shaders/common/fixedFunction/gl/";
   std::string expected;
   // Builds the same line the script does. A kind without a sampler leaves two spaces before the
   // version, as in "colorP.glsl  2", because the script joins the empty name with a space on
   // either side.
   for (const auto& kind : kinds)
      expected += std::string(kind.name) + " " + folder + kind.files + "V.glsl " + folder + kind.files +
                  "P.glsl " + kind.sampler + " 2\n";
   EXPECT_EQ(found, expected);

   // Kind 4 has none.
   const U32 kindNumbers[] = {0, 1, 2, 3, 5, 6};
   const std::vector<ShaderData*> made = shaderDataOf(ids);
   ASSERT_EQ(made.size(), 6u);
   // Position and kind number part ways after the fourth entry: made[4] belongs to kind 5 and
   // made[5] to kind 6. The device must hand out the very shader object its data holds, not a
   // second one built from the same files, or a reload of the data would not reach the device.
   for (U32 i = 0; i < made.size(); i++)
   {
      SCOPED_TRACE(made[i]->getInternalName());
      ASSERT_NE(device()->genericShader(kindNumbers[i]), nullptr);
      EXPECT_EQ(device()->genericShader(kindNumbers[i]), made[i]->shaderForMacros());
   }
   // Kind 1 is also made[1], so the reload through the script and the counter read from the device
   // concern the same shader. The shader is fetched again afterwards rather than kept across the
   // reload.
   const U32 reloads = device()->genericShader(1)->reloadCount();
   Con::evaluateScript(String::formatted("%u.reload();", made[1]->getId()).chars());
   EXPECT_EQ(device()->genericShader(1)->reloadCount(), reloads + 1);
   if (ownSim)
      Sim::shutDown();
}

// The device's shader data go with it, whether the sim still runs, has shut down or has started
// again: none stays to be compiled again on a dead device when a light manager starts, and a
// device made in a new sim has its own.
TEST_F(GLDevice, GenericShaderDataGoWithTheDeviceBeforeOrAfterTheSim)
{
   // Each case ends with the sim stopped, so a sim that was running at the start is started again
   // after the loop.
   const bool simWasRunning = Sim::isRunning();
   const struct
   {
      const char* what;
      bool simFirst;
      bool simRestarts;
   } cases[] = {{"device, then sim", false, false},
                {"sim, then device", true, false},
                {"sim restarted, then device", true, true}};
   // Each pass has two halves. First a device and its shader data are torn down in the order the
   // case asks for; then a new sim and a new device are made and must work without anything left
   // from the first. In the third case the old device outlives its sim and is destroyed while the
   // next one runs, so ids it remembers may no longer mean its own objects.
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      Sim::startUp();
      // The first pass can use the device the fixture made. Each pass destroys its second device
      // at the end, so the later ones make their own here.
      if (!mDevice)
      {
         makeDevice();
         startDevice();
      }
      const std::vector<ShaderData*> made = shaderDataOf(makeGenericShaders());
      ASSERT_EQ(made.size(), 6u);
      if (!c.simFirst)
         destroyDevice();
      Sim::shutDown();
      if (c.simRestarts)
         Sim::startUp();
      if (c.simFirst)
         destroyDevice();
      // Ends the restarted sim of the third case. In the other two the sim is already down, so
      // this is a second shutdown in a row.
      Sim::shutDown();
      // The objects may be gone by now, so their pointers are compared as addresses and must not
      // be followed. The check comes before the next sim starts, when new shader data could be
      // given an old address.
      for (ShaderData* data : made)
         EXPECT_EQ(std::count(ShaderData::listed().begin(), ShaderData::listed().end(), data), 0);

      Sim::startUp();
      makeDevice();
      ASSERT_TRUE(mDevice->isInitialized());
      startDevice();
      // Raising the activation signal stands in for a light manager starting, the moment at which
      // shader data left in the list would be compiled again. GL errors are looked at directly
      // after it.
      LightManager::activateSignal().raise("TEST", true);
      EXPECT_TRUE(glErrors().empty()) << (glErrors().empty() ? "" : glErrors().front());
      // Six again shows that the new device registered shader data in the new sim instead of
      // relying on those of the old one. The drawing below then proves that they work.
      EXPECT_EQ(shaderDataOf(makeGenericShaders()).size(), 6u);
      device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
      pixelProjection();
      fillRect(0, 0, 32, 48, ColorI(200, 20, 60, 255));
      expectLeftHalfColour(Rgb{200, 20, 60}, 2);
      destroyDevice();
      Sim::shutDown();
   }
   if (simWasRunning)
      Sim::startUp();
}

TEST_F(GLDevice, ClipRectanglesClipAndAnEmptyOneDrawsNothing)
{
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   // Partly outside the target: clipped to it, and drawing maps onto the clipped part.
   device()->applyClipRect(RectI(-16, -8, 48, 32));
   // The rectangle spans x from -16 to 32 and y from -8 to 24; cutting it at the target's edges
   // leaves 32 x 24 at the origin.
   EXPECT_EQ(device()->currentClipRect(), RectI(0, 0, 32, 24));
   fillRect(0, 0, 64, 48, ColorI(255, 255, 255, 255));
   device()->applyClipRect(RectI(100, 100, 10, 10));
   // Only the size is compared, since the position of an empty rectangle has no effect. The blue
   // fill after it would show up if an empty clip were treated as no clip.
   EXPECT_EQ(device()->currentClipRect().extent, Point2I(0, 0));
   fillRect(0, 0, 64, 48, ColorI(0, 0, 255, 255));
   expectFrame(readFrame(),
               [](U32 x, U32 y) {
                  return x < 32 && y < 24 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
               });
}

TEST_F(GLDevice, BlendingAfterABlockWithoutItSendsItsOwnFunction)
{
   // The returned function copies both factors, because it is called by block() after this lambda
   // has returned and its parameters are gone.
   auto blended = [](GFXBlend source, GFXBlend destination)
   { return [=](GFXRenderStateDesc& desc) { desc.setBlending(true, source, destination, GFXBlendOpAdd); }; };
   GFXStateBlockRef additive = block(blended(GFXBlendOne, GFXBlendOne));
   // Blending is off here, yet the block carries the same factors the alpha block uses later. A
   // device that noted them as sent while blending was off would find nothing to change for the
   // alpha block and leave the additive function in GL.
   GFXStateBlockRef off =
       block([](GFXRenderStateDesc& desc)
             { desc.setBlending(false, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd); });
   GFXStateBlockRef alpha = block(blended(GFXBlendSrcAlpha, GFXBlendInvSrcAlpha));
   device()->clearTargets(GFXClearTarget, ColorI(100, 100, 100, 255), 1.0f, 0);
   pixelProjection();
   device()->applyStateBlock(additive);
   // A draw after each block makes the device send it; applying three blocks in a row could let
   // the first two pass unsent. Adding zero, and then drawing the clear colour itself, keeps this
   // pixel at 100 for the final comparison.
   fillRect(0, 0, 1, 1, ColorI(0, 0, 0, 0));
   device()->applyStateBlock(off);
   fillRect(0, 0, 1, 1, ColorI(100, 100, 100, 255));
   device()->applyStateBlock(alpha);
   // Half-transparent white over grey: a mix, not the sum an additive function would give.
   fillRect(0, 0, 64, 48, ColorI(255, 255, 255, 128));
   // White at alpha 128 over 100 gives 255 * 128/255 + 100 * 127/255 = 128 + 49.8, rounded to 178.
   // An additive function would give well over 200.
   expectFrame(readFrame(), [](U32, U32) { return Rgb{178, 178, 178}; });
}

TEST_F(GLDevice, StateBlocksSendOnlyWhatDiffers)
{
   // One counter is shared by all the state calls below, so a case gives the total it costs
   // whichever functions are used.
   int calls = 0;
   GLTEST_COUNT(glEnable, calls);
   GLTEST_COUNT(glDisable, calls);
   GLTEST_COUNT(glBlendFunc, calls);
   GLTEST_COUNT(glBlendEquation, calls);
   GLTEST_COUNT(glColorMask, calls);
   GLTEST_COUNT(glCullFace, calls);
   GLTEST_COUNT(glDepthFunc, calls);
   GLTEST_COUNT(glDepthMask, calls);
   GLTEST_COUNT(glPolygonOffset, calls);
   GLTEST_COUNT(glStencilFunc, calls);
   GLTEST_COUNT(glStencilOp, calls);
   GLTEST_COUNT(glStencilMask, calls);
   GLTEST_COUNT(glPolygonMode, calls);

   GFXRenderStateDesc base;
   GFXStateBlockRef first = device()->stateBlockFor(base);
   // The forced apply sends the whole block, so that GL and the device's record agree before
   // counting starts. Applying the same block again must then cost nothing.
   device()->applyStateBlockObject(first, true);
   calls = 0;
   device()->applyStateBlockObject(first, false);
   EXPECT_EQ(calls, 0);

   struct Case
   {
      const char* what;
      std::function<void(GFXRenderStateDesc&)> edit;
      int expected;
   };
   // The counts are exact: a lower number means a change was not sent, a higher one that something
   // unchanged was sent too. Turning blending on costs three counted calls, culling and bias two,
   // and the single values one each.
   const Case cases[] = {
       {"depth write", [](GFXRenderStateDesc& d) { d.zWriteEnable = !d.zWriteEnable; }, 1},
       {"depth function", [](GFXRenderStateDesc& d) { d.zFunc = GFXCmpAlways; }, 1},
       {"culling", [](GFXRenderStateDesc& d) { d.cullMode = GFXCullNone; }, 2},
       {"fill", [](GFXRenderStateDesc& d) { d.fillMode = GFXFillWireframe; }, 1},
       {"stencil reference", [](GFXRenderStateDesc& d) { d.stencilRef = 3; }, 1},
       {"blend on", [](GFXRenderStateDesc& d) { d.blendEnable = true; }, 3},
       {"bias", [](GFXRenderStateDesc& d) { d.zBias = 0.001f; }, 2},
   };
   for (const Case& test : cases)
   {
      GFXRenderStateDesc changed = base;
      test.edit(changed);
      GFXStateBlockRef other = device()->stateBlockFor(changed);
      // Going back to the base block first makes each case differ from it in one field only. The
      // counter is cleared after this switch, so its calls do not count.
      device()->applyStateBlockObject(first, false);
      calls = 0;
      device()->applyStateBlockObject(other, false);
      EXPECT_EQ(calls, test.expected) << test.what;
   }
}

TEST_F(GLDevice, DepthBiasIsScaledForPolygonOffset)
{
   GLfloat factor = 0, units = 0;
   GFXStateBlockRef biased = block([](GFXRenderStateDesc& desc) { desc.zBias = 0.001f; });
   device()->applyStateBlockObject(biased, true);
   gGL.glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
   gGL.glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
   // A bias of 0.001 arrives as 10, a scale of 10000, for the slope factor and the constant units
   // alike. Both are read back from GL, so the test sees what was really set and not the device's
   // record.
   EXPECT_NEAR(factor, 10.0f, 1e-3);
   EXPECT_NEAR(units, 10.0f, 1e-3);
}

TEST_F(GLDevice, ScreenshotOfAThreeByTwoTargetIsTopRowFirst)
{
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   // A strip one pixel high at y = 0 tells the two row orders apart: glReadPixels starts at the
   // bottom row, so a bitmap that was not turned over would have its yellow in row 47.
   fillRect(0, 0, 64, 1, ColorI(255, 255, 0, 255));
   std::unique_ptr<GBitmap> frame = readFrame();
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(frame->getWidth(), 64u);
   EXPECT_EQ(frame->getHeight(), 48u);
   expectFrame(frame, [](U32, U32 y) { return y == 0 ? Rgb{255, 255, 0} : Rgb{0, 0, 0}; });
}

TEST_F(GLDevice, AFrameThatDiffersLeavesItsActualAndExpectedImagesBehind)
{
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 255, 255), 1.0f, 0);
   const std::string folder = outputFolder();
   // Images left by an earlier run would let the checks below pass without anything being written.
   std::filesystem::remove_all(folder);
   ::testing::TestPartResultArray failures;
   {
      ::testing::ScopedFakeTestPartResultReporter intercept(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      // This comparison is meant to fail. The reporter in scope collects the failure instead of
      // letting it fail the test, and the inner block ends its reach before the real checks begin.
      expectFrame(readFrame(), [](U32, U32) { return kRed; });
   }
   ASSERT_EQ(failures.size(), 1);
   // The whole frame is blue where red was wanted, so the count is 64 x 48 = 3072, reported as one
   // failure and not one per pixel.
   EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("3072 pixels differ"),
             std::string::npos);
   // Both images are real PNG files holding what was seen and what was wanted.
   for (const auto& [name, colour] :
        {std::pair{"actual.png", Rgb{0, 0, 255}}, std::pair{"expected.png", kRed}})
   {
      GLTest::NativeFolderMount mounted(folder + "/" + name);
      FileStream stream;
      GBitmap image;
      ASSERT_TRUE(stream.openPath(mounted.fileInVolume().c_str(), Korvex::FS::File::Read)) << name;
      ASSERT_TRUE(image.readBitmap("png", stream)) << name;
      stream.closeFile();
      EXPECT_EQ(image.getWidth(), 64u);
      EXPECT_EQ(image.getHeight(), 48u);
      // Blue and red differ in the first and third bytes, so these two are enough to catch swapped
      // files as well as swapped channels.
      const U8* texel = image.getAddress(10, 10);
      EXPECT_EQ(texel[0], colour.r) << name;
      EXPECT_EQ(texel[2], colour.b) << name;
   }
   std::filesystem::remove_all(folder);
}

TEST_F(GLDevice, CycleResourcesKeepsStaticBuffersAndTextures)
{
   std::vector<GFXVertexPC> vertices(4);
   const F32 xs[4] = {0, 64, 0, 64};
   const F32 ys[4] = {0, 0, 48, 48};
   for (U32 i = 0; i < 4; i++)
   {
      vertices[i].point.set(xs[i], ys[i], 0);
      vertices[i].color = ColorI(20, 40, 60, 255);
   }
   GFXVertBufferRef buffer;
   buffer.allocate(device(), 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   void* memory = nullptr;
   buffer->lock(0, 4, &memory);
   memcpy(memory, vertices.data(), sizeof(GFXVertexPC) * 4);
   buffer->unlock();

   // The buffer is not locked again after this, so what is drawn below can only come from contents
   // kept through the release and re-creation.
   device()->cycleResources();
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   device()->bindVertexBuffer(buffer);
   device()->useGenericShader(0);
   device()->drawPrims(GFXTriangleStrip, 0, 2);
   expectFrame(readFrame(), [](U32, U32) { return Rgb{20, 40, 60}; });
}

TEST_F(GLDevice, APartialLockRewritesOnlyItsVertices)
{
   std::vector<GFXVertexPC> vertices(8);
   const F32 xs[4] = {0, 32, 0, 32};
   const F32 ys[4] = {0, 0, 48, 48};
   for (U32 i = 0; i < 8; i++)
   {
      // The eight vertices are two separate strips: 0 to 3 cover x from 0 to 32, and 4 to 7 are
      // the same shape moved right by 32.
      vertices[i].point.set(xs[i % 4] + (i >= 4 ? 32 : 0), ys[i % 4], 0);
      vertices[i].color = ColorI(255, 0, 0, 255);
   }
   GFXVertBufferRef buffer;
   buffer.allocate(device(), 8, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   void* memory = nullptr;
   buffer->lock(0, 8, &memory);
   memcpy(memory, vertices.data(), sizeof(GFXVertexPC) * 8);
   buffer->unlock();
   // The second argument is the end, not a count: this locks vertices 4 to 7. The pointer given
   // back stands at vertex 4, hence right[0] takes vertices[4]. If the upload ignored the start,
   // the blue vertices would overwrite the left half.
   buffer->lock(4, 8, &memory);
   GFXVertexPC* right = static_cast<GFXVertexPC*>(memory);
   for (U32 i = 0; i < 4; i++)
   {
      right[i] = vertices[4 + i];
      right[i].color = ColorI(0, 0, 255, 255);
   }
   buffer->unlock();

   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   device()->bindVertexBuffer(buffer);
   device()->useGenericShader(0);
   device()->drawPrims(GFXTriangleStrip, 0, 2);
   device()->drawPrims(GFXTriangleStrip, 4, 2);
   expectFrame(readFrame(), [](U32 x, U32) { return x < 32 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; });
}

TEST_F(GLDevice, UniformsAreSentOnlyWhenTheyChange)
{
   int uploads = 0;
   GLTEST_COUNT(glUniformMatrix4fv, uploads);
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   fillRect(0, 0, 8, 8, ColorI(255, 255, 255, 255));
   EXPECT_EQ(uploads, 1);
   fillRect(8, 8, 16, 16, ColorI(255, 255, 255, 255));
   EXPECT_EQ(uploads, 1);
   // The new clip rectangle changes the projection, so the matrix differs from the one last sent
   // and must go up once more. The second fill above used other vertices but the same matrix, and
   // cost no upload.
   device()->applyClipRect(RectI(0, 0, 32, 32));
   fillRect(0, 0, 8, 8, ColorI(255, 255, 255, 255));
   EXPECT_EQ(uploads, 2);
}

TEST_F(GLDevice, FramesCycleFourFenceSlots)
{
   std::vector<S32> slots;
   for (U32 frame = 0; frame < 5; frame++)
   {
      ASSERT_TRUE(device()->startRender());
      // The slot is read while the frame is open. Five frames are needed to see the return: the
      // fifth gets slot 0 again, whose fence then guards the oldest frame.
      slots.push_back(device()->frameSlot());
      device()->finishRender();
   }
   EXPECT_EQ(slots, (std::vector<S32>{0, 1, 2, 3, 0}));
}

TEST_F(GLDevice, PickSupportedFormatSkipsWhatOpenGLCannotHold)
{
   Vector<GFXFormat> none;
   EXPECT_EQ(device()->pickSupportedFormat(nullptr, none, true, false, false), GFXFormatR8G8B8A8);
   Vector<GFXFormat> unsupported;
   unsupported.push_back(GFXFormatR10G10B10A2);
   unsupported.push_back(GFXFormatA8L8);
   EXPECT_EQ(device()->pickSupportedFormat(nullptr, unsupported, true, false, false), GFXFormatR8G8B8A8);
   // The same list gives two answers. A8 is passed over for a render target, leaving R16F, but is
   // accepted when no profile asks for rendering. Lists with nothing usable, like the empty one
   // above, end at R8G8B8A8.
   Vector<GFXFormat> alphaFirst;
   alphaFirst.push_back(GFXFormatA8);
   alphaFirst.push_back(GFXFormatR16F);
   EXPECT_EQ(device()->pickSupportedFormat(&GFXDefaultRenderTargetProfile, alphaFirst, true, false, false),
             GFXFormatR16F);
   EXPECT_EQ(device()->pickSupportedFormat(nullptr, alphaFirst, true, false, false), GFXFormatA8);
}

namespace
{
// Derives from the plain test class so that no device or window exists yet: these tests choose the
// SDL video driver themselves before adapters are enumerated.
class GLWithoutGL : public ::testing::Test
{
};
} // namespace

TEST_F(GLWithoutGL, TheDummyDriverHasNoOpenGLAdapter)
{
   setenv("SDL_VIDEODRIVER", "dummy", 1);
   Vector<GFXAdapter*> adapters;
   GFXGLDevice::enumerateAdapters(adapters);
   // An expectation rather than an assertion, so that after a failure the loop below still frees
   // the adapters, which belong to the caller.
   EXPECT_TRUE(adapters.empty());
   for (GFXAdapter* adapter : adapters)
      delete adapter;
}

TEST_F(GLWithoutGL, TheOffscreenDriverHasOneNamedAdapter)
{
   setenv("SDL_VIDEODRIVER", "offscreen", 1);
   ConsoleTest::startConsole();
   Vector<GFXAdapter*> adapters;
   GFXGLDevice::enumerateAdapters(adapters);
   if (adapters.empty() && !VL2Test::glRequired())
      GTEST_SKIP() << "no OpenGL on this machine";
   ASSERT_EQ(adapters.size(), 1u);
   const std::string name = adapters[0]->name;
   // The suffix " OpenGL" is seven characters long, so a longer name must have the renderer or
   // some other text in front of it.
   EXPECT_GT(name.size(), 7u);
   EXPECT_EQ(name.substr(name.size() - 7), " OpenGL");
   EXPECT_EQ(adapters[0]->type, OpenGL);
   EXPECT_FALSE(adapters[0]->videoModes.empty());
   for (GFXAdapter* adapter : adapters)
      delete adapter;
}

TEST_F(GLDevice, OcclusionQueriesCountPassedSamples)
{
   StrongRefPtr<GFXOcclusionQuery> never = device()->newOcclusionQuery();
   ASSERT_TRUE(never);
   // A query that was never begun counts as not occluded, so callers that draw what is not
   // occluded will draw an object until a result says otherwise.
   EXPECT_EQ(never->resultStatus(false), GFXOcclusionQuery::NotOccluded);

   // Depth is cleared along with colour so that leftover depth values cannot change the count of
   // 16.
   device()->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   StrongRefPtr<GFXOcclusionQuery> visible = device()->newOcclusionQuery();
   ASSERT_TRUE(visible->begin());
   fillRect(0, 0, 4, 4, ColorI(255, 255, 255, 255));
   visible->stop();
   U32 pixels = 0;
   EXPECT_EQ(visible->resultStatus(true, &pixels), GFXOcclusionQuery::NotOccluded);
   EXPECT_EQ(pixels, 16u);

   // Behind a depth test that always fails nothing passes.
   GFXStateBlockRef hidden = block(
       [](GFXRenderStateDesc& desc)
       {
          desc.setDepthTest(true, false);
          desc.zFunc = GFXCmpNever;
       });
   device()->applyStateBlock(hidden);
   StrongRefPtr<GFXOcclusionQuery> occluded = device()->newOcclusionQuery();
   occluded->begin();
   fillRect(0, 0, 4, 4, ColorI(255, 255, 255, 255));
   occluded->stop();
   EXPECT_EQ(occluded->resultStatus(true), GFXOcclusionQuery::Occluded);
}

TEST_F(GLDevice, TheDefaultDepthStencilDepthTestsAgainstTheWindowsDepthBuffer)
{
   // The window target makes its textures when it is first activated.
   GFXGLWindowTarget* window = static_cast<GFXGLWindowTarget*>(windowTarget());
   // Activates the window target, which the depth texture needs in order to exist; asking for it
   // earlier would give nothing to compare.
   device()->flushRenderTarget();
   ASSERT_NE(window->depthStencil(), nullptr);
   ASSERT_EQ(device()->windowDepthStencilTexture(), window->depthStencil());

   // Alone in a target, the reserved value gives the window's depth buffer and so its size.
   GFXTextureTargetRef depthOnly = device()->newTextureTarget();
   depthOnly->attachTexture(GFXTextureTarget::DepthStencil, GFXTextureTarget::defaultDepthStencil());
   EXPECT_EQ(depthOnly->targetSize(), Point2I(windowWidth(), windowHeight()));

   GFXTexHandle color;
   ASSERT_TRUE(color.assignNew(windowWidth(), windowHeight(), GFXFormatR8G8B8A8,
                               &GFXDefaultRenderTargetProfile, "rtt", 1));
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, color);
   // The target gets a colour texture of its own but borrows the window's depth. Both have the
   // window's size, taken from the same two functions.
   target->attachTexture(GFXTextureTarget::DepthStencil, GFXDevice::defaultDepthStencilHandle());
   GFXStateBlockRef less = block(
       [](GFXRenderStateDesc& desc)
       {
          desc.setDepthTest(true, false);
          desc.zFunc = GFXCmpLess;
       });

   // The quad lies at depth 0: it passes where the window's depth was cleared to 1 and fails
   // where it was cleared to 0. The target itself clears only its colour.
   const struct
   {
      F32 windowDepth;
      U32 pixels;
   } cases[] = {{1.0f, 16}, {0.0f, 0}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.windowDepth);
      device()->bindRenderTarget(window);
      // Depth is cleared while the window target is bound, before the switch. The test is "less":
      // the quad's 0 passes against 1 and all 16 samples count, but 0 against 0 fails and none do.
      // If the clear of the second target touched depth as well, it would reset it to 1 and the
      // second case would also give 16.
      device()->clearTargets(GFXClearZBuffer, ColorI(0, 0, 0, 255), c.windowDepth, 0);
      device()->bindRenderTarget(target);
      device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
      pixelProjection();
      device()->applyStateBlock(less);
      EXPECT_EQ(quadSamples(), c.pixels);
   }
   // Puts the window target back before the local target and its texture are released.
   device()->bindRenderTarget(window);
}

TEST_F(GLDevice, AClearLeavesTheBlocksDepthWritesOn)
{
   device()->flushRenderTarget();
   GFXStateBlockRef writes = block(
       [](GFXRenderStateDesc& desc)
       {
          desc.setDepthTest(true, true);
          desc.zFunc = GFXCmpLess;
       });
   pixelProjection();
   device()->applyStateBlock(writes);
   // Makes the block the state GL is really in when the clear begins, so the clear has depth
   // writes to leave alone.
   device()->applyPendingStates(false);
   device()->clearTargets(GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
   // The first quad writes its depth; the second, at the same depth, then fails the test.
   EXPECT_EQ(quadSamples(), 16u);
   // The first quad passes 0 < 1 and stores 0, so the second fails 0 < 0. Had the clear left depth
   // writes off, the stored value would still be 1 and this would count 16 too.
   EXPECT_EQ(quadSamples(), 0u);
}

TEST_F(GLDevice, SyncFencesReportTheirProgress)
{
   StrongRefPtr<GFXFence> fence = device()->newFence();
   EXPECT_EQ(fence->getStatus(), GFXFence::Unset);
   fence->issue();
   // The status is read once and kept: the GPU may finish between two calls, and comparing two
   // separate readings could then miss both values.
   const GFXFence::FenceStatus status = fence->getStatus();
   EXPECT_TRUE(status == GFXFence::Pending || status == GFXFence::Processed);
   fence->block();
   // Waiting uses the fence up: it is unset afterwards and has to be issued again before it can
   // tell anything.
   EXPECT_EQ(fence->getStatus(), GFXFence::Unset);
}

TEST_F(GLDevice, VolatileBuffersAboveTheDrawLimitAreRefused)
{
   ConsoleTest::LevelCapture capture;
   GFXVertBufferRef buffer;
   // One more than the limit is the smallest request that must be refused; the reference then
   // stays empty, which callers have to check before locking.
   buffer.allocate(device(), device()->maxDynamicVertices() + 1, GFXVertexPC::format(), sizeof(GFXVertexPC),
                   GFXBufferKindVolatile);
   EXPECT_FALSE(buffer);
   GFXPrimBufferRef indices;
   indices.allocate(device(), device()->maxDynamicIndices() + 1, 1, GFXBufferKindVolatile);
   EXPECT_FALSE(indices);
   GFXVertBufferRef fits;
   fits.allocate(device(), 16, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindVolatile);
   ASSERT_TRUE(fits);
   // A lock past the end hands out nothing instead of memory the upload would overrun.
   void* memory = reinterpret_cast<void*>(1);
   fits->lock(8, 17, &memory);
   // The pointer started out as a non-null value, so null here proves that the lock wrote to it.
   // The buffer has 16 vertices, and an end of 17 is one too many even though the start is valid.
   EXPECT_EQ(memory, nullptr);
}

TEST_F(GLDevice, IndexedDrawsCountInTheStatistics)
{
   std::vector<GFXVertexPC> vertices(4);
   const F32 xs[4] = {0, 64, 0, 64};
   const F32 ys[4] = {0, 0, 48, 48};
   for (U32 i = 0; i < 4; i++)
   {
      vertices[i].point.set(xs[i], ys[i], 0);
      vertices[i].color = ColorI(9, 99, 199, 255);
   }
   GFXVertexBuffer* buffer = colorVertices(vertices);
   GFXPrimBufferRef indices;
   indices.allocate(device(), 6, 1, GFXBufferKindStatic);
   U16* index = nullptr;
   indices->lock(0, 6, &index);
   const U16 quad[6] = {0, 1, 2, 2, 1, 3};
   memcpy(index, quad, sizeof(quad));
   indices->unlock();

   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   // Cleared after the setup, so that the figures hold the draws below and nothing else.
   device()->statistics().clear();
   device()->bindVertexBuffer(buffer);
   device()->bindPrimitiveBuffer(indices);
   device()->useGenericShader(0);
   device()->drawIndexedPrims(GFXTriangleList, 0, 0, 4, 0, 2);
   device()->drawPrims(GFXTriangleStrip, 0, 2);
   // Two draws were made but one is counted, with its two triangles: the statistics here follow
   // indexed draws, and the plain strip adds nothing.
   EXPECT_EQ(device()->statistics().drawCalls, 1);
   EXPECT_EQ(device()->statistics().polyCount, 2);
   // Drawn three times over by the stream-0 frequency: one call, three times the polygons.
   device()->statistics().clear();
   device()->bindVertexBuffer(buffer, 0, 3);
   device()->drawIndexedPrims(GFXTriangleList, 0, 0, 4, 0, 2);
   EXPECT_EQ(device()->statistics().drawCalls, 1);
   EXPECT_EQ(device()->statistics().polyCount, 6);
   // Sets the stream's frequency back so that later draws are not repeated three times. The buffer
   // came with a reference of its own, given up on the next line.
   device()->bindVertexBuffer(buffer, 0, 0);
   buffer->decRefCount();
   expectFrame(readFrame(), [](U32, U32) { return Rgb{9, 99, 199}; });
}

// Draws skip the vertex-input check while the last commit still stands: the same static buffers
// draw again without a vertex-array call, and whatever moves the input in between (another index
// upload through the default array, a volatile draw, a resource cycle) is specified again.
TEST_F(GLDevice, StaticVertexInputIsSpecifiedAgainOnlyAfterSomethingMovesIt)
{
   GFXVertBufferRef buffer;
   buffer.allocate(device(), 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   GFXVertexPC* vertex = nullptr;
   buffer->lock(0, 4, reinterpret_cast<void**>(&vertex));
   const F32 xs[4] = {0, 64, 0, 64};
   const F32 ys[4] = {0, 0, 48, 48};
   for (U32 i = 0; i < 4; i++)
   {
      vertex[i].point.set(xs[i], ys[i], 0);
      vertex[i].color = ColorI(30, 160, 90, 255);
   }
   buffer->unlock();
   auto indexBuffer = [this](const std::vector<U16>& values)
   {
      GFXPrimBufferRef indices;
      indices.allocate(device(), values.size(), 1, GFXBufferKindStatic);
      U16* index = nullptr;
      indices->lock(0, values.size(), &index);
      memcpy(index, values.data(), values.size() * sizeof(U16));
      indices->unlock();
      return indices;
   };
   GFXPrimBufferRef indices = indexBuffer({0, 1, 2, 2, 1, 3});
   pixelProjection();
   device()->bindVertexBuffer(buffer);
   device()->bindPrimitiveBuffer(indices);
   device()->useGenericShader(0);
   // This draw commits the vertex input before the counters are installed. The same draw
   // afterwards has nothing left to specify and must make none of the three calls.
   device()->drawIndexedPrims(GFXTriangleList, 0, 0, 4, 0, 2);

   int vertexCalls = 0;
   GLTEST_COUNT(glBindVertexArray, vertexCalls);
   GLTEST_COUNT(glVertexAttribPointer, vertexCalls);
   GLTEST_COUNT(glBindBuffer, vertexCalls);
   device()->drawIndexedPrims(GFXTriangleList, 0, 0, 4, 0, 2);
   EXPECT_EQ(vertexCalls, 0);

   // Kept outside the loop so that the uploaded buffer lives on to the end: the disturbance is
   // then the upload alone, not the deletion of a buffer as well.
   GFXPrimBufferRef other;
   const std::pair<const char*, std::function<void()>> disturbances[] = {
       {"another index upload",
        [&] {
           other = indexBuffer({3, 2, 1});
        }},
       {"a volatile draw", [&] { fillRect(0, 0, 8, 8, ColorI(255, 0, 0, 255)); }},
       {"a resource cycle", [&] { device()->cycleResources(); }},
   };
   for (const auto& [name, disturb] : disturbances)
   {
      SCOPED_TRACE(name);
      disturb();
      device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
      // Only a volatile draw changed the bound buffer: the others draw with the bindings as they were.
      device()->bindVertexBuffer(buffer);
      device()->useGenericShader(0);
      device()->drawIndexedPrims(GFXTriangleList, 0, 0, 4, 0, 2);
      // Index buffer and projection are not set again after the disturbance. A draw that took the
      // three indices of the other upload, the red quad's vertices or objects from before the
      // cycle would not fill the frame with this one colour.
      expectFrame(readFrame(), [](U32, U32) { return Rgb{30, 160, 90}; });
   }
}

TEST_F(GLDevice, ImmediatePrimitivesDrawThroughTheDevice)
{
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   pixelProjection();
   // A fan over the left half, then a triangle list whose last, incomplete triangle is dropped.
   ImmediatePrim::start(GFXTriangleFan, 4);
   ImmediatePrim::setColorI(ColorI(200, 0, 0, 255));
   ImmediatePrim::addVertex2f(0, 0);
   ImmediatePrim::addVertex2f(32, 0);
   ImmediatePrim::addVertex2f(32, 48);
   ImmediatePrim::addVertex2f(0, 48);
   ImmediatePrim::finish();
   ImmediatePrim::start(GFXTriangleList, 8);
   ImmediatePrim::setColorI(ColorI(0, 0, 200, 255));
   // The first six corners make two triangles that fill x from 32 to 64. The last two start a
   // third that is never completed; the colour set once above holds for all of them.
   const F32 corners[8][2] = {{32, 0}, {64, 0}, {32, 48}, {64, 0}, {64, 48}, {32, 48}, {0, 0}, {64, 48}};
   for (const auto& corner : corners)
      ImmediatePrim::addVertex2f(corner[0], corner[1]);
   ImmediatePrim::finish();
   expectFrame(readFrame(), [](U32 x, U32) { return x < 32 ? Rgb{200, 0, 0} : Rgb{0, 0, 200}; });
}

TEST_F(GLDevice, QueuedDrawsMayReachOffTheTargetButNotPastTheClipOnIt)
{
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   GFXDrawUtil* draw = device()->drawUtilOnDemand();
   draw->beginQueuedDraws();
   struct Case
   {
      RectI clip, pixels;
      bool queues;
      const char* what;
   };
   // The target is 64 x 48: nothing off it is ever drawn, whatever the clip.
   const Case cases[] = {
       {RectI(0, 0, 32, 24), RectI(-8, -4, 16, 16), true,
        "off the left and top, inside the clip on the target"},
       {RectI(0, 0, 32, 24), RectI(-8, 20, 16, 16), false, "past the clip's bottom on the target"},
       {RectI(0, 0, 64, 48), RectI(56, 40, 16, 16), true, "off the right and bottom"},
       {RectI(8, 8, 40, 30), RectI(-8, 10, 20, 10), false, "past a clip that does not reach the edge"},
       {RectI(8, 8, 40, 30), RectI(-30, 10, 20, 10), true, "wholly off the target"},
       {RectI(8, 8, 40, 30), RectI(10, 10, 20, 10), true, "inside the clip"},
   };
   // The clip is applied first because canQueue() judges against the current one. Rectangles are
   // position and size, and the part on the target decides: (-8, -4, 16, 16) leaves columns 0 to 7
   // and rows 0 to 11, inside a 32 x 24 clip, so it queues. (-8, 10, 20, 10) leaves columns 0 to
   // 11, but the clip begins at 8, so queueing would lose the cut.
   for (const Case& c : cases)
   {
      device()->applyClipRect(c.clip);
      EXPECT_EQ(draw->canQueue(c.pixels), c.queues) << c.what;
   }
   // Queued reaching off the top-left corner and drawn with a later draw: only its part on the
   // target shows, and the later clip lets nothing more of it through.
   device()->applyClipRect(RectI(0, 0, 32, 24));
   // Here both corners are included: from -8 to 7 the columns that show are 0 to 7, and 40 to 49
   // in the second rectangle is ten pixels, matching the limits of 8 and 50 below.
   draw->drawFilledRectF(Point2F(-8.0f, -4.0f), Point2F(7.0f, 7.0f), ColorI(255, 255, 255, 255));
   EXPECT_TRUE(draw->hasQueuedDraws());
   device()->applyClipRect(RectI(0, 0, 64, 48));
   draw->drawFilledRectF(Point2F(40.0f, 30.0f), Point2F(49.0f, 39.0f), ColorI(0, 255, 0, 255));
   // Ending the queue draws what is still held, so it has to come before the frame is read.
   draw->endQueuedDraws();
   expectFrame(readFrame(),
               [](U32 x, U32 y)
               {
                  if (x < 8 && y < 8)
                     return Rgb{255, 255, 255};
                  return x >= 40 && x < 50 && y >= 30 && y < 40 ? Rgb{0, 255, 0} : Rgb{0, 0, 0};
               });
}

// Vertex formats become attribute lists: locations by semantic, offsets running per stream (padding
// included), every attribute's stride the size of its stream's vertex, and locations past 15 dropped.
TEST_F(GLDevice, VertexDeclarationsLayAttributesOutPerStream)
{
   struct Element
   {
      const String* semantic;
      GFXDeclType type;
      U32 semanticIndex;
      U32 stream;
   };
   struct Attribute
   {
      GLuint location;
      GLint components;
      GLenum type;
      bool normalized;
      U32 offset;
      U32 stride;
      U32 stream;
   };
   struct Case
   {
      const char* name;
      std::vector<Element> elements;
      std::vector<Attribute> attributes;
   };
   // Offsets are running sums within a stream. In the first case float3 takes 12 bytes, the colour
   // 4 and each float2 8, giving offsets 0, 12, 16, 24 and stride 32. In the last, stream 0 holds
   // 12 + 16 = 28 bytes and stream 1 holds 8 + 4 = 12, each starting again at 0. Colours are
   // normalized, while blend indices of the same byte type are not, as they must arrive as whole
   // numbers.
   const Case cases[] = {
       {"position colour two texture coordinates",
        {{&GFXSemantic::POSITION, GFXDeclTypeFloat3, 0, 0},
         {&GFXSemantic::COLOR, GFXDeclTypeColor, 0, 0},
         {&GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0, 0},
         {&GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 1, 0}},
        {{0, 3, GL_FLOAT, false, 0, 32, 0},
         {2, 4, GL_UNSIGNED_BYTE, true, 12, 32, 0},
         {8, 2, GL_FLOAT, false, 16, 32, 0},
         {9, 2, GL_FLOAT, false, 24, 32, 0}}},
       {"padding shifts what follows",
        {{&GFXSemantic::POSITION, GFXDeclTypeFloat3, 0, 0},
         {&GFXSemantic::PADDING, GFXDeclTypeFloat, 0, 0},
         {&GFXSemantic::NORMAL, GFXDeclTypeFloat3, 0, 0},
         {&GFXSemantic::TANGENTW, GFXDeclTypeFloat, 0, 0}},
        {{0, 3, GL_FLOAT, false, 0, 32, 0},
         {1, 3, GL_FLOAT, false, 16, 32, 0},
         {4, 1, GL_FLOAT, false, 28, 32, 0}}},
       {"two streams",
        {{&GFXSemantic::POSITION, GFXDeclTypeFloat3, 0, 0},
         {&GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0, 1},
         {&GFXSemantic::BLENDINDICES, GFXDeclTypeUByte4, 1, 1},
         {&GFXSemantic::BLENDWEIGHT, GFXDeclTypeFloat4, 0, 0}},
        {{0, 3, GL_FLOAT, false, 0, 28, 0},
         {8, 2, GL_FLOAT, false, 0, 12, 1},
         {11, 4, GL_UNSIGNED_BYTE, false, 8, 12, 1},
         {14, 4, GL_FLOAT, false, 12, 28, 0}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GFXVertFormat format;
      for (const Element& element : c.elements)
         format.appendElement(*element.semantic, element.type, element.semanticIndex, element.stream);
      auto* decl = static_cast<GFXGLVertexDecl*>(device()->newVertexDecl(&format));
      ASSERT_NE(decl, nullptr);
      // Stops here if the counts differ, since the loop below indexes the expected list by the
      // made one.
      ASSERT_EQ(decl->attributes.size(), U32(c.attributes.size()));
      for (U32 i = 0; i < decl->attributes.size(); i++)
      {
         SCOPED_TRACE(i);
         const GFXGLVertexAttribute& made = decl->attributes[i];
         const Attribute& expected = c.attributes[i];
         EXPECT_EQ(made.location, expected.location);
         EXPECT_EQ(made.components, expected.components);
         EXPECT_EQ(made.type, expected.type);
         EXPECT_EQ(made.normalized, expected.normalized);
         EXPECT_EQ(made.offset, expected.offset);
         EXPECT_EQ(made.stride, expected.stride);
         EXPECT_EQ(made.stream, expected.stream);
      }
      // The same description finds the cached declaration.
      GFXVertFormat again;
      again.copyFrom(format);
      // The pointers must be equal although the formats are two objects: declarations are found by
      // content, so callers share them and must not delete one.
      EXPECT_EQ(device()->newVertexDecl(&again), decl);
   }

   // A ninth set of texture coordinates would need location 16: it is dropped with a warning, its
   // bytes still counted in the stride.
   ConsoleTest::LevelCapture capture;
   GFXVertFormat wide;
   // Texture coordinates start at location 8, so indices 0 to 7 take 8 to 15 and index 8 would
   // need 16. The stride stays 9 x 8 = 72, because the vertices in memory still contain the ninth
   // pair and a shorter step would misread each vertex after the first.
   for (U32 i = 0; i < 9; i++)
      wide.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, i);
   auto* decl = static_cast<GFXGLVertexDecl*>(device()->newVertexDecl(&wide));
   ASSERT_EQ(decl->attributes.size(), 8u);
   EXPECT_EQ(decl->attributes.last().location, 15u);
   EXPECT_EQ(decl->attributes.last().stride, 72u);
   EXPECT_TRUE(
       capture.has(ConsoleLogLevelWarning,
                   "GFXGLDevice::newVertexDecl - element 'TEXCOORD' reaches location 16 and is dropped"));
}

// An index pool a request passes over is full for the rest of the frame, even for requests it could
// still hold; the frame's end makes it usable again.
TEST_F(GLDevice, AnIndexPoolPassedOverStaysFullUntilTheFrameEnds)
{
   ASSERT_TRUE(device()->startRender());
   GFXGLPrimitiveBuffer* pool = device()->newVolatilePrimitivePool();
   // Makes sure that 16 indices would fit, so that the refusal further down can only come from the
   // full mark and not from lack of room.
   ASSERT_GE(pool->freeIndexCount(), 16u);
   // Asking for exactly what is left is already too much: the search wants more room than the
   // request needs. Being passed over this way sets the full mark on the pool.
   EXPECT_EQ(device()->findVolatilePrimitivePool(pool->freeIndexCount()), nullptr);
   EXPECT_TRUE(pool->poolFull);
   EXPECT_EQ(device()->findVolatilePrimitivePool(16), nullptr);
   // Ending the frame clears the mark, after which the same request for 16 finds a pool again.
   device()->finishRender();
   EXPECT_FALSE(pool->poolFull);
   EXPECT_NE(device()->findVolatilePrimitivePool(16), nullptr);
}
