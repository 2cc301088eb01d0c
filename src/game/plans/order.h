#pragma once

// The base of every order a plan carries. An order is one instruction on an order stack of a plan
// edge (aim here, wait, engage on sight, react when an enemy shows up); plan execution runs the orders
// of a stack one after another on the unit. This header fixes what every order has: its type, its
// display and targeting fields, the value tickers that animate its display, copying, cloning and the
// stored form of its own fields. The order kinds live in plans/orders/.
//
// The order base was described twice, once for the encounter and once for the plans; these names
// are the plans' ones. The encounter's names map onto them as follows:
//
//    encounter name               here
//    orderType                    type
//    targetPickable               targetDraggable
//    selectable                   pickable
//    reactionOwned                disablePlanExecution
//    targetEditable               emphasiseSelectedLine
//    targetIconAlongLine          rotateTargetIcon
//    skipTargetDraw               hideTarget
//    hasIconRect, iconRect        targetRectValid, targetRect
//    showLabel, labelText         showText, text
//    labelPos, labelColour        textPos, textColour
//    labelOffset                  handleLength
//    planPos, drawPos             iconPos
//    canExecute                   isFinished
//    drawInPlan                   layoutIcon
//    setTargetFromPoint           setTargetPoint
//    adjustDrawPos                applyEditorDragOffset
//    drawIconLayer                placeIcon
//    drawOrderGraphics            render

#include "core/strings/internTable.h"
#include "core/util/str.h"
#include "game/plans/planElement.h"
#include "math/mColor.h"
#include "math/mPoint2.h"

class GamePlayer;
class PlanExecInfo;
struct PlanTransform;
class Stream;
template<class T> class ValueTicker;

/// Order types: the value plan files store. Ten values have a name but no order class.
enum OrderType : S32
{
   OT_SimpleAimOrder = 0,
   OT_CheckLocationOrder = 1,
   OT_MoveAimOrder = 2,
   OT_MoveAimDirectionOrder = 3,
   OT_CancelMoveAimOrder = 4,
   OT_DuckOrder = 5,
   OT_StandOrder = 6,
   OT_ProneOrder = 7,
   OT_EOSOrder = 8,
   OT_COSOrder = 9,
   OT_PrioritiseEnemyOrder = 10,
   OT_IgnoreEnemyOrder = 11,
   OT_UnprioritiseEnemyOrder = 12,
   OT_ClearPriorityListsOrder = 13,
   OT_AccuracyOrder = 14,
   OT_SOSOrder = 15,
   OT_ReturnToPreviousSplitOrder = 16,
   OT_ReturnToStartOrder = 17,
   OT_OnHearSplitInvestigateOrder = 18,
   OT_OnHearSplitOrder = 19,
   OT_OnHearEngageOrder = 20,
   OT_OnHearContinueOrder = 21,
   OT_TAWOrder = 22,
   OT_OnLoseSightOrder = 23,
   OT_MakeAwareOrder = 24,
   OT_SetPESOrder = 25,
   OT_AttackEnemyOrder = 26,
   OT_TargetEnemyOrder = 27,
   OT_OnHearLookOrder = 28,
   OT_SetMaxTargetDistanceOrder = 29,
   OT_SetWalkingOrder = 30,
   OT_OutOfRangeOrder = 31,
   OT_TriggerReactionOrder = 32,
   OT_SpawnerOrder = 33,
   OT_SplitOrder = 34,
   OT_RandomDecisionOrder = 35,
   OT_HackPanelOrder = 36,
   OT_FocusAimOrder = 37,
   OT_TAWDeathOrder = 38,
   OT_IndirectFireOrder = 39,
   OT_DetonateOrder = 40,
   OT_SeenEnemyReactionOrder = 41,
   OT_CannotSelectOrder = 42,
   OT_WaitUntilZoneClearedOrder = 43,
   OT_AddIgnoreZoneOrder = 44,
   OT_ClearIgnoreZonesOrder = 45,
   OT_TurnBoundaryOrder = 46,
   OT_CheckLocationOrder2 = 47,
   OT_NormalFOVOrder = 48,
   OT_FOV180Order = 49,
   OT_FOV270Order = 50,
   OT_FOV360Order = 51,
   OT_MoveAimOrder2 = 52,
   OT_WaitUntilSeeEnemyOrder = 53,
   OT_AddTargetZoneOrder = 54,
   OT_DeactivateOrder = 55,
   OT_ReactivateOrder = 56,
   OT_MoveAimOrder3 = 57,
   OT_EOAOrder = 58,
   OT_CancelSideStatusOrder = 59,
   OT_CanGetBoxesOrder = 60,
   OT_ActionOrder = 61,
   OT_SetSpeedOrder = 62,
   OT_JoinGoActiveGroupOrder = 63,
   OT_MakeUntargetableOrder = 64,
   OT_SuicideOrder = 65,
   OT_AnimateOrder = 66,
   OT_ReactionOrder = 67,
   OT_PickUpItemOrder = 68,
   OT_DropItemOrder = 69,
   OT_GoToAIEnemyWithinRadiusOrder = 70,
   OT_ClearReactionsOrder = 71,
   OT_GambitOrder = 72,
   OT_MoveAimFocusOrder = 73,
   OT_PauseIfEngagedOrder = 74,
   OT_IgnoreGambitOrder = 75,
   OT_FocusGambitOrder = 76,
   OT_WaitOrder = 77,
   OT_EOSAndStopOrder = 78,
   OT_ExitOrder = 79,
   OT_RunAwayOrder = 80,
   OT_UnitAIOrder = 81,
   OT_MakeSideUnitOrder = 82,
   OT_IgnoreUnawareEnemiesOrder = 83,
   OT_CallTurnBreakOrder = 84,
   OT_SuspendTurnBreakOrder = 85,
   OT_SwapWithUnitOrder = 86,
   OT_IKillCivsOrder = 87,
   OT_IDontKillCivsOrder = 88,
   OT_ScriptEvalOrder = 89,
   OT_CancelSideStatusAtTimeOrder = 90,
   OT_Count = 91,
};

