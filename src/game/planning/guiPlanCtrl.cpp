#include "game/planning/guiPlanCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "game/ai/pather.h"
#include "game/display/ostrimEncounterObject.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gambitView.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/planning/planEditGuard.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "gameObjects/gameFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/game/gameTSCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
/// The plan view last constructed or drawn. Weak: a deleted view reads as none.
SimObjectPtr<GuiPlanCtrl> sCurrentPlanCtrl;
PlanLevelTool* sLevelTool = nullptr;
RectF sCameraArea(0.0f, 0.0f, 0.0f, 0.0f);
SimObjectPtr<SimObject> sGuiTarget;
/// The canvas point of the last press or level-tool drag (the match's last mouse point).
Point2I sLastMousePoint(0, 0);

/// Game units within which a drag on a leg does not yet insert a waypoint.
constexpr F32 kSplitDistance = 5.0f;
/// A selection this far into a time edge was taken on the waypoint itself, not on its wait.
constexpr F32 kOnWaypointTime = 32.0f;
/// Shift on either side.
constexpr U8 kShiftBits = 0x03;

struct PointText
{
   explicit PointText(F32 value) { std::snprintf(text, sizeof(text), "%g", double(value)); }
   operator const char*() const { return text; }
   char text[32];
};

GamePlayer* unitOf(const PlanSelection& selection)
{
   return selection.getUnit();
}

/// The index of the edge the unit's execution of the plan stands on; 0 when the unit does not run it.
S32 executingEdgeIndex(const GamePlayer* unit, const Plan* plan)
{
   if (!unit || unit->plans.getCurrentPlan() != plan)
      return 0;
   const PlanExecInfo* info = unit->plans.getCurrentExecInfo();
   return info ? info->currentEdgeID : 0;
}

/// Whether the plan takes edits at the edge: only after its turn boundary, the part the player plans.
bool planAllowsEditAt(const Plan* plan, S32 index)
{
   const S32 boundary = plan->turnBoundary.edge ? plan->indexOf(plan->turnBoundary.edge) : -1;
   return boundary >= 0 && index > boundary;
}

/// Whether units may not stand at the point: the encounter's "navZone" triggers.
bool inBlockedZone(const Point2F& point)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   if (!encounter)
      return false;
   for (const GameTrigger* trigger : encounter->triggers)
      if (trigger && trigger->name && std::strncmp(trigger->name, "navZone", 7) == 0 &&
          trigger->containsPoint(point))
         return true;
   return false;
}

/// Whether the game point lies in the plan's box (x, y, width and height in game units, as its
/// drawing lays them out); false while the drawing has not placed the selected point the box sits
/// by, or the box is empty.
bool inPlanBox(const Plan* plan, const Point2F& point)
{
   if (!plan || !plan->selectedPointSet)
      return false;
   const S32* r = plan->displayRect;
   if (r[2] <= 0 || r[3] <= 0)
      return false;
   const F64 x = F64(point.x) - F64(r[0]), y = F64(point.y) - F64(r[1]);
   return x >= 0.0 && y >= 0.0 && x < F64(r[2]) && y < F64(r[3]);
}

/// Sets the waypoint of a time edge and the ends of the legs beside it.
void moveWaypoint(Plan* plan, S32 index, const Point2F& position)
{
   plan->edges[U32(index)]->setStartPosition(position);
   if (index > 0)
      plan->edges[U32(index - 1)]->setEndPosition(position);
   if (U32(index + 1) < plan->edges.size())
      plan->edges[U32(index + 1)]->setStartPosition(position);
}

/// Inserts the route's inner points as waypoints on the leg at the index, in route order.
void insertRoute(Plan* plan, S32 legIndex, const Vector<Point2F>& route, bool backwards)
{
   S32 leg = legIndex;
   for (U32 i = 1; i + 1 < route.size(); i++)
   {
      if (backwards)
         Con::normalPrintf("+++ inserting edge 2: %f %f", double(route[i].x), double(route[i].y));
      else
         Con::normalPrintf("+++ inserting edge: %f %f", double(route[i].x), double(route[i].y));
      plan->insertWaypointInEdge(leg, route[i]);
      leg += 2;
   }
}

/// The hovered order's tooltip, or the time handle's, in the match's tooltip text; an empty text
/// once neither is hovered.
void showHoverTooltip(DedavudeZozoroz* manager, const PlanSelection& hover)
{
   if (manager->tooltipsSuppressed)
      return;
   const char* text = nullptr;
   if (hover.order && hover.order->tooltip && hover.order->tooltip[0])
      text = hover.order->tooltip;
   else if (hover.timeHandle)
      text = "This is the time-handle.  Drag it to the right to wait at this waypoint.";
   if (!text && !manager->tooltipShowing)
      return;
   SimObject* control = manager->toolTipsText();
   if (!control)
      control = Sim::lookupObject("ToolTipsText");
   if (GuiMLTextCtrl* tooltip = dynamic_cast<GuiMLTextCtrl*>(control))
      tooltip->replaceText(text ? text : "", text ? U32(std::strlen(text)) : 0);
   manager->tooltipShowing = text != nullptr;
}

