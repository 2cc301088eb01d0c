// ShapeBase on the server: damage states and their callbacks, repair, energy and its mount chain,
// the screen effects, animation threads and their end callbacks, sound slots that lapse, and
// scripts that delete the object in the middle of its own step.

#include "gameObjects/shapeBase.h"
#include "console/simEvents.h"
#include "gameObjects/moveList.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "sfx/sfxTrack.h"
#include "sim/netGhost.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Adds three static helpers to the shared fixture. They read shape internals and the script log
// directly, so the tests can check state that the callbacks alone do not show.
class ShapeBaseTest : public ShapeFixture
{
protected:
   // The slot must hold a live thread: destroyThread leaves tsThread null, so call this only after
   // setThreadSequence has succeeded for that slot.
   static F32 threadPosition(ShapeBase* shape, S32 slot)
   {
      return shape->shapeInst->threadPos(shape->animThreads[slot].tsThread);
   }
   /// The callbacks logged so far.
   static long callbackCount()
   {
      // Every logged callback ends in a semicolon, so counting semicolons counts callbacks:
      // "onDisabled Enabled;onDestroyed Enabled;" gives 2.
      const std::string text = log();
      return std::count(text.begin(), text.end(), ';');
   }
   // Sequence indices belong to one shape file, so the lookup goes through the shape's own
   // datablock instead of using fixed numbers.
   static S32 sequence(ShapeBase* shape, const char* name)
   {
      return shape->shapeData->shape()->findSequence(name);
   }
};

TEST_F(ShapeBaseTest, ANewShapeTakesItsDatablock)
{
   ShapeBase* shape = makeShape();
   ASSERT_NE(shape->shapeInst, nullptr);
   // Masking with both bits and comparing with both requires each of them to be set, while other
   // type bits are free to vary.
   EXPECT_EQ(shape->getTypeMask() & (ShapeBaseObjectType | LightObjectType),
             ShapeBaseObjectType | LightObjectType);
   EXPECT_EQ(shape->getObjBox(), shape->shapeData->shape()->bounds);
   EXPECT_EQ(shape->hiddenMeshes.bitCount(), 2u);
   EXPECT_NE(shape->damageAnim, nullptr);
   EXPECT_NE(shape->visibilityAnim, nullptr);
   EXPECT_EQ(shape->cameraFovDegrees, 75.0f);

   // Registration without a datablock must fail with exactly one console message. The capture is
   // cleared first so that earlier output does not count. The object never entered the simulation,
   // so the test deletes it itself.
   ShapeBase* bare = new ShapeBase();
   mCapture.clear();
   EXPECT_FALSE(bare->registerWithSim());
   EXPECT_EQ(mCapture.all().size(), 1u);
   // rfind with position 0 is a prefix test. The text after the prefix varies, so it is not
   // compared.
   EXPECT_EQ(mCapture.all()[0].text.rfind("ShapeBase::onAdd - no datablock on shape ", 0), 0u);
   delete bare;
}

TEST_F(ShapeBaseTest, DamageStateChangesAndTheirCallbacks)
{
   ShapeBase* shape = makeShape();
   const std::string id = shape->getIdString();
   // The rows run in order on one shape, so each starts from the state the row above left. Going
   // from Destroyed back to Disabled is silent, as is setting the current state again. The
   // lowercase "destroyed" shows that names are matched without regard to case.
   const struct
   {
      const char* to;
      const char* log;
      const char* state;
   } steps[] = {
       // Straight to Destroyed passes through Disabled, both naming Enabled as the state before.
       {"destroyed", "onDisabled Enabled;onDestroyed Enabled;", "Destroyed"},
       {"Disabled", "", "Disabled"},
       {"Disabled", "", "Disabled"},
       {"Enabled", "onEnabled Disabled;", "Enabled"},
       {"Disabled", "onDisabled Enabled;", "Disabled"},
       {"Destroyed", "onDestroyed Disabled;", "Destroyed"},
       {"Enabled", "onEnabled Destroyed;", "Enabled"},
   };
   for (const auto& step : steps)
   {
      clearLog();
      // The result tells whether the name was recognised, not whether the state changed: the
      // repeated "Disabled" row also returns true.
      EXPECT_TRUE(shape->setDamageState(step.to)) << step.to;
      EXPECT_EQ(log(), step.log) << step.to;
      EXPECT_STREQ(ShapeBase::damageStateName(shape->damageState), step.state);
   }
   // An unknown name is refused and leaves the state as the last row set it, which is Enabled.
   EXPECT_FALSE(shape->setDamageState("broken"));
   EXPECT_EQ(shape->damageState, ShapeBase::Enabled);

   // Leaving Enabled empties the repair pool and the energy.
   shape->energyLevel = 5.0f;
   // The pool is capped at the damage, so an undamaged shape would get an empty pool and the check
   // for an emptied one would prove nothing. Damage 1.0 lets the full 0.5 in.
   shape->damageLevel = 1.0f;
   shape->applyRepair(0.5f);
   shape->setDamageState(ShapeBase::Disabled);
   EXPECT_EQ(shape->energyLevel, 0.0f);
   EXPECT_EQ(shape->repairPool, 0.0f);
}