/// The "OT_" name of a type value; "" outside 0 to 90.
StringTableEntry getOrderTypeName(S32 type);

class Order : public PlanElementBase
{
public:
   /// The value of the atlas indices that means "none".
   static constexpr S32 kNoIcon = 0x0FFFFFFF;

   /// The defaults below; on the main thread also the "OrderFadeIn" ticker.
   Order();
   /// Takes the order's tickers out of the match manager.
   ~Order() override;
   Order(const Order&) = delete;
   Order& operator=(const Order&) = delete;

   /// Writes the kind's own fields (the stack writer has written the type in front).
   virtual void write(Stream& stream, S32 version) const;
   /// Copies the base fields (and, in each kind, its own) into the other order. The other's tickers
   /// are replaced by copies of this order's.
   virtual void copyTo(Order* other) const;
   /// A new order of the same kind with the same values.
   virtual Order* clone() const;
   /// What the order does to the unit when execution reaches it.
   virtual void execute(PlanExecInfo& info, GamePlayer* unit);
   /// Whether execution may go past the order.
   virtual bool isFinished(PlanExecInfo& info, GamePlayer* unit);
   /// Per-tick work while the order holds the plan.
   virtual void tickDuring(PlanExecInfo& info, GamePlayer* unit);
   /// Sets the kind's display fields, tooltip and tickers (only some kinds have one).
   virtual void setupDisplay() {}
   /// A moved, turned or scaled plan takes the targets that lie relative to it along (Plan::transform);
   /// the anchor is where the order sits in the plan before the move and after it. Most kinds keep
   /// their target.
   virtual void dragTarget(const PlanTransform&, const Point2F& /*anchor*/, const Point2F& /*newAnchor*/) {}
   /// A mirrored plan: true negates the target's x, false its y. Most kinds keep their target.
   virtual void mirrorTarget(bool /*mirrorX*/) {}
   /// The player dragged the order's target to the map point.
   virtual void setTargetPoint(const Point2F&) {}
   /// What a kind adds once the stack's row has placed its icon at 'iconPosition' (drawing only,
   /// on the main thread); the execution record is the unit's for the plan drawn, or null.
   virtual void layoutIcon(const Point2F& /*stackPoint*/, const Point2F& /*iconPosition*/,
                           const PlanExecInfo* /*info*/)
   {
   }
   Point2F getIconCentre() const;
   /// The boxed text label of a kind that shows a word or a value: while "gRenderBoxedLetters" is
   /// set, the text 9 units right and down of the position and the outline of the 10 x 10 square
   /// around it through the debug drawer, in the colour (the plan editor's selected order in
   /// yellow); that square becomes the pick rectangle. With the variable clear nothing is drawn,
   /// the pick rectangle stays and the answer is false.
   bool drawBoxedLabel(const Point2F& position, const char* label, const ColorF& colour);
   /// A further line of the order's label, 'below' units under the first one, without a box.
   void drawLabelLine(const Point2F& position, F32 below, const char* label, const ColorF& colour);

