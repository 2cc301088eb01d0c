/*
 * Lets a scene object take its volume from planes, points and edges instead of its object box.
 * Records come one at a time as text through three fields, or as a whole body in a network update;
 * both clear mIsBox. The body is checked when the object is added, or on receipt if it already is,
 * and an unusable one is replaced by the box. A box body is neither saved nor sent, since onAdd
 * rebuilds it from the object box.
 */
#include "scene/zones/scenePolyhedralObject.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "core/stream/stream.h"
#include "scene/sceneSpace.h"
#include "scene/zones/sceneSimpleZone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace ScenePolyhedron
{
namespace
{
bool finite(F32 value)
{
   return std::isfinite(value);
}

bool finitePoint(const Point3F& p)
{
   return finite(p.x) && finite(p.y) && finite(p.z);
}

void refuse(const char* field, const char* text, const char* objectName)
{
   // The name and the text may both be null; each is printed as an empty string then.
   Con::errorPrintf("%s - bad %s '%s'", objectName ? objectName : "", field, text ? text : "");
}

void writeLine(Stream& stream, U32 indent, const char* line)
{
   // Three spaces for each level of indent.
   std::string text(indent * 3, ' ');
   text += line;
   text += "\r\n";
   stream.writeBytes(U32(text.size()), text.data());
}
} // namespace

Polyhedron fromBox(const Box3F& box)
{
   Polyhedron body;
   const Point3F& lo = box.minExtents;
   const Point3F& hi = box.maxExtents;
   // Points 0 to 3 go round the bottom and 4 to 7 round the top in the same order, so point i + 4
   // lies straight above point i. The edges below rely on this.
   for (U32 layer = 0; layer < 2; layer++)
   {
      const F32 z = layer ? hi.z : lo.z;
      body.pointList.push_back(Point3F(lo.x, lo.y, z));
      body.pointList.push_back(Point3F(lo.x, hi.y, z));
      body.pointList.push_back(Point3F(hi.x, hi.y, z));
      body.pointList.push_back(Point3F(hi.x, lo.y, z));
   }
   // Normals point inward, so a point inside has no negative distance. With x from -1 to 3, x = 0
   // gives 1 and 3 for the two x planes, while x = 4 gives -1 for the second. Planes 0 to 3 are
   // the sides, 4 the bottom and 5 the top; side i holds the bottom points i and i + 1, wrapping
   // round.
   body.planeList.push_back(PlaneF(Point3F(1.0f, 0.0f, 0.0f), -lo.x));
   body.planeList.push_back(PlaneF(Point3F(0.0f, -1.0f, 0.0f), hi.y));
   body.planeList.push_back(PlaneF(Point3F(-1.0f, 0.0f, 0.0f), hi.x));
   body.planeList.push_back(PlaneF(Point3F(0.0f, 1.0f, 0.0f), -lo.y));
   body.planeList.push_back(PlaneF(Point3F(0.0f, 0.0f, 1.0f), -lo.z));
   body.planeList.push_back(PlaneF(Point3F(0.0f, 0.0f, -1.0f), hi.z));
   // Each pass adds a bottom, a top and an upright edge, twelve in all. For i = 0, n is 1 and p is
   // 3: the bottom edge joins points 1 and 0 between faces 0 and 4, the top edge joins 5 and 4
   // between faces 5 and 0, and the upright joins 4 and 0 between faces 3 and 0.
   for (U32 i = 0; i < 4; i++)
   {
      const U32 n = (i + 1) % 4;
      const U32 p = (i + 3) % 4;
      body.edgeList.push_back(Polyhedron::Edge{{i, 4}, {n, i}});
      body.edgeList.push_back(Polyhedron::Edge{{5, i}, {n + 4, i + 4}});
      body.edgeList.push_back(Polyhedron::Edge{{p, i}, {i + 4, i}});
   }
   return body;
}

bool appendPlane(Polyhedron& body, const char* text, const char* objectName)
{
   if (body.planeList.size() >= MaxEntries)
   {
      refuse("plane", text, objectName);
      return false;
   }
   float x, y, z, d;
   // The values are looked at only after all four have been read. The finite tests are needed
   // because sscanf accepts "inf" and "nan" as numbers. Text after the fourth number is ignored.
   if (!text || std::sscanf(text, "%g %g %g %g", &x, &y, &z, &d) != 4 || !finite(x) || !finite(y) ||
       !finite(z) || !finite(d))
   {
      refuse("plane", text, objectName);
      return false;
   }
   body.planeList.push_back(PlaneF(Point3F(x, y, z), d));
   return true;
}

bool appendPoint(Polyhedron& body, const char* text, const char* objectName)
{
   if (body.pointList.size() >= MaxEntries)
   {
      refuse("point", text, objectName);
      return false;
   }
   float x, y, z;
   if (!text || std::sscanf(text, "%g %g %g", &x, &y, &z) != 3 || !finitePoint(Point3F(x, y, z)))
   {
      refuse("point", text, objectName);
      return false;
   }
   body.pointList.push_back(Point3F(x, y, z));
   return true;
}

bool appendEdge(Polyhedron& body, const char* text, const char* objectName)
{
   if (body.edgeList.size() >= MaxEntries)
   {
      refuse("edge", text, objectName);
      return false;
   }
   int f0, f1, v0, v1;
   // Only negative indices are refused here. Whether the faces and points exist is left to
   // isUsable, since an edge may come before the records it refers to. The %i format also takes
   // octal and hexadecimal, so "010" reads as 8.
   if (!text || std::sscanf(text, "%i %i %i %i", &f0, &f1, &v0, &v1) != 4 || f0 < 0 || f1 < 0 || v0 < 0 ||
       v1 < 0)
   {
      refuse("edge", text, objectName);
      return false;
   }
   body.edgeList.push_back(Polyhedron::Edge{{U32(f0), U32(f1)}, {U32(v0), U32(v1)}});
   return true;
}

bool isUsable(const Polyhedron& body)
{
   // At least one plane is required, because containsPoint would otherwise accept every point.
   // Points and edges may be absent.
   if (body.planeList.empty() || body.planeList.size() > MaxEntries || body.pointList.size() > MaxEntries ||
       body.edgeList.size() > MaxEntries)
      return false;
   // A normal of zero length gives no direction and so cannot divide inside from outside.
   for (const PlaneF& plane : body.planeList)
      if (!finitePoint(plane.getNormal()) || !finite(plane.d) || plane.getNormal().lenSquared() <= 0.0f)
         return false;
   for (const Point3F& point : body.pointList)
      if (!finitePoint(point))
         return false;
   // Every index must name an existing entry, so that users of the edges can index the lists
   // directly.
   for (const Polyhedron::Edge& edge : body.edgeList)
      if (edge.face[0] >= body.planeList.size() || edge.face[1] >= body.planeList.size() ||
          edge.vertex[0] >= body.pointList.size() || edge.vertex[1] >= body.pointList.size())
         return false;
   return true;
}

void writeLines(Stream& stream, U32 indent, const Polyhedron& body)
{
   // Planes, points and edges are written in list order, and loading appends them in the order
   // read, so the edges' indices still fit. The %g format keeps six significant digits: 1234.5678
   // is saved as 1234.57.
   stream.writeBytes(2, "\r\n");
   char line[256];
   for (const PlaneF& plane : body.planeList)
   {
      std::snprintf(line, sizeof(line), "plane = \"%g %g %g %g\";", double(plane.x), double(plane.y),
                    double(plane.z), double(plane.d));
      writeLine(stream, indent, line);
   }
   for (const Point3F& point : body.pointList)
   {
      std::snprintf(line, sizeof(line), "point = \"%g %g %g\";", double(point.x), double(point.y),
                    double(point.z));
      writeLine(stream, indent, line);
   }
   for (const Polyhedron::Edge& edge : body.edgeList)
   {
      std::snprintf(line, sizeof(line), "edge = \"%i %i %i %i\";", int(edge.face[0]), int(edge.face[1]),
                    int(edge.vertex[0]), int(edge.vertex[1]));
      writeLine(stream, indent, line);
   }
}

void pack(BitStream* stream, const Polyhedron& body)
{
   // Each count travels in 8 bits ahead of its entries, and the loop uses the capped count, so the
   // number sent matches the entries that follow. unpack reads the same layout.
   const U32 planes = std::min<U32>(body.planeList.size(), MaxEntries);
   stream->writeIntBits(planes, 8);
   for (U32 i = 0; i < planes; i++)
   {
      const PlaneF& plane = body.planeList[i];
      stream->writeF32(plane.x);
      stream->writeF32(plane.y);
      stream->writeF32(plane.z);
      stream->writeF32(plane.d);
   }
   const U32 points = std::min<U32>(body.pointList.size(), MaxEntries);
   stream->writeIntBits(points, 8);
   for (U32 i = 0; i < points; i++)
   {
      stream->writeF32(body.pointList[i].x);
      stream->writeF32(body.pointList[i].y);
      stream->writeF32(body.pointList[i].z);
   }
   const U32 edges = std::min<U32>(body.edgeList.size(), MaxEntries);
   stream->writeIntBits(edges, 8);
   for (U32 i = 0; i < edges; i++)
   {
      const Polyhedron::Edge& edge = body.edgeList[i];
      stream->writeIntBits(edge.face[0], 8);
      stream->writeIntBits(edge.face[1], 8);
      stream->writeIntBits(edge.vertex[0], 8);
      stream->writeIntBits(edge.vertex[1], 8);
   }
}

bool unpack(BitStream* stream, Polyhedron& body)
{
   // Everything is read into a local body, so the caller's body is untouched when the read fails.
   Polyhedron read;
   const U32 planes = stream->readIntBits(8);
   // A plane takes four 32-bit floats, 128 bits, so a count of 10 needs 1280 bits left in the
   // stream. Testing first keeps a bad count from sizing the list and reading past the end.
   if (S64(planes) * 128 > stream->readRoomBits())
      return false;
   read.planeList.setSize(planes);
   for (PlaneF& plane : read.planeList)
   {
      stream->readF32(plane.x);
      stream->readF32(plane.y);
      stream->readF32(plane.z);
      stream->readF32(plane.d);
   }
   const U32 points = stream->readIntBits(8);
   // Three 32-bit floats for each point.
   if (S64(points) * 96 > stream->readRoomBits())
      return false;
   read.pointList.setSize(points);
   for (Point3F& point : read.pointList)
   {
      stream->readF32(point.x);
      stream->readF32(point.y);
      stream->readF32(point.z);
   }
   const U32 edges = stream->readIntBits(8);
   // Four 8-bit indices for each edge.
   if (S64(edges) * 32 > stream->readRoomBits())
      return false;
   read.edgeList.setSize(edges);
   for (Polyhedron::Edge& edge : read.edgeList)
   {
      edge.face[0] = stream->readIntBits(8);
      edge.face[1] = stream->readIntBits(8);
      edge.vertex[0] = stream->readIntBits(8);
      edge.vertex[1] = stream->readIntBits(8);
      // The indices are held against the counts just received, so an edge cannot refer outside the
      // lists.
      if (edge.face[0] >= planes || edge.face[1] >= planes || edge.vertex[0] >= points ||
          edge.vertex[1] >= points)
         return false;
   }
   if (stream->hasError())
      return false;
   body = read;
   return true;
}

bool containsPoint(const Polyhedron& body, const Point3F& point)
{
   // The body is the space on the inner side of every plane; points and edges play no part. A
   // point lying on a plane has distance 0 and counts as inside.
   for (const PlaneF& plane : body.planeList)
      if (plane.distToPlane(point) < 0.0f)
         return false;
   return true;
}
} // namespace ScenePolyhedron

