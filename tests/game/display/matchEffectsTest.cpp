// The effects scripts spawn through the match manager: the "effect:animation" split, the effect
// defaults that fill a negative gain or lifetime, placement at game and world positions, along a
// line (a zero-length one included), on a unit's muzzle, on units and objects by id, and on the
// camera. Effects are real effect files of the game folder, so what starts can be read back.

#include "game/display/matchEffects.h"
#include "console/scriptObjectTestSupport.h"
#include "forkParticle.h"
#include "game/display/displayTestSupport.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mAngAxis.h"
#include "support/testSupport.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <cmath>
#include <fstream>
#include <functional>

namespace
{
// Runs script calls through eval against a match manager that owns one turn state with one unit,
// then reads back what the spawn left behind. A spawn can be seen in three places: the record of
// the last spawn, the registry's list of timed activations, and the list of tracked effects. The
// record tells how the arguments were understood, and the other two tell what really started and
// what is still followed. The fixture writes the spark effect before a test spawns it, and its
// teardown empties the particle globals so that one test's effects don't reach the next.
class MatchEffectsTest : public DisplayTest::DisplayFixture
{
protected:
   // The base fixture comes first because the manager and the game folder used here belong to it.
   // The unit gets its id before it joins the state, since the tests reach it from script as unit
   // 7. Its position (300, 400) is in game coordinates.
   void SetUp() override
   {
      DisplayFixture::SetUp();
      writeEffect("spark", "psb 1\nrate 10\nlife 1\n");
      state = new TurnState();
      manager->setTurnState(state);
      unit = new GamePlayer();
      unit->id = 7;
      unit->team = 1;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(Point2F(300, 400));
      state->addUnit(unit);
   }
   // The manager lets go of the turn state before the reference to it is dropped and before the
   // base fixture takes the manager down. The particle systems and the data server are
   // process-wide, so they are cleared by hand at the end, or the loaded effects would outlive the
   // test.
   void TearDown() override
   {
      manager->setTurnState(nullptr);
      state = nullptr;
      DisplayFixture::TearDown();
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
   }
   MatchEffects& effects() { return manager->matchEffects(); }
   const EffectSpawnRecord& last() { return effects().lastSpawn(); }
   /// The emitter gain of the effect started last at a transform.
   F32 startedGain()
   {
      // The newest activation is the last element, so this must be called right after the spawn
      // under test. EXPECT_FALSE doesn't stop the function, hence the second check before last()
      // and emitters[0] are touched. The fallback of -99 equals no gain the tests expect, so a
      // missing effect can't pass by chance.
      const Vector<PFXActivation>& timed = manager->effectRegistry()->timed();
      EXPECT_FALSE(timed.empty());
      if (timed.empty() || timed.last().instance->emitters.empty())
         return -99.0f;
      return timed.last().instance->emitters[0]->emissionGain();
   }

   StrongRefPtr<TurnState> state;
   GamePlayer* unit = nullptr;
};
} // namespace

TEST_F(MatchEffectsTest, TheEffectNameSplitsAtTheFirstColon)
{
   struct Row
   {
      const char* text;
      const char* effect;
      const char* animation;
   };
   // A second colon ends the animation: "spark:burst:ignored" gives "spark" and "burst", and the
   // rest is dropped. A name without a colon has no animation at all.
   const Row rows[] = {
       {"spark", "spark", nullptr},
       {"spark:burst", "spark", "burst"},
       {"spark:burst:ignored", "spark", "burst"},
       {"", "", nullptr},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.text);
      eval((std::string("spawnParticleFx(\"") + row.text + "\", \"0 0 0\");").c_str());
      EXPECT_STREQ(last().effect, row.effect);
      // No animation has to be a null pointer; an empty string would fail here.
      if (row.animation)
         EXPECT_STREQ(last().animation, row.animation);
      else
         EXPECT_EQ(last().animation, nullptr);
      EXPECT_EQ(last().effectIndex, manager->findEffect(row.effect));
   }
   // The spark effect is a real file: it started, and under one registry index however it is named.
   eval("spawnParticleFx(\"spark:burst\");");
   EXPECT_TRUE(last().started);
   // Naming an animation must not register another effect, so the count stays at two after all
   // five spawns.
   EXPECT_EQ(manager->effectRegistry()->effectCount(), 2u);
}

