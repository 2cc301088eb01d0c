/*
 * Draws, collides and ray casts a flat ground at z = 0. Drawing starts in submitRenderInstances,
 * which has createGeometry snap the view's bounds to whole squares and refill the buffers only
 * when that extent changed or the vertex buffer is gone. Collision does not use the grid: it works
 * with a fixed thin slab, and ray casts solve for z = 0 directly. mSquareSize links the parts,
 * since it can change from fields, packets or a very wide view and is clamped before the grid is
 * built. A null mMaterialInst or missing buffers mean nothing is drawn.
 */
#include "gameObjects/world/groundPlane.h"

#include "collision/abstractPolyList.h"
#include "collision/boxConvex.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/materialPassData.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/physicsPlugin.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "sim/netConnection.h"

#include <cmath>

// The size is also passed as the vertex stride in createGeometry: 14 floats of 4 bytes each.
static_assert(sizeof(GroundPlaneVert) == 56, "ground plane vertices are laid out in 56 bytes");

GroundPlane::GroundPlane()
{
   // Every process builds its own copy from the level file.
   addNetFlags(IsGhost);
   removeNetFlags(Ghostable | ScopeAlways);
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask = mTypeMask;
   mPrimitive.type = GFXTriangleList;
}

GroundPlane::~GroundPlane()
{
   delete mMaterialInst;
   mConvexList.deleteAllLinked();
}

void GroundPlane::clampSquareSize()
{
   // The finite test is needed for infinity, which would pass the comparison; NaN fails both. A
   // size of 8 or infinity becomes 16.
   if (std::isfinite(mSquareSize) && mSquareSize >= MinSquareSize)
      return;
   Con::errorPrintf("GroundPlane - squareSize below threshold; re-setting to %.02f", double(MinSquareSize));
   mSquareSize = MinSquareSize;
}

bool GroundPlane::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isClientObject())
      updateMaterial();
   clampSquareSize();
   // Scale and transform are forced to identity because the grid, the slab and the ray test all
   // work directly in world coordinates.
   setScale(Point3F(1.0f, 1.0f, 1.0f));
   setTransform(MatrixF());
   useGlobalBounds();
   updateWorldBounds();
   attachToScene();

   if (PhysicsPlugin* plugin = PhysicsPlugin::current())
   {
      std::shared_ptr<PhysicsCollision> collision(plugin->createCollision());
      if (collision)
      {
         collision->addPlane(PlaneF(Point3F(0.0f, 0.0f, 1.0f), 0.0f));
         PhysicsWorld* world = plugin->getWorld(isClientObject() ? PhysicsPlugin::clientWorldName()
                                                                 : PhysicsPlugin::serverWorldName());
         mPhysicsBody.reset(plugin->createBody());
         // A body that fails to initialise is dropped, so mPhysicsBody is either null or usable.
         if (mPhysicsBody && !mPhysicsBody->init(collision, 0.0f, 0, this, world))
            mPhysicsBody.reset();
      }
   }
   return true;
}

void GroundPlane::onRemove()
{
   // The body was initialised with a pointer to this object, so it is released before the object
   // leaves the scene.
   mPhysicsBody.reset();
   detachFromScene();
   mConvexList.deleteAllLinked();
   Parent::onRemove();
}

void GroundPlane::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(0xFFFFFFFF);
   clampSquareSize();
   setScale(Point3F(1.0f, 1.0f, 1.0f));
}

void GroundPlane::updateMaterial()
{
   if (mMaterialName.hasNoChars())
   {
      Con::warnPrintf("GroundPlane::_updateMaterial - no material set; defaulting to 'WarningMaterial'");
      mMaterialName = "WarningMaterial";
   }
   // An instance that already carries the wanted name is kept, which makes repeated calls cheap.
   if (mMaterialInst && mMaterialInst->getMaterial() && mMaterialInst->getMaterial()->getName() &&
       mMaterialName == String(mMaterialInst->getMaterial()->getName()))
      return;
   delete mMaterialInst;
   mMaterialInst = nullptr;
   MaterialManager* materials = MaterialManager::get();
   if (materials)
      mMaterialInst = materials->instanceFromName(mMaterialName);
   if (mMaterialInst)
   {
      mMaterialInst->initFeatures(materials->defaultFeatures(), GroundPlaneVert::format());
      // An instance that is not valid is deleted like one that was never found, so later code
      // needs only a null test. Both cases end in the error line below.
      if (!mMaterialInst->isValid())
      {
         delete mMaterialInst;
         mMaterialInst = nullptr;
      }
   }
   if (!mMaterialInst)
      Con::errorPrintf("GroundPlane::_updateMaterial - no material called '%s'", mMaterialName.chars());
}

// --- the grid -------------------------------------------------------------------------------------

