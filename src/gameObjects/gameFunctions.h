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

/// The type masks of the game's world render and of its minimap render.
const U32 WorldViewTypeMask = 0x04000ED6;
const U32 MinimapViewTypeMask = 0x10000000;
/// Renders the client scene for the device's current view, with the match's overlays first; the
/// minimap render instead while "$forceMinimapRender" is set; nothing once a shutdown was asked for.
void renderWorldView();
/// The same for the objects flagged minimap-renderable.
void renderMinimapView();
/// Set by the game: draws the match manager's own overlays for a render mask before the scene.
extern void (*gDrawMatchOverlaysHook)(U32 typeMask);
/// Set by the game: zeroes its per-frame render counters before each world or minimap render
/// (every counter), and clears the first of them again once the scene is drawn (firstOnly).
extern void (*gResetRenderCountersHook)(bool firstOnly);
