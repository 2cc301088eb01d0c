/*
 * Ties a material to the passes built from it for one vertex format, and runs each draw through
 * them. initFeatures() or rebuild() replaces the processed material, then rebinds parameter
 * handles and override state to it. At draw time preparePass() comes first, because the texture,
 * transform and constant calls work on the pass it records. Override values are written over the
 * material's own constants, and the instance remembers whose values went in last to decide when
 * the material's must be restored.
 */
#include "materials/matInstance.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexFormat.h"
#include "materials/customMaterial.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/processedCustomMaterial.h"
#include "math/mLazyMatrixSet.h"
#include "scene/sceneRenderState.h"
#include "shaderGeneration/featureType.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
/// Hook class names in registration order.
Vector<String>& hookTypeNames()
{
   // A function-local static is built on first use, so hook type constants in other source files
   // can register before main() in any order.
   static Vector<String> names;
   return names;
}
/// One shared copy per vertex format description (ignoring case), so instances made for equal
/// formats hold the same pointer and render bins can batch by comparing it.
const GFXVertFormat* canonicalFormat(const GFXVertFormat* format)
{
   if (!format)
      return nullptr;
   // The list holds pointers, so the copies handed out stay where they are when it grows; nothing
   // is removed from it.
   static std::vector<std::unique_ptr<GFXVertFormat>> formats;
   const String& text = format->descriptionText();
   for (const std::unique_ptr<GFXVertFormat>& shared : formats)
   {
      if (compareTextNoCase(shared->descriptionText().chars(), text.chars()) == 0)
         return shared.get();
   }
   formats.emplace_back(new GFXVertFormat(*format));
   return formats.back().get();
}

/// Whether the material's failure is reported now: a material failing on every rebuild says so once.
bool firstFailureOf(const Material* material)
{
   // The flag sits on the material, so its instances share it and one line is printed for all of
   // them.
   if (material->mInitFailureReported)
      return false;
   material->mInitFailureReported = true;
   return true;
}

/// How many fallbacks an instance follows before it gives up (a cycle of fallbacks never ends).
const U32 kMaxFallbacks = 8;
} // namespace

// A name registered before, in any case, gives its old id back; a new one gets the next index.
// With two names registered, a third takes id 2.
MatHookTypeId::MatHookTypeId(const char* name)
{
   Vector<String>& names = hookTypeNames();
   for (U32 i = 0; i < names.size(); i++)
      if (compareTextNoCase(names[i].chars(), name) == 0)
      {
         mId = i;
         return;
      }
   mId = names.size();
   names.push_back(String(name));
}

// Read while an instance builds, so a change reaches existing instances at their next build.
bool MatInstance::smHardwareSkinning = true;

MatInstance::MatInstance(Material& material) : mMaterial(&material)
{
   holdMaterial(material);
   // Later code casts mMaterial to CustomMaterial without a check on the strength of this flag, so
   // the two must change together.
   mIsCustom = dynamic_cast<CustomMaterial*>(&material) != nullptr;
   noteFirstPassKey();
   if (MaterialManager* manager = MaterialManager::get())
      manager->addInstance(this);
}

MatInstance::~MatInstance()
{
   if (MaterialOverrideUniform* overrides = mUserObject.get())
      overrides->noteDetached();
   if (MaterialManager* manager = MaterialManager::get())
      manager->removeInstance(this);
   // Passes and hooks go before the hold is released, as that release may free the material they
   // were built from.
   deleteProcessedMaterial();
   dropAllHooks();
   for (MaterialParameterHandle* handle : mParameterHandles)
      delete handle;
   releaseMaterial();
}

void MatInstance::holdMaterial(Material& material)
{
   // The instance reads its material for its whole life: a material deleted meanwhile (by script,
   // say) leaves the sim at once and its memory goes when the last instance of it does.
   material.acquireHold();
   // The standing flag outlives the material, so releaseMaterial() can ask it without touching
   // memory that may be gone.
   mMaterialStanding = material.standing();
}

