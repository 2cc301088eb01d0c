#pragma once

// GuiPlanCtrl: the 3D view of the encounter while a turn is planned. Its camera is the game
// connection's; mouse points become points on the ground in game coordinates, handed to the planning
// scripts ("leftMouseDown", "rightMouseUp", ...), while left drags and releases edit the selected plan
// through the plan editor: waypoints (splitting a leg when the drag starts on it), time handles, the
// waypoint drop with its path repair, orders dropped elsewhere in the plan, order targets, and the aim
// handle, whose release adds an aim order. Hovering an order shows its tooltip. The view last constructed or drawn is the process's current
// plan view, which the game's screen-point functions ask for rays (held weakly: a deleted view is
// simply gone). Plan edits are refused while the match steps or the planner works on the plans.
// Every handler works without a match manager, level tool, gambit view or encounter view.
// Main thread only.

#include "gui/3d/guiTSControl.h"
#include "math/mRect.h"

class PFXEffectRegistry;
class Plan;
class PlanPosEdge;
class PlanTimeEdge;

/// A GUI event with the view ray through its mouse point, in world space.
struct GuiWorldMouseEvent : public GuiInputEvent
{
   Point3F direction;
   Point3F origin;
};

/// What a level-editor tool takes from the plan view while it is active: presses, drags and
/// releases with the button (0 left, 1 middle, 2 right) and the ground point, and moves.
class PlanLevelTool
{
public:
   virtual ~PlanLevelTool() = default;
   virtual void onMouseDown(S32 button, const Point2F& ground) = 0;
   virtual void onMouseUp(S32 button, const Point2F& ground) = 0;
   virtual void onMouseDragged(S32 button, const Point2F& ground, const Point2F& delta) = 0;
   /// The drag as the plan view sends it: with the view's camera ray under the cursor (the event's
   /// mouse point and modifiers included). A tool that wants the ray overrides this one.
   virtual void onMouseDraggedWithRay(S32 button, const Point2F& ground, const Point2F& delta,
                                      const GuiWorldMouseEvent& ray)
   {
      (void)ray;
      onMouseDragged(button, ground, delta);
   }
   virtual void onMouseMove(const Point2F& ground) = 0;
};

/// The active level-editor tool, or null (the plan view's own paths). Set by the level editor.
PlanLevelTool* activePlanLevelTool();
void setActivePlanLevelTool(PlanLevelTool* tool);

/// The planning camera's area (left, top, right, bottom in game units), kept while the match runs.
RectF& planningCameraArea();

/// The match's GUI target: the plan view the player last pressed in; "resetGUI" clears it.
SimObject* planGuiTarget();
void setPlanGuiTarget(SimObject* target);

class GuiPlanCtrl : public GuiTSCtrl
{
   typedef GuiTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiPlanCtrl);

   GuiPlanCtrl();

   /// The current plan view; null when none was made or it is gone.
   static GuiPlanCtrl* current();

   bool onWake() override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   bool onMouseWheelUp(const GuiInputEvent& event) override;
   bool onMouseWheelDown(const GuiInputEvent& event) override;
   void onRightMouseDown(const GuiInputEvent& event) override;
   void onRightMouseUp(const GuiInputEvent& event) override;
   void onRightMouseDragged(const GuiInputEvent& event) override;
   void onMiddleMouseUp(const GuiInputEvent& event) override;

   bool queryCamera(ViewQuery* query) override;
   void renderWorld(const RectI& updateRect) override;
   void renderOverlay(const Point2I& offset, const RectI& updateRect) override;

   /// The event with the view ray through its mouse point (canvas coordinates).
   GuiWorldMouseEvent makeWorldMouseEvent(const GuiInputEvent& event) const;
   /// The game point where the view ray through the canvas point meets the ground; false, with
   /// (0, 0), when it misses or no match with a game zone is loaded.
   bool screenToGroundPoint(const Point2I& canvasPoint, Point2F& ground) const;
   /// Registers "WaypointCreatedFX" with the match's effect registry.
   void registerWaypointCreatedFx(PFXEffectRegistry* registry);
   /// Takes the camera as a render would: the query and the matrices that picking uses. The view
   /// keeps it as its camera while no game connection gives one (tests and tools).
   void setCamera(const ViewQuery& query);

   /// Mark a dragged waypoint blocked when its spot is not free.
   bool waypointMoveColCheck = false;
   bool rightDragged = false;
   Point2F rightLastPoint = Point2F(0.0f, 0.0f);
   Point2F rightPressPoint = Point2F(0.0f, 0.0f);
   Point2F leftPressGroundPoint = Point2F(0.0f, 0.0f);
   S32 waypointCreatedFx = -1;

private:
   /// How a left release ends: nothing more (a hostage that may not move yet), ended early (the drag
   /// flags cleared, no "leftMouseUp"), or done.
   enum ReleaseEnd
   {
      ReleaseHeld,
      ReleaseEnded,
      ReleaseDone,
   };

   Point2F groundPointOf(const GuiInputEvent& event) const;
   /// A level tool's drag: the pointer's move since the last press or drag, on the ground.
   Point2F toolDragDelta(const GuiInputEvent& event) const;
   /// A left press in the selected plan's box takes its aim handle.
   void pressOnPlanBox(const Point2F& ground);
   /// The left drag over the selected plan.
   void dragPlan(const GuiInputEvent& event, const Point2F& ground);
   /// A drag of the selected order: the order itself over the plan (finding where it would drop) or
   /// its target.
   void dragOrder(Plan* plan, const Point2F& ground);
   /// The release of a dragged aim handle: an aim order at the release point.
   ReleaseEnd releaseAimHandle(const Point2F& ground);
   /// The release of a dragged order or order target: the target kept, the order moved to the place
   /// it was dropped on when the plan takes the change there.
   ReleaseEnd dropOrder(const Point2F& ground);
   /// A drag that starts on a leg inserts a waypoint there.
   void splitEdgeAt(Plan* plan, PlanPosEdge* edge, const Point2F& ground);
   void dragTimeEdge(Plan* plan, PlanTimeEdge* edge, const Point2F& ground, bool firstStep);
   /// The release of a dragged waypoint: where it ends and the path repair around it.
   ReleaseEnd dropWaypoint(const GuiInputEvent& event, const Point2F& ground);
   /// The left release's plan path.
   ReleaseEnd releasePlan(const GuiInputEvent& event, const Point2F& ground);
   void computeViewMatrices();
   /// The overlay's objects: those marked for the plan view draw themselves over the level, then
   /// the bullets' tracers.
   void drawPlanViewObjects(const Point2I& offset, const RectI& updateRect);

   bool mHasFixedCamera = false;
   ViewQuery mFixedCamera;
   bool mDragSteps = false;
   /// The unit being placed for deployment was moved by this drag.
   bool mDeployMoved = false;
};
