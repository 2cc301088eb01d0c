#include "app/net/banList.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/engineAPI.h"
#include "console/scriptLexer.h"
#include "core/module.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformTime.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
BanList* gBanList = nullptr;

const char* const kIpPrefix = "ip:";
const char* const kIp6Prefix = "ip6:";

bool hasPrefixNoCase(const char* text, const char* prefix)
{
   return compareTextNoCaseN(text, prefix, U32(std::strlen(prefix))) == 0;
}

/// The address as a ban keeps it: cut to the record's field, the port of an "IP:" address
/// replaced by "*".
void storedAddress(char (&out)[128], const char* address)
{
   std::snprintf(out, sizeof(out), "%s", address);
   if (!hasPrefixNoCase(out, kIpPrefix))
      return;
   char* portColon = std::strchr(out + std::strlen(kIpPrefix), ':');
   if (portColon && portColon + 2 < out + sizeof(out))
      std::strcpy(portColon + 1, "*");
}

/// The host part of an IP address text, its port left out: "IP:<v4>[:port]" or
/// "IP6:<v6>" / "IP6:[<v6>]:port", with its prefix; empty for any other text or an empty host.
std::string hostOf(const char* address)
{
   std::string host;
   if (hasPrefixNoCase(address, kIp6Prefix))
   {
      const char* rest = address + std::strlen(kIp6Prefix);
      const char* close = rest[0] == '[' ? std::strchr(rest, ']') : nullptr;
      host = close ? std::string(rest + 1, close) : std::string(rest);
      return host.empty() ? host : kIp6Prefix + host;
   }
   if (hasPrefixNoCase(address, kIpPrefix))
   {
      const char* rest = address + std::strlen(kIpPrefix);
      host = std::string(rest, std::strcspn(rest, ":"));
      return host.empty() ? host : kIpPrefix + host;
   }
   return host;
}

bool sameHost(const char* recorded, const char* address)
{
   const std::string host = hostOf(recorded);
   return !host.empty() && compareTextNoCase(host.c_str(), hostOf(address).c_str()) == 0;
}

S32 now()
{
   return S32(Platform::getTime());
}

class BanListModule : public Module
{
public:
   const char* moduleName() const override { return "BanList"; }
   void initialize() override { BanList::createGlobal(); }
   void shutdown() override { BanList::destroyGlobal(); }
};
BanListModule gBanListModule;
} // namespace

void BanList::createGlobal()
{
   if (!gBanList)
      gBanList = new BanList();
}

void BanList::destroyGlobal()
{
   delete gBanList;
   gBanList = nullptr;
}

BanList* BanList::global()
{
   return gBanList;
}

void BanList::addAbsolute(S32 uniqueId, const char* transportAddress, S32 banTime)
{
   if (banTime != 0 && banTime < now())
      return;
   for (BanInfo& ban : mBans)
      if (ban.uniqueId == uniqueId)
      {
         ban.bannedUntil = banTime;
         return;
      }
   BanInfo ban;
   ban.uniqueId = uniqueId;
   storedAddress(ban.transportAddress, transportAddress);
   ban.bannedUntil = banTime;
   mBans.push_back(ban);
}

void BanList::add(S32 uniqueId, const char* transportAddress, S32 banLength)
{
   addAbsolute(uniqueId, transportAddress, banLength == -1 ? 0 : now() + banLength);
}

bool BanList::isBanned(S32 uniqueId, const char* transportAddress)
{
   const S32 time = now();
   bool banned = false;
   for (U32 i = 0; i < mBans.size();)
   {
      const BanInfo& ban = mBans[i];
      if (ban.bannedUntil != 0 && ban.bannedUntil < time)
      {
         mBans.erase(i);
         continue;
      }
      // A player who comes back under another id is still known by the host.
      if (ban.uniqueId == uniqueId || sameHost(ban.transportAddress, transportAddress))
         banned = true;
      i++;
   }
   return banned;
}

void BanList::removeBan(S32 uniqueId)
{
   for (U32 i = 0; i < mBans.size(); i++)
      if (mBans[i].uniqueId == uniqueId)
      {
         mBans.erase(i);
         return;
      }
}

