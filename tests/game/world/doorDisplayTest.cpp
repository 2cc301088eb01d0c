// A door shown through its door effect: the leaf spans the door's rectangle and stands at its open
// amount, the edge pieces sit at its ends facing inwards, the instance is kept from frame to frame
// and placed again when the door moves; a door kind without an effect shows nothing.

#include "game/display/displayTestSupport.h"
#include "game/display/ostrimSceneObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/world/angleGeometry.h"
#include "game/world/placedObjects.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mMathFn.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <fstream>

namespace
{
class DoorDisplayTest : public DisplayTest::DisplayFixture
{
protected:
   void SetUp() override
   {
      DisplayFixture::SetUp();
      game.folder().write("shapes/box.dts", "");
      std::ofstream(game.native("shapes/box.dts"), std::ios::binary)
          << TSShapeTest::writeShape(*TSShapeTest::makeShapeBox());
      Prefab* prefab = makePrefab("PlanDoorBasic");
      for (const char* name : {"door", "edgeL", "edgeR"})
      {
         OstrimSceneObject* part = addChild<OstrimSceneObject>(prefab);
         part->setShapeFile("shapes/box.dts");
         part->assignInternalName(name);
      }
      manager->planElements()->initTypes();
      door.localRect = RectF(0.0f, 0.0f, 100.0f, 20.0f);
      door.rotation = 30.0f;
      door.setPosition(Point2F(500.0f, 400.0f));
   }

   PFXInstance* shown()
   {
      PFXInstanceHandle handle = door.effectHandle;
      return PFXInstance::resolve(handle);
   }
   OstrimSceneObject* part(const char* name)
   {
      PFXInstance* instance = shown();
      return instance ? dynamic_cast<OstrimSceneObject*>(instance->findMember(name)) : nullptr;
   }
   Point3F world(F32 x, F32 y) const
   {
      const Point3F game = door.getGameTransform().mulP(Point3F(x, y, 0.0f));
      return gameToWorldCoord(Point3F(game.x, game.y, 0.0f), true);
   }
   static void expectNear(const Point3F& a, const Point3F& b, const char* what)
   {
      EXPECT_NEAR((a - b).len(), 0.0f, 1e-3f) << what << ": " << a.x << " " << a.y << " " << a.z;
   }
   /// The part's x axis turned by the angle about z, in the engine's sense (x towards -y).
   static void expectTurned(const OstrimSceneObject& part, F32 degrees, const char* what)
   {
      const Point3F x = part.transformRef().getColumn(0);
      const F32 a = degrees * M_PI_F / 180.0f;
      expectNear(Point3F(x.x, x.y, 0.0f), Point3F(std::cos(a), -std::sin(a), 0.0f), what);
   }

