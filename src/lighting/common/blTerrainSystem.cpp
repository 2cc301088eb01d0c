/*
 * Bakes, caches and samples the light maps of terrain blocks. The proxy zeroes a float buffer in
 * beginLighting; lightWith then adds one vector light to that running sum, blurs it and writes the
 * result so far into the block's bitmap, so the buffer has to outlive the single pass. A finished
 * map travels as a copy: storeToChunk puts one into a chunk for writing, and restoreFromChunk puts
 * one back on the block. colourAtHit reads the block's bitmap alone and needs no proxy.
 */
#include "lighting/common/blTerrainSystem.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "gfx/bitmap/gBitmap.h"
#include "lighting/common/lightMapTerrain.h"
#include "lighting/lightInfo.h"
#include "math/mColor.h"
#include "platform/timeSource.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/// The light map as R8G8B8, whatever the PNG reader gave (RGB, RGBA, 8- or 16-bit grey); false for
/// any other format.
bool toRGB(GBitmap* bitmap)
{
   const GFXFormat format = bitmap->getFormat();
   if (format == GFXFormatR8G8B8)
      return true;
   if (format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8X8)
      return bitmap->setFormat(GFXFormatR8G8B8);
   if (format != GFXFormatA8 && format != GFXFormatR5G6B5)
      return false;
   // Grey: one byte, or two with the most significant first.
   const U32 width = bitmap->getWidth();
   const U32 height = bitmap->getHeight();
   // The step is 1 for 8-bit grey and 2 for 16-bit grey, so from[0] is the grey value or its high
   // byte; the low byte is dropped.
   const U32 step = bitmap->getBytesPerPixel();
   GBitmap rgb(width, height, false, GFXFormatR8G8B8);
   for (U32 y = 0; y < height; y++)
   {
      const U8* from = bitmap->getAddress(0, S32(y));
      U8* to = rgb.getAddress(0, S32(y));
      for (U32 x = 0; x < width; x++, from += step, to += 3)
         to[0] = to[1] = to[2] = from[0];
   }
   // The pixels are rebuilt in a second bitmap because reallocating this one gives up the grey
   // source. Both then have the same size and format, which lets one memcpy of rgb's byte size
   // fill it.
   if (!rgb.getBits() || !bitmap->allocatePixels(width, height, false, GFXFormatR8G8B8))
      return false;
   std::memcpy(bitmap->getBits(), rgb.getBits(), rgb.getByteSize());
   return true;
}

} // namespace

// --- the chunk ------------------------------------------------------------------------------------------

blTerrainChunk::~blTerrainChunk()
{
   delete mLightmap;
}

// The held bitmap is deleted unless it is the one passed in, so handing the chunk its own map
// again does not leave a dangling pointer. Null simply drops the map.
void blTerrainChunk::setLightMap(GBitmap* bitmap)
{
   if (bitmap != mLightmap)
      delete mLightmap;
   mLightmap = bitmap;
}

bool blTerrainChunk::read(Stream& stream)
{
   if (!PersistChunk::read(stream))
      return false;
   GBitmap* bitmap = new GBitmap;
   // The chunk owns the bitmap before decoding starts, so the failure path below frees it through
   // setLightMap(nullptr) and a failed read leaves no half-decoded map behind.
   setLightMap(bitmap);
   if (bitmap->readBitmap("png", stream) && bitmap->getBits() && toRGB(bitmap))
      return true;
   setLightMap(nullptr);
   return false;
}

bool blTerrainChunk::write(Stream& stream)
{
   // The map is tested before the base class writes, so a chunk without one puts nothing into the
   // stream. Base data comes first and the PNG second, the order in which read expects them.
   if (!mLightmap || !PersistChunk::write(stream))
      return false;
   return mLightmap->writeBitmap("png", stream);
}

// --- the proxy ------------------------------------------------------------------------------------------

blTerrainProxy::blTerrainProxy(SceneObject* object) : Parent(object) {}

blTerrainProxy::~blTerrainProxy()
{
   delete[] mLightmap;
}

LightMapTerrain* blTerrainProxy::terrain() const
{
   // Null when the object is gone or is not a LightMapTerrain. createProxy checks only the type
   // mask, so the methods here test this result before using it.
   return dynamic_cast<LightMapTerrain*>(object());
}

void blTerrainProxy::beginLighting()
{
   LightMapTerrain* block = terrain();
   if (!block)
      return;
   delete[] mLightmap;
   // The size is remembered because lightWith indexes the buffer with it and refuses to run once
   // the block reports another. A size of 1024 takes 1024 * 1024 * 4 = 4194304 floats.
   mLightMapSize = block->lightMapSize();
   // Counted in 64 bits: the size comes from the terrain file.
   const size_t floats = std::max<size_t>(size_t(mLightMapSize) * mLightMapSize * 4, 1);
   mLightmap = new F32[floats];
   std::fill(mLightmap, mLightmap + floats, 0.0f);
   const U64 squares = U64(block->blockSize()) * block->blockSize();
   // A square count that does not fit 32 bits gives an empty mask: a block size of 65536 has 2^32
   // squares, one more than the limit. preLight skips clearing an empty mask.
   mShadowMask.resizeBits(squares > 0xFFFFFFFFull ? 0 : U32(squares), false);
}

