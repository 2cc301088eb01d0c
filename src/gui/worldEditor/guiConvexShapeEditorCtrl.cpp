/*
 * Lets a level editor sketch, reshape, copy, hollow and delete convex brushes with the mouse and a
 * gizmo. Mouse events go to the active tool if there is one, and otherwise to the gizmo, whose
 * result is written into the selected shape. A face edit rebuilds the geometry from the surfaces
 * and, if the hull comes out invalid, falls back to lastValidSurfaces, which therefore has to be
 * refreshed after each good step. The selection is a shape plus a face number, where -1 means the
 * whole shape. The flags copyMade, geometrySaved, undoSubmitted and dragged describe one mouse
 * press, and on3DMouseUp resets them.
 */
#include "gui/worldEditor/guiConvexShapeEditorCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/prefab.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/worldEditor/convexEditorTools.h"
#include "gui/worldEditor/worldEditorUndo.h"
#include "platform/input/input.h"
#include "platform/input/inputEvent.h"
#include "scene/sceneContainer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiConvexEditorCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "@brief The base class for the sketch tool\n\nEditor use only.\n\n@internal");
DefineSimCreateExport(GuiConvexEditorCtrl);
SIM_REF_TYPE(GuiConvexEditorCtrl);
IMPLEMENT_CONOBJECT_FULL(GuiConvexEditorUndoAction, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Undoes one change of a ConvexShape's surfaces, transform or scale.");

ConsoleType(GuiConvexEditorCtrl, TypeGuiConvexEditorCtrl, GuiConvexEditorCtrl*,
            GuiConvexEditorCtrl::staticGetType());
// Reads as the view's name, as its id where it has no name, and as "" for a null pointer.
ConsoleGetType(TypeGuiConvexEditorCtrl)
{
   GuiConvexEditorCtrl* view = *static_cast<GuiConvexEditorCtrl**>(dptr);
   if (!view)
      return "";
   return view->getName() ? view->getName() : Con::cstringToReturnBuffer(view->getIdString());
}
ConsoleSetType(TypeGuiConvexEditorCtrl)
{
   if (argc == 1)
      *static_cast<GuiConvexEditorCtrl**>(dptr) =
          dynamic_cast<GuiConvexEditorCtrl*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

namespace
{
const ColorI kFaceColor(255, 50, 255, 255);
const ColorI kDimEdgeColor(255, 255, 255, 100);
const ColorI kWhiteEdge(255, 255, 255, 255);

/// Only ConvexShapes stop a face pick.
bool convexOnly(RayHitInfo* info)
{
   return dynamic_cast<ConvexShape*>(info->object) != nullptr;
}

// Takes object space to world space with the scale applied first. On an unrotated shape at x = 10
// with scale 2, the object point x = 3 lands at 16. The result is a copy, so callers are free to
// invert it.
MatrixF scaledTransform(const ConvexShape* shape)
{
   MatrixF matrix = shape->transformRef();
   matrix.scale(shape->getScale());
   return matrix;
}

using PointMath::normalized;

SimGroup* findGroup(const char* name)
{
   return Sim::lookupObjectOf<SimGroup>(name);
}
} // namespace

// --- the snapshot ---------------------------------------------------------------------------------

GuiConvexEditorUndoAction::GuiConvexEditorUndoAction(const char* actionName) : UndoAction(actionName) {}

// Must run before the change it is meant to undo, because it copies the shape as it stands. The
// shape is kept by id, which lets undo() notice that it no longer exists.
void GuiConvexEditorUndoAction::capture(ConvexShape* shape, GuiConvexEditorCtrl* owner)
{
   objectId = shape->getId();
   editor = owner;
   savedSurfaces = shape->surfaces();
   savedTransform = shape->transformRef();
   savedScale = shape->getScale();
}

void GuiConvexEditorUndoAction::undo()
{
   ConvexShape* shape = dynamic_cast<ConvexShape*>(Sim::objectById(objectId));
   if (!shape)
      return;
   // A copy, not a reference: the live list is overwritten a few lines below, and its old content
   // has to reach the record at the end.
   Vector<MatrixF> liveSurfaces = shape->surfaces();
   const MatrixF liveTransform = shape->transformRef();
   const Point3F liveScale = shape->getScale();

   shape->surfaces() = savedSurfaces;
   shape->setScale(savedScale);
   shape->setTransform(savedTransform);
   shape->updateGeometry(true);
   GuiConvexEditorCtrl::mirrorToClient(shape);

   // The whole shape is selected, not a face, because the restored list may have another length
   // and the old face number could then name a different face.
   if (GuiConvexEditorCtrl* owner = editor)
   {
      owner->selectedShape = shape;
      owner->selectedFace = -1;
      owner->placeGizmo();
   }
   // The record now holds what it replaced, so running undo() again brings the change back.
   savedSurfaces = liveSurfaces;
   savedTransform = liveTransform;
   savedScale = liveScale;
}

// --- construction ---------------------------------------------------------------------------------

GuiConvexEditorCtrl::GuiConvexEditorCtrl() : materialName(gInternTable->intern("Grid512_OrangeLines_Mat")) {}

GuiConvexEditorCtrl::~GuiConvexEditorCtrl()
{
   // After onRemove the pointer is null and this does nothing; it matters for an editor destroyed
   // without that call.
   delete sketchTool;
}

void GuiConvexEditorCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiConvexEditorCtrl);
   registerField("isDirty", TypeBool, Offset(isDirty, GuiConvexEditorCtrl));
   registerField("materialName", TypeString, Offset(materialName, GuiConvexEditorCtrl));
   Parent::initPersistFields();
}

bool GuiConvexEditorCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Made only once the parent has accepted the object. Until then the pointer is unset, and
   // extrudeSelectedFace and hollowSelection test it before use.
   sketchTool = new ConvexEditorCreateTool(this);
   return true;
}

void GuiConvexEditorCtrl::onRemove()
{
   // The active tool can be sketchTool itself, so it is told to stop before the delete below.
   if (activeTool)
   {
      activeTool->onDeactivated(nullptr);
      activeTool = nullptr;
   }
   delete sketchTool;
   sketchTool = nullptr;
   Parent::onRemove();
}

// --- validity and face edits ----------------------------------------------------------------------

bool GuiConvexEditorCtrl::hullIsValid(const ConvexShapeGeometry& geometry, const Vector<PlaneF>& planes)
{
   // A closed hull has points, at least three faces at each point, no two planes facing the same
   // way, and triangles in each face. A box passes: 8 corners with three faces each.
   if (geometry.points.empty())
      return false;
   for (U32 p = 0; p < geometry.points.size(); p++)
   {
      U32 users = 0;
      for (const ConvexShapeFace& face : geometry.faces)
         for (U32 index : face.points)
            if (index == p)
            {
               users++;
               // Faces are counted, not mentions, so a face that lists the point twice still adds
               // one.
               break;
            }
      if (users < 3)
         return false;
   }
   // 0.999 is the cosine of about 2.6 degrees; two planes turned less than that from each other
   // count as the same side twice. Opposite sides of a box give -1 and pass.
   for (U32 i = 0; i < planes.size(); i++)
      for (U32 j = i + 1; j < planes.size(); j++)
         if (mDot(planes[i].getNormal(), planes[j].getNormal()) > 0.999f)
            return false;
   for (const ConvexShapeFace& face : geometry.faces)
      if (face.area < 0.0f || face.triangles.empty())
         return false;
   return true;
}

