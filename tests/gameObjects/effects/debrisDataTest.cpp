// The debris datablock: the nine repairs of onAdd in order, the packet's round trip, references that
// arrive as ids (and bad ones), floats that are not numbers, and the shape's preload on a client.

#include "gameObjects/effects/effectData.h"

#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/shapeBaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class DebrisDataTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      // Soot is declared before Smoke, which names it. Smoke and Pop are the emitter and the
      // explosion that the packet test refers to.
      eval("datablock ParticleData(Soot) {};"
           "datablock ParticleEmitterData(Smoke) { particles = \"Soot\"; };"
           "datablock ExplosionData(Pop) {};");
      takeLines();
   }
   // Returns the text of the warnings since the last call and empties the whole capture, lines of
   // other levels included. Errors have to be checked before calling it.
   std::vector<std::string> warnings()
   {
      std::vector<std::string> out;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == ConsoleLogLevelWarning)
            out.push_back(line.text);
      mCapture.clear();
      return out;
   }
   static DebrisData* data(const char* name) { return Sim::lookupObjectOf<DebrisData>(name); }
};

TEST_F(DebrisDataTest, OnAddRepairsEachBadValueWithItsWarningInOrder)
{
   // Each repair is provoked by one value, all in a single datablock, so the test also shows how
   // an earlier repair affects a later one.
   eval("datablock DebrisData(AllBad) { velocity = 1; velocityVariance = 2; friction = 11; elasticity = 20; "
        "lifetime = 2000; lifetimeVariance = -1; numBounces = -1; bounceVariance = 5; minSpinSpeed = -20000; "
        "maxSpinSpeed = 20000; };");
   const std::vector<std::string> expected = {
       "DebrisData(AllBad)::onAdd: velocityVariance invalid",
       "DebrisData(AllBad)::onAdd: friction invalid",
       "DebrisData(AllBad)::onAdd: elasticity invalid",
       "DebrisData(AllBad)::onAdd: lifetime invalid",
       "DebrisData(AllBad)::onAdd: lifetimeVariance invalid",
       "DebrisData(AllBad)::onAdd: numBounces invalid",
       "DebrisData(AllBad)::onAdd: bounceVariance invalid",
       "DebrisData(AllBad)::onAdd: minSpinSpeed invalid",
       "DebrisData(AllBad)::onAdd: maxSpinSpeed invalid",
   };
   // Comparing whole vectors makes a missing, additional or reordered warning fail.
   EXPECT_EQ(warnings(), expected);
   DebrisData* bad = data("AllBad");
   ASSERT_NE(bad, nullptr);
   // A variance of 2 is above the velocity of 1 and is cut down to the velocity itself, not to
   // zero.
   EXPECT_EQ(bad->velocityVariance, 1.0f);
   EXPECT_FLOAT_EQ(bad->friction, 0.2f);
   // Not the default 0.3.
   EXPECT_FLOAT_EQ(bad->elasticity, 0.2f);
   // Out of range values go to a fixed replacement, not to the nearest bound: 2000 becomes 3.
   EXPECT_EQ(bad->lifetime, 3.0f);
   EXPECT_EQ(bad->lifetimeVariance, 0.0f);
   // -1 taken as unsigned is beyond 10000.
   EXPECT_EQ(bad->numBounces, 3);
   // Falls to 0 and not to the repaired bounce count of 3, unlike velocityVariance, which comes
   // down to its velocity.
   EXPECT_EQ(bad->bounceVariance, 0);
   // The minimum is repaired first, as the maximum less one, while the maximum is still 20000:
   // 20000 - 1 = 19999. Only afterwards is the maximum itself reset to 0, so swapping the two
   // repairs would change this value.
   EXPECT_EQ(bad->minSpinSpeed, 19999.0f);
   EXPECT_EQ(bad->maxSpinSpeed, 0.0f);

   // Script fields for one datablock, the spin speeds expected once it is registered, and the
   // exact warnings it gives.
   struct Row
   {
      const char* fields;
      F32 minSpin, maxSpin;
      std::vector<std::string> lines;
   };
   // In the first row 5 is above 2, so the minimum becomes 2 - 1 = 1. A negative minimum and one
   // equal to the maximum are both accepted without a warning.
   const Row rows[] = {
       {"minSpinSpeed = 5; maxSpinSpeed = 2;",
        1.0f,
        2.0f,
        {"DebrisData(Spin0)::onAdd: minSpinSpeed invalid"}},
       {"minSpinSpeed = -3; maxSpinSpeed = 4;", -3.0f, 4.0f, {}},
       {"minSpinSpeed = 2; maxSpinSpeed = 2;", 2.0f, 2.0f, {}},
   };
   // Names are built from the row number, giving Spin0 to Spin2. The first row's expected warning
   // contains Spin0, so that row has to stay first.
   for (U32 i = 0; i < sizeof(rows) / sizeof(rows[0]); i++)
   {
      std::string name("Spin");
      name += std::to_string(i);
      std::string script("datablock DebrisData(");
      script.append(name).append(") { ").append(rows[i].fields).append(" };");
      eval(script.c_str());
      ASSERT_NE(data(name.c_str()), nullptr);
      EXPECT_EQ(data(name.c_str())->minSpinSpeed, rows[i].minSpin) << name;
      EXPECT_EQ(data(name.c_str())->maxSpinSpeed, rows[i].maxSpin) << name;
      // Besides checking, this empties the capture, so the next row sees only its own warnings.
      EXPECT_EQ(warnings(), rows[i].lines) << name;
   }
}

