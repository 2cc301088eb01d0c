/*
 * Lays decal roads on the terrain by mouse and answers the shared spline editor's questions about
 * a road's nodes. A press casts the mouse ray onto the terrain, settles which road and node the
 * point belongs to, then acts by mode; moves carry the selected node in add mode, and drags change
 * it in move and scale mode until the release. An undo action copies the road when it is built, so
 * it must be submitted before the change. Script callbacks may delete a road in mid-edit, so the
 * selection is read again after them. Drawing uses the hover and selected roads that the handlers
 * leave.
 */
#include "environment/editors/guiRoadEditorCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "gui/worldEditor/worldEditorUndo.h"
#include "scene/objectTypes.h"

#include <cfloat>

namespace
{
// The unsigned marker kept in mAddNodeIndex for "add at the end". insertNodeOf takes a signed
// index and wants -1 for that, so the marker is translated before each insert.
constexpr U32 kAppend = GuiSplineEditorCtrl::AppendIndex;

// A free function, because the base constructor needs the result before any member of the editor
// exists.
GuiSplineEditorCtrl::Behaviour decalRoadBehaviour()
{
   GuiSplineEditorCtrl::Behaviour behaviour;
   behaviour.className = "GuiRoadEditorCtrl";
   behaviour.skipPrefabMembers = false;
   behaviour.alwaysAnnounceDeselect = true;
   behaviour.shiftCopiesEndNode = false;
   behaviour.drawGizmoTextAndDebug = false;
   return behaviour;
}

// The cast is unchecked, so the argument must be a DecalRoad. asRoad is the checked way in from an
// arbitrary object.
DecalRoad* decalRoad(SceneObject* road)
{
   return static_cast<DecalRoad*>(road);
}

// Copies position and width by value, so the list stays as it was while the road is edited or
// emptied.
Vector<DecalRoadSpineNode> nodesOf(const DecalRoad& road)
{
   Vector<DecalRoadSpineNode> nodes;
   for (U32 i = 0; i < road.getNodeCount(); i++)
   {
      DecalRoadSpineNode node;
      road.nodePosition(i, &node.position);
      node.width = road.nodeWidth(i);
      nodes.push_back(node);
   }
   return nodes;
}
} // namespace

// Takes its whole snapshot here, so it has to be built before the edit it is meant to reverse. The
// road is kept by id, not by pointer, and looked up again at undo.
GuiRoadEditorUndoAction::GuiRoadEditorUndoAction(const char* name, GuiRoadEditorCtrl* owner, DecalRoad* road)
    : Parent(name), editor(owner), nodes(nodesOf(*road)), objectId(road->getId()),
      material(road->mMaterialName), breakAngle(road->mBreakAngle), batchSize(road->mSegmentsPerBatch),
      textureLength(road->mTextureLength)
{
}

GuiRoadEditorUndoAction::~GuiRoadEditorUndoAction() = default;

void GuiRoadEditorUndoAction::undo()
{
   // The lookup may find nothing or an object of another class; the cast gives null for both, and
   // the action then keeps its contents unchanged.
   DecalRoad* road = dynamic_cast<DecalRoad*>(Sim::objectById(objectId));
   if (!road)
      return;
   // The road's present state is put aside before anything is overwritten, as it becomes the
   // content of this action at the end.
   const Vector<DecalRoadSpineNode> current = nodesOf(*road);
   const String currentMaterial = road->mMaterialName;
   const F32 currentBreakAngle = road->mBreakAngle;
   const U32 currentBatchSize = road->mSegmentsPerBatch;
   const F32 currentTextureLength = road->mTextureLength;

   // The properties go in before inspectPostApply, so that call already sees the restored values.
   road->mMaterialName = material;
   road->mBreakAngle = breakAngle;
   road->mSegmentsPerBatch = batchSize;
   road->mTextureLength = textureLength;
   road->inspectPostApply();
   // Nodes go from the end, so no remaining node changes its index during the loop.
   while (road->getNodeCount() > 0)
      road->removeNode(road->getNodeCount() - 1);
   for (const DecalRoadSpineNode& node : nodes)
      road->appendNodeRaw(node.position, node.width);
   // One rebuild after the whole list is back, so the geometry is made from the complete set of
   // nodes.
   road->rebuildNow();
   // The action can outlive its editor. The SimObjectPtr is then null, and the road is restored
   // without being handed to a view.
   if (GuiRoadEditorCtrl* owner = editor)
      owner->takeRestoredRoad(road);

   // The exchange is what lets redo call undo. If the action holds 3 nodes and the road has 4,
   // undo leaves the road with 3 and the action with 4, and the next call swaps them back.
   nodes = current;
   material = currentMaterial;
   breakAngle = currentBreakAngle;
   batchSize = currentBatchSize;
   textureLength = currentTextureLength;
}

