/*
 * Generates the GLSL text of the terrain shaders, one feature at a time, and enrols the features
 * when the generator starts on OpenGL. They cooperate through variables looked up by name: the
 * base map supplies outTexCoord, col and baseColor, parallax shifts outDetCoord<k>, and the detail
 * layer samples at the shifted place and declares detailBlend<k> and blendTotal, which the normal
 * map and additive code then read. Those lookups fix the order in which the features must write.
 * One object is enrolled per feature type, and processIndex tells it which layer k to write.
 */
#include "terrain/terrFeatureGLSL.h"

#include "core/module.h"
#include "gfx/gfxDevice.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"
#include "shaderGeneration/shaderGen.h"
#include "terrain/terrFeatureShared.h"

using namespace TerrFeature;

namespace
{
const char* const kGlslTerrainLibrary = "shaders/common/terrain/terrain.glsl";
const char* const kGlslKorvexLibrary = "shaders/common/gl/korvex.glsl";

/// The pre-pass writes detail code only for the layers whose normals it needs.
bool detailSkipped(const FeatureData& fd, S32 k)
{
   // The vertex and pixel writers both ask this, so a layer's detail code leaves the two stages
   // together. TerrainDetailMapFeatGLSL::resourceCounts repeats the condition and has to change
   // with it.
   return isPrePass(fd) && !fd.features.contains(MFT_TerrainNormalMap, k);
}
} // namespace

// --- shared variables ----------------------------------------------------------------------------

Var* TerrainFeatGLSL::detailCoordVar(Vector<ShaderComponent*>& components)
{
   // GLSL matches stage outputs to inputs by name, so the pixel input keeps the vertex side's
   // name, "out" included. Parallax, detail and normal map code all get the same variable, which
   // is how a parallax shift reaches the later samples.
   return findOrConnectElement(components, indexed("outDetCoord", processIndex).chars(), "IN", "vec4",
                               RK_TexCoord, 1, -1, true);
}

// As the code uses it, x goes to calcBlend with the layer sample, y scales the detail colour and z
// scales the parallax offset. Parallax and detail both need it, so whichever runs first creates
// it.
Var* TerrainFeatGLSL::detailInfoUniform()
{
   return findOrCreateUniform(indexed("detailIdStrengthParallax", processIndex).chars(), "vec3", 2);
}

// Parallax and the normal map feature can read the same texture in one shader; the second caller
// gets the first one's sampler instead of declaring the name twice.
Var* TerrainFeatGLSL::normalMapSampler()
{
   const String name = indexed("normalMap", processIndex);
   if (Var* sampler = findVar(name.chars()))
      return sampler;
   return newSampler(name.chars());
}

// --- base map ------------------------------------------------------------------------------------

void TerrainBaseMapFeatGLSL::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* position = findVar("inPosition", "position");
   Var* oneOverSize = findOrCreateUniform("oneOverTerrainSize", "float", 3);
   Var* texCoord = new Var("texCoord", "vec3");
   // Each @ takes the next argument in turn, so arguments must match the placeholders in number
   // and order. If oneOverTerrainSize is 1/1024, position (512, 256, 64) gives texCoord (0.5,
   // 0.25, -0.0625).
   meta->appendOp(new GenOp("   @ = @.xyz * vec3( @, @, -@ );\r\n", new DecOp(texCoord), position,
                            oneOverSize, oneOverSize, oneOverSize));

   Var* out = connectElement(components, "outTexCoord", "OUT", "vec3", RK_TexCoord, 1, -1, true);
   meta->appendOp(new GenOp("   @.xy = @.xy;\r\n", out, texCoord));
   if (fd.features.contains(MFT_TerrainSideProject))
   {
      // The z written here picks between the two side projections by how closely the normal's
      // horizontal part follows the y axis. Facing y gives 1, facing x gives 0, and 45 degrees
      // gives 0.7071 to the 10th power, about 0.03, so the xz projection takes over only near the
      // y axis.
      Var* normal = findVar("normal");
      meta->appendOp(
          new GenOp("   @.z = pow( abs( dot( normalize( vec3( @.x, @.y, 0.0 ) ), vec3( 0, 1, 0 ) ) ), "
                    "10.0 );\r\n",
                    out, normal, normal));
   }
   else
      meta->appendOp(new GenOp("   @.z = 0;\r\n", out));

   Var* squareSize = findOrCreateUniform("squareSize", "float", 3);
   Var* tangent = new Var("T", "vec3");
   // The tangent lies in the xz plane and rises by tcTangentZ over a run of squareSize: 2 and 2
   // give (0.707, 0, 0.707).
   meta->appendOp(new GenOp("   @ = normalize( vec3( @, 0.0, @ ) );\r\n", new DecOp(tangent), squareSize,
                            findVar("tcTangentZ")));
   output = meta;
}

