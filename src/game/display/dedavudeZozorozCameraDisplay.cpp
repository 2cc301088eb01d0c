// The match manager's planning view: the planning camera with its view of the match, the per-frame
// update (key panning, zoom requests, wall edges, the glide), the top-down view transform with the
// camera shake, the camera areas scripts ask for, the wall edge width, and the camera signals raised
// to scripts while an outcome plays back.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "game/display/matchFxDisplay.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/display/prefabFonts.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/guiPlanCtrl.h"
#include "game/timeline/cameraFraming.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayer.h"
#include "game/world/timelineVocabulary.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameFunctions.h"
#include "gui/3d/guiTSControl.h"
#include "gui/core/guiCanvas.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mMathFn.h"
#include "postEffects/postEffect.h"
#include "renderBins/renderMotionBlurMgr.h"
#include "scene/sceneManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Added once per updatePlanningCamera call and not scaled by elapsed time.
const F32 kPanStep = 20.0f;

// False for infinity and not-a-number too, so a value that passes can be used as a divisor or a
// size.
bool isFinitePositive(F32 value)
{
   return std::isfinite(value) && value > 0.0f;
}

/// The plan view while it is on a canvas; null otherwise.
GuiPlanCtrl* planViewOnCanvas()
{
   GuiPlanCtrl* view = GuiPlanCtrl::current();
   return view && view->getRoot() ? view : nullptr;
}

// Does nothing while scripts define no processCamEventDuringPlayback. The script function receives
// the event name, the position as one "x y z" string, and "1" or "0" for whether the planning
// camera is off.
void callCamEvent(const char* name, const Point3F& world, bool planningCamOff)
{
   if (!Con::functionExists("processCamEventDuringPlayback"))
      return;
   char position[96];
   std::snprintf(position, sizeof(position), "%g %g %g", F64(world.x), F64(world.y), F64(world.z));
   const char* argv[4] = {"processCamEventDuringPlayback", name ? name : "", position,
                          planningCamOff ? "1" : "0"};
   Con::executeFunction(4, argv);
}

void planningCameraTick(F32)
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->updatePlanningCamera();
}

/// Overlay icons and prefab text take their pixel sizes at the planning zoom.
F32 overlayPixelsToWorld(F32 pixels)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->pixelsToWorld(pixels) : pixels;
}

// The static instance below sets both hooks while the program's globals are constructed, so no
// other code has to call it. The constructor just stores function pointers and does not need a
// manager to exist yet.
struct InstallPlanningCameraHook
{
   InstallPlanningCameraHook()
   {
      gPlanningCameraPanHook = planningCameraTick;
      gPrefabFontPixelsToWorld = overlayPixelsToWorld;
   }
} sInstallPlanningCameraHook;

/// The manager's camera transform: what the sound world hears from and, unless they keep their own
/// camera, what the 3D views draw from.
void setMatchCameraTransform(MatchFxDisplay& fx, const MatrixF& transform)
{
   fx.cameraTransform = transform;
   sharedViewCamera().cameraTransform = transform;
}
} // namespace

Point2F currentPlanViewExtent()
{
   if (GuiPlanCtrl* view = GuiPlanCtrl::current())
   {
      // A view that has not been given a size yet counts as no view, so callers get the fallback
      // extent instead of a zero one.
      const Point2I extent = view->getExtent();
      if (extent.x > 0 && extent.y > 0)
         return Point2F(F32(extent.x), F32(extent.y));
   }
   return planViewExtent();
}

MatchFxDisplay& DedavudeZozoroz::matchFx()
{
   // Built on first use and kept. It is handed the effect registry the manager holds at that
   // moment.
   if (!mMatchFx.display)
      mMatchFx.display = new MatchFxDisplay(this, mEffectRegistry);
   return *mMatchFx.display;
}

MatchEffects& DedavudeZozoroz::matchEffects()
{
   return matchFx().effects;
}

