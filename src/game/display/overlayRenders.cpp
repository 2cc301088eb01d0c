/*
 * Turns target zones and view cones into small static meshes and queues them for drawing. update()
 * compares the new parameters with the last ones, rebuilds the buffers through upload() when they
 * differ and marks the overlay active; render() then hands one mesh instance to the render pass
 * through submit(). Both kinds share the material binding, which submit() repeats while no
 * material is found. An overlay needs an update() before its first render(), since without buffers
 * nothing is queued.
 */
#include "game/display/overlayRenders.h"

#include "console/sim.h"
#include "core/util/hashFunction.h"
#include "game/world/angleGeometry.h"
#include "gfx/gfxDevice.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/materialOverrideUniform.h"
#include "math/mMatrix.h"
#include "math/mPoint4.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The key hashes the pointer, not the characters, so the name must come from the intern table. It
// holds only for this run of the program and must not be saved.
U64 overlayPoolKey(StringTableEntry materialName)
{
   const std::uintptr_t pointer = reinterpret_cast<std::uintptr_t>(materialName);
   // Widened to 64 bits so that eight bytes can be hashed even where a pointer has four.
   U64 bytes = U64(pointer);
   return computeJenkinsHash64(&bytes, 8, 0);
}

OverlayRender::~OverlayRender()
{
   releaseMaterial();
}

void OverlayRender::releaseMaterial()
{
   // The instance goes before the override object, because setMaterial() gave it a pointer to that
   // object.
   delete mInstance;
   mInstance = nullptr;
   mMaterial = nullptr;
   // The overrides are a registered sim object, so they leave through deleteObject() rather than
   // delete.
   if (mOverrides)
      mOverrides->deleteObject();
   mOverrides = nullptr;
}

void OverlayRender::setMaterial(const char* name)
{
   // Frees the old binding but leaves mMaterialName alone, so submit() can pass that very member
   // in as the name.
   releaseMaterial();
   mMaterialName = gInternTable->intern(name ? name : "");
   poolKey = overlayPoolKey(mMaterialName);
   Material* material = Sim::lookupObjectOf<Material>(mMaterialName);
   MaterialManager* manager = MaterialManager::get();
   if (!material)
      MaterialManager::noteMissingMaterial(mMaterialName);
   // Name and key are already set, so a pool can still find this overlay by key, and mMaterial
   // stays null, which makes submit() try again.
   if (!material || !manager)
      return;
   mMaterial = material;
   mInstance = material->newMatInstance();
   // vertexFormat() comes from the derived class, so setMaterial() cannot be called from this
   // base's constructor.
   if (!mInstance->initFeatures(manager->defaultFeatures(), vertexFormat()))
   {
      // mMaterial stays set on this path, so submit() does not repeat the failed set-up at every
      // render.
      delete mInstance;
      mInstance = nullptr;
      return;
   }
   MaterialOverrideUniform* overrides = new MaterialOverrideUniform();
   if (!overrides->registerWithSim())
   {
      // The instance is kept without overrides; colour and line width are then simply not written.
      delete overrides;
      return;
   }
   mOverrides = overrides;
   mInstance->setUserObject(overrides);
   // Overlays draw in the main view only: no reflected or minimap variant.
   mInstance->dropHook(MatHookTypeId("Reflection").id());
   mInstance->dropHook(MatHookTypeId("MiniMap").id());
}

void OverlayRender::upload(const void* vertices, U32 vertexSize, U32 vertexCount, const U16* indices,
                           U32 indexCount)
{
   mRebuilds++;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   mVertices.allocate(device, vertexCount, vertexFormat(), vertexSize, GFXBufferKindStatic);
   mIndices.allocate(device, indexCount, 1, GFXBufferKindStatic);
   if (!mVertices || !mIndices)
      return;
   void* written = nullptr;
   U16* index = nullptr;
   mVertices->lock(0, vertexCount, &written);
   mIndices->lock(0, indexCount, &index);
   if (written)
      std::memcpy(written, vertices, size_t(vertexSize) * vertexCount);
   if (index)
      std::memcpy(index, indices, sizeof(U16) * indexCount);
   // The single primitive entry covers the whole buffer: a zone's 24 indices make 8 triangles, a
   // cone's 12 make 4. submit() draws entry 0.
   GFXPrimitive& list = mIndices->primitives()[0];
   list.type = GFXTriangleList;
   list.startVertex = 0;
   list.minIndex = 0;
   list.startIndex = 0;
   list.numPrimitives = indexCount / 3;
   list.numVertices = vertexCount;
   mVertices->unlock();
   mIndices->unlock();
}

