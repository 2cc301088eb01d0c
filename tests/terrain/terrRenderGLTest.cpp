// A terrain block drawn on the OpenGL device (Mesa, offscreen): the base texture painted from the
// layers where the layer map puts them, its cache beside the terrain file (written, rebuilt when
// damaged, missing or older than the terrain), and the cells seen from above covering the
// terrain's square except where a hole is.

#include "terrain/terrainBlock.h"

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/resourceManager.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "lighting/lightManager.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "renderBins/renderTerrainMgr.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/sceneSimpleZone.h"
#include "scene/zones/sceneZoneSpaceManager.h"
#include "support/machineRootMount.h"
#include "terrain/terrCell.h"
#include "terrain/terrCellMaterial.h"
#include "terrain/terrFeatureGLSL.h"
#include "terrain/terrainFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
const ColorI Clear(0, 0, 200, 255);

class TerrRenderGLTest : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      enrolTerrainFeaturesGLSL();
      Sim::startUp();
      mSimStarted = true;
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      pass->addManager(new RenderTerrainMgr());
      Con::evaluateScript("new ShaderData(TerrainBlendShader) {"
                          " OGLVertexShaderFile = \"shaders/common/terrain/gl/blendV.glsl\";"
                          " OGLPixelShaderFile = \"shaders/common/terrain/gl/blendP.glsl\";"
                          " samplerNames[0] = \"$layerTex\"; samplerNames[1] = \"$diffuseMap\";"
                          " pixVersion = 2.0; };");
      writeImage("red.png", 255, 0, 0);
      writeImage("green.png", 0, 255, 0);
      writeImage("grey.png", 128, 128, 128);
      // The same two layers again with mid-grey detail maps reaching 1000 units: those draw every
      // cell near, with the layer materials, where the first two draw the far base texture.
      const std::string detail =
          " detailMap = \"" + folder.file("grey.png") + "\"; detailDistance = 1000; detailSize = 8;";
      Con::evaluateScript(("new TerrainMaterial() { internalName = \"redLayer\"; diffuseMap = \"" +
                           folder.file("red.png") + "\"; diffuseSize = 128; };" +
                           "new TerrainMaterial() { internalName = \"greenLayer\"; diffuseMap = \"" +
                           folder.file("green.png") + "\"; diffuseSize = 128; };" +
                           "new TerrainMaterial() { internalName = \"redNearLayer\"; diffuseMap = \"" +
                           folder.file("red.png") + "\"; diffuseSize = 128;" + detail + " };" +
                           "new TerrainMaterial() { internalName = \"greenNearLayer\"; diffuseMap = \"" +
                           folder.file("green.png") + "\"; diffuseSize = 128;" + detail + " };")
                              .c_str());
   }
   void TearDown() override
   {
      mBlock.reset();
      if (mSimStarted)
         Sim::shutDown();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }

   void writeImage(const char* name, U8 r, U8 g, U8 b)
   {
      GBitmap image(8, 8, false, GFXFormatR8G8B8);
      for (U32 y = 0; y < 8; y++)
         for (U32 x = 0; x < 8; x++)
         {
            U8* pixel = image.getAddress(x, y);
            pixel[0] = r, pixel[1] = g, pixel[2] = b;
         }
      writePng(&image, folder.file(name));
   }

   /// A flat 128-point terrain: layer 0 (red) where x < 64, layer 1 (green) elsewhere, holes
   /// where 'hole' says; loaded by a block ready to draw.
   TerrainBlock* makeBlock(const std::function<bool(U32 x, U32 y)>& hole = nullptr,
                           const std::vector<std::string>& names = {"redLayer", "greenLayer"})
   {
      TerrainTest::CurrentFile file(128);
      file.names = names;
      for (U32 y = 0; y < 128; y++)
         for (U32 x = 0; x < 128; x++)
            file.layers[x + y * 128] = hole && hole(x, y) ? 255 : (x < 64 ? 0 : 1);
      const std::string name = "flat" + std::to_string(mFiles++) + ".ter";
      folder.write(name, file.bytes());
      Resource<TerrainFile> resource =
          ResourceManager::instance().loadResource(Korvex::Path(folder.file(name).c_str()));
      EXPECT_FALSE(resource.isNull());
      mBlock.reset(new TerrainBlock());
      mBlock->setBaseTexSize(128);
      mBlock->attachFile(resource);
      mBlock->setUpRendering();
      return mBlock.get();
   }

   /// The block drawn by the diffuse pass from 100 units above the terrain's centre, looking
   /// down over 90 degrees: world x maps to pixel 64 + 0.64 (x - 64), the same for y up or down.
   /// A reflection pass draws the view mirrored left to right.
   std::unique_ptr<GBitmap> drawFromAbove(const ColorF& ambient = ColorF(0.0f, 0.0f, 0.0f, 1.0f),
                                          F32 farPlane = 1000.0f, ScenePassType type = SPT_Diffuse)
   {
      const MatrixF camera(EulerAnglesF(1.5707964f, 0.0f, 0.0f), Point3F(64.0f, 64.0f, 100.0f));
      MatrixF view = camera;
      view.inverse();
      if (type == SPT_Reflect)
      {
         // A reflection sees the world mirrored, here across x = 64, which turns the winding.
         MatrixF mirror;
         mirror.scale(Point3F(-1.0f, 1.0f, 1.0f));
         mirror.setPosition(Point3F(128.0f, 0.0f, 0.0f));
         view.mul(mirror);
      }
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, Clear, 1.0f, 0);
      device()->setWorldMatrix(view);
      device()->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, farPlane, true);
      SceneRenderState state(nullptr, type, SceneViewState::fromDevice(), pass, false);
      state.getCullingState().setDisableZoneCulling(true);
      state.setAmbientLightColor(ambient);
      mBlock->submitRenderInstances(&state);
      pass->runPass(&state);
      return readFrame();
   }
   static F32 pixelOf(F32 world) { return 64.0f + 0.64f * (world - 64.0f); }

   /// Pixels of a frame drawn by drawFromAbove, of a block with holes in quads 54..73 each way,
   /// that show the clear colour where the terrain is or the terrain where it is not.
   static U32 coverageFaults(const GBitmap& frame)
   {
      const F32 outerLow = pixelOf(0.0f), outerHigh = pixelOf(127.0f);
      const F32 holeLow = pixelOf(54.0f), holeHigh = pixelOf(74.0f);
      auto inside = [](F32 c, F32 low, F32 high) { return c > low + 1.0f && c < high - 1.0f; };
      auto outside = [](F32 c, F32 low, F32 high) { return c < low - 1.0f || c > high + 1.0f; };
      U32 bad = 0;
      for (U32 y = 0; y < 128; y++)
         for (U32 x = 0; x < 128; x++)
         {
            const F32 cx = x + 0.5f, cy = y + 0.5f;
            const U8* pixel = frame.getAddress(x, y);
            const bool clear = pixel[0] < 3 && pixel[1] < 3 && std::abs(pixel[2] - Clear.blue) <= 2;
            const bool onTerrain = inside(cx, outerLow, outerHigh) && inside(cy, outerLow, outerHigh);
            const bool offTerrain = outside(cx, outerLow, outerHigh) || outside(cy, outerLow, outerHigh);
            const bool inHole = inside(cx, holeLow, holeHigh) && inside(cy, holeLow, holeHigh);
            const bool offHole = outside(cx, holeLow, holeHigh) || outside(cy, holeLow, holeHigh);
            if ((offTerrain || inHole) && !clear)
               bad++;
            else if (onTerrain && offHole && clear)
               bad++;
         }
      return bad;
   }

   std::string cacheFile() const { return std::string(mBlock->baseTexCachePath().chars()); }

   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   RenderPassManager* pass = nullptr;
   std::unique_ptr<TerrainBlock> mBlock;
   bool mSimStarted = false;
   U32 mFiles = 0;
};

