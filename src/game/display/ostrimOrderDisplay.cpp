/*
 * Draws one cell of a texture atlas as a flat quad in the object's local XY plane. Being added
 * loads the material and the atlas, enters the scene and, on a client object, applies the team
 * colours; being removed clears those colours before leaving the scene. On each submit the cell is
 * looked up by name, turned into four texture coordinates and written to the object's own vertex
 * buffer, and one mesh instance goes to the render pass. Without a material, or with an empty
 * cell, nothing is drawn.
 */
#include "game/display/ostrimOrderDisplay.h"

#include "console/console.h"
#include "game/display/atlasCells.h"
#include "game/display/teamMaterialManager.h"
#include "game/display/teamPlanElement.h"
#include "game/match/dedavudeZozoroz.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "gui/utility/textureAtlas.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mMatrix.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cstdint>
#include <strings.h>

OstrimOrderDisplay::OstrimOrderDisplay() : mTextureName(gInternTable->intern(""))
{
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   // The mask is assigned, not added to, so it replaces the type bits set by the parent's
   // constructor.
   mTypeMask = 0x5000400u;
   mDefaultTypeMask = mTypeMask;
}

OstrimOrderDisplay::~OstrimOrderDisplay()
{
   delete mMaterial;
}

bool OstrimOrderDisplay::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The material has to exist before onApplyTeamColors below, which hands it over; otherwise the
   // list of instances would be empty.
   updateMaterial();
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   mAtlas = loadTaiAtlas(String(textureAtlas ? textureAtlas : ""));
   attachToScene();
   if (isClientObject())
      onApplyTeamColors();
   return true;
}

void OstrimOrderDisplay::onRemove()
{
   // The team material manager would otherwise keep entries for an object that is gone.
   onClearTeamColors();
   detachFromScene();
   Parent::onRemove();
}

void OstrimOrderDisplay::updateMaterial()
{
   // Names are compared without regard to case, so a change from "Orders" to "orders" keeps the
   // present instance.
   if (mMaterial && mMaterial->getMaterial() && mMaterial->getMaterial()->getName() &&
       strcasecmp(mMaterial->getMaterial()->getName(), textureMat.chars()) == 0)
      return;
   delete mMaterial;
   // Set to null right after the delete, so that a failed load leaves no pointer to the old
   // instance.
   mMaterial = nullptr;
   MaterialManager* manager = MaterialManager::get();
   mMaterial = manager ? manager->instanceFromName(textureMat.chars()) : nullptr;
   if (mMaterial)
   {
      // Atlas cells sit side by side: the diffuse texture keeps its full size and no mip chain.
      mMaterial->setPreserveAtlas(true);
      // The format must match the vertices that submitRenderInstances writes.
      if (!mMaterial->initFeatures(manager->defaultFeatures(), GFXVertexPCT::format()))
      {
         delete mMaterial;
         mMaterial = nullptr;
      }
   }
   if (!mMaterial)
      Con::errorPrintf("RenderMeshExample::updateMaterial - no Material called '%s'", textureMat.chars());
}

void OstrimOrderDisplay::collectMaterialInstances(Vector<MatInstance*>& out)
{
   if (mMaterial)
      out.push_back(mMaterial);
}

void OstrimOrderDisplay::onApplyTeamColors()
{
   Vector<MatInstance*> instances;
   if (mMaterial)
      instances.push_back(mMaterial);
   applyDisplayTeamColors(this, instances);
}

// Also runs from onRemove when no material was loaded or no colours were applied, hence the null
// check.
void OstrimOrderDisplay::onClearTeamColors()
{
   if (mMaterial)
      mMaterial->clearUserObject();
   clearDisplayTeamColors(this);
}

// The first entry with the name wins, as the loop stops once an index is set. Without an atlas or
// a match, -1 goes to atlasCellRect, which then decides the rectangle.
void OstrimOrderDisplay::cellRect(F32& u, F32& v, F32& du, F32& dv) const
{
   S32 entry = -1;
   if (mAtlas)
      for (U32 i = 0; i < mAtlas->entries.size() && entry < 0; i++)
         if (mAtlas->entries[i].name == mTextureName)
            entry = S32(i);
   atlasCellRect(mAtlas.get(), entry, u, v, du, dv);
}

