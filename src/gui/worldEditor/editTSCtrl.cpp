/*
 * Gives the level editors their 3D view, with one perspective mode and several orthographic ones.
 * queryCamera works out the camera and leaves it in static members, from which mouse rays, the
 * grid, the border scrolling and the console drawing then read it. renderWorld renders the scene
 * and sees that the editor pass runs once a frame; that pass calls the mission objects' script
 * callbacks, then draws the mission area, the grid and the editor's own scene. Mouse handlers turn
 * 2D events into rays, hand them to the on3D hooks and pan, zoom or turn the orthographic views.
 * Those hooks and callbacks may delete the view, so several paths hold it or test for deletion
 * before touching it again.
 */
#include "gui/worldEditor/editTSCtrl.h"

#include "app/gameInterface.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simClassRunCast.h"
#include "console/simSet.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameFunctions.h"
#include "gameObjects/world/missionArea.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/containers/guiCursorShape.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "math/mathUtils.h"
#include "platform/input/inputEvent.h"
#include "platform/platformTime.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "terrain/terrainBlock.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
using MathConstants::kPi;
/// Environment, terrain, water and camera objects do not count towards the scene's bounds.
const U32 kSceneBoundsSkipMask = 0x4016;
// Handed to renderView as the types of object this view renders; renderWorld uses it for the
// fogged and the fogless path alike.
const U32 kSceneTypeMask = 0x4000E96;
const U32 kMatchWorldTypeMask = 0x4000ED6;
/// More lines than this along one axis and a grid plane is left out.
const F32 kMaxGridLines = 10000.0f;
// Upper limit for the segment count given to renderCircle, which bounds the vertices built for one
// circle.
const S32 kMaxCircleSegments = 4096;

// The isometric view counts as orthographic too: it has parallel rays and takes its width from
// mOrthoFOV.
bool isOrthoType(S32 type)
{
   return type != EditTSCtrl::DisplayTypePerspective;
}

// Columns are the camera's axes in world space: x right, y forward, z up. They must be
// perpendicular unit vectors, as nothing here normalises them.
MatrixF fromColumns(const Point3F& right, const Point3F& forward, const Point3F& up)
{
   MatrixF m;
   m.setColumn(0, right);
   m.setColumn(1, forward);
   m.setColumn(2, up);
   return m;
}

// Null when nothing has that name or when the object found is no SimSet, so callers must test it.
SimSet* ghostAlwaysSet()
{
   return dynamic_cast<SimSet*>(Sim::lookupObject("GhostAlwaysSet"));
}

const char* boolText(bool value)
{
   return value ? "true" : "false";
}
} // namespace

// These statics are shared by every view of this class: the view that last completed queryCamera
// decides what all of them hold. Code that reads them needs that query to have run first.
MatrixF EditTSCtrl::smCamMatrix;
Point3F EditTSCtrl::smCamPos(0.0f, 0.0f, 0.0f);
bool EditTSCtrl::smCamOrtho = false;
F32 EditTSCtrl::smCamNearPlane = 1.0f;
F32 EditTSCtrl::smVisibleDistanceScale = 1.0f;
// In degrees; queryCamera converts it to radians, so 75 becomes about 1.309.
F32 EditTSCtrl::smCameraFOV = 75.0f;

EditTSCtrl::EditTSCtrl() = default;

EditTSCtrl::~EditTSCtrl() = default;

// Registration fails unless a gizmo profile has been assigned beforehand, because the gizmo made
// here works from that profile.
bool EditTSCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Without a device the state block stays unset, which is why the console drawing methods test
   // it before applying it.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      mConsoleStateBlock = device->stateBlockFor(desc);
   }
   GizmoProfile* profile = mGizmoProfile;
   if (!profile)
   {
      Con::errorPrintf("EditTSCtrl::onadd - gizmoProfile was not assigned, cannot create control!");
      return false;
   }
   Gizmo* gizmo = new Gizmo();
   gizmo->setProfile(profile);
   // A gizmo that failed to register is not known to the Sim and is deleted directly; once
   // registered it has to go through deleteObject, as in onRemove.
   if (!gizmo->registerWithSim())
   {
      delete gizmo;
      return false;
   }
   mGizmo = gizmo;
   // The type may have been set before the gizmo existed, so it is applied again to pass the plane
   // and grid permissions on to the new gizmo.
   setDisplayType(mDisplayType);
   return true;
}

void EditTSCtrl::onRemove()
{
   Parent::onRemove();
   if (Gizmo* gizmo = mGizmo)
      gizmo->deleteObject();
   mGizmo = nullptr;
}

void EditTSCtrl::setDisplayType(S32 type)
{
   mDisplayType = type;
   // The flat views pan with the middle button by comparing successive cursor positions, so the
   // cursor must stay free to move there; only the other two views may lock it.
   mMiddleMouseLockAllowed = type == DisplayTypePerspective || type == DisplayTypeIsometric;
   if (Gizmo* gizmo = mGizmo)
   {
      gizmo->planeAllowed = type == DisplayTypePerspective;
      gizmo->moveGridAllowed = type == DisplayTypePerspective;
   }
}

void EditTSCtrl::resetGizmoProfile()
{
   if (GizmoProfile* profile = mGizmoProfile)
      profile->restoreDefaultState();
}

