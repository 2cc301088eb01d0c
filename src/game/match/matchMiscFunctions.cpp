// Smaller script functions of the match: frame lists for animation scripts, team definitions and
// colours, ticker data, terrain clearing and a random wall, a few switches and debug helpers, the
// camera shake, clean-up of level datablocks and the encounter view's coordinates.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "game/encounter/encounter.h"
#include "game/encounter/levelPreparation.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/matchDebugRenderHook.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"
#include "math/mathTypes.h"
#include "util/valueTicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

using LevelPrep::floatArgument;
using LevelPrep::intArgument;

namespace
{
/// The largest result text a frame list may take; the console's return buffer holds it.
const U32 kFrameTextLimit = 28000;

/// Appends " <item>" (no blank before the first) unless the text would pass the limit.
bool appendItem(std::string& text, const char* item)
{
   // The limit counts the joining blank, so with 27995 characters held a 4-character item still
   // fits at exactly 28000 and a 5-character one is refused. A refused item leaves the text as it
   // was.
   const size_t grown = text.length() + (text.empty() ? 0 : 1) + std::strlen(item);
   if (grown > kFrameTextLimit)
      return false;
   if (text.length())
      text += ' ';
   text += item;
   return true;
}

/// A number written whole (no field cuts it), with the given decimals.
void appendNumber(std::string& text, F32 value, S32 decimals)
{
   // The longest F32 has 39 digits before the point. With sign, point, three decimals and
   // terminator that is 45 bytes, so nothing is cut. The result of appendItem is dropped here, so
   // callers check for room first.
   char number[64];
   std::snprintf(number, sizeof(number), "%.*f", decimals, double(value));
   appendItem(text, number);
}
} // namespace

// Counting starts at 1, so the list holds one item fewer than the number given: 7 and 4 return "7
// 7 7", and 1 or less returns an empty text.
ConsoleFunction(frameReplicate, const char*, 3, 3, "")
{
   std::string text;
   const S32 n = intArgument(argv[2]);
   for (S32 i = 1; i < n; i++)
      if (!appendItem(text, argv[1]))
         break;
   return Con::cstringToReturnBuffer(text.c_str());
}

// Lists the values from the start up to, but not including, the end, then adds the end exactly as
// the script wrote it. The arguments 0, 1 and 0.25 give "0.00 0.25 0.50 0.75 1".
ConsoleFunction(getFrameStringFor, const char*, 4, 4, "")
{
   const F32 start = floatArgument(argv[1]), end = floatArgument(argv[2]), step = floatArgument(argv[3]);
   std::string text;
   // A step of 0 never reaches the end: the list is the start and the end.
   if (step == 0.0f)
      appendNumber(text, start, 2);
   else
      for (S32 i = 0;; i++)
      {
         // Worked out from the index instead of by repeated adding, so rounding errors do not pile
         // up over a long list.
         const F32 t = start + step * F32(i);
         // The comparison turns round with the sign of the step. A step leading away from the end,
         // such as 0 to 10 by -1, stops at once and leaves just the end value.
         if (step > 0.0f ? t >= end : t <= end)
            break;
         // Keeps room for a whole number and its blank. It also ends the loop when the step is too
         // small to reach the end within the text limit.
         if (text.length() + 64 > kFrameTextLimit)
            break;
         appendNumber(text, t, 2);
      }
   appendItem(text, argv[2]);
   return Con::cstringToReturnBuffer(text.c_str());
}

// Writes the given count of values, the last of them at the end value, and then the end once more
// as typed. From 0 to 10 with a count of 3 this gives "0.000 5.000 10.000 10".
ConsoleFunction(getTimedFrameStringFor, const char*, 4, 5, "")
{
   const F32 start = floatArgument(argv[1]), end = floatArgument(argv[2]);
   // With at least one value, d is 0 only for a count of 1, and that single value never reaches
   // the divisions below because index 0 is left at the start.
   const S32 count = std::max(intArgument(argv[3]), 1);
   const bool quadratic = argc > 4 && strcasecmp(argv[4], "QUADRATIC") == 0;
   const F32 c = end - start, d = F32(count - 1);
   std::string text;
   for (S32 i = 0; i < count && text.length() + 64 <= kFrameTextLimit; i++)
   {
      F32 value = start;
      if (i > 0)
      {
         if (!quadratic)
            value = start + c * F32(i) / d;
         else
         {
            // Here u runs from 0 to 2: the first half speeds up, the second slows down, and both
            // meet halfway at u = 1. From 0 to 10 with a count of 5 the values are 0, 1.25, 5,
            // 8.75 and 10.
            const F32 u = F32(i) / (d / 2.0f);
            value = u < 1.0f ? start + c / 2.0f * u * u : start - c / 2.0f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
         }
      }
      appendNumber(text, value, 3);
   }
   appendItem(text, argv[2]);
   return Con::cstringToReturnBuffer(text.c_str());
}

