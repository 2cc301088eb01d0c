#pragma once

// WaterBlock: a box of water placed by the object's transform and scale, with a flat gridded
// surface at the box's middle height and the volume below it counting as water. The mesh lies in
// object space with the scale built in, in slabs of rows so that every index fits 16 bits.

#include "core/util/vector.h"
#include "environment/waterObject.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"

class WaterBlock : public WaterObject
{
   typedef WaterObject Parent;

public:
   DECLARE_CONOBJECT(WaterBlock);

   /// Vertices a row at most.
   static constexpr U32 MaxRowWidth = 32768;
   /// Vertices a slab at most.
   static constexpr U32 MaxBlockVertices = 65536;

   WaterBlock();
   ~WaterBlock() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   /// A change of "gridElementSize" asks for a new mesh.
   void onStaticFieldModified(const char* fieldName, const char* value) override;
   void inspectPostApply() override;
   void setTransform(const MatrixF& matrix) override;
   void setScale(const Point3F& scale) override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   F32 boxDistanceTo(const Point3F& point) const override;

   F32 getSurfaceHeight(const Point2F& point) const override;
   F32 getWaterCoverage(const Box3F& box) const override;
   bool isUnderwater(const Point3F& point) const override;

   /// The grid size setter's rule: below 0.001, or above either scale, the smaller scale (warned).
   void setGridElementSize(F32 size);
   F32 getGridElementSize() const { return mGridElementSize; }

   /// Builds the slabs now, as the next draw does when flagged, and clears the flag.
   void buildMesh()
   {
      setupVBIB();
      mGenerateVB = false;
   }
   U32 getWidth() const { return mWidth; }
   U32 getHeight() const { return mHeight; }
   /// Slabs, and the vertices and triangles of each, of the last build.
   U32 getBlockCount() const { return mBlocks.size(); }
   U32 getBlockVertexCount(U32 block) const { return mBlocks[block].vertexCount; }
   U32 getBlockTriangleCount(U32 block) const { return mBlocks[block].triangleCount; }
   U32 getMeshBuilds() const { return mMeshBuilds; }

protected:
   void setupVBIB() override;
   void innerRender(SceneRenderState* state) override;
   void drawGeometry() override;
   void setShaderParams(SceneRenderState* state, MatInstance* material, const HandleSet& handles) override;
   void getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPosition) override;

private:
   struct Block
   {
      U32 firstRow = 0;
      U32 rows = 0;
      U32 vertexCount = 0;
      U32 triangleCount = 0;
      GFXVertBufferRef vertices;
      GFXPrimBufferRef indices;
   };
   void freeBlocks();
   void fillBlock(Block& block);

   F32 mGridElementSize = 5.0f;
   U32 mWidth = 0;
   U32 mHeight = 0;
   Vector<Block> mBlocks;
   U32 mMeshBuilds = 0;
};
