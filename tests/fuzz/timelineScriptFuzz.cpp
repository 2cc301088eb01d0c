// Fuzz target: scripts shaping the unit timelines with hostile indices, counts and numbers. The input
// picks a run of calls of the pm* functions, the program passes, the animation tables' functions and
// the ScriptTimelineEvent methods, each argument from a table of edge values (negative, at and past
// every capacity, huge, not a number); a byte can also mark a timeline as being built, so changes
// must be refused while reads go on. Every call must finish without a fault.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"
#include "matchFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// One script call the input can pick. The name goes into the script exactly as written, which is
// why an entry such as $event.addToTimeline works: it names a method on the object the script
// creates in its first line.
struct Call
{
   const char* name;
   // Both bounds are inclusive, and maxArgs must not be below minArgs: a span of zero would make
   // the count's modulo divide by zero.
   int minArgs;
   int maxArgs;
};

// Argument counts without the function name.
const Call kCalls[] = {
    {"pmGetNTimelines", 0, 0},
    {"pmGetPlayerIdForTimeline", 1, 1},
    {"pmGetNSignals", 1, 1},
    {"pmGetEventTime", 2, 2},
    {"pmGetSignalInterception", 2, 2},
    {"pmGetSignalLandTime", 2, 2},
    {"pmGetTacklerId", 2, 2},
    {"pmGetTackledId", 2, 2},
    {"pmSetEventTime", 3, 3},
    {"pmSetEventPosition", 3, 3},
    {"pmSetEventToRot", 3, 3},
    {"pmSetSignalType", 3, 3},
    {"pmSetStopOutAngleForCatch", 2, 2},
    {"pmAddEvent", 15, 15},
    {"pmClearEventsInclusive", 3, 3},
    {"pmMoveEventTo", 3, 3},
    {"pmGetPlayerRotJustBeforeHere", 2, 2},
    {"pmIsPlayerRunningJustBeforeHere", 2, 2},
    {"pmIsDazedAtTurnEnd", 1, 1},
    {"pmGetTurnAfterAttainBallByTackle", 1, 1},
    {"pmSetTurnAfterAttainBallByTackle", 1, 1},
    {"pmSetNonSimExact", 3, 3},
    {"pmDoesPlayerHaveBallBetweenTimes", 3, 3},
    {"pmGetNAnimVariants", 2, 2},
    {"pmGetAnimDuration", 4, 5},
    {"pmGetAnimTotalLoco", 4, 4},
    {"pmGetSmallAngle", 1, 1},
    {"pmGetRotOfVecBetween", 2, 2},
    {"pmGetClosestDistLinePoint", 3, 3},
    {"pmPrintPlayerAnimProgram", 1, 1},
    {"pmPrintPlayerMoveProgram", 1, 1},
    {"pmPrintPlayerRotProgram", 1, 1},
    {"pmPrintPlayerSignals", 1, 1},
    {"copeWithTransitionOverflow", 1, 1},
    {"giveInitialIdleAnimsAnOffset", 1, 1},
    {"locoToFitAnimLenForAnimsOverXMs", 2, 2},
    {"removeProgramAnimEventsLessThanXMs", 1, 1},
    {"removeShortContPrevAnims", 1, 1},
    {"sortNonSimExactLocoPos", 1, 1},
    {"testAnimDataChangePoint", 0, 0},
    {"registerBespokeTransition", 3, 3},
    {"registerOptionalAnimType", 1, 1},
    {"registerStarkLocoDataAnim", 1, 1},
    {"clearTimelines", 0, 0},
    {"printOutBalltimeline", 0, 0},
    {"printOutInitialMoveProg", 1, 1},
    {"checkIfThereIsCamCollision", 2, 2},
    {"tryToSortOutCamBlockCols", 0, 0},
    {"speedOfFocusPlayerAtTime", 1, 1},
    {"findDegreeChangeForLerp", 2, 2},
    {"camOrganiseTransitionalCamFrames", 5, 5},
    {"camEndTimeProgram", 1, 1},
    {"camMoveAllTimeProgramFramesAfter", 3, 3},
    {"camCopyTimeProgToCamTimeProg", 6, 6},
    {"testTimeFocus", 5, 5},
    {"cORAnimUsedInTimePeriod", 3, 3},
    {"cORGetAnimEndTime", 2, 2},
    {"getBallEventsForSimTime", 2, 2},
    {"camAddFovFrameFromPos", 3, 19},
    {"camAddTargetFrameFromPos", 2, 19},
    {"camGetFOVAndCenterCoverTwoPlayers", 4, 4},
    {"camGetFOVAndCenterCoverAllPlayers", 4, 19},
    {"camLookAtAllPlayers", 4, 4},
    {"processCamFOVProgressByBallProgress", 6, 6},
    {"camTargetProgressByBallProgress", 6, 6},
    {"$event.setBasicParameters", 3, 3},
    {"$event.addISState", 6, 7},
    {"$event.addAnchorISState", 2, 2},
    {"$event.addAnchorISStateToFitTime", 3, 3},
    {"$event.addToTimeline", 2, 2},
    {"pmGetColAlongLine", 3, 3},
    {"pmGetFurthestAlongLineWithoutCol", 3, 3},
    {"pmGetReroute", 5, 5},
    {"pmGetPosAfterLoco", 5, 5},
    {"pmGetPairedOffsetInfo", 6, 6},
    {"pmGetAngleVariantFor", 4, 4},
    {"pmGetActualAngleForVariant", 4, 4},
    {"pmGetIsPointZoneHere", 1, 1},
    {"pmReplaceBallLandWithCatch", 3, 3},
};
// One byte modulo this count picks the call, so entries past the 256th could not be reached.
// Adding or reordering entries changes which calls an existing input makes.
constexpr size_t kCallCount = sizeof(kCalls) / sizeof(kCalls[0]);

