// Render passes and bins: bins ordered by render order and id whatever the adding order, instances
// routed by type to every bin that lists it in process-add order, the pass emptied by a run, the
// bin signal around every bin, the script face, the custom-bin table and the mesh type rule.

#include "renderBins/renderPassManager.h"
#include "console/consoleTypes.h"
#include "console/engineTypeInfo.h"
#include "console/simTestSupport.h"
#include "gfx/gfxTarget.h"
#include "gfx/recordingDevice.h"
#include "gfx/textureTestDevice.h"
#include "renderBins/renderBinManager.h"
#include "renderBins/renderPassStateToken.h"
#include "renderBins/renderTexTargetBinManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// Records every instance it receives and every render into a shared log.
class LogBin : public RenderBinManager
{
public:
   // Without a log both overrides stay silent, so a bin can also be built for its type lists
   // alone. The label is no parameter: it is set after construction.
   LogBin(const char* type = "", F32 renderOrder = 1.0f, F32 processAddOrder = 1.0f,
          std::vector<std::string>* log = nullptr)
       : RenderBinManager(type, renderOrder, processAddOrder), mLog(log)
   {
   }
   // The entry goes into the log before the base call, so the log shows the order in which the
   // pass reaches its bins. The base call must stay: it fills the element list that renderElements
   // and the tests count.
   void submitInstance(RenderInst* inst) override
   {
      if (mLog)
         mLog->push_back("submit " + mLabel);
      RenderBinManager::submitInstance(inst);
   }
   // Draws nothing. It logs how many elements the bin holds at this moment, for example "render
   // first 2", so a pass that emptied its bins before rendering them would show up as a count of
   // 0.
   void renderElements(SceneRenderState*) override
   {
      if (mLog)
         mLog->push_back("render " + mLabel + " " + std::to_string(mElementList.size()));
   }
   using RenderBinManager::mOtherBinTypes;
   std::string mLabel;
   // Not owned, and may be null. Bins made by the fixture all point at its one log, so entries
   // from different bins interleave in call order.
   std::vector<std::string>* mLog;
};

class RenderPassManagerTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      pass = SimTest::make<RenderPassManager>();
   }

   // Registers the bin but leaves it out of the pass, so that a test picks the adding order
   // itself. Ids grow with registration: of two bins with equal render order, the one made first
   // here has the smaller id and runs first.
   LogBin* bin(const char* label, const char* type, F32 renderOrder, F32 processAddOrder = 1.0f)
   {
      LogBin* made = new LogBin(type, renderOrder, processAddOrder, &log);
      made->mLabel = label;
      EXPECT_TRUE(made->registerWithSim());
      return SimTest::inRoot(made);
   }

   // The record lives in the storage of the pass, so no test deletes it. Just the type is filled
   // in here; a test that sorts must set the sort keys itself before it adds the instance, because
   // the bin works from the keys its elements were given.
   RenderInst* instance(const RenderInstType& type)
   {
      RenderInst* inst = pass->allocInst<RenderInst>();
      inst->type = type.key();
      return inst;
   }

   // The cast is unchecked, so this may be called only while every bin in the pass is a LogBin.
   std::vector<std::string> binOrder() const
   {
      std::vector<std::string> labels;
      for (S32 i = 0; i < pass->getManagerCount(); i++)
         labels.push_back(static_cast<LogBin*>(pass->getManager(i))->mLabel);
      return labels;
   }

   RenderPassManager* pass = nullptr;
   std::vector<std::string> log;
};

TEST_F(RenderPassManagerTest, BinsRunByRenderOrderThenIdWhateverTheAddingOrder)
{
   LogBin* first = bin("a", "Mesh", 0.5f);
   LogBin* second = bin("b", "Mesh", 0.5f); // same order, larger id
   LogBin* early = bin("c", "Mesh", 0.1f);
   LogBin* late = bin("d", "Mesh", 2.0f);

   // The adding order puts "b" ahead of "a" although both have render order 0.5. If the tie were
   // broken by adding order the result would be c, b, a, d; with the smaller id first it is c, a,
   // b, d.
   for (LogBin* added : {late, second, first, early})
      pass->addManager(added);
   EXPECT_EQ((std::vector<std::string>{"c", "a", "b", "d"}), binOrder());
   // The members of the set follow the same order.
   ASSERT_EQ(4u, pass->size());
   EXPECT_EQ(early, pass->at(0));
   EXPECT_EQ(first, pass->at(1));
   EXPECT_EQ(second, pass->at(2));
   EXPECT_EQ(late, pass->at(3));
}

