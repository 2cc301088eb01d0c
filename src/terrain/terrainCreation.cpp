// Making terrain blocks from nothing or from images, and writing a block's heights and layers back
// out as images.

#include "terrain/terrainBlock.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/resourceManager.h"
#include "core/stream/replacementFileStream.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/bitmap/gBitmap.h"
#include "math/mRect.h"
#include "terrain/terrMaterial.h"
#include "util/gradientNoise2D.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using BitMath::isPowerOfTwo;

// Turns the mission file's path into the one its terrain is kept under: "levels/a/b.mis" becomes
// "art/terrains/a/b.mis". Without a mission the variable is empty and so is the result.
String missionTerrainName()
{
   String name(Con::readVariable("$Client::MissionFile"));
   // The longer prefix has to go first. Were "levels/" replaced first, "tools/levels/x" would
   // become "tools/art/terrains/x" and the longer pattern would no longer match.
   name.replaceEvery("tools/levels/", "art/terrains/");
   name.replaceEvery("levels/", "art/terrains/");
   return name;
}

void addToMissionGroup(SimObject* object)
{
   // The cast also covers a failed lookup: with no such group, or with an object of that name that
   // is not a group, the object stays ungrouped and nothing is reported.
   if (SimGroup* group = dynamic_cast<SimGroup*>(Sim::lookupObject("MissionGroup")))
      group->addObject(object);
}

/// Writes a bitmap through a replacement file: the old file stays unless the new one is whole.
/// 'openError' and 'writeError' are the messages of the two failures.
bool writeImage(GBitmap& bitmap, const char* path, const char* format, const char* openError,
                const char* writeError)
{
   ReplacementFileStream stream;
   if (!stream.openReplacing(path))
   {
      Con::errorPrintf(openError, path);
      return false;
   }
   // The order matters: commit is reached only once the bitmap has been written and the stream
   // reports no error, so a half-written image never replaces the old file.
   if (!bitmap.writeBitmap(String(format), stream) || !stream.isSound() || !stream.commit())
   {
      stream.discard();
      // 'writeError' must take two strings, the format and then the path, while 'openError' takes
      // the path alone.
      Con::errorPrintf(writeError, format, path);
      return false;
   }
   return true;
}

/// A layer name as it may appear in a file name: anything but letters, digits, '_', '-' and ' '
/// becomes '_'.
String fileNameSafe(const char* name)
{
   std::string copy(name ? name : "");
   // The cast to unsigned char is needed because isalnum is undefined for negative values, which
   // plain char can hold for bytes above 127. "Dry/Grass.01" becomes "Dry_Grass_01".
   for (char& c : copy)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' '))
         c = '_';
   return String(copy.c_str());
}

// Splits at each separator character and keeps empty pieces, so positions stay meaningful: "a",
// two tabs and "b" give three parts. Empty text gives one empty part, never an empty list. The
// text must not be null.
Vector<String> splitAt(const char* text, const char* separators)
{
   Vector<String> parts;
   std::string current;
   for (const char* c = text;; c++)
   {
      if (!*c || std::strchr(separators, *c))
      {
         parts.push_back(String(current.c_str()));
         current.clear();
         if (!*c)
            break;
         continue;
      }
      current += *c;
   }
   return parts;
}
} // namespace

// Replaces the block's heights, layers and materials from a square image and one layer index per
// sample. The arguments are checked before anything changes. It works on a block that is not yet
// registered, as importFromImages uses it for new ones.
bool TerrainBlock::importTerrain(const GBitmap& heightMap, F32 heightScale, F32 metersPerPixel,
                                 const Vector<U8>& layers, const Vector<String>& materials)
{
   const U32 size = heightMap.getWidth() ? heightMap.getWidth() : 1;
   const U32 height = heightMap.getHeight() ? heightMap.getHeight() : 1;
   if (size != height || !isPowerOfTwo(size) || size > TerrainFile::MaxSize || layers.size() != size * size)
   {
      Con::errorPrintf(
          "TerrainBlock::importTerrain - the height map must be square and a power of two from 1 to 4096");
      return false;
   }

   // A block without a file gets one first. An empty file is saved under an unused name and read
   // back through the resource manager, so the block holds it as a resource like a loaded one.
   if (!file())
   {
      const char* name = getName() && *getName() ? getName() : "terrain";
      const String path = Korvex::FS::makeUniquePath("levels", name, "ter");
      {
         TerrainFile empty;
         empty.save(path.chars());
      }
      Resource<TerrainFile> loaded = ResourceManager::instance().loadResource(Korvex::Path(path));
      if (loaded.isNull())
         return false;
      attachFile(loaded);
   }

   // The square size is set only after the heights are in, so a failed import leaves the old
   // spacing. A file attached just above stays attached.
   if (!file()->importHeightField(heightMap, heightScale, layers, materials))
      return false;
   mSquareSize = metersPerPixel;
   // Bounds and dirty bits are touched only for a registered block; a new one comes through here
   // before its registration.
   if (isProperlyAdded())
   {
      updateBounds();
      markDirtyBits(SizeMask | HeightMapChangeMask);
   }
   return true;
}