TEST_F(ShapeBaseTest, DamageIsClampedReportedAndNeverMovesTheStateByItself)
{
   ShapeBase* shape = makeShape();
   // These rows also build on each other. The callback reports the change after clamping, not the
   // amount asked for: from 0.5, a level of 9 stops at 2 and logs 1.5, and -1 then stops at 0 and
   // logs -2. Where the level stays put, nothing is logged.
   const struct
   {
      void (*act)(ShapeBase*);
      F32 level;
      const char* log;
   } steps[] = {
       {[](ShapeBase* s) { s->applyDamage(0.5f); }, 0.5f, "onDamage 0.5;"},
       {[](ShapeBase* s) { s->applyDamage(0.0f); }, 0.5f, ""},
       {[](ShapeBase* s) { s->applyDamage(-5.0f); }, 0.5f, ""},
       {[](ShapeBase* s) { s->setDamageLevel(9.0f); }, 2.0f, "onDamage 1.5;"},
       {[](ShapeBase* s) { s->setDamageLevel(2.0f); }, 2.0f, ""},
       {[](ShapeBase* s) { s->setDamageLevel(-1.0f); }, 0.0f, "onDamage -2;"},
   };
   for (const auto& step : steps)
   {
      clearLog();
      step.act(shape);
      EXPECT_EQ(shape->damageLevel, step.level);
      EXPECT_EQ(log(), step.log);
      // Even at the full damage of 2 the shape stays Enabled; only setDamageState changes the
      // state.
      EXPECT_EQ(shape->damageState, ShapeBase::Enabled);
   }
   shape->setDamageLevel(1.0f);
   // With a ceiling of 2, damage 1 is 1 / 2 = 0.5.
   EXPECT_FLOAT_EQ(shape->getDamagePercent(), 0.5f);
   // The damage thread sits at damage / "destroyedLevel".
   EXPECT_FLOAT_EQ(shape->shapeInst->threadPos(shape->damageAnim), 0.5f);

   ShapeBase* invincible = makeShape("InvincibleBoxData");
   clearLog();
   invincible->applyDamage(1.0f);
   invincible->setDamageLevel(1.0f);
   // Both calls above are ignored by an invincible shape, so the level is written directly. That
   // gives the repair something to work on, and the ten ticks then show that an invincible shape
   // is not repaired either.
   invincible->damageLevel = 1.0f;
   invincible->applyRepair(1.0f);
   for (int i = 0; i < 10; i++)
      invincible->tick(nullptr);
   EXPECT_EQ(invincible->damageLevel, 1.0f);
   EXPECT_EQ(log(), "");
}

