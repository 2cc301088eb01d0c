// The script face of the font cache.

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/resourceManager.h"
#include "core/stream/replacementFileStream.h"
#include "gfx/gFont.h"

#include <cstring>

namespace
{
/// Calls 'visit' with every loaded font resource.
template<class Visit> void forEachLoadedFont(Visit visit)
{
   // The walk's position is not held in this loop, since nextResource takes no cursor. A visitor
   // should therefore not start a second walk of the list while this one is running.
   ResourceManager& manager = ResourceManager::instance();
   for (ResourceBase entry = manager.startResourceList(Resource<GFont>::signature()); !entry.isNull();
        entry = manager.nextResource())
   {
      // The typed handle can come out empty for a listed entry, so it is tested before the visit.
      // Visitors rely on this and use the font without a check of their own.
      Resource<GFont> font = entry;
      if (font.getPointer())
         visit(font);
   }
}

// The exports that take a face name and a size load through this one helper, so they all look in
// the same cache directory. The handle can come back empty, so a caller has to test getPointer
// before using the font.
Resource<GFont> acquireCached(const char* faceName, S32 size)
{
   return GFont::acquire(faceName, U32(size), GFont::cacheDirectory().chars(), 0);
}

/// Generates the glyphs of codes start..end-1 that the font can render; warns about the others.
void populateRange(GFont* font, U32 start, U32 end, const char* who)
{
   // The end is exclusive: 0x41 to 0x44 handles 0x41, 0x42 and 0x43, and equal bounds do nothing.
   // The strict comparison also lets the loop finish when end is 0xFFFFFFFF, where an inclusive
   // one would wrap round to 0 and never stop.
   for (U32 code = start; code < end; code++)
   {
      if (font->hasGlyph(code & 0xFFFF))
         font->glyphFor(code);
      else
         Con::warnPrintf("%s - skipping invalid char 0x%x", who, code);
   }
}

const char* const DashedLine = "--------------------------------------------------------------------------";
} // namespace

// The argument lists keep the spelling of the exports' prototypes.
// clang-format off
DefineEngineFunction(dumpFontCacheStatus, void, (), ,
   "Dumps to the console a full description of all cached fonts, along with info on the codepoints each contains.\n"
   "@ingroup Font\n")
{
   Con::normalPrintf("%s", DashedLine);
   Con::normalPrintf("   Font Cache Usage Report");
   // The two heading lines are printed before the walk, so they appear even when no font is
   // loaded.
   forEachLoadedFont([](Resource<GFont>& font) { font->dumpStatus(); });
}

DefineEngineFunction(writeFontCache, void, (), ,
   "Force all cached fonts to serialize themselves to the cache.\n@ingroup Font\n")
{
   Con::normalPrintf("%s", DashedLine);
   Con::normalPrintf("   Writing font cache to disk");
   forEachLoadedFont([](Resource<GFont>& font) {
      const char* path = font.path().fullPathString().chars();
      // Each font gets a stream of its own, so the outcome of one file has no bearing on the next.
      ReplacementFileStream stream;
      // The cache file test comes first and short-circuits, so a font without a cache file name
      // never gets as far as opening a stream. Both failures print the same message.
      if (font->cacheFile().hasNoChars() || !stream.openReplacing(path))
      {
         Con::errorPrintf("      o Could not open '%s' for write", path);
         // This leaves only the lambda: the walk goes on, and the remaining fonts are still
         // written.
         return;
      }
      Con::normalPrintf("      o Writing '%s' to disk...", path);
      // The stream is committed only after write reports success; a font that was only partly
      // written is discarded instead.
      if (!font->write(stream))
         stream.discard();
      else
         stream.commit();
   });
}

