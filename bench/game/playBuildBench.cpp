// Building a play's timelines: 10 units over a 5 s play, each starting, stopping, turning and
// throwing, built whole (interstates, animation choice and timing, assembly, ball flight and
// head-look) by buildPlayTimelines. Once without script answers and once with script functions
// answering every question the build asks. Reported per unit and in total, as a ratio to the
// play's length (goal below 0.05). Then a 3 s ball flight's insertion alone. Medians of 15 builds.
// Last, a played turn of ten walkers: building its timelines from the events its outcome
// preparation signalled, against re-simulating the same turn (goal at most 0.25), medians of 5.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/volume.h"
#include "game/encounter/encounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/timeline/outcomePrep.h"
#include "game/timeline/programAssembly.h"
#include "game/timeline/timeline.h"
#include "game/timeline/unitShapeFixture.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "platformPOSIX/posixVolume.h"
#include "walkerLevel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const S32 kUnits = 10;
const F32 kPlayMs = 5000.0f;
const int kRuns = 15;

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

TimelineEvent eventOf(S32 type, F32 time, const Point2F& at, const Point2F& target = Point2F(0, 0))
{
   TimelineEvent event;
   event.type = type;
   event.time = time;
   event.position = at;
   event.target = target;
   return event;
}

struct Play
{
   DedavudeZozoroz* manager = nullptr;
   std::unique_ptr<TSShape> shape;
   PlayerAnimData data;
};

/// Fresh timelines for the play's units: a run out, a stop, a turn and a run back, a throw.
void freshTimelines(Play& play)
{
   play.manager->clearTimelines();
   for (S32 u = 0; u < kUnits; u++)
   {
      GamePlayer unit;
      unit.id = u + 1;
      unit.team = 1 + u % 2;
      Timeline* timeline = play.manager->addUnitTimeline(unit);
      timeline->shape = play.shape.get();
      timeline->animData = &play.data;
      timeline->endTime = toSimTime(kPlayMs);
      const Point2F home(100.0f * F32(u), 100.0f);
      const Point2F out = home + Point2F(40.0f, 300.0f);
      timeline->appendEvent(eventOf(TET_Start, 0, home));
      timeline->appendEvent(eventOf(TET_Stop, 1500, out));
      timeline->appendEvent(eventOf(TET_Start, 2000, out));
      timeline->appendEvent(eventOf(TET_Stop, 3500, home + Point2F(-30.0f, 0.0f)));
      timeline->appendEvent(eventOf(TET_ThrowStationary, 4200, home + Point2F(-30.0f, 0.0f), home));
      timeline->appendEvent(eventOf(TET_EndTurn, 5000, home + Point2F(-30.0f, 0.0f)));
   }
}

