#pragma once

// GuiConvexEditorCtrl: the editor view in which ConvexShape brushes are shaped. A shape is picked
// whole or by one face (a face number is both a surface index and a face index of the shape); the
// gizmo then moves, turns and scales the shape, or moves, turns and scales the face by moving its
// hull points and fitting new surfaces through them. Every edit starts from the copy taken at the
// start of the drag and is kept only while the hull stays valid; otherwise the shape goes back to
// its last valid surfaces, so a face stops where it last made a sound hull. Shift at the start of
// a drag duplicates a shape or extrudes a face into a new shape, Ctrl on a face turn folds a new
// face off it; faces are also split off, shapes hollowed, recentred, dropped before the camera and
// deleted. Every change is recorded in "EUndoManager". The sketch tool (Alt + drag) draws new
// boxes. Face numbers are checked against the shape's current counts at every use. Main thread.

#include "gameObjects/world/convexShape.h"
#include "gui/worldEditor/editTSCtrl.h"
#include "util/undo.h"

class ConvexEditorTool;
class ConvexEditorCreateTool;
class GuiConvexEditorCtrl;

/// A snapshot of one shape's surfaces, transform and scale; undo and redo both swap it with the
/// live state. The shape is found again by id and the editor is held weakly: without it the shape
/// is still restored.
class GuiConvexEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(GuiConvexEditorUndoAction);

   explicit GuiConvexEditorUndoAction(const char* actionName = " ");

   /// Takes the snapshot of the shape.
   void capture(ConvexShape* shape, GuiConvexEditorCtrl* editor);
   void undo() override;
   void redo() override { undo(); }

   SimObjectId objectId = 0;
   SimObjectPtr<GuiConvexEditorCtrl> editor;
   Vector<MatrixF> savedSurfaces;
   MatrixF savedTransform;
   Point3F savedScale = Point3F(1.0f, 1.0f, 1.0f);
};

class GuiConvexEditorCtrl : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiConvexEditorCtrl);

   /// The kinds of submitUndo.
   enum UndoKind : S32
   {
      ModifyShape = 0,
      CreateShape = 1,
      DeleteShape = 2,
      HollowShape = 3,
   };

   GuiConvexEditorCtrl();
   ~GuiConvexEditorCtrl() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void setVisible(bool value) override;
   bool onWake() override;
   void onSleep() override;
   bool onKeyDown(const GuiInputEvent& event) override;
   bool onKeyUp(const GuiInputEvent& event) override { return false; }

   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const Gui3DMouseEvent& event) override;
   void on3DMouseDown(const Gui3DMouseEvent& event) override;
   void on3DMouseMove(const Gui3DMouseEvent& event) override;
   void on3DMouseDragged(const Gui3DMouseEvent& event) override;
   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent& event) override;
   void resetGizmoProfile() override;

   // --- validity and face edits ----------------------------------------------------------------
   /// At least one point, every point on 3 or more faces, no two planes facing the same way
   /// (normals' dot above 0.999), no face of negative area or without triangles.
   static bool hullIsValid(const ConvexShapeGeometry& geometry, const Vector<PlaneF>& planes);
   static bool hullIsValid(ConvexShape* shape);
   /// A shape's client-side copy: every process builds its own brushes, so there is none.
   static void mirrorToClient(ConvexShape* shape) {}
   /// Moves the face's points by the world offset, counted from the drag-start copy.
   void moveFacePoints(ConvexShape* shape, S32 face, const Point3F& offset);
   /// Scales the face's points within its plane about the surface origin, from the drag-start copy.
   void scaleFacePoints(ConvexShape* shape, S32 face, Point3F scale);
   /// New planes through the points of every face that shares a point with the face.
   static void refitTouchingSurfaces(ConvexShape* shape, S32 face);
   /// Makes the rotation part orthonormal, keeping the first column's direction.
   static void orthonormalize(MatrixF& matrix);
   /// The face's surface becomes the gizmo's object transform, in object space.
   void faceFollowsGizmo(ConvexShape* shape, S32 face);
   /// A face number that names a face and a surface of the shape, else -1.
   static S32 checkedFace(ConvexShape* shape, S32 face);

   // --- shape operations -----------------------------------------------------------------------
   /// Folds a new face off the selected one at 10 degrees toward the gizmo's turn; true when the
   /// hull stayed valid.
   bool foldSelectedFace();
   void splitSelectedFace();
   void extrudeSelectedFace(const Gui3DMouseEvent& event);
   void duplicateSelectedShape();
   void hollowSelection();
   void recenterSelection();
   void dropSelectionAtScreenCenter();
   void handleDelete();
   void handleDeselect();
   /// Material, registration, rebuild and "MissionGroup" membership of a shape the editor made.
   void registerNewShape(ConvexShape* shape);

   // --- undo -----------------------------------------------------------------------------------
   void submitUndo(S32 kind, const Vector<ConvexShape*>& shapes);
   void submitUndo(S32 kind, ConvexShape* shape);

   // --- selection ------------------------------------------------------------------------------
   void changeSelection(ConvexShape* shape, S32 face);
   void placeGizmo();
   /// The nearest ConvexShape on the ray outside any prefab and its face; false when none.
   bool pickFace(const Gui3DMouseEvent& event, ConvexShape** shape, S32* face);
   void pickPivot(ConvexShape* shape, S32 face, const Gui3DMouseEvent& event);
   bool setActiveTool(ConvexEditorTool* tool);
   /// Tells scripts "onSelectionChanged" (shape id or "", face number).
   void notifySelectionChanged();
   /// The status bar's help or drag-measurement text.
   String statusText();
   bool hasSelection() const { return selectedShape.get() != nullptr; }

   // Fields.
   bool isDirty = false;
   StringTableEntry materialName;

   S32 savedGizmoFlags = -1;
   SimObjectPtr<ConvexShape> selectedShape;
   SimObjectPtr<ConvexShape> hoverShape;
   S32 selectedFace = -1;
   S32 hoverFace = -1;
   ConvexShapeGeometry savedGeometry;
   Vector<MatrixF> savedSurfaces;
   Vector<MatrixF> lastValidSurfaces;
   Point3F gizmoStartPos = Point3F(0.0f, 0.0f, 0.0f);
   bool ctrlHeld = false;
   bool undoSubmitted = false;
   bool geometrySaved = false;
   bool dragged = false;
   bool mouseHeld = false;
   bool copyMade = false;
   Point3F pivotPoint = Point3F(0.0f, 0.0f, 0.0f);
   bool usePivot = false;
   bool draggingPivot = false;
   SimObjectPtr<UndoAction> lastUndo;
   SimObjectPtr<UndoManager> undoManager;
   ConvexEditorTool* activeTool = nullptr;
   ConvexEditorCreateTool* sketchTool = nullptr;

private:
   /// The drag-start copy taken on the first step, put back on every later one.
   void saveOrRestoreGeometry(ConvexShape* shape);
   /// The surfaces back to the last valid ones, rebuilt.
   void revertToLastValid(ConvexShape* shape);
   void clearSelection();
   /// The selection follows a removal of faceless surfaces.
   void renumberAfterCull(ConvexShape* shape);
};

DefineConsoleType(TypeGuiConvexEditorCtrl, GuiConvexEditorCtrl*);
