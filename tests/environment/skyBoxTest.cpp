// The sky box without a GPU: which box is active, its material lookups and what a missing cubemap
// gives other objects.

#include "environment/skyBox.h"

#include "console/simTestSupport.h"
#include "environment/environmentTestSupport.h"
#include "scene/sceneManager.h"

#include <gtest/gtest.h>

namespace SkyBoxTest
{
class SkyBoxFixture : public EnvironmentTest::SceneFixture
{
};
} // namespace SkyBoxTest

using namespace SkyBoxTest;

TEST_F(SkyBoxFixture, TheLastBoxAddedIsActiveUntilItGoes)
{
   SkyBox* first = EnvironmentTest::scripted<SkyBox>("new SkyBox(FirstBox);", "FirstBox");
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(SkyBox::activeSkyBox, first);
   SkyBox* second = EnvironmentTest::scripted<SkyBox>("new SkyBox(SecondBox);", "SecondBox");
   EXPECT_EQ(SkyBox::activeSkyBox, second);
   // Removing the first leaves the second active; removing that leaves none.
   first->deleteObject();
   EXPECT_EQ(SkyBox::activeSkyBox, second);
   second->deleteObject();
   EXPECT_EQ(SkyBox::activeSkyBox, nullptr);
   EXPECT_TRUE(EnvironmentTest::scripted<SkyBox>("new SkyBox(ThirdBox);", "ThirdBox")->isGhost());
}

TEST_F(SkyBoxFixture, MaterialsAreLookedUpByNameAndACubelessOneGivesNoCubemap)
{
   {
      ConsoleTest::LevelCapture lines;
      SkyBox* none = EnvironmentTest::scripted<SkyBox>("new SkyBox(EmptyBox);", "EmptyBox");
      EXPECT_EQ(none->getSkyMaterialInstance(), nullptr);
      EXPECT_EQ(none->getSkyCubemap(), nullptr);
      EXPECT_TRUE(lines.all().empty()) << EnvironmentTest::printedText(lines);
   }
   ConsoleTest::LevelCapture lines;
   SkyBox* missing =
       EnvironmentTest::scripted<SkyBox>("new SkyBox(MissingBox) { material = NoSuchSky; };", "MissingBox");
   EXPECT_TRUE(
       EnvironmentTest::printed(lines, "SkyBox::_updateMaterial, failed to find Material of name NoSuchSky!"))
       << EnvironmentTest::printedText(lines);
   EXPECT_EQ(missing->getSkyMaterialInstance(), nullptr);

   // A material without a cubemap: no cubemap for other objects (no device: no instance either).
   Con::evaluateScript("new Material(PlainSky); MissingBox.material = PlainSky; MissingBox.postApply();");
   EXPECT_EQ(missing->getSkyCubemap(), nullptr);
   // The cube has its bottom unless drawBottom is off.
   EXPECT_EQ(missing->getCubeTriangleCount(), 12u);
   Con::evaluateScript("new SkyBox(OpenBox) { drawBottom = false; };");
   EXPECT_EQ(dynamic_cast<SkyBox*>(Sim::lookupObject("OpenBox"))->getCubeTriangleCount(), 10u);
}

TEST_F(SkyBoxFixture, AMaterialChangeAndAnApplyMarkEveryNetworkBit)
{
   SkyBox* box = EnvironmentTest::scripted<SkyBox>("new SkyBox(DirtyBox);", "DirtyBox");
   ASSERT_NE(box, nullptr);
   const struct
   {
      const char* script;
      U32 bits;
   } rows[] = {
       {"DirtyBox.drawBottom = false;", 0u},
       {"DirtyBox.fogBandHeight = 0.5;", 0u},
       {"DirtyBox.MATERIAL = NoSuchSky;", 0xFFFFFFFFu},
       {"DirtyBox.postApply();", 0xFFFFFFFFu},
   };
   for (const auto& row : rows)
   {
      box->clearDirtyBits(0xFFFFFFFFu);
      Con::evaluateScript(row.script);
      EXPECT_EQ(box->dirtyMask(), row.bits) << row.script;
   }
}
