/*
 * Turns the nested contours of a PolygonSet into outline records, parts and triangle indices, and
 * holds the helpers that lay these out in shared buffers. build clears the old result and
 * fillLevel then descends from the root, handing an outer contour's holes to its sweep context
 * before triangulate runs. The count methods give the buffer sizes a part needs, and the write
 * methods fill in indices shifted by a base. addViewSweep works the other way round: it casts rays
 * and feeds the resulting fan to a PolygonBuilder as a subject contour.
 */
#include "game/world/polygonFill.h"

#include "core/util/consoleSeam.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/objectBase.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonSet.h"
#include "util/p2tjs.h"

#include <atomic>
#include <cmath>

namespace
{
// Part-local indices are 16-bit.
const U32 kMaxPartOutline = 65535;
std::atomic<U32> gViewSweepCasts{0};

Point2F unitOrSame(Point2F v)
{
   F32 length = v.len();
   // A shorter vector is returned unscaled, so two vertices at the same place cause no division by
   // zero.
   if (length > 0.0001f)
      v *= 1.0f / length;
   return v;
}

Point2F normalised(Point2F v)
{
   v.normalizeGuarded();
   return v;
}

/// Outline records a fill of the outer contour would need: its vertices and each hole's, each plus
/// a closing record.
U32 outlineRecordsOf(const PolygonSet& set, const PolygonSet::Contour& outer)
{
   // A square with a triangular hole needs 5 + 4 = 9 records.
   U32 total = outer.vertexCount + 1;
   for (U32 h = outer.firstChild; h < outer.firstChild + outer.childCount; h++)
      total += set.contours()[h].vertexCount + 1;
   return total;
}
} // namespace

PolygonFill::PolygonFill() = default;

PolygonFill::~PolygonFill()
{
   clear();
}

void PolygonFill::clear()
{
   mFailed = false;
   // The pools are shared by the whole process and the destructor comes through here too, so
   // destroying one fill also resets the pools for another that is being built.
   p2tjs::resetPools(10000);
   for (p2tjs::SweepContext* context : mContexts)
      delete context;
   mContexts.clear();
   mOutline.clear();
   mParts.clear();
   mIndices.clear();
}

bool PolygonFill::build(const PolygonSet& set)
{
   clear();
   // An empty set yields no parts and still counts as success.
   if (!set.contours().empty())
      fillLevel(set, 0, nullptr, false);
   return !mFailed;
}

void PolygonFill::triangulate(p2tjs::SweepContext& context)
{
   p2tjs::TriangulateResult result = p2tjs::triangulate(context);
   if (!result.success)
   {
      // Other failures leave the part without triangles but do not make build return false.
      if (result.inputRejected)
         mFailed = true;
      return;
   }
   for (U32 triangleId : context.getTriangles())
   {
      const p2tjs::Triangle& triangle = p2tjs::getTriangle(triangleId);
      U16 corners[3] = {0, 0, 0};
      for (U32 k = 0; k < 3; k++)
      {
         // A point's place in mPointIds equals the place of its outline record within the part,
         // closing records included: behind a four-vertex outer contour, the first hole vertex is
         // corner 5.
         S32 position = mPointIds.find_next(triangle.points[k]);
         corners[k] = U16(position < 0 ? 0 : position);
      }
      // Stored in reverse, which turns the winding of the triangulator's output around.
      mIndices.push_back(corners[2]);
      mIndices.push_back(corners[1]);
      mIndices.push_back(corners[0]);
   }
}

namespace
{
/// Takes out each point at the same place as the one after it around the ring: the two would make
/// an edge of length zero.
void dropRepeatedPoints(Vector<U32>& ids)
{
   // Runs from the end so that an erase does not shift the places still to be visited; the modulo
   // compares the last point with the first. At least one point is left.
   for (U32 k = ids.size(); k > 0 && ids.size() > 1; k--)
   {
      U32 index = k - 1;
      const p2tjs::Point& p = p2tjs::getPoint(ids[index]);
      const p2tjs::Point& q = p2tjs::getPoint(ids[(index + 1) % ids.size()]);
      if (p.x == q.x && p.y == q.y)
         ids.erase(index);
   }
}
} // namespace

