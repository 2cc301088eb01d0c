/*
 * Draws move, rotate and scale handles at an object's position and turns mouse events into changes
 * of its transform and scale. Each render records the camera, viewport and matrices, and the hit
 * tests between frames work from that record. Mouse moves choose the selection, mouse down saves
 * the start state, and the drag steps compute each result from that start, leaving totals as well
 * as per-step deltas. An object is fed in through set(), which is ignored while a drag runs. The
 * profile supplies mode, alignment, permissions and colours and may change at any time, so the
 * event handlers call updateState first.
 */
#include "gui/worldEditor/gizmo.h"

#include "console/console.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/primBuilder.h"
#include "math/mBox.h"
#include "math/mathUtils.h"

#include <cmath>

namespace
{
using MathConstants::kPi;
const U32 kCircleSegments = 40;
const ColorI kMoveGridColor(128, 128, 128, 200);
const ColorI kRotateTextColor(170, 170, 170, 255);

/// The axes of the three plane handles, in handle order.
const U32 kPlaneAxes[3][2] = {{0, 1}, {0, 2}, {1, 2}};

const Point3F kUnitAxes[3] = {Point3F(1.0f, 0.0f, 0.0f), Point3F(0.0f, 1.0f, 0.0f),
                              Point3F(0.0f, 0.0f, 1.0f)};

/// The per-axis permission bits of a mode start above its base bit.
U32 modeBaseFlag(S32 mode)
{
   switch (mode)
   {
   case MoveMode:
      return GizmoProfile::CanTranslate;
   case RotateMode:
      return GizmoProfile::CanRotate;
   case ScaleMode:
      return GizmoProfile::CanScale;
   // NoneMode ends here. Callers read 0 as nothing allowed, since shifting it gives no axis bits
   // either.
   default:
      return 0;
   }
}

bool degenerate(const Point3F& v)
{
   // True when each component lies within 0.01 of zero. The cross products tested with this shrink
   // that far when an axis points almost straight at the viewer, and normalizing them would give a
   // meaningless plane.
   return v.x * v.x <= 0.0001f && v.y * v.y <= 0.0001f && v.z * v.z <= 0.0001f;
}

using PointMath::normalized;

/// The line through p with direction d against the plane; false when they are (nearly) parallel.
bool intersectRayPlane(const PlaneF& plane, const Point3F& p, const Point3F& d, Point3F* out)
{
   const Point3F n(plane.x, plane.y, plane.z);
   const F32 denominator = mDot(n, d);
   if (std::fabs(denominator) < 1e-6f)
      return false;
   // t may be negative, so a plane behind p is hit as well. With the plane z = 0, p = (0, 0, 10)
   // and d = (0, 0, -1), the denominator is -1 and t is 10, which gives the origin.
   const F32 t = -(mDot(n, p) + plane.d) / denominator;
   *out = p + d * t;
   return true;
}

using PlaneMath::planeThrough;

/// A point of the unit circle in the plane normal to the axis, in the frame's coordinates.
Point3F circlePoint(U32 axis, F32 angle, F32 radius)
{
   const F32 c = std::cos(angle) * radius;
   const F32 s = std::sin(angle) * radius;
   // The angle runs from the first remaining axis to the second: for axis 2 an angle of 0 gives
   // (radius, 0, 0) and a quarter turn gives (0, radius, 0). Both hitTest and drawRings use these
   // points, so the ring that is picked is the ring that is drawn.
   if (axis == 0)
      return Point3F(0.0f, c, s);
   if (axis == 1)
      return Point3F(c, 0.0f, s);
   return Point3F(c, s, 0.0f);
}

/// The unit arrow cone along +X: apex, six base points and the base centre.
const Point3F kConePoints[8] = {
    Point3F(0.0f, 0.0f, 0.0f),       Point3F(-1.0f, 0.0f, -0.25f), Point3F(-1.0f, -0.217f, -0.125f),
    Point3F(-1.0f, -0.217f, 0.125f), Point3F(-1.0f, 0.0f, 0.25f),  Point3F(-1.0f, 0.217f, 0.125f),
    Point3F(-1.0f, 0.217f, -0.125f), Point3F(-1.0f, 0.0f, 0.0f),
};

/// The cone's coordinates cycled onto the axis (Y: x->y, y->z, z->x; Z: x->z, y->x, z->y).
Point3F coneOnAxis(const Point3F& p, U32 axis)
{
   // Cycling the coordinates is a rotation, so the cone keeps its shape and winding. On Y the base
   // centre (-1, 0, 0) becomes (0, -1, 0), which leaves the apex pointing outwards.
   if (axis == 1)
      return Point3F(p.z, p.x, p.y);
   if (axis == 2)
      return Point3F(p.y, p.z, p.x);
   return p;
}

/// The cube's faces by corner index (corner bits x * 4 + y * 2 + z), each a four-vertex fan.
const U32 kCubeFaces[6][4] = {{0, 2, 3, 1}, {7, 6, 4, 5}, {0, 1, 5, 4},
                              {3, 2, 6, 7}, {0, 4, 6, 2}, {3, 7, 5, 1}};

Point3F cubeCorner(U32 index)
{
   // Index 5 is binary 101, so x and z are high and y is low: (0.5, -0.5, 0.5). Corners are half a
   // unit from the centre, which makes the caller's factor the full side length.
   return Point3F((index & 4) ? 0.5f : -0.5f, (index & 2) ? 0.5f : -0.5f, (index & 1) ? 0.5f : -0.5f);
}

void drawCube(const Point3F& centre, F32 side, const ColorI& color)
{
   for (const U32* face : kCubeFaces)
   {
      ImmediatePrim::start(GFXTriangleFan, 4);
      ImmediatePrim::setColorI(color);
      for (U32 k = 0; k < 4; k++)
         ImmediatePrim::addVertex3fv(centre + cubeCorner(face[k]) * side);
      ImmediatePrim::finish();
   }
}

void drawLine(const Point3F& a, const Point3F& b, const ColorI& color)
{
   ImmediatePrim::start(GFXLineList, 2);
   ImmediatePrim::setColorI(color);
   ImmediatePrim::addVertex3fv(a);
   ImmediatePrim::addVertex3fv(b);
   ImmediatePrim::finish();
}

ColorI withAlpha(const ColorI& color, U8 alpha)
{
   return ColorI(color.red, color.green, color.blue, alpha);
}
} // namespace