template<class B, U32 Bit> void ScenePolyhedralObject<B, Bit>::initPersistFields()
{
   typedef ScenePolyhedralObject<B, Bit> This;
   B::beginFieldGroup("Internal");
   // The three fields share one offset; the setter ignores the data address and works on the
   // object, so it is the Kind argument that tells the records apart.
   B::registerFieldWithAccessors("plane", TypeRealString, Offset(mPolyhedronField, This),
                                 &setPolyhedronField<'p'>, emptyFieldGetFn, "For internal use only.",
                                 EnginePropertyHideInInspectors);
   B::registerFieldWithAccessors("point", TypeRealString, Offset(mPolyhedronField, This),
                                 &setPolyhedronField<'o'>, emptyFieldGetFn, "For internal use only.",
                                 EnginePropertyHideInInspectors);
   B::registerFieldWithAccessors("edge", TypeRealString, Offset(mPolyhedronField, This),
                                 &setPolyhedronField<'e'>, emptyFieldGetFn, "For internal use only.",
                                 EnginePropertyHideInInspectors);
   B::endFieldGroup("Internal");
   Parent::initPersistFields();
}

template<class B, U32 Bit>
template<char Kind>
bool ScenePolyhedralObject<B, Bit>::setPolyhedronField(void* object, void*, const char*, const char* value)
{
   // The pointer goes back to ConsoleObject first and then down to this class, so that the
   // compiler can adjust the address for the base.
   static_cast<ScenePolyhedralObject*>(static_cast<ConsoleObject*>(object))
       ->appendPolyhedronText(Kind, value);
   // Returned for accepted and refused records alike; appendPolyhedronText has already dealt with
   // the text.
   return false;
}

