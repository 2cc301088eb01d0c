/*
 * Holds the editing state behind marking areas for a gambit order. The view works on its own copy
 * of the order's list: pointerAt decides whether the pointer is on an existing area or on a
 * pending cell, click acts on that decision, and writeBack copies the whole list into the order
 * after a change. The console functions reach the same single view through gambitView.
 */
#include "game/encounter/gambitView.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "game/gameVariables.h"
#include "game/plans/orders/engagementOrders.h"

namespace
{
// The result points into the order itself, so it is good only while the order lives; null means
// there is no list to edit.
GambitAreaList* gambitListOf(Order* order)
{
   if (!order)
      return nullptr;
   if (order->type == OT_IgnoreGambitOrder)
      return &static_cast<IgnoreGambitOrder*>(order)->zones;
   if (order->type == OT_FocusGambitOrder)
      return &static_cast<FocusGambitOrder*>(order)->zones;
   return nullptr;
}
} // namespace

GambitView& gambitView()
{
   static GambitView view;
   return view;
}

void GambitView::startForOrder(Order* editedOrder)
{
   order = editedOrder;
   if (GambitAreaList* list = gambitListOf(order))
      areas = *list;
   gInGambitView = true;
}

void GambitView::stop()
{
   gInGambitView = false;
}

void GambitView::reset()
{
   *this = GambitView();
   gInGambitView = false;
}

void GambitView::forgetOrder(const Order* gone)
{
   if (order == gone)
      order = nullptr;
}

void GambitView::writeBack()
{
   if (GambitAreaList* list = gambitListOf(order))
      *list = areas;
}

// With a grid of 40, the point (95, 50) gives 95 - 15 = 80 and 50 - 10 = 40, so the corners run
// from (80, 40) to (120, 80). The grid size is cut to a whole number first: 2.5 works as 2.
GambitArea GambitView::cellAt(const Point2F& point) const
{
   const S32 g = S32(gridSize);
   const S32 x = S32(point.x);
   const S32 y = S32(point.y);
   // A grid below one unit has no cells of its own: every point is its own corner.
   const S32 cx = g > 0 ? x - x % g : x;
   const S32 cy = g > 0 ? y - y % g : y;
   GambitArea cell;
   cell.pointCount = 4;
   cell.points[0] = Point2F(F32(cx), F32(cy));
   cell.points[1] = Point2F(F32(cx + g), F32(cy));
   cell.points[2] = Point2F(F32(cx + g), F32(cy + g));
   cell.points[3] = Point2F(F32(cx), F32(cy + g));
   cell.rebuildPolygons();
   return cell;
}

void GambitView::pointerAt(const Point2F& ground)
{
   if (hoverActive)
   {
      // The list can have shrunk since the index was stored, as c_testGambitView empties it
      // directly.
      if (hoverIndex >= 0 && U32(hoverIndex) < areas.areas.size())
         areas.areas[U32(hoverIndex)].highlighted = false;
      hoverActive = false;
   }
   // Where areas overlap, the first in the list wins. Finding one drops the pending cell, so a
   // click never has both a cell to add and an area to remove.
   for (U32 i = 0; i < areas.areas.size(); i++)
      if (areas.areas[i].polygons.containsPoint(ground))
      {
         hasPending = false;
         hoverActive = true;
         hoverIndex = S32(i);
         areas.areas[i].highlighted = true;
         return;
      }
   GambitArea cell = cellAt(ground);
   if (hasPending)
   {
      for (S32 i = 0; i < GambitArea::kMaxPoints; i++)
         pending.points[i] = cell.points[i];
      pending.pointCount = cell.pointCount;
      pending.polygons = cell.polygons;
      return;
   }
   pending = cell;
   pending.committed = false;
   pending.highlighted = true;
   hasPending = true;
}

void GambitView::click()
{
   if (hasPending)
   {
      GambitArea area = pending;
      area.committed = true;
      area.highlighted = false;
      area.rebuildPolygons();
      areas.areas.push_back(area);
      hasPending = false;
      writeBack();
      return;
   }
   if (hoverActive)
   {
      if (hoverIndex >= 0 && U32(hoverIndex) < areas.areas.size())
         areas.areas.erase(U32(hoverIndex));
      // The index no longer names the removed area, so a second click does nothing until pointerAt
      // runs again.
      hoverActive = false;
      writeBack();
   }
}

// From the default of 40 the halving goes 20, 10, 5, 2.5 and stops there, as 2.5 is below the
// limit of 5. Doubling stops at 160, since 80 still passes its test.
void GambitView::decreaseGrid()
{
   if (gInGambitView && gridSize >= 5.0f)
      gridSize /= 2.0f;
}

void GambitView::increaseGrid()
{
   if (gInGambitView && gridSize <= 100.0f)
      gridSize *= 2.0f;
}

ConsoleFunction(gambitGridDecrease, void, 1, 1, "")
{
   gambitView().decreaseGrid();
}

ConsoleFunction(gambitGridIncrease, void, 1, 1, "")
{
   gambitView().increaseGrid();
}

ConsoleFunction(stopGambitView, void, 1, 1, "")
{
   gambitView().stop();
}

ConsoleFunction(c_testGambitView, void, 1, 1, "")
{
   gambitView().areas.areas.clear();
}