PlanningCamera& DedavudeZozoroz::planningCamera()
{
   // Every call refreshes the camera's environment (view size, zone, mode) and its widest zoom
   // before handing it out. Code that moves or zooms the camera should get it here; taking
   // matchFx().camera directly, as applyPlanningCameraView does to read the position, leaves the
   // environment as it last was.
   PlanningCamera& camera = matchFx().camera;
   PlanningCameraEnv& env = camera.env;
   env.viewExtent = currentPlanViewExtent();
   env.hasZone = mGameZoneTrigger != nullptr;
   env.zone = mGameZoneTrigger ? mGameZoneTrigger->rect : RectF();
   env.hasGameZoneTrigger = mEncounter && mEncounter->findTrigger("gameZone");
   // Editing comes before the lock. With igcEditor set, the editor falls through to the same lock
   // test as play, where gTempDisableLockCamera overrides the lock setting.
   if (mInEditor && !igcEditor)
      env.mode = PlanCamEditing;
   else if (!gTempDisableLockCamera && gcmLockCameraToGameZone)
      env.mode = PlanCamLocked;
   else
      env.mode = PlanCamUnlocked;
   // The script field sets the widest locked view; until a script sets it the camera keeps 4096.
   camera.maximumZoomLevel = isFinitePositive(maximumZoomLevel) ? maximumZoomLevel : 4096.0f;
   return camera;
}

F32 DedavudeZozoroz::pixelsToWorld(F32 pixels)
{
   PlanningCamera& camera = planningCamera();
   const F32 viewportHeight = camera.env.viewExtent.y;
   // The camera looks straight down: its focus lies on the ground under it.
   const F32 distance = camera.worldPosition().z - gameToWorldCoord(Point3F(0.0f, 0.0f, 0.0f), true).z;
   // The world height the view covers at ground level: with a 90 degree field of view and the
   // camera 500 above the ground, 2 * tan(45 degrees) * 500 = 1000.
   const F32 visible = 2.0f * std::tan(mDegToRad(camera.fieldOfView) * 0.5f) * distance;
   // A view of no height, or a camera at or below the ground, gives no usable scale, so the pixel
   // count is returned unconverted.
   if (!isFinitePositive(viewportHeight) || !isFinitePositive(visible))
      return pixels;
   return 2.0f * pixels / viewportHeight * visible;
}