// The first terrain in the set wins when there are several. Callers must cope with null: the
// mission area then becomes flat and the isometric pivot falls back to the view's centre.
TerrainBlock* EditTSCtrl::getActiveTerrain()
{
   SimSet* set = ghostAlwaysSet();
   if (!set)
      return nullptr;
   for (U32 i = 0; i < set->size(); i++)
      if (TerrainBlock* terrain = dynamic_cast<TerrainBlock*>(set->at(i)))
         return terrain;
   return nullptr;
}

void EditTSCtrl::chooseCursor(GuiCursor*& cursor, bool& showCursor, const Gui3DMouseEvent&)
{
   cursor = nullptr;
   showCursor = false;
}

// Leaves the choice of cursor object empty and instead puts shape 0 back on the canvas, but only
// when another shape is showing.
void EditTSCtrl::chooseDefaultArrow(GuiCursor*& cursor, bool& showCursor)
{
   cursor = nullptr;
   showCursor = false;
   GuiCanvas* root = getRoot();
   if (root && root->pushedCursorShape() != 0)
      GuiCursorShape::show(root, 0);
}

// The 3D event is rebuilt from the last GUI event first, so the cursor is chosen for where the
// mouse is now and not for an older ray.
void EditTSCtrl::restoreCursor(GuiCursor*& cursor, bool& show, const GuiInputEvent& lastGuiEvent)
{
   make3DMouseEvent(mLastEvent, lastGuiEvent);
   chooseCursor(cursor, show, mLastEvent);
}

// --- the camera ----------------------------------------------------------------------------------

MatrixF EditTSCtrl::displayRotation(S32 type)
{
   // Each case keeps right = forward x up. From the top, for instance, the view looks along -Z
   // with +Y up, which puts +X on the right; moveOrthoCamera takes its signs from these axes.
   switch (type)
   {
   case DisplayTypeTop:
      return fromColumns(Point3F(1, 0, 0), Point3F(0, 0, -1), Point3F(0, 1, 0));
   case DisplayTypeBottom:
      return fromColumns(Point3F(1, 0, 0), Point3F(0, 0, 1), Point3F(0, -1, 0));
   case DisplayTypeFront:
      return fromColumns(Point3F(-1, 0, 0), Point3F(0, -1, 0), Point3F(0, 0, 1));
   case DisplayTypeLeft:
      return fromColumns(Point3F(0, -1, 0), Point3F(1, 0, 0), Point3F(0, 0, 1));
   case DisplayTypeRight:
      return fromColumns(Point3F(0, 1, 0), Point3F(-1, 0, 0), Point3F(0, 0, 1));
   default:
      // Back looks along +Y, as the identity does; unknown types keep it too.
      return MatrixF();
   }
}

// False without a server connection or when the connection has no camera to give; queryCamera then
// gives up as well.
bool EditTSCtrl::getCameraTransform(MatrixF* out)
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   return connection && connection->computeCameraTransform(0.032f, out);
}

void EditTSCtrl::getSceneBounds(Box3F& bounds)
{
   // Starts inside out, so the first box extended into it sets both corners. If no object counts,
   // the maximum stays below the minimum, which is how queryCamera recognises an empty scene.
   bounds = Box3F(Point3F(1e10f, 1e10f, 1e10f), Point3F(-1e10f, -1e10f, -1e10f));
   for (SceneObject* object : SceneContainer::global().objects())
   {
      if (!object || (object->getTypeMask() & kSceneBoundsSkipMask) || object->isGlobalBounds())
         continue;
      bounds.extend(object->getWorldBox());
   }
}

// Guards the projection against zero, negative, infinite and NaN widths, all of which become 1.
// The stored value itself is left alone.
F32 EditTSCtrl::usableOrthoFOV() const
{
   return (mOrthoFOV > 0.0f && std::isfinite(mOrthoFOV)) ? mOrthoFOV : 1.0f;
}

