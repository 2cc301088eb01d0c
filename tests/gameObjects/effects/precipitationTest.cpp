// Precipitation over a local connection: what each script call sends, the storm and turbulence
// fades on the client, the drop list against its target, the splash list, wrapping, collision and
// the checks of what a server sends.

#include "gameObjects/effects/precipitation.h"
#include "console/scriptObjectTestSupport.h"
#include "core/stream/bitStream.h"
#include "gameObjects/processList.h"
#include "gameObjects/shapeBaseTestSupport.h"
#include "gameObjects/staticShape.h"
#include "gfx/Null/gfxNullDevice.h"
#include "platform/platformTime.h"
#include "scene/objectTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{
using ShapeBaseTestSupport::ShapeFixture;

class PrecipitationTest : public ShapeFixture
{
protected:
   void SetUp() override
   {
      ShapeFixture::SetUp();
      eval("datablock PrecipitationData(Rain) { dropsPerSide = 4; splashesPerSide = 2; };");
      connectLocalClient();
      // The client's view object is a shape at the origin looking along +y.
      viewer = makeShape();
      inContainer(viewer);
      control = viewer;
   }

   /// A server storm ghosted to the client.
   Precipitation* place(const char* fields = "")
   {
      eval((std::string("$storm = new Precipitation() { dataBlock = Rain; numDrops = 100; boxWidth = 20; "
                        "boxHeight = 10; ") +
            fields + "};")
               .c_str());
      storm = dynamic_cast<Precipitation*>(Sim::lookupObject(Con::readVariable("$storm")));
      EXPECT_NE(storm, nullptr);
      Sim::rootGroup()->addObject(storm);
      storm->enterGhostAlwaysSet();
      startGhosting();
      ghost = dynamic_cast<Precipitation*>(storm->clientObject());
      EXPECT_NE(ghost, nullptr);
      return ghost;
   }
   void tick()
   {
      Platform::advanceTime(ProcessList::TickMs);
      ghost->tickStep(nullptr);
   }

   ShapeBase* viewer = nullptr;
   Precipitation* storm = nullptr;
   Precipitation* ghost = nullptr;
};

TEST_F(PrecipitationTest, AnInstantStormChangeSendsOnlyTheDensity)
{
   ASSERT_NE(place(), nullptr);
   EXPECT_EQ(ghost->dropCount(), 100u);
   EXPECT_EQ(ghost->collisionMask(), 0x21Cu);
   eval("$storm.modifyStorm(0.5, 0);");
   EXPECT_FLOAT_EQ(storm->percentage(), 0.5f);
   EXPECT_EQ(storm->dirtyMask(), U32(Precipitation::DensityUpdateBit));
   passes(2);
   EXPECT_FLOAT_EQ(ghost->percentage(), 0.5f);
   EXPECT_EQ(ghost->dropCount(), 50u);
}

TEST_F(PrecipitationTest, AStormFadesOnTheClientOverItsSeconds)
{
   ASSERT_NE(place(), nullptr);
   eval("$storm.modifyStorm(0.2, 10);");
   EXPECT_FLOAT_EQ(storm->percentage(), 1.0f);
   EXPECT_EQ(storm->dirtyMask(), U32(Precipitation::StormFadeUpdateBit));
   passes(1);
   ASSERT_TRUE(ghost->stormFading());
   EXPECT_FLOAT_EQ(ghost->stormFadeEnd(), 0.2f);
   EXPECT_EQ(ghost->stormFadeDuration(), 10000u);
   U32 previous = ghost->dropCount();
   U32 ticks = 0;
   while (ghost->stormFading() && ticks < 400)
   {
      tick();
      ticks++;
      // Every tick of the fade resizes the list to the target of the moment.
      EXPECT_EQ(ghost->dropCount(), ghost->dropTarget());
      EXPECT_LE(ghost->dropCount(), previous);
      previous = ghost->dropCount();
   }
   EXPECT_NEAR(F32(ticks) * 32.0f, 10000.0f, 64.0f);
   EXPECT_EQ(ghost->dropCount(), 20u);
}

