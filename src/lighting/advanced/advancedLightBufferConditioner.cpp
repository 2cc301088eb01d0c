/*
 * Generates shader source that packs deferred lighting values into render-target channels and
 * unpacks them again. For the light buffer it writes one function that adds a light to the
 * previous sample and one that splits a sample into colour, intensity and specular. For the
 * G-buffer it writes the vertex and pixel code that stores a normal and a depth in one texel, and
 * a function that samples and decodes it. Text is built from GenOp elements, where each @ is
 * filled by the next argument and DecOp declares a variable. Encode and decode branches for a
 * format must change together.
 */
#include "lighting/advanced/advancedLightBufferConditioner.h"

#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/langElement.h"

namespace
{
LangElement* typeName(const char* name)
{
   return ShaderFeatureCommon::typeNameElement(name);
}

Var* declaredVar(MultiLine*, const char* name, const char* type)
{
   return new Var(name, type);
}
} // namespace

// --- light buffer --------------------------------------------------------------------------------

String AdvancedLightBufferConditioner::displayName()
{
   return String("Light Buffer Conditioner ") + (mColorSpace == RGB ? "[RGB]" : "[LUV]");
}

// The encoder returns the new texel; the decoder hands its three values back through out
// parameters, so it returns void. conditionValue and unconditionValue spell these parameter names
// out literally in their text, so renaming one here breaks the generated shader.
Var* AdvancedLightBufferConditioner::writeMethodHead(U32 kind, const String& name, Stream&, MultiLine* meta)
{
   const bool glsl = shaderGenWritesGLSL();
   const bool decode = kind == UnconditionMethod;
   const char* io = decode ? "out" : "in";
   const String methodType =
       glsl ? String(decode ? "void" : "vec4") : String::formatted("inline %s", decode ? "void" : "float4");
   Var* method = declaredVar(meta, name.chars(), methodType.chars());
   Var* lightColor =
       declaredVar(meta, "lightColor", String::formatted(glsl ? "%s vec3" : "%s float3", io).chars());
   Var* nlAtt = declaredVar(meta, "NL_att", String::formatted("%s float", io).chars());
   Var* specular = declaredVar(meta, "specular", String::formatted("%s float", io).chars());
   Var* bufferSample = declaredVar(meta, "bufferSample", glsl ? "in vec4" : "in float4");

   // The helper has to be emitted ahead of the signature, because shader code can't call a
   // function that is declared later.
   if (decode && mColorSpace == LUV)
   {
      // Luv.x is luminance and Luv.yz are CIE 1976 u' and v', first turned into xy. For u' =
      // 0.1978 and v' = 0.4683 the divisor is 1.1868 - 7.4928 + 12 = 5.694, giving x = 0.3126 and
      // y = 0.329. X and Z are then scaled by Ld / y, so that Y equals the luminance.
      const char* lines[] = {
          "float3 DecodeLuv(float3 Luv)\r\n{\r\n",
          "   float2 xy = float2(9.0f, 4.0f) * Luv.yz / (dot(Luv.yz, float2(6.0f, -16.0f)) + 12.0f);\r\n",
          "   float Ld = Luv.x;\r\n",
          "   float3 XYZ = float3(xy.x, Ld, 1.0f - xy.x - xy.y);\r\n",
          "   XYZ.xz = XYZ.xz * Ld / xy.y;\r\n",
          "   const float3x3 XYZ2RGB =\r\n",
          "   {\r\n",
          "      2.5651f,    -1.1665f,   -0.3986f,\r\n",
          "      -1.0217f,   1.9777f,    0.0439f,\r\n",
          "      0.0753f,    -0.2543f,   1.1892f\r\n",
          "   };\r\n",
          glsl ? "   return XYZ2RGB * XYZ;\r\n" : "   return mul(XYZ2RGB, XYZ);\r\n",
          "}\r\n\r\n"};
      for (const char* line : lines)
         meta->appendOp(new GenOp(line));
   }

   if (decode)
      meta->appendOp(new GenOp("@(@, @, @, @)\r\n", new DecOp(method), new DecOp(bufferSample),
                               new DecOp(lightColor), new DecOp(nlAtt), new DecOp(specular)));
   else
      meta->appendOp(new GenOp("@(@, @, @, @)\r\n", new DecOp(method), new DecOp(lightColor),
                               new DecOp(nlAtt), new DecOp(specular), new DecOp(bufferSample)));
   meta->appendOp(new GenOp("{\r\n"));
   return decode ? bufferSample : nullptr;
}

