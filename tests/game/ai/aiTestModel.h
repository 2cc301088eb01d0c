#pragma once

// A scripted unit model for the planner's tests: sight and kill times come from the test's
// functions, stance delays from one value, throws from a table; every sight question is counted.
// And the duel every rating and generation test starts from.

#include "game/ai/charon.h"
#include "game/ai/grid.h"
#include "game/ai/unitModel.h"
#include "game/encounter/unitAIType.h"
#include "game/gameTestSupport.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"

#include <functional>
#include <memory>

namespace AITest
{
class ScriptedUnitModel : public AIUnitModel
{
public:
   ScriptedUnitModel() { AIUnitModel::setCurrent(this); }
   ~ScriptedUnitModel() override { AIUnitModel::setCurrent(nullptr); }
   ScriptedUnitModel(const ScriptedUnitModel&) = delete;
   ScriptedUnitModel& operator=(const ScriptedUnitModel&) = delete;

   bool canSee(const GamePlayer& viewer, const GamePlayer& target) override
   {
      sightCalls++;
      return sees(viewer, target);
   }
   F32 killTimeEstimate(const GamePlayer& shooter, const GamePlayer& target, bool* exposed, F32* raw,
                        bool assumeSeen, GridCell* memo) override
   {
      (void)memo;
      if (exposed)
         *exposed = true;
      F32 time = 10000.0f;
      if (usesAimedWeapon(shooter))
         time = !assumeSeen && !sees(shooter, target) ? -1.0f : killTime(shooter, target);
      if (raw)
         *raw = time;
      return time;
   }
   F32 stanceDelay(const GamePlayer&, bool, bool, bool) override { return delay; }
   bool findThrow(const GamePlayer&, const GamePlayer&, TurnState&, Point2F& offset, F32& miss) override
   {
      throwCalls++;
      offset = throwOffset;
      miss = throwMiss;
      return throwFound;
   }

   std::function<bool(const GamePlayer&, const GamePlayer&)> sees = [](const GamePlayer&, const GamePlayer&)
   { return true; };
   std::function<F32(const GamePlayer&, const GamePlayer&)> killTime =
       [](const GamePlayer&, const GamePlayer&) { return 1000.0f; };
   F32 delay = 0.0f;
   bool throwFound = false;
   Point2F throwOffset;
   F32 throwMiss = 0.0f;
   S32 sightCalls = 0;
   S32 throwCalls = 0;
};

/// A 2000 x 2000 open zone: the planned unit (id 1, team 2, pistol) on the centre of cell (40, 40),
/// so a window centred on it has the grid's coordinates; its enemy (id 2, team 1, pistol) 400
/// units east; team 1 is the active team. A planner over a fresh grid and a scripted model in
/// which the unit wins every exchange (500 ms against 3000).
class DuelFixture : public GameTest::WalkerFixture
{
protected:
   explicit DuelFixture(const char* datablockName) : GameTest::WalkerFixture(datablockName) {}

   void SetUp() override
   {
      GameTest::WalkerFixture::SetUp();
      datablock->weaponTypeValue = GPWT_Pistol;
      unit = addUnit(1, 2, Point2F(810, 810));
      enemy = addUnit(2, 1, Point2F(1210, 810));
      manager->activeTeam = 1;
      grid = new Grid();
      grid->init(nullptr, nullptr);
      planner = makePlanner();
      model.reset(new ScriptedUnitModel());
      setKillTimes(500, 3000);
   }
   void TearDown() override
   {
      model.reset();
      planner.reset();
      grid = nullptr;
      GameTest::WalkerFixture::TearDown();
   }

   std::unique_ptr<Charon> makePlanner()
   {
      std::unique_ptr<Charon> made(new Charon());
      made->grid = grid;
      return made;
   }
   UnitAIType* makeType(S32 aiClass)
   {
      UnitAIType* type = new UnitAIType();
      EXPECT_TRUE(type->registerWithSim());
      Sim::rootGroup()->addObject(type);
      type->aiClass = aiClass;
      return type;
   }
   void setKillTimes(F32 unitOnEnemy, F32 enemyOnUnit)
   {
      model->killTime = [=](const GamePlayer& shooter, const GamePlayer&)
      { return shooter.id == 1 ? unitOnEnemy : enemyOnUnit; };
   }

   GamePlayer* unit = nullptr;
   GamePlayer* enemy = nullptr;
   StrongRefPtr<Grid> grid;
   std::unique_ptr<Charon> planner;
   std::unique_ptr<ScriptedUnitModel> model;
};
} // namespace AITest
