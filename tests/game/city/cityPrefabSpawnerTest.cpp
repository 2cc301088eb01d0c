// City prefab spawners: the example tree and its variants, distance mode, tag filters, the
// randomizable field texts, reproducible seeds and a tree that holds itself.

#include "game/city/cityPrefabSpawner.h"
#include "game/city/cityLayoutTestSupport.h"
#include "math/mRandom.h"
#include "support/testSupport.h"

#include <string>
#include <vector>

namespace
{
using CityTest::CityLayoutFixture;

// Builds small trees of spawner steps by script, runs them by calling replicate on the root, and
// reads the outcome from the definition's effect placements or from the polygons' fields. Setup
// provides one definition with a four-point and a six-point building, so that vertex filters can
// tell the two apart. Steps have fixed script names, so a test must delete the old tree before it
// builds another. Each run starts by emptying the placements, so the counts describe the latest
// run alone.
class CitySpawners : public CityLayoutFixture
{
protected:
   void SetUp() override
   {
      CityLayoutFixture::SetUp();
      // The definition is made first because both polygons name it in their layout field.
      def = layout("spawnDef", "buildingWall = false; buildingWallOutline = false;");
      quad = square("quad", "spawnDef");
      hexagon = polygon("hexagon", "spawnDef", {{20, 0}, {20, 10}, {25, 14}, {30, 10}, {30, 0}, {25, -4}});
   }

   /// The example tree: select (vertex filter 5..8) > along points (divisor) > mark (3, 11).
   void exampleTree(const std::string& divisor, const std::string& markFields = "")
   {
      // Six vertices pass the 5..8 filter and four do not, so the hexagon alone reaches the later
      // steps. The extra mark fields come after selectionMode = 0, which lets a caller's own
      // selectionMode override it.
      eval("new CityPrefabSpawnerSelectBuildings(select) { cityDefs = spawnDef; filterVerts = true; "
           "minimumVerts = 5; maximumVerts = 8; };"
           "new CityPrefabSpawnerSpawnAlongPoints(along) { divisor = " +
           divisor +
           "; };"
           "new CityPrefabSpawnerMarkPoints(mark) { prefabType = 3; instanceType = 11; selectionMode = 0; " +
           markFields +
           " };"
           "select.add(along); along.add(mark);");
   }

   // Drops the height, so tests that care about z read the placements directly.
   std::vector<Point2F> placedPoints() const
   {
      std::vector<Point2F> points;
      for (const CityEffectPlacement& p : def->effectPlacements())
         points.push_back(Point2F(p.position.x, p.position.y));
      return points;
   }

   // Borrowed pointers, looked up by name in setup; the fixture never deletes the objects.
   CityLayoutDef* def = nullptr;
   CityVertPolyObject* quad = nullptr;
   CityVertPolyObject* hexagon = nullptr;
};

TEST_F(CitySpawners, TheExampleTreeTagsEveryOtherPointOfTheLargerBuilding)
{
   ASSERT_TRUE(def && quad && hexagon);
   struct Row
   {
      const char* divisor;
      std::vector<U32> points;
   };
   // Divisor 2 keeps the even indices of the hexagon's 0..5, 0 keeps every point, and 7 exceeds
   // the last index, so index 0 alone remains.
   const Row rows[] = {{"2", {0, 2, 4}}, {"0", {0, 1, 2, 3, 4, 5}}, {"7", {0}}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.divisor);
      // On the first round there is no tree yet, hence the isObject test.
      eval("if (isObject(select)) { select.delete(); along.delete(); mark.delete(); }");
      exampleTree(row.divisor);
      eval("select.replicate();");
      // Has to be fatal, because the loop below indexes the placements by the expected count.
      ASSERT_EQ(def->effectPlacements().size(), row.points.size());
      for (U32 i = 0; i < row.points.size(); i++)
      {
         const CityEffectPlacement& placement = def->effectPlacements()[i];
         EXPECT_EQ(placement.prefabType, 3);
         EXPECT_EQ(placement.instanceType, 11);
         EXPECT_EQ(placement.position,
                   Point3F(hexagon->vert[row.points[i]].x, hexagon->vert[row.points[i]].y, 0.0f));
      }
   }
}

TEST_F(CitySpawners, ReplicateEmptiesEveryDefinitionFirst)
{
   // No spawner here names this definition, so its stale placement can vanish only if the clearing
   // covers definitions outside the tree.
   CityLayoutDef* other = layout("otherDef");
   other->effectPlacements().push_back({1, 1, Point3F(0, 0, 0)});
   def->effectPlacements().push_back({1, 1, Point3F(0, 0, 0)});
   eval("new CityPrefabSpawner(lonely);");
   eval("lonely.replicate(5);");
   EXPECT_TRUE(other->effectPlacements().empty());
   EXPECT_TRUE(def->effectPlacements().empty());
   // An OnRoof step makes nothing and runs none of its members.
   exampleTree("0");
   // Run directly with divisor 0, select would place six points; under the roof step the list has
   // to stay empty.
   eval("new CityPrefabSpawnerOnRoof(roof); roof.add(select); roof.replicate();");
   EXPECT_TRUE(def->effectPlacements().empty());
}