bool GuiConvexEditorCtrl::hullIsValid(ConvexShape* shape)
{
   return shape && hullIsValid(shape->getGeometry(), shape->getPlanes());
}

// Returns the face number unchanged, or -1 if it cannot be used. It must fit both lists because
// callers index faces and surfaces with the same number. The stored selectedFace may be out of
// date, so it is passed through here before use.
S32 GuiConvexEditorCtrl::checkedFace(ConvexShape* shape, S32 face)
{
   if (!shape || face < 0 || U32(face) >= shape->getGeometry().faces.size() ||
       U32(face) >= shape->surfaces().size())
      return -1;
   return face;
}

void GuiConvexEditorCtrl::saveOrRestoreGeometry(ConvexShape* shape)
{
   if (!geometrySaved)
   {
      geometrySaved = true;
      savedGeometry = shape->getGeometry();
      savedSurfaces = shape->surfaces();
      return;
   }
   shape->geometry() = savedGeometry;
   shape->surfaces() = savedSurfaces;
}

void GuiConvexEditorCtrl::moveFacePoints(ConvexShape* shape, S32 face, const Point3F& offset)
{
   saveOrRestoreGeometry(shape);
   if (checkedFace(shape, face) < 0)
      return;
   // The offset is in world units, while the points are stored unscaled in object space. On an
   // unrotated shape with x scale 2, a world offset of 1 moves the points by 0.5. mulV leaves out
   // the translation, as suits a direction.
   MatrixF toObject = scaledTransform(shape);
   toObject.inverse();
   const Point3F local = toObject.mulV(offset);
   ConvexShapeGeometry& geometry = shape->geometry();
   for (U32 index : geometry.faces[face].points)
      if (index < geometry.points.size())
         geometry.points[index] += local;
   // Moving corners does not change any surface, and the rebuild works from surfaces, so the new
   // positions have to be turned into planes first.
   refitTouchingSurfaces(shape, face);
}

void GuiConvexEditorCtrl::scaleFacePoints(ConvexShape* shape, S32 face, Point3F scale)
{
   saveOrRestoreGeometry(shape);
   if (checkedFace(shape, face) < 0)
      return;
   scale.z = 1.0f;
   ConvexShapeGeometry& geometry = shape->geometry();
   const S32 surfaceIndex = geometry.faces[face].id;
   if (surfaceIndex < 0 || U32(surfaceIndex) >= shape->surfaces().size())
      return;
   // The face's own frame is the centre and the axes of the scaling: points go into it, are
   // stretched along its x and y, and come back. A corner at (2, 1, 0) with scale (1.5, 1, 1)
   // becomes (3, 1, 0), so the face stays in its plane.
   const MatrixF surface = shape->surfaces()[surfaceIndex];
   MatrixF toFace = surface;
   toFace.inverse();
   for (U32 index : geometry.faces[face].points)
   {
      if (index >= geometry.points.size())
         continue;
      Point3F local = toFace.mulP(geometry.points[index]);
      local.x *= scale.x;
      local.y *= scale.y;
      geometry.points[index] = surface.mulP(local);
   }
   refitTouchingSurfaces(shape, face);
}

// Recomputes the plane of each face that shares a corner with the given face, that face included,
// from the points as they now lie, and then rebuilds the hull. Faces that touch none of its
// corners keep their surfaces.
void GuiConvexEditorCtrl::refitTouchingSurfaces(ConvexShape* shape, S32 face)
{
   if (checkedFace(shape, face) < 0)
      return;
   ConvexShapeGeometry& geometry = shape->geometry();
   Vector<MatrixF>& surfaces = shape->surfaces();
   const Vector<U32> facePoints = geometry.faces[face].points;
   auto onFace = [&facePoints](U32 point)
   {
      for (U32 p : facePoints)
         if (p == point)
            return true;
      return false;
   };
   for (const ConvexShapeFace& other : geometry.faces)
   {
      // The corner order lives in winding, whose entries index points, whose entries in turn index
      // geometry.points. Faces with fewer than three corners define no plane and are passed over.
      const U32 n = other.winding.size();
      if (other.points.size() < 3 || n < 3 || other.id < 0 || U32(other.id) >= surfaces.size())
         continue;
      auto pointAt = [&](U32 k) -> Point3F
      {
         // The modulo wraps round the loop: with n = 4 and a start at 3, the three corners read
         // are 3, 0 and 1.
         const U32 w = other.winding[k % n];
         const U32 index = w < other.points.size() ? other.points[w] : 0;
         return index < geometry.points.size() ? geometry.points[index] : Point3F(0.0f, 0.0f, 0.0f);
      };
      // The search looks for a corner shared with the edited face, so that the new plane is sure
      // to pass through at least one moved point. -1 means that the two faces do not touch.
      S32 first = -1;
      for (U32 j = 0; j < n && first < 0; j++)
         if (other.winding[j] < other.points.size() && onFace(other.points[other.winding[j]]))
            first = S32(j);
      if (first < 0)
         continue;
      // Three consecutive corners fix the plane. A neighbour with more corners may no longer be
      // flat after the move, and its remaining corners then follow from the rebuild.
      const Point3F a = pointAt(first), b = pointAt(first + 1), c = pointAt(first + 2);
      const Point3F normal = normalized(mCross(a - b, c - b));
      const F32 d = -mDot(normal, b);

      MatrixF& surface = surfaces[other.id];
      const Point3F x = surface.getColumn(0), y = surface.getColumn(1);
      Point3F newX, newY;
      // The old axis that lies closer to the new plane is kept as nearly as possible, so the
      // surface does not spin about its normal. The other axis comes from cross products, which
      // keep the frame square and right-handed.
      if (std::fabs(mDot(x, normal)) <= std::fabs(mDot(y, normal)))
      {
         newY = normalized(mCross(normal, x));
         newX = normalized(mCross(newY, normal));
      }
      else
      {
         newX = normalized(mCross(y, normal));
         newY = normalized(mCross(normal, newX));
      }
      surface.setColumn(0, newX);
      surface.setColumn(1, newY);
      surface.setColumn(2, normal);
      // This is the foot of the perpendicular from the object's origin. With normal (0, 0, 1) and
      // b = (3, 2, 5), d is -5 and the position is (0, 0, 5).
      surface.setPosition(normal * -d);
   }
   // Rebuilt once, after the loop, because the loop still reads the moved points that a rebuild
   // would replace.
   shape->updateGeometry(true);
   mirrorToClient(shape);
}

void GuiConvexEditorCtrl::orthonormalize(MatrixF& matrix)
{
   if (matrix.isAffine())
      return;
   // X keeps its direction. Z is made perpendicular to the old X and Y, and Y is then turned until
   // it is square to both.
   Point3F x = normalized(matrix.getColumn(0));
   Point3F y = normalized(matrix.getColumn(1));
   const Point3F z = normalized(mCross(x, y));
   y = normalized(mCross(z, x));
   x = normalized(mCross(y, z));
   matrix.setColumn(0, x);
   matrix.setColumn(1, y);
   matrix.setColumn(2, z);
}

