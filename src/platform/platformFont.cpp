#include "platform/platformFont.h"

#include "core/strings/unicode.h"
#include "platform/platformAssert.h"

bool PlatformFont::hasGlyph(const char* text) const
{
   return hasGlyph(U16(decodeUtf8Char(text)));
}

GlyphRecord& PlatformFont::glyphFor(const char* text)
{
   return glyphFor(U16(decodeUtf8Char(text)));
}

FontFaceStyle parseFontFaceStyle(const char* name)
{
   FontFaceStyle style;
   style.face = String(name).trimmed();
   for (;;)
   {
      U32 cut;
      if (style.face.endsWithNoCase("Bold"))
      {
         style.bold = true;
         cut = 4;
      }
      else if (style.face.endsWithNoCase("Italic"))
      {
         style.italic = true;
         cut = 6;
      }
      else
         return style;
      style.face = style.face.subString(0, S32(style.face.byteLength() - cut)).trimmed();
   }
}

const char* getCharSetName(S32 charset)
{
   static const char* const names[] = {
       "ansi", "symbol",     "shiftjis", "hangeul", "hangul", "gb2312",  "chinesebig5",
       "oem",  "johab",      "hebrew",   "arabic",  "greek",  "turkish", "vietnamese",
       "thai", "easteurope", "russian",  "mac",     "baltic",
   };
   if (charset == -1)
      return "custom";
   if (charset >= 0 && charset < S32(KORVEX_ARRAY_COUNT(names)))
      return names[charset];
   // The place this assert has always named, so logs and tools keep matching it.
   if (PlatformAssert::dispatchAssert(PlatformAssert::FatalISV, "platform/platformFont.cpp", 36,
                                      "getCharSetName - unknown charset! Update table in platformString!"))
      Platform::breakIntoDebugger();
   return "";
}