TEST_F(RenderPassManagerTest, InstanceReachesEveryListingBinInProcessAddOrderAndOthersNever)
{
   // The two orders are set against each other: meshLate renders first (1.0 against 2.0) but is
   // handed instances last (0.9 against 0.2). A log with meshEarly in front therefore proves that
   // the process-add order was used and not the render order.
   LogBin* meshLate = bin("meshLate", "Mesh", 1.0f, 0.9f);
   LogBin* meshEarly = bin("meshEarly", "Translucent", 2.0f, 0.2f);
   meshEarly->addRenderInstType("Mesh");
   LogBin* objects = bin("objects", "Object", 3.0f);
   for (LogBin* added : {meshLate, meshEarly, objects})
      pass->addManager(added);

   pass->addInstance(instance(RenderInstType::Mesh()));
   pass->addInstance(instance(RenderInstType("mesh")));   // types ignore case
   pass->addInstance(instance(RenderInstType("Nobody"))); // no bin: dropped
   // Two of the three instances match "Mesh" and each goes to both bins, which gives four entries.
   // The bins take turns because an instance is handed to all its bins before the next one is
   // added.
   EXPECT_EQ((std::vector<std::string>{"submit meshEarly", "submit meshLate", "submit meshEarly",
                                       "submit meshLate"}),
             log);
   EXPECT_EQ(2u, meshLate->elements().size());
   EXPECT_EQ(0u, objects->elements().size());
}

TEST_F(RenderPassManagerTest, RunPassRendersInOrderBracketedBySignalAndEmptiesEveryBin)
{
   LogBin* second = bin("second", "Mesh", 2.0f);
   LogBin* first = bin("first", "Object", 1.0f);
   pass->addManager(second);
   pass->addManager(first);
   pass->addInstance(instance(RenderInstType::Mesh()));
   pass->addInstance(instance(RenderInstType::Object()));
   pass->addInstance(instance(RenderInstType::Object()));
   // Drops the three "submit" entries, so that what follows compares the run alone.
   log.clear();

   // A lambda without captures converts to a plain function pointer, so it has no way to reach the
   // fixture's log and goes through the bin's own pointer instead. That holds only for LogBins
   // that have a log.
   auto onBin = [](RenderBinManager* renderBin, const SceneRenderState*, bool starting)
   {
      static_cast<LogBin*>(renderBin)->mLog->push_back(std::string(starting ? "start " : "end ") +
                                                       static_cast<LogBin*>(renderBin)->mLabel);
   };
   static void (*hook)(RenderBinManager*, const SceneRenderState*, bool) = onBin;
   RenderPassManager::renderBinSignal().insertByOrder(hook);
   pass->runPass(nullptr);
   // The signal is shared by all passes. A hook left in it would be called for bins of later
   // tests, where the cast to LogBin need not hold. Removal needs the same pointer that was
   // inserted, which is why it is kept in a variable.
   RenderPassManager::renderBinSignal().removeDelegate(hook);

   // The counts 2 and 1 show that the bins were still full when they rendered; the checks after
   // this show that the run emptied them but kept both in the pass.
   EXPECT_EQ((std::vector<std::string>{"start first", "render first 2", "end first", "start second",
                                       "render second 1", "end second"}),
             log);
   EXPECT_EQ(2, pass->getManagerCount());
   EXPECT_TRUE(first->elements().empty());
   EXPECT_TRUE(second->elements().empty());
}

TEST_F(RenderPassManagerTest, ElementsSortByPrimaryThenSecondaryKeyDescending)
{
   LogBin* sorted = bin("sorted", "Mesh", 1.0f);
   pass->addManager(sorted);
   // The largest 32-bit value is there to catch a signed comparison: read as signed it is -1 and
   // would sort last instead of first. The two entries with primary key 1 are added with 5 before
   // 9, so the secondary key has to swap them.
   const U32 keys[][2] = {{1, 5}, {3, 0}, {1, 9}, {0xFFFFFFFFu, 0}};
   for (const auto& key : keys)
   {
      RenderInst* inst = instance(RenderInstType::Mesh());
      // The upper half of the primary slot is the submitter's and does not sort.
      inst->sortKey = (U64(7) << 32) | key[0];
      inst->sortKey2 = key[1];
      pass->addInstance(inst);
   }
   sorted->sortElements();
   std::vector<std::pair<U32, U32>> order;
   for (const auto& element : sorted->elements())
      order.emplace_back(element.key, element.key2);
   EXPECT_EQ((std::vector<std::pair<U32, U32>>{{0xFFFFFFFFu, 0}, {3, 0}, {1, 9}, {1, 5}}), order);
}

