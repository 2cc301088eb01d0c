/*
 * Supplies glyphs, packed into shared texture sheets, and measures and wraps text with them.
 * acquire takes a font from its cache file or makes one around a platform font; load fills a font
 * through read and attaches a platform font again. A character code goes through mRemap to a glyph
 * record, and a missing one is rasterised, placed in the current sheet and mapped. Sheets keep
 * their pixels in a bitmap until sheetTexture moves it into a texture. Changes set mNeedsSave,
 * which makes the destructor write the cache file.
 */
#include "gfx/gFont.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"
#include "core/util/frameScratch.h"
#include "core/util/path.h"
#include "core/util/zip/zlibLibrary.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/bitmap/loaders/bitmapPng.h"
#include "gfx/gfxDevice.h"
#include "math/mRect.h"
#include "platform/platformFilePaths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Glyphs are still added after a sheet has its texture, so the bitmap must stay reachable through
// it (sheetPixels reads it there). Glyph offsets count sheet pixels, which a downscaled texture
// would no longer match.
GFX_ImplementTextureProfile(GFXFontTextureProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::NoDownscale | GFXTexProfile::NoMipmap | GFXTexProfile::Static |
                                GFXTexProfile::KeepBitmap,
                            GFXTexProfile::NONE);

U32 GFont::smSheetSize = GFont::DefaultSheetSize;
F32 GFont::smRenderScale = 1.0f;

template<> U32 Resource<GFont>::signature()
{
   return makeFourCC('f', 'o', 'n', 't');
}

template<> GFont* Resource<GFont>::load(const Korvex::Path& path)
{
   return GFont::load(path);
}

