#pragma once

// Filling zones of the level from template encounters: where a window of the target's size is cut
// out of a template, and how a template's "select" zone is aligned inside the target.

#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class Encounter;
class GameTrigger;

namespace LevelGen
{
/// How a window search runs: the number of tries (fractional: tries run while it exceeds the try
/// index), the middle-row flag and the move the measurements use.
struct WindowSearch
{
   F32 tries = 1.0f;
   bool row = false;
   bool rotate = false;
   F32 angle = 0.0f;
   Point2F pivot;
};

/// The tries a search makes for a target of the size: (1 - f) * spread + base, where f ramps from 0
/// at 600 to 1 at 2000 over the target's larger side.
F32 windowSearchTries(const Point2F& targetSize, F32 spread, F32 base);

/// Puts the window (a copy of the target) where the template's gameZone holds the fullest region:
/// centred in the gameZone when the target is as wide (or, without the row flag, as high), else the
/// first try of the greatest measured area, drawing two platform numbers a try. False, with
/// "<method>: template has no gameZone" (or a line naming a gameZone that is not finite), when
/// there is nothing to search in. 'tried' receives every corner tried.
bool placeTemplateWindow(Encounter& source, Encounter* destination, GameTrigger& window, const GameTrigger& target,
                         const WindowSearch& search, const char* method, Vector<Point2F>* tried = nullptr);

/// The offset that moves a select zone's box into the target's box by its alignment (0 centred, 1
/// North, 2 South, 3 East, 4 West, 5 NorthWest, 6 NorthEast, 7 SouthWest, 8 SouthEast).
Point2F selectAlignmentOffset(S32 alignment, const RectF& target, const RectF& zone);
} // namespace LevelGen
