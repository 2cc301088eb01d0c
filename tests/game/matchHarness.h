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

#include "core/util/refBase.h"
#include "platform/types.h"

#include <string>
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
   /// Every unit of the running state is linked to a stand-in display object before each tick.
   bool displayModels = false;
   /// Each unit's fight: alive, target, shots, aim clock and time of death.
   bool logCombat = false;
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
   /// The stand-in display object of displayModels.
   WeakRefBase mDisplayModel;
};

/// Runs the harness once with the options and returns its log ("" and a test failure on error).
std::string runHarness(const HarnessOptions& options);
/// The fixture level's path.
std::string harnessLevelPath();
} // namespace GameTest
