// Nine-part and three-part images drawn on OpenGL through the canvas (SDL's offscreen driver): a
// probe control draws one image into its rectangle, and the frame read back shows which piece (each
// piece has its own colour, the edges and the centre patterns of their own) lands on which pixel.
// Pictures are made with ImageMagick and cut along the separator colour, or taken from an atlas
// index the test writes.

#include "gui/utility/ninePart.h"

#include "gui/core/guiControlProfile.h"
#include "gui/guiBarAtlas.h"
#include "gui/guiPixelFixture.h"
#include "gui/utility/transition.h"

#include <fstream>
#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;
using GuiTest::cellColor;
using GuiTest::PixelCheck;

using GuiTest::rgb;

const Rgb kBackdrop{0, 0, 0};
// The top edge's inner columns: three of A, then three of B.
const ColorI kEdgeA(10, 200, 10, 255), kEdgeB(200, 10, 200, 255);
// The centre's inner 6 x 6: its top-left 3 x 3 in P, the rest in Q.
const ColorI kCentreP(250, 250, 0, 255), kCentreQ(0, 250, 250, 255);

/// Draws one image into its rectangle, straight or through its transition.
class NinePartProbe : public GuiControl
{
public:
   String image;
   bool stretch = false;
   bool viaTransition = false;
   S32 alphaTime = -1;
   RectI drawn;

   void onRender(const Point2I& offset, const RectI& updateRect) override
   {
      // The base draws nothing for a plain profile but keeps the transition's time.
      GuiControl::onRender(offset, updateRect);
      NinePart* part = NinePart::find(image.chars());
      drawn = RectI(offset, mExtent);
      if (viaTransition && currentTransition())
         currentTransition()->renderNinePart(this, part, drawn, RectI(), stretch, alphaTime, 1.0f, false);
      else
         part->render(mProfile, drawn, RectI(), stretch, 1.0f, false);
   }
};

class NinePartGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      eval("new GuiControlProfile(ProbeProfile) { border = 0; };"
           "new GuiControlProfile(InsetProfile) { border = 0; ninePart1Offset = \"4 4\"; };");
   }
   void afterCanvas() override
   {
      show("");
      probe = new NinePartProbe();
      probe->registerWithSim();
      probe->setProfile(named<GuiControlProfile>("ProbeProfile"));
      named("Screen")->addObject(probe);
   }
   void TearDown() override
   {
      NinePart::clearCache();
      GuiTest::GuiPixelFixture::TearDown();
   }

   /// Three columns and three rows of 8 x 8 pieces; the top edge and the centre carry patterns.
   GuiTest::PiecePicture framePicture()
   {
      GuiTest::PiecePicture picture = GuiTest::piecePicture({8, 8, 8}, {8, 8, 8});
      const RectI top = picture.pieces[2], centre = picture.pieces[8];
      GuiTest::fillRect(picture.args, RectI(top.point.x + 1, top.point.y, 3, 8), kEdgeA);
      GuiTest::fillRect(picture.args, RectI(top.point.x + 4, top.point.y, 3, 8), kEdgeB);
      GuiTest::fillRect(picture.args, RectI(centre.point.x + 1, centre.point.y + 1, 6, 6), kCentreQ);
      GuiTest::fillRect(picture.args, RectI(centre.point.x + 1, centre.point.y + 1, 3, 3), kCentreP);
      return picture;
   }
   void place(const char* image, S32 x, S32 y, S32 w, S32 h, bool stretch = false)
   {
      probe->image = image;
      probe->stretch = stretch;
      probe->resize(Point2I(x, y), Point2I(w, h));
   }
   NinePartProbe* probe = nullptr;
};
} // namespace