// Must match the return type chosen in writeMethodHead: the decoder has already assigned its out
// parameters and needs just the closing brace.
void AdvancedLightBufferConditioner::writeMethodTail(U32 kind, LangElement* result, Stream&, MultiLine* meta)
{
   if (kind == ConditionMethod)
      meta->appendOp(new GenOp("\r\n   return @;\r\n", result));
   meta->appendOp(new GenOp("}\r\n"));
}

LangElement* AdvancedLightBufferConditioner::conditionValue(LangElement*, MultiLine* meta)
{
   LangElement* f4 = typeName(ShaderTypeNames::float4);
   if (mColorSpace == LUV)
   {
      // Intensity adds up in z and specular times intensity in w, but chromaticities can't be
      // summed, so xy is blended. The blend factor is half the ratio of new to stored intensity:
      // with 0.4 stored and a light of 0.2 it is 0.5 * 0.5 = 0.25, and z becomes 0.6. A light at
      // or above the stored sum moves the colour halfway.
      Var* result = new Var("luvLightInfoOut", ShaderTypeNames::float4);
      meta->appendOp(new GenOp(
          "   @ = @( lerp(bufferSample.xy, lightColor.xy, saturate(NL_att / bufferSample.z) * 0.5),\r\n",
          new DecOp(result), f4));
      meta->appendOp(new GenOp(
          "               bufferSample.z + NL_att, bufferSample.w + saturate(specular * NL_att) );\r\n"));
      return result;
   }
   Var* result = new Var("rgbLightInfoOut", ShaderTypeNames::float4);
   // Colour 1.0 with NL_att 0.8 on a black buffer is stored as 0.8 / 4 = 0.2 in the 16-bit integer
   // format and decodes to 0.8; sums above 4 are cut off.
   if (mBufferFormat == GFXFormatR16G16B16A16)
      // The decode reads this format's colour times 4, so the encode stores a quarter, kept in 0..1.
      meta->appendOp(new GenOp(
          "   @ = saturate((@(lightColor, specular) * NL_att + @(bufferSample.rgb, 0.0)) / 4.0);\r\n",
          new DecOp(result), f4, typeName(ShaderTypeNames::float4)));
   else
      meta->appendOp(new GenOp("   @ = @(lightColor, specular) * NL_att + @(bufferSample.rgb, 0.0);\r\n",
                               new DecOp(result), f4, typeName(ShaderTypeNames::float4)));
   return result;
}

// NL_att has to be assigned before specular, which divides by it, and in LUV also before
// lightColor, which takes it as luminance.
LangElement* AdvancedLightBufferConditioner::unconditionValue(LangElement* value, MultiLine* meta)
{
   LangElement* f3 = typeName(ShaderTypeNames::float3);
   if (mColorSpace == LUV)
   {
      meta->appendOp(new GenOp("   // TODO: This clamps HDR values.\r\n"));
      meta->appendOp(new GenOp("   NL_att = @.b;\r\n", value));
      // The factor 0.62 turns the stored xy into u' and v', so the encoder's lightColor.xy must be
      // u'v' / 0.62; u' = 0.1978 is stored as 0.319.
      meta->appendOp(
          new GenOp("   lightColor = DecodeLuv(@(saturate(NL_att), @.rg * 0.62));\r\n", f3, value));
   }
   else
   {
      meta->appendOp(new GenOp(mBufferFormat == GFXFormatR16G16B16A16 ? "   lightColor = @.rgb * 4.0;\r\n"
                                                                      : "   lightColor = @.rgb;\r\n",
                               value));
      // RGB storage has no channel for intensity, so it is derived as a weighted sum of the stored
      // colour: (0.5, 0.5, 0.5) gives 0.5 * 1.192 = 0.596.
      meta->appendOp(new GenOp("   NL_att = dot(@.rgb, @(0.3576, 0.7152, 0.1192));\r\n", value, f3));
   }
   // Alpha holds specular times intensity, hence the division. The quarter scale of the 16-bit
   // integer format is in both operands and cancels.
   meta->appendOp(new GenOp("   specular = max(@.a / NL_att, 0.00001f);\r\n", value));
   return value;
}

