// The bid grid: bid zones over the cells of the encounter's open-ground grid, and the pick of the bid
// zone farthest from the second team's movement zones.

#include "game/levelgen/bidGrid.h"

#include "console/console.h"
#include "console/consoleInternal.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/simFloatEnvironment.h"

#include <algorithm>

namespace LevelGen
{
// Fills an encounter with bid zones and later marks one of them as the bid, with both steps open
// to script as well as to C++. The zones pass between the steps through the encounter's trigger
// list, so the grid has to exist before a pick can find candidates. The pick maximises the
// distance to the nearest reference zone, and its result lives on as a flag on the chosen trigger.
void generateBidGrid(Encounter& encounter, F32 cellSize)
{
   const Vector<RectF> cells = encounter.generateGrid(cellSize);
   for (const RectF& cell : cells)
      if (cell.extent.x > 2.0f && cell.extent.y > 2.0f)
         encounter.pushTrigger(new GameTrigger("bidzone_", cell));
}

GameTrigger* bidOnFarthestArea(Encounter& encounter)
{
   Vector<GameTrigger*> candidates;
   Vector<Point2F> references;
   for (GameTrigger* zone : encounter.triggers)
   {
      if (zone->isBidZone)
      {
         candidates.push_back(zone);
         // Cleared while collecting, so if nothing is chosen below, no earlier choice stays
         // flagged.
         zone->isBidActivated = false;
      }
      else if (zone->isMove2)
         references.push_back(rectCentre(zone->rect));
   }
   GameTrigger* chosen = nullptr;
   F32 best = 0.0f;
   for (GameTrigger* candidate : candidates)
   {
      F32 distance = 1000000.0f;
      if (!references.empty())
      {
         const Point2F centre = rectCentre(candidate->rect);
         distance = (references[0] - centre).len();
         // The nearest reference decides: with references 30 and 80 away, the candidate scores 30.
         for (const Point2F& reference : references)
            distance = std::min(distance, (reference - centre).len());
      }
      // The comparison is strict and best starts at 0, so a zone centred exactly on a reference
      // cannot win and the result may be null.
      if (distance > best)
      {
         best = distance;
         chosen = candidate;
      }
   }
   if (chosen)
      chosen->isBidActivated = true;
   return chosen;
}
} // namespace LevelGen

ConsoleMethod(ScriptEncounter, generateBidGrid, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("ScriptEncounter generateBidGrid: no mEnc");
      return;
   }
   LevelGen::generateBidGrid(*encounter, LevelGen::floatArg(argv[2]));
}

ConsoleFunction(generateBidGrid, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   if (Encounter* encounter = LevelGen::currentEncounter("generateBidGrid"))
      LevelGen::generateBidGrid(*encounter, LevelGen::floatArg(argv[1]));
}

ConsoleFunction(bidOnFarthestArea, void, 1, 1, "")
{
   SimFloatEnvironmentScope floats;
   if (Encounter* encounter = LevelGen::currentEncounter("bidOnFarthestArea"))
      LevelGen::bidOnFarthestArea(*encounter);
}