DefineEngineFunction(populateAllFontCacheRange, void, ( U32 rangeStart, U32 rangeEnd ), ,
   "Populate the font cache for all fonts with Unicode code points in the specified range.\n@param rangeStart The "
   "start Unicode point.\n@param rangeEnd The end Unicode point.\n@note We only support BMP-0, so code points range "
   "from 0 to 65535.\n@ingroup Font\n")
{
   // Equal bounds pass this test and then generate nothing, because the end is exclusive. To
   // include the last code point, 0xFFFF, a script has to pass 0x10000 as the end.
   if (rangeStart > rangeEnd)
   {
      Con::errorPrintf("populateAllFontCacheRange - range start is after end!");
      return;
   }
   Con::normalPrintf("Populating font cache with range 0x%x to 0x%x", rangeStart, rangeEnd);
   // Capturing by reference is enough here, because the walk calls the lambda only while this
   // function is still running.
   forEachLoadedFont([&](Resource<GFont>& font) {
      const char* path = font.path().fullPathString().chars();
      // New glyphs are drawn from the platform font, so a font without one is reported and skipped
      // while the others are still populated.
      if (!font->hasPlatformFont())
      {
         Con::errorPrintf("populateAllFontCacheRange - font '%s' has no platform font. Cannot generate more "
                          "characters.", path);
         return;
      }
      Con::normalPrintf("   o Populating font '%s'", path);
      // The export's name is passed along so that a warning about a skipped character tells which
      // script call caused it.
      populateRange(font, rangeStart, rangeEnd, "populateAllFontCacheRange");
   });
}

DefineEngineFunction(populateAllFontCacheString, void, ( const char *string ), ,
   "Populate the font cache for all fonts with characters from the specified string.\n@ingroup Font\n")
{
   Con::normalPrintf("Populating font cache with string '%s'", string);
   forEachLoadedFont([&](Resource<GFont>& font) {
      if (!font->hasPlatformFont())
      {
         Con::errorPrintf("populateAllFontCacheString - font '%s' has no platform font. Cannot generate more "
                          "characters.", font.path().fullPathString().chars());
         return;
      }
      // The measured width is thrown away. Measuring has to look up every character of the string,
      // and that lookup is what puts missing glyphs into the cache.
      font->textWidthPreciseN(string, U32(std::strlen(string)));
   });
}

DefineEngineFunction(populateFontCacheRange, void, ( const char *faceName, S32 fontSize, U32 rangeStart, U32 rangeEnd ), ,
   "Populate the font cache for the specified font with Unicode code points in the specified range.\n@param "
   "faceName The name of the font face.\n@param fontSize The size of the font in pixels.\n@param rangeStart The "
   "start Unicode point.\n@param rangeEnd The end Unicode point.\n@note We only support BMP-0, so code points range "
   "from 0 to 65535.\n@ingroup Font\n")
{
   // The font is loaded before the range is checked, so a call with both an unknown font and a
   // reversed range reports only the font.
   Resource<GFont> font = acquireCached(faceName, fontSize);
   if (!font.getPointer())
   {
      Con::errorPrintf("populateFontCacheRange - could not load font '%s %d'", faceName, fontSize);
      return;
   }
   if (rangeEnd < rangeStart)
   {
      Con::errorPrintf("populateFontCacheRange - range start is after end");
      return;
   }
   // This has to follow the empty handle test above, since it already calls into the font.
   if (!font->hasPlatformFont())
   {
      Con::errorPrintf("populateFontCacheRange - font '%s %d' has no platform font Cannot generate more "
                       "characters.", faceName, fontSize);
      return;
   }
   populateRange(font, rangeStart, rangeEnd, "populateFontCacheRange");
}

DefineEngineFunction(populateFontCacheString, void, ( const char *faceName, S32 fontSize, const char *string ), ,
   "Populate the font cache for the specified font with characters from the specified string.\n@param faceName The "
   "name of the font face.\n@param fontSize The size of the font in pixels.\n@param string The string to "
   "populate.\n@ingroup Font\n")
{
   Resource<GFont> font = acquireCached(faceName, fontSize);
   if (!font.getPointer())
   {
      Con::errorPrintf("populateFontCacheString - could not load font '%s %d'", faceName, fontSize);
      return;
   }
   if (!font->hasPlatformFont())
   {
      Con::errorPrintf("populateFontCacheString - font '%s %d' has no platform font. Cannot generate more "
                       "characters.", faceName, fontSize);
      return;
   }
   // As in populateAllFontCacheString, the string is measured for its effect on the cache and the
   // width is not used.
   font->textWidthPreciseN(string, U32(std::strlen(string)));
}

