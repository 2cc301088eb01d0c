// The format-neutral shape loader on scenes built in memory: name rules, detail levels, collision
// sizes, billboards, padding of detail slots, the node limit, the dummy object and default bounds,
// and the bounds of a mesh and of a skin.

#include "ts/loader/tsShapeLoader.h"
#include "console/console.h"
#include "console/scriptEval.h"
#include "support/testSupport.h"
#include "ts/loader/appMesh.h"
#include "ts/loader/appNode.h"
#include "ts/loader/appSequence.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <strings.h>

namespace
{
class LoaderTestNode;

/// One triangle a frame, placed by the offset.
class LoaderTestMesh : public AppMesh
{
public:
   LoaderTestMesh(const char* name, LoaderTestNode* node) : mName(name), mNode(node) {}
   String meshName(bool) override { return String(mName.c_str()); }
   MatrixF meshTransformAt(F32) override;
   F32 visibilityAt(F32) override { return 1.0f; }
   bool floatProperty(const char*, F32&) override { return false; }
   bool intProperty(const char*, S32&) override { return false; }
   bool boolProperty(const char*, bool&) override { return false; }
   void captureFrame(F32, const MatrixF& offset) override
   {
      if (primitives.empty())
      {
         TSPrimitive p;
         p.firstIndex = 0;
         p.indexCount = 3;
         p.materialWord = TSPrimitive::NoMaterial;
         primitives.push_back(p);
         indices.push_back(0), indices.push_back(1), indices.push_back(2);
      }
      for (const Point3F& p : {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)})
      {
         points.push_back(offset.mulP(p));
         texCoords.push_back(Point2F(p.x, p.y));
      }
   }

private:
   std::string mName;
   LoaderTestNode* mNode;
};

class LoaderTestNode : public AppNode
{
public:
   explicit LoaderTestNode(const char* name, LoaderTestNode* parent = nullptr) : mParent(parent)
   {
      setNames(name, parent ? parent->nodeName() : "ROOT");
      if (parent)
         parent->mOwnChildren.push_back(this);
   }
   LoaderTestNode* withMesh(const char* name)
   {
      mOwnMeshes.push_back(new LoaderTestMesh(name, this));
      return this;
   }
   LoaderTestNode* adoptMesh(AppMesh* mesh)
   {
      mOwnMeshes.push_back(mesh);
      return this;
   }
   LoaderTestNode* at(const Point3F& position)
   {
      mLocal.setPosition(position);
      return this;
   }
   LoaderTestNode* scaledBy(F32 factor)
   {
      mLocal.scale(Point3F(factor, factor, factor));
      return this;
   }
   ~LoaderTestNode() override
   {
      // What the loader never collected (a node it dropped) is still this node's own.
      if (mChildren.empty())
         for (AppNode* child : mOwnChildren)
            delete child;
      if (mMeshes.empty())
         for (AppMesh* mesh : mOwnMeshes)
            delete mesh;
   }
   void collectMeshes() override { mMeshes = mOwnMeshes; }
   void collectChildren() override { mChildren = mOwnChildren; }
   MatrixF nodeTransformAt(F32 time) override
   {
      const MatrixF local = animation && time >= 0.0f ? animation(time) : mLocal;
      return mParent ? mParent->nodeTransformAt(time) * local : local;
   }
   /// The local transform at a time of an animated node (the default pose stays mLocal).
   std::function<MatrixF(F32)> animation;
   bool isSameNode(AppNode* other) override
   {
      return other == this || static_cast<LoaderTestNode*>(other)->standsFor == this;
   }
   /// For a skin's bone handle: the scene node it stands for.
   LoaderTestNode* standsFor = nullptr;
   bool animatesTransformIn(AppSequence*) override { return false; }
   bool floatProperty(const char* name, F32& value) override
   {
      auto found = properties.find(name);
      if (found != properties.end())
         value = found->second;
      return false;
   }
   bool intProperty(const char* name, S32& value) override
   {
      F32 number = F32(value);
      floatProperty(name, number);
      value = S32(number);
      return false;
   }
   bool boolProperty(const char* name, bool& value) override
   {
      F32 number = value ? 1.0f : 0.0f;
      floatProperty(name, number);
      value = number != 0.0f;
      return false;
   }
   bool isTopLevel() override { return mParent == nullptr; }

   std::map<std::string, F32> properties;

private:
   LoaderTestNode* mParent;
   MatrixF mLocal;
   Vector<AppMesh*> mOwnMeshes;
   Vector<AppNode*> mOwnChildren;
};

MatrixF LoaderTestMesh::meshTransformAt(F32 time)
{
   return mNode->nodeTransformAt(time);
}

/// Hands its top-level nodes to the loader.
class LoaderTestLoader : public TSShapeLoader
{
public:
   void scanScene() override
   {
      for (AppSequence* clip : clips)
         sequences.push_back(clip);
      clips.clear();
      for (AppNode* node : topLevel)
         if (!classifySceneNode(node))
            delete node;
      topLevel.clear();
   }
   std::vector<AppNode*> topLevel;
   std::vector<AppSequence*> clips;
};