// --- team definitions and colours ------------------------------------------------------------------------

namespace
{
/// The kinds of the ten named slots in argument order; 0 marks the spectator slot.
const S32 kSlotKinds[10] = {1, 2, 13, 14, 15, 16, 0, 3, 17, 18};

// A null name, or one the lookup finds no TeamDef for, falls back to BlueTeamDef. The result is
// still null if that lookup fails too.
TeamDef* teamDefNamed(StringTableEntry name)
{
   if (name)
      if (TeamDef* definition = Sim::lookupObjectOf<TeamDef>(name))
         return definition;
   return Sim::lookupObjectOf<TeamDef>("BlueTeamDef");
}

/// A component of the team's colour: its definition's main colour, else the fallbacks.
F32 teamColourPart(S32 kind, S32 part)
{
   // Without a manager each component reads 0, which is black. Part 0 is red, part 1 green, and
   // any other number gives blue.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return 0.0f;
   const ColorF colour = manager->getTeamColour(kind);
   return part == 0 ? colour.red : part == 1 ? colour.green : colour.blue;
}
} // namespace

// Takes either two names or all ten. The registration lets counts in between through, so they are
// turned away here before a slot has changed.
ConsoleFunction(setTeamDefs, void, 3, 11, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   if (argc != 3 && argc != 11)
   {
      Con::errorPrintf("Incorrect number of arguments!");
      return;
   }
   StringTableEntry* names = manager->teamDefNames;
   // Interned names outlast the argument strings of this call, which matters because the manager
   // keeps the pointers.
   names[0] = gInternTable->intern(argv[1]);
   names[1] = gInternTable->intern(argv[2]);
   if (argc == 11)
      for (S32 i = 2; i < 10; i++)
         names[i] = gInternTable->intern(argv[i + 1]);
   else
   {
      // These fill slots 2 to 6, so the fifth lands in slot 6, the spectator's. Slots 7 to 9 keep
      // the names they had, and the loop below looks those up again.
      const char* defaults[] = {"BlueTeamDef", "OrangeTeamDef", "RoseTeamDef", "LimeTeamDef",
                                "SpectorTeamDef"};
      for (S32 i = 0; i < 5; i++)
         names[i + 2] = gInternTable->intern(defaults[i]);
   }
   // Names and kSlotKinds run in step: slot 2, for instance, sets kind 13. A name that cannot be
   // found still gives its slot the fallback definition of teamDefNamed.
   for (S32 i = 0; i < 10; i++)
   {
      TeamDef* definition = teamDefNamed(names[i]);
      if (kSlotKinds[i] == 0)
         manager->spectatorTeamDef = definition;
      else
         manager->setTeamDef(kSlotKinds[i], definition);
   }
}

// This getter and the five after it hand out one component per call. Kinds 1 and 2 belong to the
// first two names passed to setTeamDefs.
ConsoleFunction(getT1CRed, F32, 1, 1, "")
{
   return teamColourPart(1, 0);
}

ConsoleFunction(getT1CGreen, F32, 1, 1, "")
{
   return teamColourPart(1, 1);
}

ConsoleFunction(getT1CBlue, F32, 1, 1, "")
{
   return teamColourPart(1, 2);
}

ConsoleFunction(getT2CRed, F32, 1, 1, "")
{
   return teamColourPart(2, 0);
}

ConsoleFunction(getT2CGreen, F32, 1, 1, "")
{
   return teamColourPart(2, 1);
}

ConsoleFunction(getT2CBlue, F32, 1, 1, "")
{
   return teamColourPart(2, 2);
}

// --- ticker data, terrain ----------------------------------------------------------------------------------

