/*
 * Turns a list of nodes with widths into a strip of triangles cut out of the terrain, and draws it
 * as a decal. Node edits rebuild the cross sections at once and queue a delayed event, whose mask
 * tells runUpdate() what to redo. buildCrossSections() has to come before clipToTerrain(), which
 * cuts a piece of terrain between each two neighbouring sections and packs the pieces into batches
 * and buffers. submitRenderInstances() then culls by those batches and draws the visible runs.
 */
#include "environment/decalRoad.h"
#include "environment/localObject.h"
#include "environment/splineObject.h"

#include "collision/clippedPolyList.h"
#include "console/console.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/stream/stream.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxVertexFormat.h"
#include "lighting/common/decalManager.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mFrustum.h"
#include "math/mathUtils.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "util/catmullRom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

bool DecalRoad::smEditorOpen = false;
bool DecalRoad::smWireframe = true;
bool DecalRoad::smShowBatches = false;
bool DecalRoad::smDiscardAll = false;
bool DecalRoad::smShowSpline = true;
bool DecalRoad::smShowRoad = true;
// Milliseconds between the last edit and the queued rebuild; queueRebuild() treats a negative
// value as 0.
S32 DecalRoad::smUpdateDelay = 500;

static_assert(sizeof(DecalRoadVertex) == 56, "decal road vertices are laid out in 56 bytes");

const GFXVertFormat* DecalRoadVertex::format()
{
   static const GFXVertFormat format = []
   {
      GFXVertFormat built;
      built.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::TANGENT, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::BINORMAL, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
      return built;
   }();
   return &format;
}

namespace
{
// The plane constant is minus the dot product, so that points on the plane measure 0: normal (0,
// 0, 1) through (0, 0, 5) gives -5.
PlaneF planeThrough(const Point3F& normal, const Point3F& point)
{
   return PlaneF(normal, -mDot(normal, point));
}

/// (u, v) of a point in the bilinear quad p0 (0, 0), p1 (1, 0), p2 (1, 1), p3 (0, 1).
Point2F inverseBilinear(const Point2F& p, const Point2F& p0, const Point2F& p1, const Point2F& p2,
                        const Point2F& p3)
{
   const auto cross = [](const Point2F& a, const Point2F& b) { return a.x * b.y - a.y * b.x; };
   // Writing h = e*u + f*v + g*u*v and removing u with a cross product leaves k2*v*v + k1*v + k0 =
   // 0. For corners (0, 0), (2, 0), (2, 4), (0, 4) and the point (1, 1), g is zero, k2 = 0, k1 = 8
   // and k0 = -2, so v = 0.25 and u = 0.5.
   const Point2F e = p1 - p0, f = p3 - p0, g = p0 - p1 + p2 - p3, h = p - p0;
   const F32 k2 = cross(g, f);
   const F32 k1 = cross(e, f) + cross(h, g);
   const F32 k0 = cross(h, e);
   F32 v;
   // k2 vanishes when the sides p0-p3 and p1-p2 are parallel; the equation is then linear and
   // dividing by k2 would fail.
   if (std::fabs(k2) < 1e-6f)
      v = std::fabs(k1) > 1e-12f ? -k0 / k1 : 0.0f;
   else
   {
      F32 w = k1 * k1 - 4.0f * k0 * k2;
      w = w > 0.0f ? std::sqrt(w) : 0.0f;
      v = (-k1 - w) / (2.0f * k2);
      // Of the two roots the wanted one lies between 0 and 1; the small margin keeps a point on
      // the quad's edge from switching root through rounding.
      if (v < -0.001f || v > 1.001f)
         v = (-k1 + w) / (2.0f * k2);
   }
   const Point2F denominator = e + g * v;
   const F32 u = std::fabs(denominator.x) > std::fabs(denominator.y) ? (h.x - f.x * v) / denominator.x
                                                                     : (h.y - f.y * v) / denominator.y;
   return Point2F(std::isfinite(u) ? u : 0.0f, v);
}

class DecalRoadUpdateEvent : public SimEvent
{
public:
   DecalRoadUpdateEvent(U32 mask, U32 delay) : mMask(mask), mDelay(delay) {}
   void fire(SimObject* target) override
   {
      if (DecalRoad* road = dynamic_cast<DecalRoad*>(target))
         road->runUpdate(mMask);
   }

private:
   U32 mMask;
   U32 mDelay;
};
} // namespace

