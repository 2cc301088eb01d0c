#pragma once

// The plan editor: the one object that holds where the player works in the plans while a turn is
// planned (the selected unit, plan and place, the element under the mouse, stored and pending
// selections, the place of the last added order) and the flags the plan control and plan drawing
// read. One object for the process, belonging to the planning interface on the main thread: code
// that also runs on the planner's thread reaches it through mainThreadEditor() only.
//
// The state and the operations the simulation calls (selection upkeep, stepping, the unit-start
// drag, the plan layers) are defined with the plans; the operations of the planning screen (adding
// waypoints and orders, picking, unit placement and the console commands) are defined in
// src/game/planning/, which the simulation reaches only through this object's state.

#include "core/util/vector.h"
#include "game/plans/planSelection.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

#include <initializer_list>

class GFont;
class GamePlayer;
class MRandomLCG;
class Order;
class Plan;
class PlanElementBase;
class PlanExecInfo;
class PFXEffectRegistry;
class PlanTimeEdge;
class TurnState;
template<class T> class Resource;
template<class T> class ValueTicker;

class PlanEditor
{
public:
   PlanEditor();

   static PlanEditor& get();
   /// The editor when called on the main thread; null on any other (the planner's thread edits its
   /// own plans, which no selection of the editor points into).
   static PlanEditor* mainThreadEditor();

   // --- removal notices: every selection of the editor lets go of what is removed --------------------
   void forgetOrder(const Order* order);
   void forgetStack(const OrderStack* stack);
   /// The edge with its stacks and orders (the edge's own orders are forgotten by their stacks).
   void forgetEdge(const PlanEdge* edge);
   /// Every selection naming the unit lets go of it (the unit is killed or deleted).
   void forgetUnit(S32 unitId);
   /// Back to nothing selected, every flag clear.
   void reset();

   // --- selecting ------------------------------------------------------------------------------------
   /// Selects the unit and its current plan at the place its execution has reached, with the
   /// tutorial hooks and "scriptPlayerSelected".
   void selectPlayer(GamePlayer* unit);
   /// Selects the first unit of the running turn on the active team (no selectable test).
   void selectFirstUnitOfActiveTeam();
   /// "scriptPlayerSelected" for the newly selected unit, with the previous one's number and team.
   static void tellPlayerSelected(const GamePlayer* unit, S32 previousNumber, S32 previousTeam);
   /// The selection becomes a copy of the argument (its label stays), then the selection hook.
   void setSelection(const PlanSelection& selection);
   /// Points the selection at an edge of its plan (a time edge at time 0, a movement edge at its
   /// start), with no stack or order, then the selection hook.
   void selectEdge(PlanEdge* edge);
   void selectEdge(Plan* plan, PlanEdge* edge);
   /// Selects the last added order and recomputes the selected plan's layers.
   void selectLastAddedOrder();
   /// The gambit-order and tutorial callbacks of a changed selection.
   void onSelectionChanged(const PlanSelection& previous);
   void deselect();
   /// Remembers the selection before the units it names are rebuilt; reselect brings it back.
   void deselectPendReselect();
   void reselect();
   void deselectWithMouseover();
   /// The selection names edge indivId of its plan (single-section mode); nothing when the plan has
   /// no such edge.
   void selectIndivSection();
   /// Moves the selected order one place up or down its stack; false, with an error line, when it
   /// cannot move.
   bool moveSelectedOrderInStackUp();
   bool moveSelectedOrderInStackDown();
   /// With a unit selected: starts the selected-waypoint effect on a waypoint with no order or aim
   /// handle picked (while "gEnableWaypointWalls" is set) and makes it the match's selection effect,
   /// which stops the one before.
   /// Display (game/display/planEditorDisplay.cpp): the simulation calls it only through
   /// smUpdateSelectionEffectHook, which the display sets.
   void updateSelectionEffect(const PlanSelection& selection);
   static inline void (*smUpdateSelectionEffectHook)(PlanEditor& editor,
                                                     const PlanSelection& selection) = nullptr;
   /// Registers "WaypointOnSelectedFX" and keeps its index; the match does so with its effects.
   void registerSelectionEffect(PFXEffectRegistry& registry);
   /// The editor's two fonts: "Orbitron" at 64 (the boxed world labels are drawn with it) and at
   /// 24, from the font cache folder that "$GUI::fontCacheDirectory" names; the resource manager
   /// keeps each loaded once asked for. Display (game/display/planEditorDisplay.cpp).
   static Resource<GFont> largeFont();
   static Resource<GFont> smallFont();
   /// Whether the player may select the unit now (the selectable-unit test).
   static bool canSelectUnit(const GamePlayer* unit);

