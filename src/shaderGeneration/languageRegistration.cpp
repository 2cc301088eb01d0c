#include "shaderGeneration/languageRegistration.h"

#include "core/module.h"
#include "shaderGeneration/GLSL/shaderCompGLSL.h"
#include "shaderGeneration/HLSL/shaderCompHLSL.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/shaderGen.h"
#include "shaderGeneration/vertTransformFeatures.h"

namespace
{
/// Enrols the features both languages share, in their fixed order.
void enrolFeatures(bool hlsl)
{
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   registry.enrolFeature(MFT_VertTransform, new VertPosition);
   registry.enrolFeature(MFT_IsDXTnm, new NamedFeature("DXTnm"));
   registry.enrolFeature(MFT_InterpolatedTexAnim, new NamedFeature("InterpolatedTexAnim"));
   registry.enrolFeature(MFT_DetailNormalMap, new NamedFeature("Detail Normal Map"));
   registry.enrolFeature(MFT_IsTranslucent, new NamedFeature("Translucent"));
   registry.enrolFeature(MFT_IsTranslucentZWrite, new NamedFeature("Translucent ZWrite"));
   registry.enrolFeature(MFT_GlossMap, new NamedFeature("Gloss Map"));
   registry.enrolFeature(MFT_LightbufferMRT, new NamedFeature("Lightbuffer MRT"));
   registry.enrolFeature(MFT_DiffuseMapAtlas, new NamedFeature("Diffuse Map Atlas"));
   registry.enrolFeature(MFT_NormalMapAtlas, new NamedFeature("Normal Map Atlas"));
   registry.enrolFeature(MFT_ParaboloidVertTransform, new ParaboloidVertTransform);
   registry.enrolFeature(MFT_IsSinglePassParaboloid, new NamedFeature("Single Pass Paraboloid"));
   if (hlsl)
      registry.enrolFeature(MFT_UseInstancing, new NamedFeature("Hardware Instancing"));
   registry.enrolFeature(MFT_Foliage, new FoliageFeature);
   registry.enrolFeature(MFT_InterlacedPrePass, new NamedFeature("Interlaced Pre Pass"));
   registry.enrolFeature(MFT_ForwardShading, new NamedFeature("Forward Shaded Material"));
   registry.enrolFeature(MFT_ImposterVert, new ImposterVertFeature);
   registry.enrolFeature(MFT_DiffuseMapSSUV, new NamedFeature("Diffuse Map SSUV"));
   registry.enrolFeature(MFT_EmissionMapSSUV, new NamedFeature("Emission Map SSUV"));
   registry.enrolFeature(MFT_ALMMap1SSUV, new NamedFeature("ALM1 Map SSUV"));
   registry.enrolFeature(MFT_ALMMap2SSUV, new NamedFeature("ALM2 Map SSUV"));
   registry.enrolFeature(MFT_ALMMapMaskSSUV, new NamedFeature("ALM Mask Map SSUV"));
   registry.enrolFeature(MFT_HardwareSkinning, new HardwareSkinningFeat);
   registry.enrolFeature(MFT_TeamTintable, new NamedFeature("Team Tintable"));
   registry.enrolFeature(MFT_ALMap1, new NamedFeature("ALM Map 1"));
   registry.enrolFeature(MFT_ALMap2, new NamedFeature("ALM Map 2"));
   registry.enrolFeature(MFT_ALMapMask, new NamedFeature("ALM Map Mask"));
   registry.enrolFeature(MFT_Wind, new WindFeat);
   registry.enrolFeature(MFT_DiffuseMapAlphaScale, new NamedFeature("Alpha Scale"));
   registry.enrolFeature(MFT_DebugFeature, new NamedFeature("DEBUG MATERIAL"));
}

class ShaderGenGLSLModule : public Module
{
public:
   ShaderGenGLSLModule()
   {
      addDependency(ModeInitialize, DependencyAfter, "ShaderGenFeatureMgr");
      addDependency(ModeInitialize, DependencyAfter, "ShaderGen");
   }
   const char* moduleName() const override { return "ShaderGenGLSL"; }
   void initialize() override
   {
      if (ShaderGen::get())
         ShaderGen::get()->registerLanguage(OpenGL, registerGLSLFeatures);
   }
};
ShaderGenGLSLModule gShaderGenGLSLModule;

class ShaderGenHLSLModule : public Module
{
public:
   ShaderGenHLSLModule()
   {
      addDependency(ModeInitialize, DependencyAfter, "ShaderGenFeatureMgr");
      addDependency(ModeInitialize, DependencyAfter, "ShaderGen");
   }
   const char* moduleName() const override { return "ShaderGenHLSL"; }
   void initialize() override
   {
      if (ShaderGen::get())
      {
         ShaderGen::get()->registerLanguage(D3D9, registerHLSLFeatures);
         ShaderGen::get()->registerLanguage(Xenon, registerHLSLFeatures);
      }
   }
};
ShaderGenHLSLModule gShaderGenHLSLModule;
} // namespace

void registerGLSLFeatures(ShaderGen* generator)
{
   generator->setPrinter(new ShaderGenPrinterGLSL);
   generator->setComponentFactory(new ShaderGenComponentFactoryGLSL);
   generator->setFileExtension("glsl150");
   selectShaderTypeNames(OpenGL);
   enrolFeatures(false);
}

void registerHLSLFeatures(ShaderGen* generator)
{
   generator->setPrinter(new ShaderGenPrinterHLSL);
   generator->setComponentFactory(new ShaderGenComponentFactoryHLSL);
   generator->setFileExtension("hlsl");
   selectShaderTypeNames(D3D9);
   enrolFeatures(true);
}
