// A GUI frame of a full screen of controls: 500 controls (opaque fills, one-pixel borders and a line
// of text each) on a canvas of 1280 x 720 through the OpenGL device, beside a plain GL program that
// draws the same quads, lines and glyph quads (from the same font sheet) in one upload and three
// draws a frame; for comparison the plain program also draws each control's three pieces on their
// own (1500 draws, as the canvas makes). They take turns; each run is 10 frames with glFinish at
// the end of each, and the medians of 5 runs are compared. Run with SDL_VIDEODRIVER=offscreen;
// compare runs with equal LP_NUM_THREADS.

#include "../gfx/glBenchSupport.h"
#include "console/scriptEval.h"
#include "gfx/gFont.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "platform/platformFont.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::SavedBindings;
using GLBench::secondsSince;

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

struct Vertex
{
   F32 x, y, u, v;
   U8 r, g, b, a;
};

/// The same picture in plain GL: every vertex uploaded once a frame, then the fills, the outlines
/// and the glyph quads in one draw each.
struct PlainGL
{
   GLuint program = 0, vao = 0, vbo = 0, sheet = 0;
   GLint projection = -1, useTexture = -1;
   std::vector<Vertex> fills, lines, glyphs;
   /// Where each control's glyph quads start in 'glyphs' (one past the last control at the end).
   std::vector<GLint> glyphStarts;

   void setUp(GFont* font)
   {
      SavedBindings saved;
      const char* vertex =
          "#version 150\nin vec2 vPosition; in vec2 vTexCoord; in vec4 vColor; uniform mat4 projection;\n"
          "out vec2 uv; out vec4 color;\n"
          "void main() { gl_Position = projection * vec4(vPosition, 0, 1); uv = vTexCoord; color = vColor; "
          "}\n";
      const char* pixel =
          "#version 150\nin vec2 uv; in vec4 color; uniform sampler2D sheet; uniform int useTexture;\n"
          "out vec4 OUT_col;\n"
          "void main() { OUT_col = useTexture != 0 ? vec4(color.rgb, color.a * texture(sheet, uv).r) : "
          "color; }\n";
      program = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glBindAttribLocation(program, 1, "vTexCoord");
      gGL.glBindAttribLocation(program, 2, "vColor");
      gGL.glLinkProgram(program);
      projection = gGL.glGetUniformLocation(program, "projection");
      useTexture = gGL.glGetUniformLocation(program, "useTexture");
      gGL.glGenVertexArrays(1, &vao);
      gGL.glBindVertexArray(vao);
      gGL.glGenBuffers(1, &vbo);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
      gGL.glEnableVertexAttribArray(1);
      gGL.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
      gGL.glEnableVertexAttribArray(2);
      gGL.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
      sheet = static_cast<GFXGLTextureObject*>(font->sheetTexture(0).get())->glName();

      const F32 side = F32(GFont::sheetSize());
      for (S32 i = 0; i < kColumns * kRows; i++)
      {
         const RectI r = cellOf(i);
         const F32 x0 = F32(r.point.x), y0 = F32(r.point.y), x1 = x0 + F32(r.extent.x),
                   y1 = y0 + F32(r.extent.y);
         const F32 corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x0, y1}, {x1, y0}, {x1, y1}};
         for (const auto& corner : corners)
            fills.push_back({corner[0], corner[1], 0, 0, 200, 200, 200, 255});
         const F32 outline[8][2] = {{x0, y0}, {x1, y0}, {x1, y0}, {x1, y1},
                                    {x1, y1}, {x0, y1}, {x0, y1}, {x0, y0}};
         for (const auto& p : outline)
            lines.push_back({p[0] + 0.5f, p[1] + 0.5f, 0, 0, 0, 0, 0, 255});
         glyphStarts.push_back(GLint(glyphs.size()));
         const String text = labelOf(i);
         F32 penX = x0 + F32((r.extent.x - S32(font->textWidthPrecise(text.chars()))) / 2);
         const F32 penY = y0 + F32((r.extent.y - S32(font->getHeight())) / 2) + F32(font->getBaseline());
         for (const char* c = text.chars(); *c; c++)
         {
            const GlyphInfo& glyph = font->glyphFor(U8(*c));
            const F32 gx = penX + F32(glyph.xOrigin), gy = penY - F32(glyph.yOrigin);
            const F32 gw = F32(glyph.width), gh = F32(glyph.height);
            const F32 u0 = F32(glyph.xOffset) / side, v0 = F32(glyph.yOffset) / side;
            const F32 u1 = u0 + gw / side, v1 = v0 + gh / side;
            const Vertex quad[6] = {
                {gx, gy, u0, v0, 0, 0, 0, 255},      {gx + gw, gy, u1, v0, 0, 0, 0, 255},
                {gx, gy + gh, u0, v1, 0, 0, 0, 255}, {gx, gy + gh, u0, v1, 0, 0, 0, 255},
                {gx + gw, gy, u1, v0, 0, 0, 0, 255}, {gx + gw, gy + gh, u1, v1, 0, 0, 0, 255}};
            glyphs.insert(glyphs.end(), quad, quad + 6);
            penX += F32(glyph.xIncrement);
         }
      }
      glyphStarts.push_back(GLint(glyphs.size()));
   }

   /// One frame's time; 'perControl' draws each control's pieces on their own, as the canvas does.
   double frame(GLuint framebuffer, bool perControl)
   {
      SavedBindings saved;
      const Clock::time_point start = Clock::now();
      for (int f = 0; f < kFramesPerRun; f++)
      {
         gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
         gGL.glViewport(0, 0, kWidth, kHeight);
         gGL.glClearColor(0, 0, 0, 0);
         gGL.glClear(GL_COLOR_BUFFER_BIT);
         gGL.glEnable(GL_BLEND);
         gGL.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         gGL.glUseProgram(program);
         gGL.glBindVertexArray(vao);
         gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
         const GLsizeiptr total = GLsizeiptr((fills.size() + lines.size() + glyphs.size()) * sizeof(Vertex));
         gGL.glBufferData(GL_ARRAY_BUFFER, total, nullptr, GL_STREAM_DRAW);
         GLintptr at = 0;
         for (const std::vector<Vertex>* part : {&fills, &lines, &glyphs})
         {
            gGL.glBufferSubData(GL_ARRAY_BUFFER, at, GLsizeiptr(part->size() * sizeof(Vertex)), part->data());
            at += GLintptr(part->size() * sizeof(Vertex));
         }
         MatrixF ortho;
         ortho(0, 0) = 2.0f / kWidth;
         ortho(0, 3) = -1;
         ortho(1, 1) = -2.0f / kHeight;
         ortho(1, 3) = 1;
         gGL.glUniformMatrix4fv(projection, 1, GL_TRUE, ortho.m);
         gGL.glActiveTexture(GL_TEXTURE0);
         gGL.glBindTexture(GL_TEXTURE_2D, sheet);
         if (!perControl)
         {
            gGL.glUniform1i(useTexture, 0);
            gGL.glDrawArrays(GL_TRIANGLES, 0, GLsizei(fills.size()));
            gGL.glDrawArrays(GL_LINES, GLint(fills.size()), GLsizei(lines.size()));
            gGL.glUniform1i(useTexture, 1);
            gGL.glDrawArrays(GL_TRIANGLES, GLint(fills.size() + lines.size()), GLsizei(glyphs.size()));
         }
         else
            for (S32 i = 0; i < kColumns * kRows; i++)
            {
               gGL.glUniform1i(useTexture, 0);
               gGL.glDrawArrays(GL_TRIANGLES, i * 6, 6);
               gGL.glDrawArrays(GL_LINES, GLint(fills.size()) + i * 8, 8);
               gGL.glUniform1i(useTexture, 1);
               gGL.glDrawArrays(GL_TRIANGLES, GLint(fills.size() + lines.size()) + glyphStarts[i],
                                glyphStarts[i + 1] - glyphStarts[i]);
            }
         gGL.glDisable(GL_BLEND);
         gGL.glFinish();
      }
      return secondsSince(start) / kFramesPerRun;
   }
};
} // namespace

