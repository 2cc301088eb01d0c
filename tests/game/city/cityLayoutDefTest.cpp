// City layout definitions: members and the shared buffers they are written into, the batched runs
// of a pass, chunks of 16-bit indices, the device going away, materials, fields and effect
// placements; and the polygon object's layout switching, cloning and overrides.

#include "console/simSet.h"
#include "game/city/cityLayoutTestSupport.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gameObjects/world/prefab.h"
#include "gfx/gfxDevice.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testSupport.h"
#include "ts/tsRenderDoubles.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using CityTest::CityLayoutFixture;

// Drives definitions through whole frames: members mark their definition dirty, startFrame() makes
// it rebuild, and the tests then read the batch lists, the shared buffers and the runs collected
// from them. Runs need materials, so the tests that look at them call declareMaterials() and then
// updateMaterial() first.
class CityLayout : public CityLayoutFixture
{
protected:
   /// Materials for the three drawn categories, so that their runs are kept.
   void declareMaterials()
   {
      eval("new Material(DefaultCityVolumeSurfaceMaterial) {}; new Material(DefaultCityOutlineMaterial) {};"
           "new Material(DefaultCityWallMaterial) {};");
   }
   // Raises the device's start-of-frame signal, on which dirty definitions rebuild, so a test
   // needs no render loop.
   static void startFrame() { GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame); }

   /// Every batch of the definition reads back from the shared buffers as its polygon wrote it.
   static void expectBuffersHoldTheBatches(CityLayoutDef* def)
   {
      // A fatal check in a helper leaves only the helper: the calling test is marked as failed but
      // carries on after the call.
      ASSERT_TRUE(def->vertexBuffer() && def->indexBuffer());
      void* vertexMemory = nullptr;
      U16* indexMemory = nullptr;
      def->vertexBuffer()->lock(0, def->vertexBuffer()->vertexCount(), &vertexMemory);
      def->indexBuffer()->lock(0, def->indexBuffer()->indexCount(), &indexMemory);
      const GFXVertexPCNT* vertices = static_cast<const GFXVertexPCNT*>(vertexMemory);
      // Counts the batches already met for each polygon. The source list keeps a polygon's batches
      // in the order of its own mesh, so the nth entry met belongs to its nth batch; a polygon not
      // yet met starts at 0.
      std::map<const CityVertPolyObject*, U32> seen;
      for (const CityBatch& entry : def->batchSource())
      {
         const CityVertPolyObject* polygon = entry.polygon;
         const CityBatch& own = polygon->mesh().batches()[seen[polygon]++];
         ASSERT_EQ(entry.vertexCount, own.vertexCount);
         for (U32 i = 0; i < 3 * entry.triangleCount; i++)
         {
            const U32 index = indexMemory[entry.startIndex + i];
            ASSERT_LT(index, 65535u);
            const GFXVertexPCNT& drawn = vertices[entry.startVertex + index];
            // The two sides index differently: the shared buffer counts from the entry's base, the
            // polygon's mesh from its own batch start. Comparing the vertices they lead to, and
            // not the index values, allows for both.
            const GFXVertexPCNT& written =
                polygon->mesh().vertices()[own.startVertex + polygon->mesh().indices()[own.startIndex + i]];
            // Compares bytes, so position, normal, colour and texture coordinates all have to
            // arrive unchanged.
            ASSERT_EQ(std::memcmp(&drawn, &written, sizeof(drawn)), 0)
                << "batch " << entry.order << " index " << i;
         }
      }
      def->vertexBuffer()->unlock();
      def->indexBuffer()->unlock();
   }
};

TEST_F(CityLayout, RebuildWritesEveryMemberByCategory)
{
   CityLayoutDef* def = layout("town");
   CityVertPolyObject* a = square("a", "town", "height = 3;");
   CityVertPolyObject* b = polygon("b", "town", {{20, 0}, {20, 8}, {30, 8}, {34, 4}, {30, 0}}, "height = 5;");
   ASSERT_TRUE(def && a && b);
   EXPECT_TRUE(def->isDirty());
   startFrame();
   EXPECT_FALSE(def->isDirty());
   ASSERT_EQ(def->batchSource().size(), 8u);
   // Each member writes four batches here, so those of b start at 4, right after those of a.
   EXPECT_EQ(a->firstBatchIndex, 0);
   EXPECT_EQ(b->firstBatchIndex, 4);
   // Sorted by category, then by the order the members wrote them.
   const S32 expected[8][2] = {{0, 0}, {0, 4}, {1, 1}, {1, 2}, {1, 5}, {1, 6}, {2, 3}, {2, 7}};
   // Corner lines share category 1 with the outline, so each polygon gives one surface, two
   // outline entries and one wall. Within category 1 the entries 1 and 2 of a come before 5 and 6
   // of b.
   for (U32 i = 0; i < 8; i++)
   {
      EXPECT_EQ(def->sortedBatches()[i].category, expected[i][0]) << i;
      EXPECT_EQ(def->sortedBatches()[i].order, expected[i][1]) << i;
   }
   // Categories lie one after the other: the surface of b follows the surface of a.
   const CityBatch& surfaceB = def->batchSource()[4];
   EXPECT_EQ(surfaceB.startIndex, 3 * def->batchSource()[0].triangleCount);
   // lastLayout() holds the number of vertices of each category, here the two surfaces together.
   EXPECT_EQ(def->lastLayout()[0], a->mesh().batches()[0].vertexCount + b->mesh().batches()[0].vertexCount);
   expectBuffersHoldTheBatches(def);

   // Without members nothing is listed and the buffers stay.
   GFXVertexBuffer* kept = def->vertexBuffer();
   a->deleteObject();
   b->deleteObject();
   // A member that goes away marks the definition dirty, or its batches would stay listed.
   EXPECT_TRUE(def->isDirty());
   startFrame();
   EXPECT_TRUE(def->batchSource().empty());
   EXPECT_EQ(def->vertexBuffer(), kept);
}

