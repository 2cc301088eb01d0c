// A unit's laser and target line chosen by "spawnPlayerTargetLine" and placed toward its target each
// frame; the special animations scripts play on every unit with a model ("playAnim"); the test
// effect on the first unit ("testPlayerPFX"); the invalid-position icon under the selected unit
// while it waits to be deployed on a spot it may not take; the green box round the muzzle while
// muzzles are debugged.

#include "game/display/unitLasers.h"
#include "console/scriptObjectTestSupport.h"
#include "game/display/displayTestSupport.h"
#include "game/display/matchFxDisplay.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gfx/sim/debugDrawer.h"
#include "scene/sceneObject.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <cmath>
#include <fstream>

namespace
{
// Sets two units 300 apart along y and gives only the shooter a model. The target serves as a
// point to aim at and as the example of a unit without a model.
class UnitLasersTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      game.folder().write("shapes/box.dts", "");
      std::ofstream(game.native("shapes/box.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox());
      // These prefabs get one scene object each, which is what placeOf reads.
      addChild<SceneObject>(makePrefab("LaserPrefab"));
      addChild<SceneObject>(makePrefab("LockedPrefab"));
      addChild<SceneObject>(makePrefab("WaypointIconInvalidPos"));
      // The twin prefab holds two named emitters and no scene object, so its test reads the
      // emitters instead of calling placeOf.
      Prefab* twin = makePrefab("TwinLaserPrefab");
      for (const char* beam : {"leftLaser", "rightLaser"})
         addChild<ForkParticleEmitterNode>(twin)->assignInternalName(beam);
      // The first name in a record is the one scripts pass, such as PET_LaserPrefab; the other
      // three all name the prefab itself. The icon prefab is not registered here.
      for (const char* name : {"LaserPrefab", "LockedPrefab", "TwinLaserPrefab"})
      {
         DynamicPrefabRecord record;
         const std::string type = std::string("PET_") + name;
         record.names[0] = gInternTable->intern(type.c_str());
         for (S32 k = 1; k < 4; k++)
            record.names[k] = gInternTable->intern(name);
         manager->registerDynamicPrefab(record);
      }
      // Runs once the prefabs exist and their records are registered, so the element types are set
      // up with all of them in place.
      manager->planElements()->initTypes();
      state = new TurnState();
      manager->setTurnState(state);
      // The two aim times belong to the shared data block and so hold for both units. The twin
      // beam test measures its remaining time against newTargetAdd.
      data.maxAimTime = 1000;
      data.newTargetAdd = 400;
      shooter = addUnit(1, Point2F(100, 100));
      target = addUnit(2, Point2F(100, 400));
      shooter->targetId = 2;
      makeModel(shooter);
   }
   void TearDown() override
   {
      // Models are remembered by id and not by pointer, so one that is already gone is simply not
      // found and is not deleted twice.
      for (SimObjectId id : made)
         if (SimObject* object = Sim::objectById(id))
            object->deleteObject();
      manager->setTurnState(nullptr);
      state = nullptr;
      DisplayFixture::TearDown();
   }

   // Every unit shares the fixture's data block, so changing a value in it changes both. The order
   // of the calls in SetUp makes the shooter the first unit in the turn state.
   GamePlayer* addUnit(S32 id, const Point2F& at)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = 1;
      unit->dataBlock = &data;
      unit->setPosition(at);
      state->addUnit(unit);
      return unit;
   }
   OstrimPlayerObject* makeModel(GamePlayer* owner)
   {
      OstrimPlayerObject* model = new OstrimPlayerObject();
      model->setShapeFile("shapes/box.dts");
      // The helper returns a value, which rules out the ASSERT macros, so a failure is only
      // recorded here. The id is stored after registration because registering is what assigns it.
      EXPECT_TRUE(model->registerWithSim());
      made.push_back(model->getId());
      model->setOwner(owner);
      owner->displayLink = model;
      return model;
   }
   /// A new frame: the pools recycled, then the shooter's display.
   void frame()
   {
      // Recycling comes before the update, so an effect stays in use only if the unit claims it
      // again in this frame.
      manager->planElements()->recycleAll();
      shooter->updateDisplay();
   }

