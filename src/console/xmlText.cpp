#include "console/xmlText.h"

#include "core/strings/unicode.h"

#include <tinyxml.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace XMLText
{
namespace
{
// --- characters ---------------------------------------------------------------------------------

/// The Char production of XML 1.0.
bool isXmlChar(U32 c)
{
   return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
          (c >= 0x10000 && c <= 0x10FFFF);
}

/// XML's NameStartChar without ':', which the reader does not take at the start of a name.
bool isNameStartChar(U32 c)
{
   return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
          (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
          (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
          (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
          (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameChar(U32 c)
{
   return isNameStartChar(c) || c == ':' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
          (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

/// Walks the characters of a text: in a UTF-8 document whole sequences (a malformed byte is one
/// character that XML does not allow), in a document of another encoding single bytes.
class CharReader
{
public:
   CharReader(const char* text, bool utf8)
       : mText(reinterpret_cast<const U8*>(text)), mLength(std::strlen(text)), mUtf8(utf8)
   {
   }

   bool atEnd() const { return mPosition >= mLength; }
   /// The next character: its code (0xFFFFFFFF for a malformed byte), its bytes and their count.
   U32 next(const char*& bytes, U32& count)
   {
      bytes = reinterpret_cast<const char*>(mText + mPosition);
      UTF32 codePoint = mText[mPosition];
      const size_t left = mLength - mPosition;
      count =
          mUtf8 ? decodeStrictUtf8(mText + mPosition, U32(left < U32_MAX ? left : U32_MAX), codePoint) : 1;
      if (count == 0)
      {
         codePoint = 0xFFFFFFFF;
         count = 1;
      }
      mPosition += count;
      return U32(codePoint);
   }

private:
   const U8* mText;
   size_t mLength;
   size_t mPosition = 0;
   bool mUtf8;
};

bool isLegacyChar(U32 c)
{
   return c >= 0x20 || c == 0x9 || c == 0xA || c == 0xD;
}

bool allowed(U32 c, bool utf8)
{
   return utf8 ? isXmlChar(c) : c != 0xFFFFFFFF && isLegacyChar(c);
}

// --- escaping -----------------------------------------------------------------------------------

enum EscapeMode
{
   AttributeValue,
   /// Spaces the reader would fold away (at either end, or after another space) are written as
   /// references, so text reads back with every space it had.
   TextContent,
};

/// The allowed characters of 'text' as they are, for places without escapes.
std::string allowedOnly(const char* text, bool utf8)
{
   std::string out;
   CharReader reader(text, utf8);
   while (!reader.atEnd())
   {
      const char* bytes;
      U32 count;
      if (allowed(reader.next(bytes, count), utf8))
         out.append(bytes, count);
   }
   return out;
}

void appendEscaped(std::string& out, const char* text, bool utf8, EscapeMode mode)
{
   const std::string kept = allowedOnly(text, utf8);
   CharReader reader(kept.c_str(), utf8);
   bool first = true;
   U32 previous = 0;
   while (!reader.atEnd())
   {
      const char* bytes;
      U32 count;
      const U32 c = reader.next(bytes, count);
      const bool last = reader.atEnd();
      switch (c)
      {
      case '&':
         out += "&amp;";
         break;
      case '<':
         out += "&lt;";
         break;
      case '>':
         out += "&gt;";
         break;
      case '"':
         out += "&quot;";
         break;
      case '\'':
         out += "&apos;";
         break;
      case 0x9:
      case 0xA:
      case 0xD:
      {
         char reference[8];
         std::snprintf(reference, sizeof(reference), "&#x%02X;", c);
         out += reference;
         break;
      }
      case ' ':
         if (mode == TextContent && (first || last || previous == ' '))
            out += "&#x20;";
         else
            out += ' ';
         break;
      default:
         out.append(bytes, count);
      }
      first = false;
      previous = c;
   }
}

/// A comment's text with "--" split and no '-' at its end, which XML forbids in comments.
std::string commentText(const char* text, bool utf8)
{
   std::string out;
   for (char c : allowedOnly(text, utf8))
   {
      if (c == '-' && !out.empty() && out.back() == '-')
         out += ' ';
      out += c;
   }
   if (!out.empty() && out.back() == '-')
      out += ' ';
   return out;
}

/// Whether a text is nothing but white space (and not empty), as the reader judges it.
bool isBlank(const char* text)
{
   if (!*text)
      return false;
   for (const char* p = text; *p; p++)
      if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
         return false;
   return true;
}

/// CDATA content: "]]>" would end the section early, so the section is split around it.
std::string cdataText(const char* text, bool utf8)
{
   std::string content = allowedOnly(text, utf8);
   std::string out;
   for (size_t at = 0;;)
   {
      const size_t end = content.find("]]>", at);
      if (end == std::string::npos)
      {
         out.append(content, at, std::string::npos);
         return out;
      }
      out.append(content, at, end + 2 - at);
      out += "]]><![CDATA[";
      at = end + 2;
   }
}

// --- names and the declaration ------------------------------------------------------------------

bool isNameText(const char* name, bool utf8)
{
   CharReader reader(name, utf8);
   if (reader.atEnd())
      return false;
   for (bool first = true; !reader.atEnd(); first = false)
   {
      const char* bytes;
      U32 count;
      U32 c = reader.next(bytes, count);
      // Outside UTF-8, every byte past ASCII is taken as a letter of the document's encoding.
      if (!utf8 && c >= 0x80)
         c = 0xC0;
      if (first ? !isNameStartChar(c) : !isNameChar(c))
         return false;
   }
   return true;
}

bool matchesPattern(const char* text, const char* firstSet, const char* restSet)
{
   if (!*text || !std::strchr(firstSet, *text))
      return false;
   for (const char* p = text + 1; *p; p++)
      if (!std::strchr(restSet, *p))
         return false;
   return true;
}

const char* const kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool isEncodingName(const char* text)
{
   static const std::string rest = std::string(kLetters) + "0123456789._-";
   return matchesPattern(text, kLetters, rest.c_str());
}

bool isVersion(const char* text)
{
   return std::strncmp(text, "1.", 2) == 0 && matchesPattern(text + 2, "0123456789", "0123456789");
}

/// Whether the written text is read back as UTF-8: the declaration written names no encoding (none
/// declared, or a name that is not written because it is no encoding name), or its name starts as
/// UTF-8's does, which is how the reader tells UTF-8 from a single-byte encoding.
bool writtenAsUtf8(const TiXmlDeclaration* declaration)
{
   if (!declaration || !isEncodingName(declaration->Encoding()))
      return true;
   return strncasecmp(declaration->Encoding(), "utf-8", 5) == 0 ||
          strncasecmp(declaration->Encoding(), "utf8", 4) == 0;
}

void appendDeclaration(std::string& out, const TiXmlDeclaration& declaration)
{
   // The layout is the library's, blank before "?>" included; what is not a valid value is left out.
   out += "<?xml version=\"";
   out += isVersion(declaration.Version()) ? declaration.Version() : "1.0";
   out += "\" ";
   if (isEncodingName(declaration.Encoding()))
   {
      out += "encoding=\"";
      out += declaration.Encoding();
      out += "\" ";
   }
   const char* standalone = declaration.Standalone();
   if (std::strcmp(standalone, "yes") == 0 || std::strcmp(standalone, "no") == 0)
   {
      out += "standalone=\"";
      out += standalone;
      out += "\" ";
   }
   out += "?>";
}

/// Processing instructions and a document type without an internal subset are written as read;
/// anything else the reader kept as an unknown node is not XML and is left out.
bool isWritableUnknown(const char* value, bool beforeRoot)
{
   const size_t length = std::strlen(value);
   if (beforeRoot && std::strncmp(value, "!DOCTYPE", 8) == 0 &&
       (value[8] == ' ' || value[8] == '\t' || value[8] == '\n'))
      return !std::strpbrk(value, "[<");
   if (length < 3 || value[0] != '?' || value[length - 1] != '?')
      return false;
   std::string target(value + 1, length - 2);
   target = target.substr(0, target.find_first_of(" \t\r\n"));
   return isNameText(target.c_str(), true) && strcasecmp(target.c_str(), "xml") != 0 &&
          std::string(value, length - 1).find("?>") == std::string::npos;
}

// --- the printer --------------------------------------------------------------------------------

class Printer
{
public:
   Printer(std::string& out, bool utf8) : mOut(out), mUtf8(utf8) {}

   bool printDocument(const TiXmlDocument& document);
   const std::string& problem() const { return mProblem; }

private:
   void indent(U32 depth) { mOut.append(size_t(depth) * 4, ' '); }
   bool printNode(const TiXmlNode& node, U32 depth, bool beforeRoot);
   bool printElement(const TiXmlElement& element, U32 depth);
   bool printAttributes(const TiXmlElement& element);
   bool refuse(const std::string& problem)
   {
      mProblem = problem;
      return false;
   }
   /// Refuses a name: '"name" is not an XML <kind> name'.
   bool refuseName(const char* name, const char* kind)
   {
      const std::string shown = allowedOnly(name, mUtf8);
      mProblem.assign(1, '"');
      mProblem.append(shown.data(), shown.size());
      mProblem += "\" is not an XML ";
      mProblem += kind;
      mProblem += " name";
      return false;
   }

   std::string& mOut;
   bool mUtf8;
   std::string mProblem;
};

bool Printer::printDocument(const TiXmlDocument& document)
{
   // The declaration can only stand first; one added later is moved there, further ones dropped.
   const TiXmlDeclaration* declaration = nullptr;
   U32 roots = 0;
   for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
   {
      if (!declaration && node->ToDeclaration())
         declaration = node->ToDeclaration();
      roots += node->ToElement() != nullptr;
   }
   if (roots != 1)
      return refuse(roots == 0 ? "it has no root element" : "it has more than one root element");
   if (declaration)
   {
      appendDeclaration(mOut, *declaration);
      mOut += '\n';
   }
   bool beforeRoot = true;
   for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
   {
      if (node->ToDeclaration())
         continue;
      const size_t start = mOut.size();
      if (!printNode(*node, 0, beforeRoot))
         return false;
      if (mOut.size() > start)
         mOut += '\n';
      beforeRoot = beforeRoot && !node->ToElement();
   }
   return true;
}

bool Printer::printNode(const TiXmlNode& node, U32 depth, bool beforeRoot)
{
   switch (node.Type())
   {
   case TiXmlNode::TINYXML_ELEMENT:
      return printElement(*node.ToElement(), depth);
   case TiXmlNode::TINYXML_TEXT:
      if (node.ToText()->CDATA())
      {
         mOut += '\n';
         indent(depth);
         mOut += "<![CDATA[" + cdataText(node.Value(), mUtf8) + "]]>\n";
      }
      else if (isBlank(allowedOnly(node.Value(), mUtf8).c_str()))
      {
         // The reader drops text that is only white space; in a CDATA section it stays.
         mOut += "<![CDATA[" + allowedOnly(node.Value(), mUtf8) + "]]>";
      }
      else
         appendEscaped(mOut, node.Value(), mUtf8, TextContent);
      return true;
   case TiXmlNode::TINYXML_COMMENT:
      indent(depth);
      mOut += "<!--" + commentText(node.Value(), mUtf8) + "-->";
      return true;
   case TiXmlNode::TINYXML_UNKNOWN:
   {
      const std::string value = allowedOnly(node.Value(), mUtf8);
      if (isWritableUnknown(value.c_str(), beforeRoot && depth == 0))
      {
         indent(depth);
         mOut += "<" + value + ">";
      }
      return true;
   }
   default:
      // A declaration is written only at the head of the document.
      return true;
   }
}

bool Printer::printAttributes(const TiXmlElement& element)
{
   for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
   {
      if (!isNameText(attribute->Name(), mUtf8))
         return refuseName(attribute->Name(), "attribute");
      // Quoted as the library quotes: in apostrophes when the value holds a double quote.
      const char quote = std::strchr(attribute->Value(), '"') ? '\'' : '"';
      mOut += ' ';
      mOut += attribute->Name();
      mOut += '=';
      mOut += quote;
      appendEscaped(mOut, attribute->Value(), mUtf8, AttributeValue);
      mOut += quote;
   }
   return true;
}

bool Printer::printElement(const TiXmlElement& element, U32 depth)
{
   if (depth >= MaxDepth)
      return refuse("it nests more than " + std::to_string(MaxDepth) + " elements deep");
   if (!isNameText(element.Value(), mUtf8))
      return refuseName(element.Value(), "element");
   indent(depth);
   mOut += '<';
   mOut += element.Value();
   if (!printAttributes(element))
      return false;

   const TiXmlNode* first = element.FirstChild();
   if (!first)
   {
      mOut += " />";
      return true;
   }
   mOut += '>';
   if (first == element.LastChild() && first->ToText())
   {
      printNode(*first, depth + 1, false);
   }
   else
   {
      for (const TiXmlNode* node = first; node; node = node->NextSibling())
      {
         if (!node->ToText())
            mOut += '\n';
         if (!printNode(*node, depth + 1, false))
            return false;
      }
      mOut += '\n';
      indent(depth);
   }
   mOut += "</";
   mOut += element.Value();
   mOut += '>';
   return true;
}

// --- measuring ----------------------------------------------------------------------------------

bool startsWith(const char* p, const char* prefix)
{
   return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

bool isSpace(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// Past the end of a start tag at 'p' (just after its name's first character), or null when the
/// text ends first. A quoted value after '=' may hold '>', as the reader takes it.
const char* endOfStartTag(const char* p, bool& selfClosing)
{
   bool afterEquals = false;
   for (; *p; p++)
   {
      if (afterEquals && (*p == '"' || *p == '\''))
      {
         const char* close = std::strchr(p + 1, *p);
         if (!close)
            return nullptr;
         p = close;
         afterEquals = false;
         continue;
      }
      if (*p == '=')
         afterEquals = true;
      else if (!isSpace(*p))
         afterEquals = false;
      if (*p == '>')
      {
         selfClosing = p[-1] == '/';
         return p + 1;
      }
   }
   return nullptr;
}

/// Past 'terminator' from 'p', or null when the text ends first.
const char* after(const char* p, const char* terminator)
{
   const char* found = std::strstr(p, terminator);
   return found ? found + std::strlen(terminator) : nullptr;
}
} // namespace

bool nestsWithin(const char* text, U32 limit)
{
   U32 depth = 0;
   for (const char* p = text; p && *p;)
   {
      if (*p != '<')
      {
         p++;
         continue;
      }
      const U8 next = U8(p[1]);
      if (startsWith(p, "<!--"))
         p = after(p + 4, "-->");
      else if (startsWith(p, "<![CDATA["))
         p = after(p + 9, "]]>");
      else if (next == '?' || next == '!')
         p = after(p + 2, ">");
      else if (next == '/')
      {
         depth -= depth > 0;
         p = after(p + 2, ">");
      }
      else if ((next < 0x80 && std::isalpha(next)) || next == '_' || next >= 0x7F)
      {
         bool selfClosing = false;
         p = endOfStartTag(p + 2, selfClosing);
         if (p && !selfClosing && ++depth > limit)
            return false;
      }
      else
         p++;
   }
   return true;
}

bool print(const TiXmlDocument& document, std::string& out, std::string& problem)
{
   const TiXmlNode* first = document.FirstChild();
   const TiXmlDeclaration* declaration = nullptr;
   for (const TiXmlNode* node = first; node && !declaration; node = node->NextSibling())
      declaration = node->ToDeclaration();
   out.clear();
   Printer printer(out, writtenAsUtf8(declaration));
   if (printer.printDocument(document))
      return true;
   problem = printer.problem();
   out.clear();
   return false;
}

bool isName(const char* name)
{
   return isNameText(name, true);
}
} // namespace XMLText