TEST_F(CityLayout, ACategoryPastSixteenBitsStartsANewChunk)
{
   CityLayoutDef* def = layout("metropolis");
   // 32-point towers: 66 outline and 186 corner-line vertices each in the outline category.
   for (U32 n = 0; n < 300; n++)
   {
      // 300 towers with 66 + 186 = 252 vertices each give 75,600 in the outline category, more
      // than one 16-bit range holds: about 260 towers fill the first chunk.
      std::string fields;
      char line[96];
      // Towers stand 30 apart, 20 to a row, with a radius of 10, so none touches another.
      const F32 cx = F32(n % 20) * 30.0f;
      const F32 cy = F32(n / 20) * 30.0f;
      for (U32 i = 0; i < 32; i++)
      {
         // Subtracting the sine below makes the points run clockwise, the same way round as the
         // points listed by hand in these tests.
         const F32 angle = F32(i) * 6.2831853f / 32.0f;
         std::snprintf(line, sizeof(line), "vert[%u] = \"%g %g\"; ", i, cx + 10.0f * std::cos(angle),
                       cy - 10.0f * std::sin(angle));
         fields += line;
      }
      eval("new CityVertPolyObject(t" + std::to_string(n) + ") { layout = metropolis; nVerts = 32; " +
           fields + "};");
   }
   startFrame();
   ASSERT_GT(def->lastLayout()[CityBatchOutline], 65535u);
   // Batches of one chunk share their start vertex, and their indices count from there. A start
   // vertex that differs from the last one noted therefore means a new chunk.
   std::vector<U32> bases;
   for (const CityBatch& entry : def->sortedBatches())
      if (entry.category == CityBatchOutline && (bases.empty() || bases.back() != entry.startVertex))
         bases.push_back(entry.startVertex);
   EXPECT_GE(bases.size(), 2u);
   expectBuffersHoldTheBatches(def);

   // A run never joins batches across a chunk: each run draws from one base.
   declareMaterials();
   // Has to come before collectRuns(), which leaves out categories that have no material.
   def->updateMaterial();
   Vector<CityBatchRun> runs;
   def->collectRuns(runs);
   U32 outlineRuns = 0;
   for (const CityBatchRun& run : runs)
      if (run.category == CityBatchOutline)
      {
         outlineRuns++;
         EXPECT_LE(run.vertexCount, 65535u);
      }
   // All towers are equally visible, so nothing but the chunk border can split a run: one run for
   // each base.
   EXPECT_EQ(outlineRuns, bases.size());
}

