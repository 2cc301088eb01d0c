#pragma once

// Timeline events as the timeline tests make them.

#include "game/timeline/timelineRecords.h"

namespace TimelineTest
{
inline TimelineEvent eventOf(S32 type, F32 time, const Point2F& position)
{
   TimelineEvent event;
   event.type = type;
   event.time = time;
   event.position = position;
   return event;
}
} // namespace TimelineTest
