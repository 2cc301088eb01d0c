/*
 * Implements what all order kinds share: type names, the lifetime of the display tickers, field
 * copying, and default behaviour that lets a plan run straight past an order. An order holds
 * pointers to tickers that are registered with the match manager, so they are swapped or dropped
 * through replaceTicker, which takes the old one out of the manager. Orders are also built and
 * copied on the planner's thread, where makeTicker and copyTo yield null tickers, so code that
 * uses a ticker has to allow for null.
 */
#include "game/plans/order.h"

#include "core/stream/stream.h"
#include "game/encounter/gambitView.h"
#include "game/match/dedavudeZozoroz.h"
#include "util/valueTicker.h"

namespace
{
// Indexed by the type value, so the order must follow the OrderType enum: entry 9 is "OT_COSOrder"
// because OT_COSOrder is 9. A surplus name fails to compile, but a forgotten one only shifts the
// rest and leaves a null at the end.
const char* const kOrderTypeNames[OT_Count] = {
    "OT_SimpleAimOrder",
    "OT_CheckLocationOrder",
    "OT_MoveAimOrder",
    "OT_MoveAimDirectionOrder",
    "OT_CancelMoveAimOrder",
    "OT_DuckOrder",
    "OT_StandOrder",
    "OT_ProneOrder",
    "OT_EOSOrder",
    "OT_COSOrder",
    "OT_PrioritiseEnemyOrder",
    "OT_IgnoreEnemyOrder",
    "OT_UnprioritiseEnemyOrder",
    "OT_ClearPriorityListsOrder",
    "OT_AccuracyOrder",
    "OT_SOSOrder",
    "OT_ReturnToPreviousSplitOrder",
    "OT_ReturnToStartOrder",
    "OT_OnHearSplitInvestigateOrder",
    "OT_OnHearSplitOrder",
    "OT_OnHearEngageOrder",
    "OT_OnHearContinueOrder",
    "OT_TAWOrder",
    "OT_OnLoseSightOrder",
    "OT_MakeAwareOrder",
    "OT_SetPESOrder",
    "OT_AttackEnemyOrder",
    "OT_TargetEnemyOrder",
    "OT_OnHearLookOrder",
    "OT_SetMaxTargetDistanceOrder",
    "OT_SetWalkingOrder",
    "OT_OutOfRangeOrder",
    "OT_TriggerReactionOrder",
    "OT_SpawnerOrder",
    "OT_SplitOrder",
    "OT_RandomDecisionOrder",
    "OT_HackPanelOrder",
    "OT_FocusAimOrder",
    "OT_TAWDeathOrder",
    "OT_IndirectFireOrder",
    "OT_DetonateOrder",
    "OT_SeenEnemyReactionOrder",
    "OT_CannotSelectOrder",
    "OT_WaitUntilZoneClearedOrder",
    "OT_AddIgnoreZoneOrder",
    "OT_ClearIgnoreZonesOrder",
    "OT_TurnBoundaryOrder",
    "OT_CheckLocationOrder2",
    "OT_NormalFOVOrder",
    "OT_FOV180Order",
    "OT_FOV270Order",
    "OT_FOV360Order",
    "OT_MoveAimOrder2",
    "OT_WaitUntilSeeEnemyOrder",
    "OT_AddTargetZoneOrder",
    "OT_DeactivateOrder",
    "OT_ReactivateOrder",
    "OT_MoveAimOrder3",
    "OT_EOAOrder",
    "OT_CancelSideStatusOrder",
    "OT_CanGetBoxesOrder",
    "OT_ActionOrder",
    "OT_SetSpeedOrder",
    "OT_JoinGoActiveGroupOrder",
    "OT_MakeUntargetableOrder",
    "OT_SuicideOrder",
    "OT_AnimateOrder",
    "OT_ReactionOrder",
    "OT_PickUpItemOrder",
    "OT_DropItemOrder",
    "OT_GoToAIEnemyWithinRadiusOrder",
    "OT_ClearReactionsOrder",
    "OT_GambitOrder",
    "OT_MoveAimFocusOrder",
    "OT_PauseIfEngagedOrder",
    "OT_IgnoreGambitOrder",
    "OT_FocusGambitOrder",
    "OT_WaitOrder",
    "OT_EOSAndStopOrder",
    "OT_ExitOrder",
    "OT_RunAwayOrder",
    "OT_UnitAIOrder",
    "OT_MakeSideUnitOrder",
    "OT_IgnoreUnawareEnemiesOrder",
    "OT_CallTurnBreakOrder",
    "OT_SuspendTurnBreakOrder",
    "OT_SwapWithUnitOrder",
    "OT_IKillCivsOrder",
    "OT_IDontKillCivsOrder",
    "OT_ScriptEvalOrder",
    "OT_CancelSideStatusAtTimeOrder",
};
} // namespace

StringTableEntry getOrderTypeName(S32 type)
{
   // The type is signed, so negative values need their own test. 90 is the last value with a name;
   // -1 and 91 both give the empty entry.
   if (type < 0 || type >= OT_Count)
      return gInternTable->emptyEntry();
   return gInternTable->intern(kOrderTypeNames[type], true);
}

// --- construction ------------------------------------------------------------------------------------------

