/*
 * Connects the shader generator with its two output languages. At start-up each module gives the
 * generator a callback for its graphics adapter kinds. When such a callback runs, it installs the
 * printer, the component factory and the file extension of its language, selects the type names
 * and then enrols the features. Both languages go through the same enrolment function, so a new
 * feature is added in one place.
 */
#include "shaderGeneration/languageRegistration.h"

#include "core/module.h"
#include "shaderGeneration/GLSL/shaderCompGLSL.h"
#include "shaderGeneration/HLSL/shaderCompHLSL.h"
#include "shaderGeneration/additiveLayerFeature.h"
#include "shaderGeneration/depthFeatures.h"
#include "shaderGeneration/extrusionFeatures.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/gameEffectFeatures.h"
#include "shaderGeneration/lightingFeatures.h"
#include "shaderGeneration/normalMapFeatures.h"
#include "shaderGeneration/outputFeatures.h"
#include "shaderGeneration/reflectionFeatures.h"
#include "shaderGeneration/shaderGen.h"
#include "shaderGeneration/textureFeatures.h"
#include "shaderGeneration/vertTransformFeatures.h"

namespace
{
/// Enrols one feature per type in the fixed order; the languages differ only in instancing.
void enrolFeatures(bool hlsl)
{
   // Each call makes a new set of feature objects, so nothing is shared between two runs of this
   // function. Feature classes can leave the language to the printer, the type names and checks at
   // generation time, which is why one list serves both.
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   registry.enrolFeature(MFT_VertTransform, new VertPosition);
   registry.enrolFeature(MFT_RTLighting, new RTLightingFeat);
   // A NamedFeature is given only a text, where other types get a class of their own. Such a type
   // still matters as a flag: other features test for it in the feature set, as the rim and
   // end-zone code does with MFT_ForwardShading.
   registry.enrolFeature(MFT_IsDXTnm, new NamedFeature("DXTnm"));
   registry.enrolFeature(MFT_TexAnim, new TexAnim);
   registry.enrolFeature(MFT_InterpolatedTexAnim, new NamedFeature("InterpolatedTexAnim"));
   registry.enrolFeature(MFT_DiffuseMap, new DiffuseMapFeat);
   registry.enrolFeature(MFT_IllumMap, new IllumMapFeat);
   registry.enrolFeature(MFT_OverlayMap, new OverlayTexFeat);
   registry.enrolFeature(MFT_DiffuseColor, new DiffuseFeature);
   registry.enrolFeature(MFT_EmissiveColor, new EmissiveFeature);
   registry.enrolFeature(MFT_DiffuseVertColor, new DiffuseVertColorFeature);
   registry.enrolFeature(MFT_AlphaTest, new AlphaTest);
   registry.enrolFeature(MFT_GlowMask, new GlowMask);
   registry.enrolFeature(MFT_LightMap, new LightmapFeat);
   registry.enrolFeature(MFT_ToneMap, new TonemapFeat);
   registry.enrolFeature(MFT_VertLit, new VertLit);
   registry.enrolFeature(MFT_Parallax, new ParallaxFeat);
   registry.enrolFeature(MFT_NormalMap, new BumpFeat);
   registry.enrolFeature(MFT_DetailNormalMap, new NamedFeature("Detail Normal Map"));
   registry.enrolFeature(MFT_DetailMap, new DetailFeat);
   registry.enrolFeature(MFT_CubeMap, new ReflectCubeFeat);
   registry.enrolFeature(MFT_PixSpecular, new PixelSpecular);
   registry.enrolFeature(MFT_IsTranslucent, new NamedFeature("Translucent"));
   registry.enrolFeature(MFT_IsTranslucentZWrite, new NamedFeature("Translucent ZWrite"));
   registry.enrolFeature(MFT_Visibility, new VisibilityFeat);
   registry.enrolFeature(MFT_Fog, new FogFeat);
   registry.enrolFeature(MFT_SpecularMap, new SpecularMap);
   registry.enrolFeature(MFT_GlossMap, new NamedFeature("Gloss Map"));
   registry.enrolFeature(MFT_LightbufferMRT, new NamedFeature("Lightbuffer MRT"));
   // The render target is a constructor argument, so the same class could serve another target
   // under its own feature type.
   registry.enrolFeature(MFT_RenderTarget1_Zero, new RenderTargetZero(ShaderFeature::RenderTarget1));
   registry.enrolFeature(MFT_DiffuseMapAtlas, new NamedFeature("Diffuse Map Atlas"));
   registry.enrolFeature(MFT_NormalMapAtlas, new NamedFeature("Normal Map Atlas"));
   registry.enrolFeature(MFT_NormalsOut, new NormalsOutFeat);
   registry.enrolFeature(MFT_DepthOut, new DepthOut);
   registry.enrolFeature(MFT_EyeSpaceDepthOut, new EyeSpaceDepthOut);
   registry.enrolFeature(MFT_HDROut, new HDROut);
   registry.enrolFeature(MFT_ParaboloidVertTransform, new ParaboloidVertTransform);
   registry.enrolFeature(MFT_IsSinglePassParaboloid, new NamedFeature("Single Pass Paraboloid"));
   // In GLSL this type gets no feature from this function, so code that depends on an enrolled
   // instancing feature must allow for its absence.
   if (hlsl)
      registry.enrolFeature(MFT_UseInstancing, new NamedFeature("Hardware Instancing"));
   registry.enrolFeature(MFT_Foliage, new FoliageFeature);
   registry.enrolFeature(MFT_ParticleNormal, new ParticleNormalFeature);
   registry.enrolFeature(MFT_InterlacedPrePass, new NamedFeature("Interlaced Pre Pass"));
   registry.enrolFeature(MFT_ForwardShading, new NamedFeature("Forward Shaded Material"));
   registry.enrolFeature(MFT_ImposterVert, new ImposterVertFeature);
   // The two flare types share their code and differ in the colour variable they compare with the
   // cut-off.
   registry.enrolFeature(MFT_LensFlare, new LensFlare);
   registry.enrolFeature(MFT_LensFlareWithGlow, new LensFlareWithGlow);
   // This and MFT_EndZone below are the enrolled features that derive from PrepassReaderFeature in
   // the game's effects; the gradient and intensity features do not read the pre-pass buffer.
   registry.enrolFeature(MFT_RimLighting, new RimLighting);
   registry.enrolFeature(MFT_GradientAmbient, new GradientAmbient);
   registry.enrolFeature(MFT_EndZone, new EndZone);
   registry.enrolFeature(MFT_PlanarReflection, new PlanarReflection);
   registry.enrolFeature(MFT_FragmentIntensity, new FragmentIntensity);
   registry.enrolFeature(MFT_SoftEdges, new SoftEdges);
   registry.enrolFeature(MFT_MotionBlur, new MotionBlur);
   registry.enrolFeature(MFT_NormalExtrude, new NormalExtrude);
   registry.enrolFeature(MFT_LineExtrude, new LineExtrude);
   registry.enrolFeature(MFT_DiffuseMapSSUV, new NamedFeature("Diffuse Map SSUV"));
   registry.enrolFeature(MFT_EmissionMapSSUV, new NamedFeature("Emission Map SSUV"));
   registry.enrolFeature(MFT_ALMMap1SSUV, new NamedFeature("ALM1 Map SSUV"));
   registry.enrolFeature(MFT_ALMMap2SSUV, new NamedFeature("ALM2 Map SSUV"));
   registry.enrolFeature(MFT_ALMMapMaskSSUV, new NamedFeature("ALM Mask Map SSUV"));
   registry.enrolFeature(MFT_ProjectedDepthOut, new ProjectedDepthOut);
   registry.enrolFeature(MFT_HardwareSkinning, new HardwareSkinningFeat);
   registry.enrolFeature(MFT_SoftAnimatedAditiveFeat, new SoftAnimatedAditiveFeat);
   registry.enrolFeature(MFT_TeamTintable, new NamedFeature("Team Tintable"));
   registry.enrolFeature(MFT_ALMap1, new NamedFeature("ALM Map 1"));
   registry.enrolFeature(MFT_ALMap2, new NamedFeature("ALM Map 2"));
   registry.enrolFeature(MFT_ALMapMask, new NamedFeature("ALM Map Mask"));
   registry.enrolFeature(MFT_Wind, new WindFeat);
   registry.enrolFeature(MFT_SSDecal, new SSDecalFeat);
   registry.enrolFeature(MFT_DiffuseMapAlphaScale, new NamedFeature("Alpha Scale"));
   registry.enrolFeature(MFT_DebugFeature, new NamedFeature("DEBUG MATERIAL"));
}

// Registers the OpenGL callback once the generator exists. The dependencies are declared in the
// constructor, so they are known before any module is initialized, and they place this module
// after the feature registry and the generator.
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
      // Only the function is handed over; no feature is enrolled at this point. If there is no
      // generator, the language is left unregistered without an error.
      if (ShaderGen::get())
         ShaderGen::get()->registerLanguage(OpenGL, registerGLSLFeatures);
   }
};
ShaderGenGLSLModule gShaderGenGLSLModule;

