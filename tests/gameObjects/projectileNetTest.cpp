// Projectiles over a local connection: the client's ghost predicts the whole flight from its first
// update, tick for tick, to the server's hit; only the client makes the explosion and the trail;
// the source travels as a ghost index; flight corrections and blasts arrive; bad floats are refused.

#include "core/strings/internTable.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/projectile.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/staticShape.h"
#include "gameObjects/waterZoneQuery.h"
#include "scene/sceneTestSupport.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeGhostFixture;

/// A water body filling its box: every box that meets it counts as covered.
class TestWaterBox : public SceneTest::BoxObject, public WaterQueryBody
{
public:
   TestWaterBox() : BoxObject(WaterObjectType) {}
   F32 getWaterCoverage(const Box3F&) const override { return 1.0f; }
   Point3F getFlow(const Point3F&) const override { return Point3F(0, 0, 0); }
   F32 getSurfaceHeight(const Point2F&) const override { return getObjBox().maxExtents.z; }
   const String& getLiquidType() const override { return mLiquid; }
   F32 getViscosity() const override { return 1.0f; }
   F32 getDensity() const override { return 1.0f; }
   bool isUnderwater(const Point3F& point) const override { return getObjBox().isContained(point); }

private:
   String mLiquid = "Water";
};

class ProjectileNetTest : public ShapeGhostFixture
{
protected:
   void SetUp() override
   {
      ShapeGhostFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      execFixture("projectile.cs");
      // A wall across x = 9.8 .. 10.2 and a ground whose top is z = -5, both on the server only.
      wall = makeWall(Point3F(10, 0, -20), Point3F(1, 100, 100));
      makeWall(Point3F(0, 0, -9), Point3F(1000, 1000, 10));
      EffectCounts::reset();
   }
   void TearDown() override
   {
      for (SimObjectId id : mPlaced)
         if (auto* object = dynamic_cast<SceneObject*>(Sim::objectById(id)))
            if (object->getContainer())
               SceneContainer::global().removeObject(object);
      ShapeGhostFixture::TearDown();
   }

   StaticShape* makeWall(const Point3F& position, const Point3F& scale)
   {
      StaticShape* made = new StaticShape();
      made->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("WallData"));
      made->setScale(scale);
      EXPECT_TRUE(made->registerWithSim());
      Sim::rootGroup()->addObject(made);
      made->setTransform(MatrixF(EulerAnglesF(0, 0, 0), position));
      EXPECT_TRUE(SceneContainer::global().addObject(made));
      mPlaced.push_back(made->getId());
      return made;
   }

   /// A server projectile and its ghost, before either has ticked.
   Projectile* launch(const char* dataName, const Point3F& position, const Point3F& velocity,
                      ShapeBase* source = nullptr)
   {
      Projectile* projectile = new Projectile();
      projectile->assignDataBlock(Sim::lookupObjectOf<ProjectileData>(dataName));
      projectile->setInitialPosition(position);
      projectile->setInitialVelocity(velocity);
      projectile->setSourceShape(source);
      projectile->sourceSlot = 2;
      EXPECT_TRUE(projectile->registerWithSim());
      Sim::rootGroup()->addObject(projectile);
      // Ghosted without a container: the ghost sees the same world as its server copy.
      projectile->enterGhostAlwaysSet();
      passes(3);
      return projectile;
   }
   /// The box shape with its sequences "open" and "spin" renamed (null keeps a name).
   void writeRenamedBox(const std::string& file, const char* open, const char* spin)
   {
      std::unique_ptr<TSShape> box = TSShapeTest::makeShapeBox();
      for (StringTableEntry& name : box->names)
      {
         if (open && name && std::string(name) == "open")
            name = gInternTable->intern(open, true);
         else if (spin && name && std::string(name) == "spin")
            name = gInternTable->intern(spin, true);
      }
      writeShapeFile(file, *box);
   }
   static Projectile* ghostOf(Projectile* projectile)
   {
      return dynamic_cast<Projectile*>(projectile->clientObject());
   }

   StaticShape* wall = nullptr;
   std::vector<SimObjectId> mPlaced;
};

