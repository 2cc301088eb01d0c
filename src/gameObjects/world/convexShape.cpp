/*
 * Turns a list of oriented planes into a solid that can be drawn and collided with. updateGeometry
 * is the hub: it derives planes from mSurfaces, has ConvexShapeGeometry::generate intersect them,
 * moves surfaces to their faces' centres, then refreshes bounds, buffers and, on request, the
 * physics body. Loading, editing and network updates change mSurfaces and rely on that call to
 * bring the rest in line. mPlanes and mSurfaces share one index, which is also a face's id, so
 * after surfaces are added or removed the faces match them again only once updateGeometry has run.
 * Drawing just submits the finished buffers.
 */
#include "gameObjects/world/convexShape.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "core/stream/stream.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxVertexFormat.h"
#include "gfx/primBuilder.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/materialPassData.h"
#include "math/mFrustum.h"
#include "math/mQuat.h"
#include "math/mathUtils.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/physicsPlugin.h"
#include "scene/sceneRenderState.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// Position 12, colour 4, normal 12, tangent 12 and texture coordinate 8 bytes make 48. The vertex
// format names no offsets, so a member added or moved here must be matched in
// ConvexVert::format().
static_assert(sizeof(ConvexVert) == 48, "convex shape vertices are laid out in 48 bytes");

const U8 ConvexShape::FaceColors[16][4] = {
    {239, 131, 201, 255}, {124, 255, 69, 255}, {255, 65, 77, 255},   {33, 118, 235, 255},
    {114, 227, 110, 255}, {197, 50, 237, 255}, {236, 255, 255, 255}, {139, 225, 192, 255},
    {215, 9, 65, 255},    {249, 114, 93, 255}, {255, 255, 90, 255},  {93, 104, 97, 255},
    {255, 214, 192, 255}, {122, 44, 198, 255}, {137, 141, 194, 255}, {164, 114, 43, 255},
};

const GFXVertFormat* ConvexVert::format()
{
   static const GFXVertFormat format = []
   {
      GFXVertFormat built;
      built.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::COLOR, GFXDeclTypeColor);
      built.appendElement(GFXSemantic::NORMAL, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::TANGENT, GFXDeclTypeFloat3);
      built.appendElement(GFXSemantic::TEXCOORD, GFXDeclTypeFloat2, 0);
      return built;
   }();
   return &format;
}

namespace
{
/// Where candidate points of two lines must meet, how far in front of a plane a corner may lie,
/// and how near two corners must be to be one.
const F32 kLineMeet = 0.0005f;
// A corner lies on the very planes that made it, where rounding can give a tiny positive distance;
// a bare "behind the plane" test would throw such corners away.
const F32 kOutside = 0.005f;
const F32 kSamePoint = 0.0001f;

// The outward normal is the surface's third column. With d = -(position . normal), points behind
// the plane have negative distances: for position (0, 0, 0.5) and normal (0, 0, 1), d is -0.5 and
// so is the origin's distance. A zero normal becomes +Z, so there is still a plane for every
// surface and the indices stay aligned.
PlaneF surfacePlane(const MatrixF& surface)
{
   Point3F normal = surface.getColumn(2);
   if (normal.isZero())
      normal.set(0.0f, 0.0f, 1.0f);
   else
      normal.normalize();
   return PlaneF(normal, -mDot(surface.getPosition(), normal));
}

// Faces compute their shared corners separately, with slightly different rounding. Merging them
// within kSamePoint on each axis gives neighbouring faces the same point index; the first point
// found keeps its coordinates.
U32 findOrAddPoint(Vector<Point3F>& points, const Point3F& point)
{
   for (U32 i = 0; i < points.size(); i++)
      if (std::fabs(points[i].x - point.x) < kSamePoint && std::fabs(points[i].y - point.y) < kSamePoint &&
          std::fabs(points[i].z - point.z) < kSamePoint)
         return i;
   points.push_back(point);
   return points.size() - 1;
}

U32 findOrAddIndex(Vector<U32>& indices, U32 index)
{
   for (U32 i = 0; i < indices.size(); i++)
      if (indices[i] == index)
         return i;
   indices.push_back(index);
   return indices.size() - 1;
}

/// The six surfaces of the unit cube centred on the origin.
void addDefaultSurfaces(Vector<MatrixF>& surfaces)
{
   struct Side
   {
      Point3F tangent, binormal, normal;
   };
   // Each binormal equals normal x tangent, the same rule generate uses for its face frames; a
   // side that broke it would have a mirrored texture frame.
   const Side sides[6] = {
       {Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)},
       {Point3F(-1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, -1)},
       {Point3F(1, 0, 0), Point3F(0, 0, -1), Point3F(0, 1, 0)},
       {Point3F(-1, 0, 0), Point3F(0, 0, -1), Point3F(0, -1, 0)},
       {Point3F(0, 1, 0), Point3F(0, 0, -1), Point3F(-1, 0, 0)},
       {Point3F(0, -1, 0), Point3F(0, 0, -1), Point3F(1, 0, 0)},
   };
   for (const Side& side : sides)
   {
      MatrixF surface;
      surface.setColumn(0, side.tangent);
      surface.setColumn(1, side.binormal);
      surface.setColumn(2, side.normal);
      surface.setPosition(side.normal * 0.5f);
      surfaces.push_back(surface);
   }
}

