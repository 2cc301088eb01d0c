/*
 * Builds the aim orders, stores and loads them, and moves their points when a target is dragged or
 * the plan is changed. An order's value comes from code or from an OrderReader; the kinds with a
 * setupDisplay run it last, because it derives targetPoint, and for some the icons, from that
 * value. Each write shown here puts out the fields in the order the reader constructor takes them,
 * so the two must change together, version tests included. Later edits go through setTargetPoint,
 * dragTarget and mirrorTarget, which differ by whether the stored value is a plan point or an
 * offset.
 */
#include "game/plans/orders/aimOrders.h"

#include "core/stream/stream.h"
#include "game/plans/orders/orderRecord.h"
#include "game/plans/plan.h"
#include "game/world/angleGeometry.h"
#include "util/valueTicker.h"

namespace
{
// Shared by the four orders that aim at a point or offset and show as Aim Here. The two literals
// form one string, so the space that ends the first must stay.
const char* const kAimHereTooltip =
    "Aim Here: causes the unit to focus strongly in one particular direction, "
    "increasing his chances of killing an enemy appearing in his line of sight.";
} // namespace

// --- SimpleAimOrder ----------------------------------------------------------------------------------------

SimpleAimOrder::SimpleAimOrder(F32 headingValue) : heading(headingValue) {}

// The heading is the whole record; origin is not stored and starts at its default.
SimpleAimOrder::SimpleAimOrder(OrderReader& reader)
{
   reader.f32(heading);
}

void SimpleAimOrder::write(Stream& stream, S32) const
{
   stream.writeF32(heading);
}

// makeFresh hands on the heading alone, so origin reaches a copy only through here.
void SimpleAimOrder::copyOwnFrom(const SimpleAimOrder& other)
{
   heading = other.heading;
   origin = other.origin;
}

// --- check location ----------------------------------------------------------------------------------------

CheckLocationOrder::CheckLocationOrder(const Point2F& value) : PointOrderKind(value)
{
   setupDisplay();
}

// The base starts with a default point, and the real one must be read before setupDisplay copies
// it to targetPoint.
CheckLocationOrder::CheckLocationOrder(OrderReader& reader) : PointOrderKind(Point2F())
{
   reader.point(point);
   setupDisplay();
}

void CheckLocationOrder::setupDisplay()
{
   iconIndex = 49;
   lineStyle = 117;
   targetIconIndex = 51;
   showSelectionRing = true;
   targetDraggable = true;
   targetPoint = point;
   replaceTicker(targetRotTicker, makeTicker("moveAimTargetRot"));
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip("Check Location Order");
}

CheckLocationOrder2::CheckLocationOrder2(const Point2F& value) : PointOrderKind(value)
{
   setupDisplay();
}

CheckLocationOrder2::CheckLocationOrder2(OrderReader& reader) : PointOrderKind(Point2F())
{
   reader.point(point);
   // The old byte has to be consumed although nothing uses it, or the next read would start one
   // byte early. Version 6 still has it, version 7 does not.
   if (reader.version <= 6)
      reader.skipByte();
   setupDisplay();
}

void CheckLocationOrder2::setupDisplay()
{
   iconIndex = 49;
   lineStyle = 117;
   targetIconIndex = 51;
   targetDraggable = true;
   targetPoint = point;
   replaceTicker(targetRotTicker, makeTicker("moveAimTargetRot"));
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip("Check Location order.");
}

// --- move aim ----------------------------------------------------------------------------------------------

MoveAimOrder::MoveAimOrder(const Point2F& value) : PointOrderKind(value)
{
   setupDisplay();
}

MoveAimOrder::MoveAimOrder(OrderReader& reader) : PointOrderKind(Point2F())
{
   reader.point(point);
   setupDisplay();
}

void MoveAimOrder::setupDisplay()
{
   iconIndex = 57;
   lineStyle = 117;
   targetIconIndex = 56;
   targetDraggable = true;
   targetPoint = point;
   setTooltip(kAimHereTooltip);
}

MoveAimDirectionOrder::MoveAimDirectionOrder(const Point2F& value) : direction(value)
{
   setupDisplay();
}

MoveAimDirectionOrder::MoveAimDirectionOrder(OrderReader& reader)
{
   reader.point(direction);
   setupDisplay();
}

void MoveAimDirectionOrder::write(Stream& stream, S32) const
{
   writeOrderPoint(stream, direction);
}

void MoveAimDirectionOrder::setupDisplay()
{
   iconIndex = 58;
   lineStyle = 117;
   targetIconIndex = 59;
   targetDraggable = true;
   // Marks targetPoint as an offset from the order and not a place on the plan.
   targetRelative = true;
   targetPoint = direction;
   setTooltip("Move Aim Direction order.");
}

