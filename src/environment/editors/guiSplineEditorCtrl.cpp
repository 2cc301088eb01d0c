/*
 * Turns mouse, key and script actions on spline roads into selections, node edits and undo
 * records, and draws the result over the 3D view. A mouse press casts rays, gathers road, node and
 * segment into a ClickTarget, and the current mode decides which handler uses it. Clicks, drags,
 * drawing and the script setters share one selection, mSelectedRoad with mSelectedNode. Edits
 * reach the road through the subclass's virtuals, and submitUndo has to run before the edit it
 * records. Script callbacks fire in the middle of these steps, so road pointers are checked again
 * after them.
 */
#include "environment/editors/guiSplineEditorCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simSet.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/world/prefab.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "gui/worldEditor/worldEditorUndo.h"
#include "platform/input/inputEvent.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"
#include "util/undo.h"

#include <cmath>
#include <cstdio>

namespace
{
// The drag code tests this mask with &, so either of the two bits is enough.
constexpr U32 kShiftModifiers = 0x1 | 0x2;

/// Suspends a road's collision for the length of a scope.
class CollisionSuspend
{
public:
   explicit CollisionSuspend(SceneObject* object) : mObject(object)
   {
      if (mObject)
         mObject->suspendCollision();
   }
   ~CollisionSuspend()
   {
      if (mObject)
         mObject->resumeCollision();
   }
   // A copy would resume the collision a second time for a single suspend.
   CollisionSuspend(const CollisionSuspend&) = delete;
   CollisionSuspend& operator=(const CollisionSuspend&) = delete;

private:
   // A weak pointer: if the road is deleted inside the scope it reads null, and the destructor
   // skips the resume.
   SimObjectPtr<SceneObject> mObject;
};
} // namespace

bool parseSplineEditorPoint(const char* text, Point3F* out)
{
   F32 x = 0.0f, y = 0.0f, z = 0.0f;
   // Reading into locals keeps a partial parse away from the caller: "1 2" converts two numbers
   // and fails with out untouched. Text after the third number is ignored, so "1 2 3 4" gives (1,
   // 2, 3).
   if (!text || std::sscanf(text, "%g %g %g", &x, &y, &z) != 3)
      return false;
   out->set(x, y, z);
   return true;
}

GuiSplineEditorCtrl::GuiSplineEditorCtrl(const Behaviour& behaviour) : mBehaviour(behaviour) {}

GuiSplineEditorCtrl::~GuiSplineEditorCtrl() = default;

bool GuiSplineEditorCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The mode names must be filled in by now, because isMode answers false for a mode whose name
   // is empty.
   mMode = mModeNames[SelectMode];
   return true;
}

void GuiSplineEditorCtrl::onSleep()
{
   Parent::onSleep();
   // Sleep drops the mode, the hover and the selected node but keeps mSelectedRoad, so the road is
   // still selected when the editor wakes.
   enterMode(SelectMode);
   mHoverNode = -1;
   mHoverRoad = nullptr;
   clearNodeSelection(mBehaviour.alwaysAnnounceDeselect);
}

void GuiSplineEditorCtrl::chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent&)
{
   chooseDefaultArrow(cursor, showCursor);
}

// --- helpers -------------------------------------------------------------------------------------

UndoManager* GuiSplineEditorCtrl::findUndoManager()
{
   return Sim::lookupObjectOf<UndoManager>("EUndoManager");
}

bool GuiSplineEditorCtrl::addToMissionGroup(SimObject* object)
{
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("MissionGroup");
   if (!group)
      return false;
   group->addObject(object);
   return true;
}

// The list holds raw pointers, so it is good only until a road is deleted; callers build a new one
// for each mouse event.
void GuiSplineEditorCtrl::collectRoads(Vector<SceneObject*>* out) const
{
   out->clear();
   if (!mRoadSet)
      return;
   for (SimSetTreeIterator it(mRoadSet); it.current(); it.next())
   {
      SceneObject* road = asRoad(it.current());
      if (!road || road->isDeleted())
         continue;
      if (mBehaviour.skipPrefabMembers && Prefab::getPrefabByChild(road))
         continue;
      out->push_back(road);
   }
}

Point3F GuiSplineEditorCtrl::projectToScreen(const Point3F& world) const
{
   Point3F screen(0.0f, 0.0f, 0.0f);
   project(world, &screen);
   return screen;
}

// Subtracting the control's own position from its canvas origin leaves the parent's origin. With
// the parent at (100, 50) and the control at (10, 20) inside it, the origin is (110, 70), the
// offset (100, 50), and a mouse at (150, 90) becomes (50, 40).
Point2I GuiSplineEditorCtrl::mouseInParent(const Point2I& mouse) const
{
   // project() answers in the parent's coordinates; mouse points are the canvas's.
   return mouse - (toGlobalPoint(Point2I(0, 0)) - getPosition());
}