TEST_F(CityLayout, RunsJoinNeighboursOfOneCategoryAndVisibility)
{
   declareMaterials();
   // Without corner lines each square has three batches, and batch 2 is its wall.
   CityLayoutDef* def = layout("runs", "buildingWallOutline = false;");
   CityVertPolyObject* a = square("r1", "runs");
   CityVertPolyObject* b = square("r2", "runs");
   CityVertPolyObject* c = square("r3", "runs");
   ASSERT_TRUE(a && b && c);
   startFrame();
   def->updateMaterial();
   struct Row
   {
      const char* what;
      F32 visibilityB;
      bool hideB;
      // The number of squares joined in each wall run, in drawing order.
      std::vector<U32> wallRuns;
   };
   // Only the middle square changes. At another visibility it cuts the run into three, and when
   // hidden it leaves a gap, so its two neighbours cannot be joined either.
   const Row rows[] = {
       {"equal visibility: one run", 1.0f, false, {3}},
       {"another visibility: its own run", 0.5f, false, {1, 1, 1}},
       {"a hidden polygon splits the run", 1.0f, true, {1, 1}},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      // Each row sets both values, so no row depends on what the one before it left behind.
      b->renderVisibility = row.visibilityB;
      b->setObjectFlags(row.hideB ? 0u : U32(SceneObject::RenderEnabledFlag));
      Vector<CityBatchRun> runs;
      // Collected without a new frame in between: visibility and flags are read here and are not
      // part of the rebuilt buffers.
      def->collectRuns(runs);
      std::vector<U32> walls;
      // A run reports vertices, so dividing by one square's wall count turns it into squares: 30 /
      // 10 = 3 for the joined run.
      for (const CityBatchRun& run : runs)
         if (run.category == CityBatchWall)
            walls.push_back(run.vertexCount / a->mesh().batches()[2].vertexCount);
      EXPECT_EQ(walls, row.wallRuns);
   }

   // A category without material is not drawn; an empty wall name is silent, an unknown name logs.
   VL2Test::ConsoleCapture capture;
   eval("runs.wallMaterial = \"\";");
   // The instance changes only here; the field written above is just a name until then.
   def->updateMaterial();
   EXPECT_FALSE(def->wallInstance());
   EXPECT_TRUE(capture.lines().empty());
   eval("runs.wallMaterial = NoSuchWall;");
   def->updateMaterial();
   EXPECT_TRUE(capture.contains("OstrimVolumeDisplay::updateMaterial - no Material called 'NoSuchWall'"));
   Vector<CityBatchRun> runs;
   def->collectRuns(runs);
   for (const CityBatchRun& run : runs)
      EXPECT_NE(run.category, CityBatchWall);
}

TEST_F(CityLayout, OverriddenMembersAreDrawnByThemselves)
{
   declareMaterials();
   CityLayoutDef* def = layout("own");
   CityVertPolyObject* a = square("o1", "own");
   CityVertPolyObject* b = square("o2", "own");
   ASSERT_TRUE(a && b);
   // 0 means a slot without a material, -1 an index outside the slots.
   EXPECT_EQ(SimTest::callMethod(a, {"getMaterialOverride", "0"}), "0");
   EXPECT_EQ(SimTest::callMethod(a, {"getMaterialOverride", "5"}), "-1");
   EXPECT_EQ(SimTest::callMethod(a, {"getMaterialOverride", "-1"}), "-1");
   SimTest::callMethod(a, {"activateMaterialOverrides"});
   const std::string first = SimTest::callMethod(a, {"getMaterialOverride", "1"});
   EXPECT_NE(first, "0");
   SimTest::callMethod(a, {"activateMaterialOverrides"});
   EXPECT_EQ(SimTest::callMethod(a, {"getMaterialOverride", "1"}), first)
       << "a second call makes nothing new";
   // Slot 3 exists, since the answer is not -1, but activating leaves it empty.
   EXPECT_EQ(SimTest::callMethod(a, {"getMaterialOverride", "3"}), "0");
   // The merged list holds the category of each batch, so it has to be built again before the
   // override shows in it.
   def->markDirty();
   startFrame();
   def->updateMaterial();
   EXPECT_TRUE(a->isMergedWithOverrides());
   // Batches of the overridden polygon move to categories from the offset upwards, while those of
   // the other one stay below it.
   for (const CityBatch& entry : def->sortedBatches())
      EXPECT_EQ(entry.category >= CityBatchOverrideOffset, entry.polygon == a);
   Vector<CityBatchRun> runs;
   def->collectRuns(runs);
   // The runs must cover exactly what b wrote. Anything of a left in them would make the sum too
   // large.
   U32 drawn = 0;
   for (const CityBatchRun& run : runs)
      drawn += run.vertexCount;
   U32 vertices = 0, indices = 0;
   b->mesh().batchTotals(vertices, indices);
   EXPECT_EQ(drawn, vertices);

   VL2Test::ConsoleCapture capture;
   SimTest::callFunction({"getCityLayoutMetrics"});
   EXPECT_TRUE(capture.contains("Def[own] objects 2 with_ovr 1"));
   // Without a "MaterialCleanup" group the uniform objects go with the slots; with one they stay in it.
   const SimObjectId loose = SimObjectId(std::stoul(first));
   SimTest::callMethod(a, {"clearMaterialOverrides"});
   EXPECT_EQ(SimTest::callMethod(a, {"getMaterialOverride", "1"}), "0");
   // Looked up by id, because the object itself may be gone.
   EXPECT_EQ(Sim::objectById(loose), nullptr);
   // Created only now, so that the first clearing ran without the group and the second one runs
   // with it.
   eval("new SimGroup(MaterialCleanup);");
   SimTest::callMethod(a, {"activateMaterialOverrides"});
   const SimObjectId kept = SimObjectId(std::stoul(SimTest::callMethod(a, {"getMaterialOverride", "1"})));
   SimTest::callMethod(a, {"clearMaterialOverrides"});
   // Fatal, since the next check reads the object's group.
   ASSERT_NE(Sim::objectById(kept), nullptr);
   EXPECT_EQ(Sim::objectById(kept)->getGroup(), Sim::lookupObject("MaterialCleanup"));
}

