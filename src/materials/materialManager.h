#pragma once

// MaterialManager: the one registry of the material system. It maps texture names to material
// names, lists every live instance so that all can be rebuilt when graphics settings or the light
// manager change, holds the default and the excluded shader feature sets, supplies the fallback
// "warning" instance and keeps the frame time that material animation uses.

#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "gfx/gfxDevice.h"
#include "shaderGeneration/featureSet.h"

#include <unordered_map>

class GFXVertexFormat;
class Material;
class MatInstance;
class SimSet;

class MaterialManager
{
public:
   MaterialManager();
   ~MaterialManager();
   MaterialManager(const MaterialManager&) = delete;
   MaterialManager& operator=(const MaterialManager&) = delete;

   /// The running manager, or null outside the module's life.
   static MaterialManager* get() { return smInstance; }
   static void createGlobal();
   static void destroyGlobal();

   /// A new registered material of that name in the root group; null when registration fails.
   Material* allocateMaterial(const String& name, const String& mapTo);
   /// The material of that name or id; null with an error line.
   Material* findMaterial(const String& name) const;
   /// A new, uninitialised instance of the named material; null without one.
   static MatInstance* instanceFromName(const String& name);
   /// A new instance of the named material initialised with the features and vertex format (how the
   /// initialisation went is the instance's isValid()); null without the material.
   MatInstance* instanceWithFeatures(const String& name, const ShaderFeatureSet& features,
                                     const GFXVertFormat* vertexFormat);
   /// instanceWithFeatures() with the default features.
   MatInstance* instanceWithFormat(const String& name, const GFXVertFormat* vertexFormat);
   /// Notes a material name that was asked for and not found. With the diagnostic debugger lines
   /// wanted (Platform::debugLinesWanted) each such name is written there once as "MaterialManager:
   /// no material called 'NAME'", so that a run can list the names its content lacks; the console
   /// shows nothing. An empty name asks for no material and is not noted. Any thread.
   static void noteMissingMaterial(const char* name);

   /// The shared warning instance, made on first request; null without "WarningMaterial".
   MatInstance* warningMatInstance();
   /// A new instance of "WarningMaterial", or null when there is none.
   MatInstance* createWarningMatInstance() const;

   /// Maps the texture name (lower-cased) to the material name, replacing an older mapping.
   void bindTextureToMaterial(const String& textureName, const String& materialName);
   /// The material name mapped for the texture name, or "".
   String mapEntryFor(const String& textureName) const;

   void addInstance(MatInstance* instance);
   /// Removes the first occurrence, keeping the order of the rest.
   void removeInstance(MatInstance* instance);
   const Vector<MatInstance*>& instances() const { return mInstances; }
   void reloadInstancesOf(Material* material);
   /// Drops the hooks of the first instance made from the material.
   void flushInstance(Material* material);
   /// Prints every instance, or those of the material.
   void dumpInstances(Material* material) const;

   /// The default features from the feature registry, and the excluded ones from the preferences.
   void updateFeatureSets();
   const ShaderFeatureSet& defaultFeatures() const { return mDefaultFeatures; }
   const ShaderFeatureSet& excludedFeatures() const { return mExcludedFeatures; }
   /// Drops every hook and rebuilds every instance with fresh feature sets and an empty shader cache.
   void flushAndReInitInstances();
   bool isReinitPending() const { return mReinitPending; }
   void setReinitPending() { mReinitPending = true; }

   /// Advances the frame clock from the sim time; the total seconds.
   F32 updateTime();
   F32 deltaTime() const { return mDt; }
   F32 totalTime() const { return mAccumTime; }
   U32 lastUpdateTime() const { return mLastTime; }

   bool isPrePassEnabled() const { return mUsingPrePass; }
   void setPrePassEnabled(bool value) { mUsingPrePass = value; }
   S32 defaultAnisotropy() const { return mDefaultAnisotropy; }

   /// The object named "MaterialSet", looked up on first use and again once that one is deleted.
   SimSet* materialSet();

   typedef SignalBaseT<void()> FlushSignal;
   FlushSignal& flushSignal() { return mFlushSignal; }

private:
   bool onDeviceEvent(GFXDeviceEventType event);
   void onPreferenceChanged();
   void onLightManagerActivate(const char* id, bool activated);
   void onAnisotropyChanged();

   static MaterialManager* smInstance;

   WeakRefPtr<SimSet> mMaterialSet;
   Vector<MatInstance*> mInstances;
   ShaderFeatureSet mDefaultFeatures;
   ShaderFeatureSet mExcludedFeatures;
   FlushSignal mFlushSignal;
   std::unordered_map<std::string, String> mTextureMap;
   bool mReinitPending = false;
   bool mUsingPrePass = false;
   F32 mDt = 0.0f;
   F32 mAccumTime = 0.0f;
   U32 mLastTime = 0;
   S32 mDefaultAnisotropy = 1;
   MatInstance* mWarningInstance = nullptr;
};
