/*
 * Takes closed contours in game units into Clipper's integer space, runs a boolean or offset
 * operation there and writes the result back as the flat records of a PolygonSet. The add methods
 * end in addPoints, which scales the points and hands Clipper one path; build then executes on the
 * paths gathered so far. convertNode walks the resulting tree into the set, starting from a root
 * record that must already be there. closeNarrowGaps is static and works apart from the builder's
 * own clipper and tree.
 */
#include "game/world/polygonBuilder.h"

#include "core/util/consoleSeam.h"
#include "game/world/polygonSet.h"
#include "math/mMatrix.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

// The system's Clipper library is built with 64-bit coordinates and no third coordinate; a
// different build would not match its ABI.
static_assert(sizeof(ClipperLib::IntPoint) == 16, "Clipper must be used without use_xyz or use_int32");

namespace
{
// One game unit is 18 integer steps, so truncation can move a coordinate by almost 1/18, about
// 0.055 units.
const F64 kClipperScale = 18.0;
// Clipper's largest accepted coordinate.
const F64 kClipperRange = 4611686018427387903.0;

/// The clipper's integer for a coordinate, cut toward zero, or rounded where the coordinate came out
/// of the clipper's integers (rounding takes it back exactly); false for a non-finite or huge one.
bool toClipper(F32 value, ClipperLib::cInt& out, bool rounded = false)
{
   F64 scaled = F64(value) * kClipperScale;
   // Casting a non-finite or out-of-range double to an integer is undefined, so this test has to
   // come before the cast.
   if (!std::isfinite(scaled) || std::fabs(scaled) > kClipperRange)
      return false;
   // Eleven steps leave fromClipper as a float just under 11/18, which scales to about 10.9999999:
   // truncation would give 10, rounding gives 11 again.
   out = ClipperLib::cInt(rounded ? std::round(scaled) : std::trunc(scaled));
   return true;
}

Point2F fromClipper(const ClipperLib::IntPoint& point)
{
   return Point2F(F32(F64(point.X) * (1.0 / kClipperScale)), F32(F64(point.Y) * (1.0 / kClipperScale)));
}

Point2F transformed(const MatrixF& m, const Point2F& p)
{
   // Entries 2 and 6 are left out, which treats the point as lying at z = 0.
   return Point2F(m[0] * p.x + m[1] * p.y + m[3], m[4] * p.x + m[5] * p.y + m[7]);
}

F32 distanceBetween(const Point2F& a, const Point2F& b)
{
   return (a - b).len();
}

/// Converts one result node into contour record 'index', then its children, depth first.
void convertNode(const ClipperLib::PolyNode& node, U32 index, PolygonSet& out)
{
   ClipperLib::Path cleaned;
   // The distance is in integer steps: 1.415 is just over the diagonal of one grid cell, about
   // 0.08 units. The tree's root has an empty contour, so its record gets no vertices.
   ClipperLib::CleanPolygon(node.Contour, cleaned, 1.415);
   Vector<PolygonSet::Vertex>& vertices = out.vertices();
   PolygonSet::Contour& record = out.contours()[index];
   record.firstVertex = vertices.size();
   // Starts as an upper count; each point refused below takes one off, so it ends equal to the
   // number of vertices pushed.
   record.vertexCount = U32(cleaned.size());
   Point2F first;
   Point2F lastTaken;
   bool anyTaken = false;
   for (size_t i = 0; i < cleaned.size(); i++)
   {
      Point2F point = fromClipper(cleaned[i]);
      if (i == 0)
         first = point;
      // A point 3 steps (0.167 units) from the last kept one is dropped, one 4 steps away (0.222)
      // stays. The last point must also be at least 0.1 from the first, since the closing edge
      // joins those two. A tiny contour can end with fewer than three vertices; PolygonFill skips
      // such a record.
      bool take = !anyTaken || distanceBetween(point, lastTaken) >= 0.2f;
      if (take && i + 1 == cleaned.size())
         take = point != first && distanceBetween(point, first) >= 0.1f;
      if (!take)
      {
         record.vertexCount--;
         continue;
      }
      vertices.push_back(PolygonSet::Vertex{point.x, point.y, 0.0f});
      out.extendBox(point.x, point.y);
      lastTaken = point;
      anyTaken = true;
   }
   U32 childCount = U32(node.ChildCount());
   // The children get one consecutive block before any of them is converted, because a record
   // stores just a first child and a count. Two outer contours, the first with a hole, become
   // records 1 and 2, with the hole at 3.
   U32 firstChild = out.contours().size();
   PolygonSet::Contour& again = out.contours()[index];
   again.childCount = U16(childCount);
   // Clipper counts the root, which has no parent, as a hole, so record 0 carries flag 1 just as
   // in PolygonSet::fromPoints, and the levels alternate below it.
   again.flags = node.IsHole() ? 1 : 0;
   again.firstChild = firstChild;
   // Growing the list can move its storage, so the record references above are not used past this
   // line and the children are reached by index.
   out.contours().increment(childCount);
   for (U32 c = 0; c < childCount; c++)
      out.contours()[firstChild + c] = PolygonSet::Contour();
   for (U32 c = 0; c < childCount; c++)
      convertNode(*node.Childs[c], firstChild + c, out);
}

/// Reverses the point order of the node's contour and of all its descendants'.
void reverseContours(ClipperLib::PolyNode& node)
{
   // Point order decides to which side PolygonFill's outline normals point, so the sets from build
   // and from closeNarrowGaps have to wind alike.
   std::reverse(node.Contour.begin(), node.Contour.end());
   for (ClipperLib::PolyNode* child : node.Childs)
      reverseContours(*child);
}
} // namespace