Order::Order() : tooltip(gInternTable->emptyEntry())
{
   // Orders built on the planner's thread get no ticker at all.
   fadeInTicker = makeTicker("OrderFadeIn");
}

Order::~Order()
{
   // The gambit view is edited on the main thread; orders the planner builds are never its order.
   if (!DedavudeZozoroz::isOffMainThread())
      gambitView().forgetOrder(this);
   // An order without tickers, such as one built on the planner's thread, passes through these
   // calls without reaching the manager.
   replaceTicker(targetRotTicker, nullptr);
   replaceTicker(targetScaleTicker, nullptr);
   replaceTicker(lineCycleTicker, nullptr);
   replaceTicker(fadeInTicker, nullptr);
}

ValueTicker<float>* Order::makeTicker(const char* name)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || DedavudeZozoroz::isOffMainThread())
      return nullptr;
   return manager->addValueTicker(name);
}

// Takes the member by reference and overwrites it, so no pointer to the old ticker stays behind in
// the order. The replacement must not be the ticker already held, since that one is given up
// before the store. A null replacement just drops the old one.
void Order::replaceTicker(ValueTicker<float>*& held, ValueTicker<float>* replacement)
{
   if (held)
   {
      // Without a manager there is no list to take the ticker out of, so the order deletes it
      // directly.
      if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
         manager->removeValueTicker(held);
      else
         delete held;
   }
   held = replacement;
}

void Order::setTooltip(const char* value)
{
   // Keeps the table's entry and not the caller's pointer, which lets copyTo pass the tooltip on
   // by plain assignment.
   tooltip = gInternTable->intern(value, true);
}

// --- operations --------------------------------------------------------------------------------------------

void Order::write(Stream&, S32) const {}

void Order::copyTo(Order* other) const
{
   // Copying an order onto itself would do no more than swap its tickers for copies, so it ends
   // here like a null target.
   if (!other || other == this)
      return;
   copyHeader(*other);
   // Overwrites the type even when the other order is of a different class, so afterwards the
   // field need not match the object's class; orderAs tests the class for that reason.
   other->type = type;
   other->holdPlan = holdPlan;
   other->iconIndex = iconIndex;
   other->lineStyle = lineStyle;
   other->targetIconIndex = targetIconIndex;
   other->showSelectionRing = showSelectionRing;
   other->targetDraggable = targetDraggable;
   other->targetRelative = targetRelative;
   other->pickable = pickable;
   other->deletable = deletable;
   other->targetPoint = targetPoint;
   other->targetIsUnit = targetIsUnit;
   other->targetUnitId = targetUnitId;
   other->disablePlanExecution = disablePlanExecution;
   other->emphasiseSelectedLine = emphasiseSelectedLine;
   other->targetIsZone = targetIsZone;
   other->rotateTargetIcon = rotateTargetIcon;
   other->tooltip = tooltip;
   other->indirectFire = indirectFire;
   other->handleLength = handleLength;
   other->targetRectValid = targetRectValid;
   other->targetRect = targetRect;
   other->showText = showText;
   other->text = text;
   other->textPos = textPos;
   other->textColour = textColour;

   // The other's tickers leave the manager; it gets its own copy of each of ours. Tickers are made
   // only on the main thread, so an order copied on the planner's thread gets none.
   DedavudeZozoroz* manager = DedavudeZozoroz::isOffMainThread() ? nullptr : DedavudeZozoroz::instance();
   auto copied = [manager](const ValueTicker<float>* ticker)
   { return manager ? manager->copyValueTicker(ticker) : nullptr; };
   // The copy is made while the argument is evaluated, before replaceTicker gives up the other
   // order's old ticker.
   replaceTicker(other->targetRotTicker, copied(targetRotTicker));
   replaceTicker(other->targetScaleTicker, copied(targetScaleTicker));
   replaceTicker(other->lineCycleTicker, copied(lineCycleTicker));
   replaceTicker(other->fadeInTicker, copied(fadeInTicker));
}

// Makes a plain Order, so a kind has to override it, as OrderKind does, to keep its class. On the
// main thread the constructor's fade-in ticker is taken out again by copyTo in favour of the
// copied one. The caller owns the result.
Order* Order::clone() const
{
   Order* copy = new Order();
   copyTo(copy);
   return copy;
}

void Order::execute(PlanExecInfo&, GamePlayer*) {}

bool Order::isFinished(PlanExecInfo&, GamePlayer*)
{
   // holdPlan starts as false, so an order that does not set it is finished at once and execution
   // moves on.
   return !holdPlan;
}

void Order::tickDuring(PlanExecInfo&, GamePlayer*) {}

Point2F Order::getIconCentre() const
{
   // Half the extent is added to the rectangle's corner: a corner at (10, 20) with extent (32, 16)
   // gives (26, 28). targetRectValid is not consulted, so a caller that needs a rectangle which
   // has been set tests that flag first.
   return Point2F(targetRect.point.x + targetRect.extent.x * 0.5f,
                  targetRect.point.y + targetRect.extent.y * 0.5f);
}

// Writes eight bytes with no tag or count, so a reader has to take x and then y in the same order.
void writeOrderPoint(Stream& stream, const Point2F& point)
{
   stream.writeF32(point.x);
   stream.writeF32(point.y);
}
