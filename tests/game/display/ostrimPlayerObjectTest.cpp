// The unit model and the match replicated into the scene, on shapes from the shape writer: indexed
// threads, the fade, alpha and emission table, the mount warning, a shield folded away, the full
// replication and its per-frame update (one "EncounterView", orphans, suspension), the blend ramp of
// a replicated unit, and the highlight registry.

#include "game/display/ostrimPlayerObject.h"
#include "console/engineAPI.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simSet.h"
#include "forkParticle.h"
#include "game/display/displayTestSupport.h"
#include "game/display/multipartShapeBuilder.h"
#include "game/display/ostrimOrderDisplay.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/ostrimVolumeDisplay.h"
#include "game/display/overlayRenders.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/display/planElementRegistry.h"
#include "game/display/planningCamera.h"
#include "game/display/playerHighlight.h"
#include "game/display/prefabFonts.h"
#include "game/display/teamMaterialManager.h"
#include "game/display/unitOverlays.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/missionItem.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/matchDebugRenderHook.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/planning/playerReticleObject.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/timeline/cameraFraming.h"
#include "game/timeline/timeline.h"
#include "game/timeline/unitShapeFixture.h"
#include "game/world/deathEffects.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/polygonSet.h"
#include "gameObjects/effects/debugRenderHookNode.h"
#include "gameObjects/tsStatic.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace
{
// Drives the unit model, the match manager and the plan editor together without a device, judging
// by transforms, handles, counts and console lines. A test adds units to the running TurnState,
// gives them models by hand with makeModel or through the match with replicate, then changes
// units, selections or global switches and runs the update it is about. Much of that state is
// global or shared through the manager and the one unit type, so tables of rows put it back before
// a row and TearDown restores the rest. Display elements come from pools, which is why many rows
// recycle them first.
class OstrimPlayerObjectTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      // An ofstream makes no folders of its own, so the file is first written empty through the
      // game folder and then filled with the shape's bytes at its native path.
      game.folder().write("shapes/box.dts", "");
      std::ofstream(game.native("shapes/box.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox());
      // The unit model table gives a soldier the box (the datablock names no template object).
      savedModel = UnitModelPaths::soldierMaleModel;
      UnitModelPaths::soldierMaleModel = "shapes/box.dts";
      // The state has to be the manager's before units are replicated, since the match takes its
      // units from there. The strong reference keeps it alive until TearDown lets go of it.
      state = new TurnState();
      manager->setTurnState(state);
      PlanEditor::get().selected.reset();
      PlanEditor::get().mouseOverSelected.reset();
   }
   void TearDown() override
   {
      // The model path is a static that outlives the fixture. Left at the box, it would point
      // later tests at a file of this test's game folder.
      UnitModelPaths::soldierMaleModel = savedModel;
      PlanEditor::get().selected.reset();
      PlanEditor::get().mouseOverSelected.reset();
      gWaitingToDeployUnit = false;
      // The replicated objects go first, while the units and the state they show still exist; the
      // state is released further down.
      manager->resetReplicatedEncounter();
      // Ids are kept instead of pointers because a group deletes its members and several tests
      // delete objects themselves. An id that no longer resolves is skipped, where a stored
      // pointer would dangle.
      for (SimObjectId id : made)
         if (SimObject* object = Sim::objectById(id))
            object->deleteObject();
      manager->setTurnState(nullptr);
      state = nullptr;
      DisplayFixture::TearDown();
   }

   // The units made here share the fixture's one unit type by address, so a change to data reaches
   // all of them at once. A test that needs units of different types gives a unit its own block
   // afterwards.
   GamePlayer* addUnit(S32 id, S32 team, const Point2F& at = Point2F(100.0f, 100.0f))
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->team = team;
      unit->dataBlock = &data;
      unit->setPosition(at);
      state->addUnit(unit);
      return unit;
   }
   // With an owner the link is made both ways: the model learns its unit through setOwner, and the
   // unit finds its model through displayLink. Without one the model stands alone, which the fade
   // test uses for the default values. The check is an EXPECT because a fatal assertion cannot be
   // used in a function that returns a value.
   OstrimPlayerObject* makeModel(GamePlayer* owner = nullptr)
   {
      OstrimPlayerObject* model = new OstrimPlayerObject();
      model->setShapeFile("shapes/box.dts");
      EXPECT_TRUE(model->registerWithSim());
      made.push_back(model->getId());
      if (owner)
      {
         model->setOwner(owner);
         owner->displayLink = model;
      }
      return model;
   }
   /// A model for the unit, placed at 'at', whose pistol is mounted on the box's "mount0" node
   /// (put back to the hand by the caller).
   OstrimPlayerObject* makePistolModel(GamePlayer* owner, const Point3F& at)
   {
      OstrimPlayerObject* model = makeModel(owner);
      // The mount node is kept per weapon type and not per model, so the change outlives the
      // model. The pistol is moved to "mount0" because the box has no skeleton and so no hand node
      // to mount on.
      data.weaponTypeValue = GPWT_Pistol;
      setWeaponTypeMountNode(GPWT_Pistol, "mount0");
      MatrixF placed;
      placed.setPosition(at);
      model->setTransform(placed);
      return model;
   }
   /// The running state's units replicated into "EncounterGroup" under a "MissionGroup".
   void replicate()
   {
      // The mission group is made on the first call only, so a second call in the same test is a
      // plain repeat of the replication. The group's id goes into the list of objects to delete.
      if (!Sim::lookupObject("MissionGroup"))
      {
         SimGroup* mission = SimTest::make<SimGroup>("MissionGroup");
         made.push_back(mission->getId());
         mission->addObject(encounterGroup);
      }
      manager->replicateEncounter();
   }
   /// Models in "EncounterGroup" that hold their unit.
   U32 backLinkCount() const
   {
      // The group also holds highlights, the view and the hook node, so the cast picks out the
      // unit models. A suspended model is still in the group but has no owner and is not counted.
      U32 count = 0;
      for (U32 i = 0; i < encounterGroup->size(); i++)
         if (OstrimPlayerObject* model = dynamic_cast<OstrimPlayerObject*>(encounterGroup->at(i)))
            count += model->owner() ? 1 : 0;
      return count;
   }
   static U32 countNamed(SimGroup* group, const char* name)
   {
      U32 count = 0;
      // An object may have no name at all, so the pointer is tested before strcmp reads it.
      for (U32 i = 0; i < group->size(); i++)
         if (group->at(i)->getName() && std::strcmp(group->at(i)->getName(), name) == 0)
            count++;
      return count;
   }

   GamePlayerData data;
   String savedModel;
   StrongRefPtr<TurnState> state;
   std::vector<SimObjectId> made;
};

// Builds a wait at the start point, a move 50 game units along x and a wait at its end. The fade
// test needs both a first element and one further along, and gets them as edges 0 and 1.
Plan* threeEdgePlan(const Point2F& at)
{
   Plan* plan = new Plan();
   PlanTimeEdge* first = new PlanTimeEdge();
   first->start.position = at;
   PlanPosEdge* move = new PlanPosEdge();
   move->start.position = at;
   move->end.position = at + Point2F(50.0f, 0.0f);
   PlanTimeEdge* last = new PlanTimeEdge();
   last->start.position = move->end.position;
   plan->edges.push_back(first);
   plan->edges.push_back(move);
   plan->edges.push_back(last);
   return plan;
}
} // namespace

TEST_F(OstrimPlayerObjectTest, ThreadsPlayByIndex)
{
   OstrimPlayerObject* model = makeModel();
   ASSERT_NE(model->shapeInstance(), nullptr);
   // The thread table starts empty, so whatever slots are counted below come from playOnThread
   // alone.
   EXPECT_EQ(model->animationThread(), nullptr) << "the unit model keeps no base thread";
   // Playing on index 3 grows the table to four slots and leaves 0 to 2 empty. Asking about an
   // empty slot, or about index 9 past the end of the table, gives an answer instead of failing:
   // empty, with the name "" and a duration of 0.
   model->playOnThread(3, "spin", 0.0f, 0.0f);
   ASSERT_EQ(model->threadSlotCount(), 4u);
   for (S32 i = 0; i < 3; i++)
      EXPECT_TRUE(model->threadIsEmpty(i)) << i;
   EXPECT_FALSE(model->threadIsEmpty(3));
   EXPECT_TRUE(model->threadIsEmpty(9));
   EXPECT_TRUE(model->threadIsPlaying(3, "spin"));
   EXPECT_STREQ(model->threadSequenceName(3), "spin");
   EXPECT_STREQ(model->threadSequenceName(1), "");
   EXPECT_FLOAT_EQ(model->threadDuration(3), 1.0f);
   EXPECT_FLOAT_EQ(model->threadDuration(1), 0.0f);
   EXPECT_FALSE(model->threadAtEnd(1));

   // The rows share slot 3 and run in order, so "made again" starts from the slot that the unknown
   // name "fly" emptied. A position out of range is held at the nearest end instead of wrapping:
   // 1.5 on the cyclic "spin" gives 0.9999 and not 0.5, and -0.5 on "open" gives 0. The slot count
   // stays at 4 even when the thread is removed.
   const struct
   {
      const char* what;
      const char* sequence;
      F32 position;
      bool empty;
      F32 time;
   } rows[] = {
       {"cyclic past the end", "spin", 1.5f, false, 0.9999f},
       {"negative", "open", -0.5f, false, 0.0f},
       {"inside", "open", 0.25f, false, 0.25f},
       {"unknown name removes the thread", "fly", 0.0f, true, 0.0f},
       {"made again", "spin", 0.5f, false, 0.5f},
   };
   for (const auto& row : rows)
   {
      model->playOnThread(3, row.sequence, row.position, 0.0f);
      EXPECT_EQ(model->threadIsEmpty(3), row.empty) << row.what;
      EXPECT_NEAR(model->threadTime(3), row.time, 1e-4f) << row.what;
      EXPECT_EQ(model->threadSlotCount(), 4u) << row.what;
   }
   // "open" can stand at exactly 1 and so reach its end, unlike the cyclic "spin", which was held
   // just below it.
   model->playOnThread(3, "open", 0.0f, 0.0f);
   model->setThreadTime(3, 1.0f);
   EXPECT_TRUE(model->threadAtEnd(3));
   EXPECT_TRUE(model->setThreadTimeScale(2.0f));
   EXPECT_FLOAT_EQ(model->timeScale(), 2.0f);
   EXPECT_TRUE(model->hasSequence("open"));
   EXPECT_FALSE(model->hasSequence("fly"));
   // This shrinks the table to nothing, whereas playing an unknown name empties one slot and keeps
   // the table's size.
   model->removeAllThreads();
   EXPECT_EQ(model->threadSlotCount(), 0u);
}

// Runs one unit through its states and reads three results for each: the fade factor, the alpha
// factor and the emission gains. They follow different inputs. Death, crowding and the plan
// element change the fade, a refused deployment spot changes the alpha, and selection or hovering
// changes the first two gains.
TEST_F(OstrimPlayerObjectTest, FadeAlphaAndEmissionFollowTheUnitsState)
{
   GamePlayer* unit = addUnit(1, 1);
   Plan* plan = threeEdgePlan(unit->getPosition());
   unit->addPlan(plan);
   OstrimPlayerObject* model = makeModel(unit);
   OstrimPlayerObject* ownerless = makeModel();
   EXPECT_FLOAT_EQ(ownerless->fadeFactor(), 1.0f);
   EXPECT_FLOAT_EQ(ownerless->alphaFactor(), 1.0f);

   PlanSelection& selected = PlanEditor::get().selected;
   PlanSelection& hovered = PlanEditor::get().mouseOverSelected;
   // Selects unit 1 together with one element of its plan. The element matters because a selected
   // unit keeps its full fade on the plan's first element and drops to 0.65 further along while
   // the playback is paused.
   auto select = [&](PlanEdge* edge)
   {
      selected.unitId = 1;
      selected.setPlan(plan);
      selected.edge = edge;
   };
   // Times are in milliseconds, and a dead unit's time is counted from its deathTime, which is 0
   // unless a row sets it. The fade is 0.5 after 1000 and 0.1 from 2000 on, where it stays. A
   // death at 500 with the playback at 0 has not happened yet and leaves the fade at 1. Dead for a
   // second and crowding gives 0.4, the lower of 0.5 and 0.4, not their product of 0.2.
   const struct
   {
      const char* what;
      std::function<void()> set;
      F32 fade;
      F32 alpha;
      Point4F gains;
   } rows[] = {
       {"alive", [] {}, 1.0f, 1.0f, Point4F(0.15f, 0.035f, 0.55f, 0.01f)},
       {"dead, the death still ahead",
        [&]
        {
           unit->alive = false;
           unit->deathTime = 500.0f;
        },
        1.0f, 1.0f, Point4F(0.15f, 0.035f, 0.55f, 0.01f)},
       {"dead for a second",
        [&]
        {
           unit->alive = false;
           manager->playbackTime = 1000.0f;
        },
        0.5f, 1.0f, Point4F(0.15f, 0.035f, 0.55f, 0.01f)},
       {"dead for two seconds",
        [&]
        {
           unit->alive = false;
           manager->playbackTime = 2000.0f;
        },
        0.1f, 1.0f, Point4F(0.15f, 0.035f, 0.55f, 0.01f)},
       {"dead for five seconds",
        [&]
        {
           unit->alive = false;
           manager->playbackTime = 5000.0f;
        },
        0.1f, 1.0f, Point4F(0.15f, 0.035f, 0.55f, 0.01f)},
       {"crowding the selected unit", [&] { unit->overlapping = true; }, 0.4f, 1.0f,
        Point4F(0.15f, 0.035f, 0.55f, 0.01f)},
       {"dead and crowding",
        [&]
        {
           unit->alive = false;
           manager->playbackTime = 1000.0f;
           unit->overlapping = true;
        },
        0.4f, 1.0f, Point4F(0.15f, 0.035f, 0.55f, 0.01f)},
       {"selected on its plan's first element", [&] { select(plan->edges[0]); }, 1.0f, 1.0f,
        Point4F(0.3f, 0.045f, 0.55f, 0.01f)},
       {"selected further along, paused", [&] { select(plan->edges[1]); }, 0.65f, 1.0f,
        Point4F(0.3f, 0.045f, 0.55f, 0.01f)},
       {"selected further along, playing",
        [&]
        {
           select(plan->edges[1]);
           manager->playing = true;
        },
        1.0f, 1.0f, Point4F(0.3f, 0.045f, 0.55f, 0.01f)},
       {"hovered",
        [&]
        {
           hovered.unitId = 1;
           hovered.setPlan(plan);
        },
        1.0f, 1.0f, Point4F(0.2f, 0.04f, 0.55f, 0.01f)},
       {"placed where it may not deploy",
        [&]
        {
           select(plan->edges[0]);
           gWaitingToDeployUnit = true;
           unit->cantDeploy = true;
        },
        1.0f, 0.5f, Point4F(0.3f, 0.045f, 0.55f, 0.01f)},
       {"may not deploy but not selected",
        [&]
        {
           // The refusal counts only for the unit being placed, which is the selected one, so here
           // the alpha stays at 1 although both flags are set.
           gWaitingToDeployUnit = true;
           unit->cantDeploy = true;
        },
        1.0f, 1.0f, Point4F(0.15f, 0.035f, 0.55f, 0.01f)},
       // Without a deploy zone around it the match refuses the spot; the editor takes any.
       {"waiting to deploy on a refused spot",
        [&]
        {
           select(plan->edges[0]);
           gWaitingToDeployUnit = true;
        },
        1.0f, 0.5f, Point4F(0.3f, 0.045f, 0.55f, 0.01f)},
       {"waiting to deploy on a spot the editor takes",
        [&]
        {
           select(plan->edges[0]);
           gWaitingToDeployUnit = true;
           unit->cantDeploy = true;
           // In the editor a spot is accepted whatever the match says, so even cantDeploy does not
           // lower the alpha.
           manager->mInEditor = true;
        },
        1.0f, 1.0f, Point4F(0.3f, 0.045f, 0.55f, 0.01f)},
   };
   for (const auto& row : rows)
   {
      // Whatever a row's function may touch is put back first, so a row states only its own
      // difference from a living, unselected unit at time 0 and does not depend on the rows before
      // it.
      unit->alive = true;
      unit->deathTime = 0.0f;
      unit->overlapping = false;
      unit->cantDeploy = false;
      gWaitingToDeployUnit = false;
      manager->mInEditor = false;
      manager->playbackTime = 0.0f;
      manager->playing = false;
      selected.reset();
      hovered.reset();
      row.set();
      EXPECT_NEAR(model->fadeFactor(), row.fade, 1e-5f) << row.what;
      EXPECT_FLOAT_EQ(model->alphaFactor(), row.alpha) << row.what;
      // The gains are not kept up by the two calls above; they are worked out here from the unit's
      // present state. The same call leaves a negative red in the team colour override, which no
      // real colour has.
      model->resetDisplayOverrides();
      EXPECT_FLOAT_EQ(model->ovrEmissionGain.x, row.gains.x) << row.what;
      EXPECT_FLOAT_EQ(model->ovrEmissionGain.y, row.gains.y) << row.what;
      EXPECT_FLOAT_EQ(model->ovrEmissionGain.z, row.gains.z) << row.what;
      EXPECT_FLOAT_EQ(model->ovrEmissionGain.w, row.gains.w) << row.what;
      EXPECT_LT(model->ovrTeamColor.red, 0.0f) << row.what;
   }
}

