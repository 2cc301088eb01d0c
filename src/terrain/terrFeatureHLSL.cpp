/*
 * Generates the HLSL text of the terrain shaders and enrols the features for the D3D9 and Xenon
 * adapter types. The base map writes first and provides texCoord, col and baseColor; each detail
 * layer then adds its coverage to the shader and mixes in its colour, and the normal map and
 * additive code read the blend values it leaves behind. Variables are shared by name through
 * findVar, so renaming one means changing each feature that looks it up. Parallax is only a
 * registered name here: the detail feature tests for it and writes the shift itself.
 */
#include "terrain/terrFeatureHLSL.h"

#include "core/module.h"
#include "gfx/gfxDevice.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"
#include "shaderGeneration/shaderGen.h"
#include "terrain/terrFeatureShared.h"

using namespace TerrFeature;

// --- shared variables ----------------------------------------------------------------------------

Var* TerrainFeatHLSL::detailCoordVar(Vector<ShaderComponent*>& components)
{
   // The vertex side declares its output under this same name. Detail and normal map code share
   // the variable, so a parallax shift made by the first also moves the samples of the second.
   return findOrConnectElement(components, indexed("detCoord", processIndex).chars(), "IN", "float4",
                               RK_TexCoord, 1, -1, true);
}

// In the detail code x is passed to calcBlend, y multiplies the detail colour and z multiplies the
// parallax offset.
Var* TerrainFeatHLSL::detailInfoUniform()
{
   return findOrCreateUniform(indexed("detailIdStrengthParallax", processIndex).chars(), "float3", 2);
}

// With parallax on, the detail feature has already declared this sampler when the normal map
// feature asks for it; the lookup makes them share it.
Var* TerrainFeatHLSL::normalMapSampler()
{
   const String name = indexed("normalMap", processIndex);
   if (Var* sampler = findVar(name.chars()))
      return sampler;
   return newSampler(name.chars());
}

// --- base map ------------------------------------------------------------------------------------

void TerrainBaseMapFeatHLSL::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* position = findVar("inPosition", "position");
   Var* oneOverSize = findOrCreateUniform("oneOverTerrainSize", "float", 3);
   Var* texCoord = new Var("texCoord", "float3");
   // The same factor is used on all three axes, so proportions are kept, and height is negated.
   // With a factor of 1/2048, position (1024, 512, 128) becomes (0.5, 0.25, -0.0625).
   meta->appendOp(new GenOp("   @ = @.xyz * float3( @, @, -@ );\r\n", new DecOp(texCoord), position,
                            oneOverSize, oneOverSize, oneOverSize));

   Var* out = connectElement(components, "outTexCoord", "OUT", "float3", RK_TexCoord, 1, -1, true);
   meta->appendOp(new GenOp("   @.xy = @.xy;\r\n", out, texCoord));
   if (fd.features.contains(MFT_TerrainSideProject))
   {
      // The power sharpens the change between the side projections. A normal whose horizontal part
      // lies 30 degrees off the y axis has a dot of 0.866 and gets about 0.24; at 60 degrees the
      // dot is 0.5 and the result about 0.001.
      Var* normal = findVar("normal");
      meta->appendOp(
          new GenOp("   @.z = pow( abs( dot( normalize( float3( @.x, @.y, 0 ) ), float3( 0, 1, 0 ) ) ), "
                    "10.0 );\r\n",
                    out, normal, normal));
   }
   else
      meta->appendOp(new GenOp("   @.z = 0;\r\n", out));

   Var* squareSize = findOrCreateUniform("squareSize", "float", 3);
   Var* tangent = new Var("T", "float3");
   // A vector in the xz plane with slope tcTangentZ / squareSize; flat ground, where tcTangentZ is
   // 0, gives (1, 0, 0).
   meta->appendOp(new GenOp("   @ = normalize( float3( @, 0, @ ) );\r\n", new DecOp(tangent), squareSize,
                            findVar("tcTangentZ")));
   output = meta;
}

