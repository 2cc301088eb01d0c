#pragma once

// ScriptTimelineEvent: a script object holding one timeline event, with the direct interstates that
// scripts build for it, to be inserted into a unit's timeline.

#include "console/dynamicTypes.h"
#include "console/simObject.h"
#include "game/timeline/timelineRecords.h"

class ScriptTimelineEvent : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(ScriptTimelineEvent);

   TimelineEvent event;
};

DefineConsoleType(TypeScriptTimelineEvent, ScriptTimelineEvent*);
extern S32 TypeScriptTimelineEventRef;

ENGINE_EXPORT_FULL_DOCS(ScriptTimelineEvent);
