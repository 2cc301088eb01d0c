// The script face of encounters: the ScriptEncounter methods that manage an encounter's life,
// answer queries about it, keep its multiplayer command list and act on the units of a team, and
// the console functions that rewrite encounter files.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "console/stringStack.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using LevelPrep::floatArgument;
using LevelPrep::intArgument;

namespace
{
const char* rectText(const RectF& rect)
{
   // The order is position, then size: a zone at (10, 20) that is 4 wide and 6 high gives 10, 20,
   // 4, 6.
   return Con::fourFloatsToArgBuffer(rect.point.x, rect.point.y, rect.extent.x, rect.extent.y);
}

/// The units of the encounter's entries whose team is the given one.
template<class Visit> void forUnitsOfTeam(Encounter& encounter, S32 team, Visit visit)
{
   // The visitor can use entry.unit without a null check, as entries without a unit are passed
   // over. It must not add or remove entries, because the loop is walking that list.
   for (UnitEntry* entry : encounter.unitEntries)
      if (entry->unit && entry->unit->team == team)
         visit(*entry);
}

/// Removes every turn-boundary order from the entry's first plan: edges and stacks in order, each
/// stack's orders from the last. The plan's own turn-boundary position forgets a removed order.
void removeTurnBoundaryOrders(UnitEntry& entry)
{
   Plan* plan = entry.plans.empty() ? nullptr : entry.plans[0].get();
   if (!plan)
      return;
   // The stack index advances only when the stack survives. If stacks A, B, C lose B at index 1, C
   // takes its place and is looked at next.
   for (PlanEdge* edge : plan->edges)
      for (U32 s = 0; s < edge->stacks.size();)
      {
         OrderStack* stack = edge->stacks[s];
         bool stackGone = false;
         // Going from the last order down keeps the lower indices valid after a removal. The loop
         // also ends once the stack is gone, because the stack pointer can't be used after that.
         for (S32 o = S32(stack->orders.size()) - 1; o >= 0 && !stackGone; o--)
         {
            Order* order = stack->orders[U32(o)];
            if (order->type != OT_TurnBoundaryOrder)
               continue;
            // Cleared before removeOrder runs, while the pointer can still be compared and before
            // it could refer to a removed order.
            if (plan->turnBoundary.order == order)
            {
               plan->turnBoundary.order = nullptr;
               plan->turnBoundary.stack = nullptr;
               plan->turnBoundary.edge = nullptr;
            }
            // removeOrder takes its target as a selection, so one is built by hand with the plan,
            // unit id, edge, stack and order filled in.
            PlanSelection selection;
            selection.setPlan(plan);
            selection.unitId = entry.unit->id;
            selection.edge = edge;
            selection.stack = stack;
            selection.order = order;
            // Removing an order can take its stack along. A drop in the edge's stack count is how
            // this loop finds out, without touching the stack itself.
            const U32 stacksBefore = edge->stacks.size();
            plan->removeOrder(selection, true);
            stackGone = edge->stacks.size() < stacksBefore;
         }
         if (!stackGone)
            s++;
      }
}

/// The entry's first plan keeps its first edge, without order stacks: the unit stands at its start
/// with no orders. The plan's pivot, highlight and turn-boundary position and the editor's
/// selections let go of what is deleted.
void cutBackFirstPlan(UnitEntry& entry)
{
   if (entry.plans.empty())
      return;
   // Later plans of the entry are left as they are; only the first is cut back.
   Plan* plan = entry.plans[0];
   plan->deleteEdgesBeyond(1);
   // All three pointers are cleared without checking where they point, since the edges beyond the
   // first are gone and the stacks of the first go below.
   plan->turnBoundary.edge = nullptr;
   plan->turnBoundary.stack = nullptr;
   plan->turnBoundary.order = nullptr;
   if (plan->edges.empty())
      return;
   PlanEditor* editor = PlanEditor::mainThreadEditor();
   // The editor, when there is one, must forget a stack before it is deleted, or its selections
   // would refer to freed memory.
   for (OrderStack* stack : plan->edges[0]->stacks)
   {
      if (editor)
         editor->forgetStack(stack);
      delete stack;
   }
   // The loop deleted the stacks but left their pointers in the vector, so it has to be emptied as
   // well.
   plan->edges[0]->stacks.clear();
}

bool validCommandIndex(const Encounter& encounter, S32 index, const char* command)
{
   // The count itself is out of range: with three commands, 0 to 2 pass and 3 is refused with the
   // message.
   if (index >= 0 && index < encounter.mpCommandCount)
      return true;
   Con::errorPrintf("ScriptEncounter::%s - no multiplayer command %d (the list holds %d)", command, index,
                    encounter.mpCommandCount);
   return false;
}

/// Loads the file into a new encounter; null (with the reader's error line) when it is damaged or
/// cannot be opened.
StrongRefPtr<Encounter> loadFresh(const char* path)
{
   // The strong reference releases the partly filled encounter when loading fails, so the early
   // return needs no clean-up.
   StrongRefPtr<Encounter> encounter(new Encounter());
   if (!encounter->loadFrom(path, false, false))
      return nullptr;
   return encounter;
}

// Which change rewriteEncounterFile makes between loading and saving. Copy leaves units and zones
// alone, Reverse swaps teams 1 and 2, and Strip drops all units and most kinds of zone.
enum class FileRewrite
{
   Copy,
   Reverse,
   Strip,
};

/// copyEncounter, reverseEncounter and stripEncounter: the source loaded into a fresh encounter,
/// changed, saved to the destination. Nothing of the running match is touched.
void rewriteEncounterFile(S32 argc, const char** argv, FileRewrite rewrite)
{
   // As in other console functions, argv[0] is the function's name, so the source is argv[1], the
   // destination argv[2] and an optional new header argv[3]. A source that fails to load leaves
   // the destination unwritten.
   StrongRefPtr<Encounter> encounter = loadFresh(argv[1]);
   if (!encounter)
      return;
   // Four arguments, counting the function name, mean that a header was given. With three the
   // loaded header is saved unchanged.
   if (argc == 4)
      encounter->header = gInternTable->intern(argv[3], true);
   if (rewrite == FileRewrite::Reverse)
   {
      // Subtracting from 3 swaps the sides: 3 - 1 = 2 and 3 - 2 = 1. Units of other teams are
      // filtered out first, as team 3 would become 0.
      for (UnitEntry* entry : encounter->unitEntries)
         if (entry->unit && (entry->unit->team == 1 || entry->unit->team == 2))
            entry->unit->team = 3 - entry->unit->team;
   }
   else if (rewrite == FileRewrite::Strip)
   {
      // The unit goes first, while its entry still points to it, then the entry. The vector is
      // cleared afterwards because it still holds the deleted addresses.
      for (UnitEntry* entry : encounter->unitEntries)
      {
         if (entry->unit)
            entry->unit->deleteSelf();
         delete entry;
      }
      encounter->unitEntries.clear();
      // Walked from the last: the kept zones end up in reverse order.
      Vector<GameTrigger*> kept;
      // Zones whose names start with "gameZone" or "power", in any case, survive. An unnamed
      // trigger is read as an empty name and so is deleted.
      for (U32 i = encounter->triggers.size(); i-- > 0;)
      {
         GameTrigger* trigger = encounter->triggers[i];
         const char* name = trigger->name ? trigger->name : "";
         if (strncasecmp(name, "gameZone", 8) == 0 || strncasecmp(name, "power", 5) == 0)
            kept.push_back(trigger);
         else
            delete trigger;
      }
      // Replacing the whole list also drops the pointers to the triggers deleted in the loop.
      encounter->triggers = kept;
   }
   encounter->saveTo(argv[2]);
}
} // namespace

