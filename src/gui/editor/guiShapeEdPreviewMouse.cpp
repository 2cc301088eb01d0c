// GuiShapeEdPreview's camera and mouse: the orbit camera of the perspective view, orbiting,
// panning and zooming with the mouse, turning the sun, picking nodes and editing them with the
// gizmo.

#include "gui/editor/guiShapeEdPreview.h"

#include "console/consoleCalls.h"
#include "console/stringStack.h"
#include "gui/game/shapePreview.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "math/mAngAxis.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each mask covers two bits and is tested with &, so either bit alone counts as the key being
// held.
const U8 kShiftKeys = 0x03;
const U8 kCtrlKeys = 0x0C;
const F32 kRadiansToDegrees = 180.0f / 3.14159265358979f;

/// The drag speed: five times faster while a shift key is held.
F32 dragScale(const GuiInputEvent& event)
{
   // Callers multiply this by a pixel delta, so a 100 pixel drag gives 1.0 plain and 5.0 with
   // shift.
   return (event.modifier & kShiftKeys) ? 0.05f : 0.01f;
}

/// The wheel's speed: 1/4 plain, 1 with shift and 4 with shift and control.
F32 wheelScale(const GuiInputEvent& event)
{
   // Shift is tested first, so control without shift still gives the plain 0.25.
   if (!(event.modifier & kShiftKeys))
      return 0.25f;
   return (event.modifier & kCtrlKeys) ? 4.0f : 1.0f;
}
} // namespace

bool GuiShapeEdPreview::getCameraTransform(MatrixF* out)
{
   if (mDisplayType == DisplayTypePerspective)
   {
      *out = ShapePreview::orbitRotation(mCameraRot);
      // Column 1 is the view direction, so stepping back along it leaves the orbit centre
      // mOrbitDist ahead of the eye. With direction (0, 1, 0), centre at the origin and distance
      // 5, the eye is at (0, -5, 0).
      out->setPosition(mOrbitPos - out->getColumn(1) * mOrbitDist);
      return true;
   }
   // The fixed views set only a position here and keep the identity rotation. Without a model the
   // position stays at the origin.
   out->setIdentity();
   Point3F position(0.0f, 0.0f, 0.0f);
   if (mModel)
   {
      const Box3F& bounds = mModel->getShape()->bounds;
      position = bounds.getCenter();
      // The full diagonal of the box puts the eye outside it, since no corner is further than half
      // of that from the centre. A 3 by 4 by 12 box gives 13, with its corners at 6.5.
      const F32 d = (bounds.maxExtents - bounds.minExtents).len();
      switch (mDisplayType)
      {
      case DisplayTypeTop:
         position.z += d;
         break;
      case DisplayTypeBottom:
         position.z -= d;
         break;
      case DisplayTypeFront:
         position.y += d;
         break;
      case DisplayTypeBack:
         position.y -= d;
         break;
      case DisplayTypeLeft:
         position.x -= d;
         break;
      case DisplayTypeRight:
         position.x += d;
         break;
      default:
         break;
      }
   }
   out->setPosition(position);
   return true;
}

void GuiShapeEdPreview::setDisplayType(S32 type)
{
   // Any panning of the previous view is dropped, so a new view starts centred.
   Parent::setDisplayType(type);
   mOrthoCamOffset.set(0.0f, 0.0f, 0.0f);
}

void GuiShapeEdPreview::chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent&)
{
   chooseDefaultArrow(cursor, showCursor);
}