TEST_F(RenderPassManagerTest, ElementsOfEqualKeysKeepTheOrderTheyCameIn)
{
   // Many draws of one material share their keys: the bin draws them as they were submitted, the
   // order their records lie in the pass storage, rather than in whatever order a sort leaves ties.
   LogBin* sorted = bin("sorted", "Mesh", 1.0f);
   pass->addManager(sorted);
   std::vector<RenderInst*> submitted;
   // With a handful of elements an unstable sort can keep ties by luck, since common std::sort
   // implementations use insertion sort on short ranges. Forty elements make that unlikely.
   for (U32 i = 0; i < 40; i++)
   {
      RenderInst* inst = instance(RenderInstType::Mesh());
      inst->sortKey = 4;
      inst->sortKey2 = 0;
      pass->addInstance(inst);
      submitted.push_back(inst);
   }
   sorted->sortElements();
   std::vector<RenderInst*> order;
   for (const auto& element : sorted->elements())
      order.push_back(element.inst);
   EXPECT_EQ(submitted, order);
}

TEST_F(RenderPassManagerTest, TiesKeepTheirOrderAmongOtherKeys)
{
   // Overlapping copies of one surface share material and buffer, so their keys tie; interleaved
   // with other draws they must still come out as submitted, or which copy shows depends on the
   // keys (heap addresses) of everything else in the bin.
   LogBin* sorted = bin("sorted", "Mesh", 1.0f);
   pass->addManager(sorted);
   std::vector<RenderInst*> tied;
   for (U32 i = 0; i < 60; i++)
   {
      RenderInst* inst = instance(RenderInstType::Mesh());
      // Two of every three instances tie at key 100, 40 in all. The others get (i * 37) % 200, for
      // example 0 for i = 0, 111 for i = 3 and 22 for i = 6, so they land on both sides of the
      // ties, and none of them comes out at exactly 100.
      const bool tie = i % 3 != 0;
      inst->sortKey = tie ? 100 : (i * 37) % 200;
      inst->sortKey2 = 0;
      pass->addInstance(inst);
      if (tie)
         tied.push_back(inst);
   }
   sorted->sortElements();
   std::vector<RenderInst*> order;
   // Keeps just the tied instances, in the order the bin will draw them. The places of the others
   // do not matter here.
   for (const auto& element : sorted->elements())
      if (std::find(tied.begin(), tied.end(), element.inst) != tied.end())
         order.push_back(element.inst);
   EXPECT_EQ(tied, order);
}

TEST_F(RenderPassManagerTest, OtherBinTypesRegisterEachDistinctTypeOnce)
{
   // Built by hand rather than with bin(), because that helper registers the bin at once and the
   // list of other types has to be in place before registration reads it.
   LogBin* listing = new LogBin("", 1.0f, 1.0f, &log);
   listing->mLabel = "listing";
   // "Mesh" twice must count once and the doubled space must not produce an empty type, which
   // leaves two types.
   listing->mOtherBinTypes = "Mesh Mesh  Translucent";
   ASSERT_TRUE(listing->registerWithSim());
   EXPECT_EQ(2u, listing->otherTypes().size());

   LogBin* ownType = bin("own", "Mesh", 1.0f);
   // The bin's own type in another case is still its own type. If it were listed as another type
   // too, the pass could hand one instance to the bin twice.
   ownType->addRenderInstType("mesh");
   EXPECT_TRUE(ownType->otherTypes().empty());

   pass->addManager(listing);
   pass->addInstance(instance(RenderInstType::Mesh()));
   pass->addInstance(instance(RenderInstType::Translucent()));
   EXPECT_EQ((std::vector<std::string>{"submit listing", "submit listing"}), log);
}

TEST_F(RenderPassManagerTest, BinLeavesItsPassWhenDeletedOrAddedToAnother)
{
   LogBin* moving = bin("moving", "Mesh", 1.0f);
   LogBin* deleted = bin("deleted", "Mesh", 1.0f);
   pass->addManager(moving);
   pass->addManager(deleted);
   RenderPassManager* other = SimTest::make<RenderPassManager>();

   // Adding to a second pass is also the removal from the first; no removeManager call is needed,
   // and a bin has one pass at a time.
   other->addManager(moving);
   EXPECT_EQ(1, pass->getManagerCount());
   EXPECT_EQ(other, moving->getRenderPass());
   deleted->deleteObject();
   EXPECT_EQ(0, pass->getManagerCount());

   log.clear();
   // Checks the routing by type as well as the list of bins. The old pass once sent "Mesh" to both
   // bins, and an entry left behind would now reach a bin of another pass or a deleted one.
   pass->addInstance(instance(RenderInstType::Mesh()));
   EXPECT_TRUE(log.empty());
   other->addInstance(instance(RenderInstType::Mesh()));
   EXPECT_EQ((std::vector<std::string>{"submit moving"}), log);
}

