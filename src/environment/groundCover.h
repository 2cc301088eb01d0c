#pragma once

// GroundCover: covers the terrain around the camera with small elements (grass, flowers, stones):
// camera-facing billboards cut from one material, drawn through the foliage shader feature, and
// small shapes. Nothing is stored per element: a square grid of cells follows the camera and each
// cell's elements are generated on demand from a seed of the cell's absolute position, so the same
// spot always gets the same cover. Every process builds its own cover; it is never ghosted.

#include "core/resource.h"
#include "core/util/str.h"
#include "math/mBox.h"
#include "math/mColor.h"
#include "math/mFrustum.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mRect.h"
#include "scene/sceneObject.h"

#include <memory>

class GroundCoverCell;
class GFXPrimitiveBuffer;
class Material;
class MatInstance;
struct ObjectRenderInst;
class TerrainBlock;
class TSShape;
class TSShapeInstance;
struct TSRenderOptions;

/// One generated element of a cell.
struct GroundCoverElement
{
   /// x, y and the terrain's surface height there plus zOffset.
   Point3F position;
   Point3F normal;
   /// Shape: (size, size, size); billboard: (size x sign x aspect scale, size, unused).
   F32 size[3];
   /// Angle about z in radians (shapes).
   F32 rotation;
   U32 type;
   F32 windAmplitude;
   /// Billboard: the position as a point box; shape: its bounds times size at the position.
   Box3F box;
   ColorF color;
};

