#include "game/world/objectBase.h"
#include "game/encounter/missionItem.h"
#include "game/gameTestSupport.h"
#include "game/world/gameProjectile.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "math/mAngAxis.h"
#include "math/mMatrix.h"

#include <memory>

namespace
{
class ObjectFactory : public GameTest::ManagerFixture
{
};

TEST_F(ObjectFactory, MakesAndClonesByType)
{
   // -1 null from both, 0 an ObjectBase from both, 1 a class only the clone makes.
   const S32 createMakes[22] = {1, -1, 1, 1, 1, 1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
   const S32 cloneMakes[22] = {1, -1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 1, 1, -1, 1, 1, 1, 1, -1};
   for (S32 type = 0; type < 22; type++)
   {
      VL2Test::ConsoleCapture console;
      std::unique_ptr<ObjectBase> made(createNewObjectOfType(type));
      EXPECT_EQ(made != nullptr, createMakes[type] == 1) << "create " << type;
      if (made)
      {
         EXPECT_EQ(made->objectType, type);
      }
      ObjectBase source;
      source.objectType = type;
      std::unique_ptr<ObjectBase> clone(cloneObjectOfType(type, &source));
      EXPECT_EQ(clone != nullptr, cloneMakes[type] == 1) << "clone " << type;
      if (type == 0)
      {
         EXPECT_TRUE(console.contains("createNewObjectOfType: why are we creating an ObjectBase?"
                                      "?"));
      }
      if (type == 1)
      {
         EXPECT_TRUE(console.contains("createNewObjectOfType: shouldn't be trying to create a player"));
      }
   }
}

TEST_F(ObjectFactory, CloneCopiesStateButNoDisplayOrPlannerMarks)
{
   Mine mine;
   mine.id = 42;
   mine.team = 2;
   mine.shooter = 7;
   mine.setRect(RectF(0, 0, 10, 10));
   mine.setPosition(Point2F(50, 60));
   mine.inPlannerCopy = true;
   mine.lastSeenTime = 1234.0f;
   std::unique_ptr<ObjectBase> clone(cloneObjectOfType(OT_Mine, &mine));
   ASSERT_TRUE(clone);
   Mine* copy = static_cast<Mine*>(clone.get());
   EXPECT_EQ(copy->id, 42);
   EXPECT_EQ(copy->team, 2);
   EXPECT_EQ(copy->shooter, 7);
   EXPECT_EQ(copy->worldRect, mine.worldRect);
   EXPECT_EQ(copy->lastSeenTime, 1234.0f);
   EXPECT_FALSE(copy->inPlannerCopy);
   EXPECT_EQ(copy->displayLink.get(), nullptr);

   Bullet bullet;
   Grenade grenade;
   bullet.copyTo(&grenade);
   EXPECT_FALSE(grenade.bulletFlag) << "the bullet flag keeps the target's value";
}

TEST(ObjectBaseTests, RectangleTests)
{
   ObjectBase object;
   object.setRect(RectF(10, 10, 20, 20));
   EXPECT_EQ(object.localRect, RectF(0, 0, 20, 20));
   object.setPosition(Point2F(100, 100));
   EXPECT_EQ(object.worldRect, RectF(90, 90, 20, 20));
   EXPECT_FALSE(object.containsPoint(Point2F(90, 100))) << "an edge is outside";
   EXPECT_TRUE(object.containsPoint(Point2F(91, 100)));

   SegmentHit hit;
   EXPECT_FALSE(object.withinRadius(Point2F(80, 100), 10.0f, hit)) << "exactly at the radius is outside";
   EXPECT_TRUE(object.withinRadius(Point2F(80, 100), 10.5f, hit));
   EXPECT_EQ(hit.object, &object);

   // From inside: fraction 0 and no normal.
   ASSERT_TRUE(object.intersectSegment(Point2F(100, 100), Point2F(200, 100), hit));
   EXPECT_EQ(hit.distance, 0.0f);
   EXPECT_EQ(hit.normal, Point2F(0, 0));
   // From outside: the fraction of the segment, not a distance.
   ASSERT_TRUE(object.intersectSegment(Point2F(70, 100), Point2F(110, 100), hit));
   EXPECT_FLOAT_EQ(hit.distance, 0.5f);
   EXPECT_EQ(hit.normal, Point2F(-1, 0));
   EXPECT_EQ(hit.point, Point2F(90, 100));
}

TEST(ObjectBaseTests, BoundsAndGameTransformFollowHeadingAndScale)
{
   // The world rectangle is the local one scaled first, then turned, then moved: a scale of
   // (2, 1) at a quarter turn gives 10 x 40, where scaling after the turn would give 20 x 20.
   const struct
   {
      F32 heading;
      Point2F scale;
      RectF world;
      bool cornerKnown;
   } rows[] = {
       {0.0f, Point2F(2, 3), RectF(100, 100, 40, 30), true},
       {180.0f, Point2F(1, 1), RectF(80, 90, 20, 10), true},
       // Which side a quarter turn goes to is the rotation's own business; the size is not.
       {90.0f, Point2F(2, 1), RectF(0, 0, 10, 40), false},
   };
   for (const auto& row : rows)
   {
      ObjectBase object;
      object.localRect = RectF(0, 0, 20, 10);
      object.position = Point2F(100, 100);
      object.rotation = row.heading;
      object.scale = row.scale;
      object.updateWorldRect();
      EXPECT_NEAR(object.worldRect.extent.x, row.world.extent.x, 1e-3f) << row.heading;
      EXPECT_NEAR(object.worldRect.extent.y, row.world.extent.y, 1e-3f) << row.heading;
      if (row.cornerKnown)
      {
         EXPECT_NEAR(object.worldRect.point.x, row.world.point.x, 1e-3f) << row.heading;
         EXPECT_NEAR(object.worldRect.point.y, row.world.point.y, 1e-3f) << row.heading;
      }
   }

   // The game-space heading adds a quarter turn in radians to the heading in degrees: heading 0
   // turns by pi - (pi / 2) * pi / 180, not by pi / 2.
   const struct
   {
      F32 heading;
      F32 radians;
   } turns[] = {{0.0f, 3.11417709f}, {90.0f, 1.54338076f}, {-45.0f, 3.89957525f}};
   for (const auto& turn : turns)
   {
      ObjectBase object;
      object.position = Point2F(7, -3);
      object.rotation = turn.heading;
      const MatrixF game = object.getGameTransform();
      MatrixF expected;
      AngAxisF(Point3F(0, 0, 1), turn.radians).toMatrix(&expected);
      const Point3F along = game.mulV(Point3F(1, 0, 0));
      const Point3F wanted = expected.mulV(Point3F(1, 0, 0));
      EXPECT_NEAR(along.x, wanted.x, 1e-5f) << turn.heading;
      EXPECT_NEAR(along.y, wanted.y, 1e-5f) << turn.heading;
      EXPECT_EQ(game.getPosition(), Point3F(7, -3, 0));
   }
}

TEST(ObjectBaseTests, SceneryWithoutPolygonsOverlapsByItsRectangleOnlyWhenAskedToSkip)
{
   SceneryObject scenery;
   scenery.setRect(RectF(0, 0, 50, 50));
   ASSERT_TRUE(scenery.outlinePolygons.contours().empty());
   const RectF probe(10, 10, 5, 5);
   EXPECT_TRUE(scenery.overlapsRect(probe, true)) << "skipping the empty polygon set, the rectangle decides";
   EXPECT_FALSE(scenery.overlapsRect(probe, false)) << "otherwise the empty polygon set decides";

   ObjectBase plain;
   plain.setRect(RectF(0, 0, 50, 50));
   EXPECT_TRUE(plain.overlapsRect(probe, false));
   EXPECT_FALSE(plain.overlapsRect(RectF(60, 0, 5, 5), false));
}

TEST_F(ObjectFactory, ObjectRecordByVersion)
{
   DoorObject door;
   door.id = 9;
   door.setPosition(Point2F(12.5f, -3.0f));
   door.state = DoorObject::Closing;
   door.openAmount = 0.25f;
   std::string bytes = GameTest::bytesOf([&](Stream& s) { door.write(s); });
   ASSERT_EQ(bytes.size(), 16u + 10u);

   const struct
   {
      S32 version;
      bool hasId;
   } versions[] = {{10, false}, {11, true}, {14, true}};
   for (const auto& v : versions)
   {
      // Version 10 records have no id: the prior id stays and the rest is read one field earlier.
      std::string record = v.hasId ? bytes : bytes.substr(4);
      std::unique_ptr<MemStream> stream(GameTest::readerOf(record));
      DoorObject read;
      read.id = 77;
      ASSERT_TRUE(read.read(*stream, v.version)) << v.version;
      EXPECT_EQ(read.id, v.hasId ? 9 : 77);
      EXPECT_EQ(read.getPosition(), Point2F(12.5f, -3.0f));
      EXPECT_EQ(read.state, DoorObject::Closing);
      EXPECT_EQ(read.openAmount, 0.25f);
   }
}

TEST_F(ObjectFactory, RecordOfAnotherTypeIsRefused)
{
   Bullet bullet;
   bullet.id = 3;
   std::string bytes = GameTest::bytesOf([&](Stream& s) { bullet.write(s); });
   std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
   VL2Test::ConsoleCapture console;
   Mine mine;
   EXPECT_FALSE(mine.read(*stream, 14));
   EXPECT_EQ(mine.objectType, OT_Mine);
   EXPECT_TRUE(console.contains("ObjectBase::read"));

   std::string truncated = bytes.substr(0, 10);
   std::unique_ptr<MemStream> shortStream(GameTest::readerOf(truncated));
   Bullet again;
   EXPECT_FALSE(again.read(*shortStream, 14));
}

TEST_F(ObjectFactory, SubclassRecordsRoundTrip)
{
   SmokeGrenade smoke;
   smoke.placedCloud = 1;
   smoke.blastRadius = 75.0f;
   GreebleObject greeble;
   greeble.materialName = gInternTable->intern("RustyPipes");
   greeble.transform.m[3] = 42.0f;
   MissionItem item;
   item.itemName = gInternTable->intern("Briefcase");
   item.showInFog = true;
   item.carrierId = 5;
   SceneryObject scenery;
   scenery.sceneryIndex = 6;
   scenery.rotation = 90.0f;

   ObjectBase* objects[] = {&smoke, &greeble, &item, &scenery};
   for (ObjectBase* object : objects)
   {
      object->id = 12;
      std::string bytes = GameTest::bytesOf([&](Stream& s) { object->write(s); });
      std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
      std::unique_ptr<ObjectBase> read(cloneObjectOfType(object->objectType, nullptr));
      ASSERT_TRUE(read) << object->objectType;
      ASSERT_TRUE(read->read(*stream, 14)) << object->objectType;
      std::string again = GameTest::bytesOf([&](Stream& s) { read->write(s); });
      EXPECT_EQ(again, bytes) << object->objectType;
   }
   // Before version 14 a mission item has no fog flag.
   std::string bytes = GameTest::bytesOf([&](Stream& s) { item.write(s); });
   std::string old = bytes.substr(0, bytes.size() - 1);
   std::unique_ptr<MemStream> stream(GameTest::readerOf(old));
   MissionItem read;
   EXPECT_TRUE(read.read(*stream, 13));
   EXPECT_FALSE(read.showInFog);
   EXPECT_EQ(read.carrierId, 5);
}

TEST_F(ObjectFactory, AGreebleStartsPlainForgetsItsSpareByteAndCopiesItsMesh)
{
   GreebleObject fresh;
   EXPECT_EQ(fresh.objectType, OT_GreebleObject);
   EXPECT_EQ(fresh.id, -1);
   EXPECT_FALSE(fresh.isVolume);
   EXPECT_STREQ(fresh.materialName, "DefaultGreebleMaterial");
   EXPECT_TRUE(fresh.transform.isIdentity());

   GreebleObject greeble;
   greeble.materialName = gInternTable->intern("MossyRocks");
   greeble.transform.m[7] = 13.0f;
   const std::string bytes = GameTest::bytesOf([&](Stream& s) { greeble.write(s); });
   ASSERT_EQ(bytes.back(), '\0') << "the spare byte is written as 0";
   std::string marked = bytes;
   marked.back() = char(0xA5);
   std::unique_ptr<MemStream> stream(GameTest::readerOf(marked));
   GreebleObject read;
   ASSERT_TRUE(read.read(*stream, 14));
   EXPECT_EQ(GameTest::bytesOf([&](Stream& s) { read.write(s); }), bytes);

   std::unique_ptr<ObjectBase> clone(cloneObjectOfType(OT_GreebleObject, &read));
   ASSERT_TRUE(clone);
   const GreebleObject* copy = static_cast<const GreebleObject*>(clone.get());
   EXPECT_STREQ(copy->materialName, "MossyRocks");
   EXPECT_EQ(copy->transform.m[7], 13.0f);
}
} // namespace
