// The image readers against ImageMagick: every kind of file is made at test time from one test
// picture and must decode to what ImageMagick decodes from the same file, after the conversions
// the readers make (grey to A8, 16-bit grey kept in R5G6B5 most significant byte first, TGA
// colours premultiplied by alpha).

#include "gfx/bitmap/imageTestSupport.h"

using namespace ImageTest;

namespace
{
// Says how the reader's pixels are held against ImageMagick's. The premultiplied kinds change the
// expected bytes first and then compare exactly, and Grey16 compares the raw bits without going
// through RGBA.
enum class Compare
{
   Exact,
   // Lets each sample differ by one, for JPEG data, where two decoders may round differently.
   WithinOne,
   // Leaves alpha out and requires red, green and blue to match exactly.
   ColourOnly,
   Premultiplied,
   Grey16,
   /// ImageMagick writes TGA rows top first whatever origin it records, and decodes them in
   /// stored order; a file marked bottom-left shows flipped.
   PremultipliedFlipped,
};

struct ReaderCase
{
   // Also becomes the name of the generated test, so it must be unique and made of letters, digits
   // or underscores.
   const char* name;
   // The extension picks the reader under test. It also picks the format ImageMagick writes,
   // unless the last argument names a coder.
   const char* file;
   // "$source" stands for the raw test picture, whose path is known only once the test runs. The
   // list must not be empty, as the test looks at its last element.
   std::vector<std::string> convertArguments;
   GFXFormat format;
   Compare compare;
};

/// The picture every case starts from, as a raw RGBA file ImageMagick reads.
const U32 kWidth = 13, kHeight = 7;

// Works on its own copy and leaves alpha as it is. The division truncates as the TGA reader's
// does: 200 x 128 / 255 gives 100. With alpha 255 the colours don't change, so opaque pictures
// pass through intact.
std::vector<U8> premultiplied(std::vector<U8> rgba)
{
   for (size_t i = 0; i < rgba.size(); i += 4)
      for (size_t c = 0; c < 3; c++)
         rgba[i + c] = U8(rgba[i + c] * rgba[i + 3] / 255);
   return rgba;
}

// GoogleTest finds this overload through the namespace of ReaderCase, so the two must stay
// together. Without it a failure would print the struct's raw bytes.
void PrintTo(const ReaderCase& c, std::ostream* out)
{
   *out << c.name;
}

std::vector<U8> flipped(const std::vector<U8>& rgba, U32 width, U32 height)
{
   std::vector<U8> out;
   // The row number is unsigned, so the test comes before the decrement: y runs from height - 1
   // down to 0 and the loop ends there, whereas a condition y >= 0 would never be false. Height 0
   // gives an empty result.
   for (U32 y = height; y-- > 0;)
      out.insert(out.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
   return out;
}

class ImageReaders : public testing::TestWithParam<ReaderCase>
{
protected:
   void SetUp() override
   {
      REQUIRE_IMAGEMAGICK();
      // Raw RGBA has no header, so every case that uses it passes "-size 13x7 -depth 8". Those
      // arguments must change together with kWidth and kHeight.
      writeFile(mFolder.file("source.rgba"), testPattern(kWidth, kHeight));
   }

   // The "rgba:" prefix tells ImageMagick the format of the headerless file.
   std::string source() const { return "rgba:" + mFolder.file("source.rgba"); }

   VL2Test::TempFolder mFolder;
};

TEST_P(ImageReaders, DecodeAsImageMagickDoes)
{
   const ReaderCase& c = GetParam();
   const std::string path = mFolder.file(c.file);
   // Builds the command line from the case. With "BMP3:" last, the path is joined to it as one
   // argument, which forces that variant. Otherwise the path is added by itself and its extension
   // decides.
   std::vector<std::string> args;
   for (const std::string& argument : c.convertArguments)
      args.push_back(argument == "$source" ? source() : argument);
   // A trailing "KIND:" names the coder of the output file.
   if (args.back().back() == ':')
      args.back() += path;
   else
      args.push_back(path);
   ASSERT_TRUE(magick(args));

   GBitmap bitmap;
   ASSERT_TRUE(readImageFile(path, bitmap)) << c.name;
   EXPECT_EQ(bitmap.getFormat(), c.format) << c.name;
   EXPECT_EQ(bitmap.getNumMipLevels(), 1u);

   // Handled apart because toRGBA knows pixels of one, three and four bytes, and would read these
   // two-byte ones as four. decodeWithMagick asks for big-endian samples, so the bytes can be
   // compared directly.
   if (c.compare == Compare::Grey16)
   {
      const std::vector<U8> expected = decodeWithMagick(path, "gray", "16");
      const U8* bits = bitmap.getBits();
      EXPECT_EQ(std::vector<U8>(bits, bits + bitmap.getWidth() * bitmap.getHeight() * 2), expected);
      return;
   }
   std::vector<U8> expected = decodeWithMagick(path);
   // The sizes must agree before going on: flipped() cuts rows out of `expected` using the
   // bitmap's width and height.
   ASSERT_EQ(expected.size(), size_t(bitmap.getWidth()) * bitmap.getHeight() * 4);
   if (c.compare == Compare::Premultiplied || c.compare == Compare::PremultipliedFlipped)
      expected = premultiplied(expected);
   if (c.compare == Compare::PremultipliedFlipped)
      expected = flipped(expected, bitmap.getWidth(), bitmap.getHeight());
   const std::vector<U8> actual = toRGBA(bitmap);
   // Exact and both premultiplied kinds end in the default branch. maxDifference returns 256 for
   // arrays of different length, so the two tolerant branches also fail on a wrong size.
   switch (c.compare)
   {
   case Compare::WithinOne:
      EXPECT_LE(maxDifference(actual, expected), 1u) << c.name;
      break;
   case Compare::ColourOnly:
      EXPECT_EQ(maxDifference(actual, expected, 4, 3), 0u) << c.name;
      break;
   default:
      EXPECT_EQ(actual, expected) << c.name;
      break;
   }
}

// clang-format off
const ReaderCase kReaderCases[] = {
   {"PngGrey8", "g8.png", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-colorspace", "Gray",
      "-define", "png:color-type=0", "-define", "png:bit-depth=8"}, GFXFormatA8, Compare::Exact},
   {"PngGrey16", "g16.png", {"-size", "61x3", "-depth", "16", "gradient:black-white", "-define", "png:color-type=0",
      "-define", "png:bit-depth=16"}, GFXFormatR5G6B5, Compare::Grey16},
   {"PngRGB", "rgb.png", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off",
      "-define", "png:color-type=2"}, GFXFormatR8G8B8, Compare::Exact},
   {"PngRGBA", "rgba.png", {"-size", "13x7", "-depth", "8", "$source", "-define", "png:color-type=6"},
      GFXFormatR8G8B8A8, Compare::Exact},
   {"PngPaletteTransparency", "palette.png", {"-size", "13x7", "-depth", "8", "$source", "-channel", "A",
      "-threshold", "50%", "+channel", "PNG8:"}, GFXFormatR8G8B8A8, Compare::Exact},
   {"PngGreyAlpha", "ga.png", {"-size", "13x7", "-depth", "8", "$source", "-colorspace", "Gray",
      "-define", "png:color-type=4"}, GFXFormatR8G8B8A8, Compare::Exact},
   {"JpegRGB", "rgb.jpg", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-quality", "90"},
      GFXFormatR8G8B8, Compare::WithinOne},
   {"JpegGrey", "grey.jpeg", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-colorspace", "Gray"},
      GFXFormatA8, Compare::WithinOne},
   {"JpegProgressive", "progressive.jpg", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off",
      "-quality", "90", "-interlace", "JPEG"}, GFXFormatR8G8B8, Compare::WithinOne},
   {"GifBackgroundZero", "plain.gif", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-colors", "40"},
      GFXFormatR8G8B8, Compare::ColourOnly},
   {"GifInterlaced", "interlaced.gif", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-colors", "40",
      "-interlace", "GIF"}, GFXFormatR8G8B8, Compare::ColourOnly},
   {"Bmp24", "b24.bmp", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "BMP3:"},
      GFXFormatR8G8B8, Compare::Exact},
   {"BmpPalette", "b8.bmp", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-type", "Palette",
      "-compress", "None", "BMP3:"}, GFXFormatR8G8B8, Compare::Exact},
   {"Tga24", "t24.tga", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-compress", "None",
      "-orient", "TopLeft"}, GFXFormatR8G8B8, Compare::Premultiplied},
   {"Tga32", "t32.tga", {"-size", "13x7", "-depth", "8", "$source", "-compress", "None", "-orient", "TopLeft"},
      GFXFormatR8G8B8A8, Compare::Premultiplied},
   {"Tga32BottomLeft", "b32.tga", {"-size", "13x7", "-depth", "8", "$source", "-compress", "None",
      "-orient", "BottomLeft"}, GFXFormatR8G8B8A8, Compare::PremultipliedFlipped},
   {"TgaColourMapped", "m8.tga", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-type", "Palette",
      "-compress", "None", "-orient", "TopLeft"}, GFXFormatR8G8B8, Compare::Premultiplied},
   {"Tga24RLE", "r24.tga", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-compress", "RLE",
      "-orient", "TopLeft"}, GFXFormatR8G8B8, Compare::Premultiplied},
   {"Tga32RLE", "r32.tga", {"-size", "13x7", "-depth", "8", "$source", "-compress", "RLE", "-orient", "TopLeft"},
      GFXFormatR8G8B8A8, Compare::Premultiplied},
   {"Tga32RLEBottomLeft", "rb32.tga", {"-size", "13x7", "-depth", "8", "$source", "-compress", "RLE",
      "-orient", "BottomLeft"}, GFXFormatR8G8B8A8, Compare::PremultipliedFlipped},
   {"Mng", "a.mng", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off"}, GFXFormatR8G8B8, Compare::Exact},
   {"MngAlpha", "b.mng", {"-size", "13x7", "-depth", "8", "$source"}, GFXFormatR8G8B8A8, Compare::Exact},
   {"Jng", "c.jng", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-quality", "90"},
      GFXFormatR8G8B8, Compare::WithinOne},
   {"JngGrey", "d.jng", {"-size", "13x7", "-depth", "8", "$source", "-alpha", "off", "-colorspace", "Gray",
      "-quality", "90"}, GFXFormatA8, Compare::WithinOne},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Files, ImageReaders, testing::ValuesIn(kReaderCases),
                         [](const testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });
} // namespace
