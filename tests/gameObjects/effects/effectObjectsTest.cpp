// Effect datablocks that travel as ids, emitters carrying their period over, decals placed only
// through a manager, and the explosion of a shape entering Destroyed on a client.

#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "lighting/common/decalManager.h"
#include "scene/sceneContainer.h"

#include <gtest/gtest.h>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class EffectObjectsTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      EffectCounts::reset();
   }
   void TearDown() override
   {
      CameraFXManager::get().clear();
      ShapeFixture::TearDown();
   }
};

TEST_F(EffectObjectsTest, EffectDatablocksHaveNetworkIds)
{
   const S32 first = GameBase::FirstDataBlockId;
   const S32 last = first + (1 << GameBase::DataBlockIdBits);
   for (const char* name : {"BoxExplosion", "BoxDebris"})
   {
      SimDataBlock* block = Sim::lookupObjectOf<SimDataBlock>(name);
      ASSERT_NE(block, nullptr) << name;
      EXPECT_GE(S32(block->getId()), first) << name;
      EXPECT_LT(S32(block->getId()), last) << name;
      EXPECT_EQ(block->getOwnClassRep()->mClassType, AbstractClassRep::NetClassTypeDataBlock) << name;
   }
   eval("datablock SplashData(BoxSplash) {}; datablock ParticleData(BoxSpark) {}; datablock "
        "ParticleEmitterData(BoxSparks) { particles = BoxSpark; ejectionPeriodMS = "
        "30; };");
   EXPECT_NE(Sim::lookupObjectOf<SplashData>("BoxSplash"), nullptr);
   EXPECT_EQ(Sim::lookupObjectOf<ParticleEmitterData>("BoxSparks")->ejectionPeriodMS, 30);
}

TEST_F(EffectObjectsTest, EmittersCarryTheirPeriodOverAndLeaveOnceEmpty)
{
   eval("datablock ParticleData(Spark) {}; datablock ParticleEmitterData(Sparks) { ejectionPeriodMS = 10; "
        "particles = \"Spark\"; };");
   ParticleEmitter* emitter = new ParticleEmitter();
   ASSERT_TRUE(emitter->onNewDataBlock(Sim::lookupObjectOf<ParticleEmitterData>("Sparks"), false));
   ASSERT_TRUE(emitter->registerWithSim());
   const Point3F a(0, 0, 0), b(1, 0, 0), up(0, 0, 1);
   // One particle a period, the rest of a call's time carried over to the next.
   const U32 steps[][3] = {{25, 2, 5}, {4, 2, 1}, {1, 3, 0}, {32, 6, 8}};
   for (const auto& step : steps)
   {
      emitter->emitParticles(a, b, up, up, step[0]);
      EXPECT_EQ(U32(emitter->particleCount()), step[1]) << step[0];
      EXPECT_EQ(emitter->nextParticleTime(), step[2]) << step[0];
   }
   EXPECT_EQ(EffectCounts::get().particles, 6u);
   const SimObjectId id = emitter->getId();
   // With particles in flight the emitter stays until they have gone.
   emitter->deleteWhenEmpty();
   ASSERT_EQ(Sim::objectById(id), emitter);
   emitter->advanceFrame(0.5f);
   emitter->advanceFrame(0.5f);
   emitter->advanceFrame(0.1f);
   EXPECT_EQ(emitter->particleCount(), 0);
   emitter->tickStep(nullptr);
   EXPECT_EQ(Sim::objectById(id), nullptr);
}

TEST_F(EffectObjectsTest, DecalsArePlacedOnlyThroughAManagerAndWithAMaterial)
{
   const U32 before = DecalManager::addDecalAtCalls;
   DecalData noMaterial;
   EXPECT_EQ(DecalManager::addDecalAt(Point3F(0, 0, 0), Point3F(0, 0, 1), 0.0f, &noMaterial, 1.0f, 1000, 0),
             nullptr);
   EXPECT_EQ(DecalManager::addDecalAt(Point3F(0, 0, 0), Point3F(0, 0, 1), 0.0f, nullptr, 1.0f, 1000, 0),
             nullptr);
   EXPECT_EQ(DecalManager::addDecalAtCalls, before + 2);
}

TEST_F(EffectObjectsTest, AGhostEnteringDestroyedExplodesAtItsBoxCentre)
{
   GameConnection* client = new GameConnection();
   ASSERT_TRUE(client->registerWithSim());
   ASSERT_STREQ(client->connectLocal(), "");
   GameConnection* server = GameConnection::getLocalClientConnection();
   GameBase* control = new GameBase();
   ASSERT_TRUE(control->registerWithSim());
   Sim::rootGroup()->addObject(control);
   // A static shape, whose updates carry its placement.
   eval("new StaticShape(Crate) { dataBlock = CrateData; };");
   ShapeBase* shape = Sim::lookupObjectOf<ShapeBase>("Crate");
   ASSERT_NE(shape, nullptr);
   // A quarter turn about z with the box centre (0, 0, 0.05) off the axis of the turn: it is
   // added unrotated, so only its z shows.
   shape->setTransform(MatrixF(EulerAnglesF(0, 0, 1.5707964f), Point3F(5, 0, 0)));
   if (!shape->getContainer())
   {
      ASSERT_TRUE(SceneContainer::global().addObject(shape));
   }
   server->setControlObject(control);
   server->startGhosting();
   passes(8);
   auto* ghost = dynamic_cast<ShapeBase*>(shape->clientObject());
   ASSERT_NE(ghost, nullptr);

   shape->setDamageVector(Point3F(1, 0, 0));
   shape->setDamageState(ShapeBase::Destroyed);
   passes(4);
   EXPECT_EQ(ghost->damageState, ShapeBase::Destroyed);
   EXPECT_EQ(EffectCounts::get().explosions, 1u);
   EXPECT_EQ(ghost->damageVector, Point3F(0, 0, 1));
   // The server never explodes, and a second Destroyed update does not explode again.
   shape->setDamageLevel(1.0f);
   passes(4);
   EXPECT_EQ(EffectCounts::get().explosions, 1u);

   // The newest explosion of the client's connection sits at the position plus the unrotated centre.
   Explosion* explosion = nullptr;
   for (U32 i = 0; i < client->size(); i++)
      if (auto* found = dynamic_cast<Explosion*>(client->at(i)))
         explosion = found;
   ASSERT_NE(explosion, nullptr);
   EXPECT_NEAR(explosion->transformPosition().x, 5.0f, 1e-5f);
   EXPECT_NEAR(explosion->transformPosition().y, 0.0f, 1e-5f);
   EXPECT_NEAR(explosion->transformPosition().z, 0.05f, 1e-5f);
   EXPECT_NEAR(explosion->initialNormal().x, 1.0f, 0.02f);
}
} // namespace
