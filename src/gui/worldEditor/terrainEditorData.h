#pragma once

// The terrain editor's data: grid samples (one vertex of one block with its edit state), hashed
// selections of them, the attached blocks, the dirty rectangle through which edits reach the
// blocks, the brush and the actions, the material list edits, and the undo records of strokes and
// material changes. The terrain editor control derives from TerrainEditorData and feeds it the
// mouse; everything here works without a view.
//
// Blocks are held by weak reference everywhere (samples, lists, brush, undo records): samples of a
// deleted block are skipped, and every live editor lets go of a block as it is destroyed.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "terrain/terrFile.h"
#include "util/undo.h"

#include <memory>

class Brush;
class TerrainAction;
class TerrainBlock;
class TerrainMaterial;
class TerrainEditorData;

/// One vertex of one block's height map.
struct GridPos
{
   S32 x = 0;
   S32 y = 0;
   SimObjectPtr<TerrainBlock> terrain;

   GridPos() = default;
   GridPos(S32 px, S32 py, TerrainBlock* block = nullptr) : x(px), y(py), terrain(block) {}
};

/// The editable state of one vertex and the working data of an edit.
struct GridInfo
{
   GridPos pos;
   /// Layer index; 255 is a hole.
   U8 material = 0;
   F32 height = 0.0f;
   F32 weight = 0.0f;
   F32 startHeight = 0.0f;
   bool primarySelect = false;
   bool materialChanged = false;
   /// Links of the hash chain inside a selection, -1 for none.
   S32 next = -1;
   S32 prev = -1;
};

/// Samples keyed by (x, y) alone (the block is not compared) through 1024 fixed buckets; removal
/// moves the last sample into the freed slot.
class Selection : public Vector<GridInfo>
{
public:
   enum
   {
      BucketCount = 1024
   };

   Selection();
   Selection(const Selection& other);
   Selection& operator=(const Selection& other);
   virtual ~Selection();

   static U32 bucketOf(S32 x, S32 y);

   bool add(const GridInfo& sample);
   /// add for each sample in order, the index slots of the samples a few places ahead fetched
   /// early: a stroke's record is far larger than the caches and its adds land anywhere in it.
   void addEach(const GridInfo* const* samples, U32 count);
   bool remove(const GridInfo& sample);
   S32 lookup(S32 x, S32 y) const;
   bool getSample(const GridPos& pos, GridInfo& out) const;
   bool replace(const GridInfo& sample);
   void reset();
   /// Frees what only finding samples needs (the index, the array's spare room): a stroke's
   /// record kept for undo is walked, not searched. The index comes back with the next change.
   void compact();

   F32 getAvgHeight() const;
   F32 getMaxHeight() const;
   F32 getMinHeight() const;

   S32 bucketHead(U32 bucket) const { return mHashLists[bucket]; }
   /// The number of samples in the fullest bucket.
   U32 longestChain() const;

protected:
   /// The slot of the index that holds the sample at (x, y), or the empty slot where it would go.
   U32 indexSlot(S32 x, S32 y) const;
   void indexErase(U32 slot);
   void indexRebuild(U32 capacity);
   /// Rebuilds the index of a compacted selection before it is changed.
   void ensureIndex();

   S32 mHashLists[BucketCount];
   /// The length of each chain, kept by add and remove.
   U32 mChainLengths[BucketCount];
   /// Beside the chains, an open-addressing index of sample numbers by (x, y) (sample -1 = empty, a
   /// power of two in size, at most half full): a stroke's record holds tens of thousands of
   /// samples, far more than 1024 chains can find quickly. Slots keep their coordinates so that a
   /// probe reads the index alone.
   struct IndexSlot
   {
      S32 x, y, sample;
   };
   Vector<IndexSlot> mIndex;
};

/// What an action needs of a mouse event: modifier keys and the world ray (start and direction).
struct TerrainEditEvent
{
   U32 modifier = 0;
   Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F vec = Point3F(0.0f, 0.0f, 0.0f);
};

/// Undo record of one stroke: each changed vertex as it was; every run swaps it with the terrain.
class TerrainEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   TerrainEditorUndoAction(const std::weak_ptr<TerrainEditorData*>& editor, Selection* selection);
   ~TerrainEditorUndoAction() override;
   void undo() override;
   void redo() override { undo(); }

   const Selection& selection() const { return *mSelection; }

private:
   std::weak_ptr<TerrainEditorData*> mEditor;
   Selection* mSelection;
};

/// Undo record of a material change: the whole layer map and material list; every run swaps them.
class TerrainMaterialUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   TerrainMaterialUndoAction(const char* name, const std::weak_ptr<TerrainEditorData*>& editor,
                             TerrainBlock* terrain);
   void undo() override;
   void redo() override { undo(); }

