// What a server sends of explosions, debris, the physics objects and lightning: packed fixtures of every form
// and 10,000 damaged copies made from a fixed seed (bit flips, random bytes, cuts, repeated tails)
// go through the fuzz target's checks (tests/fuzz/burstDataCheck.h). Every copy is used or
// refused; under the sanitizers this also shows that none reads or writes outside what it holds.
// With VL2_WRITE_BURST_CORPUS set to a folder, the fixtures are written there as the fuzz
// target's seeds (tests/fuzz/corpus/burstDataFuzz was made so).

#include "fuzz/burstDataCheck.h"
#include "sim/netTestSupport.h"
#include "support/byteMutation.h"
#include "support/packedInput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
using Fixture = VL2Test::PackedInput;

template<class Write> Fixture packed(const char* name, U8 form, Write write)
{
   return VL2Test::packedInput(name, form, write);
}

std::vector<Fixture> fixtures()
{
   BurstDataCheck::makeFixtures();
   std::vector<Fixture> made;
   {
      ExplosionData data;
      data.debrisNum = 3;
      data.debrisNumVariance = 1;
      data.times[1] = 0.5f;
      data.lightStartRadius = 4.0f;
      data.shakeCamera = true;
      made.push_back(packed("explosion", 0, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      DebrisData data;
      data.numBounces = 3;
      data.lifetime = 2.0f;
      data.explodeOnMaxBounce = true;
      made.push_back(packed("debris", 1, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      PhysicsShapeData data;
      data.shapeName = gInternTable->intern("shapes/crate.dts");
      data.body.mass = 4.0f;
      data.simType = PhysicsSimServerOnly;
      made.push_back(packed("physics-shape-data", 2, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      PhysicsDebrisData data;
      data.lifetime = 3.0f;
      data.castShadows = false;
      made.push_back(packed("physics-debris-data", 3, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      RadialImpulseEvent event(Point3F(1, 2, 3), 10, 20);
      made.push_back(packed("radial-impulse", 4, [&](BitStream& s) { event.pack(nullptr, &s); }));
   }
   {
      // A server-side shape's initial update and a state update of a moving shape.
      struct ServerShape : PhysicsShape
      {
         ServerShape() { setNetFlags(0); }
      };
      ServerShape* shape = new ServerShape();
      shape->assignDataBlock(dynamic_cast<GameBaseData*>(Sim::objectById(BurstDataCheck::ShapeDataId)));
      shape->registerWithSim();
      shape->setTransform(MatrixF(EulerAnglesF(0.3f, 0.2f, 0.1f), Point3F(1, 2, 3)));
      made.push_back(packed("physics-shape-initial", 5,
                            [&](BitStream& s)
                            { shape->packUpdate(BurstDataCheck::connection(), 0xFFFFFFFF, &s); }));
      if (auto* body = static_cast<PhysicsTest::Body*>(shape->body()))
         body->velocity = Point3F(0, 0, -5);
      shape->tickStep(nullptr);
      made.push_back(packed("physics-shape-state", 5,
                            [&](BitStream& s)
                            {
                               shape->packUpdate(BurstDataCheck::connection(),
                                                 PhysicsShape::StateMask | PhysicsShape::DamageMask, &s);
                            }));
      shape->deleteObject();
   }
   {
      LightningData data;
      data.strikeTextureNames[0] = gInternTable->intern("textures/bolt.png");
      made.push_back(packed("lightning-data", 6, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      // A strike naming ghost 5 of the connection (none there: no storm) and a target ghost.
      made.push_back(packed("lightning-strike", 7,
                            [&](BitStream& s)
                            {
                               s.putFlag(true);
                               s.writeIntInRange(5, 0, 4096);
                               s.writeUnitFloat(0.5f, 10);
                               s.writeUnitFloat(0.25f, 10);
                               s.putFlag(false);
                            }));
   }
   {
      Lightning* storm = new Lightning();
      storm->assignDataBlock(dynamic_cast<GameBaseData*>(Sim::objectById(BurstDataCheck::LightningDataId)));
      storm->registerWithSim();
      storm->setScale(Point3F(100, 100, 50));
      made.push_back(packed("lightning-update", 8,
                            [&](BitStream& s)
                            { storm->packUpdate(BurstDataCheck::connection(), 0xFFFFFFFF, &s); }));
      storm->deleteObject();
   }
   return made;
}

class BurstMutationTest : public NetTest::NetFixture
{
protected:
   void TearDown() override
   {
      PhysicsPlugin::setCurrent(nullptr);
      NetTest::NetFixture::TearDown();
   }
};

TEST_F(BurstMutationTest, FixturesAndDamagedCopiesAreUsedOrRefused)
{
   const std::vector<Fixture> inputs = fixtures();
   if (const char* folder = std::getenv("VL2_WRITE_BURST_CORPUS"))
      for (const Fixture& input : inputs)
         std::ofstream(std::string(folder) + "/" + input.name, std::ios::binary) << input.bytes;
   for (const Fixture& input : inputs)
   {
      BurstDataCheck::gUsed = 0;
      ASSERT_TRUE(
          BurstDataCheck::run(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size()))
          << input.name;
      // The shape datablock names a file no client may load; every other fixture is used.
      if (input.name != "physics-shape-data")
      {
         EXPECT_EQ(BurstDataCheck::gUsed, 1u) << input.name << " was refused";
      }
   }

   std::mt19937 random(102);
   for (U32 i = 0; i < 10000; i++)
   {
      std::string copy = VL2Test::mutateBytes(inputs[random() % inputs.size()].bytes, random, 1);
      if (random() % 8 == 0 && !copy.empty())
         copy[0] = char(random());
      ASSERT_TRUE(BurstDataCheck::run(reinterpret_cast<const uint8_t*>(copy.data()), copy.size()))
          << "damaged copy " << i << " of form " << U32(U8(copy[0])) % 9 << ", check at line "
          << BurstDataCheck::gBrokenLine;
   }
}
} // namespace
