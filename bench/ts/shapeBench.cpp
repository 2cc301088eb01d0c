// The shape runtime's own work beside plain loops doing the same, on one thread and with no window:
//
// - the node pass: 200 instances of a 60-node skeleton, each running one cyclic sequence (rotations
//   on every node, translations on the root), advanced and animated 60 times, beside a GLM loop that
//   finds the same keys, blends the same packed rotations with the same polynomial and builds the
//   same node matrices (goal: at most 1.5 times the loop's time);
// - submission: those 200 instances handing their skinned mesh to a render pass on the recording
//   device (bone matrices, a render instance per primitive), beside a loop computing the same bone
//   matrices and filling the same records into the same pass (goal: at most 1.5 times);
// - loading: the shape written as version 28 (with 12,000 skinned vertices) read back from its file,
//   checked and made ready with no device, beside reading the file's bytes alone (goal: within 3 times).
//
// Each figure is the median of 7 runs, the engine's and the plain side taking turns.

#include "console/sim.h"
#include "console/simEvents.h"
#include "core/stream/memStream.h"
#include "gfx/recordingDevice.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "skeletonShape.h"
#include "ts/tsGlmReference.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace BenchSkeleton;
using namespace TSGlmReference;
const U32 kInstances = 200;
const U32 kFrames = 60;
const U32 kRuns = 7;
const F32 kStep = 1.0f / 60.0f;

double secondsOf(const std::function<void()>& work)
{
   const Clock::time_point start = Clock::now();
   work();
   return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

// --- the plain node pass ---------------------------------------------------------------------------------

/// What the plain loop keeps of an instance: its sequence position and node matrices.
struct PlainInstance
{
   F32 pos = 0.0f;
   std::vector<glm::mat4> nodes = std::vector<glm::mat4>(kNodes);
};

void plainNodePass(const TSShape& shape, PlainInstance& instance)
{
   const TSShape::AnimationData& a = shape.anim();
   instance.pos += kStep;
   instance.pos -= std::floor(instance.pos);
   const F32 keyTime = instance.pos * F32(kKeys);
   const U32 key1 = U32(keyTime) % kKeys;
   const U32 key2 = (key1 + 1) % kKeys;
   const F32 t = keyTime - std::floor(keyTime);
   for (U32 n = 0; n < kNodes; n++)
   {
      const glm::quat q =
          blend(ref(a.keyRotations[n * kKeys + key1]), ref(a.keyRotations[n * kKeys + key2]), t);
      glm::mat4 local = glm::mat4_cast(q);
      Point3F p = shape.rootPoseTranslations[n];
      if (n == 0)
         p = a.keyTranslations[key1] + (a.keyTranslations[key2] - a.keyTranslations[key1]) * t;
      local[3] = glm::vec4(p.x, p.y, p.z, 1.0f);
      const S32 parent = parentOf(n);
      instance.nodes[n] = parent < 0 ? local : instance.nodes[U32(parent)] * local;
   }
}

// --- submission ------------------------------------------------------------------------------------------

/// A material instance that counts as compiled without compiling anything.
class ReadyInstance : public MatInstance
{
public:
   explicit ReadyInstance(Material& material) : MatInstance(material) { mIsValid = true; }
};

class ReadyList : public TSMaterialList
{
public:
   ReadyList(const TSMaterialList& other, Material& material) : TSMaterialList(other)
   {
      for (U32 i = 0; i < mMatInstList.size(); i++)
      {
         delete mMatInstList[i];
         mMatInstList[i] = new ReadyInstance(material);
      }
   }
};

/// A mesh bin that only counts what it is handed.
class CountingBin : public RenderBinManager
{
public:
   CountingBin() : RenderBinManager("Mesh") {}
   void submitInstance(RenderInst*) override { count++; }
   U32 count = 0;
};

/// The records the engine fills, filled by hand: bone matrices, then one mesh instance.
void plainSubmit(RenderPassManager* pass, const SceneRenderState& state, const TSSkinMesh& skin,
                 const Vector<MatrixF>& nodeTransforms, Vector<MatrixF>& bones, MatInstance* material,
                 const MatrixF& world, GFXVertexBuffer* vertices, U64 key)
{
   bones.setSize(skin.boneNodes.size());
   for (U32 i = 0; i < skin.boneNodes.size(); i++)
      bones[i].mul(nodeTransforms[U32(skin.boneNodes[i])], skin.bindTransforms[i]);
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   inst->type = RenderInstType::Mesh().key();
   Box3F box = skin.bounds;
   world.mul(box);
   inst->distanceSquared = (box.getCenter() - state.getCameraPosition()).lenSquared();
   inst->objectToWorld = pass->allocUniqueXform(world);
   inst->worldToCamera = &pass->sceneMatrixRef(false);
   inst->projection = &pass->sceneMatrixRef(true);
   inst->vertexBuffer = vertices;
   inst->primitiveBuffer = skin.sharedPrimitiveBuffer;
   inst->visibility = 1.0f;
   inst->boneMatrices = bones.address();
   inst->boneMatrixCount = bones.size();
   inst->materialInstance = material;
   const PassStateKey& passKey = material->passStateKey(0);
   inst->sortKey = (U64(passKey.shaderId) << 32) | U64(passKey.text.caseHash());
   inst->primitiveIndex = U32(skin.firstPrimitive);
   inst->sortKey2 = key << 16;
   inst->debugName = "Body";
   pass->addInstance(inst);
}

// --- loading ---------------------------------------------------------------------------------------------

std::string tempFile()
{
   char path[] = "/tmp/shapeBenchXXXXXX";
   const int fd = mkstemp(path);
   if (fd >= 0)
      close(fd);
   return path;
}

int gStatus = 0;

/// One row: the ratio when both sides did the same work ('same'), else why not.
void report(const char* what, double engine, double plain, double goal, bool same, const char* otherwise)
{
   if (same)
      std::printf("%-44s engine %8.3f ms  plain %8.3f ms  ratio %5.2f  (goal %.1f)\n", what, engine * 1e3,
                  plain * 1e3, engine / plain, goal);
   else
   {
      std::printf("%-44s engine %8.3f ms  plain %8.3f ms  no ratio: %s, not the same work\n", what,
                  engine * 1e3, plain * 1e3, otherwise);
      gStatus = 1;
   }
}
} // namespace