bool blTerrainProxy::preLight(LightInfo* light)
{
   if (mShadowMask.bitCount())
      mShadowMask.clearAll();
   return terrain() && light && light->mType == LightInfo::Vector;
}

U32 blTerrainProxy::computeValidation()
{
   LightMapTerrain* block = terrain();
   return block ? block->terrainFileCrc() : 0;
}

void blTerrainProxy::lightWith(LightInfo* light)
{
   LightMapTerrain* block = terrain();
   SceneObject* sceneObject = object();
   // Each condition guards a later step: the buffer must exist and still match the block's size,
   // or the texel loops would run outside it, and a size of 0 would divide by zero in the spacing.
   if (!block || !light || light->mType != LightInfo::Vector || !mLightmap ||
       block->lightMapSize() != mLightMapSize || mLightMapSize == 0)
      return;
   const U32 start = Platform::tickMilliseconds();
   const size_t size = mLightMapSize;

   mShadowVolume = std::make_unique<ShadowVolume>();
   if (SceneLighting* bake = SceneLighting::current())
      for (SceneLighting::ObjectProxy* proxy : bake->litObjects())
         if (proxy->castsShadowVolume())
            proxy->addToShadowVolume(mShadowVolume.get(), light, -1);

   Point3F toLight = -light->getDirection();
   toLight.normalizeGuarded();
   // World distance between neighbouring texels. With 256 squares of 2 units and 1024 texels a
   // side it is 256 / 1024 * 2 = 0.5 units.
   const F32 spacing = (F32(block->blockSize()) / F32(size)) * block->squareSize();
   const MatrixF& transform = sceneObject->transformRef();
   SceneContainer* container = sceneObject->getContainer();
   for (size_t y = 0; y < size; y++)
      for (size_t x = 0; x < size; x++)
      {
         const Point2F position(F32(x) * spacing, F32(y) * spacing);
         F32 height = 0.0f;
         Point3F normal(0.0f, 0.0f, 1.0f);
         block->heightAndNormal(position, &height, &normal);
         // The start is lifted 0.1 along the normal to keep the ray off the surface it leaves.
         // Only static shapes within 1000 units block it, so terrain casts no shadow in this test,
         // and without a container every texel counts as lit.
         const Point3F from = transform.mulP(Point3F(position.x, position.y, height)) + normal * 0.1f;
         const Point3F to = from + toLight * 1000.0f;
         RayHitInfo hit;
         const bool blocked = container && container->traceRay(from, to, StaticShapeObjectType, &hit);
         if (!blocked)
         {
            F32* texel = mLightmap + (y * size + x) * 4;
            for (U32 c = 0; c < 4; c++)
               texel[c] += 1.0f;
         }
      }

   // An existing bitmap is reused only when size, format and pixels fit; the block is then told
   // that its map changes in place. Otherwise a new one is handed over through setLightMap.
   GBitmap* bitmap = block->lightMap();
   if (!bitmap || bitmap->getWidth() != size || bitmap->getHeight() != size ||
       bitmap->getFormat() != GFXFormatR8G8B8 || !bitmap->getBits())
   {
      bitmap = new GBitmap(U32(size), U32(size), false, GFXFormatR8G8B8);
      block->setLightMap(bitmap);
   }
   else
      block->lightMapChanged();
   // A size the bitmap refuses leaves it empty.
   if (!bitmap->getBits())
   {
      mShadowVolume.reset();
      return;
   }
   std::memset(bitmap->getBits(), 0, bitmap->getByteSize());

   // The blur works in place: a texel sees the already blurred texels before it. The outer ring
   // keeps its values.
   static constexpr F32 kernel[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
   for (size_t y = 1; y + 1 < size; y++)
      for (size_t x = 1; x + 1 < size; x++)
         for (U32 c = 0; c < 4; c++)
         {
            F32 sum = 0.0f;
            for (S32 dy = -1; dy <= 1; dy++)
               for (S32 dx = -1; dx <= 1; dx++)
                  sum += kernel[dy + 1][dx + 1] * mLightmap[((y + dy) * size + (x + dx)) * 4 + c];
            mLightmap[(y * size + x) * 4 + c] = sum / 16.0f;
         }

   // Several lights sum past 1; the bytes stop at 255 rather than wrap.
   auto toByte = [](F32 value)
   {
      // The range is tested before the conversion because an out-of-range float has no defined
      // integer value. A sum of 2 gives 510 and is stored as 255, 0.25 gives 63.75 and is stored
      // as 63, and NaN fails both tests and becomes 0.
      const F32 scaled = value * 255.0f;
      return U8(scaled >= 255.0f ? 255 : (scaled > 0.0f ? U32(scaled) : 0));
   };
   for (size_t y = 0; y < size; y++)
      for (size_t x = 0; x < size; x++)
      {
         const F32* texel = mLightmap + (y * size + x) * 4;
         bitmap->writePixel(U32(x), U32(y),
                            ColorI(toByte(texel[0]), toByte(texel[1]), toByte(texel[2]), 255));
      }

   mShadowVolume.reset();
   Con::normalPrintf("    = terrain lit in %3.3f seconds",
                     F32(Platform::tickMilliseconds() - start) / 1000.0f);
}

bool blTerrainProxy::restoreFromChunk(PersistInfo::PersistChunk* chunk)
{
   if (!Parent::restoreFromChunk(chunk))
      return false;
   blTerrainChunk* terrainChunk = dynamic_cast<blTerrainChunk*>(chunk);
   LightMapTerrain* block = terrain();
   if (!terrainChunk || !block || !block->lightMap() || !terrainChunk->mLightmap)
      return false;
   // A map of another size would be read past its end by the terrain's shaders and the bake.
   const U32 size = block->lightMapSize();
   if (terrainChunk->mLightmap->getWidth() != size || terrainChunk->mLightmap->getHeight() != size ||
       terrainChunk->mLightmap->getFormat() != GFXFormatR8G8B8)
      return false;
   // The chunk deletes its own bitmap in its destructor, so the block needs a separate copy.
   block->setLightMap(new GBitmap(*terrainChunk->mLightmap));
   return true;
}

bool blTerrainProxy::storeToChunk(PersistInfo::PersistChunk* chunk)
{
   if (!Parent::storeToChunk(chunk))
      return false;
   blTerrainChunk* terrainChunk = dynamic_cast<blTerrainChunk*>(chunk);
   LightMapTerrain* block = terrain();
   if (!terrainChunk || !block || !block->lightMap())
      return false;
   terrainChunk->setLightMap(new GBitmap(*block->lightMap()));
   return true;
}

// --- the system -----------------------------------------------------------------------------------------

SceneLighting::ObjectProxy* blTerrainSystem::createProxy(SceneObject* object)
{
   if (object && (object->getTypeMask() & TerrainObjectType))
      return new blTerrainProxy(object);
   return nullptr;
}

PersistInfo::PersistChunk* blTerrainSystem::createChunk(U32 chunkType)
{
   return chunkType == PersistInfo::PersistChunk::TerrainChunkType ? new blTerrainChunk : nullptr;
}

// Leaves *chunk untouched when the proxy is of another kind. The new chunk has no light map, so it
// cannot be written until storeToChunk has filled it.
bool blTerrainSystem::chunkForProxy(SceneLighting::ObjectProxy* proxy, PersistInfo::PersistChunk** chunk)
{
   if (!dynamic_cast<blTerrainProxy*>(proxy))
      return false;
   *chunk = new blTerrainChunk;
   return true;
}

U32 blTerrainSystem::objectTypeMask()
{
   return TerrainObjectType;
}

bool blTerrainSystem::colourAtHit(const RayHitInfo& hit, ColorF* colour)
{
   LightMapTerrain* terrain = dynamic_cast<LightMapTerrain*>(hit.object);
   GBitmap* map = terrain ? terrain->lightMap() : nullptr;
   // Three channels are read per texel, so narrower formats are refused, and a block size of 0
   // would divide by zero below.
   if (!map || !map->getBits() || map->getBytesPerPixel() < 3 || terrain->blockSize() == 0)
      return false;

   // Texel k of the map was baked at k / size of the block, as the bake spaces its rays.
   const Point3F origin = hit.object->transformRef().getPosition();
   const F32 blockSize = F32(terrain->blockSize());
   // Using floor wraps negative positions as well: -0.25 becomes 0.75, where plain truncation
   // would leave a negative index.
   auto fraction = [](F32 value) { return value - std::floor(value); };
   const F32 u = fraction((hit.point.x - origin.x) / blockSize),
             v = fraction((hit.point.y - origin.y) / blockSize);
   const U32 width = map->getWidth(), height = map->getHeight();
   const F32 fx = u * F32(width), fy = v * F32(height);
   // The modulo is needed for the first texel too, since the fraction of a tiny negative value can
   // round up to exactly 1. The second texel wraps at the edge: with width 256 and fx = 255.75,
   // the sample takes a quarter of texel 255 and three quarters of texel 0.
   const U32 x0 = U32(fx) % width, y0 = U32(fy) % height;
   const U32 x1 = (x0 + 1) % width, y1 = (y0 + 1) % height;
   const F32 ax = fx - std::floor(fx), ay = fy - std::floor(fy);
   F32 channels[3];
   for (U32 c = 0; c < 3; c++)
   {
      const F32 top = map->getAddress(x0, y0)[c] * (1.0f - ax) + map->getAddress(x1, y0)[c] * ax;
      const F32 bottom = map->getAddress(x0, y1)[c] * (1.0f - ax) + map->getAddress(x1, y1)[c] * ax;
      // Doubling puts full brightness at 2: byte 255 gives 2.0 and byte 128 gives about 1.0.
      channels[c] = (top * (1.0f - ay) + bottom * ay) / 255.0f * 2.0f;
   }
   *colour = ColorF(channels[0], channels[1], channels[2], 1.0f);
   return true;
}
