/*
 * Turns a list of ground points into a city outline that is drawn from its own buffers and can be
 * hit by rays. New points set a dirty flag, and rebuildGeometry makes a polygon set and then a
 * mesh from them. A second flag tells the draw call to copy that mesh into GPU buffers, so a lost
 * device costs a refill and not a new build. Nothing is drawn until a layout definition is set,
 * because materials and mesh switches come from it.
 */
#include "game/city/cityShapeOutline.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityObjectMethods.h"
#include "game/city/cityObjectType.h"
#include "game/city/cityVertPolyObject.h"
#include "game/city/network.h"
#include "game/encounter/levelPreparation.h"
#include "game/gameVariables.h"
#include "game/world/polygonBuilder.h"
#include "gfx/gfxDevice.h"
#include "math/mMatrix.h"
#include "math/mathTypes.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CO_NETOBJECT_V1(CityShapeOutline);
SIM_REF_TYPE(CityShapeOutline);
CITY_OBJECT_TYPE(CityShapeOutline);
DefineSimCreateExport(CityShapeOutline);

namespace
{
const U32 CityObjectTypeBits = DynamicShapeObjectType | 0x1000000u | 0x4000000u;

/// Indices are 16-bit: a batch of more vertices cannot be drawn.
const U32 MaxBatchVertices = 65535;

/// The city graph's control passes hand their contours to outlines.
bool takeControlContour(SimObject* object, const Vector<Point2F>& points)
{
   // The cast gives null for a null object as well as for another type, so both return false.
   CityShapeOutline* outline = dynamic_cast<CityShapeOutline*>(object);
   if (!outline)
      return false;
   outline->setOutline(points);
   return true;
}

// The file-level instance sets the hook during static initialisation, so callers reach outlines
// through a function pointer and need not know the class. The hook variable has to be
// constant-initialised: a dynamic initialiser in another source file could run later and wipe the
// value.
struct ControlContourInstaller
{
   ControlContourInstaller() { gCityOutlineContourHook = takeControlContour; }
} sControlContourInstaller;
} // namespace

CityShapeOutline::CityShapeOutline()
    : renderText(gInternTable->intern("")), mLayoutText(gInternTable->intern(""))
{
   // The object is not sent over the network; IsGhost makes the engine treat it as a client-side
   // object although no server created it.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask |= CityObjectTypeBits;
   mDefaultTypeMask = mTypeMask;
}

CityShapeOutline::~CityShapeOutline() = default;

void CityShapeOutline::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityShapeOutline);
   registerFieldWithAccessors("vert", TypePoint2FVector, Offset(vert, CityShapeOutline), &setGeometryField,
                              defaultFieldGetFn, "Vert list of the outline.");
   registerCityRoadFields<CityShapeOutline>();
   registerFieldWithAccessors("height", TypeF32, Offset(height, CityShapeOutline), &setGeometryField,
                              defaultFieldGetFn, "Height of the object.");
   registerCityTextureFields<CityShapeOutline>(&setGeometryField);
   registerCityRenderingFields<CityShapeOutline>(Offset(mLayoutText, CityShapeOutline));
   Parent::initPersistFields();
}

// Ignores the value and marks the mesh for a rebuild; returning true leaves the storing to the
// field system.
bool CityShapeOutline::setGeometryField(void* object, void*, const char*, const char*)
{
   static_cast<CityShapeOutline*>(object)->mGeometryDirty = true;
   return true;
}

bool CityShapeOutline::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A road line given as two points becomes a four-cornered strip. The corners are read from
   // vert, so they are computed before it is cleared; if no strip can be made, vert stays empty.
   // Points set later through setOutline are not widened.
   if (isRoadLine && vert.size() == 2)
   {
      Point2F corners[4];
      const bool wide = cityRoadLineRectangle(vert[0], vert[1], desiredRoadWidth, corners);
      vert.clear();
      if (wide)
         for (const Point2F& corner : corners)
            vert.push_back(corner);
   }
   GFXDevice::eventSignal().insertByOrder(this, &CityShapeOutline::onDeviceEvent, 0.5f);
   placeCityObject(this);
   return true;
}

void CityShapeOutline::onRemove()
{
   clearMaterialOverrides();
   // The signal holds a delegate to this object, so it has to go first, or a later device event
   // would call into a deleted object.
   GFXDevice::eventSignal().removeDelegate(this, &CityShapeOutline::onDeviceEvent);
   detachFromScene();
   mMesh.clear();
   Parent::onRemove();
}

