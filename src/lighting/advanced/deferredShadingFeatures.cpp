/*
 * Generates the shader code with which materials write normals in the pre-pass and later read
 * their lighting back from the screen-space light buffer. DeferredRTLightingFeat decodes that
 * buffer into the shader variables d_lightcolor, d_NL_Att and d_specular; the specular, Minnaert
 * and subsurface features look these up by name, so the lighting code must be emitted first. In
 * forward passes the features hand over to their base versions or emit nothing.
 * registerDeferredFeatures puts the set into the feature registry and unregisterDeferredFeatures
 * takes it out again.
 */
#include "lighting/advanced/deferredShadingFeatures.h"

#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "materials/matTextureTarget.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
/// Adds "<target>Uncondition" naming the target's decode method and prints the method into the
/// shader.
void attachTargetDecode(ShaderFeature* feature, const char* targetName, Vector<GFXShaderMacro>& macros)
{
   // A target without a conditioner adds neither macro nor method, so the conditioner must be set
   // on the target before shaders that decode it are generated.
   ConditionerFeature* conditioner = namedTargetConditioner(targetName);
   if (!conditioner)
      return;
   ConditionerMethodDependency* dependency =
       conditioner->methodDependency(ConditionerFeature::UnconditionMethod);
   // The macro name is built from the target name: "lightinfo" gives "lightinfoUncondition". The
   // pixel code below calls the method by that literal name, so the two spellings must stay in
   // step.
   dependency->addMethodMacro(String(targetName) + "Uncondition", macros);
   feature->attachDependency(dependency);
}

} // namespace

// --- DeferredRTLightingFeat ----------------------------------------------------------------------

void DeferredRTLightingFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (fd.features.contains(MFT_ForwardShading))
   {
      RTLightingFeat::writeVertexCode(components, fd);
      return;
   }
   // One feature object serves many shaders, so output is cleared first; otherwise the early
   // return below would leave the code of an earlier shader in place.
   output = nullptr;
   // Another feature may already have passed the position on, and a second connector of the same
   // name must not be declared.
   if (findVar("screenSpacePos"))
      return;
   Var* position = connectElement(components, "screenSpacePos", "OUT", ShaderTypeNames::float4);
   // Copies the clip-space position, which must already exist under the name its shader language
   // uses. It is passed on without the perspective divide.
   output = new GenOp("   @ = @;\r\n", position, findVar(shaderGenWritesGLSL() ? "gl_Position" : "hpos"));
}

void DeferredRTLightingFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (fd.features.contains(MFT_ForwardShading))
   {
      RTLightingFeat::writePixelCode(components, fd);
      return;
   }
   MultiLine* meta = new MultiLine;
   output = meta;
   Var* ssPos = findOrConnectElement(components, "screenSpacePos", "IN", ShaderTypeNames::float4);
   // lightBufferSlot holds whatever resourceCounts or bindTextureData stored last, so the texture
   // step has to come before code generation for the same pass.
   Var* uv = sceneUVVar(S32(lightBufferSlot), ssPos, meta);
   Var* lightInfo = ShaderFeatureCommon::newSampler("lightInfoBuffer");
   // These three names are a contract with the other deferred features, which find the variables
   // through findVar. Renaming one here breaks the lookups there.
   Var* lightColor = new Var("d_lightcolor", ShaderTypeNames::float3);
   Var* nlAtt = new Var("d_NL_Att", "float");
   Var* specular = new Var("d_specular", "float");
   meta->appendOp(new GenOp("   @;\r\n", new DecOp(lightColor)));
   meta->appendOp(new GenOp("   @;\r\n", new DecOp(nlAtt)));
   meta->appendOp(new GenOp("   @;\r\n", new DecOp(specular)));
   const char* tex2D = ShaderTypeNames::tex2D;
   // The decode method takes the raw buffer sample and fills the three variables through its
   // remaining arguments.
   meta->appendOp(
       new GenOp(String::formatted("   %s(%s(@, @), @, @, @);\r\n", "lightinfoUncondition", tex2D).chars(),
                 lightInfo, uv, lightColor, nlAtt, specular));
   if (fd.features.contains(MFT_InterlacedPrePass))
   {
      // With an interlaced pre-pass the light buffer is read a second time, shifted vertically by
      // oneOverTargetSize.y, and the two results are averaged. Values of 0.8 and 0.4 for d_NL_Att
      // become 0.6.
      Var* oneOverSize = findOrCreateUniform("oneOverTargetSize", ShaderTypeNames::float2, 3);
      meta->appendOp(
          new GenOp(String::formatted("   float id_NL_Att, id_specular;\r\n   %s id_lightcolor;\r\n",
                                      ShaderTypeNames::float3)
                        .chars()));
      meta->appendOp(new GenOp(
          String::formatted("   %s(%s(@, @ + %s(0.0, @.y)), id_lightcolor, id_NL_Att, id_specular);\r\n",
                            "lightinfoUncondition", tex2D, ShaderTypeNames::float2)
              .chars(),
          lightInfo, uv, oneOverSize));
      meta->appendOp(new GenOp("   @ = lerp(@, id_lightcolor, 0.5);\r\n", lightColor, lightColor));
      meta->appendOp(new GenOp("   @ = lerp(@, id_NL_Att, 0.5);\r\n", nlAtt, nlAtt));
      meta->appendOp(new GenOp("   @ = lerp(@, id_specular, 0.5);\r\n", specular, specular));
   }
   const ShaderFeatureSet& set = fd.features;
   // The decoded variables are declared in any case, but the colour is multiplied by the light
   // here only if none of these four features is present. DeferredSubSurface, for one, multiplies
   // by d_lightcolor itself, and doing it here too would apply the light twice.
   if (!set.contains(MFT_VertLit) && !set.contains(MFT_ToneMap) && !set.contains(MFT_LightMap) &&
       !set.contains(MFT_SubSurface))
   {
      // An alpha of 1.0 leaves the material's alpha unchanged under the multiply.
      LangElement* light =
          new GenOp(String::formatted("%s(@, 1.0)", ShaderTypeNames::float4).chars(), lightColor);
      meta->appendOp(new GenOp("   @;\r\n", colorAssignment(light, Mul)));
   }
}

ShaderFeature::Resources DeferredRTLightingFeat::resourceCounts(const FeatureData& fd)
{
   if (fd.features.contains(MFT_ForwardShading))
      return RTLightingFeat::resourceCounts(fd);
   Resources counts;
   counts.numTex = 1;
   counts.numTexReg = 1;
   // Slot 0 is a starting value; bindTextureData replaces it with the real slot when the target
   // exists.
   lightBufferSlot = 0;
   return counts;
}

void DeferredRTLightingFeat::addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& fd)
{
   if (fd.features.contains(MFT_ForwardShading))
      return RTLightingFeat::addPixelMacros(macros, fd);
   attachTargetDecode(this, "lightinfo", macros);
}

void DeferredRTLightingFeat::bindTextureData(MaterialStageData& stageData, const FeatureData& fd,
                                             PassData& passData, U32& texIndex)
{
   if (fd.features.contains(MFT_ForwardShading))
      return RTLightingFeat::bindTextureData(stageData, fd, passData, texIndex);
   // Without a registered light buffer no slot is taken and lightBufferSlot keeps its earlier
   // value.
   NamedTexTarget* target = NamedTexTarget::findByName("lightinfo");
   if (!target)
      return;
   // Has to be stored before bindSlot, which takes texIndex by reference and moves it on to the
   // next free slot.
   lightBufferSlot = texIndex;
   bindSlot(passData, texIndex, TexKindNamedTarget, "lightInfoBuffer", nullptr, target);
}

// --- DeferredBumpFeat ----------------------------------------------------------------------------

