#pragma once

// Game coordinates are flat game units with y growing down the map; the engine's world is z-up
// with one engine unit for ten game units. The flip uses the match manager's game zone (read at
// every call); an encounter can also be drawn shifted and scaled (the render offset and scale).

#include "math/mPoint2.h"
#include "math/mPoint3.h"

class MatrixF;

Point2F gameToWorldCoord2D(Point2F p, bool rendered);
Point3F gameToWorldCoord(Point3F p, bool rendered);
Point3F gameToWorldCoordFrom2D(Point2F p, bool rendered);
Point2F worldToGameCoord2D(Point2F p, bool rendered);
Point3F worldToGameCoord3D(Point3F p, bool rendered);
Point2F worldToGameCoord(Point3F p, bool rendered);
Point3F worldToGameVector(Point3F v, bool rendered);
Point3F getEncounterRenderScale();
void getEncounterRenderOffsetAndScale(Point3F& offset, Point3F& scale);
/// Stores the offset and scale; zone displays are rebuilt at the new place.
void applyEncounterRenderOffset(const Point3F& offset, const Point3F& scale);
/// A placement (render scale and offset) times a lift of 'z' along its z: copies of a surface
/// drawn above it stay with it wherever the placement puts it.
MatrixF raisedPlacement(const MatrixF& placement, F32 z);

/// Right, forward and up of a camera looking along 'forward', rolled by 'roll' radians.
void cameraBasisFromDirection(const Point3F& forward, F32 roll, Point3F& right, Point3F& forwardOut,
                              Point3F& up);
/// Fills the matrix of a camera at 'eye' looking at 'target'; leaves it alone for bad input.
void cameraLookAtTransform(const Point3F& eye, const Point3F& target, F32 roll, MatrixF& matrix);