void CityShapeOutline::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(GeometryMask);
}

bool CityShapeOutline::onDeviceEvent(GFXDeviceEventType type)
{
   if (type == GFXDeviceEventDestroy)
   {
      // The mesh arrays stay in memory, so the next draw can allocate new buffers and copy the
      // same geometry in.
      mVertexBuffer = nullptr;
      mIndexBuffer = nullptr;
      mBuffersStale = true;
   }
   return true;
}

void CityShapeOutline::setLayout(CityLayoutDef* layout)
{
   if (!layout)
   {
      reportNoCityLayout("CityShapeOutline", this, mLayout);
      return;
   }
   // With no earlier definition the switch counts as off. A fresh object still gets built, because
   // its geometry flag starts true and rebuildGeometry leaves it true while there is no
   // definition.
   const bool previousIgnoresShortEdges = mLayout ? mLayout->buildingIgnoreShortEdges : false;
   mLayout = layout;
   outlineEdgeMask = layout->outlineLineBitset;
   if (layout->buildingIgnoreShortEdges != previousIgnoresShortEdges)
      mGeometryDirty = true;
}

void CityShapeOutline::setOutline(const Vector<Point2F>& points)
{
   vert = points;
   mGeometryDirty = true;
   rebuildGeometry();
}

void CityShapeOutline::rebuildGeometry()
{
   if (!mGeometryDirty)
      return;
   // Bounds and polygon set are renewed even without a definition; the mesh has to wait for one.
   setCityObjectBox(this, vert.address(), vert.size(), 0.0f, height, forceGlobalBounds);

   PolygonBuilder builder;
   builder.reset();
   builder.addContour(vert, true);
   builder.buildPolygonSet(mPolygonSet, false, gDefaultStrictSimple);

   if (!mLayout)
      return;
   CityGeometryParams params;
   // The fill lies almost on the ground while walls and collision follow height. With height 5 the
   // surface is at 0.01, the walls run from 0 to 5, and the collision surface is at 5.
   params.surfaceHeight = 0.01f;
   params.outlineHeight = 0.0f;
   params.cornerOffset = 0.0f;
   params.cornerTop = height;
   params.wallBottom = 0.0f;
   params.wallTop = height;
   params.collisionSurface = height;
   params.collisionBottom = 0.0f;
   params.edgeMask = outlineEdgeMask;
   params.texXOffset = buildingTexXOffset;
   params.roofOffset = buildingRoofTexXYOffset;
   bool built = false;
   mMesh.build(mPolygonSet, *mLayout, params, getId(), built);
   // Without new geometry the previous arrays stay and are drawn again.
   mGeometryDirty = false;
   mBuffersStale = true;
}

bool CityShapeOutline::refillBuffers()
{
   U32 vertexTotal = 0;
   U32 indexTotal = 0;
   countBatches(vertexTotal, indexTotal);
   if (vertexTotal == 0)
      return false;
   // The limit holds per batch, not for the total, because indices count from the batch's
   // startVertex: two batches of 40000 vertices pass, one of 70000 fails. One failing batch keeps
   // the whole object from being drawn.
   for (const CityBatch& batch : mMesh.batches())
      if (batch.vertexCount > MaxBatchVertices)
      {
         Con::errorPrintf(
             "CityShapeOutline::submitRenderInstances - %s has a batch of %u vertices, more than "
             "16-bit indices reach; it is not drawn",
             cityObjectNameOrId(this), batch.vertexCount);
         return false;
      }
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return false;
   // Buffers are replaced only when missing or too small. If 120 vertices go into a buffer for
   // 200, it is kept, and the clearing below zeroes the other 80 so that no old geometry remains.
   if (mVertexBuffer.isNull() || mVertexBuffer->vertexCount() < vertexTotal)
      mVertexBuffer.allocate(device, vertexTotal, GFXVertexPCNT::format(), sizeof(GFXVertexPCNT),
                             GFXBufferKindStatic);
   if (mIndexBuffer.isNull() || mIndexBuffer->indexCount() < indexTotal)
      mIndexBuffer.allocate(device, indexTotal, 0, GFXBufferKindStatic);
   if (mVertexBuffer.isNull() || mIndexBuffer.isNull())
      return false;
   void* vertices = nullptr;
   U16* indices = nullptr;
   mVertexBuffer->lock(0, mVertexBuffer->vertexCount(), &vertices);
   mIndexBuffer->lock(0, mIndexBuffer->indexCount(), &indices);
   if (vertices && indices)
   {
      std::memset(vertices, 0, size_t(mVertexBuffer->vertexCount()) * sizeof(GFXVertexPCNT));
      std::memset(indices, 0, size_t(mIndexBuffer->indexCount()) * sizeof(U16));
      std::memcpy(vertices, mMesh.vertices().address(),
                  std::min<size_t>(mMesh.vertices().size(), mVertexBuffer->vertexCount()) *
                      sizeof(GFXVertexPCNT));
      std::memcpy(indices, mMesh.indices().address(),
                  std::min<size_t>(mMesh.indices().size(), mIndexBuffer->indexCount()) * sizeof(U16));
   }
   if (vertices)
      mVertexBuffer->unlock();
   if (indices)
      mIndexBuffer->unlock();
   return vertices && indices;
}