void MatInstance::releaseMaterial()
{
   // A material destroyed outright (not deleted through the sim) has nothing left to release.
   if (mMaterialStanding && *mMaterialStanding)
      mMaterial->releaseHold();
   mMaterialStanding.reset();
}

void MatInstance::deleteProcessedMaterial()
{
   delete mProcessedMaterial;
   mProcessedMaterial = nullptr;
   noteFirstPassKey();
}

// Keeps a copy of pass 0's key so that sortKey() needn't reach into the processed material for
// that pass. It must run again whenever the passes or their keys change.
void MatInstance::noteFirstPassKey()
{
   const PassStateKey& key = passStateKey(0);
   mFirstPassKey.shaderId = key.shaderId;
   mFirstPassKey.setupId = key.setupId;
   mFirstPassKey.textHash = key.textHash;
   mFirstPassKey.sortKey = key.sortKey();
}

bool MatInstance::initFeatures(const ShaderFeatureSet& features, const GFXVertFormat* vertexFormat)
{
   mRequestedFeatures.assignFrom(features);
   mVertexFormat = canonicalFormat(vertexFormat);
   deleteProcessedMaterial();
   mIsValid = reinitFromMaterial();
   rebindAfterBuild();
   return mIsValid;
}

bool MatInstance::rebuild()
{
   // The lit-pass bits live in the processed material about to be deleted, so they are carried
   // over to the new one.
   const U8 litPasses = mProcessedMaterial ? mProcessedMaterial->litPassBits() : 0;
   deleteProcessedMaterial();
   // Hooks can hold data derived from the old build, such as shadow variants made from its active
   // features; the next request makes them anew.
   dropAllHooks();
   mIsValid = reinitFromMaterial();
   if (mIsValid && mProcessedMaterial)
      mProcessedMaterial->setLitPassBits(litPasses);
   rebindAfterBuild();
   return mIsValid;
}

// Callers hold pointers to the handles, so they are refilled in place instead of replaced.
void MatInstance::rebindAfterBuild()
{
   if (!mProcessedMaterial)
   {
      // The handles stay the caller's; without passes they name nothing.
      for (MaterialParameterHandle* handle : mParameterHandles)
         handle->index = -1;
      return;
   }
   for (MaterialParameterHandle* handle : mParameterHandles)
   {
      // The assignment below overwrites the whole handle, including the tag the caller asked for.
      const S16 tag = handle->tag;
      *handle = mProcessedMaterial->findParameterHandle(handle->name);
      handle->tag = tag;
   }
   // Version 0 makes the next draw bind the override entries again, against the new passes.
   mOverrideBinding.version = 0;
   if (mUserObject)
      userObjectChanged();
   noteFirstPassKey();
}

// Equal name and tag give back the same handle, which the instance owns and deletes. Before the
// first build it is handed out unbound, and rebindAfterBuild() fills it in later.
MaterialParameterHandle* MatInstance::getMaterialParameterHandle(const char* name, S16 tag)
{
   InternTable::createGlobal();
   // Interned names are equal exactly when their pointers are, so the loop compares pointers.
   StringTableEntry interned = gInternTable->intern(name, true);
   for (MaterialParameterHandle* handle : mParameterHandles)
      if (handle->name == interned && handle->tag == tag)
         return handle;
   MaterialParameterHandle* handle = new MaterialParameterHandle;
   if (mProcessedMaterial)
      *handle = mProcessedMaterial->findParameterHandle(interned);
   handle->name = interned;
   handle->tag = tag;
   mParameterHandles.push_back(handle);
   return handle;
}

// The keys are refreshed first because noteFirstPassKey() copies from them. Id 0 stands for no
// override object.
void MatInstance::userObjectChanged()
{
   if (mProcessedMaterial)
      mProcessedMaterial->refreshStateKeys(mUserObject ? mUserObject->getId() : 0);
   noteFirstPassKey();
   restoreOverriddenConstants();
}

