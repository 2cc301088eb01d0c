#include "game/world/lineOfFire.h"
#include "console/scriptEval.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simSet.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/muzzleOffsets.h"
#include "math/mMatrix.h"
#include "math/mathTypes.h"
#include "support/testSupport.h"

namespace
{
class LineOfFire : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      shield = new GamePlayerData();
      ASSERT_TRUE(shield->registerWithSimNamed("fixtureRiotShield"));
      Sim::rootGroup()->addObject(shield);
      shield->projectileType = GPPT_Shield;
      shield->weaponArg1 = 10.0f;
      shield->weaponArg2 = 30.0f;
   }

   /// A unit at the point facing -x (heading -90), with its shield raised unless told otherwise.
   GamePlayer* addShieldUnit(const Point2F& at, S32 id, bool raised = true, bool alive = true)
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = id;
      unit->dataBlock = shield;
      unit->setRect(RectF(0, 0, 16, 16));
      unit->setPosition(at);
      unit->rotation = -90.0f;
      unit->aimMode = raised ? 1 : 0;
      unit->alive = alive;
      state->addUnit(unit);
      return unit;
   }

   GamePlayerData* shield = nullptr;
};

TEST_F(LineOfFire, EndsAtWallsLowWallsAndShields)
{
   enum Scene
   {
      LowNearShooter,
      LowNearTarget,
      FullThenShield,
      LoweredShield,
      DeadShield,
   };
   const struct
   {
      Scene scene;
      bool stopAtEvery;
      F32 endX;
      bool behindCover;
   } cases[] = {
       {LowNearShooter, false, 1000.0f, false},
       {LowNearShooter, true, 200.0f, false},
       {LowNearTarget, false, 1000.0f, true},
       {LowNearTarget, true, 900.0f, false},
       // A shield beyond a full wall still takes the end point (the shield faces -x, 10 ahead).
       {FullThenShield, false, 690.0f, false},
       {LoweredShield, false, 300.0f, false},
       {DeadShield, false, 300.0f, false},
   };
   for (const auto& c : cases)
   {
      state = new TurnState();
      manager->setTurnState(state);
      switch (c.scene)
      {
      case LowNearShooter:
         state->terrain->walls.push_back(GameTest::makeBoxWall(200, 400, 10, 200, true));
         break;
      case LowNearTarget:
         state->terrain->walls.push_back(GameTest::makeBoxWall(900, 400, 10, 200, true));
         break;
      case FullThenShield:
      case LoweredShield:
      case DeadShield:
         state->terrain->walls.push_back(GameTest::makeBoxWall(300, 400, 10, 200));
         addShieldUnit(Point2F(700, 500), 5, c.scene != LoweredShield, c.scene != DeadShield);
         break;
      }
      bool behind = true;
      Point2F end = lineOfFireEnd(Point2F(0, 500), Point2F(1000, 500), c.stopAtEvery, behind);
      EXPECT_FLOAT_EQ(end.x, c.endX) << c.scene << " " << c.stopAtEvery;
      EXPECT_FLOAT_EQ(end.y, 500.0f);
      EXPECT_EQ(behind, c.behindCover) << c.scene << " " << c.stopAtEvery;
   }
}

TEST_F(LineOfFire, WithoutTurnAndLookupsById)
{
   GamePlayer* zero = addShieldUnit(Point2F(10, 10), 0, false);
   GamePlayer* seven = addShieldUnit(Point2F(20, 10), 7, false);
   EXPECT_EQ(findUnitInCurrentTurn(0), nullptr);
   EXPECT_EQ(findUnitInCurrentTurn(7), seven);
   EXPECT_EQ(findUnitInCurrentTurn(8), nullptr);
   (void)zero;

   manager->setTurnState(nullptr);
   EXPECT_EQ(findUnitInCurrentTurn(7), nullptr);
   EXPECT_EQ(findObjectInCurrentTurn(7), nullptr);
   bool behind = true;
   Point2F end = lineOfFireEnd(Point2F(0, 0), Point2F(5, 6), false, behind);
   EXPECT_EQ(end, Point2F(5, 6));
   EXPECT_TRUE(behind);
}

