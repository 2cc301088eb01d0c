// Team-coloured material clones on the OpenGL device (SDL's offscreen driver on Mesa; the null
// device makes no material instances): sharing and per-object clones, reuse, release and garbage
// collection as one table; a uniform still drawn with survives collection and keeps its colour on
// screen; entries whose hashes collide are told apart by their fields; team tints reach the pixels;
// the match manager's print, wipe and collect methods, and verbose lines only under their switch.

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/teamMaterialManager.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "gameObjects/world/prefab.h"
#include "materials/materialOverrideUniform.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <vector>

namespace
{
using GLTest::Rgb;

class TeamMaterialManagerGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      // The camera at the origin looking along +y, 90 degrees wide.
      mDevice->setWorldMatrix(MatrixF());
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      cleanup = SimTest::make<SimGroup>("MaterialCleanup");
      // A white, team-tintable material: it shows "$teamColor" as it is.
      material = new Material();
      material->mDoubleSided = true;
      material->mEmissive[0] = true;
      material->mTeamTintable[0] = true;
      material->mDiffuse[0] = ColorF(1, 1, 1, 1);
      ASSERT_TRUE(material->registerWithSimNamed("TeamWhite"));
      Sim::rootGroup()->addObject(material);
      MaterialManager::get()->bindTextureToMaterial("cubeMat", "TeamWhite");
      std::ofstream(game.native("cube.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
      team1 = define(1, ColorF(1, 0, 0, 1));
      team2 = define(2, ColorF(0, 0, 1, 1));
      manager->activeTeam = 1;
   }
   void TearDown() override
   {
      gDebugTeamMaterials = false;
      TeamMaterialManager::smEntryHash = &TeamMaterialManager::defaultEntryHash;
      DisplayGLFixture::TearDown();
   }

   TeamDef* define(S32 kind, const ColorF& colour)
   {
      TeamDef* definition = SimTest::make<TeamDef>();
      definition->ColorC = colour;
      manager->setTeamDef(kind, definition);
      return definition;
   }

   /// A cube prop of the game folder at the position, with the team field when a kind is given.
   OstrimSceneObject* prop(const Point3F& at, S32 kind = -1)
   {
      auto* object = new OstrimSceneObject();
      object->setShapeFile("cube.dts");
      object->setScaleUp(1.0f);
      object->setUseEncounterScale(false);
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      MatrixF placed;
      placed.setPosition(at);
      object->setTransform(placed);
      if (kind >= 0)
      {
         char text[32];
         std::snprintf(text, sizeof(text), "%i 5", kind);
         object->storeFieldValue(gInternTable->intern("teamPlanElement"), nullptr, text);
         object->onApplyTeamColors();
      }
      return object;
   }

   /// Draws the objects through their own render path and reads the frame back.
   std::unique_ptr<GBitmap> render(std::initializer_list<OstrimSceneObject*> objects)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f,
                            0);
      mDevice->setWorldMatrix(MatrixF());
      SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
      for (OstrimSceneObject* object : objects)
         object->submitRenderInstances(&state);
      pass->runPass(&state);
      return readFrame();
   }

   TeamMaterialManager& materials() { return *manager->teamMaterials(); }
   static MaterialOverrideUniform* uniformOf(OstrimSceneObject* object)
   {
      return object->shapeInstance()->getMaterialList()->getMaterialInst(0)->userObject();
   }

   GameVolume game{false};
   SimGroup* cleanup = nullptr;
   Material* material = nullptr;
   TeamDef* team1 = nullptr;
   TeamDef* team2 = nullptr;
};

/// The red, green and blue bytes at a pixel.
Rgb at(GBitmap* frame, U32 x, U32 y)
{
   const U8* pixel = frame->getAddress(x, y);
   return Rgb{pixel[0], pixel[1], pixel[2]};
}
} // namespace

