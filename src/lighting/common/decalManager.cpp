/*
 * Creates, clips, ages, batches and draws the decals kept in a DecalDataFile. Adding a decal only
 * files a record; submitRenderInstances later collects the decals of visible spheres,
 * prepareFrameDecals drops or fades them and builds missing geometry, and the survivors are sorted
 * into batches that share a material. Batches and their buffers are reused while nothing has
 * changed, which is tracked through mGeometryChanges, so code that alters decals or their geometry
 * has to raise that counter. Vertices and indices come from size-classed pools that must outlive
 * the decals using them. The module at the end creates the manager and ties its life to the scene.
 */
#include "lighting/common/decalManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEvents.h"
#include "core/module.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/volume.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "math/mAngAxis.h"
#include "math/mFrustum.h"
#include "math/mathUtils.h"
#include "platform/platformFilePaths.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/zones/sceneZoneSpaceManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// Set while the module is up and null outside that time; addDecalAt and the resource loader both
// test it.
DecalManager* DecalManager::instance = nullptr;
U32 DecalManager::addDecalAtCalls = 0;
F32 DecalManager::smDecalBias = 0.0015f;
bool DecalManager::smDecalsOn = true;
F32 DecalManager::smDecalLifeTimeScale = 1.0f;
bool DecalManager::smPoolBuffers = true;
bool DecalManager::smDebugRender = false;

template<> U32 Resource<DecalDataFile>::signature()
{
   return makeFourCC('d', 'e', 'c', 'f');
}

template<> DecalDataFile* Resource<DecalDataFile>::load(const Korvex::Path& path)
{
   FileStream stream;
   if (!stream.openPath(path.fullPathString().chars(), Korvex::FS::File::Read))
      return nullptr;
   DecalDataFile* file = new DecalDataFile;
   // The decals read join the running manager's list, which gives them their ids.
   if (!file->read(stream, DecalManager::instance ? &DecalManager::instance->instanceList() : nullptr))
   {
      delete file;
      return nullptr;
   }
   return file;
}

// --- geometry storage -------------------------------------------------------------------------------

/// Entries of one size from 16368-byte blocks, freed entries reused first.
class DecalManager::GeometryPool
{
public:
   explicit GeometryPool(U32 entrySize) : mEntrySize(entrySize), mChunker(DataChunker::DefaultChunkSize) {}
   U32 entrySize() const { return mEntrySize; }
   void* alloc()
   {
      // Entries are handed out uninitialized. A released entry goes back to the free list, not to
      // the chunker, whose memory is given up when the pool is destroyed.
      if (!mFree.empty())
      {
         void* entry = mFree.last();
         mFree.pop_back();
         return entry;
      }
      return mChunker.allocBytes(mEntrySize);
   }
   void release(void* entry) { mFree.push_back(entry); }

private:
   U32 mEntrySize;
   DataChunker mChunker;
   Vector<void*> mFree;
};

