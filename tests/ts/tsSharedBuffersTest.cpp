// One vertex buffer and one 16-bit index buffer per shape, checked on the recording device: the
// layout, byte-exact vertices, the records every mesh writes (sorted meshes included), meshes past
// the 16-bit window, and shapes loaded with no device that get their buffers at the first draw.

#include "gfx/recordingDevice.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>

namespace
{
using namespace TSShapeTest;
using GFXTest::RecordingDevice;
using GFXTest::RecordingPrimitiveBuffer;
using GFXTest::RecordingVertexBuffer;

// Copies the bytes instead of casting the pointer, because an offset in a byte array need not be
// aligned for a float.
F32 floatAt(const U8* bytes, U32 offset)
{
   F32 value;
   std::memcpy(&value, bytes + offset, 4);
   return value;
}

// Reads three floats in a row, the form in which positions, normals and the tangent's x, y and z
// lie in a vertex.
Point3F pointAt(const U8* bytes, U32 offset)
{
   return Point3F(floatAt(bytes, offset), floatAt(bytes, offset + 4), floatAt(bytes, offset + 8));
}

TEST(TSSharedBuffersTest, OneVertexAndOneIndexBufferHoldEveryMesh)
{
   // Declared before the shape, so the shape and its buffers are destroyed while the device still
   // exists.
   RecordingDevice device;
   auto shape = makeFixtureShape();
   EXPECT_EQ(device.label(shape->sharedVertexBuffer.get()), "vb1");
   EXPECT_EQ(device.label(shape->sharedPrimitiveBuffer.get()), "pb1");
   for (const TSMesh* mesh : shape->meshes)
      if (mesh)
      {
         EXPECT_EQ(mesh->sharedVertexBuffer.get(), shape->sharedVertexBuffer.get());
         EXPECT_EQ(mesh->sharedPrimitiveBuffer.get(), shape->sharedPrimitiveBuffer.get());
      }

   // UV2 and colours (box 0), then two bone groups (the skin's five influences).
   const TSBasicVertexFormat& f = shape->basicVertexFormat;
   // The parts lie end to end: position at 0, tangent w at 12, normal at 16, tangent at 28, first
   // UV at 40, second UV at 48, colour at 56 and bone data at 60. Two bone groups of 20 bytes
   // bring the vertex to 100.
   EXPECT_EQ(f.texCoord2Offset, 48);
   EXPECT_EQ(f.colorOffset, 56);
   EXPECT_EQ(f.boneDataOffset, 60);
   EXPECT_EQ(f.boneGroupCount, 2);
   EXPECT_EQ(shape->vertexSize, 100u);
   EXPECT_EQ(shape->vertexFormat.sizeInBytes(), 100u);

   // The cast to the recording type gives access to the bytes that reached the buffer.
   auto* vertices = dynamic_cast<RecordingVertexBuffer*>(shape->sharedVertexBuffer.get());
   ASSERT_NE(vertices, nullptr);
   // The sizes must agree before the memcmp, which would otherwise read past the shorter array.
   ASSERT_EQ(vertices->bytes().size(), shape->vertexArray.size());
   EXPECT_EQ(std::memcmp(vertices->bytes().data(), shape->vertexArray.bytes(), shape->vertexArray.size()), 0);

   // Vertex 3 of box 0 at the layout's offsets.
   const TSMesh* box = shape->meshes[0];
   // Vertex 3 starts 300 bytes after the mesh's own offset. A vertex past the first also shows
   // that the stride is right.
   const U8* v = vertices->bytes().data() + box->vertexOffset + 3 * 100;
   EXPECT_EQ(pointAt(v, 0), box->positions[3]);
   // The tangent frame is split: w fills the gap after the position, while x, y and z follow the
   // normal.
   EXPECT_EQ(floatAt(v, 12), box->tangentFrames[3].w);
   EXPECT_EQ(pointAt(v, 16), box->normals[3]);
   EXPECT_EQ(pointAt(v, 28),
             Point3F(box->tangentFrames[3].x, box->tangentFrames[3].y, box->tangentFrames[3].z));
   EXPECT_EQ(floatAt(v, 40), box->uvs[3].x);
   EXPECT_EQ(floatAt(v, 48), box->uvs2[3].x);
   // The colour takes the four bytes 56 to 59, with red first and alpha last.
   EXPECT_EQ(v[56], box->vertexColors[3].red);
   EXPECT_EQ(v[59], box->vertexColors[3].alpha);
   // The shared layout gives Box bone data although it is not the skin. The float four bytes into
   // that data, at 60 + 4, is 1.
   EXPECT_EQ(floatAt(v, 64), 1.0f);

   // Each mesh's records start at its own vertices and indices; the sorted panel is among them.
   auto* indices = dynamic_cast<RecordingPrimitiveBuffer*>(shape->sharedPrimitiveBuffer.get());
   ASSERT_NE(indices, nullptr);
   // Running totals over the meshes before the current one. A null mesh adds nothing to them.
   U32 firstVertex = 0;
   U32 firstIndex = 0;
   U32 firstPrim = 0;
   for (const TSMesh* mesh : shape->meshes)
   {
      if (!mesh)
         continue;
      EXPECT_EQ(mesh->firstPrimitive, S32(firstPrim));
      // The mesh keeps its offset in bytes, while the records below count in vertices.
      EXPECT_EQ(mesh->vertexOffset, firstVertex * 100);
      for (U32 i = 0; i < mesh->drawPrims.size(); i++)
      {
         const GFXPrimitive& record = indices->primitives()[firstPrim + i];
         // The record carries the mesh's first vertex as its base, which is why the indices
         // checked below can stay relative to the mesh.
         EXPECT_EQ(record.startVertex, firstVertex);
         EXPECT_EQ(record.startIndex, firstIndex + mesh->drawPrims[i].firstIndex);
      }
      for (U32 k = 0; k < mesh->indexList.size(); k++)
         EXPECT_EQ(indices->indices()[firstIndex + k], U16(mesh->indexList[k]));
      // Advanced after the checks, so the totals describe where the next mesh must begin.
      firstVertex += mesh->vertexCount;
      firstIndex += mesh->indexList.size();
      firstPrim += mesh->drawPrims.size();
   }
   // Confirms that the loop above really met a sorted mesh with vertices of its own.
   EXPECT_EQ(shape->meshes[3]->kind(), U32(TSMesh::SortedKind));
   EXPECT_GT(shape->meshes[3]->vertexCount, 0u);
}

TEST(TSSharedBuffersTest, LayoutsGrowByWhatTheMeshesCarry)
{
   struct Row
   {
      bool colors;
      S32 influences;
      S16 boneOffset;
      S16 groups;
      U32 size;
   };
   // A plain vertex takes 48 bytes. Colours bring the second UV set with them, 8 + 4 bytes, for
   // 60. Bone data comes in groups of four influences at 20 bytes a group: 48 + 20 = 68 for four,
   // 60 + 20 = 80 for three with colours, and 48 + 40 = 88 for five. An offset of -1 means no bone
   // data.
   for (const Row& row : {Row{false, 0, -1, 0, 48}, Row{true, 0, -1, 0, 60}, Row{false, 4, 48, 1, 68},
                          Row{true, 3, 60, 1, 80}, Row{false, 5, 48, 2, 88}})
   {
      auto shape = makeCubeShape();
      // Geometry edits start by taking the vertices back out of the packed data.
      shape->releaseSharedVertexData();
      TSMesh* mesh = shape->meshes[0];
      if (row.colors)
         mesh->vertexColors.setSize(mesh->positions.size());
      if (row.influences)
      {
         // The skin copies the cube's geometry, so both meshes have eight vertices and the
         // expected size below stays simple.
         auto* skin = new TSSkinMesh();
         skin->positions = mesh->positions;
         skin->normals = mesh->normals;
         skin->uvs = mesh->uvs;
         skin->indexList = mesh->indexList;
         skin->drawPrims = mesh->drawPrims;
         skin->vertsPerFrame = mesh->vertsPerFrame;
         skin->boneNodes.push_back(0);
         skin->bindTransforms.push_back(MatrixF());
         for (S32 k = 0; k < row.influences; k++)
         {
            // The influences all fall on vertex 0, so their number is also the largest count on
            // one vertex, which decides how many bone groups the layout needs.
            skin->influenceVertices.push_back(0);
            skin->influenceBones.push_back(0);
            skin->influenceWeights.push_back(0.5f);
         }
         shape->meshes.push_back(skin);
         // The object keeps one mesh. The skin is in the shape's list without belonging to the
         // object, and still counts for the layout and the packed data.
         shape->objects[0].meshCount = 1;
      }
      shape->rebuildDerivedData();
      EXPECT_EQ(shape->basicVertexFormat.boneDataOffset, row.boneOffset) << row.size;
      EXPECT_EQ(shape->basicVertexFormat.boneGroupCount, row.groups) << row.size;
      EXPECT_EQ(shape->vertexSize, row.size);
      EXPECT_EQ(shape->basicVertexFormat.formatVertexSize, S16(row.size));
      // Eight vertices a mesh, and two meshes when the skin was added: 68 * 8 * 2 = 1088 bytes for
      // the row with four influences. The plain cube is packed at the larger size too.
      EXPECT_EQ(shape->vertexArray.size(), row.size * 8 * (row.influences ? 2 : 1));
   }
}

TEST(TSSharedBuffersTest, AFrameLongerThanTheMeshIsReportedAndShortened)
{
   auto shape = makeCubeShape();
   // Puts the vertices back into the mesh's own lists, so that positions has a size to count and
   // the rebuild packs anew.
   shape->releaseSharedVertexData();
   TSMesh* mesh = shape->meshes[0];
   const S32 count = S32(mesh->positions.size());
   // With the cube's eight positions this asks for 13 vertices a frame. The rebuild cuts it back
   // to 8 and still packs the shape.
   mesh->vertsPerFrame = count + 5;
   VL2Test::ConsoleCapture capture;
   shape->rebuildDerivedData();
   EXPECT_TRUE(capture.contains("Shape mesh has bad vertsPerFrame (" + std::to_string(count + 5) +
                                ", should be <= " + std::to_string(count) + ")"));
   EXPECT_EQ(mesh->vertsPerFrame, count);
   EXPECT_TRUE(shape->vertexArray.ready);
}

TEST(TSSharedBuffersTest, AShapeOfOnlySortedMeshesPacksAndDrawsThem)
{
   RecordingDevice device;
   auto shape = makeCubeShape();
   shape->releaseSharedVertexData();
   // A reference to the mesh that is deleted below, so everything needed from it has to be copied
   // before that.
   const TSMesh& plain = *shape->meshes[0];
   auto* sorted = new TSSortedMesh();
   sorted->positions = plain.positions;
   sorted->normals = plain.normals;
   sorted->uvs = plain.uvs;
   sorted->indexList = plain.indexList;
   sorted->drawPrims = plain.drawPrims;
   sorted->vertsPerFrame = plain.vertsPerFrame;
   sorted->bounds = plain.bounds;
   // The slot holds a plain pointer, so the mesh being replaced is deleted by hand before the slot
   // is overwritten.
   delete shape->meshes[0];
   shape->meshes[0] = sorted;
   shape->rebuildDerivedData();
   // Packed as a standard mesh would be: eight vertices of the plain layout.
   EXPECT_TRUE(shape->vertexArray.ready);
   EXPECT_EQ(shape->vertexArray.size(), 8u * 48u);
   ASSERT_FALSE(shape->sharedVertexBuffer.isNull());
   ASSERT_FALSE(shape->sharedPrimitiveBuffer.isNull());
   EXPECT_EQ(sorted->sharedPrimitiveBuffer.get(), shape->sharedPrimitiveBuffer.get());

   // Takes away the calls recorded while the buffers were built, leaving the drawing to be looked
   // at alone.
   device.takeCalls();
   sorted->drawDirect(shape->sharedVertexBuffer);
   ASSERT_EQ(device.draws.size(), sorted->drawPrims.size());
   // A triangle takes three indices, and the first primitive covers the whole index list.
   EXPECT_EQ(device.draws[0].primitiveCount, sorted->indexList.size() / 3);
}

TEST(TSSharedBuffersTest, MeshesPastTheSixteenBitWindowDrawTheRightVertices)
{
   RecordingDevice device;
   auto shape = makeCubeShape();
   // 70000 vertices in a row; one triangle in the first window and one in the second.
   std::vector<Point3F> positions;
   // The x of a position is the vertex's own number, so a vertex read back from a draw tells which
   // one it is. Floats hold whole numbers of this size exactly.
   for (U32 i = 0; i < 70000; i++)
      positions.push_back(Point3F(F32(i), 0, 0));
   TSMesh* big = makeListMesh(positions, {1, 2, 3});
   // Starts at index 3 and takes three indices. A strip of three indices is a single triangle, the
   // same as in a list.
   TSPrimitive second{3, 3, TSPrimitive::Strip | 1};
   // These lie above 65535, the largest 16-bit index, so the triangle can be drawn only from a
   // base vertex further on.
   for (U32 index : {69000u, 69001u, 69002u})
      big->indexList.push_back(index);
   big->drawPrims.push_back(second);
   delete shape->meshes[0];
   shape->meshes[0] = big;
   shape->rebuildDerivedData();

   device.takeCalls();
   big->drawDirect(shape->sharedVertexBuffer);
   ASSERT_EQ(device.draws.size(), 2u);
   std::vector<std::string> calls;
   // rfind at position 0 tests whether the text begins with the name. Buffer binds and other calls
   // are left out.
   for (const std::string& call : device.takeCalls())
      if (call.rfind("drawIndexedPrims", 0) == 0)
         calls.push_back(call);
   ASSERT_EQ(calls.size(), 2u);
   for (U32 d = 0; d < 2; d++)
   {
      std::istringstream words(calls[d]);
      std::string name;
      U32 type, startVertex, minIndex, vertexCount, startIndex, count;
      // The recorded call is text: the name first, then its six arguments in this order.
      words >> name >> type >> startVertex >> minIndex >> vertexCount >> startIndex >> count;
      const RecordingDevice::Draw& draw = device.draws[d];
      for (U32 k = 0; k < 3; k++)
      {
         // The vertex drawn is the base plus the 16-bit index. Checking the sum leaves the choice
         // of base open: for the second draw it has to come to 69000, 69001 and 69002.
         const U32 vertex = startVertex + draw.indices[startIndex + k];
         // The position is at the start of the vertex, so the float read is its x. Draw 1 is
         // compared with entries 3 to 5 of the index list.
         EXPECT_EQ(floatAt(draw.vertices.data(), vertex * draw.vertexSize), F32(big->indexList[3 * d + k]));
      }
   }
}

TEST(TSSharedBuffersTest, ACrossWindowPrimitiveDrawsNothingWithOneWarning)
{
   RecordingDevice device;
   auto shape = makeCubeShape();
   std::vector<Point3F> positions(70000, Point3F());
   // Both triangles are in one primitive, and each spans more than 16 bits can: 65600 - 1 and
   // 66000 - 3 are above 65535, so no base vertex reaches all the corners.
   TSMesh* big = makeListMesh(positions, {1, 2, 65600, 3, 4, 66000});
   delete shape->meshes[0];
   shape->meshes[0] = big;
   VL2Test::ConsoleCapture console;
   // The records are filled during the rebuild, so the capture has to be open before it.
   shape->rebuildDerivedData();
   auto* indices = dynamic_cast<RecordingPrimitiveBuffer*>(shape->sharedPrimitiveBuffer.get());
   ASSERT_NE(indices, nullptr);
   // The record keeps its place in the buffer with a count of zero.
   EXPECT_EQ(indices->primitives()[0].numPrimitives, 0u);
   U32 warnings = 0;
   // A match adds 1, so two refused triangles in one primitive must still give a single warning.
   for (const std::string& line : console.lines())
      warnings += line.find("TSMesh::fillPrimitiveRecords") != std::string::npos;
   EXPECT_EQ(warnings, 1u);
}

TEST(TSSharedBuffersTest, ShapesLoadWithNoDeviceAndGetBuffersAtTheFirstDraw)
{
   // A device left over from another test would give the shape its buffers during the load and
   // make the checks below meaningless.
   ASSERT_EQ(GFXDevice::get(), nullptr);
   for (bool old : {false, true})
   {
      auto shape = readShape(writeShape(*makeFixtureShape(), old));
      ASSERT_NE(shape, nullptr);
      EXPECT_TRUE(shape->vertexArray.ready);
      EXPECT_TRUE(shape->sharedVertexBuffer.isNull());
      EXPECT_TRUE(shape->sharedPrimitiveBuffer.isNull());
      // Without a device the call answers false and may be repeated later, as the second call
      // below does.
      EXPECT_FALSE(shape->ensureSharedBuffers());

      // Made inside the loop, so each file version meets a new device whose labels start at 1
      // again.
      RecordingDevice device;
      EXPECT_TRUE(shape->ensureSharedBuffers());
      EXPECT_EQ(device.label(shape->sharedVertexBuffer.get()), "vb1");
      EXPECT_EQ(device.label(shape->sharedPrimitiveBuffer.get()), "pb1");
      // The meshes receive the late buffers too, not just the shape.
      EXPECT_EQ(shape->meshes[0]->sharedPrimitiveBuffer.get(), shape->sharedPrimitiveBuffer.get());
      // Built once.
      EXPECT_TRUE(shape->ensureSharedBuffers());
      EXPECT_EQ(device.label(shape->sharedVertexBuffer.get()), "vb1");
      // The buffers go before their device.
      shape.reset();
   }
}

TEST(TSSharedBuffersTest, EveryFixtureShapeLoadsWithNoDevice)
{
   ASSERT_EQ(GFXDevice::get(), nullptr);
   // Captured by reference in one of the makers below, so it has to outlive the loop that calls
   // them.
   ShapeBoxOptions threeDetails;
   threeDetails.detailsBefore = 3;
   // Makers instead of finished shapes: a new one is built for each file version, with no state
   // carried over from the other.
   const std::pair<const char*, std::function<std::unique_ptr<TSShape>()>> makers[] = {
       {"fixture", [] { return makeFixtureShape(); }},
       {"cube", [] { return makeCubeShape(); }},
       {"cube without material", [] { return makeCubeShape(false); }},
       {"building", [] { return makeBuilding(); }},
       {"shape box", [] { return makeShapeBox(); }},
       {"shape box of three details", [&] { return makeShapeBox(threeDetails); }},
       {"hull wedge", [] { return makeHullWedge(); }},
       {"item box", [] { return makeItemBox(); }},
       {"sight pair", [] { return makeSightPair(); }},
   };
   for (const auto& [what, make] : makers)
      for (bool old : {false, true})
      {
         SCOPED_TRACE(testing::Message() << what << (old ? ", version 24" : ", version 28"));
         // Kept until the end of the pass, because its packed size is compared with that of the
         // shape read back.
         auto made = make();
         const std::string bytes = writeShape(*made, old);
         ASSERT_FALSE(bytes.empty());
         auto shape = readShape(bytes);
         ASSERT_NE(shape, nullptr);
         EXPECT_TRUE(shape->validate());
         EXPECT_TRUE(shape->vertexArray.ready);
         // Version 24 holds no colours and no second UV set: its vertices may be smaller.
         if (old)
         {
            EXPECT_LE(shape->vertexArray.size(), made->vertexArray.size());
         }
         else
         {
            EXPECT_EQ(shape->vertexArray.size(), made->vertexArray.size());
         }
         EXPECT_GT(shape->vertexArray.size(), 0u);
         EXPECT_TRUE(shape->sharedVertexBuffer.isNull());
         EXPECT_TRUE(shape->sharedPrimitiveBuffer.isNull());
         for (const TSMesh* mesh : shape->meshes)
         {
            // A mesh slot may be null, and a mesh without primitives may have no vertices.
            if (mesh && !mesh->drawPrims.empty())
            {
               EXPECT_GT(mesh->vertexCount, 0u);
            }
         }
      }
}

TEST(TSSharedBuffersTest, ReadingOnlyForDataBuildsNoBuffers)
{
   RecordingDevice device;
   // The guard has to be alive before the shape is read. It stays to the end of the test, and the
   // device above shows that the missing buffers are not due to a missing device.
   TSShapeDataOnlyGuard dataOnly;
   auto shape = readShape(writeShape(*makeFixtureShape(), true));
   ASSERT_NE(shape, nullptr);
   EXPECT_FALSE(shape->vertexArray.ready);
   EXPECT_TRUE(shape->sharedVertexBuffer.isNull());
}

TEST(TSSharedBuffersTest, BindingTheSameBufferFlagsNothing)
{
   RecordingDevice device;
   auto shape = makeCubeShape();
   GFXVertexBuffer* buffer = shape->sharedVertexBuffer;
   device.bindVertexBuffer(buffer, 0, 0);
   // Applying the states clears the dirty flag, so what follows shows the effect of the next bind
   // alone.
   device.applyPendingStates(false);
   EXPECT_FALSE(device.stateDirty());
   device.bindVertexBuffer(buffer, 0, 0);
   EXPECT_FALSE(device.stateDirty());
   GFXVertexDecl* decl = device.currentVertexDecl();
   // Another stream leaves the declaration; a new frequency flags the state.
   auto other = makeFixtureShape();
   // The arguments are the buffer, the stream and the frequency. The fixture's layout differs from
   // the cube's, yet on stream 1 it does not change the declaration.
   device.bindVertexBuffer(other->sharedVertexBuffer, 1, 0);
   EXPECT_EQ(device.currentVertexDecl(), decl);
   EXPECT_EQ(device.streamBuffer(1), other->sharedVertexBuffer.get());
   // Clears whatever the bind on stream 1 flagged before the frequency is tested.
   device.applyPendingStates(false);
   // The buffer and the stream are as before; only the frequency goes from 0 to 2, and that alone
   // must flag the state.
   device.bindVertexBuffer(buffer, 0, 2);
   EXPECT_TRUE(device.stateDirty());
}
} // namespace
