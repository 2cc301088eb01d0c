// The script file-system functions: searching files by pattern and stepping through the results,
// testing, copying and deleting files, cutting file names apart, file times, sizes and checksums,
// folder lists, path conversions, the working folder, the desktop's "open", and file-change
// watching. The functions that go through the mount system see mounted roots, archives and memory
// volumes; the native ones see only real folders. Main thread only.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/path.h"
#include "core/util/str.h"
#include "core/volume.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"
#include "platform/platformProcess.h"
#include "platform/platformTime.h"

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace
{
// Sizes the buffers for script-path expansion and for the full paths built in fileDelete,
// getDirectoryList and pathConcat. Each buffer's sizeof goes to the call that fills it, so the
// limit changes in one place.
const U32 ExpansionBufferSize = 1024;
/// The limits the scripts have always seen for these results.
const U32 FullPathSize = 512;
// Used by pathCopy alone, which keeps two such buffers at once: 4096 bytes of stack per call.
const U32 CopyPathSize = 2048;

/// The results of the last search started by a find or count function; one search for the whole
/// process, so a new search or count replaces the list a findNextFile loop steps through.
Vector<String> findFileResults;
/// The index of the result findNextFile answers next.
U32 findFilePosition = 0;

/// The name expanded relative to the running script ("" when it cannot be expanded).
String expandedName(const char* name)
{
   char expanded[ExpansionBufferSize];
   // The result of the call is not tested, so callers get no separate sign of failure.
   // buildFileList makes the same call itself and tests it, because a search has to stop with an
   // error there.
   Con::expandRelativeScriptPath(expanded, sizeof(expanded), name);
   return String(expanded);
}

/// The expanded name as a mount-system path: '/' separators, compressed.
Korvex::Path mountPathOf(const char* name)
{
   // Works from the inside out: the name is expanded, then backslashes become '/', then the path
   // is compressed. In this order compressPath meets one kind of separator only.
   return Korvex::Path(Korvex::Path::compressPath(Korvex::Path::withForwardSlashes(expandedName(name))));
}

/// The search directory of a pattern: its directory part (a trailing "*" folder dropped), under
/// the working path when the pattern is relative.
Korvex::Path searchDirectoryOf(const Korvex::Path& patternPath)
{
   Korvex::Path search = patternPath;
   // '*' stands in as name and extension while the directory is worked on. Both are cleared before
   // the return, so the caller gets a path of root and directory alone.
   search.setFileNamePart("*");
   search.setExtensionPart("*");
   String directory = search.directoryPart();
   if (directory.byteLength() > 0 && directory.chars()[directory.byteLength() - 1] == '*')
   {
      U32 cut = directory.byteLength() - 1;
      if (cut > 0 && directory.chars()[cut - 1] == '/')
         cut--;
      search.setDirectoryPart(directory.subString(0, S32(cut)));
   }
   // Comes after the cut, so the working path is joined to the real folder. The directory test and
   // the search then get a path that starts at the working path, and stripWorkingPath takes that
   // start off the results again.
   if (search.isRelative())
      search = Korvex::Path(
          Korvex::Path::joinWith(Korvex::FS::workingPath().fullPathString(), '/', search.fullPathString()));
   search.setFileNamePart(String());
   search.setExtensionPart(String());
   return search;
}

/// Results of a relative search are given relative to the working path.
void stripWorkingPath()
{
   // A working path below a root ("game:/scripts") has no '/' of its own at the end: the one that
   // follows it goes too, and only whole folder names count, so the names stay relative to it.
   const String working = Korvex::FS::workingPath().fullPathString();
   // Serves both as the index of the first character after the prefix and as the offset at which a
   // result is cut.
   const U32 length = working.byteLength();
   const bool endsInSlash = length > 0 && working.chars()[length - 1] == '/';
   for (String& result : findFileResults)
   {
      // A result that lies elsewhere keeps its full text. The comparison ignores letter case and
      // the cut goes by length, so a result may spell the prefix in different case.
      if (!result.startsWithNoCase(working.chars()))
         continue;
      // With the working path "game:/" (length 6), "game:/a.cs" becomes "a.cs". With
      // "game:/scripts" (length 13), "game:/scripts/a.cs" has its '/' at index 13 and is cut at
      // 14, while "game:/scripts2/a.cs" has a '2' there and stays whole. A result equal to the
      // prefix has the terminating zero at that index and stays as well.
      if (endsInSlash)
         result = result.subString(length);
      else if (result.chars()[length] == '/')
         result = result.subString(length + 1);
   }
}

/// Fills findFileResults with the files matching the pattern; the count, or -1 (with a console
/// error) when the search cannot start.
S32 buildFileList(const char* patternText, bool recurse, bool multiMatch)
{
   // Cleared before the first check, so a search that fails leaves an empty list and findNext
   // cannot hand out names from the search before it.
   findFileResults.clear();
   String pattern = Korvex::Path::withForwardSlashes(patternText);
   if (pattern.hasNoChars())
   {
      Con::errorPrintf("findFirstFile() requires a search pattern");
      return -1;
   }
   char expanded[ExpansionBufferSize];
   if (!Con::expandRelativeScriptPath(expanded, sizeof(expanded), pattern.chars()))
   {
      Con::errorPrintf("findFirstFile() given initial directory cannot be expanded: '%s'", patternText);
      return -1;
   }
   // From here on the pattern is the expanded text. The folder comes from its compressed form, the
   // file expression from the uncompressed text after the last '/'.
   pattern = expanded;

   const Korvex::Path patternPath(Korvex::Path::compressPath(pattern));
   const Korvex::Path searchDirectory = searchDirectoryOf(patternPath);
   // Separates a wrong folder from an empty one: a folder that is not there gives an error and -1,
   // an existing folder without matches gives 0.
   if (!Korvex::FS::isDirectory(searchDirectory))
   {
      Con::errorPrintf("findFirstFile() invalid initial search directory: '%s'",
                       searchDirectory.fullPathString().chars());
      return -1;
   }

   const S32 lastSlash = pattern.findChar('/', 0, String::FromEnd);
   const String filePattern = lastSlash >= 0 ? pattern.subString(U32(lastSlash) + 1) : pattern;
   // A pattern that ends in '/', such as "scripts/", names a folder but nothing to look for in it.
   // It is refused and not read as "*".
   if (filePattern.hasNoChars())
   {
      Con::errorPrintf("findFirstFile() requires a search expression: '%s'", pattern.chars());
      return -1;
   }

   Korvex::FS::findByPattern(searchDirectory, filePattern, recurse, findFileResults, multiMatch);
   // The pattern decides this, since searchDirectory has the working path in front by now.
   // patternPath was built after the expansion, so a name that the expansion made absolute keeps
   // its full results.
   if (patternPath.isRelative() && !findFileResults.empty())
      stripWorkingPath();
   // Zero means the search ran and found nothing. Callers must test for a negative value, not for
   // zero, to notice a failure.
   return S32(findFileResults.size());
}

// The common start of findFirstFile and findFirstFileMultiExpr: it refills the shared list, sets
// the position and answers element 0. A script gets "" both for a failed search and for one
// without matches; the difference shows only on the console.
String findFirst(const char* functionName, const char* pattern, bool recurse, bool multiMatch)
{
   const S32 count = buildFileList(pattern, recurse, multiMatch);
   // Element 0 is answered right here, so stepping goes on at 1. It is set before the failure
   // test, so after a failed or empty search findNext compares 1 with a size of 0 and answers ""
   // at once.
   findFilePosition = 1;
   // buildFileList has already printed the particular reason. This second line adds the name of
   // the script function that was called.
   if (count < 0)
   {
      Con::errorPrintf("%s() search directory not found: '%s'", functionName, pattern);
      return String();
   }
   return findFileResults.empty() ? String() : findFileResults[0];
}

// Both "next" functions end here, so either can continue a search begun by either "first"
// function. With three results, findFirst answers index 0, two calls here answer 1 and 2, and
// later calls find the position at 3 and answer "" without moving it.
String findNext()
{
   // Also covers a call before any search, when position and size are both 0.
   if (findFilePosition >= findFileResults.size())
      return String();
   return findFileResults[findFilePosition++];
}

// Costs as much as the search itself: all the names are collected into the shared list, and then
// only the size of the list is used.
S32 countFiles(const char* pattern, bool recurse, bool multiMatch)
{
   const S32 count = buildFileList(pattern, recurse, multiMatch);
   // The -1 of a failed search becomes 0, so a script can use the count as a loop bound without
   // testing it first.
   return count < 0 ? 0 : count;
}

/// The file's creation or modification time as local date and time text; "" for a missing file.
String fileTimeText(const char* fileName, bool creation)
{
   Platform::FileTime created;
   Platform::FileTime modified;
   // One call fetches both times and the flag picks one afterwards, so creation and modification
   // time share the same handling of a missing file.
   if (!Platform::fileTimes(expandedName(fileName).chars(), &created, &modified))
      return String();
   Platform::LocalTime local;
   Platform::fileToLocalTime(creation ? created : modified, &local);
   return Platform::localTimeToString(local);
}

/// The text after the last '/' (backslashes counted as '/'); all of it when there is none.
String afterLastSlash(const char* fileName)
{
   const String name = Korvex::Path::withForwardSlashes(fileName);
   const S32 slash = name.findChar('/', 0, String::FromEnd);
   return slash >= 0 ? name.subString(U32(slash) + 1) : name;
}

/// A base folder of at least two characters, else none (the default base applies).
const char* baseOrNull(const char* folder)
{
   // An omitted script argument arrives as "", and null tells the platform call to use its own
   // base, so "" and one-character folders such as "." are treated alike. The folder must not be
   // null, since strlen reads it. The pointer returned is the argument itself and lives no longer
   // than it does.
   return std::strlen(folder) >= 2 ? folder : nullptr;
}
} // namespace

