// Meshes: primitive packing, triangle counts, tangents, bounds, the vertex slice and the records a
// mesh writes into its shape's 16-bit index buffer.

#include "ts/tsMesh.h"
#include "core/stream/memStream.h"
#include "support/testSupport.h"
#include "ts/tsDtsStreams.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace TSShapeTest;

struct Prim
{
   U32 first;
   U32 count;
   U32 word;
};

/// Writes a standard or sorted mesh record with the primitives and reads it back, so the reader's
/// packing runs on them.
std::unique_ptr<TSMesh> packed(U32 kind, const std::vector<Prim>& prims, const std::vector<U32>& indices,
                               S32 version = 28)
{
   std::unique_ptr<TSMesh> source(TSMesh::createForKind(kind));
   for (U32 i = 0; i < 8; i++)
   {
      source->positions.push_back(Point3F(F32(i), 0, 0));
      source->normals.push_back(Point3F(0, 0, 1));
   }
   source->vertsPerFrame = 8;
   for (const Prim& p : prims)
      source->drawPrims.push_back(TSPrimitive{p.first, p.count, p.word});
   for (U32 index : indices)
      source->indexList.push_back(index);
   // The reorder of triangle lists on writing needs no positions to stay out of the way.
   source->positions.clear();
   source->normals.clear();
   const S32 savedWrite = TSShape::smVersion;
   TSShape::smVersion = version;
   TSDtsWriter writer;
   source->writeRecord(writer);
   TSShape::smVersion = savedWrite;

   Vector<U32> body;
   U32 start16 = 0, start8 = 0;
   writer.assemble(body, start16, start8);
   TSDtsReader reader;
   EXPECT_TRUE(reader.setBody(body.address(), body.size(), start16, start8));
   const S32 savedRead = TSShape::smReadVersion;
   TSShape::smReadVersion = version;
   std::unique_ptr<TSMesh> mesh(TSMesh::createForKind(kind));
   TSMeshSharing sharing;
   TSMeshSharedArrays mine;
   mesh->readRecord(reader, sharing, mine);
   TSShape::smReadVersion = savedRead;
   EXPECT_FALSE(reader.failed()) << reader.failure();
   return mesh;
}

std::vector<U32> indicesOf(const TSMesh& mesh)
{
   return std::vector<U32>(mesh.indexList.begin(), mesh.indexList.end());
}

TEST(TSMeshTest, StripsOfOneMaterialJoin)
{
   const U32 strip = TSPrimitive::Strip;
   // (a, b, c) and (d, e, f): an odd strip joins with three entries.
   auto mesh = packed(0, {{0, 3, strip}, {3, 3, strip}}, {0, 1, 2, 3, 4, 5});
   ASSERT_EQ(mesh->drawPrims.size(), 1u);
   EXPECT_EQ(indicesOf(*mesh), (std::vector<U32>{0, 1, 2, 2, 2, 3, 3, 4, 5}));
   EXPECT_EQ(mesh->drawPrims[0].indexCount, 9u);
   // After a strip of four, two entries join.
   mesh = packed(0, {{0, 4, strip}, {4, 3, strip}}, {0, 1, 2, 7, 3, 4, 5});
   EXPECT_EQ(indicesOf(*mesh), (std::vector<U32>{0, 1, 2, 7, 7, 3, 3, 4, 5}));
   // Another material starts a new primitive.
   mesh = packed(0, {{0, 3, strip}, {3, 3, strip | 1}}, {0, 1, 2, 3, 4, 5});
   EXPECT_EQ(mesh->drawPrims.size(), 2u);
}