void MatInstance::restoreOverriddenConstants()
{
   // Values the material writes only once (specular, alpha test, atlas...) would otherwise keep an
   // override's value after the override went.
   if (mOverridesWritten && mProcessedMaterial)
      mProcessedMaterial->restoreMaterialConstants();
   mOverridesWritten = false;
}

void MatInstance::setUserObject(MaterialOverrideUniform* overrides)
{
   const bool changed = mUserObject.get() != overrides;
   if (changed)
   {
      if (MaterialOverrideUniform* old = mUserObject.get())
         old->noteDetached();
      if (overrides)
         overrides->noteAttached();
   }
   mUserObject = overrides;
   mUserObjectSet = overrides != nullptr;
   mOverrideBinding.flags = 0;
   // A new object binds at its first use even when its version equals the old one's.
   mOverrideBinding.version = 0;
   if (changed)
      userObjectChanged();
}

// A null source changes nothing, while a source without overrides takes this instance's away.
void MatInstance::copyUserObjectFrom(const MatInstance* other)
{
   if (other)
      setUserObject(other->mUserObject);
}

void MatInstance::clearUserObject()
{
   // An object deleted meanwhile has already cleared the reference; the keys still name it.
   if (MaterialOverrideUniform* old = mUserObject.get())
      old->noteDetached();
   // This still says true for an object that has since been deleted, which the reference alone
   // can't tell.
   const bool wasSet = mUserObjectSet;
   mUserObject = nullptr;
   mUserObjectSet = false;
   mOverrideBinding.flags = 0;
   // Keys that never named an object stay as they are, so that the instance batches with those
   // that never had one.
   if (wasSet)
      userObjectChanged();
   else
      restoreOverriddenConstants();
}

ProcessedMaterial* MatInstance::newProcessedMaterial()
{
   if (mIsCustom)
      return new ProcessedCustomMaterial(*static_cast<CustomMaterial*>(mMaterial));
   return new ProcessedMaterial(*mMaterial);
}

// Can leave mMaterial pointing at a fallback for good: a later rebuild starts from there, not from
// the material the instance was made with.
bool MatInstance::reinitFromMaterial()
{
   if (!mMaterial || !mVertexFormat)
      return false;
   // A device without samplers (the null device) compiles nothing; it fails quietly.
   GFXDevice* device = GFXDevice::get();
   if (!device || device->samplerCount() == 0)
      return false;

   // A version of 0, or one above the device's, sends the instance to the fallback: on a 3.0
   // device a material needing 1.1 stays and one needing 5.0 moves on. An ordinary material ends
   // the loop through mIsCustom.
   for (U32 fallbacks = 0; mIsCustom; fallbacks++)
   {
      CustomMaterial* custom = static_cast<CustomMaterial*>(mMaterial);
      if (custom->mVersion != 0.0f && custom->mVersion <= device->shaderModelVersion())
         break;
      if (!custom->mFallback)
         return false;
      // Reached once nine materials were tried, the first and eight fallbacks.
      if (fallbacks == kMaxFallbacks)
      {
         if (firstFailureOf(mMaterial))
            Con::errorPrintf("Failed to initialize material '%s'",
                             mMaterial->getName() ? mMaterial->getName() : "");
         return false;
      }
      // The hold moves with the instance to the fallback it now reads.
      Material* fallback = custom->mFallback;
      // The fallback was read beforehand, as this release may free the material that names it.
      releaseMaterial();
      holdMaterial(*fallback);
      mMaterial = fallback;
      mIsCustom = dynamic_cast<CustomMaterial*>(mMaterial) != nullptr;
   }
   mProcessedMaterial = newProcessedMaterial();

   mProcessedMaterial->setPreserveAtlas(mPreserveAtlas);
   mProcessedMaterial->storeUserStateDesc(mUserStateDesc);
   mProcessedMaterial->appendMacros(mMacros);
   mProcessedMaterial->storeFeatureContext(mFeatureContext);

   ShaderFeatureSet features;
   features.assignFrom(mRequestedFeatures);
   if (MaterialManager* manager = MaterialManager::get())
      features.removeAll(manager->excludedFeatures());
   // Added after the manager's exclusions, so those don't remove it. Skinning needs blend indices
   // in the vertex format, and lighting below needs normals.
   if (mVertexFormat->hasBlendIndices() && smHardwareSkinning)
      features.insert(MFT_HardwareSkinning);
   if (!mVertexFormat->hasNormal())
      features.erase(MFT_RTLighting);

   if (mProcessedMaterial->build(features, mVertexFormat, mFeatureAdjust))
   {
      const ShaderFeatureSet& active = mProcessedMaterial->getFeatures();
      mHasNormalMap = active.contains(MFT_NormalMap);
      mUsesHardwareSkinning = active.contains(MFT_HardwareSkinning);
      mIsForwardLit = (mIsCustom && static_cast<CustomMaterial*>(mMaterial)->mForwardLit) ||
                      (!active.contains(MFT_IsEmissive) && active.contains(MFT_ForwardShading));
      return true;
   }
   if (firstFailureOf(mMaterial))
      Con::errorPrintf("Failed to initialize material '%s'",
                       mMaterial->getName() ? mMaterial->getName() : "");
   // The failed passes are discarded, so an instance that did not build has no processed material
   // and preparePass() refuses it.
   deleteProcessedMaterial();
   return false;
}

