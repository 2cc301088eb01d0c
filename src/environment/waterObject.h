#pragma once

// WaterObject: what water blocks, oceans and rivers share. The look and the physics of the water
// as fields (waves, ripples, foam, reflection, underwater fog, density and viscosity, the sound
// ambience), four materials chosen by the light manager and the camera's side of the surface, the
// shader constants every water shader receives, the textures on fixed stages, the planar
// reflection, the underwater fog effect and the basic-lighting underwater filter, and the queries
// game objects ask to learn how deep they stand in water. Subclasses supply the geometry, the
// plane and what counts as inside. Water bodies are local objects: never ghosted.

#include "core/util/str.h"
#include "gameObjects/waterZoneQuery.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexTypes.h"
#include "math/mColor.h"
#include "math/mPlane.h"
#include "math/mPoint2.h"
#include "math/mPoint4.h"
#include "scene/reflector.h"
#include "scene/sceneObject.h"

class CubemapData;
class GFXVertFormat;
class LazyMatrixSet;
class MatInstance;
class NamedTexTarget;
class PostEffect;
class SFXAmbience;
struct MaterialParameterHandle;
struct ObjectRenderInst;
struct SceneData;

/// One vertex of a water surface (52 bytes): position, normal, colour, undulation data (the
/// position the waves are computed at) and the horizon factor (1 on the plane's horizon strip).
struct WaterVertex
{
   Point3F point;
   Point3F normal;
   GFXVertexColor color;
   Point2F undulateData;
   Point4F horizonFactor;

   /// Shared by every water body; built on first use.
   static const GFXVertFormat* format();
};

