// Camera shakes and the camera-effect manager: the falloff curve and the waves it scales, expiry
// (remote-controlled shakes never expire, a shake of no duration goes at its first step), and the
// combined transform as the product of every effect's, counting an effect in the frame it expires.

#include "gameObjects/effects/cameraFX.h"

#include "math/mMathFn.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class CameraFXTest : public testing::Test
{
protected:
   void TearDown() override { CameraFXManager::get().clear(); }

   static CameraShake* shake(const Point3F& freq, const Point3F& amp, F32 duration, F32 falloff = 10.0f)
   {
      CameraShake* made = new CameraShake();
      made->freq = freq;
      made->amp = amp;
      made->duration = duration;
      made->falloff = falloff;
      return made;
   }

   static void expectMatrixNear(const MatrixF& actual, const MatrixF& expected)
   {
      for (U32 i = 0; i < 16; i++)
         EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "element " << i;
   }

   /// The transform a shake's update builds from its three wave values.
   static MatrixF expectedTransform(const Point3F& s)
   {
      MatrixF m(EulerAnglesF(mDegToRad(s.x * 10.0f), mDegToRad(s.y * 10.0f), mDegToRad(s.z * 10.0f)));
      m.setPosition(s);
      return m;
   }
};

TEST_F(CameraFXTest, AmplitudeFallsAsTheSquareOfTheFalloffOverTheDuration)
{
   struct Row
   {
      F32 elapsed, duration, falloff;
      bool remote;
      F32 factor;
   };
   // f = min(t / d, 1) * falloff + 1, amplitude amp / f^2; remote-controlled shakes keep amp.
   const Row rows[] = {
       {0.0f, 1.0f, 10.0f, false, 1.0f},          {0.5f, 1.0f, 10.0f, false, 1.0f / 36.0f},
       {1.0f, 1.0f, 10.0f, false, 1.0f / 121.0f}, {3.0f, 1.0f, 10.0f, false, 1.0f / 121.0f},
       {0.25f, 0.5f, 2.0f, false, 1.0f / 4.0f},   {0.5f, 1.0f, 0.0f, false, 1.0f},
       {5.0f, 1.0f, 10.0f, true, 1.0f},
   };
   for (const Row& row : rows)
   {
      CameraShake s;
      s.amp.set(2.0f, 3.0f, 4.0f);
      s.duration = row.duration;
      s.falloff = row.falloff;
      s.remoteControlled = row.remote;
      s.update(row.elapsed);
      EXPECT_NEAR(s.currentAmp.x, 2.0f * row.factor, 1e-5f) << row.elapsed << " " << row.falloff;
      EXPECT_NEAR(s.currentAmp.z, 4.0f * row.factor, 1e-5f) << row.elapsed << " " << row.falloff;
   }
}

TEST_F(CameraFXTest, EachAxisTurnsTenDegreesAndMovesOneUnitPerWaveUnit)
{
   CameraShake s;
   s.freq.set(1.0f, 2.0f, 0.5f);
   s.amp.set(1.0f, 0.5f, 2.0f);
   s.duration = 10.0f;
   s.falloff = 0.0f;
   s.timeOffset.set(0.0f, 0.25f, 0.1f);
   s.update(0.125f);
   Point3F wave;
   for (U32 axis = 0; axis < 3; axis++)
      wave[axis] =
          F32(std::sin((0.125 + F64(s.timeOffset[axis])) * 2.0 * 3.14159265358979323846 * F64(s.freq[axis])) *
              F64(s.amp[axis]));
   expectMatrixNear(s.transform, expectedTransform(wave));
   EXPECT_NEAR(s.transform.getPosition().x, std::sin(0.25 * 3.14159265358979323846), 1e-5f);
}

