// The game's deferred light shaders drawn in Mesa over a one-texel G-buffer written through the
// pre-pass conditioner: the light buffer holds the colour, intensity and specular that the forward
// lighting model gives for the same light, normal and position.

#include "shaderGeneration/conditionerFeature.h"
#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/glslTestContext.h"
#include "shaderGeneration/pixelTarget.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using namespace ShaderGenTest;

namespace
{
struct Vec3
{
   double x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b)
{
   return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b)
{
   return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, double s)
{
   return {a.x * s, a.y * s, a.z * s};
}
double dot(Vec3 a, Vec3 b)
{
   return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 unit(Vec3 a)
{
   return a * (1.0 / std::sqrt(dot(a, a)));
}
double saturate(double v)
{
   return v < 0 ? 0 : (v > 1 ? 1 : v);
}

/// One light in view space, lit as the forward model lights it: n.l, the range falloff
/// 1 - d^2 / r^2 (none for the sun), the cone between the outer and inner cosines, and Blinn's
/// specular with exponent 12.
struct LightCase
{
   const char* name;
   const char* vertex;
   const char* pixel;
   int type; // 0 point, 1 spot, 2 sun
   Vec3 ray; // the view ray the vertex stage gives the centre pixel
   double depth;
   Vec3 normal;
   Vec3 position;
   Vec3 direction;
   double range;
   double cosOuter;
   double cosInner;
};

struct Expected
{
   double color[3];
   double alpha;
};

const double FarDistance = 100.0;
const double LightColor[3] = {1.0, 0.5, 0.25};
const double Brightness = 0.8;
const double Ambient[3] = {0.1, 0.05, 0.0};

Expected expectedLight(const LightCase& c, Vec3 position)
{
   const Vec3 toLight = c.type == 2 ? c.direction * -1.0 : c.position - position;
   const Vec3 l = unit(toLight);
   const Vec3 v = unit(position * -1.0);
   double attenuation = 1.0;
   if (c.type != 2)
      attenuation = saturate(1.0 - dot(toLight, toLight) / (c.range * c.range));
   if (c.type == 1)
      attenuation *= saturate((dot(l * -1.0, c.direction) - c.cosOuter) / (c.cosInner - c.cosOuter));
   const double diffuse = saturate(dot(c.normal, l)) * attenuation;
   const double specular = std::pow(saturate(dot(c.normal, unit(l + v))), 12.0) * diffuse;
   Expected e;
   for (int i = 0; i < 3; i++)
      e.color[i] = c.type == 2 ? LightColor[i] * diffuse * Brightness + Ambient[i]
                               : LightColor[i] * diffuse * Brightness;
   e.alpha = specular * Brightness;
   return e;
}

const char* const EncodeVertex = "#version 150\nin vec3 vPosition;\n"
                                 "void main() { gl_Position = vec4(vPosition, 1.0); }\n";
} // namespace

TEST(PackShaderPixelTest, DeferredLightsMatchTheForwardModel)
{
   GLSLContext gl;
   VL2_REQUIRE_GL_CONTEXT(gl.ready());
   GeneratorFixture fixture(OpenGL);
   fixture.enrol(true);
   ConditionerFeature::writeConditionerFile();
   Vector<GFXShaderMacro> macros;
   macros.push_back(GFXShaderMacro("NO_SHADOW", ""));
   fixture.prepass.getShaderMacros(&macros);
   fixture.lightInfo.getShaderMacros(&macros);

   // Writes normal and depth into the G-buffer through the pre-pass condition method.
   fixture.folder.write("encodeP.glsl", "#include \"shaders/common/gl/hlslCompat.glsl\"\n"
                                        "#include \"shadergen:/autogenConditioners.h\"\n"
                                        "uniform vec4 value;\nout vec4 OUT_col;\n"
                                        "void main() { OUT_col = prepassCondition(value); }\n");
   std::string error;
   const std::string encodePixel =
       GLSLContext::assemble(Korvex::Path("shadergen:/encodeP.glsl"), macros, false, error);
   ASSERT_EQ(error, "");
   std::string log;
   const GLuint encode = gl.build(EncodeVertex, encodePixel, log);
   ASSERT_NE(encode, 0u) << log;

   const std::string advanced = "shaders/common/lighting/advanced/gl/";
   const double cos45 = std::cos(M_PI / 4), cos30 = std::cos(M_PI / 6);
   const LightCase cases[] = {
       // The sun from above and a little to the side, seen off-axis.
       {"sun",
        "farFrustumQuadV.glsl",
        "vectorLightP.glsl",
        2,
        {20, 0, 40},
        0.5,
        {0, 0, -1},
        {},
        unit({0.3, 0, 1}),
        0,
        0,
        0},
       // A point light in front of the surface, half its range away.
       {"point",
        "convexGeometryV.glsl",
        "pointLightP.glsl",
        0,
        {0.25, 0.25, 1},
        0.1,
        unit({0, 0.6, -0.8}),
        {2.5, 4.5, 6},
        {},
        10,
        0,
        0},
       // A spot light whose cone edge crosses the pixel: part of the cone's falloff applies.
       {"spot",
        "convexGeometryV.glsl",
        "spotLightP.glsl",
        1,
        {0.25, 0.25, 1},
        0.1,
        {0, 0, -1},
        {2.5, 1.0, 6},
        unit({0, 0.62, 1}),
        12,
        cos45,
        cos30},
   };
   for (const LightCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The G-buffer: view-space normal, depth as the fraction of the far distance.
      PixelTarget gbuffer(gl, GL_RGBA32F);
      ASSERT_TRUE(gbuffer.complete());
      gl.useProgram(encode);
      setUniform(gl, encode, "value",
                 {float(c.normal.x), float(c.normal.y), float(c.normal.z), float(c.depth)});
      const float none[3] = {0, 0, 0};
      gbuffer.draw(encode, none, 0.0f);

      const std::string vertex =
          GLSLContext::assemble(Korvex::Path((advanced + c.vertex).c_str()), macros, true, error);
      const std::string pixel =
          GLSLContext::assemble(Korvex::Path((advanced + c.pixel).c_str()), macros, false, error);
      ASSERT_EQ(error, "");
      const GLuint program = gl.build(vertex, pixel, log);
      ASSERT_NE(program, 0u) << log;
      // Made before the G-buffer is bound: making a target binds its texture.
      PixelTarget lightBuffer(gl, GL_RGBA8);
      ASSERT_TRUE(lightBuffer.complete());
      const float black[4] = {0, 0, 0, 0};
      lightBuffer.clear(black);
      gl.useProgram(program);
      gl.activeTexture(GL_TEXTURE0);
      gl.bindTexture(GL_TEXTURE_2D, gbuffer.texture());
      setUniform(gl, program, "rtParams0", {0, 0, 1, 1});
      setUniform(gl, program, "lightColor",
                 {float(LightColor[0]), float(LightColor[1]), float(LightColor[2]), 1});
      setUniform(gl, program, "lightBrightness", {float(Brightness)});
      setUniform(gl, program, "lightAmbient",
                 {float(Ambient[0]), float(Ambient[1]), float(Ambient[2]), 0.00001f});
      setUniform(gl, program, "lightMapParams", {1, 1, 1, 1});
      setUniform(gl, program, "lightPosition",
                 {float(c.position.x), float(c.position.y), float(c.position.z)});
      setUniform(gl, program, "lightDirection",
                 {float(c.direction.x), float(c.direction.y), float(c.direction.z)});
      setUniform(gl, program, "lightRange", {float(c.range)});
      setUniform(gl, program, "lightSpotParams", {float(c.cosOuter), float(c.cosInner - c.cosOuter), 0, 0});
      // The volumes' rays are scaled to the far plane z = FarDistance; the sun's reach it already.
      setUniform(gl, program, "vsFarPlane", {0, 0, 1, float(-FarDistance)});
      setUniform(gl, program, "modelview", Identity);
      setUniform(gl, program, "worldViewOnly", Identity);

      // The quad's vertex normal is the sun's far-plane ray; the volumes' ray is their position.
      const float ray[3] = {float(c.ray.x), float(c.ray.y), float(c.ray.z)};
      lightBuffer.draw(program, ray, float(c.ray.z));
      const std::vector<float> stored = lightBuffer.read();
      gl.deleteProgram(program);

      const Vec3 position = c.type == 2 ? c.ray * c.depth : c.ray * (FarDistance / c.ray.z * c.depth);
      const Expected expected = expectedLight(c, position);
      ASSERT_GT(expected.color[0], 0.05) << "the case lights its pixel";
      const double tolerance = 2.0 / 255.0;
      for (int i = 0; i < 3; i++)
         EXPECT_NEAR(stored[i], expected.color[i], tolerance) << "channel " << i;
      EXPECT_NEAR(stored[3], expected.alpha, tolerance) << "specular";
   }
   gl.deleteProgram(encode);
}