TEST_F(CityLayout, ABatchRequestWithoutASceneDoesNotBlockTheNextOne)
{
   CityLayoutDef* def = layout("requests");
   CityVertPolyObject* p = square("asking", "requests");
   ASSERT_TRUE(p);
   // Another suite in this process may already have a global scene, so this test creates one only
   // when there is none and destroys only what it created.
   const bool ownScene = !SceneManager::global();
   if (ownScene)
      SceneManager::createGlobal();
   {
      RenderPassManager* pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      const SceneViewState view = SceneViewState::fromDevice();
      // A state without a scene manager: there is nowhere to queue the definition for drawing.
      SceneRenderState noScene(nullptr, SPT_Diffuse, view, pass, false);
      SceneRenderState withScene(SceneManager::global(), SPT_Diffuse, view, pass, false);
      def->markDirty();
      // Had this failed request still counted as made, the second call would find the definition
      // already asked for and queue nothing.
      p->submitRenderInstances(&noScene);
      p->submitRenderInstances(&withScene);
      SceneManager::global()->renderDeferredBatches(&withScene);
      // The definition was marked dirty before the requests and no frame has started since, so a
      // clean flag shows that the second request reached the drawing.
      EXPECT_FALSE(def->isDirty()) << "the definition was drawn, rebuilding first";
   }
   // The block above has ended by now, so the render state that was given the scene no longer
   // exists.
   if (ownScene)
      SceneManager::destroyGlobal();
}

TEST_F(CityLayout, AnOutlineTooLargeForSixteenBitIndicesIsNotDrawn)
{
   // The definition has the name that outlines look for by themselves. With walls and corner lines
   // off, the oversized batch is the ribbon alone.
   layout("DefaultCityLayout", "buildingWall = false; buildingWallOutline = false; collidable = false;");
   // A star of 33,000 points (no three in a line, so cleaning keeps them): the ribbon along them has
   // 66,002 vertices in one batch.
   Vector<Point2F> points;
   // An even number of points, so the two radii also alternate across the seam between the last
   // point and the first.
   for (U32 i = 0; i < 33000; i++)
   {
      // Doubles, because neighbouring points are less than 0.0002 radians apart.
      const F64 angle = F64(i) * 6.283185307179586 / 33000.0;
      const F64 radius = i % 2 ? 19000.0 : 20000.0;
      points.push_back(Point2F(F32(radius * std::cos(angle)), F32(-radius * std::sin(angle))));
   }
   CityShapeOutline* outline = new CityShapeOutline();
   ASSERT_TRUE(outline->registerWithSim());
   // Builds the mesh at once: the batches are read right after it without a frame.
   outline->setOutline(points);
   ASSERT_FALSE(outline->mesh().batches().empty());
   // Two vertices for each of 33,001 ring points give 66,002. The mesh itself may be that large;
   // the limit comes in only with the shared 16-bit indices.
   ASSERT_GT(outline->mesh().batches()[1].vertexCount, 65535u);

   RenderPassManager* pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
   SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   VL2Test::ConsoleCapture capture;
   outline->submitRenderInstances(&state);
   EXPECT_TRUE(capture.contains("more than 16-bit indices reach; it is not drawn"));
   // -1 marks the outline as not drawable; one that is drawn has state 0.
   EXPECT_EQ(outline->drawState(), -1);
   // The refused mesh does not stay marked as waiting for its buffers.
   EXPECT_FALSE(outline->areBuffersStale());
   outline->deleteObject();
}

TEST_F(CityLayout, TheDeviceGoingAwayDropsTheBuffers)
{
   CityLayoutDef* def = layout("lasting");
   ASSERT_TRUE(square("l1", "lasting"));
   startFrame();
   ASSERT_TRUE(def->vertexBuffer());
   // The definition has to let go of its buffers here, since they belong to the device that is
   // ending.
   GFXDevice::destroyCurrent();
   EXPECT_FALSE(def->vertexBuffer());
   EXPECT_FALSE(def->indexBuffer());
   // The lists go with the buffers, as their start vertices and indices point into them. The dirty
   // flag makes the next frame write everything again.
   EXPECT_TRUE(def->sortedBatches().empty());
   EXPECT_TRUE(def->batchSource().empty());
   EXPECT_TRUE(def->isDirty());
   // Creating the device is enough: the next frame fills new buffers with the four batches of the
   // one square.
   new CityTest::KeepingBufferDevice;
   startFrame();
   EXPECT_EQ(def->batchSource().size(), 4u);
   expectBuffersHoldTheBatches(def);
}

