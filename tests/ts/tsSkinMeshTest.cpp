// Skinned meshes: the influence table with its limit of eight influences a vertex, the packed bone
// groups, bone matrices and skinning on the CPU.

#include "ts/tsSkinMesh.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
struct Influence
{
   S32 vertex;
   S32 bone;
   F32 weight;
};

void setInfluences(TSSkinMesh& skin, const std::vector<Influence>& influences)
{
   for (const Influence& i : influences)
   {
      skin.influenceVertices.push_back(i.vertex);
      skin.influenceBones.push_back(i.bone);
      skin.influenceWeights.push_back(i.weight);
   }
}

/// A skin of the given bones over two vertices at (i, y, 0), pointing up.
void twoVertexSkin(TSSkinMesh& skin, S32 bones, F32 y)
{
   for (S32 bone = 0; bone < bones; bone++)
      skin.boneNodes.push_back(bone);
   for (U32 i = 0; i < 2; i++)
   {
      skin.positions.push_back(Point3F(F32(i), y, 0));
      skin.normals.push_back(Point3F(0, 0, 1));
      skin.uvs.push_back(Point2F(0, 0));
   }
}

/// Packs the skin's two vertices into 'bytes', 48-byte vertices with 'groups' bone groups after them.
U32 packTwoVertices(TSSkinMesh& skin, U32 groups, std::vector<U8>& bytes, U8 fill)
{
   const U32 size = 48 + 20 * groups;
   bytes.assign(size * 2, fill);
   skin.vertexCount = 2;
   skin.vertexSize = size;
   skin.vertexView.set(bytes.data(), size, 2, -1, 48, false);
   skin.packVertexData();
   return size;
}

U32 warningsOf(const VL2Test::ConsoleCapture& console)
{
   U32 count = 0;
   for (const std::string& line : console.lines())
      count += line.find("too many bone weights - limiting to the largest 8 influences") != std::string::npos;
   return count;
}

TEST(TSSkinMeshTest, AVertexKeepsItsEightLargestInfluencesRenormalised)
{
   struct Row
   {
      bool ascending;
      F32 smallestKept;
   };
   for (const Row& row : {Row{true, 10.0f}, Row{false, 10.0f}})
   {
      TSSkinMesh skin;
      std::vector<Influence> influences;
      for (S32 k = 1; k <= 17; k++)
      {
         const S32 weight = row.ascending ? k : 18 - k;
         influences.push_back(Influence{0, weight, F32(weight)});
      }
      // A second vertex below the limit is renormalised too.
      influences.push_back(Influence{1, 0, 2.0f});
      influences.push_back(Influence{1, 1, 2.0f});
      setInfluences(skin, influences);
      VL2Test::ConsoleCapture console;
      skin.buildInfluenceTable();
      EXPECT_EQ(warningsOf(console), 1u);
      ASSERT_EQ(skin.influenceTable.size(), 2u);
      const TSSkinMesh::VertexInfluences& first = skin.influenceTable[0];
      ASSERT_EQ(first.count, 8);
      std::vector<S32> bones(first.bones, first.bones + 8);
      std::sort(bones.begin(), bones.end());
      EXPECT_EQ(bones, (std::vector<S32>{10, 11, 12, 13, 14, 15, 16, 17}));
      F32 sum = 0.0f;
      for (S32 k = 0; k < 8; k++)
         sum += first.weights[k];
      EXPECT_NEAR(sum, 1.0f, 1e-6f);
      EXPECT_NEAR(skin.influenceTable[1].weights[0], 0.5f, 1e-6f);
      EXPECT_EQ(skin.maxInfluences, 8);
      EXPECT_EQ(skin.maxVertexInfluences(), 8);
   }
}

TEST(TSSkinMeshTest, OnlyConsecutiveInfluencesMergeAndEmptyOnesAreIgnored)
{
   TSSkinMesh skin;
   setInfluences(skin,
                 {{3, 0, 0.5f}, {4, 1, 1.0f}, {3, 2, 0.5f}, {5, 0, 0.0f}, {-1, 0, 1.0f}, {6, -1, 1.0f}});
   skin.buildInfluenceTable();
   ASSERT_EQ(skin.influenceTable.size(), 3u);
   EXPECT_EQ(skin.influenceTable[0].vertex, 3);
   EXPECT_EQ(skin.influenceTable[1].vertex, 4);
   EXPECT_EQ(skin.influenceTable[2].vertex, 3);
   EXPECT_EQ(skin.maxInfluences, 1);
   // Built once: new lists change nothing until the mesh is prepared for editing.
   setInfluences(skin, {{7, 0, 1.0f}});
   skin.buildInfluenceTable();
   EXPECT_EQ(skin.influenceTable.size(), 3u);
}

