// Waypoint rings on the OpenGL device (SDL's offscreen driver on Mesa), seen from above: the band
// all round its point and the pulse arc turned by time × pulse speed, both in the colour given;
// every pixel of a 128 x 128 frame against the frame worked out from the ring's shape (the wall
// quads of each part projected through the camera; actual and expected PNGs on a difference);
// rings from the registry's pool each in its own colour, drawn once their materials exist; and
// opaque ring materials, which no bin takes, drawing nothing; and the radius ring a unit model
// prepares from "UnitRadiusMaterial".

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/planElementRegistry.h"
#include "game/display/ringRenders.h"
#include "renderBins/renderTranslucentMgr.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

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

constexpr S32 kSize = 128;
constexpr F32 kCameraHeight = 10.0f;
constexpr F32 kPi = 3.14159265f;

/// One part of a ring: a standing band of 'segments' quads from 'start' to 'end' (radians, about
/// +z from +y toward -x), turned by 'turn' and placed at 'centre'.
struct Wall
{
   Point3F centre;
   F32 radius, height;
   S32 segments;
   F32 start, end, turn;
};

/// A window pixel of a world point: x right, y down, in pixels.
Point2F project(const Point3F& p)
{
   const F32 depth = kCameraHeight - p.z;
   return Point2F((p.x / depth + 1.0f) * kSize / 2.0f, (1.0f - p.y / depth) * kSize / 2.0f);
}

/// The world point of a wall's corner: step i of its segments, at the bottom or the top. The turn
/// goes as the engine's rotation about +z does, +y toward +x.
Point3F corner(const Wall& wall, S32 i, bool top)
{
   const F32 theta = wall.start + (wall.end - wall.start) * F32(i) / F32(wall.segments) - wall.turn;
   return Point3F(wall.centre.x - wall.radius * std::sin(theta),
                  wall.centre.y + wall.radius * std::cos(theta), wall.centre.z + (top ? wall.height : 0.0f));
}

using Triangle = std::array<Point2F, 3>;
using Segment = std::array<Point2F, 2>;

/// A part as the window shows it: its projected quads, two triangles each, and the quads' outer
/// edges (bottom and top, and the two ends of an arc).
struct Outline
{
   std::vector<Triangle> triangles;
   std::vector<Segment> edges;
};

Outline outlineOf(const Wall& wall, bool closed)
{
   Outline out;
   for (S32 i = 0; i < wall.segments; i++)
   {
      const Point2F b0 = project(corner(wall, i, false)), t0 = project(corner(wall, i, true));
      const Point2F b1 = project(corner(wall, i + 1, false)), t1 = project(corner(wall, i + 1, true));
      out.triangles.push_back({b0, t0, b1});
      out.triangles.push_back({t0, t1, b1});
      out.edges.push_back({b0, b1});
      out.edges.push_back({t0, t1});
      if (!closed && i == 0)
         out.edges.push_back({b0, t0});
      if (!closed && i == wall.segments - 1)
         out.edges.push_back({b1, t1});
   }
   return out;
}

/// Whether a point lies inside a triangle, either winding (on an edge counts).
bool inside(const Triangle& t, const Point2F& p)
{
   F32 side[3];
   for (U32 e = 0; e < 3; e++)
   {
      const Point2F& a = t[e];
      const Point2F& b = t[(e + 1) % 3];
      side[e] = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
   }
   return (side[0] >= 0 && side[1] >= 0 && side[2] >= 0) || (side[0] <= 0 && side[1] <= 0 && side[2] <= 0);
}

/// Distance in pixels from a point to a segment.
F32 distanceTo(const Segment& s, const Point2F& p)
{
   const F32 dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
   const F32 lengthSquared = dx * dx + dy * dy;
   F32 along = lengthSquared > 0 ? ((p.x - s[0].x) * dx + (p.y - s[0].y) * dy) / lengthSquared : 0.0f;
   along = std::clamp(along, 0.0f, 1.0f);
   return std::hypot(p.x - s[0].x - along * dx, p.y - s[0].y - along * dy);
}

/// Where a pixel centre falls against a part: inside, outside, or so near its outline that the
/// rasteriser may go either way.
enum class Cover
{
   Inside,
   Outside,
   OnEdge
};