void OverlayRender::submit(SceneRenderState* state, const ColorF& colour, const MatrixF& objectToWorld)
{
   // mMaterial also reads null once the material object has been deleted, so this binds afresh in
   // that case too.
   if (!mMaterial)
      setMaterial(mMaterialName);
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!mInstance || !pass || !mVertices || !mIndices)
      return;
   // The pass draws after this returns, so the colour waits in this overlay's own override object.
   // Sharing one between overlays would give them all the last colour written.
   if (mOverrides)
      mOverrides->float4Entry(gInternTable->intern("$teamColor")).value =
          Point4F(colour.red, colour.green, colour.blue, colour.alpha);
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->clear();
   inst->vertexBuffer = mVertices;
   inst->primitiveBuffer = mIndices;
   inst->materialInstance = mInstance;
   // The pass keeps this pointer and the instance, so the overlay must live until the pass has
   // drawn.
   inst->customData = this;
   inst->visibility = 1.0f;
   inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(mVertices.get()));
   // Overlays of one pass set-up sort together, in the same order from run to run.
   inst->sortKey = mInstance->passStateKey(0).hintKey();
   inst->primitiveIndex = 0;
   inst->debugName = "VIEWCONE";
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   // The caller's matrix is a local that is gone by drawing time, so the pass holds its own copy.
   inst->objectToWorld = pass->allocUniqueXform(objectToWorld);
   chooseMeshRenderType(0, mInstance, inst);
   pass->addInstance(inst);
}

// --- target zones ---------------------------------------------------------------------------------

void PlayerTargetZoneRender::buildGeometry(const Point2F corners[4], GFXVertexPCNT vertices[8],
                                           U16 indices[24])
{
   Point2F normals[4];
   for (U32 k = 0; k < 4; k++)
   {
      const Point2F d = corners[(k + 1) % 4] - corners[k];
      const F32 length = d.len();
      // The edge direction turned a quarter clockwise: an edge from (0, 0) to (2, 0) gives (0,
      // -1), which points outwards when the corners run counter-clockwise. A zero-length edge
      // gives no normal, leaving the mitre to its neighbour.
      normals[k] = length > 0.0f ? Point2F(d.y / length, -d.x / length) : Point2F(0.0f, 0.0f);
   }
   const GFXVertexColor white(ColorI(255, 255, 255, 255));
   for (U32 k = 0; k < 4; k++)
   {
      // The mitre: half the sum of the normals of the edges into and out of the corner.
      Point2F mitre = (normals[(k + 3) % 4] + normals[k]) * 0.5f;
      const F32 length = mitre.len();
      // Normals that cancel, where the outline doubles back on itself, leave the mitre near zero
      // instead of dividing by almost nothing.
      if (length > 1e-4f)
         mitre *= 1.0f / length;
      // u alternates 0, 1, 0, 1, so the closing edge from corner 3 to corner 0 also spans the full
      // texture with no extra vertices.
      const F32 u = k % 2 == 0 ? 0.0f : 1.0f;
      for (U32 side = 0; side < 2; side++)
      {
         GFXVertexPCNT& v = vertices[k * 2 + side];
         // Both vertices of a corner share one position and differ in normal and v. The ribbon has
         // no width in the buffer.
         v.point.set(corners[k].x, corners[k].y, 0.0f);
         const F32 sign = side == 0 ? 1.0f : -1.0f;
         v.normal.set(sign * mitre.x, sign * mitre.y, 0.0f);
         v.color = white;
         v.texCoord.set(u, F32(side));
      }
   }
   // Edge k joins vertices 2k and 2k + 1 to the next corner's pair; the last edge wraps round to 0
   // and 1.
   const U16 ribbon[24] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 4, 5, 7, 4, 7, 6, 6, 7, 1, 6, 1, 0};
   std::memcpy(indices, ribbon, sizeof(ribbon));
}

