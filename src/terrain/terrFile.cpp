/*
 * Loads, saves and edits a square terrain grid of 16-bit heights and 8-bit layer numbers, and
 * keeps over it a tree of squares with height ranges, hole flags and deviances. Loading runs from
 * create to readFrom, which picks readCurrent or _loadLegacy by version; both end in
 * bindLayerMaterials, after which the tree and the material mapping are built. The methods share
 * mSize, the two maps and mLayers, and a layer number in the map is an index into mLayers. The
 * tree is sized from mSize and holds pointers into its own storage, so buildSquareTree must run
 * after a size change and before squareAt or findSquare is used.
 */
#include "terrain/terrFile.h"

#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "materials/materialList.h"
#include "math/mPoint3.h"
#include "terrain/terrMaterial.h"

#include <algorithm>
#include <cmath>
#include <cstring>

template<> U32 Resource<TerrainFile>::signature()
{
   return makeFourCC('t', 'e', 'r', 'd');
}

// The result is a heap object built by create, or null when the file can't be opened or read.
template<> TerrainFile* Resource<TerrainFile>::load(const Korvex::Path& path)
{
   return TerrainFile::create(path);
}

namespace
{
// The legacy layout has no size field, so its grid is fixed: 256 * 256 = 65536 points, with group
// numbers 0 to 7.
constexpr U32 LegacySize = 256;
constexpr U32 LegacyPoints = LegacySize * LegacySize;
constexpr U32 LegacyGroups = 8;

using BitMath::isPowerOfTwo;

/// Reads from a stream without ever passing the bytes it holds: every request is checked against
/// what is left first, and the first failure sticks.
class BoundedReader
{
public:
   explicit BoundedReader(Stream& stream) : mStream(stream)
   {
      // Counting starts at the current position, so a reader made after the version byte was
      // consumed sees only the rest of the stream.
      const U32 total = stream.totalSize();
      const U32 at = stream.tell();
      mLeft = total > at ? total - at : 0;
   }

   U64 left() const { return mLeft; }
   bool ok() const { return mOk; }

   // The cast to U32 loses nothing: count is at most mLeft, which began as a difference of two U32
   // values. After one failure mOk stays false and later calls return without touching the stream,
   // so a caller may chain reads and test the last.
   bool bytes(U64 count, void* buffer)
   {
      if (!mOk || count > mLeft || !mStream.readBytes(U32(count), buffer))
         return mOk = false;
      mLeft -= count;
      return true;
   }
   bool u8(U8& value) { return bytes(1, &value); }
   bool u16(U16& value) { return bytes(2, &value); }
   bool u32(U32& value) { return bytes(4, &value); }

   // Reads and drops the bytes in pieces, since a length taken from the file may be huge: 2500
   // goes as 1024, 1024 and 452. A length beyond the end stops at the first piece that no longer
   // fits.
   bool skip(U64 count)
   {
      U8 scratch[1024];
      while (count > 0 && mOk)
      {
         const U64 step = std::min<U64>(count, sizeof(scratch));
         bytes(step, scratch);
         count -= step;
      }
      return mOk;
   }

   /// One length byte up to 254, or 255 and a U16 length; then the bytes.
   bool string(String& out)
   {
      U8 shortLength = 0;
      if (!u8(shortLength))
         return false;
      U32 length = shortLength;
      // 255 is a marker and not a length, so a text of exactly 255 bytes also takes the long form.
      // writeNameString must keep to the same split.
      if (shortLength == 255)
      {
         U16 longLength = 0;
         if (!u16(longLength))
            return false;
         length = longLength;
      }
      return text(length, out);
   }

   /// One length byte, then the bytes.
   bool shortString(String& out)
   {
      U8 length = 0;
      return u8(length) && text(length, out);
   }

private:
   bool text(U32 length, String& out)
   {
      if (length > mLeft)
         return mOk = false;
      // Holds the longest length a U16 can give, 65535, so no length from string or shortString
      // can overrun it.
      char buffer[65536];
      if (!bytes(length, buffer))
         return false;
      out = String(buffer, length);
      return true;
   }

