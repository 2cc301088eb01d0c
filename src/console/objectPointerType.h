#pragma once

// The console type Type<Class> of a pointer field or argument of a sim class: set by name or id,
// shown by name (or id when unnamed). Use in one source file per class.

#include "console/consoleTypes.h"
#include "console/sim.h"

#define OBJECT_POINTER_CONSOLE_TYPE(className)                                                               \
   ConsoleType(className, Type##className, className*, className::staticGetType());                          \
   ConsoleGetType(Type##className)                                                                           \
   {                                                                                                         \
      className* object = *static_cast<className**>(dptr);                                                   \
      return object ? (object->getName() ? object->getName() : object->getIdString()) : "";                  \
   }                                                                                                         \
   ConsoleSetType(Type##className)                                                                           \
   {                                                                                                         \
      if (argc == 1)                                                                                         \
         *static_cast<className**>(dptr) = dynamic_cast<className*>(Sim::lookupObject(argv[0]));             \
      else                                                                                                   \
         Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");                           \
   }
