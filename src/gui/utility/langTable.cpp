#include "gui/utility/langTable.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"

#include <cctype>
#include <cstdlib>

IMPLEMENT_CONOBJECT(LangTable);
DefineSimCreateExport(LangTable);
SIM_REF_TYPE(LangTable);

S32 LangTable::addLanguage(const Vector<String>& strings, const char* name)
{
   Language language;
   language.name = name ? name : "";
   language.strings = strings;
   mLanguages.push_back(language);
   const S32 index = S32(mLanguages.size()) - 1;
   if (mDefaultLanguage < 0)
      mDefaultLanguage = index;
   if (mCurrentLanguage < 0)
      mCurrentLanguage = index;
   return index;
}

void LangTable::setCurrentLanguage(S32 index)
{
   if (index >= 0 && index < S32(mLanguages.size()))
      mCurrentLanguage = index;
}

void LangTable::setDefaultLanguage(S32 index)
{
   if (index >= 0 && index < S32(mLanguages.size()))
      mDefaultLanguage = index;
}

const char* LangTable::getString(U32 id) const
{
   if (id == U32(-1))
      return nullptr;
   if (mCurrentLanguage >= 0 && id < mLanguages[U32(mCurrentLanguage)].strings.size())
      return mLanguages[U32(mCurrentLanguage)].strings[id].chars();
   if (mDefaultLanguage >= 0 && mDefaultLanguage != mCurrentLanguage &&
       id < mLanguages[U32(mDefaultLanguage)].strings.size())
      return mLanguages[U32(mDefaultLanguage)].strings[id].chars();
   return nullptr;
}

LangTable* LangTable::langTableForMod(const char* name)
{
   if (!name || !*name)
      return nullptr;
   String variable("I18N::");
   bool inRun = false;
   for (const char* c = name; *c && variable.byteLength() < 254; c++)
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
