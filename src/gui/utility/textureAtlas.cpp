/*
 * Loads a text index into a TextureAtlas, and packs images into one square bitmap with an index to
 * match. For packing, packAndWrite calls pack, which starts a fresh node list for each size it
 * tries and lets insert split the free rectangles in it; the finished list then tells both
 * drawImage and writeIndex where an image lies. Nodes refer to images by TextureAtlasImage::index,
 * so that number must equal the image's position in the list. The packed sizes must be set
 * beforehand through packedSide, with the border later given to packAndWrite, or the drawn borders
 * would leave their cells.
 */
#include "gui/utility/textureAtlas.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

// Defined here because the header only forward-declares GBitmap, and delete needs the complete
// type to run its destructor.
TextureAtlasImage::~TextureAtlasImage()
{
   delete bitmap;
}

// --- reading an index ------------------------------------------------------------------------------------

namespace
{
/// A rectangle value of the index kept within what a 16-bit field holds; not a number gives 0.
U16 clampedU16(F64 value)
{
   // Written as a negated comparison so that not a number, for which every comparison is false,
   // lands here with zero and the negatives.
   if (!(value > 0.0))
      return 0;
   // The limit is tested before converting, since converting a floating-point value the integer
   // type cannot hold is undefined. Fractions are cut off: 51.6 gives 51.
   return value >= 65535.0 ? U16(65535) : U16(value);
}

/// One image line of an index; false unless all eight fields read. Fraction mode gives the
/// rectangle as parts of the atlas size. Index files come with mods and downloads: values outside
/// 0..65535, and sizes that are not finite, are clamped rather than converted as they are.
bool parseImageLine(const char* line, bool pixels, const TextureAtlas& atlas, TextureAtlasEntry& entry)
{
   // The field widths keep the name and the kind token inside their buffers.
   char name[1024];
   char kind[64];
   U32 unused = 0;
   if (pixels)
   {
      S32 x = 0, y = 0, sixth = 0, w = 0, h = 0;
      // The %s fields stop only at white space, so the kind token takes its comma along, and the
      // name must be followed by a tab or blank before its comma.
      if (std::sscanf(line, "%1023s\t\t,\t%u,\t%63s\t%i,\t%i,\t%i,\t%i,\t%i", name, &unused, kind, &x, &y,
                      &sixth, &w, &h) != 8)
         return false;
      entry.x = clampedU16(x);
      entry.y = clampedU16(y);
      entry.width = clampedU16(w);
      entry.height = clampedU16(h);
   }
   else
   {
      F32 x = 0, y = 0, sixth = 0, w = 0, h = 0;
      if (std::sscanf(line, "%1023s\t\t,\t%u,\t%63s\t%f,\t%f,\t%f,\t%f,\t%f", name, &unused, kind, &x, &y,
                      &sixth, &w, &h) != 8)
         return false;
      // Float arithmetic as the index was written with; only the conversions are guarded.
      const F32 left = std::trunc(atlas.width * x);
      const F32 top = std::trunc(atlas.height * y);
      entry.x = clampedU16(left);
      entry.y = clampedU16(top);
      // The size is the right edge minus the already truncated left edge, not the width scaled
      // alone. In an atlas 10 wide, x 0.25 and w 0.25 give left 2, right edge 5.0 and width 3,
      // where w alone would give 2.
      entry.width = clampedU16((x + w) * atlas.width - left);
      entry.height = clampedU16((y + h) * atlas.height - top);
   }
   entry.name = gInternTable->intern(name);
   // The comma belongs to the token as scanned; comparing with "0D" alone would never match the
   // lines writeIndex produces.
   entry.solid = std::strcmp(kind, "0D,") == 0 ? 1 : 0;
   return true;
}
} // namespace

bool TextureAtlas::read(TextureAtlas& atlas, Stream& stream)
{
   atlas.width = 1024.0f;
   atlas.height = 1024.0f;
   bool pixels = false;
   char line[2048];
   // Entries are appended to those the atlas already holds. Until a size line has been read,
   // rectangles count as fractions of 1024 x 1024.
   while (stream.getStatus() == Stream::Ok)
   {
      // Emptied first so that a read which stores nothing cannot parse the previous line again; an
      // empty line yields no entry.
      line[0] = 0;
      stream.readTextLine(line, sizeof(line));
      if (line[0] == '!')
      {
         F32 w = 0.0f, h = 0.0f;
         if (std::sscanf(line, "!%f\t%f", &w, &h) == 2)
         {
            atlas.width = w;
            atlas.height = h;
            // Applies to the lines that follow, so the size line has to come before the image
            // lines it describes.
            pixels = true;
         }
         continue;
      }
      if (char* comment = std::strchr(line, '#'))
         *comment = 0;
      TextureAtlasEntry entry;
      if (parseImageLine(line, pixels, atlas, entry))
         atlas.entries.push_back(entry);
   }
   return true;
}

