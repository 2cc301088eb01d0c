/*
 * Checks how a unit is built up and carried around: from its name string and datablock, through
 * stance, plans and AI type, to stream records and copies. The first fixture supplies a manager
 * and one datablock, and the tests make their own units from these, often a new one per row so
 * that no flag carries over. The second fixture fills a turn with units of two teams and asks
 * which are drawn under the plan editor's selection and some global switches. Settings on the
 * manager are written before a unit is constructed wherever the constructor reads them.
 */
#include "game/world/gamePlayer.h"
#include "console/consoleTestSupport.h"
#include "console/simSet.h"
#include "game/encounter/unitAIType.h"
#include "game/gameTestSupport.h"
#include "game/gameVariables.h"
#include "game/match/turnState.h"
#include "game/plans/orders/unitStateOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/plans/planSelection.h"
#include "game/world/gamePlayerData.h"

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace
{
class GamePlayerTests : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      datablock = new GamePlayerData();
      ASSERT_TRUE(datablock->registerWithSimNamed("fixtureRifle"));
      Sim::rootGroup()->addObject(datablock);
   }
   GamePlayerData* datablock = nullptr;
};

TEST_F(GamePlayerTests, NameStrings)
{
   // The check receives the finished unit, so a row can test whichever fields its text concerns.
   // The text is split at the stars into name, heading, status word and then attributes.
   struct Case
   {
      const char* text;
      bool locked;
      std::function<void(const GamePlayer&)> check;
   };
   const Case cases[] = {
       {"Bob*90", false,
        [](const GamePlayer& u)
        {
           // Names are interned without regard to case, so the expected text is whatever spelling
           // the table already holds, which need not be the one written here.
           EXPECT_EQ(std::string(u.unitName), ConsoleTest::spelling("Bob"));
           EXPECT_TRUE(u.hasUnitName);
           EXPECT_EQ(u.getRotation(), 90.0f);
           EXPECT_EQ(u.sideStatus, 0);
        }},
       {"none", false, [](const GamePlayer& u) { EXPECT_FALSE(u.hasUnitName); }},
       {"x*0*sideUnitUnaware", true,
        [](const GamePlayer& u)
        {
           // On a locked unit the status word has no effect: it remains an ordinary, aware unit.
           // The next row gives the same text to an unlocked one.
           EXPECT_EQ(u.sideStatus, 0);
           EXPECT_TRUE(u.aware);
        }},
       {"x*0*sideUnitUnaware", false,
        [](const GamePlayer& u)
        {
           EXPECT_NE(u.sideStatus, 0);
           EXPECT_FALSE(u.aware);
           EXPECT_TRUE(u.goesToAIOnAware);
        }},
       {"x*0*sideUnit*cancelSideAtTime*1500", false,
        [](const GamePlayer& u)
        {
           EXPECT_TRUE(u.cancelSideAtTimeSet);
           // The word after cancelSideAtTime is taken as its number, in milliseconds.
           EXPECT_EQ(u.cancelSideAtTime, 1500);
           EXPECT_NE(u.sideStatus, 0);
        }},
       // The time after cancelSideAtTime is not an attribute, even when it reads like one.
       {"x*0*sideUnit*cancelSideAtTime*unaware", false, [](const GamePlayer& u) { EXPECT_TRUE(u.aware); }},
       {"x*0*none*dontGoToAIOnAware*unaware", false,
        [](const GamePlayer& u)
        {
           // Being unaware normally turns goesToAIOnAware on. This row and the next give the two
           // words in both orders, to show that dontGoToAIOnAware wins whether it comes before or
           // after.
           EXPECT_FALSE(u.aware);
           EXPECT_FALSE(u.goesToAIOnAware);
        }},
       {"x*0*none*unaware*dontGoToAIOnAware", false,
        [](const GamePlayer& u) { EXPECT_FALSE(u.goesToAIOnAware); }},
       {"x*0*sideUnitInvincible", false,
        [](const GamePlayer& u)
        {
           EXPECT_TRUE(u.invincible);
           EXPECT_TRUE(u.untargetable);
           EXPECT_TRUE(u.deactivated);
        }},
       {"x*0*none*teamType=red*startDucking*panicType=PanicAtMissionStart", false,
        [](const GamePlayer& u)
        {
           EXPECT_EQ(u.teamType, ConsoleTest::spelling("red"));
           EXPECT_EQ(u.stance, 1);
           EXPECT_EQ(u.panicType, 3);
        }},
       {"x*0*none*cityAgent agentA*panicking", false,
        [](const GamePlayer& u)
        {
           // This attribute's value follows a space, where teamType and panicType use an equals
           // sign.
           EXPECT_EQ(std::string(u.cityAgentName), ConsoleTest::spelling("agentA"));
           EXPECT_EQ(u.panicStartTime, 1.0f) << "panics on the first millisecond";
        }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.text) + (c.locked ? " (locked)" : ""));
      std::unique_ptr<GamePlayer> unit(new GamePlayer());
      // The lock has to be set before the text is applied, because the status word is refused
      // while it is being read.
      unit->sideUnitLocked = c.locked;
      unit->setDataBlock(datablock);
      unit->applyNameString(c.text);
      EXPECT_EQ(unit->nameString, ConsoleTest::intern(c.text));
      c.check(*unit);
   }
}

