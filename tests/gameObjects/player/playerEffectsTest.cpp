// A client player's footsteps, landing sounds, water sounds and bubbles, played through the sound
// system's null device and counted by the effect objects: sounds by surface and water coverage,
// vehicles sounding as metal, only the left foot under water, the splash sounds by entry speed and
// bubbles for the datablock's time after a splash. Scripts deleting the player in each of its
// callbacks end its tick.

#include "console/simSet.h"
#include "environment/waterBlock.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/player/playerTestSupport.h"
#include "gameObjects/staticShape.h"
#include "gui/guiSoundTestSupport.h"
#include "lighting/common/decalManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "platformPOSIX/posixVolume.h"
#include "sfx/sfxTestMedia.h"
#include "support/testSupport.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using PlayerTestSupport::PlayerFixture;

// Sets up datablocks whose sounds can be told apart by name, a null sound device to play them, and
// helpers that trigger a footstep and list what has started to play since the last look.
class PlayerEffectsTest : public PlayerFixture
{
protected:
   void SetUp() override
   {
      // The base set-up comes first because the script below derives from its BipedData and writes
      // into its game folder.
      PlayerFixture::SetUp();
      ASSERT_TRUE(sound.ok);
      // One sound file serves all profiles. The tests distinguish sounds by the name of their
      // track, never by content.
      mGame.folder().write("sounds/step.wav", SFXTestMedia::wavFile(1, 22050, 16, 2205));
      const std::string file = mGame.native("sounds/step.wav");
      std::string script = "datablock ParticleData(Bubble) {};"
                           "datablock ParticleEmitterData(BubbleEmitter) { particles = \"Bubble\"; };";
      for (const char* name : {"SoftStep", "HardStep", "MetalStep", "SnowStep", "ShallowStep", "WadingStep",
                               "UnderStep", "BubbleStep", "HardImpact", "MetalImpact", "SnowImpact",
                               "EasySplash", "MediumSplash", "HardSplash", "ExitSplash"})
         script += std::string("datablock SFXProfile(") + name +
                   ") { description = OneShotSoundDesc; filename = \"" + file + "\"; preload = true; };";
      // NoisyData sets splash emitters 0 and 2 and leaves 1 empty. The froth test relies on 0, the
      // bubble test on 2, and the registration test on there being two. The looping sounds are
      // kept for DiverData, so the other tests hear one-shot sounds only.
      script +=
          "datablock SplashData(PlayerSplash) {};"
          "datablock PlayerData(NoisyData : BipedData) { decalOffset = 0.25;"
          " FootSoftSound = SoftStep; FootHardSound = HardStep; FootMetalSound = MetalStep;"
          " FootSnowSound = SnowStep; FootShallowSound = ShallowStep; FootWadingSound = WadingStep;"
          " FootUnderwaterSound = UnderStep; FootBubblesSound = BubbleStep; impactHardSound = HardImpact;"
          " impactMetalSound = MetalImpact; impactSnowSound = SnowImpact; impactWaterEasy = EasySplash;"
          " impactWaterMedium = MediumSplash; impactWaterHard = HardSplash; splash = PlayerSplash;"
          " exitingWater = ExitSplash; splashEmitter[0] = BubbleEmitter; splashEmitter[2] = BubbleEmitter; };"
          "datablock SFXDescription(LoopSoundDesc) { isLooping = true; };"
          "datablock SFXProfile(BubblesLoop) { description = LoopSoundDesc; filename = \"" +
          file +
          "\"; preload = true; };"
          "datablock PlayerData(DiverData : NoisyData) { movingBubblesSound = BubblesLoop;"
          " waterBreathSound = BubblesLoop; };";
      eval(script.c_str());
      // The counters are shared by the whole process, so each test starts them afresh.
      EffectCounts::reset();
   }

