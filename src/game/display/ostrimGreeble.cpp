/*
 * Draws small textured boxes by scaling one shared cube. On each submit a display copies its
 * render transform and scale into its record and hands itself to the current manager, which finds
 * the material, works out the box size and passes a placed cube to submitGreebleCube. The current
 * manager is a static pointer set in onAdd, so displays draw nothing until a manager has been
 * added and has built its buffers. The manager owns the cached material instances and deletes them
 * when it is removed, destroyed or reset.
 */
#include "game/display/ostrimGreeble.h"

#include "console/consoleTypes.h"
#include "game/display/displayReplication.h"
#include "game/gameVariables.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mMatrix.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"

#include <cstdint>
#include <cstdio>

namespace
{
// The unit cube of half-size 1 (scaled by 0.5 when built): corners, normals, texture coordinates and
// the 36 (corner, normal, texture coordinate) triples of its twelve triangles.
const Point3F kCorners[8] = {Point3F(1, -1, -1),  Point3F(1, -1, 1),  Point3F(1, 1, -1),  Point3F(1, 1, 1),
                             Point3F(-1, -1, -1), Point3F(-1, 1, -1), Point3F(-1, -1, 1), Point3F(-1, 1, 1)};
const Point3F kNormals[6] = {Point3F(1, 0, 0),  Point3F(-1, 0, 0), Point3F(0, 1, 0),
                             Point3F(0, -1, 0), Point3F(0, 0, 1),  Point3F(0, 0, -1)};
const Point2F kTexCoords[4] = {Point2F(0, 0), Point2F(0, -1), Point2F(1, 0), Point2F(1, -1)};
// Each run of six triples is one face, in the order of kNormals. The first triple, {3, 0, 3},
// gives corner (1, 1, 1), normal (1, 0, 0) and texture coordinate (1, -1), which is built as a
// vertex at (0.5, 0.5, 0.5).
const U8 kTriples[36][3] = {
    {3, 0, 3}, {0, 0, 0}, {1, 0, 1}, {2, 0, 2}, {0, 0, 0}, {3, 0, 3}, {7, 1, 1}, {4, 1, 2}, {5, 1, 0},
    {6, 1, 3}, {4, 1, 2}, {7, 1, 1}, {3, 2, 1}, {5, 2, 2}, {2, 2, 0}, {7, 2, 3}, {5, 2, 2}, {3, 2, 1},
    {1, 3, 3}, {4, 3, 0}, {6, 3, 1}, {0, 3, 2}, {4, 3, 0}, {1, 3, 3}, {3, 4, 3}, {6, 4, 0}, {7, 4, 1},
    {1, 4, 2}, {6, 4, 0}, {3, 4, 3}, {2, 5, 1}, {4, 5, 2}, {0, 5, 0}, {5, 5, 3}, {4, 5, 2}, {2, 5, 1},
};
} // namespace

// Null until a manager is added. Adding a second one replaces the first, and removing the current
// one leaves null rather than going back to an earlier one.
OstrimGreebleManager* OstrimGreebleManager::smCurrent = nullptr;

// Repeats the cleanup of onRemove for a manager destroyed without being removed. After a normal
// removal the map is already empty and nothing is deleted twice.
OstrimGreebleManager::~OstrimGreebleManager()
{
   clearMaterials();
   if (smCurrent == this)
      smCurrent = nullptr;
}

bool OstrimGreebleManager::onAdd()
{
   if (!Parent::onAdd())
      return false;
   smCurrent = this;
   buildGeometry();
   return true;
}

void OstrimGreebleManager::onRemove()
{
   clearMaterials();
   // Only the current manager clears the pointer, so removing an older one does not stop a newer
   // one from drawing.
   if (smCurrent == this)
      smCurrent = nullptr;
   Parent::onRemove();
}

void OstrimGreebleManager::buildGeometry()
{
   buildUnitCubeBuffers(mVertices, mIndices);
}