// Each status word and attribute flips exactly its own flags: a word read into the wrong flag, or
// one that sets a neighbour's too, shows as a flag that differs from a plain unit's.
TEST_F(GamePlayerTests, NameWordsFlipOnlyTheirOwnFlags)
{
   // A pointer to member lets one loop read each flag by name from any unit. A flag missing from
   // this table is not checked, so a new one has to be added here to be covered.
   typedef bool GamePlayer::*Flag;
   const std::pair<const char*, Flag> flags[] = {
       {"deactivated", &GamePlayer::deactivated},
       {"sideShowPlan", &GamePlayer::sideShowPlan},
       {"aware", &GamePlayer::aware},
       {"goesToAIOnAware", &GamePlayer::goesToAIOnAware},
       {"truce", &GamePlayer::truce},
       {"truceSideUnit", &GamePlayer::truceSideUnit},
       {"showPlanDuringPlanning", &GamePlayer::showPlanDuringPlanning},
       {"canEmerge", &GamePlayer::canEmerge},
       {"hiddenToEmerge", &GamePlayer::hiddenToEmerge},
       {"untargetable", &GamePlayer::untargetable},
       {"untargetableByNonSide", &GamePlayer::untargetableByNonSide},
       {"invincible", &GamePlayer::invincible},
       {"militiaSideUnit", &GamePlayer::militiaSideUnit},
       {"civilianSideUnit", &GamePlayer::civilianSideUnit},
       {"friendlyAI", &GamePlayer::friendlyAI},
       {"uncity", &GamePlayer::uncity},
       {"cantDeploy", &GamePlayer::cantDeploy},
       {"militia", &GamePlayer::militia},
       {"humanMilitia", &GamePlayer::humanMilitia},
       {"dontShowMyPlans", &GamePlayer::dontShowMyPlans},
       {"highlight", &GamePlayer::highlight},
       {"iKillCivilians", &GamePlayer::iKillCivilians},
   };
   // The flipped column lists differences from a plain unit, not flags that end up true: in the
   // last row aware is listed because it turns false. That row also shows that unaware alone makes
   // a side unit, even after the status word none.
   const struct
   {
      const char* text;
      S32 sideStatus;
      std::set<std::string> flipped;
   } cases[] = {
       {"x*0*sideUnitKeep", 1, {"deactivated", "sideShowPlan"}},
       {"x*0*sideUnitTruce", 1, {"deactivated", "sideShowPlan", "truce", "truceSideUnit"}},
       {"x*0*sideUnitShowPlanDuringPlanning", 1, {"sideShowPlan", "showPlanDuringPlanning"}},
       {"x*0*sideUnitHidden", 1, {"deactivated", "sideShowPlan", "canEmerge"}},
       {"x*0*sideUnitHiddenToEmerge", 1, {"deactivated", "sideShowPlan", "canEmerge", "hiddenToEmerge"}},
       {"x*0*sideUnitUntargetable", 1, {"deactivated", "sideShowPlan", "untargetable"}},
       {"x*0*sideUnitUntargetableByUnsideUnits", 1, {"deactivated", "sideShowPlan", "untargetableByNonSide"}},
       {"x*0*sideUnitMilitia", 1, {"deactivated", "sideShowPlan", "untargetable", "militiaSideUnit"}},
       {"x*0*sideUnitCiv", 1, {"deactivated", "sideShowPlan", "civilianSideUnit"}},
       {"x*0*friendlyAI", 0, {"friendlyAI"}},
       {"x*0*none*uncity*cantDeploy*militia*dontShowMyPlans",
        0,
        {"uncity", "cantDeploy", "militia", "dontShowMyPlans"}},
       {"x*0*none*humanMilitia", 0, {"militia", "humanMilitia"}},
       {"x*0*none*untargetable*truce*highlight*IKillCivilians",
        0,
        {"untargetable", "truce", "highlight", "iKillCivilians"}},
       {"x*0*none*unaware", 1, {"deactivated", "sideShowPlan", "aware", "goesToAIOnAware"}},
   };
   // The baseline goes through the same two calls with an empty status, so whatever the datablock
   // itself sets cancels out of the comparison.
   GamePlayer plain;
   plain.setDataBlock(datablock);
   plain.applyNameString("x*0");
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.text);
      GamePlayer unit;
      unit.setDataBlock(datablock);
      unit.applyNameString(c.text);
      EXPECT_EQ(unit.sideStatus, c.sideStatus);
      // The inequality works as an exclusive or: the plain value is expected, inverted if the flag
      // is listed. With aware true on the plain unit and listed as flipped, true != true expects
      // false.
      for (const auto& flag : flags)
         EXPECT_EQ(unit.*flag.second, (plain.*flag.second) != (c.flipped.count(flag.first) > 0))
             << flag.first;
   }
}

