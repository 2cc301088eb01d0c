// Debris pieces on a client of a server over the local connection: refused without their datablock
// or the connection, the launch set-up (lifetimes, bounces, spin, speed, radius mass, emitter sizes),
// gravity and the speed cap, bounces off floors, walls and water with friction and elasticity, the
// behaviours after the last bounce (and again on later ones), the fade, and the script's init.

#include "gameObjects/effects/effectObjects.h"

#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/processList.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "scene/sceneTestSupport.h"
#include "ts/tsPartInstance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

// Spawns debris pieces from datablocks that the tests write in script, then steps them by hand
// with advanceFrame so that the outcome of a frame can be compared with numbers worked out
// beforehand. connect() has to run before piece() can succeed, because a piece refuses to register
// without a connection. Obstacles come from box() and floor(), which put them in the global
// container and note them in mBoxes so that TearDown can take them out again. SetUp defines the
// Ash, AshTrail and Burst datablocks, which the tests' own datablocks name as emitters and
// explosion.
class DebrisTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      // The tests compare absolute totals, such as exactly one piece or one explosion, so counts
      // left by an earlier test would break them.
      EffectCounts::reset();
      eval("datablock ParticleData(Ash) { lifetimeMS = 300; };"
           "datablock ParticleEmitterData(AshTrail) { particles = \"Ash\"; ejectionPeriodMS = 10; "
           "useEmitterSizes = true; };"
           "datablock ExplosionData(Burst) {};");
      takeLines();
   }
   void TearDown() override
   {
      for (SceneObject* box : mBoxes)
      {
         // A box is taken out of the container before it is deleted, and only if it is still in
         // one.
         if (box->getContainer())
            SceneContainer::global().removeObject(box);
         box->deleteObject();
      }
      // The base fixture goes down last, so that the boxes are removed and deleted while what it
      // set up still exists.
      ShapeFixture::TearDown();
   }
   void connect()
   {
      connectLocalClient();
      startGhosting();
   }

   // The format must hold exactly one %s. The script is built in a 512-byte buffer, and snprintf
   // cuts off anything longer, so long scripts should go straight to eval.
   void evalf(const char* format, const char* a)
   {
      char script[512];
      std::snprintf(script, sizeof(script), format, a);
      eval(script);
   }
   static DebrisData* data(const char* name) { return Sim::lookupObjectOf<DebrisData>(name); }

   /// A registered piece at 'at' with 'velocity', or null when it was refused.
   static Debris* piece(const char* name, const Point3F& at, const Point3F& velocity,
                        const std::shared_ptr<BrokenShape>& part = nullptr)
   {
      Debris* made = new Debris();
      // The part is handed over before registration, since the launch set-up takes the radius and
      // the box from it.
      if (part)
         made->setPart(part, 0);
      made->init(at, velocity);
      made->assignDataBlock(data(name));
      if (!made->registerWithSim())
      {
         // A refused piece never became a registered object, so it is freed with plain delete;
         // registered pieces go through deleteObject instead.
         delete made;
         return nullptr;
      }
      return made;
   }
   /// A box of the container of the given type, which rays meet on its faces.
   SceneObject* box(const Box3F& bounds, U32 type)
   {
      SceneTest::BoxObject* made = SceneTest::addGlobalBox(bounds, type);
      EXPECT_TRUE(made->isProperlyAdded() && made->getContainer());
      // Boxes are recorded here for TearDown, so a test must not delete one itself. The check
      // above is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns
      // a value.
      mBoxes.push_back(made);
      return made;
   }
   /// A floor of the terrain type whose top is z = 0.
   void floor() { box(Box3F(Point3F(-100, -100, -1), Point3F(100, 100, 0)), TerrainObjectType); }

   std::vector<SceneObject*> mBoxes;
};

