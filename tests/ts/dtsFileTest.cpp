// DTS files: round trips through the writer and the reader, version words, damaged files refused
// with one line, and the independent fixture tool (tests/tools/dtsfix.py) reading and writing the
// same files as the engine.

#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "gfx/gfxDevice.h"
#include "support/machineRootMount.h"
#include "support/outsideReaders.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "ts/tsDtsStreams.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeDump.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>

namespace
{
using namespace TSShapeTest;

/// The dump without the lines of the keys (the meshes line runs to the end of the dump).
std::string without(std::string dump, std::initializer_list<const char*> keys)
{
   for (const char* key : keys)
   {
      const size_t start = dump.find(std::string("\"") + key + "\":");
      if (start == std::string::npos)
         continue;
      const size_t end = std::string(key) == "meshes" ? dump.size() : dump.find('\n', start) + 1;
      dump.erase(start, end - start);
   }
   return dump;
}

U32 wordAt(const std::string& bytes, size_t offset)
{
   U32 value;
   std::memcpy(&value, bytes.data() + offset, 4);
   return value;
}

void putWord(std::string& bytes, size_t offset, U32 value)
{
   std::memcpy(bytes.data() + offset, &value, 4);
}

TEST(DtsFileTest, RoundTripsAsVersion28FieldByField)
{
   auto shape = makeFixtureShape();
   const std::string bytes = writeShape(*shape);
   ASSERT_FALSE(bytes.empty());
   EXPECT_EQ(writeShape(*shape), bytes);
   EXPECT_EQ(wordAt(bytes, 0), 28u | (3u << 16));
   auto back = readShape(bytes);
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->readVersion, 28);
   // The packed vertices are adopted as written.
   ASSERT_EQ(back->vertexArray.size(), shape->vertexArray.size());
   EXPECT_EQ(std::memcmp(back->vertexArray.bytes(), shape->vertexArray.bytes(), shape->vertexArray.size()),
             0);
   EXPECT_TRUE(back->basicVertexFormat == shape->basicVertexFormat);
   // Everything but the meshes reads back as it was; meshes come back packed: the lists of one
   // material joined, the radius a whole number.
   EXPECT_EQ(without(dumpShape(*back), {"version", "meshes"}),
             without(dumpShape(*shape), {"version", "meshes"}));
   EXPECT_EQ(back->meshes[0]->radius, 1.0f);
   EXPECT_EQ(back->meshes[0]->drawPrims.size(), 2u);
   EXPECT_EQ(back->meshes[3]->drawPrims.size(), 2u);
   // Another round changes nothing.
   const std::string again = writeShape(*back);
   auto second = readShape(again);
   ASSERT_NE(second, nullptr);
   EXPECT_EQ(dumpShape(*second), dumpShape(*back));
   EXPECT_EQ(writeShape(*second), again);
}

TEST(DtsFileTest, MeshRadiusIsStoredAsTheNearestWholeNumberTheFileHolds)
{
   // The file keeps a mesh's radius as a 32-bit integer: radii beyond it keep its nearest end, and
   // NaN from content keeps 0, instead of wrapping to a radius of the other sign.
   const struct
   {
      F32 radius;
      F32 readBack;
   } cases[] = {
       {1.75f, 1.0f},
       {3.0e9f, 2147483648.0f},
       {-3.0e9f, -2147483648.0f},
       {std::numeric_limits<F32>::infinity(), 2147483648.0f},
       {std::nanf(""), 0.0f},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.radius);
      auto shape = makeFixtureShape();
      shape->meshes[0]->radius = c.radius;
      auto back = readShape(writeShape(*shape));
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(back->meshes[0]->radius, c.readBack);
   }
}

/// A mesh's vertices and influences as editable vectors, also when they live only in its packed data.
std::unique_ptr<TSSkinMesh> unpacked(const TSMesh& mesh)
{
   auto copy = std::make_unique<TSSkinMesh>();
   copy->typeWord = mesh.typeWord;
   copy->vertexCount = mesh.vertexCount;
   copy->importVertexData(mesh);
   return copy;
}