// Writes 16-bit samples stretched so that the highest point becomes 65535. With a highest stored
// height of 3200, a stored 1600 is written as 32767. The image therefore holds only relative
// heights; the peak itself appears just in the printed message.
bool TerrainBlock::exportHeightMap(const char* fileName, const char* format)
{
   const TerrainFile* data = file();
   if (!data)
      return false;
   const U32 n = data->getSize();
   GBitmap bitmap(n, n, false, GFXFormatR5G6B5);
   U16 highest = 0;
   for (U16 h : data->heightMap())
      highest = std::max(highest, h);

   U8* bits = bitmap.getBits();
   for (U32 i = 0; i < n * n; i++)
   {
      // An all-zero terrain writes zeros.
      const U16 sample = highest ? U16(F32(data->heightMap()[i]) / F32(highest) * 65535.0f) : 0;
      // The 5-6-5 format serves only as two bytes per pixel. The high byte goes first: 32767 is
      // stored as 0x7F, 0xFF.
      bits[2 * i] = U8(sample >> 8);
      bits[2 * i + 1] = U8(sample & 0xFF);
   }
   if (!writeImage(bitmap, fileName, format,
                   "TerrainBlock::exportHeightMap() - Error opening file for writing: %s !",
                   "TerrainBlock::exportHeightMap() - Error writing %s: %s !"))
      return false;
   // The first two numbers are world lengths, not samples: 256 samples at a square size of 2 print
   // as 512. The third is the stored peak divided by 32, so 3200 prints as 100.
   Con::normalPrintf("Saved heightmap with dimensions %d x %d x %d.", S32(F32(n) * mSquareSize),
                     S32(F32(n) * mSquareSize), S32(highest / 32));
   return true;
}

// Writes one mask per material, 255 where the sample uses that layer and 0 elsewhere. A sample
// whose index is not below the material count shows in no mask. The first failure ends the export,
// and images already written stay.
bool TerrainBlock::exportLayerMaps(const char* prefix, const char* format)
{
   const TerrainFile* data = file();
   if (!data)
      return false;
   const U32 n = data->getSize();
   for (U32 layer = 0; layer < data->materialCount(); layer++)
   {
      GBitmap bitmap(n, n, false, GFXFormatA8);
      U8* bits = bitmap.getBits();
      for (U32 i = 0; i < n * n; i++)
         bits[i] = data->layerMap()[i] == layer ? 255 : 0;
      // The index keeps names apart when two materials become the same text in fileNameSafe.
      // Prefix "out", layer 0 and "Grass" give "out_0_Grass.png".
      const String path = String::formatted("%s_%u_%s.%s", prefix, layer,
                                            fileNameSafe(data->materialNameAt(layer)).chars(), format);
      if (!writeImage(bitmap, path.chars(), format,
                      "TerrainBlock::exportLayerMaps() - Error opening file for writing: %s !",
                      "TerrainBlock::exportLayerMaps() - Error writing %s: %s !"))
         return false;
   }
   return true;
}

// Fills the height map only; the caller has to refresh the block's grid afterwards, as createNew
// does. The seed is fixed, so the same size gives the same terrain each time.
void TerrainBlock::fillWithNoise(TerrainFile* data)
{
   const U32 n = data->getSize();
   GradientNoise2D generator;
   generator.reseed(134208587);
   Vector<F32> grid;
   grid.setSize(n * n);
   generator.fillFractal(grid, n, 4, 1.0f, 3.0f);
   F32 lowest = 0.0f, highest = 0.0f;
   GradientNoise2D::findRange(&grid, lowest, highest, n);
   // Equal extremes (a grid of one value) give the lowest height everywhere.
   const F32 scale = highest > lowest ? 300.0f / (highest - lowest) : 0.0f;
   // The noise range is mapped onto heights 30 to 330. With extremes -0.5 and 1.0 the scale is
   // 200, so a noise value of 0.25 becomes 0.75 * 200 + 30 = 180.
   for (U32 i = 0; i < n * n; i++)
      data->heightMap()[i] = TerrainFile::fixedHeight((grid[i] - lowest) * scale + 30.0f);
}