// clang-format off

// --- searching -------------------------------------------------------------------------------------------

DefineEngineFunctionWithLimits(findFirstFile, String, ( const char* pattern, bool recurse ), ( true ), 2, 3,
   "@brief Returns the first file in the directory system matching the given pattern.\n\n"
   "Step through the other matches with findNextFile(). A relative pattern searches under the working "
   "path and gives relative names; a folder that matches in a recursive search ends in '/'.\n\n"
   "@param pattern Folder and file name pattern, such as \"scripts/*.cs\"\n"
   "@param recurse Whether folders below are searched as well\n"
   "@return The first match, or \"\" when nothing matches\n\n"
   "@note Only one search can be stepped through at a time: a new search or count replaces the results.\n"
   "@ingroup FileSearches")
{
   // The last argument, false, makes the whole text after the folder one expression; the MultiExpr
   // variants pass true.
   return findFirst("findFirstFile", pattern, recurse, false);
}

DefineEngineFunctionWithLimits(findNextFile, String, ( const char* pattern ), ( "" ), 1, 2,
   "@brief Returns the next file matching a search begun in findFirstFile().\n\n"
   "@param pattern Not used\n"
   "@return The next match, or \"\" when there are no more\n\n"
   "@ingroup FileSearches")
{
   return findNext();
}

