/*
 * Draws flat textured rectangles, the splats, on the ground as a few static vertex buffers.
 * addSplat stores each splat with indices into the material name list and the texture atlas, and
 * only marks materials or geometry dirty. The next submitBatches brings both up to date, then
 * queues one render instance per run of equal material. Corners are baked in world x and y and
 * atlas coordinates are baked into the vertices, so a changed atlas or splat list needs a geometry
 * rebuild, while moving the object does not.
 */
#include "game/display/ostrimBackgroundFx.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/strings/internTable.h"
#include "core/util/path.h"
#include "game/display/atlasCells.h"
#include "game/display/displayReplication.h"
#include "game/encounter/gameCoordinates.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/utility/textureAtlas.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mMatrix.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

OstrimBackgroundFx::OstrimBackgroundFx()
{
   // The object is marked as a ghost from the start and is itself not offered for ghosting.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask = DynamicShapeObjectType | 0x1000000u | 0x4000000u;
   mDefaultTypeMask = mTypeMask;
}

OstrimBackgroundFx::~OstrimBackgroundFx()
{
   // The instances in this list belong to the object; entries may be null, which delete accepts.
   for (MatInstance* instance : mMaterialInstances)
      delete instance;
}

bool OstrimBackgroundFx::onAdd()
{
   if (!Parent::onAdd())
      return false;
   updateMaterials();
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   useGlobalBounds();
   updateWorldBounds();
   attachToScene();
   loadAtlas();
   // Connected after the atlas is first loaded. mListening records the connection so that onRemove
   // undoes only one that was made.
   ResourceManager::instance().changedSignal().insertByOrder(this, &OstrimBackgroundFx::reloadTextureAtlas,
                                                             0.5f);
   mListening = true;
   return true;
}

void OstrimBackgroundFx::onRemove()
{
   detachFromScene();
   if (mListening)
      ResourceManager::instance().changedSignal().removeDelegate(this,
                                                                 &OstrimBackgroundFx::reloadTextureAtlas);
   mListening = false;
   Parent::onRemove();
}

void OstrimBackgroundFx::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(32);
}

void OstrimBackgroundFx::setTransform(const MatrixF& matrix)
{
   // The base class moves the object first; the dirty bit then marks the transform for the next
   // update.
   Parent::setTransform(matrix);
   markDirtyBits(16);
}

U32 OstrimBackgroundFx::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // The base class writes first and the transform follows. unpackUpdate must read in the same
   // order or the stream goes out of step.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   packDisplayTransform(*this, mask, stream);
   return retMask;
}

void OstrimBackgroundFx::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   unpackDisplayTransform(*this, stream, "OstrimBackgroundFx");
}

// --- the atlas and the materials ------------------------------------------------------------------

void OstrimBackgroundFx::loadAtlas()
{
   mAtlas = loadTaiAtlas(mTextureAtlasPath);
}

void OstrimBackgroundFx::reloadTextureAtlas(const Korvex::Path&)
{
   // The changed path is ignored, so any resource change reloads the atlas. The vertices hold the
   // old atlas coordinates, hence the rebuild.
   loadAtlas();
   mGeometryDirty = true;
}

S32 OstrimBackgroundFx::atlasEntryIndex(StringTableEntry name) const
{
   if (!mAtlas)
      return -1;
   for (U32 i = 0; i < mAtlas->entries.size(); i++)
      if (mAtlas->entries[i].name == name)
         return S32(i);
   return -1;
}

// Returns the index of a known name or appends a new one; -1 when the list is full. Names are
// never removed or reordered here, because stored splats and built runs refer to them by index.
S32 OstrimBackgroundFx::materialIndexFor(StringTableEntry name)
{
   for (U32 i = 0; i < mMaterialNames.size(); i++)
      if (mMaterialNames[i] == name)
         return S32(i);
   if (mMaterialNames.size() >= MaxMaterials)
      return -1;
   mMaterialNames.push_back(name);
   mMaterialsDirty = true;
   return S32(mMaterialNames.size()) - 1;
}

