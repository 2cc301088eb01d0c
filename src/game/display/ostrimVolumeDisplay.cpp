/*
 * Turns a polygon set and two heights into static, textured buffers and submits them for drawing
 * each frame. buildVolume triangulates the set, has buildVolumeLayer make one layer at a time in
 * world coordinates, and passes the result to addBatches, which cuts it into pieces that 16-bit
 * indices can address. submitRenderInstances then only reads the stored batches, pairing each with
 * the material instance of its layer's slot. Materials are made separately, by name, and are owned
 * by the object. A resource change hides the volume until buildVolume runs again, while layer
 * switches are checked both when building and when drawing.
 */
#include "game/display/ostrimVolumeDisplay.h"

#include "console/console.h"
#include "core/resourceManager.h"
#include "game/display/teamMaterialManager.h"
#include "game/display/teamPlanElement.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/angleGeometry.h"
#include "game/world/polygonFill.h"
#include "game/world/polygonSet.h"
#include "gfx/gfxDevice.h"
#include "gfx/sim/debugDrawer.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mMatrix.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <strings.h>
#include <unordered_map>

namespace
{
/// The closed contours of a part as [first, end) record ranges: the outer contour (its start
/// repeated at its end), then each hole, closed the same way. Walls and outlines follow the parts
/// that were filled: the fill also lists holes as parts of their own, which would draw them twice.
std::vector<std::pair<U32, U32>> partContours(const PolygonFill::OutlineRecord* records,
                                              const PolygonFill::Part& part)
{
   // Example: firstOutline 10, outlineCount 9 and outerCount 5 give the outer range [10, 15). The
   // hole starts at 15, its first point comes back at record 18, and the second range is [15, 19).
   std::vector<std::pair<U32, U32>> ranges;
   if (part.triangleCount == 0 || part.outlineCount < 2)
      return ranges;
   const U32 end = part.firstOutline + part.outlineCount;
   U32 start = part.firstOutline;
   // Clamped so that an outerCount larger than the part can't reach into the next part's records.
   const U32 outerEnd = std::min(end, part.firstOutline + part.outerCount);
   ranges.emplace_back(start, outerEnd);
   start = outerEnd;
   while (start < end)
   {
      U32 k = start + 1;
      // Exact comparison works because a closing record repeats the start's coordinates unchanged.
      while (k < end && (records[k].x != records[start].x || records[k].y != records[start].y))
         k++;
      // If no closing record is found, k stops at end and the minimum keeps the range inside the
      // part. stop is at least start + 1, so the outer loop always moves on.
      const U32 stop = std::min(end, k + 1);
      ranges.emplace_back(start, stop);
      start = stop;
   }
   return ranges;
}

GFXVertexPCNT makeVertex(const Point3F& position, const Point3F& normal, const Point2F& texCoord,
                         const ColorI& colour)
{
   GFXVertexPCNT vertex;
   vertex.point = position;
   vertex.normal = normal;
   vertex.color = GFXVertexColor(colour);
   vertex.texCoord = texCoord;
   return vertex;
}

// The buffers hold positions without the render scale; submitRenderInstances applies scale and
// offset through the placement matrix.
Point3F worldAt(const PolygonFill::OutlineRecord& record, F32 height)
{
   return gameToWorldCoord(Point3F(record.x, record.y, height), false);
}

/// Squared distance from a point to a box (0 inside).
F32 squaredDistanceToBox(const Point3F& p, const Box3F& box)
{
   // Sums the gap on each axis. For a box from -1 to 1 on all axes and the point (4, 0, -3), the
   // gaps are 3, 0 and 2, which gives 13.
   F32 sum = 0.0f;
   for (U32 axis = 0; axis < 3; axis++)
   {
      const F32 lo = box.minExtents[axis], hi = box.maxExtents[axis], v = p[axis];
      const F32 d = v < lo ? lo - v : (v > hi ? v - hi : 0.0f);
      sum += d * d;
   }
   return sum;
}

void buildFlatLayer(const PolygonFill& fill, F32 height, const VolumeLayerParams& params,
                    VolumeLayerGeometry& out)
{
   const PolygonFill::OutlineRecord* records = fill.getVertices();
   const F32 c = std::cos(params.rotation), s = std::sin(params.rotation);
   for (U32 p = 0; p < fill.getPartCount(); p++)
   {
      PolygonFill::Part part;
      fill.getPart(part, p);
      if (part.triangleCount == 0 || part.outlineCount < 2)
         continue;
      // Triangle corners count from the part's own first record, so each part needs the number of
      // vertices already written added to its indices.
      const U32 base = U32(out.vertices.size());
      for (U32 k = 0; k < part.outlineCount; k++)
      {
         const Point3F position = worldAt(records[part.firstOutline + k], height);
         // Offset from the origin and scaled first, then rotated. With a quarter turn, (x, y)
         // becomes (-y, x).
         const F32 x = params.su * (position.x - params.origin.x);
         const F32 y = params.sv * (position.y - params.origin.y);
         out.vertices.push_back(makeVertex(position, Point3F(0, 0, 1), Point2F(c * x - s * y, s * x + c * y),
                                           ColorI(255, 255, 255, 255)));
      }
      std::vector<U16> corners(3 * part.triangleCount);
      fill.writePartTriangles(p, corners.data(), true, 0);
      // A corner past the part's records is pulled back to the last one. With base 20 and 5
      // records, corner 7 becomes index 24 and not a vertex of another part.
      for (U16 corner : corners)
         out.indices.push_back(base + std::min<U32>(corner, part.outlineCount - 1));
   }
}

/// Calls visit(part, record index, whether a segment runs on to the next record) for every record
/// of every filled contour.
template<class Visit> void walkContours(const PolygonFill& fill, Visit&& visit)
{
   // The third argument is false on a contour's last record. The builders write two vertices per
   // visit and index ahead to the next record's pair, so this flag is what keeps them from linking
   // separate contours.
   const PolygonFill::OutlineRecord* records = fill.getVertices();
   for (U32 p = 0; p < fill.getPartCount(); p++)
   {
      PolygonFill::Part part;
      fill.getPart(part, p);
      for (const auto& range : partContours(records, part))
         for (U32 k = range.first; k < range.second; k++)
            visit(part, k, k + 1 < range.second);
   }
}

void buildWallLayer(const PolygonFill& fill, const VolumeLayerParams& params, VolumeLayerGeometry& out)
{
   const PolygonFill::OutlineRecord* records = fill.getVertices();
   // Lives outside the lambda because it has to carry over from one record to the next.
   F32 distance = 0.0f;
   walkContours(
       fill,
       [&](const PolygonFill::Part& part, U32 k, bool segment)
       {
          const PolygonFill::OutlineRecord& record = records[k];
          // Running length along the walls, used as u: records (0, 0), (10, 0) and (10, 5) get 0,
          // 10 and 15. It restarts at a part's first record, so k - 1 is only read when it belongs
          // to the same part.
          distance = k == part.firstOutline
                         ? 0.0f
                         : distance + Point2F(record.x - records[k - 1].x, record.y - records[k - 1].y).len();
          const Point3F normal(record.normalX, record.normalY, record.normalZ);
          // Each record adds a bottom vertex, then a top one; the quad's index arithmetic relies
          // on this order.
          const U32 bottom = U32(out.vertices.size());
          out.vertices.push_back(makeVertex(worldAt(record, params.startZ), normal, Point2F(distance, 1.0f),
                                            ColorI(255, 255, 255, 255)));
          out.vertices.push_back(makeVertex(worldAt(record, params.endZ), normal, Point2F(distance, 0.0f),
                                            ColorI(255, 255, 255, 255)));
          if (segment)
          {
             // bottom + 2 and bottom + 3 don't exist yet; the next visit adds them. With bottom at
             // 4 the two triangles are 4, 5, 6 and 6, 5, 7.
             const U32 quad[6] = {bottom, bottom + 1, bottom + 2, bottom + 2, bottom + 1, bottom + 3};
             out.indices.insert(out.indices.end(), quad, quad + 6);
          }
       });
}

void buildOutlineLayer(const PolygonFill& fill, F32 height, VolumeLayerGeometry& out)
{
   const PolygonFill::OutlineRecord* records = fill.getVertices();
   walkContours(fill,
                [&](const PolygonFill::Part& part, U32 k, bool segment)
                {
                   const PolygonFill::OutlineRecord& record = records[k];
                   const Point3F position = worldAt(record, height);
                   // Alternates 0 and 0.1 from record to record, counted from the start of the
                   // part.
                   const F32 v = F32((k - part.firstOutline) % 2) * 0.1f;
                   const Point3F along(record.normalX, -record.normalY, record.normalZ);
                   // Both vertices share one position and differ in u and in the sign of the
                   // normal. The strip therefore has no area in the buffer, and any visible width
                   // has to come from the material moving the vertices along their normals.
                   const U32 a = U32(out.vertices.size());
                   out.vertices.push_back(makeVertex(position, along, Point2F(1.0f, v), ColorI(0, 0, 0, 0)));
                   out.vertices.push_back(makeVertex(position, -along, Point2F(0.0f, v), ColorI(0, 0, 0, 0)));
                   if (segment)
                   {
                      // A k = a, B k = a + 1, A k+1 = a + 2, B k+1 = a + 3.
                      const U32 pair[6] = {a + 2, a + 1, a, a + 3, a + 1, a + 2};
                      out.indices.insert(out.indices.end(), pair, pair + 6);
                   }
                });
}

// Indexed by the VolumeLayer value. Entry 3 is empty because no layer has that value.
const char* const kLayerLabels[6] = {"VOLUME SURFACE",       "VOLUME OUTLINE",      "VOLUME WALL", "",
                                     "VOLUME FLOOR SURFACE", "VOLUME FLOOR OUTLINE"};
} // namespace