void GroundPlane::gridExtent(const Box3F& viewBounds, F32 s, Point2F* min, Point2F* max)
{
   // fmod keeps the sign of v and so rounds toward zero; the extra square makes up for that on
   // negative values. With s = 128, low(300) is 256 - 128 = 128, and low(-300) is -256 - 128 =
   // -384.
   const auto low = [s](F32 v) { return v - std::fmod(v, s) - s; };
   // Here the extra square is a margin beyond the rounded-up edge: with s = 128, high(300) is 384
   // + 128 = 512.
   const auto high = [s](F32 v)
   {
      const F32 rest = std::fmod(v, s);
      return (rest == 0.0f ? v : v + s - rest) + s;
   };
   min->set(low(viewBounds.minExtents.x), low(viewBounds.minExtents.y));
   max->set(high(viewBounds.maxExtents.x), high(viewBounds.maxExtents.y));
}

void GroundPlane::createGeometry(const Box3F& viewBounds)
{
   // A script may have set the field since it was last checked.
   clampSquareSize();
   Point2F min, max;
   gridExtent(viewBounds, mSquareSize, &min, &max);
   // Bounds that are not finite leave the last grid and its stored extent as they were.
   if (!std::isfinite(min.x) || !std::isfinite(min.y) || !std::isfinite(max.x) || !std::isfinite(max.y))
      return;
   if (mVertexBuffer && min == mMin && max == mMax)
      return;
   mMin = min;
   mMax = max;

   // A side of more squares than 16-bit indices reach takes larger squares, and keeps them.
   const auto squares = [this](F32 extent)
   {
      // With squares of 128, an extent of 64000 needs 500, over the limit of 255. The size becomes
      // ceil(64000 / 255) = 251, and 255 squares of that cover 64005.
      const F32 count = std::ceil(extent / mSquareSize);
      if (count >= F32(MaxSquaresPerSide + 1))
      {
         mSquareSize = std::ceil(extent / F32(MaxSquaresPerSide));
         return MaxSquaresPerSide;
      }
      return count < 1.0f ? 1u : U32(count);
   };
   const U32 columns = squares(max.x - min.x);
   // Rows are counted after columns, so a size raised for the columns already applies here. If
   // only the rows raise it, the column count stays as it was and the grid reaches further along x
   // than asked.
   const U32 rows = squares(max.y - min.y);
   const F32 s = mSquareSize;
   // At the limit this is 256 * 256 = 65536 vertices, whose last index, 65535, still fits in a
   // U16.
   const U32 vertexCount = (columns + 1) * (rows + 1);
   const U32 triangleCount = columns * rows * 2;

   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Buffers are replaced only when too small. A smaller grid reuses the larger buffer, and the
   // counts in mPrimitive limit what is drawn.
   if (!mVertexBuffer || mVertexBuffer->vertexCount() < vertexCount)
      mVertexBuffer.allocate(device, vertexCount, GroundPlaneVert::format(), sizeof(GroundPlaneVert),
                             GFXBufferKindDynamic);
   if (!mPrimitiveBuffer || mPrimitiveBuffer->indexCount() < triangleCount * 3)
      mPrimitiveBuffer.allocate(device, triangleCount * 3, 0, GFXBufferKindDynamic);
   if (!mVertexBuffer || !mPrimitiveBuffer)
   {
      // Dropping both buffers stops the drawing for now and makes the next call try again, even
      // for the same extent.
      mVertexBuffer = nullptr;
      mPrimitiveBuffer = nullptr;
      return;
   }

   void* locked = nullptr;
   mVertexBuffer->lock(0, vertexCount, &locked);
   if (GroundPlaneVert* vertex = static_cast<GroundPlaneVert*>(locked))
      for (U32 j = 0; j <= rows; j++)
         for (U32 i = 0; i <= columns; i++)
         {
            const F32 x = min.x + F32(i) * s, y = min.y + F32(j) * s;
            vertex->point.set(x, y, 0.0f);
            vertex->normal.set(0.0f, 0.0f, 1.0f);
            vertex->tangent.set(1.0f, 0.0f, 0.0f);
            vertex->binormal.set(0.0f, 1.0f, 0.0f);
            // Texture coordinates come from the world position and not from the grid corner, so
            // the texture stays in place as the grid follows the view. With s = 128 and both
            // scales 1, the point (256, 256) gets (2, -2).
            vertex->texCoord.set(x / s * mScaleU, -(y / s * mScaleV));
            vertex++;
         }
   mVertexBuffer->unlock();

   U16* index = nullptr;
   mPrimitiveBuffer->lock(0, triangleCount * 3, &index);
   if (index)
   {
      const U32 w = columns + 1;
      for (U32 j = 0; j < rows; j++)
         for (U32 i = 0; i < columns; i++)
         {
            // Vertices run row by row, w to a row. With 2 columns w is 3, so the square i = 0, j =
            // 1 has ll 3, lr 4, ul 6 and ur 7, giving triangles 6, 4, 3 and 6, 7, 4, both
            // clockwise seen from above.
            const U32 ll = j * w + i, lr = ll + 1, ul = ll + w, ur = ll + w + 1;
            for (U32 corner : {ul, lr, ll, ul, ur, lr})
               *index++ = U16(corner);
         }
   }
   mPrimitiveBuffer->unlock();

   mPrimitive.type = GFXTriangleList;
   mPrimitive.numPrimitives = triangleCount;
   mPrimitive.numVertices = vertexCount;
}

