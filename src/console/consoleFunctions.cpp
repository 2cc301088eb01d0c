// The global script functions that run and compile script files, evaluate text, call functions by
// name, inspect variables, functions and packages, print, trace, and reach the process and the
// platform.

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/engineAPI.h"
#include "console/scriptEval.h"
#include "console/scriptLexer.h"
#include "console/simFieldDictionary.h"
#include "console/simObject.h"
#include "console/stringStack.h"
#include "core/stream/fileStream.h"
#include "core/strings/stringFunctions.h"
#include "core/util/journal/journal.h"
#include "core/util/uuid.h"
#include "core/volume.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"
#include "platform/platformProcess.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

/// A UUID crosses the C interface as its 16 bytes, in a struct C can return.
struct EngineUUIDBytes
{
   U8 bytes[16];
};
template<> struct EngineTypeTraits<Korvex::UUID>
{
   typedef EngineUUIDBytes ArgumentValueType;
   typedef EngineUUIDBytes ReturnValueType;
   struct ArgumentHolder
   {
      Korvex::UUID held;
      ArgumentHolder(const EngineUUIDBytes& value) { std::memcpy(&held, value.bytes, sizeof(held)); }
      Korvex::UUID value() const { return held; }
   };
   static const EngineTypeInfo* typeInfo() { return engineTypeUUID(); }
   static ReturnValueType toReturnValue(const Korvex::UUID& value)
   {
      EngineUUIDBytes bytes;
      std::memcpy(bytes.bytes, &value, sizeof(bytes.bytes));
      return bytes;
   }
};
/// In scripts a UUID is the text of its console type.
template<> struct EngineConsoleValue<Korvex::UUID>
{
   static Korvex::UUID fromText(const char* text)
   {
      Korvex::UUID value;
      value.fromString(text);
      return value;
   }
   static const char* toText(const Korvex::UUID& value)
   {
      return Con::stringObjectToReturnBuffer(value.toString());
   }
};

namespace
{
/// The expanded name of the file being executed or compiled; nested calls overwrite it, so every
/// user copies out what it needs before running script code.
char gScriptName[1024];
U32 gExecDepth = 0;
U32 gJournalDepth = 1;

const U32 CompiledNameLimit = 511;

bool endsWithNoCase(const std::string& text, const char* suffix)
{
   const size_t length = std::strlen(suffix);
   return text.size() >= length && compareTextNoCase(text.c_str() + text.size() - length, suffix) == 0;
}

bool isDevMode()
{
   return Con::readBoolVariable("Platform::isDevMode", false);
}

/// The folder of a script's compiled file: the name up to its last '/', or up to and including its
/// last ':'; empty when it has neither.
std::string compiledFileFolder(const std::string& script)
{
   const size_t slash = script.rfind('/');
   if (slash != std::string::npos)
      return script.substr(0, slash);
   const size_t colon = script.rfind(':');
   return colon != std::string::npos ? script.substr(0, colon + 1) : std::string();
}

bool isEditorScript(const std::string& script)
{
   return endsWithNoCase(script, ".ed.cs") || endsWithNoCase(script, ".ed.gui");
}

std::string fileNamePart(const std::string& script)
{
   const size_t slash = script.rfind('/');
   return slash == std::string::npos ? script : script.substr(slash + 1);
}

/// The compiled file of a script: its file name made full within 'folder', then ".dso" or ".edso".
std::string compiledFileName(const std::string& script, const std::string& folder)
{
   char full[1024];
   Platform::expandToFullPath(folder.c_str(), full, sizeof(full), Platform::currentDirectory());
   std::string name =
       std::string(full) + "/" + fileNamePart(script) + (isEditorScript(script) ? ".edso" : ".dso");
   if (name.size() > CompiledNameLimit)
      name.resize(CompiledNameLimit);
   return name;
}

/// Reads a whole file as text; false when it cannot be read.
bool readText(const std::string& path, std::unique_ptr<char[]>* text, U32* size)
{
   void* buffer = nullptr;
   if (!Korvex::FS::readWholeFile(Korvex::Path::fromString(path.c_str()), buffer, *size, true))
   {
      delete[] static_cast<char*>(buffer);
      return false;
   }
   text->reset(static_cast<char*>(buffer));
   return true;
}

/// Opens a compiled file and reads its version word; null when it cannot be opened.
std::unique_ptr<FileStream> openCompiled(const std::string& path, U32* version)
{
   std::unique_ptr<FileStream> stream(FileStream::openNew(path.c_str(), Korvex::FS::File::Read));
   *version = 0;
   if (stream && !stream->readU32(*version))
      *version = 0;
   return stream;
}

/// The compile functions: reads the script and writes its compiled file.
bool compileScriptFile(const char* scriptName, const std::string& compiledName)
{
   std::unique_ptr<char[]> text;
   U32 size = 0;
   if (!readText(scriptName, &text, &size))
   {
      Con::errorPrintfOfKind(ConsoleLogKindScript, "compile: invalid script file %s.", scriptName);
      return false;
   }
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   block->compile(compiledName.c_str(), scriptName, text ? text.get() : "");
   return true;
}

void reloadWatched(const Korvex::Path& path)
{
   CodeBlock::reloadWatchedScript(path.fullPathString().chars());
}

/// Journals what exec reads; the writes happen only while recording.
struct ExecJournal
{
   bool journaled = false;

