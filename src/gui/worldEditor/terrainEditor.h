#pragma once

// TerrainEditor: the editor 3D view in which terrain blocks are sculpted and painted with the
// mouse. A press starts a stroke: the current action runs on the brush at the press, on every drag,
// every 30 ms of sim time while the button is held (a sim event carrying the press counter) and
// once more at the release; everything the stroke changed becomes one undo step. The terrain data,
// brushes, actions and material edits live in TerrainEditorData; this class feeds them the mouse,
// draws the selection and the brush, and reports readouts to scripts. Main thread only.

#include "gui/worldEditor/editTSCtrl.h"
#include "gui/worldEditor/terrainEditorData.h"

class TerrainEditor : public EditTSCtrl, public TerrainEditorData
{
   typedef EditTSCtrl Parent;

public:
   DECLARE_CONOBJECT(TerrainEditor);

   TerrainEditor();
   ~TerrainEditor() override;

   static void initPersistFields();

   bool onAdd() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   bool onWake() override;
   void onSleep() override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   void renderGui(const Point2I& offset, const RectI& updateRect) override;
   void updateGuiInfo() override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const Gui3DMouseEvent& event) override;
   void on3DMouseDown(const Gui3DMouseEvent& event) override;
   void on3DMouseMove(const Gui3DMouseEvent& event) override;
   void on3DMouseDragged(const Gui3DMouseEvent& event) override;
   using TerrainEditorData::getActiveTerrain;
   TerrainBlock* getActiveTerrain() override { return TerrainEditorData::getActiveTerrain(); }

   /// Flushes the pending grid and material updates, then asks for a redraw.
   void beforeRender();
   void onRender(const Point2I& offset, const RectI& updateRect) override;

   // What the terrain data asks of the view.
   TerrainBlock* pickTerrain(const TerrainEditEvent& event, Point3F& out) override;
   using EditTSCtrl::getCameraTransform;
   MatrixF getCameraTransform() const override { return smCamMatrix; }
   void requestMouseCapture() override;
   void releaseMouseCapture() override;
   void onMaterialUndo() override;

   /// Attaches every block under "MissionGroup" (null name) or the one named.
   void attach(const char* name);
   /// The terrain under a 3D mouse event (see pickTerrain).
   TerrainBlock* pickTerrain(const Gui3DMouseEvent& event, Point3F& out);
   /// Run by the repeat event of the press with that counter.
   void processActionTick(S32 counter);
   void renderSelection();
   void renderBrush(const Point2I& offset);
   /// The text "onGuiUpdate" reports.
   String guiInfoText() const;

   S32 getPressCounter() const { return mPressCounter; }
   bool isMouseDown() const { return mMouseDown; }

   // Fields held for scripts.
   bool mRenderBorder = true;
   F32 mBorderHeight = 10.0f;
   ColorI mBorderFillColor = ColorI(0, 255, 0, 20);
   ColorI mBorderFrameColor = ColorI(0, 255, 0, 128);
   bool mBorderLineMode = false;
   bool mRenderVertexSelection = false;
   S32 mMaterialGroup = 0;
   String mSoftSelectDefaultFilter;
   F32 mAdjustHeightMouseScale = 0.1f;

private:
   static TerrainEditEvent editEvent(const Gui3DMouseEvent& event);
   /// The press hit another block than the active one while painting materials: switch to it.
   void switchActiveTerrain(TerrainBlock* block);
   /// Moves the brush onto the block at the world point.
   void moveBrushTo(TerrainBlock* block, const Point3F& point);

   /// Horizontal plane through the mouse position, set at each press.
   Point3F mMousePlaneNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mMousePlaneDistance = 0.0f;
   bool mMouseDown = false;
   S32 mPressCounter = 0;
   bool mCursorPushed = false;
   StrongRefPtr<GFXStateBlock> mSelectionStateBlock;
   StrongRefPtr<GFXStateBlock> mDotStateBlock;
};

DefineConsoleType(TypeTerrainEditor, TerrainEditor*);
