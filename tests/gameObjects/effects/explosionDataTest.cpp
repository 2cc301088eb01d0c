// The explosion datablock: the repairs of onAdd with their warnings in order, the packet bit for
// bit against a writer of the documented layout, what its widths keep and lose, references that
// arrive as ids (and bad ones), key counts beyond the four keys and floats that are not numbers,
// and the shape's preload.

#include "gameObjects/effects/effectData.h"

#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Gives each test a shape file with an ambient sequence and three datablocks to refer to: a
// particle, its emitter and a debris. The tests make explosion datablocks from script, then look
// at the printed lines, at the packed bits, or at a second datablock that has read those bits.
class ExplosionDataTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      // The base fixture goes first, because writing shape files and running script rely on what
      // it sets up.
      ShapeFixture::SetUp();
      writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
      eval("datablock ParticleData(Ember) {};"
           "datablock ParticleEmitterData(Embers) { particles = \"Ember\"; };"
           "datablock DebrisData(Chunk) {};");
      // Discards the lines printed during setup, so a test starts with an empty capture.
      takeLines();
   }

   // Returns the warnings in the order they were printed and then clears lines of every level. A
   // call therefore covers what was printed since the previous clearing, and errors not yet
   // checked are lost.
   std::vector<std::string> warnings()
   {
      std::vector<std::string> out;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == ConsoleLogLevelWarning)
            out.push_back(line.text);
      mCapture.clear();
      return out;
   }

   static ExplosionData* data(const char* name) { return Sim::lookupObjectOf<ExplosionData>(name); }

   /// Packs 'block' and reads it into a fresh datablock; 'bits' receives the bits written.
   static void roundTrip(ExplosionData* block, ExplosionData& copy, S32* bits = nullptr)
   {
      // The buffer is shared between calls and not wiped, so bits of an earlier packet may lie
      // beyond the end of this one. The position check at the end shows that the reader did not
      // run into them.
      static U8 buffer[4096];
      BitStream out(buffer, sizeof(buffer));
      block->packData(&out);
      if (bits)
         *bits = out.getBitPosition();
      BitStream in(buffer, sizeof(buffer));
      copy.unpackData(&in);
      ASSERT_FALSE(in.hasError());
      // Fields carry no tags or lengths of their own, so a width that differs between writer and
      // reader shifts everything after it. Equal end positions show that both agree on the total.
      EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   }
};

