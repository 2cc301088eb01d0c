#pragma once

// ProcessedMaterial: the device-ready form of one material for one instance. It loads the
// material's textures, chooses the shader features of each stage, cuts them into passes with a
// generated shader each, and makes the 32 render-state variants of every pass. At draw time it
// binds a pass's state, shader and textures.

#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxStructs.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexFormat.h"
#include "materials/materialParameters.h"
#include "materials/materialPassData.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "shaderGeneration/featureSet.h"

class GFXPrimitiveBuffer;
class GFXTexProfile;
class GFXVertexBuffer;
class GFXVertFormat;
class LazyMatrixSet;
class Material;
class MatInstance;
class NamedTexTarget;
class SceneRenderState;
class SimObject;
struct GFXShaderMacro;
struct SceneData;

/// The constants a pass writes, as indices into PassData::constHandles.
enum PassConstant
{
   PC_DiffuseMaterialColor,
   PC_SpecularColor,
   PC_SpecularPower,
   PC_ParallaxInfo,
   PC_FogData,
   PC_FogColor,
   PC_DetailScale,
   PC_Visibility,
   PC_AlphaTestValue,
   PC_Modelview,
   PC_WorldViewOnly,
   PC_WorldToCamera,
   PC_CameraToWorld,
   PC_WorldToObj,
   PC_ViewToObj,
   PC_ObjTrans,
   PC_EyePos,
   PC_EyePosWorld,
   PC_OneOverFarplane,
   PC_AccumTime,
   PC_MinnaertConstant,
   PC_SubSurfaceParams,
   PC_DiffuseAtlasParams,
   PC_BumpAtlasParams,
   PC_DiffuseAtlasTileParams,
   PC_BumpAtlasTileParams,
   PC_DetailBumpStrength,
   PC_ViewProj,
   PC_NodeTransforms,
   PC_LineWidth,
   PC_TeamColor,
   PC_EmissionGain,
   PC_EmissionColor,
   PC_DiffuseAlphaScale,
   PC_VEye,
   PC_PrevModelview,
   PC_PrevObjTrans,
   PC_TexMat,
   PC_NextFrameTexMat,
   PC_FrameInterpolant,
   PC_FragmentIntensity,
   PC_ImposterUVs,
   PC_ImposterLimits,
   PC_NormalExtrudeMagnitude,
   PC_LensFlareCutoff,
   PC_RimLightColor,
   PC_RimLightPos,
   PC_GradientAmbientTop,
   PC_GradientAmbientBottom,
   PC_GradientStartHeight,
   PC_EndZoneAColor,
   PC_EndZoneBColor,
   PC_FieldSize,
   PC_EndZoneLightDir,
   PC_RefractionSize,
   PC_OneOverSoftness,
   PC_Time,
   PC_ProjectionParams,
   PC_ScreenParams,
   PC_TargetSize,
   PC_OneOverTargetSize,
   PC_AlmTex1ST,
   PC_AlmTex2ST,
   PC_AlmMaskST,
   PC_AlmTex1Tint,
   PC_AlmTex2Tint,
   PC_AlmStrengths,
   PC_AlmScrollSpeeds,
   PC_WindDirection,
   PC_WindValue,
   PC_ToneMap,
   PC_EyeMat,
   PC_CubeTrans,
   PC_CubeEyePos,
   PC_Count,
};

class ProcessedMaterial
{
public:
   /// May add or remove features of a stage after the material's own choice.
   typedef Delegate<void(ProcessedMaterial*, U32, ShaderFeatureSet&, const ShaderFeatureSet&)> FeatureAdjust;

   explicit ProcessedMaterial(Material& material);
   virtual ~ProcessedMaterial();
   ProcessedMaterial(const ProcessedMaterial&) = delete;
   ProcessedMaterial& operator=(const ProcessedMaterial&) = delete;

   /// The number of processed materials alive.
   static U32 liveCount();
   /// Binds the game's settings the game features' constants read ("$GMS::" gradient ambient, end
   /// zones and field, "$ReflectionPostFX::" refraction) to their console variables, at their
   /// initial values; the advanced lighting calls it with its own console variables.
   static void registerGameSettings();

   /// Loads the textures, chooses features and makes the passes; false when a pass cannot be made.
   virtual bool build(const ShaderFeatureSet& requested, const GFXVertFormat* vertexFormat,
                      const FeatureAdjust& adjust = FeatureAdjust());
   bool hasPass(U32 pass) const { return pass < mPasses.size(); }
   /// Skinned meshes write at most this many node transforms.
   static const U32 MaxNodeTransforms = 70;