Gizmo::Gizmo()
{
   for (U32 i = 0; i < 3; i++)
      worldAxes[i] = kUnitAxes[i];
}

Gizmo::~Gizmo() = default;

// The profile must be set before the object is registered, or registration fails. Copying its mode
// and alignment here keeps the first updateState from seeing a change that never happened.
bool Gizmo::onAdd()
{
   if (!Parent::onAdd())
      return false;
   GizmoProfile* current = profile;
   if (!current)
      return false;
   currentAlignment = current->alignment;
   currentMode = current->mode;
   return true;
}

// Rounds to the nearest multiple of step, with an exact half going towards zero. For step 5, 7 has
// remainder 2 and becomes 5; 8 has remainder 3, so it is first raised to 13 and ends at 10; -8
// ends at -10 in the same way. A step of 0 turns snapping off and avoids the NaN that fmod would
// return.
F32 Gizmo::snap(F32 value, F32 step)
{
   if (step == 0.0f)
      return value;
   const F32 r = std::fmod(value, step);
   F32 v = value;
   if (std::fabs(r) > step * 0.5f)
      v = value >= 0.0f ? value + step : value - step;
   return v - r;
}

Point3F Gizmo::snapPoint(const Point3F& point) const
{
   // Each coordinate has its own grid step, so a step of 0 on one axis leaves that axis free while
   // the others snap.
   GizmoProfile* current = profile;
   if (!current || !current->snapToGrid)
      return point;
   return Point3F(snap(point.x, current->gridSize.x), snap(point.y, current->gridSize.y),
                  snap(point.z, current->gridSize.z));
}

S32 Gizmo::getSelection() const
{
   // The profile's mode is read directly because currentMode follows it only at the next
   // updateState. A handle selected before the mode was switched off is therefore not reported.
   GizmoProfile* current = profile;
   if (!current || current->mode == NoneMode)
      return None;
   return selection;
}

// --- state ---------------------------------------------------------------------------------------

bool Gizmo::updateState(bool retest)
{
   GizmoProfile* current = profile;
   if (!current)
      return false;
   if (current->mode != currentMode)
   {
      // A selection and a drag belong to the handles of one mode, so both end here when the
      // profile's mode changes, even with the button still down.
      currentMode = current->mode;
      selection = None;
      dragging = false;
      // The new mode's handles, not the old one's, are tested.
      updateEnabledAxes();
      if (retest)
         hitTest(lastEvent);
   }
   // The alignment stays as it was when the drag began. Switching frames midway would invalidate
   // the saved transform and the drag line.
   if (dragging)
      return true;

   // Scaling works along the object's own axes, whatever alignment the profile asks for.
   const S32 wanted = currentMode == ScaleMode ? S32(AlignObject) : current->alignment;
   if (wanted == AlignWorld && currentAlignment == AlignObject)
   {
      // In world alignment transform carries only the position and objectMat keeps the object's
      // rotation. In object alignment transform carries the rotation and objectMat has none. Each
      // switch moves the rotation across, so it is not lost when the user toggles back.
      objectMat = transform;
      const Point3F at = transform.getPosition();
      transform.setIdentity();
      transform.setPosition(at);
   }
   else if (wanted == AlignObject && currentAlignment == AlignWorld)
   {
      const Point3F at = transform.getPosition();
      transform = objectMat;
      transform.setPosition(at);
      objectMat.setIdentity();
      objectMat.setPosition(at);
   }
   currentAlignment = wanted;
   objectMatInv = objectMat;
   objectMatInv.inverse();
   return true;
}

// Keeps the handles at about screenLength pixels whatever the zoom. In perspective the length
// grows with distance: 10 units away, 100 pixels and a screen scale of 1000 give 1 unit. In an
// orthographic view distance has no effect: 100 pixels and a width of 50 give 100 * 50 * 0.002 =
// 10 units. A length of 0 makes hitTest give up.
void Gizmo::updateHandleLength()
{
   GizmoProfile* current = profile;
   const F32 pixels = current ? F32(current->screenLength) : 100.0f;
   if (lastOrtho)
      handleLength = pixels * lastFov * 0.002f;
   else if (lastScreenScale.y > 0.0f)
      handleLength = (position - cameraPos).len() * pixels / lastScreenScale.y;
   else
      handleLength = 0.0f;
}

// Derives position, worldAxes and handleLength from transform and the recorded view. It has to run
// after transform changes and before these values are used for picking, dragging or drawing.
void Gizmo::updateProjection()
{
   position = transform.getPosition();
   for (U32 i = 0; i < 3; i++)
      worldAxes[i] = normalized(transform.mulV(kUnitAxes[i]));
   updateHandleLength();
}

bool Gizmo::modeAllowed() const
{
   // Asks the profile afresh, so a permission withdrawn since the last render already stops the
   // hit test.
   GizmoProfile* current = profile;
   const U32 base = modeBaseFlag(currentMode);
   return current && base != 0 && current->hasFlag(base);
}

void Gizmo::updateEnabledAxes()
{
   GizmoProfile* current = profile;
   if (!current)
      return;
   centerEnabled = (currentMode == ScaleMode && current->hasFlag(GizmoProfile::CanScaleUniform)) ||
                   (currentMode == MoveMode && current->hasFlag(GizmoProfile::CanTranslateUniform)) ||
                   (currentMode == RotateMode && current->hasFlag(GizmoProfile::CanRotateUniform));
   const U32 base = modeBaseFlag(currentMode);
   const bool allowed = base != 0 && current->hasFlag(base);
   // The axis bits follow the mode's base bit: X is base << 1, Y is base << 2 and Z is base << 3.
   // Without the base bit no axis is enabled, whatever the axis bits say.
   for (U32 i = 0; i < 3; i++)
      axisEnabled[i] = allowed && current->hasFlag(base << (i + 1));
}

