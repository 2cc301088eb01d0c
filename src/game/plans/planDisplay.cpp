// Plans on screen. Nothing is drawn directly: every movement line, waypoint icon, order icon with
// its connector, number, target line and target icon is an instance taken from the match's plan-element
// pools for the plan's display style and placed by a transform, each frame. The pieces a frame shows are kept
// by handle and go back to their pools before the next frame draws, so a pool cleared in between leaves
// nothing dangling. Drawing also lays out the rectangles picking reads. Main thread only.

#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/display/prefabFonts.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/angleGeometry.h"
#include "game/world/effectHandle.h"
#include "game/world/gamePlayer.h"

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
/// The side of an order number's square, in game units.
const F32 kNumberSize = 12.0f;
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

/// A textured line between two game points: the piece of the element type at the midpoint raised
/// by 0.01, its length along its y axis, as wide as its order display's cell reports.
void drawLine(U32 type, S32 style, const Point2F& from, const Point2F& to, bool dimmed)
{
   PFXInstance* line = acquirePiece(type, style);
   if (!line)
      return;
   const F32 base = dimmed ? -0.1f : 0.0f;
   const Point3F a = worldPoint(from, 0.0f), b = worldPoint(to, 0.0f);
   const F32 dx = b.x - a.x, dy = b.y - a.y;
   const F32 length = std::sqrt(dx * dx + dy * dy);
   MatrixF placed(EulerAnglesF(0.0f, 0.0f, std::atan2(dx, dy)));
   placed.scale(Point3F(line->orderDisplayAspect().x * 102.4f, length, 1.0f));
   placed.setPosition(Point3F((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, base + 0.01f));
   line->setTransform(placed);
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

/// Where the order's target line ends; false when it has none (a target unit that is gone or dead).
bool targetLineEnd(const Order& order, const Point2F& stackPoint, Point2F& end)
{
   if (order.targetIsUnit)
   {
      const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      const TurnState* state = manager ? manager->getTurnState() : nullptr;
      const GamePlayer* target = state ? state->findUnit(order.targetUnitId) : nullptr;
      if (!target || !target->alive)
         return false;
      end = target->getPosition();
      return true;
   }
   end = order.targetRelative ? order.targetPoint + stackPoint : order.targetPoint;
   return true;
}

/// The order's number in plan font 1, in a square of side 12 centred 14 units to the positive-x
/// side of the icon, from the square's left edge.
void drawOrderNumber(S32 number, const Point2F& iconPos, const Point2F& direction, bool dimmed)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanElementRegistry* registry = manager ? manager->planElements() : nullptr;
   if (!registry)
      return;
   Point2F side(direction.y, -direction.x);
   if (side.x < 0.0f)
      side = -side;
   const Point2F centre = iconPos + side * 14.0f;
   char text[16];
   std::snprintf(text, sizeof(text), "%i", number);
   Vector<PFXInstance*> glyphs;
   drawFontText(*registry, text,
                worldPoint(Point2F(centre.x - kNumberSize * 0.5f, centre.y), dimmed ? -0.9f : 0.1f), 1,
                nullptr, 0.1f * kNumberSize, -1.0f, &glyphs);
   for (PFXInstance* glyph : glyphs)
      drawnPieces().push_back(glyph->handle());
}

/// The pieces of each shown order of the stack: the connector from the previous point, the icon,
/// the line to its target and the target icon. Laying the row out also places the rectangles
/// picking reads.
void drawStackIcons(OrderStack& stack, const PlanExecInfo* info, const PlanEdge* edge,
                    const Point2F& stackPoint, const Point2F& iconOrigin, const Point2F& direction, S32 style,
                    bool dimmed)
{
   const PlanEditor& editor = PlanEditor::get();
   Point2F previous = stackPoint;
   for (const OrderStack::IconLayout& icon :
        stack.layoutIcons(info, edge, stackPoint, iconOrigin, direction, nullptr))
   {
      const Order& order = *icon.order;
      const bool dragged = editor.dragInProgress && editor.selected.order == icon.order;
      if (!dragged)
         if (PFXInstance* connector = acquirePiece(kConnectorType, style))
            connector->setTransform(
                linePieceTransform(worldPoint(previous, 0.0f), worldPoint(order.iconPos, 0.0f), dimmed));
      previous = order.iconPos;

      if (order.iconIndex != Order::kNoIcon && order.iconIndex >= 0)
      {
         // Icon 0 is the duck's custom-colour piece.
         PFXInstance* piece =
             order.iconIndex == 0 ? acquirePiece(kDuckType, 31) : acquirePiece(U32(order.iconIndex), style);
         if (piece)
            placeIcon(piece, order.iconPos, 0.0f, 0.1f * kOrderIconSize, dimmed);
      }
      if (icon.number >= 0)
         drawOrderNumber(icon.number + 1, order.iconPos, direction, dimmed);
      if (order.hideTarget || order.type == OT_TurnBoundaryOrder)
         continue;
      Point2F end;
      const bool hasEnd = targetLineEnd(order, stackPoint, end);
      if (hasEnd && order.lineStyle != Order::kNoIcon && order.lineStyle >= 0)
         drawLine(U32(order.lineStyle), style, order.iconPos, end, dimmed);
      if (order.targetIconIndex != Order::kNoIcon && order.targetIconIndex >= 0)
         if (PFXInstance* target = acquirePiece(U32(order.targetIconIndex), style))
         {
            const Point2F centre = order.targetRelative ? order.targetPoint + stackPoint : order.targetPoint;
            const Point2F along = (hasEnd ? end : centre) - order.iconPos;
            const F32 angle =
                order.rotateTargetIcon ? -GameMath::headingOf(along) * 3.1415927f / 180.0f : 0.0f;
            placeIcon(target, centre, angle, 0.1f * kTargetIconSize, dimmed);
         }
   }
}

bool ordersHiddenOn(const PlanEdge* edge)
{
   const PlanEditor& editor = PlanEditor::get();
   return editor.hideOrders || (gOnlyordersOnSelWPMode && editor.selected.edge != edge);
}
} // namespace

