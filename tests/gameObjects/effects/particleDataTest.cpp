// Particle and emitter datablocks: what registration corrects and refuses, the network form with
// its quantised fields and the repairs a client applies on receipt, the animation tables, and the
// pool and index buffer sizes.

#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "gameObjects/effects/particle.h"
#include "gameObjects/effects/particleEmitterData.h"
#include "gameObjects/effects/particleEmitterNode.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Tests declare a datablock through eval or make one with new, act on it, and then compare its
// fields and the console lines it caused. The helpers share state: messages() empties the capture,
// check() overwrites $r, and each object entered in mMade is deleted by TearDown.
class ParticleDataTest : public ShapeFixture
{
protected:
   /// The warnings and errors printed since the last call.
   std::vector<std::string> messages()
   {
      // Level 0 lines are skipped, so ordinary output such as script echoes does not count as a
      // warning or error.
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level != 0)
            texts.push_back(line.text);
      // Emptying the capture makes the next call start from here. Tests also call messages() and
      // ignore the result just before the step under test, so that lines from the setup are not
      // counted against it.
      mCapture.clear();
      return texts;
   }

   // Returned as a string of its own, so a later eval that changes the variable does not alter a
   // value already read.
   static std::string value(const char* variable) { return Con::readVariable(variable); }
   /// The value of a script expression.
   std::string check(const char* expression)
   {
      // The parentheses keep the whole expression together in the assignment. A condition that
      // holds reads back as "1", which is what the tables' checks are compared with.
      eval((std::string("$r = (") + expression + ");").c_str());
      return value("$r");
   }

   /// Packs 'from' and unpacks it into a freshly made datablock of the same class.
   template<class T> T* roundTrip(T* from, bool* refused = nullptr)
   {
      // Static in a template, so there is one array for each datablock class. Both streams work on
      // that same storage: the writer fills it from the first bit and the reader begins again
      // there.
      static U8 buffer[4096];
      BitStream out(buffer, sizeof(buffer));
      from->packData(&out);
      BitStream in(buffer, sizeof(buffer));
      // The copy is not registered and so has no name. That is why messages about it read
      // "ParticleEmitterData()" with nothing between the parentheses.
      T* to = new T();
      to->unpackData(&in);
      if (refused)
         *refused = in.hasError();
      // The fixture owns the copy from here on. Callers use the pointer within their test and must
      // not delete it.
      mMade.push_back(to);
      return to;
   }

   void TearDown() override
   {
      // Runs before the base fixture's TearDown, so these objects go while what it set up is still
      // there.
      for (SimObject* made : mMade)
         delete made;
      ShapeFixture::TearDown();
   }

   // Objects made with new that the fixture must delete. One that the test also deletes itself, or
   // through script, would be deleted twice.
   std::vector<SimObject*> mMade;
};

