// The geometry plans are drawn and picked with: the display directions of every edge, the waypoint
// and order-icon rectangles, the stacks' icon rows with their numbers, the targets the order kinds
// show where they are drawn (aim arrows, wait handles), the duration handle and the placement of
// line pieces, sized by the order-marker metrics; and the frame clock plan drawing advances by. Drawing
// places its pieces by these values and picking reads the rectangles back, so both agree on where an element
// is. Main thread only (the plan editor's selections are read).

#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "platform/platformTime.h"
#include "util/valueTicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

F32 orderMarkerMetrics[6] = {12.0f, 18.0f, 18.0f, 12.0f, 14.0f, 5.0f};
ColorF gPlanReferenceColour;

void (*gLayoutOrderLabelsHook)(Order& order, const Point2F& stackPoint) = nullptr;

namespace
{
U32 sPlanFrameClock = 0;
bool sPlanFrameClockSet = false;
F32 sPlanFrameTime = 0.0f;

/// 'length' units from 'from' towards 'to'; the vector itself when it is shorter than 0.0001.
Point2F arrowTowards(const Point2F& from, const Point2F& to, F32 length)
{
   const Point2F along = to - from;
   const F32 distance = along.len();
   return from + (distance < 0.0001f ? along : along * (length / distance));
}

/// The wait order of the stack at which the unit waits right now (the last order its execution ran
/// in the stack it is running, the one after its last finished stack; the unit held by a wait), or
/// null.
const WaitOrder* waitingAt(const OrderStack& stack, const PlanExecInfo* info, const PlanEdge* edge)
{
   if (!info || !info->plan || !edge || info->plan->indexOf(edge) != info->currentEdgeID ||
       edge->indexOf(&stack) != info->lastOrderStackExecuted + 1 || info->lastOrderExecuted < 0 ||
       info->lastOrderExecuted >= S32(stack.orders.size()))
      return nullptr;
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const TurnState* state = manager ? manager->getTurnState() : nullptr;
   const GamePlayer* unit = state ? state->findUnit(info->unitId) : nullptr;
   if (!unit || !unit->planFlags.waiting)
      return nullptr;
   return orderAs<WaitOrder>(stack.orders[U32(info->lastOrderExecuted)]);
}

/// The order kinds whose target icon depends on where it is drawn: on the editor's selected edge
/// the target shows where it lies and can be dragged; elsewhere a short arrow from the icon
/// points towards it. An aim kept as an offset shows its target that far from the icon. Only
/// display fields are written: the offset of a direction aim is laid out by the plan, not here.
void prepareOrderTarget(Order& order, const OrderStack& stack, const PlanExecInfo* info, const PlanEdge* edge,
                        const Point2F& stackPoint, const Point2F& iconPosition)
{
   const PlanEditor& editor = PlanEditor::get();
   const bool onSelectedEdge = edge && editor.selected.edge == edge;
   const bool selected = editor.selected.order == &order;
   if (CheckLocationOrder2* check = orderAs<CheckLocationOrder2>(&order))
      check->targetPoint = onSelectedEdge ? check->point : arrowTowards(iconPosition, check->point, 19.0f);
   else if (IndirectFireOrder* fire = orderAs<IndirectFireOrder>(&order))
   {
      if (fire->noTarget)
         return;
      fire->targetPoint = onSelectedEdge ? fire->point : arrowTowards(iconPosition, fire->point, 19.0f);
      fire->targetIconIndex = onSelectedEdge ? 39 : 61;
      fire->targetDraggable = onSelectedEdge;
   }
   else if (MoveAimFocusOrder* focus = orderAs<MoveAimFocusOrder>(&order))
   {
      focus->targetPoint = onSelectedEdge ? focus->point : arrowTowards(iconPosition, focus->point, 19.0f);
      focus->targetIconIndex = onSelectedEdge ? 39 : 61;
      if (gcmIsTutorial)
         lastFocusAimOrderTargetRenderPos = focus->targetPoint;
   }
   else if (WaitOrder* wait = orderAs<WaitOrder>(&order))
   {
      // The wait's handle, its target, lies along the row 20 units out plus 0.03 a millisecond;
      // shown and draggable only on the selected edge. A dragged wait keeps its direction.
      wait->hideTarget = !onSelectedEdge;
      const bool keepsDirection =
          editor.dragInProgress && (selected || editor.storedSelection.order == &order);
      if (!keepsDirection)
      {
         const Point2F along = wait->iconPos - stackPoint;
         const F32 length = along.len();
         wait->handleDirection = length > 0.0f ? along * (1.0f / length) : Point2F(0.0f, 1.0f);
         wait->handleSide = Point2F(wait->handleDirection.y, -wait->handleDirection.x);
      }
      // A unit waiting at this very wait shows the time it still has to wait.
      F32 shownTime = wait->waitTime;
      const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      if (manager && waitingAt(stack, info, edge) == wait)
      {
         const F32 until = manager->getTurnState()->findUnit(info->unitId)->planFlags.waitingUntil;
         if (until >= 0.0f)
            shownTime = std::max(0.0f, until - F32(manager->playbackTime));
      }
      const F32 reach = shownTime * 0.03f + 20.0f;
      wait->handleAnchor = wait->iconPos;
      wait->targetPoint = wait->iconPos + wait->handleDirection * reach;
      wait->handleLength = wait->hideTarget ? 0.0f : reach + 1.0f;
      if (gcmIsTutorial)
      {
         lastDrawnWaitOrderPos = wait->iconPos;
         lastDrawnWaitHandlePos = wait->targetPoint;
      }
      wait->showText = selected;
      if (selected)
      {
         char seconds[32];
         std::snprintf(seconds, sizeof(seconds), "%.1f", double(shownTime / 1000.0f));
         wait->text = seconds;
         wait->textColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
         wait->textPos = (wait->iconPos + wait->targetPoint) * 0.5f;
      }
   }
   else if (MoveAimOrder3* aim = orderAs<MoveAimOrder3>(&order))
   {
      // While its target is dragged, or before the plan laid it out, the offset is a map point.
      if ((selected && editor.secondaryDragInProgress) || !aim->offsetLaidOut)
         aim->targetPoint = aim->offset;
      else
         aim->targetPoint = aim->iconPos + aim->offset;
   }
}
/// The order the dragged one would drop onto steps aside across its row to show where the drop
/// goes; it stays when it ends another stack, the dragged order then going after it.
bool stepsAsideForDrop(const Order& order, const OrderStack& stack)
{
   const PlanEditor& editor = PlanEditor::get();
   if (!editor.orderDragInProgress || !editor.dropTargetValid || editor.dropTarget.order != &order ||
       editor.selected.order == &order || order.iconIndex == Order::kNoIcon)
      return false;
   return editor.dropTarget.stack == editor.selected.stack || stack.orders.last() != &order;
}

const Point2F kDefaultSide(0.0f, 1.0f);
const Point2F kDefaultHeading(-0.77f, -0.77f);

Point2F normalisedOr(const Point2F& v, const Point2F& fallback, F32 minLength)
{
   const F32 length = v.len();
   return length > minLength ? v * (1.0f / length) : fallback;
}

Point2F edgeDirection(const PlanEdge* edge)
{
   const PlanPosEdge* move = edge ? edge->asPlanPosEdge() : nullptr;
   return move ? move->end.position - move->start.position : Point2F(0.0f, 0.0f);
}

bool atTurnStart()
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->playbackTime == manager->turnStartTime;
}