TEST(TSSkinMeshTest, FiveInfluencesFillTwoBoneGroups)
{
   TSSkinMesh skin;
   twoVertexSkin(skin, 5, 0.0f);
   setInfluences(skin, {{0, 1, 0.3f}, {0, 2, 0.2f}, {0, 3, 0.2f}, {0, 4, 0.2f}, {0, 260, 0.1f}});
   skin.buildInfluenceTable();
   EXPECT_EQ(skin.maxInfluences, 5);

   // A 48-byte vertex with two bone groups after it.
   std::vector<U8> bytes;
   const U32 size = packTwoVertices(skin, 2, bytes, 0xEE);
   const U8* group1 = bytes.data() + 48 + 20;
   // The fifth bone keeps its low 8 bits (260 -> 4); the rest of the group is bone 0, weight 0.
   EXPECT_EQ(group1[0], 4);
   EXPECT_EQ(group1[1], 0);
   F32 weights[4];
   std::memcpy(weights, group1 + 4, 16);
   EXPECT_FLOAT_EQ(weights[0], 0.1f);
   EXPECT_EQ(weights[1], 0.0f);
   EXPECT_EQ(weights[3], 0.0f);
   // A vertex without influences keeps the first group's full weight on bone 0.
   const U8* other = bytes.data() + size + 48;
   F32 firstWeight;
   std::memcpy(&firstWeight, other + 4, 4);
   EXPECT_EQ(other[0], 0);
   EXPECT_EQ(firstWeight, 1.0f);

   // The lists read back from the packed groups.
   skin.vertexView.bound = true;
   skin.readBoneData();
   EXPECT_EQ(skin.influenceVertices.size(), 6u);
   EXPECT_EQ(skin.influenceBones[4], 4);
}

TEST(TSSkinMeshTest, PackedInfluencesComeBackForCopiesAndEditing)
{
   // A skin packed and then stripped of its lists and source arrays, as a file whose vertices are
   // packed leaves it: its influences live only in the bone groups.
   TSSkinMesh skin;
   twoVertexSkin(skin, 3, 2.0f);
   setInfluences(skin, {{0, 1, 0.75f}, {0, 2, 0.25f}, {1, 2, 1.0f}});
   std::vector<U8> bytes;
   packTwoVertices(skin, 1, bytes, 0);
   skin.vertexView.bound = true;
   skin.positions.clear();
   skin.normals.clear();
   skin.uvs.clear();
   skin.influenceVertices.clear();
   skin.influenceBones.clear();
   skin.influenceWeights.clear();

   const std::vector<S32> vertices{0, 0, 1};
   const std::vector<S32> bones{1, 2, 2};
   auto listsOf = [](const TSSkinMesh& mesh)
   {
      return std::make_pair(std::vector<S32>(mesh.influenceVertices.begin(), mesh.influenceVertices.end()),
                            std::vector<S32>(mesh.influenceBones.begin(), mesh.influenceBones.end()));
   };

   // A copy reads the source's bone groups and keeps its own view unbound.
   TSSkinMesh copy;
   copy.importVertexData(skin);
   EXPECT_EQ(listsOf(copy), std::make_pair(vertices, bones));
   EXPECT_FALSE(copy.vertexView.bound);
   ASSERT_EQ(copy.positions.size(), 2u);
   EXPECT_EQ(copy.positions[1], Point3F(1.0f, 2.0f, 0.0f));

   // Editing takes the arrays and the lists back, unpacks, and lets the next packing rebuild the
   // table from the lists.
   skin.buildInfluenceTable();
   skin.prepareForEditing();
   EXPECT_EQ(listsOf(skin), std::make_pair(vertices, bones));
   ASSERT_EQ(skin.positions.size(), 2u);
   EXPECT_FALSE(skin.vertexView.bound);
   EXPECT_EQ(skin.vertexCount, 0u);
   EXPECT_FALSE(skin.influencesBuilt);
   skin.influenceWeights[2] = 0.0f;
   skin.buildInfluenceTable();
   EXPECT_EQ(skin.influenceTable.size(), 1u);
}