   /// A client player of the noisy datablock standing at 'position'.
   Player* makeClientPlayer(const Point3F& position, const char* data = "NoisyData")
   {
      Player* player = new Player();
      // Has to happen before registration, because the player sets up its client side, such as
      // emitters and sound sources, when it is added.
      player->becomeGhost(0);
      player->assignDataBlock(playerData(data));
      player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      EXPECT_TRUE(player->registerWithSim());
      Sim::rootGroup()->addObject(player);
      return player;
   }
   /// A crate counted as a vehicle, in the container.
   StaticShape* makeVehicle(const Point3F& position)
   {
      StaticShape* cart = new StaticShape();
      cart->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("CrateData"));
      EXPECT_TRUE(cart->registerWithSim());
      Sim::rootGroup()->addObject(cart);
      // The vehicle bit is added to the crate's own bits, so queries that look for its original
      // type still find it.
      cart->setTypeMask(cart->getTypeMask() | VehicleObjectType);
      cart->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      // Placed in the container last, with mask and position already final, so the surface checks
      // under a player can meet it.
      inContainer(cart);
      return cart;
   }
   /// The tracks of the sources started to play once since the last call, by datablock name.
   std::vector<std::string> played()
   {
      // A source counts as new when its id is above the highest id of the previous call. Looping
      // sources and sources without a track are left out.
      std::vector<std::string> fresh;
      SimSet* sources = Sim::getSFXSourceSet();
      for (U32 i = 0; sources && i < sources->size(); i++)
         if (SFXSource* source = dynamic_cast<SFXSource*>(sources->at(i)))
            if (SFXSystem::getSingleton()->isPlayOnce(source) && source->getTrack() &&
                source->getId() > mLastSeen)
            {
               fresh.push_back(source->getTrack()->getName() ? source->getTrack()->getName() : "");
               // The highest id is collected separately while mLastSeen stays fixed for the whole
               // scan. With mLastSeen at 10 and the set holding 12 before 11, moving the mark at
               // once would hide 11.
               mLastSeenNext = std::max(mLastSeenNext, SimObjectId(source->getId()));
            }
      mLastSeen = mLastSeenNext;
      return fresh;
   }
   void footfall(Player* player, bool left)
   {
      // Trigger 1 is the left foot and trigger 2 the right. The trigger is raised by hand, as an
      // animation would, and the next call acts on it.
      player->shapeInst->setTriggerState(left ? 1 : 2, true);
      player->stepFootfallEffects();
   }

   // A member, so the device exists before SetUp runs its script and lives until the test is over.
   GuiTest::NullSound sound;
   SimObjectId mLastSeen = 0;
   SimObjectId mLastSeenNext = 0;
};

TEST_F(PlayerEffectsTest, FootstepsSoundByWhatIsUnderfoot)
{
   makeFloor();
   Player* player = makeClientPlayer(Point3F(0, 0, 0.2f));
   // The result is thrown away: the call moves the mark past whatever started while the player was
   // being made.
   played();
   // A surface without a material sounds of nothing.
   footfall(player, true);
   EXPECT_TRUE(played().empty());

   // A vehicle sounds as metal.
   ASSERT_NE(makeVehicle(Point3F(10, 0, -0.4f)), nullptr);
   // Stands just above the crate, ten units from the first player, so each of the two has one kind
   // of surface beneath it.
   Player* rider = makeClientPlayer(Point3F(10, 0, 0.3f));
   footfall(rider, false);
   EXPECT_EQ(played(), std::vector<std::string>({"MetalStep"}));

   // In water the coverage chooses; fully under, only the left foot sounds.
   const struct
   {
      F32 coverage;
      bool left;
      std::vector<std::string> sounds;
   } rows[] = {{0.05f, false, {"ShallowStep"}},
               {0.5f, true, {"WadingStep"}},
               {1.0f, false, {}},
               {1.0f, true, {"UnderStep", "BubbleStep"}}};
   for (const auto& row : rows)
   {
      // Coverage is written directly, so no water block is needed. The same floor gave no sound
      // before, so what is heard now comes from the water.
      player->submersion = row.coverage;
      footfall(player, row.left);
      std::vector<std::string> heard = played();
      // Both lists are sorted because two sounds may start in one step and their order does not
      // matter.
      std::sort(heard.begin(), heard.end());
      std::vector<std::string> expected = row.sounds;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(heard, expected) << row.coverage << " " << row.left;
   }
}

