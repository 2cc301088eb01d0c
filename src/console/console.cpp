/*
 * Implements the console's script-facing half: variables by name, command registration, tab
 * completion, the instant group, and start-up and shutdown. A variable access enters through hooks
 * installed during static initialisation and goes either to the global dictionary or, for a name
 * shaped like "object.field", to the object system. Objects and compiled script are reached only
 * through two tables of function pointers that higher layers install, and a null pointer there
 * gives a plain fallback result. Commands are handed to the namespace of their class. startUp
 * builds the intern table, namespaces, types and bound variables in that order, then runs the
 * registered hooks; shutDown must follow before startUp does its work again.
 */
#include "console/console.h"

#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "core/util/journal/journal.h"
#include "core/util/refBase.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Con
{
bool warnUndefinedVariables = false;
S32 printLevel = 10;
S32 objectCopyFailures = -1;
StringTableEntry currentFile = nullptr;
StringTableEntry currentRoot = nullptr;
String instantGroup;
} // namespace Con

namespace
{
/// Variable names and paths are worked on in a buffer of this size; longer names are cut.
const U32 NameScratchSize = 4096;

Con::ScriptRuntimeHooks gScriptHooks;
Con::ObjectHooks gObjectHooks;
Vector<String> gInstantGroupStack;
bool gStartedUp = false;
// Head of the list of start-up records. It is constant-initialised to null, so static StartUpHook
// objects in other source files can link themselves in whatever order static initialisation runs.
Con::StartUpHook* gStartUpHooks = nullptr;

using GlobalIntern::intern;

Dictionary& globals()
{
   return gEvalState.globalVars;
}

/// True when a name is read and written as a global variable rather than an object path.
bool isGlobalName(const char* name)
{
   return name[0] == '$' || !std::strchr(name, '.') || Con::functionExists(name);
}

/// The parts of an object path "object.field[.part...]", cut to the name scratch size.
Vector<std::string> splitPath(const char* path)
{
   // Keeps at most 4095 characters, leaving the same room for a terminator as the fixed-size
   // buffers elsewhere.
   std::string scratch(path, std::min<size_t>(std::strlen(path), NameScratchSize - 1));
   Vector<std::string> parts;
   size_t start = 0;
   for (;;)
   {
      size_t dot = scratch.find('.', start);
      // "a.b" gives "a" and "b"; a trailing dot, as in "a.", gives an empty last part rather than
      // dropping it.
      parts.push_back(scratch.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
      if (dot == std::string::npos)
         break;
      start = dot + 1;
   }
   return parts;
}

// Turns both a missing hook and a null result into "", so callers can dereference the result
// without a test.
const char* readField(ConsoleObject* object, const std::string& field)
{
   if (!gObjectHooks.readField)
      return "";
   const char* value = gObjectHooks.readField(object, intern(field.c_str()), nullptr);
   return value ? value : "";
}

const char* readPath(const char* path)
{
   Vector<std::string> parts = splitPath(path);
   ConsoleObject* object = Con::lookupObject(parts[0].c_str());
   if (!object)
      return "";
   const char* value = readField(object, parts[1]);
   // Each further part names both the next object and the field read from it.
   for (U32 i = 2; i < parts.size(); i++)
   {
      object = Con::lookupObject(parts[i].c_str());
      if (!object)
         return "";
      value = readField(object, parts[i]);
   }
   return value;
}

void writePath(const char* path, const char* value)
{
   Vector<std::string> parts = splitPath(path);
   ConsoleObject* object = Con::lookupObject(parts[0].c_str());
   // An empty field name, as in "a.", writes nothing at all, not even the global copy made at the
   // end.
   if (!object || parts[1].empty())
      return;
   const std::string* field = &parts[1];
   for (U32 i = 2; i < parts.size(); i++)
   {
      object = Con::lookupObject(parts[i].c_str());
      if (!object)
         return;
      // Only the final object and field are written; the parts before them serve to walk the path,
      // and a failed lookup on the way abandons the whole write.
      field = &parts[i];
   }
   if (gObjectHooks.writeField)
      gObjectHooks.writeField(object, intern(field->c_str()), nullptr, value);
   // The value is also kept as a global named after the whole path, so writing "a.b" sets "$a.b"
   // too. Reading "a.b" still asks the object; the copy is seen when the name is given with its
   // '$'.
   globals().setVariable(Con::prefixedName(path, '$'), value);
}

const char* readVariableThroughDictionary(const char* name)
{
   if (!name)
      return "";
   if (isGlobalName(name))
      return globals().getVariable(Con::prefixedName(name, '$'));
   return readPath(name);
}

void writeVariableThroughDictionary(const char* name, const char* value)
{
   if (!name)
      return;
   if (isGlobalName(name))
      globals().setVariable(Con::prefixedName(name, '$'), value);
   else
      writePath(name, value);
}

/// True when the global namespace has an entry of that name; a name never interned is not interned.
bool globalFunctionExists(const char* name)
{
   // Can be asked before startUp has created the intern table; no name can be found then, so the
   // answer is false.
   StringTableEntry existing = (gInternTable && name) ? gInternTable->findExisting(name) : nullptr;
   return existing && Namespace::global()->entryNamed(existing) != nullptr;
}

// The seam's variable access and function test use the dictionary and the namespaces from static
// initialisation on.
const bool sVariableHooksInstalled = []
{
   Con::VariableHooks hooks;
   hooks.read = readVariableThroughDictionary;
   hooks.write = writeVariableThroughDictionary;
   Con::setVariableHooks(hooks);
   // Starts from the hooks already in place, because setScriptHooks takes the whole struct and the
   // members other than functionExists must keep their values.
   Con::ScriptHooks scriptHooks = Con::scriptHooks();
   scriptHooks.functionExists = globalFunctionExists;
   Con::setScriptHooks(scriptHooks);
   return true;
}();

// A null class name stands for the global namespace; this is how the add*Command functions tell
// plain functions from methods.
Namespace* namespaceOfClass(const char* className)
{
   return className ? Namespace::obtain(intern(className)) : Namespace::global();
}

// --- completion state of Con::tabComplete ---
std::string gCompletionText;
// Offset and length of the part the user typed, kept across key presses. After "ec" is completed
// to "echo" the length stays 2, so the next press looks for the next name beginning with "ec" and
// not with "echo".
U32 gCompletionBaseStart = 0;
U32 gCompletionBaseLength = 0;
// Held weakly, so a completion left half done does not keep the object alive between key presses.
WeakRefPtr<ConsoleObject> gCompletionObject;

bool isCompletionBreak(char c, bool stopAtDot)
{
   return c == ' ' || c == '(' || (stopAtDot && c == '.');
}

/// Finds the base and the completion object of a new input; false when an object was named but not
/// found.
bool startCompletion(const char* buffer, U32 cursor)
{
   U32 start = cursor;
   // Walks back to the nearest space, '(' or '.'. For "echo(obj.na" with the cursor at 11 the base
   // starts at 9 and has length 2.
   while (start > 0 && !isCompletionBreak(buffer[start - 1], true))
      start--;
   gCompletionBaseStart = start;
   gCompletionBaseLength = cursor - start;
   gCompletionObject = nullptr;
   if (start == 0 || buffer[start - 1] != '.')
      return true;

   U32 wordEnd = start - 1;
   U32 wordStart = wordEnd;
   // Dots do not end the object word, so "a.b.na" looks up "a.b". In "echo(obj.na" the word runs
   // from 5 up to 8, which is "obj".
   while (wordStart > 0 && !isCompletionBreak(buffer[wordStart - 1], false))
      wordStart--;
   if (wordStart == wordEnd)
      return false;
   std::string word(buffer + wordStart, wordEnd - wordStart);
   ConsoleObject* object = Con::lookupObject(word.c_str());
   if (!object)
      return false;
   gCompletionObject = object;
   return true;
}
} // namespace

namespace Con
{
// --- helpers ---

bool textToBool(const char* text)
{
   if (!text)
      return false;
   if (compareTextNoCase(text, "true") == 0)
      return true;
   // Parsed as floating point so that "0.5" counts as true. Trailing text is ignored, so "1x" is
   // true, while "yes" reads as 0 and is false.
   return std::atof(text) != 0.0;
}

StringTableEntry prefixedName(const char* name, char prefix)
{
   // A null name is treated as empty and yields the bare prefix.
   if (!name)
      name = "";
   if (name[0] == prefix)
      return intern(name);
   // Joined by hand (every variable bound at start-up comes here), cut as a bounded print would.
   char scratch[NameScratchSize];
   // Two bytes are set aside for the prefix and the terminator: 4094 characters of the name, plus
   // 2, fill the 4096 bytes exactly.
   const size_t length = strnlen(name, sizeof(scratch) - 2);
   scratch[0] = prefix;
   std::memcpy(scratch + 1, name, length);
   scratch[length + 1] = 0;
   return intern(scratch);
}

// --- variables ---

S32 readIntVariable(const char* name, S32 defaultValue)
{
   const char* value = readVariable(name);
   // The default stands in only for an empty value. Text that does not begin with a number gives
   // 0, not the default, and "12.7" gives 12.
   return *value ? S32(std::strtol(value, nullptr, 10)) : defaultValue;
}

F32 readFloatVariable(const char* name, F32 defaultValue)
{
   const char* value = readVariable(name);
   return *value ? std::strtof(value, nullptr) : defaultValue;
}

void writeIntVariable(const char* name, S32 value)
{
   // The longest S32, "-2147483648", takes 11 characters. to_chars writes no terminator, so it is
   // given one byte less than the buffer and the 0 is put where it stopped.
   char text[16];
   *std::to_chars(text, text + sizeof(text) - 1, value).ptr = 0;
   writeVariable(name, text);
}

void writeFloatVariable(const char* name, F32 value)
{
   char text[32];
   // "%g" keeps six significant digits, so 1234567 is stored as "1.23457e+06" and reads back as
   // 1234570.
   std::snprintf(text, sizeof(text), "%g", value);
   writeVariable(name, text);
}

const char* readLocalVariable(const char* name)
{
   Dictionary* frame = gEvalState.currentFrame();
   return frame ? frame->getVariable(prefixedName(name, '%')) : "";
}

void writeLocalVariable(const char* name, const char* value)
{
   if (Dictionary* frame = gEvalState.currentFrame())
      frame->setVariable(prefixedName(name, '%'), value);
}

void bindTypedVariable(const char* name, S32 type, void* address, const char* usage)
{
   globals().addVariable(name, type, address, usage);
}

void bindTypedConstant(const char* name, S32 type, void* address, const char* usage)
{
   globals().addVariable(name, type, address, usage)->isConstant = true;
}

void watchVariable(const char* name, const NotifyDelegate& callback)
{
   globals().addVariableNotify(name, callback);
}

void unwatchVariable(const char* name, const NotifyDelegate& callback)
{
   globals().removeVariableNotify(name, callback);
}

bool removeVariable(const char* name)
{
   if (!name || !gInternTable)
      return false;
   // A name given without its '$' is looked up with it, still without interning it.
   char scratch[NameScratchSize];
   if (name[0] != '$')
   {
      // Cuts a long name to 4094 characters after the '$', just as prefixedName does, so a
      // variable stored under a cut name is still found by its full one.
      std::snprintf(scratch, sizeof(scratch), "$%s", name);
      name = scratch;
   }
   StringTableEntry existing = gInternTable->findExisting(name);
   return existing && globals().removeNamed(existing);
}

const char* formatTypedValue(S32 type, void* address, S32 index, const EngineEnumTable* table, U32 flags)
{
   ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type);
   if (!consoleType)
      return "";
   // The address is advanced in bytes by whole elements: index 2 of a type of 4 bytes formats the
   // value at offset 8.
   return consoleType->formatFrom(static_cast<U8*>(address) + index * consoleType->valueSize(), table, flags);
}

void parseTypedValue(S32 type, void* address, S32 index, S32 argc, const char** argv,
                     const EngineEnumTable* table, U32 flags)
{
   if (ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type))
      consoleType->parseInto(static_cast<U8*>(address) + index * consoleType->valueSize(), argc, argv, table,
                             flags);
}

