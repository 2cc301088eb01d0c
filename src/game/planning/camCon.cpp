/*
 * Steers the map camera from an eye position and a point it looks at, running one mode per tick.
 * advanceTime rebuilds the view axes, places the camera and passes the time to runMode, which
 * steers freely, plays a prepared path, follows an object or advances a stage of the transitions
 * between city and mission. Moves are prepared by filling posPath, targetPath and timeRemap, after
 * which CCM_CamMove plays them. Preparing a move resets modeAfterMove to free steering, so a
 * caller that wants another follow-up must set it after the start call. Script functions called
 * along the way are skipped when undefined.
 */
#include "game/planning/camCon.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/planning/cityTextBoxes.h"
#include "game/plans/planEditor.h"
#include "game/timeline/ballTrack.h"
#include "game/timeline/easeRemap.h"
#include "game/timeline/floatCurve.h"
#include "game/world/angleGeometry.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameConnection.h"
#include "gui/3d/guiTSControl.h"
#include "math/mRandom.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

IMPLEMENT_CONOBJECT(CamCon);
DefineSimCreateExport(CamCon);
SIM_REF_TYPE(CamCon);

// In game coordinates and shared by all CamCon objects: finishCityToMission stores it, and
// startMissionTransitionOut begins from it.
Point2F CamCon::smMissionViewCentre(0.0f, 0.0f);