void Gizmo::set(const MatrixF& object, const Point3F& at, const Point3F& newScale)
{
   // During a drag the gizmo is the source of the transform. Accepting the object's values here
   // would overwrite the state from which the next step is computed.
   if (dragging)
      return;
   GizmoProfile* current = profile;
   const S32 mode = current ? current->mode : currentMode;
   const S32 wanted =
       mode == ScaleMode ? S32(AlignObject) : (current ? current->alignment : currentAlignment);
   currentAlignment = wanted;
   if (wanted == AlignWorld)
   {
      // The position always goes into transform, while the rotation goes to objectMat or transform
      // depending on the alignment, the same split that updateState keeps.
      transform.setIdentity();
      transform.setPosition(at);
      objectMat = object;
   }
   else
   {
      transform = object;
      transform.setPosition(at);
      objectMat.setIdentity();
   }
   scale = newScale;
   objectTransform = object;
   objectMatInv = objectMat;
   objectMatInv.inverse();
}

void Gizmo::recordView(const MatrixF& cameraTransform, F32 fov, const MatrixF& modelView,
                       const MatrixF& projection, const RectI& viewport, const Point2F& screenScale,
                       bool orthographic)
{
   // Mouse events arrive when the device may hold other matrices, so everything needed for picking
   // is copied here.
   cameraMat = cameraTransform;
   cameraPos = cameraTransform.getPosition();
   lastFov = fov;
   lastModelView = modelView;
   lastProjection = projection;
   lastViewport = viewport;
   lastScreenScale = screenScale;
   lastOrtho = orthographic;
   updateEnabledAxes();
}

// --- mouse events --------------------------------------------------------------------------------

void Gizmo::on3DMouseMove(const Gui3DMouseEvent& event)
{
   if (!updateState(false))
      return;
   // While dragging, the selection is held, so the mouse may leave the handle without dropping it
   // or catching another one.
   if (currentMode != NoneMode && !dragging)
      hitTest(event);
   // Kept so that updateState can repeat the hit test at the same mouse position after a mode
   // change.
   lastEvent = event;
}

Point3F Gizmo::nearestOnDragLine(const Gui3DMouseEvent& event) const
{
   const MathUtils::Line line{dragLineOrigin, dragLineDirection};
   const MathUtils::Line ray{event.pos, event.vec};
   Point3F points[2];
   MathUtils::closestPointsOnLines(line, ray, points);
   // The two lines rarely meet, so the point of the drag line closest to the mouse ray is taken.
   // The result therefore stays on the axis wherever the mouse goes.
   return points[0];
}

void Gizmo::on3DMouseDown(const Gui3DMouseEvent& event)
{
   // Mouse down takes the selection left by the last hit test. A new test runs here only if the
   // mode has changed since then.
   if (!updateState(true))
      return;
   // Set even when no handle is selected, so set() and alignment changes are held off until mouse
   // up. The drag handler checks the selection separately.
   dragging = true;
   if (currentMode == NoneMode)
      return;
   // Later steps start from these copies rather than from the previous step, so rounding errors do
   // not add up and moving the mouse back restores the start.
   savedTransform = transform;
   savedScale = scale;
   totalAngle = 0.0f;
   lastEvent = event;
   updateProjection();
   // Rotation needs no anchor: hitTest has already left the start point and tangent in screen
   // coordinates.
   if (currentMode != MoveMode && currentMode != ScaleMode)
      return;

   if (selection >= AxisX && selection <= AxisZ)
   {
      // The line is fixed for the whole drag, while position follows the object. The anchor is the
      // grabbed point on this line, from which movement is measured.
      dragLineOrigin = position;
      dragLineDirection = worldAxes[selection];
      anchor = nearestOnDragLine(event);
   }
   else if (selection >= PlaneXY && selection <= PlaneYZ)
   {
      const U32* axes = kPlaneAxes[selection - PlaneXY];
      // The normal is the frame's axis that is not in the plane.
      const U32 normalAxis = 3 - axes[0] - axes[1];
      // The three axis indices add up to 3, so for PlaneXZ normalAxis is 3 - 0 - 2 = 1, the Y
      // axis.
      dragPlane = planeThrough(position, normalized(worldAxes[normalAxis]));
      Point3F hit;
      if (intersectRayPlane(dragPlane, event.pos, event.vec, &hit))
         anchor = hit;
      dragLineOrigin = position;
      // Scaling with a plane handle follows the diagonal between its two axes, so one distance
      // serves both of them.
      dragLineDirection = normalized(worldAxes[axes[0]] + worldAxes[axes[1]]);
   }
   else if (selection == Centroid)
   {
      // The centre handle moves in a plane that faces the camera. Column 1 of the camera matrix is
      // its forward direction.
      dragPlane = planeThrough(position, normalized(-cameraMat.getColumn(1)));
      Point3F hit;
      if (intersectRayPlane(dragPlane, event.pos, event.vec, &hit))
         anchor = hit;
   }
}

void Gizmo::on3DMouseDragged(const Gui3DMouseEvent& event)
{
   if (!updateState(false))
      return;
   if (currentMode != NoneMode && selection != None && dragging)
   {
      // The previous step may have moved or turned transform, so position and axes are refreshed
      // first.
      updateProjection();
      if (currentMode == RotateMode)
         dragRotate(event);
      else
         dragMoveOrScale(event);
   }
   lastEvent = event;
}