TEST_F(DebrisTest, APieceNeedsItsDatablockAndAConnectionToAServer)
{
   eval("datablock DebrisData(Plain) {};");
   // The datablock exists at this point, so the missing connection is the only reason for the
   // refusal.
   EXPECT_EQ(piece("Plain", Point3F(0, 0, 0), Point3F(0, 0, 1)), nullptr);
   connect();
   // Clearing the capture first ties the error found below to the piece without a datablock and
   // not to the refusal above.
   mCapture.clear();
   Debris* bare = new Debris();
   EXPECT_FALSE(bare->registerWithSim());
   delete bare;
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "Debris::onAdd - no DebrisData"));
   Debris* wrong = new Debris();
   // A datablock of another class is turned down when it is assigned, before registration is even
   // tried.
   EXPECT_FALSE(wrong->onNewDataBlock(Sim::lookupObjectOf<ExplosionData>("Burst"), false));
   delete wrong;

   Debris* made = piece("Plain", Point3F(1, 2, 3), Point3F(0, 0, 1));
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getGroup(), client);
   EXPECT_FALSE(made->isGhostable());
   // Masking and comparing with the same two bits demands both of them while leaving the piece
   // free to carry others.
   EXPECT_EQ(made->getTypeMask() & (DebrisObjectType | DynamicShapeObjectType),
             DebrisObjectType | DynamicShapeObjectType);
   EXPECT_EQ(made->transformPosition(), Point3F(1, 2, 3));
   // No part was given, so these are the fallback radius and box. The bounce tests further down
   // rely on this radius of 0.2.
   EXPECT_EQ(made->radius(), 0.2f);
   EXPECT_EQ(made->getObjBox().minExtents, Point3F(-1, -1, -1));
   // Only the piece that registered is counted; the refused ones before it leave the total alone.
   EXPECT_EQ(EffectCounts::get().debris, 1u);
}

TEST_F(DebrisTest, LifetimesBouncesSpinAndSpeedAreDrawnAtTheLaunch)
{
   connect();
   eval("datablock DebrisData(Exact) { lifetime = 2; };"
        "datablock DebrisData(Spread) { lifetime = 2; lifetimeVariance = 0.5; numBounces = 4; bounceVariance "
        "= 2; "
        "minSpinSpeed = 10; maxSpinSpeed = 20; };"
        "datablock DebrisData(Fast) { velocity = 10; };"
        "datablock DebrisData(Varied) { velocity = 10; velocityVariance = 3; };");
   // The extremes start outside the possible range, so the first piece drawn replaces them.
   F32 lowest = 100.0f, highest = -100.0f;
   S32 fewest = 100, most = -100;
   // Many draws are needed because the checks after the loop ask that values close to both ends of
   // the ranges really turn up, not merely that nothing leaves the ranges.
   for (U32 i = 0; i < 200; i++)
   {
      Debris* exact = piece("Exact", Point3F(0, 0, 0), Point3F(0, 0, 1));
      ASSERT_NE(exact, nullptr);
      EXPECT_EQ(exact->lifetime(), 2.0f);
      Debris* spread = piece("Spread", Point3F(0, 0, 0), Point3F(0, 0, 1));
      lowest = std::min(lowest, spread->lifetime());
      highest = std::max(highest, spread->lifetime());
      fewest = std::min(fewest, spread->bouncesLeft());
      most = std::max(most, spread->bouncesLeft());
      // Spin about x from the range, none about y, z scaled by 0.1 to 0.5.
      EXPECT_GE(spread->spin().x, 10.0f);
      EXPECT_LE(spread->spin().x, 20.0f);
      EXPECT_EQ(spread->spin().y, 0.0f);
      // With a spin range of 10 to 20, the smallest z is 10 * 0.1 = 1 and the largest is 20 * 0.5
      // = 10.
      EXPECT_GE(spread->spin().z, 1.0f);
      EXPECT_LE(spread->spin().z, 10.0f);
      // The datablock's speed replaces the length of the given velocity but keeps its direction:
      // (3, 0, 4) has length 5, so at speed 10 it becomes (6, 0, 8).
      Debris* fast = piece("Fast", Point3F(0, 0, 0), Point3F(3, 0, 4));
      EXPECT_NEAR(fast->getVelocity().x, 6.0f, 1e-5f);
      EXPECT_NEAR(fast->getVelocity().z, 8.0f, 1e-5f);
      Debris* varied = piece("Varied", Point3F(0, 0, 0), Point3F(0, 2, 0));
      // The variance is applied to the speed: 10 - 3 = 7 up to 10 + 3 = 13, along the given y
      // direction.
      EXPECT_GE(varied->getVelocity().y, 7.0f);
      EXPECT_LT(varied->getVelocity().y, 13.0f);
      exact->deleteObject();
      spread->deleteObject();
      fast->deleteObject();
      varied->deleteObject();
   }
   // The spread is [lifetime - 3 variance, lifetime + variance), not centred.
   EXPECT_GE(lowest, 0.5f);
   // The ends are 2 - 3 * 0.5 = 0.5 and 2 + 0.5 = 2.5. The inner limits 0.7 and 2.3 prove that the
   // draws come near both of them; a spread centred on 2 with one variance would never go below
   // 1.5.
   EXPECT_LT(lowest, 0.7f);
   EXPECT_LT(highest, 2.5f);
   EXPECT_GT(highest, 2.3f);
   // Bounces are whole numbers from 4 - 2 to 4 + 2 with both ends included, so 200 draws are
   // expected to hit 2 and 6 exactly.
   EXPECT_EQ(fewest, 2);
   EXPECT_EQ(most, 6);

   // Without a datablock velocity the creator's stays as given.
   Debris* kept = piece("Exact", Point3F(0, 0, 0), Point3F(0, 0.5f, 0));
   EXPECT_EQ(kept->getVelocity(), Point3F(0, 0.5f, 0));
   // A variance equal to the lifetime may leave nothing: such a piece ends in its first frame.
   eval("datablock DebrisData(Fleeting) { lifetime = 1; lifetimeVariance = 1; };");
   // Here the range runs from 1 - 3 = -2 to 1 + 1 = 2, so a lifetime of zero or less is common,
   // and the loop draws until it meets one.
   bool ended = false;
   for (U32 i = 0; i < 50 && !ended; i++)
   {
      Debris* fleeting = piece("Fleeting", Point3F(0, 0, 0), Point3F(0, 0, 1));
      if (fleeting->lifetime() <= 0.0f)
      {
         fleeting->advanceFrame(0.016f);
         // A negative lifetime is brought to exactly zero by the frame. The piece still exists
         // then; it is the following tick that deletes it.
         EXPECT_EQ(fleeting->lifetime(), 0.0f);
         // The guarded pointer becomes null when its object is deleted, which makes the deletion
         // visible without touching the raw pointer, which dangles after the tick.
         SimObjectPtr<Debris> held = fleeting;
         fleeting->tickStep(nullptr);
         EXPECT_TRUE(held.isNull());
         ended = true;
      }
   }
   EXPECT_TRUE(ended);
}

