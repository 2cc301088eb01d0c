/*
 * Emits shader text for forward lighting: vertex halves send on what the pixel halves read, and
 * pixel halves build nodes that end in the pass colour. Features find each other's results by
 * shader variable name, so their order matters: the four-light code declares rtShading and
 * specular, and the specular step then reads specular, along with what the light-map step left
 * behind. With baked light the four-light pixel code writes nothing. The light-map, tone-map and
 * vertex-colour steps can take in d_lightcolor, and one file-wide callback decides whether it
 * replaces the baked value or adds to it.
 */
#include "shaderGeneration/lightingFeatures.h"

#include "materials/materialPassData.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
// Null at start, which lightmapsInPrePass() reads as no. The callback is asked while code is being
// generated, so a changed answer affects shaders written later, not those already written.
bool (*gLightmapsInPrePass)() = nullptr;

// Any one of the three flags is enough. RTLightingFeat asks this in its vertex, pixel and
// register-count methods, and they must go on asking the same question, or registers would be
// counted for code that is not written.
bool usesBakedLight(const ShaderFeatureSet& set)
{
   return set.contains(MFT_LightMap) || set.contains(MFT_ToneMap) || set.contains(MFT_VertLit);
}

/// The light read from the light buffer when deferred lighting feeds this pass.
Var* deferredLightColor(const FeatureData& fd)
{
   // Null has two causes: the pass has no real-time lighting, or it has but no earlier feature
   // declared d_lightcolor. The callers treat both alike and use the baked colour alone.
   return fd.features.contains(MFT_RTLighting) ? ShaderFeatureCommon::findVar("d_lightcolor") : nullptr;
}

Var* uniformArray(const char* name, const char* type, S32 count, S32 sortPosition)
{
   // The last two arguments change places here: count 3 and sort position 2, as for inLightPos,
   // are passed on as 2, 3. Both are integers, so a mix-up would still compile.
   return ShaderFeatureCommon::findOrCreateUniform(name, type, sortPosition, count);
}

/// The colour of a light feature: into "col1" (alpha 0.0001) under MRT, else blended into "col".
void writeLightOutput(ShaderFeatureCommon* feature, MultiLine* meta, LangElement* color,
                      ShaderFeature::BlendOp blend, const FeatureData& fd)
{
   // The caller's blend matters on the else path only. Under MRT the colour is assigned with None,
   // so a requested Mul or ToneMap is dropped, while arithmetic already done on the colour stays.
   if (fd.features.contains(MFT_LightbufferMRT))
   {
      meta->appendOp(new GenOp("   @;\r\n", feature->colorAssignment(color, ShaderFeature::None, nullptr,
                                                                     ShaderFeature::RenderTarget1)));
      // col1 is looked up after colorAssignment has run for RenderTarget1, so a variable declared
      // by that call can be found. Keep the two statements in this order.
      meta->appendOp(new GenOp("   @.a = 0.0001;\r\n", ShaderFeatureCommon::findVar("col1")));
   }
   else
      meta->appendOp(new GenOp("   @;\r\n", feature->colorAssignment(color, blend)));
}
} // namespace

// Works as an exchange, so a caller can keep the result and hand it back later to restore the
// earlier source. Null is accepted and turns the setting off.
LightmapsInPrePassSource setLightmapsInPrePassSource(LightmapsInPrePassSource source)
{
   const LightmapsInPrePassSource previous = gLightmapsInPrePass;
   gLightmapsInPrePass = source;
   return previous;
}

bool lightmapsInPrePass()
{
   // The null test comes first: with no source installed the answer is false and nothing is
   // called.
   return gLightmapsInPrePass && gLightmapsInPrePass();
}

// Tests the same flag as writeLightOutput(). The two must agree, or the targets reported here
// would differ from those the pixel code writes.
U32 LightOutputFeature::outputTargets(const FeatureData& fd) const
{
   return fd.features.contains(MFT_LightbufferMRT) ? RenderTarget1 : DefaultTarget;
}

// --- RTLightingFeat ------------------------------------------------------------------------------

void RTLightingFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   // Imposters take their normal from the eye direction. Other meshes need a vertex normal and no
   // baked light, or the method ends with a null output. In both cases a normal map suppresses the
   // wsNormal connector, because BumpFeat then declares wsNormal in the pixel shader, but the
   // world position is still sent.
   MultiLine* meta = new MultiLine;
   const bool instanced = fd.features.contains(MFT_UseInstancing);
   if (fd.features.contains(MFT_ImposterVert))
   {
      if (!fd.features.contains(MFT_NormalMap))
      {
         Var* wsNormal = connectElement(components, "wsNormal", "OUT", ShaderTypeNames::float3);
         Var* eyePos = findOrCreateUniform("eyePosWorld", ShaderTypeNames::float3, 3);
         // The normal points from the vertex to the eye: eye (0, 0, 10) and vertex (0, 0, 4) give
         // (0, 0, 6), normalised to (0, 0, 1).
         meta->appendOp(
             new GenOp("   @ = normalize( @ - @.xyz );\r\n", wsNormal, eyePos, findVar("position")));
      }
   }
   else
   {
      Var* normal = findVar("inNormal", "normal");
      if (!normal || usesBakedLight(fd.features))
      {
         output = nullptr;
         return;
      }
      if (!fd.features.contains(MFT_NormalMap))
      {
         Var* wsNormal = connectElement(components, "wsNormal", "OUT", ShaderTypeNames::float3);
         Var* objTrans = objectTransformVar(components, instanced, meta);
         // The w of 0.0 keeps the translation of the object transform out of the normal. With 1.0,
         // an object far from the origin would get normals bent towards its offset.
         meta->appendOp(new GenOp(shaderGenWritesGLSL()
                                      ? "   @ = ( @ * vec4( normalize( @ ), 0.0 ) ).xyz;\r\n"
                                      : "   @ = mul( @, float4( normalize( @ ), 0.0 ) ).xyz;\r\n",
                                  wsNormal, objTrans, normal));
      }
   }
   outWorldPositionVar(components, instanced, meta);
   output = meta;
}

// Declares rtShading and specular, has compute4Lights fill them, then multiplies the light into
// the pass colour. PixelSpecular reads specular by name, so it has to come later in the pass.
void RTLightingFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (usesBakedLight(fd.features))
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   Var* normal = findVar("wsNormal");
   // A wsNormal that is already declared, as BumpFeat does, is used as it is. An interpolated one
   // needs its length restored: halfway between (1, 0, 0) and (0, 1, 0) lies (0.5, 0.5, 0), only
   // about 0.71 long, which would dim the light.
   if (!normal)
   {
      normal = connectElement(components, "wsNormal", "IN", ShaderTypeNames::float3);
      meta->appendOp(
          new GenOp(String::formatted("   @ = normalize( %s( @ ) );\r\n", ShaderTypeNames::half3).chars(),
                    normal, normal));
   }
   Var* position = inWorldPositionVar(components);
   Var* view = worldViewDirVar(position, meta);
   Var* rtShading = new Var("rtShading", ShaderTypeNames::float4);
   Var* specular = new Var("specular", ShaderTypeNames::float4);
   meta->appendOp(new GenOp("   @; @;\r\n", new DecOp(rtShading), new DecOp(specular)));

   // Without a lightMask from an earlier feature, four ones take its place, one for each light.
   LangElement* mask = findVar("lightMask");
   if (!mask)
      mask = new GenOp(String::formatted("%s( 1, 1, 1, 1 )", ShaderTypeNames::float4).chars());

   const char* f4 = ShaderTypeNames::float4;
   // Operands fill the @ marks from left to right, so this list and the format string below must
   // change together: 4 + 8 + 2 marks for 14 entries. The arrays cover four lights at once:
   // inLightPos is 3 float4s, so 12 numbers or three per light, and inLightColor is 4 float4s, so
   // four per light.
   Vector<LangElement*> operands;
   LangElement* list[] = {view,
                          position,
                          normal,
                          mask,
                          uniformArray("inLightPos", f4, 3, 2),
                          uniformArray("inLightInvRadiusSq", f4, 1, 2),
                          uniformArray("inLightColor", f4, 4, 2),
                          uniformArray("inLightSpotDir", f4, 3, 2),
                          uniformArray("inLightSpotAngle", f4, 1, 2),
                          uniformArray("inLightSpotFalloff", f4, 1, 2),
                          findOrCreateUniform("specularPower", "float", 2),
                          findOrCreateUniform("specularColor", f4, 2),
                          rtShading,
                          specular};
   for (LangElement* operand : list)
      operands.push_back(operand);
   Var* ambient = findOrCreateUniform("ambient", f4, 3);
   meta->appendOp(new GenOp(
       "   compute4Lights( @, @, @, @,\r\n      @, @, @, @, @, @, @, @,\r\n      @, @ );\r\n", operands));
   // The alpha of 1 leaves the alpha of the pass colour unchanged in the multiply. Specular is not
   // in this sum: PixelSpecular adds it afterwards, so the surface colour does not tint it.
   LangElement* color =
       new GenOp(String::formatted("%s( @.rgb + @.rgb, 1 )", f4).chars(), rtShading, ambient);
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, Mul)));
   output = meta;
}

