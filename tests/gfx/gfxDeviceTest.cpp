/*
 * Drives the shared GFXDevice logic through a RecordingDevice, which writes each back-end call
 * down as text instead of drawing. Binding and applying functions store pending values and set
 * dirty flags; applyPendingStates or a draw then sends the changes, and flushRenderTarget switches
 * target and viewport. takeCalls returns the recorded calls and empties the record, so tests call
 * it once after set-up to drop noise and again to compare the exact sequence. Reference counts and
 * the resource list show which slots still hold an object. EventLog collects the events the device
 * raises.
 */
#include "gfx/gfxDevice.h"

#include "console/consoleTestSupport.h"
#include "gfx/deviceEventLog.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GFXTest::EventLog;
using GFXTest::RecordingDevice;

namespace
{
// Makes one recording device per test. The device is left uninitialised, so a test that needs an
// initialised one calls init or completeInit itself.
class GFXDeviceCore : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      // Construction alone makes this the current device, which is how code that is handed no
      // device, such as GFXMatrixStateGuard, can work on it.
      device = new RecordingDevice;
   }
   void TearDown() override { delete device; }

   // Walks the device's linked list from the head. The list mixes textures, buffers and blocks,
   // hence the dynamic_cast. Comparing this with madeStateBlocks shows whether each block made was
   // also linked.
   U32 stateBlocksInList() const
   {
      U32 count = 0;
      for (GFXResource* resource = device->resourceListHead(); resource; resource = resource->nextResource())
         if (dynamic_cast<GFXStateBlock*>(resource))
            count++;
      return count;
   }

   // Owned by the fixture. A test that destroys the device must set this to null, so that the
   // delete in TearDown does nothing.
   RecordingDevice* device = nullptr;
};
} // namespace