TEST_F(TeamMaterialManagerGLTest, ClonesAreSharedByTeamAndMadePerObjectForVariants)
{
   gDebugTeamMaterials = true;
   const struct
   {
      const char* what;
      S32 kind;
      bool sameClone;
      U32 records;
      const char* message;
   } cases[] = {
       {"two props of team code 1 share one clone", 1, true, 2, "Using material list"},
       {"two units of code 31 get a clone each", 31, false, 2, "TMVariant_TeamWhite_0_"},
   };
   for (const auto& c : cases)
   {
      VL2Test::ConsoleCapture capture;
      OstrimSceneObject* first = prop(Point3F(-1, 4, 0), c.kind);
      OstrimSceneObject* second = prop(Point3F(1, 4, 0), c.kind);
      EXPECT_EQ(first->shapeInstance()->getMaterialList() == second->shapeInstance()->getMaterialList(),
                c.sameClone)
          << c.what;
      EXPECT_NE(first->shapeInstance()->getMaterialList(), first->getShapeResource()->materialList.get())
          << c.what;
      EXPECT_EQ(materials().listCount(), c.records) << c.what;
      EXPECT_TRUE(capture.contains(c.message)) << c.what;
      if (c.kind == 31)
      {
         EXPECT_NE(uniformOf(first), uniformOf(second)) << c.what;
         EXPECT_FALSE(uniformOf(first)->isGeneric()) << c.what;
      }
      else
      {
         EXPECT_EQ(uniformOf(first), uniformOf(second)) << c.what;
         EXPECT_STREQ(uniformOf(first)->getName(), "TMGeneric_TeamWhite_0_1") << c.what;
         EXPECT_TRUE(uniformOf(first)->isGeneric()) << c.what;
         EXPECT_EQ(uniformOf(first)->getGroup(), cleanup) << c.what;
      }
      materials().deleteAll();
      first->deleteObject();
      second->deleteObject();
   }
}

TEST_F(TeamMaterialManagerGLTest, ReuseReleaseAndCollectionFollowTheRecords)
{
   gDebugTeamMaterials = true;
   OstrimSceneObject* first = prop(Point3F(-1, 4, 0), 1);
   OstrimSceneObject* second = prop(Point3F(1, 4, 0), 1);
   MaterialOverrideUniform* shared = uniformOf(first);
   ASSERT_NE(shared, nullptr);
   EXPECT_EQ(shared->useCount(), 2);

   // Acquiring again for the same instance and code reuses the clone and adds nothing.
   {
      VL2Test::ConsoleCapture capture;
      first->onApplyTeamColors();
      EXPECT_TRUE(capture.contains("reused"));
      EXPECT_EQ(materials().listCount(), 2u);
      EXPECT_EQ(shared->useCount(), 2);
   }
   // Releasing one of the two sharing objects drops both records; the other keeps the clone.
   TSMaterialList* clone = second->shapeInstance()->getMaterialList();
   first->onClearTeamColors();
   EXPECT_EQ(materials().listCount(), 0u);
   EXPECT_EQ(first->shapeInstance()->getMaterialList(), first->getShapeResource()->materialList.get());
   EXPECT_EQ(second->shapeInstance()->getMaterialList(), clone);
   EXPECT_LE(shared->useCount(), 0);

   // A uniform nobody counts on goes at collection unless an instance still draws with it.
   auto* orphan = new MaterialOverrideUniform();
   ASSERT_TRUE(orphan->registerWithSim());
   cleanup->addObject(orphan);
   auto* counted = new MaterialOverrideUniform();
   ASSERT_TRUE(counted->registerWithSim());
   cleanup->addObject(counted);
   counted->addUse();
   SimObjectPtr<MaterialOverrideUniform> watchOrphan(orphan), watchCounted(counted), watchShared(shared);
   materials().collectGarbage();
   EXPECT_TRUE(watchOrphan.isNull());
   EXPECT_FALSE(watchCounted.isNull());
   EXPECT_FALSE(watchShared.isNull()) << "the second prop still draws with it";
   counted->dropUse();
}