void Gizmo::on3DMouseUp(const Gui3DMouseEvent& event)
{
   (void)event;
   if (!updateState(true))
      return;
   dragging = false;
   // The totals describe a drag in progress and go back to zero once it ends.
   offset.set(0.0f, 0.0f, 0.0f);
   scaleOffset.set(0.0f, 0.0f, 0.0f);
   dragRotation.set(0.0f, 0.0f, 0.0f);
   // dragRotate turns transform even in world alignment, so that the handles follow the mouse.
   // Here they return to the world axes, while the object's result stays in objectTransform.
   if (currentAlignment == AlignWorld)
   {
      const Point3F at = transform.getPosition();
      transform.setIdentity();
      transform.setPosition(at);
   }
}

// --- drag steps ----------------------------------------------------------------------------------

void Gizmo::dragMoveOrScale(const Gui3DMouseEvent& event)
{
   GizmoProfile* current = profile;
   Point3F p = position;
   if (selection >= AxisX && selection <= AxisZ)
   {
      p = nearestOnDragLine(event);
      if (current->snapToGrid)
      {
         const Point3F snapped = snapPoint(p);
         // Only the dragged coordinate snaps. With a grid of 1 and AxisX, (2.6, 1.3, 0) becomes
         // (3, 1.3, 0) and not (3, 1, 0).
         p[selection] = snapped[selection];
      }
   }
   else if (selection >= PlaneXY && selection <= PlaneYZ)
   {
      if (currentMode == MoveMode)
      {
         // A ray along the plane keeps the position rather than jumping to it.
         if (!intersectRayPlane(dragPlane, event.pos, event.vec, &p))
            return;
         if (current->snapToGrid)
         {
            const Point3F snapped = snapPoint(p);
            for (U32 axis : kPlaneAxes[selection - PlaneXY])
               p[axis] = snapped[axis];
         }
      }
      else
         p = nearestOnDragLine(event);
   }
   else if (selection == Centroid)
   {
      // As with the plane handles, a miss leaves this step out and the object stays where it is.
      if (!intersectRayPlane(dragPlane, event.pos, event.vec, &p))
         return;
      p = snapPoint(p);
   }
   else
      return;

   deltaRotation.set(0.0f, 0.0f, 0.0f);
   if (currentMode == MoveMode)
   {
      deltaScale.set(0.0f, 0.0f, 0.0f);
      Point3F newPosition;
      if (!current->snapToGrid)
      {
         // Without snapping the grabbed point stays under the mouse: if the anchor is at x = 4,
         // the mouse at x = 6 and the object started at x = 1, the object goes to x = 3.
         offset = p - anchor;
         newPosition = savedTransform.getPosition() + offset;
      }
      else
      {
         // With snapping the object itself goes to the snapped point, so it lands on the grid even
         // if it started off it.
         offset = p - snapPoint(anchor);
         newPosition = p;
      }
      // offset is the movement since mouse down, while deltaPosition is only that of this step. It
      // must be computed before transform receives the new position.
      deltaPosition = newPosition - transform.getPosition();
      transform.setPosition(newPosition);
      objectTransform.setPosition(newPosition);
   }
   else
   {
      deltaPosition.set(0.0f, 0.0f, 0.0f);
      Point3F direction;
      if (selection <= AxisZ)
         direction = normalized(worldAxes[selection]);
      else if (selection <= PlaneYZ)
         direction = normalized(dragLineDirection);
      else
         direction = normalized(cameraMat.getColumn(2));
      const F32 sign = mDot(direction, p) - mDot(direction, anchor) >= 0.005f ? 1.0f : -1.0f;
      const F32 amount = sign * (p - anchor).len();
      scaleOffset.set(0.0f, 0.0f, 0.0f);
      // The centre handle has no axis of its own, so it changes all three, just as any handle does
      // when the profile scales uniformly.
      if (selection == Centroid || current->scaleUniformly)
         scaleOffset.set(amount, amount, amount);
      else if (selection <= AxisZ)
         scaleOffset[selection] = amount;
      else
         for (U32 axis : kPlaneAxes[selection - PlaneXY])
            scaleOffset[axis] = amount;
      const Point3F previous = scale;
      // The change is added to the starting scale, not multiplied: a start of 1, an amount of 2
      // and a scaleScalar of 0.5 give 2.
      scale = savedScale + scaleOffset * current->scaleScalar;
      deltaScale = scale - previous;
      // The floor of 0.01 keeps the scale from reaching zero or turning negative, which would
      // flatten or mirror the object.
      for (U32 i = 0; i < 3; i++)
         scale[i] = std::max(scale[i], 0.01f);
   }
   dirty = true;
}