// Each row declares P with its fields and compares whether it survived, what was printed and, for
// a survivor, what its fields became. Each listed message must appear, but neither their order nor
// additional lines are checked.
TEST_F(ParticleDataTest, RegistrationCorrectsOrRefusesInOrder)
{
   // Bad values are handled in two ways. A lifetime of 0 is raised to 1 and its variance of 5, no
   // longer below the lifetime, drops to 0, with P kept. A spin range or tiling that makes no
   // sense refuses P. Times out of order are raised: 0.25 after 0.5 becomes 0.5 with a warning,
   // while a first time of 0.5 becomes 0 without one being listed.
   const struct
   {
      const char* fields;
      bool registers;
      std::vector<std::string> messages;
      const char* check; // a script expression on $p that must be 1
   } rows[] = {
       {"", true, {}, "P.lifetimeMS == 1000 && P.times[1] $= \"0.33\""},
       {"lifetimeMS = 0; lifetimeVarianceMS = 5;",
        true,
        {"ParticleData(P) lifetime < 1 ms", "ParticleData(P) lifetimeVariance >= lifetime"},
        "P.lifetimeMS == 1 && P.lifetimeVarianceMS == 0"},
       {"dragCoefficient = -1;", true, {"ParticleData(P) drag coeff less than 0"}, "P.dragCoefficient == 0"},
       {"spinRandomMin = 10; spinRandomMax = 5;",
        false,
        {"ParticleData(P) spinRandomMin greater than spinRandomMax"},
        "P.spinRandomMin == 0"},
       {"spinRandomMin = -20000;",
        false,
        {"ParticleData(P) spinRandomMin invalid"},
        "P.spinRandomMin == -360"},
       {"spinRandomMax = 20000;", false, {"ParticleData(P) spinRandomMax invalid"}, "P.spinRandomMax == 360"},
       {"spinSpeed = 10001;", false, {"ParticleData(P) spinSpeed invalid"}, "1"},
       {"framesPerSec = -1;",
        false,
        {"ParticleData(P) framesPerSec > 255, too high"},
        "P.framesPerSec == 255"},
       {"times[1] = 0.5; times[2] = 0.25;",
        true,
        {"ParticleData(P) times[2] < times[1]"},
        "P.times[2] == 0.5"},
       {"times[0] = 0.5; times[1] = 1.5;", true, {}, "P.times[0] == 0 && P.times[1] == 1"},
       {"animateTexture = true; animTexTiling = \"0 2\"; animTexFrames = \"0\";",
        false,
        {"ParticleData(P) bad value(s) for animTexTiling [0 or 2 <= 0], invalid datablock"},
        "1"},
       {"animateTexture = true; animTexTiling = \"17 16\"; animTexFrames = \"0\";",
        false,
        {"ParticleData(P) bad values for animTexTiling [17*16 > 256], invalid datablock"},
        "1"},
       {"animateTexture = true; animTexTiling = \"2 2\";",
        false,
        {"ParticleData(P) no animTexFrames, invalid datablock"},
        "1"},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.fields);
      // Drops what the fixture's setup or the previous row's deletion printed, so that 'printed'
      // below belongs to this row.
      messages();
      eval((std::string("datablock ParticleData(P) {") + row.fields + "}; $ok = isObject(P);").c_str());
      // Script creation registers; an object refused by its add step is deleted.
      const std::vector<std::string> printed = messages();
      // Both sides are put in lower case, so the wording has to match but the capitals do not.
      const std::vector<std::string> lowerPrinted = VL2Test::lowerCase(printed);
      EXPECT_EQ(value("$ok") == "1", row.registers);
      for (const std::string& message : row.messages)
         EXPECT_NE(std::find(lowerPrinted.begin(), lowerPrinted.end(), VL2Test::lowerCase(message)),
                   lowerPrinted.end())
             << message;
      // A refused P no longer exists, so there are no fields to ask for.
      if (row.registers)
      {
         EXPECT_EQ(check(row.check), "1") << row.check;
      }
      // The rows share the name P. Deleting it lets the next row start from the defaults instead
      // of meeting this row's object.
      eval("if (isObject(P)) P.delete();");
   }
}

// The object is not registered, so the clamping seen here comes from storing the field and not
// from the add step. Each value is held to 0..1 by itself: 1.5 becomes 1 and -3 becomes 0, which
// leaves time 2 below time 1, an order that registration corrects.
TEST_F(ParticleDataTest, ATimeSetFromScriptIsClampedWhenStored)
{
   ParticleData* data = new ParticleData();
   mMade.push_back(data);
   data->storeFieldValue(gInternTable->intern("times"), "1", "1.5");
   data->storeFieldValue(gInternTable->intern("times"), "2", "-3");
   EXPECT_EQ(data->times[1], 1.0f);
   EXPECT_EQ(data->times[2], 0.0f);
}