class GroundCover : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(GroundCover);

   static constexpr U32 MAX_COVERTYPES = 8;
   /// The grid's side is kept within these (fewer than 2 cells cannot follow the camera; more than
   /// 64 would size memory from a level file).
   static constexpr S32 MinGridSize = 2;
   static constexpr S32 MaxGridSize = 64;
   /// Most elements a cell is given, whatever the budget asks.
   static constexpr S32 MaxElementsPerCell = 65536;
   /// Most billboards in one vertex buffer, so that no 16-bit index passes 65535.
   static constexpr U32 MaxBillboardsPerBatch = 16383;

   enum UpdateMaskBits : U32
   {
      InitialUpdateMask = 1u << 1,
   };

   /// The per-frame values the foliage shaders take as constants.
   struct ShaderValues
   {
      /// Texture rectangle (x, y, width, height) of each type's billboard.
      RectF typeRects[MAX_COVERTYPES];
      /// Distances where the cover starts and ends fading out.
      Point2F fadeParams = Point2F(0.0f, 0.0f);
      Point2F windDirection = Point2F(1.0f, 0.0f);
      Point3F gustInfo = Point3F(0.0f, 0.0f, 0.0f);
      Point2F turbulenceInfo = Point2F(0.0f, 0.0f);
      Point3F cameraRight = Point3F(1.0f, 0.0f, 0.0f);
      /// The camera's up vector, tilt-limited so billboards never lie flat.
      Point3F cameraUp = Point3F(0.0f, 0.0f, 1.0f);
   };

   /// Draw statistics of the last normal pass ("$GroundCover::rendered...").
   static S32 smRenderedCells;
   static S32 smRenderedBillboards;
   static S32 smRenderedBatches;
   static S32 smRenderedShapes;
   /// "$pref::GroundCover::densityScale": a global factor on maxElements.
   static F32 smDensityScale;

   GroundCover();
   ~GroundCover() override;

   static void initPersistFields();
   static void consoleInit();
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void submitRenderInstances(SceneRenderState* state) override;

   const ShaderValues& shaderValues() const { return mShaderValues; }
   ShaderValues& shaderValues() { return mShaderValues; }

   // --- grid and generation ----------------------------------------------------------------------
   /// Moves the grid to the frustum's position and generates what is missing (at most one new cell
   /// unless the view jumped).
   void updateGrid(const ViewFrustum& frustum);
   /// The cells of the grid, row-major; null slots are empty.
   const Vector<GroundCoverCell*>& gridCells() const { return mCellGrid; }
   /// The absolute cell coordinates of grid slot (0, 0).
   const Point2I& gridOrigin() const { return mGridIndex; }
   S32 elementsPerCell() const { return mLastPlacement; }
   F32 cellSize() const;
   U32 poolSize() const { return mCellPool.size(); }
   U32 freeCellCount() const { return mFreeCells.size(); }
   /// The normalised probability and billboard aspect scale of a type.
   F32 normalizedProbability(U32 type) const { return mNormalizedProbability[type]; }
   F32 billboardAspectScale(U32 type) const { return mBillboardAspectScales[type]; }
   bool hasShape(U32 type) const { return mShapeInstances[type] != nullptr; }
   MatInstance* materialInstance() const { return mMatInst; }
   GFXPrimitiveBuffer* indexBuffer() const;
   const ViewFrustum& cullingFrustum() const { return mCuller; }
   /// The cell of grid slot (column, row) made anew from its seed, not kept in the grid; null
   /// without terrain. For inspection; the caller deletes it.
   GroundCoverCell* generateDetachedCell(const Point2I& absoluteCell);

   // --- drawing (groundCoverRender.cpp) ----------------------------------------------------------
   /// Writes the four vertices of each of 'count' billboards starting at 'first'.
   static void fillBillboardVertices(const Vector<GroundCoverElement>& billboards, U32 first, U32 count,
                                     void* out);
   /// Deals n billboards over ceil(n / 16383) batches as evenly as possible: the counts in order.
   static Vector<U32> batchCounts(U32 billboards);
   static const class GFXVertFormat* billboardFormat();
   /// The masked plane test: -1 outside, 0 wholly inside, else a bit per straddled plane.
   static S32 testPlanes(const PlaneF* planes, U32 planeCount, const Box3F& box, F32 epsilon = 0.0f);
   /// Rebuilds the cell's vertex buffers from its billboards.
   void rebuildBuffers(GroundCoverCell* cell);
   /// The number of shapes of the cell drawn.
   U32 renderShapes(SceneRenderState* state, GroundCoverCell* cell, const TSRenderOptions& options,
                    const ViewFrustum* frustum);
   void renderCellDebug(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   // --- settings (script fields) -----------------------------------------------------------------
   String mMaterialName;
   F32 mRadius = 200.0f;
   F32 mFadeRadius = 50.0f;
   F32 mReflectRadiusScale = 0.25f;
   S32 mGridSize = 7;
   F32 mZOffset = 0.0f;
   S32 mRandomSeed = 1;
   S32 mMaxPlacement = 1000;
   F32 mMaxBillboardTiltAngle = 90.0f;
   F32 mShapeCullRadius = 75.0f;
   bool mShapesCastShadows = true;

   RectF mBillboardRects[MAX_COVERTYPES];
   StringTableEntry mShapeFilenames[MAX_COVERTYPES];
   StringTableEntry mLayer[MAX_COVERTYPES];
   bool mInvertLayer[MAX_COVERTYPES];
   F32 mProbability[MAX_COVERTYPES];
   F32 mSizeMin[MAX_COVERTYPES];
   F32 mSizeMax[MAX_COVERTYPES];
   F32 mSizeExponent[MAX_COVERTYPES];
   F32 mWindScale[MAX_COVERTYPES];
   F32 mMaxSlope[MAX_COVERTYPES];
   F32 mMinElevation[MAX_COVERTYPES];
   F32 mMaxElevation[MAX_COVERTYPES];
   S32 mMinClumpCount[MAX_COVERTYPES];
   S32 mMaxClumpCount[MAX_COVERTYPES];
   F32 mClumpCountExponent[MAX_COVERTYPES];
   F32 mClumpRadius[MAX_COVERTYPES];

   Point2F mWindDirection = Point2F(1.0f, 0.0f);
   F32 mWindGustLength = 20.0f;
   F32 mWindGustFrequency = 0.5f;
   F32 mWindGustStrength = 0.5f;
   F32 mWindTurbulenceFrequency = 1.2f;
   F32 mWindTurbulenceStrength = 0.125f;

   bool mDebugLockFrustum = false;
   bool mDebugRenderCells = false;
   bool mDebugNoBillboards = false;
   bool mDebugNoShapes = false;

private:
   void initialize(U32 cellCount, U32 perCell);
   void freeCells();
   void deleteCells();
   void deleteShapes();
   GroundCoverCell* generateCell(const Point2I& index, const Box3F& box, U32 perCell, S32 cellSeed);
   void fillCell(GroundCoverCell* cell, const Vector<SceneObject*>& terrains, const Box3F& box, U32 perCell,
                 S32 cellSeed) const;
   void initMaterial();
   void initShapes();
   void onTerrainUpdated(U32 kind, TerrainBlock* block, const Point2I& min, const Point2I& max);
   void renderBillboards(SceneRenderState* state, GroundCoverCell* cell);
   /// The terrain objects of the container that holds the cover.
   void findTerrains(Vector<SceneObject*>* out) const;

   ShaderValues mShaderValues;

   Material* mMaterial = nullptr;
   MatInstance* mMatInst = nullptr;
   Resource<TSShape> mShapes[MAX_COVERTYPES];
   TSShapeInstance* mShapeInstances[MAX_COVERTYPES] = {};
   F32 mBillboardAspectScales[MAX_COVERTYPES];
   F32 mNormalizedProbability[MAX_COVERTYPES];

   Vector<GroundCoverCell*> mCellPool;
   Vector<GroundCoverCell*> mFreeCells;
   Vector<GroundCoverCell*> mCellGrid;
   Vector<GroundCoverCell*> mScratchGrid;
   Point2I mGridIndex = Point2I(2147483647, 2147483647);
   S32 mLastPlacement = 0;
   struct IndexBuffer;
   std::unique_ptr<IndexBuffer> mIndexBuffer;
   ViewFrustum mCuller;
   bool mTerrainHooked = false;
};
