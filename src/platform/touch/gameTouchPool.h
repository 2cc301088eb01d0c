#pragma once

// GameTouchPool: the touches a canvas tracks, taken from a fixed pool of 11 GameTouch objects that
// live as long as the pool. Per touch report the canvas calls, for fingers going down or moving,
// update; for fingers lifting or cancelled, collect, then release once the touches are delivered.
// At most 11 fingers are tracked at once; a twelfth gets no touch.

#include "core/util/vector.h"
#include "platform/input/screenTouchEvent.h"
#include "platform/touch/gameTouch.h"

/// One point of a touch report as the pool reads it.
struct GameTouchPoint
{
   S32 x = 0;
   S32 y = 0;
   S32 previousX = 0;
   S32 previousY = 0;
   /// 0 never names a finger.
   uintptr_t id = 0;
   /// Negative: the platform counted no taps.
   S8 tapCount = -1;
};

class GameTouchPool
{
public:
   enum
   {
      Capacity = 11,
   };

   /// Makes and registers the 11 touches.
   GameTouchPool();
   /// Frees every touch, then unregisters and deletes them.
   ~GameTouchPool();
   GameTouchPool(const GameTouchPool&) = delete;
   GameTouchPool& operator=(const GameTouchPool&) = delete;

   /// The first free touch, set to the point and added to the active list; null when none is free.
   GameTouch* allocate(const GameTouchPoint& point);
   /// Fingers that went down or moved: the tracked ones follow their points, the others take free
   /// touches. Only the first 11 points count; the touches concerned become the changed list.
   void update(const GameTouchPoint* points, S32 count);
   /// Fingers that lifted or were cancelled: their touches become the changed list.
   void collect(const GameTouchPoint* points, S32 count);
   /// Frees the touches of the points; a negative count frees every touch.
   void release(const GameTouchPoint* points, S32 count);
   void setDispatch(const Vector<GameTouch*>& touches);
   /// Appends the active touches that went down on 'widget'.
   void touchesOfWidget(SimObject* widget, Vector<GameTouch*>& touches) const;

   const Vector<GameTouch*>& pool() const { return mPool; }
   const Vector<GameTouch*>& active() const { return mActive; }
   const Vector<GameTouch*>& changed() const { return mChanged; }
   const Vector<GameTouch*>& dispatch() const { return mDispatch; }

   /// A point of a window's touch report. The window may number a finger 0, which the pool reads
   /// as free, so every id moves up by one; a tap count that does not fit 8 bits reads as none.
   static GameTouchPoint pointOf(const ScreenTouchPoint& point);

private:
   friend class GameTouch;
   /// Drops a touch that is being deleted from every list.
   void forget(GameTouch* touch);

   Vector<GameTouch*> mPool;
   Vector<GameTouch*> mActive;
   Vector<GameTouch*> mChanged;
   Vector<GameTouch*> mDispatch;
};