TEST_F(DebrisTest, EmittersTrailThePieceWithSizesFromItsSize)
{
   connect();
   // Without gravity the velocity stays (1, 0, 0), so the twin emitter below can be fed a constant
   // axis.
   eval("datablock DebrisData(Trailing) { emitters[0] = AshTrail; emitters[1] = AshTrail; gravModifier = 0; "
        "};");
   Debris* trailing = piece("Trailing", Point3F(0, 0, 10), Point3F(1, 0, 0));
   ASSERT_NE(trailing, nullptr);
   ParticleEmitter* first = trailing->emitter(0);
   ParticleEmitter* second = trailing->emitter(1);
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   // Size 2: (1, 2, 3) and (0, 1, 2), the fourth size repeating the third.
   const F32 firstSizes[4] = {1, 2, 3, 3};
   const F32 secondSizes[4] = {0, 1, 2, 2};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(first->emitterSizes()[i], firstSizes[i]) << i;
      EXPECT_EQ(second->emitterSizes()[i], secondSizes[i]) << i;
   }
   // A twin emitter fed the segment the piece flew, against its velocity.
   ParticleEmitter* twin = new ParticleEmitter();
   ASSERT_TRUE(twin->onNewDataBlock(Sim::lookupObjectOf<ParticleEmitterData>("AshTrail"), false));
   ASSERT_TRUE(twin->registerWithSim());
   for (U32 i = 0; i < 5; i++)
   {
      // The start of the segment has to be read before the frame moves the piece, or the twin
      // would get a segment of no length.
      const Point3F from = trailing->transformPosition();
      trailing->advanceFrame(0.025f);
      // 25 ms at one particle per 10 ms leaves a remainder that is carried over, so the counts run
      // 2, 5, 7, 10, 12. The emitters agree only if the piece passes on the whole frame time. No
      // Ash particle expires in these 125 ms, as each lives 300.
      twin->emitParticles(from, trailing->transformPosition(), Point3F(-1, 0, 0), Point3F(1, 0, 0), 25);
      EXPECT_EQ(first->particleCount(), twin->particleCount()) << i;
   }
   EXPECT_NEAR(trailing->transformPosition().x, 0.125f, 1e-5f);
   twin->deleteObject();
   SimObjectPtr<ParticleEmitter> held = first;
   trailing->deleteObject();
   // The emitter outlives its piece and is only marked to go once its last particles have gone, so
   // a trail does not vanish with the debris.
   ASSERT_FALSE(held.isNull());
   EXPECT_TRUE(held->willDeleteWhenEmpty());
}

