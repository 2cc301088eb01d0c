#include "console/consoleConstructor.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/strings/internTable.h"
#include "platform/platformAssert.h"

#include <cstring>

namespace
{
// Constant-initialised: records link themselves in during static initialisation.
ConsoleConstructor* gFirst = nullptr;
} // namespace

void ConsoleConstructor::fill(const char* classNameText, const char* funcNameText, const char* usageText,
                              S32 minArgs, S32 maxArgs, bool toolOnlyFlag,
                              ConsoleFunctionHeader* headerRecord)
{
   className = classNameText;
   funcName = funcNameText;
   usage = usageText;
   mina = minArgs;
   maxa = maxArgs;
   toolOnly = toolOnlyFlag;
   header = headerRecord;
   link();
}

void ConsoleConstructor::link()
{
   next = gFirst;
   gFirst = this;
}

ConsoleConstructor::ConsoleConstructor(DocumentationKind kind, const char* classNameText, const char* name,
                                       const char* usageText, ConsoleFunctionHeader* headerRecord)
{
   switch (kind)
   {
   case GroupBoundary:
      group = true;
      break;
   case NamespaceUsage:
      ns = true;
      break;
   case ScriptCallback:
      // A callback declaration also carries the namespace-usage flag; the callback rule comes first.
      callback = true;
      ns = true;
      break;
   }
   fill(classNameText, name, usageText, kind == ScriptCallback ? -2 : 0, kind == ScriptCallback ? -3 : 0,
        false, headerRecord);
}

void ConsoleConstructor::setup(ClassSpace& last) const
{
   // The record's texts are the registering code's literals: their names are interned in place.
   if (kind != NoCallback)
   {
      // A class's methods are registered one after another: the same class name as the record
      // before finds its namespace without interning and looking it up again.
      Namespace* space;
      if (!className)
         space = Namespace::global();
      else if (last.className && (last.className == className || std::strcmp(last.className, className) == 0))
         space = last.space;
      else
      {
         space = Namespace::obtain(GlobalIntern::internStatic(className));
         last.className = className;
         last.space = space;
      }
      StringTableEntry name = GlobalIntern::internStatic(funcName);
      NamespaceEntry* entry;
      if (kind == StringResult)
         entry = space->addStringCommand(name, function.sc, usage, mina, maxa, toolOnly, header);
      else if (kind == IntResult)
         entry = space->addIntCommand(name, function.ic, usage, mina, maxa, toolOnly, header);
      else if (kind == FloatResult)
         entry = space->addFloatCommand(name, function.fc, usage, mina, maxa, toolOnly, header);
      else if (kind == VoidResult)
         entry = space->addVoidCommand(name, function.vc, usage, mina, maxa, toolOnly, header);
      else
         entry = space->addBoolCommand(name, function.bc, usage, mina, maxa, toolOnly, header);
      // Marked on the entry just made: a lookup by name would rebuild the namespace's table each time.
      entry->mReadsTextsOnly = readsTextsOnly;
      entry->mSameForSameTexts = sameForSameTexts;
      entry->setQuietChangeCheck(changesQuietly);
      entry->mMayPrint = mayPrint;
   }
   else if (group)
      Con::addCommandGroupBoundary(className, funcName, usage);
   else if (callback)
      Con::addScriptCallback(className, funcName, usage, header);
   else if (ns)
      Con::namespaceByName(className)->setUsage(usage);
   else
      AssertISV(false, "Found a ConsoleConstructor with an indeterminate type!");
}

void ConsoleConstructor::setupAll()
{
   ClassSpace last;
   for (ConsoleConstructor* walk = gFirst; walk; walk = walk->next)
      walk->setup(last);
}

ConsoleConstructor* ConsoleConstructor::first()
{
   return gFirst;
}
