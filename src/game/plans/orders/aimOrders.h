#pragma once

// Aim and look orders: where a unit looks and aims while it follows its plan (aim at a point, aim in
// a direction relative to itself, aim with focus, glance at a location, hold a heading, cancel an
// aim, fire an indirect weapon at a point). Each kind's own fields follow the order fields; the
// record is the stored form of those fields in the order given.

#include "game/plans/orders/orderKinds.h"

/// Record: F32 heading.
class SimpleAimOrder : public OrderKind<SimpleAimOrder, OT_SimpleAimOrder>
{
public:
   explicit SimpleAimOrder(F32 headingValue = 0.0f);
   explicit SimpleAimOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   SimpleAimOrder* makeFresh() const { return new SimpleAimOrder(heading); }
   void copyOwnFrom(const SimpleAimOrder& other);
   void setTargetPoint(const Point2F& p) override;

   /// Degrees, as the unit's headings.
   F32 heading = 0.0f;
   /// The plan point at which the order was last laid out.
   Point2F origin;
};

class CheckLocationOrder : public PointOrderKind<CheckLocationOrder, OT_CheckLocationOrder>
{
public:
   explicit CheckLocationOrder(const Point2F& value = Point2F());
   explicit CheckLocationOrder(OrderReader& reader);
   void setupDisplay() override;
   /// Looks at the point for ten ticks, then restores the aim the unit had.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;
   void tickDuring(PlanExecInfo& info, GamePlayer* unit) override;
   void setTargetPoint(const Point2F& p) override;
};

/// Record: F32 x, F32 y; files of version 6 and older carry one more byte, read and dropped.
class CheckLocationOrder2 : public PointOrderKind<CheckLocationOrder2, OT_CheckLocationOrder2>
{
public:
   explicit CheckLocationOrder2(const Point2F& value = Point2F());
   explicit CheckLocationOrder2(OrderReader& reader);
   void setupDisplay() override;
   /// Gives the unit the point as a check point, looked at for 250 ms once seen.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void setTargetPoint(const Point2F& p) override;
};

class MoveAimOrder : public PointOrderKind<MoveAimOrder, OT_MoveAimOrder>
{
public:
   explicit MoveAimOrder(const Point2F& value = Point2F());
   explicit MoveAimOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void setupDisplay() override;
   void setTargetPoint(const Point2F& p) override;
};

/// Record: the direction, F32 x, F32 y.
class MoveAimDirectionOrder : public OrderKind<MoveAimDirectionOrder, OT_MoveAimDirectionOrder>
{
public:
   explicit MoveAimDirectionOrder(const Point2F& value = Point2F());
   explicit MoveAimDirectionOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   void setupDisplay() override;
   MoveAimDirectionOrder* makeFresh() const { return new MoveAimDirectionOrder(direction); }
   void copyOwnFrom(const MoveAimDirectionOrder& other);
   void setTargetPoint(const Point2F& p) override;
   /// Keeps the stack point: a dragged target is measured from it.
   void layoutIcon(const Point2F& stackPoint, const Point2F& iconPosition, const PlanExecInfo* info) override;

   Point2F origin;
   /// The aim offset from the unit.
   Point2F direction;
};

class CancelMoveAimOrder : public OrderKind<CancelMoveAimOrder, OT_CancelMoveAimOrder>
{
public:
   CancelMoveAimOrder();
   explicit CancelMoveAimOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
};

class FocusAimOrder : public PointOrderKind<FocusAimOrder, OT_FocusAimOrder>
{
public:
   explicit FocusAimOrder(const Point2F& value = Point2F());
   explicit FocusAimOrder(OrderReader& reader);
};

/// Record: F32 x, F32 y; from version 9 on also a bool, noTarget.
class IndirectFireOrder : public OrderKind<IndirectFireOrder, OT_IndirectFireOrder>
{
public:
   explicit IndirectFireOrder(const Point2F& value = Point2F(), bool withoutTarget = false);
   explicit IndirectFireOrder(OrderReader& reader);
   void write(Stream& stream, S32 version) const override;
   void setupDisplay() override;
   IndirectFireOrder* makeFresh() const { return new IndirectFireOrder(point, noTarget); }
   void copyOwnFrom(const IndirectFireOrder& other);
   /// Waits for the weapon, fires at the point and, for continuous weapons, keeps firing a while.
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   bool isFinished(PlanExecInfo& info, GamePlayer* unit) override;
   void tickDuring(PlanExecInfo& info, GamePlayer* unit) override;
   void setTargetPoint(const Point2F& p) override;
   void dragTarget(const PlanTransform& transform, const Point2F& anchor, const Point2F& newAnchor) override;

   /// The impact point.
   Point2F point;
   /// Fire without a target point.
   bool noTarget = false;
};

/// Record: F32 x, F32 y; from version 7 on also a bool, focused.
class MoveAimOrder2 : public OrderKind<MoveAimOrder2, OT_MoveAimOrder2>
{
public:
   explicit MoveAimOrder2(const Point2F& value = Point2F(), bool isFocused = false);
   explicit MoveAimOrder2(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   void setupDisplay() override;
   MoveAimOrder2* makeFresh() const { return new MoveAimOrder2(point, focused); }
   void copyOwnFrom(const MoveAimOrder2& other);
   void setTargetPoint(const Point2F& p) override;

   Point2F point;
   bool focused = false;
   /// Display value, cleared by the display set-up.
   Point2F displayValue;
};

/// Record: the offset, F32 x, F32 y; files of version 6 and older carry one more byte, read and
/// dropped. An order read from a file has its offset laid out already.
class MoveAimOrder3 : public OrderKind<MoveAimOrder3, OT_MoveAimOrder3>
{
public:
   explicit MoveAimOrder3(const Point2F& value = Point2F());
   explicit MoveAimOrder3(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void write(Stream& stream, S32 version) const override;
   void setupDisplay() override;
   MoveAimOrder3* makeFresh() const { return new MoveAimOrder3(offset); }
   void copyOwnFrom(const MoveAimOrder3& other);
   void setTargetPoint(const Point2F& p) override;
   void dragTarget(const PlanTransform& transform, const Point2F& anchor, const Point2F& newAnchor) override;
   void mirrorTarget(bool mirrorX) override;

   bool offsetLaidOut = false;
   /// The aim point relative to the unit.
   Point2F offset;
   bool setByPlayer = false;
};

class MoveAimFocusOrder : public PointOrderKind<MoveAimFocusOrder, OT_MoveAimFocusOrder>
{
public:
   explicit MoveAimFocusOrder(const Point2F& value = Point2F());
   explicit MoveAimFocusOrder(OrderReader& reader);
   void execute(PlanExecInfo& info, GamePlayer* unit) override;
   void setupDisplay() override;
   void copyOwnFrom(const MoveAimFocusOrder& other);
   void setTargetPoint(const Point2F& p) override;
   void dragTarget(const PlanTransform& transform, const Point2F& anchor, const Point2F& newAnchor) override;
   void mirrorTarget(bool mirrorX) override;

   /// Display word, cleared by the display set-up.
   S32 displayWord = 0;
   /// Where the planner expects the enemy; cleared by the display set-up, neither copied nor saved.
   Point2F focusPoint;
};