void buildVolumeLayer(const PolygonFill& fill, VolumeLayer layer, const VolumeLayerParams& params,
                      VolumeLayerGeometry& out)
{
   // The caller reuses one geometry object for all layers, so leftovers of the previous layer have
   // to go first.
   out.vertices.clear();
   out.indices.clear();
   switch (layer)
   {
   case VolumeSurface:
      buildFlatLayer(fill, params.endZ, params, out);
      break;
   case VolumeFloor:
      buildFlatLayer(fill, params.startZ, params, out);
      break;
   case VolumeWall:
      buildWallLayer(fill, params, out);
      break;
   case VolumeOutline:
      // Raised by 0.01 game units, since an outline at exactly the surface height would be
      // coplanar with it and fight for depth.
      buildOutlineLayer(fill, params.endZ + 0.01f, out);
      break;
   case VolumeFloorOutline:
      buildOutlineLayer(fill, params.startZ + 0.01f, out);
      break;
   }
}

// --- the object -----------------------------------------------------------------------------------

OstrimVolumeDisplay::OstrimVolumeDisplay()
{
   // Never sent over the network: the object is made on the client and marked as a ghost, so that
   // isClientObject holds for it.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
   mTypeMask = 0x5000400u;
   mDefaultTypeMask = mTypeMask;
}