TEST_F(PrecipitationTest, AGhostRefusingADatablockOfAnotherClassStandsStill)
{
   ASSERT_NE(place(), nullptr);
   eval("$storm.modifyStorm(0.2, 10);");
   passes(1);
   ASSERT_TRUE(ghost->stormFading());
   tick();
   eval("datablock GameBaseData(NotRain) {};");
   GameBaseData* other = Sim::lookupObjectOf<GameBaseData>("NotRain");
   ASSERT_NE(other, nullptr);
   EXPECT_FALSE(ghost->onNewDataBlock(other, false));

   // Without a precipitation datablock a tick neither fades the storm nor moves a drop.
   const F32 percentage = ghost->percentage();
   const U32 drops = ghost->dropCount();
   const Point3F first = ghost->firstDrop()->position;
   for (S32 i = 0; i < 5; i++)
      tick();
   EXPECT_FLOAT_EQ(ghost->percentage(), percentage);
   EXPECT_EQ(ghost->dropCount(), drops);
   EXPECT_EQ(ghost->firstDrop()->position, first);
   EXPECT_TRUE(ghost->stormFading());
}

TEST_F(PrecipitationTest, PercentagesAreClampedAndTurbulenceChangesArriveAtOnce)
{
   ASSERT_NE(place(), nullptr);
   const struct
   {
      const char* call;
      F32 expected;
   } rows[] = {{"$storm.setPercentage(1.7);", 1.0f},
               {"$storm.setPercentage(-2);", 0.0f},
               {"$storm.modifyStorm(3, 0);", 1.0f},
               {"$storm.setPercentage();", 1.0f}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.call);
      eval(row.call);
      passes(1);
      EXPECT_FLOAT_EQ(storm->percentage(), row.expected);
      EXPECT_FLOAT_EQ(ghost->percentage(), row.expected);
   }
   // 0.0005 s is 0 ms: the client takes the values at once.
   eval("$storm.setTurbulence(2, 3, 0.0005);");
   EXPECT_FLOAT_EQ(storm->maxTurbulence, 0.1f);
   passes(1);
   EXPECT_FALSE(ghost->turbulenceFading());
   EXPECT_FLOAT_EQ(ghost->maxTurbulence, 2.0f);
   EXPECT_FLOAT_EQ(ghost->turbulenceSpeed, 3.0f);
   EXPECT_TRUE(ghost->useTurbulence);
   ghost->applyTurbulenceChange(0.0f, 1.0f, 0);
   EXPECT_FALSE(ghost->useTurbulence);
}

TEST_F(PrecipitationTest, ScriptCallsTakeTheirDefaults)
{
   ASSERT_NE(place(), nullptr);
   eval("$storm.setPercentage(0.3); $storm.modifyStorm();");
   passes(1);
   // Towards 100 % over five seconds.
   EXPECT_TRUE(ghost->stormFading());
   EXPECT_FLOAT_EQ(ghost->stormFadeEnd(), 1.0f);
   EXPECT_EQ(ghost->stormFadeDuration(), 5000u);
   eval("$storm.setTurbulence();");
   passes(1);
   EXPECT_TRUE(ghost->turbulenceFading());
}