// Squared distance from a point to the box, 0 inside it. For a box from 0 to 1 on each axis and
// the point (3, 0.5, -1), the axes contribute 2, 0 and 1, giving 5.
F32 convexBoxDistanceSquared(const Box3F& box, const Point3F& p)
{
   F32 sum = 0.0f;
   for (U32 i = 0; i < 3; i++)
   {
      const F32 below = box.minExtents[i] - p[i], above = p[i] - box.maxExtents[i];
      const F32 outside = std::max(0.0f, std::max(below, above));
      sum += outside * outside;
   }
   return sum;
}
} // namespace

// --- geometry -------------------------------------------------------------------------------------

void ConvexShapeGeometry::generate(const Vector<PlaneF>& planes, const Vector<Point3F>& tangents)
{
   // Everything is rebuilt from nothing, so point indices and face positions held from an earlier
   // call no longer apply.
   points.clear();
   faces.clear();
   Vector<MathUtils::Line> lines;
   Vector<Point3F> candidates;
   for (U32 i = 0; i < planes.size(); i++)
   {
      lines.clear();
      for (U32 j = 0; j < planes.size(); j++)
      {
         if (j == i)
            continue;
         MathUtils::Line line;
         if (planes[i].intersectPlane(planes[j], &line.origin, &line.direction))
            lines.push_back(line);
      }
      if (lines.empty())
         continue;

      ConvexShapeFace face;
      // Each line is where plane i crosses another plane, and a stretch of it may be an edge of
      // the face. Its ends are sought where it meets the face's other lines. On the unit cube's
      // top plane there are four lines; each meets the two perpendicular ones at the ends of a
      // side, while the opposite line is 1 away, far beyond kLineMeet.
      for (U32 a = 0; a < lines.size(); a++)
      {
         candidates.clear();
         for (U32 b = 0; b < lines.size(); b++)
         {
            if (b == a)
               continue;
            Point3F closest[2];
            MathUtils::closestPointsOnLines(lines[a], lines[b], closest);
            if ((closest[0] - closest[1]).len() >= kLineMeet)
               continue;
            bool inside = true;
            for (U32 k = 0; k < planes.size() && inside; k++)
               inside = planes[k].distToPlane(closest[0]) < kOutside;
            if (inside)
               candidates.push_back(closest[0]);
         }
         // An edge needs exactly two surviving meeting points. Lines that run outside the solid
         // find none and are dropped here.
         if (candidates.size() != 2)
            continue;
         ConvexShapeEdge edge;
         // Two index levels are built at once: the inner call gives a place in the shared points,
         // the outer one a place in this face's own list. Edges, winding and triangles all store
         // the second kind and must go through face.points to reach a position.
         edge.p0 = S32(findOrAddIndex(face.points, findOrAddPoint(points, candidates[0])));
         edge.p1 = S32(findOrAddIndex(face.points, findOrAddPoint(points, candidates[1])));
         face.edges.push_back(edge);
      }
      if (face.points.size() < 3)
         continue;

      const Point3F normal = planes[i].getNormal();
      const Point3F tangent = i < tangents.size() ? tangents[i] : Point3F(1.0f, 0.0f, 0.0f);
      // The id is the plane's index, not the face's place in faces. Planes that yield no face are
      // skipped, so with plane 2 unused the ids run 0, 1, 3.
      face.id = S32(i);
      face.normal = normal;
      face.tangent = tangent;

      Point3F average(0.0f, 0.0f, 0.0f);
      for (U32 index : face.points)
         average += points[index];
      average /= F32(face.points.size());
      MatrixF frame;
      // This frame puts the corners into flat coordinates: x along the tangent, y along normal x
      // tangent, z near 0, with the origin at the corners' average. That origin lies within the
      // convex face, so sorting by angle around it gives the outline.
      frame.setColumn(0, tangent);
      frame.setColumn(1, mCross(normal, tangent));
      frame.setColumn(2, normal);
      frame.setPosition(average);
      MatrixF toFace = frame;
      toFace.inverse();

      const U32 count = face.points.size();
      Vector<Point3F> local;
      Vector<std::pair<F32, U32>> angles;
      local.setSize(count);
      angles.setSize(count);
      for (U32 k = 0; k < count; k++)
      {
         local[k] = toFace.mulP(points[face.points[k]]);
         F32 angle = std::atan2(local[k].y, local[k].x);
         // atan2 returns -pi to pi; the shift makes the angles run from 0 to 2 pi. A square's
         // corners at 45, 135, 225 and 315 degrees are then sorted downwards as 315, 225, 135, 45,
         // which is clockwise seen from the front.
         if (local[k].y < 0.0f)
            angle += 2.0f * F32(M_PI);
         angles[k] = {angle, k};
      }
      std::sort(angles.begin(), angles.end(),
                [](const std::pair<F32, U32>& x, const std::pair<F32, U32>& y) { return x.first > y.first; });
      for (const auto& entry : angles)
         face.winding.push_back(entry.second);

      F32 area = 0.0f, cx = 0.0f, cy = 0.0f;
      for (U32 k = 0; k < count; k++)
      {
         const Point3F& p = local[face.winding[k]];
         const Point3F& q = local[face.winding[(k + 1) % count]];
         // The term's sign is chosen for clockwise order, so the sum is positive and twice the
         // area. For a unit square each of the four sides adds 0.5, giving 2, and the halving
         // below makes it 1.
         area += p.y * q.x - p.x * q.y;
         const F32 cross = p.x * q.y - q.x * p.y;
         cx += (p.x + q.x) * cross;
         cy += (p.y + q.y) * cross;
      }
      if (area > 0.0f)
         area *= 0.5f;
      face.area = area;
      // A face without area gets scale 0 instead of a division by zero, which leaves its centre at
      // the corners' average.
      const F32 scale = area != 0.0f ? 1.0f / (6.0f * area) : 0.0f;
      face.centre = frame.mulP(Point3F(cx * scale, cy * scale, 0.0f));

      // A convex outline can be fanned from its first corner: four corners give the triangles
      // 0-1-2 and 0-2-3 of the winding. Writing the test as k + 2 < count avoids subtracting from
      // an unsigned count.
      for (U32 k = 0; k + 2 < count; k++)
         face.triangles.push_back({face.winding[0], face.winding[k + 1], face.winding[k + 2]});

      Point3F binormal = mCross(normal, tangent);
      Point3F uAxis = tangent, vAxis = binormal;
      uAxis.normalizeGuarded();
      vAxis.normalizeGuarded();
      // The two planes stand half a tangent and half a binormal before the centre, so with unit
      // axes the texture repeats once per object-space unit. A corner 0.5 behind the centre along
      // the tangent gets u = 0, and one 0.5 past it gets u = -1. The object's scale plays no part.
      const PlaneF planeX(uAxis, -mDot(uAxis, face.centre - tangent * 0.5f));
      const PlaneF planeY(vAxis, -mDot(vAxis, face.centre - binormal * 0.5f));
      for (U32 index : face.points)
         face.texcoords.push_back(
             Point2F(-planeX.distToPlane(points[index]), -planeY.distToPlane(points[index])));

      faces.push_back(face);
   }
}

