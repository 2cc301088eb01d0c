/*
 * Writes the shader code for a material's colour textures, emission, vertex colour, alpha test and
 * constant outputs. The features build GenOp lines whose "@" marks are filled in order by the
 * arguments that follow, and leave the result in output, which ShaderGen::processFeatures appends
 * to the shader. Features of one stage find each other's work by variable name, such as "col",
 * "vertColor" or "emissiveColor", so names and feature order matter. The bind methods hand the
 * stage's textures to the render pass.
 */
#include "shaderGeneration/textureFeatures.h"

#include "gfx/gfxDevice.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
/// The stage's texture for the type bound under the sampler name, when the stage has one.
void bindStageTexture(MaterialStageData& stageData, const MaterialFeatureType& type, const char* samplerName,
                      PassData& passData, U32& texIndex)
{
   // Without a texture nothing is bound and texIndex keeps its value, so the next feature uses the
   // same slot.
   if (GFXTextureObject* texture = stageData.getTex(type))
      ShaderFeatureCommon::bindSlot(passData, texIndex, TexKindNone, samplerName, texture);
}
} // namespace

// --- DiffuseFeature ------------------------------------------------------------------------------

void DiffuseFeature::writePixelCode(Vector<ShaderComponent*>&, const FeatureData& fd)
{
   // The team colour is a second multiplication after the material colour, so a team colour of 1
   // in each channel leaves the result unchanged.
   MultiLine* meta = new MultiLine;
   Var* color = ShaderFeatureCommon::newUniform("diffuseMaterialColor", ShaderTypeNames::float4, 2);
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, Mul)));
   if (fd.features.contains(MFT_TeamTintable))
   {
      Var* team = ShaderFeatureCommon::newUniform("teamColor", ShaderTypeNames::float4, 2);
      meta->appendOp(new GenOp("   @;\r\n", colorAssignment(team, Mul)));
   }
   output = meta;
}

// --- DiffuseMapFeat ------------------------------------------------------------------------------

void DiffuseMapFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool texAnim = fd.features.contains(MFT_TexAnim);
   const bool screenSpace = fd.features.contains(MFT_DiffuseMapSSUV);
   outTexCoordVar("texCoord", "texCoord", ShaderTypeNames::float2, true, texAnim, "texMat", meta, components,
                  screenSpace);
   // Both coordinates start from the same vertex input "texCoord"; only the matrix differs.
   // sampleTexture reads the second one under the name "texCoordNextFrame", so the two names must
   // stay equal.
   if (fd.features.contains(MFT_InterpolatedTexAnim))
      outTexCoordVar("texCoordNextFrame", "texCoord", ShaderTypeNames::float2, true, texAnim,
                     "nextFrameTexMat", meta, components, screenSpace);
   output = meta;
}

void DiffuseMapFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* color = sampleTexture("diffuseMap", components, fd, meta, fd.features.contains(MFT_DiffuseMapSSUV));
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, Mul)));
   output = meta;
}

