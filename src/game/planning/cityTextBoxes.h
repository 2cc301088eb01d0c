#pragma once

// The city map's text boxes: one pass reads the lines of the city text database ("DB"), keeps those
// whose place shows on the map screen outside its windows and pictures, groups them into a box per
// place, sizes and places every box 140 pixels from its place in one of eight directions so that
// boxes neither overlap nor cover other places, and hands the boxes to the map screen's scripts.
// The database remembers which places were shown, so a box keeps its side from pass to pass.
// Main thread only.

#include "math/mPoint2.h"
#include "math/mRect.h"

namespace CityText
{
/// One direction a box can take from its place: the rectangle, the anchor 140 pixels out and the
/// unit direction.
struct Candidate
{
   RectF rect;
   Point2F anchor;
   Point2F direction;
};

/// The rectangle of a box of that size at the anchor for the direction: a component below -0.5
/// puts the box's far edge at the anchor, one above 0.5 its near edge, one between centres it.
RectF rectAt(const Point2F& anchor, const Point2F& direction, F32 width, F32 height);
/// The candidate of a direction (need not be unit length) for a box at the place's screen point.
Candidate candidateFor(const Point2F& place, const Point2F& direction, F32 width, F32 height);
/// Whether a component of the direction is exactly on a class boundary (+-0.5) or both are
/// middle: such a stored direction gives no candidate.
bool givesNoCandidate(const Point2F& direction);

/// The box size for its line count and longest text: width = longest x 7 + border x 2 + 10 +
/// icon size; height = lines x 16 + border x 2.
Point2F boxSize(U32 lines, U32 longestText, F32 border, F32 iconSize);

/// The pass itself ("doCityText_c").
void runPass();
} // namespace CityText