// --- the object -----------------------------------------------------------------------------------

ConvexShape::ConvexShape()
{
   // Every process builds its own copy from the level file.
   addNetFlags(IsGhost);
   removeNetFlags(Ghostable | ScopeAlways);
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask = mTypeMask;
}

ConvexShape::~ConvexShape()
{
   // The shape owns this instance through a raw pointer. updateMaterial also deletes it, so nobody
   // should hold on to what getMaterialInstance returned across a material change.
   delete mMaterialInst;
   mConvexList.deleteAllLinked();
}

bool ConvexShape::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A shape that arrives without surfaces becomes a unit cube. This has to precede
   // updateGeometry, which in turn has to precede attachToScene so that the bounds are known when
   // the scene takes the object in.
   if (mSurfaces.empty())
      addDefaultSurfaces(mSurfaces);
   if (isClientObject())
      updateMaterial();
   updateGeometry(true);
   attachToScene();
   return true;
}

void ConvexShape::onRemove()
{
   detachFromScene();
   mConvexList.deleteAllLinked();
   // The physics body was created with a pointer to this object, so it is released before the
   // parent's teardown.
   mPhysicsRep.reset();
   Parent::onRemove();
}

void ConvexShape::inspectPostApply()
{
   Parent::inspectPostApply();
   updateGeometry(true);
   markDirtyBits(UpdateMask);
}