// The fields are assigned directly and the object is not registered, so packData gets them without
// any correction. What differs in the copy is due to the stream.
TEST_F(ParticleDataTest, QuantisedFieldsArriveAsTheStreamCarriesThem)
{
   ParticleData* data = new ParticleData();
   mMade.push_back(data);
   data->dragCoefficient = 2.5f;
   data->gravityCoefficient = -10.0f;
   data->spinRandomMin = -1500.0f;
   data->spinRandomMax = 1047.0f;
   data->times[1] = 0.5f;
   data->times[2] = 1.0f;
   data->times[3] = 1.0f;
   data->sizes[3] = 7.0f;
   data->colors[1] = ColorF(0.5f, 0.25f, 1.0f, 1.0f);
   ParticleData* copy = roundTrip(data);
   // One step of a ten-bit fraction scaled to 0..5 is 5 / 1023, about 0.0049, and the value may be
   // off by that much.
   EXPECT_NEAR(copy->dragCoefficient, 2.5f, 5.0f / 1023.0f);
   EXPECT_FLOAT_EQ(copy->gravityCoefficient, -10.0f);
   // Only 0..2047 fits in 11 bits: -1500 does not travel, 1047 does.
   EXPECT_NE(copy->spinRandomMin, -1500.0f);
   // Compared exactly, since a whole number that fits its bits loses nothing.
   EXPECT_EQ(copy->spinRandomMax, 1047.0f);
   // Key time 2 is the first at 1: keys 0..2 travel, key 3 keeps its default.
   EXPECT_EQ(copy->sizes[3], 1.0f);
   // The tolerance is one step of 1 / 127. 0.25 lies at 31.75 steps, so it arrives as 31 steps
   // (0.244) or 32 (0.252) and either passes. Key times use steps of 1 / 255 in the same way.
   EXPECT_NEAR(copy->colors[1].green, 0.25f, 1.0f / 127.0f);
   EXPECT_NEAR(copy->times[1], 0.5f, 1.0f / 255.0f);

   // Defaults: every key travels (k = 3) and comes back as it was, within the bits it takes.
   ParticleData* plain = new ParticleData();
   mMade.push_back(plain);
   // Differs from the default of 1 that an untravelled key keeps, so a 3 in the copy proves that
   // key 3 was sent.
   plain->sizes[3] = 3.0f;
   ParticleData* defaults = roundTrip(plain);
   EXPECT_EQ(defaults->lifetimeMS, 1000);
   EXPECT_NEAR(defaults->sizes[3], 3.0f, 50.0f / 16383.0f);
   for (S32 i = 0; i < 4; i++)
   {
      EXPECT_NEAR(defaults->times[i], plain->times[i], 1.0f / 255.0f) << i;
      // Full scale is a whole number of steps, so an alpha of 1 comes back without loss.
      EXPECT_FLOAT_EQ(defaults->colors[i].alpha, 1.0f) << i;
   }
}

// The tables are built by a direct call on an unregistered datablock, and the same object is built
// three times, so each build has to replace the previous tables and not add to them.
TEST_F(ParticleDataTest, AnimationTablesFollowTheFrameTextAndTiling)
{
   ParticleData data;
   data.animateTexture = true;
   data.animTexTiling.set(4, 2);
   // Ranges run either way: 0-3 gives 0 1 2 3, and 5-4 gives 5 4. The tiling of 4 by 2 has 8
   // tiles, so frame 9 wraps to 9 - 8 = 1.
   data.animTexFrames = gInternTable->intern("0-3 7 5-4 9");
   data.buildAnimationTables();
   const std::vector<U8> expected = {0, 1, 2, 3, 7, 5, 4, 1};
   // Stops the test on a wrong count, because the loop below reads as many entries as are
   // expected.
   ASSERT_EQ(data.frameCount, S32(expected.size()));
   for (U32 i = 0; i < expected.size(); i++)
      EXPECT_EQ(data.frameList[i], expected[i]) << i;

   data.animTexTiling.set(2, 1);
   data.animTexFrames = gInternTable->intern("0 1");
   data.buildAnimationTables();
   // Tile corners are shared between neighbours: 2 by 1 tiles have 3 by 2 corners, stored row by
   // row, with x running from 0 to 1 in steps of a half.
   const Point2F corners[6] = {Point2F(0, 0), Point2F(0.5f, 0), Point2F(1, 0),
                               Point2F(0, 1), Point2F(0.5f, 1), Point2F(1, 1)};
   for (U32 i = 0; i < 6; i++)
   {
      EXPECT_FLOAT_EQ(data.tileUVs[i].x, corners[i].x) << i;
      EXPECT_FLOAT_EQ(data.tileUVs[i].y, corners[i].y) << i;
   }
   // A huge range stops at the most frames a table holds.
   data.animTexFrames = gInternTable->intern("0-2000000000");
   data.buildAnimationTables();
   EXPECT_EQ(U32(data.frameCount), ParticleData::MaxFrames);
}

