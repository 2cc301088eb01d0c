/*
 * Generates the code that settles the surface normal of a pixel. The parallax step shifts texCoord
 * in place, the bump step samples the normal map and declares a world-space wsNormal, and the
 * output step packs that normal into the colour. Without a normal map wsNormal comes from the
 * vertex shader instead, so vertex and pixel halves must test the same flag. The bump and parallax
 * steps share one normal map, which the parallax step counts and binds when both are active.
 */
#include "shaderGeneration/normalMapFeatures.h"

#include "gfx/gfxDevice.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

// --- BumpFeat ------------------------------------------------------------------------------------

void BumpFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   // Sends the texture coordinate, a detail coordinate if needed, and the world-to-tangent matrix.
   // No wsNormal is sent, since the pixel half computes it.
   MultiLine* meta = new MultiLine;
   const bool texAnim = fd.features.contains(MFT_TexAnim);
   outTexCoordVar("texCoord", "texCoord", ShaderTypeNames::float2, true, texAnim, "texMat", meta, components);
   if (fd.features.contains(MFT_DetailNormalMap))
      outDetailCoordVar(components, meta, texAnim);
   outWorldToTangentVar(components, meta, fd);
   output = meta;
}

void BumpFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool glsl = shaderGenWritesGLSL();
   Var* texCoord = inTexCoordVar("texCoord", ShaderTypeNames::float2, true, meta, components);
   Var* bumpMap = normalMapSamplerVar();

   LangElement* coord = texCoord;
   bool mipSelection = false;
   // Maps a repeating coordinate into one tile of an atlas. In the formulas bumpAtlasParams.xy is
   // the tile's share of the atlas, z scales the coordinate to texels and w is the highest mip
   // level; bumpAtlasTileParams.xy selects the tile.
   if (fd.features.contains(MFT_NormalMapAtlas))
   {
      meta->appendOp(
          new GenOp("   // Atlased texture coordinate calculation (see BumpFeat*LSL for details)\r\n"));
      Var* atlased = new Var("atlasedBumpCoord", ShaderTypeNames::float2);
      Var* params = findOrCreateUniform("bumpAtlasParams", ShaderTypeNames::float4, 2);
      Var* tileParams = findOrCreateUniform("bumpAtlasTileParams", ShaderTypeNames::float4, 2);
      // Stays false outside the atlas branch. The sampling code below reads mipLod_bump only when
      // this is true, because only then has it been declared.
      mipSelection = GFXDevice::get()->shaderModelVersion() > 2.0f || glsl;
      const char* f2 = ShaderTypeNames::float2;
      if (mipSelection)
      {
         // The derivatives are taken from texCoord before it is wrapped. After wrapping, the jump
         // from 1 back to 0 at a tile edge would look like a huge step and pick a far too small
         // mip.
         meta->appendOp(new GenOp(String::formatted("   %s _dx_bump = ddx(@ * @.z);\r\n", f2).chars(),
                                  texCoord, params));
         meta->appendOp(new GenOp(String::formatted("   %s _dy_bump = ddy(@ * @.z);\r\n", f2).chars(),
                                  texCoord, params));
         // Halving the logarithm of a squared length saves the square root: a step of 4 texels
         // gives a dot product of 16, log2 of that is 4, and half of it is level 2.
         meta->appendOp(new GenOp("   float mipLod_bump = 0.5 * log2(max(dot(_dx_bump, _dx_bump), "
                                  "dot(_dy_bump, _dy_bump)));\r\n"));
         // The clamp also keeps the exponent in the next line from going below zero, so the tile
         // size never drops under one texel.
         meta->appendOp(new GenOp("   mipLod_bump = clamp(mipLod_bump, 0.0, @.w);\r\n", params));
         meta->appendOp(new GenOp("   float mipPixSz_bump = pow(2.0, @.w - mipLod_bump);\r\n", params));
         // Width of the whole atlas at the chosen level. With w = 8 and level 2 a tile is 2^6 = 64
         // texels wide, and with xy = 0.25 the atlas is 64 / 0.25 = 256.
         meta->appendOp(new GenOp(
             String::formatted("   %s mipSz_bump = mipPixSz_bump / @.xy;\r\n", f2).chars(), params));
      }
      else
         meta->appendOp(new GenOp(String::formatted("   %s mipSz_bump = float2(1.0, 1.0);\r\n", f2).chars()));
      meta->appendOp(
          new GenOp(glsl ? "   @ = fract(@);\r\n" : "   @ = frac(@);\r\n", new DecOp(atlased), texCoord));
      // Shrinks the tile by one texel and moves it in by half a texel, so filtering does not reach
      // the neighbour. With a 256 atlas, share 0.25 and tile 1, the fractions 0 to 1 land on about
      // 0.252 to 0.498, inside the tile's 0.25 to 0.5.
      meta->appendOp(new GenOp(
          "   @ = @ * ((mipSz_bump * @.xy - 1.0) / mipSz_bump) + 0.5 / mipSz_bump + @.xy * @.xy;\r\n",
          atlased, atlased, params, params, tileParams));
      meta->appendOp(new GenOp("\r\n"));
      coord = atlased;
   }

   LangElement* sample = nullptr;
   if (mipSelection)
      sample = new GenOp(glsl ? "textureLod(@, @, mipLod_bump)" : "tex2Dlod(@, float4(@, 0.0, mipLod_bump))",
                         bumpMap, coord);
   else
      sample = new GenOp(String::formatted("%s(@, @)", ShaderTypeNames::tex2D).chars(), bumpMap, coord);

   Var* bumpNormal = new Var("bumpNormal", ShaderTypeNames::float4);
   meta->appendOp(unpackNormal(sample, new DecOp(bumpNormal), bumpNormal, fd));

   if (fd.features.contains(MFT_DetailNormalMap))
   {
      Var* detailMap = samplerVar("detailBumpMap");
      Var* detCoord = inTexCoordVar("detCoord", ShaderTypeNames::float2, true, meta, components);
      Var* detailBump = new Var("detailBump", ShaderTypeNames::float4);
      LangElement* detailSample =
          new GenOp(String::formatted("%s(@, @)", ShaderTypeNames::tex2D).chars(), detailMap, detCoord);
      meta->appendOp(unpackNormal(detailSample, new DecOp(detailBump), detailBump, fd));
      Var* strength = findOrCreateUniform("detailBumpStrength", "float", 3);
      // Bends the normal by adding to x and y only: (0, 0, 1) with detail (0.5, 0) and strength
      // 0.4 becomes (0.2, 0, 1). The length is put right when wsNormal is normalised below.
      meta->appendOp(new GenOp("   @.xy += @.xy * @;\r\n", bumpNormal, detailBump, strength));
   }

   // RTLightingFeat and NormalsOutFeat look for this name before they connect an input, and their
   // vertex halves send none when a normal map is set. This code therefore has to come before
   // theirs.
   Var* wsNormal = new Var("wsNormal", ShaderTypeNames::float3);
   Var* worldToTangent = worldToTangentVar(components);
   // Having the vector on the left multiplies by the transpose, which for a pure rotation is the
   // inverse. So the world-to-tangent matrix takes the normal from tangent space back to world
   // space.
   meta->appendOp(new GenOp(glsl ? "   @ = normalize( @.xyz * mat3(@) );\r\n"
                                 : "   @ = normalize( mul( @.xyz, @ ) );\r\n",
                            new DecOp(wsNormal), bumpNormal, worldToTangent));
   output = meta;
}

