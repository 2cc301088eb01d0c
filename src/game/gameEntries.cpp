// The game's entries in the engine's game interface: the engine's controls, canvas and shell ask the
// match manager through them. Filled when the library loads, before the shell starts.

#include "app/gameInterface.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "util/valueTicker.h"

namespace
{
// Tells callers whether a match manager exists at this moment. The answer is looked up anew on
// each call, so nothing is cached when a match begins or ends.
bool matchRunning()
{
   return DedavudeZozoroz::instance() != nullptr;
}

bool graphicsRefreshSuspended()
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->graphicsRefreshSuspended;
}

bool guiEditorOpen()
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->guiEditorOpen;
}

// Without a manager the answer is team 1, so the caller still gets a usable team number.
S32 activeTeam()
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->activeTeam : 1;
}

// The manager pointer goes on unchecked, null included, so the case without a match is left to
// team1HudColour.
ColorF team1Colour()
{
   return team1HudColour(DedavudeZozoroz::instance());
}

ColorF team2Colour()
{
   return team2HudColour(DedavudeZozoroz::instance());
}

ValueTicker<float>* addValueTicker(const char* name)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->addValueTicker(name) : nullptr;
}

// The caller gives up the ticker here. A live manager disposes of it; with none, it is deleted
// directly.
void removeValueTicker(Ticker* ticker)
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->removeValueTicker(ticker);
   else
      delete ticker;
}

// Only stores function pointers. registerGameVariables is not called here, so no console is needed
// while the library loads.
bool fillGameInterface()
{
   gGameInterface.registerVariables = registerGameVariables;
   gGameInterface.matchRunning = matchRunning;
   gGameInterface.graphicsRefreshSuspended = graphicsRefreshSuspended;
   gGameInterface.guiEditorOpen = guiEditorOpen;
   gGameInterface.activeTeam = activeTeam;
   gGameInterface.team1HudColour = team1Colour;
   gGameInterface.team2HudColour = team2Colour;
   gGameInterface.addValueTicker = addValueTicker;
   gGameInterface.removeValueTicker = removeValueTicker;
   gGameInterface.encounterRenderScale = getEncounterRenderScale;
   return true;
}

// Exists for its initialiser, which runs fillGameInterface during static initialisation.
const bool sFilled = fillGameInterface();
} // namespace