// Adds the sampling code to meta and returns the variable that holds the sampled colour; the
// caller decides how to combine it. DiffuseMapFeat and IllumMapFeat share it, so the atlas,
// animation and alpha scale branches apply to both when the feature set has them.
Var* DiffuseMapFeat::sampleTexture(const char* samplerName, Vector<ShaderComponent*>& components,
                                   const FeatureData& fd, MultiLine* meta, bool screenSpace)
{
   Var* texCoord = inTexCoordVar("texCoord", ShaderTypeNames::float2, true, meta, components, screenSpace);
   Var* sampler = ShaderFeatureCommon::newSampler(samplerName);
   // Other features look the result up by this name: "illumMap" gives "illumMap_Color", which
   // EmissiveFeature searches for.
   const String colorName = String::formatted("%s_Color", samplerName);
   const char* tex2D = ShaderTypeNames::tex2D;
   const bool glsl = shaderGenWritesGLSL();

   // Returns early, so with a cube map the atlas, frame blending and alpha scale below are not
   // applied.
   if (fd.features.contains(MFT_CubeMap))
   {
      Var* color = new Var(colorName.chars(), ShaderTypeNames::float4);
      // DecOp prints the variable with its type, which declares it; later lines use the plain
      // variable. Each variable needs this once, at its first assignment.
      meta->appendOp(new GenOp("   @ = tex2D(@, @);\r\n", new DecOp(color), sampler, texCoord));
      return color;
   }

   Var* color = new Var(colorName.chars(), ShaderTypeNames::float4);
   if (fd.features.contains(MFT_DiffuseMapAtlas))
   {
      Var* atlased = new Var("atlasedTexCoord", ShaderTypeNames::float2);
      Var* params = ShaderFeatureCommon::newUniform("diffuseAtlasParams", ShaderTypeNames::float4, 2);
      Var* tileParams = ShaderFeatureCommon::newUniform("diffuseAtlasTileParams", ShaderTypeNames::float4, 2);
      const bool mipSelection = GFXDevice::get()->shaderModelVersion() > 2.0f;
      if (mipSelection)
      {
         // The gradients use the unwrapped coordinate. Taken after the fraction below, they would
         // jump wherever the texture repeats and pick a far too small mip level along those edges.
         meta->appendOp(new GenOp("   float2 _dx = ddx(@ * @.z);\r\n", texCoord, params));
         meta->appendOp(new GenOp("   float2 _dy = ddy(@ * @.z);\r\n", texCoord, params));
         // Half the log2 of a squared length is the log2 of the length: a larger gradient of (4,
         // 0) has the square 16, whose log2 is 4, so the level is 2.
         meta->appendOp(new GenOp("   float mipLod = 0.5 * log2(max(dot(_dx, _dx), dot(_dy, _dy)));\r\n"));
         // A magnified texture gives a negative level, and a zero gradient gives minus infinity;
         // both end at 0. The upper limit keeps the power in the next line at 1 or more.
         meta->appendOp(new GenOp("   mipLod = clamp(mipLod, 0.0, @.w);\r\n", params));
         meta->appendOp(new GenOp("   float mipPixSz = pow(2.0, @.w - mipLod);\r\n", params));
         meta->appendOp(new GenOp("   float2 mipSz = mipPixSz / @.xy;\r\n", params));
      }
      else
         meta->appendOp(new GenOp("   float2 mipSz = float2(1.0, 1.0);\r\n"));
      meta->appendOp(
          new GenOp(glsl ? "   @ = fract(@);\r\n" : "   @ = frac(@);\r\n", new DecOp(atlased), texCoord));
      // Scales the fraction into one tile, half a texel in from its edges, so that filtering does
      // not reach the neighbours. With params.xy 0.25, params.w 8 and level 2, mipPixSz is 64 and
      // mipSz 256. Tile 1 then maps 0 to 64.5/256 and values near 1 to 127.5/256, inside the
      // tile's 64 to 128.
      meta->appendOp(new GenOp("   @ = @ * ((mipSz * @.xy - 1.0) / mipSz) + 0.5 / mipSz + @.xy * @.xy;\r\n",
                               atlased, atlased, params, params, tileParams));
      meta->appendOp(new GenOp("\r\n"));
      // GLSL's explicit-level sample takes the level as its own argument.
      if (mipSelection && glsl)
         meta->appendOp(
             new GenOp("   @ = textureLod(@, @, mipLod);\r\n", new DecOp(color), sampler, atlased));
      else if (mipSelection)
         meta->appendOp(new GenOp(String::formatted("   @ = %s(@, %s(@, 0.0, mipLod));\r\n",
                                                    ShaderTypeNames::tex2DLod, ShaderTypeNames::float4)
                                      .chars(),
                                  new DecOp(color), sampler, atlased));
      else
         meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @);\r\n", tex2D).chars(), new DecOp(color),
                                  sampler, atlased));
   }
   else if (fd.features.contains(MFT_InterpolatedTexAnim))
   {
      // Reached only without an atlas. Both samples come from the same texture at two coordinates,
      // and the interpolant mixes them: 0.25 gives three quarters of the current frame and one
      // quarter of the next.
      Var* interpolant = findOrCreateUniform("frameInterpolant", "float", 3);
      Var* nextCoord =
          inTexCoordVar("texCoordNextFrame", ShaderTypeNames::float2, true, meta, components, screenSpace);
      meta->appendOp(
          new GenOp(String::formatted("   @ = lerp(%s(@, @), %s(@, @), @);\r\n", tex2D, tex2D).chars(),
                    new DecOp(color), sampler, texCoord, sampler, nextCoord, interpolant));
   }
   else
      meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @);\r\n", tex2D).chars(), new DecOp(color),
                               sampler, texCoord));

   if (fd.features.contains(MFT_DiffuseMapAlphaScale))
   {
      // Changes only alpha; the colour channels pass through. It works on the variable already
      // declared above, so it has to follow the sampling.
      Var* scale = findOrCreateUniform("_diffuseAlphaScale", "float", 3);
      meta->appendOp(
          new GenOp(String::formatted("   @ = %s(@.xyz, @.w * @);\r\n", ShaderTypeNames::float4).chars(),
                    color, color, color, scale));
   }
   return color;
}

