// Lightning: bolt chains and branches, the bolts' timers and strips; the datablock's thunder count
// and network form; the storm's automatic strikes, its targets (the highest reachable vehicle, no
// roofed one, no uncontrolled player, the chance), its strike events over the local connection,
// the client's strike records, thunder delayed by distance and the colours' update; real players
// struck, by script, over the local connection.

#include "gameObjects/effects/lightning.h"

#include "console/scriptObjectTestSupport.h"
#include "gameObjects/player/playerTestSupport.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "math/mRandom.h"
#include "scene/sceneTestSupport.h"
#include "sfx/sfxProfile.h"
#include "terrain/terrainTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

/// Answers the given fractions in turn, then its last one.
class FixedRandom : public MRandomGenerator
{
public:
   explicit FixedRandom(std::vector<F32> values) : mValues(std::move(values)) {}
   void reseed(S32) override {}
   U32 next31() override { return U32(randomUnit() * 2147483647.0f); }
   F32 randomUnit() override
   {
      const F32 value = mValues[std::min(mNext, mValues.size() - 1)];
      mNext++;
      return value;
   }

private:
   std::vector<F32> mValues;
   size_t mNext = 0;
};

/// What a bolt draws: the room of each strip and its vertices.
struct RecordedStrips : BoltStripSink
{
   std::vector<U32> rooms;
   std::vector<U32> emitted;
   std::vector<Point3F> points;
   std::vector<Point2F> texCoords;
   void start(U32 room) override
   {
      rooms.push_back(room);
      emitted.push_back(0);
   }
   void vertex(F32 u, F32 v, const Point3F& point) override
   {
      emitted.back()++;
      points.push_back(point);
      texCoords.push_back(Point2F(u, v));
   }
   void finish() override {}
};

TEST(LightningBoltTest, ChainsRunFromStartToEndWithinTheirBend)
{
   MRandomLCG random(7);
   struct Row
   {
      Point3F start;
      Point3F end;
      U32 nodes;
      F32 bend;
   };
   const Row rows[] = {
       {Point3F(1, 2, 3), Point3F(1, 2, 3), 6, 30},  // coincident: every node on the start
       {Point3F(0, 0, 10), Point3F(4, 0, 0), 2, 45}, // two nodes: the straight segment
       {Point3F(0, 0, 100), Point3F(0, 0, 0), 10, 30},
   };
   for (const Row& row : rows)
   {
      BoltNodeChain chain;
      chain.start = row.start;
      chain.end = row.end;
      chain.nodeCount = row.nodes;
      chain.bendAngle = row.bend;
      chain.scatterNodes(random);
      EXPECT_EQ(chain.nodes[0].point, row.start);
      EXPECT_EQ(chain.nodes[row.nodes - 1].point, row.end);
      if (row.start == row.end)
      {
         for (U32 i = 0; i < row.nodes; i++)
            EXPECT_NEAR((chain.nodes[i].point - row.start).len(), 0.0f, 1e-5f) << i;
      }
      // Each step stays within the bend of the line towards the end, and no longer than s / cos.
      const F32 segment = (row.end - row.start).len() / F32(row.nodes - 1);
      for (U32 i = 1; i + 1 < row.nodes; i++)
      {
         const Point3F step = chain.nodes[i].point - chain.nodes[i - 1].point;
         EXPECT_LE(step.len(), segment / std::cos(row.bend * F32(M_PI) / 180.0f) + 1e-3f);
         if (step.len() > 1e-3f)
         {
            Point3F towards = step;
            towards.normalize();
            EXPECT_GE(mDot(towards, chain.nodes[i - 1].direction),
                      std::cos(row.bend * F32(M_PI) / 180.0f) - 1e-3f);
         }
      }
   }
}