DefineEngineFunctionWithLimits(getFileCount, S32, ( const char* pattern, bool recurse ), ( true ), 2, 3,
   "@brief Returns the number of files in the directory tree that match the given patterns\n\n"
   "@param pattern Folder and file name pattern, such as \"scripts/*.cs\"\n"
   "@param recurse Whether folders below are searched as well\n"
   "@return The number of matches; 0 when the search cannot start\n\n"
   "@note The matches replace those a findFirstFile() loop steps through.\n"
   "@ingroup FileSearches")
{
   return countFiles(pattern, recurse, false);
}

DefineEngineFunctionWithLimits(findFirstFileMultiExpr, String, ( const char* pattern, bool recurse ), ( true ),
   2, 3,
   "@brief Returns the first file in the directory system matching the given patterns.\n\n"
   "As findFirstFile(), with several file name patterns separated by tabs after the folder.\n\n"
   "@param pattern Folder and file name patterns, such as \"scripts/*.cs\\t*.dso\"\n"
   "@param recurse Whether folders below are searched as well\n"
   "@return The first match, or \"\" when nothing matches\n\n"
   "@ingroup FileSearches")
{
   return findFirst("findFirstFileMultiExpr", pattern, recurse, true);
}

DefineEngineFunctionWithLimits(findNextFileMultiExpr, String, ( const char* pattern ), ( "" ), 1, 2,
   "@brief Returns the next file matching a search begun in findFirstFileMultiExpr().\n\n"
   "@param pattern Not used\n"
   "@return The next match, or \"\" when there are no more\n\n"
   "@ingroup FileSearches")
{
   // The same step as findNextFile, as the shared list does not record which kind of search filled
   // it.
   return findNext();
}

