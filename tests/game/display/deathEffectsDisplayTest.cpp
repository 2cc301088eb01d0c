// A gib on screen: the display starts the default player blood effect where the gib starts, for the
// gib's lifetime, and attaches it to the gib; with no such effect set, nothing starts.

#include "game/display/displayTestSupport.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/world/bloodRecords.h"
#include "game/world/deathEffects.h"
#include "game/world/gamePlayer.h"

namespace
{
class DeathEffectsDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void TearDown() override
   {
      setDefaultPlayerBloodEffect(nullptr);
      DisplayFixture::TearDown();
   }
};

TEST_F(DeathEffectsDisplayTest, AGibShowsTheBloodEffectForItsLifetime)
{
   ASSERT_NE(deathEffectHooks().attachGib, nullptr);
   writeEffect("gore", "psb 1\nrate 10\nlife 1\n");
   GamePlayer unit;
   GibRecord gib;
   gib.start = Point3F(120.0f, 80.0f, 40.0f);
   gib.lifetime = 3000.0f;
   setDefaultPlayerBloodEffect(nullptr);
   deathEffectHooks().attachGib(unit, gib);
   EXPECT_FALSE(gib.display.isAttached()) << "no blood effect set";

   setDefaultPlayerBloodEffect(gInternTable->intern("gore"));
   deathEffectHooks().attachGib(unit, gib);
   PFXInstance* instance = PFXInstance::resolve(gib.display);
   ASSERT_NE(instance, nullptr);
   ASSERT_FALSE(instance->emitters.empty());
   const Point3F at = instance->emitters[0]->transformPosition();
   const Point3F expected = gameToWorldCoord(gib.start, true);
   EXPECT_NEAR(at.x, expected.x, 1e-4f);
   EXPECT_NEAR(at.y, expected.y, 1e-4f);
   EXPECT_NEAR(at.z, expected.z, 1e-4f);
   const Vector<PFXActivation>& timed = manager->effectRegistry()->timed();
   ASSERT_EQ(timed.size(), 1u);
   EXPECT_FLOAT_EQ(timed[0].lifetime, 3.0f);
}
} // namespace