TEST(DtsFileTest, RoundTripsAsVersion24WithoutTheNewerFields)
{
   auto shape = makeFixtureShape();
   const std::string bytes = writeShape(*shape, true);
   ASSERT_FALSE(bytes.empty());
   EXPECT_EQ(writeShape(*shape, true), bytes);
   EXPECT_EQ(wordAt(bytes, 0) & 0xFF, 24u);
   auto back = readShape(bytes);
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->readVersion, 24);
   EXPECT_EQ(without(dumpShape(*back), {"version", "meshes"}),
             without(dumpShape(*shape), {"version", "meshes"}));
   // Version 24 holds neither colours nor a second UV set, and indices of 16 bits.
   const TSMesh* box = back->meshes[0];
   EXPECT_TRUE(box->vertexColors.empty());
   EXPECT_TRUE(box->uvs2.empty());
   EXPECT_FALSE(box->hasFlag(TSMesh::FlagColors));
   EXPECT_EQ(box->positions.size(), 8u);
   // Mesh by mesh, everything else reads as the version 28 file does.
   auto newer = readShape(writeShape(*shape));
   ASSERT_NE(newer, nullptr);
   ASSERT_EQ(back->meshes.size(), newer->meshes.size());
   for (U32 m = 0; m < back->meshes.size(); m++)
   {
      SCOPED_TRACE(testing::Message() << "mesh " << m);
      const TSMesh* a = back->meshes[m];
      const TSMesh* b = newer->meshes[m];
      ASSERT_EQ(a == nullptr, b == nullptr);
      if (!a)
         continue;
      EXPECT_EQ(a->kind(), b->kind());
      EXPECT_EQ(std::vector<U32>(a->indexList.begin(), a->indexList.end()),
                std::vector<U32>(b->indexList.begin(), b->indexList.end()));
      ASSERT_EQ(a->drawPrims.size(), b->drawPrims.size());
      for (U32 p = 0; p < a->drawPrims.size(); p++)
      {
         EXPECT_EQ(a->drawPrims[p].firstIndex, b->drawPrims[p].firstIndex);
         EXPECT_EQ(a->drawPrims[p].indexCount, b->drawPrims[p].indexCount);
         EXPECT_EQ(a->drawPrims[p].materialWord, b->drawPrims[p].materialWord);
      }
      auto va = unpacked(*a);
      auto vb = unpacked(*b);
      ASSERT_EQ(va->positions.size(), vb->positions.size());
      for (U32 v = 0; v < va->positions.size(); v++)
      {
         EXPECT_EQ(va->positions[v], vb->positions[v]) << v;
         EXPECT_EQ(va->normals[v], vb->normals[v]) << v;
         EXPECT_EQ(va->uvs[v], vb->uvs[v]) << v;
      }
      EXPECT_EQ(std::vector<S32>(va->influenceVertices.begin(), va->influenceVertices.end()),
                std::vector<S32>(vb->influenceVertices.begin(), vb->influenceVertices.end()));
      EXPECT_EQ(std::vector<S32>(va->influenceBones.begin(), va->influenceBones.end()),
                std::vector<S32>(vb->influenceBones.begin(), vb->influenceBones.end()));
      EXPECT_EQ(std::vector<F32>(va->influenceWeights.begin(), va->influenceWeights.end()),
                std::vector<F32>(vb->influenceWeights.begin(), vb->influenceWeights.end()));
   }
   EXPECT_EQ(newer->meshes[8]->kind(), U32(TSMesh::SkinKind));
   EXPECT_EQ(unpacked(*back->meshes[8])->influenceVertices.size(), 4u * 5u);
   const std::string again = writeShape(*back, true);
   auto second = readShape(again);
   ASSERT_NE(second, nullptr);
   EXPECT_EQ(dumpShape(*second), dumpShape(*back));
   EXPECT_EQ(writeShape(*second, true), again);
}