void releaseDrawnPlanPieces()
{
   for (PFXInstanceHandle& handle : drawnPieces())
      if (PFXInstance* instance = PFXInstance::resolve(handle))
         instance->pool->release(instance);
   drawnPieces().clear();
}

U32 drawnPlanPieceCount()
{
   return drawnPieces().size();
}

S32 Plan::displayStyle(const GamePlayer* unit, const Plan* plan, S32 passKind)
{
   if (!unit)
      return -1;
   const S32 team = unit->team == 3 ? 2 : unit->team;
   const PlanEditor& editor = PlanEditor::get();
   const GamePlayer* selected = editor.selected.getUnit();
   if (unit != selected || plan != editor.selected.getPlan())
      return (!selected || selected->team != unit->team) ? team + 10 : team + 20;
   return passKind == 1 ? team + 20 : team;
}

void Plan::render(bool, const PlanExecInfo* info, F32, bool keepStart, GamePlayer* unit, S32 passKind)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || edges.empty())
      return;
   if (!gDebugPlans && !manager->isAtOrPastTurnStart() && !manager->controlAI)
      return;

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
   const S32 style = displayStyle(unit, this, passKind);
   const S32 firstDrawn = info ? std::max<S32>(0, info->currentEdgeID) : 0;

   for (S32 i = firstDrawn; i < S32(edges.size()); i++)
   {
      bool dimmed = false;
      if (rangeStart >= 0)
      {
         const bool inside = i >= rangeStart && i <= rangeEnd;
         if ((passKind == 1 && inside) || (passKind == 2 && !inside))
            continue;
         dimmed = passKind == 1;
      }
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
         if (PFXInstance* line = acquirePiece(kMoveLineType, style))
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
         const PlanEditor& editor = PlanEditor::get();
         const PlanSelection* marks[2] = {&editor.selected, &editor.mouseOverSelected};
         for (const PlanSelection* mark : marks)
            if (mark->edge == edge && !mark->stack)
               if (PFXInstance* handle = acquirePiece(kConnectorType, style))
               {
                  const Point2F at = move->start.position + move->direction * mark->percent;
                  handle->setTransform(linePieceTransform(worldPoint(at + move->sideVector * 8.0f, 0.0f),
                                                          worldPoint(at - move->sideVector * 8.0f, 0.0f),
                                                          dimmed));
               }
         if (ordersHiddenOn(edge))
            continue;
         for (OrderStack* stack : edge->stacks)
         {
            if (info && info->currentEdgeID > 0 && info->currentEdgeID == i &&
                stack->percent < info->percentIntoPosEdge)
               continue;
            const Point2F point = move->start.position + move->direction * stack->percent;
            drawStackIcons(*stack, info, edge, point, point + move->sideVector * 20.0f, move->sideVector,
                           style, dimmed);
         }
         continue;
      }

      PlanTimeEdge* wait = edge->asPlanTimeEdge();
      wait->layout(*this, i);
      Point2F waypoint = wait->start.position;
      if (i == firstDrawn && !keepStart && unit)
         waypoint = unit->getPosition();
      if (i != firstDrawn)
      {
         const U32 type = wait->invalidSpot ? kInvalidWaypointType : kWaypointType;
         if (PFXInstance* icon = acquirePiece(type, style))
            placeAt(icon, worldPoint(waypoint, dimmed ? -0.9f : 0.1f));
      }
      if (ordersHiddenOn(edge))
         continue;
      const F32 stackOffset = std::fabs(wait->headingVector.y * 19.0f);
      for (OrderStack* stack : edge->stacks)
      {
         if (PlanEditor::get().hideHandles && stack->time > 0.0f)
            break;
         if (stack->time < 0.0f)
            continue;
         Point2F point = waypoint + wait->sideVector * 0.26f;
         if (wait->duration != 0.0f)
            point = waypoint + wait->sideVector * stackOffset +
                    Point2F(wait->sideVector.y, -wait->sideVector.x) * (stack->time * 0.03f);
         drawStackIcons(*stack, info, edge, wait->duration != 0.0f ? point : waypoint,
                        point + wait->sideVector * 20.0f, wait->sideVector, style, dimmed);
      }
   }
   layoutTimeHandle();
}