TEST_F(ShapeBaseTest, RepairWorksThePoolOffAtTheDatablockRate)
{
   ShapeBase* shape = makeShape();
   shape->setDamageLevel(1.0f);
   shape->applyRepair(0.01f);
   EXPECT_EQ(shape->repairPool, 0.01f);
   // setDamageLevel above logs its own onDamage, which must not be part of the count of repair
   // callbacks below.
   clearLog();
   std::vector<F32> levels;
   for (int i = 0; i < 5; i++)
   {
      shape->tick(nullptr);
      levels.push_back(shape->damageLevel);
   }
   // 0.0033 three times, then the remaining 0.0001, then nothing.
   F32 expected = 1.0f;
   // Subtracting step by step repeats the float rounding of the ticks, which a single subtraction
   // of 0.0099 might not.
   for (F32 step : {0.0033f, 0.0033f, 0.0033f})
   {
      expected -= step;
   }
   EXPECT_FLOAT_EQ(levels[2], expected);
   EXPECT_NEAR(levels[3], 0.99f, 1e-6f);
   EXPECT_EQ(levels[4], levels[3]);
   EXPECT_EQ(shape->repairPool, 0.0f);
   // Four ticks lower the damage and log onDamage once each; the fifth finds the pool empty and
   // logs nothing.
   EXPECT_EQ(callbackCount(), 4);

   // A pool larger than the damage is cut to the damage.
   shape->setDamageLevel(0.1f);
   // Writing the pool directly gets past the cap in applyRepair, so this tests the cut that the
   // tick makes by itself.
   shape->repairPool = 5.0f;
   shape->tick(nullptr);
   EXPECT_LE(shape->repairPool, shape->damageLevel);
   // applyRepair caps the pool at the damage too.
   shape->applyRepair(100.0f);
   EXPECT_EQ(shape->repairPool, shape->damageLevel);

   // A per-tick repair rate works without a pool.
   shape->setDamageLevel(1.0f);
   // With the pool emptied, the whole drop from 1.0 to 0.75 must come from the per-tick rate.
   shape->repairPool = 0.0f;
   shape->repairPerTick = 0.25f;
   shape->tick(nullptr);
   EXPECT_FLOAT_EQ(shape->damageLevel, 0.75f);
}

TEST_F(ShapeBaseTest, EnergyRechargesWhileEnabledAndFollowsTheMount)
{
   ShapeBase* shape = makeShape();
   shape->energyRechargePerTick = 4.0f;
   // Recharge adds 4 a tick up to the ceiling of 10: 4, 8, then 12 cut to 10, where it stays.
   const F32 expected[] = {4.0f, 8.0f, 10.0f, 10.0f};
   for (F32 level : expected)
   {
      shape->tick(nullptr);
      EXPECT_EQ(shape->energyLevel, level);
   }
   EXPECT_FLOAT_EQ(shape->getEnergyPercent(), 1.0f);
   shape->setDamageState(ShapeBase::Disabled);
   shape->tick(nullptr);
   EXPECT_EQ(shape->energyLevel, 0.0f);
   // While the shape is Disabled, neither the recharge nor a direct assignment can raise its
   // energy.
   shape->assignEnergyLevel(5.0f);
   EXPECT_EQ(shape->energyLevel, 0.0f);

   // No energy without a ceiling, and no division by it.
   ShapeBase* empty = makeShape("EmptyData");
   empty->energyRechargePerTick = 3.0f;
   empty->tick(nullptr);
   EXPECT_EQ(empty->energyLevel, 0.0f);
   // A division of zero by zero would give NaN, which compares unequal to 0 and would fail here.
   EXPECT_EQ(empty->getEnergyPercent(), 0.0f);

   // A rider that inherits energy reads and spends its mount's.
   ShapeBase* mount = makeShape();
   ShapeBase* rider = makeShape("RiderData");
   ASSERT_TRUE(mount->attachMountedObject(rider, 0, MatrixF()));
   ASSERT_EQ(rider->mountShape, mount);
   mount->assignEnergyLevel(6.0f);
   EXPECT_EQ(rider->getEnergyLevel(), 6.0f);
   EXPECT_FLOAT_EQ(rider->getEnergyPercent(), 0.6f);
   // The assignment passes through to the mount: its level falls from 6 to 2 while the rider's own
   // field stays at 0.
   rider->assignEnergyLevel(2.0f);
   EXPECT_EQ(mount->energyLevel, 2.0f);
   EXPECT_EQ(rider->energyLevel, 0.0f);
   // The rider's own recharge must not fill its own field either while it draws on the mount.
   rider->energyRechargePerTick = 1.0f;
   rider->tick(nullptr);
   EXPECT_EQ(rider->energyLevel, 0.0f);
   rider->detachFromMount();
   EXPECT_EQ(rider->mountShape, nullptr);
}