void ConvexShape::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   // Points, planes and buffers are in object space, so a move only has to be passed on to the
   // physics body; nothing is rebuilt.
   if (mPhysicsRep)
      mPhysicsRep->setTransform(transformRef());
   markDirtyBits(TransformMask);
}

void ConvexShape::afterScaleChange()
{
   // Before the object is added there is no body to replace; onAdd builds the first one.
   if (isProperlyAdded())
      updateCollision();
}

bool ConvexShape::addSurfaceFromText(const char* text)
{
   F32 v[7];
   char rest = 0;
   const int read = text ? std::sscanf(text, "%g %g %g %g %g %g %g %c", &v[0], &v[1], &v[2], &v[3], &v[4],
                                       &v[5], &v[6], &rest)
                         : 0;
   bool finite = read >= 7;
   // sscanf's %g also accepts "nan" and "inf", and one such value would spoil every plane
   // intersection, so each number is tested. Null text counts as zero numbers read. As an example,
   // "0 0 0 1 0 0 0.5" is an unrotated surface facing +Z at height 0.5, the default cube's top.
   for (int i = 0; finite && i < 7; i++)
      finite = std::isfinite(v[i]);
   if (!finite)
   {
      Con::errorPrintf("ConvexShape - bad surface '%s'", text ? text : "");
      return false;
   }
   if (mSurfaces.size() >= MaxSurfaces)
   {
      Con::errorPrintf("ConvexShape - more than %u surfaces; '%s' ignored", MaxSurfaces, text);
      return false;
   }
   // Six saved digits leave a quaternion slightly off unit length, whose matrix would stretch
   // the surface's frame a little more at every save and load.
   RotationQuatF rotation(v[0], v[1], v[2], v[3]);
   rotation.normalizeInPlace();
   MatrixF surface;
   rotation.toMatrix(&surface);
   // Entries a rounding away from 0 or 1 are taken as exact, so that a brush whose faces follow
   // the axes comes back from its saved text with the same corners and saves the same text again.
   for (U32 row = 0; row < 3; row++)
      for (U32 column = 0; column < 3; column++)
      {
         F32& entry = surface.m[row * 4 + column];
         const F32 nearest = std::round(entry);
         if (std::fabs(entry - nearest) < 1e-6f)
            entry = nearest;
      }
   surface.setPosition(Point3F(v[4], v[5], v[6]));
   mSurfaces.push_back(surface);
   return true;
}

String ConvexShape::surfaceText(const MatrixF& surface)
{
   RotationQuatF rotation;
   rotation.setFromMatrix(surface);
   const Point3F position = surface.getPosition();
   char text[256];
   std::snprintf(text, sizeof(text), "%g %g %g %g %g %g %g", double(rotation.x), double(rotation.y),
                 double(rotation.z), double(rotation.w), double(position.x), double(position.y),
                 double(position.z));
   return String(text);
}

bool ConvexShape::shouldWriteField(StringTableEntry fieldName, const char* value)
{
   // One field cannot hold a list, so the ordinary field writer skips "surface" and
   // writeFieldLines emits one line per surface instead.
   if (fieldName && compareTextNoCase(fieldName, "surface") == 0)
      return false;
   return Parent::shouldWriteField(fieldName, value);
}

void ConvexShape::writeFieldLines(Stream& stream, U32 indent)
{
   Parent::writeFieldLines(stream, indent);
   stream.writeBytes(2, "\r\n");
   // The lines follow the order of mSurfaces, and loading appends them in file order, so surface
   // indices survive a save and load. For an unrotated top surface the line reads surface = "0 0 0
   // 1 0 0 0.5"; after the indent.
   for (const MatrixF& surface : mSurfaces)
   {
      std::string line(indent * 3, ' ');
      line += "surface = \"";
      line += surfaceText(surface).chars();
      line += "\";\r\n";
      stream.writeBytes(U32(line.size()), line.data());
   }
}

