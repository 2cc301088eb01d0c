// ShapeBase over a local connection: what each update bit carries to the client's ghost, the
// blocks an initial update leaves out, a fade that reaches clients only after its delay, and the
// values a client refuses or ignores.

#include "core/stream/bitStream.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "scene/sceneContainer.h"
#include "sfx/sfxTrack.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeGhostFixture;

class ShapeBaseNetTest : public ShapeGhostFixture
{
};

TEST_F(ShapeBaseNetTest, EachUpdateBitCarriesItsStateToTheGhost)
{
   EXPECT_TRUE(ghost->isGhost());
   EXPECT_EQ(ghost->shapeData, shape->shapeData);
   ASSERT_NE(ghost->shapeInst, nullptr);
   SFXTrack* sound = Sim::lookupObjectOf<SFXTrack>("OneShotSound");
   const S32 open = shape->shapeData->shape()->findSequence("open");

   shape->setDamageLevel(1.0f);
   shape->setDamageState(ShapeBase::Disabled);
   shape->setDamageVector(Point3F(1, 0, 0));
   ASSERT_TRUE(shape->setThreadSequence(0, open));
   shape->playAudio(1, sound);
   shape->setCloaked(true);
   shape->setShapeName("Crate");
   shape->setSkinName("base=blue;face=happy_face");
   shape->setMeshHidden("Lid", true);
   shape->startInvincibleEffect(2.0f, 0.25f);
   passes(4);

   // Half the maximum in a 6-bit fraction.
   EXPECT_NEAR(ghost->damageLevel, 1.0f, 2.0f / 63.0f);
   EXPECT_EQ(ghost->damageState, ShapeBase::Disabled);
   EXPECT_NEAR(ghost->damageVector.x, 1.0f, 0.02f);
   EXPECT_EQ(ghost->animThreads[0].sequence, open);
   EXPECT_EQ(ghost->animThreads[0].state, ShapeBase::Play);
   EXPECT_NE(ghost->animThreads[0].tsThread, nullptr);
   EXPECT_TRUE(ghost->soundSlots[1].active);
   EXPECT_EQ(ghost->soundSlots[1].track, sound);
   EXPECT_TRUE(ghost->cloakOn);
   EXPECT_STREQ(ghost->shapeNameTag.text(), "Crate");
   EXPECT_STREQ(ghost->skinNameTag.text(), "base=blue;face=happy_face");
   ASSERT_EQ(ghost->hiddenMeshes.bitCount(), 2u);
   EXPECT_FALSE(ghost->hiddenMeshes.test(0));
   EXPECT_TRUE(ghost->hiddenMeshes.test(1));
   EXPECT_TRUE(ghost->invincibleActive);
   EXPECT_EQ(ghost->invincibleDuration, 2.0f);
   // The ghost decides nothing: it raised no callback and set no state of its own.
   EXPECT_FALSE(ghost->clientControlled);

   // A destroyed thread still reaches the ghost, which drops its thread.
   ASSERT_TRUE(shape->destroyThread(0));
   shape->setCloaked(false);
   shape->setShapeName("");
   passes(4);
   EXPECT_EQ(ghost->animThreads[0].sequence, -1);
   EXPECT_EQ(ghost->animThreads[0].tsThread, nullptr);
   EXPECT_FALSE(ghost->cloakOn);
   EXPECT_EQ(ghost->shapeNameTag.text(), nullptr);

   // Energy changes set no bit: the ghost's energy stays its own.
   shape->energyRechargePerTick = 1.0f;
   shape->tick(nullptr);
   passes(4);
   EXPECT_EQ(ghost->energyLevel, 0.0f);
}

TEST_F(ShapeBaseNetTest, AFadeReachesTheClientWhenItsDelayHasRunOut)
{
   shape->startFade(1.0f, 0.5f, true);
   passes(4);
   EXPECT_FALSE(ghost->fadeActive);
   // 16 ticks of 32 ms pass the half-second delay.
   for (int i = 0; i < 15; i++)
      shape->tick(nullptr);
   passes(4);
   EXPECT_FALSE(ghost->fadeActive);
   shape->tick(nullptr);
   passes(4);
   ASSERT_TRUE(ghost->fadeActive);
   EXPECT_TRUE(ghost->fadeOut);
   EXPECT_EQ(ghost->fadeClock, 0.0f);
   EXPECT_EQ(ghost->fadeStartDelay, 0.0f);
   EXPECT_EQ(ghost->fadeDuration, 1.0f);
   // The client runs the whole second from here.
   ghost->advanceFrame(0.5f);
   EXPECT_FLOAT_EQ(ghost->fadeAlpha, 0.5f);
   ghost->advanceFrame(0.6f);
   EXPECT_FALSE(ghost->fadeActive);
   EXPECT_EQ(ghost->fadeAlpha, 0.0f);
   // The server ends it once its clock passes 1.5 s: at the 47th tick.
   for (int i = 0; i < 30; i++)
      shape->tick(nullptr);
   EXPECT_TRUE(shape->fadeActive);
   shape->tick(nullptr);
   EXPECT_FALSE(shape->fadeActive);
   EXPECT_EQ(shape->fadeAlpha, 0.0f);
}