bool GuiSplineEditorCtrl::inHandleBox(const Point3F& screen, const Point2I& mouse) const
{
   // The box is half open: with a half size of 4, a node at x 100 takes mouse columns 96 to 103.
   const S32 x = S32(screen.x);
   const S32 y = S32(screen.y);
   return x - mNodeHalfSize.x <= mouse.x && mouse.x < x + mNodeHalfSize.x && y - mNodeHalfSize.y <= mouse.y &&
          mouse.y < y + mNodeHalfSize.y;
}

// In radius picking, distance is the limit on entry and the best distance on return, unchanged on
// a miss. Box picking ignores the value passed in and writes 0 on a hit.
S32 GuiSplineEditorCtrl::findNodeAtScreenPoint(SceneObject* road, const Point2I& mouse, F32* distance) const
{
   const Point2I local = mouseInParent(mouse);
   const U32 count = nodeCount(road);
   if (mBehaviour.pickByBox)
   {
      for (U32 i = 0; i < count; i++)
      {
         const Point3F screen = projectToScreen(nodeAt(road, S32(i)).position);
         if (screen.z < 0.0f)
            continue;
         if (inHandleBox(screen, local))
         {
            *distance = 0.0f;
            // Where handle boxes overlap, the lowest index wins.
            return S32(i);
         }
      }
      return -1;
   }
   // By distance, nearest first; no depth test, so nodes behind the camera count too.
   S32 best = -1;
   F32 bestDistance = *distance;
   for (U32 i = 0; i < count; i++)
   {
      const Point3F screen = projectToScreen(nodeAt(road, S32(i)).position);
      const S32 dx = local.x - S32(screen.x);
      const S32 dy = local.y - S32(screen.y);
      const F32 d = std::sqrt(F32(dx * dx + dy * dy));
      // The strict test leaves out the limit itself: offsets of 9 and 12 pixels give exactly 15,
      // which misses a radius of 15. On equal distances the earlier node stays.
      if (d < bestDistance)
      {
         bestDistance = d;
         best = S32(i);
      }
   }
   *distance = bestDistance;
   return best;
}

S32 GuiSplineEditorCtrl::findNodeOverRoads(const Point2I& mouse, SceneObject** road) const
{
   Vector<SceneObject*> roads;
   collectRoads(&roads);
   // Box picking takes the first road with a node under the mouse (0 is below the limit 1);
   // radius picking the nearest node of all.
   F32 best = mBehaviour.pickByBox ? 1.0f : mBehaviour.pickRadius;
   S32 found = -1;
   *road = nullptr;
   for (SceneObject* candidate : roads)
   {
      // Radius picking hands the best distance so far down as the limit, so a later road must have
      // a strictly nearer node to win.
      F32 distance = mBehaviour.pickByBox ? 1.0f : best;
      const S32 node = findNodeAtScreenPoint(candidate, mouse, &distance);
      // In box picking the walk goes on after a hit, but another hit has distance 0 too, and 0 < 0
      // fails, so the first road is kept.
      if (node != -1 && distance < best)
      {
         best = distance;
         found = node;
         *road = candidate;
      }
   }
   return found;
}

bool GuiSplineEditorCtrl::castScene(const Point3F& start, const Point3F& end, U32 mask, Point3F* point)
{
   RayHitInfo hit;
   hit.clear();
   // On a miss the caller's point is left as it was.
   if (!SceneContainer::global().traceRay(start, end, mask, &hit))
      return false;
   if (point)
      *point = hit.point;
   return true;
}

void GuiSplineEditorCtrl::announceNodeSelected(S32 index)
{
   Con::executeMethod1(this, "onNodeSelected", String::formatted("%d", index).chars());
}

void GuiSplineEditorCtrl::clearNodeSelection(bool always)
{
   // Read before the reset, so that the callback fires for a real change while scripts already see
   // -1 as the selected node.
   const bool hadNode = mSelectedNode != -1;
   mSelectedNode = -1;
   if (hadNode || always)
      announceNodeSelected(-1);
}

void GuiSplineEditorCtrl::placeGizmoAtNode()
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode < 0 || !mGizmo)
      return;
   const SplineEditorNode node = nodeAt(road, mSelectedNode);
   // Width travels as the gizmo's x scale and depth as its z scale. on3DMouseDragged reads them
   // back from the same axes, so the two places must change together.
   mGizmo->set(nodeTransformOf(road, U32(mSelectedNode)), node.position,
               Point3F(node.width, 1.0f, node.depth));
}