TEST_F(OstrimPlayerObjectTest, AMountWithoutANodeWarnsAndScalesTheBase)
{
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   model->setScale(Point3F(2.0f, 2.0f, 2.0f));
   MatrixF base;
   base.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   // None of the three types leads to a node of the box, so all of them must take the same way
   // out: a warning with the model's id and a usable matrix made from the base.
   for (S32 type : {9, 0, -1})
   {
      // A new capture for each type, so that the warning of one type cannot stand in for that of
      // the next.
      VL2Test::ConsoleCapture capture;
      const MatrixF result = model->mountTransform(base, type, true);
      char line[64];
      std::snprintf(line, sizeof(line), "Player[%i] invalid mount transform!", S32(model->getId()));
      EXPECT_TRUE(capture.contains(line)) << type;
      // The base scaled by 0.05 x 2 per axis, its translation kept.
      EXPECT_NEAR(result.getColumn(0).x, 0.1f, 1e-6f) << type;
      EXPECT_NEAR(result.getColumn(2).z, 0.1f, 1e-6f) << type;
      EXPECT_NEAR(result.getPosition().y, 2.0f, 1e-6f) << type;
   }
}

TEST_F(OstrimPlayerObjectTest, AShieldAtExtensionZeroIsHidden)
{
   Prefab* prefab = makePrefab("PlanDoorBasic");
   OstrimSceneObject* part = addChild<OstrimSceneObject>(prefab);
   part->setShapeFile("shapes/box.dts");
   // The table takes its sources from the prefabs that exist when it is built, so the prefab and
   // its part are made first.
   manager->planElements()->initTypes();
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   // Mounting on slot 1 makes the mount list two long, with slot 0 marked as holding no prefab.
   // Row 191 is the one that "PlanDoorBasic" supplies; any prefab with a shape in it would serve
   // as a shield here.
   model->mountPrefab(1, 191, "mount0");
   ASSERT_EQ(model->mounts().size(), 2u);
   EXPECT_EQ(model->mounts()[0].prefabType, OstrimPlayerObject::NoPrefab);
   PFXInstanceHandle handle = model->mounts()[1].handle;
   PFXInstance* shield = PFXInstance::resolve(handle);
   ASSERT_NE(shield, nullptr);
   ASSERT_NE(model->mounts()[1].shapeInstance, nullptr);
   model->setMountOffset(1, Point3F(0.0f, 0.0f, 0.0f), true);
   // The half extension comes last on purpose: it shows that a shield hidden at 0 is shown again,
   // not merely that it starts out shown.
   for (const F32 extension : {1.0f, 0.0f, 0.5f})
   {
      unit->shieldAmount = extension;
      model->updateDisplay();
      EXPECT_EQ(shield->shown, extension != 0.0f) << extension;
   }
   // A unit hidden by fog leaves its mounts as they were.
   unit->inFogZone = true;
   // An amount of 0 would hide the shield on a unit in view. It stays shown because the update
   // leaves the mounts of a fogged unit alone.
   unit->shieldAmount = 0.0f;
   model->updateDisplay();
   EXPECT_TRUE(shield->shown);
   model->clearMounts();
   EXPECT_TRUE(model->mounts().empty());
}

// A dead unit's weapon is placed from the pose stored at the moment of death and not from where
// the unit is now. The test kills the unit, moves and turns it, and then expects the weapon at the
// old place.
TEST_F(OstrimPlayerObjectTest, ADeadUnitsWeaponLiesWhereTheUnitFell)
{
   Prefab* prefab = makePrefab("PlanDoorBasic");
   OstrimSceneObject* part = addChild<OstrimSceneObject>(prefab);
   part->setShapeFile("shapes/box.dts");
   manager->planElements()->initTypes();
   GamePlayer* unit = addUnit(1, 1, Point2F(100.0f, 200.0f));
   unit->setRotation(30.0f);
   OstrimPlayerObject* model = makeModel(unit);
   model->mountPrefab(0, 191, "mount0");
   model->setMountOffset(0, Point3F(0.0f, 0.0f, 0.0f), true);
   PFXInstanceHandle handle = model->mounts()[0].handle;
   PFXInstance* weapon = PFXInstance::resolve(handle);
   ASSERT_NE(weapon, nullptr);
   ASSERT_FALSE(weapon->objects.empty());
   // A unit without a display object keeps no death pose: its run stays the headless one.
   GamePlayer* headless = addUnit(2, 1, Point2F(40.0f, 40.0f));
   headless->setRotation(30.0f);
   // This unit has no displayLink, so killing it must leave the pose at the identity.
   manager->killUnit(headless, false, 0, nullptr, 0);
   EXPECT_TRUE(headless->deathPose.isIdentity());

   manager->killUnit(unit, false, 0, nullptr, 0);
   // Read after the kill but before the unit is moved below, so it is the transform the unit died
   // with and the value the stored pose has to equal.
   const MatrixF fell = unit->getGameTransform();
   EXPECT_TRUE(unit->deathPose == fell);
   // The body is carried away afterwards: the weapon stays at the death position and heading.
   unit->setPosition(Point2F(300.0f, 50.0f));
   unit->setRotation(120.0f);
   model->updateDisplay();
   // The weapon is placed in world units while the death pose is in game units, so the position is
   // converted before it is compared.
   const MatrixF placed = weapon->objects[0]->transformRef();
   const Point3F at = gameToWorldCoord(Point3F(100.0f, 200.0f, 0.0f), true);
   EXPECT_NEAR((placed.getPosition() - at).len(), 0.0f, 1e-4f);
   // The weapon lies a quarter turn (1.571 radians) about z from the fallen unit. The turn is
   // multiplied on the right, so it is made in the unit's own frame, on top of the heading of 30
   // degrees.
   MatrixF turn;
   turn.set(EulerAnglesF(0.0f, 0.0f, 1.571f));
   const MatrixF expected = fell * turn;
   for (U32 column = 0; column < 3; column++)
      EXPECT_NEAR((placed.getColumn(column) - expected.getColumn(column)).len(), 0.0f, 1e-4f) << column;
}

// The second replication has to reuse or replace what the first one made. Leftovers would show up
// as a second "EncounterView" or as two objects with the same "PlayerInst" name.
TEST_F(OstrimPlayerObjectTest, ReplicatingTwiceLeavesOneEncounterViewAndAModelPerUnit)
{
   addUnit(1, 1);
   addUnit(2, 2, Point2F(200.0f, 120.0f));
   replicate();
   replicate();
   EXPECT_EQ(countNamed(encounterGroup, "EncounterView"), 1u);
   EXPECT_NE(manager->encounterView(), nullptr);
   EXPECT_NE(Sim::lookupObject("DebugRenderHookNodeInstance"), nullptr);
   // The generation counts full replications, and the units are stamped with the one that last
   // showed them, so both stand at 2 here.
   EXPECT_EQ(manager->replicationGeneration(), 2u);
   for (GamePlayer* unit : state->units)
   {
      OstrimPlayerObject* model = unitModelOf(unit);
      ASSERT_NE(model, nullptr) << unit->id;
      EXPECT_EQ(model->owner(), unit);
      EXPECT_EQ(model->getGroup(), encounterGroup);
      char name[32];
      std::snprintf(name, sizeof(name), "PlayerInst-%i", unit->id);
      EXPECT_EQ(countNamed(encounterGroup, name), 1u) << name;
      EXPECT_EQ(unit->displayStamp, 2);
   }
   // Replication works through its queue before it returns. The list of replicated objects holds
   // one entry for each unit, not one for each pass.
   EXPECT_TRUE(manager->replicationQueue().empty());
   EXPECT_EQ(manager->replicatedObjects().size(), 2u);
}

// A full replication says how many objects wait for their display and then tells the scripts which
// encounter (1, or 0 without one) and which turn of the turn-start state it shows.
TEST_F(OstrimPlayerObjectTest, ReplicationCountsItsQueueAndTellsTheScripts)
{
   addUnit(1, 1);
   addUnit(2, 2, Point2F(200.0f, 120.0f));
   eval("function onEncounterReplicated(%encounter, %turn) { $replicatedAs = %encounter SPC %turn; }");
   StrongRefPtr<Encounter> encounter = new Encounter();
   // A playback time of 4000 lies between the starts at 3000 and 6000, so it falls in turn 1,
   // counted from 0.
   encounter->turnStarts = Vector<S32>({0, 3000, 6000});
   manager->playbackTime = 4000.0f;
   TurnState* start = new TurnState();
   const struct
   {
      bool withEncounter;
      bool withStart;
      const char* told;
   } rows[] = {{false, false, "0 0"}, {true, false, "1 0"}, {true, true, "1 1"}};
   // The inputs are added one at a time: an encounter alone changes the first number, and the turn
   // is told only once there is a turn-start state as well.
   for (const auto& row : rows)
   {
      manager->setEncounter(row.withEncounter ? encounter.get() : nullptr);
      manager->setTurnStartState(row.withStart ? start : nullptr);
      // The capture starts before the replication, since the line with the count is printed during
      // it.
      VL2Test::ConsoleCapture capture;
      replicate();
      EXPECT_TRUE(capture.contains("REPL: 2 objects to replicate")) << row.told;
      EXPECT_STREQ(Con::readVariable("$replicatedAs"), row.told);
   }
   // The script function stays defined in the engine after this test, so it is replaced with an
   // empty one that no longer writes the variable.
   eval("function onEncounterReplicated(%encounter, %turn) {}");
   manager->setTurnStartState(nullptr);
   manager->setEncounter(nullptr);
   manager->playbackTime = 0.0f;
}

// Ending the replication takes a unit's gibs and blood with its model.
TEST_F(OstrimPlayerObjectTest, EndingTheReplicationDropsAUnitsGibsAndBlood)
{
   GamePlayer* unit = addUnit(1, 1);
   replicate();
   ASSERT_NE(unitModelOf(unit), nullptr);
   // The records are put on the unit directly, without a death or any effect behind them, so the
   // test is about the clearing alone.
   unit->gibs.push_back(GibRecord());
   unit->bloodPool.reset(new BloodPoolRecord());
   unit->bloodSprays.push_back(BloodSprayRecord());
   manager->endReplication(false);
   EXPECT_EQ(unit->displayLink.get(), nullptr);
   EXPECT_TRUE(unit->gibs.empty());
   EXPECT_FALSE(unit->bloodPool);
   EXPECT_TRUE(unit->bloodSprays.empty());
}

// The full replication registers the effects of a selected waypoint, time handle and aim icon and
// keeps their indices; a second replication finds the same ones.
TEST_F(OstrimPlayerObjectTest, ReplicationRegistersTheSelectionEffects)
{
   const struct
   {
      DedavudeZozoroz::SelectionEffect which;
      const char* name;
   } rows[] = {{DedavudeZozoroz::SelectedWaypoint, "WaypointWhileSelected"},
               {DedavudeZozoroz::SelectedTimeHandle, "TimeHandleWhileSelected"},
               {DedavudeZozoroz::SelectedAimIcon, "AimIconWhileSelected"}};
   // The second pass runs on a manager that already knows the effects and has to arrive at valid
   // indices again.
   for (S32 pass = 0; pass < 2; pass++)
   {
      replicate();
      for (const auto& row : rows)
      {
         const U32 index = manager->effectRegistry()->findEffect(gInternTable->intern(row.name));
         // Tested before the comparison, which could otherwise pass with both sides saying that
         // there is no such effect.
         ASSERT_NE(index, PFXEffectRegistry::NoEffect) << row.name;
         EXPECT_EQ(manager->selectionEffect(row.which), S32(index)) << row.name << ", pass " << pass;
      }
   }
}

// The full replication builds the plan-element table again: a prefab scripts define after the
// level loaded becomes the source of its row.
TEST_F(OstrimPlayerObjectTest, ReplicationTakesUpPrefabsDefinedSinceTheLevelLoaded)
{
   PlanElementRegistry* registry = manager->planElements();
   ASSERT_NE(registry, nullptr);
   // At this point no prefab of that name exists, so the pool of row 191 is there but has nothing
   // to copy from.
   registry->initTypes();
   PFXEffectPool* pool = registry->typeAt(191)->poolOfKind(30);
   ASSERT_NE(pool, nullptr);
   ASSERT_FALSE(pool->hasSource());
   made.push_back(makePrefab("PlanDoorBasic")->getId());
   replicate();
   // The pool pointer taken before the replication is used again here, so the table is refreshed
   // in place and its pools keep their addresses.
   EXPECT_TRUE(pool->hasSource());
}

// A replicated unit carries its weapon type's prefab on slot 0; a riot-shield unit of another weapon
// type carries the two shield parts instead, at the node scripts name. The mine launcher's prefab
// row has no constant name of its own.
TEST_F(OstrimPlayerObjectTest, AReplicatedUnitCarriesItsWeaponOrItsShield)
{
   // Each prefab gets one plain scene object as its content, and they are made before initTypes so
   // that their rows find a source.
   for (const char* prefab :
        {"PlayerWeaponRocket", "PlayerWeaponShield", "PlayerWeaponShieldHit", "PlayerWeaponMine"})
      addChild<SceneObject>(makePrefab(prefab));
   manager->planElements()->initTypes();
   const S32 rocket = S32(manager->planElements()->findTypeByName("PET_PlayerWeaponRocket"));
   const S32 shield = S32(manager->planElements()->findTypeByName("PET_PlayerWeaponShield"));
   const S32 shieldHit = S32(manager->planElements()->findTypeByName("PET_PlayerWeaponShieldHit"));
   // The node for the shield parts is read from a script variable. It is emptied again at the end
   // of the test because script variables outlive the fixture.
   Con::writeVariable("$gShieldAttachNodeName", "Bip01");
   GamePlayerData shieldData;
   shieldData.weaponTypeValue = GPWT_MachineGun;
   // Both this type and the rocket launcher's have projectile type 9, the riot shield's. With the
   // machine gun the weapon gives way to the shield, with the rocket launcher it does not.
   shieldData.projectileType = 9;
   data.weaponTypeValue = GPWT_Rocket;
   data.projectileType = 9; // the rocket launcher stays
   GamePlayer* rocketeer = addUnit(1, 1);
   GamePlayer* shielded = addUnit(2, 1, Point2F(200.0f, 120.0f));
   shielded->dataBlock = &shieldData;
   GamePlayerData mineData;
   mineData.weaponTypeValue = GPWT_Mine;
   GamePlayer* miner = addUnit(3, 1, Point2F(300.0f, 120.0f));
   miner->dataBlock = &mineData;
   replicate();

   OstrimPlayerObject* model = unitModelOf(rocketeer);
   ASSERT_NE(model, nullptr);
   ASSERT_GE(model->mounts().size(), 1u);
   EXPECT_EQ(model->mounts()[0].prefabType, rocket);
   EXPECT_TRUE(model->mounts()[0].enabled);
   EXPECT_TRUE(model->mounts()[0].handle.isAttached());

   model = unitModelOf(shielded);
   ASSERT_NE(model, nullptr);
   // The two shield parts sit on slots 1 and 3, which makes the list four long. Slot 0, where the
   // weapon would be, is left without a prefab.
   ASSERT_EQ(model->mounts().size(), 4u);
   EXPECT_EQ(model->mounts()[0].prefabType, OstrimPlayerObject::NoPrefab) << "no machine gun";
   EXPECT_EQ(model->mounts()[1].prefabType, shield);
   EXPECT_EQ(model->mounts()[3].prefabType, shieldHit);
   EXPECT_TRUE(model->mounts()[1].enabled && model->mounts()[3].enabled);

   model = unitModelOf(miner);
   ASSERT_NE(model, nullptr);
   ASSERT_GE(model->mounts().size(), 1u);
   // The row is given by number because its type name is the empty string, so it cannot be looked
   // up by name as the other three are.
   EXPECT_EQ(model->mounts()[0].prefabType, 162);
   EXPECT_EQ(manager->planElements()->typeName(162), gInternTable->emptyEntry());
   EXPECT_TRUE(model->mounts()[0].enabled);
   EXPECT_TRUE(model->mounts()[0].handle.isAttached());
   Con::writeVariable("$gShieldAttachNodeName", "");
}