TEST_F(MatchEffectsTest, DefaultsFillOnlyNegativeGainsAndLifetimes)
{
   // The two setters are called one after the other to show that they fill separate fields of the
   // same defaults.
   eval("setDefaultGainForForkPfx(\"spark\", 2); setDefaultLifetimeForForkPfx(\"spark\", 3);");
   // The lifetime set after the gain keeps the gain.
   EXPECT_EQ(effects().defaultsOf(gInternTable->intern("spark")).gain, 2.0f);
   EXPECT_EQ(effects().defaultsOf(gInternTable->intern("spark")).lifetime, 3.0f);
   struct Row
   {
      const char* call;
      F32 gain;
      F32 lifetime;
   };
   // Gain and lifetime are filled independently. With defaults 2 and 3, the arguments (-1, -1)
   // become (2, 3), (0, 0) stays as it is because zero is a real value, and (-1, 5) becomes (2,
   // 5). The third row also shows that the lookup uses the part before the colon, so "spark:burst"
   // gets the defaults of "spark".
   const Row rows[] = {
       {"spawnParticleFx(\"spark\", \"0 0 0\", 0, -1, -1);", 2.0f, 3.0f},
       {"spawnParticleFx(\"spark\", \"0 0 0\", 0, 0, 0);", 0.0f, 0.0f},
       {"spawnParticleFx(\"spark:burst\", \"0 0 0\", 0, -1, 5);", 2.0f, 5.0f},
       // An effect without defaults keeps -1: its emitters keep their own gain.
       {"spawnParticleFx(\"other\", \"0 0 0\", 0, -1, -1);", -1.0f, -1.0f},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.call);
      eval(row.call);
      EXPECT_EQ(last().emissionGain, row.gain);
      EXPECT_EQ(last().lifetime, row.lifetime);
   }
   // What started carries the gain.
   eval("spawnParticleFx(\"spark\", \"0 0 0\", 0, -1, -1);");
   EXPECT_EQ(startedGain(), 2.0f);
   eval("spawnParticleFx(\"spark\", \"0 0 0\", 0, 0, -1);");
   EXPECT_EQ(startedGain(), 0.0f);
   // The setters take the name whole: "spark:burst" is an effect of its own there.
   eval("setDefaultGainForForkPfx(\"spark:burst\", 9);");
   EXPECT_EQ(effects().defaultsOf(gInternTable->intern("spark")).gain, 2.0f);
}

TEST_F(MatchEffectsTest, PositionsAreGameOrWorldCoordinatesTurnedAboutTheVertical)
{
   // The arguments after the position are the turn in degrees, gain, lifetime and scale. 90
   // degrees is compared with a matrix built from pi / 2, and the single scale of 2 is spread over
   // all three axes.
   eval("spawnParticleFx(\"spark\", \"100 200 5\", 90, -1, -1, 2);");
   const Point3F world = gameToWorldCoord(Point3F(100, 200, 5), false);
   EXPECT_NEAR((last().transform.getPosition() - world).len(), 0.0f, 1e-4f);
   MatrixF turned;
   makeZRotationMatrix(F32(M_PI / 2.0), &turned);
   // A turn about the vertical moves the x axis, so column 0 is enough to tell the angle and its
   // direction.
   EXPECT_NEAR((last().transform.getColumn(0) - turned.getColumn(0)).len(), 0.0f, 1e-5f);
   EXPECT_EQ(last().scale, Point3F(2, 2, 2));

   // Here the position is taken as world coordinates and passes through no conversion, so exact
   // equality holds. With no angle given the x axis stays (1, 0, 0).
   eval("spawnParticleFxCityCoords(\"spark\", \"100 200 5\");");
   EXPECT_EQ(last().transform.getPosition(), Point3F(100, 200, 5));
   EXPECT_EQ(last().transform.getColumn(0), Point3F(1, 0, 0));
}