TEST_F(CitySpawners, DistanceModeSpacesPointsAlongTheOutline)
{
   eval("new CityPrefabSpawnerSelectBuildings(pick) { cityDefs = spawnDef; filterVerts = true; minimumVerts "
        "= 4; "
        "maximumVerts = 4; };"
        "new CityPrefabSpawnerSpawnAlongPoints(spaced) { distanceBetweenPoints = 15; heightMultiplier = 2; "
        "heightOffset = 1; };"
        "new CityPrefabSpawnerMarkPoints(tag) { prefabType = 1; instanceType = 2; };"
        "pick.add(spaced); spaced.add(tag); pick.replicate();");
   // Edges of 10: the first has a point (L - P is 100010), the second not (10), the third does (20).
   const std::vector<Point2F> points = placedPoints();
   ASSERT_EQ(points.size(), 2u);
   EXPECT_EQ(points[0], quad->vert[0]);
   // The multiplier of 2 and the offset of 1 give 2 * 1 + 1 = 3 for a base value of 1.
   EXPECT_EQ(def->effectPlacements()[0].position.z, 3.0f);
   // The second lies on the third edge, from point 2 towards point 3.
   const Point2F from = quad->vert[2];
   const Point2F to = quad->vert[3];
   const Point2F onEdge = points[1] - from;
   // The cross product is zero when the point lies on the line through points 2 and 3; the
   // tolerance allows for rounding. The length check then keeps it within one edge length, 10, of
   // point 2.
   EXPECT_NEAR(onEdge.x * (to - from).y - onEdge.y * (to - from).x, 0.0f, 1e-4f);
   EXPECT_LE(onEdge.len(), 10.0f);
}

TEST_F(CitySpawners, MarkFiltersChooseWhatTheyTag)
{
   struct Row
   {
      const char* fields;
      U32 placed;
   };
   // Points carry userId 0 when made; marking buildings only leaves the points untagged.
   const Row rows[] = {
       {"selectionMode = 2;", 3}, {"selectionMode = 1;", 0},         {"filterUserId = 0;", 3},
       {"filterUserId = 4;", 0},  {"filterValidPrefabs = true;", 0},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.fields);
      eval("if (isObject(select)) { select.delete(); along.delete(); mark.delete(); }");
      exampleTree("2", row.fields);
      eval("select.replicate();");
      EXPECT_EQ(def->effectPlacements().size(), row.placed);
   }

   // A user id keeps its low 16 bits; a later filter on the full number then matches nothing.
   eval("select.delete(); along.delete(); mark.delete();");
   // 70000 - 65536 = 4464, so retag finds no match and retag2 does. The count stays at 3 because
   // nested marks change the same point instead of adding placements, and the last matching mark
   // decides the prefab type.
   exampleTree("2", "userId = 70000;");
   eval("new CityPrefabSpawnerMarkPoints(retag) { prefabType = 9; filterUserId = 70000; }; mark.add(retag);"
        "new CityPrefabSpawnerMarkPoints(retag2) { prefabType = 8; filterUserId = 4464; }; mark.add(retag2);"
        "select.replicate();");
   ASSERT_EQ(def->effectPlacements().size(), 3u);
   for (const CityEffectPlacement& placement : def->effectPlacements())
      EXPECT_EQ(placement.prefabType, 8);
}