TEST_F(GamePlayerTests, TheDatablockPicksTheIconAndSightEngagement)
{
   // An overload of -1 lets the weapon type choose, and types without an icon of their own, such
   // as 20 and -3, get the machine gun. Overloads 0 to 3 choose by themselves: all four rows keep
   // weapon type 2 and none shows the sniper.
   const struct
   {
      S32 overload;
      S32 weaponType;
      S32 icon;
   } icons[] = {
       {-1, 0, PET_UnitIconHostage},     {-1, 2, PET_UnitIconSniper},   {-1, 10, PET_UnitIconPistol},
       {-1, 13, PET_UnitIconMelee},      {-1, 19, PET_UnitIconAk},      {-1, 20, PET_UnitIconMachineGun},
       {-1, -3, PET_UnitIconMachineGun}, {0, 2, PET_UnitIconCivillian}, {1, 2, PET_UnitIconDev},
       {2, 2, PET_UnitIconCommando},     {3, 2, PET_UnitIconAssault},
   };
   for (const auto& row : icons)
   {
      datablock->iconOverload = row.overload;
      datablock->weaponTypeValue = row.weaponType;
      GamePlayer unit(datablock, "Bob*0");
      // Another non-negative overload leaves the icon the unit had.
      unit.iconType = PET_UnitIconAssault;
      unit.updateFromDatablock();
      EXPECT_EQ(unit.iconType, row.icon) << row.overload << " " << row.weaponType;
   }

   // A unit engages on sight by default. Either the datablock's autoCOS or the militia status word
   // is enough to turn that off.
   const struct
   {
      bool autoCOS;
      const char* name;
      S32 engageOnSight;
   } sight[] = {{false, "Bob*0", 1}, {true, "Bob*0", 0}, {false, "Bob*0*sideUnitMilitia", 0}};
   for (const auto& row : sight)
   {
      datablock->autoCOS = row.autoCOS;
      GamePlayer unit(datablock, row.name);
      unit.updateFromDatablock();
      EXPECT_EQ(unit.engageOnSight, row.engageOnSight) << row.autoCOS << " " << row.name;
   }
}