TEST_F(CityLayout, FieldsReadBackAndDirtyTheDefinition)
{
   CityLayoutDef* def = layout("fields");
   ASSERT_TRUE(def);
   // All 32 bits set by default, so no edge is masked.
   EXPECT_EQ(def->outlineLineBitset, 0xFFFFFFFFu);
   EXPECT_EQ(std::string(def->surfaceMaterial), "DefaultCityVolumeSurfaceMaterial");
   startFrame();
   eval("fields.outlineLineBitset = \"101\";");
   // Characters 0 and 2 are set: 1 + 4 = 5.
   EXPECT_EQ(def->outlineLineBitset, 5u);
   EXPECT_TRUE(def->isDirty());
   // Cleans the definition first, so that the next check sees the effect of the following field
   // alone.
   startFrame();
   eval("fields.orientByEdge = true;");
   EXPECT_FALSE(def->isDirty()) << "a plain field";
   // An unknown name leaves the value 0, and the field then reads back as empty text.
   eval("fields.outlineRenderType = NoSuchBin;");
   EXPECT_EQ(def->outlineRenderType, 0);
   EXPECT_EQ(eval("return fields.outlineRenderType;"), "");

   // An unnamed definition is listed by its id.
   CityLayoutDef* unnamed = new CityLayoutDef();
   ASSERT_TRUE(unnamed->registerWithSim());
   VL2Test::ConsoleCapture capture;
   SimTest::callFunction({"getCityLayoutMetrics"});
   // The id takes the place of the missing name in the line.
   EXPECT_TRUE(capture.contains(std::string("Def[") + unnamed->getIdString() + "] objects 0 with_ovr 0"));
   EXPECT_EQ(unnamed->getGroup(), Sim::getCityDefGroup());
}

TEST_F(CityLayout, PlacementsFromOutlinesAndTheirEffects)
{
   CityLayoutDef* def = layout("fx");
   ASSERT_TRUE(square("f1", "fx", "height = 6;"));
   SimTest::callMethod(def, {"addBuildingPrefabs", "3", "11"});
   // One placement for each corner, without the closing point that the drawn ring repeats. Each
   // sits at the polygon's height of 6.
   ASSERT_EQ(def->effectPlacements().size(), 4u);
   EXPECT_EQ(def->effectPlacements()[1].position, Point3F(0, 10, 6));
   EXPECT_EQ(def->effectPlacements()[1].prefabType, 3);
   EXPECT_EQ(def->effectPlacements()[1].instanceType, 11);
   Vector<Point3F> every;
   def->collectOutlinePoints(0, 2.0f, every);
   ASSERT_EQ(every.size(), 4u) << "a step of 0 takes every point";
   // The second argument scales the height: 6 * 2 = 12.
   EXPECT_EQ(every[0].z, 12.0f);

   clearCityEffectPlacements();
   EXPECT_TRUE(def->effectPlacements().empty());

   // The match manager's script face empties them too.
   SimTest::callMethod(def, {"addBuildingPrefabs", "1", "1"});
   // The placements were added again just above, so the check after the script call does not look
   // at a list that was already empty.
   DedavudeZozoroz* manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   SimTest::callMethod(manager, {"makeSureEveryDamnSpawnListIsCleared"});
   EXPECT_TRUE(def->effectPlacements().empty());
   manager->deleteObject();
}