void TerrainBaseMapFeatHLSL::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   // Needed even when no colour is written: in the pre-pass the detail layers still read layerTex
   // at this coordinate.
   Var* texCoord = inTexCoordVar("texCoord", "float3", true, meta, components);
   if (!isPrePass(fd))
   {
      Var* baseColor = new Var("baseColor", "float4");
      meta->appendOp(new GenOp("   @ = tex2D( @, @.xy );\r\n", new DecOp(baseColor), newSampler("baseTexMap"),
                               texCoord));
      // Leaves col set for the detail layers, which blend into it, and baseColor declared, which
      // they add their detail to.
      meta->appendOp(new GenOp("   @;\r\n", colorAssignment(baseColor, Mul)));
   }
   output = meta;
}

ShaderFeature::Resources TerrainBaseMapFeatHLSL::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   counts.numTexReg = 1;
   // The pre-pass branch of writePixelCode declares no sampler, so none is counted.
   counts.numTex = isPrePass(fd) ? 0 : 1;
   return counts;
}

// --- detail layers -------------------------------------------------------------------------------

TerrainDetailMapFeatHLSL::TerrainDetailMapFeatHLSL()
    : mKorvexInclude(new ShaderIncludeDependency(Korvex::Path("shaders/common/korvex.hlsl"))),
      mTerrainInclude(new ShaderIncludeDependency(Korvex::Path("shaders/common/terrain/terrain.hlsl")))
{
   attachDependency(mKorvexInclude);
   attachDependency(mTerrainInclude);
}

// The feature creates both include objects and frees them. attachDependency is given the bare
// pointers, so the objects have to live as long as the feature does.
TerrainDetailMapFeatHLSL::~TerrainDetailMapFeatHLSL()
{
   delete mKorvexInclude;
   delete mTerrainInclude;
}

void TerrainDetailMapFeatHLSL::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* position = findVar("inPosition", "position");
   Var* eyePos = findOrCreateUniform("eyePos", "float3", 2);

   // The pixel code makes the same test without a layer index, so the output written here and the
   // input read there appear together. The findVar check lets only the first layer write it.
   if (fd.features.contains(MFT_TerrainParallaxMap) && !findVar("outNegViewTS"))
   {
      Var* objToTangent = objectToTangentVar(components, meta);
      Var* out = connectElement(components, "outNegViewTS", "OUT", "float3");
      // Gives the direction from the surface to the eye in tangent space, with its length left as
      // it is; the pixel code normalises it after interpolation.
      meta->appendOp(
          new GenOp("   @ = mul( @, float3( @ - @.xyz ) );\r\n", out, objToTangent, eyePos, position));
   }

   Var* dist = findVar("dist");
   if (!dist)
   {
      dist = new Var("dist", "float");
      meta->appendOp(new GenOp("   @ = distance( @.xyz, @ );\r\n", new DecOp(dist), position, eyePos));
   }

   // The name carries the layer index, so each layer gets its own uniform and no lookup is needed,
   // unlike eyePos, which the layers share.
   Var* scaleAndFade = newUniform(indexed("detailScaleAndFade", processIndex).chars(), "float4", 2);
   Var* detCoord = connectElement(components, indexed("detCoord", processIndex).chars(), "OUT", "float4",
                                  RK_TexCoord, 1, -1, true);
   meta->appendOp(new GenOp("   @.xyz = @ * @.xyx;\r\n", detCoord, findVar("texCoord"), scaleAndFade));
   // A linear fade that ends at distance scaleAndFade.z. With z = 200 and w = 0.01, distance 100
   // gives 1, 150 gives 0.5, and the clamp holds anything past 200 at 0.
   meta->appendOp(new GenOp("   @.w = clamp( ( @.z - @ ) * @.w, 0.0, 1.0 );\r\n", detCoord, scaleAndFade,
                            dist, scaleAndFade));
   output = meta;
}