TEST_F(PlayerEffectsTest, LandingSoundsNeedAnImpactIdOrAVehicle)
{
   makeFloor();
   Player* player = makeClientPlayer(Point3F(0, 0, 0.2f));
   played();
   // A flag that landing sets and emitImpactSound consumes. It must clear even when nothing is
   // heard, or the sound would come on a later tick.
   player->pendingImpactSound = 1;
   player->emitImpactSound();
   EXPECT_TRUE(played().empty());
   EXPECT_EQ(player->pendingImpactSound, 0);

   ASSERT_NE(makeVehicle(Point3F(10, 0, -0.4f)), nullptr);
   Player* rider = makeClientPlayer(Point3F(10, 0, 0.3f));
   rider->pendingImpactSound = 1;
   rider->emitImpactSound();
   EXPECT_EQ(played(), std::vector<std::string>({"MetalImpact"}));
   // In water there is no landing sound, and the flag clears all the same.
   rider->submersion = 0.5f;
   // The flag is raised again because the call above consumed it; the vehicle is still underfoot,
   // so only the water can silence it.
   rider->pendingImpactSound = 1;
   rider->emitImpactSound();
   EXPECT_TRUE(played().empty());
   EXPECT_EQ(rider->pendingImpactSound, 0);
}

TEST_F(PlayerEffectsTest, SplashesSoundByEntrySpeedAndBubblesFlowForTheirTime)
{
   // Splashes are client effects: they register only beside a connection to the server.
   connectLocalClient();
   Player* player = makeClientPlayer(Point3F(0, 0, 0));
   played();
   const struct
   {
      F32 speed;
      const char* sound;
   } rows[] = {{1.0f, "EasySplash"}, {2.0f, "MediumSplash"}, {3.5f, "HardSplash"}};
   for (const auto& row : rows)
   {
      // spawnSplash picks one of the three sounds by speed, so each row must hear exactly one.
      player->spawnSplash(Point3F(0, 0, 0), row.speed);
      EXPECT_EQ(played(), std::vector<std::string>({row.sound})) << row.speed;
   }
   EXPECT_EQ(EffectCounts::get().splashes, 3u);

   // Bubbles for "bubbleEmitTime" (0.4 s) after the splash, none after.
   ASSERT_NE(static_cast<ParticleEmitter*>(player->splashEmitters[2]), nullptr);
   // The splashes are over; starting the timer at 0 makes the number of frames below exact.
   player->bubbleTimer = 0.0f;
   EffectCounts::reset();
   S32 frames = 0;
   // The timer advances inside emitWaterParticles. Twelve frames reach 0.384, still below 0.4, and
   // the thirteenth ends at 0.416.
   while (player->bubbleTimer < 0.4f)
   {
      player->emitWaterParticles(0.032f);
      frames++;
   }
   EXPECT_EQ(frames, 13);
   const U32 flowed = EffectCounts::get().particles;
   EXPECT_GT(flowed, 0u);
   // The timer is past the limit now, so twenty further frames must leave the particle count where
   // it was.
   for (S32 frame = 0; frame < 20; frame++)
      player->emitWaterParticles(0.032f);
   EXPECT_EQ(EffectCounts::get().particles, flowed);
}

