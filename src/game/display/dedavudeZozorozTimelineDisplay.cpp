// The match manager's play timelines: one per unit, the ball's, the replay camera's line and the
// outcome timeline. They are display records; the simulation never reads them.

#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/playTimeline.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"

#include <unordered_map>

struct TimelineMap
{
   std::unordered_map<S32, Timeline*> byUnit;
};

void DedavudeZozoroz::renewCameraTimeline()
{
   delete mCameraTimeline;
   mCameraTimeline = new CameraLine();
}

void DedavudeZozoroz::renewOutcomeTimeline()
{
   delete mOutcomeTimeline;
   mOutcomeTimeline = new PlayTimeline();
}

void DedavudeZozoroz::mapTimeline(Timeline* timeline)
{
   if (!mTimelineMap)
      mTimelineMap = new TimelineMap();
   // Of two timelines of one unit the later one answers.
   mTimelineMap->byUnit[timeline->unitId] = timeline;
}

Timeline* DedavudeZozoroz::getTimelineById(S32 unitId) const
{
   if (!mTimelineMap)
      return nullptr;
   const auto found = mTimelineMap->byUnit.find(unitId);
   return found == mTimelineMap->byUnit.end() ? nullptr : found->second;
}

Timeline* DedavudeZozoroz::addUnitTimeline(const GamePlayer& unit)
{
   Timeline* timeline = new Timeline();
   timeline->kind = Timeline::UnitKind;
   timeline->unitId = unit.id;
   timeline->team = unit.team;
   timeline->dataBlock = unit.dataBlock;
   timeline->animData = unit.animDataBlock;
   timeline->unitPosition = unit.position;
   mTimelines.push_back(timeline);
   mapTimeline(timeline);
   return timeline;
}

void DedavudeZozoroz::prepareUnitTimelines()
{
   if (mTurnState)
      for (const GamePlayer* unit : mTurnState->units)
         if (unit && !getTimelineById(unit->id))
            addUnitTimeline(*unit);
   if (!mBallTimeline)
   {
      mBallTimeline = new Timeline();
      mBallTimeline->kind = Timeline::BallKind;
   }
}

void DedavudeZozoroz::clearTimelines()
{
   for (Timeline* timeline : mTimelines)
      delete timeline;
   mTimelines.clear();
   rebuildTimelineMap();
   // The ball's timeline stays as it is; a manager without one gets it here.
   if (!mBallTimeline)
   {
      mBallTimeline = new Timeline();
      mBallTimeline->kind = Timeline::BallKind;
   }
}

void DedavudeZozoroz::rebuildTimelineMap()
{
   clearTimelineMap();
   for (Timeline* timeline : mTimelines)
      mapTimeline(timeline);
}

void DedavudeZozoroz::clearTimelineMap()
{
   delete mTimelineMap;
   mTimelineMap = nullptr;
}

void DedavudeZozoroz::destroyTimelines()
{
   clearTimelines();
   delete mBallTimeline;
   mBallTimeline = nullptr;
   delete mCameraTimeline;
   mCameraTimeline = nullptr;
   delete mOutcomeTimeline;
   mOutcomeTimeline = nullptr;
}
