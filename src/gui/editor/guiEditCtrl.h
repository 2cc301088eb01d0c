#pragma once

// GuiEditCtrl: the native half of the in-engine GUI editor. It sits over the GUI being edited (the
// content control) and turns mouse and keys into edits of that GUI's controls: selecting, adding,
// deleting into a trash group, moving, sizing by eight handles, aligning and spacing, cloning,
// reparenting, copy and paste as script text, snapping to a grid, guides, controls and the GUI's own
// edges, and guide lines stored in controls. Scripts hear of every edit through twenty callbacks.
//
// guiEditCtrl.cpp holds the selection and the editing operations, guiEditCtrlMouse.cpp the mouse
// modes, handles, snapping and guides, guiEditCtrlRender.cpp the drawing and guiEditCtrlConsole.cpp
// the script face. The selection holds weak references: a control deleted while selected leaves
// the selection silently.

#include "console/simSet.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "gui/core/guiControl.h"

class GuiEditCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiEditCtrl);

   enum MouseMode : S32
   {
      Selecting = 0,
      MovingSelection = 1,
      SizingSelection = 2,
      DragSelecting = 3,
      DragGuide = 4,
      DragClone = 5,
   };

   /// Bits of the sizing handles: the eight handles are combinations of them.
   enum SizingKnob : S32
   {
      sizingNone = 0,
      sizingLeft = 1,
      sizingRight = 2,
      sizingTop = 4,
      sizingBottom = 8,
   };

   /// Guide axes: vertical lines are placed by x, horizontal ones by y.
   enum GuideAxis : S32
   {
      GuideVertical = 0,
      GuideHorizontal = 1,
   };

   /// Which part of the selection meets a snap line.
   enum SnapAlignment : S32
   {
      SnapEdgeNear = 0,
      SnapCenter = 1,
      SnapEdgeFar = 2,
   };

   GuiEditCtrl();
   ~GuiEditCtrl() override;

   static void initPersistFields();

   // --- GuiControl overrides -------------------------------------------------------------------------
   bool onAdd() override;
   void onRemove() override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void restoreCursor(GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent) override;
   /// While editing, the editor itself takes every hit over its area: the canvas delivers the
   /// mouse to it rather than to the edited controls.
   GuiControl* findHitControl(const Point2I& point, S32 initialLayer = -1) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

   // --- callbacks ------------------------------------------------------------------------------------
   virtual void onHierarchyChanged();
   virtual void onDelete();
   virtual void onPreEdit(SimSet* selection);
   virtual void onPostEdit(SimSet* selection);
   virtual void onClearSelected();
   virtual void onSelect(GuiControl* control);
   virtual void onAddSelected(GuiControl* control);
   virtual void onRemoveSelected(GuiControl* control);
   virtual void onPreSelectionNudged(SimSet* selection);
   virtual void onPostSelectionNudged(SimSet* selection);
   virtual void onSelectionMoved(GuiControl* control);
   virtual void onSelectionCloned(SimSet* selection);
   virtual void onTrashSelection(SimSet* selection);
   virtual void onAddNewCtrl(GuiControl* control);
   virtual void onAddNewCtrlSet(SimSet* selection);
   virtual void onSelectionResized(GuiControl* control);
   virtual void onFitIntoParent(bool width, bool height);
   virtual void onMouseModeChange();
   virtual void onControlInspectPreApply(GuiControl* control);
   virtual void onControlInspectPostApply(GuiControl* control);

   // --- content and add set --------------------------------------------------------------------------
   void setContentControl(GuiControl* control);
   GuiControl* getContentControl() const { return mContentControl; }
   /// The container new and pasted controls go into; reads as the content control when unset.
   GuiControl* getCurrentAddSet();
   /// False (with the normal-level message naming the method) when the text names no control.
   bool setCurrentAddSet(const char* text, const char* method);
   void setCurrentAddSet(GuiControl* control, bool clearSelection = true);
   void setEditMode(bool on);

   // --- selection ------------------------------------------------------------------------------------
   void addSelection(GuiControl* control);
   void removeSelection(GuiControl* control);
   void clearSelection();
   void setSelection(GuiControl* control);
   void select(GuiControl* control, bool addToSelection = false);
   void selectAll();
   void selectChildren(bool addToSelection);
   void selectParents(bool addToSelection);
   bool selectionContains(GuiControl* control);
   /// True when one of the control's parents below the content control is selected.
   bool isInsideSelection(GuiControl* control);
   /// The live selected controls in selection order (deleted ones dropped first).
   const Vector<GuiControl*>& selectedControls();
   U32 getNumSelected() { return selectedControls().size(); }
   /// The selection set, refilled from the selection.
   SimSet* getSelectionSet();
   SimGroup* getTrash() const { return mTrash; }
   /// x, y, width, height of the selection's canvas bounds; all zero without a selection.
   RectI getSelectionGlobalBounds();
   /// The selection's bounds in the content control's coordinates.
   RectI getSelectionBounds();

   // --- editing operations ---------------------------------------------------------------------------
   void addNewCtrl(GuiControl* control);
   void deleteSelection();
   void bringToFront();
   void pushToBack();
   void justifySelection(S32 mode);
   void fitIntoParents(bool width, bool height);
   void moveSelection(const Point2I& delta, bool raiseCallbacks = true);
   void moveSelectionBy(const Point2I& delta, bool raiseMoved);
   void resizeSelection(const Point2I& delta);
   void reparentSelection(GuiControl* container);
   void cloneSelection();
   /// Copies the selection as script text to the file, or to the system clipboard without one.
   void saveSelection(const char* fileName);
   /// Pastes controls from the file, or from the clipboard when it holds what saveSelection put there.
   void loadSelection(const char* fileName);

   // --- mouse modes, handles, snapping and guides ----------------------------------------------------
   S32 getMouseMode() const { return mMouseMode; }
   static const char* mouseModeName(S32 mode);
   void setMouseMode(S32 mode);
   S32 getSizingKnob() const { return mSizingKnob; }
   static S32 hitTestHandles(const Point2I& point, const RectI& rect);
   void setSnapToGrid(S32 size);
   const Point2I& getGridSize() const { return mGridSize; }
   S32 findGuide(S32 axis, const Point2I& point, U32 tolerance);
   Vector<U32>& guides(S32 axis) { return mGuides[axis]; }
   /// Appends the guides stored in the control's field of the axis.
   void readGuides(GuiControl* control, S32 axis);
   void writeGuides(GuiControl* control, S32 axis);
   void clearGuides(S32 axis);
   /// Starts a drag of a new guide at 0 on the axis, as a click on a ruler does.
   void startGuideDrag(S32 axis);
   bool isSnapped(S32 axis) const { return mSnapped[axis]; }
   S32 getSnapValue(S32 axis) const { return mSnapValue[axis]; }
   S32 getSnapAlignment(S32 axis) const { return mSnapAlignment[axis]; }
   GuiControl* getSnapTarget(S32 axis) const { return mSnapTarget[axis]; }
   /// Snaps a proposed movement of the selection (bounds in content coordinates).
   void snapDelta(const GuiInputEvent& event, const RectI& bounds, Point2I& delta);

   // --- drawing --------------------------------------------------------------------------------------
   void drawSizingHandles(const RectI& rect, const ColorI& outline, const ColorI& fill);
   /// A one-pixel line covering the pixels from one integer end point to the other, whichever
   /// convention the device places pixel centres by.
   static void drawPixelLine(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);
   /// The number of grid dots for the content control's extent.
   static U32 gridDotCount(const Point2I& extent, const Point2I& grid);

   /// The interned names of the guide fields.
   static StringTableEntry guideFieldName(S32 axis);

   bool mSnapToControls = true;
   bool mSnapToGuides = true;
   bool mSnapToCanvas = true;
   bool mSnapToEdges = true;
   bool mSnapToCenters = true;
   S32 mSnapSensitivity = 2;
   bool mFullBoxSelection = false;
   bool mDrawBorderLines = true;
   bool mDrawGuides = true;