bool EditTSCtrl::queryCamera(ViewQuery* query)
{
   query->ortho = isOrthoType(mDisplayType);
   // On failure the static camera keeps its previous values, since they are written only at the
   // very end.
   if (!getCameraTransform(&query->cameraMatrix))
      return false;
   SceneManager* scene = SceneManager::global();
   // With no scene manager the view falls back to a visible distance of 500, still scaled, and a
   // near plane of 0.1.
   query->farPlane = smVisibleDistanceScale * (scene ? scene->getVisibleDistance() : 500.0f);
   query->nearPlane = scene ? scene->getNearClip() : 0.1f;
   query->fov = smCameraFOV * kPi / 180.0f;

   if (query->ortho)
   {
      const Point3F camera = query->cameraMatrix.getPosition();
      F32 height = 0.0f;
      if (mDisplayType == DisplayTypeIsometric)
      {
         GFXDevice* device = GFXDevice::get();
         const F32 viewportHeight = device ? F32(device->viewport().extent.y) : 0.0f;
         // Extra height for the isometric camera, growing with pitch and viewport: a pitch of 30
         // degrees and 800 pixels give 0.5 * 800 * 0.25 = 100.
         height = std::sin(mIsoPitch) * viewportHeight * 0.25f;
      }
      Box3F bounds;
      getSceneBounds(bounds);
      const bool valid = bounds.maxExtents.x >= bounds.minExtents.x &&
                         bounds.maxExtents.y >= bounds.minExtents.y &&
                         bounds.maxExtents.z >= bounds.minExtents.z;
      // The far plane must reach across the whole scene from outside it. Bounds of 3000 x 4000 x 0
      // have a diagonal of 5000 and give 5002; small scenes get at least 1000. An empty scene
      // keeps the distance set above and borrows a box of 500 units each way around the camera.
      if (valid)
         query->farPlane = std::max(1000.0f, (bounds.maxExtents - bounds.minExtents).len() + 2.0f + height);
      else
         bounds = Box3F(camera - Point3F(500.0f, 500.0f, 500.0f), camera + Point3F(500.0f, 500.0f, 500.0f));
      // Kept because the pan offset is relative to the real camera; moveOrthoCamera needs this
      // base to turn the view about a world-space pivot.
      mOrthoCamBase = camera;
      Point3F p = camera + mOrthoCamOffset;

      MatrixF rotation = displayRotation(mDisplayType);
      // Each flat view backs the camera away along its own axis, by 500 units or to just outside
      // the bounds, whichever is further, so no object lies behind it. From the top with the
      // camera at z 20 and bounds up to 900, the choice is between 520 and 901, and 901 wins.
      switch (mDisplayType)
      {
      case DisplayTypeTop:
         p.z = std::max(p.z + 500.0f, bounds.maxExtents.z + 1.0f);
         break;
      case DisplayTypeBottom:
         p.z = std::min(p.z - 500.0f, bounds.minExtents.z - 1.0f);
         break;
      case DisplayTypeFront:
         p.y = std::max(p.y + 500.0f, bounds.maxExtents.y + 1.0f);
         break;
      case DisplayTypeBack:
         p.y = std::min(p.y - 500.0f, bounds.minExtents.y - 1.0f);
         break;
      case DisplayTypeLeft:
         p.x = std::min(p.x - 500.0f, bounds.minExtents.x - 1.0f);
         break;
      case DisplayTypeRight:
         p.x = std::max(p.x + 500.0f, bounds.maxExtents.x + 1.0f);
         break;
      case DisplayTypeIsometric:
      {
         const MatrixF yaw(mIsoRotation);
         const MatrixF pitch(EulerAnglesF(mIsoPitch, 0.0f, 0.0f));
         // Combines yaw and pitch into one rotation. Height is then set from the bounds alone, so
         // the z part of the pan offset has no effect in this view.
         rotation.mul(yaw, pitch);
         p.z = bounds.maxExtents.z + 1.0f + height;
         break;
      }
      default:
         break;
      }
      rotation.setPosition(p);
      query->cameraMatrix = rotation;
      // For orthographic views this field carries the view's width setting instead of an angle in
      // radians.
      query->fov = usableOrthoFOV();
   }

   // Published last, once the matrix is final, so mouse rays, grid and console drawing work with
   // the camera that is really used.
   smCamMatrix = query->cameraMatrix;
   smCamPos = query->cameraMatrix.getPosition();
   smCamOrtho = query->ortho;
   smCamNearPlane = query->nearPlane;
   return true;
}

void EditTSCtrl::moveOrthoCamera(F32 dx, F32 dy, U32 modifiers)
{
   // Scales movement with the zoom so that a drag covers a similar part of the view at any width:
   // at mOrthoFOV 40, ten pixels move the camera 4 units.
   const F32 f = mOrthoFOV * 0.01f;
   Point3F& o = mOrthoCamOffset;
   // The camera moves against the drag, so the scene follows the cursor. Signs differ because each
   // view's right and up axes do: dragging right moves the camera towards -X from the top but
   // towards +X from the front, where right is -X. Screen y grows downwards, so a positive dy
   // moves the camera up.
   switch (mDisplayType)
   {
   case DisplayTypeTop:
      o.x -= f * dx;
      o.y += f * dy;
      break;
   case DisplayTypeBottom:
      o.x -= f * dx;
      o.y -= f * dy;
      break;
   case DisplayTypeFront:
      o.x += f * dx;
      o.z += f * dy;
      break;
   case DisplayTypeBack:
      o.x -= f * dx;
      o.z += f * dy;
      break;
   case DisplayTypeLeft:
      o.y += f * dx;
      o.z += f * dy;
      break;
   case DisplayTypeRight:
      o.y -= f * dx;
      o.z += f * dy;
      break;
   case DisplayTypeIsometric:
      if (modifiers & 0xC)
      {
         // Turn the camera about the pivot by dx degrees: its place turns by the very rotation its
         // yaw gains, so the pivot stays where the camera sees it.
         const F32 angle = dx * kPi / 180.0f;
         const MatrixF turn(EulerAnglesF(0.0f, 0.0f, angle));
         // The sum of base and offset is the camera's place in the world; it is turned relative to
         // the pivot, and the base is taken off again because only the offset is stored.
         o = turn.mulV(mOrthoCamBase + o - mIsoPivot) + mIsoPivot - mOrthoCamBase;
         mIsoRotation.z += angle;
      }
      else
      {
         // Turns the screen movement by the current yaw so that panning stays aligned with the
         // view. At yaw 0 it reduces to the signs of the top view: x falls by a and y rises by b.
         const F32 yaw = mIsoRotation.z;
         const F32 a = f * dx;
         const F32 b = f * dy;
         o.x -= a * std::cos(yaw) - b * std::sin(yaw);
         o.y += a * std::sin(yaw) + b * std::cos(yaw);
      }
      break;
   default:
      break;
   }
}

// --- the frame -----------------------------------------------------------------------------------

