/*
 * Checks what explosions and disorienting areas do to the turn state they are built on.
 * Construction does the immediate work: an explosion joins the state's list, picks its sample
 * points and may call the blast handler, while an area affects the units it reaches. Ticks then
 * run the life down until the object is on the manager's delete list, and processing that list
 * takes an explosion out of the state. The fixture swaps in a handler that counts calls, so blasts
 * are observed as a number.
 */
#include "console/scriptEval.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "support/testSupport.h"

namespace
{
S32 gBlasts = 0;
void countBlast(GameExplosion&, TurnState&)
{
   gBlasts++;
}

class Explosions : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      gBlasts = 0;
      // The handler is set on the class, not on one explosion, so TearDown has to clear it or it
      // would outlast this test.
      GameExplosion::setBlastHandler(countBlast);
   }
   void TearDown() override
   {
      GameExplosion::setBlastHandler(nullptr);
      GameTest::TurnFixture::TearDown();
   }

   /// The next value the state's generator would give, without moving it.
   U32 peekDraw()
   {
      // A second generator started from the current seed yields the same next value, while the
      // state's own sequence stays where it was.
      MRandomLCG copy(state->random().getSeed());
      return copy.next31();
   }
};

TEST_F(Explosions, SamplePointsDrawOnlyForAWholeRadius)
{
   const struct
   {
      F32 radius;
      bool draws;
   } cases[] = {{0.0f, false}, {-5.0f, false}, {0.5f, false}, {0.999f, false}, {1.0f, true}, {100.0f, true}};
   const Point2F centre(500, 500);
   for (const auto& c : cases)
   {
      // Two peeks differ only if the constructor moved the generator, which matters because an
      // extra draw would shift later random results in the turn.
      U32 before = peekDraw();
      GameExplosion* explosion = new GameExplosion(*state, centre, c.radius, 0.0f, 1000.0f, nullptr, nullptr);
      EXPECT_EQ(peekDraw() != before, c.draws) << c.radius;
      for (const Point2F& point : explosion->samplePoints)
      {
         if (!c.draws)
         {
            EXPECT_EQ(point, centre) << c.radius;
            continue;
         }
         // For radius 100 around 500 the accepted range is from 449 up to but not including 550.
         EXPECT_GE(point.x, centre.x - c.radius / 2.0f - 1.0f);
         EXPECT_LT(point.x, centre.x + c.radius / 2.0f);
      }
   }
   // Zero and negative radii still make a listed explosion and still call the handler, once per
   // case.
   EXPECT_EQ(state->explosions.size(), 6u);
   EXPECT_EQ(gBlasts, 6);
}

TEST_F(Explosions, LifeDecidesTheTickOfRemoval)
{
   const struct
   {
      // Halving the life from 1000 to 500 brings removal forward by 16 ticks, not by half of the
      // 40.
      F32 life;
      S32 removedOnTick;
   } cases[] = {{1000.0f, 40}, {500.0f, 24}};
   for (const auto& c : cases)
   {
      GameExplosion* explosion =
          new GameExplosion(*state, Point2F(0, 0), 50.0f, 0.0f, c.life, nullptr, nullptr);
      S32 removed = 0;
      for (S32 tick = 1; tick <= 60 && !removed; tick++)
      {
         explosion->tick();
         // A tick only queues the explosion, so its fields can still be read below. If nothing is
         // queued within 60 ticks, removed stays 0 and the comparison fails.
         if (!manager->deleteList().empty())
            removed = tick;
      }
      EXPECT_EQ(removed, c.removedOnTick) << c.life;
      EXPECT_GT(explosion->visualRadius, 49.0f);
      // This comes after the last read of the explosion, and it empties the list so that the next
      // life starts from tick 1 with nothing queued.
      manager->processDeleteList();
      EXPECT_TRUE(state->explosions.empty());
   }
}

TEST_F(Explosions, CloudGrenadesBlastNothingAndCopiesAreEqual)
{
   SmokeGrenade smoke;
   ToxicGasGrenade gas;
   Grenade grenade;
   new GameExplosion(*state, Point2F(0, 0), 50.0f, 0.0f, 500.0f, nullptr, &smoke);
   new GameExplosion(*state, Point2F(0, 0), 50.0f, 0.0f, 500.0f, nullptr, &gas);
   EXPECT_EQ(gBlasts, 0);
   GameExplosion* real = new GameExplosion(*state, Point2F(3, 4), 50.0f, 30.0f, 500.0f, nullptr, &grenade);
   EXPECT_EQ(gBlasts, 1);
   // Twelve ticks move the running values away from their starting ones, yet stay short of the 24
   // at which a life of 500 ends.
   for (S32 i = 0; i < 12; i++)
      real->tick();

   StrongRefPtr<TurnState> copy(new TurnState());
   state->copyTo(*copy);
   ASSERT_EQ(copy->explosions.size(), 3u);
   // Copying the current turn, terrain and all, leaves its own explosions running.
   EXPECT_EQ(state->explosions.size(), 3u);
   // Index 2 is the third explosion made, so the copy must also keep the order of the list.
   const GameExplosion* copied = copy->explosions[2];
   EXPECT_EQ(copied->getPosition(), real->getPosition());
   EXPECT_EQ(copied->life, real->life);
   EXPECT_EQ(copied->growthPhase, real->growthPhase);
   EXPECT_EQ(copied->visualRadius, real->visualRadius);
   EXPECT_EQ(copied->delay, real->delay);
   EXPECT_EQ(copied->innerRadius, 30.0f);
   for (U32 i = 0; i < GameExplosion::kSamplePoints; i++)
      EXPECT_EQ(copied->samplePoints[i], real->samplePoints[i]);
}

