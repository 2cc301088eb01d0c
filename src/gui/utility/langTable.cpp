/*
 * Stores strings by language and position, and answers an id from the current language with the
 * default one as fallback. Adding a language hands its LangFile to the table, which deletes it on
 * destruction. Selecting a language first loads its strings and only then unloads those of the one
 * it replaces, unless that one still serves in the other role. So the languages in use stay
 * loaded, and the others are read again from their files when selected. The script functions at
 * the end are thin wrappers that add path checks and map null results to values scripts can take.
 */
#include "gui/utility/langTable.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectRef.h"
#include "console/simObjectTypes.h"
#include "core/stream/fileStream.h"
#include "core/util/path.h"
#include "core/volume.h"

#include <cctype>
#include <cstdlib>
#include <memory>

IMPLEMENT_CONOBJECT_FULL(LangTable, 0, AbstractClassRep::NetClassTypeNone, 0, "Localization", "");
DefineSimCreateExport(LangTable);
SIM_REF_TYPE(LangTable);

ConsoleDocClass(LangTable,
                "@brief Provides the code necessary to handle the low level management of the string "
                "tables for localization\n\n"
                "A table holds languages, each a list of strings read from a language file, and answers "
                "a string id from the current language, falling back to the default one. The first "
                "language added becomes both. A mod's table is found through the variable $I18N::<mod "
                "name>; getCoreLangTable() gives the engine's own.\n\n"
                "@ingroup Localization");

namespace
{
/// Weak, so that a deleted core table reads as none.
SimObjectRefSlot<LangTable>& coreSlot()
{
   // Built on the first call, so its use does not depend on the order in which static objects of
   // different source files are set up.
   static SimObjectRefSlot<LangTable> slot;
   return slot;
}

const char* printable(const String& text)
{
   return text.chars();
}
} // namespace

// --- LangFile --------------------------------------------------------------------------------------------

LangFile::LangFile(const char* languageName) : mLanguageName(languageName ? languageName : "") {}

void LangFile::readStrings(Stream& stream)
{
   // Reading replaces: without this, a second read would append the same strings again under
   // higher ids.
   mStrings.clear();
   for (;;)
   {
      // A string's id is simply its record's place in the stream. The bytes 2 H i 3 Y e s give
      // "Hi" as id 0 and "Yes" as id 1. A failed read of the length byte is the normal end.
      U8 length = 0;
      if (!stream.readByte(length))
         break;
      // One length byte counts to 255 at most, so the buffer holds the longest record. The text
      // has no terminator, which is why the String below is built with an explicit length.
      char text[256];
      if (!stream.readBytes(length, text))
      {
         Con::warnPrintf("LangFile::readStrings - the last string of %s is cut short and is dropped",
                         mSourceFile.byteLength() == 0 ? "the language" : mSourceFile.chars());
         // The strings read before the cut stay and keep their ids.
         break;
      }
      mStrings.push_back(String(text, length));
   }
}

bool LangFile::readStringsFromFile()
{
   if (mSourceFile.byteLength() == 0)
      return false;
   std::unique_ptr<FileStream> stream(FileStream::openNew(mSourceFile.chars(), Korvex::FS::File::Read));
   if (!stream)
      return false;
   readStrings(*stream);
   // True says that the file could be opened, not that it held strings: an empty file also counts
   // as read.
   return true;
}

void LangFile::unloadStrings()
{
   // Without a source file the strings could not be loaded again, so they are kept.
   if (mSourceFile.byteLength() > 0)
      mStrings.clear();
}

bool LangFile::activate()
{
   // Strings already in memory are used as they are, so a change to the file shows only after an
   // unload and a new activation.
   return !mStrings.empty() || readStringsFromFile();
}

// --- LangTable -------------------------------------------------------------------------------------------

LangTable::~LangTable()
{
   for (LangFile* language : mLanguages)
      delete language;
}

