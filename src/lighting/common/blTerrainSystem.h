#pragma once

// The terrain's share of scene lighting: blTerrainSystem makes a blTerrainProxy for every terrain
// block (type mask TerrainObjectType) and a blTerrainChunk for every terrain entry of a cache file.
// The proxy bakes the block's light map: from every texel a ray towards each vector light, lit
// texels adding 1 to the texel's sum, then a 3 x 3 blur in place and bytes clamped at 255.

#include "core/util/bitArray.h"
#include "lighting/common/persistInfo.h"
#include "lighting/common/sceneLighting.h"

#include <memory>

class GBitmap;
class LightMapTerrain;

/// A terrain entry of a cache file: the terrain's validation value and its light map as PNG. A
/// chunk reads only when the PNG decodes; the light map is then held as R8G8B8.
class blTerrainChunk : public PersistInfo::PersistChunk
{
public:
   blTerrainChunk() : PersistChunk(TerrainChunkType) {}
   ~blTerrainChunk() override;

   bool read(Stream& stream) override;
   /// Fails without a light map.
   bool write(Stream& stream) override;

   /// Takes the bitmap, replacing the one held.
   void setLightMap(GBitmap* bitmap);

   GBitmap* mLightmap = nullptr;
};

class blTerrainProxy : public SceneLighting::ObjectProxy
{
   typedef SceneLighting::ObjectProxy Parent;

public:
   explicit blTerrainProxy(SceneObject* object);
   ~blTerrainProxy() override;

   /// Allocates the zeroed light-map buffer (light-map size² colours) and sizes the shadow mask to
   /// a bit per square.
   void beginLighting() override;
   /// True while the terrain exists and the light is a vector light; clears the shadow mask.
   bool preLight(LightInfo* light) override;
   /// One vector light's pass over the light map. The bake's shadow-volume casters add their
   /// shadows to a volume that lives for the pass.
   void lightWith(LightInfo* light) override;
   /// The CRC of the terrain file.
   U32 computeValidation() override;
   /// Installs a copy of the chunk's light map; fails when the terrain is gone, has no light map
   /// yet, or the chunk's map is not light-map size square.
   bool restoreFromChunk(PersistInfo::PersistChunk* chunk) override;
   /// Puts a copy of the terrain's light map into the chunk; fails when it has none.
   bool storeToChunk(PersistInfo::PersistChunk* chunk) override;

   LightMapTerrain* terrain() const;
   const BitArray& shadowMask() const { return mShadowMask; }
   /// The shadow volume of the light being baked; null outside a pass.
   const ShadowVolume* shadowVolume() const { return mShadowVolume.get(); }

private:
   /// r, g, b, a per texel.
   F32* mLightmap = nullptr;
   U32 mLightMapSize = 0;
   /// One bit per terrain square.
   BitArray mShadowMask;
   /// The shadow volume of the light being baked; only during lightWith.
   std::unique_ptr<ShadowVolume> mShadowVolume;
};

class blTerrainSystem : public SceneLightingInterface
{
public:
   SceneLighting::ObjectProxy* createProxy(SceneObject* object) override;
   PersistInfo::PersistChunk* createChunk(U32 chunkType) override;
   bool chunkForProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk) override;
   U32 objectTypeMask() override;
   /// The light map of the terrain hit, sampled bilinearly where the hit lies (wrapping) and
   /// doubled.
   bool colourAtHit(const RayHitInfo& hit, ColorF* colour) override;
};
