/*
 * Builds the shader text for several game-specific looks as trees of language elements and leaves
 * the result in output. A vertex method passes positions or directions on to the pixel stage. The
 * matching pixel method looks up variables that other features may have made, computes a colour
 * and hands it to colorAssignment with a blend operation. The two looks that read the pre-pass
 * buffer share a base class that attaches its decode method and binds the texture. Lookups go by
 * name, so the variable names used here are a contract with other features and between the two
 * stages.
 */
#include "shaderGeneration/gameEffectFeatures.h"

#include "materials/materialPassData.h"
#include "shaderGeneration/conditionerFeature.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
// Makes one statement that both declares and assigns a local, so the first "@" of the format must
// be the place of the declaration. The format "   @ = normalize(@);" with name viewDir and type
// float3 prints "   float3 viewDir = normalize(...);". The returned variable prints as the bare
// name, which is what later statements need. Nothing is freed here because the element list owns
// every element.
Var* declaredLocal(MultiLine* meta, const char* format, const char* name, const char* type, LangElement* a,
                   LangElement* b = nullptr, LangElement* c = nullptr, LangElement* d = nullptr,
                   LangElement* e = nullptr)
{
   Var* local = new Var(name, type);
   Vector<LangElement*> operands;
   operands.push_back(new DecOp(local));
   // Null operands are dropped without leaving a gap, so a null ahead of a real operand would move
   // the later ones one "@" to the left.
   for (LangElement* operand : {a, b, c, d, e})
   {
      if (operand)
         operands.push_back(operand);
   }
   meta->appendOp(new GenOp(format, operands));
   return local;
}
} // namespace

// Both tests are needed: a set may hold MFT_RTLighting and MFT_ForwardShading together, and such a
// pass does not count as deferred.
bool deferredLitPass(const ShaderFeatureSet& set)
{
   return set.contains(MFT_RTLighting) && !set.contains(MFT_ForwardShading);
}

// --- pre-pass readers ----------------------------------------------------------------------------

void PrepassReaderFeature::addPixelMacros(Vector<GFXShaderMacro>&, const FeatureData& fd)
{
   if (fd.features.contains(MFT_ForwardShading))
      return;
   // The pixel code calls the decode function by name, so its definition has to come in as a
   // dependency. Without a conditioner nothing is attached; the pixel writers separately test for
   // an empty decode name before they print a call.
   if (ConditionerFeature* conditioner = namedTargetConditioner("prepass"))
      attachDependency(conditioner->methodDependency(ConditionerFeature::UnconditionMethod));
}

void PrepassReaderFeature::bindTextureData(MaterialStageData&, const FeatureData& fd, PassData& passData,
                                           U32& texIndex)
{
   // The same condition as deferredLitPass, negated, so the buffer is bound only for passes lit
   // from it.
   if (fd.features.contains(MFT_ForwardShading) || !fd.features.contains(MFT_RTLighting))
      return;
   U32 slot = 0;
   bindPrepassBuffer(passData, texIndex, slot);
}

// --- EndZone -------------------------------------------------------------------------------------

void EndZone::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   // The member keeps its value between calls, so without this an early return would leave the
   // statement of an earlier shader, whose elements may already be deleted.
   output = nullptr;
   if (fd.features.contains(MFT_ForwardShading) || !fd.features.contains(MFT_RTLighting))
      return;
   MultiLine* meta = new MultiLine;
   // Called for its effect on meta and the connector; the pixel stage picks the position up
   // through inWorldPositionVar.
   outWorldPositionVar(components, fd.features.contains(MFT_UseInstancing), meta);
   output = meta;
}

