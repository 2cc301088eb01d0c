#pragma once

// GuiRoadEditorCtrl: the editor view in which decal roads are laid on the terrain. Clicks pick
// the terrain, roads are found by the strip under the point, a node's width follows a sideways
// drag of the mouse and there is no gizmo. Its undo action keeps the road's node list and its
// material, break angle, batch size and texture length.

#include "environment/decalRoad.h"
#include "environment/editors/guiSplineEditorCtrl.h"
#include "util/undo.h"

class GuiRoadEditorCtrl;

class GuiRoadEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   GuiRoadEditorUndoAction(const char* name, GuiRoadEditorCtrl* editor, DecalRoad* road);
   ~GuiRoadEditorUndoAction() override;
   /// Exchanges the kept nodes and properties with the road's; nothing when it is gone.
   void undo() override;
   void redo() override { undo(); }

   SimObjectPtr<GuiRoadEditorCtrl> editor;
   Vector<DecalRoadSpineNode> nodes;
   SimObjectId objectId = 0;
   String material;
   F32 breakAngle = 0.0f;
   U32 batchSize = 0;
   F32 textureLength = 0.0f;
};

class GuiRoadEditorCtrl : public GuiSplineEditorCtrl
{
   typedef GuiSplineEditorCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiRoadEditorCtrl);

   GuiRoadEditorCtrl();
   ~GuiRoadEditorCtrl() override;
   static void initPersistFields();
   bool onAdd() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void renderGui(const Point2I& offset, const RectI& updateRect) override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const Gui3DMouseEvent& event) override;
   void on3DMouseDown(const Gui3DMouseEvent& event) override;
   void on3DMouseMove(const Gui3DMouseEvent& event) override;
   void on3DMouseDragged(const Gui3DMouseEvent& event) override;

   void selectNode(S32 index) override;
   void deleteSelectedNode() override;
   void deleteSelectedRoad(bool withUndo = true) override;

   SceneObject* asRoad(SimObject* object) const override;
   U32 nodeCount(SceneObject* road) const override;
   SplineEditorNode nodeAt(SceneObject* road, S32 index) const override;
   S32 insertNodeOf(SceneObject* road, const SplineEditorNode& node, S32 index) override;
   void removeNodeOf(SceneObject* road, U32 index) override;
   void setNodeOf(SceneObject* road, U32 index, const SplineEditorNode& node) override;
   void setNodePositionOf(SceneObject* road, U32 index, const Point3F& position) override;
   void setNodeWidthOf(SceneObject* road, U32 index, F32 width) override;
   MatrixF nodeTransformOf(SceneObject* road, U32 index) const override;
   bool rayHitsRoad(SceneObject* road, const Point3F& start, const Point3F& direction, U32* node,
                    Point3F* point) const override;
   void regenerateRoad(SceneObject* road) override;
   void slicesOf(SceneObject* road, Vector<SplineEditorSlice>* out) const override;
   bool showSpline() const override { return DecalRoad::smShowSpline; }
   bool showWireframe() const override { return DecalRoad::smWireframe; }
   UndoAction* makeNodesUndo(const char* name, SceneObject* road) override;
   SceneObject* createRoad() override;
   const char* createActionName() const override { return "Create Road"; }

   /// The terrain under the mouse ray of the length.
   static bool pickTerrainPoint(const Gui3DMouseEvent& event, F32 length, Point3F* point);

   StringTableEntry mMaterialName;
   F32 mScaleStartWidth = -1.0f;
   S32 mScaleStartMouseX = 0;
   Point3F mScaleStartPoint = Point3F(0.0f, 0.0f, 0.0f);

private:
   void clickAddRoad(const Point3F& point, SceneObject* road, S32 node);
   void clickAddNode(const Point3F& point, SceneObject* road, S32 node);
};

DefineConsoleType(TypeGuiRoadEditorCtrl, GuiRoadEditorCtrl*);
