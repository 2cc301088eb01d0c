// Pixels drawn with generated shaders in Mesa, compared with the formulas they implement: colour,
// texture, depth and cut-off features over one quad; the screen-door fade's 4 x 4 pattern; the G-buffer's
// normal and depth survive both buffer formats of the pre-pass, decoded on the CPU and through the generated
// decode method; the light buffer's values survive their encoding.

#include "shaderGeneration/conditionerFeature.h"

#include "core/stream/memStream.h"
#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/glslTestContext.h"
#include "shaderGeneration/pixelTarget.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ShaderGenTest;

namespace
{
/// The equal-area G-buffer decode on the CPU, as the conditioner's shader does it: normal and depth.
void decodeGBuffer(const std::vector<float>& stored, bool packed, double steps, double normal[3],
                   double& depth)
{
   double x = stored[0], y = stored[1];
   if (packed)
   {
      x = x * 2.828427 - 1.414214;
      y = y * 2.828427 - 1.414214;
   }
   const double squared = x * x + y * y;
   const double scale = std::sqrt(1.0 - squared / 4.0);
   normal[0] = scale * x;
   normal[1] = -1.0 + squared / 2.0;
   normal[2] = scale * y;
   depth = stored[2] + stored[3] / steps;
}

const char* const QuadVertex = "#version 150\nin vec3 vPosition;\nin vec2 vTexCoord0;\nout vec2 uv;\n"
                               "void main() { uv = vTexCoord0; gl_Position = vec4(vPosition, 1.0); }\n";
} // namespace

TEST(ShaderPixelTest, GBufferRoundTrips)
{
   GLSLContext gl;
   VL2_REQUIRE_GL_CONTEXT(gl.ready());

   const struct
   {
      GFXFormat format;
      GLenum internalFormat;
      bool packed;
      double steps;
      double normalTolerance;
      double depthTolerance;
   } cases[] = {
       // A half float holds the depth's high part to 11 bits: the split's 65535 steps are finer
       // than the channel, so depth is good to the half's rounding.
       {GFXFormatR16G16B16A16F, GL_RGBA16F, false, 65535.0, 2e-3, 2.5e-4},
       {GFXFormatR8G8B8A8, GL_RGBA8, true, 255.0, 0.03, 1.0 / 255.0},
   };
   const float normal[3] = {0.36f, -0.48f, 0.8f};
   const float depth = 0.3f;
   for (const auto& c : cases)
   {
      GeneratorFixture fixture(OpenGL);
      fixture.enrol(true);
      // The pre-pass writes through the conditioner of the target's format.
      unregisterDeferredFeatures();
      fixture.enrol(false);
      registerDeferredFeatures(c.format, GFXFormatR8G8B8A8);
      FeatureData fd;
      for (const MaterialFeatureType* type :
           {&MFT_VertTransform, &MFT_PrePassConditioner, &MFT_EyeSpaceDepthOut})
         fd.features.insert(*type);
      fixture.format = makeFormat(MeshFormat);
      GFXShader* shader = fixture.generator->shaderFor(fd, &fixture.format, nullptr, Vector<String>());
      ASSERT_NE(shader, nullptr);
      std::string error;
      const std::string vertex = GLSLContext::assemble(shader->vertexFile(), shader->macros(), true, error);
      const std::string pixel = GLSLContext::assemble(shader->pixelFile(), shader->macros(), false, error);
      std::string log;
      const GLuint program = gl.build(vertex, pixel, log);
      ASSERT_NE(program, 0u) << log;

      PixelTarget target(gl, c.internalFormat);
      ASSERT_TRUE(target.complete());
      gl.useProgram(program);
      setUniform(gl, program, "modelview", Identity);
      setUniform(gl, program, "worldViewOnly", Identity);
      setUniform(gl, program, "objTrans", Identity);
      setUniform(gl, program, "eyePosWorld", {0, 0, 0});
      // The eye looks down z: the eye-space depth is the position's z.
      setUniform(gl, program, "vEye", {0, 0, 1});
      target.draw(program, normal, depth);
      const std::vector<float> stored = target.read();

      double decoded[3];
      double decodedDepth = 0;
      decodeGBuffer(stored, c.packed, c.steps, decoded, decodedDepth);
      for (int i = 0; i < 3; i++)
         EXPECT_NEAR(decoded[i], normal[i], c.normalTolerance)
             << "format " << c.format << ", component " << i;
      EXPECT_NEAR(decodedDepth, depth, c.depthTolerance) << "format " << c.format;

      // The generated decode method reads the same buffer back into a float target.
      ConditionerFeature* conditioner = fixture.prepass.conditioner();
      ASSERT_NE(conditioner, nullptr);
      const std::string method = printedMethod(*conditioner, ConditionerFeature::UnconditionMethod);
      const std::string decodePixel =
          "#version 150\n#define KORVEX_SM 30\nuniform sampler2D gbuffer;\nin vec2 uv;\n"
          "out vec4 OUT_col;\n" +
          method + "void main() { OUT_col = " +
          conditioner->methodName(ConditionerFeature::UnconditionMethod).chars() + "(gbuffer, uv); }\n";
      const GLuint decodeProgram = gl.build(QuadVertex, decodePixel, log);
      ASSERT_NE(decodeProgram, 0u) << log << decodePixel;
      PixelTarget result(gl, GL_RGBA32F);
      gl.useProgram(decodeProgram);
      gl.activeTexture(GL_TEXTURE0);
      gl.bindTexture(GL_TEXTURE_2D, target.texture());
      gl.uniform1i(gl.getUniformLocation(decodeProgram, "gbuffer"), 0);
      result.draw(decodeProgram, normal, 0.0f);
      const std::vector<float> gpuDecoded = result.read();
      for (int i = 0; i < 3; i++)
         EXPECT_NEAR(gpuDecoded[i], normal[i], c.normalTolerance) << "decode method, component " << i;
      EXPECT_NEAR(gpuDecoded[3], depth, c.depthTolerance);
      gl.deleteProgram(program);
      gl.deleteProgram(decodeProgram);
   }
}

