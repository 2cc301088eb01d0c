/*
 * Builds a parallelepiped volume and carries it between three forms: point, plane and edge lists
 * in memory, the twelve-number field text, and the bit stream of object updates. Text goes through
 * parse into build, and format recovers the vectors by walking the edges in the order kEdges lays
 * down, so these have to change together. write and read likewise share one field order, and read
 * accepts a volume only after isSound passes it. The remaining functions turn a volume into a
 * bounding box, a collision piece or an editor drawing.
 */
#include "gameObjects/world/triggerPolyhedron.h"

#include "collision/boxConvex.h"
#include "console/console.h"
#include "console/engineAPI.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneSpace.h"

#include <cmath>
#include <cstdio>

namespace
{
// Rows hold face, face, vertex, vertex, indexing the planes and points in the order build stores
// them. Row {0, 4, 1, 5} is the edge from origin + a to origin + a + c, where planes 0 and 4 meet.
// The rows touching point 0 are 0, 3 and 6 and lead to a, c and b in that order, which format
// relies on.
const U32 kEdges[12][4] = {
    {0, 1, 0, 1}, {0, 4, 1, 5}, {0, 3, 5, 3}, {0, 2, 3, 0}, {3, 2, 3, 6}, {2, 5, 6, 2},
    {2, 1, 2, 0}, {4, 1, 1, 4}, {1, 5, 4, 2}, {4, 5, 4, 7}, {3, 4, 5, 7}, {3, 5, 7, 6},
};

PlaneF planeThrough(Point3F normal, const Point3F& point)
{
   // Parallel or zero edge vectors give a zero cross product. Normalizing that would divide by
   // zero, so a flat volume gets an upward normal instead.
   if (normal.lenSquared() == 0.0f)
      normal.set(0.0f, 0.0f, 1.0f);
   else
      normal.normalize();
   // A point p lies on the plane when normal . p + d is 0, hence the negated dot product.
   return PlaneF(normal.x, normal.y, normal.z, -mDot(normal, point));
}

bool finite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// A count off the wire: at most 256 and with room for its entries in the bits left.
bool readCount(BitStream* stream, U32 entryBits, U32* count)
{
   stream->readU32(*count);
   // The limit is tested before the multiplication, and the room test comes before callers size a
   // list, so a bad count never causes an allocation. Eight points, for example, need 8 * 96 = 768
   // bits still to be read.
   if (stream->hasError() || *count > TriggerPolyhedron::MaxListEntries ||
       S64(*count) * entryBits > stream->readRoomBits())
   {
      stream->setError();
      return false;
   }
   return true;
}
} // namespace

namespace TriggerPolyhedron
{
void build(Polyhedron* out, const Point3F& origin, const Point3F& a, const Point3F& b, const Point3F& c)
{
   out->pointList.setSize(8);
   out->pointList[0] = origin;
   out->pointList[1] = origin + a;
   out->pointList[2] = origin + b;
   out->pointList[3] = origin + c;
   out->pointList[4] = origin + a + b;
   out->pointList[5] = origin + a + c;
   out->pointList[6] = origin + b + c;
   out->pointList[7] = origin + a + b + c;
   const Point3F& far = out->pointList[7];
   out->planeList.setSize(6);
   // Planes 0 to 2 pass through the corner and 3 to 5 through the opposite point with the cross
   // products reversed. With origin 0, a = (1,0,0), b = (0,-1,0) and c = (0,0,1), plane 0 has
   // normal (0,1,0) and d 0, plane 5 has (0,-1,0) and d -1. The inner point (0.5,-0.5,0.5) gives
   // -0.5 on both, so negative means inside.
   out->planeList[0] = planeThrough(mCross(c, a), origin);
   out->planeList[1] = planeThrough(mCross(a, b), origin);
   out->planeList[2] = planeThrough(mCross(b, c), origin);
   out->planeList[3] = planeThrough(mCross(b, a), far);
   out->planeList[4] = planeThrough(mCross(c, b), far);
   out->planeList[5] = planeThrough(mCross(a, c), far);
   out->edgeList.setSize(12);
   for (U32 i = 0; i < 12; i++)
   {
      out->edgeList[i].face[0] = kEdges[i][0];
      out->edgeList[i].face[1] = kEdges[i][1];
      out->edgeList[i].vertex[0] = kEdges[i][2];
      out->edgeList[i].vertex[1] = kEdges[i][3];
   }
}

bool parse(const char* text, Polyhedron* out)
{
   F32 v[12];
   // The numbers land in a local array first, so text that stops early never touches the output.
   // Anything after the twelfth number is ignored.
   if (std::sscanf(text, "%g %g %g %g %g %g %g %g %g %g %g %g", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                   &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]) != 12)
      return false;
   build(out, Point3F(v[0], v[1], v[2]), Point3F(v[3], v[4], v[5]), Point3F(v[6], v[7], v[8]),
         Point3F(v[9], v[10], v[11]));
   return true;
}

