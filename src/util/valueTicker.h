#pragma once

// Value tickers: small animation cursors over a named table of values that the game's match keeps
// (the fade-in of a new order, the turn of an aim target, the running cycle of a target line, a
// control's fade). A ticker advances one entry per match tick while it is in the match's active
// list and holds its last value once finished. Tickers belong to whoever created them (an order, a
// zone, a control); the match's list only points at the running ones. A record stays alive as long
// as a ticker reads it. The engine's controls reach the match's tickers through app/gameInterface.h.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "platform/types.h"

/// A registered table of values: its name, how many times it plays, and the values.
class TickerData : public StrongRefBase
{
public:
   StringTableEntry name = nullptr;
   /// 1 plays once, n > 1 plays n cycles, 0 or less loops for ever.
   S32 repeats = 1;
   /// Number of values, that is ticks of one cycle.
   virtual S32 length() const = 0;
};

template<class T> class TickerValueData : public TickerData
{
public:
   S32 length() const override { return S32(values.size()); }
   Vector<T> values;
};

class Ticker
{
public:
   virtual ~Ticker() = default;
   /// Whether the record is of the kind this ticker reads.
   virtual bool acceptsSource(const TickerData* record) const = 0;

   StrongRefPtr<TickerData> source;
   S32 repeatsLeft = 1;
   S32 cyclesDone = 0;
   S32 position = 0;
   bool finished = false;

   /// Starts over from the record.
   void start(TickerData* record);
   /// One tick; true while the ticker keeps running.
   bool advance();
};

template<class T> class ValueTicker : public Ticker
{
public:
   bool acceptsSource(const TickerData* record) const override
   {
      return dynamic_cast<const TickerValueData<T>*>(record) != nullptr;
   }
   /// The current entry of the table; a default value when the ticker has no table or an empty one.
   T value() const
   {
      const TickerValueData<T>* data = static_cast<const TickerValueData<T>*>(source.get());
      if (!data || position < 0 || position >= data->length())
         return T();
      return data->values[U32(position)];
   }
   /// The first entry of the table; a default value when the ticker has no table or an empty one.
   T firstValue() const
   {
      const TickerValueData<T>* data = static_cast<const TickerValueData<T>*>(source.get());
      return data && data->length() > 0 ? data->values[0] : T();
   }
};

/// Called by the match at the end of each step of its running tickers, under the tickers' lock; the
/// ticked script fields (materials/tickedFieldList.h) set it to write their new values.
extern void (*gValueTickersSteppedHook)();