private:
   void refillSelectionSet();
   void raiseSelection(void (*host)(GuiEditCtrl*, SimSet*), const char* name);
   void raiseControl(void (*host)(GuiEditCtrl*, GuiControl*), const char* name, GuiControl* control);
   void raiseNone(void (*host)(GuiEditCtrl*), const char* name);
   GuiControl* hitControl(const Point2I& editorPoint, S32 layer);
   void setSelectionHittable(bool hittable);
   void startDragMove(const Point2I& editorPoint);
   void startDragClone(const Point2I& editorPoint);
   void selectAtPoint(const Point2I& editorPoint);
   void selectInRect(const RectI& rect, U32 rule);
   void offerSnap(S32 axis, S32 line, S32 alignment, GuiControl* target, const GuiInputEvent& event);
   void snapToGuides(const GuiInputEvent& event, const RectI& bounds, const Point2I& delta);
   void snapToControls(const GuiInputEvent& event, const RectI& bounds, const Point2I& delta);
   bool edgeMaySnap(S32 axis, bool far) const;
   void renderGridDots();
   /// The part of the update rectangle the content control's own fill paints over opaquely, or empty.
   RectI rectHiddenByContent(const Point2I& offset, const RectI& updateRect) const;
   /// True when all the pixels of the rectangle that the clip lets through lie in mHiddenByContent.
   bool hiddenByContent(const RectI& pixels) const;
   /// drawPixelLine less the part in mHiddenByContent.
   void drawLineUnderContent(S32 x1, S32 y1, S32 x2, S32 y2, const ColorI& color);

   SimObjectPtr<GuiControl> mContentControl;
   SimObjectPtr<GuiControl> mCurrentAddSet;
   Vector<SimObjectPtr<GuiControl>> mSelection;
   Vector<GuiControl*> mLiveSelection;
   SimSet* mSelectionSet = nullptr;
   SimGroup* mTrash = nullptr;
   S32 mMouseMode = Selecting;
   S32 mSizingKnob = sizingNone;
   Point2I mLastMousePos = Point2I(0, 0);
   Point2I mLastDragPos = Point2I(0, 0);
   Point2I mDragSelectStart = Point2I(0, 0);
   Point2I mGridSize = Point2I(0, 0);
   Point2I mDragBeginPoint = Point2I(-1, -1);
   Vector<Point2I> mDragStartPositions;
   bool mDragAddsToSelection = false;
   bool mDragEditsExisting = false;
   bool mDraggingGuide[2] = {false, false};
   S32 mDraggedGuideIndex[2] = {0, 0};
   Vector<U32> mGuides[2];
   bool mSnapped[2] = {false, false};
   S32 mSnapValue[2] = {0, 0};
   S32 mSnapAlignment[2] = {0, 0};
   SimObjectPtr<GuiControl> mSnapTarget[2];
   Vector<GuiControl*> mSnapCandidates[2];
   /// While the drawings under the children are made: what the content's fill will paint over.
   RectI mHiddenByContent;
   GFXVertBufferRef mGridDotBuffer;
   GFXStateBlockRef mGridDotStateBlock;
};

/// The editor that is awake, or null.
extern GuiEditCtrl* activeGuiEditor;