void TerrainDetailMapFeatHLSL::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const S32 k = processIndex;
   // Declared by the base map's pixel code, which must have run before this; there is no check for
   // a missing one.
   Var* texCoord = findVar("texCoord");

   Var* negViewTS = findVar("negViewTS");
   // Set up by the first layer in a shader with parallax, even if that layer has none itself, and
   // found by the later ones.
   if (!negViewTS && fd.features.contains(MFT_TerrainParallaxMap))
   {
      Var* in = findOrConnectElement(components, "outNegViewTS", "IN", "float3");
      negViewTS = new Var("negViewTS", "float3");
      meta->appendOp(new GenOp("   @ = normalize( @ );\r\n", new DecOp(negViewTS), in));
   }

   Var* layerSample = findVar("layerSample");
   if (!layerSample)
   {
      Var* layerTex = newSampler("layerTex");
      layerSample = new Var("layerSample", "float4");
      // The layer texture holds whole numbers in normalised channels: 7 is read as 7/255 and comes
      // back as 7. Later layers reuse the sample instead of reading the texture again.
      meta->appendOp(new GenOp("   @ = round( tex2D( @, @.xy ) * 255.0f );\r\n", new DecOp(layerSample),
                               layerTex, texCoord));
   }

   Var* layerSize = findOrCreateUniform("layerSize", "float", 3);
   Var* detCoord = detailCoordVar(components);
   Var* detailInfo = detailInfoUniform();

   Var* detailBlend = new Var(indexed("detailBlend", k).chars(), "float");
   // Uses the terrain-wide texCoord, so the coverage stays put when parallax moves detCoord
   // further down.
   meta->appendOp(new GenOp("   @ = calcBlend( @.x, @.xy, @, @ );\r\n", new DecOp(detailBlend), detailInfo,
                            texCoord, layerSize, layerSample));

   Var* blendTotal = findVar("blendTotal");
   if (!blendTotal)
   {
      blendTotal = new Var("blendTotal", "float");
      meta->appendOp(new GenOp("   @ = 0;\r\n", new DecOp(blendTotal)));
   }
   // The total is the strongest single coverage, not a sum: layers at 0.3 and 0.5 give 0.5, so it
   // stays within the range of the individual blends.
   meta->appendOp(new GenOp("   @ = max( @, @ );\r\n", blendTotal, blendTotal, detailBlend));

   // Must come before the samples below, and after detailBlend<k>, which scales the shift so that
   // it dies away where the layer thins out: z = 0.04 at blend 0.5 shifts with 0.02.
   if (fd.features.contains(MFT_TerrainParallaxMap, k))
      meta->appendOp(new GenOp("   @.xy += parallaxOffset( @, @.xy, @, @.z * @ );\r\n", detCoord,
                               normalMapSampler(), detCoord, negViewTS, detailInfo, detailBlend));

   if (isPrePass(fd))
   {
      // A layer without a normal map still covers those below it, so it pulls the normal back
      // towards the plain surface one. If gbNormal does not exist yet, no bump has been mixed in
      // and there is nothing to undo.
      Var* gbNormal = findVar("gbNormal");
      if (gbNormal && !fd.features.contains(MFT_TerrainNormalMap, k))
         meta->appendOp(new GenOp("   @ = lerp( @, @[2], min( @, @.w ) );\r\n", gbNormal, gbNormal,
                                  viewToTangentVar(components), detailBlend, detCoord));
      output = meta;
      return;
   }

   Var* detailColor = findVar("detailColor");
   if (!detailColor)
   {
      detailColor = new Var("detailColor", "float4");
      meta->appendOp(new GenOp("   @;\r\n", new DecOp(detailColor)));
   }
   Var* detailMap = newSampler(indexed("detailMap", k).chars());
   // Skips the texture reads where the layer is absent. Without branch support the braces alone
   // are written and the result is the same, as lerp with 0 returns col.
   if (pixelShaderHasBranches())
      meta->appendOp(new GenOp("   if ( @ > 0.0f )\r\n", detailBlend));
   meta->appendOp(new GenOp("   {\r\n"));
   if (fd.features.contains(MFT_TerrainSideProject, k))
      meta->appendOp(
          new GenOp("      @ = ( lerp( tex2D( @, @.yz ), tex2D( @, @.xz ), @.z ) * 2.0 ) - 1.0;\r\n",
                    detailColor, detailMap, detCoord, detailMap, detCoord, texCoord));
   else
      meta->appendOp(
          new GenOp("      @ = ( tex2D( @, @.xy ) * 2.0 ) - 1.0;\r\n", detailColor, detailMap, detCoord));
   // Detail both brightens and darkens: a sample of 0.25 becomes -0.5, and with strength 0.6 and
   // fade 1 subtracts 0.3 from the base colour.
   meta->appendOp(new GenOp("      @ *= @.y * @.w;\r\n", detailColor, detailInfo, detCoord));
   Var* color = findVar("col");
   // At blend 1 the result is baseColor plus this layer's detail, whatever earlier layers put in
   // col; at lower blends the earlier layers show through, so layer order matters.
   meta->appendOp(new GenOp("      @ = lerp( @, @ + @, @ );\r\n", color, color, findVar("baseColor"),
                            detailColor, detailBlend));
   meta->appendOp(new GenOp("   }\r\n"));
   output = meta;
}