/// A clip over [start, end] at a frame rate, with triggers.
class LoaderTestSequence : public AppSequence
{
public:
   LoaderTestSequence(const char* name, F32 start, F32 end, S32 rate, U32 flags = 0)
       : mName(name), mStart(start), mEnd(end), mFlags(flags)
   {
      frameRate = rate;
   }
   const char* sequenceName() override { return mName; }
   F32 startTime() override { return mStart; }
   F32 endTime() override { return mEnd; }
   U32 sequenceFlags() override { return mFlags; }
   S32 triggerCount() override { return S32(triggers.size()); }
   void triggerAt(S32 index, TSShape::Trigger& trigger) override { trigger = triggers[index]; }
   std::vector<TSShape::Trigger> triggers;

private:
   const char* mName;
   F32 mStart, mEnd;
   U32 mFlags;
};

std::unique_ptr<TSShape> build(LoaderTestLoader& loader)
{
   return std::unique_ptr<TSShape>(loader.buildShape(Korvex::Path("/tmp/loaderTest.dae")));
}

std::string detailName(const TSShape& shape, U32 index)
{
   return shape.nameAt(shape.detailLevels[index].nameIndex);
}

S32 detailSizeOf(const TSShape& shape, const char* name)
{
   for (const TSShape::Detail& level : shape.detailLevels)
      if (strcasecmp(shape.nameAt(level.nameIndex), name) == 0)
         return S32(level.size);
   return -12345;
}
} // namespace

TEST(TSShapeLoaderTest, BoundsNodeAloneGivesNoShape)
{
   VL2Test::ConsoleCapture capture;
   LoaderTestLoader loader;
   loader.topLevel.push_back(new LoaderTestNode("Bounds"));
   EXPECT_EQ(build(loader), nullptr);
   EXPECT_TRUE(capture.contains("no subshapes found"));
}

// A second bounds node is refused with a warning (the scan deletes it) and the shape still builds;
// the bounds come from the first one's mesh. The stages reach script as stage/11, a counted stage
// adding its share per item and naming the item "(i of n)".
TEST(TSShapeLoaderTest, SecondBoundsNodeAndProgress)
{
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript(
       "$loaderProgress = \"\";"
       "function updateTSShapeLoadProgress(%fraction, %text)"
       "{ $loaderProgress = $loaderProgress @ %fraction @ \"=\" @ %text @ \";\"; return 7; }");
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->withMesh("box2")->withMesh("cone2");
   loader.topLevel.push_back(root);
   LoaderTestNode* bounds = new LoaderTestNode("bounds");
   bounds->at(Point3F(0, 0, -4))->withMesh("boundsBox");
   loader.topLevel.push_back(bounds);
   loader.topLevel.push_back((new LoaderTestNode("bounds"))->at(Point3F(9, 9, 9))->withMesh("otherBox"));
   std::unique_ptr<TSShape> shape = build(loader);
   const std::string progress = Con::readVariable("$loaderProgress");
   Con::evaluateScript("function updateTSShapeLoadProgress(%fraction, %text) {}");
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(capture.contains("More than one bounds node found"));
   // The first bounds node's triangle where it stands: (0..1, 0..1, -4); the second one's is at 9.
   EXPECT_NEAR(shape->bounds.maxExtents.x, 1.0f, 1e-4f);
   EXPECT_NEAR(shape->bounds.minExtents.z, -4.0f, 1e-4f);
   EXPECT_NEAR(shape->bounds.maxExtents.z, -4.0f, 1e-4f);

   EXPECT_EQ(progress, "0.272727=Enumerating scene...;"
                       "0.363636=Generating subshapes... (1 of 1);"
                       "0.545455=Generating initial mesh and node states... (1 of 2);"
                       "0.590909=Generating initial mesh and node states... (2 of 2);"
                       "0.909091=Initialising shape...;");
}

namespace
{
/// A skin of one triangle with two bone handles: one for a node of the scene, one for a node the
/// scene lacks.
class LoaderTestSkin : public LoaderTestMesh
{
public:
   LoaderTestSkin(const char* name, LoaderTestNode* node, LoaderTestNode* bone)
       : LoaderTestMesh(name, node), mBone(bone)
   {
   }
   bool isSkin() override { return true; }
   void loadSkinData() override
   {
      boneNodes.push_back(new LoaderTestNode("elsewhere"));
      LoaderTestNode* handle = new LoaderTestNode("handle");
      handle->standsFor = mBone;
      boneNodes.push_back(handle);
      bindTransforms.setSize(2);
      for (S32 v = 0; v < 3; v++)
      {
         skinVertices.push_back(v);
         skinBoneSlots.push_back(1);
         skinWeights.push_back(1.0f);
      }
   }

private:
   LoaderTestNode* mBone;
};
} // namespace