TEST_F(GFXDeviceCore, TheNewestDeviceIsCurrentUntilItGoes)
{
   EXPECT_EQ(GFXDevice::get(), device);
   EXPECT_TRUE(GFXDevice::devicePresent());
   EXPECT_TRUE(device->allowRender());
   EXPECT_FALSE(device->isInitialized());
   EXPECT_EQ(device->worldStackTop(), 0u);
   EXPECT_TRUE(device->worldMatrix().isIdentity());
   F32 left, right, bottom, top, nearDist, farDist;
   bool ortho = true;
   device->readFrustum(&left, &right, &bottom, &top, &nearDist, &farDist, &ortho);
   EXPECT_EQ(left, -1.0f);
   EXPECT_EQ(right, 1.0f);
   EXPECT_EQ(bottom, -1.0f);
   EXPECT_EQ(top, 1.0f);
   EXPECT_FLOAT_EQ(nearDist, 0.1f);
   EXPECT_EQ(farDist, 1.0f);
   EXPECT_FALSE(ortho);
   // Each output is optional; a null pointer skips that value.
   device->readFrustum(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(GFXDeviceCore, BindingTheTextureAlreadyThereSetsNothing)
{
   StrongRefPtr<GFXTest::RecordingTexture> a = device->makeTexture("texA");
   StrongRefPtr<GFXTest::RecordingTexture> b = device->makeTexture("texB");

   device->bindTexture(0, a);
   // One bind raises three flags: for the state as a whole, for textures as a group and for the
   // single stage. The pass can then skip work at each level.
   EXPECT_TRUE(device->stateDirty());
   EXPECT_TRUE(device->texturesDirty());
   EXPECT_TRUE(device->stageDirty(0));
   device->applyPendingStates(false);
   EXPECT_EQ(device->appliedTexture(0), a.get());
   EXPECT_FALSE(device->stateDirty());

   // Already applied on a clean stage.
   device->bindTexture(0, a);
   EXPECT_FALSE(device->stateDirty());
   EXPECT_FALSE(device->texturesDirty());
   EXPECT_FALSE(device->stageDirty(0));

   // Already pending on a dirty stage.
   device->bindTexture(0, b);
   device->bindTexture(0, b);
   EXPECT_EQ(device->pendingTexture(0), b.get());
   // The applied slot changes only in a pass, so a stage can hold two different textures at once,
   // one in each slot.
   EXPECT_EQ(device->appliedTexture(0), a.get());

   // Binding the applied one back while another is pending is a change again.
   device->bindTexture(0, a);
   EXPECT_EQ(device->pendingTexture(0), a.get());
   device->takeCalls();
   device->bindTexture(1, nullptr);
   device->applyPendingStates(false);
   // Stage 0 sends texA although it was already applied: while a stage is dirty a new binding is
   // compared with the pending texture, and the stage stays dirty. Stage 1 held nothing and was
   // given null, so it sends nothing.
   const std::vector<std::string> expected = {"applyTextureToStage 0 texA", "flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), expected);
}

TEST_F(GFXDeviceCore, SwitchingAStageBetweenCubemapAndTextureReleasesTheOtherKind)
{
   StrongRefPtr<GFXTest::RecordingCubemap> cubeA = device->makeCubemap("cubeA");
   StrongRefPtr<GFXTest::RecordingCubemap> cubeB = device->makeCubemap("cubeB");
   StrongRefPtr<GFXTest::RecordingTexture> texture = device->makeTexture("tex");

   device->bindCubemap(0, cubeA);
   device->applyPendingStates(false);
   device->bindCubemap(0, cubeB);
   // The local reference plus one slot each: cubeA sits in the applied slot and cubeB in the
   // pending one.
   EXPECT_EQ(cubeA->refCount(), 2u);
   EXPECT_EQ(cubeB->refCount(), 2u);

   device->bindTexture(0, texture);
   // Both cubemap slots are emptied by the bind itself, before any pass, so only the local
   // references remain.
   EXPECT_EQ(cubeA->refCount(), 1u);
   EXPECT_EQ(cubeB->refCount(), 1u);
   EXPECT_EQ(device->pendingCubemap(0), nullptr);
   EXPECT_EQ(device->appliedCubemap(0), nullptr);

   device->applyPendingStates(false);
   // Held by the local, the pending slot and the applied slot. Binding a cubemap below drops the
   // last two at once and brings the count back to 1.
   EXPECT_EQ(texture->refCount(), 3u);
   device->bindCubemap(0, cubeA);
   EXPECT_EQ(texture->refCount(), 1u);
   EXPECT_EQ(device->appliedTexture(0), nullptr);
   device->takeCalls();
   device->applyPendingStates(false);
   // The texture that was there gets no unbinding call of its own; the cubemap simply takes the
   // stage.
   const std::vector<std::string> expected = {"cubemap 0 cubeA", "flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), expected);

   // A null cubemap unbinds the stage through the back-end.
   device->bindCubemap(0, nullptr);
   device->applyPendingStates(false);
   const std::vector<std::string> unbound = {"applyTextureToStage 0 none", "flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), unbound);
}

TEST_F(GFXDeviceCore, ApplyingTheAppliedBlockCancelsThePendingOne)
{
   GFXRenderStateDesc blended;
   // Has to differ from the default description, or the cache would return the first block again
   // and nothing would be pending.
   blended.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   GFXStateBlockRef first = device->stateBlockFor(GFXRenderStateDesc());
   GFXStateBlockRef second = device->stateBlockFor(blended);

   device->applyStateBlock(first);
   device->applyPendingStates(false);
   EXPECT_EQ(device->appliedStateBlock(), first.get());

   device->applyStateBlock(second);
   EXPECT_TRUE(device->stateBlockDirty());
   device->applyStateBlock(first);
   EXPECT_FALSE(device->stateBlockDirty());
   // Only the block's own flag is taken back. The general flag stays up, so the next pass still
   // runs, finds no block to send and does no more than flush the target.
   EXPECT_TRUE(device->stateDirty());
   EXPECT_EQ(device->pendingStateBlock(), first.get());

   device->takeCalls();
   device->applyPendingStates(false);
   const std::vector<std::string> expected = {"flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), expected);

   device->applyStateDesc(blended);
   device->applyPendingStates(false);
   // The description is looked up in the cache, so an equal one leads to the very block made
   // earlier.
   EXPECT_EQ(device->appliedStateBlock(), second.get());
}

TEST_F(GFXDeviceCore, EqualDescriptionsShareOneBlock)
{
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   GFXStateBlockRef a = device->stateBlockFor(desc);
   GFXRenderStateDesc same = desc;
   GFXStateBlockRef b = device->stateBlockFor(same);
   EXPECT_EQ(a.get(), b.get());
   EXPECT_EQ(device->madeStateBlocks.size(), 1u);
   // The list is checked as well as the record of made blocks, since a block could be shared and
   // yet be linked twice or not at all.
   EXPECT_EQ(stateBlocksInList(), 1u);
   EXPECT_EQ(a->owningDevice(), device);
   EXPECT_EQ(a->desc().hashKey(), desc.hashKey());

   GFXStateBlockRef other = device->stateBlockFor(GFXRenderStateDesc());
   EXPECT_NE(other.get(), a.get());
   EXPECT_EQ(device->madeStateBlocks.size(), 2u);
   EXPECT_EQ(stateBlocksInList(), 2u);
   EXPECT_EQ(std::string(other->describe().chars()),
             std::string(String::formatted("hashvalue: 0x%x", GFXRenderStateDesc().hashKey()).chars()));

   // The cache keeps its blocks when every other holder lets go.
   GFXStateBlock* kept = a.get();
   a = nullptr;
   b = nullptr;
   EXPECT_EQ(device->stateBlockFor(desc).get(), kept);
   // The count matters as much as the pointer: a freed block could have been replaced by a new one
   // at the same address.
   EXPECT_EQ(device->madeStateBlocks.size(), 2u);
}

TEST_F(GFXDeviceCore, ManyDescriptionsEachFindTheirBlock)
{
   std::vector<GFXStateBlock*> blocks;
   for (S32 ref = 0; ref < 300; ref++)
   {
      GFXRenderStateDesc desc;
      desc.setAlphaTest(true, GFXCmpGreater, ref);
      // Plain pointers suffice because the cache holds a reference to each block after the
      // returned one is dropped.
      blocks.push_back(device->stateBlockFor(desc));
   }
   for (S32 ref = 0; ref < 300; ref++)
   {
      GFXRenderStateDesc desc;
      desc.setAlphaTest(true, GFXCmpGreater, ref);
      GFXStateBlockRef block = device->stateBlockFor(desc);
      // Reference values run past 255 on purpose. If the comparison used only a byte, 299 would be
      // taken for 299 - 256 = 43 and the wrong block would come back.
      ASSERT_EQ(block.get(), blocks[ref]) << ref;
      EXPECT_EQ(block->desc().alphaTestRef, ref);
   }
   EXPECT_EQ(device->madeStateBlocks.size(), 300u);
}

TEST_F(GFXDeviceCore, ViewportIsClippedToTheTargetAndWaitsForTheFlush)
{
   StrongRefPtr<GFXTest::RecordingTarget> target = device->makeTarget("rt", Point2I(50, 40));
   device->bindRenderTarget(target);
   // Binding a target sets the viewport to the target's full size, with no flush needed.
   EXPECT_EQ(device->viewport(), RectI(0, 0, 50, 40));
   // Moves the viewport away from the full target. The first case below clips to 0 0 50 40, which
   // is what the bind has just set, so without this step it would be no change and viewportDirty
   // would stay false.
   device->applyViewport(RectI(5, 5, 10, 10));
   device->applyPendingStates(true);
   device->takeCalls();
   EXPECT_FALSE(device->stateDirty());

   struct Case
   {
      RectI asked;
      RectI stored;
   };
   // The rectangle is cut at the target's edges. For 40 30 20 20 on a 50 by 40 target, 50 - 40
   // leaves 10 across and 40 - 30 leaves 10 down. A negative origin moves to 0 and loses that part
   // of its extent.
   const Case cases[] = {
       {RectI(-10, -10, 100, 100), RectI(0, 0, 50, 40)},
       {RectI(40, 30, 20, 20), RectI(40, 30, 10, 10)},
       {RectI(1, 2, 3, 4), RectI(1, 2, 3, 4)},
       // Wholly outside the target: no extent, never a negative one.
       {RectI(60, 50, 10, 10), RectI(60, 50, 0, 0)},
   };
   for (const Case& c : cases)
   {
      device->applyViewport(c.asked);
      EXPECT_EQ(device->viewport(), c.stored);
      EXPECT_TRUE(device->viewportDirty());
      // A viewport alone does not make the state dirty: no pending pass runs for it.
      EXPECT_FALSE(device->stateDirty());
      device->flushRenderTarget();
      EXPECT_FALSE(device->viewportDirty());

      // The request is clipped before it is compared with the stored rectangle, so asking again
      // for an oversized one is no change either.
      device->applyViewport(c.asked);
      EXPECT_FALSE(device->viewportDirty());
   }
   // Each case adds one flush and one viewport call. The target is not activated again, since
   // neither it nor its contents changed between the flushes.
   const std::vector<std::string> expected = {
       "flushRenderTarget", "viewport 0 0 50 40", "flushRenderTarget", "viewport 40 30 10 10",
       "flushRenderTarget", "viewport 1 2 3 4",   "flushRenderTarget", "viewport 60 50 0 0"};
   EXPECT_EQ(device->takeCalls(), expected);
}

TEST_F(GFXDeviceCore, ViewportWithoutATargetIsKeptUntilOneIsBound)
{
   // A matrix guard restores its viewport even where no target was ever bound.
   const RectI before = device->viewport();
   {
      GFXMatrixStateGuard guard;
      device->applyViewport(RectI(-5, 10, 20, 30));
      // With no target there are no far edges to cut at, but a negative origin is still cut: -5
      // becomes 0 and the width 20 - 5 = 15.
      EXPECT_EQ(device->viewport(), RectI(0, 10, 15, 30));
   }
   EXPECT_EQ(device->viewport(), before);
   StrongRefPtr<GFXTest::RecordingTarget> target = device->makeTarget("rt", Point2I(50, 40));
   device->bindRenderTarget(target);
   EXPECT_EQ(device->viewport(), RectI(0, 0, 50, 40));
   device->bindRenderTarget(nullptr);
   // Unbinding leaves the last viewport alone; only binding a real target replaces it.
   EXPECT_EQ(device->viewport(), RectI(0, 0, 50, 40));
}

TEST_F(GFXDeviceCore, PendingPassSendsOnlyWhatChangedInItsOrder)
{
   StrongRefPtr<GFXTest::RecordingTarget> target = device->makeTarget("rt", Point2I(64, 32));
   StrongRefPtr<GFXTest::RecordingTexture> texA = device->makeTexture("texA");
   StrongRefPtr<GFXTest::RecordingTexture> texB = device->makeTexture("texB");
   StrongRefPtr<GFXTest::RecordingCubemap> cube = device->makeCubemap("cube");
   GFXVertBufferRef vertices;
   vertices.allocate(device, 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   GFXVertBufferRef instances;
   instances.allocate(device, 2, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   GFXPrimBufferRef indices;
   indices.allocate(device, 6, 1, GFXBufferKindStatic);
   GFXStateBlockRef block = device->stateBlockFor(GFXRenderStateDesc());

   device->bindRenderTarget(target);
   // Stages are bound in the order 2, 0, 1 to show that the pass goes by stage number and not by
   // the order of the calls.
   device->bindTexture(2, texB);
   device->bindTexture(0, texA);
   device->bindCubemap(1, cube);
   device->applyStateBlock(block);
   device->bindPrimitiveBuffer(indices);
   device->bindVertexBuffer(instances, 1, 2);
   device->bindVertexBuffer(vertices);
   // Binding reaches the back-end only to make objects. One declaration is made although two
   // vertex formats are bound, so the buffer on stream 1 gets none of its own.
   EXPECT_EQ(device->takeCalls(),
             (std::vector<std::string>{"newStateBlockObject sb1", "newVertexDecl decl1"}));

   device->applyPendingStates(false);
   // Vertex input comes first and is closed by one commit, then the state block, then the stages
   // in rising order, then the target and its viewport. Stream 0 has no frequency call because its
   // frequency did not change.
   const std::vector<std::string> expected = {
       "applyVertexDecl decl1",
       "applyVertexBuffer 0 vb1",
       "applyVertexBuffer 1 vb2",
       "applyStreamFrequency 1 2",
       "prepare pb1",
       "commitVertexInput",
       "applyStateBlockObject sb1",
       "applyTextureToStage 0 texA",
       "cubemap 1 cube",
       "applyTextureToStage 2 texB",
       "flushRenderTarget",
       "activate rt",
       "viewport 0 0 64 32",
   };
   EXPECT_EQ(device->takeCalls(), expected);

   // Clean state: a second pass sends nothing, and draws skip it.
   device->applyPendingStates(false);
   EXPECT_TRUE(device->takeCalls().empty());
   // A draw runs the pending pass itself when the state is dirty. Here it is clean, so not even a
   // target flush comes before the draw.
   device->drawPrims(GFXTriangleList, 0, 2);
   EXPECT_EQ(device->takeCalls(), std::vector<std::string>{"drawPrims 3 0 2"});

   // A changed stream alone commits the vertex input again.
   device->bindVertexBuffer(instances, 1, 3);
   device->applyPendingStates(false);
   // Buffer and frequency are tracked apart, so vb2 is not sent again. The commit follows either
   // change.
   const std::vector<std::string> frequency = {"applyStreamFrequency 1 3", "commitVertexInput",
                                               "flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), frequency);

   // Stages at or above the sampler count wait.
   device->samplers = 1;
   device->bindTexture(0, texB);
   device->bindTexture(2, texA);
   device->applyPendingStates(false);
   const std::vector<std::string> limited = {"applyTextureToStage 0 texB", "flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), limited);
   // The skipped stage keeps its flag and its pending texture, so the change is not lost, while
   // the applied slot still names what was really sent.
   EXPECT_TRUE(device->stageDirty(2));
   EXPECT_EQ(device->appliedTexture(2), texB.get());
}

TEST_F(GFXDeviceCore, SameVertexFormatKeepsItsDeclaration)
{
   GFXVertBufferRef first;
   first.allocate(device, 3, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   GFXVertBufferRef second;
   second.allocate(device, 3, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   device->bindVertexBuffer(first);
   device->applyPendingStates(false);
   device->takeCalls();

   // The same buffer and frequency again change nothing.
   device->bindVertexBuffer(first);
   device->applyPendingStates(false);
   // Not even a flush is recorded: with nothing dirty the pass ends before it reaches the target.
   EXPECT_EQ(device->takeCalls(), std::vector<std::string>{});

   // Another buffer of the same layout changes the stream, not the declaration.
   device->bindVertexBuffer(second);
   device->applyPendingStates(false);
   const std::vector<std::string> expected = {"applyVertexBuffer 0 vb2", "commitVertexInput",
                                              "flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), expected);

   // A null buffer empties the stream and keeps the declaration.
   device->bindVertexBuffer(nullptr);
   device->applyPendingStates(false);
   const std::vector<std::string> emptied = {"applyVertexBuffer 0 none", "commitVertexInput",
                                             "flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), emptied);
}

TEST_F(GFXDeviceCore, ForcedPassOutsideAFrameOpensAndClosesOne)
{
   // Gives the device its initialised state, with a null window; the forced pass below is then
   // able to open a frame of its own.
   device->init(GFXVideoMode(), nullptr);
   EventLog log;
   StrongRefPtr<GFXTest::RecordingTexture> texture = device->makeTexture("tex");
   // Limits the forced texture part to stages 0 and 1, which keeps the expected list short.
   device->samplers = 2;
   device->bindTexture(1, texture);
   // A value no frame has produced, so the 0 checked below shows that the pass reset the
   // statistics.
   device->statistics().drawCalls = 7;
   device->takeCalls();

   device->applyPendingStates(true);
   const std::vector<GFXDeviceEventType> events = {GFXDeviceEventStartOfFrame, GFXDeviceEventEndOfFrame};
   EXPECT_EQ(log.events, events);
   // A forced pass sends everything, changed or not: all four streams with "none" and frequency 0,
   // and the empty stage 0 too. No state block line appears because none was ever set.
   const std::vector<std::string> expected = {
       "beginScene",
       "applyVertexDecl none",
       "applyVertexBuffer 0 none",
       "applyStreamFrequency 0 0",
       "applyVertexBuffer 1 none",
       "applyStreamFrequency 1 0",
       "applyVertexBuffer 2 none",
       "applyStreamFrequency 2 0",
       "applyVertexBuffer 3 none",
       "applyStreamFrequency 3 0",
       "commitVertexInput",
       "applyTextureToStage 0 none",
       "applyTextureToStage 1 tex",
       "flushRenderTarget",
       "closeScene",
   };
   EXPECT_EQ(device->takeCalls(), expected);
   EXPECT_EQ(device->statistics().drawCalls, 0);
   EXPECT_STREQ(Con::readVariable("$GFXDeviceStatistics::drawCalls"), "0");
   // The flags stay as they were.
   EXPECT_TRUE(device->stateDirty());
   EXPECT_TRUE(device->stageDirty(1));

   // Inside a frame the forced pass opens none.
   device->startRender();
   log.events.clear();
   device->takeCalls();
   device->applyPendingStates(true);
   EXPECT_TRUE(log.events.empty());
   // The record was emptied after startRender, so a first entry other than "beginScene" shows that
   // the pass used the frame already open.
   EXPECT_EQ(device->takeCalls().front(), "applyVertexDecl none");
   device->finishRender();
}

TEST_F(GFXDeviceCore, FramesCountAndPublishTheirStatistics)
{
   EventLog log;
   device->completeInit();
   EXPECT_EQ(log.events, std::vector<GFXDeviceEventType>{GFXDeviceEventInit});
   GFXVertBufferRef instances;
   instances.allocate(device, 2, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);

   ASSERT_TRUE(device->startRender());
   device->drawPrims(GFXTriangleList, 0, 4);
   // The frequency on stream 1 multiplies the polygons of the draws that follow; the draw before
   // it counts its 4 once.
   device->bindVertexBuffer(instances, 1, 3);
   device->drawIndexedPrims(GFXTriangleList, 0, 0, 4, 0, 2);
   // A copy, not a reference, because the device goes on counting in its own structure.
   const GFXDeviceStatistics atStart = device->statistics();
   device->drawPrims(GFXLineList, 0, 5);
   GFXDeviceStatistics pass = atStart;
   // The object starts with the earlier values and ends up holding later minus earlier: 3 - 2 = 1
   // draw call and 25 - 10 = 15 polygons.
   pass.takeDifference(device->statistics());
   device->finishRender();

   // Instanced draws count every instance: 4 + 2 x 3 + 5 x 3.
   EXPECT_EQ(pass.drawCalls, 1);
   EXPECT_EQ(pass.polyCount, 15);
   // Published when the frame ends, so the console variables must be read after finishRender.
   EXPECT_STREQ(Con::readVariable("$GFXDeviceStatistics::drawCalls"), "3");
   EXPECT_STREQ(Con::readVariable("$GFXDeviceStatistics::polyCount"), "25");
   EXPECT_STREQ(Con::readVariable("$GFXDeviceStatistics::renderTargetChanges"), "0");
}

TEST_F(GFXDeviceCore, TargetsSwitchAtTheFlush)
{
   StrongRefPtr<GFXTest::RecordingTarget> a = device->makeTarget("rtA", Point2I(8, 8));
   StrongRefPtr<GFXTest::RecordingTarget> b = device->makeTarget("rtB", Point2I(16, 8));
   StrongRefPtr<GFXTest::RecordingTarget> c = device->makeTarget("rtC", Point2I(4, 2));

   device->bindRenderTarget(a);
   device->flushRenderTarget();
   // Replaced by rtC before any flush, so rtB never reaches the back-end and is not counted as a
   // change.
   device->bindRenderTarget(b);
   device->bindRenderTarget(c);
   // The viewport follows the bound target at once, even though the switch itself waits for the
   // flush.
   EXPECT_EQ(device->viewport(), RectI(0, 0, 4, 2));
   device->flushRenderTarget();
   device->bindRenderTarget(c);
   device->flushRenderTarget();
   const std::vector<std::string> expected = {"flushRenderTarget", "activate rtA",     "viewport 0 0 8 8",
                                              "flushRenderTarget", "deactivate rtA",   "activate rtC",
                                              "viewport 0 0 4 2",  "flushRenderTarget"};
   EXPECT_EQ(device->takeCalls(), expected);
   // The switches to rtA and rtC. Binding rtC a second time is no switch.
   EXPECT_EQ(device->statistics().renderTargetChanges, 2);

   // A target changed since it was activated is activated again.
   c->touch();
   device->flushRenderTarget();
   // Activated again without being deactivated first, and without a viewport call, since its size
   // stayed the same.
   EXPECT_EQ(device->takeCalls(), (std::vector<std::string>{"flushRenderTarget", "activate rtC"}));

   device->pushTargetStack();
   device->bindRenderTarget(b);
   device->flushRenderTarget();
   device->popTargetStack();
   EXPECT_EQ(device->activeRenderTarget(), c.get());
   EXPECT_EQ(device->viewport(), RectI(0, 0, 4, 2));
   // One reference is the local and the other is the device's, which keeps the target it last
   // activated until the next flush can deactivate it. Popping alone does not let go of rtB.
   EXPECT_EQ(b->refCount(), 2u);
   device->flushRenderTarget();
   const std::vector<std::string> restored = {"flushRenderTarget", "deactivate rtC",    "activate rtB",
                                              "viewport 0 0 16 8", "flushRenderTarget", "deactivate rtB",
                                              "activate rtC",      "viewport 0 0 4 2"};
   EXPECT_EQ(device->takeCalls(), restored);
}

TEST_F(GFXDeviceCore, FrustumAndScreenScale)
{
   StrongRefPtr<GFXTest::RecordingTarget> target = device->makeTarget("rt", Point2I(100, 50));
   device->bindRenderTarget(target);
   // Clears the dirty state left by set-up, so that the flag checked below can only come from the
   // frustum call.
   device->applyPendingStates(false);

   device->applyFrustumPlanes(-1.0f, 3.0f, -2.0f, 5.0f, 0.5f, 10.0f, false);
   EXPECT_TRUE(device->stateDirty());
   F32 left, right, bottom, top;
   bool ortho = true;
   device->readFrustum(&left, &right, &bottom, &top, nullptr, nullptr, &ortho);
   EXPECT_EQ(left, -1.0f);
   EXPECT_EQ(right, 3.0f);
   EXPECT_EQ(bottom, -2.0f);
   EXPECT_EQ(top, 5.0f);
   EXPECT_FALSE(ortho);

   struct Case
   {
      bool ortho;
      F32 scale;
      Point2F expected;
   };
   // The planes span 4 across and 7 up, on a target of 100 by 50. Orthographic gives 100 / 4 = 25
   // and 50 / 7. Perspective multiplies by the near distance 0.5, giving 12.5 and 25 / 7. A target
   // scale of 2.7 counts as 2, so the orthographic values double to 50 and 100 / 7.
   const Case cases[] = {
       {true, 1.0f, Point2F(25.0f, 50.0f / 7.0f)},
       {false, 1.0f, Point2F(12.5f, 25.0f / 7.0f)},
       // The integer part of the target's scale counts.
       {true, 2.7f, Point2F(50.0f, 100.0f / 7.0f)},
   };
   for (const Case& c : cases)
   {
      target->setScale(c.scale);
      if (c.ortho)
         device->applyOrthoPlanes(-1.0f, 3.0f, -2.0f, 5.0f, 0.5f, 10.0f, false);
      else
         device->applyFrustumPlanes(-1.0f, 3.0f, -2.0f, 5.0f, 0.5f, 10.0f, false);
      const Point2F scale = device->screenScaleAtUnitDistance();
      EXPECT_FLOAT_EQ(scale.x, c.expected.x);
      EXPECT_FLOAT_EQ(scale.y, c.expected.y);
   }

   // Taken by value after the last case, which was orthographic, so restoring it has to bring back
   // the kind of projection as well as the planes.
   const ViewFrustum saved = device->frustumCopy();
   device->applyFrustumPlanes(-5.0f, 5.0f, -5.0f, 5.0f, 1.0f, 2.0f, false);
   device->applyFrustum(saved, true);
   device->readFrustum(&left, nullptr, nullptr, nullptr, nullptr, nullptr, &ortho);
   EXPECT_EQ(left, -1.0f);
   EXPECT_TRUE(ortho);
}

TEST_F(GFXDeviceCore, MatrixStateGuardPutsEverythingBack)
{
   StrongRefPtr<GFXTest::RecordingTarget> target = device->makeTarget("rt", Point2I(100, 100));
   device->bindRenderTarget(target);
   device->applyViewport(RectI(10, 10, 20, 20));
   MatrixF view;
   view.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   device->setViewMatrix(view);
   MatrixF moved;
   moved.setPosition(Point3F(0.0f, 0.0f, 7.0f));
   device->setWorldMatrix(moved);
   {
      GFXMatrixStateGuard guard;
      EXPECT_EQ(device->worldStackTop(), 1u);
      // The guard pushes a copy of the top matrix, so the world matrix looks unchanged until
      // something is multiplied onto it.
      EXPECT_EQ(device->worldMatrix(), moved);
      device->multiplyWorld(moved);
      device->setViewMatrix(MatrixF());
      device->setProjectionMatrix(moved);
      device->applyViewport(RectI(0, 0, 5, 5));
      guard.restore();
      EXPECT_EQ(device->worldStackTop(), 0u);
      // Leaves one extra level for the guard's destructor to find. If it restored a second time it
      // would pop this level, and the depth checked after the scope would be 0 instead of 1.
      device->pushWorldMatrix();
   }
   // An explicit restore is not repeated at the end of the scope.
   EXPECT_EQ(device->worldStackTop(), 1u);
   device->popWorldMatrix();
   EXPECT_EQ(device->worldMatrix(), moved);
   EXPECT_EQ(device->viewMatrix(), view);
   // No projection was set before the guard, so putting it back means the identity the device
   // started with.
   EXPECT_TRUE(device->projectionMatrix().isIdentity());
   EXPECT_EQ(device->viewport(), RectI(10, 10, 20, 20));
}

TEST_F(GFXDeviceCore, DebugEventScopeRoundsItsColour)
{
   {
      GFXDebugEventScope scope(ColorF(1.0f, 0.5f, 0.0f, 0.25f), "Pass");
      // Channels are scaled by 255 and rounded to the nearest: 0.5 gives 127.5 and so 128, 0.25
      // gives 63.75 and so 64. Cutting off would give 127 and 63.
      EXPECT_EQ(device->takeCalls(), std::vector<std::string>{"beginDebugEvent 255 128 0 64 Pass"});
   }
   EXPECT_EQ(device->takeCalls(), std::vector<std::string>{"endDebugEvent"});
   // Channels outside 0 to 1 end at the ends of a byte.
   GFXDebugEventScope bright(ColorF(2.0f, -1.0f, 0.0f, 1.0f), "Over");
   // This scope closes at the end of the test body, before TearDown deletes the device that it
   // reports to.
   EXPECT_EQ(device->takeCalls(), std::vector<std::string>{"beginDebugEvent 255 0 0 255 Over"});
}

TEST_F(GFXDeviceCore, ResourcesOutlivingTheirDeviceAreUnlinked)
{
   StrongRefPtr<GFXTest::RecordingTexture> first = device->makeTexture("first");
   StrongRefPtr<GFXTest::RecordingTexture> second = device->makeTexture("second");
   StrongRefPtr<GFXTest::RecordingTexture> third = device->makeTexture("third");
   // New resources go in at the head, so the list runs third, second, first.
   EXPECT_EQ(device->resourceListHead(), third.get());
   second = nullptr;
   // Dropping the last reference destroys the middle resource, which must join its neighbours in
   // both directions on the way out.
   EXPECT_EQ(third->nextResource(), first.get());
   EXPECT_EQ(first->previousResource(), third.get());

   device->flagAllResources();
   EXPECT_TRUE(first->isFlagged() && third->isFlagged());
   device->unflagAllResources();
   EXPECT_FALSE(first->isFlagged() || third->isFlagged());

   third = nullptr;
   EXPECT_EQ(device->resourceListHead(), first.get());
   // One texture is still held here. The device has to clear that texture's owner and links, or
   // its later destruction would reach into a freed device.
   delete device;
   device = nullptr;
   EXPECT_EQ(first->owningDevice(), nullptr);
   EXPECT_EQ(first->nextResource(), nullptr);
   EXPECT_EQ(GFXDevice::get(), nullptr);
}

TEST_F(GFXDeviceCore, DestroyCurrentRaisesDestroyWithOrWithoutADevice)
{
   EventLog log;
   EXPECT_TRUE(GFXDevice::destroyCurrent());
   // destroyCurrent has already deleted the object, so the fixture must not delete it again.
   device = nullptr;
   EXPECT_EQ(GFXDevice::get(), nullptr);
   // Having no device is not a failure: the call still answers true and still raises the event,
   // which makes two in the log.
   EXPECT_TRUE(GFXDevice::destroyCurrent());
   const std::vector<GFXDeviceEventType> expected = {GFXDeviceEventDestroy, GFXDeviceEventDestroy};
   EXPECT_EQ(log.events, expected);
}

TEST_F(GFXDeviceCore, AListenerThatAnswersFalseStopsTheRaise)
{
   // Counts its calls and gives a fixed answer, so the counts show how far along the order each
   // event travelled.
   struct Listener
   {
      bool answer;
      int calls = 0;
      bool onEvent(GFXDeviceEventType)
      {
         calls++;
         return answer;
      }
   };
   Listener stopper{false};
   Listener later{true};
   // Lower order numbers are called first, which puts the stopper at 0.1 ahead of the other
   // listener at 0.9.
   GFXDevice::eventSignal().insertByOrder(&stopper, &Listener::onEvent, 0.1f);
   GFXDevice::eventSignal().insertByOrder(&later, &Listener::onEvent, 0.9f);
   EXPECT_TRUE(device->startRender());
   device->finishRender();
   // The signal belongs to the class and outlives this test, so both delegates must go before the
   // local listeners they point to.
   GFXDevice::eventSignal().removeDelegate(&stopper, &Listener::onEvent);
   GFXDevice::eventSignal().removeDelegate(&later, &Listener::onEvent);
   // Two events, the start and the end of the frame. A false answer ends the raise but does not
   // make startRender fail.
   EXPECT_EQ(stopper.calls, 2);
   EXPECT_EQ(later.calls, 0);
}

TEST_F(GFXDeviceCore, DrawsKeepTheirStateTexturesAndVertices)
{
   StrongRefPtr<GFXTest::RecordingTexture> texture = device->makeTexture("tex");
   GFXVertBufferRef buffer;
   buffer.allocate(device, 3, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   void* memory = nullptr;
   buffer->lock(0, 3, &memory);
   GFXVertexPCT* vertices = static_cast<GFXVertexPCT*>(memory);
   // Position and texture coordinate carry the index, so a vertex read back later tells which one
   // it was.
   for (U32 i = 0; i < 3; i++)
   {
      vertices[i].point = Point3F(F32(i), 0.0f, 0.0f);
      vertices[i].color = ColorI(1, 2, 3, 4);
      vertices[i].texCoord = Point2F(0.5f, F32(i));
   }
   buffer->unlock();

   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   device->applyStateDesc(desc);
   device->bindTexture(0, texture);
   device->bindVertexBuffer(buffer);
   // No explicit pass is needed: the draw applies the pending block, texture and buffer before it
   // is recorded.
   device->drawPrims(GFXTriangleList, 0, 1);

   ASSERT_EQ(device->draws.size(), 1u);
   // Refers into the vector of draws, so another draw could move the storage and leave this
   // reference dangling.
   const RecordingDevice::Draw& draw = device->draws[0];
   EXPECT_EQ(draw.state.cullMode, GFXCullNone);
   EXPECT_EQ(draw.textures[0], texture.get());
   EXPECT_EQ(draw.textures[1], nullptr);
   ASSERT_EQ(draw.vertexSize, sizeof(GFXVertexPCT));
   // The bytes were recorded without a type. The size check above has to pass before they may be
   // read as this vertex layout.
   const GFXVertexPCT* drawn = reinterpret_cast<const GFXVertexPCT*>(draw.vertices.data());
   EXPECT_EQ(drawn[2].point.x, 2.0f);
   EXPECT_EQ(drawn[1].texCoord.y, 1.0f);
}

TEST_F(GFXDeviceCore, DefaultDepthStencilHandleIsHeldButNeverCountedOrRead)
{
   // A marker value rather than a real texture: it is not null, yet it has no size, no bitmap and
   // no owning device. Code that meets it should ask isDefaultDepthStencil, since a null test does
   // not tell it apart.
   const GFXTexHandle& reserved = GFXDevice::defaultDepthStencilHandle();
   ASSERT_FALSE(reserved.isNull());
   EXPECT_EQ(reserved.get(), GFXTextureTarget::defaultDepthStencil());
   EXPECT_TRUE(GFXTextureTarget::isDefaultDepthStencil(reserved));
   EXPECT_EQ(reserved.getWidth(), 0u);
   EXPECT_EQ(reserved.getHeight(), 0u);
   EXPECT_EQ(reserved.getBitmap(), nullptr);
   EXPECT_EQ(reserved->owningDevice(), nullptr);

   // Swapping between a real texture and the reserved value counts the real one right; copies,
   // reloads and dropping every reference leave the reserved value in place.
   StrongRefPtr<GFXTest::RecordingTexture> texture = device->makeTexture("depth");
   // The baseline for the counts below: 2 with a handle on the texture, 1 once that handle takes
   // the marker, 2 when the copy takes the texture, and 1 again when the copy goes back to the
   // marker.
   ASSERT_EQ(texture->refCount(), 1u);
   {
      GFXTexHandle handle(texture.get());
      EXPECT_EQ(texture->refCount(), 2u);
      handle = reserved;
      EXPECT_EQ(texture->refCount(), 1u);
      GFXTexHandle copy(handle);
      copy.refresh();
      copy = texture.get();
      EXPECT_EQ(texture->refCount(), 2u);
      copy = GFXTextureTarget::defaultDepthStencil();
      EXPECT_EQ(texture->refCount(), 1u);
      EXPECT_TRUE(GFXTextureTarget::isDefaultDepthStencil(copy));
   }
   // Both handles held the marker when they were destroyed, so the texture's count must not have
   // dropped any further.
   EXPECT_EQ(texture->refCount(), 1u);
   EXPECT_EQ(GFXDevice::defaultDepthStencilHandle().get(), GFXTextureTarget::defaultDepthStencil());
   EXPECT_FALSE(GFXTextureTarget::isDefaultDepthStencil(texture.get()));
   // An empty pointer means no texture at all and must not be mistaken for the marker.
   EXPECT_FALSE(GFXTextureTarget::isDefaultDepthStencil(nullptr));
}