void Gizmo::dragRotate(const Gui3DMouseEvent& event)
{
   // Only the three rings rotate. Any other selection leaves the transform as it is.
   if (selection < AxisX || selection > AxisZ)
      return;
   GizmoProfile* current = profile;
   deltaScale.set(0.0f, 0.0f, 0.0f);
   deltaPosition.set(0.0f, 0.0f, 0.0f);

   // Rotation is measured on the screen in pixels: the mouse is projected onto the ring's tangent
   // at the grabbed point, so movement across the tangent has no effect. The tangent is extended
   // 10000 pixels each way so that its ends are not reached in practice.
   const Point3F mouse(F32(event.mousePoint.x), F32(event.mousePoint.y), 0.0f);
   Point3F q;
   MathUtils::nearestPointOnSegment(&q, rotateStart - rotateTangent * 10000.0f,
                                    rotateStart + rotateTangent * 10000.0f, mouse);
   const Point3F along = q - rotateStart;
   const F32 length = along.len();
   F32 sign = 0.0f;
   // A mouse still at its start has no direction. Skipping the division leaves sign at 0 and so
   // the angle at 0.
   if (length > 0.0f)
   {
      const F32 d = mDot(along * (1.0f / length), rotateTangent);
      if (std::fabs(d) >= 1e-6f)
         sign = d <= 0.0f ? 1.0f : -1.0f;
   }
   // The angle is in radians: 50 pixels with a rotateScalar of 1 give 50 * 0.02 = 1.
   F32 angle = sign * length * current->rotateScalar * 0.02f;
   // The snap step is in degrees, hence the conversion both ways. An angle of 1 radian is about
   // 57.3 degrees; with a step of 15 it becomes 60, or about 1.047 radians.
   if (current->allowSnapRotations && (event.modifier & 0x3) != 0)
      angle = snap(angle * 180.0f / kPi, current->rotationSnap) * kPi / 180.0f;

   // angle counts from mouse down, so the part already applied is taken off to get this step's
   // turn.
   deltaAngle = angle - totalAngle;
   totalAngle = angle;
   deltaRotation.set(0.0f, 0.0f, 0.0f);
   deltaRotation[selection] = deltaAngle;
   dragRotation.set(0.0f, 0.0f, 0.0f);
   dragRotation[selection] = angle;

   const MatrixF rotation(dragRotation);
   MatrixF turned;
   // The rotation stands on the right, so it acts about the frame's own axes. The position is set
   // again afterwards to make sure that the object turns in place.
   turned.mul(savedTransform, rotation);
   turned.setPosition(savedTransform.getPosition());
   transform = turned;

   if (currentAlignment == AlignWorld)
   {
      // The former result must be inverted before objectTransform is overwritten, because the step
      // is the difference between the two.
      MatrixF previousInverse = objectTransform;
      previousInverse.inverse();
      MatrixF next;
      // In world alignment the rotation stands on the left of the object's own, so the object
      // turns about a world axis. objectMat keeps its rotation from before the drag, which matches
      // an angle counted from mouse down.
      next.mul(rotation, objectMat);
      next.setPosition(position);
      objectTransform = next;
      MatrixF step;
      step.mul(previousInverse, next);
      deltaRotation = step.extractEuler();
   }
   else
      objectTransform = transform;
   dirty = true;
}

// --- hit test ------------------------------------------------------------------------------------

bool Gizmo::projectPoint(const Point3F& world, Point3F* screen) const
{
   return MathUtils::projectToScreen(world, screen, lastViewport, lastModelView, lastProjection);
}

void Gizmo::hitTest(const Gui3DMouseEvent& event)
{
   // Cleared first, so that each early return below means that nothing is hit.
   selection = None;
   if (currentMode == NoneMode || !modeAllowed())
      return;
   updateProjection();
   // Without a recorded view (no render yet) handles have no size and nothing is hit.
   if (!(handleLength > 0.0f) || !std::isfinite(handleLength))
      return;

   // Perspective rays all start at the camera. Orthographic rays are parallel, so each has its own
   // start, taken from the event.
   const Point3F r0 = lastOrtho ? event.pos : cameraPos;
   const Point3F r1 = r0 + event.vec * 20000.0f;
   const Point3F view = normalized(position - cameraPos);
   const F32 length = handleLength;

   if (currentMode == RotateMode)
   {
      const Point3F mouse(F32(event.mousePoint.x), F32(event.mousePoint.y), 0.0f);
      for (U32 i = 0; i < 3; i++)
      {
         if (!axisEnabled[i])
            continue;
         for (U32 k = 0; k < kCircleSegments; k++)
         {
            const Point3F a =
                transform.mulV(circlePoint(i, F32(k) * 2.0f * kPi / kCircleSegments, length * 0.5f));
            const Point3F b =
                transform.mulV(circlePoint(i, F32(k + 1) * 2.0f * kPi / kCircleSegments, length * 0.5f));
            // A segment counts only if both ends lie on the side of the ring towards the viewer.
            // The same test in drawRings hides the far half, so a hidden part cannot be picked.
            if (mDot(a, -view) <= 0.005f || mDot(b, -view) <= 0.005f)
               continue;
            Point3F sa, sb;
            projectPoint(position + a, &sa);
            projectPoint(position + b, &sb);
            Point3F nearest;
            MathUtils::nearestPointOnSegment(&nearest, sa, sb, mouse);
            // The tolerance is 10 pixels on the screen, independent of distance. The first segment
            // within reach wins, so where rings cross, X comes before Y and Y before Z.
            if ((nearest - mouse).len() < 10.0f)
            {
               selection = S32(i);
               rotateStart = mouse;
               // The tangent points towards increasing angle on the ring and is the direction
               // along which dragRotate measures the mouse.
               rotateTangent = normalized(Point3F(sb.x - sa.x, sb.y - sa.y, 0.0f));
               return;
            }
         }
      }
   }

   if (centerEnabled)
   {
      // The box reaches a tenth of the handle length each way, wider than the cube drawn by
      // drawCenter: for a length of 10 it is 2 across and the cube 0.75. It is tested before
      // planes and axes because they all meet here.
      const Point3F half(length * 0.1f, length * 0.1f, length * 0.1f);
      if (Box3F(position - half, position + half).intersectSegment(r0, r1))
      {
         selection = Centroid;
         return;
      }
   }

   GizmoProfile* current = profile;
   if ((currentMode == MoveMode || currentMode == ScaleMode) &&
       current->hasFlag(GizmoProfile::PlanarHandlesOn))
   {
      const F32 h = length * 0.5f;
      for (U32 j = 0; j < 3; j++)
      {
         const Point3F& a = worldAxes[kPlaneAxes[j][0]];
         const Point3F& b = worldAxes[kPlaneAxes[j][1]];
         const Point3F normal = mCross(a, b);
         if (degenerate(normal))
            continue;
         Point3F hit;
         if (!planeThrough(position, normalized(normal)).intersectSegment(r0, r1, &hit))
            continue;
         // s and u are fractions of half the handle length, and only the outer part from 0.5 to 1
         // counts. For a length of 10 that is 2.5 to 5 units along both axes, which leaves the
         // inner area to the axes and the centre.
         const F32 s = mDot(hit - position, a) / h;
         const F32 u = mDot(hit - position, b) / h;
         if (s >= 0.5f && s <= 1.0f && u >= 0.5f && u <= 1.0f)
         {
            selection = PlaneXY + S32(j);
            return;
         }
      }
   }

   if (currentMode == RotateMode)
      return;
   for (U32 i = 0; i < 3; i++)
   {
      if (!axisEnabled[i])
         continue;
      const Point3F& axis = worldAxes[i];
      const Point3F side = mCross(view, axis);
      // This plane contains the axis and is turned as far towards the viewer as that allows, so
      // the ray meets it at a useful angle.
      const Point3F normal = mCross(axis, side);
      if (degenerate(normal))
         continue;
      Point3F hit;
      if (!planeThrough(position, normalized(normal)).intersectSegment(r0, r1, &hit))
         continue;
      const Point3F rel = hit - position;
      const F32 along = mDot(rel, axis);
      // Dividing by the squared length expresses the distance in multiples of side, which is
      // shorter than 1 when the axis is seen at a slant. For a length of 10 and a side of length
      // 0.5, the allowed 1 means 0.5 units, so foreshortened axes are picked more narrowly.
      const F32 across = mDot(rel, side) / side.lenSquared();
      if (along >= 0.0f && along <= length && std::fabs(across) <= length * 0.1f)
      {
         selection = S32(i);
         return;
      }
   }
}