TEST_F(GamePlayerTests, WeaponIconFileNamesFollowTheWeaponType)
{
   // Types 2 to 19 have a file each. The types around them give invalid.png, and so does any row
   // with an overload, even for type 2, which would otherwise be the sniper. This differs from the
   // unit icon, where an unknown type falls back on the machine gun.
   const struct
   {
      S32 overload;
      S32 weaponType;
      const char* file;
   } rows[] = {
       {-1, 2, "sniper.png"},        {-1, 3, "shotgun.png"},
       {-1, 4, "rocket.png"},        {-1, 5, "grenade.png"},
       {-1, 6, "riotShield.png"},    {-1, 7, "machineGun.png"},
       {-1, 8, "flameThrower.png"},  {-1, 9, "rail.png"},
       {-1, 10, "pistol.png"},       {-1, 11, "minigun.png"},
       {-1, 12, "turret.png"},       {-1, 13, "knife.png"},
       {-1, 14, "uzi.png"},          {-1, 15, "scopedrifle.png"},
       {-1, 16, "smokeGrenade.png"}, {-1, 17, "toxicGasGrenade.png"},
       {-1, 18, "mine.png"},         {-1, 19, "ak.png"},
       {-1, 0, "invalid.png"},       {-1, 1, "invalid.png"},
       {-1, 20, "invalid.png"},      {-1, -2, "invalid.png"},
       {0, 2, "invalid.png"},        {3, 19, "invalid.png"},
   };
   for (const auto& row : rows)
   {
      datablock->iconOverload = row.overload;
      datablock->weaponTypeValue = row.weaponType;
      GamePlayer unit(datablock, "Bob*0");
      StringTableEntry icon = unit.getIconName();
      // A fatal check, because building a std::string from null on the next line would be
      // undefined.
      ASSERT_NE(icon, nullptr);
      EXPECT_EQ(std::string(icon), row.file) << row.overload << " " << row.weaponType;
      // Interned: one entry however often it is asked for.
      EXPECT_EQ(icon, unit.getIconName());
   }
}
TEST_F(GamePlayerTests, TheDatablockSetsSpeedsAndSightAndAMissingOneFallsBack)
{
   // A speed of 4 per 32 ms tick is 4 / 32 = 0.125 per millisecond, so 20 units take 20 / 0.125 =
   // 160 ms. Ducking at 2 doubles that to 320, and a diagonal step takes 1.414 times as long.
   datablock->standRunSpeed = 4.0f;
   datablock->duckRunSpeed = 2.0f;
   datablock->visAngle = 80.0f;
   GamePlayer unit(datablock, "Bob*0");
   EXPECT_FLOAT_EQ(unit.speedStanding, 0.125f) << "the datablock's speeds are per 32 ms tick";
   EXPECT_FLOAT_EQ(unit.speedDucking, 0.0625f);
   EXPECT_FLOAT_EQ(unit.msFor20Standing, 160.0f);
   EXPECT_FLOAT_EQ(unit.msFor20DuckingDiagonal, 320.0f * 1.414f);
   EXPECT_FLOAT_EQ(unit.visionAngle, 80.0f);
   EXPECT_FALSE(unit.engageOnAdvantage);

   // The two globals are read while setDataBlock runs and their effect stays on the unit. They can
   // therefore be switched off again before the checks, and a failing check cannot leave them on
   // for other tests.
   gcmEveryoneHas360Vis = true;
   gEveryoneEngageOnAdvantage = true;
   unit.setDataBlock(datablock);
   gcmEveryoneHas360Vis = false;
   gEveryoneEngageOnAdvantage = false;
   EXPECT_FLOAT_EQ(unit.visionAngle, 360.0f);
   EXPECT_TRUE(unit.engageOnAdvantage);

   // A missing datablock must not leave the unit without one. The call logs an error and takes the
   // entry that was added to the manager here, so that entry has to be in place first.
   GamePlayerData* fallback = new GamePlayerData();
   ASSERT_TRUE(fallback->registerWithSimNamed("machineGun"));
   Sim::rootGroup()->addObject(fallback);
   manager->addPlayerData(fallback);
   ConsoleTest::LevelCapture capture;
   unit.setDataBlock(nullptr);
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "no player data found - incorrect player data used"));
   EXPECT_EQ(unit.dataBlock, fallback);
}