   // Needs an instance with at least one scene object.
   static Point3F placeOf(PFXInstance* instance)
   {
      return instance->objects[0]->transformRef().getPosition();
   }
   /// Where a line from the shooter's muzzle to the target is centred, in world coordinates.
   Point3F lineCentre()
   {
      // The muzzle is mount 2 and is read again on each call, so the expected centre follows the
      // model.
      const Point3F muzzle = unitModelOf(shooter)->mountTransformWorld(2, false).getPosition();
      const Point3F start = gameToWorldCoord(muzzle, true);
      // The target end takes the muzzle's height, so the line runs level. Its 100, 400 repeats the
      // target's position from SetUp, and the two must be changed together.
      const Point3F end = gameToWorldCoord(Point3F(100, 400, muzzle.z), true);
      return (start + end) * 0.5f;
   }
   static void expectNear(const Point3F& a, const Point3F& b, const char* what)
   {
      EXPECT_NEAR((a - b).len(), 0.0f, 1e-3f) << what;
   }

   GamePlayerData data;
   StrongRefPtr<TurnState> state;
   GamePlayer* shooter = nullptr;
   GamePlayer* target = nullptr;
   std::vector<SimObjectId> made;
};

TEST_F(UnitLasersTest, TheLaserAimsAtTheTargetUntilTheAimIsTakenThenTheLineShows)
{
   {
      VL2Test::ConsoleCapture capture;
      // With only two arguments the call must report its own name on the console and attach
      // nothing.
      eval("spawnPlayerTargetLine(1, \"PET_LaserPrefab\");");
      EXPECT_TRUE(capture.contains("spawnPlayerTargetLine")) << "three arguments, no fewer";
      EXPECT_FALSE(shooter->laserEffect.isAttached());
   }
   eval("spawnPlayerTargetLine(99, \"PET_LaserPrefab\", \"PET_LockedPrefab\");");
   EXPECT_FALSE(shooter->laserEffect.isAttached()) << "no unit of that id";

   eval("spawnPlayerTargetLine(1, \"PET_LaserPrefab\", \"PET_LockedPrefab\");");
   PFXInstance* laser = PFXInstance::resolve(shooter->laserEffect);
   PFXInstance* line = PFXInstance::resolve(shooter->targetLineEffect);
   ASSERT_NE(laser, nullptr);
   ASSERT_NE(line, nullptr);
   EXPECT_TRUE(laser->shown);
   EXPECT_FALSE(line->shown) << "not aimed yet";
   expectNear(placeOf(laser), lineCentre(), "the laser spans muzzle to target");
   const Point3F start =
       gameToWorldCoord(unitModelOf(shooter)->mountTransformWorld(2, false).getPosition(), true);
   // Column 1 is the object's y axis and its length is the scale along the beam. Twice the way
   // from the muzzle to the centre is the full distance to the target.
   EXPECT_NEAR(laser->objects[0]->transformRef().getColumn(1).len(), (lineCentre() - start).len() * 2.0f,
               1e-3f)
       << "stretched to the target's distance";

   // Kept from frame to frame while the unit aims.
   frame();
   EXPECT_EQ(PFXInstance::resolve(shooter->laserEffect), laser);
   // Any aimed time above zero stands for a finished aim here. The same two instances stay
   // attached and only swap which one is shown.
   shooter->aimedTime = 100.0f;
   frame();
   EXPECT_FALSE(laser->shown) << "the line takes over once aimed";
   EXPECT_TRUE(line->shown);
   expectNear(placeOf(line), lineCentre(), "the line spans muzzle to target");

   // A prefab the match does not hold leaves the laser; no locked prefab empties the line.
   eval("spawnPlayerTargetLine(1, \"PET_Nothing\", \"\");");
   EXPECT_EQ(PFXInstance::resolve(shooter->laserEffect), laser);
   EXPECT_FALSE(shooter->targetLineEffect.isAttached());
   // The aimed time is still 100, so the laser would be hidden if a line were attached.
   EXPECT_TRUE(laser->shown) << "shown again without a line";

   shooter->targetId = 0;
   frame();
   EXPECT_FALSE(laser->shown) << "no target";
}