// --- G-buffer ------------------------------------------------------------------------------------

GBufferConditioner::GBufferConditioner(GFXFormat format, bool equalAreaNormals) : ConditionerFeature(format)
{
   const NormalStorage packed = equalAreaNormals ? LambertAzimuthalEqualArea : Spherical;
   switch (format)
   {
   case GFXFormatR8G8B8A8:
      mNormalStorage = packed;
      mChannelBits = 8;
      break;
   case GFXFormatR16G16B16A16:
      mNormalStorage = packed;
      mChannelBits = 16;
      break;
   case GFXFormatR16G16B16A16F:
      mNormalStorage = packed;
      mCanWriteNegative = true;
      mChannelBits = 16;
      break;
   case GFXFormatR32G32B32A32F:
      mNormalStorage = CartesianXYZ;
      mCanWriteNegative = true;
      mChannelBits = 32;
      break;
   // mChannelBits stays 0 here; the Cartesian layout doesn't use it, as only the hi/lo depth split
   // does.
   default:
      mNormalStorage = CartesianXYZ;
      break;
   }
}

ShaderFeature::Resources GBufferConditioner::resourceCounts(const FeatureData&)
{
   Resources counts;
   counts.numTexReg = 1;
   return counts;
}

// Maps signed components into 0..1 for targets that can't store negatives. The equal-area layout
// maps -1.414214..1.414214, the span its coordinates have for normals with y <= 0: 0.6325 becomes
// 0.353553 * 2.0467 = 0.7236. The other layouts map -1..1.
LangElement* GBufferConditioner::packSigned(LangElement* value)
{
   if (mCanWriteNegative)
      return value;
   if (mNormalStorage == LambertAzimuthalEqualArea)
      return new GenOp(String::formatted("(%f * (@ + %f))", 0.353553f, 1.414214f).chars(), value);
   return new GenOp("(0.5 * (@ + 1.0))", value);
}

LangElement* GBufferConditioner::unpackSigned(LangElement* value)
{
   if (mCanWriteNegative)
      return value;
   if (mNormalStorage == LambertAzimuthalEqualArea)
      return new GenOp(String::formatted("(@ * %f - %f)", 2.828427f, 1.414214f).chars(), value);
   return new GenOp("(@ * 2.0 - 1.0)", value);
}

namespace
{
// Largest value of an unsigned channel: 255 for 8 bits, 65535 for 16. The shift is 64 bits wide
// because shifting a 32-bit value by 32 is undefined.
unsigned long long depthSteps(U32 channelBits)
{
   return (1ull << channelBits) - 1;
}
} // namespace

