// 20,000 damaged copies of shape files and 5,000 of a sequence file, made from a fixed seed: byte
// flips, cuts, and counts of -1, 2^31 - 1 and NaN written over the words. Every shape copy is either
// read and passes the structural check, or refused with one of the reader's lines; every sequence
// copy is appended whole or changes nothing. Run under the sanitizers this also shows that no copy
// crashes the readers; the largest resident size shows that none allocates without bound.

#include "core/stream/memStream.h"
#include "support/outsideReaders.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "ts/tsCollisionExercise.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

namespace
{
using namespace TSShapeTest;

std::string mutate(const std::string& source, std::mt19937& random)
{
   std::string bytes = source;
   const U32 edits = 1 + random() % 4;
   for (U32 e = 0; e < edits && !bytes.empty(); e++)
   {
      const size_t at = random() % bytes.size();
      switch (random() % 6)
      {
      case 0:
         bytes[at] = char(bytes[at] ^ (1 << (random() % 8)));
         break;
      case 1:
         bytes[at] = char(random());
         break;
      case 2:
         bytes.resize(at);
         break;
      default:
      {
         const size_t word = at & ~size_t(3);
         if (word + 4 > bytes.size())
            break;
         const F32 nan = std::nanf("");
         U32 value = 0;
         switch (random() % 3)
         {
         case 0:
            value = 0xFFFFFFFFu;
            break;
         case 1:
            value = 0x7FFFFFFFu;
            break;
         default:
            std::memcpy(&value, &nan, 4);
            break;
         }
         std::memcpy(bytes.data() + word, &value, 4);
         break;
      }
      }
   }
   return bytes;
}

bool printedAReaderLine(const VL2Test::ConsoleCapture& console)
{
   for (const char* line :
        {"Error: bad shape file.", "... Shape with old version.",
         "Cant load version 27 shapes, please regen the shape.", "Error: attempt to load a version"})
      if (console.contains(line))
         return true;
   return false;
}

TEST(DtsMutationTest, TwentyThousandShapeMutantsAreReadOrRefused)
{
   std::vector<std::string> sources = {writeShape(*makeFixtureShape()), writeShape(*makeFixtureShape(), true),
                                       writeShape(*makeCubeShape())};
   if (dtsfixAvailable())
   {
      VL2Test::TempFolder folder;
      for (const char* version : {"21", "22"})
      {
         const std::string path = folder.file(std::string("v") + version + ".dts");
         ASSERT_EQ(runDtsfix({"build", VL2Test::fixturePath("/ts/dtsfixShape.json"), version, path}), 0);
         std::ifstream file(path, std::ios::binary);
         sources.push_back(
             std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
      }
   }
   const long residentBefore = VL2Test::maxResidentKilobytes();
   std::mt19937 random(19210628u);
   U32 read = 0;
   U32 refused = 0;
   VL2Test::ConsoleCapture console;
   for (U32 n = 0; n < 20000; n++)
   {
      const std::string mutant = mutate(sources[n % sources.size()], random);
      console.clear();
      auto shape = readShape(mutant);
      if (!shape)
      {
         refused++;
         ASSERT_TRUE(printedAReaderLine(console)) << n;
         continue;
      }
      read++;
      String reason;
      ASSERT_TRUE(shape->validate(&reason)) << n << ": " << reason.chars();
      // Every collision query runs on what was read (the sanitizer build shows any bad read).
      exerciseCollision(*shape);
      // What was read can be written and read again.
      const std::string again = writeShape(*shape, n % 2 == 1);
      ASSERT_FALSE(again.empty()) << n;
      ASSERT_NE(readShape(again), nullptr) << n;
   }
   EXPECT_GT(read, 1000u);
   EXPECT_GT(refused, 1000u);
   EXPECT_LT(VL2Test::maxResidentKilobytes() - residentBefore, 512L * 1024) << "kilobytes";
}

TEST(DtsMutationTest, SequenceFileMutantsAppendWholeOrChangeNothing)
{
   VL2_REQUIRE_PEER(dtsfixAvailable(), "python3");
   VL2Test::TempFolder folder;
   folder.write("shape.json", R"({"nodes": ["root", "Cube", "other"],
      "keys": {"rotations": [[0,0,0,32767],[0,0,9,32767],[0,0,3,32767],[0,0,4,32767]],
               "translations": [[0,0,0],[1,0,0]], "uniformScales": [1.0, 2.0]},
      "ground": {"rotations": [[0,0,0,32767]], "translations": [[0,1,0]]},
      "sequences": [{"name": "spin", "flags": 17, "numKeyframes": 2, "duration": 1.0, "rotationMatters": [0, 2],
                     "translationMatters": [0], "scaleMatters": [1], "numGroundFrames": 1, "numTriggers": 1}],
      "triggers": [[1, 0.5]]})");
   ASSERT_EQ(runDtsfix({"dsq", folder.file("shape.json"), "24", folder.file("spin.dsq")}), 0);
   std::ifstream file(folder.file("spin.dsq"), std::ios::binary);
   const std::string source((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

   std::mt19937 random(19210629u);
   U32 appended = 0;
   for (U32 n = 0; n < 5000; n++)
   {
      auto shape = makeCubeShape();
      const std::string mutant = mutate(source, random);
      std::vector<char> copy(mutant.begin(), mutant.end());
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      if (!shape->importSequence(stream))
      {
         ASSERT_TRUE(shape->sequences().empty()) << n;
         ASSERT_TRUE(shape->keyRotations().empty() && shape->keyTranslations().empty()) << n;
         ASSERT_TRUE(shape->groundTranslations().empty() && shape->triggers().empty()) << n;
         continue;
      }
      appended++;
      String reason;
      ASSERT_TRUE(shape->validate(&reason)) << n << ": " << reason.chars();
      // Every collision query runs on what was read (the sanitizer build shows any bad read).
      exerciseCollision(*shape);
   }
   EXPECT_GT(appended, 100u);
}
} // namespace