TEST_F(PrecipitationTest, SettingsCancelATurbulenceFadeAndTheFirstUpdateCarriesNoFade)
{
   eval("datablock PrecipitationData(Snow : Rain) {};");
   ASSERT_NE(place(), nullptr);
   eval("$storm.setTurbulence(1, 5, 5);");
   passes(1);
   ASSERT_TRUE(ghost->turbulenceFading());
   storm->inspectPostApply();
   passes(1);
   EXPECT_FALSE(ghost->turbulenceFading());

   // A storm with a fade pending when its ghost is made: every bit goes, so neither fade does.
   eval("$late = new Precipitation() { dataBlock = Snow; numDrops = 10; };");
   Precipitation* late = dynamic_cast<Precipitation*>(Sim::lookupObject(Con::readVariable("$late")));
   ASSERT_NE(late, nullptr);
   Sim::rootGroup()->addObject(late);
   late->applyStormChange(0.5f, 4000);
   late->applyTurbulenceChange(1.0f, 1.0f, 4000);
   late->enterGhostAlwaysSet();
   passes(4);
   Precipitation* lateGhost = dynamic_cast<Precipitation*>(late->clientObject());
   ASSERT_NE(lateGhost, nullptr);
   EXPECT_FALSE(lateGhost->stormFading());
   EXPECT_FALSE(lateGhost->turbulenceFading());
}

TEST_F(PrecipitationTest, AStormFollowingTheCameraNeverSendsItsPlacement)
{
   ASSERT_NE(place(), nullptr);
   storm->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(50, 60, 70)));
   passes(2);
   EXPECT_EQ(ghost->transformRef().getPosition(), Point3F(0, 0, 0));
   EXPECT_GT(ghost->getWorldBox().maxExtents.x, 1e6f);

   eval("$fixed = new Precipitation() { dataBlock = Rain; followCam = false; numDrops = 10; };");
   Precipitation* fixed = dynamic_cast<Precipitation*>(Sim::lookupObject(Con::readVariable("$fixed")));
   ASSERT_NE(fixed, nullptr);
   Sim::rootGroup()->addObject(fixed);
   fixed->enterGhostAlwaysSet();
   passes(3);
   fixed->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(5, 6, 7)));
   passes(2);
   Precipitation* fixedGhost = dynamic_cast<Precipitation*>(fixed->clientObject());
   ASSERT_NE(fixedGhost, nullptr);
   EXPECT_EQ(fixedGhost->transformRef().getPosition(), Point3F(5, 6, 7));
}

TEST_F(PrecipitationTest, LoweringTheTargetKeepsTheFirstDropsAndTheirSplashes)
{
   ASSERT_NE(place(), nullptr);
   PrecipitationDrop* drops[100];
   U32 i = 0;
   for (PrecipitationDrop* drop = ghost->firstDrop(); drop; drop = drop->next)
      drops[i++] = drop;
   ASSERT_EQ(i, 100u);
   ghost->startSplash(drops[10]);
   ghost->startSplash(drops[70]);
   ghost->startSplash(drops[20]);
   EXPECT_EQ(ghost->splashCount(), 3u);
   ghost->setPercentage(0.5f);
   ghost->resizeDropList();
   EXPECT_EQ(ghost->dropCount(), 50u);
   EXPECT_EQ(ghost->firstDrop(), drops[0]);
   EXPECT_EQ(ghost->splashCount(), 2u);
   EXPECT_EQ(ghost->firstSplash(), drops[20]);
   EXPECT_EQ(drops[20]->splashNext, drops[10]);
   ghost->setPercentage(0.0f);
   ghost->resizeDropList();
   EXPECT_EQ(ghost->dropCount(), 0u);
   EXPECT_EQ(ghost->firstSplash(), nullptr);

   // A negative density keeps no drops rather than a negative number of them.
   ghost->setPercentage(1.0f);
   eval("$pref::precipitationDensity = -1;");
   ghost->resizeDropList();
   EXPECT_EQ(ghost->dropCount(), 0u);
   eval("$pref::precipitationDensity = 2;");
   ghost->resizeDropList();
   EXPECT_EQ(ghost->dropCount(), 100u);
   eval("$pref::precipitationDensity = \"\";");
}

