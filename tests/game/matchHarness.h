#pragma once

// The headless match harness every game test can run a match through: the console and sim are up
// (the test fixture), the match manager is made, the standard datablocks are registered in order,
// a fixture level is loaded into an encounter and turned into the turn state, and the state is
// stepped tick by tick through TurnState::tick while a text log records what happened.
//
// Modes that must not change the log: copying the turn state every K ticks and going on with the
// copy (snapshot seeking and planner copies), allocating first so the heap is laid out differently,
// and a second run in a fresh process. Later subsystems extend the log (orders, shots, kills) and
// the level (units with plans, turn files).

#include "console/simObject.h"
#include "core/util/refBase.h"
#include "platform/types.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class DedavudeZozoroz;
class Encounter;
class TurnState;

namespace GameTest
{
struct HarnessOptions
{
   /// Path of the fixture level (the text form of tests/fixtures/game/harnessLevel.txt).
   std::string levelPath;
   S32 ticks = 100;
   /// When positive, the turn state is copied every this many ticks and the run goes on with the copy.
   S32 copyEvery = 0;
   /// Allocates and keeps blocks of assorted sizes before building anything.
   bool allocateFirst = false;
   S32 seed = 1;
   /// Steps as real ticks of the main thread (no script functions are defined, so nothing may change).
   bool realTicks = false;
   /// The match is replicated into the scene ("MissionGroup" made when missing): every unit gets its
   /// display model, and after each tick the models follow their units, refresh their frame state
   /// and the highlights update.
   bool displayModels = false;
   /// With displayModels, run after each tick's display update (a test renders a view there).
   std::function<void()> eachFrame;
   /// Each unit's fight: alive, target, shots, aim clock and time of death.
   bool logCombat = false;
   /// Unit datablocks registered after the standard ones: (name, weapon type) pairs.
   std::vector<std::pair<std::string, std::string>> extraDatablocks;
};

class MatchHarness
{
public:
   explicit MatchHarness(const HarnessOptions& options);
   ~MatchHarness();
   MatchHarness(const MatchHarness&) = delete;
   MatchHarness& operator=(const MatchHarness&) = delete;

   /// Sets everything up; false (with the reason in error()) when the level cannot be read.
   bool start();
   /// Steps the configured number of ticks and returns the log.
   const std::string& run();
   /// One tick: the clock advances, the state steps, queued deletions happen, the log grows.
   void step();

   TurnState* turnState() const;
   DedavudeZozoroz* manager() const { return mManager; }
   const std::string& log() const { return mLog; }
   const std::string& error() const { return mError; }

private:
   bool loadLevel(Encounter& encounter);
   void registerStandardDatablocks();
   void logTick(S32 tick);

   HarnessOptions mOptions;
   DedavudeZozoroz* mManager = nullptr;
   std::vector<std::vector<char>> mPadding;
   std::string mLog;
   std::string mError;
   S32 mTick = 0;
   /// The "MissionGroup" made for displayModels, deleted with the harness.
   SimObjectPtr<SimObject> mMissionGroup;
};

/// Runs the harness once with the options and returns its log ("" and a test failure on error).
std::string runHarness(const HarnessOptions& options);
/// The fixture level's path.
std::string harnessLevelPath();

// A match played turn after turn in one process through the manager's own turn flow: each turn's
// ticks are stepped live (the end condition ends the turn at its last tick), the plans are split at
// the boundary as for the next planning phase, and the next turn is played on. The state
// hash of every tick is kept, at a turn start the one of the state the next turn is played from.
// Replays step the match again from its first turn start and give the hash of every tick.

struct TurnReplayOptions
{
   /// A level in the harness's format.
   std::string levelPath;
   /// Where the level's file is written, as the engine names it (a mounted volume such as "game:").
   std::string folder;
   S32 seed = 1;
   S32 turns = 3;
   /// Milliseconds of one turn (a multiple of the 32 ms tick).
   S32 turnLength = 1600;
   /// The side that plans.
   S32 activeTeam = 1;
   /// Called at each planning time of the live play (the turn that ended, from 0), once the boundary
   /// has split the plans and before the next turn is played: the plans edited for the next turn.
   std::function<void(S32 turn)> atPlanningTime;
};

class TurnReplay
{
public:
   explicit TurnReplay(const TurnReplayOptions& options);
   TurnReplay(const TurnReplay&) = delete;
   TurnReplay& operator=(const TurnReplay&) = delete;

   /// Sets the level up as a match loaded from its file; false (with error()) on failure.
   bool start();
   /// Plays every turn live.
   void playLive();
   /// Steps the match again from its first turn start to the end of the last turn and returns the
   /// hash of every tick by its time; 'beside' runs after each tick.
   std::map<S32, U64> replay(const std::function<void()>& beside = nullptr);
   /// Saves the match as it stands to the file (a path in the folder) and loads it again in its
   /// place, as a player continuing a saved match does; false (with error()) on failure.
   bool reload(const std::string& file);
   /// The live hashes by the time of their tick.
   const std::map<S32, U64>& live() const { return mLive; }
   /// The first tick whose replayed hash differs from the live one, described; "" when none does.
   std::string firstDifference(const std::map<S32, U64>& replayed) const;
   DedavudeZozoroz* manager() const { return mHarness.manager(); }
   const std::string& error() const { return mError; }

private:
   U64 hashNow() const;