TEST_F(MatchEffectsTest, LineEffectsStretchAlongTheirSegment)
{
   struct Row
   {
      const char* start;
      const char* end;
      F32 length;
      F32 angle;
   };
   // The zero-length segment has no direction to derive an angle from, so it must come out as
   // angle 0 and length 0. In the second row, 30 game units along x give a y scale of 3 and a
   // quarter turn. The row order matters, because the midpoint check after the loop reads the
   // spawn of the last row.
   const Row rows[] = {
       {"50 50 0", "50 50 0", 0.0f, 0.0f},
       {"0 0 0", "30 0 0", 3.0f, F32(M_PI / 2.0)},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.end);
      eval((std::string("spawnLineFx(\"spark\", \"") + row.start + "\", \"" + row.end + "\", -1, -1, 4);")
               .c_str());
      // The width argument of 4 goes to x and the length to y, while z stays at 1.
      EXPECT_NEAR(last().scale.x, 4.0f, 1e-6f);
      EXPECT_NEAR(last().scale.y, row.length, 1e-4f);
      EXPECT_EQ(last().scale.z, 1.0f);
      MatrixF turned;
      makeZRotationMatrix(row.angle, &turned);
      EXPECT_NEAR((last().transform.getColumn(0) - turned.getColumn(0)).len(), 0.0f, 1e-5f);
      // Guards the zero-length row: normalising a null direction would put NaN into the transform.
      EXPECT_TRUE(std::isfinite(last().transform.getPosition().x));
      EXPECT_TRUE(effects().hasLastLine);
   }
   // The middle of the segment, in world coordinates.
   const Point3F a = gameToWorldCoord(Point3F(0, 0, 0), false),
                 b = gameToWorldCoord(Point3F(30, 0, 0), false);
   EXPECT_NEAR((last().transform.getPosition() - (a + b) * 0.5f).len(), 0.0f, 1e-4f);
}

// With weapon effects debugged, each view's pre-render shows the last line effect as a line, in the
// minimap pass too; otherwise it queues nothing.
TEST_F(MatchEffectsTest, TheLastLineEffectShowsAsADebugLine)
{
   eval("spawnLineFx(\"spark\", \"0 0 0\", \"30 0 0\", -1, -1, 4);");
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_NE(drawer, nullptr);
   // The line is spawned once and rendered under each mask, so the rows differ only in the debug
   // switch and the pass. The first row proves that a remembered line alone draws nothing.
   const struct
   {
      const char* what;
      bool debug;
      U32 mask;
      bool queued;
   } rows[] = {
       {"off", false, 67112662u, false},
       {"the world view", true, 67112662u, true},
       {"the minimap pass", true, 1u << 28, true},
   };
   for (const auto& row : rows)
   {
      gDebugWeaponFX = row.debug;
      // A queued line is recognised by the newest primitive changing across prepareRender. The
      // pointer is taken again for every row, because the earlier rows may have queued lines of
      // their own.
      const DebugDrawer::DebugPrimitive* before = drawer->newest();
      manager->prepareRender(row.mask);
      const DebugDrawer::DebugPrimitive* after = drawer->newest();
      EXPECT_EQ(after != before, row.queued) << row.what;
      // The comparison above is not fatal, so a null primitive has to be kept out of the field
      // checks.
      if (row.queued && after)
      {
         EXPECT_EQ(after->kind, S32(DebugDrawer::Line)) << row.what;
         EXPECT_EQ(after->a, effects().lastLineStart) << row.what;
         EXPECT_EQ(after->b, effects().lastLineEnd) << row.what;
      }
   }
   // The switch is a global and would stay on for later tests. The loop uses only non-fatal
   // checks, so this line is reached even when a row fails.
   gDebugWeaponFX = false;
}