   DoorObject door;
};

TEST_F(DoorDisplayTest, TheLeafSpansTheDoorAndSlidesWithTheOpenAmount)
{
   door.openAmount = 0.25f;
   door.updateDisplay();
   PFXInstance* instance = shown();
   ASSERT_NE(instance, nullptr);
   EXPECT_EQ(instance->pool->typeIndex, 191u);
   OstrimSceneObject* leaf = part("door");
   ASSERT_NE(leaf, nullptr);
   EXPECT_EQ(door.leafPart, leaf);
   EXPECT_FALSE(door.geometryDirty);

   // The unit box at unit render scale: the leaf spans the door's width, its depth follows half the
   // door's height.
   expectNear(leaf->transformRef().getPosition(), world(50.0f, 10.0f), "leaf at the centre");
   expectTurned(*leaf, 90.0f - 30.0f, "leaf across the heading");
   EXPECT_NEAR(leaf->getScale().x, 10.0f * 0.1f * 0.3507349f, 1e-5f);
   EXPECT_NEAR(leaf->getScale().y, 100.0f * 0.1f, 1e-5f);
   EXPECT_EQ(leaf->getScale().z, 1.0f);
   EXPECT_EQ(leaf->getRenderScale(), Point3F(1.0f, 1.0f, 1.0f));

   const Point3F axis = door.getGameTransform().mulV(Point3F(1.0f, 0.0f, 0.0f));
   const struct
   {
      const char* name;
      Point3F end;
      Point2F inwards;
   } edges[] = {{"edgeL", world(0.0f, 10.0f), Point2F(axis.x, axis.y)},
                {"edgeR", world(100.0f, 10.0f), Point2F(-axis.x, -axis.y)}};
   for (const auto& edge : edges)
   {
      OstrimSceneObject* piece = part(edge.name);
      ASSERT_NE(piece, nullptr) << edge.name;
      expectNear(piece->transformRef().getPosition(), edge.end + Point3F(edge.inwards.x * 0.5f, 0.0f, 0.0f),
                 edge.name);
      expectTurned(*piece, GameMath::headingOf(edge.inwards), edge.name);
      EXPECT_NEAR(piece->getScale().x, 10.0f * 0.1f * 2.0f, 1e-5f) << edge.name;
      EXPECT_EQ(piece->getScale().y, 1.0f) << edge.name;
   }

   // The leaf's shape stands at the open amount on sequence 1, frame after frame, on the same
   // instance, which outlives the pools' recycling.
   TSShapeInstance* shape = leaf->shapeInstance();
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->threadSequence(leaf->animationThread()), 1);
   EXPECT_FLOAT_EQ(shape->threadPos(leaf->animationThread()), 0.25f);
   for (const F32 amount : {0.75f, 0.0f, 1.0f})
   {
      manager->planElements()->recycleAll();
      door.openAmount = amount;
      door.updateDisplay();
      EXPECT_EQ(shown(), instance) << amount;
      EXPECT_TRUE(instance->shown) << amount;
      EXPECT_FLOAT_EQ(shape->threadPos(leaf->animationThread()), amount);
   }
}

TEST_F(DoorDisplayTest, AMovedDoorIsPlacedAgainAndAnUnknownKindShowsNothing)
{
   door.updateDisplay();
   PFXInstance* instance = shown();
   ASSERT_NE(instance, nullptr);
   door.setPosition(Point2F(800.0f, 100.0f));
   EXPECT_TRUE(door.geometryDirty);
   door.updateDisplay();
   EXPECT_EQ(shown(), instance) << "the same instance, placed again";
   expectNear(part("door")->transformRef().getPosition(), world(50.0f, 10.0f), "leaf after the move");
   EXPECT_FALSE(door.geometryDirty);

   DoorObject other;
   other.doorKind = 2;
   other.localRect = RectF(0.0f, 0.0f, 50.0f, 10.0f);
   other.setPosition(Point2F(100.0f, 100.0f));
   other.updateDisplay();
   EXPECT_FALSE(other.effectHandle.isAttached());
   EXPECT_EQ(other.leafPart, nullptr);
}

// Every frame outlines the door's rectangle and draws its diagonal, in one colour.
TEST_F(DoorDisplayTest, EachFrameOutlinesTheDoorWithADiagonal)
{
   DebugDrawer* drawer = DebugDrawer::instance();
   ASSERT_TRUE(drawer->isDrawing());
   for (S32 frame = 0; frame < 2; frame++)
   {
      door.updateDisplay();
      const Point3F corners[4] = {world(0.0f, 0.0f), world(100.0f, 0.0f), world(100.0f, 20.0f),
                                  world(0.0f, 20.0f)};
      // Newest first: the diagonal, then the four sides from the last back to the first.
      const DebugDrawer::DebugPrimitive* line = drawer->newest();
      const Point3F expected[5][2] = {{corners[0], corners[2]},
                                      {corners[3], corners[0]},
                                      {corners[2], corners[3]},
                                      {corners[1], corners[2]},
                                      {corners[0], corners[1]}};
      for (const auto& ends : expected)
      {
         ASSERT_NE(line, nullptr) << frame;
         EXPECT_EQ(line->kind, DebugDrawer::Line);
         expectNear(line->a, ends[0], "line start");
         expectNear(line->b, ends[1], "line end");
         EXPECT_EQ(line->color, drawer->newest()->color);
         line = line->next;
      }
   }
}
} // namespace