TEST_F(LineOfFire, TextHelpers)
{
   const struct
   {
      const char* text;
      const char* part;
      S32 index;
   } searches[] = {{"abcabc", "ca", 2}, {"abcabc", "", 0}, {"abc", "x", -1}, {"", "a", -1}};
   for (const auto& s : searches)
      EXPECT_EQ(findSubstringIndex(s.text, s.part), s.index) << s.text << " " << s.part;

   const std::string long60(60, 'a');
   const struct
   {
      const char* text;
      S32 index;
      const char* result;
      bool logged;
   } edits[] = {
       {"team1_zone", 4, "teamX_zone", false},     {"team1_zone", 9, "team1_zonX", false},
       {"team1_zone", 10, "team1_zone", true},     {"team1_zone", -1, "team1_zone", true},
       {long60.c_str(), 55, long60.c_str(), true},
   };
   for (const auto& e : edits)
   {
      VL2Test::ConsoleCapture console;
      EXPECT_STREQ(replaceCharAt(e.text, "X", e.index), e.result) << e.index;
      EXPECT_EQ(console.contains("replaceCharAt"), e.logged) << e.index;
   }
}

TEST_F(LineOfFire, EstimatedMuzzleOffsets)
{
   clearEstimatedMuzzleOffsets();
   Con::evaluateScript("setEstimatedWeaponMuzzleOffset(\"Sniper\", \"0 12 30\");");
   Con::evaluateScript("setEstimatedWeaponMuzzleOffset(\"pistol\", \"0 5 20\");");
   Con::evaluateScript("setEstimatedWeaponMuzzleOffset(21, \"9 9 9\");");
   Con::evaluateScript("setEstimatedWeaponMuzzleOffset(\"NotAWeapon\", \"9 9 9\");");
   EXPECT_EQ(getEstimatedMuzzleOffset(GPWT_Sniper), Point3F(0, 12, 30));
   EXPECT_EQ(getEstimatedMuzzleOffset(GPWT_Pistol), Point3F(0, 5, 20));
   for (S32 type = 0; type < kMuzzleOffsetCount; type++)
   {
      if (type == GPWT_Sniper || type == GPWT_Pistol)
         continue;
      EXPECT_EQ(getEstimatedMuzzleOffset(type), Point3F(0, 0, 0)) << type;
   }
   EXPECT_FALSE(setEstimatedMuzzleOffset(21, Point3F(1, 1, 1)));
   EXPECT_EQ(getEstimatedMuzzleOffset(21), Point3F(0, 0, 0));

   // The muzzle follows the unit's game transform.
   GamePlayerData* sniper = new GamePlayerData();
   ASSERT_TRUE(sniper->registerWithSimNamed("fixtureSniper"));
   Sim::rootGroup()->addObject(sniper);
   sniper->weaponTypeValue = GPWT_Sniper;
   GamePlayer unit;
   unit.dataBlock = sniper;
   unit.setPosition(Point2F(100, 200));
   unit.rotation = 30.0f;
   MatrixF expected = unit.getGameTransform();
   Point3F muzzle = unit.getEstimatedMuzzleTransform().getPosition();
   Point3F byHand = expected.mulP(Point3F(0, 12, 30));
   EXPECT_FLOAT_EQ(muzzle.x, byHand.x);
   EXPECT_FLOAT_EQ(muzzle.y, byHand.y);
   EXPECT_FLOAT_EQ(muzzle.z, 30.0f);
   clearEstimatedMuzzleOffsets();
}

// The export takes the weapon type as its enumeration value and the offset as a point; a value
// outside the table changes nothing there either.
TEST_F(LineOfFire, MuzzleOffsetExportTakesTheTypeAndAPoint)
{
   typedef EngineFunctionRecordOf<void(GamePlayerDataWeaponType, Point3F)>::type Record;
   const EngineFunctionInfo* info = ConsoleTest::findExport("fnsetEstimatedWeaponMuzzleOffset");
   ASSERT_NE(info, nullptr);
   auto setOffset = reinterpret_cast<void (*)(Record)>(info->address());
   ConsoleTest::EngineInitializedScope initialized;
   clearEstimatedMuzzleOffsets();
   setOffset(Record{GPWT_Rocket, Point3F(1, 2, 3)});
   setOffset(Record{GamePlayerDataWeaponType(21), Point3F(9, 9, 9)});
   setOffset(Record{GamePlayerDataWeaponType(-1), Point3F(9, 9, 9)});
   for (S32 type = 0; type < kMuzzleOffsetCount; type++)
      EXPECT_EQ(getEstimatedMuzzleOffset(type), type == GPWT_Rocket ? Point3F(1, 2, 3) : Point3F(0, 0, 0))
          << type;
}
} // namespace