bool groundPointHook(const Point2F& screen, Point2F& ground)
{
   GuiPlanCtrl* view = GuiPlanCtrl::current();
   if (!view)
      return false;
   return view->screenToGroundPoint(Point2I(S32(screen.x), S32(screen.y)), ground);
}

struct InstallGroundPointHook
{
   InstallGroundPointHook() { gScreenToGroundPointHook = groundPointHook; }
} gInstallGroundPointHook;
} // namespace

PlanLevelTool* activePlanLevelTool()
{
   return sLevelTool;
}

void setActivePlanLevelTool(PlanLevelTool* tool)
{
   sLevelTool = tool;
}

SimObject* planGuiTarget()
{
   return sGuiTarget;
}

void setPlanGuiTarget(SimObject* target)
{
   sGuiTarget = target;
}

RectF& planningCameraArea()
{
   return sCameraArea;
}

GuiPlanCtrl::GuiPlanCtrl()
{
   waypointMoveColCheck = Con::readBoolVariable("$pref::waypointMoveColCheck", false);
   sCurrentPlanCtrl = this;
}

GuiPlanCtrl* GuiPlanCtrl::current()
{
   return sCurrentPlanCtrl;
}

bool GuiPlanCtrl::onWake()
{
   mFrameCount = 0;
   smFrameCount = 0;
   return Parent::onWake();
}

// --- camera and rays -------------------------------------------------------------------------------

bool GuiPlanCtrl::queryCamera(ViewQuery* query)
{
   // The camera's field of view follows the game's setting, as the game view's does: the match
   // manager sets the planning camera's own there each frame, so the view fills the planning
   // camera's rectangle instead of drawing at the connection's default.
   stepCameraZoom();
   if (fillCameraQueryFromConnection(query))
      return true;
   if (!mHasFixedCamera)
      return false;
   query->cameraMatrix = mFixedCamera.cameraMatrix;
   query->fov = mFixedCamera.fov;
   query->nearPlane = mFixedCamera.nearPlane;
   query->farPlane = mFixedCamera.farPlane;
   query->ortho = mFixedCamera.ortho;
   return true;
}

void GuiPlanCtrl::setCamera(const ViewQuery& query)
{
   mHasFixedCamera = true;
   mFixedCamera = query;
   mLastViewQuery.cameraMatrix = query.cameraMatrix;
   mLastViewQuery.fov = query.fov;
   mLastViewQuery.nearPlane = query.nearPlane;
   mLastViewQuery.farPlane = query.farPlane;
   mLastViewQuery.ortho = query.ortho;
   computeViewMatrices();
}

void GuiPlanCtrl::computeViewMatrices()
{
   if (mExtent.x <= 0 || mExtent.y <= 0)
      return;
   const ViewQuery& q = mLastViewQuery;
   const F32 aspect = F32(mExtent.x) / F32(mExtent.y);
   const F32 halfHeight = q.ortho ? q.fov : q.nearPlane * std::tan(q.fov / 2.0f);
   const F32 halfWidth = aspect * halfHeight;
   const ViewFrustum frustum(q.ortho, -halfWidth, halfWidth, halfHeight, -halfHeight, q.nearPlane, q.farPlane,
                             MatrixF::Identity);
   frustum.buildProjectionMatrix(&mLastProjection, true);
   if (q.ortho)
   {
      mLastOrthoWidth = 2.0f * halfWidth;
      mLastOrthoHeight = 2.0f * halfHeight;
   }
   MatrixF world = q.cameraMatrix;
   world.inverse();
   mLastWorldMatrix = world;
}

GuiWorldMouseEvent GuiPlanCtrl::makeWorldMouseEvent(const GuiInputEvent& event) const
{
   GuiWorldMouseEvent world;
   static_cast<GuiInputEvent&>(world) = event;
   // unproject works in the control's own coordinates; the event's point is the canvas's.
   const Point2I origin = toGlobalPoint(Point2I(0, 0));
   const F32 x = F32(event.mousePoint.x - origin.x);
   const F32 y = F32(event.mousePoint.y - origin.y);
   const MatrixF& camera = mLastViewQuery.cameraMatrix;
   if (mLastViewQuery.ortho)
   {
      unproject(Point3F(x, y, 0.0f), &world.origin);
      world.direction = camera.getColumn(1);
   }
   else
   {
      world.origin = camera.getPosition();
      Point3F far;
      unproject(Point3F(x, y, 1.0f), &far);
      world.direction = far - world.origin;
      world.direction.normalizeGuarded();
   }
   return world;
}

bool GuiPlanCtrl::screenToGroundPoint(const Point2I& canvasPoint, Point2F& ground) const
{
   ground.set(0.0f, 0.0f);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   if (!zone || mExtent.x <= 0 || mExtent.y <= 0)
      return false;
   GuiInputEvent event;
   event.mousePoint = canvasPoint;
   const GuiWorldMouseEvent ray = makeWorldMouseEvent(event);
   Point3F offset, scale;
   getEncounterRenderOffsetAndScale(offset, scale);
   // The segment from the origin 10000 units along the ray, against the plane of the encounter.
   const double dz = double(ray.direction.z) * 10000.0;
   if (std::fabs(dz) <= 0.000001)
      return false;
   const double t = (double(offset.z) - double(ray.origin.z)) / dz;
   if (!(t >= 0.0 && t <= 1.0))
      return false;
   const double px = double(ray.origin.x) + double(ray.direction.x) * 10000.0 * t;
   const double py = double(ray.origin.y) + double(ray.direction.y) * 10000.0 * t;
   const RectF& rect = zone->rect;
   ground.set(F32(px / 0.1), F32(double(rect.point.y) + double(rect.extent.y) - py / 0.1));
   return true;
}

