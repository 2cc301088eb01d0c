#pragma once

// CustomMaterial: a material drawn with a hand-written shader named by script instead of generated
// ones, with its own sampler declarations (dynamic fields "sampler..." naming texture files), a state
// block, and a fallback material for devices below the pixel shader version it needs.

#include "console/simObjectTypes.h"
#include "materials/material.h"

class ShaderData;

class CustomMaterial : public Material
{
   typedef Material Parent;

public:
   enum
   {
      MaxSamplers = 8,
   };

   DECLARE_CONOBJECT(CustomMaterial);
   static void initPersistFields();

   CustomMaterial();

   bool onAdd() override;
   void onRemove() override;
   void mapMaterial() override;
   void onWatchedObjectDeleted(SimObject* object) override;

   /// The resolved shader, or null.
   ShaderData* shaderData() const { return mShaderData; }
   U32 samplerCount() const { return mSamplerCount; }
   /// "$" and the declared sampler name ("$diffuseMap").
   const String& samplerName(U32 index) const { return mSamplerNames[index]; }
   const String& samplerTexture(U32 index) const { return mSamplerTextures[index]; }

   F32 mVersion = 1.1f;
   /// Watched: it reads null once that material is deleted.
   Material* mFallback = nullptr;
   String mShaderDataName;
   SimObjectRef mStateBlockData;
   String mOutputTarget;
   bool mForwardLit = false;

private:
   /// Collects the sampler declarations from the dynamic fields; false on a malformed one.
   bool readSamplerDeclarations();

   ShaderData* mShaderData = nullptr;
   U32 mSamplerCount = 0;
   String mSamplerNames[MaxSamplers];
   String mSamplerTextures[MaxSamplers];
};

DefineConsoleType(TypeCustomMaterial, CustomMaterial*);
extern S32 TypeCustomMaterialRef;

ENGINE_EXPORT_FULL_DOCS(CustomMaterial);