void EditTSCtrl::updateBorderMovement()
{
   // Scrolls an orthographic view while the cursor rests near its border. It stops while the left
   // or right button is held, so it does not disturb a drag, and while the mouse is outside the
   // control.
   if (!mAllowBorderMove || !smCamOrtho || mLeftMouseDown || mRightMouseDown || mMouseLeft)
      return;
   const U32 now = Platform::realMillis();
   const Point2I local = toLocalPoint(mLastMousePos);
   const S32 band = mBorderMovePixelSize;
   // A time of zero means no scrolling is under way, so the first frame in the band only starts
   // the clock. Later steps follow elapsed time and not frame count: 20 ms at a speed of 0.1 give
   // a step of 2.
   const F32 step = mLastBorderMoveTime != 0 ? F32(now - mLastBorderMoveTime) * mBorderMoveSpeed : 0.0f;
   F32 dx = 0.0f;
   F32 dy = 0.0f;
   bool moving = false;
   // The two axes are tested separately, so a corner scrolls diagonally. A positive step acts like
   // a drag to the right or down, which moves the view towards the edge the cursor is at.
   if (local.x <= band || local.x >= mExtent.x - band)
   {
      dx = local.x <= band ? step : -step;
      moving = true;
   }
   if (local.y <= band || local.y >= mExtent.y - band)
   {
      dy = local.y <= band ? step : -step;
      moving = true;
   }
   if (moving)
   {
      mLastBorderMoveTime = now;
      moveOrthoCamera(dx, dy, 0);
   }
   else
      mLastBorderMoveTime = 0;
}

void EditTSCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // A script callback may delete the view while it renders: it is freed when the frame is done.
   SimObjectHold hold(this);
   mLastUpdateRect = updateRect;
   updateBorderMovement();
   updateGuiInfo();
   Parent::onRender(offset, updateRect);
}

void EditTSCtrl::renderWorld(const RectI& updateRect)
{
   countFrame();
   resetGizmoProfile();
   SceneManager* scene = SceneManager::global();
   if (scene)
      scene->setDisplayTargetResolution(mExtent);
   mLastUpdateRect = updateRect;
   mEditorPassRan = false;

   // The editor pass is queued before the scene is rendered, so that the render pass can call it
   // back among its own bins.
   RenderPassManager* pass = scene ? scene->fetchDefaultRenderPass() : nullptr;
   if (pass)
   {
      ObjectRenderInst* inst = pass->allocInst<ObjectRenderInst>();
      inst->type = RenderInstType::Editor().key();
      inst->renderDelegate = ObjectRenderInst::RenderDelegate(this, &EditTSCtrl::renderEditorPass);
      pass->addInstance(inst);
   }
   // Both conditions matter: the hook is optional and may be null, and it is called only while a
   // match is running.
   if (Game::matchRunning() && gDrawMatchOverlaysHook)
      gDrawMatchOverlaysHook(kMatchWorldTypeMask);

   if (scene)
   {
      if (smCamOrtho)
      {
         // Orthographic views show the scene without fog.
         const SceneManager::FogData saved = scene->getFogData();
         // The fog is replaced for this one call and put back straight after, since it belongs to
         // the shared scene manager and not to this view.
         SceneManager::FogData clear;
         clear.density = 0.0f;
         clear.densityOffset = 0.0f;
         clear.atmosphereHeight = 0.0f;
         clear.color = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
         scene->fogData() = clear;
         scene->renderView(SPT_Diffuse, kSceneTypeMask);
         scene->fogData() = saved;
      }
      else
         scene->renderView(SPT_Diffuse, kSceneTypeMask);
   }
   // A pass without a bin for editor instances never runs the delegate: run it here, last.
   if (!mEditorPassRan && !isDeleted())
      renderEditorPass(nullptr, nullptr, nullptr);
}

void EditTSCtrl::renderEditorPass(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   GFXDevice* device = GFXDevice::get();
   // Once the flag is set, a second call in the same frame does nothing; renderWorld clears it at
   // the start of the next one.
   if (!device || mEditorPassRan)
      return;
   mEditorPassRan = true;
   // Each way out below must pop this matrix, including the early return for a deleted view.
   device->pushWorldMatrix();
   SimObjectPtr<EditTSCtrl> self(this);

   if (SimSet* missionGroup = dynamic_cast<SimSet*>(Sim::lookupObject("MissionGroup")))
   {
      // Callbacks may delete objects or this view: the walk holds weak references.
      Vector<SimObjectPtr<SceneObject>> objects;
      // Reserved for the direct members at least: a Vector grows by a fixed step, copying every
      // reference each time.
      objects.reserve(missionGroup->size());
      SimClassRunCast<SceneObject> asScene;
      for (SimSetTreeIterator it(missionGroup); it.current(); it.next())
         if (SceneObject* object = asScene(it.current()))
            objects.push_back(object);
      // Opens the console drawing methods, which draw nothing outside these callbacks.
      mConsoleRendering = true;
      for (SimObjectPtr<SceneObject>& ref : objects)
      {
         SceneObject* object = ref;
         if (!object || !object->isRenderable() || object->isMarkedHidden())
            continue;
         // The script receives this view's id, then whether the object is selected and whether it
         // is expanded, the last two as "true" or "false".
         Con::executeMethod3(object, "onEditorRender", getIdString(), boolText(object->isSelected()),
                             boolText(object->isFlagSet(SimObject::expanded)));
         // The callback may have deleted the view. From here on no member may be touched: the loop
         // ends, the matrix is popped through the local device pointer and the method returns.
         if (!self)
            break;
      }
      if (!self)
      {
         device->popWorldMatrix();
         return;
      }
      mConsoleRendering = false;
   }

   renderMissionArea();
   if (mRenderOrthoGrid)
      renderGrid();
   renderScene(mLastUpdateRect);
   device->popWorldMatrix();
}