Point2F GuiPlanCtrl::toolDragDelta(const GuiInputEvent& event) const
{
   // One pixel's size on the ground turns the pointer's move into a move on the ground.
   Point2F a, b;
   screenToGroundPoint(Point2I(1, 1), a);
   screenToGroundPoint(Point2I(0, 0), b);
   const Point2F pixel = a - b;
   return Point2F(F32(event.mousePoint.x - sLastMousePoint.x) * pixel.x,
                  F32(event.mousePoint.y - sLastMousePoint.y) * pixel.y);
}

Point2F GuiPlanCtrl::groundPointOf(const GuiInputEvent& event) const
{
   Point2F ground;
   screenToGroundPoint(event.mousePoint, ground);
   return ground;
}

void GuiPlanCtrl::registerWaypointCreatedFx(PFXEffectRegistry* registry)
{
   if (registry)
      waypointCreatedFx = S32(registry->registerEffect(gInternTable->intern("WaypointCreatedFX"), false));
}

// --- rendering -------------------------------------------------------------------------------------

void GuiPlanCtrl::renderWorld(const RectI&)
{
   static const F32 kMarkerMetrics[6] = {12.0f, 18.0f, 18.0f, 12.0f, 14.0f, 5.0f};
   std::copy(kMarkerMetrics, kMarkerMetrics + 6, orderMarkerMetrics);
   renderWorldView();
   // The tracers' debug quads are queued before the debug drawer draws, right after the world, so
   // they show in this frame.
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
      if (TurnState* state = match->getTurnState())
         for (ObjectBase* object : state->objects)
            if (const Bullet* bullet =
                    object && object->objectType == OT_Bullet ? dynamic_cast<Bullet*>(object) : nullptr)
               bullet->tracer.debugDraw();
   countFrame();
   if (mFrameCount == 1)
      Con::executeMethod0(this, "onFirstFrameRender");
   else if (mFrameCount == 2)
      Con::executeMethod0(this, "onSecondFrameRender");
}

void GuiPlanCtrl::renderOverlay(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
   {
      sCurrentPlanCtrl = this;
      return;
   }
   // The GUI's transforms and viewport come back when the pass ends.
   GFXMatrixStateGuard saved;
   const ViewFrustum frustum = frustumForUpdateRect(offset, updateRect);
   device->applyViewport(computeViewportRect(offset));
   device->applyFrustum(frustum, true);
   if (frustum.isOrtho())
   {
      mLastOrthoWidth = std::fabs(frustum.getNearRight() - frustum.getNearLeft());
      mLastOrthoHeight = std::fabs(frustum.getNearTop() - frustum.getNearBottom());
   }
   MatrixF view = mLastViewQuery.cameraMatrix;
   view.inverse();
   device->setWorldMatrix(view);
   // The view drawn last is the one the game's screen-point functions ask.
   sCurrentPlanCtrl = this;
   if (DedavudeZozoroz::instance())
      drawPlanViewObjects(offset, updateRect);
}

void GuiPlanCtrl::drawPlanViewObjects(const Point2I& offset, const RectI& updateRect)
{
   TurnState* state = DedavudeZozoroz::instance()->getTurnState();
   GFXDevice* device = GFXDevice::get();
   device->pushWorldMatrix();
   // With the encounter's view, game coordinates map onto the level: ten game units to an engine
   // unit, y down the map, 0.1 above the view's ground. The level object stands at the game zone's
   // centre, so the mapping is the game-to-world conversion's rather than a scale about its origin
   // (that would draw every picture displaced from where the level shows the point).
   if (OstrimEncounterObject* level =
           dynamic_cast<OstrimEncounterObject*>(Sim::lookupObject("EncounterView")))
   {
      const Point3F origin = gameToWorldCoordFrom2D(Point2F(0.0f, 0.0f), true);
      MatrixF placement;
      placement.setColumn(0, gameToWorldCoordFrom2D(Point2F(1.0f, 0.0f), true) - origin);
      placement.setColumn(1, gameToWorldCoordFrom2D(Point2F(0.0f, 1.0f), true) - origin);
      placement.setColumn(2, Point3F(0.0f, 0.0f, 0.1f));
      placement.setPosition(Point3F(origin.x, origin.y, level->transformPosition().z + 0.1f));
      device->multiplyWorld(placement);
   }
   device->drawUtilOnDemand()->resetModulationColor();
   if (state)
   {
      for (GamePlayer* unit : state->units)
         if (unit && unit->drawsInPlanView)
            unit->renderPlanView(offset, updateRect);
      for (ObjectBase* object : state->objects)
         if (object && object->drawsInPlanView)
            object->renderPlanView(offset, updateRect);
   }
   if (gInGambitView)
      gambitView().render();
   device->popWorldMatrix();
}

