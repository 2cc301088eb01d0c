// WinFont over FreeType: fontconfig finds the installed face that best matches a name and style
// (another family when the name is not installed), FreeType opens and rasterises it. Sizes follow
// the system's cell-height rule: the requested height in pixels spans the face's Windows ascent
// and descent, and glyph coverage comes in 65 levels.

#include "core/util/consoleSeam.h"
#include "platform/platformDlibrary.h"
#include "platform/platformFont.h"

#include <array>
#include <cmath>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

// FreeType and fontconfig are opened at the first font a run makes: a run that draws no text never
// loads them (nor the image, compression and XML libraries they bring).
#define KORVEX_FREETYPE_FUNCTIONS(X)                                                                         \
   X(FT_Done_Face)                                                                                           \
   X(FT_Done_FreeType)                                                                                       \
   X(FT_Get_Char_Index)                                                                                      \
   X(FT_Get_Sfnt_Table)                                                                                      \
   X(FT_GlyphSlot_Embolden)                                                                                  \
   X(FT_Init_FreeType)                                                                                       \
   X(FT_Load_Glyph)                                                                                          \
   X(FT_New_Face)                                                                                            \
   X(FT_Render_Glyph)                                                                                        \
   X(FT_Set_Char_Size)                                                                                       \
   X(FT_Set_Transform)
#define KORVEX_FONTCONFIG_FUNCTIONS(X)                                                                       \
   X(FcConfigDestroy)                                                                                        \
   X(FcConfigSubstitute)                                                                                     \
   X(FcDefaultSubstitute)                                                                                    \
   X(FcFontMatch)                                                                                            \
   X(FcInitLoadConfigAndFonts)                                                                               \
   X(FcPatternAddBool)                                                                                       \
   X(FcPatternAddInteger)                                                                                    \
   X(FcPatternAddString)                                                                                     \
   X(FcPatternCreate)                                                                                        \
   X(FcPatternDestroy)                                                                                       \
   X(FcPatternGetBool)                                                                                       \
   X(FcPatternGetInteger)                                                                                    \
   X(FcPatternGetMatrix)                                                                                     \
   X(FcPatternGetString)

