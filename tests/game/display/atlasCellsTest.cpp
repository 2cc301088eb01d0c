// The ".tai" atlases of the display objects: only a name whose extension is exactly "tai" loads,
// and a cell's texture rectangle is its share of the atlas, the whole texture where no cell applies.

#include "game/display/atlasCells.h"

#include "core/gameVolume.h"
#include "core/util/str.h"
#include "gui/utility/textureAtlas.h"

#include <gtest/gtest.h>

TEST(AtlasCells, OnlyTheExactExtensionLoadsAndCellsAreTheirShare)
{
   GameVolume game(false);
   const char* const text = "!256\t128\nmove\t\t,\t0,\t2D,\t128,\t32,\t0,\t64,\t32\n";
   for (const char* name : {"art/cells.tai", "art/cells.TAI", "art/cells.Tai", "art/cells.txt"})
      game.folder().write(name, text);
   const struct
   {
      const char* path;
      bool loads;
   } rows[] = {
       {"game:/art/cells.tai", true},  {"game:/art/cells.TAI", false},   {"game:/art/cells.Tai", false},
       {"game:/art/cells.txt", false}, {"game:/art/missing.tai", false}, {"", false},
   };
   for (const auto& row : rows)
   {
      std::unique_ptr<TextureAtlas> atlas = loadTaiAtlas(String(row.path));
      EXPECT_EQ(atlas != nullptr, row.loads) << row.path;
      F32 u, v, du, dv;
      atlasCellRect(atlas.get(), 0, u, v, du, dv);
      if (row.loads)
      {
         ASSERT_EQ(atlas->entries.size(), 1u);
         EXPECT_FLOAT_EQ(u, 0.5f);
         EXPECT_FLOAT_EQ(v, 0.25f);
         EXPECT_FLOAT_EQ(du, 0.25f);
         EXPECT_FLOAT_EQ(dv, 0.25f);
         // An entry the atlas does not hold maps the whole texture.
         for (S32 entry : {-1, 1})
         {
            atlasCellRect(atlas.get(), entry, u, v, du, dv);
            EXPECT_EQ(Point4F(u, v, du, dv), Point4F(0, 0, 1, 1)) << entry;
         }
      }
      else
         EXPECT_EQ(Point4F(u, v, du, dv), Point4F(0, 0, 1, 1)) << row.path;
   }
}
