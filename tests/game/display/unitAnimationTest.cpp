// What a unit's model plays: the state chosen from the unit's motion, aim and stance, the restart of
// a model's animations, the threads kept at the times the choices began, the run variants and the
// death pose on the match's own ticks, and all of it outside the turn state's hash.

#include "game/display/displayTestSupport.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/match/turnState.h"
#include "game/timeline/unitShapeFixture.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <fstream>

namespace
{
/// A box on one node with a one-second sequence of each name the unit plays here.
std::string animatedShapeBytes()
{
   // The bytes are built in dependency order: nodes, sequences, mesh object, detail, then the
   // derived data, and only then is the shape written out.
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   // Root finds the node list empty and takes parent -1; Arm then finds one node there and becomes
   // a child of node 0. Each node also needs its own root pose rotation and translation at the
   // same index.
   for (const char* name : {"Root", "Arm"})
   {
      TSShape::Node node;
      node.nameIndex = TimelineTest::addName(s, name);
      node.parentIndex = s.nodes.empty() ? -1 : 0;
      s.nodes.push_back(node);
      s.rootPoseRotations.push_back(PackedQuat());
      s.rootPoseTranslations.push_back(Point3F(0, 0, 0));
   }
   // One subshape covers both nodes, so it starts at node 0 and counts 2. The object range further
   // down must likewise match the single box.
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(2);
   // Each sequence moves node 1, Arm, through three keys from x 0 to x 0.2. Being one second long,
   // a sequence has played through once the clock has moved more than 1000 past its start at a
   // time scale of 1, which the tests below count on.
   for (const char* name :
        {"idle", "crouchIdle", "run", "crouchWalk", "back", "crouchBack", "side", "crouchSide", "runLookLeft",
         "runLookRight", "cower", "deathComplete", "holdRocket", "fire", "meleeAttack01"})
      TimelineTest::addSequence(s, name, 1.0f, 3, {1},
                                {{Point3F(0, 0, 0), Point3F(0.1f, 0, 0), Point3F(0.2f, 0, 0)}});
   for (TSShape::Sequence& sequence : s.sequences())
   {
      sequence.flags |= TSShape::Cyclic;
      sequence.computeDirtyFlags();
   }
   TSShapeTest::addObject(
       s, "Box", 0,
       TSShapeTest::makeListMesh(TSShapeTest::boxCorners(Point3F(-0.5f, -0.5f, 0), Point3F(0.5f, 0.5f, 1)),
                                 TSShapeTest::boxTriangles()));
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(1);
   TSShapeTest::addDetail(s, "detail2", 2.0f);
   s.rebuildDerivedData();
   return TSShapeTest::writeShape(s);
}

// Holds one unit and one model that know each other, with the manager's clock at a fixed start.
// The clock counts milliseconds and thread times count seconds, so the tests divide by 1000 to get
// from one to the other.
class UnitAnimationTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      // The empty file is written first and then overwritten through a binary stream, which keeps
      // the shape's bytes from being translated as text.
      game.folder().write("shapes/animated.dts", "");
      std::ofstream(game.native("shapes/animated.dts"), std::ios::binary) << animatedShapeBytes();
      state = new TurnState();
      manager->setTurnState(state);
      // A start other than zero lets a test tell a start time taken from the clock from a field
      // that was never set.
      manager->playbackTime = 2000.0f;
      unit = new GamePlayer();
      unit->id = 1;
      unit->team = 1;
      unit->dataBlock = &data;
      unit->setPosition(Point2F(100.0f, 100.0f));
      state->addUnit(unit);
      model = new OstrimPlayerObject();
      model->setShapeFile("shapes/animated.dts");
      ASSERT_TRUE(model->registerWithSim());
      // The link has two sides: the model's owner here and the unit's displayLink below. Without
      // displayLink the unit cannot reach its model, as the last test shows.
      model->setOwner(unit);
      unit->displayLink = model;
   }
   void TearDown() override
   {
      // Several tests leave the real tick flag set, so it is cleared before anything is taken
      // down. The model goes next, while the turn state with its unit is still held, and the
      // manager lets go of the state before the fixture does.
      manager->duringRealTick = false;
      model->deleteObject();
      manager->setTurnState(nullptr);
      state = nullptr;
      DisplayFixture::TearDown();
   }

   // Animation names are interned pointers, so comparing one with the result of this helper
   // compares addresses and not characters.
   StringTableEntry name(const char* text) const { return gInternTable->intern(text); }

   GamePlayerData data;
   StrongRefPtr<TurnState> state;
   GamePlayer* unit = nullptr;
   OstrimPlayerObject* model = nullptr;
};