TEST_F(DebrisTest, GravityAppliesUnlessTheSpeedIsAboveTheCap)
{
   connect();
   eval("datablock DebrisData(Free) {}; datablock DebrisData(Capped) { terminalVelocity = 5; gravModifier = "
        "2; };");
   struct Row
   {
      const char* data;
      Point3F velocity;
      Point3F expected;
   };
   // Gravity adds 9.81 * 0.1 = 0.981 downwards, or 1.962 with a modifier of 2. A speed of 6 is cut
   // to the cap of 5 and gets no gravity in that step. A speed of exactly 5 is not above the cap,
   // so gravity still applies and carries it past, to 6.962.
   const Row rows[] = {
       {"Free", Point3F(0, 60, 0), Point3F(0, 60, -0.981f)},
       {"Capped", Point3F(0, 6, 0), Point3F(0, 5, 0)},
       {"Capped", Point3F(0, 0, -5), Point3F(0, 0, -5 - 1.962f)},
       {"Capped", Point3F(3, 0, 0), Point3F(3, 0, -1.962f)},
   };
   for (const Row& row : rows)
   {
      Debris* made = piece(row.data, Point3F(0, 0, 0), Point3F(0, 0, 0));
      Point3F velocity = row.velocity;
      Point3F proposed;
      // The velocity is both input and output, while the piece's own velocity plays no part, which
      // is why the pieces here are launched with none.
      made->computeNewState(Point3F(1, 1, 1), velocity, 0.1f, proposed);
      EXPECT_NEAR(velocity.x, row.expected.x, 1e-4f) << row.data;
      EXPECT_NEAR(velocity.y, row.expected.y, 1e-4f) << row.data;
      EXPECT_NEAR(velocity.z, row.expected.z, 1e-4f) << row.data;
      // The position advances with the updated velocity: the capped row moves from 1 to 1.5, where
      // the old speed of 6 would give 1.6.
      EXPECT_NEAR(proposed.y, 1.0f + velocity.y * 0.1f, 1e-4f) << row.data;
      made->deleteObject();
   }
}

TEST_F(DebrisTest, ABounceReflectsLosesFrictionAlongTheSurfaceAndKeepsTheElasticShare)
{
   connect();
   floor();
   box(Box3F(Point3F(5, -100, -1), Point3F(6, 100, 100)), WallObjectType);
   // Equal spin limits fix the spin at the launch, and no gravity keeps the expected velocities
   // free of an extra z term.
   eval("datablock DebrisData(Rubber) { elasticity = 0.5; friction = 0.5; gravModifier = 0; numBounces = 9; "
        "minSpinSpeed = 100; maxSpinSpeed = 100; };");
   struct Row
   {
      Point3F at, velocity, expected;
   };
   // In the second row (4, 2, 0) reflects to (-4, 2, 0), friction takes half of the 2 along the
   // wall, leaving (-4, 1, 0), and elasticity halves that to (-2, 0.5, 0).
   const Row rows[] = {
       // Onto the floor: (3, 0, -4) reflects to (3, 0, 4), half the (3, 0, 0) along it goes, half remains.
       {Point3F(0, 0, 0.3f), Point3F(3, 0, -4), Point3F(0.75f, 0, 2)},
       // Into the wall at x = 5.
       {Point3F(4.7f, 0, 3), Point3F(4, 2, 0), Point3F(-2, 0.5f, 0)},
   };
   for (const Row& row : rows)
   {
      Debris* made = piece("Rubber", row.at, row.velocity);
      ASSERT_NE(made, nullptr);
      const F32 spinBefore = made->spin().x;
      made->advanceFrame(0.1f);
      EXPECT_NEAR(made->getVelocity().x, row.expected.x, 1e-4f);
      EXPECT_NEAR(made->getVelocity().y, row.expected.y, 1e-4f);
      EXPECT_NEAR(made->getVelocity().z, row.expected.z, 1e-4f);
      EXPECT_EQ(made->bouncesLeft(), 8);
      EXPECT_NEAR(made->spin().x, spinBefore * 0.5f, 1e-3f);
      made->deleteObject();
   }
   // A piece that keeps nothing of its speed stops one radius short of what it hit, not inside it.
   eval("datablock DebrisData(Clay) { elasticity = 0; gravModifier = 0; };");
   // The centre would only reach 4.9, short of the face at x = 5, so this bounce happens because
   // the radius of 0.2 is counted in. The piece then rests at 5 - 0.2 = 4.8.
   Debris* clay = piece("Clay", Point3F(4.5f, 0, 3), Point3F(4, 0, 0));
   clay->advanceFrame(0.1f);
   EXPECT_EQ(clay->bouncesLeft(), -1);
   EXPECT_NEAR(clay->transformPosition().x, 4.8f, 1e-4f);
   // Nothing in the way: no bounce.
   Debris* clear = piece("Rubber", Point3F(0, 0, 3), Point3F(-1, 0, 0));
   clear->advanceFrame(0.1f);
   EXPECT_EQ(clear->bouncesLeft(), 9);
   EXPECT_NEAR(clear->transformPosition().x, -0.1f, 1e-5f);
}