private:
   std::weak_ptr<TerrainEditorData*> mEditor;
   SimObjectPtr<TerrainBlock> mTerrain;
   Vector<U8> mLayerMap;
   Vector<TerrainFile::Layer> mLayers;
};

class TerrainEditorData
{
public:
   TerrainEditorData();
   virtual ~TerrainEditorData();
   TerrainEditorData(const TerrainEditorData&) = delete;
   TerrainEditorData& operator=(const TerrainEditorData&) = delete;

   // --- blocks -----------------------------------------------------------------------------------
   /// Appends the block unless present and makes it active.
   void attachBlock(TerrainBlock* block);
   /// Lets go of a block (active terrain, brush, the list).
   void detachTerrain(TerrainBlock* block);
   U32 getTerrainBlockCount() const { return mTerrainBlocks.size(); }
   TerrainBlock* getTerrainBlock(U32 index) const;
   TerrainBlock* getActiveTerrain() const;
   void setActiveTerrain(TerrainBlock* block);
   /// The block whose terrain file the material edits change: the active terrain's client object,
   /// or the active terrain itself when it has none (a server without a local client).
   TerrainBlock* getMaterialTerrain() const;

   // --- grid samples -----------------------------------------------------------------------------
   F32 getGridHeight(const GridPos& pos) const;
   U8 getGridMaterial(const GridPos& pos) const;
   bool isGridPosInRange(const GridPos& pos) const;
   bool gridToWorld(const GridPos& pos, TerrainBlock* block, Point3F& out) const;
   bool getGridInfo(const GridPos& pos, TerrainBlock* block, GridInfo& out) const;
   void getGridInfos(const GridPos& pos, Vector<GridInfo>& out) const;
   bool worldToGrid(const Point3F& point, GridPos& pos) const;
   TerrainBlock* findTerrainBelow(const Point3F& point) const;
   void setGridHeight(const GridInfo& sample, F32 height);
   void setGridMaterial(const GridInfo& sample, U8 material);
   void setGridInfo(const GridInfo& sample);
   /// setGridInfo for each sample in order.
   void setGridInfos(const Vector<GridInfo>& samples);
   /// Adds step times the weight to each sample's height below the bound (raising; else above
   /// it), keeping the result on that side of the bound, then writes the samples as setGridInfos
   /// does: the raise and lower strokes in one walk over their samples.
   void stepGridHeights(Vector<GridInfo>& samples, F32 step, F32 bound, bool raising);
   void flushGridUpdate(bool materialsChanged);
   void flushMaterialUpdate();
   /// Takes the selection (non-empty) into an undo record; without "EUndoManager" it is discarded.
   void submitUndo(Selection* selection);

   /// Highest storable height (heights are 16-bit fixed point in 1/32 units).
   static constexpr F32 MaxHeight = 2047.96875f;

   bool gridUpdateEmpty() const { return mGridUpdateMin.x > mGridUpdateMax.x; }
   void resetGridUpdate();
   void extendGridUpdate(S32 x, S32 y);
   /// The whole terrain needs its materials refreshed at the next frame.
   void flagWholeTerrainForMaterials();

   // --- actions and strokes ----------------------------------------------------------------------
   U32 getNumActions() const { return mActions.size(); }
   const char* getActionName(U32 index) const;
   TerrainAction* findAction(const char* name) const;
   TerrainAction* getCurrentAction() const { return mCurrentAction; }
   /// Makes the named action (any case) current and activates it; false for an unknown name.
   bool setAction(const char* name);
   bool currentActionIs(const char* name) const;
   /// One application of an action (the current one for an empty name) to the current selection,
   /// or to the brush with processUsesBrush, recorded as one undo step.
   void processAction(const char* name);
   /// A new, empty stroke record.
   void beginUndoSelection();
   /// Hands the stroke record to submitUndo when it holds samples, else drops it.
   void endUndoSelection();
   Selection* getUndoSelection() const { return mUndoSel; }
   /// A number no other stroke record of any editor had.
   U64 getUndoSerial() const { return mUndoSerial; }
   void resetSelWeights(bool clear);

   // --- brush ------------------------------------------------------------------------------------
   Brush* getBrush() const { return mMouseBrush; }
   /// "box", "ellipse" or "selection" (any case); the same type or another text changes nothing.
   bool setBrushType(const char* type);
   const char* getBrushType() const;
   void setBrushSize(S32 w, S32 h);
   const Point2I& getBrushSize() const { return mBrushSize; }
   void setBrushPressure(F32 pressure);
   F32 getBrushPressure() const { return mBrushPressure; }
   void setBrushSoftness(F32 softness);
   F32 getBrushSoftness() const { return mBrushSoftness; }
   void setBrushPos(S32 x, S32 y);
   Point2I getBrushPos() const;
   /// Rebuilds the brush when it has a block.
   void rebuildBrush();
   F32 setSlopeLimitMinAngle(F32 angle);
   F32 setSlopeLimitMaxAngle(F32 angle);
   F32 getSlopeLimitMinAngle() const { return mSlopeMinAngle; }
   F32 getSlopeLimitMaxAngle() const { return mSlopeMaxAngle; }
   const Point3F& getMousePos() const { return mMousePos; }
   void setMousePos(const Point3F& pos) { mMousePos = pos; }

