#pragma once

// GuiMeshRoadEditorCtrl: the editor view in which mesh roads are laid out. Clicks on static shapes
// make roads and nodes, the gizmo moves, scales (width x, depth z) and turns (normal) the selected
// node, and a shift-drag of an end node extends the road. The undo action keeps a road's whole
// node list and swaps it with the road's on every undo and redo.

#include "environment/editors/guiSplineEditorCtrl.h"
#include "environment/meshRoad.h"
#include "util/undo.h"

class GuiMeshRoadEditorCtrl;

class GuiMeshRoadEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   GuiMeshRoadEditorUndoAction(const char* name, GuiMeshRoadEditorCtrl* editor, MeshRoad* road);
   ~GuiMeshRoadEditorUndoAction() override;
   /// Exchanges the kept nodes with the road's; nothing when the road is gone.
   void undo() override;
   void redo() override { undo(); }

   SimObjectPtr<GuiMeshRoadEditorCtrl> editor;
   Vector<MeshRoadSpineNode> nodes;
   SimObjectId objectId = 0;
};

class GuiMeshRoadEditorCtrl : public GuiSplineEditorCtrl
{
   typedef GuiSplineEditorCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiMeshRoadEditorCtrl);

   GuiMeshRoadEditorCtrl();
   ~GuiMeshRoadEditorCtrl() override;
   static void initPersistFields();
   bool onAdd() override;

   SceneObject* asRoad(SimObject* object) const override;
   U32 nodeCount(SceneObject* road) const override;
   SplineEditorNode nodeAt(SceneObject* road, S32 index) const override;
   S32 insertNodeOf(SceneObject* road, const SplineEditorNode& node, S32 index) override;
   void removeNodeOf(SceneObject* road, U32 index) override;
   void setNodeOf(SceneObject* road, U32 index, const SplineEditorNode& node) override;
   void setNodePositionOf(SceneObject* road, U32 index, const Point3F& position) override;
   void setNodeWidthOf(SceneObject* road, U32 index, F32 width) override;
   void setNodeDepthOf(SceneObject* road, U32 index, F32 depth) override;
   void setNodeNormalOf(SceneObject* road, U32 index, const Point3F& normal) override;
   MatrixF nodeTransformOf(SceneObject* road, U32 index) const override;
   bool rayHitsRoad(SceneObject* road, const Point3F& start, const Point3F& direction, U32* node,
                    Point3F* point) const override;
   void regenerateRoad(SceneObject* road) override;
   void slicesOf(SceneObject* road, Vector<SplineEditorSlice>* out) const override;
   bool showSpline() const override { return MeshRoad::smShowSpline; }
   bool showWireframe() const override { return MeshRoad::smWireframe; }
   UndoAction* makeNodesUndo(const char* name, SceneObject* road) override;
   SceneObject* createRoad() override;
   const char* createActionName() const override { return "Create MeshRoad"; }

   StringTableEntry mTopMaterialName;
   StringTableEntry mBottomMaterialName;
   StringTableEntry mSideMaterialName;
};

DefineConsoleType(TypeGuiMeshRoadEditorCtrl, GuiMeshRoadEditorCtrl*);