namespace
{
/// The forward normal-map code serves materials that draw normals, forward or unlit passes.
bool bumpAsForward(const FeatureData& fd)
{
   // The normals-out test looks at the features of the whole stage, the other at those of the
   // current pass.
   return fd.stageFeatures.contains(MFT_NormalsOut) || forwardOrUnlitPass(fd.features);
}
} // namespace

// In the pre-pass this sends the view-to-tangent matrix, plus texture coordinates when needed.
// Forward-style passes use the base code, and a deferred lit pass adds no vertex code of its own.
void DeferredBumpFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (fd.features.contains(MFT_PrePassConditioner))
   {
      MultiLine* meta = new MultiLine;
      outViewToTangentVar(components, meta, fd);
      // With parallax or a diffuse map in the set, the coordinates are not written here, which
      // avoids a second output of the same name.
      if (!fd.features.contains(MFT_Parallax) && !fd.features.contains(MFT_DiffuseMap))
      {
         const bool texAnim = fd.features.contains(MFT_TexAnim);
         outTexCoordVar("texCoord", "texCoord", ShaderTypeNames::float2, true, texAnim, "texMat", meta,
                        components);
         if (fd.features.contains(MFT_DetailNormalMap))
            outDetailCoordVar(components, meta, texAnim);
      }
      output = meta;
      return;
   }
   if (bumpAsForward(fd))
   {
      BumpFeat::writeVertexCode(components, fd);
      return;
   }
   output = nullptr;
}

// Three cases: the pre-pass builds the normal to be stored, forward-style passes use the base
// code, and a deferred lit pass samples the normal map just for its alpha, since the normal has
// already gone into the lighting.
void DeferredBumpFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (fd.features.contains(MFT_PrePassConditioner))
   {
      MultiLine* meta = new MultiLine;
      Var* viewToTangent = viewToTangentVar(components);
      Var* texCoord = inTexCoordVar("texCoord", ShaderTypeNames::float2, true, meta, components);
      LangElement* sample = new GenOp("tex2D(@, @)", normalMapSamplerVar(), texCoord);
      Var* bumpNormal = new Var("bumpNormal", ShaderTypeNames::float4);
      meta->appendOp(unpackNormal(sample, new DecOp(bumpNormal), bumpNormal, fd));
      if (fd.features.contains(MFT_DetailNormalMap))
      {
         Var* detailMap = ShaderFeatureCommon::newSampler("detailBumpMap");
         Var* detCoord = inTexCoordVar("detCoord", ShaderTypeNames::float2, true, meta, components);
         LangElement* detailSample = new GenOp("tex2D(@, @)", detailMap, detCoord);
         Var* detailBump = new Var("detailBump", ShaderTypeNames::float4);
         meta->appendOp(unpackNormal(detailSample, new DecOp(detailBump), detailBump, fd));
         Var* strength = findOrCreateUniform("detailBumpStrength", "float", 3);
         // The detail map bends the normal by adding to x and y alone. With a strength of 0.5,
         // (0.2, 0, 0.98) and a detail of (0.1, 0.3) give (0.25, 0.15, 0.98). The result is not
         // renormalised here.
         meta->appendOp(new GenOp("   @.xy += @.xy * @;\r\n", bumpNormal, detailBump, strength));
      }
      Var* gbNormal = new Var("gbNormal", ShaderTypeNames::half3);
      // The normal stands to the left of the matrix in both languages, which applies the
      // transpose. For a pure rotation that is the inverse, so a view-to-tangent matrix carries
      // the tangent-space normal back to view space. Swapping the operands would turn it the wrong
      // way.
      meta->appendOp(
          new GenOp(shaderGenWritesGLSL() ? "   @ = @.xyz * @;\r\n" : "   @ = (half3)mul( @.xyz, @ );\r\n",
                    new DecOp(gbNormal), bumpNormal, viewToTangent));
      output = meta;
      return;
   }
   if (bumpAsForward(fd))
   {
      BumpFeat::writePixelCode(components, fd);
      return;
   }
   output = nullptr;
   // DeferredPixelSpecular scales its highlight by bumpSample.a when there is a normal map and no
   // specular map, and this supplies the variable. If some other feature has already sampled it,
   // it must not be declared again.
   if (fd.features.contains(MFT_PixSpecular) && !fd.features.contains(MFT_SpecularMap) &&
       !findVar("bumpSample"))
   {
      MultiLine* meta = new MultiLine;
      Var* bumpSample = new Var("bumpSample", ShaderTypeNames::float4);
      Var* texCoord = inTexCoordVar("texCoord", ShaderTypeNames::float2, true, meta, components);
      meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @);\r\n", ShaderTypeNames::tex2D).chars(),
                               new DecOp(bumpSample), normalMapSamplerVar(), texCoord));
      output = meta;
   }
}

