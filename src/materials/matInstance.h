#pragma once

// MatInstance: one usable form of a material. Renderers hold instances, never materials. An instance
// carries hooks, keyed by a small type id, in which other systems keep their own variants of it
// (glow, shadow, reflection ...). Every instance is listed with the material manager for its whole
// life, so that graphics or lighting changes can rebuild them all.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxStructs.h"
#include "materials/materialOverrideUniform.h"
#include "materials/processedMaterial.h"
#include "platform/types.h"
#include "shaderGeneration/featureSet.h"

#include <memory>

class GFXPrimitiveBuffer;
class GFXVertexBuffer;
class GFXVertFormat;
class LazyMatrixSet;
class Material;
class MatInstanceHook;
class SceneRenderState;
class SimObject;
struct SceneData;

/// The id of a hook class: names (ignoring case) receive 0, 1, 2 ... in the order they are first seen.
class MatHookTypeId
{
public:
   explicit MatHookTypeId(const char* name);
   U32 id() const { return mId; }
   operator U32() const { return mId; }

private:
   U32 mId;
};

/// A variant of an instance kept by another system; the instance owns it.
class MatInstanceHook
{
public:
   virtual ~MatInstanceHook() = default;
   virtual const MatHookTypeId& getHookType() const = 0;
};

class MatInstance
{
public:
   /// Lists the instance with the material manager.
   explicit MatInstance(Material& material);
   virtual ~MatInstance();
   MatInstance(const MatInstance&) = delete;
   MatInstance& operator=(const MatInstance&) = delete;

   Material* getMaterial() const { return mMaterial; }
   /// True once the instance compiled into passes.
   bool isValid() const { return mIsValid; }

