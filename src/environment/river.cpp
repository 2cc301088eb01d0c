/*
 * Keeps a river's nodes and derives from them the world-space geometry that its queries read. Node
 * edits end in regenerate, except that text lines read before the river is added wait for onAdd. A
 * rebuild clears the old geometry, seats the object at the first node, samples the spline into
 * slices, joins neighbouring slices into segments and then builds the low-detail mesh, in that
 * order, because each stage reads the one before. Containment, flow and coverage work on the
 * segments' planes, while the ray queries work on the slices' corners. A rebuild that stops early
 * leaves slices and segments empty, so these queries find no water.
 */
#include "environment/river.h"
#include "environment/localObject.h"
#include "environment/splineObject.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/stream.h"
#include "core/strings/stringFunctions.h"
#include "environment/envMath.h"
#include "math/mathUtils.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "util/catmullRom.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
bool finite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// regenerate runs this over the nodes before any spline work, since a single NaN or infinity would
// spread through the interpolation into neighbouring slices and the world box.
bool finite(const RiverNode& node)
{
   return finite(node.position) && finite(node.normal) && std::isfinite(node.width) &&
          std::isfinite(node.depth);
}

Point3F normalized(Point3F v)
{
   v.normalize();
   return v;
}

/// The least a length may be for a build: NaN counts as the least too.
F32 atLeast(F32 value, F32 least)
{
   // The comparison is false for NaN, which is what sends NaN to the least value; writing it as
   // value < least ? least : value would let NaN through.
   return value >= least ? value : least;
}

/// The plane of a face through three of its four corners: the one nearest the volume's centre is
/// dropped (the squared distances compared as whole numbers, the first listed winning a tie).
PlaneF facePlane(const Point3F& a, const Point3F& b, const Point3F& c, const Point3F& d,
                 const Point3F& centre)
{
   const Point3F corners[4] = {a, b, c, d};
   U32 dropped = 0;
   F64 nearest = 0.0;
   for (U32 i = 0; i < 4; i++)
   {
      // Truncating makes near-equal distances tie: 12.9 and 12.2 both become 12, and the strict
      // comparison below then keeps the earlier corner. The order in which callers list corners
      // therefore decides which one is dropped on a regular face.
      const F64 squared = std::trunc(F64((corners[i] - centre).lenSquared()));
      if (i == 0 || squared < nearest)
      {
         nearest = squared;
         dropped = i;
      }
   }
   Point3F kept[3];
   // The three survivors keep their listed order, and so their winding, which decides the side the
   // plane's normal points to.
   for (U32 i = 0, k = 0; i < 4; i++)
      if (i != dropped)
         kept[k++] = corners[i];
   PlaneF plane;
   planeFromPoints(&plane, kept[0], kept[1], kept[2]);
   return plane;
}

/// Two-sided: the parameter in [0, 1) where the segment start-end meets triangle a, b, c.
bool segmentMeetsTriangle(const Point3F& start, const Point3F& end, const Point3F& a, const Point3F& b,
                          const Point3F& c, F32* t)
{
   // This is the Möller-Trumbore test: u and v are the hit's barycentric coordinates along e1 and
   // e2, and the hit lies in the triangle while both are at least 0 and their sum is at most 1.
   const Point3F direction = end - start;
   const Point3F e1 = b - a, e2 = c - a;
   const Point3F p = mCross(direction, e2);
   const F32 det = mDot(e1, p);
   // A determinant near zero means the segment runs parallel to the triangle or the triangle has
   // no area, and dividing by it would give meaningless coordinates. Using its absolute value is
   // what lets hits from either side count.
   if (std::fabs(det) < 1e-12f)
      return false;
   const F32 inverse = 1.0f / det;
   const Point3F s = start - a;
   const F32 u = mDot(s, p) * inverse;
   if (u < 0.0f || u > 1.0f)
      return false;
   const Point3F q = mCross(s, e1);
   const F32 v = mDot(direction, q) * inverse;
   if (v < 0.0f || u + v > 1.0f)
      return false;
   const F32 hit = mDot(e2, q) * inverse;
   // A hit exactly at the segment's end (1) is refused, one exactly at its start (0) is accepted,
   // and the negated form also turns away NaN.
   if (!(hit >= 0.0f && hit < 1.0f))
      return false;
   *t = hit;
   return true;
}