ShaderFeature::Resources TerrainDetailMapFeatHLSL::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   const S32 k = processIndex;
   // Layer 0 is charged for what the layers share, such as the layerTex sampler. Without parallax,
   // three layers outside the pre-pass come to 2 + 1 + 1 = 4 samplers.
   if (k == 0)
   {
      counts.numTex += 1;
      if (fd.features.contains(MFT_TerrainParallaxMap))
         counts.numTexReg += 4;
   }
   // detailMap<k> is sampled for colour only, and the pre-pass returns before that point.
   if (!isPrePass(fd))
      counts.numTex += 1;
   if (fd.features.contains(MFT_TerrainParallaxMap, k))
      counts.numTex += 1;
   counts.numTexReg += 1;
   return counts;
}

// --- normal maps (pre-pass only) -----------------------------------------------------------------

void TerrainNormalMapFeatHLSL::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (!isPrePass(fd))
   {
      // Normals are written by the pre-pass alone. Clearing output matters because the same object
      // may hold code from an earlier call.
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   outViewToTangentVar(components, meta, fd);
   output = meta;
}

void TerrainNormalMapFeatHLSL::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (!isPrePass(fd))
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   Var* viewToTangent = viewToTangentVar(components);
   Var* gbNormal = findVar("gbNormal");
   if (!gbNormal)
   {
      // Starts from the matrix's third row, the surface normal without any bump, so pixels with
      // zero blend keep it.
      gbNormal = new Var("gbNormal", "float3");
      meta->appendOp(new GenOp("   @ = @[2];\r\n", new DecOp(gbNormal), viewToTangent));
   }

   Var* detailBlend = findVar(indexed("detailBlend", processIndex).chars());
   if (pixelShaderHasBranches())
      meta->appendOp(new GenOp("   if ( @ > 0.0f )\r\n", detailBlend));
   meta->appendOp(new GenOp("   {\r\n"));

   Var* normalMap = normalMapSampler();
   Var* detCoord = detailCoordVar(components);
   LangElement* sample;
   if (fd.features.contains(MFT_TerrainSideProject, processIndex))
      sample = new GenOp("lerp( tex2D( @, @.yz ), tex2D( @, @.xz ), @.z )", normalMap, detCoord, normalMap,
                         detCoord, findVar("texCoord"));
   else
      sample = new GenOp("tex2D(@, @.xy)", normalMap, detCoord);

   // Declared inside the braces, so every normal-mapped layer can use the same name.
   Var* bumpNormal = new Var("bumpNormal", "float4");
   meta->appendOp(unpackNormal(sample, new DecOp(bumpNormal), bumpNormal, fd));
   // With the vector on the left, mul combines the matrix rows: a flat bump (0, 0, 1) returns the
   // third row, the value gbNormal started from. The weight is the lesser of coverage and distance
   // fade, so far-off bumps vanish even under full coverage.
   meta->appendOp(new GenOp("      @ = lerp( @, mul( @.xyz, @ ), min( @, @.w ) );\r\n", gbNormal, gbNormal,
                            bumpNormal, viewToTangent, detailBlend, detCoord));
   meta->appendOp(new GenOp("   }\r\n"));
   output = meta;
}

ShaderFeature::Resources TerrainNormalMapFeatHLSL::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   if (!isPrePass(fd))
      return counts;
   counts.numTex = 1;
   // When parallax is present, the detail feature's count for layer 0 already includes shared
   // registers, so they are not added again here.
   if (!fd.features.contains(MFT_TerrainParallaxMap) && firstOfRun(fd, MFT_TerrainNormalMap, processIndex))
      counts.numTexReg = 3;
   return counts;
}

