// Console functions of the planning screen that add reaction orders to plans and read the selected
// reaction order's description.

#include "console/console.h"
#include "console/stringStack.h"
#include "game/encounter/encounter.h"
#include "game/encounter/scriptEncounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/editorOrders.h"
#include "game/plans/order.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace
{
S32 argInt(const char* text)
{
   // Base 10 is fixed, so "010" is 10 and not octal 8. Text without a leading number gives 0.
   return S32(std::strtol(text, nullptr, 10));
}

F32 argFloat(const char* text)
{
   return F32(std::strtod(text, nullptr));
}

/// "true" in any letter case, or a number other than 0.
bool argBool(const char* text)
{
   // "TRUE", "1" and "0.5" are true; "false", "yes" and an empty text are false, because they read
   // as the number 0.
   return strcasecmp(text, "true") == 0 || std::strtod(text, nullptr) != 0.0;
}

/// The description from the ten values in the order trigger, specUnitName, zoneName, targetSplit,
/// justWait, float1, action, text, float2, int1.
ReactionData reactionFromArgs(const char* const* args)
{
   ReactionData data;
   data.trigger = argInt(args[0]);
   // Strings are interned, so the order keeps entries of the string table and no pointers into the
   // caller's argument array.
   data.specUnitName = gInternTable->intern(args[1]);
   data.zoneName = gInternTable->intern(args[2]);
   data.targetSplit = gInternTable->intern(args[3]);
   data.justWait = argBool(args[4]);
   data.float1 = argFloat(args[5]);
   data.action = argInt(args[6]);
   data.text = gInternTable->intern(args[7]);
   data.float2 = argFloat(args[8]);
   data.int1 = argInt(args[9]);
   return data;
}

const ReactionOrder* selectedReactionOrder()
{
   // The getters below all go through this and treat null as no reaction order being selected, so
   // none of them touches the selection itself.
   return orderAs<ReactionOrder>(PlanEditor::get().selected.order);
}

const char* formatNumber(const char* format, F64 value)
{
   // Formatted into the console's return buffer and not a local array, because the text has to
   // outlive this call. The same 64 bounds the reservation and the formatting.
   char* buffer = Con::reserveReturnBuffer(64);
   std::snprintf(buffer, 64, format, value);
   return buffer;
}

const char* nameOrNone(StringTableEntry name)
{
   // Null and empty names both read "none". The getters can thereby tell an unset name from no
   // selected reaction order, which gives an empty string.
   return name && name[0] ? name : "none";
}
} // namespace

ConsoleFunction(AddReactionOrder, void, 11, 11, "")
{
   // argv[0] is the function's name, so the ten values start at argv + 1, which is why exactly 11
   // arguments are required.
   addOrderAtEditorSelection(new ReactionOrder(reactionFromArgs(argv + 1)));
}

ConsoleMethod(ScriptEncounter, addReactionOrderAtPlanStart, void, 13, 13, "")
{
   // For a console method argv[0] is the method's name and argv[1] the object, so the unit id is
   // argv[2] and the ten values follow from argv[3], 13 in all.
   const S32 unitId = argInt(argv[2]);
   Encounter* encounter = object->getEncounter();
   UnitEntry* entry = encounter ? encounter->findUnitEntry(unitId) : nullptr;
   if (!entry || !entry->unit)
   {
      Con::errorPrintf("addReactionOrderAtPlanStart: could not find unit with id %i", unitId);
      return;
   }
   // The unit's plans, or the ones its entry keeps before the unit has any.
   Plan* plan = entry->unit->plans.getFirstPlan();
   if (!plan && !entry->plans.empty())
      plan = entry->plans[0];
   // Catches a unit without plans as well as a null first plan in its entry.
   if (!plan)
   {
      Con::errorPrintf("addReactionOrderAtPlanStart: unit %i has no plan", unitId);
      return;
   }
   // The order is created only once the plan is known, so none of the early returns above leaves
   // an allocated order behind.
   plan->addOrderAtStart(new ReactionOrder(reactionFromArgs(argv + 3)));
}

ConsoleFunction(addClearReactionsOrder, void, 1, 1, "")
{
   addOrderAtEditorSelection(new ClearReactionsOrder());
}

ConsoleFunction(selectedOrderIsReactionOrder, bool, 1, 1, "")
{
   return selectedReactionOrder() != nullptr;
}

ConsoleFunction(getSelReactOrderType, const char*, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   return order ? getReactionTriggerName(order->reaction.trigger) : "";
}

ConsoleFunction(getSelReactOrderActionType, const char*, 1, 1, "")
{
   static const char* const names[] = {"SRA_None", "SRA_GoToWhereEnemySeen", "SRA_GoToAI"};
   const ReactionOrder* order = selectedReactionOrder();
   // The action is whatever number the script passed in, since reactionFromArgs does not limit it.
   // The range is checked before it indexes the three names; -1 or 3 gives an empty string.
   if (!order || order->reaction.action < 0 || order->reaction.action > 2)
      return "";
   return names[order->reaction.action];
}

ConsoleFunction(getSelReactOrderInt1, const char*, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   // "%g" keeps six significant digits: 42 prints as 42, but 1234567 prints as 1.23457e+06.
   return order ? formatNumber("%g", F64(order->reaction.int1)) : "";
}

ConsoleFunction(getSelReactOrderFloat1, const char*, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   return order ? formatNumber("%g", F64(order->reaction.float1)) : "";
}

ConsoleFunction(getSelReactOrderFloat2, const char*, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   return order ? formatNumber("%g", F64(order->reaction.float2)) : "";
}

ConsoleFunction(getSelReactOrderString, const char*, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   // The text is handed back as it is: an empty one stays empty and does not become "none" as the
   // names below do.
   return order && order->reaction.text ? order->reaction.text : "";
}

ConsoleFunction(getSelReactOrderSpecUnit, const char*, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   return order ? nameOrNone(order->reaction.specUnitName) : "";
}

ConsoleFunction(getSelReactOrderZone, const char*, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   return order ? nameOrNone(order->reaction.zoneName) : "";
}

ConsoleFunction(getSelReactOrderTargetSplit, const char*, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   return order ? nameOrNone(order->reaction.targetSplit) : "";
}

ConsoleFunction(getSelReactOrderJustWait, bool, 1, 1, "")
{
   const ReactionOrder* order = selectedReactionOrder();
   // False means either that the order does not just wait or that no reaction order is selected;
   // selectedOrderIsReactionOrder tells the two apart.
   return order && order->reaction.justWait;
}
