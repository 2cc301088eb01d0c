// The boxed text labels of the order kinds that show a word or a value instead of (or beside) an
// icon: a label through the debug drawer beside the order's place in its stack, a 10 x 10 box
// around that place which picking then reads, the further lines some kinds show below it, and the
// links and rings a few kinds add. Everything is queued on the debug drawer while
// "gRenderBoxedLetters" is set; with it clear nothing is drawn and no pick rectangle changes.
// Main thread only (the plan editor's selection is read).

#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/order.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/engagementOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/orders/itemOrders.h"
#include "game/plans/orders/reactionOrders.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "gfx/sim/debugDrawer.h"

#include <cmath>
#include <cstdio>

namespace
{
/// How far the text sits from the label position, and the side of the box around it (game units).
const F32 kTextOffset = 9.0f;
// Half of this, 5 units, lies on each side of the label's place. drawBoxedLabel uses the same side
// for the drawn box and for the pick rectangle, so what is clicked matches what is seen.
const F32 kBoxSide = 10.0f;
/// Labels float this far above the ground (world units).
const F32 kLabelRaise = 0.1f;
/// How far below the first line a kind's value line sits (game units).
const F32 kValueLine = 15.0f;

// Labels, box corners, links and circle segments are all worked out in game units and converted
// here last, so they share one raise above the ground and do not sink into it.
Point3F labelPoint(const Point2F& game)
{
   Point3F world = gameToWorldCoordFrom2D(game, true);
   world.z += kLabelRaise;
   return world;
}

ColorF opaque(F32 red, F32 green, F32 blue)
{
   return ColorF(red, green, blue, 1.0f);
}

// Names in orders may be null. They go through here before reaching a "%s", where a null pointer
// is undefined behaviour, and before labelWithValue, where null means "no value line".
const char* orEmpty(StringTableEntry text)
{
   return text ? text : "";
}

/// The position of the unit with the id in the running turn; false when there is no such unit.
bool unitPosition(S32 id, Point2F& out)
{
   // Each step may be missing: the manager, its running turn state, or the unit in it. Any gap
   // ends as a null unit, which the single test below handles.
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const TurnState* state = manager ? manager->getTurnState() : nullptr;
   const GamePlayer* unit = state ? state->findUnit(id) : nullptr;
   if (!unit)
      return false;
   // Written only on success, so a caller must not read the point after a false return.
   out = unit->getPosition();
   return true;
}

/// The label of an order that names an enemy, with the link to that enemy while it exists.
void enemyLabel(Order& order, const char* text, S32 enemyId, const ColorF& colour)
{
   // A false return means labels are switched off. The link has to stop here too, because
   // drawBoxedLink does not look at the switch itself.
   if (!order.drawBoxedLabel(order.iconPos, text, colour))
      return;
   Point2F enemy;
   if (unitPosition(enemyId, enemy))
      drawBoxedLink(order.iconPos, enemy, colour);
}

/// A label and, where given, its value line 15 units below.
void labelWithValue(Order& order, const char* text, const char* value, const ColorF& colour)
{
   // The value line follows only a label that was shown. A null value means no second line, while
   // an empty string still queues an empty one.
   if (order.drawBoxedLabel(order.iconPos, text, colour) && value)
      order.drawLabelLine(order.iconPos, kValueLine, value, colour);
}

void labelWithNumber(Order& order, const char* text, S32 value, const ColorF& colour)
{
   // The longest 32-bit number, -2147483648, takes 11 characters, so 32 are ample.
   char line[32];
   std::snprintf(line, sizeof(line), "%d", value);
   labelWithValue(order, text, line, colour);
}

void labelWithReal(Order& order, const char* text, F32 value, const ColorF& colour)
{
   char line[48];
   // "%g" drops trailing zeros and keeps six significant digits: 12.5 shows as "12.5", 40 as "40",
   // and 1234567 as "1.23457e+06".
   std::snprintf(line, sizeof(line), "%g", double(value));
   labelWithValue(order, text, line, colour);
}

/// A circle of the radius around the game point as 16 straight segments, just above the ground.
void drawSegmentCircle(const Point2F& centre, F32 radius, const ColorF& colour)
{
   DebugDrawer* drawer = DebugDrawer::instance();
   if (!drawer)
      return;
   const U32 segments = 16;
   // Starts at angle zero, a full radius along +x, which is also where the last segment ends.
   Point2F previous = centre + Point2F(radius, 0.0f);
   for (U32 i = 1; i <= segments; i++)
   {
      // Each step turns 22.5 degrees. At i = 4 the angle is a quarter turn and the point is the
      // centre plus (0, radius); at i = 16 it is a full turn, which closes the circle. Counting
      // from 1 through 16 is what draws that closing segment.
      const F32 angle = 6.2831853f * F32(i) / F32(segments);
      const Point2F next = centre + Point2F(std::cos(angle), std::sin(angle)) * radius;
      drawer->drawLine(labelPoint(previous), labelPoint(next), colour);
      previous = next;
   }
}

// --- the kinds ------------------------------------------------------------------------------------

void labelAimKind(Order& order, const Point2F& stackPoint)
{
   // The type tag is tested before each cast, so at most one of the two pointers is set and an
   // order of another kind passes through untouched.
   SimpleAimOrder* aim = order.type == OT_SimpleAimOrder ? orderAs<SimpleAimOrder>(&order) : nullptr;
   FocusAimOrder* focus = order.type == OT_FocusAimOrder ? orderAs<FocusAimOrder>(&order) : nullptr;
   if (aim)
   {
      // The heading handle: 40 units from the stack along the heading; its far end is dragged to
      // turn the heading (setTargetPoint measures from the origin kept here).
      aim->origin = stackPoint;
      // The handle is placed before the label is attempted, so origin and targetRect follow the
      // stack even while boxed labels are off. The rectangle is centred on the far end: an end at
      // (140, 100) gives one from (130, 90) to (150, 110).
      const Point2F end = stackPoint + GameMath::headingToDirection(aim->heading) * 40.0f;
      aim->targetRectValid = true;
      aim->targetRect = RectF(end.x - 10.0f, end.y - 10.0f, 20.0f, 20.0f);
      const ColorF colour = opaque(1.0f, 0.2f, 0.2f);
      if (aim->drawBoxedLabel(aim->iconPos, "A", colour))
         if (DebugDrawer* drawer = DebugDrawer::instance())
            drawer->drawLine(labelPoint(stackPoint), labelPoint(end), colour);
   }
   else if (focus)
   {
      const ColorF colour = opaque(0.9f, 0.5f, 0.0f);
      if (!focus->drawBoxedLabel(focus->iconPos, "FA", colour))
         return;
      // The link runs from the icon to the focus point and the circle of 40 game units surrounds
      // that point. Both are skipped with the label, since neither call checks the label switch.
      drawBoxedLink(focus->iconPos, focus->point, colour);
      drawSegmentCircle(focus->point, 40.0f, colour);
   }
}

// Picks the label by type tag and draws it only if orderAs also yields the object. The drawing
// itself is left to the helpers above, which record the pick rectangle through drawBoxedLabel. A
// kind that belongs to another group falls to the default and does nothing here.
void labelEngagementKind(Order& order)
{
   char text[64];
   const ColorF grey = opaque(0.7f, 0.7f, 0.7f);
   const ColorF brown = opaque(0.7f, 0.6f, 0.4f);
   const ColorF blue = opaque(0.2f, 0.5f, 0.8f);
   const ColorF purple = opaque(0.3f, 0.1f, 0.6f);
   switch (order.type)
   {
   case OT_PrioritiseEnemyOrder:
      if (PrioritiseEnemyOrder* kind = orderAs<PrioritiseEnemyOrder>(&order))
      {
         // The priority number itself is the label, so an order of priority 3 shows "3" in red,
         // linked to its enemy.
         std::snprintf(text, sizeof(text), "%d", kind->priority);
         enemyLabel(order, text, kind->enemyId, opaque(1.0f, 0.0f, 0.0f));
      }
      break;
   case OT_UnprioritiseEnemyOrder:
      if (UnprioritiseEnemyOrder* kind = orderAs<UnprioritiseEnemyOrder>(&order))
         enemyLabel(order, "UE", kind->enemyId, grey);
      break;
   case OT_AttackEnemyOrder:
      if (AttackEnemyOrder* kind = orderAs<AttackEnemyOrder>(&order))
         enemyLabel(order, "Attack", kind->enemyId, opaque(1.0f, 0.0f, 0.0f));
      break;
   case OT_ClearPriorityListsOrder:
      if (orderAs<ClearPriorityListsOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "CPL", grey);
      break;
   case OT_AccuracyOrder:
      if (AccuracyOrder* kind = orderAs<AccuracyOrder>(&order))
      {
         // Rounded: a stored 0.29 is 28.99999 hundredths.
         std::snprintf(text, sizeof(text), "%d", S32(std::lround(kind->accuracy * 100.0f)));
         order.drawBoxedLabel(order.iconPos, text, opaque(1.0f, 0.8f, 0.8f));
      }
      break;
   case OT_SOSOrder:
      if (SOSOrder* kind = orderAs<SOSOrder>(&order))
         order.drawBoxedLabel(order.iconPos, orEmpty(kind->name), brown);
      break;
   case OT_MakeAwareOrder:
      if (MakeAwareOrder* kind = orderAs<MakeAwareOrder>(&order))
         order.drawBoxedLabel(order.iconPos, kind->aware ? "Aware" : "Unaware", opaque(0.8f, 0.4f, 0.1f));
      break;
   case OT_SetMaxTargetDistanceOrder:
      if (SetMaxTargetDistanceOrder* kind = orderAs<SetMaxTargetDistanceOrder>(&order))
         labelWithReal(order, "Set MTD", kind->distance, opaque(0.4f, 0.5f, 0.1f));
      break;
   case OT_OutOfRangeOrder:
      if (OutOfRangeOrder* kind = orderAs<OutOfRangeOrder>(&order))
      {
         static const char* const modes[4] = {"OUT OF RANGE: TARGET", "OUT OF RANGE: MOVE",
                                              "OUT OF RANGE: SPLIT", "OUT OF RANGE: SPLIT+MOVE"};
         // The mode indexes a table of four texts, so a value outside 0 to 3 gets no label rather
         // than a read past the table.
         if (kind->mode < 0 || kind->mode > 3)
            break;
         // Only the two split modes, 2 and 3, show the name on a second line. Modes 0 and 1 pass
         // null, which labelWithValue takes as no line.
         labelWithValue(order, modes[kind->mode], kind->mode >= 2 ? orEmpty(kind->name) : nullptr, brown);
      }
      break;
   case OT_EOAOrder:
      if (EOAOrder* kind = orderAs<EOAOrder>(&order))
         labelWithNumber(order, "Set EOA", kind->value ? 1 : 0, blue);
      break;
   case OT_MakeUntargetableOrder:
      if (MakeUntargetableOrder* kind = orderAs<MakeUntargetableOrder>(&order))
         labelWithNumber(order, "Set Untargetable", kind->value ? 1 : 0, blue);
      break;
   case OT_GoToAIEnemyWithinRadiusOrder:
      if (GoToAIEnemyWithinRadiusOrder* kind = orderAs<GoToAIEnemyWithinRadiusOrder>(&order))
      {
         // "%f" writes six decimals, so a radius of 50 reads "AI ON RADIUS 50.000000". Even the
         // largest float needs about 60 characters, which fits the 64 of the buffer.
         std::snprintf(text, sizeof(text), "AI ON RADIUS %f", double(kind->radius));
         const PlanEditor& editor = PlanEditor::get();
         // The label is shown for each such order, but the ring only for the one selected in the
         // plan editor. The ring's centre is already a world point, so the radius is scaled to a
         // tenth: 50 becomes 5.
         if (order.drawBoxedLabel(order.iconPos, text, purple) && editor.selected.order == &order)
            if (DebugDrawer* drawer = DebugDrawer::instance())
               drawer->drawRing(labelPoint(order.iconPos), kind->radius / 10.0f, editor.radiusColour);
      }
      break;
   case OT_IKillCivsOrder:
      if (orderAs<IKillCivsOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "I kill civs", purple);
      break;
   case OT_IDontKillCivsOrder:
      if (orderAs<IDontKillCivsOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "I dont kill civs", purple);
      break;
   default:
      break;
   }
}

// Works like labelEngagementKind for orders that change a unit's state. Most have a fixed text;
// those with a setting show it in the label or on the line below.
void labelUnitStateKind(Order& order)
{
   // Large enough for the longest fixed text with a name behind it; snprintf cuts whatever does
   // not fit and still ends the string.
   char text[160];
   const ColorF pink = opaque(1.0f, 0.8f, 0.8f);
   const ColorF red = opaque(0.9f, 0.2f, 0.2f);
   const ColorF teal = opaque(0.11f, 0.8f, 0.7f);
   const ColorF blue = opaque(0.2f, 0.5f, 0.8f);
   const ColorF purple = opaque(0.3f, 0.1f, 0.6f);
   switch (order.type)
   {
   case OT_MakeSideUnitOrder:
      if (orderAs<MakeSideUnitOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Make sideunit", purple);
      break;
   case OT_SetPESOrder:
      if (SetPESOrder* kind = orderAs<SetPESOrder>(&order))
         labelWithValue(order, "Set PES", orEmpty(kind->pesName), opaque(0.3f, 0.5f, 0.1f));
      break;
   case OT_SetWalkingOrder:
      if (SetWalkingOrder* kind = orderAs<SetWalkingOrder>(&order))
         order.drawBoxedLabel(order.iconPos, kind->walking ? "Walking On" : "Walking Off",
                              opaque(0.4f, 0.2f, 0.2f));
      break;
   case OT_CannotSelectOrder:
      if (CannotSelectOrder* kind = orderAs<CannotSelectOrder>(&order))
      {
         // The limit is part of the boxed text instead of a separate line, so a value of 12 reads
         // "Cannot select until 12".
         std::snprintf(text, sizeof(text), "Cannot select until %i", kind->until);
         order.drawBoxedLabel(order.iconPos, text, opaque(1.0f, 0.3f, 0.7f));
      }
      break;
   case OT_DeactivateOrder:
      if (orderAs<DeactivateOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Deactivate", pink);
      break;
   case OT_ReactivateOrder:
      if (orderAs<ReactivateOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Reactivate", pink);
      break;
   case OT_CancelSideStatusOrder:
      if (orderAs<CancelSideStatusOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Cancel Side", red);
      break;
   case OT_CancelSideStatusAtTimeOrder:
      if (orderAs<CancelSideStatusAtTimeOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Cancel Side At Time", red);
      break;
   case OT_CanGetBoxesOrder:
      if (CanGetBoxesOrder* kind = orderAs<CanGetBoxesOrder>(&order))
         labelWithNumber(order, "Can get boxes", kind->value ? 1 : 0, teal);
      break;
   case OT_SetSpeedOrder:
      if (SetSpeedOrder* kind = orderAs<SetSpeedOrder>(&order))
         labelWithReal(order, "Set speed", kind->speed, teal);
      break;
   case OT_JoinGoActiveGroupOrder:
      if (JoinGoActiveGroupOrder* kind = orderAs<JoinGoActiveGroupOrder>(&order))
         labelWithNumber(order, "Join GoActiveGroup", kind->groupId, teal);
      break;
   case OT_SuicideOrder:
      if (orderAs<SuicideOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Suicide", blue);
      break;
   case OT_AnimateOrder:
      if (AnimateOrder* kind = orderAs<AnimateOrder>(&order))
         if (order.drawBoxedLabel(order.iconPos, "Animate", blue))
         {
            // The animation's number is written over the word, at the same place.
            std::snprintf(text, sizeof(text), "%d", kind->animation);
            // An offset of 0 gives the same point drawBoxedLabel used for the word.
            order.drawLabelLine(order.iconPos, 0.0f, text, blue);
         }
      break;
   case OT_ReturnToStartOrder:
      if (orderAs<ReturnToStartOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Start", opaque(0.2f, 0.2f, 0.8f));
      break;
   case OT_UnitAIOrder:
      if (UnitAIOrder* kind = orderAs<UnitAIOrder>(&order))
      {
         // The prefix takes 7 of the 159 usable characters, leaving 152 for the name. A null name
         // leaves the prefix alone.
         std::snprintf(text, sizeof(text), "UnitAI %s", orEmpty(kind->aiTypeName));
         order.drawBoxedLabel(order.iconPos, text, purple);
      }
      break;
   default:
      break;
   }
}

// Labels the orders that steer the turn, the plan or the script. Several put their values into one
// formatted text, so they share a single buffer that is filled just before it is drawn.
void labelFlowKind(Order& order)
{
   // A script label is cut to 127 characters.
   char text[128];
   const ColorF purple = opaque(0.3f, 0.1f, 0.6f);
   switch (order.type)
   {
   case OT_TurnBoundaryOrder:
      if (TurnBoundaryOrder* kind = orderAs<TurnBoundaryOrder>(&order))
      {
         // Only where the boundaries are shown: in the editor, under the boundary test's switch
         // or while plans are debugged.
         const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
         // The plan debugging switch is enough by itself, even without a manager. Otherwise a
         // manager must exist and either be in the editor or have the boundary labels turned on.
         if (!gDebugPlans && !(manager && (manager->mInEditor || manager->showTurnBoundaryLabels)))
            break;
         std::snprintf(text, sizeof(text), "%g", double(kind->time));
         order.drawBoxedLabel(order.iconPos, text, opaque(0.2f, 0.8f, 0.8f));
      }
      break;
   case OT_CallTurnBreakOrder:
      if (CallTurnBreakOrder* kind = orderAs<CallTurnBreakOrder>(&order))
      {
         // This one uses "%f" where the boundary time uses "%g": a delay of 1.5 reads "Call turn
         // break 1.500000".
         std::snprintf(text, sizeof(text), "Call turn break %f", double(kind->delay));
         order.drawBoxedLabel(order.iconPos, text, purple);
      }
      break;
   case OT_SuspendTurnBreakOrder:
      if (orderAs<SuspendTurnBreakOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Suspend turn break", purple);
      break;
   case OT_RandomDecisionOrder:
      if (RandomDecisionOrder* kind = orderAs<RandomDecisionOrder>(&order))
      {
         std::snprintf(text, sizeof(text), "Decision %g", double(kind->probability));
         order.drawBoxedLabel(order.iconPos, text, opaque(0.0f, 0.3f, 0.4f));
      }
      break;
   case OT_ActionOrder:
      if (orderAs<ActionOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "ACTION", opaque(0.9f, 0.2f, 0.2f));
      break;
   case OT_SwapWithUnitOrder:
      if (SwapWithUnitOrder* kind = orderAs<SwapWithUnitOrder>(&order))
      {
         std::snprintf(text, sizeof(text), "Swap %s", orEmpty(kind->unitName));
         order.drawBoxedLabel(order.iconPos, text, purple);
      }
      break;
   case OT_ScriptEvalOrder:
      if (ScriptEvalOrder* kind = orderAs<ScriptEvalOrder>(&order))
      {
         std::snprintf(text, sizeof(text), "Script %s", orEmpty(kind->script));
         order.drawBoxedLabel(order.iconPos, text, purple);
      }
      break;
   case OT_SpawnerOrder:
      if (SpawnerOrder* kind = orderAs<SpawnerOrder>(&order))
      {
         const ColorF colour = opaque(0.57f, 0.63f, 0.42f);
         // The first bracket holds number, datablock and team; the second the flag as 1 or 0 and
         // the two intervals. Number 3, datablock "Guard", team 1, flag set, intervals 2 and 5.5
         // give "Spawner (3 Guard 1) (1 2 5.5)".
         std::snprintf(text, sizeof(text), "Spawner (%i %s %i) (%i %g %g)", kind->spawnNumber,
                       orEmpty(kind->datablockName), kind->team, kind->spawnFlag ? 1 : 0,
                       double(kind->minInterval), double(kind->maxInterval));
         if (!order.drawBoxedLabel(order.iconPos, text, colour))
            break;
         // Each zone it names keeps its own line, whether or not the ones above it are present.
         const StringTableEntry zones[3] = {kind->activationZone, kind->deactivationZone,
                                            kind->occupancyZone};
         // The lines sit 12, 24 and 36 units below the first. If only the deactivation zone is
         // named, it still appears at 24, so the position tells which zone it is.
         for (U32 i = 0; i < 3; i++)
            if (zones[i])
               order.drawLabelLine(order.iconPos, 12.0f * F32(i + 1), zones[i], colour);
      }
      break;
   case OT_ReturnToPreviousSplitOrder:
      if (orderAs<ReturnToPreviousSplitOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Return", opaque(0.2f, 0.2f, 0.8f));
      break;
   default:
      break;
   }
}

// The kinds left over from the other groups. None of them puts a value in its label, so the cast
// only confirms the object's kind.
void labelOtherKind(Order& order)
{
   const ColorF red = opaque(0.9f, 0.2f, 0.2f);
   switch (order.type)
   {
   case OT_HackPanelOrder:
      if (orderAs<HackPanelOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Hack Panel", opaque(0.4f, 0.1f, 0.6f));
      break;
   case OT_DetonateOrder:
      if (orderAs<DetonateOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "Detonate", opaque(1.0f, 0.2f, 0.2f));
      break;
   case OT_ReactionOrder:
      if (orderAs<ReactionOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "REACTION", red);
      break;
   case OT_ClearReactionsOrder:
      if (orderAs<ClearReactionsOrder>(&order))
         order.drawBoxedLabel(order.iconPos, "CLEAR REACTION", red);
      break;
   default:
      break;
   }
}
} // namespace

// Returns whether labels are switched on, not whether anything was queued: without a debug drawer
// the pick rectangle is still set and the result is true. Callers use the result to decide on
// their links, rings and further lines.
bool Order::drawBoxedLabel(const Point2F& position, const char* label, const ColorF& colour)
{
   if (!gRenderBoxedLetters)
      return false;
   // The selected order turns yellow whatever colour its kind asked for. Links and circles are
   // drawn by the callers in the kind's own colour.
   const ColorF shown = PlanEditor::get().selected.order == this ? ColorF(0.8f, 0.8f, 0.1f, 1.0f) : colour;
   const F32 half = kBoxSide * 0.5f;
   // A place of (100, 50) gives a rectangle from (95, 45) to (105, 55). It is stored before the
   // drawer is looked up, so picking does not depend on the drawer.
   pickRect = RectF(position.x - half, position.y - half, kBoxSide, kBoxSide);
   if (DebugDrawer* drawer = DebugDrawer::instance())
   {
      // The text is offset by 9 units on both axes, which puts it outside the box's half side of
      // 5. For a place of (100, 50) it sits at (109, 59).
      drawer->drawLabel(labelPoint(position + Point2F(kTextOffset, kTextOffset)), String(label ? label : ""),
                        shown);
      drawer->drawBox(labelPoint(pickRect.point), labelPoint(pickRect.point + pickRect.extent), shown);
   }
   return true;
}

// Adds text under a label without touching the pick rectangle, so only the box stays clickable. It
// repeats the switch test and the selection colour of drawBoxedLabel, so both lines of one order
// match.
void Order::drawLabelLine(const Point2F& position, F32 below, const char* label, const ColorF& colour)
{
   if (!gRenderBoxedLetters)
      return;
   const ColorF shown = PlanEditor::get().selected.order == this ? ColorF(0.8f, 0.8f, 0.1f, 1.0f) : colour;
   if (DebugDrawer* drawer = DebugDrawer::instance())
      drawer->drawLabel(labelPoint(position + Point2F(kTextOffset, kTextOffset + below)),
                        String(label ? label : ""), shown);
}

// Draws a line and marks its far end with a cross 10 units wide and high. Nothing here tests the
// label switch: call it only after drawBoxedLabel returned true, as the callers above do.
void drawBoxedLink(const Point2F& from, const Point2F& to, const ColorF& colour)
{
   DebugDrawer* drawer = DebugDrawer::instance();
   if (!drawer)
      return;
   drawer->drawLine(labelPoint(from), labelPoint(to), colour);
   drawer->drawLine(labelPoint(to - Point2F(5.0f, 0.0f)), labelPoint(to + Point2F(5.0f, 0.0f)), colour);
   drawer->drawLine(labelPoint(to - Point2F(0.0f, 5.0f)), labelPoint(to + Point2F(0.0f, 5.0f)), colour);
}

/// The boxed labels of the order's kind (gLayoutOrderLabelsHook).
void layoutOrderLabels(Order& order, const Point2F& stackPoint)
{
   // Each function ignores kinds outside its group and no kind appears in two groups, so an order
   // gets one label at most and the sequence of calls does not matter. Only the aim kinds need the
   // stack point; the others work from iconPos.
   labelAimKind(order, stackPoint);
   labelEngagementKind(order);
   labelUnitStateKind(order);
   labelFlowKind(order);
   labelOtherKind(order);
}

/// The orders' labels are laid out with their icons.
const bool sOrderLabelsInstalled = (gLayoutOrderLabelsHook = layoutOrderLabels, true);
