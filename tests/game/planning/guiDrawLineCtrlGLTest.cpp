// The thick-line control on OpenGL (SDL's offscreen driver): plain white lines doubled one pixel up
// or left (a diagonal counts as vertical), a texture laid along the segment (nothing for equal ends,
// the plain line once the texture name is emptied), and the shipped line shader widening the
// segment into a band about two pixels wide whose alpha falls to its edges, with the other two
// ways switched off.

#include "game/planning/guiDrawLineCtrl.h"
#include "support/testPaths.h"

#include "gui/guiPixelFixture.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
const Rgb kRed{255, 0, 0};

class GuiDrawLineCtrlGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      writeImage("art/redStripe.png", {"-size", "4x8", "xc:red"});
      eval("new GuiControlProfile(LineBackdrop) { opaque = false; border = 0; };");
   }
   /// The shipped line shader's files in the game folder and its definition from the game's scripts.
   void defineLineShader()
   {
      for (const char* stage : {"basicLineV.glsl", "basicLineP.glsl"})
      {
         const std::string target = gameFile(std::string("shaders/common/gl/") + stage);
         std::filesystem::create_directories(std::filesystem::path(target).parent_path());
         std::filesystem::copy_file(VL2Test::sourcePath("/game/shaders/common/gl/") + stage, target,
                                    std::filesystem::copy_options::overwrite_existing);
      }
      eval(("exec(\"" + VL2Test::sourcePath("/game/core/scripts/shaders.cs") + "\");").c_str());
   }
   static std::string line(const char* name, const char* start, const char* end, const char* more = "")
   {
      return std::string("new GuiDrawLineCtrl(") + name +
             ") { profile = LineBackdrop; extent = \"640 480\"; "
             "shader = \"\"; lineStart = \"" +
             start + "\"; lineEnd = \"" + end + "\"; " + more + " };";
   }
};
} // namespace

TEST_F(GuiDrawLineCtrlGLTest, PlainLinesAreDoubledUpOrLeft)
{
   show(line("Across", "10 10", "110 10", "drawThick = true;") +
        line("Down", "10 200", "10 300", "drawThick = true;") +
        line("Diagonal", "200 200", "250 250", "drawThick = true;") + line("Single", "300 100", "400 100"));
   expect({{60, 10, kWhite, "horizontal line"},
           {60, 9, kWhite, "its double, one up"},
           {60, 11, kBlack, "below the horizontal line"},
           {60, 8, kBlack, "above the double"},
           {10, 250, kWhite, "vertical line"},
           {9, 250, kWhite, "its double, one left"},
           {11, 250, kBlack, "right of the vertical line"},
           // The diagonal's double lies one left: (205, 206) is on it, (206, 205) would be one up.
           {205, 206, kWhite, "the diagonal's double, one left"},
           {206, 205, kBlack, "no double one up"},
           {350, 100, kWhite, "a single line"},
           {350, 99, kBlack, "without its double"}},
          "plain lines: ");
   for (const char* name : {"Across", "Down", "Diagonal", "Single"})
      EXPECT_FALSE(named<GuiDrawLineCtrl>(name)->hasShader()) << name;
}

TEST_F(GuiDrawLineCtrlGLTest, ATextureLiesAlongTheSegmentUntilItsNameIsEmptied)
{
   show(line("Striped", "50 300", "150 300", "texName = \"art/redStripe\";") +
        line("Dot", "400 300", "400 300", "texName = \"art/redStripe\";") +
        line("Slanted", "300 450", "400 350", "texName = \"art/redStripe\";"));
   ASSERT_TRUE(named<GuiDrawLineCtrl>("Striped")->hasTexture());
   // The 4-pixel-wide stripe turned along the horizontal segment: a red band 4 rows high.
   expect({{100, 299, kRed, "the stripe over the segment"},
           {100, 300, kRed, "the stripe's lower half"},
           {100, 303, kBlack, "below the stripe"},
           {100, 296, kBlack, "above the stripe"},
           {40, 300, kBlack, "before the segment's start"},
           {400, 300, kBlack, "equal ends draw nothing"},
           {400, 299, kBlack, "equal ends draw no stripe either"},
           // Up and to the right: the stripe runs along the segment, not across it.
           {390, 360, kRed, "the stripe along a slanted segment"},
           {310, 440, kRed, "near the slanted segment's start"},
           {380, 430, kBlack, "no stripe across the slanted segment"}},
          "texture: ");
   eval("Striped.texName = \"\";");
   EXPECT_FALSE(named<GuiDrawLineCtrl>("Striped")->hasTexture());
   expect({{100, 300, kWhite, "the plain line instead"}, {100, 299, kBlack, "no stripe any more"}},
          "texture emptied: ");
}

TEST_F(GuiDrawLineCtrlGLTest, TheLineShaderDrawsABandWhoseAlphaFallsToItsEdges)
{
   defineLineShader();
   // A diagonal band, so that pixel centres sample the whole falling profile.
   show(line("Band", "100 100", "300 300", "drawThick = true; texName = \"art/redStripe\";"));
   eval("Band.shader = \"BasicLineShader\";");
   GuiDrawLineCtrl* band = named<GuiDrawLineCtrl>("Band");
   ASSERT_TRUE(band->hasShader()) << "the shipped BasicLineShader compiles on this device";
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // Across the band at x = 200 (the centre line crosses y = 200): white at the centre, falling to
   // black about one pixel out on both sides; no red of the texture, no double of drawThick.
   const Rgb centre = at(image.get(), 200, 200);
   EXPECT_GT(centre.r, 100) << "the centre line";
   EXPECT_EQ(centre.r, centre.b) << "white, not the texture's red";
   for (S32 dy : {3, 4, -3, -4})
      EXPECT_LT(at(image.get(), 200, 200 + dy).r, 10) << "outside the band at " << dy;
   const Rgb near = at(image.get(), 200, 201);
   EXPECT_LE(near.r, centre.r) << "alpha falls away from the centre";
   // Without a shader of that name the control falls back to the plain ways.
   eval("Band.shader = \"NoSuchShader\";");
   EXPECT_FALSE(band->hasShader());
   expect({{200, 199, kRed, "the texture again without the shader"}}, "fallback: ");
}