// Skin bones map onto the loader's nodes by isSameNode; a bone no node matches maps to node 0 with a
// warning. The first captured frame is the bind pose.
TEST(TSShapeLoaderTest, SkinBonesMapOntoTheShapesNodes)
{
   VL2Test::ConsoleCapture capture;
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   LoaderTestNode* arm = (new LoaderTestNode("arm", root))->at(Point3F(0, 0, 2));
   auto* body = new LoaderTestNode("body", root);
   body->adoptMesh(new LoaderTestSkin("body", body, arm));
   loader.topLevel.push_back(root);
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(capture.contains("Could not find bone 0. Defaulting to first node"));
   EXPECT_FALSE(capture.contains("Could not find bone 1."));
   TSSkinMesh* skin = nullptr;
   for (TSMesh* mesh : shape->meshes)
      if (mesh && mesh->kind() == TSMesh::SkinKind)
         skin = static_cast<TSSkinMesh*>(mesh);
   ASSERT_NE(skin, nullptr);
   ASSERT_EQ(skin->boneNodes.size(), 2u);
   EXPECT_EQ(skin->boneNodes[0], 0);
   EXPECT_EQ(skin->boneNodes[1], shape->findNode("arm"));
   EXPECT_EQ(skin->bindPositions.size(), 3u);
}

TEST(TSShapeLoaderTest, NameConventions)
{
   struct Row
   {
      const char* name;
      bool billboard, zAxis, bounds, dummy, sequence;
   };
   const Row rows[] = {
       {"bb::tree", true, false, false, false, false},    {"Bb_Tree", true, false, false, false, false},
       {"BBZ_pole", true, true, false, false, false},     {"BBX", false, false, false, false, false},
       {"Bounds", false, false, true, false, false},      {"bounds2", false, false, false, false, false},
       {"DUMMY7", false, false, false, true, false},      {"SequenceWalk", false, false, false, false, true},
       {"MySequence", false, false, false, false, false},
   };
   for (const Row& row : rows)
   {
      LoaderTestNode node(row.name);
      EXPECT_EQ(node.isBillboard(), row.billboard) << row.name;
      EXPECT_EQ(node.isBillboardZAxis(), row.zAxis) << row.name;
      EXPECT_EQ(node.isBounds(), row.bounds) << row.name;
      EXPECT_EQ(node.isDummy(), row.dummy) << row.name;
      EXPECT_EQ(node.isSequenceNode(), row.sequence) << row.name;
   }
   LoaderTestNode node("box");
   node.withMesh("box");
   EXPECT_EQ(node.childAt(-1), nullptr);
   EXPECT_EQ(node.meshAt(node.meshCount()), nullptr);
   EXPECT_NE(node.meshAt(0), nullptr);
   F32 value = 7.0f;
   node.floatProperty("missing", value);
   EXPECT_EQ(value, 7.0f);
}

TEST(TSShapeLoaderTest, UniqueNameSuffixes)
{
   const std::pair<U32, const char*> rows[] = {{1, "nameB"}, {15, "nameP"}, {16, "nameAB"}, {17, "nameBB"}};
   for (const auto& row : rows)
   {
      U32 tries = 0;
      StringTableEntry name =
          TSShapeLoader::makeUniqueName("name", [&](StringTableEntry) { return tries++ == row.first; });
      EXPECT_STRCASEEQ(name, row.second);
   }
}

TEST(TSShapeLoaderTest, DegenerateTriangleNormalsPointUp)
{
   LoaderTestNode node("n");
   LoaderTestMesh mesh("m", &node);
   mesh.points.push_back(Point3F(0, 0, 0));
   mesh.points.push_back(Point3F(1, 0, 0));
   mesh.points.push_back(Point3F(2, 0, 0));
   TSPrimitive p;
   p.indexCount = 3;
   mesh.primitives.push_back(p);
   mesh.indices.push_back(0), mesh.indices.push_back(1), mesh.indices.push_back(2);
   // An index beyond the points adds nothing and reads nothing.
   mesh.indices.push_back(9);
   mesh.rebuildNormals();
   ASSERT_EQ(mesh.normals.size(), 3u);
   for (const Point3F& n : mesh.normals)
      EXPECT_EQ(n, Point3F(0, 0, 1));
}

namespace
{
/// A skin posed by hand: its lists are filled by the test.
class LoaderTestBoundsSkin : public LoaderTestMesh
{
public:
   using LoaderTestMesh::LoaderTestMesh;
   bool isSkin() override { return true; }
};
} // namespace

// A mesh's bounds drop the scale of its transform; a skin's are its bind pose moved by its bones
// (scale dropped too), the points past the bind points counting as they are.
TEST(TSShapeLoaderTest, MeshBoundsPoseSkinsAndDropTheScale)
{
   LoaderTestNode node("n");
   node.at(Point3F(10, 0, 0))->scaledBy(2);
   LoaderTestMesh rigid("rigid", &node);
   for (const Point3F& p : {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)})
      rigid.points.push_back(p);
   Box3F box;
   rigid.computeBounds(box);
   EXPECT_EQ(box.minExtents, Point3F(10, 0, 0));
   EXPECT_EQ(box.maxExtents, Point3F(11, 1, 0));

   LoaderTestNode bone("bone");
   bone.at(Point3F(0, 0, 2))->scaledBy(3);
   LoaderTestBoundsSkin skin("skin", &node);
   skin.boneNodes.push_back(&bone);
   skin.bindTransforms.push_back(MatrixF());
   skin.bindPoints.push_back(Point3F(1, 0, 0));
   skin.bindPoints.push_back(Point3F(0, 1, 0));
   for (const Point3F& p : {Point3F(9, 9, 9), Point3F(9, 9, 9), Point3F(-1, -1, -1)})
      skin.points.push_back(p);
   for (U32 v = 0; v < 2; v++)
   {
      skin.skinVertices.push_back(S32(v));
      skin.skinBoneSlots.push_back(0);
      skin.skinWeights.push_back(v == 0 ? 0.5f : 1.0f);
   }
   skin.computeBounds(box);
   // Vertex 0: half of (1, 0, 2); vertex 1: (0, 1, 2); vertex 2 as captured.
   EXPECT_EQ(box.minExtents, Point3F(-1, -1, -1));
   EXPECT_EQ(box.maxExtents, Point3F(0.5f, 1, 2));
   skin.boneNodes.clear();
}

