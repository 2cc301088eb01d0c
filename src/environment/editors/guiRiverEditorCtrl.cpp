/*
 * Fits the general spline editor to rivers and draws the bed and side walls of the selected one.
 * Editing calls are forwarded to River, and undo actions swap a saved node list and segment length
 * with the river's current ones. New rivers are made by a script method instead of in C++. The
 * walls take a separate path: a subscription to the scene render signal queues an instance in the
 * render pass, whose delegate later builds and draws the triangles. That subscription starts in
 * onAdd and must end before the control goes away.
 */
#include "environment/editors/guiRiverEditorCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

namespace
{
// Gathers the settings that make the shared editor act as a river editor. It is a free function
// because the base constructor needs the result before this control's members exist.
GuiSplineEditorCtrl::Behaviour riverBehaviour()
{
   GuiSplineEditorCtrl::Behaviour behaviour;
   behaviour.className = "GuiRiverEditorCtrl";
   behaviour.roadSelectedCallback = "onRiverSelected";
   behaviour.deletedRoadName = "Deleted River";
   behaviour.pickByBox = false;
   behaviour.pickRadius = 15.0f;
   behaviour.newRoadRayLength = 1000.0f;
   behaviour.suspendWhileFollowing = false;
   behaviour.shiftCopiesEndNode = false;
   behaviour.insertNeedsHitOnSelected = true;
   behaviour.reselectRaises = true;
   behaviour.deleteNodeDirties = true;
   behaviour.alwaysAnnounceDeselect = true;
   behaviour.drawGizmoTextAndDebug = false;
   return behaviour;
}

River* river(SceneObject* road)
{
   return static_cast<River*>(road);
}

// Copies the nodes out through the getters, so the result stays intact while the river's own nodes
// are deleted. Both the undo action's constructor and undo rely on that.
Vector<RiverNode> nodesOf(const River& river)
{
   Vector<RiverNode> nodes;
   for (U32 i = 0; i < river.getNodeCount(); i++)
   {
      RiverNode node;
      node.position = river.getNodePosition(S32(i));
      node.width = river.getNodeWidth(S32(i));
      node.depth = river.getNodeDepth(S32(i));
      node.normal = river.getNodeNormal(S32(i));
      nodes.push_back(node);
   }
   return nodes;
}
} // namespace

// Takes its snapshot at once, so it must be made before the edit. The segment length is kept
// beside the nodes, which lets the same action reverse a change to either.
GuiRiverEditorUndoAction::GuiRiverEditorUndoAction(const char* name, GuiRiverEditorCtrl* owner, River* river)
    : Parent(name), editor(owner), nodes(nodesOf(*river)), objectId(river->getId()),
      segmentLength(river->mSegmentLength)
{
}

GuiRiverEditorUndoAction::~GuiRiverEditorUndoAction() = default;

// Exchanges the saved state with the river's, so running it a second time brings the first state
// back. A river that no longer exists leaves the action unchanged.
void GuiRiverEditorUndoAction::undo()
{
   River* river = dynamic_cast<River*>(Sim::objectById(objectId));
   if (!river)
      return;
   const Vector<RiverNode> current = nodesOf(*river);
   const F32 currentLength = river->mSegmentLength;
   // Swaps the lengths: with 10 on the river and 5 saved, the river gets 5 and the action keeps
   // 10. This precedes regenerate, which then works with the restored length.
   river->mSegmentLength = segmentLength;
   segmentLength = currentLength;
   // Deletes from the end, so the index is that of the last node on each pass.
   while (river->getNodeCount() > 0)
      river->deleteNode(S32(river->getNodeCount()) - 1);
   for (const RiverNode& node : nodes)
      river->addNode(node.position, node.width, node.depth, node.normal);
   river->regenerate();
   // The editor may be gone by now, in which case the river is restored without telling anyone.
   if (GuiRiverEditorCtrl* owner = editor)
      owner->takeRestoredRoad(river);
   // Stored last because the loop above still reads the old list.
   nodes = current;
}

IMPLEMENT_CONOBJECT_FULL(GuiRiverEditorCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "@brief GUI tool that makes up the River Editor\n\nEditor use only.\n\n@internal");

GuiRiverEditorCtrl::GuiRiverEditorCtrl() : Parent(riverBehaviour())
{
   // Listed in the order of the mode enumeration, since the names are copied by index.
   static const char* const names[ModeCount] = {
       "RiverEditorSelectMode",      "RiverEditorAddRiverMode",    "RiverEditorAddNodeMode",
       "RiverEditorInsertPointMode", "RiverEditorRemovePointMode", "RiverEditorMoveMode",
       "RiverEditorScaleMode",       "RiverEditorRotateMode",
   };
   for (U32 i = 0; i < ModeCount; i++)
      mModeNames[i] = names[i];
   mMode = mModeNames[SelectMode];
}

// Covers a control destroyed while still subscribed. After a normal onRemove the flag is already
// clear and this does nothing.
GuiRiverEditorCtrl::~GuiRiverEditorCtrl()
{
   stopWallSubscription();
}

