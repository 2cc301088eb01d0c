#pragma once

// A touch report of a platform window: the touch points, their count and what happened. The
// windows fill it in and the touch pool reads it, so it lives with the other input records.

#include "core/util/journal/journal.h"
#include "platform/types.h"

struct ScreenTouchPoint
{
   S32 x = 0;
   S32 y = 0;
   S32 previousX = 0;
   S32 previousY = 0;
   U32 id = 0;
   U32 tapCount = 0;
};

struct ScreenTouchEvent
{
   enum Action : U32
   {
      Down = 0,
      Up = 1,
      Move = 2,
      Cancel = 3,
   };
   enum
   {
      MaxTouchPoints = 10,
   };

   U16 type = 0;
   /// The record's own size, so a journal stores and replays it as its bytes.
   U16 size = sizeof(ScreenTouchEvent);
   U32 action = Down;
   U32 numPoints = 0;
   ScreenTouchPoint points[MaxTouchPoints];
};

template<> struct JournalArgument<ScreenTouchEvent> : JournalEventRecordArgument<ScreenTouchEvent>
{
};