TEST(ShaderPixelTest, LightBufferRoundTrip)
{
   GLSLContext gl;
   VL2_REQUIRE_GL_CONTEXT(gl.ready());
   DeviceScope scope(OpenGL);
   // 16-bit integer channels hold only 0..1, so that format stores a quarter of the light and the
   // decode multiplies the colour back; the intensity it derives is then a quarter too.
   const struct
   {
      GFXFormat format;
      GLenum texture;
      float scale;
   } cases[] = {
       {GFXFormatR16G16B16A16F, GL_RGBA16F, 1.0f},
       {GFXFormatR16G16B16A16, GL_RGBA16, 4.0f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.scale);
      AdvancedLightBufferConditioner conditioner(c.format, AdvancedLightBufferConditioner::RGB);
      const std::string encode = printedMethod(conditioner, ConditionerFeature::ConditionMethod);
      const std::string decode = printedMethod(conditioner, ConditionerFeature::UnconditionMethod);
      const std::string encodeName = conditioner.methodName(ConditionerFeature::ConditionMethod).chars();
      const std::string decodeName = conditioner.methodName(ConditionerFeature::UnconditionMethod).chars();

      const float lightColor[3] = {0.8f, 0.5f, 0.25f};
      const float nlAtt = 0.6f;
      const float specular = 0.4f;
      std::string log;
      // Generated shaders include the HLSL compatibility header, which gives GLSL saturate.
      const std::string encodePixel = "#version 150\nin vec2 uv;\nout vec4 OUT_col;\n"
                                      "vec4 saturate(vec4 x) { return clamp(x, 0.0, 1.0); }\n" +
                                      encode + "void main() { OUT_col = " + encodeName +
                                      "(vec3(0.8, 0.5, 0.25), 0.6, 0.4, vec4(0.0)); }\n";
      const GLuint encodeProgram = gl.build(QuadVertex, encodePixel, log);
      ASSERT_NE(encodeProgram, 0u) << log << encodePixel;
      PixelTarget buffer(gl, c.texture);
      const float up[3] = {0, 0, 1};
      buffer.draw(encodeProgram, up, 0.0f);
      const std::vector<float> stored = buffer.read();
      for (int i = 0; i < 3; i++)
         EXPECT_NEAR(stored[i], lightColor[i] * nlAtt / c.scale, 2e-3);
      EXPECT_NEAR(stored[3], specular * nlAtt / c.scale, 2e-3);

      const std::string decodePixel =
          "#version 150\nuniform sampler2D lightInfo;\nin vec2 uv;\nout vec4 OUT_col;\n" + decode +
          "void main() { vec3 color; float nl; float spec;\n " + decodeName +
          "(texture(lightInfo, uv), color, nl, spec);\n OUT_col = vec4(color.rg, nl, spec); }\n";
      const GLuint decodeProgram = gl.build(QuadVertex, decodePixel, log);
      ASSERT_NE(decodeProgram, 0u) << log << decodePixel;
      PixelTarget result(gl, GL_RGBA32F);
      gl.useProgram(decodeProgram);
      gl.activeTexture(GL_TEXTURE0);
      gl.bindTexture(GL_TEXTURE_2D, buffer.texture());
      gl.uniform1i(gl.getUniformLocation(decodeProgram, "lightInfo"), 0);
      result.draw(decodeProgram, up, 0.0f);
      const std::vector<float> decoded = result.read();
      // The decode gives the stored colour, its luminance as the intensity and alpha over it as the
      // specular.
      const double luminance =
          lightColor[0] * nlAtt * 0.3576 + lightColor[1] * nlAtt * 0.7152 + lightColor[2] * nlAtt * 0.1192;
      EXPECT_NEAR(decoded[0], lightColor[0] * nlAtt, 2e-3);
      EXPECT_NEAR(decoded[1], lightColor[1] * nlAtt, 2e-3);
      EXPECT_NEAR(decoded[2], luminance / c.scale, 2e-3);
      EXPECT_NEAR(decoded[3], specular * nlAtt / luminance, 5e-3);
      gl.deleteProgram(encodeProgram);
      gl.deleteProgram(decodeProgram);
   }
}

