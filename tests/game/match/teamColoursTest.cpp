// The colours of units and teams: each colour class's definition slot and fixed colour, the
// colour-blind alternatives, and the team definitions of plan colour kinds.

#include "game/gameTestSupport.h"
#include "game/match/teamDefinitions.h"
#include "game/world/gamePlayerData.h"

#include <memory>

namespace
{
// Supplies units and colour definitions for the tests. The colour of a unit depends on the
// manager's active team, so each test sets that before asking.
class TeamColoursTest : public GameTest::ManagerFixture
{
protected:
   /// A registered definition whose main colour is (r, g, b, 1), set in the slot of the kind
   /// (0 for the tenth slot).
   TeamDef* define(S32 kind, F32 r, F32 g, F32 b)
   {
      TeamDef* definition = new TeamDef();
      EXPECT_TRUE(definition->registerWithSim());
      // Being in the root group, the definition is deleted when the sim shuts down, so tests may
      // drop their pointer to it.
      Sim::rootGroup()->addObject(definition);
      definition->ColorC = ColorF(r, g, b, 1.0f);
      if (kind == 0)
         manager->spectatorTeamDef = definition;
      else
         manager->setTeamDef(kind, definition);
      return definition;
   }

   // The caller owns the unit, which is not registered with the sim. Apart from the team, its
   // fields keep their defaults until the test changes them.
   std::unique_ptr<GamePlayer> unit(S32 team)
   {
      auto made = std::make_unique<GamePlayer>();
      made->team = team;
      return made;
   }
};

// Compares channel by channel, allowing for float rounding, and names the case in a failure.
void expectColour(const ColorF& actual, const ColorF& expected, const char* what)
{
   EXPECT_FLOAT_EQ(actual.red, expected.red) << what;
   EXPECT_FLOAT_EQ(actual.green, expected.green) << what;
   EXPECT_FLOAT_EQ(actual.blue, expected.blue) << what;
   EXPECT_FLOAT_EQ(actual.alpha, expected.alpha) << what;
}
} // namespace

TEST_F(TeamColoursTest, EachClassTakesItsSlotsColourElseItsFixedOne)
{
   // Makes team 1 the viewer's own side and team 2 the enemy for every row below.
   manager->activeTeam = 1;
   struct Case
   {
      const char* what;
      S32 team;
      void (*shape)(GamePlayer&);
      S32 colourClass;
      ColorF fixed;
      // The slot is not the class number, and classes can share one: class 4 reads slot 2, while
      // classes 0 and 6 both read slot 15.
      S32 slotKind;
      S32 projectileType = 0;
   };
   // The rows also pin down which condition wins. An aware enemy side unit is class 4, like a
   // plain enemy, but with projectile type 5 it becomes class 3, not the class 9 of a plain type-5
   // enemy. A co-op unit whose player is -1 gets class 5, with the same colour and slot as an own
   // unit.
   const Case cases[] = {
       {"own unit", 1, [](GamePlayer&) {}, 1, ColorF(0.05f, 0.95f, 0.05f, 1), 1},
       {"own side unit", 1, [](GamePlayer& u) { u.sideStatus = 1; }, 0, ColorF(1, 1, 0, 1), 15},
       {"co-op partner's unit", 1, [](GamePlayer& u) { u.coopControlled = true, u.coopPlayer = 3; }, 6,
        ColorF(1, 1, 0, 1), 15},
       {"co-op side unit", 1, [](GamePlayer& u) { u.coopControlled = true, u.friendlyAI = true; }, 7,
        ColorF(0, 1, 1, 1), 16},
       {"enemy", 2, [](GamePlayer&) {}, 4, ColorF(1, 0, 0, 1), 2},
       {"unaware enemy side unit", 2, [](GamePlayer& u) { u.sideStatus = 1, u.aware = false; }, 3,
        ColorF(0, 1, 1, 1), 16},
       {"civilian", 3, [](GamePlayer&) {}, 11, ColorF(0, 0, 1, 1), 3},
       {"highlighted", 2, [](GamePlayer& u) { u.highlight = true; }, 12, ColorF(1, 1, 0, 1), 18},
       {"local co-op player's unit", 1, [](GamePlayer& u) { u.coopControlled = true, u.coopPlayer = -1; }, 5,
        ColorF(0.05f, 0.95f, 0.05f, 1), 1},
       {"own type-5 shooter", 1, [](GamePlayer&) {}, 8, ColorF(0.47f, 0.19f, 0.33f, 1), 13, 5},
       {"enemy type-5 shooter", 2, [](GamePlayer&) {}, 9, ColorF(0.33f, 0.47f, 0.19f, 1), 14, 5},
       {"aware enemy side unit", 2, [](GamePlayer& u) { u.sideStatus = 1, u.aware = true; }, 4,
        ColorF(1, 0, 0, 1), 2},
       {"aware enemy side unit, type-5 shooter", 2, [](GamePlayer& u) { u.sideStatus = 1, u.aware = true; },
        3, ColorF(0, 1, 1, 1), 16, 5},
   };
   GamePlayerData data;
   for (const Case& c : cases)
   {
      auto u = unit(c.team);
      c.shape(*u);
      // The data block is shared by all rows, so the type is written every time; otherwise a 5
      // would carry over to the next row.
      data.projectileType = c.projectileType;
      u->dataBlock = &data;
      EXPECT_EQ(manager->getUnitColourClass(u.get()), c.colourClass) << c.what;
      // The first lookup runs with the slot empty and must give the fixed colour. Once a
      // definition fills the slot, the same unit must take the definition's colour.
      expectColour(manager->getUnitColour(u.get()), c.fixed, c.what);
      define(c.slotKind, 0.25f, 0.5f, 0.75f);
      expectColour(manager->getUnitColour(u.get()), ColorF(0.25f, 0.5f, 0.75f, 1), c.what);
      // Rows share slots, so a definition left behind would hide the fixed colour of a later row.
      manager->setTeamDef(c.slotKind, nullptr);
   }
}