TEST(TSMeshTest, ShortStripsAndListsPackByKind)
{
   const U32 strip = TSPrimitive::Strip;
   // A strip of two entries gives no triangles but leaves empty primitives in a standard mesh.
   auto mesh = packed(0, {{0, 2, strip}}, {0, 1});
   ASSERT_GE(mesh->drawPrims.size(), 1u);
   for (const TSPrimitive& p : mesh->drawPrims)
      EXPECT_EQ(p.indexCount, 0u);
   EXPECT_EQ(mesh->countTriangles(), 0u);
   // Each such strip met with nothing pending places its own list: the group and two lists.
   mesh = packed(0, {{0, 2, strip}, {2, 2, strip}}, {0, 1, 2, 3});
   ASSERT_EQ(mesh->drawPrims.size(), 3u);
   for (const TSPrimitive& p : mesh->drawPrims)
      EXPECT_EQ(p.indexCount, 0u);

   // Lists of one material and window merge in a standard mesh, not in a sorted one.
   const std::vector<Prim> lists = {{0, 3, 2}, {3, 3, 2}};
   const std::vector<U32> indices = {0, 1, 2, 3, 4, 5};
   EXPECT_EQ(packed(TSMesh::StandardKind, lists, indices)->drawPrims.size(), 1u);
   EXPECT_EQ(packed(TSMesh::SortedKind, lists, indices)->drawPrims.size(), 2u);

   // A list whose count is no multiple of three keeps only its whole triangles.
   mesh = packed(0, {{0, 5, 0}}, {0, 1, 2, 3, 4});
   EXPECT_EQ(indicesOf(*mesh), (std::vector<U32>{0, 1, 2}));
}

TEST(TSMeshTest, OldSixteenBitRecordsWidenWithoutSign)
{
   // Version 25 reads 16-bit starts, counts and indices: 40000 stays 40000.
   auto mesh = packed(0, {{0, 3, 0}}, {40000, 1, 2}, 25);
   EXPECT_EQ(indicesOf(*mesh), (std::vector<U32>{40000, 1, 2}));
}

TEST(TSMeshTest, OldRecordsWithMoreIndicesThanSixteenBitsAddressWarnAndStillRead)
{
   const std::string warning =
       "Mesh contains non-addressable indices, and may not render correctly. Either "
       "split this mesh into pieces of no more than 65k unique verts prior to export, "
       "or use COLLADA.";
   const struct
   {
      U32 indexCount;
      bool warns;
   } cases[] = {{65535, false}, {65536, true}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.indexCount);
      std::vector<U32> indices(c.indexCount, 0);
      indices[1] = 1;
      indices[2] = 2;
      VL2Test::ConsoleCapture console;
      auto mesh = packed(0, {{0, 3, 0}}, indices, 25);
      EXPECT_EQ(console.contains(warning), c.warns);
      // The warning changes nothing: the primitive is read and packed as usual.
      EXPECT_EQ(indicesOf(*mesh), (std::vector<U32>{0, 1, 2}));
   }
}

TEST(TSMeshTest, CountsTrianglesByDrawingMode)
{
   TSMesh mesh;
   for (U32 i : {0u, 1u, 1u, 2u, 3u})
      mesh.indexList.push_back(i);
   struct Row
   {
      U32 word;
      U32 count;
      U32 triangles;
   };
   for (const Row& row : {Row{0, 5, 1}, Row{TSPrimitive::Strip, 5, 1}, Row{TSPrimitive::Strip, 3, 0},
                          Row{TSPrimitive::Fan, 5, 3}, Row{0xC0000000u, 5, 0}})
   {
      mesh.drawPrims.clear();
      mesh.drawPrims.push_back(TSPrimitive{0, row.count, row.word});
      EXPECT_EQ(mesh.countTriangles(), row.triangles) << std::hex << row.word << " " << row.count;
   }
}

TEST(TSMeshTest, TangentsSurviveDegenerateUVs)
{
   std::unique_ptr<TSMesh> mesh(
       makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2}));
   for (Point2F& uv : mesh->uvs)
      uv = Point2F(0.5f, 0.5f);
   mesh->generateTangents(mesh->positions, mesh->normals);
   ASSERT_EQ(mesh->tangentFrames.size(), 3u);
   for (const Point4F& t : mesh->tangentFrames)
   {
      EXPECT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z));
      EXPECT_TRUE(t.w == 1.0f || t.w == -1.0f);
   }

   // With proper UVs the tangent runs along +u.
   mesh->uvs[0] = Point2F(0, 0);
   mesh->uvs[1] = Point2F(1, 0);
   mesh->uvs[2] = Point2F(0, 1);
   mesh->generateTangents(mesh->positions, mesh->normals);
   EXPECT_NEAR(mesh->tangentFrames[0].x, 1.0f, 1e-6f);
   EXPECT_EQ(mesh->tangentFrames[0].w, 1.0f);
}