TEST_F(ShapeBaseNetTest, ANegativeFadeDelayCountsAsNone)
{
   // A tenth of a second with a delay of -1 s: the server still fades for the whole tenth (four
   // ticks of 32 ms) and clients hear of it at once.
   shape->startFade(0.1f, -1.0f, true);
   EXPECT_EQ(shape->fadeStartDelay, 0.0f);
   passes(4);
   EXPECT_TRUE(ghost->fadeActive);
   for (int i = 0; i < 3; i++)
      shape->tick(nullptr);
   EXPECT_TRUE(shape->fadeActive);
   shape->tick(nullptr);
   EXPECT_FALSE(shape->fadeActive);
}

TEST_F(ShapeBaseNetTest, AnInitialUpdateLeavesOutEmptySlots)
{
   std::vector<U8> parentBuffer(1024);
   BitStream parent(parentBuffer.data(), S32(parentBuffer.size()));
   shape->GameBase::packUpdate(server, 0xFFFFFFFF, &parent);
   std::vector<U8> buffer(1024);
   BitStream stream(buffer.data(), S32(buffer.size()));
   shape->packUpdate(server, 0xFFFFFFFF, &stream);
   stream.setBitPosition(parent.getBitPosition());
   EXPECT_TRUE(stream.getFlag());
   ASSERT_TRUE(stream.getFlag()); // damage
   stream.readIntBits(6 + 2 + 9 + 8);
   EXPECT_FALSE(stream.getFlag()); // threads
   EXPECT_FALSE(stream.getFlag()); // sounds
   EXPECT_FALSE(stream.getFlag()); // images
}

TEST_F(ShapeBaseNetTest, TheDamageFractionIsClampedAndANaNIsSentAsNone)
{
   const F32 maxDamage = shape->shapeData->maxDamage;
   ASSERT_GT(maxDamage, 0.0f);
   const struct
   {
      F32 damage;
      F32 fraction;
   } rows[] = {{maxDamage * 5.0f, 1.0f},
               {-maxDamage, 0.0f},
               {std::numeric_limits<F32>::quiet_NaN(), 0.0f},
               {maxDamage * 0.5f, 0.5f}};
   for (const auto& row : rows)
   {
      shape->damageLevel = row.damage;
      std::vector<U8> parentBuffer(256);
      BitStream parent(parentBuffer.data(), S32(parentBuffer.size()));
      shape->GameBase::packUpdate(server, ShapeBase::DamageMask, &parent);
      std::vector<U8> buffer(256);
      BitStream stream(buffer.data(), S32(buffer.size()));
      shape->packUpdate(server, ShapeBase::DamageMask, &stream);
      stream.setBitPosition(parent.getBitPosition());
      ASSERT_TRUE(stream.getFlag());
      ASSERT_TRUE(stream.getFlag());
      EXPECT_NEAR(stream.readUnitFloat(6), row.fraction, 1.0f / 63.0f) << row.damage;
   }
}

TEST_F(ShapeBaseNetTest, ClientsIgnoreSequencesTheirShapeLacksAndRefuseFloatsThatAreNoNumber)
{
   shape->animThreads[0].sequence = 40;
   shape->animThreads[0].state = ShapeBase::Play;
   shape->markDirtyBits(ShapeBase::ThreadMaskN);
   passes(4);
   EXPECT_EQ(ghost->animThreads[0].sequence, -1);
   EXPECT_EQ(ghost->animThreads[0].tsThread, nullptr);
   EXPECT_FALSE(NetConnection::hasPacketError());

   shape->animThreads[0].sequence = shape->shapeData->shape()->findSequence("spin");
   shape->animThreads[0].timeScale = std::numeric_limits<F32>::quiet_NaN();
   shape->markDirtyBits(ShapeBase::ThreadMaskN);
   passes(4);
   EXPECT_TRUE(NetConnection::hasPacketError());
   EXPECT_EQ(std::string(NetConnection::lastPacketError()).rfind("Invalid packet", 0), 0u);
}
} // namespace

TEST_F(ShapeBaseNetTest, AGhostAnimatesItsShapeWhenItsStateMovesTheVisibilityThread)
{
   ASSERT_NE(ghost->visibilityAnim, nullptr);
   TSShapeInstance* instance = ghost->shapeInst;
   const S32 detail = instance->getCurrentDetail();
   ASSERT_GE(detail, 0);
   const S32 subShape = instance->getShape()->detailLevels[detail].subShape;
   ASSERT_GE(subShape, 0);
   // Into Destroyed and back: each move of the visibility thread is animated on the spot, so the
   // current detail's subshape is left with nothing to bring up to date.
   for (ShapeBase::DamageState state : {ShapeBase::Destroyed, ShapeBase::Enabled})
   {
      ghost->setDamageState(state);
      EXPECT_EQ(instance->threadPos(ghost->visibilityAnim), state == ShapeBase::Destroyed ? 1.0f : 0.0f);
      EXPECT_EQ(instance->dirtyFlags(U32(subShape)), 0u) << ShapeBase::damageStateName(state);
   }
}
