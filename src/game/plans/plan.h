#pragma once

// A unit's plan: a chain of edges laid over the ground. A time edge keeps the unit at one waypoint for
// a span of time, a position edge moves it in a straight line to the next waypoint. Every edge carries
// order stacks, each at a place along the edge (a time into a time edge, a fraction of a position
// edge), sorted by that place, each holding orders run first to last. A plan owns its edges, an edge
// its stacks, a stack its orders. Plans are shared by counted reference between a unit, its copies
// and the files being built; the simulation never writes into a plan, so a plan read by one turn
// state reads the same in every copy.
//
// A unit keeps its plans in a UnitPlanList with one PlanExecInfo (the execution cursor) per plan.
//
// The stored form (the plan record of encounter and turn files) is written and read here too:
//    plan:  short name, S32 team, F32 turn start time, S32 edge count, then per edge S32 kind
//           (0 time, 1 position) and the edge record
//    time edge:      F32 duration, F32 x, F32 y, stacks
//    position edge:  F32 start x, F32 start y, F32 end x, F32 end y, stacks
//    stacks:  S32 count, then per stack F32 percent, F32 time, S32 order count, then per order S32
//             type and the order's own fields (see the order classes)

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/plans/planElement.h"
#include "game/plans/planSelection.h"
#include "math/mColor.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class GamePlayer;
class GameTrigger;
class MoveAimOrder3;
class Order;
class Plan;
class PlanEditor;
class PlanExecInfo;
class PlanPosEdge;
class PlanTimeEdge;
class SceneRenderState;
class Stream;

/// Plan elements a pick must pass over (the elements being dragged).
typedef Vector<const PlanElementBase*> PlanPickExclusions;

/// Where a line piece between two world points goes: at the midpoint at height 0.1 (0 when dimmed),
/// turned about +z by atan2(dx, dy) + pi/2 and scaled (length / 3, 1, 1): the line models are 3
/// world units long.
MatrixF linePieceTransform(const Point3F& from, const Point3F& to, bool dimmed);

/// The heading (degrees) that bisects two headings: on the side of the smaller angle, or with
/// 'outside' on the other side.
F32 bisectingHeading(F32 a, F32 b, bool outside);

/// The order-icon and target-icon sides, in game units, as the plan view sets them.
static constexpr F32 kOrderIconSize = 18.0f;
static constexpr F32 kTargetIconSize = 18.0f;

/// The six sizes of the order markers drawn in plan views, set by the plan view before every frame:
/// the label size, the order-icon side, the target-icon side, the side of an order number's square,
/// the distance from an icon to its number and a sixth value that drawing does not read. Layout,
/// drawing and picking read them through the accessors below.
extern F32 orderMarkerMetrics[6];
enum OrderMarkerMetric : U32
{
   OMM_LabelSize = 0,
   OMM_OrderIconSize = 1,
   OMM_TargetIconSize = 2,
   OMM_NumberSize = 3,
   OMM_NumberOffset = 4,
};
inline F32 orderMarkerMetric(OrderMarkerMetric which)
{
   return orderMarkerMetrics[which];
}

/// Hands plan drawing the clock of the frame being drawn (milliseconds): the time since the clock
/// last handed becomes the frame time of the next drawing (0 for the first, and for a clock that
/// went back). The match manager's frame start hands it.
void handPlanFrameClock(U32 nowMs);
/// The same with the virtual clock the main loop advances.
void handPlanFrameClock();
/// The frame time (seconds) the next plan drawing advances by; taking it leaves 0, so the other
/// views of one frame do not advance the pulses again.
F32 takePlanFrameTime();

/// Where the last focus-aim order drawn while the tutorial runs showed its target.
extern Point2F lastFocusAimOrderTargetRenderPos;
/// Where the last wait order drawn while the tutorial runs had its icon and its handle.
extern Point2F lastDrawnWaitOrderPos;
extern Point2F lastDrawnWaitHandlePos;

/// A target unit is not shown (nor its target icon picked) while the match hides what the units
/// cannot see and playback has not reached the turn start.
bool orderTargetHiddenByVisibility(const Order& order);

