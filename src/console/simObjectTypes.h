#pragma once

// The console types of the object system: an object named by text (TypeSimObjectName) and the
// reference types Type<Class>Ref of the sim classes, which hold an object's id or name and find the
// object when they are used.

#include "console/dynamicTypes.h"
#include "console/simObject.h"
#include "core/util/permanentRecord.h"

/// The value of a reference type: the text it was given and the object it found last.
struct SimObjectRef
{
   String reference;
   SimObjectPtr<SimObject> cached;
};

DefineConsoleType(TypeSimObjectName, SimObject*) DefineConsoleType(TypeSimObjectRef, SimObjectRef)
    DefineConsoleType(TypeSimSetRef, SimObjectRef) DefineConsoleType(TypeSimGroupRef, SimObjectRef)
        DefineConsoleType(TypeSimDataBlockRef, SimObjectRef)
            DefineConsoleType(TypeScriptObjectRef, SimObjectRef)
                DefineConsoleType(TypeScriptGroupRef, SimObjectRef)

    /// Type<Class>Ref: a reference to an object of class T, found by its id or name on first use.
    template<class T>
    class SimObjectRefType : public ConsoleTypeOf<SimObjectRef>
{
public:
   SimObjectRefType(S32* typeId, const char* typeName)
       : ConsoleTypeOf<SimObjectRef>(sizeof(SimObjectRef), typeId, typeName)
   {
   }

   void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable*, U32) override
   {
      if (argc != 1)
      {
         Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
         return;
      }
      SimObjectRef* ref = static_cast<SimObjectRef*>(dptr);
      ref->reference = argv[0];
      ref->cached = nullptr;
   }

   const char* formatFrom(void* dptr, const EngineEnumTable*, U32) override
   {
      T* object = resolve(*static_cast<SimObjectRef*>(dptr));
      if (!object)
         return "";
      return object->getName() ? object->getName() : Con::cstringToReturnBuffer(object->getIdString());
   }

   const char* typeClassName() override { return T::getStaticClassRep()->getClassName(); }

private:
   static T* resolve(SimObjectRef& ref)
   {
      if (!ref.cached && !ref.reference.hasNoChars())
         ref.cached = Sim::lookupObject(ref.reference.chars());
      return dynamic_cast<T*>(ref.cached.get());
   }
};

/// In a source file: the console type Type<Class>Ref of a sim class.
#define SIM_REF_TYPE(className)                                                                              \
   S32 Type##className##Ref = -1;                                                                            \
   static PermanentRecord<SimObjectRefType<className>> sType##className##Ref(&Type##className##Ref,          \
                                                                             "Type" #className "Ref")