TEST_F(NinePartGLTest, CornersAndEdgesLandOnTheirPixelsAtEverySize)
{
   writeImage("art/frame.png", framePicture().args);
   const struct
   {
      S32 w, h;
   } sizes[] = {{22, 22}, {40, 30}, {100, 60}};
   for (const auto& size : sizes)
   {
      const S32 X = 100, Y = 100, W = size.w, H = size.h;
      place("art/frame", X, Y, W, H, true);
      expect({{X, Y, rgb(cellColor(0)), "top-left corner"},
              {X + 7, Y + 7, rgb(cellColor(0)), "top-left corner's last pixel"},
              {X + W - 1, Y, rgb(cellColor(1)), "top-right corner"},
              {X + W - 8, Y + 7, rgb(cellColor(1)), "top-right corner's first column"},
              {X, Y + H - 1, rgb(cellColor(5)), "bottom-left corner"},
              {X + W - 1, Y + H - 1, rgb(cellColor(7)), "bottom-right corner"},
              {X + 3, Y + H / 2, rgb(cellColor(3)), "left edge"},
              {X + W - 4, Y + H / 2, rgb(cellColor(4)), "right edge"},
              {X + W / 2, Y + H - 4, rgb(cellColor(6)), "bottom edge"},
              {X - 1, Y, kBackdrop, "left of the image"},
              {X + W, Y + H - 1, kBackdrop, "right of the image"}},
             std::to_string(W) + " x " + std::to_string(H) + ": ");
   }
}

TEST_F(NinePartGLTest, TheTopEdgeIsCutWhenNarrowAndStretchedWhenWide)
{
   writeImage("art/frame.png", framePicture().args);
   const Rgb A = rgb(kEdgeA), B = rgb(kEdgeB);
   const S32 X = 100, Y = 100;
   // A span of 4 shows the first four inner columns unscaled: A A A B.
   place("art/frame", X, Y, 16 + 4, 30, true);
   expect({{X + 8, Y + 2, A, "first"}, {X + 10, Y + 2, A, "third"}, {X + 11, Y + 2, B, "fourth"}}, "cut: ");
   // A span of 12 stretches the six inner columns to two pixels each.
   place("art/frame", X, Y, 16 + 12, 30, true);
   expect({{X + 8, Y + 2, A, "first"},
           {X + 13, Y + 2, A, "sixth"},
           {X + 14, Y + 2, B, "seventh"},
           {X + 19, Y + 2, B, "last"}},
          "stretched: ");
   // Narrower than both top corners: no top edge; the left and right edges still draw.
   place("art/frame", X, Y, 12, 30, true);
   expect(
       {{X + 3, Y + 15, rgb(cellColor(3)), "left edge"}, {X + 11, Y + 15, rgb(cellColor(4)), "right edge"}},
       "narrow: ");
}

TEST_F(NinePartGLTest, TheCentreTilesFromItsCornerAndCutsTheLastRowAndColumn)
{
   writeImage("art/frame.png", framePicture().args);
   const Rgb P = rgb(kCentreP), Q = rgb(kCentreQ);
   // The inner rectangle is 15 x 8: tiles of 6 x 6 at x 0, 6, 12 (cut to 3) and y 0, 6 (cut to 2).
   const S32 IX = 108, IY = 108;
   place("art/frame", 100, 100, 16 + 15, 16 + 8);
   expect({{IX, IY, P, "first tile"},
           {IX + 3, IY, Q, "first tile, right half"},
           {IX + 6, IY + 1, P, "second tile"},
           {IX + 12, IY, P, "cut tile"},
           {IX + 14, IY + 2, P, "cut tile's last column"},
           {IX + 5, IY + 5, Q, "first tile's last pixel"},
           {IX, IY + 6, P, "second row"},
           {IX + 14, IY + 7, P, "last pixel"},
           {IX + 4, IY + 7, Q, "second row, right half"}},
          "tiled: ");
   // Stretched, the 6 x 6 source covers the whole inner rectangle once.
   place("art/frame", 100, 100, 16 + 15, 16 + 8, true);
   expect({{IX + 6, IY + 1, P, "left half"},
           {IX + 8, IY + 1, Q, "right half"},
           {IX + 1, IY + 5, Q, "lower half"}},
          "stretched: ");
}