TEST(TSMeshTest, TangentDirectionAndHandednessFollowTheUVs)
{
   // The triangle (0,0,0), (1,0,0), (0,1,0) facing +z, under UVs of each case.
   struct Row
   {
      const char* what;
      Point2F uv[3];
      Point3F tangent;
      F32 w;
   };
   const F32 a = 2.0f / std::sqrt(5.0f);
   const F32 b = 1.0f / std::sqrt(5.0f);
   const Row rows[] = {
       {"u along x", {Point2F(0, 0), Point2F(1, 0), Point2F(0, 1)}, Point3F(1, 0, 0), 1.0f},
       {"v mirrored", {Point2F(0, 0), Point2F(1, 0), Point2F(0, -1)}, Point3F(1, 0, 0), -1.0f},
       {"u along y", {Point2F(0, 0), Point2F(0, 1), Point2F(1, 0)}, Point3F(0, 1, 0), -1.0f},
       // Collinear UVs: r is 0 and counts as 1e-4, so the direction survives at a large scale.
       {"collinear", {Point2F(0, 0), Point2F(1, 1), Point2F(2, 2)}, Point3F(a, -b, 0), 1.0f},
   };
   for (const Row& row : rows)
   {
      std::unique_ptr<TSMesh> mesh(
          makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2}));
      for (U32 i = 0; i < 3; i++)
         mesh->uvs[i] = row.uv[i];
      mesh->generateTangents(mesh->positions, mesh->normals);
      ASSERT_EQ(mesh->tangentFrames.size(), 3u) << row.what;
      const Point4F& t = mesh->tangentFrames[0];
      EXPECT_NEAR(t.x, row.tangent.x, 1e-5f) << row.what;
      EXPECT_NEAR(t.y, row.tangent.y, 1e-5f) << row.what;
      EXPECT_NEAR(t.z, row.tangent.z, 1e-5f) << row.what;
      EXPECT_EQ(t.w, row.w) << row.what;
   }
}
// Strips add every consecutive triple of their range; fans and the fourth mode add nothing, which
// leaves a vertex without direction (it normalises to +z).
TEST(TSMeshTest, TangentsComeFromListsAndStripsOnly)
{
   const struct
   {
      U32 word;
      Point3F tangent;
   } rows[] = {
       {TSPrimitive::Triangles, Point3F(1, 0, 0)},
       {TSPrimitive::Strip, Point3F(1, 0, 0)},
       {TSPrimitive::Fan, Point3F(0, 0, 1)},
       {TSPrimitive::TypeMask, Point3F(0, 0, 1)},
   };
   for (const auto& row : rows)
   {
      std::unique_ptr<TSMesh> mesh(
          makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2}));
      mesh->drawPrims[0].materialWord = row.word;
      mesh->uvs.setSize(3);
      mesh->uvs[0] = Point2F(0, 0);
      mesh->uvs[1] = Point2F(1, 0);
      mesh->uvs[2] = Point2F(0, 1);
      mesh->generateTangents(mesh->positions, mesh->normals);
      ASSERT_EQ(mesh->tangentFrames.size(), 3u) << std::hex << row.word;
      for (const Point4F& t : mesh->tangentFrames)
      {
         EXPECT_NEAR(t.x, row.tangent.x, 1e-6f) << std::hex << row.word;
         EXPECT_NEAR(t.y, row.tangent.y, 1e-6f) << std::hex << row.word;
         EXPECT_NEAR(t.z, row.tangent.z, 1e-6f) << std::hex << row.word;
      }
   }
}