int main()
{
   Sim::startUp();
   std::unique_ptr<TSShape> shape = makeSkeleton();

   // The node pass.
   {
      std::vector<std::unique_ptr<TSShapeInstance>> instances;
      for (U32 i = 0; i < kInstances; i++)
      {
         instances.push_back(std::make_unique<TSShapeInstance>(shape.get(), false));
         TSThread* thread = instances.back()->newThread();
         instances.back()->startSequence(thread, 0, 0.0f);
      }
      std::vector<PlainInstance> plain(kInstances);
      std::vector<double> engineTimes, plainTimes;
      for (U32 run = 0; run < kRuns; run++)
      {
         engineTimes.push_back(secondsOf(
             [&]
             {
                for (U32 frame = 0; frame < kFrames; frame++)
                   for (auto& instance : instances)
                   {
                      instance->advanceTime(kStep);
                      instance->animateSubtrees(false);
                   }
             }));
         plainTimes.push_back(secondsOf(
             [&]
             {
                for (U32 frame = 0; frame < kFrames; frame++)
                   for (PlainInstance& instance : plain)
                      plainNodePass(*shape, instance);
             }));
      }
      // Both sides must have computed the same pose.
      const glm::mat4& expected = plain[0].nodes[kNodes - 1];
      const MatrixF& actual = instances[0]->nodeTransforms()[kNodes - 1];
      F32 largest = 0.0f;
      for (U32 r = 0; r < 4; r++)
         for (U32 c = 0; c < 4; c++)
            largest = std::max(largest, std::fabs(actual(r, c) - expected[c][r]));
      report("node pass, 200 x 60 nodes, 60 frames", median(engineTimes), median(plainTimes), 1.5,
             largest <= 1e-4f, "the poses differ");
      std::printf("  largest difference of the last node's matrix: %g\n", double(largest));
   }

   // Submission on the recording device.
   {
      GFXTest::RecordingDevice device;
      device.setWorldMatrix(MatrixF());
      shape->ensureSharedBuffers();
      Material material;
      RenderPassManager* pass = new RenderPassManager();
      pass->registerWithSim();
      CountingBin* bin = new CountingBin();
      pass->addManager(bin);
      ViewFrustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 1000.0f, MatrixF());
      SceneRenderState state(nullptr, SPT_Diffuse,
                             SceneViewState(frustum, RectI(0, 0, 200, 200), MatrixF(), MatrixF()), pass,
                             false);
      TSRenderOptions options;
      options.sceneState = &state;
      auto list = std::make_shared<ReadyList>(*shape->materialList, material);
      std::vector<std::unique_ptr<TSShapeInstance>> instances;
      std::vector<MatrixF> worlds;
      for (U32 i = 0; i < kInstances; i++)
      {
         instances.push_back(std::make_unique<TSShapeInstance>(shape.get(), false));
         instances.back()->replaceMaterialList(list);
         TSThread* thread = instances.back()->newThread();
         instances.back()->startSequence(thread, 0, F32(i) / F32(kInstances));
         instances.back()->animateSubtrees(true);
         instances.back()->setCurrentDetail(0);
         MatrixF world;
         world.setPosition(Point3F(F32(i % 20) * 4.0f, 50.0f + F32(i / 20) * 4.0f, 0.0f));
         worlds.push_back(world);
      }
      const TSSkinMesh& skin = static_cast<const TSSkinMesh&>(*shape->meshes[0]);
      std::vector<Vector<MatrixF>> bones(kInstances);
      MatInstance* ready = list->getMaterialInst(0);
      std::vector<double> engineTimes, plainTimes;
      U32 engineCount = 0, plainCount = 0;
      for (U32 run = 0; run < kRuns; run++)
      {
         bin->count = 0;
         engineTimes.push_back(secondsOf(
             [&]
             {
                for (U32 frame = 0; frame < kFrames; frame++)
                {
                   // Bone matrices are computed once a sim time stamp: a frame is a new one.
                   Sim::advanceTime(1);
                   for (U32 i = 0; i < kInstances; i++)
                   {
                      device.setWorldMatrix(worlds[i]);
                      options.objectKey = U64(i) << 32;
                      instances[i]->draw(options);
                   }
                   pass->removeAllObjects();
                }
             }));
         engineCount = bin->count;
         bin->count = 0;
         plainTimes.push_back(secondsOf(
             [&]
             {
                for (U32 frame = 0; frame < kFrames; frame++)
                {
                   for (U32 i = 0; i < kInstances; i++)
                      plainSubmit(pass, state, skin, instances[i]->nodeTransforms(), bones[i], ready,
                                  worlds[i], shape->sharedVertexBuffer, i);
                   pass->removeAllObjects();
                }
             }));
         plainCount = bin->count;
      }
      report("submission, 200 skinned instances, 60 frames", median(engineTimes), median(plainTimes), 1.5,
             engineCount == plainCount && engineCount > 0, "the bin was handed other instances");
      std::printf("  instances handed to the bin: engine %u, plain %u a run\n", engineCount, plainCount);
      instances.clear();
      pass->deleteObject();
   }

   // Loading a version 28 file.
   {
      MemStream out(1 << 20, true, true);
      shape->writeDts(out, false);
      std::vector<char> bytes(out.totalSize());
      out.seek(0);
      out.readBytes(U32(bytes.size()), bytes.data());
      const std::string path = tempFile();
      std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
      std::vector<double> engineTimes, plainTimes;
      bool loaded = true;
      for (U32 run = 0; run < kRuns; run++)
      {
         engineTimes.push_back(secondsOf(
             [&]
             {
                TSShapeDataOnlyGuard dataOnly;
                std::ifstream file(path, std::ios::binary);
                std::vector<char> read((std::istreambuf_iterator<char>(file)),
                                       std::istreambuf_iterator<char>());
                MemStream stream(U32(read.size()), read.data(), true, false);
                TSShape loadedShape;
                loaded = loaded && loadedShape.readDts(stream);
             }));
         plainTimes.push_back(secondsOf(
             [&]
             {
                std::ifstream file(path, std::ios::binary);
                std::vector<char> read((std::istreambuf_iterator<char>(file)),
                                       std::istreambuf_iterator<char>());
                loaded = loaded && read.size() == bytes.size();
             }));
      }
      std::remove(path.c_str());
      char label[80];
      std::snprintf(label, sizeof(label), "loading v28, %zu bytes", bytes.size());
      report(label, median(engineTimes), median(plainTimes), 3.0, loaded, "the file did not read back");
      if (!loaded)
         std::printf("  the file did not read back\n");
   }
   shape.reset();
   Sim::shutDown();
   return gStatus;
}