TEST(TSShapeLoaderTest, ObjectNamesIgnoreCaseAndGetLetters)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   new LoaderTestNode("a", root);
   root->withMesh("box2")->withMesh("Box2");
   loader.topLevel.push_back(root);
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->objects.size(), 2u);
   std::set<std::string> names = {shape->objectName(0), shape->objectName(1)};
   EXPECT_TRUE(names.count("box") || names.count("Box"));
   EXPECT_TRUE(names.count("BoxB") || names.count("boxB"));
   EXPECT_EQ(detailSizeOf(*shape, "detail2"), 2);
}

TEST(TSShapeLoaderTest, CollisionSizesAndDetailNames)
{
   struct Row
   {
      const char* mesh;
      const char* detail;
      S32 size;
   };
   const Row rows[] = {{"Collision-1", "Collision-1", -1},
                       {"Collision3", "Collision-3", -3},
                       {"ColBox3", "detail3", 3},
                       {"ColBox-3", "Collision-3", -3},
                       {"LOSCol9", "LOS-9", -9}};
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      LoaderTestLoader loader;
      LoaderTestNode* root = new LoaderTestNode("root");
      root->withMesh(row.mesh);
      loader.topLevel.push_back(root);
      std::unique_ptr<TSShape> shape = build(loader);
      ASSERT_NE(shape, nullptr) << row.mesh;
      EXPECT_EQ(detailSizeOf(*shape, row.detail), row.size) << row.mesh;
      EXPECT_TRUE(capture.contains("has no matching detail")) << row.mesh;
   }
}

TEST(TSShapeLoaderTest, AShapesHeaderAndItsSmallestVisibleDetail)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->withMesh("box10")->withMesh("box2")->withMesh("Collision-1");
   loader.topLevel.push_back(root);
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->exporterVersion, 124);
   EXPECT_EQ(shape->readVersion, 24);
   EXPECT_EQ(shape->flags, 0u);
   // A collision level is never drawn: the smallest drawn level is detail2.
   ASSERT_GE(shape->smallestDetail, 0);
   EXPECT_EQ(detailName(*shape, U32(shape->smallestDetail)), "detail2");
   EXPECT_EQ(shape->smallestSize, 2.0f);
}

TEST(TSShapeLoaderTest, DetailNodes)
{
   {
      LoaderTestLoader loader;
      LoaderTestNode* root = new LoaderTestNode("root");
      root->withMesh("box2");
      new LoaderTestNode("nulldetail10", root);
      new LoaderTestNode("NullDetail20", root);
      loader.topLevel.push_back(root);
      std::unique_ptr<TSShape> shape = build(loader);
      ASSERT_NE(shape, nullptr);
      EXPECT_EQ(detailSizeOf(*shape, "detail10"), 10);
      EXPECT_EQ(detailSizeOf(*shape, "detail20"), -12345);
   }
   {
      LoaderTestLoader loader;
      LoaderTestNode* root = new LoaderTestNode("root");
      root->withMesh("box2");
      new LoaderTestNode("BB::tree50", root);
      LoaderTestNode* custom = new LoaderTestNode("BB::bush40", root);
      custom->properties["BB::DIM"] = 128;
      custom->properties["BB::INCLUDE_POLES"] = 0;
      loader.topLevel.push_back(root);
      std::unique_ptr<TSShape> shape = build(loader);
      ASSERT_NE(shape, nullptr);
      const S32 tree = shape->findDetailByName(shape->findName("bbDetail50"));
      ASSERT_GE(tree, 0);
      const TSShape::Detail& level = shape->detailLevels[tree];
      EXPECT_EQ(level.subShape, -1);
      EXPECT_EQ(level.equatorSteps, 4);
      EXPECT_EQ(level.polarSteps, 0);
      EXPECT_EQ(level.polarAngle, 0.0f);
      EXPECT_EQ(level.imposterDetail, 0);
      EXPECT_EQ(level.imposterDimension, 64);
      EXPECT_EQ(level.includePoles, 1);
      const S32 bush = shape->findDetailByName(shape->findName("bbDetail40"));
      ASSERT_GE(bush, 0);
      EXPECT_EQ(shape->detailLevels[bush].imposterDimension, 128);
      EXPECT_EQ(shape->detailLevels[bush].includePoles, 0);
   }
}