// --- the buttons, the wheel and hovering -----------------------------------------------------------

void GuiPlanCtrl::onMouseDown(const GuiInputEvent& event)
{
   const Point2F ground = groundPointOf(event);
   // A new gesture: nothing of it was refused yet, and it starts off the box.
   PlanEditor& editor = PlanEditor::get();
   editor.editingLocked = false;
   editor.pressedOnPlanBox = editor.planBoxHit = false;
   sLastMousePoint = event.mousePoint;
   leftPressGroundPoint = ground;
   editor.dragStartPoint = ground;
   mDragSteps = false;
   mDeployMoved = false;
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      sGuiTarget = this;
      // The trigger editor's drag moves the part pressed on, until the release.
      if (manager->triggerEditor)
      {
         manager->draggedZoneHandle = manager->findTriggerPartAt(ground, &manager->draggedZone);
      }
   }
   if (sLevelTool)
   {
      sLevelTool->onMouseDown(0, ground);
      return;
   }
   if (gInGambitView)
      return;
   callPlanScript(
       {"leftMouseDown", PointText(ground.x), PointText(ground.y), PlanScriptNumber(event.mouseClickCount)});
   pressOnPlanBox(ground);
}

void GuiPlanCtrl::pressOnPlanBox(const Point2F& ground)
{
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& selected = editor.selected;
   selected.dropDetachedParts();
   if (!DedavudeZozoroz::instance() || !selected.edge || !selected.getUnit() ||
       !inPlanBox(selected.getPlan(), ground))
      return;
   // The box is the aim handle's: the press takes the handle on the selected edge, and the order
   // selected before comes back when the aim order is added.
   editor.previousSelected = selected;
   selected.stack = nullptr;
   selected.order = nullptr;
   selected.secondary = false;
   selected.timeHandle = false;
   selected.aimHandle = true;
   editor.pressedOnPlanBox = true;
   editor.planBoxHit = true;
   editor.selectedThisDrag = true;
   editor.dragOffset.set(0.0f, 0.0f);
}

void GuiPlanCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   rightLastPoint.set(F32(event.mousePoint.x), F32(event.mousePoint.y));
   rightPressPoint = rightLastPoint;
   sLastMousePoint = event.mousePoint;
   const Point2F ground = groundPointOf(event);
   if (sLevelTool)
   {
      sLevelTool->onMouseDown(2, ground);
      return;
   }
   if (gInGambitView)
      return;
   if (!PlanEditor::get().unitStartDragPending)
      callPlanScript({"rightMouseDown", PointText(ground.x), PointText(ground.y)});
   rightDragged = false;
}

void GuiPlanCtrl::onRightMouseDragged(const GuiInputEvent& event)
{
   PlanEditor::get().mouseMoved();
   rightDragged = true;
   const Point2F ground = groundPointOf(event);
   if (sLevelTool)
   {
      sLevelTool->onMouseDraggedWithRay(2, ground, toolDragDelta(event), makeWorldMouseEvent(event));
      sLastMousePoint = event.mousePoint;
      return;
   }
   callPlanScript({"rightMouseDragged", PointText(ground.x), PointText(ground.y),
                   PointText(F32(event.mousePoint.x) - rightLastPoint.x),
                   PointText(F32(event.mousePoint.y) - rightLastPoint.y)});
   rightLastPoint.set(F32(event.mousePoint.x), F32(event.mousePoint.y));
}

void GuiPlanCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   const Point2F ground = groundPointOf(event);
   if (sLevelTool)
   {
      sLevelTool->onMouseUp(2, ground);
      return;
   }
   if (!gInGambitView)
   {
      const Point2F point(F32(event.mousePoint.x), F32(event.mousePoint.y));
      const bool moved = rightDragged && (point - rightPressPoint).lenSquared() > 25.0f;
      if (!PlanEditor::get().unitStartDragPending)
         callPlanScript({"rightMouseUp", PointText(ground.x), PointText(ground.y), moved ? "1" : "0"});
   }
   rightDragged = false;
}

void GuiPlanCtrl::onMiddleMouseUp(const GuiInputEvent& event)
{
   // The middle button leaves the gambit view.
   if (gInGambitView)
   {
      gambitView().stop();
      return;
   }
   if (sLevelTool)
      sLevelTool->onMouseUp(1, groundPointOf(event));
   else
      callPlanScript({"onMMBUp"});
}

bool GuiPlanCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   if (event.wheelAxis == 1)
      callPlanScript({"mouseWheelUp"});
   return true;
}

bool GuiPlanCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   if (event.wheelAxis == 1)
      callPlanScript({"mouseWheelDown"});
   return true;
}