// --- selection -----------------------------------------------------------------------------------

void GuiSplineEditorCtrl::setSelectedRoad(SceneObject* road)
{
   // Stored before the callback, so a script that asks for the selected road gets the new one. The
   // callback may also delete the road, so callers must not trust their raw pointer afterwards.
   mSelectedRoad = road;
   if (road)
      Con::executeMethod1(this, mBehaviour.roadSelectedCallback, road->getIdString());
   else
      Con::executeMethod0(this, mBehaviour.roadSelectedCallback);
}

void GuiSplineEditorCtrl::selectNode(S32 index)
{
   // Selecting the current index again does nothing unless reselectRaises is set. Code that needs
   // the gizmo placed and the callback raised for an unchanged index sets mSelectedNode to -1
   // first.
   if (index == mSelectedNode && !mBehaviour.reselectRaises)
      return;
   mSelectedNode = index;
   if (index != -1)
      placeGizmoAtNode();
   announceNodeSelected(index);
}

void GuiSplineEditorCtrl::takeRestoredRoad(SceneObject* road)
{
   mSelectedRoad = road;
   // An index kept from before could lie past the end of a shorter restored list.
   mSelectedNode = -1;
}

void GuiSplineEditorCtrl::deleteSelectedNode()
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1)
      return;
   // A road needs two nodes to have a stretch, so removing one of the last two deletes the whole
   // road. In AddNode mode that happens without an undo record.
   if (nodeCount(road) <= 2)
   {
      deleteSelectedRoad(!isMode(AddNodeMode));
      return;
   }
   // In AddNode mode the selected node is the trailing one that follows the mouse, not yet placed,
   // so its removal is not an undo step.
   if (!isMode(AddNodeMode))
      submitUndo("Delete Node");
   const S32 old = mSelectedNode;
   removeNodeOf(road, U32(old));
   if (mBehaviour.deleteNodeDirties)
      mIsDirty = true;
   // The count is read after the removal. With five nodes, deleting index 4 leaves four, and 4 >=
   // 4 selects node 3. Deleting index 1 moves the next node into slot 1, which is selected again.
   if (old >= S32(nodeCount(road)))
      selectNode(old - 1);
   else
   {
      // The index is unchanged although the node behind it is a new one; without this reset
      // selectNode could return early.
      mSelectedNode = -1;
      selectNode(old);
   }
}

void GuiSplineEditorCtrl::deleteSelectedRoad(bool withUndo)
{
   SceneObject* road = mSelectedRoad;
   if (!road)
      return;
   if (withUndo)
   {
      UndoManager* manager = findUndoManager();
      // Without an undo manager the road is kept, since the deletion could not be taken back.
      if (!manager)
      {
         Con::errorPrintf("%s::on3DMouseDown() - EUndoManager not found!", mBehaviour.className);
         return;
      }
      mHoverRoad = nullptr;
      MEDeleteUndoAction* action = new MEDeleteUndoAction(mBehaviour.deletedRoadName);
      // The action performs the deletion itself, so road must not be used after this line.
      action->deleteObject(road);
      mIsDirty = true;
      submitUndoAction(manager, action);
      Con::executeMethod0(this, mBehaviour.roadSelectedCallback);
      clearNodeSelection(mBehaviour.alwaysAnnounceDeselect);
   }
   else
   {
      mHoverRoad = nullptr;
      road->deleteObject();
      mIsDirty = true;
      // mSelectedRoad is not assigned here: as a SimObjectPtr it reads null once the object is
      // gone. The callback without an argument tells scripts that no road is selected.
      Con::executeMethod0(this, mBehaviour.roadSelectedCallback);
   }
   mSelectedNode = -1;
}

// --- undo ----------------------------------------------------------------------------------------

void GuiSplineEditorCtrl::submitUndo(const char* name)
{
   // The manager is looked up before the road, so the error line appears even when no road is
   // selected.
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorPrintf("%s::submitUndo() - EUndoManager not found!", mBehaviour.className);
      return;
   }
   SceneObject* road = mSelectedRoad;
   if (!road)
      return;
   // Nothing is returned to say whether a record was made, and callers go on with their edit
   // either way.
   submitUndoAction(manager, makeNodesUndo(name, road));
}

bool GuiSplineEditorCtrl::recordCreation(SceneObject* road)
{
   UndoManager* manager = findUndoManager();
   if (!manager)
   {
      Con::errorPrintf("%s::on3DMouseDown() - EUndoManager not found!", mBehaviour.className);
      return false;
   }
   // Unlike submitUndo this runs after the change, because the action needs the finished road to
   // refer to.
   MECreateUndoAction* action = new MECreateUndoAction(createActionName());
   action->addObject(road);
   submitUndoAction(manager, action);
   return true;
}