TEST_F(GamePlayerTests, StanceChangesCostAimAndTeleportsMoveThePlanStart)
{
   datablock->changeStanceTTA = 300;
   GamePlayer unit(datablock, "Bob*0");
   unit.tta = 100.0f;
   // A value other than 0 is needed to tell a timer left alone from one that was reset.
   unit.msSinceStanceChange = 640;
   unit.setStance(0);
   EXPECT_EQ(unit.tta, 100.0f) << "the stance it has changes nothing";
   EXPECT_EQ(unit.msSinceStanceChange, 640);
   unit.setStance(1);
   EXPECT_EQ(unit.tta, 400.0f);
   EXPECT_EQ(unit.msSinceStanceChange, 0);
   EXPECT_EQ(unit.standUpTime, -1.0f) << "ducking is no standing up";
   manager->playbackTime = 1504.0f;
   // Standing up costs the same 300 as ducking, which takes the aim time from 400 to 700. The last
   // check below relies on that sum: the cost of -50 leaves it at 700.
   unit.setStance(0);
   EXPECT_EQ(unit.standUpTime, 1504.0f);
   datablock->changeStanceTTA = -50;
   unit.setStance(1);
   EXPECT_EQ(unit.tta, 700.0f) << "a negative cost adds nothing";

   // The reference is held here as well as by the unit, so the plan can still be inspected after
   // the teleport.
   StrongRefPtr<Plan> plan(DedavudeZozoroz::makeBasePlan(Point2F(5.0f, 6.0f)));
   unit.addPlan(plan);
   unit.teleport(Point2F(40.0f, 50.0f));
   EXPECT_EQ(unit.getPosition(), Point2F(40.0f, 50.0f));
   // Guards the index on the next line. The plan's first waypoint has to move with the unit, or
   // the plan would go on starting from (5, 6).
   ASSERT_FALSE(plan->edges.empty());
   EXPECT_EQ(plan->edges[0]->getStartWaypoint().position, Point2F(40.0f, 50.0f));
}

TEST_F(GamePlayerTests, ConstructionSettlesCoOperativeControl)
{
   // Without a grand server, control needs an active player above 0. The name's coopPlayer then
   // takes precedence over that player, so player 1 with coopPlayer2 gives 2. On a grand server
   // only the name counts and the active player is ignored. A unit that is not controlled has
   // player -1, even if its name asks for one.
   const struct
   {
      bool grandServer;
      S32 activeCoopPlayer;
      const char* name;
      bool controlled;
      S32 player;
   } cases[] = {
       {false, 0, "Bob*0*coopPlayer2", false, -1}, {false, 1, "Bob*0", true, 1},
       {false, 1, "Bob*0*coopPlayer2", true, 2},   {false, 0, "Bob*0", false, -1},
       {true, 0, "Bob*0*coopPlayer2", true, 2},    {true, 1, "Bob*0", false, -1},
   };
   for (const auto& c : cases)
   {
      // Both settings are written before the unit is made, because control is settled during
      // construction.
      manager->grandServer = c.grandServer;
      manager->activeCoopPlayer = c.activeCoopPlayer;
      GamePlayer unit(datablock, c.name);
      EXPECT_EQ(unit.coopControlled, c.controlled)
          << c.grandServer << " " << c.activeCoopPlayer << " " << c.name;
      EXPECT_EQ(unit.coopPlayer, c.player) << c.grandServer << " " << c.activeCoopPlayer << " " << c.name;
   }
   manager->grandServer = false;
   manager->activeCoopPlayer = -1;
}

TEST_F(GamePlayerTests, APlanStartingInTheGameZoneWakesAUnitThatCanEmerge)
{
   // Waking takes both a start inside the zone and canEmerge. The second row lacks the permission,
   // and the third starts at (500, 50), which is outside.
   const struct
   {
      Point2F start;
      bool canEmerge;
      bool activeAfter;
   } cases[] = {
       {Point2F(50, 50), true, true}, {Point2F(50, 50), false, false}, {Point2F(500, 50), true, false}};
   for (const auto& c : cases)
   {
      GamePlayer unit(datablock, "Bob*0*sideUnit");
      unit.id = 7;
      // The sideUnit status word deactivates the unit. If it did not, a unit reported as active
      // below would prove nothing.
      ASSERT_TRUE(unit.deactivated);
      unit.canEmerge = c.canEmerge;
      StrongRefPtr<Plan> plan(DedavudeZozoroz::makeBasePlan(c.start));
      // Tracing follows a single unit, so both the switch and the matching id are needed for the
      // message checked below. Both are put back right after the call.
      gDebugPlanForUnit = true;
      gDebugPlanForUnitId = 7;
      ConsoleTest::LevelCapture capture;
      unit.addPlan(plan);
      gDebugPlanForUnit = false;
      gDebugPlanForUnitId = -1;
      EXPECT_EQ(!unit.deactivated, c.activeAfter) << c.start.x << " " << c.canEmerge;
      // Adding a plan also writes the unit's id into it, even in the rows where the unit stays
      // asleep.
      EXPECT_EQ(plan->unitId, 7);
      EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "  0.0\t\tHello I am setting a new plan id: 0"))
          << "the traced unit says which plan it takes";
   }
}