std::string fileText(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST_F(TerrRenderGLTest, TheBaseTexturePaintsEachLayerWhereTheLayerMapSays)
{
   TerrainBlock* block = makeBlock();
   block->regenerateBaseTexture(false);
   GFXTextureObject* base = block->getBaseTexture();
   ASSERT_NE(base, nullptr);
   ASSERT_EQ(128u, base->getWidth());
   GBitmap pixels(128, 128, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(base->readIntoBitmap(&pixels));
   U32 bad = 0;
   for (U32 y = 0; y < 128; y += 7)
      for (U32 x = 0; x < 128; x++)
      {
         // Texels within a square of the boundary blend the two layers; so does the last column,
         // whose +x neighbour in the packed layer texture is the next row's first point.
         if ((x >= 62 && x <= 65) || x == 127)
            continue;
         const U8* texel = pixels.getAddress(x, y);
         const bool red = x < 64;
         if (std::abs(texel[0] - (red ? 255 : 0)) > 6 || std::abs(texel[1] - (red ? 0 : 255)) > 6 ||
             texel[2] > 6)
         {
            if (!bad)
               ADD_FAILURE() << "texel " << x << "," << y << " is " << int(texel[0]) << " " << int(texel[1])
                             << " " << int(texel[2]);
            bad++;
         }
      }
   EXPECT_EQ(0u, bad);
}

// The painted size is the field raised to a power of two (4 for 0), at most what the card takes.
TEST_F(TerrRenderGLTest, TheBaseTextureSizeIsAPowerOfTwoTheCardTakes)
{
   TerrainBlock* block = makeBlock();
   GFXCardProfiler* card = device()->cardProfiler();
   ASSERT_NE(card, nullptr);
   const U32 cardLimit = card->queryOrDefault("maxTextureSize", 1024);
   const struct
   {
      U32 field, limit, painted;
   } rows[] = {{1000, 4096, 1024}, {300, 4096, 512}, {256, 4096, 256}, {0, 4096, 4}, {1000, 256, 256}};
   for (const auto& row : rows)
   {
      card->setCapability("maxTextureSize", row.limit);
      block->setBaseTexSize(row.field);
      block->regenerateBaseTexture(false);
      GFXTextureObject* base = block->getBaseTexture();
      ASSERT_NE(base, nullptr) << row.field;
      EXPECT_EQ(base->getWidth(), row.painted) << row.field << " under " << row.limit;
      EXPECT_EQ(base->getHeight(), row.painted) << row.field << " under " << row.limit;
   }
   card->setCapability("maxTextureSize", cardLimit);
}

TEST_F(TerrRenderGLTest, DetailSamplersFollowTheDefaultAnisotropy)
{
   TerrainBlock* block = makeBlock(nullptr, {"redNearLayer", "greenNearLayer"});
   Con::writeIntVariable("$pref::Video::defaultAnisotropy", 1);
   TerrainCellMaterial material;
   material.init(block, 3);
   ASSERT_GE(material.passCount(), 1u);
   // The samplers that minify anisotropically, and the largest amount among them.
   const auto anisotropic = [&](U32& amount)
   {
      U32 count = 0;
      amount = 0;
      for (const GFXSamplerDesc& sampler : material.passStateDesc(0).samplers)
         if (sampler.minFilter == GFXTextureFilterAnisotropic)
         {
            count++;
            amount = std::max<U32>(amount, sampler.maxAnisotropy);
         }
      return count;
   };
   U32 amount = 0;
   EXPECT_EQ(anisotropic(amount), 0u) << "an anisotropy of 1 minifies linearly";
   // A new default reaches the detail maps of the live materials, and only them.
   Con::writeIntVariable("$pref::Video::defaultAnisotropy", 4);
   TerrainCellMaterial::refreshAnisotropy();
   EXPECT_EQ(anisotropic(amount), material.passLayers(0).size());
   EXPECT_EQ(amount, 4u);
   Con::writeIntVariable("$pref::Video::defaultAnisotropy", 1);
   TerrainCellMaterial::refreshAnisotropy();
   EXPECT_EQ(anisotropic(amount), 0u);
}

TEST_F(TerrRenderGLTest, TheCacheIsWrittenAndRebuiltWhenDamagedMissingOrOlder)
{
   makeBlock();
   const std::string cache = cacheFile();
   ASSERT_TRUE(std::filesystem::exists(cache)) << cache;
   const std::string good = fileText(cache);
   ASSERT_EQ(0u, good.rfind("DDS ", 0));
   // Compared by value without printing the bytes.
   auto sameAsGood = [&]() { return fileText(cache) == good; };

   // A damaged cache newer than the terrain is not trusted: it is painted and written again.
   {
      std::ofstream(cache, std::ios::binary | std::ios::trunc) << "DDS garbage that is no texture";
   }
   mBlock->setUpRendering();
   EXPECT_TRUE(sameAsGood());
   EXPECT_NE(mBlock->getBaseTexture(), nullptr);

   // A missing one is written.
   std::filesystem::remove(cache);
   mBlock->setUpRendering();
   EXPECT_TRUE(sameAsGood());

   // One older than the terrain file is written again.
   {
      std::ofstream(cache, std::ios::binary | std::ios::trunc) << "stale";
   }
   const auto terrainTime =
       std::filesystem::last_write_time(std::string(mBlock->getTerrainFileName().chars()));
   std::filesystem::last_write_time(cache, terrainTime - std::chrono::hours(1));
   mBlock->setUpRendering();
   EXPECT_TRUE(sameAsGood());
}

TEST_F(TerrRenderGLTest, SeenFromAboveTheCellsCoverTheTerrainAndAHoleLeavesItsSquare)
{
   // Quads 54..73 each way are holes: the world square 54..74, centred on the view.
   makeBlock([](U32 x, U32 y) { return x >= 54 && x <= 73 && y >= 54 && y <= 73; });
   std::unique_ptr<GBitmap> frame = drawFromAbove();
   ASSERT_NE(frame, nullptr);

   const U32 bad = coverageFaults(*frame);
   if (bad)
      writePng(frame.get(), outputFolder() + "/actual.png");
   EXPECT_EQ(0u, bad) << "frame in " << outputFolder();
}

TEST_F(TerrRenderGLTest, UnderALightManagerEachLayerShowsWhereTheLayerMapSaysNearFarAndReflected)
{
   BasicLightManager lights;
   lights.activate(nullptr);
   const ColorF fullAmbient(1.0f, 1.0f, 1.0f, 1.0f);
   // Quads 20..29 each way are holes: the clear colour shows through them.
   auto hole = [](U32 x, U32 y) { return x >= 20 && x <= 29 && y >= 20 && y <= 29; };

   // Far: no detail maps, so every cell draws the base texture.
   TerrainBlock* far = makeBlock(hole);
   ASSERT_EQ(0.0f, far->largestDetailDistance());
   std::unique_ptr<GBitmap> farFrame = drawFromAbove(fullAmbient);
   ASSERT_NE(farFrame, nullptr);
   // Near: the same layers with mid-grey detail maps, every cell with its layer material.
   TerrainBlock* near = makeBlock(hole, {"redNearLayer", "greenNearLayer"});
   ASSERT_EQ(1000.0f, near->largestDetailDistance());
   std::unique_ptr<GBitmap> nearFrame = drawFromAbove(fullAmbient);
   ASSERT_NE(nearFrame, nullptr);
   // A reflection draws every cell with the base material's reflection variant; turned back
   // left to right, it shows what the far cells show.
   std::unique_ptr<GBitmap> mirrored = drawFromAbove(fullAmbient, 1000.0f, SPT_Reflect);
   ASSERT_NE(mirrored, nullptr);
   std::unique_ptr<GBitmap> reflectFrame(new GBitmap(128, 128, false, mirrored->getFormat()));
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
         std::memcpy(reflectFrame->getAddress(x, y), mirrored->getAddress(127 - x, y),
                     mirrored->getBytesPerPixel());
   lights.deactivate();

   const F32 holeLow = pixelOf(20.0f), holeHigh = pixelOf(30.0f);
   const F32 boundary = pixelOf(64.0f);
   U32 bad = 0, differ = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
      {
         // The frame's first row is the top of the view, the terrain's far (+y) edge.
         const F32 cx = x + 0.5f, cy = 128.0f - (y + 0.5f);
         // Inside the terrain, off the layer boundary and the hole's edges.
         if (cx < pixelOf(0.0f) + 2.0f || cx > pixelOf(127.0f) - 2.0f || cy < pixelOf(0.0f) + 2.0f ||
             cy > pixelOf(127.0f) - 2.0f || std::fabs(cx - boundary) < 3.0f)
            continue;
         const bool nearHole =
             cx > holeLow - 2.0f && cx < holeHigh + 2.0f && cy > holeLow - 2.0f && cy < holeHigh + 2.0f;
         const bool inHole =
             cx > holeLow + 1.0f && cx < holeHigh - 1.0f && cy > holeLow + 1.0f && cy < holeHigh - 1.0f;
         if (nearHole && !inHole)
            continue;
         for (const GBitmap* frame : {farFrame.get(), nearFrame.get(), reflectFrame.get()})
         {
            const U8* pixel = frame->getAddress(x, y);
            bool good;
            if (inHole)
               good = pixel[0] < 3 && pixel[1] < 3 && std::abs(pixel[2] - Clear.blue) <= 2;
            else if (cx < boundary)
               good = pixel[0] > 200 && pixel[1] < 30 && pixel[2] < 30;
            else
               good = pixel[1] > 200 && pixel[0] < 30 && pixel[2] < 30;
            if (!good && !bad++)
               ADD_FAILURE() << (frame == farFrame.get()    ? "far"
                                 : frame == nearFrame.get() ? "near"
                                                            : "reflection")
                             << " pixel " << x << "," << y << " is " << int(pixel[0]) << " " << int(pixel[1])
                             << " " << int(pixel[2]);
         }
         const U8* a = farFrame->getAddress(x, y);
         for (const GBitmap* other : {nearFrame.get(), reflectFrame.get()})
         {
            const U8* b = other->getAddress(x, y);
            for (U32 c = 0; c < 3; c++)
               if (std::abs(int(a[c]) - int(b[c])) > 6 && !differ++)
                  ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": far " << int(a[c])
                                << ", " << (other == nearFrame.get() ? "near " : "reflection ") << int(b[c]);
         }
      }
   if (bad || differ)
   {
      writePng(farFrame.get(), outputFolder() + "/far.png");
      writePng(nearFrame.get(), outputFolder() + "/near.png");
      writePng(reflectFrame.get(), outputFolder() + "/reflection.png");
   }
   EXPECT_EQ(0u, bad) << "frames in " << outputFolder();
   EXPECT_EQ(0u, differ) << "frames in " << outputFolder();
}

TEST_F(TerrRenderGLTest, ThePrePassHoldsTheTerrainsLinearDepth)
{
   // A float g-buffer (the default 16-bit integer format has no OpenGL texture format).
   RenderPrePassMgr* prePass = new RenderPrePassMgr(true, GFXFormatR16G16B16A16F);
   ASSERT_TRUE(prePass->registerWithSim());
   pass->addManager(prePass);
   // The flat terrain lies 100 units below the camera and the far plane is at 200: depth 0.5.
   makeBlock([](U32 x, U32 y) { return x >= 54 && x <= 73 && y >= 54 && y <= 73; });
   drawFromAbove(ColorF(1.0f, 1.0f, 1.0f, 1.0f), 200.0f);

   GFXTextureTargetRef target = prePass->targetAt(0);
   ASSERT_TRUE(target);
   device()->bindRenderTarget(target);
   device()->flushRenderTarget();
   struct Probe
   {
      F32 worldX, worldY, depth;
   };
   // Terrain on both layers, the hole's centre, and the clear beyond the terrain's corner.
   const Probe probes[] = {{20.0f, 20.0f, 0.5f},
                           {100.0f, 30.0f, 0.5f},
                           {30.0f, 110.0f, 0.5f},
                           {64.0f, 64.0f, 1.0f},
                           {-20.0f, -20.0f, 1.0f}};
   for (const Probe& p : probes)
   {
      F32 rgba[4] = {};
      gGL.glReadPixels(S32(pixelOf(p.worldX)), S32(pixelOf(p.worldY)), 1, 1, GL_RGBA, GL_FLOAT, rgba);
      for (F32 channel : rgba)
         EXPECT_NEAR(p.depth, channel, 1e-3) << "at " << p.worldX << "," << p.worldY;
   }
   device()->bindRenderTarget(windowTarget());
   pass->removeManager(prePass);
   prePass->deleteObject();
}

TEST_F(TerrRenderGLTest, AShadowPassDrawsEveryCellThroughTheOverrideMaterial)
{
   Con::evaluateScript("new Material(AL_DefaultShadowMaterial) {"
                       " diffuseColor[0] = \"1 1 1 1\"; emissive[0] = true; };");
   // The default features, as a device start-up after the manager's gives them.
   MaterialManager::get()->updateFeatureSets();
   makeBlock([](U32 x, U32 y) { return x >= 54 && x <= 73 && y >= 54 && y <= 73; });
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   std::unique_ptr<GBitmap> frame = drawFromAbove(ColorF(0.0f, 0.0f, 0.0f, 1.0f), 1000.0f, SPT_Shadow);
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(4, RenderTerrainMgr::smOverrideCells);
   EXPECT_EQ(0, RenderTerrainMgr::smDrawCalls);
   const U32 bad = coverageFaults(*frame);
   // The override material is emissive white.
   const U8* centreOfLayer = frame->getAddress(U32(pixelOf(20.0f)), U32(pixelOf(20.0f)));
   EXPECT_GT(centreOfLayer[0], 250);
   EXPECT_GT(centreOfLayer[1], 250);
   if (bad)
      writePng(frame.get(), outputFolder() + "/actual.png");
   EXPECT_EQ(0u, bad) << "frame in " << outputFolder();
}

TEST_F(TerrRenderGLTest, UnderBasicLightingTheLightMapShadesTheSun)
{
   BasicLightManager lights;
   lights.activate(nullptr);
   LightInfo sun;
   sun.mType = LightInfo::Vector;
   sun.mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   sun.setDirection(VectorF(0.0f, 0.0f, -1.0f));
   lights.registerGlobalLight(&sun, nullptr);
   lights.setSpecialLight(0, &sun);

   TerrainBlock* block = makeBlock();
   // Light-map row y covers the terrain's y; the rows of the half y >= 64 are in shadow.
   GBitmap* map = new GBitmap(128, 128, false, GFXFormatR8G8B8);
   for (U32 y = 0; y < 128; y++)
      std::memset(map->getAddress(0, y), y < 64 ? 255 : 0, 128 * 3);
   block->replaceLightMap(map);
   std::unique_ptr<GBitmap> frame = drawFromAbove();
   ASSERT_NE(frame, nullptr);
   lights.setSpecialLight(0, nullptr);
   lights.unregisterAllLights();
   lights.deactivate();

   U32 bad = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
      {
         const F32 cx = x + 0.5f, cy = 128.0f - (y + 0.5f);
         if (cx < pixelOf(0.0f) + 2.0f || cx > pixelOf(127.0f) - 2.0f || cy < pixelOf(0.0f) + 2.0f ||
             cy > pixelOf(127.0f) - 2.0f || std::fabs(cx - pixelOf(64.0f)) < 3.0f ||
             std::fabs(cy - pixelOf(64.0f)) < 3.0f)
            continue;
         const U8* pixel = frame->getAddress(x, y);
         const bool lit = cy < pixelOf(64.0f);
         const U8 layer = cx < pixelOf(64.0f) ? pixel[0] : pixel[1];
         const U8 other = cx < pixelOf(64.0f) ? pixel[1] : pixel[0];
         const bool good = (lit ? layer > 200 : layer < 30) && other < 30 && pixel[2] < 30;
         if (!good && !bad++)
            ADD_FAILURE() << "pixel " << x << "," << y << (lit ? " (lit)" : " (shadowed)") << " is "
                          << int(pixel[0]) << " " << int(pixel[1]) << " " << int(pixel[2]);
      }
   if (bad)
      writePng(frame.get(), outputFolder() + "/actual.png");
   EXPECT_EQ(0u, bad) << "frame in " << outputFolder();
}

TEST_F(TerrRenderGLTest, AfterATextureResetTheTerrainDrawsItsLayersAgain)
{
   BasicLightManager lights;
   lights.activate(nullptr);
   const ColorF fullAmbient(1.0f, 1.0f, 1.0f, 1.0f);
   TerrainBlock* block = makeBlock();
   // The red layer's middle and the green layer's, in the frame's rows from the top.
   auto layersShow = [&](const char* when)
   {
      std::unique_ptr<GBitmap> frame = drawFromAbove(fullAmbient);
      ASSERT_NE(frame, nullptr);
      const U8* red = frame->getAddress(U32(pixelOf(32.0f)), U32(pixelOf(64.0f)));
      const U8* green = frame->getAddress(U32(pixelOf(96.0f)), U32(pixelOf(64.0f)));
      EXPECT_GT(red[0], 200) << when;
      EXPECT_LT(red[1], 30) << when;
      EXPECT_GT(green[1], 200) << when;
      EXPECT_LT(green[0], 30) << when;
   };
   layersShow("before");

   // The base texture from the cache file, then one painted in memory (a render target).
   for (bool painted : {false, true})
   {
      if (painted)
         block->regenerateBaseTexture(false);
      ASSERT_NE(block->getBaseTexture(), nullptr);
      // The device's reset: every texture and target let go of, then made again.
      mDevice->releaseAllForReset();
      EXPECT_EQ(nullptr, block->getLayerTexture()) << painted;
      // A painted base is a render target, which the reset loses; a cached one is kept.
      if (painted)
      {
         EXPECT_EQ(nullptr, block->getBaseTexture());
      }
      mDevice->resurrectAll();
      layersShow(painted ? "after resetting a painted base" : "after resetting the cached base");
      EXPECT_NE(nullptr, block->getLayerTexture());
      EXPECT_NE(nullptr, block->getBaseTexture());
   }
   lights.deactivate();
}

TEST_F(TerrRenderGLTest, DebugRenderOutlinesTheDrawnCells)
{
   pass->addManager(new RenderObjectMgr(RenderInstType::Editor().name().chars(), 2.0f, 2.0f));
   TerrainBlock* block = makeBlock();
   // A 10-unit bump in each leaf lifts the tops of their bounds above the ground.
   for (const Point2I& bump : {Point2I(32, 32), Point2I(96, 32), Point2I(32, 96), Point2I(96, 96)})
      block->setGridHeight(bump, 10.0f);
   block->rebuildCells();

   // The leaves' outlines are drawn in the colour of their level (1 of 3): (170, 85, 0).
   auto outlinePixels = [](const GBitmap& frame)
   {
      U32 count = 0;
      for (U32 y = 0; y < 128; y++)
         for (U32 x = 0; x < 128; x++)
         {
            const U8* pixel = frame.getAddress(x, y);
            count += std::abs(pixel[0] - 170) <= 3 && std::abs(pixel[1] - 85) <= 3 && pixel[2] <= 3 ? 1 : 0;
         }
      return count;
   };
   std::unique_ptr<GBitmap> plain = drawFromAbove();
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(0u, outlinePixels(*plain));

   Con::writeVariable("$TerrainBlock::debugRender", "1");
   std::unique_ptr<GBitmap> outlined = drawFromAbove();
   Con::writeVariable("$TerrainBlock::debugRender", "0");
   ASSERT_NE(outlined, nullptr);
   // Four leaves' top rectangles, each well over a hundred pixels of line.
   EXPECT_GT(outlinePixels(*outlined), 400u);
   // The list of cells to outline is used up by the drawing.
   EXPECT_TRUE(block->debugCells().empty());
}

TEST_F(TerrRenderGLTest, EachCellIsLitByTheLightsNearIt)
{
   BasicLightManager lights;
   lights.activate(nullptr);
   // Four small lights over the first leaf, more than a cell can take with the fifth, which
   // stands over the last leaf: only a query per cell gives every light to the cells near it.
   const Point2F places[5] = {{16, 16}, {48, 16}, {16, 48}, {48, 48}, {96, 96}};
   LightInfo point[5];
   for (U32 i = 0; i < 5; i++)
   {
      point[i].mType = LightInfo::Point;
      point[i].mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      point[i].mRange.set(10.0f, 10.0f, 10.0f);
      point[i].setPosition(Point3F(places[i].x, places[i].y, 2.0f));
      lights.registerGlobalLight(&point[i], nullptr);
   }
   // The light map masks the lights: all lit, as a client block starts.
   makeBlock()->resetLightMap();
   const ColorF dim(0.2f, 0.2f, 0.2f, 1.0f);
   std::unique_ptr<GBitmap> frame = drawFromAbove(dim);
   ASSERT_NE(frame, nullptr);
   lights.unregisterAllLights();
   lights.deactivate();

   auto layerChannel = [&](const Point2F& world)
   {
      const U8* pixel = frame->getAddress(U32(pixelOf(world.x)), U32(128.0f - pixelOf(world.y)));
      return world.x < 64.0f ? pixel[0] : pixel[1];
   };
   // Far from every light the ground shows the ambient fifth of its colour.
   const U8 unlit = layerChannel(Point2F(100.0f, 40.0f));
   EXPECT_NEAR(51, unlit, 3);
   for (U32 i = 0; i < 5; i++)
      EXPECT_GT(layerChannel(places[i]), unlit + 120) << "light " << i;
   EXPECT_NEAR(51, layerChannel(Point2F(32.0f, 100.0f)), 3);
   if (HasFailure())
      writePng(frame.get(), outputFolder() + "/actual.png");
}

// A zone placed after the terrain was drawn reaches the cells' zone bits at the next draw: the
// block follows the zoning of its own scene.
TEST_F(TerrRenderGLTest, ANewZoneReachesTheCellsAtTheNextDraw)
{
   SceneTest::PrivateScene scene;
   TerrainBlock* block = makeBlock();
   ASSERT_NE(block->rootCell(), nullptr);
   block->setSceneManager(&scene.manager);
   SceneZoneSpaceManager* zones = scene.manager.getZoneManager();
   drawFromAbove();
   EXPECT_EQ(block->rootCell()->zoneOverlap().size(), 1u);

   SceneSimpleZone room;
   room.setZoneGroup(0);
   room.setScale(Point3F(20.0f, 20.0f, 20.0f));
   MatrixF place;
   place.setPosition(Point3F(32.0f, 32.0f, 0.0f));
   room.setTransform(place);
   scene.manager.insertObject(&room);
   zones->updateZoningState();
   drawFromAbove();
   ASSERT_EQ(block->rootCell()->zoneOverlap().size(), 2u);
   EXPECT_TRUE(block->rootCell()->zoneOverlap()[1]);

   scene.manager.extractObject(&room);
   zones->updateZoningState();
   block->setSceneManager(nullptr);
}
