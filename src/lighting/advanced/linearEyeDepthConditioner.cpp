/*
 * Generates shader code that encodes eye-space depth for the pre-pass target and decodes it again
 * for readers. The pixel code looks up the depth variable that the depth feature wrote and hands
 * it to the conditioning step; the decoding side is emitted as a shader method that samples the
 * buffer itself. Both directions choose their code by the buffer format and write GLSL or HLSL
 * spellings as needed.
 */
#include "lighting/advanced/linearEyeDepthConditioner.h"

#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
const char* vector4()
{
   return shaderGenWritesGLSL() ? "vec4" : "float4";
}
const char* vector2()
{
   return shaderGenWritesGLSL() ? "vec2" : "float2";
}
} // namespace

void LinearEyeDepthConditioner::writePixelCode(Vector<ShaderComponent*>&, const FeatureData&)
{
   // The output stays null when no depth variable is found, so the depth feature has to write its
   // code before this one. The fallback name serves when that feature is missing or reports no
   // name.
   output = nullptr;
   ShaderFeature* depthFeature = ShaderGenFeatureMgr::get().featureFor(MFT_EyeSpaceDepthOut);
   const char* depthName =
       depthFeature && depthFeature->outputVarName() ? depthFeature->outputVarName() : "eyeSpaceDepth";
   Var* depth = ShaderFeatureCommon::findVar(depthName);
   if (depth)
      output = conditionedOutput(depth, DefaultTarget);
}

LangElement* LinearEyeDepthConditioner::conditionValue(LangElement* value, MultiLine* meta)
{
   if (mBufferFormat != GFXFormatR8G8B8A8)
   {
      meta->appendOp(new GenOp("   // depth conditioner: no conditioning\r\n"));
      return value;
   }
   // Each channel holds the fraction left after scaling by the next power of 255. The factor
   // 255/256 keeps a depth of 1.0 at about 0.996, where the fraction would otherwise wrap to 0. A
   // depth of 0.5 becomes 0.498 in red, and 0.498 * 255 = 127.002 leaves 0.002 in green.
   Var* packed = new Var("_ppDepth", vector4());
   meta->appendOp(new GenOp("   // depth conditioner: packing to rgba\r\n"));
   meta->appendOp(
       new GenOp(String::formatted("   @ = %s(@ * (255.0/256) * %s(1, 255, 255 * 255, 255 * 255 * 255));\r\n",
                                   shaderGenWritesGLSL() ? "fract" : "frac", vector4())
                     .chars(),
                 new DecOp(packed), value));
   return packed;
}

LangElement* LinearEyeDepthConditioner::unconditionValue(LangElement* value, MultiLine* meta)
{
   // The format count is not a real format; with it the value passes through undecoded and no code
   // is emitted.
   if (U32(mBufferFormat) == GFXFormatValueCount)
      return value;
   Var* depth = new Var("_ppDepth", vector4());
   // Decoded depth travels in w. The xyz part stays at the constant (0, 0, 1), as this encoding
   // carries no normal.
   meta->appendOp(
       new GenOp(String::formatted("   @ = %s(0, 0, 1, 1);\r\n", vector4()).chars(), new DecOp(depth)));
   switch (mBufferFormat)
   {
   case GFXFormatR16F:
   case GFXFormatR32F:
      meta->appendOp(new GenOp("   // depth conditioner: float texture\r\n"));
      meta->appendOp(new GenOp("   @.w = @.r;\r\n", depth, value));
      break;
   case GFXFormatR8G8B8A8:
      meta->appendOp(new GenOp("   // depth conditioner: unpacking from rgba\r\n"));
      meta->appendOp(new GenOp(
          String::formatted(
              "   @.w = dot(@ * (256.0/255), %s(1, 1 / 255, 1 / (255 * 255), 1 / (255 * 255 * 255)));\r\n",
              vector4())
              .chars(),
          depth, value));
      break;
   default:
      break;
   }
   return depth;
}

Var* LinearEyeDepthConditioner::writeMethodHead(U32 kind, const String& name, Stream& stream, MultiLine* meta)
{
   // Only the decoding method needs its own head, because it takes a sampler and a screen
   // coordinate and fetches the sample itself. The opening brace is written here but not the
   // closing one; the caller finishes the body using the returned variable.
   if (kind != UnconditionMethod)
      return ConditionerFeature::writeMethodHead(kind, name, stream, meta);
   const bool glsl = shaderGenWritesGLSL();
   Var* method = new Var(name.chars(), vector4());
   Var* sampler = new Var("prepassSamplerVar", "sampler2D");
   Var* uv = new Var("screenUVVar", vector2());
   Var* bufferSample = new Var("bufferSample", vector4());
   meta->appendOp(new GenOp("@(@, @)\r\n", new DecOp(method), new DecOp(sampler), new DecOp(uv)));
   meta->appendOp(new GenOp("{\r\n"));
   meta->appendOp(new GenOp("   // Sampler g-buffer\r\n"));
   // The test is resolved when the shader is compiled, not while it is generated. Both branches
   // declare the same bufferSample, and only one survives the preprocessor. Sampling at an
   // explicit level 0 needs no screen-space derivatives, so it also works inside dynamic branches
   // and loops.
   meta->appendOp(new GenOp("   #if KORVEX_SM >= 30\r\n"));
   meta->appendOp(
       new GenOp(glsl ? "    @ = textureLod(@, @, 0); \r\n" : "      @ = tex2Dlod(@, float4(@,0,0));\r\n",
                 new DecOp(bufferSample), sampler, uv));
   meta->appendOp(new GenOp("   #else\r\n"));
   meta->appendOp(new GenOp(String::formatted("    @ = %s(@, @);\r\n", glsl ? "texture" : "tex2D").chars(),
                            new DecOp(bufferSample), sampler, uv));
   meta->appendOp(new GenOp("   #endif\r\n\r\n"));
   return bufferSample;
}
