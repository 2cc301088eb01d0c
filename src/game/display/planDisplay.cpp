// Plans on screen. Nothing is drawn directly: every movement line, waypoint icon, wait bar, order icon
// with its connector, number, label, selection ring, target line and target icon, the lines of a
// drag, the preview line to the mouse and the selected unit's weapon previews, is an instance taken
// from the match's plan-element pools and placed by a transform, each frame; the aim orders' view
// cones and focus zones are the match's pooled floor overlays. A draw context picks the pool and the
// tint (line or team colour, darkened in the dimmed pass) of each kind of piece. The pieces a frame
// shows are kept by handle and go back to their pools before the next frame draws, so a pool cleared
// in between leaves nothing dangling. Drawing also lays out the rectangles picking reads. Main
// thread only.

#include "game/display/lineOfFireDisplay.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planDrawContext.h"
#include "game/display/planElementRegistry.h"
#include "game/display/prefabFonts.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/matchDebugRenderHook.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/angleGeometry.h"
#include "game/world/effectHandle.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "gfx/sim/debugDrawer.h"
#include "util/valueTicker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Plan-element types of the pieces.
const U32 kWaypointType = 2;
const U32 kMoveLineType = 3;
const U32 kInvalidWaypointType = 113;
const U32 kConnectorType = 9;
const U32 kDuckType = 33;
const U32 kSelectedWaypointType = 114;
const U32 kMouseOverOrderType = 77;
const U32 kDottedLineType = 117;
const U32 kIgnoreLineType = 119;
const U32 kTimeHandleIconType = 7;
const U32 kTimeBarType = 10;
const U32 kAimLineType = 12;
const U32 kAimIconType = 13;
const U32 kThrowTargetType = 20;
const U32 kThrowPathType = 121;
/// A thrown preview flies a minute of 32 ms ticks at most.
const U32 kThrowPreviewTicks = 1875;
/// The side of an order number's square and the size of an order's label, in game units.
const F32 kLabelSize = 12.0f;
const F32 kNumberSize = kLabelSize;
/// Both ends of a movement line stay clear of the waypoint icons by this much (world units).
const F32 kLineInset = 0.3975f;

Vector<PFXInstanceHandle>& drawnPieces()
{
   static Vector<PFXInstanceHandle> pieces;
   return pieces;
}

/// A shown instance of the element type in the style's pool; null for a style outside the eight
/// drawable ones, an unknown type or a pool without a source.
PFXInstance* acquirePiece(U32 type, S32 style)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   PrefabType* row = registry && style >= 0 ? registry->typeAt(type) : nullptr;
   PFXEffectPool* pool = row ? row->poolOfKind(U32(style)) : nullptr;
   PFXInstance* instance = pool ? pool->acquire(-1) : nullptr;
   if (instance)
      drawnPieces().push_back(instance->handle());
   return instance;
}

/// A piece of the element type in the context's pool style, given the context's tint.
PFXInstance* acquireTinted(U32 type, PlanDrawContext& context)
{
   PFXInstance* instance = acquirePiece(type, context.poolStyle);
   context.applyTint(instance);
   return instance;
}

Point3F worldPoint(const Point2F& game, F32 gameHeight)
{
   return gameToWorldCoord(Point3F(game.x, game.y, gameHeight), true);
}

void placeAt(PFXInstance* instance, const Point3F& position)
{
   MatrixF placed;
   placed.setPosition(position);
   instance->setTransform(placed);
}

/// A textured line between two game points: the piece of the element type in the context's pool
/// style and tint, laid along the line (lowered by 0.1 in mode 2).
void drawLine(U32 type, PlanDrawContext& context, const Point2F& from, const Point2F& to)
{
   if (PFXInstance* line = acquireTinted(type, context))
      placeLinePiece(*line, from, to, context.mode == 2 ? -0.1f : 0.0f);
}

/// A piece placed at a game point at game height 0.1 (lowered when dimmed), turned about the
/// vertical and scaled uniformly.
void placeIcon(PFXInstance* piece, const Point2F& at, F32 angle, F32 scale, bool dimmed)
{
   MatrixF placed(EulerAnglesF(0.0f, 0.0f, angle));
   placed.scale(Point3F(scale, scale, scale));
   placed.setPosition(worldPoint(at, dimmed ? -0.9f : 0.1f));
   piece->setTransform(placed);
}

/// A debug outline of a game rectangle just above the ground.
void debugRect(const RectF& rect, const ColorF& colour)
{
   if (DebugDrawer* drawer = DebugDrawer::instance())
      drawer->drawBox(worldPoint(rect.point, 0.1f), worldPoint(rect.point + rect.extent, 0.1f), colour);
}

/// A debug cross one game unit each way.
void debugCross(const Point2F& at, const ColorF& colour)
{
   if (DebugDrawer* drawer = DebugDrawer::instance())
   {
      drawer->drawLine(worldPoint(at - Point2F(1, 0), 0.1f), worldPoint(at + Point2F(1, 0), 0.1f), colour);
      drawer->drawLine(worldPoint(at - Point2F(0, 1), 0.1f), worldPoint(at + Point2F(0, 1), 0.1f), colour);
   }
}