// The object a client sees from, and the shape that one rides on, are sent before everything
// else; any other viewer leaves the ordinary priority.
TEST_F(ShapeBaseTest, TheViewerAndWhatItRidesOnComeFirst)
{
   ShapeBase* mount = makeShape();
   ShapeBase* rider = makeShape("RiderData");
   ShapeBase* bystander = makeShape();
   ASSERT_TRUE(mount->attachMountedObject(rider, 0, MatrixF()));
   // The rule runs one way. A mount comes first for the client looking from its rider, but the
   // rider gets no such rank for a client looking from the mount. A null viewer gives no rank to
   // anything.
   const struct
   {
      ShapeBase* shape;
      ShapeBase* viewer;
      bool first;
   } cases[] = {
       {mount, mount, true},    {mount, rider, true},  {mount, bystander, false},
       {mount, nullptr, false}, {rider, mount, false}, {rider, rider, true},
   };
   for (const auto& c : cases)
   {
      ScopeQuery query;
      query.visibleDistance = 100.0f;
      query.viewingObject = c.viewer;
      const F32 priority = c.shape->updatePriority(&query, 0, 0);
      const std::string label =
          std::to_string(c.shape->getId()) + " seen from " + std::to_string(c.viewer ? c.viewer->getId() : 0);
      if (c.first)
         EXPECT_EQ(priority, 10.0f) << label;
      else
         EXPECT_LT(priority, 10.0f) << label;
   }
   rider->detachFromMount();
}

// A client sees the scene from its shape's eye, through half the shape's field of view.
TEST_F(ShapeBaseTest, AClientScopesFromItsShapesEyeAndFieldOfView)
{
   connectLocalClient();
   ShapeBase* shape = makeShape();
   MatrixF placement;
   // A position away from the origin keeps a query left at zero from matching by chance; the last
   // position check below confirms that the eye is not at the origin.
   placement.setPosition(Point3F(12.0f, -7.0f, 3.0f));
   shape->setTransform(placement);
   shape->cameraFovDegrees = 60.0f;
   server->setControlObject(shape);

   ScopeQuery query;
   shape->queryScope(server, &query);
   EXPECT_EQ(query.viewingObject, shape);
   // A field of view of 60 degrees gives a half angle of 30 degrees, about 0.5236 radians, with
   // sine 0.5 and cosine sqrt(0.75), about 0.866.
   EXPECT_NEAR(query.halfFov, 30.0f * 3.1415927f / 180.0f, 1e-6f);
   EXPECT_NEAR(query.sinFov, 0.5f, 1e-6f);
   EXPECT_NEAR(query.cosFov, std::sqrt(0.75f), 1e-6f);
   MatrixF eye;
   shape->eyeTransform(&eye);
   // Column 1 of the eye matrix is its forward axis, which the query must carry as the view
   // direction.
   const Point3F position = eye.getPosition(), forward = eye.getColumn(1);
   EXPECT_EQ(Point3F(query.position[0], query.position[1], query.position[2]), position);
   EXPECT_EQ(Point3F(query.viewDirection[0], query.viewDirection[1], query.viewDirection[2]), forward);
   EXPECT_NE(position, Point3F(0.0f, 0.0f, 0.0f));
   server->setControlObject(nullptr);
}

// A shape that another one controls ticks only through it, after it; a hidden shape does not
// tick at all.
TEST_F(ShapeBaseTest, AControlledOrHiddenShapeStopsTickingByItself)
{
   ShapeBase* shape = makeShape();
   ShapeBase* controller = makeShape();
   ASSERT_TRUE(shape->isTicking());
   // Taking a controller stops the shape's own ticking and makes the controller its tick-after
   // target. Passing null must undo all of this together.
   shape->assignControllerShape(controller);
   EXPECT_FALSE(shape->isTicking());
   EXPECT_EQ(shape->tickAfterTarget(), controller);
   EXPECT_EQ(shape->controllerShape, controller);
   shape->assignControllerShape(nullptr);
   EXPECT_TRUE(shape->isTicking());
   EXPECT_EQ(shape->tickAfterTarget(), nullptr);
   EXPECT_EQ(shape->controllerShape, nullptr);

   shape->markHidden(true);
   EXPECT_FALSE(shape->isTicking());
   shape->markHidden(false);
   EXPECT_TRUE(shape->isTicking());
}