void TerrainBaseMapFeatGLSL::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   // Fetched in the pre-pass as well, because the detail code finds outTexCoord by name to read
   // layerTex and has no fallback of its own.
   Var* texCoord = inTexCoordVar("outTexCoord", "vec3", true, meta, components);
   if (!isPrePass(fd))
   {
      Var* baseColor = new Var("baseColor", "vec4");
      meta->appendOp(new GenOp("   @ = texture( @, @.xy );\r\n", new DecOp(baseColor),
                               newSampler("baseTexMap"), texCoord));
      // The detail layers mix into col and read baseColor, so both must be in place before the
      // first of them writes its code.
      meta->appendOp(new GenOp("   @;\r\n", colorAssignment(baseColor, Mul)));
   }
   output = meta;
}

ShaderFeature::Resources TerrainBaseMapFeatGLSL::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   counts.numTexReg = 1;
   // Mirrors writePixelCode, which samples baseTexMap only outside the pre-pass; the coordinate is
   // passed on in both cases.
   counts.numTex = isPrePass(fd) ? 0 : 1;
   return counts;
}

// --- parallax ------------------------------------------------------------------------------------

TerrainParallaxMapFeatGLSL::TerrainParallaxMapFeatGLSL()
{
   // The pixel code calls parallaxOffset, a library function and not generated text, so the
   // include has to come with the feature.
   attachLibraryInclude(kGlslKorvexLibrary, kGlslKorvexLibrary);
}

void TerrainParallaxMapFeatGLSL::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   // The view vector does not depend on the layer, so the first parallax layer writes it and the
   // others find it.
   if (!findVar("outNegViewTS"))
   {
      Var* objToTangent = objectToTangentVar(components, meta);
      Var* eyePos = findOrCreateUniform("eyePos", "vec3", 2);
      Var* out = connectElement(components, "outNegViewTS", "OUT", "vec3");
      // eyePos minus position points from the surface to the eye. It is not normalised here, since
      // interpolation between vertices would not keep its length; the pixel code does that.
      meta->appendOp(new GenOp("   @ =  @ * vec3( @ - @.xyz );\r\n", out, objToTangent, eyePos,
                               findVar("inPosition", "position")));
   }
   output = meta;
}

void TerrainParallaxMapFeatGLSL::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   Var* negViewTS = findVar("negViewTS");
   if (!negViewTS)
   {
      Var* in = findOrConnectElement(components, "outNegViewTS", "IN", "vec3");
      negViewTS = new Var("negViewTS", "vec3");
      meta->appendOp(new GenOp("   @ = normalize( @ );\r\n", new DecOp(negViewTS), in));
   }
   Var* detCoord = detailCoordVar(components);
   // Moves the coordinate in place, before the detail and normal maps are sampled with it.
   // detailBlend<k> is declared later, by the detail feature, so the shift is scaled by z of the
   // detail info alone and not by coverage.
   meta->appendOp(new GenOp("   @.xy += parallaxOffset( @, @.xy, @, @.z );\r\n", detCoord, normalMapSampler(),
                            detCoord, negViewTS, detailInfoUniform()));
   output = meta;
}

ShaderFeature::Resources TerrainParallaxMapFeatGLSL::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   // The view vector is shared by the parallax layers, so the registers are charged to one layer
   // and not to each.
   if (firstOfRun(fd, MFT_TerrainParallaxMap, processIndex))
      counts.numTexReg = 4;
   // In the pre-pass TerrainNormalMapFeatGLSL counts the normalMap<k> sampler.
   if (!isPrePass(fd))
      counts.numTex = 1;
   return counts;
}

// --- detail layers -------------------------------------------------------------------------------

