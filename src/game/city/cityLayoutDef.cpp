/*
 * Gathers the geometry of a definition's member polygons into one vertex and one index buffer and
 * draws it as few joined runs. Changes to members or settings only raise a dirty flag; the next
 * start of frame, or the next draw if that comes first, recounts, refills and re-sorts. A render
 * request queues the definition with the scene, which calls back into renderBatches to turn the
 * sorted batches into runs and submit them. Material instances are dropped at each refill and made
 * again when drawing. A separate list of effect placements is filled and spawned independently of
 * the buffers.
 */
#include "game/city/cityLayoutDef.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/resourceManager.h"
#include "game/city/cityDumps.h"
#include "game/city/cityObjectType.h"
#include "game/city/cityVertPolyObject.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/levelPreparation.h"
#include "game/match/dedavudeZozoroz.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mMatrix.h"
#include "math/mathTypes.h"
#include "platform/platformAssert.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CONOBJECT(CityLayoutDef);
SIM_REF_TYPE(CityLayoutDef);
CITY_OBJECT_TYPE(CityLayoutDef);
DefineSimCreateExport(CityLayoutDef);

namespace
{
/// Indices are 16-bit: a chunk of one category holds at most this many vertices.
const U32 MaxChunkVertices = 65535;

const char* const DefaultSurfaceMaterial = "DefaultCityVolumeSurfaceMaterial";
const char* const DefaultOutlineMaterial = "DefaultCityOutlineMaterial";
const char* const DefaultWallMaterial = "DefaultCityWallMaterial";

// Calls the visitor for each layout definition in the city group and does nothing when there is no
// group. Objects of other types are skipped by the cast. The walk goes by index, so a visitor must
// not add to or remove from the group.
template<class F> void forEachDefinition(F&& visit)
{
   SimGroup* group = Sim::getCityDefGroup();
   if (!group)
      return;
   for (U32 i = 0; i < group->size(); i++)
      if (CityLayoutDef* definition = dynamic_cast<CityLayoutDef*>(group->at(i)))
         visit(*definition);
}
} // namespace

// The caller owns the returned instance; updateMaterial keeps it in a slot and deletes it there.
// An object that has the name but is not a Material counts as not found. Nothing is printed here,
// so reporting a failure is left to the caller.
MatInstance* makeCityMaterialInstance(StringTableEntry name)
{
   Material* material = name && *name ? dynamic_cast<Material*>(Sim::lookupObject(name)) : nullptr;
   if (!material)
      return nullptr;
   MatInstance* instance = material->newMatInstance();
   if (instance && MaterialManager::get())
      instance->initFeatures(MaterialManager::get()->defaultFeatures(), GFXVertexPCNT::format());
   return instance;
}

// The default names are interned because updateMaterial compares material names by address, not by
// content.
CityLayoutDef::CityLayoutDef()
    : surfaceMaterial(gInternTable->intern(DefaultSurfaceMaterial)),
      extendedSurfaceMaterial(gInternTable->intern(DefaultSurfaceMaterial)),
      outlineMaterial(gInternTable->intern(DefaultOutlineMaterial)),
      wallMaterial(gInternTable->intern(DefaultWallMaterial)),
      mOutlineRenderTypeText(gInternTable->intern(""))
{
}

// After onRemove the member list is already empty and the loop does nothing. It matters for a
// definition destroyed with members still listed, which would otherwise keep a pointer to a dead
// layout.
CityLayoutDef::~CityLayoutDef()
{
   mBatchSource.clear();
   releaseMaterials();
   for (CityVertPolyObject* polygon : mPolygons)
      polygon->forgetLayout(this);
}