void PlayerTargetZoneRender::update(const Params& params)
{
   active = true;
   // lineWidth is left out because no vertex depends on it. The corners are compared byte by byte,
   // so 0.0 against -0.0 merely costs a rebuild.
   const bool changed = !mBuilt || !(params.colour == mParams.colour) ||
                        std::memcmp(params.corners, mParams.corners, sizeof(params.corners)) != 0;
   if (changed)
   {
      GFXVertexPCNT vertices[8];
      U16 indices[24];
      buildGeometry(params.corners, vertices, indices);
      upload(vertices, sizeof(GFXVertexPCNT), 8, indices, 24);
      mBuilt = true;
   }
   // Written at every update, changed or not, since a new binding starts with a new override
   // object.
   if (mOverrides)
      mOverrides->floatEntry(gInternTable->intern("$lineWidth")).value = params.lineWidth;
   // Stored last: the test above needs the previous values.
   mParams = params;
}

void PlayerTargetZoneRender::render(SceneRenderState* state)
{
   if (active)
      submit(state, mParams.colour, MatrixF());
}

// --- view cones -----------------------------------------------------------------------------------

void ViewconeRender::buildGeometry(F32 coneAngle, F32 range, F32 lineWidth, GFXVertexPT vertices[8],
                                   U16 indices[12])
{
   // The full angle is split about heading 0: 90 degrees puts the edges at -45 and 45.
   const Point2F left = GameMath::headingToDirection(-coneAngle / 2.0f) * range;
   const Point2F right = GameMath::headingToDirection(coneAngle / 2.0f) * range;
   const F32 half = lineWidth / 2.0f;
   const Point3F l0(0.0f, -half, 0.0f), l1(0.0f, half, 0.0f);
   const Point3F p[4] = {Point3F(left.x, left.y - half, 0.0f), Point3F(left.x, left.y + half, 0.0f),
                         Point3F(right.x, right.y - half, 0.0f), Point3F(right.x, right.y + half, 0.0f)};
   // The apex pair appears twice so that each edge has its own quad, with u running from 0 at the
   // far end to 1 at the apex.
   const Point3F positions[8] = {p[0], p[1], l0, l1, p[2], p[3], l0, l1};
   const Point2F uv[4] = {Point2F(0, 0), Point2F(0, 1), Point2F(1, 0), Point2F(1, 1)};
   for (U32 i = 0; i < 8; i++)
   {
      vertices[i].point = positions[i];
      vertices[i].texCoord = uv[i % 4];
   }
   // The second quad is wound in the opposite sense, so both face the same side when their far
   // ends lie on opposite sides of x = 0.
   const U16 quads[12] = {0, 1, 2, 2, 1, 3, 6, 5, 4, 6, 7, 5};
   std::memcpy(indices, quads, sizeof(quads));
}

void ViewconeRender::placement(const Params& params, MatrixF& out)
{
   // Degrees to radians plus half a turn: heading 90 gives 1.571 + 3.142 = 4.712.
   makeZRotationMatrix(params.heading * 3.1415927f / 180.0f + 3.1415927f, &out);
   out.setPosition(Point3F(params.position.x, params.position.y, 0.51f));
}

void ViewconeRender::update(const Params& params)
{
   active = true;
   // The cone is built about its apex: moving it changes only where it is placed.
   const bool changed = !mBuilt || params.heading != mParams.heading ||
                        params.lineWidth != mParams.lineWidth || !(params.colour == mParams.colour) ||
                        params.coneAngle != mParams.coneAngle || params.range != mParams.range;
   // Unlike a zone's, a cone's line width is built into the vertices, so a new width needs new
   // buffers.
   if (changed)
   {
      GFXVertexPT vertices[8];
      U16 indices[12];
      buildGeometry(params.coneAngle, params.range, params.lineWidth, vertices, indices);
      upload(vertices, sizeof(GFXVertexPT), 8, indices, 12);
      mBuilt = true;
   }
   mParams = params;
}

void ViewconeRender::render(SceneRenderState* state)
{
   if (!active)
      return;
   MatrixF placed;
   placement(mParams, placed);
   submit(state, mParams.colour, placed);
}

// --- the pools --------------------------------------------------------------------------------------

OverlayRenderPools::OverlayRenderPools()
{
   targetZoneMaterials.push_back(gInternTable->intern("DefaultPlayerAimTargetMaterial"));
   targetZoneMaterials.push_back(gInternTable->intern("DefaultAlternatePlayerAimTargetMaterial"));
}

void OverlayRenderPools::render(SceneRenderState* state)
{
   // Only queues the overlays; the pass sorts them by their keys before drawing.
   for (ViewconeRender* cone : viewcones.activeList())
      cone->render(state);
   for (PlayerTargetZoneRender* zone : targetZones.activeList())
      zone->render(state);
}