// The random draws are taken in advance from the same generator that initializeParticle uses, and
// the generator is then reseeded. This lets lifetime and spin be compared with exact values and
// not just with a range.
TEST_F(ParticleDataTest, ANewParticleTakesItsMotionLifetimeAndSpinFromTheDatablock)
{
   const struct
   {
      const char* what;
      F32 inheritedFactor, constantAcceleration;
      S32 lifetime, variance;
      F32 spinMin, spinMax, spinSpeed;
   } cases[] = {
       {"plain", 0.0f, 0.0f, 1000, 0, 0.0f, 0.0f, 1.0f},
       {"inherited velocity and acceleration", 0.5f, 2.0f, 1000, 0, 30.0f, 30.0f, 2.0f},
       {"lifetime variance", 0.0f, -1.0f, 1000, 100, 10.0f, 20.0f, 1.0f},
       {"a variance wider than the draw", 0.25f, 0.0f, 5, 4, -90.0f, 90.0f, -0.5f},
   };
   for (const auto& c : cases)
   {
      ParticleData data;
      data.inheritedVelFactor = c.inheritedFactor;
      data.constantAcceleration = c.constantAcceleration;
      data.lifetimeMS = c.lifetime;
      data.lifetimeVarianceMS = c.variance;
      data.spinRandomMin = c.spinMin;
      data.spinRandomMax = c.spinMax;
      data.spinSpeed = c.spinSpeed;

      // The draws the datablock makes, in its order: the lifetime's (only with a variance), then
      // the spin's.
      MRandomGenerator& random = EffectRandom::display();
      random.reseed(4321);
      // Drawn only when there is a variance. A draw too many here would shift the spin's draw by
      // one and make the spin comparison fail.
      const U32 lifetimeDraw = c.variance ? random.next31() : 0;
      const F32 spinDraw = random.randomUnit();
      // Puts the generator back at the start of the same sequence, so the datablock draws the
      // numbers just noted.
      random.reseed(4321);

      Particle particle{};
      particle.velocity.set(1.0f, 0.0f, 0.0f);
      data.initializeParticle(&particle, Point3F(0.0f, 4.0f, -2.0f));

      EXPECT_EQ(particle.dataBlock, &data) << c.what;
      // The particle keeps its own velocity and gains a share of the inherited one. With a factor
      // of 0.5, (1, 0, 0) becomes (1, 2, -1), and a constant acceleration of 2 then gives (2, 4,
      // -2).
      const Point3F velocity(1.0f, 4.0f * c.inheritedFactor, -2.0f * c.inheritedFactor);
      EXPECT_TRUE(particle.velocity == velocity) << c.what;
      // The acceleration follows the velocity after the inherited share was added.
      EXPECT_TRUE(particle.acceleration == velocity * c.constantAcceleration) << c.what;
      const U32 v = U32(c.variance);
      // The draw is reduced to 0..2v and moved down by v. For a lifetime of 5 and a variance of 4
      // that is 0..8 less 4, so 1 to 9 ms. A negative offset wraps as unsigned, and adding the
      // lifetime wraps it back.
      const U32 lifetime = U32(c.lifetime) + (c.variance ? lifetimeDraw % (2u * v + 1u) - v : 0u);
      EXPECT_EQ(particle.totalLifetime, lifetime) << c.what;
      EXPECT_GE(particle.totalLifetime, U32(c.lifetime - c.variance)) << c.what;
      EXPECT_LE(particle.totalLifetime, U32(c.lifetime + c.variance)) << c.what;
      // The speed scales the drawn angle. Equal limits of 30 with a speed of 2 give 60 for any
      // draw, and a negative speed turns the range round.
      EXPECT_FLOAT_EQ(particle.spinSpeed, (spinDraw * (c.spinMax - c.spinMin) + c.spinMin) * c.spinSpeed)
          << c.what;
   }
}

