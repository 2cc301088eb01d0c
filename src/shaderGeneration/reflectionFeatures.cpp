/*
 * Generates the shader code and the texture bindings for two kinds of reflection. The cube feature
 * computes a reflected direction per vertex, passes it through the connector and samples a cube
 * map with it per pixel; the planar feature samples a reflection texture at the pixel's scene
 * position. Vertex and pixel writers must agree on element names and on the order of requests, and
 * samplers must be declared in the order in which bindTextureData fills the slots. The planar
 * feature keeps prepassSlot between binding and code writing, and the refraction target comes from
 * one replaceable callback.
 */
#include "shaderGeneration/reflectionFeatures.h"

#include "materials/matTextureTarget.h"
#include "materials/materialPassData.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
RefractTargetQuery gRefractTargetSource = nullptr;

bool hasDiffuseOrNormal(const ShaderFeatureSet& set)
{
   return set.contains(MFT_DiffuseMap) || set.contains(MFT_NormalMap);
}

} // namespace

// Hands back the callback it replaced, so that a caller can restore it later; passing null removes
// the source.
RefractTargetQuery setRefractTargetSource(RefractTargetQuery source)
{
   const RefractTargetQuery previous = gRefractTargetSource;
   gRefractTargetSource = source;
   return previous;
}

// Null when no source is installed or when the source itself returns none, so callers test the
// result.
NamedTexTarget* refractTexTarget()
{
   return gRefractTargetSource ? gRefractTargetSource() : nullptr;
}

// --- ReflectCubeFeat -----------------------------------------------------------------------------

void ReflectCubeFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   // A sky drawn around the camera looks the cube up along the direction of each vertex.
   if (fd.stageFeatures.contains(MFT_SkyBox))
   {
      Var* reflectVec =
          connectElement(components, "reflectVec", "OUT", ShaderTypeNames::float3, RK_TexCoord, 1, -1, true);
      output = new GenOp("   @ = @.xyz;\r\n", reflectVec, findVar("inPosition", "position"));
      return;
   }
   Var* normal = findVar("inNormal", "normal");
   // Without a vertex normal there is nothing to reflect about, so the feature emits no vertex
   // code.
   if (!normal)
   {
      output = nullptr;
      return;
   }
   MultiLine* meta = new MultiLine;
   const bool glsl = shaderGenWritesGLSL();
   // The pixel writer samples a gloss map itself when fd.features lacks both maps but
   // stageFeatures has one, and needs texCoord for it. Here and in writePixelCode texCoord is
   // connected before reflectVec, which keeps the order of requests the same.
   if (!hasDiffuseOrNormal(fd.features) && hasDiffuseOrNormal(fd.stageFeatures))
   {
      Var* input = findTexCoordVar("texCoord");
      Var* out =
          connectElement(components, "texCoord", "OUT", ShaderTypeNames::float2, RK_TexCoord, 1, -1, true);
      meta->appendOp(new GenOp("   @ = @;\r\n", out, input));
   }
   // cubeTrans is 3x3, so it can turn and scale the position but not translate it; cubeEyePos has
   // to be given in that same space.
   Var* cubeTrans = ShaderFeatureCommon::newUniform("cubeTrans", ShaderTypeNames::float3x3, 1);
   Var* cubeEyePos = ShaderFeatureCommon::newUniform("cubeEyePos", ShaderTypeNames::float3, 1);

   Var* vertPos = new Var("cubeVertPos", ShaderTypeNames::float3);
   meta->appendOp(new GenOp(glsl ? "   @ = (@ * @).xyz;\r\n" : "   @ = mul(@, @).xyz;\r\n",
                            new DecOp(vertPos), cubeTrans, findVar("position")));
   Var* cubeNormal = new Var("cubeNormal", ShaderTypeNames::float3);
   meta->appendOp(new GenOp(glsl ? "      @ = normalize( (@ * normalize(@)).xyz );\r\n"
                                 : "   @ = normalize( mul(@, normalize(@)).xyz );\r\n",
                            new DecOp(cubeNormal), cubeTrans, normal));
   Var* eyeToVert = new Var("eyeToVert", ShaderTypeNames::float3);
   meta->appendOp(new GenOp("   @ = @ - @;\r\n", new DecOp(eyeToVert), vertPos, cubeEyePos));
   Var* reflectVec =
       connectElement(components, "reflectVec", "OUT", ShaderTypeNames::float3, RK_TexCoord, 1, -1, true);
   // An eyeToVert of (1, -1, 0) and a normal of (0, 1, 0) give (1, 1, 0). The result keeps the
   // length of the view ray, which a cube lookup ignores.
   meta->appendOp(new GenOp("   @ = reflect(@, @);\r\n", reflectVec, eyeToVert, cubeNormal));
   output = meta;
}

void ReflectCubeFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool glsl = shaderGenWritesGLSL();
   LangElement* gloss = nullptr;
   if (hasDiffuseOrNormal(fd.features))
      gloss = findVar("diffuseColor", "bumpNormal");
   else if (hasDiffuseOrNormal(fd.stageFeatures))
   {
      Var* texCoord = inTexCoordVar("texCoord", ShaderTypeNames::float2, true, meta, components,
                                    fd.features.contains(MFT_DiffuseMapSSUV));
      Var* glossMap = ShaderFeatureCommon::newSampler("glossMap", "sampler2D");
      Var* diffuseColor = new Var("diffuseColor", ShaderTypeNames::float4);
      meta->appendOp(new GenOp(String::formatted("   @ = %s( @, @ );\r\n", ShaderTypeNames::tex2D).chars(),
                               new DecOp(diffuseColor), glossMap, texCoord));
      gloss = diffuseColor;
   }

   Var* reflectVec =
       connectElement(components, "reflectVec", "IN", ShaderTypeNames::float3, RK_TexCoord, 1, -1, true);
   Var* cubeMap = ShaderFeatureCommon::newSampler("cubeMap", glsl ? "samplerCube" : "samplerCUBE");
   Var* attenuation = fd.stageFeatures.contains(MFT_RTLighting) ? findVar("d_NL_Att") : nullptr;
   LangElement* reflection =
       new GenOp(String::formatted("%s( @, @ )", ShaderTypeNames::texCUBE).chars(), cubeMap, reflectVec);

   // Mul applies when nothing supplies a weight. A gloss alpha of 0.5 and an attenuation of 0.4
   // give a weight of 0.2, so a fifth of the result is reflection. If no colour has been written
   // yet, colorAssignment ignores mode and weight and just assigns.
   BlendOp blend = Mul;
   LangElement* lerpSource = nullptr;
   if (gloss)
   {
      blend = LerpAlpha;
      lerpSource = attenuation ? new GenOp("@ * saturate( @ )", gloss, attenuation) : gloss;
   }
   else if (attenuation)
   {
      blend = LerpAlpha;
      // LerpAlpha reads the alpha of its source, so the attenuation is spread over four
      // components.
      lerpSource = new GenOp(glsl ? "vec4(saturate( @ ))" : "saturate( @ ).xxxx", attenuation);
   }
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(reflection, blend, lerpSource)));
   output = meta;
}

ShaderFeature::Resources ReflectCubeFeat::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   // When fd.features has neither map, the count allows for the gloss map and its texCoord besides
   // the cube map and reflectVec.
   const bool own = hasDiffuseOrNormal(fd.features);
   counts.numTex = own ? 1 : 2;
   counts.numTexReg = own ? 1 : 2;
   return counts;
}