TEST(DtsFileTest, VersionWordsAreReadOrRefusedWithTheirLine)
{
   auto shape = makeFixtureShape();
   const std::string good = writeShape(*shape);
   struct Row
   {
      U32 word;
      bool reads;
      const char* line;
   };
   for (const Row& row : {Row{28u | (1u << 8) | (5u << 16), true, nullptr},
                          Row{27, false, "Cant load version 27 shapes, please regen the shape."},
                          Row{18, false, "... Shape with old version."},
                          Row{29, false,
                              "Error: attempt to load a version 29 dts-shape, can currently only load "
                              "version 28 and before."}})
   {
      std::string bytes = good;
      putWord(bytes, 0, row.word);
      VL2Test::ConsoleCapture console;
      auto back = readShape(bytes);
      EXPECT_EQ(back != nullptr, row.reads) << row.word;
      if (row.reads)
         EXPECT_EQ(back->exporterVersion, 5);
      else
         EXPECT_TRUE(console.contains(row.line)) << row.word;
   }
}

TEST(DtsFileTest, DamagedFilesAreRefusedWithOneLine)
{
   struct Row
   {
      const char* what;
      std::function<void(TSShape&)> edit;
      std::function<void(std::string&)> patch;
      bool old;
   };
   const F32 nan = std::nanf("");
   const std::vector<Row> rows = {
       {"body size beyond the file", nullptr, [](std::string& b) { putWord(b, 4, 0x10000000u); }, false},
       {"a bit set of 65 words", nullptr,
        [](std::string& b)
        {
           const size_t sequences = 16 + 4 * size_t(wordAt(b, 4));
           putWord(b, sequences + 4 + 15 * 4 + 4, 65);
        },
        false},
       {"a parent cycle", [](TSShape& s) { s.nodes[0].parentIndex = 2; }, nullptr, false},
       {"a parent out of range", [](TSShape& s) { s.nodes[1].parentIndex = 3; }, nullptr, false},
       {"an influence vertex beyond the vertices",
        [](TSShape& s) { static_cast<TSSkinMesh*>(s.meshes[8])->influenceVertices[0] = 9; }, nullptr, true},
       {"packed vertices past the packed data", [](TSShape& s) { s.meshes[1]->vertexOffset = 1u << 20; },
        nullptr, false},
       {"a detail size that is not a number", [nan](TSShape& s) { s.detailLevels[1].size = nan; }, nullptr,
        false},
       {"a detail size of 1e9", [](TSShape& s) { s.detailLevels[0].size = 1e9f; }, nullptr, false},
       {"an index past the vertices", [](TSShape& s) { s.meshes[2]->indexList[0] = 8; }, nullptr, true},
       {"keys past their array", [](TSShape& s) { s.sequences()[0].baseRotation = 4; }, nullptr, false},
       {"a sequence of -2^31 keyframes", [](TSShape& s) { s.sequences()[0].numKeyframes = INT32_MIN; },
        nullptr, false},
       {"a trigger past its array", [](TSShape& s) { s.sequences()[0].numTriggers = 3; }, nullptr, false},
       {"an object past the meshes", [](TSShape& s) { s.objects[2].meshCount = 6; }, nullptr, false},
       {"2049 nodes",
        [](TSShape& s)
        {
           while (s.nodes.size() < 2049)
           {
              s.nodes.push_back(TSShape::Node());
              s.rootPoseRotations.push_back(PackedQuat());
              s.rootPoseTranslations.push_back(Point3F());
           }
        },
        nullptr, false},
   };
   for (const Row& row : rows)
   {
      auto shape = makeFixtureShape();
      if (row.edit)
         row.edit(*shape);
      std::string bytes = writeShape(*shape, row.old);
      ASSERT_FALSE(bytes.empty()) << row.what;
      if (row.patch)
         row.patch(bytes);
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(readShape(bytes), nullptr) << row.what;
      EXPECT_TRUE(console.contains("Error: bad shape file.")) << row.what;
      // One line says so: the refusal does not also list what it found.
      EXPECT_EQ(console.lines().size(), 1u) << row.what;
   }
}

