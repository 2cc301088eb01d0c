/*
 * Ties the material system to the console, the graphics device and the light manager. A module
 * object creates the single manager after Sim starts and destroys it before Sim stops. Preference
 * changes and light manager activations only set a flag; the next start-of-frame event turns it
 * into one full rebuild: feature sets, shaders, hooks, then instances. Name lookups go through
 * Sim, while texture mappings sit in a map with lower-case keys. Live instances are listed by raw
 * pointer, and a rebuild may change that list while it is being walked.
 */
#include "materials/materialManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "core/module.h"
#include "gfx/gfxVertexFormat.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "platform/moduleApi.h"
#include "platform/platformAssert.h"
#include "scene/sceneSpace.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/shaderGen.h"

#include <cstdlib>
#include <cstring>

namespace
{
/// A space in the editor draws with the material named after its class, when there is one.
struct EditorMaterialSource
{
   // Runs during static initialisation, before any manager exists. That works because
   // instanceFromName() is static and needs only Sim when the hook is finally called.
   EditorMaterialSource()
   {
      SceneSpace::EditorMaterialHooks hooks;
      hooks.create = [](const char* name) { return MaterialManager::instanceFromName(name); };
      // The counterpart of create: instances handed out through these hooks are deleted here,
      // where MatInstance is a complete type.
      hooks.destroy = [](MatInstance* instance) { delete instance; };
      SceneSpace::setEditorMaterialHooks(hooks);
   }
};
EditorMaterialSource gEditorMaterialSource;
} // namespace

KORVEX_MODULE_API MaterialManager* MaterialManager::smInstance = nullptr;

namespace
{
// The order is fixed: updateFeatureSets() pairs each name by index with a feature type. The
// constructor and destructor walk the same list, so an added preference is watched and unwatched
// without further change.
const char* const kFeaturePrefs[] = {"$pref::Video::disableNormalMapping", "$pref::Video::disablePixSpecular",
                                     "$pref::Video::disableCubemapping",
                                     "$pref::Video::disableParallaxMapping"};

class MaterialManagerModule : public Module
{
public:
   MaterialManagerModule()
   {
      // The manager finds its materials through Sim, so Sim has to be up before it and go down
      // after it.
      addDependency(ModeInitialize, DependencyAfter, "Sim");
      addDependency(ModeShutdown, DependencyBefore, "Sim");
   }
   const char* moduleName() const override { return "MaterialManager"; }
   void initialize() override { MaterialManager::createGlobal(); }
   void shutdown() override { MaterialManager::destroyGlobal(); }
};
MaterialManagerModule gMaterialManagerModule;

// Both the writer and the reader of the texture map pass through here, so "Brick_D" and "brick_d"
// share one entry. Bypassing it on either side would make lookups miss.
std::string lowerKey(const String& text)
{
   return std::string(text.makeLowercase().chars());
}
} // namespace

void MaterialManager::createGlobal()
{
   if (!smInstance)
      smInstance = new MaterialManager;
}

void MaterialManager::destroyGlobal()
{
   // The pointer is cleared only after the delete, so code run by the destructor can still reach
   // the manager through get().
   delete smInstance;
   smInstance = nullptr;
}

MaterialManager::MaterialManager()
{
   // Written without looking at the old value, so normal mapping starts enabled each time a
   // manager is made. The loop below leaves the other three preferences alone when they already
   // have a value.
   Con::writeBoolVariable("$pref::Video::disableNormalMapping", false);
   // From here on the console variable and mDefaultAnisotropy are the same storage. The destructor
   // has to undo this before the member goes away.
   Con::bindTypedVariable("$pref::Video::defaultAnisotropy", TypeS32, &mDefaultAnisotropy,
                          "The default anisotropic filtering level of all materials, the terrain included.");
   Con::watchVariable("$pref::Video::defaultAnisotropy",
                      Con::NotifyDelegate(this, &MaterialManager::onAnisotropyChanged));
   for (const char* name : kFeaturePrefs)
   {
      // Only an existing variable can be watched; an unset preference reads as false either way.
      const char* value = Con::readVariable(name);
      if (!value || !value[0])
         Con::writeBoolVariable(name, false);
      Con::watchVariable(name, Con::NotifyDelegate(this, &MaterialManager::onPreferenceChanged));
   }
   GFXDevice::eventSignal().insertByOrder(this, &MaterialManager::onDeviceEvent);
   LightManager::activateSignal().insertByOrder(this, &MaterialManager::onLightManagerActivate);
}