TEST_F(ProjectileNetTest, TheGhostPredictsTheFlightToTheServersHitBitForBit)
{
   const struct
   {
      const char* data;
      Point3F velocity;
   } rows[] = {{"Bullet", Point3F(50, 0, 0)}, {"Shell", Point3F(3, 0, 12)}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.data);
      EffectCounts::reset();
      Projectile* server = launch(row.data, Point3F(0, 0, 1), row.velocity);
      Projectile* ghost = ghostOf(server);
      ASSERT_NE(ghost, nullptr);
      EXPECT_EQ(ghost->ticksAlive, 0u);
      ASSERT_EQ(ghost->flightPosition, server->flightPosition);
      S32 ticks = 0;
      for (; ticks < 400 && !server->exploded; ticks++)
      {
         server->tickStep(nullptr);
         ghost->tickStep(nullptr);
         ASSERT_EQ(ghost->flightPosition, server->flightPosition) << ticks;
         ASSERT_EQ(ghost->flightVelocity, server->flightVelocity) << ticks;
      }
      ASSERT_TRUE(server->exploded);
      EXPECT_TRUE(ghost->exploded);
      // The client alone makes the explosion and the trail.
      EXPECT_EQ(EffectCounts::get().explosions, 1u);
      EXPECT_GT(EffectCounts::get().particles, 0u);
      // The server's blast arrives and explodes nothing a second time.
      passes(3);
      EXPECT_EQ(EffectCounts::get().explosions, 1u);
      server->deleteObject();
      passes(3);
   }
}

TEST_F(ProjectileNetTest, TheSourceTravelsAsItsGhostAndSlot)
{
   Projectile* server = launch("Bullet", Point3F(0, 0, 50), Point3F(0, 0, 1), shape);
   Projectile* ghost = ghostOf(server);
   ASSERT_NE(ghost, nullptr);
   EXPECT_EQ(ghost->sourceShape.get(), this->ghost);
   EXPECT_EQ(ghost->mSourceObjectId, this->server->ghostIndexOf(shape));
   EXPECT_EQ(ghost->sourceSlot, 2);

   Projectile* sourceless = launch("Bullet", Point3F(0, 0, 50), Point3F(0, 0, 1));
   ASSERT_NE(ghostOf(sourceless), nullptr);
   EXPECT_EQ(ghostOf(sourceless)->mSourceObjectId, -1);
   EXPECT_EQ(ghostOf(sourceless)->sourceSlot, -1);
}

TEST_F(ProjectileNetTest, TheFirstUpdateWaitsForTheSourcesGhost)
{
   // A source with no ghost on the connection yet keeps the initial bit in the returned mask, so
   // the tick count and source go out again later; a ghosted source or none clears it.
   ShapeBase* unghosted = makeShape();
   const struct
   {
      const char* what;
      ShapeBase* source;
      bool resent;
   } rows[] = {{"a source without a ghost", unghosted, true},
               {"a ghosted source", shape, false},
               {"no source", nullptr, false}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      Projectile* projectile = launch("Bullet", Point3F(0, 0, 50), Point3F(0, 0, 1), row.source);
      std::vector<U8> buffer(1024);
      BitStream stream(buffer.data(), S32(buffer.size()));
      const U32 mask = projectile->packUpdate(server, SceneObject::InitialUpdateMask, &stream);
      EXPECT_EQ((mask & SceneObject::InitialUpdateMask) != 0, row.resent);

      // The viewer's own projectiles come first.
      ScopeQuery query;
      const F32 base = projectile->updatePriority(&query, 0, 0);
      query.viewingObject = row.source;
      EXPECT_FLOAT_EQ(projectile->updatePriority(&query, 0, 0) - base, row.source ? 0.2f : 0.0f);
      projectile->deleteObject();
      passes(3);
   }
}

TEST_F(ProjectileNetTest, CrossingTheWaterSurfaceSplashesOnlyWithASplash)
{
   // A pool whose surface is z = 0, above the ground at z = -5.
   TestWaterBox* pool = new TestWaterBox();
   pool->setObjBox(Box3F(Point3F(-100, -100, -3), Point3F(100, 100, 0)));
   pool->setTransform(MatrixF());
   ASSERT_TRUE(pool->registerWithSim());
   ASSERT_TRUE(SceneContainer::global().addObject(pool));
   eval("datablock SplashData(DiverSplash) {};"
        "datablock ProjectileData(Diver : Bullet) { splash = DiverSplash; };");
   const struct
   {
      const char* what;
      const char* data;
      Point3F start, velocity;
      U32 splashes;
   } rows[] = {
       {"entering", "Diver", Point3F(0, 0, 2), Point3F(0, 0, -20), 1},
       {"leaving", "Diver", Point3F(0, 0, -2), Point3F(0, 0, 20), 1},
       {"staying under", "Diver", Point3F(0, 0, -0.5f), Point3F(20, 0, 0), 0},
       {"entering without a splash", "Bullet", Point3F(0, 0, 2), Point3F(0, 0, -20), 0},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.what);
      EffectCounts::reset();
      Projectile* server = launch(row.data, row.start, row.velocity);
      Projectile* ghost = ghostOf(server);
      ASSERT_NE(ghost, nullptr);
      for (S32 tick = 0; tick < 12 && !ghost->exploded; tick++)
         ghost->tickStep(nullptr);
      EXPECT_EQ(EffectCounts::get().splashes, row.splashes);
      server->deleteObject();
      passes(3);
   }
   SceneContainer::global().removeObject(pool);
   pool->deleteObject();
}

