#pragma once

// What a flat light of the level sees: the part of the disc of its radius visible from its centre
// when the wall outline edges block the view, found by an angular sweep over the edges. The output
// is two points per visible triangle; the third corner of each is the centre.

#include "core/util/dataChunker.h"
#include "core/util/vector.h"
#include "game/world/wallLineRecord.h"
#include "math/mColor.h"
#include "math/mPoint2.h"

struct LightEndpoint
{
   F32 x = 0.0f;
   F32 y = 0.0f;
   S32 segment = -1;
   /// atan2 of the offset from the centre, in (-pi, pi].
   F32 angle = 0.0f;
   /// The sweep meets this end of its segment first.
   bool begin = false;
};

struct LightSegment
{
   LightEndpoint* first = nullptr;
   LightEndpoint* second = nullptr;
   Point2F normal;
   /// Faces away from the sweep's centre in the current sweep.
   bool culled = false;
};

struct LightOutputPoint
{
   F32 x = 0.0f;
   F32 y = 0.0f;
   ColorI colour;
};

class LightVisibility
{
public:
   /// Size of the blocks the endpoints are taken from.
   static const S32 kPoolChunkSize = 0x3FF0;

   LightVisibility();
   LightVisibility(const LightVisibility&) = delete;
   LightVisibility& operator=(const LightVisibility&) = delete;

   /// The whole computation for a light at 'centre': reset, the clip square, the edges when given,
   /// the rim, the centre and the sweep.
   void build(const Point2F& centre, F32 radius, const Vector<OutlineEdge>* edges, bool rejectBackfacing);
   /// Empties the segments, endpoints and output and releases the endpoint blocks.
   void reset();
   /// The square outside which segments are dropped: (centre - radius) with sides 2 x radius.
   void setClipSquare(const Point2F& position, F32 radius);
   /// Adds a segment unless its ends are equal or it lies wholly outside the clip square.
   void addSegment(const Point2F& a, const Point2F& b, const Point2F& normal);
   /// Adds every edge not excluded from light occlusion, facing along its outward perpendicular.
   void addWallEdges(const Vector<OutlineEdge>& edges);
   /// The rim: a 64-sided polygon of circumradius 'radius' around the position, the angle step summed
   /// in single precision, every side facing outwards.
   void addRim(const Point2F& position, F32 radius);
   /// Stores the centre and gives every endpoint its angle and begin flag as seen from it.
   void setCentre(const Point2F& centre);
   /// Rebuilds the output: two passes over the endpoints in angle order, keeping the open segments
   /// nearest first; the second pass emits a triangle whenever the nearest segment changes. With
   /// 'rejectBackfacing' segments facing the centre are culled.
   void sweep(bool rejectBackfacing);
   /// Appends the two far corners of the triangle between the angles, on the segment's line or,
   /// without a segment, on the rim chord.
   void addTriangle(F32 angle1, F32 angle2, const LightSegment* segment);
   /// Whether segment a hides segment b as seen from c.
   static bool segmentInFront(const LightSegment& a, const LightSegment& b, const Point2F& c);

   Vector<LightSegment> segments;
   Vector<LightEndpoint*> endpoints;
   Vector<LightOutputPoint> output;
   Point2F centre;
   F32 radius = 0.0f;
   F32 clipX = 0.0f;
   F32 clipY = 0.0f;
   F32 clipWidth = 0.0f;
   F32 clipHeight = 0.0f;

private:
   LightEndpoint* takeEndpoint();

   DataChunker mPool;
};

/// Whether segment (a, b)-(c, d) meets segment (e, f)-(g, h), both fractions in [0, 1]; the
/// crossing point is written when asked for.
bool segmentsCross(F32 a, F32 b, F32 c, F32 d, F32 e, F32 f, F32 g, F32 h, Point2F* crossing = nullptr);
/// Crossing-number test of the point against the triangle.
bool pointInTriangle2D(const Point2F& point, const Point2F& a, const Point2F& b, const Point2F& c);
/// v scaled to length 1; the zero vector stays zero.
Point2F unitOrZero(const Point2F& v);
/// Endpoint order of the sweep: by angle, and at equal angles begin ends first. -1, 0 or 1.
S32 compareLightEndpoints(const LightEndpoint* p, const LightEndpoint* q);