   Stream* recording() const
   {
      return journaled && Journal::isRecording() ? Journal::recordingStream() : nullptr;
   }
   void writeName(const char* name) const
   {
      if (Stream* stream = recording())
         stream->writeShortString(name);
   }
   void writeBool(bool value) const
   {
      if (Stream* stream = recording())
         stream->writeByte(value);
   }
   void writeText(const char* text, U32 size) const
   {
      if (Stream* stream = recording())
      {
         stream->writeU32(size);
         stream->writeBytes(size, text);
      }
   }
};

/// Runs a script that the journal being played back recorded.
bool execFromJournal(const char* scriptName, bool noCalls)
{
   Stream* stream = Journal::playbackStream();
   char recordedName[256] = {};
   bool sourceRead = false;
   if (stream)
   {
      stream->readShortString(recordedName);
      stream->readByte(sourceRead);
   }
   if (!stream || !sourceRead)
   {
      Con::errorPrintfOfKind(ConsoleLogKindScript, "Journal script read (failed) for %s", recordedName);
      return false;
   }
   U32 size = 0;
   stream->readU32(size);
   if (size > stream->totalSize() - stream->tell())
      return false;
   std::unique_ptr<char[]> text(new char[size + 1]);
   stream->readBytes(size, text.get());
   text[size] = 0;
   Con::normalPrintf("Executing (journal-read) %s.", scriptName);
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   block->compileAndRun(scriptName, text.get(), noCalls);
   return true;
}

bool execScript(const char* fileName, bool noCalls, bool journalScript, bool watched)
{
   struct DepthGuard
   {
      ~DepthGuard() { gExecDepth--; }
   } depthGuard;
   const U32 depth = ++gExecDepth;
   ExecJournal journal;
   if (gJournalDepth < depth)
      journal.journaled = true;
   else
      gJournalDepth = depth + 1;
   if (journalScript && !journal.journaled)
   {
      journal.journaled = true;
      gJournalDepth = depth;
   }

   Con::expandRelativeScriptPath(gScriptName, sizeof(gScriptName), fileName);
   std::string script = gScriptName;
   if (endsWithNoCase(script, ".dso"))
      script.resize(script.size() - 4);
   const std::string folder = compiledFileFolder(script);
   const size_t dot = script.rfind('.');
   if (dot == std::string::npos)
   {
      Con::errorPrintfOfKind(ConsoleLogKindScript, "exec: invalid script file name %s.", script.c_str());
      return false;
   }
   const std::string extension = script.substr(dot);
   StringTableEntry scriptName = gInternTable->intern(script.c_str(), true);

   const char* prefs = getPrefsPath();
   const bool compiled = compareTextNoCase(extension.c_str(), ".mis") != 0 && !journal.journaled &&
                         !Con::readBoolVariable("Scripts::ignoreDSOs", false) &&
                         !Platform::isFullPath(Platform::stripBasePath(scriptName)) && !folder.empty() &&
                         (!prefs || !*prefs || !textStartsWithNoCase(scriptName, prefs));

   if (journal.journaled && Journal::isPlaying())
      return execFromJournal(scriptName, noCalls);

   const Korvex::Path scriptPath = Korvex::Path::fromString(scriptName);
   bool haveSource = Korvex::FS::findFileNode(scriptPath) != nullptr;
   std::string compiledName;
   bool haveCompiled = false;
   if (compareTextNoCase(extension.c_str(), ".edso") == 0 && haveSource)
   {
      compiledName = script;
      haveCompiled = true;
      haveSource = false;
   }
   else if (compiled)
   {
      compiledName = compiledFileName(script, folder);
      haveCompiled = Korvex::FS::findFileNode(Korvex::Path::fromString(compiledName.c_str())) != nullptr;
   }

   std::unique_ptr<FileStream> compiledStream;
   if (haveCompiled && (!haveSource || Korvex::FS::compareModifiedTimes(
                                           Korvex::Path::fromString(compiledName.c_str()), scriptPath) >= 0))
   {
      U32 version = 0;
      compiledStream = openCompiled(compiledName, &version);
      if (compiledStream && version != CodeBlock::Version)
      {
         Con::warnPrintf("exec: Found an old DSO (%s, ver %d < %d), ignoring.", compiledName.c_str(),
                         S32(version), S32(CodeBlock::Version));
         compiledStream.reset();
      }
   }

   journal.writeName(scriptName);
   std::unique_ptr<char[]> text;
   if (haveSource && !compiledStream)
   {
      U32 size = 0;
      const bool read = readText(scriptName, &text, &size);
      journal.writeBool(read);
      if (!read)
      {
         Con::errorPrintfOfKind(ConsoleLogKindScript, "exec: invalid script file %s.", scriptName);
         return false;
      }
      journal.writeText(text.get(), size);
      if (size == 0)
         return false;
      if (compiled && isDevMode())
      {
         // A script that does not compile never falls back to an older compiled file.
         StrongRefPtr<CodeBlock> compiler = new CodeBlock();
         if (!compiler->compile(compiledName.c_str(), scriptName, text.get()))
            return false;
         U32 version = 0;
         compiledStream = openCompiled(compiledName, &version);
         if (!compiledStream || version != CodeBlock::Version)
            return false;
      }
   }
   else
      journal.writeBool(false);

   bool ranCompiled = false;
   if (compiledStream)
   {
      StrongRefPtr<CodeBlock> block = new CodeBlock();
      if (block->loadCompiled(scriptName, *compiledStream))
      {
         compiledStream.reset();
         text.reset();
         block->interpret(0, scriptName, nullptr, 0, nullptr, noCalls, nullptr, 0);
         ranCompiled = true;
      }
      else
      {
         compiledStream.reset();
         U32 size = 0;
         if (!haveSource || (!text && !readText(scriptName, &text, &size)) || !text)
            return false;
      }
   }
   if (text)
   {
      StrongRefPtr<CodeBlock> block = new CodeBlock();
      bool parsed = false;
      block->compileAndRun(scriptName, text.get(), noCalls, 0, &parsed);
      if (!parsed)
         return false;
   }
   else if (!ranCompiled)
   {
      // Nothing ran: no source, and no compiled file or only one that cannot be used.
      Con::warnPrintfOfKind(ConsoleLogKindScript, "Missing file: %s!", scriptName);
      return false;
   }

   if (watched && !Journal::isRecording())
   {
      Korvex::FS::removeChangeNotification(scriptPath, reloadWatched);
      Korvex::FS::addChangeNotification(scriptPath, reloadWatched);
   }
   return true;
}

/// Joins every argument from 1 on without a separator.
std::string joinArguments(S32 argc, const char** argv)
{
   std::string text;
   for (S32 i = 1; i < argc; i++)
      text += argv[i];
   return text;
}

/// The active package of a function of a namespace; "" when there is none.
const char* packageOf(Namespace* ns, const char* functionName)
{
   StringTableEntry name = gInternTable->findExisting(functionName);
   NamespaceEntry* entry = (ns && name) ? ns->entryNamed(name) : nullptr;
   return (entry && entry->mPackage) ? entry->mPackage : "";
}

/// isDefined of an object path "object.field[.field...]".
bool isFieldDefined(const char* path, const char* defaultValue)
{
   std::vector<std::string> parts;
   for (const char* start = path;;)
   {
      const char* dot = std::strchr(start, '.');
      parts.emplace_back(start, dot ? size_t(dot - start) : std::strlen(start));
      if (!dot)
         break;
      start = dot + 1;
   }
   SimObject* object = Sim::lookupObject(parts[0].c_str());
   if (!object || parts[1].empty())
      return false;
   std::string value;
   for (size_t i = 1; i < parts.size(); i++)
   {
      if (i > 1)
      {
         object = Sim::lookupObject(value.c_str());
         if (!object)
            return false;
      }
      const U32 savedFlags = object->getFlags();
      object->setFlag(SimObject::staticFieldAccess | SimObject::dynamicFieldAccess, true);
      const char* read = object->lookupFieldValue(gInternTable->intern(parts[i].c_str()), nullptr);
      object->setFlag(SimObject::staticFieldAccess, (savedFlags & SimObject::staticFieldAccess) != 0);
      object->setFlag(SimObject::dynamicFieldAccess, (savedFlags & SimObject::dynamicFieldAccess) != 0);
      value = read ? read : "";
   }
   if (!value.empty())
      return true;
   if (defaultValue)
      object->storeFieldValue(gInternTable->intern(parts.back().c_str()), nullptr, defaultValue);
   return false;
}

bool isVariableDefined(const char* name, const char* defaultValue)
{
   if (name[0] == '%')
   {
      Dictionary* frame = gEvalState.currentFrame();
      if (!frame)
      {
         Con::errorPrintf("%s() - no local variable frame.", "cisDefined");
         return false;
      }
      if (frame->lookup(gInternTable->intern(name)))
         return true;
      if (defaultValue)
         frame->setVariable(gInternTable->intern(name), defaultValue);
      return false;
   }
   if (gEvalState.globalVars.lookup(gInternTable->intern(name)))
      return true;
   if (defaultValue)
      gEvalState.globalVars.setVariable(gInternTable->intern(name), defaultValue);
   return false;
}

void openAddress(const char* address)
{
   if (Platform::webDeploymentFlag())
      return;
   if (std::strlen(address) >= 4096)
   {
      Con::errorPrintf("URL too big to open!");
      return;
   }
   if (std::strncmp(address, "file://", 7) == 0)
      Platform::openWithShell(address + 7);
   else
      Platform::openWebBrowser(address);
}

void quitWith(S32 exitCode)
{
   if (Platform::webDeploymentFlag())
      Con::executeFunction0("onQuit");
   else
      Platform::postQuitMessage(exitCode);
}

/// Counts the set bits of a word by multiplying 12-bit chunks with a spreading constant.
U32 countBitsByChunks(U32 v)
{
   U32 count = 0;
   for (U32 shift = 0; shift < 32; shift += 12)
   {
      const U64 chunk = (v >> shift) & 0xFFF;
      count += U32((((chunk * 0x1001001001001ull) & 0x84210842108421ull) % 0x1f));
   }
   return count;
}
} // namespace