OstrimVolumeDisplay::~OstrimVolumeDisplay()
{
   // The object owns its instances. onRemove leaves them in place, so this is where they are
   // finally freed.
   for (MatInstance*& instance : mInstances)
   {
      delete instance;
      instance = nullptr;
   }
}

const char* OstrimVolumeDisplay::layerLabel(VolumeLayer layer)
{
   // The unsigned cast sends negative values out of range too, so they give an empty label.
   return U32(layer) < 6 ? kLayerLabels[layer] : "";
}

const String& OstrimVolumeDisplay::slotName(MaterialSlot slot) const
{
   switch (slot)
   {
   case SurfaceSlot:
      return surfaceMaterial;
   case ExtendedSurfaceSlot:
      return extendedSurfaceMaterial;
   case OutlineSlot:
      return outlineMaterial;
   case WallSlot:
      return wallMaterial;
   case FloorSlot:
      return floorMaterial;
   default:
      return floorOutlineMaterial;
   }
}

bool OstrimVolumeDisplay::layerSwitch(VolumeLayer layer) const
{
   switch (layer)
   {
   case VolumeSurface:
      return renderSurface;
   case VolumeOutline:
      return renderOutline;
   case VolumeWall:
      return renderWall;
   case VolumeFloor:
      return renderFloor;
   // Stands for VolumeFloorOutline, but a layer value added later would also land here, as it
   // would in layerSlot.
   default:
      return renderFloorOutline;
   }
}