TEST_F(DebrisDataTest, ThePacketCarriesEverySettingAndTheReferencesAsIds)
{
   // The values stay within the limits onAdd enforces, for example each variance below its base
   // value, so what is packed is what is written here. Only emitter slot 1 is set, leaving slot 0
   // absent from the packet.
   eval("datablock DebrisData(Full) { elasticity = 0.7; friction = 0.4; numBounces = 4; bounceVariance = 2; "
        "minSpinSpeed = -30; maxSpinSpeed = 60; explodeOnMaxBounce = true; snapOnMaxBounce = true; "
        "lifetime = 5; lifetimeVariance = 1; velocity = 9; velocityVariance = 2; fade = false; "
        "useRadiusMass = true; baseRadius = 0.5; gravModifier = 2; terminalVelocity = 30; ignoreWater = "
        "false; "
        "texture = \"soot.png\"; shapeFile = \"shapes/box.dts\"; emitters[1] = Smoke; explosion = Pop; };");
   DebrisData* full = data("Full");
   ASSERT_NE(full, nullptr);
   static U8 buffer[2048];
   BitStream out(buffer, sizeof(buffer));
   full->packData(&out);
   BitStream in(buffer, sizeof(buffer));
   DebrisData* copy = new DebrisData();
   // A mark that shows whether unpackData writes to a slot the packet has no id for.
   copy->emitterIdList[0] = 77;
   copy->unpackData(&in);
   ASSERT_FALSE(in.hasError());
   // The reader must consume exactly the bits that were written; otherwise whatever follows in a
   // shared stream would be read out of place.
   EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   // Exact comparison is intended: the floats cross the stream without loss of precision.
   EXPECT_EQ(copy->elasticity, 0.7f);
   EXPECT_EQ(copy->friction, 0.4f);
   EXPECT_EQ(copy->numBounces, 4);
   EXPECT_EQ(copy->bounceVariance, 2);
   EXPECT_EQ(copy->minSpinSpeed, -30.0f);
   EXPECT_EQ(copy->maxSpinSpeed, 60.0f);
   EXPECT_TRUE(copy->explodeOnMaxBounce);
   EXPECT_FALSE(copy->staticOnMaxBounce);
   EXPECT_TRUE(copy->snapOnMaxBounce);
   EXPECT_EQ(copy->lifetime, 5.0f);
   EXPECT_EQ(copy->lifetimeVariance, 1.0f);
   EXPECT_EQ(copy->velocity, 9.0f);
   EXPECT_EQ(copy->velocityVariance, 2.0f);
   EXPECT_FALSE(copy->fade);
   EXPECT_TRUE(copy->useRadiusMass);
   EXPECT_EQ(copy->baseRadius, 0.5f);
   EXPECT_EQ(copy->gravModifier, 2.0f);
   EXPECT_EQ(copy->terminalVelocity, 30.0f);
   EXPECT_FALSE(copy->ignoreWater);
   EXPECT_STREQ(copy->textureName, "soot.png");
   EXPECT_STREQ(copy->shapeName, "shapes/box.dts");
   // An absent emitter leaves its id as it was; the present ones arrive as ids.
   EXPECT_EQ(copy->emitterIdList[0], 77);
   EXPECT_EQ(copy->emitterIdList[1], S32(Sim::lookupObject("Smoke")->getId()));
   EXPECT_EQ(copy->explosionId, S32(Sim::lookupObject("Pop")->getId()));
   // The mark 77 is no datablock's id from the packet, and registration would try to resolve it,
   // so it is cleared first.
   copy->emitterIdList[0] = 0;
   ASSERT_TRUE(copy->registerWithSim());
   // Registration has turned the received ids into pointers to the datablocks of this process.
   EXPECT_EQ(copy->emitterList[1], Sim::lookupObject("Smoke"));
   EXPECT_EQ(copy->explosion, Sim::lookupObject("Pop"));
   // A client loads the shape; the server has nothing to load.
   String error;
   EXPECT_TRUE(copy->preload(false, error)) << error.chars();
   EXPECT_NE(copy->shape.getPointer(), nullptr);
   // Deleting the explosion must empty the pointer in a datablock that got it from an id, not just
   // in one that script assigned.
   Sim::lookupObject("Pop")->deleteObject();
   EXPECT_EQ(copy->explosion, nullptr);
   copy->deleteObject();
}

