#include "game/world/muzzleOffsets.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/world/gamePlayerData.h"
#include "math/mathTypes.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
// Written by scripts on the main thread while setting up, read by units afterwards.
Point3F gOffsets[kMuzzleOffsetCount] = {};
} // namespace

Point3F getEstimatedMuzzleOffset(S32 weaponType)
{
   if (weaponType < 0 || weaponType >= kMuzzleOffsetCount)
      return Point3F(0.0f, 0.0f, 0.0f);
   return gOffsets[weaponType];
}

bool setEstimatedMuzzleOffset(S32 weaponType, const Point3F& offset)
{
   if (weaponType < 0 || weaponType >= kMuzzleOffsetCount)
      return false;
   gOffsets[weaponType] = offset;
   return true;
}

void clearEstimatedMuzzleOffsets()
{
   for (Point3F& offset : gOffsets)
      offset = Point3F(0.0f, 0.0f, 0.0f);
}

// The export takes the weapon type as the enumeration and the offset as a point. Scripts pass texts,
// read here rather than through the enumeration: a name (any letter case) or a number, where a
// number outside the table and a name of no weapon type change nothing (the enumeration would read
// both as type 0 and overwrite its entry).
KORVEX_FUNCTION_COMMON(setEstimatedWeaponMuzzleOffset, void,
                       (GamePlayerDataWeaponType weaponType, Point3F pos), );

namespace
{
void consoleSetEstimatedWeaponMuzzleOffset(SimObject*, S32, const char** argv)
{
   const char* weaponType = argv[1];
   S32 type = -1;
   char* rest = nullptr;
   long number = std::strtol(weaponType, &rest, 10);
   if (rest != weaponType && *rest == '\0')
      type = number < 0 || number > 1000 ? -1 : S32(number);
   else
      for (S32 i = 0; i < kMuzzleOffsetCount; i++)
         if (const char* name = weaponTypeName(i); name && strcasecmp(name, weaponType) == 0)
            type = i;
   Point3F offset(0.0f, 0.0f, 0.0f);
   std::sscanf(argv[2], "%f %f %f", &offset.x, &offset.y, &offset.z);
   setEstimatedMuzzleOffset(type, offset);
}

ConsoleConstructor sSetEstimatedWeaponMuzzleOffset(nullptr, "setEstimatedWeaponMuzzleOffset",
                                                   consoleSetEstimatedWeaponMuzzleOffset,
                                                   "Set estimated weapon offset relative to player", 3, 3,
                                                   false, &_fnsetEstimatedWeaponMuzzleOffsetheader);
} // namespace

KORVEX_FUNCTION_EXPORT(setEstimatedWeaponMuzzleOffset, void,
                       (GamePlayerDataWeaponType weaponType, Point3F pos),
                       "Set estimated weapon offset relative to player");

static void _fnsetEstimatedWeaponMuzzleOffsetimpl(GamePlayerDataWeaponType weaponType, Point3F pos)
{
   setEstimatedMuzzleOffset(weaponType, pos);
}