// --- values for scripts --------------------------------------------------------------------------

SplineEditorNode GuiSplineEditorCtrl::selectedNodeValues() const
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1)
      return SplineEditorNode();
   return nodeAt(road, mSelectedNode);
}

void GuiSplineEditorCtrl::setSelectedNodePosition(const Point3F& position)
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1)
      return;
   // Each setter call is an undo step of its own, so a script that sets position and then width
   // needs two undos to get back.
   submitUndo("Modify Node");
   setNodePositionOf(road, U32(mSelectedNode), position);
   mIsDirty = true;
}

void GuiSplineEditorCtrl::setSelectedNodeWidth(F32 width)
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1)
      return;
   submitUndo("Modify Node");
   setNodeWidthOf(road, U32(mSelectedNode), width);
   mIsDirty = true;
}

void GuiSplineEditorCtrl::setSelectedNodeDepth(F32 depth)
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1)
      return;
   submitUndo("Modify Node");
   // The base version has an empty body, so this changes the node only where a subclass overrides
   // it; the same goes for the normal.
   setNodeDepthOf(road, U32(mSelectedNode), depth);
   mIsDirty = true;
}

void GuiSplineEditorCtrl::setSelectedNodeNormal(const Point3F& normal)
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1)
      return;
   submitUndo("Modify Node");
   setNodeNormalOf(road, U32(mSelectedNode), normal);
   mIsDirty = true;
}

void GuiSplineEditorCtrl::regenerateSelected()
{
   if (SceneObject* road = mSelectedRoad)
      regenerateRoad(road);
}

// --- the mouse -----------------------------------------------------------------------------------

void GuiSplineEditorCtrl::on3DMouseDown(const Gui3DMouseEvent& event)
{
   // The click can run several script callbacks, so the control is held until the method ends.
   SimObjectHold hold(this);
   // Each press allows one new shift copy.
   mShiftCopyDone = false;
   if (mGizmo)
      mGizmo->on3DMouseDown(event);
   if (!isFirstResponder())
      setFirstResponder();

   ClickTarget click;
   // A click whose ray meets nothing of this mask is dropped before any mode sees it, so clicking
   // at empty sky does not even clear the selection.
   if (!castScene(event.pos, event.pos + event.vec * 1000.0f, StaticShapeObjectType, &click.point))
      return;
   lockMouse();
   const Point3F far = event.pos + event.vec * mBehaviour.newRoadRayLength;
   // With the default length of 2000 this ray covers the first one and hits as well. A shorter
   // newRoadRayLength can miss, and its far end then serves as the start point.
   if (!castScene(event.pos, far, StaticShapeObjectType, &click.start))
      click.start = far;

   // The road the ray hits: the selected one first.
   U32 segment = 0;
   SceneObject* selected = mSelectedRoad;
   // Testing the selected road first keeps it selected where roads overlap. Otherwise the first
   // hit in set order is taken, which need not be the nearest one.
   if (selected && rayHitsRoad(selected, event.pos, event.vec, &segment, &click.hit))
   {
      click.road = selected;
      click.segment = S32(segment);
   }
   else
   {
      Vector<SceneObject*> roads;
      collectRoads(&roads);
      for (SceneObject* road : roads)
         if (rayHitsRoad(road, event.pos, event.vec, &segment, &click.hit))
         {
            click.road = road;
            click.segment = S32(segment);
            break;
         }
   }
   click.hitRoad = click.road;

   // The node under the mouse: on the selected road when it was hit, else over all roads.
   if (selected && click.road == selected)
   {
      // When the ray meets the selected road, only its own nodes are tried, so a neighbour's
      // handle cannot take the click.
      F32 distance = mBehaviour.pickRadius;
      click.node = findNodeAtScreenPoint(selected, event.mousePoint, &distance);
   }
   else
   {
      SceneObject* road = nullptr;
      click.node = findNodeOverRoads(event.mousePoint, &road);
      // A picked node decides the road, even if the ray met a different road or none.
      if (click.node != -1)
         click.road = road;
   }
   // In radius picking the node replaces the segment found by the ray: with node 3 picked, an
   // inserted point gets index 4.
   if (!mBehaviour.pickByBox && click.node != -1)
      click.segment = click.node;

   // This may change the mode, so it has to come before the chain below, which then acts on the
   // new mode within the same click.
   if (handleModeClick(event))
      return;

   if (isMode(SelectMode))
   {
      // A click beside all roads clears the selection, and a click on another road selects it with
      // the picked node or -1. On the selected road a click without a node leaves the node as it
      // is.
      if (!click.road)
      {
         setSelectedRoad(nullptr);
         clearNodeSelection(false);
      }
      else if (click.road != mSelectedRoad)
      {
         setSelectedRoad(click.road);
         selectNode(click.node);
      }
      else if (click.node != -1)
         selectNode(click.node);
   }
   else if (isMode(AddRoadMode))
      clickAddRoad(click);
   else if (isMode(AddNodeMode))
      clickAddNode(click);
   else if (isMode(InsertPointMode))
      clickInsertPoint(click);
   else if (isMode(RemovePointMode))
   {
      if (mSelectedRoad && click.node != -1 && click.road == mSelectedRoad)
      {
         // deleteSelectedNode works on the selection, so the clicked node must be selected first.
         selectNode(click.node);
         deleteSelectedNode();
      }
   }
   else if (isMode(MoveMode) || isMode(ScaleMode) || isMode(RotateMode))
   {
      // These modes pick nodes of the selected road only; changing the road takes Select mode.
      if (mSelectedRoad && click.node != -1 && click.road == mSelectedRoad)
         selectNode(click.node);
   }
}