bool turnBoundaryTestMode()
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager && manager->showTurnBoundaryLabels;
}

/// Side vector of a zero-duration waypoint of a plan of several edges: at the first edge the
/// reverse of the leg that leaves it, at the last the leg that arrives, in between a bisector of
/// the corner (outside or on the side of the smaller angle). 'minLength' and 'fallback' are the
/// caller's rule for legs too short to give a direction.
Point2F cornerSide(const Plan& plan, S32 index, bool outside, F32 minLength, const Point2F& fallback)
{
   const S32 last = S32(plan.edges.size()) - 1;
   if (index == 0)
      return normalisedOr(-edgeDirection(plan.edges[1]), fallback, minLength);
   if (index == last)
      return normalisedOr(edgeDirection(plan.edges[U32(index - 1)]), fallback, minLength);
   const F32 h1 = GameMath::headingOf(-edgeDirection(plan.edges[U32(index - 1)]));
   const F32 h2 = GameMath::headingOf(edgeDirection(plan.edges[U32(index + 1)]));
   return normalisedOr(GameMath::headingToDirection(bisectingHeading(h1, h2, outside)), fallback, minLength);
}

/// Plays the ticker again from its first value. A ticker that finished has left the manager's
/// running list: a fresh running one on the same table takes its place.
void restartTicker(ValueTicker<float>*& ticker)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (ticker->finished && manager && ticker->source && !DedavudeZozoroz::isOffMainThread())
      if (ValueTicker<float>* fresh = manager->addValueTicker(ticker->source->name))
      {
         manager->removeValueTicker(ticker);
         ticker = fresh;
         return;
      }
   ticker->start(ticker->source.get());
}
} // namespace