IMPLEMENT_CONOBJECT_FULL(
    GuiRoadEditorCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
    "@brief GUI tool that makes up the Decal Road Editor\n\nEditor use only.\n\n@internal");

GuiRoadEditorCtrl::GuiRoadEditorCtrl() : Parent(decalRoadBehaviour())
{
   static const char* const names[RotateMode] = {
       "RoadEditorSelectMode",      "RoadEditorAddRoadMode",     "RoadEditorAddNodeMode",
       "RoadEditorInsertPointMode", "RoadEditorRemovePointMode", "RoadEditorMoveMode",
       "RoadEditorScaleMode",
   };
   // No Rotate mode: its empty name matches no text.
   for (U32 i = 0; i < RotateMode; i++)
      mModeNames[i] = names[i];
   // Taken from mModeNames, so it has to follow the loop that fills the table.
   mMode = mModeNames[SelectMode];
   // Interned because the member is a StringTableEntry. createRoad gives this material to each new
   // road.
   mMaterialName = gInternTable->intern("DefaultDecalRoadMaterial");
}

GuiRoadEditorCtrl::~GuiRoadEditorCtrl() = default;

bool GuiRoadEditorCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mRoadSet = DecalRoad::serverRoadSet();
   if (GFXDevice* device = GFXDevice::get())
   {
      // State for the overlay lines: no culling, so both faces show, no blending, and no depth
      // test or write, so the splines stay visible where terrain lies in front of them.
      GFXRenderStateDesc desc;
      desc.setCulling(GFXCullNone);
      desc.setBlending(false, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      desc.zDefined = true;
      desc.setDepthTest(false, false);
      mOverlayStateBlock = device->stateBlockFor(desc);
   }
   return true;
}

void GuiRoadEditorCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   Parent::onRender(offset, updateRect);
}

// --- the road ------------------------------------------------------------------------------------

SceneObject* GuiRoadEditorCtrl::asRoad(SimObject* object) const
{
   return dynamic_cast<DecalRoad*>(object);
}

U32 GuiRoadEditorCtrl::nodeCount(SceneObject* road) const
{
   return decalRoad(road)->getNodeCount();
}

SplineEditorNode GuiRoadEditorCtrl::nodeAt(SceneObject* road, S32 index) const
{
   SplineEditorNode node;
   DecalRoad* source = decalRoad(road);
   if (index < 0 || U32(index) >= source->getNodeCount())
   {
      // A width of -1 marks a node that does not exist. It covers a negative index, such as -1 for
      // no selection, and one at or past the node count.
      node.width = -1.0f;
      return node;
   }
   source->nodePosition(U32(index), &node.position);
   node.width = source->nodeWidth(U32(index));
   return node;
}

S32 GuiRoadEditorCtrl::insertNodeOf(SceneObject* road, const SplineEditorNode& node, S32 index)
{
   return decalRoad(road)->insertNode(node.position, node.width, index);
}