// Moves the face's plane alone: neighbouring surfaces stay as they are and are merely cut at a new
// place, unlike moveFacePoints, which tilts them to follow the corners.
void GuiConvexEditorCtrl::faceFollowsGizmo(ConvexShape* shape, S32 face)
{
   Gizmo* gizmo = getGizmo();
   if (!gizmo || checkedFace(shape, face) < 0)
      return;
   MatrixF surface = shape->getWorldTransform() * gizmo->objectTransform;
   MatrixF toObject = scaledTransform(shape);
   toObject.inverse();
   // The position is set apart from the rotation because it needs the scale divided out. On an
   // unrotated shape at the origin with scale 2, a gizmo at x = 4 gives a surface at x = 2.
   surface.setPosition(toObject.mulP(gizmo->objectTransform.getPosition()));
   orthonormalize(surface);
   shape->surfaces()[face] = surface;
   shape->updateGeometry(true);
   mirrorToClient(shape);
}

// Relies on lastValidSurfaces belonging to this shape, so code that switches the selection during
// a drag has to refill it, as extrudeSelectedFace and duplicateSelectedShape do.
void GuiConvexEditorCtrl::revertToLastValid(ConvexShape* shape)
{
   shape->surfaces() = lastValidSurfaces;
   shape->updateGeometry(true);
   mirrorToClient(shape);
}

// --- shape operations -----------------------------------------------------------------------------

bool GuiConvexEditorCtrl::foldSelectedFace()
{
   ConvexShape* shape = selectedShape;
   Gizmo* gizmo = getGizmo();
   const S32 face = checkedFace(shape, selectedFace);
   if (!shape || !gizmo || face < 0 || !hullIsValid(shape) ||
       shape->surfaces().size() >= ConvexShape::MaxSurfaces)
      return false;
   // Taken before the new surface is added; it serves both the revert and the undo record.
   lastValidSurfaces = shape->surfaces();
   Point3F angles = gizmo->dragRotation;
   // Only the direction of the drag counts. A drag that has not turned yet has no direction to
   // normalize, so the fold then goes about Z.
   if (angles.lenSquared() == 0.0f)
      angles.set(0.0f, 0.0f, 1.0f);
   else
      angles.normalize();
   // Ten degrees in radians: a dragRotation of (0, 0, 0.03) becomes (0, 0, 1) and then about (0,
   // 0, 0.1745).
   angles *= 0.17453294f;
   const MatrixF turn(EulerAnglesF(angles.x, angles.y, angles.z));
   shape->surfaces().push_back(shape->surfaces()[face] * turn);
   shape->updateGeometry(true);
   mirrorToClient(shape);
   if (!hullIsValid(shape))
   {
      revertToLastValid(shape);
      return false;
   }
   // Further drag events with CTRL held would otherwise fold again at each step; with copyMade set
   // they turn the new face instead.
   copyMade = true;
   undoSubmitted = true;
   // The record holds the surfaces from before the fold, so undo takes the new face away again.
   const Vector<MatrixF> folded = shape->surfaces();
   shape->surfaces() = lastValidSurfaces;
   submitUndo(ModifyShape, shape);
   // No rebuild is needed here: the geometry was never rebuilt from the old list that stood in for
   // the record, so it still fits these surfaces.
   shape->surfaces() = folded;
   lastValidSurfaces = folded;
   changeSelection(shape, S32(shape->surfaces().size()) - 1);
   return true;
}

void GuiConvexEditorCtrl::splitSelectedFace()
{
   ConvexShape* shape = selectedShape;
   const S32 face = checkedFace(shape, selectedFace);
   if (!shape || face < 0 || !hullIsValid(shape) || shape->surfaces().size() >= ConvexShape::MaxSurfaces)
      return;
   lastValidSurfaces = shape->surfaces();
   const MatrixF source = shape->surfaces()[face];
   // An exact copy faces the same way as its source, which hullIsValid rejects, so the loop below
   // tilts it until the hull holds.
   shape->surfaces().push_back(source);
   const U32 added = shape->surfaces().size() - 1;
   // Tries 15 degrees about X, Y and Z and then -15 degrees about each; attempt 4, for example, is
   // -15 about Y. The first tilt that gives a valid hull is kept.
   for (U32 attempt = 0; attempt < 6; attempt++)
   {
      F32 angles[3] = {0.0f, 0.0f, 0.0f};
      angles[attempt % 3] = attempt < 3 ? 0.2617994f : -0.2617994f;
      // Each attempt starts from source, so the tilts of failed attempts do not add up.
      shape->surfaces()[added] = source * MatrixF(EulerAnglesF(angles[0], angles[1], angles[2]));
      shape->updateGeometry(true);
      mirrorToClient(shape);
      if (!hullIsValid(shape))
         continue;
      savedSurfaces = shape->surfaces();
      // The snapshot holds the surfaces without the new face, so undo removes it.
      shape->surfaces() = lastValidSurfaces;
      submitUndo(ModifyShape, shape);
      shape->surfaces() = savedSurfaces;
      lastValidSurfaces = savedSurfaces;
      changeSelection(shape, S32(added));
      return;
   }
   // None of the six tilts worked: the added surface goes away again, and no undo record has been
   // made.
   revertToLastValid(shape);
   placeGizmo();
}

void GuiConvexEditorCtrl::registerNewShape(ConvexShape* shape)
{
   shape->mMaterialName = materialName;
   shape->registerWithSim();
   shape->updateGeometry(true);
   mirrorToClient(shape);
   // Without the group the shape is registered all the same and just not added to it.
   if (SimGroup* group = findGroup("missionGroup"))
      group->addObject(shape);
}

// Called in the middle of a drag with SHIFT: builds a new brush on the selected face and hands the
// running drag over to it, so that the same press goes on to give it thickness.
void GuiConvexEditorCtrl::extrudeSelectedFace(const Gui3DMouseEvent& event)
{
   ConvexShape* shape = selectedShape;
   const S32 face = checkedFace(shape, selectedFace);
   if (face < 0 || !sketchTool)
      return;
   ConvexShape* extrusion = sketchTool->buildExtrusion(shape, face);
   if (!extrusion)
      return;
   submitUndo(CreateShape, extrusion);
   // The drag now edits the new brush: a step that leaves its hull invalid (the first, before it
   // has any thickness) reverts to the new brush's own surfaces, not to the ones it grew from.
   lastValidSurfaces = extrusion->surfaces();
   // The selection callback may delete this editor.
   SimObjectPtr<GuiConvexEditorCtrl> self(this);
   changeSelection(extrusion, 0);
   if (!self)
      return;
   // changeSelection has moved the gizmo to the new brush's face 0, so the gizmo needs a fresh
   // press there; its drag began on the old face.
   if (Gizmo* gizmo = getGizmo())
      gizmo->on3DMouseDown(event);
   // copyMade keeps later steps of this drag from extruding again. undoSubmitted keeps them from
   // adding a modify record, since undoing the creation removes the brush whatever its thickness.
   copyMade = true;
   undoSubmitted = true;
}

// The copy takes the place of the original in the selection and stands exactly on it, so the rest
// of the drag carries the copy away and leaves the original where it was.
void GuiConvexEditorCtrl::duplicateSelectedShape()
{
   ConvexShape* shape = selectedShape;
   if (!shape)
      return;
   ConvexShape* copy = new ConvexShape();
   copy->setTransform(shape->transformRef());
   copy->setScale(shape->getScale());
   copy->surfaces() = shape->surfaces();
   registerNewShape(copy);
   submitUndo(CreateShape, copy);
   lastValidSurfaces = copy->surfaces();
   SimObjectPtr<GuiConvexEditorCtrl> self(this);
   changeSelection(copy, -1);
   if (!self)
      return;
   // One copy for each press, and no separate record for moving it.
   copyMade = true;
   undoSubmitted = true;
}

