// The names of everything the library registers statically, for tools and tests that check that a
// build kept every registration.

#include "console/consoleConstructor.h"
#include "console/consoleObject.h"
#include "console/dynamicTypes.h"
#include "console/engineTypeInfo.h"

#include <string>

namespace
{
enum RegistrationKind
{
   ConsoleFunctions = 0,
   ConsoleClasses = 1,
   ConsoleTypes = 2,
   EngineFunctions = 3,
   EngineTypes = 4,
};

/// The index-th item of a list linked through 'next'.
template<class T, class Next> T* nth(T* first, U32 index, Next next)
{
   T* walk = first;
   while (walk && index-- > 0)
      walk = next(walk);
   return walk;
}
} // namespace

/// The name of the index-th registration of a kind: 0 console functions and methods ("Class::name"),
/// 1 console classes, 2 console types, 3 engine functions (their export symbols), 4 engine types
/// (qualified names; unnamed function types give ""). Null past the end. The text stays valid until
/// the next call.
extern "C" KORVEX_EXPORT const char* korvex_registeredName(U32 kind, U32 index)
{
   static std::string name;
   switch (kind)
   {
   case ConsoleFunctions:
   {
      ConsoleConstructor* record =
          nth(ConsoleConstructor::first(), index, [](ConsoleConstructor* c) { return c->next; });
      if (!record)
         return nullptr;
      name = record->className ? std::string(record->className) + "::" : std::string();
      name += record->funcName ? record->funcName : "";
      return name.c_str();
   }
   case ConsoleClasses:
   {
      AbstractClassRep* rep =
          nth(AbstractClassRep::first(), index, [](AbstractClassRep* r) { return r->nextClass; });
      return rep ? rep->mClassName : nullptr;
   }
   case ConsoleTypes:
   {
      ConsoleBaseType* type =
          nth(ConsoleBaseType::first(), index, [](ConsoleBaseType* t) { return t->next(); });
      return type ? type->typeName() : nullptr;
   }
   case EngineFunctions:
   {
      EngineFunctionInfo* function = nth(EngineFunctionInfo::firstFunction(), index,
                                         [](EngineFunctionInfo* f) { return f->nextFunction(); });
      return function ? function->bindingName() : nullptr;
   }
   case EngineTypes:
   {
      EngineTypeInfo* type =
          nth(EngineTypeInfo::firstType(), index, [](EngineTypeInfo* t) { return t->nextType(); });
      if (!type)
         return nullptr;
      name = type->qualifiedName().chars();
      return name.c_str();
   }
   default:
      return nullptr;
   }
}
