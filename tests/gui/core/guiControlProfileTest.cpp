// Profiles: bitmap arrays cut from pictures ImageMagick makes, the atlas path through a ".tai"
// index, the counts of users and awake users, and packing profiles' cells into an atlas that reads
// back to the same pixels.

#include "gui/core/guiControlProfile.h"

#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureObject.h"
#include "gui/guiTestSupport.h"
#include "gui/utility/textureAtlas.h"
#include "gui/utility/textureAtlasCache.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/// ImageMagick arguments drawing a picture of 'width' x 'height' in the separator colour red with
/// the given cells filled: each cell's left half blue and right half green, so none is one colour.
std::vector<std::string> gridPicture(S32 width, S32 height, const std::vector<RectI>& cells)
{
   std::vector<std::string> args = {"-size", std::to_string(width) + "x" + std::to_string(height), "xc:red"};
   for (const RectI& cell : cells)
   {
      const S32 x = cell.point.x, y = cell.point.y, r = x + cell.extent.x - 1, b = y + cell.extent.y - 1;
      const S32 half = x + cell.extent.x / 2;
      args.insert(args.end(), {"-fill", "blue", "-draw",
                               "rectangle " + std::to_string(x) + "," + std::to_string(y) + " " +
                                   std::to_string(half - 1) + "," + std::to_string(b)});
      args.insert(args.end(), {"-fill", "lime", "-draw",
                               "rectangle " + std::to_string(half) + "," + std::to_string(y) + " " +
                                   std::to_string(r) + "," + std::to_string(b)});
   }
   return args;
}

/// The cells of a grid of 'columns' x 'rows' cells of w x h: a separator row above each row of
/// cells and a separator column after each cell, the first cell of a row at x = 0.
std::vector<RectI> gridCells(S32 columns, S32 rows, S32 w, S32 h)
{
   std::vector<RectI> cells;
   for (S32 row = 0; row < rows; row++)
      for (S32 column = 0; column < columns; column++)
         cells.push_back(RectI(column * (w + 1), 1 + row * (h + 1), w, h));
   return cells;
}

class GuiControlProfileTest : public GuiTest::GuiFixture
{
protected:
   GuiControlProfile* profile(const char* name, const char* body)
   {
      eval((std::string("new GuiControlProfile(") + name + ") { " + body + " };").c_str());
      return named<GuiControlProfile>(name);
   }
   std::vector<RectI> cellsOf(GuiControlProfile* p)
   {
      std::vector<RectI> cells;
      p->constructBitmapArray();
      for (const RectI& cell : p->bitmapArrayRects())
         cells.push_back(cell);
      return cells;
   }
};

std::string cellsText(const std::vector<RectI>& cells)
{
   std::ostringstream text;
   for (const RectI& c : cells)
      text << "(" << c.point.x << "," << c.point.y << "," << c.extent.x << "," << c.extent.y << ")";
   return text.str();
}
} // namespace

TEST_F(GuiControlProfileTest, BitmapArraysAreCutAlongTheTopLeftPixelsColour)
{
   TextureAtlasCache::smEnabled = false;
   const std::vector<RectI> grid = gridCells(3, 2, 4, 3);
   writeImage("art/grid.png", gridPicture(16, 9, grid));
   // Blue everywhere but the top-left pixel: one cell below the first row.
   writeImage("art/plain.png", {"-size", "6x5", "xc:blue", "-fill", "red", "-draw", "point 0,0"});
   // The whole first column is red: no cell at all.
   writeImage("art/column.png", {"-size", "6x5", "xc:blue", "-fill", "red", "-draw", "line 0,0 0,4"});

   struct Case
   {
      const char* bitmap;
      std::vector<RectI> cells;
   } cases[] = {
       {"art/grid", grid},
       {"art/plain", {RectI(0, 1, 6, 4)}},
       {"art/column", {}},
   };
   for (const Case& c : cases)
   {
      GuiControlProfile* p = profile("CutProfile", (std::string("bitmap = \"") + c.bitmap + "\";").c_str());
      EXPECT_EQ(cellsText(cellsOf(p)), cellsText(c.cells)) << c.bitmap;
      EXPECT_EQ(p->bitmapArrayRect(U32(c.cells.size())), RectI()) << c.bitmap;
      p->deleteObject();
   }
   TextureAtlasCache::smEnabled = true;
}