class WaterObject : public SceneObject, public WaterQueryBody
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(WaterObject);

   enum MaterialKind
   {
      WaterMat = 0,
      UnderWaterMat = 1,
      BasicWaterMat = 2,
      UnderBasicWaterMat = 3,
      MaterialKindCount = 4,
   };
   static const U32 WaveCount = 3;
   static const U32 FoamCount = 2;

   /// The shader constants of one material kind, in the order they are looked up.
   enum ConstantName
   {
      RippleMat,
      RippleDir,
      RippleTexScale,
      RippleSpeed,
      RippleMagnitude,
      FoamDir,
      FoamTexScale,
      FoamOpacity,
      FoamSpeed,
      WaveDir,
      WaveData,
      ReflectTexSize,
      BaseColor,
      MiscParams,
      ReflectParams,
      ReflectNormal,
      HorizonPos,
      FogParams,
      MoreFogParams,
      FarPlaneDist,
      WetnessParams,
      DistortionParams,
      UndulateMaxDist,
      AmbientColor,
      InLightVec,
      FoamParams,
      GridElementSize,
      ElapsedTime,
      ModelMat,
      FoamMap,
      BumpMap,
      SkyMap,
      SpecularParams,
      DepthGradMax,
      Reflectivity,
      ConstantCount,
   };
   /// The constants' names ("$rippleMat" ...), in ConstantName order.
   static const char* const kConstantNames[ConstantCount];

   struct HandleSet
   {
      MaterialParameterHandle* handles[ConstantCount] = {};
      bool isValid(ConstantName name) const;
   };

   /// What the underwater fog reads; copied whole into the scene's water fog record.
   struct FogData
   {
      F32 density = 0.1f;
      F32 densityOffset = 1.0f;
      F32 wetDepth = 1.5f;
      F32 wetDarkening = 0.2f;
      ColorI color = ColorI(0, 0, 255, 255);
      PlaneF plane = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);
      F32 depthGradMax = 50.0f;
   };

   WaterObject();
   ~WaterObject() override;

   static void initPersistFields();
   static void consoleInit();
   /// Script creation of this abstract class fails; subclasses accept what SimObject accepts.
   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   bool pointInside(const Point3F& point) const override;
   SFXAmbience* getSoundAmbience() const override { return mSoundAmbience; }
   /// Holds the ambience heard under the surface, watched: once its datablock is deleted the water
   /// has none. An added body has the sound world take each change.
   void setSoundAmbience(SFXAmbience* ambience);
   void onWatchedObjectDeleted(SimObject* object) override;
   void submitRenderInstances(SceneRenderState* state) override;

   // What game objects ask (the container water query).
   F32 getViscosity() const override { return mViscosity; }
   F32 getDensity() const override { return mDensity; }
   F32 getSurfaceHeight(const Point2F&) const override { return 0.0f; }
   const String& getLiquidType() const override { return mLiquidType; }
   F32 getWaterCoverage(const Box3F&) const override { return 0.0f; }
   Point3F getFlow(const Point3F&) const override { return Point3F(0.0f, 0.0f, 0.0f); }
   WaterObject* asWaterObject() const override { return const_cast<WaterObject*>(this); }
   bool isUnderwater(const Point3F&) const override { return false; }

   /// The frame's lighting and camera flags: basic lighting, and whether the camera is under water.
   void updateCameraState(const Point3F& cameraPosition);
   /// The render delegate.
   void renderObject(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   /// Enables "UnderwaterFogPostFx" while the control object stands in this water and the camera is
   /// under its surface.
   virtual void updateUnderwaterEffect(SceneRenderState* state);

   /// Kind 1 or 3 under water, 2 or 3 under basic lighting, else 0.
   U32 getMaterialIndex(const Point3F& cameraPosition) const;
   /// Makes the instance of a kind when there is none yet; false without one.
   bool initMaterial(U32 index);
   MatInstance* getMaterialInstance(U32 index) const
   {
      return index < MaterialKindCount ? mMatInstances[index] : nullptr;
   }
   const HandleSet& getHandleSet(U32 index) const { return mHandles[index]; }

   /// Attaches or detaches the reflector by the fullReflect rule.
   void updateReflector();
   bool isReflectorAttached() const { return mPlaneReflector.isEnabled(); }
   PlaneReflector& getPlaneReflector() { return mPlaneReflector; }
   void setFullReflect(bool value);
   bool getFullReflect() const { return mFullReflect; }
   void setDensity(F32 density);

   const PlaneF& getWaterPlaneValue() const { return mWaterPlane; }
   const Point3F& getWaterPosition() const { return mWaterPos; }
   const FogData& getFogData() const { return mFogData; }
   bool isCameraUnderwater() const { return mUnderwater; }
   bool isBasicLighting() const { return mBasicLighting; }
   GFXTextureObject* getRippleTexture() const { return mRippleTex.get(); }
   GFXTextureObject* getFoamTexture() const { return mFoamTex.get(); }
   GFXTextureObject* getDepthGradientTexture() const { return mDepthGradientTex.get(); }
   CubemapData* getCubemapData() const;
   PostEffect* getUnderwaterPostEffect() const;
   bool getGeometryFlag() const { return mGenerateVB; }
   /// Times the underwater filter was drawn.
   U32 getFilterDraws() const { return mFilterDraws; }

   static bool smWireframe;
   static bool smDisableTrueReflections;

   // Fields.
   F32 mDensity = 1.0f;
   F32 mViscosity = 1.0f;
   String mLiquidType = "Water";
   F32 mFresnelBias = 0.3f;
   F32 mFresnelPower = 6.0f;
   F32 mSpecularPower = 48.0f;
   ColorF mSpecularColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   bool mEmissive = false;
   Point2F mWaveDir[WaveCount] = {Point2F(0, 0), Point2F(0, 0), Point2F(0, 0)};
   F32 mWaveSpeed[WaveCount] = {0.0f, 0.0f, 0.0f};
   F32 mWaveMagnitude[WaveCount] = {0.0f, 0.0f, 0.0f};
   F32 mOverallWaveMagnitude = 1.0f;
   String mRippleTexName;
   Point2F mRippleDir[WaveCount] = {Point2F(0, 0), Point2F(0, 0), Point2F(0, 0)};
   F32 mRippleSpeed[WaveCount] = {0.0f, 0.0f, 0.0f};
   Point2F mRippleTexScale[WaveCount] = {Point2F(0, 0), Point2F(0, 0), Point2F(0, 0)};
   F32 mRippleMagnitude[WaveCount] = {1.0f, 1.0f, 0.3f};
   F32 mOverallRippleMagnitude = 0.1f;
   String mFoamTexName;
   Point2F mFoamDir[FoamCount] = {Point2F(1, 0), Point2F(0, 1)};
   F32 mFoamSpeed[FoamCount] = {0.0f, 0.0f};
   Point2F mFoamTexScale[FoamCount] = {Point2F(1, 1), Point2F(3, 3)};
   F32 mFoamOpacity[FoamCount] = {0.0f, 0.0f};
   F32 mOverallFoamOpacity = 1.0f;
   F32 mFoamMaxDepth = 2.0f;
   F32 mFoamAmbientLerp = 0.5f;
   F32 mFoamRippleInfluence = 0.05f;
   String mCubemapName;
   F32 mReflectivity = 0.5f;
   bool mReflectNormalUp = true;
   String mDepthGradientTexName;
   F32 mDepthGradientMax = 50.0f;
   F32 mDistortStartDist = 0.1f;
   F32 mDistortEndDist = 20.0f;
   F32 mDistortFullDepth = 3.5f;
   F32 mClarity = 0.5f;
   ColorI mUnderwaterColor = ColorI(9, 6, 5, 240);
   SFXAmbience* mSoundAmbience = nullptr;
   /// The reflection's quality fields live in the descriptor the reflector is attached with.
   ReflectorDesc mReflectorDesc;
   /// The fog record's first fields and its colour are the fields of the same meaning.
   FogData mFogData;
   String mMaterialNames[MaterialKindCount] = {"WaterMat", "UnderWaterMat", "WaterBasicMat",
                                               "UnderWaterBasicMat"};

protected:
   /// Builds the vertex and index buffers.
   virtual void setupVBIB() {}
   /// Draws the geometry.
   virtual void innerRender(SceneRenderState*) {}
   /// Stage 0 the ripples; above water the cubemap on stage 4, and under advanced lighting the foam
   /// on 5 and the depth gradient on 6.
   virtual void setCustomTextures(S32 matIndex, U32 pass, const HandleSet& handles);
   /// The constants every water shader receives; subclasses set the undulation distance first.
   virtual void setShaderParams(SceneRenderState* state, MatInstance* material, const HandleSet& handles);
   /// The constants that tell the bodies apart: the model matrix, the grid element size, the base
   /// colour, the reflection parameters and the reflection normal.
   void setSurfaceParams(MatInstance* material, const HandleSet& handles, const MatrixF& model,
                         F32 gridElementSize, const Point4F& reflectParams, const Point3F& reflectNormal);
   /// The plane of the surface and a point on it for the camera's position.
   virtual void getWaterPlane(const Point3F& cameraPosition, PlaneF& outPlane, Point3F& outPosition) {}

   /// The draw every subclass shares: chooses and makes the material for the camera, puts the
   /// world and the saved scene view and projection into the matrix set, sets the constants, and for
   /// every pass applies scene constants, transforms and textures and calls drawGeometry. False
   /// when there is no material instance.
   bool renderPasses(SceneRenderState* state, const SceneData& data, const MatrixF& world);
   /// Binds the buffers and draws them, once a pass.
   virtual void drawGeometry() {}
   /// Whether the active light manager is the basic one ("BLM").
   static bool basicLightingActive();
   /// The reflection's w term: 1 without a live reflection.
   F32 reflectionUnavailable() const;
   /// "<class> - <name>(<id>) - " and the message, as a warning.
   void warnAboutSelf(const char* format, ...) const;
   /// The common frame of a block or river: lighting and camera flags, matrices, plane, effect, and
   /// one "Water" instance.
   void submitWater(SceneRenderState* state, F32 firstSortKey);
   /// The scene data of a water draw.
   void setupSceneData(SceneRenderState* state, SceneData& data, const MatrixF* objectToWorld) const;
   /// The underwater filter over the whole target (basic lighting).
   void drawUnderwaterFilter();

   PlaneF mWaterPlane = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);
   Point3F mWaterPos = Point3F(0.0f, 0.0f, 0.0f);
   F32 mUndulateMaxDist = 50.0f;
   F32 mMiscParamW = 0.0f;
   bool mBasicLighting = false;
   bool mUnderwater = false;
   bool mGenerateVB = true;
   bool mFullReflect = true;
   PlaneReflector mPlaneReflector;
   LazyMatrixSet* mMatrixSet;

private:
   void initTextures();
   void onReflectionsSwitched();

   MatInstance* mMatInstances[MaterialKindCount] = {nullptr, nullptr, nullptr, nullptr};
   HandleSet mHandles[MaterialKindCount];
   GFXTexHandle mRippleTex;
   GFXTexHandle mDepthGradientTex;
   GFXTexHandle mFoamTex;
   SimObjectPtr<SimObject> mCubemap;
   NamedTexTarget* mDepthGradientTarget;
   SimObjectPtr<SimObject> mUnderwaterEffect;
   bool mLookedForEffect = false;
   GFXStateBlockRef mFilterStates;
   U32 mFilterDraws = 0;
};