void GuiRoadEditorCtrl::removeNodeOf(SceneObject* road, U32 index)
{
   decalRoad(road)->removeNode(index);
}

void GuiRoadEditorCtrl::setNodeOf(SceneObject* road, U32 index, const SplineEditorNode& node)
{
   // Only position and width are passed on; the other values a SplineEditorNode may carry have no
   // place in a decal road node.
   decalRoad(road)->moveNode(index, node.position);
   decalRoad(road)->resizeNode(index, node.width);
}

void GuiRoadEditorCtrl::setNodePositionOf(SceneObject* road, U32 index, const Point3F& position)
{
   decalRoad(road)->moveNode(index, position);
}

void GuiRoadEditorCtrl::setNodeWidthOf(SceneObject* road, U32 index, F32 width)
{
   decalRoad(road)->resizeNode(index, width);
}

MatrixF GuiRoadEditorCtrl::nodeTransformOf(SceneObject* road, U32 index) const
{
   MatrixF transform;
   // Only the position is filled in, as a decal road node stores no direction of its own.
   transform.setPosition(nodeAt(road, S32(index)).position);
   return transform;
}

bool GuiRoadEditorCtrl::rayHitsRoad(SceneObject* road, const Point3F& start, const Point3F& direction,
                                    U32* node, Point3F* point) const
{
   // The ray is tested against terrain alone, and the terrain point is then tested against the
   // strip. Whatever else stands in front does not block the hit.
   Point3F ground;
   if (!castScene(start, start + direction * 10000.0f, TerrainObjectType, &ground))
      return false;
   // What comes back in node is the segment under the point, that is, the index of the node where
   // the segment starts.
   if (!decalRoad(road)->pointOnRoad(ground, node))
      return false;
   *point = ground;
   return true;
}

void GuiRoadEditorCtrl::regenerateRoad(SceneObject* road)
{
   decalRoad(road)->rebuildNow();
}

void GuiRoadEditorCtrl::slicesOf(SceneObject* road, Vector<SplineEditorSlice>* out) const
{
   out->clear();
   for (const DecalRoadCrossSection& section : decalRoad(road)->getCrossSections())
   {
      SplineEditorSlice slice;
      slice.left = section.left;
      slice.centre = section.centre;
      slice.right = section.right;
      out->push_back(slice);
   }
}

UndoAction* GuiRoadEditorCtrl::makeNodesUndo(const char* name, SceneObject* road)
{
   return new GuiRoadEditorUndoAction(name, this, decalRoad(road));
}

SceneObject* GuiRoadEditorCtrl::createRoad()
{
   DecalRoad* road = new DecalRoad();
   // Set before registration, so the road already has its material when it is added to the
   // simulation.
   road->mMaterialName = mMaterialName;
   if (!road->registerWithSim())
   {
      // Registration failed, so the object is still owned here and is freed with a plain delete.
      delete road;
      return nullptr;
   }
   // A missing group is only reported. The road is already registered and is returned for use all
   // the same.
   if (!addToMissionGroup(road))
      Con::errorPrintf("GuiDecalRoadEditorCtrl - could not find MissionGroup to add new DecalRoad");
   return road;
}

bool GuiRoadEditorCtrl::pickTerrainPoint(const Gui3DMouseEvent& event, F32 length, Point3F* point)
{
   return castScene(event.pos, event.pos + event.vec * length, TerrainObjectType, point);
}

// --- selection -----------------------------------------------------------------------------------

void GuiRoadEditorCtrl::selectNode(S32 index)
{
   // The index is stored before the callback runs, so a script that asks for the selected node
   // gets the new one. With a road and a node the callback also gets the width, in nine
   // significant digits, enough to read back the same F32; otherwise it gets "-1" alone.
   mSelectedNode = index;
   SceneObject* road = mSelectedRoad;
   if (index != -1 && road)
      Con::executeMethod2(this, "onNodeSelected", String::formatted("%d", index).chars(),
                          String::formatted("%.9g", nodeAt(road, index).width).chars());
   else
      Con::executeMethod1(this, "onNodeSelected", "-1");
}

