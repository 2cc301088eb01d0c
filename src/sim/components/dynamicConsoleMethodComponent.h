#pragma once

// DynamicConsoleMethodComponent: a component that hands the console methods called on it to its
// enabled children, the last added first and depth first, before (or instead of) running them
// itself. The interpreter and Con::execute route through it (see handlesConsoleMethod).

#include "sim/components/simComponent.h"

class DynamicConsoleMethodComponent : public SimComponent
{
   typedef SimComponent Parent;

public:
   DECLARE_CONOBJECT(DynamicConsoleMethodComponent);

   /// Routing -1 when the object itself has the method; -2 when only a child has it.
   bool handlesConsoleMethod(const char* methodName, S32* routing) override;

   /// Runs argv[0] on every enabled child (each receiving its own id in argv[1]), then, with
   /// callThis, on this object alone, whose result it answers; the empty text otherwise.
   virtual const char* dispatchToComponents(S32 argc, const char** argv, bool callThis);
   virtual const char* dispatchArgList(S32 argc, const char** argv, bool callThis);
   /// Routes the method with 'argc' - 2 further texts (argc counts the method name and the object
   /// as a console argument vector does), calling this object too.
   virtual const char* dispatchVarArgs(S32 argc, const char* methodName, ...);
};
