#pragma once

// The level-file and network forms of the convex body that shapes a polyhedral zone or space: a
// box made from the object box unless "plane" lines give a body of its own. The planes face into
// the body (a point p is inside when n . p + d >= 0 for every plane); each edge names its two
// faces, then its two points.

#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "math/mPolyhedron.h"

class BitStream;
class NetConnection;
class Stream;
class MatInstance;
class SceneRenderState;
struct ObjectRenderInst;

namespace ScenePolyhedron
{
/// Records of one list at most, on the wire and accepted from a level file.
constexpr U32 MaxEntries = 255;

/// The body of an object box: points 0-3 at min z going (min, min), (min, max), (max, max),
/// (max, min) in x and y, points 4-7 the same at max z; planes through -x, +y, +x, -y, -z, +z
/// with inward normals; four edges at min z, four at max z and four upright ones.
Polyhedron fromBox(const Box3F& box);

/// Appends one record parsed from a "plane" ("%g %g %g %g"), "point" ("%g %g %g") or "edge"
/// ("%i %i %i %i") text. A short, non-finite or negative text, or one past MaxEntries records,
/// appends nothing and prints "<class> - bad <kind> '<text>'"; false then.
bool appendPlane(Polyhedron& body, const char* text, const char* objectName);
bool appendPoint(Polyhedron& body, const char* text, const char* objectName);
bool appendEdge(Polyhedron& body, const char* text, const char* objectName);

/// Whether the body can be used: at least one plane, finite numbers, no more than MaxEntries
/// records a list, and every edge index naming an existing plane and point.
bool isUsable(const Polyhedron& body);

/// The saved lines: an empty line, then one "plane = ...", "point = ..." or "edge = ..." line per
/// record, indented three spaces per tab stop, each ended by CR LF.
void writeLines(Stream& stream, U32 indent, const Polyhedron& body);

/// Counts in 8 bits, planes and points as F32, edge indices in 8 bits.
void pack(BitStream* stream, const Polyhedron& body);
/// Reads what pack wrote into 'body'; false (body untouched) when a count does not fit the bits
/// left, an index is out of range or the stream breaks.
bool unpack(BitStream* stream, Polyhedron& body);

/// Whether the object-space point lies on the inner side of (or on) every plane.
bool containsPoint(const Polyhedron& body, const Point3F& point);
} // namespace ScenePolyhedron

/// A scene object that gives its convex body: the world editor turns such objects into convex
/// shapes.
class IScenePolyhedralObject
{
public:
   virtual ~IScenePolyhedralObject() = default;
   /// The body in object space (unscaled).
   virtual const Polyhedron& getPolyhedron() const = 0;
};

/// A scene space (B) shaped by its object box or by a convex body of its own from level files or
/// updates. The body travels under the update bit PolyhedronMask. Without planes when added, the
/// body becomes the box's; a body that is not usable falls back to the box with one line.
template<class B, U32 PolyhedronBit> class ScenePolyhedralObject : public B, public IScenePolyhedralObject
{
   typedef B Parent;

public:
   static constexpr U32 PolyhedronMask = PolyhedronBit;
   static constexpr U32 NextFreePolyhedronMask = PolyhedronBit << 1;

   static void initPersistFields();
   bool onAdd() override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   void writeFieldLines(Stream& stream, U32 indent) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool pointInside(const Point3F& point) const override;
   /// A body of its own is drawn as it is; a box as the space's box.
   void renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial) override;

   bool isBox() const { return mIsBox; }
   /// The body in object space (unscaled): the box's body when the object is a box.
   const Polyhedron& getPolyhedron() const override { return mPolyhedron; }
   /// Appends one record from a level-file text: 'p' plane, 'o' point, 'e' edge.
   void appendPolyhedronText(char kind, const char* text);

protected:
   /// Falls back to the object box's body, with one line naming the object, when the body is not
   /// usable; false then.
   bool checkPolyhedron();
   /// The body or the box changed its shape; called once the object is added.
   virtual void onPolyhedronChanged() {}

   bool mIsBox = true;
   Polyhedron mPolyhedron;

private:
   template<char Kind> static bool setPolyhedronField(void* object, void*, const char*, const char* value);

   /// Storage the write-only fields never keep anything in.
   String mPolyhedronField;
};
