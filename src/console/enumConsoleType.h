#pragma once

// An engine enumeration as a console type: the value is stored in T's width, set from exactly one
// value name (letter case ignored) and read back as the value's first name in the table, or ""
// for a value without one. What an unknown name stores and whether more than one argument is
// reported differ between the enumerations that use it, so they are rules of the type.

#include "console/console.h"
#include "console/dynamicTypes.h"
#include "console/engineTypeInfo.h"

struct EnumConsoleTypeRules
{
   /// More than one argument prints "(<type>) Cannot set multiple args to a single enum value.";
   /// either way the value is left as it was.
   bool reportMultiple = false;
   /// An unknown name stores the table's first value instead of 0.
   bool unknownIsFirst = false;
};

template<class T = S32> class EnumConsoleType : public ConsoleTypeOf<T>
{
public:
   EnumConsoleType(S32* typeId, const char* typeName, const EngineTypeInfo* engineType,
                   EnumConsoleTypeRules rules = {})
       : ConsoleTypeOf<T>(sizeof(T), typeId, typeName), mRules(rules)
   {
      this->setEngineType(engineType);
   }

   void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable*, U32) override
   {
      if (argc != 1)
      {
         if (mRules.reportMultiple)
            Con::errorPrintf("(%s) Cannot set multiple args to a single enum value.", this->typeName());
         return;
      }
      const EngineEnumTable* table = this->enumTable();
      const EngineEnumTable::Value* entry = table->findByName(argv[0]);
      const S32 fallback = mRules.unknownIsFirst ? table->values[0].value : 0;
      *static_cast<T*>(dptr) = T(entry ? entry->value : fallback);
   }

   const char* formatFrom(void* dptr, const EngineEnumTable*, U32) override
   {
      const EngineEnumTable::Value* entry = this->enumTable()->findByValue(S32(*static_cast<T*>(dptr)));
      return entry ? entry->name : "";
   }

   const char* typeClassName() override { return this->engineType()->exportName(); }

private:
   EnumConsoleTypeRules mRules;
};