ShaderFeature::Resources RTLightingFeat::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   if (usesBakedLight(fd.features))
      return counts;
   // Mirrors writeVertexCode(): the world position takes one register and wsNormal a second, which
   // is not needed when a normal map supplies the normal.
   counts.numTexReg = fd.features.contains(MFT_NormalMap) ? 1 : 2;
   return counts;
}

// --- PixelSpecular -------------------------------------------------------------------------------

void PixelSpecular::writePixelCode(Vector<ShaderComponent*>&, const FeatureData& fd)
{
   // specular must have been declared by now. RTLightingFeat does that, but not with baked light,
   // so in a light-mapped pass it has to come from another feature. If it is absent nothing is
   // written.
   Var* specular = findVar("specular");
   if (!fd.features.contains(MFT_RTLighting) || !specular)
   {
      output = nullptr;
      return;
   }
   LangElement* term = new GenOp("@", specular);
   // The light map scales the highlight, so areas it holds dark do not shine. LightmapFeat has to
   // run first: with a normal map it leaves the sampled lmColor, otherwise its sampler and
   // coordinate are found by name and the map is read again. The 0 for alpha has no effect, as the
   // final sum takes rgb only.
   if (fd.features.contains(MFT_LightMap))
   {
      LangElement* light = findVar("lmColor");
      if (!light)
         light = new GenOp(String::formatted("%s(@, @)", ShaderTypeNames::tex2D).chars(), findVar("lightMap"),
                           findVar("texCoord2"));
      term = new GenOp(String::formatted("@ * %s(@.rgb,0)", ShaderTypeNames::float4).chars(), term, light);
   }
   Var* specularColor = findVar("specularColor");
   // At most one gloss source applies. With a specular map the alpha of the normal map is not
   // consulted, even if specularColor was not found. DXTnm maps are left out because their alpha
   // carries a component of the normal, not gloss.
   if (fd.features.contains(MFT_SpecularMap) && specularColor)
      term = new GenOp("@ * @", term, specularColor);
   else if (!fd.features.contains(MFT_SpecularMap) && fd.features.contains(MFT_NormalMap) &&
            !fd.features.contains(MFT_IsDXTnm))
      term = new GenOp("@ * @.a", term, findVar("bumpNormal"));
   output = new GenOp("   @.rgb += ( @ ).rgb;\r\n", findVar("col"), term);
}

ShaderFeature::Resources PixelSpecular::resourceCounts(const FeatureData&)
{
   Resources counts;
   counts.numTexReg = 1;
   return counts;
}

// --- SpecularMap ---------------------------------------------------------------------------------

void SpecularMap::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   Var* texCoord = inTexCoordVar("texCoord", ShaderTypeNames::float2, true, meta, components);
   Var* sampler = samplerVar("specularMap");
   // RTLightingFeat and PixelSpecular both ask for specularColor by name, so renaming this
   // variable would cut the map off from them.
   Var* specularColor = new Var("specularColor", ShaderTypeNames::float4);
   LangElement* sample =
       new GenOp(String::formatted("%s(@, @)", ShaderTypeNames::tex2D).chars(), sampler, texCoord);
   meta->appendOp(new GenOp("   @ = @;\r\n", new DecOp(specularColor), sample));
   output = meta;
}

