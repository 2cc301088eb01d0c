#pragma once

// The AI planner. For now only the state the grid, aiming, path and plan-building code read: the
// planner's rating grid, the game zone's rectangle, the two teams' reach rectangles of the turn being
// planned, the look-ahead timing and the window arrays the last candidate generation left.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/ai/grid.h"
#include "game/ai/pather.h"
#include "game/ai/planTestResult.h"
#include "game/encounter/objectiveInfo.h"
#include "math/mRandom.h"
#include "math/mRect.h"

#include <atomic>
#include <memory>

class AIType;
class BackupPlanRun;
class CharonIterationThread;
class GamePlayer;
class GameTrigger;
class Mutex;
class ScriptEncounter;
class TurnState;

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

private:
   static Charon* smMatchPlanner;

   // --- the planning pass ------------------------------------------------------------------------------
   // Steps 0 to 11 of one turn's planning (charonSteps.cpp); scoring (charonScoring.cpp), test runs
   // (charonTestRun.cpp), applying plans (charonApply.cpp), the worker thread (aiThread.cpp).
public:
   /// What the planner makes candidates with, for the unit at subStep of the list: (planner, units,
   /// opposing set, turn, plans per variant, attempts, variant limit, flag, output set).
   typedef void (*CandidateMaker)(Charon& planner, Vector<GamePlayer*>& units, PlanCandidateSet& opposing,
                                  TurnState& turn, S32 mode, S32 attempts, S32 variantLimit, bool flag,
                                  PlanCandidateSet& out);
   static CandidateMaker DefaultUnitAI;
   /// The candidate maker the planner starts with: the default unit AI's candidate generation
   /// (candidateGeneration.cpp) for the unit at subStep, with 'mode' plans per variant.
   static void generatedCandidates(Charon& planner, Vector<GamePlayer*>& units, PlanCandidateSet& opposing,
                                   TurnState& turn, S32 mode, S32 attempts, S32 variantLimit, bool flag,
                                   PlanCandidateSet& out);
   /// A candidate maker for tests of the driver alone: the unit gets its entry and no plans.
   static void noCandidates(Charon& planner, Vector<GamePlayer*>& units, PlanCandidateSet& opposing,
                            TurnState& turn, S32 mode, S32 attempts, S32 variantLimit, bool flag,
                            PlanCandidateSet& out);

   /// The objective of a unit for this turn's planning, as step 0 prepared it.
   struct UnitObjective
   {
      S32 unitId = 0;
      ObjectiveInfo info;
      bool cannotProcess = false;
      bool isDefended = false;
      /// The first candidate of the unit this one defends.
      StrongRefPtr<Plan> defendeePlan;
   };

   ~Charon();
   Charon(const Charon&) = delete;
   Charon& operator=(const Charon&) = delete;

   void internalStep();
   /// internalStep, then the script "showAIProgress" (step, subStep, atEndOfThreadableSteps).
   void step();
   void prepareGrid(bool rebuild);
   void prepareGridForPathfinding();
   void prepareGridForEncounter(ScriptEncounter* source, TurnState* state);
   /// The unit takes part in this turn's planning: the unit's own planning test, calcAll deciding
   /// for side units that no rule takes in.
   static bool shouldWeCalcAI(const GamePlayer& unit, bool calcAll);
   /// The planner's plan may be joined onto the unit: not on team 3, active, alive, no side status.
   static bool shouldWeApplyAI(const GamePlayer& unit);
   static bool doIGoToAIWhenMadeAware(const GamePlayer& unit);
   void startPlanning(const char* loadFile, const char* saveFile, bool rebuildGrid);
   /// The objective step 0 prepared for the unit; null for a unit not planned this turn.
   UnitObjective* objectiveOf(S32 unitId);

   /// Step 10: a winning plan for every entry of aiPlans.
   void scorePlans();
   /// One test run of AI candidate aiIndex against player candidate playerIndex on a copy of the turn.
   void runPlanTest(TurnState& turn, PlanCandidateSet& players, PlanCandidateSet& ais, S32 playerIndex,
                    S32 aiIndex, const ObjectiveInfo& objective);
   /// Step 11: joins the winners onto the units of the manager's current turn and saves the turn.
   void applyWinningPlans();
   void loadAIPlansInCurrentTurn();

   /// Starts the worker unless the pass is finished. Refused, with "charonDoThreadSteps - the AI
   /// thread is running, call refused", while an earlier body still steps; a body that has left its
   /// loop is waited for, running its cross-thread console calls meanwhile.
   void startThreadSteps();
   /// Stops the worker for good: after it the planner has no worker and startThreadSteps does
   /// nothing. Waits for a running body to end, running cross-thread console calls meanwhile.
   void stopThreadTerminally();
   void initPostThreadSteps(const char* turnFile);
   /// Tries the planner's mutex for a main-thread entry: false, with "<name> - the AI thread is
   /// running, call refused", while the worker holds it. Release with releaseEntry.
   bool tryEntry(const char* name);
   void releaseEntry();
   bool hasWorker() const { return thread != nullptr; }
   /// True while the worker holds the planner and its turn copy holds plans of the manager's
   /// current turn (decided as the worker starts): those plans must not change under it.
   bool workerRunsOnLivePlans();
   /// Set as the worker starts: the turn copy holds a plan that a unit of the current turn holds.
   bool copyHoldsLivePlans = false;

   /// True while a test run steps its copy as the manager's current turn.
   static bool testRunning() { return smTestRunning; }
   static bool smTestRunning;

   /// The planner's own generator (seeded at step 0 from the platform generator): ties and choices.
   S32 randomIntBetween(S32 a, S32 b);

   /// Passed to every unit's planning test while this turn is planned.
   bool calcAllUnits = false;
   AIType* aiType = nullptr;
   bool aiCanSeePlayerPlans = false;
   bool playerCanSeeAIPlans = false;
   StringTableEntry loadTurnFile = nullptr;
   StringTableEntry saveTurnFile = nullptr;
   /// The stage counter (0 to 11); the method step() runs one stage.
   S32 stepNumber = 0;
   S32 subStep = 0;
   S32 totalSteps = 0;
   /// Added to the variant number to pick an opposing unit's candidate plan.
   S32 opponentPlanIndex = 0;
   bool finished = false;
   StrongRefPtr<TurnState> turnState;
   Vector<GamePlayer*> team1Units;
   Vector<GamePlayer*> team2Units;
   Vector<GamePlayer*> aiUnits;
   Vector<GamePlayer*> playerUnits;
   Vector<GamePlayer*> aiUnitOrder;
   Vector<Point2F> team1Positions;
   Vector<Point2F> team2Positions;
   Vector<Point2F> team1ArmedPositions;
   Vector<Point2F> team2ArmedPositions;
   Vector<S32> team1Ids;
   Vector<S32> team2Ids;
   PlanCandidateSet* aiBasePlans = nullptr;
   PlanCandidateSet* playerBasePlans = nullptr;
   ObjectiveInfo testObjective;
   PlanCandidateSet* aiPlans = nullptr;
   PlanCandidateSet* playerPlans = nullptr;
   PlanCandidateSet* playerPlansVsIdleAI = nullptr;
   PlanCandidateSet* aiPlansVsIdlePlayer = nullptr;
   PlanCandidateSet* aiPlansVsPlayerPlans = nullptr;
   S32 maxAIPlans = -1;
   S32 maxPlayerPlans = -1;
   PlanCandidateSet* chosenPlans = nullptr;
   /// Grid cells (column, row) already taken as targets this turn by units not on the active team.
   Vector<Point2I> usedCells;
   CharonIterationThread* thread = nullptr;
   Mutex* mutex = nullptr;
   std::atomic<S32> stopRequested{0};
   /// True from a start until the body has left its stepping loop.
   std::atomic<bool> threadStepping{false};
   bool atEndOfThreadableSteps = false;
   bool finishedEarly = false;
   /// Rate only the last look-ahead step.
   bool finishAIFast = false;
   Vector<UnitObjective> objectives;
   MRandomLCG random;
   /// Modes of the candidate maker calls of the last pass, for progress and tests (step, mode).
   Vector<Point2I> makerCalls;
   /// With "gDebuggingAI", a copy of the first look-ahead run of the last generation for the unit
   /// "gDebugAIPlayerId" names: its windows, and its target cells once they are listed.
   std::shared_ptr<const BackupPlanRun> debugSnapshot;

private:
   void stepInit();
   void stepAIVsIdlePlayer();
   void stepPlayerVsAI();
   void stepAIVsPlayer();
   void stepExtraCandidates();
   void stepTest();
   void stepFinish();
   /// The debug view's other candidates of the unit (of the planner's copy), each a new
   /// "otherChoice_<index>" plan beside the chosen one.
   void addOtherChoices(GamePlayer& unit, const Plan* chosen, bool sideRoute, bool planned);
   /// Frees the working sets of steps 1 to 6, each once.
   void freeWorkingSets();
   /// A stand-and-aim plan at the unit's position against the enemies.
   StrongRefPtr<Plan> standAndAimPlan(GamePlayer& unit, const Vector<Point2F>& enemies);
};