TEST_F(PlayerEffectsTest, ADeletingScriptInAnyCallbackEndsTheTick)
{
   // The shape brings what two of the rows need: "crouch_root" for the change of pose and "wave"
   // as the action whose end is reported.
   writeBiped("shapes/poser.dts", {{"root"}, {"crouch_root"}, {"wave", {}, false}});
   eval("datablock PlayerData(DeletedData : BipedData) { shapeFile = \"shapes/poser.dts\"; };");
   makeFloor();
   const struct
   {
      const char* callback;
      // 0.9 covers the player enough to start swimming, while 0.3 enters the liquid without it, so
      // each of the two rows reaches its own callback.
      F32 coverage;
      bool crouch;
      bool dismount;
      F32 fall;
      bool action;
   } rows[] = {
       {"onStartSwim", 0.9f, false, false, 0, false},  {"onEnterLiquid", 0.3f, false, false, 0, false},
       {"onPoseChange", 0.0f, true, false, 0, false},  {"doDismount", 0.0f, false, true, 0, false},
       {"onImpact", 0.0f, false, false, 40.0f, false}, {"animationDone", 0.0f, false, false, 0, true}};
   F32 x = 0.0f;
   for (const auto& row : rows)
   {
      // Five units between the players keep them from touching one another.
      x += 5.0f;
      Player* player = makePlayer("DeletedData", Point3F(x, 0, row.fall > 0.0f ? 0.5f : 0.0f));
      // Becomes null when the player is deleted. The raw pointer cannot tell and dangles from that
      // moment.
      SimObjectPtr<Player> watched(player);
      // One quiet tick before the deletion is armed, so callbacks raised by settling in do not
      // delete the player too early.
      player->tickStep(&Move::NullMove);
      eval((std::string("$deleteIn = \"") + row.callback + "\";").c_str());
      if (row.action)
         player->setActionThreadByName("wave", false, false, true);
      // The falling row starts half a unit up with 40 units a second downwards, enough to hit the
      // floor hard; the other rows get no speed.
      player->linearVelocity.set(0, 0, -row.fall);
      Move move = moveOf(0, 0);
      // Trigger 3 asks for a crouch and trigger 2 for a dismount.
      move.trigger[3] = row.crouch;
      move.trigger[2] = row.dismount;
      // The pointer is checked before each tick, so the deleted player is not touched again. Sixty
      // ticks bound the wait for callbacks that come late, such as the end of an animation.
      for (S32 tick = 0; tick < 60 && !watched.isNull(); tick++)
      {
         // Written anew each tick, since there is no water here to keep the coverage up.
         player->submersion = row.coverage;
         player->tickStep(&move);
      }
      EXPECT_TRUE(watched.isNull()) << row.callback;
      // Disarmed before the next player is made.
      eval("$deleteIn = \"\";");
   }
}

TEST_F(PlayerEffectsTest, UnderwaterSoundsPlayOnlyFullyUnderAndBubblesOnlyMoving)
{
   Player* player = makeClientPlayer(Point3F(0, 0, 0), "DiverData");
   // Both looping sources exist as soon as the player is added; refreshWaterSounds merely starts
   // and stops them.
   ASSERT_NE(player->bubblesSource, nullptr);
   ASSERT_NE(player->breathSource, nullptr);
   const struct
   {
      F32 coverage;
      // Bubbles need full coverage and a speed above 1: exactly 1 is not enough, and 0.99 coverage
      // silences both sounds. Breathing ignores the speed. A disabled player makes neither sound,
      // and the last row shows that both start again after being stopped.
      F32 speed;
      bool enabled;
      bool bubbles;
      bool breath;
   } rows[] = {{1.0f, 2.0f, true, true, true},    {1.0f, 0.5f, true, false, true},
               {1.0f, 1.0f, true, false, true},   {0.99f, 2.0f, true, false, false},
               {1.0f, 2.0f, false, false, false}, {1.0f, 2.0f, true, true, true}};
   for (const auto& row : rows)
   {
      player->submersion = row.coverage;
      player->linearVelocity.set(0, row.speed, 0);
      player->setDamageState(row.enabled ? ShapeBase::Enabled : ShapeBase::Disabled);
      player->refreshWaterSounds(0.032f);
      EXPECT_EQ(player->bubblesSource->isPlaying(), row.bubbles)
          << row.coverage << " " << row.speed << " " << row.enabled;
      EXPECT_EQ(player->breathSource->isPlaying(), row.breath)
          << row.coverage << " " << row.speed << " " << row.enabled;
   }
}

