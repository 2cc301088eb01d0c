#include "console/simObjectList.h"

#include "console/consoleCalls.h"
#include "console/simObject.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

bool SimObjectList::pushBack(SimObject* object)
{
   return push_back_unique(object);
}

void SimObjectList::pushBackForce(SimObject* object)
{
   Vector<SimObject*>::remove(object);
   push_back(object);
}

bool SimObjectList::remove(SimObject* object)
{
   S32 index = find_next(object);
   if (index < 0)
      return false;
   erase(U32(index));
   return true;
}

void SimObjectList::sortById()
{
   std::stable_sort(begin(), end(),
                    [](const SimObject* a, const SimObject* b) { return a->getId() < b->getId(); });
}

void SimObjectList::sortByScript(const char* functionName)
{
   // The comparison runs script, which may delete or regroup objects: sort weak references to a
   // copy of the list, then rebuild the list from what is still listed.
   Vector<SimObjectPtr<SimObject>> sorted;
   for (SimObject* object : *this)
      sorted.push_back(SimObjectPtr<SimObject>(object));
   std::stable_sort(sorted.begin(), sorted.end(),
                    [functionName](const SimObjectPtr<SimObject>& a, const SimObjectPtr<SimObject>& b)
                    {
                       if (!a || !b)
                          return false;
                       char first[16], second[16];
                       std::snprintf(first, sizeof(first), "%d", S32(a->getId()));
                       std::snprintf(second, sizeof(second), "%d", S32(b->getId()));
                       const char* argv[] = {functionName, first, second};
                       return std::atoi(Con::executeFunction(3, argv)) < 0;
                    });

   Vector<SimObject*> rebuilt;
   for (SimObject* object : sorted)
      if (object && contains(object))
         rebuilt.push_back(object);
   for (SimObject* object : *this)
      if (!rebuilt.contains(object))
         rebuilt.push_back(object);
   Vector<SimObject*>::operator=(rebuilt);
}