void GuiPlanCtrl::onMouseMove(const GuiInputEvent& event)
{
   PlanEditor& editor = PlanEditor::get();
   editor.mouseMoved();
   const Point2F ground = groundPointOf(event);
   editor.mouseGroundPoint = ground;
   editor.mouseGroundPointSet = true;
   // The trigger editor's hover comes before any level tool: while it edits, nothing else hovers.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->triggerEditor)
   {
      GameTrigger* trigger = nullptr;
      const S32 part = manager->findTriggerPartAt(ground, &trigger);
      callPlanScript({"onTESChanged", PlanScriptNumber(part), trigger && trigger->name ? trigger->name : ""});
      manager->hoveredTriggerPart = part;
      manager->hoveredTriggerSerial = trigger ? trigger->serial : -1;
      return;
   }
   if (sLevelTool)
   {
      sLevelTool->onMouseMove(ground);
      return;
   }
   if (gInGambitView)
   {
      gambitView().pointerAt(ground);
      return;
   }
   if (!manager)
      return;
   if (manager->isPastTurnStart())
   {
      editor.mouseOverSelected.reset();
      return;
   }
   // The mission item under the mouse (within 31 units) shows its city information.
   if (TurnState* turn = manager->getTurnState(); turn && !turn->objects.empty())
   {
      const ObjectBase* nearest = nullptr;
      F32 best = 961.0f;
      for (const ObjectBase* object : turn->objects)
         if (object && object->objectType == OT_MissionItem)
         {
            const F32 distance = (object->getPosition() - ground).lenSquared();
            if (distance < best)
            {
               best = distance;
               nearest = object;
            }
         }
      // An item the player cannot see (in a fog, unseen) tells nothing.
      if (nearest && nearest->name && nearest->visible)
         callPlanScript({"showCityInfoWindowForMouseoverItem", nearest->name});
      else
         callPlanScript({"showCityInfoWindowForMouseoverItem"});
   }
   if (gWaitingToDeployUnit)
   {
      if (GamePlayer* unit = unitOf(editor.selected))
         unit->setPosition(ground);
      showHoverTooltip(manager, editor.mouseOverSelected);
      return;
   }
   Plan* plan = editor.selected.getPlan();
   const bool planning = manager->playbackTime >= manager->turnStartTime;
   editor.mouseOverSelected.reset();
   if (plan && planning)
   {
      PlanSelection hover;
      hover.setPlan(plan);
      hover.unitId = editor.selected.unitId;
      if (gPlanElementPickHook && gPlanElementPickHook(plan, ground, hover, nullptr, nullptr, false))
         editor.mouseOverSelected = hover;
   }
   // A unit near the mouse: one the player may select is both the hover's unit and its hovered
   // unit (the second id); any other only its hovered unit, for the hover indicator.
   if (!editor.mouseOverSelected.getUnit() && planning)
   {
      GamePlayer* selectedUnit = unitOf(editor.selected);
      GamePlayer* near = PlanEditor::findUnitNear(ground, true);
      if (near && near != selectedUnit)
         editor.mouseOverSelected.unitId = editor.mouseOverSelected.secondUnitId = near->id;
      if (!editor.mouseOverSelected.getUnit())
      {
         GamePlayer* any = PlanEditor::findUnitNear(ground, false);
         if (any && any != selectedUnit)
            editor.mouseOverSelected.secondUnitId = any->id;
      }
   }
   showHoverTooltip(manager, editor.mouseOverSelected);
}

// --- left drags --------------------------------------------------------------------------------------

void GuiPlanCtrl::onMouseDragged(const GuiInputEvent& event)
{
   const Point2F ground = groundPointOf(event);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && manager->triggerEditor)
   {
      manager->moveTriggerPart(ground - leftPressGroundPoint);
      leftPressGroundPoint = ground;
   }
   if (sLevelTool)
   {
      sLevelTool->onMouseDraggedWithRay(0, ground, toolDragDelta(event), makeWorldMouseEvent(event));
      sLastMousePoint = event.mousePoint;
      return;
   }
   PlanEditor& editor = PlanEditor::get();
   if (!manager || gInGambitView)
      return;
   if (editor.editingLocked || editor.hostageMoveState(unitOf(editor.selected)) == 2)
      return;
   // Any drag is a mouse move and ends the hover, also one that edits nothing.
   editor.mouseMoved();
   editor.mouseOverSelected.reset();
   if (!editor.selectedThisDrag || manager->disableDragging)
      return;
   // The plans are the planner's while it steps them, and the tick's while the match steps: the
   // gesture is refused once, with one error line, and its later steps do nothing.
   if (planEditRefused("GuiPlanCtrl::onMouseDragged"))
   {
      editor.editingLocked = true;
      return;
   }
   dragPlan(event, ground);
}

void GuiPlanCtrl::dragPlan(const GuiInputEvent&, const Point2F& ground)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& selected = editor.selected;
   selected.dropDetachedParts();
   Plan* plan = selected.getPlan();
   if (!plan || !selected.edge)
      return;
   if (editor.pressedOnPlanBox)
   {
      if (manager->mOnlyDragOrderSecondary)
         return;
      editor.dragInProgress = true;
      editor.planBoxHit = inPlanBox(plan, ground);
   }
   if (selected.aimHandle)
   {
      // The aim handle follows the mouse as drawn; its release adds the aim order.
      editor.aimDragInProgress = true;
      editor.dragInProgress = true;
      return;
   }
   if (manager->onlyDragAimHandle)
      return;
   if (selected.order)
   {
      if (!manager->onlyDragTimebar)
         dragOrder(plan, ground);
      return;
   }
   if (selected.stack || manager->mOnlyDragOrderSecondary)
      return;
   const bool firstStep = !mDragSteps;
   mDragSteps = true;
   editor.dragInProgress = true;
   if (PlanPosEdge* leg = selected.edge->asPlanPosEdge())
      splitEdgeAt(plan, leg, ground);
   else if (PlanTimeEdge* waypoint = selected.edge->asPlanTimeEdge())
      dragTimeEdge(plan, waypoint, ground, firstStep);
}

