/*
 * Checks three things: how image cells are laid out in a square atlas, how the text index of an
 * atlas is read, and what the script call packTextureAtlas writes to disk. The packing tests use
 * records without pixels and turn the resulting nodes into plain rectangles that can be compared
 * and printed. The index test feeds literal text through a memory stream. The tests on the
 * AtlasFiles fixture write small PNG files into a game volume, run the script call on them and
 * open what it left there.
 */
#include "gui/utility/textureAtlas.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Size
{
   S32 w, h;
};

/// Image records of the sizes (no pixels), packed with the border and alignment.
class Images
{
public:
   // Builds one record per size. A cell side is the image side plus the border on both ends,
   // rounded up to the alignment: 10 with border 2 and alignment 8 gives 14, then 16.
   Images(std::initializer_list<Size> sizes, S32 border, S32 alignment)
   {
      for (const Size& s : sizes)
      {
         TextureAtlasImage* image = new TextureAtlasImage();
         // Read before the push, so the index equals the record's position in the list;
         // placements() relies on that when it uses a node's image number as a slot.
         image->index = S32(list.size());
         image->width = s.w;
         image->height = s.h;
         image->packedWidth = TextureAtlasPacker::packedSide(s.w, border, alignment);
         image->packedHeight = TextureAtlasPacker::packedSide(s.h, border, alignment);
         list.push_back(image);
      }
   }
   // The list holds plain pointers made with new, so the records are freed here and must outlast
   // the pack() call that uses them.
   ~Images()
   {
      for (TextureAtlasImage* image : list)
         delete image;
   }
   Vector<TextureAtlasImage*> list;
};

// Common form for tree nodes and index entries. In a tree, image is -1 for a node that holds no
// image.
struct NodeRect
{
   S32 x, y, w, h, image;
   bool operator==(const NodeRect& o) const
   {
      return x == o.x && y == o.y && w == o.w && h == o.h && image == o.image;
   }
};

// Lets gtest print readable rectangles when a comparison fails; it has to be in the namespace of
// NodeRect to be found.
std::ostream& operator<<(std::ostream& out, const NodeRect& n)
{
   return out << "(" << n.x << ", " << n.y << ", " << n.w << ", " << n.h << " image " << n.image << ")";
}

// Keeps the node order, so a comparison of the result also checks the order in which the tree was
// built.
std::vector<NodeRect> rectsOf(const Vector<TextureAtlasNode>& nodes)
{
   std::vector<NodeRect> out;
   for (const TextureAtlasNode& n : nodes)
      out.push_back({n.x, n.y, n.width, n.height, n.image});
   return out;
}

/// Where each image went: its node's corner, in image order.
std::vector<NodeRect> placements(const Vector<TextureAtlasNode>& nodes, U32 count)
{
   // An image that no node holds keeps this filler, which equals none of the expected places, so a
   // lost image shows up as a mismatch.
   std::vector<NodeRect> out(count, NodeRect{-1, -1, 0, 0, -1});
   for (const TextureAtlasNode& n : nodes)
      if (n.image >= 0)
         out[U32(n.image)] = {n.x, n.y, n.width, n.height, n.image};
   return out;
}

