// Profiles: bitmap arrays cut from pictures ImageMagick makes, the atlas path through a ".tai"
// index, the counts of users and awake users, and packing profiles' cells into an atlas that reads
// back to the same pixels.

#include "gui/core/guiControlProfile.h"

#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureObject.h"
#include "gui/core/guiBitmapArray.h"
#include "gui/guiTestSupport.h"
#include "gui/utility/ninePart.h"
#include "gui/utility/textureAtlas.h"
#include "gui/utility/textureAtlasCache.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <strings.h>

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

namespace
{
/// A side x side image whose first column is separator on every other row and whose other rows
/// are separator on every other pixel: bands one row high of cells one pixel wide, each cell's
/// column free of separators down to the bottom.
GBitmap stripedImage(U32 side)
{
   GBitmap bitmap(side, side, false, GFXFormatR8G8B8A8);
   bitmap.fill(ColorI(200, 10, 10));
   const ColorI separator(255, 0, 255);
   for (U32 y = 0; y < side; y++)
      for (U32 x = 0; x < side; x++)
         if ((x == 0 && y % 2 == 0) || (y % 2 == 1 && x > 0 && x % 2 == 0))
            bitmap.writePixel(x, y, separator);
   return bitmap;
}

/// The pixels read by one cut, and the cells it copied as its list grew.
U64 cutReads(const GBitmap& bitmap, Vector<RectI>& cells, U64& moved)
{
   const U64 before = GuiBitmapArray::pixelsRead(), movedBefore = GuiBitmapArray::cellsMoved();
   EXPECT_TRUE(GuiBitmapArray::cut(bitmap, cells));
   moved = GuiBitmapArray::cellsMoved() - movedBefore;
   return GuiBitmapArray::pixelsRead() - before;
}
} // namespace