void MatInstance::rebuildStateBlocks()
{
   if (mProcessedMaterial)
      mProcessedMaterial->buildAllStateBlocks();
}

// Macros are handed over when the passes are built, so one added later waits for the next build. A
// repeated name replaces the value.
void MatInstance::addShaderMacro(const String& name, const String& value)
{
   for (GFXShaderMacro& macro : mMacros)
   {
      if (macro.name == name)
      {
         macro.value = value;
         return;
      }
   }
   mMacros.push_back(GFXShaderMacro(name, value));
}

bool MatInstance::preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass)
{
   if (!mProcessedMaterial)
      return false;
   mCurrentPass = S32(pass);
   noteLitPass(state, pass);
   return mProcessedMaterial->preparePass(state, sceneData, pass);
}

void MatInstance::noteLitPass(SceneRenderState* state, U32 pass) const
{
   // Bit n stands for pass n: with bits 0b10, pass 1 is lit and pass 0 is not. The modulo keeps
   // the shift below 32, from where on it would be undefined.
   if (state && mProcessedMaterial)
      state->setLitPass(((U32(mProcessedMaterial->litPassBits()) >> (pass % 32)) & 1u) != 0);
}

void MatInstance::bindTextures(SceneRenderState* state, const SceneData& sceneData)
{
   if (mProcessedMaterial)
      mProcessedMaterial->bindTextures(state, sceneData, currentPass());
}

void MatInstance::applyTransforms(LazyMatrixSet& matrices, SceneRenderState* state)
{
   if (!mProcessedMaterial)
      return;
   mProcessedMaterial->applyTransforms(matrices, currentPass());
   mProcessedMaterial->applyPreviousTransform(matrices, currentPass());
   if (state)
      mProcessedMaterial->applyViewVector(state->getDepthVector(), currentPass());
}

// Meant to be called with rising steps, as each reads what the one before fetched: the reference
// in step 0, its record in 1, the object's values from 2 on.
void MatInstance::prefetchDrawState(U32 step) const
{
   if (step == 0)
   {
      __builtin_prefetch(this);
      __builtin_prefetch(&mProcessedMaterial);
      __builtin_prefetch(&mUserObject);
      __builtin_prefetch(&mFirstPassKey);
   }
   else if (step == 1)
      mUserObject.prefetchRecord();
   else if (const MaterialOverrideUniform* overrides = mUserObject.get())
      overrides->prefetchValues(step != 2);
}

void MatInstance::applySceneConstants(SceneRenderState* state, const SceneData& sceneData)
{
   applySceneConstantsWith(state, sceneData, mUserObject);
}