void CityLayoutDef::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityLayoutDef);
   // The settings that shape the members' geometry mark the definition dirty when set.
   auto dirtying = [](const char* name, S32 type, U32 offset, const char* docs)
   { registerFieldWithAccessors(name, type, offset, &setDirtyingField, defaultFieldGetFn, docs); };
   dirtying("surfaceMaterial", TypeString, Offset(surfaceMaterial, CityLayoutDef), "Surface material.");
   dirtying("extendedSurfaceMaterial", TypeString, Offset(extendedSurfaceMaterial, CityLayoutDef),
            "Extended surface material");
   dirtying("outlineMaterial", TypeString, Offset(outlineMaterial, CityLayoutDef), "Outline material.");
   dirtying("wallMaterial", TypeString, Offset(wallMaterial, CityLayoutDef), "Wall material.");
   dirtying("buildingTexXScale", TypeF32, Offset(buildingTexXScale, CityLayoutDef),
            "Texture X Scale of walls.");
   dirtying("buildingRoofTexScale", TypePoint2F, Offset(buildingRoofTexScale, CityLayoutDef),
            "Texture Scale of roof.");
   dirtying("buildingRoofTexXYOffset", TypePoint2F, Offset(buildingRoofTexXYOffset, CityLayoutDef),
            "Texture Offset of roof.");
   dirtying("buildingEdgeOverhang", TypeBool, Offset(buildingEdgeOverhang, CityLayoutDef),
            "Toggle overhang on the roof.");
   dirtying("buildingWallOutline", TypeBool, Offset(buildingWallOutline, CityLayoutDef),
            "Toggle wall outline.");
   dirtying("buildingWall", TypeBool, Offset(buildingWall, CityLayoutDef), "Toggle wall outline.");
   dirtying("buildingIgnoreShortEdges", TypeBool, Offset(buildingIgnoreShortEdges, CityLayoutDef),
            "Ignore short edges");
   dirtying("buildingIgnoreShortEdgesLength", TypeF32, Offset(buildingIgnoreShortEdgesLength, CityLayoutDef),
            "Ignore short edges length.");
   registerFieldWithAccessors("outlineRenderType", TypeString, Offset(mOutlineRenderTypeText, CityLayoutDef),
                              &setOutlineRenderType, &getOutlineRenderType,
                              "Render bin to use for outline (0 if default)");
   dirtying("outlineLineBitset", TypeBitSetVector, Offset(outlineLineBitset, CityLayoutDef),
            "Render bitset for outline lines");
   registerField("collidable", TypeBool, Offset(collidable, CityLayoutDef),
                 "CityVertPolyObjects are collidable");
   registerField("orientByEdge", TypeBool, Offset(orientByEdge, CityLayoutDef),
                 "Orient by edge (requires material of animflags 2)");
   Parent::initPersistFields();
}

// Writes no value itself: returning true leaves the store to the console's normal field write. The
// flag is raised before the value lands, which works because the rebuild runs later, at a frame
// start or a draw.
bool CityLayoutDef::setDirtyingField(void* object, void*, const char*, const char*)
{
   static_cast<CityLayoutDef*>(object)->mDirty = true;
   return true;
}

// Stores the field itself and returns false, so the raw text is not written over the slot. It does
// not mark the definition dirty, since the bin is read when a run is submitted and is not part of
// the buffers.
bool CityLayoutDef::setOutlineRenderType(void* object, void*, const char*, const char* value)
{
   CityLayoutDef* definition = static_cast<CityLayoutDef*>(object);
   definition->outlineRenderType =
       value && *value ? RenderPassManager::customBinIndex(gInternTable->intern(value)) : U8(0);
   // The text is formed back from the bin index just stored, so slot and index agree. Input that
   // resolves to bin 0 therefore reads back as the default.
   definition->mOutlineRenderTypeText = gInternTable->intern(getOutlineRenderType(object, nullptr, nullptr));
   return false;
}

const char* CityLayoutDef::getOutlineRenderType(void* object, void*, const char*)
{
   const CityLayoutDef* definition = static_cast<const CityLayoutDef*>(object);
   return definition->outlineRenderType == 0
              ? ""
              : RenderPassManager::customBinName(definition->outlineRenderType);
}

bool CityLayoutDef::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Both signals now hold a pointer to this object, so onRemove has to take out the same two
   // delegates. They are added only after the parent accepted the object, so a refused one leaves
   // nothing registered.
   GFXDevice::eventSignal().insertByOrder(this, &CityLayoutDef::onDeviceEvent, 0.5f);
   ResourceManager::instance().changedSignal().insertByOrder(this, &CityLayoutDef::onResourceChanged, 0.5f);
   if (SimGroup* group = Sim::getCityDefGroup())
      group->addObject(this);
   return true;
}

