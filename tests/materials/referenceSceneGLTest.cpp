// The game folder's core render data on the OpenGL device (SDL's offscreen driver on Mesa): the
// reference scene under both light managers, pixel by pixel against the lighting formulas and
// against the committed images; the managers switching over the pack; the fallbacks for a missing
// texture and a missing material.

#include "../../bench/gfx/referenceScene.h"
#include "support/testPaths.h"

#include "console/consoleTestSupport.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/materialGLSupport.h"
#include "materials/materialManager.h"
#include "postEffects/postEffectManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

using namespace ReferenceScene;

namespace
{
class ReferenceSceneGL : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      // The missing-texture image the warning material shows.
      std::filesystem::copy(VL2Test::sourcePath("/game/core"), mGame->native("core"),
                            std::filesystem::copy_options::recursive);
      Sim::startUp();
      mSimStarted = true;
      ShadowMapManager::registerConsoleVariables();
      ShadowMapManager::createGlobal();
      AdvancedLightBinManager::registerConsoleVariables();
      PostEffectManager::createGlobal();
      {
         ConsoleTest::LevelCapture capture;
         loadPack();
         for (const auto& line : capture.all())
            EXPECT_NE(line.level, 2u) << "loading the pack: " << line.text;
      }
      mPass = Sim::lookupObjectOf<RenderPassManager>("DiffuseRenderPassManager");
      ASSERT_NE(mPass, nullptr);
      mScene = std::make_unique<Scene>(mDevice);
      ASSERT_TRUE(mScene->setUp());
   }
   void TearDown() override
   {
      if (mScene)
         mScene->dropMaterials();
      if (mAdvanced.isActive())
         mAdvanced.deactivate();
      if (mBasic.isActive())
         mBasic.deactivate();
      mScene.reset();
      mPrivate.reset();
      if (mSimStarted)
      {
         PostEffectManager::destroyGlobal();
         ShadowMapManager::destroyGlobal();
         Sim::shutDown();
      }
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return kSize; }
   S32 windowHeight() const override { return kSize; }

   /// The scene's second frame under the manager (the first makes the shadow maps), read back.
   GBitmap* renderWith(LightManager& manager)
   {
      manager.activate(&mPrivate->manager);
      EXPECT_TRUE(mScene->buildMaterials());
      for (int frame = 0; frame < 2; frame++)
         mScene->draw(manager, mPrivate->manager, mPass, windowTarget());
      GBitmap* frame = mScene->read(windowTarget());
      mScene->dropMaterials();
      manager.deactivate();
      return frame;
   }

   /// The managers by name, for the tables.
   LightManager& manager(const std::string& name)
   {
      return name == "Basic" ? static_cast<LightManager&>(mBasic) : static_cast<LightManager&>(mAdvanced);
   }

   BasicLightManager mBasic;
   AdvancedLightManager mAdvanced;
   RenderPassManager* mPass = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> mPrivate = std::make_unique<SceneTest::PrivateScene>();
   std::unique_ptr<Scene> mScene;
   bool mSimStarted = false;
};

U8 byte(double v)
{
   return U8(std::lround(clamp01(v) * 255.0));
}

/// One pixel the formulas predict: where, what it shows and the value.
struct PixelCase
{
   std::string what;
   Point2I pixel;
   Rgb expected;
};

/// The ground behind pixel (px, py), as lit.
Rgb groundAt(Point2I pixel)
{
   return litColor(kGroundColor, pointAt(pixel.x, pixel.y, kGroundY), VectorF(0, -1, 0));
}