// --- drawing -------------------------------------------------------------------------------------

bool Gizmo::axisSelected(U32 axis) const
{
   if (selection == S32(axis) || selection == Centroid)
      return true;
   if (selection >= PlaneXY && selection <= PlaneYZ)
   {
      // A plane handle lights both of its axes: PlaneXZ gives true for 0 and 2 and false for 1.
      const U32* axes = kPlaneAxes[selection - PlaneXY];
      return axes[0] == axis || axes[1] == axis;
   }
   return false;
}

void Gizmo::renderGizmo(const MatrixF& cameraTransform, F32 fov)
{
   GFXDevice* device = GFXDevice::get();
   GizmoProfile* current = profile;
   if (!device || !current)
      return;

   // The viewport in the canvas's coordinates (rows from the top), as mouse points are.
   RectI viewport = device->viewport();
   GFXTarget* target = device->activeRenderTarget();
   // OpenGL counts viewport rows from the bottom. With a target 1080 high and a viewport 800 high
   // at row 0, the top edge is at 1080 - 800 - 0 = 280.
   if (device->adapterKind() == OpenGL && target)
      viewport.point.y = target->targetSize().y - viewport.extent.y - viewport.point.y;
   bool orthographic = false;
   device->readFrustum(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &orthographic);
   const Point2F screenScale = target ? device->screenScaleAtUnitDistance() : Point2F(0.0f, 0.0f);
   // Recorded before updateState, because a mode change there repeats the hit test and needs the
   // current view.
   recordView(cameraTransform, fov, device->worldMatrix(), device->projectionMatrix(), viewport, screenScale,
              orthographic);

   // The frustum, projection and world matrix are saved here and put back at the end, so an early
   // return added between these points would leak the gizmo's settings into later drawing.
   const ViewFrustum savedFrustum = device->frustumCopy();
   const MatrixF savedProjection = device->projectionMatrix();
   device->pushWorldMatrix();
   ViewFrustum farFrustum = savedFrustum;
   // The far plane is pushed out so that handles of distant objects are not cut off.
   farFrustum.setFarDistance(100000.0f);
   device->applyFrustum(farFrustum, true);

   updateState(true);
   updateProjection();

   if (!mStateBlock)
   {
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      // Depth testing is off, so handles stay visible through the objects around them. The block
      // is built once and also serves renderText.
      desc.setDepthTest(false, false);
      desc.setCulling(GFXCullNone);
      mStateBlock = device->stateBlockFor(desc);
   }

   bool drawHandles = true;
   if (dragging)
   {
      if (current->renderMoveGrid && moveGridAllowed && currentMode == MoveMode)
         drawMoveGrid();
      drawHandles = current->renderWhenUsed;
   }
   if (drawHandles)
   {
      allHighlighted = current->scaleUniformly && selection >= AxisX && selection <= PlaneXY;
      if (currentMode != NoneMode && planeAllowed)
         drawPlane();
      // Must follow drawMoveGrid and drawPlane, which set their own states with depth testing on.
      device->applyStateBlock(mStateBlock);
      if (currentMode == NoneMode)
         drawAxisLines();
      else if (currentMode == RotateMode)
      {
         drawRotateStubs();
         drawRings();
      }
      else if (currentMode == MoveMode || currentMode == ScaleMode)
      {
         drawAxisLines();
         device->pushWorldMatrix();
         // Cones and boxes are given in the gizmo's frame and need its matrix. The lines, rings
         // and plane handles use world coordinates and are drawn outside this push.
         device->multiplyWorld(transform);
         if (currentMode == MoveMode)
            drawCones();
         else
            drawBoxes();
         device->popWorldMatrix();
      }
      // Mode None shows its axis lines alone: its handles move nothing.
      if (currentMode == MoveMode || currentMode == ScaleMode)
         drawPlaneHandles();
      if (centerEnabled)
         drawCenter();
   }

   device->applyFrustum(savedFrustum, true);
   // Restored after the frustum, so that the saved matrix is the one left in force even if it was
   // not derived from that frustum.
   device->setProjectionMatrix(savedProjection);
   device->popWorldMatrix();
}

void Gizmo::drawMoveGrid()
{
   GFXDevice* device = GFXDevice::get();
   // Refuses a spacing that would divide by zero and a grid of more than 10000 cells a side. The
   // negated comparison also rejects a NaN size.
   if (moveGridSpacing <= 0 || !(moveGridSize > 0.0f) || moveGridSize / F32(moveGridSpacing) > 10000.0f)
      return;
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(true, false);
   desc.setCulling(GFXCullNone);
   U32 plane = 0;
   if (selection == AxisX || selection == PlaneYZ)
      plane = 2;
   else if (selection == AxisY || selection == PlaneXZ)
      plane = 1;
   const F32 step = F32(moveGridSpacing);
   device->drawUtilOnDemand()->drawGridPlane(desc, position, Point2F(moveGridSize, moveGridSize),
                                             Point2F(step, step), kMoveGridColor, plane);
}

