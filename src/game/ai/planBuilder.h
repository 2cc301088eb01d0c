#pragma once

// One path search over the rating windows of a look-ahead run, and the plan laid along the path
// found. The search is an A* over window cells whose cost is walked distance; it also counts the
// time the unit would stand in cells rated negative, keeps to the unit's objective class and
// serves several goals (see Mode).

#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

#include <memory>

class BackupPlanRun;
class Charon;
class GamePlayer;
class GridCell;
class Order;
class Plan;
class PlanSelection;
class RatingWindow;

struct PlanBuilderNode
{
   enum State
   {
      New = 0,
      Open = 1,
      Closed = 2,
   };

   S32 column = 0;
   S32 row = 0;
   PlanBuilderNode* parent = nullptr;
   S32 state = New;
   /// Walked length in game units.
   F32 g = 0.0f;
   F32 h = 0.0f;
   /// Milliseconds spent so far in cells rated negative.
   F32 exposure = 0.0f;
   /// The engage time of the last negative cell entered.
   F32 exposureLimit = 0.0f;
   bool ducked = false;

   F32 f() const { return g + h; }
};

class PlanBuilder
{
public:
   /// Search goals.
   enum Mode
   {
      /// The target cell, stopping where the exposure nears the engage time.
      ModeTarget = 0,
      /// The target cell, exposure not limited.
      ModeTargetExposed = 1,
      /// The first cell that stays rated non-negative up to the last window.
      ModeSafeCell = 2,
      /// As ModeSafeCell after passing over 'extraSteps' such cells.
      ModeSafeCellAfter = 3,
      ModeSafeCellAfterAlt = 4,
      /// No goal: writes every reached cell's walked distance into the last window.
      ModeFlood = 5,
   };

   static constexpr F32 kStraightCost = 20.0f;
   static constexpr F32 kDiagonalCost = 28.28f;
   /// The estimate of the safe-cell modes.
   static constexpr F32 kSafeCellEstimate = 500.0f;
   static constexpr F32 kExposureStopFactor = 0.98f;

   /// A search for the unit over the run's windows, started and targeted at window cells.
   PlanBuilder(Charon* planner, BackupPlanRun* run, GamePlayer* unit, S32 mode, S32 extraSteps);
   ~PlanBuilder();
   PlanBuilder(const PlanBuilder&) = delete;
   PlanBuilder& operator=(const PlanBuilder&) = delete;

   /// Searches from the start cell and lays the plan along the path: waypoints, stance flips, aim
   /// orders and the end orders of the unit's weapon and objective. False when the search found no
   /// end node; a flood succeeds without a plan.
   bool buildPlan();
   /// Runs the search from the start cell; the end node, or null when the open list ran dry, a
   /// limit was reached or the run has no windows. A flood always ends without an end node.
   PlanBuilderNode* search();
   /// One expansion: false ends the search (with the end node reported, or at a limit).
   bool searchStep(GamePlayer* unit, PlanBuilderNode** endNode);
   /// The open node of the cell, or null when the cell has none open; 'remove' takes it out of the
   /// open list, the others keeping their order.
   PlanBuilderNode* takeOpenNode(S32 column, S32 row, bool remove);
   /// Whether the unit's weapon is aimed (rather than thrown, sprayed or fired over cover).
   static bool usesAimedWeapon(const GamePlayer& unit);
   /// The cells from the start to the node, start first.
   static void pathTo(const PlanBuilderNode* end, Vector<const PlanBuilderNode*>& path);

   StrongRefPtr<Plan> plan;
   BackupPlanRun* run = nullptr;
   Point2I startCell;
   /// (-1, -1) in the modes without a target.
   Point2I targetCell = Point2I(-1, -1);
   Vector<PlanBuilderNode*> openList;
   Vector<PlanBuilderNode*> closedList;
   F32 lastNodeG = -1.0f;
   /// Milliseconds; nodes beyond it are not expanded.
   F32 timeLimit = 0.0f;
   /// Game units.
   F32 distanceLimit = 0.0f;
   F32 timeOffset = 0.0f;
   GamePlayer* unit = nullptr;
   Charon* planner = nullptr;
   S32 mode = ModeTarget;
   /// Goal cells still to pass over in the safe-cell modes; -1 otherwise.
   S32 extraSteps = -1;

private:
   PlanBuilderNode*& slot(S32 column, S32 row);
   const GridCell* gridCellAt(S32 column, S32 row) const;
   bool insideRooms(S32 column, S32 row) const;
   /// Whether the straight step from (c, r) by (dc, dr) crosses an edge both of whose corners are
   /// blocked with a wall near the edge's middle.
   bool straightStepWalled(S32 c, S32 r, S32 dc, S32 dr) const;
   F32 estimate(S32 column, S32 row) const;
   bool isBestDucked(S32 column, S32 row) const;
   void insertOpen(PlanBuilderNode* node);
   /// Inserts the order at the selection; afterwards the selection points at the order, so a
   /// following insertion goes behind it.
   void insertAndFollow(Order* order, PlanSelection& selection);

   /// The cell-to-node table of this search, window cells only.
   std::unique_ptr<PlanBuilderNode*[]> mTable;
   /// The unit's facts the search reads, taken once.
   F32 mSpeed = 0.0f;
   S32 mTeam = 0;
   bool mMayLeaveLot = false;
   S32 mAIClass = 0;
};