DefineEngineFunctionWithLimits(getFileCountMultiExpr, S32, ( const char* pattern, bool recurse ), ( true ),
   2, 3,
   "@brief Returns the number of files in the directory tree that match the given patterns\n\n"
   "As getFileCount(), with several file name patterns separated by tabs after the folder.\n\n"
   "@param pattern Folder and file name patterns\n"
   "@param recurse Whether folders below are searched as well\n"
   "@return The number of matches; 0 when the search cannot start\n\n"
   "@ingroup FileSearches")
{
   return countFiles(pattern, recurse, true);
}

// --- through the mount system ------------------------------------------------------------------------------

DefineEngineFunctionWithLimits(isFile, bool, ( const char* fileName ), , 2, 2,
   "@brief Determines if the specified file exists or not\n\n"
   "Every mounted volume counts, archives included.\n\n"
   "@param fileName Path of the file\n"
   "@return True when a file is there\n\n"
   "@ingroup FileSystem")
{
   return Korvex::FS::fileExists(mountPathOf(fileName));
}

DefineEngineFunctionWithLimits(IsDirectory, bool, ( const char* directory ), , 2, 2,
   "@brief Determines if a specified directory exists or not\n\n"
   "Every mounted volume counts, archives included.\n\n"
   "@param directory Path of the folder, without a trailing '/'\n"
   "@return True when a folder is there\n\n"
   "@ingroup FileSystem")
{
   return Korvex::FS::isDirectory(mountPathOf(directory));
}

DefineEngineFunctionWithLimits(isWriteableFileName, bool, ( const char* fileName ), , 2, 2,
   "@brief Determines if a file name can be written to using File I/O\n\n"
   "@param fileName Path of the file\n"
   "@return False when no volume serves the name, the volume is read-only or a read-only file has the "
   "name; true otherwise\n\n"
   "@ingroup FileSystem")
{
   const Korvex::Path path = mountPathOf(fileName);
   Korvex::FS::FileSystemRef fileSystem = Korvex::FS::fileSystemForPath(path);
   // The null test has to come first, because isReadOnly() is called through the reference.
   if (!fileSystem || fileSystem->isReadOnly())
      return false;
   // The volume accepts writes, so only the file itself can still say no. The path is first mapped
   // to the volume's native one, as the read-only test here is made on that. A name that no file
   // has yet counts as writeable, so a script can ask before creating it. Nothing is opened or
   // changed.
   return !Korvex::FS::isReadOnly(fileSystem->mapToNative(path));
}

DefineEngineFunctionWithLimits(getFileCRC, S32, ( const char* fileName ), , 2, 2,
   "@brief Provides the CRC checksum of the given file.\n\n"
   "@param fileName Path of the file\n"
   "@return The checksum of the content (0 for a file in an archive), or -1 when there is no such "
   "file\n\n"
   "@ingroup FileSystem")
{
   const Korvex::Path path = mountPathOf(fileName);
   Korvex::FS::FileNodeRef node = Korvex::FS::findFileNode(path);
   if (!node)
   {
      // Shows the expanded mount path and not the script's text, so the message tells where the
      // file was looked for.
      Con::errorPrintf("getFileCRC() - could not access file: [%s]", path.fullPathString().chars());
      return -1;
   }
   // The script gets the unsigned checksum as a signed number: values from 0x80000000 up come out
   // negative. A test for failure must therefore compare with -1 and not ask for a result below
   // zero.
   return S32(node->contentChecksum());
}

DefineEngineFunctionWithLimits(startFileChangeNotifications, void, (), , 0, 0,
   "@brief Start watching resources for file changes\n\n"
   "@see stopFileChangeNotifications()\n@ingroup FileSystem")
{
   Korvex::FS::startFileChangeNotifications();
}