bool boxesOverlap(const Box3F& a, const Box3F& b)
{
   // Boxes that merely touch count as overlapping, since the comparisons include equality.
   return a.minExtents.x <= b.maxExtents.x && b.minExtents.x <= a.maxExtents.x &&
          a.minExtents.y <= b.maxExtents.y && b.minExtents.y <= a.maxExtents.y &&
          a.minExtents.z <= b.maxExtents.z && b.minExtents.z <= a.maxExtents.z;
}
} // namespace

bool River::smEditorOpen = false;
bool River::smShowWalls = false;
bool River::smShowNodes = false;
bool River::smShowSpline = true;
bool River::smShowRiver = true;
bool River::smShowWireframe = false;

River::River()
{
   LocalObject::makeLocal(this, StaticObjectType | WaterObjectType, true);
   mObjScale.set(1.0f, 1.0f, 1.0f);
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   mReflectNormalUp = false;
   mMiscParamW = 1.0f;
}

River::~River() = default;

SimSet* River::getServerRiverSet()
{
   return SplineObject::namedSet("ServerRiverSet");
}

bool River::onAdd()
{
   // Nothing is built or registered if the parent refuses the object. The regenerate further down
   // is the first build for nodes read from a level, and with no nodes it just leaves the build
   // empty.
   if (!Parent::onAdd())
      return false;
   updateWorldBounds();
   applyRenderTransform(transformRef());
   attachToScene();
   regenerate();
   getServerRiverSet()->addObject(this);
   return true;
}

void River::onRemove()
{
   SplineObject::leaveNamedSet("ServerRiverSet", this);
   detachFromScene();
   Parent::onRemove();
}

void River::inspectPostApply()
{
   Parent::inspectPostApply();
   mSegmentLength = atLeast(mSegmentLength, MinSegmentLength);
   mSubdivideLength = atLeast(mSubdivideLength, MinSubdivideLength);
}

bool River::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   // The nodes are written as their own lines by writeFieldLines, so the ordinary field writer
   // must skip this field. The comparison ignores case.
   if (fieldName && compareTextNoCase(fieldName, "Node") == 0)
      return false;
   return Parent::shouldWriteField(fieldName, value);
}

void River::writeFieldLines(Stream& stream, U32 indent)
{
   Parent::writeFieldLines(stream, indent);
   Vector<Vector<F32>> nodes;
   // The eight values must stay in the order addNodeFromText reads them: position, width, depth,
   // normal. The "%f" format writes six decimals, so smaller fractions are rounded away on saving.
   for (const RiverNode& n : mNodes)
      nodes.push_back(
          {n.position.x, n.position.y, n.position.z, n.width, n.depth, n.normal.x, n.normal.y, n.normal.z});
   SplineObject::writeNodeLines(stream, indent, "%f", nodes);
}

bool River::addNodeFromText(const char* text)
{
   F32 v[8];
   if (!SplineObject::parseNodeLine(text, 8, v))
      return false;
   // A level's lines come before the river is added, which builds it once; later lines rebuild.
   RiverNode node;
   node.position.set(v[0], v[1], v[2]);
   node.width = v[3];
   node.depth = v[4];
   node.normal.set(v[5], v[6], v[7]);
   mNodes.push_back(node);
   if (isProperlyAdded())
      regenerate();
   return true;
}

void River::setTransform(const MatrixF& matrix)
{
   // Nodes are stored in world space, so each is taken into the object's old space and out through
   // the new matrix. With the object at (10, 0, 0) moving to (15, 0, 0), a node at (12, 0, 0)
   // becomes (2, 0, 0) and then (17, 0, 0). This has to happen before the parent's setTransform
   // replaces the old transform.
   const MatrixF& toObject = getWorldTransform();
   for (RiverNode& node : mNodes)
      node.position = matrix.mulP(toObject.mulP(node.position));
   Parent::setTransform(matrix);
   regenerate();
}