void EditTSCtrl::renderMissionArea()
{
   MissionArea* area = MissionArea::findServerObject();
   // A selected mission area is drawn even when the option to show it is off.
   if (!area || !(mRenderMissionArea || area->isSelected()))
      return;
   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(1.0f, 1.0f, 1.0f, 1.0f), "Editor_renderMissionArea");
   // Without a terrain both heights stay 0 and the box is flat. With a terrain at z 10, an object
   // box from 0 to 50 and an adjustment of 5, it runs from 5 to 65.
   F32 bottom = 0.0f;
   F32 top = 0.0f;
   if (TerrainBlock* terrain = getActiveTerrain())
   {
      const F32 base = terrain->transformPosition().z;
      bottom = terrain->getObjBox().minExtents.z + base - mMissionAreaHeightAdjust;
      top = terrain->getObjBox().maxExtents.z + base + mMissionAreaHeightAdjust;
   }
   const RectI& rect = area->getArea();
   const Box3F box(Point3F(F32(rect.point.x), F32(rect.point.y), bottom),
                   Point3F(F32(rect.point.x + rect.extent.x), F32(rect.point.y + rect.extent.y), top));
   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   draw->drawSolidCube(desc, box.getExtents(), box.getCenter(), mMissionAreaFillColor);
   draw->drawWireCube(desc, box.getExtents(), box.getCenter(), mMissionAreaFrameColor);
}

void EditTSCtrl::renderGrid()
{
   // This range test and the choice of plane below rely on the numeric order of the display types;
   // reordering them would put the grid on the wrong plane.
   if (mDisplayType > DisplayTypeRight || mDisplayType < DisplayTypeTop)
      return;
   GFXDevice* device = GFXDevice::get();
   GFXDebugEventScope event(ColorF(1.0f, 1.0f, 1.0f, 1.0f), "Editor_renderGrid");
   F32 step = mGridSize;
   // Coarsens the grid until a cell is large enough on screen. A grid size of 1 tries 1, 10, 20,
   // 30 and so on; the limit of 1000 rounds ends the loop when no step is ever enough.
   for (S32 i = 1; projectRadius(1.0f, step) < mRenderOrthoGridPixelBias && i <= 1000; i++)
      step = F32(i) * mGridSize * 10.0f;
   F32 minor = 0.0f;
   F32 major = step;
   if (mGridMinorTickCount != -1)
   {
      minor = step;
      major = F32(mGridMinorTickCount + 1) * step;
   }
   // One unit ahead of the camera, because a plane through the camera's own position could not be
   // seen. The size adds one major cell beyond each edge.
   const Point3F centre = smCamPos + smCamMatrix.getColumn(1);
   const Point2F size(lastOrthoWidth() + 2.0f * major, lastOrthoHeight() + 2.0f * major);
   const U32 plane = mDisplayType <= DisplayTypeBottom ? 0 : (mDisplayType <= DisplayTypeBack ? 1 : 2);
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(true, false);
   desc.setCulling(GFXCullNone);
   auto drawPlane = [&](F32 spacing, const ColorI& color)
   {
      // A grid finer than any view can show would hang the frame: it is left out.
      if (!(spacing > 0.0f) || !std::isfinite(spacing) || size.x / spacing > kMaxGridLines ||
          size.y / spacing > kMaxGridLines)
         return;
      device->drawUtilOnDemand()->drawGridPlane(desc, centre, size, Point2F(spacing, spacing), color, plane);
   };
   drawPlane(minor, mGridMinorTickColor);
   drawPlane(major, mGridColor);
}

void EditTSCtrl::renderOverlay(const Point2I& offset, const RectI& updateRect)
{
   // Script callbacks run while the world is rendered may already have deleted the view.
   if (isDeleted())
      return;
   // Drawing the world may have left another clip rectangle behind, so the view's own is set
   // before the 2D parts.
   if (GFXDevice* device = GFXDevice::get())
      device->applyClipRect(mLastUpdateRect);
   renderCameraAxis();
   renderGui(offset, updateRect);
}

void EditTSCtrl::renderCameraAxis()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 1.0f, 1.0f, 1.0f), "Editor_renderCameraAxis");
   struct AxisLine
   {
      Point3F axis;
      ColorI color;
   };
   AxisLine lines[3] = {{Point3F(1, 0, 0), ColorI(255, 0, 0, 255)},
                        {Point3F(0, 1, 0), ColorI(0, 255, 0, 255)},
                        {Point3F(0, 0, 1), ColorI(0, 0, 255, 255)}};
   Point3F screen[3];
   for (U32 i = 0; i < 3; i++)
   {
      // World axis in camera terms: x right, y depth, z up.
      const Point3F v = lastWorldMatrix().mulV(lines[i].axis);
      screen[i] = Point3F(v.x, v.y, v.z);
   }
   U32 order[3] = {0, 1, 2};
   if (screen[2].y > screen[1].y)
      std::swap(order[1], order[2]);
   if (screen[order[1]].y > screen[order[0]].y)
      std::swap(order[0], order[1]);
   // The axes start 20 pixels from the left and 42 above the bottom. Each is up to 15 pixels long
   // and shrinks as it turns towards the viewer; z is subtracted because screen y grows downwards.
   const Point2I origin = toGlobalPoint(Point2I(20, mExtent.y - 42));
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   for (U32 k = 0; k < 3; k++)
   {
      const Point3F& v = screen[order[k]];
      draw->drawLine2F(F32(origin.x), F32(origin.y), F32(origin.x) + 15.0f * v.x, F32(origin.y) - 15.0f * v.z,
                       lines[order[k]].color);
   }
}

