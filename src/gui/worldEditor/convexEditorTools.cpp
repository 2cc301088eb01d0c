/*
 * Sketches a box-shaped ConvexShape from mouse events in two steps, and builds an extrusion from a
 * shape's face. A press registers a small shape and fixes a start frame and work plane; drags
 * intersect the mouse ray with that plane to size the base. The first release swaps in a plane
 * standing on the base, so that mouse moves then set the height, and the next release hands the
 * shape to the level and the undo manager. Stage -1 covers idle and base, 0 the height; newShape
 * holds the shape only while the sketch owns it.
 */
#include "gui/worldEditor/convexEditorTools.h"

#include "console/console.h"
#include "console/sim.h"
#include "gui/worldEditor/guiConvexShapeEditorCtrl.h"
#include "gui/worldEditor/worldEditorUndo.h"
#include "math/mathUtils.h"
#include "scene/sceneContainer.h"

#include <algorithm>
#include <cmath>

namespace
{
using PointMath::normalized;

using PlaneMath::planeThrough;
} // namespace

ConvexEditorCreateTool::ConvexEditorCreateTool(GuiConvexEditorCtrl* owner) : Parent(owner) {}

ConvexEditorCreateTool::~ConvexEditorCreateTool()
{
   if (ConvexShape* pending = newShape)
      pending->deleteObject();
}

void ConvexEditorCreateTool::onActivated(ConvexEditorTool*)
{
   editor->hoverFace = -1;
   editor->hoverShape = nullptr;
   editor->selectedFace = -1;
   editor->selectedShape = nullptr;
   editor->placeGizmo();
   editor->notifySelectionChanged();
   stage = -1;
   newShape = nullptr;
}

void ConvexEditorCreateTool::onDeactivated(ConvexEditorTool*)
{
   if (ConvexShape* pending = newShape)
      pending->deleteObject();
   stage = -1;
   newShape = nullptr;
   editor->unlockMouse();
}

bool ConvexEditorCreateTool::rayOnWorkPlane(const Gui3DMouseEvent& event, Point3F* local) const
{
   // The ray is cut to a segment and solved for t, its crossing as a fraction of the length. With
   // the plane z = 0, a start at z = 10 and an end at z = -10, the denominator is -20 and t is -10
   // / -20 = 0.5.
   const Point3F start = event.pos;
   const Point3F end = event.pos + event.vec * 10000.0f;
   const Point3F normal = workPlane.getNormal();
   const F32 denominator = mDot(normal, end - start);
   if (denominator > -1e-6f && denominator < 1e-6f)
      return false;
   const F32 t = -(mDot(normal, start) + workPlane.d) / denominator;
   if (!(t >= 0.0f && t <= 1.0f))
      return false;
   MatrixF toSketch = startTransform;
   toSketch.inverse();
   *local = toSketch.mulP(start + (end - start) * t);
   return true;
}

void ConvexEditorCreateTool::resizeSketch()
{
   ConvexShape* shape = newShape;
   shape->resizePlanes(sketchSize);
   shape->updateGeometry(true);
   GuiConvexEditorCtrl::mirrorToClient(shape);
}