TEST(LightningBoltTest, BranchesAreAtLeastThreeQuartersWideAndNeedTheirChance)
{
   LightningBoltPath owner;
   FixedRandom never({0.9f});
   LightningBoltPath::addBranch(owner, Point3F(0, 0, 0), Point3F(0, 0, -10), 4, 0.75f, never);
   EXPECT_TRUE(owner.branches.empty());
   FixedRandom always({0.1f});
   LightningBoltPath::addBranch(owner, Point3F(0, 0, 0), Point3F(0, 0, -10), 0, 0.75f, always);
   EXPECT_TRUE(owner.branches.empty());
   // Every draw passes: a full tree of 1 + 2 + 4 + 8, all 0.75 wide from a strike of width 2.5.
   LightningBoltPath::addBranch(owner, Point3F(0, 0, 0), Point3F(0, 0, -10), 4, 2.5f * 0.3f, always);
   ASSERT_EQ(owner.branches.size(), 15u);
   for (const LightningBoltPath& branch : owner.branches)
   {
      EXPECT_EQ(branch.width, 0.75f);
      EXPECT_TRUE(branch.shown);
      EXPECT_EQ(branch.majorChain.nodeCount, 3u);
      EXPECT_EQ(branch.minorChains.size(), 2u);
   }
   LightningBoltPath wide;
   LightningBoltPath::addBranch(wide, Point3F(0, 0, 0), Point3F(0, 0, -10), 1, 3.0f, always);
   ASSERT_EQ(wide.branches.size(), 1u);
   EXPECT_EQ(wide.branches[0].width, 3.0f);
}

TEST(LightningBoltTest, AChainIsDrawnAsAStripFacingTheCamera)
{
   // Along +x under a camera above the middle: each node gives a pair across the bolt, half the
   // width to each side, the texture across the bolt and alternating along it.
   BoltNodeChain chain;
   chain.nodeCount = 3;
   for (U32 i = 0; i < 3; i++)
   {
      chain.nodes[i].point = Point3F(10.0f * F32(i), 0, 0);
      chain.nodes[i].direction = Point3F(1, 0, 0);
   }
   LightningBoltPath bolt;
   bolt.width = 2.0f;
   for (const bool withLast : {false, true})
   {
      RecordedStrips strips;
      strips.start(0);
      bolt.drawChain(chain, Point3F(10, 0, 50), withLast, strips);
      const U32 nodes = withLast ? 3u : 2u;
      ASSERT_EQ(strips.points.size(), 2u * nodes) << withLast;
      for (U32 i = 0; i < nodes; i++)
      {
         SCOPED_TRACE(i);
         const Point3F& p = chain.nodes[i].point;
         EXPECT_NEAR((strips.points[2 * i] - (p + Point3F(0, 1, 0))).len(), 0.0f, 1e-5f);
         EXPECT_NEAR((strips.points[2 * i + 1] - (p - Point3F(0, 1, 0))).len(), 0.0f, 1e-5f);
         EXPECT_EQ(strips.texCoords[2 * i], Point2F(F32(i % 2), 1.0f));
         EXPECT_EQ(strips.texCoords[2 * i + 1], Point2F(F32(i % 2), 0.0f));
      }
   }
}

