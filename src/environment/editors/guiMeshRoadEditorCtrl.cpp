/*
 * Fits the general spline editor to mesh roads by answering its virtual calls with calls on
 * MeshRoad. Objects enter through asRoad, which tests their type; the other overrides then cast
 * without a test. Node edits and picking are forwarded to the road, while slicesOf and nodeAt
 * translate its data into the editor's own structures. Undo works on snapshots: an action copies
 * the node list when it is made and trades it with the road's current list each time it runs.
 */
#include "environment/editors/guiMeshRoadEditorCtrl.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "environment/meshRoad.h"
#include "gfx/gfxDevice.h"

namespace
{
// A free function because its result goes to the base constructor, before this control's own
// members exist. Switches not set here keep the defaults of Behaviour.
GuiSplineEditorCtrl::Behaviour meshRoadBehaviour()
{
   GuiSplineEditorCtrl::Behaviour behaviour;
   behaviour.className = "GuiMeshRoadEditorCtrl";
   return behaviour;
}

// An unchecked cast: the caller must pass a non-null road that asRoad has accepted.
MeshRoad* meshRoad(SceneObject* road)
{
   return static_cast<MeshRoad*>(road);
}
} // namespace

// The nodes are copied here, so the action must be made before the edit it is meant to reverse.
// The road is remembered by id, which lets undo notice that it has been deleted.
GuiMeshRoadEditorUndoAction::GuiMeshRoadEditorUndoAction(const char* name, GuiMeshRoadEditorCtrl* owner,
                                                         MeshRoad* road)
    : Parent(name), editor(owner), objectId(road->getId())
{
   for (U32 i = 0; i < road->getNodeCount(); i++)
      nodes.push_back(road->nodeAt(i));
}

GuiMeshRoadEditorUndoAction::~GuiMeshRoadEditorUndoAction() = default;

// Serves redo as well, because the lists change places. If the action keeps 3 nodes and the road
// has 4, the road ends with 3 and the action with 4; the next call reverses that.
void GuiMeshRoadEditorUndoAction::undo()
{
   MeshRoad* road = dynamic_cast<MeshRoad*>(Sim::objectById(objectId));
   if (!road)
      return;
   // The current nodes must be saved before the loop below empties the road, or redo would have
   // nothing to restore.
   Vector<MeshRoadSpineNode> current;
   for (U32 i = 0; i < road->getNodeCount(); i++)
      current.push_back(road->nodeAt(i));
   // Removing from the end keeps the index valid, and the count test stops the unsigned
   // subtraction from wrapping at zero.
   while (road->getNodeCount() > 0)
      road->removeNode(road->getNodeCount() - 1);
   for (const MeshRoadSpineNode& node : nodes)
      road->appendNodeRaw(node.position, node.width, node.depth, node.normal);
   // One rebuild after the whole list is in place, so the sections match the restored nodes.
   road->rebuild();
   // The editor may have been deleted since the action was made; the road is restored all the
   // same.
   if (GuiMeshRoadEditorCtrl* owner = editor)
      owner->takeRestoredRoad(road);
   // This has to come last, since the append loop still reads the kept list.
   nodes = current;
}

IMPLEMENT_CONOBJECT_FULL(
    GuiMeshRoadEditorCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
    "@brief GUI tool that makes up the Mesh Road Editor\n\nEditor use only.\n\n@internal");

GuiMeshRoadEditorCtrl::GuiMeshRoadEditorCtrl() : Parent(meshRoadBehaviour())
{
   // The order must match the mode enumeration, as the entries are copied by index. Too few names
   // would leave null entries at the end.
   static const char* const names[ModeCount] = {
       "MeshRoadEditorSelectMode",      "MeshRoadEditorAddRoadMode",     "MeshRoadEditorAddNodeMode",
       "MeshRoadEditorInsertPointMode", "MeshRoadEditorRemovePointMode", "MeshRoadEditorMoveMode",
       "MeshRoadEditorScaleMode",       "MeshRoadEditorRotateMode",
   };
   for (U32 i = 0; i < ModeCount; i++)
      mModeNames[i] = names[i];
   mMode = mModeNames[SelectMode];
   mTopMaterialName = gInternTable->intern("DefaultRoadMaterialTop");
   mBottomMaterialName = gInternTable->intern("DefaultRoadMaterialOther");
   mSideMaterialName = gInternTable->intern("DefaultRoadMaterialOther");
}

GuiMeshRoadEditorCtrl::~GuiMeshRoadEditorCtrl() = default;

bool GuiMeshRoadEditorCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mRoadSet = MeshRoad::serverRoadSet();
   // Without a graphics device the control still registers, but without these state blocks.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXRenderStateDesc desc;
      desc.setBlending(false, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      desc.zDefined = true;
      // The two blocks differ in the depth test alone: the overlay ignores depth and so shows
      // through geometry in front of it, while the second block is hidden by it.
      desc.zEnable = false;
      desc.setCulling(GFXCullCCW);
      mOverlayStateBlock = device->stateBlockFor(desc);
      desc.zEnable = true;
      mDepthStateBlock = device->stateBlockFor(desc);
   }
   return true;
}