TEST_F(TeamMaterialManagerGLTest, APropKeepsItsColourAfterTheSharerIsReleasedAndUniformsCollected)
{
   OstrimSceneObject* first = prop(Point3F(-1.5f, 5, 0), 1);
   OstrimSceneObject* second = prop(Point3F(1.5f, 5, 0), 1);
   first->onClearTeamColors();
   materials().collectGarbage();
   first->setShapeFile("");
   // The second prop (right, about x = 43) still draws in team 1's red.
   std::unique_ptr<GBitmap> frame = render({second});
   const Rgb right = at(frame.get(), 43, 32);
   EXPECT_GT(right.r, 250);
   EXPECT_LT(right.g, 5);
   EXPECT_LT(right.b, 5);
}

TEST_F(TeamMaterialManagerGLTest, TeamCodesDrawTheirTeamsColourAndNeutralOnesNone)
{
   OstrimSceneObject* planKind11 = prop(Point3F(-1.5f, 5, 0), 11);
   OstrimSceneObject* neutral = prop(Point3F(1.5f, 5, 0), 30);
   std::unique_ptr<GBitmap> frame = render({planKind11, neutral});
   const Rgb left = at(frame.get(), 21, 32);
   EXPECT_GT(left.r, 250);
   EXPECT_LT(left.g, 5);
   // Code 30 gets a clone and a uniform but no tint constants.
   EXPECT_EQ(uniformOf(neutral)->float4s().size(), 0u);

   // The other side's code takes the other definition; switching sides swaps them.
   OstrimSceneObject* other = prop(Point3F(1.5f, 5, 0), 12);
   frame = render({other});
   Rgb blue = at(frame.get(), 43, 32);
   EXPECT_GT(blue.b, 250);
   EXPECT_LT(blue.r, 5);
}

TEST_F(TeamMaterialManagerGLTest, TheMaterialGroupPicksTheTeamColourField)
{
   team1->WaypointColor = ColorF(0.8f, 0, 0, 1);
   team1->WaypointLineColor = ColorF(0.9f, 0, 0, 1);
   team1->WaypointOtherLineColor = ColorF(0, 0.8f, 0, 1);
   team1->WaypointOtherColor = ColorF(0, 0.9f, 0, 1);
   team1->ALMTint1 = ColorF(0.1f, 0.2f, 0.3f, 1);
   team1->ALMTint2 = ColorF(0.4f, 0.5f, 0.6f, 1);
   const struct
   {
      S32 group;
      const ColorF* colour;
   } rows[] = {{8, &team1->WaypointColor},
               {9, &team1->WaypointLineColor},
               {10, &team1->WaypointOtherLineColor},
               {11, &team1->WaypointOtherColor},
               {0, &team1->ColorC},
               {12, &team1->ColorC}};
   Vector<MaterialOverrideEntry> entries;
   for (const auto& row : rows)
   {
      MaterialOverrideEntry entry;
      entry.uniform = SimTest::make<MaterialOverrideUniform>();
      entry.instanceType = 1;
      entry.group = row.group;
      entries.push_back(entry);
   }
   applyTeamTintConstants(entries, manager);
   const StringTableEntry teamColor = gInternTable->intern("$teamColor", true);
   const StringTableEntry tint1 = gInternTable->intern("$almTex1_Tint", true);
   const StringTableEntry tint2 = gInternTable->intern("$almTex2_Tint", true);
   for (U32 i = 0; i < entries.size(); i++)
   {
      SCOPED_TRACE(rows[i].group);
      MaterialOverrideUniform* uniform = entries[i].uniform;
      const ColorF& want = *rows[i].colour;
      EXPECT_EQ(uniform->float4Entry(teamColor).value, Point4F(want.red, want.green, want.blue, want.alpha));
      EXPECT_EQ(uniform->float4Entry(tint1).value, Point4F(0.1f, 0.2f, 0.3f, 1));
      EXPECT_EQ(uniform->float4Entry(tint2).value, Point4F(0.4f, 0.5f, 0.6f, 1));
   }
}

namespace
{
/// The object ids of the entries, in the order given.
std::vector<U32> objectsOf(const Vector<MaterialOverrideEntry>& entries)
{
   std::vector<U32> ids;
   for (const MaterialOverrideEntry& entry : entries)
      ids.push_back(entry.objectId);
   return ids;
}
} // namespace