// Expects a unit normal in value.xyz and the depth in value.a. In the packed layouts the switch
// settles just xy; what it puts in zw is a placeholder for the depth split below.
LangElement* GBufferConditioner::conditionValue(LangElement* value, MultiLine* meta)
{
   const bool glsl = shaderGenWritesGLSL();
   const char* f4 = ShaderTypeNames::float4;
   Var* result = new Var("_gbConditionedOutput", f4);
   switch (mNormalStorage)
   {
   case CartesianXYZ:
      meta->appendOp(
          new GenOp(String::formatted("   // g-buffer conditioner: %s(normal.xyz, depth)\r\n", f4).chars()));
      meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @.a);\r\n", f4).chars(), new DecOp(result),
                               packSigned(new GenOp("@.xyz", value)), value));
      break;
   case Spherical:
      meta->appendOp(new GenOp(
          glsl ? "   // g-buffer conditioner: vec4(normal.theta, normal.phi, depth Hi, depth Lo)\r\n"
               : "   // g-buffer conditioner: float4(normal.theta, normal.phi, depth Hi, depth Lo)\r\n"));
      // theta is the angle in the xy plane divided by pi and phi is z itself, so both lie in
      // -1..1. Normal (0, 0.6, 0.8) gives (0.5, 0.8), packed to (0.75, 0.9) for integer channels.
      meta->appendOp(new GenOp(
          glsl ? "   @ = vec4(@, 0.0, @.a);\r\n" : "   @ = float4(@, 0.0, @.a);\r\n", new DecOp(result),
          packSigned(new GenOp(glsl ? "vec2(atan(@.y, @.x) / 3.14159265358979323846f, @.z)"
                                    : "float2(atan2(@.y, @.x) / 3.14159265358979323846f, @.z)",
                               value, value, value)),
          value));
      // Near the poles x and y almost vanish and the angle means nothing, so the texel is
      // replaced. These values skip packSigned yet still decode: 1 unpacks to 1, and an unsigned
      // target clamps -1 to 0, which unpacks to -1. Theta is irrelevant there, since the decoder's
      // radius is zero.
      meta->appendOp(new GenOp(glsl ? "   if ( abs( dot( @.xyz, vec3( 0.0, 0.0, 1.0 ) ) ) > 0.999f ) @ = "
                                      "vec4( 0, 1 * sign( @.z ), 0, @.a );\r\n"
                                    : "   if ( abs( dot( @.xyz, float3( 0.0, 0.0, 1.0 ) ) ) > 0.999f ) @ = "
                                      "float4( 0, 1 * sign( @.z ), 0, @.a );\r\n",
                               value, result, value, value));
      break;
   case LambertAzimuthalEqualArea:
      meta->appendOp(
          new GenOp(glsl ? "   // g-buffer conditioner: vec4(normal.X, normal.Y, depth Hi, depth Lo)\r\n"
                         : "   // g-buffer conditioner: float4(normal.X, normal.Y, depth Hi, depth Lo)\r\n"));
      // Lambert's projection centred on y = -1, which maps to (0, 0). Normal (0.6, -0.8, 0) gives
      // sqrt(2 / 1.8) * 0.6 = 0.6325 and 0. The divisor reaches zero at y = 1.
      meta->appendOp(new GenOp(glsl ? "   @ = vec4(@, 0.0, @.a);\r\n" : "   @ = float4(@, 0.0, @.a);\r\n",
                               new DecOp(result),
                               packSigned(new GenOp(glsl ? "sqrt(2.0/(1.0 - @.y)) * vec2(@.xz)"
                                                         : "sqrt(half(2.0/(1.0 - @.y))) * half2(@.xz)",
                                                    value, value)),
                               value));
      break;
   }
   if (mNormalStorage != CartesianXYZ)
   {
      // Splits depth into hi, a multiple of 1 / steps, and lo, the remainder scaled to 0..1. With
      // 8 bits and depth 0.5, 0.5 * 255 = 127.5, so lo = 0.5 and hi = 0.5 - 0.5 / 255 = 127 / 255,
      // which the channel stores exactly. Depth must stay below 1, since frac turns 1.0 into 0.
      const unsigned long long steps = depthSteps(mChannelBits);
      const char* f2 = ShaderTypeNames::float2;
      meta->appendOp(new GenOp("   \r\n   // Encode depth into hi/lo\r\n"));
      meta->appendOp(new GenOp(String::formatted("   %s _tempDepth = %s(@.a * %s(1.0, %llu.0));\r\n", f2,
                                                 glsl ? "fract" : "frac", f2, steps)
                                   .chars(),
                               value));
      // Without the subtraction hi would still contain the part that lo carries, and the decoder
      // would count it twice.
      meta->appendOp(new GenOp(
          String::formatted(
              "   @.zw = _tempDepth.xy - %s(_tempDepth.y, _tempDepth.y) * %s(1.0/%llu.0, 0.0);\r\n\r\n", f2,
              f2, steps)
              .chars(),
          result));
   }
   return result;
}

