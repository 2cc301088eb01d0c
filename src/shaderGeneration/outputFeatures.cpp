/*
 * Generates code that works on a finished pixel colour: fog is screened over it, visibility fades
 * it and HDR encoding rewrites it. The features share the variable col, which they look up by
 * name, so they belong after those that compute the colour. Fog and visibility may carry a value
 * from the vertex stage, and both halves must then make the same choice between an interpolated
 * value and one worked out per pixel.
 */
#include "shaderGeneration/outputFeatures.h"

#include "core/util/consoleSeam.h"
#include "gfx/gfxVertexFormat.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
// Read afresh on each call, once for each fog half. The variable must not change between the two,
// or the pixel half would read a fogAmount that the vertex half never wrote.
bool vertexFog()
{
   return Con::readBoolVariable("$useVertexFog", false);
}

} // namespace

// --- FogFeat -------------------------------------------------------------------------------------

void FogFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   const bool instanced = fd.features.contains(MFT_UseInstancing);
   if (vertexFog())
   {
      Var* eyePos = findOrCreateUniform("eyePosWorld", ShaderTypeNames::float3, 3);
      Var* fogData = ShaderFeatureCommon::newUniform("fogData", ShaderTypeNames::float3, 3);
      Var* fogPos = new Var("fogPos", ShaderTypeNames::float3);
      // Here the world position is a local variable of the vertex shader. On the per-pixel path it
      // has to travel to the pixel shader instead.
      writeWorldPosition(components, instanced, meta, new DecOp(fogPos));
      Var* amount = connectElement(components, "fogAmount", "OUT", "float");
      meta->appendOp(new GenOp("   @ = saturate( computeSceneFog( @, @, @.r, @.g, @.b ) );\r\n", amount,
                               eyePos, fogPos, fogData, fogData, fogData));
   }
   else
      outWorldPositionVar(components, instanced, meta);
   output = meta;
}

void FogFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   Var* fogColor = ShaderFeatureCommon::newUniform("fogColor", ShaderTypeNames::float4, 3);
   Var* col = findVar("col");
   if (!col)
   {
      // Without a colour feature before us the colour is declared here; GLSL has no output
      // structure to hold it.
      if (shaderGenWritesGLSL())
      {
         col = new Var("col", "vec4");
         meta->appendOp(new GenOp("   @ = vec4(0.0);\r\n", new DecOp(col)));
      }
      else
      {
         col = new Var("col", "fragout");
         col->putStructName("OUT");
      }
   }

   LangElement* amount = nullptr;
   if (vertexFog())
      amount = connectElement(components, "fogAmount", "IN", "float");
   else
   {
      Var* position = inWorldPositionVar(components);
      Var* eyePos = findOrCreateUniform("eyePosWorld", ShaderTypeNames::float3, 3);
      Var* fogData = ShaderFeatureCommon::newUniform("fogData", ShaderTypeNames::float3, 3);
      Var* fogAmount = new Var("fogAmount", "float");
      if (fd.features.contains(MFT_IsTranslucent))
      {
         // Scales fog by brightness on translucent surfaces, so black texels get none. The
         // channels are summed and capped: (0.2, 0.1, 0.1) gives 0.4, while (0.5, 0.5, 0.5) gives
         // 1.5 and is cut to 1. With a fog of 0.5 the first one receives 0.2.
         Var* intensity = new Var("colorIntensity", "float");
         meta->appendOp(new GenOp(String::formatted("   @ = min(dot(%s(1.0f, 1.0f, 1.0f), @.rgb), 1.0f);\r\n",
                                                    ShaderTypeNames::float3)
                                      .chars(),
                                  new DecOp(intensity), col));
         Vector<LangElement*> operands;
         LangElement* list[] = {new DecOp(fogAmount), eyePos, position, fogData, fogData, fogData, intensity};
         for (LangElement* operand : list)
            operands.push_back(operand);
         meta->appendOp(new GenOp(
             "   @ = (1.0f - saturate( computeSceneFog( @, @, @.r, @.g, @.b ) ) ) * @;\r\n\n", operands));
      }
      else
         meta->appendOp(new GenOp("   @ = 1.0f - saturate( computeSceneFog( @, @, @.r, @.g, @.b) );\r\n\n",
                                  new DecOp(fogAmount), eyePos, position, fogData, fogData, fogData));
      amount = fogAmount;
   }

   Var* contribution = new Var("fogContribution", ShaderTypeNames::float3);
   meta->appendOp(new GenOp("   // Perform a screen blend. Result = 1.0f - (1 - fog) * (1 - color)\r\n"));
   // Fog can brighten the colour but not darken it: fog 0.8 at amount 0.5 is 0.4, and over a
   // colour of 0.5 it gives 1 - 0.6 * 0.5 = 0.7. An amount of 0 leaves the colour as it was.
   meta->appendOp(new GenOp("   @ = 1.0f - ((1.0f - (@.rgb * @)) * (1.0f - @.rgb));\r\n",
                            new DecOp(contribution), fogColor, amount, col));
   // Assigns rgb only, so the alpha used for blending or visibility is kept.
   meta->appendOp(new GenOp("   @.rgb = @;\r\n", col, contribution));
   output = meta;
}

