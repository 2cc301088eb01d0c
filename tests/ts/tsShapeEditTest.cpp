// Editing a loaded shape in place: renames, nodes, objects, meshes, detail levels, imposters and
// sequences, each checked against the shape's index rules and against the animation of what the
// edit did not touch.

#include "console/console.h"
#include "support/machineRootMount.h"
#include "support/outsideReaders.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace
{
using namespace TSShapeTest;

/// Every node's key transform in every sequence and keyframe, by node and sequence name.
typedef std::map<std::string, MatrixF> PoseTable;

PoseTable poses(const TSShape& shape)
{
   PoseTable table;
   for (U32 s = 0; s < shape.sequences().size(); s++)
   {
      const TSShape::Sequence& sequence = shape.sequences()[s];
      for (U32 n = 0; n < shape.nodes.size(); n++)
         for (S32 k = 0; k < sequence.numKeyframes; k++)
         {
            MatrixF m;
            shape.nodeKeyTransform(S32(n), sequence, k, m);
            table[std::string(shape.sequenceName(S32(s))) + "/" + shape.nodeName(S32(n)) + "/" +
                  std::to_string(k)] = m;
         }
   }
   return table;
}

/// The nodes left in 'after' animate as they did in 'before'.
void expectSamePoses(const PoseTable& before, const PoseTable& after)
{
   U32 compared = 0;
   for (const auto& [key, matrix] : after)
   {
      auto found = before.find(key);
      if (found == before.end())
         continue;
      compared++;
      for (U32 i = 0; i < 16; i++)
         EXPECT_NEAR(found->second[i], matrix[i], 1e-5f) << key;
   }
   EXPECT_GT(compared, 0u);
}

bool hasName(const TSShape& shape, const char* text)
{
   return shape.findName(text) >= 0;
}

/// The sequences of a description (the tool's JSON) written as the DSQ file 'stem'.dsq of the
/// folder; empty when the tool fails.
std::string writeDsq(const VL2Test::TempFolder& folder, const std::string& stem, const char* description)
{
   folder.write(stem + ".json", description);
   const std::string path = folder.file(stem + ".dsq");
   return runDtsfix({"dsq", folder.file(stem + ".json"), "24", path}) == 0 ? path : std::string();
}

/// The mesh an object holds for the detail level of that size (mesh names cannot reach size -1:
/// a name ending in -1 means slot 0).
const TSMesh* meshAtLevel(const TSShape& shape, const char* objectName, S32 size)
{
   const S32 object = shape.findObject(objectName);
   if (object < 0)
      return nullptr;
   Vector<S32> details;
   shape.collectSubShapeDetails(shape.subShapeOfObject(object), details);
   const TSShape::Object& record = shape.objects[object];
   for (U32 k = 0; k < details.size() && S32(k) < record.meshCount; k++)
      if (shape.detailLevels[details[k]].size == F32(size))
         return shape.meshes[record.firstMesh + k];
   return nullptr;
}

class TSShapeEditTest : public ::testing::Test
{
protected:
   std::unique_ptr<TSShape> shape = makeFixtureShape();
   VL2Test::ConsoleCapture console;
};

// --- names ------------------------------------------------------------------------------------------------

TEST_F(TSShapeEditTest, RenamesFollowTheRulesOfEachList)
{
   struct Case
   {
      const char* list;
      const char* from;
      const char* to;
      bool result;
      const char* message;
   };
   const Case cases[] = {
       {"node", "root", "ROOT", true, ""},
       {"node", "root", "mid", false, "TSShape::rename: 'mid' is already in use"},
       {"node", "nothere", "x", false, "TSShape::rename: Could not find 'nothere'"},
       {"object", "Box", "root", true, ""},
       {"object", "Panel", "Box", false, "TSShape::rename: 'Box' is already in use"},
       {"detail", "detail8", "medium", true, ""},
       {"sequence", "walk", "run", true, ""},
       {"sequence", "wave", "walk", false, "TSShape::rename: 'walk' is already in use"},
   };
   for (const Case& c : cases)
   {
      auto edited = makeFixtureShape();
      console.clear();
      const U32 namesBefore = edited->names.size();
      const std::string list = c.list;
      bool ok = false;
      if (list == "node")
         ok = edited->renameNode(c.from, c.to);
      else if (list == "object")
         ok = edited->renameObject(c.from, c.to);
      else if (list == "detail")
         ok = edited->renameDetail(c.from, c.to);
      else
         ok = edited->renameSequence(c.from, c.to);
      EXPECT_EQ(ok, c.result) << c.list << " " << c.from;
      if (c.message[0])
      {
         EXPECT_TRUE(console.contains(c.message)) << c.message;
      }
      else
      {
         EXPECT_TRUE(console.lines().empty());
      }
      if (!ok)
      {
         EXPECT_EQ(edited->names.size(), namesBefore);
      }
   }

   // The old name leaves 'names' when nothing else holds it, and the indices above it drop by one.
   const S32 waveIndex = shape->findName("wave");
   ASSERT_TRUE(shape->renameSequence("walk", "stroll"));
   EXPECT_FALSE(hasName(*shape, "walk"));
   EXPECT_EQ(shape->findName("wave"), waveIndex - 1);
   EXPECT_EQ(shape->sequences()[1].nameIndex, waveIndex - 1);
   EXPECT_EQ(shape->findSequence("stroll"), 0);

   // A name another list still uses stays.
   ASSERT_TRUE(shape->renameObject("Box", "root"));
   ASSERT_TRUE(shape->renameObject("root", "Crate"));
   EXPECT_TRUE(hasName(*shape, "root"));
   EXPECT_EQ(shape->findNode("root"), 0);
}

// --- nodes ------------------------------------------------------------------------------------------------

TEST_F(TSShapeEditTest, AddNodeGoesAtTheEndOfItsSubshapeUpToTheLimit)
{
   const PoseTable before = poses(*shape);
   ASSERT_TRUE(shape->addNode("extra", "", Point3F(1, 2, 3), RotationQuatF()));
   ASSERT_TRUE(shape->addNode("hand", "mid", Point3F(0, 0, 1), RotationQuatF()));
   EXPECT_EQ(shape->findNode("extra"), 3);
   EXPECT_EQ(shape->nodes[3].parentIndex, -1);
   EXPECT_EQ(shape->findNode("hand"), 4);
   EXPECT_EQ(shape->nodes[4].parentIndex, 1);
   EXPECT_EQ(shape->subShapeNodeCount[0], 5);
   EXPECT_EQ(shape->rootPoseTranslations[3], Point3F(1, 2, 3));
   EXPECT_FALSE(shape->sequences()[0].rotationMatters.test(3));
   expectSamePoses(before, poses(*shape));

   EXPECT_FALSE(shape->addNode("extra", "", Point3F(0, 0, 0), RotationQuatF()));
   EXPECT_TRUE(console.contains("TSShape::addNode: extra already exists!"));
   EXPECT_FALSE(shape->addNode("lost", "nobody", Point3F(0, 0, 0), RotationQuatF()));
   EXPECT_TRUE(console.contains("TSShape::addNode: Could not find parent node 'nobody'"));

   shape->nodes.setSize(TSShape::MaxNodes);
   EXPECT_FALSE(shape->addNode("oneTooMany", "", Point3F(0, 0, 0), RotationQuatF()));
   EXPECT_TRUE(console.contains("TSShape::addNode: Cannot add node, shape already has maximum (2048) nodes"));
}

TEST_F(TSShapeEditTest, RemovingANodeKeepsEveryOtherNodeAnimating)
{
   const PoseTable before = poses(*shape);
   ASSERT_TRUE(shape->removeNode("mid"));
   EXPECT_TRUE(
       console.containsIgnoringCase("TSShape::removeNode: Node 'mid' has 1 objects attached, these will be "
                                    "reassigned to the node's parent ('root')"));
   EXPECT_EQ(shape->nodes.size(), 2u);
   EXPECT_FALSE(hasName(*shape, "mid"));
   const S32 tip = shape->findNode("Bip01 Tip");
   EXPECT_EQ(tip, 1);
   EXPECT_EQ(shape->nodes[tip].parentIndex, -1);
   EXPECT_EQ(shape->objects[shape->findObject("Box")].nodeIndex, 0);
   EXPECT_EQ(shape->objects[shape->findObject("Panel")].nodeIndex, 1);
   const TSSkinMesh* skin = static_cast<const TSSkinMesh*>(shape->meshes[shape->objects[3].firstMesh]);
   EXPECT_EQ(std::vector<S32>(skin->boneNodes.begin(), skin->boneNodes.end()),
             (std::vector<S32>{0, 0, 1, 0, 1}));
   // walk's keys of the removed node are gone, those of the tip remain.
   EXPECT_EQ(shape->anim().keyRotations.size(), 3u);
   EXPECT_EQ(shape->anim().keyUniformScales.size(), 0u);
   expectSamePoses(before, poses(*shape));

   EXPECT_FALSE(shape->removeNode("mid"));
   EXPECT_TRUE(console.contains("TSShape::removeNode: Could not find node 'mid'"));
}

TEST_F(TSShapeEditTest, RemovingANodeLowersTheBasesOfLaterSequences)
{
   // A second sequence behind walk that also animates the tip.
   ASSERT_TRUE(shape->addSequence("walk", "", "walk2", 0, -1, false, false));
   const PoseTable before = poses(*shape);
   ASSERT_TRUE(shape->removeNode("mid"));
   const TSShape::Sequence& second = shape->sequences()[shape->findSequence("walk2")];
   EXPECT_EQ(second.baseRotation, 3);
   EXPECT_EQ(second.baseTranslation, 3);
   expectSamePoses(before, poses(*shape));
}

TEST_F(TSShapeEditTest, RemovingANodeLowersOnlyTheScaleBasesOfItsOwnKind)
{
   // Sequences behind the others, each scaling only mid with two keys, in this order. Scale keys
   // live in one list per kind (the arbitrary kind in a pair of lists sharing one base), so each
   // erase lowers the later bases of its own kind only, and the arbitrary pair lowers it once.
   const U32 kinds[] = {TSShape::ArbitraryScale, TSShape::ArbitraryScale, TSShape::AlignedScale,
                        TSShape::UniformScale};
   const S32 mid = shape->findNode("mid");
   ASSERT_GE(mid, 0);
   const U32 first = shape->sequences().size();
   for (U32 kind : kinds)
   {
      TSShape::Sequence sequence;
      sequence.numKeyframes = 2;
      sequence.flags = kind;
      sequence.scaleMatters.set(U32(mid));
      if (kind == TSShape::ArbitraryScale)
      {
         sequence.baseScale = S32(shape->keyArbitraryScaleFactors().size());
         for (U32 k = 0; k < 2; k++)
         {
            shape->keyArbitraryScaleRotations().push_back(PackedQuat());
            shape->keyArbitraryScaleFactors().push_back(Point3F(1.0f, 1.0f, 1.0f));
         }
      }
      else if (kind == TSShape::AlignedScale)
      {
         sequence.baseScale = S32(shape->keyAlignedScales().size());
         for (U32 k = 0; k < 2; k++)
            shape->keyAlignedScales().push_back(Point3F(1.0f, 1.0f, 1.0f));
      }
      else
      {
         sequence.baseScale = S32(shape->keyUniformScales().size());
         for (U32 k = 0; k < 2; k++)
            shape->keyUniformScales().push_back(1.0f);
      }
      shape->sequences().push_back(sequence);
   }

   ASSERT_TRUE(shape->removeNode("mid"));
   // Every key of these sequences went with mid, so each base now sits at the end of its list.
   const TSShape::AnimationData& keys = shape->anim();
   EXPECT_EQ(keys.keyArbitraryScaleRotations.size(), keys.keyArbitraryScaleFactors.size());
   const U32 ends[] = {keys.keyArbitraryScaleFactors.size(), keys.keyArbitraryScaleFactors.size(),
                       keys.keyAlignedScales.size(), keys.keyUniformScales.size()};
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(shape->sequences()[first + i].baseScale, S32(ends[i])) << "sequence " << i;
}

// --- objects and meshes -----------------------------------------------------------------------------------

TEST_F(TSShapeEditTest, MeshNamesChooseObjectsSlotsAndNewLevels)
{
   struct Case
   {
      const char* meshName;
      const char* object;
      const char* level;
      U32 levels;
   };
   const Case cases[] = {
       {"Box-1", "Box", "", 4},
       {"Box", "Box", "", 4},
       {"ColBox-2", "ColBox", "collision-2", 5},
       {"loscolBox-3", "loscolBox", "los-3", 5},
       {"Box16", "Box", "detail16", 5},
       {"Col-1", "Col", "", 4},
   };
   for (const Case& c : cases)
   {
      auto edited = makeFixtureShape();
      TSMesh* mesh = makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2});
      ASSERT_TRUE(edited->addMeshToObject(mesh, c.meshName, true)) << c.meshName;
      EXPECT_EQ(edited->detailLevels.size(), c.levels) << c.meshName;
      if (c.level[0])
      {
         EXPECT_GE(edited->findDetailByName(edited->findName(c.level)), 0) << c.level;
      }
      EXPECT_EQ(edited->findMesh(c.meshName), mesh) << c.meshName;
      EXPECT_GE(edited->findObject(c.object), 0);
      // The other meshes are still found under their names.
      EXPECT_NE(edited->findMesh("Box8"), nullptr) << c.meshName;
      EXPECT_NE(meshAtLevel(*edited, "Col", -1), nullptr) << c.meshName;
      EXPECT_NE(edited->findMesh("Panel32"), nullptr) << c.meshName;
   }
}