DecalRoad::DecalRoad()
{
   LocalObject::makeLocal(this, StaticObjectType | StaticShapeObjectType, false);
}

DecalRoad::~DecalRoad()
{
   delete mMatInst;
}

SimSet* DecalRoad::serverRoadSet()
{
   return SplineObject::namedSet("ServerDecalRoadSet");
}

bool DecalRoad::onAdd()
{
   if (!Parent::onAdd())
      return false;
   setTransform(MatrixF());
   attachToScene();
   setupMaterial();
   // Runs both steps directly instead of queueing them, so nodes read before the add form a road
   // at once, without the delay.
   buildCrossSections();
   clipToTerrain();
   serverRoadSet()->addObject(this);
   return true;
}

void DecalRoad::onRemove()
{
   SplineObject::leaveNamedSet("ServerDecalRoadSet", this);
   if (mUpdateEventId)
      Sim::dropQueuedEvent(mUpdateEventId);
   mUpdateEventId = 0;
   delete mMatInst;
   mMatInst = nullptr;
   detachFromScene();
   Parent::onRemove();
}

void DecalRoad::inspectPostApply()
{
   Parent::inspectPostApply();
   if (isProperlyAdded())
      setupMaterial();
   markDirtyBits(DecalRoadMask | MaterialMask);
}

bool DecalRoad::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   // Nodes are saved by writeFieldLines() as one line each, so the field itself is kept out of the
   // ordinary output.
   if (fieldName && compareTextNoCase(fieldName, "node") == 0)
      return false;
   return Parent::shouldWriteField(fieldName, value);
}

void DecalRoad::writeFieldLines(Stream& stream, U32 indent)
{
   Parent::writeFieldLines(stream, indent);
   Vector<Vector<F32>> nodes;
   // Four numbers a node, x, y, z and width, in the order addNodeFromText() reads them back.
   for (const DecalRoadSpineNode& n : mNodes)
      nodes.push_back({n.position.x, n.position.y, n.position.z, n.width});
   SplineObject::writeNodeLines(stream, indent, "%f", nodes);
}

bool DecalRoad::addNodeFromText(const char* text)
{
   F32 v[4];
   if (!SplineObject::parseNodeLine(text, 4, v))
      return false;
   // The raw append starts no rebuild, so nodes can be read one after another cheaply; onAdd()
   // builds the road from the whole list.
   appendNodeRaw(Point3F(v[0], v[1], v[2]), v[3]);
   return true;
}

void DecalRoad::setTextureLength(F32 meters)
{
   // The length divides distances in clipToTerrain(), so it is held at 0.1 or more. A NaN fails
   // the comparison and also becomes 0.1.
   const F32 stored = meters >= 0.1f ? meters : 0.1f;
   if (stored == mTextureLength)
      return;
   mTextureLength = stored;
   if (isProperlyAdded())
   {
      buildCrossSections();
      queueRebuild(0xD0);
   }
}

void DecalRoad::setBreakAngle(F32 degrees)
{
   mBreakAngle = degrees;
   if (isProperlyAdded())
   {
      buildCrossSections();
      queueRebuild(0xD0);
   }
}

void DecalRoad::setupMaterial()
{
   delete mMatInst;
   mMatInst = nullptr;
   mMaterial = mMaterialName.hasNoChars() ? nullptr : Sim::lookupObjectOf<Material>(mMaterialName.chars());
   MaterialManager* materials = MaterialManager::get();
   if (!materials)
      return;
   if (Material* material = dynamic_cast<Material*>(mMaterial.get()))
      mMatInst = material->newMatInstance();
   else
      mMatInst = materials->instanceFromName("WarningMaterial");
   if (!mMatInst)
      return;
   GFXRenderStateDesc desc;
   desc.setDepthTest(true, false);
   mMatInst->applyUserStateDesc(desc);
   mMatInst->initFeatures(materials->defaultFeatures(), DecalRoadVertex::format());
}

// --- nodes ----------------------------------------------------------------------------------------

U32 DecalRoad::appendNodeRaw(const Point3F& position, F32 width)
{
   DecalRoadSpineNode node;
   node.position = position;
   node.width = width;
   mNodes.push_back(node);
   return mNodes.size() - 1;
}

U32 DecalRoad::appendNode(const Point3F& position, F32 width)
{
   const U32 index = appendNodeRaw(position, width);
   buildCrossSections();
   queueRebuild(0xE0);
   return index;
}