TEST(DtsFileTest, AFileCutShortIsRefused)
{
   const std::string bytes = writeShape(*makeFixtureShape());
   ASSERT_GT(bytes.size(), 64u);
   const size_t sequences = 16 + 4 * size_t(wordAt(bytes, 4));
   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   auto readFile = [&](size_t length)
   {
      folder.write("cut.dts", bytes.substr(0, length));
      std::unique_ptr<FileStream> stream(
          FileStream::openNew(folder.file("cut.dts").c_str(), Korvex::FS::File::Read));
      auto shape = std::make_unique<TSShape>();
      return stream && shape->readDts(*stream);
   };
   EXPECT_TRUE(readFile(bytes.size()));
   // One byte short (the last material value), inside the material names, inside the sequences.
   for (size_t length : {bytes.size() - 1, bytes.size() - 40, sequences + 30})
   {
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(readFile(length)) << length << " of " << bytes.size();
      EXPECT_TRUE(console.contains("Error: bad shape file.")) << length;
   }
}

TEST(DtsFileTest, SkippedLoadDetailsLeaveTheirMeshesUnread)
{
   // The fixture's objects: Box (slots 0-2), Panel (3), Col (4-7, its mesh at 7), the skin (8).
   // Skipping K levels drops, from every object of level K's subshape, the slots below level K's
   // object detail; K stops at the smallest visible level (2).
   struct Row
   {
      S32 skip;
      std::vector<U32> dropped;
   };
   const std::string bytes = writeShape(*makeFixtureShape());
   const S32 saved = TSPreferences::skipLoadDLs;
   for (const Row& row : {Row{0, {}}, Row{1, {0, 3, 8}}, Row{2, {0, 1, 3, 8}}, Row{9, {0, 1, 3, 8}}})
   {
      TSPreferences::skipLoadDLs = row.skip;
      auto shape = readShape(bytes);
      TSPreferences::skipLoadDLs = saved;
      ASSERT_NE(shape, nullptr) << row.skip;
      std::vector<U32> dropped;
      for (U32 m : {0u, 1u, 2u, 3u, 7u, 8u})
         if (!shape->meshes[m])
            dropped.push_back(m);
      EXPECT_EQ(dropped, row.dropped) << row.skip;
      // The skipped levels draw with the first kept level's meshes.
      for (S32 level = 0; level < std::min(row.skip, 2); level++)
         EXPECT_EQ(shape->detailLevels[level].objectDetail, std::min(row.skip, 2)) << row.skip;
   }

   // When the level to skip to is an imposter level, nothing is skipped: it has no subshape whose
   // objects could lend their meshes.
   auto cube = makeCubeShape();
   cube->detailLevels.push_back(imposterLevel(1.0f, 0));
   cube->rebuildDetailLookup();
   ASSERT_EQ(cube->smallestDetail, 1);
   const std::string cubeBytes = writeShape(*cube);
   for (S32 skip : {1, 2})
   {
      TSPreferences::skipLoadDLs = skip;
      auto shape = readShape(cubeBytes);
      TSPreferences::skipLoadDLs = saved;
      ASSERT_NE(shape, nullptr) << skip;
      ASSERT_NE(shape->meshes[0], nullptr) << skip;
      EXPECT_EQ(shape->detailLevels[0].objectDetail, 0) << skip;
      EXPECT_EQ(shape->detailLevels[0].subShape, 0) << skip;
   }
}

TEST(DtsFileTest, UncoveredSlotsReadBackAsEmpty)
{
   auto shape = makeFixtureShape();
   // A mesh no object covers is written as an empty slot.
   shape->meshes.push_back(makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2}));
   auto back = readShape(writeShape(*shape));
   ASSERT_NE(back, nullptr);
   ASSERT_EQ(back->meshes.size(), 10u);
   EXPECT_EQ(back->meshes[9], nullptr);
   EXPECT_EQ(back->meshes[4], nullptr);
   EXPECT_NE(back->meshes[3], nullptr);
   EXPECT_EQ(back->meshes[3]->kind(), U32(TSMesh::SortedKind));
}

TEST(DtsFileTest, StreamsPadToWholeWords)
{
   TSDtsWriter writer;
   writer.writeU32(7);
   for (U16 value : {1, 2, 3})
      writer.writeU16(value);
   writer.writeU8(9);
   Vector<U32> body;
   U32 start16 = 0, start8 = 0;
   writer.assemble(body, start16, start8);
   EXPECT_EQ(start16, 1u);
   EXPECT_EQ(start8, 3u);
   ASSERT_EQ(body.size(), 4u);
   EXPECT_EQ(body[2], 3u);
   EXPECT_EQ(body[3], 9u);
}

