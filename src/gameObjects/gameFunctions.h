#pragma once

// The globals the game objects, the game's 3D views and the scripts share (the "3D" module): the
// camera's field of view and its zoom, the type-mask constants ("$TypeMasks::...") and the
// container search of scripts. The field of view moves towards its target at the zoom speed
// (milliseconds per 90 degrees) on the virtual clock each time a view asks for the camera, and
// is handed to the control object of the connection to the server. Main thread only.

#include "platform/types.h"

class MatrixF;
class Point3F;

namespace GameFunctions
{
/// Degrees; the range every field of view is clamped to.
const F32 MinFov = 1.0f;
const F32 MaxFov = 179.0f;
const S32 MaxZoomSpeed = 2000;

F32 cameraFov();
F32 targetCameraFov();
S32 cameraZoomSpeed();
/// What "setFov", "setDefaultFov" and "setZoomSpeed" do.
void setTargetFov(F32 degrees);
void setDefaultFov(F32 degrees);
void setZoomSpeed(S32 milliseconds);
} // namespace GameFunctions

/// One zoom step (the game view calls it each time it asks for the camera).
void stepCameraZoom();
/// Current and target field of view at once (a changed control-object FOV, replays).
void setCameraFovNow(F32 degrees);
/// The connection's camera transform and the velocity of its view object; false without a
/// connection to the server or a view object.
bool cameraTransformAndVelocity(MatrixF* transform, Point3F* velocity);
