#include "console/scriptFilename.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/stringStack.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <cstring>
#include <map>
#include <string>

namespace
{
const U32 ResultSize = 1024;

struct PathExpando
{
   StringTableEntry path;
   bool flag;
};

/// Names are kept lower-cased, so they match without regard to case.
std::map<std::string, PathExpando>* gExpandos = nullptr;

std::string expandoKey(const char* name)
{
   std::string key(name ? name : "");
   for (char& c : key)
      c = toLowerAscii(c);
   return key;
}

bool overflow(char* buffer, U32 size, const char* fileName)
{
   Con::errorPrintf("Buffer overflow attempting to expand filename: %s", fileName);
   if (size)
      buffer[0] = 0;
   return false;
}

bool copyWhole(char* buffer, U32 size, const char* text)
{
   const U32 length = U32(std::strlen(text));
   if (length + 1 > size)
      return overflow(buffer, size, text);
   std::memcpy(buffer, text, length + 1);
   return true;
}
} // namespace

namespace Con
{
bool expandScriptFilename(char* buffer, U32 size, const char* fileName)
{
   if (!fileName)
      fileName = "";
   const char* script = CodeBlock::runningName();
   if (!script)
      return copyWhole(buffer, size, fileName);

   const bool modRelative = fileName[0] == '~' && fileName[1] == '/';
   const bool folderRelative = fileName[0] == '.' && fileName[1] == '/';
   if (!modRelative && !folderRelative)
      return copyWhole(buffer, size, fileName);

   const char* slash = modRelative ? std::strchr(script, '/') : std::strrchr(script, '/');
   if (!slash)
   {
      errorPrintf("Illegal CodeBlock path detected (no mod directory): %s", script);
      if (size)
         buffer[0] = 0;
      return false;
   }
   const std::string result = std::string(script, slash - script) + (fileName + 1);
   if (result.size() + 1 > size)
      return overflow(buffer, size, fileName);
   std::memcpy(buffer, result.c_str(), result.size() + 1);
   return true;
}

bool collapseScriptPath(char* buffer, U32 size, const char* path)
{
   if (size == 0)
      return true;
   struct Candidate
   {
      const char* folder;
      const char* prefix;
   };
   const Candidate candidates[] = {
       {getScriptPathExpando("game"), "~"},
       {getScriptPathExpando("tools"), "^tools"},
       {Platform::currentDirectory(), ""},
       {Platform::mainScriptDirectory(), ""},
   };
   std::string result = path;
   for (const Candidate& candidate : candidates)
   {
      if (!candidate.folder || !*candidate.folder ||
          compareTextNoCaseN(path, candidate.folder, U32(std::strlen(candidate.folder))) != 0)
         continue;
      result = candidate.prefix;
      if (*candidate.prefix)
         result += "/";
      result += Platform::relativePathFrom(path, candidate.folder);
      break;
   }
   const size_t length = std::min<size_t>(result.size(), size - 1);
   std::memcpy(buffer, result.c_str(), length);
   buffer[length] = 0;
   return true;
}

void createPathExpandoTable()
{
   if (!gExpandos)
      gExpandos = new std::map<std::string, PathExpando>();
}

void destroyPathExpandoTable()
{
   delete gExpandos;
   gExpandos = nullptr;
}

void setScriptPathExpando(const char* name, const char* path, bool flag)
{
   createPathExpandoTable();
   (*gExpandos)[expandoKey(name)] = {gInternTable->intern(path ? path : ""), flag};
}

void removeScriptPathExpando(const char* name)
{
   if (gExpandos)
      gExpandos->erase(expandoKey(name));
}

bool isScriptPathExpando(const char* name)
{
   return getScriptPathExpando(name) != nullptr;
}

StringTableEntry getScriptPathExpando(const char* name)
{
   if (!gExpandos)
      return nullptr;
   auto found = gExpandos->find(expandoKey(name));
   return found != gExpandos->end() ? found->second.path : nullptr;
}
} // namespace Con

// --- script functions
// -------------------------------------------------------------------------------------------

namespace
{
const char* expandToReturnBuffer(const char* fileName)
{
   char* buffer = Con::reserveReturnBuffer(ResultSize);
   Con::expandScriptFilename(buffer, ResultSize, fileName);
   return buffer;
}

const char* cExpandFilename(SimObject*, S32, const char** argv)
{
   return expandToReturnBuffer(argv[1]);
}

const char* cCollapseFilename(SimObject*, S32, const char** argv)
{
   char* buffer = Con::reserveReturnBuffer(ResultSize);
   Con::collapseScriptPath(buffer, ResultSize, argv[1]);
   return buffer;
}

bool cIsScriptPathExpando(SimObject*, S32, const char** argv)
{
   return Con::isScriptPathExpando(argv[1]);
}

void cRemoveScriptPathExpando(SimObject*, S32, const char** argv)
{
   Con::removeScriptPathExpando(argv[1]);
}

void cSetScriptPathExpando(SimObject*, S32 argc, const char** argv)
{
   Con::setScriptPathExpando(argv[1], argv[2], argc > 3 && Con::textToBool(argv[3]));
}

ConsoleConstructor gExpandFilename(nullptr, "expandFilename", cExpandFilename, "", 2, 2);
ConsoleConstructor gExpandOldFilename(nullptr, "expandOldFilename", cExpandFilename, "", 2, 2);
ConsoleConstructor gCollapseFilename(nullptr, "collapseFilename", cCollapseFilename, "", 2, 2, true);
ConsoleConstructor gIsScriptPathExpando(nullptr, "isScriptPathExpando", cIsScriptPathExpando, "", 2, 2, true);
ConsoleConstructor gRemoveScriptPathExpando(nullptr, "removeScriptPathExpando", cRemoveScriptPathExpando, "",
                                            2, 2, true);
ConsoleConstructor gSetScriptPathExpando(nullptr, "setScriptPathExpando", cSetScriptPathExpando, "", 3, 4,
                                         true);
} // namespace