// The corners are not shared between faces, because each face needs its own normal and texture
// coordinates: 6 faces of 2 triangles make 36 vertices. The indices therefore just count from 0 to
// 35.
void buildUnitCubeBuffers(GFXVertBufferRef& vertices, GFXPrimBufferRef& indices)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   vertices.allocate(device, 36, GFXVertexPCNT::format(), sizeof(GFXVertexPCNT), GFXBufferKindStatic);
   indices.allocate(device, 36, 1, GFXBufferKindStatic);
   if (!vertices || !indices)
      return;
   GFXVertexPCNT* vertex = nullptr;
   U16* index = nullptr;
   vertices->lock(0, 36, reinterpret_cast<void**>(&vertex));
   indices->lock(0, 36, &index);
   const GFXVertexColor red(ColorI(255, 0, 0, 255));
   for (U32 i = 0; i < 36; i++)
   {
      // Half-size 0.5 gives edges of length 1, so the scale in a placement matrix is directly the
      // box's full size.
      vertex[i].point = kCorners[kTriples[i][0]] * 0.5f;
      vertex[i].normal = kNormals[kTriples[i][1]];
      vertex[i].color = red;
      vertex[i].texCoord = kTexCoords[kTriples[i][2]];
      index[i] = U16(i);
   }
   GFXPrimitive& primitive = indices->primitives()[0];
   primitive.type = GFXTriangleList;
   primitive.startVertex = 0;
   primitive.minIndex = 0;
   primitive.startIndex = 0;
   primitive.numPrimitives = 12;
   primitive.numVertices = 36;
   vertices->unlock();
   indices->unlock();
}

// The caller owns the instance in the result and has to delete it; the manager does so in
// clearMaterials. On failure the instance is null and the size stays 1 1 1.
OstrimGreebleManager::CachedMaterial makeGreebleMaterial(StringTableEntry name)
{
   OstrimGreebleManager::CachedMaterial entry;
   MaterialManager* manager = MaterialManager::get();
   MatInstance* instance = manager && name && *name ? manager->instanceFromName(name) : nullptr;
   // The features are set up for the vertex format of the cube buffers. An instance that fails
   // here is deleted at once, so callers get either a usable instance or null.
   if (instance && !instance->initFeatures(manager->defaultFeatures(), GFXVertexPCNT::format()))
   {
      delete instance;
      instance = nullptr;
   }
   if (!instance)
      return entry;
   entry.instance = instance;
   if (Material* material = instance->getMaterial())
   {
      // A static or dynamic field; empty or unreadable keeps the size 1 1 1.
      const char* size = material->lookupFieldValue(gInternTable->intern("gameSize"), nullptr);
      Point3F parsed;
      // All three numbers must be read. A field of "10 10" yields only two, and as they went into
      // a separate point, the size stays 1 1 1 instead of being half changed.
      if (size && *size && std::sscanf(size, "%f %f %f", &parsed.x, &parsed.y, &parsed.z) == 3)
         entry.gameSize = parsed;
   }
   return entry;
}

void submitGreebleCube(SceneRenderState* state, MatInstance* instance, const GFXVertBufferRef& vertices,
                       const GFXPrimBufferRef& indices, const MatrixF& placed, F32 sortDistance,
                       const SphereF& lightSphere, U8 renderType, const char* name)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!instance || !pass || !vertices || !indices)
      return;
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->clear();
   inst->type = RenderInstType::Mesh().key();
   inst->distanceSquared = sortDistance;
   LightQuery::gatherInto(inst->lights, lightSphere.center, lightSphere.radius);
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   MatInstance* material = state->resolveMaterial(instance);
   // Only addInstance at the end hands the instance to the pass, so returning here draws nothing.
   if (!material)
      return;
   inst->materialInstance = material;
   inst->vertexBuffer = vertices;
   inst->primitiveBuffer = indices;
   inst->primitiveIndex = 0;
   // The keys are the addresses of the material and the vertex buffer, so cubes with the same
   // material and buffer get equal keys.
   inst->sortKey = U64(reinterpret_cast<uintptr_t>(material));
   inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(vertices.get()));
   inst->debugName = name;
   inst->objectToWorld = pass->allocUniqueXform(placed);
   chooseMeshRenderType(renderType, material, inst);
   pass->addInstance(inst);
}

// The cache is keyed by the text of the name, with null treated as empty. The result is a copy,
// but its instance still belongs to the cache and must not be used after clearMaterials.
OstrimGreebleManager::CachedMaterial OstrimGreebleManager::lookupMaterial(StringTableEntry name)
{
   const std::string key = name ? name : "";
   auto found = mMaterials.find(key);
   if (found != mMaterials.end())
      return found->second;
   const CachedMaterial entry = makeGreebleMaterial(name);
   if (entry.instance)
      mMaterials[key] = entry;
   return entry;
}