void CityLayoutDef::onRemove()
{
   // The members are told first, while the list still names them. forgetLayout must not call back
   // into removePolygon, which would erase from the list being walked.
   for (CityVertPolyObject* polygon : mPolygons)
      polygon->forgetLayout(this);
   mPolygons.clear();
   mMemberSet.clear();
   GFXDevice::eventSignal().removeDelegate(this, &CityLayoutDef::onDeviceEvent);
   ResourceManager::instance().changedSignal().removeDelegate(this, &CityLayoutDef::onResourceChanged);
   Parent::onRemove();
}

// --- members -----------------------------------------------------------------------------------------------

void CityLayoutDef::addPolygon(CityVertPolyObject* polygon)
{
   // No check for duplicates: a polygon added twice is listed twice, is counted and written twice
   // in a rebuild, and needs two removals to leave.
   mPolygons.push_back(polygon);
   mMemberSet.insert(polygon);
   polygon->firstBatchIndex = -1;
   mDirty = true;
}

// Takes out the first listing only. Until the next rebuild the sorted batches still name the
// polygon, and raising the dirty flag is what makes renderBatches rebuild before collectRuns would
// find a batch without a member.
void CityLayoutDef::removePolygon(CityVertPolyObject* polygon)
{
   for (U32 i = 0; i < mPolygons.size(); i++)
      if (mPolygons[i] == polygon)
      {
         mPolygons.erase(i);
         // The erase moved later entries down, so the search starts at i itself. With the list A,
         // B, A, removing A leaves B, A; the second A is found at 1 and A stays in the member set.
         // Nothing before i can match, as i was the first hit.
         if (!hasPolygonAfter(i, polygon))
            mMemberSet.erase(polygon);
         polygon->firstBatchIndex = -1;
         mDirty = true;
         return;
      }
}

// Compares the address only and does not touch the polygon, so collectRuns can ask about a pointer
// whose object may be gone.
bool CityLayoutDef::hasPolygon(const CityVertPolyObject* polygon) const
{
   return mMemberSet.count(polygon) != 0;
}

bool CityLayoutDef::hasPolygonAfter(U32 index, const CityVertPolyObject* polygon) const
{
   for (U32 i = index; i < mPolygons.size(); i++)
      if (mPolygons[i] == polygon)
         return true;
   return false;
}

// --- materials ---------------------------------------------------------------------------------------------

void CityLayoutDef::updateMaterial()
{
   // The order must match the slots read by surfaceInstance, extendedSurfaceInstance,
   // outlineInstance and wallInstance.
   const StringTableEntry names[4] = {surfaceMaterial, extendedSurfaceMaterial, outlineMaterial,
                                      wallMaterial};
   for (U32 i = 0; i < 4; i++)
   {
      MatInstance*& slot = mMaterials[i];
      // A null name is replaced by an interned string, so the comparison and the read of its first
      // character below have something to work on.
      const StringTableEntry name = names[i] ? names[i] : gInternTable->intern("");
      // A slot whose material already has the wanted name is kept. Both names are interned, so
      // comparing pointers is enough.
      if (slot && slot->getMaterial() && slot->getMaterial()->getName() == name)
         continue;
      // The old instance goes before the new one is looked up, so a name without a material leaves
      // the slot null. collectRuns then leaves out the categories that depend on it.
      delete slot;
      slot = nullptr;
      if (!*name)
         continue;
      slot = makeCityMaterialInstance(name);
      if (!slot)
         Con::errorPrintf("OstrimVolumeDisplay::updateMaterial - no Material called '%s'", name);
   }
}

void CityLayoutDef::releaseMaterials()
{
   for (MatInstance*& slot : mMaterials)
   {
      delete slot;
      slot = nullptr;
   }
}

void CityLayoutDef::onResourceChanged(const Korvex::Path&)
{
   // The release has to come first: the names have not changed, so updateMaterial alone would keep
   // the old instances.
   releaseMaterials();
   updateMaterial();
}

// --- rebuild -----------------------------------------------------------------------------------------------