TEST(LightningBoltTest, AMainBoltReservesItsStripAndFadesOnTime)
{
   MRandomLCG random(11);
   LightningBoltPath bolt;
   bolt.start = Point3F(5, 5, 100);
   bolt.end = Point3F(0, 0, 0);
   bolt.width = 2.5f;
   bolt.majorNodeCount = 10;
   bolt.majorBendAngle = 30;
   bolt.minorNodeCount = 4;
   bolt.minorBendAngle = 15;
   bolt.scatterMajorChain(random);
   bolt.buildMinorChains(random);
   bolt.fadeTime = 0.2f;
   bolt.showDelay = 0.1f;
   ASSERT_EQ(bolt.minorChains.size(), 9u);

   RecordedStrips strips;
   bolt.drawStrip(Point3F(50, 0, 0), strips, random);
   EXPECT_TRUE(strips.rooms.empty()); // not shown yet

   // Hidden until the delay passes, then 0.2 s at full colour, then a fade from alpha 0.6.
   bolt.advanceTime(0.05f);
   EXPECT_FALSE(bolt.shown);
   bolt.advanceTime(0.06f);
   EXPECT_TRUE(bolt.shown);
   EXPECT_FALSE(bolt.fading);
   bolt.drawStrip(Point3F(50, 0, 0), strips, random);
   ASSERT_EQ(strips.rooms.size(), 1u);
   EXPECT_EQ(strips.rooms[0], 72u);
   EXPECT_EQ(strips.emitted[0], 56u);
   bolt.advanceTime(0.19f);
   EXPECT_FALSE(bolt.fading);
   bolt.advanceTime(0.02f);
   EXPECT_TRUE(bolt.fading);
   EXPECT_NEAR(1.0f - bolt.fadeFraction, 0.59f, 1e-4f);
   // Fading, the minor chains keep their shape.
   const Point3F kept = bolt.minorChains[0].nodes[1].point;
   bolt.drawStrip(Point3F(50, 0, 0), strips, random);
   EXPECT_EQ(bolt.minorChains[0].nodes[1].point, kept);
   bolt.advanceTime(0.6f);
   EXPECT_LE(1.0f - bolt.fadeFraction, 0.0f);
}

class LightningTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      eval("datablock LightningData(Storm) {};");
      takeLines();
   }
   void TearDown() override
   {
      for (SceneObject* object : mMade)
      {
         if (object->getContainer())
            SceneContainer::global().removeObject(object);
         object->deleteObject();
      }
      ShapeFixture::TearDown();
   }
   Lightning* makeStorm(const Point3F& at, const Point3F& size)
   {
      Lightning* storm = new Lightning();
      storm->assignDataBlock(Sim::lookupObjectOf<LightningData>("Storm"));
      MatrixF transform;
      transform.setPosition(at);
      storm->setTransform(transform);
      storm->setScale(size);
      EXPECT_TRUE(storm->registerWithSim());
      Sim::rootGroup()->addObject(storm);
      inContainer(storm);
      return storm;
   }
   SceneObject* box(const Box3F& bounds, U32 type)
   {
      SceneTest::BoxObject* made = SceneTest::addGlobalBox(bounds, type);
      EXPECT_TRUE(made->isProperlyAdded() && made->getContainer());
      mMade.push_back(made);
      return made;
   }
   std::vector<SceneObject*> mMade;
};

TEST_F(LightningTest, AutomaticStrikesFollowTheCountPerMinute)
{
   Lightning* storm = makeStorm(Point3F(0, 0, 0), Point3F(10, 10, 10));
   eval("$strikes = 0; function Lightning::applyDamage(%this, %p, %n, %o) { $strikes++; }");
   EXPECT_EQ(storm->strikeInterval(), 5000u);
   // The accumulator passes 5000 on the 157th tick (5024 ms) and loses the interval there.
   for (U32 tick = 1; tick <= 156; tick++)
      storm->tickStep(nullptr);
   EXPECT_EQ(storm->accumulator(), 4992u);
   storm->tickStep(nullptr);
   EXPECT_EQ(storm->accumulator(), 24u);

   struct Row
   {
      S32 perMinute;
      U32 interval;
   };
   for (const Row& row : {Row{0, 0}, Row{-3, 0}, Row{60, 1000}, Row{7, 8571}})
   {
      storm->strikesPerMinute = row.perMinute;
      EXPECT_EQ(storm->strikeInterval(), row.interval) << row.perMinute;
   }
   storm->strikesPerMinute = 0;
   const U32 before = storm->accumulator();
   for (U32 tick = 0; tick < 400; tick++)
      storm->tickStep(nullptr);
   EXPECT_EQ(storm->accumulator(), before + 400 * 32);

   // Hidden: no automatic strikes, and the accumulator rests.
   storm->strikesPerMinute = 12;
   storm->markHidden(true);
   const U32 hidden = storm->accumulator();
   storm->tickStep(nullptr);
   EXPECT_EQ(storm->accumulator(), hidden);
}