   // --- plan layers ----------------------------------------------------------------------------------
   /// Cuts the plan into layers of edges that do not interfere and sets its current layer.
   void updatePlanLayers(Plan* plan);

   // --- spot helpers (spotTests.cpp; no editor state is read) ------------------------------------------
   /// Pushes the start out of the walls and scenery within 8 units, over the nearest side of the first
   /// object hit, at most ten times; the origin when the point is still blocked.
   static Point2F pushPointOutOfObstacles(const Point2F& origin, const Point2F& start, bool preferOriginSide,
                                          TurnState& state);
   /// The same on the match's current turn state; the rectangle's corner is the start.
   static Point2F pushPointOutOfObstaclesNow(const Point2F& origin, const RectF& start,
                                             bool preferOriginSide);

   // --- the unit-start drag --------------------------------------------------------------------------
   bool canMoveUnitStart(bool force);
   bool finishUnitStartDrag();
   bool commitUnitStartDrag();
   /// Whether the selected unit may be deployed where it stands: never in a "navZone" trigger, else in
   /// the match editor always, else by the match's deploy test (units exempt from it skip it) on a
   /// spot free for a unit. At or past the turn start the verdict is posted to
   /// "updateDeployMessage" (empty when the spot is fine).
   bool checkDeployPosition();
   /// Whether 'unit' is the selected unit, waits to be deployed or may be dragged to a new start,
   /// and may not be deployed where it stands.
   bool refusesDeploySpotOf(const GamePlayer* unit);
   /// The plan starts at the point: its first waypoint and the start of its first leg move there.
   static void moveUnitStart(Plan& plan, const Point2F& point);
   /// 0 free, 1 not yet (first turn), 2 locked this turn; for a hostage outside the editor.
   S32 hostageMoveState(const GamePlayer* unit) const;

   // --- waypoints (src/game/planning/planWaypoints.cpp) -----------------------------------------------
   /// Appends a waypoint at the point to the selected plan (the end's automatic wait cut back first).
   void addWaypoint(const Point2F& point);
   /// Appends waypoints along the pather's route from the plan's end to the point (moved to a free
   /// spot near it first), with the tutorial zone and the cancel-aim rule of a waiting unit.
   void addWaypointWithPath(const Point2F& point);
   /// A free place near the point: the centre of a 20 by 20 box kept inside the game zone and pushed
   /// out of the walls it overlaps, each direction once. With 'reuseHits' the turn state's hits of
   /// the spot test just made decide whether the box is searched at all. False when the box cannot
   /// be cleared.
   static bool findNearValidLocation(const Point2F& point, bool reuseHits, Point2F& out);
   /// Takes back the plan's last waypoint, wait or order; true when it stopped at the unit's
   /// execution point or the plan's edit limit.
   bool deleteLastWaypoint();
   /// Deletes the selected waypoint, joining the legs on either side and keeping their orders.
   void deleteSelectedWaypoint();

   // --- picking (src/game/planning/planEditorPicking.cpp) ----------------------------------------------
   /// Picks the element of the plan under the point through the plan's hit test and makes it the
   /// selection (no selection hook), preparing a drag: the drag offset, the deploy start and the pick
   /// at the edit limit. False, with nothing changed, when nothing of the plan was hit.
   bool trySelectInPlan(Plan* plan, const Point2F& point);