TEST_F(PlayerEffectsTest, SurfaceFrothFollowsTheSpeedAcrossTheWater)
{
   // A water block whose surface (z = 2) lies within the standing player's box.
   eval("new WaterBlock(FrothPool) { position = \"0 0 2\"; scale = \"20 20 6\"; };");
   WaterBlock* water = Sim::lookupObjectOf<WaterBlock>("FrothPool");
   ASSERT_NE(water, nullptr);
   inContainer(water);
   Player* player = makeClientPlayer(Point3F(0, 0, 0));
   // Looks up the water around the player; without it currentWaterObject would not yet name the
   // pool.
   player->refreshContainerState();
   ASSERT_NE(player->currentWaterObject(), nullptr);
   ASSERT_NE(static_cast<ParticleEmitter*>(player->splashEmitters[0]), nullptr);
   // Well past "bubbleEmitTime", so no splash bubbles mix with the froth being counted.
   player->bubbleTimer = 10.0f;
   // "splashFreqMod" 300 over 0.032 s: 9.6 particles a unit of speed; still and swimming, two units'.
   const struct
   {
      F32 speed;
      bool swimming;
      // Fractions are cut off: speed 1 gives 9.6 and so 9, speed 2 gives 19.2 and so 19. Speed 0.2
      // would come to 1.92, yet nothing is expected, so slow movement does not froth at all.
      // Swimming on the spot counts as speed 2.
      U32 count;
   } rows[] = {{0.0f, false, 0}, {0.2f, false, 0}, {1.0f, false, 9}, {2.0f, false, 19}, {0.0f, true, 19}};
   for (const auto& row : rows)
   {
      player->linearVelocity.set(row.speed, 0, 0);
      player->isSwimming = row.swimming;
      // The counter is never reset inside the loop, so each row is measured as a difference.
      const U32 before = EffectCounts::get().particles;
      player->emitWaterParticles(0.032f);
      const U32 emitted = EffectCounts::get().particles - before;
      EXPECT_EQ(emitted, row.count) << row.speed << " " << row.swimming;
      // The point lies on the water's surface at z = 2, whether or not anything was emitted.
      EXPECT_EQ(player->splashCheckPos.z, 2.0f);
   }
   // With the surface above its head nothing froths, and the surface point waits at the player.
   player->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, -0.5f)));
   player->refreshContainerState();
   ASSERT_NE(player->currentWaterObject(), nullptr);
   player->lastRenderPos.set(0, 0, -0.5f);
   // A speed that gave 19 particles above, so the count of none is due to the depth and not to
   // standing still.
   player->linearVelocity.set(2, 0, 0);
   const U32 before = EffectCounts::get().particles;
   player->emitWaterParticles(0.032f);
   EXPECT_EQ(EffectCounts::get().particles, before);
   EXPECT_EQ(player->splashCheckPos.z, -0.5f);
}

TEST_F(PlayerEffectsTest, LeavingTheWaterFastSoundsTheExit)
{
   Player* player = makeClientPlayer(Point3F(0, 0, 0));
   played();
   const struct
   {
      F32 speed;
      bool heard;
   } rows[] = {{1.0f, false}, {2.5f, true}, {5.0f, true}};
   for (const auto& row : rows)
   {
      // A player that still counts as in the liquid while nothing covers it: the next move notices
      // the difference and treats it as leaving the water.
      player->inLiquid = true;
      player->submersion = 0.0f;
      // Across: what gravity adds in the tick leaves each speed on its side of
      // "exitSplashSoundVelocity" (2).
      player->linearVelocity.set(row.speed, 0, 0);
      // The exit is detected within the move, which also clears inLiquid at the slow speed that
      // makes no sound.
      player->integrateMove(&Move::NullMove);
      EXPECT_FALSE(player->inLiquid);
      std::vector<std::string> heard = played();
      // Searches for the exit sound instead of comparing the whole list, so other sounds of the
      // move do not matter.
      const bool exit = std::find(heard.begin(), heard.end(), "ExitSplash") != heard.end();
      EXPECT_EQ(exit, row.heard) << row.speed;
   }
}

