#pragma once

// OstrimVolumeDisplay: a 2D region of the level (a zone, a gas or smoke cloud, a mine's area) drawn
// as a volume: a surface at the top height, a floor at the bottom height, walls along the contours
// and thin outlines at both heights, each layer with its own material and switch. The owner hands
// over a polygon set and two heights; the object triangulates the set and builds every switched-on
// layer into static buffers, cut into batches below 16-bit index and vertex limits, and submits one
// mesh instance per batch. The surface can be repeated upwards with a second material.
// Client-side object; main thread only.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "game/display/displayReplication.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mBox.h"
#include "math/mPoint2.h"
#include "scene/sceneObject.h"

#include <vector>

class MatInstance;
class PolygonFill;
class PolygonSet;

namespace Korvex
{
class Path;
}

/// The layers of a volume; the values are those the batches record.
enum VolumeLayer : U32
{
   VolumeSurface = 0,
   VolumeOutline = 1,
   VolumeWall = 2,
   VolumeFloor = 4,
   VolumeFloorOutline = 5,
};

/// The geometry of one layer before it is cut into buffers: world positions without render scale,
/// triangles as 32-bit indices into the layer's vertices.
struct VolumeLayerGeometry
{
   std::vector<GFXVertexPCNT> vertices;
   std::vector<U32> indices;
};

/// What the layer builders read besides the fill.
struct VolumeLayerParams
{
   F32 startZ = 0.0f;
   F32 endZ = 16.0f;
   /// Texture scale of the surface and floor, the texture origin (world) and the rotation
   /// (radians about +z) applied to the surface coordinates.
   F32 su = 1.0f, sv = 1.0f;
   Point2F origin = Point2F(0.0f, 0.0f);
   F32 rotation = 0.0f;
};

/// Builds one layer of the fill. Parts with fewer than 2 contour records add nothing; quads and
/// outline segments never join two contours of a part (a hole's outline follows the outer one).
void buildVolumeLayer(const PolygonFill& fill, VolumeLayer layer, const VolumeLayerParams& params,
                      VolumeLayerGeometry& out);

class OstrimVolumeDisplay : public ReplicatedDisplayObject<SceneObject>
{
   typedef ReplicatedDisplayObject<SceneObject> Parent;

public:
   DECLARE_CONOBJECT(OstrimVolumeDisplay);
   static void initPersistFields();

   /// The six material slots.
   enum MaterialSlot
   {
      SurfaceSlot,
      ExtendedSurfaceSlot,
      OutlineSlot,
      WallSlot,
      FloorSlot,
      FloorOutlineSlot,
      SlotCount
   };

   /// One drawable piece of a layer, with buffers of its own.
   struct VolumeBatch
   {
      S32 firstVertex = 0;
      S32 startIndex = 0;
      U32 vertexCount = 0;
      U32 triangleCount = 0;
      Box3F bounds;
      VolumeLayer layer = VolumeSurface;
      GFXVertBufferRef vertexBuffer;
      GFXPrimBufferRef primitiveBuffer;
   };

   /// The most vertices and indices one batch holds.
   static constexpr U32 kBatchLimit = 65535;

   OstrimVolumeDisplay();
   ~OstrimVolumeDisplay() override;

   bool onAdd() override;
   void onRemove() override;
   void submitRenderInstances(SceneRenderState* state) override;
   void onApplyTeamColors() override;
   void onClearTeamColors() override;
   void collectMaterialInstances(Vector<MatInstance*>& out) override;
   virtual void updateMaterials();
   virtual void onResourceChanged(const Korvex::Path& path);

   /// Triangulates the set and builds every switched-on layer between the two heights (game
   /// units; the fields startZ and endZ instead when ignoreCodeHeight is set).
   void buildVolume(const PolygonSet& set, F32 startZ, F32 endZ);
   /// Makes the slot's instance for the name unless it already shows that material.
   void updateMaterial(MaterialSlot slot, const String& name);

   const Vector<VolumeBatch>& batches() const { return mBatches; }
   bool isBuilt() const { return mBuilt; }
   /// The build stamp of the set last built from (0 before any build).
   U32 builtStamp() const { return mBuiltStamp; }
   MatInstance* materialInstance(MaterialSlot slot) const { return mInstances[slot]; }
   /// The contours last built from (game coordinates), kept for the debug outline.
   const std::vector<std::vector<Point2F>>& debugContours() const { return mDebugContours; }
   const std::vector<bool>& debugContourHoles() const { return mDebugHoles; }
   /// The label of a layer's render instances.
   static const char* layerLabel(VolumeLayer layer);

   String surfaceMaterial = "DefaultVolumeSurfaceMaterial";
   String extendedSurfaceMaterial = "DefaultVolumeSurfaceMaterial";
   String outlineMaterial = "DefaultOutlineMaterial";
   String wallMaterial = "DefaultWallMaterial";
   String floorMaterial = "DefaultVolumeSurfaceMaterial";
   String floorOutlineMaterial = "DefaultOutlineMaterial";
   bool renderSurface = true;
   bool renderOutline = true;
   bool renderWall = false;
   bool renderFloor = false;
   bool renderFloorOutline = false;
   bool ignoreCodeHeight = false;
   bool orientByEdge = false;
   /// Read as an unsigned count: -1 gives 255 copies.
   S8 duplicateZCount = 0;
   F32 duplicateZHeight = 0.0f;
   F32 startZ = 0.0f;
   F32 endZ = 16.0f;
   F32 extrusionStartZ = 0.0f;
   Point2F textureStretch = Point2F(0.0f, 0.0f);

private:
   const String& slotName(MaterialSlot slot) const;
   bool layerSwitch(VolumeLayer layer) const;
   MaterialSlot layerSlot(VolumeLayer layer) const;
   /// Cuts a layer into batches and uploads them.
   void addBatches(VolumeLayer layer, const VolumeLayerGeometry& geometry);
   void drawDebugOutline() const;

   MatInstance* mInstances[SlotCount] = {};
   U32 mBuiltStamp = 0;
   Vector<VolumeBatch> mBatches;
   std::vector<std::vector<Point2F>> mDebugContours;
   std::vector<bool> mDebugHoles;
   bool mBuilt = false;
   bool mListening = false;
};
