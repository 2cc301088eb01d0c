// The terrain editor's drawing on OpenGL (SDL's offscreen driver) in a 128 x 128 top view: the
// selection's quads in weight and solid colours added over the frame without them, and the brush's
// outline draped on the terrain with its dots.

#include "gui/worldEditor/terrainEditor.h"

#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "terrain/terrainBlock.h"
#include "terrainEditorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{
using GLTest::Rgb;
using TerrainEditorTest::makeFile;

class CameraTerrainEditor : public TerrainEditor
{
public:
   using TerrainEditor::getCameraTransform;
   bool getCameraTransform(MatrixF* out) override
   {
      *out = MatrixF();
      // The top view stands 500 above this: the block at height 10 lies inside the far plane.
      out->setPosition(Point3F(8.0f, 8.0f, -100.0f));
      return true;
   }
};

class TerrainEditorGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      eval("new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
           "new GizmoProfile(EditGizmoProfile);");
   }
   /// A flat 16 x 16 block at height 10 seen from above, 32 units across the view (4 pixels a unit).
   CameraTerrainEditor* makeEditor()
   {
      mBlock = TerrainTest::declareBlock(mFolder, "Ground", makeFile(16, [](U32, U32) { return 10.0f; }));
      EXPECT_NE(mBlock, nullptr);
      eval("new SimGroup(MissionGroup); MissionGroup.add(Ground);");
      show("");
      auto* editor = new CameraTerrainEditor();
      editor->mGizmoProfile = named<GizmoProfile>("EditGizmoProfile");
      editor->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      editor->mRenderOrthoGrid = false;
      EXPECT_TRUE(editor->registerWithSim());
      editor->assignName("ETerrainEditor");
      named("Screen")->addObject(editor);
      editor->resize(Point2I(0, 0), Point2I(128, 128));
      editor->setDisplayType(EditTSCtrl::DisplayTypeTop);
      editor->setOrthoFOV(32.0f);
      eval("ETerrainEditor.attachTerrain();");
      mEditor = editor;
      return editor;
   }
   Point2I pixelOf(F32 x, F32 y)
   {
      Point3F screen;
      mEditor->project(Point3F(x, y, 10.0f), &screen);
      return Point2I(S32(screen.x), S32(screen.y));
   }
   static Rgb at(GBitmap* image, const Point2I& p)
   {
      const U8* c = image->getAddress(U32(p.x), U32(p.y));
      return Rgb{c[0], c[1], c[2]};
   }
   static Rgb added(const Rgb& a, const Rgb& b)
   {
      return Rgb{std::min(255, a.r + b.r), std::min(255, a.g + b.g), std::min(255, a.b + b.b)};
   }
   void addSample(S32 x, S32 y, F32 weight)
   {
      GridInfo sample;
      mEditor->getGridInfo(GridPos(x, y, mBlock), mBlock, sample);
      sample.weight = weight;
      mEditor->mDefaultSel.add(sample);
   }
   /// Whether a pixel of the 3 x 3 window around p has the colour.
   static bool near(GBitmap* image, const Point2I& p, const Rgb& colour)
   {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
            if (GuiTest::near(at(image, Point2I(p.x + dx, p.y + dy)), colour, 2))
               return true;
      return false;
   }
   void failWithImage(GBitmap* image, const std::string& what)
   {
      const std::string folder = GuiTest::FrameCompare::outputFolder();
      GuiTest::FrameCompare::writePng(image, folder + "/actual.png");
      ADD_FAILURE() << what << "; image in " << folder;
   }

   VL2Test::TempFolder mFolder;
   TerrainBlock* mBlock = nullptr;
   CameraTerrainEditor* mEditor = nullptr;
};