TEST_F(PrecipitationTest, NewDropsStartAtTheBoxCornerWithinTheirRanges)
{
   // Before their first wrap: x and y in [0, boxWidth), z within half the box height of 0.
   ASSERT_NE(place("minSpeed = 1.5; maxSpeed = 2; minMass = 0.75; maxMass = 0.85;"), nullptr);
   ASSERT_EQ(ghost->dropCount(), 100u);
   for (PrecipitationDrop* drop = ghost->firstDrop(); drop; drop = drop->next)
   {
      EXPECT_GE(drop->position.x, 0.0f);
      EXPECT_LT(drop->position.x, 20.0f);
      EXPECT_GE(drop->position.y, 0.0f);
      EXPECT_LT(drop->position.y, 20.0f);
      EXPECT_GE(drop->position.z, -5.0f);
      EXPECT_LT(drop->position.z, 5.0f);
      EXPECT_GE(drop->speed, 1.5f);
      EXPECT_LE(drop->speed, 2.0f);
      EXPECT_GE(drop->mass, 0.75f);
      EXPECT_LE(drop->mass, 0.85f);
      EXPECT_GE(drop->turbulencePhase, 0.0f);
      EXPECT_LT(drop->turbulencePhase, 6.2832f);
      // Without drop animation each drop keeps one of the 16 frames.
      EXPECT_LT(drop->frame, 16u);
      EXPECT_TRUE(drop->falling);
   }
}

TEST_F(PrecipitationTest, BetweenTicksAFallingDropIsDrawnPartWayToItsNextPlace)
{
   ASSERT_NE(place("doCollision = false; maxTurbulence = 0.1; turbulenceSpeed = 0.2;"), nullptr);
   PrecipitationDrop* drop = ghost->firstDrop();
   PrecipitationDrop* landed = drop->next;
   const struct
   {
      const char* what;
      bool turbulence;
      Point3F expected;
   } cases[] = {
       // A quarter of the way from the last tick (0.25), three quarters of the fall are left.
       {"straight down", false, Point3F(1, 2, 1.5f)},
       // The spiral stands at a right angle there: its whole offset on x, divided by the mass.
       {"with turbulence", true, Point3F(1.2f, 2, 1.5f)},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      ghost->useTurbulence = c.turbulence;
      drop->position.set(1, 2, 3);
      drop->speed = 2.0f;
      drop->mass = 0.5f;
      drop->turbulencePhase = F32(M_PI / 2.0) - 0.75f * 0.2f;
      drop->falling = true;
      drop->visible = true;
      landed->falling = false;
      landed->visible = true;
      landed->renderPosition.set(7, 7, 7);
      ghost->interpolateStep(0.25f);
      EXPECT_NEAR(drop->renderPosition.x, c.expected.x, 1e-5f);
      EXPECT_NEAR(drop->renderPosition.y, c.expected.y, 1e-5f);
      EXPECT_NEAR(drop->renderPosition.z, c.expected.z, 1e-5f);
      EXPECT_EQ(landed->renderPosition, Point3F(7, 7, 7)) << "a drop no longer falling is not moved";
   }
}

TEST_F(PrecipitationTest, MissingTexturesAndShadersAreReported)
{
   eval("datablock PrecipitationData(Lost : Rain) { dropTexture = \"art/noSuchDrop\"; "
        "splashShader = \"NoSuchShader\"; };"
        "datablock PrecipitationData(Odd : Rain) { dropShader = \"Rain\"; };");
   ASSERT_NE(place(), nullptr);
   const struct
   {
      const char* data;
      std::vector<std::string> warnings;
   } cases[] = {
       {"Lost",
        {"Precipitation::initMaterials - failed to locate texture 'art/noSuchDrop'!",
         "Precipitation::initMaterials - could not find shader 'NoSuchShader'!"}},
       // The name of an object that is no shader.
       {"Odd", {"Precipitation::initMaterials - could not find shader 'Rain'!"}},
       // Empty names load nothing and say nothing.
       {"Rain", {}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.data);
      mCapture.clear();
      // A ghost takes a new datablock at once and loads its materials again.
      ghost->assignDataBlock(Sim::lookupObjectOf<PrecipitationData>(c.data));
      std::vector<std::string> warnings;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text.rfind("Precipitation::initMaterials", 0) == 0)
            warnings.push_back(line.text);
      EXPECT_EQ(warnings, c.warnings);
   }
}