TEST(TSSkinMeshTest, ASkinWithoutBonesPacksNoWeightedBone)
{
   // Vertices are packed bound to bone 0 unless an influence says otherwise; a skin that has no
   // bones must name none (the structural check refuses a weighted slot past the skin's bones, and
   // the draw hands over no matrix for it).
   TSSkinMesh skin;
   for (U32 i = 0; i < 3; i++)
   {
      skin.positions.push_back(Point3F(F32(i), 0, 0));
      skin.normals.push_back(Point3F(0, 0, 1));
   }
   const U32 size = 48 + 20;
   std::vector<U8> bytes(size * 3, 0xEE);
   skin.vertexCount = 3;
   skin.vertexSize = size;
   skin.vertexView.set(bytes.data(), size, 3, -1, 48, false);
   skin.packVertexData();
   for (U32 i = 0; i < 3; i++)
   {
      F32 weights[4];
      std::memcpy(weights, bytes.data() + size * i + 48 + 4, 16);
      for (F32 weight : weights)
         EXPECT_EQ(weight, 0.0f) << i;
   }
}

TEST(TSSkinMeshTest, BonesPastTheNodeTransformsKeepTheirMatrix)
{
   TSSkinMesh skin;
   skin.boneNodes.push_back(0);
   skin.boneNodes.push_back(5);
   MatrixF bind;
   bind.setPosition(Point3F(0, 0, -1));
   skin.bindTransforms.push_back(bind);
   skin.bindTransforms.push_back(bind);
   Vector<MatrixF> nodes;
   nodes.setSize(2);
   nodes[0].setPosition(Point3F(1, 0, 0));
   Vector<MatrixF> out;
   out.setSize(2);
   out[1].setPosition(Point3F(7, 7, 7));
   skin.computeSkinMatrices(nodes, out);
   EXPECT_EQ(out[0].getPosition(), Point3F(1, 0, -1));
   EXPECT_EQ(out[1].getPosition(), Point3F(7, 7, 7));
}
TEST(TSSkinMeshTest, ASkinOfMoreBonesThanTheShaderHoldsWarnsOnceAtLoad)
{
   // The cube's mesh as a skin of n bones, every vertex bound to bone 0; two such skins past the
   // limit give a line each.
   auto skinOf = [](const TSMesh& plain, U32 bones)
   {
      auto* skin = new TSSkinMesh();
      skin->positions = plain.positions;
      skin->normals = plain.normals;
      skin->uvs = plain.uvs;
      skin->indexList = plain.indexList;
      skin->drawPrims = plain.drawPrims;
      skin->vertsPerFrame = plain.vertsPerFrame;
      skin->bounds = plain.bounds;
      for (U32 b = 0; b < bones; b++)
      {
         skin->boneNodes.push_back(0);
         skin->bindTransforms.push_back(MatrixF());
      }
      for (S32 v = 0; v < S32(plain.positions.size()); v++)
         setInfluences(*skin, {Influence{v, 0, 1.0f}});
      return skin;
   };
   struct Row
   {
      U32 bones;
      U32 skins;
      U32 warnings;
   };
   for (const Row& row : {Row{70, 1, 0}, Row{71, 1, 1}, Row{255, 2, 2}})
   {
      auto shape = TSShapeTest::makeCubeShape();
      shape->releaseSharedVertexData();
      const TSMesh& plain = *shape->meshes[0];
      for (U32 k = 0; k < row.skins; k++)
      {
         TSShapeTest::addObject(*shape, ("Skin" + std::to_string(k)).c_str(), 0, skinOf(plain, row.bones));
         shape->subShapeObjectCount[0]++;
      }
      shape->rebuildDerivedData();
      const std::string bytes = TSShapeTest::writeShape(*shape);
      ASSERT_FALSE(bytes.empty()) << row.bones;
      VL2Test::ConsoleCapture console;
      auto read = TSShapeTest::readShape(bytes);
      ASSERT_NE(read, nullptr) << row.bones;
      U32 warnings = 0;
      for (const std::string& line : console.lines())
         warnings += line.find("TSShape::readDts - a skinned mesh has " + std::to_string(row.bones) +
                               " bones; the skinning shader holds 70") != std::string::npos;
      EXPECT_EQ(warnings, row.warnings) << row.bones;
      EXPECT_EQ(console.lines().size(), row.warnings) << row.bones;
   }
}
} // namespace

