#pragma once

// ScatterSky: the sun and the sky in one object, for levels whose time of day changes. It draws a
// camera-centred dome whose colours a shader computes from an atmospheric scattering model (a
// viewer inside the atmosphere, two samples along each ray), works out the scene's ambient, sun
// and fog colours on the processor from the same model, drives one directional light from the sun
// (at full night from the moon), draws a moon sprite and a night cubemap at night and prepares a
// light flare. Its angles come from its fields or from a TimeOfDay. Lighting is refreshed lazily,
// when the light manager gathers lights after a change. Never ghosted.

#include "gameObjects/world/lightFlareData.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "lighting/sceneLight.h"
#include "math/mResponseCurve.h"
#include "scene/sceneObject.h"

class CubemapData;
class LazyMatrixSet;
class LightInfo;
class MatInstance;
class TimeOfDay;
struct ObjectRenderInst;

class ScatterSky : public SceneObject, public ISceneLight
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(ScatterSky);

   /// The orbit; marked but never sent.
   static const U32 TimeMask = 32;

   ScatterSky();
   ~ScatterSky() override;

   static void initPersistFields();
   bool onAdd() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void onRemove() override;
   /// Marks every bit and the lighting dirty (the console's applyChanges).
   void inspectPostApply() override;
   void submitRenderInstances(SceneRenderState* state) override;

   // ISceneLight
   void submitLights(LightManager* manager, bool staticLighting) override;
   LightInfo* getLightInfo() override { return mLight; }

   void setAzimuth(F32 degrees);
   /// Stores the elevation unchanged; the sky time becomes the angle wrapped into [0, 360) / 180.
   void setElevation(F32 degrees);
   /// The colours and the light from the fields and the sky time.
   void refreshLighting();
   /// The model's colour seen towards P (metres from the viewer).
   ColorF sampleSkyColor(const Point3F& position) const;

   F32 getSkyTime() const { return mSkyTime; }
   F32 getNightFactor() const { return mNightInterpolant; }
   bool isLightingDirty() const { return mDirty; }
   const ColorF& getAmbientColor() const { return mAmbientColor; }
   const ColorF& getSunColor() const { return mSunColor; }
   const ColorF& getFogColor() const { return mFogColor; }
   const VectorF& getSunVector() const { return mSunVector; }
   const VectorF& getMoonLightDirection() const { return mMoonLightDir; }
   MatInstance* getMoonMaterialInstance() const { return mMoonMatInst; }
   /// The night cubemap looked up when the sky was added; null when none was found.
   CubemapData* getNightCubemap() const;
   const LightFlareState& getFlareState() const { return mFlareState; }
   bool isShaderReady() const { return mShader; }

   static const F32 InnerRadius;
   static const F32 OuterRadius;
   static const F32 Scale;
   static const F32 RayleighScaleDepth;
   static const F32 Kr4Pi;
   static const F32 Km4Pi;

   // Fields.
   F32 mSkyBrightness = 25.0f;
   F32 mMieScattering = 0.0045f;
   F32 mRayleighScattering = 0.0035f;
   ColorF mSunScale = ColorF(1, 1, 1, 1);
   ColorF mAmbientScale = ColorF(1, 1, 1, 1);
   ColorF mFogScale = ColorF(1, 1, 1, 1);
   F32 mExposure = 1.0f;
   F32 mSunAzimuth = 0.0f;
   F32 mSunElevation = 35.0f;
   F32 mMoonAzimuth = 0.0f;
   F32 mMoonElevation = 45.0f;
   bool mCastShadows = true;
   F32 mBrightness = 1.0f;
   /// Watched: it reads null once the datablock is deleted.
   LightFlareData* mFlareData = nullptr;
   F32 mFlareScale = 1.0f;
   ColorF mNightColor = ColorF(5.0f / 255.0f, 3.0f / 255.0f, 28.0f / 255.0f, 1.0f);
   ColorF mNightFogColor = ColorF(5.0f / 255.0f, 3.0f / 255.0f, 28.0f / 255.0f, 1.0f);
   bool mMoonEnabled = true;
   String mMoonMatName;
   F32 mMoonScale = 0.2f;
   ColorF mMoonLightColor = ColorF(49.0f / 255.0f, 49.0f / 255.0f, 49.0f / 255.0f, 1.0f);
   bool mUseNightCubemap = false;
   String mNightCubemapName;

private:
   void onTimeOfDayChanged(TimeOfDay* timeOfDay, F32 time);
   void buildCurves();
   void updateSkyColors();
   ColorF sampleAmbientColor();
   ColorF sampleFogColor();
   ColorF sampleSunColor() const;
   void buildSkyDome();
   bool initSkyShader();
   void loadMoonMaterial();
   void drawSky(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   void drawMoon(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);

   LightFieldStorage mLightFields;
   LightInfo* mLight;
   F32 mSkyTime = 0.0f;
   F32 mNightInterpolant = 0.0f;
   VectorF mSunVector = VectorF(0.0f, 0.0f, 1.0f);
   VectorF mLightDir = VectorF(0.0f, 0.0f, -1.0f);
   VectorF mMoonLightDir = VectorF(0.0f, 0.0f, -1.0f);
   ColorF mAmbientColor = ColorF(0, 0, 0, 1);
   ColorF mSunColor = ColorF(0, 0, 0, 1);
   ColorF mFogColor = ColorF(0, 0, 0, 1);
   bool mDirty = true;
   F32 mInvWaveLength[3];
   Point3F mAmbientRing[21];
   ResponseCurve<F32> mDayFactor;
   ResponseCurve<F32> mLightBrightnessFactor;
   ResponseCurve<F32> mNightColorFactor;

   GFXVertBufferRef mVertexBuffer;
   GFXPrimBufferRef mPrimitiveBuffer;
   GFXShaderRef mShader;
   StrongRefPtr<GFXShaderConstBuffer> mConstants;
   GFXStateBlockRef mStateBlock;
   GFXShaderConstHandle* mModelViewHandle = nullptr;
   GFXShaderConstHandle* mMiscHandle = nullptr;
   GFXShaderConstHandle* mSphereRadiiHandle = nullptr;
   GFXShaderConstHandle* mScatteringCoeffsHandle = nullptr;
   GFXShaderConstHandle* mCamPosHandle = nullptr;
   GFXShaderConstHandle* mLightDirHandle = nullptr;
   GFXShaderConstHandle* mSunDirHandle = nullptr;
   GFXShaderConstHandle* mNightColorHandle = nullptr;
   GFXShaderConstHandle* mInvWaveLengthHandle = nullptr;
   GFXShaderConstHandle* mNightInterpHandle = nullptr;
   GFXShaderConstHandle* mUseCubemapHandle = nullptr;
   MatInstance* mMoonMatInst = nullptr;
   SimObjectPtr<CubemapData> mNightCubemap;
   LazyMatrixSet* mMatrixSet;
   LightFlareState mFlareState;
};
