/*
 * Lays out short texts as rows of pooled effect instances, one for each character that has a
 * glyph. declarePrefabFont fills a font in the shared table from script, resolving type names to
 * indices, and drawFontText later turns those indices back into types and acquires instances.
 * measureFontText walks the text by the same rules without acquiring, so both must treat blanks
 * and unknown characters alike.
 */
#include "game/display/prefabFonts.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "core/strings/unicode.h"
#include "game/display/materialModifiers.h"
#include "game/display/planElementRegistry.h"
#include "game/match/dedavudeZozoroz.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// While this is null, sizes pass through unconverted, so a size of 20 pixels becomes 20 world
// units.
F32 (*gPrefabFontPixelsToWorld)(F32 pixels) = nullptr;

namespace
{
// The table owns its fonts. It holds pointers, so growing it does not move a font that a caller
// already has.
Vector<PrefabFont*>& fontTable()
{
   static Vector<PrefabFont*> table;
   return table;
}

/// The text as UTF-16 units (malformed bytes become U+FFFD).
std::u16string unitsOf(const char* text)
{
   // UTF-8 never needs more UTF-16 units than it has bytes (two bytes for é give one unit, a
   // four-byte character gives two), so the byte length plus a terminator is enough room. Null
   // text counts as empty.
   const size_t length = text ? std::strlen(text) : 0;
   std::u16string units(length + 1, u'\0');
   const U32 written = utf8ToUtf16(text ? text : "", reinterpret_cast<UTF16*>(units.data()), U32(length + 1));
   units.resize(written);
   return units;
}

F32 sizeInWorld(const PrefabFont& font)
{
   return gPrefabFontPixelsToWorld ? gPrefabFontPixelsToWorld(font.size) : font.size;
}
} // namespace

PrefabFont* findPrefabFont(S32 number)
{
   Vector<PrefabFont*>& table = fontTable();
   return number >= 0 && U32(number) < table.size() ? table[U32(number)] : nullptr;
}

// Declaring a number again keeps the same object and empties only its glyphs; the size stays until
// the caller sets it.
PrefabFont* getPrefabFont(S32 number)
{
   if (number < 0 || number >= PrefabFont::MaxFonts)
   {
      Con::errorPrintf("declarePrefabFont - font number %i is outside 0 to 255", number);
      return nullptr;
   }
   Vector<PrefabFont*>& table = fontTable();
   if (U32(number) >= table.size())
      table.setSize(U32(number) + 1);
   if (!table[U32(number)])
      table[U32(number)] = new PrefabFont;
   else
      table[U32(number)]->glyphs.clear();
   return table[U32(number)];
}

// Pointers returned earlier by getPrefabFont or findPrefabFont are dangling after this.
void clearPrefabFonts()
{
   for (PrefabFont* font : fontTable())
      delete font;
   fontTable().clear();
}

RectF measureFontText(const char* text, const Point3F& position, S32 fontNumber, F32 height, F32 advance)
{
   const PrefabFont* font = findPrefabFont(fontNumber);
   if (!font)
      return RectF(Point2F(0, 0), Point2F(0, 0));
   // Only a negative value selects the font's size; zero is used as given.
   if (advance < 0.0f)
      advance = sizeInWorld(*font);
   if (height < 0.0f)
      height = sizeInWorld(*font);
   F32 width = 0.0f;
   for (char16_t unit : unitsOf(text))
      if (unit == u' ' || font->glyphs.count(unit))
         width += advance;
   // The position is the middle of the left edge: y 5 with height 4 gives a top of 3.
   return RectF(Point2F(position.x, position.y - height / 2.0f), Point2F(width, height));
}

RectF drawFontText(PlanElementRegistry& registry, const char* text, const Point3F& position, S32 fontNumber,
                   const ColorF* colour, F32 height, F32 advance, Vector<PFXInstance*>* out)
{
   const PrefabFont* font = findPrefabFont(fontNumber);
   if (!font)
      return RectF(Point2F(0, 0), Point2F(0, 0));
   if (advance < 0.0f)
      advance = sizeInWorld(*font);
   if (height < 0.0f)
      height = sizeInWorld(*font);
   F32 x = position.x;
   for (char16_t unit : unitsOf(text))
   {
      if (unit == u' ')
      {
         x += advance;
         continue;
      }
      auto glyph = font->glyphs.find(unit);
      if (glyph == font->glyphs.end())
         continue;
      PrefabType* type = registry.typeAt(U32(glyph->second));
      PFXInstance* instance = type ? acquirePooledEffectByKind(*type, 31, 0) : nullptr;
      if (!instance)
         continue;
      MatrixF placed;
      placed.scale(Point3F(height, height, height));
      // The instance is centred in its cell: at x 10 with advance 4 it stands at 12, and the next
      // cell starts at 14. The advance comes after a successful acquire, so a failed glyph leaves
      // no gap.
      placed.setPosition(Point3F(x + advance / 2.0f, position.y, position.z));
      x += advance;
      if (colour)
      {
         ModifyMaterialTeamColor tint(*colour);
         instance->applyModifier(tint);
      }
      instance->setTransform(placed);
      if (out)
         out->push_back(instance);
   }
   return RectF(Point2F(position.x, position.y - height / 2.0f), Point2F(x - position.x, height));
}

ConsoleFunction(declarePrefabFont, void, 4, 4, "")
{
   PrefabFont* font = getPrefabFont(S32(std::strtol(argv[1], nullptr, 10)));
   if (!font)
      return;
   font->size = F32(std::atof(argv[3]));
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   // Pairs of a decimal code and a type name, all joined by ';'.
   std::string list(argv[2]);
   Vector<std::string> pieces;
   // "65;a;66;b" gives four pieces and two glyphs. A trailing ';' adds an empty last piece, which
   // the pair loop below ignores because it has no partner.
   for (size_t start = 0;;)
   {
      const size_t end = list.find(';', start);
      pieces.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos)
         break;
      start = end + 1;
   }
   for (U32 i = 0; i + 1 < pieces.size(); i += 2)
   {
      const U32 code = U32(std::strtol(pieces[i].c_str(), nullptr, 10));
      StringTableEntry name = gInternTable->intern(pieces[i + 1].c_str());
      U32 type = registry ? registry->findTypeByName(name) : 0x0FFFFFFF;
      // 0x0FFFFFFF stands for no type found. The manager's dynamic prefabs are then searched by
      // first name and numbered after the static types, so entry 3 becomes StaticTypeCount + 3. A
      // name found in neither place adds no glyph.
      if (type == 0x0FFFFFFF && manager)
         for (U32 d = 0; d < manager->dynamicPrefabs.size(); d++)
            if (manager->dynamicPrefabs[d].names[0] == name)
            {
               type = PlanElementRegistry::StaticTypeCount + d;
               break;
            }
      if (type != 0x0FFFFFFF)
         font->glyphs[code] = S32(type);
   }
}