void EndZone::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   output = nullptr;
   if (!deferredLitPass(fd.features))
      return;
   const String decode = namedTargetUnconditionName("prepass");
   // Without a decode function no normal can be read from the buffer, so the feature adds no pixel
   // code.
   if (decode.byteLength() == 0)
      return;
   MultiLine* meta = new MultiLine;
   Var* position = inWorldPositionVar(components);
   Var* uv = findVar("uvScene");
   Var* fieldSize = ShaderFeatureCommon::newUniform("fieldSize", ShaderTypeNames::float4, 3);
   Var* colorA = ShaderFeatureCommon::newUniform("endZoneAColor", ShaderTypeNames::float4, 3);
   Var* colorB = ShaderFeatureCommon::newUniform("endZoneBColor", ShaderTypeNames::float4, 3);
   Var* lightDir = ShaderFeatureCommon::newUniform("endZoneLightDir", ShaderTypeNames::float3, 3);
   Var* prepass = samplerVar("prepassBuffer");
   Var* normalDepth = findVar("normalDepth");
   // An existing normalDepth is reused, since a second declaration of the same local would not
   // compile and would sample the buffer again.
   if (!normalDepth)
      normalDepth = declaredLocal(meta, String::formatted("   @ = %s(@, @);\r\n", decode.chars()).chars(),
                                  "normalDepth", ShaderTypeNames::float4, prepass, uv);
   const char* f4 = ShaderTypeNames::float4;
   // Places the pixel along the y axis, with fieldSize.x as the start and fieldSize.y as the
   // length. For a start of -50 and a length of 100, y = -50 gives 0, y = 0 gives 0.5 and y = 50
   // gives 1. fieldSize is passed twice because each "@" uses up one operand. Nothing clamps the
   // result, so points beyond either end fall outside 0 to 1.
   Var* interpolator = declaredLocal(meta, "   @ = (@.y - @.x) / @.y;\r\n", "endZoneInterpolator", "float",
                                     position, fieldSize, fieldSize);
   // The two weights add up to 1: at an interpolator of 0.25, colour A keeps 0.75 of its value and
   // colour B gets 0.25.
   Var* intensityA =
       declaredLocal(meta, "   @ = @ * (1.0f - @);\r\n", "endZoneAColorIntensity", f4, colorA, interpolator);
   Var* intensityB =
       declaredLocal(meta, "   @ = @ * @;\r\n", "endZoneBColorIntensity", f4, colorB, interpolator);
   // For unit vectors this moves the cosine from the range -1 to 1 into 0 to 1: -1 gives 0, 0
   // gives 0.5 and 1 gives 1.
   Var* contribution = declaredLocal(meta, "   @ = dot(@.xyz, @.xyz) * 0.5f + 0.5f;\r\n", "lightContribution",
                                     "float", normalDepth, lightDir);
   // The light term chooses between the tints instead of dimming them: 1 leaves only the A part, 0
   // only the B part, and 0.5 takes half of each.
   Var* lighting = declaredLocal(meta, "   @ = @ * @ + (1.0f - @) * @;\r\n", "endZoneLighting", f4,
                                 contribution, intensityA, contribution, intensityB);
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(lighting, Add)));
   output = meta;
}

// --- RimLighting ---------------------------------------------------------------------------------

void RimLighting::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool instanced = fd.features.contains(MFT_UseInstancing);
   // In deferred-lit passes the pixel stage gets its normal from the pre-pass buffer, so the
   // normal is sent only in the others. Keep this test in step with the normal selection in
   // writePixelCode, which reads this connector in its last branch.
   if (!deferredLitPass(fd.features))
      outViewNormalVar(components, instanced, meta);
   Var* rimLightPos = ShaderFeatureCommon::newUniform("rimLightPos", ShaderTypeNames::float4, 3);
   // The pixel method connects to both outputs by the same names and types, so change the two
   // sides together.
   Var* negativeDir = connectElement(components, "negativeRimLightDir", "OUT", ShaderTypeNames::float4);
   Var* affectingDir = connectElement(components, "affectingRimLightDir", "OUT", ShaderTypeNames::float3);
   outViewPositionVar(components, instanced, meta);
   Var* viewPosition = findVar("outVsPosition");

   const char* f3 = ShaderTypeNames::float3;
   // In view space the eye is at the origin, so the normalized position is the direction from the
   // eye to the vertex. It starts a frame around the line of sight: for a viewDir of (0, 0, 1),
   // rightDir is (1, 0, 0) and upDir is (0, -1, 0). The sign of upDir does not matter, because
   // upContrib multiplies by it twice.
   Var* viewDir = declaredLocal(meta, "   @ = normalize(@);\r\n", "viewDir", f3, viewPosition);
   Var* rightDir = declaredLocal(
       meta, String::formatted("   @ = normalize(cross(%s(0.0f, 1.0f, 0.0f), @));\r\n", f3).chars(),
       "rightDir", f3, viewDir);
   Var* upDir = declaredLocal(meta, "   @ = cross(@, @);\r\n", "upDir", f3, rightDir, viewDir);
   // Runs from the light towards the vertex, because the light position is the one subtracted.
   Var* lightDir =
       declaredLocal(meta, "   @ = normalize(@.xyz - @.xyz);\r\n", "lightDir", f3, viewPosition, rimLightPos);
   // Projecting lightDir on upDir and rightDir removes its part along the line of sight. With the
   // frame above, a lightDir of (0.6, 0, 0.8) leaves (0.6, 0, 0), which is normalized to (1, 0,
   // 0).
   Var* upContrib =
       declaredLocal(meta, "   @ = @ * dot(@.xyz, @.xyz);\r\n", "upContrib", f3, upDir, lightDir, upDir);
   Var* rightContrib = declaredLocal(meta, "   @ = @ * dot(@.xyz, @.xyz);\r\n", "rightContrib", f3, rightDir,
                                     lightDir, rightDir);
   // The w component carries rimLightPos.w to the pixel stage, where it is the second end of both
   // strength lerps.
   meta->appendOp(
       new GenOp(String::formatted("   @ = %s(normalize(@ + @), @.w);\r\n", ShaderTypeNames::float4).chars(),
                 negativeDir, upContrib, rightContrib, rimLightPos));
   meta->appendOp(new GenOp("   @.xyz = @.xyz;", affectingDir, lightDir));
   output = meta;
}