TerrainBlock* TerrainBlock::createNew(const char* name, S32 resolution, const char* material, bool noise)
{
   // MaxSize is cast to signed so that a negative resolution is not compared as a huge unsigned
   // number. It passes this test and is raised to 0 before createFile gets it.
   if (resolution > S32(TerrainFile::MaxSize))
   {
      Con::errorPrintf("TerrainBlock::createNew - resolution %d is above 4096", resolution);
      return nullptr;
   }
   // The pointer owns the block until registration succeeds, so each early return below frees it.
   std::unique_ptr<TerrainBlock> block(new TerrainBlock());
   String path = missionTerrainName();
   Vector<String> materials;
   materials.push_back(String(material ? material : ""));
   TerrainFile::createFile(&path, U32(std::max(resolution, 0)), materials);
   if (!block->loadFile(Korvex::Path(path)))
   {
      Con::errorPrintf("TerrainBlock::createNew - error creating '%s'", path.chars());
      return nullptr;
   }
   block->placeAt(Point3F(0.0f, 0.0f, 0.0f));

   if (noise)
   {
      // The size is read from the loaded file rather than from 'resolution', since the loops and
      // the refreshed area must match what the file really holds.
      const U32 n = block->file()->getSize();
      fillWithNoise(block->file());
      block->refreshGrid(Point2I(0, 0), Point2I(S32(n), S32(n)), false);
      block->refreshGridLayers(Point2I(0, 0), Point2I(S32(n), S32(n)));
   }

   if (!block->registerWithSimNamed(name))
      return nullptr;
   // Ownership is given up only here, after registration, so that the block is not deleted when
   // this function ends.
   TerrainBlock* made = block.release();
   addToMissionGroup(made);
   return made;
}

// --- script face ---------------------------------------------------------------------------------