ConsoleFunction(addTickerData, void, 4, 4, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   // The local reference keeps the record alive while it is filled and handed over, and lets go of
   // it on return.
   StrongRefPtr<TickerValueData<float>> record(new TickerValueData<float>());
   record->name = gInternTable->intern(argv[1]);
   record->repeats = intArgument(argv[2]);
   // Every word between blanks, tabs and newlines is one value; one that is no number reads 0.
   const char* const separators = " \t\n";
   // Leading separators are skipped before the first word and after each one, so runs of blanks
   // yield no empty values: "3  4.5 x" stores 3, 4.5 and 0. A blank text stores no values.
   for (const char* c = argv[3] + std::strspn(argv[3], separators); *c; c += std::strspn(c, separators))
   {
      const size_t length = std::strcspn(c, separators);
      // Parsing stops at the first character that does not fit a number, so a word like "12abc" is
      // stored as 12.
      record->values.push_back(std::strtof(std::string(c, length).c_str(), nullptr));
      c += length;
   }
   manager->registerTickerData(argv[1], record.get());
}

ConsoleFunction(clearTerrain, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (state && state->terrain)
      state->terrain->clearWalls();
}

// Answers with the middle of a randomly drawn wall as text, or an empty text if there is no
// terrain to draw from.
ConsoleFunction(getRandomBlockCenter, const char*, 2, 2, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || !state->terrain)
      return "";
   // Only walls of the asked kind can be drawn; with none the answer is empty instead of endless.
   const bool low = Con::textToBool(argv[1]);
   // Collecting the matching walls first means a single draw is enough, whatever the mix of low
   // and high walls.
   Vector<const WallBase*> kind;
   for (const WallBase* wall : state->terrain->walls)
      if (wall->lowWall == low)
         kind.push_back(wall);
   if (kind.empty())
      return "";
   // The empty case has already returned, so the upper bound is at least 0 and the index stays
   // inside the list.
   const WallBase* wall = kind[U32(randomIntBetween(0, S32(kind.size()) - 1))];
   const RectF& r = wall->worldRect;
   // A rectangle at (100, 40) measuring 20 by 10 gives the centre (110, 45).
   return Con::point2FToArgBuffer(r.point + r.extent * 0.5f);
}

// --- switches and debug
// --------------------------------------------------------------------------------------

ConsoleFunction(canAutosave, bool, 1, 1, "")
{
   // Saving is allowed only while playback is stopped and stands exactly at 0. Without a manager
   // the answer is false.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->playbackTime == 0.0f && !manager->playing;
}

ConsoleFunction(ballCarrierCanRunBackwards, bool, 1, 1, "")
{
   return false;
}

ConsoleFunction(startEditorDumb, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->mInEditor = true;
}

ConsoleFunction(organiseNextFreeId, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->recomputeNextObjectId();
}

ConsoleFunction(clearSpawnPlans, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->clearAIRecords();
}

ConsoleFunction(saveTurnStartExecInfos, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->saveTurnStartExecInfos();
}

// Acts on the units of the current turn state, not on the stored turn-start state.
ConsoleFunction(sendUnitsToStartOfTurn0, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (TurnState* state = manager ? manager->getTurnState() : nullptr)
      state->startTurnForUnits(0.0f);
}

ConsoleFunction(debugClearOnlyTickPlayer, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->debugOnlyTickOn = false;
}

ConsoleFunction(testRecent, void, 1, 1, "")
{
   Con::errorPrintf("YES I AM RECENT");
}

// Returns the setting after the flip. False can therefore also mean that no manager exists.
ConsoleFunction(toggleViewAllSplits, bool, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return false;
   manager->showAllSplits = !manager->showAllSplits;
   return manager->showAllSplits;
}

// This is a plain flag, not a counter: one call of unsuspendGraphicsRefresh ends any number of
// suspends.
ConsoleFunction(suspendGraphicsRefresh, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->graphicsRefreshSuspended = true;
}

ConsoleFunction(unsuspendGraphicsRefresh, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->graphicsRefreshSuspended = false;
}

// The gathered list is local and dropped on return, so the call merely exercises gatherAll on the
// current turn state.
ConsoleFunction(crash2, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (TurnState* state = manager ? manager->getTurnState() : nullptr)
   {
      Vector<ObjectBase*> everything;
      state->gatherAll(everything, nullptr, 0);
   }
}

// --- camera shake
// -------------------------------------------------------------------------------------------

void DedavudeZozoroz::addCameraShake(F32 amount, const Point2F& position)
{
   // Shakes add up to a ceiling of 50, so 45 plus 10 becomes 50. The position is not blended: the
   // newest shake replaces it.
   cameraShake = std::min(cameraShake + amount, 50.0f);
   cameraShakePosition = position;
}

// Scripts may leave out both arguments. Such a call adds no strength but still moves the shake
// position to the origin.
DefineEngineMethodWithLimits(DedavudeZozoroz, addCameraShake, void, (float amount, Point2F pos),
                             (0.0f, Point2F(0.0f, 0.0f)), 2, 4, "")
{
   object->addCameraShake(amount, pos);
}