TEST_F(GuiControlProfileTest, CuttingAStripedImageGrowsWithItsPixels)
{
   // The large image is the skin of 4096 x 4096 that took 75 s to cut; the sanitizer trees cut
   // a sixty-fourth of it.
#if defined(VL2_ADDRESS_SANITIZER)
   const U32 side = 256;
#else
   const U32 side = 2048;
#endif
   Vector<RectI> small, large;
   const GBitmap smallImage = stripedImage(side), largeImage = stripedImage(2 * side);
   U64 smallMoved = 0, largeMoved = 0;
   const U64 smallReads = cutReads(smallImage, small, smallMoved),
             largeReads = cutReads(largeImage, large, largeMoved);
   // Four times the pixels: the same bands at twice the count, each cell a column down to the
   // next separator of its column.
   EXPECT_EQ(small.size(), (side / 2) * (side / 2));
   // Walking each cell's column down anew reads the large image eight times as often or more.
   EXPECT_LT(largeReads, 6 * smallReads) << smallReads << " pixels read, then " << largeReads;
   EXPECT_LE(largeReads, 4u * U64(2 * side) * U64(2 * side));
   // The list of cells grows geometrically: growing it 16 cells at a time copies it sixteen times
   // as often at four times the cells (the 4096 x 4096 skin's two million cells hung in the copies).
   EXPECT_LT(largeMoved, 6 * smallMoved) << smallMoved << " cells copied, then " << largeMoved;
   EXPECT_LE(largeMoved, 2u * U64(large.size()));
   ASSERT_FALSE(large.empty());
   EXPECT_EQ(large[0], RectI(0, 1, 2, 1));
   EXPECT_EQ(large[1], RectI(3, 1, 1, S32(2 * side - 1)));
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

TEST_F(GuiControlProfileTest, PackingEveryProfileGivesOneAtlasOfTheirCellsAndNinePartImages)
{
   TextureAtlasCache::smEnabled = false;
   NinePart::clearCache();
   writeImage("art/one.png", gridPicture(16, 9, gridCells(3, 2, 4, 3)));
   // Cell 0 is one colour, cell 1 two colours.
   writeImage("art/flat.png",
              {"-size", "11x6", "xc:red", "-fill", "yellow", "-draw", "rectangle 0,1 4,5", "-fill", "blue",
               "-draw", "rectangle 6,1 7,5", "-fill", "lime", "-draw", "rectangle 8,1 10,5"});
   writeImage("art/frame.png", gridPicture(15, 13, gridCells(3, 3, 4, 3)));
   profile("PackOne", "bitmap = \"art/one\";");
   profile("PackFlat", "bitmap = \"art/flat\";");
   profile("PackFramed", "bitmap = \"art/one\"; ninePart1Image = \"art/frame\";");

   mCapture.clear();
   eval("packTextureAtlasFromGuiProfiles(1, 4, 6);");
   std::string output;
   ASSERT_EQ(VL2Test::runProgram({"/usr/bin/pngcheck", gameFile("art/gui/profileBitmaps.png")}, &output), 0)
       << output;

   TextureAtlas atlas;
   {
      std::unique_ptr<FileStream> index(
          FileStream::openNew("art/gui/profileBitmaps.tai", Korvex::FS::File::Read));
      ASSERT_TRUE(index);
      TextureAtlas::read(atlas, *index);
   }
   // Six cells of the shared bitmap (once), two of the flat one, nine of the frame.
   ASSERT_EQ(atlas.entries.size(), 17u);
   Resource<GBitmap> packed = GBitmap::load(Korvex::Path("art/gui/profileBitmaps"));
   ASSERT_TRUE(packed.getPointer());
   EXPECT_EQ(F32(packed->getWidth()), atlas.width);

   const struct
   {
      const char* bitmap;
      std::vector<RectI> cells;
   } sources[] = {{"art/one", gridCells(3, 2, 4, 3)},
                  {"art/flat", {RectI(0, 1, 5, 5), RectI(6, 1, 5, 5)}},
                  {"art/frame", gridCells(3, 3, 4, 3)}};
   U32 checked = 0;
   for (const auto& source : sources)
   {
      Resource<GBitmap> picture = GBitmap::load(Korvex::Path(source.bitmap));
      ASSERT_TRUE(picture.getPointer()) << source.bitmap;
      Vector<RectI> cells;
      ASSERT_TRUE(GuiControlProfile::atlasCells(
          atlas, source.bitmap, Point2I(S32(packed->getWidth()), S32(packed->getHeight())), cells));
      ASSERT_EQ(cells.size(), source.cells.size()) << source.bitmap;
      for (U32 i = 0; i < cells.size(); i++, checked++)
      {
         const RectI& got = cells[i];
         const RectI& want = source.cells[i];
         // The cell starts one border pixel into a slot aligned to 4.
         EXPECT_EQ((got.point.x - 1) % 4, 0) << source.bitmap << " " << i;
         EXPECT_EQ((got.point.y - 1) % 4, 0) << source.bitmap << " " << i;
         const bool solid = std::string(source.bitmap) == "art/flat" && i == 0;
         ASSERT_EQ(got.extent, solid ? Point2I(6, 6) : want.extent) << source.bitmap << " " << i;
         for (S32 y = -1; y <= got.extent.y; y++)
            for (S32 x = -1; x <= got.extent.x; x++)
            {
               // The border repeats the edge rows and columns; its corners stay clear.
               const bool outX = x < 0 || x == got.extent.x, outY = y < 0 || y == got.extent.y;
               ColorI expected(0, 0, 0, 0), actual;
               if (!(outX && outY))
               {
                  const S32 sx = solid ? 0 : std::clamp(x, 0, want.extent.x - 1);
                  const S32 sy = solid ? 0 : std::clamp(y, 0, want.extent.y - 1);
                  picture->readPixel(U32(want.point.x + sx), U32(want.point.y + sy), expected);
               }
               packed->readPixel(U32(got.point.x + x), U32(got.point.y + y), actual);
               ASSERT_EQ(actual, expected) << source.bitmap << " cell " << i << " at " << x << "," << y;
            }
      }
   }
   EXPECT_EQ(checked, 17u);

   // With the atlas on, the nine-part image takes its pieces from it.
   TextureAtlasCache::smEnabled = true;
   TextureAtlasCache::release();
   NinePart::clearCache();
   NinePart* frame = NinePart::find("art/frame");
   EXPECT_EQ(frame->rects().size(), 9u);
   ASSERT_NE(frame->texture(), nullptr);
   EXPECT_EQ(frame->texture()->getBitmapSize().x, packed->getWidth());
   NinePart::clearCache();

   // Refused arguments write nothing new.
   std::filesystem::remove(gameFile("art/gui/profileBitmaps.tai"));
   mCapture.clear();
   eval("packTextureAtlasFromGuiProfiles(1, 0);");
   EXPECT_FALSE(std::filesystem::exists(gameFile("art/gui/profileBitmaps.tai")));
   ASSERT_FALSE(takeLines().empty());
}

TEST_F(GuiControlProfileTest, PackingAddsEachNinePartImageOnceWithSolidPiecesAsSquares)
{
   TextureAtlasCache::smEnabled = false;
   NinePart::clearCache();
   // Nine pieces of 4 x 3; the image alone names them: neither profile has a bitmap.
   writeImage("art/sharedFrame.png", gridPicture(15, 13, gridCells(3, 3, 4, 3)));
   writeImage("art/flatFrame.png",
              {"-size", "15x13", "xc:red", "-fill", "yellow", "-draw", "rectangle 0,1 13,12", "-fill", "red",
               "-draw", "line 4,0 4,12", "-draw", "line 9,0 9,12", "-draw", "line 14,0 14,12", "-draw",
               "line 0,4 14,4", "-draw", "line 0,8 14,8"});
   profile("SkinOne", "ninePart1Image = \"art/sharedFrame\";");
   profile("SkinTwo", "ninePart3Image = \"art/sharedFrame\"; ninePart4Image = \"art/flatFrame\";");
   // The solid size defaults to 8.
   eval("packTextureAtlasFromGuiProfiles(0, 1);");
   TextureAtlas atlas;
   {
      std::unique_ptr<FileStream> index(
          FileStream::openNew("art/gui/profileBitmaps.tai", Korvex::FS::File::Read));
      ASSERT_TRUE(index);
      TextureAtlas::read(atlas, *index);
   }
   ASSERT_EQ(atlas.entries.size(), 18u);
   // Names compare without letter case: the shared intern table keeps the first spelling it saw.
   U32 skin = 0, plain = 0;
   for (const TextureAtlasEntry& entry : atlas.entries)
   {
      const std::string name = entry.name;
      if (strncasecmp(name.c_str(), "art/sharedFrame/", 16) == 0)
      {
         skin++;
         EXPECT_EQ(entry.solid, 0) << name;
         EXPECT_EQ(Point2I(entry.width, entry.height), Point2I(4, 3)) << name;
      }
      else if (strncasecmp(name.c_str(), "art/flatFrame/", 14) == 0)
      {
         plain++;
         // Pieces of one colour shrink to squares of the solid size.
         EXPECT_EQ(entry.solid, 1) << name;
         EXPECT_EQ(Point2I(entry.width, entry.height), Point2I(8, 8)) << name;
      }
   }
   EXPECT_EQ(skin, 9u);
   EXPECT_EQ(plain, 9u);
   NinePart::clearCache();
   TextureAtlasCache::smEnabled = true;
}

TEST_F(GuiControlProfileTest, NewProfilesStartFromTheDefaultProfileSaveForTheirOwnDefaults)
{
   eval("GuiDefaultProfile.tab = true; GuiDefaultProfile.canKeyFocus = true; GuiDefaultProfile.opaque = true;"
        "GuiDefaultProfile.textOffset = \"2 3\"; GuiDefaultProfile.cursorColor = \"1 2 3 4\";"
        "GuiDefaultProfile.justify = \"center\"; GuiDefaultProfile.returnTab = true;"
        "GuiDefaultProfile.numbersOnly = true; GuiDefaultProfile.autoSizeHeight = true;"
        "GuiDefaultProfile.fontColorLink = \"9 8 7 6\"; GuiDefaultProfile.bevelColorLL = \"5 5 5 5\";"
        "GuiDefaultProfile.profileForChildren = \"GuiTooltipProfile\";"
        "GuiDefaultProfile.mouseOverSelected = true; GuiDefaultProfile.stretchBG = false;"
        "GuiDefaultProfile.ninePart1Offset = \"3 4\"; GuiDefaultProfile.category = \"Base\";");
   GuiControlProfile* copied = profile("Copied", "");
   const char* const copiedFields[] = {
       "tab",
       "canKeyFocus",
       "opaque",
       "modal",
       "border",
       "fontType",
       "fontSize",
       "fillColor",
       "borderColor",
       "fontColor",
       "fontColorLink",
       "bevelColorLL",
       "textOffset",
       "cursorColor",
       "justify",
       "returnTab",
       "numbersOnly",
       "autoSizeHeight",
       "profileForChildren",
   };
   for (const char* field : copiedFields)
      EXPECT_EQ(eval((std::string("return Copied.") + field + ";").c_str()),
                eval((std::string("return GuiDefaultProfile.") + field + ";").c_str()))
          << field;
   EXPECT_EQ(copied->getChildrenProfile(), named<GuiControlProfile>("GuiTooltipProfile"));

   // These keep their own defaults, and a profile made while no default profile exists has them all.
   struct Own
   {
      const char* field;
      const char* value;
   };
   const Own own[] = {
       {"mouseOverSelected", "0"}, {"stretchBG", "1"}, {"ninePart1Offset", "0 0"}, {"category", ""}};
   for (const Own& row : own)
      EXPECT_EQ(eval((std::string("return Copied.") + row.field + ";").c_str()), row.value) << row.field;
   eval("GuiDefaultProfile.delete();");
   profile("Unseeded", "");
   const Own plain[] = {{"fillColor", "255 0 255 255"},
                        {"fontColorLink", "255 0 255 255"},
                        {"border", "1"},
                        {"borderThickness", "1"},
                        {"fontType", "Arial"},
                        {"fontSize", "10"},
                        {"tab", "0"},
                        {"stretchBG", "1"},
                        {"profileForChildren", ""}};
   for (const Own& row : plain)
      EXPECT_EQ(eval((std::string("return Unseeded.") + row.field + ";").c_str()), row.value) << row.field;
}

// Pop-up lists draw with the children profile: one that is deleted is forgotten by every profile that
// resolved it, itself or by copying from the default profile, and one made again under the name is
// found anew.
TEST_F(GuiControlProfileTest, ADeletedChildrenProfileIsForgottenAndFoundAgainByName)
{
   GuiControlProfile* child = profile("ChildLook", "");
   eval("GuiDefaultProfile.profileForChildren = \"ChildLook\";");
   GuiControlProfile* base = named<GuiControlProfile>("GuiDefaultProfile");
   ASSERT_EQ(base->getChildrenProfile(), child);
   GuiControlProfile* own = profile("OwnLook", "profileForChildren = \"ChildLook\";");
   GuiControlProfile* copied = profile("CopiedLook", "");
   const struct
   {
      const char* what;
      GuiControlProfile* profile;
   } users[] = {{"the default profile", base}, {"its own name", own}, {"copied from the default", copied}};
   for (const auto& user : users)
      ASSERT_EQ(user.profile->getChildrenProfile(), child) << user.what;

   child->deleteObject();
   for (const auto& user : users)
      EXPECT_EQ(user.profile->getChildrenProfile(), nullptr) << user.what;

   GuiControlProfile* again = profile("ChildLook", "");
   for (const auto& user : users)
      EXPECT_EQ(user.profile->getChildrenProfile(), again) << user.what;
}

// A font field set while the profile is awake takes a new font at once; one set while asleep
// waits for the next awake user. A new bitmap while awake is loaded and cut at once.
TEST_F(GuiControlProfileTest, FieldsSetWhileAwakeReloadTheFontAndTheBitmap)
{
   TextureAtlasCache::smEnabled = false;
   writeImage("art/oneCell.png", gridPicture(8, 6, gridCells(1, 1, 6, 4)));
   writeImage("art/twoCells.png", gridPicture(15, 6, gridCells(2, 1, 6, 4)));
   GuiControlProfile* p =
       profile("ReloadProfile", "bitmap = \"art/oneCell\"; fontType = \"Arial\"; fontSize = 10;");
   eval("ReloadProfile.fontSize = 12;");
   EXPECT_EQ(p->font(), nullptr);

   p->incLoadCount();
   ASSERT_NE(p->font(), nullptr);
   EXPECT_EQ(p->font()->getSize(), 12u);
   EXPECT_EQ(p->bitmapArrayCount(), 1u);
   eval("ReloadProfile.FONTSIZE = 14;");
   ASSERT_NE(p->font(), nullptr);
   EXPECT_EQ(p->font()->getSize(), 14u);

   eval("ReloadProfile.bitmap = \"art/twoCells\";");
   EXPECT_NE(p->texture(), nullptr);
   EXPECT_EQ(p->bitmapArrayCount(), 2u);
   p->decLoadCount();

   // Asleep, a new bitmap is only named: nothing is loaded or cut until an awake user comes.
   eval("ReloadProfile.bitmap = \"art/oneCell\";");
   EXPECT_EQ(p->texture(), nullptr);
   EXPECT_EQ(p->bitmapArrayCount(), 2u);
   TextureAtlasCache::smEnabled = true;
}

// The GUI's three texture profiles: GUI art is never reduced and loads once; the profile bitmaps and
// arrays (atlas cells among them) keep one level and their source bitmap, which cutting reads.
TEST(GuiTextureProfiles, KindFlagsAndCompression)
{
   struct Case
   {
      const GFXTexProfile* profile;
      const char* name;
      U32 flags;
   };
   const Case cases[] = {
       {&GFXDefaultGUIProfile, "GFXDefaultGUIProfile", 97},
       {&GFXAtlasGUIProfile, "GFXAtlasGUIProfile", 227},
       {&GFXGuiCursorProfile, "GFXGuiCursorProfile", 33},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_STREQ(c.profile->getName().chars(), c.name);
      EXPECT_EQ(c.profile->getType(), GFXTexProfile::DiffuseMap);
      EXPECT_EQ((c.profile->getProfileWord() >> 2) & 0x7FFu, c.flags);
      EXPECT_EQ(c.profile->getCompression(), GFXTexProfile::NONE);
   }
}