// Handles the children of one record. A null context means that outer contours are expected, a
// non-null one that holes are. A hole is visited twice: the hole pass appends its records behind
// the outer contour's and adds it to the context, and the later ordinary pass writes its records
// again as a separate block and goes on to the islands inside. Both visits push a part without
// triangles. A square with one triangular hole thus gives three parts and 9 + 4 = 13 records.
void PolygonFill::fillLevel(const PolygonSet& set, U32 parent, p2tjs::SweepContext* context, bool holePass)
{
   const PolygonSet::Contour parentRecord = set.contours()[parent];
   for (U32 c = parentRecord.firstChild; c < parentRecord.firstChild + parentRecord.childCount; c++)
   {
      const PolygonSet::Contour contour = set.contours()[c];
      bool hole = contour.isHole();
      // Siblings are of one kind, so the first one that does not fit the context ends the level.
      if ((hole && !context) || (!hole && context))
         return;
      if ((!hole && holePass) || contour.vertexCount < 3)
         continue;
      // Tested before anything is written, because triangulate narrows corner positions to 16
      // bits. The contour is passed over together with its holes and islands, and its siblings are
      // still filled.
      if (!hole && !holePass && outlineRecordsOf(set, contour) > kMaxPartOutline)
      {
         Con::errorPrintf("PolygonFill::build - a part of %u outline records is too large to fill",
                          outlineRecordsOf(set, contour));
         mFailed = true;
         continue;
      }

      U32 firstOutline = mOutline.size();
      Vector<U32> ids;
      const PolygonSet::Vertex* vertices = set.vertices().address() + contour.firstVertex;
      U32 n = contour.vertexCount;
      for (U32 i = 0; i < n; i++)
      {
         Point2F v(vertices[i].x, vertices[i].y);
         U32 id = p2tjs::createPoint(F64(v.x), F64(v.y));
         ids.push_back(id);
         if (holePass)
            mPointIds.push_back(id);
         const PolygonSet::Vertex& previous = vertices[i == 0 ? n - 1 : i - 1];
         const PolygonSet::Vertex& next = vertices[i + 1 == n ? 0 : i + 1];
         // The normal is the mean of the two adjoining edges' perpendiculars. Coming from (0,0)
         // through (1,0) to (1,1), the edges give (0,-1) and (1,0), so the normal points along
         // (1,-1), away from the interior; the opposite winding would turn it inward.
         Point2F e1 = unitOrSame(v - Point2F(previous.x, previous.y));
         Point2F e2 = unitOrSame(Point2F(next.x, next.y) - v);
         Point2F a = normalised(Point2F(e1.y, -e1.x));
         Point2F b = normalised(Point2F(e2.y, -e2.x));
         Point2F normal = normalised((a + b) * 0.5f);
         OutlineRecord record;
         record.x = v.x;
         record.y = v.y;
         record.normalX = normal.x;
         record.normalY = normal.y;
         mOutline.push_back(record);
      }
      // Repeats the first vertex to close the ring. The explicit copy matters because push_back
      // may move the storage that the element lives in.
      mOutline.push_back(OutlineRecord(mOutline[firstOutline]));
      // A placeholder for the closing record, which keeps mPointIds in step with the outline.
      if (holePass)
         mPointIds.push_back(0);

      p2tjs::SweepContext* created = nullptr;
      if (hole && holePass)
      {
         // Shortens just the triangulator's list; the outline and mPointIds keep the repeated
         // vertices.
         dropRepeatedPoints(ids);
         if (ids.size() > 1)
            context->addHole(ids);
      }
      else
      {
         // Every vertex keeps its place, so a corner's position names its own outline record.
         mPointIds = ids;
         mPointIds.push_back(0);
         if (!hole)
         {
            dropRepeatedPoints(ids);
            created = new p2tjs::SweepContext(ids);
            mContexts.push_back(created);
         }
         // Has to run before triangulate: it adds the holes to the new context and appends their
         // ids to mPointIds. Under a hole the context is null and the islands are skipped in this
         // pass.
         fillLevel(set, c, created, true);
      }

      Part part;
      part.firstOutline = firstOutline;
      if (created)
      {
         part.firstIndex = mIndices.size();
         triangulate(*created);
         part.triangleCount = (mIndices.size() - part.firstIndex) / 3;
         if (part.triangleCount == 0)
            part.firstIndex = 0;
      }
      // Taken after the hole pass, so it covers the holes' records too, while outerCount stays at
      // the contour's own ring.
      part.outlineCount = mOutline.size() - firstOutline;
      part.outerCount = n + 1;
      mParts.push_back(part);

      // Has to come after triangulate, because the next level overwrites mPointIds. Below an outer
      // contour this visits the holes; below a hole, where no context was created, it fills the
      // islands.
      if (!holePass)
         fillLevel(set, c, created, false);
   }
}