void ConvexShape::rebuildPlanes()
{
   mPlanes.clear();
   for (const MatrixF& surface : mSurfaces)
      mPlanes.push_back(surfacePlane(surface));
}

void ConvexShape::updateGeometry(bool updateCollision)
{
   // The planes must match mSurfaces before generate runs, because editors may have changed the
   // surfaces directly through surfaces().
   rebuildPlanes();
   Vector<Point3F> tangents;
   for (const MatrixF& surface : mSurfaces)
      tangents.push_back(surface.getColumn(0));
   mGeometry.generate(mPlanes, tangents);
   // face.id leads back to the surface that made the face. The new position lies on the same
   // plane, so the solid keeps its form while the surface's origin sits in its face. Surfaces
   // without a face stay where they were.
   for (const ConvexShapeFace& face : mGeometry.faces)
      mSurfaces[face.id].setPosition(face.centre);
   // Moving the positions can change d by a rounding, so the planes are derived again to agree
   // with the stored surfaces.
   rebuildPlanes();
   updateBounds();
   releaseBuffers();
   // The parameter hides the method of the same name, hence this->. With false, the earlier
   // physics body stays in place and no longer follows the new shape.
   if (updateCollision)
      this->updateCollision();
   if (isClientObject() && !mGeometry.faces.empty())
      buildBuffers();
}

void ConvexShape::releaseBuffers()
{
   mVertexBuffer = nullptr;
   mPrimitiveBuffer = nullptr;
   mVertCount = 0;
   mPrimCount = 0;
}

void ConvexShape::buildBuffers()
{
   U32 triangles = 0;
   for (const ConvexShapeFace& face : mGeometry.faces)
      triangles += face.triangles.size();
   if (triangles > MaxTriangles)
   {
      // 16-bit indices reach no further; collision and ray casts still use the geometry.
      Con::errorPrintf("ConvexShape - %u triangles exceed the %u a shape can draw; it is not drawn",
                       triangles, MaxTriangles);
      return;
   }
   // Vertices are not shared between triangles, because the same corner has a different normal,
   // colour and texture coordinate on each face. The largest shape allowed uses 21845 * 3 = 65535
   // vertices, so each index fits in 16 bits.
   mPrimCount = triangles;
   mVertCount = triangles * 3;
   GFXDevice* device = GFXDevice::get();
   if (!device || mVertCount == 0)
      return;
   mVertexBuffer.allocate(device, mVertCount, ConvexVert::format(), sizeof(ConvexVert), GFXBufferKindStatic);
   mPrimitiveBuffer.allocate(device, mVertCount, 0, GFXBufferKindStatic);
   if (!mVertexBuffer || !mPrimitiveBuffer)
   {
      releaseBuffers();
      return;
   }
   void* locked = nullptr;
   mVertexBuffer->lock(0, mVertCount, &locked);
   if (ConvexVert* vertex = static_cast<ConvexVert*>(locked))
   {
      for (U32 f = 0; f < mGeometry.faces.size(); f++)
      {
         const ConvexShapeFace& face = mGeometry.faces[f];
         const U8* c = FaceColors[f % 16];
         const GFXVertexColor color(ColorI(c[0], c[1], c[2], c[3]));
         for (const ConvexShapeTriangle& triangle : face.triangles)
            for (U32 corner : {triangle.p0, triangle.p1, triangle.p2})
            {
               // A triangle corner indexes the face's own lists: texcoords directly, but the
               // position only through face.points into the shared points.
               vertex->point = mGeometry.points[face.points[corner]];
               vertex->color = color;
               vertex->normal = face.normal;
               vertex->tangent = face.tangent;
               vertex->texCoord = face.texcoords[corner];
               vertex++;
            }
      }
   }
   mVertexBuffer->unlock();
   U16* indices = nullptr;
   mPrimitiveBuffer->lock(0, mVertCount, &indices);
   if (indices)
      for (U32 i = 0; i < mVertCount; i++)
         indices[i] = U16(i);
   mPrimitiveBuffer->unlock();
}

// Averages the face centres weighted by area: areas 1 and 3 with centres at heights 0 and 4 give
// height 3. When it returns false the output is left untouched, so callers must test the result
// before using it.
bool ConvexShape::areaCentre(Point3F* centre) const
{
   if (mGeometry.points.empty() || mGeometry.faces.empty())
      return false;
   Point3F sum(0.0f, 0.0f, 0.0f);
   F32 area = 0.0f;
   for (const ConvexShapeFace& face : mGeometry.faces)
   {
      sum += face.centre * face.area;
      area += face.area;
   }
   if (area == 0.0f)
      return false;
   *centre = sum / area;
   return true;
}