void DedavudeZozoroz::updatePlanningCamera()
{
   // Panning, the zoom flags and the wall widths are handled before the editor check further down,
   // so they still run under the world editor. The zoom itself, the glide and the new view
   // transform come after that check.
   PlanningCamera& camera = planningCamera();

   // Key panning: down and right win over up and left.
   F32 vertical = 0.0f, horizontal = 0.0f;
   if (Con::readBoolVariable("$moveCameraDown", false))
      vertical = kPanStep;
   else if (Con::readBoolVariable("$moveCameraUp", false))
      vertical = -kPanStep;
   if (Con::readBoolVariable("$moveCameraRight", false))
      horizontal = kPanStep;
   else if (Con::readBoolVariable("$moveCameraLeft", false))
      horizontal = -kPanStep;
   if (horizontal != 0.0f || vertical != 0.0f)
      camera.moveBy(horizontal, vertical);

   GuiPlanCtrl* view = planViewOnCanvas();
   // The two factors are reciprocal (1.25 * 0.8 = 1), so a step in and a step out cancel. With
   // both flags set, zooming out wins because it is tested last. Without a "gameZone" trigger or a
   // view on a canvas the flags are ignored.
   const bool canZoom = view && camera.env.hasGameZoneTrigger;
   if (canZoom && Con::readBoolVariable("$zoomingIn", false))
      pendingZoomFactor = 1.25f;
   if (canZoom && Con::readBoolVariable("$zoomingOut", false))
      pendingZoomFactor = 0.8f;

   if (gScaleWallOutlineWidths)
   {
      const F32 range = camera.maximumZoomLevel - PlanningCamera::kMinimumWidth;
      // Maps the view width linearly to the edge width: the narrowest view gets
      // minimumWallEdgeWidth and the widest gets maximumWallEdgeWidth. With edge limits of 2 and
      // 6, a view halfway between gets 4. A zero range is skipped because it is the divisor.
      if (range != 0.0f)
         setWallEdgeWidth((camera.view.width() - PlanningCamera::kMinimumWidth) / range *
                              (maximumWallEdgeWidth - minimumWallEdgeWidth) +
                          minimumWallEdgeWidth);
   }

   // The world editor moves its own camera: the planning camera neither zooms nor glides under it.
   if (SceneManager::isEditorEnabled() || !Sim::lookupObject("EncounterView"))
      return;

   if (pendingZoomFactor != 0.0f)
   {
      // The zoom centres on the cursor, which needs a view on a canvas. Without one, a positive
      // factor stays pending until a view appears, while a negative one is dropped.
      if (view)
      {
         const Point2I local = view->toLocalPoint(view->getRoot()->getCursorPos());
         camera.zoomAt(Point2F(F32(local.x), F32(local.y)), pendingZoomFactor, false);
         pendingZoomFactor = 0.0f;
      }
      else if (pendingZoomFactor < 0.0f)
         pendingZoomFactor = 0.0f;
   }

   // Repeated on every call that gets this far, so an effect switched on elsewhere is turned off
   // again at the next update.
   if (PostEffect* dof = Sim::lookupObjectOf<PostEffect>("DOFPostEffect"))
      dof->disable();
   if (RenderMotionBlurMgr* blur = Sim::lookupObjectOf<RenderMotionBlurMgr>("MotionBlurMgr"))
      blur->setActiveEffectEnabled(false);

   // The glide must step before the view is applied, or the picture would lag one update behind
   // the camera.
   camera.stepTowardTarget();
   applyPlanningCameraView();
}

void DedavudeZozoroz::applyPlanningCameraView()
{
   MatchFxDisplay& fx = matchFx();
   const Point3F p = fx.camera.worldPosition();
   // Straight down: the view's forward is -z, its up +y of the world.
   MatrixF look;
   look.setColumn(0, Point3F(1.0f, 0.0f, 0.0f));
   look.setColumn(1, Point3F(0.0f, 0.0f, -1.0f));
   look.setColumn(2, Point3F(0.0f, 1.0f, 0.0f));
   look.setPosition(p);

   // The shake position is a world position already.
   const Point2F shakeFrom = cameraShakePosition;
   // Distance weakens the shake: it is at full strength within 100 units of its source, and at 400
   // units a is 4, leaving a quarter.
   const F32 a = std::max(1.0f, (Point2F(p.x, p.y) - shakeFrom).len() * 0.01f);
   const F32 s = cameraShake;
   // Both parts shrink to zero with the shake strength, so a strength of 0 leaves the camera
   // exactly in place.
   fx.shakeOffset = Point3F(std::sin(5.0f * s) * s / a, s > 0.0f ? std::cos(8.43f * s) * s / a : 0.0f, 0.0f);
   MatrixF shake;
   shake.setPosition(fx.shakeOffset);
   // Multiplying the shake on the right puts the offset in the camera's own axes: x moves it
   // sideways, and y moves it along the view direction, which here is the world's height.
   setMatchCameraTransform(fx, look * shake);

   setCameraFovNow(fx.camera.fieldOfView);
   if (GuiPlanCtrl* view = GuiPlanCtrl::current())
   {
      ViewQuery query;
      query.cameraMatrix = fx.cameraTransform;
      query.fov = mDegToRad(fx.camera.fieldOfView);
      // Twice the camera's height keeps the ground in range when zoomed far out: a height of 300
      // uses the floor of 1000, a height of 800 uses 1600.
      query.farPlane = std::max(1000.0f, p.z * 2.0f);
      view->setCamera(query);
   }
}

