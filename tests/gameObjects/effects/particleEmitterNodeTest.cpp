// Emitter nodes over a local connection: the client's ghost owns an emitter that ejects along the
// node's Z axis every frame, follows setActive and setEmitterDataBlock from the server, lets an old
// emitter finish, and runs without an emitter when the id it receives names nothing.

#include "gameObjects/effects/particleEmitterNode.h"
#include "core/stream/bitStream.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/processList.h"
#include "gameObjects/shapeBaseTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class ParticleEmitterNodeTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      eval("datablock ParticleData(Dot) { lifetimeMS = 400; };"
           "datablock ParticleEmitterData(Straight) { particles = \"Dot\"; ejectionPeriodMS = 10; thetaMin = "
           "0; "
           "thetaMax = 0; ejectionVelocity = 3; velocityVariance = 0; };"
           "datablock ParticleEmitterData(Other : Straight) {};"
           "datablock ParticleEmitterNodeData(Twice) { timeMultiple = 2; };");
      connectLocalClient();
   }

   /// A server node of the datablocks, ghosted to the client.
   ParticleEmitterNode* place(const char* fields = "", const MatrixF& placement = MatrixF::Identity)
   {
      eval((std::string("$node = new ParticleEmitterNode() { dataBlock = Twice; emitter = Straight; ") +
            fields + "};")
               .c_str());
      ParticleEmitterNode* node =
          dynamic_cast<ParticleEmitterNode*>(Sim::lookupObject(Con::readVariable("$node")));
      EXPECT_NE(node, nullptr);
      Sim::rootGroup()->addObject(node);
      node->setTransform(placement);
      if (node && !node->getContainer())
         inContainer(node);
      startGhosting();
      return node;
   }
   static ParticleEmitterNode* ghostOf(ParticleEmitterNode* node)
   {
      return dynamic_cast<ParticleEmitterNode*>(node->clientObject());
   }
   static void frames(U32 count)
   {
      for (U32 i = 0; i < count; i++)
         ClientProcessList::get()->advanceMs(16);
   }
};

TEST_F(ParticleEmitterNodeTest, ANodePlacedOnTheServerEmitsOnTheClient)
{
   ParticleEmitterNode* node = place();
   ParticleEmitterNode* ghost = ghostOf(node);
   ASSERT_NE(ghost, nullptr);
   // The server's node keeps no emitter; the ghost owns one of the datablock.
   EXPECT_EQ(node->emitter(), nullptr);
   ParticleEmitter* emitter = ghost->emitter();
   ASSERT_NE(emitter, nullptr);
   EXPECT_EQ(emitter->emitterData(), Sim::lookupObject("Straight"));
   // A 16 ms frame asks for 32 ms of emission at twice the time.
   ghost->advanceFrame(0.016f);
   EXPECT_EQ(emitter->internalClock(), 32u);
   EXPECT_EQ(emitter->particleCount(), 3);
   frames(10);
   EXPECT_GT(emitter->particleCount(), 3);
}

TEST_F(ParticleEmitterNodeTest, ANodeTurnedToXEjectsAlongX)
{
   // The placement travels in the ghost's first update.
   ParticleEmitterNode* node = place("", MatrixF(EulerAnglesF(0, 1.5707964f, 0), Point3F(1, 2, 3)));
   ParticleEmitterNode* ghost = ghostOf(node);
   ASSERT_NE(ghost, nullptr);
   const Point3F axis = ghost->transformRef().getColumn(2);
   ASSERT_NEAR(std::fabs(axis.x), 1.0f, 1e-4f);
   frames(2);
   Particle* particle = ghost->emitter()->newestParticle();
   ASSERT_NE(particle, nullptr);
   EXPECT_NEAR(particle->orientDir.x, axis.x, 1e-4f);
   EXPECT_NEAR(particle->orientDir.y, 0.0f, 1e-4f);
   EXPECT_NEAR(particle->orientDir.z, 0.0f, 1e-4f);
   // The node's velocity reaches the particles through the particle's inherited factor (0 here).
   EXPECT_NEAR(particle->velocity.len(), 3.0f, 1e-3f);
}