S32 ConvexEditorCreateTool::toolMouseDown(const Gui3DMouseEvent& event)
{
   // A press in the height stage is only swallowed; the release after it finishes the shape.
   if (stage != -1)
      return Handled;
   editor->setFirstResponder();
   editor->lockMouse();

   const Point3F end = event.pos + event.vec * 10000.0f;
   RayHitInfo hit;
   MatrixF frame;
   if (SceneContainer::global().traceRay(event.pos, end, StaticShapeObjectType, &hit))
   {
      ConvexShape* hitShape = dynamic_cast<ConvexShape*>(hit.object);
      const S32 face = GuiConvexEditorCtrl::checkedFace(hitShape, S32(hit.userData));
      if (hitShape && face >= 0)
      {
         frame = hitShape->getSurfaceWorldMat(face, false);
      }
      else
      {
         const MatrixF& camera = editor->lastViewQuery().cameraMatrix;
         const Point3F z = hit.normal;
         // The cross product is near zero when the camera's column 1 runs along the normal, and
         // normalizing it would give no usable axis, so column 0 takes its place.
         Point3F x = mCross(camera.getColumn(1), z);
         if (x.x * x.x <= 0.0001f && x.y * x.y <= 0.0001f && x.z * x.z <= 0.0001f)
            x = mCross(camera.getColumn(0), z);
         x = normalized(x);
         const Point3F y = normalized(mCross(z, x));
         frame.setColumn(0, x);
         frame.setColumn(1, y);
         frame.setColumn(2, normalized(mCross(x, y)));
      }
      frame.setPosition(hit.point);
   }
   else
      frame.setPosition(event.pos + event.vec * 100.0f);

   ConvexShape* shape = new ConvexShape();
   shape->setTransform(frame);
   shape->mMaterialName = editor->materialName;
   if (!shape->registerWithSim())
   {
      delete shape;
      return Handled;
   }
   newShape = shape;
   sketchSize.set(0.1f, 0.1f, 0.1f);
   resizeSketch();
   startTransform = frame;
   workPlane = planeThrough(frame.getPosition(), normalized(frame.getColumn(2)));
   return Handled;
}

S32 ConvexEditorCreateTool::toolMouseDragged(const Gui3DMouseEvent& event)
{
   ConvexShape* shape = newShape;
   if (!shape || stage != -1)
      return Handled;
   Point3F local;
   if (!rayOnWorkPlane(event, &local))
      return Handled;
   // A drag to local (-3, 2) gives a 3 by 2 base; its centre moves by (-1.5, 1), so one corner
   // stays at the pressed point.
   sketchSize.set(std::max(std::fabs(local.x), 0.1f), std::max(std::fabs(local.y), 0.1f), 0.1f);
   resizeSketch();
   MatrixF transform = shape->transformRef();
   transform.setPosition(startTransform.getPosition() + startTransform.getColumn(0) * (local.x * 0.5f) +
                         startTransform.getColumn(1) * (local.y * 0.5f));
   shape->setTransform(transform);
   return Handled;
}

S32 ConvexEditorCreateTool::toolMouseUp(const Gui3DMouseEvent&)
{
   ConvexShape* shape = newShape;
   if (shape && stage == -1)
   {
      stage = 0;
      const MatrixF& transform = shape->transformRef();
      // This plane contains the base's centre and its z axis, so a ray crossing it gives a height
      // as local z. The start frame moves to the centre as well, since toolMouseMove raises the
      // shape from there.
      workPlane = planeThrough(shape->transformRef().getPosition(), normalized(transform.getColumn(1)));
      startTransform.setPosition(shape->transformRef().getPosition());
      return Handled;
   }
   if (stage != 0)
      return Done;
   stage = -1;
   // The shape was deleted behind the sketch: nothing to finish.
   if (!shape)
      return Done;
   if (SimGroup* group = Sim::lookupObjectOf<SimGroup>("MissionGroup"))
      group->addObject(shape);
   UndoManager* manager = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   if (!manager)
   {
      Con::errorPrintf("ConvexEditorCreateTool::toolMouseUp() - EUndoManager not found!");
      newShape = nullptr;
      return Failed;
   }
   MECreateUndoAction* action = new MECreateUndoAction("Create ConvexShape");
   action->addObject(shape);
   submitUndoAction(manager, action);
   editor->storeFieldValue(gInternTable->intern("isDirty"), nullptr, "1");
   // Let go of without deleting: onDeactivated and the destructor delete whatever newShape still
   // holds.
   newShape = nullptr;
   SimObjectPtr<GuiConvexEditorCtrl> owner(editor);
   editor->changeSelection(shape, -1);
   if (owner)
      editor->unlockMouse();
   return Done;
}

