#pragma once

// GFont: one face at one pixel size in one character set. Glyphs are rasterised on demand by the
// platform font and packed into square 8-bit alpha sheets; the font answers every question about
// text metrics (glyphs, line height, widths, line breaks, word wrap). A font is a resource keyed by
// the path of its cache file (".uft"), which stores metrics, glyphs, sheets and the code map, so a
// later run draws the same text without rasterising, or without any platform font at all. Fonts
// that gained glyphs write their cache file back when they are destroyed. Main thread only.
//
// The cache file, little-endian:
//    U32 version (3) | U8 face length L (< 255) | L bytes face | U32 size | U32 charset
//    U32 height | U32 baseline | U32 ascent | U32 descent
//    U32 glyph count N | N x { S16 sheet, U32 x, U32 y, U32 width, U32 height, S32 originX,
//                              S32 originY, U32 advance }
//    U32 sheet count M | M PNG images back to back
//    U32 cursor x | U32 cursor y | S32 current sheet | U32 lowest code | U32 highest code
//    when highest >= lowest: U32 length K | K bytes of zlib holding S32 big-endian glyph indices
//                            (or -1) for the codes lowest..highest

#include "core/resource.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformFont.h"

#include "core/util/frameScratch.h"

#include <vector>

class Stream;

/// The UTF-16 form of the first bytes of a UTF-8 text, in frame scratch memory (the heap when no
/// scratch area exists), released when it ends.
class UTF16Scratch
{
public:
   UTF16Scratch(const char* utf8, U32 byteCount);
   UTF16Scratch(const UTF16Scratch&) = delete;
   UTF16Scratch& operator=(const UTF16Scratch&) = delete;
   const UTF16* units() const { return mUnits; }
   U32 length() const { return mLength; }

private:
   FrameScratchMark mMark;
   std::vector<UTF16> mHeap;
   UTF16* mUnits = nullptr;
   U32 mLength = 0;
};

/// One glyph: the record the platform font hands out. 'bitmapIndex' is the sheet (-1: nothing to
/// draw), 'xOffset'/'yOffset' its place in the sheet, 'xIncrement' the advance.
typedef GlyphRecord GlyphInfo;

GFX_DeclareTextureProfile(GFXFontTextureProfile);

class GFont
{
public:
   enum
   {
      CodeCount = 65536,
      /// The custom character set: never backed by a platform font.
      CustomCharset = 0xFFFFFFFF,
      FileVersion = 3,
      DefaultSheetSize = 256,
      /// Smallest sheet setFontScale accepts, and the largest.
      MinSheetSize = 32,
      MaxSheetSize = 16384,
   };

   GFont();
   virtual ~GFont();
   GFont(const GFont&) = delete;
   GFont& operator=(const GFont&) = delete;

   // --- resources -------------------------------------------------------------------------------

   /// The font of the face, size and character set: its cache file when one loads, else a new font
   /// around the platform rasteriser, else the fall-back faces. Without 'cacheDirectory', or with
   /// one outside the allowed folders, cacheDirectory() is used. An empty handle when no font can
   /// be made.
   static Resource<GFont> acquire(const char* faceName, U32 size, const char* cacheDirectory = nullptr,
                                  U32 charset = 0);
   /// The resource loader: a font read from the cache file, or null.
   static GFont* load(const Korvex::Path& path);
   /// "<cache folder>/<face> <size> (ansi).uft", the folder being cacheDirectory()'s.
   static String cacheFilePath(const char* faceName, U32 size);
   /// The folder font caches are read from and written to: $GUI::fontCacheDirectory when it lies
   /// inside the game folder or the user's data folder. Another folder is refused with a warning
   /// and the variable takes the default folder back; unset, the default is used.
   static String cacheDirectory();
   /// Whether the folder (a path of the engine, relative ones taken from the working path) lies
   /// inside the game folder or the user's data folder.
   static bool isAllowedCacheDirectory(const char* folder);
   /// The folder used when none or a refused one is set.
   static const char* const DefaultCacheDirectory;
   /// Whether a face name may become part of a cache file name: no folder separators, no "..",
   /// shorter than 255 bytes.
   static bool isStorableFaceName(const char* faceName);