TEST_F(GuiControlProfileTest, AtlasIndexEntriesGiveCellsAndOutsideNumbersAreRefused)
{
   const char* index = "!64\t32\n"
                       "art/skin/1\t\t,\t0,\t2D,\t10,\t0,\t0,\t5,\t5\n"
                       "ART/SKIN/0\t\t,\t0,\t2D,\t0,\t0,\t0,\t4,\t4\n"
                       "art/skin/4096\t\t,\t0,\t2D,\t0,\t0,\t0,\t1,\t1\n"
                       "art/skin/3\t\t,\t0,\t2D,\t60,\t30,\t0,\t9,\t9\n"
                       "art/skinny/0\t\t,\t0,\t2D,\t1,\t1,\t0,\t1,\t1\n"
                       "art/skin/x\t\t,\t0,\t2D,\t1,\t1,\t0,\t1,\t1\n";
   MemStream stream(U32(std::strlen(index)), const_cast<char*>(index), true, false);
   TextureAtlas atlas;
   TextureAtlas::read(atlas, stream);

   Vector<RectI> cells;
   mCapture.clear();
   ASSERT_TRUE(GuiControlProfile::atlasCells(atlas, "art/skin", Point2I(64, 32), cells));
   // Cell 2 is skipped by the index and stays empty; cell 3 is cut at the picture's edge; 4096 is
   // refused with a warning.
   EXPECT_EQ(cellsText(std::vector<RectI>(cells.begin(), cells.end())),
             cellsText({RectI(0, 0, 4, 4), RectI(10, 0, 5, 5), RectI(), RectI(60, 30, 4, 2)}));
   bool warned = false;
   for (const auto& line : mCapture.all())
      warned = warned || line.text.find("art/skin/4096") != std::string::npos;
   EXPECT_TRUE(warned);
   EXPECT_FALSE(GuiControlProfile::atlasCells(atlas, "art/other", Point2I(64, 32), cells));
   EXPECT_TRUE(cells.empty());
}

TEST_F(GuiControlProfileTest, ProfilesUseTheAtlasWhenItListsTheirBitmap)
{
   const std::vector<RectI> grid = gridCells(2, 1, 6, 4);
   writeImage("art/gui/profileBitmaps.png", gridPicture(20, 8, {RectI(2, 1, 6, 4), RectI(10, 3, 6, 4)}));
   std::ofstream(gameFile("art/gui/profileBitmaps.tai")) << "!20\t8\n"
                                                         << "art/pair/0\t\t,\t0,\t2D,\t2,\t1,\t0,\t6,\t4\n"
                                                         << "art/pair/1\t\t,\t0,\t2D,\t10,\t3,\t0,\t6,\t4\n";
   writeImage("art/single.png", gridPicture(8, 6, gridCells(1, 1, 6, 4)));
   TextureAtlasCache::release();

   GuiControlProfile* packed = profile("PackedProfile", "bitmap = \"art/pair\";");
   EXPECT_EQ(cellsText(cellsOf(packed)), cellsText({RectI(2, 1, 6, 4), RectI(10, 3, 6, 4)}));
   EXPECT_TRUE(packed->usesAtlas());
   ASSERT_NE(packed->texture(), nullptr);
   EXPECT_EQ(packed->texture()->getBitmapSize().x, 20u);

   // A bitmap the atlas does not list is cut from its own picture.
   GuiControlProfile* own = profile("OwnProfile", "bitmap = \"art/single\";");
   EXPECT_EQ(cellsText(cellsOf(own)), cellsText({RectI(0, 1, 6, 4)}));
   EXPECT_FALSE(own->usesAtlas());
}

