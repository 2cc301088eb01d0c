// DSQ sequence files appended to a shape by node name, with files made by tests/tools/dtsfix.py.

#include "core/stream/memStream.h"
#include "support/outsideReaders.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
using namespace TSShapeTest;

/// Nodes "root", "Bip01_Spine" and "arm".
std::unique_ptr<TSShape> makeSkeleton()
{
   auto shape = makeCubeShape();
   for (const char* name : {"Bip01_Spine", "arm"})
   {
      // The name goes in before the node, so the node's name index is the last entry: with the
      // cube's names in place, size - 1 points at the string just added.
      shape->names.push_back(TSShape::internName(name));
      TSShape::Node node;
      node.nameIndex = S32(shape->names.size()) - 1;
      node.parentIndex = 0;
      shape->nodes.push_back(node);
      // The root pose arrays run parallel to the nodes, so each added node needs one entry in
      // both.
      shape->rootPoseRotations.push_back(PackedQuat());
      shape->rootPoseTranslations.push_back(Point3F());
   }
   // The first subshape has to cover the root and the two nodes added above.
   shape->subShapeNodeCount[0] = 3;
   // A trigger that is there before the import makes rebasing visible: a sequence whose
   // firstTrigger is 0 in its file must come out with 1.
   shape->triggers().push_back(TSShape::Trigger{1, 0.5f});
   shape->rebuildDerivedData();
   return shape;
}

/// Keys of the file: rotation k of node r is (0, 0, r*10 + k, 32767); translation (r, k, 0).
const char* const kRunDescription = R"({
 "nodes": ["Bip01 Spine", "ghost", "root"],
 "keys": {"rotations": [[0,0,0,32767],[0,0,1,32767],[0,0,10,32767],[0,0,11,32767],[0,0,20,32767],[0,0,21,32767]],
          "translations": [[0,0,0],[0,1,0],[2,0,0],[2,1,0],[9,9,9],[9,9,9]]},
 "ground": {"rotations": [[0,0,0,32767]], "translations": [[0,3,0]]},
 "sequences": [{"name": "run", "flags": 16, "numKeyframes": 2, "duration": 1.0,
                "rotationMatters": [0, 1, 2], "translationMatters": [0, 2], "baseTranslation": 0,
                "numGroundFrames": 1, "firstGroundFrame": 0, "firstTrigger": 0, "numTriggers": 1}],
 "triggers": [[2, 0.25]]
})";

// Swaps the first occurrence only. The text must contain it: find gives npos otherwise, and
// replace then throws std::out_of_range, so a pattern that no longer fits the description stops
// the test instead of leaving it unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
   return text.replace(text.find(from), from.size(), to);
}