/// Placements take instances from the match manager's plan-element registry: the row of the prefab
/// type, fixed or dynamic, and the pool of the kind code; every other placement places nothing.
TEST_F(CityLayout, PlacementsTakeInstancesFromThePlanElementRegistry)
{
   CityLayoutDef* def = layout("fxPools");
   ASSERT_TRUE(square("p1", "fxPools", "height = 6;"));
   SimTest::make<SimGroup>("EncounterGroup");
   DedavudeZozoroz* manager = new DedavudeZozoroz();
   ASSERT_TRUE(manager->registerWithSim());
   // One emitter in each prefab, so that an instance later has exactly one object and one emitter.
   for (const char* name : {"UnitIconAssault", "CityLamp"})
   {
      Prefab* prefab = SimTest::make<Prefab>(name);
      auto* emitter = new ForkParticleEmitterNode();
      ASSERT_TRUE(emitter->registerWithSim());
      prefab->addChild(emitter);
   }
   DynamicPrefabRecord record;
   // Fills all names of the record before the first is replaced, so that no entry is left without
   // a string.
   for (StringTableEntry& name : record.names)
      name = gInternTable->intern("CityLamp");
   // The first entry takes the form with PET_ in front, like the name by which the fixed type is
   // looked up below.
   record.names[0] = gInternTable->intern("PET_CityLamp");
   const S32 dynamicType = manager->registerDynamicPrefab(record);
   PlanElementRegistry* registry = manager->planElements();
   registry->initTypes();
   const U32 fixedType = registry->findTypeByName("PET_UnitIconAssault");
   // Fixed types lie below StaticTypeCount, while types added at run time start at 192 or later.
   ASSERT_LT(fixedType, PlanElementRegistry::StaticTypeCount);
   ASSERT_GE(dynamicType, 192);

   // A valid row places 4 instances, one for each corner of the square. The rows with 0 take a
   // kind without a pool, a negative kind or type, a type past the registered ones, and a fixed
   // type for which this test makes no prefab.
   const struct
   {
      S32 prefabType, kind;
      U32 placed;
   } rows[] = {
       {S32(fixedType), 30, 4},  {S32(fixedType), 11, 4}, {dynamicType, 31, 4},
       {S32(fixedType), 5, 0},   {S32(fixedType), -1, 0}, {-1, 30, 0},
       {dynamicType + 1, 30, 0}, {268435455, 30, 0},      {S32(fixedType == 0 ? 1 : 0), 30, 0},
   };
   for (const auto& row : rows)
   {
      // Instances and placements are both emptied, so each row counts only its own.
      registry->recycleAll();
      def->effectPlacements().clear();
      SimTest::callMethod(def, {"addBuildingPrefabs", std::to_string(row.prefabType).c_str(),
                                std::to_string(row.kind).c_str()});
      def->spawnPlacedEffects();
      EXPECT_EQ(def->effectPlacements().size(), 4u) << "placing keeps the list";
      // A negative type must not reach the cast: -1 would become 4294967295.
      PrefabType* type = row.prefabType >= 0 ? registry->typeAt(U32(row.prefabType)) : nullptr;
      PFXEffectPool* pool = type ? type->poolOfKind(U32(row.kind)) : nullptr;
      // A missing type or pool counts as nothing placed, which is what the rows with 0 expect.
      const U32 inUse = pool ? pool->inUse.size() : 0;
      EXPECT_EQ(inUse, row.placed) << row.prefabType << " kind " << row.kind;
      for (U32 i = 0; i < inUse; i++)
      {
         PFXInstance* instance = pool->inUse[i];
         ASSERT_EQ(instance->objects.size(), 1u);
         // Instances are taken in the order of the list, so instance i stands at placement i.
         EXPECT_EQ(instance->objects[0]->transformRef().getPosition(), def->effectPlacements()[i].position)
             << i;
         ASSERT_EQ(instance->emitters.size(), 1u);
         EXPECT_FALSE(instance->emitters[0]->usesRenderScale()) << "placed instances keep their scale";
      }
   }
   // The flag is up only during the placing. Left set, it would also affect instances that other
   // code takes from the same pools.
   EXPECT_FALSE(PFXEffectPool::smSpawnerPlacing);
   // Outside the placing the same pool gives instances that take the render scale.
   PFXInstance* later = acquirePooledEffectByKind(registry->typeAt(fixedType), 30, 0);
   ASSERT_NE(later, nullptr);
   EXPECT_TRUE(later->emitters[0]->usesRenderScale());

   // The match places them as each frame starts, after its pools were emptied for the frame: one
   // set a frame, never two.
   def->effectPlacements().clear();
   SimTest::callMethod(def, {"addBuildingPrefabs", std::to_string(fixedType).c_str(), "30"});
   PFXEffectPool* framePool = registry->typeAt(fixedType)->poolOfKind(30);
   ASSERT_NE(framePool, nullptr);
   // The second frame is the real check: without emptying the pools first, it would show 8
   // instances in use.
   for (S32 frame = 0; frame < 2; frame++)
   {
      manager->onStartRender();
      EXPECT_EQ(framePool->inUse.size(), 4u) << "frame " << frame;
   }

   // Without a match manager nothing is placed.
   manager->deleteObject();
   // There is nothing left to compare: the call has to return without a registry to ask.
   def->spawnPlacedEffects();
}