void GuiPlanCtrl::dragOrder(Plan* plan, const Point2F& ground)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& selected = editor.selected;
   if (selected.secondary)
   {
      selected.order->setTargetPoint(ground + editor.dragOffset);
      editor.secondaryDragInProgress = true;
      editor.dragInProgress = true;
      return;
   }
   if (manager->mOnlyDragOrderSecondary)
      return;
   editor.orderDragInProgress = true;
   editor.dragInProgress = true;
   editor.orderDragPoint = ground + editor.dragOffset;
   // An order alone on its stack would find its own stack under it.
   PlanPickExclusions excluded;
   if (selected.stack && selected.stack->orders.size() == 1)
      excluded.push_back(selected.order);
   PlanSelection target;
   target.setPlan(plan);
   target.unitId = selected.unitId;
   editor.dropTargetValid =
       gPlanElementPickHook && gPlanElementPickHook(plan, editor.orderDragPoint, target,
                                                    excluded.empty() ? nullptr : &excluded, nullptr, false);
   if (editor.dropTargetValid)
      editor.dropTarget = target;
   else
      editor.dropTarget.reset();
   PlanSelection hover;
   hover.setPlan(plan);
   hover.unitId = selected.unitId;
   if (gPlanElementPickHook && gPlanElementPickHook(plan, ground, hover, nullptr, nullptr, false))
      editor.mouseOverSelected = hover;
   else
      editor.mouseOverSelected.reset();
}

void GuiPlanCtrl::splitEdgeAt(Plan* plan, PlanPosEdge* leg, const Point2F& ground)
{
   PlanEditor& editor = PlanEditor::get();
   GamePlayer* unit = unitOf(editor.selected);
   const S32 index = plan->indexOf(leg);
   if ((ground - editor.dragStartPoint).len() < kSplitDistance || index <= 0 ||
       index - executingEdgeIndex(unit, plan) < 1)
      return;
   const F32 length = leg->length();
   // Stacks keep their distance from the leg's start; a split beyond the leg's end (f >= 1) keeps
   // every stack on the old leg.
   const F32 f = length > 0.0f ? (ground - leg->start.position).len() / length : 0.01f;
   const StrongRefPtr<Plan> keep(plan);
   plan->insertWaypointInEdge(index, ground);
   PlanPosEdge* rest = plan->edges[U32(index + 2)]->asPlanPosEdge();
   // Stacks before the new waypoint stay on the old leg, the others move on to the new one.
   Vector<OrderStack*> kept;
   for (OrderStack* stack : leg->stacks)
   {
      if (stack->percent < f || f >= 1.0f)
      {
         stack->percent = stack->percent / f;
         kept.push_back(stack);
      }
      else
      {
         stack->percent = (stack->percent - f) / (1.0f - f);
         rest->stacks.push_back(stack);
      }
   }
   leg->stacks = kept;
   PlanTimeEdge* stay = plan->edges[U32(index + 1)]->asPlanTimeEdge();
   editor.selectEdge(plan, stay);
   editor.dragOffset.set(0.0f, 0.0f);
   stay->savedPosition = ground;
   mDragSteps = true;

   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PFXEffectRegistry* registry = manager->effectRegistry();
   if (registry && waypointCreatedFx < 0)
      registerWaypointCreatedFx(registry);
   if (registry && waypointCreatedFx >= 0)
   {
      MatrixF at;
      at.setPosition(gameToWorldCoordFrom2D(ground, true));
      registry->activateEffect(U32(waypointCreatedFx), Plan::displayStyle(unit, plan, 0), false, 0, at,
                               Point3F(1.0f, 1.0f, 1.0f), 1.0f);
   }
}

void GuiPlanCtrl::dragTimeEdge(Plan* plan, PlanTimeEdge* waypoint, const Point2F& ground, bool firstStep)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& selected = editor.selected;
   if (firstStep)
      waypoint->savedPosition = waypoint->start.position;
   if (selected.timeHandle)
   {
      plan->setTimeEdgeDurationFromDrag(ground);
      if (manager->inTutorial)
         callPlanScript({"tutMovedTimeHandle", PointText(waypoint->duration)});
      return;
   }
   if (selected.time > kOnWaypointTime || manager->onlyDragTimebar)
      return;
   const Point2F target = ground + editor.dragOffset;
   waypoint->beingDragged = true;
   if (waypointMoveColCheck)
      waypoint->invalidSpot = !isUnitSpotFreeInGameZone(target);
   const S32 index = plan->indexOf(waypoint);
   GamePlayer* unit = unitOf(selected);
   if (editor.unitStartDragPending && unit)
   {
      // Placing the unit for deployment: the unit stands where its plan starts.
      if (!unit->deployTestExempt && manager->playbackTime != 0.0f)
         manager->setPlaybackTime(0.0f);
      unit->setPosition(target);
      PlanEditor::moveUnitStart(*plan, target);
      mDeployMoved = true;
      return;
   }
   if (index - executingEdgeIndex(unit, plan) <= 1 && !planAllowsEditAt(plan, index))
   {
      waypoint->invalidSpot = false;
      return;
   }
   moveWaypoint(plan, index, target);
   callPlanScript({"scriptOnMoveWaypoint"});
}

