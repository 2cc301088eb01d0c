#include "gfx/gfxDrawUtil.h"

#include "console/consoleTestSupport.h"
#include "gfx/gFont.h"
#include "gfx/gFontRenderBatcher.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxStructs.h"
#include "gfx/recordingDevice.h"
#include "gfx/textureTestDevice.h"
#include "math/mBox.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "math/mPolyhedron.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using GFXTest::RecordingDevice;

namespace
{
std::vector<GFXVertexPCT> verticesOf(const RecordingDevice::Draw& draw)
{
   std::vector<GFXVertexPCT> out(draw.vertices.size() / sizeof(GFXVertexPCT));
   std::memcpy(out.data(), draw.vertices.data(), out.size() * sizeof(GFXVertexPCT));
   return out;
}

class DrawUtilTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      device = new RecordingDevice;
      device->installTextureManager(new GFXTest::RecordingTextureManager);
      device->setCardProfiler(&profiler);
      // Shapes that save and restore the matrices restore the viewport, which needs a target.
      target = device->makeTarget("window", Point2I(800, 600));
      device->bindRenderTarget(target);
      draw = device->drawUtilOnDemand();
      GFont::setFontScale(1.0f);
   }
   void TearDown() override
   {
      GFont::setFontScale(1.0f);
      target = nullptr;
      delete device;
   }

   /// Glyphs 20 wide on 32-pixel sheets: two glyphs per sheet, so 'a', 'b' share sheet 0 and 'c',
   /// 'd' sheet 1. Advance 21; space and tab without pixels.
   void fillTwoSheetFont(GFont& font)
   {
      ASSERT_TRUE(GFont::setFontScale(0.125f));
      font.setMetrics("Two", 10, 0, 12, 9);
      const std::vector<U8> pixels(20 * 10, 255);
      for (UTF16 c : {'a', 'b', 'c', 'd'})
         font.addGlyph(c, pixels.data(), 20, 10, 1, 9, 21);
      font.addGlyph(' ', nullptr, 0, 0, 0, 0, 5);
      // Lowered codes of the revealed text.
      font.addGlyph('a' - 5, pixels.data(), 20, 10, 1, 9, 21);
      ASSERT_EQ(font.sheetCount(), 3u);
   }

   GFXTest::AcceptingProfiler profiler;
   RecordingDevice* device = nullptr;
   StrongRefPtr<GFXTest::RecordingTarget> target;
   GFXDrawUtil* draw = nullptr;
};
} // namespace