TEST_F(DebrisTest, EachFrameTurnsThePoseByThatFramesSpinToTheBit)
{
   // Frames of equal and unequal lengths, with a bounce between (which slows the spin): after
   // every frame the rotation is the previous one turned by the Euler angles of that frame's spin.
   connect();
   floor();
   eval("datablock DebrisData(Tumbler) { elasticity = 0.5; friction = 0; gravModifier = 0; numBounces = 9; "
        "minSpinSpeed = 200; maxSpinSpeed = 300; };");
   // Falling 10 a second from z = 1, the piece comes within its radius of the floor around the
   // fifth of the nine frames, so turns both before and after the slowdown are compared.
   Debris* made = piece("Tumbler", Point3F(0, 0, 1), Point3F(0, 0, -10));
   ASSERT_NE(made, nullptr);
   MatrixF expected = made->transformRef();
   const F32 frames[] = {0.016f, 0.016f, 0.017f, 0.016f, 0.016f, 0.016f, 0.033f, 0.016f, 0.016f};
   for (F32 seconds : frames)
   {
      // Spin is in degrees a second and the angles are in radians. It is read before the frame
      // because a bounce in that frame changes it. The factors are also grouped on purpose:
      // another order of the same product could round differently and fail the bit comparison.
      const Point3F turn = made->spin() * (seconds * 3.1415927f / 180.0f);
      // The product is written into expected itself, so the left operand is a copy that is not
      // overwritten midway.
      expected.mul(MatrixF(expected), MatrixF(EulerAnglesF(turn.x, turn.y, turn.z)));
      made->advanceFrame(seconds);
      const MatrixF& pose = made->transformRef();
      // Only the 3 by 3 rotation is compared here; the position depends on the bounce and is left
      // out.
      for (U32 row = 0; row < 3; row++)
         for (U32 column = 0; column < 3; column++)
            EXPECT_EQ(std::memcmp(&pose.m[row * 4 + column], &expected.m[row * 4 + column], sizeof(F32)), 0)
                << seconds << " " << row << " " << column;
   }
   EXPECT_EQ(made->bouncesLeft(), 8);
}