TEST_F(Explosions, ScriptSpawnNeedsATurn)
{
   Con::evaluateScript("c_spawnExplosionAtPosition(100, 200, 50, \"false\");");
   ASSERT_EQ(state->explosions.size(), 1u);
   EXPECT_FLOAT_EQ(state->explosions[0]->innerRadius, 30.0f);
   EXPECT_EQ(state->explosions[0]->life, 1000.0f);
   // The capture is opened after the turn is removed, so the message it finds comes from the
   // second call.
   manager->setTurnState(nullptr);
   VL2Test::ConsoleCapture console;
   Con::evaluateScript("c_spawnExplosionAtPosition(100, 200, 50, \"false\");");
   EXPECT_TRUE(console.contains("c_spawnExplosionAtPosition: no current turn"));
}

TEST_F(Explosions, ScriptSpawnBreaksWallsOnlyWhenAsked)
{
   const struct
   {
      const char* destroy;
      bool breaks;
   } cases[] = {{"0", false}, {"false", false}, {"TRUE", true}, {"2", true}};
   for (const auto& c : cases)
   {
      state->terrain->clearWalls();
      // The wall spans y 150 to 250. A hole from 170 to 230 leaves pieces at 150 to 170 and 230 to
      // 250. Each case needs a new wall because an earlier one may have been cut.
      state->terrain->walls.push_back(GameTest::makeBoxWall(90, 150, 20, 100));
      state->terrainChanged = false;
      const std::string call =
          std::string("c_spawnExplosionAtPosition(100, 200, 50, \"") + c.destroy + "\");";
      Con::evaluateScript(call.c_str());
      // The hole is 30 either side of the centre: the wall is cut in two around it.
      EXPECT_EQ(state->terrain->walls.size(), c.breaks ? 2u : 1u) << c.destroy;
      EXPECT_EQ(state->terrainChanged, c.breaks) << c.destroy;
   }
   // A blast that reaches no wall leaves the terrain unchanged and says so.
   state->terrain->clearWalls();
   state->terrain->walls.push_back(GameTest::makeBoxWall(900, 150, 20, 100));
   state->terrainChanged = false;
   Con::evaluateScript("c_spawnExplosionAtPosition(100, 200, 50, \"1\");");
   EXPECT_EQ(state->terrain->walls.size(), 1u);
   EXPECT_FALSE(state->terrainChanged);
}

class DisorientAreas : public GameTest::WalkerFixture
{
protected:
   DisorientAreas() : GameTest::WalkerFixture("fixtureDisoriented") {}
};

TEST_F(DisorientAreas, StrictlyInsideAndInSightWhateverTheHeadingThenGone)
{
   const struct
   {
      Point2F at;
      F32 heading;
      bool disoriented;
   } cases[] = {
       {Point2F(1049, 1000), 0.0f, true},   // inside
       {Point2F(951, 1000), 180.0f, true},  // inside, the other heading: cones are not asked
       {Point2F(1000, 1050), 90.0f, false}, // exactly on the radius
       {Point2F(1000, 955), 0.0f, false},   // inside, behind a wall
   };
   // This wall lies at y 970 to 980, between the centre and the unit at y 955. That unit is 45
   // away, inside the radius of 50, so sight alone decides its case.
   state->terrain->walls.push_back(GameTest::makeBoxWall(900, 970, 200, 10));
   Vector<GamePlayer*> units;
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
   {
      units.push_back(addUnit(S32(i + 1), 2, cases[i].at));
      units.last()->rotation = cases[i].heading;
   }
   // Units and headings must be in place first, because the effect is applied during construction,
   // before any tick.
   DisorientArea* area = new DisorientArea(*state, Point2F(1000, 1000), 50.0f, 5.0f, 300.0f);
   EXPECT_TRUE(area->knownToAll);
   EXPECT_EQ(area->objectType, 0);
   for (U32 i = 0; i < units.size(); i++)
      EXPECT_EQ(units[i]->disorientation, cases[i].disoriented ? 5.0f : 0.0f) << i;

   // Built with zero life and radius, so the 268 read after copyTo must have come from the other
   // area.
   DisorientArea* other = new DisorientArea(*state, Point2F(0, 0), 0.0f, 1.0f, 0.0f);
   area->tick();
   area->copyTo(other);
   EXPECT_EQ(other->life, 268.0f);
   // Life 300: 268 after the first tick, below 0 at the tenth.
   S32 removed = 1;
   // Each tick takes 32: after nine ticks 12 is left, and the tenth gives -20. The count starts at
   // 1 for the tick already made.
   while (manager->deleteList().empty() && removed < 20)
   {
      area->tick();
      removed++;
   }
   EXPECT_EQ(removed, 10);
   manager->processDeleteList();
}
} // namespace