// --- files and evaluation
// -----------------------------------------------------------------------------------------

// The spacing inside the argument lists of the exports below is part of the prototype texts that
// hosts read.
// clang-format off
DefineEngineFunction(exec, bool, ( const char* fileName, bool noCalls, bool journalScript, bool watched ),
                     (false, false, false),
                     "Runs a script file, or its compiled file when that is up to date.\n"
                     "@param fileName The script file, relative to the running script or the working path\n"
                     "@param noCalls Run the file without making the function calls it contains\n"
                     "@param journalScript Keep the script's text in the journal being recorded, and take "
                     "it from the journal being played back\n"
                     "@param watched Run the file again whenever it changes on disk\n"
                     "@return True when something ran")
// clang-format on
{
   return execScript(fileName, noCalls, journalScript, watched);
}

ConsoleFunction(execPrefs, bool, 2, 4, "")
{
   const char* path = getPrefsPath(argv[1]);
   if (!path || !*path)
      return false;
   if (!Platform::pathIsFile(path) && !Korvex::FS::fileExists(Korvex::Path::fromString(path)))
      return true;
   const std::string mapped = path;
   const char* callArgv[4] = {"exec", mapped.c_str(), argc > 2 ? argv[2] : "0", argc > 3 ? argv[3] : "0"};
   return Con::textToBool(Con::executeFunction(argc, callArgv));
}

