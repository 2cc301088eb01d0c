// Shapes in water and shapes breaking up: the container state a shape reads each tick (drag and
// buoyancy from the water it stands in), items telling scripts they entered and left a liquid, the
// underwater explosion chosen below a surface, and the debris shape flying apart into pieces.

#include "console/stringStack.h"
#include "environment/waterBlock.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/item.h"
#include "gameObjects/shapeBaseData.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/staticShape.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class ShapeBaseWaterTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      execFixture("item.cs");
      eval("datablock ItemData(WetItem : DeadItem) { drag = 0.5; density = 2; };"
           "datablock ItemData(DryItem : DeadItem) { drag = 0; density = 1; };"
           "datablock ItemData(WeightlessItem : DeadItem) { drag = 0; density = 0; };"
           "function Item::onEnterLiquid(%this, %obj, %coverage, %type)"
           "{ $log = $log @ \"onEnterLiquid \" @ %coverage @ \" \" @ %type @ \";\"; }"
           "function Item::onLeaveLiquid(%this, %obj, %type)"
           "{ $log = $log @ \"onLeaveLiquid \" @ %type @ \";\"; }");
   }

   /// A water block 'width' units square around (x, y), its surface at 'surface' and its bottom
   /// at z = -1, in the container; 'fields' are further field lines.
   WaterBlock* makeWater(const char* name, F32 x, F32 y, F32 width, F32 surface,
                         const std::string& fields = "")
   {
      const F32 depth = surface + 1.0f;
      const std::string script = std::string("new WaterBlock(") + name + ") { position = \"" +
                                 std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(surface) +
                                 "\"; scale = \"" + std::to_string(width) + " " + std::to_string(width) +
                                 " " + std::to_string(depth * 2.0f) + "\"; " + fields + " };";
      eval(script.c_str());
      WaterBlock* water = Sim::lookupObjectOf<WaterBlock>(name);
      EXPECT_NE(water, nullptr);
      if (water)
         inContainer(water);
      return water;
   }

   Item* makeItem(const char* data, const Point3F& position)
   {
      return placeShape<Item, ItemData>(data, position);
   }

   /// The debris pieces registered with ids in (first, last).
   static S32 debrisBetween(SimObjectId first, SimObjectId last)
   {
      S32 count = 0;
      for (SimObjectId id = first + 1; id < last; id++)
         if (dynamic_cast<Debris*>(Sim::objectById(id)))
            count++;
      return count;
   }
};

TEST_F(ShapeBaseWaterTest, DragAndBuoyancyFollowTheCoverageOfTheWater)
{
   // The item box is a 0.4 cube resting on its origin: a surface at height h covers h / 0.4 of it.
   const struct
   {
      const char* what;
      const char* data;
      F32 surface;
      const char* water;
      F32 coverage, drag, buoyancy;
   } rows[] = {
       {"dry", "WetItem", -0.5f, "", 0.0f, 0.5f, 0.0f},
       {"a fifth under keeps the datablock's drag", "WetItem", 0.08f, "viscosity = 2;", 0.2f, 0.5f, 0.0f},
       {"half under in viscous water", "DryItem", 0.2f, "viscosity = 2; density = 1;", 0.5f, 1.0f, 0.5f},
       {"half under, lighter than the shape", "WetItem", 0.2f, "viscosity = 2; density = 1;", 0.5f, 1.25f,
        0.25f},
       {"fully under in dense water", "WetItem", 3.0f, "viscosity = 2; density = 4;", 1.0f, 2.0f, 2.0f},
       // Lift divides by the shape's density: none given, none taken.
       {"half under, a shape without density", "WeightlessItem", 0.2f, "viscosity = 2; density = 1;", 0.5f,
        1.0f, 0.0f},
   };
   S32 index = 0;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      const std::string name = "Pool" + std::to_string(index++);
      WaterBlock* water = makeWater(name.c_str(), 100.0f * index, 0, 10, row.surface, row.water);
      ASSERT_NE(water, nullptr);
      Item* item = makeItem(row.data, Point3F(100.0f * index, 0, 0));
      item->refreshContainerState();
      EXPECT_NEAR(item->submersion, row.coverage, 1e-4f);
      EXPECT_NEAR(item->currentDrag, row.drag, 1e-4f);
      EXPECT_NEAR(item->currentBuoyancy, row.buoyancy, 1e-4f);
      EXPECT_EQ(item->gravityFactor, 1.0f);
      // Out of the water again, the datablock's drag and no lift.
      item->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(100.0f * index, 0, 10)));
      item->refreshContainerState();
      EXPECT_EQ(item->submersion, 0.0f);
      EXPECT_EQ(item->currentBuoyancy, 0.0f);
      EXPECT_NEAR(item->currentDrag, Sim::lookupObjectOf<ItemData>(row.data)->drag, 1e-6f);
      item->deleteObject();
   }
}

