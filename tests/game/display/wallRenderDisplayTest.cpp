/*
 * Runs the script calls that register a wall's render info and checks the material instances they
 * leave in entry 4 of the manager's world and minimap tables. The materials are defined by script
 * before the calls that name them, since a name without a material leaves its instance null. The
 * fixture supplies a global MaterialManager for this when none exists.
 */
#include "game/match/matchFixture.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"

#include <string>

using GameTest::MatchLevelFixture;

namespace
{
class WallRenderDisplay : public MatchLevelFixture
{
protected:
   void SetUp() override
   {
      MatchLevelFixture::SetUp();
      // Noted before creating one, because afterwards get() no longer tells who made the manager;
      // TearDown destroys it only if this fixture did.
      mOwnsManager = MaterialManager::get() == nullptr;
      if (mOwnsManager)
         MaterialManager::createGlobal();
   }
   void TearDown() override
   {
      // The records' instances go before the manager they are listed with.
      manager->wallRenderTable.clear();
      manager->wallMinimapRenderTable.clear();
      if (mOwnsManager)
         MaterialManager::destroyGlobal();
      MatchLevelFixture::TearDown();
   }
   static std::string materialOf(const WallMaterialInstance& instance)
   {
      // A null instance and an unnamed material both read as an empty string, so comparing with a
      // name fails without a null dereference.
      return instance && instance->getMaterial()->getName() ? instance->getMaterial()->getName() : "";
   }
   bool mOwnsManager = false;
};
} // namespace

TEST_F(WallRenderDisplay, AnEntryGetsItsThreeInstancesAndItsFadeOnes)
{
   std::string materials;
   for (const char* name : {"WallTop", "WallEdge", "WallSide"})
   {
      materials += std::string("new Material(") + name + ") {};";
      // Six materials per name, such as WallTop and WallTop_Fade0 to WallTop_Fade4.
      for (int i = 0; i < 5; i++)
         materials += std::string("new Material(") + name + "_Fade" + std::to_string(i) + ") {};";
   }
   run(materials.c_str());
   run("setWallRenderInfo(2, false, \"WallTop\", \"WallEdge\", \"WallSide\", 0, 4, 0, \"\", true);"
       "setWallMinimapRenderInfo(2, false, \"WallTop\", \"NoSuchMaterial\", \"WallSide\", 0, 4, 0, \"\", "
       "true);");
   const WallRenderRecord& entry = manager->wallRenderTable[4];
   EXPECT_EQ(materialOf(entry.topMaterial), "WallTop");
   EXPECT_EQ(materialOf(entry.edgeMaterial), "WallEdge");
   EXPECT_EQ(materialOf(entry.wallMaterial), "WallSide");
   for (int i = 0; i < 5; i++)
   {
      EXPECT_EQ(materialOf(entry.edgeFadeMaterials[i]), "WallEdge_Fade" + std::to_string(i));
      EXPECT_EQ(materialOf(entry.topFadeMaterials[i]), "WallTop_Fade" + std::to_string(i));
   }

   // A name without a material gives no instance, nor do its fade names.
   const WallRenderRecord& minimap = manager->wallMinimapRenderTable[4];
   EXPECT_EQ(minimap.edgeMaterial, nullptr);
   for (const WallMaterialInstance& fade : minimap.edgeFadeMaterials)
      EXPECT_EQ(fade, nullptr);
   EXPECT_EQ(materialOf(minimap.topFadeMaterials[4]), "WallTop_Fade4");

   // A copy of the table (the display's) shares the instances.
   Vector<WallRenderRecord> copy = manager->wallRenderTable;
   // Compares pointers, since a second instance of WallSide would have the same name.
   EXPECT_EQ(copy[4].wallMaterial.get(), entry.wallMaterial.get());
}
