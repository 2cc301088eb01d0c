#pragma once

// CityVertPolyObject: a building of the city map made from a closed outline of up to 32 points:
// a roof at its height, ribbon lines along the roof edge, corner lines and walls down to its start
// height. It belongs to one city layout definition, whose materials and switches shape it and
// whose shared buffers normally draw it together with the definition's other members; with its
// own material overrides, or with batching switched off, it draws its batches one by one. It
// answers ray casts against its roof and walls. It lives only in the process that makes it: it is
// never ghosted.

#include "console/simObject.h"
#include "game/city/cityGeometry.h"
#include "game/world/polygonSet.h"
#include "math/mColor.h"
#include "scene/sceneObject.h"

class CityLayoutDef;
class Stream;

class CityVertPolyObject : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum
   {
      MaxVerts = 32,
      GeometryMask = Parent::NextFreeMask << 1,
   };

   DECLARE_CONOBJECT(CityVertPolyObject);
   CityVertPolyObject();
   ~CityVertPolyObject() override;
   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   void submitRenderInstances(SceneRenderState* state) override;

   /// nVerts clamped to the point array.
   U32 usedVertexCount() const;
   CityLayoutDef* getLayout() const { return mLayout; }
   /// Leaves the current definition and joins 'layout'; without one the object keeps its own
   /// (with an error line).
   void setLayout(CityLayoutDef* layout);
   /// The definition is going away: drop the reference without leaving its list.
   void forgetLayout(CityLayoutDef* layout);
   void markGeometryDirty() { mGeometryDirty = true; }
   /// Marks the geometry and the definition dirty.
   void markGeometryAndLayoutDirty();
   bool isGeometryDirty() const { return mGeometryDirty; }
   void rebuildGeometry();
   void countLayoutContribution(U32 counters[2 * CityBatchCategoryCount]) const;
   void writeLayoutBatches(CityBucketCursor cursors[CityBatchCategoryCount], Vector<CityBatch>& batches);
   Point3F getSurfaceCentroid() const;
   /// A copy of the object in the definition (the source's when null), registered; null on failure.
   CityVertPolyObject* quickCloneFrom(CityLayoutDef* layout);
   void createMaterialOverride(S32 slot);
   void clearMaterialOverrides() { mOverrides.clear(); }
   bool hasOverrideUniforms() const { return mOverrides.hasUniforms(); }
   bool hasOverrideInstances() const { return mOverrides.hasInstances(); }
   const CityMaterialOverrides& overrides() const { return mOverrides; }
   const CityBuildingMesh& mesh() const { return mMesh; }
   const PolygonSet& polygonSet() const { return mPolygonSet; }
   bool isMergedWithOverrides() const { return mMergedWithOverrides; }
   bool hasCollision() const { return mMesh.hasCollision(); }
   /// Writes the object's batches as OBJ text with vertex numbers from 'base'; the next base.
   S32 writeObj(Stream& stream, S32 base) const;

   Point2F vert[MaxVerts];
   S32 nVerts = 0;
   bool isRoadLine = false;
   F32 desiredRoadWidth = 2.0f;
   bool useGameSpace = false;
   F32 height = 1.0f;
   F32 startHeight = 0.0f;
   F32 buildingTexXOffset = 0.0f;
   Point2F buildingRoofTexXYOffset = Point2F(0.0f, 0.0f);
   bool renderWall = true;
   bool renderSurface = true;
   bool renderOutline = false;
   F32 renderVisibility = 1.0f;
   StringTableEntry renderText;
   ColorF renderTextColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   bool isSelected = false;

   /// What a zone that lays the polygon as its floor sets: that it is a floor, that it is a fog
   /// zone's, and the mask of buildings it leaves out (bit id mod 32 clear for each). Stored for
   /// what draws the floor; the geometry does not read them.
   bool isFloor = false;
   bool isFog = false;
   U32 buildingMask = 0xFFFFFFFFu;

   bool forceGlobalBounds = false;
   S32 firstBatchIndex = -1;
   U32 outlineEdgeMask = 0xFFFFFFFFu;

private:
   static bool setGeometryField(void* object, void* address, const char* index, const char* value);

   bool mGeometryDirty = true;
   bool mMergedWithOverrides = false;
   SimObjectPtr<CityLayoutDef> mLayout;
   /// What the layout field formats from.
   StringTableEntry mLayoutText;
   CityBuildingMesh mMesh;
   PolygonSet mPolygonSet;
   CityMaterialOverrides mOverrides;
};