// Records and entries are found through lookup tables; removals in the middle move the positions
// of everything after them. The same steps, with real hashes and with every hash equal, must find
// the same clones, entries and sharers as the records' order says.
TEST_F(TeamMaterialManagerGLTest, LookupsFollowTheRecordsThroughRemovalsInTheMiddle)
{
   gDebugTeamMaterials = true;
   const struct
   {
      const char* what;
      U32 (*hash)(const MaterialOverrideEntry&);
   } hashes[] = {
       {"real hashes", &TeamMaterialManager::defaultEntryHash},
       {"equal hashes", [](const MaterialOverrideEntry&) { return 7u; }},
   };
   for (const auto& h : hashes)
   {
      SCOPED_TRACE(h.what);
      TeamMaterialManager::smEntryHash = h.hash;
      OstrimSceneObject* a = prop(Point3F(-2, 4, 0), 1);
      OstrimSceneObject* b = prop(Point3F(-1, 4, 0), 31);
      OstrimSceneObject* c = prop(Point3F(0, 4, 0), 1);
      OstrimSceneObject* d = prop(Point3F(1, 4, 0), 31);
      OstrimSceneObject* e = prop(Point3F(2, 4, 0), 11);
      OstrimSceneObject* f = prop(Point3F(3, 4, 0), 1);
      const auto listOf = [](OstrimSceneObject* object)
      { return object->shapeInstance()->getMaterialList(); };
      TSMaterialList* shared = listOf(a);
      EXPECT_EQ(listOf(c), shared);
      EXPECT_EQ(listOf(f), shared);
      for (TSMaterialList* other : {listOf(b), listOf(d), listOf(e)})
         EXPECT_NE(other, shared);
      EXPECT_NE(listOf(b), listOf(d));
      EXPECT_EQ(materials().listCount(), 6u);
      EXPECT_EQ(materials().entryCount(), 6u);
      Vector<MaterialOverrideEntry> entries;
      materials().visitEntriesFor(shared, entries);
      EXPECT_EQ(objectsOf(entries), (std::vector<U32>{f->getId(), c->getId(), a->getId()}));
      MaterialOverrideUniform* generic = uniformOf(a);
      MaterialOverrideUniform* variantB = uniformOf(b);
      MaterialOverrideUniform* variantD = uniformOf(d);
      EXPECT_EQ(generic->useCount(), 3);

      // B goes from the middle: D, behind it, is still found for reuse and its entry is still held.
      materials().releaseObjectLists(b->getId());
      EXPECT_EQ(materials().listCount(), 5u);
      EXPECT_EQ(materials().entryCount(), 5u);
      {
         VL2Test::ConsoleCapture capture;
         d->onApplyTeamColors();
         EXPECT_TRUE(capture.contains("reused"));
      }
      EXPECT_EQ(materials().listCount(), 5u);
      EXPECT_EQ(materials().entryCount(), 5u);
      EXPECT_EQ(variantD->useCount(), 1);
      entries.clear();
      materials().visitEntriesForObject(d->getId(), entries);
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].uniform.get(), variantD);
      EXPECT_EQ(entries[0].list, listOf(d));

      // Without A's record, a new team-1 prop shares the clone through C's, now the first.
      materials().releaseObjectLists(a->getId());
      OstrimSceneObject* g = nullptr;
      {
         VL2Test::ConsoleCapture capture;
         g = prop(Point3F(4, 4, 0), 1);
         EXPECT_TRUE(capture.contains("Using material list"));
      }
      EXPECT_EQ(listOf(g), shared);
      EXPECT_EQ(materials().listCount(), 5u);
      entries.clear();
      materials().visitEntriesFor(shared, entries);
      EXPECT_EQ(objectsOf(entries), (std::vector<U32>{g->getId(), f->getId(), c->getId()}));

      // Releasing C drops every record of the clone; F and G keep drawing with it, D and E stay.
      c->onClearTeamColors();
      EXPECT_EQ(listOf(c), c->getShapeResource()->materialList.get());
      EXPECT_EQ(listOf(f), shared);
      EXPECT_EQ(materials().listCount(), 2u);
      entries.clear();
      materials().visitEntriesFor(shared, entries);
      EXPECT_TRUE(entries.empty());
      EXPECT_LE(generic->useCount(), 0);
      {
         VL2Test::ConsoleCapture capture;
         e->onApplyTeamColors();
         EXPECT_TRUE(capture.contains("reused"));
      }
      EXPECT_EQ(materials().listCount(), 2u);

      // Collection keeps what is still drawn with or counted; B's uniform goes with its object.
      SimObjectPtr<MaterialOverrideUniform> watchGeneric(generic), watchB(variantB), watchD(variantD);
      materials().collectGarbage();
      EXPECT_FALSE(watchGeneric.isNull());
      EXPECT_FALSE(watchB.isNull());
      b->deleteObject();
      materials().collectGarbage();
      EXPECT_TRUE(watchB.isNull());
      EXPECT_FALSE(watchD.isNull());

      materials().deleteAll();
      for (OstrimSceneObject* object : {a, c, d, e, f, g})
         object->deleteObject();
      materials().collectGarbage();
      EXPECT_TRUE(watchGeneric.isNull());
      EXPECT_EQ(materials().listCount(), 0u);
      EXPECT_EQ(materials().entryCount(), 0u);
   }
}