TEST_F(MatchEffectsTest, UnitAndObjectEffectsNeedSomethingWithTheirId)
{
   VL2Test::ConsoleCapture capture;
   const U32 before = effects().spawnCount();
   // Neither id exists, so the spawn count must not move. That makes the count a measure of
   // accepted spawns, and the tracked call also reports the id it couldn't find.
   eval("spawnMuzzleParticleFx(\"spark\", 99);");
   eval("spawnTrackedParticleFx(\"spark\", 77, \"Bip01\");");
   EXPECT_EQ(effects().spawnCount(), before);
   EXPECT_TRUE(capture.contains("spawnTrackedParticleFx couldn't spawn on object 77"));

   eval("spawnMuzzleParticleFx(\"spark\", 7, 1.5);");
   EXPECT_EQ(last().muzzleUnitId, 7);
   EXPECT_EQ(last().emissionGain, 1.5f);
   EXPECT_TRUE(last().started);
   // Started on the unit and followed by the tracked effects.
   ASSERT_FALSE(effects().tracked.entries().empty());
   EXPECT_EQ(effects().tracked.unitIds()[0], 7);

   eval("spawnTrackedParticleFx(\"spark\", 7, \"Bip01 R Hand\", -1, -1, 3);");
   EXPECT_EQ(last().targetId, 7);
   EXPECT_STREQ(last().bone, "Bip01 R Hand");
   // The record is not carried over from the muzzle spawn before it: the unit id 7 has gone back
   // to -1. The camera spawn below likewise has no target id left from this one.
   EXPECT_EQ(last().muzzleUnitId, -1);
   EXPECT_TRUE(capture.contains("!!spawnTrackedParticleFX(spark) effectID == 0"));

   eval("spawnTrackedCameraFx(\"spark\", -1, -1, 2, \"1 2 3\");");
   EXPECT_TRUE(last().cameraRelative);
   EXPECT_EQ(last().cameraOffset, Point3F(1, 2, 3));
   EXPECT_EQ(last().targetId, -1);
}

// Scripts' effects take no team's colours: whatever way they are spawned, they start in the
// neutral colour kind.
TEST_F(MatchEffectsTest, EverySpawnStartsInTheNeutralColourKind)
{
   const char* const calls[] = {
       "spawnParticleFx(\"spark\", \"1 2 3\");",
       "spawnParticleFxCityCoords(\"spark\", \"1 2 3\");",
       "spawnLineFx(\"spark\", \"0 0 0\", \"30 0 0\");",
       "spawnMuzzleParticleFx(\"spark\", 7);",
       "spawnTrackedParticleFx(\"spark\", 7, \"\");",
       "spawnTrackedCameraFx(\"spark\", -1, -1, 1, \"1 2 3\");",
   };
   // This is a reference to the registry's own list, so its size grows with each spawn. The fatal
   // size check makes sure that last() is the activation of this very call and not one left by the
   // call before.
   const Vector<PFXActivation>& timed = manager->effectRegistry()->timed();
   for (const char* call : calls)
   {
      SCOPED_TRACE(call);
      const U32 before = timed.size();
      eval(call);
      ASSERT_EQ(timed.size(), before + 1);
      EXPECT_EQ(timed.last().kind, 30);
   }
}