Point2F lastFocusAimOrderTargetRenderPos;
Point2F lastDrawnWaitOrderPos;
Point2F lastDrawnWaitHandlePos;

void handPlanFrameClock(U32 nowMs)
{
   sPlanFrameTime =
       sPlanFrameClockSet && nowMs >= sPlanFrameClock ? F32(nowMs - sPlanFrameClock) / 1000.0f : 0.0f;
   sPlanFrameClock = nowMs;
   sPlanFrameClockSet = true;
}

void handPlanFrameClock()
{
   handPlanFrameClock(Platform::virtualMillis());
}

F32 takePlanFrameTime()
{
   const F32 taken = sPlanFrameTime;
   sPlanFrameTime = 0.0f;
   return taken;
}

bool orderTargetHiddenByVisibility(const Order& order)
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return order.targetIsUnit && manager && manager->visMode > 0 &&
          manager->playbackTime < manager->turnStartTime;
}

Point2F numberSide(const Point2F& direction)
{
   const Point2F side(direction.y, -direction.x);
   return side.x < 0.0f ? -side : side;
}

Point2F orderDropPosition(const PlanSelection& drop)
{
   if (const PlanPosEdge* move = drop.edge ? drop.edge->asPlanPosEdge() : nullptr)
      return move->pointAt(drop.percent);
   return drop.edge ? drop.edge->getStartWaypoint().position : Point2F(0.0f, 0.0f);
}

F32 bisectingHeading(F32 a, F32 b, bool outside)
{
   const F32 lo = std::min(a, b);
   const F32 span = std::max(a, b) - lo;
   // The two headings split the circle into 'span' and 360 - 'span'; the smaller side holds
   // lo + span / 2 while span is at most 180.
   const bool smallerIsInside = span <= 180.0f;
   return smallerIsInside != outside ? lo + span * 0.5f : lo + 180.0f + span * 0.5f;
}