   Stream& mStream;
   U64 mLeft = 0;
   bool mOk = true;
};

// Counterpart of BoundedReader::string: 254 characters take one length byte, 300 take the byte 255
// and then a U16. Null is written as length 0, and a text over 65535 bytes is cut there because
// the length field can't hold more.
void writeNameString(Stream& stream, const char* name)
{
   const U32 length = name ? U32(std::strlen(name)) : 0;
   const U32 kept = std::min<U32>(length, 0xFFFF);
   if (kept < 255)
      stream.writeByte(U8(kept));
   else
   {
      stream.writeByte(U8(255));
      stream.writeU16(U16(kept));
   }
   if (kept)
      stream.writeBytes(kept, name);
}

/// A plane through three points with its normal made unit (a degenerate one points up).
struct HeightPlane
{
   Point3F normal;
   F32 d = 0.0f;

   HeightPlane(const Point3F& a, const Point3F& b, const Point3F& c)
   {
      normal = mCross(b - a, c - a);
      normal.normalize();
      d = -mDot(normal, a);
   }
   // Solves normal . (u, v, z) + d = 0 for z. The sign of the normal cancels out, so the order of
   // the three points doesn't matter, but they must not lie on one line when seen from above, or
   // normal.z would be 0.
   F32 heightAt(F32 u, F32 v) const { return -(u * normal.x + d + v * normal.y) / normal.z; }
};

// Drops the sign and the fraction, so -3.9 gives 3.
U16 deviance(F32 difference)
{
   const F32 magnitude = std::fabs(difference);
   // Written as a negated comparison so that NaN, which compares false with everything, lands in
   // this branch as well and gives 0 instead of an undefined conversion.
   if (!(magnitude < 65535.0f))
      return std::isnan(magnitude) ? 0 : 65535;
   return U16(magnitude);
}
} // namespace

// --- construction --------------------------------------------------------------------------------

TerrainFile::TerrainFile()
{
   // Both maps always hold mSize * mSize entries. The square tree is not built here; a read or
   // resizeAndClear does that.
   mLayerMap.setSize(mSize * mSize);
   mHeightMap.setSize(mSize * mSize);
   std::fill(mLayerMap.begin(), mLayerMap.end(), U8(0));
   std::fill(mHeightMap.begin(), mHeightMap.end(), U16(0));
   mMaterialMapping = new MaterialList();
}

TerrainFile::~TerrainFile()
{
   delete mMaterialMapping;
}

// Heights are stored in steps of 1/32: 10.5 becomes 336. Values outside the U16 range wrap, so
// 2048 gives 65536 and thus 0, and -1 gives 65504.
U16 TerrainFile::fixedHeight(F32 height)
{
   const F64 scaled = F64(height) * 32.0;
   if (std::isnan(scaled))
      return 0;
   // Truncated toward zero into 64 bits (clamped there), then the low 16 bits.
   S64 whole;
   // The limits lie just inside the S64 range, about 9.22e18, because converting a larger floating
   // value to an integer is undefined.
   if (scaled >= 9.2e18)
      whole = INT64_MAX;
   else if (scaled <= -9.2e18)
      whole = INT64_MIN;
   else
      whole = S64(scaled);
   return U16(U64(whole) & 0xFFFF);
}

// --- reading -------------------------------------------------------------------------------------

TerrainFile* TerrainFile::create(const Korvex::Path& path)
{
   FileStream stream;
   if (!stream.openPath(path.fullPathString().chars(), Korvex::FS::File::Read))
   {
      Con::errorPrintf("Resource<TerrainFile>::create - could not open '%s'", path.fullPathString().chars());
      return nullptr;
   }
   return readFrom(stream, path);
}

// Returns a new object that the caller owns, or null after logging the reason. The stream must
// stand at the version byte.
TerrainFile* TerrainFile::readFrom(Stream& stream, const Korvex::Path& path)
{
   const char* name = path.fullPathString().chars();
   U8 version = 0;
   if (!BoundedReader(stream).u8(version))
   {
      Con::errorPrintf("Resource<TerrainFile>::create - '%s' is damaged or truncated", name);
      return nullptr;
   }
   if (version > FileVersion)
   {
      Con::errorPrintf("Resource<TerrainFile>::create - file version '%i' is newer than engine version '%i'",
                       S32(version), S32(FileVersion));
      return nullptr;
   }

   TerrainFile* file = new TerrainFile();
   file->mFileVersion = version;
   file->mFilePath = path;
   // Both readers may leave the object half filled when they fail, which is why it is deleted
   // below and not returned.
   const bool read = version == FileVersion ? file->readCurrent(stream) : file->_loadLegacy(stream);
   if (!read)
   {
      delete file;
      Con::errorPrintf("Resource<TerrainFile>::create - '%s' is damaged or truncated", name);
      return nullptr;
   }
   // The tree needs the final mSize and both maps, and the mapping needs the bound layers, so both
   // steps wait until the read has succeeded.
   file->buildSquareTree();
   file->rebuildMaterialMapping();
   return file;
}