TEST_F(RenderPassManagerTest, ScriptFaceGivesEmptyTextOutsideTheListAndKeepsBinsOnClear)
{
   RenderObjectMgr* objects = SimTest::make<RenderObjectMgr>();
   EXPECT_EQ("Object", SimTest::callMethod(objects, {"getBinType"}));
   SimTest::callMethod(pass, {"addManager", objects->getIdString()});
   SimTest::callMethod(pass, {"addManager", pass->getIdString()}); // not a bin: ignored
   EXPECT_EQ("1", SimTest::callMethod(pass, {"getManagerCount"}));
   EXPECT_EQ(objects->getIdString(), SimTest::callMethod(pass, {"getManager", "0"}));
   // With one bin in the pass, -1 and 1 are the nearest indices outside the range on either side.
   EXPECT_EQ("", SimTest::callMethod(pass, {"getManager", "-1"}));
   EXPECT_EQ("", SimTest::callMethod(pass, {"getManager", "1"}));

   pass->addInstance(instance(RenderInstType::Object()));
   SimTest::callMethod(pass, {"clear"});
   EXPECT_EQ("1", SimTest::callMethod(pass, {"getManagerCount"}));
   EXPECT_TRUE(objects->elements().empty());

   SimTest::callMethod(pass, {"removeManager", objects->getIdString()});
   EXPECT_EQ("0", SimTest::callMethod(pass, {"getManagerCount"}));
   // Taking a bin out of its pass does not delete it: the object is still there to be asked, and
   // it no longer points at the pass.
   EXPECT_EQ(nullptr, objects->getRenderPass());
}

TEST_F(RenderPassManagerTest, ObjectBinCallsBoundDelegatesWithItsOverrideAndSkipsUnbound)
{
   RenderObjectMgr* objects = SimTest::make<RenderObjectMgr>();
   pass->addManager(objects);
   // A made-up address that is compared and passed along but must never be dereferenced. It is
   // enough to show that the delegate receives exactly the pointer that was set on the bin.
   MatInstance* overrideMaterial = reinterpret_cast<MatInstance*>(0x40);
   objects->setOverrideMaterial(overrideMaterial);

   struct Drawer
   {
      std::vector<MatInstance*> seen;
      void draw(ObjectRenderInst*, SceneRenderState*, MatInstance* material) { seen.push_back(material); }
   } drawer;
   ObjectRenderInst* bound = pass->allocInst<ObjectRenderInst>();
   bound->type = RenderInstType::Object().key();
   bound->renderDelegate = ObjectRenderInst::RenderDelegate(&drawer, &Drawer::draw);
   // Its delegate is left unset on purpose. The bin has to check before calling; the single entry
   // seen at the end comes from the bound instance.
   ObjectRenderInst* unbound = pass->allocInst<ObjectRenderInst>();
   unbound->type = RenderInstType::Object().key();
   pass->addInstance(bound);
   pass->addInstance(unbound);
   pass->runPass(nullptr);
   EXPECT_EQ((std::vector<MatInstance*>{overrideMaterial}), drawer.seen);
}

// --- custom bins ---------------------------------------------------------------------------------------

class CustomBinTest : public RenderPassManagerTest
{
protected:
   // The custom-bin table is static and would carry its names into the next test. It is set anew
   // while the simulation is still up, before the base fixture takes it down.
   void TearDown() override
   {
      RenderPassManager::setupRenderTypes("");
      RenderPassManagerTest::TearDown();
   }
};

