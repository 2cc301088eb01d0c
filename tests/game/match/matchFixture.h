#pragma once

// A small level for the match's script functions: a running turn state with a 1000 x 1000 game
// zone, an encounter whose triggers the test adds, and units of one datablock.

#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/world/gameTerrain.h"

#include <string>

namespace GameTest
{
class MatchLevelFixture : public WalkerFixture
{
protected:
   MatchLevelFixture() : WalkerFixture("MatchLevelUnit") {}

   void SetUp() override
   {
      WalkerFixture::SetUp();
      gameZone->setRect(RectF(0, 0, 1000, 1000));
      encounter = new Encounter();
      manager->setEncounter(encounter);
   }
   void TearDown() override
   {
      manager->setEncounter(nullptr);
      encounter = nullptr;
      WalkerFixture::TearDown();
   }

   GameTrigger* addTrigger(const char* name, const RectF& rect, F32 levelValue = -11.1f)
   {
      GameTrigger* trigger = new GameTrigger(name, rect);
      trigger->creationTag = levelValue;
      encounter->pushTrigger(trigger);
      return trigger;
   }
   /// A 10 x 10 unit of the team standing at the point.
   GamePlayer* addSmallUnit(S32 id, S32 team, const Point2F& at)
   {
      GamePlayer* unit = addUnit(id, team, at);
      unit->setRect(RectF(0, 0, 10, 10));
      unit->setPosition(at);
      return unit;
   }
   static std::string eval(const std::string& text)
   {
      return Con::evaluateScript(("return " + text).c_str());
   }
   static void run(const std::string& text) { Con::evaluateScript(text.c_str()); }

   StrongRefPtr<Encounter> encounter;
};
} // namespace GameTest