// What each operation hands the device: its draws (type, first vertex, primitives), the generic
// shader and whether it used the utility's fill block or the caller's description.
TEST_F(DrawUtilTest, OperationsDrawWhatTheyShould)
{
   GFXRenderStateDesc solid;
   solid.setCulling(GFXCullNone);
   GFXRenderStateDesc wire = solid;
   wire.fillMode = GFXFillWireframe;
   const ColorI red(255, 0, 0, 255);
   MatrixF moved;
   moved.setPosition(Point3F(100.0f, 0.0f, 0.0f));
   Polyhedron box;
   // A unit cube as a polyhedron: planes facing outwards.
   {
      for (U32 k = 0; k < 8; k++)
         box.pointList.push_back(Point3F(k & 4 ? 1.0f : 0.0f, k & 2 ? 1.0f : 0.0f, k & 1 ? 1.0f : 0.0f));
      const Point3F normals[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
      for (const Point3F& n : normals)
         box.planeList.push_back(PlaneF(n.x, n.y, n.z, 0.0f));
      // Twelve edges: each joins two corners differing in one bit and separates two faces.
      for (U32 a = 0; a < 8; a++)
         for (U32 bit : {1u, 2u, 4u})
            if (!(a & bit))
            {
               const U32 b = a | bit;
               std::vector<U32> faces;
               for (U32 axisBit : {4u, 2u, 1u})
                  if (axisBit != bit)
                  {
                     const U32 axis = axisBit == 4 ? 0 : axisBit == 2 ? 1 : 2;
                     faces.push_back(axis * 2 + ((a & axisBit) ? 1 : 0));
                  }
               box.edgeList.push_back(Polyhedron::Edge{{faces[0], faces[1]}, {a, b}});
            }
   }
   const Point3F triangle[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
   struct Case
   {
      const char* what;
      std::function<void()> run;
      std::vector<std::vector<U32>> draws; // type, start vertex, primitives
      S32 shader;
      bool fillBlock;
      U32 vertices;
   };
   const std::vector<Case> cases = {
       {"line",
        [&] { draw->drawLine2I(Point2I(0, 0), Point2I(5, 5), red); },
        {{GFXLineList, 0, 1}},
        0,
        true,
        2},
       {"outline",
        [&] { draw->drawRectOutline(RectI(0, 0, 4, 4), red); },
        {{GFXTriangleStrip, 0, 8}},
        0,
        true,
        10},
       {"filled",
        [&] { draw->drawFilledRect(RectI(0, 0, 4, 4), red); },
        {{GFXTriangleStrip, 0, 2}},
        0,
        true,
        4},
       {"square",
        [&] { draw->draw2DSquare(Point2F(5, 5), 2.0f, 0.3f); },
        {{GFXTriangleStrip, 0, 2}},
        0,
        true,
        4},
       {"solid cube",
        [&] { draw->drawSolidCube(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), red); },
        {{GFXTriangleList, 0, 12}},
        0,
        false,
        36},
       {"wire cube",
        [&] { draw->drawWireCube(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), red); },
        {{GFXLineStrip, 0, 4},
         {GFXLineStrip, 5, 4},
         {GFXLineStrip, 10, 4},
         {GFXLineStrip, 15, 4},
         {GFXLineStrip, 20, 4},
         {GFXLineStrip, 25, 4}},
        0,
        false,
        30},
       {"triangle solid",
        [&] { draw->drawTriangle(solid, triangle[0], triangle[1], triangle[2], red); },
        {{GFXTriangleList, 0, 1}},
        0,
        false,
        3},
       {"triangle wire",
        [&] { draw->drawTriangle(wire, triangle[0], triangle[1], triangle[2], red); },
        {{GFXLineStrip, 0, 3}},
        0,
        false,
        4},
       {"polygon solid",
        [&] { draw->drawPolygon(solid, triangle, 4, red); },
        {{GFXTriangleFan, 0, 2}},
        0,
        false,
        4},
       {"polygon wire",
        [&] { draw->drawPolygon(wire, triangle, 4, red); },
        {{GFXLineStrip, 0, 4}},
        0,
        false,
        5},
       {"wire polyhedron",
        [&] { draw->drawPolyhedron(wire, box, red); },
        {{GFXLineList, 0, 12}},
        0,
        false,
        24},
       {"plane",
        [&] { draw->drawSolidPlane(solid, Point3F(0, 0, 0), Point2F(2, 2), red); },
        {{GFXTriangleFan, 0, 2}},
        0,
        false,
        4},
       {"cone",
        [&] { draw->drawCone(solid, Point3F(0, 0, 0), Point3F(0, 0, 2), 1.0f, red); },
        {{GFXTriangleFan, 0, 16}, {GFXTriangleFan, 1, 15}},
        0,
        false,
        18},
       {"cylinder",
        [&] { draw->drawCylinder(solid, Point3F(0, 0, 0), Point3F(0, 0, 2), 1.0f, red); },
        {{GFXTriangleFan, 0, 16}, {GFXTriangleFan, 17, 16}, {GFXTriangleStrip, 34, 32}},
        0,
        false,
        68},
       {"grid yz",
        [&] { draw->drawGridPlane(solid, Point3F(0, 0, 0), Point2F(4, 2), Point2F(1, 1), red, 2); },
        {{GFXLineList, 0, 8}},
        0,
        false,
        16},
       {"grid of one line",
        [&] { draw->drawGridPlane(solid, Point3F(0, 0, 0), Point2F(0.2f, 2), Point2F(1, 1), red, 0); },
        {},
        0,
        false,
        0},
       {"brackets",
        [&] { draw->drawBoxCornerBrackets(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), MatrixF(), red); },
        {{GFXLineList, 0, 24}},
        0,
        false,
        48},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      device->draws.clear();
      c.run();
      ASSERT_EQ(device->draws.size(), c.draws.size());
      for (size_t i = 0; i < c.draws.size(); i++)
      {
         const RecordingDevice::Draw& d = device->draws[i];
         EXPECT_EQ(U32(d.type), c.draws[i][0]);
         EXPECT_EQ(d.startVertex, c.draws[i][1]);
         EXPECT_EQ(d.primitiveCount, c.draws[i][2]);
         EXPECT_EQ(d.genericShader, c.shader);
         EXPECT_EQ(d.vertices.size() / sizeof(GFXVertexPCT), c.vertices);
         EXPECT_EQ(d.state.vertexColorEnable, c.fillBlock);
      }
   }
}