TEST_F(TerrainEditorGLTest, SelectionQuadsShowWeightOrSolidColours)
{
   CameraTerrainEditor* editor = makeEditor();
   ASSERT_NE(editor, nullptr);
   struct Quad
   {
      S32 x, y;
      F32 weight;
      Rgb weighted, solid;
   };
   // Weight w blends green to red; a weight outside 0..1 or not a number is red; a vertex outside
   // the grid is blue, solid or not.
   const Quad quads[] = {
       {2, 2, 0.0f, Rgb{0, 255, 0}, Rgb{0, 255, 0}},           {5, 2, 1.0f, Rgb{255, 0, 0}, Rgb{0, 255, 0}},
       {8, 2, 0.5f, Rgb{128, 128, 0}, Rgb{0, 255, 0}},         {2, 6, 3.0f, Rgb{255, 0, 0}, Rgb{0, 255, 0}},
       {8, 6, 0.25f, Rgb{64, 191, 0}, Rgb{0, 255, 0}},         {17, 10, 0.5f, Rgb{0, 0, 255}, Rgb{0, 0, 255}},
       {5, 10, std::nanf(""), Rgb{255, 0, 0}, Rgb{0, 255, 0}},
   };
   std::unique_ptr<GBitmap> plain(frame());
   for (const Quad& q : quads)
      addSample(q.x, q.y, q.weight);
   std::unique_ptr<GBitmap> weighted(frame());
   editor->mRenderSolidBrush = true;
   std::unique_ptr<GBitmap> solid(frame());
   for (const Quad& q : quads)
   {
      const Point2I p = pixelOf(F32(q.x) + 0.5f, F32(q.y) + 0.5f);
      const Rgb under = at(plain.get(), p);
      if (!GuiTest::near(at(weighted.get(), p), added(q.weighted, under), 2))
         failWithImage(weighted.get(),
                       "weight colour of (" + std::to_string(q.x) + "," + std::to_string(q.y) + ")");
      if (!GuiTest::near(at(solid.get(), p), added(q.solid, under), 2))
         failWithImage(solid.get(),
                       "solid colour of (" + std::to_string(q.x) + "," + std::to_string(q.y) + ")");
   }
   // A hidden selection is not drawn.
   editor->mSelectionHidden = true;
   std::unique_ptr<GBitmap> hidden(frame());
   const Point2I p = pixelOf(5.5f, 2.5f);
   EXPECT_TRUE(GuiTest::near(at(hidden.get(), p), at(plain.get(), p), 2));
}

TEST_F(TerrainEditorGLTest, TheBrushDrapesItsOutlineAndDrawsItsDots)
{
   CameraTerrainEditor* editor = makeEditor();
   ASSERT_NE(editor, nullptr);
   eval("ETerrainEditor.setBrushSize(5);");
   editor->getBrush()->setBlock(mBlock);
   editor->setMousePos(Point3F(8.0f, 8.0f, 10.0f));
   editor->getBrush()->setPosition(Point3F(8.0f, 8.0f, 10.0f));
   ASSERT_EQ(editor->getBrush()->size(), 25u);
   std::unique_ptr<GBitmap> image(frame());
   const Rgb magenta{255, 0, 255};
   // The centre vertex has weight 1: its dot is plain magenta.
   if (!GuiTest::near(at(image.get(), pixelOf(8.0f, 8.0f)), magenta, 2))
      failWithImage(image.get(), "centre dot");
   // The outline spans the full 5 units: edges at 5.5 and 10.5.
   const struct
   {
      F32 x, y;
      const char* what;
   } edges[] = {{5.5f, 8.0f, "low-x edge"},
                {10.5f, 8.0f, "high-x edge"},
                {8.0f, 5.5f, "low-y edge"},
                {8.0f, 10.5f, "high-y edge"}};
   for (const auto& e : edges)
      if (!near(image.get(), pixelOf(e.x, e.y), magenta))
         failWithImage(image.get(), std::string("outline, ") + e.what);

   // A weight past 1 draws an opaque dot, as 1 does (it wrapped round a byte to half opacity).
   Brush* brush = editor->getBrush();
   for (U32 i = 0; i < brush->size(); i++)
      (*brush)[i].weight = 1.5f;
   std::unique_ptr<GBitmap> heavy(frame());
   if (!GuiTest::near(at(heavy.get(), pixelOf(8.0f, 8.0f)), magenta, 2))
      failWithImage(heavy.get(), "centre dot of weight 1.5");

   // A brush whose points miss the terrain draws no outline there; without an active terrain
   // nothing of the brush is drawn.
   editor->setActiveTerrain(nullptr);
   std::unique_ptr<GBitmap> none(frame());
   EXPECT_FALSE(GuiTest::near(at(none.get(), pixelOf(8.0f, 8.0f)), magenta, 2));
}
} // namespace
