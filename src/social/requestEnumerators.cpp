#include "social/requestEnumerators.h"

#include "console/arrayObject.h"
#include "console/simFieldDictionary.h"

const char* ArrayObjectEnumerator::lookup(const char* name)
{
   const S32 index = mArray->getIndexFromKey(name);
   return index >= 0 ? mArray->getValue(index).chars() : nullptr;
}

U32 ArrayObjectEnumerator::next(const char** name, const char** value, U32 token)
{
   if (S32(token) >= mArray->count())
      return 0;
   *name = mArray->getKey(S32(token)).chars();
   *value = mArray->getValue(S32(token)).chars();
   return token + 1;
}

const char* SimObjectEnumerator::lookup(const char* name)
{
   return mObject->lookupFieldValue(gInternTable->intern(name), nullptr);
}

U32 SimObjectEnumerator::next(const char** name, const char** value, U32 token)
{
   // The token counts the entries given so far; the walk starts over each time, which suits the
   // handful of fields a request carries.
   U32 index = 0;
   for (SimFieldDictionaryCursor cursor(mObject->getFieldDictionary()); cursor.current(); cursor.next())
   {
      SimFieldDictionary::Entry* entry = cursor.current();
      if (!entry->value())
         continue;
      if (index++ < token)
         continue;
      *name = entry->slotName;
      *value = entry->value();
      return token + 1;
   }
   return 0;
}

HTTEnumerator* makeRequestEnumerator(SimObject* object)
{
   if (!object)
      return nullptr;
   if (ArrayObject* array = dynamic_cast<ArrayObject*>(object))
      return new ArrayObjectEnumerator(array);
   return new SimObjectEnumerator(object);
}
