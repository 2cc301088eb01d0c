// A terrain block drawn on the OpenGL device (Mesa, offscreen): the base texture painted from the
// layers where the layer map puts them, its cache beside the terrain file (written, rebuilt when
// damaged, missing or older than the terrain), and the cells seen from above covering the
// terrain's square except where a hole is.

#include "terrain/terrainBlock.h"

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/resourceManager.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureObject.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTerrainMgr.h"
#include "scene/sceneRenderState.h"
#include "support/machineRootMount.h"
#include "terrain/terrFeatureGLSL.h"
#include "terrain/terrainFileWriter.h"

#include <gtest/gtest.h>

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
      Con::evaluateScript(("new TerrainMaterial() { internalName = \"redLayer\"; diffuseMap = \"" +
                           folder.file("red.png") + "\"; diffuseSize = 128; };" +
                           "new TerrainMaterial() { internalName = \"greenLayer\"; diffuseMap = \"" +
                           folder.file("green.png") + "\"; diffuseSize = 128; };")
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
   TerrainBlock* makeBlock(const std::function<bool(U32 x, U32 y)>& hole = nullptr)
   {
      TerrainTest::CurrentFile file(128);
      file.names = {"redLayer", "greenLayer"};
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
   TerrainBlock* block = makeBlock([](U32 x, U32 y) { return x >= 54 && x <= 73 && y >= 54 && y <= 73; });

   // The camera 100 units above the terrain's centre looking down, 90 degrees wide: world x maps
   // to pixel 64 + 0.64 (x - 64), the same for y up or down.
   const MatrixF camera(EulerAnglesF(1.5707964f, 0.0f, 0.0f), Point3F(64.0f, 64.0f, 100.0f));
   MatrixF view = camera;
   view.inverse();
   device()->bindRenderTarget(windowTarget());
   device()->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, Clear, 1.0f, 0);
   device()->setWorldMatrix(view);
   device()->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1000.0f, true);
   SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   state.getCullingState().setDisableZoneCulling(true);
   block->submitRenderInstances(&state);
   pass->runPass(&state);
   std::unique_ptr<GBitmap> frame = readFrame();
   ASSERT_NE(frame, nullptr);

   auto pixelOf = [](F32 world) { return 64.0f + 0.64f * (world - 64.0f); };
   const F32 outerLow = pixelOf(0.0f), outerHigh = pixelOf(127.0f);
   const F32 holeLow = pixelOf(54.0f), holeHigh = pixelOf(74.0f);
   auto inside = [](F32 c, F32 low, F32 high) { return c > low + 1.0f && c < high - 1.0f; };
   auto outside = [](F32 c, F32 low, F32 high) { return c < low - 1.0f || c > high + 1.0f; };
   U32 bad = 0;
   for (U32 y = 0; y < 128; y++)
      for (U32 x = 0; x < 128; x++)
      {
         const F32 cx = x + 0.5f, cy = y + 0.5f;
         const U8* pixel = frame->getAddress(x, y);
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
   if (bad)
      writePng(frame.get(), outputFolder() + "/actual.png");
   EXPECT_EQ(0u, bad) << "frame in " << outputFolder();
}