TerrainDetailMapFeatGLSL::TerrainDetailMapFeatGLSL()
{
   attachLibraryInclude(kGlslTerrainLibrary, kGlslTerrainLibrary);
}

void TerrainDetailMapFeatGLSL::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (detailSkipped(fd, processIndex))
   {
      // output is a member of an object that serves several layers, so a skipped layer must clear
      // it, or the code of the previous call would still be there.
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   Var* position = findVar("inPosition", "position");
   Var* eyePos = findOrCreateUniform("eyePos", "vec3", 2);
   Var* dist = findVar("dist");
   // Declared by the first layer that gets here; a second declaration in the same function would
   // not compile.
   if (!dist)
   {
      dist = new Var("dist", "float");
      meta->appendOp(new GenOp("   @ = distance( @.xyz, @ );\r\n", new DecOp(dist), position, eyePos));
   }

   Var* scaleAndFade = newUniform(indexed("detailScaleAndFade", processIndex).chars(), "vec4", 2);
   Var* detCoord = connectElement(components, indexed("outDetCoord", processIndex).chars(), "OUT", "vec4",
                                  RK_TexCoord, 1, -1, true);
   // The xyx swizzle gives height the same scale as x, which matters for the side projections,
   // where z is one of the two sample axes.
   meta->appendOp(new GenOp("   @.xyz = @ * @.xyx;\r\n", detCoord, findVar("texCoord"), scaleAndFade));
   // w fades the detail out with distance, reaching 0 at scaleAndFade.z. With z = 100 and w =
   // 0.02, a vertex at 50 gets 1, at 75 gets 0.5 and at 100 or beyond gets 0.
   meta->appendOp(new GenOp("   @.w = clamp( ( @.z - @ ) * @.w, 0.0, 1.0 );\r\n", detCoord, scaleAndFade,
                            dist, scaleAndFade));
   output = meta;
}

void TerrainDetailMapFeatGLSL::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   const S32 k = processIndex;
   if (detailSkipped(fd, k))
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   Var* texCoord = findVar("outTexCoord");

   Var* layerSample = findVar("layerSample");
   if (!layerSample)
   {
      Var* layerTex = newSampler("layerTex");
      layerSample = new Var("layerSample", "vec4");
      // Turns a normalised channel back into a whole number: a stored 3/255 becomes 3. Rounding
      // removes float error. One sample serves all the layers in the shader, hence the lookup
      // before it.
      meta->appendOp(new GenOp("   @ = round( texture( @, @.xy ) * 255.0f );\r\n", new DecOp(layerSample),
                               layerTex, texCoord));
   }

   Var* layerSize = findOrCreateUniform("layerSize", "float", 3);
   Var* detCoord = detailCoordVar(components);
   Var* detailInfo = detailInfoUniform();

   Var* detailBlend = new Var(indexed("detailBlend", k).chars(), "float");
   // Coverage is worked out at the terrain-wide coordinate and not at the detail coordinate, so a
   // parallax shift moves the texture but not the layer's borders.
   meta->appendOp(new GenOp("   @ = calcBlend( @.x, @.xy, @, @ );\r\n", new DecOp(detailBlend), detailInfo,
                            texCoord, layerSize, layerSample));

   Var* blendTotal = findVar("blendTotal");
   if (!blendTotal)
   {
      blendTotal = new Var("blendTotal", "float");
      meta->appendOp(new GenOp("   @ = 0.0;\r\n", new DecOp(blendTotal)));
   }
   // Coverage adds up here: layers at 0.3 and 0.5 give 0.8. TerrainAdditiveFeatGLSL writes this
   // total to alpha.
   meta->appendOp(new GenOp("   @ += @;\r\n", blendTotal, detailBlend));

   // The pre-pass stops at the blend values, which the normal map code needs; the base map
   // declares no baseColor there to build a colour from.
   if (isPrePass(fd))
   {
      output = meta;
      return;
   }

   Var* detailColor = findVar("detailColor");
   if (!detailColor)
   {
      detailColor = new Var("detailColor", "vec4");
      meta->appendOp(new GenOp("   @;\r\n", new DecOp(detailColor)));
   }
   Var* detailMap = newSampler(indexed("detailMap", k).chars());
   // The branch only saves work. Without it the block below runs for every pixel, and a blend of 0
   // makes the mix return col unchanged.
   if (pixelShaderHasBranches())
      meta->appendOp(new GenOp("   if ( @ > 0.0f )\r\n", detailBlend));
   meta->appendOp(new GenOp("   {\r\n"));
   if (fd.features.contains(MFT_TerrainSideProject, k))
      meta->appendOp(
          new GenOp("      @ = ( mix( texture( @, @.yz ), texture( @, @.xz ), @.z ) * 2.0 ) - 1.0;\r\n",
                    detailColor, detailMap, detCoord, detailMap, detCoord, texCoord));
   else
      meta->appendOp(
          new GenOp("      @ = ( texture( @, @.xy ) * 2.0 ) - 1.0;\r\n", detailColor, detailMap, detCoord));
   // The sample was moved from 0..1 to -1..1, so mid grey changes nothing. A sample of 0.75
   // becomes 0.5, and with strength 0.4 and fade 0.5 ends as 0.1.
   meta->appendOp(new GenOp("      @ *= @.y * @.w;\r\n", detailColor, detailInfo, detCoord));
   Var* color = findVar("col");
   // The detail is added to baseColor and not to col, so a fully covering layer replaces what
   // earlier layers left instead of piling onto it.
   meta->appendOp(new GenOp("      @ = mix( @, @ + @, @ );\r\n", color, color, findVar("baseColor"),
                            detailColor, detailBlend));
   meta->appendOp(new GenOp("   }\r\n"));
   output = meta;
}

