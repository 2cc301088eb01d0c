#include "console/scriptTags.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

namespace
{
ScriptTags::AddTaggedString gAddHook = nullptr;
ScriptTags::TaggedStringText gTextHook = nullptr;

/// The console's own numbering until the network string table installs its hook.
U32 addLocally(const char* text)
{
   static std::unordered_map<std::string, U32> sIds;
   auto found = sIds.find(text);
   if (found != sIds.end())
      return found->second;
   const U32 id = U32(sIds.size()) + 1;
   sIds.emplace(text, id);
   return id;
}
} // namespace

namespace ScriptTags
{
void setAddHook(AddTaggedString hook)
{
   gAddHook = hook;
}

void setTextHook(TaggedStringText hook)
{
   gTextHook = hook;
}

const char* textOf(U32 id)
{
   return gTextHook ? gTextHook(id) : nullptr;
}

void convertInPlace(char* entry)
{
   if (entry[0] == TagByte)
      return;
   const U32 id = gAddHook ? gAddHook(entry) : addLocally(entry);
   char digits[16];
   std::snprintf(digits, sizeof(digits), "%u", id);
   // The entry holds at least EntrySize bytes: ids of more digits are cut to what fits.
   digits[EntrySize - 2] = 0;
   entry[0] = TagByte;
   std::strcpy(entry + 1, digits);
}
} // namespace ScriptTags
