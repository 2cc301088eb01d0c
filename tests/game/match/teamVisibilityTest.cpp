#include "game/plans/planTestSupport.h"
#include "game/world/placedObjects.h"

using namespace PlanTest;

namespace
{
class TeamVisibility : public PlanFixture
{
protected:
   void SetUp() override
   {
      PlanFixture::SetUp();
      manager->visMode = 3;
      manager->turnStartTime = 10000.0f;
      manager->playbackTime = 1000.0f;
   }
};

TEST_F(TeamVisibility, UnseenThingsStayVisibleForTheirPersistence)
{
   // No unit of team 1 looks, so nothing is seen anew: what counts is how long ago it was seen.
   const struct
   {
      F32 secondsAgo;
      S32 persistence;
      bool visible;
   } cases[] = {
       {40.0f, 50, true}, {50.0f, 50, true}, {60.0f, 50, false}, {150.0f, 200, true}, {250.0f, 200, false}};
   for (const auto& c : cases)
   {
      GamePlayer* enemy = addUnit(7, 2, Point2F(500, 500));
      enemy->lastSeenTime = 1000.0f - c.secondsAgo;
      DoorObject* door = new DoorObject();
      door->team = 2;
      door->keepVisibleMs = c.persistence;
      door->lastSeenTime = 1000.0f - c.secondsAgo;
      state->objects.push_back(door);
      state->updateVisibility(1);
      EXPECT_EQ(door->visible, c.visible) << c.secondsAgo;
      if (c.persistence == 50)
      {
         EXPECT_EQ(enemy->visible, c.visible) << c.secondsAgo;
      }
      state->removeUnit(enemy);
      delete enemy;
      state->objects.clear();
      delete door;
   }
}

TEST_F(TeamVisibility, SeenEnemiesAreRecordedAndModeZeroShowsAll)
{
   GamePlayer* viewer = addUnit(1, 1, Point2F(500, 500));
   viewer->visionAngle = 360.0f;
   GamePlayer* enemy = addUnit(2, 2, Point2F(520, 500));
   enemy->lastSeenTime = -100.0f;
   enemy->visible = false;
   Vector<ObjectBase*> seen;
   state->collectSeenByTeam(1, seen);
   ASSERT_EQ(seen.size(), 1u);
   state->updateVisibility(1);
   EXPECT_TRUE(enemy->visible);
   EXPECT_EQ(enemy->lastSeenTime, 1000.0f);
   EXPECT_EQ(enemy->lastSeenPosition, Point2F(520, 500));
   // Past the turn start nothing changes any more.
   enemy->visible = false;
   manager->playbackTime = 10000.0f;
   state->updateVisibility(1);
   EXPECT_FALSE(enemy->visible);
   manager->visMode = 0;
   state->updateVisibility(1);
   EXPECT_TRUE(enemy->visible);
   EXPECT_TRUE(viewer->visible);
}
} // namespace