// A model whose unit is gone outlives it until the next frame, and the per-frame update then
// removes it. The second part shows that the rule is about the missing game object and not about
// the class of the display.
TEST_F(OstrimPlayerObjectTest, AnOrphanedModelGoesAtTheNextFrame)
{
   addUnit(1, 1);
   GamePlayer* leaving = addUnit(2, 2);
   replicate();
   // The id is read while the unit still exists. Afterwards there is no unit to ask, and the
   // model's pointer may no longer be used once the frame has run.
   const SimObjectId model = unitModelOf(leaving)->getId();
   state->units.remove(leaving);
   delete leaving;
   ASSERT_NE(Sim::objectById(model), nullptr) << "kept until the frame";
   // The list of replicated objects forgets the unit at once, although its model is still in the
   // scene.
   EXPECT_EQ(manager->replicatedObjects().size(), 1u);
   manager->advanceTime(0.032f);
   EXPECT_EQ(Sim::objectById(model), nullptr);
   EXPECT_NE(unitModelOf(state->units[0]), nullptr);

   // Any display object of the group without a game object goes too, not the unit models alone;
   // one that shows a game object stays, as do the group's scene objects of other kinds.
   const struct
   {
      const char* what;
      bool linked;
      bool kept;
   } rows[] = {{"a prop without its object", false, false}, {"a prop showing a unit", true, true}};
   // Both props go through one frame: the one with an owner has to survive it, the one without has
   // to be deleted.
   for (const auto& row : rows)
   {
      OstrimSceneObject* prop = new OstrimSceneObject();
      prop->setShapeFile("shapes/box.dts");
      ASSERT_TRUE(prop->registerWithSim()) << row.what;
      made.push_back(prop->getId());
      encounterGroup->addObject(prop);
      if (row.linked)
         prop->setOwner(state->units[0]);
      const SimObjectId id = prop->getId();
      manager->advanceTime(0.032f);
      EXPECT_EQ(Sim::objectById(id) != nullptr, row.kept) << row.what;
   }
   EXPECT_NE(manager->encounterView(), nullptr);
   EXPECT_NE(Sim::lookupObject("DebugRenderHookNodeInstance"), nullptr);
}

TEST_F(OstrimPlayerObjectTest, EachFrameAUnitKeepsItsSquaredDistanceFromTheMatchCamera)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100.0f, 100.0f));
   manager->matchEffects();
   ASSERT_NE(manager->matchFxDisplay(), nullptr);
   const Point3F world = gameToWorldCoordFrom2D(Point2F(100.0f, 100.0f), true);
   // The second camera is offset by (3, 4, 12) from the unit, which gives 9 + 16 + 144 = 169 for
   // the squared distance. The first stands at the world's origin.
   const Point3F cameras[] = {Point3F(0.0f, 0.0f, 0.0f), world + Point3F(3.0f, 4.0f, 12.0f)};
   for (const Point3F& camera : cameras)
   {
      MatrixF view;
      view.setPosition(camera);
      manager->matchFxDisplay()->cameraTransform = view;
      replicate();
      EXPECT_NEAR(unit->cameraDistanceSquared, (world - camera).lenSquared(), 1e-3f);
   }
   // The camera is now moved without a new replication. Two units above the unit the square is 4,
   // and only the per-frame update can have written it.
   MatrixF nearer;
   nearer.setPosition(world + Point3F(0.0f, 0.0f, 2.0f));
   manager->matchFxDisplay()->cameraTransform = nearer;
   manager->advanceTime(0.032f);
   EXPECT_NEAR(unit->cameraDistanceSquared, 4.0f, 1e-3f) << "kept up by the per-frame update";
}

// While suspended, the models stay in the scene at their last place even though the unit moves on
// and frames go by. The next full replication brings them up to date.
TEST_F(OstrimPlayerObjectTest, NothingMovesWhileReplicationIsSuspended)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(100.0f, 100.0f));
   replicate();
   OstrimPlayerObject* model = unitModelOf(unit);
   const Point3F before = model->transformRef().getPosition();
   unit->setPosition(Point2F(300.0f, 100.0f));
   manager->suspendReplication();
   EXPECT_TRUE(manager->replicationSuspended());
   // Three frames, because an orphaned model goes at the first one: a suspended model has no owner
   // either and must not be taken for an orphan.
   for (S32 i = 0; i < 3; i++)
      manager->advanceTime(0.032f);
   ASSERT_NE(Sim::objectById(model->getId()), nullptr);
   EXPECT_EQ(model->transformRef().getPosition(), before);
   // The next full replication moves it again.
   replicate();
   // The model is looked up again, since the unit's link was cut by the suspension and is made
   // anew by the replication. The unit moved from 100 to 300 in x, which is 20 world units at 0.1
   // a game unit.
   model = unitModelOf(unit);
   ASSERT_NE(model, nullptr);
   EXPECT_NEAR(model->transformRef().getPosition().x - before.x, 20.0f, 1e-3f) << "200 game units";
}

TEST_F(OstrimPlayerObjectTest, AReplicatedUnitRampsFromItsBlendTrackIntoItsMoveProgram)
{
   Timeline timeline;
   timeline.moveProgram.push_back(MoveKeyframe::at(0.0f, Point2F(0.0f, 0.0f)));
   timeline.moveProgram.push_back(MoveKeyframe::at(2000.0f, Point2F(200.0f, 0.0f)));
   timeline.blend.track.push_back(MoveKeyframe::at(0.0f, Point2F(0.0f, 50.0f)));
   timeline.blend.track.push_back(MoveKeyframe::at(2000.0f, Point2F(0.0f, 250.0f)));
   timeline.blend.endTime = 1000.0f;
   // Neither track passes through this point, so getting it back means that the unit's own place
   // was used.
   const Point2F own(-7.0f, -7.0f);
   const struct
   {
      const char* what;
      bool endSet;
      bool blendSet;
      bool track;
      bool moves;
      F32 t;
      // The end is at 1000 and the ramp covers the last 200 ms before it: at 700 the blend track
      // still rules alone, and at 900 the share is one half. At the midpoint (0, 140) and (100, 0)
      // average to (50, 70). From 1000 on the move program is read at the time itself, so 1500
      // gives x = 150.
      Point2F expected;
   } rows[] = {
       {"before the ramp", true, true, true, true, 700.0f, Point2F(0.0f, 120.0f)},
       // Half-way between the blend track at t (0, 140) and the move program at the end (100, 0).
       {"half-way through the ramp", true, true, true, true, 900.0f, Point2F(50.0f, 70.0f)},
       {"at the blend end", true, true, true, true, 1000.0f, Point2F(100.0f, 0.0f)},
       {"past the blend end", true, true, true, true, 1500.0f, Point2F(150.0f, 0.0f)},
       {"no blend flag: the blend track", true, false, true, true, 900.0f, Point2F(0.0f, 140.0f)},
       {"no end flag: the blend track", false, true, true, true, 1500.0f, Point2F(0.0f, 200.0f)},
       {"no blend track", true, true, false, true, 900.0f, Point2F(90.0f, 0.0f)},
       {"no tracks: the unit's own place", true, true, false, false, 900.0f, own},
   };
   for (const auto& row : rows)
   {
      // Rows clear tracks, so each one works on a copy and the tracks above stay whole for the
      // next.
      Timeline copy = timeline;
      copy.blend.endSet = row.endSet;
      copy.blend.blendSet = row.blendSet;
      if (!row.track)
         copy.blend.track.clear();
      if (!row.moves)
         copy.moveProgram.clear();
      const Point2F at = replicatedUnitPosition(copy, row.t, own);
      EXPECT_NEAR(at.x, row.expected.x, 1e-3f) << row.what;
      EXPECT_NEAR(at.y, row.expected.y, 1e-3f) << row.what;
   }
}

// Highlights are kept under a kind and the shape they were made for, so units that share a shape
// share the objects. Asking for them again must add nothing, and registering another object under
// a used key must replace the entry.
TEST_F(OstrimPlayerObjectTest, HighlightsAreMadeOnceAndReplacedInPlace)
{
   GamePlayer* first = addUnit(1, 1);
   GamePlayer* civilian = addUnit(2, 3);
   replicate();
   const U32 afterReplication = manager->highlightCount();
   // A team-1 model gets its mouse-over, selected and special highlights; a civilian only the special
   // one. Both models share the shape, so the civilian's special highlight is the first one's.
   EXPECT_EQ(afterReplication, 3u);
   // The same unit is asked for twice and the civilian once. The replication already made what
   // they need, so the count stays at 3.
   manager->ensureUnitHighlights(first);
   manager->ensureUnitHighlights(first);
   manager->ensureUnitHighlights(civilian);
   EXPECT_EQ(manager->highlightCount(), afterReplication);
   U32 highlights = 0;
   for (U32 i = 0; i < encounterGroup->size(); i++)
      highlights += dynamic_cast<PlayerHighlight*>(encounterGroup->at(i)) ? 1 : 0;
   EXPECT_EQ(highlights, 3u);

   // The key is the address of the shape resource, not of the model, which is why two models of
   // one shape meet at the same entry.
   const U64 key = U64(reinterpret_cast<uintptr_t>(unitModelOf(first)->getShapeResource().getPointer()));
   SimObject* before = manager->findHighlight(0, key);
   ASSERT_NE(before, nullptr);
   SimGroup* replacement = SimTest::make<SimGroup>();
   made.push_back(replacement->getId());
   // The replacement is a plain group: the registry takes any sim object, and the entry under kind
   // 0 now gives this one while the count is unchanged.
   manager->registerHighlight(0, key, replacement);
   EXPECT_EQ(manager->findHighlight(0, key), replacement);
   EXPECT_EQ(manager->highlightCount(), afterReplication);
   EXPECT_EQ(manager->findHighlight(7, key), nullptr);
}

// Each highlight carries its team's name and colour and sits under its kind: selected under the
// odd kind, mouse-over under the even one, the special one under kind 4 in white. A team without a
// definition falls back to opaque green.
TEST_F(OstrimPlayerObjectTest, HighlightsTakeTheirTeamsNamesAndColours)
{
   // Highlights need a material manager for their materials. Without a device there may be none,
   // so the test makes one when needed and later destroys only the one it made itself.
   const bool ownsMaterials = MaterialManager::get() == nullptr;
   if (ownsMaterials)
      MaterialManager::createGlobal();
   TeamDef* definition = new TeamDef();
   ASSERT_TRUE(definition->registerWithSim());
   made.push_back(definition->getId());
   definition->SelectedPlayerHighlightColour = ColorF(0.1f, 0.2f, 0.3f, 1.0f);
   definition->MouseOverPlayerHighlightColour = ColorF(0.4f, 0.5f, 0.6f, 1.0f);
   // Team 2 alone gets a definition, so the colours of team 1 in the table below have to come from
   // the fallback.
   manager->setTeamDef(2, definition);
   GamePlayer* enemy = addUnit(1, 2);
   GamePlayer* friendly = addUnit(2, 1, Point2F(160.0f, 100.0f));
   replicate();
   const U64 key = U64(reinterpret_cast<uintptr_t>(unitModelOf(enemy)->getShapeResource().getPointer()));
   const std::string k = std::to_string(key);
   const ColorF green(0.0f, 1.0f, 0.0f, 1.0f);
   // Two kinds go to a team, in order: team 1 has 0 and 1, team 2 has 2 and 3. The shape's key is
   // part of the names, so highlights of different shapes do not clash. The special highlight has
   // no team, and its material bears the same name as the highlight itself.
   const struct
   {
      U32 kind;
      std::string name;
      std::string material;
      ColorF colour;
   } rows[] = {
       {3, "Team2SelectedHighlight-" + k, "Team2SelectedHighlightMaterial-" + k,
        ColorF(0.1f, 0.2f, 0.3f, 1.0f)},
       {2, "Team2MouseOverHighlight-" + k, "Team2MouseOverHighlightMaterial-" + k,
        ColorF(0.4f, 0.5f, 0.6f, 1.0f)},
       {1, "Team1SelectedHighlight-" + k, "Team1SelectedHighlightMaterial-" + k, green},
       {0, "Team1MouseOverHighlight-" + k, "Team1MouseOverHighlightMaterial-" + k, green},
       {4, "SSHighlight-" + k, "SSHighlight-" + k, ColorF(1.0f, 1.0f, 1.0f, 1.0f)},
   };
   ASSERT_NE(friendly->displayLink, nullptr);
   for (const auto& row : rows)
   {
      PlayerHighlight* highlight = dynamic_cast<PlayerHighlight*>(manager->findHighlight(row.kind, key));
      ASSERT_NE(highlight, nullptr) << row.name;
      EXPECT_STREQ(highlight->getName(), row.name.c_str());
      EXPECT_EQ(highlight->getGroup(), encounterGroup) << row.name;
      Material* material = highlight->material();
      ASSERT_NE(material, nullptr) << row.name;
      EXPECT_STREQ(material->getName(), row.material.c_str());
      EXPECT_EQ(material->mDiffuse[0], row.colour) << row.name;
   }
   // The highlights and their materials are dropped here, while the material manager still exists.
   // Leaving that to TearDown would come after the manager is destroyed.
   manager->setTeamDef(2, nullptr);
   manager->resetReplicatedEncounter();
   if (ownsMaterials)
      MaterialManager::destroyGlobal();
}

TEST_F(OstrimPlayerObjectTest, AUnitBothHoveredAndSelectedIsHighlightedOnce)
{
   GamePlayer* first = addUnit(1, 1);
   // The units are on different teams so that their highlights are different objects. Two units of
   // one team and one shape would share a highlight, and hovering over one with the other selected
   // could not show two.
   GamePlayer* second = addUnit(2, 2, Point2F(160.0f, 100.0f));
   replicate();
   // Counts the highlights switched on in the group. They exist from the replication on, so their
   // number alone says nothing about what is shown.
   auto shown = [&]
   {
      U32 count = 0;
      for (U32 i = 0; i < encounterGroup->size(); i++)
         if (PlayerHighlight* highlight = dynamic_cast<PlayerHighlight*>(encounterGroup->at(i)))
            count += highlight->isRenderEnabled() ? 1 : 0;
      return count;
   };
   PlanSelection& selected = PlanEditor::get().selected;
   PlanSelection& hovered = PlanEditor::get().mouseOverSelected;
   const struct
   {
      const char* what;
      S32 selectedId;
      S32 hoveredId;
      bool hidden;
      bool deactivated;
      U32 shown;
   } rows[] = {
       {"nothing selected", -1, -1, false, false, 0},
       {"one unit both hovered and selected", 1, 1, false, false, 1},
       {"one hovered, another selected", 1, 2, false, false, 2},
       {"only hovered", -1, 2, false, false, 1},
       {"hidden units", 1, 2, true, false, 0},
       {"deactivated units", 1, 2, false, true, 0},
   };
   // Before play a deactivated unit is still drawn; it is still not highlighted.
   const bool prePlay = manager->prePlay;
   const F32 playbackTime = manager->playbackTime;
   // Before play and at time 0 a deactivated unit still counts as visible, so the last row proves
   // that highlighting makes its own test for deactivation.
   manager->prePlay = true;
   manager->playbackTime = 0.0f;
   for (const auto& row : rows)
   {
      selected.unitId = row.selectedId;
      hovered.unitId = row.hoveredId;
      first->inFogZone = second->inFogZone = row.hidden;
      first->deactivated = second->deactivated = row.deactivated;
      manager->updateUnitHighlights();
      EXPECT_EQ(shown(), row.shown) << row.what;
   }
   first->deactivated = second->deactivated = false;
   manager->prePlay = prePlay;
   manager->playbackTime = playbackTime;
}

// Replication warns of each of the first three teams that has no definition, and goes on.
TEST_F(OstrimPlayerObjectTest, ReplicationNamesEachMissingTeamDefinition)
{
   TeamDef* definition = new TeamDef();
   ASSERT_TRUE(definition->registerWithSim());
   made.push_back(definition->getId());
   // Team 2 has a definition and must therefore not be named, which shows that the warnings are
   // made team by team.
   manager->setTeamDef(2, definition);
   addUnit(1, 1);
   VL2Test::ConsoleCapture capture;
   replicate();
   manager->setTeamDef(2, nullptr);
   const struct
   {
      const char* line;
      bool warned;
   } rows[] = {{"Failed to find team 1 definition data-block", true},
               {"Failed to find team 2 definition data-block", false},
               {"Failed to find team 3 definition data-block", true}};
   for (const auto& row : rows)
      EXPECT_EQ(capture.contains(row.line), row.warned) << row.line;
   // The missing definitions are reported but do not stop the replication: the unit's model is
   // there and holds its unit.
   EXPECT_EQ(1u, backLinkCount()) << "the unit is replicated all the same";
}

// The special highlight follows its unit only under the planning camera, and only while the unit
// is active.
TEST_F(OstrimPlayerObjectTest, TheSpecialHighlightShowsUnderThePlanningCamera)
{
   GamePlayer* first = addUnit(1, 1);
   replicate();
   // With nothing selected or hovered, no other highlight can be asked for on this unit. The
   // special one is reached through specialHighlightPlayer alone.
   PlanEditor::get().selected.unitId = -1;
   PlanEditor::get().mouseOverSelected.unitId = -1;
   const U64 key = U64(reinterpret_cast<uintptr_t>(unitModelOf(first)->getShapeResource().getPointer()));
   auto* special = dynamic_cast<PlayerHighlight*>(manager->findHighlight(4, key));
   ASSERT_NE(special, nullptr);
   const bool planningCam = gUsePlanningCam;
   // The highlight needs three things at once: the planning camera, an id that names a unit, and
   // that unit being active. Each hidden row takes away one of them. An id of 9, which no unit
   // has, must hide the highlight and not leave it where the row before put it.
   const struct
   {
      const char* what;
      bool planningCam;
      S32 unitId;
      bool deactivated;
      bool shown;
   } rows[] = {
       {"the planning camera off", false, 1, false, false},
       {"no special unit", true, -1, false, false},
       {"the special unit", true, 1, false, true},
       {"the special unit deactivated", true, 1, true, false},
       {"no unit of that id", true, 9, false, false},
   };
   for (const auto& row : rows)
   {
      gUsePlanningCam = row.planningCam;
      manager->specialHighlightPlayer = row.unitId;
      first->deactivated = row.deactivated;
      manager->updateUnitHighlights();
      EXPECT_EQ(special->isRenderEnabled(), row.shown) << row.what;
   }
   // The camera switch is a global and is put back to the value found at the start, not to a fixed
   // one.
   gUsePlanningCam = planningCam;
   manager->specialHighlightPlayer = -1;
   first->deactivated = false;
}

