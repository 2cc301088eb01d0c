// The 3D view control on OpenGL (SDL's offscreen driver) through the canvas: a view with a known
// camera draws coloured quads in the world, and the frames read back show them where project says;
// the viewport's origin and its flip, also under an off-screen canvas; the field of view and view
// distance; reflection shares; the match's shared camera; the black of "gDisableTSRender"; views
// without a camera; snapshots fading on a driven wall clock; clipped overlay lines; the post
// effects' view filter and frame matrices; and a tiled screenshot of a view.

#include "gui/3d/guiTSControl.h"

#include "core/resource.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/camera.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiOffscreenCanvas.h"
#include "gui/guiPixelFixture.h"
#include "materials/matTextureTarget.h"
#include "platform/timeSource.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "scene/sceneManager.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using GLTest::Rgb;
using GuiTest::PixelCheck;

const Rgb kBlack{0, 0, 0};
const Rgb kRed{200, 40, 40};
const Rgb kBlue{30, 60, 220};
const Rgb kGreen{20, 220, 40};

ColorI colorOf(const Rgb& c)
{
   return ColorI(U8(c.r), U8(c.g), U8(c.b), 255);
}

/// A quad across the view at depth y: x from x0 to x1, z from z0 to z1.
struct WorldQuad
{
   F32 x0, x1, z0, z1;
   F32 y;
   Rgb color;
};

/// A view with a camera the test sets (at the origin looking along +y by default, 90 degrees
/// vertically) that draws its quads in the world and its lines over the scene.
class CameraView : public GuiTSCtrl
{
public:
   bool hasCamera = true;
   MatrixF camera;
   F32 fov = F32(M_PI / 2.0);
   F32 nearPlane = 1.0f;
   F32 farPlane = 100.0f;
   bool ortho = false;
   std::vector<WorldQuad> quads;
   struct Line
   {
      Point3F from, to;
      Rgb color;
   };
   std::vector<Line> lines;
   std::function<void()> duringWorld;
   S32 worldRenders = 0;

   bool queryCamera(ViewQuery* query) override
   {
      if (!hasCamera)
         return false;
      query->cameraMatrix = camera;
      query->fov = fov;
      query->nearPlane = nearPlane;
      query->farPlane = farPlane;
      query->ortho = ortho;
      return true;
   }
   void renderWorld(const RectI& updateRect) override
   {
      GuiTSCtrl::renderWorld(updateRect);
      worldRenders++;
      GFXDevice* device = GFXDevice::get();
      GFXRenderStateDesc desc;
      desc.setCulling(GFXCullNone);
      desc.setDepthTest(true, true);
      device->applyStateDesc(desc);
      for (const WorldQuad& q : quads)
      {
         ImmediatePrim::start(GFXTriangleFan, 4);
         ImmediatePrim::setColorI(colorOf(q.color));
         ImmediatePrim::addVertex3f(q.x0, q.y, q.z0);
         ImmediatePrim::addVertex3f(q.x1, q.y, q.z0);
         ImmediatePrim::addVertex3f(q.x1, q.y, q.z1);
         ImmediatePrim::addVertex3f(q.x0, q.y, q.z1);
         ImmediatePrim::finish();
      }
      if (duringWorld)
         duringWorld();
   }
   void renderOverlay(const Point2I&, const RectI&) override
   {
      for (const Line& line : lines)
         drawLine(line.from, line.to, colorOf(line.color), 2.0f);
   }
   /// Lets a test set what the last query held.
   ViewQuery& query() { return mLastViewQuery; }
};

std::vector<F32> gShares;
void recordShare(F32 share, const Point2I&, const ViewQuery&)
{
   gShares.push_back(share);
}

class GuiTSViewGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void beforeDevice() override
   {
      mClock.reset(S64(50) * 1000000000);
      Platform::setTimeSource(&mClock);
      GuiTest::GuiPixelFixture::beforeDevice();
   }
   void makeProfiles() override
   {
      eval("new GuiControlProfile(RedFill) { opaque = true; fillColor = \"255 0 0 255\"; border = 0; };");
      PostEffectManager::createGlobal();
   }
   void TearDown() override
   {
      GuiTSCtrl::setReflectionUpdate(nullptr);
      Con::writeVariable("gDisableTSRender", "0");
      SceneManager::setEditorEnabled(false);
      gCamConControllingCamera = false;
      if (mManager)
         mManager->deleteObject();
      GuiTest::GuiPixelFixture::TearDown();
      PostEffectManager::destroyGlobal();
      Platform::setTimeSource(nullptr);
   }
   /// A view named "View" on the screen at the rectangle.
   CameraView* view(const RectI& rect, GuiControl* parent = nullptr, const char* name = "View")
   {
      if (!named("Screen"))
         show("");
      CameraView* v = make<CameraView>(name, parent ? parent : named("Screen"));
      v->resize(rect.point, rect.extent);
      return v;
   }
   void setClock(S32 ms) { mClock.reset(S64(50) * 1000000000 + S64(ms) * 1000000); }
   void startMatch()
   {
      mManager = new DedavudeZozoroz();
      ASSERT_TRUE(mManager->registerWithSim());
   }

   Platform::ManualTimeSource mClock;
   DedavudeZozoroz* mManager = nullptr;
};

/// The colour of the frame at a canvas point.
Rgb pixel(GBitmap* image, S32 x, S32 y)
{
   const U8* p = image->getAddress(U32(x), U32(y));
   return Rgb{p[0], p[1], p[2]};
}
} // namespace

TEST_F(GuiTSViewGLTest, AQuadsCornersReadBackWhereProjectPutsThem)
{
   CameraView* v = view(RectI(0, 0, 640, 480));
   v->quads.push_back({-5.0f, 3.0f, -2.0f, 4.0f, 10.0f, kRed});
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);

   Point3F centre;
   EXPECT_TRUE(v->project(Point3F(0.0f, 10.0f, 0.0f), &centre));
   EXPECT_NEAR(centre.x, 320.0f, 1e-3f);
   EXPECT_NEAR(centre.y, 240.0f, 1e-3f);
   // Each corner: the pixel three in towards the quad's inside shows it, three out the backdrop.
   const struct
   {
      Point3F corner;
      S32 dx, dy;
   } corners[] = {{Point3F(-5, 10, 4), 1, 1},
                  {Point3F(3, 10, 4), -1, 1},
                  {Point3F(-5, 10, -2), 1, -1},
                  {Point3F(3, 10, -2), -1, -1}};
   std::vector<PixelCheck> checks;
   for (const auto& c : corners)
   {
      Point3F screen;
      EXPECT_TRUE(v->project(c.corner, &screen));
      const S32 x = S32(std::lround(screen.x)), y = S32(std::lround(screen.y));
      checks.push_back({x + 3 * c.dx, y + 3 * c.dy, kRed, "inside a corner"});
      checks.push_back({x - 3 * c.dx, y - 3 * c.dy, kBlack, "outside a corner"});
   }
   GuiTest::expectPixels(image.get(), checks, 2);
   // The script face answers the same.
   const std::string projected = eval("return View.project(\"0 10 0\");");
   EXPECT_EQ(projected.substr(0, 8), "320 240 ") << projected;
   Point3F world;
   EXPECT_TRUE(v->unproject(Point3F(320.0f, 240.0f, 0.5f), &world));
   EXPECT_NEAR(world.x, 0.0f, 1e-3f);
   EXPECT_NEAR(world.z, 0.0f, 1e-3f);
   EXPECT_GT(world.y, 0.0f);
   EXPECT_EQ(v->frameCount(), 1);
   EXPECT_EQ(Con::readIntVariable("$TSControl::frameCount", -1), 1);
}