TEST(TextureAtlasPacking, CellSizesAndTreeShapes)
{
   EXPECT_EQ(TextureAtlasPacker::packedSide(10, 2, 8), 16u);
   // 12 + 2 + 2 is 16 already and stays; one pixel more makes 17 and moves up to the next
   // multiple, 24.
   EXPECT_EQ(TextureAtlasPacker::packedSide(12, 2, 8), 16u);
   EXPECT_EQ(TextureAtlasPacker::packedSide(13, 2, 8), 24u);
   EXPECT_EQ(TextureAtlasPacker::packedSide(256, 0, 1), 256u);

   struct Case
   {
      const char* name;
      std::initializer_list<Size> sizes;
      S32 border, alignment;
      // 256 means the first attempt was enough; a larger value also makes the test expect the
      // growth message.
      S32 expectedSize;
      std::vector<NodeRect> expectedNodes; // empty: not checked
      std::vector<NodeRect> expectedPlaces;
   };
   // The sizes follow from the cells: 256 with border 1 needs 258, which a side of 256 cannot
   // hold, so the atlas becomes 512. In the row case the root is cut into two rows of 128, then
   // the upper row into two columns of 128, and the image lands in node 3.
   const Case cases[] = {
       {"exact fit of the root", {{256, 256}}, 0, 1, 256, {{0, 0, 256, 256, 0}}, {{0, 0, 256, 256, 0}}},
       {"a border outgrows the first attempt", {{256, 256}}, 1, 1, 512, {}, {{0, 0, 258, 258, 0}}},
       {"row split then column split",
        {{128, 128}},
        0,
        1,
        256,
        {{0, 0, 256, 256, -1},
         {0, 0, 256, 128, -1},
         {0, 128, 256, 128, -1},
         {0, 0, 128, 128, 0},
         {128, 0, 128, 128, -1}},
        {{0, 0, 128, 128, 0}}},
       {"the strip under a column stays empty",
        {{100, 200}, {100, 56}, {156, 200}},
        0,
        1,
        256,
        {},
        {{0, 0, 100, 200, 0}, {100, 0, 100, 56, 1}, {100, 56, 156, 200, 2}}},
       {"a wide cell restarts everything in the bigger atlas",
        {{16, 16}, {300, 8}},
        0,
        1,
        512,
        {},
        {{0, 0, 16, 16, 0}, {16, 0, 300, 8, 1}}},
       {"border and alignment make 16 x 16 cells",
        {{10, 10}, {10, 10}},
        2,
        8,
        256,
        {},
        {{0, 0, 16, 16, 0}, {16, 0, 16, 16, 1}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Images images(c.sizes, c.border, c.alignment);
      Vector<TextureAtlasNode> nodes;
      S32 size = 0;
      // A new capture for each case, so a growth line printed by an earlier case cannot count for
      // this one.
      VL2Test::ConsoleCapture capture;
      ASSERT_TRUE(TextureAtlasPacker::pack(images.list, nodes, size));
      EXPECT_EQ(size, c.expectedSize);
      // Checked both ways: the line must appear when the atlas grew and must be absent when it did
      // not.
      EXPECT_EQ(capture.contains("Incresing atlas size to accomodate images..."), c.expectedSize > 256);
      if (!c.expectedNodes.empty())
      {
         EXPECT_EQ(rectsOf(nodes), c.expectedNodes);
      }
      // The places are whole cells with border and padding, which is why a 10 x 10 image is
      // expected as 16 x 16.
      EXPECT_EQ(placements(nodes, images.list.size()), c.expectedPlaces);
   }
}

TEST(TextureAtlasPacking, TheImagesAreIndexedInNodeOrder)
{
   Images images({{100, 200}, {100, 56}, {156, 200}}, 0, 1);
   Vector<TextureAtlasNode> nodes;
   S32 size = 0;
   ASSERT_TRUE(TextureAtlasPacker::pack(images.list, nodes, size));
   std::vector<std::pair<S32, S32>> order; // (node, image)
   for (U32 i = 0; i < nodes.size(); i++)
      if (nodes[i].image >= 0)
         order.push_back({S32(i), nodes[i].image});
   // Image 2 sits in node 4 and image 1 in node 5, so walking the nodes does not give the images
   // in list order.
   EXPECT_EQ(order, (std::vector<std::pair<S32, S32>>{{1, 0}, {4, 2}, {5, 1}}));
}

TEST(TextureAtlasPacking, GrowthStopsAtTheLargestSide)
{
   // One pixel wider than the largest side, so no permitted atlas can hold it.
   Images images({{TextureAtlasPacker::kMaxSize + 1, 4}}, 0, 1);
   Vector<TextureAtlasNode> nodes;
   S32 size = 0;
   VL2Test::ConsoleCapture capture;
   EXPECT_FALSE(TextureAtlasPacker::pack(images.list, nodes, size));
   // Both lines are needed: the packer first tries larger sides and then reports its failure.
   EXPECT_TRUE(capture.contains("Incresing atlas size to accomodate images..."));
   EXPECT_TRUE(capture.contains("TextureAtlasPacker::pack"));
}

TEST(TextureAtlasIndex, ReaderTakesPixelAndFractionLines)
{
   struct Case
   {
      const char* name;
      std::string text;
      F32 width, height;
      std::vector<std::string> names;
      std::vector<NodeRect> rects; // image field holds the solid flag
   };
   // The kind 0D sets the solid flag and 2D leaves it clear. The line "seven" lacks its last
   // number and gives no entry, yet the read still succeeds. Without a size line the sides are
   // 1024 and the numbers are fractions of them: 0.25 gives x = 256, 0.5 gives y = 512 and 0.125
   // gives a width of 128.
   const Case cases[] = {
       {"pixel mode",
        "# Generated by packTextureAtlas\n!512\t256\nart/gui/btn\t\t,\t0,\t2D,\t4,\t6,\t0,\t32,\t16\n"
        "art/solid\t\t,\t0,\t0D,\t40,\t6,\t0,\t8,\t8  # a comment\n"
        "seven\t\t,\t0,\t2D,\t4,\t6,\t0,\t32\n",
        512,
        256,
        {"art/gui/btn", "art/solid"},
        {{4, 6, 32, 16, 0}, {40, 6, 8, 8, 1}}},
       {"fraction mode without a size line",
        "frac\t\t,\t0,\t2D,\t0.25,\t0.5,\t0,\t0.125,\t0.25\n",
        1024,
        1024,
        {"frac"},
        {{256, 512, 128, 256, 0}}},
       {"a kind token longer than its field is cut, not overrun",
        std::string("long\t\t,\t0,\t") + std::string(200, 'K') + ",\t1,\t2,\t0,\t3,\t4\n",
        1024,
        1024,
        {},
        {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The case is const, so the stream gets a copy it can address as a plain buffer; declared
      // first, the copy outlives the stream.
      std::string text = c.text;
      MemStream stream(U32(text.size()), &text[0], true, false);
      TextureAtlas atlas;
      EXPECT_TRUE(TextureAtlas::read(atlas, stream));
      EXPECT_EQ(atlas.width, c.width);
      EXPECT_EQ(atlas.height, c.height);
      std::vector<std::string> names;
      std::vector<NodeRect> rects;
      for (const TextureAtlasEntry& e : atlas.entries)
      {
         names.push_back(e.name);
         rects.push_back({e.x, e.y, e.width, e.height, e.solid});
      }
      EXPECT_EQ(names, c.names);
      EXPECT_EQ(rects, c.rects);
   }
}

class AtlasFiles : public SimTest::SimFixture
{
protected:
   // Stores a generated picture as a PNG in the game volume and returns the same bitmap for later
   // comparison. The caller owns the result.
   GBitmap* makeImage(const std::string& name, U32 w, U32 h, U8 seed)
   {
      GBitmap* bitmap = new GBitmap(w, h, false, GFXFormatR8G8B8A8);
      // Red follows the column, green the row and blue both, so a shifted or transposed copy does
      // not match. With seed 10, the pixel at (3, 2) is 13, 14, 1.
      for (U32 y = 0; y < h; y++)
         for (U32 x = 0; x < w; x++)
            bitmap->writePixel(x, y, ColorI(U8(seed + x), U8(seed + 2 * y), U8(x ^ y), 255));
      std::unique_ptr<FileStream> out(
          FileStream::openNew(("game:/" + name).c_str(), Korvex::FS::File::Write));
      // An ASSERT cannot be used here, because it returns without a value and this method returns
      // a pointer.
      EXPECT_TRUE(out && bitmap->writeBitmap("png", *out));
      return bitmap;
   }

   GameVolume game{false};
};

TEST_F(AtlasFiles, AWrittenAtlasReadsBackWithItsRectanglesAndPixels)
{
   std::unique_ptr<GBitmap> a(makeImage("art/a.png", 20, 10, 10));
   std::unique_ptr<GBitmap> b(makeImage("art/b.png", 7, 30, 90));
   VL2Test::ConsoleCapture capture;
   // The list mixes semicolon, tab and newline as separators and ends with one; neither the
   // trailing separator nor the missing image may produce an entry.
   Con::evaluateScript("packTextureAtlas(\"game:/out/atlas.tai\", \"game:/out/atlas.png\", 2, 4, "
                       "\"art/a.png;art/missing.png\\tart/b.png\\n\");");
   EXPECT_TRUE(capture.contains("Packing image art/a.png"));
   EXPECT_TRUE(capture.contains("Skipping image art/missing.png!!"));

   std::unique_ptr<FileStream> index(FileStream::openNew("game:/out/atlas.tai", Korvex::FS::File::Read));
   ASSERT_TRUE(index);
   TextureAtlas atlas;
   TextureAtlas::read(atlas, *index);
   EXPECT_EQ(atlas.width, 256.0f);
   // Stops the test before the entries are indexed below.
   ASSERT_EQ(atlas.entries.size(), 2u);
   EXPECT_STREQ(atlas.entries[0].name, "art/a");
   EXPECT_STREQ(atlas.entries[1].name, "art/b");

   Resource<GBitmap> packed = GBitmap::load(Korvex::Path("game:/out/atlas.png"));
   ASSERT_NE(packed.getPointer(), nullptr);
   EXPECT_EQ(packed->getWidth(), 256u);
   const GBitmap* sources[] = {a.get(), b.get()};
   for (U32 i = 0; i < 2; i++)
   {
      const TextureAtlasEntry& e = atlas.entries[i];
      // An entry describes the image without its border: 20 x 10 for the first, although its cell
      // with border 2 and alignment 4 is 24 x 16.
      ASSERT_EQ(e.width, sources[i]->getWidth());
      ASSERT_EQ(e.height, sources[i]->getHeight());
      for (U32 y = 0; y < e.height; y++)
         for (U32 x = 0; x < e.width; x++)
         {
            ColorI want, got;
            sources[i]->readPixel(x, y, want);
            packed->readPixel(e.x + x, e.y + y, got);
            ASSERT_EQ(got, want) << i << " at " << x << ", " << y;
         }
      // The border repeats the edge; its corners stay clear.
      ColorI edge, repeated, corner;
      sources[i]->readPixel(0, 0, edge);
      // Two rows up is the outermost row of a border of 2, so the edge has to be repeated over the
      // full border width.
      packed->readPixel(e.x, e.y - 2, repeated);
      EXPECT_EQ(repeated, edge);
      packed->readPixel(e.x - 1, e.y - 1, corner);
      EXPECT_EQ(corner, ColorI(0, 0, 0, 0));
   }
}

TEST_F(AtlasFiles, RefusedArgumentsAndEmptyListsWriteNothing)
{
   std::unique_ptr<GBitmap> a(makeImage("art/a.png", 4, 4, 1));
   struct Case
   {
      const char* call;
      const char* line;
   };
   // The refused values are an alignment of 0 and a border of -1. The last list holds separators
   // only, so it names no image, and no console line is asked for.
   const Case cases[] = {
       {"packTextureAtlas(\"game:/x.tai\", \"game:/x.png\", 0, 0, \"art/a.png\");", "packTextureAtlas"},
       {"packTextureAtlas(\"game:/x.tai\", \"game:/x.png\", -1, 1, \"art/a.png\");", "packTextureAtlas"},
       {"packTextureAtlas(\"game:/x.tai\", \"game:/x.png\", 0, 1, \";;\\n\");", nullptr},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.call);
      VL2Test::ConsoleCapture capture;
      Con::evaluateScript(c.call);
      if (c.line)
      {
         EXPECT_TRUE(capture.contains(c.line));
      }
      std::unique_ptr<FileStream> index(FileStream::openNew("game:/x.tai", Korvex::FS::File::Read));
      EXPECT_FALSE(index);
   }
}

// Each file goes on its own: an index or image path that cannot be opened leaves the other written.
TEST_F(AtlasFiles, AFileThatCannotBeOpenedLeavesTheOtherWritten)
{
   std::unique_ptr<GBitmap> a(makeImage("art/a.png", 4, 4, 1));
   // A plain file where the path needs a folder makes everything below game:/blocked impossible to
   // open.
   game.folder().write("blocked", "a file, not a folder");
   // The two cases use different folders, so a file left by the first cannot satisfy the second.
   const struct
   {
      const char* index;
      const char* image;
   } cases[] = {
       {"game:/blocked/x.tai", "game:/one/x.png"},
       {"game:/two/x.tai", "game:/blocked/x.png"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.index);
      Con::evaluateScript(
          (std::string("packTextureAtlas(\"") + c.index + "\", \"" + c.image + "\", 0, 1, \"art/a.png\");")
              .c_str());
      for (const char* path : {c.index, c.image})
      {
         std::unique_ptr<FileStream> file(FileStream::openNew(path, Korvex::FS::File::Read));
         // A path should open exactly when it does not contain "blocked".
         EXPECT_EQ(bool(file), std::strstr(path, "blocked") == nullptr) << path;
      }
   }
}
} // namespace