void GuiConvexEditorCtrl::hollowSelection()
{
   ConvexShape* shape = selectedShape;
   if (!shape || !sketchTool)
      return;
   // Element 0 must be the original and the slabs must follow it: submitUndo deletes the first of
   // a HollowShape list and creates the others. A box yields at most seven entries.
   Vector<ConvexShape*> shapes;
   shapes.push_back(shape);
   const U32 faceCount = shape->getGeometry().faces.size();
   for (U32 i = 0; i < faceCount; i++)
   {
      ConvexShape* slab = sketchTool->buildExtrusion(shape, S32(i));
      if (!slab)
         continue;
      // Moves the slab's second surface 0.15 along its own Z axis, which gives the wall its
      // thickness.
      MatrixF& inner = slab->surfaces()[1];
      inner.setPosition(inner.getPosition() + inner.getColumn(2) * 0.15f);
      slab->updateGeometry(true);
      mirrorToClient(slab);
      shapes.push_back(slab);
   }
   submitUndo(HollowShape, shapes);
   clearSelection();
}

void GuiConvexEditorCtrl::recenterSelection()
{
   ConvexShape* shape = selectedShape;
   if (!shape)
      return;
   // Recorded first, since capture() copies the state as it is at the call.
   submitUndo(ModifyShape, shape);
   shape->recenter();
   mirrorToClient(shape);
   placeGizmo();
}

void GuiConvexEditorCtrl::dropSelectionAtScreenCenter()
{
   ConvexShape* shape = selectedShape;
   if (!shape)
      return;
   // Recorded first, so the drop undoes like every other edit.
   submitUndo(ModifyShape, shape);
   const Box3F& box = shape->getWorldBox();
   // Half the diagonal of the world box: a box of 2 by 2 by 1 has a diagonal of 3 and a radius of
   // 1.5.
   const F32 radius = (box.maxExtents - box.minExtents).len() * 0.5f;
   F32 distance = calculateViewDistance(radius);
   // The test for finite values also catches NaN, which would pass the comparison with 100 and end
   // up in the shape's position.
   if (!std::isfinite(distance) || distance > 100.0f)
      distance = 100.0f;
   MatrixF transform = shape->transformRef();
   transform.setPosition(smCamPos + smCamMatrix.getColumn(1) * distance);
   shape->setTransform(transform);
   mirrorToClient(shape);
   placeGizmo();
}

// With a face selected this removes that one surface; otherwise it deletes the whole shape. An
// active tool is stopped first in both cases.
void GuiConvexEditorCtrl::handleDelete()
{
   if (activeTool)
   {
      activeTool->onDeactivated(nullptr);
      activeTool = nullptr;
   }
   ConvexShape* shape = selectedShape;
   if (!shape)
      return;
   const S32 face = checkedFace(shape, selectedFace);
   if (face < 0)
   {
      // Looked up before anything is deleted, so that without an undo manager the shape stays.
      UndoManager* manager = editorUndoManager();
      if (!manager)
      {
         Con::errorPrintf("GuiConvexEditorCtrl::handleDelete() - EUndoManager not found!");
         return;
      }
      undoManager = manager;
      MEDeleteUndoAction* action = new MEDeleteUndoAction("Deleted ConvexShape");
      action->deleteObject(shape);
      isDirty = true;
      // The editor lets go of the shape before the record is submitted. The script callback and
      // the gizmo then already see an empty selection.
      selectedFace = -1;
      hoverFace = -1;
      selectedShape = nullptr;
      placeGizmo();
      notifySelectionChanged();
      submitUndoAction(manager, action);
      return;
   }
   // A copy to fall back on: the revert must not depend on an undo record being made.
   const Vector<MatrixF> before = shape->surfaces();
   submitUndo(ModifyShape, shape);
   Vector<MatrixF>& surfaces = shape->surfaces();
   // Takes the surface out by moving the last one into its slot. With six surfaces and face 2
   // deleted, surface 5 becomes number 2, so a face number held from before can now mean another
   // face.
   if (U32(face) != surfaces.size() - 1)
      surfaces[face] = surfaces.last();
   surfaces.pop_back();
   shape->updateGeometry(true);
   mirrorToClient(shape);
   // Taking a side away can leave the hull open; in that case the code below puts the surfaces
   // back and keeps the face selected.
   if (hullIsValid(shape))
   {
      changeSelection(shape, -1);
      return;
   }
   shape->surfaces() = before;
   selectedFace = face;
   shape->updateGeometry(true);
   mirrorToClient(shape);
   placeGizmo();
}

// Leaves the hover state and the active tool alone; handleDeselect clears those as well.
void GuiConvexEditorCtrl::clearSelection()
{
   selectedFace = -1;
   selectedShape = nullptr;
   placeGizmo();
   notifySelectionChanged();
}

void GuiConvexEditorCtrl::handleDeselect()
{
   if (activeTool)
   {
      activeTool->onDeactivated(nullptr);
      activeTool = nullptr;
   }
   hoverFace = -1;
   hoverShape = nullptr;
   clearSelection();
}

// --- undo -----------------------------------------------------------------------------------------

void GuiConvexEditorCtrl::submitUndo(S32 kind, ConvexShape* shape)
{
   Vector<ConvexShape*> shapes;
   shapes.push_back(shape);
   submitUndo(kind, shapes);
}

// Builds one record for the kind and marks the level changed. ModifyShape must be called while the
// shape still has its old state, CreateShape once the new shapes exist. Without an undo manager
// the edit goes on unrecorded.
void GuiConvexEditorCtrl::submitUndo(S32 kind, const Vector<ConvexShape*>& shapes)
{
   UndoManager* manager = editorUndoManager();
   undoManager = manager;
   if (!manager)
   {
      Con::errorPrintf("GuiConvexEditorCtrl::submitUndo() - EUndoManager not found!");
      return;
   }
   if (shapes.empty() || !shapes[0])
      return;
   UndoAction* recorded = nullptr;
   switch (kind)
   {
   case ModifyShape:
   {
      auto* action = new GuiConvexEditorUndoAction("Modified a ConvexShape");
      action->capture(shapes[0], this);
      recorded = action;
      break;
   }
   case CreateShape:
   {
      auto* action = new MECreateUndoAction("Create ConvexShape");
      for (ConvexShape* shape : shapes)
         action->addObject(shape);
      recorded = action;
      break;
   }
   case DeleteShape:
   {
      auto* action = new MEDeleteUndoAction("Deleted ConvexShape");
      for (ConvexShape* shape : shapes)
         action->deleteObject(shape);
      recorded = action;
      break;
   }
   case HollowShape:
   {
      // Deleting the original and creating the slabs are two records inside one compound, so a
      // single undo covers both.
      auto* compound = new CompoundUndoAction("Hollow ConvexShape");
      auto* removal = new MEDeleteUndoAction("Delete Object");
      removal->deleteObject(shapes[0]);
      auto* creation = new MECreateUndoAction(" ");
      for (U32 i = 1; i < shapes.size(); i++)
         creation->addObject(shapes[i]);
      removal->registerWithSim();
      creation->registerWithSim();
      compound->addAction(removal);
      compound->addAction(creation);
      recorded = compound;
      break;
   }
   // An unknown kind returns before isDirty is set.
   default:
      return;
   }
   submitUndoAction(manager, recorded);
   lastUndo = recorded;
   isDirty = true;
}

// --- selection ------------------------------------------------------------------------------------

