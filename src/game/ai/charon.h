#pragma once

// The AI planner. For now only the state the grid, aiming and path code read: the planner's rating
// grid, the game zone's rectangle and the two teams' reach rectangles of the turn being planned.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/ai/grid.h"
#include "game/ai/pather.h"
#include "math/mRect.h"

class GamePlayer;

class Charon
{
public:
   /// The square around every unit's position that its standing run covers in 2.5 s, joined over all
   /// the units; (0, 0, 0, 0) when there are none.
   static RectF teamReachRect(const Vector<GamePlayer*>& units);

   /// The match's planner, whose grid the searches without a planner of their own use; null when
   /// none is set.
   static Charon* matchPlanner() { return smMatchPlanner; }
   static void setMatchPlanner(Charon* planner) { smMatchPlanner = planner; }

   StrongRefPtr<Grid> grid;
   /// The planner's own path search, used by panic plans and plans made without a script encounter.
   Pather pather;
   RectF gameZoneRect;
   RectF team1Reach;
   RectF team2Reach;

private:
   static Charon* smMatchPlanner;
};