TEST_F(LightningTest, TheHighestReachableTargetIsHitByChance)
{
   Lightning* storm = makeStorm(Point3F(0, 0, 50), Point3F(4, 4, 100));
   storm->strikeRadius = 1000;
   eval("$hit = \"\"; function Lightning::applyDamage(%this, %p, %n, %o) { $hit = %o @ \"|\" @ %p @ \"|\" @ "
        "%n; }");
   // Two vehicles: the higher one is hit. A roof above a third, higher still, keeps it safe.
   SceneObject* low = box(Box3F(Point3F(-1, -1, 0), Point3F(0, 0, 2)), VehicleObjectType);
   SceneObject* high = box(Box3F(Point3F(0.5f, 0.5f, 0), Point3F(1.5f, 1.5f, 6)), VehicleObjectType);
   box(Box3F(Point3F(-1.9f, 0.5f, 0), Point3F(-1.1f, 1.5f, 9)), VehicleObjectType);
   box(Box3F(Point3F(-2, 0.4f, 20), Point3F(-1, 1.6f, 21)), StaticShapeObjectType);

   {
      RayHitInfo hit;
      ASSERT_TRUE(SceneContainer::global().traceRay(Point3F(1, 1, 100), Point3F(1, 1, 0), 0xFFFFFFFFu, &hit));
      EXPECT_EQ(hit.object, high);
      Vector<SceneObject*> found;
      SceneContainer::global().findObjectList(Box3F(Point3F(-1000, -1000, 0), Point3F(1000, 1000, 100)),
                                              VehicleObjectType | PlayerObjectType, &found);
      EXPECT_EQ(found.size(), 3u);
      storm->applyDamage(Point3F(1, 2, 3), Point3F(0, 0, 1), high);
      EXPECT_EQ(Con::readVariable("$hit"), std::string(high->getIdString()) + "|1 2 3|0 0 1");
   }
   struct Row
   {
      F32 chance;
      bool hits;
   };
   for (const Row& row : {Row{1.0f, true}, Row{0.0f, false}})
   {
      storm->chanceToHitTarget = row.chance;
      eval("$hit = \"\";");
      storm->strikeRandomPoint();
      const std::string hit = Con::readVariable("$hit");
      EXPECT_EQ(hit, row.hits ? std::string(high->getIdString()) + "|1 1 3|0 0 1" : std::string())
          << row.chance;
   }
   (void)low;
   // A player that no connection controls, now the highest reachable, takes the strike from the
   // vehicles and is not hit itself.
   box(Box3F(Point3F(1.2f, -1.8f, 0), Point3F(1.8f, -1.2f, 30)), PlayerObjectType);
   storm->chanceToHitTarget = 1.0f;
   eval("$hit = \"\";");
   storm->strikeRandomPoint();
   EXPECT_EQ(Con::readVariable("$hit"), std::string());
}