namespace
{
/// One byte per pixel from an opacity map's channel ("R", "G", "B" or "A"); all 255 for any
/// other channel, and for a channel past the pixel.
GBitmap* opacityLayer(const GBitmap& source, U32 n, const String& channel)
{
   // The caller owns the returned bitmap. It starts at full opacity, which is what remains when no
   // channel matches.
   GBitmap* layer = new GBitmap(n, n, false, GFXFormatA8);
   std::memset(layer->getBits(), 255, n * n);
   // An image with one byte per pixel has no channels to choose from, so it is copied whole and
   // the channel name is ignored.
   if (source.getBytesPerPixel() < 2)
   {
      layer->copyRegion(&source, RectI(0, 0, S32(n), S32(n)), Point2I(0, 0));
      return layer;
   }
   static const char* const kChannels[] = {"R", "G", "B", "A"};
   for (U32 i = 0; i < 4; i++)
      if (channel.equalsWithMode(String(kChannels[i]), String::IgnoreCase) && i < source.getBytesPerPixel())
         source.copyChannel(i, layer);
   return layer;
}

// Arguments from argv[1] on: block name, height map path, metres per pixel, height scale, opacity
// maps and materials. Opacity maps come one per line as path, tab, channel. Returns the block's
// id, or 0 when the input is refused.
S32 importFromImages(S32 argc, const char** argv)
{
   const char* terrainName = argv[1];
   const F32 metersPerPixel = F32(std::atof(argv[3]));
   const F32 heightScale = F32(std::atof(argv[4]));
   (void)argc;

   Resource<GBitmap> heightMap = ResourceManager::instance().loadResource(Korvex::Path(argv[2]));
   if (heightMap.isNull())
   {
      Con::errorPrintf("Heightmap failed to load!");
      return 0;
   }
   const U32 n = heightMap->getWidth() ? heightMap->getWidth() : 1;
   const U32 height = heightMap->getHeight() ? heightMap->getHeight() : 1;
   if (height != n || !isPowerOfTwo(n))
   {
      Con::errorPrintf("Height map must be square and power of two in size!");
      return 0;
   }
   // This range is narrower than importTerrain's own, which accepts sizes from 1.
   if (n < 128 || n > 4096)
   {
      Con::errorPrintf("Height map must be between 128 and 4096 in size!");
      return 0;
   }

   const Vector<String> lines = splitAt(argv[5], "\n");
   std::vector<std::unique_ptr<GBitmap>> maps;
   for (const String& line : lines)
   {
      const Vector<String> parts = splitAt(line.chars(), "\t");
      if (parts.size() < 2 || parts[0].hasNoChars() || parts[1].hasNoChars())
         continue;
      Resource<GBitmap> opacity = ResourceManager::instance().loadResource(Korvex::Path(parts[0]));
      // A map that failed to load counts as 0 by 0, which can't equal a size of at least 128, so
      // it ends in the same message as a map of the wrong size.
      const U32 width = opacity.isNull() ? 0 : (opacity->getWidth() ? opacity->getWidth() : 1);
      const U32 rows = opacity.isNull() ? 0 : (opacity->getHeight() ? opacity->getHeight() : 1);
      if (width != n || rows != n)
      {
         Con::errorPrintf("The opacity map '%s' doesn't match height map size!", parts[0].chars());
         return 0;
      }
      maps.emplace_back(opacityLayer(*opacity, n, parts[1]));
   }

   Vector<U8> layers;
   layers.setSize(n * n);
   for (U32 i = 0; i < n * n; i++)
   {
      U32 best = 0;
      // The most opaque map wins each sample, and ties go to the later one: values 200, 200 and 90
      // choose map 1. With no maps at all, each sample gets layer 0.
      for (U32 j = 1; j < maps.size(); j++)
         if (maps[j]->getBits()[i] >= maps[best]->getBits()[i])
            best = j;
      layers[i] = maps.empty() ? 0 : U8(std::min<U32>(best, U32(maps.size()) - 1));
   }
   maps.clear();

   Vector<String> materials = splitAt(argv[6], "\t\n");
   // Empty text still splits into one part, so an import without opacity maps passes with a single
   // material.
   if (materials.size() != lines.size())
   {
      Con::errorPrintf("Number of Materials and Layer maps must be equal.");
      return 0;
   }

   if (TerrainBlock* existing = dynamic_cast<TerrainBlock*>(Sim::lookupObject(terrainName)))
   {
      existing->importTerrain(*heightMap, heightScale, metersPerPixel, layers, materials);
      return S32(existing->getId());
   }
   TerrainBlock* block = new TerrainBlock();
   // The name has to be set before the import, which builds the new terrain file's name from it
   // and would otherwise use "terrain".
   block->assignName(terrainName);
   block->importTerrain(*heightMap, heightScale, metersPerPixel, layers, materials);
   block->registerWithSim();
   addToMissionGroup(block);
   return S32(block->getId());
}

S32 cCreateNew(SimObject*, S32, const char** argv)
{
   const char* noiseText = argv[4];
   // "true" in any case or a nonzero number turns noise on. Other words, such as "yes", read as 0
   // and leave it off.
   const bool noise = strcasecmp(noiseText, "true") == 0 || std::atof(noiseText) != 0.0;
   TerrainBlock* block =
       TerrainBlock::createNew(argv[1], S32(std::strtol(argv[2], nullptr, 10)), argv[3], noise);
   return block ? S32(block->getId()) : 0;
}

S32 cImport(SimObject*, S32 argc, const char** argv)
{
   return importFromImages(argc, argv);
}

// The fixed argument counts, which include argv[0], are why the callbacks can read up to argv[4]
// and argv[6] without checking argc.
ConsoleConstructor gCreateNewRegistration("TerrainBlock", "createNew", cCreateNew, "", 5, 5);
ConsoleConstructor gImportRegistration("TerrainBlock", "import", cImport, "", 7, 7);

/// The script's file name expanded like every script path; empty when it does not fit.
String expandedName(const char* name)
{
   char buffer[1024];
   if (!Con::expandRelativeScriptPath(buffer, sizeof(buffer), name))
      return String();
   return String(buffer);
}
} // namespace

// Here argv[1] is the object, so the file name is argv[2]. The format is optional and falls back
// to "png".
ConsoleMethod(TerrainBlock, exportHeightMap, bool, 3, 4, "")
{
   const String name = expandedName(argv[2]);
   return object->exportHeightMap(name.chars(), argc > 3 ? argv[3] : "png");
}

ConsoleMethod(TerrainBlock, exportLayerMaps, bool, 3, 4, "")
{
   const String prefix = expandedName(argv[2]);
   return object->exportLayerMaps(prefix.chars(), argc > 3 ? argv[3] : "png");
}
