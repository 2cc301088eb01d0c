#pragma once

// SimObjectList: the ordered member list of a set. No object is listed twice.

#include "core/util/vector.h"

class SimObject;

class SimObjectList : public Vector<SimObject*>
{
public:
   /// Appends the object; false (and nothing changes) when it is listed already.
   bool pushBack(SimObject* object);
   /// Appends the object, moving it to the end when it is listed already.
   void pushBackForce(SimObject* object);
   /// Removes the object keeping the order of the rest; false when it is not listed.
   bool remove(SimObject* object);
   /// Ascending ids.
   void sortById();
   /// Orders by the script function 'functionName', called with two id texts and answering a
   /// number (negative: the first comes first). The function may change the list while it runs:
   /// objects it removed stay out and objects it added keep their places behind the sorted ones.
   void sortByScript(const char* functionName);
};