const char* formatThroughType(S32 type, const char* text, const EngineEnumTable* table, U32 flags)
{
   ConsoleBaseType* consoleType = ConsoleBaseType::lookupById(type);
   // Text of an unknown type or of a datablock type is passed through unchanged.
   if (!consoleType || consoleType->isDatablockType())
      return text;

   bool warn = warnUndefinedVariables;
   // The text is tried as a variable name although it is usually just a value, so the warning for
   // undefined variables is silenced for this one read and then put back.
   warnUndefinedVariables = false;
   const char* globalValue = globals().getVariable(prefixedName(text, '$'));
   warnUndefinedVariables = warn;
   // A non-empty global wins and is returned as stored, without going through the type; an empty
   // one counts as no match.
   if (*globalValue)
      return globalValue;

   void* value = consoleType->newValue();
   if (!value)
      return text;
   consoleType->parseInto(value, 1, &text, table, flags);
   const char* formatted = consoleType->formatFrom(value, table, flags);
   const U32 size = 2048;
   // The formatted text may itself live in the return buffer.
   std::string copy(formatted, std::min<size_t>(std::strlen(formatted), size - 1));
   char* result = reserveReturnBuffer(size);
   std::memcpy(result, copy.c_str(), copy.size() + 1);
   consoleType->deleteValue(value);
   return result;
}