TEST_F(GuiControlProfileTest, AwakeUsersLoadTheTextureAndTheLastOneReleasesIt)
{
   TextureAtlasCache::smEnabled = false;
   writeImage("art/counted.png", gridPicture(8, 6, gridCells(1, 1, 6, 4)));
   GuiControlProfile* p = profile("CountedProfile", "bitmap = \"art/counted\"; fontType = \"Arial\";");
   eval("new GuiControl(First) { profile = CountedProfile; };"
        "new GuiControl(Second) { profile = CountedProfile; };");
   GuiControl* first = named("First");
   GuiControl* second = named("Second");
   EXPECT_EQ(p->useCount(), 2);
   EXPECT_EQ(p->loadCount(), 0);
   EXPECT_EQ(p->texture(), nullptr);

   first->awaken();
   EXPECT_EQ(p->loadCount(), 1);
   ASSERT_NE(p->texture(), nullptr);
   GFXTextureObject* loaded = p->texture();
   EXPECT_NE(p->font(), nullptr);
   second->awaken();
   EXPECT_EQ(p->loadCount(), 2);
   EXPECT_EQ(p->texture(), loaded);

   first->sleep();
   EXPECT_NE(p->texture(), nullptr);
   second->sleep();
   EXPECT_EQ(p->loadCount(), 0);
   // The texture goes with the last awake user; the font and the cells stay.
   EXPECT_EQ(p->texture(), nullptr);
   EXPECT_NE(p->font(), nullptr);
   EXPECT_EQ(p->bitmapArrayCount(), 1u);

   // A bitmap named "texhandle" is never read from a file.
   mCapture.clear();
   GuiControlProfile* handle = profile("HandleProfile", "bitmap = \"TexHandle\";");
   handle->incLoadCount();
   handle->decLoadCount();
   EXPECT_EQ(handle->texture(), nullptr);
   for (const auto& line : mCapture.all())
      EXPECT_EQ(line.text.find("Failed to load profile bitmap"), std::string::npos) << line.text;

   first->deleteObject();
   EXPECT_EQ(p->useCount(), 1);
   TextureAtlasCache::smEnabled = true;
}

TEST_F(GuiControlProfileTest, PackedCellsReadBackThroughTheAtlasWithTheirPixels)
{
   TextureAtlasCache::smEnabled = false;
   writeImage("art/one.png", gridPicture(16, 9, gridCells(3, 2, 4, 3)));
   writeImage("art/two.png", gridPicture(13, 7, gridCells(2, 1, 5, 5)));
   GuiControlProfile* a = profile("PackA", "bitmap = \"art/one\";");
   GuiControlProfile* b = profile("PackB", "bitmap = \"art/two\";");
   // A third profile with the first one's bitmap adds nothing.
   GuiControlProfile* c = profile("PackC", "bitmap = \"art/one\";");

   Vector<TextureAtlasImage*> pieces;
   Vector<GBitmap*> bitmaps;
   for (GuiControlProfile* p : {a, b, c})
      p->collectAtlasPieces(pieces, bitmaps, 4);
   ASSERT_EQ(pieces.size(), 8u);
   EXPECT_EQ(bitmaps.size(), 8u);
   EXPECT_STREQ(pieces[0]->name, ConsoleTest::intern("art/one/0"));
   EXPECT_STREQ(pieces[7]->name, ConsoleTest::intern("art/two/1"));
   EXPECT_EQ(pieces[6]->index, 6);

   std::filesystem::create_directories(gameFile("art/gui"));
   ASSERT_TRUE(TextureAtlasPacker::packAndWrite(pieces, 0, "art/gui/profileBitmaps.tai",
                                                "art/gui/profileBitmaps.png"));
   for (TextureAtlasImage* piece : pieces)
      delete piece;
   std::string output;
   EXPECT_EQ(VL2Test::runProgram({"/usr/bin/pngcheck", gameFile("art/gui/profileBitmaps.png")}, &output), 0)
       << output;

   // Through the atlas, every cell has its size and its pixels back.
   TextureAtlasCache::smEnabled = true;
   TextureAtlasCache::release();
   Resource<GBitmap> source = GBitmap::load(Korvex::Path("art/one"));
   Resource<GBitmap> packed = GBitmap::load(Korvex::Path("art/gui/profileBitmaps"));
   ASSERT_TRUE(source.getPointer() && packed.getPointer());
   GuiControlProfile* reader = profile("PackReader", "bitmap = \"art/one\";");
   const std::vector<RectI> original = gridCells(3, 2, 4, 3);
   const std::vector<RectI> read = cellsOf(reader);
   ASSERT_TRUE(reader->usesAtlas());
   ASSERT_EQ(read.size(), original.size());
   for (U32 i = 0; i < read.size(); i++)
   {
      ASSERT_EQ(read[i].extent, original[i].extent) << i;
      for (S32 y = 0; y < read[i].extent.y; y++)
         for (S32 x = 0; x < read[i].extent.x; x++)
         {
            ColorI want, got;
            source->readPixel(U32(original[i].point.x + x), U32(original[i].point.y + y), want);
            packed->readPixel(U32(read[i].point.x + x), U32(read[i].point.y + y), got);
            ASSERT_EQ(got, want) << "cell " << i << " at " << x << "," << y;
         }
   }
}