namespace
{
KORVEX_LIBRARY_TABLE(FreeTypeLibrary, KORVEX_FREETYPE_FUNCTIONS)
KORVEX_LIBRARY_TABLE(FontConfigLibrary, KORVEX_FONTCONFIG_FUNCTIONS)
KORVEX_REQUIRED_LIBRARY(FreeTypeLibrary, KORVEX_FREETYPE_FUNCTIONS, freeType, "libfreetype.so.6")
KORVEX_REQUIRED_LIBRARY(FontConfigLibrary, KORVEX_FONTCONFIG_FUNCTIONS, fontConfig, "libfontconfig.so.1")

/// The font device context is open (createFontDeviceContext); its FreeType library is made at the
/// first font.
bool gContextOpen = false;
FT_Library gLibrary = nullptr;
/// fontconfig's configuration, loaded at the first face lookup of a context: loading it parses some
/// forty configuration files and the font caches, which a run that draws no text never needs.
FcConfig* gConfig = nullptr;
// Faces belong to the library they were opened with; a font outliving its context must not close
// its face in a newer one.
U32 gContextGeneration = 0;
GlyphRecord gGlyph;

// The installed face that serves a name and style, and what fontconfig asks to synthesise when the
// family lacks the style: emboldening, and a shear for an oblique.
struct FaceMatch
{
   String file;
   S32 index = 0;
   bool embolden = false;
   bool transformed = false;
   FT_Matrix transform = {0x10000, 0, 0, 0x10000};
};

void readSynthesis(FcPattern* found, FaceMatch& match)
{
   FcBool embolden = FcFalse;
   fontConfig().FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
   match.embolden = embolden == FcTrue;
   FcMatrix* matrix = nullptr;
   if (fontConfig().FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix)
   {
      match.transformed = true;
      match.transform.xx = FT_Fixed(std::lround(matrix->xx * 65536.0));
      match.transform.xy = FT_Fixed(std::lround(matrix->xy * 65536.0));
      match.transform.yx = FT_Fixed(std::lround(matrix->yx * 65536.0));
      match.transform.yy = FT_Fixed(std::lround(matrix->yy * 65536.0));
   }
}

/// The context's FreeType library, made now when the context has none yet; null without a context.
FT_Library openedLibrary()
{
   if (!gLibrary && gContextOpen && freeType().FT_Init_FreeType(&gLibrary) != 0)
      gLibrary = nullptr;
   return gLibrary;
}

FcConfig* loadedConfig()
{
   if (!gConfig && gLibrary)
      gConfig = fontConfig().FcInitLoadConfigAndFonts();
   return gConfig;
}

bool matchFace(const FontFaceStyle& style, FaceMatch& match)
{
   FcConfig* config = loadedConfig();
   if (!config)
      return false;
   FcPattern* pattern = fontConfig().FcPatternCreate();
   fontConfig().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(style.face.chars()));
   fontConfig().FcPatternAddInteger(pattern, FC_WEIGHT, style.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
   fontConfig().FcPatternAddInteger(pattern, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
   fontConfig().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
   fontConfig().FcConfigSubstitute(config, pattern, FcMatchPattern);
   fontConfig().FcDefaultSubstitute(pattern);
   FcResult result;
   FcPattern* found = fontConfig().FcFontMatch(config, pattern, &result);
   fontConfig().FcPatternDestroy(pattern);
   if (!found)
      return false;
   FcChar8* file = nullptr;
   int index = 0;
   bool haveFile = fontConfig().FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
   fontConfig().FcPatternGetInteger(found, FC_INDEX, 0, &index);
   if (haveFile)
   {
      match.file = reinterpret_cast<const char*>(file);
      match.index = index;
      readSynthesis(found, match);
   }
   fontConfig().FcPatternDestroy(found);
   return haveFile;
}

// 8-bit coverage to the 65 levels of the system's grey glyphs, scaled by 4 with full as 255.
constexpr U8 coverageLevel(U8 value)
{
   const U32 level = (U32(value) * 64 + 127) / 255;
   return level == 64 ? 255 : U8(level * 4);
}

// The same for every 8-bit value, looked up per pixel.
constexpr std::array<U8, 256> kCoverageLevels = []
{
   std::array<U8, 256> levels{};
   for (U32 value = 0; value < 256; value++)
      levels[value] = coverageLevel(U8(value));
   return levels;
}();

U8* copyCoverage(const FT_Bitmap& source)
{
   U32 width = source.width;
   U32 rows = source.rows;
   U8* target = new U8[width * rows];
   S32 pitch = source.pitch;
   for (U32 row = 0; row < rows; row++)
   {
      // A negative pitch stores the rows from the bottom up.
      const U8* line =
          pitch >= 0 ? source.buffer + row * U32(pitch) : source.buffer + (rows - 1 - row) * U32(-pitch);
      for (U32 x = 0; x < width; x++)
         target[row * width + x] = kCoverageLevels[line[x]];
   }
   return target;
}
} // namespace

class WinFont : public PlatformFont
{
public:
   ~WinFont() override;
   using PlatformFont::glyphFor;
   using PlatformFont::hasGlyph;
   bool hasGlyph(U16 character) const override { return character != 0; }
   U32 fontHeight() const override { return mHeight; }
   U32 fontBaseline() const override { return mAscent; }
   GlyphRecord& glyphFor(U16 character) override;
   bool createFont(const char* name, U32 size, S32 charset) override;

private:
   bool setCellHeight(U32 size);

