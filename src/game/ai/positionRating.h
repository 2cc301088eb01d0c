#pragma once

// Position rating: for one unit and one look-ahead step, how good every cell of a rating window
// would be to stand in now. Positive where the unit wins its exchanges of fire, has a throw, rocket
// or spray option, or serves its objective; negative where an enemy kills it first or the cell is
// forbidden. Sight, kill-time and throw answers are memoised in the grid's own cells.

#include "math/mPoint2.h"
#include "platform/types.h"

class BackupPlanRun;
class Charon;
class GamePlayer;
class GridCell;
class ObjectiveInfo;
class RatingWindow;
class TurnState;

namespace PositionRating
{
/// Rates every cell of the window inside the reach square around its centre for the unit (which
/// stands at its start position) and fills the window's positive-cells list. Writes the flood
/// distances of the objective's goals into the grid and the window.
void rateWindow(BackupPlanRun* run, Charon* planner, RatingWindow& window, TurnState& turn, GamePlayer& unit,
                S32 reach, F32 timeFraction, const ObjectiveInfo& objective, bool lastStep,
                const Point2F& startPosition);
/// Rates one window cell; 'memo' is the grid's cell of the same place, 'startCell' the window cell
/// the unit starts from. The time fraction is not used.
void ratePosition(BackupPlanRun* run, Charon* planner, GridCell& cell, GridCell* memo, TurnState& turn,
                  GamePlayer& unit, F32 timeFraction, const ObjectiveInfo& objective, bool lastStep,
                  const Point2F& startPosition, const GridCell& startCell);
} // namespace PositionRating