// --- the left release --------------------------------------------------------------------------------

void GuiPlanCtrl::onMouseUp(const GuiInputEvent& event)
{
   const Point2F ground = groundPointOf(event);
   if (sLevelTool)
   {
      sLevelTool->onMouseUp(0, ground);
      return;
   }
   // In the gambit view a click adds the cell under the pointer or removes the area there.
   if (gInGambitView)
   {
      gambitView().click();
      return;
   }
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      if (manager->triggerEditor)
         manager->draggedZone = nullptr;
   PlanEditor& editor = PlanEditor::get();
   // A refused gesture only ends: the drag state goes, nothing is edited, no "leftMouseUp".
   const ReleaseEnd end = editor.editingLocked ? ReleaseEnded : releasePlan(event, ground);
   if (end == ReleaseHeld)
      return;
   editor.dragInProgress = false;
   editor.selectedThisDrag = false;
   // A drag that ended on another path leaves no aim, order or target drag for the next release.
   editor.aimDragInProgress = editor.orderDragInProgress = editor.secondaryDragInProgress = false;
   editor.dropTargetValid = false;
   editor.dropTarget.reset();
   editor.pressedOnPlanBox = editor.planBoxHit = false;
   editor.editingLocked = false;
   mDragSteps = false;
   if (end == ReleaseDone)
      callPlanScript({"leftMouseUp"});
}

GuiPlanCtrl::ReleaseEnd GuiPlanCtrl::releasePlan(const GuiInputEvent& event, const Point2F& ground)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   if (!manager)
      return ReleaseDone;
   if (editor.hostageMoveState(unitOf(editor.selected)) == 2)
      return ReleaseHeld;
   if (editor.unitStartDragPending)
   {
      // While the match plays the release places the unit even unmoved; otherwise an unmoved
      // unit stays picked up for the next press.
      if ((mDeployMoved || manager->playing) && !planEditRefused("GuiPlanCtrl::onMouseUp"))
      {
         // The placement is checked and kept (or undone) once the drag is over.
         editor.dragInProgress = false;
         editor.finishUnitStartDrag();
      }
      mDeployMoved = false;
      callPlanScript({"onPlayerDeployChanged"});
      return ReleaseDone;
   }
   PlanSelection& selected = editor.selected;
   selected.dropDetachedParts();
   if (editor.aimDragInProgress && selected.getUnit())
      return releaseAimHandle(ground);
   if (selected.order && selected.getPlan())
      return dropOrder(ground);
   Plan* plan = selected.getPlan();
   if (!plan || !selected.edge || selected.stack || !selected.edge->isTimeEdge())
      return ReleaseDone;
   const S32 index = plan->indexOf(selected.edge);
   if (index <= executingEdgeIndex(unitOf(selected), plan) && !manager->inTutorial)
      return ReleaseDone;
   // A drag that moved something is the plan's edit; it waits for the planner and the tick like any.
   if (editor.dragInProgress && planEditRefused("GuiPlanCtrl::onMouseUp"))
      return ReleaseDone;
   return dropWaypoint(event, ground);
}

GuiPlanCtrl::ReleaseEnd GuiPlanCtrl::releaseAimHandle(const Point2F& ground)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& selected = editor.selected;
   editor.aimDragInProgress = false;
   if (gcmIsTutorial)
      if (const GameTrigger* zone = manager->findTrigger("tutorialHighlight"))
      {
         if (!zone->containsPoint(ground))
            return ReleaseEnded;
         callPlanScript({"citStepCall", "OnDraggedAimHandleToTutZone"});
      }
   if (planEditRefused("GuiPlanCtrl::onMouseUp"))
      return ReleaseDone;
   // The handle was grabbed with an order of the same leg selected: the aim order follows that order.
   PlanSelection before = editor.previousSelected;
   before.dropDetachedParts();
   if (before.order && before.getPlan() == selected.getPlan() && before.edge == selected.edge)
   {
      selected.stack = before.stack;
      selected.order = before.order;
   }
   const GamePlayer* unit = selected.getUnit();
   if (unit->dataBlock && unit->dataBlock->canIndirectFire)
      editor.addIndirectFireOrder(ground);
   else
      editor.addFocusAimOrder(ground);
   return ReleaseDone;
}

