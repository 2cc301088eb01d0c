#pragma once

// GuiSplineEditorCtrl: what the mesh-road, river and decal-road editors share. Each is an editor
// 3D view in which a designer picks roads (any SceneObject built on spline nodes) and their nodes,
// makes new roads with clicks, appends, inserts and removes nodes and drags them; every change is
// recorded with the undo manager "EUndoManager". The mouse steps of the mesh-road editor live here;
// the river editor changes a few of them through the switches of Behaviour, the decal-road editor
// replaces them. A subclass tells the base how to read and change its kind of road.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gui/worldEditor/editTSCtrl.h"

class SceneObject;
class SimSet;
class UndoAction;
class UndoManager;

/// A node as the editors see it; a decal road's node has no depth and normal.
struct SplineEditorNode
{
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   F32 width = 0.0f;
   F32 depth = 0.0f;
   Point3F normal = Point3F(0.0f, 0.0f, 0.0f);
};

/// One cross section of a road's last build: the points its spline lines are drawn through.
struct SplineEditorSlice
{
   Point3F left, centre, right;
};

class GuiSplineEditorCtrl : public EditTSCtrl
{
   typedef EditTSCtrl Parent;

public:
   enum Mode
   {
      SelectMode,
      AddRoadMode,
      AddNodeMode,
      InsertPointMode,
      RemovePointMode,
      MoveMode,
      ScaleMode,
      RotateMode,
      ModeCount,
   };
   /// addNodeIndex for "after the last node".
   static constexpr U32 AppendIndex = 0xFFFFFFFFu;

   /// Where the editors differ in the shared steps.
   struct Behaviour
   {
      /// The message prefix ("GuiMeshRoadEditorCtrl").
      const char* className = "";
      /// The script method told of the selected road.
      const char* roadSelectedCallback = "onRoadSelected";
      /// The name of the road-deletion undo action.
      const char* deletedRoadName = "Deleted Road";
      /// Nodes count as clicked inside their handle box (else within pickRadius pixels).
      bool pickByBox = true;
      F32 pickRadius = 15.0f;
      /// Prefab members are left out of the walks over the road set.
      bool skipPrefabMembers = true;
      /// The length of the ray that finds a new road's start point.
      F32 newRoadRayLength = 2000.0f;
      /// The selected road lets the ray through while its trailing node follows the mouse.
      bool suspendWhileFollowing = true;
      /// Shift-dragging an end node copies it once per drag.
      bool shiftCopiesEndNode = true;
      /// InsertPoint inserts only where the mouse ray meets the selected road (a node picked near
      /// the mouse gives the index, not the point).
      bool insertNeedsHitOnSelected = false;
      /// selectNode with the current index raises "onNodeSelected" again.
      bool reselectRaises = false;
      /// Deleting a node marks the editor dirty.
      bool deleteNodeDirties = false;
      /// "onNodeSelected" -1 after a road deletion and on sleep even when no node was selected.
      bool alwaysAnnounceDeselect = false;
      /// The gizmo's axis letters and the debug drawer are drawn with the overlay.
      bool drawGizmoTextAndDebug = true;
   };

   explicit GuiSplineEditorCtrl(const Behaviour& behaviour);
   ~GuiSplineEditorCtrl() override;