/// Where a dragged order would drop: the drop selection's point along its movement edge, or its
/// waypoint.
Point2F orderDropPosition(const PlanSelection& drop);

/// The side of an icon row running along the direction that its numbers stand on: across the
/// row, towards positive x.
Point2F numberSide(const Point2F& direction);

/// Turns the point a direction aim holds (where it was made, or where the player dropped its
/// target) into its offset, once: 80 units from the order's stack towards that point, measured from
/// the stack, or from the order's icon when the player set it. Called where the order is inserted
/// and where its target is dropped, so that a plan aims the same whether or not it was drawn.
void layOutAimOffset(MoveAimOrder3& aim, const PlanSelection& at);

/// A unit colour equal to this one (an unset colour) prepares its plans in white.
extern ColorF gPlanReferenceColour;

/// The debug outlines of the editor's plan's boxes: the display rectangle in yellow, the time
/// handle in green and the selected waypoint's box in magenta. The previews register it for one
/// frame with selection debugging on; it finds the plan when it runs, so a plan gone meanwhile
/// draws nothing (planDisplay.cpp).
void drawPlanDisplayBoxes(SceneRenderState* state);

/// The plan pieces shown by the last frame go back to their pools and the editor's preview polygon
/// empties (planDisplay.cpp).
void releaseDrawnPlanPieces();
/// How many plan pieces the current frame shows.
U32 drawnPlanPieceCount();

/// The pick rectangle of an icon of that side at the position: corners truncated toward zero to
/// whole units.
RectF iconPickRect(const Point2F& position, F32 side);

class Waypoint : public PlanElementBase
{
public:
   Waypoint() = default;
   explicit Waypoint(const Point2F& point) : position(point) {}

   Point2F position;
};

class OrderStack : public PlanElementBase
{
public:
   /// The values a stack holds until its creator sets the one that matters for its edge.
   static constexpr F32 kPlaceholderPercent = 31.31f;
   static constexpr F32 kPlaceholderTime = 64.64f;

   OrderStack() = default;
   /// Destroys the orders in list order.
   ~OrderStack() override;
   OrderStack(const OrderStack&) = delete;
   OrderStack& operator=(const OrderStack&) = delete;

   /// The order's index in the stack, -1 when absent.
   S32 indexOf(const Order* order) const;

   /// One shown order's icon as laid out: its position and the number drawn beside it (0 to 7 when
   /// the stack shows two to eight orders; -1 for none and for the order being dragged).
   struct IconLayout
   {
      Order* order = nullptr;
      Point2F position;
      S32 number = -1;
   };
   /// Lays out the icons of the orders still to show (planDisplayGeometry.cpp): from the icon
   /// origin along the unit direction, each order's pick and target rectangles placed, the editor's
   /// last icon point updated. 'lastIconOut' (may be null) receives (x, y + 0.6 S) of the last icon.
   Vector<IconLayout> layoutIcons(const PlanExecInfo* info, const PlanEdge* edge, const Point2F& stackPoint,
                                  const Point2F& iconOrigin, const Point2F& direction, Point2F* lastIconOut);
   /// The first shown order's index: orders up to the last turn boundary are hidden outside the
   /// editor, and those execution has passed.
   S32 firstShownOrder(const PlanExecInfo* info, const PlanEdge* edge) const;

   Vector<Order*> orders;
   /// Fraction of a position edge at which the stack runs; -1 on a time edge.
   F32 percent = kPlaceholderPercent;
   /// Milliseconds into a time edge at which the stack runs; -1 on a position edge.
   F32 time = kPlaceholderTime;
};

enum PlanEdgeKind : S32
{
   PEK_Time = 0,
   PEK_Pos = 1,
};

class PlanEdge : public PlanElementBase
{
public:
   /// Destroys the order stacks.
   ~PlanEdge() override;
   PlanEdge(const PlanEdge&) = delete;
   PlanEdge& operator=(const PlanEdge&) = delete;

   /// The edge record (the kind is written by the plan in front of it).
   virtual void write(Stream& stream, S32 version) const = 0;
   /// Reads the edge record, replacing the stacks; false when the record is damaged.
   virtual bool read(Stream& stream, S32 version) = 0;