GuiPlanCtrl::ReleaseEnd GuiPlanCtrl::dropOrder(const Point2F& ground)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& selected = editor.selected;
   Plan* plan = selected.getPlan();
   const StrongRefPtr<Plan> keep(plan);
   const bool movesTarget = editor.secondaryDragInProgress;
   PlanSelection target = editor.dropTarget;
   target.dropDetachedParts();
   const bool dropped = editor.orderDragInProgress && editor.dropTargetValid;
   editor.orderDragInProgress = editor.secondaryDragInProgress = false;
   editor.dropTargetValid = false;
   editor.dropTarget.reset();
   if ((movesTarget || dropped) && planEditRefused("GuiPlanCtrl::onMouseUp"))
      return ReleaseDone;
   if (movesTarget)
   {
      selected.order->setTargetPoint(ground);
      if (MoveAimOrder3* aim = orderAs<MoveAimOrder3>(selected.order))
         layOutAimOffset(*aim, selected);
      if (gcmIsTutorial)
         if (const GameTrigger* zone = manager->findTrigger("tutorialHighlight"))
         {
            if (manager->onlyDragAimHandle)
               return ReleaseEnded;
            if (zone->containsPoint(ground))
               callPlanScript({"citStepCall", "OnDraggedOrderSecondaryToTutZone"});
         }
   }
   if (!dropped || target.getPlan() != plan || !target.stack || !target.order ||
       target.order == selected.order || !selected.stack)
      return ReleaseDone;
   // Neither the place the order leaves nor the one it goes to may lie in the part already run or
   // locked, unless the unit is still being deployed.
   const GamePlayer* unit = selected.getUnit();
   if (!(unit && unit->deployTestExempt) && (!plan->canEditAt(target) || !plan->canEditAt(selected)))
      return ReleaseDone;
   // Within its own stack an order moved up goes in front of the target, moved down behind it.
   const S32 index = target.stack == selected.stack ? selected.stack->indexOf(selected.order) : -1;
   Order* order = selected.order;
   PlanSelection from = selected;
   plan->removeOrder(from, false);
   target.dropDetachedParts();
   if (!target.stack)
      target.order = nullptr;
   const PlanSelection landed = plan->insertOrder(order, target, index, false, &editor);
   const S32 unitId = selected.unitId;
   selected = landed;
   selected.unitId = unitId;
   return ReleaseDone;
}

GuiPlanCtrl::ReleaseEnd GuiPlanCtrl::dropWaypoint(const GuiInputEvent& event, const Point2F& ground)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PlanEditor& editor = PlanEditor::get();
   PlanSelection& selected = editor.selected;
   Plan* plan = selected.getPlan();
   const StrongRefPtr<Plan> keep(plan);
   PlanTimeEdge* waypoint = selected.edge->asPlanTimeEdge();
   const S32 index = plan->indexOf(waypoint);
   Con::normalPrintf("+++ moving wp");
   waypoint->beingDragged = false;
   waypoint->invalidSpot = false;
   if (!editor.dragInProgress || selected.timeHandle || selected.time != 0.0f)
      return ReleaseDone;

   const Point2F target = ground + editor.dragOffset;
   Con::normalPrintf("+++ moving wp to: %f, %f", double(target.x), double(target.y));
   const Point2F before = waypoint->savedPosition;
   if (gcmIsTutorial)
   {
      if (manager->onlyDragAimHandle)
         return ReleaseDone;
      if (const GameTrigger* zone = manager->findTrigger("tutorialHighlight"))
      {
         if (!zone->containsPoint(target))
         {
            moveWaypoint(plan, index, before);
            return ReleaseEnded;
         }
         callPlanScript({"citStepCall", "OnMovedWaypointToZone"});
      }
   }

   const bool shift = (event.modifier & kShiftBits) != 0;
   Point2F position = target;
   bool place = false;
   if (inBlockedZone(target))
   {
      position = before;
      place = true;
   }
   else if (!shift && !isUnitSpotFreeInGameZone(target))
   {
      if (before == Point2F(-1.0f, -1.0f))
         return ReleaseEnded;
      position = before;
      Point2F found;
      if (index - executingEdgeIndex(unitOf(selected), plan) > 1 &&
          PlanEditor::findNearValidLocation(target, false, found))
         position = found;
      Con::normalPrintf("+++ moving wp, setting pos: %f, %f", double(position.x), double(position.y));
      place = true;
   }
   if (place)
      moveWaypoint(plan, index, position);
   callPlanScript({"scriptOnDropWaypoint"});

   if ((position - before).len() <= 0.1f)
      moveWaypoint(plan, index, before);
   else if (!shift)
   {
      // Walls between the new place and the waypoints beside it: the route round them joins in.
      TurnState* state = manager->getTurnState();
      Pather* pather = Pather::mainPather();
      if (state && U32(index + 2) < plan->edges.size())
      {
         const Point2F next = plan->edges[U32(index + 2)]->start.position;
         if (!isCorridorClear(*state, position, next))
         {
            Vector<Point2F> route;
            if (!pather || !pather->findPath(position, next, route))
            {
               return ReleaseEnded;
            }
            insertRoute(plan, index + 1, route, false);
         }
      }
      if (state && index >= 2)
      {
         const Point2F previous = plan->edges[U32(index - 2)]->start.position;
         if (!isStraightMoveClear(*state, previous, position))
         {
            Vector<Point2F> route;
            if (!pather || !pather->findPath(previous, position, route))
            {
               return ReleaseEnded;
            }
            insertRoute(plan, index - 1, route, true);
         }
      }
   }
   editor.updatePlanLayers(plan);
   callPlanScript({"updateUnitsOverlap"});
   manager->canAddOrderAtSelection();
   return ReleaseDone;
}