// --- nodes ----------------------------------------------------------------------------------------

U32 River::addNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal)
{
   RiverNode node;
   node.position = position;
   node.width = width;
   node.depth = depth;
   node.normal = normal;
   mNodes.push_back(node);
   regenerate();
   return mNodes.size() - 1;
}

S32 River::insertNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal, S32 index)
{
   if (index == -1)
      return S32(addNode(position, width, depth, normal));
   // An index equal to the node count is valid and inserts at the end: with three nodes, 3 is
   // accepted and 4 answers -1.
   if (index < 0 || U32(index) > mNodes.size())
      return -1;
   RiverNode node;
   node.position = position;
   node.width = width;
   node.depth = depth;
   node.normal = normal;
   mNodes.insert(U32(index), node);
   regenerate();
   return index;
}

void River::setNode(const Point3F& position, F32 width, F32 depth, const Point3F& normal, S32 index)
{
   if (index < 0 || U32(index) >= mNodes.size())
      return;
   RiverNode& node = mNodes[U32(index)];
   node.position = position;
   node.width = width;
   node.depth = depth;
   node.normal = normal;
   regenerate();
}

void River::setNodePosition(S32 index, const Point3F& position)
{
   if (index < 0 || U32(index) >= mNodes.size())
      return;
   mNodes[U32(index)].position = position;
   regenerate();
}

void River::setNodeNormal(S32 index, const Point3F& normal)
{
   if (index < 0 || U32(index) >= mNodes.size())
      return;
   mNodes[U32(index)].normal = normal;
   regenerate();
}

void River::setNodeWidth(S32 index, F32 width)
{
   if (index < 0 || U32(index) >= mNodes.size())
      return;
   // NaN is handled apart because std::clamp would hand it back unchanged. A width of 0.1 becomes
   // 0.25 and 5000 becomes 1000.
   mNodes[U32(index)].width = std::isnan(width) ? 0.25f : std::clamp(width, 0.25f, 1000.0f);
   regenerate();
}

void River::setNodeDepth(S32 index, F32 depth)
{
   if (index < 0 || U32(index) >= mNodes.size())
      return;
   mNodes[U32(index)].depth = std::isnan(depth) ? 0.25f : std::clamp(depth, 0.25f, 500.0f);
   regenerate();
}

void River::deleteNode(S32 index)
{
   if (index < 0 || U32(index) >= mNodes.size())
      return;
   mNodes.erase(U32(index));
   regenerate();
}

Point3F River::getNodePosition(S32 index) const
{
   return index >= 0 && U32(index) < mNodes.size() ? mNodes[U32(index)].position : Point3F(0, 0, 0);
}

Point3F River::getNodeNormal(S32 index) const
{
   return index >= 0 && U32(index) < mNodes.size() ? mNodes[U32(index)].normal : Point3F(0, 0, 0);
}

F32 River::getNodeWidth(S32 index) const
{
   return index >= 0 && U32(index) < mNodes.size() ? mNodes[U32(index)].width : -1.0f;
}

F32 River::getNodeDepth(S32 index) const
{
   return index >= 0 && U32(index) < mNodes.size() ? mNodes[U32(index)].depth : -1.0f;
}

MatrixF River::getNodeTransform(S32 index) const
{
   if (index < 0 || U32(index) >= mNodes.size())
      return MatrixF();
   const U32 i = U32(index);
   Point3F direction(0.0f, 0.0f, 0.0f);
   // The direction runs to the next node. The last node has none and reuses the direction from its
   // predecessor, and a lone node passes a zero direction to splineFrame.
   if (i + 1 < mNodes.size())
      direction = mNodes[i + 1].position - mNodes[i].position;
   else if (i > 0)
      direction = mNodes[i].position - mNodes[i - 1].position;
   return EnvMath::splineFrame(direction, mNodes[i].normal, mNodes[i].position);
}

void River::setMaxDivisionSize(F32 meters)
{
   mSubdivideLength = atLeast(meters, MinSubdivideLength);
   regenerate();
}

