#pragma once

// DistortionRenderEffect: a unit square drawn with a distortion material as a translucent render
// instance that receives a copy of the back buffer, so the material can bend the picture behind it.
// Scripts place and scale it like any scene object; it draws only in the main pass. A client-side
// object: never sent to connections.

#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "scene/sceneObject.h"

class MatInstance;

class DistortionRenderEffect : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(DistortionRenderEffect);
   static void initPersistFields();

   DistortionRenderEffect();
   ~DistortionRenderEffect() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;

   /// Makes the instance of "distortionMaterial" unless the current one is of that material.
   void updateMaterial();
   MatInstance* materialInstance() const { return mInstance; }

private:
   void createGeometry();

   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   String mDistortionMaterial;
   MatInstance* mInstance = nullptr;
};