void GuiRoadEditorCtrl::deleteSelectedNode()
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1)
      return;
   // A road needs two nodes to have a segment, so taking one from a road of two deletes the whole
   // road, with its own undo step.
   if (nodeCount(road) <= 2)
   {
      deleteSelectedRoad(true);
      return;
   }
   // The add clicks submit a step before they insert, so removing a node in AddNodeMode records
   // nothing further.
   if (!isMode(AddNodeMode))
      submitUndo("Delete Node");
   const S32 old = mSelectedNode;
   removeNodeOf(road, U32(old));
   mIsDirty = true;
   // The index stays unless it fell off the end. Of 5 nodes, removing node 4 selects node 3, while
   // removing node 1 leaves 1 selected, now the former node 2.
   if (old >= S32(nodeCount(road)))
      mSelectedNode = old - 1;
}

void GuiRoadEditorCtrl::deleteSelectedRoad(bool withUndo)
{
   SceneObject* road = mSelectedRoad;
   if (!road)
      return;
   if (withUndo)
   {
      // The manager is looked up first, so that without one the road is neither deselected nor
      // deleted.
      UndoManager* manager = findUndoManager();
      if (!manager)
      {
         Con::errorPrintf("GuiRoadEditorCtrl::on3DMouseDown() - EUndoManager not found!");
         return;
      }
      // Deselecting calls out to scripts, which may delete the road. The SimObjectPtr turns null
      // in that case, where the raw pointer would dangle.
      SimObjectPtr<SceneObject> target(road);
      setSelectedRoad(nullptr);
      if (!target)
         return;
      MEDeleteUndoAction* action = new MEDeleteUndoAction("Deleted Road");
      action->deleteObject(target);
      mIsDirty = true;
      submitUndoAction(manager, action);
      return;
   }
   // Deletion without undo uses the same guard, then destroys the road at once.
   SimObjectPtr<SceneObject> target(road);
   setSelectedRoad(nullptr);
   if (target)
      target->deleteObject();
   mIsDirty = true;
}

// --- the mouse -----------------------------------------------------------------------------------