// A text of blanks is not empty, so registration accepts it although it refuses a missing one.
// Parsing it yields no frames, and preload then reports this through the caller's error string.
TEST_F(ParticleDataTest, ABlankFrameListFailsPreload)
{
   eval("datablock ParticleData(Blank) { animateTexture = true; animTexTiling = \"2 2\"; animTexFrames = \"  "
        " \"; };");
   ParticleData* data = Sim::lookupObjectOf<ParticleData>("Blank");
   ASSERT_NE(data, nullptr);
   String error;
   EXPECT_FALSE(data->preload(false, error));
   EXPECT_STREQ(error.chars(), "ParticleData(Blank) no animTexFrames, invalid datablock");
}

// Works like the particle table, with one stricter rule: a registered row that lists no messages
// must print nothing. Corrections build on each other. With both thetas at 200, thetaMax is cut to
// 180 first, and only then is thetaMin above it and cut as well.
TEST_F(ParticleDataTest, EmitterRegistrationCorrectsOrRefuses)
{
   // Emitters look their particles up by name, so Dot has to exist before the first row is
   // declared.
   eval("datablock ParticleData(Dot) {};");
   // 64 names of four characters each: 256 characters, one past the longest list accepted.
   std::string tooLong = "particles = \"";
   for (U32 i = 0; i < 64; i++)
      tooLong += "Dot ";
   // The table below keeps a pointer into this string, so it must not change or go away while the
   // rows are in use.
   tooLong += "\";";
   const struct
   {
      const char* fields;
      bool registers;
      std::vector<std::string> messages;
      const char* check;
   } rows[] = {
       {"particles = \"Dot\";", true, {}, "E.ejectionPeriodMS == 100"},
       {"particles = \"Dot Missing\";",
        true,
        {"ParticleEmitterData(E) unable to find particle datablock: Missing"},
        "1"},
       {"particles = \"Dot\"; ejectionPeriodMS = 0; periodVarianceMS = 5;",
        true,
        {"ParticleEmitterData(E) period < 1 ms", "ParticleEmitterData(E) periodVariance >= period"},
        "E.ejectionPeriodMS == 1 && E.periodVarianceMS == 0"},
       {"particles = \"Dot\"; thetaMin = 200; thetaMax = 200;",
        true,
        {"ParticleEmitterData(E) thetaMax > 180.0", "ParticleEmitterData(E) thetaMin > thetaMax"},
        "E.thetaMin == 180 && E.thetaMax == 180"},
       {"particles = \"Dot\"; phiVariance = -5;",
        true,
        {"ParticleEmitterData(E) invalid phiVariance"},
        "E.phiVariance == 0"},
       {"particles = \"Dot\"; phiVariance = 400;",
        true,
        {"ParticleEmitterData(E) invalid phiVariance"},
        "E.phiVariance == 360"},
       {"particles = \"Dot\"; ejectionVelocity = 1; velocityVariance = 3;",
        true,
        {"ParticleEmitterData(E) velocityVariance > ejectionVelocity"},
        "E.velocityVariance == 1"},
       {"particles = \"Dot\"; lifetimeMS = 10; lifetimeVarianceMS = 20;",
        true,
        {"ParticleEmitterData(E) lifetimeVarianceMS >= lifetimeMS"},
        "E.lifetimeVarianceMS == 10"},
       {"", false, {"ParticleEmitterData(E) no particleString, invalid datablock"}, "1"},
       {"particles = \" \t \";",
        false,
        {"ParticleEmitterData(E) invalid particles string.  No datablocks found"},
        "1"},
       {"particles = \"Missing\";",
        false,
        {"ParticleEmitterData(E) unable to find any particle datablocks"},
        "1"},
       {tooLong.c_str(), false, {"ParticleEmitterData(E) particle string too long [> 255 chars]"}, "1"},
       // The direction is stored normalised, and one too short to have a direction as zero.
       {"particles = \"Dot\"; alignDirection = \"0 3 0\";", true, {}, "E.alignDirection $= \"0 1 0\""},
       {"particles = \"Dot\"; alignDirection = \"0.005 0 0.005\";",
        true,
        {},
        "E.alignDirection $= \"0 0 0\""},
   };
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.fields);
      messages();
      eval(
          (std::string("datablock ParticleEmitterData(E) {") + row.fields + "}; $ok = isObject(E);").c_str());
      const std::vector<std::string> printed = messages();
      const std::vector<std::string> lowerPrinted = VL2Test::lowerCase(printed);
      EXPECT_EQ(value("$ok") == "1", row.registers);
      for (const std::string& message : row.messages)
         EXPECT_NE(std::find(lowerPrinted.begin(), lowerPrinted.end(), VL2Test::lowerCase(message)),
                   lowerPrinted.end())
             << message;
      if (row.registers)
      {
         EXPECT_EQ(check(row.check), "1") << row.check;
         if (row.messages.empty())
         {
            // The streamed text is evaluated only when the expectation fails, and then there is at
            // least one line for front() to return.
            EXPECT_TRUE(printed.empty()) << printed.front();
         }
      }
      eval("if (isObject(E)) E.delete();");
   }
}

