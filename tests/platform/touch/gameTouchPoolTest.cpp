/*
 * Feeds finger reports to the touch pool and checks which pooled touch each finger gets, how it
 * moves and when it is free again. An update assigns or moves touches and lists them as changed,
 * collect lists the touches of lifted fingers, and release then frees them. A touch id of 0 marks
 * a free touch throughout. The last tests cover touches as script objects, including their
 * deletion and the geometry methods scripts can call.
 */
#include "platform/touch/gameTouchPool.h"

#include "console/scriptObjectTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The previous position is set one less than the position on both axes, so a test can tell whether
// the pool used it or replaced it. The default tap count of -1 stands for a report without a
// count.
GameTouchPoint point(uintptr_t id, S32 x, S32 y, S8 taps = -1)
{
   GameTouchPoint p;
   p.id = id;
   p.x = x;
   p.y = y;
   p.previousX = x - 1;
   p.previousY = y - 1;
   p.tapCount = taps;
   return p;
}

std::vector<uintptr_t> idsOf(const Vector<GameTouch*>& touches)
{
   std::vector<uintptr_t> ids;
   for (GameTouch* touch : touches)
      ids.push_back(touch->mTouchId);
   return ids;
}

class GameTouchPoolTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // The touches are registered script objects, so the pool is created after the base fixture
      // is set up and, in TearDown, destroyed before the base fixture goes.
      mPool = std::make_unique<GameTouchPool>();
   }
   void TearDown() override
   {
      mPool.reset();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   std::unique_ptr<GameTouchPool> mPool;
};
} // namespace

TEST_F(GameTouchPoolTest, ElevenRegisteredTouchesStartFree)
{
   ASSERT_EQ(mPool->pool().size(), 11u);
   for (GameTouch* touch : mPool->pool())
   {
      EXPECT_TRUE(touch->isProperlyAdded());
      EXPECT_EQ(touch->mTouchId, 0u);
   }
   EXPECT_TRUE(mPool->active().empty());
}

TEST_F(GameTouchPoolTest, AFingerGoingDownTakesTheFirstFreeTouch)
{
   GameTouchPoint down = point(7, 30, 40, 2);
   mPool->update(&down, 1);
   ASSERT_EQ(mPool->changed().size(), 1u);
   GameTouch* touch = mPool->changed()[0];
   EXPECT_EQ(touch, mPool->pool()[0]);
   EXPECT_EQ(touch->mPosition, Point2I(30, 40));
   // For a finger that has just gone down the reported previous position, here (29, 39), is
   // ignored and the touch starts with both positions equal. The later move does take its previous
   // position from the report.
   EXPECT_EQ(touch->mPreviousPosition, Point2I(30, 40));
   EXPECT_EQ(touch->mTapCount, 2);
   EXPECT_EQ(idsOf(mPool->active()), (std::vector<uintptr_t>{7}));

   GameTouchPoint moved = point(7, 35, 45);
   mPool->update(&moved, 1);
   EXPECT_EQ(touch->mPosition, Point2I(35, 45));
   EXPECT_EQ(touch->mPreviousPosition, Point2I(34, 44));
   // A negative tap count leaves the count as it was.
   EXPECT_EQ(touch->mTapCount, 2);
}

TEST_F(GameTouchPoolTest, ATwelfthFingerGetsNoTouch)
{
   std::vector<GameTouchPoint> fingers;
   for (uintptr_t id = 1; id <= 12; id++)
   {
      fingers.push_back(point(id, S32(id), 0));
      mPool->update(&fingers.back(), 1);
   }
   // The changed list describes the latest update alone. That update carried just the twelfth
   // finger, which found no free touch, so the list is empty while the eleven earlier touches stay
   // active.
   EXPECT_TRUE(mPool->changed().empty());
   EXPECT_EQ(mPool->active().size(), 11u);
   mPool->update(fingers.data(), 11);
   EXPECT_EQ(mPool->changed().size(), 11u);
}

TEST_F(GameTouchPoolTest, OnlyTheFirstElevenPointsOfAReportCount)
{
   std::vector<GameTouchPoint> fingers;
   for (uintptr_t id = 1; id <= 13; id++)
      fingers.push_back(point(id, 0, 0));
   mPool->update(fingers.data(), S32(fingers.size()));
   EXPECT_EQ(mPool->active().size(), 11u);
   std::vector<uintptr_t> ids = idsOf(mPool->active());
   EXPECT_EQ(ids.back(), 11u);
   // The tracked fingers move; the twelfth and thirteenth still are not considered.
   for (GameTouchPoint& finger : fingers)
      finger.x = 5;
   mPool->update(fingers.data(), S32(fingers.size()));
   EXPECT_EQ(mPool->changed().size(), 11u);
}