void GuiRoadEditorCtrl::on3DMouseDown(const Gui3DMouseEvent& event)
{
   // Keeps the editor alive through the handler, as the callbacks it triggers could delete it.
   SimObjectHold hold(this);
   if (!isFirstResponder())
      setFirstResponder();
   Point3F point;
   if (!pickTerrainPoint(event, 10000.0f, &point))
      return;
   // Locked only once the terrain was hit; on3DMouseUp releases it.
   lockMouse();

   Vector<SceneObject*> roads;
   collectRoads(&roads);

   // The node nearest the point over all roads counts when the mouse is in its handle box.
   SceneObject* nodeRoad = nullptr;
   S32 node = -1;
   F32 best = FLT_MAX;
   for (SceneObject* road : roads)
   {
      U32 index = 0;
      if (!decalRoad(road)->nearestNode(point, &index))
         continue;
      // Measured in world units from the terrain point, so the candidate is the node nearest on
      // the ground, not the nearest in pixels.
      const F32 distance = (nodeAt(road, S32(index)).position - point).len();
      if (distance < best)
      {
         best = distance;
         nodeRoad = road;
         node = S32(index);
      }
   }
   if (nodeRoad &&
       !inHandleBox(projectToScreen(nodeAt(nodeRoad, node).position), mouseInParent(event.mousePoint)))
   {
      nodeRoad = nullptr;
      node = -1;
   }

   SceneObject* selected = mSelectedRoad;
   SceneObject* clicked = nullptr;
   U32 segment = 0;
   // A node counts first, but only on the selected road or when nothing is selected. Next comes
   // the strip of the selected road, so it keeps the click where roads overlap, and last the first
   // other road under the point.
   if (node != -1 && (!selected || nodeRoad == selected))
      clicked = nodeRoad;
   else if (selected && decalRoad(selected)->pointOnRoad(point, &segment))
   {
      // The nearest node belonged to another road here, so it is dropped and cannot be taken for
      // an index into the selected one.
      clicked = selected;
      node = -1;
   }
   else
   {
      segment = 0;
      for (SceneObject* road : roads)
         if (decalRoad(road)->pointOnRoad(point, &segment))
         {
            clicked = road;
            break;
         }
   }

   // The base class may use up the click itself, in which case none of the modes below sees it.
   if (handleModeClick(event))
      return;

   if (isMode(SelectMode))
   {
      // The first click on a road selects it; a node can be selected only by a further click on
      // that same road.
      if (clicked && clicked == mSelectedRoad)
      {
         if (node != -1)
            selectNode(node);
      }
      else
      {
         // Selecting another road leaves no node selected, even when one was clicked.
         setSelectedRoad(clicked);
         mSelectedNode = -1;
         Con::executeMethod1(this, "onNodeSelected", "-1");
      }
   }
   else if (isMode(AddRoadMode))
      clickAddRoad(point, clicked, node);
   else if (isMode(AddNodeMode))
      clickAddNode(point, clicked, node);
   else if (isMode(InsertPointMode))
   {
      SceneObject* road = mSelectedRoad;
      if (road && clicked == road)
      {
         const S32 at = S32(segment);
         // A segment runs from node at to node at + 1. On segment 2 between widths 4 and 8, the
         // new node gets width 6 and index 3, and the old node 3 becomes node 4.
         const F32 width = (nodeAt(road, at).width + nodeAt(road, at + 1).width) * 0.5f;
         submitUndo("Insert Node");
         SplineEditorNode inserted;
         inserted.position = point;
         inserted.width = width;
         const S32 index = insertNodeOf(road, inserted, at + 1);
         mIsDirty = true;
         selectNode(index);
      }
   }
   else if (isMode(RemovePointMode))
   {
      if (mSelectedRoad && node != -1 && clicked == mSelectedRoad)
      {
         // Selected first, because deleteSelectedNode works on the selection and also handles a
         // road down to two nodes.
         selectNode(node);
         deleteSelectedNode();
      }
   }
   else if (isMode(MoveMode) || isMode(ScaleMode))
   {
      if (mSelectedRoad && node != -1 && clicked == mSelectedRoad)
         selectNode(node);
   }
}

void GuiRoadEditorCtrl::clickAddRoad(const Point3F& point, SceneObject* road, S32 node)
{
   SplineEditorNode defaults;
   defaults.position = point;
   defaults.width = mDefaultWidth;
   // Only the two ends can be extended. A click on an inner node falls through and starts a new
   // road, as does one on bare terrain.
   const bool first = road && node == 0;
   const bool last = road && node != -1 && node == S32(nodeCount(road)) - 1;
   if (first || last)
   {
      // Extending an existing road from an end: the first new node records too. The callbacks
      // may delete the road, so it is read back through the selection.
      setSelectedRoad(road);
      selectNode(node);
      road = mSelectedRoad;
      if (!road)
         return;
      submitUndo("Add Node");
      // Remembers which end is growing, so later clicks in AddNodeMode keep adding there: at index
      // 0 the road grows backwards, otherwise at its tail.
      mAddNodeIndex = first ? 0 : kAppend;
      enterMode(AddNodeMode);
      const S32 at = insertNodeOf(road, defaults, first ? 0 : -1);
      mSelectedNode = at;
      mIsDirty = true;
      if (last)
         selectNode(at);
      return;
   }
   SceneObject* made = createRoad();
   if (!made)
      return;
   SimObjectPtr<SceneObject> alive(made);
   insertNodeOf(made, defaults, 0);
   // Two nodes at the same point: the first stays where the click was, and the second is selected
   // and follows the mouse in on3DMouseMove until the next click.
   const S32 second = insertNodeOf(made, defaults, 1);
   mAddNodeIndex = kAppend;
   setSelectedRoad(made);
   if (!alive)
      return;
   selectNode(second);
   enterMode(AddNodeMode);
   mHoverNode = -1;
   // The selection and mode calls may have deleted the road, so alive is tested before made is
   // used again. onRoadCreation runs only when the creation was recorded.
   if (!alive || !recordCreation(made))
      return;
   if (hasMethod("onRoadCreation"))
      Con::executeMethod0(this, "onRoadCreation");
}