   virtual Waypoint& getStartWaypoint() = 0;
   virtual Waypoint& getEndWaypoint() = 0;
   const Waypoint& getStartWaypoint() const { return const_cast<PlanEdge*>(this)->getStartWaypoint(); }
   const Waypoint& getEndWaypoint() const { return const_cast<PlanEdge*>(this)->getEndWaypoint(); }
   /// Copy a waypoint's position in.
   virtual void setStartWaypoint(const Waypoint& waypoint) = 0;
   virtual void setEndWaypoint(const Waypoint& waypoint) = 0;
   virtual void setStartPosition(const Point2F& point) = 0;
   virtual void setEndPosition(const Point2F& point) = 0;
   /// Gives the unit the move target of this edge (a position edge's end; none on a time edge).
   virtual void setUnitMoveTarget(GamePlayer* unit) const = 0;
   /// A new edge of the same kind: copied waypoints and duration, new stacks at the same places with
   /// clones of every order; indirect-fire orders are left out when asked (their stacks stay).
   virtual PlanEdge* clone(bool skipIndirectFire) const = 0;

   /// Execution enters the edge (every edge but a plan's first). Named apart from the start waypoint.
   virtual void startEdge(PlanExecInfo& info, GamePlayer* unit) = 0;
   /// One tick of execution on this edge; true when the edge is finished.
   virtual bool tick(PlanExecInfo& info, GamePlayer* unit) = 0;

   /// Picks the order icon or target icon under the map point from the rectangles the last drawing
   /// laid out (planPicking.cpp); the position and time edges add their lines and waypoints. Picks
   /// nothing before the constraint's place. True with the result in 'out'.
   virtual bool pick(const Point2F& point, PlanSelection& out, const PlanPickExclusions* exclusions,
                     const PlanSelection* constraint, bool noTargetIcons);

   /// The stack's index in the edge, -1 when absent.
   S32 indexOf(const OrderStack* stack) const;
   /// Whether one of the edge's stacks holds the order.
   bool hasOrder(const Order* order) const;
   /// Where a stack runs: its time on a time edge, its fraction on a position edge.
   F32 placeOf(const OrderStack* stack) const { return isTimeEdge() ? stack->time : stack->percent; }
   bool isTimeEdge() const { return kind == PEK_Time; }
   PlanTimeEdge* asPlanTimeEdge();
   const PlanTimeEdge* asPlanTimeEdge() const;
   PlanPosEdge* asPlanPosEdge();
   const PlanPosEdge* asPlanPosEdge() const;

   /// 0 for a time edge, 1 for a position edge; also the edge type of the stored plan.
   const S32 kind;
   /// Display directions, recomputed whenever the edge is prepared for display.
   Point2F sideVector = Point2F(1.0f, 0.0f);
   Point2F headingVector = Point2F(0.0f, -1.0f);
   Vector<OrderStack*> stacks;
   bool flag = false;
   Waypoint start;

protected:
   explicit PlanEdge(S32 edgeKind) : kind(edgeKind) {}
   void writeStacks(Stream& stream, S32 version) const;
   bool readStacks(Stream& stream, S32 version);
   void cloneInto(PlanEdge& target, bool skipIndirectFire) const;
   /// Ticks the order holding the plan; false while it still holds.
   bool resumeDuringOrder(PlanExecInfo& info, GamePlayer* unit);
   /// Runs the stacks due by 'progress'; false when an order holds the plan or a stop flag ends
   /// the tick.
   bool runStacks(PlanExecInfo& info, GamePlayer* unit, F32 progress);
};

class PlanPosEdge : public PlanEdge
{
public:
   PlanPosEdge() : PlanEdge(PEK_Pos) {}