// --- the mouse -----------------------------------------------------------------------------------

void EditTSCtrl::make3DMouseEvent(Gui3DMouseEvent& out, const GuiInputEvent& event)
{
   static_cast<GuiInputEvent&>(out) = event;
   const Point2I local = toLocalPoint(event.mousePoint);
   const F32 x = F32(local.x);
   const F32 y = F32(local.y);
   // In perspective each ray leaves the camera through the cursor's point on the far plane. In
   // orthographic views the rays are parallel: the start moves with the cursor and the direction
   // is the camera's forward axis.
   if (!smCamOrtho)
   {
      Point3F far;
      unproject(Point3F(x, y, 1.0f), &far);
      out.pos = smCamPos;
      Point3F direction = far - smCamPos;
      direction.normalize();
      out.vec = direction;
   }
   else
   {
      unproject(Point3F(x, y, 0.0f), &out.pos);
      out.vec = smCamMatrix.getColumn(1);
   }
}

// Returns true only when the mouse was really locked, and callers take the focus only then. The
// lock outlasts the button handlers and is released in onRawInput.
bool EditTSCtrl::lockPlatformMouse()
{
   GuiCanvas* root = getRoot();
   PlatformWindow* window = root ? root->platformWindow() : nullptr;
   if (!mProfile || !mProfile->mCanKeyFocus || !window || !window->cursorController())
      return false;
   window->setMouseLocked(true);
   root->setCursorOn(false);
   return true;
}

void EditTSCtrl::onMouseDown(const GuiInputEvent& event)
{
   // The hook may delete the view; the hold keeps the memory valid so that isDeleted can still be
   // asked afterwards.
   SimObjectHold hold(this);
   mLeftMouseDown = true;
   // Restarts the border clock, so that the time spent with the button down does not turn into one
   // large scrolling step after release.
   mLastBorderMoveTime = 0;
   make3DMouseEvent(mLastEvent, event);
   on3DMouseDown(mLastEvent);
   if (!isDeleted())
      setFirstResponder();
}

void EditTSCtrl::onMouseUp(const GuiInputEvent& event)
{
   mLeftMouseDown = false;
   make3DMouseEvent(mLastEvent, event);
   on3DMouseUp(mLastEvent);
}

void EditTSCtrl::onMouseMove(const GuiInputEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   on3DMouseMove(mLastEvent);
   // Border scrolling reads this position each frame, even when the mouse no longer moves.
   mLastMousePos = event.mousePoint;
}

void EditTSCtrl::onMouseDragged(const GuiInputEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   on3DMouseDragged(mLastEvent);
}

void EditTSCtrl::onMouseEnter(const GuiInputEvent& event)
{
   mMouseLeft = false;
   make3DMouseEvent(mLastEvent, event);
   on3DMouseEnter(mLastEvent);
}

void EditTSCtrl::onMouseLeave(const GuiInputEvent& event)
{
   mMouseLeft = true;
   mLastBorderMoveTime = 0;
   make3DMouseEvent(mLastEvent, event);
   on3DMouseLeave(mLastEvent);
}

bool EditTSCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   // Turns with a modifier key, or in these two views, go to the hook and return false. Otherwise
   // the view zooms in by 2, never below 1: from 2.5 it goes to 1, not 0.5.
   if (mDisplayType == DisplayTypePerspective || mDisplayType == DisplayTypeIsometric || event.modifier != 0)
   {
      on3DMouseWheelUp(mLastEvent);
      return false;
   }
   mOrthoFOV = std::max(mOrthoFOV - 2.0f, 1.0f);
   return true;
}

bool EditTSCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   if (mDisplayType == DisplayTypePerspective || event.modifier != 0)
   {
      on3DMouseWheelDown(mLastEvent);
      return false;
   }
   mOrthoFOV = std::max(mOrthoFOV + 2.0f, 1.0f);
   return true;
}

void EditTSCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   mRightMouseDown = true;
   mLastBorderMoveTime = 0;
   make3DMouseEvent(mLastEvent, event);
   on3DRightMouseDown(mLastEvent);
   // A right press during a left drag reaches the hook but takes no lock, so the drag goes on
   // undisturbed.
   if (isDeleted() || mLeftMouseDown || !lockPlatformMouse())
      return;
   if (mDisplayType != DisplayTypePerspective)
   {
      // Outside perspective the control also captures the GUI mouse and forces events to itself,
      // and the drag starts from this point. onRawInput undoes both on release.
      lockMouse();
      mLastMousePos = event.mousePoint;
      if (GuiCanvas* root = getRoot())
         root->setForceMouseToGui(true);
      if (mDisplayType == DisplayTypeIsometric)
         setIsoPivot(event);
   }
   setFirstResponder();
}

