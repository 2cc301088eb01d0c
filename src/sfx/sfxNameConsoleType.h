#pragma once

// The console type of fields and arguments that name one sound object of a class.

#include "console/console.h"
#include "console/dynamicTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"

/// A console type naming a sound object of class T: set from exactly one value, looked up by
/// name, id or path; read back as the object's name.
template<class T> class SFXNameConsoleType : public ConsoleTypeOf<T*>
{
public:
   SFXNameConsoleType(S32* typeId, const char* typeName, const char* className)
       : ConsoleTypeOf<T*>(sizeof(T*), typeId, typeName), mTypeName(typeName), mClassName(className)
   {
   }

   void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable*, U32) override
   {
      if (argc != 1)
      {
         Con::errorPrintf("(%s) Cannot set multiple args to a single %s.", mTypeName, mClassName);
         return;
      }
      *static_cast<T**>(dptr) = dynamic_cast<T*>(Sim::lookupObject(argv[0]));
   }

   const char* formatFrom(void* dptr, const EngineEnumTable*, U32) override
   {
      T* object = *static_cast<T**>(dptr);
      return object && object->getName() ? Con::cstringToReturnBuffer(object->getName()) : "";
   }

   const char* typeClassName() override { return mClassName; }

private:
   const char* mTypeName;
   const char* mClassName;
};