// Any new target choice, even of the same unit, lets the unit's lines go until the scripts spawn
// new ones.
TEST_F(UnitLasersTest, ChoosingATargetLetsTheLinesGo)
{
   // The cast gives both entries the same pointer type, which the braced list needs in order to be
   // deduced.
   for (GamePlayer* next : {target, static_cast<GamePlayer*>(nullptr)})
   {
      // Spawned again in each pass, because the setTarget call of the pass before has let both
      // effects go.
      eval("spawnPlayerTargetLine(1, \"PET_LaserPrefab\", \"PET_LockedPrefab\");");
      ASSERT_TRUE(shooter->laserEffect.isAttached());
      ASSERT_TRUE(shooter->targetLineEffect.isAttached());
      shooter->setTarget(next, false);
      EXPECT_FALSE(shooter->laserEffect.isAttached()) << (next ? "the same target" : "no target");
      EXPECT_FALSE(shooter->targetLineEffect.isAttached()) << (next ? "the same target" : "no target");
      // Written straight to the field, so the next pass begins with a target whatever setTarget
      // left there.
      shooter->targetId = target->id;
   }
}

TEST_F(UnitLasersTest, TwinBeamsCloseInAsTheAimTimeRunsDown)
{
   // Must be set before the spawn, since the spawn already places the beams and they are measured
   // without a new frame.
   shooter->tta = 200.0f; // half of newTargetAdd: the beams stand 2.5 degrees off the line
   eval("spawnPlayerTargetLine(1, \"PET_TwinLaserPrefab\", \"\");");
   PFXInstance* laser = PFXInstance::resolve(shooter->laserEffect);
   ASSERT_NE(laser, nullptr);
   ASSERT_EQ(laser->emitters.size(), 2u);
   const Point3F muzzle = unitModelOf(shooter)->mountTransformWorld(2, false).getPosition();
   const Point3F straight =
       gameToWorldCoord(Point3F(100, 400, muzzle.z), true) - gameToWorldCoord(muzzle, true);
   // With x as the first argument the angle is measured from the y axis, the direction in which a
   // beam's column 1 points.
   const F32 straightAngle = std::atan2(straight.x, straight.y);
   F32 turns[2];
   for (U32 i = 0; i < 2; i++)
   {
      const Point3F along = laser->emitters[i]->transformRef().getColumn(1);
      turns[i] = (std::atan2(along.x, along.y) - straightAngle) * 180.0f / F32(M_PI);
   }
   // Which emitter turns to which side is left open: the first check takes the size alone and the
   // second asks for opposite signs.
   EXPECT_NEAR(std::fabs(turns[0]), 2.5f, 1e-2f);
   EXPECT_NEAR(turns[0], -turns[1], 1e-2f) << "one to each side";
   // With no aim time left, one frame is enough to bring both beams onto the straight line.
   shooter->tta = 0.0f;
   frame();
   for (U32 i = 0; i < 2; i++)
   {
      const Point3F along = laser->emitters[i]->transformRef().getColumn(1);
      EXPECT_NEAR(std::atan2(along.x, along.y), straightAngle, 1e-3f) << "on the line once aimed";
   }
}

TEST_F(UnitLasersTest, SpecialAnimationsPlayOnUnitsWithModelsAndTheTestEffectOnTheFirstUnit)
{
   eval("playAnim(2);");
   EXPECT_EQ(shooter->animation.specialAnim, gInternTable->intern("cower"));
   EXPECT_TRUE(shooter->animation.specialAnimPlaying);
   EXPECT_FALSE(target->animation.specialAnimPlaying) << "no model";
   eval("playAnim(7);");
   EXPECT_EQ(shooter->animation.specialAnim, gInternTable->intern("cower"))
       << "an unknown type plays the current one";

   MatchEffects& effects = manager->matchEffects();
   // The count runs on over the effects' lifetime, so the checks compare it with this value and
   // not with zero.
   const U32 before = effects.spawnCount();
   eval("testPlayerPFX();");
   ASSERT_EQ(effects.spawnCount(), before + 1);
   EXPECT_STREQ(effects.lastSpawn().effect, "impact_spark_large");
   EXPECT_STREQ(effects.lastSpawn().bone, "Bip01");
   EXPECT_EQ(effects.lastSpawn().targetId, state->units[0]->id);
   // Adds nothing to the spawn count, which the last check expects to be just one above the start.
   // Dropping the turn state next leaves the units alive, because the fixture still holds its own
   // reference.
   eval("testOngoingPFX();");
   manager->setTurnState(nullptr);
   eval("testPlayerPFX();");
   EXPECT_EQ(effects.spawnCount(), before + 1) << "no turn, no unit";
}

