/*
 * Queues drawing callbacks by scene pass type and calls each of them once, from inside the
 * matching render pass. addHook fills the list, submitRenderInstances puts one instance bound to
 * renderHooks into the pass, and renderHooks empties the list as it draws. The node must be added
 * to the scene first.
 */
#include "gameObjects/effects/debugRenderHookNode.h"

#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"

IMPLEMENT_CO_NETOBJECT_V1(DebugRenderHookNode);
SIM_REF_TYPE(DebugRenderHookNode);
DefineSimCreateExport(DebugRenderHookNode);
ConsoleDocClass(DebugRenderHookNode,
                "@brief Runs one-frame debug drawing hooks inside the scene's render passes.\n");
DebugRenderHookNode::DebugRenderHookNode()
{
   // Marked as a ghost without being ghostable, so it counts as a client object and is not itself
   // sent over the network.
   addNetFlags(IsGhost);
   removeNetFlags(Ghostable | ScopeAlways);
   mObjectFlags &= ~U32(SelectionEnabledFlag);
   mTypeMask |= StaticObjectType | StaticShapeObjectType;
   mDefaultTypeMask |= StaticObjectType | StaticShapeObjectType;
}

bool DebugRenderHookNode::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The box reaches 10000 units each way so that culling rarely drops the node; it must be set
   // before the world bounds are computed and the node attached.
   mObjBox = Box3F(Point3F(-BoxHalfSize, -BoxHalfSize, -BoxHalfSize),
                   Point3F(BoxHalfSize, BoxHalfSize, BoxHalfSize));
   updateWorldBounds();
   attachToScene();
   return true;
}

void DebugRenderHookNode::onRemove()
{
   detachFromScene();
   Parent::onRemove();
}

void DebugRenderHookNode::addHook(const Hook& hook, S32 passType)
{
   if (passType < 0 || passType >= PassTypeCount)
      return;
   mHooks[passType].push_back(hook);
}

void DebugRenderHookNode::submitRenderInstances(SceneRenderState* state)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!pass)
      return;
   ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
   inst->clear();
   inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &DebugRenderHookNode::renderHooks);
   inst->type = RenderInstType::Object().key();
   pass->addInstance(inst);
}

void DebugRenderHookNode::renderHooks(ObjectRenderInst*, SceneRenderState* state, MatInstance*)
{
   // A null state gives -1, which the range check below rejects before it can index mHooks.
   const S32 type = state ? S32(state->getScenePassType()) : -1;
   if (type < 0 || type >= PassTypeCount)
      return;
   Vector<Hook> hooks;
   // Swapping also protects the loop: a hook that calls addHook grows mHooks, not the vector being
   // walked.
   hooks.swap(mHooks[type]);
   for (const Hook& hook : hooks)
      hook(state);
}
