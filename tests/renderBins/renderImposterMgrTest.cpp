// The imposter bin on the recording device: batches of at most 999 quads over the shared index
// buffer, drawn in its own turn and again through the pre-pass bin's signal, groups by material,
// every pass of a material, and the "$ImposterStats::" counters.

#include "renderBins/renderImposterMgr.h"

#include "console/simTestSupport.h"
#include "renderBins/binMaterialFixture.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderPrePassMgr.h"
#include "shaderGeneration/featureType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
class ImposterBinTest : public BinTest::BinMaterialFixture
{
protected:
   void SetUp() override
   {
      BinMaterialFixture::SetUp();
      pass = SimTest::make<RenderPassManager>();
      bin = new RenderImposterMgr;
      ASSERT_TRUE(bin->registerWithSim());
      pass->addManager(bin);
      RenderImposterMgr::consoleInit();
   }
   void TearDown() override
   {
      mBuffers.clear();
      // The bin listens to the pre-pass signal for as long as it lives; the pass deletes it.
      if (pass)
         pass->deleteObject();
      mImposters.clear();
      BinMaterialFixture::TearDown();
   }

   /// Submits 'count' imposters of the material, keyed so that they keep their order.
   void submit(MatInstance* material, U32 count)
   {
      for (U32 i = 0; i < count; i++)
      {
         auto imposter = std::make_unique<ImposterRenderInst>();
         imposter->clear();
         imposter->type = RenderInstType("Imposter").key();
         imposter->sortKey = U64(100000 - mImposters.size());
         imposter->materialInstance = material;
         imposter->center.set(F32(i), 2.0f, 3.0f);
         imposter->halfSize = 0.5f;
         imposter->alpha = 1.0f;
         bin->submitInstance(imposter.get());
         mImposters.push_back(std::move(imposter));
      }
   }

   /// The primitive counts of the indexed draws since the last call.
   std::vector<U32> takeBatches()
   {
      std::vector<U32> triangles;
      for (const GFXTest::RecordingDevice::Draw& draw : device().draws)
         if (draw.indexed)
            triangles.push_back(draw.primitiveCount);
      device().draws.clear();
      return triangles;
   }

   /// Submits a pre-built batch of the material whose buffer holds 'vertices' vertices.
   void submitBatch(MatInstance* material, U32 vertices)
   {
      GFXVertBufferRef buffer;
      buffer.allocate(&device(), vertices, ImposterVertex::format(), sizeof(ImposterVertex),
                      GFXBufferKindStatic);
      mBuffers.push_back(buffer);
      auto batch = std::make_unique<ImposterBatchRenderInst>();
      std::memset(static_cast<void*>(batch.get()), 0, sizeof(ImposterBatchRenderInst));
      batch->type = RenderInstType("ImposterBatch").key();
      batch->sortKey = U64(100000 - mImposters.size() - mBatches.size());
      batch->materialInstance = material;
      batch->vertexBuffer = buffer;
      bin->submitInstance(batch.get());
      mBatches.push_back(std::move(batch));
   }

   RenderPassManager* pass = nullptr;
   RenderImposterMgr* bin = nullptr;
   std::vector<std::unique_ptr<ImposterBatchRenderInst>> mBatches;
   std::vector<GFXVertBufferRef> mBuffers;
   std::vector<std::unique_ptr<ImposterRenderInst>> mImposters;
};
} // namespace

TEST_F(ImposterBinTest, TwentyFiveHundredImpostersDrawInThreeBatchesTwiceAFrame)
{
   MatInstance* trees = makeMaterial("Trees", "diffuseColor[0] = \"0 1 0 1\";");
   ASSERT_NE(trees, nullptr);
   submit(trees, 2500);
   bin->sortElements();

   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   EXPECT_EQ(RenderImposterMgr::smBatches, 0);

   // The pre-pass bin's starting half draws them into the g-buffer, its closing half does not.
   auto* prePass = new RenderPrePassMgr(false);
   ASSERT_TRUE(prePass->registerWithSim());
   RenderPrePassMgr::renderSignal().raise(nullptr, prePass, true);
   EXPECT_EQ(takeBatches(), (std::vector<U32>{1998, 1998, 1004}));
   EXPECT_EQ(RenderImposterMgr::smBatches, 3);
   RenderPrePassMgr::renderSignal().raise(nullptr, prePass, false);
   EXPECT_TRUE(takeBatches().empty());

   bin->renderElements(nullptr);
   EXPECT_EQ(takeBatches(), (std::vector<U32>{1998, 1998, 1004}));
   EXPECT_EQ(Con::readVariable("$ImposterStats::batches"), std::string("6"));
   EXPECT_EQ(Con::readVariable("$ImposterStats::rendered"), std::string("5000"));
   EXPECT_GE(RenderImposterMgr::smDrawCalls, 6);
   EXPECT_EQ(RenderImposterMgr::smPolyCount, 2 * 5000);

   // Each quad's four corners carry the imposter and their corner numbers 0 to 3.
   ASSERT_EQ(device().draws.size(), 0u);
   bin->renderElements(nullptr);
   const GFXTest::RecordingDevice::Draw& first = device().draws.at(0);
   ASSERT_EQ(first.vertexSize, sizeof(ImposterVertex));
   ASSERT_GE(first.vertices.size(), 8 * sizeof(ImposterVertex));
   const auto* vertex = reinterpret_cast<const ImposterVertex*>(first.vertices.data());
   for (U32 corner = 0; corner < 8; corner++)
   {
      EXPECT_EQ(vertex[corner].corner, F32(corner % 4));
      EXPECT_EQ(vertex[corner].center.x, F32(corner / 4));
      EXPECT_EQ(vertex[corner].halfSize, 0.5f);
   }

   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   EXPECT_EQ(RenderImposterMgr::smBatches, 0);
   EXPECT_EQ(RenderImposterMgr::smRendered, 0);
   prePass->deleteObject();
}