TEST_F(DrawUtilTest, ShapePlacement)
{
   GFXRenderStateDesc solid;
   MatrixF moved;
   moved.setPosition(Point3F(100.0f, 0.0f, 0.0f));
   // The solid cube ignores a transform's translation; the wire cube takes it.
   draw->drawBoxShape(solid, Box3F(Point3F(0, 0, 0), Point3F(2, 2, 2)), ColorI(1, 2, 3, 255), &moved);
   draw->drawSolidCube(solid, Point3F(2, 2, 2), Point3F(1, 1, 1), ColorI(1, 2, 3, 255), &moved);
   ASSERT_EQ(device->draws.size(), 7u);
   for (const GFXVertexPCT& v : verticesOf(device->draws[0]))
      EXPECT_GE(v.point.x, 100.0f);
   for (const GFXVertexPCT& v : verticesOf(device->draws[6]))
   {
      EXPECT_GE(v.point.x, 0.0f);
      EXPECT_LE(v.point.x, 2.0f);
      EXPECT_EQ(v.color.packed, GFXVertexColor(ColorI(1, 2, 3, 255)).packed);
   }

   // A one-pixel rectangle spans that pixel's centre and no other: with pixel centres on whole
   // coordinates (Direct3D 9) from (2.5, 3.5) to (3.5, 4.5); with centres at .5 (OpenGL) the whole
   // quad moves by the half pixel, from (3, 4) to (4, 5).
   struct Case
   {
      F32 offset;
      Point3F upperLeft;
      Point3F lowerRight;
   };
   for (const Case& c : {Case{0.5f, Point3F(2.5f, 3.5f, 0.0f), Point3F(3.5f, 4.5f, 0.0f)},
                         Case{0.0f, Point3F(3.0f, 4.0f, 0.0f), Point3F(4.0f, 5.0f, 0.0f)}})
   {
      device->pixelOffset = c.offset;
      device->draws.clear();
      draw->drawFilledRect(RectI(3, 4, 1, 1), ColorI(9, 9, 9, 255));
      const std::vector<GFXVertexPCT> quad = verticesOf(device->draws[0]);
      EXPECT_EQ(quad[0].point, c.upperLeft);
      EXPECT_EQ(quad[3].point, c.lowerRight);
   }
   device->pixelOffset = 0.0f;
}

// Shapes made of other draws or of a mesh: the arrow is a cone and then a cylinder, a sphere keeps
// the halves asked for and leaves its radius and centre to the world matrix, a frustum is twelve
// lines between its moved corners, and a cube shape is the wire cube only with a transform.
TEST_F(DrawUtilTest, ArrowsSpheresFrustumsAndCubeShapes)
{
   GFXRenderStateDesc solid;
   const ColorI red(255, 0, 0, 255);

   draw->drawArrow(solid, Point3F(0, 0, 0), Point3F(0, 10, 0), red);
   const std::vector<std::vector<U32>> arrow = {{GFXTriangleFan, 0, 16},
                                                {GFXTriangleFan, 1, 15},
                                                {GFXTriangleFan, 0, 16},
                                                {GFXTriangleFan, 17, 16},
                                                {GFXTriangleStrip, 34, 32}};
   ASSERT_EQ(device->draws.size(), arrow.size());
   for (size_t i = 0; i < arrow.size(); i++)
   {
      EXPECT_EQ(U32(device->draws[i].type), arrow[i][0]) << i;
      EXPECT_EQ(device->draws[i].startVertex, arrow[i][1]) << i;
      EXPECT_EQ(device->draws[i].primitiveCount, arrow[i][2]) << i;
   }

   struct SphereCase
   {
      const char* what;
      bool top;
      bool bottom;
      F32 lowestZ;
      F32 highestZ;
   };
   const SphereCase spheres[] = {
       {"whole", true, true, -1.0f, 1.0f},
       {"top half", true, false, -0.01f, 1.0f},
       {"bottom half", false, true, -1.0f, 0.01f},
   };
   U32 whole = 0;
   for (const SphereCase& c : spheres)
   {
      SCOPED_TRACE(c.what);
      device->draws.clear();
      draw->drawSphere(solid, 3.0f, Point3F(50, 0, 0), red, c.top, c.bottom);
      ASSERT_EQ(device->draws.size(), 1u);
      const RecordingDevice::Draw& d = device->draws[0];
      EXPECT_EQ(d.type, GFXTriangleList);
      const std::vector<GFXVertexPCT> points = verticesOf(d);
      for (U32 i = 0; i < d.primitiveCount * 3; i++)
      {
         EXPECT_GE(points[i].point.z, c.lowestZ - 0.0001f);
         EXPECT_LE(points[i].point.z, c.highestZ + 0.0001f);
         EXPECT_NEAR(points[i].point.len(), 1.0f, 0.001f);
      }
      if (c.top && c.bottom)
         whole = d.primitiveCount;
      else
      {
         EXPECT_GT(d.primitiveCount, 0u);
         EXPECT_LT(d.primitiveCount, whole);
      }
   }

   device->draws.clear();
   MatrixF lifted;
   lifted.setPosition(Point3F(0.0f, 0.0f, 50.0f));
   ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 10.0f, MatrixF());
   draw->drawFrustum(lifted, frustum, red);
   const U32 pairs[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                             {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
   ASSERT_EQ(device->draws.size(), 12u);
   for (U32 i = 0; i < 12; i++)
   {
      const std::vector<GFXVertexPCT> line = verticesOf(device->draws[i]);
      ASSERT_EQ(line.size(), 2u);
      EXPECT_EQ(device->draws[i].type, GFXLineList);
      EXPECT_EQ(line[0].point, lifted.mulP(frustum.getPoints()[pairs[i][0]])) << i;
      EXPECT_EQ(line[1].point, lifted.mulP(frustum.getPoints()[pairs[i][1]])) << i;
   }

   device->draws.clear();
   draw->drawCubeShape(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), red, &lifted);
   EXPECT_EQ(device->draws.size(), 6u);
   device->draws.clear();
   draw->drawCubeShape(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), red, nullptr);
   EXPECT_EQ(device->draws.size(), 1u);
}