TEST_F(ShapeBaseTest, FlashAndWhiteOutAreClampedAndDecayEachTick)
{
   ShapeBase* shape = makeShape();
   // The flash is capped at 1 and loses 0.02 a tick, hence 0.98 after one. White-out has the
   // higher cap of 1.5.
   shape->assignDamageFlash(2.0f);
   EXPECT_EQ(shape->damageFlashLevel(), 1.0f);
   shape->tick(nullptr);
   EXPECT_FLOAT_EQ(shape->damageFlashLevel(), 0.98f);
   shape->assignWhiteOut(2.0f);
   EXPECT_EQ(shape->whiteOutLevel(), 1.5f);
   S32 ticks = 0;
   // The limit of 1000 ends the loop if the level never reaches zero, so the test fails on the
   // count instead of hanging.
   while (shape->whiteOutLevel() > 0.0f && ticks < 1000)
   {
      shape->tick(nullptr);
      ticks++;
   }
   // Emptying 1.5 in 215 ticks means a decay of about 0.007 a tick. The flash, at 0.98 and losing
   // 0.02, is gone after about 49 of them.
   EXPECT_EQ(ticks, 215);
   EXPECT_EQ(shape->damageFlashLevel(), 0.0f);
   shape->assignWhiteOut(-1.0f);
   EXPECT_EQ(shape->whiteOutLevel(), 0.0f);
}

TEST_F(ShapeBaseTest, TriggersRaiseOnlyTheirChanges)
{
   ShapeBase* shape = makeShape();
   // The same move is sent repeatedly, because triggers are compared with those of the tick
   // before. Held triggers are silent, and a release logs 0 for its index only.
   Move move;
   move.trigger[0] = true;
   move.trigger[4] = true;
   shape->tick(&move);
   EXPECT_EQ(log(), "onTrigger 0 1;onTrigger 4 1;");
   clearLog();
   shape->tick(&move);
   EXPECT_EQ(log(), "");
   move.trigger[0] = false;
   shape->tick(&move);
   EXPECT_EQ(log(), "onTrigger 0 0;");
   EXPECT_FALSE(shape->moveRotating);
   move.yaw = 0.1f;
   shape->tick(&move);
   EXPECT_TRUE(shape->moveRotating);
}