// Resources shared with another feature are left to that feature: the normal map to ParallaxFeat,
// the coordinates to the parallax, diffuse, overlay or detail map. A normal map with a detail
// normal map alone gives 2 textures and 3 + 1 + 1 = 5 registers; with diffuse and detail maps as
// well it is 2 textures and 3 registers.
ShaderFeature::Resources BumpFeat::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   const ShaderFeatureSet& set = fd.features;
   if (!set.contains(MFT_Parallax))
      counts.numTex = 1;
   counts.numTexReg = 3;
   if (!set.contains(MFT_Parallax) && !set.contains(MFT_DiffuseMap) && !set.contains(MFT_OverlayMap) &&
       !set.contains(MFT_DetailMap))
      counts.numTexReg++;
   if (set.contains(MFT_DetailNormalMap))
   {
      counts.numTex++;
      if (!set.contains(MFT_DetailMap))
         counts.numTexReg++;
   }
   return counts;
}

void BumpFeat::bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                               U32& texIndex)
{
   if (fd.features.contains(MFT_Parallax))
      return;
   if (fd.features.contains(MFT_NormalMap))
      bindSlot(passData, texIndex, TexKindNormalMap, "bumpMap", stageData.getTex(MFT_NormalMap));
   if (fd.features.contains(MFT_DetailNormalMap))
      bindSlot(passData, texIndex, TexKindDetailNormalMap, "detailBumpMap",
               stageData.getTex(MFT_DetailNormalMap));
}

// --- ParallaxFeat --------------------------------------------------------------------------------

void ParallaxFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   outTexCoordVar("texCoord", "texCoord", ShaderTypeNames::float2, true, fd.features.contains(MFT_TexAnim),
                  "texMat", meta, components);
   // Position minus eye runs from the eye to the vertex, hence the negated view vector. It is
   // taken into tangent space, where the pixel half needs it.
   Var* position = findVar("inPosition", "position");
   Var* eyePos = findOrCreateUniform("eyePos", ShaderTypeNames::float3, 1);
   Var* objToTangent = objectToTangentVar(components, meta);
   Var* negView = connectElement(components, "outNegViewTS", "OUT", ShaderTypeNames::float3);
   meta->appendOp(
       new GenOp(String::formatted("   @ = mul( @, %s( @.xyz - @ ) );\r\n", ShaderTypeNames::float3).chars(),
                 negView, objToTangent, position, eyePos));
   meta->appendOp(new GenOp("   @.y = -@.y;\r\n", negView, negView));
   // texMat can be found here only after outTexCoordVar has had the chance to declare it. The
   // vector turns with an animated texture, and the w of 0 keeps the scrolling part out, as a
   // direction must not be shifted.
   if (Var* texMat = findVar("texMat"))
      meta->appendOp(
          new GenOp(String::formatted("   @ = mul(@, %s(@,0)).xyz;\r\n", ShaderTypeNames::float4).chars(),
                    negView, texMat, negView));
   output = meta;
}

void ParallaxFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   Var* texCoord = inTexCoordVar("texCoord", ShaderTypeNames::float2, true, meta, components);
   Var* negView = findVar("negViewTS");
   // Normalised once and kept under the name negViewTS, so a later request in the same shader
   // reuses it.
   if (!negView)
   {
      Var* input = findOrConnectElement(components, "outNegViewTS", "IN", ShaderTypeNames::float3);
      negView = new Var("negViewTS", ShaderTypeNames::float3);
      meta->appendOp(new GenOp("   @ = normalize( @ );\r\n", new DecOp(negView), input));
   }
   Var* info = findOrCreateUniform("parallaxInfo", "float", 2);
   Var* bumpMap = normalMapSamplerVar();
   // Changes texCoord itself, so samples taken later in the shader see the shifted coordinate and
   // earlier ones do not. This feature has to precede those that should follow the relief.
   meta->appendOp(new GenOp("   @.xy += parallaxOffset( @, @.xy, @, @ );\r\n", texCoord, bumpMap, texCoord,
                            negView, info));
   output = meta;
}

ShaderFeature::Resources ParallaxFeat::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   counts.numTexReg = 1;
   if (!fd.features.contains(MFT_PrePassConditioner))
      counts.numTex = 1;
   return counts;
}

// Binds the normal map that BumpFeat does not bind when parallax is on, under the same sampler
// name.
void ParallaxFeat::bindTextureData(MaterialStageData& stageData, const FeatureData&, PassData& passData,
                                   U32& texIndex)
{
   if (GFXTextureObject* texture = stageData.getTex(MFT_NormalMap))
      bindSlot(passData, texIndex, TexKindNormalMap, "bumpMap", texture);
}

// --- NormalsOutFeat ------------------------------------------------------------------------------

void NormalsOutFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   // With a normal map BumpFeat declares wsNormal in the pixel shader, so a connector here would
   // be a second source of it.
   if (fd.features.contains(MFT_NormalMap))
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   Var* wsNormal = connectElement(components, "wsNormal", "OUT", ShaderTypeNames::float3);
   Var* normal = findVar("inNormal", "normal");
   // A mesh without normals gets the constant (0, 0, 1), so the pixel half still has a valid input
   // to normalise.
   if (!normal)
      meta->appendOp(new GenOp(
          String::formatted("   @ = %s( 0.0, 0.0, 1.0 );\r\n", ShaderTypeNames::float3).chars(), wsNormal));
   else
   {
      Var* objTrans = objectTransformVar(components, fd.features.contains(MFT_UseInstancing), meta);
      meta->appendOp(new GenOp("   @ = mul( @, normalize( @ ) );\r\n", wsNormal, objTrans, normal));
   }
   output = meta;
}

void NormalsOutFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* normal = findVar("wsNormal");
   if (!normal)
   {
      normal = connectElement(components, "wsNormal", "IN", ShaderTypeNames::float3);
      meta->appendOp(
          new GenOp(String::formatted("   @ = normalize( %s( @ ) );\r\n", ShaderTypeNames::float3).chars(),
                    normal, normal));
   }
   Var* col = findVar("col");
   LangElement* color = nullptr;
   // Packs -1..1 into 0..1 with the sign turned round: 1 becomes 0, 0 becomes 0.5 and -1 becomes
   // 1, so (0, 0, 1) is stored as (0.5, 0.5, 0). A reader recovers it as 1 - 2c. The existing
   // alpha is kept, except with alpha test or without a colour, where it is 1.
   if (!col || fd.features.contains(MFT_AlphaTest))
      color =
          new GenOp(String::formatted("%s( ( -@ + 1 ) * 0.5, 1 )", ShaderTypeNames::float4).chars(), normal);
   else
      color = new GenOp(String::formatted("%s( ( -@ + 1 ) * 0.5, @.a )", ShaderTypeNames::float4).chars(),
                        normal, col);
   // None replaces the colour, so anything an earlier feature put into rgb is lost.
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, None)));
   output = meta;
}