/// The packet's fields in the documented order, each with its width.
struct ReferencePacket
{
   // Values are held as they travel, already scaled and cut to whole numbers: a scale of 1 is 100,
   // a play speed of 1 is 20, a time of 1 is 255. The defaults describe a datablock with nothing
   // set, so a test fills in just what differs.
   const char* shape = "";
   S32 burstEmitter = 0;
   U32 density = 10;
   F32 radius = 1.0f;
   bool faceViewer = false;
   bool scaled = false;
   U32 scale[3] = {100, 100, 100};
   U32 playSpeed = 20;
   U32 theta[2] = {0, 90};
   U32 phi[2] = {0, 360};
   U32 debris[2] = {1, 0};
   U32 velocities[2] = {20, 0};
   // Delay, delay variance, lifetime and lifetime variance, in units of 32 ms: the default
   // lifetime of 1000 is sent as 31.
   U32 timings[4] = {0, 0, 1000 >> 5, 0};
   F32 offset = 0.0f;
   bool shake = false;
   // Three frequencies, three amplitudes, then duration, radius and falloff; tests pick single
   // entries by this index.
   F32 shakeValues[9] = {10, 10, 10, 1, 1, 1, 1.5f, 10, 10};
   S32 debrisId = 0;
   S32 emitterIds[4] = {};
   S32 subIds[5] = {};
   U32 keys = 2;
   U32 times[4] = {0, 255, 255, 255};
   U32 sizes[4][3] = {{100, 100, 100}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}};
   U32 radii[2] = {0, 0};
   U32 colours[6] = {127, 127, 127, 127, 127, 127};
   U32 brightness[2] = {12, 12};
   F32 normalOffset = 0.1f;

   // An id of 0 means no reference and costs one clear flag. Any other is sent as its distance
   // from 3 in 10 bits, so ids 3 to 1026 fit: 3 travels as 0 and 1026 as 1023.
   static void id(BitStream& s, S32 value)
   {
      if (s.putFlag(value != 0))
         s.writeIntBits(U32(value - 3), 10);
   }
   // The order of these lines is the format itself. A field moved, added or widened here has to
   // match both packData and unpackData of the datablock.
   void write(BitStream& s) const
   {
      s.writePackedString(shape, 255);
      s.putFlag(false); // no sound
      id(s, burstEmitter);
      s.writeIntBits(density, 14);
      s.writeF32(radius);
      s.putFlag(faceViewer);
      // An unscaled explosion spends one bit here, a scaled one 49: the flag and three 16-bit
      // components.
      if (s.putFlag(scaled))
         for (U32 v : scale)
            s.writeIntBits(v, 16);
      s.writeIntBits(playSpeed, 14);
      // Eight bits hold theta up to its limit of 180, and nine are needed for phi, which goes up
      // to 360.
      s.writeIntBits(theta[0], 8);
      s.writeIntBits(theta[1], 8);
      s.writeIntBits(phi[0], 9);
      s.writeIntBits(phi[1], 9);
      // Ten bits reach 1023, enough for the limit of 1000 that onAdd puts on the debris count and
      // its variance.
      s.writeIntBits(debris[0], 10);
      s.writeIntBits(debris[1], 10);
      // Velocities are tenths, so the largest variance of 1000 is sent as 10000 and fits below the
      // 14-bit top of 16383.
      s.writeIntBits(velocities[0], 14);
      s.writeIntBits(velocities[1], 14);
      for (U32 v : timings)
         s.writeIntBits(v, 16);
      s.writeF32(offset);
      s.putFlag(shake);
      // The nine shake values are sent whether or not the flag before them is set.
      for (F32 v : shakeValues)
         s.writeF32(v);
      id(s, debrisId);
      for (S32 v : emitterIds)
         id(s, v);
      for (S32 v : subIds)
         id(s, v);
      // Three bits can announce up to 7 keys while there are four to send. The loops stop at four,
      // so a count of 5 to 7 produces a packet that promises more keys than it holds, which a
      // later test relies on.
      s.writeIntBits(keys, 3);
      // All the times come first and all the sizes after them, not pairs of one time and its size.
      for (U32 i = 0; i < keys && i < 4; i++)
         s.writeIntBits(times[i], 8);
      for (U32 i = 0; i < keys && i < 4; i++)
         for (U32 v : sizes[i])
            s.writeIntBits(v, 14);
      s.writeIntBits(radii[0], 8);
      s.writeIntBits(radii[1], 8);
      // Red, green and blue of the start colour, then of the end colour, with no alpha.
      for (U32 v : colours)
         s.writeIntBits(v, 7);
      s.writeIntBits(brightness[0], 8);
      s.writeIntBits(brightness[1], 8);
      s.writeF32(normalOffset);
   }
};