TEST_F(ShapeBaseTest, ThreadSlotsPlayStopAndReportTheirEnd)
{
   ShapeBase* shape = makeShape();
   const S32 open = sequence(shape, "open");
   const S32 spin = sequence(shape, "spin");
   // An empty slot has no thread to stop or turn round, so these calls return false. Sequence
   // indices past the shape's list and slot numbers outside the range are refused the same way.
   EXPECT_FALSE(shape->stopThread(0));
   EXPECT_FALSE(shape->setThreadDir(0, true));
   EXPECT_FALSE(shape->setThreadSequence(0, 63));
   // Beyond the shape's sequences an index names nothing.
   EXPECT_FALSE(shape->setThreadSequence(0, S32(shape->shapeData->shape()->sequences().size())));
   EXPECT_FALSE(shape->setThreadSequence(4, open));
   EXPECT_FALSE(shape->stopThread(-1));

   ASSERT_TRUE(shape->setThreadSequence(0, open));
   EXPECT_EQ(shape->animThreads[0].state, ShapeBase::Play);
   // A one-second sequence ends after 32 ticks, and the end is seen one tick later.
   for (int i = 0; i < 32; i++)
      shape->tick(nullptr);
   EXPECT_EQ(log(), "");
   shape->tick(nullptr);
   EXPECT_EQ(log(), "onEndSequence 0;");
   EXPECT_EQ(shape->animThreads[0].state, ShapeBase::Stop);
   EXPECT_TRUE(shape->animThreads[0].finished);
   EXPECT_EQ(threadPosition(shape, 0), 1.0f);
   // The end is reported once; later ticks leave the finished thread at position 1 without calling
   // the script again.
   for (int i = 0; i < 5; i++)
      shape->tick(nullptr);
   EXPECT_EQ(log(), "onEndSequence 0;");

   // A finished sequence restarts; played backwards it stops at 0.
   ASSERT_TRUE(shape->setThreadSequence(0, open));
   EXPECT_FALSE(shape->animThreads[0].finished);
   ASSERT_TRUE(shape->setThreadPosition(0, 0.5f));
   ASSERT_TRUE(shape->setThreadTimeScale(0, 2.0f));
   EXPECT_TRUE(shape->setThreadDir(0, false));
   // The sign of the time scale carries the direction, so speed 2 backwards is -2. The second
   // identical call must leave it at -2 rather than flip it back.
   EXPECT_EQ(shape->animThreads[0].timeScale, -2.0f);
   EXPECT_TRUE(shape->setThreadDir(0, false));
   EXPECT_EQ(shape->animThreads[0].timeScale, -2.0f);
   clearLog();
   // Half of a one-second sequence at double speed takes a quarter second, about 8 ticks, plus one
   // for the end to be seen. Twelve leaves some room.
   for (int i = 0; i < 12; i++)
      shape->tick(nullptr);
   EXPECT_EQ(log(), "onEndSequence 0;");
   EXPECT_EQ(threadPosition(shape, 0), 0.0f);

   // A cyclic sequence never ends; replaying it while it plays changes nothing.
   ASSERT_TRUE(shape->setThreadSequence(1, spin));
   // Kept so that the check after the replay can tell an untouched thread from a newly created
   // one.
   TSThread* thread = shape->animThreads[1].tsThread;
   clearLog();
   for (int i = 0; i < 100; i++)
      shape->tick(nullptr);
   EXPECT_EQ(log(), "");
   EXPECT_TRUE(shape->setThreadSequence(1, spin));
   EXPECT_EQ(shape->animThreads[1].tsThread, thread);
   EXPECT_TRUE(shape->pauseThread(1));
   // Pausing a thread that is already paused reports false, as does destroying a slot that is
   // already empty.
   EXPECT_FALSE(shape->pauseThread(1));
   EXPECT_TRUE(shape->resumeThread(1));
   EXPECT_TRUE(shape->destroyThread(1));
   EXPECT_EQ(shape->animThreads[1].sequence, -1);
   EXPECT_EQ(shape->animThreads[1].tsThread, nullptr);
   EXPECT_FALSE(shape->destroyThread(1));
}

TEST_F(ShapeBaseTest, AThreadFollowsItsSequenceByNameIntoANewDatablock)
{
   TSShapeTest::ShapeBoxOptions options;
   // The file is written before the datablock is declared, since the datablock names it as its
   // shape.
   writeShape("shapes/other.dts", options);
   eval("datablock ShapeBaseData(OtherBoxData) { shapeFile = \"shapes/other.dts\"; };");
   ShapeBase* shape = makeShape();
   ASSERT_TRUE(shape->setThreadSequence(2, sequence(shape, "spin")));
   ASSERT_TRUE(shape->assignDataBlock(data("OtherBoxData")));
   // The slot stores an index that has meaning only within one shape, so after the change it must
   // be the index that "spin" has in the new shape.
   EXPECT_EQ(shape->animThreads[2].sequence, data("OtherBoxData")->shape()->findSequence("spin"));
   EXPECT_NE(shape->animThreads[2].tsThread, nullptr);
   EXPECT_EQ(shape->animThreads[2].state, ShapeBase::Play);
   EXPECT_EQ(shape->damageLevel, 0.0f);
}