TEST_F(TeamMaterialManagerGLTest, EntriesWithEqualHashesAreToldApartByTheirFields)
{
   TeamMaterialManager::smEntryHash = [](const MaterialOverrideEntry&) { return 7u; };
   OstrimSceneObject* first = prop(Point3F(-1, 4, 0), 1);
   OstrimSceneObject* second = prop(Point3F(1, 4, 0), 1);
   // Two objects share the clone and the uniform: one entry per object, counted twice.
   EXPECT_EQ(materials().entryCount(), 2u);
   EXPECT_EQ(uniformOf(first)->useCount(), 2);
   // The same object asking again adds no entry.
   second->onApplyTeamColors();
   EXPECT_EQ(materials().entryCount(), 2u);
   Vector<MaterialOverrideEntry> entries;
   materials().visitEntriesForObject(second->getId(), entries);
   EXPECT_EQ(entries.size(), 1u);
}

TEST_F(TeamMaterialManagerGLTest, APooledPrefabTakesItsTeamColourAtKind11AndNoneAt30)
{
   SimTest::make<SimGroup>("EncounterGroup");
   Prefab* prefab = SimTest::make<Prefab>("CubePrefab");
   auto* part = new OstrimSceneObject();
   part->setShapeFile("cube.dts");
   part->setScaleUp(1.0f);
   part->setUseEncounterScale(false);
   ASSERT_TRUE(part->registerWithSim());
   prefab->addChild(part);
   const struct
   {
      U32 kind;
      F32 x;
      bool tinted;
   } cases[] = {{11, -1.5f, true}, {30, 1.5f, false}};
   PFXEffectPool pools[2];
   for (U32 i = 0; i < 2; i++)
   {
      pools[i].setSource(gInternTable->intern("CubePrefab"), cases[i].kind);
      PFXInstance* instance = pools[i].acquire(0);
      ASSERT_NE(instance, nullptr);
      MatrixF placed;
      placed.setPosition(Point3F(cases[i].x, 5, 0));
      instance->setTransform(placed);
      auto* copy = dynamic_cast<OstrimSceneObject*>(instance->objects[0].get());
      ASSERT_NE(copy, nullptr);
      MaterialOverrideUniform* uniform = uniformOf(copy);
      EXPECT_EQ(uniform != nullptr, cases[i].tinted) << cases[i].kind;
      std::unique_ptr<GBitmap> frame = render({copy});
      const Rgb pixel = at(frame.get(), cases[i].x < 0 ? 21 : 43, 32);
      // Team 1's red at kind 11; at kind 30 the material draws without a team tint.
      if (cases[i].tinted)
      {
         EXPECT_GT(pixel.r, 250);
         EXPECT_LT(pixel.g, 5);
      }
      else
         EXPECT_FALSE(pixel.r > 250 && pixel.g < 5 && pixel.b < 5) << "untinted";
   }
}