namespace
{
// One glyph in the cache file: a 16-bit sheet index and seven 32-bit fields, 2 + 7 * 4 = 30 bytes.
const U32 GlyphRecordBytes = 30;
const U32 TabSpaces = 3;

/// What a lookup of a code without glyph answers: nothing to draw, no advance.
const GlyphInfo& emptyGlyph()
{
   static const GlyphInfo glyph = {-1, 0, 0, 0, 0, 0, 0, 0, nullptr};
   return glyph;
}

/// Bytes left to read; unlimited for a stream that cannot tell its position.
U64 bytesLeft(Stream& stream)
{
   if (!stream.supports(Stream::StreamPosition))
      return U64(-1);
   const U32 size = stream.totalSize();
   const U32 position = stream.tell();
   // A position at or past the end gives 0 instead of wrapping round to a huge count.
   return position < size ? size - position : 0;
}

U32 swapBytes(U32 value)
{
   // Example: 0x11223344 becomes 0x11 | 0x2200 | 0x330000 | 0x44000000 = 0x44332211.
   return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

bool isBigEndianHost()
{
   const U32 one = 1;
   U8 first;
   std::memcpy(&first, &one, 1);
   return first == 0;
}

// Swapping twice restores the value, so the same function serves write and read.
void toFromBigEndian(S32* values, U32 count)
{
   if (isBigEndianHost())
      return;
   for (U32 i = 0; i < count; i++)
      values[i] = S32(swapBytes(U32(values[i])));
}

const char* charsetName(U32 charset)
{
   return getCharSetName(charset == GFont::CustomCharset ? -1 : S32(charset));
}

String cacheDirectoryOr(const char* cacheDirectory)
{
   if (!cacheDirectory || !cacheDirectory[0])
      return GFont::cacheDirectory();
   if (GFont::isAllowedCacheDirectory(cacheDirectory))
      return cacheDirectory;
   // The variable's own value is refused (and reset) by cacheDirectory().
   const bool fromVariable = std::strcmp(cacheDirectory, Con::readVariable("$GUI::fontCacheDirectory")) == 0;
   // Must follow the comparison above, because this call may overwrite the variable being
   // compared. It also prints its own warning in that case, so a second one is held back.
   const String folder = GFont::cacheDirectory();
   if (!fromVariable)
      Con::warnPrintf(
          "GFont::acquire - the font cache folder '%s' is outside the game and user data folders; "
          "'%s' is used instead",
          cacheDirectory, folder.chars());
   return folder;
}

/// Whether the compressed absolute path lies in 'folder' (a native folder) or is it.
bool isInsideFolder(const String& path, String folder)
{
   // Trailing slashes would spoil the boundary test below; a lone '/' is kept as the root.
   while (folder.byteLength() > 1 && folder.chars()[folder.byteLength() - 1] == '/')
      folder = String(folder.chars(), folder.byteLength() - 1);
   if (folder.byteLength() == 0 || folder.chars()[0] != '/')
      return false;
   const U32 length = folder.byteLength();
   // The character after the prefix must end the path or start a new part: '/data/a' contains
   // '/data/a/fonts' but not '/data/ab'. For the root the slash is already part of the prefix, so
   // length 1 is enough.
   return std::strncmp(path.chars(), folder.chars(), length) == 0 &&
          (path.chars()[length] == 0 || path.chars()[length] == '/' || length == 1);
}
} // namespace

UTF16Scratch::UTF16Scratch(const char* utf8, U32 byteCount)
{
   // UTF-16 needs no more units than UTF-8 has bytes (a 4-byte sequence gives 2 units), and the
   // extra one leaves room for a terminator.
   const U32 room = byteCount + 1;
   if (FrameScratch::isInitialized())
      mUnits = static_cast<UTF16*>(FrameScratch::alloc(room * sizeof(UTF16)));
   else
   {
      // mHeap owns the units only on this path; otherwise they live in the frame's scratch memory
      // and must not outlast it.
      mHeap.resize(room);
      mUnits = mHeap.data();
   }
   mLength = utf8ToUtf16(utf8, mUnits, room);
}

// --- life ---------------------------------------------------------------------------------------

GFont::GFont() : mRemap(static_cast<S32*>(std::calloc(CodeCount, sizeof(S32))))
{
   // calloc's zeros already form a valid empty table, because entries hold the glyph index plus
   // one and 0 means no glyph.
   if (!mRemap)
      throw std::bad_alloc();
}

GFont::~GFont()
{
   // Has to come first: write reads the glyphs, sheets and remap table that are freed below. This
   // is how glyphs rasterised during a run reach the cache file.
   if (mNeedsSave && Con::readBoolVariable("$Platform::saveFonts", true))
      writeCacheFile();
   for (GlyphInfo& glyph : mGlyphs)
      delete[] glyph.bitmap;
   clearSheets();
   delete mPlatformFont;
   std::free(mRemap);
}

void GFont::attachPlatformFont(PlatformFont* font)
{
   // The font owns its platform font and frees the previous one here, so the argument must not be
   // the one already attached.
   delete mPlatformFont;
   mPlatformFont = font;
}

void GFont::setMetrics(const char* faceName, U32 size, U32 charset, U32 height, U32 baseline)
{
   mFaceName = faceName ? faceName : "";
   mSize = size;
   mCharset = charset;
   mHeight = height;
   mBaseline = baseline;
   mAscent = baseline;
   // A height of 18 with a baseline of 14 leaves a descent of 4. The values are unsigned, so the
   // baseline must not exceed the height.
   mDescent = height - baseline;
}

bool GFont::isStorableFaceName(const char* faceName)
{
   if (!faceName)
      return false;
   const size_t length = std::strlen(faceName);
   // The file stores the length in one byte and read refuses 255, hence the limit. Separators and
   // '..' are refused because the name becomes part of a file name.
   return length < 255 && !std::strchr(faceName, '/') && !std::strchr(faceName, '\\') &&
          !std::strstr(faceName, "..");
}

String GFont::cacheFilePath(const char* faceName, U32 size)
{
   // The pattern must stay the same as in acquire, or a font generated from a template would not
   // be found there later. Charset 0 is assumed.
   return String::formatted("%s/%s %d (%s).uft", cacheDirectory().chars(), faceName, S32(size),
                            getCharSetName(0));
}

const char* const GFont::DefaultCacheDirectory = "game:/fonts";

bool GFont::isAllowedCacheDirectory(const char* folder)
{
   if (!folder || !folder[0])
      return false;
   String text = Korvex::Path::withForwardSlashes(folder);
   // A relative folder lies below the working path.
   if (text.chars()[0] != '/' && text.findChar(':') < 0)
      text = Korvex::Path::joinWith(Korvex::FS::mountSystem().workingPath().fullPathString(), '/', text);
   const S32 colon = text.findChar(':');
   if (colon >= 0)
   {
      // Nothing climbs above a volume's root, so every folder of the game volume is inside it.
      return String(text.chars(), U32(colon)).equalsWithMode("game", String::IgnoreCase);
   }
   // isInsideFolder compares text from the front, so the path has to be compressed before it is
   // tested.
   const String path = Korvex::Path::compressPath(text);
   Korvex::Path game;
   // If the game volume has no native path, only the user data folder is left to accept an
   // absolute path.
   if (Korvex::FS::nativePathFor(Korvex::Path("game:/"), game) &&
       isInsideFolder(path, Korvex::Path::withForwardSlashes(game.fullPathString())))
      return true;
   return isInsideFolder(path, Platform::userDataDirectory());
}

String GFont::cacheDirectory()
{
   const char* folder = Con::readVariable("$GUI::fontCacheDirectory");
   if (!folder[0])
      return DefaultCacheDirectory;
   if (isAllowedCacheDirectory(folder))
      return folder;
   Con::warnPrintf("GFont - the font cache folder '%s' is outside the game and user data folders; '%s' is "
                   "used instead",
                   folder, DefaultCacheDirectory);
   // Storing the default means the next call finds an allowed folder, so the warning is not
   // printed on every call.
   Con::writeVariable("$GUI::fontCacheDirectory", DefaultCacheDirectory);
   return DefaultCacheDirectory;
}

// --- resources ------------------------------------------------------------------------------------

Resource<GFont> GFont::acquire(const char* faceName, U32 size, const char* cacheDirectory, U32 charset)
{
   if (!faceName)
      return Resource<GFont>();
   // The checked folder, not the caller's, is passed on to the fallback calls below, so a refused
   // folder is not reported again for each substitute.
   const String directory = cacheDirectoryOr(cacheDirectory);
   const String path =
       String::formatted("%s/%s %d (%s).uft", directory.chars(), faceName, S32(size), charsetName(charset));
   // A face name that would leave the cache folder (or not fit the file) never names a file.
   const bool storable = isStorableFaceName(faceName);

   Resource<GFont> font;
   if (storable && Korvex::FS::fileExists(Korvex::Path(path)))
   {
      // A file that exists but cannot be loaded does not end the search: control falls through and
      // the font is made anew.
      font = ResourceManager::instance().loadResource(Korvex::Path(path));
      if (font.getPointer())
      {
         font->setCacheFile(path);
         return font;
      }
   }

   const bool loadFonts = Con::readBoolVariable("$Platform::loadFonts", true);
   if (!loadFonts)
   {
      // With platform fonts switched off only cache files can serve, and Arial 14 is the last one
      // tried. This test ends the recursion when that file is missing too.
      if (compareTextNoCase(faceName, "arial") == 0 && size == 14)
         return Resource<GFont>();
      return acquire("Arial", 14, directory.chars(), charset);
   }

   PlatformFont* platformFont =
       charset == CustomCharset ? nullptr : newNativeFont(faceName, size, S32(charset));
   if (!platformFont)
   {
      // Substitutes form short chains: Arial to Helvetica, and Lucida Console to Monaco to
      // Courier. Helvetica and Courier have no successor, so the recursion stops after two steps
      // at most. Each step looks for a cache file of its own before asking the platform.
      if (compareTextNoCase(faceName, "arial") == 0)
         return acquire("Helvetica", size, directory.chars(), charset);
      if (compareTextNoCase(faceName, "lucida console") == 0)
         return acquire("Monaco", size, directory.chars(), charset);
      if (compareTextNoCase(faceName, "monaco") == 0)
         return acquire("Courier", size, directory.chars(), charset);
      return Resource<GFont>();
   }

   GFont* made = new GFont;
   made->attachPlatformFont(platformFont);
   // An empty path marks a font that lives in memory only: writeCacheFile refuses to write it. The
   // path itself still serves as the resource key.
   made->mCacheFile = storable ? path : String();
   made->setMetrics(faceName, size, charset, platformFont->fontHeight(), platformFont->fontBaseline());
   made->mNeedsSave = true;
   font.assignAndLoad(ResourceManager::instance().loadResource(Korvex::Path(path)), made);
   if (font.getPointer() != made)
      delete made;
   return font;
}

GFont* GFont::load(const Korvex::Path& path)
{
   FileStream stream;
   if (!stream.openPath(path.fullPathString().chars(), Korvex::FS::File::Read))
      return nullptr;
   GFont* font = new GFont;
   // Remembered so that glyphs added later are written back to the file they came from.
   font->mCacheFile = path.fullPathString();
   if (!font->read(stream))
   {
      Con::errorPrintf("GFont::load - error reading '%s'", path.fullPathString().chars());
      // Nothing of a refused file is written back.
      font->mNeedsSave = false;
      delete font;
      return nullptr;
   }
   // The file holds only the glyphs used so far; the platform font supplies further ones on
   // demand. If none can be made, the font still works with its stored glyphs.
   if (Con::readBoolVariable("$Platform::loadFonts", true) && font->mCharset != CustomCharset)
      if (PlatformFont* platformFont =
              newNativeFont(font->mFaceName.chars(), font->mSize, S32(font->mCharset)))
         font->attachPlatformFont(platformFont);
   return font;
}

// --- the cache file -------------------------------------------------------------------------------

bool GFont::write(Stream& stream)
{
   if (mFaceName.byteLength() >= 255)
      return false;
   // Order and width of the fields must match read exactly. A change of layout needs a new
   // FileVersion, since read refuses other versions instead of converting them.
   stream.writeU32(U32(FileVersion));
   stream.writeByte(U8(mFaceName.byteLength()));
   stream.writeBytes(mFaceName.byteLength(), mFaceName.chars());
   stream.writeU32(mSize);
   stream.writeU32(mCharset);
   stream.writeU32(mHeight);
   stream.writeU32(mBaseline);
   stream.writeU32(mAscent);
   stream.writeU32(mDescent);

   stream.writeU32(U32(mGlyphs.size()));
   for (const GlyphInfo& glyph : mGlyphs)
   {
      // An index of -1 is written as 0xFFFF and becomes -1 again when read copies the two bytes
      // into the signed field.
      stream.writeU16(glyph.bitmapIndex);
      stream.writeU32(glyph.xOffset);
      stream.writeU32(glyph.yOffset);
      stream.writeU32(glyph.width);
      stream.writeU32(glyph.height);
      stream.writeU32(glyph.xOrigin);
      stream.writeU32(glyph.yOrigin);
      stream.writeU32(glyph.xIncrement);
   }

   stream.writeU32(U32(mSheets.size()));
   for (U32 i = 0; i < mSheets.size(); i++)
   {
      // Fetched through sheetBitmap, which zeroes the rows no glyph has reached; sheetPixels would
      // let uninitialised memory into the file. A sheet without pixels fails the whole write.
      GBitmap* bitmap = sheetBitmap(S32(i));
      // Stored, unfiltered PNG: reading a cache is mostly decoding its sheets, and stored blocks
      // decode by copying (a sheet takes about its 64 KB of pixels in the file).
      if (!bitmap || !writePNGStored(bitmap, stream))
         return false;
   }

   stream.writeU32(mCursorX);
   stream.writeU32(mCursorY);
   stream.writeU32(mCurrentSheet);

   // The start values are crossed on purpose: with nothing mapped, lowest stays above highest, no
   // table follows, and read skips it by the same comparison.
   U32 lowest = 0x7FFFFFFF;
   U32 highest = 0;
   for (U32 code = mLowestMapped; code <= mHighestMapped && code < CodeCount; code++)
      if (mRemap[code] != 0)
      {
         lowest = std::min(lowest, code);
         highest = std::max(highest, code);
      }
   stream.writeU32(lowest);
   stream.writeU32(highest);
   if (highest >= lowest)
   {
      // Only the span between the outermost mapped codes is stored. With glyph 0 at code 65 and
      // glyph 1 at code 67 the span is 3 entries, 0, -1 and 1, or 12 bytes before packing.
      const U32 count = highest - lowest + 1;
      const uLong sourceBytes = count * sizeof(S32);
      // The file holds the glyph indices themselves, -1 for none.
      std::vector<S32> indices(count);
      for (U32 i = 0; i < count; i++)
         indices[i] = mRemap[lowest + i] - 1;
      toFromBigEndian(indices.data(), count);
      std::vector<Bytef> packed(zlibLibrary().compressBound(sourceBytes));
      // Goes in as the capacity of the buffer and comes out as the number of bytes produced.
      uLongf packedBytes = packed.size();
      const int result = zlibLibrary().compress2(
          packed.data(), &packedBytes, reinterpret_cast<const Bytef*>(indices.data()), sourceBytes, 9);
      if (result != Z_OK)
         return false;
      stream.writeU32(U32(packedBytes));
      stream.writeBytes(U32(packedBytes), packed.data());
   }
   // A stream written at its end reports EOS; only the other states are failures.
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}

// Counts taken from the file are compared with the bytes left before memory is sized by them. A
// false result can leave the font partly filled, which is why load deletes it.
bool GFont::read(Stream& stream)
{
   U32 version = 0;
   if (!stream.readU32(version) || version != FileVersion)
      return false;

   U8 nameLength = 0;
   stream.readByte(nameLength);
   if (nameLength == 255 || nameLength > bytesLeft(stream))
      return false;
   char name[256];
   stream.readBytes(nameLength, name);
   name[nameLength] = 0;
   mFaceName = name;

   stream.readU32(mSize);
   stream.readU32(mCharset);
   stream.readU32(mHeight);
   stream.readU32(mBaseline);
   stream.readU32(mAscent);
   stream.readU32(mDescent);

   U32 glyphCount = 0;
   // The product is formed in 64 bits so a huge count cannot wrap: 200 glyphs need 6000 remaining
   // bytes.
   if (!stream.readU32(glyphCount) || U64(glyphCount) * GlyphRecordBytes > bytesLeft(stream) ||
       glyphCount > CodeCount)
      return false;
   // The rasters must go before the records are overwritten, since the pointers to them are
   // replaced by null below.
   for (GlyphInfo& glyph : mGlyphs)
      delete[] glyph.bitmap;
   mGlyphs.setSize(glyphCount);
   // The records in one read, then taken apart field by field (a 16-bit sheet index and seven
   // 32-bit fields, as the stream would read them one at a time).
   std::vector<U8> records(size_t(glyphCount) * GlyphRecordBytes);
   if (glyphCount && !stream.readBytes(U32(records.size()), records.data()))
      return false;
   const U8* record = records.data();
   for (GlyphInfo& glyph : mGlyphs)
   {
      // Records are packed without alignment, the 32-bit fields starting at byte 2 of 30, so they
      // are copied out rather than read through a cast pointer.
      std::memcpy(&glyph.bitmapIndex, record, 2);
      U32 fields[7];
      std::memcpy(fields, record + 2, sizeof(fields));
      glyph.xOffset = fields[0];
      glyph.yOffset = fields[1];
      glyph.width = fields[2];
      glyph.height = fields[3];
      glyph.xOrigin = S32(fields[4]);
      glyph.yOrigin = S32(fields[5]);
      glyph.xIncrement = S32(fields[6]);
      // The file has no separate rasters; a loaded glyph's pixels exist only in its sheet, and
      // null makes the destructor's delete do nothing.
      glyph.bitmap = nullptr;
      record += GlyphRecordBytes;
   }
   if (stream.getStatus() != Stream::Ok)
      return false;

   // Every sheet is a whole PNG image, at least its eight signature bytes.
   U32 sheetCount = 0;
   if (!stream.readU32(sheetCount) || U64(sheetCount) * 8 > bytesLeft(stream))
      return false;
   clearSheets();
   for (U32 i = 0; i < sheetCount; i++)
   {
      GBitmap* bitmap = new GBitmap;
      // The images follow one another directly, so each read must leave the stream at the next
      // one. Only A8 is accepted, because placeGlyphBitmap later writes one byte per pixel into
      // these sheets.
      if (!bitmap->readBitmap("png", stream) || bitmap->getFormat() != GFXFormatA8)
      {
         delete bitmap;
         return false;
      }
      appendSheet(bitmap);
   }

   // A glyph with pixels lies inside its sheet; the batcher and the strip tools rely on that.
   for (const GlyphInfo& glyph : mGlyphs)
   {
      if (glyph.width == 0 || glyph.height == 0 || glyph.bitmapIndex == -1)
         continue;
      const GBitmap* bitmap = sheetBitmap(glyph.bitmapIndex);
      // The sums are 64-bit so that large offsets cannot wrap past the test. An offset of 250 with
      // a width of 10 reaches 260 and is refused in a sheet 256 pixels wide.
      if (!bitmap || U64(glyph.xOffset) + glyph.width > bitmap->getWidth() ||
          U64(glyph.yOffset) + glyph.height > bitmap->getHeight())
         return false;
   }

   stream.readU32(mCursorX);
   stream.readU32(mCursorY);
   stream.readU32(mCurrentSheet);
   // -1 is valid and means no sheet has been started; placeGlyphBitmap then opens the first one.
   if (mCurrentSheet < -1 || mCurrentSheet >= S32(sheetCount))
      return false;

   U32 lowest = 0;
   U32 highest = 0;
   stream.readU32(lowest);
   stream.readU32(highest);
   if (stream.getStatus() != Stream::Ok)
      return false;
   clearRemap();
   if (highest >= lowest)
   {
      // Keeps every index into mRemap in range and limits the table allocated below to CodeCount
      // entries.
      if (highest >= CodeCount)
         return false;
      U32 packedBytes = 0;
      if (!stream.readU32(packedBytes) || packedBytes > bytesLeft(stream))
         return false;
      std::vector<Bytef> packed(packedBytes);
      if (!stream.readBytes(packedBytes, packed.data()))
         return false;
      const U32 count = highest - lowest + 1;
      std::vector<S32> indices(count);
      uLongf unpackedBytes = count * sizeof(S32);
      const int result = zlibLibrary().uncompress(reinterpret_cast<Bytef*>(indices.data()), &unpackedBytes,
                                                  packed.data(), packedBytes);
      // The size must match exactly: a shorter result would leave zeros at the end of the vector,
      // and 0 here means glyph 0, not an empty entry.
      bool valid = result == Z_OK && unpackedBytes == count * sizeof(S32);
      if (valid)
      {
         toFromBigEndian(indices.data(), count);
         for (U32 i = 0; i < count && valid; i++)
            valid = indices[i] >= -1 && indices[i] < S32(glyphCount);
      }
      if (!valid)
      {
         Con::errorPrintf("GFont::read - invalid remap table data!");
         return false;
      }
      // The table is changed only after all entries have passed. Adding one turns the file's -1
      // into the 0 that means no glyph in memory.
      for (U32 i = 0; i < count; i++)
         mRemap[lowest + i] = indices[i] + 1;
      mLowestMapped = lowest;
      mHighestMapped = highest;
   }
   return stream.getStatus() == Stream::Ok;
}

bool GFont::writeCacheFile() const
{
   if (mCacheFile.hasNoChars())
      return false;
   // The new content takes the old file's place only at commit, so a write that fails halfway is
   // discarded and the previous cache remains.
   ReplacementFileStream stream;
   if (!stream.openReplacing(mCacheFile.chars()))
      return false;
   if (!const_cast<GFont*>(this)->write(stream))
   {
      stream.discard();
      return false;
   }
   return stream.commit();
}

// --- glyphs ---------------------------------------------------------------------------------------

bool GFont::isInvisibleFormatCode(U32 code)
{
   // Codes are cut to 16 bits, as in the lookups below. The ranges cover zero-width characters and
   // direction marks, embeddings and overrides, the word joiner and invisible operators, isolates,
   // and the byte order mark.
   const U16 c = U16(code);
   return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
          (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

bool GFont::hasGlyph(U32 code) const
{
   const U16 c = U16(code);
   if (isInvisibleFormatCode(c))
      return false;
   // Also true for a glyph that has not been made yet; glyphFor creates it on first use. Invisible
   // format codes answered false above even if the table maps them, so they add no width.
   return mRemap[c] != 0 || (mPlatformFont && mPlatformFont->hasGlyph(c));
}

const GlyphInfo& GFont::glyphFor(U32 code)
{
   const U16 c = U16(code);
   if (mRemap[c] == 0)
   {
      if (Con::readBoolVariable("$Platform::logNewFontChars", false))
      {
         // A 16-bit code takes at most three bytes in UTF-8, and the zero fill supplies the
         // terminator.
         char text[4] = {};
         oneUTF32toUTF8(c, text);
         Con::normalPrintf("GenFontChar[%s %u:%u] %s", mFaceName.chars(), mSize, U32(c), text);
      }
      loadGlyph(c);
   }
   const S32 index = mRemap[c] - 1;
   // The reference points into mGlyphs, which can move when a glyph is added, so do not hold it
   // across a lookup of another code.
   return index == -1 ? emptyGlyph() : mGlyphs[index];
}

bool GFont::loadGlyph(U32 code)
{
   const U16 c = U16(code);
   if (mRemap[c] != 0)
      return true;
   // A refused code stays unmapped and is asked for again at the next lookup, so a platform font
   // attached later can still supply it.
   if (!mPlatformFont || !mPlatformFont->hasGlyph(c) || isInvisibleFormatCode(c))
      return false;
   GlyphInfo glyph = mPlatformFont->glyphFor(c);
   // Placement fills in the sheet index and offsets, so it must run before the record is copied
   // into mGlyphs. A glyph without pixels, such as a space, takes no sheet area and keeps only its
   // advance.
   if (glyph.bitmap && glyph.width && glyph.height)
      placeGlyphBitmap(glyph, glyph.bitmap);
   mGlyphs.push_back(glyph);
   mapCode(c, mGlyphs.size() - 1);
   mNeedsSave = true;
   return true;
}

U32 GFont::addGlyph(U32 code, const U8* pixels, U32 width, U32 height, S32 originX, S32 originY, U32 advance)
{
   // The pixels are copied into a sheet and not kept, so the caller still owns them. Without
   // pixels, width and height stay 0 and only origin and advance count.
   GlyphInfo glyph = {0, 0, 0, 0, 0, originX, originY, S32(advance), nullptr};
   if (pixels && width && height)
   {
      glyph.width = width;
      glyph.height = height;
      placeGlyphBitmap(glyph, pixels);
   }
   mGlyphs.push_back(glyph);
   // Mapping a code a second time points it at the new record; the earlier one remains in mGlyphs,
   // so indices handed out before stay valid.
   mapCode(code, mGlyphs.size() - 1);
   mNeedsSave = true;
   return mGlyphs.size() - 1;
}

void GFont::mapCode(U32 code, U32 glyphIndex)
{
   const U32 c = code & 0xFFFF;
   mRemap[c] = S32(glyphIndex + 1);
   // The bounds only widen until clearRemap resets them, so loops over them visit every mapped
   // code without walking the whole table.
   mLowestMapped = std::min(mLowestMapped, c);
   mHighestMapped = std::max(mHighestMapped, c);
}

void GFont::clearRemap()
{
   // Nothing outside the bounds was set, so clearing the span is enough. Afterwards the lower
   // bound exceeds the upper one, which marks the table as empty.
   if (mLowestMapped <= mHighestMapped)
      std::fill(mRemap + mLowestMapped, mRemap + mHighestMapped + 1, 0);
   mLowestMapped = CodeCount;
   mHighestMapped = 0;
}

GBitmap* GFont::sheetPixels(S32 index) const
{
   if (index < 0 || U32(index) >= mSheets.size())
      return nullptr;
   const Sheet& sheet = mSheets[index];
   // Once a texture exists it owns the bitmap. The result may contain rows that were not cleared
   // yet; sheetBitmap is the variant for reading whole sheets.
   return sheet.texture.isNull() ? sheet.bitmap : sheet.texture.getBitmap();
}

GBitmap* GFont::sheetBitmap(S32 index) const
{
   GBitmap* bitmap = sheetPixels(index);
   if (bitmap)
      defineSheetRows(index, bitmap->getHeight());
   return bitmap;
}

void GFont::defineSheetRows(S32 index, U32 rows) const
{
   GBitmap* bitmap = sheetPixels(index);
   if (!bitmap)
      return;
   Sheet& sheet = mSheets[index];
   rows = std::min(rows, bitmap->getHeight());
   // Rows above definedRows already hold glyphs or zeros and must not be cleared again. With 20
   // rows defined and 34 asked for, rows 20 to 33 are cleared.
   if (rows <= sheet.definedRows)
      return;
   const U32 rowBytes = bitmap->getWidth() * bitmap->getBytesPerPixel();
   std::memset(bitmap->getAddress(0, S32(sheet.definedRows)), 0, size_t(rows - sheet.definedRows) * rowBytes);
   sheet.definedRows = rows;
}

GFXTexHandle GFont::sheetTexture(U32 index) const
{
   if (index >= mSheets.size())
      return GFXTexHandle();
   Sheet& sheet = mSheets[index];
   // The texture takes every row: those no glyph reached are cleared now.
   sheetBitmap(S32(index));
   if (sheet.texture.isNull())
   {
      // The texture keeps the bitmap (KeepBitmap), taken without a copy; a texture that cannot
      // be made takes the bitmap with it, as a sheet made without a device never had pixels.
      if (sheet.bitmap && GFXDevice::get() &&
          !sheet.texture.assignBitmap(sheet.bitmap, &GFXFontTextureProfile, true))
         sheet.bitmap = nullptr;
   }
   else if (sheet.stale)
      sheet.texture.refresh();
   // placeGlyphBitmap only sets the flag and the refresh waits for this method, so several glyphs
   // placed between two calls cost one refresh.
   if (!sheet.texture.isNull())
      sheet.stale = false;
   return sheet.texture;
}

void GFont::appendSheet(GBitmap* bitmap)
{
   Sheet sheet;
   sheet.bitmap = bitmap;
   // The sheet takes ownership of the bitmap. Its rows count as defined, which holds for images
   // read from a file and for zeroed ones; addSheet corrects it for uncleared memory.
   sheet.definedRows = bitmap ? bitmap->getHeight() : 0;
   mSheets.push_back(sheet);
}

void GFont::clearSheets()
{
   // A bitmap handed to a texture goes with that texture; deleting it here as well would free it
   // twice.
   for (Sheet& sheet : mSheets)
      if (sheet.texture.isNull())
         delete sheet.bitmap;
   mSheets.clear();
}

void GFont::addSheet(U32 side, const char* description)
{
   GBitmap* bitmap = new GBitmap;
   // Not cleared here: rows are cleared as glyphs reach them (placeGlyphBitmap) and the rest when
   // the pixels are first handed out, so only the pages glyphs use are touched while filling.
   bitmap->allocateUncleared(side, side, GFXFormatA8);
   appendSheet(bitmap);
   // Must follow appendSheet, which has just marked all rows as defined.
   mSheets.back().definedRows = 0;
   mCursorX = 0;
   mCursorY = 0;
   mCurrentSheet = S32(mSheets.size() - 1);
}

void GFont::placeGlyphBitmap(GlyphInfo& glyph, const U8* pixels)
{
   // Every row is as high as the font's line, so the next row's start is known without tracking
   // the tallest glyph in the current one.
   const U32 lineHeight = std::max<U32>(mPlatformFont ? mPlatformFont->fontHeight() : mHeight, glyph.height);
   // The current sheet's own size bounds the packing: a sheet read from a file or made before
   // setFontScale may differ from the size new sheets get.
   auto side = [this]() -> U32
   {
      const GBitmap* bitmap = sheetPixels(mCurrentSheet);
      return bitmap ? std::min(bitmap->getWidth(), bitmap->getHeight()) : smSheetSize;
   };

   if (glyph.width >= smSheetSize || lineHeight >= smSheetSize)
   {
      // A glyph larger than a sheet gets a sheet of its own that holds it.
      U32 own = smSheetSize;
      // The side must end up strictly larger than the glyph, because the tests below treat
      // reaching the edge as full. From 256, a glyph 300 wide gets 512, and so does one exactly
      // 256 wide.
      while (own <= glyph.width || own <= lineHeight)
         own *= 2;
      addSheet(own, "GFont::addSheet");
   }
   U32 nextX = mCursorX + glyph.width;
   U32 nextY = mCursorY + lineHeight;
   if (mCurrentSheet == -1 || nextY >= side())
   {
      addSheet(smSheetSize, "GFont::addSheet");
      nextX = mCursorX + glyph.width;
      nextY = mCursorY + lineHeight;
   }
   // The row is full, so the glyph moves to the start of the next one, and nextY must be worked
   // out again because that row may run off the bottom. In a 256-pixel sheet with 20-pixel lines
   // and the cursor at (250, 220), a glyph 10 wide gives nextX 260; the cursor moves to (0, 240),
   // nextY becomes 260, and the test below opens a new sheet.
   if (nextX >= side())
   {
      mCursorY = nextY;
      mCursorX = 0;
      nextX = glyph.width;
      nextY = mCursorY + lineHeight;
   }
   if (nextY >= side())
   {
      addSheet(smSheetSize, "GFont::addSheet");
      nextX = mCursorX + glyph.width;
   }

   glyph.bitmapIndex = S16(mCurrentSheet);
   glyph.xOffset = mCursorX;
   glyph.yOffset = mCursorY;
   mCursorX = nextX;

   GBitmap* bitmap = sheetPixels(mCurrentSheet);
   // A sheet whose texture could not be made has lost its bitmap; the glyph keeps its slot and
   // advance but has no pixels.
   if (!bitmap)
      return;
   // Has to run before the copy, otherwise the clearing would wipe the glyph just written. It
   // covers whole rows, so the space beside the glyph is zero as well.
   defineSheetRows(mCurrentSheet, glyph.yOffset + glyph.height);
   for (U32 y = 0; y < glyph.height; y++)
      std::memcpy(bitmap->getAddress(S32(glyph.xOffset), S32(glyph.yOffset + y)), pixels + y * glyph.width,
                  glyph.width);
   mSheets[mCurrentSheet].stale = true;
}

// --- widths ---------------------------------------------------------------------------------------

U32 GFont::sumWidths(const UTF16* text, U32 count, U32* stoppedAt)
{
   U32 width = 0;
   U32 i = 0;
   for (; i < count && text[i]; i++)
   {
      if (hasGlyph(text[i]))
         width += glyphFor(text[i]).xIncrement;
      else if (text[i] == '\t')
         width += TabSpaces * glyphFor(' ').xIncrement;
   }
   if (stoppedAt)
      *stoppedAt = i;
   return width;
}

U32 GFont::wideTextWidthN(const UTF16* text, U32 count)
{
   if (!text || !text[0] || count == 0)
      return 0;
   return sumWidths(text, count, nullptr);
}

U32 GFont::wideTextWidthPreciseN(const UTF16* text, U32 count)
{
   if (!text || !text[0] || count == 0)
      return 0;
   U32 stopped = 0;
   U32 width = sumWidths(text, count, &stopped);
   // The last character drawn: invisible format characters after it draw nothing.
   U32 lastIndex = std::min(stopped, count - 1);
   while (lastIndex > 0 && isInvisibleFormatCode(text[lastIndex]))
      lastIndex--;
   const UTF16 last = text[lastIndex];
   if (hasGlyph(last))
   {
      const GlyphInfo& glyph = glyphFor(last);
      // Replaces the last character's advance with its pixel width. Advances adding up to 30, with
      // a last glyph 9 wide and an advance of 7, give 32.
      width += S32(glyph.width) - glyph.xIncrement;
   }
   return width;
}

U32 GFont::textWidthN(const char* utf8, U32 byteCount)
{
   if (!utf8 || byteCount == 0)
      return 0;
   UTF16Scratch wide(utf8, byteCount);
   return wideTextWidthN(wide.units(), wide.length());
}

U32 GFont::textWidth(const char* utf8)
{
   if (!utf8 || !utf8[0])
      return 0;
   return textWidthN(utf8, U32(std::strlen(utf8)));
}

U32 GFont::textWidthPreciseN(const char* utf8, U32 byteCount)
{
   if (!utf8 || byteCount == 0)
      return 0;
   UTF16Scratch wide(utf8, byteCount);
   return wideTextWidthPreciseN(wide.units(), wide.length());
}

U32 GFont::textWidthPrecise(const char* utf8)
{
   if (!utf8 || !utf8[0])
      return 0;
   return textWidthPreciseN(utf8, U32(std::strlen(utf8)));
}

U32 GFont::breakPosition(const UTF16* text, U32 count, U32 width, bool breakOnWhitespace)
{
   if (count == 0 || !text)
      return 0;
   U32 pos = 0;
   U32 lastSpace = 0;
   U32 remaining = width;
   for (; pos < count; pos++)
   {
      UTF16 c = text[pos];
      if (c == 0)
         return pos;
      // A tab is measured as a single space here and is a place to break as well.
      if (c == '\t')
         c = ' ';
      if (!hasGlyph(c))
         continue;
      if (c == ' ')
         lastSpace = pos + 1;
      const GlyphInfo& glyph = glyphFor(c);
      // Both the pixels and the advance must fit. With advances and widths of 10 and a width of
      // 50, 'abc defg' runs out at 'e': the result is 4, just after the space, when breaking on
      // whitespace, and 5 otherwise.
      if (glyph.width > remaining || U32(glyph.xIncrement) > remaining)
         return lastSpace != 0 && breakOnWhitespace ? lastSpace : pos;
      remaining -= glyph.xIncrement;
   }
   return pos;
}

void GFont::wrapText(const char* text, U32 lineWidth, Vector<U32>& lineStarts, Vector<U32>& lineLengths)
{
   lineStarts.clear();
   lineLengths.clear();
   if (!text || !text[0])
      return;
   // A line narrower than a 'W' yields no lines at all, and both lists stay empty.
   if (lineWidth < U32(F32(glyphFor('W').xIncrement) * smRenderScale))
      return;

   const U32 len = U32(std::strlen(text));
   // Bytes are looked up as sign-extended codes, so bytes of 0x80 and up become 0xFF80 and up.
   auto codeAt = [text](U32 i) -> U32 { return U16(S16(S8(text[i]))); };
   // isspace is undefined for negative values, hence the cast for bytes of 0x80 and up.
   auto isSpace = [text](U32 i) { return std::isspace(U8(text[i])) != 0; };
   // Bytes of one UTF-8 sequence at i: a break never falls inside one.
   auto sequenceEnd = [text, len](U32 i)
   {
      U32 end = i + 1;
      while (end < len && (U8(text[end]) & 0xC0) == 0x80)
         end++;
      return end;
   };

   U32 i = 0;
   for (;;)
   {
      const U32 start = i;
      lineStarts.push_back(start);
      U32 sum = 0;
      U32 j = start;
      for (; j < len; j++)
      {
         if (text[j] == '\n')
            break;
         const U32 code = codeAt(j);
         if (hasGlyph(code))
         {
            sum += glyphFor(code).xIncrement;
            if (sum > lineWidth)
               break;
         }
      }
      // The rest of the text fits, so it forms the last line.
      if (j >= len)
      {
         lineLengths.push_back(len - start);
         return;
      }

      U32 lineEnd;
      U32 next;
      const bool atNewline = text[j] == '\n';
      if (atNewline)
      {
         lineEnd = j;
         next = j + 1;
      }
      else
      {
         // Signed, because the search may step to one before the start, which is -1 on the first
         // line.
         S32 b = S32(j) - 1;
         while (b >= S32(start) && !isSpace(U32(b)))
            b--;
         if (b >= S32(start))
         {
            // The space belongs to neither line. With advances of 10 and a line width of 40, 'aa
            // bb' overflows at index 4, the search finds the space at 2, and the lines are (0, 2)
            // and (3, 2).
            lineEnd = U32(b);
            next = U32(b) + 1;
         }
         else
         {
            lineEnd = j;
            next = j;
            // The first character of the line is already too wide: it forms the line by itself, so
            // the walk always advances by at least one whole character.
            if (lineEnd == start)
               lineEnd = next = sequenceEnd(start);
         }
      }
      lineLengths.push_back(lineEnd - start);
      i = next;
      if (i >= len)
         return;
      // After a wrap all following white space is dropped, but after a newline only further
      // newlines are, so indentation survives. Blank lines yield no entry: 'a', two newlines and
      // 'b' give two lines.
      while (i < len && (text[i] == '\n' || (!atNewline && isSpace(i))))
         i++;
      if (i >= len)
         return;
   }
}

// --- settings -------------------------------------------------------------------------------------

bool GFont::setFontScale(F32 scale)
{
   const F32 side = F32(DefaultSheetSize) * scale;
   // The comparisons are negated so that a scale that is not a number fails them too.
   if (!(scale > 0.0f) || !(side >= F32(MinSheetSize)) || side > F32(MaxSheetSize))
   {
      Con::errorPrintf("setFontScale - scale %g gives sheets outside %d to %d pixels", scale,
                       S32(MinSheetSize), S32(MaxSheetSize));
      return false;
   }
   smRenderScale = 1.0f;
   // Applies to sheets added from now on; existing ones keep their size, which is why
   // placeGlyphBitmap asks the current sheet for its side.
   smSheetSize = U32(side);
   return true;
}

// --- maintenance ----------------------------------------------------------------------------------

void GFont::dumpStatus() const
{
   U32 mapped = 0;
   U32 lowest = 0x7FFFFFFF;
   U32 highest = 0;
   for (U32 code = mLowestMapped; code <= mHighestMapped && code < CodeCount; code++)
      if (mRemap[code] != 0)
      {
         mapped++;
         lowest = std::min(lowest, code);
         highest = std::max(highest, code);
      }
   Con::normalPrintf("   '%s' %dpt", mFaceName.chars(), S32(mSize));
   Con::normalPrintf("      - %d texture sheets, %d mapped characters.", S32(mSheets.size()), S32(mapped));
   if (mapped)
      Con::normalPrintf("      - Codepoints range from 0x%x to 0x%x.", lowest, highest);
   else
      Con::normalPrintf("      - No mapped codepoints.");
   Con::normalPrintf("      - Platform font is %s.", mPlatformFont ? "present" : "not present");
}

bool GFont::exportStrip(const char* fileName, U32 padding, U32 kerning)
{
   const GBitmap* first = sheetBitmap(0);
   U64 totalWidth = 0;
   S32 top = 0;
   S32 bottom = 0;
   for (const GlyphInfo& glyph : mGlyphs)
   {
      totalWidth += U64(glyph.width) + kerning + 2 * U64(padding);
      // top is zero or negative. With a baseline of 14, an origin of 16 and a height of 20, the
      // glyph spans rows -2 to 18, so the strip is 20 rows high plus padding.
      top = std::min(top, S32(mBaseline) - glyph.yOrigin);
      bottom = std::max(bottom, S32(mBaseline) - glyph.yOrigin + S32(glyph.height));
   }
   const U64 totalHeight = U64(bottom - top) + 2 * U64(padding);
   if (!first || totalWidth == 0)
   {
      Con::errorPrintf("GFont::exportStrip - the font has no glyph images to export to '%s'", fileName);
      return false;
   }
   if (totalWidth > 0xFFFFFFFF || totalHeight > 0xFFFFFFFF)
   {
      Con::errorPrintf("GFont::exportStrip - a strip of %llu x %llu pixels is too large",
                       (unsigned long long)totalWidth, (unsigned long long)totalHeight);
      return false;
   }
   // Both sizes are known to fit 32 bits by now, so the casts lose nothing.
   if (!GBitmap::checkAllocation(U32(totalWidth), U32(totalHeight), 1, "GFont::exportStrip"))
      return false;

   GBitmap strip(U32(totalWidth), U32(totalHeight), false, first->getFormat());
   std::memset(strip.getBits(), 0, strip.getByteSize());
   // Glyphs reaching above the line top are shifted down with the rest (top is their lowest row).
   S32 x = S32(padding + kerning);
   for (const GlyphInfo& glyph : mGlyphs)
   {
      const GBitmap* sheet = sheetBitmap(glyph.bitmapIndex);
      // Glyphs without pixels take no cell. importStrip skips them by the same rule, and the two
      // must agree or every later cell would be cut at the wrong place.
      if (glyph.bitmapIndex == -1 || !glyph.width || !glyph.height || !sheet)
         continue;
      strip.copyRegion(sheet,
                       RectI(S32(glyph.xOffset), S32(glyph.yOffset), S32(glyph.width), S32(glyph.height)),
                       Point2I(x, S32(padding) + S32(mBaseline) - glyph.yOrigin - top));
      // Each cell is kerning, padding, pixels, padding, and x points at the pixels.
      x += S32(glyph.width + kerning + 2 * padding);
   }

   ReplacementFileStream stream;
   if (!stream.openReplacing(fileName))
   {
      Con::errorPrintf("GFont::exportStrip - failed to open '%s' for writing.", fileName);
      return false;
   }
   if (!strip.writeBitmap("png", stream) || !stream.commit())
   {
      Con::errorPrintf("GFont::exportStrip - could not write '%s'", fileName);
      return false;
   }
   return true;
}

bool GFont::importStrip(const char* fileName, U32 padding, U32 kerning)
{
   mCursorX = 0;
   mCursorY = 0;
   mCurrentSheet = 0;
   clearSheets();

   Resource<GBitmap> strip = GBitmap::load(Korvex::Path(fileName));
   if (!strip.getPointer())
   {
      Con::errorPrintf("GFont::importStrip - could not load file '%s'!", fileName);
      return false;
   }
   const GFXFormat format = strip->getFormat();
   // The strip's rows start at the highest glyph top, as the export wrote them.
   S32 top = 0;
   for (const GlyphInfo& glyph : mGlyphs)
      top = std::min(top, S32(mBaseline) - glyph.yOrigin);

   struct Cut
   {
      // An index instead of a pointer into mGlyphs. The bitmap belongs to the cut until it has
      // been copied into a sheet at the end.
      U32 glyph;
      GBitmap* bitmap;
   };
   // Cuts that fit a 256 x 256 packing area, and those larger, which get a sheet of their own.
   std::vector<Cut> cuts;
   std::vector<Cut> large;
   // Starts at the cell's edge, while the export starts at the pixels. With kerning 1 and padding
   // 2, a glyph 10 wide has a cell of 15 with its pixels at 3, and the next cell begins at 15.
   S32 x = 0;
   for (U32 i = 0; i < mGlyphs.size(); i++)
   {
      GlyphInfo& glyph = mGlyphs[i];
      if (glyph.bitmapIndex == -1 || !glyph.width || !glyph.height)
         continue;
      const U64 width = U64(glyph.width) + kerning + 2 * U64(padding);
      const U64 height = U64(glyph.height) + 2 * U64(padding);
      if (width > strip->getWidth() || height > strip->getHeight())
      {
         // Larger than the whole strip: this strip was not made with these values, and the
         // glyph has no pixels in it.
         glyph.bitmapIndex = -1;
         continue;
      }
      GBitmap* bitmap = new GBitmap(U32(width), U32(height), false, format);
      std::memset(bitmap->getBits(), 0, bitmap->getByteSize());
      bitmap->copyRegion(strip.getPointer(),
                         RectI(x, S32(mBaseline) - glyph.yOrigin - top, S32(width), S32(height)),
                         Point2I(0, 0));
      // The whole cell becomes the glyph, so anything painted into the padding is kept. The
      // advance grows by the kerning only.
      glyph.width = U32(width);
      glyph.height = U32(height);
      glyph.xIncrement += S32(kerning);
      x += S32(width);
      (width > 256 || height > 256 ? large : cuts).push_back({i, bitmap});
   }
   // Tallest first, so glyphs sharing a row are of similar height and little is wasted. The stable
   // sort keeps equal heights in glyph order, which makes the packing repeatable.
   std::stable_sort(
       cuts.begin(), cuts.end(),
       [this](const Cut& a, const Cut& b)
       { return std::max<U32>(mGlyphs[a.glyph].height, 1) > std::max<U32>(mGlyphs[b.glyph].height, 1); });

   // Strips are packed into 256 x 256 areas whatever the sheet size.
   U32 px = 0;
   U32 py = 0;
   U32 rowHeight = 0;
   U32 areas = 0;
   for (const Cut& cut : cuts)
   {
      GlyphInfo& glyph = mGlyphs[cut.glyph];
      // Rows are as high as their tallest glyph. At px 250 a glyph 10 wide would reach 260, so it
      // starts the next row, and if that does not fit in height, the next area.
      if (px + glyph.width > 256)
      {
         py += rowHeight;
         px = 0;
         rowHeight = 0;
      }
      if (py + glyph.height > 256)
      {
         areas++;
         px = py = rowHeight = 0;
      }
      glyph.bitmapIndex = S16(areas);
      glyph.xOffset = px;
      glyph.yOffset = py;
      rowHeight = std::max(rowHeight, glyph.height);
      px += glyph.width;
   }
   // The areas are 256 pixels wide; a smaller sheet size still has to hold them.
   const U32 side = std::max<U32>(smSheetSize, 256);
   std::vector<U32> sides(cuts.empty() ? 0 : areas + 1, side);
   for (const Cut& cut : large)
   {
      GlyphInfo& glyph = mGlyphs[cut.glyph];
      U32 own = side;
      while (own < glyph.width || own < glyph.height)
         own *= 2;
      // An entry's position in sides is its sheet index, because the sheets were cleared above and
      // are appended in this order below. Large cuts therefore follow the shared areas.
      glyph.bitmapIndex = S16(sides.size());
      glyph.xOffset = 0;
      glyph.yOffset = 0;
      sides.push_back(own);
   }
   for (U32 sheetSide : sides)
   {
      GBitmap* bitmap = new GBitmap;
      bitmap->allocateZeroed(sheetSide, sheetSide, format);
      appendSheet(bitmap);
   }
   cuts.insert(cuts.end(), large.begin(), large.end());
   for (const Cut& cut : cuts)
   {
      const GlyphInfo& glyph = mGlyphs[cut.glyph];
      if (GBitmap* sheet = sheetBitmap(glyph.bitmapIndex))
         sheet->copyRegion(cut.bitmap, RectI(0, 0, S32(glyph.width), S32(glyph.height)),
                           Point2I(S32(glyph.xOffset), S32(glyph.yOffset)));
      delete cut.bitmap;
   }
   mNeedsSave = true;
   return true;
}

void GFont::addGlyphsFromTemplate(const char* folder, Stream& stream)
{
   char line[1025];
   while (stream.getStatus() == Stream::Ok)
   {
      // The status is tested before the read, so a last line that ends the stream is still
      // handled.
      stream.readTextLine(line, sizeof(line));
      if (!line[0] || line[0] == ';')
         continue;
      Vector<String> fields;
      String(line).splitInto("\t", fields);
      // A glyph line names its code, its image (empty for none) and its advance.
      if (fields.size() < 3)
         continue;
      // Example: the tab-separated fields 65, a.png and 8 map code 65 to the pixels of a.png with
      // an advance of 8.
      const S32 code = std::atoi(fields[0].chars());
      if (code < 0 || code >= S32(CodeCount))
      {
         Con::warnPrintf("GFont::addGlyphsFromTemplate - skipping code %d outside 0 to 65535", code);
         continue;
      }
      const U32 advance = U32(std::atoi(fields[2].chars()));
      if (fields[1].hasNoChars())
      {
         addGlyph(U32(code), nullptr, 0, 0, 0, 0, advance);
         continue;
      }
      // The image is looked for beside the template first, then under the name as written.
      Resource<GBitmap> image = GBitmap::load(Korvex::Path(String(folder) + fields[1]));
      if (!image.getPointer())
         image = GBitmap::load(Korvex::Path(fields[1]));
      if (!image.getPointer())
      {
         Con::normalPrintf("Can't load char image %s", fields[1].chars());
         continue;
      }
      const GBitmap* bitmap = image.getPointer();
      // One byte per pixel: the first byte of each pixel of the image.
      const U32 width = bitmap->getWidth();
      const U32 height = bitmap->getHeight();
      std::vector<U8> pixels(size_t(width) * height);
      const U32 bpp = bitmap->getBytesPerPixel();
      for (U32 i = 0; i < pixels.size(); i++)
         pixels[i] = bitmap->getBits()[size_t(i) * bpp];
      addGlyph(U32(code), pixels.data(), width, height, 0, 0, advance);
   }
}

Resource<GFont> GFont::generateFromTemplate(const char* templateFile)
{
   FileStream stream;
   if (!templateFile || !stream.openPath(templateFile, Korvex::FS::File::Read))
      return Resource<GFont>();
   char line[1025];
   stream.readTextLine(line, sizeof(line));
   Vector<String> fields;
   String(line).splitInto("\t", fields);
   // The first line holds face, size, line height and baseline, separated by tabs; the remaining
   // lines describe glyphs.
   if (fields.size() < 4)
      return Resource<GFont>();

   const String face = fields[0];
   const U32 size = U32(std::atoi(fields[1].chars()));
   GFont* font = new GFont;
   font->setMetrics(face.chars(), size, 0, U32(std::atoi(fields[2].chars())),
                    U32(std::atoi(fields[3].chars())));
   const String path = cacheFilePath(face.chars(), size);
   font->mCacheFile = isStorableFaceName(face.chars()) ? path : String();
   font->mNeedsSave = true;
   Resource<GFont> handle;
   handle.assignAndLoad(ResourceManager::instance().loadResource(Korvex::Path(path)), font);
   if (handle.getPointer() != font)
   {
      // The handle holds another font, which is returned without the template's glyphs. Clearing
      // the flag keeps the destructor from writing this empty font over the cache file.
      font->mNeedsSave = false;
      delete font;
      return handle;
   }
   const Korvex::Path templatePath(templateFile);
   String folder = templatePath.directoryPart();
   // addGlyphsFromTemplate joins folder and file name as plain text, so the separator has to be
   // part of the folder.
   if (!folder.hasNoChars())
      folder += "/";
   // The stream already stands behind the header line. No platform font is attached, so glyph
   // placement relies on the height passed to setMetrics above.
   font->addGlyphsFromTemplate(folder.chars(), stream);
   return handle;
}
