// Nine-part images: 500 rectangles a frame, each drawn from a nine-part skin by NinePart::render
// (one batch of nine textured quads a rectangle) through the canvas and the OpenGL device, beside a
// plain GL program drawing the same 4,500 textured quads from one buffer in one draw a frame (after
// the canvas's black backdrop and its screen's border, two more). They take turns; each run is 10
// frames with glFinish after each, and the medians of 5 runs are compared (goal: at most 1.5), when
// both frames have the same pixels.
//
//   ninePart          run with SDL_VIDEODRIVER=offscreen; compare runs with equal LP_NUM_THREADS

#include "plainGLFrame.h"

#include "gui/core/guiControlProfile.h"
#include "gui/utility/ninePart.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
const S32 kColumns = 25;
const S32 kRows = 20;
const S32 kWidth = 1280;
const S32 kHeight = 720;
const int kRuns = 5;
const int kFramesPerRun = 10;

RectI rectOf(S32 index)
{
   return RectI((index % kColumns) * 51 + 2, (index / kColumns) * 36 + 2, 48, 32);
}

/// A control that draws its profile's first nine-part image over its rectangle, centre stretched.
class SkinnedRect : public GuiControl
{
public:
   bool onWake() override
   {
      if (!GuiControl::onWake())
         return false;
      mProfile->loadNinePartImages();
      return true;
   }
   void onRender(const Point2I& offset, const RectI& updateRect) override
   {
      if (NinePart* skin = mProfile->ninePart(0))
         skin->render(mProfile, RectI(offset, mExtent), RectI(), true, 1.0f, false);
   }
};
} // namespace

int main()
{
   const std::string skinPath = (std::filesystem::temp_directory_path() / "vl2NinePartSkin.png").string();
   const std::string skinName = skinPath.substr(0, skinPath.size() - 4);
   const std::string profiles =
       "new GuiControlProfile(SkinLook) { modal = true; ninePart1Image = \"" + skinName + "\"; };";
   GuiCanvas* canvas = PlainFrame::startCanvas("ninePart", kWidth, kHeight, profiles.c_str());
   if (!canvas || !PlainFrame::writeSkin(skinPath))
   {
      std::fprintf(stderr, "ninePart: no canvas or no skin\n");
      return 1;
   }
   GuiControlProfile* look = Sim::lookupObjectOf<GuiControlProfile>("SkinLook");
   GuiControl* screen = Sim::lookupObjectOf<GuiControl>("Screen");
   for (S32 i = 0; i < kColumns * kRows; i++)
   {
      SkinnedRect* rect = new SkinnedRect();
      rect->registerWithSim();
      rect->setProfile(look);
      rect->setBounds(rectOf(i));
      screen->addObject(rect);
   }
   canvas->renderFrame(false, true);
   gGL.glFinish();
   NinePart* skin = look->ninePart(0);
   if (!skin || !skin->texture() || skin->rects().size() < 9)
   {
      std::fprintf(stderr, "ninePart: the skin did not load\n");
      return 1;
   }
   PlainFrame::PlainGL plain;
   plain.setUp();
   PlainFrame::Batch& fills = plain.addBatch(GL_TRIANGLES, PlainFrame::Flat);
   PlainFrame::Batch& outlines = plain.addBatch(GL_TRIANGLES, PlainFrame::Flat);
   plain.addScreen(fills, outlines, kWidth, kHeight, {screen});
   GFXTextureObject* texture = skin->texture();
   PlainFrame::Batch& quads = plain.addBatch(GL_TRIANGLES, PlainFrame::Textured,
                                             static_cast<GFXGLTextureObject*>(texture)->glName());
   for (S32 i = 0; i < kColumns * kRows; i++)
   {
      plain.startControl();
      PlainFrame::PlainGL::addNinePart(quads, rectOf(i), skin->rects(), F32(texture->getWidth()),
                                       F32(texture->getHeight()), ColorI(255, 255, 255, 255));
   }
   plain.finish();
   const PlainFrame::FrameTimes t =
       PlainFrame::compareFrames(canvas, plain, kWidth, kHeight, kRuns, kFramesPerRun);
   // The plain program must draw the canvas's picture: the ratios mean nothing otherwise.
   if (t.differing != 0)
   {
      std::printf(
          "ninePart: canvas %.2f ms a frame, plain GL %.2f ms; no ratio: %u of %d pixels differ, not the "
          "same work\n",
          t.canvasMs, t.plainMs, t.differing, kWidth * kHeight);
      PlainFrame::shutDown();
      return 1;
   }
   std::printf(
       "ninePart: %d skinned rectangles (%d quads) at %d x %d: canvas %.2f ms a frame, plain GL %.2f ms, "
       "ratio %.2f (goal at most 1.5); plain GL drawing each rectangle on its own %.2f ms\n",
       kColumns * kRows, kColumns * kRows * 9, kWidth, kHeight, t.canvasMs, t.plainMs, t.canvasMs / t.plainMs,
       t.perControlMs);
   std::printf("ninePart: CPU time a frame: canvas %.2f ms, plain GL %.2f ms, ratio %.2f\n", t.canvasCpuMs,
               t.plainCpuMs, t.canvasCpuMs / t.plainCpuMs);
   std::filesystem::remove(skinPath);
   PlainFrame::shutDown();
   return 0;
}