Cover coverOf(const Outline& outline, U32 x, U32 y)
{
   const Point2F centre(F32(x) + 0.5f, F32(y) + 0.5f);
   for (const Segment& edge : outline.edges)
      if (distanceTo(edge, centre) < 0.01f)
         return Cover::OnEdge;
   for (const Triangle& t : outline.triangles)
      if (inside(t, centre))
         return Cover::Inside;
   return Cover::Outside;
}

/// The same rings on a 128 x 128 frame.
class RingPixelsGLTest : public RingRendersGLTest
{
protected:
   S32 windowWidth() const override { return kSize; }
   S32 windowHeight() const override { return kSize; }
};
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

// A waypoint wall keeps its phase within one turn of its pulse, 2π / speed seconds: at speed 0.5
// a phase of 2π + 0.1 still shows the pulse half a turn round. Wrapping at speed × 2π instead
// would jump it back to +y.
TEST_F(RingRendersGLTest, AWallsPhaseWrapsAtOneTurnOfItsPulse)
{
   const Shape band{5.0f, 3.0f};
   const Shape pulse{2.0f, 5.0f};
   defineRingMaterials(band, pulse, 90.0f, 0.5f, true);
   PlanElementRegistry& registry = *manager->planElements();
   registry.addWaypointWall(Point3F(0, 0, 0), 6.3831853f, ColorF(1.0f, 0.5f, 0.0f, 1.0f));
   ASSERT_EQ(registry.waypointWallCount(), 1u);
   std::unique_ptr<GBitmap> frame =
       renderFrame([&](SceneRenderState* state) { registry.submitWaypointWalls(state); });
   ASSERT_NE(frame, nullptr);
   const GLTest::Rgb pulseRgb{0, 128, 255};
   const GLTest::Rgb black{0, 0, 0};
   for (U32 d = 0; d < 4; d++)
      expectColour(colourOnBand(frame.get(), Point3F(0, 0, 0), pulse, kDirections[d]),
                   d == 2 ? pulseRgb : black, std::string("pulse ") + kDirectionNames[d]);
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

TEST_F(RingRendersGLTest, AUnitModelPreparesItsRadiusRingAtSetUp)
{
   const struct
   {
      const char* what;
      const char* fields; // null: no material of the name
      bool bound;
      U32 vertices;
      F32 pulseSpeed;
      bool reported;
   } rows[] = {
       {"no radius material", nullptr, false, 0, 1.0f, false},
       {"the material's own count and speed", "segmentCount = 8; pulseSpeed = 0.25;", true, 16, 0.25f, false},
       {"no fields: 32 segments", "", true, 64, 1.0f, false},
       {"a count of 2 is refused", "segmentCount = 2;", true, 64, 1.0f, true},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      if (row.fields)
         Con::evaluateScript((std::string("new CustomMaterial(UnitRadiusMaterial) { shader = RingBandShader; ") +
                              row.fields + " };")
                                 .c_str());
      OstrimPlayerObject* model = new OstrimPlayerObject();
      ASSERT_TRUE(model->registerWithSim());
      VL2Test::ConsoleCapture capture;
      model->finishSetup();
      const UnitRadiusRing& ring = model->radiusRing();
      EXPECT_STREQ(ring.materialName(), "UnitRadiusMaterial");
      EXPECT_EQ(ring.hasMaterial(), row.bound);
      EXPECT_EQ(ring.geometry().vertexCount, row.vertices);
      // The annulus closes its strip: as many triangles as vertices.
      EXPECT_EQ(ring.geometry().triangleCount, row.vertices);
      EXPECT_FLOAT_EQ(ring.pulseSpeed(), row.pulseSpeed);
      EXPECT_EQ(capture.contains("Invalid segment count, value must be greater than 2"), row.reported);

      // The elapsed time moves the pulse by its speed, wrapping once past a whole phase.
      model->advanceFrame(0.5f);
      EXPECT_FLOAT_EQ(model->radiusRing().pulsePhase, 0.5f * row.pulseSpeed);
      model->advanceFrame(3.0f);
      const F32 moved = 3.5f * row.pulseSpeed;
      EXPECT_FLOAT_EQ(model->radiusRing().pulsePhase, moved > 1.0f ? moved - 1.0f : moved);
      model->deleteObject();
      if (SimObject* material = Sim::lookupObject("UnitRadiusMaterial"))
         material->deleteObject();
   }
}

TEST_F(RingPixelsGLTest, EveryPixelOfTheBandAndThePulseIsWhereTheRingsShapePutsIt)
{
   // Off the camera's axis, so a ring drawn at the origin or with the pulse unturned shows; the
   // camera's axis stays inside both walls, so band and pulse never cover each other.
   const struct
   {
      const char* what;
      Point3F centre;
      F32 bandRadius, bandHeight;
      S32 bandSegments;
      F32 pulseRadius, pulseHeight;
      S32 pulseSegments;
      F32 pulseDegrees, pulseSpeed, time;
   } cases[] = {
       {"round ring", Point3F(1.0f, -0.5f, 0.0f), 5.0f, 3.0f, 64, 2.0f, 2.0f, 16, 60.0f, 2.0f, 0.3f},
       {"hexagonal ring", Point3F(-0.5f, 0.5f, 0.0f), 6.0f, 1.5f, 6, 1.5f, 2.0f, 4, 120.0f, 0.5f, 5.0f},
   };
   const F32 colour[4] = {1.0f, 0.5f, 0.0f, 1.0f};
   const GLTest::Rgb bandRgb{255, 128, 0}, pulseRgb{0, 128, 255}, black{0, 0, 0};
   int index = 0;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      const std::string band = "PixelBand" + std::to_string(index);
      const std::string pulse = "PixelPulse" + std::to_string(index++);
      Con::evaluateScript(
          ("new CustomMaterial(" + band +
           ") { shader = RingBandShader; doubleSided = true; translucent = true; "
           "segmentCount = " +
           std::to_string(c.bandSegments) + "; radius = " + std::to_string(c.bandRadius) +
           "; height = " + std::to_string(c.bandHeight) + "; };" + "new CustomMaterial(" + pulse +
           ") { shader = RingPulseShader; doubleSided = true; translucent = true; "
           "segmentCount = " +
           std::to_string(c.pulseSegments) + "; radius = " + std::to_string(c.pulseRadius) +
           "; height = " + std::to_string(c.pulseHeight) + "; pulseSize = " + std::to_string(c.pulseDegrees) +
           "; pulseSpeed = " + std::to_string(c.pulseSpeed) + "; };")
              .c_str());
      WaypointRingRender ring;
      ring.setMaterials(band.c_str(), pulse.c_str());
      ASSERT_EQ(ring.band().triangleCount, U32(2 * c.bandSegments));
      std::unique_ptr<GBitmap> frame =
          renderFrame([&](SceneRenderState* state) { ring.render(state, c.centre, c.time, colour); });
      ASSERT_NE(frame, nullptr);

      const Outline bandOutline = outlineOf(
          Wall{c.centre, c.bandRadius, c.bandHeight, c.bandSegments, 0.0f, -2.0f * kPi, 0.0f}, true);
      const F32 half = c.pulseDegrees * kPi / 360.0f;
      const Outline pulseOutline = outlineOf(
          Wall{c.centre, c.pulseRadius, c.pulseHeight, c.pulseSegments, -half, half, c.time * c.pulseSpeed},
          false);
      U32 bandLit = 0, pulseLit = 0, either = 0;
      expectFrame(frame,
                  [&](U32 x, U32 y)
                  {
                     const Cover band = coverOf(bandOutline, x, y);
                     const Cover pulse = coverOf(pulseOutline, x, y);
                     if (band == Cover::Inside)
                        return bandLit++, bandRgb;
                     if (pulse == Cover::Inside)
                        return pulseLit++, pulseRgb;
                     if (band == Cover::Outside && pulse == Cover::Outside)
                        return black;
                     either++;
                     const U8* got = frame->getAddress(x, y);
                     return GLTest::Rgb{got[0], got[1], got[2]};
                  });
      // Both parts cover a fair share of the frame, so the comparison is not of black frames, and
      // the pixels left open are few.
      EXPECT_GT(bandLit, 1000u) << bandLit;
      EXPECT_GT(pulseLit, 20u);
      EXPECT_LT(either, 30u) << either;
   }
}