TEST_F(ShapeBaseWaterTest, AnItemFallingIntoWaterEntersTheLiquidOnceAndLeavesWhenLifted)
{
   // A flat ground whose top is z = 0 under a pond one unit deep.
   StaticShape* ground = new StaticShape();
   ground->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("GroundData"));
   ground->setScale(Point3F(100, 100, 1));
   ASSERT_TRUE(ground->registerWithSim());
   Sim::rootGroup()->addObject(ground);
   ground->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, -0.4f)));
   inContainer(ground);
   ASSERT_NE(makeWater("Pond", 0, 0, 20, 1.0f), nullptr);
   Item* item = makeItem("DeadItem", Point3F(0, 0, 3));
   clearLog();
   // The coverage reaches the script as the console writes a float: nine significant digits.
   std::string coverage;
   for (S32 tick = 0; tick < 40; tick++)
   {
      item->tickStep(nullptr);
      if (coverage.empty() && log().find("onEnterLiquid ") != std::string::npos)
         coverage = Con::floatToArgBuffer(item->submersion);
   }
   ASSERT_GT(item->submersion, 0.0f);
   std::string text = log();
   const size_t enter = text.find("onEnterLiquid ");
   ASSERT_NE(enter, std::string::npos) << text;
   EXPECT_EQ(text.substr(enter, text.find(';', enter) + 1 - enter), "onEnterLiquid " + coverage + " Water;");
   EXPECT_EQ(text.find("onEnterLiquid", enter + 1), std::string::npos) << text;
   EXPECT_EQ(text.find("onLeaveLiquid"), std::string::npos) << text;

   // Lifted out, the next move reports leaving, once, with the liquid's name.
   clearLog();
   item->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 30)));
   for (S32 tick = 0; tick < 3; tick++)
      item->tickStep(nullptr);
   EXPECT_EQ(item->submersion, 0.0f);
   EXPECT_EQ(log(), "onLeaveLiquid Water;");
}

TEST_F(ShapeBaseWaterTest, TheUnderwaterExplosionIsChosenBelowASurface)
{
   connectLocalClient();
   eval("datablock ExplosionData(DryBlast) {};"
        "datablock ExplosionData(WetBlast) {};"
        "datablock ShapeBaseData(BothBlasts : BoxData) { explosion = DryBlast; underwaterExplosion = "
        "WetBlast; };"
        "datablock ShapeBaseData(OnlyDry : BoxData) { explosion = DryBlast; };");
   ASSERT_NE(makeWater("Lake", 0, 0, 20, 5.0f), nullptr);
   const struct
   {
      const char* what;
      const char* data;
      F32 z;
      const char* expected;
   } rows[] = {
       {"under the surface", "BothBlasts", 0.0f, "WetBlast"},
       {"above the surface", "BothBlasts", 20.0f, "DryBlast"},
       {"under, without an underwater explosion", "OnlyDry", 0.0f, "DryBlast"},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      ShapeBase* shape = makeShape(row.data);
      shape->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, row.z)));
      inContainer(shape);
      shape->refreshContainerState();
      const SimObjectId first = Sim::takeNextObjectId();
      shape->explode();
      const SimObjectId last = Sim::takeNextObjectId();
      const char* chosen = nullptr;
      for (SimObjectId id = first + 1; id < last; id++)
         if (auto* explosion = dynamic_cast<Explosion*>(Sim::objectById(id)))
            chosen = explosion->getDataBlock() ? explosion->getDataBlock()->getName() : "";
      ASSERT_NE(chosen, nullptr);
      EXPECT_STREQ(chosen, row.expected);
      shape->deleteObject();
   }
}