bool GuiSplineEditorCtrl::handleModeClick(const Gui3DMouseEvent& event)
{
   if (event.mouseClickCount > 1)
   {
      if (isMode(SelectMode))
      {
         enterMode(AddRoadMode);
         Con::executeMethod1(this, "paletteSync", mMode.chars());
         return true;
      }
      if (isMode(AddNodeMode))
      {
         // Removes the trailing node that is still following the mouse. If the road has only two
         // nodes, the whole road goes.
         deleteSelectedNode();
         enterMode(AddRoadMode);
         return true;
      }
   }
   // The click is not used up here, so the same click goes on to clickAddRoad and starts a road.
   if (isMode(AddNodeMode) && !mSelectedRoad)
      enterMode(AddRoadMode);
   return false;
}

void GuiSplineEditorCtrl::clickAddRoad(const ClickTarget& click)
{
   SplineEditorNode defaults;
   defaults.position = click.point;
   defaults.width = mDefaultWidth;
   defaults.depth = mDefaultDepth;
   defaults.normal = mDefaultNormal;
   const bool first = click.road && click.node == 0;
   // The test against -1 is needed: a road without nodes gives 0 - 1 = -1, which would match "no
   // node picked".
   const bool last = click.road && click.node != -1 && click.node == S32(nodeCount(click.road)) - 1;
   if (first || last)
   {
      // Extending an existing road from an end: the first new node records too. The callbacks
      // may delete the road, so it is read back through the selection.
      setSelectedRoad(click.road);
      selectNode(click.node);
      SceneObject* road = mSelectedRoad;
      if (!road)
         return;
      submitUndo("Add Node");
      mAddNodeIndex = first ? 0 : AppendIndex;
      enterMode(AddNodeMode);
      // Assigned directly rather than through selectNode, so no second "onNodeSelected" is raised.
      // The new node becomes the trailing one that on3DMouseMove moves.
      mSelectedNode = insertNodeOf(road, defaults, first ? 0 : -1);
      mIsDirty = true;
      return;
   }

   SceneObject* road = createRoad();
   if (!road)
      return;
   // Tells whether a script callback below deleted the new road; the raw pointer alone could not
   // show that.
   SimObjectPtr<SceneObject> made(road);
   // The node is raised by half the depth: with the default of 5 it sits 2.5 above the start
   // point.
   defaults.position = click.start + Point3F(0.0f, 0.0f, mDefaultDepth * 0.5f);
   insertNodeOf(road, defaults, 0);
   // Both nodes start at the same place; the first stays there, and the second is selected and
   // follows the mouse.
   const S32 second = insertNodeOf(road, defaults, 1);
   mAddNodeIndex = AppendIndex;
   setSelectedRoad(road);
   if (!made)
      return;
   selectNode(second);
   enterMode(AddNodeMode);
   mHoverNode = -1;
   // selectNode ran a callback too, so the road is checked once more before it is recorded.
   if (made)
      recordCreation(road);
}

