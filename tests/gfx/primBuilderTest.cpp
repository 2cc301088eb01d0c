/*
 * Drives ImmediatePrim against a RecordingDevice and checks what the draws contained: how long
 * primitives are split, what the vertices carry and which generic shader is bound. A test starts a
 * primitive, adds vertices, finishes, then reads device->draws and copies the vertex bytes back
 * out as GFXVertexPCT. The builder is reached through static calls, so its current colour and
 * texture coordinate outlast a test; tests that change them set white and (0, 0) again at the end.
 */
#include "gfx/primBuilder.h"

#include "console/consoleTestSupport.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using GFXTest::RecordingDevice;

namespace
{
/// The x coordinates of a recorded draw's vertices; every test vertex carries its index in x.
std::vector<int> xsOf(const RecordingDevice::Draw& draw)
{
   std::vector<int> xs;
   // A recorded draw keeps the whole stream-0 buffer, not just the vertices its primitives use, so
   // the count comes from the byte size.
   const size_t count = draw.vertices.size() / sizeof(GFXVertexPCT);
   for (size_t i = 0; i < count; i++)
   {
      GFXVertexPCT v;
      std::memcpy(&v, draw.vertices.data() + i * sizeof(GFXVertexPCT), sizeof(v));
      xs.push_back(int(v.point.x));
   }
   return xs;
}

class ImmediatePrimTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      device = new RecordingDevice;
   }
   void TearDown() override { delete device; }

   // Announces exactly as many vertices as it adds, and finishes with the default argument, under
   // which the generic shader is bound.
   void build(GFXPrimitiveType type, U32 count)
   {
      ImmediatePrim::start(type, count);
      for (U32 i = 0; i < count; i++)
         ImmediatePrim::addVertex2f(F32(i), 0.0f);
      ImmediatePrim::finish();
   }

   RecordingDevice* device = nullptr;
};
} // namespace