// The packed slice: the position, the tangent's sign, the normal, the tangent and the first UV in
// their places, zero where the vectors end, and one full weight on bone 0. Once the view is bound the
// slice is the mesh's vertices: packing again writes nothing, the count and the bounds come from it,
// and preparing for editing brings the vectors back.
TEST(TSMeshTest, ThePackedSliceHoldsTheVerticesUntilTheMeshIsEditedAgain)
{
   std::unique_ptr<TSMesh> mesh(
       makeListMesh({Point3F(0, 0, 0), Point3F(2, 0, 0), Point3F(0, 4, 0)}, {0, 1, 2}));
   mesh->uvs.setSize(2);
   mesh->uvs[0] = Point2F(0, 0);
   mesh->uvs[1] = Point2F(1, 0);
   const U32 size = 48 + 20;
   std::vector<U8> bytes(size * 3, 0xEE);
   mesh->vertexCount = 3;
   mesh->vertexSize = size;
   mesh->vertexView.set(bytes.data(), size, 3, 0, 48, false);
   mesh->packVertexData();
   const auto floatAt = [&](U32 vertex, U32 offset)
   {
      F32 value;
      std::memcpy(&value, bytes.data() + vertex * size + offset, 4);
      return value;
   };
   EXPECT_EQ(floatAt(1, 0), 2.0f) << "position";
   EXPECT_EQ(floatAt(2, 4), 4.0f);
   EXPECT_EQ(std::fabs(floatAt(0, 12)), 1.0f) << "the tangent's sign";
   EXPECT_EQ(floatAt(0, 24), 1.0f) << "the normal's z";
   EXPECT_EQ(floatAt(0, 28), mesh->tangentFrames[0].x) << "the tangent";
   EXPECT_EQ(floatAt(1, 40), 1.0f) << "the first UV";
   EXPECT_EQ(floatAt(2, 40), 0.0f) << "no UV given: zero";
   EXPECT_EQ(floatAt(2, 44), 0.0f);
   for (U32 v = 0; v < 3; v++)
   {
      EXPECT_EQ(bytes[v * size + 48] | bytes[v * size + 49] | bytes[v * size + 50] | bytes[v * size + 51], 0)
          << "bone indices of vertex " << v;
      EXPECT_EQ(floatAt(v, 52), 1.0f) << v;
      EXPECT_EQ(floatAt(v, 56) + floatAt(v, 60) + floatAt(v, 64), 0.0f) << v;
   }

   mesh->vertexView.bound = true;
   mesh->positions[1] = Point3F(9, 9, 9);
   mesh->packVertexData();
   EXPECT_EQ(floatAt(1, 0), 2.0f) << "a bound view is not written again";
   mesh->positions[1] = Point3F(2, 0, 0);
   mesh->dropSourceArrays();
   EXPECT_EQ(mesh->storedVertexCount(), 3u);
   MatrixF moved;
   moved.setPosition(Point3F(10, 0, 0));
   Box3F box;
   Point3F middle;
   mesh->measureBounds(moved, box, -1, &middle, nullptr);
   EXPECT_EQ(box.minExtents, Point3F(10, 0, 0));
   EXPECT_EQ(box.maxExtents, Point3F(12, 4, 0));
   EXPECT_EQ(middle, Point3F(11, 2, 0));

   mesh->prepareForEditing();
   EXPECT_FALSE(mesh->vertexView.bound);
   EXPECT_EQ(mesh->vertexCount, 0u);
   EXPECT_EQ(mesh->vertexSize, 0u);
   EXPECT_EQ(mesh->vertexOffset, 0u);
   ASSERT_EQ(mesh->positions.size(), 3u);
   EXPECT_EQ(mesh->positions[2], Point3F(0, 4, 0));
   EXPECT_EQ(mesh->uvs[1], Point2F(1, 0));
   EXPECT_EQ(mesh->storedVertexCount(), 3u) << "now counted from the vectors";
   EXPECT_FALSE(mesh->hasFlag(TSMesh::FlagColors));
}

TEST(TSMeshTest, BoundsOfOneFrameOrAll)
{
   TSMesh mesh;
   for (U32 i = 0; i < 8; i++)
      mesh.positions.push_back(Point3F(F32(i), F32(i % 2), 0));
   mesh.vertsPerFrame = 4;
   Box3F box;
   Point3F middle;
   F32 radius = 0.0f;
   mesh.measureBounds(MatrixF::Identity, box, 1, &middle, &radius);
   EXPECT_EQ(box.minExtents, Point3F(4, 0, 0));
   EXPECT_EQ(box.maxExtents, Point3F(7, 1, 0));
   EXPECT_EQ(middle, Point3F(5.5f, 0.5f, 0));
   EXPECT_NEAR(radius, std::sqrt(1.5f * 1.5f + 0.25f), 1e-6f);
   mesh.measureBounds(MatrixF::Identity, box, -1, nullptr, nullptr);
   EXPECT_EQ(box.minExtents.x, 0.0f);
   // A frame past the vertices measures nothing.
   mesh.measureBounds(MatrixF::Identity, box, 5, &middle, &radius);
   EXPECT_EQ(box.maxExtents, Point3F(0, 0, 0));
   EXPECT_EQ(radius, 0.0f);
}