TEST_F(GameTouchPoolTest, LiftedTouchesGoBackToThePoolInPoolOrder)
{
   GameTouchPoint fingers[] = {point(1, 0, 0), point(2, 0, 0), point(3, 0, 0)};
   mPool->update(fingers, 3);
   GameTouchPoint lifted = point(2, 0, 0);
   // Collect comes before release because it finds touches by the finger's id, which release
   // resets to 0.
   mPool->collect(&lifted, 1);
   EXPECT_EQ(idsOf(mPool->changed()), (std::vector<uintptr_t>{2}));
   mPool->release(&lifted, 1);
   EXPECT_EQ(idsOf(mPool->active()), (std::vector<uintptr_t>{1, 3}));
   EXPECT_EQ(mPool->pool()[1]->mTouchId, 0u);

   GameTouchPoint next = point(9, 0, 0);
   mPool->update(&next, 1);
   // The new finger reuses the freed second slot of the pool, but joins the end of the active
   // list. The active list thus follows the order in which fingers arrived, not pool order.
   EXPECT_EQ(mPool->changed()[0], mPool->pool()[1]);
   EXPECT_EQ(idsOf(mPool->active()), (std::vector<uintptr_t>{1, 3, 9}));

   // The two calls differ only in the count: 0 releases nothing, while a negative count releases
   // every active touch.
   mPool->release(nullptr, 0);
   EXPECT_EQ(mPool->active().size(), 3u);
   mPool->release(nullptr, -1);
   EXPECT_TRUE(mPool->active().empty());
   for (GameTouch* touch : mPool->pool())
      EXPECT_EQ(touch->mTouchId, 0u);
}

TEST_F(GameTouchPoolTest, WidgetsFindTheirTouchesAndForgetDeletedControls)
{
   SimObject* control = SimTest::make<SimObject>("Button");
   GameTouchPoint fingers[] = {point(1, 0, 0), point(2, 0, 0)};
   mPool->update(fingers, 2);
   mPool->changed()[1]->setWidget(control);
   Vector<GameTouch*> found;
   mPool->touchesOfWidget(control, found);
   ASSERT_EQ(found.size(), 1u);
   EXPECT_EQ(found[0]->mTouchId, 2u);
   // Deleting the control must clear the touch's link to it, or the touch would be left pointing
   // at a deleted object. The touch itself stays active.
   control->deleteObject();
   EXPECT_EQ(mPool->active()[1]->widget(), nullptr);

   mPool->setDispatch(mPool->active());
   EXPECT_EQ(mPool->dispatch().size(), 2u);
}

TEST_F(GameTouchPoolTest, WindowReportsWithFingerZeroAreTracked)
{
   ScreenTouchPoint screen;
   screen.x = 10;
   screen.y = 20;
   screen.id = 0;
   screen.tapCount = 1;
   // The window numbers its fingers from 0, which the pool reserves for free touches. The
   // conversion must therefore yield a nonzero id, and the same one for each report of that
   // finger, or the second update would take another touch.
   GameTouchPoint first = GameTouchPool::pointOf(screen);
   mPool->update(&first, 1);
   ASSERT_EQ(mPool->active().size(), 1u);
   EXPECT_EQ(mPool->active()[0]->mTapCount, 1);
   screen.x = 11;
   // All bits set is -1 as a signed number, so this report carries no tap count and the touch
   // keeps its 1.
   screen.tapCount = 0xFFFFFFFF;
   GameTouchPoint moved = GameTouchPool::pointOf(screen);
   mPool->update(&moved, 1);
   EXPECT_EQ(mPool->active().size(), 1u);
   EXPECT_EQ(mPool->active()[0]->mPosition.x, 11);
   EXPECT_EQ(mPool->active()[0]->mTapCount, 1);

   // An id of 0 never takes a touch: the touch would look free while in use.
   GameTouchPoint zero = point(0, 0, 0);
   EXPECT_EQ(mPool->allocate(zero), nullptr);
}

TEST_F(GameTouchPoolTest, ATouchDeletedByAScriptLeavesThePool)
{
   GameTouchPoint finger = point(4, 0, 0);
   mPool->update(&finger, 1);
   GameTouch* touch = mPool->active()[0];
   touch->deleteObject();
   EXPECT_TRUE(mPool->active().empty());
   EXPECT_TRUE(mPool->changed().empty());
   // The deleted touch is not replaced: ten of the eleven remain, and the lists hold no pointer to
   // it.
   EXPECT_EQ(mPool->pool().size(), 10u);
}

TEST_F(GameTouchPoolTest, TouchesMeasureBetweenEachOther)
{
   GameTouchPoint fingers[] = {point(1, 0, 0), point(2, 3, 4)};
   mPool->update(fingers, 2);
   GameTouch* a = mPool->active()[0];
   GameTouch* b = mPool->active()[1];
   a->assignName("TouchA");
   b->assignName("TouchB");
   // The points (0, 0) and (3, 4) are 5 apart, and their midpoint keeps its fraction: 1.5 and 2. A
   // name that finds no touch gives zeros.
   EXPECT_EQ(eval("return TouchA.distanceFromTouch(TouchB);"), "5");
   EXPECT_EQ(eval("return TouchA.midpointBetweenTouch(TouchB);"), "1.5 2");
   EXPECT_EQ(eval("return TouchA.distanceFromTouch(NoSuchTouch);"), "0");
   EXPECT_EQ(eval("return TouchA.midpointBetweenTouch(NoSuchTouch);"), "0 0");
   GameTouchPoint moved[] = {point(1, 10, 10), point(2, 13, 14)};
   mPool->update(moved, 2);
   // Previous positions are (9, 9) and (12, 13).
   EXPECT_EQ(eval("return TouchA.previousDistanceFromTouch(TouchB);"), "5");
   EXPECT_EQ(eval("return TouchB.tapCount SPC TouchB.ptr;"), "-1 2");
   // Far-apart points do not overflow.
   a->mPosition = Point2I(-2000000000, 0);
   b->mPosition = Point2I(2000000000, 0);
   // The x difference is 4000000000, beyond the 2147483647 a signed 32-bit integer can hold, so
   // the subtraction has to be done in a wider type or in floating point.
   EXPECT_FLOAT_EQ(a->distanceFrom(*b), 4.0e9f);
}
