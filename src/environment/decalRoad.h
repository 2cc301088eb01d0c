#pragma once

// DecalRoad: a road drawn onto the terrain like a decal. Spine nodes (position and width) are
// smoothed by a Catmull-Rom spline and cut into cross sections wherever the strip bends by more
// than the break angle; the quads between sections are clipped against the terrain's own polygons
// so that the strip follows the ground exactly. It has no depth and no collision. Node edits
// rebuild the sections at once and clip again after $DecalRoad::updateDelay milliseconds.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "scene/sceneObject.h"

class MatInstance;
class SimSet;
class Stream;

struct DecalRoadSpineNode
{
   Point3F position;
   F32 width = 0.0f;
};

struct DecalRoadCrossSection
{
   Point3F left, centre, right;
   Point3F up, forward, side;
   F32 width = 0.0f;
   U32 parentNode = U32(-1);
};

struct DecalRoadBatch
{
   U32 firstVertex = 0;
   U32 lastVertex = 0;
   U32 firstIndex = 0;
   U32 lastIndex = 0;
   Box3F bounds;
};

/// The road's vertex (56 bytes).
struct DecalRoadVertex
{
   Point3F point;
   Point3F normal;
   Point3F tangent;
   Point3F binormal;
   Point2F texCoord;

   static const class GFXVertFormat* format();
};

class DecalRoad : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(DecalRoad);

   /// Update bits the edits raise; the reclip and the section rebuild of a queued update.
   enum UpdateBits : U32
   {
      DecalRoadMask = 0x8,
      MaterialMask = 0x10,
      NodeMask = 0x20,
      GenEdgesMask = 0x40,
      ReClipMask = 0x80,
      RebuildSectionsMask = 0x100,
   };
   /// Vertices of the clipped strip at most (16-bit indices).
   static constexpr U32 MaxVertices = 65536;

   DecalRoad();
   ~DecalRoad() override;

   static void initPersistFields();
   static void consoleInit();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   bool shouldWriteField(StringTableEntry fieldName, const char* value) override;
   void writeFieldLines(Stream& stream, U32 indent) override;
   void submitRenderInstances(SceneRenderState* state) override;

   // Nodes.
   U32 appendNodeRaw(const Point3F& position, F32 width);
   U32 appendNode(const Point3F& position, F32 width);
   /// -1 appends; an index past the node count is ignored (answers -1).
   S32 insertNode(const Point3F& position, F32 width, S32 index);
   void removeNode(U32 index);
   void moveNode(U32 index, const Point3F& position);
   void resizeNode(U32 index, F32 width);
   bool nearestNode(const Point3F& point, U32* index) const;
   /// The node's position into 'out' (untouched for a bad index); false for a bad index.
   bool nodePosition(U32 index, Point3F* out) const;
   /// -1 for a bad index.
   F32 nodeWidth(U32 index) const;
   U32 getNodeCount() const { return mNodes.size(); }
   /// Whether the point's x and y lie on the strip; the parent node of the quad holding it.
   virtual bool pointOnRoad(const Point3F& point, U32* parentNode = nullptr) const;
   /// Appends the node of a "Node" line: four finite numbers, or nothing.
   bool addNodeFromText(const char* text);

   /// Sections and clip now.
   void rebuildNow();
   void buildCrossSections();
   void clipToTerrain();
   /// Posts the rebuild with the mask after $DecalRoad::updateDelay, replacing a pending one.
   void queueRebuild(U32 mask);
   /// Runs a fired update.
   void runUpdate(U32 mask);
   bool isUpdatePending() const;

   void setTextureLength(F32 meters);
   void setBreakAngle(F32 degrees);
   void setRenderPriority(S32 priority) { mRenderPriority = priority < 1 ? 1 : priority; }
   /// Looks up the material the field names and makes its instance ("WarningMaterial" without).
   void setupMaterial();

   static SimSet* serverRoadSet();

   const Vector<DecalRoadCrossSection>& getCrossSections() const { return mCrossSections; }
   const Vector<DecalRoadBatch>& getBatches() const { return mBatches; }
   U32 getVertexCount() const { return mVertexCount; }
   U32 getTriangleCount() const { return mTriangleCount; }
   /// The clipped strip of the last clip that kept a piece, as filled into the buffers.
   const Vector<DecalRoadVertex>& getVertices() const { return mVertices; }
   const Vector<U16>& getIndices() const { return mIndices; }
   U32 getClips() const { return mClips; }
   MatInstance* getMaterialInstance() const { return mMatInst; }

   F32 mBreakAngle = 3.0f;
   U32 mSegmentsPerBatch = 10;
   F32 mTextureLength = 5.0f;
   String mMaterialName;
   S32 mRenderPriority = 10;

   static bool smEditorOpen;
   static bool smWireframe;
   static bool smShowBatches;
   static bool smDiscardAll;
   static bool smShowSpline;
   static bool smShowRoad;
   static S32 smUpdateDelay;

private:
   /// The height of the terrain under (x, y) into z; unchanged without terrain there.
   void dropOntoTerrain(Point3F& point) const;
   void renderDebug(struct ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   Vector<DecalRoadCrossSection> mCrossSections;
   Vector<DecalRoadSpineNode> mNodes;
   Vector<DecalRoadBatch> mBatches;
   Vector<DecalRoadVertex> mVertices;
   Vector<U16> mIndices;
   SimObjectPtr<SimObject> mMaterial;
   MatInstance* mMatInst = nullptr;
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mPrimitiveBuffer;
   U32 mTriangleCount = 0;
   U32 mVertexCount = 0;
   U32 mUpdateEventId = 0;
   U32 mClips = 0;
   StringTableEntry mNodeField = nullptr;
};
