// The match manager's play timelines: one per unit, the ball's, and the replay camera's line. They
// are display records; the simulation never reads them.

#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"

void DedavudeZozoroz::renewCameraTimeline()
{
   delete mCameraTimeline;
   mCameraTimeline = new CameraLine();
}

Timeline* DedavudeZozoroz::getTimelineById(S32 unitId) const
{
   // Of two timelines of one unit the later one answers.
   for (U32 i = mTimelines.size(); i-- > 0;)
      if (mTimelines[i]->unitId == unitId)
         return mTimelines[i];
   return nullptr;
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
   return timeline;
}

void DedavudeZozoroz::clearTimelines()
{
   for (Timeline* timeline : mTimelines)
      delete timeline;
   mTimelines.clear();
   // The ball's timeline stays as it is; a manager without one gets it here.
   if (!mBallTimeline)
   {
      mBallTimeline = new Timeline();
      mBallTimeline->kind = Timeline::BallKind;
   }
}

void DedavudeZozoroz::destroyTimelines()
{
   clearTimelines();
   delete mBallTimeline;
   mBallTimeline = nullptr;
   delete mCameraTimeline;
   mCameraTimeline = nullptr;
}
