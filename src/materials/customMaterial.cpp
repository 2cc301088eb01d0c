/*
 * Exposes custom materials to script and turns the names script gives into usable data. The shader
 * field stays plain text until onAdd(), which looks the shader up and then collects the sampler
 * declarations; if either step fails, so does the add. mapMaterial() ties a texture name to the
 * material's own name. The fallback is a bare pointer that is cleared by deletion notices.
 */
#include "materials/customMaterial.h"

#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/strings/stringFunctions.h"
#include "gfx/gfxStateBlockData.h"
#include "materials/materialManager.h"
#include "materials/shaderData.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(CustomMaterial);
DefineSimCreateExport(CustomMaterial);
SIM_REF_TYPE(CustomMaterial);

ConsoleDocClass(CustomMaterial,
                "@brief Material object which provides more control over surface properties.\n\n");

ConsoleType(CustomMaterial, TypeCustomMaterial, CustomMaterial*, CustomMaterial::staticGetType());
ConsoleGetType(TypeCustomMaterial)
{
   CustomMaterial* material = *static_cast<CustomMaterial**>(dptr);
   return material && material->getName() ? material->getName() : "";
}
ConsoleSetType(TypeCustomMaterial)
{
   // An unknown name, or an object of another class, stores null instead of keeping the old
   // pointer.
   if (argc == 1)
      *static_cast<CustomMaterial**>(dptr) = dynamic_cast<CustomMaterial*>(Sim::lookupObject(argv[0]));
   else
      Con::normalPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

CustomMaterial::CustomMaterial()
{
   mTranslucent = false;
}

void CustomMaterial::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(mFallback, object);
   Parent::onWatchedObjectDeleted(object);
}

void CustomMaterial::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CustomMaterial);
   registerField("version", TypeF32, Offset(mVersion, CustomMaterial), "Pixel shader version required.");
   // The setter puts the slot under watch; a plain field would store the pointer without it, and
   // mFallback would dangle once that material is deleted.
   registerFieldWithAccessors("fallback", TypeMaterial, Offset(mFallback, CustomMaterial),
                              &WatchedSlot::setField<Material>, &defaultFieldGetFn,
                              "Material processed instead on devices below the required version.");
   registerField("shader", TypeRealString, Offset(mShaderDataName, CustomMaterial),
                 "Name of the ShaderData.");
   registerField("stateBlock", TypeGFXStateBlockDataRef, Offset(mStateBlockData, CustomMaterial),
                 "State block of the material's passes.");
   registerField("target", TypeRealString, Offset(mOutputTarget, CustomMaterial), "Target texture name.");
   registerField("forwardLit", TypeBool, Offset(mForwardLit, CustomMaterial),
                 "The material receives lights in basic lighting.");
   Parent::initPersistFields();
}

bool CustomMaterial::onAdd()
{
   if (!Parent::onAdd())
      return false;

   mShaderData = nullptr;
   // An empty name is allowed and leaves the shader null, while a name that finds no ShaderData
   // makes the add fail.
   if (!mShaderDataName.hasNoChars())
   {
      mShaderData = dynamic_cast<ShaderData*>(Sim::lookupObject(mShaderDataName.chars()));
      if (!mShaderData)
      {
         printError("Failed to find ShaderData %s", mShaderDataName.chars());
         return false;
      }
   }
   return readSamplerDeclarations();
}

bool CustomMaterial::readSamplerDeclarations()
{
   mSamplerCount = 0;
   static const char kPrefix[] = "sampler";
   const U32 prefixLength = sizeof(kPrefix) - 1;
   for (SimFieldDictionaryCursor cursor(getFieldDictionary()); cursor.current(); cursor.next())
   {
      const SimFieldDictionary::Entry* entry = cursor.current();
      // Any dynamic field whose name starts with these seven letters, in any case, is taken as a
      // declaration: "samplerate" would declare "$ate".
      if (compareTextNoCaseN(entry->slotName, kPrefix, prefixLength) != 0)
         continue;
      // The eighth declaration arrives with a count of 7 and fits; a ninth finds 8 and fails the
      // whole read.
      if (mSamplerCount >= MaxSamplers)
      {
         printError("Too many sampler declarations, you may only have %i", S32(MaxSamplers));
         return false;
      }
      if (std::strlen(entry->slotName) == prefixLength)
      {
         printError("sampler declarations must have a sampler name, e.g. sampler[\"diffuseMap\"]");
         return false;
      }
      // The script's sampler["diffuseMap"] is the field "samplerdiffuseMap", and dropping the
      // prefix gives "$diffuseMap". Name and texture share an index, so the count goes up last.
      mSamplerNames[mSamplerCount] = String("$") + (entry->slotName + prefixLength);
      mSamplerTextures[mSamplerCount] = entry->value() ? entry->value() : "";
      mSamplerCount++;
   }
   return true;
}

void CustomMaterial::onRemove()
{
   Parent::onRemove();
}

void CustomMaterial::mapMaterial()
{
   if (!getName() || !getName()[0])
   {
      Con::errorPrintf("Unnamed Material!  Could not map to: %s", mMapTo.chars());
      return;
   }
   // Having no texture to map to is no error and passes silently, unlike a missing name, without
   // which there is nothing to bind the texture to.
   if (mMapTo.hasNoChars())
      return;
   if (MaterialManager* manager = MaterialManager::get())
      manager->bindTextureToMaterial(mMapTo, getName());
}