PolygonBuilder::PolygonBuilder() = default;

PolygonBuilder::~PolygonBuilder()
{
   delete mClipper;
   delete mTree;
}

// Drops the paths gathered so far and the last result tree. A build leaves the paths in place, so
// without a reset the next build works on the old contours plus those added since.
void PolygonBuilder::reset()
{
   delete mClipper;
   delete mTree;
   mTree = nullptr;
   mClipper = new ClipperLib::Clipper();
   mClipper->ReverseSolution(true);
}

// One refused coordinate drops the whole contour, since Clipper is given nothing until the loop is
// through. A closed path of fewer than three points is turned down by AddPath's return value,
// which is not read here, so it adds nothing and prints nothing.
void PolygonBuilder::addPoints(const Point2F* points, U32 count, bool subject)
{
   if (!mClipper)
      reset();
   ClipperLib::Path path;
   path.reserve(count);
   for (U32 i = 0; i < count; i++)
   {
      ClipperLib::IntPoint point;
      if (!toClipper(points[i].x, point.X) || !toClipper(points[i].y, point.Y))
      {
         // Refused before conversion: a non-finite or huge coordinate cannot become an integer.
         Con::errorPrintf("clipper.AddPaths, something went wrong\n");
         return;
      }
      path.push_back(point);
   }
   try
   {
      mClipper->AddPath(path, subject ? ClipperLib::ptSubject : ClipperLib::ptClip, true);
   }
   catch (...)
   {
      Con::errorPrintf("clipper.AddPaths, something went wrong\n");
   }
}

void PolygonBuilder::addContour(Vector<Point2F> points, bool subject)
{
   addPoints(points.address(), points.size(), subject);
}

void PolygonBuilder::addContour3D(Vector<Point3F> points, bool subject)
{
   Vector<Point2F> flat;
   flat.reserve(points.size());
   for (const Point3F& point : points)
      flat.push_back(Point2F(point.x, point.y));
   addPoints(flat.address(), flat.size(), subject);
}

void PolygonBuilder::addTransformedContour(Vector<Point2F> points, bool subject, const MatrixF& matrix)
{
   // The vector is this method's own copy, so the caller's points stay as they were.
   for (Point2F& point : points)
      point = transformed(matrix, point);
   addPoints(points.address(), points.size(), subject);
}

void PolygonBuilder::addRect(const RectF& r, bool subject, const MatrixF& matrix)
{
   // The corners are transformed one by one, so a rotated rectangle goes in as a true
   // quadrilateral and not as its bounding box.
   const Point2F corners[4] = {
       transformed(matrix, r.point),
       transformed(matrix, Point2F(r.point.x, r.point.y + r.extent.y)),
       transformed(matrix, r.point + r.extent),
       transformed(matrix, Point2F(r.point.x + r.extent.x, r.point.y)),
   };
   addPoints(corners, 4, subject);
}

