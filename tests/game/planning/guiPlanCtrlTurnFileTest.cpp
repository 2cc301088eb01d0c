// The plan view's edits are plan data like any other: at the first planning time of a match the
// player drags through the plan view (a leg split into a new waypoint, dragged on, and a waypoint
// dropped elsewhere) and the turn file is written. The match loaded from that file re-simulates the
// planned turn to the live play's state hash at every tick, and the whole match, live, from the file
// and saved and loaded at its end, is that of the same edits made by direct plan calls.

#include "game/planning/guiPlanCtrl.h"
#include "game/planning/planViewCamera.h"
#include "support/testPaths.h"

#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/gameTestSupport.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <map>
#include <string>
#include <vector>

namespace
{
const Point2F kCentre(230.0f, 500.0f);
const S32 kUnit = 5;

class PlanViewTurnFile : public SimTest::SimFixture
{
protected:
   GameTest::TurnReplayOptions options()
   {
      GameTest::TurnReplayOptions match;
      match.levelPath = VL2Test::fixturePath("/game/turnReplayLevel.txt");
      match.folder = "game:";
      match.seed = 31;
      match.turns = 3;
      match.turnLength = 1600;
      match.atPlanningTime = [this](S32 turn)
      {
         if (turn == 0)
            dragAtPlanningTime();
      };
      return match;
   }

   static GuiInputEvent at(const Point2F& game)
   {
      GuiInputEvent event;
      event.mousePoint = PlanViewTest::pixelOf(game, kCentre, 1.0f);
      event.mouseClickCount = 1;
      return event;
   }

   /// The editor's selection on the edge, as a press on it leaves it.
   static void grab(Plan* plan, PlanEdge* edge)
   {
      PlanEditor& editor = PlanEditor::get();
      editor.selected.setPlan(plan);
      editor.selected.edge = edge;
      editor.selected.stack = nullptr;
      editor.selected.order = nullptr;
      editor.selected.time = edge->isTimeEdge() ? 0.0f : -1.0f;
      editor.selectedThisDrag = true;
      editor.dragOffset.set(0.0f, 0.0f);
      if (PlanTimeEdge* waypoint = edge->asPlanTimeEdge())
         waypoint->savedPosition = waypoint->start.position;
   }

   void drag(std::initializer_list<Point2F> points)
   {
      const Point2F* last = nullptr;
      for (const Point2F& point : points)
      {
         if (!last)
            view->onMouseDown(at(point));
         else
            view->onMouseDragged(at(point));
         last = &point;
      }
      view->onMouseUp(at(*last));
   }

   static std::vector<Point2F> waypoints(const Plan* plan)
   {
      std::vector<Point2F> points;
      for (const PlanEdge* edge : plan->edges)
         if (edge->isTimeEdge())
            points.push_back(edge->start.position);
      return points;
   }

   /// The player's drag sequence on unit 5, then the turn file written.
   void dragAtPlanningTime()
   {
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      manager->setDisplayTime(manager->playbackTime);
      const GameTrigger* zone = manager->gameZoneTrigger();
      ASSERT_NE(zone, nullptr);
      view = new GuiPlanCtrl();
      view->resize(Point2I(0, 0), Point2I(400, 400));
      view->setCamera(PlanViewTest::topDownCamera(kCentre, 1.0f, zone->rect.point.y + zone->rect.extent.y));

      Con::evaluateScript("selectPlayerById(5); addWaypointHere(230, 400, 0);");
      GamePlayer* unit = manager->getTurnState()->findUnit(kUnit);
      ASSERT_NE(unit, nullptr);
      Plan* plan = unit->plans.getCurrentPlan();
      ASSERT_NE(plan, nullptr);
      ASSERT_GE(plan->edges.size(), 3u);
      const size_t before = plan->edges.size();
      ASSERT_TRUE(plan->edges.last()->isTimeEdge());
      EXPECT_EQ(plan->edges.last()->start.position, Point2F(230, 400));

      if (direct)
      {
         // The same edits by direct plan calls.
         plan->insertWaypointInEdge(S32(before - 2), Point2F(260, 500));
         plan->edges.last()->setStartPosition(Point2F(200, 380));
         plan->edges[plan->edges.size() - 2]->setEndPosition(Point2F(200, 380));
      }
      else
      {
         // The leg to the new waypoint, pressed in its middle and dragged off it: split and dragged on.
         grab(plan, plan->edges[U32(before - 2)]);
         drag({Point2F(230, 500), Point2F(240, 500), Point2F(250, 505), Point2F(260, 500)});
         ASSERT_EQ(plan->edges.size(), before + 2) << "the leg was split";
         ASSERT_EQ(plan->findMalformation(), nullptr);
         // The last waypoint dropped elsewhere.
         grab(plan, plan->edges.last());
         drag({Point2F(230, 400), Point2F(215, 390), Point2F(200, 380)});
      }
      ASSERT_EQ(plan->findMalformation(), nullptr);
      plannedBytes = GameTest::bytesOf([plan](Stream& stream) { plan->write(stream, 14); });
      planned = waypoints(plan);
      delete view;
      view = nullptr;
      PlanEditor::get().reset();

      ASSERT_TRUE(manager->saveEncounter(kTurnFile, "", false));
   }