/// Where the order's target line ends; false when it has none (a target unit that is gone or dead, a
/// zone that does not exist).
bool targetLineEnd(const Order& order, const Point2F& stackPoint, Point2F& end)
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (order.targetIsUnit)
   {
      const TurnState* state = manager ? manager->getTurnState() : nullptr;
      const GamePlayer* target = state ? state->findUnit(order.targetUnitId) : nullptr;
      if (!target || !target->alive)
         return false;
      end = target->getPosition();
   }
   else if (order.targetIsZone)
   {
      const GameTrigger* zone =
          manager && order.targetZoneName ? manager->findTrigger(order.targetZoneName) : nullptr;
      if (!zone)
         return false;
      end = Point2F(zone->rect.point.x + zone->rect.extent.x * 0.5f,
                    zone->rect.point.y + zone->rect.extent.y * 0.5f);
   }
   else
      end = order.targetPoint;
   if (order.targetRelative)
      end += stackPoint;
   return true;
}

/// The order's number in plan font 1, in its square centred beside the icon on the positive-x side,
/// from the square's left edge.
void drawOrderNumber(S32 number, const Point2F& iconPos, const Point2F& direction, const ColorF& colour,
                     bool dimmed)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!registry)
      return;
   const Point2F side = numberSide(direction);
   const F32 square = orderMarkerMetric(OMM_NumberSize);
   const Point2F centre = iconPos + side * orderMarkerMetric(OMM_NumberOffset);
   char text[16];
   std::snprintf(text, sizeof(text), "%i", number);
   Vector<PFXInstance*> glyphs;
   drawFontText(*registry, text,
                worldPoint(Point2F(centre.x - square * 0.5f, centre.y), dimmed ? -0.9f : 0.1f), 1, &colour,
                0.1f * square, -1.0f, &glyphs);
   for (PFXInstance* glyph : glyphs)
      drawnPieces().push_back(glyph->handle());
}

/// The order's short text in plan font 1, made to span 0.6 of an icon and centred on the icon at
/// game height 11; nothing for a text that measures nothing.
void drawOrderText(const Order& order)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!registry || order.text.hasNoChars())
      return;
   const F32 labelSize = orderMarkerMetric(OMM_LabelSize);
   const Point3F at = worldPoint(order.iconPos, 11.0f);
   const RectF measured = measureFontText(order.text.chars(), at, 1, labelSize, labelSize * 0.5f);
   const F32 width = measured.extent.x;
   if (!(width > 0.1f))
      return;
   const F32 factor = 0.1f * 0.6f * orderMarkerMetric(OMM_OrderIconSize) / width;
   const F32 drawnWidth = width * factor;
   Vector<PFXInstance*> glyphs;
   drawFontText(*registry, order.text.chars(), Point3F(at.x - drawnWidth * 0.5f, at.y, at.z), 1,
                &order.textColour, factor * labelSize, factor * labelSize * 0.5f, &glyphs);
   if (gDebugPlans)
      if (DebugDrawer* drawer = DebugDrawer::instance())
         drawer->drawBox(
             Point3F(measured.point.x, measured.point.y, at.z),
             Point3F(measured.point.x + measured.extent.x, measured.point.y + measured.extent.y, at.z),
             ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   for (PFXInstance* glyph : glyphs)
      drawnPieces().push_back(glyph->handle());
}

/// The ring over an icon or a target icon, in the context's pool and tint.
void drawSelectionRing(PlanDrawContext& context, const Point2F& at, F32 size, bool dimmed)
{
   if (PFXInstance* ring = acquireTinted(kMouseOverOrderType, context))
      placeIcon(ring, at, 0.0f, 0.1f * size, dimmed);
}

F32 tickerValue(const ValueTicker<float>* ticker, F32 fallback)
{
   return ticker ? ticker->value() : fallback;
}

/// The selected order's icon grows and shrinks with the selection ticker: its value over its
/// first one (1 without a ticker, and for a table that starts at 0).
F32 selectedIconPulse()
{
   const ValueTicker<float>* ticker = PlanEditor::get().tickers[0];
   const F32 first = ticker ? ticker->firstValue() : 0.0f;
   return first != 0.0f && std::isfinite(first) ? ticker->value() / first : 1.0f;
}

/// The white view cone of the selected unit from the point along the direction: its vision angle
/// wide, its datablock's sight range long.
void drawOrderViewcone(const Point2F& from, const Point2F& direction)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const GamePlayer* unit = PlanEditor::get().selected.getUnit();
   if (!manager || !unit || !unit->dataBlock)
      return;
   manager->addViewconeRender(from, GameMath::headingOf(direction), ColorF(1.0f, 1.0f, 1.0f, 1.0f),
                              unit->visionAngle, unit->dataBlock->maxVisRange);
}

/// The unit's team colour as the bytes target zones take.
void teamColourBytes(const GamePlayer& unit, U8 out[4])
{
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const ColorF colour =
       manager ? manager->getTeamColour(unit.team == 3 ? 2 : unit.team) : ColorF(1, 1, 1, 1);
   const F32 parts[4] = {colour.red, colour.green, colour.blue, colour.alpha};
   for (U32 i = 0; i < 4; i++)
      out[i] = U8(std::min(1.0f, std::max(0.0f, parts[i])) * 255.0f + 0.5f);
}