void GuiShapeEdPreview::fitToShape()
{
   if (!mModel)
      return;
   // With the position zeroed, the inverse is a pure rotation from world to camera space, which
   // allows the box to be measured as the camera sees it.
   MatrixF m = smCamMatrix;
   m.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   m.inverse();
   Box3F bounds = computeShapeBounds();
   // The centre has to be read before m.mul turns the box in place, because the orbit centre is a
   // world position.
   mOrbitPos = bounds.getCenter();
   m.mul(bounds);
   const F32 across = bounds.maxExtents.x - bounds.minExtents.x;
   const F32 up = bounds.maxExtents.z - bounds.minExtents.z;
   // Half the diagonal of the box's outline on screen, with depth (y) ignored: 6 across and 8 up
   // give 5.
   const F32 e = 0.5f * std::sqrt(across * across + up * up);
   // The target radius in pixels, 45% of the smaller side: an 800 by 600 control gives 270.
   const F32 h = 0.45f * F32(std::min(mExtent.x, mExtent.y));
   // A control without area has nothing to fit into, and this keeps the division by h below from
   // dividing by zero. The orbit centre has already moved by then.
   if (!(h > 0.0f))
      return;
   // A length e at distance D covers e * mPixelsPerUnit / D pixels, and the distance is solved so
   // that this equals h. With e 5, h 270 and 540 pixels per unit it becomes 10.
   if (mDisplayType == DisplayTypePerspective)
   {
      // Before the first frame there is no scale to fit by: the distance is kept.
      if (mPixelsPerUnit > 0.0f)
         mOrbitDist = e / h * mPixelsPerUnit;
   }
   else
   {
      mOrthoCamOffset.set(0.0f, 0.0f, 0.0f);
      mOrthoFOV = h * e / 320.0f;
   }
}

// Returns the index of the nearest node under the mouse, or -1. It reads the positions
// projectNodes stored while the last frame was drawn, so picking matches what is on screen.
S32 GuiShapeEdPreview::pickNode(const Gui3DMouseEvent& event) const
{
   if (!mModel)
      return -1;
   // Projected points are in the parent's coordinates, as GuiTSCtrl::project gives them.
   const Point2I mouse = toLocalPoint(event.mousePoint) + mPosition;
   S32 best = -1;
   F32 bestDepth = 0.0f;
   // The smaller count keeps the index valid in both arrays if their sizes differ.
   const U32 count = std::min(U32(mProjectedNodes.size()), U32(mModel->getShape()->nodes.size()));
   for (U32 i = 0; i < count; i++)
   {
      const Point3F& p = mProjectedNodes[i];
      // Written as a negated test so that a NaN depth is rejected along with points beyond the far
      // plane.
      if (!(p.z <= 1.0f))
         continue;
      // The hit box is 16 pixels wide and excludes its far edge: a node at x 100 accepts 92 to
      // 107.
      const S32 left = S32(p.x - 8.0f);
      const S32 top = S32(p.y - 8.0f);
      if (mouse.x < left || mouse.x >= left + 16 || mouse.y < top || mouse.y >= top + 16)
         continue;
      // Where boxes overlap, the smaller depth wins; at equal depth the lower index is kept.
      if (best == -1 || p.z < bestDepth)
      {
         best = S32(i);
         bestDepth = p.z;
      }
   }
   return best;
}

void GuiShapeEdPreview::projectNodes()
{
   if (!mModel)
      return;
   const Vector<MatrixF>& transforms = mModel->nodeTransforms();
   const U32 count = std::min(U32(mProjectedNodes.size()), U32(transforms.size()));
   for (U32 i = 0; i < count; i++)
      project(transforms[i].getPosition(), &mProjectedNodes[i]);
}

// --- left button -----------------------------------------------------------------------------------

