/*
 * Exercises script-defined materials end to end: a test evaluates script text that creates
 * Material objects, then checks them through C++ members, through script expressions that return
 * text, or through captured console lines. Objects are found again by the name given in the
 * script, so names must match between the two halves of a test. The animation tests share one
 * order of calls: advance the simulation clock, let the material manager take over the time, then
 * update the material. Skipping the middle step would leave the material with no new time to work
 * from.
 */
#include "materials/material.h"

#include "console/engineTypeInfo.h"
#include "gfx/gfxCubemap.h"
#include "gfx/recordingDevice.h"
#include "materials/materialTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

using MaterialTest::MaterialFixture;

namespace
{
// Adds nothing to the fixture; it gives the tests below their own suite name while eval, manager,
// material, linesAt and mCapture come from the base.
class MaterialDefinitionTest : public MaterialFixture
{
};
} // namespace

TEST_F(MaterialDefinitionTest, MapsTheTextureNameFromMapToOrTheFirstDiffuseMap)
{
   struct Case
   {
      const char* fields;
      const char* texture;
      const char* expected;
   };
   // The row number is part of the expected result: row 2 creates M2, so inserting a row means
   // renumbering the expected names after it. The last row fills stage 1 but not stage 0, and an
   // empty expectation means that no mapping may exist.
   const Case cases[] = {
       {"diffuseMap[0] = \"art/walls/brick\";", "brick", "M0"},
       {"diffuseMap[0] = \"plain\";", "plain", "M1"},
       {"mapTo = \"Custom\"; diffuseMap[0] = \"art/other\";", "custom", "M2"},
       {"diffuseMap[1] = \"second\";", "second", ""},
   };
   for (U32 i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
   {
      const std::string text = "new Material(M" + std::to_string(i) + ") { " + cases[i].fields + " };";
      eval(text.c_str());
      // Both sides are lowercased, so the letter case of the returned name does not matter. The
      // lookup itself crosses case too: mapTo is "Custom" and the query is "custom".
      EXPECT_EQ(VL2Test::lowerCase(std::string(manager().mapEntryFor(cases[i].texture).chars())),
                VL2Test::lowerCase(cases[i].expected))
          << text;
   }
   // M2 has both a mapTo and a diffuse map. The explicit mapTo wins, so the file name "other" must
   // not be registered as well.
   EXPECT_TRUE(manager().mapEntryFor("other").hasNoChars());
   EXPECT_TRUE(linesAt(2).empty());
}

TEST_F(MaterialDefinitionTest, AnUnnamedMaterialIsNeverMappedAndSaysSoOnce)
{
   // Without an object name the material is reachable through the script variable alone.
   eval("$m = new Material() { diffuseMap[0] = \"stone\"; };");
   EXPECT_TRUE(manager().mapEntryFor("stone").hasNoChars());
   // Comparing the whole list demands exactly one line at this level, so a repeated message fails
   // as well as an absent one.
   EXPECT_EQ(linesAt(2), std::vector<std::string>{"[Material::mapMaterial] - Cannot map unnamed Material"});
}

TEST_F(MaterialDefinitionTest, BlendOpsUpToSixStayAndLargerOnesBecomeLerpAlpha)
{
   // Six is the largest number accepted as it stands, and seven below is the first one replaced,
   // so the pair pins both sides of the limit.
   eval("new Material(Six) { translucent = true; translucentBlendOp = 6; };");
   EXPECT_EQ(material("Six")->mTranslucentBlendOp, 6);
   EXPECT_TRUE(linesAt(2).empty());

   eval("new Material(Seven) { translucent = true; translucentBlendOp = 7; };");
   EXPECT_EQ(material("Seven")->mTranslucentBlendOp, Material::LerpAlpha);
   // The list still holds a single line because the material with 6 logged nothing before it.
   EXPECT_EQ(linesAt(2), std::vector<std::string>{"Invalid blend op in material: Seven"});

   // The translucent flag is set here, yet the blend op None makes isTranslucent answer false:
   // both have to agree.
   eval("new Material(Flat) { translucent = true; translucentBlendOp = None; };");
   EXPECT_FALSE(material("Flat")->isTranslucent());
   eval("new Material(Added) { translucent = true; translucentBlendOp = \"AddAlpha\"; };");
   EXPECT_TRUE(material("Added")->isTranslucent());
   // Reading the field back in script gives the name of the value, not its number.
   EXPECT_EQ(eval("return Added.translucentBlendOp;"), "AddAlpha");
}

TEST_F(MaterialDefinitionTest, DefaultsThatOtherSystemsRelyOn)
{
   eval("new Material(Fresh);");
   Material* fresh = material("Fresh");
   // A fatal check, because the lines below dereference the pointer.
   ASSERT_NE(fresh, nullptr);
   EXPECT_FALSE(fresh->castsShadows());
   EXPECT_TRUE(fresh->isIncludedInReflections());
   EXPECT_FALSE(fresh->isLightmapped());
   EXPECT_EQ(fresh->mTranslucentBlendOp, Material::LerpAlpha);
   EXPECT_EQ(fresh->mAlphaRef, 1);
   // The per-stage defaults are sampled at differing indices, 3, 0, 2 and 1, so a default applied
   // to the first stage alone would be noticed.
   EXPECT_EQ(fresh->mClampTextures[3], 65728);
   EXPECT_EQ(fresh->mStencilMask[0], -1);
   EXPECT_EQ(fresh->mStencilFunc[2], GFXCmpAlways);
   EXPECT_EQ(fresh->mFootstepSoundId, -1);
   EXPECT_TRUE(fresh->mShowFootprints);
   EXPECT_EQ(eval("return Fresh.subSurfaceColor[1];"), "1 0.2 0.2 1");
   EXPECT_EQ(eval("return Fresh.waveType[0];"), "Sin");
}

TEST_F(MaterialDefinitionTest, AnyStageWithBakedLightMakesTheMaterialLightmapped)
{
   // The three kinds of baked light sit in stages 2, 3 and 1, never in stage 0, so a check that
   // stopped at the first stage would fail. The last row shows that ordinary maps do not count.
   const struct
   {
      const char* name;
      const char* fields;
      bool lightmapped;
   } rows[] = {
       {"BakedLightMap", "lightMap[2] = \"art/lm\";", true},
       {"BakedToneMap", "toneMap[3] = \"art/tm\";", true},
       {"BakedVertLit", "vertLit[1] = true;", true},
       {"BakedNothing", "diffuseMap[0] = \"art/d\"; normalMap[1] = \"art/n\";", false},
   };
   for (const auto& row : rows)
   {
      eval((std::string("new Material(") + row.name + ") { " + row.fields + " };").c_str());
      ASSERT_NE(material(row.name), nullptr) << row.name;
      EXPECT_EQ(material(row.name)->isLightmapped(), row.lightmapped) << row.name;
   }
}

TEST_F(MaterialDefinitionTest, StencilOperationsOfTheStagesLieInFourBytes)
{
   // Neighbouring stages get different operations and others are left unset. Pass 2 and fail 2
   // must still read Keep although pass 1 and fail 3 beside them were written, so storing one
   // stage may not spill into another.
   eval("new Material(Stencil) { stencilPass[0] = GFXStencilOpIncr; stencilPass[1] = GFXStencilOpZero; "
        "stencilFail[3] = GFXStencilOpInvert; };");
   Material* stencil = material("Stencil");
   EXPECT_EQ(stencil->mStencilPass[0], GFXStencilOpIncr);
   EXPECT_EQ(stencil->mStencilPass[1], GFXStencilOpZero);
   EXPECT_EQ(stencil->mStencilPass[2], GFXStencilOpKeep);
   EXPECT_EQ(stencil->mStencilFail[3], GFXStencilOpInvert);
   EXPECT_EQ(stencil->mStencilFail[2], GFXStencilOpKeep);
}

TEST_F(MaterialDefinitionTest, WindFieldsAreMaterialWide)
{
   // These fields take no stage index, and the direction arrives as one string of three numbers
   // that is split into a vector.
   eval("new Material(Windy) { windValue = 3; windSpeed = 2; windDirection = \"1 0 0\"; };");
   Material* windy = material("Windy");
   EXPECT_FLOAT_EQ(windy->mWindValue, 3.0f);
   EXPECT_FLOAT_EQ(windy->mWindSpeed, 2.0f);
   EXPECT_FLOAT_EQ(windy->mWindDirection.x, 1.0f);
}

TEST_F(MaterialDefinitionTest, AnimationFlagsAsNumbersAndAsNames)
{
   // Three spellings of a bit mask: 5 is 1 + 4, giving Scroll and Wave; hexadecimal 0x11 is 16 +
   // 1, giving Sequence and Scroll; "010" is read as octal, so it is 8, Scale, and not ten.
   eval("new Material(Animated) { animFlags[0] = 5; animFlags[1] = \"0x11\"; animFlags[2] = \"010\"; };");
   EXPECT_EQ(eval("return Animated.getAnimFlags(0);"), "$Scroll | $Wave");
   EXPECT_EQ(eval("return Animated.getAnimFlags(1);"), "$Scroll | $Sequence");
   EXPECT_EQ(eval("return Animated.getAnimFlags(2);"), "$Scale");
   EXPECT_EQ(eval("return Animated.getAnimFlags(3);"), "");
   // The field reads back as eight hexadecimal digits whichever spelling set it.
   EXPECT_EQ(eval("return Animated.animFlags[1];"), "0x00000011");
   // Indices 4 and -1 lie outside stages 0 to 3. They yield an empty string, the same answer as a
   // stage without flags, and log nothing at level 2.
   EXPECT_EQ(eval("return Animated.getAnimFlags(4);"), "");
   EXPECT_EQ(eval("return Animated.getAnimFlags(-1);"), "");
   EXPECT_TRUE(linesAt(2).empty());
}

TEST_F(MaterialDefinitionTest, AutoGeneratedFlagFromScript)
{
   eval("new Material(Auto);");
   const struct
   {
      const char* text;
      // Text counts as true when it spells true, here in capitals, or is a nonzero number. "0.5"
      // is the telling case, since cutting it to an integer would give 0; "abc" is neither and
      // ends up false.
      bool expected;
   } cases[] = {{"TRUE", true},   {"0", false}, {"0.5", true}, {"abc", false},
                {"false", false}, {"1", true},  {"0.0", false}};
   for (const auto& entry : cases)
   {
      eval((std::string("Auto.setAutoGenerated(\"") + entry.text + "\");").c_str());
      EXPECT_EQ(material("Auto")->isAutoGenerated(), entry.expected) << entry.text;
      EXPECT_EQ(eval("return Auto.isAutoGenerated();"), entry.expected ? "1" : "0") << entry.text;
   }
}

TEST_F(MaterialDefinitionTest, TheNormalisationCubeIsSharedUntilAMaterialGoes)
{
   GFXTest::RecordingDevice device;
   eval("new Material(CubeA); new Material(CubeB);");
   // Holding a counted reference keeps the first cube alive after the shared one is released. Its
   // address therefore cannot be reused, which makes the later comparison of pointers meaningful.
   GFXCubemapRef first = material("CubeA")->normalizeCubemap();
   ASSERT_NE(first.get(), nullptr);
   EXPECT_EQ(material("CubeB")->normalizeCubemap(), first.get());
   // Any material's removal lets the shared cube go; the next request builds a new one.
   eval("CubeB.delete();");
   GFXCubemap* second = material("CubeA")->normalizeCubemap();
   ASSERT_NE(second, nullptr);
   EXPECT_NE(second, first.get());
   EXPECT_EQ(material("CubeA")->normalizeCubemap(), second);
   first = nullptr;
   // The last one goes before the device does.
   eval("CubeA.delete();");
}

TEST_F(MaterialDefinitionTest, AnimationAdvancesOncePerClockStepAndWrapsKeepingTheSign)
{
   // After 0.5 s at speed 3 the offset is 1.5 times the direction, (-1.5, 0.75), which wraps to
   // (-0.5, 0.75). Rotation is 10 * 0.5 = 5, and the wave is 1.5 * 0.5 = 0.75.
   eval("new Material(Scroller) { scrollDir[0] = \"-1 0.5\"; scrollSpeed[0] = 3; rotSpeed[0] = 10; "
        "waveFreq[0] = 1.5; sequenceFramePerSec[0] = 2; sequenceSegmentSize[0] = 0.25; };");
   Material* scroller = material("Scroller");

   Sim::advanceTime(500);
   manager().updateTime();
   scroller->updateTimeBasedParams();
   // The repeated call in the same clock step must change nothing; if it advanced again, rotation
   // would reach 10 before wrapping instead of 5.
   scroller->updateTimeBasedParams();
   // A reference, so the checks after the second step see the updated values without fetching the
   // state again.
   const Material::StageAnimation& state = scroller->stageAnimation(0);
   EXPECT_NEAR(state.scrollOffset.x, -0.5f, 1e-5f); // -1.5 keeps its sign when wrapped
   EXPECT_NEAR(state.scrollOffset.y, 0.75f, 1e-5f);
   EXPECT_NEAR(state.rotPos, 5.0f, 1e-5f);
   EXPECT_NEAR(state.wavePos, 0.75f, 1e-5f);
   EXPECT_NEAR(state.seqTime, 0.5f, 1e-5f); // period 1 / (2 * 0.25) = 2

   Sim::advanceTime(500);
   manager().updateTime();
   scroller->updateTimeBasedParams();
   // The second step adds another -1.5 to -0.5, and -2 wraps to 0. Rotation reaches 10 and wraps
   // at a full turn of 2 pi, leaving about 3.717; the wave goes from 0.75 to 1.5 and wraps to 0.5.
   EXPECT_NEAR(state.scrollOffset.x, 0.0f, 1e-5f);
   EXPECT_NEAR(state.rotPos, 10.0f - 6.2831855f, 1e-4f);
   EXPECT_NEAR(state.wavePos, 0.5f, 1e-5f);
   EXPECT_NEAR(manager().totalTime(), 1.0f, 1e-6f);
}

TEST_F(MaterialDefinitionTest, ResettingTheAnimationRestartsEveryStageAtTheManagersTime)
{
   eval("new Material(Restarted) { scrollDir[0] = \"1 1\"; scrollSpeed[0] = 0.25; rotSpeed[0] = 1; "
        "waveFreq[3] = 0.5; scrollDir[3] = \"0 1\"; scrollSpeed[3] = 0.5; sequenceFramePerSec[0] = 1; };");
   Material* restarted = material("Restarted");
   Sim::advanceTime(500);
   manager().updateTime();
   restarted->updateTimeBasedParams();
   // Proves that stage 3 has moved, by 0.5 * 0.5 = 0.25, so that the zeros after the restart mean
   // something.
   ASSERT_NE(restarted->stageAnimation(3).wavePos, 0.0f);

   // The clock steps on before the restart, which the material has not seen yet.
   Sim::advanceTime(250);
   manager().updateTime();
   // The manager stands at 750 ms while the material was last updated at 500 ms. The restart skips
   // those 250 ms, which is why the sequence time stays at 0.5.
   restarted->resetAnimationTime();
   for (U32 stage : {0u, 3u})
   {
      const Material::StageAnimation& state = restarted->stageAnimation(stage);
      EXPECT_EQ(state.scrollOffset.x, 0.0f) << stage;
      EXPECT_EQ(state.scrollOffset.y, 0.0f) << stage;
      EXPECT_EQ(state.rotPos, 0.0f) << stage;
      EXPECT_EQ(state.wavePos, 0.0f) << stage;
   }
   // The sequence clock runs on; only the texture motion restarts.
   EXPECT_NEAR(restarted->stageAnimation(0).seqTime, 0.5f, 1e-6f);
   // The restart counts as this step's update: the same step does not move the stages again.
   EXPECT_EQ(restarted->lastUpdateTime(), manager().lastUpdateTime());
   // Had the restart kept the old update time, this call would add the pending 0.25 s and turn
   // stage 0 by 0.25 at speed 1.
   restarted->updateTimeBasedParams();
   EXPECT_EQ(restarted->stageAnimation(0).rotPos, 0.0f);
}

TEST_F(MaterialDefinitionTest, ASequenceWithoutSegmentSizeKeepsCounting)
{
   // With a segment size of 0 the period 1 / (rate * size) would divide by zero, so no wrapping
   // applies. The value is elapsed seconds, 0.25, not the one frame that passes at four per
   // second.
   eval("new Material(Seq) { sequenceFramePerSec[0] = 4; };");
   Sim::advanceTime(250);
   manager().updateTime();
   material("Seq")->updateTimeBasedParams();
   EXPECT_NEAR(material("Seq")->stageAnimation(0).seqTime, 0.25f, 1e-6f);
}

TEST_F(MaterialDefinitionTest, TheScriptFolderIsKeptForTextureNames)
{
   // The variable has to be set before the material is created and registered, as the folder is
   // taken from it along the way.
   Con::writeVariable("$Con::File", "game:/art/shapes/materials.cs");
   Material* located = new Material;
   ASSERT_TRUE(located->registerWithSimNamed("Located"));
   // Cleared before the path is read, which shows that the material keeps its own value, and so
   // that later materials do not pick up this folder.
   Con::writeVariable("$Con::File", "");
   EXPECT_EQ(std::string(located->scriptPath().chars()), "game:/art/shapes/");
   // Outside every group the simulation's shut-down would leave it.
   located->deleteObject();
}

TEST_F(MaterialDefinitionTest, TheEnumerationsDescribeThemselvesAndEachValue)
{
   struct Case
   {
      const char* type;
      EngineTypeKind kind;
      const char* doc;
      std::vector<std::pair<const char*, const char*>> values;
   };
   // Names and descriptions are compared exactly and in table order, including trailing line
   // breaks, so rewording or reordering an enumeration's documentation means changing this table
   // too.
   const Case cases[] = {
       {"MaterialAnimType",
        EngineTypeKindBitfield,
        "The type of animation effect to apply to this material.\n@ingroup GFX\n\n",
        {{"Scroll", "Scroll the material along the X/Y axis.\n"},
         {"Rotate", "Rotate the material around a point.\n"},
         {"Wave", "Warps the material with an animation using Sin, Triangle or Square mathematics.\n"},
         {"Scale", "Scales the material larger and smaller with a pulsing effect.\n"},
         {"Sequence", "Enables the material to have multiple frames of animation in its imagemap.\n"}}},
       {"MaterialBlendOp",
        EngineTypeKindEnum,
        "The type of graphical blending operation to apply to this material\n@ingroup GFX\n\n",
        {{"None", "Disable blending for this material."},
         {"Mul", "Multiplicative blending."},
         {"Add", "Adds the color of the material to the frame buffer with full alpha for each pixel."},
         {"AddAlpha", "The color is modulated by the alpha channel before being added to the frame buffer."},
         {"Sub",
          "Subtractive Blending. Reverses the color model, causing dark colors to have a stronger visual "
          "effect."},
         {"LerpAlpha",
          "Linearly interpolates between Material color and frame buffer color based on alpha."}}},
       {"MaterialWaveType",
        EngineTypeKindEnum,
        "When using the Wave material animation, one of these Wave Types will be used to determine the type "
        "of "
        "wave to display.\n@ingroup GFX\n",
        {{"Sin", "Warps the material along a curved Sin Wave."},
         {"Triangle", "Warps the material along a sharp Triangle Wave."},
         {"Square",
          "Warps the material along a wave which transitions between two opposite states. As a Square "
          "Wave, the transition is quick and sudden."},
         {"Pulse", "Warps the material along a line which increases linearly before wrapping."}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.type);
      const EngineTypeInfo* type = EngineTypeInfo::findTypeNamed(c.type);
      ASSERT_NE(type, nullptr);
      EXPECT_EQ(type->typeKind(), c.kind);
      EXPECT_STREQ(type->docString(), c.doc);
      const EngineEnumTable* table = type->enumTable();
      ASSERT_NE(table, nullptr);
      // Fatal on a mismatch, so the loop below cannot index past the end of either list.
      ASSERT_EQ(table->count, c.values.size());
      for (U32 i = 0; i < table->count; i++)
      {
         EXPECT_STREQ(table->values[i].name, c.values[i].first);
         EXPECT_STREQ(table->values[i].docString, c.values[i].second);
      }
   }
}

TEST_F(MaterialDefinitionTest, SRGBListsAndTheDefinedObjectDump)
{
   // The match is on ".srgb" anywhere in the texture name: "art/mask.srgb.png" is listed and
   // "art/plain" is not. The mask sits in stage 0 and the layer in stage 1, so the mask comes out
   // first.
   eval("new Material(SolidSRGB) { diffuseMap[0] = \"art/a.srgb\"; emissionMap[0] = \"art/plain\"; "
        "almMapMask[0] = \"art/mask.srgb.png\"; almMap1[1] = \"art/layer.srgb\"; };"
        "new Material(SeeThroughSRGB) { translucent = true; emissionMap[0] = \"art/glow.srgb\"; };");
   auto listed = [&](const char* function)
   {
      // Emptying the capture first limits the result to what this one function prints. The filter
      // then keeps lines holding "SRGB]", the end of this test's bracketed material names.
      mCapture.clear();
      eval((std::string(function) + "();").c_str());
      std::vector<std::string> lines;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text.find("SRGB]") != std::string::npos)
            lines.push_back(line.text);
      return lines;
   };
   // Stage by stage; within a stage diffuse, emission, ALM 1, ALM 2, then the mask.
   EXPECT_EQ(listed("listSolidMaterialsWithSRGB"),
             (std::vector<std::string>{"Mat[SolidSRGB] has srgb art/a.srgb",
                                       "Mat[SolidSRGB] has srgb art/mask.srgb.png",
                                       "Mat[SolidSRGB] has srgb art/layer.srgb"}));
   EXPECT_EQ(listed("listTranslucentMaterialsWithSRGB"),
             std::vector<std::string>{"Mat[SeeThroughSRGB] has srgb art/glow.srgb"});

   // "[index]class:id  file:line"; an object made by evaluated text has no file, and line 1.
   mCapture.clear();
   eval("dumpDefinedObjects();");
   // The object's id is fetched from script and built into the pattern, while the index stays open
   // because it depends on what else exists. The missing file name leaves two spaces directly
   // before ":1".
   const std::regex dumped("\\[[0-9]+\\]Material:" + eval("return SolidSRGB.getId();") + "  :1");
   bool found = false;
   // The dump may list other objects too, so one line matching from start to end is enough.
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      found = found || std::regex_match(line.text, dumped);
   EXPECT_TRUE(found);
}
