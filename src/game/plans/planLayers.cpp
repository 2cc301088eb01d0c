// Plan layers: a route that runs back over itself is cut into runs of edges in which no later part
// interferes with an earlier one. Each layer begins at a waypoint whose pivot flag is set; the plan's
// pivot edge names the current one, which the plan's hit test and drawing work on.

#include "game/match/dedavudeZozoroz.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"

namespace
{
/// A waypoint within this distance of a movement edge interferes with it (squared).
constexpr F32 kWaypointNearLegSquared = 225.0f;
/// At an index gap of 3 a waypoint near a leg only counts when the route turns back within this.
constexpr F32 kFoldBackDegrees = 32.0f;

bool waypointNearLeg(const PlanTimeEdge& wait, const PlanPosEdge& leg)
{
   Point2F closest;
   GameMath::closestPointOnLine(closest, leg.start.position, leg.end.position, wait.start.position, true);
   return (closest - wait.start.position).lenSquared() < kWaypointNearLegSquared;
}

/// Whether the two directions lie within the fold-back angle of each other.
bool foldsBack(Point2F a, Point2F b)
{
   return GameMath::angleBetween2D(a, b) < kFoldBackDegrees;
}

bool sameStarts(const Vector<PlanTimeEdge*>& a, const Vector<PlanTimeEdge*>& b)
{
   if (a.size() != b.size())
      return false;
   for (U32 i = 0; i < a.size(); i++)
      if (a[i] != b[i])
         return false;
   return true;
}
} // namespace

bool Plan::edgesInterfere(const PlanEdge* e1, const PlanEdge* e2, S32 gap) const
{
   if (!e1 || !e2)
      return false;
   const PlanPosEdge* leg1 = e1->asPlanPosEdge();
   const PlanPosEdge* leg2 = e2->asPlanPosEdge();
   if (leg1 && leg2)
   {
      F32 t = 0.0f, u = 0.0f;
      return GameMath::segmentsCross2D(leg1->start.position, leg1->end.position, leg2->start.position,
                                       leg2->end.position, t, u);
   }
   const PlanTimeEdge* wait = leg1 ? e2->asPlanTimeEdge() : e1->asPlanTimeEdge();
   const PlanPosEdge* leg = leg1 ? leg1 : leg2;
   if (!wait || !leg)
      return false;
   if (gap == 3)
   {
      // Three edges apart the waypoint is the far end of the leg next to it: it only counts when
      // the route doubles back along that leg.
      const S32 waitIndex = indexOf(wait);
      const S32 besideIndex = leg1 ? waitIndex + 1 : waitIndex - 1;
      if (besideIndex < 0 || U32(besideIndex) >= edges.size())
         return false;
      const PlanPosEdge* beside = edges[U32(besideIndex)]->asPlanPosEdge();
      if (!beside)
         return false;
      const Point2F besideDirection = beside->end.position - beside->start.position;
      const Point2F reversed = leg->start.position - leg->end.position;
      if (!foldsBack(besideDirection, reversed))
         return false;
   }
   return waypointNearLeg(*wait, *leg);
}

void Plan::getLayerBounds(S32 index, S32& start, S32& end) const
{
   const S32 count = S32(edges.size());
   start = 0;
   end = count - 1;
   for (S32 i = index - 1; i >= 0; i--)
   {
      const PlanTimeEdge* wait = i < count ? edges[U32(i)]->asPlanTimeEdge() : nullptr;
      if (wait && wait->pivot)
      {
         start = i;
         break;
      }
   }
   for (S32 i = index + 1; i < count; i++)
   {
      const PlanTimeEdge* wait = i >= 0 ? edges[U32(i)]->asPlanTimeEdge() : nullptr;
      if (wait && wait->pivot)
      {
         end = i;
         break;
      }
   }
}

Vector<PlanTimeEdge*> Plan::collectLayerStarts() const
{
   Vector<PlanTimeEdge*> starts;
   for (PlanEdge* edge : edges)
      if (PlanTimeEdge* wait = edge->asPlanTimeEdge(); wait && wait->pivot)
         starts.push_back(wait);
   return starts;
}

void Plan::forgetEdge(const PlanEdge* edge)
{
   if (!edge)
      return;
   if (highlightedEdge == edge)
      highlightedEdge = nullptr;
   if (pivotEdge == edge)
      pivotEdge = nullptr;
   if (PlanEditor* editor = PlanEditor::mainThreadEditor())
      editor->forgetEdge(edge);
}

void Plan::deleteEdgesBeyond(U32 keep)
{
   while (edges.size() > keep)
   {
      PlanEdge* last = edges.last();
      forgetEdge(last);
      edges.pop_back();
      delete last;
   }
}

void PlanEditor::updatePlanLayers(Plan* plan)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!plan || (manager && manager->controlAI))
      return;
   const GamePlayer* unit = selected.getUnit();
   const PlanExecInfo* info = unit ? unit->findListedExecInfo(plan) : nullptr;

   const S32 count = S32(plan->edges.size());
   const S32 selectedIndex = selected.getPlan() == plan ? plan->indexOf(selected.edge) : -1;
   bool keepSelected = false;
   if (plan->pivotEdge && selectedIndex >= 0)
   {
      const PlanTimeEdge* wait = selected.edge->asPlanTimeEdge();
      if (wait && wait->pivot && wait != plan->pivotEdge)
      {
         S32 start = 0, end = 0;
         plan->getLayerBounds(selectedIndex, start, end);
         keepSelected = start <= selectedIndex && selectedIndex <= end;
      }
   }

   const Vector<PlanTimeEdge*> before = plan->collectLayerStarts();
   plan->pivotEdge = nullptr;
   for (PlanEdge* edge : plan->edges)
      if (PlanTimeEdge* wait = edge->asPlanTimeEdge())
         wait->pivot = false;
   const S32 s = selectedIndex >= 0 ? selectedIndex : count - 1;
   if (count <= 1)
      return;

   // Passes from the end back to the start: each finds the latest edge an earlier edge interferes
   // with and starts a layer after that earlier edge.
   const S32 firstEdge = info ? info->currentEdgeID : 0;
   S32 c = count - 1;
   bool firstPass = true;
   while (true)
   {
      S32 b = 0;
      for (S32 k = firstPass ? c : c - 1; k > b + 1; k--)
      {
         for (S32 i = k - 2; i >= 0 && !(info && i < firstEdge); i--)
         {
            if (!plan->edgesInterfere(plan->edges[U32(k)], plan->edges[U32(i)], k - i))
               continue;
            const S32 candidate = i + 1 + (plan->edges[U32(i)]->isTimeEdge() ? 1 : 0);
            b = candidate > b ? candidate : b;
            break;
         }
      }
      if (b > 0 || !firstPass)
      {
         if (PlanTimeEdge* start = plan->edges[U32(b)]->asPlanTimeEdge())
         {
            start->pivot = true;
            if (b <= s && !plan->pivotEdge && !(b == s && keepSelected))
               plan->pivotEdge = start;
         }
      }
      firstPass = false;
      c = b;
      if (b <= 0)
         break;
   }
   if (!sameStarts(before, plan->collectLayerStarts()))
      mouseOverSelected.reset();
}