void GuiConvexEditorCtrl::notifySelectionChanged()
{
   ConvexShape* shape = selectedShape;
   // Sixteen characters hold the longest S32, "-2147483648", and its terminator.
   char face[16];
   std::snprintf(face, sizeof(face), "%d", shape ? selectedFace : -1);
   Con::executeMethod2(this, "onSelectionChanged", shape ? shape->getIdString() : "", face);
}

// Sets the members and moves the gizmo before calling the script, so the callback sees the new
// selection. The callback may delete this editor, so a caller that touches members afterwards has
// to hold a SimObjectPtr to it and test that.
void GuiConvexEditorCtrl::changeSelection(ConvexShape* shape, S32 face)
{
   selectedFace = shape ? face : -1;
   selectedShape = shape;
   placeGizmo();
   notifySelectionChanged();
}

void GuiConvexEditorCtrl::placeGizmo()
{
   ConvexShape* shape = selectedShape;
   Gizmo* gizmo = getGizmo();
   // With nothing selected the gizmo keeps its last place; renderScene does not draw it then.
   if (!shape || !gizmo)
      return;
   const S32 face = checkedFace(shape, selectedFace);
   // A whole shape hands over its own transform and scale. A face gets its surface frame and a
   // scale of 1, so a scale drag on it starts from 1 and gives a plain factor.
   if (face < 0)
   {
      gizmo->set(shape->transformRef(), shape->transformRef().getPosition(), shape->getScale());
      return;
   }
   const MatrixF frame = shape->getSurfaceWorldMat(face, false);
   const Point3F position =
       usePivot ? pivotPoint : scaledTransform(shape).mulP(shape->surfaces()[face].getPosition());
   gizmo->set(frame, position, Point3F(1.0f, 1.0f, 1.0f));
}

// True means that a shape was hit, not that its face can be used: the face is still -1 when the
// hit's number does not fit the shape. On a miss the outputs are null and -1, which callers store
// as they are.
bool GuiConvexEditorCtrl::pickFace(const Gui3DMouseEvent& event, ConvexShape** shape, S32* face)
{
   *shape = nullptr;
   *face = -1;
   const Point3F end = event.pos + event.vec * 10000.0f;
   RayHitInfo hit;
   if (!SceneContainer::global().traceRay(event.pos, end, StaticShapeObjectType, &hit, convexOnly))
      return false;
   ConvexShape* hitShape = dynamic_cast<ConvexShape*>(hit.object);
   // A shape inside a prefab is not offered for editing here.
   if (!hitShape || Prefab::getPrefabByChild(hitShape))
      return false;
   *shape = hitShape;
   *face = checkedFace(hitShape, S32(hit.userData));
   return true;
}

// Puts the pivot where the mouse ray meets the plane of the face, which may lie outside the face's
// outline. If the ray misses, the old pivot stays.
void GuiConvexEditorCtrl::pickPivot(ConvexShape* shape, S32 face, const Gui3DMouseEvent& event)
{
   if (checkedFace(shape, face) < 0 || U32(face) >= shape->getPlanes().size())
      return;
   // The face's plane in world space: a point on it and its normal.
   const MatrixF world = scaledTransform(shape);
   const MatrixF surface = shape->getSurfaceWorldMat(face, true);
   const Point3F origin = surface.getPosition();
   MatrixF toObject = world;
   toObject.inverse();
   // With a shape scaled by (2, 1, 1), the object normal (1, 1, 0) becomes (0.5, 1, 0) below, and
   // about (0.447, 0.894, 0) after normalizing.
   Point3F normal = shape->getPlanes()[face].getNormal();
   // Normals go with the inverse transpose.
   normal = Point3F(toObject(0, 0) * normal.x + toObject(1, 0) * normal.y + toObject(2, 0) * normal.z,
                    toObject(0, 1) * normal.x + toObject(1, 1) * normal.y + toObject(2, 1) * normal.z,
                    toObject(0, 2) * normal.x + toObject(1, 2) * normal.y + toObject(2, 2) * normal.z);
   normal.normalize();
   const Point3F segment = event.vec * 10000.0f;
   const F32 denominator = mDot(normal, segment);
   // A ray almost parallel to the plane would divide by nearly zero.
   if (std::fabs(denominator) < 1e-6f)
      return;
   const F32 t = mDot(normal, origin - event.pos) / denominator;
   // t is the fraction of the 10000-long segment: a plane 5 units ahead along a unit ray gives
   // 0.0005. Negative values lie behind the eye. Written with a negation, the test turns away NaN
   // too.
   if (!(t >= 0.0f && t <= 1.0f))
      return;
   pivotPoint = event.pos + segment * t;
   usePivot = true;
   placeGizmo();
}

bool GuiConvexEditorCtrl::setActiveTool(ConvexEditorTool* tool)
{
   if (activeTool == tool)
      return false;
   ConvexEditorTool* previous = activeTool;
   // The old tool hears of its successor while it is still activeTool, and the new one starts only
   // after the member has changed, so each of them finds itself in place during its own call.
   if (previous)
      previous->onDeactivated(tool);
   activeTool = tool;
   if (tool)
      tool->onActivated(previous);
   return true;
}

// --- input ----------------------------------------------------------------------------------------

void GuiConvexEditorCtrl::on3DMouseDown(const Gui3DMouseEvent& event)
{
   lockMouse();
   mouseHeld = true;
   if (event.modifier & SI_ALT)
   {
      // ALT starts a sketch even when a shape is selected. If the sketch tool is already active it
      // simply gets the press.
      setActiveTool(sketchTool);
      if (activeTool)
         activeTool->toolMouseDown(event);
      return;
   }
   // While a tool is active its release ends the press (the click that finishes a sketch): given
   // to the gizmo, the press would start a drag that no release ends, and the gizmo would stay
   // where it was.
   if (activeTool)
      return;
   ConvexShape* shape = selectedShape;
   // The fallback for the coming drag. An invalid hull is not stored, so the last good surfaces
   // remain.
   if (shape && hullIsValid(shape))
      lastValidSurfaces = shape->surfaces();
   Gizmo* gizmo = getGizmo();
   if (!gizmo)
      return;
   // With a face selected in rotate mode, the gizmo's centre is the pivot and not a handle: the
   // press moves the pivot and the gizmo never gets it.
   if (shape && checkedFace(shape, selectedFace) >= 0 && gizmo->currentMode == RotateMode &&
       gizmo->getSelection() == Gizmo::Centroid)
   {
      draggingPivot = true;
      gizmoStartPos = gizmo->objectTransform.getPosition();
      pickPivot(shape, selectedFace, event);
      placeGizmo();
      return;
   }
   gizmo->on3DMouseDown(event);
}