TEST_F(GamePlayerTests, RecordsOfVersionsTenAndEleven)
{
   GamePlayer unit(datablock, "Bob*0");
   unit.id = 12;
   unit.team = 2;
   unit.carriedItemIds = {40, 41};
   std::string bytes = GameTest::bytesOf([&](Stream& stream) { unit.write(stream); });
   // Four bytes each for id and team, four for the item count and four for each of the two items:
   // 4 + 4 + 4 + 8 = 20.
   EXPECT_EQ(bytes.size(), 20u);

   struct Case
   {
      S32 version;
      size_t consumed;
      U32 items;
   };
   // Both versions read the same bytes. Version 10 knows no items, so it stops after id and team
   // at byte 8 and leaves the list empty, while version 11 goes on to byte 20.
   for (const Case& c : {Case{11, 20, 2}, Case{10, 8, 0}})
   {
      std::string copy = bytes;
      std::unique_ptr<MemStream> stream(GameTest::readerOf(copy));
      GamePlayer read(datablock, "x");
      ASSERT_TRUE(read.read(*stream, c.version));
      EXPECT_EQ(stream->tell(), c.consumed) << c.version;
      EXPECT_EQ(read.id, 12);
      EXPECT_EQ(read.team, 2);
      EXPECT_EQ(read.carriedItemIds.size(), c.items);
   }
   // An item count that cannot fit in the bytes left is refused.
   std::string hostile =
       bytes.substr(0, 8) + GameTest::bytesOf([](Stream& s) { s.writeU32(S32(0x7FFFFFFF)); });
   // The forged record keeps the valid id and team and then claims 0x7FFFFFFF items with nothing
   // behind the count. The read has to fail without growing the list.
   std::unique_ptr<MemStream> stream(GameTest::readerOf(hostile));
   GamePlayer read(datablock, "x");
   EXPECT_FALSE(read.read(*stream, 11));
   EXPECT_TRUE(read.carriedItemIds.empty());

   // An id above 1000000 is only warned about: the unit keeps it.
   for (const S32 id : {1000000, 1000001})
   {
      unit.id = id;
      std::string large = GameTest::bytesOf([&](Stream& s) { unit.write(s); });
      std::unique_ptr<MemStream> reader(GameTest::readerOf(large));
      GamePlayer big(datablock, "x");
      ConsoleTest::LevelCapture capture;
      ASSERT_TRUE(big.read(*reader, 11));
      EXPECT_EQ(big.id, id);
      EXPECT_EQ(
          capture.has(ConsoleLogLevelWarning, ("Player id is really large! " + std::to_string(id)).c_str()),
          id == 1000001);
   }
}

TEST_F(GamePlayerTests, CopiesSharePlansAndOwnTheirState)
{
   GamePlayer unit(datablock, "Bob*0");
   StrongRefPtr<Plan> plan(DedavudeZozoroz::makeBasePlan(Point2F(5.0f, 6.0f)));
   unit.addPlan(plan);
   unit.alive = false;
   unit.deathTime = 1234.0f;
   GambitAreaList* areas = new GambitAreaList();
   areas->areas.push_back(GambitArea());
   // The unit takes over the list, so nothing here deletes it.
   unit.gambitAreas.reset(areas);

   GamePlayer copy;
   unit.copyTo(&copy);
   EXPECT_FALSE(copy.alive);
   EXPECT_EQ(copy.deathTime, 1234.0f);
   EXPECT_FALSE(copy.displayLink);
   ASSERT_EQ(copy.plans.size(), 1u);
   // The plan itself is shared: original and copy point at the same object, so an edit to it would
   // show in both.
   EXPECT_EQ(copy.plans.getCurrentPlan(), plan.get());
   // The cursor is the copy's own.
   copy.plans.getCurrentExecInfo()->currentEdgeID = 3;
   EXPECT_EQ(unit.plans.getCurrentExecInfo()->currentEdgeID, 0);
   ASSERT_TRUE(copy.gambitAreas);
   // The area list is duplicated, so the copy points at a list of its own. The datablock below
   // stays the same object for both.
   EXPECT_NE(copy.gambitAreas.get(), unit.gambitAreas.get());
   EXPECT_EQ(copy.dataBlock, datablock);
}