void River::setMetersPerSegment(F32 meters)
{
   // Unlike setMaxDivisionSize, which raises a small value to its minimum, this refuses it and
   // leaves the build untouched. The negated comparison refuses NaN as well.
   if (!(meters >= MinSegmentLength))
   {
      Con::warnPrintf(
          "River::setMetersPerSegment, specified meters (%g) is below the min meters (%g), NOT SET!", meters,
          MinSegmentLength);
      return;
   }
   mSegmentLength = meters;
   regenerate();
}

// --- building ------------------------------------------------------------------------------------

void River::clearBuild()
{
   // Batches go together with the rest because they refer to segments by index, and those indices
   // mean nothing once the segments are rebuilt.
   mSlices.clear();
   mSegments.clear();
   mLowVertices.clear();
   mLowIndices.clear();
   mLowVertexBuffer = nullptr;
   mLowIndexBuffer = nullptr;
   mHighVertices = nullptr;
   mHighIndices = nullptr;
   mNearBatches.clear();
   mFarBatches.clear();
}

void River::regenerate()
{
   // Clearing comes first so that each early return below leaves an empty build instead of
   // geometry from earlier nodes.
   clearBuild();
   if (mNodes.empty())
      return;
   MatrixF placement;
   placement.setPosition(mNodes[0].position);
   // The parent's version is called because River::setTransform itself calls regenerate and would
   // recurse. The placement has no rotation, so a rotation given to setTransform survives in the
   // node positions and not in the object's matrix.
   Parent::setTransform(placement);
   if (mNodes.size() == 1)
      return;
   for (const RiverNode& node : mNodes)
      if (!finite(node))
      {
         warnAboutSelf("a node holds a number that is not finite, the river is not built");
         return;
      }
   // Every node gets at least one slice, so more nodes than MaxSlices could not fit at any segment
   // length.
   if (mNodes.size() > MaxSlices)
   {
      warnAboutSelf("%u nodes are more than the %u slices a river may have, the river is not built",
                    mNodes.size(), MaxSlices);
      return;
   }
   // The fields may hold anything a level says: the build uses their least values at least.
   buildSlices(atLeast(mSegmentLength, MinSegmentLength));
   // The box starts inside out, so the first point extended into it sets both its minimum and its
   // maximum. Slice centres can be left out below because they lie midway between left and right.
   Box3F box;
   box.minExtents.set(FLT_MAX, FLT_MAX, FLT_MAX);
   box.maxExtents.set(-FLT_MAX, -FLT_MAX, -FLT_MAX);
   for (const RiverSlice& slice : mSlices)
      for (const Point3F& p : {slice.left, slice.right, slice.bottomLeft, slice.bottomRight})
         box.extend(p);
   mWorldBox = box;
   deriveObjectBoxFromWorldBox();
   if (mSceneManager)
      mSceneManager->rebinObject(this);
   buildSegments();
   buildLowDetail(atLeast(mSubdivideLength, MinSubdivideLength));
}

