#pragma once

// LightMatInstance: the material instance the deferred light pass draws a light with. Lights that
// are baked into light maps get one extra pass after the first, multiplying the light's shadow
// colour onto the lightmapped geometry (stencil 2); ordinary passes light the dynamic geometry
// (stencil mask 3, or 1 for a baked light). LightMaterialParam names one constant of the light
// shaders and writes it into every pass whose shader has it.

#include "gfx/gfxStateBlock.h"
#include "materials/matInstance.h"
#include "math/mPoint4.h"

class LightMatInstance;

class LightMaterialParam
{
public:
   explicit LightMaterialParam(const char* name) : mName(name) {}
   /// Finds the constant in each pass of the instance.
   void lookUp(LightMatInstance* instance);
   /// Whether some pass's shader has the constant.
   bool isValid() const;
   void set(F32 value);
   void set(const Point2F& value);
   void set(const Point3F& value);
   void set(const Point4F& value);
   const char* name() const { return mName; }

private:
   const char* mName;
   LightMatInstance* mInstance = nullptr;
   Vector<GFXShaderConstHandle*> mHandles;
};

class LightMatInstance : public MatInstance
{
   typedef MatInstance Parent;

public:
   explicit LightMatInstance(Material& material) : MatInstance(material) {}

   /// The base build and the three state blocks from the first pass's state.
   bool initFeatures(const ShaderFeatureSet& features, const GFXVertFormat* vertexFormat) override;
   bool hasPass(U32 pass) const override;
   /// Pass 0 and the material's own passes as the base; for a light baked into light maps one extra
   /// pass after them with the lightmapped-geometry state and the light's shadow-darken colour.
   bool preparePass(SceneRenderState* state, const SceneData& sceneData, U32 pass) override;

   bool isInternalPass() const { return mInternalPass; }
   GFXStateBlock* dynamicLightState() const { return mDynamicLightState.get(); }
   GFXStateBlock* staticLightState() const { return mStaticLightState.get(); }
   GFXStateBlock* lightmappedGeometryState() const { return mLightmappedGeometryState.get(); }
   /// The three state descriptions made from the first pass's.
   static void lightStateDescs(const GFXRenderStateDesc& base, GFXRenderStateDesc* dynamicLight,
                               GFXRenderStateDesc* staticLight, GFXRenderStateDesc* lightmappedGeometry);

private:
   LightMaterialParam mLightMapParams{"$lightMapParams"};
   bool mInternalPass = false;
   GFXStateBlockRef mDynamicLightState;
   GFXStateBlockRef mStaticLightState;
   GFXStateBlockRef mLightmappedGeometryState;
};