TEST_F(ParticleEmitterNodeTest, APlacementChangedOnTheServerReachesTheClient)
{
   ParticleEmitterNode* node = place();
   ParticleEmitterNode* ghost = ghostOf(node);
   ASSERT_NE(ghost, nullptr);
   // Each edit after the first update, as a script or the editor makes it; 'axis' is the node's
   // Z axis afterwards up to its sign (the server's own transform gives the sign).
   const struct
   {
      const char* edit;
      Point3F position;
      Point3F axis;
      Point3F scale;
   } edits[] = {
       {"$node.setTransform(\"5 6 7 0 1 0 1.5707964\");", Point3F(5, 6, 7), Point3F(1, 0, 0),
        Point3F(1, 1, 1)},
       {"$node.position = \"-2 4 1\";", Point3F(-2, 4, 1), Point3F(1, 0, 0), Point3F(1, 1, 1)},
       {"$node.rotation = \"1 0 0 90\";", Point3F(-2, 4, 1), Point3F(0, 1, 0), Point3F(1, 1, 1)},
       {"$node.setScale(\"2 3 4\");", Point3F(-2, 4, 1), Point3F(0, 1, 0), Point3F(2, 3, 4)},
   };
   for (const auto& edit : edits)
   {
      SCOPED_TRACE(edit.edit);
      eval(edit.edit);
      const Point3F expectedAxis = node->transformRef().getColumn(2);
      for (U32 i = 0; i < 3; i++)
         ASSERT_NEAR(std::fabs(expectedAxis[i]), edit.axis[i], 1e-4f) << i;
      passes(2);
      const Point3F at = ghost->transformRef().getPosition();
      const Point3F axis = ghost->transformRef().getColumn(2);
      for (U32 i = 0; i < 3; i++)
      {
         EXPECT_NEAR(at[i], edit.position[i], 1e-4f) << i;
         EXPECT_NEAR(axis[i], expectedAxis[i], 1e-4f) << i;
         EXPECT_NEAR(ghost->getScale()[i], edit.scale[i], 1e-4f) << i;
      }
      // The ghost's emitter ejects from where the node now is, along its new axis.
      ghost->advanceFrame(0.016f);
      Particle* particle = ghost->emitter()->newestParticle();
      ASSERT_NE(particle, nullptr);
      EXPECT_LT((particle->position - edit.position).len(), 0.2f);
      for (U32 i = 0; i < 3; i++)
         EXPECT_NEAR(particle->orientDir[i], expectedAxis[i], 1e-4f) << i;
   }
}

TEST_F(ParticleEmitterNodeTest, AMountedNodeFollowsItsMountToTheClientAndSendsNothingWhileItStands)
{
   ParticleEmitterNode* node = place();
   ParticleEmitterNode* ghost = ghostOf(node);
   ASSERT_NE(ghost, nullptr);
   ASSERT_TRUE(control->attachMountedObject(node, 0, MatrixF::Identity));
   control->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, -1, 2)));
   ServerProcessList::get()->advanceMs(32);
   EXPECT_NEAR((node->transformRef().getPosition() - Point3F(3, -1, 2)).len(), 0.0f, 1e-4f);
   passes(2);
   EXPECT_NEAR((ghost->transformRef().getPosition() - Point3F(3, -1, 2)).len(), 0.0f, 1e-4f);
   EXPECT_EQ(node->dirtyMask() & ParticleEmitterNode::PlacementUpdateBit, 0u);
   for (U32 i = 0; i < 4; i++)
      ServerProcessList::get()->advanceMs(32);
   EXPECT_EQ(node->dirtyMask() & ParticleEmitterNode::PlacementUpdateBit, 0u);
}

TEST_F(ParticleEmitterNodeTest, SetActiveStopsEmissionAfterTheNextUpdate)
{
   ParticleEmitterNode* node = place();
   ParticleEmitterNode* ghost = ghostOf(node);
   ASSERT_NE(ghost, nullptr);
   frames(4);
   ParticleEmitter* emitter = ghost->emitter();
   const U32 clock = emitter->internalClock();
   EXPECT_GT(clock, 0u);
   eval("$node.setActive(false);");
   EXPECT_TRUE(ghost->isActive());
   passes(2);
   EXPECT_FALSE(ghost->isActive());
   frames(4);
   EXPECT_EQ(emitter->internalClock(), clock);
   // The particles it has live on until they expire.
   EXPECT_GT(emitter->particleCount(), 0);
   frames(40);
   EXPECT_EQ(emitter->particleCount(), 0);
}