TEST(TSShapeLoaderTest, MissingSizesGetEmptySlots)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->withMesh("rock100")->withMesh("rock10");
   LoaderTestNode* other = new LoaderTestNode("other", root);
   other->withMesh("tree100")->withMesh("tree50")->withMesh("tree10");
   loader.topLevel.push_back(root);
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->detailLevels.size(), 3u);
   const S32 rock = shape->findObject("rock");
   ASSERT_GE(rock, 0);
   const TSShape::Object& object = shape->objects[rock];
   ASSERT_EQ(object.meshCount, 3);
   EXPECT_NE(shape->meshes[object.firstMesh], nullptr);
   EXPECT_EQ(shape->meshes[object.firstMesh + 1], nullptr);
   EXPECT_NE(shape->meshes[object.firstMesh + 2], nullptr);
   EXPECT_TRUE(shape->validate());
}

TEST(TSShapeLoaderTest, NoMeshesGivesTheDummyObjectAndUnitBounds)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   new LoaderTestNode("child", root);
   loader.topLevel.push_back(root);
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->detailLevels.size(), 1u);
   EXPECT_EQ(detailName(*shape, 0), "detail2");
   ASSERT_EQ(shape->objects.size(), 1u);
   EXPECT_STREQ(shape->objectName(0), "dummy");
   EXPECT_EQ(shape->bounds.minExtents, Point3F(-0.5f, -0.5f, -0.5f));
   EXPECT_EQ(shape->bounds.maxExtents, Point3F(0.5f, 0.5f, 0.5f));
   EXPECT_NEAR(shape->radius, 0.866f, 0.001f);
}

TEST(TSShapeLoaderTest, NodesBeyondTheLimitAreDropped)
{
   VL2Test::ConsoleCapture capture;
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->withMesh("box2");
   for (U32 i = 1; i < TSShapeLoader::MaxNodes - 1; i++)
      new LoaderTestNode(("n" + std::to_string(i) + "x").c_str(), root);
   LoaderTestNode* last = new LoaderTestNode("lastKept", root);
   LoaderTestNode* dropped = new LoaderTestNode("dropped", root);
   new LoaderTestNode("droppedChild", dropped);
   dropped->withMesh("droppedMesh");
   (void)last;
   loader.topLevel.push_back(root);
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->nodes.size(), TSShapeLoader::MaxNodes);
   EXPECT_EQ(shape->findNode("lastKept"), S32(TSShapeLoader::MaxNodes) - 1);
   EXPECT_LT(shape->findNode("dropped"), 0);
   EXPECT_LT(shape->findObject("droppedMesh"), 0);
   EXPECT_TRUE(capture.contains("maximum node count (2048)"));
}

// A document of thousands of nodes of one name (a hostile or carelessly copied one) names them as
// the suffix rule says, each search going on where the last stopped; a name another node already
// took is still passed over.
TEST(TSShapeLoaderTest, ManyNodesOfOneNameTakeTheSuffixesInTurn)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->withMesh("box2");
   // "nC" taken first by a node of that name: the third "n" skips it.
   new LoaderTestNode("nC", root);
   for (U32 i = 0; i < TSShapeLoader::MaxNodes - 2; i++)
      new LoaderTestNode("n", root);
   loader.topLevel.push_back(root);
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->nodes.size(), TSShapeLoader::MaxNodes);
   const auto nameOf = [&](U32 node) { return std::string(shape->nodeName(S32(node))); };
   EXPECT_EQ(nameOf(1), "nC");
   EXPECT_EQ(nameOf(2), "n");
   EXPECT_EQ(nameOf(3), "nB");
   EXPECT_EQ(nameOf(4), "nD") << "the name another node took is passed over";
   EXPECT_EQ(nameOf(17), "nAB") << "suffix 16, after the skipped one";
   std::set<std::string> names;
   for (U32 i = 0; i < shape->nodes.size(); i++)
      EXPECT_TRUE(names.insert(nameOf(i)).second) << nameOf(i);
}

TEST(TSShapeLoaderTest, NodesAndMeshesTakeTheirPlaces)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->at(Point3F(0, 0, 2));
   LoaderTestNode* arm = new LoaderTestNode("arm", root);
   arm->at(Point3F(1, 0, 0))->withMesh("hand");
   loader.topLevel.push_back(root);
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->nodes.size(), 2u);
   EXPECT_EQ(shape->nodes[1].parentIndex, 0);
   EXPECT_EQ(shape->rootPoseTranslations[0], Point3F(0, 0, 2));
   EXPECT_EQ(shape->rootPoseTranslations[1], Point3F(1, 0, 0));
   const S32 hand = shape->findObject("hand");
   ASSERT_GE(hand, 0);
   EXPECT_EQ(shape->objects[hand].nodeIndex, 1);
   // The mesh is kept in its node's frame; the shape's bounds are in shape space.
   TSMesh* mesh = shape->meshes[shape->objects[hand].firstMesh];
   ASSERT_NE(mesh, nullptr);
   EXPECT_EQ(mesh->positions[1], Point3F(1, 0, 0));
   EXPECT_NEAR(shape->bounds.minExtents.x, 1.0f, 1e-5f);
   EXPECT_NEAR(shape->bounds.minExtents.z, 2.0f, 1e-5f);
   EXPECT_TRUE(shape->validate());
}