void DedavudeZozoroz::refreshMissionView(const Point2F& centre)
{
   // A centre that is not finite would spread into the camera rectangle, so the request is
   // ignored.
   if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
      return;
   PlanningCamera& camera = planningCamera();
   Point2F size(camera.view.width(), camera.view.height());
   // With a known view size the rectangle spans one world unit per pixel, which resets the zoom;
   // otherwise the present width and height are kept and just the centre moves.
   if (camera.env.hasExtent())
      size = camera.env.viewExtent;
   const Point2F half = size * 0.5f;
   camera.setRect(centre - half, centre + half);
   applyPlanningCameraView();
}

void DedavudeZozoroz::setCameraViewRect(const Point2F& first, const Point2F& second)
{
   // Sets the rectangle without rebuilding the view transform; that waits for the next
   // applyPlanningCameraView.
   planningCamera().setRect(first, second);
}

void DedavudeZozoroz::setCameraArea(const Point2F& first, const Point2F& second, bool immediate)
{
   const Point2F extent = currentPlanViewExtent();
   // Written as a negated test so that an extent that is not a number is turned away along with a
   // zero one. Both sides are divisors below.
   if (!(extent.x > 0.0f && extent.y > 0.0f))
      return;
   PlanCameraRect area = PlanCameraRect::spanned(first, second);
   if (!Con::readBoolVariable("$inEditor", false))
   {
      GameTrigger* zone = mEncounter ? mEncounter->findTrigger("gameZone") : nullptr;
      if (!zone)
         return;
      const RectF& z = zone->rect;
      // The zone plus 400 units on every side, then widened on one axis to the view's aspect. A
      // 1000 by 1000 zone at (0, 0) gives 1800 by 1800; in a 1600 by 800 view the x range becomes
      // -1300 to 2300, 3600 wide, still centred on 500.
      PlanCameraRect bounds(z.point.x - 400.0f, z.point.y - 400.0f, z.point.x + z.extent.x + 400.0f,
                            z.point.y + z.extent.y + 400.0f);
      const F32 aspect = extent.x / extent.y;
      if (bounds.width() > aspect * bounds.height())
      {
         // The 200 and the 100 cancel out, so c is the middle of the zone.
         const F32 c = z.point.y + (z.extent.y + 200.0f) / 2.0f - 100.0f;
         const F32 half = (extent.y * bounds.width() / extent.x) / 2.0f;
         bounds.minY = c - half;
         bounds.maxY = c + half;
      }
      else
      {
         const F32 c = z.point.x + (z.extent.x + 200.0f) / 2.0f - 100.0f;
         const F32 half = (extent.x * bounds.height() / extent.y) / 2.0f;
         bounds.minX = c - half;
         bounds.maxX = c + half;
      }
      // An area larger than the bounds is refused outright rather than shrunk, and the camera
      // keeps its current target.
      if (area.width() > bounds.width() || area.height() > bounds.height())
         return;
      // Each axis in turn: moved inside the low bound, then its far edge held at the high bound
      // with the other axis following the aspect.
      if (area.minX < bounds.minX)
      {
         const F32 d = bounds.minX - area.minX - 1.0f;
         area.minX += d;
         area.maxX += d;
      }
      if (area.maxX > bounds.maxX)
      {
         // The low edges stay put while the size changes. At aspect 2, an area of x 2000 to 2800
         // and y 0 to 400 against a bound of 2300 becomes 300 wide and 150 high.
         area.maxX = bounds.maxX;
         area.maxY = area.minY + area.width() / aspect;
      }
      if (area.maxX > bounds.maxX)
      {
         const F32 d = area.maxX - bounds.maxX - 1.0f;
         area.minX -= d;
         area.maxX -= d;
         if (area.minX < bounds.minX)
         {
            area.minX = bounds.minX;
            area.maxY = area.minY + area.width() / aspect;
         }
      }
      if (area.minY < bounds.minY)
      {
         const F32 d = bounds.minY - area.minY - 1.0f;
         area.minY += d;
         area.maxY += d;
      }
      if (area.maxY > bounds.maxY)
      {
         area.maxY = bounds.maxY;
         area.maxX = area.minX + area.height() * aspect;
      }
      if (area.maxY > bounds.maxY)
      {
         const F32 d = area.maxY - bounds.maxY - 1.0f;
         area.minY -= d;
         area.maxY -= d;
         if (area.minY < bounds.minY)
         {
            area.minY = bounds.minY;
            area.maxX = area.minX + area.height() * aspect;
         }
      }
   }
   PlanningCamera& camera = planningCamera();
   if (immediate)
   {
      // View and target are set alike and the glide is cancelled, so a glide already under way
      // cannot pull the camera off again. In the other branch just the target changes, and
      // stepTowardTarget closes the gap over later updates.
      camera.moving = false;
      camera.view = camera.target = area;
      camera.followView();
   }
   else
   {
      camera.target = area;
      camera.moving = true;
   }
}