void River::buildSlices(F32 segmentLength)
{
   CatmullRom<RiverNode> spline;
   spline.build(mNodes.size(), mNodes.address());
   const U32 spans = mNodes.size() - 1;

   // Steps a span at the length asked for; a river that would need more slices than its low-detail
   // indices address is sliced at a longer length for this build.
   const auto stepsOf = [&](U32 span, F64 length)
   {
      // Spans are numbered from 1, span i running from node i - 1 to node i. A span 25 long at
      // length 10 takes 3 steps, and one with zero or non-finite length still takes 1.
      const F64 spanLength = spline.lengthBetween(spline.timeOfNode(span - 1), spline.timeOfNode(span));
      const F64 steps = std::isfinite(spanLength) ? std::ceil(spanLength / length) : 1.0;
      return steps >= 1.0 ? steps : 1.0;
   };
   F64 length = segmentLength;
   // The count starts at 1 for the closing slice at the last node: spans of 25 and 10 at length 10
   // give 1 + 3 + 1 = 5 slices.
   F64 total = 1.0;
   for (U32 i = 1; i <= spans; i++)
      total += stepsOf(i, length);
   if (total > F64(MaxSlices))
   {
      // Rounding up adds less than one step per span, so setting aside one slice per span and one
      // for the end guarantees a fit. For two spans totalling 65530 the room is 32765 and the
      // length becomes 2, giving at most 32765 + 2 + 1 = 32768 slices. Without room, the infinite
      // length reduces each span to a single step.
      const F64 room = F64(MaxSlices) - 1.0 - F64(spans);
      length = room > 0.0 ? std::max(length, F64(spline.getLength()) / room) : HUGE_VAL;
      warnAboutSelf("SegmentLength %g makes more than %u slices, using %g", segmentLength, MaxSlices,
                    F32(length));
   }

   for (U32 i = 1; i <= spans; i++)
   {
      const F32 t0 = spline.timeOfNode(i - 1), t1 = spline.timeOfNode(i);
      const U32 steps = U32(stepsOf(i, length));
      const F32 step = (t1 - t0) / F32(steps);
      // A span leaves out its end because the next span starts there, which avoids duplicate
      // slices with no direction between them. The last span has no successor and takes the extra
      // sample.
      const U32 samples = i == spans ? steps + 1 : steps;
      for (U32 j = 0; j < samples && mSlices.size() < MaxSlices; j++)
      {
         // Samples are evenly spaced in spline time, not in distance, so slices within one span
         // can lie closer together or further apart than the segment length.
         const RiverNode value = spline.valueAt(t0 + F32(j) * step);
         RiverSlice slice;
         slice.centre = value.position;
         slice.width = value.width;
         slice.depth = value.depth;
         slice.normal = normalized(value.normal);
         slice.parentNode = S32(i - 1);
         mSlices.push_back(slice);
      }
   }

   const U32 count = mSlices.size();
   // This needs a second pass because a slice's direction depends on the centre of the slice after
   // it. The last slice reuses the direction of the one before.
   for (U32 k = 0; k < count; k++)
   {
      RiverSlice& slice = mSlices[k];
      if (k + 1 < count)
         slice.forward = normalized(mSlices[k + 1].centre - slice.centre);
      else if (k > 0)
         slice.forward = mSlices[k - 1].forward;
      // The node's normal need not be perpendicular to the flow, so up is recomputed from side and
      // forward. Forward (0, 1, 0) with normal (0, 0, 1) gives side (1, 0, 0) and up (0, 0, 1); at
      // width 10 and depth 5 around the origin, left is (-5, 0, 0) and bottomLeft is (-5, 0, -5).
      slice.side = normalized(mCross(slice.forward, slice.normal));
      slice.up = normalized(mCross(slice.side, slice.forward));
      slice.side = normalized(mCross(slice.forward, slice.up));
      slice.left = slice.centre - slice.side * (slice.width * 0.5f);
      slice.right = slice.centre + slice.side * (slice.width * 0.5f);
      slice.bottomLeft = slice.left - slice.up * slice.depth;
      slice.bottomRight = slice.right - slice.up * slice.depth;
   }
}

void River::buildSegments()
{
   // Comparing k + 1 with the size, instead of k with the size minus one, keeps the unsigned
   // arithmetic from wrapping when there are no slices.
   for (U32 k = 0; k + 1 < mSlices.size(); k++)
   {
      const RiverSlice& s0 = mSlices[k];
      const RiverSlice& s1 = mSlices[k + 1];
      const Point3F &L0 = s0.left, &R0 = s0.right, &BL0 = s0.bottomLeft, &BR0 = s0.bottomRight;
      const Point3F &L1 = s1.left, &R1 = s1.right, &BL1 = s1.bottomLeft, &BR1 = s1.bottomRight;
      const Point3F corners[8] = {L0, R0, BL0, BR0, L1, R1, BL1, BR1};
      Point3F centre(0, 0, 0);
      for (const Point3F& corner : corners)
         centre += corner;
      centre *= 1.0f / 8.0f;

      RiverSegment segment;
      segment.slice0 = k;
      segment.slice1 = k + 1;
      // The corner order of each call makes the plane face into the volume, which containsPoint
      // and getWaterCoverage rely on. In a bend or twist the four corners may not share a plane,
      // so the plane is an approximation of the face.
      segment.planes[RiverSegment::LeftWall] = facePlane(L1, BL1, BL0, L0, centre);
      segment.planes[RiverSegment::RightWall] = facePlane(BR0, BR1, R1, R0, centre);
      segment.planes[RiverSegment::StartCap] = facePlane(BL0, BR0, R0, L0, centre);
      segment.planes[RiverSegment::EndCap] = facePlane(BR1, BL1, L1, R1, centre);
      segment.planes[RiverSegment::Top] = facePlane(R0, R1, L1, L0, centre);
      segment.planes[RiverSegment::Bottom] = facePlane(BR0, BL0, BL1, BR1, centre);
      segment.worldBox.setToFitPoints(corners, 8);
      mSegments.push_back(segment);
   }
}

