// Plans on screen. Nothing is drawn directly: every movement line, waypoint icon and order icon is
// an instance taken from the match's plan-element pools for the plan's display style and placed by
// a transform, each frame. The pieces a frame shows are kept by handle and go back to their pools
// before the next frame draws, so a pool cleared in between leaves nothing dangling. Drawing also
// lays out the rectangles picking reads. Main thread only.

#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/order.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/effectHandle.h"
#include "game/world/gamePlayer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Plan-element types of the pieces.
const U32 kWaypointType = 2;
const U32 kMoveLineType = 3;
const U32 kInvalidWaypointType = 113;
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

/// The icon rows of the edge's stacks, each icon a piece of the order's icon type.
void drawStackIcons(OrderStack& stack, const PlanExecInfo* info, const PlanEdge* edge,
                    const Point2F& stackPoint, const Point2F& iconOrigin, const Point2F& direction, S32 style,
                    bool dimmed)
{
   for (const OrderStack::IconLayout& icon :
        stack.layoutIcons(info, edge, stackPoint, iconOrigin, direction, nullptr))
   {
      if (icon.order->iconIndex == Order::kNoIcon || icon.order->iconIndex < 0)
         continue;
      if (PFXInstance* piece = acquirePiece(U32(icon.order->iconIndex), style))
         placeAt(piece, worldPoint(icon.position, dimmed ? -0.9f : 0.1f));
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