TEST_F(ParticleDataTest, EmitterFieldsArriveQuantisedAndRepaired)
{
   eval("datablock ParticleData(Dot) {}; datablock ParticleEmitterData(E) { particles = \"Dot\"; "
        "ejectionVelocity = 1.237; velocityVariance = 0.5; thetaMax = 90.9; ejectionPeriodMS = 1500; };");
   ParticleEmitterData* data = Sim::lookupObjectOf<ParticleEmitterData>("E");
   ASSERT_NE(data, nullptr);
   ParticleEmitterData* copy = roundTrip(data);
   // The velocity travels in hundredths and is cut, not rounded: 1.237 arrives as 1.23. Likewise
   // the angle of 90.9 arrives as 90 whole degrees.
   EXPECT_FLOAT_EQ(copy->ejectionVelocity, 1.23f);
   EXPECT_EQ(copy->thetaMax, 90.0f);
   // Only the low 10 bits of the period travel.
   EXPECT_EQ(copy->ejectionPeriodMS, 476);
   ASSERT_EQ(copy->particleDataBlockIds.size(), 1u);
   EXPECT_EQ(copy->particleDataBlockIds[0], S32(Sim::lookupObject("Dot")->getId()));
   // The names stay behind: a copy knows its particles by id alone until it is preloaded.
   EXPECT_EQ(copy->particles, nullptr);

   // A period of 1024 arrives as 0 and a variance of 1000 above it: both are repaired.
   data->ejectionPeriodMS = 1024;
   // Set directly on the registered object, so the registration's checks do not see the pair
   // before it is packed.
   data->periodVarianceMS = 1000;
   messages();
   ParticleEmitterData* repaired = roundTrip(data);
   // roundTrip does no more than pack and unpack, so the repair and its message come from
   // unpackData. The period goes from 0 to 1, and the variance of 1000, being above that, goes to
   // 0.
   EXPECT_EQ(repaired->ejectionPeriodMS, 1);
   EXPECT_EQ(repaired->periodVarianceMS, 0);
   const std::vector<std::string> printed = messages();
   EXPECT_NE(std::find(printed.begin(), printed.end(), "ParticleEmitterData() period < 1 ms"), printed.end());
}

