// The real unit model behind position rating: weapon classes, the planning test, kill-time
// estimates with the grid cell memo, stance delays.

#include "game/ai/unitModel.h"

#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

namespace
{
class UnitModelFixture : public GameTest::WalkerFixture
{
protected:
   UnitModelFixture() : GameTest::WalkerFixture("unitModelPistol") {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      datablock->weaponTypeValue = GPWT_Pistol;
      datablock->projectileType = GPPT_Pistol;
      datablock->maxRange = 1000.0f;
      datablock->fireAdd = 100;
      datablock->timeBetweenRounds = 200;
      datablock->bulletsBeforeHit = 2;
      datablock->maxBBH = 10;
      shooter = addUnit(1, 1, Point2F(500, 500));
      target = addUnit(2, 2, Point2F(800, 500));
      shooter->rotation = 90.0f;
      manager->activeTeam = 1;
   }

   AIUnitModel model;
   GamePlayer* shooter = nullptr;
   GamePlayer* target = nullptr;
};

TEST_F(UnitModelFixture, WeaponClasses)
{
   const S32 aimed[] = {GPWT_Sniper, GPWT_Shotgun, GPWT_MachineGun, GPWT_Rail, GPWT_Pistol, GPWT_Turret,
                        GPWT_Melee,  GPWT_Uzi,     GPWT_Scoped,     GPWT_Ak,   GPWT_Assault};
   for (S32 type = -1; type <= 22; type++)
   {
      SCOPED_TRACE(type);
      datablock->weaponTypeValue = type;
      bool expected = false;
      for (S32 a : aimed)
         expected = expected || a == type;
      EXPECT_EQ(AIUnitModel::usesAimedWeapon(*shooter), expected);
      EXPECT_EQ(AIUnitModel::usesSprayWeapon(*shooter), type == GPWT_FlameThrower || type == GPWT_Minigun);
   }
}

TEST_F(UnitModelFixture, WhoIsPlannedFor)
{
   const struct
   {
      const char* name;
      S32 team;
      bool alive;
      S32 sideStatus;
      bool aware;
      bool calcAll;
      bool expected;
   } cases[] = {
       {"plain unit", 2, true, 0, true, false, true},
       {"team 3", 3, true, 0, true, true, false},
       {"dead", 2, false, 0, true, true, false},
       {"aware side unit", 2, true, 1, true, false, false},
       {"aware side unit, all calculated", 2, true, 1, true, true, true},
       {"unaware side unit of the active team", 1, true, 1, false, false, true},
       {"unaware side unit of the other team", 2, true, 1, false, false, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      target->team = c.team;
      target->alive = c.alive;
      target->sideStatus = c.sideStatus;
      target->aware = c.aware;
      EXPECT_EQ(AIUnitModel::shouldWeCalcAI(*target, c.calcAll), c.expected);
   }
}

// The side kinds, fog and emerging: both planners ask the unit, so the AI thread and the rating
// passes take in the same units.
TEST_F(UnitModelFixture, SideKindsFogAndEmergingInThePlanningTest)
{
   const bool savedAlert = gUnawareSideunitsCalcAIInCaseOfAlert;
   const struct
   {
      const char* name;
      S32 team;
      bool truce, truceSide, hidden, deactivated, inFog, leftFog, alert;
      bool expected;
   } cases[] = {
       {"truce side unit of the active team", 1, true, true, false, false, false, false, false, true},
       {"truce side unit of the other team", 2, true, true, false, false, false, false, false, false},
       {"truce side unit, alerts calculated", 2, true, true, false, false, false, false, true, true},
       {"in truce but not set up so, alerts calculated", 2, true, false, false, false, false, false, true,
        false},
       {"side unit hidden to emerge, inactive", 2, false, false, true, true, false, false, false, true},
       {"inactive side unit", 2, false, false, false, true, false, false, false, false},
       {"in the fog, never out of it", 2, true, true, false, false, true, false, true, false},
       {"back in the fog after leaving it", 2, true, true, false, false, true, true, true, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      target->team = c.team;
      target->sideStatus = 1;
      target->aware = true;
      target->truce = c.truce;
      target->truceSideUnit = c.truceSide;
      target->hiddenToEmerge = c.hidden;
      target->deactivated = c.deactivated;
      target->inFogZone = c.inFog;
      target->leftFogOnce = c.leftFog;
      gUnawareSideunitsCalcAIInCaseOfAlert = c.alert;
      EXPECT_EQ(AIUnitModel::shouldWeCalcAI(*target, false), c.expected);
      EXPECT_EQ(Charon::shouldWeCalcAI(*target, false), c.expected);
   }
   gUnawareSideunitsCalcAIInCaseOfAlert = savedAlert;
}

TEST_F(UnitModelFixture, KillTimeEstimates)
{
   F32 raw = 0.0f;
   bool exposed = false;
   // The unit's own estimate for a seen target in range.
   const F32 own = GamePlayer::timeToKill(shooter, target);
   ASSERT_GT(own, 0.0f);
   EXPECT_FLOAT_EQ(model.killTimeEstimate(*shooter, *target, &exposed, &raw, false, nullptr), own);
   EXPECT_TRUE(exposed);
   EXPECT_FLOAT_EQ(raw, own);

   // Turned away, the target costs the extra aim of an unseen one on top of the raw time.
   shooter->rotation = -90.0f;
   const F32 behind = model.killTimeEstimate(*shooter, *target, &exposed, &raw, false, nullptr);
   EXPECT_FALSE(exposed);
   EXPECT_FLOAT_EQ(raw, own);
   EXPECT_GE(behind, raw);
   shooter->rotation = 90.0f;

   // Out of view range: -1 unless taken as seen; beyond the weapon's range: 7000.
   datablock->maxVisRange = 100.0f;
   EXPECT_FLOAT_EQ(model.killTimeEstimate(*shooter, *target, nullptr, &raw, false, nullptr), -1.0f);
   EXPECT_FLOAT_EQ(model.killTimeEstimate(*shooter, *target, nullptr, nullptr, true, nullptr), own);
   datablock->maxRange = 200.0f;
   EXPECT_FLOAT_EQ(model.killTimeEstimate(*shooter, *target, nullptr, nullptr, true, nullptr), 7000.0f);
   datablock->maxVisRange = 5000.0f;
   datablock->maxRange = 1000.0f;

   // No aimed weapon, no gun.
   datablock->weaponTypeValue = GPWT_FlameThrower;
   EXPECT_FLOAT_EQ(model.killTimeEstimate(*shooter, *target, nullptr, &raw, false, nullptr), 10000.0f);
   EXPECT_FLOAT_EQ(raw, 10000.0f);
   datablock->weaponTypeValue = GPWT_Pistol;
   datablock->projectileType = GPPT_NoGun;
   EXPECT_FLOAT_EQ(model.killTimeEstimate(*shooter, *target, nullptr, nullptr, false, nullptr), 100000.0f);
   datablock->projectileType = GPPT_Pistol;

   // The stance delay is the unit's aim-time estimate for that stance and movement.
   for (S32 flags = 0; flags < 8; flags++)
      EXPECT_FLOAT_EQ(model.stanceDelay(*shooter, flags & 1, flags & 2, flags & 4),
                      shooter->aimTimeEstimate(flags & 1, flags & 2, flags & 4));
}

TEST_F(UnitModelFixture, KillTimeMemoKeepsBothDirectionsOfAPair)
{
   // The memo cell is the target's: the shooter is the unit away from it.
   GridCell cell;
   cell.centre = target->getPosition();
   F32 raw = 0.0f;
   const F32 first = model.killTimeEstimate(*shooter, *target, nullptr, &raw, true, &cell);
   ASSERT_EQ(cell.sightUnitIds.size(), 1u);
   EXPECT_EQ(cell.sightUnitIds[0], shooter->id);
   EXPECT_TRUE(cell.sightResults[0]);
   EXPECT_FLOAT_EQ(cell.sightTime2[0], raw);
   EXPECT_FLOAT_EQ(cell.sightTime1[0], -1.0f);

   // The other direction fills the same entry's other time.
   model.killTimeEstimate(*target, *shooter, nullptr, &raw, true, &cell);
   ASSERT_EQ(cell.sightUnitIds.size(), 1u);
   EXPECT_FLOAT_EQ(cell.sightTime1[0], raw);

   // A memo hit does not work the time out again.
   shooter->tta = 5000.0f;
   EXPECT_FLOAT_EQ(model.killTimeEstimate(*shooter, *target, nullptr, nullptr, true, &cell), first);
   // Another spot, or another stance, is another entry.
   shooter->setPosition(Point2F(500.5f, 500));
   EXPECT_GT(model.killTimeEstimate(*shooter, *target, nullptr, nullptr, true, &cell), first);
   shooter->stance = 1;
   model.killTimeEstimate(*shooter, *target, nullptr, nullptr, true, &cell);
   EXPECT_EQ(cell.sightUnitIds.size(), 3u);
}
} // namespace