void OstrimBackgroundFx::updateMaterials()
{
   // All instances are made anew, in the order of the names, so index i means the same material in
   // both lists. Built batches stay valid because their runs keep the index, not the pointer.
   for (MatInstance* instance : mMaterialInstances)
      delete instance;
   mMaterialInstances.clear();
   mMaterialInstances.setSize(mMaterialNames.size());
   MaterialManager* manager = MaterialManager::get();
   for (U32 i = 0; i < mMaterialNames.size(); i++)
   {
      MatInstance* instance = manager ? manager->instanceFromName(mMaterialNames[i]) : nullptr;
      // An instance whose features cannot be set up for this vertex format is dropped. Its slot
      // stays null, so later indices do not shift and submitBatches skips the runs that use it.
      if (instance && !instance->initFeatures(manager->defaultFeatures(), GFXVertexPCT::format()))
      {
         delete instance;
         instance = nullptr;
      }
      if (!instance)
         Con::errorPrintf("%s::updateMaterials - no Material called '%s'", getClassName(), mMaterialNames[i]);
      mMaterialInstances[i] = instance;
   }
   mMaterialsDirty = false;
}

// --- splats ---------------------------------------------------------------------------------------

bool OstrimBackgroundFx::addSplat(const Point2F& position, const char* material, const char* atlasEntry,
                                  const ColorI& colour, S32 width, S32 height, F32 rotation)
{
   // Checked before anything is stored, so a refused splat adds no material name. The finite test
   // and the limits also keep the later conversion to whole numbers defined. A rotation of -0.5
   // passes and is cut to 0.
   if (width < 0 || width > 65535 || height < 0 || height > 65535 || !std::isfinite(rotation) ||
       rotation <= -1.0f || rotation >= 65536.0f)
   {
      Con::errorPrintf("OstrimBackgroundFx::splat - size or rotation outside 0 to 65535, splat refused");
      return false;
   }
   const S32 materialIndex = materialIndexFor(gInternTable->intern(material ? material : ""));
   if (materialIndex < 0)
   {
      Con::errorPrintf("OstrimBackgroundFx::splat - more than 256 materials, splat refused");
      return false;
   }
   SplatElement splat;
   splat.material = U8(materialIndex);
   splat.width = U16(width);
   splat.height = U16(height);
   // An unknown entry gives -1, which is stored in 16 bits as 0xFFFF; atlasRect turns it back into
   // -1.
   splat.atlasEntry = U16(atlasEntryIndex(gInternTable->intern(atlasEntry ? atlasEntry : "")));
   // Only whole degrees are kept: 45.9 becomes 45.
   splat.rotation = U16(S32(rotation));
   const Point2F world = gameToWorldCoord2D(position, false);
   splat.x = world.x;
   splat.y = world.y;
   splat.colour = colour;
   mSplats.push_back(splat);
   mGeometryDirty = true;
   return true;
}

void OstrimBackgroundFx::clearElements()
{
   // The material names stay, so splats added later reuse their indices and instances.
   mSplats.clear();
   mGeometryDirty = true;
}

void OstrimBackgroundFx::splatCorners(const SplatElement& splat, Point3F corners[4])
{
   // Sizes are scaled by a tenth: a width of 100 becomes 10, with corners 5 to each side of the
   // centre. The corners come in the order left top, left bottom, right top, right bottom, which
   // the texture coordinates, the index pattern and the outline all rely on. The height of 0.01
   // lifts the splat just off the object's plane.
   const F32 w = F32(splat.width) * 0.1f;
   const F32 h = F32(splat.height) * 0.1f;
   // Rows (cos r, sin r, 0) and (-sin r, cos r, 0): a quarter turn takes local +x to world -y.
   const F32 angle = F32(splat.rotation) * 3.1415927f / 180.0f;
   const F32 c = std::cos(angle);
   const F32 s = std::sin(angle);
   const Point3F local[4] = {Point3F(-w / 2, h / 2, 0.01f), Point3F(-w / 2, -h / 2, 0.01f),
                             Point3F(w / 2, h / 2, 0.01f), Point3F(w / 2, -h / 2, 0.01f)};
   for (U32 i = 0; i < 4; i++)
   {
      corners[i] = Point3F(c * local[i].x + s * local[i].y + splat.x,
                           -s * local[i].x + c * local[i].y + splat.y, local[i].z);
   }
}

