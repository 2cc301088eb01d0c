// Particle effect files from the writer, and 20,000 damaged copies made from a fixed seed (bit
// flips, random bytes, cuts, repeated tails), go through the fuzz target's checks
// (tests/fuzz/psbEffectCheck.h): every copy is read and run, or refused with a reason. Under the
// sanitizers this also shows that none reads or writes outside what it holds. With
// VL2_WRITE_PSB_CORPUS set to a folder, the fixtures are written there as the fuzz target's seeds.

#include "fuzz/psbEffectCheck.h"
#include "support/byteMutation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<std::pair<std::string, std::string>> fixtures()
{
   std::vector<std::pair<std::string, std::string>> made;
   {
      PsbEffectData data;
      PsbEmitterData root;
      root.name = "root";
      root.flags = PsbEmitterData::Radial | PsbEmitterData::FaceZ;
      root.flags2 = PsbEmitterData::ScrollsTexture;
      root.rate = 40.0f;
      root.life = 2.0f;
      root.size = 0.5f;
      root.velocity[1] = 3.0f;
      root.spin = 2.0f;
      root.jitter = 0.1f;
      root.frameRate = 4.0f;
      root.scroll[0] = 0.25f;
      root.frames.push_back(PsbFrame{"fx\\spark.png", {0.0f, 0.0f, 0.5f, 0.5f}});
      root.frames.push_back(PsbFrame{"fx/spark2.png", {0.5f, 0.0f, 1.0f, 0.5f}});
      root.childNames = {"trail", "dots"};
      root.path = {0, 0, 0, 1, 2, 3};
      PsbEmitterData trail;
      trail.name = "trail";
      trail.shapeByte = 2;
      trail.rate = 20.0f;
      trail.childNames = {"dots"};
      PsbEmitterData dots;
      dots.name = "dots";
      dots.shapeByte = 4;
      dots.maxParticles = 30;
      PsbEmitterData tris;
      tris.name = "tris";
      tris.flags = PsbEmitterData::AlongVelocity | PsbEmitterData::SquareShape;
      tris.shapeByte = 3;
      tris.sizeScale[0] = 2.0f;
      tris.colour[3] = 0.5f;
      data.references = {"other"};
      data.emitters = {root, trail, dots, tris};
      made.emplace_back("tree.psb", writePsbEffect(data));
   }
   made.emplace_back("plain.psb", "psb 1\ntexture art/spark.png\nrate 20\nlife 0.5\nduration 2\nmaxParticles 8\n");
   return made;
}
} // namespace

TEST(PsbMutationTest, FixturesAndDamagedCopiesAreRunOrRefused)
{
   const auto made = fixtures();
   if (const char* folder = std::getenv("VL2_WRITE_PSB_CORPUS"))
      for (const auto& fixture : made)
         std::ofstream(std::string(folder) + "/" + fixture.first, std::ios::binary) << fixture.second;
   for (const auto& fixture : made)
      ASSERT_TRUE(PsbEffectCheck::check(reinterpret_cast<const uint8_t*>(fixture.second.data()), fixture.second.size()))
          << fixture.first;

   std::mt19937 random(1);
   U32 accepted = 0, refused = 0;
   for (U32 i = 0; i < 20000; i++)
   {
      const std::string& source = made[i % made.size()].second;
      const std::string bytes = VL2Test::mutateBytes(source, random, 6);
      if (PsbEffectCheck::check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
         accepted++;
      else
         refused++;
      for (int s = 0; s < FrkParticleSystem::Count; s++)
         FrkParticleSystem::global(s)->clear();
   }
   // Both outcomes happen, so the copies reach past the header.
   EXPECT_GT(accepted, 100u);
   EXPECT_GT(refused, 100u);
}