// ExtendedSurfaceSlot is never returned: it belongs to no layer and is used only for the raised
// copies of the surface.
OstrimVolumeDisplay::MaterialSlot OstrimVolumeDisplay::layerSlot(VolumeLayer layer) const
{
   switch (layer)
   {
   case VolumeSurface:
      return SurfaceSlot;
   case VolumeOutline:
      return OutlineSlot;
   case VolumeWall:
      return WallSlot;
   case VolumeFloor:
      return FloorSlot;
   default:
      return FloorOutlineSlot;
   }
}

bool OstrimVolumeDisplay::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Has to come before onApplyTeamColors below, which works on the instances made here.
   updateMaterials();
   // A placeholder box, so that the object can join the scene before a volume has been built.
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   attachToScene();
   // The signal keeps a delegate to this object; onRemove has to take it out before the object
   // goes away. mListening records that there is one to remove.
   ResourceManager::instance().changedSignal().insertByOrder(this, &OstrimVolumeDisplay::onResourceChanged,
                                                             0.5f);
   mListening = true;
   if (isClientObject())
      onApplyTeamColors();
   return true;
}

void OstrimVolumeDisplay::onRemove()
{
   // Undone while the object is still in the scene and registered, before the parent's removal.
   onClearTeamColors();
   detachFromScene();
   if (mListening)
      ResourceManager::instance().changedSignal().removeDelegate(this,
                                                                 &OstrimVolumeDisplay::onResourceChanged);
   mListening = false;
   Parent::onRemove();
}

void OstrimVolumeDisplay::onResourceChanged(const Korvex::Path&)
{
   // The path isn't looked at, so a change to any resource stops the drawing. The batches stay
   // stored, but only another buildVolume sets mBuilt again.
   mBuilt = false;
   updateMaterials();
}

void OstrimVolumeDisplay::updateMaterial(MaterialSlot slot, const String& name)
{
   MatInstance*& instance = mInstances[slot];
   // Names are compared without case. A match keeps the instance, so repeated updates cost little
   // and leave pointers to it valid.
   if (instance && instance->getMaterial() && instance->getMaterial()->getName() &&
       strcasecmp(instance->getMaterial()->getName(), name.chars()) == 0)
      return;
   // Pointers handed out earlier by materialInstance or collectMaterialInstances dangle from here
   // on when the name has changed.
   delete instance;
   instance = nullptr;
   MaterialManager* manager = MaterialManager::get();
   instance = manager ? manager->instanceFromName(name.chars()) : nullptr;
   // The instance must be set up for the vertex format that addBatches writes. One that fails is
   // dropped, and an empty slot makes submitRenderInstances skip the layer.
   if (instance && !instance->initFeatures(manager->defaultFeatures(), GFXVertexPCNT::format()))
   {
      delete instance;
      instance = nullptr;
   }
   // Also reached when there is no material manager or when initFeatures failed, not just for an
   // unknown name.
   if (!instance)
      Con::errorPrintf("OstrimVolumeDisplay::updateMaterial - no Material called '%s", name.chars());
}

void OstrimVolumeDisplay::updateMaterials()
{
   for (MaterialSlot slot :
        {SurfaceSlot, FloorSlot, ExtendedSurfaceSlot, OutlineSlot, FloorOutlineSlot, WallSlot})
      updateMaterial(slot, slotName(slot));
}

void OstrimVolumeDisplay::collectMaterialInstances(Vector<MatInstance*>& out)
{
   for (MaterialSlot slot :
        {SurfaceSlot, FloorSlot, ExtendedSurfaceSlot, OutlineSlot, FloorOutlineSlot, WallSlot})
      if (mInstances[slot])
         out.push_back(mInstances[slot]);
}

void OstrimVolumeDisplay::onApplyTeamColors()
{
   Vector<MatInstance*> instances;
   for (MaterialSlot slot :
        {SurfaceSlot, ExtendedSurfaceSlot, OutlineSlot, WallSlot, FloorSlot, FloorOutlineSlot})
      if (mInstances[slot])
         instances.push_back(mInstances[slot]);
   applyDisplayTeamColors(this, instances);
}

void OstrimVolumeDisplay::onClearTeamColors()
{
   clearDisplayTeamColors(this);
}

