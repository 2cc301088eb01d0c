#pragma once

// Plain value types of the graphics device layer.

#include "math/mPoint2.h"
#include "platform/types.h"

/// A video mode: resolution, colour depth, refresh rate, full-screen flag and antialiasing level.
struct GFXVideoMode
{
   Point2I resolution = Point2I(800, 600);
   U32 bitDepth = 32;
   U32 refreshRate = 60;
   bool fullScreen = false;
   bool wideScreen = false;
   U32 antialiasLevel = 0;
};
