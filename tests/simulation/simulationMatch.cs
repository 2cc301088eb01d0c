// The headless match without the engine's display: the game's data, level and turn-flow scripts as
// the game's main.cs loads them, then the headless loop of scripts/headless.cs. The program that runs
// this links the simulation library alone (simulationMatch.cpp).

// What main.cs sets before the game's data: the shape the unit kinds name (never loaded here).
$Game::UnitShape = "art/shapes/soldier.dts";

// The match manager comes before the game's data: the unit kinds list themselves with it.
new DedavudeZozoroz(Match);
exec("data/units.cs");
exec("data/levelGen.cs");
exec("scripts/levels.cs");
exec("scripts/turnFlow.cs");
exec("scripts/headless.cs");

Headless::run($SimulationMatch::seed, $SimulationMatch::turns);