/// The pixels to check; with shadows the ground behind the box gets no sun. The translucent quad,
/// lit forward, gets the sun as a directional light under both managers: the sun's shadow map must
/// not turn it into a point light.
std::vector<PixelCase> formulaCases(bool shadows)
{
   const VectorF facing(0, -1, 0);
   std::vector<PixelCase> cases;
   auto onGround = [&](const char* what, F32 x, F32 z)
   {
      const Point2I pixel = pixelOf(x, kGroundY, z);
      cases.push_back({what, pixel, groundAt(pixel)});
   };
   onGround("the floor lit by the sun alone", -8.0f, 0.0f);
   onGround("the floor under the point light", 0.0f, 4.0f);
   onGround("the floor inside the spot light", 0.0f, -4.0f);
   onGround("the floor at the spot cone's edge", 1.2f, -4.0f);
   onGround("the floor beside the box's shadow", kGroundBesideShadow.x, kGroundBesideShadow.z);
   const Point2I shadowed = pixelOf(kShadowedGround.x, kShadowedGround.y, kShadowedGround.z);
   cases.push_back({shadows ? "the floor in the box's shadow" : "the floor behind the box, unshadowed",
                    shadowed,
                    litColor(kGroundColor, pointAt(shadowed.x, shadowed.y, kGroundY), facing, shadows)});

   const Point2I boxFront = pixelOf(-2.8f, kBox.minExtents.y, 2.8f);
   cases.push_back({"the box's front face", boxFront,
                    litColor(kBoxColor, pointAt(boxFront.x, boxFront.y, kBox.minExtents.y), facing)});

   // Cell centres of the two cell kinds: u 1/8 and 3/8 of the quad, v 7/8 (the top row of cells).
   const Point2I whiteCell = pixelOf(2.5f, kQuadY, 5.5f);
   const Point2I blackCell = pixelOf(3.5f, kQuadY, 5.5f);
   cases.push_back({"a white texel of the textured quad", whiteCell,
                    litColor({1, 1, 1}, pointAt(whiteCell.x, whiteCell.y, kQuadY), facing)});
   cases.push_back({"a black texel of the textured quad", blackCell, {0, 0, 0}});

   const Point2I keptCell = pixelOf(2.5f, kQuadY, -2.5f);
   const Point2I cutCell = pixelOf(3.5f, kQuadY, -2.5f);
   cases.push_back({"an opaque texel of the alpha-tested quad", keptCell,
                    litColor({1, 1, 1}, pointAt(keptCell.x, keptCell.y, kQuadY), facing)});
   cases.push_back({"the floor through a cut-out texel", cutCell, groundAt(cutCell)});

   // Source by its alpha over what lies behind.
   const Point2I blend = pixelOf(-4.0f, kQuadY, -4.0f);
   const Rgb front = litColor(kTranslucentColor, pointAt(blend.x, blend.y, kQuadY), facing);
   const Rgb back = groundAt(blend);
   const double a = kTranslucentAlpha;
   cases.push_back(
       {"the translucent quad over the floor",
        blend,
        {front.r * a + back.r * (1 - a), front.g * a + back.g * (1 - a), front.b * a + back.b * (1 - a)}});
   return cases;
}

/// Reads a committed image; null when it does not exist or cannot be read.
std::unique_ptr<GBitmap> readPng(const std::string& path)
{
   GLTest::NativeFolderMount folder(path);
   auto bitmap = std::make_unique<GBitmap>();
   FileStream stream;
   const bool read = stream.openPath(folder.fileInVolume().c_str(), Korvex::FS::File::Read) &&
                     bitmap->readBitmap("png", stream);
   stream.closeFile();
   return read ? std::move(bitmap) : nullptr;
}
} // namespace

TEST_F(ReferenceSceneGL, EachManagerLightsTheSceneAsTheFormulasSay)
{
   // Both follow the forward model; under advanced lighting the sun's shadow map takes the sun off
   // the ground behind the box (basic lighting draws no shadow in this scene).
   for (const char* name : {"Basic", "Advanced"})
   {
      const bool shadows = std::string(name) == "Advanced";
      std::unique_ptr<GBitmap> frame(renderWith(manager(name)));
      ASSERT_NE(frame, nullptr);
      for (const PixelCase& c : formulaCases(shadows))
      {
         const U8* at = frame->getAddress(c.pixel.x, c.pixel.y);
         const U8 expected[3] = {byte(c.expected.r), byte(c.expected.g), byte(c.expected.b)};
         for (U32 channel = 0; channel < 3; channel++)
            EXPECT_NEAR(at[channel], expected[channel], 3) << name << ": " << c.what << " at (" << c.pixel.x
                                                           << "," << c.pixel.y << ") channel " << channel;
      }
      if (shadows)
      {
         // The shadow patch against the lit floor beside it, over 5 x 5 pixels each.
         auto brightness = [&](const Point3F& ground)
         {
            const Point2I centre = pixelOf(ground.x, ground.y, ground.z);
            double sum = 0.0;
            for (S32 y = centre.y - 2; y <= centre.y + 2; y++)
               for (S32 x = centre.x - 2; x <= centre.x + 2; x++)
               {
                  const U8* rgb = frame->getAddress(x, y);
                  sum += rgb[0] + rgb[1] + rgb[2];
               }
            return sum / 75.0;
         };
         EXPECT_LT(brightness(kShadowedGround), brightness(kGroundBesideShadow) * 0.7)
             << name << ": the shadow patch is at least 30 % darker than the floor beside it";
      }
   }
}