TEST(TSShapeLoaderTest, FormatTexts)
{
   // The start-up module registered the two shape formats (and the COLLADA module its two).
   const String extensions = TSShapeLoader::shapeFormatExtensions();
   const String filters = TSShapeLoader::shapeFormatFilters();
   if (extensions.byteLength() == 0)
   {
      TSShapeLoader::registerShapeFormat("Korvex DTS", "dts");
      TSShapeLoader::registerShapeFormat("Korvex DSQ", "dsq");
   }
   EXPECT_TRUE(std::string(TSShapeLoader::shapeFormatExtensions().chars()).rfind("*.dts\t*.dsq\t", 0) == 0);
   EXPECT_TRUE(std::string(TSShapeLoader::shapeFormatFilters().chars())
                   .rfind("Korvex DTS|*.dts|Korvex DSQ|*.dsq|", 0) == 0);
}

namespace
{
/// A shape of a still node "root", a node "slider" moving along x by the time, and a node "grower"
/// scaled by (1 + t, 1 + t, 1 + t · 'stretch').
std::unique_ptr<TSShape> buildAnimated(std::vector<AppSequence*> clips, F32 stretch = 1.0f,
                                       bool bounds = false)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->withMesh("box2");
   LoaderTestNode* slider = new LoaderTestNode("slider", root);
   slider->animation = [](F32 t)
   {
      MatrixF m;
      m.setPosition(Point3F(t, 0, 0));
      return m;
   };
   LoaderTestNode* grower = new LoaderTestNode("grower", root);
   grower->animation = [stretch](F32 t)
   {
      MatrixF m;
      m.scale(Point3F(1 + t, 1 + t, 1 + t * stretch));
      return m;
   };
   loader.topLevel.push_back(root);
   if (bounds)
   {
      LoaderTestNode* boundsNode = new LoaderTestNode("bounds");
      boundsNode->animation = [](F32 t)
      {
         MatrixF m;
         m.setPosition(Point3F(0, t, 0));
         return m;
      };
      loader.topLevel.push_back(boundsNode);
   }
   loader.clips = clips;
   return build(loader);
}
} // namespace

TEST(TSShapeLoaderTest, SequencesStoreOnlyWhatMoves)
{
   std::unique_ptr<TSShape> shape = buildAnimated({new LoaderTestSequence("walk", 0, 1, 30)});
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->sequences().size(), 1u);
   const TSShape::Sequence& walk = shape->sequences()[0];
   // Interned: the process keeps the first spelling of the name it met.
   EXPECT_EQ(VL2Test::lowerCase(shape->nameAt(walk.nameIndex)), "walk");
   EXPECT_EQ(walk.numKeyframes, 31);
   EXPECT_EQ(walk.sourceStart, 0);
   EXPECT_EQ(walk.sourceEnd, 30);
   EXPECT_EQ(walk.sourceTotal, 31);
   const S32 slider = shape->findNode("slider"), grower = shape->findNode("grower"),
             root = shape->findNode("root");
   EXPECT_TRUE(walk.translationMatters.test(slider));
   EXPECT_FALSE(walk.translationMatters.test(root));
   EXPECT_FALSE(walk.rotationMatters.test(slider));
   EXPECT_TRUE(walk.scaleMatters.test(grower));
   EXPECT_EQ(walk.flags & TSShape::AnyScale, U32(TSShape::UniformScale));
   EXPECT_EQ(shape->keyTranslations().size(), 31u);
   EXPECT_NEAR(shape->keyTranslations()[15].x, 0.5f, 1e-5f);
   EXPECT_EQ(shape->keyUniformScales().size(), 31u);
   EXPECT_EQ(walk.numGroundFrames, 0);
   EXPECT_EQ(walk.flags & TSShape::MakePath, 0u);
   EXPECT_TRUE(shape->validate());

   // A node scaled unevenly makes the sequence's scale aligned.
   std::unique_ptr<TSShape> aligned = buildAnimated({new LoaderTestSequence("grow", 0, 1, 10)}, 1.5f);
   ASSERT_NE(aligned, nullptr);
   EXPECT_EQ(aligned->sequences()[0].flags & TSShape::AnyScale, U32(TSShape::AlignedScale));
   EXPECT_EQ(aligned->keyAlignedScales().size(), 11u);
}