S32 DecalRoad::insertNode(const Point3F& position, F32 width, S32 index)
{
   // -1 means append. Otherwise an index up to and including the node count is accepted: with
   // three nodes, 3 inserts at the end, while 4 returns -1 and changes nothing.
   if (index == -1)
      return S32(appendNode(position, width));
   if (index < 0 || U32(index) > mNodes.size())
      return -1;
   DecalRoadSpineNode node;
   node.position = position;
   node.width = width;
   mNodes.insert(U32(index), node);
   buildCrossSections();
   queueRebuild(0xE0);
   return index;
}

void DecalRoad::removeNode(U32 index)
{
   if (index >= mNodes.size())
      return;
   mNodes.erase(index);
   buildCrossSections();
   queueRebuild(0xE0);
}

void DecalRoad::moveNode(U32 index, const Point3F& position)
{
   if (index >= mNodes.size())
      return;
   // With two or more nodes, buildCrossSections() replaces this height by the terrain's wherever
   // its ray finds terrain.
   mNodes[index].position = position;
   buildCrossSections();
   queueRebuild(0xE0);
}

void DecalRoad::resizeNode(U32 index, F32 width)
{
   if (index >= mNodes.size())
      return;
   mNodes[index].width = width;
   buildCrossSections();
   queueRebuild(0xE0);
}

bool DecalRoad::nearestNode(const Point3F& point, U32* index) const
{
   if (mNodes.empty())
      return false;
   U32 best = 0;
   F32 bestDistance = FLT_MAX;
   for (U32 i = 0; i < mNodes.size(); i++)
   {
      const F32 distance = (mNodes[i].position - point).len();
      // Distance is measured in all three axes, and the strict comparison keeps the lowest index
      // when two nodes are equally near.
      if (distance < bestDistance)
      {
         bestDistance = distance;
         best = i;
      }
   }
   *index = best;
   return true;
}

bool DecalRoad::nodePosition(U32 index, Point3F* out) const
{
   if (index >= mNodes.size())
      return false;
   *out = mNodes[index].position;
   return true;
}

F32 DecalRoad::nodeWidth(U32 index) const
{
   return index < mNodes.size() ? mNodes[index].width : -1.0f;
}

bool DecalRoad::pointOnRoad(const Point3F& point, U32* parentNode) const
{
   if (mCrossSections.size() < 2)
      return false;
   // Height is ignored: the test is made in the ground plane, against the quad between each two
   // neighbouring sections. The first quad that holds the point wins, which matters where a road
   // crosses itself.
   const Point2F p(point.x, point.y);
   for (U32 i = 0; i + 1 < mCrossSections.size(); i++)
   {
      const DecalRoadCrossSection& a = mCrossSections[i];
      const DecalRoadCrossSection& b = mCrossSections[i + 1];
      const Point2F quad[4] = {Point2F(a.left.x, a.left.y), Point2F(a.right.x, a.right.y),
                               Point2F(b.right.x, b.right.y), Point2F(b.left.x, b.left.y)};
      if (MathUtils::pointInPolygon2D(quad, 4, p))
      {
         if (parentNode)
            *parentNode = a.parentNode;
         return true;
      }
   }
   return false;
}

// --- building ------------------------------------------------------------------------------------

void DecalRoad::dropOntoTerrain(Point3F& point) const
{
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();
   RayHitInfo hit;
   // Casts straight down through the point's x and y from 10000 to -10000, so the height passed in
   // does not affect the result. A miss leaves z unchanged.
   if (container.traceRay(Point3F(point.x, point.y, 10000.0f), Point3F(point.x, point.y, -10000.0f),
                          TerrainObjectType, &hit))
      point.z = hit.point.z;
}

void DecalRoad::rebuildNow()
{
   buildCrossSections();
   clipToTerrain();
   markDirtyBits(NodeMask | GenEdgesMask | ReClipMask);
}