   void write(Stream& stream, S32 version) const override;
   bool read(Stream& stream, S32 version) override;
   Waypoint& getStartWaypoint() override { return start; }
   Waypoint& getEndWaypoint() override { return end; }
   void setStartWaypoint(const Waypoint& waypoint) override { start.position = waypoint.position; }
   void setEndWaypoint(const Waypoint& waypoint) override { end.position = waypoint.position; }
   void setStartPosition(const Point2F& point) override { start.position = point; }
   void setEndPosition(const Point2F& point) override { end.position = point; }
   void setUnitMoveTarget(GamePlayer* unit) const override;
   PlanEdge* clone(bool skipIndirectFire) const override;
   void startEdge(PlanExecInfo& info, GamePlayer* unit) override;
   bool tick(PlanExecInfo& info, GamePlayer* unit) override;
   bool pick(const Point2F& point, PlanSelection& out, const PlanPickExclusions* exclusions,
             const PlanSelection* constraint, bool noTargetIcons) override;
   F32 length() const { return (end.position - start.position).len(); }
   /// The fraction of the edge the unit has covered: 1 less what is left of it; 1 on an edge of no
   /// length.
   F32 progressOf(const GamePlayer* unit) const;
   Point2F pointAt(F32 fraction) const { return start.position + (end.position - start.position) * fraction; }

   Waypoint end;
   /// End minus start, refreshed when the edge is prepared for display.
   Point2F direction;
};

class PlanTimeEdge : public PlanEdge
{
public:
   PlanTimeEdge() : PlanEdge(PEK_Time) {}

   void write(Stream& stream, S32 version) const override;
   bool read(Stream& stream, S32 version) override;
   // One waypoint is both the start and the end.
   Waypoint& getStartWaypoint() override { return start; }
   Waypoint& getEndWaypoint() override { return start; }
   void setStartWaypoint(const Waypoint& waypoint) override { start.position = waypoint.position; }
   void setEndWaypoint(const Waypoint& waypoint) override { start.position = waypoint.position; }
   void setStartPosition(const Point2F& point) override { start.position = point; }
   void setEndPosition(const Point2F& point) override { start.position = point; }
   void setUnitMoveTarget(GamePlayer* unit) const override;
   PlanEdge* clone(bool skipIndirectFire) const override;
   void startEdge(PlanExecInfo& info, GamePlayer* unit) override;
   bool tick(PlanExecInfo& info, GamePlayer* unit) override;
   /// Display vectors, the icon rectangle and the editor's selected and hovered waypoint for
   /// drawing the edge at the index of the plan (planDisplayGeometry.cpp).
   void layout(Plan& plan, S32 index);
   /// The duration handle for the time (game units): 0.03 a millisecond along x from the base.
   Point2F durationHandle(F32 time) const;
   /// Orders first, then the waypoint icon (its pick rectangle) or near it.
   bool pick(const Point2F& point, PlanSelection& out, const PlanPickExclusions* exclusions,
             const PlanSelection* constraint, bool noTargetIcons) override;
   /// Removes, from the last stack back, the orders of stacks later than the duration (down to
   /// the kept order or a turn-boundary order), then makes the duration that stack's time. With
   /// 'includeAtDuration' a stack at exactly the duration is trimmed too.
   void trimStacksAfterDuration(const Order* keep, bool includeAtDuration = false);
   /// After the duration was set: the has-duration byte follows it, an editor selection later on
   /// this edge comes back to the duration, and stacks beyond it are trimmed.
   void durationChanged();

   /// Milliseconds.
   F32 duration = 0.0f;
   /// The smallest durations a drag of the duration handle may set.
   F32 dragLimitA = 0.0f;
   F32 dragLimitB = 0.0f;
   /// The plan the edge was last prepared for display with. Weak: the plan owns the edge, and a
   /// counted reference back would keep every plan that was ever drawn alive.
   WeakRefPtr<Plan> displayPlan;
   bool highlightEnd = false;
   Point2F displayPoint = Point2F(-1.0f, -1.0f);
   Point2F displayPoint2;
   U8 hasDuration = 0;
   F32 elapsedDisplayTime = 0.0f;
   /// The waypoint starts a plan layer (see PlanEditor::updatePlanLayers).
   bool pivot = false;
   /// Plan drawing marks the waypoint as standing on a spot the unit may not take.
   bool invalidSpot = false;
   /// The player drags the waypoint (plan control); the picked waypoint's position when the pick
   /// began, where a cancelled drag puts it back.
   bool beingDragged = false;
   Point2F savedPosition;
};