template<class B, U32 Bit>
void ScenePolyhedralObject<B, Bit>::appendPolyhedronText(char kind, const char* text)
{
   if (mIsBox)
   {
      // The first record of a body of its own replaces the box's body.
      mPolyhedron.clear();
      // Later records now add to the body instead of clearing it. The flag drops even if this
      // first record is then refused; a body left without planes goes back to the box in onAdd.
      mIsBox = false;
   }
   const char* label = this->getClassName();
   bool appended;
   switch (kind)
   {
   case 'p':
      appended = ScenePolyhedron::appendPlane(mPolyhedron, text, label);
      break;
   case 'o':
      appended = ScenePolyhedron::appendPoint(mPolyhedron, text, label);
      break;
   default:
      appended = ScenePolyhedron::appendEdge(mPolyhedron, text, label);
      break;
   }
   // A refused record leaves the lists as they were, so there is nothing to send.
   if (appended)
      this->markDirtyBits(PolyhedronMask);
}

template<class B, U32 Bit> bool ScenePolyhedralObject<B, Bit>::onAdd()
{
   // A body with points or edges but no planes also takes the box.
   if (!mIsBox && !mPolyhedron.planeList.empty())
   {
      if (checkPolyhedron())
      {
         // The box comes from the body and must be right before Parent::onAdd, where the space
         // enters the scene. When the check fails, the body has already been made from the
         // existing box, which then stays.
         this->mObjBox = mPolyhedron.boundingBox();
         this->updateWorldBounds();
      }
   }
   else
   {
      mPolyhedron = ScenePolyhedron::fromBox(this->mObjBox);
      mIsBox = true;
   }
   if (!Parent::onAdd())
      return false;
   // Called only once the parent has accepted the object, and for a box body too.
   onPolyhedronChanged();
   return true;
}