void GuiRoadEditorCtrl::clickAddNode(const Point3F& point, SceneObject* clicked, S32 node)
{
   SceneObject* road = mSelectedRoad;
   if (!road)
      return;
   SplineEditorNode defaults;
   defaults.position = point;
   defaults.width = mDefaultWidth;
   S32 at = -1;
   // Clicking the first node turns the growth to the start of the road, and clicking the last node
   // turns it to the end.
   if (node == 0)
   {
      submitUndo("Add Node");
      mAddNodeIndex = 0;
      enterMode(AddNodeMode);
      at = insertNodeOf(road, defaults, 0);
   }
   else if (clicked && node != -1 && node == S32(nodeCount(clicked)) - 1)
   {
      submitUndo("Add Node");
      mAddNodeIndex = kAppend;
      enterMode(AddNodeMode);
      at = insertNodeOf(road, defaults, -1);
   }
   else
   {
      submitUndo("Insert Node");
      // A click elsewhere puts the node at the end now growing. The node inserted becomes the
      // selected one and is carried by the mouse in turn.
      at = insertNodeOf(road, defaults, mAddNodeIndex == kAppend ? -1 : S32(mAddNodeIndex));
   }
   mSelectedNode = at;
   mIsDirty = true;
   selectNode(at);
}

void GuiRoadEditorCtrl::on3DMouseMove(const Gui3DMouseEvent& event)
{
   SceneObject* selected = mSelectedRoad;
   if (isMode(AddNodeMode) && selected)
   {
      Point3F point;
      // The selected node is dragged along the terrain without a button held. Where the ray finds
      // no terrain within 1000 units, it stays at its last place.
      if (mSelectedNode != -1 && pickTerrainPoint(event, 1000.0f, &point))
      {
         setNodePositionOf(selected, U32(mSelectedNode), point);
         mIsDirty = true;
      }
      return;
   }
   if (isMode(SelectMode))
   {
      // Hover is worked out afresh on each move, so leaving a road clears it. In other modes the
      // last hover road is kept.
      mHoverRoad = nullptr;
      Point3F point;
      if (pickTerrainPoint(event, 1000.0f, &point))
      {
         Vector<SceneObject*> roads;
         collectRoads(&roads);
         for (SceneObject* road : roads)
            if (decalRoad(road)->pointOnRoad(point))
            {
               mHoverRoad = road;
               break;
            }
      }
   }
   if (SceneObject* hover = mHoverRoad)
   {
      // Of the handles under the mouse, the nearest to the camera.
      const Point2I mouse = mouseInParent(event.mousePoint);
      mHoverNode = -1;
      F32 nearest = FLT_MAX;
      for (U32 i = 0; i < nodeCount(hover); i++)
      {
         const Point3F screen = projectToScreen(nodeAt(hover, S32(i)).position);
         if (inHandleBox(screen, mouse) && screen.z < nearest)
         {
            nearest = screen.z;
            mHoverNode = S32(i);
         }
      }
   }
}