// Reads into locals and assigns the members only once everything has parsed, so a failure leaves
// the object as it was.
bool TerrainFile::readCurrent(Stream& stream)
{
   BoundedReader in(stream);
   U32 size = 0;
   if (!in.u32(size) || !isPowerOfTwo(size) || size > MaxSize)
      return false;
   // Computed in 64 bits so that the product can't wrap before it is compared with what the stream
   // holds. A size of 256 needs 3 * 65536 + 4 = 196612 bytes.
   const U64 points = U64(size) * size;
   // Heights, layers and the material count must all be there before anything is allocated.
   if (in.left() < 3 * points + 4)
      return false;

   Vector<U16> heights;
   Vector<U8> layers;
   heights.setSize(U32(points));
   layers.setSize(U32(points));
   if (!in.bytes(2 * points, heights.address()) || !in.bytes(points, layers.address()))
      return false;

   U32 count = 0;
   // Each name takes at least its length byte, so a count above the remaining bytes can't be
   // honest and is refused before the loop.
   if (!in.u32(count) || count > 255 || count > in.left())
      return false;
   Vector<String> names;
   for (U32 i = 0; i < count; i++)
   {
      String name;
      if (!in.string(name))
         return false;
      names.push_back(name);
   }

   mSize = size;
   mHeightMap = heights;
   mLayerMap = layers;
   bindLayerMaterials(names);
   return true;
}

// Fills the members directly, relying on readFrom to delete the object on failure. The order of
// the reads is the file layout: heights, groups, eight names, alpha maps, then the blocks of later
// versions.
bool TerrainFile::_loadLegacy(Stream& stream)
{
   BoundedReader in(stream);
   if (in.left() < 3 * U64(LegacyPoints))
      return false;

   mSize = LegacySize;
   mHeightMap.setSize(LegacyPoints);
   if (!in.bytes(2 * U64(LegacyPoints), mHeightMap.address()))
      return false;

   Vector<U8> groups;
   groups.setSize(LegacyPoints);
   if (!in.bytes(LegacyPoints, groups.address()))
      return false;
   // Keeps the low three bits, so a group can index the eight alpha maps without a further check:
   // 0x4B becomes 3.
   for (U8& group : groups)
      group &= 7;

   // Group slots keep their number; only the non-empty names are kept, in slot order.
   Vector<String> names;
   for (U32 slot = 0; slot < LegacyGroups; slot++)
   {
      String name;
      if (!in.string(name))
         return false;
      if (name.hasNoChars())
         continue;
      // These versions give names relative to the terrain file's own directory, so they are joined
      // to it before lookup.
      if (mFileVersion == 4 || mFileVersion == 5)
         name = Korvex::Path::compressPath(Korvex::Path::joinWith(mFilePath.rootAndPath(), '/', name));
      names.push_back(name);
   }

   if (mFileVersion <= 3)
   {
      for (String& name : names)
      {
         // With a graphics device present the test is a real texture load; without one it only
         // looks for a matching image file.
         auto found = [](const String& candidate)
         {
            if (GFXDevice::devicePresent())
            {
               GFXTexHandle texture;
               return texture.assignFromFile(candidate, &GFXDefaultPersistentProfile,
                                             "TerrainFile::_loadLegacy() - (line 1)");
            }
            Korvex::Path image;
            return GBitmap::findFile(Korvex::Path(candidate), image);
         };
         if (found(name))
            continue;
         Korvex::Path corrected(name);
         const String directory = corrected.directoryPart();
         // Only the first directory of the path is replaced: with $defaultGame set to "game",
         // "old/terrains" becomes "game/terrains". A directory without a slash has nothing to
         // carry over, so its name stays as read.
         const S32 slash = directory.findChar('/');
         if (slash < 0)
            continue;
         const char* game = Con::readVariable("$defaultGame");
         corrected.setDirectoryPart(String(game ? game : "") + directory.subString(U32(slash)));
         if (found(corrected.fullPathString()))
         {
            name = corrected.fullPathString();
            // Set only when the corrected path was found, since the names in memory now differ
            // from those in the file.
            mNeedsResaving = true;
         }
      }
   }

   // Alpha maps by slot: version 1 makes them from the groups, the others read one per name.
   Vector<U8> alpha[LegacyGroups];
   if (mFileVersion == 1)
   {
      // Each point gets 255 in the map of its group and 0 in the others, so the selection below
      // picks that group. Maps of unused groups stay empty and are passed over.
      for (U32 i = 0; i < LegacyPoints; i++)
      {
         Vector<U8>& map = alpha[groups[i]];
         if (map.empty())
         {
            map.setSize(LegacyPoints);
            std::fill(map.begin(), map.end(), U8(0));
         }
         map[i] = 255;
      }
   }
   else
   {
      // Checked as a whole before the maps are allocated; eight names need 524288 bytes. There are
      // at most eight names, so k stays within alpha.
      if (in.left() < U64(names.size()) * LegacyPoints)
         return false;
      for (U32 k = 0; k < names.size(); k++)
      {
         alpha[k].setSize(LegacyPoints);
         if (!in.bytes(LegacyPoints, alpha[k].address()))
            return false;
      }
   }

   if (mFileVersion >= 3)
   {
      // Two blocks, each a U32 length and its bytes, are skipped unread. They must still be
      // complete, or the load fails.
      for (U32 block = 0; block < 2; block++)
      {
         U32 length = 0;
         if (!in.u32(length) || !in.skip(length))
            return false;
      }
   }
   if (mFileVersion >= 5)
   {
      // Both strings are read only to check that they are there; their text is dropped.
      String edge;
      if (!in.shortString(edge) || !in.shortString(edge))
         return false;
   }

   for (U32 i = 0; i < LegacyPoints; i++)
   {
      // The strongest alpha wins, and the strict comparison gives a tie to the lower slot: 100,
      // 200, 200 selects layer 1. A point with 0 in all maps goes to layer 0.
      U8 best = alpha[0].empty() ? 0 : alpha[0][i];
      U32 layer = 0;
      for (U32 slot = 1; slot < LegacyGroups; slot++)
      {
         if (!alpha[slot].empty() && alpha[slot][i] > best)
         {
            best = alpha[slot][i];
            layer = slot;
         }
      }
      // Keeps the number within the bound layers: with three names, slot 5 becomes layer 2.
      if (!names.empty())
         layer = std::min<U32>(layer, names.size() - 1);
      mLayerMap[i] = U8(layer);
   }

   bindLayerMaterials(names);
   return true;
}