bool GuiRiverEditorCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mRoadSet = River::getServerRiverSet();
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXRenderStateDesc desc;
      desc.setBlending(false, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      desc.zDefined = true;
      desc.setDepthTest(false, false);
      // With culling off, the walls can be seen from either side and the winding of their
      // triangles does not matter.
      desc.setCulling(GFXCullNone);
      mOverlayStateBlock = device->stateBlockFor(desc);
      desc.setDepthTest(true, true);
      mDepthStateBlock = device->stateBlockFor(desc);
   }
   // Subscribes after the parent has accepted the control, so a failed onAdd leaves nothing behind
   // in the signal.
   SceneManager::getSceneRenderSignal().insertByOrder(this, &GuiRiverEditorCtrl::submitWalls, 0.5f);
   mSubscribed = true;
   return true;
}

void GuiRiverEditorCtrl::onRemove()
{
   // The signal must never call a control that is gone.
   stopWallSubscription();
   Parent::onRemove();
}

// May be called repeatedly: the flag lets the delegate be removed once. The object and method
// given here must be the pair that onAdd inserted.
void GuiRiverEditorCtrl::stopWallSubscription()
{
   if (!mSubscribed)
      return;
   SceneManager::getSceneRenderSignal().removeDelegate(this, &GuiRiverEditorCtrl::submitWalls);
   mSubscribed = false;
}

// Adds nothing to the base drawing; the bed and walls are drawn through the render pass instead.
void GuiRiverEditorCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
}

SceneObject* GuiRiverEditorCtrl::asRoad(SimObject* object) const
{
   return dynamic_cast<River*>(object);
}

U32 GuiRiverEditorCtrl::nodeCount(SceneObject* road) const
{
   return river(road)->getNodeCount();
}

// The index is passed on unchanged, so what an index out of range gives is decided by River's
// getters.
SplineEditorNode GuiRiverEditorCtrl::nodeAt(SceneObject* road, S32 index) const
{
   const River* source = river(road);
   SplineEditorNode node;
   node.position = source->getNodePosition(index);
   node.width = source->getNodeWidth(index);
   node.depth = source->getNodeDepth(index);
   node.normal = source->getNodeNormal(index);
   return node;
}

S32 GuiRiverEditorCtrl::insertNodeOf(SceneObject* road, const SplineEditorNode& node, S32 index)
{
   return river(road)->insertNode(node.position, node.width, node.depth, node.normal, index);
}

void GuiRiverEditorCtrl::removeNodeOf(SceneObject* road, U32 index)
{
   river(road)->deleteNode(S32(index));
}

void GuiRiverEditorCtrl::setNodeOf(SceneObject* road, U32 index, const SplineEditorNode& node)
{
   river(road)->setNode(node.position, node.width, node.depth, node.normal, S32(index));
}

void GuiRiverEditorCtrl::setNodePositionOf(SceneObject* road, U32 index, const Point3F& position)
{
   river(road)->setNodePosition(S32(index), position);
}

void GuiRiverEditorCtrl::setNodeWidthOf(SceneObject* road, U32 index, F32 width)
{
   river(road)->setNodeWidth(S32(index), width);
}

void GuiRiverEditorCtrl::setNodeDepthOf(SceneObject* road, U32 index, F32 depth)
{
   river(road)->setNodeDepth(S32(index), depth);
}

void GuiRiverEditorCtrl::setNodeNormalOf(SceneObject* road, U32 index, const Point3F& normal)
{
   river(road)->setNodeNormal(S32(index), normal);
}

MatrixF GuiRiverEditorCtrl::nodeTransformOf(SceneObject* road, U32 index) const
{
   return river(road)->getNodeTransform(S32(index));
}

bool GuiRiverEditorCtrl::rayHitsRoad(SceneObject* road, const Point3F& start, const Point3F& direction,
                                     U32* node, Point3F* point) const
{
   return river(road)->collideRay(start, direction, node, point);
}

void GuiRiverEditorCtrl::regenerateRoad(SceneObject* road)
{
   river(road)->regenerate();
}

// Hands over the upper edges and the centre of the slices; the bottom corners are used by
// wallTriangles alone.
void GuiRiverEditorCtrl::slicesOf(SceneObject* road, Vector<SplineEditorSlice>* out) const
{
   out->clear();
   const River* source = river(road);
   for (U32 i = 0; i < source->getSliceCount(); i++)
   {
      const RiverSlice& slice = source->getSlice(i);
      SplineEditorSlice points;
      points.left = slice.left;
      points.centre = slice.centre;
      points.right = slice.right;
      out->push_back(points);
   }
}

UndoAction* GuiRiverEditorCtrl::makeNodesUndo(const char* name, SceneObject* road)
{
   return new GuiRiverEditorUndoAction(name, this, river(road));
}