void MatInstance::applySceneConstantsWith(SceneRenderState* state, const SceneData& sceneData,
                                          MaterialOverrideUniform* overrides)
{
   if (!mProcessedMaterial)
      return;
   MaterialOverrideBinding* binding = nullptr;
   // The new object's entries are those the last one wrote, so its values replace every one of them.
   bool sameEntries = false;
   // The instance's own object has a binding to itself, renewed when the object's version moves.
   if (overrides == mUserObject.get() && overrides)
   {
      binding = &mOverrideBinding;
      if (binding->version != overrides->version())
         MaterialOverrideUniform::bind(*binding, *this, *overrides);
   }
   else if (overrides)
   {
      // Objects of the same entries (one per tinted clone) share the handles bound for the first.
      binding = &mSharedBinding;
      // Fitting handles aren't enough to skip the restore: the last write must also have gone
      // through them. After the own object was drawn, the first clone therefore binds and
      // restores, and further clones with the same entries do neither.
      sameEntries = MaterialOverrideUniform::fits(*binding, *overrides) && mWrittenThroughShared;
      if (!sameEntries)
         MaterialOverrideUniform::bind(*binding, *this, *overrides);
      binding->version = overrides->version();
   }
   // Values of another object (or of one deleted since the last draw) leave nothing behind: the
   // material writes its own again before these go in.
   const bool restore = !overrides || (overrides->getId() != mWrittenOverridesId && !sameEntries);
   writeSceneConstantsFor(state, sceneData, binding, overrides ? &overrides->scrollOverride() : nullptr,
                          restore);
   if (overrides)
   {
      MaterialOverrideUniform::apply(*binding, *this, *overrides, false, currentPass());
      mOverridesWritten = true;
      mWrittenOverridesId = overrides->getId();
      mWrittenThroughShared = binding == &mSharedBinding;
   }
}

// False means nothing was written and the caller has to take the full path. True needs the last
// overrides to have gone through the shared binding and the snapshot to have its layout; each old
// value is then replaced, so no restore is needed.
bool MatInstance::applySnapshotConstants(SceneRenderState* state, const SceneData& sceneData,
                                         const MaterialOverrideSnapshot& snapshot)
{
   // The case the object itself takes: the shared handles already stand for these entries.
   const MaterialOverrideUniform* own = mUserObject.get();
   if (!mProcessedMaterial || !mWrittenThroughShared || mSharedBinding.version == 0 ||
       mSharedBinding.layout != snapshot.layout || (own && own->getId() == snapshot.id))
      return false;
   mSharedBinding.version = snapshot.version;
   writeSceneConstantsFor(state, sceneData, &mSharedBinding, &snapshot.scroll, false);
   MaterialOverrideUniform::applySnapshot(mSharedBinding, *this, snapshot, currentPass());
   mOverridesWritten = true;
   mWrittenOverridesId = snapshot.id;
   return true;
}

void MatInstance::writeSceneConstantsFor(SceneRenderState* state, const SceneData& sceneData,
                                         const MaterialOverrideBinding* binding,
                                         const MaterialOverrideUniform::ScrollOverride* scroll, bool restore)
{
   // When the overrides control visibility, the material leaves that constant to them. This and
   // the scroll are set on every call, so neither carries over from the last object's draw.
   const bool ownVisibility = binding && (binding->flags & MaterialOverrideBinding::ControlsVisibility);
   mProcessedMaterial->setWritesVisibility(!ownVisibility);
   if (scroll)
      mProcessedMaterial->setScrollOverride(scroll->enabled, scroll->factors, scroll->rotation);
   else
      mProcessedMaterial->setScrollOverride(false, Point2F(0.0f, 0.0f), 0.0f);
   if (restore)
      restoreOverriddenConstants();
   mProcessedMaterial->applySceneConstants(state, sceneData, currentPass());
}

void MatInstance::applyNodeTransforms(const MatrixF* transforms, U32 count)
{
   if (mProcessedMaterial)
      mProcessedMaterial->applyNodeTransforms(transforms, count, currentPass());
}

