// The shape files beside the shape script tests (tests/scripts/gameObjects/shapes/) are the test
// shapes as the builder writes them; a builder change shows here before the scripts go stale.
// Run with VL2_WRITE_SCRIPT_SHAPES=1 to write them again.

#include "gameObjects/player/bipedShape.h"
#include "support/testPaths.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ScriptShapeFilesTest, MatchTheBuilder)
{
   const struct
   {
      const char* name;
      std::function<std::unique_ptr<TSShape>()> make;
   } shapes[] = {
       {"box.dts", [] { return TSShapeTest::makeShapeBox(); }},
       {"itemBox.dts", [] { return TSShapeTest::makeItemBox(); }},
       {"biped.dts", [] { return PlayerTestSupport::makeBiped(PlayerTestSupport::defaultSequences()); }},
       {"gun.dts", [] { return PlayerTestSupport::makeGun(true); }},
   };
   const bool write = std::getenv("VL2_WRITE_SCRIPT_SHAPES") != nullptr;
   for (const auto& shape : shapes)
   {
      const std::string path = VL2Test::sourcePath("/tests/scripts/gameObjects/shapes/") + shape.name;
      const std::string bytes = TSShapeTest::writeShape(*shape.make());
      if (write)
         std::ofstream(path, std::ios::binary) << bytes;
      // In lower case: the shape's names are written in the spelling the process interned first.
      EXPECT_TRUE(VL2Test::lowerCase(readFile(path)) == VL2Test::lowerCase(bytes))
          << path << " differs from the builder's shape";
   }
}
} // namespace
