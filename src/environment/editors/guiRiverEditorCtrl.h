#pragma once

// GuiRiverEditorCtrl: the editor view in which rivers are laid out, as mesh roads are: nodes are
// picked within a radius in pixels, the editor scripts make each new river ("createRiver"), and the
// selected river's bed and walls are drawn inside the scene through the scene render signal. Its
// undo action also keeps the river's SegmentLength.

#include "environment/editors/guiSplineEditorCtrl.h"
#include "environment/river.h"
#include "util/undo.h"

class GuiRiverEditorCtrl;
class SceneManager;
class SceneRenderState;
struct ObjectRenderInst;
class MatInstance;

class GuiRiverEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   GuiRiverEditorUndoAction(const char* name, GuiRiverEditorCtrl* editor, River* river);
   ~GuiRiverEditorUndoAction() override;
   /// Exchanges the kept nodes and segment length with the river's; nothing when it is gone.
   void undo() override;
   void redo() override { undo(); }

   SimObjectPtr<GuiRiverEditorCtrl> editor;
   Vector<RiverNode> nodes;
   SimObjectId objectId = 0;
   F32 segmentLength = 0.0f;
};

class GuiRiverEditorCtrl : public GuiSplineEditorCtrl
{
   typedef GuiSplineEditorCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiRiverEditorCtrl);

   GuiRiverEditorCtrl();
   ~GuiRiverEditorCtrl() override;
   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;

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
   bool showSpline() const override { return River::smShowSpline; }
   bool showWireframe() const override { return River::smShowWireframe; }
   UndoAction* makeNodesUndo(const char* name, SceneObject* road) override;
   SceneObject* createRoad() override;
   const char* createActionName() const override { return "Create River"; }

   /// The scene render signal's step: submits the bed and walls of the selected river.
   void submitWalls(SceneManager* scene, const SceneRenderState* state);
   /// The render delegate that draws them.
   void renderWalls(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   /// The triangles of the bed (green) and walls (red) of a river, three points a triangle.
   static void wallTriangles(const River& river, Vector<Point3F>* points, Vector<ColorI>* colors);

private:
   void stopWallSubscription();
   bool mSubscribed = false;
};

DefineConsoleType(TypeGuiRiverEditorCtrl, GuiRiverEditorCtrl*);
