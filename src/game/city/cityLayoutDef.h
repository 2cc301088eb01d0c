#pragma once

// CityLayoutDef: the look shared by a group of city polygons (materials, texture settings and the
// switches that shape their building geometry), the shared vertex and index buffers from which all
// its member polygons are drawn in a few runs a frame, and the effect placements of its city.
// Every definition lives in "CityDefGroup". The buffers are refilled at the start of a frame when
// a member or a setting changed.

#include "console/simObject.h"
#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "game/city/cityBatch.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mPoint2.h"
#include "scene/sceneManager.h"

#include <unordered_set>

class CityVertPolyObject;
enum GFXDeviceEventType : U32;
class MatInstance;
class MatrixF;
class SceneRenderState;
namespace Korvex
{
class Path;
}

/// One draw of a batched pass.
struct CityBatchRun
{
   S32 category = -2;
   U32 startVertex = 0;
   U32 startIndex = 0;
   U32 vertexCount = 0;
   U32 triangleCount = 0;
   F32 visibility = 0.0f;
};

class CityLayoutDef : public SimObject, public SceneDeferredBatch
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(CityLayoutDef);
   CityLayoutDef();
   ~CityLayoutDef() override;
   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;

   // --- members ---------------------------------------------------------------------------------------
   void addPolygon(CityVertPolyObject* polygon);
   void removePolygon(CityVertPolyObject* polygon);
   const Vector<CityVertPolyObject*>& polygons() const { return mPolygons; }
   bool hasPolygon(const CityVertPolyObject* polygon) const;

   // --- geometry and drawing --------------------------------------------------------------------------
   void markDirty() { mDirty = true; }
   bool isDirty() const { return mDirty; }
   /// Rebuilds dirty members and refills the shared buffers from all of them.
   void rebuildBatches();
   bool onDeviceEvent(GFXDeviceEventType type);
   void onResourceChanged(const Korvex::Path& path);
   void requestBatchRender(SceneRenderState* state, S32 key);
   void renderBatches(SceneRenderState* state) override;
   /// The draws of one batched pass: neighbouring batches of one category, one visibility and one
   /// base vertex joined; hidden polygons' batches and categories without material left out.
   void collectRuns(Vector<CityBatchRun>& runs);

   void updateMaterial();
   void releaseMaterials();
   MatInstance* surfaceInstance() const { return mMaterials[0]; }
   MatInstance* extendedSurfaceInstance() const { return mMaterials[1]; }
   MatInstance* outlineInstance() const { return mMaterials[2]; }
   MatInstance* wallInstance() const { return mMaterials[3]; }

   const Vector<CityBatch>& batchSource() const { return mBatchSource; }
   const Vector<CityBatch>& sortedBatches() const { return mSortedBatches; }
   GFXVertexBuffer* vertexBuffer() const { return mVertexBuffer; }
   GFXPrimitiveBuffer* indexBuffer() const { return mIndexBuffer; }
   /// The per-category vertex counts (0..7) and index counts (8..15) of the last refill.
   const U32* lastLayout() const { return mLastLayout; }

   // --- effect placements -----------------------------------------------------------------------------
   /// Every outline point whose index is divisible by the step (taken as 1 when 0), raised to the
   /// height scale times its polygon's height.
   void collectOutlinePoints(U32 step, F32 heightScale, Vector<Point3F>& out) const;
   void addBuildingPrefabs(S32 prefabType, S32 instanceType);
   /// Places an instance for each placement from the match manager's plan-element registry: the row
   /// of the prefab type (fixed rows below 192, the dynamic rows from 192 on), the pool of the
   /// instance type's kind code. Placements naming no row, no pool or no source place nothing; the
   /// list is kept.
   void spawnPlacedEffects();
   Vector<CityEffectPlacement>& effectPlacements() { return mPlacements; }

   // --- script fields ---------------------------------------------------------------------------------
   StringTableEntry surfaceMaterial;
   StringTableEntry extendedSurfaceMaterial;
   StringTableEntry outlineMaterial;
   StringTableEntry wallMaterial;
   F32 buildingTexXScale = 1.0f;
   Point2F buildingRoofTexScale = Point2F(1.0f, 1.0f);
   Point2F buildingRoofTexXYOffset = Point2F(0.0f, 0.0f);
   F32 buildingIgnoreShortEdgesLength = 0.0f;
   bool buildingEdgeOverhang = true;
   bool buildingIgnoreShortEdges = false;
   bool buildingWallOutline = true;
   bool buildingWall = true;
   bool collidable = true;
   bool orientByEdge = false;
   /// 1-based custom render bin of outline batches; 0 for the default bins.
   U8 outlineRenderType = 0;
   U32 outlineLineBitset = 0xFFFFFFFFu;

private:
   void submitBatchRun(SceneRenderState* state, const CityBatchRun& run);
   /// A batch names a polygon that is no member: reports it, writes "cvp_list.txt" and stops.
   [[noreturn]] void reportLostPolygon(const CityBatch& batch);
   /// Whether the polygon is listed again at or after the index (a polygon may join twice).
   bool hasPolygonAfter(U32 index, const CityVertPolyObject* polygon) const;

   static bool setDirtyingField(void* object, void* address, const char* index, const char* value);
   static bool setOutlineRenderType(void* object, void* address, const char* index, const char* value);
   static const char* getOutlineRenderType(void* object, void* address, const char* value);

   /// What the outline bin field formats from (its getter answers from the slot).
   StringTableEntry mOutlineRenderTypeText;
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mIndexBuffer;
   Vector<CityBatch> mBatchSource;
   Vector<CityBatch> mSortedBatches;
   Vector<CityVertPolyObject*> mPolygons;
   /// The same members, for the membership test of every drawn batch.
   std::unordered_set<const CityVertPolyObject*> mMemberSet;
   Vector<S32> mRenderKeys;
   /// Surface, extended surface, outline, wall.
   MatInstance* mMaterials[4] = {nullptr, nullptr, nullptr, nullptr};
   U32 mLastLayout[2 * CityBatchCategoryCount] = {};
   Vector<CityEffectPlacement> mPlacements;
   bool mDirty = true;
};

/// Submits one mesh instance of city geometry drawn from the buffers: a triangle list from the
/// start vertex (its base) and start index, lit by up to four lights of the sphere when the
/// material is forward lit.
void submitCityMesh(SceneRenderState* state, const char* label, MatInstance* material, F32 visibility,
                    U8 customBin, F32 sortDistance, const MatrixF& objectToWorld,
                    GFXVertexBuffer* vertexBuffer, GFXPrimitiveBuffer* indexBuffer, U32 startVertex,
                    U32 startIndex, U32 triangleCount, U32 vertexCount, const Point3F& lightCentre,
                    F32 lightRadius);

/// Empties the effect placements of every definition in "CityDefGroup".
void clearCityEffectPlacements();

/// Makes an instance of the named material for the city's vertex format; null (with the
/// definition's error line) when there is no such material.
MatInstance* makeCityMaterialInstance(StringTableEntry name);