   // --- what the view provides -------------------------------------------------------------------
   /// The terrain under the mouse ray: the nearest hit among the attached blocks.
   virtual TerrainBlock* pickTerrain(const TerrainEditEvent& event, Point3F& out);
   /// The camera's object-to-world transform (identity without a view).
   virtual MatrixF getCameraTransform() const;
   /// The mouse capture for dragging heights; nothing without a view.
   virtual void requestMouseCapture() {}
   virtual void releaseMouseCapture() {}
   /// Raised after a reorder and after each material undo or redo.
   virtual void onMaterialUndo() {}

   // --- materials --------------------------------------------------------------------------------
   U32 getMaterialCount() const;
   /// Every name followed by "\n".
   String getMaterials() const;
   /// Null, with the error line, outside the list.
   const char* getMaterialName(S32 index) const;
   S32 getMaterialIndex(const char* name) const;
   bool addMaterial(const char* name);
   bool updateMaterial(U32 index, const char* name);
   void removeMaterial(S32 index);
   void reorderMaterial(S32 from, S32 to);
   /// 0, with the error line, without an active terrain.
   S32 getNumTextures() const;
   String getTerrainBlocksMaterialList() const;
   void submitMaterialUndo(const char* name);


   // Fields the scripts set (the control registers them).
   bool mIsDirty = false;
   bool mIsMissionDirty = false;
   bool mSelectionHidden = false;
   bool mRenderSolidBrush = false;
   bool mProcessUsesBrush = false;
   Point2I mMaxBrushSize = Point2I(48, 48);
   F32 mAdjustHeightVal = 10.0f;
   F32 mSetHeightVal = 100.0f;
   F32 mScaleVal = 1.0f;
   F32 mSmoothFactor = 0.1f;
   F32 mNoiseFactor = 1.0f;
   F32 mSoftSelectRadius = 50.0f;
   String mSoftSelectFilter;
   S32 mPaintIndex = -1;

   // State the control reads and sets with the mouse.
   Point2I mGridUpdateMin;
   Point2I mGridUpdateMax;
   bool mNeedsGridUpdate = false;
   bool mNeedsMaterialUpdate = false;
   bool mBrushChanged = true;
   bool mBrushPinned = false;
   Selection mDefaultSel;
   Selection* mCurrentSel = nullptr;

protected:
   const std::weak_ptr<TerrainEditorData*> selfReference() const { return mSelf; }

   Vector<SimObjectPtr<TerrainBlock>> mTerrainBlocks;
   SimObjectPtr<TerrainBlock> mActiveTerrain;
   Point3F mMousePos = Point3F(0.0f, 0.0f, 0.0f);
   Brush* mMouseBrush = nullptr;
   F32 mBrushPressure = 1.0f;
   F32 mBrushSoftness = 1.0f;
   Point2I mBrushSize = Point2I(1, 1);
   F32 mSlopeMinAngle = 0.0f;
   F32 mSlopeMaxAngle = 90.0f;
   Vector<TerrainAction*> mActions;
   TerrainAction* mCurrentAction = nullptr;
   Selection* mUndoSel = nullptr;
   U64 mUndoSerial = 0;
   /// The blocks written since the last flush, each with the rectangle of its own writes: the
   /// shared rectangle would span a whole block once a stroke crosses a seam.
   struct WrittenBlock
   {
      TerrainBlock* block;
      Point2I min, max;
   };
   Vector<WrittenBlock> mWrittenBlocks;

private:
   static constexpr U32 NoWrittenEntry = ~0u;
   void noteWritten(TerrainBlock* block, S32 x, S32 y);
   /// The block's entry in mWrittenBlocks, NoWrittenEntry without one.
   U32 findWritten(const TerrainBlock* block) const;
   /// noteWritten with the block's entry known (NoWrittenEntry: made here).
   void noteWrittenAt(U32& entry, TerrainBlock* block, S32 x, S32 y);
   void writeSample(const GridInfo& sample, TerrainBlock* block, TerrainFile* file, U32& entry);
   /// setGridInfos over the samples, each sample's height first taken from height(sample).
   template<class Sample, class Height> void writeSamples(Sample* first, Sample* last, Height height);
   /// The range test of a block of that size (column and row N too while painting materials).
   bool inRange(U32 size, S32 x, S32 y) const;

   /// The current action is "paintMaterial".
   bool mPaintingMaterials = false;

   friend class TerrainEditorUndoAction;
   friend class TerrainMaterialUndoAction;

   std::shared_ptr<TerrainEditorData*> mSelf;
};