TEST_F(LightningTest, StrikesReachTheClientAsRecordsWithThunderByDistance)
{
   eval("datablock SFXProfile(Boom) { fileName = \"\"; };"
        "datablock LightningData(Thunderous) { thunderSounds[2] = Boom; thunderSounds[5] = Boom; };");
   LightningData* thunderous = Sim::lookupObjectOf<LightningData>("Thunderous");
   ASSERT_NE(thunderous, nullptr);
   EXPECT_EQ(thunderous->numThunders, 2u);
   EXPECT_EQ(Sim::lookupObjectOf<LightningData>("Storm")->numThunders, 0u);

   connectLocalClient();
   Lightning* storm = makeStorm(Point3F(0, 0, 50), Point3F(1000, 1000, 100));
   ASSERT_TRUE(storm->assignDataBlock(thunderous));
   // Not yet ghosted: the event is one 0 bit.
   {
      LightningStrikeEvent event(storm, 0.5f, 0.5f, nullptr);
      U8 buffer[16] = {};
      BitStream stream(buffer, sizeof(buffer));
      event.pack(server, &stream);
      EXPECT_EQ(stream.getBitPosition(), 1);
      EXPECT_EQ(buffer[0] & 1, 0);
   }
   startGhosting();
   Lightning* ghost = dynamic_cast<Lightning*>(storm->clientObject());
   ASSERT_NE(ghost, nullptr);
   ASSERT_EQ(ghost->lightningData()->numThunders, 2u);

   // 0.5 travels as 511 / 1023.
   {
      LightningStrikeEvent event(storm, 0.5f, 0.25f, nullptr);
      U8 buffer[16] = {};
      BitStream out(buffer, sizeof(buffer));
      event.pack(server, &out);
      BitStream in(buffer, sizeof(buffer));
      LightningStrikeEvent received;
      received.unpack(client, &in);
      EXPECT_EQ(received.storm(), ghost);
      EXPECT_EQ(received.fractionX(), 511.0f / 1023.0f);
      EXPECT_EQ(received.target(), nullptr);
   }
   // A ghost index beyond the connection's ghosts names no storm.
   {
      U8 buffer[8] = {};
      BitStream out(buffer, sizeof(buffer));
      out.putFlag(true);
      out.writeIntBits(8000, 13);
      out.writeUnitFloat(0.5f, 10);
      out.writeUnitFloat(0.5f, 10);
      out.putFlag(false);
      BitStream in(buffer, sizeof(buffer));
      LightningStrikeEvent received;
      received.unpack(client, &in);
      EXPECT_EQ(received.storm(), nullptr);
      received.applyOnReceiver(client);
   }
   // A target ghost the client does not know: said, and the strike keeps its storm.
   {
      U8 buffer[8] = {};
      BitStream out(buffer, sizeof(buffer));
      out.putFlag(true);
      out.writeIntInRange(server->ghostIndexOf(storm), 0, 4096);
      out.writeUnitFloat(0.5f, 10);
      out.writeUnitFloat(0.5f, 10);
      out.putFlag(true);
      out.writeIntInRange(4000, 0, 4096);
      BitStream in(buffer, sizeof(buffer));
      LightningStrikeEvent received;
      mCapture.clear();
      received.unpack(client, &in);
      EXPECT_EQ(received.storm(), ghost);
      EXPECT_EQ(received.target(), nullptr);
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                               "LightningStrikeEvent::unpack: could not resolve target ghost properly"));
   }

   // The control object's ghost is the camera, at the origin: 330 units away, a 1 s delay.
   const F32 fx = (330.0f + 500.0f) / 1000.0f;
   ghost->performStrike(fx, 0.5f, nullptr);
   ASSERT_EQ(ghost->strikes().size(), 1u);
   EXPECT_NEAR(ghost->strikes()[0]->x, 330.0f, 0.01f);
   ASSERT_EQ(ghost->thunderCues().size(), 1u);
   EXPECT_NEAR(ghost->thunderCues()[0], 1.0f, 1e-4f);
   EXPECT_EQ(ghost->thundersPlayed(), 0u);
   // Closer than 9.9 units: at once.
   ghost->performStrike((9.0f + 500.0f) / 1000.0f, 0.5f, nullptr);
   EXPECT_EQ(ghost->thundersPlayed(), 1u);
   ASSERT_EQ(ghost->strikes().size(), 2u);

   // Records live 1.6 s; the cue plays after its second.
   for (U32 frame = 0; frame < 15; frame++)
      ghost->advanceFrame(0.1f);
   EXPECT_EQ(ghost->strikes().size(), 2u);
   EXPECT_EQ(ghost->thundersPlayed(), 2u);
   EXPECT_TRUE(ghost->thunderCues().empty());
   ghost->advanceFrame(0.11f);
   EXPECT_TRUE(ghost->strikes().empty());

   // A strike from the server reaches the client's storm.
   storm->chanceToHitTarget = 0.0f;
   storm->strikeRandomPoint();
   storm->warningFlashes();
   passes(4);
   EXPECT_EQ(ghost->strikes().size(), 2u);
   // Every bolt draws: three main strips per record at least.
   RecordedStrips strips;
   for (U32 frame = 0; frame < 4; frame++)
      ghost->advanceFrame(0.1f);
   ghost->drawStrikes(Point3F(0, 0, 0), strips);
   EXPECT_GE(strips.rooms.size(), 6u);

   // Edited colours reach the client with their alpha unchanged.
   storm->color = ColorF(0.2f, 0.3f, 0.4f, 0.5f);
   ghost->color.alpha = 0.9f;
   storm->markDirtyBits(Lightning::EditedMask);
   passes(4);
   EXPECT_EQ(ghost->color, ColorF(0.2f, 0.3f, 0.4f, 0.9f));
   // The inspector's apply is what sends them.
   storm->fadeColor = ColorF(0.6f, 0.5f, 0.4f, 1.0f);
   storm->strikeWidth = 7.0f;
   storm->inspectPostApply();
   passes(4);
   EXPECT_EQ(ghost->fadeColor, ColorF(0.6f, 0.5f, 0.4f, 1.0f));
   EXPECT_EQ(ghost->strikeWidth, 7.0f);
}
// A client whose datablocks lack a sound the server named says so once per reference, still
// resolves the rest and loads; the thunder count covers only the sounds it found.
TEST_F(LightningTest, UnresolvedSoundsOnAClientAreSaidAndLeftEmpty)
{
   eval("datablock SFXProfile(Boom) { fileName = \"\"; };"
        "datablock SFXProfile(Gone) { fileName = \"\"; };"
        "datablock LightningData(Sender) { thunderSounds[0] = Gone; thunderSounds[3] = Boom;"
        "   strikeSound = Gone; };");
   LightningData* sender = Sim::lookupObjectOf<LightningData>("Sender");
   ASSERT_NE(sender, nullptr);
   ASSERT_EQ(sender->numThunders, 2u);
   const std::string goneId = eval("return Gone.getId();");
   U8 buffer[512] = {};
   BitStream out(buffer, sizeof(buffer));
   sender->packData(&out);
   eval("Sender.delete(); Gone.delete();");

   LightningData received;
   BitStream in(buffer, sizeof(buffer));
   received.unpackData(&in);
   mCapture.clear();
   String error;
   EXPECT_TRUE(received.preload(false, error));
   const std::string said =
       "LightningData::preload: Invalid packet: sfxResolve - Could not resolve networked "
       "SFXTrack datalock with id '" +
       goneId + "'";
   U32 times = 0;
   for (const auto& line : mCapture.all())
      times += line.text == said ? 1 : 0;
   EXPECT_EQ(times, 2u) << "the thunder entry and the strike sound";
   EXPECT_EQ(received.numThunders, 1u);
   EXPECT_EQ(received.thunderSounds[0], Sim::lookupObjectOf<SFXProfile>("Boom"));
   EXPECT_EQ(received.strikeSound, nullptr);
}