// The effects that follow a unit or the camera end with what they belong to: a new match, the
// script's reset of every effect, a rewind to the turn start and a seek release them all; deleting
// a unit releases only its own.
TEST_F(MatchEffectsTest, TrackedEffectsEndWithTheMatchTheSeekAndTheirUnit)
{
   // A copy taken before any case runs, since the cases rewind, reset or delete from the state the
   // manager holds. It also serves as the turn start for the reset and the rewind.
   StrongRefPtr<TurnState> start = new TurnState();
   state->copyTo(*start);
   const struct
   {
      const char* what;
      std::function<void()> act;
      U32 left;
   } cases[] = {
       {"resetPFX", [] { eval("resetPFX();"); }, 0},
       {"resetGame", [&] { manager->resetGame(); }, 0},
       {"resetMatch", [&] { manager->resetMatch(true, start); }, 0},
       {"rewind to the turn start",
        [&]
        {
           manager->setTurnStartState(start);
           manager->playbackTime = 320.0f;
           manager->restartFromTurnStart();
        },
        0},
       {"a seek of more than 1800 ms",
        [&]
        {
           // Both frames advance by zero, so the only change of time is the jump to 2000 ms, which
           // lies beyond the 1800 ms limit. The planning camera switch is a global and is turned
           // back at once.
           gUsePlanningCam = true;
           manager->advanceTime(0.0f);
           manager->setDisplayTime(2000.0f);
           manager->advanceTime(0.0f);
           gUsePlanningCam = false;
        },
        0},
       {"the unit deleted",
        [&]
        {
           // Deletion takes two steps, and the effects are counted after the list has been
           // processed. A failed ASSERT here leaves only the lambda, so the checks after it still
           // run.
           ASSERT_TRUE(manager->queueDelete(unit));
           manager->processDeleteList();
        },
        1},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Every case starts from the running state with unit 7 in it.
      StrongRefPtr<TurnState> fresh = new TurnState();
      start->copyTo(*fresh);
      manager->setTurnState(fresh);
      // The lambdas capture this member by reference through the fixture, so it must point at the
      // fresh copy's unit before the case acts. Otherwise the last case would delete a unit of
      // another state.
      unit = fresh->findUnit(7);
      ASSERT_NE(unit, nullptr);
      eval("spawnTrackedParticleFx(\"spark\", 7, \"\");");
      eval("spawnMuzzleParticleFx(\"spark\", 7);");
      eval("spawnTrackedCameraFx(\"spark\", -1, -1, 1, \"1 2 3\");");
      // Two of the three entries belong to unit 7 and one to the camera. That is why deleting the
      // unit leaves 1 while the other cases leave 0.
      ASSERT_EQ(effects().tracked.entries().size(), 3u);
      // The handles are copied beforehand, because the action may empty the list they are read
      // from.
      Vector<PFXInstanceHandle> handles;
      for (const PFXTrackedEffects::Entry& entry : effects().tracked.entries())
         handles.push_back(entry.handle);
      c.act();
      EXPECT_EQ(effects().tracked.entries().size(), c.left);
      // An empty list alone would not prove a release: an instance could be forgotten and keep
      // running. Resolving the old handles counts those that are still alive.
      U32 live = 0;
      for (PFXInstanceHandle& handle : handles)
         live += PFXInstance::resolve(handle) ? 1 : 0;
      EXPECT_EQ(live, c.left) << "the released instances go back to their pools";
      if (c.left)
      {
         EXPECT_TRUE(effects().tracked.entries()[0].request.followCamera);
      }
      // The last case leaves the camera effect behind, so each case clears up after itself.
      // Otherwise the next one would begin with more than three entries.
      effects().tracked.reset();
      manager->effectRegistry()->reset(-1);
   }
}

