#pragma once

// The unit states plan execution reads and writes: whether the unit follows its plan this tick,
// where it is bound, and what the turn boundary leaves on it. Part of the unit's copied state.

#include "math/mPoint2.h"
#include "platform/types.h"

struct UnitPlanFlags
{
   /// Moving along a position edge (set by a position edge's start, cleared by a time edge's).
   bool movingAlongEdge = false;
   /// Held by a wait; waitingUntil is the match time it ends, -1 without end.
   bool waiting = false;
   F32 waitingUntil = -1.0f;
   /// Set by a pause-if-engaged order: an engaged unit stops following its plan.
   bool pauseIfEngaged = false;
   /// Set by an EOS-and-stop order, cleared by an EOS order.
   bool stopOnEngage = false;
   /// Walking to a reaction's point, or back to the plan's start: the plan does not run.
   bool reactionMove = false;
   bool returningToStart = false;
   /// While set, no order stack runs.
   bool orderHold = false;
   /// The state the turn boundary leaves on units of the other side (cleared by their next orders).
   bool postBoundaryState = false;
   /// Exempt from the post-boundary state.
   bool boundaryExempt = false;
   /// The last target a path was computed for: a second switch to the same start reuses the path.
   bool hasPathTarget = false;
   Point2F pathTarget;
   /// An inactive unit with this set does not follow its plan once the turn has started.
   bool holdWhileInactive = false;
   /// The aim a location check restores (mode 0: none), and how long it has looked.
   S32 savedAimMode = 0;
   Point2F savedAimPoint;
   S32 lookTimer = 0;
   /// Indirect fire: whole milliseconds until the shot, whether the order has fired, and how many
   /// indirect shots the unit has fired.
   S32 fireCountdown = 0;
   bool firedIndirect = false;
   S32 indirectShots = 0;
   /// The moving flag a signal order restores when it lets the plan go on.
   bool signalSavedMoving = false;
   /// The panel a hack order works on, by object id (-1 none), and when the hack began.
   S32 hackPanelId = -1;
   F32 hackStart = -1.0f;
};