TEST_F(LightningTest, AStrikeWithoutATargetEndsOnTheGroundBelowIt)
{
   // Strike points: x = fx * 100 - 50, y = fy * 100 - 50.
   Lightning* storm = makeStorm(Point3F(0, 0, 50), Point3F(100, 100, 100));
   auto endZ = [&](F32 x, F32 y)
   {
      storm->performStrike((x + 50.0f) / 100.0f, (y + 50.0f) / 100.0f, nullptr);
      return storm->strikes()[0]->bolts[0].end.z;
   };
   EXPECT_EQ(endZ(8, 8), 0.0f) << "nothing below";
   // The block needs a scene; what the scene holds goes with it, so this test's boxes go first.
   TerrainTest::OwnScene scene;
   SceneObject* boxes[] = {
       SceneTest::addGlobalBox(Box3F(Point3F(30, -10, 0), Point3F(40, 10, 30)), StaticShapeObjectType),
       SceneTest::addGlobalBox(Box3F(Point3F(2, 2, 0), Point3F(6, 6, 30)), StaticObjectType)};

   // A block raised by 5 with its ground 10 above its own origin: the bolt ends on the ground, at
   // 15, not at the height the block reads in its own space.
   VL2Test::TempFolder folder;
   TerrainTest::CurrentFile file(16);
   for (U16& height : file.heights)
      height = U16(10 * 32);
   file.names = {"Grass"};
   TerrainBlock* ground = TerrainTest::declareBlock(folder, "StormGround", file);
   ASSERT_NE(ground, nullptr);
   eval("StormGround.position = \"0 0 5\";");
   EXPECT_NEAR(endZ(8, 8), 15.0f, 1e-3f) << "terrain";
   EXPECT_NEAR(endZ(35, 0), 30.0f, 1e-3f) << "a static shape stands above the ground";
   EXPECT_NEAR(endZ(4, 4), 15.0f, 1e-3f) << "other objects are looked through";
   ground->deleteObject();
   for (SceneObject* made : boxes)
   {
      SceneContainer::global().removeObject(made);
      made->deleteObject();
   }
}