MaterialManager::~MaterialManager()
{
   // Each delegate registered in the constructor holds a raw pointer to this object, so each one
   // is taken back here with the same arguments.
   GFXDevice::eventSignal().removeDelegate(this, &MaterialManager::onDeviceEvent);
   LightManager::activateSignal().removeDelegate(this, &MaterialManager::onLightManagerActivate);
   Con::unwatchVariable("$pref::Video::defaultAnisotropy",
                        Con::NotifyDelegate(this, &MaterialManager::onAnisotropyChanged));
   for (const char* name : kFeaturePrefs)
      Con::unwatchVariable(name, Con::NotifyDelegate(this, &MaterialManager::onPreferenceChanged));
   // The binding points into this object; the preference keeps its value as a plain variable.
   const S32 anisotropy = mDefaultAnisotropy;
   // Removed before it is written again: a write while still bound would go to the member and not
   // to a variable of its own.
   Con::removeVariable("$pref::Video::defaultAnisotropy");
   Con::writeIntVariable("$pref::Video::defaultAnisotropy", anisotropy);
   delete mWarningInstance;
   mWarningInstance = nullptr;
}

// Feature sets are read at device initialisation. The warning instance is dropped with the device
// and made again by the next warningMatInstance() call. The pending flag is acted on only at the
// start of a frame, so three preferences changed between two frames cost one rebuild.
bool MaterialManager::onDeviceEvent(GFXDeviceEventType event)
{
   switch (event)
   {
   case GFXDeviceEventInit:
      updateFeatureSets();
      break;
   case GFXDeviceEventDestroy:
      delete mWarningInstance;
      mWarningInstance = nullptr;
      break;
   case GFXDeviceEventStartOfFrame:
      if (mReinitPending)
         flushAndReInitInstances();
      break;
   default:
      break;
   }
   return true;
}

// A deactivation is ignored; only a newly activated manager asks for a rebuild.
void MaterialManager::onLightManagerActivate(const char*, bool activated)
{
   if (activated)
      mReinitPending = true;
}

void MaterialManager::onPreferenceChanged()
{
   mReinitPending = true;
}

// Does not go through the pending flag, because only state blocks are rebuilt and the shaders
// stay. The range loop relies on rebuildStateBlocks() leaving the instance list unchanged.
void MaterialManager::onAnisotropyChanged()
{
   // Compiled instances take the new level at once; the others read it when they compile.
   for (MatInstance* instance : mInstances)
      instance->rebuildStateBlocks();
}

KORVEX_MODULE_API Material* MaterialManager::allocateMaterial(const String& name, const String& mapTo)
{
   Material* material = new Material;
   // Set before registration, so whatever runs while the object registers already sees the
   // mapping.
   if (!mapTo.hasNoChars())
      material->mMapTo = mapTo;
   if (!material->registerWithSimNamed(name.chars()))
   {
      delete material;
      return nullptr;
   }
   Sim::rootGroup()->addObject(material);
   return material;
}

// The cast yields null both for an unknown name and for an object of another class, so the two
// cases print the same error.
Material* MaterialManager::findMaterial(const String& name) const
{
   Material* material = dynamic_cast<Material*>(Sim::lookupObject(name.chars()));
   if (!material)
      Con::errorPrintf("MaterialManager: Unable to find material '%s'", name.chars());
   return material;
}

// Unlike findMaterial(), prints no console error. The caller owns the returned instance.
MatInstance* MaterialManager::instanceFromName(const String& name)
{
   Material* material = dynamic_cast<Material*>(Sim::lookupObject(name.chars()));
   if (!material)
      noteMissingMaterial(name.chars());
   return material ? material->newMatInstance() : nullptr;
}