void RimLighting::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   output = nullptr;
   MultiLine* meta = new MultiLine;
   Var* prepass = samplerVar("prepassBuffer");
   Var* rimColor = ShaderFeatureCommon::newUniform("rimLightColor", ShaderTypeNames::float4, 3);
   Var* strength = new Var("rimLightStrength", "float");
   Var* specularColor = findVar("specularColor");

   const char* f3 = ShaderTypeNames::float3;
   Var* normal = nullptr;
   // The normal comes from the first source that fits: one already decoded, a decode of the
   // pre-pass buffer here, or the normal sent by the vertex stage.
   if (Var* normalDepth = findVar("normalDepth"))
      normal = declaredLocal(meta, "   @ = @.xyz;\r\n", "normal", f3, normalDepth);
   else if (deferredLitPass(fd.features))
   {
      const String decode = namedTargetUnconditionName("prepass");
      if (decode.byteLength() == 0)
         return;
      normal = declaredLocal(meta, String::formatted("   @ = %s(@, @).rgb;\r\n", decode.chars()).chars(),
                             "normal", f3, prepass, findVar("uvScene"));
   }
   else
      normal = inViewNormalVar(meta, components);

   Var* negativeDir = connectElement(components, "negativeRimLightDir", "IN", ShaderTypeNames::float4,
                                     RK_TexCoord, 1, -1, true);
   Var* affectingDir = connectElement(components, "affectingRimLightDir", "IN", ShaderTypeNames::float3,
                                      RK_TexCoord, 1, -1, true);
   Var* dirStrength = new Var("dirRimLightStrength", "float");
   Var* viewPosition = findOrConnectElement(components, "outVsPosition", "IN", f3);
   Var* viewDir = declaredLocal(meta, "   @ = normalize(@.xyz);\r\n", "viewDir", f3, viewPosition);
   // Strength by direction: a dot product of 0 gives rimColor.w and 1 gives negativeDir.w. With -1
   // and 1 as those ends, a dot of 0.75 gives 0.5, while 0.5 or less gives 0 after saturate. The
   // direction is normalized again because interpolation between vertices can change its length.
   meta->appendOp(new GenOp("   @ = saturate(lerp(@.w, @.w, dot(@.xyz, normalize(@.xyz))));\r\n",
                            new DecOp(dirStrength), rimColor, negativeDir, normal, negativeDir));
   // Strength by viewing angle: -viewDir points back at the eye, so the term is 0 on a surface
   // seen face on and 1 at the silhouette, where the result reaches negativeDir.w.
   meta->appendOp(new GenOp("   @ = saturate(lerp(@.w, @.w, 1.0f - dot(-@, @.xyz)));\r\n",
                            new DecOp(strength), rimColor, negativeDir, viewDir, normal));
   // A light from the side keeps the directional strength, and a light along the line of sight, in
   // front or behind, keeps the edge strength. In the latter case the projected direction shrinks
   // towards zero and says little. This must follow both declarations, since strength is read and
   // overwritten here.
   meta->appendOp(new GenOp("   @ = lerp(@, @, abs(dot(@, @.xyz)));\r\n", strength, dirStrength, strength,
                            viewDir, affectingDir));
   LangElement* rim =
       specularColor
           ? new GenOp(String::formatted("%s(@.rgb * @.rgb * @, 0.0f)", ShaderTypeNames::float4).chars(),
                       rimColor, specularColor, strength)
           : new GenOp(String::formatted("%s(@.rgb * @, 0.0f)", ShaderTypeNames::float4).chars(), rimColor,
                       strength);
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(rim, Add)));
   output = meta;
}

