#pragma once

// Language tables: the strings of one string table in several languages, addressed by their
// position. A LangTable holds one LangFile per language; a lookup tries the current language, then
// the default one. Strings load when a language becomes default or current and unload when another
// language replaces it. Controls find their table through a console variable "I18N::<name>" that
// holds the table's id (langTableForMod); one more table can be the process-wide core table.
//
// A language file is a sequence of records, each one length byte n and n bytes of text, read to the
// end of the file; nothing in the program writes it. Main thread only.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class Stream;

class LangFile
{
public:
   explicit LangFile(const char* languageName = nullptr);
   virtual ~LangFile() = default;

   /// Replaces the strings by the records of the stream, read until it ends. A record cut short
   /// by the end is dropped with one warning.
   void readStrings(Stream& stream);
   /// Reads the strings from the source file; false when it cannot be opened.
   bool readStringsFromFile();
   /// A language with a source file lets go of its strings; one without keeps them.
   void unloadStrings();
   /// Loads the strings from the source file when none are loaded; false when that is impossible.
   bool activate();

   void addString(const char* text) { mStrings.push_back(String(text ? text : "")); }
   /// The string of that id, null past the end.
   const char* getString(U32 id) const { return id < mStrings.size() ? mStrings[id].chars() : nullptr; }
   U32 stringCount() const { return mStrings.size(); }

   const String& languageName() const { return mLanguageName; }
   void setLanguageName(const char* name) { mLanguageName = name ? name : ""; }
   const String& sourceFile() const { return mSourceFile; }
   void setSourceFile(const char* path) { mSourceFile = path ? path : ""; }

private:
   Vector<String> mStrings;
   String mLanguageName;
   String mSourceFile;
};

class LangTable : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(LangTable);

   ~LangTable() override;

   /// Appends a language (the table owns it from now on); a name given here replaces its stored
   /// one. The first language that has strings or can read them becomes default; the first added
   /// becomes current. The new index.
   S32 addLanguage(LangFile* language, const char* name = nullptr);
   /// Appends a language given by its strings.
   S32 addLanguage(const Vector<String>& strings, const char* name);
   void setCurrentLanguage(S32 index);
   void setDefaultLanguage(S32 index);
   S32 currentLanguage() const { return mCurrentLanguage; }
   S32 defaultLanguage() const { return mDefaultLanguage; }
   U32 languageCount() const { return mLanguages.size(); }
   /// The language's name; "" for an index out of range or a language without name.
   const char* languageName(S32 index) const;

   /// The string of that id in the current language, else in the default one; null when neither
   /// has it.
   const char* getString(U32 id) const;

   /// The table named by "I18N::" and the name, each run of characters other than letters and
   /// digits turned into one "_" (255 characters in all); null when the variable names none.
   static LangTable* langTableForMod(const char* name);

   /// The process-wide core table, or null.
   static LangTable* coreLangTable();
   static void setCoreLangTable(LangTable* table);

private:
   LangFile* language(S32 index) const
   {
      return index >= 0 && index < S32(mLanguages.size()) ? mLanguages[U32(index)] : nullptr;
   }

   Vector<LangFile*> mLanguages;
   S32 mDefaultLanguage = -1;
   S32 mCurrentLanguage = -1;
};
