#pragma once

// LangTable: the strings of one string table in several languages, addressed by their position. A
// lookup tries the current language, then the default one. Controls find their table through a
// console variable "I18N::<name>" that holds the table's id (langTableForMod). Main thread only.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class LangTable : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(LangTable);

   /// Appends a language given by its strings; the first becomes default and current. Its index.
   S32 addLanguage(const Vector<String>& strings, const char* name);
   void setCurrentLanguage(S32 index);
   void setDefaultLanguage(S32 index);
   S32 currentLanguage() const { return mCurrentLanguage; }
   S32 defaultLanguage() const { return mDefaultLanguage; }
   U32 languageCount() const { return mLanguages.size(); }

   /// The string of that id in the current language, else in the default one; null when neither
   /// has it.
   const char* getString(U32 id) const;

   /// The table named by "I18N::" and the name, each run of characters other than letters and
   /// digits turned into one "_" (at most 254 characters); null when the variable names none.
   static LangTable* langTableForMod(const char* name);

private:
   struct Language
   {
      String name;
      Vector<String> strings;
   };
   Vector<Language> mLanguages;
   S32 mDefaultLanguage = -1;
   S32 mCurrentLanguage = -1;
};
