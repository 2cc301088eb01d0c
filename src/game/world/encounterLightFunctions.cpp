// The script face of the level lights.

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"

#include <sstream>
#include <string>
#include <vector>

// Gives every light of the running terrain one of the blank-separated material names, drawn from the
// display generator. The lights show them once the next level geometry is built.
ConsoleFunction(randomLightMaterials, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || !state->terrain)
      return;
   std::vector<std::string> words;
   std::istringstream list(argv[1]);
   for (std::string word; list >> word;)
      words.push_back(word);
   if (words.empty())
      return;
   for (EncounterLight* light : state->terrain->lights)
   {
      const U32 pick = manager->displayRandom().next31() % U32(words.size());
      light->material = gInternTable->intern(words[pick].c_str());
   }
}