void CityLayoutDef::rebuildBatches()
{
   // Vertex counts per category fill the first half and index counts the second half, at the
   // category plus CityBatchCategoryCount.
   U32 counts[2 * CityBatchCategoryCount] = {};
   for (CityVertPolyObject* polygon : mPolygons)
   {
      // Geometry is brought up to date before it is counted. The counts fix where each category's
      // region begins, so what a member writes later must match what it counted, or it would run
      // into the next region.
      polygon->rebuildGeometry();
      polygon->countLayoutContribution(counts);
   }
   // Cleared before the early returns below, so a rebuild that stops there leaves no batches that
   // describe old buffer contents.
   mBatchSource.clear();
   mSortedBatches.clear();

   U32 vertexTotal = 0;
   U32 indexTotal = 0;
   for (U32 c = 0; c < CityBatchCategoryCount; c++)
   {
      vertexTotal += counts[c];
      indexTotal += counts[CityBatchCategoryCount + c];
   }
   if (vertexTotal == 0)
      return;

   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // A buffer is replaced only when it is too small. If 5000 vertices were allocated and 3000 are
   // needed now, the 5000 stay and the rest is unused.
   if (mVertexBuffer.isNull() || mVertexBuffer->vertexCount() < vertexTotal)
      mVertexBuffer.allocate(device, vertexTotal, GFXVertexPCNT::format(), sizeof(GFXVertexPCNT),
                             GFXBufferKindStatic);
   if (mIndexBuffer.isNull() || mIndexBuffer->indexCount() < indexTotal)
      mIndexBuffer.allocate(device, indexTotal, 0, GFXBufferKindStatic);
   if (mVertexBuffer.isNull() || mIndexBuffer.isNull())
      return;

   void* vertexMemory = nullptr;
   U16* indexMemory = nullptr;
   mVertexBuffer->lock(0, mVertexBuffer->vertexCount(), &vertexMemory);
   mIndexBuffer->lock(0, mIndexBuffer->indexCount(), &indexMemory);
   // One lock may succeed while the other fails, so only the buffer that gave memory is unlocked.
   if (!vertexMemory || !indexMemory)
   {
      if (vertexMemory)
         mVertexBuffer->unlock();
      if (indexMemory)
         mIndexBuffer->unlock();
      return;
   }
   // The whole buffer is cleared, not just the part in use, so the tail of a reused larger buffer
   // holds zeros instead of old geometry.
   std::memset(vertexMemory, 0, size_t(mVertexBuffer->vertexCount()) * sizeof(GFXVertexPCNT));
   std::memset(indexMemory, 0, size_t(mIndexBuffer->indexCount()) * sizeof(U16));

   // Reached only with both buffers locked, so a rebuild that returned early leaves the previous
   // layout in place.
   std::memcpy(mLastLayout, counts, sizeof(counts));
   CityBucketCursor cursors[CityBatchCategoryCount];
   U32 vertexStart = 0;
   U32 indexStart = 0;
   // Gives each category its own consecutive region. With vertex counts 100 and 40 and index
   // counts 150 and 60 for the first two, the second starts at vertex 100 and index 150, and the
   // third at vertex 140 and index 210. The pointers address the locked memory, while nextIndex
   // and chunkBase hold the same positions as buffer offsets.
   for (U32 c = 0; c < CityBatchCategoryCount; c++)
   {
      cursors[c].vertex = static_cast<GFXVertexPCNT*>(vertexMemory) + vertexStart;
      cursors[c].index = indexMemory + indexStart;
      cursors[c].nextIndex = indexStart;
      cursors[c].chunkBase = vertexStart;
      cursors[c].chunkVertexCount = 0;
      vertexStart += counts[c];
      indexStart += counts[CityBatchCategoryCount + c];
   }
   // The members share the cursors, so each one continues where the one before it stopped. The
   // list order therefore decides the order inside a category.
   for (CityVertPolyObject* polygon : mPolygons)
      polygon->writeLayoutBatches(cursors, mBatchSource);

   // mBatchSource keeps the order of writing; the sorted copy is the one collectRuns walks. It
   // needs equal categories side by side, and the negative ones first.
   mSortedBatches = mBatchSource;
   std::sort(mSortedBatches.begin(), mSortedBatches.end(),
             [](const CityBatch& a, const CityBatch& b)
             { return a.category != b.category ? a.category < b.category : a.order < b.order; });
   mVertexBuffer->unlock();
   mIndexBuffer->unlock();
}