// A pre-built batch draws its own buffer, unindexed, where it stands among the imposters of its
// material: what is staged before it is drawn first.
TEST_F(ImposterBinTest, PreBuiltBatchesDrawTheirOwnBufferInPlace)
{
   MatInstance* trees = makeMaterial("BatchedTrees", "diffuseColor[0] = \"0 1 0 1\";");
   ASSERT_NE(trees, nullptr);
   submit(trees, 2);
   submitBatch(trees, 12);
   submit(trees, 1);
   bin->sortElements();
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   bin->renderElements(nullptr);
   struct Seen
   {
      bool indexed;
      U32 triangles;
      bool operator==(const Seen& other) const
      {
         return indexed == other.indexed && triangles == other.triangles;
      }
   };
   std::vector<Seen> seen;
   for (const GFXTest::RecordingDevice::Draw& draw : device().draws)
      seen.push_back(Seen{draw.indexed, draw.primitiveCount});
   EXPECT_EQ(seen, (std::vector<Seen>{{true, 4}, {false, 4}, {true, 2}}));
   EXPECT_EQ(RenderImposterMgr::smRendered, 3);
}

TEST_F(ImposterBinTest, GroupsFollowTheMaterialAndEveryPassDraws)
{
   MatInstance* oak = makeMaterial("Oak", "diffuseColor[0] = \"0 1 0 1\";");
   MatInstance* twoPass =
       makeMaterial("Pine", "diffuseColor[0] = \"1 0 0 1\"; diffuseColor[1] = \"0 1 0 1\";");
   ASSERT_TRUE(oak && twoPass);
   ASSERT_TRUE(twoPass->hasPass(1));
   // Oak, pine, oak in the sorted order: three groups; the pine group draws in both its passes.
   submit(oak, 3);
   submit(twoPass, 2);
   submit(oak, 1);
   bin->sortElements();
   bin->renderElements(nullptr);
   EXPECT_EQ(takeBatches(), (std::vector<U32>{6, 4, 4, 2}));

   // An empty bin touches neither the device nor the counters.
   bin->clearElements();
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   device().takeCalls();
   bin->renderElements(nullptr);
   RenderPrePassMgr::renderSignal().raise(nullptr, nullptr, true);
   EXPECT_TRUE(device().takeCalls().empty());
   EXPECT_EQ(RenderImposterMgr::smBatches, 0);
   EXPECT_EQ(RenderImposterMgr::smRendered, 0);
}

// In its own turn the bin draws with the submitted material; in the pre-pass with that material's
// pre-pass variant, made on first use.
TEST_F(ImposterBinTest, ThePrePassDrawsWithThePrePassVariant)
{
   MatInstance* trees = makeMaterial("VariantTrees", "diffuseColor[0] = \"0 1 0 1\";");
   ASSERT_NE(trees, nullptr);
   submit(trees, 4);
   bin->sortElements();
   bin->renderElements(nullptr);
   EXPECT_EQ(takeBatches(), (std::vector<U32>{8}));
   EXPECT_EQ(trees->findHook(PrePassMatInstanceHook::Type), nullptr);

   auto* prePass = new RenderPrePassMgr(false);
   ASSERT_TRUE(prePass->registerWithSim());
   RenderPrePassMgr::renderSignal().raise(nullptr, prePass, true);
   EXPECT_EQ(takeBatches(), (std::vector<U32>{8}));
   EXPECT_NE(trees->findHook(PrePassMatInstanceHook::Type), nullptr);
   prePass->deleteObject();
}
