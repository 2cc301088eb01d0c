#pragma once

// The root of every piece of a plan (plans, edges, waypoints, order stacks, orders). Its header word
// reads 0xdeadbeef while the element lives and 10101010 once it is destroyed, so a stale pointer to a
// destroyed element can be recognised; the pick rectangle is where the element was last drawn.

#include "math/mRect.h"
#include "platform/types.h"

class PlanElementBase
{
public:
   static constexpr U32 kAliveMagic = 0xdeadbeef;
   /// Decimal, as the destroyed sign has always been.
   static constexpr U32 kDeadMagic = 10101010;

   PlanElementBase() = default;
   PlanElementBase(const PlanElementBase& other) : pickRect(other.pickRect) {}
   PlanElementBase& operator=(const PlanElementBase& other)
   {
      pickRect = other.pickRect;
      return *this;
   }
   virtual ~PlanElementBase();

   bool isAlive() const { return headerMagic == kAliveMagic; }
   /// Copies the pick rectangle (the only part of the header that moves between elements).
   virtual void copyHeader(PlanElementBase& other) const { other.pickRect = pickRect; }

   U32 headerMagic = kAliveMagic;
   RectF pickRect = RectF(0.0f, 0.0f, 0.0f, 0.0f);
};