   TurnReplayOptions mOptions;
   MatchHarness mHarness;
   std::map<S32, U64> mLive;
   std::string mError;
};

// A match of the AI planner against itself (or against a side that holds its plans), turn after
// turn, through the match's own files: at each planning time the turn is saved, each planned side
// is planned from that file (the planner's pass with the other team active) and writes its side's
// turn file, the two side files are collated as in multiplayer, and the collated file is loaded,
// re-simulated from 0 to the planning time and played for one turn. The log holds each turn's file
// hashes, the planned plans, the state hashes and the deaths of each team.

struct AIMatchOptions
{
   /// A level in the harness's format (see harnessLevel.txt); it may name the "pistol" datablock.
   std::string levelPath;
   /// Where the turn files are written, as the engine names it (a mounted volume such as "game:"),
   /// and the same folder as a native path, where the files are read back for their hashes.
   std::string folder;
   std::string nativeFolder;
   /// The match's seed: the level's first seed, and with the turn and team the platform generator's
   /// seed before each planning pass.
   S32 seed = 1;
   S32 turns = 3;
   /// Milliseconds of one turn (a multiple of the 32 ms tick).
   S32 turnLength = 6400;
   /// Team 1 is not planned: its units keep the plans they have (an idle side stands).
   bool idleTeam1 = false;
   /// Unit datablocks registered after the pistol: (name, weapon type) pairs.
   std::vector<std::pair<std::string, std::string>> extraDatablocks;
   /// Each team's passes are seeded as the other team's would be.
   bool exchangeTeamSeeds = false;
   /// The planner rates only the last look-ahead step.
   bool finishAIFast = false;
   /// Steps 1 to 6 of each pass run on the planner's worker thread.
   bool threaded = false;
   /// Log lines of the planner's passes (the plans chosen); off for long runs.
   bool logPlans = true;
   /// Called after each planning pass's reseed and after each of its steps, and before the turn's
   /// ticks are stepped: work running beside the match that must not change it.
   std::function<void()> beside;
};

class AIMatch
{
public:
   explicit AIMatch(const AIMatchOptions& options);
   ~AIMatch();
   AIMatch(const AIMatch&) = delete;
   AIMatch& operator=(const AIMatch&) = delete;

   /// Sets up the level and writes the first turn's file; false (with error()) on failure.
   bool start();
   /// Plans and plays one turn; false (with error()) when a file could not be written or read.
   bool playTurn();
   /// Plays the configured number of turns, stopping early once a team has no unit alive.
   bool run();

   /// Units of the team that are dead in the running match.
   S32 deadOnTeam(S32 team) const;
   S32 aliveOnTeam(S32 team) const;
   S32 turnsPlayed() const { return mTurn; }
   DedavudeZozoroz* manager() const { return mHarness.manager(); }
   const std::string& log() const { return mLog; }
   const std::string& error() const { return mError; }
   /// The side file team 'team' wrote in turn 'turn' (from 0), and the collated turn file.
   std::string sideFile(S32 turn, S32 team) const;
   std::string turnFile(S32 turn) const;
   /// The native path of a file the match wrote.
   std::string native(const std::string& path) const;
   /// Wall-clock seconds of each planning pass, and the slowest single step of any pass.
   const std::vector<double>& passSeconds() const { return mPassSeconds; }
   double slowestStepSeconds() const { return mSlowestStep; }
   S32 slowestStepNumber() const { return mSlowestStepNumber; }
   /// Seconds spent in each step number (0 to 11) over all passes, and the calls of each.
   const std::vector<double>& stepSeconds() const { return mStepSeconds; }
   const std::vector<S32>& stepCalls() const { return mStepCalls; }
   /// Over all passes: candidate plans of the planned and of the opposing side, and test runs.
   S32 plannedCandidates() const { return mPlannedCandidates; }
   S32 opposingCandidates() const { return mOpposingCandidates; }
   S32 testRuns() const { return mTestRuns; }
   /// The planner's seed of each pass (its generator's seed once the first step ran), in order.
   const std::vector<S32>& plannerSeeds() const { return mPlannerSeeds; }

private:
   bool planSide(S32 team, const std::string& startFile, const std::string& outFile);
   void logPlans(S32 team);
   void countCandidates();

   AIMatchOptions mOptions;
   MatchHarness mHarness;
   std::string mLog;
   std::string mError;
   S32 mTurn = 0;
   std::vector<double> mPassSeconds;
   std::vector<double> mStepSeconds;
   std::vector<S32> mStepCalls;
   S32 mPlannedCandidates = 0;
   S32 mOpposingCandidates = 0;
   S32 mTestRuns = 0;
   double mSlowestStep = 0.0;
   S32 mSlowestStepNumber = -1;
   std::vector<S32> mPlannerSeeds;
};

/// The file's bytes hashed (FNV-1a, 64 bits); 0 when it cannot be read.
U64 fileHash(const std::string& path);
/// The file's bytes; "" when it cannot be read.
std::string fileBytes(const std::string& path);
/// What a match that must not change gives: its log and its planner seeds.
struct MatchRecord
{
   std::string log;
   std::vector<S32> plannerSeeds;
};
/// Plays two turns of the small planner match (tests/fixtures/game/aiMatchSmall.txt, seed 5) with
/// its files in the folder mounted as "game:" at 'nativeFolder', 'beside' running beside it; a
/// match that cannot be played is a test failure.
MatchRecord playSmallMatchBeside(const std::string& nativeFolder, const std::function<void()>& beside);
} // namespace GameTest