// --- life and settings -------------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, newEncounter, void, 2, 2, "")
{
   object->newEncounter();
}

ConsoleMethod(ScriptEncounter, loadEncounter, void, 3, 3, "")
{
   const char* path = argv[2];
   // A missing file and a damaged one end differently: here the object is given a new empty
   // encounter, while a failed load further down keeps the one it had.
   if (!Korvex::FS::fileExists(Korvex::Path(path)))
   {
      Con::errorPrintf("[DEV] Encounter does not exist at %s!", path);
      object->newEncounter();
      return;
   }
   // A damaged file is refused whole: the encounter the object had stays.
   StrongRefPtr<Encounter> encounter(new Encounter());
   // Loading goes into a separate encounter, so a failure halfway can't leave the current one
   // partly overwritten.
   if (!encounter->loadFrom(path, false, false))
   {
      Con::errorPrintf("ScriptEncounter::loadEncounter - %s refused, the current encounter is kept", path);
      return;
   }
   object->setEncounter(encounter);
   // Must follow setEncounter, which empties the zone list and makes the new triggers the ones
   // that are scanned.
   object->rebuildEntryPointZones();
}

ConsoleMethod(ScriptEncounter, actuallyLoad, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!encounter)
      return;
   if (!manager)
   {
      Con::errorPrintf("ScriptEncounter::actuallyLoad - no match manager");
      return;
   }
   // Changed only after both the encounter and the manager are known to exist, so a failed call
   // leaves the flag as it was.
   object->notHandedOver = 0;
   manager->loadFromEncounter(encounter);
   // The scenery the new turn uses gets its prefab types, the display takes them on its next pass.
   manager->updateActiveScenery(true);
}