MatrixF linePieceTransform(const Point3F& from, const Point3F& to, bool dimmed)
{
   const F32 dx = to.x - from.x, dy = to.y - from.y;
   const F32 angle = std::atan2(dx, dy) + 1.5707964f;
   const F32 length = std::sqrt(dx * dx + dy * dy);
   MatrixF placed(EulerAnglesF(0.0f, 0.0f, angle));
   placed.scale(Point3F(length / 3.0f, 1.0f, 1.0f));
   placed.setPosition(Point3F((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, dimmed ? 0.0f : 0.1f));
   return placed;
}

// --- preparation before drawing -------------------------------------------------------------------

void Plan::prepareDisplay(const PlanExecInfo* info, bool hide, F32 alpha, const ColorF* colour)
{
   const PlanEditor& editor = PlanEditor::get();
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const bool editorsPlan = editor.selected.getPlan() == this;
   const S32 count = S32(edges.size());

   // The given colour, else the unit's team colour, an unset one shown as white.
   if (colour)
      displayColour = *colour;
   else
   {
      const TurnState* state = manager ? manager->getTurnState() : nullptr;
      const GamePlayer* unit = state ? state->findUnit(unitId) : nullptr;
      const S32 owner = unit ? unit->team : team;
      displayColour =
          manager ? manager->getTeamColour(owner == 3 ? 2 : owner) : ColorF(1.0f, 1.0f, 1.0f, 1.0f);
      if (displayColour == gPlanReferenceColour)
         displayColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   }
   displayColour.alpha = alpha;

   auto prepare = [&](S32 index)
   {
      if (index < 0 || index >= count)
         return;
      PlanEdge* edge = edges[U32(index)];
      if (PlanPosEdge* move = edge->asPlanPosEdge())
      {
         move->direction = move->end.position - move->start.position;
         if (move->direction.lenSquared() == 0.0f)
            move->direction = Point2F(1.0f, 0.0f);
         move->sideVector = normalisedOr(Point2F(move->direction.y, -move->direction.x), Point2F(0, 1), 0.0f);
         move->headingVector = -move->sideVector;
         if (atTurnStart() && editor.selected.edge == edge)
            selectedPoint = move->start.position + move->direction * editor.selected.percent;
         if (atTurnStart() && editor.mouseOverSelected.edge == edge)
            mouseOverPoint = move->start.position + move->direction * editor.mouseOverSelected.percent;
         return;
      }
      PlanTimeEdge* wait = edge->asPlanTimeEdge();
      wait->elapsedDisplayTime = info && info->currentEdgeID == index ? info->timeIntoTimeEdge : 0.0f;
      wait->sideVector = kDefaultSide;
      wait->headingVector = kDefaultHeading;
      if (wait->duration == 0.0f && count > 1)
         wait->sideVector = cornerSide(*this, index, false, 0.01f, Point2F(1.0f, 0.0f));
      if (turnBoundaryTestMode())
         wait->sideVector = wait->headingVector = Point2F(0.0f, 1.0f);
      wait->pickRect = RectF(wait->start.position.x - 6.0f, wait->start.position.y - 6.0f, 12.0f, 12.0f);
      wait->displayPlan = this;
   };

   const S32 first = info ? std::max<S32>(0, info->currentEdgeID) : 0;
   if (manager && manager->indivMode && editorsPlan)
   {
      const S32 id = manager->indivId;
      prepare(id);
      if (id >= 0 && id < count && !edges[U32(id)]->isTimeEdge())
      {
         prepare(id - 1);
         prepare(id + 1);
      }
   }
   else if (!hide)
   {
      S32 from = first, to = count - 1;
      const S32 highlighted = indexOf(highlightedEdge);
      if (highlighted >= 0)
      {
         from = std::max(from, highlighted);
         for (S32 i = highlighted; i < count; i++)
            if (edges[U32(i)]->isTimeEdge() && i > highlighted &&
                edges[U32(i)]->asPlanTimeEdge()->highlightEnd)
            {
               to = i;
               break;
            }
      }
      const S32 selectedIndex = indexOf(editor.selected.edge);
      if (editor.onlySelected && editorsPlan && selectedIndex >= 0)
      {
         const bool move = !editor.selected.edge->isTimeEdge();
         from = std::max(from, selectedIndex - (move ? 1 : 0));
         to = std::min(to, selectedIndex + (move ? 1 : 0));
      }
      for (S32 i = from; i <= to; i++)
         prepare(i);
   }

   if (editor.hideAimToken || !atTurnStart() || !editorsPlan)
      return;
   selectedPointSet = selectedPoint.x != -1.0f || selectedPoint.y != -1.0f;
   if (!selectedPointSet)
      return;
   // The selected unit aims where the mouse stands on the ground; without a mouse point, along
   // nothing (at the selected point).
   aimPoint = editor.mouseGroundPointSet ? editor.mouseGroundPoint : selectedPoint;
   if (editor.dragInProgress && editor.selectedTimeHandle)
   {
      refreshDisplayRect();
      return;
   }
   if (!editor.selected.edge)
      return;
   // The aim token's box sits 40 units along the selected edge's heading, or 40 against it when
   // the aim point would lie inside it there.
   const Point2F along = editor.selected.edge->headingVector * 40.0f;
   RectF box(selectedPoint.x + along.x - 10.0f, selectedPoint.y + along.y - 10.0f, 20.0f, 20.0f);
   if (aimPoint.x >= box.point.x && aimPoint.y >= box.point.y && aimPoint.x < box.point.x + box.extent.x &&
       aimPoint.y < box.point.y + box.extent.y)
      box.point -= along * 2.0f;
   setDisplayRect(box);
}

// --- time edges -----------------------------------------------------------------------------------

void PlanTimeEdge::layout(Plan& plan, S32 index)
{
   sideVector = kDefaultSide;
   headingVector = kDefaultHeading;
   if (duration == 0.0f && plan.edges.size() > 1)
   {
      const S32 last = S32(plan.edges.size()) - 1;
      // Legs of squared length 0.1 or less leave the default, at either end.
      if (index == 0 || index == last)
      {
         const Point2F leg =
             index == 0 ? -edgeDirection(plan.edges[1]) : edgeDirection(plan.edges[U32(index - 1)]);
         if (leg.lenSquared() > (index == 0 ? 0.1f : 0.0f))
            sideVector = leg * (1.0f / leg.len());
      }
      else
         sideVector = cornerSide(plan, index, true, 0.0f, kDefaultSide);
   }
   if (turnBoundaryTestMode())
      sideVector = headingVector = Point2F(0.0f, 1.0f);

   const F32 side = 2.0f * std::fabs(headingVector.y) * 19.0f;
   pickRect = RectF(start.position.x - side * 0.5f, start.position.y - side * 0.5f, side, side);

   PlanEditor& editor = PlanEditor::get();
   const bool selected =
       editor.selected.edge == this && !editor.selected.order && editor.selected.time <= 0.0f;
   const bool hovered = editor.mouseOverSelected.edge == this && !editor.mouseOverSelected.order;
   if (selected && duration == 0.0f)
      plan.selectedPoint = start.position;
   // The selected waypoint's pulse starts over whenever another waypoint becomes the selected one.
   if (selected && editor.tickers[0] && editor.selectionTickerEdge != this)
   {
      editor.selectionTickerEdge = this;
      restartTicker(editor.tickers[0]);
   }
   if (hovered && duration == 0.0f)
      plan.mouseOverPoint = start.position;
}

Point2F PlanTimeEdge::durationHandle(F32 time) const
{
   const F32 h = 19.0f * std::fabs(headingVector.y);
   return Point2F(start.position.x + 0.03f * time + h, start.position.y + h);
}

// --- order stacks ---------------------------------------------------------------------------------

S32 OrderStack::firstShownOrder(const PlanExecInfo* info, const PlanEdge* edge) const
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   S32 first = 0;
   if (!(manager && (manager->mInEditor || manager->showTurnBoundaryLabels)) && !gDebugPlans)
      for (S32 i = S32(orders.size()) - 1; i >= 0; i--)
         if (orders[U32(i)]->type == OT_TurnBoundaryOrder)
         {
            first = i + 1;
            break;
         }
   if (info && info->plan && edge && info->plan->indexOf(edge) == info->currentEdgeID &&
       edge->indexOf(this) == info->lastOrderStackExecuted + 1)
      first = std::max(first, info->lastOrderExecuted + 1);
   // A unit held by a wait of this stack shows that wait and what follows it.
   if (const WaitOrder* wait = waitingAt(*this, info, edge))
      first = indexOf(wait);
   return first;
}