/// A move of plan points as level pieces are moved: the offset is added, then the point turns about
/// the centre by the angle (degrees, counter-clockwise with y up) and, with scaleDistance, its
/// distance from the centre is multiplied by the factor. With a zone only the points inside it move.
struct PlanTransform
{
   Point2F offset;
   Point2F centre;
   F32 angle = 0.0f;
   bool scaleDistance = false;
   F32 factor = 1.0f;
   const GameTrigger* zone = nullptr;

   /// The point moved (zone or not).
   Point2F apply(const Point2F& point) const;
   /// Whether a zone is given and the point lies outside it.
   bool leavesOut(const Point2F& point) const;
};

class Plan : public PlanElementBase, public StrongRefBase
{
public:
   Plan();
   /// Destroys the edges first to last.
   ~Plan() override;
   Plan(const Plan&) = delete;
   Plan& operator=(const Plan&) = delete;

   /// Writes the plan record with the given version.
   void write(Stream& stream, S32 version) const;
   /// Reads a plan record, appending its edges to the plan's (callers read into a fresh plan). False
   /// when the record is damaged; the stream is then marked failed.
   bool read(Stream& stream, S32 version);
   /// The rules every plan a file may bring has to keep before it is used: at least one edge, a time
   /// edge first and last, kinds alternating, each position edge starting where the time edge before
   /// it stands and ending where the one after it stands, stacks sorted by place with fractions in
   /// [0, 1] and times not negative. Null when they hold, else what is broken.
   const char* findMalformation() const;
   /// Moves every waypoint by the offset; order targets stay where they are.
   void translate(const Point2F& offset);
   /// Moves the waypoints (those inside the transform's zone, when it has one) by the transform, and
   /// lets every order take its target along.
   void transform(const PlanTransform& transform);
   /// Moves the waypoints inside the trigger by the offset; order targets stay where they are.
   void translateInsideTrigger(const GameTrigger& trigger, const Point2F& offset);
   /// Whether a waypoint lies inside the trigger or a move's bounding rectangle overlaps it.
   bool touchesTrigger(const GameTrigger& trigger) const;
   /// Whether any waypoint lies outside the trigger.
   bool leavesTrigger(const GameTrigger& trigger) const;
   /// The player drags the duration handle of the editor's selected time edge of this plan to the
   /// point: 0.03 map units per millisecond along x from the handle for time 0, never below the
   /// edge's two drag limits.
   void setTimeEdgeDurationFromDrag(const Point2F& point);

   // --- execution ---------------------------------------------------------------------------------
   /// One tick of execution of this plan for the unit, through the unit's record for it.
   void tick(PlanExecInfo& info, GamePlayer* unit);
   /// The edge's index in the plan, -1 when absent.
   S32 indexOf(const PlanEdge* edge) const;
   /// Prints the plan to the console (every edge for -1, else only the edge of that index).
   void printOut(S32 edgeFilter) const;

   // --- display geometry (planDisplayGeometry.cpp) ------------------------------------------------------
   /// Prepares the edges' display geometry before drawing: directions and display vectors, the
   /// waypoints' 12 by 12 pick rectangles, the editor's selected and mouse-over points, and for the
   /// editor's plan at the turn start the aim point and the display rectangle. 'hide' prepares
   /// nothing past the focus edge rules. The display colour is the given colour, else the unit's
   /// team colour (white when that is the reference colour), with the given alpha.
   void prepareDisplay(const PlanExecInfo* info, bool hide, F32 alpha = 1.0f, const ColorF* colour = nullptr);
   /// While a waypoint of this, the editor's plan, is dragged at the turn start (not in the
   /// aim-token mode): the display rectangle becomes the 40 by 20 rectangle centred 19 units along
   /// the selected edge's heading vector from the selected point.
   void refreshDisplayRect();
   /// Stores the rectangle as the display rectangle: its corners truncated toward zero to whole
   /// units, kept as x, y, width and height.
   void setDisplayRect(const RectF& rect);