void GuiSplineEditorCtrl::clickAddNode(const ClickTarget& click)
{
   SceneObject* road = mSelectedRoad;
   if (!road)
      return;
   SplineEditorNode defaults;
   defaults.position = click.point;
   defaults.width = mDefaultWidth;
   defaults.depth = mDefaultDepth;
   defaults.normal = mDefaultNormal;
   // Clicking the first node makes the road grow from its start; the branch below does the same
   // for the last node and the end.
   if (click.node == 0)
   {
      submitUndo("Add Node");
      mAddNodeIndex = 0;
      enterMode(AddNodeMode);
      mSelectedNode = insertNodeOf(road, defaults, 0);
      mIsDirty = true;
      return;
   }
   if (click.road && click.node != -1 && click.node == S32(nodeCount(click.road)) - 1)
   {
      submitUndo("Add Node");
      mAddNodeIndex = AppendIndex;
      enterMode(AddNodeMode);
      mSelectedNode = insertNodeOf(road, defaults, -1);
      mIsDirty = true;
      return;
   }
   submitUndo("Insert Node");
   // The old trailing node stays where it was, and the new one takes over following the mouse.
   // Appending to four nodes gives index 4; growing from the start gives index 0 and moves the
   // others up by one.
   const S32 at = insertNodeOf(road, defaults, mAddNodeIndex == AppendIndex ? -1 : S32(mAddNodeIndex));
   mIsDirty = true;
   selectNode(at);
}

void GuiSplineEditorCtrl::clickInsertPoint(const ClickTarget& click)
{
   SceneObject* road = mSelectedRoad;
   if (!road || click.road != road || click.segment == -1)
      return;
   if (mBehaviour.insertNeedsHitOnSelected && click.hitRoad != road)
      return;
   const S32 last = S32(nodeCount(road)) - 1;
   const SplineEditorNode a = nodeAt(road, click.segment);
   // Past the last node there is no neighbour, so the node is averaged with itself: with four
   // nodes and segment 3, index 4 > 3 falls back to 3. Otherwise widths 10 and 6 give 8.
   const SplineEditorNode b = nodeAt(road, click.segment + 1 > last ? click.segment : click.segment + 1);
   SplineEditorNode inserted;
   inserted.position = click.hit;
   inserted.width = (a.width + b.width) * 0.5f;
   inserted.depth = (a.depth + b.depth) * 0.5f;
   inserted.normal = (a.normal + b.normal) * 0.5f;
   // Opposite normals, or nodes without any, add up to zero, which has no direction to normalise,
   // so straight up is used.
   if (inserted.normal.lenSquared() == 0.0f)
      inserted.normal.set(0.0f, 0.0f, 1.0f);
   else
      inserted.normal.normalize();
   submitUndo("Insert Node");
   const S32 at = insertNodeOf(road, inserted, click.segment + 1);
   mIsDirty = true;
   selectNode(at);
}

void GuiSplineEditorCtrl::on3DMouseMove(const Gui3DMouseEvent& event)
{
   SceneObject* selected = mSelectedRoad;
   if (isMode(AddNodeMode) && selected)
   {
      // The trailing node follows the mouse; the ray passes through the road it belongs to.
      CollisionSuspend suspend(mBehaviour.suspendWhileFollowing ? selected : nullptr);
      Point3F point;
      if (mSelectedNode != -1 &&
          castScene(event.pos, event.pos + event.vec * 1000.0f, StaticShapeObjectType, &point))
      {
         const F32 depth = nodeAt(selected, mSelectedNode).depth;
         // No undo record is made here, since this runs on each mouse move. The half depth matches
         // the offset in clickAddRoad: a node 4 deep sits 2 above the hit.
         setNodePositionOf(selected, U32(mSelectedNode), point + Point3F(0.0f, 0.0f, depth * 0.5f));
         mIsDirty = true;
      }
      return;
   }
   if (selected && mSelectedNode != -1 && mGizmo)
      mGizmo->on3DMouseMove(event);
   if (isMode(SelectMode))
   {
      // Hover is worked out afresh on each move in Select mode; other modes keep the last road.
      mHoverRoad = nullptr;
      if (mBehaviour.pickByBox)
      {
         RayHitInfo hit;
         hit.clear();
         // This takes the first object the ray meets, so anything of this mask in front of a road
         // hides it from hovering. The radius branch asks the roads themselves and is not blocked
         // that way.
         if (SceneContainer::global().traceRay(event.pos, event.pos + event.vec * 1000.0f,
                                               StaticShapeObjectType, &hit))
         {
            SceneObject* road = asRoad(hit.object);
            if (road && !Prefab::getPrefabByChild(road))
               mHoverRoad = road;
         }
      }
      else
      {
         Vector<SceneObject*> roads;
         collectRoads(&roads);
         U32 segment = 0;
         Point3F point;
         for (SceneObject* road : roads)
            if (rayHitsRoad(road, event.pos, event.vec, &segment, &point))
            {
               mHoverRoad = road;
               break;
            }
      }
   }
   if (SceneObject* hover = mHoverRoad)
   {
      if (mBehaviour.pickByBox)
      {
         SceneObject* road = nullptr;
         // The search covers all roads, so a handle of another road under the mouse takes the
         // hover over.
         mHoverNode = findNodeOverRoads(event.mousePoint, &road);
         if (road)
            mHoverRoad = road;
      }
      else
      {
         F32 distance = mBehaviour.pickRadius;
         mHoverNode = findNodeAtScreenPoint(hover, event.mousePoint, &distance);
      }
   }
}

