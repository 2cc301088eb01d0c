/*
 * Finds a shader's light and shadow constants by name and keeps the handles current. init stores
 * the shader, subscribes to its reload signal and runs lookUp; a later reload runs lookUp again. A
 * set follows at most one shader at a time, and the destructor ends that subscription.
 */
#include "lighting/shadowMap/shadowLightConstantSet.h"

ShadowLightConstantSet::~ShadowLightConstantSet()
{
   // The signal refers back to this set, so a subscription left behind would call into a destroyed
   // object.
   if (mShader)
      mShader->reloadSignal().removeDelegate(this, &ShadowLightConstantSet::onShaderReload);
}

void ShadowLightConstantSet::init(GFXShader* shader)
{
   if (!shader)
      return;
   if (mShader.get() != shader)
   {
      // Leave the old shader's signal while mShader still refers to it; the assignment below drops
      // that reference.
      if (mShader)
         mShader->reloadSignal().removeDelegate(this, &ShadowLightConstantSet::onShaderReload);
      mShader = shader;
      mShader->reloadSignal().insertByOrder(this, &ShadowLightConstantSet::onShaderReload, 0.5f);
   }
   // Runs for an unchanged shader too, refreshing the handles without a second subscription.
   lookUp();
   mInitialised = true;
}

// Needs mShader set, which init ensures before it calls this or subscribes.
void ShadowLightConstantSet::lookUp()
{
   GFXShader* shader = mShader.get();
   lightParams = shader->handleByName("$lightParams");
   lightSpotParams = shader->handleByName("$lightSpotParams");
   lightPosition = shader->handleByName("$inLightPos");
   lightDiffuse = shader->handleByName("$inLightColor");
   lightAmbient = shader->handleByName("$ambient");
   lightInvRadiusSq = shader->handleByName("$inLightInvRadiusSq");
   lightSpotDir = shader->handleByName("$inLightSpotDir");
   lightSpotAngle = shader->handleByName("$inLightSpotAngle");
   lightSpotFalloff = shader->handleByName("$inLightSpotFalloff");
   shadowMap = shader->handleByName("$shadowMap");
   shadowMapSize = shader->handleByName("$shadowMapSize");
   cookieMap = shader->handleByName("$cookieMap");
   shadowSoftness = shader->handleByName("$shadowSoftness");
   worldToLightProj = shader->handleByName("$worldToLightProj");
   viewToLightProj = shader->handleByName("$viewToLightProj");
   scaleX = shader->handleByName("$scaleX");
   scaleY = shader->handleByName("$scaleY");
   offsetX = shader->handleByName("$offsetX");
   offsetY = shader->handleByName("$offsetY");
   atlasXOffset = shader->handleByName("$atlasXOffset");
   atlasYOffset = shader->handleByName("$atlasYOffset");
   atlasScale = shader->handleByName("$atlasScale");
   fadeStartLength = shader->handleByName("$fadeStartLength");
   farPlaneScalePSSM = shader->handleByName("$farPlaneScalePSSM");
   overDarkPSSM = shader->handleByName("$overDarkPSSM");
   tapRotationTex = shader->handleByName("$gTapRotationTex");
}
