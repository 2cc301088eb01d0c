#pragma once

// BanList: the server's process-wide list of banned players, so that its scripts can refuse their
// connect requests. A ban names the player's unique id and the address the player connected from
// and holds until a calendar time (seconds since 1970; 0 for ever). The list is written out as a
// script that rebuilds it:
//
//    BanList::addAbsolute(<uniqueId>, "<address, escaped as a script string>", <bannedUntil>);\r\n
//
// The engine module "BanList" makes the list at start-up; scripts use the functions of the
// namespace "BanList" (addAbsolute, add, isBanned, removeBan, export).

#include "core/util/vector.h"
#include "platform/types.h"

class BanList
{
public:
   struct BanInfo
   {
      S32 uniqueId;
      /// The address as given, with the port of an "IP:" address replaced by "*".
      char transportAddress[128];
      /// Seconds since 1970 until which the ban holds; 0 for ever.
      S32 bannedUntil;
   };

   static void createGlobal();
   static void destroyGlobal();
   /// The process's list; null outside the module's lifetime.
   static BanList* global();

   /// Bans until 'banTime' (0: for ever); a time already past bans nothing. A player banned
   /// already keeps the record, with the new time.
   void addAbsolute(S32 uniqueId, const char* transportAddress, S32 banTime);
   /// Bans for 'banLength' seconds from now; -1 for ever.
   void add(S32 uniqueId, const char* transportAddress, S32 banLength);
   /// True when the id, or the host of the address, is banned; drops the expired bans it passes.
   bool isBanned(S32 uniqueId, const char* transportAddress);
   /// Lifts the first ban of the id.
   void removeBan(S32 uniqueId);
   /// Writes the list as a script; nothing when the file cannot be opened.
   void exportToFile(const char* fileName) const;

   const Vector<BanInfo>& bans() const { return mBans; }

private:
   Vector<BanInfo> mBans;
};