TEST_F(CustomBinTest, TableNamesBinsByObjectNameAndForgetsDeletedOnes)
{
   RenderObjectMgr* outline = SimTest::make<RenderObjectMgr>("OutlineBin");
   SimTest::make<RenderObjectMgr>("GlowBinX");
   // An index is the position in this list counted from 1, and 0 means no such bin. A name without
   // an object still takes its place, so GlowBinX gets 3 and not 2, and indices do not shift when
   // an object is absent.
   RenderPassManager::setupRenderTypes("OutlineBin NoSuchBin GlowBinX");
   EXPECT_EQ(1, RenderPassManager::customBinIndex(ConsoleTest::intern("OutlineBin")));
   EXPECT_EQ(0, RenderPassManager::customBinIndex(ConsoleTest::intern("NoSuchBin")));
   EXPECT_EQ(3, RenderPassManager::customBinIndex(ConsoleTest::intern("GlowBinX")));
   EXPECT_STREQ("OutlineBin", RenderPassManager::customBinName(1));
   EXPECT_STREQ("", RenderPassManager::customBinName(2));
   EXPECT_STREQ("", RenderPassManager::customBinName(0));

   // Deletion must clear the slot, since the table would otherwise hand out a bin that is gone.
   // Both directions are checked: from name to index and from index to name.
   outline->deleteObject();
   EXPECT_EQ(0, RenderPassManager::customBinIndex(ConsoleTest::intern("OutlineBin")));
   EXPECT_STREQ("", RenderPassManager::customBinName(1));
}

TEST_F(CustomBinTest, MoreThanSixteenNamesKeepSixteenWithAWarning)
{
   // Objects exist just for the names on either side of the limit. Bin17 has to be a real object,
   // or its index of 0 would prove nothing: a name without an object gives 0 as well.
   SimTest::make<RenderObjectMgr>("Bin16");
   SimTest::make<RenderObjectMgr>("Bin17");
   std::string list;
   for (int i = 1; i <= 20; i++)
      list += "Bin" + std::to_string(i) + " ";
   VL2Test::ConsoleCapture capture;
   SimTest::callMethod(pass, {"setupRenderTypes", list.c_str()});
   EXPECT_TRUE(
       capture.contains("RenderPassManager::setupRenderTypes - only 16 custom bins exist; 4 names ignored"));
   EXPECT_EQ(16, RenderPassManager::customBinIndex(ConsoleTest::intern("Bin16")));
   EXPECT_EQ(0, RenderPassManager::customBinIndex(ConsoleTest::intern("Bin17")));
   EXPECT_STREQ("", RenderPassManager::customBinType(17).chars());
}

TEST_F(CustomBinTest, MeshTypeRule)
{
   SimTest::make<RenderObjectMgr>("FirstCustom");
   SimTest::make<RenderObjectMgr>("SecondCustom");
   RenderPassManager::setupRenderTypes("FirstCustom SecondCustom");

   struct Case
   {
      U8 customBin;
      bool hasMaterial;
      MeshMaterialTraits material;
      const char* type;
      bool translucent;
      bool custom;
   };
   // The traits are, in order, translucent, UI overlay and the material's own custom bin. A custom
   // bin replaces the type but leaves the translucent flag alone, and an overlay counts as
   // translucent even inside a custom bin, as the last row shows.
   const Case cases[] = {
       {0, false, {}, "Mesh", false, false},
       {0, true, {false, false, 0}, "Mesh", false, false},
       {0, true, {true, false, 0}, "Translucent", true, false},
       // A UI overlay wins over translucency.
       {0, true, {true, true, 0}, "UIOverlay", true, false},
       {1, false, {}, "FirstCustom", false, true},
       {1, true, {true, false, 0}, "FirstCustom", true, true},
       // The material's own bin beats the caller's.
       {1, true, {false, false, 2}, "SecondCustom", false, true},
       {0, true, {false, true, 2}, "SecondCustom", true, true},
   };
   for (const Case& c : cases)
   {
      RenderInst inst;
      inst.clear();
      // Both flags start as the opposite of what is expected, so a path through the function that
      // forgets to write one of them fails.
      bool translucent = !c.translucent;
      bool custom = !c.custom;
      chooseMeshRenderType(c.customBin, c.hasMaterial ? &c.material : nullptr, &inst, &translucent, &custom);
      SCOPED_TRACE(c.type);
      EXPECT_EQ(RenderInstType(c.type).key(), inst.type);
      EXPECT_EQ(c.translucent, translucent);
      EXPECT_EQ(c.custom, custom);
   }
}
} // namespace