ShaderFeature::Resources FogFeat::resourceCounts(const FeatureData&)
{
   Resources counts;
   // One register on either path: fogAmount with vertex fog, the world position without.
   counts.numTexReg = 1;
   return counts;
}

// --- VisibilityFeat ------------------------------------------------------------------------------

void VisibilityFeat::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   // Set before the early return, so without instancing the output is an empty block and not null;
   // the pixel half then takes visibility from a uniform.
   output = meta;
   if (!fd.features.contains(MFT_UseInstancing))
      return;
   Var* out = connectElement(components, "visibility", "OUT", "float");
   // Relies on the first component being the vertex input connector, as the cast is not checked.
   Var* instance = static_cast<ShaderConnector*>(components[0])->elementFor(RK_TexCoord, 1, -1);
   instance->putName("inst_visibility");
   instance->putStructName("IN");
   instance->putType("float");
   // Records the element under the register just handed out, so the instance data layout matches
   // the shader input. That is why it follows elementFor. Without a format the shader code is
   // still written.
   if (instancingFormat)
      instancingFormat->appendElement("visibility", GFXDeclTypeFloat, U32(instance->registerIndex), 0);
   meta->appendOp(new GenOp("   @ = @; // Instancing!\r\n", out, instance));
}

void VisibilityFeat::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   // A variable already in the shader wins. Otherwise the source must match the vertex half: an
   // interpolated input with instancing, a uniform without.
   Var* visibility = findVar("fadedVisibility", "visibility");
   if (!visibility)
      visibility = fd.features.contains(MFT_UseInstancing)
                       ? connectElement(components, "visibility", "IN", "float")
                       : ShaderFeatureCommon::newUniform("visibility", "float", 2);
   // Translucent surfaces fade through alpha and need col for that, so without it nothing is
   // written. Opaque ones have no blending to rely on and pass the pixel position and visibility
   // to fizzle instead.
   if (fd.features.contains(MFT_IsTranslucent))
   {
      Var* col = findVar("col");
      if (!col)
      {
         output = nullptr;
         return;
      }
      meta->appendOp(new GenOp("   @.a *= @;\r\n", col, visibility));
   }
   else
      meta->appendOp(new GenOp("   fizzle( @.xy, @ );\r\n", pixelPositionVar(meta, components), visibility));
   output = meta;
}

ShaderFeature::Resources VisibilityFeat::resourceCounts(const FeatureData& fd)
{
   Resources counts;
   if (!fd.features.contains(MFT_IsTranslucent))
      counts.numTexReg = 1;
   return counts;
}

// --- HDROut --------------------------------------------------------------------------------------

void HDROut::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   // Encodes the colour in place, so a feature that changed col afterwards would be working on
   // encoded values. Without a colour the output is null.
   Var* col = findVar("col");
   output = col ? new GenOp("   @ = hdrEncode( @ );\r\n", col, col) : nullptr;
}