   /// Compiles the material for the features and vertex format; the valid flag.
   virtual bool initFeatures(const ShaderFeatureSet& features, const GFXVertFormat* vertexFormat);
   /// Drops every hook and compiles again from the stored features and format; the valid flag.
   virtual bool rebuild();
   /// Takes effect at the next build.
   virtual void applyUserStateDesc(const GFXRenderStateDesc& desc) { mUserStateDesc = desc; }
   virtual void rebuildStateBlocks();
   /// Replaces the value of a macro of that name, else appends it; takes effect at the next build.
   virtual void addShaderMacro(const String& name, const String& value);
   const Vector<GFXShaderMacro>& shaderMacros() const { return mMacros; }
   virtual bool hasPass(U32 pass) const { return mProcessedMaterial && mProcessedMaterial->hasPass(pass); }
   /// Sets the device up for the pass; false past the last pass or without a compiled form.
   virtual bool preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass);
   virtual void bindTextures(SceneRenderState* state, const SceneData& sceneData);
   /// The world, view and projection of the set for the current pass.
   virtual void applyTransforms(LazyMatrixSet& matrices, SceneRenderState* state);
   virtual void applySceneConstants(SceneRenderState* state, const SceneData& sceneData);
   /// The same with another instance's override object (or none) in place of this one's: a batch
   /// set up by this instance draws an instance of the same pass set-up with that one's values.
   void applySceneConstantsWith(SceneRenderState* state, const SceneData& sceneData,
                                MaterialOverrideUniform* overrides);
   /// Whether applySceneConstants can write other values for two draws of equal scene data in the
   /// current pass (ProcessedMaterial::sceneConstantsVaryByDraw); true without a compiled form.
   bool sceneConstantsVaryByDraw() const
   {
      return !mProcessedMaterial || mProcessedMaterial->sceneConstantsVaryByDraw(currentPass());
   }
   /// The same with a snapshot of another instance's object, when the last values written went in
   /// through the handles bound for its layout; false, writing nothing, when they did not (the
   /// caller then passes the object itself).
   bool applySnapshotConstants(SceneRenderState* state, const SceneData& sceneData,
                               const MaterialOverrideSnapshot& snapshot);
   /// Whether the other instance's pass is set up as this one's (material, shader, textures and
   /// states), whatever override objects the two hold.
   bool sharesPassSetup(const MatInstance& other, U32 pass) const
   {
      return passStateKey(pass).sameSetupAs(other.passStateKey(pass));
   }
   virtual void applyNodeTransforms(const MatrixF* transforms, U32 count);
   virtual void bindBuffers(GFXVertexBuffer* vertexBuffer, GFXPrimitiveBuffer* primitiveBuffer);
   /// Moves to the next instance of an instanced batch; false once the batch is full.
   virtual bool advanceInstance();
   /// The pass's state key; a shared "Default" key without a compiled form.
   const PassStateKey& passStateKey(U32 pass) const;
   /// The numbers of the first pass's key, noted whenever the keys are made: mesh submission reads
   /// them from the instance without reaching each clone's compiled form.
   struct NotedKey
   {
      U32 shaderId = 0;
      U32 setupId = 0;
      U32 textHash = 0;
      U32 sortKey = 0;
   };
   const NotedKey& firstPassKey() const { return mFirstPassKey; }
   /// What bins sort this instance's draws of the pass by: the pass key's, and for a clone with an
   /// override object its values' hash above its text's, so that clones of equal values draw one
   /// after another and their constants are uploaded once.
   U32 sortKey(U32 pass) const;
   bool isInstanced() const;
   bool usesHardwareSkinning() const { return mUsesHardwareSkinning; }
   /// The shape runtime's hardware-skinning switch (on by default): while it is on, an instance whose
   /// vertex format has blend indices skins on the GPU.
   static bool smHardwareSkinning;
   bool isForwardLit() const { return mIsForwardLit; }
   bool hasNormalMap() const { return mHasNormalMap; }
   void setFeatureContext(SimObject* context) { mFeatureContext = context; }
   SimObject* featureContext() const { return mFeatureContext; }
   Material* materialOf() const { return mMaterial; }
   bool hasGlow() const { return mProcessedMaterial && mProcessedMaterial->hasGlow(); }
   bool hasLensFlare() const { return mProcessedMaterial && mProcessedMaterial->hasLensFlare(); }
   bool hasMotionBlur() const { return mProcessedMaterial && mProcessedMaterial->hasMotionBlur(); }
   bool usesBackBuffer() const { return mProcessedMaterial && mProcessedMaterial->usesBackBuffer(); }
   /// The pass being drawn; 0 before the first.
   U32 currentPass() const { return mCurrentPass < 0 ? 0 : U32(mCurrentPass); }
   PassData* passAt(U32 index) const
   {
      return mProcessedMaterial ? mProcessedMaterial->getPass(index) : nullptr;
   }
   const GFXVertFormat* builtVertexFormat() const { return mVertexFormat; }
   /// The features the passes were made with; empty without a compiled form.
   const ShaderFeatureSet& activeFeatures() const;
   const ShaderFeatureSet& requestedFeatures() const { return mRequestedFeatures; }
   const GFXRenderStateDesc& userStateDesc() const { return mUserStateDesc; }
   bool isCustomMaterial() const { return mIsCustom; }
   void setPreserveAtlas(bool value) { mPreserveAtlas = value; }
   ProcessedMaterial* processedMaterial() const { return mProcessedMaterial; }
   /// Lets a derived instance change a stage's features while the passes are made.
   void setFeatureAdjust(const ProcessedMaterial::FeatureAdjust& adjust) { mFeatureAdjust = adjust; }
   const ProcessedMaterial::FeatureAdjust& featureAdjust() const { return mFeatureAdjust; }

   /// Stores the hook at its type's index; a hook already there is deleted first.
   void attachHook(MatInstanceHook* hook);
   /// The hook of that type, or null.
   MatInstanceHook* findHook(U32 typeId) const;
   /// Deletes the hook of that type, when there is one.
   void dropHook(U32 typeId);
   /// Deletes every hook; the number deleted.
   U32 dropAllHooks();

   /// Prints the material's name and texture name and the state of the compiled form.
   void dumpInfo() const;

   /// The instance's handle of a named constant for the caller's tag; the same record across rebuilds
   /// (index -1 while no pass's shader has the constant).
   MaterialParameterHandle* getMaterialParameterHandle(const char* name, S16 tag = -1);
   /// The override object whose values replace the material's in the passes; held weakly.
   void setUserObject(MaterialOverrideUniform* overrides);
   /// Takes the other instance's override object; nothing when it is null.
   void copyUserObjectFrom(const MatInstance* other);
   void clearUserObject();
   MaterialOverrideUniform* userObject() const { return mUserObject; }
   /// Starts loading what submitting and drawing with the instance reads, in steps issued some
   /// draws ahead: 0 its own fields, 1 its override object's weak record, 2 the object's fields,
   /// 3 the object's entry lists.
   void prefetchDrawState(U32 step) const;
   const MaterialOverrideBinding& overrideBinding() const { return mOverrideBinding; }