void GuiSplineEditorCtrl::on3DMouseDragged(const Gui3DMouseEvent& event)
{
   SceneObject* road = mSelectedRoad;
   if (!road || mSelectedNode == -1 || !(isMode(MoveMode) || isMode(ScaleMode) || isMode(RotateMode)))
      return;
   SimObjectHold hold(this);
   // One record covers the whole drag, however many events it has, and also the shift copy made
   // below. on3DMouseUp clears the flag.
   if (!mSavedDrag)
   {
      submitUndo("Modify Node");
      mSavedDrag = true;
   }
   const U32 count = nodeCount(road);
   if (mBehaviour.shiftCopiesEndNode && (event.modifier & kShiftModifiers) && !mShiftCopyDone && count > 0 &&
       (mSelectedNode == 0 || mSelectedNode == S32(count) - 1))
   {
      const SplineEditorNode copy = nodeAt(road, mSelectedNode);
      // Copying node 0 inserts in front of it and copying the last node appends, so the copy
      // becomes the new end and the drag carries it on while the original stays.
      const S32 at = insertNodeOf(road, copy, mSelectedNode == 0 ? 0 : -1);
      mIsDirty = true;
      // A copy of node 0 gets index 0 again, so without the reset selectNode could return early.
      mSelectedNode = -1;
      selectNode(at);
      mShiftCopyDone = true;
   }
   // The callback raised by selectNode may have deleted the road or cleared the node, so both are
   // checked again.
   if (!mGizmo || !mSelectedRoad || mSelectedNode == -1)
      return;
   mGizmo->on3DMouseDragged(event);
   if (mGizmo->isDirty())
   {
      const MatrixF& transform = mGizmo->transform;
      SplineEditorNode node;
      node.position = transform.getPosition();
      node.width = mGizmo->scale.x;
      node.depth = mGizmo->scale.z;
      // Column 2 is the transform's z axis, which serves as the node's normal.
      node.normal = transform.getColumn(2);
      setNodeOf(road, U32(mSelectedNode), node);
      mIsDirty = true;
   }
   Con::executeMethod1(this, "onNodeModified", String::formatted("%d", mSelectedNode).chars());
}

void GuiSplineEditorCtrl::on3DMouseUp(const Gui3DMouseEvent& event)
{
   if (mGizmo)
      mGizmo->on3DMouseUp(event);
   mSavedDrag = false;
   unlockMouse();
}

bool GuiSplineEditorCtrl::onKeyDown(const GuiInputEvent& event)
{
   if (event.keyCode == KEY_RETURN && isMode(AddNodeMode))
   {
      // Return ends the road as a double click does: the unplaced trailing node is removed and the
      // editor is ready for the next road.
      deleteSelectedNode();
      enterMode(AddRoadMode);
      return true;
   }
   return false;
}

// --- drawing -------------------------------------------------------------------------------------

void GuiSplineEditorCtrl::renderScene(const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   if (mOverlayStateBlock)
      device->applyStateBlock(mOverlayStateBlock);
   if (!GameConnection::getConnectionToServer())
      return;
   // These weak pointers are taken once, so the spline pass and the handle pass draw the same two
   // roads.
   SimObjectPtr<SceneObject> hover = mHoverRoad.get();
   SimObjectPtr<SceneObject> selected = mSelectedRoad.get();
   if (hover && hover != selected)
      drawRoadSplines(hover, mHoverSplineColor);
   if (selected)
   {
      drawRoadSplines(selected, mSelectedSplineColor);
      if (mSelectedNode != -1 && mGizmo && mGizmoProfile &&
          (isMode(MoveMode) || isMode(ScaleMode) || isMode(RotateMode)))
      {
         // The :: picks the gizmo's global enumerators over this class's own modes of the same
         // names.
         mGizmoProfile->mode = isMode(MoveMode) ? ::MoveMode : isMode(ScaleMode) ? ::ScaleMode : ::RotateMode;
         // Placing the gizmo in each frame makes it follow changes from undo or the script
         // setters, which do not move it themselves.
         placeGizmoAtNode();
         mGizmo->renderGizmo(mLastViewQuery.cameraMatrix, mLastViewQuery.fov);
         if (mBehaviour.drawGizmoTextAndDebug)
         {
            // The letters are drawn flat over the view, projected into its rectangle on the canvas
            // (the frame the saved matrices were made for; GL's viewport counts rows from the bottom).
            GFXMatrixStateGuard saved;
            device->applyClipRect(updateRect);
            mGizmo->renderText(RectI(toGlobalPoint(Point2I(0, 0)), getExtent()), lastWorldMatrix(),
                               lastProjection());
         }
      }
   }
   if (mBehaviour.drawGizmoTextAndDebug)
      if (DebugDrawer* drawer = DebugDrawer::instance())
         drawer->render();
   // The handles are drawn in pixels; the bins after this one get the scene's transforms back.
   const RectI clip = device->currentClipRect();
   const RectI viewport = device->viewport();
   const MatrixF world = device->worldMatrix();
   const MatrixF view = device->viewMatrix();
   const MatrixF projection = device->projectionMatrix();
   device->applyClipRect(updateRect);
   if (hover)
      drawNodeHandles(hover, mHoverSplineColor);
   if (selected)
      drawNodeHandles(selected, mSelectedSplineColor);
   // The clip rectangle goes back first, so the saved viewport and matrices have the last word
   // over anything it sets.
   device->applyClipRect(clip);
   device->applyViewport(viewport);
   device->setWorldMatrix(world);
   device->setViewMatrix(view);
   device->setProjectionMatrix(projection);
}