TEST_F(GuiTSViewGLTest, TheViewportIsTheControlOnTheCanvasCountedFromTheBottomOnGL)
{
   show("new GuiControl(Holder) { profile = Backdrop; position = \"100 50\"; extent = \"300 200\"; };");
   CameraView* v = view(RectI(10, 20, 200, 100), named("Holder"));
   v->quads.push_back({-100.0f, 100.0f, -100.0f, 100.0f, 10.0f, kRed});
   std::unique_ptr<GBitmap> image(frame());
   // The render walk hands the control its origin on the canvas, (110, 70): the viewport starts
   // there, not a second position further on.
   EXPECT_EQ(v->computeViewportRect(Point2I(110, 70)), RectI(110, 480 - 100 - 70, 200, 100));
   EXPECT_EQ(v->lastViewportExtent(), Point2I(200, 100));
   GuiTest::expectPixels(image.get(),
                         {{111, 71, kRed, "the control's first pixel"},
                          {308, 168, kRed, "the control's last pixel"},
                          {315, 175, kBlack, "the holder past the control"},
                          {105, 65, kBlack, "the holder before the control"}},
                         2);
   // A point straight ahead projects to the control's centre in the holder's coordinates (its
   // position plus half its extent), which is where the scene draws it.
   Point3F screen;
   EXPECT_TRUE(v->project(Point3F(0.0f, 10.0f, 0.0f), &screen));
   EXPECT_NEAR(screen.x, 10.0f + 100.0f, 0.5f);
   EXPECT_NEAR(screen.y, 20.0f + 50.0f, 0.5f);
}