void EditTSCtrl::setIsoPivot(const GuiInputEvent& event)
{
   // With one of these modifier bits set the pivot is sought under the cursor, otherwise at the
   // middle of the view.
   const Point2I local =
       (event.modifier & 0x3) ? toLocalPoint(event.mousePoint) : Point2I(mExtent.x / 2, mExtent.y / 2);
   if (TerrainBlock* terrain = getActiveTerrain())
   {
      Point3F nearPoint;
      unproject(Point3F(F32(local.x), F32(local.y), 0.0f), &nearPoint);
      // Uses the ray of the event just made by the caller, so that event must be current. As
      // orthographic rays are parallel, its direction fits the middle of the view as well.
      const Point3F farPoint = nearPoint + mLastEvent.vec * 4000.0f;
      const MatrixF& toObject = terrain->getWorldTransform();
      RayHitInfo hit;
      // The segment is tested in the terrain's object space, but the hit is a fraction along it
      // and so applies to the world segment too: t of 0.25 puts the pivot 1000 units from the near
      // point.
      if (terrain->castRayInObjectSpace(toObject.mulP(nearPoint), toObject.mulP(farPoint), &hit, false))
         mIsoPivot = nearPoint + (farPoint - nearPoint) * hit.t;
      else
         mIsoPivot = nearPoint;
      return;
   }
   unproject(Point3F(F32(mExtent.x / 2), F32(mExtent.y / 2), 0.0f), &mIsoPivot);
}

void EditTSCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   mRightMouseDown = false;
   make3DMouseEvent(mLastEvent, event);
   on3DRightMouseUp(mLastEvent);
}

void EditTSCtrl::onRightMouseDragged(const GuiInputEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   on3DRightMouseDragged(mLastEvent);
   if (mDisplayType == DisplayTypePerspective || mDisplayType == DisplayTypeIsometric)
      return;
   // Half a unit of width per pixel: dragging down by 10 zooms out by 5, dragging up zooms in,
   // with 1 as the lower limit.
   mOrthoFOV = std::max(mOrthoFOV + F32(event.mousePoint.y - mLastMousePos.y) * 0.5f, 1.0f);
   mLastMousePos = event.mousePoint;
}

void EditTSCtrl::onMiddleMouseDown(const GuiInputEvent& event)
{
   mMiddleMouseDown = true;
   mLastBorderMoveTime = 0;
   make3DMouseEvent(mLastEvent, event);
   if (!mLeftMouseDown && !mRightMouseDown && mMiddleMouseLockAllowed && lockPlatformMouse())
      setFirstResponder();
}

void EditTSCtrl::onMiddleMouseUp(const GuiInputEvent& event)
{
   mMiddleMouseDown = false;
   make3DMouseEvent(mLastEvent, event);
}

void EditTSCtrl::onMiddleMouseDragged(const GuiInputEvent& event)
{
   make3DMouseEvent(mLastEvent, event);
   if (mDisplayType == DisplayTypePerspective || mDisplayType == DisplayTypeIsometric)
      return;
   moveOrthoCamera(F32(event.mousePoint.x - mLastMousePos.x), F32(event.mousePoint.y - mLastMousePos.y),
                   event.modifier);
   // Moved on after each event, so the next one adds only its own movement and not the whole
   // distance since the press.
   mLastMousePos = event.mousePoint;
}

// Releases the locks taken on press, and looks only at mouse button releases. It returns false on
// every path, so the event is not claimed and its normal handling can follow.
bool EditTSCtrl::onRawInput(const InputEvent& event)
{
   if (event.deviceType != MouseDeviceType || event.action != SI_BREAK)
      return false;
   GuiCanvas* root = getRoot();
   PlatformWindow* window = root ? root->platformWindow() : nullptr;
   const bool controller = window && window->cursorController();
   if (event.objInst == KEY_BUTTON0 + 1)
   {
      if (!controller)
         return false;
      window->setMouseLocked(false);
      root->setCursorOn(true);
      // The counterpart of onRightMouseDown: only views other than perspective captured the GUI
      // mouse, so only they give it back.
      if (mDisplayType != DisplayTypePerspective)
      {
         unlockMouse();
         root->setForceMouseToGui(false);
      }
   }
   else if (event.objInst == KEY_BUTTON0 + 2 && mMiddleMouseLockAllowed && controller)
   {
      window->setMouseLocked(false);
      root->setCursorOn(true);
   }
   return false;
}

// --- console drawing -----------------------------------------------------------------------------

void EditTSCtrl::renderBox(const Point3F& pos, const Point3F& size)
{
   // Draws only from within an onEditorRender callback, and a fill colour with zero alpha draws
   // nothing.
   if (!mConsoleRendering || mConsoleFillColor.alpha == 0)
      return;
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   const Box3F box(pos - size * 0.5f, pos + size * 0.5f);
   // Seen from inside, the box shows only its back faces, which culling would remove; it is turned
   // off so the box does not vanish around the camera.
   if (box.isContained(smCamPos))
      desc.setCulling(GFXCullNone);
   GFXDevice::get()->drawUtilOnDemand()->drawSolidCube(desc, size, pos, mConsoleFillColor);
}

void EditTSCtrl::renderSphere(const Point3F& pos, F32 radius)
{
   if (!mConsoleRendering || mConsoleFillColor.alpha == 0)
      return;
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   // As with the box, back faces are kept when the camera is inside. A negative radius is treated
   // as 0 in this test.
   if ((smCamPos - pos).len() <= std::max(radius, 0.0f))
      desc.setCulling(GFXCullNone);
   GFXDevice::get()->drawUtilOnDemand()->drawSphere(desc, radius, pos, mConsoleFillColor);
}