// The map holds plain pointers, so the instances have to be deleted before the entries go. The
// next draw of each material loads it again through lookupMaterial.
void OstrimGreebleManager::clearMaterials()
{
   for (auto& cached : mMaterials)
      delete cached.second.instance;
   mMaterials.clear();
}

void OstrimGreebleManager::renderGreeble(SceneRenderState* state, const OstrimGreebleDisplay& display,
                                         StringTableEntry materialName)
{
   // The record is only as fresh as the display's last submitRenderInstances, which fills it just
   // before calling here.
   const OstrimGreebleDisplay::RenderRecord record = display.renderRecord();
   const CachedMaterial cached = lookupMaterial(materialName);
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!cached.instance || !pass || !mVertices || !mIndices)
      return;
   // The size is in game units, and the factor 0.1 below turns it into world units. A "gameSize"
   // of 20 10 5 on a display scaled 2 1 1 gives 40 10 5, drawn as a box of 4 by 1 by 0.5.
   const Point3F size(record.scale.x * cached.gameSize.x, record.scale.y * cached.gameSize.y,
                      record.scale.z * cached.gameSize.z);
   MatrixF rotation;
   record.rotation.toMatrix(&rotation);

   // Shows the object's Y axis as a green line on its positive side and a blue one on its negative
   // side, with the box's edges in blue.
   if (gDebugGreebles)
   {
      DebugDrawer* drawer = DebugDrawer::instance();
      const Point3F yAxis = rotation.getColumn(1);
      drawer->drawLine(record.position + yAxis, record.position, ColorF(0, 1, 0, 1));
      drawer->drawLine(record.position - yAxis, record.position, ColorF(0, 0, 1, 1));
      MatrixF box = rotation;
      box.setPosition(record.position);
      box.scale(size * 0.1f);
      drawer->drawTransformedBoxEdges(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f),
                                      ColorF(0, 0, 1, 1), box);
   }

   const Point3F d = state->getCameraPosition() - record.position;
   // A camera within 0.01 of the position on every axis counts as distance 0. An offset of (0.005,
   // 0, 0) gives 0, while (0.02, 0, 0) gives the squared length 0.0004.
   const F32 distance =
       (d.x * d.x <= 1e-4f && d.y * d.y <= 1e-4f && d.z * d.z <= 1e-4f) ? 0.0f : d.lenSquared();
   MatrixF placed = rotation;
   placed.setPosition(record.position);
   placed.scale(size * 0.1f);
   submitGreebleCube(state, cached.instance, mVertices, mIndices, placed, distance, display.getWorldSphere(),
                     display.getRenderType(), "GREEBLE_SO");
}

// --- the display ----------------------------------------------------------------------------------

OstrimGreebleDisplay::OstrimGreebleDisplay()
    : mGreebleMaterial(gInternTable->intern("DefaultGreebleMaterial"))
{
   // The object is not sent to clients as a ghost. It carries the ghost flag from construction
   // instead, which makes the engine treat it as a client object.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask |= 0x400u | 0x1000000u;
   mDefaultTypeMask |= 0x400u | 0x1000000u;
}

bool OstrimGreebleDisplay::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   attachToScene();
   return true;
}

void OstrimGreebleDisplay::onRemove()
{
   detachFromScene();
   Parent::onRemove();
}

void OstrimGreebleDisplay::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(32);
}

void OstrimGreebleDisplay::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   markDirtyBits(16);
}

// The parent's data goes first and the display transform after it. unpackUpdate must read in the
// same order, since a bit stream does not mark where one part ends.
U32 OstrimGreebleDisplay::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   packDisplayTransform(*this, mask, stream);
   return retMask;
}

void OstrimGreebleDisplay::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   unpackDisplayTransform(*this, stream, "OstrimGreebleDisplay");
}

// The render transform is used rather than the object's plain transform, so the box follows the
// placement meant for drawing. The record is refreshed even when there is no manager to draw it.
void OstrimGreebleDisplay::submitRenderInstances(SceneRenderState* state)
{
   const MatrixF& transform = getRenderTransform();
   mRecord.position = transform.getPosition();
   mRecord.rotation.setFromMatrix(transform);
   mRecord.scale = getScale();
   if (OstrimGreebleManager* manager = OstrimGreebleManager::current())
      manager->renderGreeble(state, *this, mGreebleMaterial);
}
