#pragma once

// Helpers of the image tests: ImageMagick as the peer that makes fixtures and decodes files, files
// as byte vectors, and bitmaps read from and compared with raw RGBA bytes.

#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "support/outsideReaders.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ImageTest
{
/// Debian's ImageMagick; another program named convert may come first on the path.
inline const char* const kConvert = "/usr/bin/convert";

inline bool haveImageMagick()
{
   static const bool present = []
   {
      std::string output;
      return VL2Test::runProgram({kConvert, "-version"}, &output) == 0 &&
             output.find("ImageMagick") != std::string::npos;
   }();
   return present;
}

/// Runs convert with the arguments; a failure is reported with convert's output.
inline bool magick(const std::vector<std::string>& arguments)
{
   std::vector<std::string> argv = {kConvert};
   argv.insert(argv.end(), arguments.begin(), arguments.end());
   std::string output;
   if (VL2Test::runProgram(argv, &output) == 0)
      return true;
   ADD_FAILURE() << "convert failed: " << output;
   return false;
}

inline std::vector<U8> readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::vector<U8>& bytes)
{
   std::ofstream out(path, std::ios::binary);
   out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

/// ImageMagick's decode of a file as 8-bit samples of the given raw kind ("rgba", "gray", ...).
inline std::vector<U8> decodeWithMagick(const std::string& path, const std::string& kind = "rgba",
                                        const std::string& depth = "8")
{
   const std::string out = path + "." + kind + depth;
   if (!magick({path + "[0]", "-depth", depth, "-endian", "MSB", kind + ":" + out}))
      return {};
   return readFile(out);
}

/// Reads a bitmap from bytes with the reader of the extension.
inline bool readBytes(const std::vector<U8>& bytes, const char* extension, GBitmap& bitmap)
{
   // A read-only stream: the bytes are never written through it.
   U8 empty = 0;
   MemStream stream(U32(bytes.size()), bytes.empty() ? &empty : const_cast<U8*>(bytes.data()), true, false);
   return bitmap.readBitmap(extension, stream);
}

inline bool readImageFile(const std::string& path, GBitmap& bitmap)
{
   return readBytes(readFile(path), path.substr(path.rfind('.') + 1).c_str(), bitmap);
}

/// Writes a bitmap with the writer of the extension into a byte vector.
inline bool writeBytes(GBitmap& bitmap, const char* extension, std::vector<U8>& bytes,
                       U32 compressionLevel = U32_MAX)
{
   MemStream stream(4096, true, true);
   if (!bitmap.writeBitmap(extension, stream, compressionLevel))
      return false;
   const U8* data = static_cast<const U8*>(stream.getBuffer());
   bytes.assign(data, data + stream.tell());
   return true;
}

/// Level 0 of a bitmap as RGBA bytes: grey (A8) as r = g = b with alpha 255, RGB with alpha 255.
inline std::vector<U8> toRGBA(const GBitmap& bitmap)
{
   std::vector<U8> out;
   const U32 pixels = bitmap.getWidth() * bitmap.getHeight();
   const U8* p = bitmap.getBits();
   for (U32 i = 0; i < pixels; i++)
   {
      switch (bitmap.getBytesPerPixel())
      {
      case 1:
         out.insert(out.end(), {p[i], p[i], p[i], 255});
         break;
      case 3:
         out.insert(out.end(), {p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 255});
         break;
      default:
         out.insert(out.end(), p + i * 4, p + i * 4 + 4);
         break;
      }
   }
   return out;
}

/// The largest difference between two sample arrays of the same length (256 when they differ in
/// length).
inline U32 maxDifference(const std::vector<U8>& a, const std::vector<U8>& b, U32 stride = 1, U32 channels = 1)
{
   if (a.size() != b.size())
      return 256;
   U32 worst = 0;
   for (size_t i = 0; i < a.size(); i += stride)
      for (U32 c = 0; c < channels && i + c < a.size(); c++)
      {
         const U32 d = U32(std::abs(int(a[i + c]) - int(b[i + c])));
         worst = d > worst ? d : worst;
      }
   return worst;
}

/// A fixed test picture: varied colours and alpha, no two neighbours alike.
inline std::vector<U8> testPattern(U32 width, U32 height)
{
   std::vector<U8> rgba;
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
         rgba.insert(rgba.end(), {U8(x * 37 + y * 11), U8(255 - x * 13 - y * 29), U8((x * y * 7 + 40) & 0xFF),
                                  U8(x % 3 == 0 ? 255 : (x * 50 + y * 70) & 0xFF)});
   return rgba;
}
} // namespace ImageTest

#define REQUIRE_IMAGEMAGICK()                                                                                \
   VL2_REQUIRE_PEER(ImageTest::haveImageMagick(), "ImageMagick's convert (imagemagick)")

#include <gif_lib.h>

namespace ImageTest
{
/// A GIF made with giflib's encoder: one image of the given rectangle over a screen, its rows of
/// colour indices given in stored order, with one global colour map.
struct GifSpec
{
   int screenWidth = 0, screenHeight = 0, background = 0;
   std::vector<U8> colors; // r, g, b per entry; a power of two entries
   int left = 0, top = 0, width = 0, height = 0;
   bool interlaced = false;
   std::vector<U8> indices; // width x height
};

inline int appendGifBytes(GifFileType* gif, const GifByteType* bytes, int count)
{
   auto* out = static_cast<std::vector<U8>*>(gif->UserData);
   out->insert(out->end(), bytes, bytes + count);
   return count;
}

inline std::vector<U8> encodeGif(const GifSpec& spec)
{
   std::vector<U8> out;
   int error = 0;
   GifFileType* gif = EGifOpen(&out, appendGifBytes, &error);
   ColorMapObject* map = GifMakeMapObject(int(spec.colors.size() / 3), nullptr);
   for (int i = 0; i < map->ColorCount; i++)
      map->Colors[i] = {spec.colors[i * 3], spec.colors[i * 3 + 1], spec.colors[i * 3 + 2]};
   EGifSetGifVersion(gif, true);
   EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, 8, spec.background, map);
   EGifPutImageDesc(gif, spec.left, spec.top, spec.width, spec.height, spec.interlaced, nullptr);
   std::vector<U8> row(size_t(spec.width));
   for (int y = 0; y < spec.height; y++)
   {
      std::copy(spec.indices.begin() + y * spec.width, spec.indices.begin() + (y + 1) * spec.width,
                row.begin());
      EGifPutLine(gif, row.data(), spec.width);
   }
   EGifCloseFile(gif, &error);
   GifFreeMapObject(map);
   return out;
}
} // namespace ImageTest
