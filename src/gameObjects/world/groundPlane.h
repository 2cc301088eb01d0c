#pragma once

// GroundPlane: an endless flat ground at height 0, always at the world origin with no rotation
// and unit scale. Each frame it tessellates only the part of the plane under the camera's view as
// a grid of squares (rebuilt only when the snapped extent changes); colliders get a thin box under
// their query region, ray casts meet the plane z = 0 from either side. Every process builds its
// own copy from the level file (a local object); the update format still defines how one is packed.

#include "collision/convex.h"
#include "core/util/str.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mPoint2.h"
#include "scene/sceneObject.h"

#include <memory>

class GFXVertFormat;
class MatInstance;
class PhysicsBody;

/// The grid vertex: position, normal, tangent, binormal and texture coordinates, 56 bytes.
typedef GFXVertexPNTBT GroundPlaneVert;

class GroundPlane : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(GroundPlane);

   /// The smallest square size, and the most squares along a side: (255 + 1)^2 vertices is what
   /// 16-bit indices reach.
   static constexpr F32 MinSquareSize = 16.0f;
   static constexpr U32 MaxSquaresPerSide = 255;
   /// The collision slab: x and y within +-16000, z within +-0.05.
   static constexpr F32 SlabExtent = 16000.0f;
   static constexpr F32 SlabHalfDepth = 0.05f;

   GroundPlane();
   ~GroundPlane() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void submitRenderInstances(SceneRenderState* state) override;

   void collectConvexes(const Box3F& box, Convex* convex) override;
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;

   void updateMaterial();
   /// The snapped grid extent for a view's world bounding box and square size.
   static void gridExtent(const Box3F& viewBounds, F32 squareSize, Point2F* min, Point2F* max);
   /// Builds the grid for a view's world bounding box (nothing when the extent is unchanged).
   void createGeometry(const Box3F& viewBounds);

   MatInstance* getMaterialInstance() const { return mMaterialInst; }
   const GFXPrimitive& getPrimitive() const { return mPrimitive; }
   const Point2F& getGridMin() const { return mMin; }
   const Point2F& getGridMax() const { return mMax; }
   GFXVertexBuffer* getVertexBuffer() const { return mVertexBuffer.get(); }
   GFXPrimitiveBuffer* getPrimitiveBuffer() const { return mPrimitiveBuffer.get(); }
   PhysicsBody* getPhysicsBody() const { return mPhysicsBody.get(); }
   Convex& convexRing() { return mConvexList; }

   F32 mSquareSize = 128.0f;
   F32 mScaleU = 1.0f;
   F32 mScaleV = 1.0f;
   String mMaterialName;

private:
   /// A square size below the threshold, or no number, becomes the threshold with an error line.
   void clampSquareSize();

   MatInstance* mMaterialInst = nullptr;
   std::unique_ptr<PhysicsBody> mPhysicsBody;
   Point2F mMin = Point2F(0.0f, 0.0f);
   Point2F mMax = Point2F(0.0f, 0.0f);
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mPrimitiveBuffer;
   GFXPrimitive mPrimitive;
   Convex mConvexList;
};
