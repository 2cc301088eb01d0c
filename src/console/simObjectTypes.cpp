/*
 * Defines the console type that reads and writes an object pointer as a name, and instantiates the
 * reference types of the basic sim classes.
 */
#include "console/simObjectTypes.h"

#include "console/console.h"
#include "console/scriptObjects.h"
#include "console/simDataBlock.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"

ConsoleType(SimObject, TypeSimObjectName, SimObject*, SimObject::staticGetType());
ConsoleGetType(TypeSimObjectName)
{
   SimObject* object = *static_cast<SimObject**>(dptr);
   char* text = Con::reserveReturnBuffer(128);
   formatText(text, 128, "%s", object && object->getName() ? object->getName() : "");
   return text;
}
ConsoleSetType(TypeSimObjectName)
{
   // The name is looked up at assignment, whereas the reference types below keep the text and look
   // it up on use.
   if (argc == 1)
      *static_cast<SimObject**>(dptr) = Sim::lookupObject(argv[0]);
   else
      Con::normalPrintf("(TypeSimObjectName) Cannot set multiple args to a single S32.");
}

SIM_REF_TYPE(SimObject);
SIM_REF_TYPE(SimSet);
SIM_REF_TYPE(SimGroup);
SIM_REF_TYPE(SimDataBlock);
SIM_REF_TYPE(ScriptObject);
SIM_REF_TYPE(ScriptGroup);
