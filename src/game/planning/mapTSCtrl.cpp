/*
 * Draws the map through the parent view and turns mouse events into a ground move, an object under
 * the cursor and script calls. Each frame's camera query stores the camera position, and the mouse
 * handlers cast their rays from that stored position. updateGroundMove keeps the ray and origin of
 * the latest event, and pickObject traces from exactly those, so the update has to run first.
 * Results reach scripts through two fields, through methods on the control and through the
 * function "onMapMouseover".
 */
#include "game/planning/mapTSCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/world/prefab.h"
#include "math/mathTypes.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(MapTSCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui 3D",
                         "A control that renders a 3D view from the current control object.");
DefineSimCreateExport(MapTSCtrl);
SIM_REF_TYPE(MapTSCtrl);

namespace
{
/// How far the pick ray reaches from the camera.
constexpr F32 kPickReach = 20000.0f;
/// A ray whose height changes less than this per unit of length runs along the ground.
constexpr F32 kParallel = 1e-6f;
} // namespace

MapTSCtrl::MapTSCtrl() = default;

void MapTSCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(MapTSCtrl);
   registerField("lastGroundPointMove", TypePoint3F, Offset(lastGroundPointMove, MapTSCtrl), "");
   registerField("lastGroundPointMoveLen", TypeF32, Offset(lastGroundPointMoveLen, MapTSCtrl), "");
   Parent::initPersistFields();
}

bool MapTSCtrl::queryCamera(ViewQuery* query)
{
   // The mouse works with the camera the last frame was drawn with.
   mCameraTransform = query->cameraMatrix;
   // Copied before the parent is called, so these members hold what the query carried on entry,
   // not what the parent may write into it.
   mCameraPosition = query->cameraMatrix.getPosition();
   mCameraOrtho = query->ortho;
   return Parent::queryCamera(query);
}

void MapTSCtrl::renderWorld(const RectI& updateRect)
{
   Parent::renderWorld(updateRect);
}

bool MapTSCtrl::groundUnder(const Point2I& point, Point3F* ground, Point3F* direction) const
{
   // Events carry canvas points; unproject works in the control's own pixels.
   const Point2I local = toLocalPoint(point);
   // Only the direction matters, so one point at depth 1 is enough: subtracting the camera
   // position and normalizing gives the ray. The direction is written out before the parallel
   // test, so callers have it even when the result is false.
   Point3F far;
   unproject(Point3F(F32(local.x), F32(local.y), 1.0f), &far);
   Point3F d = far - mCameraPosition;
   d.normalizeGuarded();
   *direction = d;
   // c + (c.z / d.z) d mirrors through c the point where the ray meets z = 0.
   if (std::fabs(d.z) < kParallel)
      return false;
   // With the camera at height 10 and d.z = -0.5, t is -20, so the result lies 20 units behind the
   // camera at height 20. The true ground point is 20 units ahead.
   const F32 t = mCameraPosition.z / d.z;
   *ground = mCameraPosition + d * t;
   return std::isfinite(ground->x) && std::isfinite(ground->y) && std::isfinite(ground->z);
}

// Both points use the currently stored camera, so the move reflects the cursor and not a camera
// change between the two events. Because groundUnder mirrors its points, the difference comes out
// reversed: with the camera at x = 0, ground going from x = 3 to x = 5 is computed as -3 to -5, a
// move of -2.
void MapTSCtrl::updateGroundMove(const GuiInputEvent& event)
{
   mLast3DEvent = event;
   Point3F previous, current, previousRay, currentRay;
   const bool fromOk = groundUnder(event.prevMousePoint, &previous, &previousRay);
   // Evaluated even if the first point failed, because the ray stored below is needed for picking
   // whether or not there is a move.
   const bool toOk = groundUnder(event.mousePoint, &current, &currentRay);
   mLastEventRay = currentRay;
   mLastEventPosition = mCameraPosition;
   if (!fromOk || !toOk)
      return;
   lastGroundPointMove = current - previous;
   lastGroundPointMove.z = 0.0f;
   lastGroundPointMoveLen = lastGroundPointMove.len();
}

void MapTSCtrl::pickObject()
{
   // Cleared first, so a miss leaves no object from an earlier event and the script is called
   // without an id.
   mMouseOverObject = nullptr;
   RayHitInfo hit;
   const Point3F end = mLastEventPosition + mLastEventRay * kPickReach;
   if (SceneContainer::global().traceRayRendered(mLastEventPosition, end, MapSelectableObjectType, &hit) &&
       hit.object)
   {
      SimObject* object = hit.object;
      // Scripts get the prefab as a whole, so hovering over one of its parts reports the same id
      // as hovering over another.
      if (Prefab* prefab = Prefab::getPrefabByChild(object))
         object = prefab;
      mMouseOverObject = object;
   }
   if (!Con::functionExists("onMapMouseover"))
      return;
   if (SimObject* object = mMouseOverObject)
   {
      // An unsigned 32-bit id has at most 10 digits, so it fits with its terminator.
      char id[16];
      std::snprintf(id, sizeof(id), "%u", object->getId());
      const char* argv[] = {"onMapMouseover", id};
      Con::executeFunction(2, argv);
   }
   else
   {
      const char* argv[] = {"onMapMouseover"};
      Con::executeFunction(1, argv);
   }
}

void MapTSCtrl::onMouseDown(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   Parent::onMouseDown(event);
   updateGroundMove(event);
}

void MapTSCtrl::onMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   // The script runs before the ground move is updated, so the fields it reads still describe the
   // earlier event. The right and middle button handlers update first.
   callIfDefined("onLeftMouseUp", event);
   Parent::onMouseUp(event);
   updateGroundMove(event);
}

void MapTSCtrl::onMouseDragged(const GuiInputEvent& event)
{
   updateGroundMove(event);
   callIfDefined("onMouseDragged", event);
}

void MapTSCtrl::onMouseMove(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   // Must precede pickObject, which traces the ray stored here.
   updateGroundMove(event);
   pickObject();
}

void MapTSCtrl::onMouseLeave(const GuiInputEvent& event)
{
   Parent::onMouseLeave(event);
   callIfDefined("onMouseLeave", event);
}

void MapTSCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   Parent::onRightMouseDown(event);
   updateGroundMove(event);
   callIfDefined("onRightMouseDown", event);
}

void MapTSCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   Parent::onRightMouseUp(event);
   updateGroundMove(event);
   callIfDefined("onRightMouseUp", event);
}

void MapTSCtrl::onRightMouseDragged(const GuiInputEvent& event)
{
   updateGroundMove(event);
   callIfDefined("onRightMouseDragged", event);
}

void MapTSCtrl::onMiddleMouseDown(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   Parent::onMiddleMouseDown(event);
   updateGroundMove(event);
   callIfDefined("onMiddleMouseDown", event);
}

void MapTSCtrl::onMiddleMouseUp(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   Parent::onMiddleMouseUp(event);
   updateGroundMove(event);
   callIfDefined("onMiddleMouseUp", event);
}

void MapTSCtrl::onMiddleMouseDragged(const GuiInputEvent& event)
{
   updateGroundMove(event);
   callIfDefined("onMiddleMouseDragged", event);
}
