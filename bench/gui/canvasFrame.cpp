// A GUI frame of a full screen of controls: 500 controls (opaque fills, one-pixel borders and a line
// of text each) on a canvas of 1280 x 720 through the OpenGL device, beside a plain GL program that
// draws the same triangles (the canvas's black backdrop and its screen's border, the fills, the
// outlines, and the glyph quads from the same font sheet cut at each label's clip) in one upload and
// three draws a frame; for comparison the plain program also draws each control's three pieces on
// their own (1500 draws, as the canvas makes). They take turns; each run is 10 frames with glFinish
// at the end of each, and the medians of 5 runs are compared, in wall time and in the process's CPU
// time (the main thread and llvmpipe's threads together, which a busy machine disturbs less). A
// ratio is printed only when both frames have the same pixels. Run with SDL_VIDEODRIVER=offscreen;
// compare runs with equal LP_NUM_THREADS.

#include "plainGLFrame.h"

#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"

#include <cstdio>

namespace
{
const S32 kColumns = 25;
const S32 kRows = 20;
const S32 kWidth = 1280;
const S32 kHeight = 720;
const int kRuns = 5;
const int kFramesPerRun = 10;

/// A control that draws its label after the fill and border, as a text control would.
class LabelCtrl : public GuiControl
{
public:
   String label;
   void onRender(const Point2I& offset, const RectI& updateRect) override
   {
      GuiControl::onRender(offset, updateRect);
      // In the profile's font colour, as the text controls set it.
      GFXDevice::get()->drawUtilOnDemand()->setModulationColor(getProfile()->fontColor());
      drawAlignedText(offset, getExtent(), label.chars(), true);
   }
};

RectI cellOf(S32 index)
{
   return RectI((index % kColumns) * 51 + 1, (index / kColumns) * 36 + 1, 48, 32);
}

String labelOf(S32 index)
{
   return String::formatted("Item %d", index);
}

/// The same picture in plain GL: every vertex uploaded once a frame, then the fills, the outlines
/// (eight triangles each, as the canvas draws them) and the glyph quads (cut at each label's clip
/// rectangle) in one draw each.
void setUpPlain(PlainFrame::PlainGL& plain, GFont* font, GuiControl* screen)
{
   using namespace PlainFrame;
   plain.setUp();
   Batch& fills = plain.addBatch(GL_TRIANGLES, Flat);
   Batch& lines = plain.addBatch(GL_TRIANGLES, Flat);
   Batch& glyphs = plain.addBatch(GL_TRIANGLES, Glyph, PlainGL::sheetOf(font));
   plain.addScreen(fills, lines, kWidth, kHeight, {screen});
   for (S32 i = 0; i < kColumns * kRows; i++)
   {
      plain.startControl();
      const RectI r = cellOf(i);
      PlainGL::addFill(fills, r, ColorI(200, 200, 200, 255));
      PlainGL::addOutline(lines, r, ColorI(0, 0, 0, 255));
      const RectI clip = PlainGL::childClip(r);
      PlainGL::addText(glyphs, font, labelOf(i).chars(), r, ColorI(0, 0, 0, 255), &clip);
   }
   plain.finish();
}
} // namespace

int main()
{
   GuiCanvas* canvas = PlainFrame::startCanvas(
       "canvasFrame", kWidth, kHeight,
       "new GuiControlProfile(BenchLook) { opaque = true; fillColor = \"200 200 200 255\"; border = 1;"
       "   borderColor = \"0 0 0 255\"; fontType = \"Arial\"; fontSize = 14; justify = \"Center\";"
       "   fontColor = \"0 0 0 255\"; };");
   if (!canvas)
      return 1;
   GuiControl* screen = Sim::lookupObjectOf<GuiControl>("Screen");
   GuiControlProfile* look = Sim::lookupObjectOf<GuiControlProfile>("BenchLook");
   if (!screen || !look)
   {
      std::fprintf(stderr, "canvasFrame: the screen or its profile was not made\n");
      return 1;
   }
   for (S32 i = 0; i < kColumns * kRows; i++)
   {
      LabelCtrl* label = new LabelCtrl();
      label->label = labelOf(i);
      label->setBounds(cellOf(i));
      label->setProfile(look);
      label->registerWithSim();
      screen->addObject(label);
   }
   // One frame loads the fonts and their sheets.
   canvas->renderFrame(false, true);
   gGL.glFinish();

   if (!look->font() || !look->font()->sheetTexture(0))
   {
      std::fprintf(stderr, "canvasFrame: the font did not load\n");
      return 1;
   }
   PlainFrame::PlainGL plain;
   setUpPlain(plain, look->font(), screen);
   const PlainFrame::FrameTimes t =
       PlainFrame::compareFrames(canvas, plain, kWidth, kHeight, kRuns, kFramesPerRun);
   // The plain program must draw the canvas's picture: the ratios mean nothing otherwise.
   if (t.differing != 0)
   {
      std::printf(
          "canvasFrame: canvas %.2f ms a frame, plain GL %.2f ms; no ratio: %u of %d pixels differ, not the "
          "same work\n",
          t.canvasMs, t.plainMs, t.differing, kWidth * kHeight);
      PlainFrame::shutDown();
      return 1;
   }
   std::printf("canvasFrame: %d controls at %d x %d: canvas %.2f ms a frame, plain GL %.2f ms, ratio %.2f "
               "(goal at most 2); plain GL drawing each control on its own %.2f ms\n",
               kColumns * kRows, kWidth, kHeight, t.canvasMs, t.plainMs, t.canvasMs / t.plainMs,
               t.perControlMs);
   std::printf("canvasFrame: CPU time a frame: canvas %.2f ms, plain GL %.2f ms, ratio %.2f\n", t.canvasCpuMs,
               t.plainCpuMs, t.canvasCpuMs / t.plainCpuMs);
   PlainFrame::shutDown();
   return 0;
}
