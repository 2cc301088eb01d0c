#pragma once

// SimClassRunCast: dynamic_cast for walks over many objects of few classes (a level's members, a
// selection). It remembers the class of the last object it tested, so the search of the class tree
// runs once for each run of objects of one class rather than once an object. T must derive from
// SimObject without virtual inheritance.

#include "console/simObject.h"

#include <typeinfo>

template<class T> class SimClassRunCast
{
public:
   /// The object as a T, or null when it is not one (or is null).
   T* operator()(SimObject* object)
   {
      if (!object)
         return nullptr;
      const std::type_info* objectClass = &typeid(*object);
      if (objectClass != mLastClass)
      {
         mLastClass = objectClass;
         mLastIsT = dynamic_cast<T*>(object) != nullptr;
      }
      return mLastIsT ? static_cast<T*>(object) : nullptr;
   }

private:
   const std::type_info* mLastClass = nullptr;
   bool mLastIsT = false;
};
