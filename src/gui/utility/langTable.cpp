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

ConsoleDocClass(LangTable, "@brief Provides the code necessary to handle the low level management of the "
                           "string tables for localization\n\n"
                           "One LangTable is created for each mod, as well as one for the C++ code. "
                           "LangTable is responsible for obtaining the correct strings from each and "
                           "relaying it to the appropriate controls.\n\n@ingroup Localization");

namespace
{
/// Weak, so that a deleted core table reads as none.
SimObjectRefSlot<LangTable>& coreSlot()
{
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
   mStrings.clear();
   for (;;)
   {
      U8 length = 0;
      if (!stream.readByte(length))
         break;
      char text[256];
      if (!stream.readBytes(length, text))
      {
         Con::warnPrintf("LangFile::readStrings - the last string of %s is cut short and is dropped",
                         mSourceFile.byteLength() == 0 ? "the language" : mSourceFile.chars());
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
   return true;
}

void LangFile::unloadStrings()
{
   if (mSourceFile.byteLength() > 0)
      mStrings.clear();
}

bool LangFile::activate()
{
   return !mStrings.empty() || readStringsFromFile();
}

// --- LangTable -------------------------------------------------------------------------------------------

LangTable::~LangTable()
{
   for (LangFile* language : mLanguages)
      delete language;
}

S32 LangTable::addLanguage(LangFile* language, const char* name)
{
   if (name)
      language->setLanguageName(name);
   mLanguages.push_back(language);
   const S32 index = S32(mLanguages.size()) - 1;
   if (mDefaultLanguage < 0 && (language->stringCount() > 0 || language->readStringsFromFile()))
      mDefaultLanguage = index;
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
   if (!next || !next->activate())
      return;
   Con::normalPrintf("Language %s [%s] activated.", printable(next->languageName()),
                     printable(next->sourceFile()));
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

const char* LangTable::getString(U32 id) const
{
   if (id == U32(-1))
      return nullptr;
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
   for (const char* c = name; *c && variable.byteLength() < 255; c++)
   {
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
                       "(string filename, [string languageName])"
                       "@brief Adds a language to the table\n\n"
                       "@param filename Name and path to the language file\n"
                       "@param languageName Optional name to assign to the new language entry\n\n"
                       "@return The index of the new language, or -1 when the file does not exist")
{
   char path[1024];
   if (!Con::expandRelativeScriptPath(path, sizeof(path), file))
      return -1;
   LangFile* language = new LangFile(*name ? name : nullptr);
   if (!Korvex::FS::fileExists(Korvex::Path(path)))
   {
      delete language;
      return -1;
   }
   language->setSourceFile(path);
   return object->addLanguage(language);
}

DefineSimConsoleMethod(LangTable, getCurrentLanguage, S32, (), , 2, 2,
                       "()@brief Get the ID of the current language table\n\n"
                       "@return Numerical ID of the current language table")
{
   return object->currentLanguage();
}

DefineSimConsoleMethod(LangTable, getLangName, const char*, (S32 index), , 3, 3,
                       "(int language)@brief Return the readable name of the language table\n\n"
                       "@param language Numerical ID of the language table to access\n\n"
                       "@return String containing the name of the table, NULL if ID was invalid or "
                       "name was never specified")
{
   return Con::cstringToReturnBuffer(object->languageName(index));
}

DefineSimConsoleMethod(LangTable, getNumLang, S32, (), , 2, 2,
                       "()@brief Used to find out how many languages are in the table\n\n"
                       "@return Size of the vector containing the languages, numerical")
{
   return S32(object->languageCount());
}

DefineSimConsoleMethod(LangTable, getString, const char*, (const char* id), , 3, 3,
                       "(string filename)@brief Grabs a string from the specified table\n\n"
                       "If an invalid is passed, the function will attempt to to grab from the default "
                       "table\n\n@param filename Name of the language table to access\n\n"
                       "@return Text from the specified language table, \"\" if ID was invalid and "
                       "default table is not set")
{
   const char* text = object->getString(U32(std::strtol(id, nullptr, 10)));
   return Con::cstringToReturnBuffer(text ? text : "");
}

DefineSimConsoleMethod(LangTable, setCurrentLanguage, void, (S32 index), , 3, 3,
                       "(int language)@brief Sets the current language table for grabbing text\n\n"
                       "@param language ID of the table")
{
   object->setCurrentLanguage(index);
}

DefineSimConsoleMethod(LangTable, setDefaultLanguage, void, (S32 index), , 3, 3,
                       "(int language)@brief Sets the default language table\n\n"
                       "@param language ID of the table")
{
   object->setDefaultLanguage(index);
}

ConsoleFunction(getCoreLangTable, S32, 1, 1,
                "()@brief Gets the primary LangTable used by the game\n\n"
                "@return ID of the core LangTable")
{
   LangTable* table = LangTable::coreLangTable();
   return table ? S32(table->getId()) : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2,
                "(string LangTable)@brief Sets the primary LangTable used by the game\n\n"
                "@param LangTable ID of the core LangTable")
{
   if (LangTable* table = Sim::lookupObjectOf<LangTable>(argv[1]))
      LangTable::setCoreLangTable(table);
   else
      Con::errorPrintf("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
}