// --- writing -------------------------------------------------------------------------------------

bool TerrainFile::write(Stream& stream) const
{
   const U32 points = mSize * mSize;
   stream.writeByte(U8(FileVersion));
   stream.writeU32(mSize);
   stream.writeBytes(points * 2, mHeightMap.address());
   stream.writeBytes(points, mLayerMap.address());
   stream.writeU32(mLayers.size());
   // materialNameAt falls back to the name stored in the layer, so a layer whose material has been
   // deleted still saves under its name.
   for (U32 i = 0; i < mLayers.size(); i++)
      writeNameString(stream, materialNameAt(i));
   return stream.getStatus() == Stream::Ok;
}

// Reports success only after commit. A failed write is discarded first, so incomplete output is
// not committed.
bool TerrainFile::save(const char* path) const
{
   ReplacementFileStream stream;
   if (!stream.openReplacing(path))
   {
      Con::errorPrintf("TerrainFile::save - could not write '%s'", path);
      return false;
   }
   if (!write(stream) || !stream.isSound())
   {
      stream.discard();
      Con::errorPrintf("TerrainFile::save - could not write '%s'", path);
      return false;
   }
   if (!stream.commit())
   {
      Con::errorPrintf("TerrainFile::save - could not write '%s'", path);
      return false;
   }
   return true;
}

// path is both input and output: the directory and file name are kept only when its extension is
// "mis", otherwise "art/terrains" and "terrain" are used. The unique path chosen is written back
// for the caller.
void TerrainFile::createFile(String* path, U32 size, const Vector<String>& materials)
{
   Korvex::Path chosen(*path);
   if (!(chosen.extensionPart() == String("mis")))
   {
      chosen.setDirectoryPart("art/terrains");
      chosen.setFileNamePart("terrain");
   }
   *path = Korvex::FS::makeUniquePath(chosen.rootAndPath().chars(), chosen.fileNamePart().chars(), "ter");

   TerrainFile file;
   for (const String& name : materials)
      file.appendMaterial(TerrainMaterial::lookupOrCreate(name.chars()));
   file.resizeAndClear(size);
   file.save(path->chars());
}

// --- edits ---------------------------------------------------------------------------------------

