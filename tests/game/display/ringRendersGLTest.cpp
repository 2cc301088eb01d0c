// Waypoint rings on the OpenGL device (SDL's offscreen driver on Mesa), seen from above: the band
// all round its point and the pulse arc turned by time × pulse speed, both in the colour given;
// rings from the registry's pool each in its own colour, drawn once their materials exist; and
// opaque ring materials, which no bin takes, drawing nothing.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "game/display/displayGLSupport.h"
#include "game/display/planElementRegistry.h"
#include "game/display/ringRenders.h"
#include "renderBins/renderTranslucentMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
const char* const kVertexShader = "in vec4 vPosition;\n"
                                  "in vec2 vTexCoord0;\n"
                                  "uniform mat4 modelview;\n"
                                  "void main()\n"
                                  "{\n"
                                  "   gl_Position = modelview * vPosition;\n"
                                  "}\n";
// The band shows the colour as given, the pulse with red and blue swapped, so the two tell apart.
const char* const kBandShader = "uniform vec4 matColour;\n"
                                "out vec4 OUT_col;\n"
                                "void main() { OUT_col = matColour; }\n";
const char* const kPulseShader = "uniform vec4 matColour;\n"
                                 "out vec4 OUT_col;\n"
                                 "void main() { OUT_col = matColour.bgra; }\n";

struct Shape
{
   F32 radius;
   F32 height;
};

class RingRendersGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      pass->addManager(new RenderTranslucentMgr());
      lookDownFromAbove();
      mGame->folder().write("shaders/rings/ringV.glsl", kVertexShader);
      mGame->folder().write("shaders/rings/bandP.glsl", kBandShader);
      mGame->folder().write("shaders/rings/pulseP.glsl", kPulseShader);
      Con::evaluateScript(
          "new ShaderData(RingBandShader) { OGLVertexShaderFile = \"shaders/rings/ringV.glsl\"; "
          "OGLPixelShaderFile = \"shaders/rings/bandP.glsl\"; pixVersion = 2.0; };"
          "new ShaderData(RingPulseShader) { OGLVertexShaderFile = \"shaders/rings/ringV.glsl\"; "
          "OGLPixelShaderFile = \"shaders/rings/pulseP.glsl\"; pixVersion = 2.0; };");
   }

   /// The registry's two ring materials with the shapes and pulse given.
   static void defineRingMaterials(const Shape& band, const Shape& pulse, F32 pulseDegrees, F32 pulseSpeed,
                                   bool translucent)
   {
      const std::string common =
          std::string("doubleSided = true; translucent = ") + (translucent ? "true" : "false") + "; ";
      const std::string script = "new CustomMaterial(WaypointWallMaterial) { shader = RingBandShader; " +
                                 common + "segmentCount = 64; radius = " + std::to_string(band.radius) +
                                 "; height = " + std::to_string(band.height) + "; };" +
                                 "new CustomMaterial(WaypointPulseMaterial) { shader = RingPulseShader; " +
                                 common + "segmentCount = 16; radius = " + std::to_string(pulse.radius) +
                                 "; height = " + std::to_string(pulse.height) +
                                 "; pulseSize = " + std::to_string(pulseDegrees) +
                                 "; pulseSpeed = " + std::to_string(pulseSpeed) + "; };";
      Con::evaluateScript(script.c_str());
   }

   /// Where a world point shows on the ground plane's scale, seen by the camera 10 units up.
   static Point2F seen(const Point3F& point)
   {
      const F32 scale = 10.0f / (10.0f - point.z);
      return Point2F(point.x * scale, point.y * scale);
   }
   /// The colour at half the height of a band of the shape around 'centre', in the direction given.
   static GLTest::Rgb colourOnBand(GBitmap* frame, const Point3F& centre, const Shape& shape,
                                   const Point2F& direction)
   {
      const Point3F point(centre.x + direction.x * shape.radius, centre.y + direction.y * shape.radius,
                          centre.z + shape.height / 2.0f);
      const Point2F at = seen(point);
      return GLTest::Rgb{channelAt(frame, at, 0), channelAt(frame, at, 1), channelAt(frame, at, 2)};
   }
   static void expectColour(const GLTest::Rgb& got, const GLTest::Rgb& expected, const std::string& what)
   {
      EXPECT_NEAR(got.r, expected.r, 2) << what;
      EXPECT_NEAR(got.g, expected.g, 2) << what;
      EXPECT_NEAR(got.b, expected.b, 2) << what;
   }
};

const Point2F kDirections[4] = {Point2F(0, 1), Point2F(-1, 0), Point2F(0, -1), Point2F(1, 0)};
const char* const kDirectionNames[4] = {"+y", "-x", "-y", "+x"};
} // namespace