TEST_F(ExplosionDataTest, OnAddRepairsOutOfRangeSettingsWithOneWarningEachInOrder)
{
   struct Row
   {
      const char* fields;
      std::vector<std::string> lines;
   };
   // The row's index becomes the datablock's name, R0 and so on, and the expected texts contain
   // it, so a new row belongs at the end. The last row sets nothing and expects silence.
   const Row rows[] = {
       {"explosionScale = \"0 2 0.005\";",
        {"ExplosionData(R0)::onAdd: ExplosionScale components must be >= 0.01"}},
       {"debrisThetaMin = -5; debrisThetaMax = 200; debrisPhiMin = -1; debrisPhiMax = 400; debrisNum = 2000; "
        "debrisNumVariance = 1500; debrisVelocity = 0; debrisVelocityVariance = 5000; playSpeed = 0.01; "
        "lifetimeMS = 0; lifetimeVariance = 5; delayMS = -3; delayVariance = 4; offset = -1;",
        {"ExplosionData(R1) debrisThetaMin < 0.0", "ExplosionData(R1) debrisThetaMax > 180.0",
         "ExplosionData(R1) debrisPhiMin < 0.0", "ExplosionData(R1) debrisPhiMax > 360.0",
         "ExplosionData(R1) debrisNum > 1000", "ExplosionData(R1) debrisNumVariance > 1000",
         "ExplosionData(R1) debrisVelocity < 0.1", "ExplosionData(R1) debrisVelocityVariance > 1000",
         "ExplosionData(R1) playSpeed < 0.05", "ExplosionData(R1) lifetimeMS < 1",
         "ExplosionData(R1) lifetimeVariance > lifetimeMS", "ExplosionData(R1) delayMS < 0",
         "ExplosionData(R1) delayVariance > delayMS", "ExplosionData(R1) offset < 0.0"}},
       {"debrisThetaMin = 100; debrisThetaMax = 50; debrisPhiMin = 300; debrisPhiMax = 100; delayMS = 10; "
        "delayVariance = 20;",
        {"ExplosionData(R2) debrisThetaMin > debrisThetaMax", "ExplosionData(R2) debrisPhiMin > debrisPhiMax",
         "ExplosionData(R2) delayVariance > delayMS"}},
       {"", {}},
   };
   for (U32 i = 0; i < sizeof(rows) / sizeof(rows[0]); i++)
   {
      std::string name("R");
      name += std::to_string(i);
      std::string script = "datablock ExplosionData(";
      script.append(name).append(") { ").append(rows[i].fields).append(" };");
      // Declaring the datablock in script registers it, which runs onAdd and prints the warnings
      // read below.
      eval(script.c_str());
      ASSERT_NE(data(name.c_str()), nullptr) << name;
      // Whole lists are compared, so a missing, extra or swapped warning fails as well as a wrong
      // text.
      EXPECT_EQ(VL2Test::lowerCase(warnings()), VL2Test::lowerCase(rows[i].lines))
          << name; // "R1" as interned
   }
   ExplosionData* r0 = data("R0");
   // Two components were too small, 0 and 0.005. Both are raised to 0.01 under one warning, and
   // the 2 stays.
   EXPECT_EQ(r0->explosionScale, Point3F(0.01f, 2.0f, 0.01f));
   ExplosionData* r1 = data("R1");
   EXPECT_EQ(r1->debrisThetaMin, 0.0f);
   EXPECT_EQ(r1->debrisThetaMax, 180.0f);
   EXPECT_EQ(r1->debrisPhiMin, 0.0f);
   EXPECT_EQ(r1->debrisPhiMax, 360.0f);
   EXPECT_EQ(r1->debrisNum, 1000);
   EXPECT_EQ(r1->debrisNumVariance, 1000);
   EXPECT_FLOAT_EQ(r1->debrisVelocity, 0.1f);
   EXPECT_EQ(r1->debrisVelocityVariance, 1000.0f);
   EXPECT_FLOAT_EQ(r1->playSpeed, 0.05f);
   EXPECT_EQ(r1->lifetimeMS, 1);
   // The variances are checked against the repaired values: lifetime 0 first becomes 1, and then
   // the variance of 5 is cut to 1. In the same way the delay of -3 becomes 0 and takes its
   // variance of 4 down to 0.
   EXPECT_EQ(r1->lifetimeVariance, 1);
   EXPECT_EQ(r1->delayMS, 0);
   EXPECT_EQ(r1->delayVariance, 0);
   EXPECT_EQ(r1->offset, 0.0f);
   ExplosionData* r2 = data("R2");
   // When a minimum is above its maximum, the minimum gives way: theta 100 to 50 becomes 50 to 50,
   // and phi 300 to 100 becomes 100 to 100.
   EXPECT_EQ(r2->debrisThetaMin, 50.0f);
   EXPECT_EQ(r2->debrisPhiMin, 100.0f);
   EXPECT_EQ(r2->delayVariance, 10);
}