// Float colours become bytes rounded to the nearest step.
TEST_F(DrawUtilTest, ModulationColoursFromFloatsRound)
{
   draw->setModulationColorF(ColorF(0.5f, 1.0f, 0.0f, 0.2f));
   ColorI read;
   draw->readModulationColor(read);
   EXPECT_EQ(read, ColorI(128, 255, 0, 51));
   draw->resetModulationColor();
   draw->readModulationColor(read);
   EXPECT_EQ(read, ColorI(255, 255, 255, 255));
}

TEST_F(DrawUtilTest, SolidPolyhedraDrawTheFacesTurnedAwayFromTheView)
{
   Polyhedron tetra;
   tetra.pointList = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)};
   // Faces: 0 z=0 (normal -z), 1 y=0 (-y), 2 x=0 (-x), 3 the slanted one (+1,+1,+1).
   tetra.planeList = {PlaneF(0, 0, -1, 0), PlaneF(0, -1, 0, 0), PlaneF(-1, 0, 0, 0),
                      PlaneF(0.577f, 0.577f, 0.577f, -0.577f)};
   tetra.edgeList = {Polyhedron::Edge{{0, 1}, {0, 1}}, Polyhedron::Edge{{0, 2}, {0, 2}},
                     Polyhedron::Edge{{1, 2}, {0, 3}}, Polyhedron::Edge{{0, 3}, {1, 2}},
                     Polyhedron::Edge{{1, 3}, {1, 3}}, Polyhedron::Edge{{2, 3}, {2, 3}}};
   GFXRenderStateDesc culled;
   culled.setCulling(GFXCullCCW);
   GFXRenderStateDesc noCull;
   noCull.setCulling(GFXCullNone);
   // The view's second column is +y: faces whose normal has a positive y part are skipped.
   draw->drawSolidPolyhedron(noCull, tetra, ColorI(1, 1, 1, 255));
   ASSERT_EQ(device->draws.size(), 4u);
   device->draws.clear();
   draw->drawSolidPolyhedron(culled, tetra, ColorI(1, 1, 1, 255));
   ASSERT_EQ(device->draws.size(), 3u);
   for (const RecordingDevice::Draw& d : device->draws)
   {
      EXPECT_TRUE(d.indexed);
      EXPECT_EQ(d.type, GFXTriangleFan);
      EXPECT_EQ(d.primitiveCount, 1u);
   }
}

