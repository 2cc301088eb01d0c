// Shape data: the node bit sets, name and mesh lookups, the detail lookup table, the derived links
// and windows, and borrowed animation.

#include "ts/tsShape.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShapeFixture.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace
{
using namespace TSShapeTest;

TEST(NodeBitSetTest, CountsInsertsAndErasesBits)
{
   NodeBitSet set;
   EXPECT_EQ(set.start(), NodeBitSet::BitCount);
   EXPECT_EQ(set.end(), 0u);
   for (U32 bit : {3u, 31u, 32u, 2047u})
      set.set(bit);
   EXPECT_EQ(set.start(), 3u);
   EXPECT_EQ(set.end(), 2048u);
   EXPECT_EQ(set.count(32), 2u);
   EXPECT_EQ(set.count(33), 3u);
   U32 bit = set.start();
   set.advance(bit);
   EXPECT_EQ(bit, 31u);

   // Inserting at 4 moves 31, 32 up and lets the top bit fall off; erasing brings them back.
   set.insertBit(4, true);
   EXPECT_TRUE(set.test(4) && set.test(32) && set.test(33));
   EXPECT_FALSE(set.test(2047));
   set.eraseBit(4);
   EXPECT_TRUE(set.test(31) && set.test(32));
   EXPECT_FALSE(set.test(4));
   EXPECT_FALSE(set.test(2047));

   NodeBitSet other;
   other.setThrough(40);
   other -= set;
   EXPECT_EQ(other.countAll(), 41u - 3u);
   other.clearThrough(40);
   EXPECT_FALSE(other.testAll());
}

TEST(PackedQuatTest, ComponentsPastTheUnitRangeTakeItsEnd)
{
   // A blend can leave a component a hair past 1; packing must not overflow 16 bits.
   const struct
   {
      F32 value;
      S16 packed;
   } rows[] = {{0.5f, 16383},       {-0.5f, -16383}, {1.0f, 32767},     {1.00001f, 32767},
               {-1.00001f, -32767}, {4.0f, 32767},   {std::nanf(""), 0}};
   for (const auto& row : rows)
   {
      PackedQuat q;
      q.fromFloatQuat(RotationQuatF(row.value, 0.0f, 0.0f, row.value));
      EXPECT_EQ(q.x, row.packed) << row.value;
      EXPECT_EQ(q.w, row.packed) << row.value;
   }
}

TEST(TSShapeTest, DetailLookupFollowsTheSizes)
{
   TSShape shape;
   EXPECT_EQ(shape.detailLookupSize(), 1u);
   shape.rebuildDetailLookup();
   S32 level = 0;
   F32 intra = 0.0f;
   shape.detailLookupEntry(0, level, intra);
   EXPECT_EQ(level, -1);
   EXPECT_EQ(shape.smallestDetail, -1);
   EXPECT_FALSE(shape.useErrorMetric);

   for (F32 size : {100.0f, 50.0f, -1.0f})
   {
      TSShape::Detail d;
      d.size = size;
      shape.detailLevels.push_back(d);
   }
   shape.rebuildDetailLookup();
   EXPECT_EQ(shape.detailLookupSize(), 202u);
   EXPECT_EQ(shape.smallestDetail, 1);
   EXPECT_EQ(shape.smallestSize, 50.0f);
   struct Row
   {
      S32 pixels;
      S32 level;
      U32 intra;
   };
   for (const Row& row : {Row{75, 1, 127}, Row{120, 0, 51}, Row{10, 1, 0}, Row{201, 0, 255}, Row{0, 1, 0}})
   {
      shape.detailLookupEntry(row.pixels, level, intra);
      EXPECT_EQ(level, row.level) << row.pixels;
      EXPECT_EQ(U32(intra * 255.0f + 0.5f), row.intra) << row.pixels;
   }

   // The error metric takes over when level 0 carries a maximum error.
   shape.detailLevels[0].maxErrorValue = 3.0f;
   shape.rebuildDetailLookup();
   EXPECT_TRUE(shape.useErrorMetric);
}

TEST(TSShapeTest, FindsMeshesByNameAndDetailSize)
{
   auto shape = makeFixtureShape();
   struct Row
   {
      const char* name;
      bool found;
      S32 object;
      S32 detail;
   };
   // Box's subshape has details of sizes 32, 8, 2 and -1 ("Collision-1"). A trailing -1 reads as no
   // number at all, so "Col-1" is Col's first detail, not its collision mesh.
   for (const Row& row : {Row{"Box32", true, 0, 0}, Row{"Box8", true, 0, 1}, Row{"box2", true, 0, 2},
                          Row{"Box", true, 0, 0}, Row{"Col-1", true, 2, 0}, Row{"Col_1", true, 2, 0},
                          Row{"Box7", false, 0, 0}, Row{"Nothing2", false, -1, 0}})
   {
      S32 object = -5;
      S32 detail = -5;
      EXPECT_EQ(shape->findMeshIndex(row.name, object, detail), row.found) << row.name;
      if (!row.found)
         continue;
      EXPECT_EQ(object, row.object) << row.name;
      EXPECT_EQ(detail, row.detail) << row.name;
   }
   EXPECT_EQ(shape->findMesh("Box8"), shape->meshes[1]);
   EXPECT_EQ(shape->findMesh("Col32"), nullptr);
   EXPECT_EQ(shape->findNode("bip01 tip"), 2);
   EXPECT_EQ(shape->findSequence("WAVE"), 1);
   EXPECT_EQ(shape->findObject("Missing"), -1);
   EXPECT_EQ(TSShape::targetCount(nullptr), -1);
   EXPECT_EQ(TSShape::targetCount(shape.get()), 2);
   EXPECT_STREQ(shape->targetName(1).chars(), "green");
   EXPECT_TRUE(shape->targetName(2).hasNoChars());
}

// The index queries the shape editing commands build on: children and objects of a node, the
// subshape holding a node or object, the detail levels of a subshape and those an object has a
// mesh for.
TEST(TSShapeTest, IndexQueriesFollowNodesObjectsAndDetails)
{
   auto shape = makeFixtureShape();
   // An imposter level belongs to every subshape.
   TSShape::Detail imposter;
   imposter.subShape = -1;
   imposter.size = 1.0f;
   shape->detailLevels.push_back(imposter);
   auto list = [](const Vector<S32>& v) { return std::vector<S32>(v.begin(), v.end()); };
   using Indices = std::vector<S32>;
   struct Row
   {
      const char* query;
      S32 argument;
      Indices expected;
   };
   const Row rows[] = {
       {"children", 0, {1}},
       {"children", 1, {2}},
       {"children", 2, {}},
       {"objects", -1, {0, 1, 2, 3}},
       {"objects", 0, {2}},
       {"objects", 2, {1}},
       {"subshape details", 0, {0, 1, 2, 3, 4}},
       {"subshape details", 1, {4}},
       // Col's meshes 0 to 2 are empty: only its fourth mesh names a level.
       {"object details", 0, {0, 1, 2}},
       {"object details", 1, {0}},
       {"object details", 2, {3}},
   };
   for (const Row& row : rows)
   {
      const std::string query = row.query;
      // A list that already holds something: only the subshape query starts it afresh.
      Vector<S32> out;
      out.push_back(99);
      if (query == "children")
         shape->collectNodeChildren(row.argument, out);
      else if (query == "objects")
         shape->collectNodeObjects(row.argument, out);
      else if (query == "subshape details")
         shape->collectSubShapeDetails(row.argument, out);
      else
         shape->collectObjectDetails(row.argument, out);
      Indices expected = row.expected;
      if (query != "subshape details")
         expected.insert(expected.begin(), 99);
      EXPECT_EQ(list(out), expected) << row.query << " " << row.argument;
   }

   EXPECT_EQ(shape->subShapeOfNode(2), 0);
   EXPECT_EQ(shape->subShapeOfNode(3), -1);
   EXPECT_EQ(shape->subShapeOfObject(3), 0);
   EXPECT_EQ(shape->subShapeOfObject(4), -1);
   EXPECT_EQ(shape->findDetailBySize(8), 1);
   EXPECT_EQ(shape->findDetailBySize(-1), 3);
   EXPECT_EQ(shape->findDetailBySize(7), -1);
   EXPECT_EQ(shape->findDetailByName(shape->detailLevels[2].nameIndex), 2);
   EXPECT_EQ(shape->findDetailByName(-7), -1);
}

TEST(TSShapeTest, RebuildLinksChildrenWindowsAndPolygons)
{
   auto shape = makeFixtureShape();
   // Two children of one parent chain in node order.
   shape->nodes.push_back(TSShape::Node());
   shape->nodes.last().parentIndex = 1;
   shape->rootPoseRotations.push_back(PackedQuat());
   shape->rootPoseTranslations.push_back(Point3F());
   shape->rebuildHierarchyLinks();
   EXPECT_EQ(shape->nodes[1].firstChild, 2);
   EXPECT_EQ(shape->nodes[2].nextSibling, 3);
   EXPECT_EQ(shape->nodes[0].firstObject, 2);
   EXPECT_EQ(shape->nodes[1].firstObject, 0);

   // Windows: a level before an imposter level fades, the last visible one does not, -1 sizes never.
   TSShape::Detail imposter;
   imposter.subShape = -1;
   imposter.size = 1.0f;
   shape->detailLevels.insert(3, imposter);
   shape->rebuildDerivedData();
   EXPECT_EQ(shape->detailBlendIn[0], -1.0f);
   EXPECT_EQ(shape->detailBlendIn[2], 0.15f);
   EXPECT_EQ(shape->detailBlendOut[2], 0.15f);
   EXPECT_EQ(shape->detailBlendIn[3], 0.0f);
   EXPECT_EQ(shape->detailBlendOut[3], -1.0f);
   EXPECT_EQ(shape->detailBlendOut[4], 0.0f);
   EXPECT_EQ(shape->detailLevels[3].polygonCount, 2);
   // Detail 0 draws Box's cube (five triangles), the panel (two) and the skin (two).
   EXPECT_EQ(shape->detailLevels[0].polygonCount, 9);
}

// The rebuild takes the largest scale kind of the sequences, links parent meshes (a parent past
// the mesh list is reported and gives none), and finds the first object whose material is
// translucent and not excluded by the high flag bits; primitives without a material never count.
TEST(TSShapeTest, RebuildFindsScaleKindsParentMeshesAndTranslucentObjects)
{
   auto shape = makeCubeShape();
   for (U32 kind : {1u, 4u, 2u})
   {
      addPlainSequence(*shape, addShapeName(*shape, ("scaled" + std::to_string(kind)).c_str()), false);
      shape->animation->sequences.last().flags |= kind;
   }
   shape->meshes[0]->parentMeshIndex = 5;
   {
      VL2Test::ConsoleCapture capture;
      shape->rebuildDerivedData();
      EXPECT_TRUE(capture.contains("Mesh 0 has a bad parentMeshObject (5)"));
   }
   EXPECT_EQ(shape->flags & 7u, 4u);
   EXPECT_EQ(shape->meshes[0]->parentMeshObject, nullptr);
   EXPECT_EQ(shape->meshes[0]->vertexFormat, &shape->vertexFormat);
   shape->meshes[0]->parentMeshIndex = -1;

   struct Case
   {
      const char* what;
      bool material;
      U32 flags;
      bool translucent;
   };
   const Case cases[] = {
       {"opaque", true, 3, false},
       {"translucent", true, 3 | TSMaterialList::Translucent, true},
       {"translucent with bit 27", true, TSMaterialList::Translucent | 0x08000000u, false},
       {"translucent with bit 31", true, TSMaterialList::Translucent | 0x80000000u, false},
       {"translucent, but drawn without a material", false, TSMaterialList::Translucent, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      auto cube = makeCubeShape(c.material);
      cube->materialList->setFlags(0, c.flags);
      cube->rebuildDerivedData();
      EXPECT_EQ(cube->subShapeFirstTranslucent[0], c.translucent ? 0 : 1);
      EXPECT_EQ((cube->flags & 0x40u) != 0, c.translucent);
      // A rebuild for data only derives the flags anew and finds no translucency.
      TSShapeDataOnlyGuard dataOnly;
      cube->flags |= 0x100u;
      cube->rebuildDerivedData();
      EXPECT_EQ(cube->flags, 0u);
   }
}

TEST(TSShapeTest, SkippedLoadDetailsDrawTheNextKeptLevel)
{
   const S32 saved = TSPreferences::skipLoadDLs;
   TSPreferences::skipLoadDLs = 1;
   auto shape = makeFixtureShape();
   TSPreferences::skipLoadDLs = saved;
   EXPECT_EQ(shape->detailLevels[0].objectDetail, 1);
   EXPECT_EQ(shape->detailLevels[1].objectDetail, 1);
   EXPECT_EQ(shape->detailLevels[2].objectDetail, 2);

   // An imposter level next in line has no meshes to lend: the skipped level keeps its own.
   auto cube = makeCubeShape();
   cube->detailLevels[0].size = 8.0f;
   cube->detailLevels.push_back(imposterLevel(4.0f, 0));
   addDetail(*cube, "detail2", 2.0f);
   cube->rebuildDetailLookup();
   TSPreferences::skipLoadDLs = 1;
   cube->rebuildDerivedData();
   TSPreferences::skipLoadDLs = saved;
   EXPECT_EQ(cube->detailLevels[0].subShape, 0);
   EXPECT_EQ(cube->detailLevels[0].objectDetail, 0);
}

TEST(TSShapeTest, RootPoseComposesAncestors)
{
   auto shape = makeFixtureShape();
   MatrixF tip;
   shape->rootPoseNodeTransform(2, tip);
   MatrixF expected;
   for (S32 n : {0, 1, 2})
   {
      MatrixF local;
      shape->rootPoseRotations[n].toFloatQuat().toMatrix(&local);
      local.setPosition(shape->rootPoseTranslations[n]);
      expected.mul(local);
   }
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(tip.m[i], expected.m[i], 1e-6f) << i;
   MatrixF none;
   shape->rootPoseNodeTransform(-1, none);
   EXPECT_TRUE(none.isIdentity());
}

TEST(TSShapeTest, SharingAnimationTakesTheOthersSequencesOnce)
{
   auto owner = makeFixtureShape();
   auto borrower = makeCubeShape();
   const U32 names = borrower->names.size();
   borrower->shareAnimationFrom(owner.get());
   EXPECT_FALSE(borrower->ownsAnimationData);
   EXPECT_EQ(&borrower->sequences(), &owner->sequences());
   EXPECT_EQ(borrower->names.size(), owner->names.size());
   borrower->shareAnimationFrom(owner.get());
   EXPECT_EQ(borrower->names.size(), owner->names.size());
   EXPECT_GT(borrower->names.size(), names);
   // The borrower keeps the animation alive after its owner goes.
   owner.reset();
   EXPECT_EQ(borrower->sequences().size(), 2u);
}
} // namespace