namespace
{
StringTableEntry teamColorName()
{
   return gInternTable->intern("$teamColor", true);
}
} // namespace

// Clones of one material differ only in their override objects, so the mesh bin draws them in one
// batch set up once; each draw must still write its own object's values, and an instance without
// an object must not keep the one drawn before it.
TEST_F(TeamMaterialManagerGLTest, ClonesOfOneMaterialKeepTheirOwnTintsInOneFrame)
{
   const struct
   {
      F32 x;
      U32 column;
      S32 kind;
      bool tinted;
      ColorF tint;
      Rgb expected;
   } cases[] = {
       {-2.4f, 17, 31, true, ColorF(1, 0, 0, 1), Rgb{255, 0, 0}},
       {-0.8f, 27, 31, true, ColorF(0, 1, 0, 1), Rgb{0, 255, 0}},
       {0.8f, 37, 31, false, ColorF(), Rgb{255, 255, 255}},
       {2.4f, 47, 31, true, ColorF(0, 0, 1, 1), Rgb{0, 0, 255}},
   };
   std::vector<OstrimSceneObject*> props;
   for (const auto& c : cases)
   {
      props.push_back(prop(Point3F(c.x, 5, 0), c.kind));
      if (c.tinted)
         uniformOf(props.back())->float4Entry(teamColorName()).value =
             Point4F(c.tint.red, c.tint.green, c.tint.blue, c.tint.alpha);
   }
   // Code 31 gives each its own clone and object, all of the one material's set-up.
   MatInstance* firstInstance = props[0]->shapeInstance()->getMaterialList()->getMaterialInst(0);
   for (U32 i = 1; i < props.size(); i++)
   {
      MatInstance* instance = props[i]->shapeInstance()->getMaterialList()->getMaterialInst(0);
      EXPECT_NE(instance, firstInstance);
      EXPECT_TRUE(firstInstance->sharesPassSetup(*instance, 0)) << i;
      EXPECT_NE(uniformOf(props[i]), uniformOf(props[0])) << i;
   }
   for (int frameIndex = 0; frameIndex < 2; frameIndex++)
   {
      SCOPED_TRACE(frameIndex);
      std::unique_ptr<GBitmap> frame = render({props[0], props[1], props[2], props[3]});
      for (const auto& c : cases)
      {
         const Rgb pixel = at(frame.get(), c.column, 32);
         EXPECT_NEAR(pixel.r, c.expected.r, 5) << c.x;
         EXPECT_NEAR(pixel.g, c.expected.g, 5) << c.x;
         EXPECT_NEAR(pixel.b, c.expected.b, 5) << c.x;
      }
      // The next frame draws them in the other order.
      std::reverse(props.begin(), props.end());
   }
}

