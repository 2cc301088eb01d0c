// The match manager's value tickers: the registered tables and the running tickers over them.

#include "game/match/dedavudeZozoroz.h"
#include "platform/platformAssert.h"
#include "util/valueTicker.h"

namespace
{
/// Holds the tickers mutex for a scope.
class TickersLock
{
public:
   explicit TickersLock(Mutex& mutex) : mMutex(mutex) { mMutex.acquire(); }
   ~TickersLock() { mMutex.release(); }
   TickersLock(const TickersLock&) = delete;
   TickersLock& operator=(const TickersLock&) = delete;

private:
   Mutex& mMutex;
};
} // namespace

ValueTicker<float>* DedavudeZozoroz::addValueTicker(const char* name)
{
   // Tickers belong to the display: a caller off the main thread is a fault of that caller.
   AssertWarn(!isOffMainThread(), "DedavudeZozoroz::addValueTicker - called off the main thread");
   if (isOffMainThread())
      return nullptr;
   StringTableEntry interned = gInternTable->intern(name ? name : "");
   TickersLock lock(mTickersMutex);
   TickerData* record = nullptr;
   for (TickerData* data : mTickerData)
      if (data->name == interned)
      {
         record = data;
         break;
      }
   if (!record)
      return nullptr;
   ValueTicker<float>* ticker = new ValueTicker<float>();
   if (!ticker->acceptsSource(record))
   {
      delete ticker;
      return nullptr;
   }
   ticker->start(record);
   mValueTickers.push_back(ticker);
   return ticker;
}

ValueTicker<float>* DedavudeZozoroz::copyValueTicker(const ValueTicker<float>* ticker)
{
   if (!ticker)
      return nullptr;
   ValueTicker<float>* copy = new ValueTicker<float>(*ticker);
   TickersLock lock(mTickersMutex);
   mValueTickers.push_back(copy);
   return copy;
}

void DedavudeZozoroz::removeValueTicker(Ticker* ticker)
{
   if (!ticker)
      return;
   {
      TickersLock lock(mTickersMutex);
      S32 index = mValueTickers.find_next(ticker);
      if (index >= 0)
         mValueTickers.erase(U32(index));
   }
   delete ticker;
}

void DedavudeZozoroz::registerTickerData(const char* name, TickerData* record)
{
   StrongRefPtr<TickerData> keep(record);
   record->name = gInternTable->intern(name ? name : "");
   TickersLock lock(mTickersMutex);
   for (StrongRefPtr<TickerData>& data : mTickerData)
   {
      if (data->name != record->name)
         continue;
      for (Ticker* ticker : mValueTickers)
         if (ticker->source == data.get())
            ticker->source = record;
      data = record;
      return;
   }
   mTickerData.push_back(record);
}

void DedavudeZozoroz::advanceValueTickers()
{
   TickersLock lock(mTickersMutex);
   for (Ticker* ticker : mValueTickers)
      ticker->advance();
   // Finished tickers leave the list in one pass from the back; their owners keep them.
   for (U32 i = mValueTickers.size(); i > 0; i--)
      if (mValueTickers[i - 1]->finished)
         mValueTickers.erase(i - 1);
   // Ticked script fields take their new values in the same tick.
   if (gValueTickersSteppedHook)
      gValueTickersSteppedHook();
}

bool DedavudeZozoroz::isTickerRunning(const Ticker* ticker)
{
   TickersLock lock(mTickersMutex);
   for (const Ticker* running : mValueTickers)
      if (running == ticker)
         return true;
   return false;
}