void DecalRoad::buildCrossSections()
{
   if (mNodes.empty())
      return;
   MatrixF placement;
   placement.setPosition(mNodes[0].position);
   setTransform(placement);
   if (mNodes.size() < 2)
      return;
   for (DecalRoadSpineNode& node : mNodes)
      dropOntoTerrain(node.position);

   Vector<Point3F> points;
   // The spline's third component carries the width, not the height, so widths blend along the
   // curve together with the position: a node at (10, 20, 3) with width 8 goes in as (10, 20, 8).
   // Heights are taken from the terrain afterwards.
   for (const DecalRoadSpineNode& node : mNodes)
      points.push_back(Point3F(node.position.x, node.position.y, node.width));
   CatmullRom<Point3F> spline;
   spline.build(points.size(), points.address());
   mCrossSections.clear();

   // The first point asked for is the reference the first direction is measured from: it keeps
   // the width as its height, so the first direction compared is nearly vertical.
   bool reference = true;
   const auto place = [&](const Point3F& value)
   {
      if (reference)
      {
         reference = false;
         return value;
      }
      Point3F point = value;
      dropOntoTerrain(point);
      return point;
   };
   const auto record = [&](const Point3F& value, const Point3F& point, U32 parent, F32)
   {
      DecalRoadCrossSection section;
      section.centre = point;
      section.up.set(0.0f, 0.0f, 1.0f);
      section.width = value.z;
      section.parentNode = parent;
      mCrossSections.push_back(section);
   };
   sampleByBreakAngle(spline, mBreakAngle, "DecalRoad", place, record);

   const U32 count = mCrossSections.size();
   for (U32 i = 0; i < count; i++)
   {
      DecalRoadCrossSection& section = mCrossSections[i];
      if (i + 1 < count)
      {
         section.forward = PointMath::normalized(mCrossSections[i + 1].centre - section.centre);
         // Up is vertical for every section, so the side vector is level and points to the right:
         // forward (0, 1, 0) gives (1, 0, 0).
         section.side = PointMath::normalized(mCross(section.forward, section.up));
      }
      else if (i > 0)
      {
         section.forward = mCrossSections[i - 1].forward;
         section.side = mCrossSections[i - 1].side;
      }
   }
   for (DecalRoadCrossSection& section : mCrossSections)
   {
      // Half the width goes to each side, so width 8 puts the edges 4 from the centre. Each edge
      // then takes its own terrain height, which lets the road tilt across its width.
      section.left = section.centre - section.side * (section.width * 0.5f);
      section.right = section.centre + section.side * (section.width * 0.5f);
      dropOntoTerrain(section.left);
      dropOntoTerrain(section.right);
   }
}