/// The focus zones of a focus aim at the target, when it lies within the unit's focus range from the
/// point: the outer triangle (only with an outer-zone multiplier) and the inner diamond, in the team
/// colour.
void drawFocusZones(const GamePlayer& unit, const Point2F& from, const Point2F& target)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const GamePlayerData* data = unit.dataBlock;
   if (!manager || !data)
      return;
   const Point2F along = target - from;
   const F32 distance = along.len();
   if (distance < data->minFocusAimRange || distance > data->maxFocusAimRange)
      return;
   const Point2F u = distance > 0.0f ? along * (1.0f / distance) : Point2F(0.0f, -1.0f);
   const Point2F n(u.y, -u.x);
   U8 colour[4];
   teamColourBytes(unit, colour);
   if (data->outerFocusTTAMult > 0.0f)
   {
      // A triangle pointing back at the unit, its near side closed through its middle.
      const Point2F base = target + u * (0.5f * data->focusAimOuterDistY);
      const Point2F outer[4] = {base + n * data->focusAimOuterDistX,
                                target - u * (2.0f * data->focusAimOuterDistY),
                                base - n * data->focusAimOuterDistX, base};
      manager->addTargetZoneRender(outer, colour, 1);
   }
   const Point2F inner[4] = {target + u * data->focusAimInnerDistY, target + n * data->focusAimInnerDistX,
                             target - u * data->focusAimInnerDistY, target - n * data->focusAimInnerDistX};
   manager->addTargetZoneRender(inner, colour, 0);
}

/// What the aim kinds draw after their icon for the selected order of the selected unit: the view
/// cone towards their target and, for a focus aim, its focus zones.
void drawOrderKindExtras(const Order& order, const Point2F& stackPoint)
{
   const PlanEditor& editor = PlanEditor::get();
   const GamePlayer* unit = editor.selected.getUnit();
   if (editor.selected.order != &order || !unit)
      return;
   if (const CheckLocationOrder2* check = orderAs<CheckLocationOrder2>(&order))
      drawOrderViewcone(stackPoint, check->point - stackPoint);
   else if (const MoveAimFocusOrder* focus = orderAs<MoveAimFocusOrder>(&order))
   {
      drawOrderViewcone(stackPoint, focus->point - stackPoint);
      drawFocusZones(*unit, stackPoint, focus->point);
   }
   else if (const MoveAimOrder2* aim = orderAs<MoveAimOrder2>(&order))
      drawOrderViewcone(stackPoint, aim->point - stackPoint);
   else if (const MoveAimOrder3* offsetAim = orderAs<MoveAimOrder3>(&order))
   {
      // A laid-out offset is a direction; while dragged (or not yet laid out) it is a map point.
      const bool mapPoint = editor.secondaryDragInProgress || !offsetAim->offsetLaidOut;
      drawOrderViewcone(stackPoint, mapPoint ? offsetAim->offset - stackPoint : offsetAim->offset);
   }
}

/// Where the order's target line starts: at its icon, or at the stack for the selected order that
/// emphasises its line to a point while nothing is dragged.
Point2F targetLineStart(const Order& order, const Point2F& stackPoint)
{
   const PlanEditor& editor = PlanEditor::get();
   const bool targetsPoint = !order.targetIsUnit && !order.targetIsZone;
   return targetsPoint && order.emphasiseSelectedLine && editor.selected.order == &order &&
                  !editor.dragInProgress
              ? stackPoint
              : order.iconPos;
}

/// The line from the order to its target: the selected order's cycling line (with, for an order
/// that emphasises it, a neutral line from the stack to its icon first), or while a focus or
/// indirect-fire order is dragged the dotted line from its target to where it would drop, or while
/// a focus target is dragged the dotted line from the target to the icon.
void drawTargetLine(const Order& order, const Point2F& stackPoint, const Point2F& end,
                    PlanDrawContext& context)
{
   const PlanEditor& editor = PlanEditor::get();
   const bool selectedOrder = editor.selected.order == &order;
   if (order.indirectFire && editor.secondaryDragInProgress)
      return;
   const Point2F start = targetLineStart(order, stackPoint);
   if (start != order.iconPos)
   {
      context.setElementKind(1);
      drawLine(U32(order.lineStyle), context, stackPoint, order.iconPos);
   }
   const bool focusOrFire = orderAs<IndirectFireOrder>(&order) || orderAs<MoveAimFocusOrder>(&order);
   if (selectedOrder && focusOrFire && editor.orderDragInProgress && editor.dropTargetValid)
   {
      const Point2F drop = orderDropPosition(editor.dropTarget);
      context.pulse = 0.0f;
      context.setElementKind(2);
      drawTestedLine(context, kDottedLineType, order.targetPoint, Point2F(F32(S32(drop.x)), F32(S32(drop.y))),
                     false, false);
      return;
   }
   if (selectedOrder && orderAs<MoveAimFocusOrder>(&order) && editor.secondaryDragInProgress)
   {
      context.pulse = 0.0f;
      context.setElementKind(2);
      drawTestedLine(context, kDottedLineType, order.targetPoint, order.iconPos, false, false);
      return;
   }
   // The selected order's line cycles; every other line stands still.
   context.pulse = selectedOrder ? tickerValue(order.lineCycleTicker, 0.0f) : 0.0f;
   context.setElementKind(2);
   drawLine(U32(order.lineStyle), context, start, end);
   context.pulse = 0.0f;
}