DefineEngineFunctionWithLimits(stopFileChangeNotifications, void, (), , 0, 0,
   "@brief Stop watching resources for file changes\n\n"
   "@see startFileChangeNotifications()\n@ingroup FileSystem")
{
   Korvex::FS::stopFileChangeNotifications();
}

// --- native files and folders ------------------------------------------------------------------------------

DefineEngineFunctionWithLimits(fileSize, S32, ( const char* fileName ), , 2, 2,
   "@brief Determines the size of a file on disk\n\n"
   "@param fileName Path of a file on disk\n"
   "@return The size in bytes, or -1 for a missing file or a folder\n\n"
   "@ingroup FileSystem")
{
   // The String from expandedName is a temporary that lives to the end of this statement, which is
   // long enough for the call. Its chars() pointer must not be kept in a variable for later use.
   return Platform::fileSize(expandedName(fileName).chars());
}

DefineEngineFunctionWithLimits(fileModifiedTime, String, ( const char* fileName ), , 2, 2,
   "@brief Returns a platform specific formatted string with the last modified time for the file.\n\n"
   "@param fileName Path of a file on disk\n"
   "@return The date in the short date form of the user's locale, a tab, and the time; \"\" for a "
   "missing file\n\n"
   "@ingroup FileSystem")
{
   return fileTimeText(fileName, false);
}

DefineEngineFunctionWithLimits(fileCreatedTime, String, ( const char* fileName ), , 2, 2,
   "@brief Returns a platform specific formatted string with the creation time for the file."
   "@param fileName Name and path of file to check\n"
   "@return The date in the short date form of the user's locale, a tab, and the time; \"\" for a "
   "missing file\n\n"
   "@ingroup FileSystem")
{
   return fileTimeText(fileName, true);
}

DefineEngineFunctionWithLimits(fileDelete, bool, ( const char* path ), , 2, 2,
   "@brief Delete a file from the hard drive\n\n"
   "@param path Path of a file, or of an empty folder\n"
   "@return True when it was removed\n\n"
   "@ingroup FileSystem")
{
   char full[ExpansionBufferSize];
   // Resolved in two steps: first relative to the running script, then to the full path that
   // deletePath receives.
   Platform::expandToFullPath(expandedName(path).chars(), full, sizeof(full));
   return Platform::deletePath(full);
}

DefineEngineFunctionWithLimits(createPath, bool, ( const char* path ), , 2, 2,
   "@brief Create the given directory or the path leading to the given filename.\n\n"
   "Every folder up to the last '/' is made; a name after it is taken as a file name and not "
   "made.\n\n"
   "@param path The path\n"
   "@return True\n\n"
   "@ingroup FileSystem")
{
   // The last '/' decides what is made: "logs/run1/" makes both folders, "logs/run1" makes only
   // "logs".
   Platform::createPath(expandedName(path).chars());
   return true;
}

DefineEngineFunctionWithLimits(getDirectoryList, String, ( const char* path, S32 depth ), ( 0 ), 2, 3,
   "@brief Gathers a list of directories starting at the given path.\n\n"
   "@param path The folder to list\n"
   "@param depth How many levels of folders below the first are listed as well\n"
   "@return The folder names below the path, separated by tabs; \"\" when there are none\n\n"
   "@ingroup FileSystem")
{
   char full[ExpansionBufferSize];
   // A lone "/" is replaced by "", so it is resolved like an empty path and does not reach
   // expandToFullPath as a root. The script's text goes there directly, without the expandedName
   // step that fileDelete takes.
   Platform::expandToFullPath(std::strcmp(path, "/") == 0 ? "" : path, full, sizeof(full));
   String folder(full);
   // The empty test must come first, because length - 1 has no valid index in an empty string. A
   // folder that already ends in '/' does not get a second one.
   if (folder.hasNoChars() || folder.chars()[folder.byteLength() - 1] != '/')
      folder += '/';

   Vector<StringTableEntry> directories;
   // With the default depth of 0 only the folders directly below the path are listed; a depth of 1
   // adds the folders inside those.
   Platform::collectDirectories(folder.chars(), directories, depth, true);
   String list;
   for (U32 i = 0; i < directories.size(); i++)
   {
      // The tab goes in front of every entry but the first, so three folders give two tabs and the
      // list neither starts nor ends with one.
      if (i > 0)
         list += '\t';
      list += directories[i];
   }
   return list;
}

