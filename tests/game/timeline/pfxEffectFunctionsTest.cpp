/*
 * Runs the particle effect script functions as script text and checks what they leave behind in
 * the effect registry: the indices handed out, the stored flags and the timed instances with their
 * emitter positions. The first fixture adds an eval helper to the display fixture, and its tests
 * then look into the registry of the fixture's manager. The second fixture builds on the
 * simulation fixture alone and covers the answer of the same functions when there is no manager.
 */
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "forkParticle.h"
#include "game/display/displayTestSupport.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "scene/sceneObject.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class OutcomeEffectFunctions : public DisplayTest::DisplayFixture
{
protected:
   void TearDown() override
   {
      // The particle systems and the data server are global and outlive a test, so they are
      // emptied after the display has gone down. Otherwise one test's effects would still be there
      // for the next.
      DisplayFixture::TearDown();
      for (int i = 0; i < FrkParticleSystem::Count; i++)
         FrkParticleSystem::global(i)->clear();
      FrkDataServer::instance().clear();
   }
   std::string eval(const std::string& text) { return Con::evaluateScript(text.c_str()); }
};
} // namespace

TEST_F(OutcomeEffectFunctions, RegisteringReadsTheFlagAsScriptsWriteIt)
{
   PFXEffectRegistry& registry = *manager->effectRegistry();
   // The order of the rows matters: indices are handed out from 0 in order of registration, so row
   // i has to answer i. The value 0.5 counts as true, so the flag is not cut down to a whole
   // number first.
   const struct
   {
      const char* call;
      bool flag;
   } cases[] = {{"registerPFXEffect(a0)", false},    {"registerPFXEffect(a1, TRUE)", true},
                {"registerPFXEffect(a2, 1)", true},  {"registerPFXEffect(a3, 0.5)", true},
                {"registerPFXEffect(a4, 0)", false}, {"registerPFXEffect(a5, false)", false}};
   for (U32 i = 0; i < 6; i++)
   {
      EXPECT_EQ(eval(std::string("return ") + cases[i].call + ";"), std::to_string(i));
      ASSERT_NE(registry.effectAt(i), nullptr);
      EXPECT_EQ(registry.effectAt(i)->flag, cases[i].flag) << cases[i].call;
   }
   // A registration again is the same effect; its flag stays.
   EXPECT_EQ(eval("return registerPFXEffect(a1, false);"), "1");
   EXPECT_TRUE(registry.effectAt(1)->flag);
}

TEST_F(OutcomeEffectFunctions, EffectsStartAtAPointOrAtAnObject)
{
   writeEffect("spark", "psb 1\nrate 10\nlife 1\n");
   PFXEffectRegistry& registry = *manager->effectRegistry();
   const std::string index = eval("return registerPFXEffect(spark);");
   eval("activatePFXEffect(" + index + ", \"1 2 3\");");
   // New instances are appended, so last() is the one just started.
   ASSERT_EQ(registry.timed().size(), 1u);
   const PFXInstance* instance = registry.timed().last().instance;
   ASSERT_NE(instance, nullptr);
   ASSERT_FALSE(instance->emitters.empty());
   EXPECT_EQ(instance->emitters[0]->transformRef().getPosition(), Point3F(1, 2, 3));

   SceneObject* marker = SimTest::make<SceneObject>("EffectMarker");
   MatrixF at;
   at.setPosition(Point3F(10, 20, 30));
   marker->setTransform(at);
   // The script finds the object by its name, and the offset is added to its position: (10, 20,
   // 30) plus (1, 1, 1) gives (11, 21, 31).
   eval("activatePFXEffectFromObPos(" + index + ", EffectMarker, \"1 1 1\");");
   ASSERT_EQ(registry.timed().size(), 2u);
   EXPECT_EQ(registry.timed().last().instance->emitters[0]->transformRef().getPosition(),
             Point3F(11, 21, 31));
   // An object argument naming nothing starts the effect at the offset.
   eval("activatePFXEffectFromObPos(" + index + ", NoSuchObject, \"4 5 6\");");
   ASSERT_EQ(registry.timed().size(), 3u);
   EXPECT_EQ(registry.timed().last().instance->emitters[0]->transformRef().getPosition(), Point3F(4, 5, 6));
   // Indices that name no effect start nothing.
   eval("activatePFXEffect(-1, \"0 0 0\"); activatePFXEffect(99, \"0 0 0\");");
   EXPECT_EQ(registry.timed().size(), 3u);
}

TEST_F(OutcomeEffectFunctions, AFramePlayedByHandAdvancesTheEffectsByATick)
{
   // Effects of 20 and 40 ms: the frame's 32 ms ends the first only.
   writeEffect("short", "psb 1\nrate 0\nduration 0.02\n");
   writeEffect("long", "psb 1\nrate 0\nduration 0.04\n");
   PFXEffectRegistry& registry = *manager->effectRegistry();
   // The index from the inner call goes straight into the outer one.
   for (const char* effect : {"short", "long"})
      eval(std::string("activatePFXEffect(registerPFXEffect(") + effect + "), \"0 0 0\");");
   ASSERT_EQ(registry.timed().size(), 2u);
   eval("doPlayOneFrame();");
   ASSERT_EQ(registry.timed().size(), 1u);
   EXPECT_FLOAT_EQ(registry.timed()[0].elapsed, 0.032f);
   EXPECT_FALSE(manager->playing);
}

namespace
{
class OutcomeEffectsWithoutManager : public SimTest::SimFixture
{
};
} // namespace

TEST_F(OutcomeEffectsWithoutManager, RegistrationAnswersMinusOne)
{
   EXPECT_EQ(std::string(Con::evaluateScript("return registerPFXEffect(spark);")), "-1");
   // There is nothing to compare here: the call only has to return without a manager.
   Con::evaluateScript("activatePFXEffect(0, \"1 2 3\");");
}