/// The pieces of each shown order of the stack: the connector from the previous point, the icon
/// with its selection ring, number and label, the line to its target, the target icon with its
/// ring, and what the order's kind adds. Laying the row out also places the rectangles picking
/// reads.
void drawStackIcons(OrderStack& stack, const PlanExecInfo* info, const PlanEdge* edge,
                    const Point2F& stackPoint, const Point2F& iconOrigin, const Point2F& direction,
                    PlanDrawContext& context)
{
   const PlanEditor& editor = PlanEditor::get();
   const bool dimmed = context.mode == 2;
   const F32 iconSize = orderMarkerMetric(OMM_OrderIconSize);
   const F32 targetSize = orderMarkerMetric(OMM_TargetIconSize);
   Point2F previous = stackPoint;
   for (const OrderStack::IconLayout& icon :
        stack.layoutIcons(info, edge, stackPoint, iconOrigin, direction, nullptr))
   {
      const Order& order = *icon.order;
      const bool selectedOrder = editor.selected.order == icon.order;
      const bool hovered = editor.mouseOverSelected.order == icon.order;
      const bool dragged = editor.dragInProgress && selectedOrder;
      const bool dropTarget = editor.dragInProgress && hovered;
      context.setElementKind(0);
      Point2F connectorFrom = previous;
      const bool connected = dragged ? editor.dropTargetValid : !dropTarget;
      if (dragged && editor.dropTargetValid)
         connectorFrom = orderDropPosition(editor.dropTarget);
      if (connected)
         if (PFXInstance* connector = acquireTinted(kConnectorType, context))
            connector->setTransform(
                linePieceTransform(worldPoint(connectorFrom, 0.0f), worldPoint(order.iconPos, 0.0f), dimmed));
      if (gDebugPlanSelection)
      {
         debugRect(order.pickRect,
                   selectedOrder ? ColorF(1.0f, 0.0f, 0.0f, 1.0f) : ColorF(0.0f, 0.0f, 1.0f, 1.0f));
         // A focus aim on the selected edge marks its icon, its point and its target.
         if (const MoveAimFocusOrder* focus = orderAs<MoveAimFocusOrder>(&order))
            if (editor.selected.edge == edge)
               for (const Point2F& at : {focus->iconPos, focus->point, focus->targetPoint})
                  debugCross(at, ColorF(1.0f, 1.0f, 0.0f, 1.0f));
      }
      // The next connector starts at this icon, or at a wait's handle.
      previous = order.iconPos;
      if (orderAs<WaitOrder>(&order) && !dragged && !dropTarget && !order.hideTarget)
         previous = order.targetPoint;

      if (order.iconIndex != Order::kNoIcon && order.iconIndex >= 0)
      {
         // Icon 0 is the duck's custom-colour piece.
         PFXInstance* piece = order.iconIndex == 0
                                  ? acquirePiece(kDuckType, PlanDrawContext::kCustomColorStyle)
                                  : acquirePiece(U32(order.iconIndex), context.poolStyle);
         context.applyTint(piece);
         const F32 pulse = selectedOrder ? selectedIconPulse() : 1.0f;
         if (piece)
            placeIcon(piece, order.iconPos, 0.0f, 0.1f * iconSize * pulse, dimmed);
         const bool ringed = hovered || (selectedOrder && (!editor.dragInProgress || editor.dropTargetValid));
         if (!dropTarget && order.showSelectionRing && ringed)
            drawSelectionRing(context, order.iconPos, iconSize, dimmed);
      }
      if (icon.number >= 0 && !dragged)
         drawOrderNumber(icon.number + 1, order.iconPos, direction, context.colour, dimmed);
      if (order.showText)
         drawOrderText(order);
      const Point2F centre = order.targetRelative ? order.targetPoint + stackPoint : order.targetPoint;
      if (!order.hideTarget && !orderTargetHiddenByVisibility(order) && order.type != OT_TurnBoundaryOrder)
      {
         Point2F end;
         if (order.lineStyle != Order::kNoIcon && order.lineStyle >= 0 &&
             targetLineEnd(order, stackPoint, end))
            drawTargetLine(order, stackPoint, end, context);
         context.setElementKind(0);
         if (order.targetIconIndex != Order::kNoIcon && order.targetIconIndex >= 0)
            if (PFXInstance* target = acquireTinted(U32(order.targetIconIndex), context))
            {
               // The selected order's target turns with its ticker; one drawn along its line
               // takes the line's heading on the ground.
               F32 degrees = selectedOrder ? tickerValue(order.targetRotTicker, 0.0f) : 0.0f;
               if (order.rotateTargetIcon)
               {
                  Point2F lineEnd = centre;
                  targetLineEnd(order, stackPoint, lineEnd);
                  const Point3F a = worldPoint(targetLineStart(order, stackPoint), 0.0f);
                  const Point3F b = worldPoint(lineEnd, 0.0f);
                  degrees = -GameMath::headingOf(Point2F(b.x - a.x, b.y - a.y));
               }
               placeIcon(target, centre, degrees * 3.1415927f / 180.0f, 0.1f * targetSize, dimmed);
            }
         if (gDebugPlanSelection && order.targetIconIndex != Order::kNoIcon && order.targetIconIndex >= 0)
         {
            // The ticker's scale changes the square only.
            const F32 side = targetSize * tickerValue(order.targetScaleTicker, 1.0f);
            debugRect(RectF(centre.x - side * 0.5f, centre.y - side * 0.5f, side, side),
                      ColorF(0.0f, 1.0f, 1.0f, 1.0f));
         }
      }
      // A hidden target (a wait's handle off the selected edge) stays pickable, so the mouse over it
      // still rings it.
      if (order.showSelectionRing && hovered && editor.mouseOverSelected.secondary)
         drawSelectionRing(context, centre, iconSize + 7.0f, dimmed);
      drawOrderKindExtras(order, stackPoint);
   }
}