void DecalRoad::clipToTerrain()
{
   if (mCrossSections.empty())
      return;
   mClips++;
   mTriangleCount = 0;
   mVertexCount = 0;
   SceneContainer& container = getContainer() ? *getContainer() : SceneContainer::global();

   struct Piece
   {
      ClippedPolyList list;
      U32 section = 0;
   };
   Vector<Piece*> pieces;
   bool dropped = false;
   for (U32 i = 0; i + 1 < mCrossSections.size(); i++)
   {
      const DecalRoadCrossSection& a = mCrossSections[i];
      // A copy, because a pinch moves its corners for this piece only; the stored section stays as
      // it was.
      DecalRoadCrossSection b = mCrossSections[i + 1];
      Box3F box;
      const Point3F corners[6] = {a.left, a.centre, a.right, b.left, b.centre, b.right};
      box.setToFitPoints(corners, 6);
      // The box is fitted to the section points alone, so 5 units above and below take in terrain
      // that rises or dips between them.
      box.minExtents.z -= 5.0f;
      box.maxExtents.z += 5.0f;

      // The clip planes face outwards. With the road running along +y, this one faces -y, the end
      // plane +y, the left side -x and the right side +x.
      const PlaneF start =
          planeThrough(PointMath::normalized(mCross(PointMath::normalized(a.right - a.left), a.up)), a.left);
      const PlaneF end =
          planeThrough(PointMath::normalized(mCross(a.up, PointMath::normalized(b.right - b.left))), b.left);

      bool pinchedLeft = false, pinchedRight = false;
      Point3F linePoint, lineDirection;
      // Nearly parallel planes have no useful crossing line, so a pair less than about 0.18
      // degrees apart counts as not pinched.
      if (mCross(start.getNormal(), end.getNormal()).lenSquared() >= 0.00001f &&
          start.intersectPlane(end, &linePoint, &lineDirection))
      {
         const Point2F toLine(linePoint.x - a.centre.x, linePoint.y - a.centre.y);
         // On a tight bend the start and end planes cross inside the road. When the crossing is
         // nearer to the centre than half the width, the edge on that side is pinched: with width
         // 8, a crossing 3 to the right pinches the right edge.
         if (toLine.len() < a.width * 0.5f)
         {
            Point2F direction = toLine;
            const F32 length = direction.len();
            if (length > 0.0f)
               direction *= 1.0f / length;
            if (direction.x * a.side.x + direction.y * a.side.y > 0.0f)
               pinchedRight = true;
            else
               pinchedLeft = true;
         }
      }

      Piece* piece = new Piece;
      piece->section = i;
      ClippedPolyList& list = piece->list;
      list.mFacingNormal.set(0.0f, 0.0f, 0.0f);
      list.mClipPlanes.push_back(start);
      // A pinched side collapses to a single corner, leaving a triangular outline that needs no
      // plane on that side.
      if (pinchedLeft)
         b.left = a.left;
      else
         list.mClipPlanes.push_back(planeThrough(
             PointMath::normalized(mCross(a.up, PointMath::normalized(b.left - a.left))), a.left));
      if (pinchedRight)
         b.right = a.right;
      else
         list.mClipPlanes.push_back(planeThrough(
             PointMath::normalized(mCross(PointMath::normalized(b.right - a.right), a.up)), a.right));
      // Computed again from b, since a pinch may have moved one of its corners; the plane then
      // runs from the shared corner to the opposite edge.
      list.mClipPlanes.push_back(
          planeThrough(PointMath::normalized(mCross(a.up, PointMath::normalized(b.right - b.left))), b.left));

      container.gatherPolyList(0, box, TerrainObjectType, &list);
      list.removeUnusedVertices();
      // Afterwards each polygon is one triangle, which is what lets the polygon count serve as the
      // triangle count and size the index array.
      list.fanTriangulate();
      list.fillMissingNormals();

      const bool keep = !list.mPolyList.empty() && (!smDiscardAll || (!pinchedLeft && !pinchedRight));
      const U32 vertices = list.mVertexList.size();
      if (keep && mVertexCount + vertices > MaxVertices)
      {
         // 16-bit indices address no more; the rest of the road is left out.
         dropped = true;
         delete piece;
         break;
      }
      if (!keep)
      {
         delete piece;
         continue;
      }
      mVertexCount += vertices;
      mTriangleCount += list.mPolyList.size();
      pieces.push_back(piece);
   }
   if (dropped)
      Con::warnPrintf("DecalRoad - %s(%u) - the clipped road passes %u vertices, the pieces beyond are left "
                      "out",
                      getName() ? getName() : "", getId(), MaxVertices);

   for (U32 i = 0; i + 1 < mCrossSections.size(); i++)
   {
      dropOntoTerrain(mCrossSections[i].left);
      dropOntoTerrain(mCrossSections[i].right);
   }

   if (pieces.empty())
   {
      mVertexCount = 0;
      mTriangleCount = 0;
      return;
   }

   mBatches.clear();
   mVertices.setSize(mVertexCount);
   mIndices.setSize(mTriangleCount * 3);
   U32 vertexAt = 0, indexAt = 0;
   F32 distance = 0.0f;
   for (U32 k = 0; k < pieces.size(); k++)
   {
      const ClippedPolyList& list = pieces[k]->list;
      // Texture distances follow the section each piece was cut from.
      const U32 s = pieces[k]->section;
      const DecalRoadCrossSection& a = mCrossSections[s];
      const DecalRoadCrossSection& b = mCrossSections[s + 1];
      const Point3F along = PointMath::normalized(b.centre - a.centre);
      // Distance counts texture repeats, not metres, and sections that gave no piece still add to
      // it, so the texture does not shift after a gap. With a texture length of 5 and sections 10
      // apart, each adds 2: a piece from section 2 starts at 4 even if section 1 gave none.
      if (k == 0)
      {
         distance = 0.0f;
         for (U32 j = 0; j < s; j++)
            distance += (mCrossSections[j + 1].centre - mCrossSections[j].centre).len() / mTextureLength;
      }
      else
      {
         for (U32 j = pieces[k - 1]->section + 1; j < s; j++)
            distance += (mCrossSections[j + 1].centre - mCrossSections[j].centre).len() / mTextureLength;
      }
      const F32 endDistance = distance + (b.centre - a.centre).len() / mTextureLength;
      const Point2F q0(a.left.x, a.left.y), q1(a.right.x, a.right.y), q2(b.right.x, b.right.y),
          q3(b.left.x, b.left.y);

      // A new batch opens after every mSegmentsPerBatch kept pieces, so that value must not be
      // zero. A kept piece has polygons, so its first vertex exists to start the bounds.
      if (k % mSegmentsPerBatch == 0)
      {
         mBatches.push_back(DecalRoadBatch());
         mBatches.last().firstVertex = vertexAt;
         mBatches.last().firstIndex = indexAt;
         mBatches.last().bounds = Box3F(list.mVertexList[0].point, list.mVertexList[0].point);
      }
      DecalRoadBatch& batch = mBatches.last();
      const U32 base = vertexAt;
      for (U32 v = 0; v < list.mVertexList.size(); v++)
      {
         DecalRoadVertex& vertex = mVertices[vertexAt++];
         vertex.point = list.mVertexList[v].point;
         vertex.normal = v < list.mNormalList.size() ? list.mNormalList[v] : Point3F(0, 0, 1);
         vertex.tangent = mCross(along, vertex.normal);
         vertex.binormal = along;
         const Point2F uv = inverseBilinear(Point2F(vertex.point.x, vertex.point.y), q0, q1, q2, q3);
         // The second coordinate runs negative along the road: between repeats 2 and 4, a point a
         // quarter of the way gets -2.5.
         vertex.texCoord.set(uv.x, -(distance + uv.y * (endDistance - distance)));
         batch.bounds.extend(vertex.point);
      }
      batch.lastVertex = vertexAt - 1;
      // A piece's indices count from its own first vertex; base shifts them into the shared
      // buffer, so a base of 100 turns 3 into 103.
      for (U32 index : list.mIndexList)
         mIndices[indexAt++] = U16(base + index);
      batch.lastIndex = indexAt - 1;
      distance = endDistance;
   }
   for (Piece* piece : pieces)
      delete piece;

   Box3F world = mBatches[0].bounds;
   for (const DecalRoadBatch& batch : mBatches)
      world.extend(batch.bounds);
   mWorldBox = world;
   deriveObjectBoxFromWorldBox();
   if (mSceneManager)
      mSceneManager->rebinObject(this);

   GFXDevice* device = GFXDevice::get();
   // Cleared before the device check, so that no old buffer is drawn with the new batches when a
   // step below returns early; submitRenderInstances() skips the road while either is empty.
   mVertexBuffer = nullptr;
   mPrimitiveBuffer = nullptr;
   if (!device)
      return;
   mVertexBuffer.allocate(device, mVertexCount, DecalRoadVertex::format(), sizeof(DecalRoadVertex),
                          GFXBufferKindStatic);
   mPrimitiveBuffer.allocate(device, mTriangleCount * 3, 0, GFXBufferKindStatic);
   if (!mVertexBuffer || !mPrimitiveBuffer)
      return;
   void* vertices = nullptr;
   mVertexBuffer->lock(0, mVertexCount, &vertices);
   if (vertices)
      std::copy(mVertices.begin(), mVertices.end(), static_cast<DecalRoadVertex*>(vertices));
   mVertexBuffer->unlock();
   U16* indices = nullptr;
   mPrimitiveBuffer->lock(0, mTriangleCount * 3, &indices);
   if (indices)
      std::copy(mIndices.begin(), mIndices.end(), indices);
   mPrimitiveBuffer->unlock();
}