void MatInstance::bindBuffers(GFXVertexBuffer* vertexBuffer, GFXPrimitiveBuffer* primitiveBuffer)
{
   if (mProcessedMaterial)
   {
      mProcessedMaterial->bindBuffers(vertexBuffer, primitiveBuffer);
      return;
   }
   // Without passes the buffers are still bound, straight on the device.
   GFXDevice* device = GFXDevice::get();
   device->bindVertexBuffer(vertexBuffer);
   device->bindPrimitiveBuffer(primitiveBuffer);
}

bool MatInstance::advanceInstance()
{
   return mProcessedMaterial && mProcessedMaterial->advanceInstance();
}

// Instances without passes share one static key, so the returned reference stays valid and they
// sort together.
const PassStateKey& MatInstance::passStateKey(U32 pass) const
{
   static const PassStateKey fallback = PassStateKey::named("Default");
   return mProcessedMaterial ? mProcessedMaterial->stateKey(pass) : fallback;
}

U32 MatInstance::sortKey(U32 pass) const
{
   NotedKey key = mFirstPassKey;
   if (pass != 0)
   {
      const PassStateKey& other = passStateKey(pass);
      key.setupId = other.setupId;
      key.textHash = other.textHash;
      key.sortKey = other.sortKey();
   }
   const MaterialOverrideUniform* overrides = mUserObject.get();
   if (!key.setupId || !overrides)
      return key.sortKey;
   // The setup id on top keeps equal setups together, then come the override values and the key
   // text: setup 3, values hash 0x1A2B and text hash 0x77 give 0x00032B77.
   return (key.setupId << 16) | ((overrides->valuesHash() & 0xFF) << 8) | (key.textHash & 0xFF);
}

bool MatInstance::isInstanced() const
{
   return mProcessedMaterial && mProcessedMaterial->getFeatures().contains(MFT_UseInstancing);
}

const ShaderFeatureSet& MatInstance::activeFeatures() const
{
   static const ShaderFeatureSet none;
   return mProcessedMaterial ? mProcessedMaterial->getFeatures() : none;
}

// Takes ownership of the hook. Slots are indexed by type id, so id 2 on an instance without hooks
// makes three slots, the first two null; a different hook of the same type is deleted.
void MatInstance::attachHook(MatInstanceHook* hook)
{
   const U32 id = hook->getHookType().id();
   while (mHooks.size() <= id)
      mHooks.push_back(nullptr);
   // Attaching the hook already held keeps it: deleting it first would leave the entry dangling.
   if (mHooks[id] == hook)
      return;
   delete mHooks[id];
   mHooks[id] = hook;
}

MatInstanceHook* MatInstance::findHook(U32 typeId) const
{
   return typeId < mHooks.size() ? mHooks[typeId] : nullptr;
}

void MatInstance::dropHook(U32 typeId)
{
   if (typeId >= mHooks.size())
      return;
   MatInstanceHook* hook = mHooks[typeId];
   mHooks[typeId] = nullptr;
   delete hook;
}

U32 MatInstance::dropAllHooks()
{
   // Counts the hooks deleted, not the slots, which stay in place as nulls.
   U32 count = 0;
   for (U32 i = 0; i < mHooks.size(); i++)
   {
      // Cleared before the delete: a hook's destructor may reach back into this instance.
      MatInstanceHook* hook = mHooks[i];
      mHooks[i] = nullptr;
      if (hook)
      {
         delete hook;
         count++;
      }
   }
   return count;
}

void MatInstance::dumpInfo() const
{
   if (!mMaterial)
   {
      Con::errorPrintf("Trying to get Material information on an invalid MatInstance");
      return;
   }
   Con::normalPrintf("Material Info for object %s - %s", mMaterial->getName() ? mMaterial->getName() : "",
                     mMaterial->mMapTo.chars());
   // An instance that failed to build still gets the line above, with its material's name and
   // target.
   if (mProcessedMaterial)
      mProcessedMaterial->dumpPasses();
   else
      Con::normalPrintf("  [no processed material!]");
}