// Each chunk holds whole primitives; strips and fans carry the joining vertices into the next
// chunk, so the union of the drawn primitives is the primitive that was built.
TEST_F(ImmediatePrimTest, LongPrimitivesAreDrawnInChunksOfWholePrimitives)
{
   struct Case
   {
      GFXPrimitiveType type;
      U32 vertices;
      U32 limit;
      std::vector<U32> primitives;
      std::vector<std::vector<int>> firstAndLast;
   };
   // With limit 5 a line-list chunk rounds down to 4 vertices, giving 0-3, 4-7 and 8-9. Ten
   // triangle-list vertices make three triangles, and vertex 9 is left out. The triangle strip
   // uses 4 of its 5 allowed vertices and moves on by 2, an even step that keeps the winding of
   // later triangles. The fan puts vertex 0 at the head of each chunk: 0 1 2 3, then 0 3 4 5, then
   // 0 5 6 7.
   const Case cases[] = {
       {GFXLineList, 6, 16, {3}, {{0, 5}}},
       {GFXLineList, 10, 5, {2, 2, 1}, {{0, 3}, {4, 7}, {8, 9}}},
       {GFXTriangleList, 10, 7, {2, 1}, {{0, 5}, {6, 8}}},
       {GFXLineStrip, 10, 4, {3, 3, 3}, {{0, 3}, {3, 6}, {6, 9}}},
       {GFXTriangleStrip, 9, 5, {2, 2, 2, 1}, {{0, 3}, {2, 5}, {4, 7}, {6, 8}}},
       {GFXTriangleFan, 8, 4, {2, 2, 2}, {{0, 3}, {0, 5}, {0, 7}}},
       {GFXPointList, 5, 2, {2, 2, 1}, {{0, 1}, {2, 3}, {4, 4}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " vertices " << c.vertices);
      device->draws.clear();
      device->dynamicVertexLimit = c.limit;
      build(c.type, c.vertices);
      ASSERT_EQ(device->draws.size(), c.primitives.size());
      for (size_t i = 0; i < c.primitives.size(); i++)
      {
         const RecordingDevice::Draw& draw = device->draws[i];
         EXPECT_EQ(draw.type, c.type);
         EXPECT_EQ(draw.startVertex, 0u);
         EXPECT_EQ(draw.primitiveCount, c.primitives[i]);
         EXPECT_EQ(draw.genericShader, 0);
         const std::vector<int> xs = xsOf(draw);
         ASSERT_FALSE(xs.empty());
         EXPECT_EQ(xs.front(), c.firstAndLast[i][0]);
         EXPECT_EQ(xs.back(), c.firstAndLast[i][1]);
      }
   }
}

TEST_F(ImmediatePrimTest, TooFewVerticesOrNoStartDrawsNothing)
{
   // Two vertices make no triangle and one makes no line, so both finishes draw nothing.
   build(GFXTriangleList, 2);
   build(GFXLineStrip, 1);
   ImmediatePrim::addVertex2f(1.0f, 2.0f);
   ImmediatePrim::finish();
   EXPECT_TRUE(device->draws.empty());
   // What was added before a finish without start does not reach the next primitive.
   build(GFXPointList, 1);
   ASSERT_EQ(device->draws.size(), 1u);
   // One vertex, not two: the stray vertex from above is absent.
   EXPECT_EQ(xsOf(device->draws[0]).size(), 1u);
}

// The generic shader follows the state block of the draw, and the draw goes without an index
// buffer whatever was bound before.
TEST_F(ImmediatePrimTest, TheGenericShaderFollowsTheDrawsStateBlock)
{
   struct Case
   {
      const char* name;
      bool block;
      bool samplers;
      bool vertexColour;
      S32 kind;
   };
   // Vertex colour counts only together with samplers: the second row enables it alone and still
   // expects kind 0.
   const Case cases[] = {
       {"no block", false, false, false, 0},
       {"block without samplers", true, false, true, 0},
       {"samplers", true, true, false, 1},
       {"samplers and vertex colour", true, true, true, 2},
   };
   GFXPrimBufferRef indices;
   indices.allocate(device, 6, 2, GFXBufferKindStatic);
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      GFXRenderStateDesc desc;
      desc.samplersDefined = c.samplers;
      desc.vertexColorEnable = c.vertexColour;
      device->applyStateBlock(c.block ? device->stateBlockFor(desc).get() : nullptr);
      // An index buffer is bound again in every round, so the null check below shows that the
      // build itself removed it.
      device->bindPrimitiveBuffer(indices);
      device->draws.clear();
      build(GFXLineList, 2);
      ASSERT_EQ(device->draws.size(), 1u);
      EXPECT_EQ(device->draws[0].genericShader, c.kind);
      EXPECT_FALSE(device->draws[0].indexed);
      EXPECT_EQ(device->primitiveBuffer(), nullptr);
   }
}

TEST_F(ImmediatePrimTest, VerticesCarryTheColourSetBeforeThem)
{
   ImmediatePrim::start(GFXLineList, 2);
   ImmediatePrim::setColorI(ColorI(10, 20, 30, 40));
   ImmediatePrim::addVertex3f(1.0f, 2.0f, 3.0f);
   // 0.5 times 255 is 127.5 and is cut to 127, while the alpha of 2.0 is clamped to 255.
   ImmediatePrim::setColor4f(1.0f, 0.0f, 0.5f, 2.0f);
   ImmediatePrim::addVertex3fv(Point3F(4.0f, 5.0f, 6.0f));
   ImmediatePrim::finish(false);
   ASSERT_EQ(device->draws.size(), 1u);
   // finish(false) leaves the generic shader alone, so the device still holds its initial -1.
   EXPECT_EQ(device->draws[0].genericShader, -1);
   GFXVertexPCT v[2];
   std::memcpy(v, device->draws[0].vertices.data(), sizeof(v));
   EXPECT_EQ(v[0].color.packed, GFXVertexColor(ColorI(10, 20, 30, 40)).packed);
   EXPECT_EQ(v[1].color.packed, GFXVertexColor(ColorI(255, 0, 127, 255)).packed);
   EXPECT_EQ(v[1].point, Point3F(4.0f, 5.0f, 6.0f));
   ImmediatePrim::setColorI(ColorI(255, 255, 255, 255));
}

