/*
 * Matches the points of touch reports to pooled touches by finger id. Tracking a finger takes a
 * nonzero mTouchId and an entry in mActive, which allocate sets together and release clears
 * together. update and collect each rebuild the changed list from scratch, whereas release leaves
 * it alone, so touches just released can still be read through changed() until the next report.
 */
#include "platform/touch/gameTouchPool.h"

namespace
{
bool hasPointWithId(const GameTouchPoint* points, S32 count, uintptr_t id)
{
   for (S32 i = 0; i < count; i++)
      if (points[i].id == id)
         return true;
   return false;
}

void eraseAll(Vector<GameTouch*>& touches, GameTouch* touch)
{
   // Going backwards keeps the indexes still to visit valid after an erase, and duplicate entries
   // go too.
   for (U32 i = touches.size(); i-- > 0;)
      if (touches[i] == touch)
         touches.erase(i);
}
} // namespace

GameTouchPool::GameTouchPool()
{
   mActive.reserve(Capacity);
   mChanged.reserve(Capacity);
   mDispatch.reserve(Capacity);
   for (U32 i = 0; i < Capacity; i++)
   {
      GameTouch* touch = new GameTouch();
      touch->mPool = this;
      touch->registerWithSim();
      mPool.push_back(touch);
   }
}

GameTouchPool::~GameTouchPool()
{
   for (GameTouch* touch : mActive)
      touch->mTouchId = 0;
   mActive.clear();
   for (GameTouch* touch : mPool)
   {
      // The back-pointer goes first: a touch that called forget while being deleted would erase
      // from mPool in the middle of this loop.
      touch->mPool = nullptr;
      touch->deleteObject();
   }
}

void GameTouchPool::forget(GameTouch* touch)
{
   eraseAll(mPool, touch);
   eraseAll(mActive, touch);
   eraseAll(mChanged, touch);
   eraseAll(mDispatch, touch);
}

GameTouch* GameTouchPool::allocate(const GameTouchPoint& point)
{
   // An id of 0 would leave the touch looking free while it is tracked.
   if (point.id == 0)
      return nullptr;
   for (GameTouch* touch : mPool)
   {
      if (touch->mTouchId != 0)
         continue;
      touch->mPosition = Point2I(point.x, point.y);
      // A new touch starts with no movement; the point's own previous position is ignored.
      touch->mPreviousPosition = touch->mPosition;
      touch->mTapCount = point.tapCount;
      touch->mTouchId = point.id;
      touch->setWidget(nullptr);
      mActive.push_back(touch);
      return touch;
   }
   return nullptr;
}

void GameTouchPool::update(const GameTouchPoint* points, S32 count)
{
   mChanged.clear();
   // The cap also bounds matched: of 14 points the last three are ignored. A negative count runs
   // neither loop.
   S32 considered = count < S32(Capacity) ? count : S32(Capacity);
   bool matched[Capacity] = {};
   for (GameTouch* touch : mActive)
   {
      for (S32 i = 0; i < considered; i++)
      {
         const GameTouchPoint& point = points[i];
         if (point.id != touch->mTouchId)
            continue;
         touch->mPosition = Point2I(point.x, point.y);
         touch->mPreviousPosition = Point2I(point.previousX, point.previousY);
         if (point.tapCount >= 0)
            touch->mTapCount = point.tapCount;
         matched[i] = true;
         mChanged.push_back(touch);
         break;
      }
   }
   // Newcomers wait until the loop over mActive has ended, because allocate appends to that list.
   // A point with id 0, or one that finds the pool full, is dropped.
   for (S32 i = 0; i < considered; i++)
      if (!matched[i])
         if (GameTouch* touch = allocate(points[i]))
            mChanged.push_back(touch);
}

void GameTouchPool::collect(const GameTouchPoint* points, S32 count)
{
   mChanged.clear();
   for (GameTouch* touch : mActive)
      if (hasPointWithId(points, count, touch->mTouchId))
         mChanged.push_back(touch);
}

void GameTouchPool::release(const GameTouchPoint* points, S32 count)
{
   if (count < 0)
   {
      for (GameTouch* touch : mActive)
         touch->mTouchId = 0;
      mActive.clear();
      return;
   }
   // The index moves on only when nothing was erased, since an erase brings the next touch to
   // position i.
   for (U32 i = 0; i < mActive.size();)
   {
      GameTouch* touch = mActive[i];
      if (hasPointWithId(points, count, touch->mTouchId))
      {
         touch->mTouchId = 0;
         mActive.erase(i);
      }
      else
         i++;
   }
}

void GameTouchPool::setDispatch(const Vector<GameTouch*>& touches)
{
   mDispatch = touches;
}

void GameTouchPool::touchesOfWidget(SimObject* widget, Vector<GameTouch*>& touches) const
{
   for (GameTouch* touch : mActive)
      if (touch->mTouchId != 0 && touch->widget() == widget)
         touches.push_back(touch);
}

GameTouchPoint GameTouchPool::pointOf(const ScreenTouchPoint& point)
{
   GameTouchPoint touchPoint;
   touchPoint.x = point.x;
   touchPoint.y = point.y;
   touchPoint.previousX = point.previousX;
   touchPoint.previousY = point.previousY;
   touchPoint.id = uintptr_t(point.id) + 1;
   // 127 still fits; 128 becomes -1, which makes update keep the count the touch already had.
   touchPoint.tapCount = point.tapCount > 127 ? S8(-1) : S8(point.tapCount);
   return touchPoint;
}