TEST_F(PrecipitationTest, SplashesExpireFromEitherEndOfTheList)
{
   ASSERT_NE(place("splashMS = 100; doCollision = false;"), nullptr);
   PrecipitationDrop* a = ghost->firstDrop();
   PrecipitationDrop* b = a->next;
   PrecipitationDrop* c = b->next;
   // Held still as splashing drops are: a drop that fell out of the box would be respawned with a
   // new animation start, whatever list it was on.
   for (PrecipitationDrop* drop : {a, b, c})
   {
      drop->speed = 0.0f;
      drop->falling = false;
   }
   const U32 now = Platform::virtualMillis();
   // Both ends expire in the same tick: the list is empty.
   ghost->startSplash(a);
   ghost->startSplash(b);
   a->animationStart = now - 200;
   b->animationStart = now - 200;
   tick();
   EXPECT_EQ(ghost->firstSplash(), nullptr);
   // The head expires while a later one lives: that one becomes the head and goes on animating.
   ghost->startSplash(a);
   ghost->startSplash(c);
   c->animationStart = Platform::virtualMillis() - 500;
   tick();
   EXPECT_EQ(ghost->firstSplash(), a);
   EXPECT_EQ(a->splashPrev, nullptr);
   EXPECT_EQ(a->splashNext, nullptr);
   // 4 splash frames over 100 ms: 32 ms on, frame 1.
   EXPECT_EQ(a->frame, 1u);
}

TEST_F(PrecipitationTest, WithoutCollisionDropsWrapAtTheBottomAndNeverSplash)
{
   ASSERT_NE(place("doCollision = false; minSpeed = 1; maxSpeed = 1;"), nullptr);
   // New drops have no hit to reach, so the first tick splashes none of them.
   tick();
   EXPECT_EQ(ghost->splashCount(), 0u);
   for (U32 i = 0; i < 40; i++)
      tick();
   EXPECT_EQ(ghost->splashCount(), 0u);
   const Box3F& box = ghost->lastBox();
   for (PrecipitationDrop* drop = ghost->firstDrop(); drop; drop = drop->next)
   {
      EXPECT_TRUE(drop->falling);
      EXPECT_GE(drop->position.z, box.minExtents.z);
      EXPECT_LE(drop->position.z, box.maxExtents.z + 1e-3f);
      EXPECT_EQ(drop->hitPosition.z, -1000.0f);
   }
}

TEST_F(PrecipitationTest, DropsSplashWhereTheyMeetTheWorldAndAPlayerHitIsTracedAgain)
{
   // A floor under the camera box.
   writeShapeFile("shapes/itemBox.dts", *TSShapeTest::makeItemBox());
   execFixture("projectile.cs");
   StaticShape* floor = new StaticShape();
   floor->assignDataBlock(Sim::lookupObjectOf<StaticShapeData>("WallData"));
   floor->setScale(Point3F(200, 200, 1));
   ASSERT_TRUE(floor->registerWithSim());
   Sim::rootGroup()->addObject(floor);
   floor->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, -3)));
   inContainer(floor);

   ASSERT_NE(place("minSpeed = 1; maxSpeed = 1; splashMS = 0;"), nullptr);
   PrecipitationDrop* drop = ghost->firstDrop();
   drop->position.set(1, 1, 4.5f);
   ghost->traceDropImpact(drop, Point3F(0, 0, 0));
   EXPECT_NEAR(drop->hitPosition.z, -2.6f, 1e-3f);
   EXPECT_EQ(drop->hitTypeMask & StaticShapeObjectType, U32(StaticShapeObjectType));
   // splashMS 0: a drop that reaches its hit stops being drawn and never splashes.
   drop->position.set(1, 1, -2.0f);
   tick();
   EXPECT_FALSE(drop->falling);
   EXPECT_EQ(ghost->splashCount(), 0u);

   // A drop whose hit was a player is traced again when it gets there: the player has gone, so
   // it keeps falling towards the floor.
   drop->falling = true;
   drop->position.set(1, 1, 2.0f);
   drop->hitPosition.set(1, 1, 1.5f);
   drop->hitTypeMask = PlayerObjectType;
   tick();
   EXPECT_TRUE(drop->falling);
   EXPECT_NEAR(drop->hitPosition.z, -2.6f, 1e-3f);
   SceneContainer::global().removeObject(floor);
}

