#include "platform/platformFilePaths.h"

#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"
#include "platform/moduleApi.h"
#include "platform/platform.h"
#include "platform/platformFile.h"
#include "platform/timeSource.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
StringTableEntry gMainScriptDirectory = nullptr;

/// True while a script runs whose file lies in the main script folder.
bool scriptRunsInMainDirectory()
{
   const char* script = Con::currentScriptFileName();
   const char* folder = Platform::mainScriptDirectory();
   return script && compareTextNoCaseN(script, folder, U32(std::strlen(folder))) == 0;
}

/// Appends 'segment' to the text in 'out' (of 'size' bytes), with one '/' between them.
void appendSegment(char* out, U32 size, const char* segment)
{
   size_t length = std::strlen(out);
   if (length == 0 || out[length - 1] != '/')
   {
      if (length + 1 >= size)
         return;
      out[length++] = '/';
      out[length] = 0;
   }
   size_t room = size - 1 - length;
   size_t take = std::strlen(segment);
   if (take > room)
      take = room;
   std::memcpy(out + length, segment, take);
   out[length + take] = 0;
}

void copyCut(char* out, U32 size, const char* text)
{
   size_t take = std::strlen(text);
   if (take > size - 1)
      take = size - 1;
   std::memcpy(out, text, take);
   out[take] = 0;
}

/// Length of the root of a full text: "/" or "X:/" (or "X:"); 0 for a relative text.
size_t rootLength(const std::string& text)
{
   if (!text.empty() && text[0] == '/')
      return 1;
   if (text.size() >= 2 && text[1] == ':')
      return text.size() >= 3 && text[2] == '/' ? 3 : 2;
   return 0;
}

/// Drops the folder written last in 'out' (with its '/'); false when there is none before the root.
bool dropLastFolder(std::string& out)
{
   size_t root = rootLength(out);
   size_t end = out.size();
   if (end > root && out[end - 1] == '/')
      end--;
   if (end <= root)
      return false;
   size_t slash = out.find_last_of('/', end - 1);
   out.resize(slash == std::string::npos || slash < root ? root : slash + 1);
   return true;
}

/// Removes every "./" and lets every "../" remove the folder before it, wherever they occur. A
/// "../" with no folder before it stays in a relative text and is dropped from a full one.
std::string collapse(const std::string& text)
{
   bool full = rootLength(text) > 0;
   std::string out;
   for (size_t i = 0; i < text.size();)
   {
      if (text.compare(i, 3, "../") == 0)
      {
         if (!dropLastFolder(out) && !full)
            out += "../";
         i += 3;
      }
      else if (text.compare(i, 2, "./") == 0)
         i += 2;
      else
         out += text[i++];
   }
   return out;
}

std::string mainFolderJoined(const char* text)
{
   return std::string(Platform::mainScriptDirectory()) + "/" + text;
}

std::string normalisedFolder(const char* to)
{
   if (!to)
      return std::string(Platform::mainScriptDirectory()) + "/";
   if (!Platform::isFullPath(to))
      return collapse(mainFolderJoined(to) + "/");
   std::string folder(to, strnlen(to, 2046));
   if (folder.empty() || folder.back() != '/')
      folder += '/';
   return folder;
}

bool endsHere(const std::string& text, size_t i)
{
   return i == text.size() || (i + 1 == text.size() && text[i] == '/');
}

std::string relativeText(const std::string& path, const std::string& folder)
{
   size_t i = 0;
   size_t lastSlash = std::string::npos;
   while (i < path.size() && i < folder.size() && toLowerAscii(path[i]) == toLowerAscii(folder[i]))
   {
      if (path[i] == '/')
         lastSlash = i;
      i++;
   }
   if (i == 0)
      return path;
   if (endsHere(path, i) && endsHere(folder, i))
      return (path.back() == '/' || path[i - 1] == '/') ? "./" : ".";
   if (i == folder.size() && folder.back() == '/')
      return path.substr(i);

   size_t common = lastSlash;
   if (i == path.size() && i < folder.size() && folder[i] == '/')
      common = i;
   if (common == std::string::npos)
      return path;

   std::string result;
   for (size_t j = common; j < folder.size(); j++)
      if (folder[j] == '/' && j + 1 < folder.size())
         result += "../";
   std::string rest = common < path.size() ? path.substr(common + 1) : "";
   if (rest.empty() && !result.empty())
      result.pop_back();
   return result + rest;
}
} // namespace