TEST(ShaderPixelTest, FormulaFeaturesColourAsTheyState)
{
   GLSLContext gl;
   VL2_REQUIRE_GL_CONTEXT(gl.ready());
   struct Uniform
   {
      const char* name;
      std::vector<float> value;
   };
   /// A 2x2 RGBA texture, nearest-sampled and repeating; texels row by row from the bottom.
   struct Texture
   {
      const char* sampler;
      std::vector<float> texels;
   };
   struct Case
   {
      const char* feature;
      std::vector<const MaterialFeatureType*> features;
      std::vector<Uniform> uniforms;
      float expected[4];
      std::vector<Texture> textures = {};
      float vertexColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
      float z = 0.5f;
   };
   const float normal[3] = {0.6f, 0.0f, -0.8f};
   // What the target holds before the draw: a discarded fragment leaves it.
   const float cleared[4] = {0.1f, 0.2f, 0.3f, 0.4f};
   // The centre pixel samples texel 1 of each axis through the first coordinate set and texel 0
   // through the second, which runs the other way.
   const std::vector<float> quadrants = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f,
                                         0.9f, 0.8f, 0.7f, 0.6f, 0.2f, 0.4f, 0.6f, 0.8f};
   const Case cases[] = {
       {"diffuse colour",
        {&MFT_VertTransform, &MFT_DiffuseColor},
        {{"diffuseMaterialColor", {0.2f, 0.4f, 0.6f, 1.0f}}},
        {0.2f, 0.4f, 0.6f, 1.0f}},
       {"fragment intensity",
        {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_FragmentIntensity},
        {{"diffuseMaterialColor", {0.8f, 0.6f, 0.4f, 1.0f}}, {"fragmentIntensity", {0.5f, 0.5f, 0.5f, 1.0f}}},
        {0.4f, 0.3f, 0.2f, 1.0f}},
       // (-n + 1) / 2 of the world normal, keeping the alpha so far.
       {"normals out",
        {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_NormalsOut},
        {{"diffuseMaterialColor", {0.0f, 0.0f, 0.0f, 0.75f}}},
        {0.2f, 0.5f, 0.9f, 0.75f}},
       // Twice the gradient height above its start: the lerp runs past the top colour.
       {"gradient ambient",
        {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_GradientAmbient},
        {{"diffuseMaterialColor", {0.1f, 0.1f, 0.1f, 1.0f}},
         {"gradientAmbientBottom", {0.1f, 0.1f, 0.1f, 0.0f}},
         {"gradientAmbientTop", {0.2f, 0.3f, 0.1f, 0.0f}},
         {"gradientStartHeight", {0.0f, 0.25f, 0.0f, 0.0f}}},
        {0.4f, 0.6f, 0.2f, 1.0f}},
       // The texel under the pixel, unfiltered.
       {"diffuse map",
        {&MFT_VertTransform, &MFT_DiffuseMap},
        {},
        {0.2f, 0.4f, 0.6f, 0.8f},
        {{"diffuseMap", quadrants}}},
       // The base colour plus 2t - 1 of the detail texel; the detail scale of 2 wraps the
       // coordinate back to texel 0.
       {"detail map",
        {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_DetailMap},
        {{"detailScale", {2.0f, 2.0f}}},
        {0.2f + 0.1f, 0.4f - 0.1f, 0.6f + 0.2f, 0.8f},
        {{"diffuseMap", quadrants},
         {"detailMap", {0.55f, 0.45f, 0.6f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
       // The overlay's colour over the base by the overlay's alpha, read through the second
       // coordinate set (texel 0); the base alpha stays.
       {"overlay map",
        {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_OverlayMap},
        {},
        {0.2f + (1.0f - 0.2f) * 0.25f, 0.4f + (0.0f - 0.4f) * 0.25f, 0.6f + (0.5f - 0.6f) * 0.25f, 0.8f},
        {{"diffuseMap", quadrants},
         {"overlayMap", {1.0f, 0.0f, 0.5f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
       // Kept at the reference and above it, discarded below.
       {"alpha test kept",
        {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_AlphaTest},
        {{"diffuseMaterialColor", {0.5f, 0.6f, 0.7f, 0.5f}}, {"alphaTestValue", {0.5f}}},
        {0.5f, 0.6f, 0.7f, 0.5f}},
       {"alpha test discarded",
        {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_AlphaTest},
        {{"diffuseMaterialColor", {0.5f, 0.6f, 0.7f, 0.45f}}, {"alphaTestValue", {0.5f}}},
        {cleared[0], cleared[1], cleared[2], cleared[3]}},
       // The colour times the vertex colour.
       {"vertex lit",
        {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_VertLit},
        {{"diffuseMaterialColor", {0.8f, 0.6f, 0.4f, 1.0f}}},
        {0.4f, 0.15f, 0.4f, 0.5f},
        {},
        {0.5f, 0.25f, 1.0f, 0.5f}},
       // The clip-space depth and its square.
       {"depth out",
        {&MFT_VertTransform, &MFT_DepthOut},
        {},
        {0.25f, 0.0625f, 0.0f, 1.0f},
        {},
        {1, 1, 1, 1},
        0.25f},
       // The eye vector from the eye at z -1 to the quad at z 0.5, along the view vector (0, 0, 0.5).
       {"eye-space depth out",
        {&MFT_VertTransform, &MFT_EyeSpaceDepthOut},
        {{"eyePosWorld", {0.0f, 0.0f, -1.0f}}, {"vEye", {0.0f, 0.0f, 0.5f}}},
        {0.75f, 0.75f, 0.75f, 0.75f}},
       // A colour above the cut-off in every channel passes; one channel at or below it blacks out.
       {"lens flare above the cut-off",
        {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_LensFlare},
        {{"diffuseMaterialColor", {0.9f, 0.8f, 0.7f, 1.0f}}, {"lensFlareCutoff", {0.5f, 0.5f, 0.5f, 0.0f}}},
        {0.9f, 0.8f, 0.7f, 1.0f}},
       {"lens flare at the cut-off",
        {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_LensFlare},
        {{"diffuseMaterialColor", {0.9f, 0.5f, 0.7f, 1.0f}}, {"lensFlareCutoff", {0.5f, 0.5f, 0.5f, 0.0f}}},
        {0.0f, 0.0f, 0.0f, 0.0f}},
   };
   for (const Case& c : cases)
   {
      GeneratorFixture fixture(OpenGL);
      GFXShader* shader = fixture.generate(c.features, MeshFormat);
      ASSERT_NE(shader, nullptr) << c.feature;
      std::string error;
      const std::string vertex = GLSLContext::assemble(shader->vertexFile(), shader->macros(), true, error);
      const std::string pixel = GLSLContext::assemble(shader->pixelFile(), shader->macros(), false, error);
      std::string log;
      const GLuint program = gl.build(vertex, pixel, log);
      ASSERT_NE(program, 0u) << c.feature << ": " << log;
      PixelTarget target(gl, GL_RGBA8);
      target.clear(cleared);
      gl.useProgram(program);
      setUniform(gl, program, "modelview", Identity);
      setUniform(gl, program, "objTrans", Identity);
      for (const Uniform& uniform : c.uniforms)
         setUniform(gl, program, uniform.name, uniform.value);
      std::vector<GLuint> textures(c.textures.size());
      for (size_t unit = 0; unit < c.textures.size(); unit++)
      {
         const GLint location = gl.getUniformLocation(program, c.textures[unit].sampler);
         ASSERT_GE(location, 0) << c.feature << ": no sampler " << c.textures[unit].sampler;
         gl.activeTexture(GLenum(GL_TEXTURE0 + unit));
         gl.genTextures(1, &textures[unit]);
         gl.bindTexture(GL_TEXTURE_2D, textures[unit]);
         gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_FLOAT,
                       c.textures[unit].texels.data());
         gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
         gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
         gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
         gl.uniform1i(location, GLint(unit));
      }
      gl.activeTexture(GL_TEXTURE0);
      target.draw(program, normal, c.z, c.vertexColor);
      const std::vector<float> color = target.read();
      for (int i = 0; i < 4; i++)
         EXPECT_NEAR(color[i], c.expected[i], 2.0 / 255.0) << c.feature << ", channel " << i;
      for (GLuint texture : textures)
         gl.deleteTextures(1, &texture);
      gl.deleteProgram(program);
   }
}

TEST(ShaderPixelTest, OpaqueVisibilityFizzlesInTheOrderedPattern)
{
   GLSLContext gl;
   VL2_REQUIRE_GL_CONTEXT(gl.ready());
   // The pixel at column x and row y of a 4 x 4 cell is kept while the visibility reaches
   // pattern[x][y] / 17: one more pixel of the cell goes at each seventeenth.
   const int pattern[4][4] = {{1, 9, 3, 11}, {13, 5, 15, 7}, {4, 12, 2, 10}, {16, 8, 14, 6}};
   GeneratorFixture fixture(OpenGL);
   GFXShader* shader = fixture.generate({&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Visibility}, MeshFormat);
   ASSERT_NE(shader, nullptr);
   std::string error;
   const std::string vertex = GLSLContext::assemble(shader->vertexFile(), shader->macros(), true, error);
   const std::string pixel = GLSLContext::assemble(shader->pixelFile(), shader->macros(), false, error);
   std::string log;
   const GLuint program = gl.build(vertex, pixel, log);
   ASSERT_NE(program, 0u) << log;
   PixelTarget target(gl, GL_RGBA8);
   ASSERT_TRUE(target.complete());
   const float cleared[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   const float normal[3] = {0.0f, 0.0f, -1.0f};
   for (int step = 0; step <= 17; step++)
   {
      // Halfway between two steps, and a whole visibility at the last.
      const float visibility = step == 17 ? 1.0f : (float(step) + 0.5f) / 17.0f;
      target.clear(cleared);
      gl.useProgram(program);
      setUniform(gl, program, "modelview", Identity);
      setUniform(gl, program, "diffuseMaterialColor", {1.0f, 1.0f, 1.0f, 1.0f});
      setUniform(gl, program, "visibility", {visibility});
      target.draw(program, normal, 0.5f);
      const std::vector<float> pixels = target.readAll();
      int kept = 0;
      for (int y = 0; y < Size; y++)
         for (int x = 0; x < Size; x++)
         {
            const bool drawn = pixels[(y * Size + x) * 4] > 0.5f;
            kept += drawn ? 1 : 0;
            EXPECT_EQ(drawn, pattern[x][y] <= step)
                << "visibility " << visibility << ", pixel " << x << " " << y;
         }
      EXPECT_EQ(kept, std::min(step, 16)) << "visibility " << visibility;
   }
   gl.deleteProgram(program);
}