ShaderFeature::Resources DiffuseMapFeat::resourceCounts(const FeatureData&)
{
   return oneTextureOneRegister();
}

void DiffuseMapFeat::bindTextureData(MaterialStageData& stageData, const FeatureData&, PassData& passData,
                                     U32& texIndex)
{
   bindStageTexture(stageData, MFT_DiffuseMap, "diffuseMap", passData, texIndex);
}

// --- IllumMapFeat --------------------------------------------------------------------------------

void IllumMapFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* color = sampleTexture("illumMap", components, fd, meta, fd.features.contains(MFT_EmissionMapSSUV));
   // "emissiveColor" is shared with EmissiveFeature: whichever runs first declares it, and the
   // other multiplies into it. This feature does not write the pixel colour itself; the map
   // reaches it through the code that EmissiveFeature adds afterwards.
   if (Var* emissive = findVar("emissiveColor"))
      meta->appendOp(new GenOp("   @ *= @;\r\n", emissive, color));
   else
   {
      emissive = new Var("emissiveColor", ShaderTypeNames::float4);
      meta->appendOp(new GenOp("   @ = @;\r\n", new DecOp(emissive), color));
   }
   output = meta;
}

void IllumMapFeat::bindTextureData(MaterialStageData& stageData, const FeatureData&, PassData& passData,
                                   U32& texIndex)
{
   bindStageTexture(stageData, MFT_IllumMap, "illumMap", passData, texIndex);
}

// --- EmissiveFeature -----------------------------------------------------------------------------

void EmissiveFeature::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   Var* emissionColor = emissionColorVar();
   Var* gain = emissionGainVar();
   Var* emissive = findVar("emissiveColor");
   if (emissive)
      meta->appendOp(new GenOp("   @ *= @;\r\n", emissive, emissionColor));
   else
   {
      emissive = new Var("emissiveColor", ShaderTypeNames::float4);
      meta->appendOp(new GenOp("   @ = @;\r\n", new DecOp(emissive), emissionColor));
   }
   // The gain is exponential: 0 gives a factor of exp(0) = 1, and 0.1 gives exp(1), about 2.72.
   // Alpha is set to 1.
   LangElement* emission = new GenOp(
       String::formatted("%s(@.xyz * exp(@ * 10.0), 1)", ShaderTypeNames::float4).chars(), emissive, gain);
   // The search runs while the code is being generated, so it sees an emission map only when
   // IllumMapFeat came earlier in the set. Then the emission is assigned with None; otherwise it
   // is multiplied into the colour.
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(emission, findVar("illumMap_Color") ? None : Mul)));
   output = meta;
}

// --- DiffuseVertColorFeature ---------------------------------------------------------------------

void DiffuseVertColorFeature::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   // Cleared first, because the early return must leave no code behind. It is taken when another
   // feature has already connected "vertColor", or when the vertex stage has no "diffuse" to copy.
   output = nullptr;
   Var* diffuse = findVar("diffuse");
   if (findVar("vertColor") || !diffuse)
      return;
   Var* vertColor = connectElement(components, "vertColor", "OUT", ShaderTypeNames::float4, RK_Color);
   output = new GenOp("   @ = @;\r\n", vertColor, diffuse);
}

void DiffuseVertColorFeature::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   // An earlier pixel feature may have connected the input already; connecting it again would
   // declare it twice.
   Var* vertColor = findVar("vertColor");
   if (!vertColor)
      vertColor = connectElement(components, "vertColor", "IN", ShaderTypeNames::float4, RK_Color);
   output = new GenOp("   @;\r\n", colorAssignment(vertColor, Mul));
}

// --- DetailFeat ----------------------------------------------------------------------------------

void DetailFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   outDetailCoordVar(components, meta, fd.features.contains(MFT_TexAnim));
   output = meta;
}

void DetailFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   Var* detCoord =
       findOrConnectElement(components, "detCoord", "IN", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
   Var* sampler = ShaderFeatureCommon::newSampler("detailMap");
   // Maps the sample from 0..1 to -1..1 before it is added: 0.5 becomes 0 and leaves the colour as
   // it is, 0.75 adds 0.5, and 0.25 subtracts 0.5.
   LangElement* detail = new GenOp(
       String::formatted("( %s(@, @) * 2.0 ) - 1.0", ShaderTypeNames::tex2D).chars(), sampler, detCoord);
   output = new GenOp("   @;\r\n", colorAssignment(detail, Add));
}

ShaderFeature::Resources DetailFeat::resourceCounts(const FeatureData&)
{
   return oneTextureOneRegister();
}

