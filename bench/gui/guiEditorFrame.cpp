// The GUI editor's frame: a 1280 x 720 GUI of 500 opaque controls drawn through the OpenGL device
// with the editor over it (100 of them selected, with handles and border lines, 20 guides on) beside
// the same GUI drawn without the editor. They take turns; each run is 10 frames with glFinish after
// each, and the medians of 5 runs are compared (goal: at most 1.5).
//
//   guiEditorFrame    run with SDL_VIDEODRIVER=offscreen; EDITOR_BENCH_NO_LINES=1 leaves the border
//                     lines out, to tell their share of the frame; EDITOR_BENCH_SEE_THROUGH=1 gives
//                     the GUI's root no fill, so that nothing the editor draws beneath it is hidden

#include "plainGLFrame.h"

#include "gui/editor/guiEditCtrl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
const S32 kWidth = 1280;
const S32 kHeight = 720;
const S32 kControls = 500;
const S32 kSelected = 100;
const int kRuns = 5;
const int kFramesPerRun = 10;

double frameSeconds(GuiCanvas* canvas)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   for (int f = 0; f < kFramesPerRun; f++)
   {
      canvas->renderFrame(false, true);
      gGL.glFinish();
   }
   return GLBench::secondsSince(start) / kFramesPerRun;
}
} // namespace

int main()
{
   GuiCanvas* canvas = PlainFrame::startCanvas("guiEditorFrame", kWidth, kHeight,
                                               "new GuiControlProfile(Tile) { opaque = true; fillColor = "
                                               "\"90 120 160 255\"; border = 0; modal = true; };"
                                               "new GuiControlProfile(Sheet) { opaque = true; fillColor = "
                                               "\"30 30 30 255\"; border = 0; modal = true; };");
   if (!canvas)
      return 1;
   if (getenv("EDITOR_BENCH_SEE_THROUGH"))
      Con::evaluateScript("Sheet.opaque = false;");
   Con::evaluateScript("new GuiControl(Root) { profile = Sheet; extent = \"1280 720\"; };"
                       "new GuiEditCtrl(Ed) { extent = \"1280 720\"; }; Screen.add(Root);");
   for (S32 i = 0; i < kControls; i++)
      Con::evaluateScriptFormatted("Root.add(new GuiControl(Tile%d) { profile = Tile; position = \"%d %d\";"
                                   " extent = \"40 20\"; });",
                                   i, (i % 25) * 50 + 5, (i / 25) * 34 + 5);
   GuiEditCtrl* editor = Sim::lookupObjectOf<GuiEditCtrl>("Ed");
   GuiControl* root = Sim::lookupObjectOf<GuiControl>("Root");
   if (!editor || !root)
      return 1;
   for (S32 g = 0; g < 10; g++)
   {
      editor->guides(GuiEditCtrl::GuideVertical).push_back(U32(g * 120 + 30));
      editor->guides(GuiEditCtrl::GuideHorizontal).push_back(U32(g * 70 + 20));
   }
   if (getenv("EDITOR_BENCH_NO_LINES"))
      editor->mDrawBorderLines = false;
   canvas->renderFrame(false, true);
   gGL.glFinish();

   std::vector<double> plainRuns, editorRuns;
   for (int run = 0; run < kRuns; run++)
   {
      Con::evaluateScript("Screen.add(Root);");
      plainRuns.push_back(frameSeconds(canvas));
      Con::evaluateScript("Ed.add(Root); Screen.add(Ed); Ed.setContentControl(Root);");
      for (S32 i = 0; i < kSelected; i++)
         editor->addSelection(static_cast<GuiControl*>(root->at(U32(i * (kControls / kSelected)))));
      editorRuns.push_back(frameSeconds(canvas));
      Con::evaluateScript("Screen.remove(Ed);");
   }
   const double plainMs = GLBench::median(plainRuns) * 1000.0,
                editorMs = GLBench::median(editorRuns) * 1000.0;
   // Both frames must draw the whole GUI: the GUI alone shows all 500 tiles, and wherever the editor's
   // frame shows the GUI's colours (not its handles, lines and guides) it shows the GUI alone's pixel.
   const auto shot = [&]
   {
      canvas->renderFrame(false, true);
      gGL.glFinish();
      return GLBench::backBuffer(GFXDevice::get(), canvas->platformWindow());
   };
   Con::evaluateScript("Screen.add(Root);");
   const std::unique_ptr<GBitmap> plainImage = shot();
   Con::evaluateScript("Ed.add(Root); Screen.add(Ed); Ed.setContentControl(Root);");
   const std::unique_ptr<GBitmap> editorImage = shot();
   Con::evaluateScript("Screen.remove(Ed);");
   const auto isTile = [](const U8* p) { return p[0] == 90 && p[1] == 120 && p[2] == 160; };
   const auto isGui = [&](const U8* p) { return isTile(p) || (p[0] == 30 && p[1] == 30 && p[2] == 30); };
   U32 tiles = 0, editorTiles = 0, otherwise = U32(kWidth * kHeight);
   if (plainImage && editorImage && S32(plainImage->getWidth()) == kWidth &&
       S32(editorImage->getWidth()) == kWidth)
   {
      otherwise = 0;
      for (U32 y = 0; y < U32(kHeight); y++)
         for (U32 x = 0; x < U32(kWidth); x++)
         {
            const U8* alone = plainImage->getAddress(x, y);
            const U8* edited = editorImage->getAddress(x, y);
            tiles += isTile(alone) ? 1 : 0;
            editorTiles += isTile(edited) ? 1 : 0;
            otherwise += isGui(edited) && std::memcmp(alone, edited, 3) != 0 ? 1 : 0;
         }
   }
   const U32 allTiles = U32(kControls) * 40 * 20;
   const bool same = tiles == allTiles && editorTiles > 0 && otherwise == 0;
   if (same)
      std::printf(
          "guiEditorFrame: %d controls at %d x %d: with the editor (%d selected, 20 guides) %.2f ms a frame, "
          "without %.2f ms, ratio %.2f (goal at most 1.5)\n",
          kControls, kWidth, kHeight, kSelected, editorMs, plainMs, editorMs / plainMs);
   else
      std::printf(
          "guiEditorFrame: with the editor %.2f ms a frame, without %.2f ms, no ratio: the GUI alone shows "
          "%u of %u tile pixels, the editor's frame %u pixels of the GUI's colours elsewhere, not the same "
          "work\n",
          editorMs, plainMs, tiles, allTiles, otherwise);
   PlainFrame::shutDown();
   return same ? 0 : 1;
}