// --- light map -----------------------------------------------------------------------------------

void TerrainLightMapFeatHLSL::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* texCoord = findVar("texCoord");
   // Without the base map's coordinate there is nowhere to sample, and the feature writes no code.
   if (!texCoord)
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   Var* lightMapTex = newSampler("lightMapTex");
   Var* lightMask = findVar("lightMask");
   // A mask left by other code is kept; otherwise it starts at 1 in all four channels, so the ones
   // not written below stay lit.
   if (!lightMask)
   {
      lightMask = new Var("lightMask", "float4");
      meta->appendOp(new GenOp("   @ = 1;\r\n", new DecOp(lightMask)));
   }
   // Only the first channel takes the light map, and only its red value, unlike the GLSL set,
   // which fills three channels from the colour.
   meta->appendOp(new GenOp("   @[0] = tex2D( @, @.xy ).r;\r\n", lightMask, lightMapTex, texCoord));
   output = meta;
}

ShaderFeature::Resources TerrainLightMapFeatHLSL::resourceCounts(const FeatureData&)
{
   Resources counts;
   counts.numTex = 1;
   return counts;
}

// --- additive passes -----------------------------------------------------------------------------

void TerrainAdditiveFeatHLSL::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* color = findVar("col");
   Var* blendTotal = findVar("blendTotal");
   // Needs the colour and the finished total, so it has to write after all the detail layers of
   // the pass.
   if (!color || !blendTotal)
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   // clip drops the pixel when its argument is below zero, so pixels without coverage go and those
   // at 0.0001 or more remain.
   meta->appendOp(new GenOp("   clip( @ - 0.0001 );\r\n", blendTotal));
   // Alpha carries the coverage by which the pass is blended over earlier ones.
   meta->appendOp(new GenOp("   @.a = @;\r\n", color, blendTotal));
   output = meta;
}

// --- registration --------------------------------------------------------------------------------

void enrolTerrainFeaturesHLSL()
{
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   registry.enrolFeature(MFT_TerrainBaseMap, new TerrainBaseMapFeatHLSL);
   // Only a name is enrolled, because TerrainDetailMapFeatHLSL writes the parallax code. The GLSL
   // set has a full feature under this type.
   registry.enrolFeature(MFT_TerrainParallaxMap, new NamedFeature("Terrain Parallax Texture"));
   registry.enrolFeature(MFT_TerrainDetailMap, new TerrainDetailMapFeatHLSL);
   registry.enrolFeature(MFT_TerrainNormalMap, new TerrainNormalMapFeatHLSL);
   registry.enrolFeature(MFT_TerrainLightMap, new TerrainLightMapFeatHLSL);
   registry.enrolFeature(MFT_TerrainSideProject, new NamedFeature("Terrain Side Projection"));
   registry.enrolFeature(MFT_TerrainAdditive, new TerrainAdditiveFeatHLSL);
}

namespace
{
void extendHLSL(ShaderGen*)
{
   enrolTerrainFeaturesHLSL();
}

/// Adds the terrain's features to the HLSL language, enrolled whenever the generator starts on a
/// Direct3D device.
class TerrainFeatHLSLModule : public Module
{
public:
   TerrainFeatHLSLModule()
   {
      // Both modules have to be initialised first: one provides the registry, the other the
      // generator's HLSL side.
      addDependency(ModeInitialize, DependencyAfter, "ShaderGenFeatureMgr");
      addDependency(ModeInitialize, DependencyAfter, "ShaderGenHLSL");
   }
   const char* moduleName() const override { return "TerrainFeatHLSL"; }
   void initialize() override
   {
      if (ShaderGen::get())
      {
         // One extension function serves both adapter types. It is called later, when the
         // generator starts on one of them, not here.
         ShaderGen::get()->addLanguageExtension(D3D9, extendHLSL);
         ShaderGen::get()->addLanguageExtension(Xenon, extendHLSL);
      }
   }
};
TerrainFeatHLSLModule gTerrainFeatHLSLModule;
} // namespace