TEST_F(TSShapeEditTest, RemovalsCascadeToObjectsAndLevels)
{
   // The last mesh of an object takes the object with it.
   ASSERT_TRUE(shape->removeMesh("Panel32"));
   EXPECT_LT(shape->findObject("Panel"), 0);
   EXPECT_FALSE(hasName(*shape, "Panel"));
   EXPECT_EQ(shape->objects.size(), 3u);
   EXPECT_NE(meshAtLevel(*shape, "Col", -1), nullptr);

   // The last mesh of a level in all objects takes the level with it.
   ASSERT_TRUE(shape->removeMesh("Box2"));
   EXPECT_LT(shape->findDetailBySize(2), 0);
   EXPECT_EQ(shape->detailLevels.size(), 3u);
   EXPECT_NE(meshAtLevel(*shape, "Col", -1), nullptr);
   EXPECT_NE(shape->findMesh("Box8"), nullptr);

   EXPECT_FALSE(shape->removeMesh("Box2"));
   EXPECT_TRUE(console.contains("TSShape::removeMesh: Could not find mesh 'Box2'"));

   // Removing an object drops its state rows from every sequence that animated it.
   const U32 statesBefore = shape->objectStates.size();
   ASSERT_TRUE(shape->removeObject("Box"));
   EXPECT_EQ(shape->objectStates.size(), statesBefore - 3);
   EXPECT_FALSE(shape->sequences()[1].visMatters.test(0));
   EXPECT_EQ(shape->sequences()[1].baseObjectState, S32(shape->objects.size()));

   // A whole level goes with removeDetail.
   auto other = makeFixtureShape();
   ASSERT_TRUE(other->removeDetail(8));
   EXPECT_LT(other->findDetailBySize(8), 0);
   EXPECT_EQ(other->findMesh("Box8"), nullptr);
   EXPECT_NE(other->findMesh("Box2"), nullptr);
   EXPECT_NE(meshAtLevel(*other, "Col", -1), nullptr);
   EXPECT_FALSE(other->removeDetail(77));
   EXPECT_TRUE(console.contains("TSShape::removeDetail: Invalid detail index (-1)"));
}