   /// The object's transforms: the combined ones for the vertex stage, inverses for eye vectors.
   void applyTransforms(const MatrixF& world, const MatrixF& view, const MatrixF& projection, U32 pass);
   /// The same from the set's world (M0), view (M2) and projection (M3); products come from the
   /// set, so that the view-projection is made once for all draws sharing view and projection.
   void applyTransforms(LazyMatrixSet& matrices, U32 pass);
   /// The object's transform of the frame before (the set's M1), for the velocity of motion blur.
   void applyPreviousTransform(LazyMatrixSet& matrices, U32 passIndex);
   virtual void applyNodeTransforms(const MatrixF* transforms, U32 count, U32 pass);
   /// "$vEye": the render's view direction scaled by one over its far distance.
   void applyViewVector(const Point3F& vector, U32 pass);
   /// The stage's texture animation into "$texMat", "$nextFrameTexMat" and "$frameInterpolant";
   /// advances the material's animation first unless code drives it.
   void applyTextureTransforms(U32 pass);
   /// The stage's wave at its current position, by the stage's wave type.
   F32 waveValue(U32 stage) const;
   /// Fog, visibility, time and eye position of the draw.
   virtual void applySceneConstants(const SceneRenderState* state, const SceneData& sceneData, U32 pass);
   /// Whether two draws of equal scene data can get other scene constants in the pass: the
   /// object-space eye and the cube-map reflection's eye follow each draw's transform, and the
   /// texture animation advances as it is applied.
   bool sceneConstantsVaryByDraw(U32 pass) const;
   /// The pass's constant buffer; null without one.
   GFXShaderConstBuffer* constBuffer(U32 pass) const;
   /// Applies the pass's state block, shader and textures; false past the last pass.
   virtual bool preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass);
   virtual void bindTextures(SceneRenderState* state, const SceneData& sceneData, U32 pass);
   void storeUserStateDesc(const GFXRenderStateDesc& desc) { mUserStateDesc = desc; }
   void appendMacros(const Vector<GFXShaderMacro>& macros);
   void storeFeatureContext(SimObject* context) { mFeatureContext = context; }
   void setPreserveAtlas(bool value) { mPreserveAtlas = value; }
   /// Bit n set: pass n is lit elsewhere, and the bins carry its elements on without drawing them.
   U8 litPassBits() const { return mLitPassBits; }
   void setLitPassBits(U8 bits) { mLitPassBits = bits; }

   /// Adds the stage's features to F, within the requested set.
   virtual void chooseStageFeatures(U32 stage, ShaderFeatureSet& features, const ShaderFeatureSet& requested);
   /// The stages to process: stage 0 and every later stage in use, counted.
   U32 countStages();
   virtual void loadStageTextures();
   virtual void fillPassStateDesc(const PassData& pass, GFXRenderStateDesc& desc);
   virtual void buildPassStateBlocks(PassData& pass);
   void buildAllStateBlocks();
   /// Bit 0 reflect pass, 1 translucent outside the pre-pass, 2 glow bin, 3 lens-flare bin, 4 wireframe.
   virtual U32 stateBlockIndexFor(const SceneRenderState* state, const SceneData& sceneData) const;
   void applyStateBlock(const SceneRenderState* state, const SceneData& sceneData, U32 pass);
   /// The pass's state block, shader and constant buffer on the device.
   void applyPassProgram(const SceneRenderState* state, const SceneData& sceneData, U32 pass);
   /// Prints one line per pass with its shader's description.
   void dumpPasses() const;
   String describePass(U32 pass) const;
   /// Builds every pass's state key with the user object's id (-1 without one).
   void refreshStateKeys(U32 objectId);
   /// The pass's state key; a shared "Default" key past the last pass.
   const PassStateKey& stateKey(U32 pass) const;
   virtual bool passUsesCubemap(U32 pass) const;
   /// Whether the pass reflects a cube map: its own, or the scene's when the material asks for one.
   bool reflectsCubemap(U32 pass) const;

   Material* getMaterial() const { return mMaterial; }
   U32 getNumPasses() const { return mPasses.size(); }
   U32 getStageCount() const { return mStageCount; }
   PassData* getPass(U32 pass) const { return pass < mPasses.size() ? mPasses[pass] : nullptr; }
   const ShaderFeatureSet& getFeatures() const { return mFeatures; }
   const Vector<GFXShaderMacro>& macros() const { return mMacros; }
   const MaterialStageData& getStage(U32 stage) const { return mStages[stage]; }
   bool hasGlow() const { return mHasGlow; }
   bool hasLensFlare() const { return mHasLensFlare; }
   bool hasMotionBlur() const { return mHasMotionBlur; }
   bool usesBackBuffer() const { return mUsesBackBuffer; }

   /// Instanced drawing: moves the instance write position to the next record (the first after a
   /// draw); false once the batch is full.
   bool advanceInstance();
   /// Binds the buffers of a draw; an instanced batch adds its instance stream and then starts over.
   void bindBuffers(GFXVertexBuffer* vertexBuffer, GFXPrimitiveBuffer* primitiveBuffer);
   /// Instances written since the last draw (0 when not instanced).
   U32 pendingInstances() const;
   /// Instance records of one instanced draw.
   static const U32 InstanceBatchSize = 200;

   /// Sets named constants in every pass at once.
   MaterialParameterTable& parameters() { return *mCurrentParameters; }
   /// The handle of an interned constant name in the passes (index -1 when no pass's shader has
   /// it): the record kept for the name, made through the current parameters when there is none.
   MaterialParameterHandle findParameterHandle(StringTableEntry name);
   /// Every pass shader's constant descriptions, in pass order.
   const Vector<GFXShaderConstDesc>& constantDescs() const { return mConstantDescs; }
   /// One record per distinct constant name of the pass shaders, then one per name looked up.
   const Vector<MaterialParameterHandle>& parameterHandles() const { return mParameterHandles; }
   /// While false the scene's visibility is left to the instance's own value.
   void setWritesVisibility(bool value) { mWritesVisibility = value; }
   /// While on, the texture transforms take each stage's scroll offset as the factors times its
   /// scroll direction and its rotation position as the one given, instead of the material's clock.
   void setScrollOverride(bool on, const Point2F& factors, F32 rotation)
   {
      mScrollOverridden = on;
      mScrollFactors = factors;
      mScrollRotation = rotation;
   }
   /// Writes the material's own stage values into every pass again (after override values that
   /// replaced some of them went away).
   void restoreMaterialConstants();