// The selected unit shows its team's mouse-over highlight, as a hovered one does; the selected
// kinds are made beside them and stay hidden.
TEST_F(OstrimPlayerObjectTest, ASelectedUnitShowsItsTeamsMouseOverHighlight)
{
   GamePlayer* blue = addUnit(1, 1);
   GamePlayer* orange = addUnit(2, 2, Point2F(160.0f, 100.0f));
   replicate();
   PlanSelection& selected = PlanEditor::get().selected;
   PlanEditor::get().mouseOverSelected.unitId = -1;
   // The kinds go by team, 0 and 1 for the first and 2 and 3 for the second, with the mouse-over
   // kind first. After the second row the highlight of the unit selected before has no unit to
   // follow any more.
   const struct
   {
      GamePlayer* unit;
      U32 mouseOver;
      U32 selectedKind;
   } rows[] = {{blue, 0, 1}, {orange, 2, 3}};
   for (const auto& row : rows)
   {
      selected.unitId = S32(row.unit->id);
      manager->updateUnitHighlights();
      const U64 key =
          U64(reinterpret_cast<uintptr_t>(unitModelOf(row.unit)->getShapeResource().getPointer()));
      auto* mouseOver = dynamic_cast<PlayerHighlight*>(manager->findHighlight(row.mouseOver, key));
      auto* selectedKind = dynamic_cast<PlayerHighlight*>(manager->findHighlight(row.selectedKind, key));
      ASSERT_NE(mouseOver, nullptr) << "team " << row.unit->team;
      // The selected kind must exist as well as be hidden. Without this check a highlight that was
      // never made would pass for a hidden one.
      ASSERT_NE(selectedKind, nullptr) << "team " << row.unit->team;
      EXPECT_TRUE(mouseOver->isRenderEnabled()) << "team " << row.unit->team;
      EXPECT_FALSE(selectedKind->isRenderEnabled()) << "team " << row.unit->team;
   }
}

TEST_F(OstrimPlayerObjectTest, TheHighlightDetailsTakeExactlyFourValues)
{
   // The arguments are the largest and smallest extrusion first and the fade distance last. All
   // four must be given: a call with three is ignored as a whole and does not change the values it
   // does name.
   eval("setPlayerHighlightDetails(1, 2, 3, 4);");
   EXPECT_FLOAT_EQ(gHighlightMaxExtrudeSize, 1.0f);
   EXPECT_FLOAT_EQ(gHighlightFadeDistance, 4.0f);
   eval("setPlayerHighlightDetails(5, 6, 7);");
   EXPECT_FLOAT_EQ(gHighlightMaxExtrudeSize, 1.0f) << "three values change nothing";
   // The settings are globals, so the last call leaves 7, 7, 25 and 130 for later tests. The value
   // read back is the second argument, which the first call did not cover.
   eval("setPlayerHighlightDetails(7, 7, 25, 130);");
   EXPECT_FLOAT_EQ(gHighlightMinExtrudeSize, 7.0f);
}

TEST_F(OstrimPlayerObjectTest, AMuzzleEffectOnNoUnitRegistersNothing)
{
   GamePlayer* unit = addUnit(1, 1);
   // Other effects may be registered already, so the rows compare against this count and not
   // against zero.
   const U32 before = manager->effectRegistry()->effectCount();
   const struct
   {
      const char* what;
      const char* call;
      U32 added;
   } rows[] = {
       {"no unit of that id", "setPlayerMuzzleEffect(99, \"MuzzleProbe\");", 0},
       {"a unit without a model", "setPlayerMuzzleEffect(1, \"MuzzleProbe\");", 0},
       {"too few arguments", "setPlayerMuzzleEffect(1);", 0},
   };
   for (const auto& row : rows)
   {
      eval(row.call);
      EXPECT_EQ(manager->effectRegistry()->effectCount() - before, row.added) << row.what;
   }
   // The unit gets its model only now; in the second row above it had none, and the same name was
   // not registered.
   OstrimPlayerObject* model = makeModel(unit);
   // Registering a name and starting its effect are separate steps. The name is entered although
   // no effect file exists, and the muzzle handle stays empty.
   eval("setPlayerMuzzleEffect(1, \"MuzzleProbe\", -1, 2, 500);");
   EXPECT_EQ(manager->effectRegistry()->effectCount() - before, 1u) << "a unit with a model";
   // The effect has no file: nothing was started and the handle stays empty.
   EXPECT_FALSE(model->muzzleHandle.isAttached());
   eval("setPlayerMuzzleEffect(1, \"MuzzleProbe\");");
   EXPECT_EQ(manager->effectRegistry()->effectCount() - before, 1u) << "registered once";
}

TEST_F(OstrimPlayerObjectTest, TheUnitReadsItsModelsNodesForGibsAndTheMuzzleFlash)
{
   GamePlayer* unit = addUnit(1, 1);
   // The game side reaches the display through this table of functions, so the test calls the hook
   // as the death effects do and not the model itself. A result of false means that the node could
   // not be given.
   DeathEffectHooks& hooks = deathEffectHooks();
   ASSERT_NE(hooks.nodeTransform, nullptr);
   MatrixF node;
   EXPECT_FALSE(hooks.nodeTransform(*unit, 2, node)) << "no model";
   // From here on the unit has a model with its pistol on a node that the box does have, so the
   // muzzle can be found.
   OstrimPlayerObject* model = makePistolModel(unit, Point3F(3.0f, 4.0f, 0.0f));
   {
      VL2Test::ConsoleCapture capture;
      ASSERT_TRUE(hooks.nodeTransform(*unit, 2, node)) << "the muzzle on the weapon's node";
      EXPECT_EQ(node.getPosition(), model->mountTransformWorld(2, false).getPosition());
      // The body node of a shape without a skeleton: the identity, and no warning each tick.
      EXPECT_FALSE(hooks.nodeTransform(*unit, 3, node));
      EXPECT_FALSE(capture.contains("invalid mount transform"));
   }
   {
      // The unit's muzzle is the model's node turned by the unit's heading; asked to, it prints the
      // call that sets the weapon type's estimate to it.
      unit->rotation = 90.0f;
      const Point3F muzzle = model->mountTransformWorld(2, false).getPosition();
      VL2Test::ConsoleCapture quiet;
      const MatrixF transform = unit->getMuzzleTransform();
      EXPECT_EQ(transform.getPosition(), muzzle);
      const MatrixF heading = unit->getGameTransform();
      for (U32 column = 0; column < 3; column++)
         EXPECT_EQ(transform.getColumn(column), heading.getColumn(column)) << column;
      EXPECT_FALSE(quiet.contains("setEstimatedWeaponMuzzleOffset"));
      // The switch is on for one call only. The quiet capture above has already shown that nothing
      // is printed without it.
      gPrintEstimatedWeaponMuzzleTransforms = true;
      VL2Test::ConsoleCapture printed;
      unit->getMuzzleTransform();
      gPrintEstimatedWeaponMuzzleTransforms = false;
      // The printed offset is "0 distance height". The distance is measured flat between muzzle
      // and unit, whatever the direction, and the height is the muzzle's own z.
      const Point2F apart(muzzle.x - unit->getPosition().x, muzzle.y - unit->getPosition().y);
      char expected[160];
      std::snprintf(expected, sizeof(expected), "setEstimatedWeaponMuzzleOffset(\"%s\", \"0 %g %g\");",
                    weaponTypeName(GPWT_Pistol), F64(apart.len()), F64(muzzle.z));
      EXPECT_TRUE(printed.contains(expected)) << expected;
   }
   // The node table is shared by all pistols in the process, so the hand node is put back for the
   // tests that follow.
   setWeaponTypeMountNode(GPWT_Pistol, "Bip01 R Hand");
}

TEST_F(OstrimPlayerObjectTest, TheUnitIsDrawnAtItsModelsWeaponNodeOrAtItsPlace)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(120.0f, 80.0f));
   unit->rotation = 90.0f;
   // Compares points coordinate by coordinate with a tolerance, because the values have been
   // through conversions between game and world units.
   auto expectNear = [](const Point3F& got, const Point3F& want, const char* what)
   {
      EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
      EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
      EXPECT_NEAR(got.z, want.z, 1e-3f) << what;
   };

   // Without a model: the heading's rotation at the unit's world point, or back in game units.
   const MatrixF heading = unit->getWorldTransform();
   // The argument chooses the units of the position, world for true and game for false. The
   // rotation is the same in both, which is why the columns are compared with the heading in
   // either case.
   const MatrixF world = unit->getRenderTransform(true);
   const MatrixF game = unit->getRenderTransform(false);
   for (U32 column = 0; column < 3; column++)
   {
      EXPECT_EQ(world.getColumn(column), heading.getColumn(column)) << column;
      EXPECT_EQ(game.getColumn(column), heading.getColumn(column)) << column;
   }
   expectNear(world.getPosition(), heading.getPosition(), "world point");
   expectNear(game.getPosition(), Point3F(120.0f, 80.0f, 0.0f), "game point");

   // With a model: its node of the weapon type's mount.
   OstrimPlayerObject* model = makePistolModel(unit, Point3F(3.0f, 4.0f, 0.5f));
   // Mount type 6 stands for the weapon type's own mount. Once the unit has a model, the position
   // comes from that node and no longer from the unit's place.
   expectNear(unit->getRenderTransform(false).getPosition(),
              model->mountTransformWorld(6, false).getPosition(), "model node, game units");
   expectNear(unit->getRenderTransform(true).getPosition(), model->mountTransformWorld(6, true).getPosition(),
              "model node, world units");
   setWeaponTypeMountNode(GPWT_Pistol, "Bip01 R Hand");
}

// Tries the sources of the drawn position in order of preference: the move program, then the
// planning-time track, then the place where the unit stands. The unit stays at (120, 80)
// throughout, so any other result must come from keys.
TEST_F(OstrimPlayerObjectTest, ThePlaybackDrawsTheUnitByItsTimelinesKeysOrAtItsPlace)
{
   GamePlayer* unit = addUnit(1, 1, Point2F(120.0f, 80.0f));
   // Two keys a second apart; with the playback at 500 ms the point drawn is half-way between
   // them. From (0, 0) to (100, 20) gives (50, 10), and from (200, 200) to (300, 200) gives (250,
   // 200).
   const auto keys = [](const Point2F& from, const Point2F& to)
   {
      Vector<MoveKeyframe> made;
      made.push_back(MoveKeyframe::at(0.0f, from));
      made.push_back(MoveKeyframe::at(1000.0f, to));
      return made;
   };
   const struct
   {
      const char* what;
      bool record;
      bool moveKeys;
      bool blendKeys;
      Point2F drawnAt;
   } rows[] = {
       {"no timeline: where the unit stands", false, false, false, Point2F(120, 80)},
       {"a timeline without keys: where the unit stands", true, false, false, Point2F(120, 80)},
       {"the planning-time track before the program is built", true, false, true, Point2F(50, 10)},
       {"the move program over the planning-time track", true, true, true, Point2F(250, 200)},
   };
   manager->playbackTime = 500.0f;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      // The timeline of the row before is dropped first; its keys would otherwise decide the
      // position in a row that has none.
      manager->clearTimelines();
      if (row.record)
      {
         Timeline* timeline = manager->addUnitTimeline(*unit);
         if (row.moveKeys)
            timeline->moveProgram = keys(Point2F(200, 200), Point2F(300, 200));
         if (row.blendKeys)
            timeline->blend.track = keys(Point2F(0, 0), Point2F(100, 20));
      }
      const Point3F want = gameToWorldCoord(Point3F(row.drawnAt.x, row.drawnAt.y, 0.0f), false);
      const Point3F drawn = unit->getDrawnPosition();
      EXPECT_NEAR(drawn.x, want.x, 1e-4f);
      EXPECT_NEAR(drawn.y, want.y, 1e-4f);
      EXPECT_NEAR(drawn.z, 0.0f, 1e-6f);
   }
   manager->clearTimelines();
   manager->playbackTime = 0.0f;
}

// The first replication into a new "EncounterGroup" gives the team colours back to the whole scene,
// the level's team-coloured statics outside the group included; a later one leaves them alone.
TEST_F(OstrimPlayerObjectTest, ANewEncounterGroupColoursTheWholeScene)
{
   addUnit(1, 1);
   // The fixture's group is deleted so that the replication has to make a new one. The pointer is
   // cleared with it, since it would dangle.
   encounterGroup->deleteObject();
   encounterGroup = nullptr;
   SimGroup* mission = SimTest::make<SimGroup>("MissionGroup");
   made.push_back(mission->getId());
   // Statics are reached through the scene manager. One is made here only if the process has none,
   // and only that one is destroyed again.
   const bool ownScene = !SceneManager::global();
   if (ownScene)
      SceneManager::createGlobal();
   eval(("new TSStatic(LevelTeamStatic) { shapeName = \"" + std::string("shapes/box.dts") +
         "\"; teamPlanElement = \"5 0\"; };")
            .c_str());
   SimObject* level = Sim::lookupObject("LevelTeamStatic");
   ASSERT_NE(level, nullptr);
   // The vector is static because the hook below is a lambda without captures, which can reach
   // static storage but not the locals of the test.
   static std::vector<S32> applied;
   TSStatic::smApplyTeamColorsHook = [](TSStatic*, S32 instanceType) { applied.push_back(instanceType); };
   const struct
   {
      const char* when;
      std::vector<S32> colours;
   } rows[] = {{"a new group", {5}}, {"the group already there", {}}};
   for (const auto& row : rows)
   {
      applied.clear();
      // Called on the manager directly: the fixture's helper would put the old group, now null,
      // under the mission. The first pass makes a group and colours the static of plan element 5,
      // the second finds the group there and colours nothing.
      manager->replicateEncounter();
      EXPECT_EQ(applied, row.colours) << row.when;
   }
   // The hook is a static of the class and has to go before the static object and the scene do, so
   // that no later test calls into this one.
   TSStatic::smApplyTeamColorsHook = nullptr;
   level->deleteObject();
   if (ownScene)
      SceneManager::destroyGlobal();
}