TEST_F(NinePartGLTest, AProfileOffsetInsetsTheCentreWhateverThePieces)
{
   // Thin pieces: corners and edges 2 pixels, the centre 8 x 8.
   writeImage("art/thin.png", GuiTest::ninePartPicture(2, 8).args);
   const Rgb centre = rgb(cellColor(8));
   place("art/thin", 100, 100, 40, 40, true);
   expect({{102, 120, centre, "from the edge pieces"}}, "no offset: ");
   probe->setProfile(named<GuiControlProfile>("InsetProfile"));
   expect({{103, 120, kBackdrop, "between the edge and the inset"},
           {104, 120, centre, "inset by 4"},
           {135, 120, centre, "inset by 4 on the right"},
           {136, 120, kBackdrop, "right of the inset"},
           {101, 120, rgb(cellColor(3)), "the left edge"}},
          "offset 4 4: ");
}

TEST_F(NinePartGLTest, ThreePiecesDrawAsABarAtFullOpacity)
{
   writeImage("art/bar.png", GuiTest::piecePicture({6, 10, 6}, {8}).args);
   NinePart* bar = NinePart::find("art/bar");
   ASSERT_TRUE(bar->isThreePart());
   place("art/bar", 100, 100, 60, 20);
   expect({{100, 100, rgb(cellColor(0)), "left cap"},
           {159, 107, rgb(cellColor(1)), "right cap"},
           {130, 104, rgb(cellColor(2)), "middle stretched"},
           {130, 108, kBackdrop, "below the bar's height"}},
          "bar: ");
}

TEST_F(NinePartGLTest, ImagesOutsideTheDataModelDrawNothingOrAStretchedCentre)
{
   // Four pieces, not three, and not nine: nothing is drawn.
   writeImage("art/four.png", GuiTest::piecePicture({6, 6}, {6, 6}).args);
   // Corners and edges of 4, a centre of 2 x 2 without inner source: the whole piece is stretched.
   GuiTest::PiecePicture dot = GuiTest::ninePartPicture(4, 4);
   dot.args.resize(dot.args.size() - 4);
   GuiTest::fillRect(dot.args, RectI(dot.pieces[8].point, Point2I(2, 2)), cellColor(8));
   writeImage("art/dot.png", dot.args);
   place("art/four", 100, 100, 40, 40);
   expect({{100, 100, kBackdrop, "corner"}, {120, 120, kBackdrop, "middle"}}, "four pieces: ");
   EXPECT_EQ(NinePart::find("art/four")->rects().size(), 4u);
   place("art/dot", 100, 100, 40, 40);
   expect({{120, 120, rgb(cellColor(8)), "centre"}, {100, 100, rgb(cellColor(0)), "corner"}},
          "two-pixel centre: ");
   // An inner rectangle without area gets no centre, and the frame still draws.
   place("art/dot", 100, 100, 8, 8);
   expect({{100, 100, rgb(cellColor(0)), "corner"}, {107, 107, rgb(cellColor(7)), "last corner"}},
          "no inner area: ");
   // A missing file gives an image without pieces that draws nothing.
   place("art/missing", 100, 100, 40, 40);
   expect({{100, 100, kBackdrop, "corner"}}, "missing: ");
   EXPECT_TRUE(NinePart::find("art/missing")->rects().empty());
}