Vector<OrderStack::IconLayout> OrderStack::layoutIcons(const PlanExecInfo* info, const PlanEdge* edge,
                                                       const Point2F& stackPoint, const Point2F& iconOrigin,
                                                       const Point2F& direction, Point2F* lastIconOut)
{
   const PlanEditor& editor = PlanEditor::get();
   Vector<IconLayout> icons;
   const S32 first = firstShownOrder(info, edge);
   const S32 shown = std::max<S32>(0, S32(orders.size()) - first);
   const bool numbered = shown >= 2 && shown <= 8;
   F32 handles = 0.0f;
   const F32 iconSize = orderMarkerMetric(OMM_OrderIconSize);
   const F32 targetSize = orderMarkerMetric(OMM_TargetIconSize);
   for (S32 k = 0; k < shown; k++)
   {
      Order* order = orders[U32(first + k)];
      IconLayout icon;
      icon.order = order;
      icon.position = iconOrigin + direction * ((F32(k) + 0.6f) * iconSize + (iconSize / 18.0f) * handles);
      const bool dragged = editor.dragInProgress && editor.selected.order == order;
      icon.number = numbered && !dragged ? k : -1;

      order->iconLaidOut = true;
      order->iconPos = icon.position;
      if (order->iconIndex != Order::kNoIcon)
         order->pickRect = iconPickRect(icon.position, iconSize);
      // The order dragged to another place is drawn under the mouse; its pick rectangle stays in
      // the row.
      if (editor.orderDragInProgress && editor.selected.order == order)
         order->iconPos = editor.orderDragPoint;
      else if (stepsAsideForDrop(*order, *this))
      {
         order->iconLaidOut = false;
         order->iconPos += numberSide(direction) * 22.0f;
      }
      prepareOrderTarget(*order, *this, info, edge, stackPoint, icon.position);
      handles += order->handleLength;
      // A target icon is pickable only where this layout placed it, and only while it is shown.
      order->targetRectValid = order->targetIconIndex != Order::kNoIcon && order->targetDraggable &&
                               !orderTargetHiddenByVisibility(*order);
      if (order->targetRectValid)
      {
         const Point2F centre = order->targetRelative ? order->targetPoint + stackPoint : order->targetPoint;
         order->targetRect =
             RectF(centre.x - targetSize * 0.5f, centre.y - targetSize * 0.5f, targetSize, targetSize);
      }
      // Kinds shown by a word or a value draw it here, where it is drawn, and are picked by its box.
      if (gLayoutOrderLabelsHook)
         gLayoutOrderLabelsHook(*order, stackPoint);
      order->layoutIcon(stackPoint, icon.position, info);
      icons.push_back(icon);
   }
   if (lastIconOut && !icons.empty())
      *lastIconOut = Point2F(icons.last().position.x, icons.last().position.y + 0.6f * iconSize);
   return icons;
}