double buildOnce(Play& play)
{
   freshTimelines(play);
   const Clock::time_point start = Clock::now();
   buildPlayTimelines(play.manager->timelines(), *play.manager->ballTimeline(), play.manager->displayRandom(),
                      9);
   return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, Play& play)
{
   std::vector<double> times;
   for (int i = 0; i < kRuns; i++)
      times.push_back(buildOnce(play));
   const double total = median(times);
   size_t events = 0;
   for (const Timeline* timeline : play.manager->timelines())
      events += timeline->animProgram.size();
   std::printf("%-26s total %8.3f ms  per unit %7.3f ms  ratio to the play %.5f (goal < 0.05); %zu animation "
               "events, %u ball keys\n",
               what, total, total / kUnits, total / double(kPlayMs), events,
               play.manager->ballTimeline()->ballKeys.size());
}
/// A played turn's timelines built from its signalled events, against re-simulating the turn.
int turnAgainstResimulation(Play& play)
{
   return withWalkerTurns(
       "playBuildBench",
       [&](GameTest::TurnReplay& match)
       {
          int status = 0;
          DedavudeZozoroz& manager = *match.manager();
          // The last turn played: from the last turn start before where the match stands.
          const F32 turnEnd = manager.playbackTime;
          F32 turnStart = 0.0f;
          for (const S32 start : manager.getEncounter()->turnStarts)
             if (F32(start) < turnEnd)
                turnStart = F32(start);
          if (!prepareOutcomeTimelines(manager))
             status = 1;
          // Every unit's timeline as the signalling run left it, kept to build from again and again:
          // each build starts from it, as the preparation's one build does, not from the last build's
          // programs.
          std::vector<Timeline> signalled;
          for (Timeline* timeline : manager.timelines())
          {
             timeline->shape = play.shape.get();
             timeline->animData = &play.data;
             signalled.push_back(*timeline);
          }
          const Timeline ballSignalled = *manager.ballTimeline();
          std::vector<double> builds, resimulations;
          int shortRuns = 0;
          for (int run = 0; run < 5; run++)
          {
             for (U32 i = 0; i < manager.timelines().size(); i++)
                *manager.timelines()[i] = signalled[i];
             *manager.ballTimeline() = ballSignalled;
             Clock::time_point start = Clock::now();
             buildPlayTimelines(manager.timelines(), *manager.ballTimeline(), manager.displayRandom(), 9);
             builds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
             manager.setPlaybackTime(turnStart);
             start = Clock::now();
             manager.stepTicks(S32((turnEnd - turnStart) / 32.0f));
             resimulations.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
             // The re-simulation must cover the whole turn, and the build give every unit a program.
             shortRuns += std::fabs(manager.playbackTime - turnEnd) <= 32.0f ? 0 : 1;
             for (Timeline* timeline : manager.timelines())
                shortRuns += timeline->kind == Timeline::UnitKind && timeline->animProgram.empty() ? 1 : 0;
          }
          const double built = median(builds), resimulated = median(resimulations);
          if (shortRuns > 0)
          {
             std::printf(
                 "%-26s %8.3f ms; re-simulating the turn %8.3f ms; no ratio: %d runs fell short of the "
                 "turn's end or left a unit without a program\n",
                 "a turn's timelines", built, resimulated, shortRuns);
             return 1;
          }
          std::printf(
              "%-26s %8.3f ms; re-simulating the turn (%.0f to %.0f ms) %8.3f ms; ratio %.3f (goal at most "
              "0.25)\n",
              "a turn's timelines", built, double(turnStart), double(turnEnd), resimulated,
              resimulated > 0.0 ? built / resimulated : 0.0);
          return status;
       });
}
} // namespace

int main()
{
   ConsoleTest::startConsole();
   Sim::startUp();
   Play play;
   play.manager = new DedavudeZozoroz();
   if (!play.manager->registerWithSim())
      return 1;
   play.shape = TimelineTest::makeVariantShape();
   TimelineTest::fillVariantAnimData(play.data);

   report("without script answers", play);
   Con::evaluateScript("function okToUseAnim(%n) { return %n !$= \"long\"; }"
                       "function isTherePreSetAnimFor(%n) { return -1; }"
                       "function requestAnimPersist(%n, %team, %id, %t) { return -1; }"
                       "function doPostProcessAnims(%id) { copeWithTransitionOverflow(%id); }");
   report("with script answers", play);

   std::vector<double> flights;
   for (int i = 0; i < kRuns; i++)
   {
      Timeline ball;
      BallKeyframe thrown, caught;
      thrown.throwStart = 1;
      caught.time = toSimTime(3000.0f);
      caught.position = Point3F(30.0f, 0.0f, 0.0f);
      ball.insertBallKeyframe(thrown);
      ball.insertBallKeyframe(caught);
      const Clock::time_point start = Clock::now();
      ball.buildBallFlight();
      flights.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
   }
   std::printf("%-26s %8.3f ms for %.0f keyframes\n", "3 s ball flight", median(flights),
               double(toSimTime(3000.0f)));
   play.manager->deleteObject();
   const int status = turnAgainstResimulation(play);
   Sim::shutDown();
   return status;
}