void TerrainFile::resizeAndClear(U32 size)
{
   if (!isPowerOfTwo(size))
   {
      U32 raised = 4;
      if (size > 4)
      {
         raised = 1;
         while (raised < size && raised < 0x80000000u)
            raised <<= 1;
      }
      size = raised;
   }
   const U32 points = size * size;
   mLayerMap.setSize(points);
   mHeightMap.setSize(points);
   std::fill(mLayerMap.begin(), mLayerMap.end(), U8(0));
   // 16384 is 512 in height units, a quarter of the U16 range, which leaves room to dig as well as
   // to raise.
   std::fill(mHeightMap.begin(), mHeightMap.end(), U16(16384));
   mSize = size;
   buildSquareTree();
}

// Copies only as many heights as both sides have; a shorter input leaves the remaining points
// unchanged. With rebuildSquares false, the caller must rebuild or refresh the squares before
// relying on their ranges.
void TerrainFile::replaceHeights(const Vector<U16>& heights, bool rebuildSquares)
{
   const U32 count = std::min(heights.size(), mHeightMap.size());
   std::copy(heights.begin(), heights.begin() + count, mHeightMap.begin());
   if (rebuildSquares)
      buildSquareTree();
}

void TerrainFile::smoothHeights(F32 factor, U32 passes, bool rebuildSquares)
{
   const U32 n = mSize;
   Vector<F32> current, next;
   current.setSize(n * n);
   next.setSize(n * n);
   for (U32 i = 0; i < n * n; i++)
      current[i] = F32(mHeightMap[i]);

   if (passes > 0)
   {
      const F32 f = std::clamp(factor, 0.0f, 1.0f);
      // The weights sum to 1, as 4 * f/6 + 4 * f/12 = f, so smoothing doesn't shift the overall
      // level. A factor of 0.6 gives 0.4 for the point, 0.1 for each edge neighbour and 0.05 for
      // each corner.
      const F32 self = 1.0f - f, edge = f / 6.0f, corner = f / 12.0f;
      for (U32 pass = 0; pass < passes; pass++)
      {
         for (U32 y = 0; y < n; y++)
         {
            for (U32 x = 0; x < n; x++)
            {
               const F32 here = current[x + y * n];
               // A neighbour outside the grid stands in with the point's own value.
               auto at = [&](S32 dx, S32 dy)
               {
                  const S32 nx = S32(x) + dx, ny = S32(y) + dy;
                  if (nx < 0 || ny < 0 || nx >= S32(n) || ny >= S32(n))
                     return here;
                  return current[U32(nx) + U32(ny) * n];
               };
               next[x + y * n] = here * self + (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1)) * edge +
                                 (at(-1, -1) + at(1, -1) + at(-1, 1) + at(1, 1)) * corner;
            }
         }
         // A pass reads only results of the previous one, hence two buffers; after the swap
         // current holds the newest values, also when the loop ends.
         current.swap(next);
      }
   }

   for (U32 i = 0; i < n * n; i++)
   {
      const F32 value = std::ceil(current[i]);
      // The cases keep the conversion within U16: 65535 and above saturate, while zero, negative
      // values and NaN give 0.
      mHeightMap[i] = value >= 65535.0f ? U16(65535) : (value > 0.0f ? U16(value) : U16(0));
   }
   if (rebuildSquares)
      buildSquareTree();
}

// Everything is checked before the first change, so a false return leaves the terrain untouched.
// The bitmap must be square with a power-of-two side, and layers must have one entry per pixel.
bool TerrainFile::importHeightField(const GBitmap& bitmap, F32 heightScale, const Vector<U8>& layers,
                                    const Vector<String>& names)
{
   const U32 width = bitmap.getWidth() ? bitmap.getWidth() : 1;
   const U32 height = bitmap.getHeight() ? bitmap.getHeight() : 1;
   if (width != height || !isPowerOfTwo(width) || width > MaxSize || layers.size() != width * width)
      return false;
   const U8* bits = bitmap.getBits();
   if (!bits)
      return false;

   const U32 n = width;
   // Only the height map is resized here; the layer map is replaced as a whole further down, and
   // its size has already been checked.
   if (n != mSize)
   {
      mHeightMap.setSize(n * n);
      mSize = n;
   }

   // The same fixed-point conversion as fixedHeight: a scale of 100 becomes 3200, which is about
   // the height that the brightest sample gets.
   const F64 scaled = F64(heightScale) * 32.0;
   const S64 whole = std::isnan(scaled) ? 0 : S64(std::clamp(scaled, -9.2e18, 9.2e18));
   const U16 fixedScale = U16(U64(whole) & 0xFFFF);
   const U32 step = bitmap.getBytesPerPixel();
   const bool sixteenBit = bitmap.getFormat() == GFXFormatR5G6B5;
   const F32 unit = sixteenBit ? F32(1.0 / 65535.0) : F32(1.0 / 255.0);
   const F32 k = F32(fixedScale) * unit;
   for (U32 i = 0; i < n * n; i++)
   {
      const U8* pixel = bits + U64(i) * step;
      // An R5G6B5 bitmap is taken as one 16-bit sample with the high byte first, so bytes 0x12 and
      // 0x34 give 4660. In other formats only the first byte of the pixel counts.
      const F32 sample = sixteenBit ? F32(U16(pixel[0]) << 8 | pixel[1]) : F32(pixel[0]);
      const F32 value = std::ceil(k * sample);
      mHeightMap[i] = value >= 65535.0f ? U16(65535) : U16(value);
   }

   mLayerMap = layers;
   bindLayerMaterials(names);
   buildSquareTree();
   return true;
}