TEST_F(GuiTSViewGLTest, UnderAnOffscreenCanvasTheFlipCountsTheTargetsRows)
{
   show("");
   eval("new GuiOffscreenCanvas(Off) { targetSize = \"200 100\"; targetName = \"viewTexture\"; useDepth = "
        "true; "
        "};");
   GuiOffscreenCanvas* off = named<GuiOffscreenCanvas>("Off");
   ASSERT_NE(off, nullptr);
   CameraView* v = make<CameraView>("OffView", off);
   v->resize(Point2I(0, 0), Point2I(200, 100));
   // The upper half of the view.
   v->quads.push_back({-100.0f, 100.0f, 0.0f, 100.0f, 10.0f, kGreen});
   std::unique_ptr<GBitmap> discard(frame());
   EXPECT_EQ(v->worldRenders, 1);
   GFXTextureObject* colour = NamedTexTarget::findByName("viewTexture")->getTexture(0);
   ASSERT_NE(colour, nullptr);
   GBitmap bitmap(colour->getWidth(), colour->getHeight(), false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(colour->readIntoBitmap(&bitmap));
   // Rows of a rendered texture run bottom-up.
   auto at = [&](U32 x, U32 y)
   {
      ColorI c;
      bitmap.readPixel(x, bitmap.getHeight() - 1 - y, c);
      return Rgb{c.red, c.green, c.blue};
   };
   EXPECT_TRUE(GuiTest::near(at(100, 10), kGreen, 2)) << at(100, 10).g;
   EXPECT_TRUE(GuiTest::near(at(100, 90), kBlack, 2)) << at(100, 90).g;
   off->deleteObject();
}

TEST_F(GuiTSViewGLTest, TheStereoGuiIsAnOffscreenCanvasOrNothing)
{
   CameraView* v = view(RectI(0, 0, 200, 100));
   eval("new GuiOffscreenCanvas(StereoOff) { targetSize = \"64 32\"; targetName = \"stereoTexture\"; };");
   GuiOffscreenCanvas* off = named<GuiOffscreenCanvas>("StereoOff");
   ASSERT_NE(off, nullptr);
   std::unique_ptr<GBitmap> discard(frame());
   eval("View.setStereoGui(StereoOff);");
   ASSERT_NE(off->colorTexture(), nullptr);
   EXPECT_EQ(v->stereoGuiTexture(), off->colorTexture());
   // A name that is no offscreen canvas clears it.
   eval("View.setStereoGui(View);");
   EXPECT_EQ(v->stereoGuiTexture(), nullptr);
   eval("View.setStereoGui(StereoOff); View.setStereoGui(NoSuchCanvas);");
   EXPECT_EQ(v->stereoGuiTexture(), nullptr);
   off->deleteObject();
}

TEST_F(GuiTSViewGLTest, AProjectedRadiusIsItsPixelsAtThatDistance)
{
   CameraView* v = view(RectI(0, 0, 640, 480));
   std::unique_ptr<GBitmap> discard(frame());
   const F32 scale = v->worldToScreenScale().y;
   ASSERT_GT(scale, 0.0f);
   EXPECT_NEAR(v->projectRadius(10.0f, 2.0f), 0.2f * scale, 1e-3f);
   // At the eye (or behind it) the distance counts as a thousandth.
   EXPECT_NEAR(v->projectRadius(0.0f, 1.0f), 1000.0f * scale, 1e-1f);
   EXPECT_NEAR(v->projectRadius(-5.0f, 1.0f), 1000.0f * scale, 1e-1f);
}

TEST_F(GuiTSViewGLTest, FieldOfViewAndViewDistance)
{
   CameraView* v = view(RectI(0, 0, 800, 600));
   std::unique_ptr<GBitmap> discard(frame());
   // Wider than tall: the vertical angle decides.
   EXPECT_NEAR(v->calculateViewDistance(10.0f), 10.0f, 1e-4f);
   EXPECT_NEAR(F32(std::atof(eval("return View.calculateViewDistance(10);").c_str())), 10.0f, 1e-4f);
   // Taller than wide: the horizontal angle decides.
   v->resize(Point2I(0, 0), Point2I(300, 600));
   EXPECT_NEAR(v->calculateViewDistance(10.0f), 10.0f / 0.5f, 1e-3f);
   // Side by side the view counts half its width.
   v->resize(Point2I(0, 0), Point2I(1200, 600));
   eval("View.renderStyle = \"stereo side by side\";");
   EXPECT_EQ(v->renderStyle(), RenderStyleStereoSideBySide);
   EXPECT_NEAR(v->calculateViewDistance(10.0f), 10.0f, 1e-4f);
   // No height: no distance and no aspect, and nothing renders.
   v->resize(Point2I(0, 0), Point2I(300, 0));
   EXPECT_EQ(v->calculateViewDistance(10.0f), 0.0f);
   EXPECT_EQ(v->getAspect(), 0.0f);
   const S32 renders = v->worldRenders;
   std::unique_ptr<GBitmap> again(frame());
   EXPECT_EQ(v->worldRenders, renders);

   // forceFOV replaces the camera's field of view; cameraZRot turns the camera.
   v->resize(Point2I(0, 0), Point2I(640, 480));
   eval("View.renderStyle = \"standard\"; View.forceFOV = 90;");
   v->fov = 0.3f;
   std::unique_ptr<GBitmap> forced(frame());
   EXPECT_NEAR(v->lastViewQuery().fov, F32(M_PI / 2.0), 1e-5f);
   eval("View.forceFOV = 0; View.cameraZRot = 90;");
   std::unique_ptr<GBitmap> turned(frame());
   EXPECT_NEAR(v->lastViewQuery().fov, 0.3f, 1e-6f);
   // Turned by 90 degrees about z the camera looks along -x (or +x): its forward axis leaves +y.
   EXPECT_NEAR(std::fabs(v->lastViewQuery().cameraMatrix.getColumn(1).x), 1.0f, 1e-5f);
}

TEST_F(GuiTSViewGLTest, ReflectionTimeIsSharedByPriority)
{
   GuiTSCtrl::setReflectionUpdate(recordShare);
   gShares.clear();
   CameraView* a = view(RectI(0, 0, 320, 480), nullptr, "ViewA");
   CameraView* b = view(RectI(320, 0, 320, 480), nullptr, "ViewB");
   eval("ViewB.reflectPriority = 3;");
   std::unique_ptr<GBitmap> discard(frame());
   ASSERT_EQ(gShares.size(), 2u);
   EXPECT_NEAR(gShares[0], 0.25f, 1e-6f);
   EXPECT_NEAR(gShares[1], 0.75f, 1e-6f);
   // A view of priority 0 asks for nothing; a hidden view leaves the others the whole time.
   gShares.clear();
   eval("ViewA.reflectPriority = 0;");
   std::unique_ptr<GBitmap> second(frame());
   ASSERT_EQ(gShares.size(), 1u);
   EXPECT_NEAR(gShares[0], 1.0f, 1e-6f);
   EXPECT_EQ(GuiTSCtrl::awakeViews().size(), 2u);
   a->sleep();
   EXPECT_EQ(GuiTSCtrl::awakeViews().size(), 1u);
   EXPECT_EQ(GuiTSCtrl::awakeViews()[0], b);
}

TEST_F(GuiTSViewGLTest, TheMatchsSharedCameraRule)
{
   const MatrixF own(EulerAnglesF(0, 0, 0), Point3F(1, 2, 3));
   const MatrixF match(EulerAnglesF(0, 0, 0), Point3F(-4, -5, 6));
   const MatrixF untouched(EulerAnglesF(0, 0, 0), Point3F(7, 7, 7));
   struct Row
   {
      const char* what;
      bool manager, editor, disableOverride, camCon;
      Point3F rendered;
      Point3F published;
   } rows[] = {
       {"no match manager", false, false, false, false, own.getPosition(), untouched.getPosition()},
       {"the match's camera", true, false, false, false, match.getPosition(), match.getPosition()},
       {"the editor active", true, true, false, false, own.getPosition(), own.getPosition()},
       {"disableOverride", true, false, true, false, own.getPosition(), own.getPosition()},
       {"gCamConControllingCamera", true, false, false, true, own.getPosition(), own.getPosition()},
   };
   CameraView* v = view(RectI(0, 0, 640, 480));
   v->camera = own;
   for (const Row& row : rows)
   {
      if (row.manager && !mManager)
         startMatch();
      SceneManager::setEditorEnabled(row.editor);
      eval(row.disableOverride ? "View.disableOverride = true;" : "View.disableOverride = false;");
      gCamConControllingCamera = row.camCon;
      sharedViewCamera().cameraTransform = row.manager ? match : untouched;
      sharedViewCamera().ortho = false;
      std::unique_ptr<GBitmap> discard(frame());
      EXPECT_EQ(v->lastViewQuery().cameraMatrix.getPosition(), row.rendered) << row.what;
      EXPECT_EQ(sharedViewCamera().cameraTransform.getPosition(), row.published) << row.what;
   }
   // Without a manager nothing is published; with one the frustum and viewport are.
   EXPECT_EQ(sharedViewCamera().viewport, RectI(0, 0, 640, 480));

   // An orthographic shared camera makes the field of view the height it sees at its height z.
   SceneManager::setEditorEnabled(false);
   eval("View.disableOverride = false;");
   gCamConControllingCamera = false;
   sharedViewCamera().cameraTransform = match;
   sharedViewCamera().ortho = true;
   std::unique_ptr<GBitmap> ortho(frame());
   EXPECT_TRUE(v->lastViewQuery().ortho);
   EXPECT_NEAR(v->lastViewQuery().fov, 2.0f * 6.0f * std::tan(F32(M_PI / 4.0)), 1e-4f);
   EXPECT_NEAR(v->lastOrthoHeight(), 2.0f * v->lastViewQuery().fov, 1e-3f);
   sharedViewCamera().ortho = false;
}

TEST_F(GuiTSViewGLTest, DisabledRenderingIsBlackWithoutChildrenAndAViewWithoutCameraDrawsItsChildren)
{
   CameraView* v = view(RectI(0, 0, 640, 480));
   v->quads.push_back({-100.0f, 100.0f, -100.0f, 100.0f, 10.0f, kBlue});
   eval("new GuiControl(Child) { profile = RedFill; position = \"100 100\"; extent = \"50 50\"; };"
        "View.add(Child);");
   expect({{320, 240, kBlue, "the scene"}, {120, 120, Rgb{255, 0, 0}, "the child over it"}}, "drawn: ");

   Con::writeVariable("gDisableTSRender", "1");
   const S32 renders = v->worldRenders;
   expect({{320, 240, kBlack, "no scene"}, {120, 120, kBlack, "no child"}}, "disabled: ");
   EXPECT_EQ(v->worldRenders, renders);
   Con::writeVariable("gDisableTSRender", "0");

   v->hasCamera = false;
   const S32 frames = v->frameCount();
   expect({{320, 240, kBlack, "no scene"}, {120, 120, Rgb{255, 0, 0}, "the child"}}, "no camera: ");
   EXPECT_EQ(v->frameCount(), frames + 1);
   EXPECT_EQ(Con::readIntVariable("$TSControl::frameCount", -1), frames + 1);

   // Side by side, the children stay off the view.
   v->hasCamera = true;
   eval("View.renderStyle = \"stereo side by side\";");
   expect({{120, 120, kBlue, "the scene without its child"}}, "side by side: ");
}

TEST_F(GuiTSViewGLTest, ASnapshotFadesOnTheWallClock)
{
   CameraView* v = view(RectI(0, 0, 640, 480));
   // Red in the upper half, over blue: the snapshot keeps which way is up.
   v->quads.push_back({-100.0f, 100.0f, 0.0f, 100.0f, 9.0f, kRed});
   v->quads.push_back({-100.0f, 100.0f, -100.0f, 100.0f, 10.0f, kBlue});
   setClock(0);
   eval("View.FXTakeSnapshot();");
   std::unique_ptr<GBitmap> first(frame());
   ASSERT_NE(v->snapshotTexture(), nullptr);
   EXPECT_EQ(v->snapshotTexture()->getWidth(), 640u);

   // The live scene turns all blue; the snapshot lies over it, fading out over 500 ms.
   v->quads.erase(v->quads.begin());
   eval("View.FXFadeSnapshot(500);");
   auto mix = [](double alpha)
   {
      return Rgb{int(std::lround(kRed.r * alpha + kBlue.r * (1 - alpha))),
                 int(std::lround(kRed.g * alpha + kBlue.g * (1 - alpha))),
                 int(std::lround(kRed.b * alpha + kBlue.b * (1 - alpha)))};
   };
   for (S32 ms : {0, 250, 500})
   {
      setClock(ms);
      const double alpha = std::max(0.0, 1.0 - ms / 500.0);
      expect({{320, 100, mix(alpha), "the snapshot's upper half"}, {320, 400, kBlue, "its lower half"}},
             std::to_string(ms) + " ms: ");
   }
   EXPECT_FALSE(v->isSnapshotShowing());

   // -1 holds it at full opacity whatever the time; 0 hides it at once.
   eval("View.FXFadeSnapshot(-1);");
   setClock(5000);
   expect({{320, 100, kRed, "held"}}, "held: ");
   setClock(90000);
   expect({{320, 100, kRed, "still held"}}, "held later: ");
   eval("View.FXFadeSnapshot(0);");
   EXPECT_FALSE(v->isSnapshotShowing());
   expect({{320, 100, kBlue, "no snapshot"}}, "zero: ");
   eval("View.FXShowSnapshot();");
   expect({{320, 100, kRed, "shown"}}, "shown: ");
}

TEST_F(GuiTSViewGLTest, LinesAreCutAtTheFrustumAndClampedToTheView)
{
   CameraView* v = view(RectI(0, 0, 640, 480));
   // Behind the camera: nothing.
   v->lines.push_back({Point3F(-1, -5, 0), Point3F(1, -5, 0), kGreen});
   std::unique_ptr<GBitmap> behind(frame());
   U32 green = 0;
   for (U32 y = 0; y < 480; y += 2)
      for (U32 x = 0; x < 640; x += 2)
         if (GuiTest::near(pixel(behind.get(), S32(x), S32(y)), kGreen, 2))
            green++;
   EXPECT_EQ(green, 0u);

   // From far left of the view to its centre line at depth 10: cut at the left plane, it starts at
   // the view's left edge.
   v->lines.clear();
   v->lines.push_back({Point3F(-100, 10, 0), Point3F(0, 10, 0), kGreen});
   expect({{1, 240, kGreen, "the cut end at the left edge"},
           {160, 239, kGreen, "the middle"},
           {318, 240, kGreen, "the end at the centre"},
           {330, 240, kBlack, "past the end"},
           {160, 236, kBlack, "beside it"}},
          "cut: ");
   // Partly behind the camera: cut at the near plane, the rest drawn.
   v->lines.clear();
   v->lines.push_back({Point3F(0, -10, -3), Point3F(0, 10, -3), kGreen});
   Point3F end;
   v->project(Point3F(0, 10, -3), &end);
   expect({{320, S32(end.y) + 5, kGreen, "the near part"}}, "near: ");
}

TEST_F(GuiTSViewGLTest, PostEffectsRunForTheViewsRenderTypesAndGetItsMatrices)
{
   eval("$ran = 0; new PostEffect(ViewFx) { renderTime = \"PFXManual\"; sceneTargetTypes = 2; };"
        "function ViewFx::preProcess(%this) { $ran++; }");
   PostEffect* effect = named<PostEffect>("ViewFx");
   ASSERT_NE(effect, nullptr);
   CameraView* v = view(RectI(0, 0, 640, 480));
   v->camera = MatrixF(EulerAnglesF(0.2f, 0, 0.4f), Point3F(1, -2, 3));
   v->duringWorld = [&]
   {
      GFXTexHandle texture;
      effect->runEffect(nullptr, texture);
   };
   std::unique_ptr<GBitmap> first(frame());
   EXPECT_EQ(Con::readIntVariable("$ran", -1), 0) << "render type 1";
   eval("View.targetRenderType = 2;");
   std::unique_ptr<GBitmap> second(frame());
   EXPECT_EQ(Con::readIntVariable("$ran", -1), 1) << "render type 2";
   eval("View.targetRenderType = 3;");
   std::unique_ptr<GBitmap> third(frame());
   EXPECT_EQ(Con::readIntVariable("$ran", -1), 2) << "render types 1 and 2";
   // Outside every view's render the filter is off.
   EXPECT_EQ(GFXRenderView::current(), nullptr);
   GFXTexHandle texture;
   effect->runEffect(nullptr, texture);
   EXPECT_EQ(Con::readIntVariable("$ran", -1), 3);

   const PostEffectManager::FrameState& state = PostEffectManager::get()->getFrameState();
   MatrixF world = v->camera;
   world.inverse();
   for (U32 i = 0; i < 16; i++)
   {
      EXPECT_FLOAT_EQ(state.worldToCamera[i], v->lastWorldMatrix()[i]);
      EXPECT_NEAR(state.worldToCamera[i], world[i], 1e-5f);
      EXPECT_FLOAT_EQ(state.cameraToScreen[i], v->lastProjection()[i]);
   }
}

TEST_F(GuiTSViewGLTest, ATiledScreenshotOfAViewIsTheViewAtTwiceTheSize)
{
   CameraView* v = view(RectI(0, 0, 640, 480));
   v->quads.push_back({-8.0f, 0.0f, -3.0f, 5.0f, 10.0f, kRed});
   v->quads.push_back({0.0f, 6.0f, -6.0f, 2.0f, 10.0f, kGreen});
   std::unique_ptr<GBitmap> shown(frame());
   std::filesystem::create_directories(gameFile("shots"));
   eval("screenShot(\"shots/tiled\", \"PNG\", 2, 0);");
   canvas->repaint(0);
   Resource<GBitmap> saved = GBitmap::load(Korvex::Path("shots/tiled.png"));
   ASSERT_TRUE(saved.getPointer());
   GBitmap* tiled = saved.getPointer();
   ASSERT_EQ(tiled->getWidth(), 1280u);
   ASSERT_EQ(tiled->getHeight(), 960u);
   // Every 5th pixel of the view at twice the size: what the single frame shows at half the
   // coordinates, away from the quads' edges (where the finer image may differ by a pixel).
   U32 compared = 0, differing = 0;
   for (U32 y = 0; y < 960; y += 5)
      for (U32 x = 0; x < 1280; x += 5)
      {
         const Rgb single = pixel(shown.get(), S32(x / 2), S32(y / 2));
         bool edge = false;
         for (S32 dy = -2; dy <= 2 && !edge; dy++)
            for (S32 dx = -2; dx <= 2 && !edge; dx++)
            {
               const S32 nx = std::clamp(S32(x / 2) + dx, 0, 639), ny = std::clamp(S32(y / 2) + dy, 0, 479);
               edge = !GuiTest::near(pixel(shown.get(), nx, ny), single, 2);
            }
         if (edge)
            continue;
         ColorI c;
         tiled->readPixel(x, y, c);
         compared++;
         if (!GuiTest::near(Rgb{c.red, c.green, c.blue}, single, 2) && ++differing <= 5)
            ADD_FAILURE() << "(" << x << "," << y << "): " << int(c.red) << " " << int(c.green) << " "
                          << int(c.blue) << ", the single frame " << single.r << " " << single.g << " "
                          << single.b;
      }
   EXPECT_GT(compared, 40000u);
   EXPECT_EQ(differing, 0u);
}
