#include "gfx/D3D9/gfxD3D9OcclusionQuery.h"
#include "gfx/D3D9/d3d9DeviceFixture.h"
#include "platform/timeSource.h"

namespace
{
class D3D9OcclusionQueryTest : public D3D9DeviceFixture
{
protected:
   void SetUp() override
   {
      D3D9DeviceFixture::SetUp();
      Platform::setTimeSource(&mClock);
      mQuery = mDevice->newOcclusionQuery();
      ASSERT_NE(mQuery.get(), nullptr);
   }
   void releaseObjects() override
   {
      // The query goes while its device exists. The disable flag and the time source are global,
      // so they are put back for later tests.
      mQuery = nullptr;
      GFXDevice::smDisableOcclusionQuery = false;
      Platform::setTimeSource(nullptr);
   }

   Platform::ManualTimeSource mClock;
   StrongRefPtr<GFXOcclusionQuery> mQuery;
};
} // namespace

TEST_F(D3D9OcclusionQueryTest, ResultsFollowThePixelCount)
{
   EXPECT_EQ(mQuery->resultStatus(false), GFXOcclusionQuery::Unset);
   const struct
   {
      DWORD pixels;
      GFXOcclusionQuery::OcclusionQueryStatus status;
   } cases[] = {{0, GFXOcclusionQuery::Occluded}, {25, GFXOcclusionQuery::NotOccluded}};
   for (const auto& c : cases)
   {
      D3D9Standin::setOcclusionPixels(c.pixels);
      D3D9Standin::clearCallLog();
      EXPECT_TRUE(mQuery->begin());
      mQuery->stop();
      // A start value that neither case expects, so an untouched output is noticed.
      U32 pixels = 99;
      EXPECT_EQ(mQuery->resultStatus(false, &pixels), c.status);
      EXPECT_EQ(pixels, c.pixels);
      // Type 9 is the Direct3D occlusion query; 0x2 begins it and 0x1 ends it.
      EXPECT_EQ(D3D9Standin::callsStartingWith("Issue"),
                (std::vector<std::string>{"Issue 9 0x2", "Issue 9 0x1"}));
   }
   // The Direct3D query made for the first case serves the second.
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateQuery 9 object").size(), 0u);
}

TEST_F(D3D9OcclusionQueryTest, AWaitThatNeverEndsGivesUpAfterTwentyPolls)
{
   D3D9Standin::setQueryPolls(0);
   mQuery->begin();
   mQuery->stop();
   D3D9Standin::clearCallLog();
   // The manual clock moves only when told to, so the difference below is the time slept.
   const U32 before = mClock.tickMilliseconds();
   EXPECT_EQ(mQuery->resultStatus(true), GFXOcclusionQuery::Waiting);
   EXPECT_EQ(D3D9Standin::callsStartingWith("GetData").size(), 20u);
   // Sleeps of 1 ms before the 12th to the 20th poll.
   EXPECT_EQ(mClock.tickMilliseconds() - before, 9u);

   D3D9Standin::clearCallLog();
   EXPECT_EQ(mQuery->resultStatus(false), GFXOcclusionQuery::Waiting);
   // Without waiting there is a single poll.
   EXPECT_EQ(D3D9Standin::callsStartingWith("GetData"), std::vector<std::string>{"GetData 9 0x0"});
}

TEST_F(D3D9OcclusionQueryTest, DisabledQueriesIssueNothingAndAreNotOccluded)
{
   GFXDevice::smDisableOcclusionQuery = true;
   D3D9Standin::setOcclusionPixels(0);
   EXPECT_TRUE(mQuery->begin());
   mQuery->stop();
   EXPECT_EQ(mQuery->resultStatus(true), GFXOcclusionQuery::NotOccluded);
   EXPECT_TRUE(D3D9Standin::callsStartingWith("Issue").empty());
   EXPECT_TRUE(D3D9Standin::callsStartingWith("CreateQuery").empty());
}