void DecalRoad::queueRebuild(U32 mask)
{
   // Each call replaces the waiting event and restarts the delay, so dragging a node clips once,
   // 500 ms after the last move at the default setting.
   if (mUpdateEventId)
      Sim::dropQueuedEvent(mUpdateEventId);
   const U32 delay = smUpdateDelay > 0 ? U32(smUpdateDelay) : 0u;
   mUpdateEventId = Sim::queueEvent(this, new DecalRoadUpdateEvent(mask, delay), Sim::currentTime() + delay);
}

bool DecalRoad::isUpdatePending() const
{
   return mUpdateEventId && Sim::isEventPending(mUpdateEventId);
}

void DecalRoad::runUpdate(U32 mask)
{
   // The event has fired, so its id is cleared first; otherwise the next queueRebuild() would try
   // to drop an event that is gone.
   mUpdateEventId = 0;
   markDirtyBits(mask);
   if (!isProperlyAdded())
      return;
   if (mask & RebuildSectionsMask)
      buildCrossSections();
   if (mask & ReClipMask)
      clipToTerrain();
}

// --- drawing --------------------------------------------------------------------------------------

void DecalRoad::submitRenderInstances(SceneRenderState* state)
{
   if (!state || mNodes.size() < 2 || mBatches.empty() || !mMatInst || state->isShadowPass())
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass || !mVertexBuffer || !mPrimitiveBuffer)
      return;
   MatInstance* material = state->resolveMaterial(mMatInst);
   if (!material)
      return;

   if (smEditorOpen)
   {
      ObjectRenderInst* debug = pass->allocInst<ObjectRenderInst>();
      debug->type = RenderInstType::Editor().key();
      debug->renderDelegate = ObjectRenderInst::RenderDelegate(this, &DecalRoad::renderDebug);
      pass->addInstance(debug);
   }
   // The debug instance has already been added, so the batch boxes can be shown while the road
   // itself is hidden.
   if (smEditorOpen && !smShowRoad)
      return;

   MeshRenderInst base;
   DecalManager::initDecalRenderInst(&base, state, pass);
   base.vertexBuffer = mVertexBuffer;
   base.primitiveBuffer = mPrimitiveBuffer;
   base.materialInstance = material;
   if (material->isForwardLit())
   {
      LightQuery query(4);
      query.init(getWorldSphere().center, getWorldSphere().radius);
      query.getLights(base.lights, 8);
   }

   const PlaneF* planes = state->getFrustum().getPlanes();
   const auto culled = [&](const Box3F& box)
   {
      for (U32 p = 0; p < ViewFrustum::PlaneCount; p++)
      {
         const PlaneF& plane = planes[p];
         // Picks the box corner farthest along the plane's normal; if even that one is behind the
         // plane, the whole box is outside. For normal (1, 0, 0) and a box from x = 2 to x = 6, it
         // tests 6.
         const Point3F farthest(plane.x > 0.0f ? box.maxExtents.x : box.minExtents.x,
                                plane.y > 0.0f ? box.maxExtents.y : box.minExtents.y,
                                plane.z > 0.0f ? box.maxExtents.z : box.minExtents.z);
         if (plane.distToPlane(farthest) < 0.0f)
            return true;
      }
      return false;
   };
   const auto submit = [&](U32 first, U32 last)
   {
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      *inst = base;
      GFXPrimitive* primitive = new (pass->allocBytes(sizeof(GFXPrimitive))) GFXPrimitive;
      primitive->type = GFXTriangleList;
      primitive->startIndex = mBatches[first].firstIndex;
      primitive->startVertex = 0;
      // lastIndex is inclusive, hence the + 1: indices 30 to 89 are 60 indices, or 20 triangles.
      // One range can cover several batches because they were written back to back.
      primitive->numPrimitives = (mBatches[last].lastIndex - mBatches[first].firstIndex + 1) / 3;
      primitive->minIndex = 0;
      primitive->numVertices = mBatches[last].lastVertex + 1;
      inst->primitive = primitive;
      // The id sits above the low 16 bits, where the priority goes: id 5 with priority 10 gives
      // 327690.
      inst->sortKey = (U64(getId()) << 16) | U64(U32(mRenderPriority));
      inst->sortKey2 = 0;
      pass->addInstance(inst);
   };
   // Joins neighbouring visible batches into one draw: if 1, 2 and 4 are visible out of 0 to 4,
   // there are two draws, one for 1 and 2 and one for 4.
   S32 runStart = -1;
   for (U32 i = 0; i < mBatches.size(); i++)
   {
      const bool visible = !culled(mBatches[i].bounds);
      if (visible && runStart < 0)
         runStart = S32(i);
      if (!visible && runStart >= 0)
      {
         submit(U32(runStart), i - 1);
         runStart = -1;
      }
   }
   // A run that reaches the last batch meets no hidden batch to close it, so it is submitted here.
   if (runStart >= 0)
      submit(U32(runStart), mBatches.size() - 1);
}

void DecalRoad::renderDebug(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !smShowBatches)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "DecalRoad_debugRender");
   GFXRenderStateDesc desc;
   desc.setDepthTest(true, false);
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.fillMode = GFXFillWireframe;
   // These are the same boxes that submitRenderInstances() culls by, so the display shows how
   // finely the road can be culled.
   for (const DecalRoadBatch& batch : mBatches)
      device->drawUtilOnDemand()->drawBoxShape(desc, batch.bounds, ColorI(255, 100, 100, 255));
}
