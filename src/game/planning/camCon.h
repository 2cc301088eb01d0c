#pragma once

// CamCon: the map screen's camera. Every frame it places the client's view camera to look from
// `pos` at `target`; scripts pan and zoom it with speeds, start eased keyed moves, let it follow an
// object, and run the two staged transitions between the city map and a mission, in which it calls
// script functions stage by stage. Its random draws come from the planning screen's generator.
// Main thread only.

#include "console/simObject.h"
#include "core/util/tickable.h"
#include "core/util/vector.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/timelineRecords.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

class SceneObject;

enum CamConMode : S32
{
   CCM_UserFreeCamera = 0,
   CCM_CamMove = 1,
   CCM_Trans_Stage1 = 3,
   CCM_Trans_Stage2 = 4,
   CCM_Trans_Stage3 = 5,
   CCM_Trans_Stage4 = 6,
   CCM_Trans_Stage5 = 7,
   CCM_Trans_Stage6 = 8,
   CCM_Trans_Stage7 = 9,
   CCM_TransOut_Stage1 = 11,
   CCM_TransOut_Stage2 = 12,
   CCM_TransOut_Stage3 = 13,
   CCM_TransOut_Stage4 = 14,
   CCM_TransOut_Stage5 = 15,
   CCM_TransOut_Stage6 = 16,
   CCM_Wait = 17,
   CCM_TrackObject = 18,
};

class CamCon : public SimObject, public ITickable
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(CamCon);

   CamCon();
   ~CamCon() override;

   void interpolateTick(F32) override {}
   void processTick() override {}
   /// One frame: the camera basis, the view camera placed, the mode run.
   void advanceTime(F32 seconds) override;

   /// A move from the current position and target to P and T over D ms (-1: 50 + R x the travel
   /// mapped from 0..1000 to 0..1; R -1 reads 1200), at least M ms when M is not -1, eased by the
   /// steep or the gentle profile. Mode becomes CCM_CamMove with CCM_UserFreeCamera after it.
   void startMove(const Point3F& P, const Point3F& T, F32 D, F32 M, F32 R, bool gentle);
   /// As startMove with the steep profile, the position swinging round the target: heading,
   /// horizontal distance and height of the offset blend from the current one to the end's.
   void startOrbitMove(const Point3F& P, const Point3F& T, F32 D, F32 M, F32 R);

   void resetView();
   void lookAt2DPos(F32 x, F32 y);
   void hookCameraMove(F32 dx, F32 dy);
   /// Orbits the position about the target keeping its distance; nothing at the target itself.
   void tiltCameraMove(F32 side, F32 up);
   /// Saves the view and moves to the first candidate view of the point that sees it unblocked.
   void doAttractZoom(F32 x, F32 y, F32 z);
   void startMissionTransitionIn(F32 x, F32 y);
   void startMissionTransitionOut();
   /// False, with the console line, when no scene object has that name or id.
   bool trackObject(const char* name);
   void clearTrackObject();

   /// The path position at a path time (linear, clamped at the ends).
   static Point3F samplePath(const Vector<BallKeyframe>& path, F32 time);
   /// The duration of an automatic move of that length at the timing rate.
   static F32 autoDuration(F32 distance, F32 rate);

   /// The mission view's centre in game coordinates, shared by the transitions.
   static Point2F smMissionViewCentre;

   S32 mode = CCM_UserFreeCamera;
   Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F target = Point3F(0.0f, 0.0f, 0.0f);
   Point3F savedPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F savedTarget = Point3F(0.0f, 0.0f, 0.0f);
   Point3F lastPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F lastTarget = Point3F(0.0f, 0.0f, 0.0f);
   F32 xVel = 0.0f;
   F32 yVel = 0.0f;
   F32 zVel = 0.0f;
   SimObjectPtr<SceneObject> trackedObject;
   Point3F camUp = Point3F(0.0f, 1.0f, 0.0f);
   Point3F camRight = Point3F(1.0f, 0.0f, 0.0f);
   Point3F camBack = Point3F(0.0f, 0.0f, 1.0f);
   Vector<BallKeyframe> targetPath;
   Vector<BallKeyframe> posPath;
   Vector<TimeProgramEntry> timeRemap;
   U8 useTimeRemap = 0;
   Point3F finalPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F finalTarget = Point3F(0.0f, 0.0f, 0.0f);
   S32 modeAfterMove = CCM_UserFreeCamera;
   F32 moveEndTime = 0.0f;
   F32 moveElapsed = 0.0f;
   S32 waitRemaining = 0;
   S32 modeAfterWait = CCM_UserFreeCamera;

private:
   void computeBasis();
   void applyCamera(const Point3F& eye, const Point3F& at);
   /// True when the frame moved the camera.
   bool runFreeCamera(F32 dt);
   void runMove(F32 dtMs);
   /// Runs the mode; true when the city texts follow the frame.
   bool runMode(F32 dt);
   void waitThen(S32 milliseconds, S32 next);
   void finishCityToMission();
   void startPullBack();
   /// Eased timing, end time and mode of a move whose paths are set.
   void finishMoveSetup(const Point3F& P, const Point3F& T, F32 D, bool gentle);
   F32 moveDuration(const Point3F& P, F32 D, F32 M, F32 R) const;

   class Camera* mViewCamera = nullptr;
};
