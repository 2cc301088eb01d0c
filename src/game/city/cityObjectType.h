#pragma once

// The console type of the city graph's reference fields: a weak pointer to an object of one class,
// so that a reference to a deleted node, edge or lot reads null instead of dangling. Read as text it
// gives the object's name, or its id when it has none ("" when null); assigned from text the object
// is looked up by name, id or path and kept only when it is of the class.

#include "console/console.h"
#include "console/dynamicTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"

template<class T> class CityLinkType : public ConsoleTypeOf<SimObjectPtr<T>>
{
public:
   CityLinkType(S32* typeId, const char* typeName)
       : ConsoleTypeOf<SimObjectPtr<T>>(sizeof(SimObjectPtr<T>), typeId, typeName)
   {
   }

   void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable*, U32) override
   {
      if (argc == 1)
         *static_cast<SimObjectPtr<T>*>(dptr) = Sim::lookupObjectOf<T>(argv[0]);
      else
         Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
   }

   const char* formatFrom(void* dptr, const EngineEnumTable*, U32) override
   {
      T* object = *static_cast<SimObjectPtr<T>*>(dptr);
      if (!object)
         return "";
      return object->getName() ? object->getName() : Con::cstringToReturnBuffer(object->getIdString());
   }

   const char* typeClassName() override { return T::getStaticClassRep()->getClassName(); }
};

/// The name of an object, or its id as text; "" for none.
const char* cityObjectNameOrId(const SimObject* object);

/// In a source file: the link type Type<Class>Link of a city class.
#define CITY_LINK_TYPE(className)                                                                            \
   S32 Type##className##Link = -1;                                                                           \
   static CityLinkType<className> sType##className##Link(&Type##className##Link, "Type" #className "Link")

/// In a source file: the object type Type<Class> of a city class, with the same behaviour.
#define CITY_OBJECT_TYPE(className)                                                                          \
   S32 Type##className = -1;                                                                                 \
   static CityLinkType<className> sType##className(&Type##className, "Type" #className)
