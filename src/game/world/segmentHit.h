#pragma once

// The record that segment and radius tests fill.

#include "math/mPoint2.h"
#include "platform/types.h"

class ObjectBase;

struct SegmentHit
{
   /// From the segment's start to the hit point, in game units (0 for radius tests). The base
   /// rectangle test of ObjectBase stores the fraction along the segment here instead.
   F32 distance = 0.0f;
   /// Null when filled by a polygon set; object tests fill themselves in.
   ObjectBase* object = nullptr;
   /// Contour record hit (0 = none); objects may keep a part reference of their own here.
   U64 part = 0;
   Point2F normal;
   Point2F point;
};
