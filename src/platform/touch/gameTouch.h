#pragma once

// GameTouch: one finger on a touch screen as scripts see it: where it is, where it was at the
// previous report, how many taps the platform counted and the control it went down on. The
// canvas's GameTouchPool owns a fixed set of them and reuses them; a touch is free while its id
// is 0.

#include "console/simObject.h"
#include "math/mPoint2.h"

#include <cstdint>

class GameTouchPool;

class GameTouch : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GameTouch);

   GameTouch();
   /// A pooled touch deleted by a script leaves its pool.
   ~GameTouch() override;

   static void initPersistFields();

   /// Distance between the two positions (or the two previous positions).
   F32 distanceFrom(const GameTouch& other) const;
   F32 previousDistanceFrom(const GameTouch& other) const;
   /// The point halfway between the two positions.
   Point2F midpointWith(const GameTouch& other) const;

   /// The control the touch went down on; reads null once that control is deleted.
   SimObject* widget() const { return mWidget; }
   void setWidget(SimObject* widget);

   Point2I mPosition;
   Point2I mPreviousPosition;
   S32 mTapCount = 0;
   /// The platform's id of the finger; 0 while the touch is free.
   uintptr_t mTouchId = 0;

private:
   friend class GameTouchPool;

   SimObject* mWidget = nullptr;
   GameTouchPool* mPool = nullptr;
};

ENGINE_EXPORT_FULL_DOCS(GameTouch);
