/*
 * Refuses empty paths and those containing "..", then tries the mounts in turn until one holds the
 * target.
 */
#include "game/display/debugDumpPaths.h"

#include "core/util/path.h"
#include "core/volume.h"

#include <cstring>

bool dumpPathAllowed(const char* path)
{
   if (!path || !path[0] || std::strstr(path, ".."))
      return false;
   const Korvex::Path target(path);
   for (const Korvex::FS::MountSystem::MountEntry& entry : Korvex::FS::mountSystem().mounts())
   {
      // A volume rooted at "/" would contain every absolute path.
      if (entry.root.hasNoChars() || entry.root == String("/"))
         continue;
      if (Korvex::FS::resolvesWithin(target, Korvex::Path(entry.root + ":/")))
         return true;
   }
   return false;
}