void GuiConvexEditorCtrl::on3DMouseDragged(const Gui3DMouseEvent& event)
{
   // A tool that answers 0 lets the event go on to the selection and the gizmo.
   if (activeTool && activeTool->toolMouseDragged(event) != 0)
      return;
   ConvexShape* shape = selectedShape;
   Gizmo* gizmo = getGizmo();
   if (!shape || !gizmo)
      return;
   // Checked, not stored: a face the drag took away for now may come back in a later step.
   const S32 face = checkedFace(shape, selectedFace);
   if (gizmo->currentMode == RotateMode && gizmo->getSelection() == Gizmo::Centroid && face >= 0)
   {
      pickPivot(shape, face, event);
      dragged = true;
      return;
   }
   // Goes first, because the branches below read the offset, rotation and scale that this call
   // updates.
   gizmo->on3DMouseDragged(event);
   // SHIFT copies once for each press: the whole shape is duplicated, a selected face is extruded.
   // The event ends here, and the next one already edits the new shape.
   if ((event.modifier & SI_SHIFT) && (gizmo->currentMode == MoveMode || gizmo->currentMode == RotateMode) &&
       !copyMade)
   {
      if (face < 0)
         duplicateSelectedShape();
      else
         extrudeSelectedFace(event);
      return;
   }
   if (gizmo->currentMode == RotateMode && (event.modifier & SI_CTRL) && !copyMade && face >= 0)
   {
      foldSelectedFace();
      return;
   }
   // No handle is held, so the drag edits nothing and just keeps the hover state current. dragged
   // stays false, and the release can still count as a click.
   if (gizmo->getSelection() == Gizmo::None)
   {
      ConvexShape* hit = nullptr;
      S32 hitFace = -1;
      pickFace(event, &hit, &hitFace);
      hoverFace = hitFace;
      hoverShape = hit;
      return;
   }
   dragged = true;
   if (face < 0)
   {
      // One record for each press, made before the first change, so a drag of fifty steps is
      // undone in one.
      if (!undoSubmitted)
      {
         undoSubmitted = true;
         submitUndo(ModifyShape, shape);
      }
      if (gizmo->currentMode == MoveMode)
      {
         // Only the position is taken over, so moving cannot alter the shape's rotation.
         MatrixF transform = shape->transformRef();
         transform.setPosition(gizmo->objectTransform.getPosition());
         shape->setTransform(transform);
      }
      else if (gizmo->currentMode == RotateMode)
         shape->setTransform(gizmo->objectTransform);
      else if (gizmo->currentMode == ScaleMode)
         shape->setScale(gizmo->scale);
      return;
   }
   if (!undoSubmitted)
   {
      undoSubmitted = true;
      submitUndo(ModifyShape, shape);
   }
   if (gizmo->currentMode == ScaleMode)
      scaleFacePoints(shape, face, gizmo->scale);
   else if (gizmo->currentMode == RotateMode)
      faceFollowsGizmo(shape, face);
   else if (gizmo->currentMode == MoveMode &&
            ((event.modifier & SI_CTRL) || (gizmo->getSelection() == Gizmo::AxisZ && copyMade)))
      faceFollowsGizmo(shape, face);
   else
      moveFacePoints(shape, face, gizmo->offset);

   // Checked at each step, so the shape stops at its last valid form while the mouse goes on, and
   // follows again once a step is valid.
   if (hullIsValid(shape))
      lastValidSurfaces = shape->surfaces();
   else
      revertToLastValid(shape);
}

// A selected shape reports the face under the mouse, which the next click can select. With no
// selection just the shape is tracked, since the first click picks it as a whole.
void GuiConvexEditorCtrl::on3DMouseMove(const Gui3DMouseEvent& event)
{
   if (activeTool && activeTool->toolMouseMove(event) != 0)
      return;
   ConvexShape* hit = nullptr;
   S32 hitFace = -1;
   pickFace(event, &hit, &hitFace);
   ConvexShape* shape = selectedShape;
   if (shape)
   {
      if (hit == shape)
      {
         hoverShape = hit;
         hoverFace = hitFace;
      }
      else
      {
         hoverFace = -1;
         // While a face is selected, other shapes do not become the hover shape, so a click beside
         // the shape does not jump to a neighbour.
         if (checkedFace(shape, selectedFace) < 0)
            hoverShape = hit;
      }
      if (Gizmo* gizmo = getGizmo())
         gizmo->on3DMouseMove(event);
   }
   else
   {
      hoverShape = hit;
      hoverFace = -1;
   }
}

// A drag can push planes off the hull. They are removed here, after the release, and not during
// the drag, where a face that has vanished may still come back.
void GuiConvexEditorCtrl::renumberAfterCull(ConvexShape* shape)
{
   Vector<U32> removed;
   shape->cullEmptyPlanes(&removed);
   if (removed.empty())
      return;
   // A face number drops by the count of removed surfaces below it, and a removed face becomes -1.
   // With 1 and 4 removed, 3 becomes 2, 4 becomes -1 and 5 becomes 4.
   auto renumber = [&removed](S32 face)
   {
      if (face < 0)
         return face;
      S32 below = 0;
      for (U32 r : removed)
      {
         if (S32(r) == face)
            return -1;
         if (S32(r) < face)
            below++;
      }
      return face - below;
   };
   selectedFace = renumber(selectedFace);
   hoverFace = renumber(hoverFace);
   changeSelection(shape, selectedFace);
   shape->updateGeometry(true);
   mirrorToClient(shape);
}

void GuiConvexEditorCtrl::on3DMouseUp(const Gui3DMouseEvent& event)
{
   unlockMouse();
   mouseHeld = false;
   // Cleared ahead of the tool branch, which returns early, so the next press can copy and save
   // geometry again.
   copyMade = false;
   geometrySaved = false;
   if (activeTool)
   {
      SimObjectPtr<GuiConvexEditorCtrl> self(this);
      const S32 answer = activeTool->toolMouseUp(event);
      // The tool's own call may delete this editor or end the tool, so both are tested again
      // before it is deactivated.
      if (self && answer == ConvexEditorTool::Done && activeTool)
      {
         activeTool->onDeactivated(nullptr);
         activeTool = nullptr;
      }
      return;
   }
   Gizmo* gizmo = getGizmo();
   ConvexShape* shape = selectedShape;
   // A release that dragged nothing and held no handle is a click, and changes the selection.
   if (!draggingPivot && !dragged && (!gizmo || gizmo->getSelection() == Gizmo::None || !shape))
   {
      // The selection callback may delete this editor.
      SimObjectPtr<GuiConvexEditorCtrl> self(this);
      ConvexShape* hover = hoverShape;
      if (hover && hover == shape)
      {
         // The first click on a shape selects it whole, the next one selects the face under the
         // mouse, and a click on that same face goes back to the whole shape. A click on empty
         // space finds no hover shape and clears the selection.
         const S32 face = checkedFace(shape, hoverFace);
         changeSelection(shape, face == selectedFace ? -1 : face);
      }
      else
         changeSelection(hover, -1);
      if (!self)
         return;
      gizmo = getGizmo();
      usePivot = false;
   }
   draggingPivot = false;
   if (gizmo)
      gizmoStartPos = gizmo->objectTransform.getPosition();
   undoSubmitted = false;
   // The gizmo gets the release after the click test, which needs to know the handle that was held
   // during the press.
   if (gizmo)
      gizmo->on3DMouseUp(event);
   if (dragged)
   {
      dragged = false;
      if (ConvexShape* current = selectedShape)
         renumberAfterCull(current);
   }
   placeGizmo();
}

bool GuiConvexEditorCtrl::onKeyDown(const GuiInputEvent& event)
{
   // Escape goes back one level for each press: the tool, then the face, then the shape. With
   // nothing left to give up it reports the key as unused.
   if (event.keyCode == KEY_ESCAPE)
   {
      if (activeTool)
      {
         activeTool->onDeactivated(nullptr);
         activeTool = nullptr;
         return true;
      }
      if (checkedFace(selectedShape, selectedFace) >= 0)
      {
         changeSelection(selectedShape, -1);
         return true;
      }
      if (selectedShape)
      {
         clearSelection();
         return true;
      }
      return false;
   }
   if (event.keyCode == KEY_A && (event.modifier & SI_ALT))
   {
      // With a face selected the switch does not last, because resetGizmoProfile sets AlignObject
      // again.
      if (GizmoProfile* profile = getGizmoProfile())
         profile->alignment = profile->alignment == AlignWorld ? AlignObject : AlignWorld;
      return true;
   }
   return false;
}