TEST_F(RingRendersGLTest, TheBandGoesAllRoundAndThePulseTurnsWithTimeAndSpeed)
{
   const Shape band{5.0f, 3.0f};
   const Shape pulse{2.0f, 5.0f};
   defineRingMaterials(band, pulse, 90.0f, 2.0f, true);
   WaypointRingRender* ring = manager->planElements()->acquireWaypointRing();
   ASSERT_NE(ring, nullptr);
   EXPECT_FLOAT_EQ(ring->pulseSpeed(), 2.0f);
   const F32 colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
   const GLTest::Rgb bandRgb{255, 128, 0};
   const GLTest::Rgb pulseRgb{0, 128, 255};
   const GLTest::Rgb black{0, 0, 0};
   // A quarter arc centred on +y at time 0; at speed 2 each eighth of a turn of time is a quarter
   // turn, clockwise seen from above as the engine's rotations about +z go (+y toward +x).
   const struct
   {
      F32 time;
      U32 pulseAt;
   } cases[] = {{0.0f, 0}, {0.7853982f, 3}, {1.5707964f, 2}, {2.3561945f, 1}};
   for (const auto& c : cases)
   {
      const std::string when = "time " + std::to_string(c.time);
      std::unique_ptr<GBitmap> frame = renderFrame(
          [&](SceneRenderState* state) { ring->render(state, Point3F(0, 0, 0), c.time, colour); });
      ASSERT_NE(frame, nullptr);
      for (U32 d = 0; d < 4; d++)
      {
         const std::string where = when + ", " + kDirectionNames[d];
         expectColour(colourOnBand(frame.get(), Point3F(0, 0, 0), band, kDirections[d]), bandRgb,
                      "band " + where);
         expectColour(colourOnBand(frame.get(), Point3F(0, 0, 0), pulse, kDirections[d]),
                      d == c.pulseAt ? pulseRgb : black, "pulse " + where);
      }
      // Inside the pulse's radius and beyond the band's top: nothing.
      expectColour(GLTest::Rgb{channelAt(frame.get(), Point2F(0, 0), 0),
                               channelAt(frame.get(), Point2F(0, 0), 1),
                               channelAt(frame.get(), Point2F(0, 0), 2)},
                   black, "centre, " + when);
      EXPECT_EQ(channelAt(frame.get(), Point2F(9, 9), 0) + channelAt(frame.get(), Point2F(9, 9), 1), 0)
          << when;
   }
}

TEST_F(RingRendersGLTest, PooledRingsDrawInTheirOwnColoursOnceTheirMaterialsExist)
{
   // Taken from the pool before the materials are defined: nothing to draw yet, and the first draw
   // after they exist binds them.
   PlanElementRegistry& registry = *manager->planElements();
   WaypointRingRender* left = registry.acquireWaypointRing();
   WaypointRingRender* right = registry.acquireWaypointRing();
   ASSERT_NE(left, right);
   EXPECT_EQ(left->band().vertexCount, 0u);
   const Shape band{2.0f, 3.0f};
   defineRingMaterials(band, Shape{1.0f, 2.0f}, 10.0f, 1.0f, true);
   const F32 red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
   const F32 green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
   const Point3F leftAt(-4, 0, 0), rightAt(4, 0, 0);
   std::unique_ptr<GBitmap> frame = renderFrame(
       [&](SceneRenderState* state)
       {
          left->render(state, leftAt, 0.0f, red);
          right->render(state, rightAt, 0.0f, green);
       });
   ASSERT_NE(frame, nullptr);
   EXPECT_EQ(left->band().vertexCount, 130u);
   // Each band on its side away from the middle, where the view spreads it widest.
   expectColour(colourOnBand(frame.get(), leftAt, band, Point2F(-1, 0)), GLTest::Rgb{255, 0, 0}, "left ring");
   expectColour(colourOnBand(frame.get(), rightAt, band, Point2F(1, 0)), GLTest::Rgb{0, 255, 0},
                "right ring");
}

TEST_F(RingRendersGLTest, OpaqueRingMaterialsAreTakenByNoBin)
{
   // The instances of an opaque ring carry no render type: the pass draws nothing of them.
   defineRingMaterials(Shape{5.0f, 3.0f}, Shape{2.0f, 5.0f}, 90.0f, 1.0f, false);
   WaypointRingRender* ring = manager->planElements()->acquireWaypointRing();
   EXPECT_EQ(ring->band().vertexCount, 130u);
   const F32 white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
   std::unique_ptr<GBitmap> frame =
       renderFrame([&](SceneRenderState* state) { ring->render(state, Point3F(0, 0, 0), 0.0f, white); });
   ASSERT_NE(frame, nullptr);
   U32 lit = 0;
   for (U32 y = 0; y < frame->getHeight(); y++)
      for (U32 x = 0; x < frame->getWidth(); x++)
         lit += frame->getAddress(x, y)[0] > 0 ? 1 : 0;
   EXPECT_EQ(lit, 0u);
}