namespace
{
TEST_F(RenderPassManagerTest, DepthTargetFallsBackToTheDefaultDepthStencil)
{
   GFXTest::RecordingDevice device;
   StrongRefPtr<GFXTest::RecordingTexture> depth = device.makeTexture("depth");
   depth->mTextureSize.x = 64;
   depth->mTextureSize.y = 32;
   StrongRefPtr<GFXTest::RecordingTarget> same = device.makeTarget("same", Point2I(64, 32));
   StrongRefPtr<GFXTest::RecordingTarget> other = device.makeTarget("other", Point2I(32, 32));
   GFXTextureObject* fallback = GFXTextureTarget::defaultDepthStencil();

   struct Case
   {
      const char* name;
      GFXAdapterType adapter;
      bool setDepth;
      GFXTarget* active;
      GFXTextureObject* expected;
   };
   // The depth texture is 64 x 32. On OpenGL it is used if the active target has that size or
   // there is no target to compare with; against the 32 x 32 target the default takes its place.
   // Direct3D 9 and the null device keep the texture in spite of the mismatch.
   const Case cases[] = {
       {"none set, null device", NullDevice, false, same, fallback},
       {"none set, OpenGL", OpenGL, false, same, fallback},
       {"same size, OpenGL", OpenGL, true, same, depth},
       {"other size, OpenGL", OpenGL, true, other, fallback},
       {"other size, Direct3D 9", D3D9, true, other, depth},
       {"other size, null device", NullDevice, true, other, depth},
       {"no active target, OpenGL", OpenGL, true, nullptr, depth},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      device.adapterType = c.adapter;
      device.bindRenderTarget(c.active);
      pass->setDepthTargetTexture(c.setDepth ? depth.get() : nullptr);
      EXPECT_EQ(pass->depthTargetTexture(), c.expected);
   }
   // The reserved value itself may be set; it is handed on and never read as a texture.
   device.adapterType = OpenGL;
   device.bindRenderTarget(other);
   pass->setDepthTargetTexture(fallback);
   EXPECT_EQ(pass->depthTargetTexture(), fallback);
   // Makes the pass give up its reference, leaving the local one as the count of 1. The pass
   // belongs to the fixture and outlives the device made in this test, so it must not keep the
   // device's texture.
   pass->setDepthTargetTexture(nullptr);
   EXPECT_EQ(depth->refCount(), 1u);
}
} // namespace

namespace
{
TEST_F(RenderPassManagerTest, ATextureTargetBinResolvesTheEntryItDrewBeforeLeavingIt)
{
   GFXTest::RecordingDevice device;
   device.installTextureManager(new GFXTest::RecordingTextureManager);
   StrongRefPtr<GFXTest::RecordingTarget> window = device.makeTarget("window", Point2I(64, 32));
   device.bindRenderTarget(window);
   RenderTexTargetBinManager* texBin =
       new RenderTexTargetBinManager("Mesh", 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(16, 16), 2);
   ASSERT_TRUE(texBin->registerWithSim());
   SimTest::inRoot(texBin);
   for (U32 frame = 0; frame < 2; frame++)
   {
      // The start of a frame moves the bin on to the next entry of its chain of two: the first
      // round draws entry 0, the second entry 1.
      if (frame > 0)
         GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
      ASSERT_TRUE(texBin->beginTargetRender(nullptr));
      // The label is read before the calls are taken, and taking them discards all that beginning
      // the render recorded. What remains afterwards belongs to endTargetRender alone.
      const std::string entry = device.label(texBin->targetAt(frame).get());
      device.takeCalls();
      texBin->endTargetRender(nullptr);
      const std::vector<std::string> calls = device.takeCalls();
      EXPECT_EQ(std::count(calls.begin(), calls.end(), "resolve " + entry), 1) << frame;
      // Counts every call that begins with "resolve", whichever target it names. Together with the
      // check above it rules out that the other entry of the chain is resolved too.
      EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                              [](const std::string& call) { return call.rfind("resolve", 0) == 0; }),
                1)
          << frame;
   }
   // Ending without a begin leaves the targets alone.
   device.takeCalls();
   texBin->endTargetRender(nullptr);
   for (const std::string& call : device.takeCalls())
      EXPECT_NE(call.rfind("resolve", 0), 0u) << call;
   device.bindRenderTarget(nullptr);
}