void OstrimVolumeDisplay::buildVolume(const PolygonSet& set, F32 fromZ, F32 toZ)
{
   PolygonFill fill;
   fill.build(set);
   mBatches.clear();
   mBuilt = false;
   // Recorded even if no geometry comes out below, so builtStamp tells which set was last tried
   // and isBuilt whether it gave anything to draw.
   mBuiltStamp = set.buildStamp();
   if (!ignoreCodeHeight)
   {
      // The passed heights overwrite the fields, because the debug outline and the raised copies
      // read startZ and endZ later, at draw time.
      startZ = fromZ;
      endZ = toZ;
   }

   VolumeLayerParams params;
   params.startZ = startZ;
   params.endZ = endZ;
   PolygonFill::Part first;
   if (orientByEdge && fill.getPartCount() > 0)
   {
      fill.getPart(first, 0);
      // More than two records are needed for the first edge, records 0 to 1, to be part of a real
      // contour.
      if (first.triangleCount > 0 && first.outlineCount > 2)
      {
         const PolygonFill::OutlineRecord* records = fill.getVertices() + first.firstOutline;
         const Point2F a = gameToWorldCoord2D(Point2F(records[0].x, records[0].y), true);
         const Point2F b = gameToWorldCoord2D(Point2F(records[1].x, records[1].y), true);
         Point2F direction = b - a;
         const F32 length = direction.len();
         // If the first two records coincide, the direction stays zero and the division is
         // skipped.
         if (length > 0.0f)
            direction = direction * (1.0f / length);
         // The heading comes in degrees and the layer builder wants radians: 90 becomes about
         // 1.5708.
         params.rotation = GameMath::headingOf(direction) * 3.1415927f / 180.0f;
      }
   }

   mObjBox = Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   // The vertices are already in world coordinates. With an identity transform the object box and
   // the world box are the same, so the batch bounds can be used directly further down.
   setTransform(MatrixF::Identity);
   updateWorldBounds();

   // The set is kept as a copy: the owner may free or rebuild it while the debug outline draws.
   mDebugContours.clear();
   mDebugHoles.clear();
   // Contour 0 is not copied. Both lists grow together, so a contour and its hole flag share an
   // index, which differs from the set's own index by one.
   for (U32 c = 1; c < set.contours().size(); c++)
   {
      const Vector<Point2F> points = set.contourPoints(c);
      mDebugContours.emplace_back(points.begin(), points.end());
      mDebugHoles.push_back(set.contours()[c].isHole());
   }

   // Only x decides. At 0 the texture is fitted once over the set's extent: a set 200 units wide
   // gives width 20 and su 0.05, so u reaches 1 at 20 world units before rotation. An empty extent
   // falls back to 1 to avoid dividing by zero.
   if (textureStretch.x == 0.0f)
   {
      const F32 width = (set.maxX() - set.minX()) * 0.1f;
      const F32 height = (set.maxY() - set.minY()) * 0.1f;
      params.su = width > 0.0f ? 1.0f / width : 1.0f;
      params.sv = height > 0.0f ? 1.0f / height : 1.0f;
   }
   else
   {
      // Fixed density: a stretch of 2 gives 0.2 per world unit, one repeat every 5 units, whatever
      // the size of the set.
      params.su = textureStretch.x * 0.1f;
      params.sv = textureStretch.y * 0.1f;
   }
   params.origin = gameToWorldCoord2D(Point2F(set.minX(), set.minY()), false);

   VolumeLayerGeometry geometry;
   for (VolumeLayer layer : {VolumeSurface, VolumeFloor, VolumeWall, VolumeOutline, VolumeFloorOutline})
   {
      // A layer that is off gets no buffers. Switching it on later shows nothing until the next
      // build, whereas switching a built layer off works at once.
      if (!layerSwitch(layer))
         continue;
      buildVolumeLayer(fill, layer, params, geometry);
      addBatches(layer, geometry);
   }

   if (!mBatches.empty())
   {
      // Starts from a real batch and not from the placeholder box, which would stretch the bounds
      // to the world origin.
      mObjBox = mBatches[0].bounds;
      for (const VolumeBatch& batch : mBatches)
         mObjBox.extend(batch.bounds);
      updateWorldBounds();
      mBuilt = true;
   }
}

