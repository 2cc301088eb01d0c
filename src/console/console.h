#pragma once

// The console: printing and the log (the printer itself lives in core's console seam), script
// variables, registration of native functions, and the calls between engine code and scripts.
// Everything here runs on the main thread except printing.

#include "console/consoleConstructor.h"
#include "core/stream/stream.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "platform/types.h"

class CodeBlock;
class ConsoleObject;
class Namespace;
class NamespaceEntry;
struct EngineEnumTable;

namespace Con
{
// --- start-up ------------------------------------------------------------------------------------------

/// Brings the console up: the printer, the namespaces and every registered function, the console
/// types and classes, the console's own variables and the console-input signal. Once per process
/// until shutDown; later calls do nothing.
void startUp();
/// Undoes startUp in reverse order. Later prints are dropped.
void shutDown();

/// Start-up work of a layer built above the console core (the script runtime): 'startUp' runs at
/// the end of Con::startUp, 'shutDown' at the end of Con::shutDown, records in the order they were
/// made. Make records as static objects.
class StartUpHook
{
public:
   StartUpHook(void (*startUp)(), void (*shutDown)());
   StartUpHook(const StartUpHook&) = delete;
   StartUpHook& operator=(const StartUpHook&) = delete;

private:
   friend void startUp();
   friend void shutDown();
   void (*mStartUp)();
   void (*mShutDown)();
   StartUpHook* mNext = nullptr;
};

// --- printing and the log ---------------------------------------------------------------------------------

/// Log modes: the low two bits choose the file behaviour (0 none, 1 open-append-close per line,
/// 2 kept open, 3 stopped); the bit of value 4 copies the in-memory log into the file with the next
/// header.
void setLogMode(S32 mode);
S32 logMode();
/// Writes one line to "console.log" as the log mode says; used by the printer.
void writeToLogFile(const char* line);
/// Where "console.log" is written: the preferences folder unless a test chooses another path; an
/// empty path writes nothing.
void setLogFilePath(const char* path);

/// Deprecated setting kept for scripts; read by nothing.
extern S32 printLevel;
/// Warn on reads of undefined variables.
extern bool warnUndefinedVariables;
/// When greater than zero, counts object creations that failed for a missing copy source instead of
/// reporting them.
extern S32 objectCopyFailures;
/// The running script file and its mod folder (set by the interpreter).
extern StringTableEntry currentFile;
extern StringTableEntry currentRoot;
/// The group new objects are added to.
extern String instantGroup;

/// Closes the log file and asks for a dated header before the next line written to it (start-up
/// and shutdown).
void closeLogFile();
void markNewLogFile();

/// Lines typed into a console. Triggering is journaled: a recorded journal replays the lines.
class ConsoleInputSignal : public SignalBaseT<void(const char*)>
{
public:
   /// Calls every delegate, in order, with a copy of the text.
   void trigger(const char* text);
   /// The journaled call behind trigger.
   void deliver(RawData bytes);
};
ConsoleInputSignal& consoleInput();
/// Queues the text for evaluation ("eval") on the main thread at the sim's next event pass; attached
/// to consoleInput at start-up.
void postConsoleInput(const char* text);

// --- variables --------------------------------------------------------------------------------------------
// Global names may be given with or without their '$'. readVariable, readBoolVariable, writeVariable
// and writeBoolVariable are declared by the console seam.

S32 readIntVariable(const char* name, S32 defaultValue);
F32 readFloatVariable(const char* name, F32 defaultValue);
void writeIntVariable(const char* name, S32 value);
void writeFloatVariable(const char* name, F32 value);

/// Locals of the innermost script frame; "%" is added when missing. Without a frame reads give ""
/// and writes are dropped.
const char* readLocalVariable(const char* name);
void writeLocalVariable(const char* name, const char* value);

/// Binds a native value to the global variable through a console type.
void bindTypedVariable(const char* name, S32 type, void* address, const char* usage = nullptr);
/// As bindTypedVariable; assignments are then refused.
void bindTypedConstant(const char* name, S32 type, void* address, const char* usage = nullptr);

typedef Delegate<void()> NotifyDelegate;
/// Calls the delegate after every assignment of an existing global variable.
void watchVariable(const char* name, const NotifyDelegate& callback);
void unwatchVariable(const char* name, const NotifyDelegate& callback);

/// True when a global variable of that name existed and was removed.
bool removeVariable(const char* name);

/// Formats or parses the element at address + index * type size through a console type.
const char* formatTypedValue(S32 type, void* address, S32 index, const EngineEnumTable* table, U32 flags);
void parseTypedValue(S32 type, void* address, S32 index, S32 argc, const char** argv,
                     const EngineEnumTable* table, U32 flags);
/// A text normalised by a console type: the value of the global it names, or the text parsed into a
/// temporary value and formatted back.
const char* formatThroughType(S32 type, const char* text, const EngineEnumTable* table, U32 flags);

void pushInstantGroup(String name = String());
void popInstantGroup();

/// Completes the word before the cursor with the next (or previous) matching variable, function or
/// object member; returns the new cursor position.
U32 tabComplete(char* inputBuffer, U32 cursorPos, U32 maxResultLength, bool forwardTab);

// --- functions and namespaces ------------------------------------------------------------------------------

// functionExists (a function of that name in the global namespace) is declared by the console seam.

void addStringCommand(const char* className, const char* name, StringCallback cb, const char* usage,
                      S32 minArgs, S32 maxArgs, bool toolOnly = false,
                      ConsoleFunctionHeader* header = nullptr);
void addIntCommand(const char* className, const char* name, IntCallback cb, const char* usage, S32 minArgs,
                   S32 maxArgs, bool toolOnly = false, ConsoleFunctionHeader* header = nullptr);
void addFloatCommand(const char* className, const char* name, FloatCallback cb, const char* usage,
                     S32 minArgs, S32 maxArgs, bool toolOnly = false,
                     ConsoleFunctionHeader* header = nullptr);
void addVoidCommand(const char* className, const char* name, VoidCallback cb, const char* usage, S32 minArgs,
                    S32 maxArgs, bool toolOnly = false, ConsoleFunctionHeader* header = nullptr);
void addBoolCommand(const char* className, const char* name, BoolCallback cb, const char* usage, S32 minArgs,
                    S32 maxArgs, bool toolOnly = false, ConsoleFunctionHeader* header = nullptr);
void addCommandGroupBoundary(const char* className, const char* groupName, const char* usage);
void addScriptCallback(const char* className, const char* name, const char* usage,
                       ConsoleFunctionHeader* header);

/// The namespace of that name (created when missing); the global namespace for null.
Namespace* namespaceByName(const char* name);
bool setNamespaceParent(Namespace* parent, Namespace* child);
bool setNamespaceParentByName(const char* parentName, const char* childName);

/// Prints "BackTrace: " and the active script frames, outermost first.
void printScriptBacktrace();

// --- services of the script runtime and of the object system ---

/// What the console needs of compiled script, which is built above these files. The script runtime
/// installs them; until then script functions do not run, no script counts as running and file
/// names are taken as they are.
struct ScriptRuntimeHooks
{
   void (*acquireCode)(CodeBlock* code) = nullptr;
   void (*releaseCode)(CodeBlock* code) = nullptr;
   /// Runs a script function entry with its argument vector in a new frame; returns its result.
   const char* (*callScriptFunction)(NamespaceEntry* entry, S32 argc, const char** argv) = nullptr;
   /// True when the running script lies in the main script folder.
   bool (*isCurrentScriptToolScript)() = nullptr;
   /// Expands "~/" and "./" relative to the running script into the buffer; false on failure.
   bool (*expandRelativeScriptPath)(char* buffer, U32 size, const char* fileName) = nullptr;
};
void setScriptRuntimeHooks(const ScriptRuntimeHooks& hooks);
const ScriptRuntimeHooks& scriptRuntimeHooks();

bool isCurrentScriptToolScript();
bool expandRelativeScriptPath(char* buffer, U32 size, const char* fileName);

/// What the console needs of the object system (object lookup by id, name or path; field access;
/// completion of an object's members). The sim kernel installs them; until then no object is found.
struct ObjectHooks
{
   ConsoleObject* (*lookup)(const char* text) = nullptr;
   /// The id of an object as decimal text.
   const char* (*idText)(ConsoleObject* object) = nullptr;
   /// The field's value ("" when absent); 'index' may be null.
   const char* (*readField)(ConsoleObject* object, StringTableEntry field, const char* index) = nullptr;
   void (*writeField)(ConsoleObject* object, StringTableEntry field, const char* index,
                      const char* value) = nullptr;
   /// The next (or previous) method or field name of the object matching the base, or null.
   const char* (*tabComplete)(ConsoleObject* object, const char* previousText, S32 baseLength,
                              bool forward) = nullptr;
};
void setObjectHooks(const ObjectHooks& hooks);
const ObjectHooks& objectHooks();

ConsoleObject* lookupObject(const char* text);
const char* objectIdText(ConsoleObject* object);

// --- small helpers ---

/// "true" in any letter case, or a number other than 0 (a text that is not a number reads as 0).
bool textToBool(const char* text);
/// Interns a variable name, putting 'prefix' ('$' or '%') in front when missing.
StringTableEntry prefixedName(const char* name, char prefix);
} // namespace Con