TEST_F(DrawUtilTest, TextureRegions)
{
   StrongRefPtr<GFXTest::RecordingTexture> texture = device->makeTexture("t");
   texture->mTextureSize = {64, 32, 0};
   texture->mBitmapSize = {48, 32, 0};
   struct Case
   {
      U32 flip;
      GFXTextureFilterType filter;
      bool wrap;
      F32 u0, v0, u1, v1;
      GFXTextureFilterType blockFilter;
      GFXTextureAddressMode blockAddress;
   };
   const Case cases[] = {
       {0, GFXTextureFilterPoint, false, 0.0f, 0.0f, 0.75f, 1.0f, GFXTextureFilterPoint, GFXAddressClamp},
       {1, GFXTextureFilterLinear, true, 0.75f, 0.0f, 0.0f, 1.0f, GFXTextureFilterLinear, GFXAddressWrap},
       {3, GFXTextureFilterAnisotropic, true, 0.75f, 1.0f, 0.0f, 0.0f, GFXTextureFilterPoint,
        GFXAddressClamp},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.flip);
      device->draws.clear();
      draw->drawTextureAt(texture, Point2I(10, 20), c.flip, c.filter, c.wrap);
      ASSERT_EQ(device->draws.size(), 1u);
      const RecordingDevice::Draw& d = device->draws[0];
      EXPECT_EQ(d.type, GFXTriangleStrip);
      EXPECT_EQ(d.genericShader, 2);
      EXPECT_EQ(d.textures[0], texture.get());
      EXPECT_EQ(d.state.samplers[0].magFilter, c.blockFilter);
      EXPECT_EQ(d.state.samplers[0].addressModeU, c.blockAddress);
      const std::vector<GFXVertexPCT> v = verticesOf(d);
      EXPECT_EQ(v[0].point, Point3F(10.0f, 20.0f, 0.0f));
      EXPECT_EQ(v[3].point, Point3F(58.0f, 52.0f, 0.0f));
      EXPECT_FLOAT_EQ(v[0].texCoord.x, c.u0);
      EXPECT_FLOAT_EQ(v[0].texCoord.y, c.v0);
      EXPECT_FLOAT_EQ(v[3].texCoord.x, c.u1);
      EXPECT_FLOAT_EQ(v[3].texCoord.y, c.v1);
   }
   device->draws.clear();
   draw->drawTextureAt(static_cast<GFXTextureObject*>(nullptr), Point2I(0, 0));
   draw->drawTextureAlongLine(texture, Point2F(0, 0), Point2F(0, 0.5f), 0.0f);
   EXPECT_TRUE(device->draws.empty());
   // Straight down: the quad turns half a circle about the line's centre.
   draw->drawTextureAlongLine(texture, Point2F(0, 0), Point2F(0, 10), 0.0f);
   ASSERT_EQ(device->draws.size(), 1u);
   const std::vector<GFXVertexPCT> v = verticesOf(device->draws[0]);
   EXPECT_NEAR(v[0].point.x, 32.0f, 1e-3f);
   EXPECT_NEAR(v[0].point.y, 10.0f, 1e-3f);
   EXPECT_FLOAT_EQ(angleBetween2D(Point2F(0, -1), Point2F(0, 10)), 180.0f);
}