TEST_F(ParticleDataTest, ClientPreloadNeedsItsOverrideTextureAndWarnsOfMixedParticleTextures)
{
   eval("datablock ParticleData(TexA) { textureName = \"a\"; };"
        "datablock ParticleData(TexB) { textureName = \"b\"; };"
        "datablock ParticleEmitterData(TwoTextures) { particles = \"TexA TexB\"; };"
        "datablock ParticleEmitterData(OneTexture) { particles = \"TexA TexA\"; };"
        "datablock ParticleEmitterData(GoneOverride) { particles = \"TexA TexB\"; "
        "textureName = \"no/such/texture\"; };");
   messages();
   // Each preloaded as a client's copy would be (the copies carry no name).
   const struct
   {
      const char* name;
      bool loads;
      const char* warning;
      const char* error;
   } rows[] = {{"TwoTextures", true, "ParticleEmitterData() particles reference different textures.", ""},
               {"OneTexture", true, nullptr, ""},
               {"GoneOverride", false, nullptr, "Missing particle emitter texture: no/such/texture"}};
   for (const auto& row : rows)
   {
      ParticleEmitterData* server = Sim::lookupObjectOf<ParticleEmitterData>(row.name);
      ASSERT_NE(server, nullptr) << row.name;
      // Server and client share one simulation here, so the ids in the copy find the particles
      // declared above.
      ParticleEmitterData* copy = roundTrip(server);
      String error;
      EXPECT_EQ(copy->preload(false, error), row.loads) << row.name;
      EXPECT_STREQ(error.chars(), row.error) << row.name;
      // An override texture, when named, stands for every particle's: no mixed-texture warning.
      const std::vector<std::string> printed = messages();
      const bool warned =
          std::any_of(printed.begin(), printed.end(),
                      [](const std::string& line)
                      { return line.find("reference different textures") != std::string::npos; });
      // Compared both ways, so a missing warning and an unwanted one both fail. GoneOverride has
      // mixed textures too, yet must stay silent about them.
      EXPECT_EQ(warned, row.warning != nullptr) << row.name;
      if (row.warning)
      {
         EXPECT_NE(std::find(printed.begin(), printed.end(), row.warning), printed.end()) << row.name;
      }
   }
}

TEST_F(ParticleDataTest, PreloadPicksTheBlendStyleAndFailsWithoutParticles)
{
   eval("datablock ParticleData(Inv) { useInvAlpha = true; }; datablock ParticleData(Add) {};");
   messages();
   // A datablock declared on the server is preloaded there.
   eval("datablock ParticleEmitterData(Mixed) { particles = \"Inv Add\"; };");
   ParticleEmitterData* mixed = Sim::lookupObjectOf<ParticleEmitterData>("Mixed");
   ASSERT_NE(mixed, nullptr);
   EXPECT_EQ(mixed->blendStyle, 1);
   const std::vector<std::string> printed = messages();
   // Exactly one line, so the mixed setting is reported once for the whole declaration.
   ASSERT_EQ(printed.size(), 1u);
   EXPECT_EQ(VL2Test::lowerCase(printed[0]),
             "particleemitterdata(mixed) particles have inconsistent useinvalpha settings.");
   String error;

   // A copy from a server whose particle ids resolve to nothing here.
   ParticleEmitterData* copy = roundTrip(mixed);
   // Registration accepts a list in which just one name is found, so both ids are replaced to
   // leave none that resolves.
   copy->particleDataBlockIds[0] = 999999;
   copy->particleDataBlockIds[1] = 999998;
   EXPECT_FALSE(copy->preload(false, error));
   EXPECT_STREQ(error.chars(), "ParticleEmitterData() unable to find any particle datablocks");
}