   bool read(Stream& stream);
   bool write(Stream& stream);
   /// Writes the font to its cache file through a replacement file; false when it has none or the
   /// file could not be written (the old file then stays as it was).
   bool writeCacheFile() const;

   // --- glyphs ----------------------------------------------------------------------------------

   /// The glyph of the UTF-16 unit (low 16 bits), generated on first use. A code that has no glyph
   /// and cannot get one answers a shared empty glyph that draws nothing.
   const GlyphInfo& glyphFor(U32 code);
   /// True when the code has a glyph or one was just generated.
   bool loadGlyph(U32 code);
   /// The code has a glyph, or the platform font can render it. Invisible format characters never
   /// have one.
   bool hasGlyph(U32 code) const;
   /// Zero-width spaces and joiners, direction marks and the byte-order mark: they take no room and
   /// draw nothing in any font (a face without them would otherwise draw its box).
   static bool isInvisibleFormatCode(U32 code);
   /// A new reference to sheet 'index'; empty when there is no such sheet. The texture is made on
   /// the first request and brought up to date here when glyphs were added since.
   GFXTexHandle sheetTexture(U32 index) const;
   U32 sheetCount() const { return mSheets.size(); }
   U32 glyphCount() const { return mGlyphs.size(); }
   const GlyphInfo& glyphAt(U32 index) const { return mGlyphs[index]; }
   /// The glyph index of a code, -1 when it has none.
   S32 mappedIndex(U32 code) const { return mRemap[code & 0xFFFF] - 1; }

   U32 getHeight() const { return mHeight; }
   U32 getBaseline() const { return mBaseline; }
   U32 getAscent() const { return mAscent; }
   U32 getDescent() const { return mDescent; }
   const String& getFaceName() const { return mFaceName; }
   U32 getSize() const { return mSize; }
   U32 getCharset() const { return mCharset; }
   bool hasPlatformFont() const { return mPlatformFont != nullptr; }
   const String& cacheFile() const { return mCacheFile; }
   void setCacheFile(const String& path) { mCacheFile = path; }
   bool needsSave() const { return mNeedsSave; }

   // --- measuring -------------------------------------------------------------------------------

   U32 textWidth(const char* utf8);
   U32 textWidthN(const char* utf8, U32 byteCount);
   U32 wideTextWidthN(const UTF16* text, U32 count);
   /// As above, with the overhang of the last character (its width less its advance).
   U32 textWidthPrecise(const char* utf8);
   U32 textWidthPreciseN(const char* utf8, U32 byteCount);
   U32 wideTextWidthPreciseN(const UTF16* text, U32 count);
   /// How many units of the text fit into 'width' pixels; with 'breakOnWhitespace' a break falls
   /// after the last space that fits.
   U32 breakPosition(const UTF16* text, U32 count, U32 width, bool breakOnWhitespace);
   /// Byte offsets and lengths of the lines the text wraps into at 'lineWidth' pixels.
   void wrapText(const char* utf8, U32 lineWidth, Vector<U32>& lineStarts, Vector<U32>& lineLengths);

   // --- maintenance -----------------------------------------------------------------------------

   void dumpStatus() const;
   bool exportStrip(const char* fileName, U32 padding, U32 kerning);
   bool importStrip(const char* fileName, U32 padding, U32 kerning);
   /// Reads template glyph lines ("code<TAB>image<TAB>advance") to the end of the stream; images
   /// are looked up as 'folder' + image name, then as the image name alone.
   void addGlyphsFromTemplate(const char* folder, Stream& stream);
   /// A font without platform font from the metrics line of a template, registered as a resource
   /// under its cache path; the handle is empty when the file does not open or has no metrics.
   static Resource<GFont> generateFromTemplate(const char* templateFile);

