/*
 * Turns a live object into script text and back. Capturing writes the object's declaration to a
 * memory stream and keeps the buffer, with its name and whether it is a datablock. Recreating
 * evaluates that text: a plain object is found by the id the script returns, a datablock by its
 * name. The text survives recreation, so one capture can serve several times.
 */
#include "console/simObjectMemento.h"

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/simDataBlock.h"
#include "console/simObject.h"
#include "core/stream/memStream.h"

#include <cstdlib>
#include <cstring>
#include <string>

SimObjectMemento::~SimObjectMemento()
{
   freeState();
}

void SimObjectMemento::freeState()
{
   // The buffer was taken over from the stream and is released with free. Nulling the pointer
   // makes hasState false and a repeated call harmless.
   std::free(mState);
   mState = nullptr;
}

void SimObjectMemento::captureObject(SimObject* object)
{
   freeState();
   mObjectName = String();

   MemStream stream(256, true, true);
   mIsDataBlock = dynamic_cast<SimDataBlock*>(object) != nullptr;
   if (mIsDataBlock)
      object->write(stream, 0, SimObject::NoName);
   else
   {
      // The prefix makes the evaluated script hand back the new object's id, which recreateObject
      // reads.
      stream.writeBytes(7, "return ");
      object->write(stream, 0, 0);
   }
   // Raw bytes carry no terminator, so zero bytes are added before the buffer is used as a C
   // string.
   stream.writeU32(U32(0));
   mState = static_cast<char*>(stream.takeBuffer());
   if (object->getName())
      mObjectName = object->getName();
}

SimObject* SimObjectMemento::recreateObject()
{
   if (!mState)
      return nullptr;
   if (mIsDataBlock)
      return recreateDataBlock();

   // A name taken meanwhile gives the new object a unique name instead of failing.
   const String redefineBehavior = Con::readVariable("$Con::redefineBehavior");
   // The script variable is global, so the earlier value is put back right after the evaluation.
   Con::writeVariable("$Con::redefineBehavior", "renameNew");
   const std::string id = Con::evaluateScript(mState);
   Con::writeVariable("$Con::redefineBehavior", redefineBehavior.chars());
   return id.empty() ? nullptr : Sim::objectById(SimObjectId(std::strtoul(id.c_str(), nullptr, 10)));
}

SimObject* SimObjectMemento::recreateDataBlock()
{
   const char* name = mObjectName.chars();
   if (!*name || !Sim::lookupObject(name))
   {
      Con::evaluateScript(mState);
      return *name ? Sim::lookupObject(name) : nullptr;
   }

   // The declaration starts "datablock Class(Name": put a free name in place of the taken one.
   const String unique = Sim::getUniqueName(name);
   // In "datablock Foo(Bar)" the parentheses are at 13 and 17, so the 3 characters from 14 are
   // replaced.
   std::string text = mState;
   const size_t open = text.find('(');
   const size_t close = open == std::string::npos ? open : text.find(')', open);
   if (unique.byteLength() == 0 || close == std::string::npos)
      return nullptr;
   text.replace(open + 1, close - open - 1, unique.chars());
   Con::evaluateScript(text.c_str());
   return Sim::lookupObject(unique.chars());
}