// The level's slot goes from every object at once when its last mesh goes; an object met after that
// holds the next level's mesh in the slot, which is not the level's to take.
TEST_F(TSShapeEditTest, RemovingALevelLeavesTheMeshesOfTheLevelsAfterIt)
{
   TSMesh* panel8 = makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2});
   ASSERT_TRUE(shape->addMeshToObject(panel8, "Panel8", true));
   // Box keeps an empty slot at size 8, so Panel, after Box, holds the level's only mesh.
   ASSERT_TRUE(shape->removeMesh("Box8"));
   ASSERT_GE(shape->findDetailBySize(8), 0);
   TSMesh* box2 = shape->findMesh("Box2");
   ASSERT_NE(box2, nullptr);

   ASSERT_TRUE(shape->removeDetail(8));
   EXPECT_LT(shape->findDetailBySize(8), 0);
   EXPECT_EQ(shape->findMesh("Panel8"), nullptr);
   EXPECT_EQ(shape->findMesh("Box2"), box2);
   EXPECT_EQ(meshAtLevel(*shape, "Box", 2), box2);
   EXPECT_NE(shape->findMesh("Box32"), nullptr);
   EXPECT_NE(shape->findMesh("Panel32"), nullptr);
   EXPECT_NE(meshAtLevel(*shape, "Col", -1), nullptr);
}

TEST_F(TSShapeEditTest, SetDetailSizeMovesTheLevelAndEverySlot)
{
   TSMesh* box32 = shape->findMesh("Box32");
   TSMesh* box8 = shape->findMesh("Box8");
   EXPECT_EQ(shape->setDetailSize(32, 4), 1);
   EXPECT_EQ(shape->findMesh("Box4"), box32);
   EXPECT_EQ(shape->findMesh("Box8"), box8);
   EXPECT_GE(shape->findDetailByName(shape->findName("detail4")), 0);
   EXPECT_FALSE(hasName(*shape, "detail32"));
   EXPECT_NE(meshAtLevel(*shape, "Col", -1), nullptr);
   EXPECT_EQ(shape->setDetailSize(99, 1), -1);
   EXPECT_TRUE(console.contains("TSShape::setDetailSize: Cannot find detail with size 99"));
}