void GuiConvexEditorCtrl::chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent&)
{
   chooseDefaultArrow(cursor, showCursor);
}

// Works on the profile as the parent leaves it and narrows or widens the handles to suit the
// selection. The profile can be shared with other views, so setVisible saves and restores its
// flags.
void GuiConvexEditorCtrl::resetGizmoProfile()
{
   Parent::resetGizmoProfile();
   GizmoProfile* profile = getGizmoProfile();
   if (!profile)
      return;
   const U8 keys = Input::modifierKeys;
   // Despite its name the member is also true for the left SHIFT key, so both keys take away the
   // planar move handles below.
   ctrlHeld = (keys & (SI_LSHIFT | SI_LCTRL)) != 0;
   // ALT starts a sketch, so all handles are switched off while the left key is down.
   if (keys & SI_LALT)
   {
      profile->flags = 0;
      return;
   }
   U32 flags = U32(profile->flags);
   const bool faceSelected = checkedFace(selectedShape, selectedFace) >= 0;
   // A face turns in its own frame and offers the uniform rotation handle; a whole shape offers
   // the screen one. Each branch sets one bit and clears the other, so a change of selection
   // leaves no stale bit.
   if (faceSelected)
   {
      profile->alignment = AlignObject;
      flags &= ~U32(GizmoProfile::CanRotateScreen);
      flags |= GizmoProfile::CanRotateUniform;
   }
   else
   {
      flags &= ~U32(GizmoProfile::CanRotateUniform);
      flags |= GizmoProfile::CanRotateScreen;
   }
   // A face has no depth to scale, and scaleFacePoints ignores Z, so that handle is taken away.
   if (faceSelected && profile->mode == ScaleMode)
      flags &= ~U32(GizmoProfile::CanScaleZ);
   else
      flags |= GizmoProfile::CanScaleZ;
   // While SHIFT or CTRL is held only Z is left of the three axes, the direction in which an
   // extrusion grows or a plane slides.
   if (faceSelected && profile->mode == MoveMode)
   {
      const U32 planar =
          GizmoProfile::CanTranslateX | GizmoProfile::CanTranslateY | GizmoProfile::PlanarHandlesOn;
      if (ctrlHeld)
         flags &= ~planar;
      else
         flags |= planar;
   }
   profile->flags = S32(flags);
}

// --- visibility -----------------------------------------------------------------------------------

void GuiConvexEditorCtrl::setVisible(bool value)
{
   // Before registration only the parent's visibility changes, as there is no selection to hand
   // over yet.
   if (isProperlyAdded())
   {
      GizmoProfile* profile = getGizmoProfile();
      hoverFace = -1;
      hoverShape = nullptr;
      selectedFace = -1;
      selectedShape = nullptr;
      placeGizmo();
      notifySelectionChanged();
      if (value)
      {
         // Takes over the first ConvexShape that the world editor has selected, so that switching
         // editors keeps the object being worked on.
         if (SimObject* worldEditor = Sim::lookupObject("EWorldEditor"))
         {
            const S32 count = std::atoi(Con::executeMethod0(worldEditor, "getSelectionSize"));
            for (S32 i = 0; i < count; i++)
            {
               char index[16];
               std::snprintf(index, sizeof(index), "%d", i);
               const String id = Con::executeMethod1(worldEditor, "getSelectedObject", index);
               ConvexShape* shape = Sim::lookupObjectOf<ConvexShape>(id.chars());
               if (!shape)
                  continue;
               selectedShape = shape;
               Con::executeMethod0(worldEditor, "clearSelection");
               char text[16];
               std::snprintf(text, sizeof(text), "%i", shape->getId());
               Con::executeMethod1(worldEditor, "selectObject", text);
               // The walk has to stop here: the world editor's selection was replaced above, so
               // the old count and indexes no longer apply.
               break;
            }
         }
         placeGizmo();
         // Kept so that hiding this editor can give the profile its flags back. -1 means nothing
         // is saved; the default flags read as -33 and do not clash with it.
         if (profile)
            savedGizmoFlags = S32(profile->flags);
      }
      else if (savedGizmoFlags != -1)
      {
         if (profile)
            profile->flags = savedGizmoFlags;
         savedGizmoFlags = -1;
      }
   }
   Parent::setVisible(value);
}

bool GuiConvexEditorCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // A level without the group, or with an empty one, still wakes, just with nothing selected.
   SimGroup* group = findGroup("MissionGroup");
   if (!group || group->size() == 0)
      return true;
   for (U32 i = 0; i < group->size(); i++)
   {
      SimObject* child = group->at(i);
      // An exact class name match is what permits the static_cast below. The first match becomes
      // the selection; no script callback is made for it.
      if (std::strcmp(child->getClassName(), "ConvexShape") != 0)
         continue;
      ConvexShape* shape = static_cast<ConvexShape*>(child);
      selectedShape = shape;
      if (Gizmo* gizmo = getGizmo())
         gizmo->set(shape->transformRef(), shape->transformRef().getPosition(), shape->getScale());
      break;
   }
   return true;
}

void GuiConvexEditorCtrl::onSleep()
{
   Parent::onSleep();
   // selectedFace needs no reset here, because checkedFace answers -1 as long as there is no
   // shape.
   selectedShape = nullptr;
   hoverShape = nullptr;
}

// --- drawing and the status bar -------------------------------------------------------------------