// clang-format off
DefineEngineFunction(compileToFile, bool, ( const char* fileName, const char *destFile ), ("", ""),
                     "Compile a script file into the given compiled file, whether or not compiled files are "
                     "written otherwise.\n"
                     "@return True when the script file could be read.")
// clang-format on
{
   char expanded[1024];
   Con::expandRelativeScriptPath(expanded, sizeof(expanded), fileName);
   std::string destination = destFile;
   if (destination.size() > CompiledNameLimit)
      destination.resize(CompiledNameLimit);
   return compileScriptFile(expanded, destination);
}

// clang-format off
DefineEngineFunction(compile, bool, ( const char* fileName, bool overrideNoDSO ), (false),
                     "Compile a script file into its compiled file, next to it.\n"
                     "@param overrideNoDSO Write the compiled file even when compiled files are turned off.\n"
                     "@return True when the script file could be read.")
// clang-format on
{
   Con::expandRelativeScriptPath(gScriptName, sizeof(gScriptName), fileName);
   const std::string script = gScriptName;
   const std::string folder = compiledFileFolder(script);
   if (folder.empty())
      return false;
   if (!overrideNoDSO && Con::readBoolVariable("Scripts::ignoreDSOs", false))
      return false;
   std::string name = folder + "/" + fileNamePart(script) + (isEditorScript(script) ? ".edso" : ".dso");
   if (name.size() > CompiledNameLimit)
      name.resize(CompiledNameLimit);
   return compileScriptFile(script.c_str(), name);
}