   /// Draws the plan from the match's plan-element pools (planDisplay.cpp): movement lines,
   /// waypoint icons and order icons, laid out for picking on the way. 'passKind' 0 draws the
   /// whole plan, 1 and 2 the two passes of a plan with a pivot edge (1 dims what lies outside the
   /// pivot range, 2 draws the range).
   void render(bool drawExtras, const PlanExecInfo* info, F32 frameTime, bool keepStart, GamePlayer* unit,
               S32 passKind);
   /// The display style (pool kind code) of the plan drawn for the unit: its team t (3 counts as 2),
   /// t + 10 or t + 20 for plans other than the editor's current plan of the selected unit, t (or
   /// t + 20 in pass 1) for that one.
   static S32 displayStyle(const GamePlayer* unit, const Plan* plan, S32 passKind);

   // --- picking (planPicking.cpp) -------------------------------------------------------------------
   /// The element of the plan under the map point, from the rectangles and lines of the last
   /// drawing: an order or target icon, a waypoint, a movement line or the time handle (the plan's
   /// own pick rectangle). True with the result, plan and unit in 'out'. 'reserved' is unused.
   bool trySelecPlanElement(const Point2F& point, PlanSelection& out,
                            const PlanPickExclusions* exclusions = nullptr, const void* reserved = nullptr,
                            bool noTargetIcons = false);
   /// While the time handle of this, the editor's current plan, is dragged at the turn start: the
   /// handle becomes the 40 by 20 rectangle centred 19 units along the selected edge's heading from
   /// the selected waypoint (drawing calls it after each drawing of the plan).
   void layoutTimeHandle();

   // --- layers (planLayers.cpp) --------------------------------------------------------------------
   /// Whether a later part of the route interferes with an earlier one: two movement edges crossing,
   /// a waypoint within 15 units of a movement edge (at an index gap of 3 only when the route turns
   /// back within 32 degrees). 'gap' is the distance of the two edges' indices.
   bool edgesInterfere(const PlanEdge* e1, const PlanEdge* e2, S32 gap) const;
   /// The indices of the nearest layer starts before and after the edge at the index (0 and the
   /// last index when there are none).
   void getLayerBounds(S32 index, S32& start, S32& end) const;
   /// The time edges whose pivot flag is set, in plan order.
   Vector<PlanTimeEdge*> collectLayerStarts() const;
   /// The edge is going: the plan's pivot edge and highlight let go of it, and so does the editor.
   void forgetEdge(const PlanEdge* edge);
   /// Deletes the edges from index 'keep' on, each forgotten first as forgetEdge does.
   void deleteEdgesBeyond(U32 keep);

   // --- editing -----------------------------------------------------------------------------------
   /// Inserts the order (the plan takes it over) at the selection and returns where it went (no
   /// order when it was dropped). 'indexLimit' (-1 for none) puts it before a selected order below
   /// that index; 'afterBoundary' puts it behind the turn-boundary order of a stack at the selected
   /// time. An insertion made for the plan editor (the player's edits, on the main thread) obeys its
   /// confine-to-boundary setting and becomes its last insertion; every other caller, the planner's
   /// thread included, keeps the place it is handed and touches no editor.
   PlanSelection insertOrder(Order* order, const PlanSelection& selection, S32 indexLimit = -1,
                             bool afterBoundary = false, PlanEditor* editor = nullptr);
   void addOrderAtEnd(Order* order);
   void addOrderAtStart(Order* order);
   /// Appends a move to the point and a time edge of the duration there.
   void addWaypoint(const Point2F& point, F32 duration);
   /// Appends the edge (the plan takes it over) as it is: no waypoint is matched or added.
   void appendEdge(PlanEdge* edge) { edges.push_back(edge); }
   void insertWaypointInEdge(S32 edgeIndex, const Point2F& point);
   void removeLastWaypoint();
   /// Takes the selected order out of its stack (destroying it with 'destroy'); an emptied stack
   /// goes too. The selection follows.
   void removeOrder(PlanSelection& selection, bool destroy);
   /// Whether the plan accepts a change at the selection: false for a selection of another plan or
   /// without an edge of this one, for the part the unit's execution has already run (earlier edges,
   /// and on its current edge the stacks it ran or the places it passed) and for the part up to the
   /// plan's turn boundary, which is locked.
   bool canEditAt(const PlanSelection& selection);
   /// Appends clones of this plan's edges to the target, which takes the unit, team and name.
   void copyTo(Plan* target, bool skipIndirectFire) const;
   /// Appends to the target edge clones of the source edge's stacks.
   static void copyOrderStacks(const PlanEdge* source, PlanEdge* target);
   /// Collects the orders of one type (see planEditing.cpp for the walks and flags).
   void findOrdersOfType(S32 type, Vector<Order*>& result, bool fromExecution, const PlanExecInfo* info,
                         bool asExecution, bool wantSelections, Vector<PlanSelection>* selections,
                         bool stopAtBoundary) const;