namespace
{
/// The step of a move's eased remap, in milliseconds of path time.
constexpr F32 kRemapStep = 5.0f;
/// Objects a view ray of the attract zoom may be blocked by.
constexpr U32 kAttractRayMask = 0x8000000;

/// Calls a script function by name when one is defined; the arguments are texts.
void callScript(const char* name, std::initializer_list<const char*> args = {})
{
   if (!Con::functionExists(name))
      return;
   const char* argv[4] = {name, nullptr, nullptr, nullptr};
   S32 argc = 1;
   // The name takes the first slot, which leaves room for three arguments; further ones are
   // dropped.
   for (const char* arg : args)
      if (argc < 4)
         argv[argc++] = arg;
   Con::executeFunction(argc, argv);
}

/// A unit vector, or the fallback when the vector has no finite length.
Point3F unitOr(const Point3F& v, const Point3F& fallback)
{
   const F32 length = v.len();
   // Written as a negated comparison so that a NaN length takes the fallback too.
   if (!(length > 0.0f) || !std::isfinite(length))
      return fallback;
   return v / length;
}

F32 horizontalDistance(const Point3F& a, const Point3F& b)
{
   return Point2F(a.x - b.x, a.y - b.y).len();
}

BallKeyframe keyAt(F32 time, const Point3F& position)
{
   BallKeyframe key;
   key.time = time;
   key.position = position;
   return key;
}

/// Whether a view planGui's snapshot is still to be taken; without the control nothing waits.
bool snapshotPending()
{
   GuiTSCtrl* view = Sim::lookupObjectOf<GuiTSCtrl>("planGui");
   return view && view->isSnapshotPending();
}

bool finitePoint(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
} // namespace

CamCon::CamCon()
{
   Con::writeVariable("waitAfterLoadToStartCityMissionTrans", "2000");
   Con::writeVariable("CCM_UserFreeCamera", "0");
   Con::writeVariable("CCM_Trans_Stage2", "4");
}

CamCon::~CamCon() = default;

// Interpolates linearly between neighbouring keys, which must be sorted by time. Times outside the
// path give its first or last position. With keys x = 0 at 0 and x = 10 at 200, time 50 gives f =
// 0.25 and x = 2.5.
Point3F CamCon::samplePath(const Vector<BallKeyframe>& path, F32 time)
{
   if (path.empty())
      return Point3F(0.0f, 0.0f, 0.0f);
   if (time <= path.first().time)
      return path.first().position;
   if (time >= path.last().time)
      return path.last().position;
   for (U32 i = 0; i + 1 < path.size(); i++)
   {
      const BallKeyframe& a = path[i];
      const BallKeyframe& b = path[i + 1];
      if (time >= a.time && time <= b.time)
      {
         const F32 span = b.time - a.time;
         // Two keys at the same time would divide by zero; the later one is taken.
         const F32 f = span > 0.0f ? (time - a.time) / span : 1.0f;
         return a.position + (b.position - a.position) * f;
      }
   }
   return path.last().position;
}

// Milliseconds for a move: 50 plus a share of the rate that is full from 1000 units on. A distance
// of 500 at rate 1200 gives 50 + 600 = 650.
F32 CamCon::autoDuration(F32 distance, F32 rate)
{
   F32 f = distance / 1000.0f;
   if (!(f > 0.0f))
      f = 0.0f;
   else if (f > 1.0f)
      f = 1.0f;
   return 50.0f + rate * f;
}

// A value of -1 means not given. An explicit D is returned as it is, and M and R then have no
// effect; otherwise M is the lower bound of the computed duration, and the distance is taken from
// the current eye position.
F32 CamCon::moveDuration(const Point3F& P, F32 D, F32 M, F32 R) const
{
   if (R == -1.0f)
      R = 1200.0f;
   if (D == -1.0f)
   {
      D = autoDuration((P - pos).len(), R);
      if (M != -1.0f && M > D)
         D = M;
   }
   return D;
}

void CamCon::finishMoveSetup(const Point3F& P, const Point3F& T, F32 D, bool gentle)
{
   finalPos = P;
   finalTarget = T;
   useTimeRemap = 1;
   // The profile climbs from 0.05 to 1 over the first tenth of the move and falls back over the
   // last; a gentle move uses a fifth at either end.
   const F32 a = gentle ? 0.2f : 0.1f;
   FloatCurve profile;
   profile.addKey(0.0f, 0.05f);
   profile.addKey(a, 1.0f);
   profile.addKey(1.0f - a, 1.0f);
   profile.addKey(1.0f, 0.05f);
   timeRemap.clear();
   buildEaseRemap(timeRemap, profile, 0.0f, D, kRemapStep);
   // runMove compares this with the elapsed time, so the end is read from the remap's last key and
   // not from D, which is the length in path time.
   moveEndTime = timeRemap.empty() ? 0.0f : timeRemap.last().time;
   moveElapsed = 0.0f;
   mode = CCM_CamMove;
   // Only a default: the transition stages overwrite it once the start function has returned.
   modeAfterMove = CCM_UserFreeCamera;
}

// Both paths get two keys at the same times, so eye and target travel in straight lines and in
// step from where they are now.
void CamCon::startMove(const Point3F& P, const Point3F& T, F32 D, F32 M, F32 R, bool gentle)
{
   D = moveDuration(P, D, M, R);
   posPath.clear();
   targetPath.clear();
   BallKeyTrack::insertSorted(posPath, keyAt(0.0f, pos));
   BallKeyTrack::insertSorted(posPath, keyAt(D, P));
   BallKeyTrack::insertSorted(targetPath, keyAt(0.0f, target));
   BallKeyTrack::insertSorted(targetPath, keyAt(D, T));
   finishMoveSetup(P, T, D, gentle);
}

// Swings the eye around the moving target instead of cutting across: heading, horizontal distance
// and height offset are each interpolated and added to the target's position at that time.
void CamCon::startOrbitMove(const Point3F& P, const Point3F& T, F32 D, F32 M, F32 R)
{
   D = moveDuration(P, D, M, R);
   targetPath.clear();
   BallKeyTrack::insertSorted(targetPath, keyAt(0.0f, target));
   BallKeyTrack::insertSorted(targetPath, keyAt(D, T));
   const Point3F from = pos - target;
   const Point3F to = P - T;
   const F32 h0 = GameMath::headingOf(Point2F(from.x, from.y));
   const F32 h1 = GameMath::headingOf(Point2F(to.x, to.y));
   F32 turn = h1 - h0;
   // Picks the shorter way round: from heading 170 to -170 the difference of -340 becomes a turn
   // of 20.
   while (turn > 180.0f)
      turn -= 360.0f;
   while (turn < -180.0f)
      turn += 360.0f;
   const F32 d0 = Point2F(from.x, from.y).len();
   const F32 d1 = Point2F(to.x, to.y).len();
   posPath.clear();
   // A key every 32 ms approximates the arc by short straight pieces. targetPath must be complete
   // by now, as each key samples it.
   for (F32 k = 0.0f; k < D; k += 32.0f)
   {
      const F32 f = k / D;
      F32 heading = h0 + turn * f;
      // Brings the heading back into -180 to 180 after the turn is added: 185 becomes -175.
      if (heading > 180.0f)
         heading -= 360.0f;
      else if (heading < -180.0f)
         heading += 360.0f;
      const Point2F direction = GameMath::headingToDirection(heading);
      const F32 reach = d0 + (d1 - d0) * f;
      const Point3F centre = samplePath(targetPath, k);
      const Point3F at(centre.x + direction.x * reach, centre.y + direction.y * reach,
                       centre.z + from.z + (to.z - from.z) * f);
      BallKeyTrack::insertSorted(posPath, keyAt(k, at));
   }
   // The steps of 32 need not hit D, so the end gets its own key exactly at P.
   BallKeyTrack::insertSorted(posPath, keyAt(D, P));
   finishMoveSetup(P, T, D, false);
}

void CamCon::resetView()
{
   target.set(0.0f, 0.0f, 0.0f);
   pos.set(0.0f, 100.0f, 300.0f);
}

// Moves the eye by the same amount as the target, height included, so the viewing angle and
// distance stay. With the target at (10, 10, 5) and the eye at (10, 110, 305), looking at (0, 0)
// puts the eye at (0, 100, 300).
void CamCon::lookAt2DPos(F32 x, F32 y)
{
   const Point3F old = target;
   target.set(x, y, 0.0f);
   pos.x += target.x - old.x;
   pos.y += target.y - old.y;
   pos.z -= old.z;
}

void CamCon::hookCameraMove(F32 dx, F32 dy)
{
   pos.x += dx;
   pos.y += dy;
   target.x += dx;
   target.y += dy;
}

// Shifts the eye along the axes of the last computeBasis, then pulls it back to its former
// distance from the target, so the eye circles the target without zooming.
void CamCon::tiltCameraMove(F32 side, F32 up)
{
   const F32 c = (target - pos).len();
   Point3F moved = pos + camRight * side;
   // Within 5 units of the vertical computeBasis switches to fixed top-down axes, so the up part
   // is left out there.
   if (horizontalDistance(moved, target) > 5.0f)
      moved -= camUp * up;
   if (moved.z < 20.0f)
      moved.z = 20.0f;
   const Point3F toTarget = target - moved;
   const F32 length = toTarget.len();
   // At the target (or with a broken basis) there is no direction to keep the distance along.
   if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(c))
      return;
   const Point3F result = target - toTarget * (c / length);
   if (finitePoint(result))
      pos = result;
}

