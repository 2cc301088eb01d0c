// Script face of the navigation graph: building the main pather's graph, copying it to the AI
// pather and test queries.

#include "console/console.h"
#include "game/ai/pather.h"
#include "game/match/dedavudeZozoroz.h"

#include <cstdlib>

ConsoleFunction(calcNavNodes, void, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Pather::mainPather()->calcNavNodes(Con::textToBool(argv[1]), manager ? manager->getTurnState() : nullptr);
}

ConsoleFunction(copyPatherToAIPather, void, 1, 1, "")
{
   Pather::aiPather()->copyFrom(*Pather::mainPather());
}

// Kept for the scripts that call it; the graph does not change.
ConsoleFunction(navMeshHack, void, 1, 1, "") {}

ConsoleFunction(testPather, bool, 5, 5, "")
{
   const Point2F from(F32(std::atof(argv[1])), F32(std::atof(argv[2])));
   const Point2F to(F32(std::atof(argv[3])), F32(std::atof(argv[4])));
   Pather* pather = Pather::mainPather();
   return pather->findPath(from, to, pather->testPath);
}
