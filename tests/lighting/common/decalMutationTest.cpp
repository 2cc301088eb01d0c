// Decal files and decal datablock packets: fixtures made by the store's and the datablock's own
// writers and 20,000 damaged copies made from a fixed seed (bit flips, random bytes, cuts, repeated
// tails) go through the fuzz targets' checks (tests/fuzz/decalFileCheck.h). Every copy is used or
// refused; under the sanitizers this also shows that none reads or writes outside what it holds.
// With VL2_WRITE_DECAL_CORPUS set to a folder, the fixtures are written into its subfolders
// decalFileFuzz and decalDataFuzz as the targets' seeds (tests/fuzz/corpus was made so).

#include "fuzz/decalFileCheck.h"

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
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

class DecalMutationTest : public SimTest::SimFixture
{
protected:
   std::vector<Fixture> fixtures()
   {
      Con::evaluateScript("datablock DecalData(Scorch) { size = 2; };"
                          "datablock DecalData(Foot) { texRows = 2; texCols = 2; randomize = true; };");
      std::vector<Fixture> made;
      const auto file = [&](const char* name, const DecalDataFile& store)
      {
         MemStream stream(256, true, true);
         EXPECT_TRUE(store.write(stream));
         made.push_back({name, std::string(1, '\0') +
                                   std::string(static_cast<const char*>(stream.getBuffer()), stream.tell())});
      };
      DecalData* scorch = Sim::lookupObjectOf<DecalData>("Scorch");
      DecalData* foot = Sim::lookupObjectOf<DecalData>("Foot");
      String error;
      scorch->preload(true, error);
      foot->preload(true, error);
      {
         DecalDataFile empty;
         file("file-empty", empty);
      }
      {
         DecalDataFile store;
         for (int i = 0; i < 4; i++)
         {
            DecalInstance* decal =
                store.createInstance(Point3F(F32(i) * 20.0f, 1, 0), Point3F(0, 0, 1), Point3F(1, 0, 0),
                                     i % 2 ? foot : scorch, 1.0f, -1, DECAL_SAVED | DECAL_PERMANENT);
            decal->renderPriority = U8(i);
         }
         file("file-two-kinds", store);
      }
      made.push_back(VL2Test::packedInput("data-plain", 1, [&](BitStream& s) { scorch->packData(&s); }));
      made.push_back(VL2Test::packedInput("data-grid", 1, [&](BitStream& s) { foot->packData(&s); }));
      return made;
   }
};
} // namespace

TEST_F(DecalMutationTest, FixturesAndDamagedCopiesAreUsedOrRefused)
{
   const std::vector<Fixture> inputs = fixtures();
   ASSERT_EQ(inputs.size(), 4u);
   if (const char* folder = std::getenv("VL2_WRITE_DECAL_CORPUS"))
      for (const Fixture& input : inputs)
      {
         const std::string target = input.bytes[0] == 0 ? "/decalFileFuzz/" : "/decalDataFuzz/";
         std::ofstream(std::string(folder) + target + input.name, std::ios::binary) << input.bytes.substr(1);
      }
   for (const Fixture& input : inputs)
   {
      DecalFileCheck::gUsed = 0;
      ASSERT_TRUE(
          DecalFileCheck::run(reinterpret_cast<const uint8_t*>(input.bytes.data()), input.bytes.size()))
          << input.name;
      EXPECT_EQ(DecalFileCheck::gUsed, 1u) << input.name << " was refused";
   }

   std::mt19937 random(111);
   for (U32 i = 0; i < 20000; i++)
   {
      const std::string copy = VL2Test::mutateBytes(inputs[random() % inputs.size()].bytes, random, 1);
      ASSERT_TRUE(DecalFileCheck::run(reinterpret_cast<const uint8_t*>(copy.data()), copy.size()))
          << "damaged copy " << i;
   }
}