ConsoleFunction(getDSOPath, const char*, 2, 2, "")
{
   char expanded[1024];
   Con::expandRelativeScriptPath(expanded, sizeof(expanded), argv[1]);
   return Con::cstringToReturnBuffer(compiledFileFolder(expanded).c_str());
}

ConsoleFunction(eval, const char*, 2, 2, "")
{
   return Con::evaluateScript(argv[1]);
}

// Whole runs make the calls of script functions this way themselves (NamespaceEntry::callsFunctionByName).
static ConsoleConstructor gCall(nullptr, "call", Con::callFunctionByName, "", 2, 0);

ConsoleFunction(ocall, const char*, 2, 0, "")
{
   const char* dot = std::strrchr(argv[1], '.');
   if (argc > 3 && dot)
   {
      const std::string objectName(argv[1], dot - argv[1]);
      const std::string method = dot + 1;
      if (SimObject* object = Sim::lookupObject(objectName.c_str()))
      {
         std::vector<const char*> callArgv = {method.c_str(), objectName.c_str()};
         for (S32 i = 2; i < argc; i++)
            callArgv.push_back(argv[i]);
         return Con::execute(object, S32(callArgv.size()), callArgv.data());
      }
   }
   return Con::executeFunction(argc - 1, argv + 1);
}

// --- variables, functions and packages
// ---------------------------------------------------------------------------

ConsoleFunction(getVariable, const char*, 2, 2, "")
{
   return Con::readVariable(argv[1]);
}

ConsoleFunction(setVariable, void, 3, 3, "")
{
   Con::writeVariable(argv[1], argv[2]);
}

ConsoleFunction(isDefined, bool, 2, 3, "")
{
   const char* name = argv[1];
   const char* defaultValue = argc > 2 ? argv[2] : nullptr;
   if (!*name)
   {
      Con::errorPrintf("isDefined() - did you forget to put quotes around the variable name?");
      return false;
   }
   if (std::strchr(name, '.'))
      return isFieldDefined(name, defaultValue);
   if (name[0] == '%' || name[0] == '$')
      return isVariableDefined(name, defaultValue);
   if (std::strcmp(name, "0") != 0 && Sim::lookupObject(name))
      return true;
   if (defaultValue)
      Con::errorPrintf("%s() - can't assign a value to a variable of the form \"%s\"", "cisDefined", name);
   return false;
}

