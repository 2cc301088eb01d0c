// A dialog's frame: a full 1280 x 720 screen of 300 text buttons drawn from a nine-part skin, each
// with its label and a text label under it, inside a scroll control, through the OpenGL device,
// beside the plain GL peer of canvasFrame drawing the same pieces (the canvas's black backdrop and
// the borders of the screen and its scroll control, nine textured quads a button from the same skin,
// the glyph quads of both texts from the same font sheet) in one upload and four draws a frame. They
// take turns; each run is 10 frames with glFinish after each, and the medians of 5 runs are compared
// (goal: at most 2), when both frames have the same pixels. It also times adding 5,000 buttons to a stack
// control in a scroll control, with the stack frozen while they are added and without: an unfrozen stack lays
// out all its rows again at each addition, so that build grows with the square of the rows.
//
//   guiFrame          run with SDL_VIDEODRIVER=offscreen; compare runs with equal LP_NUM_THREADS

#include "plainGLFrame.h"

#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gui/buttons/guiButtonCtrl.h"
#include "gui/containers/guiStackControl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/ninePart.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
const S32 kColumns = 20;
const S32 kRows = 15;
const S32 kWidth = 1280;
const S32 kHeight = 720;
const int kRuns = 5;
const int kFramesPerRun = 10;
const S32 kStackButtons = 5000;

RectI buttonOf(S32 index)
{
   return RectI((index % kColumns) * 64 + 2, (index / kColumns) * 48 + 2, 60, 26);
}

RectI labelOf(S32 index)
{
   return RectI((index % kColumns) * 64 + 2, (index / kColumns) * 48 + 30, 60, 16);
}

/// The plain program's pieces: each button's nine skin quads where the nine-part image puts them,
/// then the glyphs of its label and of the text label below.
void setUpPlain(PlainFrame::PlainGL& plain, GFont* buttonFont, GFont* labelFont, NinePart* skin,
                std::initializer_list<GuiControl*> containers)
{
   using namespace PlainFrame;
   plain.setUp();
   GFXTextureObject* skinTexture = skin->texture();
   Batch& fills = plain.addBatch(GL_TRIANGLES, Flat);
   Batch& outlines = plain.addBatch(GL_TRIANGLES, Flat);
   plain.addScreen(fills, outlines, kWidth, kHeight, containers);
   Batch& skins =
       plain.addBatch(GL_TRIANGLES, Textured, static_cast<GFXGLTextureObject*>(skinTexture)->glName());
   Batch& glyphs = plain.addBatch(GL_TRIANGLES, Glyph, PlainGL::sheetOf(buttonFont));
   const F32 textureWidth = F32(skinTexture->getWidth()), textureHeight = F32(skinTexture->getHeight());
   const ColorI white(255, 255, 255, 255), black(0, 0, 0, 255);
   for (S32 i = 0; i < kColumns * kRows; i++)
   {
      plain.startControl();
      const RectI r = buttonOf(i);
      PlainGL::addNinePart(skins, r, skin->rects(), textureWidth, textureHeight, white);
      const RectI buttonClip = PlainGL::childClip(r), labelClip = PlainGL::childClip(labelOf(i));
      PlainGL::addText(glyphs, buttonFont, String::formatted("Item %d", i).chars(), r, black, &buttonClip);
      PlainGL::addText(glyphs, labelFont, String::formatted("Row %d", i / kColumns).chars(), labelOf(i),
                       black, &labelClip);
   }
   plain.finish();
}

/// Milliseconds to add 'count' buttons to a new stack in a new scroll control on the screen, the
/// stack frozen while they are added when asked (and laid out once after).
double stackBuildMs(S32 count, bool frozen)
{
   Con::evaluateScript(
       "new GuiScrollCtrl(StackScroll) { position = \"0 0\"; extent = \"300 720\";"
       "   new GuiStackControl(BenchStack) { stackingType = \"Vertical\"; extent = \"280 0\"; };"
       "}; Screen.add(StackScroll);");
   GuiStackControl* stack = Sim::lookupObjectOf<GuiStackControl>("BenchStack");
   if (!stack)
      return -1;
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   stack->freeze(frozen);
   for (S32 i = 0; i < count; i++)
   {
      GuiButtonCtrl* button = new GuiButtonCtrl();
      button->setExtent(Point2I(260, 24));
      button->registerWithSim();
      stack->addObject(button);
   }
   if (frozen)
   {
      stack->freeze(false);
      stack->updateStack();
   }
   const double ms = GLBench::secondsSince(start) * 1000.0;
   Con::evaluateScript("StackScroll.delete();");
   return ms;
}
} // namespace

