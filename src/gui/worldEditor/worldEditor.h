#pragma once

// WorldEditor: the 3D view in which a level is edited object by object. On top of the editor view
// it shows and edits a selection that scripts own (setActiveSelection), picks objects under the
// mouse (icons of the last frame, then object boxes, then rendered geometry), turns clicks, Shift
// and Ctrl clicks and rubber bands into selection changes, moves, turns and scales the selection
// through the gizmo (Shift duplicates, Alt inverts grid snapping for the drag), drops and snaps it,
// runs the editing commands scripts bind to menus, records undo states and draws brackets, boxes,
// icons and labels over the scene. Nearly every decision is handed to scripts through callbacks;
// callbacks may delete objects or the editor, so every walk that raises them holds weak references
// and stops once the editor is gone. Main thread only.

#include "core/util/signal.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/worldEditor/editTSCtrl.h"
#include "gui/worldEditor/worldEditorUndo.h"
#include "math/mBox.h"

#include <memory>
#include <typeinfo>
#include <vector>

class ConvexShape;
class SceneObject;
class SimGroup;
class SimObjectMemento;
class ViewFrustum;
namespace SimPath
{
class Path;
}
class WorldEditorSelection;

class WorldEditor : public EditTSCtrl, public WorldEditorUndoClient
{
   typedef EditTSCtrl Parent;

public:
   DECLARE_CONOBJECT(WorldEditor);

   enum DropType : S32
   {
      DropAtOrigin = 0,
      DropAtCamera = 1,
      DropAtCameraWithRot = 2,
      DropBelowCamera = 3,
      DropAtScreenCenter = 4,
      DropAtCentroid = 5,
      DropToTerrain = 6,
      DropBelowSelection = 7,
   };

   enum AlignmentType : S32
   {
      AlignNone = 0,
      AlignPosX = 1,
      AlignPosY = 2,
      AlignPosZ = 3,
      AlignNegX = 4,
      AlignNegY = 5,
      AlignNegZ = 6,
   };

   /// Modifier bits of the 3D mouse events.
   static constexpr U32 ShiftMask = 3;
   static constexpr U32 CtrlMask = 12;
   static constexpr U32 AltMask = 48;

   /// One entry of the class ignore list (the default entry holds the handle textures).
   struct ClassEntry
   {
      StringTableEntry name = nullptr;
      bool ignoreCollision = false;
      GFXTexHandle mDefaultHandle;
      GFXTexHandle mSelectHandle;
      GFXTexHandle mLockedHandle;
   };

   /// One icon drawn in the last frame, for picking.
   struct IconEntry
   {
      SimObjectPtr<SceneObject> object;
      F32 depth = 0.0f;
      RectI rect;
      S32 alpha = 255;
   };

   struct Triangle
   {
      Point3F p[3];
   };

   WorldEditor();
   ~WorldEditor() override;

   static void initPersistFields();