// --- layer materials -----------------------------------------------------------------------------

void TerrainFile::setLayers(const Vector<TerrainMaterial*>& materials)
{
   mLayers.clear();
   for (TerrainMaterial* material : materials)
      appendMaterial(material);
}

// Layer numbers follow the order of names. With no names a default material is bound, so the list
// doesn't end up empty.
void TerrainFile::bindLayerMaterials(const Vector<String>& names)
{
   Vector<TerrainMaterial*> materials;
   for (const String& name : names)
      materials.push_back(TerrainMaterial::lookupOrCreate(name.chars()));
   if (materials.empty())
      materials.push_back(TerrainMaterial::lookupOrCreate(nullptr));
   setLayers(materials);
}

void TerrainFile::appendMaterial(TerrainMaterial* material)
{
   Layer layer;
   layer.material = material;
   // The name is kept beside the material because the material can be deleted while the layer
   // lives on; materialNameAt and write then use this copy.
   layer.name =
       material && material->getInternalName() ? material->getInternalName() : gInternTable->intern("");
   mLayers.push_back(layer);
}

// An index past the end is ignored. Later layers move down one number, and the layer map is not
// rewritten here.
void TerrainFile::removeMaterialAt(U32 index)
{
   if (index < mLayers.size())
      mLayers.erase(index);
}

void TerrainFile::replaceMaterialAt(U32 index, TerrainMaterial* material)
{
   if (index >= mLayers.size())
      return;
   mLayers[index].material = material;
   mLayers[index].name =
       material && material->getInternalName() ? material->getInternalName() : gInternTable->intern("");
}

TerrainMaterial* TerrainFile::materialAt(U32 index) const
{
   // Null means only that the layer doesn't exist. A layer whose material is gone gets the default
   // material instead.
   if (index >= mLayers.size())
      return nullptr;
   TerrainMaterial* material = mLayers[index].material.get();
   return material ? material : TerrainMaterial::lookupOrCreate(nullptr);
}

StringTableEntry TerrainFile::materialNameAt(U32 index) const
{
   if (index >= mLayers.size())
      return nullptr;
   // The live material comes first, so a renamed one is reported under its new name and not the
   // one stored when it was bound.
   const TerrainMaterial* material = mLayers[index].material.get();
   if (material && material->getInternalName())
      return material->getInternalName();
   return mLayers[index].name;
}

bool TerrainFile::hasDeletedMaterial() const
{
   for (const Layer& layer : mLayers)
      if (!layer.material.get())
         return true;
   return false;
}

// Entry i belongs to layer i and is the bare file name of its diffuse map. Edits to the layer list
// in this class don't call this, so the mapping keeps the old list until it is rebuilt.
void TerrainFile::rebuildMaterialMapping()
{
   delete mMaterialMapping;
   Vector<String> names;
   for (U32 i = 0; i < mLayers.size(); i++)
   {
      TerrainMaterial* material = materialAt(i);
      names.push_back(material ? Korvex::Path(material->getDiffuseMap()).fileNamePart() : String());
   }
   // Taken in a second loop because these pointers refer into names, which must no longer grow and
   // must outlive texts.
   Vector<const char*> texts;
   for (const String& name : names)
      texts.push_back(name.chars());
   mMaterialMapping = new MaterialList(texts.size(), texts.address());
   mMaterialMapping->mapMaterials();
}