   // --- aim orders at a point (src/game/planning/planTargetCommands.cpp) -------------------------------
   /// A focus-aim order at the point, added at the selection through the order gates; false when a
   /// gate, the edit guard or the plan refused it.
   bool addFocusAimOrder(const Point2F& point);
   /// An indirect-fire order at the point (without a target for a unit whose projectile type is 4),
   /// added at the selection through the order gates; false when refused.
   bool addIndirectFireOrder(const Point2F& point);
   /// The same, placed after the last order of the selected stack whatever order is selected.
   bool addIndirectFireOrderAfterLast(const Point2F& point);

   // --- picking units (src/game/planning/planTargetCommands.cpp) ---------------------------------------
   /// The living unit nearest the point within 20 units (the first of equals), only among the
   /// selectable ones when asked; null when none is that near.
   static GamePlayer* findUnitNear(const Point2F& point, bool onlySelectable);
   /// The living unit of another side than the selected unit's (the active team's without one) nearest
   /// the point within 100 units; an exact tie is decided by the planning screen's generator.
   GamePlayer* findEnemyNear(const Point2F& point);

   // --- units and panels (src/game/planning/planUnits.cpp) --------------------------------------------
   /// In the match editor: the selected unit is killed and taken out of the turn, the initial state
   /// stored again.
   void deleteSelectedUnit();
   /// In the match editor: the selected unit gets the datablock, team and attribute text.
   void editUnit(S32 team, const char* datablockName, const char* attributes);
   /// A new unit at the point (in the match editor, or where an order could be added).
   void addUnitHere(const Point2F& point, S32 team, const char* datablockName, const char* attributes);
   /// In the match editor: a new panel at the point.
   void addPanelHere(const Point2F& point, F32 hackDuration, const char* name);

   // --- selections ------------------------------------------------------------------------------------
   PlanSelection selected;
   PlanSelection previousSelected;
   PlanSelection mouseOverSelected;
   PlanSelection storedSelection;
   PlanSelection dblClickStartSel;
   PlanSelection pendingSelection;
   bool pendingReselect = false;
   S32 pendingUnitId = -1;
   /// The pending selection was parked by a kill outside a seek: the next seek brings it back.
   bool pendingFromKill = false;
   /// Where the order added last sits; it names no plan when there is none.
   PlanSelection lastAddedOrder;

   // --- pick and drag state --------------------------------------------------------------------------
   Point2F dragOffset;
   bool selectedThisDrag = false;
   Point2F deployStartPosition;
   bool pickedAtEditLimit = false;
   bool dragInProgress = false;
   Point2F dragStartPoint;
   Point2F pickPoint;
   /// Where the mouse points on the ground (game units), set by the plan view; the preview line
   /// to it is drawn only while it is set.
   Point2F mouseGroundPoint;
   bool mouseGroundPointSet = false;
   /// The area the selected unit's cone weapon would cover from its selected point, filled by plan
   /// drawing each frame it is previewed (empty otherwise).
   Vector<Point2F> previewPolygon;
   bool disableDragging = false;
   bool unitStartDragPending = false;
   bool unitMoveMode = false;
   /// New orders go after the plan's turn boundary.
   bool confineToAfterBoundary = false;
   /// The selection's time handle is the one being worked (the tutorial flips it).
   bool selectedTimeHandle = false;

   // --- the plan view's order, target and aim-handle drags ------------------------------------------
   /// The plan's aim handle is dragged: the release adds an aim order at the release point.
   bool aimDragInProgress = false;
   /// The selected order is dragged to another place of its plan.
   bool orderDragInProgress = false;
   /// The selected order's target (its secondary handle) is dragged.
   bool secondaryDragInProgress = false;
   /// Where the dragged order is (the mouse's ground point plus the drag offset).
   Point2F orderDragPoint;
   /// The place of the plan under the dragged order; meaningful while dropTargetValid is set.
   PlanSelection dropTarget;
   bool dropTargetValid = false;
   /// The left press landed in the selected plan's box (its aim handle's rectangle): the press took
   /// the aim handle. Cleared at the release.
   bool pressedOnPlanBox = false;
   /// While a drag that started on the box goes on: whether the pointer is still inside the box.
   bool planBoxHit = false;
   /// The gesture under way may not edit the plans: one of its edits was refused (the match steps or
   /// the planner works on the plans). Its further drag steps do nothing; its release only ends it.
   bool editingLocked = false;