DefineEngineFunctionWithLimits(pathCopy, bool, ( const char* fromFile, const char* toFile, bool noOverwrite ),
   ( true ), 3, 4,
   "@brief Copy a file to a new location.\n\n"
   "@param fromFile The file, or a folder to copy with everything in it\n"
   "@param toFile Where the copy goes\n"
   "@param noOverwrite When true, an existing file at @a toFile is left alone and the copy fails\n"
   "@return True when it was copied\n\n"
   "@ingroup FileSystem")
{
   char from[CopyPathSize];
   char to[CopyPathSize];
   // Each path needs its own buffer, since both must be valid together when the copy is made.
   Platform::expandToFullPath(fromFile, from, sizeof(from));
   Platform::expandToFullPath(toFile, to, sizeof(to));
   // The script default for noOverwrite is true, so a script has to pass false to replace an
   // existing file.
   return Platform::pathCopy(from, to, noOverwrite);
}

DefineEngineFunctionWithLimits(getCurrentDirectory, const char*, (), , 0, 0,
   "@brief Return the current working directory.\n\n"
   "@return The process's current folder, with '/' separators\n\n"
   "@see getMainDotCsDir()\n@ingroup FileSystem")
{
   return Platform::currentDirectory();
}

DefineEngineFunctionWithLimits(getWorkingDirectory, const char*, (), , 0, 0,
   "@brief Reports the current directory\n\n"
   "@return The process's current folder, with '/' separators\n\n"
   "@ingroup FileSystem")
{
   // The same call as in getCurrentDirectory, so the two script functions give one answer.
   // Relative file searches start from Korvex::FS::workingPath() instead.
   return Platform::currentDirectory();
}

DefineEngineFunctionWithLimits(setCurrentDirectory, bool, ( const char* path ), , 2, 2,
   "@brief Set the current working directory.\n\n"
   "@param path The new current folder\n"
   "@return True when the process changed to it\n\n"
   "@ingroup FileSystem")
{
   return Platform::setCurrentDirectory(Platform::internPath(path));
}

DefineEngineFunctionWithLimits(getMainDotCsDir, const char*, (), , 0, 0,
   "@brief Get the absolute path to the directory that contains the main.cs script from which the "
   "engine was started.\n\n"
   "@return The main script folder\n\n"
   "@ingroup FileSystem")
{
   return Platform::mainScriptDirectory();
}

DefineEngineFunctionWithLimits(getExecutableName, const char*, (), , 0, 0,
   "@brief Gets the name of the game's executable\n\n"
   "@return The file name of the running program\n\n"
   "@ingroup FileSystem")
{
   return Platform::executableName();
}

DefineEngineFunctionWithLimits(makeFullPath, String, ( const char* path, const char* cwd ), ( "" ), 2, 3,
   "@brief Converts a relative file path to a full path\n\n"
   "\"..\", \".\" and \"~\" are resolved in the folders of the path.\n\n"
   "@param path The path to convert\n"
   "@param cwd The folder it is relative to; without one of at least two characters, the main script "
   "folder while a script from there runs, else the current folder\n"
   "@return The full path\n\n"
   "@ingroup FileSystem")
{
   char full[FullPathSize];
   // The 512 bytes of the buffer are the limit given to the platform call. An omitted cwd goes in
   // as null through baseOrNull. The result leaves as a String because the buffer ends with this
   // function.
   Platform::expandToFullPath(path, full, sizeof(full), baseOrNull(cwd));
   return String(full);
}

DefineEngineFunctionWithLimits(makeRelativePath, const char*, ( const char* path, const char* to ), ( "" ),
   2, 3,
   "@brief Turns a full or local path to a relative one\n\n"
   "@param path The path to convert\n"
   "@param to The folder the result is relative to; without one of at least two characters, the main "
   "script folder\n"
   "@return The relative path\n\n"
   "@ingroup FileSystem")
{
   // Hands on the platform's own pointer, where makeFullPath copies a local buffer. Nothing is
   // freed here.
   return Platform::relativePathFrom(path, baseOrNull(to));
}

