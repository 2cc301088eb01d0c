// The shape preview's model, threads, mounts, detail statistics, camera and export, driven through
// its console methods and fields the way the shape editor's scripts drive it.

#include "gui/editor/preview/shapeEdPreviewFixture.h"

#include "core/util/path.h"
#include "support/testSupport.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

namespace ShapeEdPreviewTest
{
namespace
{
const F32 kHalfPi = 1.57079632679f;

class GuiShapeEdPreviewTest : public PreviewFixture
{
protected:
   std::string call(const std::string& script) { return eval(("return Preview." + script + ";").c_str()); }
};

TEST_F(GuiShapeEdPreviewTest, LoadingAModelAndLeavingItEmpty)
{
   GuiShapeEdPreview* preview = makePreview();
   ASSERT_NE(preview, nullptr);
   // A fresh preview: active, no model, the table's starting values.
   EXPECT_TRUE(preview->isActive());
   EXPECT_EQ(call("getThreadCount()"), "0");
   EXPECT_EQ(call("computeShapeBounds()"), "0 0 0 0 0 0");
   EXPECT_EQ(eval("return Preview.activeThread;"), "-1");
   EXPECT_EQ(eval("return Preview.threadPos;"), "0");

   struct Row
   {
      const char* path;
      const char* result;
      bool loaded;
   } rows[] = {
       {"shapes/box.dts", "1", true},
       {"", "1", false},
       {"shapes/missing.dts", "0", false},
       {"shapes/limb.dts", "1", true},
   };
   for (const Row& row : rows)
   {
      VL2Test::ConsoleCapture capture;
      EXPECT_EQ(call(std::string("setModel(\"") + row.path + "\")"), row.result) << row.path;
      EXPECT_EQ(preview->model() != nullptr, row.loaded) << row.path;
      const bool warned =
          capture.contains(std::string("GuiShapeEdPreview: Failed to load model ") + row.path +
                           ". Please check your model name and load a valid model.");
      EXPECT_EQ(warned, std::string(row.result) == "0") << row.path;
      EXPECT_EQ(call("getThreadCount()"), "0") << row.path;
      EXPECT_TRUE(preview->mounts().empty()) << row.path;
      EXPECT_EQ(preview->mActiveThread, -1) << row.path;
   }

   // A load resets the selection, the detail level and the camera's steps from the shape's size.
   preview->mSelectedNode = 2;
   preview->mSelectedObject = 1;
   preview->mSelectedObjDetail = 3;
   ASSERT_TRUE(preview->setModel("shapes/box.dts"));
   const TSShape* shape = preview->model()->getShape();
   EXPECT_EQ(preview->mSelectedNode, -1);
   EXPECT_EQ(preview->mSelectedObject, -1);
   EXPECT_EQ(preview->mSelectedObjDetail, 0);
   EXPECT_EQ(preview->mCurrentDL, 0);
   EXPECT_EQ(preview->projectedNodes().size(), shape->nodes.size());
   expectNear(preview->orbitPos(), shape->center, 1e-6f, "orbit position");
   EXPECT_FLOAT_EQ(preview->panStep(), shape->radius / 50.0f);
   EXPECT_FLOAT_EQ(preview->zoomStep(), shape->radius / 200.0f);
}

TEST_F(GuiShapeEdPreviewTest, MeshesHideByNameAndRefreshCountsCollision)
{
   GuiShapeEdPreview* preview = previewOf("shapes/box.dts");
   ASSERT_NE(preview, nullptr);
   EXPECT_EQ(call("getMeshHidden(\"Box\")"), "0");
   eval("Preview.setMeshHidden(\"Box\", true); Preview.setMeshHidden(\"NoSuchMesh\", true);");
   EXPECT_EQ(call("getMeshHidden(\"Box\")"), "1");
   EXPECT_EQ(call("getMeshHidden(\"Lid\")"), "0");
   EXPECT_EQ(call("getMeshHidden(\"NoSuchMesh\")"), "0");
   eval("Preview.setAllMeshesHidden(true);");
   EXPECT_EQ(call("getMeshHidden(\"Lid\")"), "1");
   eval("Preview.setAllMeshesHidden(false);");
   EXPECT_EQ(call("getMeshHidden(\"Box\")"), "0");

   // The box's "Collision-1" level shows both of its meshes.
   const TSShape* shape = preview->model()->getShape();
   S32 polys = 0;
   for (const TSShape::Detail& detail : shape->detailLevels)
      if (strncasecmp(shape->nameAt(detail.nameIndex), "collision-", 10) == 0)
         polys += detail.polygonCount;
   // Out-of-range selections are cleared by a refresh; a valid object stays.
   preview->mSelectedObject = 99;
   preview->mSelectedObjDetail = 2;
   preview->mSelectedNode = 500;
   eval("Preview.refreshShape();");
   EXPECT_EQ(eval("return Preview.colMeshes;"), "2");
   EXPECT_EQ(eval("return Preview.colPolys;"), std::to_string(polys));
   EXPECT_GT(polys, 0);
   EXPECT_EQ(preview->mSelectedObject, -1);
   EXPECT_EQ(preview->mSelectedObjDetail, 0);
   EXPECT_EQ(preview->mSelectedNode, -1);
   preview->mSelectedObject = 1;
   eval("Preview.refreshShape();");
   EXPECT_EQ(preview->mSelectedObject, 1);
}

TEST_F(GuiShapeEdPreviewTest, ThreadSlotsComeAndGo)
{
   GuiShapeEdPreview* preview = makePreview();
   ASSERT_NE(preview, nullptr);
   // Without a model no slot is made.
   eval("Preview.addThread();");
   EXPECT_EQ(call("getThreadCount()"), "0");
   ASSERT_TRUE(preview->setModel("shapes/limb.dts"));
   eval("Preview.addThread(); Preview.addThread();");
   EXPECT_EQ(call("getThreadCount()"), "2");
   EXPECT_EQ(preview->mActiveThread, 0);
   eval("Preview.setThreadSequence(\"walk\");");
   ASSERT_NE(preview->threads()[0].key, nullptr);
   EXPECT_EQ(preview->model()->threadCount(), 1u);
   // A slot that does not exist changes nothing.
   eval("Preview.removeThread(5); Preview.removeThread(-1);");
   EXPECT_EQ(call("getThreadCount()"), "2");
   eval("Preview.removeThread(0);");
   EXPECT_EQ(call("getThreadCount()"), "1");
   EXPECT_EQ(preview->mActiveThread, 0);
   EXPECT_EQ(preview->model()->threadCount(), 0u);
   eval("Preview.removeThread(0);");
   EXPECT_EQ(call("getThreadCount()"), "0");
   EXPECT_EQ(preview->mActiveThread, -1);
   // The active-thread fields read "0" with no active thread, and writes go nowhere.
   eval("Preview.threadPos = 0.5; Preview.threadDirection = -1; Preview.threadPingPong = true;");
   EXPECT_EQ(eval("return Preview.threadPos;"), "0");
   EXPECT_EQ(eval("return Preview.threadDirection;"), "0");
   EXPECT_EQ(eval("return Preview.threadPingPong;"), "0");
   // An active thread index beyond the slots counts as none.
   eval("Preview.addThread(); Preview.activeThread = 7; Preview.setThreadSequence(\"walk\");");
   EXPECT_EQ(preview->threads()[0].key, nullptr);
   EXPECT_EQ(call("getThreadSequence()"), "");
}

TEST_F(GuiShapeEdPreviewTest, ThreadSequencesAndPositions)
{
   GuiShapeEdPreview* preview = previewOf("shapes/limb.dts");
   ASSERT_NE(preview, nullptr);
   TSShapeInstance* model = preview->model();
   eval("Preview.addThread(); Preview.setThreadSequence(\"walk\");");
   const GuiShapeEdPreview::Thread& slot = preview->threads()[0];
   ASSERT_NE(slot.key, nullptr);
   EXPECT_EQ(model->threadSequence(slot.key), model->getShape()->findSequence("walk"));
   EXPECT_EQ(call("getThreadSequence()"), "walk");

   // Positions are clamped to [0, 1] (1 is the start again of the cyclic "walk"); values that are no
   // number are ignored.
   struct PosRow
   {
      const char* written;
      F32 expected;
   } positions[] = {{"0.25", 0.25f}, {"1.5", 0.0f},  {"-2", 0.0f},
                    {"0.75", 0.75f}, {"nan", 0.75f}, {"inf", 0.75f}};
   for (const PosRow& row : positions)
   {
      eval((std::string("Preview.threadPos = \"") + row.written + "\";").c_str());
      EXPECT_NEAR(model->threadPos(slot.key), row.expected, 1e-5f) << row.written;
      EXPECT_NEAR(std::atof(eval("return Preview.threadPos;").c_str()), row.expected, 1e-5f) << row.written;
   }
   // Setting the sequence it already plays keeps even the position.
   eval("Preview.setThreadSequence(\"walk\", 0, 0);");
   EXPECT_NEAR(model->threadPos(slot.key), 0.75f, 1e-5f);

   // Direction and time scale make the speed.
   eval("Preview.threadDirection = -1; Preview.setTimeScale(2);");
   EXPECT_EQ(eval("return Preview.threadDirection;"), "-1");
   EXPECT_FLOAT_EQ(model->threadSpeed(slot.key), -2.0f);
   eval("Preview.threadDirection = 1; Preview.setTimeScale(1);");
   EXPECT_FLOAT_EQ(model->threadSpeed(slot.key), 1.0f);

   // A blend from the current position over half a second.
   eval("Preview.setThreadSequence(\"wave\", 0.5, -1, true);");
   EXPECT_EQ(model->threadSequence(slot.key), model->getShape()->findSequence("wave"));
   EXPECT_TRUE(model->threadInTransition(slot.key));
   EXPECT_FLOAT_EQ(model->threadSpeed(slot.key), 1.0f);

   // A name that is no sequence removes the slot's thread but is kept as its name.
   eval("Preview.setThreadSequence(\"noSuchSequence\");");
   EXPECT_EQ(slot.key, nullptr);
   EXPECT_EQ(model->threadCount(), 0u);
   EXPECT_EQ(call("getThreadSequence()"), "noSuchSequence");
}

TEST_F(GuiShapeEdPreviewTest, RefreshingFollowsSequencesRenamedUnderTheThreads)
{
   GuiShapeEdPreview* preview = previewOf("shapes/limb.dts");
   ASSERT_NE(preview, nullptr);
   TSShapeInstance* model = preview->model();
   TSShape* shape = model->getShape();
   const S32 walk = shape->findSequence("walk");
   const S32 wave = shape->findSequence("wave");
   ASSERT_GE(walk, 0);
   ASSERT_GE(wave, 0);
   eval("Preview.addThread(); Preview.addThread(); Preview.setThreadSequence(\"walk\");"
        "Preview.activeThread = 1; Preview.setThreadSequence(\"wave\"); Preview.activeThread = 0;");
   const GuiShapeEdPreview::Thread& first = preview->threads()[0];
   const GuiShapeEdPreview::Thread& second = preview->threads()[1];
   ASSERT_NE(first.key, nullptr);
   ASSERT_NE(second.key, nullptr);
   model->moveThreadTo(second.key, 0.4f);

   // Nothing renamed: every thread keeps its sequence and place.
   eval("Preview.refreshThreadSequences();");
   EXPECT_EQ(model->threadSequence(second.key), wave);
   EXPECT_NEAR(model->threadPos(second.key), 0.4f, 1e-5f);

   // "wave" now names the old "walk" and "walk" names nothing: the second thread plays the sequence
   // found under its name from where it stood, the first loses its thread and keeps its name.
   ASSERT_TRUE(shape->renameSequence("wave", "refreshTestSpare"));
   ASSERT_TRUE(shape->renameSequence("walk", "wave"));
   eval("Preview.refreshThreadSequences();");
   const bool secondPlaysOldWalk = second.key && model->threadSequence(second.key) == walk;
   const F32 secondPos = second.key ? model->threadPos(second.key) : -1.0f;
   const bool firstLost = first.key == nullptr;
   const std::string firstName = first.seqName.chars();
   ASSERT_TRUE(shape->renameSequence("wave", "walk"));
   ASSERT_TRUE(shape->renameSequence("refreshTestSpare", "wave"));
   EXPECT_TRUE(secondPlaysOldWalk);
   EXPECT_NEAR(secondPos, 0.4f, 1e-5f);
   EXPECT_TRUE(firstLost);
   EXPECT_EQ(firstName, "walk");
   // A thread without a TSThread is not brought back by a refresh.
   eval("Preview.refreshThreadSequences();");
   EXPECT_EQ(first.key, nullptr);
}

TEST_F(GuiShapeEdPreviewTest, PingPongBouncesAndPausedThreadsStayQuiet)
{
   GuiShapeEdPreview* preview = previewOf("shapes/limb.dts");
   ASSERT_NE(preview, nullptr);
   eval("$posReports = 0; $lastPos = \"\";"
        "function Preview::onThreadPosChanged(%this, %pos, %inTransition)"
        "{ $posReports++; $lastPos = %pos SPC %inTransition; }"
        "Preview.addThread(); Preview.setThreadSequence(\"walk\");"
        "Preview.threadPos = 0.9; Preview.threadPingPong = true;");
   TSShapeInstance* model = preview->model();
   TSThread* key = preview->threads()[0].key;
   ASSERT_NE(key, nullptr);
   const F32 duration = model->threadDuration(key);
   ASSERT_GT(duration, 0.0f);
   EXPECT_EQ(eval("return Preview.threadPingPong;"), "1");

   // Forward from 0.9 by 0.2 of the sequence: bounced back to 0.9, running backward.
   preview->advanceThreads(0.2f * duration);
   EXPECT_NEAR(model->threadPos(key), 0.9f, 1e-4f);
   EXPECT_LT(model->threadSpeed(key), 0.0f);
   EXPECT_EQ(preview->threads()[0].direction, 1);
   EXPECT_EQ(eval("return $posReports;"), "1");
   // Backward past 0 bounces too.
   eval("Preview.threadPos = 0.1;");
   preview->advanceThreads(0.3f * duration);
   EXPECT_NEAR(model->threadPos(key), 0.2f, 1e-4f);
   EXPECT_GT(model->threadSpeed(key), 0.0f);
   // The time scale sets the speed from the direction again.
   preview->advanceThreads(0.9f * duration);
   EXPECT_LT(model->threadSpeed(key), 0.0f);
   eval("Preview.setTimeScale(1);");
   EXPECT_FLOAT_EQ(model->threadSpeed(key), 1.0f);
   // Without ping-pong the sequence simply steps.
   eval("Preview.threadPingPong = false; Preview.threadPos = 0.5;");
   preview->advanceThreads(0.25f * duration);
   EXPECT_NEAR(model->threadPos(key), 0.75f, 1e-4f);

   // A paused active thread neither moves nor reports.
   eval("$posReports = 0; Preview.threadDirection = 0;");
   preview->advanceThreads(0.25f * duration);
   EXPECT_NEAR(model->threadPos(key), 0.75f, 1e-4f);
   EXPECT_EQ(eval("return $posReports;"), "0");
}

TEST_F(GuiShapeEdPreviewTest, ScriptsMayEmptyOrDeleteThePreviewFromItsPositionReport)
{
   // The report runs inside the frame: the preview must survive losing its model, or itself.
   const char* handlers[] = {
       "function Preview::onThreadPosChanged(%this, %pos, %t) { %this.setModel(\"\"); }",
       "function Preview::onThreadPosChanged(%this, %pos, %t) { %this.removeThread(0); "
       "%this.removeThread(0); }",
       "function Preview::onThreadPosChanged(%this, %pos, %t) { %this.delete(); }",
   };
   for (const char* handler : handlers)
   {
      GuiShapeEdPreview* preview = previewOf("shapes/limb.dts");
      ASSERT_NE(preview, nullptr);
      eval(handler);
      eval("Preview.addThread(); Preview.addThread(); Preview.setThreadSequence(\"walk\");"
           "Preview.activeThread = 1; Preview.setThreadSequence(\"wave\"); Preview.activeThread = 0;");
      frame();
      frame();
      if (GuiShapeEdPreview* left = named<GuiShapeEdPreview>("Preview"))
      {
         EXPECT_LE(left->getThreadCount(), 2) << handler;
      }
      eval("if (isObject(Screen)) Screen.delete();");
   }
}

TEST_F(GuiShapeEdPreviewTest, MountedShapesFollowTheirPlacementRules)
{
   GuiShapeEdPreview* preview = previewOf("shapes/box.dts");
   ASSERT_NE(preview, nullptr);
   // Refusals: no path, a file that does not load, a slot that does not exist.
   EXPECT_EQ(call("mountShape(\"\", \"mount0\", \"Object\", -1)"), "0");
   EXPECT_EQ(call("mountShape(\"shapes/missing.dts\", \"mount0\", \"Object\", -1)"), "0");
   EXPECT_EQ(call("mountShape(\"shapes/handle.dts\", \"mount0\", \"Object\", 3)"), "0");
   EXPECT_TRUE(preview->mounts().empty());

   struct Row
   {
      const char* node;
      const char* type;
      S32 kind;
      F32 wheelAngle;
   } rows[] = {
       {"mount0", "Wheel", GuiShapeEdPreview::MountedShape::Wheel, -kHalfPi},
       {"mount1", "Wheel", GuiShapeEdPreview::MountedShape::Wheel, kHalfPi},
       {"noSuchNode", "Wheel", GuiShapeEdPreview::MountedShape::Wheel, kHalfPi},
       {"mount1", "wheel", GuiShapeEdPreview::MountedShape::Object, 0.0f},
       {"mount1", "Object", GuiShapeEdPreview::MountedShape::Object, 0.0f},
   };
   const TSShape* model = preview->model()->getShape();
   ASSERT_EQ(call("mountShape(\"shapes/handle.dts\", \"mount0\", \"Object\", -1)"), "1");
   for (const Row& row : rows)
   {
      EXPECT_EQ(call(std::string("mountShape(\"shapes/handle.dts\", \"") + row.node + "\", \"" + row.type +
                     "\", 0)"),
                "1");
      ASSERT_EQ(preview->mounts().size(), 1u);
      const GuiShapeEdPreview::MountedShape* mount = preview->mounts()[0];
      EXPECT_EQ(mount->type, row.kind) << row.node << " " << row.type;
      EXPECT_EQ(mount->node, model->findNode(row.node)) << row.node;
      const MatrixF expected(EulerAnglesF(0.0f, 0.0f, row.wheelAngle));
      expectMatrixNear(mount->transform, expected, std::string(row.node) + " " + row.type);
   }

   // An image hangs by its "mountPoint" node: the inverse of that node's root pose.
   ASSERT_EQ(call("mountShape(\"shapes/handle.dts\", \"mount1\", \"Image\", 0)"), "1");
   const GuiShapeEdPreview::MountedShape* image = preview->mounts()[0];
   MatrixF point;
   image->shape->getShape()->rootPoseNodeTransform(image->shape->getShape()->findNode("mountPoint"), point);
   point.affineInverse();
   expectMatrixNear(image->transform, point, "image");

   // The same file on the same slot keeps the instance and its sequence; another file replaces it
   // and keeps only the sequence's name.
   eval("Preview.setMountThreadSequence(0, \"spin\"); Preview.setMountThreadPos(0, 0.5);");
   TSShapeInstance* kept = preview->mounts()[0]->shape;
   ASSERT_NE(preview->mounts()[0]->thread.key, nullptr);
   EXPECT_EQ(call("mountShape(\"shapes/handle.dts\", \"mount1\", \"Image\", 0)"), "1");
   EXPECT_EQ(preview->mounts()[0]->shape, kept);
   EXPECT_NEAR(std::atof(call("getMountThreadPos(0)").c_str()), 0.5, 1e-5);
   EXPECT_EQ(call("getMountThreadSequence(0)"), "spin");
   eval("Preview.setMountThreadDir(0, -1);");
   EXPECT_EQ(call("mountShape(\"shapes/box.dts\", \"mount1\", \"Object\", 0)"), "1");
   EXPECT_EQ(preview->mounts()[0]->thread.key, nullptr);
   EXPECT_EQ(call("getMountThreadDir(0)"), "1");
   EXPECT_EQ(call("getMountThreadSequence(0)"), "spin");
   EXPECT_EQ(call("getMountThreadPos(0)"), "0");

   // Directions are truncated; a paused mounted sequence has no speed.
   eval("Preview.setMountThreadSequence(0, \"spin\"); Preview.setMountThreadDir(0, 0.7);");
   EXPECT_EQ(call("getMountThreadDir(0)"), "0");
   const GuiShapeEdPreview::MountedShape* mounted = preview->mounts()[0];
   ASSERT_NE(mounted->thread.key, nullptr);
   EXPECT_FLOAT_EQ(mounted->shape->threadSpeed(mounted->thread.key), 0.0f);

   // Slots shift down as records go; slots outside the list read as zero values.
   EXPECT_EQ(call("mountShape(\"shapes/limb.dts\", \"\", \"Object\", -1)"), "1");
   EXPECT_EQ(preview->mounts()[1]->node, -1);
   eval("Preview.unmountShape(0);");
   ASSERT_EQ(preview->mounts().size(), 1u);
   EXPECT_EQ(preview->mounts()[0]->shape->getShape()->findNode("Bip01 Tip") >= 0, true);
   EXPECT_EQ(call("getMountThreadSequence(4)"), "");
   EXPECT_EQ(call("getMountThreadPos(-2)"), "0");
   EXPECT_EQ(call("getMountThreadDir(9)"), "0");
   eval("Preview.unmountShape(7); Preview.setMountNode(7, \"mount0\"); Preview.unmountAll();");
   EXPECT_TRUE(preview->mounts().empty());
   // A new model drops the mounts.
   EXPECT_EQ(call("mountShape(\"shapes/handle.dts\", \"mount0\", \"Object\", -1)"), "1");
   ASSERT_TRUE(preview->setModel("shapes/limb.dts"));
   EXPECT_TRUE(preview->mounts().empty());
}

TEST_F(GuiShapeEdPreviewTest, DetailStatisticsFollowTheLevelDrawn)
{
   GuiShapeEdPreview* preview = previewOf("shapes/limb.dts");
   ASSERT_NE(preview, nullptr);
   eval("$detailChanges = 0; function Preview::onDetailChanged(%this) { $detailChanges++; }");
   TSShape* shape = preview->model()->getShape();
   const S32 levels = S32(shape->detailLevels.size());
   ASSERT_GE(levels, 3);

   // The statistics counted from the shape's own records for every level.
   for (S32 d = 0; d < levels; d++)
   {
      eval(("Preview.currentDL = " + std::to_string(d) + ";").c_str());
      frame();
      const TSShape::Detail& detail = shape->detailLevels[U32(d)];
      S32 drawCalls = 0;
      S32 bones = 0;
      S32 weights = 0;
      std::vector<U32> materials;
      const S32 first = shape->subShapeObjectStart[U32(detail.subShape)];
      for (S32 o = first; o < first + shape->subShapeObjectCount[U32(detail.subShape)]; o++)
      {
         const TSShape::Object& object = shape->objects[U32(o)];
         if (object.meshCount <= detail.objectDetail ||
             !shape->meshes[U32(object.firstMesh + detail.objectDetail)])
            continue;
         const TSMesh* mesh = shape->meshes[U32(object.firstMesh + detail.objectDetail)];
         drawCalls += S32(mesh->drawPrims.size());
         for (const TSPrimitive& prim : mesh->drawPrims)
            if (std::find(materials.begin(), materials.end(), prim.material()) == materials.end())
               materials.push_back(prim.material());
         if (mesh->kind() == TSMesh::SkinKind)
         {
            bones += S32(static_cast<const TSSkinMesh*>(mesh)->boneNodes.size());
            weights += S32(static_cast<const TSSkinMesh*>(mesh)->influenceWeights.size());
         }
      }
      const std::string at = "level " + std::to_string(d);
      EXPECT_EQ(preview->mCurrentDL, d) << at;
      EXPECT_EQ(preview->mDetailPolys, detail.polygonCount) << at;
      EXPECT_EQ(preview->mDetailSize, S32(detail.size)) << at;
      EXPECT_EQ(preview->mNumDrawCalls, drawCalls) << at;
      EXPECT_EQ(preview->mNumMaterials, S32(materials.size())) << at;
      EXPECT_EQ(preview->mNumBones, bones) << at;
      EXPECT_EQ(preview->mNumWeights, weights) << at;
   }
   EXPECT_EQ(eval("return $detailChanges;"), std::to_string(levels - 1));

   // 1.5 rounds to 2; a level past the last is clamped on the next frame; below 0 is 0.
   eval("$detailChanges = 0; Preview.currentDL = 0;");
   frame();
   eval("$detailChanges = 0; Preview.currentDL = 1.5;");
   EXPECT_EQ(preview->model()->getCurrentDetail(), 2);
   frame();
   EXPECT_EQ(eval("return Preview.currentDL;"), "2");
   EXPECT_EQ(eval("return $detailChanges;"), "1");
   preview->model()->setCurrentDetail(levels + 3);
   frame();
   EXPECT_EQ(preview->mCurrentDL, levels - 1);
   eval("Preview.currentDL = -4;");
   EXPECT_EQ(preview->model()->getCurrentDetail(), 0);
   // With the level fixed, zooming never changes it.
   eval("$detailChanges = 0; Preview.orbitDist = 5000;");
   frame();
   EXPECT_EQ(preview->mCurrentDL, 0);
   EXPECT_EQ(eval("return $detailChanges;"), "1");

   // A billboard level counts one material and one draw call.
   TSShape::Detail billboard = TSShapeTest::imposterLevel(1.0f, 0);
   shape->detailLevels.push_back(billboard);
   shape->imposterDetails.push_back(nullptr);
   shape->collisionAccelerators.push_back(nullptr);
   preview->setCurrentDetail(S32(shape->detailLevels.size()) - 1);
   preview->updateDetailLevel(nullptr);
   EXPECT_EQ(preview->mNumMaterials, 1);
   EXPECT_EQ(preview->mNumDrawCalls, 1);
   EXPECT_EQ(preview->mNumBones, 0);
   shape->detailLevels.pop_back();
   shape->imposterDetails.pop_back();
   shape->collisionAccelerators.pop_back();
   preview->setCurrentDetail(0);
}

TEST_F(GuiShapeEdPreviewTest, AFreeDetailLevelFollowsTheOrbitDistance)
{
   GuiShapeEdPreview* preview = previewOf("shapes/limb.dts", "fixedDetail = false;");
   ASSERT_NE(preview, nullptr);
   // Near, the finest level; far away, a coarser one (or level 0 again when nothing is visible).
   eval("Preview.orbitDist = 0.5;");
   frame();
   EXPECT_EQ(preview->mCurrentDL, 0);
   S32 coarsest = 0;
   for (F32 distance : {5.0f, 50.0f, 500.0f, 5000.0f})
   {
      preview->mOrbitDist = distance;
      frame();
      coarsest = std::max(coarsest, preview->mCurrentDL);
      EXPECT_GE(preview->mCurrentDL, 0) << distance;
      EXPECT_EQ(preview->model()->getCurrentDetail(), preview->mCurrentDL) << distance;
   }
   EXPECT_GT(coarsest, 0);
   // In an axial view the orbit distance follows the orthographic width.
   preview->setDisplayType(EditTSCtrl::DisplayTypeFront);
   preview->setOrthoFOV(4000.0f);
   frame();
   EXPECT_GE(preview->mCurrentDL, 0);
   EXPECT_NEAR(preview->mOrbitDist, 4000.0f * 1.3f, 1e-2f);
}

TEST_F(GuiShapeEdPreviewTest, CameraOrbitsTheShapeAndFitsIt)
{
   GuiShapeEdPreview* preview = makePreview("", "200 100");
   ASSERT_NE(preview, nullptr);
   ASSERT_TRUE(preview->setModel("shapes/box.dts"));
   frame();
   // Perspective: the orbit rotation, backed off by the orbit distance from the orbit point.
   preview->setCameraRot(Point3F(0.3f, 0.0f, 1.2f));
   eval("Preview.orbitDist = 7; Preview.setOrbitPos(\"1 2 3\");");
   MatrixF camera;
   ASSERT_TRUE(preview->getCameraTransform(&camera));
   MatrixF expected(EulerAnglesF(0.0f, 0.0f, 1.2f));
   expected.mul(MatrixF(EulerAnglesF(0.3f, 0.0f, 0.0f)));
   expected.setPosition(Point3F(1.0f, 2.0f, 3.0f) - expected.getColumn(1) * 7.0f);
   expectMatrixNear(camera, expected, "perspective camera");

   // The axial views stand off the bounds' centre by their diagonal.
   const Box3F& bounds = preview->model()->getShape()->bounds;
   const Point3F c = bounds.getCenter();
   const F32 d = (bounds.maxExtents - bounds.minExtents).len();
   const struct
   {
      S32 type;
      Point3F position;
   } views[] = {{EditTSCtrl::DisplayTypeTop, c + Point3F(0, 0, d)},
                {EditTSCtrl::DisplayTypeBottom, c - Point3F(0, 0, d)},
                {EditTSCtrl::DisplayTypeFront, c + Point3F(0, d, 0)},
                {EditTSCtrl::DisplayTypeBack, c - Point3F(0, d, 0)},
                {EditTSCtrl::DisplayTypeLeft, c - Point3F(d, 0, 0)},
                {EditTSCtrl::DisplayTypeRight, c + Point3F(d, 0, 0)},
                {EditTSCtrl::DisplayTypeIsometric, c}};
   for (const auto& view : views)
   {
      preview->mOrthoCamOffset.set(3.0f, 3.0f, 3.0f);
      preview->setDisplayType(view.type);
      EXPECT_EQ(preview->mOrthoCamOffset, Point3F(0.0f, 0.0f, 0.0f)) << view.type;
      ASSERT_TRUE(preview->getCameraTransform(&camera));
      expectNear(camera.getPosition(), view.position, 1e-5f, "view " + std::to_string(view.type));
      expectNear(camera.getColumn(0), Point3F(1, 0, 0), 1e-6f, "view rotation");
   }

   // Half the bounds' span across and up as the current camera sees them.
   auto halfSpanSeen = [&]()
   {
      MatrixF rotation = EditTSCtrl::smCamMatrix;
      rotation.setPosition(Point3F(0.0f, 0.0f, 0.0f));
      rotation.inverse();
      Box3F seen = preview->computeShapeBounds();
      rotation.mul(seen);
      const F32 across = seen.maxExtents.x - seen.minExtents.x;
      const F32 up = seen.maxExtents.z - seen.minExtents.z;
      return 0.5f * std::sqrt(across * across + up * up);
   };

   // Fitting in perspective on 200 x 100 pixels: h = 45.
   preview->setDisplayType(EditTSCtrl::DisplayTypePerspective);
   eval("Preview.setOrbitPos(\"0 0 0\");");
   frame();
   eval("Preview.fitToShape();");
   expectNear(preview->orbitPos(), preview->computeShapeBounds().getCenter(), 1e-5f, "fit centre");
   EXPECT_NEAR(preview->mOrbitDist, halfSpanSeen() / 45.0f * preview->worldToScreenScale().y, 1e-4f);
   // In an axial view the orthographic width: 45 e / 320.
   preview->setDisplayType(EditTSCtrl::DisplayTypeTop);
   frame();
   preview->mOrthoCamOffset.set(1.0f, 1.0f, 1.0f);
   eval("Preview.fitToShape();");
   EXPECT_EQ(preview->mOrthoCamOffset, Point3F(0.0f, 0.0f, 0.0f));
   EXPECT_GT(preview->getOrthoFOV(), 0.0f);
   EXPECT_NEAR(preview->getOrthoFOV(), 45.0f * halfSpanSeen() / 320.0f, 1e-5f);
   // The next frame links the two zooms.
   frame();
   EXPECT_NEAR(preview->mOrbitDist, preview->getOrthoFOV() * 1.3f, 1e-4f);
}

TEST_F(GuiShapeEdPreviewTest, ExportWritesTheCentredModelWithItsMounts)
{
   GuiShapeEdPreview* preview = previewOf("shapes/high.dts");
   ASSERT_NE(preview, nullptr);
   VL2Test::TempFolder folder;
   const std::string path = folder.file("high.dae");
   eval(("Preview.exportToCollada(\"" + path + "\");").c_str());
   auto zRange = [](const std::string& file, F32* lo, F32* hi, U32* triangles)
   {
      clearColladaDatabase();
      std::unique_ptr<TSShape> shape(importColladaDocument(Korvex::Path(file.c_str())));
      ASSERT_NE(shape, nullptr) << file;
      *lo = std::numeric_limits<F32>::max();
      *hi = -std::numeric_limits<F32>::max();
      *triangles = 0;
      for (const TSMesh* mesh : shape->meshes)
         if (mesh)
         {
            *triangles += mesh->countTriangles();
            *lo = std::min(*lo, mesh->bounds.minExtents.z);
            *hi = std::max(*hi, mesh->bounds.maxExtents.z);
         }
      clearColladaDatabase();
   };
   F32 lo = 0.0f, hi = 0.0f;
   U32 triangles = 0;
   zRange(path, &lo, &hi, &triangles);
   // The cube from z 4.5 to 5.5, moved down by its centre's 5.
   EXPECT_NEAR(lo, -0.5f, 1e-4f);
   EXPECT_NEAR(hi, 0.5f, 1e-4f);
   EXPECT_EQ(triangles, 12u);

   // A mount at the origin joins the same mesh; a write that fails leaves the old file.
   EXPECT_EQ(call("mountShape(\"shapes/high.dts\", \"\", \"Object\", -1)"), "1");
   const std::string both = folder.file("both.dae");
   eval(("Preview.exportToCollada(\"" + both + "\");").c_str());
   zRange(both, &lo, &hi, &triangles);
   EXPECT_EQ(triangles, 24u);
   folder.write("taken/file", "x");
   VL2Test::ConsoleCapture capture;
   eval(("Preview.exportToCollada(\"" + folder.file("taken") + "\");").c_str());
   EXPECT_TRUE(capture.contains("ColladaUtils::exportToCollada(): Unable to export to"));
   std::ifstream kept(folder.file("taken/file"));
   std::stringstream text;
   text << kept.rdbuf();
   EXPECT_EQ(text.str(), "x");
   // With no model nothing is written.
   ASSERT_TRUE(preview->setModel(""));
   const std::string none = folder.file("none.dae");
   eval(("Preview.exportToCollada(\"" + none + "\");").c_str());
   EXPECT_FALSE(std::filesystem::exists(none));
}

TEST_F(GuiShapeEdPreviewTest, ConsoleMethodsCheckTheirArgumentCounts)
{
   GuiShapeEdPreview* preview = previewOf("shapes/limb.dts");
   ASSERT_NE(preview, nullptr);
   // Outside the counts the console refuses the call before it reaches the preview; a method
   // without arguments checks no count and ignores what it is given.
   eval("Preview.setThreadSequence(); Preview.mountShape(\"shapes/box.dts\", \"root\");"
        "Preview.setModel();");
   EXPECT_EQ(preview->getThreadCount(), 0);
   eval("Preview.addThread(1);");
   EXPECT_EQ(preview->getThreadCount(), 1);
   EXPECT_TRUE(preview->mounts().empty());
   EXPECT_NE(preview->model(), nullptr);
   EXPECT_EQ(eval("return Preview.getClassName();"), "GuiShapeEdPreview");
   EXPECT_EQ(eval("return isMemberOfClass(Preview.getClassName(), \"EditTSCtrl\");"), "1");
}
} // namespace
} // namespace ShapeEdPreviewTest