   FT_Face mFace = nullptr;
   U32 mGeneration = 0;
   // The text metrics: cell height and ascent.
   U32 mHeight = 0;
   U32 mAscent = 0;
   bool mEmbolden = false;
};

WinFont::~WinFont()
{
   if (mFace && gLibrary && mGeneration == gContextGeneration)
      freeType().FT_Done_Face(mFace);
}

bool WinFont::createFont(const char* name, U32 size, S32 charset)
{
   if (!name || size == 0)
      return false;
   if (!openedLibrary())
   {
      Con::errorPrintf("WinFont::createFont - no font device context");
      return false;
   }
   FontFaceStyle style = parseFontFaceStyle(name);
   FaceMatch match;
   if (!matchFace(style, match) ||
       freeType().FT_New_Face(gLibrary, match.file.chars(), match.index, &mFace) != 0)
   {
      mFace = nullptr;
      Con::errorPrintf("WinFont::createFont - no font for \"%s\"", name);
      return false;
   }
   mGeneration = gContextGeneration;
   mEmbolden = match.embolden;
   if (match.transformed)
      freeType().FT_Set_Transform(mFace, &match.transform, nullptr);
   return setCellHeight(size);
}

// The cell spans the face's Windows ascent and descent (from its OS/2 table, else its horizontal
// header), so a height of 16 gives the same glyph scale as the system's font of height 16.
bool WinFont::setCellHeight(U32 size)
{
   if (!FT_IS_SCALABLE(mFace))
      return false;
   F64 ascent = mFace->ascender;
   F64 descent = -mFace->descender;
   const TT_OS2* os2 = static_cast<const TT_OS2*>(freeType().FT_Get_Sfnt_Table(mFace, FT_SFNT_OS2));
   if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
   {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
   }
   if (ascent + descent <= 0)
      return false;
   F64 emPixels = F64(size) * mFace->units_per_EM / (ascent + descent);
   if (freeType().FT_Set_Char_Size(mFace, 0, FT_F26Dot6(std::lround(emPixels * 64.0)), 72, 72) != 0)
      return false;
   mHeight = size;
   mAscent = U32(std::lround(F64(size) * ascent / (ascent + descent)));
   return true;
}

GlyphRecord& WinFont::glyphFor(U16 character)
{
   gGlyph = GlyphRecord();
   gGlyph.bitmapIndex = -1;
   FT_GlyphSlot slot = mFace->glyph;
   if (freeType().FT_Load_Glyph(mFace, freeType().FT_Get_Char_Index(mFace, character),
                                FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
      return gGlyph;
   if (mEmbolden)
      freeType().FT_GlyphSlot_Embolden(slot);
   S32 advance = S32((slot->advance.x + 32) >> 6);
   bool rendered = freeType().FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
   if (!rendered || slot->bitmap.width == 0 || slot->bitmap.rows == 0)
   {
      // No outline to draw (a space): the character still moves the pen.
      if (advance != 0)
      {
         gGlyph.xIncrement = advance;
         gGlyph.bitmapIndex = 0;
      }
      return gGlyph;
   }
   gGlyph.width = slot->bitmap.width;
   gGlyph.height = slot->bitmap.rows;
   gGlyph.xOrigin = slot->bitmap_left;
   gGlyph.yOrigin = slot->bitmap_top;
   gGlyph.xIncrement = advance;
   gGlyph.bitmap = copyCoverage(slot->bitmap);
   return gGlyph;
}

PlatformFont* newNativeFont(const char* name, U32 size, S32 charset)
{
   WinFont* font = new WinFont();
   if (!font->createFont(name, size, charset))
   {
      delete font;
      return nullptr;
   }
   return font;
}

namespace Platform
{
bool createFontDeviceContext()
{
   if (gContextOpen)
      return true;
   gContextOpen = true;
   gContextGeneration++;
   return true;
}

void destroyFontDeviceContext()
{
   if (!gContextOpen)
      return;
   gContextOpen = false;
   if (gConfig)
      fontConfig().FcConfigDestroy(gConfig);
   gConfig = nullptr;
   if (gLibrary)
      freeType().FT_Done_FreeType(gLibrary);
   gLibrary = nullptr;
}
} // namespace Platform