// --- datablocks
// ---------------------------------------------------------------------------------------------

namespace
{
// Compares by pointer. A null state counts as not using the datablock, so callers can pass states
// that may not exist.
bool stateUses(const TurnState* state, const GamePlayerData* datablock)
{
   if (state)
      for (const GamePlayer* unit : state->units)
         if (unit->dataBlock == datablock)
            return true;
   return false;
}
} // namespace

// Deletes the player datablocks that are neither global nor in use and returns how many went.
// Those in use are reported and stay in the list.
S32 DedavudeZozoroz::deleteNonGlobalPlayerDBs()
{
   S32 deleted = 0;
   // Running backwards means erase shifts only entries already visited. The test comes before the
   // decrement, so an empty list is skipped although the index is unsigned.
   for (U32 i = mPlayerDataList.size(); i-- > 0;)
   {
      GamePlayerData* datablock = mPlayerDataList[i];
      if (datablock->isGlobalDB)
         continue;
      // A datablock a unit of a match state still points at stays, or that unit would dangle.
      bool used = stateUses(mTurnState, datablock) || stateUses(mTurnStartState, datablock) ||
                  stateUses(mEditorTurnState, datablock) || stateUses(mReplayCheckState, datablock);
      // Units are also held by the turn-start snapshots and the encounter's entries, so both must
      // be searched before deleting. An entry may have no unit.
      for (const TurnStartSnapshot& snapshot : mTurnStartSnapshots)
         used = used || stateUses(snapshot.state, datablock);
      if (mEncounter)
         for (const UnitEntry* entry : mEncounter->unitEntries)
            used = used || (entry->unit && entry->unit->dataBlock == datablock);
      if (used)
      {
         Con::errorPrintf("deleteNonGlobalPlayerDBs: %s is used by a unit of the match, kept",
                          datablock->getName() ? datablock->getName() : "");
         continue;
      }
      // Taken off the list before it is freed, so the list never holds a pointer to a deleted
      // datablock.
      mPlayerDataList.erase(i);
      // A registered object has to leave through deleteObject, which also unregisters it. One that
      // was never registered is simply deleted.
      if (datablock->isProperlyAdded())
         datablock->deleteObject();
      else
         delete datablock;
      deleted++;
   }
   return deleted;
}

ConsoleFunction(deleteNonGlobalPlayerDBs, void, 1, 1, "")
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->deleteNonGlobalPlayerDBs();
}

// --- the encounter's block grid ---------------------------------------------------------------------------

ConsoleMethod(DedavudeZozoroz, countNBlocks, S32, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   return encounter ? S32(encounter->blockGrid.size()) : 0;
}

ConsoleMethod(DedavudeZozoroz, randomizeWalls, void, 2, 2, "")
{
   if (Encounter* encounter = object->getEncounter())
      encounter->randomizeBlockWalls();
}

// --- the encounter view
// -------------------------------------------------------------------------------------

bool (*gEncounterViewOriginHook)(Point2F& viewPosition, Point2F& renderOffset) = nullptr;

void (*gAddDebugRenderHookHook)(const MatchDebugRenderHook& hook) = nullptr;

// With no hook installed the request is dropped, not kept for later.
void addDebugRenderHook(const MatchDebugRenderHook& hook)
{
   if (gAddDebugRenderHookHook)
      gAddDebugRenderHookHook(hook);
}

ConsoleMethod(DedavudeZozoroz, encounterPositionToWorldPosition, const char*, 4, 4, "")
{
   (void)object;
   const F32 x = std::strtof(argv[2], nullptr), y = std::strtof(argv[3], nullptr);
   // This is the answer when no view hook is set or the hook returns false: the input unscaled,
   // with z at 0.
   Point3F world(x, y, 0.0f);
   Point2F view, offset;
   // One encounter unit is a tenth of a world unit, and y is flipped. With view (5, 5), offset (1,
   // 1) and input (20, 30) the result is (6, 1, 0).
   if (gEncounterViewOriginHook && gEncounterViewOriginHook(view, offset))
      world.set(view.x - offset.x + x * 0.1f, view.y - offset.y - y * 0.1f, 0.0f);
   char* buffer = Con::reserveReturnBuffer(96);
   std::snprintf(buffer, 96, "%g %g %g", double(world.x), double(world.y), double(world.z));
   return buffer;
}