// Asks the script method createRiver for the river and returns null if the method is missing or
// its result does not name a River.
SceneObject* GuiRiverEditorCtrl::createRoad()
{
   if (!hasMethod("createRiver"))
   {
      Con::errorPrintf("GuiRiverEditorCtrl::on3DMouseDown - createRiver method does not exist.");
      return nullptr;
   }
   // The script may delete this very control, so a weak pointer is taken before the call to find
   // out afterwards.
   SimObjectPtr<GuiRiverEditorCtrl> self(this);
   const char* result = Con::executeMethod0(this, "createRiver");
   // The script answers with text that identifies an object. The cast gives null both when nothing
   // is found and when the object is of another class.
   River* made = dynamic_cast<River*>(Sim::lookupObject(result));
   // From here on members would be used, addToMissionGroup among them, so a deleted control has to
   // leave first.
   if (!self)
      return nullptr;
   if (!made)
   {
      Con::errorPrintf(
          "GuiRiverEditorCtrl::on3DMouseDown - createRiver method did not return a river object.");
      return nullptr;
   }
   if (!addToMissionGroup(made))
      Con::errorPrintf("GuiRiverEditorCtrl - could not find MissionGroup to add new River");
   return made;
}

// --- bed and walls -------------------------------------------------------------------------------

void GuiRiverEditorCtrl::submitWalls(SceneManager*, const SceneRenderState* state)
{

   // Runs from the scene render signal, including when the editor is closed or asleep, so it
   // queues nothing unless there is a selected river to show.
   if (!isAwake() || !River::smEditorOpen || !mSelectedRoad || !state)
      return;
   RenderPassManager* pass = state->getRenderPass();
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->type = RenderInstType::Editor().key();
   // This only queues the work; renderWalls runs later, when the pass draws the instance.
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &GuiRiverEditorCtrl::renderWalls);
   inst->sortKey = 100;
   pass->addInstance(inst);
}

// Fills a triangle list with three points per triangle and one colour per triangle. Between two
// neighbouring slices lie six triangles: two for the bed and two for each wall. Three slices make
// 2 segments, hence 36 points and 12 colours. Fewer than two slices leave both lists empty.
void GuiRiverEditorCtrl::wallTriangles(const River& river, Vector<Point3F>* points, Vector<ColorI>* colors)
{
   points->clear();
   colors->clear();
   const U32 count = river.getSliceCount();
   if (count < 2)
      return;
   points->reserve(18 * count - 1);
   const ColorI green(0, 255, 0, 255);
   const ColorI red(255, 0, 0, 255);
   auto triangle = [&](const Point3F& a, const Point3F& b, const Point3F& c, const ColorI& color)
   {
      points->push_back(a);
      points->push_back(b);
      points->push_back(c);
      colors->push_back(color);
   };
   // Written as i + 1 < count so that slice i + 1 exists on every pass.
   for (U32 i = 0; i + 1 < count; i++)
   {
      const RiverSlice& a = river.getSlice(i);
      const RiverSlice& b = river.getSlice(i + 1);
      // Two triangles share the diagonal from a's bottom left to b's bottom right and form the
      // green bed. The red walls follow, left and then right; the top stays open.
      triangle(a.bottomLeft, b.bottomLeft, b.bottomRight, green);
      triangle(a.bottomLeft, b.bottomRight, a.bottomRight, green);
      triangle(a.bottomLeft, b.bottomLeft, b.left, red);
      triangle(a.bottomLeft, b.left, a.left, red);
      triangle(a.right, b.right, b.bottomRight, red);
      triangle(a.right, b.bottomRight, a.bottomRight, red);
   }
}

void GuiRiverEditorCtrl::renderWalls(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   River* selected = static_cast<River*>(mSelectedRoad.get());
   GFXDevice* device = GFXDevice::get();
   // Checked again because the selection or the editor switch may have changed since the instance
   // was queued.
   if (!selected || !River::smEditorOpen || !device)
      return;
   // The viewport and matrices are saved here and put back at the end, so that later drawing finds
   // them as they were.
   const RectI viewport = device->viewport();
   const MatrixF view = device->viewMatrix();
   const MatrixF projection = device->projectionMatrix();
   if (mDepthStateBlock)
      device->applyStateBlock(mDepthStateBlock);
   // The wall switch is tested here and not when queueing, and a river with a single slice has no
   // segment to draw.
   if (River::smShowWalls && selected->getSliceCount() > 1)
   {
      Vector<Point3F> points;
      Vector<ColorI> colors;
      wallTriangles(*selected, &points, &colors);
      ImmediatePrim::start(GFXTriangleList, points.size());
      for (U32 i = 0; i < points.size(); i++)
      {
         // A colour applies to the vertices that follow it, so it is set at the first corner of a
         // triangle: vertex 6 starts triangle 2 and takes colors[2].
         if (i % 3 == 0)
            ImmediatePrim::setColorI(colors[i / 3]);
         ImmediatePrim::addVertex3fv(points[i]);
      }
      ImmediatePrim::finish();
   }
   device->setViewMatrix(view);
   device->setProjectionMatrix(projection);
   device->applyViewport(viewport);
}