TEST_F(ShapeBaseTest, OneShotSoundSlotsLapseOnTheServer)
{
   ShapeBase* shape = makeShape();
   SFXTrack* oneShot = Sim::lookupObjectOf<SFXTrack>("OneShotSound");
   SFXTrack* looping = Sim::lookupObjectOf<SFXTrack>("LoopingSound");
   ASSERT_NE(oneShot, nullptr);
   ASSERT_NE(looping, nullptr);
   const U32 start = Sim::currentTime();
   shape->playAudio(0, oneShot);
   shape->playAudio(1, looping);
   // A one-shot slot gets an end time, here 500 after the start. A looping sound has no end, which
   // is stored as 0 and must not be taken for a time already past.
   EXPECT_EQ(shape->soundSlots[0].expiresAt, start + 500);
   EXPECT_EQ(shape->soundSlots[1].expiresAt, 0u);
   // At exactly start + 500 the slot is still active; it lapses only once the time has gone beyond
   // that, one unit later.
   Sim::advanceTime(500);
   shape->tick(nullptr);
   EXPECT_TRUE(shape->soundSlots[0].active);
   Sim::advanceTime(1);
   shape->tick(nullptr);
   EXPECT_FALSE(shape->soundSlots[0].active);
   // Each slot has its own dirty bit, SoundMaskN shifted by the slot number. After the lapse, slot
   // 0's bit must be clear.
   EXPECT_EQ(shape->dirtyMask() & (ShapeBase::SoundMaskN << 0), 0u);
   Sim::advanceTime(100000);
   shape->tick(nullptr);
   EXPECT_TRUE(shape->soundSlots[1].active);
   shape->stopAudio(1);
   EXPECT_FALSE(shape->soundSlots[1].active);
   shape->playAudio(5, looping);
   shape->playAudio(0, nullptr);
   EXPECT_FALSE(shape->soundSlots[0].active);
}

TEST_F(ShapeBaseTest, AScriptDeletingTheObjectInACallbackEndsItsStep)
{
   // Each entry sets off the named callback in a situation where more work or another callback
   // could follow, so a step that carried on after the deletion would show up in the log.
   const struct
   {
      const char* callback;
      void (*provoke)(ShapeBase*);
   } cases[] = {
       {"onDamage",
        [](ShapeBase* s)
        {
           // Set directly, because setDamageLevel would raise onDamage at once and delete the
           // shape before the tick under test.
           s->damageLevel = 1.0f;
           s->applyRepair(0.5f);
           s->tick(nullptr);
        }},
       {"onTrigger",
        [](ShapeBase* s)
        {
           Move move;
           // Two triggers change in the same tick, so the second would log as well if the step
           // went on after the first callback.
           move.trigger[0] = move.trigger[1] = true;
           s->tick(&move);
        }},
       {"onEndSequence",
        [](ShapeBase* s)
        {
           s->setThreadSequence(0, s->shapeData->shape()->findSequence("open"));
           // Both threads end on the same tick, which leaves a second onEndSequence due when the
           // first one deletes the shape.
           s->setThreadSequence(1, s->shapeData->shape()->findSequence("open"));
           for (int i = 0; i < 40; i++)
           {
              // The hold keeps the memory valid after the script deletes the shape in the tick, so
              // that isDeleted can still be read.
              SimObjectHold hold(s);
              s->tick(nullptr);
              if (s->isDeleted())
                 return;
           }
        }},
       {"onDisabled", [](ShapeBase* s) { s->setDamageState(ShapeBase::Destroyed); }},
       {"onDestroyed",
        [](ShapeBase* s)
        {
           // Starting from Disabled, written without a callback, makes onDestroyed the first and
           // only callback raised.
           s->damageState = ShapeBase::Disabled;
           s->setDamageState(ShapeBase::Destroyed);
        }},
   };
   for (const auto& c : cases)
   {
      ShapeBase* shape = makeShape();
      // The id is saved now because the pointer must not be used once the hold below is released.
      const SimObjectId id = shape->getId();
      clearLog();
      // Names the callback in which the script deletes the object, so it has to be set before the
      // provoking call.
      Con::writeVariable("$deleteIn", c.callback);
      {
         SimObjectHold hold(shape);
         c.provoke(shape);
         EXPECT_TRUE(shape->isDeleted()) << c.callback;
      }
      EXPECT_EQ(Sim::objectById(id), nullptr) << c.callback;
      // One callback for the object, and nothing after it.
      EXPECT_EQ(callbackCount(), 1) << c.callback << ": " << log();
      // The single logged entry must begin with the expected callback's name, which rules out a
      // deletion triggered by some other callback.
      EXPECT_EQ(log().rfind(c.callback, 0), 0u) << log();
   }
}
} // namespace
