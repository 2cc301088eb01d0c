// The outcome preparation of a played turn against a plain re-simulation of the same run from 0:
// ten walkers, two turns of 1600 ms, the median of five of each, printed as a ratio (goal at most
// 2.5: the preparation re-simulates with the edge signals on, then runs the event passes and the
// builders).
//
//   outcomePrepBench

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "core/volume.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/matchHarness.h"
#include "game/timeline/outcomePrep.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineRecords.h"
#include "game/world/gamePlayer.h"
#include "game/world/timelineVocabulary.h"
#include "platformPOSIX/posixVolume.h"
#include "walkerLevel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
template<class F> double medianSeconds(F run)
{
   std::vector<double> times;
   for (int i = 0; i < 5; i++)
   {
      const auto start = std::chrono::steady_clock::now();
      run();
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
   }
   std::sort(times.begin(), times.end());
   return times[2];
}
} // namespace

int main()
{
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   return withWalkerTurns(
       "outcomePrepBench",
       [&](GameTest::TurnReplay& match)
       {
          int status = 0;
          DedavudeZozoroz& manager = *match.manager();
          for (GamePlayer* unit : manager.getTurnState()->units)
             if (unit && !manager.getTimelineById(unit->id))
                manager.addUnitTimeline(*unit);
          manager.setPlaybackTime(0.0f);
          const float length = manager.isAtOrPastTurnStart()
                                   ? manager.turnEndTime * kSimTimeScale
                                   : manager.turnStartTime * kSimTimeScale + 5000.0f;
          const int ticks = int(length * (1.0f / 32.0f));
          // One of each first, so that neither pays for warming the caches.
          if (!prepareOutcomeTimelines(manager))
          {
             std::fprintf(stderr, "outcomePrepBench: the preparation was refused\n");
             status = 1;
          }
          manager.stepTicks(ticks);
          manager.setPlaybackTime(0.0f);
          const double plain = medianSeconds(
              [&]
              {
                 manager.setPlaybackTime(0.0f);
                 manager.stepTicks(ticks);
                 manager.setPlaybackTime(0.0f);
              });
          const double prepared = medianSeconds([&] { prepareOutcomeTimelines(manager); });
          std::printf("outcome preparation of 10 units, %d ticks: %.4f s; plain re-simulation: %.4f s\n",
                      ticks, prepared, plain);
          // Both must run the same turn: when and where the plain run leaves each unit is when and where
          // the preparation's run ended it (its end-of-turn event, in event time), compared outside the
          // times.
          manager.setPlaybackTime(0.0f);
          manager.stepTicks(ticks);
          const F32 plainEnd = manager.playbackTime;
          std::vector<std::pair<S32, Point2F>> ends;
          for (GamePlayer* unit : manager.getTurnState()->units)
             if (unit)
                ends.push_back({unit->id, unit->getPosition()});
          manager.setPlaybackTime(0.0f);
          U32 elsewhere = 0;
          for (const auto& [id, at] : ends)
          {
             const Timeline* timeline = manager.getTimelineById(id);
             const TimelineEvent* end = nullptr;
             for (S32 i = 0; timeline && i < S32(timeline->events.size()); i++)
                if (timeline->events[i].type == TET_EndTurn)
                   end = &timeline->events[i];
             elsewhere += end && (end->position - at).len() <= 0.01f &&
                                  std::fabs(end->time - plainEnd * kSimTimeScale) <= 0.5f
                              ? 0
                              : 1;
          }
          if (elsewhere == 0 && !ends.empty())
             std::printf("ratio %.3f (goal 2.5: %.3f of it)\n", prepared / plain, prepared / plain / 2.5);
          else
          {
             std::printf("no ratio: %u of %zu units end the preparation's run elsewhere than the plain run, "
                         "not the same work\n",
                         elsewhere, ends.size());
             status = 1;
          }
          return status;
       });
}