DefineEngineFunctionWithLimits(pathConcat, String, ( const char* path, const char* file ), , 3, 3,
   "@brief Combines two separate strings containing a file path and file name together into a single "
   "string\n\n"
   "@param path The folder\n"
   "@param file The file name, which may hold \"..\" and \".\" folders\n"
   "@return The full path of the file\n\n"
   "@ingroup FileSystem")
{
   char full[ExpansionBufferSize];
   // The folder is passed as the base against which the file is resolved, so this is more than
   // joining two texts: "a/b" with "../c.cs" gives a full path ending in "a/c.cs". The folder goes
   // in as it is, without the length test of baseOrNull.
   Platform::expandToFullPath(file, full, sizeof(full), path);
   return String(full);
}

// --- the desktop ---------------------------------------------------------------------------------------------

DefineEngineFunctionWithLimits(openFolder, void, ( const char* path ), , 2, 2,
   "@brief Open the given folder in the system's file manager.\n\n"
   "@param path The folder\n\n"
   "@ingroup FileSystem")
{
   Platform::exploreWithShell(path);
}

DefineEngineFunctionWithLimits(openFile, void, ( const char* file ), , 2, 2,
   "@brief Open the given @a file through the system.  This will usually open the file in its "
   "associated application.\n\n"
   "@param file The file\n\n"
   "@ingroup FileSystem")
{
   Platform::openWithShell(file);
}

// --- file names as text --------------------------------------------------------------------------------------

DefineEngineFunctionWithLimits(fileExt, String, ( const char* fileName ), , 2, 2,
   "@brief Get the extension of a file\n\n"
   "@param fileName A file name\n"
   "@return The text from the last '.' of the whole name, the dot included (folders are not skipped); "
   "\"\" without a '.'\n\n"
   "@ingroup FileSystem")
{
   // The search runs over the whole text: "a.tar.gz" gives ".gz", while "art.v2/readme" gives
   // ".v2/readme". Cut the folder off with fileName first where that matters. strrchr answers null
   // when there is no dot, which the next line turns into "".
   const char* dot = std::strrchr(fileName, '.');
   return String(dot ? dot : "");
}

DefineEngineFunctionWithLimits(fileBase, String, ( const char* fileName ), , 2, 2,
   "@brief Get the base of a file name (removes extension and path)\n\n"
   "@param fileName A file name\n"
   "@return The name after the last '/' or '\\', without its last extension\n\n"
   "@ingroup FileSystem")
{
   const String name = afterLastSlash(fileName);
   // The folder is already gone, so its dots do not count: "art.v2/readme" gives "readme". Only
   // the last dot matters, so "a.tar.gz" gives "a.tar", and ".cfg" has its dot at 0 and gives "".
   const S32 dot = name.findChar('.', 0, String::FromEnd);
   return dot >= 0 ? name.subString(0, dot) : name;
}

DefineEngineFunctionWithLimits(fileName, String, ( const char* fileName ), , 2, 2,
   "@brief Get only the file name of a path and file name string (removes path)\n\n"
   "@param fileName A file name\n"
   "@return The name after the last '/' or '\\'\n\n"
   "@ingroup FileSystem")
{
   return afterLastSlash(fileName);
}

DefineEngineFunctionWithLimits(filePath, String, ( const char* fileName ), , 2, 2,
   "@brief Get the path of a file (removes name and extension)\n\n"
   "@param fileName A file name\n"
   "@return The text before the last '/' or '\\'; \"\" without one\n\n"
   "@ingroup FileSystem")
{
   const String name = Korvex::Path::withForwardSlashes(fileName);
   const S32 slash = name.findChar('/', 0, String::FromEnd);
   // The '/' itself is dropped: "a/b.cs" has it at 1 and gives "a". "/b.cs" has it at 0 and gives
   // "", the same as a name without a folder. Backslashes in the folder come back as '/'.
   return slash >= 0 ? name.subString(0, slash) : String();
}

// clang-format on

// Exists to exercise the crash report: the process ends as it does on any crash.
ConsoleFunction(testCrash, void, 1, 1, "")
{
   // Raises the real signal, so a handler installed for it runs as it would for a bad memory
   // access.
   std::raise(SIGSEGV);
   // raise() comes back when the signal is ignored or its handler returns. abort() then still ends
   // the process, so control never goes back to the script.
   std::abort();
}