TEST_F(ReferenceSceneGL, EachManagerStillDrawsTheCommittedImage)
{
   for (const char* name : {"Basic", "Advanced"})
   {
      GBitmap* frame = renderWith(manager(name));
      ASSERT_NE(frame, nullptr);
      const std::string path = VL2Test::sourcePath("/bench/gfx/referenceScene") + name + ".png";
      std::unique_ptr<GBitmap> committed = readPng(path);
      if (!committed || committed->getWidth() != frame->getWidth() ||
          committed->getHeight() != frame->getHeight())
      {
         writePng(frame, outputFolder() + "/" + name + "-actual.png");
         delete frame;
         ADD_FAILURE() << "no readable image of the right size at " << path;
         continue;
      }
      // At most 0.5 % of the pixels more than 2 off in any channel.
      const U32 bytesPerPixel = committed->getBytesPerPixel();
      U32 off = 0;
      for (U32 y = 0; y < frame->getHeight(); y++)
         for (U32 x = 0; x < frame->getWidth(); x++)
         {
            const U8* a = frame->getAddress(x, y);
            const U8* e = committed->getAddress(x, y);
            for (U32 channel = 0; channel < 3 && channel < bytesPerPixel; channel++)
               if (std::abs(int(a[channel]) - int(e[channel])) > 2)
               {
                  off++;
                  break;
               }
         }
      const U32 allowed = frame->getWidth() * frame->getHeight() / 200;
      if (off > allowed)
      {
         const std::string folder = outputFolder();
         writePng(frame, folder + "/" + name + "-actual.png");
         writePng(committed.get(), folder + "/" + name + "-expected.png");
         ADD_FAILURE() << name << ": " << off << " pixels differ (at most " << allowed << "); images in "
                       << folder;
      }
      delete frame;
   }
}

// Each switch to basic lighting recompiles every shader variant made so far, among them the particle
// shader's depth-reading variant made under advanced lighting, whose macros name the pre-pass
// conditioner's method after that conditioner went with the advanced manager.
TEST_F(ReferenceSceneGL, BothManagersSwitchTenTimesOverThePackWithoutAnError)
{
   ConsoleTest::LevelCapture capture;
   for (int round = 0; round < 10; round++)
      for (LightManager* lighting :
           {static_cast<LightManager*>(&mBasic), static_cast<LightManager*>(&mAdvanced)})
      {
         lighting->activate(&mPrivate->manager);
         EXPECT_TRUE(lighting->isActive());
         lighting->deactivate();
      }
   for (const auto& line : capture.all())
      EXPECT_NE(line.level, 2u) << line.text;
   // The advanced manager's bins went with it.
   EXPECT_EQ(Sim::lookupObject("AL_LightBinMgr"), nullptr);
}

TEST_F(ReferenceSceneGL, AMeshWithoutMaterialShowsTheWarningMaterialsMissingTexture)
{
   // The warning material names "core/art/missingTexture": 16 x 16 texels, 4-texel cells of magenta
   // and black. The ground quad without material fills the frame with it, unlit.
   mBasic.activate(&mPrivate->manager);
   MaterialManager::get()->updateFeatureSets();
   ASSERT_NE(MaterialManager::get()->warningMatInstance(), nullptr);
   mScene->drawGroundWithoutMaterial(mPass, windowTarget(), mPrivate->manager);
   std::unique_ptr<GBitmap> frame(mScene->read(windowTarget()));
   mBasic.deactivate();
   ASSERT_NE(frame, nullptr);
   writePng(frame.get(), outputFolder() + "/frame.png");
   // The texture spans the 24 units of the ground once: a cell covers 6 units, the frame shows
   // the middle 20. At each cell's centre the filtered texels are the cell's own: magenta where
   // (column + row) is even, from the top left.
   for (int row = 0; row < 4; row++)
      for (int column = 0; column < 4; column++)
      {
         const Point2I at = pixelOf(-9.0f + 6.0f * column, kGroundY, 9.0f - 6.0f * row);
         const U8* pixel = frame->getAddress(at.x, at.y);
         const bool magenta = (row + column) % 2 == 0;
         EXPECT_NEAR(pixel[0], magenta ? 255 : 0, 2) << "cell " << column << "," << row;
         EXPECT_NEAR(pixel[1], 0, 2) << "cell " << column << "," << row;
         EXPECT_NEAR(pixel[2], magenta ? 255 : 0, 2) << "cell " << column << "," << row;
      }
}

TEST_F(ReferenceSceneGL, BasicLightingFirstCompilesThePacksShadersWithoutAnError)
{
   // The particle shader includes the generated conditioner file, which must exist before any
   // conditioner does: under basic lighting, first in the process, there is none.
   ConsoleTest::LevelCapture capture;
   mBasic.activate(&mPrivate->manager);
   ASSERT_TRUE(mScene->buildMaterials());
   mScene->draw(mBasic, mPrivate->manager, mPass, windowTarget());
   mScene->dropMaterials();
   mBasic.deactivate();
   for (const auto& line : capture.all())
      EXPECT_NE(line.level, 2u) << line.text;
}