ShaderFeature::Resources TerrainDetailMapFeatGLSL::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   const S32 k = processIndex;
   if (isPrePass(fd))
   {
      if (!fd.features.contains(MFT_TerrainNormalMap, k))
         return counts;
      counts.numTexReg = 1;
      if (firstOfRun(fd, MFT_TerrainNormalMap, k))
         counts.numTex = 1;
      return counts;
   }
   // layerTex is sampled once per shader, so one layer pays for it on top of its own detailMap<k>:
   // three layers take 2 + 1 + 1 = 4 samplers.
   counts.numTex = firstOfRun(fd, MFT_TerrainDetailMap, k) ? 2 : 1;
   counts.numTexReg = 1;
   return counts;
}

// --- normal maps (pre-pass only) -----------------------------------------------------------------

void TerrainNormalMapFeatGLSL::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (!isPrePass(fd))
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   outViewToTangentVar(components, meta, fd);
   output = meta;
}

void TerrainNormalMapFeatGLSL::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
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
      gbNormal = new Var("gbNormal", "vec3");
      // The first normal-mapped layer sets the starting normal; later layers mix over whatever
      // gbNormal holds by then.
      meta->appendOp(new GenOp("   @ = @[2];\r\n", new DecOp(gbNormal), viewToTangent));
   }

   // Declared by the detail feature for this same layer, which must have written its code first.
   // In the pre-pass detailSkipped keeps that code for normal-mapped layers.
   Var* detailBlend = findVar(indexed("detailBlend", processIndex).chars());
   if (pixelShaderHasBranches())
      meta->appendOp(new GenOp("   if ( @ > 0.0f )\r\n", detailBlend));
   meta->appendOp(new GenOp("   {\r\n"));

   Var* normalMap = normalMapSampler();
   Var* detCoord = detailCoordVar(components);
   LangElement* sample;
   if (fd.features.contains(MFT_TerrainSideProject, processIndex))
      sample = new GenOp("mix( texture( @, @.yz ), texture( @, @.xz ), @.z )", normalMap, detCoord, normalMap,
                         detCoord, findVar("outTexCoord"));
   else
      sample = new GenOp("texture(@, @.xy)", normalMap, detCoord);

   // Each layer declares a bumpNormal of its own; the braces around the block keep these equal
   // names from clashing.
   Var* bumpNormal = new Var("bumpNormal", "vec4");
   meta->appendOp(unpackNormal(sample, new DecOp(bumpNormal), bumpNormal, fd));
   // The smaller of coverage and distance fade decides: blend 0.8 with fade 0.25 moves gbNormal a
   // quarter of the way.
   meta->appendOp(new GenOp("      @ = mix( @, @.xyz * @, min( @, @.w ) );\r\n", gbNormal, gbNormal,
                            bumpNormal, viewToTangent, detailBlend, detCoord));
   meta->appendOp(new GenOp("   }\r\n"));
   output = meta;
}

