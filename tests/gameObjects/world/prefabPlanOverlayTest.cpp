// A plan-overlay prefab loaded from its file: the static shapes among its children trade the
// static-shape type bit for the plan overlay bit, those of a plain prefab keep it, and the shape's
// own switch works both ways.

#include "gameObjects/world/prefab.h"

#include "console/console.h"
#include "console/sim.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/tsStatic.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const U32 kOverlayBit = 0x4000000u;

class PrefabPlanOverlayTest : public ShapeBaseTestSupport::ShapeFixture
{
protected:
   /// The first static shape of a prefab made from a file holding one box shape.
   TSStatic* childShape(const char* fields)
   {
      mGame.folder().write("overlay.cs",
                           "$ThisPrefab = new SimGroup() {\n"
                           "   new TSStatic() { shapeName = \"shapes/box.dts\"; position = \"1 0 0\"; };\n"
                           "};\n");
      const std::string id = Con::evaluateScript(
          (std::string("return new Prefab() { filename = \"game:/overlay.cs\"; ") + fields + " };").c_str());
      Prefab* prefab = dynamic_cast<Prefab*>(Sim::lookupObject(id.c_str()));
      if (!prefab || !prefab->childCount())
         return nullptr;
      return dynamic_cast<TSStatic*>(prefab->childAt(0));
   }
};
} // namespace

TEST_F(PrefabPlanOverlayTest, OverlayPrefabsTakeTheirShapesOutOfTheScenery)
{
   const struct
   {
      const char* fields;
      bool overlay;
   } rows[] = {{"isPlanOverlay = true;", true}, {"", false}};
   for (const auto& row : rows)
   {
      TSStatic* shape = childShape(row.fields);
      ASSERT_NE(shape, nullptr) << row.fields;
      EXPECT_EQ((shape->getTypeMask() & kOverlayBit) != 0, row.overlay) << row.fields;
      EXPECT_EQ((shape->getTypeMask() & StaticShapeObjectType) != 0, !row.overlay) << row.fields;
      EXPECT_EQ(shape->getDefaultTypeMask(), shape->getTypeMask()) << row.fields;
   }
}

TEST_F(PrefabPlanOverlayTest, TheShapesSwitchWorksBothWays)
{
   TSStatic* shape = childShape("");
   ASSERT_NE(shape, nullptr);
   const U32 before = shape->getTypeMask();
   shape->setPlanOverlay(true);
   EXPECT_EQ(shape->getTypeMask(), (before & ~U32(StaticShapeObjectType)) | kOverlayBit);
   shape->setPlanOverlay(false);
   EXPECT_EQ(shape->getTypeMask(), before);
   EXPECT_EQ(shape->getDefaultTypeMask(), before);
}
