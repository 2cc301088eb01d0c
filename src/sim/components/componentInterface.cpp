#include "sim/components/componentInterface.h"

#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "sim/components/simComponent.h"

namespace
{
bool matchesPattern(const char* pattern, StringTableEntry text)
{
   return !pattern || wildcardMatch(pattern, text ? text : "", false);
}

StringTableEntry internOrNull(const char* text)
{
   return text ? gInternTable->intern(text) : nullptr;
}
} // namespace

bool ComponentInterface::isValid()
{
   return !mPublisher.isNull();
}

bool ComponentInterfaceCache::add(const char* type, const char* name, SimComponent* publisher,
                                  ComponentInterface* face)
{
   if (!mEntries.empty() && enumerate(nullptr, type, name, publisher, false) > 0)
      return false;
   Entry entry;
   entry.face = face;
   entry.type = internOrNull(type);
   entry.name = internOrNull(name);
   entry.publisher = publisher;
   mEntries.push_back(entry);
   return true;
}

void ComponentInterfaceCache::clear()
{
   mEntries.clear();
}

U32 ComponentInterfaceCache::enumerate(ComponentInterfaceList* list, const char* typePattern,
                                       const char* namePattern, const SimComponent* publisher,
                                       bool notPublisher) const
{
   U32 count = 0;
   for (const Entry& entry : mEntries)
   {
      SimComponent* entryPublisher = entry.publisher;
      if (!entryPublisher)
         continue;
      if (publisher && (entryPublisher == publisher) == notPublisher)
         continue;
      if (!matchesPattern(typePattern, entry.type) || !matchesPattern(namePattern, entry.name))
         continue;
      count++;
      if (list)
         list->push_back(entry.face);
   }
   return count;
}