ConsoleMethod(ScriptEncounter, saveEncounter, void, 3, 3, "")
{
   if (Encounter* encounter = object->getEncounter())
      encounter->saveTo(argv[2]);
   else
      Con::errorPrintf("ScriptEncounter->saveEncounter: failed no encounter loaded");
}

ConsoleMethod(ScriptEncounter, dignify, void, 2, 2, "")
{
   if (!object->getEncounter())
      return;
   // Whoever took the encounter holds its own reference; ours goes.
   object->setEncounter(nullptr);
   object->notHandedOver = 0;
}

ConsoleMethod(ScriptEncounter, setHeader, void, 3, 3, "")
{
   // The header keeps an interned string, because the argument text belongs to the console call
   // and need not outlast it.
   if (Encounter* encounter = object->getEncounter())
      encounter->header = gInternTable->intern(argv[2], true);
}

ConsoleMethod(ScriptEncounter, setTurnStartAndLength, void, 4, 4, "")
{
   if (Encounter* encounter = object->getEncounter())
   {
      // Both values are read as integers before they are stored as floats, so a fraction can't be
      // set through this method.
      encounter->turnStart = F32(intArgument(argv[2]));
      encounter->turnLength = F32(intArgument(argv[3]));
   }
}

ConsoleMethod(ScriptEncounter, resetSomeDataWhichMightFixMyProblem, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("ScriptEncounter: no enc");
      return;
   }
   encounter->turnStart = encounter->turnLength = encounter->randomSeed = 0.0f;
   encounter->turnStarts.clear();
   encounter->mpCommandCount = 0;
}

// --- queries -----------------------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, getNTriggers, S32, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   return encounter ? S32(encounter->triggers.size()) : 0;
}

namespace
{
// Prints the reason for a failure itself, either no encounter or no such trigger, so its callers
// just return an empty string on null.
GameTrigger* namedTrigger(ScriptEncounter* object, const char* name)
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
   {
      Con::errorPrintf("No encounter loaded");
      return nullptr;
   }
   GameTrigger* trigger = encounter->findTrigger(name);
   if (!trigger)
      Con::errorPrintf("No trigger named: %s", name);
   return trigger;
}

const char* segmentText(const Point2F& a, const Point2F& b)
{
   // The text must outlive this function, so it goes into a console return buffer and not a local
   // array. Four %g numbers of at most 12 characters, three spaces and the terminator need 52 of
   // the 64 bytes.
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, "%g %g %g %g", F64(a.x), F64(a.y), F64(b.x), F64(b.y));
   return buffer;
}
} // namespace