// A clone that shared its set-up with the others is changed afterwards: its own states must draw
// it, not the batch of the others; a change of the material they all come from reaches them all.
TEST_F(TeamMaterialManagerGLTest, ACloneWhoseSetupChangesAfterSharingDrawsByItsOwn)
{
   OstrimSceneObject* red = prop(Point3F(-1.5f, 5, 0), 31);
   OstrimSceneObject* hidden = prop(Point3F(1.5f, 5, 0), 31);
   uniformOf(red)->float4Entry(teamColorName()).value = Point4F(1, 0, 0, 1);
   uniformOf(hidden)->float4Entry(teamColorName()).value = Point4F(0, 0, 1, 1);
   MatInstance* redInstance = red->shapeInstance()->getMaterialList()->getMaterialInst(0);
   MatInstance* hiddenInstance = hidden->shapeInstance()->getMaterialList()->getMaterialInst(0);
   ASSERT_TRUE(redInstance->sharesPassSetup(*hiddenInstance, 0));

   // The second clone stops writing colour: a state of its own, so no longer the same set-up.
   GFXRenderStateDesc noColour;
   noColour.colorWriteDefined = true;
   noColour.colorWriteRed = noColour.colorWriteGreen = noColour.colorWriteBlue = false;
   noColour.colorWriteAlpha = false;
   hiddenInstance->applyUserStateDesc(noColour);
   ASSERT_TRUE(hiddenInstance->rebuild());
   EXPECT_FALSE(redInstance->sharesPassSetup(*hiddenInstance, 0));
   for (auto order :
        {std::vector<OstrimSceneObject*>{red, hidden}, std::vector<OstrimSceneObject*>{hidden, red}})
   {
      std::unique_ptr<GBitmap> frame = render({order[0], order[1]});
      const Rgb left = at(frame.get(), 21, 32);
      const Rgb right = at(frame.get(), 43, 32);
      EXPECT_GT(left.r, 250);
      EXPECT_LT(left.b, 5);
      EXPECT_LT(right.r + right.g + right.b, 15) << "the hidden clone writes no colour";
   }

   // Back to the material's states; then the material itself turns half grey for both clones.
   hiddenInstance->applyUserStateDesc(GFXRenderStateDesc());
   ASSERT_TRUE(hiddenInstance->rebuild());
   EXPECT_TRUE(redInstance->sharesPassSetup(*hiddenInstance, 0));
   material->mDiffuse[0] = ColorF(0.5f, 0.5f, 0.5f, 1);
   std::unique_ptr<GBitmap> frame = render({red, hidden});
   const Rgb left = at(frame.get(), 21, 32);
   const Rgb right = at(frame.get(), 43, 32);
   EXPECT_NEAR(left.r, 128, 8);
   EXPECT_LT(left.b, 5);
   EXPECT_NEAR(right.b, 128, 8);
   EXPECT_LT(right.r, 5);
}

TEST_F(TeamMaterialManagerGLTest, TheManagersMethodsPrintWipeAndCollectAndOnlyTheSwitchTalks)
{
   const std::string self = manager->getIdString();
   auto call = [&](const char* method) { Con::evaluateScript((self + "." + method + "();").c_str()); };
   OstrimSceneObject* first = nullptr;
   {
      VL2Test::ConsoleCapture capture;
      first = prop(Point3F(-1, 4, 0), 1);
      EXPECT_FALSE(capture.contains("[TeamMaterialManager]")) << "quiet without gDebugTeamMaterials";
   }
   gDebugTeamMaterials = true;
   {
      VL2Test::ConsoleCapture capture;
      first->onApplyTeamColors();
      EXPECT_TRUE(capture.contains("[TeamMaterialManager] material list"));
   }
   {
      VL2Test::ConsoleCapture capture;
      call("debugPrintMaterialOverrides");
      EXPECT_TRUE(capture.contains("-- Active Material Lists cloned(1) --"));
      EXPECT_TRUE(capture.contains(" object " + std::to_string(first->getId()) + " instanceType 1"));
      EXPECT_TRUE(capture.contains("-- Active Override Uniforms(1) --"));
   }
   MaterialOverrideUniform* uniform = uniformOf(first);
   ASSERT_NE(uniform, nullptr);
   TSMaterialList* clone = first->shapeInstance()->getMaterialList();
   {
      VL2Test::ConsoleCapture capture;
      call("debugWipeMaterialOverrides");
      EXPECT_TRUE(capture.contains("[TeamMaterialManager] Deleting all team materials"));
      EXPECT_EQ(materials().listCount(), 0u);
      EXPECT_EQ(first->shapeInstance()->getMaterialList(), clone) << "the instance keeps its list";
      EXPECT_LE(uniform->useCount(), 0);
      capture.clear();
      call("debugPrintMaterialOverrides");
      EXPECT_TRUE(capture.contains("-- Active Material Lists cloned(0) --"));
      EXPECT_TRUE(capture.contains("-- Active Override Uniforms(0) --"));
   }
   auto* orphan = new MaterialOverrideUniform();
   ASSERT_TRUE(orphan->registerWithSim());
   cleanup->addObject(orphan);
   SimObjectPtr<MaterialOverrideUniform> watchOrphan(orphan);
   call("garbageCollectMaterialUniforms");
   EXPECT_TRUE(watchOrphan.isNull());
   first->deleteObject();
}
