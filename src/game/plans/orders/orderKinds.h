#pragma once

// Shapes several order kinds share: a point as their one stored value, a flag as their one stored
// value. A kind built on one of them is still its own class with its own type.

#include "core/stream/stream.h"
#include "game/plans/order.h"
#include "game/plans/orders/orderRecord.h"

/// A point-targeted kind: the record is the point (F32 x, F32 y); the display set-up shows it.
template<class Derived, S32 kType> class PointOrderKind : public OrderKind<Derived, kType>
{
public:
   void write(Stream& stream, S32) const override { writeOrderPoint(stream, point); }
   Derived* makeFresh() const { return new Derived(point); }
   void copyOwnFrom(const Derived& other) { point = other.point; }

   Point2F point;

protected:
   explicit PointOrderKind(const Point2F& value) : point(value) {}
};

/// A one-flag order. Record: bool value.
template<class Derived, S32 kType> class FlagOrderKind : public OrderKind<Derived, kType>
{
public:
   void write(Stream& stream, S32) const override { stream.writeByte(value); }
   Derived* makeFresh() const { return new Derived(value); }
   void copyOwnFrom(const Derived& other) { value = other.value; }

   bool value = false;

protected:
   explicit FlagOrderKind(bool flagValue) : value(flagValue) {}
   explicit FlagOrderKind(OrderReader& reader) { reader.flag(value); }
};