TEST_F(DebrisTest, EachFrameSetsTheWholeTransformToTheTurnedAndPlacedProductToTheBit)
{
   // Every element, the bottom row too (also one that is not 0 0 0 1), is the product's placed at
   // the frame's new position, through frames that repeat their angles and frames that change
   // them; the render transform and bounds follow the transform.
   connect();
   // A lifetime of 100 is far beyond the frames run here, so no piece ends during the comparison.
   eval("datablock DebrisData(Drifter) { gravModifier = 0; lifetime = 100; minSpinSpeed = 200; "
        "maxSpinSpeed = 300; };");
   const F32 bottoms[][4] = {{0, 0, 0, 1}, {0.25f, 0, -0.5f, 1}, {0, 0, 0, 2}};
   const F32 frames[] = {0.016f, 0.016f, 0.016f, 0.017f, 0.017f, 0.016f, 0.033f, 0.016f};
   auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
   for (const F32* bottom : bottoms)
   {
      Debris* made = piece("Drifter", Point3F(0, 0, 10), Point3F(1, 2, 3));
      ASSERT_NE(made, nullptr);
      MatrixF expected = made->transformRef();
      // Elements 12 to 15 are the bottom row of the row-major matrix, so this changes neither the
      // rotation nor the position.
      std::memcpy(&expected.m[12], bottom, 4 * sizeof(F32));
      made->setTransform(expected);
      for (F32 seconds : frames)
      {
         const Point3F turn = made->spin() * (seconds * 3.1415927f / 180.0f);
         Point3F velocity = made->getVelocity();
         Point3F proposed;
         // The expected position comes from the piece's own step function, given a copy of the
         // velocity, so it is rounded just as the frame rounds it.
         made->computeNewState(made->transformPosition(), velocity, seconds, proposed);
         expected.mul(MatrixF(expected), MatrixF(EulerAnglesF(turn.x, turn.y, turn.z)));
         // The position is set after the multiplication, as the product computes its own
         // translation column, which this has to replace.
         expected.setPosition(proposed);
         made->advanceFrame(seconds);
         for (U32 i = 0; i < 16; i++)
            EXPECT_TRUE(sameBits(made->transformRef().m[i], expected.m[i]))
                << bottom[0] << " " << seconds << " " << i;
         EXPECT_TRUE(sameBits(made->getRenderTransform(), made->transformRef()));
         EXPECT_TRUE(sameBits(made->getRenderWorldBox(), made->getWorldBox()));
         EXPECT_TRUE(sameBits(made->getRenderWorldSphere(), made->getWorldSphere()));
      }
      made->deleteObject();
   }
}

TEST_F(DebrisTest, WaterIsMetOnlyWhenTheDatablockDoesNotIgnoreIt)
{
   connect();
   box(Box3F(Point3F(-100, -100, -10), Point3F(100, 100, 0)), WaterObjectType);
   eval("datablock DebrisData(Sinker) { gravModifier = 0; };"
        "datablock DebrisData(Skipper) { gravModifier = 0; ignoreWater = false; elasticity = 1; friction = "
        "0; };");
   Debris* sinker = piece("Sinker", Point3F(0, 0, 0.2f), Point3F(0, 0, -4));
   Debris* skipper = piece("Skipper", Point3F(0, 0, 0.2f), Point3F(0, 0, -4));
   EXPECT_EQ(sinker->bounceMask(), 12u);
   // The masks differ in a single bit, 28 - 12 = 16, which is what not ignoring water adds.
   EXPECT_EQ(skipper->bounceMask(), 28u);
   sinker->advanceFrame(0.1f);
   skipper->advanceFrame(0.1f);
   // The sinker crosses the surface undisturbed: 0.2 - 4 * 0.1 = -0.2. The skipper, with full
   // elasticity and no friction, simply has its z speed turned round.
   EXPECT_NEAR(sinker->transformPosition().z, -0.2f, 1e-5f);
   EXPECT_EQ(sinker->getVelocity().z, -4.0f);
   EXPECT_NEAR(skipper->getVelocity().z, 4.0f, 1e-5f);
   EXPECT_GT(skipper->transformPosition().z, 0.0f);
}