// Each frame of the match places the tracked effects again: one on a unit follows the unit, one on
// the camera follows the outcome camera.
TEST_F(MatchEffectsTest, TrackedEffectsFollowTheirUnitAndTheCameraFromFrameToFrame)
{
   eval("spawnTrackedParticleFx(\"spark\", 7, \"\");");
   eval("spawnTrackedCameraFx(\"spark\", -1, -1, 1, \"1 2 3\");");
   ASSERT_EQ(effects().tracked.entries().size(), 2u);
   // Entries stand in spawn order, so index 0 is the unit's effect and index 1 the camera's.
   PFXInstanceHandle onUnit = effects().tracked.entries()[0].handle;
   PFXInstanceHandle onCamera = effects().tracked.entries()[1].handle;
   // Resolves the handle anew on every call instead of keeping an instance pointer across frames.
   // When nothing is found it returns a point far away, so the comparison that follows fails too
   // rather than crashing.
   const auto placeOf = [](PFXInstanceHandle& handle)
   {
      PFXInstance* instance = PFXInstance::resolve(handle);
      EXPECT_NE(instance, nullptr);
      EXPECT_FALSE(instance == nullptr || instance->emitters.empty() || !instance->emitters[0]);
      return instance && !instance->emitters.empty() && instance->emitters[0]
                 ? instance->emitters[0]->transformPosition()
                 : Point3F(-1e9f, -1e9f, -1e9f);
   };
   const auto expectAt = [](const Point3F& actual, const Point3F& expected, const char* what)
   {
      EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
      EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
      EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
   };
   unit->setPosition(Point2F(500, 650));
   // With an identity rotation the offset is simply added: (10, 20, 30) + (1, 2, 3) = (11, 22,
   // 33).
   manager->outcomeCameraMatrix.setIdentity();
   manager->outcomeCameraMatrix.setPosition(Point3F(10, 20, 30));
   manager->advanceTime(0.016f);
   expectAt(placeOf(onUnit), gameToWorldCoordFrom2D(Point2F(500, 650), false), "on the moved unit");
   expectAt(placeOf(onCamera), Point3F(11, 22, 33), "the camera's offset");

   // A second move shows that the place is computed afresh and not added to the last one: (-5, 0,
   // 0) + (1, 2, 3) = (-4, 2, 3).
   unit->setPosition(Point2F(520, 600));
   manager->outcomeCameraMatrix.setPosition(Point3F(-5, 0, 0));
   manager->advanceTime(0.016f);
   expectAt(placeOf(onUnit), gameToWorldCoordFrom2D(Point2F(520, 600), false), "the next frame");
   expectAt(placeOf(onCamera), Point3F(-4, 2, 3), "the next frame's camera");
   // A tick advances them too, and leaves their places alone.
   manager->processTick();
   expectAt(placeOf(onUnit), gameToWorldCoordFrom2D(Point2F(520, 600), false), "after a tick");
}

// On a unit with a model the tracked effect sits at the named bone, moved by the offset in the
// model's scale and carried by the model's placement; a bone the model lacks means its root.
TEST_F(MatchEffectsTest, TrackedEffectsOnAUnitsModelSitAtItsBone)
{
   game.folder().write("shapes/box.dts", "");
   // The stream is a temporary, so it is flushed and closed at the end of this statement, before
   // the shape is loaded. Binary mode keeps the bytes free of newline translation.
   std::ofstream(game.native("shapes/box.dts"), std::ios::binary)
       << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox());
   auto* model = new OstrimPlayerObject();
   model->setShapeFile("shapes/box.dts");
   ASSERT_TRUE(model->registerWithSim());
   model->setOwner(unit);
   unit->displayLink = model;
   ASSERT_NE(model->shapeInstance(), nullptr);
   model->setScale(Point3F(2, 2, 2));
   model->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(5, 6, 7)));
   const TSShape* shape = model->shapeInstance()->getShape();
   const S32 mount = shape->findNode("mount0");
   ASSERT_GE(mount, 0);
   // The node transforms are read only after the nodes have been animated, and the mount's place
   // is copied for the comparison below.
   model->shapeInstance()->animateNodes(0);
   const Point3F mountAt = model->shapeInstance()->nodeTransforms()[U32(mount)].getPosition();

   eval("spawnTrackedParticleFx(\"spark\", 7, \"mount0\");");
   eval("spawnTrackedParticleFx(\"spark\", 7, \"no such bone\");");
   ASSERT_EQ(effects().tracked.entries().size(), 2u);
   EXPECT_EQ(effects().tracked.entries()[0].request.boneNode, mount);
   EXPECT_EQ(effects().tracked.entries()[1].request.boneNode, 0);
   manager->advanceTime(0.016f);
   for (U32 i = 0; i < 2; i++)
   {
      PFXInstanceHandle handle = effects().tracked.entries()[i].handle;
      PFXInstance* instance = PFXInstance::resolve(handle);
      ASSERT_TRUE(instance && !instance->emitters.empty() && instance->emitters[0]);
      const Point3F bone = i == 0 ? mountAt : model->shapeInstance()->nodeTransforms()[0].getPosition();
      // The node position is in the model's unscaled space, so it is doubled by the scale and then
      // moved by (5, 6, 7). The model isn't rotated, so no turn enters the sum. The second effect
      // uses node 0, the fallback for the unknown bone.
      const Point3F expected = Point3F(5, 6, 7) + bone * 2.0f;
      const Point3F at = instance->emitters[0]->transformPosition();
      EXPECT_NEAR(at.x, expected.x, 1e-3f) << i;
      EXPECT_NEAR(at.y, expected.y, 1e-3f) << i;
      EXPECT_NEAR(at.z, expected.z, 1e-3f) << i;
   }
   // The link is cut before the model is deleted, so the unit holds no pointer to a dead object
   // during teardown.
   unit->displayLink = nullptr;
   model->deleteObject();
}