TEST(TSShapeLoaderTest, SequenceEdgeCases)
{
   LoaderTestSequence* still = new LoaderTestSequence("still", 0.5f, 0.5f, 30);
   LoaderTestSequence* ground = new LoaderTestSequence("ground", 0, 2, 15);
   ground->triggers.push_back({1u, 0.25f});
   ground->triggers.push_back({0x80000001u, 0.75f});
   ground->triggers.push_back({2u, 0.5f});
   VL2Test::ConsoleCapture capture;
   std::unique_ptr<TSShape> shape = buildAnimated(
       {still, ground, new LoaderTestSequence("endless", 0, 1e9f, 30),
        new LoaderTestSequence("backwards", 2, 1, 30), new LoaderTestSequence("nan", 0, std::nanf(""), 30),
        // One keyframe at a rate of 0, but ten ground frames a second for a billion seconds.
        new LoaderTestSequence("groundless", 0, 1e9f, 0)},
       1.0f, true);
   ASSERT_NE(shape, nullptr);
   // Unusable clips are skipped with a warning naming them.
   ASSERT_EQ(shape->sequences().size(), 2u);
   for (const char* name : {"endless", "backwards", "nan", "groundless"})
      EXPECT_TRUE(capture.contains(std::string("Sequence \"") + name + "\" is skipped")) << name;

   const TSShape::Sequence& s0 = shape->sequences()[0];
   EXPECT_EQ(s0.numKeyframes, 1);
   EXPECT_EQ(s0.startTime, 0.5f) << "the clip's start in the tool";
   EXPECT_FALSE(s0.translationMatters.test(shape->findNode("slider")));
   EXPECT_EQ(s0.numGroundFrames, 0);
   EXPECT_NE(s0.flags & TSShape::MakePath, 0u);

   const TSShape::Sequence& s1 = shape->sequences()[1];
   EXPECT_EQ(s1.numGroundFrames, 20);
   EXPECT_NEAR(shape->groundTranslations()[s1.firstGroundFrame + 19].y, 2.0f, 1e-4f);
   ASSERT_EQ(s1.numTriggers, 3);
   // Bit 30 marks the triggers whose states some "on" trigger shares.
   EXPECT_EQ(shape->triggers()[s1.firstTrigger].state, 0x40000001u);
   EXPECT_EQ(shape->triggers()[s1.firstTrigger + 1].state, 0xC0000001u);
   EXPECT_EQ(shape->triggers()[s1.firstTrigger + 2].state, 0x40000002u);
   EXPECT_TRUE(shape->validate());
}

namespace
{
/// A clip whose blend keyframes are taken relative to the pose at a chosen time.
class BlendTestSequence : public LoaderTestSequence
{
public:
   BlendTestSequence(const char* name, F32 reference)
       : LoaderTestSequence(name, 0, 1, 10, TSShape::Blend), mReference(reference)
   {
   }
   F32 blendReferenceTime() override { return mReference; }

private:
   F32 mReference;
};

/// A node under 'parent' animated by 'animation'.
LoaderTestNode* animatedNode(const char* name, LoaderTestNode* parent, std::function<MatrixF(F32)> animation)
{
   LoaderTestNode* node = new LoaderTestNode(name, parent);
   node->animation = std::move(animation);
   return node;
}

/// A node turning about z until its rotation's z component reaches 'component' at t = 1.
std::function<MatrixF(F32)> turningTo(F32 component)
{
   const F32 angle = 2.0f * std::asin(component);
   return [angle](F32 t) { return MatrixF(EulerAnglesF(0, 0, angle * t)); };
}

/// A node scaled by the scale the function gives at each time.
std::function<MatrixF(F32)> scaledBy(std::function<Point3F(F32)> scale)
{
   return [scale](F32 t)
   {
      MatrixF m;
      m.scale(scale(t));
      return m;
   };
}

/// A shape of a still root with a mesh and the children the function adds, with the clips given.
std::unique_ptr<TSShape> buildWith(std::vector<AppSequence*> clips,
                                   const std::function<void(LoaderTestNode*)>& add)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->withMesh("box3");
   add(root);
   loader.topLevel.push_back(root);
   loader.clips = clips;
   return build(loader);
}
} // namespace

TEST(TSShapeLoaderTest, NodeTestsUseTheirThresholdsAndTheFirstDecidingKeyframe)
{
   std::unique_ptr<TSShape> shape =
       buildWith({new LoaderTestSequence("turn", 0, 1, 10)},
                 [](LoaderTestNode* root)
                 {
                    animatedNode("nudged", root, turningTo(0.00005f));
                    animatedNode("turned", root, turningTo(0.0002f));
                    // Uniform at its first scaled keyframe, uneven later.
                    animatedNode("swelling", root,
                                 scaledBy([](F32 t) { return Point3F(1 + t, 1 + t, t > 0.5f ? 3 : 1 + t); }));
                 });
   ASSERT_NE(shape, nullptr);
   const TSShape::Sequence& turn = shape->sequences()[0];
   EXPECT_FALSE(turn.rotationMatters.test(shape->findNode("nudged")));
   EXPECT_TRUE(turn.rotationMatters.test(shape->findNode("turned")));
   EXPECT_EQ(shape->keyRotations().size(), 11u);
   EXPECT_TRUE(turn.scaleMatters.test(shape->findNode("swelling")));
   EXPECT_EQ(turn.flags & TSShape::AnyScale, U32(TSShape::UniformScale));
   ASSERT_EQ(shape->keyUniformScales().size(), 11u);
   // A uniform key is the mean of the three factors: (2, 2, 3) at the last keyframe.
   EXPECT_NEAR(shape->keyUniformScales()[10], 7.0f / 3.0f, 1e-4f);

   // One uniform and one aligned node: both go to the aligned table.
   std::unique_ptr<TSShape> mixed =
       buildWith({new LoaderTestSequence("grow", 0, 1, 10)},
                 [](LoaderTestNode* root)
                 {
                    animatedNode("even", root, scaledBy([](F32 t) { return Point3F(1 + t, 1 + t, 1 + t); }));
                    animatedNode("uneven", root, scaledBy([](F32 t) { return Point3F(1 + t, 1, 1); }));
                 });
   ASSERT_NE(mixed, nullptr);
   EXPECT_EQ(mixed->sequences()[0].flags & TSShape::AnyScale, U32(TSShape::AlignedScale));
   EXPECT_EQ(mixed->keyAlignedScales().size(), 22u);
   EXPECT_EQ(mixed->keyUniformScales().size(), 0u);
}