// Each test turns a JSON description into DSQ bytes with dsq(), may alter those bytes, and feeds
// them to a shape with import(). Passing bytes between the two, not a path, is what lets the
// refusal test damage a good file.
class TSSequenceImportTest : public ::testing::Test
{
protected:
   void SetUp() override { VL2_REQUIRE_PEER(dtsfixAvailable(), "python3"); }
   /// The bytes of the DSQ file dtsfix makes from the description.
   std::string dsq(const std::string& description, int version)
   {
      // Each call overwrites the same two files, which is fine because the caller gets the bytes
      // and not the path.
      folder.write("run.json", description);
      const std::string path = folder.file("file.dsq");
      // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
      // void.
      EXPECT_EQ(runDtsfix({"dsq", folder.file("run.json"), std::to_string(version), path}), 0);
      std::ifstream file(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
   }
   // The stream reads from a local copy of the bytes, which has to outlive it; each call starts a
   // new stream at the first byte. The result is what importSequence returns.
   bool import(TSShape& shape, const std::string& bytes)
   {
      std::vector<char> copy(bytes.begin(), bytes.end());
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      return shape.importSequence(stream);
   }

   VL2Test::TempFolder folder;
};

TEST_F(TSSequenceImportTest, NodesMatchByNameAndKeysFollowThem)
{
   auto shape = makeSkeleton();
   ASSERT_TRUE(import(*shape, dsq(kRunDescription, 24)));
   ASSERT_EQ(shape->sequences().size(), 1u);
   const TSShape::Sequence& run = shape->sequences()[0];
   EXPECT_STREQ(shape->nameAt(run.nameIndex), "run");
   // "Bip01 Spine" is the shape's Bip01_Spine (node 1), "root" node 0; "ghost" drops its keys.
   EXPECT_TRUE(run.rotationMatters.test(0) && run.rotationMatters.test(1));
   // The file sets three rotation bits; the ghost's is lost, which leaves two.
   EXPECT_EQ(run.rotationMatters.countAll(), 2u);
   EXPECT_EQ(run.translationMatters.countAll(), 2u);
   // Two matched nodes with two keyframes each: 4 of the file's 6 rotations.
   ASSERT_EQ(shape->keyRotations().size(), 4u);
   // Node 0 takes the file's node 2 keys, node 1 the file's node 0 keys.
   EXPECT_EQ(shape->keyRotations()[U32(run.baseRotation) + 0].z, 20);
   EXPECT_EQ(shape->keyRotations()[U32(run.baseRotation) + 1].z, 21);
   // Keys lie node by node in the shape's order, so a key is at base + place of the node * 2 +
   // keyframe. Entry 2 is the second node's first key.
   EXPECT_EQ(shape->keyRotations()[U32(run.baseRotation) + 2].z, 0);
   // Only nodes with a translation bit have keys in the file's translations: file node 0 takes
   // entries 0 and 1, file node 2 entries 2 and 3. The (9,9,9) pair belongs to neither.
   EXPECT_EQ(shape->keyTranslations()[U32(run.baseTranslation) + 0], Point3F(2, 0, 0));
   EXPECT_EQ(shape->keyTranslations()[U32(run.baseTranslation) + 2], Point3F(0, 0, 0));
   EXPECT_EQ(shape->keyTranslations()[U32(run.baseTranslation) + 3], Point3F(0, 1, 0));
   // The file says 0; the skeleton's own trigger comes first, so the index moves up by one.
   EXPECT_EQ(run.firstTrigger, 1);
   EXPECT_EQ(shape->triggers().size(), 2u);
   EXPECT_EQ(shape->triggers()[1].state, 2u);
   EXPECT_EQ(shape->groundTranslations()[U32(run.firstGroundFrame)], Point3F(0, 3, 0));
   EXPECT_TRUE(shape->validate());

   // The same file again adds the same sequence again.
   ASSERT_TRUE(import(*shape, dsq(kRunDescription, 24)));
   ASSERT_EQ(shape->sequences().size(), 2u);
   EXPECT_EQ(shape->sequences()[1].nameIndex, run.nameIndex);
   // Keys are appended without looking for equal ones: 4 + 4.
   EXPECT_EQ(shape->keyRotations().size(), 8u);
   EXPECT_EQ(shape->sequences()[1].firstTrigger, 2);
   EXPECT_TRUE(shape->validate());
}

TEST_F(TSSequenceImportTest, ScaleKeysFollowTheirNodesIntoTheStoreOfTheirKind)
{
   // Scale keys k of file node r read r*10 + k: shape node 0 ("root", file node 2) takes 20 and 21,
   // shape node 1 ("Bip01 Spine", file node 0) 0 and 1; the ghost's 10 and 11 are dropped.
   const std::string scaled =
       replaced(kRunDescription, "\"translationMatters\": [0, 2],",
                "\"translationMatters\": [0, 2], \"scaleMatters\": [0, 1, 2], \"baseScale\": 0,");
   // This must match the description's text exactly, as it is both searched for and put back with
   // the scale arrays behind it.
   const std::string keys = "\"translations\": [[0,0,0],[0,1,0],[2,0,0],[2,1,0],[9,9,9],[9,9,9]]";
   const char* const kinds[] = {"uniform", "aligned", "arbitrary"};
   for (U32 kind = 0; kind < 3; kind++)
   {
      SCOPED_TRACE(kinds[kind]);
      std::string description =
          replaced(scaled, "\"flags\": 16", "\"flags\": " + std::to_string(16 | (1 << kind)));
      if (kind == 0)
         description = replaced(description, keys, keys + ", \"uniformScales\": [0, 1, 10, 11, 20, 21]");
      else
      {
         const std::string points = "[[0,0,0],[1,1,1],[10,10,10],[11,11,11],[20,20,20],[21,21,21]]";
         description = replaced(
             description, keys,
             keys + (kind == 1 ? ", \"alignedScales\": " + points
                               : ", \"arbitraryFactors\": " + points +
                                     ", \"arbitraryRotations\": [[0,0,0,32767],[0,0,1,32767],"
                                     "[0,0,10,32767],[0,0,11,32767],[0,0,20,32767],[0,0,21,32767]]"));
      }
      // A new shape for each kind, so the sizes checked below count one import only.
      auto shape = makeSkeleton();
      // A key already in the store: the sequence's keys go after it.
      shape->keyUniformScales().push_back(99.0f);
      shape->keyAlignedScales().push_back(Point3F(99, 99, 99));
      shape->keyArbitraryScaleFactors().push_back(Point3F(99, 99, 99));
      shape->keyArbitraryScaleRotations().push_back(PackedQuat());
      ASSERT_TRUE(import(*shape, dsq(description, 24)));
      const TSShape::Sequence& run = shape->sequences()[0];
      // The file's base of 0 moves past the one key already stored.
      EXPECT_EQ(run.baseScale, 1);
      EXPECT_TRUE(run.scaleMatters.test(0) && run.scaleMatters.test(1));
      EXPECT_EQ(run.scaleMatters.countAll(), 2u);
      // Shape node order, not file order: the root's keys come first although it is the file's
      // last node.
      const F32 expected[4] = {20, 21, 0, 1};
      for (U32 k = 0; k < 4; k++)
      {
         SCOPED_TRACE(k);
         if (kind == 0)
         {
            // One key from before plus two nodes times two keyframes. A wrong size must stop here,
            // as the next line indexes the store.
            ASSERT_EQ(shape->keyUniformScales().size(), 5u);
            EXPECT_EQ(shape->keyUniformScales()[1 + k], expected[k]);
         }
         else if (kind == 1)
         {
            ASSERT_EQ(shape->keyAlignedScales().size(), 5u);
            EXPECT_EQ(shape->keyAlignedScales()[1 + k], Point3F(expected[k], expected[k], expected[k]));
         }
         else
         {
            // Factors and rotations share the one baseScale, so both stores have to grow in step.
            ASSERT_EQ(shape->keyArbitraryScaleFactors().size(), 5u);
            ASSERT_EQ(shape->keyArbitraryScaleRotations().size(), 5u);
            EXPECT_EQ(shape->keyArbitraryScaleFactors()[1 + k],
                      Point3F(expected[k], expected[k], expected[k]));
            EXPECT_EQ(shape->keyArbitraryScaleRotations()[1 + k].z, S16(expected[k]));
         }
      }
      // The other stores are left alone.
      EXPECT_EQ(shape->keyUniformScales().size(), kind == 0 ? 5u : 1u);
      EXPECT_EQ(shape->keyAlignedScales().size(), kind == 1 ? 5u : 1u);
      EXPECT_EQ(shape->keyArbitraryScaleFactors().size(), kind == 2 ? 5u : 1u);
   }
}

TEST_F(TSSequenceImportTest, NodesTheShapeLacksAddNoKeys)
{
   auto shape = makeSkeleton();
   // The sequence still sets its bits for all three file nodes, so nothing but the failed name
   // match can clear them.
   const std::string description =
       replaced(kRunDescription, "\"Bip01 Spine\", \"ghost\", \"root\"", "\"one\", \"two\", \"three\"");
   const U32 names = shape->names.size();
   ASSERT_TRUE(import(*shape, dsq(description, 26)));
   const TSShape::Sequence& run = shape->sequences()[0];
   EXPECT_FALSE(run.rotationMatters.testAll());
   EXPECT_FALSE(run.translationMatters.testAll());
   EXPECT_TRUE(shape->keyRotations().empty());
   // Only the sequence's name joins the names.
   EXPECT_EQ(shape->names.size(), names + 1);
}

// The same description written as version 21, where a ground frame index counts into the node
// keys.
TEST_F(TSSequenceImportTest, OldFilesTakeGroundFramesFromTheirKeys)
{
   auto shape = makeSkeleton();
   // Before version 22 translations ride with rotations, one each; ground frame 0 is key 5.
   const std::string description =
       replaced(kRunDescription, "\"firstGroundFrame\": 0", "\"firstGroundFrame\": 5");
   ASSERT_TRUE(import(*shape, dsq(description, 21)));
   const TSShape::Sequence& run = shape->sequences()[0];
   ASSERT_EQ(run.numGroundFrames, 1);
   // Key 5 is the second key of file node 2, 2*10 + 1 = 21. The description's separate ground
   // entry, with translation (0,3,0), must not turn up here.
   EXPECT_EQ(shape->groundRotations()[U32(run.firstGroundFrame)].z, 21);
   EXPECT_EQ(shape->groundTranslations()[U32(run.firstGroundFrame)], Point3F(9, 9, 9));
   EXPECT_TRUE(run.isCyclic());
   EXPECT_TRUE(shape->validate());
}

// One shape serves all rows, so anything a refused file left behind would also show in the rows
// after it.
TEST_F(TSSequenceImportTest, RefusedFilesChangeNothing)
{
   auto shape = makeSkeleton();
   const std::string good = dsq(kRunDescription, 24);
   struct Row
   {
      const char* what;
      std::string bytes;
      const char* line;
   };
   std::string newer = good;
   // Byte 2 lies in the upper half of the little-endian version word, so 24 reads as 65536 + 24 =
   // 65560.
   newer[2] = 1;
   std::string old = good;
   old[0] = 18;
   std::string truncated = good.substr(0, good.size() - 6);
   std::string hugeCount = good;
   // Bytes 4 to 7 hold the node count. With its lowest byte 0xFF and its highest 0x7F, 3 becomes
   // 0x7F0000FF: huge but still positive as a signed number, so a test for negative counts would
   // not catch it.
   hugeCount[4] = char(0xFF);
   hugeCount[7] = char(0x7F);
   for (const Row& row :
        {Row{"a version word of 28 with a high half", newer,
             "Sequence import failed:  shape exporter newer than running executable."},
         Row{"version 18", old, "Sequence import failed:  deprecated version (18)."},
         Row{"a truncated file", truncated, nullptr}, Row{"a node count past the file", hugeCount, nullptr}})
   {
      // A new capture for each row keeps a message from an earlier row from satisfying this one.
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(import(*shape, row.bytes)) << row.what;
      // Rows without a line only have to be refused; no message is asked of them.
      if (row.line)
      {
         EXPECT_TRUE(console.contains(row.line)) << row.what;
      }
      EXPECT_TRUE(shape->sequences().empty()) << row.what;
      EXPECT_TRUE(shape->keyRotations().empty()) << row.what;
      // The one trigger is the skeleton's own.
      EXPECT_EQ(shape->triggers().size(), 1u) << row.what;
      EXPECT_TRUE(shape->groundTranslations().empty()) << row.what;
   }
}
} // namespace
