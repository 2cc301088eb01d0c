// Scenery shown through the match's scenery prefab types: the used kinds get their prefabs (asking
// the script for a missing one), each frame places one instance per standing prop, and broken props
// and props in fog (outside the editor) show nothing.

#include "game/display/displayTestSupport.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/sceneryDatabase.h"
#include "game/match/turnState.h"
#include "game/world/sceneryObject.h"
#include "scene/sceneObject.h"
#include "support/testSupport.h"

namespace
{
class SceneryDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      addChild<SceneObject>(makePrefab("BenchScenery"));
      manager->planElements()->initTypes();
      manager->registerSceneryPrefabs(2);
      ASSERT_TRUE(manager->sceneryDatabase.parseDatabase(
          R"([{"name": "bench", "prefab": "BenchScenery"}, {"name": "crate", "prefab": "CrateScenery"}])"));
      eval("$asked = \"\"; function loadRequiredSceneryPrefab(%name) { $asked = $asked SPC %name; }");
      state = new TurnState();
      manager->setTurnState(state);
   }
   void TearDown() override
   {
      manager->setTurnState(nullptr);
      DisplayFixture::TearDown();
   }

   SceneryObject* place(S32 index, const Point2F& at)
   {
      SceneryObject* prop = new SceneryObject();
      prop->sceneryIndex = index;
      prop->setPosition(at);
      state->objects.push_back(prop);
      return prop;
   }

   PFXEffectPool& benchPool()
   {
      return manager->planElements()->typeAt(U32(manager->sceneryDatabase.firstPrefabType))->pools[0];
   }

   /// One frame of the props: the pools recycled, then each prop's display.
   void frame()
   {
      manager->planElements()->recycleAll();
      for (ObjectBase* object : state->objects)
         object->updateDisplay();
   }

   StrongRefPtr<TurnState> state;
};

TEST_F(SceneryDisplayTest, StandingPropsShowTheirKindsPrefabWhereTheyStand)
{
   SceneryObject* bench = place(0, Point2F(300, 400));
   bench->rotation = 90.0f;
   bench->scale = Point2F(2.0f, 3.0f);
   place(1, Point2F(600, 600));
   SceneryObject* broken = place(0, Point2F(700, 700));
   broken->chainDetonated = true;
   SceneryObject* fogged = place(0, Point2F(800, 800));
   fogged->inFogZone = true;

   manager->updateActiveScenery(true);
   EXPECT_EQ(eval("return $asked;"), std::string(" CrateScenery")) << "only the missing prefab is asked for";
   EXPECT_STREQ(benchPool().name, "BenchScenery");

   frame();
   ASSERT_EQ(benchPool().inUse.size(), 1u) << "neither the broken prop nor the one in fog";
   PFXInstance* shown = benchPool().inUse[0];
   EXPECT_TRUE(shown->shown);
   SceneObject* object = shown->objects[0].get();
   const Point3F expected = gameToWorldCoordFrom2D(Point2F(300, 400), true);
   EXPECT_NEAR((object->transformPosition() - expected).len(), 0.0f, 1e-4f);
   const Point3F render = getEncounterRenderScale();
   EXPECT_NEAR(object->getScale().x, 2.0f * render.x, 1e-5f);
   EXPECT_NEAR(object->getScale().y, 3.0f * render.y, 1e-5f);
   // The turn is the angle-axis rotation about z by minus the heading: 90 degrees takes the
   // prop's x axis to the world's +y.
   const Point3F xAxis = object->transformRef().getColumn(0);
   EXPECT_NEAR(xAxis.y, 1.0f, 1e-4f);

   manager->mInEditor = true;
   frame();
   EXPECT_EQ(benchPool().inUse.size(), 2u) << "the editor shows props in fog";
   manager->mInEditor = false;

   // The minimap pass places them the same way.
   manager->planElements()->recycleAll();
   bench->renderMinimap();
   EXPECT_EQ(benchPool().inUse.size(), 1u);
}

TEST_F(SceneryDisplayTest, APropOutsideTheDatabaseWarnsAndShowsNothing)
{
   place(9, Point2F(300, 400));
   manager->updateActiveScenery(true);
   VL2Test::ConsoleCapture capture;
   frame();
   EXPECT_TRUE(capture.contains("Scenery object 9 not in scenery database!"));
   EXPECT_TRUE(benchPool().inUse.empty());
}
} // namespace