TEST(DtsFileTest, LargeStreamsGrowInLinearWork)
{
   // A large mesh writes a byte per normal, a few words per primitive and its arrays in bulk: the
   // elements moved by growth at n and 4n are linear (4x), not stepwise (16x).
   auto movedFor = [](U32 n)
   {
      TSDtsWriter writer;
      const U32 triple[3] = {1, 2, 3};
      for (U32 i = 0; i < n; i++)
      {
         writer.writeU8(U8(i));
         writer.writeU16(U16(i));
         writer.writeS32(S32(i));
         writer.writeWords(triple, 3);
         writer.writeHalves(triple, 1);
         writer.writeBytes(triple, 2);
      }
      Vector<U32> body;
      U32 start16 = 0, start8 = 0;
      writer.assemble(body, start16, start8);
      EXPECT_EQ(start16, 4 * n);
      EXPECT_EQ(body[4 * n - 1], 3u);
      return writer.elementsMoved();
   };
   const U64 small = movedFor(20000), large = movedFor(80000);
   ASSERT_GT(small, 0u);
   EXPECT_LE(large, 6 * small);
}

TEST(DtsFileTest, OldFormatPacksImposterSettingsIntoTheObjectDetail)
{
   // An imposter level as a newer file gives it: settings in their own words, objectDetail -1.
   auto shape = makeFixtureShape();
   TSShape::Detail imposter = imposterLevel(1.0f, 1, 64, 8, 2);
   imposter.polarAngle = F32(10) * 0.024543693f;
   imposter.includePoles = 1;
   shape->detailLevels.insert(3, imposter);
   shape->rebuildDerivedData();

   auto back = readShape(writeShape(*shape, true));
   ASSERT_NE(back, nullptr);
   ASSERT_EQ(back->detailLevels.size(), 5u);
   const TSShape::Detail& read = back->detailLevels[3];
   EXPECT_EQ(read.subShape, -1);
   EXPECT_EQ(read.equatorSteps, 8);
   EXPECT_EQ(read.polarSteps, 2);
   EXPECT_EQ(read.polarAngle, imposter.polarAngle);
   EXPECT_EQ(read.imposterDetail, 1);
   EXPECT_EQ(read.imposterDimension, 64);
   EXPECT_EQ(read.includePoles, 1);
   // The packed word is kept, and written again unchanged.
   EXPECT_EQ(U32(read.objectDetail), 8u | (2u << 7) | (10u << 13) | (1u << 19) | (64u << 23) | (1u << 31));
   auto again = readShape(writeShape(*back, true));
   ASSERT_NE(again, nullptr);
   EXPECT_EQ(again->detailLevels[3].objectDetail, read.objectDetail);
}

TEST(DtsFileTest, OldFormatMeshesLeaveTheirArraysOnlyToAnEarlierEqualParent)
{
   // A version 24 record naming a parent carries no arrays: the reader copies the start of the
   // parent's, and knows only the records before the one it reads.
   struct Row
   {
      const char* what;
      S32 mesh;
      S32 parent;
      bool otherVertices;
      S32 parentReadBack;
   };
   const Row rows[] = {
       {"an earlier mesh with the same arrays", 2, 1, false, 1},
       {"the mesh itself", 2, 2, false, -1},
       {"a later mesh", 1, 2, false, -1},
       {"an earlier mesh with other vertices", 2, 1, true, -1},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      auto shape = makeFixtureShape();
      TSMesh* mesh = shape->meshes[row.mesh];
      mesh->prepareForEditing();
      if (row.otherVertices)
         mesh->positions[3] = Point3F(0.25f, 0.5f, 0.75f);
      mesh->parentMeshIndex = row.parent;
      shape->rebuildDerivedData();
      mesh->prepareForEditing();
      const Vector<Point3F> positions = mesh->positions;
      const Vector<Point3F> normals = mesh->normals;

      auto back = readShape(writeShape(*shape, true));
      ASSERT_NE(back, nullptr);
      const TSMesh* read = back->meshes[row.mesh];
      EXPECT_EQ(read->parentMeshIndex, row.parentReadBack);
      ASSERT_EQ(read->positions.size(), positions.size());
      for (U32 i = 0; i < positions.size(); i++)
      {
         EXPECT_EQ(read->positions[i], positions[i]) << i;
         EXPECT_EQ(read->normals[i], normals[i]) << i;
      }
   }
}

