#pragma once

// GuiMissionAreaCtrl: the mission-area editor's map. The terrain seen from above as a grey height
// image (the control's bitmap), the area rectangle with eight drag handles, an axis cross and the
// camera's view wedge. Dragging the rectangle or its edges and corners changes the area in whole
// world units; each drag is one undo step.

#include "gui/controls/guiBitmapCtrl.h"
#include "math/mRect.h"
#include "util/undo.h"

class GBitmap;
class GFXStateBlock;
class MissionArea;
class TerrainBlock;

class GuiMissionAreaCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMissionAreaCtrl);

   /// Handle bits under the mouse.
   enum HitBits : S32
   {
      HitLeft = 1,
      HitRight = 2,
      HitTop = 4,
      HitBottom = 8,
      HitMove = 16,
   };

   GuiMissionAreaCtrl();
   ~GuiMissionAreaCtrl() override;
   static void initPersistFields();

   bool onAdd() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseEnter(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;

   /// The area to show and edit (none for anything else); its rectangle is applied again.
   void setMissionArea(MissionArea* area);
   /// Takes the first terrain block of "GhostAlwaysSet" and rebuilds the image.
   void updateTerrain();
   TerrainBlock* getTerrain() const;

   /// The grey height image of the terrain; null without one.
   GBitmap* buildTerrainBitmap() const;
   void refreshTerrainBitmap();
   /// The world-to-control mapping for a draw at the offset; false when it cannot be made (no
   /// terrain, a zero-size terrain or control).
   bool computeMapTransform(const Point2I& offset);
   /// The area on screen (the height is negative: y is the low-y edge's line).
   RectF areaScreenRectF() const;
   RectI areaScreenRect() const;
   static S32 hitHandles(const Point2I& point, const RectI& box);
   /// Sets an area's rectangle and raises its post-edit notification, which sends it to clients.
   static void applyAreaTo(MissionArea* missionArea, const RectI& area);

   S32 getHitMode() const { return mHitMode; }
   const Point2F& getMapScale() const { return mMapScale; }
   const Point2F& getMapOffset() const { return mMapOffset; }

protected:
   /// Applies a rectangle to the area and sends it to clients.
   void applyArea(const RectI& area);
   void submitUndo(const char* name);
   void drawHandles(const RectI& box, F32 pixelOffset);
   bool mapUsable() const { return mMapValid; }

   bool mSquareBitmap = true;
   String mHandleBitmap;
   ColorI mMissionBoundsColor = ColorI(255, 0, 0, 255);
   ColorI mCameraColor = ColorI(255, 0, 0, 255);

   SimObjectPtr<MissionArea> mMissionArea;
   SimObjectPtr<TerrainBlock> mTerrain;
   GFXStateBlock* mSolidStateBlock = nullptr;
   GFXTexHandle mHandleTexture;
   Point2F mHandleOffset = Point2F(0.0f, 0.0f);
   Point2F mMapScale = Point2F(0.0f, 0.0f);
   Point2F mMapOffset = Point2F(0.0f, 0.0f);
   bool mMapValid = false;
   S32 mHitMode = 0;
   Point2I mLastMouse = Point2I(0, 0);
   bool mDragUndoSubmitted = false;
};

/// Undo of one drag: the area's rectangle before it; every run swaps it with the current one.
class GuiMissionAreaUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   GuiMissionAreaUndoAction(const char* name, GuiMissionAreaCtrl* control, S32 areaId, const RectI& area);
   void undo() override;
   void redo() override { undo(); }

private:
   SimObjectPtr<GuiMissionAreaCtrl> mControl;
   S32 mAreaId;
   RectI mArea;
};
