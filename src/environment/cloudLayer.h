#pragma once

// CloudLayer: one texture of normals and density sampled three times with separate scrolls, lit
// by the scene's sun and ambient colour, on a camera-centred dome. The scroll advances by sim time
// in the normal pass. Never ghosted.

#include "environment/skyDome.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "scene/sceneObject.h"

struct ObjectRenderInst;

class CloudLayer : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(CloudLayer);

   static const U32 SlotCount = 3;

   CloudLayer();
   ~CloudLayer() override;

   static void initPersistFields();
   /// Fails without "CloudLayerShader".
   bool onAdd() override;
   void inspectPostApply() override;
   void submitRenderInstances(SceneRenderState* state) override;

   const Point2F& getTexOffset(U32 slot) const { return mTexOffset[slot]; }
   GFXTextureObject* getTexture() const { return mTexture.get(); }

   // Fields.
   String mTextureName;
   F32 mTexScale[SlotCount] = {1.0f, 1.0f, 1.0f};
   Point2F mTexDirection[SlotCount] = {Point2F(1, 0), Point2F(0, 1), Point2F(0.5f, 0)};
   F32 mTexSpeed[SlotCount] = {0.005f, 0.005f, 0.005f};
   ColorF mBaseColor = ColorF(0.9f, 0.9f, 0.9f, 1.0f);
   F32 mExposure = 1.0f;
   F32 mCoverage = 0.5f;
   F32 mWindSpeed = 1.0f;
   F32 mHeight = 4.0f;

private:
   void loadTexture();
   void buildDome();
   void drawCloudLayer(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   Point2F mTexOffset[SlotCount] = {Point2F(0, 0), Point2F(0, 0), Point2F(0, 0)};
   U32 mLastTime = 0;
   GFXTexHandle mTexture;
   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mPrimitiveBuffer;
   SkyDome::CloudShader mShader;
   GFXShaderConstHandle* mEyePosWorldHandle = nullptr;
   GFXShaderConstHandle* mSunVecHandle = nullptr;
   GFXShaderConstHandle* mTexOffsetHandle[SlotCount] = {nullptr, nullptr, nullptr};
   GFXShaderConstHandle* mTexScaleHandle = nullptr;
   GFXShaderConstHandle* mAmbientColorHandle = nullptr;
   GFXShaderConstHandle* mSunColorHandle = nullptr;
   GFXShaderConstHandle* mCoverageHandle = nullptr;
   GFXShaderConstHandle* mExposureHandle = nullptr;
   GFXShaderConstHandle* mBaseColorHandle = nullptr;
};