void DedavudeZozoroz::setWallEdgeWidth(F32 width)
{
   // Runs on every planning update while widths scale, so an unchanged width returns at once.
   // Without a turn state the width is not recorded either, so the same value is applied once a
   // turn exists.
   if (width == mWallEdgeWidth || !getTurnState())
      return;
   mWallEdgeWidth = width;
   static const char* const kEdgeMaterials[] = {
       "DefaultWallLowEdgeMaterial",       "DefaultWallLowEdgeMaterial_Fade4",
       "DefaultWallLowEdgeMaterial_Fade3", "DefaultWallLowEdgeMaterial_Fade2",
       "DefaultWallLowEdgeMaterial_Fade1", "DefaultWallLowEdgeMaterial_Fade0",
       "DefaultWallNormalEdgeMaterial"};
   const F32 half = width * 0.5f;
   for (const char* name : kEdgeMaterials)
   {
      Material* material = Sim::lookupObjectOf<Material>(name);
      if (!material)
      {
         MaterialManager::noteMissingMaterial(name);
         continue;
      }
      // Stage 0 is set in every case; stages 1 and 2 follow just where mUseALM is set for them.
      material->mLineWidth[0] = half;
      for (S32 stage = 1; stage <= 2; stage++)
         if (material->mUseALM[stage])
            material->mLineWidth[stage] = half;
   }
}

void DedavudeZozoroz::raiseCameraSignals(F32 timeA, F32 timeB, const Vector<CameraSignalEvent>& signals)
{
   MatchFxDisplay& fx = matchFx();
   const bool planningCamOff = !gUsePlanningCam;
   // A step of more than 1800 in either direction counts as a jump: its signals are dropped, the
   // effect registry is reset, and the ball's last time returns to -1, which means none yet.
   if (std::fabs(timeB - timeA) > 1800.0f)
   {
      if (mEffectRegistry)
         mEffectRegistry->reset(1);
      lastBallOnGroundTime = -1.0f;
      return;
   }
   for (const CameraSignalEvent& signal : signals)
   {
      callCamEvent(getCameraSignalName(signal.type),
                   gameToWorldCoordFrom2D(Point2F(signal.x, signal.y), false), planningCamOff);
      fx.signalsRaised++;
   }
   // The earlier end of the step is compared, so the test also works when time runs backwards.
   // With a last time of 500, a step from 590 to 620 raises nothing, while one from 610 to 640
   // does.
   if (ballOnGround &&
       (lastBallOnGroundTime == -1.0f || std::min(timeA, timeB) > lastBallOnGroundTime + 100.0f))
   {
      callCamEvent("Ball_On_Ground", ballWorldPosition, planningCamOff);
      fx.signalsRaised++;
   }
}

// --- the outcome camera ---------------------------------------------------------------------------

F32 DedavudeZozoroz::getCameraTimeNow() const
{
   if (!mCameraTimeline)
      return 0.0f;
   // Without a camera-time program the shot runs with the outcome playback.
   if (mCameraTimeline->camTimeProgram.empty())
      return outcomePlaybackTime;
   return CameraLine::sampleTimeProgram(mCameraTimeline->camTimeProgram, outcomePlaybackTime);
}