void ConvexShape::updateBounds()
{
   Point3F centre;
   if (!areaCentre(&centre))
      return;
   // The box starts at a point of the shape rather than at the origin, which would otherwise be
   // included even for a brush lying far from it. Without faces the former bounds remain.
   mObjBox = Box3F(centre, centre);
   for (const Point3F& point : mGeometry.points)
      mObjBox.extend(point);
   updateWorldBounds();
}

void ConvexShape::updateCollision()
{
   // The old body goes first, so any early return below leaves the shape without a body rather
   // than with an outdated one.
   mPhysicsRep.reset();
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   if (!plugin || mGeometry.points.empty())
      return;
   std::shared_ptr<PhysicsCollision> collision(plugin->createCollision());
   if (!collision)
      return;
   // No body when the plug-in cannot make a hull of the points.
   if (!collision->addConvex(mGeometry.points, MatrixF()))
      return;
   mPhysicsRep.reset(PhysicsPlugin::createStaticBody(collision, this));
}

void ConvexShape::updateMaterial()
{
   // Keeps the current instance when its material already has the wanted name, ignoring case,
   // which spares repeated calls the cost of a rebuild.
   if (mMaterialInst && mMaterialInst->getMaterial() && mMaterialInst->getMaterial()->getName() &&
       compareTextNoCase(mMaterialInst->getMaterial()->getName(), mMaterialName.chars()) == 0)
      return;
   delete mMaterialInst;
   mMaterialInst = nullptr;
   MaterialManager* materials = MaterialManager::get();
   if (!materials)
      return;
   mMaterialInst = materials->instanceFromName(mMaterialName);
   if (!mMaterialInst)
      mMaterialInst = materials->createWarningMatInstance();
   if (!mMaterialInst)
      return;
   mMaterialInst->initFeatures(materials->defaultFeatures(), ConvexVert::format());
   // An instance that cannot be set up is dropped; submitRenderInstances then draws with the
   // manager's own warning instance, which this class does not delete.
   if (!mMaterialInst->isValid())
   {
      delete mMaterialInst;
      mMaterialInst = nullptr;
   }
}

// --- editing --------------------------------------------------------------------------------------

void ConvexShape::recenter()
{
   Point3F centre;
   if (!areaCentre(&centre))
      return;
   // Shifts the surfaces back by the centre and moves the object forward by the same amount, so
   // the solid stays put in the world. The centre is unscaled, so it goes through the scaled
   // transform: at (10, 0, 0) with scale 2 and centre (1, 0, 0), the object moves to (12, 0, 0),
   // and the point (3, 0, 0), now (2, 0, 0), is still at 16.
   for (MatrixF& surface : mSurfaces)
      surface.setPosition(surface.getPosition() - centre);
   MatrixF scaled = transformRef();
   scaled.scale(getScale());
   placeAt(scaled.mulP(centre));
   updateGeometry(true);
}

// Fits the planes to a size centred on the object's origin. Turned into the surface's frame, the
// size's z is its extent along the normal: size (4, 2, 6) and normal (1, 0, 0) give 4, so d goes
// from -0.5 to -2 and the position to (2, 0, 0). The sign of d keeps the plane on its side. Only
// planes and surfaces change; the caller has to run updateGeometry afterwards.
void ConvexShape::resizePlanes(const Point3F& size)
{
   for (U32 i = 0; i < mSurfaces.size() && i < mPlanes.size(); i++)
   {
      MatrixF toSurface = mSurfaces[i];
      toSurface.inverse();
      const Point3F local = toSurface.mulV(size);
      PlaneF& plane = mPlanes[i];
      const F32 half = std::fabs(local.z) * 0.5f;
      plane.d = plane.d > 0.0f ? half : -half;
      mSurfaces[i].setPosition(plane.getNormal() * -plane.d);
   }
}