TEST_F(TSShapeEditTest, ImposterLevelsComeAndGo)
{
   Vector<S32> objectDetails;
   for (const TSShape::Detail& level : shape->detailLevels)
      objectDetails.push_back(level.objectDetail);

   const S32 level = shape->addImposter("unused.dts", 1, 4, 2, 0, 64, true, 0.5f);
   ASSERT_GE(level, 0);
   EXPECT_EQ(shape->nameAt(shape->detailLevels[level].nameIndex), String("bbDetail1"));
   EXPECT_EQ(shape->detailLevels[level].subShape, -1);
   EXPECT_EQ(shape->detailLevels[level].equatorSteps, 4);
   EXPECT_NE(meshAtLevel(*shape, "Col", -1), nullptr);

   // A second call moves the level.
   const S32 moved = shape->addImposter("unused.dts", 3, 6, 2, 0, 64, false, 0.25f);
   EXPECT_EQ(shape->detailLevels[moved].size, 3.0f);
   EXPECT_EQ(shape->detailLevels[moved].equatorSteps, 6);
   EXPECT_EQ(shape->addImposter("unused.dts", 8, 4, 2, 0, 64, true, 0.5f), -1);
   EXPECT_TRUE(console.contains("TSShape::addImposter: A non-billboard detail already exists at size 8"));

   ASSERT_TRUE(shape->removeImposter());
   ASSERT_EQ(shape->detailLevels.size(), objectDetails.size());
   for (U32 i = 0; i < objectDetails.size(); i++)
      EXPECT_EQ(shape->detailLevels[i].objectDetail, objectDetails[i]);
   EXPECT_NE(meshAtLevel(*shape, "Col", -1), nullptr);
   EXPECT_FALSE(shape->removeImposter());
   EXPECT_TRUE(console.contains("TSShape::removeImposter: No imposter detail level found in shape"));
}

TEST_F(TSShapeEditTest, AddMeshCopiesMaterialsByNameAndRefusesForeignSkins)
{
   auto other = makeCubeShape();
   ASSERT_TRUE(shape->addMesh(other.get(), "Cube2", "Cube2", true));
   ASSERT_NE(shape->findMesh("Cube2"), nullptr);
   ASSERT_EQ(shape->materialList->size(), 3u);
   EXPECT_EQ(shape->materialList->getMaterialName(2), String("cubeMat"));
   EXPECT_EQ(shape->findMesh("Cube2")->drawPrims[0].material(), 2u);
   // A second copy reuses the material.
   ASSERT_TRUE(shape->addMesh(other.get(), "Cube2", "Cube8", true));
   EXPECT_EQ(shape->materialList->size(), 3u);

   EXPECT_FALSE(shape->addMesh(other.get(), "Nothing2", "X2", true));
   EXPECT_TRUE(console.contains("TSShape::addMesh: Could not find mesh 'Nothing2' in shape"));

   // The skin is weighted to nodes the cube does not have.
   auto fixture = makeFixtureShape();
   fixture->objects[3].nameIndex = fixture->internNameIndex("Skin");
   EXPECT_FALSE(other->addMesh(fixture.get(), "Skin", "Skin", true));
   EXPECT_TRUE(console.contains(
       "TSShape::addMesh: Skin is weighted to node (mid) that does not exist in this shape"));
}

TEST_F(TSShapeEditTest, CopiedMeshesKeepTheirKindFlagsAndGeometryAndMeasureThemselves)
{
   // Stale bounds and encoded normals on the sources: a copy measures itself and keeps no codes.
   TSMesh* box = shape->meshes[1];
   TSSkinMesh* skin = static_cast<TSSkinMesh*>(shape->meshes[8]);
   for (TSMesh* source : {box, static_cast<TSMesh*>(skin)})
   {
      source->bounds = Box3F(Point3F(5, 5, 5), Point3F(6, 6, 6));
      source->normalCodes.push_back(7);
   }
   const Box3F cube(Point3F(-1, -1, -1), Point3F(1, 1, 1));
   const Box3F flat(Point3F(-1, 0, -1), Point3F(1, 0, 1));
   const std::pair<TSMesh*, Box3F> cases[] = {{box, cube}, {skin, flat}};
   for (const auto& [source, measured] : cases)
   {
      std::unique_ptr<TSMesh> copy(shape->copyMesh(source));
      EXPECT_EQ(copy->kind(), source->kind());
      EXPECT_EQ(copy->hasFlag(TSMesh::FlagBillboard), source->hasFlag(TSMesh::FlagBillboard));
      EXPECT_EQ(copy->drawPrims.size(), source->drawPrims.size());
      EXPECT_EQ(copy->indexList.size(), source->indexList.size());
      EXPECT_EQ(copy->vertsPerFrame, source->vertsPerFrame);
      EXPECT_EQ(copy->vertexCount, copy->positions.size());
      EXPECT_GT(copy->vertexCount, 0u);
      EXPECT_TRUE(copy->normalCodes.empty());
      EXPECT_EQ(copy->bounds.minExtents, measured.minExtents);
      EXPECT_EQ(copy->bounds.maxExtents, measured.maxExtents);
   }
   std::unique_ptr<TSMesh> skinCopy(shape->copyMesh(skin));
   const TSSkinMesh& copied = static_cast<const TSSkinMesh&>(*skinCopy);
   EXPECT_EQ(copied.boneNodes.size(), skin->boneNodes.size());
   EXPECT_EQ(copied.bindTransforms.size(), skin->bindTransforms.size());
   EXPECT_EQ(copied.influenceWeights.size(), skin->influenceWeights.size());
   EXPECT_EQ(copied.influenceVertices.size(), skin->influenceVertices.size());

   std::unique_ptr<TSMesh> empty(shape->copyMesh(nullptr));
   EXPECT_EQ(empty->kind(), U32(TSMesh::StandardKind));
   EXPECT_TRUE(empty->drawPrims.empty());
}