int main()
{
   const std::string skinPath = (std::filesystem::temp_directory_path() / "vl2GuiFrameSkin.png").string();
   const std::string skinName = skinPath.substr(0, skinPath.size() - 4);
   const std::string profiles =
       "new GuiControlProfile(SkinLook) { modal = true; fontType = \"Arial\"; fontSize = 14;"
       "   fontColor = \"0 0 0 255\"; justify = \"Center\"; ninePart1Image = \"" +
       skinName +
       "\";"
       "   ninePart2Image = \"" +
       skinName +
       "\"; };"
       "new GuiControlProfile(LabelLook) { fontType = \"Arial\"; fontSize = 12; fontColor = \"0 0 0 255\"; "
       "};";
   GuiCanvas* canvas = PlainFrame::startCanvas("guiFrame", kWidth, kHeight, profiles.c_str());
   if (!canvas)
      return 1;
   // Written once the file system is mounted, read when the first button wakes.
   if (!PlainFrame::writeSkin(skinPath))
   {
      std::fprintf(stderr, "guiFrame: could not write the skin %s\n", skinPath.c_str());
      return 1;
   }
   Con::evaluateScript(
       "new GuiScrollCtrl(Scroller) { position = \"0 0\"; extent = \"1280 720\"; hScrollBar = \"alwaysOff\";"
       "   vScrollBar = \"alwaysOff\"; new GuiControl(Sheet) { position = \"0 0\"; extent = \"1280 720\"; }; "
       "};"
       "Screen.add(Scroller);");
   for (S32 i = 0; i < kColumns * kRows; i++)
   {
      const RectI b = buttonOf(i), l = labelOf(i);
      Con::evaluateScriptFormatted(
          "Sheet.add(new GuiButtonCtrl() { profile = SkinLook; position = \"%d %d\"; extent = \"%d %d\";"
          "   text = \"Item %d\"; });"
          "Sheet.add(new GuiTextCtrl() { profile = LabelLook; position = \"%d %d\"; extent = \"%d %d\";"
          "   text = \"Row %d\"; });",
          b.point.x, b.point.y, b.extent.x, b.extent.y, i, l.point.x, l.point.y, l.extent.x, l.extent.y,
          i / kColumns);
   }
   // One frame loads the fonts, their sheets and the skin.
   canvas->renderFrame(false, true);
   gGL.glFinish();
   GuiControlProfile* skinLook = Sim::lookupObjectOf<GuiControlProfile>("SkinLook");
   GuiControlProfile* labelLook = Sim::lookupObjectOf<GuiControlProfile>("LabelLook");
   NinePart* skin = skinLook ? skinLook->ninePart(1) : nullptr;
   if (!skin || !skin->texture() || skin->rects().size() < 9 || !skinLook->font() || !labelLook->font())
   {
      std::fprintf(stderr, "guiFrame: the skin or the fonts did not load\n");
      return 1;
   }
   PlainFrame::PlainGL plain;
   setUpPlain(plain, skinLook->font(), labelLook->font(), skin,
              {Sim::lookupObjectOf<GuiControl>("Screen"), Sim::lookupObjectOf<GuiControl>("Scroller"),
               Sim::lookupObjectOf<GuiControl>("Sheet")});
   const PlainFrame::FrameTimes t =
       PlainFrame::compareFrames(canvas, plain, kWidth, kHeight, kRuns, kFramesPerRun);
   // The plain program must draw the canvas's picture: the ratios mean nothing otherwise.
   int status = 0;
   if (t.differing != 0)
   {
      std::printf(
          "guiFrame: canvas %.2f ms a frame, plain GL %.2f ms; no ratio: %u of %d pixels differ, not the "
          "same work\n",
          t.canvasMs, t.plainMs, t.differing, kWidth * kHeight);
      status = 1;
   }
   else
   {
      std::printf(
          "guiFrame: %d skinned buttons and %d text labels at %d x %d: canvas %.2f ms a frame, plain GL "
          "%.2f ms, ratio %.2f (goal at most 2); plain GL drawing each button on its own %.2f ms\n",
          kColumns * kRows, kColumns * kRows, kWidth, kHeight, t.canvasMs, t.plainMs, t.canvasMs / t.plainMs,
          t.perControlMs);
      std::printf("guiFrame: CPU time a frame: canvas %.2f ms, plain GL %.2f ms, ratio %.2f\n", t.canvasCpuMs,
                  t.plainCpuMs, t.canvasCpuMs / t.plainCpuMs);
   }
   Con::evaluateScript("Scroller.delete();");
   const double frozenMs = stackBuildMs(kStackButtons, true);
   const double unfrozenMs = stackBuildMs(kStackButtons, false);
   std::printf(
       "guiFrame: adding %d buttons to a stack in a scroll control: frozen %.1f ms, not frozen %.1f ms\n",
       kStackButtons, frozenMs, unfrozenMs);
   std::filesystem::remove(skinPath);
   PlainFrame::shutDown();
   return status;
}