   S32 type = 0;
   S32 iconIndex = kNoIcon;
   S32 lineStyle = kNoIcon;
   S32 targetIconIndex = kNoIcon;
   /// While set the base isFinished keeps the plan waiting at this order.
   bool holdPlan = false;
   bool showSelectionRing = true;
   bool hideTarget = false;
   bool targetDraggable = false;
   bool targetRelative = false;
   bool pickable = true;
   bool deletable = true;
   Point2F targetPoint;
   bool targetIsUnit = false;
   S32 targetUnitId = -1;
   /// Execution steps over the order without running it.
   bool disablePlanExecution = false;
   bool emphasiseSelectedLine = false;
   bool targetIsZone = false;
   StringTableEntry targetZoneName = nullptr;
   bool rotateTargetIcon = false;
   StringTableEntry tooltip = nullptr;
   ValueTicker<float>* targetRotTicker = nullptr;
   ValueTicker<float>* targetScaleTicker = nullptr;
   ValueTicker<float>* lineCycleTicker = nullptr;
   ValueTicker<float>* fadeInTicker = nullptr;
   bool indirectFire = false;
   F32 handleLength = 0.0f;
   bool targetRectValid = false;
   RectF targetRect;
   Point2F iconPos;
   bool showText = false;
   String text;
   Point2F textPos;
   ColorF textColour;
   bool iconLaidOut = false;

protected:
   /// A running ticker over the named table, or null off the main thread or without such a table.
   static ValueTicker<float>* makeTicker(const char* name);
   /// Replaces a held ticker (the old one leaves the manager).
   static void replaceTicker(ValueTicker<float>*& held, ValueTicker<float>* replacement);
   void setTooltip(const char* text);
};

/// The common part of every order kind: its type, and a clone made by the kind's own constructor
/// from its own values, then copied into. A kind with own values hides makeFresh (a new order made
/// from them) and copyOwnFrom (the values copied by copyTo).
template<class Derived, S32 kType> class OrderKind : public Order
{
public:
   static constexpr S32 kOrderType = kType;

   Order* clone() const override
   {
      Order* copy = static_cast<const Derived*>(this)->makeFresh();
      copyTo(copy);
      return copy;
   }
   void copyTo(Order* other) const override
   {
      Order::copyTo(other);
      if (Derived* same = dynamic_cast<Derived*>(other))
         same->copyOwnFrom(static_cast<const Derived&>(*this));
   }
   Derived* makeFresh() const { return new Derived(); }
   void copyOwnFrom(const Derived&) {}

protected:
   OrderKind() { type = kType; }
};

/// A checked downcast to an order kind (by class, not by the type field, which copyTo overwrites).
template<class T> T* orderAs(Order* order)
{
   return dynamic_cast<T*>(order);
}
template<class T> const T* orderAs(const Order* order)
{
   return dynamic_cast<const T*>(order);
}

/// A debug line between two game points with a cross of arms of 5 units at the second one.
void drawBoxedLink(const Point2F& from, const Point2F& to, const ColorF& colour);

/// The boxed labels of the order's kind at its laid-out icon position, with what those kinds add
/// (links to their enemy or point, rings, a simple aim's heading handle); nothing for kinds that
/// have none. 'stackPoint' is where the order's stack sits on the plan. The display sets it
/// (game/display/orderLabelDisplay.cpp); without one the orders have no labels.
extern void (*gLayoutOrderLabelsHook)(Order& order, const Point2F& stackPoint);

/// The stored form of a point in order records: F32 x, F32 y.
void writeOrderPoint(Stream& stream, const Point2F& point);

// --- the order classes -------------------------------------------------------------------------------------

/// Whether a type value has an order class (81 of the 91 values).
bool orderTypeHasClass(S32 type);
/// A new order of the type with the constructor's default values; null for a type without class.
Order* createOrderOfType(S32 type);
/// Builds an order of the type by reading its fields; null (stream marked failed) for a type without
/// a reader or a damaged record.
Order* readOrderOfType(S32 type, Stream& stream, S32 version);