void pushInstantGroup(String name)
{
   // Saves the current group before replacing it. With "G" current, pushing "A" leaves "G" on the
   // stack and "A" in the variable, and the matching pop brings "G" back.
   gInstantGroupStack.push_back(String(readVariable("instantGroup")));
   writeVariable("instantGroup", name.chars());
}

void popInstantGroup()
{
   // A pop without a matching push clears the group instead of failing.
   if (gInstantGroupStack.empty())
   {
      writeVariable("instantGroup", "");
      return;
   }
   // The write has to come before pop_back, which destroys the string being read.
   writeVariable("instantGroup", gInstantGroupStack.last().chars());
   gInstantGroupStack.pop_back();
}

U32 tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forwardTab)
{
   if (!inputBuffer[0])
      return cursorPos;
   if (maxResultLength > NameScratchSize)
      maxResultLength = NameScratchSize;
   U32 length = U32(std::strlen(inputBuffer));
   if (cursorPos > length)
      cursorPos = length;

   // When the input is exactly what the last call left behind, this is a repeated press: the base
   // and object are kept and the search moves on from the current candidate. Changed text starts a
   // new completion.
   if (gCompletionText != inputBuffer && !startCompletion(inputBuffer, cursorPos))
   {
      gCompletionText = inputBuffer;
      return cursorPos;
   }
   // Ends the text at the cursor, so the lookups below see only the word being completed; what
   // followed the cursor is discarded.
   inputBuffer[cursorPos] = 0;

   const char* prevText = inputBuffer + gCompletionBaseStart;
   S32 baseLength = S32(gCompletionBaseLength);
   const char* candidate = nullptr;
   // The order decides the kind of name sought: members when an object was found, globals when the
   // base begins with '$', and functions of the global namespace otherwise.
   if (ConsoleObject* object = gCompletionObject.get())
   {
      if (gObjectHooks.tabComplete)
         candidate = gObjectHooks.tabComplete(object, prevText, baseLength, forwardTab);
   }
   else if (prevText[0] == '$')
      candidate = globals().tabComplete(prevText, baseLength, forwardTab);
   else
      candidate = Namespace::global()->tabComplete(prevText, baseLength, forwardTab);

   // The result, with its terminator, stays inside the buffer of maxResultLength bytes.
   if (candidate && gCompletionBaseStart + 1 < maxResultLength)
   {
      // With a limit of 256 and a base at 9 the room is 246, so the terminator lands at 255 at the
      // latest. A longer candidate is cut.
      U32 room = maxResultLength - gCompletionBaseStart - 1;
      U32 copied = std::min(U32(std::strlen(candidate)), room);
      // memmove is used so that a candidate pointing into the input buffer itself is still copied
      // correctly.
      std::memmove(inputBuffer + gCompletionBaseStart, candidate, copied);
      inputBuffer[gCompletionBaseStart + copied] = 0;
      cursorPos = gCompletionBaseStart + copied;
   }
   gCompletionText = inputBuffer;
   return cursorPos;
}