TEST_F(UnitAnimationTest, TheResetRestartsTheModelInTheStateTheUnitIsIn)
{
   struct Case
   {
      const char* what;
      Point2F velocity;
      S32 stance;
      S32 aimMode;
      /// The unit's heading relative to the heading of its motion.
      F32 turn;
      // The sequence thread 0 must play after the reset.
      const char* expected;
   };
   // The rows sit near the limits. A speed of 0.09 still counts as standing while 0.1 runs. With
   // an aim, a turn of 29 degrees is still a run, 60 and 90 are sideways and 151 is backwards.
   // With aim mode 0 the turn is ignored, so 90 degrees off still gives a forward run.
   const Case cases[] = {
       {"standing still", Point2F(0.0f, 0.09f), 0, 0, 0.0f, "idle"},
       {"ducking still", Point2F(0.0f, 0.0f), 1, 0, 0.0f, "crouchIdle"},
       {"running without an aim", Point2F(0.0f, 0.1f), 0, 0, 90.0f, "run"},
       {"ducking without an aim", Point2F(3.0f, 0.0f), 1, 0, 90.0f, "crouchWalk"},
       {"aimed along the run", Point2F(3.0f, 0.0f), 0, 1, 29.0f, "run"},
       {"aimed backwards", Point2F(3.0f, 3.0f), 0, 1, 151.0f, "back"},
       {"aimed across the run, the heading wrapped", Point2F(0.0f, -3.0f), 0, 2, -270.0f, "side"},
       {"ducking, aimed backwards across -180", Point2F(-3.0f, 0.0f), 1, 3, 170.0f, "crouchBack"},
       {"ducking, aimed to the side", Point2F(-3.0f, 0.0f), 1, 1, 60.0f, "crouchSide"},
   };
   // Set once before the loop, so the hold pose has to survive every reset and come back on thread
   // 1 each time.
   unit->animation.holdAnim = name("holdRocket");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      unit->velocity = c.velocity;
      unit->stance = c.stance;
      unit->aimMode = c.aimMode;
      // The sum is passed on without being wrapped, so a turn of -270 has to be understood as 90,
      // which is sideways.
      unit->setRotation(GameMath::headingOf(c.velocity) + c.turn);
      // Leftovers are planted in the special animation and on threads 0 and 2, so the checks below
      // prove that the reset cleared them and did not just find them empty.
      unit->animation.specialAnim = name("cower");
      model->playOnThread(0, "fire", 0.5f, 0.0f);
      model->playOnThread(2, "fire", 0.0f, 0.0f);
      unit->resetSceneAnimation();
      EXPECT_TRUE(model->threadIsPlaying(0, c.expected)) << model->threadSequenceName(0);
      EXPECT_EQ(unit->animation.baseAnim, name(c.expected));
      EXPECT_EQ(unit->animation.specialAnim, name(""));
      // The flag is compared with the row's own text, so renaming that row breaks this check.
      // Ducking without an aim leaves the flag false: only the upright run counts.
      EXPECT_EQ(unit->animation.runningUnaimed, std::string(c.what) == "running without an aim");
      EXPECT_TRUE(model->threadIsPlaying(1, "holdRocket")) << "the hold pose on thread 1";
      EXPECT_TRUE(model->threadIsEmpty(2)) << "the threads are made again";
      EXPECT_FLOAT_EQ(model->timeScale(), 3.0f);
      EXPECT_FLOAT_EQ(unit->animation.baseAnimStart, 2000.0f);
      EXPECT_FLOAT_EQ(unit->animation.upperAnimStart, 2000.0f);
      EXPECT_FLOAT_EQ(model->threadTime(0), 0.0f) << "thread 0 synced to its start";
   }
}