TEST_F(NinePartGLTest, ATransitionMovesScalesAndHidesTheImage)
{
   writeImage("art/frame.png", framePicture().args);
   eval("new Transition(HalfWidth) { dataString[0] = \"0.5\"; dataString[7] = \"0.25\"; };"
        "new Transition(Flat) { dataString[1] = \"0.01\"; };");
   probe->viaTransition = true;
   probe->setNormalTransition(named<Transition>("HalfWidth"));
   place("art/frame", 100, 100, 40, 40, true);
   std::unique_ptr<GBitmap> image(frame());
   // x moves by a quarter of 40, the width halves.
   EXPECT_EQ(probe->drawn, RectI(110, 100, 20, 40));
   GuiTest::expectPixels(image.get(),
                         {{109, 100, kBackdrop, "left of the moved image"},
                          {110, 100, rgb(cellColor(0)), "moved corner"},
                          {129, 100, rgb(cellColor(1)), "right corner of the narrower image"},
                          {130, 100, kBackdrop, "right of it"}},
                         2);
   // A height below one pixel draws nothing.
   probe->setNormalTransition(named<Transition>("Flat"));
   expect({{110, 100, kBackdrop, "flat"}, {100, 100, kBackdrop, "flat corner"}}, "flat: ");
}

TEST_F(NinePartGLTest, AtlasPiecesAreUsedOnlyWhenNumberedWithoutGaps)
{
   // The atlas image: nine 8 x 8 pieces side by side, the centre solid.
   std::vector<std::string> atlasArgs = {"-size", "72x8", "xc:black"};
   for (S32 i = 0; i < 9; i++)
      GuiTest::fillRect(atlasArgs, RectI(i * 8, 0, 8, 8), cellColor(20 + i));
   writeImage("art/gui/profileBitmaps.png", atlasArgs);
   writeImage("art/frame.png", framePicture().args);
   writeImage("art/sparse.png", framePicture().args);
   {
      std::ofstream index(gameFile("art/gui/profileBitmaps.tai"));
      index << "!72\t8\n";
      for (S32 i = 0; i < 9; i++)
         index << "art/frame/" << i << "\t\t,\t0,\t" << (i == 8 ? "0D" : "2D") << ",\t" << i * 8
               << ",\t0,\t0,\t8,\t8\n";
      // Pieces 0 and 7 alone: not a numbering the image can use.
      index << "art/sparse/0\t\t,\t0,\t2D,\t0,\t0,\t0,\t8,\t8\n";
      index << "art/sparse/7\t\t,\t0,\t2D,\t56,\t0,\t0,\t8,\t8\n";
   }
   TextureAtlasCache::smEnabled = true;
   TextureAtlasCache::release();

   NinePart* packed = NinePart::find("art/frame");
   ASSERT_EQ(packed->rects().size(), 9u);
   EXPECT_TRUE(packed->hasSolidCenter());
   NinePart* sparse = NinePart::find("art/sparse");
   EXPECT_EQ(sparse->rects().size(), 9u) << "cut from its own file";
   EXPECT_FALSE(sparse->hasSolidCenter());

   // The solid centre is stretched although tiling was asked for: one colour across the inside.
   place("art/frame", 100, 100, 40, 40, false);
   expect({{100, 100, rgb(cellColor(20)), "atlas corner"},
           {110, 110, rgb(cellColor(28)), "centre"},
           {130, 130, rgb(cellColor(28)), "centre far corner"}},
          "atlas: ");
   place("art/sparse", 100, 100, 40, 40, false);
   expect({{100, 100, rgb(cellColor(0)), "own corner"}, {108, 108, rgb(kCentreP), "own centre"}}, "sparse: ");
}

TEST_F(NinePartGLTest, ProfilesNamingOneImageShareItsNinePart)
{
   writeImage("art/frame.png", framePicture().args);
   eval("new GuiControlProfile(SkinA) { ninePart1Image = \"art/frame\"; };"
        "new GuiControlProfile(SkinB) { ninePart2Image = \"art/frame\"; };");
   GuiControlProfile* a = named<GuiControlProfile>("SkinA");
   GuiControlProfile* b = named<GuiControlProfile>("SkinB");
   a->loadNinePartImages();
   b->loadNinePartImages();
   ASSERT_NE(a->ninePart(0), nullptr);
   EXPECT_EQ(a->ninePart(0), b->ninePart(1));
   EXPECT_EQ(a->ninePart(0), NinePart::find("art/frame"));
}