void ReflectCubeFeat::bindTextureData(MaterialStageData& stageData, const FeatureData& fd, PassData& passData,
                                      U32& texIndex)
{
   // The gloss map takes its slot before the cube map, matching the order of the samplers in
   // writePixelCode. The diffuse map wins over the normal map.
   if (!hasDiffuseOrNormal(passData.featureData.features))
   {
      GFXTextureObject* diffuse = stageData.getTex(MFT_DiffuseMap);
      GFXTextureObject* normal = stageData.getTex(MFT_NormalMap);
      if (diffuse && fd.features.contains(MFT_DiffuseMap))
         bindSlot(passData, texIndex, TexKindNone, "diffuseMap", diffuse);
      else if (normal && fd.features.contains(MFT_NormalMap))
         bindSlot(passData, texIndex, TexKindNone, "bumpMap", normal);
   }
   if (GFXCubemap* cubemap = stageData.getCubemap())
   {
      passData.cubemap = cubemap;
      bindSlot(passData, texIndex, TexKindCube, "cubeMap", nullptr);
   }
   else if (fd.features.contains(MFT_CubeMap))
      bindSlot(passData, texIndex, TexKindSceneCube, "cubeMap", nullptr);
}

// --- PlanarReflection ----------------------------------------------------------------------------

void PlanarReflection::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   output = nullptr;
   // Another feature may already have exported screenSpacePos; a second element of that name would
   // take up another register.
   if (!forwardOrUnlitPass(fd.features) || findVar("screenSpacePos"))
      return;
   Var* position = connectElement(components, "screenSpacePos", "OUT", ShaderTypeNames::float4);
   output = new GenOp("   @ = @;\r\n", position, findVar(shaderGenWritesGLSL() ? "gl_Position" : "hpos"));
}

void PlanarReflection::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   samplerVar("prepassBuffer");
   Var* position = findOrConnectElement(components, "screenSpacePos", "IN", ShaderTypeNames::float4);
   // prepassSlot, as left by bindTextureData or still 0, picks the rtParams uniform that scales
   // the coordinate.
   Var* uv =
       forwardOrUnlitPass(fd.features) ? sceneUVVar(S32(prepassSlot), position, meta) : findVar("uvScene");
   if (!uv)
      uv = sceneUVVar(S32(prepassSlot), position, meta);
   ShaderFeatureCommon::newUniform("refractionSize", ShaderTypeNames::float2, 3);
   Var* reflectColor = new Var("reflectTexColor", ShaderTypeNames::float4);
   Var* reflectTex = samplerVar("reflectTex");
   samplerVar("refractTex");
   // Asking for the refraction texture runs the target's texture callback, so a target that makes
   // its texture on demand has it before the first draw.
   if (NamedTexTarget* refract = refractTexTarget())
      refract->getTexture(0);
   if (!findVar("targetSize"))
      ShaderFeatureCommon::newUniform("targetSize", ShaderTypeNames::float2, 3);
   meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @);\r\n", ShaderTypeNames::tex2D).chars(),
                            new DecOp(reflectColor), reflectTex, uv));
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(reflectColor, Add)));
   output = meta;
}

ShaderFeature::Resources PlanarReflection::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   counts.numTex = 1;
   counts.numTexReg = 1;
   if (NamedTexTarget::findByName("reflectTextureRes"))
   {
      counts.numTex++;
      counts.numTexReg++;
   }
   if (forwardOrUnlitPass(fd.features))
   {
      counts.numTex++;
      counts.numTexReg++;
   }
   return counts;
}

void PlanarReflection::bindTextureData(MaterialStageData&, const FeatureData&, PassData& passData,
                                       U32& texIndex)
{
   // Updates prepassSlot, which may then name a slot that another feature has already bound.
   bindPrepassBuffer(passData, texIndex, prepassSlot);
   NamedTexTarget* reflectTarget = NamedTexTarget::findByName("reflectTextureRes");
   if (!reflectTarget)
      return;
   bindSlot(passData, texIndex, TexKindNamedTarget, "reflectTex", nullptr, reflectTarget);
   // refractTexTarget may give null; the slot is still named and used up, so the numbering after
   // it does not shift.
   bindSlot(passData, texIndex, TexKindNamedTarget, "refractTex", nullptr, refractTexTarget());
}