ConsoleMethod(ScriptEncounter, getTriggerByName, const char*, 3, 3, "")
{
   GameTrigger* trigger = namedTrigger(object, argv[2]);
   return trigger ? rectText(trigger->rect) : "";
}

ConsoleMethod(ScriptEncounter, getTriggerCenter, const char*, 3, 3, "")
{
   GameTrigger* trigger = namedTrigger(object, argv[2]);
   if (!trigger)
      return "";
   const RectF& r = trigger->rect;
   // Half the size is added to the corner: position (10, 20) with size (4, 6) has its centre at
   // (12, 23).
   return Con::point2FToArgBuffer(Point2F(r.point.x + r.extent.x / 2.0f, r.point.y + r.extent.y / 2.0f));
}

ConsoleMethod(ScriptEncounter, getLongestTriggerEdge, const char*, 3, 3, "")
{
   GameTrigger* trigger = namedTrigger(object, argv[2]);
   if (!trigger)
      return "";
   Point2F a, b;
   trigger->getLongestEdge(a, b);
   return segmentText(a, b);
}

ConsoleMethod(ScriptEncounter, getTriggerInternalLongLine, const char*, 3, 3, "")
{
   GameTrigger* trigger = namedTrigger(object, argv[2]);
   if (!trigger)
      return "";
   Point2F a, b;
   trigger->getInternalLongLine(a, b);
   return segmentText(a, b);
}

ConsoleMethod(ScriptEncounter, getEPZCount, F32, 2, 2, "")
{
   if (!object->getEncounter())
   {
      Con::errorPrintf("No encounter loaded");
      return 0.0f;
   }
   // Counts the list made by the last rebuild and does not scan the triggers again, so a trigger
   // added since then is not included.
   return F32(object->entryPointZones.size());
}

ConsoleMethod(ScriptEncounter, getEPZ, const char*, 3, 3, "")
{
   if (!object->getEncounter())
   {
      Con::errorPrintf("No encounter loaded");
      return "";
   }
   S32 index = intArgument(argv[2]);
   // The size is cast to signed so that a negative index compares correctly. Negative indices end
   // in the same message as those past the end.
   if (index < 0 || index >= S32(object->entryPointZones.size()))
   {
      Con::errorPrintf("EPZ index too high");
      return "";
   }
   return rectText(object->entryPointZones[U32(index)]->rect);
}

ConsoleMethod(ScriptEncounter, getNUnitsForTeam, S32, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   S32 count = 0;
   if (encounter)
      forUnitsOfTeam(*encounter, intArgument(argv[2]),
                     [&](UnitEntry& entry) { count += entry.unit->alive ? 1 : 0; });
   return count;
}

ConsoleMethod(ScriptEncounter, getUnitValueForTeam, F32, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   F32 value = 0.0f;
   if (encounter)
      forUnitsOfTeam(*encounter, intArgument(argv[2]),
                     [&](UnitEntry& entry)
                     {
                        // A unit without a datablock has no cost to read and adds nothing, as does
                        // a dead one.
                        if (entry.unit->alive && entry.unit->dataBlock)
                           value += F32(entry.unit->dataBlock->multiplayerCost);
                     });
   return value;
}

// --- the multiplayer command list --------------------------------------------------------------------------

namespace
{
// Reports a missing encounter under the calling method's name, so the callers add no message of
// their own.
Encounter* commandListOf(ScriptEncounter* object, const char* command)
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      Con::errorPrintf("ScriptEncounter::%s - no encounter", command);
   return encounter;
}
} // namespace

ConsoleMethod(ScriptEncounter, pushMPCommand, void, 3, 3, "")
{
   if (Encounter* encounter = commandListOf(object, "pushMPCommand"))
      encounter->pushMPCommand(argv[2]);
}