TEST_F(TSShapeEditTest, AddedSkinsFollowNodesByNameAndNewMaterialsStartPlain)
{
   // The cube's nodes carry the fixture skin's names in another order: mid and the tip swap.
   auto cube = makeCubeShape();
   ASSERT_TRUE(cube->addNode("Bip01 Tip", "root", Point3F(), RotationQuatF()));
   ASSERT_TRUE(cube->addNode("mid", "root", Point3F(), RotationQuatF()));
   shape->objects[3].nameIndex = shape->internNameIndex("Skin");
   ASSERT_TRUE(cube->addMesh(shape.get(), "Skin", "Skin", true));
   const TSSkinMesh* placed = static_cast<const TSSkinMesh*>(cube->findMesh("Skin"));
   ASSERT_NE(placed, nullptr);
   ASSERT_EQ(placed->kind(), U32(TSMesh::SkinKind));
   const S32 mapped[5] = {0, 2, 1, 2, 1};
   ASSERT_EQ(placed->boneNodes.size(), 5u);
   for (U32 b = 0; b < 5; b++)
      EXPECT_EQ(placed->boneNodes[b], mapped[b]) << b;

   // "red" comes over with its flags, its own index as first companion and plain factors, not the
   // source's companions and factors.
   ASSERT_EQ(cube->materialList->size(), 2u);
   EXPECT_EQ(cube->materialList->getMaterialName(1), String("red"));
   const TSMaterialList::Record& red = cube->materialList->record(1);
   EXPECT_EQ(red.flags, 3u);
   EXPECT_EQ(red.companionIndex1, 1);
   EXPECT_EQ(red.companionIndex2, -1);
   EXPECT_EQ(red.companionIndex3, -1);
   EXPECT_EQ(red.factorA, 1.0f);
   EXPECT_EQ(red.factorB, 1.0f);
   EXPECT_EQ(placed->drawPrims[0].material(), 1u);

   // A primitive without a material keeps its word and adds nothing.
   auto bare = makeCubeShape(false);
   ASSERT_TRUE(shape->addMesh(bare.get(), "Cube2", "Cube2", true));
   EXPECT_EQ(shape->materialList->size(), 2u);
   EXPECT_TRUE(shape->findMesh("Cube2")->drawPrims[0].materialWord & TSPrimitive::NoMaterial);

   // Materials are carried before the placement rebuilds, so the rebuild sees a carried translucent
   // material as this shape's own.
   shape->materialList->setFlags(1, 3);
   shape->rebuildDerivedData();
   ASSERT_EQ(shape->subShapeFirstTranslucent[0], S32(shape->objects.size()));
   auto glass = makeCubeShape();
   glass->materialList->setFlags(0, 3 | TSMaterialList::Translucent);
   ASSERT_TRUE(shape->addMesh(glass.get(), "Cube2", "Cube8", true));
   EXPECT_EQ(shape->subShapeFirstTranslucent[0], shape->findObject("Cube"));
}

TEST_F(TSShapeEditTest, RemovingAnObjectKeepsTheOtherObjectsStatesInEverySequence)
{
   // walk shows Box's visibility and Panel's frame over three keyframes, ahead of wave's Box block.
   Vector<TSShape::ObjectState>& states = shape->objectStates;
   states.setSize(4);
   for (S32 k = 0; k < 6; k++)
      states.push_back(TSShape::ObjectState{0.1f * F32(k + 1), k, 0});
   states.push_back(TSShape::ObjectState{1.0f, 0, 0});
   states.push_back(TSShape::ObjectState{0.5f, 1, 0});
   TSShape::Sequence& walk = shape->sequences()[0];
   walk.baseObjectState = 4;
   walk.visMatters.set(0);
   walk.frameMatters.set(1);
   shape->sequences()[1].baseObjectState = 10;

   ASSERT_TRUE(shape->removeObject("Panel"));
   const TSShape::Sequence& walked = shape->sequences()[0];
   const TSShape::Sequence& waved = shape->sequences()[1];
   ASSERT_EQ(states.size(), 3u + 3u + 2u);
   EXPECT_EQ(walked.baseObjectState, 3);
   EXPECT_EQ(waved.baseObjectState, 6);
   EXPECT_FALSE(walked.frameMatters.test(1));
   EXPECT_TRUE(walked.visMatters.test(0));
   for (S32 k = 0; k < 3; k++)
      EXPECT_FLOAT_EQ(states[walked.baseObjectState + k].visibility, 0.1f * F32(k + 1)) << k;
   EXPECT_EQ(states[waved.baseObjectState].visibility, 1.0f);
   EXPECT_EQ(states[waved.baseObjectState + 1].frame, 1);
   EXPECT_FALSE(shape->removeObject("Panel"));
   EXPECT_TRUE(console.contains("TSShape::removeObject: Could not find object 'Panel'"));
}

TEST_F(TSShapeEditTest, DetailSizesPastTheLargestAreRefused)
{
   // The detail lookup holds two entries a pixel of the largest size: a size of a billion would ask
   // for gigabytes.
   auto cube = makeCubeShape();
   const U32 levels = shape->detailLevels.size();
   TSMesh* mesh = makeListMesh({Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)}, {0, 1, 2});
   EXPECT_FALSE(shape->addMeshToObject(mesh, "Box1000000000", true));
   EXPECT_EQ(shape->setDetailSize(32, 1000000000), -1);
   EXPECT_EQ(shape->addImposter("unused.dts", 200000, 4, 2, 0, 64, true, 0.5f), -1);
   EXPECT_FALSE(shape->setMeshSize("Box8", 100001));
   EXPECT_FALSE(shape->addMesh(cube.get(), "Cube2", "Cube100001", true));
   const std::pair<const char*, const char*> refusals[] = {{"addMeshToObject", "1000000000"},
                                                           {"setDetailSize", "1000000000"},
                                                           {"addImposter", "200000"},
                                                           {"setMeshSize", "100001"},
                                                           {"addMesh", "100001"}};
   for (const auto& [operation, size] : refusals)
      EXPECT_TRUE(console.contains(std::string("TSShape::") + operation + ": Detail size " + size +
                                   " is above the largest allowed (100000)"))
          << operation;
   EXPECT_EQ(shape->detailLevels.size(), levels);
   EXPECT_NE(shape->findMesh("Box8"), nullptr);
   EXPECT_EQ(shape->materialList->size(), 2u);
   // The largest allowed size itself is taken.
   EXPECT_GE(shape->setDetailSize(32, 100000), 0);
}

