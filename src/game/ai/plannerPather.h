#pragma once

// A private path search over the planner's navigation graph, for queries made during the match
// (panic plans, script questions). Each caller fills its own, so copies of the match stepped on
// other threads never share a search.

class Pather;
class TurnState;

/// Gives the pather the AI pather's graph, the state to test spots in and the manager's game zone.
void preparePlannerPather(Pather& pather, TurnState* state);