SceneObject* GuiMeshRoadEditorCtrl::asRoad(SimObject* object) const
{
   return dynamic_cast<MeshRoad*>(object);
}

U32 GuiMeshRoadEditorCtrl::nodeCount(SceneObject* road) const
{
   return meshRoad(road)->getNodeCount();
}

// An index out of range, such as -1, yields width and depth of -1 as a marker, so callers can tell
// it from a real node. The negative test comes before the conversion to unsigned.
SplineEditorNode GuiMeshRoadEditorCtrl::nodeAt(SceneObject* road, S32 index) const
{
   SplineEditorNode node;
   MeshRoad* mesh = meshRoad(road);
   if (index < 0 || U32(index) >= mesh->getNodeCount())
   {
      node.width = -1.0f;
      node.depth = -1.0f;
      return node;
   }
   const MeshRoadSpineNode& source = mesh->nodeAt(U32(index));
   node.position = source.position;
   node.width = source.width;
   node.depth = source.depth;
   node.normal = source.normal;
   return node;
}

S32 GuiMeshRoadEditorCtrl::insertNodeOf(SceneObject* road, const SplineEditorNode& node, S32 index)
{
   return meshRoad(road)->insertNode(node.position, node.width, node.depth, node.normal, index);
}

void GuiMeshRoadEditorCtrl::removeNodeOf(SceneObject* road, U32 index)
{
   meshRoad(road)->removeNode(index);
}

void GuiMeshRoadEditorCtrl::setNodeOf(SceneObject* road, U32 index, const SplineEditorNode& node)
{
   meshRoad(road)->replaceNode(node.position, node.width, node.depth, node.normal, index);
}

void GuiMeshRoadEditorCtrl::setNodePositionOf(SceneObject* road, U32 index, const Point3F& position)
{
   meshRoad(road)->placeNode(index, position);
}

void GuiMeshRoadEditorCtrl::setNodeWidthOf(SceneObject* road, U32 index, F32 width)
{
   meshRoad(road)->widenNode(index, width);
}

void GuiMeshRoadEditorCtrl::setNodeDepthOf(SceneObject* road, U32 index, F32 depth)
{
   meshRoad(road)->setNodeDepth(index, depth);
}

void GuiMeshRoadEditorCtrl::setNodeNormalOf(SceneObject* road, U32 index, const Point3F& normal)
{
   meshRoad(road)->tiltNode(index, normal);
}

MatrixF GuiMeshRoadEditorCtrl::nodeTransformOf(SceneObject* road, U32 index) const
{
   return meshRoad(road)->nodeFrame(index);
}

bool GuiMeshRoadEditorCtrl::rayHitsRoad(SceneObject* road, const Point3F& start, const Point3F& direction,
                                        U32* node, Point3F* point) const
{
   return meshRoad(road)->pickNodeByRay(start, direction, node, point);
}

void GuiMeshRoadEditorCtrl::regenerateRoad(SceneObject* road)
{
   meshRoad(road)->rebuild();
}

// Takes the top edges of the sections, so the editor's outline follows the upper surface. The
// output is cleared first and stays empty for a road without sections.
void GuiMeshRoadEditorCtrl::slicesOf(SceneObject* road, Vector<SplineEditorSlice>* out) const
{
   out->clear();
   for (const MeshRoadCrossSection& section : meshRoad(road)->getCrossSections())
   {
      SplineEditorSlice slice;
      slice.left = section.topLeft;
      slice.centre = section.centre;
      slice.right = section.topRight;
      out->push_back(slice);
   }
}

UndoAction* GuiMeshRoadEditorCtrl::makeNodesUndo(const char* name, SceneObject* road)
{
   return new GuiMeshRoadEditorUndoAction(name, this, meshRoad(road));
}

// Returns a registered road or null. It adds no nodes; that is left to the caller.
SceneObject* GuiMeshRoadEditorCtrl::createRoad()
{
   MeshRoad* road = new MeshRoad();
   // The materials are set before registration so that they are already there when the road is
   // added to the simulation.
   road->mMaterialName[MeshRoad::TopSurface] = mTopMaterialName;
   road->mMaterialName[MeshRoad::BottomSurface] = mBottomMaterialName;
   road->mMaterialName[MeshRoad::SideSurface] = mSideMaterialName;
   if (!road->registerWithSim())
   {
      delete road;
      return nullptr;
   }
   // A missing mission group is reported but is not a failure: the road stays registered and is
   // still returned.
   if (!addToMissionGroup(road))
      Con::errorPrintf("GuiMeshRoadEditorCtrl - could not find MissionGroup to add new MeshRoad");
   return road;
}