// Off OpenGL a target at least as large as the window stays, its viewport too, so that a smaller
// window makes nothing new; a window larger either way makes the textures at exactly its size.
TEST_F(RenderPassManagerTest, OffOpenGLATextureTargetBinKeepsATargetAtLeastAsLarge)
{
   GFXTest::RecordingDevice device;
   device.installTextureManager(new GFXTest::RecordingTextureManager);
   RenderTexTargetBinManager* bin =
       new RenderTexTargetBinManager("Mesh", 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(16, 16), 1);
   bin->setTargetSizeType(RenderTexTargetBinManager::WindowSize);
   ASSERT_TRUE(bin->registerWithSim());
   SimTest::inRoot(bin);
   // The 80 x 16 window is wider but lower than the 64 x 32 target: one larger side is enough, and
   // the new size is 80 x 16, not the larger of each side. In the same way 40 x 40 is taller than
   // 16 and gives up the width of 80.
   const struct
   {
      Point2I window;
      Point2I size;
      bool remade;
   } rows[] = {
       {Point2I(64, 32), Point2I(64, 32), true},  {Point2I(32, 16), Point2I(64, 32), false},
       {Point2I(64, 32), Point2I(64, 32), false}, {Point2I(80, 16), Point2I(80, 16), true},
       {Point2I(40, 40), Point2I(40, 40), true},
   };
   GFXTexHandle previous;
   for (const auto& row : rows)
   {
      StrongRefPtr<GFXTest::RecordingTarget> window = device.makeTarget("window", row.window);
      device.bindRenderTarget(window);
      ASSERT_TRUE(bin->beginTargetRender(nullptr));
      bin->endTargetRender(nullptr);
      EXPECT_EQ(bin->targetSize(), row.size) << row.window.x << " x " << row.window.y;
      EXPECT_EQ(bin->targetViewport(), RectI(Point2I(0, 0), row.size))
          << row.window.x << " x " << row.window.y;
      // The previous texture is held, so a new one cannot take its address.
      GFXTextureObject* texture = bin->targetTextureAt(0);
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture != previous.get(), row.remade) << row.window.x << " x " << row.window.y;
      previous = texture;
   }
   previous.free();
   device.bindRenderTarget(nullptr);
}

TEST_F(RenderPassManagerTest, AFormatTokenResolvesItsTargetWhenItCloses)
{
   GFXTest::RecordingDevice device;
   device.installTextureManager(new GFXTest::RecordingTextureManager);
   StrongRefPtr<GFXTest::RecordingTarget> window = device.makeTarget("window", Point2I(64, 32));
   device.bindRenderTarget(window);
   RenderFormatToken* token = new RenderFormatToken();
   token->setFormats(GFXFormatR8G8B8A8, GFXFormatD24S8);
   ASSERT_TRUE(token->registerWithSim());
   SimTest::inRoot(token);
   token->setEnabled(true);
   const auto resolves = [](const std::vector<std::string>& calls)
   {
      return std::count_if(calls.begin(), calls.end(),
                           [](const std::string& call) { return call.rfind("resolve", 0) == 0; });
   };
   device.takeCalls();
   // The same call opens and closes the token, going by its state: the first makes it Active and
   // binds its target, the second makes it Done. The resolve belongs to the second, when the
   // drawing in between is complete.
   token->process(nullptr, nullptr);
   ASSERT_EQ(token->state(), RenderFormatToken::Active);
   EXPECT_EQ(resolves(device.takeCalls()), 0);
   token->process(nullptr, nullptr);
   EXPECT_EQ(token->state(), RenderFormatToken::Done);
   EXPECT_EQ(resolves(device.takeCalls()), 1);
   device.bindRenderTarget(nullptr);
}
} // namespace

namespace
{
/// Leaves the device as a careless bin would: another world matrix, another projection and
/// textures on the first and last sampler stages.
class CarelessBin : public RenderBinManager
{
public:
   CarelessBin() : RenderBinManager("Mesh", 1.0f, 1.0f) {}
   void renderElements(SceneRenderState*) override
   {
      GFXDevice* device = GFXDevice::get();
      MatrixF moved;
      moved.setPosition(Point3F(9.0f, 8.0f, 7.0f));
      device->setWorldMatrix(moved);
      device->setProjectionMatrix(moved);
      device->bindTexture(0, texture);
      // The last stage matters as much as the first: a pass that cleared stage 0 alone, or stopped
      // one short, would leave this texture bound.
      device->bindTexture(device->samplerCount() - 1, texture);
   }
   // Not owned; the test holds the reference that keeps the texture alive while the bin renders.
   GFXTextureObject* texture = nullptr;
};

TEST_F(RenderPassManagerTest, RenderingTheBinsLeavesTheDeviceTransformsAndSamplersAsFound)
{
   GFXTest::RecordingDevice device;
   device.samplers = 4;
   StrongRefPtr<GFXTest::RecordingTexture> texture = device.makeTexture("left");
   MatrixF world;
   world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   device.setWorldMatrix(world);
   MatrixF projection;
   projection.scale(Point3F(2.0f, 2.0f, 2.0f));
   device.setProjectionMatrix(projection);
   // The matrix on top could be right while the stack has grown, so the depth is compared as well.
   // A push without its pop would add a level with every run.
   const U32 stackTop = device.worldStackTop();

   CarelessBin* careless = new CarelessBin;
   careless->texture = texture;
   ASSERT_TRUE(careless->registerWithSim());
   SimTest::inRoot(careless);
   pass->addManager(careless);
   pass->renderBins(nullptr);

   EXPECT_EQ(stackTop, device.worldStackTop());
   EXPECT_EQ(Point3F(1.0f, 2.0f, 3.0f), device.worldMatrix().getPosition());
   EXPECT_EQ(projection, device.projectionMatrix());
   for (U32 stage = 0; stage < device.samplers; stage++)
      EXPECT_EQ(nullptr, device.pendingTexture(stage)) << stage;
}
} // namespace