template<class B, U32 Bit> bool ScenePolyhedralObject<B, Bit>::checkPolyhedron()
{
   // A box body is made by fromBox and is not tested again.
   if (mIsBox || ScenePolyhedron::isUsable(mPolyhedron))
      return true;
   Con::errorPrintf("%s: unusable polyhedron (%u planes, %u points, %u edges); the object takes its box",
                    this->describeForDebug().chars(), mPolyhedron.planeList.size(),
                    mPolyhedron.pointList.size(), mPolyhedron.edgeList.size());
   mPolyhedron = ScenePolyhedron::fromBox(this->mObjBox);
   mIsBox = true;
   return false;
}

template<class B, U32 Bit>
bool ScenePolyhedralObject<B, Bit>::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   // The three fields are kept out of the ordinary field output, as writeFieldLines writes the
   // records itself, one line for each entry.
   if (fieldName && (std::strcmp(fieldName, "plane") == 0 || std::strcmp(fieldName, "point") == 0 ||
                     std::strcmp(fieldName, "edge") == 0))
      return false;
   return Parent::shouldWriteField(fieldName, value);
}

template<class B, U32 Bit> void ScenePolyhedralObject<B, Bit>::writeFieldLines(Stream& stream, U32 indent)
{
   Parent::writeFieldLines(stream, indent);
   if (!mIsBox)
      ScenePolyhedron::writeLines(stream, indent, mPolyhedron);
}

