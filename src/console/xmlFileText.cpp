#include "console/xmlFileText.h"

#include "platform/types.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

namespace XMLFileText
{
namespace
{
// --- encodings -----------------------------------------------------------------------------------

bool startsWith(const std::string& text, const char* bytes, size_t count)
{
   return text.size() >= count && std::memcmp(text.data(), bytes, count) == 0;
}

void appendUtf8(std::string& out, U32 c)
{
   if (c < 0x80)
      out += char(c);
   else if (c < 0x800)
   {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
   }
   else if (c < 0x10000)
   {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
   }
   else
   {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
   }
}

/// UTF-16 from 'start' on, in the given byte order, as UTF-8; false for an odd byte count or a
/// surrogate without its partner.
bool utf16ToUtf8(const std::string& text, size_t start, bool bigEndian, std::string& out)
{
   if ((text.size() - start) % 2 != 0)
      return false;
   const U8* bytes = reinterpret_cast<const U8*>(text.data());
   auto unitAt = [&](size_t at)
   { return bigEndian ? U32(bytes[at] << 8 | bytes[at + 1]) : U32(bytes[at + 1] << 8 | bytes[at]); };
   out.clear();
   out.reserve(text.size());
   for (size_t at = start; at < text.size(); at += 2)
   {
      U32 unit = unitAt(at);
      if (unit >= 0xDC00 && unit <= 0xDFFF)
         return false;
      if (unit >= 0xD800 && unit <= 0xDBFF)
      {
         if (at + 3 >= text.size())
            return false;
         const U32 low = unitAt(at + 2);
         if (low < 0xDC00 || low > 0xDFFF)
            return false;
         unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
         at += 2;
      }
      appendUtf8(out, unit);
   }
   return true;
}

std::string latin1ToUtf8(const std::string& text)
{
   std::string out;
   out.reserve(text.size() + text.size() / 8);
   for (char c : text)
      appendUtf8(out, U8(c));
   return out;
}

bool isAscii(const std::string& text)
{
   return std::none_of(text.begin(), text.end(), [](char c) { return U8(c) >= 0x80; });
}

bool isBlank(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Where the value of the declaration's encoding lies: its first byte and its length. False when
/// the text has no declaration or the declaration names no encoding.
bool findDeclaredEncoding(const std::string& text, size_t& start, size_t& length)
{
   const size_t offset = startsWith(text, "\xEF\xBB\xBF", 3) ? 3 : 0;
   if (text.compare(offset, 5, "<?xml") != 0 || text.size() <= offset + 5 || !isBlank(text[offset + 5]))
      return false;
   const size_t end = text.find("?>", offset);
   if (end == std::string::npos)
      return false;
   const std::string declaration = text.substr(0, end);
   size_t at = declaration.find("encoding", offset);
   if (at == std::string::npos)
      return false;
   at += 8;
   while (at < end && isBlank(text[at]))
      at++;
   if (at >= end || text[at] != '=')
      return false;
   at++;
   while (at < end && isBlank(text[at]))
      at++;
   if (at >= end || (text[at] != '"' && text[at] != '\''))
      return false;
   const size_t close = text.find(text[at], at + 1);
   if (close == std::string::npos || close > end)
      return false;
   start = at + 1;
   length = close - start;
   return true;
}

bool isOneOf(const std::string& name, std::initializer_list<const char*> names)
{
   return std::any_of(names.begin(), names.end(),
                      [&](const char* each) { return strcasecmp(name.c_str(), each) == 0; });
}

/// The declaration's encoding, if it names one, becomes UTF-8.
void declareUtf8(std::string& text)
{
   size_t start = 0;
   size_t length = 0;
   if (findDeclaredEncoding(text, start, length))
      text.replace(start, length, "UTF-8");
}

// --- markup --------------------------------------------------------------------------------------

/// The position after the first 'close' at or after 'at'; npos when there is none.
size_t after(const std::string& text, size_t at, const char* close)
{
   const size_t found = text.find(close, at);
   return found == std::string::npos ? std::string::npos : found + std::strlen(close);
}

/// The position after a quoted literal starting at 'at'; npos when it does not end.
size_t afterLiteral(const std::string& text, size_t at)
{
   const size_t close = text.find(text[at], at + 1);
   return close == std::string::npos ? std::string::npos : close + 1;
}

bool isNameByte(char c)
{
   // Every byte of a UTF-8 sequence counts: names beyond ASCII are taken whole.
   return std::isalnum(U8(c)) || c == '_' || c == ':' || c == '-' || c == '.' || U8(c) >= 0x80;
}

size_t skipBlanks(const std::string& text, size_t at)
{
   while (at < text.size() && isBlank(text[at]))
      at++;
   return at;
}

/// The position after the markup declaration starting at 'at' ("<!ELEMENT ...>" and the like),
/// whose literals may hold '>'; npos when it does not end. The name of a general entity it
/// declares goes to 'entities'.
size_t afterMarkupDeclaration(const std::string& text, size_t at, std::vector<std::string>& entities)
{
   if (text.compare(at, 8, "<!ENTITY") == 0)
   {
      size_t name = skipBlanks(text, at + 8);
      size_t end = name;
      while (end < text.size() && isNameByte(text[end]))
         end++;
      if (end > name && text[name] != '%')
         entities.push_back(text.substr(name, end - name));
   }
   for (size_t walk = at + 2; walk < text.size();)
   {
      if (text[walk] == '>')
         return walk + 1;
      walk = text[walk] == '"' || text[walk] == '\'' ? afterLiteral(text, walk) : walk + 1;
   }
   return std::string::npos;
}

/// The position of the ']' that ends the internal subset opening at 'open'; npos when none does.
size_t subsetEnd(const std::string& text, size_t open, std::vector<std::string>& entities)
{
   for (size_t at = open + 1; at != std::string::npos && at < text.size();)
   {
      if (text[at] == ']')
         return at;
      if (text.compare(at, 4, "<!--") == 0)
         at = after(text, at + 4, "-->");
      else if (text.compare(at, 2, "<?") == 0)
         at = after(text, at + 2, "?>");
      else if (text.compare(at, 2, "<!") == 0)
         at = afterMarkupDeclaration(text, at, entities);
      else
         at++;
   }
   return std::string::npos;
}

/// The position of "<!DOCTYPE" after the declaration, comments and processing instructions that
/// may come before it; npos when the document has none.
size_t doctypeStart(const std::string& text)
{
   size_t at = startsWith(text, "\xEF\xBB\xBF", 3) ? 3 : 0;
   while (at != std::string::npos && at < text.size())
   {
      at = skipBlanks(text, at);
      if (text.compare(at, 9, "<!DOCTYPE") == 0)
         return at;
      if (text.compare(at, 4, "<!--") == 0)
         at = after(text, at + 4, "-->");
      else if (text.compare(at, 2, "<?") == 0)
         at = after(text, at + 2, "?>");
      else
         return std::string::npos;
   }
   return std::string::npos;
}
} // namespace

bool convertToUtf8(std::string& text, std::string& problem)
{
   if (startsWith(text, "\xFF\xFE\0\0", 4) || startsWith(text, "\0\0\xFE\xFF", 4))
   {
      problem = "the encoding \"UTF-32\" cannot be read";
      return false;
   }
   const bool littleMark = startsWith(text, "\xFF\xFE", 2);
   const bool bigMark = startsWith(text, "\xFE\xFF", 2);
   const bool littleStart = startsWith(text, "<\0?\0", 4);
   const bool bigStart = startsWith(text, "\0<\0?", 4);
   if (littleMark || bigMark || littleStart || bigStart)
   {
      std::string converted;
      if (!utf16ToUtf8(text, littleMark || bigMark ? 2 : 0, bigMark || bigStart, converted))
      {
         problem = "the text is not valid \"UTF-16\"";
         return false;
      }
      text.swap(converted);
      declareUtf8(text);
      return true;
   }

   size_t start = 0;
   size_t length = 0;
   if (startsWith(text, "\xEF\xBB\xBF", 3) || !findDeclaredEncoding(text, start, length))
      return true;
   const std::string name = text.substr(start, length);
   if (isOneOf(name, {"UTF-8", "UTF8", "US-ASCII", "ASCII"}))
      return true;
   if (isOneOf(name, {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "latin1", "l1", "ISO-IR-100", "IBM819",
                      "CP819", "csISOLatin1"}))
   {
      text = latin1ToUtf8(text);
      declareUtf8(text);
      return true;
   }
   // Text that holds only ASCII reads the same in every encoding the reader knows of.
   if (isAscii(text))
      return true;
   problem = "the encoding \"" + name + "\" cannot be read";
   return false;
}

bool blankInternalSubset(std::string& text, std::vector<std::string>& entities, std::string& problem)
{
   const size_t doctype = doctypeStart(text);
   if (doctype == std::string::npos)
      return true;
   // The name and an external identifier come before the subset; its literals may hold '['.
   size_t open = doctype + 9;
   while (open < text.size() && text[open] != '[' && text[open] != '>')
      open = text[open] == '"' || text[open] == '\'' ? afterLiteral(text, open) : open + 1;
   if (open >= text.size() || text[open] != '[')
      return true;
   const size_t close = subsetEnd(text, open, entities);
   if (close == std::string::npos)
   {
      problem = "the document type's internal subset does not end";
      return false;
   }
   for (size_t at = open; at <= close; at++)
      if (text[at] != '\n')
         text[at] = ' ';
   return true;
}

std::string firstReferenceTo(const std::string& text, const std::vector<std::string>& entities)
{
   if (entities.empty())
      return std::string();
   for (size_t at = 0; at != std::string::npos && at < text.size();)
   {
      if (text.compare(at, 4, "<!--") == 0)
         at = after(text, at + 4, "-->");
      else if (text.compare(at, 9, "<![CDATA[") == 0)
         at = after(text, at + 9, "]]>");
      else if (text.compare(at, 2, "<?") == 0)
         at = after(text, at + 2, "?>");
      else if (text[at] == '&')
      {
         size_t end = at + 1;
         while (end < text.size() && isNameByte(text[end]))
            end++;
         const std::string name = text.substr(at + 1, end - at - 1);
         if (end < text.size() && text[end] == ';' &&
             std::find(entities.begin(), entities.end(), name) != entities.end())
            return "&" + name + ";";
         at = end;
      }
      else
         at++;
   }
   return std::string();
}
} // namespace XMLFileText