   // --- toolbox filters -------------------------------------------------------------------------------
   bool hideUnits = false;
   bool hideHandles = false;
   /// Also makes orders unpickable; every insertion clears it.
   bool hideOrders = false;
   bool onlySelected = false;
   bool hideWaylines = false;
   bool hideAimToken = false;

   // --- tickers, effects and feedback -----------------------------------------------------------------
   /// In the order "WaypointSelectionTicker", "WaypointSelectionMouseOverTicker", "orderLineCycle",
   /// "moveAimTargetRot", "orderLineCycle", "triggerGlowFade"; null until bound.
   ValueTicker<float>* tickers[6] = {};
   /// The time edge the selection ticker last started over for; compared, never read through.
   const PlanEdge* selectionTickerEdge = nullptr;
   /// The colour of the radius an order shows around itself while selected (the go-to-AI radius).
   ColorF radiusColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   bool testingPhaseEndedFeedback = false;
   /// The "WaypointOnSelectedFX" effect's index in the manager's effect registry; -1 before it is
   /// registered.
   S32 selectionEffect = -1;

   /// Match ticks since the mouse last moved, and whether the match told scripts it is idle.
   S32 mouseIdleTicks = 0;
   bool mouseIdle = false;
   /// The mouse moved: the idle count starts again.
   void mouseMoved() { mouseIdleTicks = 0; }
   /// The two co-operative pings: shown or not, and where.
   struct CoopPing
   {
      bool shown = false;
      Point2F position;
   };
   CoopPing coopPings[2];

   /// Every selection the editor keeps, for the removal notices.
   template<class F> void forEachSelection(F&& visit)
   {
      PlanSelection* all[] = {&selected,         &previousSelected, &mouseOverSelected, &storedSelection,
                              &dblClickStartSel, &pendingSelection, &lastAddedOrder,    &dropTarget};
      for (PlanSelection* selection : all)
         visit(*selection);
   }
};

/// Calls the script function argv[0] with the arguments when a script defines it, on the main thread
/// only (the planner's copies never call scripts); "" otherwise.
const char* callPlanScript(std::initializer_list<const char*> argv);
/// An integer as the decimal text scripts are handed.
struct PlanScriptNumber
{
   explicit PlanScriptNumber(S32 value);
   operator const char*() const { return text; }
   char text[16];
};

/// The planning screen's own generator: its draws (ties of the enemy pick, random unit ids) never
/// touch the generators that seed the planner or step the match. Tests reseed it.
MRandomLCG& planningRandom();

/// The plan's hit test of the elements its last drawing laid out: true, with the selection filled
/// (edge, stack, order, time or fraction, the handle flags, pick class and distance, plan and unit),
/// when an element lies under the point. The excluded elements (may be null) are never picked; the
/// execution record (may be null) is the unit's for this plan. It is planElementPickFromDrawing
/// unless a test puts a stand-in in its place; without it nothing is picked.
using PlanElementPick = bool (*)(Plan* plan, const Point2F& point, PlanSelection& out,
                                 const Vector<const PlanElementBase*>* excluded, const PlanExecInfo* execInfo,
                                 bool noTargetIcons);
extern PlanElementPick gPlanElementPickHook;
/// The plan's own hit test of its last drawing (Plan::trySelecPlanElement).
bool planElementPickFromDrawing(Plan* plan, const Point2F& point, PlanSelection& out,
                                const Vector<const PlanElementBase*>* excluded, const PlanExecInfo* execInfo,
                                bool noTargetIcons);