TEST_F(PrecipitationTest, AnimatedDropsShowTheFrameOfTheirTime)
{
   ASSERT_NE(place("doCollision = false; dropAnimateMS = 100;"), nullptr);
   tick();
   const U32 now = Platform::virtualMillis();
   for (PrecipitationDrop* drop = ghost->firstDrop(); drop; drop = drop->next)
   {
      if (!drop->visible)
         continue;
      const F32 cycles = F32(now - drop->animationStart) / 100.0f;
      EXPECT_EQ(drop->frame, U32((cycles - std::floor(cycles)) * 16.0f));
   }
}

TEST_F(PrecipitationTest, ABoxWithoutSizeKeepsNoDropsAndAFarJumpWrapsAtOnce)
{
   ASSERT_NE(place(), nullptr);
   mCapture.clear();
   ghost->boxWidth = 0.0f;
   ghost->resizeDropList();
   EXPECT_EQ(ghost->dropCount(), 0u);
   tick();
   tick();
   U32 warnings = 0;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      warnings += line.text.find("box size") != std::string::npos ? 1 : 0;
   EXPECT_EQ(warnings, 1u);

   ghost->boxWidth = 20.0f;
   ghost->resizeDropList();
   ASSERT_EQ(ghost->dropCount(), 100u);
   // The camera a million units away: each drop wraps in one step, not in a step a box. The
   // client's copy of the view object is moved, as its own prediction moves it.
   ShapeBase* seen = dynamic_cast<ShapeBase*>(viewer->clientObject());
   ASSERT_NE(seen, nullptr);
   seen->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(1e6f, -1e6f, 5e5f)));
   const U64 stepsBefore = Precipitation::wrapSteps();
   tick();
   // Stepping a box at a time takes 50,000 steps a drop; a wrap here takes at most 65.
   EXPECT_LE(Precipitation::wrapSteps() - stepsBefore, U64(ghost->dropCount()) * 66);
   const Box3F& box = ghost->lastBox();
   for (PrecipitationDrop* drop = ghost->firstDrop(); drop; drop = drop->next)
   {
      EXPECT_GE(drop->position.x, box.minExtents.x - 1.0f);
      EXPECT_LE(drop->position.x, box.maxExtents.x + 1.0f);
   }
}

TEST_F(PrecipitationTest, ABatchHoldsOneQuadFewerThanTheDevicesDynamicVertices)
{
   // The null device makes 16384 dynamic vertices: 4096 quads, so a batch holds 4095.
   ASSERT_EQ(GFXDevice::get(), nullptr);
   new GFXNullDevice;
   ASSERT_NE(place(), nullptr);
   struct Row
   {
      S32 numDrops;
      U32 batch;
   };
   const Row rows[] = {{100, 100}, {4095, 4095}, {10000, 4095}, {20, 20}};
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.numDrops);
      storm->numDrops = row.numDrops;
      storm->inspectPostApply();
      passes(2);
      EXPECT_EQ(ghost->maxBatchDrops(), row.batch);
   }
   // The ghost's buffers go before the device does.
   SimObjectPtr<Precipitation> held(ghost);
   storm->deleteObject();
   passes(2);
   EXPECT_FALSE(held);
   GFXDevice::destroyCurrent();
}