// The index is the position in mLanguages. Nothing in this class removes a language, so an index
// once returned keeps naming the same one. It is returned even when the strings could not be
// loaded.
S32 LangTable::addLanguage(LangFile* language, const char* name)
{
   if (name)
      language->setLanguageName(name);
   mLanguages.push_back(language);
   const S32 index = S32(mLanguages.size()) - 1;
   // A language that cannot supply strings leaves the default at -1, and the next one added gets
   // its chance. The read is skipped when strings were already added in memory.
   if (mDefaultLanguage < 0 && (language->stringCount() > 0 || language->readStringsFromFile()))
      mDefaultLanguage = index;
   // Depends on activation too: if that fails, the current index stays -1 and the next added
   // language is tried. Strings loaded for the default just above are not read twice.
   if (mCurrentLanguage < 0)
      setCurrentLanguage(index);
   return index;
}

S32 LangTable::addLanguage(const Vector<String>& strings, const char* name)
{
   LangFile* language = new LangFile(name);
   for (const String& text : strings)
      language->addString(text.chars());
   return addLanguage(language);
}

void LangTable::setCurrentLanguage(S32 index)
{
   LangFile* next = language(index);
   // Loading comes first, so that a failure leaves the current language and its strings untouched.
   if (!next || !next->activate())
      return;
   Con::normalPrintf("Language %s [%s] activated.", printable(next->languageName()),
                     printable(next->sourceFile()));
   // Choosing the current language again must not unload what was just activated, and the default
   // must stay loaded as fallback. With default 0 and current 1, choosing 2 unloads 1; choosing 0
   // after that unloads 2 and finds 0 still in memory.
   if (LangFile* previous = language(mCurrentLanguage);
       previous && mCurrentLanguage != index && mCurrentLanguage != mDefaultLanguage)
   {
      previous->unloadStrings();
      Con::normalPrintf("Language %s [%s] deactivated.", printable(previous->languageName()),
                        printable(previous->sourceFile()));
   }
   mCurrentLanguage = index;
}

void LangTable::setDefaultLanguage(S32 index)
{
   LangFile* next = language(index);
   if (!next || !next->activate())
      return;
   // The mirror of setCurrentLanguage: the old default keeps its strings while it is also the
   // current language.
   if (LangFile* previous = language(mDefaultLanguage);
       previous && mDefaultLanguage != index && mDefaultLanguage != mCurrentLanguage)
      previous->unloadStrings();
   mDefaultLanguage = index;
}

const char* LangTable::languageName(S32 index) const
{
   const LangFile* found = language(index);
   return found ? found->languageName().chars() : "";
}

// The returned pointer belongs to the LangFile, so it must not be kept across a change of
// language, which may unload the strings.
const char* LangTable::getString(U32 id) const
{
   if (id == U32(-1))
      return nullptr;
   // Only a null result moves on to the default. With 10 strings in the current language and 12 in
   // the default, id 11 comes from the default and id 12 gives null.
   if (const LangFile* current = language(mCurrentLanguage))
      if (const char* text = current->getString(id))
         return text;
   if (mDefaultLanguage != mCurrentLanguage)
      if (const LangFile* fallback = language(mDefaultLanguage))
         return fallback->getString(id);
   return nullptr;
}

LangTable* LangTable::langTableForMod(const char* name)
{
   if (!name || !*name)
      return nullptr;
   String variable("I18N::");
   bool inRun = false;
   // Each run of other characters becomes one underscore, also at the end: "Mod (beta)" gives
   // "I18N::Mod_beta_". The limit of 255 includes the six characters of the prefix, so at most 249
   // come from the name.
   for (const char* c = name; *c && variable.byteLength() < 255; c++)
   {
      // The cast matters: isalnum is undefined for negative values, which a plain char may hold
      // for bytes above 127.
      if (std::isalnum(U8(*c)))
      {
         variable += String(c, 1);
         inRun = false;
      }
      else if (!inRun)
      {
         variable += "_";
         inRun = true;
      }
   }
   const S32 id = Con::readIntVariable(variable.chars(), 0);
   // The variable is open to scripts, so the id may belong to another kind of object; the cast
   // then gives null.
   return id ? dynamic_cast<LangTable*>(Sim::objectById(SimObjectId(id))) : nullptr;
}