void PolygonBuilder::addPolygonSet(const PolygonSet& set, bool subject)
{
   if (set.contours().empty())
      return;
   // Depth first from the root: each record's path, then its children.
   Vector<U32> pending;
   // Record 0 is the root; its empty path is turned down by Clipper without effect.
   pending.push_back(0);
   while (!pending.empty())
   {
      U32 index = pending.last();
      pending.pop_back();
      const PolygonSet::Contour& contour = set.contours()[index];
      Vector<Point2F> points = set.contourPoints(index);
      // Holes go in with the same role as their outer contours. Under the non-zero rule a hole
      // wound against its outer sums to 1 - 1 = 0 and stays open.
      addPoints(points.address(), points.size(), subject);
      // Pushed last to first, so that they are popped in their stored order.
      for (U32 c = contour.childCount; c > 0; c--)
         pending.push_back(contour.firstChild + c - 1);
   }
}

bool PolygonBuilder::build(PolygonSet& out, S32 clipType, bool strictlySimple)
{
   if (!mClipper)
      reset();
   delete mTree;
   mTree = new ClipperLib::PolyTree();
   out.clear();
   mClipper->StrictlySimple(strictlySimple);
   bool executed = false;
   try
   {
      executed = mClipper->Execute(ClipperLib::ClipType(clipType), *mTree, ClipperLib::pftNonZero,
                                   ClipperLib::pftNonZero);
   }
   catch (...)
   {
      executed = false;
   }
   if (!executed)
      return false;
   // convertNode fills a record that exists already, so the root is pushed first. An empty result
   // still leaves this one record in the set.
   out.contours().push_back(PolygonSet::Contour());
   convertNode(*mTree, 0, out);
   out.setBuildStamp(takePolygonBuildStamp());
   return true;
}

// The set and the output must be different objects, because the output is cleared before the set
// is read.
bool PolygonBuilder::closeNarrowGaps(const PolygonSet& set, F32 width, PolygonSet& out)
{
   out.clear();
   // The set's points came out of the clipper's integers: they are rounded back.
   ClipperLib::Paths paths;
   for (U32 c = 0; c < set.contours().size(); c++)
   {
      ClipperLib::Path path;
      for (const Point2F& point : set.contourPoints(c))
      {
         ClipperLib::IntPoint converted;
         if (!toClipper(point.x, converted.X, true) || !toClipper(point.y, converted.Y, true))
            return false;
         path.push_back(converted);
      }
      // This also passes over the root record, which has no points.
      if (path.size() >= 3)
         paths.push_back(path);
   }
   // Half the width in integer steps: a width of 2 gives 18 steps, so two facing edges move one
   // unit each and a gap narrower than 2 disappears. A hole that narrow is filled as well.
   const F64 reach = F64(width) * 0.5 * kClipperScale;
   ClipperLib::PolyTree tree;
   try
   {
      ClipperLib::ClipperOffset grow;
      // Mitred joins keep right-angled corners sharp, so the shrink brings them back to where they
      // were.
      grow.AddPaths(paths, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
      ClipperLib::Paths grown;
      grow.Execute(grown, reach);
      ClipperLib::ClipperOffset shrink;
      shrink.AddPaths(grown, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
      shrink.Execute(tree, -reach);
   }
   catch (...)
   {
      return false;
   }
   // The offset winds its results the other way from the builder's reversed solutions.
   reverseContours(tree);
   out.contours().push_back(PolygonSet::Contour());
   convertNode(tree, 0, out);
   out.setBuildStamp(takePolygonBuildStamp());
   return true;
}

bool PolygonBuilder::buildPolygonSet(PolygonSet& out, bool intersect, bool strictlySimple)
{
   return build(out, intersect ? ClipperLib::ctIntersection : ClipperLib::ctDifference, strictlySimple);
}

bool PolygonBuilder::buildUnion(PolygonSet& out, bool strictlySimple)
{
   // The result covers the clip paths' area as well as the subjects'.
   return build(out, ClipperLib::ctUnion, strictlySimple);
}
