// The match manager at the start of every rendered frame: the plan-element pools are recycled and
// the city definitions place their effects again, so instances taken frame after frame (placed city
// effects, prefab font glyphs) are reused and the pools stay as large as one frame needs.

#include "console/scriptEval.h"
#include "game/city/cityLayoutDef.h"
#include "game/display/displayTestSupport.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/display/prefabFonts.h"
#include "gfx/gfxDevice.h"
#include "support/testSupport.h"

namespace
{
class MatchFrameStartTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      addChild<SceneObject>(makePrefab("PlanDoorBasic"));
      addChild<SceneObject>(makePrefab("UnitIconAssault"));
      registry().initTypes();
   }
   void TearDown() override
   {
      clearPrefabFonts();
      DisplayFixture::TearDown();
   }
   PlanElementRegistry& registry() { return *manager->planElements(); }
   static void startFrame() { GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame); }
   static CityLayoutDef* layout(const char* name)
   {
      Con::evaluateScript((std::string("new CityLayoutDef(") + name + ") {};").c_str());
      return Sim::lookupObjectOf<CityLayoutDef>(name);
   }
};
} // namespace

TEST_F(MatchFrameStartTest, PoolsStayAsLargeAsOneFrameNeedsOverManyFrames)
{
   // Two definitions place the door prefab; one placement names a kind code with no pool and one a
   // dynamic row that does not exist.
   CityLayoutDef* north = layout("NorthBlocks");
   CityLayoutDef* south = layout("SouthBlocks");
   ASSERT_TRUE(north && south);
   north->effectPlacements().push_back({191, 30, Point3F(1, 2, 3)});
   north->effectPlacements().push_back({191, 7, Point3F(9, 9, 9)});
   south->effectPlacements().push_back({191, 30, Point3F(4, 5, 6)});
   south->effectPlacements().push_back({192, 30, Point3F(9, 9, 9)});
   eval("declarePrefabFont(2, \"65;PET_UnitIconAssault\", 20);");

   PFXEffectPool* placedPool = registry().typeAt(191)->poolOfKind(30);
   PFXEffectPool* glyphPool = registry().typeAt(78)->poolOfKind(31);
   for (U32 frame = 0; frame < 100; frame++)
   {
      startFrame();
      // What the frame draws after the start: a two-glyph label.
      drawFontText(registry(), "AA", Point3F(0, 0, 0), 2, nullptr, 4.0f, 10.0f, nullptr);
   }
   EXPECT_EQ(placedPool->all.size(), 2u);
   EXPECT_EQ(placedPool->inUse.size(), 2u);
   EXPECT_EQ(glyphPool->all.size(), 2u);
   ASSERT_EQ(placedPool->inUse.size(), 2u);
   // Placed in group order, at the placement with no rotation.
   const MatrixF& first = placedPool->inUse[0]->objects[0]->transformRef();
   EXPECT_EQ(first.getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(first.getColumn(0), Point3F(1, 0, 0));
   EXPECT_EQ(placedPool->inUse[1]->objects[0]->transformRef().getPosition(), Point3F(4, 5, 6));
   EXPECT_TRUE(placedPool->inUse[0]->shown);

   // A placement that goes away is no longer shown from the next frame on.
   south->effectPlacements().clear();
   startFrame();
   EXPECT_EQ(placedPool->inUse.size(), 1u);
   EXPECT_EQ(placedPool->all.size(), 2u);
   EXPECT_EQ(placedPool->free.size(), 1u);
   EXPECT_FALSE(placedPool->free[0]->shown);
}

TEST_F(MatchFrameStartTest, DynamicRowsArePlacedAsFurtherEffects)
{
   DynamicPrefabRecord record;
   for (StringTableEntry& name : record.names)
      name = gInternTable->intern("UnitIconAssault");
   ASSERT_EQ(manager->registerDynamicPrefab(record), 192);
   registry().reloadDynamicPrefabs();
   CityLayoutDef* def = layout("DynamicBlocks");
   ASSERT_NE(def, nullptr);
   def->effectPlacements().push_back({192, 11, Point3F(7, 8, 9)});
   startFrame();
   startFrame();
   PFXEffectPool* pool = registry().typeAt(192)->poolOfKind(11);
   ASSERT_EQ(pool->inUse.size(), 1u);
   EXPECT_EQ(pool->all.size(), 1u);
   EXPECT_EQ(pool->inUse[0]->objects[0]->transformRef().getPosition(), Point3F(7, 8, 9));
}

TEST_F(MatchFrameStartTest, CityPlacedEmittersKeepTheirOwnScaleAndOthersTakeTheEncounters)
{
   Prefab* mine = makePrefab("UnitIconMine");
   addChild<ForkParticleEmitterNode>(mine);
   registry().initTypes();
   PrefabType* row = registry().typeAt(105);
   CityLayoutDef* def = layout("MinedBlocks");
   ASSERT_TRUE(row && def);
   def->effectPlacements().push_back({105, 30, Point3F(0, 0, 0)});
   startFrame();
   ASSERT_EQ(row->poolOfKind(30)->inUse.size(), 1u);
   ASSERT_EQ(row->poolOfKind(30)->inUse[0]->emitters.size(), 1u);
   EXPECT_FALSE(row->poolOfKind(30)->inUse[0]->emitters[0]->usesRenderScale());

   PFXInstance* drawn = acquirePooledEffectByKind(row, 30, 0);
   ASSERT_NE(drawn, nullptr);
   EXPECT_TRUE(drawn->emitters[0]->usesRenderScale());
   // Only the eight kind codes select a pool.
   for (S32 kind : {0, 3, 13, 29, 32, -1})
      EXPECT_EQ(acquirePooledEffectByKind(row, U32(kind), 0), nullptr) << kind;
}

TEST_F(MatchFrameStartTest, PreloadingTakesOneOfEachOrderIconEffect)
{
   // Rows 33 to 61 are the order icons; their neighbours 32 and 62 stay untouched.
   const struct
   {
      U32 type;
      const char* prefab;
      bool preloaded;
   } rows[] = {
       {32, "VSight", false},
       {33, "UnitOrderDuck", true},
       {61, "UnitOrderAimArrow", true},
       {62, "OrderEOSAndStop", false},
   };
   for (const auto& row : rows)
      addChild<SceneObject>(makePrefab(row.prefab));
   registry().initTypes();

   VL2Test::ConsoleCapture capture;
   eval("preloadPrefabs();");
   EXPECT_TRUE(capture.contains("Preloading prefabs"));
   for (const auto& row : rows)
      for (U32 pool = 0; pool < kPFXPoolCount; pool++)
      {
         SCOPED_TRACE(testing::Message() << "type " << row.type << " pool " << pool);
         // The first six pools of a row are its effect pools; the others are left alone.
         const bool taken = row.preloaded && pool < 6;
         EXPECT_EQ(registry().typeAt(row.type)->pools[pool].inUse.size(), taken ? 1u : 0u);
      }
}
