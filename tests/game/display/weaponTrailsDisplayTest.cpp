// A tracer shown through the tracer prefab: the instance is stretched from the muzzle to the bullet,
// turned along the shot and lifted off the floor, kept while the tracer is placed frame after frame,
// and handed back to its pool when the tracer fades out.

#include "game/display/displayTestSupport.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/world/weaponTrails.h"
#include "math/mMathFn.h"

namespace
{
class TracerDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      Prefab* prefab = makePrefab("WeaponFXTracer");
      addChild<OstrimSceneObject>(prefab)->assignInternalName("streak");
      manager->planElements()->initTypes();
   }

   SceneObject* streak(Tracer& tracer)
   {
      PFXInstance* instance = PFXInstance::resolve(tracer.instance);
      return instance ? instance->findMember("streak") : nullptr;
   }
};

TEST_F(TracerDisplayTest, TheStreakRunsFromTheMuzzleToTheBulletAndGoesWhenItFades)
{
   // Shots along each axis and at a slant: the prefab's +y runs along the shot in world terms.
   const struct
   {
      Point3F start, end;
   } shots[] = {{Point3F(100, 200, 0), Point3F(100, 300, 0)},
                {Point3F(100, 200, 0), Point3F(160, 280, 0)},
                {Point3F(500, 500, 0), Point3F(420, 500, 0)}};
   for (const auto& shot : shots)
   {
      Tracer tracer;
      tracer.start = shot.start;
      tracer.end = shot.end;
      tracer.width = 1.5f;
      tracer.place();
      SceneObject* object = streak(tracer);
      ASSERT_NE(object, nullptr);

      const Point3F s = gameToWorldCoord(shot.start, true);
      const Point3F e = gameToWorldCoord(shot.end, true);
      const Point3F d = e - s;
      const MatrixF& placed = object->transformRef();
      const Point3F middle = placed.getPosition();
      EXPECT_NEAR(middle.x, s.x + d.x / 2.0f, 1e-3f);
      EXPECT_NEAR(middle.y, s.y + d.y / 2.0f, 1e-3f);
      EXPECT_NEAR(middle.z, s.z + 0.01f, 1e-5f);
      const Point3F along = placed.getColumn(1);
      EXPECT_NEAR(along.x * d.y - along.y * d.x, 0.0f, 1e-3f) << "the model's +y lies along the shot";
      EXPECT_GT(along.x * d.x + along.y * d.y, 0.0f) << "and points from the muzzle to the bullet";
      EXPECT_NEAR(object->getScale().x, 1.5f * 2.0f * 0.1f, 1e-5f);
      EXPECT_NEAR(object->getScale().y, d.len(), 1e-3f);
      EXPECT_EQ(object->getScale().z, 1.0f);

      // Placed again, the tracer keeps its instance through the pools' recycling.
      PFXInstance* instance = PFXInstance::resolve(tracer.instance);
      manager->planElements()->recycleAll();
      tracer.place();
      EXPECT_EQ(PFXInstance::resolve(tracer.instance), instance);

      // Faded past zero, it lets the instance go.
      tracer.alpha = 0.001f;
      tracer.fade();
      EXPECT_EQ(PFXInstance::resolve(tracer.instance), nullptr);
      EXPECT_EQ(tracer.followed, nullptr);
   }
}
} // namespace