void ConvexShape::cullEmptyPlanes(Vector<U32>* removed)
{
   removed->clear();
   for (U32 i = 0; i < mSurfaces.size(); i++)
   {
      bool used = false;
      for (const ConvexShapeFace& face : mGeometry.faces)
         used = used || face.id == S32(i);
      if (!used)
         removed->push_back(i);
   }
   // Erasing from the largest index down keeps the remaining ones valid: removing 5 before 2
   // leaves 2 in place. Face ids are not renumbered here, so updateGeometry must run before they
   // are used again, including by a second call.
   std::sort(removed->begin(), removed->end(), [](U32 a, U32 b) { return a > b; });
   for (U32 index : *removed)
   {
      mSurfaces.erase(index);
      if (index < mPlanes.size())
         mPlanes.erase(index);
   }
}

void ConvexShape::getSurfaceLineList(S32 surfaceIndex, Vector<Point3F>& lineList)
{
   if (surfaceIndex < 0 || U32(surfaceIndex) >= mSurfaces.size() || mGeometry.points.empty())
      return;
   for (const ConvexShapeFace& face : mGeometry.faces)
   {
      if (face.id != surfaceIndex)
         continue;
      for (U32 corner : face.winding)
         lineList.push_back(mGeometry.points[face.points[corner]]);
      // Repeating the first corner closes the outline, so a four-cornered face appends five
      // points. The list is not cleared first.
      lineList.push_back(mGeometry.points[face.points[face.winding[0]]]);
      return;
   }
}

MatrixF ConvexShape::getSurfaceWorldMat(S32 surfaceIndex, bool scaled) const
{
   if (surfaceIndex < 0 || U32(surfaceIndex) >= mSurfaces.size())
      return MatrixF();
   MatrixF world = transformRef();
   if (scaled)
      world.scale(getScale());
   // The surface's matrix is applied first, then the object's. Without scaling, the surface's
   // offset from the object ignores the scale too; with it, the axes are stretched as well as the
   // position.
   return world * mSurfaces[surfaceIndex];
}

void ConvexShape::renderFaceEdges(S32 faceIndex, const ColorI& color)
{
   GFXDevice* device = GFXDevice::get();
   // faceIndex is a place in faces, not a surface index. The size is cast to signed so that -1,
   // meaning every face, is not turned into a huge unsigned number by the comparison.
   if (!device || faceIndex >= S32(mGeometry.faces.size()) || faceIndex < -1)
      return;
   const U32 first = faceIndex < 0 ? 0 : U32(faceIndex);
   const U32 last = faceIndex < 0 ? mGeometry.faces.size() : first + 1;

   const MatrixF savedWorld = device->worldMatrix();
   const MatrixF savedProjection = device->projectionMatrix();
   MatrixF world = savedWorld;
   MatrixF object = transformRef();
   object.scale(getScale());
   world.mul(object);
   // Blended and depth-tested: the biased projection keeps the edges in front of their own faces,
   // while the faces of other solids still hide them.
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.vertexColorEnable = true;
   // Draws already queued belong to the matrices set so far, so they are flushed before those are
   // replaced. Both matrices are put back at the end.
   if (GFXDrawUtil* draw = device->drawUtilOnDemand())
      draw->flushQueuedDraws();
   device->setWorldMatrix(world);
   MatrixF biased;
   MathUtils::depthBiasedProjection(0.001f, device->frustumCopy(), &biased, true);
   device->setProjectionMatrix(biased);
   device->applyStateBlock(device->stateBlockFor(desc));
   for (U32 f = first; f < last; f++)
   {
      const ConvexShapeFace& face = mGeometry.faces[f];
      ImmediatePrim::start(GFXLineList, 2 * face.edges.size());
      ImmediatePrim::setColorI(color);
      for (const ConvexShapeEdge& edge : face.edges)
      {
         ImmediatePrim::addVertex3fv(mGeometry.points[face.points[edge.p0]]);
         ImmediatePrim::addVertex3fv(mGeometry.points[face.points[edge.p1]]);
      }
      ImmediatePrim::finish();
   }
   device->setProjectionMatrix(savedProjection);
   device->setWorldMatrix(savedWorld);
}

// --- drawing --------------------------------------------------------------------------------------

