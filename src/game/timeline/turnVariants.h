#pragma once

// Turn-angle variants and skid corners: which two variants of a group bracket a turn (and the mix
// amount between them), and where a skid turn's own displacement fits a corner of a path.

#include "core/strings/internTable.h"
#include "math/mPoint2.h"
#include "platform/types.h"

struct AnimVariantRecord;

struct VariantChoice
{
   /// False when the turn lies outside the group's angles (nothing else is written then).
   bool found = false;
   F32 amount = 0.0f;
   StringTableEntry animationA = nullptr;
   StringTableEntry animationB = nullptr;
   S32 indexA = -1;
   S32 indexB = -1;
};

/// The turn from one heading to another; the side comes from the headings' directions.
VariantChoice selectVariantByHeadings(F32 from, F32 to, const AnimVariantRecord& record, S32 group,
                                      bool linear);
/// The turn between two directions of travel.
VariantChoice selectVariantByDirections(const Point2F& in, const Point2F& out,
                                        const AnimVariantRecord& record, S32 group, bool linear);

/// The start P on the leg a-b and the end Q on the leg b-c with Q - P = displacement. False, with
/// "serious error - bad triangle", when the legs are collinear or a length is zero.
bool solveSkidCorner(const Point2F& a, const Point2F& b, const Point2F& c, const Point2F& displacement,
                     Point2F& start, Point2F& end);

/// The smaller angle between two headings in degrees (each wrapped first; beyond +-10000 counts as
/// -1).
F32 headingDifference(F32 a, F32 b);
