#pragma once

// The building geometry both kinds of city object make from their polygon set: a flat surface
// (the roof), a ribbon outline along its edge, vertical lines at the corners and walls, written
// into plain arrays with one batch per section, and the triangle mesh their ray casts run against.
// Outline and corner-line vertices carry the direction their line widens in as their normal.
// Also here: the material override slots both objects carry.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/city/cityBatch.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mPoint2.h"

class CityLayoutDef;
class MatInstance;
class MaterialOverrideUniform;
class PolygonFill;
class PolygonSet;
class SceneObject;
struct RayHitInfo;
namespace Opcode
{
class MeshInterface;
class Model;
struct IndexedTriangle;
struct Point;
} // namespace Opcode

/// The heights and per-object settings of one build.
struct CityGeometryParams
{
   F32 surfaceHeight = 0.0f;
   F32 outlineHeight = 0.0f;
   /// Moves the corner lines inwards along the vertex normals.
   F32 cornerOffset = 0.0f;
   F32 cornerTop = 0.0f;
   F32 wallBottom = 0.0f;
   F32 wallTop = 0.0f;
   F32 collisionSurface = 0.0f;
   F32 collisionBottom = 0.0f;
   U32 edgeMask = 0xFFFFFFFFu;
   F32 texXOffset = 0.0f;
   Point2F roofOffset = Point2F(0.0f, 0.0f);
};

/// Counts of the build of one fill with the layout's switches.
void countCityGeometry(const PolygonFill& fill, const CityLayoutDef& layout, U32& vertexCount,
                       U32& indexCount);

/// Writes the surface of every part with triangles at the height; the texture coordinate is the
/// position about the centre, scaled (and turned by 'rotation' radians about +z when 'rotate').
void buildCitySurface(const PolygonFill& fill, Vector<CityBatch>& batches, GFXVertexPCNT*& vertices,
                      U16*& indices, F32 height, const Point2F& centre, const Point2F& scale, bool rotate,
                      F32 rotation);
/// Writes the walls of every part between the heights; u runs along the perimeter of each part.
void buildCityWalls(const PolygonFill& fill, Vector<CityBatch>& batches, GFXVertexPCNT*& vertices,
                    U16*& indices, F32 bottom, F32 top, F32 uScale, F32 uOffset);

class CityBuildingMesh
{
public:
   CityBuildingMesh();
   ~CityBuildingMesh();
   CityBuildingMesh(const CityBuildingMesh&) = delete;
   CityBuildingMesh& operator=(const CityBuildingMesh&) = delete;

   /// Builds from the set with the layout's switches. 'built' tells whether any vertex was made
   /// (without one, the previous arrays, batches and collision stay); the result is whether the
   /// set triangulated. 'objectId' names the object in the collision failure line.
   bool build(const PolygonSet& set, CityLayoutDef& layout, const CityGeometryParams& params, U32 objectId,
              bool& built);
   /// The ray from start to end against the collision mesh: the nearest front face within the
   /// segment fills t, the object and the face normal.
   bool castRay(const Point3F& start, const Point3F& end, RayHitInfo* info, SceneObject* object) const;
   bool hasCollision() const { return mModel != nullptr; }
   /// Frees the arrays and the collision.
   void clear();
   void releaseCollision();

   const Vector<GFXVertexPCNT>& vertices() const { return mVertices; }
   const Vector<U16>& indices() const { return mIndices; }
   const Vector<CityBatch>& batches() const { return mBatches; }
   /// The vertices and the 3 x triangles of all batches.
   void batchTotals(U32& vertexCount, U32& indexCount) const;

private:
   void buildCollision(const PolygonFill& fill, const CityLayoutDef& layout, const CityGeometryParams& params,
                       U32 objectId);

   Vector<GFXVertexPCNT> mVertices;
   Vector<U16> mIndices;
   Vector<CityBatch> mBatches;
   Opcode::Model* mModel = nullptr;
   Opcode::MeshInterface* mMesh = nullptr;
   Vector<Opcode::IndexedTriangle>* mTriangles = nullptr;
   Vector<Opcode::Point>* mPoints = nullptr;
};

/// The override material instances and uniforms of one city object: slots 0 surface, 1 outline,
/// 2 wall (a fourth is never filled).
class CityMaterialOverrides
{
public:
   CityMaterialOverrides();
   ~CityMaterialOverrides();
   CityMaterialOverrides(const CityMaterialOverrides&) = delete;
   CityMaterialOverrides& operator=(const CityMaterialOverrides&) = delete;

   /// Makes the slot's instance from the layout's material and gives it a new uniform object;
   /// nothing when the slot already has one. 'dropMapHooks' drops the instance's reflection and
   /// minimap variants.
   void create(S32 slot, const CityLayoutDef* layout, const char* objectName, bool dropMapHooks);
   void clear();
   bool hasSlots() const { return mActive; }
   /// Whether any slot holds a uniform object.
   bool hasUniforms() const;
   /// Whether any slot holds an instance.
   bool hasInstances() const;
   MatInstance* instance(S32 slot) const { return mActive ? mInstances[slot] : nullptr; }
   /// The id of the slot's uniform object; 0 for none, -1 for a slot outside 0..3.
   S32 uniformId(S32 slot) const;

private:
   bool mActive = false;
   MatInstance* mInstances[4] = {nullptr, nullptr, nullptr, nullptr};
   StrongWeakRefPtr<MaterialOverrideUniform> mUniforms[4];
};

/// Fills the object's box from the points (z between the two heights) as the city objects do;
/// 'globalBounds' then gives the object global bounds. Nothing without points.
void setCityObjectBox(SceneObject* object, const Point2F* points, U32 count, F32 lowZ, F32 highZ,
                      bool globalBounds);
/// The four corners of a road line's rectangle around the segment (half width 'width'); false when
/// the two points are the same.
bool cityRoadLineRectangle(const Point2F& from, const Point2F& to, F32 width, Point2F out[4]);
/// gCityLineOffset, read as 0 when it is not finite.
F32 cityLineOffset();
/// The squared distance from the point to the box (0 inside).
F32 cityBoxDistanceSquared(const Point3F& point, const F32* boxMin, const F32* boxMax);
