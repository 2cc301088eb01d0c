#pragma once

// TerrainFile: the data of one terrain block, shared through Resource<TerrainFile> by every block
// that names the same ".ter" file. A square grid of N x N heights (unsigned fixed point, value / 32
// world units), a layer value per point (255 is a hole, anything else indexes the layer
// materials), the layer materials themselves and the square tree: every level of squares with
// their height range, hole flags and chosen triangulation, which rays, collision and bounds use.
//
// Files ("terd"): version 7 is read and written; versions 0 to 6 (always 256 x 256) are read and
// converted. Both readers check every count against the bytes left before allocating anything
// and refuse a damaged file whole. Grid reads wrap: (x mod N, y mod N).

#include "console/simObject.h"
#include "core/resource.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"

class GBitmap;
class MaterialList;
class Stream;
class TerrainMaterial;

/// One square of the tree: height range and flags in fixed point.
struct GridSquare
{
   U16 minHeight = 0;
   U16 maxHeight = 0;
   U16 heightDeviance = 0;
   U16 flags = 0;
};

enum GridSquareFlags : U16
{
   /// The diagonal runs from the square's (0, 0) corner to its (1, 1) corner.
   SquareSplit = 1,
   /// Every point of the square is a hole.
   SquareEmpty = 2,
   /// Some point of the square is a hole.
   SquareHasEmpty = 4,
};

class TerrainFile
{
public:
   static constexpr U32 FileVersion = 7;
   static constexpr U32 MaxSize = 4096;
   static constexpr U8 HoleValue = 255;

   TerrainFile();
   virtual ~TerrainFile();
   TerrainFile(const TerrainFile&) = delete;
   TerrainFile& operator=(const TerrainFile&) = delete;

   /// The loader behind Resource<TerrainFile>: null, with one error line, when the file cannot be
   /// opened, is too new, or is damaged or truncated.
   static TerrainFile* create(const Korvex::Path& path);
   /// Reads a whole file (version byte first) from a stream; 'path' names it in messages and is kept.
   static TerrainFile* readFrom(Stream& stream, const Korvex::Path& path);

   /// Writes version 7 through a replacement file; a failure keeps the old file, logs and answers false.
   bool save(const char* path) const;
   /// The version 7 bytes of the data.
   bool write(Stream& stream) const;
   /// Creates and saves a new flat file; the chosen ".ter" path comes back in 'path'.
   static void createFile(String* path, U32 size, const Vector<String>& materials);

   void resizeAndClear(U32 size);
   void replaceHeights(const Vector<U16>& heights, bool rebuildSquares);
   void smoothHeights(F32 factor, U32 passes, bool rebuildSquares);
   /// Heights from a square bitmap (a power of two up to MaxSize) and layers of its size squared;
   /// false, changing nothing, for anything else.
   bool importHeightField(const GBitmap& bitmap, F32 heightScale, const Vector<U8>& layers,
                          const Vector<String>& names);

   void refreshSquares(const Point2I& min, const Point2I& max);
   void buildSquareTree();
   void bindLayerMaterials(const Vector<String>& names);
   void rebuildMaterialMapping();
   /// The internal name of the point's layer material; the empty name for holes and values past
   /// the list.
   StringTableEntry layerMaterialNameAt(U32 x, U32 y) const;

   // --- layer materials --------------------------------------------------------------------------
   U32 materialCount() const { return mLayers.size(); }
   /// The layer's material; the warning material when it was deleted; null past the end.
   TerrainMaterial* materialAt(U32 index) const;
   /// The layer's internal name (kept when its material is deleted); null past the end.
   StringTableEntry materialNameAt(U32 index) const;
   /// Whether a layer's material has been deleted since it was bound.
   bool hasDeletedMaterial() const;
   void appendMaterial(TerrainMaterial* material);
   /// Ignored past the end.
   void removeMaterialAt(U32 index);
   /// Ignored past the end.
   void replaceMaterialAt(U32 index, TerrainMaterial* material);
   MaterialList* getMaterialMapping() const { return mMaterialMapping; }

   // --- grid -------------------------------------------------------------------------------------
   U32 getSize() const { return mSize; }
   U16 getHeight(U32 x, U32 y) const { return mHeightMap[(x % mSize) + (y % mSize) * mSize]; }
   void setHeight(U32 x, U32 y, U16 height) { mHeightMap[(x % mSize) + (y % mSize) * mSize] = height; }
   U8 getLayerIndex(U32 x, U32 y) const { return mLayerMap[(x % mSize) + (y % mSize) * mSize]; }
   void setLayerIndex(U32 x, U32 y, U8 layer) { mLayerMap[(x % mSize) + (y % mSize) * mSize] = layer; }
   Vector<U16>& heightMap() { return mHeightMap; }
   const Vector<U16>& heightMap() const { return mHeightMap; }
   Vector<U8>& layerMap() { return mLayerMap; }
   const Vector<U8>& layerMap() const { return mLayerMap; }

   // --- square tree ------------------------------------------------------------------------------
   U32 levelCount() const { return mLevelCount; }
   /// The square of 'level' that holds grid point (x, y).
   GridSquare* findSquare(U32 level, S32 x, S32 y) const;
   /// The square at (column, row) of a level, indices taken modulo the level's width.
   GridSquare* squareAt(U32 level, S32 column, S32 row) const;

   U32 getFileVersion() const { return mFileVersion; }
   bool needsResaving() const { return mNeedsResaving; }
   void setNeedsResaving(bool needs) { mNeedsResaving = needs; }
   const Korvex::Path& getFilePath() const { return mFilePath; }

   /// A float height as fixed point: truncated toward zero and wrapped into 16 bits (NaN gives 0).
   static U16 fixedHeight(F32 height);

   /// One layer: its material and the internal name it was bound by (kept when the material goes).
   struct Layer
   {
      SimObjectPtr<TerrainMaterial> material;
      StringTableEntry name = nullptr;
   };
   /// The layers in order, for editors that save, reorder and restore the list whole.
   const Vector<Layer>& layerList() const { return mLayers; }
   void setLayerList(const Vector<Layer>& layers) { mLayers = layers; }

private:
   bool readCurrent(Stream& stream);
   bool _loadLegacy(Stream& stream);
   void setLayers(const Vector<TerrainMaterial*>& materials);

   Vector<Layer> mLayers;
   U32 mSize = 256;
   Vector<U8> mLayerMap;
   Vector<U16> mHeightMap;
   Vector<GridSquare> mSquares;
   U32 mLevelCount = 0;
   Vector<GridSquare*> mLevelStarts;
   MaterialList* mMaterialMapping = nullptr;
   U32 mFileVersion = FileVersion;
   bool mNeedsResaving = false;
   Korvex::Path mFilePath;
};