bool ordersHiddenOn(const PlanEdge* edge)
{
   const PlanEditor& editor = PlanEditor::get();
   return editor.hideOrders || (gOnlyordersOnSelWPMode && editor.selected.edge != edge);
}

/// The preview line from the selected point of the edge to the mouse on the ground: dotted within
/// the selected unit's reach, the out-of-reach line beyond it, stopping at the first wall. Only
/// while planning at the turn start, and with both ends inside the game zone.
void drawCursorLine(const PlanEdge* edge, PlanDrawContext& context)
{
   const PlanEditor& editor = PlanEditor::get();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || editor.selected.edge != edge || !editor.mouseGroundPointSet)
      return;
   if (manager->playbackTime != manager->turnStartTime && !gDebuggingAI && !manager->controlAI)
      return;
   const GameTrigger* zone = manager->gameZoneTrigger();
   if (!zone)
      return;
   Point2F from = edge->start.position;
   if (const PlanPosEdge* move = edge->asPlanPosEdge())
      from = move->start.position + (move->end.position - move->start.position) * editor.selected.percent;
   const Point2F to = editor.mouseGroundPoint;
   if (!RectMath::insideRect(zone->rect, from) || !RectMath::insideRect(zone->rect, to))
      return;
   const GamePlayer* unit = editor.selected.getUnit();
   const F32 reach = unit && unit->dataBlock ? unit->dataBlock->maxRange : 0.0f;
   const U32 type = (to - from).lenSquared() < reach * reach ? kDottedLineType : kIgnoreLineType;
   drawTestedLine(context, type, from, to, true, false);
}

/// The time bar of a wait: along the duration handle for the time still to wait, in the team colour;
/// the edge holding the editor's selection also shows the handle's icon at its waypoint.
void drawWaitIndicator(const PlanTimeEdge& wait, const Point2F& waypoint, const GamePlayer* unit,
                       PlanDrawContext& context)
{
   if (!unit || wait.duration <= 0.0f)
      return;
   const bool dimmed = context.mode == 2;
   const F32 remaining = wait.duration - wait.elapsedDisplayTime;
   context.setElementKind(2);
   const Point2F offset = waypoint - wait.start.position;
   const Point2F base = wait.durationHandle(0.0f) + offset;
   if (remaining > 0.0f)
      if (PFXInstance* bar = acquireTinted(kTimeBarType, context))
      {
         MatrixF placed = linePieceTransform(
             worldPoint(base, 0.0f), worldPoint(wait.durationHandle(remaining) + offset, 0.0f), dimmed);
         placed.setPosition(Point3F(placed.getPosition().x, placed.getPosition().y, dimmed ? 0.01f : 0.11f));
         bar->setTransform(placed);
      }
   if (PlanEditor::get().selected.edge == &wait)
      if (PFXInstance* icon = acquireTinted(kTimeHandleIconType, context))
         placeAt(icon, worldPoint(waypoint, dimmed ? -0.9f : 0.1f));
   context.setElementKind(0);
}

/// Where the editor's selection lies on the plan: a waypoint, or the point along a movement line.
bool selectionPoint(const Plan& plan, Point2F& out)
{
   const PlanSelection& selected = PlanEditor::get().selected;
   if (!selected.edge || plan.indexOf(selected.edge) < 0)
      return false;
   if (const PlanPosEdge* move = selected.edge->asPlanPosEdge())
      out = move->pointAt(selected.percent);
   else
      out = selected.edge->getStartWaypoint().position;
   return true;
}

/// A piece of the type placed at a game point, turned to the heading and scaled uniformly.
void placePreviewPiece(U32 type, PlanDrawContext& context, const Point2F& at, F32 heading, F32 scale)
{
   if (PFXInstance* piece = acquireTinted(type, context))
      placeIcon(piece, at, -heading * 3.1415927f / 180.0f, scale, context.mode == 2);
}

/// A preview flight ends when the projectile went off, or, for a mine, when it stopped rolling.
bool throwPreviewEnded(const Grenade& flight)
{
   if (dynamic_cast<const ThrownMine*>(&flight))
      return flight.velocity.x == 0.0f && flight.velocity.y == 0.0f;
   return flight.finished;
}

/// A projectile of the thrown kind, flown only as a preview; null for a type that is not thrown.
Grenade* makeThrownProjectile(S32 projectileType)
{
   switch (projectileType)
   {
   case 2:
      return new Grenade();
   case 6:
      return new FlashBang();
   case 7:
      return new ThrownMine();
   case 10:
      return new ToxicGasGrenade();
   case 11:
      return new SmokeGrenade();
   default:
      return nullptr;
   }
}

