#pragma once

// TerrainBlock: a terrain file placed in the world. Grid point (x, y) lies at
// (x * squareSize, y * squareSize, height) in object space, the lowest corner at the object's
// origin. The block ghosts to every client; both sides load the same shared file (the client
// checks the server's checksum), answer height, normal and material queries, collide
// (terrainCollision.cpp) and keep the square tree, the bounds and the listeners of updateSignal in
// step with edits.

#include "core/resource.h"
#include "core/util/signal.h"
#include "gfx/gfxTextureHandle.h"
#include "lighting/common/lightMapTerrain.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "scene/sceneObject.h"
#include "terrain/terrFile.h"

class GBitmap;
class SceneZoneSpaceManager;
class MatInstance;
class TerrCell;
struct ObjectRenderInst;
class TerrainMaterial;
enum GFXTexCallbackCode : U32;

class TerrainBlock : public SceneObject, public LightMapTerrain
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(TerrainBlock);

   enum UpdateMask : U32
   {
      TransformMask = 0x10,
      FileMask = 0x20,
      SizeMask = 0x40,
      MaterialMask = 0x80,
      HeightMapChangeMask = 0x100,
      MiscMask = 0x200,
   };

   /// Kinds of updateSignal.
   enum UpdateKind : U32
   {
      HeightmapUpdate = 2,
      LayersUpdate = 4,
   };

   typedef SignalBaseT<void(U32 kind, TerrainBlock* block, const Point2I& min, const Point2I& max)>
       UpdateSignal;
   /// Raised after heights (kind 2) or layers (kind 4) changed over a grid rectangle.
   static UpdateSignal& updateSignal();

   /// Called as a block goes away; the terrain editor installs it to let go of the block.
   typedef void (*RemovalHook)(TerrainBlock* block);
   static void setRemovalHook(RemovalHook hook);

   TerrainBlock();
   ~TerrainBlock() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void setScale(const Point3F& scale) override;

   // --- rendering (terrRender.cpp) ---------------------------------------------------------------
   void submitRenderInstances(SceneRenderState* state) override;
   /// Builds the cells and the textures a client block draws with; the base texture comes from
   /// its cache beside the terrain file, which is written first when missing, older or damaged.
   void setUpRendering();
   void tearDownRendering();
   /// Builds the cell tree again (after the square size changed).
   void rebuildCells();
   /// Reloads the layers' diffuse maps and the largest detail distance; the cells remake materials.
   void updateMaterials();
   /// Packs each point's layer and its neighbours' towards +x, +y and +x+y into one texel.
   void rebuildLayerTexture();
   /// Paints the base texture from the layers; writes the cache instead when asked.
   void regenerateBaseTexture(bool writeCache);
   bool initBaseShader();
   /// Takes the base texture from the cache file; false when it does not read whole.
   bool loadBaseTexCache(const String& path);
   /// The terrain file's name with "_basetex" appended and the extension "dds".
   String baseTexCachePath() const;
   void renderDebugCells();
   /// The render delegate of the debug instance.
   void renderDebugInstance(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   void onTextureEvent(GFXTexCallbackCode code);
   void onMaterialsFlushed();
   /// Marks the cells' zone bits stale when the zoning of this block's scene changed.
   void onZoningChanged(SceneZoneSpaceManager* zoneManager);
   TerrCell* rootCell() const;
   F32 largestDetailDistance() const;
   const Vector<TerrCell*>& debugCells() const;

   // --- collision (terrainCollision.cpp) ---------------------------------------------------------
   void collectConvexes(const Box3F& box, Convex* convex) override;
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   bool collideBox(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   /// The ray test in object space; with holesCollide a hole counts as ground (except for
   /// vertical segments, which always pass through holes).
   bool castRayInObjectSpace(const Point3F& start, const Point3F& end, RayHitInfo* info, bool holesCollide);
   /// The block below a world point (the earlier block wins a tie), server and client alike, or
   /// with serverOnly server blocks alone.
   static TerrainBlock* findTerrainBelow(const Point3F& point, bool serverOnly = false);

   // --- queries (object space) -------------------------------------------------------------------
   bool heightAtPosition(const Point2F& pos, F32* height) const;
   bool normalAtPosition(const Point2F& pos, Point3F* normal, bool normalize = true,
                         bool skipHoles = true) const;
   bool normalAndHeightAt(const Point2F& pos, Point3F* normal, F32* height, bool normalize = true) const;
   bool normalHeightMaterialAt(const Point2F& pos, Point3F* normal, F32* height,
                               StringTableEntry& material) const;
   bool smoothNormalAt(const Point2F& pos, Point3F* normal, bool normalize = true,
                       bool skipHoles = true) const;
   F32 heightAtGridPoint(const Point2I& point) const;
   Point2I nearestGridPoint(const Point3F& world) const;
   void heightRange(F32* min, F32* max) const;
   U32 blockSize() const override { return file() ? file()->getSize() : 0; }
   F32 worldBlockSize() const { return F32(blockSize()) * mSquareSize; }
   F32 getSquareSize() const { return mSquareSize; }
   U32 materialCount() const { return file() ? file()->materialCount() : 0; }
   TerrainMaterial* materialAt(U32 index) const;
   StringTableEntry materialNameAt(U32 index) const;
   GFXTexHandle getLightMapTex();
   GBitmap* getLightMap() const { return mLightMap; }
   U32 getLightMapSize() const { return mLightMapSize; }
   U32 getBaseTexSize() const { return mBaseTexSize; }
   S32 getScreenError() const { return mScreenError; }
   bool castsShadows() const { return mCastShadows; }
   U32 getFileChecksum() const { return mFileChecksum; }
   const String& getTerrainFileName() const { return mTerrainFileName; }
   TerrainFile* file() const { return mFile.getPointer(); }
   bool detailsDirty() const { return mDetailsDirty; }
   /// The blended base texture and the packed layer texture the cell materials bind.
   GFXTextureObject* getBaseTexture() const { return mBaseTex.get(); }
   GFXTextureObject* getLayerTexture() const { return mLayerTex.get(); }
   /// "$pref::Terrain::lodScale" and "$pref::Terrain::detailScale".
   static F32 lodScale();
   static F32 detailScale();
   bool layerTextureDirty() const { return mLayerTextureDirty; }

   // --- what the light-map bake reads and writes -------------------------------------------------
   U32 lightMapSize() const override { return mLightMapSize; }
   F32 squareSize() const override { return mSquareSize; }
   bool heightAndNormal(const Point2F& position, F32* height, Point3F* normal) const override;
   U32 terrainFileCrc() const override;
   GBitmap* lightMap() const override { return mLightMap; }
   void setLightMap(GBitmap* bitmap) override { replaceLightMap(bitmap); }
   void lightMapChanged() override { mLightMapTex = nullptr; }

   // --- edits ------------------------------------------------------------------------------------
   void setGridHeight(const Point2I& point, F32 height);
   void refreshGrid(const Point2I& min, const Point2I& max, bool alsoClient);
   void refreshGridLayers(const Point2I& min, const Point2I& max);
   void appendMaterial(const String& name);
   void removeMaterialAt(U32 index);
   void replaceMaterialAt(U32 index, const String& name);
   /// The render materials and the base texture are rebuilt before the next draw (after the
   /// material list or the layer map were replaced from outside).
   void markMaterialsChanged() { markMaterialsDirty(); }
   void resetLightMap();
   void replaceLightMap(GBitmap* map);
   bool loadFile(const Korvex::Path& path);
   void attachFile(const Resource<TerrainFile>& file);
   void updateBounds();
   /// Saves the file under the name, ".ter" added unless it ends so.
   bool save(const char* fileName);

   // --- creation, import and export (terrainCreation.cpp) ----------------------------------------
   /// Heights from a square bitmap (a power of two up to 4096) and layers of its size squared;
   /// false, with one error line, for anything else.
   bool importTerrain(const GBitmap& heightMap, F32 heightScale, F32 metersPerPixel, const Vector<U8>& layers,
                      const Vector<String>& materials);
   /// Writes the heights as a 16-bit grey image scaled to the highest; false with one error line.
   bool exportHeightMap(const char* fileName, const char* format);
   /// Writes one 8-bit map per layer material, "prefix_i_name.format"; false with one error line.
   bool exportLayerMaps(const char* prefix, const char* format);
   /// A new block at the origin on a new file of the mission's name; null with one error line.
   static TerrainBlock* createNew(const char* name, S32 resolution, const char* material, bool noise);
   /// Heights of seeded fractal noise from 30 to 330 units, as createNew makes them.
   static void fillWithNoise(TerrainFile* data);

   /// Field setters, which store the value themselves.
   void setSquareSize(F32 size);
   void setBaseTexSize(S32 size);
   void setLightMapSize(S32 size);

private:
   static bool setTerrainFileField(void* object, void* address, const char* index, const char* value);
   static bool setSquareSizeField(void* object, void* address, const char* index, const char* value);
   static bool setBaseTexSizeField(void* object, void* address, const char* index, const char* value);
   static bool setLightMapSizeField(void* object, void* address, const char* index, const char* value);

   /// The four height samples of grid square (i, j) in world units and the square, or false
   /// outside the grid.
   bool squareAtPosition(const Point2F& pos, S32* i, S32* j, F32* fx, F32* fy, F32 corners[4],
                         const GridSquare** square) const;
   void markMaterialsDirty();

   GBitmap* mLightMap = nullptr;
   U32 mLightMapSize = 256;
   GFXTexHandle mLightMapTex;
   GFXTexHandle mBaseTex;
   GFXTexHandle mLayerTex;
   Resource<TerrainFile> mFile;
   U32 mFileChecksum = 0;
   String mTerrainFileName;
   U32 mBaseTexSize = 1024;
   F32 mSquareSize = 1.0f;
   S32 mScreenError = 16;
   bool mCastShadows = true;
   bool mTerrainZoningDirty = false;
   /// The server named a file outside the game folder: the client treats it as missing.
   bool mFileOutsideGame = false;
   bool mDetailsDirty = false;
   bool mLayerTextureDirty = false;
   /// Everything drawing needs, made on clients only (terrRender.cpp).
   struct RenderData;
   RenderData* mRender = nullptr;
};