LangElement* GBufferConditioner::unconditionValue(LangElement* value, MultiLine* meta)
{
   const char* f4 = ShaderTypeNames::float4;
   const char* f2 = ShaderTypeNames::float2;
   Var* result = new Var("_gbUnconditionedInput", f4);
   switch (mNormalStorage)
   {
   case CartesianXYZ:
      meta->appendOp(new GenOp(
          String::formatted("   // g-buffer unconditioner: %s(normal.xyz, depth)\r\n", f4).chars()));
      meta->appendOp(new GenOp(String::formatted("   @ = %s(@, @.a);\r\n", f4).chars(), new DecOp(result),
                               unpackSigned(new GenOp("@.xyz", value)), value));
      break;
   case Spherical:
      meta->appendOp(new GenOp(
          String::formatted(
              "   // g-buffer unconditioner: %s(normal.theta, normal.phi, depth Hi, depth Lo)\r\n", f4)
              .chars()));
      meta->appendOp(new GenOp(String::formatted("   %s spGPUAngles = @;\r\n", f2).chars(),
                               unpackSigned(new GenOp("@.xy", value))));
      meta->appendOp(new GenOp(String::formatted("   %s sincosTheta;\r\n", f2).chars()));
      // The sine lands in x and the cosine in y, so the normal's x component below uses
      // sincosTheta.y.
      meta->appendOp(
          new GenOp("   sincos(spGPUAngles.x * 3.14159265358979323846f, sincosTheta.x, sincosTheta.y);\r\n"));
      // phi is z, so the radius in the xy plane is sqrt(1 - z * z). Angles (0.5, 0.8) give radius
      // 0.6, sine 1 and cosine 0, hence the normal (0, 0.6, 0.8).
      meta->appendOp(new GenOp(
          String::formatted(
              "   %s sincosPhi = float2(sqrt(1.0 - spGPUAngles.y * spGPUAngles.y), spGPUAngles.y);\r\n", f2)
              .chars()));
      meta->appendOp(new GenOp(
          String::formatted(
              "   @ = %s(sincosTheta.y * sincosPhi.x, sincosTheta.x * sincosPhi.x, sincosPhi.y, @.a);\r\n",
              f4)
              .chars(),
          new DecOp(result), value));
      break;
   case LambertAzimuthalEqualArea:
      meta->appendOp(
          new GenOp(String::formatted(
                        "   // g-buffer unconditioner: %s(normal.X, normal.Y, depth Hi, depth Lo)\r\n", f4)
                        .chars()));
      meta->appendOp(new GenOp(String::formatted("   %s _inpXY = @;\r\n", f2).chars(),
                               unpackSigned(new GenOp("@.xy", value))));
      meta->appendOp(new GenOp("   float _xySQ = dot(_inpXY, _inpXY);\r\n"));
      // For _inpXY = (0.6325, 0) the square is 0.4, so x = sqrt(0.9) * 0.6325 = 0.6 and y = -1 +
      // 0.2 = -0.8. The constructor lists x, z, y, depth, and .xzyw puts y and z back in place.
      meta->appendOp(
          new GenOp(String::formatted("   @ = %s( sqrt(%s(1.0 - (_xySQ / 4.0))) * _inpXY, -1.0 + (_xySQ / "
                                      "2.0), @.a).xzyw;\r\n",
                                      ShaderTypeNames::half4, ShaderTypeNames::half)
                        .chars(),
                    new DecOp(result), value));
      break;
   }
   if (mNormalStorage != CartesianXYZ)
   {
      meta->appendOp(new GenOp("   \r\n   // Decode depth\r\n"));
      // Reads zw from the raw sample, because the result's z already holds the normal's. The
      // example above returns as 127 / 255 + 0.5 / 255 = 0.5.
      meta->appendOp(new GenOp(
          String::formatted("   @.w = dot( @.zw, %s(1.0, 1.0/%llu.0));\r\n", f2, depthSteps(mChannelBits))
              .chars(),
          result, value));
   }
   return result;
}