   bool onAdd() override;
   void onSleep() override;
   bool onKeyDown(const GuiInputEvent& event) override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const Gui3DMouseEvent& event) override;
   void on3DMouseDown(const Gui3DMouseEvent& event) override;
   void on3DMouseMove(const Gui3DMouseEvent& event) override;
   void on3DMouseDragged(const Gui3DMouseEvent& event) override;
   void chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent& event) override;

   // --- modes ------------------------------------------------------------------------------------
   bool isMode(Mode mode) const { return mModeNames[mode].byteLength() != 0 && mMode == mModeNames[mode]; }
   void enterMode(Mode mode) { mMode = mModeNames[mode]; }
   const String& modeName(Mode mode) const { return mModeNames[mode]; }
   const String& getMode() const { return mMode; }
   void setMode(const char* text) { mMode = text; }

   // --- selection and node edits -----------------------------------------------------------------
   /// Selects the road (none with null) and tells scripts; the node index stays.
   void setSelectedRoad(SceneObject* road);
   SceneObject* getSelectedRoad() const { return mSelectedRoad; }
   SceneObject* getHoverRoad() const { return mHoverRoad; }
   virtual void selectNode(S32 index);
   virtual void deleteSelectedNode();
   virtual void deleteSelectedRoad(bool withUndo = true);
   /// Records the selected road's nodes under the name; the error line without an undo manager.
   void submitUndo(const char* name);
   /// What an undo of a node list leaves: the road selected and no node, without callbacks.
   void takeRestoredRoad(SceneObject* road);

   /// The selected node as the road reports it; zeros (width and depth 0) with none selected.
   SplineEditorNode selectedNodeValues() const;
   /// The console setters: with a selected road and node, record "Modify Node" and change it.
   void setSelectedNodePosition(const Point3F& position);
   void setSelectedNodeWidth(F32 width);
   void setSelectedNodeDepth(F32 depth);
   void setSelectedNodeNormal(const Point3F& normal);
   /// Asks the selected road, if any, to rebuild.
   void regenerateSelected();

   // --- the road the subclass edits --------------------------------------------------------------
   /// The object as this editor's kind of road, or null.
   virtual SceneObject* asRoad(SimObject* object) const = 0;
   virtual U32 nodeCount(SceneObject* road) const = 0;
   /// Width and depth -1, position and normal zero for an index outside the list.
   virtual SplineEditorNode nodeAt(SceneObject* road, S32 index) const = 0;
   /// -1 appends; answers the new index, -1 when refused.
   virtual S32 insertNodeOf(SceneObject* road, const SplineEditorNode& node, S32 index) = 0;
   virtual void removeNodeOf(SceneObject* road, U32 index) = 0;
   /// Position, width, depth and normal in one change.
   virtual void setNodeOf(SceneObject* road, U32 index, const SplineEditorNode& node) = 0;
   virtual void setNodePositionOf(SceneObject* road, U32 index, const Point3F& position) = 0;
   virtual void setNodeWidthOf(SceneObject* road, U32 index, F32 width) = 0;
   virtual void setNodeDepthOf(SceneObject*, U32, F32) {}
   virtual void setNodeNormalOf(SceneObject*, U32, const Point3F&) {}
   virtual MatrixF nodeTransformOf(SceneObject* road, U32 index) const = 0;
   /// The road's own ray test: the node that starts the hit stretch and the point.
   virtual bool rayHitsRoad(SceneObject* road, const Point3F& start, const Point3F& direction, U32* node,
                            Point3F* point) const = 0;
   virtual void regenerateRoad(SceneObject* road) = 0;
   virtual void slicesOf(SceneObject* road, Vector<SplineEditorSlice>* out) const = 0;
   virtual bool showSpline() const = 0;
   virtual bool showWireframe() const = 0;
   /// A node-list undo action of the road, named.
   virtual UndoAction* makeNodesUndo(const char* name, SceneObject* road) = 0;
   /// A new road at the start point, registered and in "MissionGroup" when there is one; null
   /// stops the click.
   virtual SceneObject* createRoad() = 0;
   /// The undo name of a road's creation.
   virtual const char* createActionName() const = 0;

   // --- shared helpers ---------------------------------------------------------------------------
   /// "EUndoManager" when it is an UndoManager.
   static UndoManager* findUndoManager();
   /// Adds the object to "MissionGroup"; false when there is none.
   static bool addToMissionGroup(SimObject* object);
   /// The roads of the set and its nested sets, depth first, prefab members left out when the
   /// behaviour says so.
   void collectRoads(Vector<SceneObject*>* out) const;
   /// The screen point of a world point in the control's parent's coordinates (x, y, depth).
   Point3F projectToScreen(const Point3F& world) const;
   /// The mouse point in the coordinates projectToScreen answers in.
   Point2I mouseInParent(const Point2I& mouse) const;
   /// Whether the mouse lies in the handle box of a screen point.
   bool inHandleBox(const Point3F& screen, const Point2I& mouse) const;
   /// The node of the road the mouse picks (handle box or radius), -1 for none; the node's
   /// distance goes to 'distance'.
   S32 findNodeAtScreenPoint(SceneObject* road, const Point2I& mouse, F32* distance) const;
   /// The first node of the walk the mouse picks; its road into 'road'.
   S32 findNodeOverRoads(const Point2I& mouse, SceneObject** road) const;
   /// The first road hit by a ray through the container against the mask; its point.
   static bool castScene(const Point3F& start, const Point3F& end, U32 mask, Point3F* point);
   void drawRoadSplines(SceneObject* road, const ColorI& color);
   void drawNodeHandles(SceneObject* road, const ColorI& color);
   /// Places the gizmo at the selected node of the selected road.
   void placeGizmoAtNode();
   void announceNodeSelected(S32 index);
   /// "onNodeSelected" with -1 after clearing the selection, when a node was selected or always.
   void clearNodeSelection(bool always);
   /// The creation undo record of a new road, or the error line without an undo manager; true
   /// when recorded.
   bool recordCreation(SceneObject* road);

   // Fields.
   bool mIsDirty = false;
   F32 mDefaultWidth = 10.0f;
   F32 mDefaultDepth = 5.0f;
   Point3F mDefaultNormal = Point3F(0.0f, 0.0f, 1.0f);
   Point2I mNodeHalfSize = Point2I(4, 4);
   ColorI mHoverSplineColor = ColorI(255, 0, 0, 255);
   ColorI mSelectedSplineColor = ColorI(0, 255, 0, 255);
   ColorI mHoverNodeColor = ColorI(255, 255, 255, 255);

   // State.
   bool mSavedDrag = false;
   bool mShiftCopyDone = false;
   SimSet* mRoadSet = nullptr;
   S32 mSelectedNode = -1;
   S32 mHoverNode = -1;
   U32 mAddNodeIndex = 0;
   SimObjectPtr<SceneObject> mSelectedRoad;
   SimObjectPtr<SceneObject> mHoverRoad;
   String mMode;

protected:
   /// The roads the mouse-down found.
   struct ClickTarget
   {
      Point3F point;
      Point3F start;
      SceneObject* road = nullptr;
      S32 node = -1;
      S32 segment = -1;
      Point3F hit;
      /// The road the mouse ray met, before node picking may change the clicked road.
      SceneObject* hitRoad = nullptr;
   };
   /// A double click leaves Select mode for AddRoad (telling "paletteSync"), or ends a road in
   /// AddNode by removing its trailing node; true when the click is used up. AddNode without a road
   /// goes back to AddRoad.
   bool handleModeClick(const Gui3DMouseEvent& event);
   void clickAddRoad(const ClickTarget& click);
   void clickAddNode(const ClickTarget& click);
   void clickInsertPoint(const ClickTarget& click);

   Behaviour mBehaviour;
   String mModeNames[ModeCount];
   StrongRefPtr<GFXStateBlock> mOverlayStateBlock;
   StrongRefPtr<GFXStateBlock> mDepthStateBlock;
};

/// Parses "x y z"; false (nothing written) unless three numbers are read.
bool parseSplineEditorPoint(const char* text, Point3F* out);