// A texture along a line, whichever way the line runs: no corner of the quad lies farther from the
// line than half the texture's width, the texture's first row lies across the line's end and its
// last row across the start.
TEST_F(DrawUtilTest, ATextureAlongALineFollowsItInEveryDirection)
{
   StrongRefPtr<GFXTest::RecordingTexture> texture = device->makeTexture("t");
   texture->mTextureSize = {16, 16, 0};
   texture->mBitmapSize = {16, 16, 0};
   struct Case
   {
      const char* what;
      Point2F start;
      Point2F end;
   };
   const Case cases[] = {
       {"up", {100, 200}, {100, 100}},
       {"down", {100, 100}, {100, 200}},
       {"right", {100, 100}, {200, 100}},
       {"left", {200, 100}, {100, 100}},
       {"up and right", {100, 200}, {200, 100}},
       {"down and right", {100, 100}, {200, 200}},
       {"down and left", {200, 100}, {100, 200}},
       {"up and left", {200, 200}, {100, 100}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      device->draws.clear();
      draw->drawTextureAlongLine(texture, c.start, c.end, 0.0f);
      ASSERT_EQ(device->draws.size(), 1u);
      const F32 dx = c.end.x - c.start.x;
      const F32 dy = c.end.y - c.start.y;
      const F32 length = std::sqrt(dx * dx + dy * dy);
      for (const GFXVertexPCT& corner : verticesOf(device->draws[0]))
      {
         const F32 px = corner.point.x - c.start.x;
         const F32 py = corner.point.y - c.start.y;
         EXPECT_LE(std::fabs(px * dy - py * dx) / length, 8.0f + 1.0f) << "aside of the line";
         const F32 ahead = (px * dx + py * dy) / length;
         EXPECT_NEAR(ahead, corner.texCoord.y == 0.0f ? length : 0.0f, 1.5f) << "v " << corner.texCoord.y;
      }
   }
}

// A batch of parts draws each with its own texture from one vertex buffer: one draw per run of
// parts sharing a texture, in list order; parts without a texture are left out, and the first
// part's texture serves the others only in the region batch.
TEST_F(DrawUtilTest, PartBatchesDrawEachRunOfATextureInListOrder)
{
   StrongRefPtr<GFXTest::RecordingTexture> a = device->makeTexture("a");
   StrongRefPtr<GFXTest::RecordingTexture> b = device->makeTexture("b");
   for (GFXTest::RecordingTexture* t : {a.get(), b.get()})
      t->mTextureSize = t->mBitmapSize = {16, 16, 0};
   auto part = [](GFXTextureObject* texture, F32 x)
   {
      GFXTextureRegion region;
      region.texture = texture;
      region.source = RectF(0, 0, 16, 16);
      region.destination = RectF(x, 0, 16, 16);
      return region;
   };
   Vector<GFXTextureRegion> parts;
   for (const auto& [texture, x] :
        std::vector<std::pair<GFXTextureObject*, F32>>{{a, 0}, {a, 20}, {nullptr, 40}, {b, 60}, {a, 80}})
      parts.push_back(part(texture, x));
   draw->setModulationColor(ColorI(10, 20, 30, 40));
   device->draws.clear();
   draw->drawTexturePartsBatch(parts);
   std::vector<std::string> draws;
   for (const RecordingDevice::Draw& d : device->draws)
   {
      const std::vector<GFXVertexPCT> v = verticesOf(d);
      EXPECT_EQ(v[d.startVertex].color.packed, GFXVertexColor(ColorI(10, 20, 30, 40)).packed);
      EXPECT_EQ(d.type, GFXTriangleList);
      draws.push_back(device->label(d.textures[0]) + " from " + std::to_string(v[d.startVertex].point.x) +
                      " x" + std::to_string(d.primitiveCount));
   }
   EXPECT_EQ(draws,
             (std::vector<std::string>{"a from 0.000000 x4", "b from 60.000000 x2", "a from 80.000000 x2"}));

   // The region batch draws every region with the first's texture, in one draw.
   device->draws.clear();
   draw->drawTextureRegionBatch(parts, GFXTextureFilterPoint, false);
   ASSERT_EQ(device->draws.size(), 1u);
   EXPECT_EQ(device->draws[0].textures[0], a.get());
   EXPECT_EQ(device->draws[0].primitiveCount, 10u);
   draw->resetModulationColor();
}

TEST_F(DrawUtilTest, TimedFloatCurves)
{
   TimedFloatCurve curve;
   curve.interval = 2;
   curve.keys = {0.0f, 10.0f, 20.0f};
   struct Case
   {
      S32 time;
      bool wrap;
      F32 value;
   };
   const Case cases[] = {
       {-5, false, 0.0f}, {0, true, 0.0f}, {96, false, 15.0f}, {200, true, 11.25f}, {200, false, 20.0f}};
   for (const Case& c : cases)
      EXPECT_FLOAT_EQ(curve.sampleAt(c.time, c.wrap), c.value) << c.time << " " << c.wrap;
}

// --- text -----------------------------------------------------------------------------------------

TEST_F(DrawUtilTest, TextIsDrawnOncePerSheetInQueueOrder)
{
   GFont font;
   fillTwoSheetFont(font);
   const U32 end = draw->drawTextString(&font, Point2I(100, 50), "ac bd");
   EXPECT_EQ(end, 100u + 4 * 21 + 5);
   ASSERT_EQ(device->draws.size(), 2u);
   for (U32 i = 0; i < 2; i++)
   {
      const RecordingDevice::Draw& d = device->draws[i];
      EXPECT_EQ(d.type, GFXTriangleList);
      EXPECT_EQ(d.primitiveCount, 4u);
      EXPECT_EQ(d.startVertex, 12 * i);
      EXPECT_EQ(d.genericShader, 3);
      EXPECT_EQ(d.textures[0], font.sheetTexture(i).get());
   }
   const std::vector<GFXVertexPCT> v = verticesOf(device->draws[0]);
   // 'a' at pen 0 and 'b' at pen 47 (after a, c and the space): origin x 1, top at baseline - 9.
   EXPECT_EQ(v[0].point, Point3F(101.0f, 50.0f, 0.0f));
   EXPECT_EQ(v[6].point, Point3F(148.0f, 50.0f, 0.0f));
   EXPECT_EQ(v[2].point, Point3F(121.0f, 60.0f, 0.0f));
   // Each quad samples its glyph's place in the sheet: top-left corner first, bottom-right third.
   const F32 sheetW = F32(font.sheetTexture(0)->getWidth()), sheetH = F32(font.sheetTexture(0)->getHeight());
   for (const auto& quad : {std::pair<U32, UTF16>{0, 'a'}, std::pair<U32, UTF16>{6, 'b'}})
   {
      const GlyphInfo& g = font.glyphFor(quad.second);
      EXPECT_EQ(v[quad.first].texCoord, Point2F(F32(g.xOffset) / sheetW, F32(g.yOffset) / sheetH));
      EXPECT_EQ(v[quad.first + 2].texCoord,
                Point2F(F32(g.xOffset + g.width) / sheetW, F32(g.yOffset + g.height) / sheetH));
   }
}

TEST_F(DrawUtilTest, TextColourCodesTabsAndLongRuns)
{
   GFont font;
   fillTwoSheetFont(font);
   const ColorI table[3] = {ColorI(1, 0, 0, 255), ColorI(2, 0, 0, 255), ColorI(3, 0, 0, 255)};
   auto firstColour = [&](size_t drawIndex)
   {
      const RecordingDevice::Draw& d = device->draws[drawIndex];
      return verticesOf(d)[d.startVertex].color.packed;
   };

   // Save white, switch to entry 2, draw, restore white, draw; the last colour stays for the next call.
   const UTF16 codes[] = {16, 3, 'a', 15, 'c', 2, 0};
   draw->drawTextWide(&font, Point2I(0, 0), codes, table, 2);
   ASSERT_EQ(device->draws.size(), 2u);
   EXPECT_EQ(firstColour(0), GFXVertexColor(table[2]).packed);
   EXPECT_EQ(firstColour(1), GFXVertexColor(ColorI(255, 255, 255, 255)).packed);
   ColorI now;
   draw->readModulationColor(now);
   EXPECT_EQ(now, table[1]);

   // Codes beyond the highest index, or without a table, change nothing.
   const UTF16 beyond[] = {3, 'a', 0};
   device->draws.clear();
   draw->drawTextWide(&font, Point2I(0, 0), beyond, table, 1);
   draw->drawTextWide(&font, Point2I(0, 0), beyond, nullptr, 9);
   EXPECT_EQ(firstColour(0), GFXVertexColor(table[1]).packed);
   EXPECT_EQ(firstColour(1), GFXVertexColor(table[1]).packed);

   // A tab is three space advances.
   const UTF16 tab[] = {'\t', 'a', 0};
   EXPECT_EQ(draw->drawTextWide(&font, Point2I(0, 0), tab), 15u + 21u);
   EXPECT_EQ(draw->drawTextRevealWide(nullptr, 0.0f, &font, Point2I(0, 0), tab, 2), 15u + 21u);

   // 1000 characters: 666, then the rest from where the first piece ended.
   std::string thousand(1000, 'a');
   device->draws.clear();
   EXPECT_EQ(draw->drawTextString(&font, Point2I(7, 0), thousand.c_str()), 7u + 1000u * 21u);
   ASSERT_EQ(device->draws.size(), 2u);
   EXPECT_EQ(device->draws[0].primitiveCount, 2u * 666u);
   EXPECT_EQ(device->draws[1].primitiveCount, 2u * 334u);
   EXPECT_EQ(verticesOf(device->draws[1])[0].point.x, 7.0f + 666.0f * 21.0f + 1.0f);
   EXPECT_EQ(draw->drawTextString(&font, Point2I(7, 0), ""), 7u);
}

TEST_F(DrawUtilTest, RevealedTextLowersTheCodesNotYetShown)
{
   GFont font;
   fillTwoSheetFont(font);
   TimedFloatCurve curve;
   curve.interval = 1;
   curve.keys = {3.7f, 3.7f};
   draw->drawTextRevealBytes(&curve, 10.0f, &font, Point2I(0, 0), "aaaaaa", 6);
   // Four characters as they are, two lowered by five: the lowered glyph lives on sheet 2.
   ASSERT_EQ(device->draws.size(), 2u);
   EXPECT_EQ(device->draws[0].primitiveCount, 8u);
   EXPECT_EQ(device->draws[1].primitiveCount, 4u);
   EXPECT_EQ(device->draws[1].textures[0], font.sheetTexture(2).get());
}

TEST_F(DrawUtilTest, BatcherRotatesDropsExtraGlyphsAndSkipsEmptyRuns)
{
   GFont font;
   fillTwoSheetFont(font);
   FontRenderBatcher batcher;
   device->takeCalls();
   batcher.init(&font, 0);
   batcher.render(0.0f, Point2F(0, 0));
   EXPECT_TRUE(device->takeCalls().empty());

   // Announced one glyph, queued three: one is drawn, the pen still moves over all of them.
   S32 pen = 0;
   batcher.init(&font, 1);
   for (UTF16 c : {'a', 'b', 'a'})
      batcher.queueChar(c, pen, 0xFFFFFFFF);
   EXPECT_EQ(pen, 63);
   batcher.render(90.0f, Point2F(10, 0));
   ASSERT_EQ(device->draws.size(), 1u);
   EXPECT_EQ(device->draws[0].primitiveCount, 2u);
   // The rotation is the engine's Euler rotation about z: at 90 degrees (x, y) becomes (y, -x), so
   // the glyph's top-left (11, 0) goes to (0, -11).
   const GFXVertexPCT first = verticesOf(device->draws[0])[0];
   EXPECT_NEAR(first.point.x, 0.0f, 1e-4f);
   EXPECT_NEAR(first.point.y, -11.0f, 1e-4f);

   // Only spaces: nothing drawn, and the device is left alone (no marker, state, shader or
   // buffer), so a queue of 2D draws waiting for the same look is not flushed for an empty run.
   device->draws.clear();
   batcher.init(&font, 2);
   pen = 0;
   batcher.queueChar(' ', pen, 0);
   device->takeCalls();
   batcher.render(0.0f, Point2F(0, 0));
   EXPECT_TRUE(device->draws.empty());
   EXPECT_TRUE(device->takeCalls().empty());
   EXPECT_EQ(pen, 5);
}

TEST_F(DrawUtilTest, BatcherRunsInAGreenMarkerWithTheFontLookOfItsBackEnd)
{
   GFont font;
   fillTwoSheetFont(font);
   FontRenderBatcher batcher;
   const struct
   {
      GFXAdapterType kind;
      S32 shader;
   } cases[] = {{NullDevice, 3}, {D3D9, 3}, {OpenGL, 6}};
   for (const auto& c : cases)
   {
      device->adapterType = c.kind;
      device->draws.clear();
      S32 pen = 0;
      batcher.init(&font, 2);
      batcher.queueChar('a', pen, 0xFFFFFFFF);
      device->takeCalls();
      batcher.render(0.0f, Point2F(0, 0));
      const std::vector<std::string> calls = device->takeCalls();
      ASSERT_FALSE(calls.empty());
      EXPECT_EQ(calls.front(), "beginDebugEvent 0 255 0 255 FontRenderBatcher_render");
      EXPECT_EQ(calls.back(), "endDebugEvent");
      ASSERT_EQ(device->draws.size(), 1u);
      const RecordingDevice::Draw& d = device->draws[0];
      EXPECT_EQ(d.genericShader, c.shader) << GFXAdapterTypeToText(c.kind);
      const GFXRenderStateDesc& state = d.state;
      EXPECT_TRUE(state.blendDefined && state.blendEnable);
      EXPECT_EQ(state.blendSrc, GFXBlendSrcAlpha);
      EXPECT_EQ(state.blendDest, GFXBlendInvSrcAlpha);
      EXPECT_TRUE(state.cullDefined);
      EXPECT_EQ(state.cullMode, GFXCullNone);
      EXPECT_TRUE(state.zDefined);
      EXPECT_FALSE(state.zEnable || state.zWriteEnable);
      EXPECT_TRUE(state.samplersDefined);
      EXPECT_EQ(state.samplers[0].addressModeU, GFXAddressClamp);
      EXPECT_EQ(state.samplers[0].addressModeV, GFXAddressClamp);
      EXPECT_EQ(state.samplers[0].addressModeW, GFXAddressWrap);
      EXPECT_EQ(state.samplers[0].magFilter, GFXTextureFilterPoint);
      EXPECT_EQ(state.samplers[0].minFilter, GFXTextureFilterPoint);
      EXPECT_EQ(state.samplers[0].mipFilter, GFXTextureFilterLinear);
      EXPECT_FALSE(state.alphaDefined || state.stencilDefined || state.colorWriteDefined);
   }
}
