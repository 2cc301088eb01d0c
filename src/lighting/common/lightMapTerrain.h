#pragma once

// LightMapTerrain: what a terrain block offers the scene lighting that bakes its light map. The
// terrain object implements it beside SceneObject (its type mask carries TerrainObjectType), so the
// lighting code below the terrain reaches the block's heights, its file and its light map without
// depending on the terrain itself.

#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "platform/types.h"

class GBitmap;

class LightMapTerrain
{
public:
   virtual ~LightMapTerrain() = default;

   /// Texels along each side of the light map.
   virtual U32 lightMapSize() const = 0;
   /// Squares along each side of the block (from the terrain file).
   virtual U32 blockSize() const = 0;
   /// World units along each side of a square.
   virtual F32 squareSize() const = 0;
   /// The height and normal at a point in block space; false leaves the defaults (0, up).
   virtual bool heightAndNormal(const Point2F& position, F32* height, Point3F* normal) const = 0;
   /// The CRC of the terrain file: 0 when it cannot be had.
   virtual U32 terrainFileCrc() const = 0;
   /// The light-map bitmap, or null before one was made or installed.
   virtual GBitmap* lightMap() const = 0;
   /// Installs a new light map (the terrain takes it) and drops its light-map texture.
   virtual void setLightMap(GBitmap* bitmap) = 0;
   /// Drops the light-map texture, which is rebuilt from the bitmap when next needed.
   virtual void lightMapChanged() = 0;
};