template<class B, U32 Bit>
U32 ScenePolyhedralObject<B, Bit>::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 remaining = Parent::packUpdate(connection, mask, stream);
   // The flag is written even when no body follows, since the receiver reads it every time. An
   // update without the polyhedron bit sends just the flag.
   if (stream->putFlag(!mIsBox && (mask & PolyhedronMask) != 0))
      ScenePolyhedron::pack(stream, mPolyhedron);
   return remaining;
}

template<class B, U32 Bit>
void ScenePolyhedralObject<B, Bit>::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->getFlag())
      return;
   Polyhedron received;
   if (!ScenePolyhedron::unpack(stream, received))
   {
      // Marks the whole stream as failed, since the position after a partial read is unknown. The
      // present body stays in use.
      stream->setError();
      Con::errorPrintf("%s: bad polyhedron in update", this->describeForDebug().chars());
      return;
   }
   // Received before the object is added, the body decides the shape when it is.
   mPolyhedron = received;
   mIsBox = false;
   if (this->isProperlyAdded())
   {
      // onAdd is already past for this object, so the check it would have made happens here. The
      // change is announced even if the check fell back to the box, as the body is new in either
      // case.
      checkPolyhedron();
      onPolyhedronChanged();
   }
}

template<class B, U32 Bit> bool ScenePolyhedralObject<B, Bit>::pointInside(const Point3F& point) const
{
   if (mIsBox)
      return Parent::pointInside(point);
   // The planes are in object space, so the world-space point is converted before the test.
   return ScenePolyhedron::containsPoint(mPolyhedron, this->worldToObjectSpace(point));
}

template<class B, U32 Bit>
void ScenePolyhedralObject<B, Bit>::renderObject(ObjectRenderInst* inst, SceneRenderState* state,
                                                 MatInstance* overrideMaterial)
{
   if (mIsBox)
   {
      Parent::renderObject(inst, state, overrideMaterial);
      return;
   }
   // With an override material or an editor material of its own, a body that is not a box draws
   // nothing here.
   if (overrideMaterial || this->mEditorMaterial)
      return;
   SceneSpace::drawEditorBody(this, mPolyhedron, this->getEditorSolidColor(), this->getEditorWireColor());
}

// The template's methods are defined in this source file, so a further base class needs its own
// line here or its users will not link. Each base passes its next free update mask as the bit
// argument.
template class ScenePolyhedralObject<SceneSpace, SceneSpace::NextFreeSpaceMask>;
template class ScenePolyhedralObject<SceneSimpleZone, SceneSimpleZone::NextFreeSimpleZoneMask>;
