// Fuzz target: the old text of a shape's script file, rewritten with a new onLoad function of the
// constructor "Fuzz". Every old line outside the replaced function must come out, in order, and the
// new function must be there.

#include "ts/tsShapeConstructor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
/// Lines as the script reader splits them: at CR, LF or CR LF, terminators dropped.
std::vector<std::string> splitLines(const std::string& text)
{
   std::vector<std::string> lines;
   size_t start = 0;
   while (start < text.size())
   {
      size_t end = start;
      while (end < text.size() && text[end] != '\r' && text[end] != '\n')
         end++;
      lines.push_back(text.substr(start, end - start));
      if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
         end++;
      start = end + 1;
   }
   return lines;
}

/// Blanks (ASCII white space) dropped from both ends.
std::string trimmed(const std::string& line)
{
   const char* blanks = " \t\v\f\r\n";
   const size_t first = line.find_first_not_of(blanks);
   if (first == std::string::npos)
      return "";
   return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1 << 16)
      return 0;
   // Lines holding a zero byte end there, as the reader's lines do.
   std::string text(reinterpret_cast<const char*>(data), size);
   const std::vector<std::string> old = splitLines(text);
   Vector<String> lines;
   for (const std::string& line : old)
      lines.push_back(String(line.c_str()));

   const std::string header = "function Fuzz::onLoad(%this)";
   const std::string body = "   %this.addNode(\"a\", \"\");\r\n";
   bool closed = true;
   const String spliced =
       TSShapeConstructor::spliceOnLoad(lines, String(header.c_str()), String(body.c_str()), closed);
   const std::vector<std::string> out = splitLines(std::string(spliced.chars(), spliced.byteLength()));

   // Which old lines belong to the replaced function.
   std::vector<bool> replaced(old.size(), false);
   size_t at = 0;
   while (at < old.size() && std::string(lines[U32(at)].chars()) != header)
      at++;
   if (at < old.size())
   {
      replaced[at] = true;
      size_t close = at + 1;
      while (close < old.size() && trimmed(lines[U32(close)].chars()) != "}")
         close++;
      if (close < old.size())
         for (size_t i = at; i <= close; i++)
            replaced[i] = true;
      if ((close < old.size()) != closed)
         std::abort();
   }

   // Every kept line comes out in order, and the new function is there.
   size_t next = 0;
   for (size_t i = 0; i < old.size(); i++)
   {
      if (replaced[i])
         continue;
      const std::string line = lines[U32(i)].chars();
      while (next < out.size() && out[next] != line)
         next++;
      if (next == out.size())
         std::abort();
      next++;
   }
   bool found = false;
   for (size_t i = 0; i + 1 < out.size(); i++)
      if (out[i] == header && out[i + 1] == "{")
         found = true;
   if (!found)
      std::abort();
   return 0;
}