// origin goes along so that a target dragged on the copy is measured from the same stack point.
void MoveAimDirectionOrder::copyOwnFrom(const MoveAimDirectionOrder& other)
{
   origin = other.origin;
   direction = other.direction;
}

CancelMoveAimOrder::CancelMoveAimOrder()
{
   iconIndex = 60;
   setTooltip("Cancel Aim:  issue this order to cancel an Aim Here order.");
}

// Reads nothing, since the order has no fields of its own; it only runs the default constructor.
CancelMoveAimOrder::CancelMoveAimOrder(OrderReader&) : CancelMoveAimOrder() {}

MoveAimOrder2::MoveAimOrder2(const Point2F& value, bool isFocused) : point(value), focused(isFocused)
{
   setupDisplay();
}

MoveAimOrder2::MoveAimOrder2(OrderReader& reader)
{
   reader.point(point);
   // Version 6 and older have no such byte: focused stays false and the order gets the plain
   // icons, 57 and 56.
   if (reader.version > 6)
      reader.flag(focused);
   setupDisplay();
}

// Uses the same version bound as the reader constructor. If only one of them changed, all that
// follows in the stream would be read out of place.
void MoveAimOrder2::write(Stream& stream, S32 version) const
{
   writeOrderPoint(stream, point);
   if (version > 6)
      stream.writeByte(focused);
}

void MoveAimOrder2::setupDisplay()
{
   // Both icons depend on focused, so it must be set before this runs, and a later change shows
   // only after another call.
   iconIndex = focused ? 54 : 57;
   lineStyle = 117;
   targetIconIndex = focused ? 55 : 56;
   targetDraggable = true;
   targetPoint = point;
   displayValue = Point2F();
   replaceTicker(targetRotTicker, makeTicker("moveAimTargetRot"));
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip(kAimHereTooltip);
}

void MoveAimOrder2::copyOwnFrom(const MoveAimOrder2& other)
{
   point = other.point;
   focused = other.focused;
   // The constructor's display set-up clears this value, so a copy has to take it over explicitly.
   displayValue = other.displayValue;
}

MoveAimOrder3::MoveAimOrder3(const Point2F& value) : offset(value)
{
   setupDisplay();
}

MoveAimOrder3::MoveAimOrder3(OrderReader& reader)
{
   reader.point(offset);
   if (reader.version <= 6)
      reader.skipByte();
   // A stored offset is already relative to the unit. An order built from a value in code starts
   // with this flag false.
   offsetLaidOut = true;
   setupDisplay();
}

void MoveAimOrder3::write(Stream& stream, S32) const
{
   writeOrderPoint(stream, offset);
}

void MoveAimOrder3::setupDisplay()
{
   iconIndex = 57;
   lineStyle = 117;
   targetIconIndex = 61;
   targetDraggable = true;
   rotateTargetIcon = true;
   emphasiseSelectedLine = true;
   targetPoint = offset;
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip(kAimHereTooltip);
}

// Carries the two flags along with the offset: makeFresh passes only the offset, which would leave
// both false.
void MoveAimOrder3::copyOwnFrom(const MoveAimOrder3& other)
{
   offsetLaidOut = other.offsetLaidOut;
   offset = other.offset;
   setByPlayer = other.setByPlayer;
}

MoveAimFocusOrder::MoveAimFocusOrder(const Point2F& value) : PointOrderKind(value)
{
   setupDisplay();
}

MoveAimFocusOrder::MoveAimFocusOrder(OrderReader& reader) : PointOrderKind(Point2F())
{
   reader.point(point);
   setupDisplay();
}

void MoveAimFocusOrder::setupDisplay()
{
   iconIndex = 57;
   lineStyle = 117;
   targetIconIndex = 61;
   targetDraggable = true;
   rotateTargetIcon = true;
   emphasiseSelectedLine = true;
   targetPoint = point;
   // These two are reset on each call, so values put in earlier are lost when the display is set
   // up again.
   displayWord = 0;
   focusPoint = Point2F(0.0f, 0.0f);
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip(kAimHereTooltip);
}

void MoveAimFocusOrder::copyOwnFrom(const MoveAimFocusOrder& other)
{
   point = other.point;
   displayWord = other.displayWord;
}

// --- focus aim and indirect fire ---------------------------------------------------------------------------

FocusAimOrder::FocusAimOrder(const Point2F& value) : PointOrderKind(value) {}

// This kind has no display set-up, so reading the point is all there is to do.
FocusAimOrder::FocusAimOrder(OrderReader& reader) : PointOrderKind(Point2F())
{
   reader.point(point);
}

IndirectFireOrder::IndirectFireOrder(const Point2F& value, bool withoutTarget)
    : point(value), noTarget(withoutTarget)
{
   setupDisplay();
}

IndirectFireOrder::IndirectFireOrder(OrderReader& reader)
{
   reader.point(point);
   // Version 8 and older carry the point alone, and noTarget stays false: such an order aims at
   // its point.
   if (reader.version > 8)
      reader.flag(noTarget);
   setupDisplay();
}

