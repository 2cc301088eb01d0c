/*
 * Moves a ticker's position through its table, one entry per call, until its cycles run out.
 */
#include "util/valueTicker.h"

void (*gValueTickersSteppedHook)() = nullptr;

void Ticker::start(TickerData* record)
{
   source = record;
   repeatsLeft = record ? record->repeats : 1;
   cyclesDone = 0;
   position = 0;
   finished = false;
}

bool Ticker::advance()
{
   if (finished)
      return false;
   S32 length = source ? source->length() : 0;
   position++;
   if (position < length)
      return true;
   // Three values with repeats 2 give positions 0, 1, 2, 0, 1, 2, then finish with cyclesDone at
   // 1.
   if (repeatsLeft == 1)
   {
      // Played once: keep the last value.
      position = length - 1;
      finished = true;
      return false;
   }
   if (repeatsLeft > 1)
      repeatsLeft--;
   position = 0;
   cyclesDone++;
   return true;
}