protected:
   /// The game features' constants of a pass (gradient ambient, end zones, lens flare, rim light,
   /// refraction), each set only when the pass's shader declares it.
   void applyGameFeatureConstants(const SceneRenderState* state, const SceneData& sceneData, PassData& pass);
   bool createPasses(const ShaderFeatureSet& features, U32 stage, const ShaderFeatureSet& requested);
   bool createPass(PassData& pass, U32& texIndex, const ShaderFeatureSet& stageFeatures, U32 stage);
   GFXTexHandle createTexture(const String& name, GFXTexProfile* profile);
   String resolveTexturePath(const String& name) const;
   /// Prints a build error once per material: the same material built again stays quiet.
   void reportOnce(const char* message) const;
   void clearPasses();
   /// "$rtParams<slot>" of a named target's slot from the target's viewport in its texture, and
   /// "$texSize<slot>" the texture's size.
   static void writeTargetParams(const PassData& pass, U32 slot, GFXTextureObject* texture,
                                 const NamedTexTarget* target);
   /// Asks the pass's named targets for their textures (slot order; null for other slots) before
   /// anything is bound, and applies the pass again when producing them changed the device.
   void produceTargetTextures(const SceneRenderState* state, const SceneData& sceneData, U32 pass,
                              GFXTextureObject** textures);
   void lookUpHandles(PassData& pass);
   /// Each named slot's sampler handle and, by its sampler register, its "$rtParams" and
   /// "$texSize" handles; slots without a name keep none.
   static void lookUpSlotHandles(PassData& pass);
   /// Gathers the pass shaders' constant descriptions and one handle record per distinct name.
   void collectShaderConstants();
   /// Initialises the parameters with the pass shaders, the gathered constants and the passes'
   /// own buffers (the ones the passes draw with, holding what was written while they were made).
   virtual void createParameters(MaterialParameterTable& parameters);
   /// Material values of the pass's stage; written when the buffer's values were lost.
   void applyMaterialConstants(PassData& pass);
   /// "$eyePosWorld" and, through the inverse of the object's transform, "$eyePos".
   void applyEyePosition(const Point3F& camera, const SceneData& sceneData, PassData& pass);

   Material* mMaterial;
   Vector<PassData*> mPasses;
   Vector<PassStateKey> mStateKeys;
   ShaderFeatureSet mFeatures;
   const GFXVertFormat* mVertexFormat = nullptr;
   U32 mStageCount = 0;
   MaterialStageData mStages[4];
   GFXCubemapRef mCubemap;
   GFXRenderStateDesc mUserStateDesc;
   Vector<GFXShaderMacro> mMacros;
   SimObject* mFeatureContext = nullptr;
   bool mStageTexturesLoaded = false;
   bool mHasGlow = false;
   bool mHasLensFlare = false;
   bool mHasMotionBlur = false;
   bool mUsesBackBuffer = false;
   bool mPreserveAtlas = false;
   U8 mLitPassBits = 0;
   bool mWritesVisibility = true;
   bool mScrollOverridden = false;
   Point2F mScrollFactors = Point2F(0.0f, 0.0f);
   F32 mScrollRotation = 0.0f;
   MaterialParameterTable mDefaultParameters;
   MaterialParameterTable* mCurrentParameters = &mDefaultParameters;
   Vector<MaterialParameterHandle> mParameterHandles;
   Vector<GFXShaderConstDesc> mConstantDescs;

   /// The instance records of an instanced material and the formats they are drawn with.
   struct InstanceBatch
   {
      GFXVertFormat instanceFormat;
      /// The vertex format with the instance elements as stream 1.
      GFXVertFormat combinedFormat;
      U32 stride = 0;
      Vector<U8> records;
      /// -1 while empty.
      S32 count = -1;
   };
   InstanceBatch* mInstanceBatch = nullptr;

   /// Makes the batch when the features ask for instancing and the first pass's shader reads
   /// per-instance values; otherwise drops the instancing feature.
   void createInstanceBatch();
};