void EditTSCtrl::renderLine(const Point3F& start, const Point3F& end)
{
   if (!mConsoleRendering || mConsoleFrameColor.alpha == 0)
      return;
   GFXDevice::get()->drawUtilOnDemand()->drawLine3F(start, end, mConsoleFrameColor);
}

void EditTSCtrl::renderCircle(const Point3F& pos, const Point3F& normal, F32 radius, S32 segments)
{
   if (!mConsoleRendering || (mConsoleFrameColor.alpha == 0 && mConsoleFillColor.alpha == 0))
      return;
   // Zero or a negative count asks for the view's default, which is then limited in the same way
   // as a count from the caller.
   if (segments < 1)
      segments = mConsoleCircleSegments;
   segments = std::clamp(segments, 1, kMaxCircleSegments);

   Point3F n = normal;
   n.normalize();
   const Point3F up(0.0f, 0.0f, 1.0f);
   MatrixF frame;
   // Along the vertical the cross product below is zero and gives no axis to turn about, so
   // straight up and straight down are handled apart.
   if (n == up)
      frame.setIdentity();
   else if (n == -up)
      frame = MatrixF(EulerAnglesF(kPi, 0.0f, 0.0f));
   else
   {
      // The rotation that takes +Z onto the normal, about their common perpendicular.
      Point3F axis = mCross(n, up);
      axis.normalize();
      // The axis n x up would turn the normal onto +Z, so the angle is negated to go the other
      // way. For a normal of (1, 0, 0) the axis is (0, -1, 0) and the angle -90 degrees, and the
      // third column comes out as (1, 0, 0).
      const F32 angle = -std::acos(std::clamp(mDot(n, up), -1.0f, 1.0f));
      const F32 c = std::cos(angle);
      const F32 s = std::sin(angle);
      const F32 t = 1.0f - c;
      frame.setColumn(0, Point3F(t * axis.x * axis.x + c, t * axis.x * axis.y + s * axis.z,
                                 t * axis.x * axis.z - s * axis.y));
      frame.setColumn(1, Point3F(t * axis.x * axis.y - s * axis.z, t * axis.y * axis.y + c,
                                 t * axis.y * axis.z + s * axis.x));
      frame.setColumn(2, Point3F(t * axis.x * axis.z + s * axis.y, t * axis.y * axis.z - s * axis.x,
                                 t * axis.z * axis.z + c));
   }
   Vector<Point3F> points;
   points.reserve(U32(segments));
   // Runs backwards, so the points go clockwise when seen from the tip of the normal: four
   // segments give 270, 180, 90 and 0 degrees.
   for (S32 i = segments - 1; i >= 0; i--)
   {
      const F32 angle = F32(i) * 2.0f * kPi / F32(segments);
      points.push_back(pos + frame.mulV(Point3F(std::cos(angle), std::sin(angle), 0.0f) * radius));
   }

   GFXDevice* device = GFXDevice::get();
   if (mConsoleStateBlock)
      device->applyStateBlock(mConsoleStateBlock);
   if (mConsoleFrameColor.alpha != 0)
   {
      // The first point is repeated to close the outline, hence one vertex more than there are
      // points.
      ImmediatePrim::start(GFXLineStrip, points.size() + 1);
      ImmediatePrim::setColorI(mConsoleFrameColor);
      for (const Point3F& p : points)
         ImmediatePrim::addVertex3fv(p);
      ImmediatePrim::addVertex3fv(points[0]);
      ImmediatePrim::finish();
   }
   if (mConsoleFillColor.alpha != 0)
   {
      // The fan needs the centre first and the first rim point again at the end: four segments
      // make six vertices.
      ImmediatePrim::start(GFXTriangleFan, points.size() + 2);
      ImmediatePrim::setColorI(mConsoleFillColor);
      ImmediatePrim::addVertex3fv(pos);
      for (const Point3F& p : points)
         ImmediatePrim::addVertex3fv(p);
      ImmediatePrim::addVertex3fv(points[0]);
      ImmediatePrim::finish();
   }
}

void EditTSCtrl::renderTriangle(const Point3F& a, const Point3F& b, const Point3F& c)
{
   // Colours are tested for each part below, so a triangle can have only an outline, only a fill
   // or both.
   if (!mConsoleRendering)
      return;
   GFXDevice* device = GFXDevice::get();
   if (mConsoleStateBlock)
      device->applyStateBlock(mConsoleStateBlock);
   if (mConsoleFrameColor.alpha != 0)
   {
      // Four vertices, because the strip returns to the first corner to close the outline.
      ImmediatePrim::start(GFXLineStrip, 4);
      ImmediatePrim::setColorI(mConsoleFrameColor);
      for (const Point3F* p : {&a, &b, &c, &a})
         ImmediatePrim::addVertex3fv(*p);
      ImmediatePrim::finish();
   }
   if (mConsoleFillColor.alpha != 0)
   {
      ImmediatePrim::start(GFXTriangleList, 3);
      ImmediatePrim::setColorI(mConsoleFillColor);
      for (const Point3F* p : {&a, &b, &c})
         ImmediatePrim::addVertex3fv(*p);
      ImmediatePrim::finish();
   }
}
