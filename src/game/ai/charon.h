#pragma once

// The AI planner. For now only the state the grid, aiming, path and plan-building code read: the
// planner's rating grid, the game zone's rectangle, the two teams' reach rectangles of the turn being
// planned, the look-ahead timing and the window arrays the last candidate generation left.

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/ai/grid.h"
#include "game/ai/pather.h"
#include "math/mRandom.h"
#include "math/mRect.h"

class GamePlayer;
class GameTrigger;

class Charon
{
public:
   /// Cells of a rating window; the window arrays are indexed column x 80 + row.
   static constexpr S32 kWindowCells = 80 * 80;

   Charon();

   /// The window arrays back to their values before any rating: ratings 0, best ratings -10, best
   /// points (0, 0), flags and balances 0.
   void resetWindowArrays();
   /// The square around every unit's position that its standing run covers in 2.5 s, joined over all
   /// the units; (0, 0, 0, 0) when there are none.
   static RectF teamReachRect(const Vector<GamePlayer*>& units);
   /// The unit AI class of the unit's objective: its AI type's class, 0 without a type.
   static S32 unitAIClassOf(const GamePlayer& unit);

   /// The match's planner, whose grid the searches without a planner of their own use; null when
   /// none is set.
   static Charon* matchPlanner() { return smMatchPlanner; }
   static void setMatchPlanner(Charon* planner) { smMatchPlanner = planner; }

   StrongRefPtr<Grid> grid;
   RectF gameZoneRect;
   RectF team1Reach;
   RectF team2Reach;
   /// Milliseconds of one look-ahead step, and the number of steps.
   F32 lookAheadStepTime = 512.0f;
   S32 lookAheadSteps = 10;
   /// The mission area of the planned turn; null when the level has none.
   GameTrigger* missionLot = nullptr;

   F32 windowAverageRating[kWindowCells];
   /// 1 where the best-rated step rated the cell ducked, else 0.
   F32 windowBestDucked[kWindowCells];
   F32 windowBestRating[kWindowCells];
   Point2F windowBestPoint[kWindowCells];
   /// Rated steps with a positive rating minus those without.
   S32 windowCellBalance[kWindowCells];

   // Candidate generation.
   /// Passed to every unit's planning test while this turn is planned.
   bool calcAllUnits = false;
   /// Added to the variant number to pick an opposing unit's candidate plan.
   S32 opponentPlanIndex = 0;
   /// Grid cells (column, row) already taken as targets this turn by units not on the active team.
   Vector<Point2I> usedCells;
   /// Rate only the last look-ahead step.
   bool finishAIFast = false;
   /// Every draw of candidate generation comes from here.
   MRandomLCG generator = MRandomLCG(1);

private:
   static Charon* smMatchPlanner;
};