// The AI type is held by the type's id (copies are made on the planner's thread too): a copy names
// the same type, and every holder reads null once the type is gone.
TEST_F(GamePlayerTests, CopiesNameTheSameAITypeUntilItIsGone)
{
   UnitAIType* type = new UnitAIType();
   ASSERT_TRUE(type->registerWithSimNamed("fixtureGuardAI"));
   Sim::rootGroup()->addObject(type);
   GamePlayer unit(datablock, "Bob*0");
   unit.setUnitAIType("fixtureGuardAI");
   EXPECT_EQ(unit.unitAI.type.get(), type);

   GamePlayer copy;
   unit.copyTo(&copy);
   EXPECT_EQ(copy.unitAI.type.get(), type);
   // The type goes while both units are still alive. A plain pointer would dangle here, whereas
   // looking the id up again gives null.
   type->deleteObject();
   EXPECT_EQ(unit.unitAI.type.get(), nullptr);
   EXPECT_EQ(copy.unitAI.type.get(), nullptr);
}
TEST_F(GamePlayerTests, UnitAIOrderTakesTheFirstNamedTarget)
{
   UnitAIType* type = new UnitAIType();
   ASSERT_TRUE(type->registerWithSimNamed("fixtureOrderAI"));
   Sim::rootGroup()->addObject(type);
   // The zone is preferred, then the unit. An empty text and the word none both count as naming
   // nothing, and if neither names anything the first argument stays as it was, here before.
   const struct
   {
      const char* zone;
      const char* unit;
      const char* expected;
   } cases[] = {
       {"vault", "Carl", "vault"}, {"none", "Carl", "Carl"}, {"", "Carl", "Carl"},
       {"none", "none", "before"}, {"", "", "before"},
   };
   StrongRefPtr<Plan> plan = new Plan();
   for (const auto& c : cases)
   {
      GamePlayer unit(datablock, "Bob*0");
      // The first word is skipped, the second names the type and the rest fill the arguments. All
      // three start out filled, so that a cleared one can be told from one never set.
      unit.setUnitAIFromWords("x fixtureOrderAI before second third");
      PlanExecInfo info(1, plan);
      UnitAIOrder order(gInternTable->intern("fixtureOrderAI"), gInternTable->intern(c.zone),
                        gInternTable->intern(c.unit));
      order.execute(info, &unit);
      EXPECT_STREQ(unit.unitAI.arguments[0], c.expected) << c.zone << " " << c.unit;
      // The later arguments are cleared in every row, even where the first one is kept.
      EXPECT_STREQ(unit.unitAI.arguments[1], "");
      EXPECT_STREQ(unit.unitAI.arguments[2], "");
      EXPECT_EQ(unit.unitAI.type.get(), type);
   }
   // Names are interned without regard to case: "none" may arrive spelt as another name met it
   // first, and names nothing in any spelling.
   for (const char* none : {"None", "NONE"})
   {
      GamePlayer unit(datablock, "Bob*0");
      unit.setUnitAIFromWords("x fixtureOrderAI before");
      unit.setUnitAIFromOrder("fixtureOrderAI", none, "Carl");
      EXPECT_STREQ(unit.unitAI.arguments[0], "Carl") << none;
      // With nothing named in either place, the Carl stored by the call above has to survive.
      unit.setUnitAIFromOrder("fixtureOrderAI", none, none);
      EXPECT_STREQ(unit.unitAI.arguments[0], "Carl") << none;
   }
   type->deleteObject();
}
} // namespace

namespace
{
/// Units of two teams in a turn of their own; the plan editor's selection and filters put back.
class UnitDisplayTests : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      for (S32 id = 1; id <= 4; id++)
      {
         GamePlayer* unit = new GamePlayer();
         unit->id = id;
         // Units 1 to 3 form team 1 and unit 4 is the lone one of team 2, which gives the rows
         // below both team mates and an outsider.
         unit->team = id <= 3 ? 1 : 2;
         state->addUnit(unit);
      }
   }
   void TearDown() override
   {
      // The editor is a single shared object and the two switches are globals, so they are put
      // back to their defaults even when a row has failed.
      PlanEditor::get().selected.reset();
      PlanEditor::get().onlySelected = false;
      gDebugFogOfWar = false;
      gRenderPlanStuff = true;
      GameTest::TurnFixture::TearDown();
   }