TEST_F(DebrisTest, TheLastBounceExplodesSnapsOrStopsAndLaterBouncesDoItAgain)
{
   connect();
   floor();
   eval("datablock DebrisData(Bomb) { numBounces = 3; explodeOnMaxBounce = true; explosion = Burst; "
        "gravModifier = 0; elasticity = 1; friction = 0; };"
        "datablock DebrisData(Dud) { numBounces = 1; explodeOnMaxBounce = true; gravModifier = 0; };"
        "datablock DebrisData(Settle) { numBounces = 0; snapOnMaxBounce = true; staticOnMaxBounce = true; "
        "gravModifier = 0; emitters[0] = AshTrail; };"
        "datablock DebrisData(Snapper) { numBounces = 1; snapOnMaxBounce = true; elasticity = 1; friction = "
        "0; };"
        "datablock DebrisData(Twin : Snapper) { snapOnMaxBounce = false; };");
   // Three bounces between the floor and a ceiling, the third explodes and ends the piece.
   box(Box3F(Point3F(-100, -100, 1), Point3F(100, 100, 2)), WallObjectType);
   // At speed 20 a frame covers 0.2 of a gap one unit high, so 20 frames are ample for each
   // bounce, and full elasticity keeps the speed up.
   Debris* bomb = piece("Bomb", Point3F(0, 0, 0.5f), Point3F(0, 0, -20));
   for (U32 bounce = 0; bounce < 3; bounce++)
   {
      EXPECT_EQ(EffectCounts::get().explosions, 0u);
      const S32 before = bomb->bouncesLeft();
      // The inner loop stops as soon as the count changes, so each outer round holds exactly one
      // bounce, and the explosion count is checked as zero before the third.
      for (U32 frame = 0; frame < 20 && bomb->bouncesLeft() == before; frame++)
         bomb->advanceFrame(0.01f);
      EXPECT_EQ(bomb->bouncesLeft(), before - 1);
   }
   EXPECT_EQ(EffectCounts::get().explosions, 1u);
   EXPECT_EQ(bomb->lifetime(), 0.0f);

   // No explosion datablock: nothing explodes, but the lifetime still ends.
   Debris* dud = piece("Dud", Point3F(0, 0, 0.3f), Point3F(0, 0, -4));
   dud->advanceFrame(0.1f);
   EXPECT_EQ(dud->bouncesLeft(), 0);
   EXPECT_EQ(dud->lifetime(), 0.0f);
   // The total is still the one explosion of the bomb.
   EXPECT_EQ(EffectCounts::get().explosions, 1u);

   // Snap and static: the piece snaps level, is raised by 0.1 and stays, its trail still emitting.
   Debris* settle = piece("Settle", Point3F(0, 0, 0.3f), Point3F(0, 0, -4));
   // The pose is tilted about x on purpose, so that snapping level has something to remove; the
   // check on the y axis below would otherwise hold from the start.
   settle->setTransform(MatrixF(EulerAnglesF(0.5f, 0, 0.3f), Point3F(0, 0, 0.3f)));
   settle->advanceFrame(0.1f);
   EXPECT_TRUE(settle->isStatic());
   EXPECT_NEAR(settle->transformRef().getColumn(1).z, 0.0f, 1e-6f);
   const Point3F rest = settle->transformPosition();
   const F32 life = settle->lifetime();
   settle->advanceFrame(0.1f);
   settle->advanceFrame(0.1f);
   EXPECT_EQ(settle->transformPosition(), rest);
   // A resting piece still ages: two frames of 0.1 s take 0.2 off its lifetime while its position
   // stays put.
   EXPECT_NEAR(settle->lifetime(), life - 0.2f, 1e-5f);
   EXPECT_GT(settle->emitter(0)->particleCount(), 0);

   // A snapping piece snaps on every bounce after its last: each time 0.1 above a twin that does not.
   Debris* snapper = piece("Snapper", Point3F(0, 0, 0.5f), Point3F(0, 0, -3));
   Debris* twin = piece("Twin", Point3F(0, 0, 0.5f), Point3F(0, 0, -3));
   U32 snaps = 0;
   for (U32 frame = 0; frame < 400 && snaps < 3; frame++)
   {
      // The twin is put back in the snapper's state before each frame, so any difference
      // afterwards comes from that one frame and earlier snaps do not add up.
      twin->setTransform(snapper->transformRef());
      twin->setVelocity(snapper->getVelocity());
      const S32 before = snapper->bouncesLeft();
      snapper->advanceFrame(0.01f);
      twin->advanceFrame(0.01f);
      if (snapper->bouncesLeft() == before)
         EXPECT_NEAR(snapper->transformPosition().z, twin->transformPosition().z, 1e-5f);
      else
      {
         EXPECT_NEAR(snapper->transformPosition().z, twin->transformPosition().z + 0.1f, 1e-4f);
         snaps++;
      }
   }
   EXPECT_EQ(snaps, 3u);
   // The count goes on below zero: three bounces from 1 give 0, -1 and -2, and the piece snapped
   // on each of them.
   EXPECT_EQ(snapper->bouncesLeft(), -2);
}