TEST_F(PlayerEffectsTest, ADustyStepPuffsTheSurfacesColoursAroundTheFoot)
{
   eval("datablock ParticleData(Dust) {};"
        "datablock ParticleEmitterData(DustEmitter) { particles = \"Dust\"; useEmitterColors = true; };"
        "datablock PlayerData(DustyData : NoisyData) { footPuffEmitter = DustEmitter; footPuffNumParts = 7;"
        " footPuffRadius = 0.5; };");
   Player* player = makeClientPlayer(Point3F(0, 0, 0), "DustyData");
   Material sand;
   sand.mShowDust = true;
   // Two of the emitter's four colours come from the material. The remaining two are expected as
   // white with no opacity.
   sand.mEffectColor[0] = ColorF(0.8f, 0.7f, 0.5f, 1.0f);
   sand.mEffectColor[1] = ColorF(0.6f, 0.5f, 0.3f, 0.5f);
   // Client effects are collected in this group, which is where the puff is looked for afterwards.
   SimGroup* cleanup = Sim::lookupObjectOf<SimGroup>("ClientMissionCleanup");
   ASSERT_NE(cleanup, nullptr);
   const U32 before = EffectCounts::get().particles;
   const Point3F foot(1, 2, 0);
   // Called directly with a foot position and a material, so neither ground nor a footstep is
   // needed.
   player->spawnFootPuff(foot, sand);
   EXPECT_EQ(EffectCounts::get().particles - before, 7u);
   ASSERT_GT(cleanup->size(), 0u);
   // A newly added object stands at the end of the group, so the last one is the puff.
   ParticleEmitter* puff = dynamic_cast<ParticleEmitter*>(cleanup->at(cleanup->size() - 1));
   ASSERT_NE(puff, nullptr);
   EXPECT_EQ(puff->emitterData(), Sim::lookupObjectOf<ParticleEmitterData>("DustEmitter"));
   // Nothing holds on to the puff after the step; it removes itself once its particles are gone.
   EXPECT_TRUE(puff->willDeleteWhenEmpty());
   const ColorF expected[4] = {sand.mEffectColor[0], sand.mEffectColor[1], ColorF(1, 1, 1, 0),
                               ColorF(1, 1, 1, 0)};
   for (S32 i = 0; i < 4; i++)
      EXPECT_EQ(puff->emitterColors()[i], expected[i]) << i;
   // Every particle starts within the radius of the foot, on the upper side.
   S32 count = 0;
   for (Particle* particle = puff->newestParticle(); particle; particle = particle->next, count++)
   {
      // The offset is limited to the radius on each axis separately, so the farthest start is a
      // corner of the cube: 0.5 times the square root of 3, about 0.866.
      EXPECT_LE((particle->position - foot).len(), 0.5f * std::sqrt(3.0f) + 1e-4f);
      EXPECT_GE(particle->position.z, foot.z - 1e-4f);
   }
   EXPECT_EQ(count, 7);
   // Without an emitter there is no puff.
   const U32 after = EffectCounts::get().particles;
   // The noisy datablock sets no foot puff emitter, so the same material, dust and all, must add
   // no particles.
   Player* plain = makeClientPlayer(Point3F(5, 0, 0));
   plain->spawnFootPuff(foot, sand);
   EXPECT_EQ(EffectCounts::get().particles, after);
}
} // namespace

namespace
{
/// Ground whose surface carries a material: rays meet its box and report the material's instance.
class MarkedGround : public SceneObject
{
public:
   // The type mask makes rays that look for static shapes consider this object. The box is 100
   // units across, with its top at z = 0. The material is borrowed and must outlive the ground.
   explicit MarkedGround(MatInstance* material) : mMaterial(material)
   {
      mTypeMask = StaticShapeObjectType;
      setObjBox(Box3F(Point3F(-50, -50, -1), Point3F(50, 50, 0)));
      setTransform(MatrixF());
   }
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override
   {
      // collideBox fills in the hit itself; the material is added only on a hit, so 'info' gets no
      // material from a miss.
      if (!collideBox(start, end, info))
         return false;
      info->material = mMaterial;
      return true;
   }

private:
   MatInstance* mMaterial;
};
} // namespace