int main()
{
   setenv("SDL_VIDEODRIVER", getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "offscreen", 1);
   ConsoleTest::startConsole();
   Korvex::Win32::mountDrives();
   Korvex::FS::setWorkingPath(Korvex::Path(String(VL2_SOURCE_DIR "/game/")));
   Sim::startUp();
   if (!Platform::createFontDeviceContext())
   {
      std::fprintf(stderr, "canvasFrame: no font context\n");
      return 1;
   }
   // Fonts are made from the system's faces each run; nothing is cached in the source tree.
   Con::writeBoolVariable("$Platform::saveFonts", false);
   GFXGLDevice* device = new GFXGLDevice(0);
   Con::writeVariable("$pref::Video::mode", "1280 720 false 32 60 0");
   Con::evaluateScript(
       "new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"Arial\"; fontSize = 14;"
       "   fontColor = \"0 0 0 255\"; };"
       "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(BenchLook) { opaque = true; fillColor = \"200 200 200 255\"; border = 1;"
       "   borderColor = \"0 0 0 255\"; fontType = \"Arial\"; fontSize = 14; justify = \"Center\";"
       "   fontColor = \"0 0 0 255\"; };"
       "new GuiCanvas(Canvas) { showWhenCreated = true; }; new GuiControl(Screen);"
       "Canvas.setContent(Screen);");
   GuiCanvas* canvas = Sim::lookupObjectOf<GuiCanvas>("Canvas");
   if (!canvas || !canvas->platformWindow() || !device->isInitialized())
   {
      std::fprintf(stderr, "canvasFrame: no OpenGL context\n");
      return 1;
   }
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
   PlainGL plain;
   plain.setUp(look->font());
   GLuint framebuffer = 0;
   {
      SavedBindings saved;
      GLuint texture = 0;
      gGL.glGenTextures(1, &texture);
      gGL.glBindTexture(GL_TEXTURE_2D, texture);
      gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      gGL.glGenFramebuffers(1, &framebuffer);
      gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
   }

   std::vector<double> canvasRuns, plainRuns, perControlRuns;
   for (int run = 0; run < kRuns; run++)
   {
      const Clock::time_point start = Clock::now();
      for (int f = 0; f < kFramesPerRun; f++)
      {
         canvas->renderFrame(false, true);
         gGL.glFinish();
      }
      canvasRuns.push_back(secondsSince(start) / kFramesPerRun);
      plainRuns.push_back(plain.frame(framebuffer, false));
      perControlRuns.push_back(plain.frame(framebuffer, true));
   }
   const double guiMs = median(canvasRuns) * 1000.0, plainMs = median(plainRuns) * 1000.0,
                perControlMs = median(perControlRuns) * 1000.0;
   std::printf("canvasFrame: %d controls at %d x %d: canvas %.2f ms a frame, plain GL %.2f ms, ratio %.2f "
               "(goal at most 2); plain GL drawing each control on its own %.2f ms\n",
               kColumns * kRows, kWidth, kHeight, guiMs, plainMs, guiMs / plainMs, perControlMs);
   Sim::shutDown();
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return 0;
}