void GroundPlane::submitRenderInstances(SceneRenderState* state)
{
   if (!state || !mMaterialInst)
      return;
   RenderPassManager* pass = state->getRenderPass();
   MatInstance* material = state->resolveMaterial(mMaterialInst);
   if (!pass || !material)
      return;
   createGeometry(state->getFrustum().getBounds());
   if (!mVertexBuffer || !mPrimitiveBuffer)
      return;

   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->clear();
   const bool translucent = material->getMaterial() && material->getMaterial()->isTranslucent();
   inst->type = translucent ? RenderInstType::Translucent().key() : RenderInstType::Mesh().key();
   inst->isTranslucent = translucent;
   // The vertices already hold world positions. The matrix is static because the instance keeps
   // only its address.
   static const MatrixF identity;
   inst->objectToWorld = &identity;
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   inst->visibility = 1.0f;
   inst->vertexBuffer = mVertexBuffer;
   inst->primitiveBuffer = mPrimitiveBuffer;
   // The instance points at its primitive, so it gets a copy in the pass's memory; a later
   // createGeometry for another view may overwrite mPrimitive.
   GFXPrimitive* primitive = new (pass->allocBytes(sizeof(GFXPrimitive))) GFXPrimitive(mPrimitive);
   inst->primitive = primitive;
   inst->materialInstance = material;
   const PassStateKey& key = material->passStateKey(0);
   inst->sortKey = key.hintKey();
   if (material->isForwardLit())
   {
      LightQuery query(4);
      query.init(getWorldSphere().center, getWorldSphere().radius);
      query.getLights(inst->lights, 8);
   }
   pass->addInstance(inst);
}

// --- collision ------------------------------------------------------------------------------------

void GroundPlane::collectConvexes(const Box3F& box, Convex* convex)
{
   collectGroundSlabConvex(this, mConvexList, box, convex, SlabExtent, SlabHalfDepth, 0.0f,
                           Point3F(0.0f, 0.0f, 0.0f));
}

bool GroundPlane::fillPolyList(U32, AbstractPolyList* list, const Box3F&, const SphereF&)
{
   list->setCurrentObject(this);
   list->setObjectTransform(MatrixF(), Point3F(1.0f, 1.0f, 1.0f));
   // The same box is added whatever region was asked for, so polygon queries end at 16000 units
   // from the origin although ray casts do not.
   list->insertBox(Box3F(Point3F(-SlabExtent, -SlabExtent, -SlabHalfDepth),
                         Point3F(SlabExtent, SlabExtent, SlabHalfDepth)),
                   mMaterialInst);
   return true;
}

bool GroundPlane::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   const F32 along = end.z - start.z;
   // A segment nearly level with the plane counts as a miss, even one lying in it, which also
   // keeps the division from blowing up.
   if (std::fabs(along) < 1e-6f)
      return false;
   // From z = 10 to z = -30, along is -40 and t is 0.25. The negated range test below also rejects
   // a NaN.
   const F32 t = -start.z / along;
   if (!(t >= 0.0f && t <= 1.0f))
      return false;
   info->object = this;
   info->point = start + (end - start) * t;
   // The normal points up even when the ray comes from below.
   info->normal.set(0.0f, 0.0f, 1.0f);
   info->material = mMaterialInst;
   info->t = t;
   info->userData = 0;
   return true;
}

// --- network --------------------------------------------------------------------------------------

U32 GroundPlane::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // All the fields are written whatever the mask holds, in the order unpackUpdate reads them; the
   // two must change together.
   const U32 left = Parent::packUpdate(connection, mask, stream);
   stream->writeF32(mSquareSize);
   stream->writeF32(mScaleU);
   stream->writeF32(mScaleV);
   stream->writeStringObject(mMaterialName);
   return left;
}

void GroundPlane::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // The numbers are read into locals first, so a packet that ends early leaves this class's
   // fields untouched.
   F32 values[3];
   for (F32& value : values)
      if (!stream->readF32(value) || stream->hasError())
      {
         NetConnection::recordPacketError("GroundPlane::unpackUpdate() - cut short");
         stream->setError();
         return;
      }
   String material;
   stream->readStringObject(&material);
   mSquareSize = values[0];
   mScaleU = std::isfinite(values[1]) ? values[1] : 1.0f;
   mScaleV = std::isfinite(values[2]) ? values[2] : 1.0f;
   mMaterialName = material;
   // Before the object is added this can wait, since onAdd does the same clamping and material
   // lookup.
   if (isProperlyAdded())
   {
      clampSquareSize();
      updateMaterial();
      // The grid is built again at the next drawing.
      mVertexBuffer = nullptr;
   }
}