void format(const Polyhedron& polyhedron, char* buffer, U32 size)
{
   if (size == 0)
      return;
   buffer[0] = '\0';
   if (polyhedron.pointList.empty())
      return;
   const Point3F& origin = polyhedron.pointList[0];
   Point3F vectors[3] = {Point3F::Zero, Point3F::Zero, Point3F::Zero};
   U32 found = 0;
   for (const Polyhedron::Edge& edge : polyhedron.edgeList)
   {
      if (found == 3)
         break;
      // Edges that do not touch point 0 say nothing about the three vectors.
      if (edge.vertex[0] != 0 && edge.vertex[1] != 0)
         continue;
      const U32 other = edge.vertex[0] == 0 ? edge.vertex[1] : edge.vertex[0];
      if (other < polyhedron.pointList.size())
         vectors[found] = polyhedron.pointList[other] - origin;
      // Counted even when the far vertex is out of range, so that slot stays a zero vector and the
      // later ones keep their positions.
      found++;
   }
   // In a built volume the edges at point 0 arrive as a, c, b, so the last two are swapped back
   // here. Without the swap, each pass through text would exchange b and c and turn the planes
   // inward.
   const Point3F& a = vectors[0];
   const Point3F& b = vectors[2];
   const Point3F& c = vectors[1];
   std::snprintf(buffer, size, "%7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f %7.7f",
                 origin.x, origin.y, origin.z, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
}

void write(BitStream* stream, const Polyhedron& polyhedron)
{
   // Each count precedes its entries, and the lists go out as points, planes, edges. read takes
   // them in this order, so a change on one side breaks the other.
   stream->writeU32(U32(polyhedron.pointList.size()));
   for (const Point3F& point : polyhedron.pointList)
   {
      stream->writeF32(point.x);
      stream->writeF32(point.y);
      stream->writeF32(point.z);
   }
   stream->writeU32(U32(polyhedron.planeList.size()));
   for (const PlaneF& plane : polyhedron.planeList)
   {
      stream->writeF32(plane.x);
      stream->writeF32(plane.y);
      stream->writeF32(plane.z);
      stream->writeF32(plane.d);
   }
   stream->writeU32(U32(polyhedron.edgeList.size()));
   for (const Polyhedron::Edge& edge : polyhedron.edgeList)
   {
      stream->writeU32(edge.face[0]);
      stream->writeU32(edge.face[1]);
      stream->writeU32(edge.vertex[0]);
      stream->writeU32(edge.vertex[1]);
   }
}

bool read(BitStream* stream, Polyhedron* out)
{
   out->clear();
   U32 count = 0;
   // 96 is three 32-bit floats; the later 128 is four 32-bit values, for planes and for edges
   // alike.
   if (!readCount(stream, 96, &count))
      return false;
   out->pointList.setSize(count);
   for (Point3F& point : out->pointList)
   {
      stream->readF32(point.x);
      stream->readF32(point.y);
      stream->readF32(point.z);
   }
   if (!readCount(stream, 128, &count))
      return false;
   out->planeList.setSize(count);
   for (PlaneF& plane : out->planeList)
   {
      stream->readF32(plane.x);
      stream->readF32(plane.y);
      stream->readF32(plane.z);
      stream->readF32(plane.d);
   }
   if (!readCount(stream, 128, &count))
      return false;
   out->edgeList.setSize(count);
   for (Polyhedron::Edge& edge : out->edgeList)
   {
      stream->readU32(edge.face[0]);
      stream->readU32(edge.face[1]);
      stream->readU32(edge.vertex[0]);
      stream->readU32(edge.vertex[1]);
   }
   // Edges can be checked only now, when the lists they index are complete. The output already
   // holds the refused data at this point, so callers must not use it after false.
   if (stream->hasError() || !isSound(*out))
   {
      stream->setError();
      return false;
   }
   return true;
}

bool isSound(const Polyhedron& polyhedron)
{
   for (const Point3F& point : polyhedron.pointList)
      if (!finite(point))
         return false;
   for (const PlaneF& plane : polyhedron.planeList)
      if (!finite(Point3F(plane.x, plane.y, plane.z)) || !std::isfinite(plane.d))
         return false;
   // Indices are unsigned, so one comparison covers the range: with 8 points, 7 passes and 8
   // fails. Empty lists pass, but an edge without points or planes does not.
   const U32 faces = polyhedron.planeList.size();
   const U32 points = polyhedron.pointList.size();
   for (const Polyhedron::Edge& edge : polyhedron.edgeList)
      if (edge.face[0] >= faces || edge.face[1] >= faces || edge.vertex[0] >= points ||
          edge.vertex[1] >= points)
         return false;
   return true;
}

Box3F objectBox(const Polyhedron& polyhedron)
{
   if (polyhedron.pointList.empty())
      return Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   // The box starts inside out, so the first point, if within these limits, sets both corners and
   // later points widen it.
   Box3F box(Point3F(1e10f, 1e10f, 1e10f), Point3F(-1e10f, -1e10f, -1e10f));
   for (const Point3F& point : polyhedron.pointList)
      box.extend(point);
   return box;
}

void collectBoxConvex(SceneObject* owner, Convex* ring, const Box3F& box, Convex* convex)
{
   // Done before the overlap test, so unused pieces are dropped even when this query finds
   // nothing.
   ring->deleteUnreferenced();
   Box3F local = box;
   // The world transform carries no scale, so the box is first moved into object space and then
   // divided by scale. At scale 2 with no rotation or offset, a world range of 2 to 4 becomes 1 to
   // 2.
   owner->getWorldTransform().mul(local);
   const Point3F& scale = owner->getScale();
   for (U32 axis = 0; axis < 3; axis++)
   {
      local.minExtents[axis] /= scale[axis];
      local.maxExtents[axis] /= scale[axis];
   }
   const Box3F& objBox = owner->getObjBox();
   if (!local.isOverlapped(objBox) || convex->findInWorkingList(BoxConvexKind, owner))
      return;
   BoxConvex* piece = new BoxConvex;
   piece->mObject = owner;
   piece->mCenter = objBox.getCenter();
   // The convex takes half extents: an object box from -0.5 to 0.5 gives 0.5 on that axis.
   piece->mSize = (objBox.maxExtents - objBox.minExtents) * 0.5f;
   ring->insertInRing(piece);
   convex->linkToWorkingList(piece);
}

void submitVolume(SceneRenderState* state, const ObjectRenderInst::RenderDelegate& delegate, bool translucent,
                  U64 sortKey)
{
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   // The type has to be set before addInstance, which uses it to sort the instance into a render
   // bin.
   inst->type = RenderInstType::Editor().key();
   inst->isTranslucent = translucent;
   inst->sortKey = sortKey;
   inst->renderDelegate = delegate;
   pass->addInstance(inst);
}

void drawVolume(const SceneObject* owner, const Polyhedron& polyhedron, const ColorI& fill)
{
   SceneSpace::drawEditorBody(owner, polyhedron, fill, ColorI(0, 0, 0, 255));
}
} // namespace TriggerPolyhedron

ConsoleType(Polyhedron, TypeTriggerPolyhedron, Polyhedron, nullptr);
ConsoleGetType(TypeTriggerPolyhedron)
{
   // The text of a field is taken from a console return buffer of 1024 bytes.
   char text[1024];
   // Even twelve values of the largest float magnitude fit: sign, 39 digits, point and 7 decimals
   // make 48 characters each, 587 with the spaces.
   TriggerPolyhedron::format(*static_cast<const Polyhedron*>(dptr), text, sizeof(text));
   return Con::cstringToReturnBuffer(text);
}
ConsoleSetType(TypeTriggerPolyhedron)
{
   // All twelve numbers must arrive as one string; separate arguments leave the field as it was.
   if (argc != 1)
   {
      Con::normalPrintf("(TypeTriggerPolyhedron) multiple args not supported for polyhedra");
      return;
   }
   if (!TriggerPolyhedron::parse(argv[0], static_cast<Polyhedron*>(dptr)))
      Con::normalPrintf("Bad polyhedron!");
}