TEST_F(CityLayout, PolygonsSwitchLayoutsAndClone)
{
   // The three definitions differ in just what matters here: plainDef and sameDef agree on short
   // edges, skippingDef does not.
   CityLayoutDef* plain = layout("plainDef", "outlineLineBitset = \"11\";");
   CityLayoutDef* skipping =
       layout("skippingDef", "buildingIgnoreShortEdges = true; outlineLineBitset = \"1\";");
   CityLayoutDef* same = layout("sameDef");
   CityVertPolyObject* p = square("switcher", "plainDef");
   ASSERT_TRUE(p && plain && skipping && same);
   EXPECT_EQ(eval("return switcher.layout;"), "plainDef");
   // The polygon takes its edge mask from the definition: two characters set give 1 + 2 = 3.
   EXPECT_EQ(p->outlineEdgeMask, 3u);
   ASSERT_EQ(p->mesh().batches()[1].vertexCount, 10u);

   SimTest::callMethod(p, {"switchLayout", "skippingDef"});
   EXPECT_TRUE(p->isGeometryDirty()) << "the short-edge switch differs";
   EXPECT_TRUE(skipping->hasPolygon(p));
   EXPECT_FALSE(plain->hasPolygon(p));
   startFrame();
   // With short edges suppressed, the outline has four vertices for each of the 4 edges instead of
   // two for each of 5 ring points, so a change of this switch needs new geometry.
   EXPECT_EQ(p->mesh().batches()[1].vertexCount, 16u);
   SimTest::callMethod(p, {"switchLayout", "nothingOfThatName"});
   EXPECT_EQ(p->getLayout(), skipping);
   p->setLayout(same);
   EXPECT_TRUE(p->isGeometryDirty());
   // Rebuilds and clears the flag, so that the next switch is judged by itself.
   startFrame();
   p->setLayout(plain);
   EXPECT_FALSE(p->isGeometryDirty()) << "same switch: only the batches are written again";

   // Setting no definition keeps the one there is.
   VL2Test::ConsoleCapture capture;
   eval("switcher.layout = nothingOfThatName;");
   EXPECT_EQ(p->getLayout(), plain);
   EXPECT_TRUE(capture.contains("CityVertPolyObject::setLayout - no layout definition given"));

   // Differs from the masks of both definitions, 3 and 1, so the value found in the clone can come
   // only from the source.
   p->outlineEdgeMask = 0x7;
   const std::string cloneId = SimTest::callMethod(p, {"quickClone", "skippingDef"});
   // The method returns the new object's id as text, and the clone has no name, so the id is the
   // way to find it.
   CityVertPolyObject* clone = Sim::lookupObjectOf<CityVertPolyObject>(cloneId.c_str());
   ASSERT_TRUE(clone);
   EXPECT_EQ(clone->getLayout(), skipping);
   EXPECT_EQ(clone->outlineEdgeMask, 0x7u) << "the source's mask wins";
   EXPECT_EQ(clone->nVerts, 4);
   EXPECT_EQ(clone->getName(), nullptr);
   EXPECT_FALSE(clone->mesh().batches().empty());

   // An object that joined through its layout but never registered leaves when it is destroyed.
   CityVertPolyObject* unregistered = new CityVertPolyObject();
   unregistered->setLayout(plain);
   EXPECT_TRUE(plain->hasPolygon(unregistered));
   // Never registered, so it is deleted directly. Its destructor has to take it off the
   // definition's list, or the list would keep a pointer to freed memory.
   delete unregistered;
   EXPECT_FALSE(plain->hasPolygon(unregistered));

   // Deleting a definition leaves its members without one.
   skipping->deleteObject();
   // Members outlive their definition, so the pointer they hold has to be cleared when it goes.
   EXPECT_EQ(clone->getLayout(), nullptr);
   EXPECT_EQ(eval("return " + cloneId + ".layout;"), "");
   // No group owns the clone: it goes here, or it outlives the suites that share this process.
   clone->deleteObject();
}

TEST_F(CityLayout, TheTestPolygonIsTheOnlyOneDrawn)
{
   // The console function below attaches its polygon to the definition of this name, so it has to
   // exist first.
   CityLayoutDef* blue = layout("CityContainerBlue");
   ASSERT_TRUE(blue);
   // Set before the polygon is made, because the offset is written into the outline's vertices: a
   // height of 1 plus 0.25 gives the 1.25 checked below.
   SimTest::callFunction({"setCityLineOffset", "0.25"});
   EXPECT_EQ(gCityLineOffset, 0.25f);
   SimTest::callFunction({"testCVP"});
   CityVertPolyObject* test = Sim::lookupObjectOf<CityVertPolyObject>("FUCK");
   ASSERT_TRUE(test);
   // The console function registers it outside any group; the sim's shut-down deletes it there.
   SimTest::inRoot(test);
   EXPECT_EQ(test->nVerts, 17);
   EXPECT_EQ(test->vert[16], Point2F(195.7278f, 236.1111f));
   EXPECT_EQ(test->getLayout(), blue);
   EXPECT_EQ(gForceOnlyRenderCVP, S32(test->getId()));
   EXPECT_FLOAT_EQ(test->mesh().vertices()[test->mesh().batches()[1].startVertex].point.z, 1.25f);
   // Both values are globals. Left as they are, they would limit drawing to this one polygon and
   // raise outlines in later tests.
   gForceOnlyRenderCVP = -1;
   gCityLineOffset = 0.0f;
}

TEST_F(CityLayout, SurfaceCentroidAndRectangleTest)
{
   layout("centre");
   CityVertPolyObject* p = square("middle", "centre", "height = 7; position = \"100 0 2\";");
   ASSERT_TRUE(p);
   // The middle of the square (5, 5) at height 7, moved by the position: 100 + 5, 0 + 5 and 2 + 7.
   EXPECT_EQ(SimTest::callMethod(p, {"getSurfaceCentroid"}), "105 5 9");
   // The rectangle is compared with the points as given, without the position. Otherwise the
   // square would lie from x = 100 to 110 and not be met.
   EXPECT_EQ(SimTest::callMethod(p, {"intersectsRect", "8", "8", "5", "5"}), "1");
   EXPECT_EQ(SimTest::callMethod(p, {"intersectsRect", "20", "20", "5", "5"}), "0");
}

