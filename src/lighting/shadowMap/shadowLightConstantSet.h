#pragma once

// ShadowLightConstantSet: the handles of one light shader's light and shadow constants, looked up
// by name once and again whenever the shader reloads. The advanced light manager keeps one per
// shader; the forward light constants and the shadow maps' own parameters go through it.

#include "core/util/refBase.h"
#include "gfx/gfxShader.h"

class ShadowLightConstantSet
{
public:
   ShadowLightConstantSet() = default;
   ~ShadowLightConstantSet();
   ShadowLightConstantSet(const ShadowLightConstantSet&) = delete;
   ShadowLightConstantSet& operator=(const ShadowLightConstantSet&) = delete;

   /// Looks every handle up in the shader and follows its reloads.
   void init(GFXShader* shader);
   bool isInitialised() const { return mInitialised; }
   GFXShader* shader() const { return mShader.get(); }

   GFXShaderConstHandle* lightParams = nullptr;
   GFXShaderConstHandle* lightSpotParams = nullptr;
   GFXShaderConstHandle* lightPosition = nullptr;
   GFXShaderConstHandle* lightDiffuse = nullptr;
   GFXShaderConstHandle* lightAmbient = nullptr;
   GFXShaderConstHandle* lightInvRadiusSq = nullptr;
   GFXShaderConstHandle* lightSpotDir = nullptr;
   GFXShaderConstHandle* lightSpotAngle = nullptr;
   GFXShaderConstHandle* lightSpotFalloff = nullptr;
   GFXShaderConstHandle* shadowMap = nullptr;
   GFXShaderConstHandle* shadowMapSize = nullptr;
   GFXShaderConstHandle* cookieMap = nullptr;
   GFXShaderConstHandle* shadowSoftness = nullptr;
   GFXShaderConstHandle* worldToLightProj = nullptr;
   GFXShaderConstHandle* viewToLightProj = nullptr;
   GFXShaderConstHandle* scaleX = nullptr;
   GFXShaderConstHandle* scaleY = nullptr;
   GFXShaderConstHandle* offsetX = nullptr;
   GFXShaderConstHandle* offsetY = nullptr;
   GFXShaderConstHandle* atlasXOffset = nullptr;
   GFXShaderConstHandle* atlasYOffset = nullptr;
   GFXShaderConstHandle* atlasScale = nullptr;
   GFXShaderConstHandle* fadeStartLength = nullptr;
   GFXShaderConstHandle* farPlaneScalePSSM = nullptr;
   GFXShaderConstHandle* overDarkPSSM = nullptr;
   GFXShaderConstHandle* tapRotationTex = nullptr;

   /// Whether the handle names a constant of the shader.
   static bool valid(const GFXShaderConstHandle* handle) { return handle && handle->isValid(); }

private:
   void lookUp();
   void onShaderReload() { lookUp(); }

   StrongRefPtr<GFXShader> mShader;
   bool mInitialised = false;
};
