/*
 * Builds the small world that tests of script commands share. SetUp registers the script object
 * first and then takes the encounter from it, so script text reaches by name the same encounter a
 * test holds as a pointer. The builders add straight to that encounter and hand back raw pointers,
 * which a test can adjust before it evaluates a command.
 */
#pragma once

// A small level for the level-preparation commands: a match manager, a named ScriptEncounter
// ("prep") holding an encounter, builders of zones, walls and units, both random generators seeded,
// and script evaluation.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/gameTestSupport.h"
#include "game/plans/plan.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "math/mRandom.h"
#include "platform/platform.h"
#include "support/testSupport.h"

#include <string>

namespace LevelPrepTest
{
class LevelFixture : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      script = new ScriptEncounter();
      ASSERT_TRUE(script->registerWithSimNamed("prep"));
      script->newEncounter();
      encounter = script->getEncounter();
      seed(1234);
   }
   void TearDown() override
   {
      // The script object goes before the datablocks, and both go before the base fixture is torn
      // down.
      script->deleteObject();
      for (GamePlayerData* datablock : datablocks)
         datablock->deleteObject();
      GameTest::ManagerFixture::TearDown();
   }

   static void seed(S32 value)
   {
      Platform::setRandomSeed(value);
      setGlobalRandomSeed(value);
   }

   GameTrigger* zone(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      GameTrigger* trigger = new GameTrigger(name, RectF(x, y, w, h));
      encounter->pushTrigger(trigger);
      return trigger;
   }

   WallBase* wall(F32 x, F32 y, F32 w, F32 h, bool low = false)
   {
      WallBase* made = GameTest::makeBoxWall(x, y, w, h, low);
      encounter->terrain->walls.push_back(made);
      return made;
   }

   GamePlayerData* datablock(const char* name, bool spawnAtDistance = false)
   {
      GamePlayerData* made = new GamePlayerData();
      made->spawnAtDistance = spawnAtDistance;
      EXPECT_TRUE(made->registerWithSimNamed(name));
      // Remembered so that TearDown deletes it; a test must not delete it as well.
      datablocks.push_back(made);
      return made;
   }

   UnitEntry* unit(S32 team, F32 x, F32 y, GamePlayerData* data = nullptr)
   {
      encounter->addGamePlayer(Point2F(x, y), "", team, data, "", true);
      // Relies on addGamePlayer appending its entry, since the id it returns is not used here.
      return encounter->unitEntries.last();
   }

   static std::string eval(const std::string& text)
   {
      // The added "return" makes the value of the expression come back as text, so numbers are
      // compared as strings such as "3".
      return Con::evaluateScript(("return " + text).c_str());
   }

   /// The encounter as the file writer stores it.
   std::string savedBytes() const
   {
      return GameTest::bytesOf([&](Stream& stream) { encounter->writeBody(stream); });
   }

   ScriptEncounter* script = nullptr;
   Encounter* encounter = nullptr;
   Vector<GamePlayerData*> datablocks;
};
} // namespace LevelPrepTest