/// Where a batch of 'vertexCount' vertices goes in its category: a chunk that would pass the
/// 16-bit range gives way to a new one starting after it.
void advanceCityChunk(CityBucketCursor& cursor, U32 vertexCount)
{
   // With 65000 vertices in the chunk, a batch of 600 would reach 65600, so the base moves on by
   // 65000 and the count restarts at 0. A batch that exactly reaches 65535 still fits. An empty
   // chunk is not advanced, whatever the batch size, and the new batch itself is not counted here.
   if (cursor.chunkVertexCount > 0 && cursor.chunkVertexCount + vertexCount > MaxChunkVertices)
   {
      cursor.chunkBase += cursor.chunkVertexCount;
      cursor.chunkVertexCount = 0;
   }
}

// --- frames and drawing ------------------------------------------------------------------------------------

bool CityLayoutDef::onDeviceEvent(GFXDeviceEventType type)
{
   if (type == GFXDeviceEventDestroy)
   {
      // The buffers belong to the device that goes: the next frame on a new device refills new ones.
      mBatchSource.clear();
      mSortedBatches.clear();
      mVertexBuffer = nullptr;
      mIndexBuffer = nullptr;
      releaseMaterials();
      mDirty = true;
   }
   else if (type == GFXDeviceEventStartOfFrame && mDirty)
   {
      // The instances are released after the refill because a changed setting may be a material
      // name. The next renderBatches makes them again from the current names.
      rebuildBatches();
      releaseMaterials();
      mDirty = false;
   }
   return true;
}

void CityLayoutDef::requestBatchRender(SceneRenderState* state, S32 key)
{
   // Without a scene to draw it nothing would empty the keys again, and the definition would
   // never be queued after: such a request is dropped.
   if (!state || !state->getSceneManager())
      return;
   for (S32 existing : mRenderKeys)
      if (existing == key)
         return;
   // Queued with the first key only; further keys of the same frame join the waiting request. This
   // relies on renderBatches emptying the list, after which the next request queues the definition
   // again.
   if (mRenderKeys.empty())
      state->getSceneManager()->addDeferredBatch(this);
   mRenderKeys.push_back(key);
}

void CityLayoutDef::collectRuns(Vector<CityBatchRun>& runs)
{
   runs.clear();
   // Indexed by batch category. The last entry is fixed to false, so batches of category 3 open no
   // run.
   const bool drawable[4] = {surfaceInstance() != nullptr, outlineInstance() != nullptr,
                             wallInstance() != nullptr, false};
   bool open = false;
   CityBatchRun run;
   for (const CityBatch& batch : mSortedBatches)
   {
      if (batch.category < 0)
         continue;
      // The batches are sorted by category, so everything after the first override category is one
      // as well and the walk can end.
      if (batch.category >= CityBatchOverrideOffset)
         break;
      // Must come before the polygon is read below, since a batch may name one that has been
      // deleted. reportLostPolygon does not return.
      if (!hasPolygon(batch.polygon))
         reportLostPolygon(batch);
      const CityVertPolyObject* polygon = batch.polygon;
      const bool hidden = !polygon->isRenderEnabled() || polygon->hasOverrideUniforms();
      const F32 visibility = polygon->renderVisibility;
      // A run joins batches drawn from one base vertex; a new chunk starts a new run.
      if (open && batch.category == run.category && !hidden && visibility == run.visibility &&
          batch.startVertex == run.startVertex)
      {
         run.vertexCount += batch.vertexCount;
         run.triangleCount += batch.triangleCount;
         continue;
      }
      if (open)
      {
         runs.push_back(run);
         open = false;
      }
      if (hidden || !drawable[batch.category])
         continue;
      run.category = batch.category;
      run.startVertex = batch.startVertex;
      run.startIndex = batch.startIndex;
      run.vertexCount = batch.vertexCount;
      run.triangleCount = batch.triangleCount;
      run.visibility = visibility;
      open = true;
   }
   if (open)
      runs.push_back(run);
}