namespace
{
U32 geometryBytes(U32 vertCount, U32 indexCount)
{
   // Both allocGeometry and freeGeometry derive the block size from these counts, so a decal's
   // vertCount and indexCount must not be altered while it holds geometry, or the block would go
   // back to the wrong pool.
   return vertCount * sizeof(DecalVertex) + indexCount * sizeof(U16);
}

/// The pool of a block size: 0, 1 or 2, or -1 for the heap.
S32 sizeClass(U32 bytes)
{
   // The limits are inclusive and have to match the entry sizes given to the pools in the
   // constructor: 256 bytes use pool 0, 257 use pool 1, and 1025 go to the heap.
   if (bytes <= 256)
      return 0;
   if (bytes <= 512)
      return 1;
   if (bytes <= 1024)
      return 2;
   return -1;
}

/// A unit vector across the normal: the cross product with the axis chosen by the normal's largest
/// component, so that every normal gets one.
Point3F tangentAcross(const Point3F& normal)
{
   // Picking an axis other than the dominant one keeps the cross product away from zero. For the
   // normal (0, 0, 1) the axis is x, the inner product is (0, 1, 0) and the tangent comes out as
   // (-1, 0, 0). The normal itself must not be zero.
   const F32 ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
   Point3F axis(0.0f, 0.0f, 1.0f);
   if (az >= ax && az >= ay)
      axis = Point3F(1.0f, 0.0f, 0.0f);
   else if (ax >= ay)
      axis = Point3F(0.0f, 1.0f, 0.0f);
   Point3F tangent = mCross(normal, mCross(normal, axis));
   tangent.normalize();
   return tangent;
}

U8 effectivePriority(const DecalInstance* decal)
{
   // Zero on the decal means "use the datablock's", so a decal cannot ask for priority 0 over a
   // datablock with a higher one.
   return decal->renderPriority ? decal->renderPriority : decal->dataBlock->renderPriority;
}

/// Andrew's monotone chain over x and y of the points; fewer than three are copied as they are.
void convexOutline(Vector<Point3F>& points, Vector<Point3F>* out)
{
   // Sorts the caller's points in place. The outline is decided by x and y alone, while z travels
   // along with each point.
   out->clear();
   if (points.size() < 3)
   {
      for (const Point3F& p : points)
         out->push_back(p);
      return;
   }
   std::sort(points.begin(), points.end(),
             [](const Point3F& a, const Point3F& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
   const auto cross = [](const Point3F& o, const Point3F& a, const Point3F& b)
   { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
   const S32 n = S32(points.size());
   Vector<Point3F> hull;
   hull.setSize(2 * n);
   S32 k = 0;
   for (S32 i = 0; i < n; i++)
   {
      // Popping on zero as well as on negative turns removes points in the middle of an edge and
      // exact duplicates.
      while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
         k--;
      hull[k++] = points[i];
   }
   // The second pass walks back for the other half of the outline. The bound in lower protects the
   // finished first half from being popped.
   for (S32 i = n - 2, lower = k + 1; i >= 0; i--)
   {
      while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
         k--;
      hull[k++] = points[i];
   }
   // The walk ends on the first point again; that repeat is left out when it would exceed the input.
   const S32 count = k > n ? n : k;
   for (S32 i = 0; i < count; i++)
      out->push_back(hull[i]);
}
} // namespace

// --- construction -----------------------------------------------------------------------------------

DecalManager::DecalManager()
{
   mTypeMask |= EnvironmentObjectType;
   mDefaultTypeMask |= EnvironmentObjectType;
   useGlobalBounds();
   // The three sizes mirror the limits in sizeClass; an entry smaller than its limit would be
   // overrun by allocGeometry.
   mPools[0] = new GeometryPool(256);
   mPools[1] = new GeometryPool(512);
   mPools[2] = new GeometryPool(1024);
   GFXDevice::eventSignal().insertByOrder(this, &DecalManager::onDeviceEvent, 0.5f);
}

DecalManager::~DecalManager()
{
   // Device events are disconnected first so that none arrives during teardown. clearData then
   // returns geometry to the pools, so the pools may be deleted only after it.
   GFXDevice::eventSignal().removeDelegate(this, &DecalManager::onDeviceEvent);
   clearData();
   for (GeometryPool*& pool : mPools)
   {
      delete pool;
      pool = nullptr;
   }
   mData = Resource<DecalDataFile>();
}

void DecalManager::registerConsoleVariables()
{
   Con::bindTypedVariable("$pref::Decals::enabled", TypeBool, &smDecalsOn, "Decals are rendered.");
   Con::bindTypedVariable("$pref::Decals::lifeTimeScale", TypeF32, &smDecalLifeTimeScale,
                          "Kept for scripts; decal life spans come from their datablocks.");
   Con::bindTypedVariable("$Decals::poolBuffers", TypeBool, &smPoolBuffers,
                          "Keep the frame's decal buffers for reuse instead of freeing them.");
   Con::bindTypedVariable("$Decals::debugRender", TypeBool, &smDebugRender,
                          "Draw the decal spheres while the editor is active.");
   Con::bindTypedVariable("$Decals::sphereDistanceTolerance", TypeF32,
                          &DecalDataFile::smSphereDistanceTolerance,
                          "How far beyond a decal sphere a decal may lie and still join it.");
   Con::bindTypedVariable("$Decals::sphereRadiusTolerance", TypeF32, &DecalDataFile::smSphereRadiusTolerance,
                          "The radius up to which a decal sphere grows to take a decal.");
}

// --- adding and removing ----------------------------------------------------------------------------

DecalInstance* DecalManager::addDecalInstance(const Point3F& position, const Point3F& normal,
                                              const Point3F& tangent, DecalData* data, F32 scale,
                                              S32 frameHint, U8 flags)
{
   if (!data)
      return nullptr;
   // The first decal of a session may trigger loading of the mission's decal file. When that
   // fails, null is returned and the next call tries again.
   if (!mData && !loadMissionDecals())
      return nullptr;
   if (flags & DECAL_SAVED)
      mDirty = true;
   // Tells frameMatchesBatches that the kept batches are out of date.
   mGeometryChanges++;
   return mData->createInstance(position, normal, tangent, data, scale, frameHint, flags);
}

DecalInstance* DecalManager::addDecalInstanceRotated(const Point3F& position, const Point3F& normal,
                                                     F32 rotation, DecalData* data, F32 scale, S32 frameHint,
                                                     U8 flags)
{
   MatrixF basis;
   // Multiplying the turn on the right applies it within the basis, so the normal's direction is
   // kept while the tangent swings around it.
   MathUtils::orthonormalBasisFromVector(normal, &basis);
   // The turn about the normal, which is the basis's own z axis.
   MatrixF turn;
   AngAxisF(Point3F(0.0f, 0.0f, 1.0f), rotation).toMatrix(&turn);
   basis.mul(turn);
   return addDecalInstance(position, normal, basis.getColumn(1), data, scale, frameHint, flags);
}

DecalInstance* DecalManager::addDecalAt(const Point3F& position, const Point3F& normal, F32 rotation,
                                        DecalData* data, F32 scale, U32, U32 flags)
{
   // Counts every call, including those that return null below.
   addDecalAtCalls++;
   if (!instance || !data)
      return nullptr;
   // The flags are narrowed to eight bits, and the unnamed parameter is ignored.
   return instance->addDecalInstanceRotated(position, normal, rotation, data, scale, -1, U8(flags));
}

void DecalManager::removeDecalInstance(DecalInstance* decal)
{
   if (decal->flags & DECAL_SAVED)
      mDirty = true;
   // The slot is set to null, not erased, because ids are indexes and erasing would shift those of
   // later decals. Users of the list have to expect null entries.
   if (decal->id >= 0 && decal->id < S32(mDecalInstanceVec.size()))
      mDecalInstanceVec[decal->id] = nullptr;
   // Has to precede the release: once recycled, the record is reset to defaults and the pointer to
   // its geometry block would be lost.
   freeGeometry(decal);
   mGeometryChanges++;
   if (mData)
      mData->releaseInstance(decal);
}

void DecalManager::decalChanged(DecalInstance* decal)
{
   // Call this after moving or resizing a decal so that its sphere matches again. The flags are
   // left as they are, so the geometry is rebuilt only if DECAL_NEEDS_CLIP has been set as well.
   if (decal->flags & DECAL_SAVED)
      mDirty = true;
   mGeometryChanges++;
   if (mData)
      mData->regroupInstance(decal);
}

// --- loading and saving -----------------------------------------------------------------------------

void DecalManager::clearData()
{
   // Raised while the decals still exist, so listeners can let go of their pointers before the
   // records disappear.
   mClearSignal.raise();
   if (mData)
   {
      // Geometry belongs to the manager's pools or the heap, and the store does not free it, so it
      // is taken back before the resource is let go.
      for (DecalSphere* sphere : mData->spheres())
         for (DecalInstance* decal : sphere->items)
            freeGeometry(decal);
   }
   mData = Resource<DecalDataFile>();
   mDecalInstanceVec.clear();
   freeBuffers();
}

bool DecalManager::loadDecals(const String& fileName)
{
   // The old decals and the instance list go first, because loading appends to that list and takes
   // the ids from its length.
   if (mData)
      clearData();
   mData = ResourceManager::instance().loadResource(Korvex::Path(fileName));
   mDirty = false;
   return bool(mData);
}

String DecalManager::missionDecalFileName()
{
   // Built as a String: mission names of any length.
   String mission = Con::readVariable("$Client::MissionFile");
   const char* text = mission.chars();
   // Cuts at the first ".mis" and adds the full ending again, so "levels/a.mis" and "levels/a"
   // both give "levels/a.mis.decals".
   const char* cut = std::strstr(text, ".mis");
   const String stem = cut ? String(text, U32(cut - text)) : mission;
   return String::formatted("%s.mis.decals", stem.chars());
}

bool DecalManager::loadMissionDecals()
{
   mDataFileName = missionDecalFileName();
   if (!Korvex::FS::fileExists(Korvex::Path(mDataFileName)))
   {
      // A mission without a decal file gets one with no names and no records, so that the resource
      // load below has something to open. The inner scope closes the stream before that load. If
      // the file cannot be written, the load decides the result.
      ReplacementFileStream stream;
      DecalDataFile empty;
      if (stream.openReplacing(mDataFileName.chars()) && empty.write(stream))
         stream.commit();
   }
   mData = ResourceManager::instance().loadResource(Korvex::Path(mDataFileName));
   return bool(mData);
}

bool DecalManager::saveDecals(const String& fileName)
{
   if (!mData)
      return false;
   // write would refuse this as well, but testing here gives a specific message and returns before
   // the target is opened.
   if (mData->savedDataBlocks().size() > 256)
   {
      Con::errorPrintf("DecalManager::saveDecals - more than 256 decal datablocks in use");
      return false;
   }
   ReplacementFileStream stream;
   if (!stream.openReplacing(fileName.chars()))
   {
      Con::errorPrintf("DecalManager::saveDecals - Could not open '%s' for writing!", fileName.chars());
      return false;
   }
   if (!mData->write(stream) || !stream.commit())
   {
      Con::errorPrintf("DecalManager::saveDecals - Failed to write '%s'", fileName.chars());
      return false;
   }
   // Cleared after a successful commit, so a failed save leaves the changes marked as unsaved.
   mDirty = false;
   return true;
}

// --- picking ----------------------------------------------------------------------------------------

DecalInstance* DecalManager::rayCastDecal(const Point3F& start, const Point3F& end, bool savedOnly)
{
   if (!mData)
      return nullptr;
   Vector<DecalInstance*> candidates;
   for (DecalSphere* sphere : mData->spheres())
   {
      // Cheap sphere tests come first, on the group and then on the decal, because the trace
      // through the scene is the costly step.
      if (!sphere->worldSphere.rayHits(start, end))
         continue;
      for (DecalInstance* decal : sphere->items)
      {
         if (savedOnly && !(decal->flags & DECAL_SAVED))
            continue;
         // The radius is the full size, which covers the corners: a decal of size 2 has its
         // corners about 1.41 from the centre, inside a radius of 2.
         if (!SphereF(decal->position, decal->size).rayHits(start, end))
            continue;
         RayHitInfo hit;
         SceneContainer* container = getContainer();
         if (!container || !container->traceRayRendered(start, end, StaticShapeObjectType, &hit))
            continue;
         const F32 h = decal->size * 0.5f;
         const Point2F& c = Point2F(decal->position.x, decal->position.y);
         const Point2F square[4] = {Point2F(c.x - h, c.y + h), Point2F(c.x - h, c.y - h),
                                    Point2F(c.x + h, c.y - h), Point2F(c.x + h, c.y + h)};
         if (MathUtils::pointInPolygon2D(square, 4, Point2F(hit.point.x, hit.point.y)))
            candidates.push_back(decal);
      }
   }
   if (candidates.empty())
      return nullptr;
   // The winner is the candidate whose centre is nearest to the start of the ray. Squared lengths
   // give the same order without the square roots.
   std::sort(candidates.begin(), candidates.end(),
             [&](const DecalInstance* a, const DecalInstance* b)
             { return (a->position - start).lenSquared() < (b->position - start).lenSquared(); });
   return candidates.first();
}

// --- geometry ---------------------------------------------------------------------------------------

bool DecalManager::allocGeometry(DecalInstance* decal, U32 vertCount, U32 indexCount)
{
   // One block holds the vertices followed by the indices: with 4 vertices and 6 indices, the
   // indices begin right after the fourth vertex and take 12 bytes. The decal must hold no
   // geometry on entry, since its old pointer is overwritten.
   const U32 bytes = geometryBytes(vertCount, indexCount);
   const S32 pool = sizeClass(bytes);
   void* block = pool >= 0 ? mPools[pool]->alloc() : ::operator new(bytes);
   if (!block)
      return false;
   decal->vertCount = vertCount;
   decal->indexCount = indexCount;
   decal->verts = static_cast<DecalVertex*>(block);
   decal->indices = reinterpret_cast<U16*>(decal->verts + vertCount);
   return true;
}

void DecalManager::freeGeometry(DecalInstance* decal)
{
   // Makes a second call harmless. The counter is raised further down, so freeing nothing does not
   // count as a change; callers whose own change matters raise it themselves.
   if (!decal->verts)
      return;
   mGeometryChanges++;
   // Must run before the counts are zeroed, because they decide where the block came from. Indices
   // share the vertex block and are not freed separately.
   const S32 pool = sizeClass(geometryBytes(decal->vertCount, decal->indexCount));
   if (pool >= 0 && mPools[pool])
      mPools[pool]->release(decal->verts);
   else if (pool < 0)
      ::operator delete(decal->verts);
   decal->verts = nullptr;
   decal->indices = nullptr;
   decal->vertCount = 0;
   decal->indexCount = 0;
}

bool DecalManager::clipDecal(DecalInstance* decal, Vector<Point3F>* hull, const Point2F* clipExtents)
{
   // The old geometry goes first, so each failure below leaves the decal without geometry instead
   // of with stale triangles.
   freeGeometry(decal);
   mGeometryChanges++;
   DecalData* data = decal->dataBlock;
   // A square without size or a frame without directions has no texture mapping.
   if (!data || !(decal->size > 0.0f) || decal->normal.len() < 0.0001f || decal->tangent.len() < 0.0001f)
      return false;
   const F32 h = decal->size * 0.5f;
   // The extents are distances along the normal: x reaches behind the surface and y in front of
   // it. Without them the clipping volume is a cube of the decal's size.
   const F32 behind = clipExtents ? clipExtents->x : h;
   const F32 front = clipExtents ? clipExtents->y : h;

   MatrixF frame;
   decal->worldMatrix(&frame);
   const Point3F X = frame.getColumn(0), Y = frame.getColumn(1), N = frame.getColumn(2);
   const Point3F& p = decal->position;

   mClipper.clearLists();
   mClipper.mClipPlanes.clear();
   // The normals point out of the volume. For X = (1, 0, 0), centre x = 5 and h = 1, the plane
   // constant is -6, so the centre is at distance -1 and counts as inside.
   const auto plane = [&](const Point3F& normal, const Point3F& through)
   {
      Point3F n = normal;
      n.normalize();
      mClipper.mClipPlanes.push_back(PlaneF(n.x, n.y, n.z, -mDot(through, n)));
   };
   plane(-X, p - X * h);
   plane(-Y, p - Y * h);
   plane(-N, p - N * behind);
   plane(X, p + X * h);
   plane(Y, p + Y * h);
   plane(N, p + N * front);
   mClipper.mFacingNormal = decal->normal;
   // Degrees become the cosine that the facing test compares against: 60 gives 0.5, and a smaller
   // angle gives a stricter limit.
   mClipper.mFacingTolerance = std::cos(data->clippingAngle * 3.1415927f / 180.0f);

   const F32 reach = std::fabs(behind);
   Box3F box(Point3F(-reach, -reach, -reach), Point3F(reach, reach, reach));
   frame.mul(box);
   SceneContainer* container = getContainer();
   if (container)
      container->gatherPolyList(1, box, data->clipTypeMask, &mClipper);

   mClipper.removeUnusedVertices();
   mClipper.fanTriangulate();
   if (!data->skipNormalGeneration)
      mClipper.fillMissingNormals();
   // Also the outcome when the manager is in no scene container, since nothing was gathered.
   if (mClipper.mVertexList.empty())
      return false;

   const U32 vertCount = mClipper.mVertexList.size();
   const U32 indexCount = mClipper.mIndexList.size();
   // A decal is never split over batches, so it has to fit one buffer alone. The comparison is
   // strict in the same way as the one in formBatches.
   if (vertCount >= MaxBatchVertices || indexCount >= MaxBatchIndices)
   {
      Con::warnPrintf(
          "DecalManager::clipDecal - decal geometry of %u vertices and %u indices does not fit a buffer",
          vertCount, indexCount);
      return false;
   }
   if (!allocGeometry(decal, vertCount, indexCount))
      return false;
   // Real alphas lie between 0 and 1, so -1 cannot match and the next prepareFrameDecals is forced
   // to write the vertex colours.
   decal->lastAlpha = -1.0f;

   MatrixF toDecal = frame;
   toDecal.inverse();
   // A frame index outside the table falls back to frame 0.
   const RectF& rect =
       data->textureCoords[decal->textureRectIdx >= 0 && decal->textureRectIdx < DecalData::MaxTextureCoords
                               ? decal->textureRectIdx
                               : 0];
   for (U32 i = 0; i < vertCount; i++)
   {
      DecalVertex& vertex = decal->verts[i];
      const Point3F& world = mClipper.mVertexList[i].point;
      vertex.point = world;
      Point3F local = toDecal.mulP(world);
      // Clipping can leave points a rounding error outside the square; clamping keeps their
      // coordinates from bleeding into a neighbouring frame.
      local.x = std::clamp(local.x, -h, h);
      local.y = std::clamp(local.y, -h, h);
      // u runs against the local x axis and v runs along y. With h = 1 the local point (0.5, -0.5)
      // gives u = 0.25 and v = 0.25; in a frame at (0.5, 0) of extent (0.5, 0.5) that becomes
      // (0.625, 0.125).
      const F32 u = (h - local.x) / (2.0f * h);
      const F32 v = (local.y + h) / (2.0f * h);
      vertex.texCoord = Point2F(rect.point.x + u * rect.extent.x, rect.point.y + v * rect.extent.y);
      // The normal list can be shorter than the vertex list. Such vertices get a zero normal and a
      // zero tangent, as a zero vector has no direction to derive one from.
      Point3F normal = i < mClipper.mNormalList.size() ? mClipper.mNormalList[i] : Point3F::Zero;
      if (normal.len() > 0.0f)
         normal.normalize();
      vertex.normal = normal;
      vertex.tangent = normal.len() > 0.0f ? tangentAcross(normal) : Point3F::Zero;
      vertex.color = GFXVertexColor();
   }
   for (U32 i = 0; i < indexCount; i++)
      decal->indices[i] = U16(mClipper.mIndexList[i]);

   if (hull)
   {
      // The outline is computed in decal space, where x and y span the decal's square, and then
      // carried back to world space. Each point keeps its local z, so the result follows the
      // surface.
      Vector<Point3F> local;
      for (const ClippedPolyList::Vertex& vertex : mClipper.mVertexList)
         local.push_back(toDecal.mulP(vertex.point));
      convexOutline(local, hull);
      for (Point3F& point : *hull)
         point = frame.mulP(point);
   }
   return true;
}

// --- buffers and events -----------------------------------------------------------------------------

void DecalManager::freeBuffers()
{
   // The batches hold references to these buffers too, so they have to be forgotten for the
   // buffers to be released.
   forgetBatches();
   mVBs.clear();
   mPBs.clear();
   mVBPool.clear();
   mPBPool.clear();
}

bool DecalManager::onDeviceEvent(GFXDeviceEventType event)
{
   // A new, lost or recreated device may not hold what the buffers were filled with.
   if (event != GFXDeviceEventEndOfFrame && event != GFXDeviceEventStartOfFrame)
      forgetBatches();
   if (event != GFXDeviceEventEndOfFrame)
      return true;
   // At the end of a frame the used buffers move to the pools but the batches keep their
   // references. That is how reclaimBatchBuffers can find the same buffers, with their contents,
   // in the next frame.
   if (smPoolBuffers)
   {
      for (const GFXVertBufferRef& buffer : mVBs)
         mVBPool.push_back(buffer);
      for (const GFXPrimBufferRef& buffer : mPBs)
         mPBPool.push_back(buffer);
      mVBs.clear();
      mPBs.clear();
   }
   else
      freeBuffers();
   return true;
}

bool DecalManager::afterSceneAdd()
{
   // beforeSceneRemove disconnects the same method; the two have to stay paired, or the signal
   // would keep calling a manager that has left its scene.
   SceneZoneSpaceManager::zoningChangedSignal().insertByOrder(this, &DecalManager::onZoningChanged, 0.5f);
   return true;
}

void DecalManager::beforeSceneRemove()
{
   SceneZoneSpaceManager::zoningChangedSignal().removeDelegate(this, &DecalManager::onZoningChanged);
}

void DecalManager::onZoningChanged(SceneZoneSpaceManager* zoneManager)
{
   SceneManager* scene = getSceneManager();
   // The signal is shared, so changes from another scene's zone manager are ignored. Clearing is
   // enough, because submitRenderInstances looks zones up again for a sphere whose list is empty.
   if (!scene || scene->getZoneManager() != zoneManager || !mData)
      return;
   for (DecalSphere* sphere : mData->spheres())
      sphere->zones.clear();
}

// --- drawing ----------------------------------------------------------------------------------------

void DecalManager::initDecalRenderInst(MeshRenderInst* base, SceneRenderState* state, RenderPassManager* pass)
{
   base->clear();
   base->type = RenderInstType::Decal().key();
   // Decal vertices are already in world space, so the object transform is identity. It is static
   // because the instance keeps a pointer to it.
   static const MatrixF identity;
   base->objectToWorld = &identity;
   base->worldToCamera = &pass->sceneMatrixRef(false);
   MatrixF projection;
   // The bias pulls decals slightly towards the viewer so that they do not flicker against the
   // surface they lie on. The matrix is copied into pass memory, since the local one ends with
   // this call.
   MathUtils::depthBiasedProjection(smDecalBias, state->getFrustum(), &projection, true);
   base->projection = pass->allocUniqueXform(projection);
   base->distanceSquared = FLT_MAX;
}

void DecalManager::prepareFrameDecals(SceneRenderState* state)
{
   // Filters mDecalQueryList in place. Removing decals from the store during this loop is possible
   // because the list is a copy of the spheres' members, not the members themselves.
   const U32 now = Sim::currentTime();
   const U32 viewportHeight = state->getViewport().extent.y > 0 ? U32(state->getViewport().extent.y) : 0;
   mRecoloured = false;
   U32 kept = 0;
   for (U32 i = 0; i < mDecalQueryList.size(); i++)
   {
      DecalInstance* decal = mDecalQueryList[i];
      DecalData* data = decal->dataBlock;
      const F32 pixels =
          decal->pixelSize(viewportHeight, state->getCameraPosition(), state->getWorldToScreenScale().y);
      // Decals skipped here, like those in culled spheres, are not aged in this frame. Age is
      // computed from createTime, so an expired one is removed when it next gets past this test.
      if (pixels != FLT_MAX && pixels < data->fadeEndPixelSize)
         continue;
      if (!(decal->flags & (DECAL_PERMANENT | DECAL_OWNER_MANAGED)))
      {
         const U32 elapsed = now - decal->createTime;
         if (elapsed > U32(data->lifeSpan))
         {
            // With lifeSpan 5000 and fadeTime 1000, an age of 5250 ms gives 1 - 250 / 1000 = 0.75.
            decal->visibility = 1.0f - F32(elapsed - U32(data->lifeSpan)) / F32(data->fadeTime);
            // A fade time of 0 or less ends the decal at once.
            if (!(decal->visibility > 0.0f))
            {
               removeDecalInstance(decal);
               continue;
            }
         }
      }
      if ((decal->flags & DECAL_NEEDS_CLIP) && !(decal->flags & DECAL_OWNER_MANAGED))
      {
         // Cleared before clipping, so a saved decal that finds no surface is not clipped again
         // each frame. It stays in the store without geometry and is passed over below, while an
         // unsaved one is removed.
         decal->flags &= U8(~DECAL_NEEDS_CLIP);
         if (!clipDecal(decal))
         {
            if (!(decal->flags & DECAL_SAVED))
               removeDecalInstance(decal);
            continue;
         }
      }
      if (!decal->hasGeometry())
         continue;
      F32 alpha = 1.0f;
      if (!((decal->flags & DECAL_PERMANENT) && data->fadeStartPixelSize < 0.0f))
      {
         if (data->fadeStartPixelSize > pixels)
         {
            // Decals under fadeEndPixelSize were dropped above, so getting here means the start
            // value exceeds the end value and the divisor is positive. With start 100, end 50 and
            // 75 pixels, t is 0.5 and so is alpha; a visibility of 0.75 then lowers it to 0.375.
            const F32 t = std::clamp((data->fadeStartPixelSize - pixels) /
                                         (data->fadeStartPixelSize - data->fadeEndPixelSize),
                                     0.0f, 1.0f);
            alpha = 1.0f - t;
         }
         alpha *= decal->visibility;
      }
      // Colours are rewritten only on a change. mRecoloured then makes the caller refill the
      // buffers, since they hold copies of these vertices.
      if (alpha != decal->lastAlpha)
      {
         const GFXVertexColor color(ColorI(255, 255, 255, U8(alpha * 255.0f)));
         for (U32 v = 0; v < decal->vertCount; v++)
            decal->verts[v].color = color;
         decal->lastAlpha = alpha;
         mRecoloured = true;
      }
      // The write position never passes the read position, so compacting does not overwrite
      // entries still to be read.
      mDecalQueryList[kept++] = decal;
   }
   mDecalQueryList.setSize(kept);
}

void DecalManager::submitRenderInstances(SceneRenderState* state)
{
   if (!smDecalsOn || !mData || !state || state->getScenePassType() != SPT_Diffuse)
      return;
   mDecalQueryList.clear();
   SceneManager* scene = getSceneManager();
   SceneZoneSpaceManager* zones = scene ? scene->getZoneManager() : nullptr;
   // With a single zone the lookup would tell nothing, so spheres are tested against zone 0
   // without filling their zone cache.
   const bool rootOnly = !zones || zones->getNumActiveZones() <= 1;
   for (DecalSphere* sphere : mData->spheres())
   {
      static const U32 rootZone = 0;
      const U32* zoneList = &rootZone;
      U32 zoneCount = 1;
      if (!rootOnly)
      {
         if (sphere->zones.empty())
         {
            // Half the radius, not the radius: the zones of the sphere's middle.
            const F32 half = sphere->worldSphere.radius * 0.5f;
            const Point3F extent(half, half, half);
            Vector<U32> found;
            zones->getOverlappingZones(
                Box3F(sphere->worldSphere.center - extent, sphere->worldSphere.center + extent), found);
            sphere->zones = found;
         }
         zoneList = sphere->zones.address();
         zoneCount = sphere->zones.size();
      }
      if (!state->getCullingState().isCulled(sphere->worldSphere, zoneList, zoneCount))
         for (DecalInstance* decal : sphere->items)
            mDecalQueryList.push_back(decal);
   }
   prepareFrameDecals(state);
   if (mDecalQueryList.empty())
      return;
   // While the frame holds the decals of the last batches, unchanged, their order and batches
   // stand, and so do their buffers' contents unless a decal's colours changed.
   const bool sameBatches = frameMatchesBatches();
   // The query list was just gathered in sphere order, but batches refer to positions in sorted
   // order, so the kept order is copied back before drawing.
   if (sameBatches)
      for (U32 i = 0; i < mSortEntries.size(); i++)
         mDecalQueryList[i] = mSortEntries[i].decal;
   else
   {
      // Stored before sorting on purpose: the next frame's list is compared in its unsorted,
      // gathered order. The geometry counter is recorded after prepareFrameDecals, whose clipping
      // and removals raise it.
      mBatchedDecals = mDecalQueryList;
      sortFrameDecals();
      formBatches();
      mBatchedGeometry = mGeometryChanges;
      mBatchesFormed = true;
   }
   // The order of the tests matters. Buffers are reclaimed only when their contents are still
   // good; otherwise fillBatch takes pooled buffers itself.
   submitBatches(state, !sameBatches || mRecoloured || !reclaimBatchBuffers());
   RenderPassManager* pass = state->getRenderPass();
   if (smDebugRender && SceneManager::isEditorEnabled() && pass)
   {
      ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
      inst->type = RenderInstType::Editor().key();
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &DecalManager::renderDebugSpheres);
      pass->addInstance(inst);
   }
}

void DecalManager::renderDebugSpheres(ObjectRenderInst* inst, SceneRenderState* state,
                                      MatInstance* overrideMaterial)
{
   GFXDevice* device = GFXDevice::get();
   if (overrideMaterial || !mData || !state || !device)
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   if (!draw)
      return;
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(true, false);
   desc.setCulling(GFXCullNone);
   const PlaneF* planes = state->getFrustum().getPlanes();
   for (const DecalSphere* sphere : mData->spheres())
   {
      const SphereF& bounds = sphere->worldSphere;
      bool outside = false;
      // A sphere is skipped once it lies wholly behind one frustum plane, that is, farther behind
      // it than its own radius.
      for (U32 i = 0; i < 6 && !outside; i++)
         outside = planes[i].distToPlane(bounds.center) < -bounds.radius;
      if (!outside)
         draw->drawSphere(desc, bounds.radius, bounds.center, ColorI(0, 255, 0, 45));
   }
}

inline DecalManager::SortEntry DecalManager::sortEntryFor(DecalInstance* decal)
{
   const bool saved = decal->flags & DECAL_SAVED;
   Material* material = decal->dataBlock->getMaterial();
   // Bit 63 marks saved decals, the priority sits in bits 32 to 39, and saved decals add the
   // material id in the low 32 bits. An unsaved decal of priority 5 gets 0x500000000; a saved one
   // with material id 12 gets 0x800000050000000C. Unsaved decals leave the material out, so among
   // equal priorities their age decides.
   U64 key = U64(effectivePriority(decal)) << 32;
   if (saved)
      key |= (U64(1) << 63) | U64(material ? U32(material->getId()) : 0u);
   return SortEntry{key, decal->createTime, decal, material, decal->flags, bool(decal->customTexture)};
}

bool DecalManager::frameMatchesBatches()
{
   // The pointer lists are compared before the entries are followed: a match shows that the decals
   // in mSortEntries are the ones gathered for this frame, so reading through them is valid.
   if (!mBatchesFormed || mBatchedGeometry != mGeometryChanges ||
       mBatchedDecals.size() != mDecalQueryList.size() ||
       std::memcmp(mBatchedDecals.address(), mDecalQueryList.address(),
                   mDecalQueryList.size() * sizeof(DecalInstance*)) != 0)
      return false;
   // Fields callers set on a decal or its datablock directly.
   for (const SortEntry& entry : mSortEntries)
      if (!(sortEntryFor(entry.decal) == entry))
         return false;
   // A material can receive a new instance without its pointer changing, so the instance is
   // checked separately.
   for (const Batch& batch : mBatches)
      if (mSortEntries[batch.startDecal].decal->dataBlock->getMaterialInstance() != batch.matInst)
         return false;
   return true;
}

void DecalManager::sortFrameDecals()
{
   // Unsaved decals first, then by priority, saved ones by material, then the oldest first.
   mSortEntries.setSize(mDecalQueryList.size());
   for (U32 i = 0; i < mDecalQueryList.size(); i++)
      mSortEntries[i] = sortEntryFor(mDecalQueryList[i]);
   // Decals equal in both key and creation time may come out in either order, as std::sort is not
   // stable.
   std::sort(mSortEntries.begin(), mSortEntries.end(),
             [](const SortEntry& a, const SortEntry& b)
             { return a.key != b.key ? a.key < b.key : a.createTime < b.createTime; });
   for (U32 i = 0; i < mSortEntries.size(); i++)
      mDecalQueryList[i] = mSortEntries[i].decal;
}

void DecalManager::formBatches()
{
   mBatches.clear();
   for (U32 i = 0; i < mSortEntries.size(); i++)
   {
      const SortEntry& entry = mSortEntries[i];
      DecalInstance* decal = entry.decal;
      const U8 priority = U8(entry.key >> 32);
      if (!mBatches.empty())
      {
         Batch& open = mBatches.last();
         // A decal may join the last batch only, never an earlier one, because joining an earlier
         // one would change the drawing order. One with its own texture starts a new batch.
         if (open.iCount + decal->indexCount < MaxBatchIndices &&
             open.vCount + decal->vertCount < MaxBatchVertices && open.material == entry.material &&
             open.priority == priority && !entry.customTexture)
         {
            open.decalCount++;
            open.iCount += decal->indexCount;
            open.vCount += decal->vertCount;
            continue;
         }
      }
      Batch batch;
      batch.startDecal = i;
      batch.decalCount = 1;
      batch.iCount = decal->indexCount;
      batch.vCount = decal->vertCount;
      batch.priority = priority;
      batch.material = entry.material;
      batch.matInst = decal->dataBlock->getMaterialInstance();
      batch.dynamic = !(decal->flags & DECAL_SAVED);
      mBatches.push_back(batch);
   }
}

bool DecalManager::fillBatch(Batch& batch, GFXDevice* device)
{
   GFXVertBufferRef vertices;
   // Buffers are made at the maximum batch size, so whichever one comes from the pool fits
   // whatever batch is being filled.
   if (!mVBPool.empty())
   {
      vertices = mVBPool.last();
      mVBPool.pop_back();
   }
   else
      vertices.allocate(device, MaxBatchVertices, DecalVertex::format(), sizeof(DecalVertex),
                        GFXBufferKindDynamic);
   GFXPrimBufferRef indices;
   if (!mPBPool.empty())
   {
      indices = mPBPool.last();
      mPBPool.pop_back();
   }
   else
      indices.allocate(device, MaxBatchIndices, 0, GFXBufferKindDynamic);
   batch.vertices = vertices;
   batch.indices = indices;
   if (!vertices || !indices)
      return false;
   // Listing the buffers as in use is what brings them back to the pool at the end of the frame.
   mVBs.push_back(vertices);
   mPBs.push_back(indices);
   // The batch's decals go straight into the locked buffers, their indices moved past the
   // vertices before them.
   DecalVertex* vertexTarget = nullptr;
   vertices->lock(0, batch.vCount, reinterpret_cast<void**>(&vertexTarget));
   U16* indexTarget = nullptr;
   indices->lock(0, batch.iCount, &indexTarget);
   U32 vertexOffset = 0, indexOffset = 0;
   for (U32 d = batch.startDecal; d < batch.startDecal + batch.decalCount; d++)
   {
      // mDecalQueryList has to be in sorted order here, since startDecal counts in that order. If
      // the first decal has 4 vertices, index 2 of the second decal is written as 6.
      DecalInstance* decal = mDecalQueryList[d];
      if (indexTarget)
         for (U32 k = 0; k < decal->indexCount; k++)
            indexTarget[indexOffset + k] = U16(decal->indices[k] + vertexOffset);
      if (vertexTarget)
         std::memcpy(vertexTarget + vertexOffset, decal->verts, decal->vertCount * sizeof(DecalVertex));
      vertexOffset += decal->vertCount;
      indexOffset += decal->indexCount;
   }
   // Unlocked in the reverse order of locking: both may hold the frame's scratch memory.
   indices->unlock();
   vertices->unlock();
   return true;
}

namespace
{
/// Moves the buffer from the pool to the frame's buffers unless the frame has it already; false
/// when neither holds it.
template<class Ref> bool takeFromPool(const Ref& buffer, Vector<Ref>& pool, Vector<Ref>& inUse, bool take)
{
   // Being in use already counts as success, so a further pass in the same frame can draw from the
   // buffers of the first.
   for (U32 i = 0; i < inUse.size(); i++)
      if (inUse[i].get() == buffer.get())
         return true;
   for (U32 i = 0; i < pool.size(); i++)
      if (pool[i].get() == buffer.get())
      {
         if (take)
         {
            inUse.push_back(buffer);
            pool.erase(i);
         }
         return true;
      }
   return false;
}
} // namespace

bool DecalManager::reclaimBatchBuffers()
{
   // The first round only asks and the second one moves. If a buffer is missing, the first round
   // returns before anything has left the pools, and a refill can start from an intact state.
   for (int take = 0; take < 2; take++)
      for (const Batch& batch : mBatches)
      {
         // Batches without a material instance are skipped by submitBatches and so have no buffers
         // to look for.
         if (!batch.matInst)
            continue;
         if (!batch.vertices || !batch.indices || !takeFromPool(batch.vertices, mVBPool, mVBs, take) ||
             !takeFromPool(batch.indices, mPBPool, mPBs, take))
            return false;
      }
   return true;
}

void DecalManager::forgetBatches()
{
   // mSortEntries is left as it is; the cleared flag keeps frameMatchesBatches from reading it
   // until new batches are formed.
   mBatches.clear();
   mBatchedDecals.clear();
   mBatchesFormed = false;
}

void DecalManager::submitBatches(SceneRenderState* state, bool refill)
{
   RenderPassManager* pass = state->getRenderPass();
   GFXDevice* device = GFXDevice::get();
   if (!pass || !device)
      return;
   MeshRenderInst base;
   initDecalRenderInst(&base, state, pass);
   bool lightsGathered = false;

   for (Batch& batch : mBatches)
   {
      if (!batch.matInst)
         continue;
      // A batch whose buffers could not be obtained is left out of this frame, and the others are
      // still drawn.
      if (refill && !fillBatch(batch, device))
         continue;

      // Lights are queried at most once per call and only when a forward-lit batch needs them.
      // They are stored in base, so batches copied from it afterwards carry them too.
      if (batch.matInst->isForwardLit() && !lightsGathered)
      {
         LightQuery query(4);
         query.init(state->getFrustum().getPosition(),
                    state->getFrustum().getBounds().getExtents().len() * 0.5f);
         query.getLights(base.lights, 4);
         lightsGathered = true;
      }

      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      *inst = base;
      inst->vertexBuffer = batch.vertices.get();
      inst->primitiveBuffer = batch.indices.get();
      inst->materialInstance = state->resolveMaterial(batch.matInst);
      // The primitive lives in the pass's memory because the instance refers to it after this
      // function has returned. Its offsets are zero since a batch fills its buffers from the
      // start; 12 indices make 4 triangles.
      GFXPrimitive* primitive = new (pass->allocBytes(sizeof(GFXPrimitive))) GFXPrimitive;
      primitive->type = GFXTriangleList;
      primitive->startIndex = 0;
      primitive->minIndex = 0;
      primitive->numPrimitives = batch.iCount / 3;
      primitive->startVertex = 0;
      primitive->numVertices = batch.vCount;
      inst->primitive = primitive;
      // Only a batch's first decal can carry a texture: a decal with one starts a batch.
      const DecalInstance* first = mDecalQueryList[batch.startDecal];
      if ((first->flags & DECAL_OWNER_MANAGED) && first->customTexture)
         inst->miscTexture = first->customTexture.get();
      // Priorities fit in eight bits, so the key for dynamic batches is larger than that of any
      // saved batch.
      inst->sortKey = batch.dynamic ? 0xFFFFFFFFull : U64(batch.priority);
      inst->sortKey2 = 1;
      if (inst->materialInstance)
         pass->addInstance(inst);
   }
}

// --- the module -------------------------------------------------------------------------------------

namespace
{
/// Makes the manager after the scene and puts it into the scene; takes it out before the scene goes.
class DecalManagerModule : public Module
{
public:
   DecalManagerModule()
   {
      // The manager is created after the scene and destroyed before it, so shutdown can still take
      // it out of a living scene.
      addDependency(ModeInitialize, DependencyAfter, "Scene");
      addDependency(ModeShutdown, DependencyBefore, "Scene");
   }
   const char* moduleName() const override { return "DecalManager"; }
   void initialize() override
   {
      DecalManager::registerConsoleVariables();
      mManager = new DecalManager;
      // Without a scene the manager still exists and can store decals, but nothing asks it to
      // draw. The static pointer is set last, once the object is ready for callers.
      if (SceneManager* scene = SceneManager::global())
         scene->insertObject(mManager);
      DecalManager::instance = mManager;
   }
   void shutdown() override
   {
      if (!mManager)
         return;
      // The manager leaves the scene first, which disconnects it from zoning changes, then the
      // static pointer is cleared so that addDecalAt returns null, and only then is the object
      // deleted.
      if (mManager->getSceneManager())
         mManager->getSceneManager()->extractObject(mManager);
      if (DecalManager::instance == mManager)
         DecalManager::instance = nullptr;
      delete mManager;
      mManager = nullptr;
   }

private:
   DecalManager* mManager = nullptr;
};
DecalManagerModule gDecalManagerModule;
} // namespace