TEST_F(DebrisTest, RadiusMassScalesTheBounceAndTheSpinByTheBaseRadius)
{
   connect();
   eval("datablock DebrisData(Heavy) { useRadiusMass = true; baseRadius = 1; elasticity = 0.8; friction = "
        "0.4; "
        "minSpinSpeed = 20; maxSpinSpeed = 20; };");
   auto broken = std::make_shared<BrokenShape>();
   TSShapePart* part = new TSShapePart(nullptr);
   part->radius = 4.0f;
   part->bounds = Box3F(Point3F(-2, -2, -2), Point3F(2, 2, 2));
   broken->parts.push_back(part);
   Debris* heavy = piece("Heavy", Point3F(0, 0, 0), Point3F(0, 0, 1), broken);
   ASSERT_NE(heavy, nullptr);
   // The scale is the base radius over the piece's radius, 1 / 2 = 0.5, which halves elasticity
   // 0.8 to 0.4, friction 0.4 to 0.2 and spin 20 to 10.
   EXPECT_EQ(heavy->radius(), 2.0f);
   EXPECT_FLOAT_EQ(heavy->elasticity(), 0.4f);
   EXPECT_FLOAT_EQ(heavy->friction(), 0.2f);
   EXPECT_FLOAT_EQ(heavy->spin().x, 10.0f);
   EXPECT_EQ(heavy->getObjBox().maxExtents, Point3F(2, 2, 2));
   // The broken shape lives while a piece draws from it.
   std::weak_ptr<BrokenShape> watch = broken;
   // Once the test lets go of its reference, the piece holds the last one, so deleting the piece
   // is what frees the broken shape.
   broken.reset();
   EXPECT_FALSE(watch.expired());
   heavy->deleteObject();
   EXPECT_TRUE(watch.expired());

   // A part smaller than the base radius leaves everything unscaled (k is at most 1).
   Debris* light = piece("Heavy", Point3F(0, 0, 0), Point3F(0, 0, 1));
   // With no part and radius mass in use, the radius is the base radius itself, so the scale is 1.
   EXPECT_EQ(light->radius(), 1.0f);
   EXPECT_FLOAT_EQ(light->elasticity(), 0.8f);
}

TEST_F(DebrisTest, TheLastSecondFadesOnlyWhenTheDatablockAsks)
{
   connect();
   // Fading leaves the fade field out, which shows that fading is the default.
   eval("datablock DebrisData(Fading) { lifetime = 3; }; datablock DebrisData(Solid) { lifetime = 3; fade = "
        "false; };");
   Debris* fading = piece("Fading", Point3F(0, 0, 0), Point3F(0, 0, 0));
   Debris* solid = piece("Solid", Point3F(0, 0, 0), Point3F(0, 0, 0));
   for (F32 left : {3.0f, 1.0f, 0.25f})
   {
      fading->setLifetime(left);
      solid->setLifetime(left);
      // The alpha is the time left capped at 1: with 3 s or 1 s left the piece is fully opaque,
      // with 0.25 s left it is drawn at 0.25.
      EXPECT_EQ(fading->drawAlpha(), std::min(left, 1.0f));
      EXPECT_EQ(solid->drawAlpha(), 1.0f);
   }
}

TEST_F(DebrisTest, TheScriptsInitPlacesThePieceAndTakesMissingNumbersAsZero)
{
   connect();
   eval("datablock DebrisData(Scripted) {};");
   Debris* made = piece("Scripted", Point3F(0, 0, 0), Point3F(0, 0, 0));
   ASSERT_NE(made, nullptr);
   const std::string id = std::to_string(made->getId());
   struct Row
   {
      const char* args;
      Point3F position, velocity;
   };
   // The rows run in turn on the same piece. The last two show that a left-out argument takes a
   // default, position (1, 1, 1) or velocity (1, 0, 0), and does not keep the value of the row
   // before, while an empty or non-numeric one counts as zero.
   const Row rows[] = {
       {"\"4 5 6\", \"7 8 9\"", Point3F(4, 5, 6), Point3F(7, 8, 9)},
       {"\"4 5\", \"7\"", Point3F(4, 5, 0), Point3F(7, 0, 0)},
       {"\"\", \"x\"", Point3F(0, 0, 0), Point3F(0, 0, 0)},
       {"\"2 2 2\"", Point3F(2, 2, 2), Point3F(1, 0, 0)},
       {"", Point3F(1, 1, 1), Point3F(1, 0, 0)},
   };
   for (const Row& row : rows)
   {
      char script[256];
      std::snprintf(script, sizeof(script), "return %s.init(%s);", id.c_str(), row.args);
      EXPECT_EQ(eval(script), "1") << row.args;
      EXPECT_EQ(made->transformPosition(), row.position) << row.args;
      EXPECT_EQ(made->getVelocity(), row.velocity) << row.args;
   }
   // The script sets the time a piece has left.
   evalf("%s.lifetime = 0.5;", id.c_str());
   EXPECT_EQ(made->lifetime(), 0.5f);
}
} // namespace
