// What the match manager does to the static shapes of a level: their materials get the renderer
// hooks they need before playback starts, so that no hook is made during a frame.

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/tsStatic.h"

void DedavudeZozoroz::preloadStaticMaterials(SimGroup* group)
{
   TSStatic::attachMaterialHooksIn(group);
}

void DedavudeZozoroz::reinitObjectMaterials(SimGroup* group)
{
   preloadStaticMaterials(group);
}

ConsoleFunction(preloadMaterialsWithHooks, void, 1, 1,
                "Gives the materials of every static shape in MissionGroup the renderer hooks they need.")
{
   if (SimGroup* group = Sim::lookupObjectOf<SimGroup>("MissionGroup"))
      DedavudeZozoroz::preloadStaticMaterials(group);
}
