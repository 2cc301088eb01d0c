/*
 * Stateless helpers turn command text into numbers, flags and words, and take triggers out of an
 * encounter.
 */
#include "game/encounter/levelPreparation.h"

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace LevelPrep
{
S32 intArgument(const char* text)
{
   return S32(std::strtol(text, nullptr, 10));
}

F32 floatArgument(const char* text)
{
   return std::strtof(text, nullptr);
}

bool boolArgument(const char* text)
{
   // Text that is no number parses as 0.0, so "yes" is false while "0.5" and "-1" are true.
   return strcasecmp(text, "true") == 0 || std::strtod(text, nullptr) != 0.0;
}

bool hasPrefix(StringTableEntry name, const char* prefix)
{
   return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

S32 numberAfterUnderscore(const char* name)
{
   const char* underscore = name ? std::strchr(name, '_') : nullptr;
   return underscore ? S32(std::strtol(underscore + 1, nullptr, 10)) : 0;
}

void deleteTriggerAt(Encounter& encounter, U32 index)
{
   GameTrigger* trigger = encounter.triggers[index];
   encounter.removeTriggerAt(index);
   delete trigger;
}
Vector<const char*> splitWords(const char* text, Vector<std::string>& storage)
{
   storage.clear();
   std::string word;
   for (const char* p = text;; p++)
   {
      if (*p != ' ' && *p != '\0')
      {
         word += *p;
         continue;
      }
      if (!word.empty())
         storage.push_back(word);
      word.clear();
      if (*p == '\0')
         break;
   }
   Vector<const char*> words;
   // The pointers are gathered after the storage is complete, since a push_back that reallocates
   // would invalidate earlier c_str() results. They hold until the storage is next changed.
   for (const std::string& w : storage)
      words.push_back(w.c_str());
   return words;
}
} // namespace LevelPrep