void PolygonFill::getPartMeshCounts(U32 index, U32& vertexCount, U32& indexCount) const
{
   const Part& part = mParts[index];
   vertexCount = part.triangleCount ? part.outlineCount : 0;
   indexCount = part.triangleCount ? 3 * part.triangleCount : 0;
}

void PolygonFill::getPartOutlineCounts(U32 index, U32& vertexCount, U32& indexCount) const
{
   const Part& part = mParts[index];
   // Two vertices per record, but indices for the contour's own edges alone: the square with a
   // triangular hole needs 18 vertices and 6 * 4 = 24 indices.
   vertexCount = 2 * part.outlineCount;
   indexCount = 6 * (part.outerCount - 1);
}

U32 PolygonFill::writePartTriangles(U32 index, U16* destination, bool flip, U16 base) const
{
   const Part& part = mParts[index];
   for (U32 t = 0; t < part.triangleCount; t++)
   {
      const U16* corners = mIndices.address() + part.firstIndex + 3 * t;
      // The base is the part's first vertex in the shared buffer; flip reverses the corner order
      // and with it the facing.
      for (U32 k = 0; k < 3; k++)
         destination[3 * t + k] = U16(base + corners[flip ? 2 - k : k]);
   }
   return 3 * part.triangleCount;
}

U32 PolygonFill::writePartOutlineStrip(U32 index, U16* destination, bool flip, U16 base) const
{
   const Part& part = mParts[index];
   U32 written = 0;
   for (U32 s = 0; s + 1 < part.outerCount; s++)
   {
      // Neighbouring edges share a pair of vertices. With base 0, edge 1 starts at vertex 2 and
      // gives (2,3,4) and (4,3,5). The last edge ends on the closing record's pair.
      U16 v = U16(base + 2 * s);
      const U16 straight[6] = {v, U16(v + 1), U16(v + 2), U16(v + 2), U16(v + 1), U16(v + 3)};
      const U16 flipped[6] = {U16(v + 2), U16(v + 1), v, U16(v + 3), U16(v + 1), U16(v + 2)};
      for (U16 value : flip ? flipped : straight)
         destination[written++] = value;
   }
   return written;
}

U32 PolygonFill::writePartOutlineQuads(U32 index, U16* destination, bool skip, U16 base) const
{
   const Part& part = mParts[index];
   U32 written = 0;
   for (U32 s = 0; s + 1 < part.outerCount; s++)
   {
      // Here an edge has four vertices to itself, so edge 2 with base 0 uses 8 to 11. With skip
      // set nothing is written and the result is 0.
      U16 a = U16(base + 4 * s);
      if (skip)
         continue;
      const U16 quad[6] = {a, U16(a + 1), U16(a + 2), U16(a + 2), U16(a + 1), U16(a + 3)};
      for (U16 value : quad)
         destination[written++] = value;
   }
   return written;
}