TEST_F(UnitAnimationTest, ThreadsFollowTheClockAndLoopOnlyOnTheMatchsOwnTicks)
{
   unit->resetSceneAnimation();
   ASSERT_TRUE(model->threadIsPlaying(0, "idle"));
   // At the reset's time scale of 3 a clock second is three seconds of animation; at 1 they agree.
   model->setThreadTimeScale(1.0f);
   // 400 milliseconds after the start at 2000 puts the thread at 0.4 seconds.
   manager->playbackTime = 2400.0f;
   unit->selectAnimation(false);
   EXPECT_FLOAT_EQ(unit->animation.baseAnimStart, 2000.0f) << "the same state keeps its start";
   EXPECT_NEAR(model->threadTime(0), 0.4f, 1e-4f);

   // Played through: without a real tick the start stands; on one it moves to the thread's place.
   manager->playbackTime = 3250.0f;
   unit->selectAnimation(false);
   EXPECT_FLOAT_EQ(unit->animation.baseAnimStart, 2000.0f);
   // The start moves on by one whole sequence, from 2000 to 3000, and the clock at 3250 then
   // leaves the thread at 0.25.
   manager->duringRealTick = true;
   unit->selectAnimation(false);
   EXPECT_NEAR(unit->animation.baseAnimStart, 3000.0f, 0.5f);
   EXPECT_NEAR(model->threadTime(0), 0.25f, 1e-3f);

   // A special animation holds thread 0 until it has played through, then the base state returns.
   unit->playSpecialAnimationByType(2);
   EXPECT_TRUE(model->threadIsPlaying(0, "cower"));
   EXPECT_FLOAT_EQ(unit->animation.baseAnimStart, 3250.0f);
   // The special animation began at 3250, so it is 0.45 seconds in and still holds the thread
   // against the idle state.
   manager->playbackTime = 3700.0f;
   unit->selectAnimation(false);
   EXPECT_TRUE(model->threadIsPlaying(0, "cower"));
   EXPECT_TRUE(unit->animation.specialAnimPlaying);
   // Now 1.05 seconds have passed. The first pass is checked for ending the special animation and
   // the second for bringing idle back.
   manager->playbackTime = 4300.0f;
   unit->selectAnimation(false);
   EXPECT_FALSE(unit->animation.specialAnimPlaying) << "played through";
   unit->selectAnimation(false);
   EXPECT_TRUE(model->threadIsPlaying(0, "idle"));

   // Running without an aim, each pass picks one of the three runs.
   unit->velocity = Point2F(0.0f, 5.0f);
   unit->selectAnimation(false);
   ASSERT_TRUE(unit->animation.runningUnaimed);
   bool sawOther = false;
   // Each pass moves the clock by a full sequence length. The choice may vary, so the loop accepts
   // any of the three runs and asks only that one pass in twelve differs from the plain run.
   for (S32 pass = 0; pass < 12; pass++)
   {
      manager->playbackTime += 1000.0f;
      unit->selectAnimation(false);
      const StringTableEntry playing = model->threadSequenceName(0);
      EXPECT_TRUE(playing == name("run") || playing == name("runLookLeft") || playing == name("runLookRight"))
          << playing;
      sawOther = sawOther || playing != name("run");
   }
   EXPECT_TRUE(sawOther);
}