// --- packing ---------------------------------------------------------------------------------------------

namespace TextureAtlasPacker
{
// With side 30, border 2 and alignment 16 the sum is 34, which is 2 past a multiple, so 14 is
// added and the cell side is 48. The alignment must not be 0, as it is a divisor;
// checkPackingArguments refuses that.
U32 packedSide(S32 side, S32 border, S32 alignment)
{
   U32 packed = U32(side) + 2u * U32(border);
   if (packed % U32(alignment) != 0)
      packed += U32(alignment) - packed % U32(alignment);
   return packed;
}

bool checkPackingArguments(S32 border, S32 alignment, const char* caller)
{
   if (alignment < 1 || border < 0)
   {
      Con::errorPrintf("%s - the alignment must be 1 or more and the border 0 or more (got %i and %i)",
                       caller, alignment, border);
      return false;
   }
   return true;
}

// Descends to the first free leaf large enough, child0 before child1, and splits it until one leaf
// has exactly the cell's size. A 100 x 50 cell in an empty 256 x 256 root first cuts a 256 x 50
// row, then a 100 x 50 column from that row, and returns node 3.
S32 insert(Vector<TextureAtlasNode>& nodes, S32 n, const TextureAtlasImage& image)
{
   const S32 cellW = S32(image.packedWidth), cellH = S32(image.packedHeight);
   for (;;)
   {
      // Nodes are addressed by index: appending below may move the list.
      if (nodes[U32(n)].child0 != -1 || nodes[U32(n)].child1 != -1)
      {
         const S32 taken = insert(nodes, nodes[U32(n)].child0, image);
         return taken != -1 ? taken : insert(nodes, nodes[U32(n)].child1, image);
      }
      const TextureAtlasNode node = nodes[U32(n)];
      // Nothing has been split at this point, so a refused image leaves the tree as it was.
      if (node.image != -1 || node.width < cellW || node.height < cellH)
         return -1;
      const S32 dw = node.width - cellW, dh = node.height - cellH;
      if (dw == 0 && dh == 0)
      {
         nodes[U32(n)].image = image.index;
         return n;
      }
      TextureAtlasNode first, second;
      // The larger leftover decides the cut. A column split makes the first child exactly the
      // cell; a row split keeps the full width, so a column split may follow in the next round.
      if (dw > dh)
      {
         // Column split; the strip under the cell belongs to neither child.
         first.x = node.x, first.y = node.y, first.width = cellW, first.height = cellH;
         second.x = node.x + cellW, second.y = node.y, second.width = dw, second.height = node.height;
      }
      else
      {
         first.x = node.x, first.y = node.y, first.width = node.width, first.height = cellH;
         second.x = node.x, second.y = node.y + cellH, second.width = node.width, second.height = dh;
      }
      const S32 k = S32(nodes.size());
      nodes.push_back(first);
      nodes.push_back(second);
      nodes[U32(n)].child0 = k;
      nodes[U32(n)].child1 = k + 1;
      // The first child always has room for the cell, so the loop goes on there without searching
      // again.
      n = k;
   }
}

bool pack(const Vector<TextureAtlasImage*>& images, Vector<TextureAtlasNode>& nodes, S32& size)
{
   size = 256;
   for (;;)
   {
      // Each size starts from an empty tree, because the smaller root's splits do not carry over.
      // Images go in by list order, which therefore affects how well they fit.
      nodes.clear();
      TextureAtlasNode root;
      root.width = size;
      root.height = size;
      nodes.push_back(root);
      bool fits = true;
      for (const TextureAtlasImage* image : images)
         if (insert(nodes, 0, *image) == -1)
         {
            fits = false;
            break;
         }
      if (fits)
         return true;
      Con::warnPrintf("Incresing atlas size to accomodate images...");
      // Tested after the attempt, so kMaxSize itself is tried: 256, 512 and so on up to 16384,
      // seven attempts at most.
      if (size >= kMaxSize)
      {
         Con::errorPrintf("TextureAtlasPacker::pack - the images do not fit an atlas of %i x %i", kMaxSize,
                          kMaxSize);
         nodes.clear();
         return false;
      }
      size *= 2;
   }
}

namespace
{
void copyPixel(const GBitmap& from, U32 fx, U32 fy, GBitmap& to, S32 tx, S32 ty)
{
   ColorI colour;
   if (from.readPixel(fx, fy, colour))
      to.writePixel(U32(tx), U32(ty), colour);
}

/// The image with its border: the edge rows and columns repeated outwards, corners left clear.
void drawImage(GBitmap& atlas, const TextureAtlasNode& node, const TextureAtlasImage& image, S32 border)
{
   const GBitmap& bits = *image.bitmap;
   const S32 X = node.x, Y = node.y, B = border, w = image.width, h = image.height;
   // Each round fills one ring of the border. With the node at x 0, border 2 and width 30, the
   // image covers columns 2 to 31, and columns 0, 1, 32 and 33 repeat its edges; anything the
   // alignment added beyond that stays clear.
   for (S32 i = 0; i < B; i++)
   {
      for (S32 j = 0; j < w; j++)
      {
         copyPixel(bits, U32(j), U32(h - 1), atlas, B + X + j, B + Y + h + i);
         copyPixel(bits, U32(j), 0, atlas, B + X + j, Y + i);
      }
      for (S32 j = 0; j < h; j++)
      {
         copyPixel(bits, 0, U32(j), atlas, X + i, B + Y + j);
         copyPixel(bits, U32(w - 1), U32(j), atlas, B + X + w + i, B + Y + j);
      }
   }
   for (S32 i = 0; i < h; i++)
      for (S32 j = 0; j < w; j++)
         copyPixel(bits, U32(j), U32(i), atlas, B + X + j, B + Y + i);
}

/// The index name of an image: backslashes as "/", the extension removed.
std::string indexName(const char* name)
{
   std::string out(name);
   for (char& c : out)
      if (c == '\\')
         c = '/';
   const size_t slash = out.rfind('/');
   const size_t dot = out.rfind('.');
   // A dot counts only in the last path part: "art/gui.v2/button" stays whole, while
   // "art/gui.v2/button.png" loses ".png".
   if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
      out.erase(dot);
   return out;
}

bool writeIndex(const Vector<TextureAtlasImage*>& images, const Vector<TextureAtlasNode>& nodes, S32 size,
                S32 border, const char* path)
{
   std::unique_ptr<FileStream> stream(FileStream::openNew(path, Korvex::FS::File::Write));
   if (!stream)
      return false;
   stream->writeRawText("# Generated by packTextureAtlas\n");
   char line[1400];
   // Written ahead of the image lines, since this line switches the reader from fractions to
   // pixels.
   std::snprintf(line, sizeof(line), "!%i\t%i\n", size, size);
   stream->writeRawText(line);
   for (const TextureAtlasNode& node : nodes)
   {
      // Split nodes and leaves left free carry no image.
      if (node.image == -1)
         continue;
      const TextureAtlasImage& image = *images[U32(node.image)];
      const std::string name = indexName(image.name);
      // The rectangle is the image alone, without border or alignment padding, so a reader can use
      // it as it stands.
      std::snprintf(line, sizeof(line), "%s\t\t,\t0,\t%s,\t%i,\t%i,\t0,\t%i,\t%i\n", name.c_str(),
                    image.solid ? "0D" : "2D", node.x + border, node.y + border, image.width, image.height);
      stream->writeRawText(line);
   }
   return stream->getStatus() == Stream::Ok;
}
} // namespace

bool packAndWrite(const Vector<TextureAtlasImage*>& images, S32 border, const char* indexPath,
                  const char* imagePath)
{
   if (images.empty())
      return false;
   Vector<TextureAtlasNode> nodes;
   S32 size = 0;
   // Both files are opened only after packing succeeds, so images that do not fit leave existing
   // files untouched.
   if (!pack(images, nodes, size))
      return false;
   GBitmap atlas(static_cast<U32>(size), static_cast<U32>(size), false, GFXFormatR8G8B8A8);
   // Cleared first because border corners, alignment padding and free rectangles are not drawn to.
   atlas.fill(ColorI(0, 0, 0, 0));
   for (const TextureAtlasNode& node : nodes)
      if (node.image != -1)
         drawImage(atlas, node, *images[U32(node.image)], border);
   // Each file is written on its own: an index that cannot be written leaves the image to be.
   const bool indexWritten = writeIndex(images, nodes, size, border, indexPath);
   std::unique_ptr<FileStream> stream(FileStream::openNew(imagePath, Korvex::FS::File::Write));
   const bool imageWritten = stream && atlas.writeBitmap("png", *stream);
   return indexWritten && imageWritten;
}
} // namespace TextureAtlasPacker
