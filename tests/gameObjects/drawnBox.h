#pragma once

// A box object that draws through an object instance and notes in a set that it was drawn, for
// the tests that check what a render culls.

#include "renderBins/renderPassManager.h"
#include "scene/objectTypes.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"

#include <set>

namespace WorldTest
{
class DrawnBox : public SceneTest::BoxObject
{
public:
   explicit DrawnBox(std::set<SceneObject*>& drawn) : BoxObject(StaticShapeObjectType), mDrawn(drawn) {}
   void submitRenderInstances(SceneRenderState* state) override
   {
      ObjectRenderInst* inst = state->getRenderPass()->allocInst<ObjectRenderInst>();
      inst->type = RenderInstType::Object().key();
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &DrawnBox::draw);
      state->getRenderPass()->addInstance(inst);
   }
   void draw(ObjectRenderInst*, SceneRenderState*, MatInstance*) { mDrawn.insert(this); }

private:
   std::set<SceneObject*>& mDrawn;
};
} // namespace WorldTest