// Packs a datablock with nearly every field set and compares it with the reference writer. Many
// values do not fit their units evenly, so the comparison also pins that packing cuts off and does
// not round.
TEST_F(ExplosionDataTest, ThePacketIsTheDocumentedLayoutBitForBit)
{
   eval(
       "datablock ExplosionData(Golden) { explosionShape = \"shapes/itemBox.dts\"; particleEmitter = Embers; "
       "particleDensity = 33; particleRadius = 2.5; faceViewer = true; explosionScale = \"1.5 2 0.5\"; "
       "playSpeed = 1.5; debrisThetaMin = 10.7; debrisThetaMax = 80; debrisPhiMin = 5; debrisPhiMax = 300; "
       "debrisNum = 7; debrisNumVariance = 2; debrisVelocity = 3.33; debrisVelocityVariance = 1.05; "
       "delayMS = 100; delayVariance = 40; lifetimeMS = 1000; lifetimeVariance = 63; offset = 0.75; "
       "shakeCamera = true; camShakeFreq = \"1 2 3\"; camShakeAmp = \"4 5 6\"; camShakeDuration = 2; "
       "camShakeRadius = 20; camShakeFalloff = 3; debris = Chunk; emitter[1] = Embers; subExplosion[4] = R9; "
       "times[0] = 0; times[1] = 0.5; times[2] = 1; sizes[1] = \"2 3 4\"; lightStartRadius = 5; "
       "lightEndRadius = 10; lightStartColor = \"1 0.5 0 1\"; lightEndColor = \"0 0 1 1\"; "
       "lightStartBrightness = 2; lightEndBrightness = 0.5; lightNormalOffset = 0.3; };"
       "datablock ExplosionData(R9) {};");
   // The sub-explosion was named before it existed.
   eval("Golden.subExplosion[4] = R9;");
   ExplosionData* golden = data("Golden");
   ASSERT_NE(golden, nullptr);
   // Without a resolved sub-explosion the packet would lack its id, and the later comparison would
   // fail with a far less clear message.
   ASSERT_EQ(golden->explosionList[4], data("R9"));

   ReferencePacket expected;
   expected.shape = "shapes/itemBox.dts";
   // Ids are read from the live objects, because they depend on what was registered before.
   expected.burstEmitter = S32(Sim::lookupObject("Embers")->getId());
   expected.density = 33;
   expected.radius = 2.5f;
   expected.faceViewer = true;
   expected.scaled = true;
   // Hundredths: 1.5, 2 and 0.5 become 150, 200 and 50. Play speed below goes in twentieths, 1.5
   // becoming 30.
   expected.scale[0] = 150;
   expected.scale[1] = 200;
   expected.scale[2] = 50;
   expected.playSpeed = 30;
   // Angles are sent in whole degrees, so 10.7 is cut to 10.
   expected.theta[0] = 10;
   expected.theta[1] = 80;
   expected.phi[0] = 5;
   expected.phi[1] = 300;
   expected.debris[0] = 7;
   expected.debris[1] = 2;
   // Tenths, cut off: 3.33 gives 33 and 1.05 gives 10, where rounding could have given 11.
   expected.velocities[0] = 33;
   expected.velocities[1] = 10;
   // Shifting by 5 divides by 32 and drops the rest: 100 gives 3, 40 gives 1, 1000 gives 31 and 63
   // gives 1.
   expected.timings[0] = 100 >> 5;
   expected.timings[1] = 40 >> 5;
   expected.timings[2] = 1000 >> 5;
   expected.timings[3] = 63 >> 5;
   expected.offset = 0.75f;
   expected.shake = true;
   const F32 shake[9] = {1, 2, 3, 4, 5, 6, 2, 20, 3};
   std::copy(shake, shake + 9, expected.shakeValues);
   expected.debrisId = S32(Sim::lookupObject("Chunk")->getId());
   expected.emitterIds[1] = expected.burstEmitter;
   expected.subIds[4] = S32(data("R9")->getId());
   // Key times are 0, 0.5 and 1. The third reaches 1, so the fourth key is not sent.
   expected.keys = 3;
   // Half of 255 is 127.5, cut to 127.
   expected.times[1] = 127;
   expected.sizes[1][0] = 200;
   expected.sizes[1][1] = 300;
   expected.sizes[1][2] = 400;
   // Radii are fractions of 20 in 8 bits: 5 / 20 * 255 = 63.75 gives 63, and 10 gives 127.
   expected.radii[0] = 63;
   expected.radii[1] = 127;
   // Seven bits per channel, so 0.5 * 127 = 63.5 gives 63.
   const U32 colours[6] = {127, 63, 0, 0, 0, 127};
   std::copy(colours, colours + 6, expected.colours);
   // Fractions of 20 again: 2 gives 25.5, cut to 25, and 0.5 gives 6.375, cut to 6.
   expected.brightness[0] = 25;
   expected.brightness[1] = 6;
   expected.normalOffset = 0.3f;

   static U8 actualBytes[1024], expectedBytes[1024];
   // Both buffers are compared over their full length, so the bytes after the packet and the spare
   // bits of its last byte must start equal.
   std::fill(actualBytes, actualBytes + 1024, 0);
   std::fill(expectedBytes, expectedBytes + 1024, 0);
   BitStream actual(actualBytes, sizeof(actualBytes));
   golden->packData(&actual);
   BitStream reference(expectedBytes, sizeof(expectedBytes));
   expected.write(reference);
   // A difference in length is caught here first, since it would make the byte comparison below
   // hard to read.
   ASSERT_EQ(actual.getBitPosition(), reference.getBitPosition());
   EXPECT_EQ(std::vector<U8>(actualBytes, actualBytes + 1024),
             std::vector<U8>(expectedBytes, expectedBytes + 1024));
}