TEST_F(OstrimPlayerObjectTest, ScriptsBeginSuspendEndAndResetReplication)
{
   addUnit(1, 1);
   SimGroup* mission = SimTest::make<SimGroup>("MissionGroup");
   made.push_back(mission->getId());
   mission->addObject(encounterGroup);
   const std::string match = std::to_string(manager->getId());
   // Builds a script call on the manager by its id, so the console methods are run and not the C++
   // functions behind them.
   auto call = [&](const char* method) { eval(("" + match + "." + method + ";").c_str()); };
   // Called twice as a script might. The second call must not leave another view or more
   // highlights.
   call("beginReplicateK3DObjects()");
   call("beginReplicateK3DObjects()");
   EXPECT_EQ(countNamed(encounterGroup, "EncounterView"), 1u);
   EXPECT_EQ(manager->highlightCount(), 3u);
   call("suspendK3DReplication()");
   EXPECT_TRUE(manager->replicationSuspended());
   // Suspending cuts the link between model and unit, and the next beginning makes it again, as
   // the count of 1 below shows.
   EXPECT_EQ(backLinkCount(), 0u) << "the models let go of their units";
   call("beginReplicateK3DObjects()");
   EXPECT_FALSE(manager->replicationSuspended());
   EXPECT_EQ(backLinkCount(), 1u);
   // The flag is read as a script boolean: "true" and 1 ask for the team materials to be deleted,
   // while 0, no argument and "no" leave them. The view and the highlights go in all five cases.
   const struct
   {
      const char* flag;
      bool materialsDeleted;
   } ends[] = {{"(\"true\")", true}, {"(1)", true}, {"(0)", false}, {"()", false}, {"(\"no\")", false}};
   for (const auto& end : ends)
   {
      call("beginReplicateK3DObjects()");
      // A list is taken here for an object number outside the scene, so that something is left to
      // tell the two kinds of ending apart. Lists of the scene's own objects go with their objects
      // either way.
      manager->teamMaterials()->acquireMaterialList(unitModelOf(state->units[0])->shapeInstance(), 11, 1);
      ASSERT_GT(manager->teamMaterials()->listCount(), 0u);
      call((std::string("endReplicateK3DObjects") + end.flag).c_str());
      EXPECT_EQ(manager->encounterView(), nullptr) << end.flag;
      EXPECT_EQ(manager->highlightCount(), 0u) << end.flag;
      // Otherwise only the scene's objects let go of theirs: the list of object 1 stays.
      EXPECT_EQ(manager->teamMaterials()->listCount() == 0, end.materialsDeleted) << end.flag;
   }
   call("beginReplicateK3DObjects()");
   call("resetReplicatedEncounter()");
   // Resetting goes further than ending: the group itself is deleted, so the fixture's pointer is
   // cleared below.
   EXPECT_EQ(Sim::lookupObject("EncounterGroup"), nullptr);
   EXPECT_EQ(manager->encounterView(), nullptr);
   encounterGroup = nullptr;
   // Team colours with nothing in the scene do nothing and say nothing.
   VL2Test::ConsoleCapture capture;
   call("applyTeamColors()");
   call("cleanupTeamColors()");
   EXPECT_TRUE(capture.lines().empty());
   // The methods must also be found under their exported names, class and method joined, which is
   // how they are reached from outside the script engine.
   for (const char* name :
        {"fnDedavudeZozoroz_beginReplicateK3DObjects", "fnDedavudeZozoroz_endReplicateK3DObjects",
         "fnDedavudeZozoroz_suspendK3DReplication", "fnDedavudeZozoroz_resetReplicatedEncounter",
         "fnDedavudeZozoroz_applyTeamColors", "fnDedavudeZozoroz_cleanupTeamColors"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
}

TEST_F(OstrimPlayerObjectTest, AJumpOfTheViewPast1800MsResetsTheEffectsOnce)
{
   // The rows form one running sequence, each measured from the time before it. Outcome time is
   // multiplied by 1.48: the second row steps by 1800 / 1.48, about 1216 ms, which is 1800 after
   // dilation and not yet past the limit. The seek to 5000 is a step of about 3752, or 5552
   // dilated. A seek back counts by its size, so going from 5032 to 100 resets as well.
   const struct
   {
      const char* what;
      F32 outcomeTime;
      bool reset;
   } rows[] = {
       {"a frame on", 32.0f, false},        {"1800 dilated ms on", 32.0f + 1800.0f / 1.48f, false},
       {"a seek far ahead", 5000.0f, true}, {"the next frame", 5032.0f, false},
       {"a seek back", 100.0f, true},
   };
   for (const auto& row : rows)
   {
      manager->outcomePlaybackTime = row.outcomeTime;
      VL2Test::ConsoleCapture capture;
      manager->advanceTime(0.032f);
      U32 lines = 0;
      // A search from the end limited to position 0 matches only at the line's start. The rest of
      // the line holds times that the test does not fix.
      for (const std::string& line : capture.lines())
         lines += line.rfind("PFX Reset due to time (", 0) == 0 ? 1 : 0;
      EXPECT_EQ(lines, row.reset ? 1u : 0u) << row.what;
   }
}

TEST_F(OstrimPlayerObjectTest, OnlyTheSelectedUnitShowsItsViewCone)
{
   GamePlayer* first = addUnit(1, 1);
   GamePlayer* second = addUnit(2, 1, Point2F(160.0f, 100.0f));
   OstrimPlayerObject* firstModel = makeModel(first);
   OstrimPlayerObject* secondModel = makeModel(second);
   const struct
   {
      const char* what;
      S32 selectedId;
      bool plans;
      bool dead;
      U32 cones;
   } rows[] = {
       {"nothing selected", -1, true, false, 0},
       {"the first selected", 1, true, false, 1},
       {"plans hidden", 1, false, false, 0},
       {"the selected unit dead", 1, true, true, 0},
   };
   for (const auto& row : rows)
   {
      // Both models are updated in each row and both units are on the same team, so a count of 1
      // means that the other model added no cone.
      PlanEditor::get().selected.unitId = row.selectedId;
      gRenderPlanStuff = row.plans;
      first->alive = !row.dead;
      // The cones of the row before are handed back first, so the active list holds only what this
      // row's updates place.
      manager->releaseOverlayRenders();
      firstModel->updateDisplay();
      secondModel->updateDisplay();
      EXPECT_EQ(manager->overlayRenders()->viewcones.activeList().size(), row.cones) << row.what;
      // Whether overlays show does not depend on the selection: with nothing selected the first
      // model still shows them, it just has no view cone.
      EXPECT_EQ(firstModel->showsOverlays(), row.plans && !row.dead) << row.what;
   }
   gRenderPlanStuff = true;
}

TEST_F(OstrimPlayerObjectTest, DebugHooksReachTheReplicatedHookNode)
{
   struct Probe
   {
      void draw(SceneRenderState*) {}
   } probe;
   // The hook keeps the probe's address and a member function of it. The probe lives on the stack
   // to the end of the test and its function does nothing, since no frame is drawn here.
   const MatchDebugRenderHook hook(&probe, &Probe::draw);
   // Hooks are not stored for later. Added before there is a node, this one is dropped, which is
   // why the count after the replication starts from 0.
   addDebugRenderHook(hook);
   EXPECT_EQ(Sim::lookupObject("DebugRenderHookNodeInstance"), nullptr) << "dropped without a node";
   addUnit(1, 1);
   replicate();
   DebugRenderHookNode* node = Sim::lookupObjectOf<DebugRenderHookNode>("DebugRenderHookNodeInstance");
   ASSERT_NE(node, nullptr);
   EXPECT_EQ(node->getGroup(), encounterGroup);
   // The same hook is added twice and counts twice: the node does not look for duplicates. The
   // count under index 1 stays at 0, so the hooks go to one list only.
   addDebugRenderHook(hook);
   addDebugRenderHook(hook);
   EXPECT_EQ(node->hookCount(0), 2u);
   EXPECT_EQ(node->hookCount(1), 0u);
   // A second replication keeps the very same node instead of making a new one; ending the
   // replication is what removes it.
   replicate();
   EXPECT_EQ(Sim::lookupObjectOf<DebugRenderHookNode>("DebugRenderHookNodeInstance"), node) << "kept";
   manager->endReplication(false);
   EXPECT_EQ(Sim::lookupObject("DebugRenderHookNodeInstance"), nullptr);
   EXPECT_TRUE(manager->replicatedObjects().empty());
   EXPECT_EQ(unitModelOf(state->units[0]), nullptr) << "the unit let go of its model";
}

// The hologram pieces point into the shape that the builder made, so a rebuild makes them invalid.
// The test follows a model through loading, the loss of its pieces on a rebuild, loading again on
// request and a changed list on the unit type.
TEST_F(OstrimPlayerObjectTest, AUnitsHologramsFollowARebuiltBuilder)
{
   MultipartShapeBuilder* builder = SimTest::make<MultipartShapeBuilder>("UnitHolograms");
   made.push_back(builder->getId());
   game.folder().write("shapes/cube.dts", "");
   std::ofstream(game.native("shapes/cube.dts"), std::ios::binary)
       << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   builder->addShapeRef(game.native("shapes/cube.dts").c_str(), "boxPart");
   // The parts are only a list until the update, which is what builds the shape that the holograms
   // are taken from.
   builder->update();
   ASSERT_NE(builder->getShape(), nullptr);
   eval("setMultiturnHologramBuilder(UnitHolograms);");
   ASSERT_EQ(manager->hologramBuilder(), builder);
   data.addHologram("boxPart", "mount0");
   // No part has this name. The record is kept with a null piece, so positions in the model's list
   // still match those of the unit type's, and a line on the console names the one that failed.
   data.addHologram("nothing", "mount0");
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   VL2Test::ConsoleCapture capture;
   // The builder and the unit type's list are both in place before this call, because this is
   // where the holograms are loaded.
   model->finishSetup();
   EXPECT_TRUE(capture.containsIgnoringCase("Couldn't load hologram nothing"));
   auto expectLoaded = [&](const char* when)
   {
      ASSERT_EQ(model->holograms().size(), 2u) << when;
      EXPECT_NE(model->hologramInstance(), nullptr) << when;
      EXPECT_NE(model->holograms()[0].piece, nullptr) << when;
      EXPECT_EQ(model->holograms()[1].piece, nullptr) << when;
      EXPECT_GE(model->holograms()[0].node, 0) << when;
      EXPECT_FALSE(model->hologramsDirty()) << when;
   };
   expectLoaded("after the set-up");
   // The rebuild itself tells the model, before anything is drawn: the pieces and the instance are
   // gone at once and the model is marked to load them again.
   builder->update();
   EXPECT_TRUE(model->holograms().empty()) << "the pieces of the old shape went";
   EXPECT_EQ(model->hologramInstance(), nullptr);
   EXPECT_TRUE(model->hologramsDirty());
   // Loading waits for this call instead of following the rebuild directly, so several rebuilds in
   // a row would cost one load.
   model->reloadHologramsIfNeeded();
   expectLoaded("after the rebuild");
   // A changed list on the unit type loads them again once.
   data.holograms.pop_back();
   // The type's flag says that its list has changed. The reload takes the shorter list and clears
   // the flag, so the next call has no reason to load again.
   data.hologramsDirty = true;
   model->reloadHologramsIfNeeded();
   EXPECT_EQ(model->holograms().size(), 1u);
   EXPECT_FALSE(data.hologramsDirty);
   eval("setMultiturnHologramBuilder(NoSuchBuilder);");
   EXPECT_EQ(manager->hologramBuilder(), builder) << "a name of no builder changes nothing";
   builder->deleteObject();
   model->deleteObject();
}

TEST_F(OstrimPlayerObjectTest, EncounterAttachmentsListEachFileOnceAndSkipMissingOnes)
{
   MultipartShapeBuilder* builder = SimTest::make<MultipartShapeBuilder>("AttachmentBuilder");
   made.push_back(builder->getId());
   game.folder().write("shapes/cube.dts", "");
   std::ofstream(game.native("shapes/cube.dts"), std::ios::binary)
       << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
   const std::string cube = game.native("shapes/cube.dts");
   // One file is named for two nodes and a second file does not exist. Both units share this type,
   // so the cube is asked for four times in each call that finds a state.
   data.addHologram(cube.c_str(), "mount0");
   data.addHologram(cube.c_str(), "mount1");
   data.addHologram(game.native("shapes/missing.dts").c_str(), "mount0");
   addUnit(1, 1);
   addUnit(2, 2);
   // The units are read from the turn-start state and not from the running one, so the first call
   // adds nothing although two units are already there.
   eval("loadCurrentEncounterAttachments(AttachmentBuilder);");
   EXPECT_TRUE(builder->getParts().empty()) << "no turn-start state yet";
   manager->setTurnStartState(state);
   eval("loadCurrentEncounterAttachments(AttachmentBuilder);");
   eval("loadCurrentEncounterAttachments(AttachmentBuilder);");
   eval("loadCurrentEncounterAttachments(NoSuchBuilder);");
   ASSERT_EQ(builder->getParts().size(), 1u) << "one file, one tag, from two units, three calls";
   EXPECT_STREQ(builder->getParts()[0].shapeFile, cube.c_str());
   // The part's tag is the path itself, so a hologram that names the file finds its piece by that
   // same string.
   EXPECT_EQ(builder->getParts()[0].refName, builder->getParts()[0].shapeFile);
   manager->setTurnStartState(nullptr);
}

TEST_F(OstrimPlayerObjectTest, TestAnimFramePosesEveryNodeAndTheBoundsFollowTheNodes)
{
   // Both commands are first run with no unit in the match, where they must simply do nothing.
   eval("testAnimFrame(); updateAllBoundingBoxes();");
   GamePlayer* unit = addUnit(1, 1);
   // This unit has no model, so the commands below also have to pass over one.
   addUnit(2, 2);
   OstrimPlayerObject* model = makeModel(unit);
   model->finishSetup();
   ASSERT_NE(model->shapeInstance(), nullptr);
   ASSERT_FALSE(model->shapeInstance()->nodeTransforms().empty());
   eval("testAnimFrame();");
   // A turn of 1 radian about z and a lift of 2. The commands write it to the nodes directly, so
   // all 16 elements can be compared without an animation in between.
   const MatrixF pose(EulerAnglesF(0.0f, 0.0f, 1.0f), Point3F(0.0f, 0.0f, 2.0f));
   for (const MatrixF& node : model->shapeInstance()->nodeTransforms())
      for (S32 i = 0; i < 16; i++)
         EXPECT_FLOAT_EQ(node[i], pose[i]);
   eval("updateAllBoundingBoxes();");
   const Box3F box = model->getObjBox();
   // With the nodes in one point the box has no height left, which shows that it was taken from
   // the nodes and not from the mesh.
   EXPECT_FLOAT_EQ(box.minExtents.z, box.maxExtents.z) << "every node stands at one height";
   model->deleteObject();
}

namespace
{
/// The timeline tests' unit shape made drawable (a box on the root) with a throw whose ball node
/// rises 0.1 a key, written by the shape writer.
std::string unitModelShapeBytes()
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   // The nodes are named as a unit's skeleton is. The first becomes the root with parent -1 and
   // the other six hang directly on it. Their order matters: the sequences below drive nodes by
   // index, 1 for the locomotion node and 4 for the ball.
   for (const char* name :
        {"U_B_Root", "U_B_Locomotion", "U_B_Body", "U_B_Handpos_R", "U_B_Ballpos", "U_B_Syncpos", "Other"})
   {
      TSShape::Node node;
      node.nameIndex = TimelineTest::addName(s, name);
      node.parentIndex = s.nodes.empty() ? -1 : 0;
      s.nodes.push_back(node);
      s.rootPoseRotations.push_back(PackedQuat());
      s.rootPoseTranslations.push_back(Point3F(0, 0, 0));
   }
   // The counts must agree with the lists above, here 7 nodes in one sub-shape that starts at node
   // 0.
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(7);
   // "walk" moves its root along x; "rise" lifts it 0.05, 0.2 and 0.3 game units at its keys 1 to 3.
   std::vector<Point3F> walk;
   for (S32 k = 0; k < 5; k++)
      walk.push_back(Point3F(0.1f * F32(k), 0, 0));
   // Five keys 0.1 apart move the node 0.4 engine units along x, which the dump reports as 4 game
   // units, and never lift it.
   TimelineTest::addSequence(s, "walk", 1.0f, 5, {1}, {walk});
   TimelineTest::addSequence(
       s, "rise", 0.3f, 4, {1},
       {{Point3F(0, 0, 0), Point3F(0, 0, 0.005f), Point3F(0, 0, 0.02f), Point3F(0, 0, 0.03f)}});
   std::vector<Point3F> loco, ball;
   for (S32 k = 0; k < 5; k++)
   {
      loco.push_back(Point3F(0, 0, 0));
      ball.push_back(Point3F(0, 0, 0.1f * F32(k)));
   }
   // The throw drives two nodes, so it carries two tracks in the order of the indices. The
   // locomotion track stands still, which leaves the ball's rise as the only movement.
   TimelineTest::addSequence(s, "idle_throw_fast_0l_low", 0.5f, 5, {1, 4}, {loco, ball});
   // Done after the last sequence has been added, so that none is written without its flags.
   for (TSShape::Sequence& sequence : s.sequences())
      sequence.computeDirtyFlags();
   TSShapeTest::addObject(
       s, "Box", 0,
       TSShapeTest::makeListMesh(TSShapeTest::boxCorners(Point3F(-0.5f, -0.5f, 0), Point3F(0.5f, 0.5f, 1)),
                                 TSShapeTest::boxTriangles()));
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(1);
   TSShapeTest::addDetail(s, "detail2", 2.0f);
   // The node, object and detail lists are complete by now, and what is derived from them has to
   // match before the shape is written.
   s.rebuildDerivedData();
   return TSShapeTest::writeShape(s);
}

// Returns the captured lines that begin with the given text, in the order they were printed. The
// ball samples below depend on that order.
std::vector<std::string> linesStartingWith(const VL2Test::ConsoleCapture& capture, const std::string& start)
{
   std::vector<std::string> lines;
   for (const std::string& line : capture.lines())
      if (line.rfind(start, 0) == 0)
         lines.push_back(line);
   return lines;
}
} // namespace

namespace
{
/// A unit skeleton with a box on its root; with 'animated' two sequences follow, their names after
/// the skeleton's own, as an exporter writes a template of the same skeleton.
std::string skeletonShapeBytes(bool animated)
{
   auto shape = std::make_unique<TSShape>();
   TSShape& s = *shape;
   // Two nodes are enough: the spine hangs on "Bip01", and both files have the same two names, so
   // that sequences of one fit the nodes of the other.
   for (const char* name : {"Bip01", "Bip01 Spine"})
   {
      TSShape::Node node;
      node.nameIndex = TimelineTest::addName(s, name);
      node.parentIndex = s.nodes.empty() ? -1 : 0;
      s.nodes.push_back(node);
      s.rootPoseRotations.push_back(PackedQuat());
      s.rootPoseTranslations.push_back(Point3F(0, 0, 0));
   }
   s.subShapeNodeStart.push_back(0);
   s.subShapeNodeCount.push_back(2);
   TSShapeTest::addObject(
       s, "Box", 0,
       TSShapeTest::makeListMesh(TSShapeTest::boxCorners(Point3F(-0.5f, -0.5f, 0), Point3F(0.5f, 0.5f, 1)),
                                 TSShapeTest::boxTriangles()));
   s.subShapeObjectStart.push_back(0);
   s.subShapeObjectCount.push_back(1);
   TSShapeTest::addDetail(s, "detail2", 2.0f);
   // Each sequence has two keys on node 1. They are added after the box and the detail, so their
   // names come last in the name list and the indices before them are the same in both files.
   if (animated)
      for (const char* name : {"idle", "run"})
         TimelineTest::addSequence(s, name, 1.0f, 2, {1}, {{Point3F(0, 0, 0), Point3F(0.1f, 0, 0)}});
   for (TSShape::Sequence& sequence : s.sequences())
      sequence.computeDirtyFlags();
   s.rebuildDerivedData();
   return TSShapeTest::writeShape(s);
}
} // namespace

// A unit type can name a shape object of the scene as its base model. The model then takes its
// shape from that object and its animations from the team's template object, so the two files here
// differ in their sequences alone.
TEST_F(OstrimPlayerObjectTest, AModelCopiedFromABaseModelPlaysTheTemplatesAnimations)
{
   for (const auto& file : {std::pair("shapes/skeleton.dts", false), std::pair("shapes/template.dts", true)})
   {
      game.folder().write(file.first, "");
      std::ofstream(game.native(file.first), std::ios::binary) << skeletonShapeBytes(file.second);
   }
   eval("new TSStatic(BaseUnitShape) { shapeName = \"shapes/skeleton.dts\"; };");
   made.push_back(Sim::lookupObject("BaseUnitShape")->getId());
   // This is the name of the scene object made above and not a path to a file.
   data.baseModel = gInternTable->intern("BaseUnitShape");
   {
      // Without the template the copy stands as it is, with an error line.
      VL2Test::ConsoleCapture capture;
      // Unit 1 is replicated before the template exists. That costs an error line and the
      // animations, but the unit still gets a model.
      addUnit(1, 1);
      replicate();
      EXPECT_TRUE(capture.contains("Failed to find player 1 template"));
      ASSERT_NE(unitModelOf(state->units[0]), nullptr);
      EXPECT_FALSE(unitModelOf(state->units[0])->hasSequence("run"));
   }
   eval("new TSStatic(Player1Template) { shapeName = \"shapes/template.dts\"; };");
   made.push_back(Sim::lookupObject("Player1Template")->getId());
   // The unit's timeline is made before the replication, which then gives it the shape of the new
   // model, so that what the timeline measures is what the model plays.
   Timeline* timeline = manager->addUnitTimeline(*addUnit(2, 1));
   ASSERT_NE(timeline, nullptr);
   replicate();
   OstrimPlayerObject* model = unitModelOf(state->units[1]);
   ASSERT_NE(model, nullptr);
   ASSERT_NE(model->shapeInstance(), nullptr);
   EXPECT_EQ(timeline->shape, model->shapeInstance()->getShape())
       << "the unit's timeline measures with the model";
   EXPECT_TRUE(timeline->shapeOfModel);
   // The path has to be that of the base model. The template lends its sequences to the shape and
   // does not replace it.
   EXPECT_NE(std::string(model->getShapeResource().path().fullPathString().chars()).find("skeleton.dts"),
             std::string::npos)
       << "the base model's own shape";
   EXPECT_TRUE(model->hasSequence("idle")) << "the template's sequences";
   EXPECT_TRUE(model->hasSequence("run"));
}

TEST_F(OstrimPlayerObjectTest, ShapeDumpAndBallBoneSamplesOfTheFirstUnit)
{
   {
      // No unit, then a unit without a model: an error line and nothing printed.
      VL2Test::ConsoleCapture capture;
      // Run once with no unit at all and once with a unit that has no model. Both commands must
      // report that and stop before printing any data.
      eval("dumpAnimData(); testBallage();");
      addUnit(1, 1);
      eval("dumpAnimData(); testBallage();");
      EXPECT_TRUE(capture.contains("dumpAnimData - the first unit has no model with a shape"));
      EXPECT_TRUE(capture.contains("testBallage - the first unit has no model with a shape"));
      EXPECT_TRUE(linesStartingWith(capture, "Ball bone pos:").empty());
      EXPECT_FALSE(capture.contains("OBJECT PROPERTIES"));
   }
   game.folder().write("shapes/unit.dts", "");
   std::ofstream(game.native("shapes/unit.dts"), std::ios::binary) << unitModelShapeBytes();
   GamePlayer* unit = state->units[0];
   OstrimPlayerObject* model = makeModel(unit);
   // The box given by makeModel is replaced with the unit shape, and the set-up that follows makes
   // the instance of it.
   model->setShapeFile("shapes/unit.dts");
   model->finishSetup();
   ASSERT_NE(model->shapeInstance(), nullptr);
   const TSShape& shape = *model->shapeInstance()->getShape();

   VL2Test::ConsoleCapture capture;
   eval("dumpAnimData();");
   for (const char* line :
        {"OBJECT PROPERTIES", "n 'objects': 1", "n nodes: 7", "n meshes: 1",
         "--- NODES:", "Node 4 U_B_Ballpos", "Node 6 Other", "--- SEQUENCES:", "Sequence walk",
         "Number of keyframes: 5", "Duration: 1.000000", "Sequence idle_throw_fast_0l_low"})
      EXPECT_TRUE(capture.containsIgnoringCase(line)) << line;
   // One header line and one distance line for each sequence, counted against the shape so that
   // the loaded file decides the number and not this test.
   EXPECT_EQ(linesStartingWith(capture, "********* ").size(), shape.sequences().size());
   EXPECT_EQ(linesStartingWith(capture, "Loco distance: total: ").size(), shape.sequences().size());
   // "rise" lifts its root past 0.1 game units at its third key (75 ms a key); "walk" never; "walk"
   // travels 0.4 engine units.
   EXPECT_TRUE(capture.contains("data change time: 150.000000"));
   EXPECT_TRUE(capture.contains("data change time: -1.000000"));
   EXPECT_TRUE(capture.contains("Loco distance: total: 4.000000, "));

   // The lines of the dump are dropped, so that the samples counted next come from the second
   // command alone.
   capture.clear();
   eval("testBallage();");
   const std::vector<std::string> samples = linesStartingWith(capture, "Ball bone pos: ");
   ASSERT_EQ(samples.size(), 16u);
   // At rate 0.5 the throw plays 16 ms of its 125 ms keys every 32 ms: the ball node (10 game units
   // a key) rises 0.128 a sample.
   for (S32 i = 0; i < 16; i++)
   {
      char expected[64];
      // Each sample advances 16 of 125 ms, or 0.128 of a key, so the first stands at 0 and the
      // last, number 15, at 1.92.
      std::snprintf(expected, sizeof(expected), "Ball bone pos: 0.000000 0.000000 %f", 0.128 * i);
      EXPECT_EQ(samples[U32(i)], expected);
   }
   model->deleteObject();
}

// The test pose puts every node of every unit model at the same turn and lift; the models' boxes
// follow the nodes when all bounding boxes are updated.
TEST_F(OstrimPlayerObjectTest, TheTestPoseSetsEveryNodeAndTheBoxesFollowOnRequest)
{
   game.folder().write("shapes/unit.dts", "");
   std::ofstream(game.native("shapes/unit.dts"), std::ios::binary) << unitModelShapeBytes();
   addUnit(1, 1);
   addUnit(2, 2);
   // The models are collected because they are deleted at the end of the test, after both checks
   // have gone over them.
   std::vector<OstrimPlayerObject*> models;
   for (GamePlayer* unit : state->units)
   {
      OstrimPlayerObject* model = makeModel(unit);
      model->setShapeFile("shapes/unit.dts");
      model->finishSetup();
      ASSERT_NE(model->shapeInstance(), nullptr);
      models.push_back(model);
   }
   eval("testAnimFrame();");
   const MatrixF pose(EulerAnglesF(0.0f, 0.0f, 1.0f), Point3F(0.0f, 0.0f, 2.0f));
   for (OstrimPlayerObject* model : models)
   {
      const Vector<MatrixF>& nodes = model->shapeInstance()->nodeTransforms();
      ASSERT_FALSE(nodes.empty());
      for (const MatrixF& node : nodes)
         for (U32 i = 0; i < 16; i++)
            EXPECT_NEAR(node[i], pose[i], 1e-6f) << i;
      // Posing the nodes does not touch the box: it still has its height from the set-up and
      // changes only when asked to.
      EXPECT_NE(model->getObjBox().minExtents.z, model->getObjBox().maxExtents.z);
   }
   eval("updateAllBoundingBoxes();");
   for (OstrimPlayerObject* model : models)
   {
      // Every node stands at the one lifted point, so the box shrinks onto it.
      const Box3F& box = model->getObjBox();
      // The nodes stand 2 up in the shape's own space while the box is in object space, so the
      // lift is multiplied by the scale the model is drawn at.
      const F32 lift = 2.0f * model->getRenderScale().z;
      EXPECT_NEAR(box.minExtents.z, lift, 1e-5f);
      EXPECT_NEAR(box.maxExtents.z, lift, 1e-5f);
      EXPECT_NEAR(box.minExtents.x, 0.0f, 1e-5f);
      EXPECT_NEAR(box.maxExtents.x, 0.0f, 1e-5f);
      model->deleteObject();
   }
}

// The avatar is held by a handle and chosen by the prefab name on the unit type. The rows start
// with an empty handle; the part after them changes the name while the handle is still in use.
TEST_F(OstrimPlayerObjectTest, TheAvatarFollowsTheUnitTypesPrefab)
{
   for (const char* prefabName : {"AvatarOne", "AvatarTwo"})
   {
      Prefab* prefab = makePrefab(prefabName);
      addChild<SceneObject>(prefab);
   }
   // A pair is the name of the new row and, after the space, the prefab that supplies it.
   for (const char* pair : {"UnitAvatarOne AvatarOne", "UnitAvatarTwo AvatarTwo"})
   {
      const std::string text(pair);
      const std::string type = text.substr(0, text.find(' '));
      const std::string base = text.substr(text.find(' ') + 1);
      DynamicPrefabRecord record;
      // The first name is the one the row is found by. The other three name the prefab, the same
      // one for each, so whichever of them is used leads to the same content.
      record.names[0] = gInternTable->intern(type.c_str());
      for (U32 i = 1; i < 4; i++)
         record.names[i] = gInternTable->intern(base.c_str());
      manager->registerDynamicPrefab(record);
   }
   // The table is built once the prefabs and the dynamic rows both exist; a row registered later
   // would need another call.
   manager->planElements()->initTypes();
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   const struct
   {
      const char* what;
      const char* prefab;
      bool hidden;
      bool held;
   } rows[] = {
       {"no prefab named", "", false, false},
       {"the type's prefab", "UnitAvatarOne", false, true},
       {"another prefab", "UnitAvatarTwo", false, true},
       {"a name of no type", "NoSuchAvatar", false, false},
       {"the unit hidden by fog", "UnitAvatarOne", true, false},
   };
   for (const auto& row : rows)
   {
      // The handle is emptied first, so an instance found after the update was placed by this row
      // and not kept from the one before.
      model->avatarHandle.detach();
      data.playerPrefab = gInternTable->intern(row.prefab);
      unit->inFogZone = row.hidden;
      model->updateAvatar();
      PFXInstance* avatar = PFXInstance::resolve(model->avatarHandle);
      EXPECT_EQ(avatar != nullptr, row.held) << row.what;
      if (avatar)
      {
         EXPECT_TRUE(avatar->shown) << row.what;
         EXPECT_STREQ(manager->planElements()->typeName(avatar->pool->typeIndex), row.prefab) << row.what;
      }
   }
   // A changed prefab name swaps the instance the handle holds.
   unit->inFogZone = false;
   data.playerPrefab = gInternTable->intern("UnitAvatarOne");
   model->updateAvatar();
   PFXInstance* first = PFXInstance::resolve(model->avatarHandle);
   data.playerPrefab = gInternTable->intern("UnitAvatarTwo");
   model->updateAvatar();
   PFXInstance* second = PFXInstance::resolve(model->avatarHandle);
   ASSERT_NE(second, nullptr);
   EXPECT_NE(first, second);
   EXPECT_STREQ(manager->planElements()->typeName(second->pool->typeIndex), "UnitAvatarTwo");
}

// Places the icons of one unit again and again while its state changes, and tells by null pointers
// and counts which were drawn. The prefabs come first because an icon without a source could not
// be placed and would look like one left out.
TEST_F(OstrimPlayerObjectTest, TheIconsAboveAUnitFollowItsStanceTeamAndSide)
{
   for (const char* prefabName : {"UnitIconDuck", "PlanPlayerUnawareMarker", "GlyphOne", "UnitIconSniper"})
      addChild<SceneObject>(makePrefab(prefabName));
   DynamicPrefabRecord record;
   record.names[0] = gInternTable->intern("PET_GlyphOne");
   for (U32 i = 1; i < 4; i++)
      record.names[i] = gInternTable->intern("GlyphOne");
   manager->registerDynamicPrefab(record);
   manager->planElements()->initTypes();
   // The unit's number is drawn with prefab glyphs. One glyph is enough here: character 49 is the
   // digit 1.
   eval("declarePrefabFont(0, \"49;PET_GlyphOne\", 10);");
   manager->activeTeam = 1;
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   unit->iconType = PET_UnitIconSniper;
   EXPECT_NE(placeUnitIcons(*model).classIcon, nullptr) << "the class icon";
   unit->iconType = 0;
   // Recycling hands the icons of the call before back to their pools, so that each placement
   // starts with them free.
   manager->planElements()->recycleAll();
   EXPECT_EQ(placeUnitIcons(*model).classIcon, nullptr) << "no class";
   // The number is left off only for a side unit of the active team. The enemy sign needs a unit
   // of another team, no transition under way and a unit that has not escaped; the last two rows
   // take away one of these each and keep the number.
   const struct
   {
      const char* what;
      S32 team;
      S32 stance;
      S32 sideStatus;
      bool transition;
      bool escaped;
      bool number, duck, sign;
   } rows[] = {
       {"a standing unit of the active team", 1, 0, 0, false, false, true, false, false},
       {"ducking", 1, 1, 0, false, false, true, true, false},
       {"a side unit of the active team has no number", 1, 0, 1, false, false, false, false, false},
       {"an enemy carries the sign", 2, 0, 0, false, false, true, false, true},
       {"an enemy side unit keeps its number", 2, 0, 1, false, false, true, false, true},
       {"no sign during a transition", 2, 0, 0, true, false, true, false, false},
       {"no sign on an enemy whose model is off the map", 2, 0, 0, false, true, true, false, false},
   };
   for (const auto& row : rows)
   {
      manager->planElements()->recycleAll();
      unit->team = row.team;
      unit->stance = row.stance;
      unit->sideStatus = row.sideStatus;
      gDuringTrans = row.transition;
      unit->escaped = row.escaped;
      const UnitIcons icons = placeUnitIcons(*model);
      EXPECT_EQ(icons.numberGlyphs > 0, row.number) << row.what;
      EXPECT_EQ(icons.stance != nullptr, row.duck) << row.what;
      EXPECT_EQ(icons.enemySign != nullptr, row.sign) << row.what;
   }
   gDuringTrans = false;
   unit->escaped = false;

   // Carried items: an icon for each id that names a mission item, from the item's row and kind.
   addChild<SceneObject>(makePrefab("ItemIconBox"));
   DynamicPrefabRecord itemRecord;
   itemRecord.names[0] = gInternTable->intern("PET_ItemIconBox");
   for (U32 i = 1; i < 4; i++)
      itemRecord.names[i] = gInternTable->intern("ItemIconBox");
   // Registering gives back the index of the new row, which the item then carries as its icon. The
   // table is built again on the next line so that the row gets its source.
   const S32 itemType = manager->registerDynamicPrefab(itemRecord);
   manager->planElements()->initTypes();
   auto* item = new MissionItem();
   item->id = 40;
   item->iconIndex = itemType;
   item->iconKind = 31;
   state->objects.push_back(item);
   unit->carriedItemIds.push_back(40);
   // The second id belongs to no object of the state. It must be passed over without ending the
   // walk or being counted.
   unit->carriedItemIds.push_back(41);
   manager->planElements()->recycleAll();
   EXPECT_EQ(placeUnitIcons(*model).itemIcons, 1u) << "id 41 names nothing";
   // The item is still found but its icon index leads past the table, so the index has to be
   // checked before a row is read.
   item->iconIndex = 100000;
   manager->planElements()->recycleAll();
   EXPECT_EQ(placeUnitIcons(*model).itemIcons, 0u) << "a row past the dynamic ones";
   unit->carriedItemIds.clear();

   // A dead unit shows no overlays at all.
   unit->alive = false;
   const UnitIcons none = placeUnitIcons(*model);
   EXPECT_EQ(none.numberGlyphs, 0u);
   EXPECT_EQ(none.enemySign, nullptr);
   // Fonts are kept outside the fixture, and the one declared here names a row that goes with this
   // test's table.
   clearPrefabFonts();
}

// The icons above a unit are sized in pixels of the plan view at the planning zoom: a 640 x 480
// view showing 300 game units (30 world units) top to bottom gives a pixel 2 / 480 x 30 world
// units, so the 12-pixel class icon is 1.5 units wide and stands half its width right of the
// row's anchor, 16 game units north of the unit. A view twice as tall doubles both.
TEST_F(OstrimPlayerObjectTest, TheClassIconTakesItsPixelSizeFromThePlanningZoom)
{
   addChild<SceneObject>(makePrefab("UnitIconSniper"));
   manager->planElements()->initTypes();
   // The zone lives on this function's stack while the manager keeps its address, so it is taken
   // from the manager again before the test ends. It is larger than both views, so it does not
   // narrow them.
   GameTrigger zone("gameZone", RectF(0, 0, 2000, 2000));
   manager->setGameZoneTrigger(&zone);
   // The view's extent is a global and is kept here to be put back at the end.
   const Point2F savedExtent = planViewExtent();
   setPlanViewExtent(Point2F(640.0f, 480.0f));
   GamePlayer* unit = addUnit(1, 1, Point2F(1000.0f, 1000.0f));
   OstrimPlayerObject* model = makeModel(unit);
   unit->iconType = PET_UnitIconSniper;
   // The unit stands at y = 1000 and the row of icons 16 game units from it, at 984.
   const Point3F anchor = gameToWorldCoordFrom2D(Point2F(1000.0f, 984.0f), true);
   const struct
   {
      F32 viewHeight;
      F32 size;
   } rows[] = {{300.0f, 1.5f}, {600.0f, 3.0f}};
   for (const auto& row : rows)
   {
      PlanningCamera& camera = manager->planningCamera();
      // The rectangle is centred on the unit and 4 / 3 as wide as it is high, like the 640 x 480
      // view: 200 to either side and 150 up and down in the first row. With another shape the
      // camera might have to change the height, which the next check rules out.
      camera.setRect(Point2F(1000.0f - row.viewHeight * 2.0f / 3.0f, 1000.0f - row.viewHeight * 0.5f),
                     Point2F(1000.0f + row.viewHeight * 2.0f / 3.0f, 1000.0f + row.viewHeight * 0.5f));
      ASSERT_FLOAT_EQ(camera.view.height(), row.viewHeight);
      // One pixel is 1.5 / 12 = 0.125 world units in the first row and 0.25 in the second.
      EXPECT_NEAR(manager->pixelsToWorld(1.0f), row.size / 12.0f, 1e-4f);
      manager->planElements()->recycleAll();
      PFXInstance* icon = placeUnitIcons(*model).classIcon;
      ASSERT_NE(icon, nullptr);
      ASSERT_FALSE(icon->objects.empty());
      SceneObject* square = icon->objects[0].get();
      EXPECT_NEAR(square->getScale().x, row.size, 1e-3f) << row.viewHeight;
      const Point3F at = square->getDrawPosition();
      // The icon is placed by its centre, so it stands half its own width to the right of the
      // anchor and its left edge stays at the anchor at either zoom.
      EXPECT_NEAR(at.x, anchor.x + row.size * 0.5f, 1e-3f) << row.viewHeight;
      EXPECT_NEAR(at.y, anchor.y, 1e-3f) << row.viewHeight;
   }
   setPlanViewExtent(savedExtent);
   manager->setGameZoneTrigger(nullptr);
}

// A unit's sweep is drawn by a volume held through the model's handle. The rows check which weapon
// gets which prefab; the rest checks that the built volume is kept between frames and rebuilt when
// the sweep changes.
TEST_F(OstrimPlayerObjectTest, AMinigunOrFlameSweepShowsItsVolume)
{
   OstrimVolumeDisplay* parts[2] = {};
   const char* names[2] = {"WeaponFXMinigunVolume", "WeaponFXFlameVolume"};
   for (U32 i = 0; i < 2; i++)
   {
      // Each prefab holds one volume display, and the one that the placed instance carries is
      // looked for further down.
      parts[i] = addChild<OstrimVolumeDisplay>(makePrefab(names[i]));
      parts[i]->assignInternalName("volume");
   }
   addChild<SceneObject>(makePrefab("UnitIconDuck"));
   manager->planElements()->initTypes();
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   // Gives the row of the held instance, or -1 when the handle is empty or its instance has no
   // pool, so the rows can compare one number.
   auto heldType = [&]
   {
      PFXInstance* instance = PFXInstance::resolve(model->volumeHandle);
      return instance && instance->pool ? S32(instance->pool->typeIndex) : -1;
   };

   EXPECT_FALSE(placeZoneVolume(*model)) << "no sweep";
   unit->meleeVolume.reset(new PolygonSet(GameTest::built({{GameTest::square(0, 0, 100), true}})));
   // The stamp marks this build of the sweep. The display remembers the stamp it was built from
   // and so need not compare polygons.
   unit->meleeVolume->setBuildStamp(7);
   // The rows run in order: the melee strike comes after the flame thrower, so its -1 also shows
   // that the volume held until then was let go.
   const struct
   {
      const char* what;
      S32 kind;
      bool alive;
      bool shown;
      S32 type;
   } rows[] = {
       {"a minigun's sweep", 0, true, true, 133},
       {"a flame thrower's", 1, true, true, 132},
       {"a melee strike has none and lets the last go", 2, true, false, -1},
       {"a dead unit has none", 0, false, false, -1},
   };
   for (const auto& row : rows)
   {
      manager->planElements()->recycleAll();
      unit->meleeStrikes = row.kind;
      unit->alive = row.alive;
      EXPECT_EQ(placeZoneVolume(*model), row.shown) << row.what;
      EXPECT_EQ(heldType(), row.type) << row.what;
   }
   unit->alive = true;
   unit->meleeStrikes = 0;
   ASSERT_TRUE(placeZoneVolume(*model));
   PFXInstance* instance = PFXInstance::resolve(model->volumeHandle);
   ASSERT_NE(instance, nullptr);
   OstrimVolumeDisplay* shown = nullptr;
   for (const SimObjectPtr<SceneObject>& object : instance->objects)
      if (auto* display = dynamic_cast<OstrimVolumeDisplay*>(object.get()))
         shown = display;
   ASSERT_NE(shown, nullptr);
   EXPECT_TRUE(shown->isBuilt());
   EXPECT_EQ(shown->builtStamp(), 7u);
   // Kept from frame to frame, and built again only for another sweep.
   const U32 batches = shown->batches().size();
   // After the pools are recycled the handle still leads to the same instance, so a volume in use
   // is not exchanged from frame to frame.
   manager->planElements()->recycleAll();
   ASSERT_TRUE(placeZoneVolume(*model));
   EXPECT_EQ(PFXInstance::resolve(model->volumeHandle), instance);
   unit->meleeVolume.reset(new PolygonSet(GameTest::built({{GameTest::square(0, 0, 50), true}})));
   // The new sweep has another stamp, and that is what makes the display build again, in place.
   // The number of batches stays the same, so the old ones were replaced and not added to.
   unit->meleeVolume->setBuildStamp(8);
   ASSERT_TRUE(placeZoneVolume(*model));
   EXPECT_EQ(shown->builtStamp(), 8u);
   EXPECT_EQ(shown->batches().size(), batches);
   // Without a sweep nothing is shown and the handle is emptied too, where a held one would leave
   // the last volume standing.
   unit->meleeVolume.reset();
   EXPECT_FALSE(placeZoneVolume(*model));
   EXPECT_FALSE(model->volumeHandle.isAttached());
}

// The zone is a diamond at the end of the aim line, for the present aim or for the last focus
// shot. It shows for a unit that is selected, hovered or whose shot counter runs, and only for a
// focus aim within range.
TEST_F(OstrimPlayerObjectTest, AFocusAimingUnitShowsItsTargetZone)
{
   manager->activeTeam = 1;
   data.focusAimInnerDistY = 40.0f;
   data.focusAimInnerDistX = 20.0f;
   data.maxFocusAimRange = 500.0f;
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   // The aim now runs along +y; the last focus shot ran along +x from elsewhere.
   unit->aimPoint = Point2F(100.0f, 300.0f);
   unit->focusShotFrom = Point2F(50.0f, 50.0f);
   unit->focusShotAt = Point2F(250.0f, 50.0f);
   // The aim ends at (100, 300): 20 to either side of the line gives x = 80 and 120, and 40 along
   // it gives y = 260 and 340. For the shot along x the same distances change places around (250,
   // 50).
   const Point2F aimNow[4] = {{80.0f, 300.0f}, {100.0f, 260.0f}, {120.0f, 300.0f}, {100.0f, 340.0f}};
   const Point2F lastShot[4] = {{250.0f, 70.0f}, {210.0f, 50.0f}, {250.0f, 30.0f}, {290.0f, 50.0f}};
   const ColorF tint = manager->getUnitColour(unit);
   // The unit's colour comes back rounded to steps of 1 / 255, so the expected colour is rounded
   // the same way before it is compared.
   auto byte = [](F32 c) { return std::floor(c * 255.0f + 0.5f) / 255.0f; };
   const ColorF tinted(byte(tint.red), byte(tint.green), byte(tint.blue), byte(tint.alpha));
   const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
   // If the team's colour were white, the rows could not tell the tinted zone from the white one.
   ASSERT_FALSE(tint == white);
   // A running counter turns the zone white. It also brings up the last shot's line, but only
   // while the unit is neither selected nor hovered: the selected row with a counter of 1 keeps
   // the present aim. In the last row the line is 200 long against a range of 150.
   const struct
   {
      const char* what;
      S32 aimMode;
      bool selected, hovered, hidden;
      S32 counter;
      F32 maxRange;
      const Point2F* corners; // null: no zone
      ColorF colour;
   } rows[] = {
       {"selected", 3, true, false, false, 0, 500.0f, aimNow, tinted},
       {"under the mouse", 3, false, true, false, 0, 500.0f, aimNow, tinted},
       {"a focus shot's counter runs", 3, false, false, false, 5, 500.0f, lastShot, white},
       {"selected while the counter runs is white", 3, true, false, false, 1, 500.0f, aimNow, white},
       {"neither selected, hovered nor counting", 3, false, false, false, 0, 500.0f, nullptr, white},
       {"aim tokens hidden", 3, true, false, true, 0, 500.0f, nullptr, white},
       {"a plain aim", 1, true, false, false, 0, 500.0f, nullptr, white},
       {"a direction aim with the counter", 2, false, false, false, 5, 500.0f, nullptr, white},
       {"the line beyond the focus range", 3, true, false, false, 0, 150.0f, nullptr, white},
   };
   for (const auto& row : rows)
   {
      PlanEditor::get().selected.unitId = row.selected ? 1 : -1;
      PlanEditor::get().mouseOverSelected.unitId = row.hovered ? 1 : -1;
      PlanEditor::get().hideAimToken = row.hidden;
      unit->aimMode = row.aimMode;
      unit->focusShotDisplayTicks = row.counter;
      data.maxFocusAimRange = row.maxRange;
      // The pool is emptied so that the list below holds this row's zone or nothing.
      manager->releaseOverlayRenders();
      EXPECT_EQ(placeTargetZone(*model), row.corners != nullptr) << row.what;
      const auto& zones = manager->overlayRenders()->targetZones.activeList();
      ASSERT_EQ(zones.size(), row.corners ? 1u : 0u) << row.what;
      if (!row.corners)
         continue;
      const PlayerTargetZoneRender::Params& params = zones[0]->params();
      for (U32 k = 0; k < 4; k++)
      {
         // The corners are worked out in game units and handed to the overlay in world units.
         const Point2F expected = gameToWorldCoord2D(row.corners[k], true);
         EXPECT_NEAR(params.corners[k].x, expected.x, 1e-4f) << row.what << " corner " << k;
         EXPECT_NEAR(params.corners[k].y, expected.y, 1e-4f) << row.what << " corner " << k;
      }
      EXPECT_NEAR(params.colour.red, row.colour.red, 1e-6f) << row.what;
      EXPECT_NEAR(params.colour.green, row.colour.green, 1e-6f) << row.what;
      EXPECT_NEAR(params.colour.blue, row.colour.blue, 1e-6f) << row.what;
      EXPECT_NEAR(params.colour.alpha, row.colour.alpha, 1e-6f) << row.what;
      EXPECT_EQ(params.lineWidth, 0.2f) << row.what;
   }
   PlanEditor::get().hideAimToken = false;
   data.maxFocusAimRange = 500.0f;

   // The frame's update draws it too, also for a unit whose other overlays are off.
   PlanEditor::get().selected.unitId = 1;
   unit->aimMode = 3;
   unit->focusShotDisplayTicks = 0;
   // With the plan display off, the unit's other overlays are not drawn. The zone must be placed
   // all the same, now by the model's update and not by a direct call.
   gRenderPlanStuff = false;
   manager->releaseOverlayRenders();
   model->updateDisplay();
   EXPECT_EQ(manager->overlayRenders()->targetZones.activeList().size(), 1u);
   gRenderPlanStuff = true;
}

TEST_F(OstrimPlayerObjectTest, ATargetZoneOfAnAimWithoutLengthCollapsesOntoItsEnd)
{
   Point2F corners[4];
   // Start and end are the same point, so the line has no direction and normalising it would
   // divide by zero. The corners must come out as the end point itself, exactly and not as NaN.
   targetZoneCorners(Point2F(10.0f, 10.0f), Point2F(10.0f, 10.0f), 40.0f, 20.0f, corners);
   for (const Point2F& corner : corners)
   {
      EXPECT_EQ(corner.x, 10.0f);
      EXPECT_EQ(corner.y, 10.0f);
   }
}

// The icon beside a unit tells what it does on meeting an enemy. Engaging without stopping has no
// icon, and three conditions hide it altogether: the unit type's flag, a side unit and a unit that
// already has a target.
TEST_F(OstrimPlayerObjectTest, TheOrderIconShowsWhatTheUnitDoesOnSight)
{
   for (const char* prefabName : {"UnitIconContinue", "UnitIconContinueAndStop"})
      addChild<SceneObject>(makePrefab(prefabName));
   manager->planElements()->initTypes();
   manager->activeTeam = 1;
   GamePlayer* unit = addUnit(1, 1);
   // This enemy gives the target id 2 of the last row a unit to name.
   addUnit(2, 2, Point2F(300.0f, 100.0f));
   OstrimPlayerObject* model = makeModel(unit);
   const struct
   {
      const char* what;
      S32 engageOnSight;
      bool stopOnEngage, suppressed, sideUnit, target;
      S32 type; // -1: no icon
   } rows[] = {
       {"continue on sight", 0, false, false, false, false, S32(kUnitIconContinueType)},
       {"engage and stop", 1, true, false, false, false, S32(kUnitIconContinueAndStopType)},
       {"engage on sight", 1, false, false, false, false, -1},
       {"the type hides the icon", 0, false, true, false, false, -1},
       {"a side unit", 0, false, false, true, false, -1},
       {"a unit with a target", 0, false, false, false, true, -1},
   };
   for (const auto& row : rows)
   {
      manager->planElements()->recycleAll();
      unit->engageOnSight = row.engageOnSight;
      unit->planFlags.stopOnEngage = row.stopOnEngage;
      data.hideOrderIcon = row.suppressed;
      unit->sideStatus = row.sideUnit ? 1 : 0;
      // An id of 0 stands for no target, which is why the units here count from 1.
      unit->targetId = row.target ? 2 : 0;
      const UnitIcons icons = placeUnitIcons(*model);
      const S32 type =
          icons.orderState && icons.orderState->pool ? S32(icons.orderState->pool->typeIndex) : -1;
      EXPECT_EQ(type, row.type) << row.what;
   }
   data.hideOrderIcon = false;
}

TEST_F(OstrimPlayerObjectTest, TheReticleShowsForDuellingWeaponsOfTheSelectedOrHoveredUnit)
{
   // The reticle part gets an internal name because it is fetched from the placed instance by that
   // name later, to read its lengths.
   addChild<PlayerReticleObject>(makePrefab("UnitTargetReticle"))->assignInternalName("reticle");
   for (const char* prefabName : {"UnitStatusIconFocus", "UnitStatusIconCover", "UnitStatusIconHaveTarget"})
      addChild<SceneObject>(makePrefab(prefabName));
   manager->planElements()->initTypes();
   manager->activeTeam = 1;
   GamePlayer* unit = addUnit(1, 1);
   addUnit(2, 2, Point2F(300.0f, 100.0f));
   OstrimPlayerObject* model = makeModel(unit);

   // Only the weapons that stop to duel carry a reticle.
   PlanEditor::get().selected.unitId = 1;
   const S32 duelling[] = {2, 3, 7, 9, 10, 12, 13, 14, 15, 19, 20};
   // Goes through all weapon types from 0 to 20, so a type that wrongly gained a reticle fails as
   // surely as one that lost it.
   for (S32 weapon = 0; weapon <= 20; weapon++)
   {
      manager->planElements()->recycleAll();
      data.weaponTypeValue = weapon;
      const bool expected = std::find(std::begin(duelling), std::end(duelling), weapon) != std::end(duelling);
      EXPECT_EQ(placeUnitIcons(*model).reticle != nullptr, expected) << "weapon " << weapon;
   }
   // From here on the weapon is one that has a reticle, so the rows depend on selection and fog
   // alone.
   data.weaponTypeValue = GPWT_Sniper;
   const struct
   {
      const char* what;
      bool selected, hovered, fog, debugFog;
      bool shown;
   } rows[] = {
       {"selected", true, false, false, false, true},
       {"under the mouse", false, true, false, false, true},
       {"neither", false, false, false, false, false},
       {"hidden by fog", true, false, true, false, false},
       {"in fog with fog debugging", true, false, true, true, true},
   };
   for (const auto& row : rows)
   {
      manager->planElements()->recycleAll();
      PlanEditor::get().selected.unitId = row.selected ? 1 : -1;
      PlanEditor::get().mouseOverSelected.unitId = row.hovered ? 1 : -1;
      unit->inFogZone = row.fog;
      gDebugFogOfWar = row.debugFog;
      EXPECT_EQ(placeUnitIcons(*model).reticle != nullptr, row.shown) << row.what;
   }
   unit->inFogZone = false;
   gDebugFogOfWar = false;
   PlanEditor::get().mouseOverSelected.unitId = -1;
   PlanEditor::get().selected.unitId = 1;

   // The three values of the reticle: the stroke length and the two rings, the shown aim times
   // over the type's reticle time across half the size.
   const F32 size = 8.0f;
   // The rings are the aim time over (base + 1.5 x spread), times half the size, 4. A base of 0
   // and a spread of 1000 give 1500, so 750 comes out at 2 and 300 at 0.8. A base of 500 and a
   // spread of 200 give 800, and 1600 comes out at 8, past the half size, so there is no upper
   // limit. A sum of zero or below, as -600 + 150, puts both rings at 0 and avoids the division.
   const struct
   {
      const char* what;
      F32 base, spread, aim, floor;
      F32 ring1, ring2;
   } values[] = {
       {"the default reticle time", 0.0f, 1000.0f, 750.0f, 300.0f, 750.0f / 1500.0f * 4.0f,
        300.0f / 1500.0f * 4.0f},
       {"no reticle time keeps the rings at the centre", 0.0f, 0.0f, 750.0f, 300.0f, 0.0f, 0.0f},
       {"a base and a spread", 500.0f, 200.0f, 1600.0f, 0.0f, 1600.0f / 800.0f * 4.0f, 0.0f},
       {"a negative reticle time too", -600.0f, 100.0f, 750.0f, 300.0f, 0.0f, 0.0f},
   };
   for (const auto& row : values)
   {
      manager->planElements()->recycleAll();
      data.reticleAimBase = row.base;
      data.reticleAimSpread = row.spread;
      unit->displayTta = row.aim;
      unit->displayTtaFloor = row.floor;
      const UnitReticleDraw drawn = unit->drawReticle(Point3F(1.0f, 2.0f, 3.0f), size);
      ASSERT_NE(drawn.reticle, nullptr) << row.what;
      auto* part = dynamic_cast<PlayerReticleObject*>(drawn.reticle->findMember("reticle"));
      ASSERT_NE(part, nullptr) << row.what;
      EXPECT_FLOAT_EQ(part->lineLength, 0.3f) << row.what;
      EXPECT_FLOAT_EQ(part->lineDist1, row.ring1) << row.what;
      EXPECT_FLOAT_EQ(part->lineDist2, row.ring2) << row.what;
      EXPECT_EQ(part->transformRef().getPosition(), Point3F(1.0f, 2.0f, 3.0f)) << row.what;
   }
   // The unit type is shared with the rest of this test, so its reticle times go back to 0 and
   // 1000 before the status icons are checked.
   data.reticleAimBase = 0.0f;
   data.reticleAimSpread = 1000.0f;

   // The status icon beside it: focus aim first, then cover, else a plain target.
   const struct
   {
      const char* what;
      bool target;
      F32 focus, cover;
      S32 type;
   } statuses[] = {
       {"focus aim", true, 0.3f, 0.5f, S32(kUnitStatusFocusType)},
       {"in cover", true, 1.0f, 0.5f, S32(kUnitStatusCoverType)},
       {"a plain target", true, 1.0f, 0.0f, S32(kUnitStatusHaveTargetType)},
       {"no target", false, 0.3f, 0.5f, -1},
   };
   for (const auto& row : statuses)
   {
      manager->planElements()->recycleAll();
      unit->targetId = row.target ? 2 : 0;
      unit->aimMultiplier = row.focus;
      unit->targetCover = row.cover;
      const UnitReticleDraw drawn = unit->drawReticle(Point3F(1.0f, 2.0f, 3.0f), size);
      const S32 type =
          drawn.statusIcon && drawn.statusIcon->pool ? S32(drawn.statusIcon->pool->typeIndex) : -1;
      EXPECT_EQ(type, row.type) << row.what;
      if (!drawn.statusIcon || drawn.statusIcon->objects.empty())
         continue;
      // Beside the reticle by its size, turned half a turn about z.
      const MatrixF placed = drawn.statusIcon->objects[0]->transformRef();
      // The reticle is at (1, 2, 3) and its size is 8, so the icon stands at x = 9 with y and z
      // unchanged. A half turn about z reverses the x axis, hence -1 in the first column.
      const Point3F at = placed.getPosition();
      EXPECT_NEAR(at.x, 1.0f + size, 1e-5f) << row.what;
      EXPECT_NEAR(at.y, 2.0f, 1e-5f) << row.what;
      EXPECT_NEAR(at.z, 3.0f, 1e-5f) << row.what;
      const Point3F across = placed.getColumn(0);
      EXPECT_NEAR(across.x, -1.0f, 1e-5f) << row.what;
      EXPECT_NEAR(across.y, 0.0f, 1e-5f) << row.what;
   }
   unit->targetId = 0;
   unit->aimMultiplier = 1.0f;
   unit->targetCover = 0.0f;

   // Neither reticle nor status for a unit that is not shown.
   unit->visible = false;
   const UnitReticleDraw hidden = unit->drawReticle(Point3F(1.0f, 2.0f, 3.0f), size);
   EXPECT_EQ(hidden.reticle, nullptr);
   EXPECT_EQ(hidden.statusIcon, nullptr);
   unit->visible = true;
}

// Puts three questions to the same state: whether the model is visible, whether its overlays show,
// and whether the unit counts as displayed. The last two must agree, and they are stricter than
// the first.
TEST_F(OstrimPlayerObjectTest, AUnitIsSeenUnlessFoggedOutOfFocusDeactivatedOrGone)
{
   GamePlayer* unit = addUnit(1, 1);
   GamePlayer* teammate = addUnit(2, 1, Point2F(160.0f, 100.0f));
   GamePlayer* enemy = addUnit(3, 2, Point2F(220.0f, 100.0f));
   OstrimPlayerObject* model = makeModel(unit);
   PlanEditor& editor = PlanEditor::get();
   // Focus hides the selected unit's teammates only: with an enemy selected this unit stays
   // visible, and so it does when the focus is on itself. A deactivated unit is visible only
   // before play and with the playback at 0, both at once. One that left the map is not visible
   // even then.
   const struct
   {
      const char* what;
      std::function<void()> set;
      bool visible;
   } rows[] = {
       {"in plain view", [] {}, true},
       {"hidden by fog", [&] { unit->inFogZone = true; }, false},
       {"fog while fog is debugged",
        [&]
        {
           unit->inFogZone = true;
           gDebugFogOfWar = true;
        },
        true},
       {"focus on a teammate",
        [&]
        {
           editor.onlySelected = true;
           editor.selected.unitId = teammate->id;
        },
        false},
       {"focus on itself",
        [&]
        {
           editor.onlySelected = true;
           editor.selected.unitId = unit->id;
        },
        true},
       {"focus on an enemy",
        [&]
        {
           editor.onlySelected = true;
           editor.selected.unitId = enemy->id;
        },
        true},
       {"a teammate selected without focus", [&] { editor.selected.unitId = teammate->id; }, true},
       {"deactivated", [&] { unit->setActivation(true); }, false},
       {"deactivated before play",
        [&]
        {
           unit->setActivation(true);
           manager->prePlay = true;
        },
        true},
       {"deactivated before play, the playback past 0",
        [&]
        {
           unit->setActivation(true);
           manager->prePlay = true;
           manager->playbackTime = 1.0f;
        },
        false},
       {"deactivated, the playback at 0 but not before play",
        [&]
        {
           unit->setActivation(true);
           manager->playbackTime = 0.0f;
        },
        false},
       {"left the map", [&] { unit->exitMap(); }, false},
       {"left the map before play",
        [&]
        {
           unit->exitMap();
           manager->prePlay = true;
        },
        false},
   };
   for (const auto& row : rows)
   {
      // Everything the rows touch is put back, including deactivated and escaped, which
      // setActivation and exitMap set, so each row starts from a unit in plain view.
      manager->prePlay = false;
      manager->playbackTime = 0.0f;
      unit->inFogZone = false;
      gDebugFogOfWar = false;
      unit->deactivated = unit->escaped = false;
      editor.onlySelected = false;
      editor.selected.reset();
      row.set();
      EXPECT_EQ(model->ownerVisible(), row.visible) << row.what;
      // The overlays make the same tests and more: never for a hidden unit.
      EXPECT_EQ(model->showsOverlays(), row.visible && !unit->deactivated) << row.what;
      EXPECT_EQ(unit->isDisplayed(), model->showsOverlays()) << row.what;
   }
   manager->prePlay = false;
   manager->playbackTime = 0.0f;
   editor.onlySelected = false;
   gDebugFogOfWar = false;
}

// The avatar icon is a single prefab whose texture is set from the unit type, unlike the class
// icon, which has a prefab for each class. An empty name gives no icon at all.
TEST_F(OstrimPlayerObjectTest, TheAvatarIconShowsTheUnitTypesIconUnderTheUnit)
{
   addChild<OstrimOrderDisplay>(makePrefab("PlanPlayerAvatar"));
   manager->planElements()->initTypes();
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   const struct
   {
      const char* what;
      const char* icon;
      bool alive;
      bool shown;
   } rows[] = {
       {"no icon named", "", true, false},
       {"the type's icon", "art/icons/sniper", true, true},
       {"a dead unit shows no overlays", "art/icons/sniper", false, false},
   };
   for (const auto& row : rows)
   {
      manager->planElements()->recycleAll();
      data.icon = gInternTable->intern(row.icon);
      unit->alive = row.alive;
      PFXInstance* avatar = placeUnitIcons(*model).avatarIcon;
      // Fatal on a mismatch, so that the lines after it can rely on the pointer being set exactly
      // when the row expects an icon.
      ASSERT_EQ(avatar != nullptr, row.shown) << row.what;
      if (!avatar)
         continue;
      EXPECT_TRUE(avatar->shown) << row.what;
      EXPECT_EQ(avatar->pool->typeIndex, kPlayerAvatarType) << row.what;
      ASSERT_FALSE(avatar->objects.empty()) << row.what;
      auto* display = dynamic_cast<OstrimOrderDisplay*>(avatar->objects[0].get());
      ASSERT_NE(display, nullptr) << row.what;
      EXPECT_STREQ(display->textureName(), row.icon) << row.what;
      // At the unit's own place on the map, not in the icon row above it.
      const Point3F at = gameToWorldCoordFrom2D(unit->getPosition(), true);
      EXPECT_NEAR((display->transformRef().getPosition() - at).len(), 0.0f, 1e-4f) << row.what;
   }
}

// The model's update ends a muzzle effect unless the hold flag is set or the timer is above 0. For
// a dead or deactivated unit the update does not get that far, so the effect stays.
TEST_F(OstrimPlayerObjectTest, AMuzzleEffectStopsAtTheNextUpdateUnlessHeldOrTimed)
{
   // A minimal effect file with one emitter, so that the script call starts something that can be
   // seen to stop.
   writeEffect("muzzleBurst", "psb 1\nrate 10\nlife 1\n");
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   const struct
   {
      const char* what;
      bool hold;
      F32 timer;
      bool alive;
      bool deactivated;
      bool kept;
   } rows[] = {
       {"neither held nor timed", false, 0.0f, true, false, false},
       {"held", true, 0.0f, true, false, true},
       {"time left on the timer", false, 40.0f, true, false, true},
       {"a timer run out below zero", false, -5.0f, true, false, false},
       {"a dead unit keeps its effect", false, 0.0f, false, false, true},
       {"so does a deactivated one", false, 0.0f, true, true, true},
   };
   for (const auto& row : rows)
   {
      unit->alive = true;
      unit->deactivated = false;
      // The effect of the row before is let go first, so the instance resolved below was started
      // by this row's call.
      model->muzzleHandle.detach();
      eval("setPlayerMuzzleEffect(1, \"muzzleBurst\");");
      PFXInstance* instance = PFXInstance::resolve(model->muzzleHandle);
      ASSERT_NE(instance, nullptr) << row.what;
      ASSERT_FALSE(instance->emitters.empty()) << row.what;
      // The particle system is fetched before the update. Afterwards the handle may be empty, and
      // there would be no way left to ask whether the particles stopped.
      FrkEmitterInstance* system = instance->emitters[0]->particleSystem();
      ASSERT_NE(system, nullptr) << row.what;
      EXPECT_TRUE(system->isEmitting()) << row.what;
      model->muzzleHold = row.hold;
      model->muzzleTimer = row.timer;
      unit->alive = row.alive;
      unit->deactivated = row.deactivated;
      // The flags are set after the effect has started and before this call, which is where the
      // choice between keeping and stopping it is made.
      model->updateDisplay();
      EXPECT_EQ(model->muzzleHandle.isAttached(), row.kept) << row.what;
      EXPECT_EQ(system->isEmitting(), row.kept) << row.what;
      // In the rows that keep their effect it is still running, so it is stopped here before the
      // next row starts another.
      instance->stopEmitters();
   }
   model->muzzleHold = false;
   model->muzzleTimer = 0.0f;
   unit->alive = true;
   unit->deactivated = false;
}

TEST_F(OstrimPlayerObjectTest, AMuzzleEffectTakesTheGivenGainOrKeepsTheEmittersOwn)
{
   writeEffect("muzzleGlow", "psb 1\nrate 10\nlife 1\n");
   GamePlayer* unit = addUnit(1, 1);
   OstrimPlayerObject* model = makeModel(unit);
   // A gain of -1 and a missing gain are not the same: -1 keeps the value the emitter was made
   // with, while leaving it out sets 1. A given value is used as it stands.
   const struct
   {
      const char* what;
      const char* call;
      F32 gain; // below 0: the emitter's own gain
   } rows[] = {
       {"a given gain", "setPlayerMuzzleEffect(1, \"muzzleGlow\", 0.25);", 0.25f},
       {"gain -1", "setPlayerMuzzleEffect(1, \"muzzleGlow\", -1);", -1.0f},
       {"no gain given", "setPlayerMuzzleEffect(1, \"muzzleGlow\");", 1.0f},
   };
   for (const auto& row : rows)
   {
      model->muzzleHandle.detach();
      eval(row.call);
      PFXInstance* instance = PFXInstance::resolve(model->muzzleHandle);
      ASSERT_NE(instance, nullptr) << row.what;
      ASSERT_FALSE(instance->emitters.empty()) << row.what;
      for (const SimObjectPtr<ForkParticleEmitterNode>& emitter : instance->emitters)
      {
         ForkParticleEmitterNode* node = emitter.get();
         ASSERT_NE(node, nullptr) << row.what;
         // The emitter's own gain is asked for instead of written here, since it comes from the
         // node's defaults and not from this test.
         const F32 expected = row.gain >= 0.0f ? row.gain : node->defaultEmissionGain();
         EXPECT_FLOAT_EQ(node->emissionGain(), expected) << row.what;
         // Set for all three calls, whatever the gain: a muzzle effect runs until it is told to
         // stop.
         EXPECT_TRUE(node->waitUntilStop()) << row.what;
      }
      instance->stopEmitters();
   }
   model->muzzleHandle.detach();
}

TEST_F(OstrimPlayerObjectTest, ScriptsReadTheCooldownColours)
{
   const struct
   {
      const char* name;
      ColorF colour;
   } rows[] = {
       {"$gDazedCooldownColor", ColorF(1.0f, 0.2f, 0.2f, 1.0f)},
       {"$gInvulCooldownColor", ColorF(0.2f, 1.0f, 0.2f, 1.0f)},
   };
   for (const auto& row : rows)
   {
      // The colour reaches scripts as text of four numbers, so it is read back from the returned
      // string. The count from sscanf makes sure that none is missing before they are compared.
      const std::string text = eval((std::string("return ") + row.name + ";").c_str());
      F32 r = -1, g = -1, b = -1, a = -1;
      ASSERT_EQ(std::sscanf(text.c_str(), "%f %f %f %f", &r, &g, &b, &a), 4) << row.name << ": " << text;
      EXPECT_FLOAT_EQ(r, row.colour.red) << row.name;
      EXPECT_FLOAT_EQ(g, row.colour.green) << row.name;
      EXPECT_FLOAT_EQ(b, row.colour.blue) << row.name;
      EXPECT_FLOAT_EQ(a, row.colour.alpha) << row.name;
   }
   // A script's colour sticks.
   eval("$gDazedCooldownColor = \"0.5 0.5 0 1\";");
   // Word 2, counted from 0, is the blue part. It was 0.2 and now reads 0, so the script's value
   // has replaced the built-in one.
   EXPECT_EQ(eval("return getWord($gDazedCooldownColor, 2);"), "0");
   // The colour is a global that the game reads too, so its first value is written back for the
   // tests that follow.
   eval("$gDazedCooldownColor = \"1 0.2 0.2 1\";");
}