TEST_F(TeamColoursTest, ColourBlindPlayUsesTheMatchColoursWhereNoDefinitionIsSet)
{
   manager->activeTeam = 1;
   manager->colourBlind = true;
   // Three different colours, none equal to a fixed one, so a mix-up between them shows.
   manager->team1Colour = ColorF(0.1f, 0.2f, 0.3f, 1);
   manager->team2Colour = ColorF(0.4f, 0.5f, 0.6f, 1);
   manager->specColour = ColorF(0.7f, 0.8f, 0.9f, 1);
   auto own = unit(1);
   expectColour(manager->getUnitColour(own.get()), manager->team1Colour, "own unit");
   auto enemy = unit(2);
   expectColour(manager->getUnitColour(enemy.get()), manager->team2Colour, "enemy");
   auto placeholder = unit(2);
   placeholder->placeholder = true;
   expectColour(manager->getUnitColour(placeholder.get()), manager->specColour, "placeholder");
   // A null unit is accepted and gets the team 1 colour.
   expectColour(manager->getUnitColour(nullptr), manager->team1Colour, "no unit");
   expectColour(manager->getTeamColour(2), manager->team2Colour, "team 2");
   // The setting is read at each call: the same placeholder turns to its fixed half-transparent
   // grey at once.
   manager->colourBlind = false;
   expectColour(manager->getUnitColour(placeholder.get()), ColorF(0.82f, 0.82f, 0.82f, 0.5f), "placeholder");
   expectColour(manager->getTeamColour(1), ColorF(0.05f, 0.95f, 0.05f, 1), "team 1");
}

TEST_F(TeamColoursTest, ASideUnitDimsWhileACoopPlayerIsActive)
{
   manager->activeTeam = 1;
   manager->activeCoopPlayer = 2;
   auto side = unit(1);
   side->sideStatus = 1;
   // The side unit's usual yellow (1, 1, 0, 1) is multiplied by 0.73 in all four channels, so it
   // also becomes partly transparent.
   expectColour(manager->getUnitColour(side.get()), ColorF(0.73f, 0.73f, 0.0f, 0.73f), "side unit");
}

TEST_F(TeamColoursTest, DefinitionsServeClassesAndPlanKinds)
{
   TeamDef* team1 = define(1, 0, 1, 0);
   TeamDef* team2 = define(2, 1, 0, 0);
   TeamDef* kind14 = define(14, 0, 0, 1);
   TeamDef* tenth = define(0, 1, 1, 1);
   // The HUD colour is separate from the main colour, which is green for this definition; the HUD
   // check at the end tells them apart.
   team1->mHudColour = ColorF(0.5f, 0.5f, 0.5f, 1);

   manager->activeTeam = 1;
   auto enemySide = unit(2);
   enemySide->sideStatus = 1;
   enemySide->aware = false;
   // This lookup has its own choice of slot: an unaware enemy side unit gets kind 14 here, while
   // getUnitColour takes slot 16 for such a unit.
   EXPECT_EQ(manager->getTeamDefForClass(enemySide.get()), kind14);
   auto placeholder = unit(2);
   placeholder->placeholder = true;
   EXPECT_EQ(manager->getTeamDefForClass(placeholder.get()), tenth);
   EXPECT_EQ(manager->getTeamDefForClass(nullptr), team1);
   auto civilian = unit(3);
   // No definition was set for civilians, and the answer is null, with no other team's definition
   // in its place. Callers must be ready for that.
   EXPECT_EQ(manager->getTeamDefForClass(civilian.get()), nullptr);

   // Plan kinds follow who is looking.
   for (S32 kind : {1, 11, 21})
      EXPECT_EQ(manager->getTeamDefForPlanKind(kind), team1) << kind;
   // Kinds 1, 11 and 21 stand for the viewer's own side, and 2, 12 and 22 for the other side.
   for (S32 kind : {2, 12, 22})
      EXPECT_EQ(manager->getTeamDefForPlanKind(kind), team2) << kind;
   // The pattern stops before 31, and kind 0 gives null even though the tenth slot is filled.
   for (S32 kind : {0, 3, 30, 31})
      EXPECT_EQ(manager->getTeamDefForPlanKind(kind), nullptr) << kind;
   // With team 2 looking, the same kinds swap: 1 now gives team 2's definition and 22 gives team
   // 1's.
   manager->activeTeam = 2;
   EXPECT_EQ(manager->getTeamDefForPlanKind(1), team2);
   EXPECT_EQ(manager->getTeamDefForPlanKind(22), team1);

   expectColour(manager->getTeamHudColour(1), ColorF(0.5f, 0.5f, 0.5f, 1), "team 1 HUD");
   manager->setTeamDef(2, nullptr);
   // Team 2 is still the active team, yet its fallback is red, so the HUD colour goes by team
   // number and not by who is looking.
   expectColour(manager->getTeamHudColour(2), ColorF(1, 0, 0, 1), "team 2 HUD");
}