void BanList::exportToFile(const char* fileName) const
{
   char path[1024];
   Con::expandRelativeScriptPath(path, sizeof(path), fileName);
   ReplacementFileStream stream;
   if (!stream.openReplacing(path))
   {
      Con::errorPrintf("BanList::export - could not create a file beside %s", path);
      return;
   }
   // The file is run as script: the address goes in as a string literal of its own.
   char escaped[sizeof(BanInfo::transportAddress) * 4 + 1];
   for (const BanInfo& ban : mBans)
   {
      escapeScriptString(escaped, ban.transportAddress);
      char line[sizeof(escaped) + 64];
      const int length = std::snprintf(line, sizeof(line), "BanList::addAbsolute(%d, \"%s\", %d);\r\n",
                                       ban.uniqueId, escaped, ban.bannedUntil);
      stream.writeBytes(U32(length), line);
   }
   if (!stream.commit())
      Con::errorPrintf("BanList::export - could not write %s; the old file is left as it was", path);
}

// --- script functions and exports ---------------------------------------------------------------

namespace
{
EngineExportScope* banListScope()
{
   static EngineExportScope scope("BanList", engineApiGlobalScope(),
                                  "Functions for maintaing a list of banned users.");
   return &scope;
}
} // namespace

ConsoleDocClass(BanList, "Functions for maintaing a list of banned users.");

/// A function of the namespace "BanList" with the limits given, and its export fnBanList_<name>.
#define DefineBanListFunction(name, returnType, args, minArgs, maxArgs, usage)                               \
   KORVEX_FUNCTION_COMMON(name, returnType, args, );                                                         \
   static EngineConsoleResultType<returnType> _c##name(SimObject*, S32 argc, const char** argv)              \
   {                                                                                                         \
      return EngineConsoleCall<returnType args>::run(&_fn##name##impl, argc, argv, 1, _fn##name##defaults);  \
   }                                                                                                         \
   static ConsoleConstructor _fn##name##obj("BanList", #name, _c##name, usage, minArgs, maxArgs, false,      \
                                            &_fn##name##header);                                             \
   extern "C" KORVEX_EXPORT EngineReturnValueType<returnType> fnBanList_##name(                              \
       typename EngineFunctionRecordOf<void args>::type a)                                                   \
   {                                                                                                         \
      if (!EngineAPI::checkInitialized("BanList::" #name))                                                   \
         return engineZeroValue<returnType>();                                                               \
      return EngineExportCall<returnType args>::run(&_fn##name##impl, a,                                     \
                                                    std::integral_constant<size_t, 0>());                    \
   }                                                                                                         \
   static PermanentRecord<EngineFunctionInfo> _fn##name##FunctionInfo(                                       \
       #name, banListScope(), usage, #returnType " " #name #args, "fnBanList_" #name,                        \
       EngineFunctionTypeOf<returnType args>::get(), &_fn##name##defaults, (void*)&fnBanList_##name, 0);     \
   static returnType _fn##name##impl args

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineBanListFunction(addAbsolute, void, ( S32 uniqueId, const char* transportAddress, S32 banTime ), 4, 4,
                      "Ban a user until a given time.")
{
   if (BanList* list = BanList::global())
      list->addAbsolute(uniqueId, transportAddress, banTime);
}

DefineBanListFunction(add, void, ( S32 uniqueId, const char* transportAddress, S32 banLength ), 4, 4,
                      "Ban a user for banLength seconds.")
{
   if (BanList* list = BanList::global())
      list->add(uniqueId, transportAddress, banLength);
}

DefineBanListFunction(isBanned, bool, ( S32 uniqueId, const char* transportAddress ), 3, 3,
                      "Is someone banned?")
{
   BanList* list = BanList::global();
   return list && list->isBanned(uniqueId, transportAddress);
}

DefineBanListFunction(removeBan, void, ( S32 uniqueId, const char* transportAddress ), 3, 3,
                      "Unban someone.")
{
   if (BanList* list = BanList::global())
      list->removeBan(uniqueId);
}

DefineBanListFunction(export, void, ( const char* filename ), 2, 2,
                      "Dump the banlist to a file.")
{
   if (BanList* list = BanList::global())
      list->exportToFile(filename);
}
// clang-format on

#undef DefineBanListFunction