// Moves to a randomly chosen viewpoint around the given place, looking at three quarters of its
// height. The current view is saved first, since startPullBack rebuilds its offset from it. When
// no candidate passes, no move starts.
void CamCon::doAttractZoom(F32 x, F32 y, F32 z)
{
   savedPos = pos;
   savedTarget = target;
   const Point3F T(x, y, 0.75f * z);
   const Point3F f = unitOr(target - pos, Point3F(0.0f, 0.0f, -1.0f));
   // Straight above the target the view has no heading: the top-down basis's up serves.
   const Point3F g = unitOr(Point3F(f.x, f.y, 0.0f), Point3F(0.0f, 1.0f, 0.0f));

   struct Layout
   {
      F32 back;
      F32 up;
      F32 sign;
   };
   static const Layout kShuffled[9] = {{200, 150, 1},  {150, 150, 1},  {100, 150, 1},
                                       {200, 120, 1},  {150, 120, 1},  {100, 120, 1},
                                       {200, 100, -1}, {150, 100, -1}, {100, 100, -1}};
   MRandomLCG& random = planningRandom();
   auto draw = [&random](S32 low, S32 high) { return randomValueToRange(random.next31(), low, high); };
   auto candidate = [&](const Layout& layout)
   {
      // The sideways offset has a random size, while the layout's sign fixes its side: the layouts
      // 100 up and the fallbacks go against camRight, the others along it.
      const F32 s = layout.sign * F32(std::abs(draw(-50, 50)));
      return T - g * layout.back + camRight * s + Point3F(0.0f, 0.0f, layout.up);
   };
   Vector<Point3F> built;
   for (const Layout& layout : kShuffled)
      built.push_back(candidate(layout));
   Vector<Point3F> candidates;
   // Shuffles by drawing a random remaining entry until none is left, so the first candidate that
   // passes differs from call to call.
   while (!built.empty())
   {
      const U32 pick = U32(draw(0, S32(built.size()) - 1));
      candidates.push_back(built[pick]);
      built.erase(pick);
   }
   for (int i = 0; i < 3; i++)
      candidates.push_back(candidate({20, 200, -1}));

   SceneContainer& container = SceneContainer::global();
   RayHitInfo hit;
   // What the present view ray hits is the reference: a candidate may hit nothing or this same
   // object, but no other.
   SceneObject* seen = container.traceRay(pos, T, kAttractRayMask, &hit) ? hit.object : nullptr;
   for (U32 i = 0; i < candidates.size(); i++)
   {
      const Point3F& c = candidates[i];
      if (c.z < 20.0f)
         continue;
      RayHitInfo view;
      // Only indices 0 to 9, the nine shuffled spots and the first fallback, need a free view. The
      // last two fallbacks are accepted on height alone.
      if (i < 10 && container.traceRay(c, T, kAttractRayMask, &view) && view.object != seen)
         continue;
      startMove(c, T, -1.0f, -1.0f, 3000.0f, true);
      return;
   }
}