TEST_F(ExplosionDataTest, WhatThePacketWidthsKeepAndLose)
{
   eval(
       "datablock ExplosionData(Wide) { lifetimeMS = 1000; lifetimeVariance = 31; delayMS = 70; "
       "times[0] = 0; times[1] = 0.2; times[2] = 0.4; times[3] = 0.6; sizes[2] = \"200 -1 1.5\"; "
       "explosionScale = \"700 1 2\"; lightStartRadius = 25; lightEndRadius = 10; lightStartBrightness = 21; "
       "lightStartColor = \"1.5 0.5 1 0.25\"; };"
       "datablock ExplosionData(ThreeKeys) { times[0] = 0; times[1] = 0.5; times[2] = 1; times[3] = 1; };");
   // None of Wide's times reaches 1, so all four keys go. ThreeKeys stops at its third key and the
   // default datablock at its second.
   EXPECT_EQ(data("Wide")->sentKeyCount(), 4);
   EXPECT_EQ(data("ThreeKeys")->sentKeyCount(), 3);
   ExplosionData defaults;
   EXPECT_EQ(defaults.sentKeyCount(), 2);

   // The copy is not registered, so onAdd does not repair it and the checks see exactly what the
   // reader stored.
   ExplosionData copy;
   roundTrip(data("Wide"), copy);
   // Delays and lifetimes lose their low 5 bits.
   EXPECT_EQ(copy.lifetimeMS, 992);
   // A variance of 31 is below one unit of 32 and vanishes. The lifetime of 1000 comes back as 31
   // * 32 = 992, and the delay of 70 as 2 * 32 = 64.
   EXPECT_EQ(copy.lifetimeVariance, 0);
   EXPECT_EQ(copy.delayMS, 64);
   // 0.6 * 255 = 153, so this time comes back as the same fraction of 255.
   EXPECT_NEAR(copy.times[3], 153.0f / 255.0f, 1e-6f);
   // 14-bit sizes and a 16-bit scale keep only their low bits; 1.5 survives.
   EXPECT_NE(copy.sizes[2].x, 200.0f);
   // Sizes travel as unsigned hundredths, so -1 has no form of its own, and 200 would need 20000
   // where 14 bits end at 16383.
   EXPECT_NE(copy.sizes[2].y, -1.0f);
   EXPECT_FLOAT_EQ(copy.sizes[2].z, 1.5f);
   // 700 would be 70000, beyond the 16-bit top of 65535, while 2 is sent as 200 and returns
   // unchanged.
   EXPECT_NE(copy.explosionScale.x, 700.0f);
   EXPECT_FLOAT_EQ(copy.explosionScale.z, 2.0f);
   // Radii and brightnesses above 20 and colours above 1 wrap in their unit floats.
   EXPECT_NE(copy.lightStartRadius, 25.0f);
   // A radius of 10 is within range but still coarse: it is stored as 127 of 255 and returns as
   // about 9.96.
   EXPECT_NEAR(copy.lightEndRadius, 127.0f / 255.0f * 20.0f, 1e-4f);
   EXPECT_NE(copy.lightStartBrightness, 21.0f);
   EXPECT_NE(copy.lightStartColor.red, 1.5f);
   EXPECT_NEAR(copy.lightStartColor.green, 63.0f / 127.0f, 1e-6f);
   // The alpha does not travel.
   EXPECT_EQ(copy.lightStartColor.alpha, 1.0f);

   ExplosionData three;
   roundTrip(data("ThreeKeys"), three);
   EXPECT_FLOAT_EQ(three.times[2], 1.0f);
   // The fourth key keeps what the reader had.
   EXPECT_EQ(three.times[3], 1.0f);
}

