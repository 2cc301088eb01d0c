#pragma once

// The plan editor's state that plan editing reads and writes: its selection, the place of the last
// inserted order, the setting that confines new orders to after a plan's turn boundary and the flag
// every insertion clears. One object for the process, belonging to the planning interface on the main
// thread: code that also runs on the planner's thread reaches it through mainThreadEditor() only.

#include "game/plans/planSelection.h"
#include "math/mPoint2.h"

class PlanEditor
{
public:
   static PlanEditor& get();
   /// The editor when called on the main thread; null on any other (the planner's thread edits its
   /// own plans, which no selection of the editor points into).
   static PlanEditor* mainThreadEditor();

   /// Every selection of the editor that points at the order lets go of it.
   void forgetOrder(const Order* order);
   /// Forgets everything that points into the plan (before the plan goes away).
   void forgetPlan(const Plan* plan);
   /// Back to nothing selected.
   void reset();

   PlanSelection selection;
   PlanSelection lastInsertion;
   bool confineToAfterBoundary = false;
   bool insertionFlag = false;
   /// Match ticks since the mouse last moved, and whether the match told scripts it is idle.
   S32 mouseIdleTicks = 0;
   bool mouseIdle = false;
   /// The mouse moved: the idle count starts again.
   void mouseMoved() { mouseIdleTicks = 0; }

   /// Selects the unit and its current plan and tells the scripts ("scriptPlayerSelected").
   void selectPlayer(GamePlayer* unit);
   /// Points the selection at an edge of its plan (a time edge at time 0, a movement edge at its start).
   void selectEdge(PlanEdge* edge);
   /// Whether the player may select the unit now.
   static bool canSelectUnit(const GamePlayer* unit);
   /// The selection's time handle is the one being worked (the tutorial flips it).
   bool selectedTimeHandle = false;
   /// The two co-operative pings: shown or not, and where.
   struct CoopPing
   {
      bool shown = false;
      Point2F position;
   };
   CoopPing coopPings[2];
};