// The decoder fetches the texel itself, so its callers pass a sampler and a coordinate; other
// kinds keep the base class signature.
Var* GBufferConditioner::writeMethodHead(U32 kind, const String& name, Stream& stream, MultiLine* meta)
{
   if (kind != UnconditionMethod)
      return ConditionerFeature::writeMethodHead(kind, name, stream, meta);
   const bool glsl = shaderGenWritesGLSL();
   Var* method = new Var(name.chars(), ShaderTypeNames::float4);
   Var* sampler = new Var("prepassSamplerVar", "sampler2D");
   Var* uv = new Var("screenUVVar", ShaderTypeNames::float2);
   Var* bufferSample = new Var("bufferSample", ShaderTypeNames::float4);
   meta->appendOp(new GenOp("@(@, @)\r\n", new DecOp(method), new DecOp(sampler), new DecOp(uv)));
   meta->appendOp(new GenOp("{\r\n"));
   meta->appendOp(new GenOp("   // Sampler g-buffer\r\n"));
   // A fetch at explicit level 0 needs no screen-space derivatives, so it also works inside
   // dynamic branches. Both halves declare bufferSample, as the preprocessor keeps one of them.
   meta->appendOp(new GenOp("   #if KORVEX_SM >= 30\r\n"));
   meta->appendOp(
       new GenOp(glsl ? "      @ = textureLod(@, @, 0);\r\n" : "      @ = tex2Dlod(@, float4(@,0,0));\r\n",
                 new DecOp(bufferSample), sampler, uv));
   meta->appendOp(new GenOp("   #else\r\n"));
   meta->appendOp(new GenOp(glsl ? "      @ = texture(@, @);\r\n" : "      @ = tex2D(@, @);\r\n",
                            new DecOp(bufferSample), sampler, uv));
   meta->appendOp(new GenOp("   #endif\r\n\r\n"));
   return bufferSample;
}

// With a normal map, output stays null and no vertex code is added; writePixelCode then finds or
// connects gbNormal by itself.
void GBufferConditioner::writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   output = nullptr;
   if (fd.features.contains(MFT_NormalMap))
      return;
   MultiLine* meta = new MultiLine;
   output = meta;
   Var* normal = ShaderFeatureCommon::findVar("inNormal", "normal");
   if (!normal)
   {
      normal = new Var("inNormal", ShaderTypeNames::float3);
      meta->appendOp(new GenOp(String::formatted("   @ = %s(0,0,1);\r\n", ShaderTypeNames::float3).chars(),
                               new DecOp(normal)));
   }
   Var* gbNormal =
       ShaderFeatureCommon::connectElement(components, "gbNormal", "OUT", ShaderTypeNames::float3);
   // Particle normals pass through as they are, with no world-view transform.
   if (fd.features.contains(MFT_ParticleNormal))
   {
      meta->appendOp(new GenOp("   @ = @;\r\n", gbNormal, normal));
      return;
   }
   // The shared helpers live on ShaderFeatureCommon; a nameless helper feature lends them.
   class Helper : public NamedFeature
   {
   public:
      Helper() : NamedFeature("") {}
      Var* viewMatrix(Vector<ShaderComponent*>& components, bool instanced, MultiLine* meta)
      {
         return worldViewOnlyVar(components, instanced, meta);
      }
   } helper;
   // The helper is a separate object, so it needs this feature's instancing format before it
   // builds the matrix.
   helper.instancingFormat = instancingFormat;
   Var* view = helper.viewMatrix(components, fd.features.contains(MFT_UseInstancing), meta);
   // w = 0 keeps the translation out of a direction. In GLSL the vector stands on the left, which
   // equals multiplying by the transposed matrix.
   meta->appendOp(new GenOp(shaderGenWritesGLSL() ? "   @ = (@ * vec4( normalize(@), 0.0 ) ).xyz;\r\n"
                                                  : "   @ = mul(@, float4( normalize(@), 0.0 ) ).xyz;\r\n",
                            gbNormal, view, normal));
}