void OstrimBackgroundFx::atlasRect(U32 entry, F32& u, F32& v, F32& du, F32& dv) const
{
   atlasCellRect(mAtlas.get(), entry == 0xFFFF ? -1 : S32(entry), u, v, du, dv);
}

void OstrimBackgroundFx::rebuildGeometry()
{
   // Sorting a copy leaves mSplats in the order of adding. Equal materials end up side by side and
   // form few runs, and the stable sort keeps splats of one material in the order they were added.
   Vector<SplatElement> sorted = mSplats;
   std::stable_sort(sorted.begin(), sorted.end(),
                    [](const SplatElement& a, const SplatElement& b) { return a.material < b.material; });
   Vector<DrawQuad> quads;
   quads.reserve(sorted.size());
   for (const SplatElement& splat : sorted)
   {
      DrawQuad quad;
      quad.material = splat.material;
      quad.colour = splat.colour;
      splatCorners(splat, quad.corners);
      F32 u, v, du, dv;
      atlasRect(splat.atlasEntry, u, v, du, dv);
      quad.uv[0].set(u, v);
      quad.uv[1].set(u, v + dv);
      quad.uv[2].set(u + du, v);
      quad.uv[3].set(u + du, v + dv);
      quads.push_back(quad);
   }
   buildBatches(quads);
}

void OstrimBackgroundFx::buildBatches(const Vector<DrawQuad>& quads)
{
   // The old batches go first, so an empty list leaves nothing to draw.
   mBatches.clear();
   mGeometryDirty = false;
   GFXDevice* device = GFXDevice::get();
   if (quads.empty() || !device)
      return;
   // True for the last quad of a run: the next one differs in material or group, or the buffer
   // ends. With materials 0, 0, 1 it holds for the second and third quad, which makes two runs.
   auto closesRun = [&](U32 i, U32 end)
   {
      return i + 1 == end || quads[i + 1].material != quads[i].material ||
             quads[i + 1].group != quads[i].group;
   };
   for (U32 first = 0; first < quads.size(); first += SplatsPerBuffer)
   {
      const U32 count = std::min<U32>(SplatsPerBuffer, quads.size() - first);
      // The index buffer needs its number of primitives when it is allocated, so the runs are
      // counted with the same test that closes them below.
      U32 runCount = 0;
      for (U32 i = 0; i < count; i++)
         if (closesRun(first + i, first + count))
            runCount++;
      Batch batch;
      batch.vertices.allocate(device, count * 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT),
                              GFXBufferKindStatic);
      batch.indices.allocate(device, count * 6, runCount, GFXBufferKindStatic);
      if (!batch.vertices || !batch.indices)
         continue;
      GFXVertexPCT* vertex = nullptr;
      U16* index = nullptr;
      batch.vertices->lock(0, count * 4, reinterpret_cast<void**>(&vertex));
      batch.indices->lock(0, count * 6, &index);
      U32 runStart = 0;
      for (U32 i = 0; i < count; i++)
      {
         const DrawQuad& quad = quads[first + i];
         for (U32 k = 0; k < 4; k++)
         {
            vertex[i * 4 + k].point = quad.corners[k];
            vertex[i * 4 + k].color = GFXVertexColor(quad.colour);
            vertex[i * 4 + k].texCoord = quad.uv[k];
         }
         // Indices count from the start of the run, and startVertex supplies the offset. The two
         // triangles are 0, 2, 1 and 1, 2, 3.
         const U16 q0 = U16((i - runStart) * 4);
         const U16 pattern[6] = {q0, U16(q0 + 2), U16(q0 + 1), U16(q0 + 1), U16(q0 + 2), U16(q0 + 3)};
         std::copy(pattern, pattern + 6, index + i * 6);
         if (!closesRun(first + i, first + count))
            continue;
         // For materials 0, 0, 1 the second run starts at quad 2: startVertex 8, startIndex 12, 2
         // triangles, 4 vertices. The slot is the number of runs closed so far, which is also what
         // run.primitive stores.
         GFXPrimitive& primitive = batch.indices->primitives()[batch.runs.size()];
         primitive.type = GFXTriangleList;
         primitive.startVertex = runStart * 4;
         primitive.minIndex = 0;
         primitive.startIndex = runStart * 6;
         primitive.numPrimitives = (i + 1 - runStart) * 2;
         primitive.numVertices = (i + 1 - runStart) * 4;
         MaterialRun run;
         run.material = quad.material;
         run.primitive = U16(batch.runs.size());
         batch.runs.push_back(run);
         runStart = i + 1;
      }
      batch.vertices->unlock();
      batch.indices->unlock();
      mBatches.push_back(batch);
   }
}