// --- mesh sections -----------------------------------------------------------------------------------------

void MeshSections::totals(U32& vertexTotal, U32& indexTotal) const
{
   // Adds to what the arguments already hold, so the caller has to start them at zero.
   for (U32 i = 0; i < 8; i++)
   {
      vertexTotal += vertexCounts[i];
      indexTotal += indexCounts[i];
   }
}

void MeshSections::assign(MeshVertex* vertexBase, U16* indexBase)
{
   // The counts must be filled in first. Vertex counts of 4, 0 and 6 put the first three sections
   // at 0, 4 and 4: an empty section shares its start with the next one.
   for (U32 i = 0; i < 8; i++)
   {
      vertexCursors[i] = vertexBase;
      indexCursors[i] = indexBase;
      vertexBase += vertexCounts[i];
      indexBase += indexCounts[i];
   }
}

void MeshSections::offsets(U32 out[24]) const
{
   // Index offsets go to 0-7, vertex offsets to 8-15 and zeros to 16-23. They are measured between
   // the cursors as they stand, so moving a cursor after assign changes the result.
   for (U32 i = 0; i < 8; i++)
   {
      out[i] = U32(indexCursors[i] - indexCursors[0]);
      out[8 + i] = U32(vertexCursors[i] - vertexCursors[0]);
      out[16 + i] = 0;
   }
}

// --- view sweeps -------------------------------------------------------------------------------------------

namespace
{
Point2F sweepPoint(TurnState& state, const Point2F& origin, F32 radius, F32 heading, bool skipSeeThrough)
{
   F32 angle = heading * 3.1415927f / 180.0f;
   // Heading 0 points toward negative y and heading 90 toward positive x.
   Point2F far(origin.x + radius * std::sin(angle), origin.y - radius * std::cos(angle));
   gViewSweepCasts.fetch_add(1, std::memory_order_relaxed);
   state.castSegment(origin, far, nullptr, 1, false, false);
   F32 best = 999999.0f;
   Point2F result = far;
   // The nearest hit wins, and the far point stands if there is none. A hit without an object
   // blocks the view even when see-through objects are skipped.
   for (const SegmentHit& hit : state.hits)
   {
      if (skipSeeThrough && hit.object && hit.object->isSightPassable())
         continue;
      F32 distance = (hit.point - origin).len();
      if (distance < best)
      {
         best = distance;
         result = hit.point;
      }
   }
   return result;
}
} // namespace

void addViewSweep(const Point2F& origin, F32 radius, PolygonBuilder& builder, bool skipSeeThrough,
                  F32 startHeading, F32 endHeading)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   // Both headings move by whole turns, which keeps the span: -30 to 60 becomes 330 to 420.
   while (startHeading < 0.0f)
   {
      startHeading += 360.0f;
      endHeading += 360.0f;
   }
   Vector<Point2F> points;
   // The step is 360 / 128, so a sweep from 0 to 360 makes 128 wedges and 256 casts. The last
   // wedge is cut off at the end heading.
   for (F32 start = startHeading; start < endHeading; start += 2.8125f)
   {
      // Returning to the origin for each wedge makes the single contour a chain of triangles that
      // meet there.
      points.push_back(origin);
      F32 a2 = start + 2.8125f < endHeading ? start + 2.8125f : endHeading;
      points.push_back(sweepPoint(*state, origin, radius, start, skipSeeThrough));
      points.push_back(sweepPoint(*state, origin, radius, a2, skipSeeThrough));
   }
   builder.addContour(points, true);
}

U32 viewSweepCastCount()
{
   return gViewSweepCasts.load();
}