TEST_F(DebrisDataTest, BadIdsShapesAndFloatsThatAreNotNumbersFromAServer)
{
   DebrisData* broken = new DebrisData();
   // Neither id belongs to a datablock. The errors print them in hexadecimal: 1000 is 0x3e8, and
   // 0x3ff is 1023.
   broken->emitterIdList[1] = 1000;
   broken->explosionId = 0x3ff;
   mCapture.clear();
   // Unresolvable ids are reported but do not make registration fail; the references simply stay
   // null.
   ASSERT_TRUE(broken->registerWithSim());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "DebrisData::onAdd: Invalid packet, bad datablockId(emitter): 0x3e8"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "DebrisData::onAdd: Invalid packet, bad datablockId(explosion): 0x3ff"));
   EXPECT_EQ(broken->emitterList[1], nullptr);
   broken->shapeName = gInternTable->intern("shapes/none.dts");
   String error;
   // The same missing shape passes on the server, which does not load it, and fails on the client
   // with a message in the error string.
   EXPECT_TRUE(broken->preload(true, error));
   EXPECT_FALSE(broken->preload(false, error));
   EXPECT_STREQ(error.chars(), "DebrisData::load: Couldn't load shape \"shapes/none.dts\"");
   broken->deleteObject();

   // Every float of the packet made not a number comes back as its field's default.
   DebrisData source;
   static U8 buffer[2048];
   BitStream out(buffer, sizeof(buffer));
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   source.elasticity = source.friction = source.minSpinSpeed = source.maxSpinSpeed = nan;
   source.lifetime = source.lifetimeVariance = source.velocity = source.velocityVariance = nan;
   // Infinity is used for these three so that the reader is checked against every kind of
   // non-finite value, not only NaN.
   source.baseRadius = source.gravModifier = source.terminalVelocity = std::numeric_limits<F32>::infinity();
   // The source is never registered, so onAdd does not repair it and the bad floats go into the
   // packet as they are.
   source.packData(&out);
   BitStream in(buffer, sizeof(buffer));
   DebrisData copy;
   copy.unpackData(&in);
   ASSERT_FALSE(in.hasError());
   // Expected values come from a newly constructed datablock, so changing a default needs no
   // change here.
   const DebrisData defaults;
   // This array and the next are compared by position and must list the eleven floats in the same
   // order. A float added to the packet needs an entry in both.
   const F32 read[] = {copy.elasticity, copy.friction,         copy.minSpinSpeed,    copy.maxSpinSpeed,
                       copy.lifetime,   copy.lifetimeVariance, copy.velocity,        copy.velocityVariance,
                       copy.baseRadius, copy.gravModifier,     copy.terminalVelocity};
   const F32 wanted[] = {defaults.elasticity,   defaults.friction,         defaults.minSpinSpeed,
                         defaults.maxSpinSpeed, defaults.lifetime,         defaults.lifetimeVariance,
                         defaults.velocity,     defaults.velocityVariance, defaults.baseRadius,
                         defaults.gravModifier, defaults.terminalVelocity};
   // NaN compares unequal to everything, itself included, so one that slipped through the reader
   // would fail here.
   for (U32 i = 0; i < sizeof(read) / sizeof(read[0]); i++)
      EXPECT_EQ(read[i], wanted[i]) << "float " << i;
}
} // namespace