/// The throw's path: a preview projectile of the unit's kind thrown from 40 high towards the mouse,
/// as far as the arm reaches, flown tick by tick (a minute at most) with a piece for each step,
/// and the circle of its blast where it ends.
void drawThrowPreview(GamePlayer& unit, const Point2F& from, const Point2F& to, PlanDrawContext& context)
{
   const GamePlayerData* data = unit.dataBlock;
   Grenade* flight = data ? makeThrownProjectile(data->projectileType) : nullptr;
   if (!flight)
      return;
   const Point2F along = to - from;
   const F32 distance = along.len();
   LaunchRecord record;
   record.shooter = &unit;
   record.start = from;
   record.startHeight = 40.0f;
   record.direction = distance > 0.0f ? along * (1.0f / distance) : Point2F(0.0f, -1.0f);
   record.throwLength = data->weaponArg3 > 0.0f ? std::min(distance, data->weaponArg3) : distance;
   flight->simulation = true;
   flight->finished = false;
   flight->launch(record);
   context.setElementKind(3);
   Point2F previous = from;
   for (U32 tick = 0; tick < kThrowPreviewTicks && !throwPreviewEnded(*flight); tick++)
   {
      flight->tick();
      const Point2F now = flight->getPosition();
      drawLine(kThrowPathType, context, previous, now);
      previous = now;
   }
   context.setElementKind(4);
   placePreviewPiece(kThrowTargetType, context, previous, 0.0f, 0.1f * flight->blastRadius);
   delete flight;
}

/// What the selected unit's weapon would do from the selected point of its plan towards the mouse:
/// the aim icon there (with the focus zones of a unit that aims with focus), a straight shot's line
/// (with the blast circle of a launcher), a throw's path in steps up to its reach with the circle
/// where it lands, or the area a cone weapon covers, kept as the editor's preview polygon.
void drawPreviews(Plan& plan, GamePlayer& unit, PlanDrawContext& context)
{
   PlanEditor& editor = PlanEditor::get();
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Point2F from;
   if (!manager || manager->playbackTime != manager->turnStartTime || editor.selected.getUnit() != &unit ||
       editor.selected.getPlan() != &plan || !editor.mouseGroundPointSet || !selectionPoint(plan, from))
      return;
   const GamePlayerData* data = unit.dataBlock;
   const Point2F to = editor.mouseGroundPoint;
   const Point2F along = to - from;
   const F32 heading = GameMath::headingOf(along);
   plan.aimPoint = to;
   context.setElementKind(4);
   if (!editor.hideAimToken)
      placePreviewPiece(kAimIconType, context, to, heading, 0.1f * orderMarkerMetric(OMM_OrderIconSize));
   if (gDebugPlanSelection)
   {
      addDebugRenderHook(MatchDebugRenderHook(&drawPlanDisplayBoxes));
      const F32 half = 0.5f * orderMarkerMetric(OMM_OrderIconSize);
      const ColorF orange(1.0f, 0.5f, 0.0f, 1.0f);
      debugRect(RectF(to.x - half, to.y - half, 2.0f * half, 2.0f * half), orange);
      debugRect(RectF(to.x - 1.0f, to.y - 1.0f, 2.0f, 2.0f), orange);
   }
   if (!data)
      return;
   if (data->useFocusAim)
      drawFocusZones(unit, from, to);
   switch (data->projectileType)
   {
   case 1:
   case 8:
      context.setElementKind(3);
      drawLine(kAimLineType, context, from, to);
      if (data->projectileType == 1)
      {
         context.setElementKind(4);
         placePreviewPiece(kThrowTargetType, context, to, 0.0f, 0.1f * data->weaponArg1);
      }
      break;
   case 2:
   case 6:
   case 7:
   case 10:
   case 11:
      drawThrowPreview(unit, from, to, context);
      break;
   case 12:
   case 13:
   {
      // The cone: its apex, then its arc in steps of at most 10 degrees.
      const F32 width = data->weaponArg2;
      const U32 steps = std::max<U32>(1, U32(std::ceil(std::fabs(width) / 10.0f)));
      editor.previewPolygon.push_back(from);
      for (U32 i = 0; i <= steps; i++)
         editor.previewPolygon.push_back(
             from + GameMath::headingToDirection(heading - width * 0.5f + width * F32(i) / steps) *
                        data->weaponArg1);
      break;
   }
   default:
      break;
   }
   context.setElementKind(0);
}
} // namespace

void drawPlanDisplayBoxes(SceneRenderState*)
{
   const Plan* plan = PlanEditor::get().selected.getPlan();
   if (!plan)
      return;
   const S32* r = plan->displayRect;
   debugRect(RectF(F32(r[0]), F32(r[1]), F32(r[2]), F32(r[3])), ColorF(1.0f, 1.0f, 0.0f, 1.0f));
   debugRect(plan->pickRect, ColorF(0.0f, 1.0f, 0.0f, 1.0f));
   debugRect(RectF(plan->selectedPoint.x - 6.0f, plan->selectedPoint.y - 6.0f, 12.0f, 12.0f),
             ColorF(1.0f, 0.0f, 1.0f, 1.0f));
}

// --- the draw context -----------------------------------------------------------------------------