// --- functions and namespaces ---

void addStringCommand(const char* className, const char* name, StringCallback cb, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly, ConsoleFunctionHeader* header)
{
   // The name is interned because namespaces find their entries by interned name; the other
   // add*Command functions work the same way and differ only in the callback's return type.
   namespaceOfClass(className)->addStringCommand(intern(name), cb, usage, minArgs, maxArgs, toolOnly, header);
}

void addIntCommand(const char* className, const char* name, IntCallback cb, const char* usage, S32 minArgs,
                   S32 maxArgs, bool toolOnly, ConsoleFunctionHeader* header)
{
   namespaceOfClass(className)->addIntCommand(intern(name), cb, usage, minArgs, maxArgs, toolOnly, header);
}

void addFloatCommand(const char* className, const char* name, FloatCallback cb, const char* usage,
                     S32 minArgs, S32 maxArgs, bool toolOnly, ConsoleFunctionHeader* header)
{
   namespaceOfClass(className)->addFloatCommand(intern(name), cb, usage, minArgs, maxArgs, toolOnly, header);
}

void addVoidCommand(const char* className, const char* name, VoidCallback cb, const char* usage, S32 minArgs,
                    S32 maxArgs, bool toolOnly, ConsoleFunctionHeader* header)
{
   namespaceOfClass(className)->addVoidCommand(intern(name), cb, usage, minArgs, maxArgs, toolOnly, header);
}