TEST_F(LightningTest, ExportsCalledBeforeTheEngineStartsOnlySaySo)
{
   struct Row
   {
      const char* binding;
      const char* prototype;
      const char* call; // the early call's line names it; null for exports that answer at once
   };
   const Row rows[] = {
       {"fnLightning_strikeRandomPoint", "virtual void strikeRandomPoint()", "Lightning::strikeRandomPoint"},
       {"fnLightning_warningFlashes", "virtual void warningFlashes()", "Lightning::warningFlashes"},
       {"fnLightning_strikeObject", "virtual void strikeObject(S32 id)", "Lightning::strikeObject"},
       {"fnLightning_create", "Lightning* create()", nullptr},
       {"fnLightningData_create", "LightningData* create()", nullptr},
       {"fnLightningStrikeEvent_create", "LightningStrikeEvent* create()", nullptr},
   };
   Lightning* storm = makeStorm(Point3F(0, 0, 0), Point3F(10, 10, 10));
   eval("$strikes = 0; function Lightning::applyDamage(%this, %p, %n, %o) { $strikes++; }");
   for (const Row& row : rows)
   {
      EXPECT_STREQ(ConsoleTest::exportPrototype(row.binding), row.prototype) << row.binding;
      if (!row.call)
         continue;
      mCapture.clear();
      const EngineFunctionInfo* info = ConsoleTest::findExport(row.binding);
      ASSERT_NE(info, nullptr);
      if (std::string(row.binding) == "fnLightning_strikeObject")
      {
         typedef void (*Call)(EngineArgRecord<Lightning*, S32>);
         Call(info->address())({storm, 5});
      }
      else
      {
         typedef void (*Call)(EngineArgRecord<Lightning*>);
         Call(info->address())({storm});
      }
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                               std::string("EngineAPI: Engine not initialized when calling ") + row.call))
          << row.binding;
   }
   for (const char* name : {"fnLightning_staticGetType", "fnLightningData_staticGetType",
                            "fnLightningStrikeEvent_staticGetType"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
}
/// Players of the biped shape under a storm, the first controlled by the local client's connection.
class LightningPlayerTest : public PlayerTestSupport::PlayerFixture
{
protected:
   void SetUp() override
   {
      PlayerFixture::SetUp();
      eval("datablock LightningData(Storm) {};"
           "function Lightning::applyDamage(%this, %p, %n, %o) { $hits++; $hitObject = %o; $hitAt = %p; "
           "$hitNormal = %n; if (isObject(%o)) %o.applyDamage(0.25); }");
      takeLines();
   }
};

TEST_F(LightningPlayerTest, AControlledPlayerIsStruckAndTheClientSeesTheBoltOnIt)
{
   connectLocalClient();
   Player* controlled = makePlayer("BipedData", Point3F(1, 0, 0));
   Player* other = makePlayer("BipedData", Point3F(-1, 0, 3));
   server->setControlObject(controlled);
   ASSERT_EQ(controlled->controllingConnection(), server);
   ASSERT_EQ(other->controllingConnection(), nullptr);

   Lightning* storm = new Lightning();
   storm->assignDataBlock(Sim::lookupObjectOf<LightningData>("Storm"));
   storm->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 50)));
   storm->setScale(Point3F(4, 4, 100));
   storm->strikeRadius = 1000;
   storm->chanceToHitTarget = 1;
   ASSERT_TRUE(storm->registerWithSim());
   Sim::rootGroup()->addObject(storm);
   inContainer(storm);
   server->startGhosting();
   passes(8);
   Lightning* ghost = dynamic_cast<Lightning*>(storm->clientObject());
   ASSERT_NE(ghost, nullptr);
   Player* controlledGhost = dynamic_cast<Player*>(controlled->clientObject());
   ASSERT_NE(controlledGhost, nullptr);

   const auto damageOf = [this](Player* player)
   {
      eval((std::string("$damage = ") + player->getIdString() + ".getDamageLevel();").c_str());
      return Con::readFloatVariable("$damage", -1.0f);
   };
   struct Row
   {
      const char* what;
      bool roofed; // a block over the uncontrolled player, which stands higher
      bool hitsControlled;
   };
   const Row rows[] = {
       {"the highest player is uncontrolled: nobody", false, false},
       {"the higher one under a roof: the controlled one", true, true},
   };
   for (const Row& row : rows)
   {
      if (row.roofed)
         makeBlock(Point3F(-1, 0, 20), Point3F(2, 2, 1));
      eval("$hits = 0; $hitObject = \"\";");
      const F32 damage = damageOf(controlled);
      const U32 before = ghost->strikes().size();
      eval((std::string(storm->getIdString()) + ".strikeRandomPoint();").c_str());
      EXPECT_EQ(Con::readIntVariable("$hits", -1), row.hitsControlled ? 1 : 0) << row.what;
      if (row.hitsControlled)
      {
         // At the player's world centre, facing up.
         EXPECT_EQ(std::string(Con::readVariable("$hitObject")), controlled->getIdString());
         Point3F at, normal;
         ASSERT_EQ(
             std::sscanf(std::string(Con::readVariable("$hitAt")).c_str(), "%f %f %f", &at.x, &at.y, &at.z),
             3);
         ASSERT_EQ(std::sscanf(std::string(Con::readVariable("$hitNormal")).c_str(), "%f %f %f", &normal.x,
                               &normal.y, &normal.z),
                   3);
         EXPECT_NEAR((at - controlled->getWorldBox().getCenter()).len(), 0.0f, 1e-3f);
         EXPECT_EQ(normal, Point3F(0, 0, 1));
      }
      EXPECT_EQ(damageOf(controlled), damage + (row.hitsControlled ? 0.25f : 0.0f)) << row.what;
      EXPECT_EQ(damageOf(other), 0.0f) << row.what;

      // The event carries the target: the client's bolts end on the player's ghost.
      passes(4);
      ASSERT_EQ(ghost->strikes().size(), before + 1) << row.what;
      if (row.hitsControlled)
      {
         const Point3F centre = controlledGhost->getWorldBox().getCenter();
         EXPECT_NEAR(ghost->strikes()[0]->x, centre.x, 1e-3f) << row.what;
         EXPECT_NEAR(ghost->strikes()[0]->y, centre.y, 1e-3f) << row.what;
         for (const LightningBoltPath& bolt : ghost->strikes()[0]->bolts)
            EXPECT_NEAR((bolt.end - centre).len(), 0.0f, 1e-3f) << row.what;
      }
   }

   // A player no connection controls any more is never struck.
   server->setControlObject(nullptr);
   ASSERT_EQ(controlled->controllingConnection(), nullptr);
   eval("$hits = 0;");
   storm->strikeRandomPoint();
   EXPECT_EQ(Con::readIntVariable("$hits", -1), 0);
}
} // namespace
