#pragma once

// A texture atlas: one PNG holding many small images, with a text index (".tai") naming each image
// and its pixel rectangle. The packer places image cells in a binary tree of free rectangles,
// growing the square atlas until every cell fits; the reader loads an index back.
//
// Index file, one record per line ending in "\n" (text after a "#" is a comment):
//   "!<width>\t<height>"                          the atlas size in pixels
//   "<name>\t\t,\t0,\t<kind>,\t<x>,\t<y>,\t0,\t<w>,\t<h>"   one image; kind "0D" solid, "2D" not

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "platform/types.h"

class GBitmap;
class Stream;

struct TextureAtlasEntry
{
   StringTableEntry name = nullptr;
   U16 x = 0, y = 0, width = 0, height = 0;
   S32 solid = 0;
};

class TextureAtlas
{
public:
   /// Fills the atlas from the stream's lines; lines that do not parse are passed over. Always true.
   static bool read(TextureAtlas& atlas, Stream& stream);

   Vector<TextureAtlasEntry> entries;
   F32 width = 1024.0f;
   F32 height = 1024.0f;
};

/// One image to pack; the record owns its bitmap.
struct TextureAtlasImage
{
   TextureAtlasImage() = default;
   ~TextureAtlasImage();
   TextureAtlasImage(const TextureAtlasImage&) = delete;
   TextureAtlasImage& operator=(const TextureAtlasImage&) = delete;

   S32 index = 0;
   StringTableEntry name = nullptr;
   U32 packedWidth = 0, packedHeight = 0;
   S32 width = 1, height = 1;
   S32 solid = 0;
   GBitmap* bitmap = nullptr;
};

/// A rectangle of the packing tree: a leaf may hold one image; a split node has two children.
struct TextureAtlasNode
{
   S32 image = -1;
   S32 child0 = -1, child1 = -1;
   S32 x = 0, y = 0, width = 0, height = 0;
};

namespace TextureAtlasPacker
{
/// The largest atlas side tried; cells that do not fit it are refused.
const S32 kMaxSize = 16384;

/// The cell side of an image side: side + 2 x border, rounded up to a multiple of the alignment.
U32 packedSide(S32 side, S32 border, S32 alignment);
/// Whether border and alignment can be packed with; prints why not.
bool checkPackingArguments(S32 border, S32 alignment, const char* caller);
/// Puts the image into the tree below node n: the node that takes it, or -1 without room.
S32 insert(Vector<TextureAtlasNode>& nodes, S32 n, const TextureAtlasImage& image);
/// Packs every image, doubling the square atlas from 256 until all fit; false (with an error line)
/// when even the largest side is too small.
bool pack(const Vector<TextureAtlasImage*>& images, Vector<TextureAtlasNode>& nodes, S32& size);
/// Packs the images and writes the index and the PNG; nothing for no images. False when the
/// images do not fit or a file could not be written (each file is written on its own).
bool packAndWrite(const Vector<TextureAtlasImage*>& images, S32 border, const char* indexPath,
                  const char* imagePath);
} // namespace TextureAtlasPacker
