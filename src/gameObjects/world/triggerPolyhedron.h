#pragma once

// The volume of triggers and physical zones: a parallelepiped given by a corner and three edge
// vectors, built as 8 points, 6 planes and 12 edges in a fixed order; its text form (console type
// TypeTriggerPolyhedron, twelve numbers) and its form in object updates.
//
// Update form: point count (U32), 3 x F32 each; plane count (U32), 4 x F32 each (normal, d); edge
// count (U32), 4 x U32 each (face, face, vertex, vertex). Counts above 256, counts whose entries
// do not fit in the bits left, values that are no finite numbers and edges naming faces or points
// past their lists are refused.

#include "console/dynamicTypes.h"
#include "math/mPolyhedron.h"
#include "renderBins/renderInst.h"

class BitStream;
struct ColorI;
class Convex;
class SceneObject;
class SceneRenderState;

namespace TriggerPolyhedron
{
/// The most entries a received list may hold.
const U32 MaxListEntries = 256;

/// The volume with corner 'origin' and edge vectors a, b, c; its planes face outward when a, b, c
/// are left-handed (a . (b x c) < 0).
void build(Polyhedron* out, const Point3F& origin, const Point3F& a, const Point3F& b, const Point3F& c);
/// Twelve numbers: corner, then the edge vectors as build takes them. False (value unchanged) when
/// fewer than twelve numbers are read.
bool parse(const char* text, Polyhedron* out);
/// The text form: the corner and the first three edges at point 0 in the order first, third,
/// second (which gives corner, a, b, c again for a built volume). A volume without points gives
/// ""; edges missing at point 0 give zero vectors. At most 'size' - 1 characters.
void format(const Polyhedron& polyhedron, char* buffer, U32 size);

void write(BitStream* stream, const Polyhedron& polyhedron);
/// False (stream in its error state, 'out' unspecified) when the update is refused.
bool read(BitStream* stream, Polyhedron* out);
/// Every value finite and every edge naming faces and points inside their lists.
bool isSound(const Polyhedron& polyhedron);
/// The bounding box of the points, or the cube -0.5 .. 0.5 without points.
Box3F objectBox(const Polyhedron& polyhedron);

/// The collision answer of a volume: unless the world query box misses the owner's object box
/// (scale divided out) or the working list of 'convex' already holds one, a box convex of the
/// object box joins the owner's ring and that working list. Unreferenced ones are dropped first.
void collectBoxConvex(SceneObject* owner, Convex* ring, const Box3F& box, Convex* convex);
/// Adds one editor render instance drawn by 'delegate' to the state's render pass, flagged
/// translucent or not and with the sort key that orders it among the editor overlays.
void submitVolume(SceneRenderState* state, const ObjectRenderInst::RenderDelegate& delegate,
                  bool translucent = false, U64 sortKey = 0);
/// Draws the volume at the owner's render transform and scale, filled in 'fill' and then as black
/// lines, blended, depth-tested without writing, both sides.
void drawVolume(const SceneObject* owner, const Polyhedron& polyhedron, const ColorI& fill);
} // namespace TriggerPolyhedron

DefineConsoleType(TypeTriggerPolyhedron, Polyhedron)