String GuiConvexEditorCtrl::statusText()
{
   ConvexShape* shape = selectedShape;
   Gizmo* gizmo = getGizmo();
   const S32 face = checkedFace(shape, selectedFace);
   const S32 mode = gizmo ? gizmo->currentMode : NoneMode;
   // While a handle is held the text shows the running change; otherwise it is a hint for the
   // current mode and selection.
   if (mouseHeld && gizmo && shape && gizmo->getSelection() != Gizmo::None)
   {
      Point3F delta;
      const char* format = "Delta position ( x: %4.2f, y: %4.2f, z: %4.2f ).";
      switch (mode)
      {
      case RotateMode:
         // Dragging the pivot turns nothing, so the distance it has moved since the press is
         // shown, with the position text.
         if (draggingPivot)
            delta = gizmo->objectTransform.getPosition() - gizmoStartPos;
         else
         {
            delta = gizmo->dragRotation;
            format = "Delta angle ( x: %4.2f, y: %4.2f, z: %4.2f ).";
         }
         break;
      case MoveMode:
         delta = gizmo->offset;
         break;
      case ScaleMode:
         delta = gizmo->scaleOffset;
         format = "Delta scale ( x: %4.2f, y: %4.2f, z: %4.2f ).";
         break;
      default:
         return "Sketch Tool.";
      }
      // In object alignment the change is shown along the shape's axes, and for a face move along
      // the face's own axes. Scale changes are left as they are, being factors and not directions.
      if (gizmo->currentAlignment == AlignObject && mode != ScaleMode)
      {
         delta = shape->getWorldTransform().mulV(delta);
         if (face >= 0 && mode != RotateMode)
         {
            MatrixF toFace = shape->surfaces()[face];
            toFace.scale(shape->getScale());
            toFace.inverse();
            delta = toFace.mulV(delta);
         }
      }
      F32* parts[3] = {&delta.x, &delta.y, &delta.z};
      for (F32* part : parts)
      {
         // Tiny values become exactly zero, so -0.00005 prints as 0.00 and not as -0.00. This
         // precedes the change to degrees, so for angles the limit is in radians.
         if (*part > -0.0001f && *part < 0.0001f)
            *part = 0.0f;
         // A turn of 0.5236 radians is shown as 30.00.
         if (mode == RotateMode && !draggingPivot)
            *part = *part * 180.0f / 3.1415927f;
      }
      // The character after "Delta " tells the three texts apart: a for angle, s for scale, p for
      // position. Whoever rewords one of them has to keep that letter distinct.
      if (format[6] == 'a')
         return String::formatted("Delta angle ( x: %4.2f, y: %4.2f, z: %4.2f ).", delta.x, delta.y, delta.z);
      if (format[6] == 's')
         return String::formatted("Delta scale ( x: %4.2f, y: %4.2f, z: %4.2f ).", delta.x, delta.y, delta.z);
      return String::formatted("Delta position ( x: %4.2f, y: %4.2f, z: %4.2f ).", delta.x, delta.y, delta.z);
   }
   if (!shape)
      return "Sketch Tool.  ALT + Click-Drag to create a new ConvexShape.";
   if (face < 0)
   {
      switch (mode)
      {
      case MoveMode:
         return "Move selection.  SHIFT while dragging duplicates objects.";
      case RotateMode:
         return "Rotate selection.";
      case ScaleMode:
         return "Scale selection.";
      default:
         return "Sketch Tool.";
      }
   }
   switch (mode)
   {
   case MoveMode:
      return "Move face.  SHIFT while beginning a drag EXTRUDES a new convex. Press CTRL for alternate "
             "translation mode.";
   case RotateMode:
      return "Rotate face.  Gizmo/Pivot is draggable. CTRL while dragging splits/folds a new face. SHIFT "
             "while dragging extrudes a new convex.";
   case ScaleMode:
      return "Scale face.";
   default:
      return "Sketch Tool.";
   }
}

void GuiConvexEditorCtrl::renderScene(const RectI& updateRect)
{
   // The script calls below may delete this editor, hence the test after each group of them.
   SimObjectPtr<GuiConvexEditorCtrl> self(this);
   // The world editor's selection follows this one.
   if (SimObject* worldEditor = Sim::lookupObject("EWorldEditor"))
   {
      ConvexShape* shape = selectedShape;
      const S32 count = std::atoi(Con::executeMethod0(worldEditor, "getSelectionSize"));
      if (!shape && count != 0)
         Con::executeMethod0(worldEditor, "clearSelection");
      else if (shape && !(count == 1 && std::atoi(Con::executeMethod1(worldEditor, "getSelectedObject",
                                                                      "0")) == S32(shape->getId())))
      {
         Con::executeMethod0(worldEditor, "clearSelection");
         Con::executeMethod1(worldEditor, "selectObject", shape->getIdString());
      }
      if (!self)
         return;
   }
   if (SimObject* statusBar = Sim::lookupObject("EditorGuiStatusBar"))
   {
      const String text = statusText();
      Con::executeMethod1(statusBar, "setInfo", text.chars());
      Con::executeMethod1(statusBar, "setSelectionObjectsByCount", selectedShape ? "1" : "0");
      if (!self)
         return;
   }
   if (activeTool)
      activeTool->toolRenderScene(updateRect);

   GFXDevice* device = GFXDevice::get();
   Gizmo* gizmo = getGizmo();
   // Read again after the script calls, which may have changed the selection.
   ConvexShape* shape = selectedShape;
   ConvexShape* hover = hoverShape;
   const S32 face = checkedFace(shape, selectedFace);
   if (device && shape && !dragged)
   {
      if (face < 0)
      {
         const Box3F& box = shape->getObjBox();
         const Point3F& scale = shape->getScale();
         Point3F size = box.maxExtents - box.minExtents;
         // The object box is unscaled, so size and centre are scaled by hand before the shape's
         // transform, which carries no scale, places them. A box from 0 to 2 with scale 3 is drawn
         // 6 wide about a centre at 3.
         size.set(size.x * scale.x, size.y * scale.y, size.z * scale.z);
         Point3F centre = box.getCenter();
         centre.set(centre.x * scale.x, centre.y * scale.y, centre.z * scale.z);
         GFXRenderStateDesc desc;
         desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
         desc.setDepthTest(true, true);
         device->drawUtilOnDemand()->drawBoxCornerBrackets(desc, size, shape->transformRef().mulP(centre),
                                                           shape->transformRef(), kWhiteEdge);
      }
      else
         shape->renderFaceEdges(-1, kDimEdgeColor);
      const S32 hoverOn = checkedFace(shape, hoverFace);
      // The hovered face is marked only if a click would select it: not when it is selected
      // already, and not when the mouse is on a gizmo handle.
      if (hover == shape && hoverOn >= 0 && hoverOn != face &&
          (!gizmo || gizmo->getSelection() == Gizmo::None))
         shape->renderFaceEdges(hoverOn, kFaceColor);
   }
   if (device && hover && hover != shape)
      hover->renderFaceEdges(-1, kWhiteEdge);

   // A picked pivot has meaning only for rotating. On leaving that mode it is dropped, and the
   // gizmo returns to the face's own position.
   if (gizmo && gizmo->currentMode != RotateMode && usePivot)
   {
      usePivot = false;
      placeGizmo();
   }
   const bool handleHeld = mouseHeld && gizmo && gizmo->getSelection() != Gizmo::None;
   // The gizmo is hidden while one of its handles is dragged, but stays in view while the pivot is
   // being placed.
   const bool showGizmo = shape && gizmo && (!handleHeld || draggingPivot);

   if (DebugDrawer* drawer = DebugDrawer::instance())
      drawer->render();
   if (!device)
      return;

   GFXMatrixStateGuard saved;
   device->applyClipRect(updateRect);
   if (face >= 0)
   {
      const ConvexShapeFace& outline = shape->getGeometry().faces[face];
      const MatrixF world = scaledTransform(shape);
      const Vector<Point3F>& points = shape->getGeometry().points;
      Vector<Point3F> loop;
      // A winding entry of 2 picks outline.points[2], and if that holds 7 the corner is points[7].
      // Entries out of range are left out of the outline.
      for (U32 w : outline.winding)
         if (w < outline.points.size() && outline.points[w] < points.size())
            loop.push_back(world.mulP(points[outline.points[w]]));
      if (!loop.empty())
         loop.push_back(loop.first());
      for (U32 i = 0; i + 1 < loop.size(); i++)
         drawLine(loop[i], loop[i + 1], kFaceColor, 3.0f);
   }
   GizmoProfile* profile = getGizmoProfile();
   // The letters project into the view's rectangle on the canvas, the frame the matrices were made
   // for; the device's viewport counts rows from the bottom on GL.
   if (showGizmo && profile && profile->mode != NoneMode)
      gizmo->renderText(RectI(toGlobalPoint(Point2I(0, 0)), getExtent()), lastWorldMatrix(), lastProjection());
   if (activeTool)
      activeTool->toolRenderOverlay();
   // The overlay's matrix state ends here, before the gizmo is drawn, which is handed the camera
   // matrix and the field of view of the last query.
   saved.restore();
   if (showGizmo)
      gizmo->renderGizmo(lastViewQuery().cameraMatrix, lastViewQuery().fov);
}