void addBoolCommand(const char* className, const char* name, BoolCallback cb, const char* usage, S32 minArgs,
                    S32 maxArgs, bool toolOnly, ConsoleFunctionHeader* header)
{
   namespaceOfClass(className)->addBoolCommand(intern(name), cb, usage, minArgs, maxArgs, toolOnly, header);
}

void addCommandGroupBoundary(const char* className, const char* groupName, const char* usage)
{
   namespaceOfClass(className)->addGroupBoundary(groupName, usage);
}

void addScriptCallback(const char* className, const char* name, const char* usage,
                       ConsoleFunctionHeader* header)
{
   namespaceOfClass(className)->addScriptCallback(name, usage, header);
}

Namespace* namespaceByName(const char* name)
{
   return namespaceOfClass(name);
}

bool setNamespaceParent(Namespace* parent, Namespace* child)
{
   return parent && child && child->setParent(parent);
}

bool setNamespaceParentByName(const char* parentName, const char* childName)
{
   // Names without a namespace get one here, even if the link is then refused. A null name stands
   // for the global namespace.
   return setNamespaceParent(namespaceByName(parentName), namespaceByName(childName));
}

void printScriptBacktrace()
{
   std::string trace;
   for (U32 i = 0; i < gEvalState.stackDepth; i++)
   {
      // Each frame adds "->", an optional "[package]", an optional "Namespace::" and the function
      // name, so two nested calls may print as "->main->[tools]Gui::open".
      Dictionary* frame = gEvalState.stack[i];
      Namespace* ns = frame->scopeNamespace;
      trace += "->";
      if (ns && ns->mEntryList && ns->mEntryList->mPackage)
      {
         trace += "[";
         trace += ns->mEntryList->mPackage;
         trace += "]";
      }
      if (ns && ns->mName)
      {
         trace += ns->mName;
         trace += "::";
      }
      if (frame->scopeName)
         trace += frame->scopeName;
   }
   normalPrintf("BackTrace: %s", cstringToReturnBuffer(trace.c_str()));
}

// --- services of the script runtime and of the object system ---

void setScriptRuntimeHooks(const ScriptRuntimeHooks& hooks)
{
   // Replaces the whole table, so a member left null in the new hooks returns to its fallback.
   gScriptHooks = hooks;
}

const ScriptRuntimeHooks& scriptRuntimeHooks()
{
   return gScriptHooks;
}

bool isCurrentScriptToolScript()
{
   return gScriptHooks.isCurrentScriptToolScript && gScriptHooks.isCurrentScriptToolScript();
}

bool expandRelativeScriptPath(char* buffer, U32 size, const char* fileName)
{
   if (gScriptHooks.expandRelativeScriptPath)
      return gScriptHooks.expandRelativeScriptPath(buffer, size, fileName);
   // Without a runtime the name is copied as it is. A size of 0 has no room even for a terminator
   // and is the only failure here; a longer name is cut and still reports true.
   if (size == 0)
      return false;
   std::snprintf(buffer, size, "%s", fileName ? fileName : "");
   return true;
}

void setObjectHooks(const ObjectHooks& hooks)
{
   gObjectHooks = hooks;
}

const ObjectHooks& objectHooks()
{
   return gObjectHooks;
}