TEST(MatchEffectExports, PrototypesNameTheFunctionsAndTheirArguments)
{
   // The text is compared character by character, so spacing, argument names and types all count:
   // the camera function takes a StringTableEntry where the others take const char*, and the
   // builder's star sits beside its name. Adjacent literals join into one string.
   const struct
   {
      const char* name;
      const char* prototype;
   } rows[] = {
       {"fnspawnParticleFx", "void spawnParticleFx(const char* effectFile, Point3F pos, F32 rot, F32 "
                             "emissionGain, F32 lifetime, F32 "
                             "scale)"},
       {"fnspawnParticleFxCityCoords",
        "void spawnParticleFxCityCoords(const char* effectFile, Point3F pos, F32 rot, F32 emissionGain, F32 "
        "lifetime, F32 scale)"},
       {"fnspawnMuzzleParticleFx", "void spawnMuzzleParticleFx(const char* effectFile, S32 playerId, F32 "
                                   "emissionGain, F32 lifetime, F32 "
                                   "scale)"},
       {"fnspawnTrackedParticleFx",
        "void spawnTrackedParticleFx(const char* effectFile, S32 objectId, const char* boneName, F32 "
        "emissionGain, F32 lifetime, F32 scale)"},
       {"fnspawnTrackedCameraFx",
        "void spawnTrackedCameraFx(StringTableEntry effectFile, F32 emissionGain, F32 lifetime, F32 scale, "
        "Point3F offset)"},
       {"fnspawnLineFx",
        "void spawnLineFx(const char* effectFile, Point3F startPos, Point3F endPos, F32 emissionGain, F32 "
        "lifetime, F32 lineWidth)"},
       {"fnsetDefaultGainForForkPfx", "void setDefaultGainForForkPfx(const char* effectFile, F32 gain)"},
       {"fnsetDefaultLifetimeForForkPfx",
        "void setDefaultLifetimeForForkPfx(const char* effectFile, F32 lifetime)"},
       {"fnloadCurrentEncounterAttachments",
        "void loadCurrentEncounterAttachments(MultipartShapeBuilder *builder)"},
       {"fnsetEstimatedWeaponMuzzleOffset",
        "void setEstimatedWeaponMuzzleOffset(GamePlayerDataWeaponType weaponType, Point3F pos)"},
   };
   for (const auto& row : rows)
      EXPECT_STREQ(ConsoleTest::exportPrototype(row.name), row.prototype) << row.name;
}