void DedavudeZozoroz::runCameraScriptCalls(F32 from, F32 to)
{
   // The step covers from up to but not including to, so adjoining steps run a call once: a call
   // at 100 is left out of 0 to 100 and runs in 100 to 200. Steps that stand still or go backwards
   // run nothing.
   if (!mCameraTimeline || !(to > from))
      return;
   // A copy: a call may change the camera line's calls.
   const Vector<CameraScriptCall> calls = mCameraTimeline->scriptCalls;
   for (const CameraScriptCall& call : calls)
   {
      // Stopping here relies on the calls being in time order; an earlier call placed after a
      // later one would be missed.
      if (call.time >= to)
         break;
      if (call.time < from || !call.function || !Con::functionExists(call.function))
         continue;
      const char* argv[6] = {call.function};
      // The function gets five arguments whatever the call stored, with empty text in the unused
      // places, so no null reaches the script.
      for (S32 i = 0; i < 5; i++)
         argv[i + 1] = call.arguments[i] ? call.arguments[i] : "";
      Con::executeFunction(6, argv);
   }
}

F32 DedavudeZozoroz::getTimelineTimeNow() const
{
   // This is the dilated outcome clock the unit timelines are sampled with; getCameraTimeNow is a
   // separate clock for the camera line.
   return getDilatedOutcomeTime();
}

void DedavudeZozoroz::applyOutcomeCamera()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   Camera* camera = connection ? dynamic_cast<Camera*>(connection->getViewObject()) : nullptr;
   if (!camera || !mCameraTimeline)
      return;
   CameraLine& line = *mCameraTimeline;
   const F32 t = getCameraTimeNow();
   // Used when the line has no position or target frames: five units up, looking along +y and
   // slightly down.
   Point3F position(0.0f, 0.0f, 5.0f);
   Point3F target(0.0f, 10.0f, 0.0f);
   if (!line.posProgram.empty())
      position = CameraLine::sampleFrames(line.posProgram, t);
   if (!line.targetProgram.empty())
      target = CameraLine::sampleFrames(line.targetProgram, t);
   const F32 roll = line.sampleRoll(t, 0.0f);
   // The line's frames are world coordinates (the camera functions convert when they key them).
   line.applyValuesAt(t);
   camera->placeLookingAt(position, target, roll);
   // Over a local connection the server's camera is placed as well: the control state the server
   // sends its client then agrees with the replay camera instead of taking the view back.
   if (Camera* server = dynamic_cast<Camera*>(camera->serverObject()))
      server->placeLookingAt(position, target, roll);
   // otherCamera may be the very camera placed above, which needs no second placement.
   if (Camera* other = dynamic_cast<Camera*>(otherCamera.get()))
      if (other != camera)
         other->placeLookingAt(position, target, roll);
   MatrixF matrix;
   cameraLookAtTransform(position, target, roll, matrix);
   // Kept on the manager as well as handed to the display, so both hold the same matrix for this
   // frame.
   outcomeCameraMatrix = matrix;
   // The replay camera is the manager's camera while the outcome plays.
   setMatchCameraTransform(matchFx(), matrix);
}

Vector<Point3F> DedavudeZozoroz::collectUnitCameraPoints() const
{
   Vector<Point3F> points;
   TurnState* state = getTurnState();
   if (!state)
      return points;
   const F32 t = getTimelineTimeNow();
   // Units that are null or have no timeline are skipped, so a point's index need not match its
   // unit's. Each point gets a fixed height of 10.
   for (GamePlayer* unit : state->units)
      if (const Timeline* timeline = unit ? getTimelineById(unit->id) : nullptr)
      {
         const Point2F at = timeline->sampleMoveProgram(t, false);
         points.push_back(Point3F(at.x, at.y, 10.0f));
      }
   return points;
}