TEST(TSShapeLoaderTest, BlendKeyframesAreRelativeToTheReferencePose)
{
   // Held still away from its default pose: a plain clip sees it turned, a blend clip sees nothing
   // move relative to the reference, so it stores zero translations against its default (3, 0, 0).
   std::unique_ptr<TSShape> shape =
       buildWith({new LoaderTestSequence("plain", 0, 1, 10), new BlendTestSequence("blend", 0.5f)},
                 [](LoaderTestNode* root)
                 {
                    LoaderTestNode* held =
                        animatedNode("held", root,
                                     [](F32) { return MatrixF(EulerAnglesF(0, 0, 1.0f), Point3F(3, 0, 0)); });
                    held->at(Point3F(3, 0, 0));
                 });
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->sequences().size(), 2u);
   const S32 held = shape->findNode("held");
   const TSShape::Sequence& plain = shape->sequences()[0];
   EXPECT_TRUE(plain.rotationMatters.test(held));
   EXPECT_FALSE(plain.translationMatters.test(held));

   const TSShape::Sequence& blend = shape->sequences()[1];
   EXPECT_FALSE(blend.rotationMatters.test(held));
   ASSERT_TRUE(blend.translationMatters.test(held));
   ASSERT_EQ(shape->keyTranslations().size(), U32(blend.baseTranslation + 11));
   for (S32 k = 0; k < 11; k++)
      EXPECT_NEAR(shape->keyTranslations()[blend.baseTranslation + k].len(), 0.0f, 1e-5f) << k;
}

namespace
{
/// A mesh whose visibility every clip animates: a quarter at any clip time.
class FadingMesh : public LoaderTestMesh
{
public:
   using LoaderTestMesh::LoaderTestMesh;
   F32 visibilityAt(F32 time) override { return time >= 0.0f ? 0.25f : 1.0f; }
   bool animatesVisibility(AppSequence*) override { return true; }
};
} // namespace

TEST(TSShapeLoaderTest, AOneKeyframeClipStillStoresItsVisibility)
{
   LoaderTestLoader loader;
   LoaderTestNode* root = new LoaderTestNode("root");
   root->adoptMesh(new FadingMesh("box2", root));
   loader.topLevel.push_back(root);
   loader.clips = {new LoaderTestSequence("blink", 0.5f, 0.5f, 30)};
   std::unique_ptr<TSShape> shape = build(loader);
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->sequences().size(), 1u);
   const TSShape::Sequence& blink = shape->sequences()[0];
   EXPECT_EQ(blink.numKeyframes, 1);
   ASSERT_TRUE(blink.visMatters.test(0));
   ASSERT_EQ(shape->objectStates.size(), U32(blink.baseObjectState + 1));
   EXPECT_EQ(shape->objectStates[blink.baseObjectState].visibility, 0.25f);
   EXPECT_EQ(blink.dirtyFlags, U32(TSShape::VisDirty));
}

TEST(TSShapeLoaderTest, KeyframeCountsRoundTheFramesInSinglePrecision)
{
   // The frame count is the rate times the duration in single precision, plus a half, cut: a
   // duration stored just below a half frame rounds up as it does in single precision.
   const struct
   {
      F32 end;
      S32 rate;
      S32 keyframes;
   } cases[] = {{1.0f, 30, 31}, {7.135f, 100, 715}, {3.1125f, 120, 375}, {0.0f, 30, 1}};
   std::vector<AppSequence*> clips;
   for (const auto& row : cases)
      clips.push_back(new LoaderTestSequence("clip", 0.0f, row.end, row.rate));
   std::unique_ptr<TSShape> shape = buildWith(clips, [](LoaderTestNode*) {});
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->sequences().size(), std::size(cases));
   for (U32 i = 0; i < std::size(cases); i++)
   {
      const TSShape::Sequence& sequence = shape->sequences()[i];
      EXPECT_EQ(sequence.numKeyframes, cases[i].keyframes) << cases[i].end << " at " << cases[i].rate;
      EXPECT_EQ(sequence.sourceEnd, cases[i].keyframes - 1) << cases[i].end;
      EXPECT_EQ(sequence.sourceTotal, cases[i].keyframes) << cases[i].end;
   }
}
