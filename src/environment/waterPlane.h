#pragma once

// WaterPlane: an ocean, a surface at one height reaching the horizon everywhere and infinitely
// deep. Only the height of its position matters. It draws a square grid under the camera turned
// with the camera's heading, a ring out to almost the far plane and a raised horizon strip; the
// mesh is rebuilt when the camera's frustum or the grid fields change.

#include "environment/waterObject.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mFrustum.h"

class WaterPlane : public WaterObject
{
   typedef WaterObject Parent;

public:
   DECLARE_CONOBJECT(WaterPlane);

   /// The largest grid whose vertices 16-bit indices reach.
   static const S32 MaxGridSize = 252;

   WaterPlane();
   ~WaterPlane() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void setTransform(const MatrixF& matrix) override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   F32 boxDistanceTo(const Point3F& point) const override;
   void submitRenderInstances(SceneRenderState* state) override;

   F32 getSurfaceHeight(const Point2F& point) const override;
   F32 getWaterCoverage(const Box3F& box) const override;
   bool isUnderwater(const Point3F& point) const override;

   /// Clamped to 1..252; a change asks for a new mesh.
   void setGridSize(S32 size);
   /// Raised to at least 0.0001; a change asks for a new mesh.
   void setGridElementSize(F32 size);
   S32 getGridSize() const { return mGridSize; }
   S32 getGridSizeMinusOne() const { return mGridSizeMinusOne; }
   F32 getGridElementSize() const { return mGridElementSize; }

   U32 getVertexCount() const { return mVertCount; }
   U32 getTriangleCount() const { return mPrimCount; }
   U32 getMeshBuilds() const { return mMeshBuilds; }

protected:
   void innerRender(SceneRenderState* state) override;
   void drawGeometry() override;
   void setShaderParams(SceneRenderState* state, MatInstance* material, const HandleSet& handles) override;
   void getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPosition) override;

private:
   /// Whether the frustum differs from the saved one in what shapes the mesh.
   bool frustumChanged(const ViewFrustum& frustum) const;
   void buildMesh(const SceneRenderState* state);
   void placeFogPlane();

   S32 mGridSize = 101;
   S32 mGridSizeMinusOne = 100;
   F32 mGridElementSize = 1.0f;
   U32 mVertCount = 0;
   U32 mIndxCount = 0;
   U32 mPrimCount = 0;
   U32 mMeshBuilds = 0;
   bool mHasMesh = false;
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mPrimBuffer;
   ViewFrustum mFrustum;
};