TEST_F(ProjectileNetTest, AFlightCorrectionMovesTheGhost)
{
   Projectile* server = launch("Bullet", Point3F(0, 0, 50), Point3F(1, 0, 0));
   Projectile* ghost = ghostOf(server);
   ASSERT_NE(ghost, nullptr);
   server->flightPosition.set(3, 4, 50);
   server->flightVelocity.set(0, 2, 0);
   server->markDirtyBits(Projectile::FlightMask);
   passes(3);
   EXPECT_EQ(ghost->flightPosition, Point3F(3, 4, 50));
   EXPECT_EQ(ghost->flightVelocity, Point3F(0, 2, 0));
   EXPECT_EQ(ghost->tickEndPosition, Point3F(3, 4, 50));
   EXPECT_EQ(ghost->tickBackDelta, Point3F(-3, -4, 0));
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(3, 4, 50));
}

TEST_F(ProjectileNetTest, AFlightValueThatIsNoNumberIsAnInvalidPacket)
{
   Projectile* server = launch("Bullet", Point3F(0, 0, 50), Point3F(1, 0, 0));
   SimObjectPtr<Projectile> ghost(ghostOf(server));
   ASSERT_TRUE(ghost);
   server->flightVelocity.y = std::numeric_limits<F32>::infinity();
   server->markDirtyBits(Projectile::FlightMask);
   passes(4);
   EXPECT_TRUE(NetConnection::hasPacketError());
   EXPECT_EQ(
       std::string(NetConnection::lastPacketError()).rfind("Invalid packet Projectile::unpackUpdate", 0), 0u);
   if (Projectile* left = ghost)
   {
      EXPECT_TRUE(std::isfinite(left->flightVelocity.y));
   }
}
TEST_F(ProjectileNetTest, AnUpdateCutShortInItsFlightIsAnInvalidPacket)
{
   Projectile* shot = launch("Bullet", Point3F(0, 0, 50), Point3F(1, 0, 0));
   Projectile* ghost = ghostOf(shot);
   ASSERT_NE(ghost, nullptr);
   const Point3F before = ghost->flightPosition;
   std::vector<U8> buffer(1024);
   BitStream stream(buffer.data(), S32(buffer.size()));
   shot->packUpdate(server, Projectile::FlightMask, &stream);
   // The stream ends two floats into the flight.
   const S32 cut = (stream.getBitPosition() - 6 * 32 + 2 * 32 + 7) / 8;
   BitStream shortened(buffer.data(), cut);
   NetConnection::recordPacketError("%s", "");
   ghost->unpackUpdate(client, &shortened);
   EXPECT_EQ(
       std::string(NetConnection::lastPacketError()).rfind("Invalid packet Projectile::unpackUpdate", 0), 0u);
   EXPECT_EQ(ghost->flightPosition, before);
   NetConnection::recordPacketError("%s", "");
}

TEST_F(ProjectileNetTest, MaintainFollowsActivateOnly)
{
   writeRenamedBox("shapes/glow.dts", "activate", "maintain");
   writeRenamedBox("shapes/steady.dts", nullptr, "maintain");
   eval("datablock ProjectileData(Glow : Bullet) { projectileShapeName = \"shapes/glow.dts\"; };"
        "datablock ProjectileData(Steady : Bullet) { projectileShapeName = \"shapes/steady.dts\"; };");
   Projectile* glow = ghostOf(launch("Glow", Point3F(0, 0, 50), Point3F(0, 0, 1)));
   ASSERT_NE(glow, nullptr);
   ASSERT_NE(glow->shapeInst, nullptr);
   ASSERT_NE(glow->activateAnim, nullptr);
   // "activate" lasts a second; "maintain" starts once it would run past its end.
   glow->advanceFrame(0.5f);
   EXPECT_EQ(glow->maintainAnim, nullptr);
   glow->advanceFrame(0.6f);
   ASSERT_NE(glow->maintainAnim, nullptr);
   // A frame advances one of the two: "activate" stays where "maintain" took over.
   EXPECT_FLOAT_EQ(glow->shapeInst->threadTime(glow->activateAnim), 0.5f);
   EXPECT_FLOAT_EQ(glow->shapeInst->threadTime(glow->maintainAnim), 0.6f);

   // Without "activate", "maintain" never plays.
   Projectile* steady = ghostOf(launch("Steady", Point3F(0, 0, 50), Point3F(0, 0, 1)));
   ASSERT_NE(steady, nullptr);
   EXPECT_EQ(steady->activateAnim, nullptr);
   steady->advanceFrame(2.0f);
   EXPECT_EQ(steady->maintainAnim, nullptr);
}
} // namespace