// --- GradientAmbient, FragmentIntensity ----------------------------------------------------------

void GradientAmbient::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   outWorldPositionVar(components, fd.features.contains(MFT_UseInstancing), meta);
   output = meta;
}

void GradientAmbient::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData&)
{
   MultiLine* meta = new MultiLine;
   Var* top = ShaderFeatureCommon::newUniform("gradientAmbientTop", ShaderTypeNames::float4, 3);
   Var* bottom = ShaderFeatureCommon::newUniform("gradientAmbientBottom", ShaderTypeNames::float4, 3);
   Var* start = ShaderFeatureCommon::newUniform("gradientStartHeight", ShaderTypeNames::float4, 3);
   Var* position = inWorldPositionVar(components);
   Var* diffuseColor = findVar("diffuseColor");
   // With start.x = 10 and start.y = 20, a height of 10 gives 0 (bottom colour), 20 gives 0.5 and
   // 30 gives 1 (top colour). The factor is not clamped, so lerp extrapolates outside that span.
   Var* factor = declaredLocal(meta, "   @ = (@.z - @.x) / @.y;\r\n", "ambientLerpFactor", "float", position,
                               start, start);
   Var* ambient = declaredLocal(meta, "   @ = lerp(@, @, @);\r\n", "gradientAmbient", ShaderTypeNames::float4,
                                bottom, top, factor);
   // Tints the gradient with the surface colour but leaves its alpha alone; without a diffuseColor
   // the plain gradient is added.
   if (diffuseColor)
      meta->appendOp(new GenOp("   @.rgb *= @.rgb;\r\n", ambient, diffuseColor));
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(ambient, Add)));
   output = meta;
}

void FragmentIntensity::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   Var* intensity = ShaderFeatureCommon::newUniform("fragmentIntensity", ShaderTypeNames::float4, 3);
   // One statement is enough, so no MultiLine is built. A uniform of 1 leaves the colour as it is
   // and 0.5 halves it.
   output = new GenOp("   @;\r\n", colorAssignment(intensity, Mul));
}

// --- LensFlare -----------------------------------------------------------------------------------

void LensFlare::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   writeFlareCode(components, fd, "col");
}

void LensFlareWithGlow::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   writeFlareCode(components, fd, "diffuseColor");
}

// Keeps the flare colour where all three channels of a test colour exceed the cut-off and writes
// zero elsewhere. colorName selects the test colour, which is the only difference between the two
// flare features; the material colour stands in when that variable does not exist.
void LensFlare::writeFlareCode(Vector<ShaderComponent*>&, const FeatureData& fd, const char* colorName)
{
   output = nullptr;
   Var* materialColor = findVar("diffuseMaterialColor");
   Var* cutColor = findVar(colorName);
   if (!cutColor)
      cutColor = materialColor;
   LangElement* flareColor = cutColor;
   // With a diffuse map the colour written is no longer the colour tested: it is map times
   // material, or the map alone when there is no material colour. A missing map colour leaves
   // flareColor null, and the test below then ends the method without output.
   if (fd.features.contains(MFT_DiffuseMap))
   {
      Var* mapColor = findVar("diffuseMap_Color");
      // The cast gives both branches a common type, since GenOp* and Var* do not convert to each
      // other.
      flareColor = mapColor && materialColor
                       ? static_cast<LangElement*>(new GenOp("@ * @", mapColor, materialColor))
                       : mapColor;
   }
   if (!cutColor || !flareColor)
      return;

   MultiLine* meta = new MultiLine;
   Var* cutoff = ShaderFeatureCommon::newUniform("lensFlareCutoff", ShaderTypeNames::float4, 3);
   // GLSL has no component-wise ">" for vectors, so it needs greaterThan and a conversion from
   // booleans to numbers.
   Var* cut = declaredLocal(meta,
                            shaderGenWritesGLSL() ? "   @ = vec3(greaterThan(@.xyz, @.xyz));\r\n"
                                                  : "   @ = @.xyz > @.xyz;\r\n",
                            "fragmentCutoff", ShaderTypeNames::float3, cutColor, cutoff);
   // The product works as a logical "and" of the channels: (1, 1, 1) gives 1 and (1, 1, 0) gives
   // 0.
   Var* factor =
       declaredLocal(meta, "   @ = 1.0 * @.x * @.y * @.z;\r\n", "fragmentFactor", "float", cut, cut, cut);
   meta->appendOp(new GenOp("   @;\r\n", colorAssignment(new GenOp("(@ * @)", flareColor, factor), None)));
   output = meta;
}