TEST_F(CityLayout, AnOutlineDrawsItsOwnBatchesLiftedByItsHeightOnly)
{
   declareMaterials();
   CityLayoutDef* def = layout("DefaultCityLayout");
   // The points come as one text, tabs between points and a space between x and y.
   eval("new CityShapeOutline(lifted) { vert = \"0 0\\t0 20\\t20 20\\t20 0\"; height = 2; "
        "position = \"7 9 3\"; renderOutline = true; };");
   CityShapeOutline* outline = Sim::lookupObjectOf<CityShapeOutline>("lifted");
   ASSERT_TRUE(outline && def);
   def->updateMaterial();
   RenderPassManager* pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
   // Keeps the instances submitted to the pass, so that they can be looked at without drawing.
   auto* bin = new TSShapeTest::KeepingBin();
   pass->addManager(bin);
   SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   struct Row
   {
      const char* what;
      const char* fields;
      std::set<std::string> names;
   };
   // The switches stay off once set, so a row added after the second one starts without surface
   // and wall.
   const Row rows[] = {
       {"every category", "", {"CITYO SURFACE", "CITYO OUTLINE", "CITYO WALL"}},
       {"the switches leave batches out",
        "lifted.renderSurface = false; lifted.renderWall = false;",
        {"CITYO OUTLINE"}},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      eval(row.fields);
      bin->kept.clear();
      outline->submitRenderInstances(&state);
      EXPECT_EQ(outline->drawState(), 0);
      // A set, because the outline and its corner lines are separate batches of one category and
      // may arrive under the same name.
      std::set<std::string> names;
      for (const MeshRenderInst* inst : bin->kept)
      {
         names.insert(inst->debugName ? inst->debugName : "");
         ASSERT_TRUE(inst->objectToWorld);
         // Only the height of the position moves the outline: its points are in world x and y.
         const Point3F at = inst->objectToWorld->getPosition();
         // Of the position 7 9 3 only the 3 arrives. The outline's height of 2 is not in the
         // matrix either.
         EXPECT_FLOAT_EQ(at.x, 0.0f);
         EXPECT_FLOAT_EQ(at.y, 0.0f);
         EXPECT_FLOAT_EQ(at.z, 3.0f);
         EXPECT_TRUE(inst->vertexBuffer && inst->vertexBuffer != def->vertexBuffer()) << "its own buffers";
      }
      EXPECT_EQ(names, row.names);
   }
   outline->deleteObject();
}

TEST_F(CityLayout, OutlinesDrawOnTheirOwnAndTakeControlContours)
{
   CityLayoutDef* def = layout("DefaultCityLayout");
   eval("new CityShapeOutline(district) { vert = \"0 0\\t0 20\\t20 20\\t20 0\"; height = 2; };");
   CityShapeOutline* outline = Sim::lookupObjectOf<CityShapeOutline>("district");
   ASSERT_TRUE(outline && def);
   EXPECT_EQ(outline->getLayout(), def);
   EXPECT_TRUE(def->polygons().empty()) << "outlines are never members";
   ASSERT_FALSE(outline->mesh().batches().empty());
   const CityBatch& surface = outline->mesh().batches()[0];
   // The surface of an outline lies just above the ground at 0.01 and not at its height of 2.
   EXPECT_FLOAT_EQ(outline->mesh().vertices()[surface.startVertex].point.z, 0.01f);
   // The mesh exists but has not been copied to its buffers, since nothing has been submitted yet.
   EXPECT_TRUE(outline->areBuffersStale());

   // Writing the field only marks the geometry dirty, while a contour passed through the hook
   // below is built at once.
   eval("district.vert = \"0 0\\t0 5\\t5 5\";");
   EXPECT_TRUE(outline->isGeometryDirty());

   Vector<Point2F> contour;
   contour.push_back(Point2F(0, 0));
   contour.push_back(Point2F(0, 30));
   contour.push_back(Point2F(30, 0));
   // Fatal, because the next line calls through it.
   ASSERT_TRUE(gCityOutlineContourHook);
   EXPECT_TRUE(gCityOutlineContourHook(outline, contour));
   EXPECT_EQ(outline->vert.size(), 3u);
   EXPECT_FALSE(outline->isGeometryDirty());
   // Three points make a single triangle, which shows that the contour replaced the square.
   EXPECT_EQ(outline->mesh().batches()[0].triangleCount, 1u);
   EXPECT_FALSE(gCityOutlineContourHook(def, contour)) << "only outlines take contours";

   // The device going away leaves the outline to refill new buffers.
   GFXDevice::destroyCurrent();
   EXPECT_TRUE(outline->areBuffersStale());
   // Leaves a current device behind again after the one above was destroyed.
   new CityTest::KeepingBufferDevice;
}
} // namespace
