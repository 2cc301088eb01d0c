// Wall render settings declared by scripts: one record per wall style and low flag, in the normal
// table or the minimap table of the match manager.

#include "game/match/wallRenderTables.h"

#include "console/engineAPI.h"
#include "game/match/dedavudeZozoroz.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Only the low byte of the style counts: style 3 gives 6, or 7 when low, style 259 shares both
// entries with style 3, and -1 gives 510. The index therefore stays within 0 to 511.
S32 wallRenderIndex(S32 curtain, bool low)
{
   return (curtain & 0xff) * 2 + (low ? 1 : 0);
}

WallMaterialInstance (*gWallMaterialInstanceHook)(const char* materialName) = nullptr;

// Leaves the record's instances as they are while no hook is set. A null name gives an empty
// instance for the three base materials. The fade variants are requested for all kMaxExtrusions
// steps, whatever extrudeCount says.
void makeWallMaterialInstances(WallRenderRecord& record)
{
   if (!gWallMaterialInstanceHook)
      return;
   auto make = [](StringTableEntry name)
   { return name ? gWallMaterialInstanceHook(name) : WallMaterialInstance(); };
   record.topMaterial = make(record.topMaterialName);
   record.edgeMaterial = make(record.edgeMaterialName);
   record.wallMaterial = make(record.wallMaterialName);
   char fadeName[512];
   for (U32 i = 0; i < WallRenderRecord::kMaxExtrusions; i++)
   {
      // Both names of a step share this buffer, so the hook has to be called for one before the
      // next is formatted. A result longer than 511 characters is cut.
      std::snprintf(fadeName, sizeof(fadeName), "%s_Fade%u",
                    record.edgeMaterialName ? record.edgeMaterialName : "", i);
      record.edgeFadeMaterials[i] = gWallMaterialInstanceHook(fadeName);
      std::snprintf(fadeName, sizeof(fadeName), "%s_Fade%u",
                    record.topMaterialName ? record.topMaterialName : "", i);
      record.topFadeMaterials[i] = gWallMaterialInstanceHook(fadeName);
   }
}

// A second store for the same style and low flag replaces the first. Growing may move the entries,
// so pointers taken into the table earlier must not be used afterwards.
void storeWallRenderRecord(Vector<WallRenderRecord>& table, S32 curtain, bool low,
                           const WallRenderRecord& record)
{
   const U32 index = U32(wallRenderIndex(curtain, low));
   while (table.size() < index + 1)
      table.push_back(WallRenderRecord());
   table[index] = record;
   // Set on the stored copy, so callers need not do it. The entries added as padding stay unset,
   // and getWallRenderInfo returns null for them.
   table[index].isSet = true;
}

// The text must not be null. "10 20" gives 10, 20, 0, 0, 0.
void parseExtrusionHeights(const char* text, F32 (&heights)[WallRenderRecord::kMaxExtrusions])
{
   for (F32& height : heights)
      height = 0.0f;
   U32 count = 0;
   std::string word;
   // The loop also visits the terminator, so the last word is stored by the same branch as one
   // ended by a blank. Repeated blanks leave the word empty and use up no height.
   for (const char* c = text;; c++)
   {
      if (*c && *c != ' ')
      {
         word += *c;
         continue;
      }
      // Words after the fifth are read but dropped.
      if (!word.empty() && count < WallRenderRecord::kMaxExtrusions)
         heights[count++] = std::strtof(word.c_str(), nullptr);
      word.clear();
      if (!*c)
         break;
   }
}

namespace
{
void storeWallEntry(bool minimap, S32 curtain, bool low, const char* topMaterial, const char* edgeMaterial,
                    const char* wallMaterial, F32 startZ, F32 topZ, S32 extrudeCount, const char* heights,
                    bool wallEdges)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   WallRenderRecord record;
   record.startZ = startZ;
   record.topZ = topZ;
   // The record holds bare pointers, so the names are interned instead of pointing into the
   // strings of the script call.
   record.topMaterialName = gInternTable->intern(topMaterial);
   record.edgeMaterialName = gInternTable->intern(edgeMaterial);
   record.wallMaterialName = gInternTable->intern(wallMaterial);
   record.extrudeCount = extrudeCount;
   parseExtrusionHeights(heights, record.extrusionHeights);
   record.wallEdges = wallEdges;
   // Has to come before the store: the table takes a copy, which would lack instances made later.
   makeWallMaterialInstances(record);
   storeWallRenderRecord(minimap ? manager->wallMinimapRenderTable : manager->wallRenderTable, curtain, low,
                         record);
}
} // namespace

// clang-format off
DefineEngineFunction(setWallRenderInfo, void,
                     (S32 curtain, bool low, String topMaterialName, String edgeMaterialName,
                      String wallMaterialName, F32 startZ, F32 topZ, S32 extrudeCount,
                      String extrusionHeights, bool wallEdges), ,
                     "Sets render info for wall type")
{
   storeWallEntry(false, curtain, low, topMaterialName.chars(), edgeMaterialName.chars(),
                  wallMaterialName.chars(), startZ, topZ, extrudeCount, extrusionHeights.chars(), wallEdges);
}

DefineEngineFunction(setWallMinimapRenderInfo, void,
                     (S32 curtain, bool low, String topMaterialName, String edgeMaterialName,
                      String wallMaterialName, F32 startZ, F32 topZ, S32 extrudeCount,
                      String extrusionHeights, bool wallEdges), ,
                     "Sets render info for wall type")
{
   storeWallEntry(true, curtain, low, topMaterialName.chars(), edgeMaterialName.chars(),
                  wallMaterialName.chars(), startZ, topZ, extrudeCount, extrusionHeights.chars(), wallEdges);
}
// clang-format on