PlanTeamColours PlanTeamColours::of(const GamePlayer* unit, S32 displayStyle)
{
   PlanTeamColours made;
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !unit)
      return made;
   made.team = manager->getTeamColour(unit->team == 3 ? 2 : unit->team);
   if (const TeamDef* definition = manager->getTeamDefForPlanKind(displayStyle))
   {
      made.line = definition->PlanElement;
      made.ally = definition->PlanElementTeamSelected;
   }
   return made;
}

void PlanDrawContext::setElementKind(S32 kind)
{
   colour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   tint = nullptr;
   poolStyle = displayStyle;
   customColour = false;
   lineTint.scroll = pulse / 1024.0f;
   const ColorF ally = mode == 2 ? colours.line : colours.ally;
   const bool onSelected = displayStyle == kOnSelectedTeam1 || displayStyle == kOnSelectedTeam2;
   switch (kind)
   {
   case 1:
      poolStyle = kNeutralStyle;
      customColour = true;
      break;
   case 2:
   case 3:
   case 7:
      poolStyle = kCustomColorStyle;
      tint = &lineTint;
      colour = onSelected ? ally : (kind == 2 ? colours.team : colours.line);
      customColour = true;
      lineTint.colour = colour;
      break;
   case 0:
   case 4:
   case 5:
   case 6:
      poolStyle = kCustomColorStyle;
      tint = &colourTint;
      colour = onSelected ? ally : colours.line;
      colourTint.colour = colour;
      break;
   default:
      break;
   }
   if (mode == 2 && tint)
   {
      const ColorF& dark = gPlanDarkOverlapColor;
      colour = ColorF(colour.red * dark.red, colour.green * dark.green, colour.blue * dark.blue,
                      colour.alpha * dark.alpha);
      lineTint.colour = colourTint.colour = colour;
   }
}

void PlanDrawContext::applyTint(PFXInstance* instance)
{
   if (instance && tint)
      instance->applyModifier(*tint);
}

Point2F drawTestedLine(PlanDrawContext& context, U32 type, const Point2F& from, const Point2F& to,
                       bool showBlockedRest, bool extend)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return Point2F(-1.0f, -1.0f);
   const Point2F end = extend ? extendedLineEnd(from, to) : to;
   Point2F stop = end;
   const bool blocked = state->castSegment(from, end, nullptr, 1, true, false) && !state->hits.empty();
   if (blocked)
      stop = state->hits[0].point;
   drawLine(type, context, from, stop);
   if (blocked && showBlockedRest)
      drawLine(kIgnoreLineType, context, stop, end);
   return stop;
}

void releaseDrawnPlanPieces()
{
   for (PFXInstanceHandle& handle : drawnPieces())
      if (PFXInstance* instance = PFXInstance::resolve(handle))
         instance->pool->release(instance);
   drawnPieces().clear();
   // The cone preview is drawn state too: only the frame that fills it shows it.
   PlanEditor::get().previewPolygon.clear();
}

U32 drawnPlanPieceCount()
{
   return drawnPieces().size();
}