TEST(DtsFileTest, OldFormatRefusesIndicesAboveSixteenBits)
{
   auto shape = makeFixtureShape();
   shape->meshes[2]->prepareForEditing();
   shape->meshes[2]->indexList[0] = 70000;
   MemStream stream(1024, true, true);
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(shape->writeDts(stream, true));
   EXPECT_EQ(stream.totalSize(), 0u);
   EXPECT_TRUE(
       console.contains("TSShape::writeDts - mesh 2 has indices above 65535; version 24 cannot hold them"));
}

// --- the independent fixture tool ------------------------------------------------------------------------

class DtsfixTest : public ::testing::Test
{
protected:
   void SetUp() override { VL2_REQUIRE_PEER(dtsfixAvailable(), "python3"); }
   std::string readFile(const std::string& path)
   {
      std::ifstream file(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
   }

   VL2Test::TempFolder folder;
};

TEST_F(DtsfixTest, EveryVersionItWritesReadsToItsDump)
{
   const std::string description = VL2Test::fixturePath("/ts/dtsfixShape.json");
   // Read with no device: the packed vertices are made, the GPU buffers wait for a first draw.
   ASSERT_EQ(GFXDevice::get(), nullptr);
   for (int version : {19, 20, 21, 22, 23, 24, 25, 26, 28})
   {
      std::string name = "v";
      name += std::to_string(version);
      name += ".dts";
      const std::string path = folder.file(name);
      ASSERT_EQ(runDtsfix({"build", description, std::to_string(version), path}), 0) << version;
      std::string expected;
      ASSERT_EQ(runDtsfix({"dump", path}, &expected), 0) << version << expected;
      auto shape = readShape(readFile(path));
      ASSERT_NE(shape, nullptr) << version;
      // Names are interned without regard to case: a process that met "box" first spells it so.
      EXPECT_EQ(VL2Test::lowerCase(dumpShape(*shape)), VL2Test::lowerCase(expected)) << "version " << version;
      EXPECT_TRUE(shape->vertexArray.ready) << version;
      EXPECT_TRUE(shape->sharedVertexBuffer.isNull()) << version;
   }
}

TEST_F(DtsfixTest, AChildAskingMoreThanItsParentHasIsRefused)
{
   // Mesh 2 shares mesh 1's arrays in the fixture; sharing the four-vertex panel's instead asks for
   // eight positions of four.
   std::string description = readFile(VL2Test::fixturePath("/ts/dtsfixShape.json"));
   const size_t at = description.find("\"parent\": 1");
   ASSERT_NE(at, std::string::npos);
   description.replace(at, 11, "\"parent\": 3");
   folder.write("child.json", description);
   const std::string path = folder.file("child.dts");
   ASSERT_EQ(runDtsfix({"build", folder.file("child.json"), "24", path}), 0);
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(readShape(readFile(path)), nullptr);
   EXPECT_TRUE(console.contains("Error: bad shape file."));
}

TEST_F(DtsfixTest, ItReadsTheEnginesOwnFiles)
{
   auto shape = makeFixtureShape();
   for (bool old : {false, true})
   {
      const std::string bytes = writeShape(*shape, old);
      const std::string path = folder.file(old ? "own24.dts" : "own28.dts");
      std::ofstream(path, std::ios::binary) << bytes;
      std::string dumped;
      ASSERT_EQ(runDtsfix({"dump", path}, &dumped), 0) << dumped;
      auto back = readShape(bytes);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(dumpShape(*back), dumped) << (old ? "version 24" : "version 28");
   }
}
} // namespace
