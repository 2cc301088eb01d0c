// Bomb-defusal starts and sites and the endgame charge zone, picked among the level's open areas
// (here: rooms, each shrunk by 15) with a path finder that measures straight lines.

#include "game/levelgen/modeZones.h"
#include "game/encounter/levelPrepFixture.h"
#include "game/encounter/levelPreparation.h"
#include "game/match/dedavudeZozoroz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ModeZonesTest
{
using LevelPrepTest::LevelFixture;

/// Straight-line lengths between the points; none to or from x = 10000 (a walled-off area).
class StraightPaths : public ModeZonePaths
{
public:
   Point2F standingSpot(const Point2F& point) override { return point; }
   F32 pathLength(const Point2F& from, const Point2F& to) override
   {
      calls++;
      if (std::fabs(from.x - 10000.0f) < 1.0f || std::fabs(to.x - 10000.0f) < 1.0f)
         return -1.0f;
      return (to - from).len();
   }
   S32 calls = 0;
};

class ModeZones : public LevelFixture
{
protected:
   /// A room whose open area (shrunk by 15) is side x side, centred on (x, 0).
   void room(F32 x, F32 side = 110.0f)
   {
      const F32 outer = side + 30.0f;
      zone("room", x - outer * 0.5f, -outer * 0.5f, outer, outer);
   }

   /// The x of the centre of the zone named so, to the nearest unit (shrinking leaves the outline a
   /// little off whole units); NAN when missing.
   F32 centreX(const char* name) const
   {
      const GameTrigger* found = encounter->findTrigger(name);
      return found ? std::round(found->rect.point.x + found->rect.extent.x * 0.5f) : std::nanf("");
   }

   StraightPaths paths;
};

TEST_F(ModeZones, StartsLieFarApartAndBombSitesAreFair)
{
   for (F32 x : {0.0f, 500.0f, 1500.0f, 2500.0f, 3000.0f})
      room(x);
   room(10000.0f);        // reached by no path: excluded, though farthest of all
   room(20000.0f, 90.0f); // too small to be used at all
   for (S32 value : {1, 2, 3, 4})
   {
      seed(value);
      while (encounter->triggers.size() > 7)
         LevelPrep::deleteTriggerAt(*encounter, encounter->triggers.size() - 1);
      ASSERT_TRUE(LevelGen::doBombDefusalZones(*encounter, paths));
      // Farthest pair 0-3000 (3000); the pair closest to 2400 is 0-2500 (the first of two).
      const F32 start1 = centreX("start1"), start2 = centreX("start2");
      EXPECT_TRUE((start1 == 0.0f && start2 == 2500.0f) || (start1 == 2500.0f && start2 == 0.0f)) << start1;
      EXPECT_EQ(centreX("bombZone*1"), 1500.0f);
      // The second site leans against the farther start: 500 when that is "start1".
      EXPECT_EQ(centreX("bombZone*2"), start1 == 2500.0f ? 500.0f : 1500.0f);
      EXPECT_EQ(encounter->triggers.size(), 11u);
   }
   // Only the five usable areas and the walled-off one are measured, each pair once.
   EXPECT_EQ(paths.calls, 4 * 15);
}

TEST_F(ModeZones, OnlyTheFirst127AreasAreUsed)
{
   // The 128th area lies far beyond the others: counted, it would make the farthest pair, and no
   // pair would come within 10000 of four fifths of that.
   for (S32 i = 0; i < 127; i++)
      room(F32(i) * 200.0f);
   room(200000.0f);
   seed(1);
   ASSERT_TRUE(LevelGen::doBombDefusalZones(*encounter, paths));
   for (const char* name : {"start1", "start2", "bombZone*1", "bombZone*2"})
      EXPECT_LT(centreX(name), 127.0f * 200.0f) << name;
   EXPECT_EQ(paths.calls, 127 * 126 / 2);
}

TEST_F(ModeZones, FewerThanTwoUsableAreasAddNothing)
{
   struct Row
   {
      const char* what;
      std::vector<F32> rooms;
   } rows[] = {
       {"no area", {}},
       {"one area", {0.0f}},
       {"two areas without a path", {0.0f, 10000.0f}},
   };
   for (const Row& row : rows)
   {
      encounter->clear();
      for (F32 x : row.rooms)
         room(x);
      const std::string before = savedBytes();
      VL2Test::ConsoleCapture capture;
      EXPECT_FALSE(LevelGen::doBombDefusalZones(*encounter, paths)) << row.what;
      EXPECT_TRUE(capture.contains("doBombDefusalZones: not enough areas")) << row.what;
      EXPECT_EQ(savedBytes(), before) << row.what;
   }
   // The script form measures with the encounter's own path finder.
   encounter->clear();
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("prep.doBombDefusalZones();");
   EXPECT_TRUE(capture.contains("doBombDefusalZones: not enough areas"));
}

TEST_F(ModeZones, TheChargeZoneIsAnOpenAreaInsideTheDefenderZone)
{
   struct Row
   {
      const char* what;
      bool defenderZone;
      std::vector<F32> allowed;
   } rows[] = {
       {"any large area", false, {0.0f, 1000.0f}},
       {"only inside the defender zone", true, {1000.0f}},
   };
   for (const Row& row : rows)
      for (S32 value : {1, 2, 3})
      {
         encounter->clear();
         zone("gameZone", -500, -500, 3000, 1000);
         room(0);
         room(1000);
         room(2000, 90.0f); // too small
         if (row.defenderZone)
            zone("charge_defender_zone_area*1", 800, -200, 400, 400);
         seed(value);
         ASSERT_TRUE(LevelGen::doEndgameChargeZone(*encounter));
         const F32 x = centreX("bidZone");
         EXPECT_NE(std::find(row.allowed.begin(), row.allowed.end(), x), row.allowed.end())
             << row.what << " " << x;
         EXPECT_EQ(centreX("spawnT2"), x) << row.what;
         EXPECT_EQ(encounter->triggers.back()->name, std::string("spawnT2"));
      }
}

TEST_F(ModeZones, WithoutAreasTheChargeZoneStandsBesideTheGameZone)
{
   zone("gameZone", 0, 0, 1000, 600);
   room(300, 90.0f);
   ASSERT_TRUE(LevelGen::doEndgameChargeZone(*encounter));
   for (const char* name : {"bidZone", "spawnT2"})
   {
      const GameTrigger* made = encounter->findTrigger(name);
      ASSERT_TRUE(made) << name;
      EXPECT_EQ(made->rect, RectF(1100, 240, 120, 120)) << name;
   }

   encounter->clear();
   room(300, 90.0f);
   const std::string before = savedBytes();
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("prep.doEndgameChargeZone();");
   EXPECT_TRUE(capture.contains("doEndgameChargeZone: no area and no gameZone"));
   EXPECT_EQ(savedBytes(), before);
}
} // namespace ModeZonesTest