void Plan::render(bool drawExtras, const PlanExecInfo* info, F32 frameTime, bool keepStart, GamePlayer* unit,
                  S32 passKind)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   // Before the turn start (a match still loading) only the end-of-plan extras are drawn.
   const bool drawEdges =
       !edges.empty() && (gDebugPlans || manager->isAtOrPastTurnStart() || manager->controlAI);

   // The pivot range: from the pivot edge to the first later time edge that ends a layer.
   S32 rangeStart = -1, rangeEnd = -1;
   if (passKind != 0 && pivotEdge && indexOf(pivotEdge) >= 0)
   {
      rangeStart = indexOf(pivotEdge);
      rangeEnd = 10000;
      for (S32 i = rangeStart + 2; i < S32(edges.size()); i += 2)
         if (edges[U32(i)]->isTimeEdge() && edges[U32(i)]->asPlanTimeEdge()->pivot)
         {
            rangeEnd = i;
            break;
         }
   }
   PlanDrawContext context;
   context.displayStyle = displayStyle(unit, this, passKind);
   context.colours = PlanTeamColours::of(unit, context.displayStyle);
   pulsePhase += frameTime;
   const PlanEditor& editor = PlanEditor::get();
   // A unit walking back to its start, or on a side, has left its current edge behind too.
   const bool pastCurrent = unit && (unit->planFlags.returningToStart || unit->sideStatus != 0);
   const S32 firstDrawn = (info ? std::max<S32>(0, info->currentEdgeID) : 0) + (pastCurrent ? 1 : 0);
   // During playback the stacks the unit has run on the waypoint it stands at are gone.
   const bool skipRunStacks = info && manager->isAtOrPastTurnStart();

   for (S32 i = drawEdges ? firstDrawn : S32(edges.size()); i < S32(edges.size()); i++)
   {
      context.mode = 0;
      if (rangeStart >= 0)
      {
         const bool inside = i >= rangeStart && i <= rangeEnd;
         if ((passKind == 1 && inside) || (passKind == 2 && !inside))
            continue;
         context.mode = passKind == 1 ? 2 : 1;
      }
      const bool dimmed = context.mode == 2;
      PlanEdge* edge = edges[U32(i)];
      if (PlanPosEdge* move = edge->asPlanPosEdge())
      {
         move->direction = move->end.position - move->start.position;
         if (move->direction.lenSquared() == 0.0f)
            move->direction = Point2F(1.0f, 0.0f);
         move->sideVector = Point2F(move->direction.y, -move->direction.x);
         const F32 sideLength = move->sideVector.len();
         move->sideVector = sideLength > 0.0f ? move->sideVector * (1.0f / sideLength) : Point2F(0, 1);
         move->headingVector = -move->sideVector;
         context.setElementKind(0);

         // The line runs from where the unit stands on its current edge to the next waypoint.
         Point3F from = worldPoint(move->start.position, 0.0f);
         Point3F to = worldPoint(move->end.position, 0.0f);
         if (info && i == info->currentEdgeID)
         {
            if (unit)
               from = worldPoint(unit->getPosition(), 0.0f);
            else
               from += (to - from) * info->percentIntoPosEdge;
         }
         Point3F along = to - from;
         const F32 length = along.len();
         if (PFXInstance* line = acquireTinted(kMoveLineType, context))
         {
            if (length > 0.0001f)
            {
               along *= 1.0f / length;
               line->setTransform(
                   linePieceTransform(to - along * kLineInset, from + along * kLineInset, dimmed));
            }
            else
               line->setShown(false);
         }
         // A short handle line across the selected and the hovered point of the line.
         const PlanSelection* marks[2] = {&editor.selected, &editor.mouseOverSelected};
         for (const PlanSelection* mark : marks)
            if (mark->edge == edge && !mark->stack)
               if (PFXInstance* handle = acquireTinted(kConnectorType, context))
               {
                  const Point2F at = move->start.position + move->direction * mark->percent;
                  handle->setTransform(linePieceTransform(worldPoint(at + move->sideVector * 8.0f, 0.0f),
                                                          worldPoint(at - move->sideVector * 8.0f, 0.0f),
                                                          dimmed));
               }
         if (!ordersHiddenOn(edge))
            for (OrderStack* stack : edge->stacks)
            {
               if (info && info->currentEdgeID > 0 && info->currentEdgeID == i &&
                   stack->percent < info->percentIntoPosEdge)
                  continue;
               const Point2F point = move->start.position + move->direction * stack->percent;
               drawStackIcons(*stack, info, edge, point, point + move->sideVector * 20.0f, move->sideVector,
                              context);
            }
         context.setElementKind(3);
         drawCursorLine(edge, context);
         continue;
      }

      PlanTimeEdge* wait = edge->asPlanTimeEdge();
      wait->layout(*this, i);
      context.setElementKind(5);
      Point2F waypoint = wait->start.position;
      if (i == firstDrawn && !keepStart && unit)
         waypoint = unit->getPosition();
      if (i != firstDrawn)
      {
         PFXInstance* icon = wait->invalidSpot ? acquirePiece(kInvalidWaypointType, context.displayStyle)
                                               : acquireTinted(kWaypointType, context);
         if (icon)
            placeAt(icon, worldPoint(waypoint, dimmed ? -0.9f : 0.1f));
      }
      if (gDebugPlanSelection)
         debugRect(wait->pickRect, ColorF(1.0f, 1.0f, 1.0f, 1.0f));
      if (drawExtras && gEnableWaypointWalls && manager->planElements() && i != S32(edges.size()) - 1 &&
          !wait->invalidSpot)
         manager->planElements()->addWaypointWall(worldPoint(waypoint, 0.0f), pulsePhase,
                                                  context.colours.team);
      // The selected waypoint pulses with the editor's selection ticker.
      const ValueTicker<float>* pulse = editor.tickers[0];
      if (editor.selected.edge == edge && !editor.selected.order && editor.selected.time == 0.0f &&
          !wait->invalidSpot && !gWaitingToDeployUnit && pulse)
         if (PFXInstance* selectedIcon = acquirePiece(kSelectedWaypointType, PlanDrawContext::kNeutralStyle))
         {
            const Point2F whole(F32(S32(waypoint.x)), F32(S32(waypoint.y)));
            placeIcon(selectedIcon, whole, 0.0f, pulse->value() * 0.1f, dimmed);
         }
      drawWaitIndicator(*wait, waypoint, unit, context);
      if (!ordersHiddenOn(edge))
      {
         const F32 stackOffset = std::fabs(wait->headingVector.y * 19.0f);
         for (S32 s = 0; s < S32(edge->stacks.size()); s++)
         {
            OrderStack* stack = edge->stacks[U32(s)];
            if (editor.hideHandles && stack->time > 0.0f)
               break;
            if (stack->time < 0.0f ||
                (skipRunStacks && i == info->currentEdgeID && s <= info->lastOrderStackExecuted))
               continue;
            Point2F point = waypoint + wait->sideVector * 0.26f;
            if (wait->duration != 0.0f)
               point = waypoint + wait->sideVector * stackOffset +
                       Point2F(wait->sideVector.y, -wait->sideVector.x) * (stack->time * 0.03f);
            drawStackIcons(*stack, info, edge, wait->duration != 0.0f ? point : waypoint,
                           point + wait->sideVector * 20.0f, wait->sideVector, context);
         }
      }
      context.setElementKind(3);
      drawCursorLine(edge, context);
   }
   layoutTimeHandle();
   if (drawExtras && !manager->isPastTurnStart() && unit)
      drawPreviews(*this, *unit, context);
}
