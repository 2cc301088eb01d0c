// A prepared outcome on screen: a played turn of walkers replicated into the scene with box models, its
// outcome prepared, and the outcome clock set to three times. At each the frame advance puts every unit's
// model where its timeline's move program has the unit at the dilated outcome time, and the world
// view rendered through the OpenGL device from above the unit shows the model there and background
// around it. The models move between the three times; the match's hash is the one it had before.

#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/gameVolume.h"
#include "core/strings/internTable.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/matchSceneGLFixture.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/timeline/outcomePrep.h"
#include "game/timeline/timeline.h"
#include "game/timeline/unitShapeFixture.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "scene/sceneManager.h"
#include "support/testPaths.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

namespace
{
class OutcomePlaybackGLTest : public MatchSceneTest::MatchSceneGLFixture
{
protected:
   void SetUp() override
   {
      MatchSceneGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      // The units' model: a white cube drawn unlit.
      SimTest::make<SimGroup>("MaterialCleanup");
      flatMaterial("UnitWhite", ColorF(1, 1, 1, 1));
      MaterialManager::get()->bindTextureToMaterial("cubeMat", "UnitWhite");
      game.folder().write("shapes/unit.dts", "");
      std::ofstream(game.native("shapes/unit.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeCubeShape());
      mPlanningCam = gUsePlanningCam;
      gUsePlanningCam = false;
   }
   void TearDown() override
   {
      gUsePlanningCam = mPlanningCam;
      MatchSceneGLFixture::TearDown();
   }

   /// The world seen from 10 units above the point: the window spans 10 units each way around it.
   std::unique_ptr<GBitmap> renderAround(const Point2F& centre)
   {
      MatrixF view;
      view.setRow(0, Point3F(1, 0, 0));
      view.setRow(1, Point3F(0, 0, -1));
      view.setRow(2, Point3F(0, 1, 0));
      view.setPosition(Point3F(-centre.x, 10, -centre.y));
      mDevice->setWorldMatrix(view);
      mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      return renderFrame(
          [&](SceneRenderState* frame)
          {
             for (GamePlayer* unit : mUnits)
                if (OstrimPlayerObject* model = unitModelOf(unit))
                   model->submitRenderInstances(frame);
          });
   }

   static bool lit(GBitmap* frame, const Point2I& pixel)
   {
      const U8* rgb = frame->getAddress(U32(pixel.x), U32(pixel.y));
      return rgb[0] + rgb[1] + rgb[2] > 0;
   }

   Vector<GamePlayer*> mUnits;
   bool mPlanningCam = false;
};
} // namespace

TEST_F(OutcomePlaybackGLTest, TheModelsStandWhereTheTimelinesHaveThemAtThreeOutcomeTimes)
{
   GameTest::TurnReplayOptions options;
   options.levelPath = VL2Test::fixturePath("/game/turnReplayLevel.txt");
   options.folder = "game:";
   options.seed = 31;
   options.turns = 2;
   options.turnLength = 1600;
   GameTest::TurnReplay replay(options);
   ASSERT_TRUE(replay.start()) << replay.error();
   replay.playLive();
   DedavudeZozoroz& match = *replay.manager();
   TurnState* state = match.getTurnState();
   SimGroup* mission = new SimGroup();
   ASSERT_TRUE(mission->registerWithSimNamed("MissionGroup"));
   // Every unit model made while the test runs is the box, also those the preparation makes again.
   const MatchSceneTest::LivingUnitsModel box("shapes/unit.dts");
   match.replicateEncounter();
   // The timelines build from a unit shape and animation variants of known motion.
   std::unique_ptr<TSShape> shape = TimelineTest::makeVariantShape();
   PlayerAnimData animations;
   TimelineTest::fillVariantAnimData(animations);
   for (Timeline* timeline : match.timelines())
   {
      timeline->shape = shape.get();
      timeline->animData = &animations;
   }
   // The match stands at the start of the last turn played, as a loaded turn does before its
   // outcome is watched.
   match.setPlaybackTime(F32(options.turnLength));
   const U64 hash = match.matchHash();
   const F32 standing = match.playbackTime;
   ASSERT_TRUE(prepareOutcomeTimelines(match));
   EXPECT_EQ(match.matchHash(), hash);
   EXPECT_EQ(match.playbackTime, standing);
   // The seek and the preparation rebuilt the running state: the one read above is gone.
   state = match.getTurnState();
   ASSERT_EQ(match.timelines().size(), state->units.size());

   match.advanceTime(0.0f);
   mUnits = state->units;
   // Cubes of two world units, a few pixels wide from 10 above.
   for (GamePlayer* unit : mUnits)
      if (OstrimPlayerObject* model = unitModelOf(unit))
         model->setScale(Point3F(20.0f, 20.0f, 20.0f));
   Point2F seen[3][8];
   const F32 times[3] = {0.0f, 600.0f, 1200.0f};
   for (S32 k = 0; k < 3; k++)
   {
      Con::evaluateScript(("doSetOutcomeTime(" + std::to_string(times[k]) + ");").c_str());
      match.advanceTime(0.0f);
      const F32 t = match.getDilatedOutcomeTime();
      U32 i = 0;
      for (GamePlayer* unit : state->units)
      {
         OstrimPlayerObject* model = unitModelOf(unit);
         ASSERT_NE(model, nullptr);
         const Timeline* timeline = match.getTimelineById(unit->id);
         ASSERT_NE(timeline, nullptr);
         ASSERT_FALSE(timeline->moveProgram.empty());
         const Point3F expected =
             gameToWorldCoordFrom2D(Timeline::sampleMoveKeys(timeline->moveProgram, t, false), true);
         const Point3F at = model->getRenderTransform().getPosition();
         const Point3F live = gameToWorldCoordFrom2D(unit->getPosition(), true);
         EXPECT_NEAR(at.x, expected.x, 1e-3f) << unit->id << " at " << times[k] << " live " << live.x << " "
                                              << live.y << " replicating " << match.isReplicating();
         EXPECT_NEAR(at.y, expected.y, 1e-3f) << unit->id << " at " << times[k];
         seen[k][i++ % 8] = Point2F(at.x, at.y);
         // From above the model: the model at the centre, the background at the corner.
         ASSERT_FALSE(model->isMarkedHidden()) << unit->id;
         std::unique_ptr<GBitmap> frame = renderAround(Point2F(at.x, at.y));
         ASSERT_NE(frame, nullptr);
         EXPECT_TRUE(lit(frame.get(), Point2I(32, 32))) << unit->id << " at " << times[k];
         EXPECT_FALSE(lit(frame.get(), Point2I(1, 1))) << unit->id << " at " << times[k];
      }
   }
   // The walkers walk: where the outcome shows them changes with its time.
   F32 moved = 0.0f;
   for (U32 u = 0; u < mUnits.size() && u < 8; u++)
      moved += (seen[2][u] - seen[0][u]).len();
   EXPECT_GT(moved, 1.0f);
   match.resetReplicatedEncounter();
   mission->deleteObject();
}

// The models play what their timelines have in force: with a unit model carrying the timelines'
// animations, at two outcome times every model's first thread runs the animation of the event in
// force at that time, at that animation's own time; the animations shown change between the times.
TEST_F(OutcomePlaybackGLTest, TheModelsPlayTheirTimelinesAnimationsAtTwoOutcomeTimes)
{
   // The timelines measure on the variant unit shape; the model is the cube carrying the variant
   // animations by name and length.
   std::unique_ptr<TSShape> shape = TimelineTest::makeVariantShape();
   std::unique_ptr<TSShape> cube = TSShapeTest::makeCubeShape();
   for (const TSShape::Sequence& sequence : shape->sequences())
      if (sequence.numKeyframes > 0)
         TimelineTest::addSequence(*cube, shape->nameAt(sequence.nameIndex), sequence.duration,
                                   sequence.numKeyframes, {0},
                                   {std::vector<Point3F>(U32(sequence.numKeyframes), Point3F(0, 0, 0))});
   const std::string bytes = TSShapeTest::writeShape(*cube);
   ASSERT_NE(TSShapeTest::readShape(bytes), nullptr);
   std::ofstream(game.native("shapes/unit.dts"), std::ios::binary | std::ios::trunc) << bytes;
   GameTest::TurnReplayOptions options;
   options.levelPath = VL2Test::fixturePath("/game/turnReplayLevel.txt");
   options.folder = "game:";
   options.seed = 31;
   options.turns = 2;
   options.turnLength = 1600;
   GameTest::TurnReplay replay(options);
   ASSERT_TRUE(replay.start()) << replay.error();
   replay.playLive();
   DedavudeZozoroz& match = *replay.manager();
   SimGroup* mission = new SimGroup();
   ASSERT_TRUE(mission->registerWithSimNamed("MissionGroup"));
   const MatchSceneTest::LivingUnitsModel animated("shapes/unit.dts");
   match.replicateEncounter();
   PlayerAnimData animations;
   TimelineTest::fillVariantAnimData(animations);
   for (Timeline* timeline : match.timelines())
   {
      timeline->shape = shape.get();
      timeline->animData = &animations;
   }
   match.setPlaybackTime(F32(options.turnLength));
   ASSERT_TRUE(prepareOutcomeTimelines(match));
   TurnState* state = match.getTurnState();
   match.advanceTime(0.0f);

   std::map<S32, std::string> shown[2];
   const F32 times[2] = {100.0f, 1100.0f};
   U32 posed = 0;
   for (S32 k = 0; k < 2; k++)
   {
      Con::evaluateScript(("doSetOutcomeTime(" + std::to_string(times[k]) + ");").c_str());
      match.advanceTime(0.0f);
      const F32 t = match.getDilatedOutcomeTime();
      for (GamePlayer* unit : state->units)
      {
         OstrimPlayerObject* model = unitModelOf(unit);
         ASSERT_NE(model, nullptr);
         const Timeline* timeline = match.getTimelineById(unit->id);
         ASSERT_NE(timeline, nullptr);
         const AnimProgramEvent* event = timeline->eventAt(t);
         if (!event)
            continue;
         const AnimSource& source = event->firstSource();
         ASSERT_TRUE(source.name && model->hasSequence(source.name)) << unit->id << " " << source.name;
         SequenceInfo info;
         ASSERT_TRUE(timeline->sequenceInfo(source.name, info));
         const F32 seconds = event->animTimeAt(info, t - event->time, source, 0.0f, false) * 0.001f;
         EXPECT_STREQ(model->threadSequenceName(0), source.name) << unit->id << " at " << times[k];
         EXPECT_NEAR(model->threadTime(0), seconds, 1e-3f) << unit->id << " at " << times[k];
         shown[k][unit->id] = std::string(source.name) + " " + std::to_string(model->threadTime(0));
         posed++;
      }
   }
   EXPECT_GT(posed, 2u);
   EXPECT_NE(shown[0], shown[1]);
   match.resetReplicatedEncounter();
   mission->deleteObject();
}