// A base animation that cuts a special animation short says so; the next one does not.
TEST_F(UnitAnimationTest, CuttingASpecialAnimationShortIsReported)
{
   unit->resetSceneAnimation();
   unit->playSpecialAnimationByType(2);
   ASSERT_TRUE(model->threadIsPlaying(0, "cower"));
   // At 0.3 of one second the special animation is clearly unfinished when the base animation
   // arrives.
   model->setThreadTime(0, 0.3f);
   VL2Test::ConsoleCapture console;
   unit->playBaseAnimation(name("idle"), false);
   EXPECT_TRUE(console.contains("Special animation cancelled for player 1"));
   EXPECT_TRUE(model->threadIsPlaying(0, "idle"));
   EXPECT_FALSE(unit->animation.specialAnimPlaying);
   // The first message would otherwise still be in the capture and fail the check below.
   console.clear();
   unit->playBaseAnimation(name("run"), false);
   EXPECT_FALSE(console.contains("Special animation cancelled"));
}

TEST_F(UnitAnimationTest, TheDeadTakeTheirDeathPoseOnceAfterTheDeathAnimation)
{
   // Set before the reset, which must leave it standing; it is still expected to be true half a
   // second after death.
   unit->animation.deathAnimPending = true;
   unit->resetSceneAnimation();
   model->setThreadTimeScale(1.0f);
   // Played after the reset, because the reset empties this thread and there would be nothing left
   // to stop.
   model->playOnThread(2, "fire", 0.0f, 0.0f);
   unit->alive = false;
   unit->deathTime = unit->deathAnimStart = 2500.0f;
   manager->duringRealTick = true;
   manager->playbackTime = 3000.0f;
   unit->selectAnimation(false);
   EXPECT_NEAR(model->threadTime(0), 0.5f, 1e-4f) << "thread 0 at the seconds since death";
   EXPECT_TRUE(unit->animation.deathAnimPending);
   // 1.1 seconds after death the one-second sequence is over. The pose starts, its start time
   // becomes 3600, and the cleared pending flag keeps the later pass at 4800 from starting it
   // again.
   manager->playbackTime = 3600.0f;
   unit->selectAnimation(false);
   EXPECT_TRUE(model->threadIsPlaying(0, "deathComplete"));
   EXPECT_TRUE(model->threadIsEmpty(2)) << "the upper body stops";
   EXPECT_FALSE(unit->animation.deathAnimPending);
   EXPECT_FLOAT_EQ(unit->animation.deathAnimStart, 3600.0f);
   EXPECT_FLOAT_EQ(model->threadTime(0), 0.0f);
   manager->playbackTime = 4800.0f;
   unit->selectAnimation(false);
   EXPECT_FLOAT_EQ(unit->animation.deathAnimStart, 3600.0f) << "the pose plays once";
}

TEST_F(UnitAnimationTest, AShotPlaysItsUpperBodyAnimationOnRealTicks)
{
   // A shield fires nothing, so the shot is the animation and the flash alone.
   const struct
   {
      S32 projectileType;
      S32 weaponType;
      bool realTick;
      // Null means that the shot must leave thread 2 and the start time untouched.
      const char* expected;
      /// A knife's thread is emptied before each strike, so every strike starts over.
      bool restarts;
   } rows[] = {
       {GPPT_Shield, GPWT_None, true, "fire", false},
       {GPPT_Melee, GPWT_Melee, true, "meleeAttack01", true},
       {GPPT_Shield, GPWT_Minigun, true, nullptr, false},
       {GPPT_Shield, GPWT_Turret, true, nullptr, false},
       {GPPT_Shield, GPWT_None, false, nullptr, false},
   };
   for (const auto& row : rows)
   {
      // Joins both types into one number that identifies the row in a failure message.
      SCOPED_TRACE(row.projectileType * 100 + row.weaponType);
      model->removeAllThreads();
      // The clock never gives -1 here, so finding it afterwards proves that no start was recorded.
      unit->animation.upperAnimStart = -1.0f;
      data.projectileType = row.projectileType;
      data.weaponTypeValue = row.weaponType;
      manager->duringRealTick = row.realTick;
      manager->playbackTime = 2000.0f;
      unit->fire(false, Point2F(0.0f, 0.0f));
      if (!row.expected)
      {
         EXPECT_TRUE(model->threadIsEmpty(2));
         EXPECT_FLOAT_EQ(unit->animation.upperAnimStart, -1.0f);
         continue;
      }
      EXPECT_TRUE(model->threadIsPlaying(2, row.expected)) << model->threadSequenceName(2);
      EXPECT_FLOAT_EQ(unit->animation.upperAnimStart, 2000.0f);
      // A second shot while the animation still plays does not start it again.
      manager->playbackTime = 2320.0f;
      // The second shot comes 0.32 seconds into a one-second animation. The melee row starts over
      // and records 2320, while the shield row keeps 2000.
      unit->fire(false, Point2F(0.0f, 0.0f));
      EXPECT_FLOAT_EQ(unit->animation.upperAnimStart, row.restarts ? 2320.0f : 2000.0f);
   }
}