void CamCon::startMissionTransitionIn(F32 x, F32 y)
{
   gTempDisableLockCamera = true;
   // The eye ends 1 unit off the vertical, which leaves the orbit a heading to turn to. Rate 0
   // yields only 50 ms, so the minimum of 1000 decides the duration.
   startOrbitMove(Point3F(x, y - 1.0f, 190.0f), Point3F(x, y, 0.0f), -1.0f, 1000.0f, 0.0f);
   modeAfterMove = CCM_Trans_Stage1;
}

void CamCon::startMissionTransitionOut()
{
   gTempDisableLockCamera = true;
   const Point3F W = gameToWorldCoordFrom2D(smMissionViewCentre, true);
   pos = W;
   target.set(W.x, W.y, 0.0f);
   mode = CCM_TransOut_Stage1;
}

// A name that is not found changes neither the mode nor the object tracked so far.
bool CamCon::trackObject(const char* name)
{
   SceneObject* object = Sim::lookupObjectOf<SceneObject>(name);
   if (!object)
   {
      Con::normalPrintf("trackObject could not find object %s", name);
      return false;
   }
   trackedObject = object;
   mode = CCM_TrackObject;
   return true;
}

void CamCon::clearTrackObject()
{
   trackedObject = nullptr;
   // Another mode, such as a running move or transition stage, is not interrupted.
   if (mode == CCM_TrackObject)
      mode = CCM_UserFreeCamera;
}

// Near the vertical the horizontal part of the view direction is too short to give a steady right
// axis, so fixed top-down axes are used. Otherwise camRight is kept horizontal, and camUp follows
// from the other two, which must be set first.
void CamCon::computeBasis()
{
   if (horizontalDistance(pos, target) < 5.0f)
   {
      camUp.set(0.0f, 1.0f, 0.0f);
      camRight.set(1.0f, 0.0f, 0.0f);
      camBack.set(0.0f, 0.0f, 1.0f);
      return;
   }
   const Point3F f = unitOr(target - pos, Point3F(0.0f, 0.0f, -1.0f));
   camBack = -f;
   camRight = unitOr(Point3F(-f.y, f.x, 0.0f), Point3F(1.0f, 0.0f, 0.0f));
   camUp = unitOr(mCross(camBack, camRight), Point3F(0.0f, 1.0f, 0.0f));
}

// Does nothing without a view camera, which advanceTime sets only for the length of a tick, or
// when a coordinate is not finite.
void CamCon::applyCamera(const Point3F& eye, const Point3F& at)
{
   if (mViewCamera && finitePoint(eye) && finitePoint(at))
      mViewCamera->placeLookingAt(eye, at, 0.0f);
}