void OstrimBackgroundFx::submitRenderInstances(SceneRenderState* state)
{
   if (mSplats.empty() || !state || state->isReflectPass())
      return;
   MatrixF placed = getRenderTransform();
   Point3F at = placed.getPosition();
   // The vertices already hold world x and y, so the object's own x and y are taken out to avoid
   // shifting them twice. Its height still applies.
   placed.setPosition(Point3F(0.0f, 0.0f, at.z));
   submitBatches(state, placed, Point3F(0.0f, 0.0f, 0.0f), "OstrimBackgroundFx");
   if (mDebug)
      drawSplatOutlines();
}

void OstrimBackgroundFx::drawSplatOutlines() const
{
   DebugDrawer* drawer = DebugDrawer::instance();
   if (!drawer)
      return;
   // Corners 0 to 3 run in a zigzag, so the outline visits them as 0, 1, 3, 2 and back to 0 to
   // avoid crossing the rectangle.
   static const U32 outline[5] = {0, 1, 3, 2, 0};
   for (const SplatElement& splat : mSplats)
   {
      Point3F corners[4];
      splatCorners(splat, corners);
      for (U32 i = 0; i < 4; i++)
         drawer->drawLine(corners[outline[i]], corners[outline[i + 1]], ColorF(1.0f, 0.0f, 0.0f, 1.0f));
      const bool drawn = splat.material < mMaterialInstances.size() && mMaterialInstances[splat.material];
      // Corners 0 and 3 are diagonal, so their midpoint is the centre at any rotation.
      const Point3F centre = (corners[0] + corners[3]) * 0.5f;
      drawer->drawLabel(centre, String(drawn ? mMaterialNames[splat.material] : "NOMAT"),
                        ColorF(1.0f, 1.0f, 1.0f, 1.0f));
   }
}

void OstrimBackgroundFx::submitBatches(SceneRenderState* state, const MatrixF& placed,
                                       const Point3F& lightOffset, const char* debugName)
{
   // Both are rebuilt only when something changed, just before use, so many splats added between
   // two frames cost one rebuild.
   if (mMaterialsDirty)
      updateMaterials();
   if (mGeometryDirty)
      rebuildGeometry();
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   // One matrix, allocated from the pass, is shared by every instance queued below.
   const MatrixF* objectToWorld = pass->allocUniqueXform(placed);
   // Gathered once, at the first forward-lit material, for every instance of the object.
   LightInfo* lights[8] = {};
   for (MatInstance* instance : mMaterialInstances)
      if (instance && instance->isForwardLit())
      {
         LightQuery::gatherInto(lights, getWorldSphere().center + lightOffset, getWorldSphere().radius);
         break;
      }
   for (const Batch& batch : mBatches)
      for (const MaterialRun& run : batch.runs)
      {
         MatInstance* instance =
             run.material < mMaterialInstances.size() ? mMaterialInstances[run.material] : nullptr;
         // The lookup can fail at two points: no instance for the run's material, or none resolved
         // for this render state. Either way only this run is skipped.
         MatInstance* material = instance ? state->resolveMaterial(instance) : nullptr;
         if (!material)
            continue;
         MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
         inst->clear();
         std::copy(std::begin(lights), std::end(lights), inst->lights);
         inst->vertexBuffer = batch.vertices;
         inst->primitiveBuffer = batch.indices;
         inst->primitiveIndex = run.primitive;
         inst->materialInstance = material;
         inst->objectToWorld = objectToWorld;
         inst->worldToCamera = &pass->sceneMatrixRef(false);
         inst->projection = &pass->sceneMatrixRef(true);
         // Equal materials get equal keys, so their instances can be sorted next to each other.
         inst->sortKey = U64(reinterpret_cast<uintptr_t>(material));
         inst->debugName = getName() ? getName() : debugName;
         chooseMeshRenderType(getRenderType(), material, inst);
         pass->addInstance(inst);
      }
}