TEST_F(PrecipitationTest, AServersSettingsAreCheckedOnReceipt)
{
   ASSERT_NE(place(), nullptr);
   storm->minMass = 0.0f;
   storm->maxMass = -1.0f;
   storm->numDrops = 50;
   storm->inspectPostApply();
   EXPECT_FLOAT_EQ(storm->minMass, 0.01f);
   // Values set behind the server's checks, as a hostile server would send them.
   storm->minMass = 0.0f;
   storm->numDrops = 5000000;
   passes(2);
   EXPECT_FLOAT_EQ(ghost->minMass, 0.01f);
   EXPECT_EQ(ghost->numDrops, Precipitation::MaxDrops);
   EXPECT_LE(ghost->maxBatchDrops(), Precipitation::MaxBatchDrops);

   // Settings that are not numbers are an invalid packet: the ghost never takes them (the
   // connection drops it with the packet).
   SimObjectPtr<Precipitation> held(ghost);
   storm->dropSize = std::nanf("");
   storm->inspectPostApply();
   clearPacketError();
   passes(2);
   EXPECT_TRUE(held.isNull() || held->dropSize == 0.5f);
}

TEST_F(PrecipitationTest, TheExportsWaitForTheEngineThenActAsTheMethods)
{
   ASSERT_NE(place(), nullptr);
   ConsoleTest::expectExportPrototypes(
       {{"fnPrecipitation_modifyStorm", "virtual void modifyStorm(F32 percentage, F32 seconds)"},
        {"fnPrecipitation_setPercentage", "virtual void setPercentage(F32 percentage)"},
        {"fnPrecipitation_setTurbulence", "virtual void setTurbulence(F32 max, F32 speed, F32 seconds)"},
        {"fnPrecipitation_create", "Precipitation* create()"},
        {"fnPrecipitationData_create", "PrecipitationData* create()"},
        {"fnPrecipitation_staticGetType", "const EngineTypeInfo* staticGetType()"},
        {"fnPrecipitationData_staticGetType", "const EngineTypeInfo* staticGetType()"}});
   // Each export on the server storm, with the bit it marks and the percentage it leaves.
   const struct
   {
      const char* name;
      std::function<void(Precipitation*)> call;
      U32 bits;
      F32 percentage;
   } exports[] = {
       {"modifyStorm",
        [](Precipitation* p) {
           ConsoleTest::callMethodExport<void, void(F32, F32)>("fnPrecipitation_modifyStorm", p, 0.5f, 0.0f);
        },
        Precipitation::DensityUpdateBit, 0.5f},
       {"setPercentage",
        [](Precipitation* p)
        { ConsoleTest::callMethodExport<void, void(F32)>("fnPrecipitation_setPercentage", p, 1.5f); },
        Precipitation::DensityUpdateBit, 1.0f},
       {"setTurbulence",
        [](Precipitation* p)
        {
           ConsoleTest::callMethodExport<void, void(F32, F32, F32)>("fnPrecipitation_setTurbulence", p, 2.0f,
                                                                    3.0f, 4.0f);
        },
        Precipitation::TurbulenceFadeUpdateBit, 1.0f},
   };
   storm->clearDirtyBits(0xFFFFFFFFu);
   {
      ConsoleTest::LevelCapture capture;
      ConsoleTest::expectEachWaitsForTheEngine(capture, "Precipitation", storm, exports);
   }
   EXPECT_EQ(storm->dirtyMask(), 0u);
   EXPECT_FLOAT_EQ(storm->percentage(), 1.0f);
   ConsoleTest::EngineInitializedScope started;
   for (const auto& e : exports)
   {
      SCOPED_TRACE(e.name);
      storm->clearDirtyBits(0xFFFFFFFFu);
      e.call(storm);
      EXPECT_EQ(storm->dirtyMask(), e.bits);
      EXPECT_FLOAT_EQ(storm->percentage(), e.percentage);
   }
   // The turbulence fade reaches the ghost as four seconds.
   passes(1);
   EXPECT_TRUE(ghost->turbulenceFading());
}
} // namespace