// Offset and scale are fractions of the cell. A cell at (0.25, 0.5) sized 0.25 by 0.25, with
// offset (0.5, 0) and scale (0.5, 1), gives corners from (0.375, 0.5) to (0.5, 0.75). The order
// must match the corner positions in submitRenderInstances.
void OstrimOrderDisplay::cornerTexCoords(Point2F out[4]) const
{
   F32 u, v, w, h;
   cellRect(u, v, w, h);
   const F32 u0 = u + w * mUVOffset.x, v0 = v + h * mUVOffset.y;
   const F32 du = w * mUVScale.x, dv = h * mUVScale.y;
   out[0] = Point2F(u0, v0);
   out[1] = Point2F(u0, v0 + dv);
   out[2] = Point2F(u0 + du, v0);
   out[3] = Point2F(u0 + du, v0 + dv);
}

void OstrimOrderDisplay::submitRenderInstances(SceneRenderState* state)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   GFXDevice* device = GFXDevice::get();
   if (!pass || !device || state->isReflectPass())
      return;
   F32 u, v, w, h;
   cellRect(u, v, w, h);
   // A cell of no width or height has nothing to show.
   if (w == 0.0f || h == 0.0f)
      return;
   // The indices do not change, so they are built once, on the first draw that gets this far.
   if (!mIndices)
   {
      mIndices.allocate(device, 4, 1, GFXBufferKindStatic);
      U16* index = nullptr;
      if (mIndices)
         mIndices->lock(0, 4, &index);
      if (index)
      {
         // The strip makes the triangles 1, 0, 3 and 0, 3, 2, which share the diagonal from corner
         // 0 to corner 3 and together cover the quad.
         const U16 order[4] = {1, 0, 3, 2};
         for (U32 i = 0; i < 4; i++)
            index[i] = order[i];
         GFXPrimitive& primitive = mIndices->primitives()[0];
         primitive.type = GFXTriangleStrip;
         primitive.startVertex = 0;
         primitive.minIndex = 0;
         primitive.startIndex = 0;
         primitive.numPrimitives = 2;
         primitive.numVertices = 4;
         mIndices->unlock();
      }
   }
   // This buffer is dynamic because it is rewritten on each draw, which lets a new cell, offset or
   // scale show at once.
   if (!mVertices)
      mVertices.allocate(device, 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindDynamic);
   if (!mVertices || !mIndices)
      return;
   Point2F texCoords[4];
   cornerTexCoords(texCoords);
   const Point3F corners[4] = {Point3F(-0.5f, 0.5f, 0.01f), Point3F(-0.5f, -0.5f, 0.01f),
                               Point3F(0.5f, 0.5f, 0.01f), Point3F(0.5f, -0.5f, 0.01f)};
   void* data = nullptr;
   mVertices->lock(0, 4, &data);
   if (!data)
      return;
   GFXVertexPCT* vertex = static_cast<GFXVertexPCT*>(data);
   const GFXVertexColor white(ColorI(255, 255, 255, 255));
   for (U32 i = 0; i < 4; i++)
   {
      vertex[i].point = corners[i];
      vertex[i].color = white;
      vertex[i].texCoord = texCoords[i];
   }
   mVertices->unlock();

   // Resolved before an instance is allocated, so a missing material leaves no half-filled
   // instance behind.
   MatInstance* material = mMaterial ? state->resolveMaterial(mMaterial) : nullptr;
   if (!material)
      return;
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->clear();
   inst->type = RenderInstType::Mesh().key();
   inst->debugName = "ORDER DISPLAY";
   inst->materialInstance = material;
   chooseMeshRenderType(getRenderType(), material, inst);
   const Point3F camera = state->getCameraPosition();
   const Box3F& box = getWorldBox();
   // Clamping the camera to the world box gives the box's nearest point. If the box spans 0 to 2
   // on an axis and the camera is at 5, the nearest is 2 and that axis adds 9. A camera inside the
   // box gives distance 0.
   Point3F nearest;
   for (U32 axis = 0; axis < 3; axis++)
      nearest[axis] = std::max(box.minExtents[axis], std::min(camera[axis], box.maxExtents[axis]));
   inst->distanceSquared = (camera - nearest).lenSquared();
   MatrixF placed = getRenderTransform();
   placed.scale(getScale());
   inst->objectToWorld = pass->allocUniqueXform(placed);
   // Lights are gathered just for forward-lit materials; for others the instance's lights stay as
   // clear() left them.
   if (mMaterial->isForwardLit())
   {
      LightQuery::gatherInto(inst->lights, getWorldSphere().center, getWorldSphere().radius);
   }
   inst->vertexBuffer = mVertices;
   inst->primitiveBuffer = mIndices;
   inst->primitiveIndex = 0;
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   inst->sortKey = U64(reinterpret_cast<uintptr_t>(material));
   inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(mVertices.get()));
   pass->addInstance(inst);
}