void GBufferConditioner::writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd)
{
   MultiLine* meta = new MultiLine;
   output = meta;
   Var* gbNormal =
       ShaderFeatureCommon::findOrConnectElement(components, "gbNormal", "IN", ShaderTypeNames::float3);
   ShaderFeature* depthFeature = ShaderGenFeatureMgr::get().featureFor(MFT_EyeSpaceDepthOut);
   // The variable must already exist in the shader by now; eyeSpaceDepth is the name used when no
   // depth feature is registered or it gives none.
   Var* depth = ShaderFeatureCommon::findVar(
       depthFeature && depthFeature->outputVarName() ? depthFeature->outputVarName() : "eyeSpaceDepth");
   Var* normalDepth = new Var("normal_depth", ShaderTypeNames::float4);

   Var* outAlpha = nullptr;
   // Alpha is saved before the conditioned output is added, so that it can be written into the
   // target afterwards.
   if (fd.features.contains(MFT_IsTranslucentZWrite))
   {
      outAlpha = new Var("outAlpha", "float");
      if (shaderGenWritesGLSL())
         meta->appendOp(new GenOp("   @ = @.a; // MFT_IsTranslucentZWrite\r\n", new DecOp(outAlpha),
                                  ShaderFeatureCommon::findVar("col")));
      else
         meta->appendOp(new GenOp("   @ = OUT.col.a; // MFT_IsTranslucentZWrite\r\n", new DecOp(outAlpha)));
   }
   LangElement* normalSource = gbNormal;
   if (fd.features.contains(MFT_InterlacedPrePass))
   {
      class Helper : public NamedFeature
      {
      public:
         Helper() : NamedFeature("") {}
         Var* position(MultiLine* meta, Vector<ShaderComponent*>& components)
         {
            return pixelPositionVar(meta, components);
         }
      } helper;
      Var* interlaced = new Var("interlacedGBNormal", ShaderTypeNames::float3);
      Var* pixelPosition = helper.position(meta, components);
      // Rows with an even whole y get a normal mirrored in y: y = 4 gives frac(2.0) = 0 and turns
      // (0.6, 0.8, 0) into (0.6, -0.8, 0), while y = 5 gives 0.5 and leaves it alone.
      meta->appendOp(new GenOp(
          String::formatted("   @ = (frac(@.y * 0.5) < 0.1 ? reflect(@, %s(0.0, -1.0, 0.0)) : @);\r\n",
                            ShaderTypeNames::float3)
              .chars(),
          new DecOp(interlaced), pixelPosition, gbNormal, gbNormal));
      normalSource = interlaced;
   }
   // Interpolation across a triangle shortens the normal, and the packed layouts rely on unit
   // length.
   meta->appendOp(
       new GenOp("   @ = @;", new DecOp(normalDepth),
                 new GenOp(String::formatted("%s(normalize(@), @)", ShaderTypeNames::float4).chars(),
                           normalSource, depth)));
   meta->appendOp(conditionedOutput(normalDepth));
   // Has to follow the conditioned output, because it replaces two of its channels; in the packed
   // layouts those are depth hi and lo.
   if (outAlpha)
      meta->appendOp(new GenOp(
          String::formatted("   @.ba = %s( 0, @ ); // MFT_IsTranslucentZWrite\r\n", ShaderTypeNames::float2)
              .chars(),
          ShaderFeatureCommon::findVar(outputTargetName(DefaultTarget)), outAlpha));
}