TEST_F(CitySpawners, FieldTextsReadBackAndDrawReproducibly)
{
   // The unknown name is dropped from the list when it is set, while the duplicate stays.
   eval("new CityPrefabSpawnerSelectBuildings(all) { cityDefs = \"spawnDef noSuchDef spawnDef\"; };"
        "new CityPrefabSpawnerSetObjectFields(fields) { buildingTexXOffset = \"rand;0.5;1.5\"; "
        "buildingRoofTexXYOffset = \"rand;0 0;10 20\"; };"
        "all.add(fields);");
   EXPECT_EQ(eval("return all.cityDefs;"), "spawnDef spawnDef");
   EXPECT_EQ(eval("return fields.buildingTexXOffset;"), "rand;0.5;1.5");
   EXPECT_EQ(eval("return fields.buildingRoofTexXYOffset;"), "rand;0 0;10 20");
   // Each building once from here on: a building listed twice is set twice, drawing again.
   eval("all.cityDefs = spawnDef;");

   // Runs the whole tree with the given seed text and returns the wall and roof offsets of the
   // quad, then the hexagon's wall offset. An empty text calls replicate without an argument.
   auto offsets = [&](const char* seed)
   {
      eval(std::string("all.replicate(") + seed + ");");
      return std::vector<F32>{quad->buildingTexXOffset, quad->buildingRoofTexXYOffset.x,
                              quad->buildingRoofTexXYOffset.y, hexagon->buildingTexXOffset};
   };
   const std::vector<F32> zero = offsets("0");
   const std::vector<F32> one = offsets("1");
   EXPECT_EQ(zero, one) << "seed 0 runs as seed 1";
   const std::vector<F32> other = offsets("2");
   EXPECT_NE(other, one);
   // Leaving the seed out must give the same draws as this number, which is passed as text and
   // lies above the signed 32-bit maximum of 2147483647.
   const std::vector<F32> standard = offsets("");
   EXPECT_EQ(standard, offsets("\"3735925567\""));
   // Indices 0 and 3 are the two wall offsets. A fraction in [0, 1) scaled to 0.5..1.5 can reach
   // the lower bound but not the upper.
   for (F32 value : {one[0], one[3]})
   {
      EXPECT_GE(value, 0.5f);
      EXPECT_LT(value, 1.5f);
   }
   // The roof offset draws y first: seed 1's first two fractions, after the wall's one.
   MRandomLCG check(1);
   // Dividing a 31-bit draw by 2^31 gives a fraction in [0, 1). Each draw needs its own statement
   // in this order, since swapping two would exchange the expected values. A wall fraction of
   // 0.25, for example, means an offset of 0.75.
   const F64 wall = F64(check.next31()) / 2147483648.0;
   const F64 y = F64(check.next31()) / 2147483648.0;
   const F64 x = F64(check.next31()) / 2147483648.0;
   EXPECT_FLOAT_EQ(one[0], F32(0.5 + wall));
   EXPECT_FLOAT_EQ(one[2], F32(y * 20.0));
   EXPECT_FLOAT_EQ(one[1], F32(x * 10.0));
   EXPECT_TRUE(quad->isGeometryDirty() || def->isDirty());

   // rand;2;2 always gives 2 but still draws, shifting what follows.
   eval("fields.buildingTexXOffset = \"rand;2;2\"; fields.buildingRoofTexXYOffset = \"\"; all.replicate(1);");
   EXPECT_EQ(quad->buildingTexXOffset, 2.0f);
   eval("fields.buildingTexXOffset = 2;");
   EXPECT_EQ(eval("return fields.buildingTexXOffset;"), "2");

   // The capture must exist before the bad assignment, or the message would be missed.
   VL2Test::ConsoleCapture capture;
   eval("fields.buildingTexXOffset = \"abc;1;2\";");
   EXPECT_TRUE(capture.contains("CityPrefabSpawnerSetObjectFields: Unknown keyword abc"));
   EXPECT_EQ(eval("return fields.buildingTexXOffset;"), "2");
   // An unknown keyword keeps a random setting random too.
   eval("fields.buildingTexXOffset = \"rand;0.5;1.5\"; fields.buildingTexXOffset = \"abc;1;2\";");
   EXPECT_EQ(eval("return fields.buildingTexXOffset;"), "rand;0.5;1.5");
   // 42 lies outside 0.5..1.5, so it survives only if the run leaves the field alone.
   quad->buildingTexXOffset = 42.0f;
   eval("fields.buildingTexXOffset = \"\"; all.replicate(1);");
   EXPECT_EQ(quad->buildingTexXOffset, 42.0f) << "an empty text clears the field";
}

TEST_F(CitySpawners, ATreeThatHoldsItselfRunsEachStepOnce)
{
   exampleTree("2");
   // This closes two loops: select and along hold each other, and so do along and mark. A run that
   // followed them would never end; skipping active steps leaves the three placements of the plain
   // tree.
   eval("along.add(select); mark.add(along);");
   VL2Test::ConsoleCapture capture;
   eval("select.replicate();");
   EXPECT_TRUE(capture.contains("is already being run by this tree; skipped"));
   EXPECT_EQ(def->effectPlacements().size(), 3u);
}

TEST_F(CitySpawners, BuildingsAreCopiedAndQueried)
{
   // The first step selects both buildings, and tall narrows that input by height instead of
   // naming definitions itself. Divisor 1 then takes every corner of what the copies step passes
   // on.
   eval("new CityPrefabSpawnerSelectBuildings(first) { cityDefs = spawnDef; };"
        "new CityPrefabSpawnerSelectBuildings(tall) { queryInput = true; filterHeight = true; minimumHeight "
        "= 2; "
        "maximumHeight = 9; };"
        "new CityPrefabSpawnerCentroid(copies);"
        "new CityPrefabSpawnerSpawnAlongPoints(corners) { divisor = 1; };"
        "new CityPrefabSpawnerMarkPoints(tagged) { prefabType = 4; instanceType = 1; selectionMode = 2; };"
        "first.add(tall); tall.add(copies); copies.add(corners); corners.add(tagged);");
   // Set before the run because the filter looks at heights while the tree runs; 5 falls within
   // 2..9.
   hexagon->height = 5.0f;
   eval("first.replicate();");
   // Only the hexagon is tall enough: its six corners.
   ASSERT_EQ(def->effectPlacements().size(), 6u);
   // Matching x values in vertex order show that the copies step kept both the position and the
   // order of the corners.
   for (U32 i = 0; i < 6; i++)
      EXPECT_EQ(def->effectPlacements()[i].position.x, hexagon->vert[i].x);
}
} // namespace