// Each value is pasted between double quotes without escaping, so an entry must not contain a
// quote or a backslash. Index 0 is also what every argument gets once the input has run out.
const char* const kValues[] = {
    "0",          "1",    "2",     "-1",         "3",           "7",           "11",   "12",        "15",
    "16",         "17",   "31",    "32",         "33",          "58",          "95",   "96",        "127",
    "128",        "1111", "-1111", "2147483647", "-2147483648", "99999999999", "1e38", "-1e38",     "nan",
    "inf",        "-inf", "",      "abc",        "0.5",         "-2.5",        "2.5",  "1000000.5", "5 5",
    "1e30 -1e30", "true", "false", "idle",       "TET_Stop",    "1e-42",
};
constexpr size_t kValueCount = sizeof(kValues) / sizeof(kValues[0]);

using MatchFuzz::startOnce;

/// Two unit timelines (ids 0 and 5) with a few events and program entries to edit.
void setUpTimelines(DedavudeZozoroz& manager)
{
   // Timelines left from the input before go first, so every input edits the same starting state.
   manager.clearTimelines();
   // The gap between the ids keeps an id distinct from a position: with two timelines, 5 is an id
   // but not an index.
   for (S32 id : {0, 5})
   {
      GamePlayer unit;
      unit.id = id;
      Timeline* timeline = manager.addUnitTimeline(unit);
      for (S32 k = 0; k < 3; k++)
      {
         TimelineEvent event;
         event.type = k == 2 ? TET_EndTurn : TET_Start;
         event.time = F32(k) * 100.0f;
         timeline->appendEvent(event);
         AnimProgramEvent program;
         program.time = F32(k) * 100.0f;
         // Longer than the 100 between neighbouring entries, so the transition overflow pass has
         // overlaps to work on.
         program.transitionTime = 150.0f;
         // The three flags differ from entry to entry: the first keeps loco and loops, the second
         // continues the previous one and keeps loco, the third has none set.
         program.contPrev = U8(k == 1);
         program.keepLoco = U8(k != 2);
         program.looping = U8(k == 0);
         program.interstateId = k;
         timeline->animProgram.push_back(program);
         MoveKeyframe move;
         move.time = program.time;
         // The same id as the animation entry of this step, so the two programs refer to matching
         // interstates.
         move.interstateId = k;
         move.locoKeyframe = 1;
         timeline->moveProgram.push_back(move);
      }
      timeline->nonSimExact = 1;
      // Falls between the entries at 100 and 200 rather than on one of them.
      timeline->nonSimExactTime = 150.0f;
   }
}
} // namespace

// After the first byte, each call takes one byte for the function, one for the argument count and
// one per argument. The bytes 0, 1, 0, 3 leave both timelines editable and produce
// pmGetPlayerIdForTimeline("-1").
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   DedavudeZozoroz* manager = startOnce();
   setUpTimelines(*manager);
   size_t at = 0;
   // Reads 0 past the end, so a call cut short is still completed, with "0" for its remaining
   // arguments.
   auto next = [&]() -> U32 { return at < size ? data[at++] : 0u; };
   // The first byte: which timelines are being built.
   const U32 building = next();
   // Bit i belongs to timeline i: a first byte of 2 marks only the second one. This follows the
   // setup, which replaces the timelines.
   for (U32 i = 0; i < manager->timelines().size(); i++)
      manager->timelines()[i]->building = (building >> i) & 1u;

   // All $event calls of one input share this object, so states added by one call are still there
   // when a later one puts the event on a timeline.
   std::string script = "$event = new ScriptTimelineEvent();\n";
   // Checking for remaining bytes stops the padding zeros from adding calls to the first table
   // entry, and the cap of 24 bounds the script's length.
   for (int calls = 0; calls < 24 && at < size; calls++)
   {
      const Call& call = kCalls[next() % kCallCount];
      const int span = call.maxArgs - call.minArgs + 1;
      // For pmGetAnimDuration, with 4 to 5 arguments, the span is 2 and a byte of 7 gives 4 + 1 =
      // 5. A fixed count has a span of 1 but still uses up its byte.
      const int count = call.minArgs + int(next() % U32(span));
      script += call.name;
      script += "(";
      for (int a = 0; a < count; a++)
      {
         script += a ? ", \"" : "\"";
         // Numbers are passed as quoted strings too, so converting them is left to the called
         // function.
         script += kValues[next() % kValueCount];
         script += "\"";
      }
      script += ");\n";
   }
   script += "$event.delete();\n";
   // The calls run as one script in input order, so each sees the edits made by those before it.
   Con::evaluateScript(script.c_str());
   // The register functions in the call table can change the animation tables, so these are reset
   // before the next input.
   resetAnimTables();
   return 0;
}