TEST_F(UnitLasersTest, ARefusedDeploySpotIsMarkedUnderTheSelectedUnit)
{
   PFXEffectPool* icons = manager->planElements()->typeAt(113)->poolOfKind(30);
   PlanEditor& editor = PlanEditor::get();
   // The editor is a single shared object, so it is reset both before and after the test to keep a
   // selection from leaking between tests.
   editor.reset();
   shooter->visible = true;
   // Two recycles come before the update, so an icon from an earlier row is not counted: the
   // second row expects none right after the first row showed one.
   auto iconsAfterFrame = [&]()
   {
      manager->planElements()->recycleAll();
      manager->planElements()->recycleAll();
      shooter->updateDisplay();
      return icons->inUse.size();
   };
   // The first row meets every condition for the icon. Each other row changes just one of them, so
   // a wrong count points at that condition.
   const struct
   {
      const char* what;
      S32 selected;
      bool waiting;
      bool editor;
      U32 icons;
   } rows[] = {
       {"waiting to deploy where no zone allows it", 1, true, false, 1u},
       {"not being deployed", 1, false, false, 0u},
       {"another unit selected", 2, true, false, 0u},
       {"the match editor allows every spot", 1, true, true, 0u},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      editor.selected.unitId = row.selected;
      gWaitingToDeployUnit = row.waiting;
      manager->mInEditor = row.editor;
      // Has to stop the test on a mismatch, because the first icon in use is read next.
      ASSERT_EQ(iconsAfterFrame(), row.icons);
      if (row.icons)
      {
         const Point3F at = icons->inUse[0]->objects[0]->transformRef().getPosition();
         // Only x and y are compared with the unit's place; the icon's height is left open.
         const Point3F expected = gameToWorldCoordFrom2D(shooter->getPosition(), true);
         EXPECT_NEAR(at.x, expected.x, 1e-4f);
         EXPECT_NEAR(at.y, expected.y, 1e-4f);
      }
   }
   gWaitingToDeployUnit = false;
   manager->mInEditor = false;
   editor.reset();
}

TEST_F(UnitLasersTest, TheMuzzleIsBoxedInGreenWhileMuzzlesAreDebugged)
{
   shooter->visible = true;
   OstrimPlayerObject* model = unitModelOf(shooter);
   ASSERT_NE(model, nullptr);
   // Here the mount is read with true as its second argument, unlike the laser tests, and the box
   // is expected round that point.
   const Point3F muzzle = model->mountTransformWorld(2, true).getPosition();
   for (bool debugging : {false, true})
   {
      SCOPED_TRACE(debugging);
      gDebugRenderPlayerMuzzle = debugging;
      // The newest primitive heads the list, so walking from the new head back to this one visits
      // just what the update added.
      const DebugDrawer::DebugPrimitive* before = DebugDrawer::instance()->newest();
      shooter->updateDisplay();
      U32 boxes = 0;
      for (const DebugDrawer::DebugPrimitive* p = DebugDrawer::instance()->newest(); p != before; p = p->next)
         if (p->kind == DebugDrawer::Box && p->color == ColorF(0, 1, 0, 1))
         {
            // The two corners average to the muzzle's x and lie 0.2 apart, so the box reaches 0.1
            // to each side.
            boxes++;
            EXPECT_NEAR((p->a.x + p->b.x) * 0.5f, muzzle.x, 1e-4f);
            EXPECT_NEAR(p->b.x - p->a.x, 0.2f, 1e-4f);
         }
      EXPECT_EQ(boxes, debugging ? 1u : 0u);
   }
   // The switch is global and the loop ends with it on, so it is turned off for the tests that
   // follow.
   gDebugRenderPlayerMuzzle = false;
}
} // namespace