void GuiShapeEdPreview::onMouseDown(const GuiInputEvent& event)
{
   if (!isActive() || !isVisible() || !isAwake())
      return;
   lockMouse();
   // The drag handlers work from the difference to this point, so it must be set on press or the
   // first drag would jump.
   mLastMousePos = event.mousePoint;
   if (!mRenderNodes)
      return;
   // Goes up once per press, so all the edits of one drag reach the script with the same number.
   mEditCounter++;
   Gui3DMouseEvent event3D;
   make3DMouseEvent(event3D, event);
   mGizmoDragging = false;
   Gizmo* gizmo = getGizmo();
   if (gizmo && validNode(mSelectedNode) != -1)
   {
      // The gizmo gets the press before the nodes do. If one of its handles is hit, the selection
      // stays, even with another node behind the handle.
      gizmo->on3DMouseDown(event3D);
      if (gizmo->getSelection() != -1)
      {
         mGizmoDragging = true;
         return;
      }
   }
   const S32 node = pickNode(event3D);
   // The script hears only of a real change. Clicking the selected node again stores the index
   // without a callback.
   if (node != validNode(mSelectedNode))
   {
      mSelectedNode = node;
      Con::executeMethod1(this, "onNodeSelected", Con::intToArgBuffer(node));
   }
   else
      mSelectedNode = node;
}

void GuiShapeEdPreview::onMouseUp(const GuiInputEvent& event)
{
   // The lock and the drag flag are released before the mRenderNodes test, so they end even if the
   // nodes were hidden during the drag.
   unlockMouse();
   mGizmoDragging = false;
   if (!mRenderNodes)
      return;
   Gui3DMouseEvent event3D;
   make3DMouseEvent(event3D, event);
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseUp(event3D);
}

void GuiShapeEdPreview::onMouseMove(const GuiInputEvent& event)
{
   if (!mRenderNodes)
      return;
   Gui3DMouseEvent event3D;
   make3DMouseEvent(event3D, event);
   Gizmo* gizmo = getGizmo();
   if (gizmo && validNode(mSelectedNode) != -1)
   {
      gizmo->on3DMouseMove(event3D);
      // While the mouse is on a gizmo handle, mHoverNode keeps its last value.
      if (gizmo->getSelection() != -1)
         return;
   }
   mHoverNode = pickNode(event3D);
}

void GuiShapeEdPreview::onMouseDragged(const GuiInputEvent& event)
{
   dragLeft(event);
}

void GuiShapeEdPreview::dragLeft(const GuiInputEvent& event)
{
   const Point2I delta = event.mousePoint - mLastMousePos;
   // Updated before any early return, so motion that edits nothing is not added to a later drag.
   mLastMousePos = event.mousePoint;
   const F32 s = dragScale(event);
   if (mEditSun)
   {
      // The sun angles are in degrees: a plain 10 pixel drag is 0.1 radians, or about 5.73
      // degrees. Sun editing returns before the gizmo code, so one drag never does both.
      mSunAngleX += F32(delta.y) * s * kRadiansToDegrees;
      mSunAngleZ += F32(delta.x) * s * kRadiansToDegrees;
      updateSun();
      return;
   }
   if (!mRenderNodes)
      return;
   Gui3DMouseEvent event3D;
   make3DMouseEvent(event3D, event);
   Gizmo* gizmo = getGizmo();
   // Only a drag whose press caught a gizmo handle may change the node.
   if (!mGizmoDragging || !gizmo || validNode(mSelectedNode) == -1)
      return;
   // The gizmo must see the drag first, since editSelectedNode reads the deltas it holds.
   gizmo->on3DMouseDragged(event3D);
   editSelectedNode();
}

void GuiShapeEdPreview::editSelectedNode()
{
   Gizmo* gizmo = getGizmo();
   GizmoProfile* profile = getGizmoProfile();
   const S32 node = validNode(mSelectedNode);
   if (!gizmo || !profile || node == -1 || U32(node) >= mModel->nodeTransforms().size())
      return;
   // A reference, so the edit changes the model's own matrix and not a copy.
   MatrixF& transform = mModel->nodeTransforms()[U32(node)];
   if (profile->mode == MoveMode)
      transform.setPosition(transform.getPosition() + gizmo->deltaPosition);
   else if (profile->mode == RotateMode)
   {
      // The product is written into transform, so its old value is copied first. With the delta on
      // the right, the node turns about its own axes and keeps its position.
      const MatrixF before = transform;
      transform.mul(before, MatrixF(EulerAnglesF(gizmo->deltaRotation.x, gizmo->deltaRotation.y,
                                                 gizmo->deltaRotation.z)));
   }
   const Point3F t = transform.getPosition();
   AngAxisF rotation;
   rotation.setFromMatrix(transform);
   // Seven numbers separated by spaces: position, rotation axis, angle.
   const String text = String::formatted("%g %g %g %g %g %g %g", t.x, t.y, t.z, rotation.axis.x,
                                         rotation.axis.y, rotation.axis.z, rotation.angle);
   Con::executeMethod3(this, "onEditNodeTransform", mModel->getShape()->nodeName(node), text.chars(),
                       Con::intToArgBuffer(mEditCounter));
}

