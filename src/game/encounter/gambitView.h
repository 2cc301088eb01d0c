#pragma once

// The gambit view: the mode of the plan view in which the player marks map areas for an ignore or
// focus gambit order. The map is divided into square cells; moving over the map shows the cell
// under the pointer, a click adds it as an area, a click on an area removes it. The areas edited
// are written back to the order at once.

#include "game/encounter/gambitArea.h"

class Order;

class GambitView
{
public:
   /// Edits the order's areas when it is an ignore or focus gambit order (any other order is
   /// remembered but nothing is written back to it); the view is turned on.
   void startForOrder(Order* order);
   void stop();
   /// Back to a closed view with no areas and no order: the view lives as long as one match
   /// manager, and a new one starts it afresh.
   void reset();
   /// The order is going away: nothing more is written back to it.
   void forgetOrder(const Order* gone);
   /// The pointer is over the ground point: highlights the area there, or shows the cell there.
   void pointerAt(const Point2F& ground);
   /// A click: the shown cell becomes an area, or the highlighted area is removed.
   void click();
   /// Shows the pending cell and every area as zone volumes for this frame.
   void render();
   void decreaseGrid();
   void increaseGrid();
   /// The corners of the grid cell of the point (truncating toward zero, so cells left of or above
   /// the origin snap toward it).
   GambitArea cellAt(const Point2F& point) const;

   GambitAreaList areas;
   GambitArea pending;
   bool hasPending = false;
   bool hoverActive = false;
   S32 hoverIndex = -1;
   Order* order = nullptr;
   /// Edge length of a cell in game units.
   F32 gridSize = 40.0f;

private:
   void writeBack();
};

/// The one view of the process.
GambitView& gambitView();
