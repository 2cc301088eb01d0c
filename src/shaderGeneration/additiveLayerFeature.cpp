/*
 * Generates the shader code for an emissive surface made of two tinted, scrolling texture layers
 * that are added together and multiplied by a third, the mask. bindTextureData binds the layers
 * under the names that writePixelCode looks up, so the names must agree. writeVertexCode supplies
 * the coordinates, color, view position and, outside the deferred lit pass, the normal that the
 * pixel code reads. Both writers branch on the same feature flags, and those tests must stay in
 * step. Each leaves its statements in output.
 */
#include "shaderGeneration/additiveLayerFeature.h"

#include "console/console.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/conditionerFeature.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
// Vertex and pixel code both use this test, so the screen-space coordinate is written exactly when
// it is read.
bool anyScreenSpaceLayer(const ShaderFeatureSet& set)
{
   return set.contains(MFT_ALMMap1SSUV) || set.contains(MFT_ALMMap2SSUV) || set.contains(MFT_ALMMapMaskSSUV);
}

// Appends one statement that declares a local and returns that local for use in later statements.
// The declaration fills the first @ in the format and the operands fill the rest in order. A null
// operand is dropped, so the format needs one more @ than there are non-null operands.
Var* declared(MultiLine* meta, const String& format, const char* name, const char* type, LangElement* a,
              LangElement* b = nullptr, LangElement* c = nullptr, LangElement* d = nullptr)
{
   Var* local = new Var(name, type);
   Vector<LangElement*> operands;
   operands.push_back(new DecOp(local));
   for (LangElement* operand : {a, b, c, d})
   {
      if (operand)
         operands.push_back(operand);
   }
   meta->appendOp(new GenOp(format.chars(), operands));
   return local;
}
} // namespace

void SoftAnimatedAditiveFeat::bindTextureData(MaterialStageData& stageData, const FeatureData& fd,
                                              PassData& passData, U32& texIndex)
{
   // The prepass buffer is bound ahead of the three layers, and the same texIndex is passed
   // through all the calls.
   if (!fd.features.contains(MFT_ForwardShading))
      bindPrepassBuffer(passData, texIndex, prepassSlot);
   bindSlot(passData, texIndex, TexKindLayer1, "almTex1", stageData.getTex(MFT_ALMap1));
   bindSlot(passData, texIndex, TexKindLayer2, "almTex2", stageData.getTex(MFT_ALMap2));
   bindSlot(passData, texIndex, TexKindLayer3, "almMask", stageData.getTex(MFT_ALMapMask));
}

// Three layer textures, plus the prepass buffer in the deferred lit pass.
ShaderFeature::Resources SoftAnimatedAditiveFeat::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   const bool lit = deferredLitPass(fd.features);
   counts.numTex = lit ? 4 : 3;
   counts.numTexReg = lit ? 4 : 3;
   return counts;
}

void SoftAnimatedAditiveFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool texAnim = fd.features.contains(MFT_TexAnim);
   const bool instanced = fd.features.contains(MFT_UseInstancing);
   outTexCoordVar("texCoord", "texCoord", ShaderTypeNames::float2, true, texAnim, "texMat", meta, components);
   // A second coordinate, requested with the screen-space flag set, is passed alongside the mesh
   // one, because the layers choose between them individually.
   if (anyScreenSpaceLayer(fd.features))
      outTexCoordVar("texCoord", "texCoord", ShaderTypeNames::float2, true, texAnim, "texMat", meta,
                     components, true);

   // If an earlier feature has already made vertColor, it is left alone. Otherwise the source is
   // the vertex color, which shaderGenInputRole names diffuse, then the material color, then plain
   // white, which leaves the later product unchanged.
   if (!findVar("vertColor"))
   {
      Var* vertColor = connectElement(components, "vertColor", "OUT", ShaderTypeNames::float4, RK_Color);
      Var* source = findVar("diffuse");
      if (!source)
      {
         source = findVar("diffuseMaterialColor");
         if (source)
            Con::warnPrintf(
                "SoftAnimatedAditiveFeat is not using vertex colors. Diffuse color is being used instead.\n");
         else
            Con::warnPrintf(
                "SoftAnimatedAditiveFeat is not using vertex colors. Dummy color is being used instead.\n");
      }
      if (source)
         meta->appendOp(new GenOp("   @ = @;\r\n", vertColor, source));
      else
         meta->appendOp(new GenOp(
             String::formatted("   @ = %s(1.0f,1.0f,1.0f,1.0f);\r\n", ShaderTypeNames::float4).chars(),
             vertColor));
   }

   // In the deferred lit pass the pixel code decodes its normal from the prepass buffer, so no
   // normal is passed on and this branch emits just a shader comment.
   if (deferredLitPass(fd.features))
      meta->appendOp(new GenOp("   // NOTE: WOOP WOOP WOOP\r\n"));
   else
      outViewNormalVar(components, instanced, meta);
   outViewPositionVar(components, instanced, meta);
   output = meta;
}

void SoftAnimatedAditiveFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   // Cleared first so that the early return further down leaves no output from a previous call.
   output = nullptr;
   MultiLine* meta = new MultiLine;
   const ShaderFeatureSet& set = fd.features;
   // Stays null under forward shading; the deferred lit branch is where it is used.
   Var* prepass = set.contains(MFT_ForwardShading) ? nullptr : samplerVar("prepassBuffer");
   const bool ss1 = set.contains(MFT_ALMMap1SSUV);
   const bool ss2 = set.contains(MFT_ALMMap2SSUV);
   const bool ssMask = set.contains(MFT_ALMMapMaskSSUV);
   const char* f4 = ShaderTypeNames::float4;
   const char* f2 = ShaderTypeNames::float2;

   Var* tex1 = samplerVar("almTex1");
   Var* tint1 = findOrCreateUniform("almTex1_Tint", f4, 3);
   Var* st1 = findOrCreateUniform("almTex1_ST", f4, 3);
   Var* tex2 = samplerVar("almTex2");
   Var* tint2 = findOrCreateUniform("almTex2_Tint", f4, 3);
   Var* st2 = findOrCreateUniform("almTex2_ST", f4, 3);
   Var* mask = samplerVar("almMask");
   Var* stMask = findOrCreateUniform("almMask_ST", f4, 3);
   Var* speeds = findOrCreateUniform("alm_scrollSpeeds", f4, 3);
   Var* strengths = findOrCreateUniform("alm_Strengths", f4, 3);

   // One float4 uniform carries the three scroll speeds and another the three strengths; they are
   // split into named locals here.
   Var *speed1 = nullptr, *speed2 = nullptr, *speedMask = nullptr;
   splitComponents(speeds, meta, "map1_ScrollSpeed", &speed1, "map2_ScrollSpeed", &speed2,
                   "mapMask_ScrollSpeed", &speedMask);
   Var *vertexStrength = nullptr, *depthAmount = nullptr, *fresnel = nullptr;
   splitComponents(strengths, meta, "_VertexColStrength", &vertexStrength, "_DepthAmount", &depthAmount,
                   "_Fresnel", &fresnel);
   Var* gain = emissionGainVar();
   Var* time = timeVar();

   Var* texCoord = findOrConnectElement(components, "texCoord", "IN", f2, RK_TexCoord, 1, -1, true);
   Var* screenCoord =
       anyScreenSpaceLayer(set) ? inTexCoordVar("texCoord", f2, true, meta, components, true) : nullptr;
   // A screen-space decal replaces the mesh coordinate with texC, provided an earlier feature has
   // created it. Layers flagged as screen-space are unaffected, as they read screenCoord.
   if (set.contains(MFT_SSDecal))
   {
      if (Var* decalCoord = findVar("texC"))
         texCoord = decalCoord;
   }
   Var* vertColor = findVar("vertColor");
   if (!vertColor)
      vertColor = connectElement(components, "vertColor", "IN", f4, RK_Color);

   Var* normalDepth = nullptr;
   if (deferredLitPass(set))
   {
      const String decode = namedTargetUnconditionName("prepass");
      // Without a decode function for the prepass target there is no way to read the normal, so
      // generation stops with output still null.
      if (decode.byteLength() == 0)
         return;
      // uvScene must exist by now: declared would drop a null operand and leave the last @
      // unfilled.
      normalDepth = declared(meta, String::formatted("   @ = %s(@, @).rgba;\r\n", decode.chars()),
                             "normalDepth", f4, prepass, findVar("uvScene"));
   }
   else
   {
      // No prepass normal here, so the interpolated view normal is widened to a float4 to give
      // later statements the same normalDepth variable in both cases. One that already exists is
      // reused.
      Var* normal = inViewNormalVar(meta, components);
      normalDepth = findVar("normalDepth");
      if (!normalDepth)
         normalDepth =
             declared(meta, String::formatted("   @ = %s(@, 1);\r\n", f4), "normalDepth", f4, normal);
   }

   const char* tex2D = ShaderTypeNames::tex2D;
   // Scrolls along the first texture axis alone: at time 2 with speed 0.25, u grows by 0.5 and v
   // stays. screenCoord is null if no layer is screen-space, but then ss1, ss2 and ssMask are all
   // false and it is never picked.
   Var* node1 = declared(meta, String::formatted("\r\n   @ = (@ + (@.x * @)*%s(1,0));\r\n", f2), "node_6320",
                         f2, ss1 ? screenCoord : texCoord, time, speed1);
   Var* layer1 = declared(meta, String::formatted("   @ = %s(@, transformTex(@, @));\r\n\r\n", tex2D),
                          "_TextureA_var", f4, tex1, node1, st1);
   Var* node2 = declared(meta, String::formatted("   @ = (@ + (@.x * @)*%s(1,0));\r\n", f2), "node_5125", f2,
                         ss2 ? screenCoord : texCoord, time, speed2);
   Var* layer2 = declared(meta, String::formatted("   @ = %s(@, transformTex(@, @) );\r\n\r\n", tex2D),
                          "_TextureB_var", f4, tex2, node2, st2);
   Var* nodeMask = declared(meta, String::formatted("   @ = (@ + (@.x * @)*%s(1,0));\r\n\r\n", f2),
                            "node_2934", f2, ssMask ? screenCoord : texCoord, time, speedMask);
   Var* layerMask = declared(meta, String::formatted("   @ = %s(@, transformTex(@, @) );\r\n\r\n", tex2D),
                             "_TextureMask_var", f4, mask, nodeMask, stMask);

   // The list order must follow the placeholders: (layer1 * tint1 + layer2 * tint2) * (vertColor *
   // strength) * mask. With white tints and vertex color, layers of 0.5 and 0.25, strength 2 and
   // mask 0.5, a channel becomes 0.75 * 2 * 0.5 = 0.75. This needs more operands than declared
   // accepts, so the statement is built by hand.
   Var* emissive = new Var("emissive", ShaderTypeNames::float3);
   Vector<LangElement*> operands;
   for (LangElement* operand :
        {static_cast<LangElement*>(new DecOp(emissive)), static_cast<LangElement*>(layer1),
         static_cast<LangElement*>(tint1), static_cast<LangElement*>(layer2),
         static_cast<LangElement*>(tint2), static_cast<LangElement*>(vertColor),
         static_cast<LangElement*>(vertexStrength), static_cast<LangElement*>(layerMask)})
      operands.push_back(operand);
   meta->appendOp(
       new GenOp("   @ = ((((@.xyz * @.xyz) +(@.xyz * @.xyz))*(@.xyz * @)) * @.xyz);\r\n", operands));
   meta->appendOp(new GenOp("   @ *= pow(saturate(/*@.w*/1),@);\r\n", emissive, normalDepth, depthAmount));
   // Tinting multiplies, so a white team color changes nothing and a black one removes the glow.
   if (set.contains(MFT_TeamTintable))
      meta->appendOp(new GenOp("   @ *= @.xyz;\r\n", emissive, findOrCreateUniform("teamColor", f4, 2)));
   Var* viewDir = declared(meta, "   @ = normalize(@);\r\n", "viewDir", ShaderTypeNames::float3,
                           inViewPositionVar(components));
   (void)viewDir;
   // The term is 1 where the normal points along negative y and 0 where it is perpendicular to
   // that axis or turned away. A dot product of 0.5 gives 1 - 0.5^5, about 0.97, before the
   // fresnel exponent is applied.
   Var* fresnelTerm =
       declared(meta,
                String::formatted("   @ = pow((1.0 - pow(1.0-max(0,dot(@.xyz, -%s(0,1,0))),5.0)), @);\r\n",
                                  ShaderTypeNames::float3),
                "almCalcFresnel", "float", normalDepth, fresnel);
   // A strength of zero or less switches the effect off by multiplying by 1.
   meta->appendOp(new GenOp("   @ *= @ > 0 ? @ : 1;\r\n", emissive, fresnel, fresnelTerm));
   // The gain is exponential: 0 leaves the color as it is, and 0.1 multiplies it by e, about 2.7.
   meta->appendOp(new GenOp("   @ *= exp(@ * 10.0);\r\n", emissive, gain));
   // Alpha is fixed at 1, so neither the layers nor the mask affect it.
   Var* emissive4 = declared(meta, String::formatted("   @ = %s(@, 1);\r\n", f4), "emissive4", f4, emissive);
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(emissive4, None)));
   output = meta;
}