TEST_F(ExplosionDataTest, ReferencesArriveAsIdsAndBadOnesArePrintedInHexadecimal)
{
   // Child is declared before Parent, so its name can already be found when Parent refers to it.
   eval("datablock ExplosionData(Child) {};"
        "datablock ExplosionData(Parent) { debris = Chunk; emitter[3] = Embers; subExplosion[0] = Child; "
        "particleEmitter = Embers; };");
   // Made on the heap because it is registered further down and then removed through deleteObject.
   ExplosionData* copy = new ExplosionData();
   roundTrip(data("Parent"), *copy);
   // Reading the packet fills in the id alone; the pointer stays null until registration looks the
   // id up.
   EXPECT_EQ(copy->debris, nullptr);
   EXPECT_EQ(copy->debrisId, S32(Sim::lookupObject("Chunk")->getId()));
   ASSERT_TRUE(copy->registerWithSim());
   EXPECT_EQ(copy->debris, Sim::lookupObject("Chunk"));
   EXPECT_EQ(copy->emitterList[3], Sim::lookupObject("Embers"));
   EXPECT_EQ(copy->explosionList[0], data("Child"));
   // The burst emitter is resolved by a client's preload.
   EXPECT_EQ(copy->particleEmitter, nullptr);
   // The first argument false asks for a client's preload, the step that turns the remaining
   // emitter id into a pointer.
   String error;
   ASSERT_TRUE(copy->preload(false, error)) << error.chars();
   EXPECT_EQ(copy->particleEmitter, Sim::lookupObject("Embers"));
   // A reference that goes does not stay behind.
   Sim::lookupObject("Child")->deleteObject();
   EXPECT_EQ(copy->explosionList[0], nullptr);
   copy->deleteObject();

   ExplosionData* broken = new ExplosionData();
   // The ids are set by hand, as if a packet had brought them, and no object here has them. The
   // messages print them in hexadecimal: 1000 is 0x3e8 and 1001 is 0x3e9.
   broken->debrisId = 1000;
   broken->emitterIdList[2] = 0x3ff;
   broken->explosionIdList[1] = 1001;
   mCapture.clear();
   // Bad references are reported as errors but do not stop the datablock from being registered.
   ASSERT_TRUE(broken->registerWithSim());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "ExplosionData::onAdd: Invalid packet, bad datablockId(debris): 0x3e8"));
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError,
                    "ExplosionData::onAdd: Invalid packet, bad datablockId(particle emitter): 0x3ff"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "ExplosionData::onAdd: Invalid packet, bad datablockId(explosion): 0x3e9"));
   broken->particleEmitterId = 1002;
   // A sound track that arrived as an id no object has: printed with the resolver's message, and
   // the slot holds no track rather than the id.
   broken->soundProfile = reinterpret_cast<SFXTrack*>(uintptr_t((1003u << 1) | 1u));
   // The sound slot can carry an id in place of a pointer, doubled with the lowest bit set: 1003
   // becomes 2007. An aligned object has an even address, so the two can be told apart. Neither
   // the lost emitter nor the lost sound fails the preload, in contrast to a shape that cannot be
   // loaded.
   EXPECT_TRUE(broken->preload(false, error));
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "Error, unable to load particle emitter for explosion datablock"));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "Error, unable to load sound profile for explosion datablock: sfxResolve - Could "
                            "not resolve networked SFXTrack datalock with id '1003'"));
   EXPECT_EQ(broken->soundProfile, nullptr);
   broken->deleteObject();
}