TEST_F(UnitAnimationTest, WhatTheModelPlaysLeavesTheTurnStateAndItsHashAlone)
{
   // Taken before any animation field is touched, with the clock at 2000 and the unit at rest
   // without an aim. Those values must be back in place when the hash is taken again.
   const U64 before = state->stateHash();
   unit->animation.holdAnim = name("holdRocket");
   unit->animation.deathAnimPending = true;
   manager->duringRealTick = true;
   unit->resetSceneAnimation();
   unit->velocity = Point2F(0.0f, 5.0f);
   unit->aimMode = 1;
   // Five steps of 700 add up to 3.5 seconds on real ticks, so one-second sequences also loop and
   // move their start times during the test.
   for (S32 i = 0; i < 5; i++)
   {
      manager->playbackTime += 700.0f;
      unit->selectAnimation(false);
   }
   unit->playSpecialAnimationByType(1);
   manager->playbackTime += 700.0f;
   unit->velocity = Point2F(0.0f, 0.0f);
   unit->aimMode = 0;
   unit->selectAnimation(false);
   // Put back what the test itself changed in the turn state; the clock enters the hash too.
   manager->playbackTime = 2000.0f;
   EXPECT_EQ(state->stateHash(), before);
   // The source unit has a base animation by now, so a null in the copy shows that copyTo leaves
   // the animation state out.
   GamePlayer copy;
   unit->copyTo(&copy);
   EXPECT_EQ(copy.animation.baseAnim, nullptr) << "a copy has no model and no animation state";
}
} // namespace

TEST_F(UnitAnimationTest, AnObjectAnswersTheNodeTransformsOfItsModel)
{
   unit->resetSceneAnimation();
   model->advanceFrame(0.5f);
   // The node transforms have to be computed for the advanced time before they are read. Arm is
   // index 1 because it was added second.
   model->shapeInstance()->animateNodes(0);
   const Vector<MatrixF>& nodes = model->shapeInstance()->nodeTransforms();
   ASSERT_EQ(nodes.size(), 2u);
   const Point3F arm = unit->getNodeTransform("Arm").getPosition();
   EXPECT_NEAR(arm.x, nodes[1].getPosition().x, 1e-6f);
   EXPECT_GT(arm.x, 0.0f) << "the arm stands where the sequence moved it";

   struct Case
   {
      const char* what;
      const char* node;
      bool linked;
   };
   // Both failures give the identity transform. The second row asks for a node that does exist, so
   // only the missing link can explain its result.
   const Case cases[] = {{"no such node", "NoSuchNode", true}, {"no display object", "Arm", false}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      unit->displayLink = c.linked ? model : nullptr;
      EXPECT_TRUE(unit->getNodeTransform(c.node).isIdentity());
   }
   // The last row leaves the link empty, so it is restored before the model is deleted.
   unit->displayLink = model;
}