ShaderFeature::Resources SpecularMap::resourceCounts(const FeatureData&)
{
   Resources counts;
   counts.numTex = 1;
   return counts;
}

void SpecularMap::bindTextureData(MaterialStageData& stageData, const FeatureData&, PassData& passData,
                                  U32& texIndex)
{
   // Without a texture no slot is bound. texIndex goes on by reference, so later features continue
   // from the value bindSlot leaves in it.
   if (GFXTextureObject* texture = stageData.getTex(MFT_SpecularMap))
      bindSlot(passData, texIndex, TexKindStandard, "specularMap", texture);
}

// --- LightmapFeat --------------------------------------------------------------------------------

void LightmapFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   // The pixel half asks for texCoord2 with the same register arguments. Change both together, or
   // the value written here will not arrive there.
   Var* input = findTexCoordVar("texCoord2");
   Var* out =
       connectElement(components, "texCoord2", "OUT", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
   output = new GenOp("   @ = @;\r\n", out, input);
}

void LightmapFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* texCoord =
       connectElement(components, "texCoord2", "IN", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
   Var* lightMap = samplerVar("lightMap");
   const char* tex2D = ShaderTypeNames::tex2D;
   // With a normal map the sample is only stored in lmColor and the pass colour is not touched.
   // PixelSpecular is one reader of it.
   if (fd.features.contains(MFT_NormalMap))
   {
      Var* lmColor = new Var("lmColor", ShaderTypeNames::float4);
      output = new GenOp(String::formatted("   @ = %s(@, @);\r\n", tex2D).chars(), new DecOp(lmColor),
                         lightMap, texCoord);
      return;
   }

   LangElement* color = nullptr;
   // If light maps went into the pre-pass, the light buffer already contains them and is used
   // alone; sampling again would count them twice. Otherwise the two are added: a light map of 0.5
   // and a buffer of 0.25 give 0.75. The 0.0 keeps the light map's own alpha in that sum.
   Var* lightColor = deferredLightColor(fd);
   if (lightColor && lightmapsInPrePass())
      color = new GenOp(String::formatted("%s(@, 1.0)", ShaderTypeNames::float4).chars(), lightColor);
   else if (lightColor)
      color =
          new GenOp(String::formatted("%s(@, @) + %s(@.rgb, 0.0)", tex2D, ShaderTypeNames::float4).chars(),
                    lightMap, texCoord, lightColor);
   else
      color = new GenOp(String::formatted("%s(@, @)", tex2D).chars(), lightMap, texCoord);
   writeLightOutput(this, meta, color, Mul, fd);
   output = meta;
}

ShaderFeature::Resources LightmapFeat::resourceCounts(const FeatureData&)
{
   return oneTextureOneRegister();
}

void LightmapFeat::bindTextureData(MaterialStageData& stageData, const FeatureData&, PassData& passData,
                                   U32& texIndex)
{
   // A texture set on the material stage is bound directly with TexKindNone. Without one the slot
   // is still bound, marked TexKindLightmap and with a null texture, so the slot is taken in both
   // cases.
   GFXTextureObject* texture = stageData.getTex(MFT_LightMap);
   bindSlot(passData, texIndex, texture ? TexKindNone : TexKindLightmap, nullptr, texture);
}

// --- TonemapFeat ---------------------------------------------------------------------------------

void TonemapFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   Var* input = findTexCoordVar("texCoord2");
   if (!input)
   {
      output = nullptr;
      return;
   }
   // The coordinate is a member of the output in both languages: without its structure name GLSL
   // would write to a variable nobody declared.
   Var* out =
       connectElement(components, "texCoord2", "OUT", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
   output = new GenOp("   @ = @;\r\n", out, input);
}

void TonemapFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* texCoord =
       connectElement(components, "texCoord2", "IN", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
   Var* toneMap = samplerVar("toneMap");
   Var* toneMapColor = new Var("toneMapColor", ShaderTypeNames::float4);
   meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @);\r\n", ShaderTypeNames::tex2D).chars(),
                            new DecOp(toneMapColor), toneMap, texCoord));
   BlendOp blend = Mul;
   // With a diffuse map the stored value is turned back from the curve 1 - exp(-x) into open-ended
   // light before it meets the surface colour: 0.5 becomes about 0.69 and 0.9 about 2.3. The
   // ToneMap blend goes with this step, so the two must be chosen together.
   if (fd.features.contains(MFT_DiffuseMap))
   {
      meta->appendOp(new GenOp("   @ = -1.0f * log(1.0f - @);\r\n", toneMapColor, toneMapColor));
      blend = ToneMap;
   }
   // Comes after the logarithm, so the buffer's light is added to unfolded light and not to the
   // compressed value. Both forms touch rgb only and keep the tone map's alpha.
   if (Var* lightColor = deferredLightColor(fd))
      meta->appendOp(new GenOp(lightmapsInPrePass() ? "   @.rgb = @;\r\n" : "   @.rgb += @.rgb;\r\n",
                               toneMapColor, lightColor));
   writeLightOutput(this, meta, toneMapColor, blend, fd);
   output = meta;
}

ShaderFeature::Resources TonemapFeat::resourceCounts(const FeatureData&)
{
   return oneTextureOneRegister();
}

void TonemapFeat::bindTextureData(MaterialStageData& stageData, const FeatureData&, PassData& passData,
                                  U32& texIndex)
{
   if (GFXTextureObject* texture = stageData.getTex(MFT_ToneMap))
      bindSlot(passData, texIndex, TexKindToneMap, nullptr, texture);
}

// --- VertLit -------------------------------------------------------------------------------------

void VertLit::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   // Starts from a null output, so each early return means no vertex code: a light or tone map
   // takes precedence, a vertColor that already exists is left alone, and a mesh without a diffuse
   // colour has nothing to send.
   output = nullptr;
   if (fd.features.contains(MFT_LightMap) || fd.features.contains(MFT_ToneMap) || findVar("vertColor"))
      return;
   Var* diffuse = findVar("diffuse");
   if (!diffuse)
      return;
   Var* vertColor = connectElement(components, "vertColor", "OUT", ShaderTypeNames::float4, RK_Color);
   output = new GenOp("   @ = @;\r\n", vertColor, diffuse);
}

void VertLit::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   output = nullptr;
   if (fd.features.contains(MFT_LightMap) || fd.features.contains(MFT_ToneMap))
      return;
   MultiLine* meta = new MultiLine;
   LangElement* color = findVar("vertColor");
   if (!color)
      color = connectElement(components, "vertColor", "IN", ShaderTypeNames::float4, RK_Color);
   BlendOp blend = Mul;
   // The same unfolding as in TonemapFeat, with MFT_VertLitTone as a second trigger. The result
   // goes into a new variable because color may be a shader input, which stays unmodified.
   if (fd.features.contains(MFT_DiffuseMap) || fd.features.contains(MFT_VertLitTone))
   {
      Var* finalColor = new Var("finalVertColor", ShaderTypeNames::float4);
      meta->appendOp(new GenOp("   @ = -1.0f * log(1.0f - @);\r\n", new DecOp(finalColor), color));
      color = finalColor;
      blend = ToneMap;
   }
   // In the pre-pass case the buffer's light replaces the vertex colour entirely, including an
   // unfolded one; otherwise the two are added. Both forms set alpha to 1.0, so the vertex alpha
   // is lost here, whereas without d_lightcolor it goes through.
   if (Var* lightColor = deferredLightColor(fd))
   {
      if (lightmapsInPrePass())
         color = new GenOp(String::formatted("%s(@.rgb, 1.0)", ShaderTypeNames::float4).chars(), lightColor);
      else
         color = new GenOp(String::formatted("%s(@.rgb + @.rgb, 1.0)", ShaderTypeNames::float4).chars(),
                           lightColor, color);
   }
   writeLightOutput(this, meta, color, blend, fd);
   output = meta;
}