// --- queries ---------------------------------------------------------------------------------------

bool River::containsPoint(const Point3F& point, U32* segmentIndex) const
{
   for (U32 i = 0; i < mSegments.size(); i++)
   {
      const RiverSegment& segment = mSegments[i];
      bool inside = true;
      // A point 0.05 beyond a plane still counts as inside and one 0.2 beyond does not. NaN
      // distances fail the negated test and count as outside.
      for (const PlaneF& plane : segment.planes)
         if (!(plane.distToPlane(point) >= -0.1f))
         {
            inside = false;
            break;
         }
      if (inside)
      {
         if (segmentIndex)
            *segmentIndex = i;
         return true;
      }
   }
   return false;
}

Point3F River::getFlow(const Point3F& point) const
{
   U32 index = 0;
   if (!containsPoint(point, &index))
      return Point3F(0.0f, 0.0f, 0.0f);
   const RiverSegment& segment = mSegments[index];
   // The vector runs from the later slice to the earlier one, so a positive magnitude flows
   // towards the first node and a negative one towards the last.
   return normalized(mSlices[segment.slice0].centre - mSlices[segment.slice1].centre) * mFlowMagnitude;
}

F32 River::getWaterCoverage(const Box3F& box) const
{
   if (mSegments.empty() || !boxesOverlap(box, mWorldBox))
      return 0.0f;
   const Point3F bottomCentre((box.minExtents.x + box.maxExtents.x) * 0.5f,
                              (box.minExtents.y + box.maxExtents.y) * 0.5f, box.minExtents.z);
   F32 depth = 0.0f;
   for (const RiverSegment& segment : mSegments)
   {
      if (!boxesOverlap(segment.worldBox, box))
         continue;
      bool outside = false;
      for (const PlaneF& plane : segment.planes)
      {
         // This picks the box corner lying furthest along the plane's inward normal. If even that
         // corner is not inside the plane, the whole box is outside the segment.
         const Point3F farthest(plane.x > 0.0f ? box.maxExtents.x : box.minExtents.x,
                                plane.y > 0.0f ? box.maxExtents.y : box.minExtents.y,
                                plane.z > 0.0f ? box.maxExtents.z : box.minExtents.z);
         if (plane.distToPlane(farthest) <= 0.0f)
         {
            outside = true;
            break;
         }
      }
      // The Top plane faces down into the water, so its distance is positive below the surface.
      // The greatest depth among the segments the box reaches is kept.
      if (!outside)
         depth = std::max(depth, segment.planes[RiverSegment::Top].distToPlane(bottomCentre));
   }
   const F32 height = box.maxExtents.z - box.minExtents.z;
   // A flat box has no height to divide by, so it is either fully covered or not covered.
   if (!(height > 0.0f))
      return depth > 0.0f ? 1.0f : 0.0f;
   // A box 2 high whose bottom centre is 0.5 below the surface is covered by 0.25; at 5 below, the
   // depth is capped at the height and the answer is 1.
   return std::max(0.0f, std::min(height, depth)) / height;
}