// Velocities are in units per second. The result tells advanceTime whether the view moved and the
// city texts have to follow.
bool CamCon::runFreeCamera(F32 dt)
{
   bool moved = false;
   // The axes are flattened so that panning keeps its speed and height however far the view is
   // tilted.
   const Point3F r = unitOr(Point3F(camRight.x, camRight.y, 0.0f), Point3F(1.0f, 0.0f, 0.0f));
   const Point3F u = unitOr(Point3F(camUp.x, camUp.y, 0.0f), Point3F(0.0f, 1.0f, 0.0f));
   const Point3F offset = pos - target;
   if (xVel != 0.0f)
   {
      target -= r * (xVel * dt);
      moved = true;
   }
   if (yVel != 0.0f)
   {
      target -= u * (yVel * dt);
      moved = true;
   }
   // Carries the eye along with the target, so panning changes neither angle nor distance.
   pos = target + offset;
   if (zVel != 0.0f)
   {
      // Zooming in stops below a height of 180 and zooming out above 1500. Only the direction
      // leading further out of range is blocked, so the eye can always come back.
      if ((pos.z < 180.0f && zVel < 0.0f) || (pos.z > 1500.0f && zVel > 0.0f))
         zVel = 0.0f;
      else
      {
         pos += camBack * (zVel * dt);
         moved = true;
      }
   }
   lastPos = pos;
   lastTarget = target;
   applyCamera(pos, target);
   return moved;
}

// During the move only lastPos and lastTarget advance; pos and target keep the starting view until
// the end.
void CamCon::runMove(F32 dtMs)
{
   moveElapsed += dtMs;
   const F32 pathTime = useTimeRemap ? CameraLine::sampleTimeProgram(timeRemap, moveElapsed) : moveElapsed;
   lastPos = samplePath(posPath, pathTime);
   lastTarget = samplePath(targetPath, pathTime);
   applyCamera(lastPos, lastTarget);
   if (moveEndTime > 0.0f && moveEndTime <= moveElapsed)
   {
      // Takes over the exact destination, so no sampling error is carried into the next mode.
      pos = finalPos;
      target = finalTarget;
      mode = modeAfterMove;
      // Moves that lead into a transition stage end without telling the scripts.
      if (mode == CCM_UserFreeCamera)
         callScript("onMapCameraFinishedZooming");
   }
}

void CamCon::waitThen(S32 milliseconds, S32 next)
{
   mode = CCM_Wait;
   modeAfterWait = next;
   waitRemaining = milliseconds;
}

void CamCon::finishCityToMission()
{
   Con::normalPrintf("CCM_Trans_Stage7");
   smMissionViewCentre = worldToGameCoord(pos, true);
   gTempDisableLockCamera = false;
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
      manager->refreshMissionView(smMissionViewCentre);
   callScript("onFinishedCityToMissionTransition");
   // Set after the script call, so free steering follows whatever mode the script may have chosen.
   mode = CCM_UserFreeCamera;
   gDuringTrans = false;
}

void CamCon::startPullBack()
{
   // A saved target at the origin counts as nothing saved. The fallback offset is the one
   // resetView uses; otherwise the view keeps the angle and distance it had before the attract
   // zoom.
   const bool saved = savedTarget.x != 0.0f || savedTarget.y != 0.0f || savedTarget.z != 0.0f;
   const Point3F P = saved ? savedPos - savedTarget + target : target + Point3F(0.0f, 100.0f, 300.0f);
   startMove(P, target, 500.0f, -1.0f, -1.0f, false);
   modeAfterMove = CCM_TransOut_Stage4;
}