void IndirectFireOrder::write(Stream& stream, S32 version) const
{
   writeOrderPoint(stream, point);
   if (version > 8)
      stream.writeByte(noTarget);
}

void IndirectFireOrder::setupDisplay()
{
   iconIndex = 38;
   // An order without a target shows no line and no target icon and gives the player nothing to
   // drag. noTarget must be known before this runs.
   lineStyle = noTarget ? kNoIcon : 121;
   targetIconIndex = noTarget ? kNoIcon : 39;
   targetDraggable = !noTarget;
   rotateTargetIcon = true;
   indirectFire = true;
   targetPoint = point;
   replaceTicker(targetRotTicker, makeTicker("moveAimTargetRot"));
   replaceTicker(lineCycleTicker, makeTicker("orderLineCycle"));
   setTooltip("Fire Indirect Weapon order.");
}

void IndirectFireOrder::copyOwnFrom(const IndirectFireOrder& other)
{
   point = other.point;
   noTarget = other.noTarget;
}

// --- targets the player drags, and targets that follow a moved plan
// -------------------------------------------

void SimpleAimOrder::setTargetPoint(const Point2F& p)
{
   // Only the direction from origin to p is kept, not the distance: with origin (10, 5) and p (13,
   // 9) the heading is that of (3, 4).
   heading = GameMath::headingOf(p - origin);
}

void CheckLocationOrder::setTargetPoint(const Point2F& p)
{
   // Both change together, since targetPoint is the display's copy of the point.
   point = targetPoint = p;
}

void CheckLocationOrder2::setTargetPoint(const Point2F& p)
{
   point = targetPoint = p;
}

void MoveAimOrder::setTargetPoint(const Point2F& p)
{
   point = targetPoint = p;
}

void MoveAimDirectionOrder::setTargetPoint(const Point2F& p)
{
   // p is a plan point and is made relative to the order: with origin (10, 5) and p (14, 8) the
   // direction becomes (4, 3). This relies on layoutIcon having set origin; before that, p is
   // measured from the default origin.
   direction = targetPoint = p - origin;
}

void MoveAimDirectionOrder::layoutIcon(const Point2F& stackPoint, const Point2F&, const PlanExecInfo*)
{
   origin = stackPoint;
}

void IndirectFireOrder::setTargetPoint(const Point2F& p)
{
   point = targetPoint = p;
}

// The impact point is a plan point, so the anchors play no part. A point the transform leaves out
// stays where it is, even if the order itself moves.
void IndirectFireOrder::dragTarget(const PlanTransform& transform, const Point2F&, const Point2F&)
{
   if (!transform.leavesOut(point))
      point = transform.apply(point);
}

void MoveAimOrder2::setTargetPoint(const Point2F& p)
{
   point = targetPoint = p;
}

// Takes p as it is, with no origin subtracted, and clears offsetLaidOut to mark the value as not
// yet laid out.
void MoveAimOrder3::setTargetPoint(const Point2F& p)
{
   offset = targetPoint = p;
   offsetLaidOut = false;
   setByPlayer = true;
}

void MoveAimOrder3::dragTarget(const PlanTransform& transform, const Point2F& anchor,
                               const Point2F& newAnchor)
{
   // The aim point lies relative to where the order sits; it moves as the plan does.
   const Point2F aim = anchor + offset;
   // With anchor (10, 10) and offset (5, 0) the aim is (15, 10). A move by (20, 0) takes it to
   // (35, 10) and the anchor to (30, 10), so the offset stays (5, 0). If the aim is left out, the
   // offset is kept and the aim goes along with the order.
   if (!transform.leavesOut(aim))
      offset = transform.apply(aim) - newAnchor;
}

// An offset needs only a change of sign, whatever the order's place: (5, 2) becomes (-5, 2) with
// mirrorX and (5, -2) without.
void MoveAimOrder3::mirrorTarget(bool mirrorX)
{
   if (mirrorX)
      offset.x = -offset.x;
   else
      offset.y = -offset.y;
}

void MoveAimFocusOrder::setTargetPoint(const Point2F& p)
{
   point = targetPoint = p;
}

// Unlike MoveAimOrder3, the test is on the anchor, so an aim point outside the moved part still
// moves with its order.
void MoveAimFocusOrder::dragTarget(const PlanTransform& transform, const Point2F& anchor, const Point2F&)
{
   // Whether it moves follows where the order sits, not where it aims.
   if (!transform.leavesOut(anchor))
      point = transform.apply(point);
}

// The point is a plan point, so it is mirrored about the plan's own axes: (12, -3) becomes (-12,
// -3) with mirrorX.
void MoveAimFocusOrder::mirrorTarget(bool mirrorX)
{
   if (mirrorX)
      point.x = -point.x;
   else
      point.y = -point.y;
}