MatInstance* MaterialManager::instanceWithFeatures(const String& name, const ShaderFeatureSet& features,
                                                   const GFXVertFormat* vertexFormat)
{
   MatInstance* instance = instanceFromName(name);
   if (instance)
      instance->initFeatures(features, vertexFormat);
   return instance;
}

// The default set stays empty until updateFeatureSets() has run, which happens at device
// initialisation and at each full rebuild.
MatInstance* MaterialManager::instanceWithFormat(const String& name, const GFXVertFormat* vertexFormat)
{
   return instanceWithFeatures(name, mDefaultFeatures, vertexFormat);
}

void MaterialManager::noteMissingMaterial(const char* name)
{
   Platform::noteMissingName("MaterialManager", "material", name);
}

// The manager keeps ownership. Ask again rather than storing the pointer, since it dies with the
// device. A null result is not remembered, so a WarningMaterial created later is picked up by the
// next call.
MatInstance* MaterialManager::warningMatInstance()
{
   if (!mWarningInstance)
      mWarningInstance = createWarningMatInstance();
   return mWarningInstance;
}

MatInstance* MaterialManager::createWarningMatInstance() const
{
   Material* material = dynamic_cast<Material*>(Sim::lookupObject("WarningMaterial"));
   if (!material)
      return nullptr;
   MatInstance* instance = material->newMatInstance();
   if (!instance)
      return nullptr;
   // Seen from both sides, so a mesh drawn with it shows whatever its winding.
   GFXRenderStateDesc desc;
   desc.cullDefined = true;
   desc.cullMode = GFXCullNone;
   // Applied before initFeatures(), so the state is already in place when the instance is
   // initialised.
   instance->applyUserStateDesc(desc);
   instance->initFeatures(mDefaultFeatures, GFXVertexPNTTB::format());
   return instance;
}

void MaterialManager::bindTextureToMaterial(const String& textureName, const String& materialName)
{
   mTextureMap[lowerKey(textureName)] = materialName;
}

KORVEX_MODULE_API String MaterialManager::mapEntryFor(const String& textureName) const
{
   auto found = mTextureMap.find(lowerKey(textureName));
   return found == mTextureMap.end() ? String() : found->second;
}

// Neither checks for duplicates nor takes ownership: the instance has to be removed before it is
// deleted elsewhere.
void MaterialManager::addInstance(MatInstance* instance)
{
   mInstances.push_back(instance);
}

// An instance that is not listed is ignored. Erasing moves later entries down by one, which
// matters to loops that are walking the list by index.
void MaterialManager::removeInstance(MatInstance* instance)
{
   for (U32 i = 0; i < mInstances.size(); i++)
      if (mInstances[i] == instance)
      {
         mInstances.erase(i);
         return;
      }
}

void MaterialManager::reloadInstancesOf(Material* material)
{
   // A rebuild may add or remove instances; the walk reads the list afresh at every step.
   for (U32 i = 0; i < mInstances.size(); i++)
      if (mInstances[i]->getMaterial() == material)
         mInstances[i]->rebuild();
}

void MaterialManager::flushInstance(Material* material)
{
   for (MatInstance* instance : mInstances)
      if (instance->getMaterial() == material)
      {
         // Dropping hooks may delete instances and so change the list; the loop must not continue
         // after this call.
         instance->dropAllHooks();
         return;
      }
}

// A null material selects all instances. An empty list prints nothing, but a material without
// instances still gets its header and footer.
void MaterialManager::dumpInstances(Material* material) const
{
   if (mInstances.empty())
      return;
   if (material)
      Con::normalPrintf("--------------------- %s MatInstances ---------------------",
                        material->getName() ? material->getName() : "");
   else
      Con::normalPrintf("--------------------- MatInstances %d ---------------------",
                        S32(mInstances.size()));
   for (MatInstance* instance : mInstances)
   {
      if (material && instance->getMaterial() != material)
         continue;
      instance->dumpInfo();
      Con::normalPrintf("%s", "");
   }
   Con::normalPrintf("---------------------- Dump complete ----------------------");
}