// --- middle and right buttons, wheel ---------------------------------------------------------------

void GuiShapeEdPreview::onMiddleMouseDown(const GuiInputEvent& event)
{
   if (!isActive() || !isVisible() || !isAwake())
      return;
   lockMouse();
   mLastMousePos = event.mousePoint;
}

void GuiShapeEdPreview::onMiddleMouseDragged(const GuiInputEvent& event)
{
   if (mDisplayType != DisplayTypePerspective)
   {
      // The base view zooms its orthographic camera by the vertical motion.
      Parent::onRightMouseDragged(event);
      return;
   }
   const Point2I delta = event.mousePoint - mLastMousePos;
   mLastMousePos = event.mousePoint;
   const F32 s = dragScale(event);
   const Point3F right = smCamMatrix.getColumn(0);
   const Point3F up = smCamMatrix.getColumn(2);
   // The centre moves against the mouse so that the model follows it: 10 pixels to the right at
   // 0.01 with a pan step of 1 shift the centre 0.1 to the left. The eye follows, as
   // getCameraTransform derives it from the centre.
   mOrbitPos += (right * (-F32(delta.x) * s) + up * (F32(delta.y) * s)) * mPanStep;
}

void GuiShapeEdPreview::onMiddleMouseUp(const GuiInputEvent&)
{
   unlockMouse();
   mGizmoDragging = false;
}

void GuiShapeEdPreview::onRightMouseDown(const GuiInputEvent& event)
{
   if (!isActive() || !isVisible() || !isAwake())
      return;
   lockMouse();
   mLastMousePos = event.mousePoint;
   // While this is set, renderWorld marks the orbit centre with a gizmo.
   mRightButtonDown = true;
}

void GuiShapeEdPreview::onRightMouseDragged(const GuiInputEvent& event)
{
   if (mDisplayType != DisplayTypePerspective)
      return;
   const Point2I delta = event.mousePoint - mLastMousePos;
   mLastMousePos = event.mousePoint;
   const F32 s = dragScale(event);
   // Sideways motion turns the camera about z and vertical motion tilts it about x;
   // getCameraTransform picks up the new angles when it is next called.
   mCameraRot.z += F32(delta.x) * s;
   mCameraRot.x += F32(delta.y) * s;
}

void GuiShapeEdPreview::onRightMouseUp(const GuiInputEvent&)
{
   unlockMouse();
   mGizmoDragging = false;
   mRightButtonDown = false;
}

void GuiShapeEdPreview::on3DMouseWheelDown(const Gui3DMouseEvent& event)
{
   // The handler decides the direction, so only the size of the delta counts. A delta of 2 with a
   // zoom step of 1 adds 0.5 plain, 2 with shift and 8 with shift and control.
   if (mDisplayType == DisplayTypePerspective)
      mOrbitDist += std::fabs(event.wheelDelta) * mZoomStep * wheelScale(event);
}

void GuiShapeEdPreview::on3DMouseWheelUp(const Gui3DMouseEvent& event)
{
   if (mDisplayType == DisplayTypePerspective)
      mOrbitDist -= std::fabs(event.wheelDelta) * mZoomStep * wheelScale(event);
}
