#pragma once

// What the display tests share: the console and sim, a registered match manager, a game folder
// mounted as "game:/" (effect files and shapes are written into it) and the "EncounterGroup" the
// prefab instances live in.

#include "console/scriptEval.h"
#include "console/simSet.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gameObjects/world/prefab.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace DisplayTest
{
class DisplayFixture : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      encounterGroup = SimTest::make<SimGroup>("EncounterGroup");
   }
   void TearDown() override
   {
      manager->deleteObject();
      SimTest::SimFixture::TearDown();
   }

   /// Writes a file of the game folder.
   void writeFile(const std::string& name, const std::string& text) { game.folder().write(name, text); }
   /// An effect file "core/art/ForkResourcesUni64/<name>.psb".
   void writeEffect(const std::string& name, const std::string& text)
   {
      writeFile("core/art/ForkResourcesUni64/" + name + ".psb", text);
   }

   /// A registered prefab of that name in the root group.
   Prefab* makePrefab(const char* name)
   {
      Prefab* prefab = SimTest::make<Prefab>(name);
      EXPECT_NE(prefab->childGroup(), nullptr);
      return prefab;
   }
   /// A registered object of class T put into the prefab's child group.
   template<class T> T* addChild(Prefab* prefab)
   {
      T* child = new T();
      EXPECT_TRUE(child->registerWithSim());
      prefab->addChild(child);
      return child;
   }

   static std::string eval(const char* text) { return Con::evaluateScript(text); }

   GameVolume game{false};
   DedavudeZozoroz* manager = nullptr;
   SimGroup* encounterGroup = nullptr;
};
} // namespace DisplayTest