void GuiRoadEditorCtrl::on3DMouseDragged(const Gui3DMouseEvent& event)
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1 || !(isMode(MoveMode) || isMode(ScaleMode)))
      return;
   SimObjectHold hold(this);
   if (!mSavedDrag)
   {
      // One undo step covers the whole drag. It is submitted on the first drag event, before the
      // node changes, and the flag holds off further steps until the mouse is released.
      submitUndo("Modify Node");
      mSavedDrag = true;
   }
   // Read again because submitting the step may have changed or cleared the selection.
   road = mSelectedRoad;
   if (!road || mSelectedNode == -1)
      return;
   Point3F point;
   if (!pickTerrainPoint(event, 10000.0f, &point))
      return;
   if (isMode(ScaleMode))
   {
      // A start width of -1 means no scaling is under way. The first drag event fixes the width,
      // mouse column and terrain point, so later widths are measured from the start and no error
      // adds up.
      if (mScaleStartWidth == -1.0f)
      {
         mScaleStartWidth = nodeAt(road, mSelectedNode).width;
         mScaleStartMouseX = event.mousePoint.x;
         mScaleStartPoint = point;
      }
      // The screen scale is pixels per unit at unit distance. An orthographic view shows the same
      // units per pixel at every distance, so there the drag goes by the span of one pixel.
      F32 distance = (event.pos - mScaleStartPoint).len();
      // In perspective, with the camera 100 units from the start point and a scale of 800, a drag
      // of 40 pixels to the right adds 40 * 100 / 800 = 5 units of width.
      F32 scale = worldToScreenScale().y;
      Point3F left, right;
      if (lastViewQuery().ortho && unproject(Point3F(0.0f, 0.0f, 0.0f), &left) &&
          unproject(Point3F(1.0f, 0.0f, 0.0f), &right))
      {
         // With a scale of 1, the drag is multiplied by the width of one pixel: at 0.25 units a
         // pixel, 40 pixels add 10 units.
         distance = (right - left).len();
         scale = 1.0f;
      }
      // A view that has not rendered yet has no screen scale: the width stays.
      const F32 width =
          scale != 0.0f ? mScaleStartWidth + F32(event.mousePoint.x - mScaleStartMouseX) * distance / scale
                        : mScaleStartWidth;
      setNodeWidthOf(road, U32(mSelectedNode), width);
      mIsDirty = true;
   }
   else
   {
      setNodePositionOf(road, U32(mSelectedNode), point);
      mIsDirty = true;
   }
   Con::executeMethod1(this, "onNodeModified", String::formatted("%d", mSelectedNode).chars());
}

void GuiRoadEditorCtrl::on3DMouseUp(const Gui3DMouseEvent&)
{
   // Ends the drag in any mode: the next one measures its width afresh and records its own undo
   // step.
   mScaleStartWidth = -1.0f;
   mSavedDrag = false;
   unlockMouse();
}

// --- drawing -------------------------------------------------------------------------------------

void GuiRoadEditorCtrl::renderScene(const RectI&)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   if (mOverlayStateBlock)
      device->applyStateBlock(mOverlayStateBlock);
   // The viewport and both matrices are saved here and put back at the end, so drawing that
   // follows the splines does not depend on what they set.
   const RectI viewport = device->viewport();
   const MatrixF view = device->viewMatrix();
   const MatrixF projection = device->projectionMatrix();
   SceneObject* hover = mHoverRoad;
   SceneObject* selected = mSelectedRoad;
   // A road that is both hovered and selected is drawn once, in the selected colour.
   if (hover && hover != selected)
      drawRoadSplines(hover, mHoverSplineColor);
   if (selected)
      drawRoadSplines(selected, mSelectedSplineColor);
   device->setViewMatrix(view);
   device->setProjectionMatrix(projection);
   device->applyViewport(viewport);
}

void GuiRoadEditorCtrl::renderGui(const Point2I&, const RectI&)
{
   if (SceneObject* hover = mHoverRoad)
      drawNodeHandles(hover, mHoverSplineColor);
   // Drawn last, so the selected road's handles lie over the hover ones where both fall on the
   // same pixels.
   if (SceneObject* selected = mSelectedRoad)
      drawNodeHandles(selected, mSelectedSplineColor);
}