void Gizmo::drawPlane()
{
   GizmoProfile* current = profile;
   GFXDevice* device = GFXDevice::get();
   if (!current->renderPlane && !current->renderPlaneHashes)
      return;
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(true, false);
   desc.setCulling(GFXCullNone);
   device->pushWorldMatrix();
   device->multiplyWorld(transform);
   const F32 half = current->planeDim * 0.5f;
   if (current->renderPlane)
   {
      device->applyStateDesc(desc);
      ImmediatePrim::start(GFXTriangleList, 6);
      ImmediatePrim::setColorI(current->gridColor);
      const Point3F corners[4] = {Point3F(-half, -half, 0.0f), Point3F(half, -half, 0.0f),
                                  Point3F(half, half, 0.0f), Point3F(-half, half, 0.0f)};
      for (U32 index : {0u, 1u, 2u, 0u, 2u, 3u})
         ImmediatePrim::addVertex3fv(corners[index]);
      ImmediatePrim::finish();
   }
   // A grid of more lines than any view shows is left out rather than built.
   const Point3F& grid = current->gridSize;
   if (current->renderPlaneHashes && grid.x > 0.0f && grid.y > 0.0f &&
       current->planeDim / grid.x <= 10000.0f && current->planeDim / grid.y <= 10000.0f)
      device->drawUtilOnDemand()->drawGridPlane(desc, Point3F(0.0f, 0.0f, 0.0f),
                                                Point2F(current->planeDim, current->planeDim),
                                                Point2F(grid.x, grid.y), current->planeHashColor(), 0);
   device->popWorldMatrix();
}

void Gizmo::drawAxisLines()
{
   GizmoProfile* current = profile;
   for (U32 i = 0; i < 3; i++)
   {
      ColorI color = current->axisColors[i];
      if (!axisEnabled[i])
      {
         color = current->inactiveColor;
         // A hidden axis is still drawn, but fully transparent. The highlight below keeps this
         // alpha, so it does not bring the axis back.
         if (current->hideDisabledAxes)
            color.alpha = 0;
      }
      else if (axisSelected(i) && selection != None)
         color = current->activeColor;
      if (allHighlighted)
         color = withAlpha(current->activeColor, color.alpha);
      drawLine(position, position + worldAxes[i] * handleLength, color);
   }
}

void Gizmo::drawRotateStubs()
{
   GizmoProfile* current = profile;
   for (U32 i = 0; i < 3; i++)
   {
      const ColorI color =
          (selection == S32(i) || allHighlighted) ? current->axisColors[i] : current->inactiveColor;
      drawLine(position, position + worldAxes[i] * handleLength * 0.25f, color);
   }
}

void Gizmo::drawRings()
{
   GizmoProfile* current = profile;
   if (current->hideDisabledAxes && !current->hasFlag(GizmoProfile::CanRotate))
      return;
   GFXDevice* device = GFXDevice::get();

   // The rings facing the camera: in the camera's right-up plane.
   MatrixF facing = device->worldMatrix();
   // The inverse of the world matrix is the camera's matrix: column 0 is right, column 2 is up and
   // its position is the eye.
   facing.inverse();
   const Point3F right = normalized(facing.getColumn(0));
   const Point3F up = normalized(facing.getColumn(2));
   auto facingRing = [&](F32 radius, const ColorI& color)
   {
      ImmediatePrim::start(GFXLineStrip, kCircleSegments + 1);
      ImmediatePrim::setColorI(color);
      for (U32 k = 0; k <= kCircleSegments; k++)
      {
         // The modulo gives the last vertex exactly the angle of the first, so the strip closes
         // without a gap from rounding.
         const F32 angle = F32(k % kCircleSegments) * 2.0f * kPi / kCircleSegments;
         ImmediatePrim::addVertex3fv(position + (right * std::cos(angle) + up * std::sin(angle)) * radius);
      }
      ImmediatePrim::finish();
   };
   if (!current->hideDisabledAxes)
      facingRing(handleLength * 0.7f, allHighlighted ? current->activeColor : current->inactiveColor);
   facingRing(handleLength * 0.5f, current->inactiveColor);

   const Point3F view = normalized(position - facing.getPosition());
   const U32 axisBits[3] = {GizmoProfile::CanRotateX, GizmoProfile::CanRotateY, GizmoProfile::CanRotateZ};
   for (U32 i = 0; i < 3; i++)
   {
      if (current->hideDisabledAxes && !current->hasFlag(axisBits[i]))
         continue;
      ColorI color = current->axisColors[i];
      if (!axisEnabled[i] && !allHighlighted)
         color = current->inactiveColor;
      else if (selection == S32(i))
         color = current->activeColor;
      // Only the near half of the ring shows.
      ImmediatePrim::start(GFXLineList, kCircleSegments * 2);
      ImmediatePrim::setColorI(color);
      for (U32 k = 0; k < kCircleSegments; k++)
      {
         const Point3F a =
             transform.mulV(circlePoint(i, F32(k) * 2.0f * kPi / kCircleSegments, handleLength * 0.5f));
         const Point3F b =
             transform.mulV(circlePoint(i, F32(k + 1) * 2.0f * kPi / kCircleSegments, handleLength * 0.5f));
         if (mDot(a, -view) <= 0.005f || mDot(b, -view) <= 0.005f)
            continue;
         ImmediatePrim::addVertex3fv(position + a);
         ImmediatePrim::addVertex3fv(position + b);
      }
      ImmediatePrim::finish();
   }
}