TEST_F(TSShapeEditTest, TheObjectLimitIsKept)
{
   shape->objects.setSize(TSShape::MaxObjects);
   EXPECT_EQ(shape->addObject("oneTooMany", 0), -1);
   EXPECT_TRUE(
       console.contains("TSShape::addObject: Cannot add object, shape already has maximum (2048) objects"));
}

TEST_F(TSShapeEditTest, EditsDropCachedCollisionData)
{
   TSMesh* col = const_cast<TSMesh*>(meshAtLevel(*shape, "Col", -1));
   ASSERT_NE(col, nullptr);
   ASSERT_TRUE(col->prepOpcodeCollision());
   ASSERT_TRUE(col->hasOpcodeCollision());
   ASSERT_TRUE(shape->removeMesh("Panel32"));
   EXPECT_FALSE(col->hasOpcodeCollision());
   EXPECT_TRUE(col->prepOpcodeCollision());
}

// --- sequences --------------------------------------------------------------------------------------------

TEST_F(TSShapeEditTest, CopiedSequencesTakeTheirFrameRange)
{
   struct Case
   {
      S32 start, end;
      S32 usedStart, usedEnd;
   };
   const Case cases[] = {{0, 1, 0, 1}, {-3, -1, 0, 2}, {1, 99, 1, 2}, {5, 1, 0, 1}};
   for (const Case& c : cases)
   {
      auto edited = makeFixtureShape();
      ASSERT_TRUE(edited->addSequence("walk", "", "part", c.start, c.end, false, false));
      const TSShape::Sequence& copy = edited->sequences()[edited->findSequence("part")];
      const S32 n = c.usedEnd - c.usedStart + 1;
      EXPECT_EQ(copy.numKeyframes, n);
      EXPECT_EQ(copy.sourceStart, c.usedStart);
      EXPECT_EQ(copy.sourceEnd, c.usedEnd);
      EXPECT_EQ(copy.sourceTotal, 3);
      EXPECT_EQ(String(copy.sourceFrom), String("walk\twalk"));
      EXPECT_FLOAT_EQ(copy.duration, F32(n) / 2.0f);
      const TSShape::Sequence& walk = edited->sequences()[0];
      for (S32 node : {1, 2})
         for (S32 k = 0; k < n; k++)
         {
            MatrixF a, b;
            edited->nodeKeyTransform(node, walk, c.usedStart + k, a);
            edited->nodeKeyTransform(node, copy, k, b);
            for (U32 i = 0; i < 16; i++)
               EXPECT_NEAR(a[i], b[i], 1e-6f);
         }
   }
   // A range whose clamped start lies after its end has no frames.
   EXPECT_FALSE(shape->addSequence("walk", "", "empty", 2, 1, false, false));
   // A taken name and a missing source fail quietly.
   EXPECT_FALSE(shape->addSequence("walk", "", "wave", 0, -1, false, false));
   EXPECT_FALSE(shape->addSequence("nothing", "", "x", 0, -1, false, false));
   EXPECT_TRUE(console.lines().empty());
}

// A copy keeps the visibility and scale animation of its range, and only where the range moves
// away from the default: wave shows Box at 1 then 0.5 (its default 1), walk scales mid by 1, 1.5, 2.
TEST_F(TSShapeEditTest, CopiedSequencesKeepTheVisibilityAndScalesOfTheirRange)
{
   struct Case
   {
      const char* source;
      S32 start, end;
      std::vector<F32> visibilities;
      std::vector<F32> scales;
   };
   const Case cases[] = {
       {"wave", 0, 0, {}, {}}, {"wave", 0, 1, {1.0f, 0.5f}, {}}, {"wave", 1, 1, {0.5f}, {}},
       {"walk", 0, 0, {}, {}}, {"walk", 1, 2, {}, {1.5f, 2.0f}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.start) + ".." + std::to_string(c.end));
      auto edited = makeFixtureShape();
      edited->flags &= ~U32(TSShape::ScaleKindMask);
      ASSERT_TRUE(edited->addSequence(c.source, "", "part", c.start, c.end, false, false));
      const TSShape::Sequence& copy = edited->sequences()[edited->findSequence("part")];
      EXPECT_EQ(copy.frameMatters.countAll(), 0u);
      EXPECT_EQ(copy.visMatters.test(0), !c.visibilities.empty());
      for (U32 k = 0; k < c.visibilities.size(); k++)
         EXPECT_EQ(edited->objectStates[copy.baseObjectState + S32(k)].visibility, c.visibilities[k]) << k;
      EXPECT_EQ(copy.scaleMatters.test(1), !c.scales.empty());
      for (U32 k = 0; k < c.scales.size(); k++)
         EXPECT_EQ(edited->anim().keyUniformScales[copy.baseScale + S32(k)], c.scales[k]) << k;
      // The shape scales as its most general sequence does.
      EXPECT_EQ(edited->flags & TSShape::ScaleKindMask, std::string(c.source) == "walk" ? 1u : 0u);
   }
}

TEST_F(TSShapeEditTest, RemovingTheFirstSequenceKeepsTheOthersPlaying)
{
   ASSERT_TRUE(shape->addSequence("walk", "", "walk2", 0, -1, false, false));
   ASSERT_TRUE(shape->addTrigger("walk2", 1, 3));
   const PoseTable before = poses(*shape);
   ASSERT_TRUE(shape->removeSequence("walk"));
   EXPECT_EQ(shape->sequences().size(), 2u);
   expectSamePoses(before, poses(*shape));
   const TSShape::Sequence& walk2 = shape->sequences()[shape->findSequence("walk2")];
   // The copy takes the triggers within start / n .. end / n: 0.25 but not 0.75.
   ASSERT_EQ(walk2.numTriggers, 2);
   EXPECT_EQ(walk2.firstTrigger, 0);
   EXPECT_EQ(shape->anim().triggers.size(), 2u);
   EXPECT_EQ(shape->anim().groundTranslations.size(), 2u);
   EXPECT_FALSE(shape->removeSequence("walk"));
   EXPECT_TRUE(console.contains("TSShape::removeSequence: Could not find sequence 'walk'"));
}