// clang-format off
DefineEngineFunction(deleteVariables, void, ( const char* pattern ), ,
                     "Removes the global variables whose names match a pattern.\n"
                     "@param pattern A pattern with * and ?, such as \"$Pref::Net::*\"; it begins with '$'")
// clang-format on
{
   gEvalState.globalVars.deleteVariables(pattern);
}

DefineConsoleFunction(export, void, (const char* pattern, const char* filename, bool append), ("", false),
                      "Writes the global variables whose names match a pattern as script assignments.\n"
                      "@param pattern A pattern with * and ?; it begins with '$'\n"
                      "@param filename The file, relative to the running script; \"\" prints to the console\n"
                      "@param append Add to the end of the file instead of replacing it")
{
   char expanded[1024];
   const char* target = filename;
   if (*filename && Con::expandRelativeScriptPath(expanded, sizeof(expanded), filename))
      target = expanded;
   gEvalState.globalVars.exportVariables(pattern, target, append);
}

// clang-format off
DefineEngineFunction(debugv, void, ( const char* variableName ), ,
                     "Prints a variable's name and value to the console as an error line.\n"
                     "@param variableName A local ('%') or global variable")
// clang-format on
{
   const char* value =
       variableName[0] == '%' ? Con::readLocalVariable(variableName) : Con::readVariable(variableName);
   Con::errorPrintf("%s = %s", variableName, value);
}

ConsoleReadingFunction(isFunction, bool, 2, 2, "")
{
   return Con::functionExists(argv[1]);
}

// A namespace never made has no methods: the lookup makes none, so whole runs may ask it.
ConsoleReadingFunction(isMethod, bool, 3, 3, "")
{
   const StringTableEntry name = gInternTable->findExisting(argv[1]);
   Namespace* ns = name ? Namespace::findExisting(name) : nullptr;
   StringTableEntry method = gInternTable->findExisting(argv[2]);
   return ns && method && ns->entryNamed(method) != nullptr;
}

ConsoleFunction(getFunctionPackage, const char*, 2, 2, "")
{
   return packageOf(Namespace::global(), argv[1]);
}

ConsoleFunction(getMethodPackage, const char*, 3, 3, "")
{
   return packageOf(Namespace::findExisting(gInternTable->intern(argv[1])), argv[2]);
}

// --- output, tracing and groups
// -------------------------------------------------------------------------------------

ConsoleFunction(echo, void, 2, 0, "")
{
   Con::normalPrintf("%s", joinArguments(argc, argv).c_str());
}

ConsoleFunction(warn, void, 2, 0, "")
{
   Con::warnPrintf("%s", joinArguments(argc, argv).c_str());
}

ConsoleFunction(error, void, 2, 0, "")
{
   Con::errorPrintf("%s", joinArguments(argc, argv).c_str());
}

// While set, this thread's error lines stay in the console and its log but leave the terminal be;
// returns the setting replaced.
DefineConsoleFunction(setErrorsDiagnostic, bool, (bool on), , "")
{
   return Con::setErrorsDiagnostic(on);
}

DefineConsoleFunction(trace, void, (bool enable), (true),
                      "Turns the printing of every script function's call and return on or off.\n"
                      "@param enable True (the default) to print them")
{
   gEvalState.traceOn = enable;
   Con::normalPrintf("Console trace %s", enable ? "enabled." : "disabled.");
}

ConsoleFunction(pushInstantGroup, void, 1, 2, "")
{
   Con::pushInstantGroup(argc > 1 ? String(argv[1]) : String());
}

ConsoleFunction(popInstantGroup, void, 1, 1, "")
{
   Con::popInstantGroup();
}

// clang-format off
DefineEngineFunction(setLogMode, void, ( S32 mode ), ,
    "Sets how the console log file is written.\n"
    "@param mode 0 no logging, 1 open-append-close per line, 2 kept open; add 4 to copy what was "
    "printed before.")
// clang-format on
{
   Con::setLogMode(mode);
}

// --- paths, process and platform
// -----------------------------------------------------------------------------------

ConsoleFunction(getPrefsPath, const char*, 1, 2, "")
{
   const char* path = getPrefsPath(argc > 1 ? argv[1] : nullptr);
   return path ? path : "";
}

