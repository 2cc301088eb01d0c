#pragma once

// The in-game editor of the current level's geometry: walls, blocks, zones, scenery objects,
// doors and other placed objects. In object mode (0) whole elements are picked, moved, scaled,
// rotated, created, duplicated and deleted; in point mode (1) the outline points of one wall, zone
// or scenery outline are handles that can be picked, dragged, inserted and deleted, and wall points
// carry two curve control points.
//
// The editor never owns what it edits: walls, objects and zones belong to the match manager's
// current turn state and encounter, and scripts may delete them at any time. Every entry point
// therefore first drops selected elements that are no longer listed, and point handles hold edge
// and outline indices that are resolved against the element at each use.

#include "game/levelgen/editors/levelElementEditor.h"
#include "math/mMatrix.h"

class GameTrigger;
class ObjectBase;
class SceneryObject;
class WallBase;
struct WallControlEdge;

/// One selected zone or object with its transform at the start of the current drag.
struct EditorSelectionEntry
{
   GameTrigger* trigger = nullptr;
   ObjectBase* object = nullptr;
   Point2F startPosition;
   F32 startRotation = 0.0f;
   Point2F startScale = Point2F(1.0f, 1.0f);

   bool sameElement(const EditorSelectionEntry& other) const
   {
      return trigger == other.trigger && object == other.object;
   }
   /// Copies the element's position, rotation and scale into the start fields.
   void captureStart();
   /// translation(startPosition) x rotation about Z(startRotation) x scale(startScale).
   MatrixF startTransformMatrix() const;
   /// Writes position, rotation and scale read from the matrix into the element.
   void applyTransform(const MatrixF& matrix);
   /// Writes the start transform back into the element.
   void restoreStartTransform();
   /// Writes a placement into the wall or zone and rebuilds what follows from it.
   void place(const Point2F& position, F32 degrees, const Point2F& scale);
};

/// A point-mode handle. Walls: the edge starting at the point (edgeFrom) and the previous edge
/// ending there (edgeTo, -1 for the first point of an open wall). Zones and scenery outlines: the
/// outline index (outlinePoint). The rectangles are 8 by 8 around world positions; a rectangle of
/// an absent control point is zero.
struct PointHandle
{
   S32 edgeFrom = -1;
   S32 edgeTo = -1;
   S32 outlinePoint = -1;
   RectF pointRect;
   RectF control1Rect;
   RectF control2Rect;

   bool hasControl1() const { return edgeFrom >= 0; }
   bool hasControl2() const { return edgeTo >= 0; }
};

class WallBaseEditor : public LevelElementEditor
{
   typedef LevelElementEditor Parent;

public:
   DECLARE_CONOBJECT(WallBaseEditor);

   WallBaseEditor();
   ~WallBaseEditor() override;
   static void initPersistFields();

   // --- editor operations --------------------------------------------------------------------------
   void onActivated() override;
   void onDeactivated() override;
   void render(ObjectRenderInst* ri, SceneRenderState* state, MatInstance* overrideMat) override;
   void setElementRect(RectF& rect) override;
   void onMouseDown(S32 button, const Point2F& point) override;
   void onMouseUp(S32 button, const Point2F& point) override;
   void onMouseMove(const Point2F& point) override;
   void onMouseDragged(S32 button, const Point2F& point, const Point2F& step) override;

   // --- model (wallBaseEditor.cpp) --------------------------------------------------------------------
   /// Every change of the object selection; leaves point mode first. False when a script callback
   /// deleted the editor.
   bool selectObjects(const Vector<EditorSelectionEntry>& list);
   /// False when a script callback deleted the editor.
   bool setEditMode(S32 mode);
   void rebuildPointHandles();
   void selectPoint(S32 index);
   RectF getSelectionBounds() const;
   void refreshSelectionRect();
   void insertMidpoints(const Vector<S32>& indices);
   void removePoints(const Vector<S32>& indices);
   void createNewBlock(F32 x, F32 y, F32 w, F32 h);
   void createNewTrigger(F32 x, F32 y, F32 w, F32 h, const char* name);
   void deleteSelectedBlock();
   void duplicateObjects();
   void editMove(const Point2F& offset);
   /// Selects the wall at the index of the walls list; false (with an error line) when there is none.
   bool setSelectedWall(S32 index);
   /// Drops selection entries, pointers and point handles whose elements are no longer listed in
   /// the current turn state and encounter. Every entry point calls it first.
   void dropVanishedSelection();
   /// The walls of the selection (by dynamic type), in selection order.
   Vector<WallBase*> selectedWalls() const;

   /// The world position of a handle's point or control point (0 point, 1 control1, 2 control2);
   /// false when the handle has none or no longer fits the element.
   bool handleLocation(S32 handle, S32 which, Point2F& world) const;
   /// The element transform of point mode: wall, else zone, else scenery, else identity.
   MatrixF elementTransform() const;

   // --- mouse helpers (wallBaseEditorMouse.cpp) -------------------------------------------------------
   void dragSelection(const Point2F& point, Point2F& step);
   void collectObjectsAt(const Point2F& point, U8 mask, Vector<EditorSelectionEntry>& out);

   // --- debug commands (wallBaseEditorDebug.cpp) ------------------------------------------------------
   void debugWall();
   void printEdges();
   void debugSelectedWallClipping();
   void printDoesSelTriggerContainWall();

   U8 selectionMask = 7;
   ObjectBase* elementObject = nullptr;
   WallBase* selectedWall = nullptr;
   SceneryObject* selectedScenery = nullptr;
   GameTrigger* selectedTrigger = nullptr;
   Vector<EditorSelectionEntry> selection;
   Vector<PointHandle> pointHandles;
   Vector<U32> selectedPoints;
   S32 activeControlPoint = -1;
   S32 editMode = 0;

private:
   /// The turn state and encounter the selection was last checked against: objects of a replaced
   /// state (a rewind) go even when a new object took the address of an old one.
   S32 mCheckedStateSerial = -1;
   U32 mCheckedEncounterSerial = 0;

   /// Calls the script method on the editor; false when the call deleted the editor.
   bool raise(const char* method, const char* argument = nullptr);
   bool selectSingle(const EditorSelectionEntry& entry);
   void clearPointEditing();
   void finishEditedElement();
   /// The wall edge behind a point handle, or null when the handle no longer fits the wall.
   WallControlEdge* handleEdge(S32 handle, bool from) const;
   Point2F* handleOutlinePoint(S32 handle) const;
   Vector<Point2F>* editedOutline() const;
   void moveSelectedPoints(const Point2F& target);
   void smoothPointAt(const Point2F& point);
   bool pressPointMode(const Point2F& point);
   bool pressObjectMode(const Point2F& point);
   bool releaseBoxSelection();
   void releaseLeftObjectMode();
   void drawObjectModeOverlay();
   void drawPointModeOverlay();
};

DefineConsoleType(TypeWallBaseEditor, WallBaseEditor*);
extern S32 TypeWallBaseEditorRef;

/// The geometry stamp: the terrain takes the next process-wide revision, so the level display
/// rebuilds its cached geometry.
void bumpGeometryStamp();
/// v snapped to the grid g toward zero: t = trunc(v), t - (t rem g); v itself for g of 0.
F32 snapToGrid(F32 v, S32 g);
