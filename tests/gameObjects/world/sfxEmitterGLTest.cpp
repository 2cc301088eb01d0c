// The emitter's editor marker on a real OpenGL frame (SDL's offscreen driver): a cube in the
// colour the console's settings give a stopped emitter out of the listener's range.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "gameObjects/world/sfxEmitter.h"
#include "gfx/gl/glTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class SFXEmitterGLTest : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      // The camera at the origin looking along +y, a 90 degree view.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
   }
   void TearDown() override
   {
      SFXEmitter::smRenderColorStoppedOutOfRange = ColorI(128, 128, 128, 255);
      if (mSimStarted)
         Sim::shutDown();
      GLFixture::TearDown();
   }
   S32 windowWidth() const override { return 128; }
   S32 windowHeight() const override { return 128; }

   static ColorI pixel(GBitmap* image, U32 x, U32 y)
   {
      const U8* at = image->getAddress(x, y);
      return ColorI(at[0], at[1], at[2], 255);
   }

   bool mSimStarted = false;
};

TEST_F(SFXEmitterGLTest, TheMarkerCubeTakesTheStoppedOutOfRangeColour)
{
   SFXEmitter emitter;
   MatrixF at;
   at.setPosition(Point3F(0.0f, 5.0f, 0.0f));
   emitter.setTransform(at);
   const auto drawn = [&]()
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(255, 255, 255, 255), 1.0f, 0);
      emitter.drawEditorMarker(nullptr, nullptr, nullptr);
      return std::unique_ptr<GBitmap>(readFrame());
   };
   std::unique_ptr<GBitmap> image = drawn();
   // Half a unit across at distance 5: pixels 58 to 70.
   EXPECT_EQ(ColorI(128, 128, 128, 255), pixel(image.get(), 64, 64));
   EXPECT_EQ(ColorI(255, 255, 255, 255), pixel(image.get(), 50, 64));

   Con::evaluateScript("$SFXEmitter::renderColorStoppedOutOfRange = \"10 20 30 255\";");
   image = drawn();
   EXPECT_EQ(ColorI(10, 20, 30, 255), pixel(image.get(), 64, 64));
}
} // namespace