   /// Sets up a font without platform font (templates, tests).
   void setMetrics(const char* faceName, U32 size, U32 charset, U32 height, U32 baseline);
   /// Adds a glyph from 8-bit coverage pixels (none for an empty glyph); the font keeps no copy.
   U32 addGlyph(U32 code, const U8* pixels, U32 width, U32 height, S32 originX, S32 originY, U32 advance);

   // --- process-wide settings -------------------------------------------------------------------

   /// Sets the sheet size to 256 x scale and the render scale to 1. A scale that is not positive
   /// or makes sheets under 32 (or over 16384) pixels is refused with an error line.
   static bool setFontScale(F32 scale);
   static U32 sheetSize() { return smSheetSize; }
   static F32 renderScale() { return smRenderScale; }

private:
   friend class GFontTestAccess;

   /// One sheet: its pixels, and the texture made from them when first asked for. Glyphs are
   /// copied into the pixels; the texture is made or refreshed only when someone asks for it, so
   /// filling a sheet neither uploads it per glyph nor makes a texture nobody draws with.
   struct Sheet
   {
      /// The font's until the texture is made; the texture keeps it from then on.
      GBitmap* bitmap = nullptr;
      GFXTexHandle texture;
      /// The pixels changed since the texture was made or refreshed.
      bool stale = false;
      /// Rows from the top that hold defined pixels; the rows below were never written and hold
      /// whatever the heap gave. A new sheet is cleared a row band at a time as glyphs reach it,
      /// and wholly before anyone else sees its pixels, so filling it touches only the pages its
      /// glyphs use.
      U32 definedRows = 0;
   };

   void attachPlatformFont(PlatformFont* font);
   /// Adds a sheet of the bitmap, which the font takes.
   void appendSheet(GBitmap* bitmap);
   void clearSheets();
   /// Packs the glyph's pixels into the current sheet (a new one when they do not fit).
   void placeGlyphBitmap(GlyphInfo& glyph, const U8* pixels);
   /// A new empty sheet of the given side, made current with the cursor at its start.
   void addSheet(U32 side, const char* description);
   /// The sheet's pixels, every row defined (the rows no glyph reached cleared first).
   GBitmap* sheetBitmap(S32 index) const;
   /// The sheet's pixels as they stand, rows below definedRows undefined; null for no such sheet.
   GBitmap* sheetPixels(S32 index) const;
   /// Clears the rows of the sheet from definedRows up to 'rows' (at most its height).
   void defineSheetRows(S32 index, U32 rows) const;
   void mapCode(U32 code, U32 glyphIndex);
   /// Unmaps every code.
   void clearRemap();
   U32 sumWidths(const UTF16* text, U32 count, U32* stoppedAt);

   PlatformFont* mPlatformFont = nullptr;
   mutable std::vector<Sheet> mSheets;
   U32 mCursorX = U32(-1);
   U32 mCursorY = U32(-1);
   S32 mCurrentSheet = -1;
   bool mNeedsSave = false;
   String mCacheFile;
   String mFaceName;
   U32 mSize = 0;
   U32 mCharset = 0;
   U32 mHeight = 0;
   U32 mBaseline = 0;
   U32 mAscent = 0;
   U32 mDescent = 0;
   Vector<GlyphInfo> mGlyphs;
   /// Glyph index + 1 of every code, 0 for none: a table of zeros from calloc takes no memory
   /// until codes are mapped (a new font would otherwise touch 256 KB first).
   S32* mRemap;
   /// Every mapped code lies within these (none when lowest > highest).
   U32 mLowestMapped = CodeCount;
   U32 mHighestMapped = 0;

   static U32 smSheetSize;
   static F32 smRenderScale;
};