// Both two-dimensional forms put the vertex at depth 0.
TEST_F(ImmediatePrimTest, TwoDimensionalVerticesLieAtDepthZero)
{
   ImmediatePrim::start(GFXLineList, 2);
   ImmediatePrim::addVertex2f(1.0f, 2.0f);
   ImmediatePrim::addVertex2fv(Point2F(3.0f, 4.0f));
   ImmediatePrim::finish(false);
   ASSERT_EQ(device->draws.size(), 1u);
   GFXVertexPCT v[2];
   // Guards the copy below against reading past the recorded bytes and shows that just two
   // vertices were stored.
   ASSERT_EQ(device->draws[0].vertices.size(), sizeof(v));
   std::memcpy(v, device->draws[0].vertices.data(), sizeof(v));
   EXPECT_EQ(v[0].point, Point3F(1.0f, 2.0f, 0.0f));
   EXPECT_EQ(v[1].point, Point3F(3.0f, 4.0f, 0.0f));
}

TEST_F(ImmediatePrimTest, FloatColoursTruncateExceptTheColourRecordWhichRounds)
{
   struct Case
   {
      void (*set)();
      ColorI expected;
   };
   // The float setters cut 127.5 to 127, and the colour record rounds it to 128; 0.2 gives 51
   // either way. Values outside 0 to 1 are clamped, and the three-channel forms set alpha to 255.
   const Case cases[] = {
       {[] { ImmediatePrim::setColor3i(1, 2, 3); }, ColorI(1, 2, 3, 255)},
       {[] { ImmediatePrim::setColor3f(0.5f, 1.0f, -1.0f); }, ColorI(127, 255, 0, 255)},
       {[] { ImmediatePrim::setColor4f(0.5f, 0.2f, 0.0f, 0.5f); }, ColorI(127, 51, 0, 127)},
       {[] { ImmediatePrim::setColorF(ColorF(0.5f, 0.2f, 2.0f, 0.5f)); }, ColorI(128, 51, 255, 128)},
   };
   for (const Case& c : cases)
   {
      ImmediatePrim::start(GFXPointList, 1);
      c.set();
      ImmediatePrim::addVertex3f(0.0f, 0.0f, 0.0f);
      ImmediatePrim::finish(false);
      ASSERT_FALSE(device->draws.empty());
      GFXVertexPCT v;
      std::memcpy(&v, device->draws.back().vertices.data(), sizeof(v));
      EXPECT_EQ(v.color.packed, GFXVertexColor(c.expected).packed)
          << int(c.expected.red) << " " << int(c.expected.green) << " " << int(c.expected.blue);
   }
   ImmediatePrim::setColorI(ColorI(255, 255, 255, 255));
}

// A finish leaves the built vertices in place: finishing again draws them again, while vertices
// added after the finish wait for a start. A start keeps the colour and texture coordinate.
TEST_F(ImmediatePrimTest, FinishKeepsTheVerticesAndStartKeepsTheCurrentVertexState)
{
   ImmediatePrim::setTexCoord2f(0.25f, 0.75f);
   ImmediatePrim::setColorI(ColorI(1, 2, 3, 4));
   build(GFXLineList, 4);
   // This vertex comes after the finish and before any start, so the second finish draws the first
   // four vertices again as two lines.
   ImmediatePrim::addVertex2f(9.0f, 0.0f);
   ImmediatePrim::finish();
   ASSERT_EQ(device->draws.size(), 2u);
   EXPECT_EQ(xsOf(device->draws[1]), xsOf(device->draws[0]));
   EXPECT_EQ(device->draws[1].primitiveCount, 2u);
   GFXVertexPCT v;
   // The coordinate and colour were set before the start inside build, so finding them in the
   // first vertex shows that start kept them.
   std::memcpy(&v, device->draws[0].vertices.data(), sizeof(v));
   EXPECT_EQ(v.texCoord, Point2F(0.25f, 0.75f));
   EXPECT_EQ(v.color.packed, GFXVertexColor(ColorI(1, 2, 3, 4)).packed);
   ImmediatePrim::setTexCoord2f(0.0f, 0.0f);
   ImmediatePrim::setColorI(ColorI(255, 255, 255, 255));
}