void GuiSplineEditorCtrl::drawRoadSplines(SceneObject* road, const ColorI& color)
{
   Vector<SplineEditorSlice> slices;
   slicesOf(road, &slices);
   // A line needs at least two cross sections.
   if (slices.size() < 2)
      return;
   if (showSpline())
   {
      ImmediatePrim::start(GFXLineStrip, slices.size());
      ImmediatePrim::setColorI(color);
      for (const SplineEditorSlice& slice : slices)
         ImmediatePrim::addVertex3fv(slice.centre);
      ImmediatePrim::finish();
   }
   if (showWireframe())
   {
      const ColorI grey(100, 100, 100, 255);
      ImmediatePrim::start(GFXLineStrip, slices.size());
      ImmediatePrim::setColorI(grey);
      for (const SplineEditorSlice& slice : slices)
         ImmediatePrim::addVertex3fv(slice.left);
      ImmediatePrim::finish();
      ImmediatePrim::start(GFXLineStrip, slices.size());
      ImmediatePrim::setColorI(grey);
      for (const SplineEditorSlice& slice : slices)
         ImmediatePrim::addVertex3fv(slice.right);
      ImmediatePrim::finish();
      // A line list takes two vertices per line, one crossbar for each slice: 10 slices need 20
      // vertices.
      ImmediatePrim::start(GFXLineList, slices.size() * 2);
      ImmediatePrim::setColorI(grey);
      for (const SplineEditorSlice& slice : slices)
      {
         ImmediatePrim::addVertex3fv(slice.left);
         ImmediatePrim::addVertex3fv(slice.right);
      }
      ImmediatePrim::finish();
   }
}

void GuiSplineEditorCtrl::drawNodeHandles(SceneObject* road, const ColorI& color)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !showSpline())
      return;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   const RectI bounds = getBounds();
   // project() answers in the parent's coordinates; the clip rectangle draws in the canvas's.
   const Point2I toCanvas = toGlobalPoint(Point2I(0, 0)) - getPosition();
   const bool isSelected = road == mSelectedRoad;
   const U32 count = nodeCount(road);
   for (U32 i = 0; i < count; i++)
   {
      const Point3F screen = projectToScreen(nodeAt(road, S32(i)).position);
      const S32 x = S32(screen.x);
      const S32 y = S32(screen.y);
      // The test uses the handle's centre, so a handle whose centre is just outside the control is
      // left out whole.
      if (screen.z > 1.0f || x < bounds.point.x || x >= bounds.point.x + bounds.extent.x ||
          y < bounds.point.y || y >= bounds.point.y + bounds.extent.y)
         continue;
      Point2I half = mNodeHalfSize;
      // The hovered handle grows by 2 on each side, from a half size of 4 to 6 by default. Picking
      // still uses mNodeHalfSize.
      if (road == mHoverRoad && S32(i) == mHoverNode)
         half = Point2I(half.x + 2, half.y + 2);
      ColorI fill = color;
      if (isSelected)
      {
         // The order matters: a selected end node shows blue rather than its end colour.
         // Unselected, the first node is green and the last red, and other nodes keep the spline
         // colour.
         if (S32(i) == mSelectedNode)
            fill.set(0, 0, 255, 255);
         else if (i == 0)
            fill.set(0, 255, 0, 255);
         else if (i == count - 1)
            fill.set(255, 0, 0, 255);
      }
      const Point2I centre(x + toCanvas.x, y + toCanvas.y);
      draw->drawFilledRectCorners(centre - half, centre + half, fill);
   }
}