void ConvexShape::submitRenderInstances(SceneRenderState* state)
{
   if (!state || !mVertexBuffer || !mPrimitiveBuffer)
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   MatInstance* chosen = mMaterialInst;
   if (!chosen && MaterialManager::get())
      chosen = MaterialManager::get()->warningMatInstance();
   MatInstance* material = chosen ? state->resolveMaterial(chosen) : nullptr;
   if (!material)
      return;

   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->clear();
   const bool translucent = material->getMaterial() && material->getMaterial()->isTranslucent();
   inst->type = translucent ? RenderInstType::Translucent().key() : RenderInstType::Mesh().key();
   inst->isTranslucent = translucent;
   // Measured to the nearest part of the box rather than its centre, so a camera inside a large
   // brush gets 0.
   inst->distanceSquared = convexBoxDistanceSquared(getRenderWorldBox(), state->getCameraPosition());
   MatrixF objectToWorld = getRenderTransform();
   objectToWorld.scale(getScale());
   inst->objectToWorld = pass->allocUniqueXform(objectToWorld);
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   if (material->isForwardLit())
   {
      LightQuery query(4);
      query.init(getWorldSphere().center, getWorldSphere().radius);
      query.getLights(inst->lights, 8);
   }
   inst->vertexBuffer = mVertexBuffer;
   inst->primitiveBuffer = mPrimitiveBuffer;
   // The primitive is built in memory taken from the render pass, as is the instance itself, so
   // nothing here deletes it.
   GFXPrimitive* primitive = new (pass->allocBytes(sizeof(GFXPrimitive))) GFXPrimitive;
   primitive->type = GFXTriangleList;
   primitive->numPrimitives = mPrimCount;
   primitive->numVertices = mVertCount;
   inst->primitive = primitive;
   inst->materialInstance = material;
   const PassStateKey& key = material->passStateKey(0);
   // The shader id fills the upper 32 bits and so outweighs the state text's hash when keys are
   // compared. The second key is the vertex buffer's address, which tells shapes with equal state
   // apart.
   inst->sortKey = (U64(key.shaderId) << 32) | U64(key.text.caseHash());
   inst->sortKey2 = U64(reinterpret_cast<uintptr_t>(mVertexBuffer.get()));
   pass->addInstance(inst);
}

// --- network --------------------------------------------------------------------------------------

U32 ConvexShape::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 left = Parent::packUpdate(connection, mask, stream);
   // unpackUpdate reads exactly this sequence: a flag, 16 matrix floats and 3 scale floats, then a
   // flag, the material name, the surface count and 16 floats per surface. A change on one side
   // needs the same change on the other.
   if (stream->putFlag(mask & TransformMask))
   {
      for (F32 value : transformRef().m)
         stream->writeF32(value);
      for (U32 i = 0; i < 3; i++)
         stream->writeF32(getScale()[i]);
   }
   if (stream->putFlag(mask & UpdateMask))
   {
      stream->writeStringObject(mMaterialName);
      stream->writeU32(U32(mSurfaces.size()));
      for (const MatrixF& surface : mSurfaces)
         for (F32 value : surface.m)
            stream->writeF32(value);
   }
   return left;
}

void ConvexShape::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   const auto readFloats = [stream](F32* out, U32 count)
   {
      for (U32 i = 0; i < count; i++)
         if (!stream->readF32(out[i]) || stream->hasError() || !std::isfinite(out[i]))
            return false;
      return true;
   };
   if (stream->getFlag())
   {
      MatrixF transform;
      Point3F scale;
      if (!readFloats(transform.m, 16) || !readFloats(&scale.x, 3))
      {
         NetConnection::recordPacketError("ConvexShape::unpackUpdate() - bad transform");
         stream->setError();
         return;
      }
      setTransform(transform);
      setScale(scale);
   }
   if (stream->getFlag())
   {
      String material;
      stream->readStringObject(&material);
      U32 count = 0;
      // The count is checked before it sizes the list, so a corrupt one cannot demand a huge
      // allocation, and the limit matches the one addSurfaceFromText keeps.
      if (!stream->readU32(count) || stream->hasError() || count > MaxSurfaces)
      {
         NetConnection::recordPacketError("ConvexShape::unpackUpdate() - bad surface count");
         stream->setError();
         return;
      }
      Vector<MatrixF> surfaces;
      surfaces.setSize(count);
      for (MatrixF& surface : surfaces)
         if (!readFloats(surface.m, 16))
         {
            NetConnection::recordPacketError("ConvexShape::unpackUpdate() - bad surface");
            stream->setError();
            return;
         }
      // Surfaces are read into a local list and stored only once all of them are good, so a bad
      // one leaves the former brush and material intact. A transform from the same update has
      // already been applied by then.
      mMaterialName = material;
      mSurfaces = surfaces;
      // Before the object is added the values are just stored, since onAdd builds the material and
      // geometry from them.
      if (isProperlyAdded())
      {
         updateMaterial();
         updateGeometry(true);
      }
   }
}