TEST_F(RenderPassManagerTest, EveryStateTokenHasTheEnabledFieldOfItsKind)
{
   // The plain token cannot be enabled; the format token can. Both answer through the one field.
   RenderPassStateToken* plain = SimTest::make<RenderPassStateToken>();
   RenderFormatToken* format = SimTest::make<RenderFormatToken>();
   for (RenderPassStateToken* token : {plain, static_cast<RenderPassStateToken*>(format)})
   {
      SCOPED_TRACE(token->getClassName());
      EXPECT_EQ("1", SimTest::callMethod(token, {"isField", "enabled"}));
      EXPECT_EQ("false", SimTest::callMethod(token, {"getFieldValue", "enabled"}));
      // Setting the field on the plain token raises no error here but has no effect: it still
      // reads "false" afterwards, whereas the format token reads "true".
      SimTest::callMethod(token, {"setFieldValue", "enabled", "1"});
      const std::string expected = token == format ? "true" : "false";
      EXPECT_EQ(expected, SimTest::callMethod(token, {"getFieldValue", "enabled"}));
      EXPECT_EQ(token == format, token->isEnabled());
   }
}

TEST(RenderBinTypes, SpecialBinsHaveReferenceTypes)
{
   for (const char* name :
        {"TypeRenderGlowMgrRef", "TypeRenderLensFlareMgrRef", "TypeRenderParticleMgrRef",
         "TypeRenderMotionBlurMgrRef", "TypeRenderImposterMgrRef", "TypeRenderPrePassMgrRef",
         "TypeRenderOcclusionMgrRef", "TypeRenderTerrainMgrRef"})
      EXPECT_NE(ConsoleBaseType::lookupByName(name), nullptr) << name;
}

TEST(RenderBinTypes, TargetSizeModesAreAnEnumerationScriptsName)
{
   const EngineTypeInfo* type = EngineTypeInfo::findTypeNamed("RenderTexTargetSize");
   ASSERT_NE(type, nullptr);
   // The type is found by two routes, the engine's type name and the console type, and both must
   // lead to the same object, or scripts and engine could disagree about the names.
   EXPECT_EQ(ConsoleBaseType::lookupByName("TypeRenderTexTargetSize")->engineType(), type);
   const EngineEnumTable* table = type->enumTable();
   ASSERT_NE(table, nullptr);
   const struct
   {
      const char* name;
      // Two of the names are written in lower case, so the lookup has to ignore case as scripts
      // do.
      S32 value;
   } modes[] = {{"windowsize", RenderTexTargetBinManager::WindowSize},
                {"WindowSizeScaled", RenderTexTargetBinManager::WindowSizeScaled},
                {"fixedsize", RenderTexTargetBinManager::FixedSize}};
   for (const auto& mode : modes)
   {
      const EngineEnumTable::Value* entry = table->findByName(mode.name);
      ASSERT_NE(entry, nullptr) << mode.name;
      EXPECT_EQ(entry->value, mode.value) << mode.name;
   }
   // A mode added to the table makes this fail, a reminder to extend the list above.
   EXPECT_EQ(table->count, 3u);
}

// A pass made in code and destroyed without ever being registered still destroys its bins.
TEST_F(RenderPassManagerTest, APassNeverRegisteredDestroysItsBinsToo)
{
   RenderPassManager* unregistered = new RenderPassManager();
   LogBin* registered = bin("kept", "Mesh", 1.0f);
   unregistered->addManager(registered);
   // The id is copied first because the pointer is dangling once the pass is gone; looking up the
   // id is the way to ask about the bin without touching it. The lookup before the delete shows
   // that a null afterwards means destroyed and not never found.
   const SimObjectId id = registered->getId();
   ASSERT_NE(Sim::objectById(id), nullptr);
   // Plain delete, as the pass was never registered. The destructor must therefore destroy the
   // bins itself and not rely on the unregistering step that a registered pass goes through.
   delete unregistered;
   EXPECT_EQ(Sim::objectById(id), nullptr) << "the bin outlived its pass";
}
