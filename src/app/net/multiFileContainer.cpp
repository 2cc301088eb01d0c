#include "app/net/multiFileContainer.h"

#include "console/engineAPI.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/util/consoleSeam.h"
#include "platform/platformFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
const U32 CopyPieceSize = 4096;
const U32 PathBufferSize = 4096;

/// Copies 'size' bytes from 'from' to 'to' in pieces; false when a read or write fails.
bool copyBytes(Stream& from, Stream& to, U32 size)
{
   U8 piece[CopyPieceSize];
   while (size > 0)
   {
      const U32 count = size < CopyPieceSize ? size : CopyPieceSize;
      if (!from.readBytes(count, piece) || !to.writeBytes(count, piece))
         return false;
      size -= count;
   }
   return true;
}

/// Writes one entry (its size already read) into the folder and appends its name and path to
/// 'result'; false ends the extraction.
bool extractEntry(Stream& container, U32 size, const char* folder, String& result)
{
   char name[256];
   container.readShortString(name);
   if (container.getStatus() != Stream::Ok)
      return false;
   Con::normalPrintf("Extracting %s to %s/%s", name, folder, name);
   if (!MultiFileContainer::isSafeEntryName(name))
   {
      Con::errorPrintf("extractFilesFromMulti - refusing the file name \"%s\"", name);
      return false;
   }
   if (size > container.totalSize() - container.tell())
   {
      Con::errorPrintf("extractFilesFromMulti - %s claims more bytes than the container holds", name);
      return false;
   }
   char path[PathBufferSize];
   const S32 length = std::snprintf(path, sizeof(path), "%s/%s", folder, name);
   // Each file is written beside an existing one and replaces it only when complete.
   ReplacementFileStream file;
   if (length >= S32(sizeof(path)) || !file.openReplacing(path))
   {
      Con::errorPrintf("Error opening %s!", path);
      return false;
   }
   if (!copyBytes(container, file, size) || !file.commit())
   {
      Con::errorPrintf("extractFilesFromMulti - could not write %s", path);
      return false;
   }
   if (!result.hasNoChars())
      result += "\n";
   result += name;
   result += "\n";
   result += path;
   return true;
}
} // namespace

namespace MultiFileContainer
{
bool isSafeEntryName(const char* name)
{
   return name[0] != 0 && !std::strpbrk(name, "/\\:") && !std::strstr(name, "..");
}

String extract(const char* containerPath, const char* folder)
{
   std::unique_ptr<FileStream> container(FileStream::openNew(containerPath, Korvex::FS::File::Read));
   U32 count = 0;
   if (!container || !container->readU32(count))
      return String();
   String result;
   for (U32 i = 0; i < count; i++)
   {
      U32 size = 0;
      if (!container->readU32(size) || !extractEntry(*container, size, folder, result))
         return String();
   }
   return result;
}

void cleanup(const char* extracted)
{
   // Split without a length limit: a path cut short would name another file.
   Vector<String> units;
   String(extracted).splitInto("\n", units);
   for (U32 i = 1; i < units.size(); i += 2)
      Platform::deletePath(units[i].chars());
}
} // namespace MultiFileContainer

DefineConsoleFunction(extractFilesFromMulti, String, (const char* multiFile, const char* destination), , "")
{
   return MultiFileContainer::extract(multiFile, destination);
}

DefineConsoleFunction(cleanupFilesFromMulti, void, (const char* extracted), , "")
{
   MultiFileContainer::cleanup(extracted);
}