ShaderFeature::Resources DeferredBumpFeat::resourceCounts(const FeatureData& fd)
{
   if (bumpAsForward(fd) || fd.features.contains(MFT_Parallax))
      return BumpFeat::resourceCounts(fd);
   Resources counts;
   if (fd.features.contains(MFT_SpecularMap))
      return counts;
   counts.numTex = 1;
   counts.numTexReg = 1;
   // The detail normal map costs a texture but shares its coordinates with a detail map. A
   // pre-pass with both needs two textures and one coordinate register; without the detail map it
   // needs two of each.
   if (fd.features.contains(MFT_PrePassConditioner) && fd.features.contains(MFT_DetailNormalMap))
   {
      counts.numTex++;
      if (!fd.features.contains(MFT_DetailMap))
         counts.numTexReg++;
   }
   return counts;
}

void DeferredBumpFeat::bindTextureData(MaterialStageData& stageData, const FeatureData& fd,
                                       PassData& passData, U32& texIndex)
{
   if (bumpAsForward(fd))
   {
      BumpFeat::bindTextureData(stageData, fd, passData, texIndex);
      return;
   }
   // The normal map is bound here for the two uses the pixel code has for it, the pre-pass normal
   // and the specular mask. A pass with neither takes no slot.
   const ShaderFeatureSet& set = fd.features;
   if (set.contains(MFT_Parallax) || set.contains(MFT_SpecularMap) ||
       (!set.contains(MFT_PrePassConditioner) && !set.contains(MFT_PixSpecular)))
      return;
   bindSlot(passData, texIndex, TexKindNormalMap, "bumpMap", stageData.getTex(MFT_NormalMap));
   // The detail map is bound for the pre-pass alone, the one place where this class's own pixel
   // code samples it.
   if (set.contains(MFT_PrePassConditioner) && set.contains(MFT_DetailNormalMap))
      bindSlot(passData, texIndex, TexKindDetailNormalMap, "detailBumpMap",
               stageData.getTex(MFT_DetailNormalMap));
}

// --- DeferredPixelSpecular -----------------------------------------------------------------------