bool River::collideRay(const Point3F& origin, const Point3F& direction, U32* nodeIndex, Point3F* point) const
{
   const F32 reach = 2000.0f;
   // The box test rejects distant rays before the slices are walked. The distance t is counted in
   // lengths of direction, so the reach is 2000 units for a unit vector.
   if (mSlices.size() < 2 || !mWorldBox.intersectSegment(origin, origin + direction * reach))
      return false;
   const MathUtils::Line ray = {origin, direction};
   for (U32 k = 0; k + 1 < mSlices.size(); k++)
   {
      // The corners are listed as the left pair and then the right pair, not as a loop around the
      // quad. Only the water's surface is tested here, not its walls or bottom.
      const Point3F quad[4] = {mSlices[k].left, mSlices[k + 1].left, mSlices[k].right, mSlices[k + 1].right};
      F32 t = 0.0f;
      if (MathUtils::segmentHitsQuad(quad, ray, nullptr, &t) && t <= reach)
      {
         if (nodeIndex)
            *nodeIndex = U32(mSlices[k].parentNode);
         if (point)
            *point = origin + direction * t;
         return true;
      }
   }
   return false;
}

F32 River::getSurfaceHeight(const Point2F& point) const
{
   Point3F hit;
   // The ray starts at the top of the world box, which encloses the whole surface, and points
   // straight down with unit length.
   if (!collideRay(Point3F(point.x, point.y, mWorldBox.maxExtents.z), Point3F(0.0f, 0.0f, -1.0f), nullptr,
                   &hit))
      return -1.0f;
   return hit.z;
}

bool River::intersectRay(const Point3F& objectStart, const Point3F& objectEnd, RayHitInfo* info)
{
   // The segment arrives in object space while the slices are in world space, so both ends are
   // converted once here.
   const Point3F start = transformRef().mulP(objectStart);
   const Point3F end = transformRef().mulP(objectEnd);
   const Vector<SplineObject::BoxEntry> entered = SplineObject::boxesEntered(
       mSegments.size(), [&](U32 i) -> const Box3F& { return mSegments[i].worldBox; }, start, end);

   // With no segments this wraps to the largest U32, which does no harm because it is compared
   // just with the indices of candidates.
   const U32 last = mSegments.size() - 1;
   for (const SplineObject::BoxEntry& candidate : entered)
   {
      const RiverSegment& segment = mSegments[candidate.index];
      const RiverSlice& s0 = mSlices[segment.slice0];
      const RiverSlice& s1 = mSlices[segment.slice1];
      const Point3F &L0 = s0.left, &R0 = s0.right, &BL0 = s0.bottomLeft, &BR0 = s0.bottomRight;
      const Point3F &L1 = s1.left, &R1 = s1.right, &BL1 = s1.bottomLeft, &BR1 = s1.bottomRight;
      struct Triangle
      {
         Point3F a, b, c;
      };
      Vector<Triangle> faces = {{L0, L1, R1},  {L0, R1, R0},   {BL0, BL1, L1},  {BL0, L1, L0},
                                {R0, R1, BR1}, {R0, BR1, BR0}, {BL0, BR0, BR1}, {BL0, BR1, BL1}};
      // Caps are added at the river's two ends alone. Between neighbouring segments they would be
      // walls inside the water and give false hits. A river of one segment gets both caps, 12
      // triangles in all.
      if (candidate.index == 0)
      {
         faces.push_back({L0, R0, BR0});
         faces.push_back({L0, BR0, BL0});
      }
      if (candidate.index == last)
      {
         faces.push_back({L1, BL1, BR1});
         faces.push_back({L1, BR1, R1});
      }
      F32 best = 1.0f;
      Point3F bestNormal;
      for (const Triangle& face : faces)
      {
         F32 t = 0.0f;
         if (segmentMeetsTriangle(start, end, face.a, face.b, face.c, &t) && t < best)
         {
            best = t;
            // The triangles are wound so that this normal points out of the water, opposite to the
            // segment's planes. For a level surface the top faces give (0, 0, 1).
            bestNormal = normalized(mCross(face.a - face.b, face.c - face.b));
         }
      }
      // The search ends at the first candidate with a hit, so the nearest hit depends on the order
      // in which boxesEntered lists the segments. The point and normal are reported in world
      // space, and info is left untouched on a miss.
      if (best < 1.0f)
      {
         info->t = best;
         info->normal = bestNormal;
         info->point = start + (end - start) * best;
         info->object = this;
         return true;
      }
   }
   return false;
}