void CityShapeOutline::submitRenderInstances(SceneRenderState* state)
{
   if (!state || !mLayout)
      return;
   CityLayoutDef* layout = mLayout;
   if (!layout->surfaceInstance())
      layout->updateMaterial();
   // rebuildGeometry returns at once when only the buffers are stale. The flags are cleared even
   // if the refill fails: mDrawState then stays at -1 until something marks the object again, so
   // the error line is not repeated every frame.
   if (mGeometryDirty || mBuffersStale)
   {
      rebuildGeometry();
      const bool filled = refillBuffers();
      mGeometryDirty = false;
      mBuffersStale = false;
      mDrawState = filled ? 0 : -1;
   }
   if (mDrawState < 0)
      return;

   MatInstance* table[4] = {layout->surfaceInstance(), layout->outlineInstance(), layout->wallInstance(),
                            nullptr};
   // Once override slots exist they supply the whole table; a null entry is not filled from the
   // definition, and its batches are skipped.
   if (mOverrides.hasSlots())
      for (S32 i = 0; i < 4; i++)
         table[i] = mOverrides.instance(i);
   // Of the position only z is used; the points keep their own x and y. An object at (50, 20, 3)
   // is lifted by 3 and not shifted sideways.
   const Point3F lift(0.0f, 0.0f, getRenderTransform().getPosition().z);
   MatrixF world;
   world.setPosition(lift);
   world.scale(getScale());
   for (const CityBatch& batch : mMesh.batches())
   {
      MatInstance* material = nullptr;
      const char* label = nullptr;
      if (batch.category == CityBatchSurface && renderSurface)
      {
         material = table[0];
         label = "CITYO SURFACE";
      }
      else if (batch.category == CityBatchOutline && renderOutline)
      {
         material = table[1];
         label = "CITYO OUTLINE";
      }
      else if (batch.category == CityBatchWall && renderWall)
      {
         material = table[2];
         label = "CITYO WALL";
      }
      if (!material)
         continue;
      material = state->resolveMaterial(material);
      if (!material)
         continue;
      const F32 boxMin[3] = {batch.boxMin[0] + lift.x, batch.boxMin[1] + lift.y, batch.boxMin[2] + lift.z};
      const F32 boxMax[3] = {batch.boxMax[0] + lift.x, batch.boxMax[1] + lift.y, batch.boxMax[2] + lift.z};
      const U8 bin = batch.category == CityBatchOutline ? layout->outlineRenderType : getRenderType();
      submitCityMesh(state, label, material, renderVisibility, bin,
                     cityBoxDistanceSquared(state->getCameraPosition(), boxMin, boxMax), world, mVertexBuffer,
                     mIndexBuffer, batch.startVertex, batch.startIndex, batch.triangleCount,
                     batch.vertexCount, getWorldSphere().center, getWorldSphere().radius);
   }
}

bool CityShapeOutline::intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info)
{
   // The ray meets the mesh as last built; a pending geometry change is not applied here.
   if (!mLayout || !mLayout->collidable)
      return false;
   return mMesh.castRay(start, end, info, this);
}

void CityShapeOutline::createMaterialOverride(S32 slot)
{
   mOverrides.create(slot, mLayout, getName(), true);
}

// --- script face -------------------------------------------------------------------------------------------

CITY_OBJECT_COMMON_METHODS(CityShapeOutline);