ConsoleMethod(ScriptEncounter, getMPCommand, const char*, 3, 3, "")
{
   Encounter* encounter = commandListOf(object, "getMPCommand");
   S32 index = intArgument(argv[2]);
   // The encounter is tested first, which keeps the index check from reading through null and
   // limits the output to one message.
   if (!encounter || !validCommandIndex(*encounter, index, "getMPCommand"))
      return "";
   // A slot inside the range can still be null, and script gets an empty string for it.
   return encounter->mpCommands[index] ? encounter->mpCommands[index] : "";
}

ConsoleMethod(ScriptEncounter, setMPCommand, void, 4, 4, "")
{
   Encounter* encounter = commandListOf(object, "setMPCommand");
   S32 index = intArgument(argv[2]);
   // Replaces an existing command only. An index equal to the count is refused, so the list grows
   // through pushMPCommand.
   if (encounter && validCommandIndex(*encounter, index, "setMPCommand"))
      encounter->mpCommands[index] = gInternTable->intern(argv[3], true);
}

ConsoleMethod(ScriptEncounter, removeMPCommand, void, 3, 3, "")
{
   Encounter* encounter = commandListOf(object, "removeMPCommand");
   S32 index = intArgument(argv[2]);
   if (!encounter || !validCommandIndex(*encounter, index, "removeMPCommand"))
      return;
   // The last command fills the gap, so the order is not kept: removing index 1 from A, B, C, D
   // leaves A, D, C. Removing the last one copies it onto itself and then clears it. A script that
   // removes while looping has to look at the same index again.
   encounter->mpCommandCount--;
   encounter->mpCommands[index] = encounter->mpCommands[encounter->mpCommandCount];
   encounter->mpCommands[encounter->mpCommandCount] = nullptr;
}

ConsoleMethod(ScriptEncounter, clearMPCommands, void, 2, 2, "")
{
   // Setting the count to 0 is enough to empty the list, since validCommandIndex checks against
   // the count; the slots themselves are not touched.
   if (Encounter* encounter = object->getEncounter())
      encounter->mpCommandCount = 0;
   else
      Con::errorPrintf("ScriptEncounter, clearMPCommands: no enc");
}

ConsoleMethod(ScriptEncounter, getNMPCommands, S32, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   return encounter ? encounter->mpCommandCount : 0;
}

// --- units of a team ---------------------------------------------------------------------------------------

ConsoleMethod(ScriptEncounter, deletePlans, void, 2, 2, "")
{
   if (Encounter* encounter = object->getEncounter())
      encounter->releaseAllPlans();
}

ConsoleMethod(ScriptEncounter, deletePlansForTeam, void, 3, 3, "")
{
   // Unlike deletePlans, which acts on the whole encounter, this keeps the first edge of each
   // first plan, so the unit still has its starting place.
   if (Encounter* encounter = object->getEncounter())
      forUnitsOfTeam(*encounter, intArgument(argv[2]), cutBackFirstPlan);
}

ConsoleMethod(ScriptEncounter, removeTBOSForTeam, void, 3, 3, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   forUnitsOfTeam(*encounter, intArgument(argv[2]), removeTurnBoundaryOrders);
}

ConsoleMethod(ScriptEncounter, removeSplits, void, 2, 2, "")
{
   if (Encounter* encounter = object->getEncounter())
      encounter->splitPlans.clear();
}

ConsoleMethod(ScriptEncounter, makeTeamSideUnits, void, 3, 3, "")
{
   // The whole name string is replaced, so whatever the unit's earlier one held is lost.
   if (Encounter* encounter = object->getEncounter())
      forUnitsOfTeam(*encounter, intArgument(argv[2]),
                     [](UnitEntry& entry)
                     { entry.unit->nameString = gInternTable->intern("none*0*sideUnit"); });
}

ConsoleMethod(ScriptEncounter, makeCivsInvulerableAndRemovePlans, void, 2, 2, "")
{
   Encounter* encounter = object->getEncounter();
   if (!encounter)
      return;
   // The comparison below is between pointers, not characters. It relies on datablock names being
   // interned in the same table, where equal strings share one address.
   StringTableEntry civilian = gInternTable->intern("Civilian");
   for (UnitEntry* entry : encounter->unitEntries)
   {
      if (!entry->unit || !entry->unit->dataBlock || entry->unit->dataBlock->getName() != civilian)
         continue;
      // Chosen by datablock, not by team, so civilians on any team get the name and lose their
      // orders.
      entry->unit->nameString = gInternTable->intern("none*0*sideUnitInvincible");
      cutBackFirstPlan(*entry);
   }
}