void Gizmo::drawCones()
{
   GizmoProfile* current = profile;
   const F32 size = handleLength * 0.25f;
   for (U32 i = 0; i < 3; i++)
   {
      if (!axisEnabled[i] && current->hideDisabledAxes)
         continue;
      const ColorI color = axisEnabled[i] ? current->axisColors[i] : current->inactiveColor;
      const Point3F tip = kUnitAxes[i] * handleLength;
      ImmediatePrim::start(GFXTriangleList, 36);
      ImmediatePrim::setColorI(color);
      for (U32 k = 0; k < 6; k++)
      {
         // Base points have indices 1 to 6, so the last side wraps: k = 0 uses points 1 and 2, k =
         // 5 uses 6 and 1. Six sides of two triangles make the 36 vertices announced above.
         const U32 next = k == 5 ? 1 : k + 2;
         // A side from the apex, then the base triangle from the base centre.
         for (U32 index : {0u, k + 1, next, 7u, next, k + 1})
            ImmediatePrim::addVertex3fv(tip + coneOnAxis(kConePoints[index], i) * size);
      }
      ImmediatePrim::finish();
   }
}

void Gizmo::drawBoxes()
{
   GizmoProfile* current = profile;
   if (current->hideDisabledAxes && !current->hasFlag(GizmoProfile::CanScale))
      return;
   const U32 axisBits[3] = {GizmoProfile::CanScaleX, GizmoProfile::CanScaleY, GizmoProfile::CanScaleZ};
   for (U32 i = 0; i < 3; i++)
   {
      if (current->hideDisabledAxes && !current->hasFlag(axisBits[i]))
         continue;
      const ColorI color = axisEnabled[i] ? current->axisColors[i] : current->inactiveColor;
      // The cube covers 0.9 to 1.0 of the handle length, so its outer face ends where the axis
      // line ends.
      drawCube(kUnitAxes[i] * (handleLength * 0.95f), handleLength * 0.1f, color);
   }
}

void Gizmo::drawPlaneHandles()
{
   GizmoProfile* current = profile;
   const F32 half = handleLength * 0.5f;
   for (U32 j = 0; j < 3; j++)
   {
      const U32 a = kPlaneAxes[j][0];
      const U32 b = kPlaneAxes[j][1];
      const Point3F pa = position + worldAxes[a] * half;
      const Point3F pb = position + worldAxes[b] * half;
      const Point3F corner = position + (worldAxes[a] + worldAxes[b]) * half;
      const bool usable = axisEnabled[a] && axisEnabled[b] && current->hasFlag(GizmoProfile::PlanarHandlesOn);
      const bool selected = selection == PlaneXY + S32(j);
      ColorI colorA = current->axisColors[a];
      ColorI colorB = current->axisColors[b];
      if (!usable)
      {
         // Both lines lose their axis colours if either axis is disabled, since the handle needs
         // the two together.
         colorA = colorB =
             current->hideDisabledAxes ? withAlpha(current->inactiveColor, 0) : current->inactiveColor;
      }
      else if (selected)
         colorA = colorB = current->activeColor;
      drawLine(pa, corner, colorA);
      drawLine(pb, corner, colorB);

      // The square is filled only when selected. Otherwise its alpha is 0 and just the two outer
      // lines show.
      const ColorI fill = selected ? withAlpha(current->activeColor, 75) : ColorI(0, 0, 0, 0);
      ImmediatePrim::start(GFXTriangleList, 6);
      ImmediatePrim::setColorI(fill);
      const Point3F square[4] = {position, pa, corner, pb};
      for (U32 index : {0u, 1u, 2u, 0u, 2u, 3u})
         ImmediatePrim::addVertex3fv(square[index]);
      ImmediatePrim::finish();
   }
}

void Gizmo::drawCenter()
{
   GizmoProfile* current = profile;
   const bool lit = selection == Centroid || allHighlighted || highlightCenter;
   GFXDevice* device = GFXDevice::get();
   device->pushWorldMatrix();
   device->multiplyWorld(transform);
   // The cube is drawn in the gizmo's frame, so it turns with the object in object alignment.
   drawCube(Point3F(0.0f, 0.0f, 0.0f), handleLength * 0.075f,
            lit ? current->hideColor : current->centerColor);
   device->popWorldMatrix();
}

void Gizmo::renderText(const RectI& viewport, const MatrixF& modelView, const MatrixF& projection)
{
   GizmoProfile* current = profile;
   GFXDevice* device = GFXDevice::get();
   // position, worldAxes and handleLength are those of the last renderGizmo or mouse event, so
   // this belongs after renderGizmo in a frame. Letters vanish together with the handles during a
   // drag.
   if (!current || !device || currentMode == NoneMode || (dragging && !current->renderWhenUsed))
      return;
   GFont* font = current->font();
   if (!font)
      return;
   if (mStateBlock)
      device->applyStateBlock(mStateBlock);
   // Puts each letter just past the end of its line. For a handle length of 10 that is 10.5; in
   // rotate mode, where the stubs are only 2.5 long, it is 2.94.
   const F32 distance = handleLength * 1.05f * (currentMode == RotateMode ? 0.28f : 1.0f);
   static const char* const kLetters[3] = {"x", "y", "z"};
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   for (U32 i = 0; i < 3; i++)
   {
      if (!axisEnabled[i] && current->hideDisabledAxes)
         continue;
      Point3F screen;
      // A point that cannot be projected has no usable screen position, so its letter is left out.
      if (!MathUtils::projectToScreen(position + worldAxes[i] * distance, &screen, viewport, modelView,
                                      projection))
         continue;
      ColorI color;
      if (currentMode == RotateMode)
         color = selection == S32(i) ? current->axisColors[i] : kRotateTextColor;
      else
         color = (selection == S32(i) || !axisEnabled[i]) ? current->inactiveColor : current->axisColors[i];
      draw->setModulationColor(color);
      draw->drawTextString(font, Point2I(S32(screen.x), S32(screen.y)), kLetters[i]);
   }
   // The colour is state of the shared draw utility and would tint whatever is drawn next.
   draw->resetModulationColor();
}
