#pragma once

// The replay camera against the play: whether its path comes too close to a unit or looks through a
// wall from low down, a blunt repair that lifts it, and the point it focuses on (the ball, or the
// unit carrying it), and the walls the display leaves out in front of a low camera. All on the match
// manager's camera timeline and play timelines.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "platform/types.h"

class WallBase;

/// The ball at t in game coordinates (z 0), or its carrier's move-program position (z 10); the
/// holder's id (-1 for nobody) on request.
Point3F cameraFocusPointAt(F32 t, S32* holder = nullptr);
/// The unit's move-program position at t with z 10; (0, 0, 10) for a unit without a timeline.
Point3F unitMovePositionAt(F32 t, S32 unitId, bool skipLoco);
/// Every 50 ms of playback from t0 to t1: a unit within 15 game units of the camera's ground
/// point, or, below height 3, a wall between the camera and the focus point (low walls only below
/// height 2).
bool cameraCollides(F32 t0, F32 t1);
/// When the path collides: raises every position by 5 and aims every target at the ball's start.
void liftCameraOutOfCollisions();
/// Every 50 ms of the position frames, while the camera is below height 3: flags the encounter's
/// walls matching the walls within 40 game units ahead of it (low walls only below height 2) as
/// hidden from the camera. Nothing is shown again.
void hideBlocksInFrontOfCamera();
/// Clears the camera-hidden flag of every wall of the encounter.
void unhideAllBlocks();
/// The box centres of the encounter's walls the replay camera hid, in wall order. The walls drawn
/// are the running turn's copies of them, matched by centre.
void cameraHiddenWallCentres(Vector<Point2F>& centres);
/// Whether the drawn wall is flagged itself or is the copy of a flagged one (its centre is listed).
bool isCameraHiddenWall(const WallBase& wall, const Vector<Point2F>& hiddenCentres);
/// The playback speed of the ball carrier's animation at an outcome time; -1 without a carrier or
/// its timeline.
F32 speedOfFocusPlayerAtTime(F32 outcomeTime);