void CityLayoutDef::renderBatches(SceneRenderState* state)
{
   // One full set of draws per requested key; the key's value is not used.
   for (U32 pass = 0; pass < mRenderKeys.size(); pass++)
   {
      // Catches changes made after the start of the frame, such as a removed member, before the
      // old batches are walked.
      if (mDirty)
      {
         rebuildBatches();
         releaseMaterials();
         mDirty = false;
      }
      // releaseMaterials empties all four slots together, so the wall slot alone tells whether
      // they need filling.
      if (!wallInstance())
         updateMaterial();
      Vector<CityBatchRun> runs;
      collectRuns(runs);
      for (const CityBatchRun& run : runs)
         submitBatchRun(state, run);
   }
   mRenderKeys.clear();
}

void CityLayoutDef::submitBatchRun(SceneRenderState* state, const CityBatchRun& first)
{
   const char* label = "CITY POLY BATCH";
   MatInstance* material = nullptr;
   switch (first.category)
   {
   case CityBatchSurface:
      label = "CITY SURFACE BATCH";
      material = surfaceInstance();
      break;
   case CityBatchOutline:
      label = "CITY OUTLINE BATCH";
      material = outlineInstance();
      break;
   // This category sets no material, so its runs end at the check below and draw nothing.
   case CityBatchOutlineWall:
      label = "CITY OUTLINE BATCH";
      break;
   case CityBatchWall:
      label = "CITY WALL BATCH";
      material = wallInstance();
      break;
   default:
      break;
   }
   if (!material || !state)
      return;
   material = state->resolveMaterial(material);
   if (!material)
      return;
   const bool outline = first.category == CityBatchOutline || first.category == CityBatchOutlineWall;
   // The identity transform means that the batched vertices are already in world space. Only
   // outline runs take the custom bin; the others pass 0.
   submitCityMesh(state, label, material, first.visibility, outline ? outlineRenderType : U8(0), 0.0f,
                  MatrixF::Identity, mVertexBuffer, mIndexBuffer, first.startVertex, first.startIndex,
                  first.triangleCount, first.vertexCount, Point3F(0.0f, 0.0f, 0.0f), 1000.0f);
}

void submitCityMesh(SceneRenderState* state, const char* label, MatInstance* material, F32 visibility,
                    U8 customBin, F32 sortDistance, const MatrixF& objectToWorld,
                    GFXVertexBuffer* vertexBuffer, GFXPrimitiveBuffer* indexBuffer, U32 startVertex,
                    U32 startIndex, U32 triangleCount, U32 vertexCount, const Point3F& lightCentre,
                    F32 lightRadius)
{
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->debugName = label;
   inst->materialInstance = material;
   inst->visibility = visibility;
   chooseMeshRenderType(customBin, material, inst);
   inst->distanceSquared = sortDistance;
   inst->objectToWorld = pass->allocUniqueXform(objectToWorld);
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   inst->vertexBuffer = vertexBuffer;
   inst->primitiveBuffer = indexBuffer;
   // Built in memory of the render pass, which owns it, so it is not deleted here.
   GFXPrimitive* primitive = new (pass->allocBytes(sizeof(GFXPrimitive))) GFXPrimitive;
   primitive->type = GFXTriangleList;
   // The 16-bit indices count from this vertex, which is how geometry beyond vertex 65535 is
   // reached.
   primitive->startVertex = startVertex;
   primitive->minIndex = 0;
   primitive->startIndex = startIndex;
   primitive->numPrimitives = triangleCount;
   primitive->numVertices = vertexCount;
   inst->primitive = primitive;
   const PassStateKey& key = material->passStateKey(0);
   inst->sortKey = key.hintKey();
   // Draws from the same vertex buffer get the same second key and so can be sorted next to each
   // other.
   inst->sortKey2 = U64(uintptr_t(vertexBuffer));
   if (material->isForwardLit())
   {
      LightQuery query(4);
      query.init(lightCentre, lightRadius);
      query.getLights(inst->lights, 8);
   }
   pass->addInstance(inst);
}