TEST(TSMeshTest, PrimitiveRecordsUseTheWindowOfTheFirstIndex)
{
   TSMesh mesh;
   mesh.vertexCount = 70100;
   for (U32 index : {70000u, 70001u, 70002u, 1u, 2u, 3u})
      mesh.indexList.push_back(index);
   mesh.drawPrims.push_back(TSPrimitive{0, 3, 0});
   mesh.drawPrims.push_back(TSPrimitive{3, 3, TSPrimitive::Strip});
   GFXPrimitive records[2];
   U16 indices[6];
   mesh.fillPrimitiveRecords(100, 10, records, indices);
   EXPECT_EQ(records[0].startVertex, 100u + 65536u);
   EXPECT_EQ(records[0].startIndex, 10u);
   EXPECT_EQ(records[0].numPrimitives, 1u);
   EXPECT_EQ(records[0].numVertices, 70100u - 65536u);
   EXPECT_EQ(indices[0], 4464);
   EXPECT_EQ(records[1].type, GFXTriangleStrip);
   EXPECT_EQ(records[1].startVertex, 100u);
   EXPECT_EQ(records[1].numPrimitives, 1u);
   EXPECT_EQ(records[1].numVertices, 65536u);
}

TEST(TSMeshTest, PrimitivesOutsideTheirWindowDrawNothingWithOneWarning)
{
   TSMesh mesh;
   mesh.vertexCount = 70000;
   for (U32 index : {0u, 1u, 65536u, 2u, 3u, 69999u, 5u, 6u, 7u, 5u, 6u, 7u})
      mesh.indexList.push_back(index);
   mesh.drawPrims.push_back(TSPrimitive{0, 3, 0});
   mesh.drawPrims.push_back(TSPrimitive{3, 3, 0});
   mesh.drawPrims.push_back(TSPrimitive{6, 3, TSPrimitive::Fan});
   mesh.drawPrims.push_back(TSPrimitive{9, 3, 0});
   GFXPrimitive records[4];
   U16 indices[12];
   VL2Test::ConsoleCapture console;
   mesh.fillPrimitiveRecords(0, 0, records, indices);
   EXPECT_EQ(records[0].numPrimitives, 0u);
   EXPECT_EQ(records[1].numPrimitives, 0u);
   EXPECT_EQ(records[2].numPrimitives, 0u);
   EXPECT_EQ(records[3].numPrimitives, 1u);
   U32 warnings = 0;
   for (const std::string& line : console.lines())
      warnings += line.find("TSMesh::fillPrimitiveRecords") != std::string::npos;
   EXPECT_EQ(warnings, 1u);
}

TEST(TSMeshTest, DroppingVectorsKeepsTheColourFlag)
{
   std::unique_ptr<TSMesh> mesh(
       makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2}));
   mesh->vertexColors.push_back(ColorI(1, 2, 3, 4));
   mesh->dropSourceArrays();
   EXPECT_TRUE(mesh->positions.empty());
   EXPECT_TRUE(mesh->hasFlag(TSMesh::FlagColors));
   EXPECT_FALSE(mesh->hasFlag(TSMesh::FlagUV2));
   EXPECT_TRUE(mesh->carriesColors());
}

TEST(TSMeshTest, PackedColoursAndSecondUVsReadBackOncePacked)
{
   // The block after the standard 48 bytes holds the second UV and then the colour; a vertex beyond
   // the second UVs given keeps the zeroed slice there, and importing reads both back.
   std::unique_ptr<TSMesh> mesh(
       makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2}));
   mesh->uvs.setSize(3);
   for (U32 i = 0; i < 3; i++)
      mesh->uvs[i] = Point2F(F32(i), 0.5f);
   mesh->uvs2.push_back(Point2F(0.25f, 0.75f));
   for (U8 i = 0; i < 3; i++)
      mesh->vertexColors.push_back(ColorI(10 + i, 20, 30, 255 - i));
   const U32 size = 48 + 12;
   std::vector<U8> bytes(size * 3, 0xEE);
   mesh->vertexCount = 3;
   mesh->vertexSize = size;
   mesh->vertexView.set(bytes.data(), size, 3, 48, -1, false);
   mesh->packVertexData();
   Point2F uv2;
   std::memcpy(&uv2, bytes.data() + 48, 8);
   EXPECT_EQ(uv2, Point2F(0.25f, 0.75f));
   std::memcpy(&uv2, bytes.data() + size + 48, 8);
   EXPECT_EQ(uv2, Point2F(0, 0));
   EXPECT_EQ(bytes[2 * size + 56], 12);
   EXPECT_EQ(bytes[2 * size + 59], 253);

   mesh->vertexView.bound = true;
   mesh->dropSourceArrays();
   ASSERT_TRUE(mesh->positions.empty());
   TSMesh copy;
   copy.vertexCount = 3;
   copy.importVertexData(*mesh);
   ASSERT_EQ(copy.positions.size(), 3u);
   EXPECT_EQ(copy.positions[1], Point3F(1, 0, 0));
   EXPECT_EQ(copy.uvs[2], Point2F(2, 0.5f));
   ASSERT_EQ(copy.uvs2.size(), 3u);
   EXPECT_EQ(copy.uvs2[0], Point2F(0.25f, 0.75f));
   ASSERT_EQ(copy.vertexColors.size(), 3u);
   EXPECT_EQ(copy.vertexColors[1], ColorI(11, 20, 30, 254));
}