TEST_F(TSShapeEditTest, TriggersEncodeTheirStatesAndPositions)
{
   struct Case
   {
      S32 state;
      U32 word;
   };
   const Case cases[] = {{1, 0x80000001u},  {2, 0x80000002u}, {-1, 0x00000001u},
                         {-3, 0x00000004u}, {0, 0u},          {30, 0xA0000000u}};
   for (const Case& c : cases)
      EXPECT_EQ(TSShape::encodeTriggerState(c.state), c.word) << c.state;

   ASSERT_TRUE(shape->addTrigger("walk", 2, 1));
   const TSShape::Sequence& walk = shape->sequences()[0];
   ASSERT_EQ(walk.numTriggers, 3);
   const TSShape::Trigger& last = shape->anim().triggers[walk.firstTrigger + 2];
   EXPECT_EQ(last.state, 0x80000001u);
   EXPECT_FLOAT_EQ(last.position, 1.0f);

   // An off-trigger marks every trigger sharing its bit.
   ASSERT_TRUE(shape->addTrigger("walk", 1, -1));
   for (S32 t = 0; t < walk.numTriggers; t++)
      EXPECT_TRUE(shape->anim().triggers[walk.firstTrigger + t].state & 0x40000000u) << t;

   ASSERT_TRUE(shape->removeTrigger("walk", 2, 1));
   EXPECT_EQ(walk.numTriggers, 3);
   EXPECT_FALSE(shape->removeTrigger("walk", 2, 1));
   EXPECT_TRUE(console.contains(
       "TSShape::removeTrigger: Could not find trigger (2, -2147483647) for sequence 'walk'"));
   EXPECT_FALSE(shape->addTrigger("walk", 3, 1));
   EXPECT_TRUE(console.contains("TSShape::addTrigger: Keyframe out of range (0-2 for sequence 'walk')"));

   // Triggers of a later sequence move with the insertions before them.
   auto other = makeFixtureShape();
   ASSERT_TRUE(other->addTrigger("wave", 1, 5));
   ASSERT_TRUE(other->addTrigger("walk", 0, 4));
   EXPECT_EQ(other->sequences()[1].firstTrigger, 3);
   EXPECT_EQ(other->anim().triggers[3].state, 0x80000010u);

   // Removals move the later sequences back, and the last trigger gone ends the path tracking.
   ASSERT_TRUE(other->removeTrigger("walk", 0, 4));
   EXPECT_EQ(other->sequences()[1].firstTrigger, 2);
   const TSShape::Sequence& wave = other->sequences()[1];
   ASSERT_TRUE(wave.makesPath());
   ASSERT_TRUE(other->removeTrigger("wave", 1, 5));
   EXPECT_EQ(wave.numTriggers, 0);
   EXPECT_FALSE(wave.makesPath());
   EXPECT_EQ(other->anim().triggers.size(), 2u);
}

TEST_F(TSShapeEditTest, GroundSpeedMakesTenFramesASecond)
{
   ASSERT_TRUE(shape->addSequence("walk", "", "walk2", 0, -1, false, false));
   const Point3F trans(0, 3, 0);
   ASSERT_TRUE(shape->setSequenceGroundSpeed("walk", trans, Point3F(0, 0, 0)));
   const TSShape::Sequence& walk = shape->sequences()[0];
   EXPECT_EQ(walk.numGroundFrames, 15);
   const Point3F lastFrame = shape->anim().groundTranslations[walk.firstGroundFrame + 14];
   EXPECT_NEAR(lastFrame.y, 3.0f, 1e-5f);
   EXPECT_NEAR(shape->anim().groundTranslations[walk.firstGroundFrame].y, 0.2f, 1e-6f);
   const TSShape::Sequence& walk2 = shape->sequences()[2];
   EXPECT_EQ(walk2.firstGroundFrame, 15);
   EXPECT_EQ(shape->anim().groundTranslations[walk2.firstGroundFrame + 1], Point3F(0, 1, 0));
   EXPECT_TRUE(walk.makesPath());
   EXPECT_FALSE(shape->setSequenceGroundSpeed("none", trans, trans));
   EXPECT_TRUE(console.contains("setSequenceGroundSpeed: Could not find sequence named 'none'"));
}

TEST_F(TSShapeEditTest, BlendConversionRoundTrips)
{
   const PoseTable before = poses(*shape);
   // Already in the asked state: nothing is looked at.
   EXPECT_TRUE(shape->setSequenceBlend("wave", true, "nothing", 99));
   EXPECT_FALSE(shape->setSequenceBlend("walk", true, "nothing", 0));
   EXPECT_TRUE(
       console.contains("TSShape::setSequenceBlend: Could not find reference sequence named 'nothing'"));
   EXPECT_FALSE(shape->setSequenceBlend("walk", true, "walk", 3));
   EXPECT_TRUE(console.contains("TSShape::setSequenceBlend: Reference frame out of range (0-2)"));

   // Against wave, which leaves every node in its root pose, blending there and back is the identity.
   ASSERT_TRUE(shape->setSequenceBlend("walk", true, "wave", 0));
   EXPECT_TRUE(shape->sequences()[0].isBlend());
   EXPECT_EQ(String(shape->sequences()[0].blendSeq), String("wave"));
   ASSERT_TRUE(shape->setSequenceBlend("walk", false, "wave", 1));
   // Packing rotations loses a little on the way there and back.
   for (const auto& [key, matrix] : poses(*shape))
      for (U32 i = 0; i < 16; i++)
         EXPECT_NEAR(before.at(key)[i], matrix[i], 2e-3f) << key;
}