void DeferredPixelSpecular::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   if (forwardOrUnlitPass(fd.features))
   {
      PixelSpecular::writePixelCode(components, fd);
      return;
   }
   MultiLine* meta = new MultiLine;
   Var* specular = new Var("specular", "float");
   Var* specularColor = findOrCreateUniform("specularColor", ShaderTypeNames::float4, 2);
   Var* specularPower = nullptr;
   // With a gloss map the power varies per pixel: the alpha of specularColor is scaled from 0..1
   // to 0..255, so 0.5 gives 127.5. Otherwise the power is a uniform, which needs no statement in
   // the shader body.
   if (fd.features.contains(MFT_GlossMap))
   {
      specularPower = new Var("specularPower", "float");
      meta->appendOp(new GenOp("   @ = @.a * 255;\r\n", new DecOp(specularPower), specularColor));
   }
   else
   {
      specularPower = new Var("specularPower", "float");
      specularPower->isUniform = true;
      specularPower->sortPosition = 2;
   }
   // The buffer holds one specular value for all materials, so each material reaches its own power
   // by raising that value further. If the constant were 12, a power of 32 would give ceil(2.67),
   // an exponent of 3. Multiplying by d_NL_Att removes the highlight where no light arrives.
   meta->appendOp(new GenOp("   @ = pow( @, ceil(@ / AL_ConstantSpecularPower)) * @;\r\n",
                            new DecOp(specular), findVar("d_specular"), specularPower, findVar("d_NL_Att")));
   LangElement* term = nullptr;
   const char* f4 = ShaderTypeNames::float4;
   // The light colour is normalised so that it tints the highlight without scaling it by
   // brightness: (3, 4, 0) becomes (0.6, 0.8, 0). The zero in the fourth place keeps the added
   // term out of the material's alpha.
   if (Var* lightColor = findVar("d_lightcolor"))
      term = new GenOp(String::formatted("%s( @.rgb * normalize(@.rgb), 0 ) * @", f4).chars(), specularColor,
                       lightColor, specular);
   else
      term = new GenOp(String::formatted("%s( @.rgb, 0 ) * @", f4).chars(), specularColor, specular);
   // bumpSample has to exist by now, so the normal-map feature must write its pixel code before
   // this one.
   if (fd.features.contains(MFT_NormalMap) && !fd.features.contains(MFT_SpecularMap))
      term = new GenOp("@ * @.a", term, findVar("bumpSample"));
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(term, Add)));
   output = meta;
}

ShaderFeature::Resources DeferredPixelSpecular::resourceCounts(const FeatureData& fd)
{
   if (forwardOrUnlitPass(fd.features))
      return PixelSpecular::resourceCounts(fd);
   // The deferred version works from variables other features have declared and needs no texture
   // of its own.
   return Resources();
}

// --- DeferredMinnaert ----------------------------------------------------------------------------

void DeferredMinnaert::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   output = nullptr;
   if (forwardOrUnlitPass(fd.features))
      return;
   MultiLine* meta = new MultiLine;
   // The pixel code derives the view direction from this world position.
   outWorldPositionVar(components, fd.features.contains(MFT_UseInstancing), meta);
   output = meta;
}

void DeferredMinnaert::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   output = nullptr;
   if (forwardOrUnlitPass(fd.features))
      return;
   MultiLine* meta = new MultiLine;
   Var* constant = findOrCreateUniform("minnaertConstant", "float", 2);
   Var* prepass = ShaderFeatureCommon::newSampler("prepassBuffer");
   // uvScene and d_NL_Att are looked up, not created, so the lighting feature's pixel code must
   // already be in the shader.
   Var* uv = findVar("uvScene");
   Var* view = worldViewDirVar(inWorldPositionVar(components), meta);
   meta->appendOp(new GenOp(
       String::formatted("   %s normalDepth = %s(@, @);\r\n", ShaderTypeNames::float4, "prepassUncondition")
           .chars(),
       prepass, uv));
   meta->appendOp(new GenOp("   float vDotN = dot(normalDepth.xyz, @);\r\n", view));
   // The constant k shifts the weight between light and view angle as light^k * view^(1-k). At k =
   // 1 just d_NL_Att remains; with k = 0.5, a light of 0.5 and a vDotN of 0.8 give about 0.63.
   meta->appendOp(new GenOp("   float Minnaert = pow( @, @) * pow(vDotN, 1.0 - @);\r\n", findVar("d_NL_Att"),
                            constant, constant));
   LangElement* color =
       new GenOp(String::formatted("%s(Minnaert, Minnaert, Minnaert, 1.0)", ShaderTypeNames::float4).chars());
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, Mul)));
   output = meta;
}

// The test here must stay the same as in bindTextureData and writePixelCode, so that the slot
// counted is the slot bound and sampled.
ShaderFeature::Resources DeferredMinnaert::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   if (!forwardOrUnlitPass(fd.features))
   {
      counts.numTex = 1;
      counts.numTexReg = 1;
   }
   return counts;
}