ConsoleObject* lookupObject(const char* text)
{
   // Null text is answered here, so a lookup hook called through this function does not receive
   // null.
   return (gObjectHooks.lookup && text) ? gObjectHooks.lookup(text) : nullptr;
}

const char* objectIdText(ConsoleObject* object)
{
   if (!object || !gObjectHooks.idText)
      return "";
   return gObjectHooks.idText(object);
}
} // namespace Con

namespace
{
void bindConsoleVariables()
{
   using namespace Con;
   // The prompt has no native variable behind it and lives in the dictionary alone; the variables
   // below are bound to engine storage.
   writeVariable("Con::prompt", "% ");
   bindTypedVariable("Con::logBufferEnabled", TypeBool, &logBufferEnabled,
                     "If true, the log buffer will be enabled.");
   bindTypedVariable("Con::printLevel", TypeS32, &printLevel,
                     "@deprecated\n\nThis is deprecated and does nothing.");
   bindTypedVariable(
       "Con::warnUndefinedVariables", TypeBool, &warnUndefinedVariables,
       "If true, a warning will be displayed in the console whenever an undefined variable is used "
       "in script.");
   // This binding is what makes the writes of pushInstantGroup and popInstantGroup reach
   // Con::instantGroup.
   bindTypedVariable("instantGroup", TypeRealString, &instantGroup,
                     "The group that objects will be added to when they are created.");
   bindTypedVariable("Con::objectCopyFailures", TypeS32, &objectCopyFailures,
                     "If greater than zero then it counts the number of object creation failures based on a "
                     "missing copy object and does not report an error..");
   bindTypedVariable("Con::File", TypeString, &currentFile, "The currently executing script file.");
   bindTypedVariable("Con::Root", TypeString, &currentRoot,
                     "The mod folder for the currently executing script file.");
   bindTypedVariable("Con::alwaysUseDebugOutput", TypeBool, &alwaysUseDebugOutput,
                     "@brief Determines whether to send output to the platform's \"debug\" system.");
   bindTypedVariable("Con::useTimestamp", TypeBool, &useTimestamp,
                     "If true a timestamp is prepended to every console message.");
}
} // namespace

namespace Con
{
StartUpHook::StartUpHook(void (*startUp)(), void (*shutDown)()) : mStartUp(startUp), mShutDown(shutDown)
{
   // Appends at the tail so that hooks run in the order they were constructed. The list holds the
   // record's own address and nothing unlinks it, so a record must outlive the last shutDown.
   StartUpHook** link = &gStartUpHooks;
   while (*link)
      link = &(*link)->mNext;
   *link = this;
}

void startUp()
{
   if (gStartedUp)
      return;
   // Set before the work begins, so a startUp call made from a constructor or hook below returns
   // at once.
   gStartedUp = true;

   setPrinterActive(true);
   markNewLogFile();
   warnUndefinedVariables = false;

   // The intern table must exist before setupAll, since registering commands interns their names.
   InternTable::createGlobal();
   Namespace::init();
   ConsoleConstructor::setupAll();

   // Types come before bindConsoleVariables, which binds each variable through a console type.
   ConsoleBaseType::initialize();
   AbstractClassRep::initializeAll();

   bindConsoleVariables();

   Journal::declareMethod(&consoleInput(), &ConsoleInputSignal::deliver);
   // shutDown removes this delegate along with the rest, so a later startUp does not queue each
   // typed line twice.
   consoleInput().insertByOrder(postConsoleInput, 0.5f);

   for (StartUpHook* hook = gStartUpHooks; hook; hook = hook->mNext)
      if (hook->mStartUp)
         hook->mStartUp();
}

void shutDown()
{
   if (!gStartedUp)
      return;
   gStartedUp = false;

   // The printer goes first, so messages from the steps below are dropped and do not reach the log
   // being closed.
   setPrinterActive(false);
   Journal::removeMethod(&consoleInput(), &ConsoleInputSignal::deliver);
   consoleInput().removeAll();
   closeLogFile();
   Namespace::shutdown();
   AbstractClassRep::shutdownAll();

   // These run after the namespaces and classes have been shut down, so a hook's shutDown function
   // must not depend on them.
   for (StartUpHook* hook = gStartUpHooks; hook; hook = hook->mNext)
      if (hook->mShutDown)
         hook->mShutDown();
}

} // namespace Con
