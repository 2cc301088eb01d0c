// A unit model's blood materials on the OpenGL device: each of the three names that has a material
// gets an instance for the position-colour-texcoord vertices; a missing one leaves its slot empty.

#include "game/display/displayGLSupport.h"
#include "game/display/playerBloodMaterials.h"
#include "materials/matInstance.h"
#include "materials/material.h"

#include <gtest/gtest.h>

namespace
{
class PlayerBloodMaterialsGLTest : public DisplayTest::DisplayGLFixture
{
};
} // namespace

TEST_F(PlayerBloodMaterialsGLTest, EachNamedMaterialIsInstancedAndAMissingOneLeftEmpty)
{
   Material* splatter = flatMaterial("DefaultBloodSplatterMaterial", ColorF(0.6f, 0, 0, 1));
   Material* drip = flatMaterial("DefaultWallDripMaterial", ColorF(0.4f, 0, 0, 1));
   PlayerBloodMaterials blood;
   ASSERT_NE(blood.instances[PlayerBloodMaterials::Splatter], nullptr);
   EXPECT_EQ(blood.instances[PlayerBloodMaterials::WallBlood], nullptr);
   ASSERT_NE(blood.instances[PlayerBloodMaterials::WallDrip], nullptr);
   EXPECT_EQ(blood.instances[PlayerBloodMaterials::Splatter]->getMaterial(), splatter);
   EXPECT_EQ(blood.instances[PlayerBloodMaterials::WallDrip]->getMaterial(), drip);
   EXPECT_TRUE(blood.dirty);
   EXPECT_TRUE(blood.splatIndices.empty());
   EXPECT_TRUE(blood.wallIndices.empty());
}