void DeferredMinnaert::addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData& fd)
{
   // Supplies the prepassUncondition method that the pixel code calls.
   if (!forwardOrUnlitPass(fd.features))
      attachTargetDecode(this, "prepass", macros);
}

void DeferredMinnaert::bindTextureData(MaterialStageData&, const FeatureData& fd, PassData& passData,
                                       U32& texIndex)
{
   if (forwardOrUnlitPass(fd.features))
      return;
   if (NamedTexTarget* target = NamedTexTarget::findByName("prepass"))
      bindSlot(passData, texIndex, TexKindNamedTarget, "prepassBuffer", nullptr, target);
}

// --- DeferredSubSurface --------------------------------------------------------------------------

void DeferredSubSurface::writePixelCode(Vector<ShaderComponent*>&, const FeatureData& fd)
{
   output = nullptr;
   if (forwardOrUnlitPass(fd.features))
      return;
   MultiLine* meta = new MultiLine;
   Var* params = findOrCreateUniform("subSurfaceParams", ShaderTypeNames::float4, 2);
   Var* nlAtt = findVar("d_NL_Att");
   // Subtracting the plain falloff from one that starts at -a leaves light just around the shadow
   // edge. With a = 0.5, a d_NL_Att of 0 gives about 0.26, while a value of 1 gives 0; with a = 0
   // the two curves match and the effect vanishes.
   meta->appendOp(new GenOp("   float subLamb = smoothstep(-@.a, 1.0, @) - smoothstep(0.0, 1.0, @);\r\n",
                            params, nlAtt, nlAtt));
   meta->appendOp(new GenOp("   subLamb = max(0.0, subLamb);\r\n"));
   LangElement* color =
       new GenOp(String::formatted("%s(@ + (subLamb * @.rgb), 1.0)", ShaderTypeNames::float4).chars(),
                 findVar("d_lightcolor"), params);
   // This takes the place of the light multiply that DeferredRTLightingFeat leaves out when
   // MFT_SubSurface is set.
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(color, Mul)));
   output = meta;
}

// --- registration --------------------------------------------------------------------------------

void registerDeferredFeatures(GFXFormat prepassFormat, GFXFormat)
{
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   // One conditioner plays both parts: as a feature it serves the pre-pass shaders, and on the
   // "prepass" target it supplies the matching decode method, so writer and reader agree on the
   // format.
   GBufferConditioner* conditioner = new GBufferConditioner(prepassFormat, true);
   registry.enrolFeature(MFT_PrePassConditioner, conditioner);
   registry.enrolFeature(MFT_RTLighting, new DeferredRTLightingFeat);
   registry.enrolFeature(MFT_NormalMap, new DeferredBumpFeat);
   registry.enrolFeature(MFT_PixSpecular, new DeferredPixelSpecular);
   registry.enrolFeature(MFT_MinnaertShading, new DeferredMinnaert);
   registry.enrolFeature(MFT_SubSurface, new DeferredSubSurface);
   // If the target isn't registered yet, it gets no conditioner, and attachTargetDecode will then
   // add nothing for it. The target should exist before this is called.
   if (NamedTexTarget* target = NamedTexTarget::findByName("prepass"))
      target->setConditioner(conditioner);
}

void unregisterDeferredFeatures()
{
   // The target lets go of the conditioner before the registry withdraws it, so it isn't left
   // pointing at an object that may be gone.
   if (NamedTexTarget* target = NamedTexTarget::findByName("prepass"))
      target->setConditioner(nullptr);
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   // These withdrawals mirror the enrolments above; a feature added there needs its counterpart
   // here.
   registry.withdrawFeature(MFT_PrePassConditioner);
   registry.withdrawFeature(MFT_RTLighting);
   registry.withdrawFeature(MFT_NormalMap);
   registry.withdrawFeature(MFT_PixSpecular);
   registry.withdrawFeature(MFT_MinnaertShading);
   registry.withdrawFeature(MFT_SubSurface);
}