void OstrimVolumeDisplay::addBatches(VolumeLayer layer, const VolumeLayerGeometry& geometry)
{
   // Triangles go into the current batch until its vertices or indices would pass the limit; each
   // batch renumbers the layer's vertices it uses.
   std::unordered_map<U32, U16> remap;
   std::vector<GFXVertexPCNT> vertices;
   std::vector<U16> indices;
   auto flush = [&]()
   {
      // Makes the final flush harmless for an empty layer, and guarantees at least one vertex for
      // the bounds below.
      if (indices.empty())
         return;
      VolumeBatch batch;
      batch.layer = layer;
      batch.vertexCount = U32(vertices.size());
      batch.triangleCount = U32(indices.size() / 3);
      batch.bounds = Box3F(vertices[0].point, vertices[0].point);
      for (const GFXVertexPCNT& vertex : vertices)
         batch.bounds.extend(vertex.point);
      // Without a device the batch is still stored with its counts and bounds; its buffers stay
      // empty and drawing skips it.
      if (GFXDevice* device = GFXDevice::get())
      {
         batch.vertexBuffer.allocate(device, batch.vertexCount, GFXVertexPCNT::format(),
                                     sizeof(GFXVertexPCNT), GFXBufferKindStatic);
         batch.primitiveBuffer.allocate(device, U32(indices.size()), 1, GFXBufferKindStatic);
         void* vertexData = nullptr;
         U16* indexData = nullptr;
         if (batch.vertexBuffer && batch.primitiveBuffer)
         {
            batch.vertexBuffer->lock(0, batch.vertexCount, &vertexData);
            batch.primitiveBuffer->lock(0, U32(indices.size()), &indexData);
         }
         // Filled only if both locks returned memory. The unlocks below test each pointer on its
         // own, so a single lock that succeeded is still released.
         if (vertexData && indexData)
         {
            std::copy(vertices.begin(), vertices.end(), static_cast<GFXVertexPCNT*>(vertexData));
            std::copy(indices.begin(), indices.end(), indexData);
            GFXPrimitive& primitive = batch.primitiveBuffer->primitives()[0];
            primitive.type = GFXTriangleList;
            primitive.startVertex = 0;
            primitive.minIndex = 0;
            primitive.startIndex = 0;
            primitive.numPrimitives = batch.triangleCount;
            primitive.numVertices = batch.vertexCount;
         }
         if (vertexData)
            batch.vertexBuffer->unlock();
         if (indexData)
            batch.primitiveBuffer->unlock();
      }
      mBatches.push_back(batch);
      // The new numbers are valid only within one batch, so the next one starts from 0 and copies
      // shared vertices again.
      remap.clear();
      vertices.clear();
      indices.clear();
   };

   for (size_t t = 0; t + 2 < geometry.indices.size(); t += 3)
   {
      // Counts corners not yet in the batch. A new vertex used twice by one triangle counts twice,
      // which at worst starts a new batch slightly early.
      U32 fresh = 0;
      for (U32 k = 0; k < 3; k++)
         fresh += remap.count(geometry.indices[t + k]) ? 0 : 1;
      // Checked before the triangle is added, so triangles are never split. 21845 triangles fill
      // exactly 65535 indices; the next one would make 65538 and goes into a new batch. Vertex
      // numbers stay at 65534 or below and fit in 16 bits.
      if (vertices.size() + fresh > kBatchLimit || indices.size() + 3 > kBatchLimit)
         flush();
      for (U32 k = 0; k < 3; k++)
      {
         const U32 source = geometry.indices[t + k];
         auto found = remap.find(source);
         if (found == remap.end())
         {
            // The number is the vertex count before the push, so the first vertex gets 0. Swapping
            // the two statements would shift every index by one.
            found = remap.emplace(source, U16(vertices.size())).first;
            vertices.push_back(geometry.vertices[source]);
         }
         indices.push_back(found->second);
      }
   }
   // Stores the last, partly filled batch; without it a layer below the limit would never be
   // drawn.
   flush();
}

void OstrimVolumeDisplay::drawDebugOutline() const
{
   DebugDrawer* drawer = DebugDrawer::instance();
   for (size_t c = 0; c < mDebugContours.size(); c++)
   {
      const std::vector<Point2F>& points = mDebugContours[c];
      const ColorF colour = mDebugHoles[c] ? ColorF(0, 0, 1, 1) : ColorF(1, 0, 0, 1);
      for (size_t i = 0; i < points.size(); i++)
      {
         const Point2F& a = points[i];
         // The modulo closes the loop: with four points the last line runs from 3 back to 0.
         const Point2F& b = points[(i + 1) % points.size()];
         // These lines bypass the placement matrix, so the conversion is asked for with true,
         // unlike the buffered vertices.
         drawer->drawLine(gameToWorldCoord(Point3F(a.x, a.y, endZ), true),
                          gameToWorldCoord(Point3F(b.x, b.y, endZ), true), colour);
      }
   }
}

