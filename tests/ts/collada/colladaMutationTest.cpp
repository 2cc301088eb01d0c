// Damaged copies of the COLLADA fixtures made from a fixed seed (flipped bits, random bytes, cuts,
// repeated tails, numbers replaced by extremes), and the hostile seeds themselves: an instance cycle, a
// doubling instance tree, an entity bomb and a clip a billion seconds long. Each copy builds a shape that
// passes the structural check and exports again, or is refused with an error line; none takes unbounded time
// or memory. Run under the sanitizers this also shows that no copy makes the importer read or write amiss.

#include "console/consoleTestSupport.h"
#include "support/byteMutation.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaImportExercise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace
{
std::string colladaSeed(const char* name)
{
   return VL2Test::readFileText(VL2Test::fixturePath("/collada/") + name);
}

bool printedAnError(const ConsoleTest::LevelCapture& capture)
{
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      if (line.level == ConsoleLogLevelError)
         return true;
   return false;
}

/// A copy with one to four numbers of the text (values, counts, offsets, strides, indices) replaced
/// by an extreme: the copy stays well-formed XML and reaches the readers.
std::string mutateNumbers(const std::string& source, std::mt19937& random)
{
   static const char* const extremes[] = {"-1",          "0",     "2147483647", "4294967296",
                                          "-2147483648", "1e30",  "-1e30",      "nan",
                                          "inf",         "65536", "3",          "0.0000001"};
   std::vector<std::pair<size_t, size_t>> numbers;
   for (size_t at = 0; at < source.size();)
   {
      if (std::isdigit(static_cast<unsigned char>(source[at])) &&
          (at == 0 || !std::isalnum(static_cast<unsigned char>(source[at - 1]))))
      {
         size_t end = at;
         while (end < source.size() &&
                (std::isdigit(static_cast<unsigned char>(source[end])) || source[end] == '.'))
            end++;
         numbers.push_back({at, end - at});
         at = end;
      }
      else
         at++;
   }
   std::string bytes = source;
   const U32 edits = 1 + random() % 4;
   // Replaced from the back so that earlier positions stay valid.
   std::vector<size_t> chosen;
   for (U32 e = 0; e < edits && !numbers.empty(); e++)
      chosen.push_back(random() % numbers.size());
   std::sort(chosen.rbegin(), chosen.rend());
   chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
   for (size_t index : chosen)
      bytes.replace(numbers[index].first, numbers[index].second, extremes[random() % std::size(extremes)]);
   return bytes;
}

class ColladaMutationTest : public ::testing::Test
{
protected:
   void SetUp() override { clearColladaDatabase(); }
   void TearDown() override { clearColladaDatabase(); }
};
} // namespace

TEST_F(ColladaMutationTest, HostileSeedsBuildBoundedShapesOrAreRefused)
{
   const struct
   {
      const char* fixture;
      const char* line;
   } cases[] = {
       {"instanceCycle.dae", "Failed to resolve instance_node with url=#loop"},
       {"instanceTree.dae", nullptr},
       {"entityBomb.dae", "entity declarations are not read"},
       {"longClip.dae", "forever"},
   };
   for (const auto& c : cases)
   {
      const std::string text = colladaSeed(c.fixture);
      ASSERT_FALSE(text.empty()) << c.fixture;
      ConsoleTest::LevelCapture capture;
      std::string exported;
      ColladaExercise::Built built;
      const U64 nodesBefore = ColladaAppNode::nodesMade();
      const ColladaExercise::Outcome outcome =
          ColladaExercise::importAndExport(text, &exported, nullptr, &built);
      // What was built stays within the shape's limits, and so does the work of building it: the
      // tree would instance two million nodes, the clip sample 30 billion keyframes.
      EXPECT_LE(ColladaAppNode::nodesMade() - nodesBefore, U64(2 * TSShape::MaxNodes + 2)) << c.fixture;
      EXPECT_LE(built.nodes, U64(TSShape::MaxNodes)) << c.fixture;
      EXPECT_LE(built.objects, U64(TSShape::MaxObjects)) << c.fixture;
      EXPECT_LE(built.samples, U64(4194304)) << c.fixture;
      EXPECT_LT(exported.size(), size_t(1) << 20) << c.fixture;
      EXPECT_NE(outcome, ColladaExercise::Outcome::BuiltInvalid) << c.fixture;
      if (outcome == ColladaExercise::Outcome::Refused)
      {
         EXPECT_TRUE(printedAnError(capture)) << c.fixture;
      }
      if (c.line)
      {
         bool found = false;
         for (const ConsoleTest::LevelCapture::Line& line : capture.all())
            found = found || line.text.find(c.line) != std::string::npos;
         EXPECT_TRUE(found) << c.fixture << ": " << c.line;
      }
      // No entity expanded to its billion characters.
      EXPECT_EQ(exported.find("lollollollollollollollollollollollollollollollollollol"), std::string::npos);
   }
}

TEST_F(ColladaMutationTest, FourThousandMutantsBuildOrAreRefused)
{
   const std::vector<std::string> sources = {colladaSeed("box.dae"),      colladaSeed("limb.dae"),
                                             colladaSeed("oddname.dae"),  colladaSeed("instanceCycle.dae"),
                                             colladaSeed("longClip.dae"), colladaSeed("morph.dae"),
                                             colladaSeed("placed.dae")};
   for (const std::string& source : sources)
      ASSERT_FALSE(source.empty());
   const long residentBefore = VL2Test::maxResidentKilobytes();
   std::mt19937 random(20260328u);
   U32 built = 0;
   U32 refused = 0;
   for (U32 n = 0; n < 4000; n++)
   {
      // Every other copy has damaged bytes (mostly refused as XML); the others damaged numbers.
      const std::string& source = sources[(n / 2) % sources.size()];
      const std::string mutant =
          n % 2 == 0 ? VL2Test::mutateBytes(source, random, 120) : mutateNumbers(source, random);
      ConsoleTest::LevelCapture capture;
      std::string exported;
      String reason;
      const ColladaExercise::Outcome outcome = ColladaExercise::importAndExport(mutant, &exported, &reason);
      ASSERT_NE(outcome, ColladaExercise::Outcome::BuiltInvalid) << n << ": " << reason.chars() << "\n"
                                                                 << mutant;
      if (outcome == ColladaExercise::Outcome::Refused)
      {
         refused++;
         ASSERT_TRUE(printedAnError(capture)) << n << "\n" << mutant;
         continue;
      }
      built++;
      // What was built exports as a document that parses again.
      ASSERT_NE(
          openColladaDocumentFromMemory("/colladaExercise/again.dae", exported.data(), U32(exported.size())),
          nullptr)
          << n;
      clearColladaDatabase();
   }
   EXPECT_GT(built, 1000u);
   EXPECT_GT(refused, 1000u);
   // The address sanitizer keeps freed blocks in quarantine and shadows every byte it hands out,
   // so the same work holds about twice the memory there; the bound still catches growth without
   // end.
#if defined(VL2_ADDRESS_SANITIZER)
   const long boundKilobytes = 2048L * 1024;
#else
   const long boundKilobytes = 512L * 1024;
#endif
   EXPECT_LT(VL2Test::maxResidentKilobytes() - residentBefore, boundKilobytes) << "kilobytes";
}
