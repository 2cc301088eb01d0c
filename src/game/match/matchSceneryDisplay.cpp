// The display side of the match's scenery: the scenery prefab types pointed at the used kinds' prefabs.

#include "core/strings/internTable.h"
#include "game/display/planElementRegistry.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/sceneryDatabase.h"

void DedavudeZozoroz::reloadSceneryPrefabs()
{
   if (!mPlanElements || sceneryDatabase.firstPrefabType < 0)
      return;
   // Type first + i shows the i-th used kind: its pools start over on the prefab the kind names.
   Vector<StringTableEntry> names;
   for (S32 index : sceneryDatabase.registeredEntries)
      if (const SceneryEntry* entry = sceneryDatabase.getEntry(index))
         names.push_back(entry->prefab);
      else
         names.push_back(gInternTable->emptyEntry());
   mPlanElements->loadRequiredSceneryPrefabs(U32(sceneryDatabase.firstPrefabType),
                                             U32(sceneryDatabase.endPrefabType), names);
}