protected:
   /// Makes the compiled form from the material (or a custom material's fallback).
   virtual bool reinitFromMaterial();
   /// The compiled form of a material that is not a custom one.
   virtual ProcessedMaterial* newProcessedMaterial();
   void deleteProcessedMaterial();
   /// Tells the render state whether the pass being set up is one the bins leave undrawn.
   void noteLitPass(SceneRenderState* state, U32 pass) const;

   /// Takes and gives back the hold on the material read (see Material::standing).
   void holdMaterial(Material& material);
   void releaseMaterial();

   Material* mMaterial;
   std::shared_ptr<bool> mMaterialStanding;
   Vector<MatInstanceHook*> mHooks;
   ProcessedMaterial::FeatureAdjust mFeatureAdjust;
   ProcessedMaterial* mProcessedMaterial = nullptr;
   ShaderFeatureSet mRequestedFeatures;
   const GFXVertFormat* mVertexFormat = nullptr;
   bool mIsValid = false;
   bool mHasNormalMap = false;
   bool mUsesHardwareSkinning = false;
   bool mIsForwardLit = false;
   bool mIsCustom = false;
   bool mPreserveAtlas = false;
   S32 mCurrentPass = -1;
   GFXRenderStateDesc mUserStateDesc;
   SimObject* mFeatureContext = nullptr;
   Vector<GFXShaderMacro> mMacros;
   SimObjectPtr<MaterialOverrideUniform> mUserObject;
   /// An object was set and not cleared since, though it may have been deleted meanwhile.
   bool mUserObjectSet = false;
   /// Override values went into the pass constants since the material last wrote its own.
   bool mOverridesWritten = false;
   /// The sim id of the override object whose values went in last.
   U32 mWrittenOverridesId = 0;
   /// Those values went in through mSharedBinding.
   bool mWrittenThroughShared = false;
   MaterialOverrideBinding mOverrideBinding;
   /// This instance's handles for the entries of other instances' override objects.
   MaterialOverrideBinding mSharedBinding;
   /// Owned; callers keep the pointers.
   Vector<MaterialParameterHandle*> mParameterHandles;
   NotedKey mFirstPassKey;

private:
   /// Points the parameter handles and the override binding at the new passes.
   void rebindAfterBuild();
   /// Rebuilds the state keys with the override object's id (0 without one).
   void userObjectChanged();
   /// Copies the first pass's key numbers into mFirstPassKey.
   void noteFirstPassKey();
   /// Lets the material write its own values again where override values went in.
   void restoreOverriddenConstants();
   /// Applies the visibility and scrolling the binding and the override values ask for (none
   /// without a scroll), restores first when asked, then writes the material's scene constants.
   void writeSceneConstantsFor(SceneRenderState* state, const SceneData& sceneData,
                               const MaterialOverrideBinding* binding,
                               const MaterialOverrideUniform::ScrollOverride* scroll, bool restore);
};