TEST_F(ExplosionDataTest, KeyCountsBeyondFourAndFloatsThatAreNotNumbersFromAServer)
{
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   const F32 inf = std::numeric_limits<F32>::infinity();
   // These are the three counts that fit in the 3-bit field and exceed the four keys a datablock
   // holds.
   for (U32 keys : {5u, 6u, 7u})
   {
      static U8 bytes[1024];
      BitStream out(bytes, sizeof(bytes));
      ReferencePacket packet;
      packet.keys = keys;
      packet.write(out);
      BitStream in(bytes, sizeof(bytes));
      ExplosionData copy;
      copy.unpackData(&in);
      // Such a count has to mark the stream as failed, which tells the caller that the rest of the
      // packet cannot be used.
      EXPECT_TRUE(in.hasError()) << keys;
      EXPECT_EQ(copy.times[3], 1.0f) << keys;
   }
   static U8 bytes[1024];
   BitStream out(bytes, sizeof(bytes));
   ReferencePacket packet;
   packet.radius = nan;
   packet.offset = inf;
   // Entry 1 is the y of the shake frequency, 6 the duration and 7 the radius.
   packet.shakeValues[1] = -inf;
   packet.shakeValues[6] = nan;
   packet.shakeValues[7] = nan;
   packet.normalOffset = nan;
   packet.write(out);
   BitStream in(bytes, sizeof(bytes));
   ExplosionData copy;
   copy.unpackData(&in);
   // Unlike a bad key count, a float that is not finite does not fail the stream. That one value
   // is replaced by the field's default, and the fields after it are read as usual.
   ASSERT_FALSE(in.hasError());
   EXPECT_EQ(copy.particleRadius, 1.0f);
   EXPECT_EQ(copy.offset, 0.0f);
   EXPECT_EQ(copy.camShakeFreq.y, 10.0f);
   EXPECT_EQ(copy.camShakeDuration, 1.5f);
   EXPECT_EQ(copy.camShakeRadius, 10.0f);
   EXPECT_FLOAT_EQ(copy.lightNormalOffset, 0.1f);
}

TEST_F(ExplosionDataTest, PreloadLoadsTheShapeAndFindsItsAmbientSequence)
{
   // Three cases: a shape with an ambient sequence, a shape without one, and no shape at all.
   eval("datablock ExplosionData(Shaped) { explosionShape = \"shapes/itemBox.dts\"; };"
        "datablock ExplosionData(Boxed) { explosionShape = \"shapes/box.dts\"; };"
        "datablock ExplosionData(Plain) {};");
   for (const char* name : {"Shaped", "Boxed", "Plain"})
      ASSERT_NE(data(name), nullptr) << name;
   EXPECT_NE(data("Shaped")->shape.getPointer(), nullptr);
   EXPECT_EQ(data("Shaped")->ambientSequence, data("Shaped")->shape->findSequence("ambient"));
   // Needed beside the check above, because a shape without the sequence could make both sides -1
   // and still compare equal.
   EXPECT_GE(data("Shaped")->ambientSequence, 0);
   EXPECT_EQ(data("Boxed")->ambientSequence, -1);
   EXPECT_EQ(data("Plain")->shape.getPointer(), nullptr);
   EXPECT_EQ(data("Plain")->ambientSequence, -1);

   // A shape that does not load fails the preload, and the datablock with it.
   ExplosionData missing;
   missing.explosionShape = gInternTable->intern("shapes/none.dts");
   String error;
   // Called directly with true, the preload fails for a missing shape as well and explains why in
   // the error text.
   EXPECT_FALSE(missing.preload(true, error));
   EXPECT_STREQ(error.chars(), "ExplosionData: Couldn't load shape \"shapes/none.dts\"");
   mCapture.clear();
   // The same shape through script: the error reaches the declaration, and no datablock can be
   // found under the name afterwards.
   eval("datablock ExplosionData(Missing) { explosionShape = \"shapes/none.dts\"; };");
   EXPECT_EQ(data("Missing"), nullptr);
}
} // namespace