TEST_F(ParticleEmitterNodeTest, ANewEmitterDatablockReplacesTheEmitterAndTheOldOneFinishes)
{
   ParticleEmitterNode* node = place();
   ParticleEmitterNode* ghost = ghostOf(node);
   ASSERT_NE(ghost, nullptr);
   frames(4);
   SimObjectPtr<ParticleEmitter> old = ghost->emitter();
   ASSERT_FALSE(old.isNull());
   eval("$node.setEmitterDataBlock(Other);");
   passes(2);
   ASSERT_NE(ghost->emitter(), nullptr);
   EXPECT_NE(ghost->emitter(), old.get());
   EXPECT_EQ(ghost->emitter()->emitterData(), Sim::lookupObject("Other"));
   ASSERT_FALSE(old.isNull());
   EXPECT_TRUE(old->willDeleteWhenEmpty());
   frames(40);
   EXPECT_TRUE(old.isNull());

   // A name that names nothing, or none at all, changes nothing.
   mCapture.clear();
   eval("$node.setEmitterDataBlock(NoSuchEmitter); $node.setEmitterDataBlock();");
   const char* message = "ParticleEmitterData datablock could not be found when calling setEmitterDataBlock "
                         "in particleEmitterNode.";
   U32 reported = 0;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      reported += line.text == message ? 1 : 0;
   EXPECT_EQ(reported, 2u);
   EXPECT_EQ(node->emitterDataBlock(), Sim::lookupObject("Other"));
}

TEST_F(ParticleEmitterNodeTest, SetActiveNeedsItsOneArgument)
{
   ParticleEmitterNode* node = place();
   eval("$node.setActive(false);");
   EXPECT_FALSE(node->isActive());
   // The console refuses the call for its count of arguments; the node stays as it was.
   eval("$node.setActive();");
   EXPECT_FALSE(node->isActive());
   eval("$node.setActive(true, 2);");
   EXPECT_FALSE(node->isActive());
   eval("$node.setActive(1);");
   EXPECT_TRUE(node->isActive());
}

TEST_F(ParticleEmitterNodeTest, AGhostWhoseEmitterIdNamesNothingRunsWithoutEmitter)
{
   ParticleEmitterNode* node = place();
   static U8 buffer[1500];
   BitStream out(buffer, sizeof(buffer));
   node->packUpdate(server, 0xFFFFFFFF, &out);
   const S32 bits = out.getBitPosition();
   // The emitter datablock goes before the update is read.
   eval("Straight.delete();");

   ParticleEmitterNode* copy = new ParticleEmitterNode();
   copy->becomeGhost(0);
   BitStream in(buffer, (bits + 7) / 8);
   copy->unpackUpdate(client, &in);
   mCapture.clear();
   ASSERT_TRUE(copy->registerWithSim());
   bool reported = false;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      reported = reported || line.text.find("ParticleEmitterNode::onAdd: Invalid packet, bad "
                                            "datablockId(mEmitterDatablock): ") == 0;
   EXPECT_TRUE(reported);
   EXPECT_EQ(copy->emitter(), nullptr);
   copy->advanceFrame(0.016f);
   copy->deleteObject();
}

TEST_F(ParticleEmitterNodeTest, ARemovedNodeLeavesItsParticlesToFinish)
{
   ParticleEmitterNode* node = place();
   ParticleEmitterNode* ghost = ghostOf(node);
   ASSERT_NE(ghost, nullptr);
   frames(4);
   SimObjectPtr<ParticleEmitter> emitter = ghost->emitter();
   SimObjectPtr<ParticleEmitterNode> held(ghost);
   ASSERT_GT(emitter->particleCount(), 0);
   node->deleteObject();
   passes(4);
   EXPECT_TRUE(held.isNull());
   ASSERT_FALSE(emitter.isNull());
   frames(40);
   EXPECT_TRUE(emitter.isNull());
}

TEST_F(ParticleEmitterNodeTest, ADeletedEmitterDatablockLeavesTheNodeWithoutOne)
{
   // Named by the field, by setEmitterDataBlock, and on the ghost by the update it received.
   for (const char* assign : {"$node.emitter = Other;", "$node.setEmitterDataBlock(Other);"})
   {
      eval("datablock ParticleEmitterData(Other : Straight) {};");
      ParticleEmitterNode* node = place();
      eval(assign);
      node->inspectPostApply();
      passes(2);
      ParticleEmitterNode* ghost = ghostOf(node);
      ASSERT_NE(ghost, nullptr) << assign;
      ASSERT_EQ(ghost->emitterDataBlock(), Sim::lookupObject("Other")) << assign;
      eval("Other.delete();");
      EXPECT_EQ(node->emitterDataBlock(), nullptr) << assign;
      EXPECT_EQ(ghost->emitterDataBlock(), nullptr) << assign;
      EXPECT_STREQ(Con::evaluateScript("return $node.emitter;"), "") << assign;
      // The next update sends the node without an emitter.
      passes(2);
      EXPECT_EQ(ghost->emitterDataBlock(), nullptr) << assign;
      node->deleteObject();
      passes(2);
   }
}
} // namespace
