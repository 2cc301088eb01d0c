#pragma once

// BasicClouds: up to three cloud textures scrolling independently on camera-centred domes above
// the scene, unlit. Textures and domes are made when the object is added; the scroll, scale and
// offsets act at once. Never ghosted.

#include "environment/skyDome.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mPoint2.h"
#include "scene/sceneObject.h"

struct ObjectRenderInst;

class BasicClouds : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(BasicClouds);

   static const U32 LayerCount = 3;

   BasicClouds();
   ~BasicClouds() override;

   static void initPersistFields();
   /// Fails without "BasicCloudsShader".
   bool onAdd() override;
   void inspectPostApply() override;
   void submitRenderInstances(SceneRenderState* state) override;

   GFXTextureObject* getLayerTexture(U32 layer) const { return mTexture[layer].get(); }
   GFXVertexBuffer* getLayerVertexBuffer(U32 layer) const { return mVertexBuffer[layer].get(); }

   // Fields, one of each a layer.
   bool mLayerEnabled[LayerCount] = {true, true, true};
   String mTexName[LayerCount];
   F32 mTexScale[LayerCount] = {1.0f, 1.0f, 1.0f};
   Point2F mTexDirection[LayerCount] = {Point2F(1, 0), Point2F(1, 0), Point2F(1, 0)};
   F32 mTexSpeed[LayerCount] = {0.0005f, 0.001f, 0.0003f};
   Point2F mTexOffset[LayerCount] = {Point2F(0.5f, 0.5f), Point2F(0.5f, 0.5f), Point2F(0.5f, 0.5f)};
   F32 mHeight[LayerCount] = {4.0f, 3.0f, 2.0f};

private:
   void loadTextures();
   void buildDomes();
   void drawClouds(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   GFXTexHandle mTexture[LayerCount];
   GFXVertBufferRef mVertexBuffer[LayerCount];
   GFXPrimBufferRef mPrimitiveBuffer;
   SkyDome::CloudShader mShader;
   GFXShaderConstHandle* mTimeHandle = nullptr;
   GFXShaderConstHandle* mTexScaleHandle = nullptr;
   GFXShaderConstHandle* mTexDirectionHandle = nullptr;
   GFXShaderConstHandle* mTexOffsetHandle = nullptr;
};
