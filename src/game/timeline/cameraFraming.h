#pragma once

// Framing for the replay camera: the field of view that shows a set of points from an eye, the
// centre of a group as the camera sees it, and the console functions that key the camera line's
// field of view and target from them.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "platform/types.h"

/// The plan view's size, whose width over height is the camera's aspect (set by the plan view, and
/// by tests). Without one the aspect is the viewport's of the first awake 3D view that has drawn,
/// and 1 without such a view.
void setPlanViewExtent(const Point2F& extent);
Point2F planViewExtent();
F32 planViewAspect();

/// The field of view (degrees) that shows every point in front of the eye.
F32 fovToCover(const Point3F& eye, const Point3F& right, const Point3F& up, const Point3F& forward,
               F32 aspect, const Vector<Point3F>& points);
/// The same from an eye looking at a point without roll.
F32 fovFromEyeToPoint(const Point3F& eye, const Point3F& at, F32 aspect, const Vector<Point3F>& points);
/// The centre of the points as seen from a viewpoint (x and y; z 0): the midpoint of the points
/// furthest round on either side of the heading to their box centre. A side without a point keeps
/// the origin; 'bothSides', when given, tells whether each side had one.
Point3F angularCentre(const Point3F& viewpoint, const Vector<Point3F>& points, bool* bothSides = nullptr);

class Camera;
/// Frames a group of points (game coordinates, z in game units) from the camera position P: with
/// 'aim' the target C becomes the point between the outermost points on either side, otherwise C
/// stays; the camera then backs off along C-P until every point fits a 115 degree view, keeping its
/// rotation, and turns to look at C.
void frameCameraOnGroup(Camera* camera, const Point3F& cameraPosition, Vector<Point3F>& points, bool aim,
                        Point3F& target);