// The HLSL counterpart, with the same start-up order. It does not depend on the GLSL module, so
// the two may be initialized in either order.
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
         // Both adapter kinds use one callback, so they get the same printer, components and
         // features. A difference between them would need a callback of its own.
         ShaderGen::get()->registerLanguage(Xenon, registerHLSLFeatures);
      }
   }
};
ShaderGenHLSLModule gShaderGenHLSLModule;
} // namespace

// Prepares the generator for GLSL. The printer, the component factory and the type names have to
// belong to the same language, because their output ends up in one shader text.
void registerGLSLFeatures(ShaderGen* generator)
{
   generator->setPrinter(new ShaderGenPrinterGLSL);
   generator->setComponentFactory(new ShaderGenComponentFactoryGLSL);
   generator->setFileExtension("glsl150");
   // Features read their type texts from ShaderTypeNames, for example float4 for a declared local,
   // so this choice decides how those types are spelled. It is not tied to the generator passed
   // in.
   selectShaderTypeNames(OpenGL);
   enrolFeatures(false);
}

// Mirrors registerGLSLFeatures step by step, so a setting added to one most likely needs its
// counterpart in the other.
void registerHLSLFeatures(ShaderGen* generator)
{
   generator->setPrinter(new ShaderGenPrinterHLSL);
   generator->setComponentFactory(new ShaderGenComponentFactoryHLSL);
   generator->setFileExtension("hlsl");
   // D3D9 stands for the HLSL spelling here, and it is passed even when the callback was
   // registered for Xenon.
   selectShaderTypeNames(D3D9);
   // The flag adds the instancing feature, the one entry that GLSL does not get.
   enrolFeatures(true);
}