// A sequence taken from another shape file leaves a node the source never rotates unkeyed, unless
// rotations are padded: then a node posed otherwise here than in the source gets one key a frame,
// the source's root-pose rotation, so the copied motion plays from the source's pose.
TEST_F(TSShapeEditTest, PaddedRotationsHoldTheSourcesPoseWhereTheTargetsDiffers)
{
   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   const std::string path = folder.file("source.dts");
   std::ofstream(path, std::ios::binary) << writeShape(*makeFixtureShape());
   // A copy: adding sequences may move the list.
   const TSShape::Sequence walk = shape->sequences()[shape->findSequence("walk")];
   S32 still = -1;
   for (U32 n = 0; n < shape->nodes.size() && still < 0; n++)
      if (!walk.rotationMatters.test(n))
         still = S32(n);
   ASSERT_GE(still, 0);
   const PackedQuat sourcePose = shape->rootPoseRotations[still];
   shape->rootPoseRotations[still] = packedAbout(0.5f, Point3F(0, 0, 1));

   for (bool pad : {false, true})
   {
      SCOPED_TRACE(pad ? "padded" : "plain");
      const char* name = pad ? "padded" : "plain";
      ASSERT_TRUE(shape->addSequence(path.c_str(), "walk", name, 0, -1, pad, false));
      const TSShape::Sequence& made = shape->sequences()[shape->findSequence(name)];
      EXPECT_EQ(made.rotationMatters.test(U32(still)), pad);
      // The nodes the source rotates keep their keys either way.
      for (U32 n = 0; n < shape->nodes.size(); n++)
         EXPECT_TRUE(!walk.rotationMatters.test(n) || made.rotationMatters.test(n)) << n;
      if (!pad)
         continue;
      const S32 first = made.baseRotation + S32(made.rotationMatters.count(U32(still))) * made.numKeyframes;
      for (S32 k = 0; k < made.numKeyframes; k++)
         EXPECT_EQ(shape->keyRotations()[first + k], sourcePose) << k;
   }
}

TEST_F(TSShapeEditTest, DsqFilesAddTheirSequencesUnderTheNewName)
{
   VL2_REQUIRE_PEER(dtsfixAvailable(), "python3");
   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   const std::string path = writeDsq(folder, "run", R"({
 "nodes": ["mid", "root"],
 "keys": {"rotations": [[0,0,0,32767],[0,0,1,32767],[0,0,10,32767],[0,0,11,32767]],
          "translations": [[0,0,0],[0,1,0]]},
 "sequences": [{"name": "run", "flags": 16, "numKeyframes": 2, "duration": 1.0,
                "rotationMatters": [0, 1], "translationMatters": [0], "baseTranslation": 0,
                "numGroundFrames": 0, "firstGroundFrame": 0, "firstTrigger": 0, "numTriggers": 0}],
 "ground": {"rotations": [], "translations": []},
 "triggers": []
})");
   ASSERT_FALSE(path.empty());

   ASSERT_TRUE(shape->addSequence(path.c_str(), "", "sprint", 0, -1, true, false));
   const TSShape::Sequence& sprint = shape->sequences().last();
   EXPECT_EQ(shape->findSequence("sprint"), 2);
   EXPECT_EQ(std::string(sprint.sourceFrom), path + "\tsprint");
   EXPECT_EQ(sprint.sourceTotal, 2);
   EXPECT_EQ(sprint.sourceEnd, 1);
   EXPECT_FALSE(hasName(*shape, "__dummy__"));

   // Under a name the shape has, the import is taken back.
   const U32 before = shape->sequences().size();
   EXPECT_FALSE(shape->addSequence(path.c_str(), "", "walk", 0, -1, true, false));
   EXPECT_TRUE(console.contains("TSShape::addSequence: Failed to add sequence 'walk' (name already exists)"));
   EXPECT_EQ(shape->sequences().size(), before);
   EXPECT_EQ(shape->findSequence("walk"), 0);

   EXPECT_FALSE(shape->addSequence(folder.file("missing.dsq").c_str(), "", "x", 0, -1, true, false));
   EXPECT_TRUE(console.contains("TSShape::addSequence: Could not load DSQ file '" +
                                folder.file("missing.dsq") + "'"));
   std::ifstream whole(path, std::ios::binary);
   const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
   folder.write("cut.dsq", bytes.substr(0, bytes.size() / 2));
   EXPECT_FALSE(shape->addSequence(folder.file("cut.dsq").c_str(), "", "y", 0, -1, true, false));
   EXPECT_TRUE(
       console.contains("TSShape::addSequence: Load sequence file '" + folder.file("cut.dsq") + "' failed"));
   EXPECT_EQ(shape->sequences().size(), before);
}

TEST_F(TSShapeEditTest, ADsqUnderATakenNameKeepsItsOtherSequences)
{
   // Two sequences, dash and hop, added under "walk", which the shape has: only the last one is
   // checked against the new name; dash keeps its own, unused name and stays.
   VL2_REQUIRE_PEER(dtsfixAvailable(), "python3");
   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   const std::string path = writeDsq(folder, "pair", R"({"nodes": ["mid", "root"],
 "keys": {"rotations": [[0,0,0,32767],[0,0,1,32767],[0,0,10,32767],[0,0,11,32767]]},
 "sequences": [{"name": "dash", "numKeyframes": 2, "duration": 1.0, "rotationMatters": [0]},
               {"name": "hop", "numKeyframes": 2, "duration": 1.0, "rotationMatters": [0],
                "baseRotation": 2}]})");
   ASSERT_FALSE(path.empty());

   const U32 before = shape->sequences().size();
   EXPECT_TRUE(shape->addSequence(path.c_str(), "", "walk", 0, -1, true, false));
   EXPECT_EQ(shape->sequences().size(), before + 1);
   EXPECT_EQ(shape->findSequence("walk"), 0);
   EXPECT_EQ(shape->findSequence("dash"), S32(before));
   EXPECT_EQ(shape->findSequence("hop"), -1);
   EXPECT_FALSE(hasName(*shape, "__dummy__"));
   size_t clashes = 0;
   for (const std::string& line : console.lines())
      clashes += line.find("(name already exists)") != std::string::npos;
   EXPECT_EQ(clashes, 1u) << "one report, for the last sequence";
   EXPECT_TRUE(console.contains("TSShape::addSequence: Failed to add sequence 'walk' (name already exists)"));
}
} // namespace
