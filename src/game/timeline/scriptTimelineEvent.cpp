#include "game/timeline/scriptTimelineEvent.h"

#include "console/console.h"
#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/timeline.h"
#include "game/timeline/timelineScriptSupport.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT(ScriptTimelineEvent);
OBJECT_POINTER_CONSOLE_TYPE(ScriptTimelineEvent)
SIM_REF_TYPE(ScriptTimelineEvent);
DefineSimCreateExport(ScriptTimelineEvent);

namespace
{
const F32 kUnsetAngle = -1111.0f;

/// The length of the first animation of an interstate's requested variant (the first variant when
/// it asks for none) in the timeline's database; 0 without one.
F32 firstEntryLength(const Timeline* timeline, const Interstate& state)
{
   const AnimDatabase* database = timeline ? animDatabaseOf(timeline->animData) : nullptr;
   const S32 variant = state.variant == -1 ? 0 : state.variant;
   const AnimVariantRecord* record = database ? database->variant(state.type, variant) : nullptr;
   return record && !record->entries.empty() ? record->entries[0].length : 0.0f;
}

void addAnchor(ScriptTimelineEvent* object, F32 time, const char* position)
{
   object->event.addDirect(Interstate::anchor(TimelineScript::point(position), time), false, false);
}
} // namespace

ConsoleMethod(ScriptTimelineEvent, setBasicParameters, void, 5, 5, "")
{
   object->event.type = TimelineScript::integer(argv[2]);
   object->event.time = TimelineScript::number(argv[3]);
   object->event.position = TimelineScript::point(argv[4]);
   object->event.finalFacing = kUnsetAngle;
}

ConsoleMethod(ScriptTimelineEvent, addISState, void, 8, 9, "")
{
   const S32 type = TimelineScript::integer(argv[2]);
   if (type < 0 || type >= ISS_Slots)
   {
      Con::errorPrintf("ScriptTimelineEvent::addISState - bad interstate type %d", type);
      return;
   }
   const F32 start = TimelineScript::number(argv[3]);
   const F32 end = TimelineScript::number(argv[4]);
   Interstate state = Interstate::ofKind(type, start, end);
   state.startAngle = start;
   state.endAngle = end;
   state.ambient = TimelineScript::flag(argv[5]) ? 1 : 0;
   state.variant = TimelineScript::integer(argv[6]);
   state.fixedAnim = TimelineScript::integer(argv[7]);
   state.hasFixedAnim = state.fixedAnim != -1 ? 1 : 0;
   state.pinnedLoop = argc > 8 && TimelineScript::flag(argv[8]) ? 1 : 0;
   if (object->event.addDirect(state, start == kUnsetAngle, end == kUnsetAngle) && end != kUnsetAngle)
      object->event.finalFacing = end;
}

ConsoleMethod(ScriptTimelineEvent, addAnchorISState, void, 4, 4, "")
{
   addAnchor(object, TimelineScript::number(argv[2]), argv[3]);
}

ConsoleMethod(ScriptTimelineEvent, addAnchorISStateToFitTime, void, 5, 5, "")
{
   F32 time = TimelineScript::number(argv[2]);
   const TimelineEvent& event = object->event;
   if (event.directCount >= 3)
   {
      // From the last anchor before the newest state, the states after it (the newest one too)
      // take their first animations' lengths.
      const Timeline* timeline = TimelineScript::timelineAt(argv[4], nullptr);
      S32 anchor = -1;
      for (S32 i = event.directCount - 2; i >= 0 && anchor < 0; i--)
         if (event.directInterstates[i]->isAnchor())
            anchor = i;
      if (anchor >= 0)
      {
         F32 fit = event.directInterstates[anchor]->definedTime;
         for (S32 i = anchor + 1; i < event.directCount; i++)
            fit += firstEntryLength(timeline, *event.directInterstates[i]);
         if (fit < time)
            time = fit;
      }
   }
   addAnchor(object, time, argv[3]);
}

ConsoleMethod(ScriptTimelineEvent, addToTimeline, void, 4, 4, "")
{
   Timeline* timeline = TimelineScript::timelineAt(argv[2], "ScriptTimelineEvent::addToTimeline");
   if (!timeline || !TimelineScript::writable(*timeline, "ScriptTimelineEvent::addToTimeline"))
      return;
   // The copy reads as the scripts' own ("_p") to later stages.
   TimelineEvent copy = object->event;
   copy.scriptAdded = 1;
   const S32 position = TimelineScript::integer(argv[3]);
   if (position < 0 || position >= S32(timeline->events.size()))
   {
      TimelineScript::insertEvent(*timeline, copy, position);
      return;
   }
   // An event put among the others takes a fresh event's place, which draws an event id of its
   // own from the counter before the copy overwrites it.
   timeline->events.insert(U32(position), TimelineEvent());
   timeline->events[U32(position)] = copy;
}
