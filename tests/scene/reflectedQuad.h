#pragma once

// A scene object that draws one quad through the render state's choice of its material, for the
// tests that render scenes into reflections.

#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "shaderGeneration/featureType.h"

#include <array>

namespace SceneTest
{
/// A one-colour emissive material and its instance with the default features, drawn at full
/// strength in reflections so that its colour comes back exact; valid() once its shaders built.
class FlatReflectedMaterial
{
public:
   explicit FlatReflectedMaterial(const ColorF& colour) : mInstance(prepared(mMaterial, colour))
   {
      ShaderFeatureSet features;
      features.addDefaults();
      features.erase(MFT_UseInstancing);
      mValid = mInstance.initFeatures(features, GFXVertexPNT::format());
   }
   bool valid() const { return mValid; }
   MatInstance* instance() { return &mInstance; }

private:
   static Material& prepared(Material& material, const ColorF& colour)
   {
      material.mDoubleSided = true;
      material.mEmissive[0] = true;
      material.mDiffuse[0] = colour;
      material.mReflectionIntensity = 1.0f;
      return material;
   }
   Material mMaterial;
   MatInstance mInstance;
   bool mValid = false;
};

/// A quad with corners in triangle-strip order, drawn through the render state's choice of its
/// material (nothing when that is none).
class ReflectedQuad : public SceneTest::BoxObject
{
public:
   /// A horizontal quad at height z over [x0, x1] x [y0, y1].
   ReflectedQuad(GFXDevice* device, MatInstance* material, F32 x0, F32 x1, F32 y0, F32 y1, F32 z)
       : ReflectedQuad(device, material,
                       {Point3F(x0, y0, z), Point3F(x1, y0, z), Point3F(x0, y1, z), Point3F(x1, y1, z)})
   {
   }

   ReflectedQuad(GFXDevice* device, MatInstance* material, const std::array<Point3F, 4>& corners)
       : mMaterial(material)
   {
      Box3F box(corners[0], corners[0]);
      for (const Point3F& corner : corners)
         box.extend(corner);
      box.minExtents -= Point3F(0.01f, 0.01f, 0.01f);
      box.maxExtents += Point3F(0.01f, 0.01f, 0.01f);
      setObjBox(box);
      // Placing the object gives it its world box, which culling tests.
      setTransform(MatrixF());
      Point3F normal = mCross(corners[1] - corners[0], corners[2] - corners[0]);
      normal.normalize();
      mVertices.allocate(device, 4, GFXVertexPNT::format(), sizeof(GFXVertexPNT), GFXBufferKindStatic);
      GFXVertexPNT* v = nullptr;
      mVertices->lock(0, 4, reinterpret_cast<void**>(&v));
      for (U32 i = 0; i < 4; i++)
      {
         v[i].point = corners[i];
         v[i].normal = normal;
         v[i].texCoord.set(0.0f, 0.0f);
      }
      mVertices->unlock();
      mIndices.allocate(device, 4, 1, GFXBufferKindStatic);
      U16* index = nullptr;
      mIndices->lock(0, 4, &index);
      for (U16 i = 0; i < 4; i++)
         index[i] = i;
      mIndices->unlock();
      mPrimitive.type = GFXTriangleStrip;
      mPrimitive.numPrimitives = 2;
      mPrimitive.numVertices = 4;
   }

   void submitRenderInstances(SceneRenderState* state) override
   {
      MatInstance* material = state->resolveMaterial(mMaterial);
      submitted++;
      if (!material)
         return;
      RenderPassManager* pass = state->getRenderPass();
      MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
      inst->clear();
      inst->type = RenderInstType::Mesh().key();
      inst->vertexBuffer = mVertices;
      inst->primitiveBuffer = mIndices;
      inst->primitive = &mPrimitive;
      inst->materialInstance = material;
      inst->objectToWorld = &mTransform;
      inst->worldToCamera = &state->getWorldToCameraMatrix();
      inst->projection = &state->getCameraToScreenMatrix();
      pass->addInstance(inst);
   }

   U32 submitted = 0;

private:
   MatInstance* mMaterial;
   GFXVertBufferRef mVertices;
   GFXPrimBufferRef mIndices;
   GFXPrimitive mPrimitive;
   MatrixF mTransform;
};
} // namespace SceneTest
