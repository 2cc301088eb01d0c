#pragma once

// One edge of a merged wall outline, in game coordinates. The wall clipper makes them; sight and
// movement read them, and the level's lights read them as the edges that block light.

#include "math/mPoint2.h"
#include "platform/types.h"

struct WallLineRecord
{
   Point2F start;
   Point2F end;
   Point2F start2;
   Point2F end2;
   U8 flag = 1;
   /// Set on the edges of low walls: they never shadow a light.
   U8 lowWall = 0;
};

/// The outline edges as the level display and its lights name them.
typedef WallLineRecord OutlineEdge;
