#include "util/markupText.h"

#include "console/stringStack.h"
#include "platform/types.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace
{
const U32 MaxStripped = 63;

enum TagShape
{
   /// The word is the whole tag, ">" included.
   Bare,
   /// One argument up to ">".
   OneArgument,
   /// One argument of exactly six characters up to ">".
   SixDigitColour,
   /// A face up to ":", then a size up to ">".
   FaceAndSize,
};

struct StrippedTag
{
   const char* word;
   TagShape shape;
};

const StrippedTag kStrippedTags[] = {
    {"font:", FaceAndSize},     {"tag:", OneArgument},     {"color:", SixDigitColour},
    {"bitmap:", OneArgument},   {"spush>", Bare},          {"spop>", Bare},
    {"sbreak>", Bare},          {"just:left>", Bare},      {"just:right>", Bare},
    {"just:center>", Bare},     {"a:", OneArgument},       {"/a>", Bare},
    {"lmargin%:", OneArgument}, {"lmargin:", OneArgument}, {"rmargin%:", OneArgument},
    {"rmargin:", OneArgument},  {"clip:", OneArgument},    {"/clip>", Bare},
    {"div:", OneArgument},      {"tab:", OneArgument},
};

/// Length of the argument at 'text' when it ends at 'terminator' and is not empty, else 0. An
/// argument stops at the end of the text, a line feed, ":" and ">".
U32 argumentLength(const char* text, char terminator)
{
   U32 length = 0;
   while (text[length] && text[length] != '\n' && text[length] != ':' && text[length] != '>')
      length++;
   return text[length] == terminator ? length : 0;
}

/// The bytes a tag starting at 'tag' (its '<') takes when it is one that styles the text; 0 when it
/// is not, or its arguments do not read.
U32 strippedTagLength(const char* tag)
{
   for (const StrippedTag& candidate : kStrippedTags)
   {
      const U32 wordLength = U32(std::strlen(candidate.word));
      if (strncasecmp(tag + 1, candidate.word, wordLength) != 0)
         continue;
      const char* argument = tag + 1 + wordLength;
      switch (candidate.shape)
      {
      case Bare:
         return 1 + wordLength;
      case OneArgument:
      {
         const U32 length = argumentLength(argument, '>');
         return length ? 1 + wordLength + length + 1 : 0;
      }
      case SixDigitColour:
         return argumentLength(argument, '>') == 6 ? 1 + wordLength + 7 : 0;
      case FaceAndSize:
      {
         const U32 face = argumentLength(argument, ':');
         const U32 size = face ? argumentLength(argument + face + 1, '>') : 0;
         return size ? 1 + wordLength + face + 1 + size + 1 : 0;
      }
      }
   }
   return 0;
}

bool endsTextRun(char c)
{
   return c == '<' || static_cast<unsigned char>(c) < 32;
}
} // namespace

const char* stripMLControlChars(const char* text)
{
   if (!text)
      return nullptr;
   // Built apart first: the text may itself lie in the return buffer.
   char out[MaxStripped + 1];
   U32 written = 0;
   const char* p = text;
   while (*p && written < MaxStripped)
   {
      if (static_cast<unsigned char>(*p) < 32)
      {
         p++;
         continue;
      }
      if (*p == '<')
         if (const U32 length = strippedTagLength(p))
         {
            p += length;
            continue;
         }
      // A run of text: this byte and what follows up to the next tag or control byte.
      do
         out[written++] = *p++;
      while (*p && !endsTextRun(*p) && written < MaxStripped);
   }
   out[written] = 0;
   return Con::cstringToReturnBuffer(out);
}

String escapeMLText(const char* text)
{
   if (!text)
      return String();
   static const char kWordJoiner[] = "\xE2\x81\xA0";
   std::string out;
   for (const char* p = text; *p; p++)
   {
      out += *p;
      if (*p == '<')
         out += kWordJoiner;
   }
   return String(out.c_str());
}