TEST_F(ParticleDataTest, AutomaticPoolSizeAndTheSharedIndexBuffer)
{
   eval("datablock ParticleData(Long) { lifetimeMS = 1000; lifetimeVarianceMS = 200; };"
        "datablock ParticleEmitterData(Pool) { particles = \"Long\"; ejectionPeriodMS = 100; "
        "periodVarianceMS = 20; };");
   ParticleEmitterData* data = Sim::lookupObjectOf<ParticleEmitterData>("Pool");
   ASSERT_NE(data, nullptr);
   // The longest life is 1000 + 200 = 1200 ms and the shortest gap 100 - 20 = 80 ms, which gives
   // 15 particles alive at once. The expected size is 8 above that.
   EXPECT_EQ(data->automaticPoolSize(), 23u);
   // A size of -1 asks for the automatic one.
   data->allocPrimBuffer(-1);
   EXPECT_EQ(data->initialPoolSize, 23u);
   // A pool beyond what 16-bit indices address is held there.
   data->allocPrimBuffer(100000);
   EXPECT_EQ(data->initialPoolSize, ParticleEmitterData::MaxQuads);
   data->ejectionPeriodMS = 1;
   data->periodVarianceMS = 0;
   // Changed after the emitter found its particle, so the size has to be worked out from the
   // particle's present fields. About two billion particles, one each millisecond, are held to the
   // limit.
   Sim::lookupObjectOf<ParticleData>("Long")->lifetimeMS = 2000000000;
   EXPECT_EQ(data->automaticPoolSize(), ParticleEmitterData::MaxQuads);
}

TEST_F(ParticleDataTest, ReloadWithoutParticlesReportsAndEmptiesTheLists)
{
   eval("datablock ParticleData(Dot) {}; datablock ParticleEmitterData(E) { particles = \"Dot\"; };");
   ParticleEmitterData* data = Sim::lookupObjectOf<ParticleEmitterData>("E");
   ASSERT_NE(data, nullptr);
   // Registration would refuse an emitter without particles, so the string is emptied afterwards
   // and reload is the step that meets it.
   eval("E.particles = \"\";");
   messages();
   eval("E.reload();");
   const std::vector<std::string> printed = messages();
   ASSERT_FALSE(printed.empty());
   EXPECT_EQ(VL2Test::lowerCase(printed[0]), "particleemitterdata(e) has an empty particles string.");
   // Both lists held Dot before the reload. They must be emptied together, since they describe the
   // same particles as pointers and as ids.
   EXPECT_TRUE(data->particleDataBlocks.empty());
   EXPECT_TRUE(data->particleDataBlockIds.empty());
}

// A value outside 0.01..100 is moved to the nearer limit with a warning, and the datablock is
// still registered.
TEST_F(ParticleDataTest, NodeTimeMultipleIsHeldInRange)
{
   const struct
   {
      const char* value;
      F32 expected;
      bool warns;
   } rows[] = {{"0", 0.01f, true}, {"500", 100.0f, true}, {"1", 1.0f, false}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.value);
      messages();
      eval((std::string("datablock ParticleEmitterNodeData(N) { timeMultiple = ") + row.value + "; };")
               .c_str());
      ParticleEmitterNodeData* data = Sim::lookupObjectOf<ParticleEmitterNodeData>("N");
      ASSERT_NE(data, nullptr);
      EXPECT_FLOAT_EQ(data->timeMultiple, row.expected);
      const std::vector<std::string> printed = messages();
      EXPECT_EQ(!printed.empty(), row.warns);
      // The expectation above does not stop the test, so the emptiness is checked again before the
      // first line is read.
      if (row.warns && !printed.empty())
      {
         EXPECT_EQ(VL2Test::lowerCase(printed[0]),
                   "particleemitternodedata::onadd(n): timemultiple must be between 0.01 and 100");
      }
      eval("N.delete();");
   }
}
} // namespace