public:
   // Public because the rows' functions reach it through a plain UnitDisplayTests reference, which
   // protected access would refuse. An id that is not in the turn has no unit to return.
   GamePlayer* unit(S32 id) { return state->findUnit(id); }
};
} // namespace

TEST_F(UnitDisplayTests, WhichUnitsTheMapScreensDraw)
{
   struct Case
   {
      const char* what;
      std::function<void(UnitDisplayTests&)> setUp;
      S32 unitId;
      bool displayed;
   };
   // Chooses a unit and whether it is shown alone. An id of -1 selects nothing, and 9 stands for a
   // selected unit that is no longer in the turn.
   auto select = [](S32 id, bool only)
   {
      PlanEditor::get().selected.reset();
      PlanEditor::get().selected.unitId = id;
      PlanEditor::get().onlySelected = only;
   };
   // Showing one unit alone hides only its team mates: with unit 1 selected, unit 2 disappears and
   // unit 4 of the other team stays. If nothing is selected, or the selected unit is gone, the
   // filter has no effect, so the map does not go blank.
   const Case cases[] = {
       {"a plain unit", [](UnitDisplayTests&) {}, 1, true},
       {"dead", [](UnitDisplayTests& t) { t.unit(1)->alive = false; }, 1, false},
       {"deactivated", [](UnitDisplayTests& t) { t.unit(1)->deactivated = true; }, 1, false},
       {"its shown flag clear", [](UnitDisplayTests& t) { t.unit(1)->visible = false; }, 1, false},
       {"unit drawing off", [](UnitDisplayTests&) { gRenderPlanStuff = false; }, 1, false},
       {"in a locked fog zone", [](UnitDisplayTests& t) { t.unit(4)->inFogZone = true; }, 4, false},
       {"in the fog while debugging it",
        [](UnitDisplayTests& t)
        {
           t.unit(4)->inFogZone = true;
           gDebugFogOfWar = true;
        },
        4, true},
       {"a side unit of team 3",
        [](UnitDisplayTests& t)
        {
           // Team and side status hide the unit only in combination. The two rows after this one
           // set each of them alone, and the unit is still drawn.
           t.unit(4)->team = 3;
           t.unit(4)->sideStatus = 1;
        },
        4, false},
       {"a plain unit of team 3", [](UnitDisplayTests& t) { t.unit(4)->team = 3; }, 4, true},
       {"a side unit of team 2", [](UnitDisplayTests& t) { t.unit(4)->sideStatus = 1; }, 4, true},
       {"a team mate of the unit shown alone", [select](UnitDisplayTests&) { select(1, true); }, 2, false},
       {"the unit shown alone", [select](UnitDisplayTests&) { select(1, true); }, 1, true},
       {"another team while one unit is shown alone", [select](UnitDisplayTests&) { select(1, true); }, 4,
        true},
       {"a team mate of the selection, all shown", [select](UnitDisplayTests&) { select(1, false); }, 2,
        true},
       {"shown alone with nothing selected", [select](UnitDisplayTests&) { select(-1, true); }, 2, true},
       {"shown alone, the selected unit gone", [select](UnitDisplayTests&) { select(9, true); }, 2, true},
   };
   for (const Case& c : cases)
   {
      // The units live through the whole table, so every field a row may change is set back first,
      // the team included. The row's own function has to run after this, or its change would be
      // undone before the check.
      for (GamePlayer* each : state->units)
      {
         each->alive = true;
         each->deactivated = false;
         each->visible = true;
         each->inFogZone = false;
         each->sideStatus = 0;
         each->team = each->id <= 3 ? 1 : 2;
      }
      PlanEditor::get().selected.reset();
      PlanEditor::get().onlySelected = false;
      gDebugFogOfWar = false;
      gRenderPlanStuff = true;
      c.setUp(*this);
      EXPECT_EQ(unit(c.unitId)->isDisplayed(), c.displayed) << c.what;
   }
}
