#include "scene/reflectionMatHook.h"

#include "gfx/gfxStructs.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/featureSet.h"
#include "shaderGeneration/featureType.h"

const MatHookTypeId ReflectionMaterialHook::Type("Reflection");

ReflectionMatInstance::ReflectionMatInstance(Material& material) : MatInstance(material)
{
   setFeatureAdjust(ProcessedMaterial::FeatureAdjust(this, &ReflectionMatInstance::adjustFeatures));
}

void ReflectionMatInstance::adjustFeatures(ProcessedMaterial*, U32 stage, ShaderFeatureSet& features,
                                           const ShaderFeatureSet&)
{
   if (stage != 0)
   {
      features.reset();
      return;
   }
   features.insert(MFT_ForwardShading);
   features.insert(MFT_Fog);
   features.insert(MFT_FragmentIntensity, -1);
   features.erase(MFT_RimLighting);
}

namespace
{
/// Gives the variant's first pass the source's stage-0 diffuse texture, for materials whose texture
/// is assigned to the instance rather than named by the material.
void copyDiffuseTexture(MatInstance* source, MatInstance* variant)
{
   // Slots are matched by sampler name because the variant's own pass decides where its diffuse
   // map sits. With no first pass or no source texture the variant is left as built.
   ProcessedMaterial* processed = source->processedMaterial();
   PassData* pass = variant->passAt(0);
   GFXTextureObject* diffuse = processed ? processed->getStage(0).getTex(MFT_DiffuseMap) : nullptr;
   if (!pass || !diffuse)
      return;
   for (U32 i = 0; i < PassData::MaxTexSlots; i++)
      if (pass->samplerNames[i] == String("diffuseMap"))
         pass->textures[i] = diffuse;
}
} // namespace

ReflectionMaterialHook::ReflectionMaterialHook(MatInstance* source)
{
   Material* material = source ? source->getMaterial() : nullptr;
   if (!material || !source->isValid())
      return;

   GFXRenderStateDesc desc = source->userStateDesc();
   desc.zDefined = true;
   desc.zEnable = true;
   // Translucent variants still test depth but do not write it, so they cannot hide surfaces drawn
   // after them.
   desc.zWriteEnable = !material->isTranslucent();

   ReflectionMatInstance* variant = new ReflectionMatInstance(*material);
   variant->setFeatureContext(source->featureContext());
   variant->applyUserStateDesc(desc);
   if (variant->initFeatures(source->requestedFeatures(), source->builtVertexFormat()))
   {
      // A diffuse map named by the material needs no copying; just an empty name means the texture
      // may live on the source instance.
      if (material->mDiffuseMapFilename[0].byteLength() == 0)
         copyDiffuseTexture(source, variant);
      variant->copyUserObjectFrom(source);
      mInstance = variant;
      return;
   }
   // The hook deletes what it holds, so it never holds the manager's shared warning instance.
   delete variant;
   MaterialManager* materials = MaterialManager::get();
   mInstance = materials ? materials->createWarningMatInstance() : nullptr;
}

ReflectionMaterialHook::~ReflectionMaterialHook()
{
   delete mInstance;
}