namespace Platform
{
StringTableEntry mainScriptDirectory()
{
   if (!gMainScriptDirectory)
      gMainScriptDirectory = executablePath();
   return gMainScriptDirectory;
}

void setMainScriptDirectory(const char* folder)
{
   gMainScriptDirectory = Platform::internPath(folder);
}

bool isFullPath(const char* path)
{
   return path && (path[0] == '/' || (path[0] && path[1] == ':'));
}

char* expandToFullPath(const char* path, char* out, U32 size, const char* base)
{
   char work[ExpandablePathSize];
   copyCut(work, sizeof(work), path);
   for (char* p = work; *p; p++)
      if (*p == '\\')
         *p = '/';

   // Paths of this machine start with '/'; drive-letter paths are full as they are.
   if (isFullPath(work))
   {
      copyCut(out, size, work);
      return out;
   }

   const char* start =
       base ? base : (scriptRunsInMainDirectory() ? mainScriptDirectory() : currentDirectory());
   copyCut(out, size, start);
   const char* defaultGame = Con::readVariable("defaultGame");

   char* segment = work;
   for (char* slash; (slash = std::strchr(segment, '/')) != nullptr; segment = slash + 1)
   {
      *slash = 0;
      if (std::strcmp(segment, "..") == 0)
      {
         char* last = std::strrchr(out, '/');
         if (!last)
            return out;
         *last = 0;
      }
      else if (std::strcmp(segment, "~") == 0)
         appendSegment(out, size, defaultGame);
      else if (std::strcmp(segment, ".") != 0)
         appendSegment(out, size, segment);
   }
   appendSegment(out, size, segment);
   return out;
}

KORVEX_MODULE_API StringTableEntry relativePathFrom(const char* path, const char* to)
{
   std::string folder = normalisedFolder(to);
   std::string target = isFullPath(path) ? std::string(path) : collapse(mainFolderJoined(path));
   return Platform::internPath(relativeText(target, folder).c_str());
}

StringTableEntry stripBasePath(const char* path)
{
   if (!path)
      return nullptr;
   const char* folders[] = {mainScriptDirectory(), currentDirectory(), getPrefsPath()};
   for (const char* folder : folders)
   {
      if (!folder)
         continue;
      U32 length = U32(std::strlen(folder));
      if (compareTextNoCaseN(path, folder, length) != 0)
         continue;
      const char* rest = path + length;
      if (*rest == '/')
         rest++;
      return Platform::internPath(rest, true);
   }
   return path;
}

String stripExtension(const String& name, const Vector<String>& extensions)
{
   S32 dot = name.findChar('.', 0, String::FromEnd);
   if (dot < 0)
      return name;
   String extension = name.subString(U32(dot), -1);
   if (!extensions.empty())
   {
      bool listed = false;
      for (const String& candidate : extensions)
         listed = listed || candidate.equalsWithMode(extension, String::IgnoreCase);
      if (!listed)
         return name;
   }
   return name.subString(0, dot);
}

StringTableEntry temporaryFileName()
{
   // Temporary files live only in the private folder: a shared one would let others guess names.
   const char* folder = temporaryDirectory();
   if (!isDirectory(folder))
   {
      Con::errorPrintf("Platform::temporaryFileName - the temporary folder %s is missing", folder);
      return nullptr;
   }
   // The clock may stand still (a frozen test clock): then only the random part changes.
   const U32 attempts = 1024;
   for (U32 attempt = 0; attempt < attempts; attempt++)
   {
      char name[512];
      std::snprintf(name, sizeof(name), "%s/kvz.%08x.%02x.tmp", folder, timeSource().tickMilliseconds(),
                    U32(randomUnitFloat() * 255));
      if (!pathIsFile(name))
         return Platform::internPath(name);
   }
   Con::errorPrintf("Platform::temporaryFileName - no free name in %s", folder);
   return nullptr;
}
} // namespace Platform

StringTableEntry getPrefsPath(const char* fileName)
{
   if (Con::readBoolVariable("Platform::isDevMode", false) &&
       !Con::readBoolVariable("gDebugProperPrefsPath", true))
      return Platform::internPath(fileName ? fileName : "");

   const char* gameName = Con::readVariable("$Game::GameName");
   if (!gameName[0])
      gameName = "Velmora2";

   char path[1024];
   if (fileName)
   {
      if (std::strstr(fileName, ".."))
      {
         Con::errorPrintf("getPrefsPath - filename cannot be relative");
         return nullptr;
      }
      std::snprintf(path, sizeof(path), "%s/%s/%s", Platform::userDataDirectory(), gameName, fileName);
   }
   else
      std::snprintf(path, sizeof(path), "%s/%s", Platform::userDataDirectory(), gameName);
   return Platform::internPath(path, true);
}