DefineEngineFunction(duplicateCachedFont, void, ( const char *oldFontName, S32 oldFontSize, const char *newFontName ), ,
   "Copy the specified old font to a new name. The new copy will not have a platform font backing it, and so will "
   "never have characters added to it. But this is useful for making copies of fonts to add postprocessing effects "
   "to via exportCachedFont.\n@param oldFontName The name of the font face to copy.\n@param oldFontSize The size of "
   "the font to copy.\n@param newFontName The name of the new font face.\n@ingroup Font\n")
{
   // The copy keeps the old size: only the face name changes, so it is later found under the new
   // name with the same size.
   const String target = GFont::cacheFilePath(newFontName, U32(oldFontSize));
   // The source is acquired before the target is opened, so a misspelled old name leaves an
   // existing target file alone.
   Resource<GFont> font = acquireCached(oldFontName, oldFontSize);
   if (!font.getPointer())
   {
      Con::errorPrintf(" o Couldn't find font : %s", oldFontName);
      return;
   }
   ReplacementFileStream stream;
   // The name is checked before the open, so a face name that cannot be stored never touches the
   // disk. The message is the same for both cases.
   if (!GFont::isStorableFaceName(newFontName) || !stream.openReplacing(target.chars()))
   {
      Con::errorPrintf("      o Could not open '%s' for write", target.chars());
      return;
   }
   Con::normalPrintf("      o Writing duplicate font '%s' to disk...", target.chars());
   // Only a file is produced here; the copy is not loaded as a font. As in writeFontCache, a
   // failed write is discarded and never committed.
   if (font->write(stream))
      stream.commit();
   else
      stream.discard();
}

DefineEngineFunction(exportCachedFont, void, ( const char *faceName, S32 fontSize, const char *fileName, S32 padding, S32 kerning ), ,
   "Export specified font to the specified filename as a PNG. The image can then be processed in Photoshop or "
   "another tool and reimported using importCachedFont. Characters in the font are exported as one long strip.\n"
   "@param faceName The name of the font face.\n@param fontSize The size of the font in pixels.\n@param fileName The "
   "file name and path for the output PNG.\n@param padding The padding between characters.\n@param kerning The "
   "kerning between characters.\n@ingroup Font\n")
{
   Resource<GFont> font = acquireCached(faceName, fontSize);
   if (!font.getPointer())
   {
      Con::errorPrintf("exportCachedFont - could not load font '%s %d'", faceName, fontSize);
      return;
   }
   // Negative values are raised to 0 before the cast, because -1 as a U32 would become 4294967295.
   // A padding of 4 passes through as 4, and -3 becomes 0.
   font->exportStrip(fileName, U32(padding < 0 ? 0 : padding), U32(kerning < 0 ? 0 : kerning));
}

DefineEngineFunction(importCachedFont, void, ( const char *faceName, S32 fontSize, const char *fileName, S32 padding, S32 kerning ), ,
   "Import an image strip from exportCachedFont. Call with the same parameters you called exportCachedFont.\n@param "
   "faceName The name of the font face.\n@param fontSize The size of the font in pixels.\n@param fileName The file "
   "name and path for the input PNG.\n@param padding The padding between characters.\n@param kerning The kerning "
   "between characters.\n@ingroup Font\n")
{
   Resource<GFont> font = acquireCached(faceName, fontSize);
   if (!font.getPointer())
   {
      Con::errorPrintf("importCachedFont - could not load font '%s %d'", faceName, fontSize);
      return;
   }
   // The clamping matches exportCachedFont, so the same arguments, negative ones included,
   // describe the same strip layout in both directions.
   font->importStrip(fileName, U32(padding < 0 ? 0 : padding), U32(kerning < 0 ? 0 : kerning));
}

DefineConsoleFunction(generateFontFromTemplate, void, ( const char *templateFile ), , "")
{
   GFont::generateFromTemplate(templateFile);
}

// No font is named: the scale is set on the GFont class and not on a single face.
DefineConsoleFunction(setFontScale, void, ( F32 scale ), , "")
{
   GFont::setFontScale(scale);
}
// clang-format on