ShaderFeature::Resources TerrainNormalMapFeatGLSL::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   if (!isPrePass(fd))
      return counts;
   counts.numTex = 1;
   // The view-to-tangent input is shared by the layers, so its registers are counted once.
   if (firstOfRun(fd, MFT_TerrainNormalMap, processIndex))
      counts.numTexReg = 3;
   return counts;
}

// --- light map -----------------------------------------------------------------------------------

void TerrainLightMapFeatGLSL::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* texCoord = findVar("outTexCoord");
   if (!texCoord)
   {
      output = nullptr;
      return;
   }
   // The lighting features take the mask as four lights' factors: the light map's colour masks the
   // first three, the fourth stays lit.
   Var* lightMask = new Var("lightMask", "vec4");
   output = new GenOp("   @ = vec4( texture( @, @.xy ).rgb, 1.0 );\r\n", new DecOp(lightMask),
                      newSampler("lightMapTex"), texCoord);
}

ShaderFeature::Resources TerrainLightMapFeatGLSL::resourceCounts(const FeatureData&)
{
   Resources counts;
   counts.numTex = 1;
   return counts;
}

// --- additive passes -----------------------------------------------------------------------------

void TerrainAdditiveFeatGLSL::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* color = findVar("col");
   Var* blendTotal = findVar("blendTotal");
   // Both come from earlier features: col from the base map and blendTotal from the detail layers.
   // This code must follow the last detail layer, or alpha would miss part of the coverage.
   if (!color || !blendTotal)
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   // Drops pixels that no layer of this pass covers: a total of 0 is discarded, 0.0001 or more is
   // kept.
   meta->appendOp(new GenOp("   if ( @ - 0.0001 < 0.0 ) discard;\r\n", blendTotal));
   meta->appendOp(new GenOp("   @.a = @;\r\n", color, blendTotal));
   output = meta;
}

// --- registration --------------------------------------------------------------------------------

void enrolTerrainFeaturesGLSL()
{
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   // Enrolled under the same feature types as the HLSL set, so the registry serves one language at
   // a time.
   registry.enrolFeature(MFT_TerrainBaseMap, new TerrainBaseMapFeatGLSL);
   registry.enrolFeature(MFT_TerrainParallaxMap, new TerrainParallaxMapFeatGLSL);
   registry.enrolFeature(MFT_TerrainDetailMap, new TerrainDetailMapFeatGLSL);
   registry.enrolFeature(MFT_TerrainNormalMap, new TerrainNormalMapFeatGLSL);
   registry.enrolFeature(MFT_TerrainLightMap, new TerrainLightMapFeatGLSL);
   // Side projection has no code of its own; the other features test for its presence and change
   // what they write.
   registry.enrolFeature(MFT_TerrainSideProject, new NamedFeature("Terrain Side Projection"));
   registry.enrolFeature(MFT_TerrainAdditive, new TerrainAdditiveFeatGLSL);
}

namespace
{
void extendGLSL(ShaderGen*)
{
   enrolTerrainFeaturesGLSL();
}

/// Adds the terrain's features to the GLSL language, enrolled whenever the generator starts on an
/// OpenGL device.
class TerrainFeatGLSLModule : public Module
{
public:
   TerrainFeatGLSLModule()
   {
      // initialize needs the generator, and the enrolment it sets up needs the registry, so both
      // modules must come first.
      addDependency(ModeInitialize, DependencyAfter, "ShaderGenFeatureMgr");
      addDependency(ModeInitialize, DependencyAfter, "ShaderGenGLSL");
   }
   const char* moduleName() const override { return "TerrainFeatGLSL"; }
   void initialize() override
   {
      // Nothing is enrolled yet at this point; extendGLSL is only handed over, and without a
      // generator the step is skipped.
      if (ShaderGen::get())
         ShaderGen::get()->addLanguageExtension(OpenGL, extendGLSL);
   }
};
TerrainFeatGLSLModule gTerrainFeatGLSLModule;
} // namespace