StringTableEntry TerrainFile::layerMaterialNameAt(U32 x, U32 y) const
{
   const U8 layer = getLayerIndex(x, y);
   if (layer < mLayers.size())
      return materialNameAt(layer);
   // A layer number with no layer behind it gives an interned string here, not the null that
   // materialNameAt would return.
   return gInternTable->intern("");
}

// --- square tree ---------------------------------------------------------------------------------

GridSquare* TerrainFile::squareAt(U32 level, S32 column, S32 row) const
{
   const U32 width = mSize >> level;
   const U32 x = U32(column) % width, y = U32(row) % width;
   return mLevelStarts[level] + y * width + x;
}

// Unlike squareAt, x and y are grid points at every level: with mSize 256, x = 100 at level 3 lies
// in column 12.
GridSquare* TerrainFile::findSquare(U32 level, S32 x, S32 y) const
{
   const U32 gx = U32(x) % mSize, gy = U32(y) % mSize;
   const U32 width = mSize >> level;
   return mLevelStarts[level] + (gy >> level) * width + (gx >> level);
}

void TerrainFile::buildSquareTree()
{
   // Level 0 has one square per grid cell and the top level a single square; an mSize of 256 gives
   // 8 levels above level 0 and 87381 squares in all.
   U32 levels = 0;
   while ((mSize >> levels) > 1)
      levels++;
   mLevelCount = levels;

   U64 total = 0;
   for (U32 l = 0; l <= levels; l++)
      total += U64(mSize >> l) * (mSize >> l);
   mSquares.setSize(U32(total));
   mLevelStarts.setSize(levels + 1);
   U32 offset = 0;
   for (S32 l = S32(levels); l >= 0; l--)
   {
      // Stored from the top level down, so the root is at offset 0, the next level at 1 and the
      // one below at 5. The pointers are taken after setSize, which may move the storage.
      mLevelStarts[l] = mSquares.address() + offset;
      offset += (mSize >> l) * (mSize >> l);
   }

   // Goes from the root down because a square looks at its parent's split flag and raises its
   // parent's deviance, so the parent must already be filled in.
   for (S32 l = S32(levels); l >= 0; l--)
   {
      const U32 s = 1u << l;
      const U32 width = mSize >> l;
      for (U32 i = 0; i < width; i++)
      {
         for (U32 j = 0; j < width; j++)
         {
            const U32 x0 = i * s, y0 = j * s;
            // Corners a, b, c, d lie at (0,0), (0,s), (s,s) and (s,0). At the far edge x0 + s
            // equals mSize, so getHeight must accept an index one past the last.
            const F32 a = getHeight(x0, y0), b = getHeight(x0, y0 + s), c = getHeight(x0 + s, y0 + s),
                      d = getHeight(x0 + s, y0);
            const F32 fs = F32(s);
            // p1 and p2 are the two triangles when the square is cut from a to c; p3 and p4 are
            // those when it is cut from b to d.
            const HeightPlane p1(Point3F(0, 0, a), Point3F(0, fs, b), Point3F(fs, fs, c));
            const HeightPlane p2(Point3F(0, 0, a), Point3F(fs, 0, d), Point3F(fs, fs, c));
            const HeightPlane p3(Point3F(0, 0, a), Point3F(fs, 0, d), Point3F(0, fs, b));
            const HeightPlane p4(Point3F(0, fs, b), Point3F(fs, fs, c), Point3F(fs, 0, d));

            U16 minHeight = 65535, maxHeight = 0, devA = 0, devB = 0;
            bool anyHole = false, allHoles = true;
            for (U32 v = 0; v <= s; v++)
            {
               for (U32 u = 0; u <= s; u++)
               {
                  const U16 raw = getHeight(x0 + u, y0 + v);
                  minHeight = std::min(minHeight, raw);
                  maxHeight = std::max(maxHeight, raw);
                  // Heights include the border shared with the next squares, but holes belong to
                  // cells, and a cell is named by its lowest corner, so the last row and column
                  // are left out.
                  if (u < s && v < s)
                  {
                     if (getLayerIndex(x0 + u, y0 + v) == HoleValue)
                        anyHole = true;
                     else
                        allHoles = false;
                  }
                  const F32 h = raw, fu = F32(u), fv = F32(v);
                  U16 da;
                  // Each point is measured against the triangle it falls in; on the cut itself it
                  // belongs to both, and the larger deviance counts.
                  if (u < v)
                     da = deviance(p1.heightAt(fu, fv) - h);
                  else if (u > v)
                     da = deviance(p2.heightAt(fu, fv) - h);
                  else
                     da = std::max(deviance(p1.heightAt(fu, fv) - h), deviance(p2.heightAt(fu, fv) - h));
                  U16 db;
                  if (u + v < s)
                     db = deviance(p3.heightAt(fu, fv) - h);
                  else if (u + v > s)
                     db = deviance(p4.heightAt(fu, fv) - h);
                  else
                     db = std::max(deviance(p3.heightAt(fu, fv) - h), deviance(p4.heightAt(fu, fv) - h));
                  devA = std::max(devA, da);
                  devB = std::max(devB, db);
               }
            }

            GridSquare* square = squareAt(U32(l), S32(i), S32(j));
            square->minHeight = minHeight;
            square->maxHeight = maxHeight;
            square->flags = (allHoles ? SquareEmpty : 0) | (anyHole ? SquareHasEmpty : 0);

            // SquareSplit means the cut from a to c. The default is a chessboard pattern, with i
            // and j both even or both odd giving a split.
            bool split = ((i ^ j) & 1) == 0;
            if (l > 0)
            {
               const bool parentSplit =
                   U32(l) < levels && (squareAt(U32(l) + 1, S32(i >> 1), S32(j >> 1))->flags & SquareSplit);
               // Above level 3 the cut with the smaller deviance is always taken. On levels 1 to 3
               // the pattern stands where it agrees with the parent, and the deviances decide only
               // where it doesn't; level 0 keeps the pattern.
               if (l > 3 || split != parentSplit)
                  split = devA < devB;
            }
            if (split)
            {
               square->flags |= SquareSplit;
               square->heightDeviance = devA;
            }
            else
               square->heightDeviance = devB;

            if (U32(l) < levels)
            {
               GridSquare* parent = squareAt(U32(l) + 1, S32(i >> 1), S32(j >> 1));
               // Makes the parent's deviance at least that of this square, so a coarse square
               // doesn't claim to be closer to the terrain than its direct children.
               parent->heightDeviance = std::max(parent->heightDeviance, square->heightDeviance);
            }
         }
      }
   }
}

