#pragma once

// Builds PolygonSets through Clipper: closed contours are added as subject or clip paths (game
// coordinates scaled by 18 and truncated to integers), one boolean operation runs with the
// non-zero fill rule, and the nested result is cleaned, thinned and flattened into the set.
// Every user constructs, resets, adds, builds and destroys.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "platform/types.h"

class MatrixF;
class PolygonSet;

namespace ClipperLib
{
class Clipper;
class PolyTree;
} // namespace ClipperLib

class PolygonBuilder
{
public:
   PolygonBuilder();
   ~PolygonBuilder();
   PolygonBuilder(const PolygonBuilder&) = delete;
   PolygonBuilder& operator=(const PolygonBuilder&) = delete;

   /// A new clipper (reverse solution on); must run before the first add.
   void reset();

   void addContour(Vector<Point2F> points, bool subject);
   void addContour3D(Vector<Point3F> points, bool subject);
   void addTransformedContour(Vector<Point2F> points, bool subject, const MatrixF& matrix);
   void addRect(const RectF& rect, bool subject, const MatrixF& matrix);
   void addPolygonSet(const PolygonSet& set, bool subject);

   /// Subjects minus clips, or their intersection; false (the set left empty) when clipping fails.
   bool buildPolygonSet(PolygonSet& out, bool intersect, bool strictlySimple);
   bool buildUnion(PolygonSet& out, bool strictlySimple);

   /// The set with every slit and contact narrower than 'width' (game units) closed: grown by half
   /// the width, then shrunk by as much. An outline that touches itself becomes an outer contour and
   /// its hole. False (the set left empty) when clipping fails.
   static bool closeNarrowGaps(const PolygonSet& set, F32 width, PolygonSet& out);

private:
   /// Converts and adds one closed path; refuses coordinates Clipper cannot take.
   void addPoints(const Point2F* points, U32 count, bool subject);
   bool build(PolygonSet& out, S32 clipType, bool strictlySimple);

   ClipperLib::Clipper* mClipper = nullptr;
   ClipperLib::PolyTree* mTree = nullptr;
};