void MaterialManager::updateFeatureSets()
{
   mDefaultFeatures.reset();
   for (const MaterialFeatureType* type : MaterialFeatureType::allTypes())
      if (type->inDefaultSet)
         mDefaultFeatures.insert(*type);

   // Must keep the order of kFeaturePrefs. With disablePixSpecular true, index 1 puts
   // MFT_PixSpecular into the excluded set. Each of the four is set or cleared explicitly, so that
   // set needs no reset first.
   const MaterialFeatureType* const prefFeatures[] = {&MFT_NormalMap, &MFT_PixSpecular, &MFT_CubeMap,
                                                      &MFT_Parallax};
   for (U32 i = 0; i < 4; i++)
      mExcludedFeatures.setFeature(*prefFeatures[i], Con::readBoolVariable(kFeaturePrefs[i], false));
}

void MaterialManager::flushAndReInitInstances()
{
   // Cleared first, so a change that arrives during the rebuild sets it again and is handled at
   // the next frame.
   mReinitPending = false;
   updateFeatureSets();
   if (ShaderGen* generator = ShaderGen::get())
      generator->flushShaders();
   mFlushSignal.raise();

   // Deleting a hook may delete other instances; the walk starts over after every deletion.
   for (U32 i = 0; i < mInstances.size();)
   {
      // A positive result means hooks were dropped and the list may have shifted. If index 2 had
      // hooks, the walk restarts at 0 and passes the already emptied instances again. Rebuilding
      // waits until no instance has hooks left.
      if (mInstances[i]->dropAllHooks() > 0)
         i = 0;
      else
         i++;
   }
   for (U32 i = 0; i < mInstances.size(); i++)
      mInstances[i]->rebuild();
}

// Each call moves the clock, so a second call at the same sim time makes the delta 0. Sim time
// 1016 after 1000 gives 0.016 seconds. The unsigned subtraction stays right when the millisecond
// counter wraps; the first call measures from 0.
F32 MaterialManager::updateTime()
{
   const U32 now = Sim::currentTime();
   mDt = F32(now - mLastTime) / 1000.0f;
   mLastTime = now;
   mAccumTime += mDt;
   return mAccumTime;
}

SimSet* MaterialManager::materialSet()
{
   // A failed lookup leaves the reference null and is tried again on the next call.
   if (!mMaterialSet)
      mMaterialSet = dynamic_cast<SimSet*>(Sim::lookupObject("MaterialSet"));
   return mMaterialSet;
}

// --- script face ----------------------------------------------------------------------------------

ConsoleFunction(addMaterialMapping, void, 3, 3, "")
{
   if (MaterialManager* manager = MaterialManager::get())
      manager->bindTextureToMaterial(argv[1], argv[2]);
}

namespace
{
/// The material name mapped for the texture name, in the return buffer.
const char* mapEntryText(const char* textureName)
{
   MaterialManager* manager = MaterialManager::get();
   // The String is a temporary that ends with this statement, so its text goes through the
   // console's return buffer.
   return manager ? Con::stringObjectToReturnBuffer(manager->mapEntryFor(textureName)) : "";
}
} // namespace

ConsoleFunction(getMapEntry, const char*, 2, 2, "")
{
   return mapEntryText(argv[1]);
}

ConsoleFunction(getMaterialMapping, const char*, 2, 2, "")
{
   return mapEntryText(argv[1]);
}

ConsoleFunction(dumpMaterialInstances, void, 1, 1, "")
{
   if (MaterialManager* manager = MaterialManager::get())
      manager->dumpInstances(nullptr);
}

ConsoleFunction(reInitMaterials, void, 1, 1, "")
{
   // Rebuilds at once, without waiting for the start of a frame.
   if (MaterialManager* manager = MaterialManager::get())
      manager->flushAndReInitInstances();
}