void OstrimVolumeDisplay::submitRenderInstances(SceneRenderState* state)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!mBuilt || !pass)
      return;
   if (gDebugWeaponFX && !mDebugContours.empty())
      drawDebugOutline();

   Point3F offset, scale;
   getEncounterRenderOffsetAndScale(offset, scale);
   MatrixF placement;
   // Scale first, then position: the offset is set as it is and isn't scaled.
   placement.scale(scale);
   placement.setPosition(offset);
   const Point3F camera = state->getCameraPosition();
   // Going through U8 limits the count to 255; a direct conversion of -1 to U32 would ask for over
   // four billion copies.
   const U32 copies = U8(duplicateZCount);

   for (const VolumeBatch& batch : mBatches)
   {
      MatInstance* own = mInstances[layerSlot(batch.layer)];
      // Switches, slots and buffers are checked again for each batch, since they can have changed
      // or failed since the build.
      if (!layerSwitch(batch.layer) || !own || !batch.vertexBuffer || !batch.primitiveBuffer)
         continue;
      MatInstance* material = state->resolveMaterial(own);
      if (!material)
         continue;
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Mesh().key();
      inst->debugName = layerLabel(batch.layer);
      inst->materialInstance = material;
      chooseMeshRenderType(getRenderType(), material, inst);
      inst->distanceSquared = squaredDistanceToBox(camera, batch.bounds);
      if (own->isForwardLit())
      {
         // The world sphere comes from the unshifted bounds, so the render offset is added to
         // gather the lights around the place where the volume is drawn.
         LightQuery::gatherInto(inst->lights, getWorldSphere().center + offset, getWorldSphere().radius);
      }
      inst->vertexBuffer = batch.vertexBuffer;
      inst->primitiveBuffer = batch.primitiveBuffer;
      inst->primitiveIndex = 0;
      inst->objectToWorld = pass->allocUniqueXform(placement);
      inst->worldToCamera = &pass->sceneMatrixRef(false);
      inst->projection = &pass->sceneMatrixRef(true);
      // Addresses serve as keys only to bring equal materials, and then equal buffers, next to
      // each other; their order has no other meaning.
      inst->sortKey = U64(reinterpret_cast<uintptr_t>(material));
      inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(batch.vertexBuffer.get()));
      pass->addInstance(inst);

      if (batch.layer != VolumeSurface || copies == 0 || !mInstances[ExtendedSurfaceSlot])
         continue;
      MatInstance* extended = state->resolveMaterial(mInstances[ExtendedSurfaceSlot]);
      if (!extended)
         continue;
      for (U32 k = 0; k < copies; k++)
      {
         // Lift of copy k in world units. With extrusionStartZ 20, startZ 0 and duplicateZHeight 5
         // the copies are raised by 2.0, 2.5, 3.0 and so on.
         const F32 z = (extrusionStartZ - startZ) * 0.1f + F32(k) * duplicateZHeight * 0.1f;
         // Starts as a full copy of the surface's instance, sharing its buffers and lights; only
         // what depends on the material or the height is replaced.
         MeshRenderInst* copy = pass->allocInst<MeshRenderInst>();
         *copy = *inst;
         copy->materialInstance = extended;
         chooseMeshRenderType(getRenderType(), extended, copy);
         // Raised from where the surface is placed, so that the copies follow the render offset.
         copy->objectToWorld = pass->allocUniqueXform(raisedPlacement(placement, z));
         Box3F bounds = batch.bounds;
         bounds.minExtents.z += z;
         bounds.maxExtents.z += z;
         copy->distanceSquared = squaredDistanceToBox(camera, bounds);
         // Replaced because the copied key still names the surface's material. The second key
         // stays, as the vertex buffer is the same.
         copy->sortKey = U64(reinterpret_cast<uintptr_t>(extended));
         pass->addInstance(copy);
      }
   }
}
