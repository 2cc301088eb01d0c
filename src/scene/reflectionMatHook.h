#pragma once

// The reflection variant of a material instance: the same material drawn forward-shaded with fog in
// one pass, kept on the instance by a hook so that reflection renders build it once.

#include "materials/matInstance.h"

class ReflectionMatInstance : public MatInstance
{
   typedef MatInstance Parent;

public:
   explicit ReflectionMatInstance(Material& material);

private:
   /// Stage 0 is forward-shaded with fog and intensity and without rim light; later stages go.
   void adjustFeatures(ProcessedMaterial* processed, U32 stage, ShaderFeatureSet& features,
                       const ShaderFeatureSet& requested);
};

class ReflectionMaterialHook : public MatInstanceHook
{
public:
   static const MatHookTypeId Type;

   /// Builds the variant of an initialised source; one that fails to build is replaced by a
   /// warning instance of the hook's own.
   explicit ReflectionMaterialHook(MatInstance* source);
   ~ReflectionMaterialHook() override;
   ReflectionMaterialHook(const ReflectionMaterialHook&) = delete;
   ReflectionMaterialHook& operator=(const ReflectionMaterialHook&) = delete;
   const MatHookTypeId& getHookType() const override { return Type; }

   /// The variant; null when the source was not initialised and no warning instance exists.
   MatInstance* matInstance() const { return mInstance; }

private:
   MatInstance* mInstance = nullptr;
};