void CityLayoutDef::reportLostPolygon(const CityBatch& batch)
{
   Con::normalPrintf("Affected CVP is as follows:");
   // Looked up by id and not through batch.polygon, because that pointer may no longer lead to an
   // object.
   if (SimObject* polygon = Sim::objectById(batch.polygonId))
      Con::executeMethod0(polygon, "dump");
   writeCityLayoutDump("cvp_list.txt");
   AssertISV(false, "CVP has been deleted or moved without updating the batch buffers");
   // Ends the process even if the assert lets execution go on, as the function is declared not to
   // return.
   Platform::exitProcess(1);
}

// --- effect placements -------------------------------------------------------------------------------------

void CityLayoutDef::collectOutlinePoints(U32 step, F32 heightScale, Vector<Point3F>& out) const
{
   // A step of 0 would keep the loop below at index 0 forever. With 5 vertices and a step of 2,
   // points 0, 2 and 4 are taken; for a height of 10 and a scale of 0.5 they lie at z 5, whatever
   // z the vertices have.
   if (step == 0)
      step = 1;
   for (const CityVertPolyObject* polygon : mPolygons)
   {
      const U32 count = polygon->usedVertexCount();
      for (U32 j = 0; j < count; j += step)
         out.push_back(Point3F(polygon->vert[j].x, polygon->vert[j].y, heightScale * polygon->height));
   }
}

// Appends one placement for each outline vertex of each member, at the polygon's full height.
// Nothing appears until spawnPlacedEffects runs, and a second call adds the same points again.
void CityLayoutDef::addBuildingPrefabs(S32 prefabType, S32 instanceType)
{
   Vector<Point3F> points;
   collectOutlinePoints(1, 1.0f, points);
   for (const Point3F& point : points)
   {
      CityEffectPlacement placement;
      placement.prefabType = prefabType;
      placement.instanceType = instanceType;
      placement.position = point;
      mPlacements.push_back(placement);
   }
}

void CityLayoutDef::spawnPlacedEffects()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!registry)
      return;
   // Instances placed for the city keep their own scale.
   PFXEffectPool::smSpawnerPlacing = true;
   // The shared flag is raised only after the early return above, and the loop skips with
   // continue, so the line that lowers it is reached. Since the list stays, calling this again
   // requests every placement again.
   for (const CityEffectPlacement& placement : mPlacements)
   {
      PrefabType* row = placement.prefabType >= 0 ? registry->typeAt(U32(placement.prefabType)) : nullptr;
      PFXInstance* instance = acquirePooledEffectByKind(row, U32(placement.instanceType), 0);
      if (!instance)
         continue;
      MatrixF transform;
      transform.setPosition(placement.position);
      instance->setTransform(transform);
   }
   PFXEffectPool::smSpawnerPlacing = false;
}

void clearCityEffectPlacements()
{
   forEachDefinition([](CityLayoutDef& definition) { definition.effectPlacements().clear(); });
}

// --- script face -------------------------------------------------------------------------------------------

ConsoleMethod(CityLayoutDef, addBuildingPrefabs, void, 4, 4, "")
{
   // The argument count of 4 includes the method name and the object, so the script's own two
   // values start at argv[2].
   object->addBuildingPrefabs(LevelPrep::intArgument(argv[2]), LevelPrep::intArgument(argv[3]));
}

ConsoleFunction(getCityLayoutMetrics, void, 1, 1, "")
{
   forEachDefinition(
       [](CityLayoutDef& definition)
       {
          U32 withOverrides = 0;
          // Walks the listings, so a polygon that joined twice counts twice, as it does in the
          // object total.
          for (const CityVertPolyObject* polygon : definition.polygons())
             if (polygon->hasOverrideInstances())
                withOverrides++;
          Con::normalPrintf("Def[%s] objects %i with_ovr %u",
                            definition.getName() ? definition.getName() : definition.getIdString(),
                            S32(definition.polygons().size()), withOverrides);
       });
}

ConsoleMethod(DedavudeZozoroz, makeSureEveryDamnSpawnListIsCleared, void, 2, 2, "")
{
   // Clears the placements of all definitions in the city group, whichever object the script calls
   // it on.
   clearCityEffectPlacements();
}