   /// The match loaded in place from the file, as a player opening it does.
   bool load(GameTest::TurnReplay& match, const char* file)
   {
      DedavudeZozoroz* manager = match.manager();
      TurnState* state = manager->loadEncounterFile(file, false);
      if (!state)
         return false;
      manager->resetMatch(true, state);
      manager->activeTeam = 1;
      manager->checkEndCons = true;
      return true;
   }

   static constexpr const char* kTurnFile = "game:/planViewDragged.enc";
   GameVolume volume{false};
   GuiPlanCtrl* view = nullptr;
   /// The same edits by direct plan calls instead of the plan view.
   bool direct = false;
   std::vector<Point2F> planned;
   std::string plannedBytes;
};

/// The first tick before 'end' whose hash differs between the two, described; "" when none does.
std::string firstDifferenceBefore(const std::map<S32, U64>& expected, const std::map<S32, U64>& actual,
                                  S32 end)
{
   for (const auto& tick : expected)
   {
      if (tick.first >= end)
         break;
      const auto found = actual.find(tick.first);
      if (found == actual.end() || found->second != tick.second)
         return "tick " + std::to_string(tick.first) + " differs";
   }
   return "";
}

TEST_F(PlanViewTurnFile, ATurnFileWrittenAfterDragsReSimulatesToTheSameHashAtEveryTick)
{
   // The same edits by direct plan calls: the match the drags must give.
   std::map<S32, U64> directLive, directFromFile, directReloaded;
   std::string directBytes;
   {
      direct = true;
      GameTest::TurnReplay match(options());
      ASSERT_TRUE(match.start()) << match.error();
      match.playLive();
      ASSERT_FALSE(HasFatalFailure());
      directLive = match.live();
      directBytes = plannedBytes;
      ASSERT_TRUE(load(match, kTurnFile));
      directFromFile = match.replay();
      ASSERT_TRUE(match.reload("game:/planViewPlayed.enc")) << match.error();
      directReloaded = match.replay();
   }
   direct = false;
   PlanEditor::get().reset();

   GameTest::TurnReplay match(options());
   ASSERT_TRUE(match.start()) << match.error();
   match.playLive();
   ASSERT_FALSE(HasFatalFailure());
   ASSERT_GE(planned.size(), 3u);
   const std::vector<Point2F> tail(planned.end() - 2, planned.end());
   EXPECT_EQ(tail, (std::vector<Point2F>{Point2F(260, 500), Point2F(200, 380)})) << "the dragged waypoints";
   EXPECT_TRUE(plannedBytes == directBytes) << "the dragged plan is the plan built directly";
   const GamePlayer* walker = match.manager()->getTurnState()->findUnit(kUnit);
   ASSERT_NE(walker, nullptr);
   EXPECT_EQ(walker->getPosition(), Point2F(200, 380)) << "unit 5 walked the dragged route";
   EXPECT_EQ(match.live(), directLive) << "every tick as the match planned directly";
   EXPECT_EQ(match.firstDifference(match.replay()), "") << "stepped again in place";
   // Saved at its end and loaded, the match steps every tick as it was played, past the units that
   // were still walking the dragged route at the later boundaries.
   ASSERT_TRUE(match.reload("game:/planViewLive.enc")) << match.error();
   EXPECT_EQ(match.firstDifference(match.replay()), "") << "saved and loaded after live play";

   // The turn file written at the planning time re-simulates the planned turn tick for tick, up to
   // the next boundary (which the file does not hold).
   ASSERT_TRUE(load(match, kTurnFile)) << "cannot load " << kTurnFile;
   const std::map<S32, U64> fromFile = match.replay();
   EXPECT_EQ(firstDifferenceBefore(match.live(), fromFile, 2 * 1600), "")
       << "from the turn file written after the drags";
   EXPECT_EQ(fromFile, directFromFile);
   // Saved again after that replay (which never met the later boundaries the file does not hold)
   // and loaded, it steps as the one planned directly did.
   ASSERT_TRUE(match.reload("game:/planViewPlayed.enc")) << match.error();
   EXPECT_EQ(match.replay(), directReloaded) << "saved and loaded after the match";
}
} // namespace
