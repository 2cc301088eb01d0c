// City objects over a loopback connection in one process: while a box shape reaches the client as
// a ghost, no layout definition, city polygon or outline does; each exists once, where it was made.

#include "console/simSet.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityShapeOutline.h"
#include "game/city/cityVertPolyObject.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "scene/sceneContainer.h"

#include <gtest/gtest.h>

namespace
{
// Makes a tower and an outline by script, places them in the global scene container and lets the
// loopback connection run. The fixture's own shape acts as the control that must gain a client
// ghost, while the city objects must have neither a ghost index nor a client object. Teardown
// takes back the container entries the test made.
class CityNetTest : public ShapeBaseTestSupport::ShapeGhostFixture
{
protected:
   // Goes before the base teardown because the list holds raw pointers that the loop still reads.
   void TearDown() override
   {
      for (SceneObject* object : mAdded)
         if (!object->isDeleted() && object->getContainer())
            SceneContainer::global().removeObject(object);
      ShapeGhostFixture::TearDown();
   }
   std::vector<SceneObject*> mAdded;
};

// Walks nested sets depth first. The set passed in is not counted itself, an object held by two
// sets counts twice, and a set that contains itself would never finish.
template<class T> U32 countOf(SimSet* set)
{
   U32 count = 0;
   for (U32 i = 0; i < set->size(); i++)
   {
      if (dynamic_cast<T*>(set->at(i)))
         count++;
      if (SimSet* nested = dynamic_cast<SimSet*>(set->at(i)))
         count += countOf<T>(nested);
   }
   return count;
}

TEST_F(CityNetTest, NoCityObjectIsGhosted)
{
   eval("new CityLayoutDef(DefaultCityLayout);"
        "new CityVertPolyObject(netTower) { nVerts = 4; vert[0] = \"0 0\"; vert[1] = \"0 5\"; vert[2] = \"5 "
        "5\";"
        "   vert[3] = \"5 0\"; height = 3; };"
        "new CityShapeOutline(netOutline) { vert = \"0 0\\t0 8\\t8 8\"; height = 1; };");
   CityVertPolyObject* tower = Sim::lookupObjectOf<CityVertPolyObject>("netTower");
   CityShapeOutline* outline = Sim::lookupObjectOf<CityShapeOutline>("netOutline");
   ASSERT_TRUE(tower && outline);
   EXPECT_FALSE(tower->isGhostable());
   EXPECT_FALSE(tower->isScopeAlways());
   for (SceneObject* object : {static_cast<SceneObject*>(tower), static_cast<SceneObject*>(outline)})
   {
      if (!object->getContainer())
      {
         ASSERT_TRUE(SceneContainer::global().addObject(object));
         mAdded.push_back(object);
      }
   }
   passes(8);
   // Without this control, the checks below would also succeed on a connection that sent nothing.
   EXPECT_NE(shape->clientObject(), nullptr) << "ghosting runs";
   EXPECT_EQ(server->ghostIndexOf(tower), -1);
   EXPECT_EQ(server->ghostIndexOf(outline), -1);
   EXPECT_EQ(tower->clientObject(), nullptr);
   EXPECT_EQ(outline->clientObject(), nullptr);
   EXPECT_EQ(countOf<CityVertPolyObject>(Sim::rootGroup()), 1u);
   EXPECT_EQ(countOf<CityShapeOutline>(Sim::rootGroup()), 1u);
}
} // namespace