S32 ConvexEditorCreateTool::toolMouseMove(const Gui3DMouseEvent& event)
{
   if (stage != 0)
      return Handled;
   ConvexShape* shape = newShape;
   if (!shape)
   {
      // The sketched shape is gone: the sketch ends.
      stage = -1;
      return Handled;
   }
   Point3F local;
   if (!rayOnWorkPlane(event, &local))
      return Handled;
   sketchSize.z = std::max(local.z, 0.1f);
   resizeSketch();
   MatrixF transform = shape->transformRef();
   // Raised by half the height, so the bottom stays put: a height of 4 puts the centre 2 above the
   // start.
   transform.setPosition(startTransform.getPosition() + startTransform.getColumn(2) * (sketchSize.z * 0.5f));
   shape->setTransform(transform);
   return Handled;
}

ConvexShape* ConvexEditorCreateTool::buildExtrusion(ConvexShape* shape, S32 face)
{
   if (GuiConvexEditorCtrl::checkedFace(shape, face) < 0)
      return nullptr;
   const ConvexShapeGeometry& geometry = shape->getGeometry();
   const ConvexShapeFace& source = geometry.faces[face];
   const U32 n = source.winding.size();
   if (n < 3 || n + 2 > ConvexShape::MaxSurfaces)
      return nullptr;
   MatrixF scaled = shape->transformRef();
   scaled.scale(shape->getScale());
   const MatrixF& surface = shape->surfaces()[face];
   // The axes come from the unscaled transform to keep their length, while the position uses the
   // scale so that it lies on the face as it stands in the level.
   MatrixF frame = shape->transformRef() * surface;
   frame.setPosition(scaled.mulP(surface.getPosition()));
   MatrixF toFrame = frame;
   toFrame.inverse();

   auto pointAt = [&](U32 position)
   {
      // Two lookups: the winding picks an entry of the face's points, and that entry picks the
      // geometry's point. Indices out of range fall back to entry 0 or the origin.
      const U32 w = source.winding[position];
      const U32 index = w < source.points.size() ? source.points[w] : 0;
      return scaled.mulP(index < geometry.points.size() ? geometry.points[index] : Point3F(0.0f, 0.0f, 0.0f));
   };

   ConvexShape* extrusion = new ConvexShape();
   extrusion->setTransform(frame);
   Vector<MatrixF>& surfaces = extrusion->surfaces();
   surfaces.setSize(n + 2);
   surfaces[0] = MatrixF();
   // The second cap is the first turned half round its y axis, so the two face opposite ways in
   // one plane.
   MatrixF flipped;
   flipped.setColumn(0, Point3F(-1.0f, 0.0f, 0.0f));
   flipped.setColumn(2, Point3F(0.0f, 0.0f, -1.0f));
   surfaces[1] = flipped;
   const Point3F normal = frame.getColumn(2);
   for (U32 k = 2; k <= n + 1; k++)
   {
      const Point3F a = pointAt(k - 2);
      // The last edge wraps: with n = 4, k = 5 joins point 3 to point 0.
      const Point3F b = pointAt(k - 1 == n ? 0 : k - 1);
      Point3F nearest;
      MathUtils::nearestPointOnSegment(&nearest, a, b, frame.getPosition());
      const Point3F d = normalized(a - b);
      MatrixF side;
      side.setColumn(0, d);
      side.setColumn(1, normal);
      side.setColumn(2, mCross(d, normal));
      side.setPosition(nearest);
      // Surfaces are kept in the shape's own space, and the shape's transform is frame, so world
      // placements go through its inverse.
      surfaces[k] = toFrame * side;
   }
   extrusion->mMaterialName = editor->materialName;
   if (!extrusion->registerWithSim())
   {
      delete extrusion;
      return nullptr;
   }
   extrusion->updateGeometry(true);
   GuiConvexEditorCtrl::mirrorToClient(extrusion);
   if (SimGroup* group = Sim::lookupObjectOf<SimGroup>("missionGroup"))
      group->addObject(extrusion);
   return extrusion;
}