TEST_F(PlayerEffectsTest, FootprintsAreLaidWhereTheSurfaceShowsThem)
{
   VL2Test::TempFolder folder;
   Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
   // The mission path below is an absolute one in a temporary folder, so the native root is
   // mounted to make it reachable. The mount is undone at the end of the test.
   Korvex::FS::mount("/", root.get());
   eval(("$Client::MissionFile = \"" + folder.file("walk.mis") + "\";").c_str());
   DecalManager manager;
   // The player reaches the manager through this static pointer, which here names an object on the
   // stack and is therefore cleared before the function ends.
   DecalManager::instance = &manager;
   eval("datablock DecalData(Footprint) { size = 0.5; };"
        "datablock PlayerData(PrintingData : NoisyData) { decalData = Footprint; };");
   Material mud;
   MatInstance mudSurface(mud);
   MarkedGround* ground = new MarkedGround(&mudSurface);
   ASSERT_TRUE(ground->registerWithSim());
   Sim::rootGroup()->addObject(ground);
   inContainer(ground);

   Player* walker = makeClientPlayer(Point3F(0, 0, 0.2f), "PrintingData");
   // A quarter turn, so the player's left is no longer the world's -x; a print placed without the
   // rotation would miss the expected position.
   MatrixF turned(EulerAnglesF(0, 0, 1.5707964f), Point3F(0, 0, 0.2f));
   walker->setTransform(turned);
   // The render transform is kept apart from the simulation's and has to be set as well.
   walker->applyRenderTransform(turned);
   footfall(walker, true);
   ASSERT_TRUE(manager.data());
   // One print makes one sphere with one item, which is what allows the direct access in the next
   // line.
   ASSERT_EQ(manager.data()->spheres().size(), 1u);
   const DecalInstance* print = manager.data()->spheres()[0]->items[0];
   EXPECT_EQ(print->dataBlock, Sim::lookupObjectOf<DecalData>("Footprint"));
   // The left foot: decalOffset 0.25 to the player's left, on the ground's top.
   const Point3F foot = turned.mulP(Point3F(-0.25f, 0, 0));
   EXPECT_NEAR(print->position.x, foot.x, 1e-4f);
   EXPECT_NEAR(print->position.y, foot.y, 1e-4f);
   EXPECT_NEAR(print->position.z, 0.0f, 1e-4f);
   // Column 2 is the player's up axis and column 0 its sideways axis. They give the print its
   // normal and its tangent, so the decal turns with the player.
   const Point3F up = turned.getColumn(2), across = turned.getColumn(0);
   EXPECT_NEAR((print->normal - up).len(), 0.0f, 1e-5f);
   EXPECT_NEAR((print->tangent - across).len(), 0.0f, 1e-5f);
   // The size comes straight from the datablock, unscaled.
   EXPECT_EQ(print->size, 0.5f);

   // Ground that shows no footprints, and a player without a decal, lay none.
   mud.mShowFootprints = false;
   // The right foot on the same ground: the player and its decal are unchanged, so the material's
   // flag is what prevents the print.
   footfall(walker, false);
   mud.mShowFootprints = true;
   footfall(makeClientPlayer(Point3F(5, 5, 0.2f)), true);
   // Summed over all spheres, because a print farther away could have opened a sphere of its own.
   U32 count = 0;
   for (const DecalSphere* sphere : manager.data()->spheres())
      count += sphere->items.size();
   EXPECT_EQ(count, 1u);

   // Detached first, so nothing can reach the manager while its data is cleared; the file system
   // goes last.
   DecalManager::instance = nullptr;
   manager.clearData();
   Korvex::FS::mountSystem().unmount(root.get());
}