   // --- selections --------------------------------------------------------------------------------
   void selectLastPosition(PlanSelection& selection);
   void selectFirstPosition(PlanSelection& selection);
   void selectExecutionPosition(PlanSelection& selection, const PlanExecInfo& info);
   void selectNextToRun(PlanSelection& selection, const PlanExecInfo& info);
   /// The current turn-boundary order from the end of the plan; the first edge without one.
   void selectTurnBoundary(PlanSelection& selection, bool insertBefore = true);
   /// Whether what is added at the plan's end still falls in the part planned now: the edge of the
   /// last turn boundary (the first edge without one) is one of the last two edges; a plan made
   /// at the start of the turn is short only while it has a single edge.
   bool isShort();
   /// The first order when it is a spawner order, else null.
   Order* getSpawnerOrder() const;
   /// The point of a selection of this plan.
   static Point2F selectionPoint(const PlanSelection& selection);

   // --- its unit's plan list ----------------------------------------------------------------------
   // The unit is the one of unitId in the current turn; a plan whose unit is not there counts as
   // its unit's current and base plan alike.
   /// Whether this is the unit's current plan (never for a unit without plans).
   bool isUnitsCurrentPlan() const;
   /// Whether this is not the unit's current plan (always for a unit without plans).
   bool isNotUnitsCurrentPlan() const;
   /// Whether this is the unit's first plan (never for a unit without plans).
   bool isUnitsBasePlan() const;

   // --- turn boundary -----------------------------------------------------------------------------
   /// Cuts the plan back to where execution stands, the unit being at the point.
   void cutOffAfter(PlanExecInfo& info, const Point2F& point);
   /// Splits the plan where execution stands and inserts a turn boundary at the time.
   void splitAtTurnBoundary(PlanExecInfo& info, S32 boundaryTime, const Point2F& position, GamePlayer* unit);
   void deleteEdgesAfterTurnBoundary();
   /// Whether the selection lies after the turn boundary; with 'fix' it is moved there.
   bool clampSelectionToTurnBoundary(PlanSelection& selection, bool fix);

   Vector<PlanEdge*> edges;
   S32 unitId = -1;
   StringTableEntry name = nullptr;
   /// The facing in degrees a unit put on this plan as a patrol route receives; -1 for none.
   S32 patrolFacing = -1;
   S32 team = -1;
   F32 turnStartTime = -1.0f;
   /// Made at the start of the current turn (the AI turn plans).
   bool startsAtTurnStart = false;
   /// The plan's current turn-boundary order, its stack and edge; holds no counted reference.
   PlanSelection turnBoundary;
   /// Set on plans read from the leading split-plan list of old encounter files.
   U8 split = 0;
   /// The player moved the start of a unit exempt from the deploy test: the automatic placement
   /// of units leaves the start where it is.
   bool startPlaced = false;

