#pragma once

// SimClassRunCast: dynamic_cast for walks over many objects of few classes (a level's members, a
// selection, the objects script callbacks are raised on). It remembers the last two classes it
// tested, so the search of the class tree runs once for each run of objects of one class, and once
// in all where objects of two classes take turns (an object and the group it joins) rather than
// once an object. T must derive from SimObject without virtual inheritance.

#include "console/simObject.h"

#include <typeinfo>
#include <utility>

template<class T, class Base = SimObject> class SimClassRunCast
{
public:
   /// The object as a T, or null when it is not one (or is null).
   T* operator()(Base* object)
   {
      if (!object)
         return nullptr;
      const std::type_info* objectClass = &typeid(*object);
      if (objectClass != mLast.type)
      {
         if (objectClass == mBefore.type)
            std::swap(mLast, mBefore);
         else
         {
            mBefore = mLast;
            mLast = Known{objectClass, dynamic_cast<T*>(object) != nullptr};
         }
      }
      return mLast.isT ? static_cast<T*>(object) : nullptr;
   }

private:
   struct Known
   {
      const std::type_info* type = nullptr;
      bool isT = false;
   };
   Known mLast;
   Known mBefore;
};
