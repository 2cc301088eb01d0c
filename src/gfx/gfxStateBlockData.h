#pragma once

// Render states described by scripts. A GFXStateBlockData holds a render-state description whose
// fields scripts set by name, and names up to 16 GFXSamplerStateData objects whose sampler
// descriptions it copies into its own once, when it is added to the sim. Materials and post effects
// look them up by name and hand the description to the device.

#include "console/simObject.h"
#include "gfx/gfxStructs.h"

class GFXSamplerStateData : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GFXSamplerStateData);
   static void initPersistFields();

   const GFXSamplerDesc& samplerDesc() const { return mState; }

private:
   GFXSamplerDesc mState;
};

class GFXStateBlockData : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GFXStateBlockData);
   static void initPersistFields();

   GFXStateBlockData();
   /// Copies the named samplers' descriptions into the state.
   bool onAdd() override;

   const GFXRenderStateDesc& state() const { return mState; }
   /// Once a sampler-state object the entries name is deleted, every entry naming it is empty.
   void onWatchedObjectDeleted(SimObject* object) override;

private:
   GFXRenderStateDesc mState;
   GFXSamplerStateData* mSamplerStates[GFXRenderStateDesc::SamplerCount];
};

extern S32 TypeGFXSamplerStateDataRef;
extern S32 TypeGFXStateBlockDataRef;

ENGINE_EXPORT_FULL_DOCS(GFXSamplerStateData);
ENGINE_EXPORT_FULL_DOCS(GFXStateBlockData);