TEST_F(PlayerEffectsTest, SurfaceSoundIdsChooseStepsAndLandingsAVehicleSoundsAsMetal)
{
   Material surface;
   // The instance refers to 'surface', so the ids and custom sounds set on the material below
   // reach the player without making a new instance.
   MatInstance surfaceInstance(surface);
   MarkedGround* ground = new MarkedGround(&surfaceInstance);
   ASSERT_TRUE(ground->registerWithSim());
   Sim::rootGroup()->addObject(ground);
   inContainer(ground);
   Player* player = makeClientPlayer(Point3F(0, 0, 0.2f));
   player->applyRenderTransform(player->transformRef());
   played();
   // A step's id of -1 falls back to the vehicle's metal; a landing's falls back only at 0, so
   // a landing on -1 is silent even on a vehicle, and the soft landing sound is never chosen.
   const struct
   {
      // 0 to 3 choose soft, hard, metal and snow. An id of 4 chooses nothing and does not fall
      // back to metal either, even on a vehicle.
      S32 id;
      bool vehicle;
      std::vector<std::string> step, landing;
   } rows[] = {{-1, false, {}, {}},
               {-1, true, {"MetalStep"}, {}},
               {0, false, {"SoftStep"}, {}},
               {0, true, {"SoftStep"}, {"MetalImpact"}},
               {1, false, {"HardStep"}, {"HardImpact"}},
               {2, true, {"MetalStep"}, {"MetalImpact"}},
               {3, false, {"SnowStep"}, {"SnowImpact"}},
               {4, true, {}, {}}};
   // Kept so that each row can set or remove the vehicle bit, whatever the row before it did.
   const U32 plainMask = ground->getTypeMask();
   for (const auto& row : rows)
   {
      // Both ids get the same number, so the step and the landing columns show where the two
      // choices differ, as on a vehicle with id 0.
      surface.mFootstepSoundId = row.id;
      surface.mImpactSoundId = row.id;
      ground->setTypeMask(row.vehicle ? plainMask | VehicleObjectType : plainMask);
      footfall(player, true);
      EXPECT_EQ(played(), row.step) << row.id << " " << row.vehicle;
      player->pendingImpactSound = 1;
      player->emitImpactSound();
      EXPECT_EQ(played(), row.landing) << row.id << " " << row.vehicle;
   }
   // A surface's own sounds win over its ids.
   surface.mFootstepSoundCustom = Sim::lookupObjectOf<SFXTrack>("WadingStep");
   surface.mImpactSoundCustom = Sim::lookupObjectOf<SFXTrack>("ExitSplash");
   footfall(player, true);
   EXPECT_EQ(played(), std::vector<std::string>({"WadingStep"}));
   player->pendingImpactSound = 1;
   player->emitImpactSound();
   EXPECT_EQ(played(), std::vector<std::string>({"ExitSplash"}));
}

TEST_F(PlayerEffectsTest, ASplashEmitterThatCannotRegisterIsDroppedAndThePlayerStillAdds)
{
   // Client emitters join the client's mission group; without it they cannot register.
   eval("ClientMissionCleanup.delete();");
   // Leaves out the lines printed by deleting the group, so the warnings counted below belong to
   // the player.
   mCapture.clear();
   Player* player = makeClientPlayer(Point3F(0, 0, 0));
   // The group is put back before the first check, so a failing assertion does not leave the game
   // without it.
   eval("new SimGroup(ClientMissionCleanup);");
   ASSERT_TRUE(player->isProperlyAdded());
   // Slots 0 and 2 lost their emitters and slot 1 never had one; all of them must read as null and
   // not as a dangling pointer.
   for (S32 i = 0; i < PlayerData::SplashEmitterCount; i++)
      EXPECT_EQ(static_cast<ParticleEmitter*>(player->splashEmitters[i]), nullptr) << i;
   // One warning for each of the two elements that are set.
   S32 warnings = 0;
   // Compared in lower case, so the spelling of the datablock's name in the message does not
   // matter.
   for (const auto& line : mCapture.all())
      if (line.level == ConsoleLogLevelWarning &&
          VL2Test::lowerCase(line.text) == "could not register splash emitter for class: bubbleemitter")
         warnings++;
   EXPECT_EQ(warnings, 2);
   // The rest of the set-up still runs after the emitters failed: the bubble point starts at the
   // player's position.
   EXPECT_EQ(player->bubbleCheckPos, Point3F(0, 0, 0));
}