// Updates ranges and hole flags for edited points min to max, both inclusive. SquareSplit and
// heightDeviance keep the values from buildSquareTree, which must have run before.
void TerrainFile::refreshSquares(const Point2I& min, const Point2I& max)
{
   // Starts one before min because a point is a corner of up to four cells: a change at (5, 5)
   // affects cells 4 and 5 in each direction. For min 0 the index -1 wraps to the far edge.
   for (S32 y = min.y - 1; y <= max.y; y++)
   {
      for (S32 x = min.x - 1; x <= max.x; x++)
      {
         GridSquare* square = findSquare(0, x, y);
         if (getLayerIndex(U32(x), U32(y)) == HoleValue)
            square->flags |= SquareEmpty;
         else
            square->flags &= U16(~SquareEmpty);
         const U16 corners[4] = {getHeight(U32(x), U32(y)), getHeight(U32(x) + 1, U32(y)),
                                 getHeight(U32(x), U32(y) + 1), getHeight(U32(x) + 1, U32(y) + 1)};
         square->minHeight = *std::min_element(corners, corners + 4);
         square->maxHeight = *std::max_element(corners, corners + 4);
      }
   }

   // Works upward from level 1, since each square is combined from four children that must already
   // be up to date.
   for (U32 l = 1; l <= mLevelCount; l++)
   {
      // The ends are exclusive and equal (max >> l) + 1. For a change at point 5, level 2 visits
      // only index 1 and level 3 only index 0.
      const S32 rowEnd = (max.y + (1 << l)) >> l, columnEnd = (max.x + (1 << l)) >> l;
      for (S32 row = (min.y - 1) >> l; row < rowEnd; row++)
      {
         for (S32 column = (min.x - 1) >> l; column < columnEnd; column++)
         {
            GridSquare* square = squareAt(l, column, row);
            square->flags &= U16(~(SquareEmpty | SquareHasEmpty));
            U16 low = 65535, high = 0;
            for (S32 k = 0; k < 4; k++)
            {
               // The low bit of k picks the column and the high bit the row, so k from 0 to 3
               // visits the 2 by 2 children.
               const GridSquare* child = squareAt(l - 1, column * 2 + (k & 1), row * 2 + (k >> 1));
               low = std::min(low, child->minHeight);
               high = std::max(high, child->maxHeight);
               if (child->flags & (SquareEmpty | SquareHasEmpty))
                  square->flags |= SquareHasEmpty;
            }
            square->minHeight = low;
            square->maxHeight = high;
         }
      }
   }
}