LangTable* LangTable::coreLangTable()
{
   return coreSlot().get();
}

void LangTable::setCoreLangTable(LangTable* table)
{
   coreSlot().assign(table);
}

// --- script face -----------------------------------------------------------------------------------------

DefineSimConsoleMethod(LangTable, addLanguage, S32, (const char* file, const char* name), (""), 3, 4,
                       "(string filename, [string languageName])@brief Adds a language read from a file; the "
                       "first one added becomes the current and the default language.\n\n"
                       "@param filename The language file, relative to the running script.\n"
                       "@param languageName The language's name, or none.\n\n"
                       "@return The index of the new language, or -1 when the file does not exist")
{
   char path[1024];
   if (!Con::expandRelativeScriptPath(path, sizeof(path), file))
      return -1;
   LangFile* language = new LangFile(*name ? name : nullptr);
   // Only existence is tested here. A file that exists but cannot be opened is still added and
   // gets an index. Until addLanguage takes the object over, this function has to delete it
   // itself.
   if (!Korvex::FS::fileExists(Korvex::Path(path)))
   {
      delete language;
      return -1;
   }
   language->setSourceFile(path);
   return object->addLanguage(language);
}

DefineSimConsoleMethod(LangTable, getCurrentLanguage, S32, (), , 2, 2,
                       "()@brief The index of the current language.\n\n"
                       "@return The index, or -1 when the table has no language")
{
   return object->currentLanguage();
}

DefineSimConsoleMethod(LangTable, getLangName, const char*, (S32 index), , 3, 3,
                       "(int language)@brief The name a language was given when it was added.\n\n"
                       "@param language The language's index.\n\n"
                       "@return The name; \"\" for an index out of range or a language without name")
{
   return Con::cstringToReturnBuffer(object->languageName(index));
}

DefineSimConsoleMethod(LangTable, getNumLang, S32, (), , 2, 2,
                       "()@brief The number of languages in the table.\n\n"
                       "@return The count")
{
   return S32(object->languageCount());
}

DefineSimConsoleMethod(
    LangTable, getString, const char*, (const char* id), , 3, 3,
    "(int id)@brief The string of an id in the current language, or in the default language "
    "when the current one lacks it.\n\n"
    "@param id The string's index in the language file, from 0.\n\n"
    "@return The string, or \"\" when neither language has it")
{
   // Text that does not start with a number reads as 0 and so returns the first string; "-1"
   // becomes the id that getString rejects, giving "".
   const char* text = object->getString(U32(std::strtol(id, nullptr, 10)));
   return Con::cstringToReturnBuffer(text ? text : "");
}

DefineSimConsoleMethod(LangTable, setCurrentLanguage, void, (S32 index), , 3, 3,
                       "(int language)@brief Makes a language current, loading its strings; an index out of "
                       "range, or a file that cannot be read, leaves the current one.\n\n"
                       "@param language The language's index.")
{
   object->setCurrentLanguage(index);
}

DefineSimConsoleMethod(
    LangTable, setDefaultLanguage, void, (S32 index), , 3, 3,
    "(int language)@brief Makes a language the fallback for strings the current one lacks; "
    "an index out of range, or a file that cannot be read, leaves the default as it was.\n\n"
    "@param language The language's index.")
{
   object->setDefaultLanguage(index);
}

ConsoleFunction(getCoreLangTable, S32, 1, 1,
                "()@brief The engine's own language table.\n\n"
                "@return Its id, or 0 when none is set")
{
   LangTable* table = LangTable::coreLangTable();
   return table ? S32(table->getId()) : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2,
                "(string LangTable)@brief Sets the engine's own language table.\n\n"
                "@param LangTable The table's name or id; anything that is not a LangTable leaves the "
                "core table as it was")
{
   // Null never reaches the setter from here, so a script can replace the core table but not clear
   // it through this function.
   if (LangTable* table = Sim::lookupObjectOf<LangTable>(argv[1]))
      LangTable::setCoreLangTable(table);
   else
      Con::errorPrintf("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
}