ConsoleMethod(ScriptEncounter, replaceDBTextForUnit, void, 4, 4, "")
{
   Encounter* encounter = object->getEncounter();
   GamePlayer* unit = encounter ? encounter->findUnit(intArgument(argv[2])) : nullptr;
   if (!unit)
      return;
   // A unit without a datablock, or with an unnamed one, passes an empty string to the script
   // function instead of null.
   const char* current = unit->dataBlock && unit->dataBlock->getName() ? unit->dataBlock->getName() : "";
   // The script receives the given text and the current datablock name and answers with a name.
   // That name is then looked up in the match manager, so a missing manager also ends in the
   // message below.
   const char* made = Con::executeFunction2("createDBForEncLoad", argv[3], current);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   GamePlayerData* datablock = manager && made ? manager->findPlayerData(made) : nullptr;
   // The unit keeps its datablock when the script made none that the manager knows.
   if (!datablock)
   {
      Con::errorPrintf("ScriptEncounter::replaceDBTextForUnit - no unit datablock named %s",
                       made ? made : "");
      return;
   }
   unit->dataBlock = datablock;
}

// --- encounter files ---------------------------------------------------------------------------------------

ConsoleFunction(copyEncounter, void, 3, 4, "")
{
   rewriteEncounterFile(argc, argv, FileRewrite::Copy);
}

ConsoleFunction(reverseEncounter, void, 3, 4, "")
{
   rewriteEncounterFile(argc, argv, FileRewrite::Reverse);
}

ConsoleFunction(stripEncounter, void, 3, 4, "")
{
   rewriteEncounterFile(argc, argv, FileRewrite::Strip);
}

ConsoleFunction(readEncHeader, const char*, 2, 2, "")
{
   return Encounter::readHeader(argv[1]);
}

ConsoleFunction(writeEncHeader, void, 3, 3, "")
{
   // The whole encounter is read and then saved over the same path just to change its header. If
   // reading fails, the function returns before the save and the file stays as it was.
   StrongRefPtr<Encounter> encounter = loadFresh(argv[1]);
   if (!encounter)
      return;
   encounter->header = gInternTable->intern(argv[2], true);
   encounter->saveTo(argv[1]);
}

// --- other functions ---------------------------------------------------------------------------------------

ConsoleFunction(getActivatedArea, F32, 1, 1, "")
{
   // Asks the match manager's encounter, not that of a ScriptEncounter. Script can tell the cases
   // apart: -1 means no manager, 0 means no encounter or no activated area.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return -1.0f;
   Encounter* encounter = manager->getEncounter();
   return encounter ? encounter->activatedBidArea() : 0.0f;
}

ConsoleFunction(rectCollide, bool, 9, 9, "")
{
   // Two rectangles, each as x, y, width and height: v[0] to v[3] and v[4] to v[7]. The offset of
   // 1 skips the function name in argv[0].
   F32 v[8];
   for (S32 i = 0; i < 8; i++)
      v[i] = floatArgument(argv[i + 1]);
   // The overlap on an axis is the smaller far edge minus the larger near edge. For 0 0 10 10 and
   // 8 0 5 5 this gives 10 - 8 = 2 across and 5 - 0 = 5 down, a hit. Moving the second to x = 10
   // gives 0 across, and rectangles that only touch do not collide.
   F32 overlapX = std::min(v[0] + v[2], v[4] + v[6]) - std::max(v[0], v[4]);
   F32 overlapY = std::min(v[1] + v[3], v[5] + v[7]) - std::max(v[1], v[5]);
   return overlapX > 0.0f && overlapY > 0.0f;
}