TEST(TSSkinMeshTest, BoundsMeasureEveryPointOfTheChosenSource)
{
   TSSkinMesh skin;
   skin.vertsPerFrame = 1;
   for (S32 i = 0; i < 4; i++)
      skin.positions.push_back(Point3F(F32(i), 0, 0));
   skin.bindPositions.push_back(Point3F(-5, -6, -7));
   skin.bindPositions.push_back(Point3F(5, 6, 7));
   Box3F box;
   // With positions the frame picks nothing: all of them are measured.
   skin.measureBounds(MatrixF::Identity, box, 2, nullptr, nullptr);
   EXPECT_EQ(box.minExtents, Point3F(0, 0, 0));
   EXPECT_EQ(box.maxExtents, Point3F(3, 0, 0));

   skin.positions.clear();
   skin.measureBounds(MatrixF::Identity, box, 0, nullptr, nullptr);
   EXPECT_EQ(box.minExtents, Point3F(-5, -6, -7));
   EXPECT_EQ(box.maxExtents, Point3F(5, 6, 7));
   // A later frame reads the packed vertices, of which this skin has none.
   skin.measureBounds(MatrixF::Identity, box, 1, nullptr, nullptr);
   EXPECT_EQ(box.maxExtents, Point3F(0, 0, 0));
}

// Skinning on the CPU writes each vertex's blended bind pose into its slice of the buffer: positions
// by whole bone matrices, normals by their rotations only and not renormalised. With the shared
// buffer on, or without vertices, nothing is written.
TEST(TSSkinMeshTest, SoftwareSkinningBlendsTheBindPoseIntoTheSlice)
{
   TSSkinMesh skin;
   twoVertexSkin(skin, 2, 0.0f);
   skin.normals[0] = skin.normals[1] = Point3F(1, 0, 0);
   skin.bindTransforms.setSize(2);
   setInfluences(skin, {{0, 0, 0.5f}, {0, 1, 0.5f}, {1, 1, 1.0f}});
   skin.buildInfluenceTable();

   Vector<MatrixF> nodes;
   nodes.setSize(2);
   nodes[0].setPosition(Point3F(2, 0, 0));
   // A quarter turn about z, then up by 3.
   nodes[1].setColumn(0, Point3F(0, 1, 0));
   nodes[1].setColumn(1, Point3F(-1, 0, 0));
   nodes[1].setPosition(Point3F(0, 0, 3));

   const U32 offset = 16;
   const U32 size = 48;
   skin.vertexOffset = offset;
   skin.vertexSize = size;
   const bool shared = TSShape::smUseSharedVertexBuffer;
   const struct
   {
      bool shared;
      U32 vertices;
      bool written;
   } cases[] = {{true, 2, false}, {false, 0, false}, {false, 2, true}};
   for (const auto& c : cases)
   {
      std::vector<U8> bytes(offset + 2 * size, 0xAB);
      TSShape::smUseSharedVertexBuffer = c.shared;
      skin.vertexCount = c.vertices;
      skin.skinVertices(nodes, bytes.data());
      TSShape::smUseSharedVertexBuffer = shared;
      const std::vector<U8> untouched(offset + 2 * size, 0xAB);
      if (!c.written)
      {
         EXPECT_EQ(bytes, untouched) << "shared " << c.shared << ", vertices " << c.vertices;
         continue;
      }
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + offset, untouched.begin()));
      auto at = [&](U32 vertex, U32 byte)
      {
         Point3F p;
         std::memcpy(&p, bytes.data() + offset + vertex * size + byte, sizeof(p));
         return p;
      };
      EXPECT_EQ(at(0, 0), Point3F(1, 0, 1.5f));
      EXPECT_EQ(at(0, 16), Point3F(0.5f, 0.5f, 0));
      EXPECT_EQ(at(1, 0), Point3F(0, 1, 3));
      EXPECT_EQ(at(1, 16), Point3F(0, 1, 0));
   }
}
