#include "materials/tickedFieldList.h"

#include "app/gameInterface.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/keyedFields.h"
#include "console/simObject.h"
#include "util/valueTicker.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
/// The lists with entries, in the order they got their first one.
Vector<TickedFieldList*>& listedLists()
{
   static Vector<TickedFieldList*> lists;
   return lists;
}

void unlist(TickedFieldList* list)
{
   Vector<TickedFieldList*>& lists = listedLists();
   const S32 at = lists.find_next(list);
   if (at >= 0)
      lists.erase(U32(at));
}

/// Reads of `tickers` give nothing: the written text is not kept.
const char* getTickersField(void*, const char*)
{
   return "";
}

/// The first whitespace-separated words of the text (at most 255 characters of it), up to three.
U32 splitWords(const char* text, std::string words[3])
{
   char buffer[256];
   std::snprintf(buffer, sizeof(buffer), "%s", text ? text : "");
   U32 count = 0;
   const char* c = buffer;
   while (count < 3)
   {
      while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r')
         c++;
      if (!*c)
         break;
      const char* start = c;
      while (*c && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
         c++;
      words[count++].assign(start, size_t(c - start));
   }
   return count;
}

void startTickerMethod(SimObject* object, S32, const char** argv)
{
   if (TickedFieldList* list = TickedFieldList::listOf(object))
      list->startTicker(std::atoi(argv[2]));
}

/// Every step of the match's tickers writes the ticked fields' new values.
const bool sHookInstalled = (gValueTickersSteppedHook = TickedFieldList::applyAll, true);
} // namespace

TickedFieldList::~TickedFieldList()
{
   unlist(this);
   for (Entry& entry : mEntries)
      dropTicker(entry);
}

void TickedFieldList::dropTicker(Entry& entry)
{
   // The match's running list only points at the ticker: take it out there before freeing it.
   Game::releaseValueTicker(entry.ticker);
}

void TickedFieldList::registerTickedField(U32 index, S32 type, StringTableEntry fieldName,
                                          StringTableEntry indexText, StringTableEntry tickerName)
{
   if (index < mEntries.size())
      dropTicker(mEntries[index]);
   else
   {
      if (mEntries.empty())
         listedLists().push_back(this);
      mEntries.resize(index + 1);
   }

   Entry made;
   const ConsoleField* field = mOwner->findField(fieldName);
   if (field)
   {
      static const StringTableEntry floatName = gInternTable->intern("float");
      const AbstractClassRep* rep = mOwner->getOwnClassRep();
      const bool overrideFloat =
          fieldName == floatName && rep && rep->isClassNamed("MaterialOverrideUniform");
      if (overrideFloat)
         made.type = TypeF32;
      else if (field->type != type)
      {
         Con::errorPrintf("Incorrect type when registering ticked value field %s", fieldName);
         return;
      }
      else
         made.type = type;
      // Values are single floats: only one-float fields take them, and only elements the field has.
      const S32 element = indexText ? std::atoi(indexText) : 0;
      if (made.type != TypeF32 || element < 0 || element >= field->elementCount)
         made.type = 0;
      else if (!overrideFloat && field->setDataFn == defaultFieldSetFn)
         made.directAddress = reinterpret_cast<F32*>(reinterpret_cast<U8*>(mOwner) + field->offset) + element;
   }
   made.fieldName = fieldName;
   made.indexText = indexText;
   made.tickerName = tickerName;
   // Stopped until started: no table yet.
   made.ticker = new ValueTicker<float>();
   made.ticker->finished = true;
   mEntries[index] = made;
}

void TickedFieldList::startTicker(S32 id)
{
   if (id < 0 || U32(id) >= mEntries.size() || !mEntries[U32(id)].ticker)
      return;
   Entry& entry = mEntries[U32(id)];
   if (entry.ticker->finished)
   {
      // A stopped ticker starts over as a new running one on the table of its name. One finished by
      // the last apply is still listed until the next step: replacing it (rather than listing it
      // again) keeps every ticker listed once, stepped once a tick.
      ValueTicker<float>* running = Game::addValueTicker(entry.tickerName);
      if (!running)
         return;
      dropTicker(entry);
      entry.ticker = running;
   }
   Ticker* ticker = entry.ticker;
   if (!ticker->source)
      return;
   // The field plays the table as often as it says, then holds: the count lives in the sign.
   ticker->position = 0;
   ticker->repeatsLeft = -ticker->source->repeats;
   ticker->cyclesDone = 0;
}

void TickedFieldList::apply()
{
   for (Entry& entry : mEntries)
   {
      Ticker* ticker = entry.ticker;
      if (!ticker || !ticker->source)
         continue;
      const S32 limit = -ticker->repeatsLeft;
      if (limit > 0 && ticker->cyclesDone >= limit)
      {
         ticker->finished = true;
         continue;
      }
      // Entries with no one-float field behind them, and positions outside the table, write nothing.
      const TickerValueData<float>* data = static_cast<const TickerValueData<float>*>(ticker->source.get());
      if (!entry.type || ticker->position < 0 || ticker->position >= data->length())
         continue;
      F32 value = data->values[U32(ticker->position)];
      if (entry.directAddress)
      {
         *entry.directAddress = value;
         continue;
      }
      char text[128];
      std::snprintf(text, sizeof(text), "%s", Con::formatTypedValue(entry.type, &value, 0, nullptr, 0));
      mOwner->storeFieldValue(entry.fieldName, entry.indexText, text);
   }
}

void TickedFieldList::applyAll()
{
   for (TickedFieldList* list : listedLists())
      list->apply();
}

TickedFieldList* TickedFieldList::listOf(const SimObject* owner)
{
   for (TickedFieldList* list : listedLists())
      if (list->mOwner == owner)
         return list;
   return nullptr;
}

bool TickedFieldList::setTickersField(void* object, void* fieldAddress, const char* index, const char* value)
{
   const S32 id = index && *index ? std::atoi(index) : 0;
   if (id < 0)
      return false;
   std::string words[3];
   const U32 count = splitWords(value, words);
   if (count < 2)
      return false;
   SimObject* owner = static_cast<SimObject*>(object);
   StringTableEntry fieldName = gInternTable->intern(words[0].c_str());
   StringTableEntry indexText = count == 3 ? gInternTable->intern(words[1].c_str()) : nullptr;
   StringTableEntry tickerName = gInternTable->intern(words[count - 1].c_str());
   const ConsoleField* field = owner->findField(fieldName);
   TickedFieldList* list = static_cast<TickedFieldList*>(fieldAddress);
   list->registerTickedField(U32(id), field ? field->type : 0, fieldName, indexText, tickerName);
   return false;
}

void TickedFieldList::registerTickerFields(const char* className, U32 listOffset)
{
   ConsoleObject::registerFieldElementsWithAccessors("tickers", TypeRealString, listOffset, setTickersField,
                                                     defaultFieldGetFn, S32(MaxTickedFields),
                                                     "Ticked fields: \"field [index] tickerName\".");
   Con::registerKeyedFieldGetter(setTickersField, getTickersField);
   registerTickerMethods(className);
}

void TickedFieldList::registerTickerMethods(const char* className)
{
   Con::addVoidCommand(className, "startTicker", startTickerMethod, "tickerId", 3, 3);
   Con::addVoidCommand(className, "stopTicker", startTickerMethod, "tickerId", 3, 3);
}