void DetailFeat::bindTextureData(MaterialStageData& stageData, const FeatureData&, PassData& passData,
                                 U32& texIndex)
{
   if (GFXTextureObject* texture = stageData.getTex(MFT_DetailMap))
      bindSlot(passData, texIndex, TexKindNone, nullptr, texture);
}

// --- OverlayTexFeat ------------------------------------------------------------------------------

void OverlayTexFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   Var* input = findTexCoordVar("texCoord2");
   // The output carries the prefix "out" because the vertex input is already called "texCoord2";
   // the pixel stage, which starts with no variables, uses the plain name.
   Var* out =
       connectElement(components, "outTexCoord2", "OUT", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
   if (fd.features.contains(MFT_TexAnim))
   {
      // The input is widened to four components because it is multiplied by a 4x4 matrix below.
      if (input)
         input->putType(ShaderTypeNames::float4);
      Var* texMat = findOrCreateUniform("texMat", ShaderTypeNames::float4x4, 3);
      output = new GenOp(shaderGenWritesGLSL() ? "   @ = (@ * @);\r\n" : "   @ = mul(@, @);\r\n", out, texMat,
                         input);
   }
   else
      output = new GenOp("   @ = @;\r\n", out, input);
}

void OverlayTexFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   Var* texCoord =
       connectElement(components, "texCoord2", "IN", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
   Var* sampler = ShaderFeatureCommon::newSampler("overlayMap");
   LangElement* overlay =
       new GenOp(String::formatted("%s(@, @)", ShaderTypeNames::tex2D).chars(), sampler, texCoord);
   output = new GenOp("   @;\r\n", colorAssignment(overlay, LerpAlpha));
}

ShaderFeature::Resources OverlayTexFeat::resourceCounts(const FeatureData&)
{
   return oneTextureOneRegister();
}

void OverlayTexFeat::bindTextureData(MaterialStageData& stageData, const FeatureData&, PassData& passData,
                                     U32& texIndex)
{
   bindStageTexture(stageData, MFT_OverlayMap, "overlayMap", passData, texIndex);
}

// --- AlphaTest, GlowMask, RenderTargetZero -------------------------------------------------------

void AlphaTest::writePixelCode(Vector<ShaderComponent*>&, const FeatureData& fd)
{
   // No test is written when there is no "col" to read, or when the shader model is below 3.0 and
   // the pass puts out no depth. Version 2.0 with MFT_DepthOut still gets one.
   output = nullptr;
   const bool depthOutput = fd.features.contains(MFT_EyeSpaceDepthOut) || fd.features.contains(MFT_DepthOut);
   Var* col = findVar("col");
   if ((GFXDevice::get()->shaderModelVersion() < 3.0f && !depthOutput) || !col)
      return;
   Var* reference = ShaderFeatureCommon::newUniform("alphaTestValue", "float", 2);
   // Both forms drop a pixel whose alpha is below the reference and keep an equal one: clip
   // discards only negative values, so 0.5 against 0.5 gives 0 and stays.
   if (shaderGenWritesGLSL())
      output = new GenOp("   if (@.a < @)\r\n   {\r\n     discard;\r\n   }\r\n", col, reference);
   else
      output = new GenOp("   clip( @.a - @ );\r\n", col, reference);
}

void GlowMask::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   // Blackens the colour written so far and keeps its alpha, so it has to run after the features
   // that build "col". Without that variable no code is added.
   Var* col = findVar("col");
   output =
       col ? new GenOp(String::formatted("   @.rgb = %s(0, 0, 0);\r\n", ShaderTypeNames::float3).chars(), col)
           : nullptr;
}

RenderTargetZero::RenderTargetZero(S32 outputMask) : mOutputMask(outputMask)
{
   // The mask in four binary digits, as the comment lines of generated shaders show it.
   char bits[5];
   // The highest of the four bits comes first: mask 5 gives "0101". Higher bits do not show in the
   // name, though mOutputMask keeps them.
   for (S32 i = 0; i < 4; i++)
      bits[i] = (outputMask >> (3 - i)) & 1 ? '1' : '0';
   bits[4] = 0;
   mName = String::formatted("Render Target Output = 0.0, output mask %s", bits);
}

void RenderTargetZero::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   // GLSL does not widen a scalar into the declared vec4 output.
   LangElement* zero = new GenOp(shaderGenWritesGLSL() ? "vec4(0.00001)" : "0.00001");
   // The stored mask chooses the output that receives the constant. The value is 0.00001 rather
   // than an exact zero, although the name says 0.0.
   output = new GenOp("   @;\r\n", colorAssignment(zero, None, nullptr, OutputTarget(mOutputMask)));
}
