// What a server sends of the particle effects and precipitation: packed fixtures of every form and
// 20,000 damaged copies made from a fixed seed (bit flips, random bytes, cuts, repeated tails) go
// through the fuzz target's checks (tests/fuzz/effectsDataCheck.h). Every copy is used or
// refused; under the sanitizers this also shows that none reads or writes outside what it holds.
// With VL2_WRITE_EFFECTS_CORPUS set to a folder, the fixtures are written there as the fuzz
// target's seeds (tests/fuzz/corpus/effectsDataFuzz was made so).

#include "fuzz/effectsDataCheck.h"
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
using EffectsDataCheck::EmitterId;
using EffectsDataCheck::NodeDataId;
using EffectsDataCheck::PrecipitationDataId;

using Fixture = VL2Test::PackedInput;

// Ties a seed name and a form number to a function that writes the body. The form tells the check
// which reader the body is for: 0 particle, 1 emitter, 2 node datablock, 3 splash, 4 precipitation
// datablock, 5 node update, 6 precipitation update. The writer has to run before this returns,
// because the lambdas refer to locals that are changed or destroyed soon after.
template<class Write> Fixture packed(const char* name, U8 form, Write write)
{
   return VL2Test::packedInput(name, form, write);
}

// Makes ten inputs over the seven forms. The shared objects come first, since the two update forms
// look up their datablocks by fixed ids.
std::vector<Fixture> fixtures()
{
   EffectsDataCheck::makeFixtures();
   std::vector<Fixture> made;
   {
      ParticleData data;
      data.dragCoefficient = 1.5f;
      data.gravityCoefficient = -2.0f;
      data.windCoefficient = 0.5f;
      data.spinRandomMin = -90.0f;
      data.spinRandomMax = 90.0f;
      data.lifetimeVarianceMS = 200;
      data.animateTexture = true;
      // Tiling of 4 by 2 gives 8 tiles, 0 to 7. The frame text below stays within them and uses a
      // rising range, a single frame and a falling range.
      data.animTexTiling.set(4, 2);
      data.animTexFrames = gInternTable->intern("0-3 7 5-4");
      data.framesPerSec = 12;
      made.push_back(packed("particle-animated", 0, [&](BitStream& s) { data.packData(&s); }));
      ParticleData plain;
      made.push_back(packed("particle-plain", 0, [&](BitStream& s) { plain.packData(&s); }));
   }
   {
      ParticleEmitterData data;
      // This datablock is not registered, so the particle's id is put straight into the list that
      // would otherwise be filled from names.
      data.particleDataBlockIds.push_back(S32(EffectsDataCheck::ParticleId));
      data.ejectionPeriodMS = 5;
      data.periodVarianceMS = 2;
      data.thetaMax = 45.0f;
      data.orientParticles = true;
      data.sortParticles = true;
      made.push_back(packed("emitter-oriented", 1, [&](BitStream& s) { data.packData(&s); }));
      // The same object is changed and packed again, so the second input keeps the period, angle
      // and sorting set above.
      data.orientParticles = false;
      data.alignParticles = true;
      data.lifetimeMS = 300;
      data.overrideAdvance = false;
      made.push_back(packed("emitter-aligned", 1, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      ParticleEmitterNodeData data;
      data.timeMultiple = 3.0f;
      made.push_back(packed("node-data", 2, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      SplashData data;
      data.emitterIdList[0] = S32(EmitterId);
      made.push_back(packed("splash-data", 3, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      PrecipitationData data;
      data.dropsPerSide = 8;
      made.push_back(packed("precipitation-data", 4, [&](BitStream& s) { data.packData(&s); }));
   }
   {
      ParticleEmitterNode* node = new ParticleEmitterNode();
      node->assignDataBlock(dynamic_cast<GameBaseData*>(Sim::objectById(NodeDataId)));
      node->setEmitterDataBlock(dynamic_cast<ParticleEmitterData*>(Sim::objectById(EmitterId)));
      node->registerWithSim();
      node->setTransform(MatrixF(EulerAnglesF(0.3f, 0.2f, 0.1f), Point3F(1, 2, 3)));
      // A mask with every bit set makes the update write each part that a mask bit guards,
      // including the transform set just before.
      made.push_back(packed("node-update", 5,
                            [&](BitStream& s)
                            { node->packUpdate(EffectsDataCheck::connection(), 0xFFFFFFFF, &s); }));
      node->deleteObject();
   }
   {
      Precipitation* rain = new Precipitation();
      rain->assignDataBlock(dynamic_cast<GameBaseData*>(Sim::objectById(PrecipitationDataId)));
      rain->numDrops = 300;
      rain->useTurbulence = true;
      rain->registerWithSim();
      made.push_back(packed("precipitation-update", 6,
                            [&](BitStream& s)
                            { rain->packUpdate(EffectsDataCheck::connection(), 0xFFFFFFFF, &s); }));
      // Both fades are started inside the writer, right before packing, and the mask names three
      // parts only. This covers the later, partial update beside the full one above.
      made.push_back(packed("precipitation-fades", 6,
                            [&](BitStream& s)
                            {
                               rain->applyStormChange(0.2f, 1000);
                               rain->applyTurbulenceChange(1.0f, 2.0f, 1000);
                               rain->packUpdate(EffectsDataCheck::connection(),
                                                Precipitation::StormFadeUpdateBit |
                                                    Precipitation::TurbulenceFadeUpdateBit |
                                                    Precipitation::DensityUpdateBit,
                                                &s);
                            }));
      rain->deleteObject();
   }
   return made;
}

// Passes the string's own length, so zero bytes inside an input do not cut it short.
bool runInput(const std::string& bytes)
{
   return EffectsDataCheck::run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class EffectsMutationTest : public NetTest::NetFixture
{
};

TEST_F(EffectsMutationTest, FixturesAndDamagedCopiesAreUsedOrRefused)
{
   const std::vector<Fixture> inputs = fixtures();
   // Two particles, two emitters, three other datablocks, one node update and two precipitation
   // updates make ten. A new fixture needs this count raised.
   ASSERT_EQ(inputs.size(), 10u);
   // Binary mode keeps newline bytes as they are on Windows. The folder must already exist, since
   // opening a file does not create it.
   if (const char* folder = std::getenv("VL2_WRITE_EFFECTS_CORPUS"))
      for (const Fixture& input : inputs)
         std::ofstream(std::string(folder) + "/" + input.name, std::ios::binary) << input.bytes;
   for (const Fixture& input : inputs)
   {
      // The counter is reset for each input, so exactly 1 means that this very fixture was
      // accepted. The damaged copies below do not look at it, because refusing them is a fair
      // result.
      EffectsDataCheck::gUsed = 0;
      ASSERT_TRUE(runInput(input.bytes)) << input.name;
      EXPECT_EQ(EffectsDataCheck::gUsed, 1u) << input.name << " was refused";
   }

   // The standard fixes this generator's sequence for a given seed, so copy number i is the same
   // on each run. An extra draw, or one more fixture, changes the copies that follow.
   std::mt19937 random(104);
   for (U32 i = 0; i < 20000; i++)
   {
      std::string copy = VL2Test::mutateBytes(inputs[random() % inputs.size()].bytes, random, 1);
      // Now and then the same body read as another form.
      if (random() % 8 == 0 && !copy.empty())
         copy[0] = char(random());
      // False means that a check failed, not that the copy was refused. The test stops at the
      // first such copy and prints its number, from which it can be made again.
      ASSERT_TRUE(runInput(copy)) << "damaged copy " << i;
   }
}
} // namespace