TEST_F(ShapeBaseWaterTest, AnExplosionSitsAtTheUnrotatedBoxCentre)
{
   connectLocalClient();
   eval("datablock ExplosionData(PlainBlast) {};"
        "datablock ShapeBaseData(Blasting : BoxData) { explosion = PlainBlast; };");
   ShapeBase* shape = makeShape("Blasting");
   // Turned a quarter about z: a rotated box centre would lie at (9, 21, 32).
   shape->setTransform(MatrixF(EulerAnglesF(0, 0, M_PI_F / 2.0f), Point3F(10, 20, 30)));
   shape->setObjBox(Box3F(Point3F(0, 0, 0), Point3F(2, 2, 4)));
   shape->damageVector.set(1, 0, 0);
   SimObjectId first = Sim::takeNextObjectId();
   shape->explode();
   SimObjectId last = Sim::takeNextObjectId();
   Explosion* blast = nullptr;
   for (SimObjectId id = first + 1; id < last; id++)
      if (auto* explosion = dynamic_cast<Explosion*>(Sim::objectById(id)))
         blast = explosion;
   ASSERT_NE(blast, nullptr);
   const Point3F at = blast->transformPosition();
   EXPECT_NEAR(at.x, 11.0f, 1e-4f);
   EXPECT_NEAR(at.y, 21.0f, 1e-4f);
   EXPECT_NEAR(at.z, 32.0f, 1e-4f);
   EXPECT_EQ(blast->initialNormal(), Point3F(1, 0, 0));
   EXPECT_EQ(shape->damageVector, Point3F(0, 0, 1));
   shape->deleteObject();

   // Without an explosion or debris nothing is made, and the damage direction still resets.
   ShapeBase* quiet = makeShape("EmptyData");
   quiet->damageVector.set(0, 1, 0);
   first = Sim::takeNextObjectId();
   quiet->explode();
   last = Sim::takeNextObjectId();
   for (SimObjectId id = first + 1; id < last; id++)
   {
      EXPECT_EQ(dynamic_cast<Explosion*>(Sim::objectById(id)), nullptr);
      EXPECT_EQ(dynamic_cast<Debris*>(Sim::objectById(id)), nullptr);
   }
   EXPECT_EQ(quiet->damageVector, Point3F(0, 0, 1));
   quiet->deleteObject();
}

TEST_F(ShapeBaseWaterTest, TheDebrisShapeBreaksIntoOnePiecePerObject)
{
   connectLocalClient();
   writeShape("shapes/debrisBox.dts", TSShapeTest::ShapeBoxOptions());
   eval("datablock ShapeBaseData(Breaking) { shapeFile = \"shapes/box.dts\";"
        "   debrisShapeName = \"shapes/debrisBox.dts\"; };"
        "datablock ShapeBaseData(BreakingWithDebris : Breaking) { debris = BoxDebris; };");
   // The debris shape loads where the explosion plays: in a client's preload.
   String error;
   for (const char* name : {"Breaking", "BreakingWithDebris"})
   {
      ASSERT_NE(data(name), nullptr);
      ASSERT_TRUE(data(name)->preload(false, error)) << error.chars();
      ASSERT_NE(data(name)->debrisShapeRes.getPointer(), nullptr);
   }
   ShapeBaseData* block = data("Breaking");
   ASSERT_EQ(block->debris, nullptr);

   ShapeBase* shape = makeShape("Breaking");
   shape->damageVector.set(1, 0, 0);
   SimObjectId first = Sim::takeNextObjectId();
   shape->explode();
   SimObjectId last = Sim::takeNextObjectId();
   // The box and its lid fly apart; the datablock now keeps the debris settings it made.
   EXPECT_EQ(debrisBetween(first, last), 2);
   ASSERT_NE(block->ownedDebris, nullptr);
   DebrisData* made = block->ownedDebris;
   EXPECT_EQ(shape->damageVector, Point3F(0, 0, 1));
   for (SimObjectId id = first + 1; id < last; id++)
   {
      if (auto* piece = dynamic_cast<Debris*>(Sim::objectById(id)))
      {
         EXPECT_EQ(piece->debrisData(), made);
      }
   }

   // A second explosion reuses them.
   first = Sim::takeNextObjectId();
   shape->explode();
   last = Sim::takeNextObjectId();
   EXPECT_EQ(debrisBetween(first, last), 2);
   EXPECT_EQ(block->ownedDebris, made);
   shape->deleteObject();

   // A datablock naming its debris settings flies its pieces with those.
   ShapeBase* named = makeShape("BreakingWithDebris");
   first = Sim::takeNextObjectId();
   named->explode();
   last = Sim::takeNextObjectId();
   EXPECT_EQ(debrisBetween(first, last), 2);
   for (SimObjectId id = first + 1; id < last; id++)
   {
      if (auto* piece = dynamic_cast<Debris*>(Sim::objectById(id)))
      {
         EXPECT_EQ(piece->debrisData(), Sim::lookupObject("BoxDebris"));
      }
   }
   EXPECT_EQ(data("BreakingWithDebris")->ownedDebris, nullptr);
   named->deleteObject();
}

} // namespace
