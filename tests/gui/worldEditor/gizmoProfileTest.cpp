// The gizmo profile's script surface: field defaults and their registered types, the flag
// constants, the mode and alignment names, the per-frame reset, the plane's hash colour and the
// label font.

#include "gui/worldEditor/gizmoProfile.h"

#include "gui/guiTestSupport.h"
#include "support/testSupport.h"

#include <string>

namespace GizmoProfileTests
{
// The tests create a profile through the console and then look at that one object from both sides:
// script reads check the text of its fields, while the typed pointer checks the stored values.
// Each test makes its own profile, so a changed field does not carry over to the next one.
class GizmoProfileTest : public GuiTest::GuiFixture
{
protected:
   // Creation goes through script, so the object is registered and added as a script's own would
   // be. The result is null when the profile refuses to be added, which is why callers assert on
   // it before use.
   GizmoProfile* makeProfile()
   {
      eval("new GizmoProfile(TestGizmoProfile);");
      return named<GizmoProfile>("TestGizmoProfile");
   }
};

TEST_F(GizmoProfileTest, FieldsStartAtTheirDefaults)
{
   ASSERT_NE(makeProfile(), nullptr);
   struct Case
   {
      const char* field;
      const char* expected;
   };
   // The expected values are the texts a script reads: enumerations come back as names and
   // booleans as 0 or 1. The flags field is a signed integer, so every bit set except 32 reads as
   // -33.
   const Case cases[] = {
       {"alignment", "World"},     {"mode", "Move"},
       {"snapToGrid", "0"},        {"allowSnapRotations", "1"},
       {"rotationSnap", "15"},     {"allowSnapScale", "1"},
       {"scaleSnap", "0.1"},       {"renderWhenUsed", "0"},
       {"renderInfoText", "1"},    {"renderPlane", "1"},
       {"renderPlaneHashes", "1"}, {"renderSolid", "0"},
       {"renderMoveGrid", "1"},    {"gridColor", "255 255 255 20"},
       {"planeDim", "500"},        {"gridSize", "10 10 10"},
       {"screenLength", "100"},    {"rotateScalar", "0.8"},
       {"scaleScalar", "0.8"},     {"flags", "-33"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval((std::string("return TestGizmoProfile.") + c.field + ";").c_str()), c.expected)
          << c.field;
}

TEST_F(GizmoProfileTest, FlagConstantsNameEachBit)
{
   struct Case
   {
      const char* name;
      S32 value;
   };
   // Each constant is a single bit, twice the one before it, from 1 up to 65536.
   const Case cases[] = {
       {"CanRotate", 1},           {"CanRotateX", 2},
       {"CanRotateY", 4},          {"CanRotateZ", 8},
       {"CanRotateScreen", 16},    {"CanRotateUniform", 32},
       {"CanScale", 64},           {"CanScaleX", 128},
       {"CanScaleY", 256},         {"CanScaleZ", 512},
       {"CanScaleUniform", 1024},  {"CanTranslate", 2048},
       {"CanTranslateX", 4096},    {"CanTranslateY", 8192},
       {"CanTranslateZ", 16384},   {"CanTranslateUniform", 32768},
       {"PlanarHandlesOn", 65536},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval((std::string("return $GizmoFlag::") + c.name + ";").c_str()), std::to_string(c.value))
          << c.name;
   // The defaults: every bit but the uniform rotation.
   GizmoProfile* profile = makeProfile();
   ASSERT_NE(profile, nullptr);
   // With the default of -33, a test against 32 gives zero and a test against any other listed bit
   // does not.
   for (const Case& c : cases)
      EXPECT_EQ(profile->hasFlag(U32(c.value)), c.value != 32) << c.name;
}

TEST_F(GizmoProfileTest, ModesAndAlignmentsAreSetByName)
{
   GizmoProfile* profile = makeProfile();
   ASSERT_NE(profile, nullptr);
   struct Case
   {
      const char* mode;
      S32 value;
   };
   // The lower-case "rotate" row shows that mode names are matched ignoring case.
   for (const Case& c : {Case{"None", NoneMode}, Case{"Move", MoveMode}, Case{"rotate", RotateMode},
                         Case{"Scale", ScaleMode}})
   {
      eval((std::string("TestGizmoProfile.mode = \"") + c.mode + "\";").c_str());
      EXPECT_EQ(profile->mode, c.value) << c.mode;
   }
   // Values outside the enumerations are stored as given.
   eval("TestGizmoProfile.mode = 7;");
   EXPECT_EQ(profile->mode, 7);
   eval("TestGizmoProfile.mode = 2;");
   EXPECT_EQ(profile->mode, RotateMode);
   eval("TestGizmoProfile.alignment = \"Object\";");
   EXPECT_EQ(profile->alignment, AlignObject);
   EXPECT_EQ(eval("return TestGizmoProfile.alignment;"), "Object");
   // Scripts combine the flag constants into the plain integer.
   eval("TestGizmoProfile.flags = $GizmoFlag::CanTranslate | $GizmoFlag::CanTranslateX;");
   // Both sides are compared as unsigned because the field itself is signed; here they are 2048 +
   // 4096 = 6144.
   EXPECT_EQ(U32(profile->flags), U32(GizmoProfile::CanTranslate | GizmoProfile::CanTranslateX));
}

TEST_F(GizmoProfileTest, TheFrameResetRestoresFlagsAndUniformScaling)
{
   GizmoProfile* profile = makeProfile();
   ASSERT_NE(profile, nullptr);
   // All three members are moved away from their defaults first. The mode starts as Move, so
   // finding Rotate after the reset proves that the reset leaves the mode alone.
   profile->flags = GizmoProfile::CanScale;
   profile->scaleUniformly = true;
   profile->mode = RotateMode;
   profile->restoreDefaultState();
   EXPECT_EQ(U32(profile->flags), GizmoProfile::DefaultFlags);
   EXPECT_FALSE(profile->scaleUniformly);
   EXPECT_EQ(profile->mode, RotateMode);
}

TEST_F(GizmoProfileTest, ThePlaneHashesDoubleTheGridAlphaWithWrapAround)
{
   GizmoProfile* profile = makeProfile();
   ASSERT_NE(profile, nullptr);
   struct Case
   {
      U8 alpha, expected;
   };
   // The doubled alpha is kept in eight bits: 127 gives 254, 128 gives 256 which wraps to 0, and
   // 200 gives 400 - 256 = 144.
   for (const Case& c : {Case{20, 40}, Case{127, 254}, Case{128, 0}, Case{200, 144}, Case{0, 0}})
   {
      profile->gridColor = ColorI(10, 20, 30, c.alpha);
      const ColorI hashes = profile->planeHashColor();
      EXPECT_EQ(hashes.alpha, c.expected) << int(c.alpha);
      EXPECT_EQ(hashes.red, 10);
   }
}

TEST_F(GizmoProfileTest, TheLabelFontIsLoadedWhenAdded)
{
   GizmoProfile* profile = makeProfile();
   ASSERT_NE(profile, nullptr);
   EXPECT_NE(profile->font(), nullptr);
}

TEST_F(GizmoProfileTest, WithoutItsFontTheProfileIsNotAdded)
{
   // No platform fonts and an empty cache folder: no Arial 10, and no Arial 14 to fall back to.
   VL2Test::TempFolder emptyCache;
   // Both settings are console variables that outlive this test, so they are saved here and put
   // back right after the creation, before any check.
   const std::string savedCache = Con::readVariable("$GUI::fontCacheDirectory");
   const bool savedLoad = Con::readBoolVariable("$Platform::loadFonts", true);
   Con::writeVariable("$GUI::fontCacheDirectory", emptyCache.path().c_str());
   Con::writeBoolVariable("$Platform::loadFonts", false);
   // The capture has to exist before the profile is made, because the message is logged during the
   // creation.
   VL2Test::ConsoleCapture capture;
   GizmoProfile* profile = makeProfile();
   Con::writeBoolVariable("$Platform::loadFonts", savedLoad);
   Con::writeVariable("$GUI::fontCacheDirectory", savedCache.c_str());
   EXPECT_EQ(profile, nullptr);
   EXPECT_TRUE(capture.contains("GizmoProfile::onAdd - failed to load font!"));
}
} // namespace GizmoProfileTests
