#pragma once

// CityShapeOutline: a free-form city outline of any number of points (the district and shape
// outlines of the city graph, road lines): its surface lies on the ground, its lines and walls rise
// to its height, and it draws from buffers of its own. It uses its layout definition for materials
// and switches only and is never one of the definition's members.

#include "console/simObject.h"
#include "game/city/cityGeometry.h"
#include "game/world/polygonSet.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mColor.h"
#include "scene/sceneObject.h"

class CityLayoutDef;
enum GFXDeviceEventType : U32;

class CityShapeOutline : public SceneObject
{
   typedef SceneObject Parent;

public:
   enum
   {
      GeometryMask = Parent::NextFreeMask << 1,
   };

   DECLARE_CONOBJECT(CityShapeOutline);
   CityShapeOutline();
   ~CityShapeOutline() override;
   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   bool intersectRay(const Point3F& start, const Point3F& end, RayHitInfo* info) override;
   void submitRenderInstances(SceneRenderState* state) override;

   CityLayoutDef* getLayout() const { return mLayout; }
   /// Takes the definition (the current one stays, with an error line, when none is given).
   void setLayout(CityLayoutDef* layout);
   /// Replaces the points and rebuilds.
   void setOutline(const Vector<Point2F>& points);
   void markGeometryDirty() { mGeometryDirty = true; }
   bool isGeometryDirty() const { return mGeometryDirty; }
   bool areBuffersStale() const { return mBuffersStale; }
   void rebuildGeometry();
   /// The vertices and the indices of the own batches.
   void countBatches(U32& vertexCount, U32& indexCount) const { mMesh.batchTotals(vertexCount, indexCount); }
   void createMaterialOverride(S32 slot);
   void clearMaterialOverrides() { mOverrides.clear(); }
   const CityMaterialOverrides& overrides() const { return mOverrides; }
   const CityBuildingMesh& mesh() const { return mMesh; }
   const PolygonSet& polygonSet() const { return mPolygonSet; }
   /// -1 while there is nothing to draw, 0 once the buffers hold the geometry.
   S32 drawState() const { return mDrawState; }

   Vector<Point2F> vert;
   bool isRoadLine = false;
   F32 desiredRoadWidth = 2.0f;
   bool useGameSpace = false;
   F32 height = 1.0f;
   F32 buildingTexXOffset = 0.0f;
   Point2F buildingRoofTexXYOffset = Point2F(0.0f, 0.0f);
   bool renderWall = true;
   bool renderSurface = true;
   bool renderOutline = false;
   F32 renderVisibility = 1.0f;
   StringTableEntry renderText;
   ColorF renderTextColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   bool isSelected = false;

   bool forceGlobalBounds = false;
   U32 outlineEdgeMask = 0xFFFFFFFFu;

private:
   static bool setGeometryField(void* object, void* address, const char* index, const char* value);
   bool onDeviceEvent(GFXDeviceEventType type);
   /// Refills the buffers from the arrays; false when there is nothing to draw.
   bool refillBuffers();

   bool mGeometryDirty = true;
   bool mBuffersStale = true;
   S32 mDrawState = -1;
   SimObjectPtr<CityLayoutDef> mLayout;
   StringTableEntry mLayoutText;
   CityBuildingMesh mMesh;
   PolygonSet mPolygonSet;
   CityMaterialOverrides mOverrides;
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mIndexBuffer;
};