TEST(TSMeshTest, NormalCodesKeepTheGivenRows)
{
   EXPECT_EQ(TSMesh::normalCode(0), Point3F(0.565061f, -0.270644f, -0.779396f));
   EXPECT_EQ(TSMesh::normalCode(255), Point3F(0.194979f, -0.05912f, 0.979024f));
   for (U32 code = 0; code < 256; code++)
   {
      EXPECT_NEAR(TSMesh::normalCode(U8(code)).len(), 1.0f, 1e-5f) << code;
      EXPECT_EQ(TSMesh::encodeNormal(TSMesh::normalCode(U8(code))), code);
   }
}

TEST(TSMeshTest, ChildRecordsAskNoMoreThanTheirParentHolds)
{
   // A record naming a parent carries counts but no arrays. A parent whose record has not been read
   // (a later mesh) or that holds fewer vertices cannot give them: the read fails rather than
   // leaving a mesh whose counts outrun its arrays.
   struct Row
   {
      const char* what;
      U32 parentPositions; // 0: the parent has no entry yet
      U32 childPositions;
      bool fails;
   };
   const Row rows[] = {
       {"a later parent, no vertices asked", 0, 0, false},
       {"a later parent", 0, 3, true},
       {"a parent with fewer vertices", 2, 3, true},
       {"a parent with as many vertices", 3, 3, false},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      TSDtsWriter writer;
      writer.checkpoint();
      writer.writeS32(1);
      writer.writeS32(1);
      writer.writeS32(0); // parent index
      for (U32 i = 0; i < 10; i++)
         writer.writeF32(0.0f); // bounds, centre, radius word
      for (U32 i = 0; i < 3; i++)
         writer.writeU32(0); // vertex slice
      writer.writeU32(row.childPositions);
      for (U32 i = 0; i < 3; i++)
         writer.writeU32(0); // UVs, second UVs, colours
      writer.writeU32(0);    // primitives
      writer.writeU32(0);    // indices
      writer.writeU32(0);    // dropped values
      writer.writeS32(S32(row.childPositions));
      writer.writeU32(0); // flags
      writer.checkpoint();
      Vector<U32> body;
      U32 start16 = 0, start8 = 0;
      writer.assemble(body, start16, start8);

      // The parent's arrays are runs of the body; their values do not matter here.
      TSMeshSharing sharing;
      if (row.parentPositions)
      {
         sharing.entries.setSize(1);
         sharing.entries[0].valid = true;
         sharing.entries[0].positions = TSMeshSharedArrays::Run{0, row.parentPositions};
         sharing.entries[0].normals = TSMeshSharedArrays::Run{0, row.parentPositions};
      }
      TSDtsReader reader;
      ASSERT_TRUE(reader.setBody(body.address(), body.size(), start16, start8));
      const S32 savedRead = TSShape::smReadVersion;
      TSShape::smReadVersion = 28;
      TSMesh mesh;
      TSMeshSharedArrays mine;
      mesh.readRecord(reader, sharing, mine);
      TSShape::smReadVersion = savedRead;
      EXPECT_EQ(reader.failed(), row.fails);
      if (row.fails)
         EXPECT_STREQ(reader.failure(), "a mesh asks for more of its parent's data than the parent has");
      else
         EXPECT_EQ(mesh.positions.size(), row.childPositions);
   }
}
} // namespace