   // Display state, read and written only by plan drawing.
   Point2F selectedPoint = Point2F(-1.0f, -1.0f);
   Point2F mouseOverPoint = Point2F(-1.0f, -1.0f);
   /// Seconds of drawing the waypoint walls have pulsed for.
   F32 pulsePhase = 0.0f;
   bool selectedPointSet = false;
   Point2F aimPoint;
   /// x, y, width and height in whole game units: the box the aim token and time handle sit in.
   S32 displayRect[4] = {0, 0, 1, 1};
   /// The colour the plan was last prepared for display with.
   ColorF displayColour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   PlanEdge* highlightedEdge = nullptr;
   /// The time edge that starts the current layer; null shows the whole plan.
   PlanTimeEdge* pivotEdge = nullptr;
   /// Index of the "WaypointCreatedFX" effect in the manager's effect table; -1 while there is none.
   S32 waypointCreatedEffect = -1;

   // Planner state, not written to files.
   /// The average rating of the cell the planner built the plan toward; -1 for plans it did not
   /// rate.
   F32 greenScore = -1.0f;
   bool madeByAI = false;
   bool showAsOtherChoice = false;
   /// Scoring does not count the unit's death against this plan (a plan made without hope).
   bool waiveDeathPenalty = false;
};

/// A unit's execution cursor for one plan.
class PlanExecInfo
{
public:
   PlanExecInfo() = default;
   PlanExecInfo(S32 unit, Plan* executedPlan);
   PlanExecInfo(const PlanExecInfo& other);
   PlanExecInfo& operator=(const PlanExecInfo& other);
   ~PlanExecInfo();

   /// Back to the start of the plan: execution stops for this tick and starts again at edge 0.
   void reset();
   /// Equal cursors: unit, edge, time, fraction, the two "last" indices, the during flag and the five
   /// flags. The plan, the during order and the rest are not compared.
   bool operator==(const PlanExecInfo& other) const;
   bool operator!=(const PlanExecInfo& other) const { return !(*this == other); }
   /// Prints the record to the console.
   void printOut() const;
   /// Points the record at the selected place: the plan, the edge's index, the progress, and the
   /// stack and order before the selected ones (left as they are when none is selected).
   void setFromSelection(const PlanSelection& selection);

   StrongRefPtr<Plan> plan;
   /// Released whenever the record is reset or destroyed.
   StrongRefPtr<StrongRefBase> secondReference;
   S32 unitId = -1;
   S32 currentEdgeID = 0;
   F32 timeIntoTimeEdge = 0.0f;
   F32 percentIntoPosEdge = 0.0f;
   S32 lastOrderStackExecuted = -1;
   S32 lastOrderExecuted = -1;
   bool inDuringOrder = false;
   /// The order that holds the plan; it lives in the shared plan, not in the record.
   Order* duringOrder = nullptr;
   bool firstTickPending = true;
   bool finishedPlan = false;
   bool finishAndSplit = false;
   bool noMoreExecutionForNow = false;
   bool stopTickAfterReset = false;
   /// Milliseconds an action order has held the plan; -1 while none does.
   S32 actionTimer = -1;
   /// An owned buffer; plan logic only creates and frees it.
   Vector<U8> buffer;
};

/// A unit's plans (the base plan first, then named splits), one cursor per plan and the current one.
class UnitPlanList
{
public:
   /// Appends a counted reference and a copy of the record.
   void addPlan(Plan* plan, const PlanExecInfo& info);
   /// Stamps the plan with the unit id and appends it with a fresh record for that unit.
   void addPlanForUnit(Plan* plan, S32 unitId);
   /// Drops every plan and record; the current index becomes 0.
   void clear();
   /// Makes the plan at that index the current one; the caller keeps it in range.
   void setPlanId(S32 id) { current = id; }

   Plan* getCurrentPlan() const;
   PlanExecInfo* getCurrentExecInfo();
   const PlanExecInfo* getCurrentExecInfo() const;
   Plan* getFirstPlan() const { return plans.empty() ? nullptr : plans[0].get(); }
   Plan* getPlan(S32 index) const;
   PlanExecInfo* getLastExecInfo() { return execInfos.empty() ? nullptr : &execInfos.last(); }
   Plan* findPlanByName(StringTableEntry planName) const;
   /// -1 when no plan has the name.
   S32 findPlanIndexByName(StringTableEntry planName) const;
   U32 size() const { return plans.size(); }

   Vector<StrongRefPtr<Plan>> plans;
   Vector<PlanExecInfo> execInfos;
   S32 current = 0;
};
