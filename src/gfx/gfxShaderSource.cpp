/*
 * Expands includes by plain text search and recursion. Both entry points work on a private copy of
 * the text, and expand replaces each directive in that copy with the finished text of the file it
 * names. The first failure unwinds through every level with its status and failedPath, and the
 * caller's text is then left untouched.
 */
#include "gfx/gfxShaderSource.h"

#include "core/volume.h"

#include <cctype>
#include <string>

namespace GFXShaderSource
{
namespace
{
bool readBounded(const Korvex::Path& path, std::string& text)
{
   // The node lookup rejects a missing file before any buffer is allocated.
   Korvex::FS::FileNodeRef node = Korvex::FS::findFileNode(path);
   void* buffer = nullptr;
   U32 size = 0;
   if (!node || !Korvex::FS::readWholeFile(path, buffer, size))
      return false;
   // The limit is checked after the read, so the buffer must be freed on this path as well. A file
   // of exactly MaxSourceBytes is accepted.
   if (size > MaxSourceBytes)
   {
      delete[] static_cast<U8*>(buffer);
      return false;
   }
   text.assign(static_cast<const char*>(buffer), size);
   delete[] static_cast<U8*>(buffer);
   return true;
}

/// The folder part of a path, without its volume.
String folderWithoutVolume(const Korvex::Path& path)
{
   return path.directoryPart();
}

Status expand(const Korvex::Path& path, std::string& text, String& failedPath, U32 depth)
{
   // The top file is depth 0, so an include at depth 16 still expands and one at depth 17 fails.
   if (depth > MaxIncludeDepth)
   {
      failedPath = path.fullPathString();
      return IncludesTooDeep;
   }
   size_t position = 0;
   for (;;)
   {
      const size_t directive = text.find("#include", position);
      if (directive == std::string::npos)
         return Expanded;
      size_t cursor = directive + 8;
      // A longer word such as "#included" is no directive; the search resumes behind it.
      if (cursor >= text.size() || !isspace(static_cast<unsigned char>(text[cursor])))
      {
         position = cursor;
         continue;
      }
      while (cursor < text.size() && isspace(static_cast<unsigned char>(text[cursor])))
         cursor++;
      // The opening quote.
      cursor++;
      const size_t close = text.find('"', cursor);
      if (close == std::string::npos || close - cursor > MaxIncludeNameLength)
      {
         failedPath = path.fullPathString();
         return MalformedInclude;
      }
      const String name(text.substr(cursor, close - cursor).c_str());

      String folder = folderWithoutVolume(path);
      // The folder of the file being expanded comes first, so nested includes resolve beside their
      // own parent and not beside the top file.
      Korvex::Path includePath(Korvex::Path::compressPath(folder + "/" + name));
      std::string included;
      if (!readBounded(includePath, included))
      {
         includePath = Korvex::Path(Korvex::Path::compressPath(name));
         if (!readBounded(includePath, included))
         {
            failedPath = includePath.fullPathString();
            return UnreadableFile;
         }
      }
      const Status status = expand(includePath, included, failedPath, depth + 1);
      if (status != Expanded)
         return status;
      // For '#include "a.h"' at position 0, the name starts at 10 and the closing quote is at 13,
      // so 14 characters are replaced.
      text.replace(directive, close + 1 - directive, included);
      // The inserted text is already expanded, so the search continues after it.
      position = directive + included.size();
   }
}
} // namespace

Status expandText(const Korvex::Path& path, String& text, String& failedPath)
{
   std::string source(text.chars(), text.byteLength());
   const Status status = expand(path, source, failedPath, 0);
   if (status == Expanded)
      text = String(source.c_str(), U32(source.size()));
   return status;
}

Status readExpanded(const Korvex::Path& path, String& text, String& failedPath)
{
   std::string source;
   if (!readBounded(path, source))
   {
      failedPath = path.fullPathString();
      return UnreadableFile;
   }
   const Status status = expand(path, source, failedPath, 0);
   if (status == Expanded)
      text = String(source.c_str(), U32(source.size()));
   return status;
}
} // namespace GFXShaderSource