ConsoleFunction(getModNameFromPath, const char*, 2, 2, "")
{
   StringTableEntry mod = Con::modNameFromPath(argv[1]);
   return mod ? mod : "";
}

ConsoleFunction(isCurrentScriptToolScript, bool, 1, 1, "")
{
   return Con::isCurrentScriptToolScript();
}

ConsoleFunction(quit, void, 0, 0, "Asks the program to end, with exit status 0.")
{
   quitWith(0);
}

ConsoleFunction(quitWithExitCode, void, 2, 2,
                "(int code)\n@brief Shut down the engine and exit its process with the given exit status.\n"
                "The engine shuts down as for quit(); the status tells a calling program or shell what "
                "went wrong (a command line refused, a script that would not run).")
{
   quitWith(S32(std::strtol(argv[1], nullptr, 10)));
}

ConsoleFunction(printToStdout, void, 2, 2,
                "(string text)\n@brief Writes the text and a line break to the process's standard output "
                "and nowhere else.\nFor a program's results, which another program reads, apart from the "
                "console's lines.")
{
   printToStdout("%s\n", argv[1]);
   std::fflush(stdout);
}

DefineConsoleFunction(
    quitWithErrorMessage, void, (const char* message), ,
    "Prints the message as a console error, shows it in a box titled Error, then quits as quit() "
    "does, with exit status -1.\n"
    "@param message The text to show")
{
   Con::errorPrintf("%s", message);
   Platform::showInfoAlert("Error", message);
   quitWith(-1);
}

// clang-format off
DefineEngineFunction(gotoWebPage, void, ( const char* address ), ,
                     "Opens an address in the user's web browser.\n"
                     "@param address A URL; an existing file or folder of the working path, which is opened "
                     "as a file:// address; or anything else, which is taken as a web host")
// clang-format on
{
   if (std::strstr(address, "://"))
   {
      openAddress(address);
      return;
   }
   if (Platform::pathIsFile(address) || Platform::isDirectory(address))
      openAddress(String::formatted("file://%s/%s", Platform::currentDirectory(), address).chars());
   else
      openAddress(String::formatted("http://%s", address).chars());
}

// The flag and build queries take any number of arguments, as the limits 0 and 0 say.
DefineEngineFunctionWithLimits(getWebDeployment, bool, (), , 0, 0,
                               "@return False: the engine always runs as its own program")
{
   return Platform::webDeploymentFlag();
}

// displaySplashWindow is registered with the splash window itself (windowManager).

DefineEngineFunction(setDevMode, void, (bool mode), ,
                     "Turns development mode on or off; compiled script files are written only while it "
                     "is on.")
{
   Con::writeBoolVariable("Platform::isDevMode", mode);
}

DefineEngineFunctionWithLimits(isDebugBuild, bool, (), , 0, 0, "@return False: no build is a debug build")
{
   return false;
}

DefineEngineFunctionWithLimits(isShippingBuild, bool, (), , 0, 0,
                               "@return False: no build is a shipping build")
{
   return false;
}

DefineEngineFunctionWithLimits(isToolBuild, bool, (), , 0, 0, "@return True: the editors are always built in")
{
   return true;
}

DefineEngineFunctionWithLimits(debug, void, (), , 0, 0, "Stops the program in an attached debugger.")
{
   Platform::breakIntoDebugger();
}

// --- utilities
// ------------------------------------------------------------------------------------------------------

// clang-format off
DefineEngineFunction(countBits, S32, ( S32 v ), ,
                     "@param v A 32-bit integer\n@return How many of its bits are 1")
// clang-format on
{
   const U32 word = U32(v);
   U32 byLoop = 0;
   for (U32 bits = word; bits; bits >>= 1)
      byLoop += bits & 1;
   const U32 byChunks = countBitsByChunks(word);
   if (byChunks != byLoop)
      Con::errorPrintf("countBits: Uh oh bit count mismatch");
   return S32(byChunks);
}

DefineEngineFunctionWithLimits(generateUUID, Korvex::UUID, (), , 0, 0,
                               "@return A new time-based UUID; scripts get its text form")
{
   return Korvex::UUID::generate();
}
