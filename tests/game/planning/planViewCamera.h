#pragma once

// A plan view's fixed camera for tests: straight down over a game point, at the game units one
// pixel covers, and the canvas point over a game point for a 400 x 400 view at the canvas's corner.

#include "gui/3d/guiTSControl.h"

#include <cmath>

namespace PlanViewTest
{
/// The camera over the game point; 'zoneBottom' is the game zone's bottom edge (its top plus its
/// height), where the world's y axis starts.
inline ViewQuery topDownCamera(const Point2F& centre, F32 unitsPerPixel, F32 zoneBottom)
{
   ViewQuery query;
   query.ortho = true;
   query.fov = 200.0f * unitsPerPixel * 0.1f;
   query.nearPlane = 0.1f;
   query.farPlane = 1000.0f;
   MatrixF camera;
   camera.setColumn(0, Point3F(1, 0, 0));
   camera.setColumn(1, Point3F(0, 0, -1));
   camera.setColumn(2, Point3F(0, 1, 0));
   camera.setPosition(Point3F(centre.x * 0.1f, (zoneBottom - centre.y) * 0.1f, 50.0f));
   query.cameraMatrix = camera;
   return query;
}

/// The canvas point over the game point under topDownCamera(centre, unitsPerPixel, ...).
inline Point2I pixelOf(const Point2F& game, const Point2F& centre, F32 unitsPerPixel)
{
   return Point2I(S32(std::lround(200.0f + (game.x - centre.x) / unitsPerPixel)),
                  S32(std::lround(200.0f + (game.y - centre.y) / unitsPerPixel)));
}
} // namespace PlanViewTest