// Runs one step of the current mode and returns true when the city texts must be laid out again,
// which only free steering and moves ask for.
bool CamCon::runMode(F32 dt)
{
   const F32 dtMs = 1000.0f * dt;
   switch (mode)
   {
   case CCM_UserFreeCamera:
      return runFreeCamera(dt);
   case CCM_CamMove:
      runMove(dtMs);
      return true;
   // Does not advance by itself: the script function is called every tick until the mode is
   // changed elsewhere.
   case CCM_Trans_Stage1:
      gDuringTrans = true;
      callScript("onCamMovedForCityMissionTransitionStage1");
      return false;
   case CCM_Trans_Stage2:
      callScript("saveFrameAndTransitionOverXMS", {"800"});
      mode = CCM_Trans_Stage3;
      return false;
   case CCM_Trans_Stage3:
      // Holds the stage until the frame has been taken; otherwise the scene change below could
      // already show in it.
      if (snapshotPending())
         return false;
      callScript("moveMissionToCityLocation");
      waitThen(1600, CCM_Trans_Stage4);
      return false;
   case CCM_Trans_Stage4:
      // Drops straight down over the target to a height of 16 in an explicit 1550 ms of path time.
      startMove(Point3F(target.x, target.y, 16.0f), target, 1550.0f, -1.0f, -1.0f, false);
      modeAfterMove = CCM_Trans_Stage5;
      callScript("lerpCitySfxHook");
      return false;
   case CCM_Trans_Stage5:
      callScript("saveFrameAndTransitionOverXMS", {"800"});
      mode = CCM_Trans_Stage6;
      return false;
   case CCM_Trans_Stage6:
      if (snapshotPending())
         return false;
      callScript("hideCity");
      waitThen(800, CCM_Trans_Stage7);
      return false;
   case CCM_Trans_Stage7:
      finishCityToMission();
      return false;
   case CCM_TransOut_Stage1:
      gDuringTrans = true;
      callScript("saveFrameAndTransitionOverXMS", {"350"});
      mode = CCM_TransOut_Stage2;
      return false;
   case CCM_TransOut_Stage2:
      if (snapshotPending())
         return false;
      callScript("missionTransOutSnapshot1");
      waitThen(350, CCM_TransOut_Stage3);
      return false;
   case CCM_TransOut_Stage3:
      startPullBack();
      return false;
   case CCM_TransOut_Stage4:
      callScript("saveFrameAndTransitionOverXMS", {"350"});
      mode = CCM_TransOut_Stage5;
      return false;
   case CCM_TransOut_Stage5:
      if (snapshotPending())
         return false;
      callScript("missionTransOutSnapshot2");
      waitThen(350, CCM_TransOut_Stage6);
      return false;
   case CCM_TransOut_Stage6:
      gTempDisableLockCamera = false;
      callScript("onFinishedMissionToCityTransition");
      mode = CCM_UserFreeCamera;
      gDuringTrans = false;
      return false;
   case CCM_Wait:
      // The fraction is cut off each tick: 800 less 16.7 leaves 783, so a wait can end slightly
      // early.
      waitRemaining = S32(F32(waitRemaining) - dtMs);
      if (waitRemaining <= 0)
         mode = modeAfterWait;
      return false;
   case CCM_TrackObject:
      // Moves target and eye together, so the user's angle and distance are kept. While the object
      // is null the view stays where it was.
      if (SceneObject* object = trackedObject)
      {
         const Point3F offset = pos - target;
         target = object->transformPosition();
         pos = target + offset;
         lastPos = pos;
         lastTarget = target;
      }
      return false;
   default:
      return false;
   }
}

// Moves, waits and transitions stand still while the camera is not under this object's control,
// the editor is on or there is no view object.
void CamCon::advanceTime(F32 seconds)
{
   if (!gCamConControllingCamera || SceneManager::isEditorEnabled())
      return;
   GameConnection* connection = GameConnection::getConnectionToServer();
   GameBase* view = connection ? connection->getViewObject() : nullptr;
   if (!view)
      return;
   // Null when the view object is not a Camera; the modes still run then, only without placing
   // anything.
   mViewCamera = dynamic_cast<Camera*>(view);
   computeBasis();
   // Stages, waits and tracking place no camera themselves and rely on this call, so a tracked
   // object's new position shows one tick later. Free steering and moves place it again below.
   applyCamera(pos, target);
   const bool followTexts = runMode(seconds);
   // Cleared so that no pointer to the view object is kept between ticks.
   mViewCamera = nullptr;
   if (followTexts && !cityTextDisabled)
   {
      callScript("removeCityTextBoxes");
      CityText::runPass();
   }
}
