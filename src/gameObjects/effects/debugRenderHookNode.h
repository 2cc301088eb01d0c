#pragma once

// DebugRenderHookNode: lets code that is not a scene object draw into the 3D scene for one frame.
// The node submits itself to every render pass; when a pass draws it, the hooks registered for
// that kind of pass (diffuse, reflection, shadow) run in the order they were added and are then
// forgotten, so whoever wants to draw every frame registers again every frame. A local object.

#include "core/util/signal.h"
#include "core/util/vector.h"
#include "scene/sceneObject.h"

class MatInstance;
struct ObjectRenderInst;

class DebugRenderHookNode : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(DebugRenderHookNode);

   typedef Delegate<void(SceneRenderState*)> Hook;
   /// One list for each scene pass type 0, 1 and 2.
   static constexpr S32 PassTypeCount = 3;
   /// The half size of the node's box, around the origin.
   static constexpr F32 BoxHalfSize = 10000.0f;

   DebugRenderHookNode();

   bool onAdd() override;
   void onRemove() override;
   void submitRenderInstances(SceneRenderState* state) override;

   /// Appends the hook to the list of the pass type; other pass types are ignored.
   void addHook(const Hook& hook, S32 passType);
   U32 hookCount(S32 passType) const
   {
      return passType >= 0 && passType < PassTypeCount ? mHooks[passType].size() : 0;
   }

   /// Runs and forgets the hooks of the state's pass type. The list is taken out first: a hook
   /// added meanwhile waits for the next pass of its type.
   void renderHooks(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

private:
   Vector<Hook> mHooks[PassTypeCount];
};