   bool onAdd() override;
   void enterEditMode() override;
   void updateGuiInfo() override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const Gui3DMouseEvent& event) override;
   void on3DMouseDown(const Gui3DMouseEvent& event) override;
   void on3DMouseMove(const Gui3DMouseEvent& event) override;
   void on3DMouseDragged(const Gui3DMouseEvent& event) override;
   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent& event) override;

   // --- WorldEditorUndoClient -----------------------------------------------------------------------
   void setDirty(bool dirty) override { isDirty = dirty; }
   WorldEditorSelection* getActiveSelection() const override;

   // --- selection -----------------------------------------------------------------------------------
   void selectObject(SimObject* object);
   void selectObjectByName(const char* name);
   void unselectObject(SimObject* object);
   void clearSelection();
   void setActiveSelection(WorldEditorSelection* selection);
   Point3F getSelectionCentroid();
   S32 getSelectionSize() const;
   /// The id of the member at the index; 0 outside the selection.
   S32 getSelectedObjectId(S32 index) const;
   bool isClassIgnored(SimObject* object) const;
   /// The last class a walk asked isClassIgnored about and its answer. A class name comes from
   /// the object's C++ class (its class representation), so the run is told by that class.
   struct ClassRun
   {
      const std::type_info* type = nullptr;
      bool ignored = false;
   };
   /// isClassIgnored asked once a run of objects of one class (walks meet objects in such runs).
   bool isClassIgnored(SimObject* object, ClassRun& run) const
   {
      if (!object)
         return isClassIgnored(object);
      const std::type_info* type = &typeid(*object);
      if (type == run.type)
         return run.ignored;
      return startClassRun(object, type, run);
   }
   void ignoreObjClass(const char* className);
   /// The class run's first object: asks the ignore list and remembers the answer.
   bool startClassRun(SimObject* object, const std::type_info* type, ClassRun& run) const;
   void clearIgnoreList();
   WorldEditorSelection* getDragSelection() const;

   /// The label of an object by a format of "$token$" pieces; valid until the next expansion.
   static const char* expandObjectText(SimObject* object, const char* format);

   // --- picking and the mouse -----------------------------------------------------------------------
   SimObject* pickObject(const Gui3DMouseEvent& event);
   /// The rubber-band search of one frame: objects inside the rectangle into the drag selection.
   void collectRubberBand();
   /// The icon-pass test of the rubber band for one drawn object.
   void rubberBandPointTest(SceneObject* object, const Point2I& point);

   // --- dropping and snapping -----------------------------------------------------------------------
   void dropSelection(bool skipUndo);
   void performDrop(WorldEditorSelection* selection);
   void dropBelowSelection(WorldEditorSelection* selection, const Point3F& point, bool useFloor);
   void snapToTerrain(WorldEditorSelection* selection, U32 modifiers, bool force);
   void softSnapSelection(WorldEditorSelection* selection, U32 modifiers, const Point3F& target);
   /// Every selected object turned to face a surface normal by the alignment table.
   void alignToNormal(WorldEditorSelection* selection, const Point3F& normal, S32 alignment);
   /// The grid step moves snap to: gridSize while gridSnap is set (0 when not finite), else 0.
   F32 snapSize() const;

   // --- editing commands ----------------------------------------------------------------------------
   WorldEditorUndoAction* createUndo(WorldEditorSelection* selection, const char* description);
   bool copySelection(WorldEditorSelection* selection);
   bool cutSelection(WorldEditorSelection* selection);
   bool pasteSelection(bool drop);
   bool canPasteSelection() const { return !copyBuffer.empty(); }
   void hideSelection(bool hide);
   void hideObject(SimObject* object, bool hide);
   void lockSelection(bool lock);
   void resetSelectedRotation();
   void resetSelectedScale();
   bool alignByAxis(S32 axis);
   bool alignByBounds(S32 boundsAxis);
   void transformSelection(bool doPosition, const Point3F& position, bool positionRelative, bool doRotation,
                           const Point3F& rotation, bool rotationRelative, bool rotationLocal, S32 scaleType,
                           const Point3F& scale, bool scaleRelative, bool scaleLocal);
   void mountRelative(SceneObject* a, SceneObject* b);
   /// The selection written as a prefab file and replaced by one prefab at its centroid, recorded
   /// as one "Make Prefab" step. A failed write or registration leaves every object as it was.
   bool makeSelectionPrefab(const char* fileName);
   void explodeSelectedPrefab();
   /// The scene objects of the selection written as one COLLADA mesh, relative to their origin.
   void colladaExportObjectList(const char* path);
   /// A registered convex shape with one surface per plane of a polyhedral zone or space.
   ConvexShape* createConvexShapeFrom(SceneObject* polyObject);
   /// A registered object of the class holding the provider's geometry as points, planes, edges.
   SceneObject* createPolyhedralObject(const char* className, SceneObject* provider);

   // --- drawing -------------------------------------------------------------------------------------
   /// Every path under the object (and the object itself) drawn when it or a marker is selected.
   void renderPaths(SimObject* object);
   /// A chain of arrows along the path's spline.
   void renderSplinePath(SimPath::Path* path);
   /// The 2D half of the overlay: rubber band, icons and labels, pop-up and gizmo text.
   void renderGui(const Point2I& offset, const RectI& updateRect) override;
   void renderObjectBox(SceneObject* object, const ColorI& color);
   void renderSelectionBounds(WorldEditorSelection* selection);
   void renderScreenObject(SceneObject* object, const Point3F& screen, const Point3F& world);
   void renderMousePopupInfo();
   static Point3F objectBoxCentre(SceneObject* object);
   /// Whether the box lies at least partly inside the frustum.
   static bool boxMeetsFrustum(const Box3F& box, const ViewFrustum& frustum);
   /// A frustum's six planes laid out for walks testing the boxes of many objects: components in
   /// rows of eight (the last two planes always pass), and per plane which corner of a box lies
   /// farthest along its normal.
   struct BoxPlanes
   {
      alignas(16) F32 x[8];
      alignas(16) F32 y[8];
      alignas(16) F32 z[8];
      alignas(16) F32 d[8];
      alignas(16) S32 maxX[8];
      alignas(16) S32 maxY[8];
      alignas(16) S32 maxZ[8];
   };
   static void layBoxPlanes(const ViewFrustum& frustum, BoxPlanes* out);
   /// boxMeetsFrustum's answer, the same bit for bit, against the laid-out planes.
   static bool boxMeetsPlanes(const Box3F& box, const BoxPlanes& planes);
   enum BoxSide
   {
      BoxOutside,
      BoxCrossing,
      /// Every point of the box lies on the inner side of every plane (or on it).
      BoxInside,
   };
   /// Outside exactly when boxMeetsPlanes answers false; else whether the corner nearest along
   /// each plane's normal also lies on its inner side. The answer is the same either way;
   /// 'nearFirst' tests the nearest corners first, which answers a box wholly inside at once
   /// (walks pass whether the last box was).
   static BoxSide boxSideOfPlanes(const Box3F& box, const BoxPlanes& planes, bool nearFirst = false);

   // --- callbacks -----------------------------------------------------------------------------------
   /// The object of consoleRedirectId when it resolves, else the editor.
   SimObject* redirectTarget();
   /// The object's id as text.
   static const char* idText(SimObject* object);

   void setObjectsUseBoxCenter(bool use);

   // Fields.
   bool gridSnap = false;
   bool dropAtBounds = false;
   F32 dropBelowCameraOffset = 15.0f;
   F32 dropAtScreenCenterScalar = 1.0f;
   F32 dropAtScreenCenterMax = 100.0f;
   S32 dropType = DropAtScreenCenter;
   ColorI popupBackgroundColor = ColorI(100, 100, 100, 255);
   ColorI popupTextColor = ColorI(255, 255, 0, 255);
   ColorI objectTextColor = ColorI(255, 255, 255, 255);
   ColorI selectionBoxColor = ColorI(255, 255, 0, 100);
   ColorI objSelectColor = ColorI(255, 0, 0, 200);
   ColorI objMouseOverSelectColor = ColorI(0, 0, 255, 255);
   ColorI objMouseOverColor = ColorI(0, 255, 0, 255);
   ColorI dragRectColor = ColorI(255, 255, 0, 255);
   ColorI faceSelectColor = ColorI(0, 0, 100, 100);
   bool boundingBoxCollision = true;
   bool objectMeshCollision = true;
   bool selectionLocked = false;
   bool objectsUseBoxCenter = true;
   StringTableEntry objTextFormat;
   bool renderPopupBackground = true;
   bool showMousePopupInfo = true;
   bool renderObjText = true;
   bool renderObjHandle = true;
   bool renderSelectionBox = true;
   StringTableEntry selectHandle;
   StringTableEntry defaultHandle;
   StringTableEntry lockedHandle;
   bool fadeIcons = true;
   F32 fadeIconsDist = 8.0f;
   bool isDirty = false;
   bool stickToGround = false;
   bool toggleIgnoreList = false;

   // State.
   std::vector<std::unique_ptr<SimObjectMemento>> copyBuffer;
   SimObjectPtr<WorldEditorSelection> activeSelection;
   SimObjectPtr<WorldEditorSelection> dragSelection;
   bool dragRectActive = false;
   RectI dragRect = RectI(0, 0, 0, 0);
   Point2I dragStart = Point2I(0, 0);
   S32 consoleRedirectId = 0;
   Vector<IconEntry> iconEntries;
   SimObjectPtr<SceneObject> hitObject;
   SimObjectPtr<SimObject> possibleHitObject;
   bool mouseDown = false;
   bool mouseDragged = false;
   bool mouseOnGizmo = false;
   bool objectPicked = false;
   bool copyDoneThisDrag = false;
   bool gridToggledThisDrag = false;
   Gui3DMouseEvent lastMouseEvent;
   Gui3DMouseEvent mouseDownEvent;
   std::vector<std::unique_ptr<ClassEntry>> classEntries;
   ClassEntry mDefaultClassEntry;
   bool terrainSnapped = false;
   bool softSnapActive = false;
   bool softSnapHit = false;
   bool softSnap = false;
   bool softSnapSizeByBounds = false;
   bool softSnapRender = true;
   bool softSnapRenderTriangle = false;
   bool softSnapDebugRender = false;
   F32 softSnapSize = 2.0f;
   F32 softSnapBackfaceTolerance = 0.5f;
   S32 softSnapAlignment = AlignNone;
   S32 terrainSnapAlignment = AlignNone;
   Box3F softSnapBounds;
   Box3F softSnapQueryBox;
   Triangle softSnapTriangle;
   Point3F softSnapDebugPoint = Point3F(0.0f, 0.0f, 0.0f);
   Triangle softSnapDebugTriangle;
   Vector<Triangle> softSnapDebugTriangles;
   ColorI multiSelectColor = ColorI(128, 0, 0, 200);
   S32 cursorShape = 0;

   /// Raised at the start of every scene overlay with the editor.
   static SignalBaseT<void(WorldEditor*)>& renderSceneSignal();

private:
   ClassEntry* findClassEntry(StringTableEntry className) const;
   /// "onUnSelect" for each member from the last to the first; false when the editor went away.
   bool unselectAllMembersReversed(WorldEditorSelection* selection);
   /// Whether the editor's namespace holds the method.
   bool editorHasMethod(const char* name);
   /// Objects the selection may take from a pick or a rubber band.
   bool isPickable(SimObject* object) const;
   bool selectionHasLockedMember(WorldEditorSelection* selection) const;

   StrongRefPtr<GFXStateBlock> mBoxStateBlock;
   StrongRefPtr<GFXStateBlock> mSelectionStateBlock;
   StrongRefPtr<GFXStateBlock> mPathStateBlock;
};

DefineConsoleType(TypeWorldEditor, WorldEditor*);
DefineConsoleType(TypeWorldEditorDropType, S32);
DefineConsoleType(TypeWorldEditorAlignmentType, S32);