TEST_F(CameraFXTest, InitDrawsTheYAndZPhasesOnly)
{
   CameraShake a, b;
   a.timeOffset.set(5.0f, 5.0f, 5.0f);
   a.init();
   b.init();
   EXPECT_EQ(a.timeOffset.x, 0.0f);
   for (const CameraShake* s : {&a, &b})
   {
      EXPECT_GE(s->timeOffset.y, 0.0f);
      EXPECT_LT(s->timeOffset.y, 1.0f);
      EXPECT_GE(s->timeOffset.z, 0.0f);
      EXPECT_LT(s->timeOffset.z, 1.0f);
   }
   // Each init takes fresh draws.
   EXPECT_NE(a.timeOffset.y, b.timeOffset.y);
   // ... from the display's generator: the one the simulation and the level generation draw from
   // is left where it was.
   const S32 simulationSeed = globalRandomGenerator.getSeed();
   CameraShake c;
   c.init();
   EXPECT_EQ(globalRandomGenerator.getSeed(), simulationSeed);
}

TEST_F(CameraFXTest, ShakesExpireAtTheirDurationUnlessRemoteControlled)
{
   struct Row
   {
      F32 duration;
      bool remote;
      Point3F freq;
      F32 steps[3];
      U32 aliveAfter[3];
   };
   const Row rows[] = {
       // Still counted while elapsed < duration; a silent shake lives as long.
       {0.1f, false, Point3F(10, 10, 10), {0.05f, 0.04f, 0.02f}, {1, 1, 0}},
       {0.1f, false, Point3F(0, 0, 0), {0.05f, 0.04f, 0.02f}, {1, 1, 0}},
       // No duration: gone after its first positive step.
       {0.0f, false, Point3F(10, 10, 10), {0.016f, 0.016f, 0.016f}, {0, 0, 0}},
       {0.1f, true, Point3F(10, 10, 10), {0.05f, 5.0f, 50.0f}, {1, 1, 1}},
   };
   CameraFXManager& manager = CameraFXManager::get();
   for (const Row& row : rows)
   {
      CameraShake* s = shake(row.freq, Point3F(1, 1, 1), row.duration);
      s->remoteControlled = row.remote;
      manager.addFX(s);
      for (U32 i = 0; i < 3; i++)
      {
         manager.update(row.steps[i]);
         EXPECT_EQ(manager.size(), row.aliveAfter[i]) << row.duration << " step " << i;
      }
      manager.clear();
   }
}

TEST_F(CameraFXTest, TheCombinedTransformIsTheProductOfTheEffectsAndCountsAnExpiringOne)
{
   CameraFXManager& manager = CameraFXManager::get();
   CameraShake* lasting = shake(Point3F(1, 2, 3), Point3F(0.5f, 0.25f, 1.0f), 5.0f, 1.0f);
   CameraShake* brief = shake(Point3F(3, 1, 2), Point3F(1.0f, 0.5f, 0.5f), 0.1f, 1.0f);
   lasting->timeOffset.set(0.0f, 0.3f, 0.6f);
   brief->timeOffset.set(0.0f, 0.1f, 0.2f);
   manager.addFX(lasting);
   manager.addFX(brief);
   manager.addFX(brief);
   EXPECT_EQ(manager.size(), 2u);

   // A copy of each shake stepped alongside gives the transforms the product is made of.
   CameraShake lastingCopy = *lasting;
   CameraShake briefCopy = *brief;
   manager.update(0.125f);
   lastingCopy.update(0.125f);
   briefCopy.update(0.125f);
   MatrixF product = lastingCopy.transform;
   product.mul(briefCopy.transform);
   // The brief shake expired in this frame and was deleted, but its transform counted.
   EXPECT_EQ(manager.size(), 1u);
   EXPECT_TRUE(manager.contains(lasting));
   expectMatrixNear(manager.transform(), product);
   EXPECT_FALSE(manager.transform().isIdentity());

   manager.update(0.125f);
   lastingCopy.update(0.125f);
   expectMatrixNear(manager.transform(), lastingCopy.transform);

   // Removing takes the entry out without deleting the effect; the next frame is undisturbed.
   manager.removeFX(lasting);
   EXPECT_EQ(manager.size(), 0u);
   EXPECT_EQ(lasting->duration, 5.0f);
   delete lasting;
   manager.update(0.125f);
   EXPECT_TRUE(manager.transform().isIdentity());
}
} // namespace
