#pragma once

// The plain GL peer of the GUI frame benchmarks: the pieces a screen of controls draws (fills,
// outlines, glyph quads from a font sheet, textured quads from a skin), every vertex uploaded once a
// frame and drawn in one call per kind of piece; for comparison the same pieces can be drawn control
// by control, as the canvas does.

#include "../gfx/glBenchSupport.h"
#include "console/scriptEval.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gFont.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "guiBenchStart.h"
#include "math/mMatrix.h"
#include "math/mRect.h"
#include "platform/platformFont.h"

#include <cstdio>
#include <ctime>
#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

namespace PlainFrame
{
struct Vertex
{
   F32 x, y, u, v;
   U8 r, g, b, a;
};

/// How a kind of piece is coloured: its vertex colour, the vertex colour with the sheet's red as
/// coverage (glyphs), or the texture's colour (skins).
enum Shading
{
   Flat = 0,
   Glyph = 1,
   Textured = 2,
};

/// One kind of piece: its primitive, shading and texture, its vertices, and where each control's
/// vertices start (one past the last control's at the end, once 'closeControl' has run for all).
struct Batch
{
   GLenum mode = GL_TRIANGLES;
   Shading shading = Flat;
   GLuint texture = 0;
   std::vector<Vertex> vertices;
   std::vector<GLint> starts;
};

class PlainGL
{
public:
   /// Compiles the program and makes the vertex array and buffer.
   void setUp()
   {
      GLBench::SavedBindings saved;
      const char* vertex =
          "#version 150\nin vec2 vPosition; in vec2 vTexCoord; in vec4 vColor; uniform mat4 projection;\n"
          "out vec2 uv; out vec4 color;\n"
          "void main() { gl_Position = projection * vec4(vPosition, 0, 1); uv = vTexCoord; color = vColor; "
          "}\n";
      const char* pixel =
          "#version 150\nin vec2 uv; in vec4 color; uniform sampler2D sheet; uniform int shading;\n"
          "out vec4 OUT_col;\n"
          "void main() { vec4 t = texture(sheet, uv);\n"
          "   OUT_col = shading == 0 ? color : (shading == 1 ? vec4(color.rgb, color.a * t.r) : color * t); "
          "}\n";
      mProgram = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(mProgram, 0, "vPosition");
      gGL.glBindAttribLocation(mProgram, 1, "vTexCoord");
      gGL.glBindAttribLocation(mProgram, 2, "vColor");
      gGL.glLinkProgram(mProgram);
      mProjection = gGL.glGetUniformLocation(mProgram, "projection");
      mShading = gGL.glGetUniformLocation(mProgram, "shading");
      gGL.glGenVertexArrays(1, &mVao);
      gGL.glBindVertexArray(mVao);
      gGL.glGenBuffers(1, &mVbo);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, mVbo);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
      gGL.glEnableVertexAttribArray(1);
      gGL.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
      gGL.glEnableVertexAttribArray(2);
      gGL.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
   }

   /// A new kind of piece, drawn after those added before it.
   Batch& addBatch(GLenum mode, Shading shading, GLuint texture = 0)
   {
      mBatches.push_back(Batch{mode, shading, texture, {}, {}});
      return mBatches.back();
   }
   /// Marks the start of the next control's pieces in every batch.
   void startControl()
   {
      for (Batch& batch : mBatches)
         batch.starts.push_back(GLint(batch.vertices.size()));
   }
   /// Closes the last control (call once after the last one).
   void finish() { startControl(); }

   static void addQuad(Batch& batch, F32 x0, F32 y0, F32 x1, F32 y1, F32 u0, F32 v0, F32 u1, F32 v1,
                       const ColorI& c)
   {
      const Vertex quad[6] = {{x0, y0, u0, v0, c.red, c.green, c.blue, c.alpha},
                              {x1, y0, u1, v0, c.red, c.green, c.blue, c.alpha},
                              {x0, y1, u0, v1, c.red, c.green, c.blue, c.alpha},
                              {x0, y1, u0, v1, c.red, c.green, c.blue, c.alpha},
                              {x1, y0, u1, v0, c.red, c.green, c.blue, c.alpha},
                              {x1, y1, u1, v1, c.red, c.green, c.blue, c.alpha}};
      batch.vertices.insert(batch.vertices.end(), quad, quad + 6);
   }
   static void addFill(Batch& batch, const RectI& r, const ColorI& c)
   {
      addQuad(batch, F32(r.point.x), F32(r.point.y), F32(r.point.x + r.extent.x), F32(r.point.y + r.extent.y),
              0, 0, 0, 0, c);
   }
   /// A one-pixel frame on the rectangle's outer pixels, as the draw utility draws an outline: the
   /// same eight triangles (a strip of ten points round the frame).
   static void addOutline(Batch& batch, const RectI& r, const ColorI& c)
   {
      const F32 x0 = F32(r.point.x), y0 = F32(r.point.y), x1 = F32(r.point.x + r.extent.x),
                y1 = F32(r.point.y + r.extent.y);
      const F32 strip[10][2] = {{x0, y0}, {x0 + 1, y0 + 1}, {x1, y0}, {x1 - 1, y0 + 1},
                                {x1, y1}, {x1 - 1, y1 - 1}, {x0, y1}, {x0 + 1, y1 - 1},
                                {x0, y0}, {x0 + 1, y0 + 1}};
      for (int t = 0; t < 8; t++)
      {
         const int order[3] = {t % 2 ? t + 1 : t, t % 2 ? t : t + 1, t + 2};
         for (int k : order)
            batch.vertices.push_back({strip[k][0], strip[k][1], 0, 0, c.red, c.green, c.blue, c.alpha});
      }
   }
   /// What the canvas draws under its controls: black over the whole screen, then each full-screen
   /// container's fill and border as its profile gives them (the screen of a benchmark has the
   /// default profile's one-pixel border). The frame then needs no clear.
   void addScreen(Batch& fills, Batch& outlines, S32 width, S32 height,
                  std::initializer_list<GuiControl*> containers)
   {
      startControl();
      const RectI screen(0, 0, width, height);
      addFill(fills, screen, ColorI(0, 0, 0, 255));
      for (GuiControl* container : containers)
         if (GuiControlProfile* profile = container ? container->getProfile() : nullptr)
         {
            if (profile->mOpaque)
               addFill(fills, container->getBounds(), profile->mFillColor);
            if (profile->mBorder == 1)
               addOutline(outlines, container->getBounds(), profile->mBorderColor);
         }
      mClears = false;
   }
   /// The text centred in the rectangle as a control aligns it (from the left where it is wider),
   /// one quad a glyph from the font's first sheet, cut at 'clip' where one is given as the control's
   /// clip rectangle cuts it.
   static void addText(Batch& batch, GFont* font, const char* text, const RectI& r, const ColorI& c,
                       const RectI* clip = nullptr)
   {
      const F32 side = F32(GFont::sheetSize());
      const S32 width = S32(font->textWidthPrecise(text)), height = S32(font->getHeight());
      F32 penX = F32(r.point.x) + F32(r.extent.x >= width ? (r.extent.x - width) / 2 : 0);
      const F32 penY = F32(r.point.y) +
                       F32(height > r.extent.y ? -((height - r.extent.y) >> 1) : (r.extent.y - height) >> 1) +
                       F32(font->getBaseline());
      for (const char* ch = text; *ch; ch++)
      {
         const GlyphInfo& glyph = font->glyphFor(U8(*ch));
         F32 gx0 = penX + F32(glyph.xOrigin), gy0 = penY - F32(glyph.yOrigin);
         F32 gx1 = gx0 + F32(glyph.width), gy1 = gy0 + F32(glyph.height);
         F32 u0 = F32(glyph.xOffset) / side, v0 = F32(glyph.yOffset) / side;
         F32 u1 = u0 + F32(glyph.width) / side, v1 = v0 + F32(glyph.height) / side;
         penX += F32(glyph.xIncrement);
         if (clip)
         {
            // The sheet's coordinates move with the cut edges, so the pixels left keep their texels.
            const F32 cx0 = F32(clip->point.x), cy0 = F32(clip->point.y);
            const F32 cx1 = cx0 + F32(clip->extent.x), cy1 = cy0 + F32(clip->extent.y);
            if (gx1 <= cx0 || gx0 >= cx1 || gy1 <= cy0 || gy0 >= cy1)
               continue;
            const F32 du = (u1 - u0) / (gx1 - gx0), dv = (v1 - v0) / (gy1 - gy0);
            if (gx0 < cx0)
               u0 += (cx0 - gx0) * du, gx0 = cx0;
            if (gx1 > cx1)
               u1 -= (gx1 - cx1) * du, gx1 = cx1;
            if (gy0 < cy0)
               v0 += (cy0 - gy0) * dv, gy0 = cy0;
            if (gy1 > cy1)
               v1 -= (gy1 - cy1) * dv, gy1 = cy1;
         }
         addQuad(batch, gx0, gy0, gx1, gy1, u0, v0, u1, v1, c);
      }
   }
   /// The rectangle a container's drawing gives its child: the child's own, one pixel wider and
   /// taller.
   static RectI childClip(const RectI& r) { return RectI(r.point, r.extent + Point2I(1, 1)); }
   /// A nine-part image over 'r' as NinePart draws it, its centre stretched: the pieces in the
   /// skin's order (top left, top right, top, left, right, bottom left, bottom, bottom right, centre),
   /// the edges' sources one pixel in from the ends they stretch along and the centre's one pixel in
   /// all round.
   static void addNinePart(Batch& batch, const RectI& r, const Vector<RectI>& pieces, F32 textureWidth,
                           F32 textureHeight, const ColorI& c)
   {
      if (pieces.size() < 9)
         return;
      auto add = [&](S32 x, S32 y, S32 w, S32 h, const RectI& source)
      {
         addQuad(batch, F32(x), F32(y), F32(x + w), F32(y + h), F32(source.point.x) / textureWidth,
                 F32(source.point.y) / textureHeight, F32(source.point.x + source.extent.x) / textureWidth,
                 F32(source.point.y + source.extent.y) / textureHeight, c);
      };
      const Vector<RectI>& p = pieces;
      const S32 X = r.point.x, Y = r.point.y, W = r.extent.x, H = r.extent.y;
      add(X + p[3].extent.x, Y + p[2].extent.y, W - p[3].extent.x - p[4].extent.x,
          H - p[2].extent.y - p[6].extent.y,
          RectI(p[8].point.x + 1, p[8].point.y + 1, p[8].extent.x - 2, p[8].extent.y - 2));
      add(X, Y, p[0].extent.x, p[0].extent.y, p[0]);
      add(X + W - p[1].extent.x, Y, p[1].extent.x, p[1].extent.y, p[1]);
      const S32 topSpan = W - p[0].extent.x - p[1].extent.x;
      add(X + p[0].extent.x, Y, topSpan, p[2].extent.y,
          RectI(p[2].point.x + 1, p[2].point.y, std::min(topSpan, p[2].extent.x - 2), p[2].extent.y));
      add(X, Y + p[0].extent.y, p[3].extent.x, H - p[0].extent.y - p[5].extent.y,
          RectI(p[3].point.x, p[3].point.y + 1, p[3].extent.x, std::max(1, p[3].extent.y - 2)));
      add(X + W - p[4].extent.x, Y + p[1].extent.y, p[4].extent.x, H - p[1].extent.y - p[7].extent.y,
          RectI(p[4].point.x, p[4].point.y + 1, p[4].extent.x, std::max(1, p[4].extent.y - 2)));
      add(X, Y + H - p[5].extent.y, p[5].extent.x, p[5].extent.y, p[5]);
      add(X + W - p[7].extent.x, Y + H - p[7].extent.y, p[7].extent.x, p[7].extent.y, p[7]);
      const S32 bottomSpan = W - p[5].extent.x - p[7].extent.x;
      add(X + p[5].extent.x, Y + H - p[6].extent.y, bottomSpan, p[6].extent.y,
          RectI(p[6].point.x + 1, p[6].point.y, std::min(bottomSpan, std::max(1, p[6].extent.x - 2)),
                p[6].extent.y));
   }
   static GLuint sheetOf(GFont* font)
   {
      return static_cast<GFXGLTextureObject*>(font->sheetTexture(0).get())->glName();
   }

   /// Seconds a frame over 'frameCount' frames into the framebuffer of 'width' x 'height';
   /// 'perControl' draws each control's pieces on their own.
   double frames(GLuint framebuffer, S32 width, S32 height, int frameCount, bool perControl)
   {
      // The device keeps its own record of the blending and scissor it set: both are put back as
      // found, or the canvas's next text would draw unblended, its glyph quads as boxes.
      GLBench::SavedBindings saved;
      GLBench::SavedDrawState drawState;
      gGL.glDisable(GL_SCISSOR_TEST);
      const GLBench::Clock::time_point start = GLBench::Clock::now();
      for (int f = 0; f < frameCount; f++)
      {
         gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
         gGL.glViewport(0, 0, width, height);
         if (mClears)
         {
            gGL.glClearColor(0, 0, 0, 0);
            gGL.glClear(GL_COLOR_BUFFER_BIT);
         }
         gGL.glEnable(GL_BLEND);
         gGL.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         gGL.glUseProgram(mProgram);
         gGL.glBindVertexArray(mVao);
         gGL.glBindBuffer(GL_ARRAY_BUFFER, mVbo);
         GLsizeiptr total = 0;
         for (const Batch& batch : mBatches)
            total += GLsizeiptr(batch.vertices.size() * sizeof(Vertex));
         gGL.glBufferData(GL_ARRAY_BUFFER, total, nullptr, GL_STREAM_DRAW);
         std::vector<GLint> firsts;
         GLintptr at = 0;
         for (const Batch& batch : mBatches)
         {
            firsts.push_back(GLint(at / GLintptr(sizeof(Vertex))));
            gGL.glBufferSubData(GL_ARRAY_BUFFER, at, GLsizeiptr(batch.vertices.size() * sizeof(Vertex)),
                                batch.vertices.data());
            at += GLintptr(batch.vertices.size() * sizeof(Vertex));
         }
         MatrixF ortho;
         ortho(0, 0) = 2.0f / F32(width);
         ortho(0, 3) = -1;
         ortho(1, 1) = -2.0f / F32(height);
         ortho(1, 3) = 1;
         gGL.glUniformMatrix4fv(mProjection, 1, GL_TRUE, ortho.m);
         gGL.glActiveTexture(GL_TEXTURE0);
         if (!perControl)
            for (size_t b = 0; b < mBatches.size(); b++)
               draw(mBatches[b], firsts[b], 0, GLsizei(mBatches[b].vertices.size()));
         else
         {
            const size_t controls = mBatches.empty() ? 0 : mBatches[0].starts.size() - 1;
            for (size_t i = 0; i < controls; i++)
               for (size_t b = 0; b < mBatches.size(); b++)
               {
                  const Batch& batch = mBatches[b];
                  draw(batch, firsts[b], batch.starts[i], batch.starts[i + 1] - batch.starts[i]);
               }
         }
         gGL.glDisable(GL_BLEND);
         gGL.glFinish();
      }
      return GLBench::secondsSince(start) / frameCount;
   }

private:
   void draw(const Batch& batch, GLint base, GLint first, GLsizei count)
   {
      if (count <= 0)
         return;
      gGL.glUniform1i(mShading, batch.shading);
      gGL.glBindTexture(GL_TEXTURE_2D, batch.texture);
      gGL.glDrawArrays(batch.mode, base + first, count);
   }

   GLuint mProgram = 0, mVao = 0, mVbo = 0;
   GLint mProjection = -1, mShading = -1;
   /// False once the pieces cover the whole frame ('addScreen').
   bool mClears = true;
   /// A deque: the batches handed out stay where they are as more are added.
   std::deque<Batch> mBatches;
};

/// The CPU seconds the process has used, all its threads together.
inline double processSeconds()
{
   timespec now = {};
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
   return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

/// Nine 8 x 8 pieces in a row, each of its own grey, on the red separator the cutter looks for: a
/// separator row above and a separator column after each piece.
inline bool writeSkin(const std::string& path)
{
   GBitmap skin(9 * 9, 9, false, GFXFormatR8G8B8A8);
   for (S32 y = 0; y < 9; y++)
      for (S32 x = 0; x < 81; x++)
      {
         const bool separator = y == 0 || x % 9 == 8;
         const U8 grey = U8(120 + (x / 9) * 12);
         skin.writePixel(U32(x), U32(y), separator ? ColorI(255, 0, 0, 255) : ColorI(grey, grey, grey, 255));
      }
   FileStream stream;
   return stream.openPath(path.c_str(), Korvex::FS::File::Write) && skin.writeBitmap("png", stream);
}

/// Starts the console in the game folder with an OpenGL device and a 'width' x 'height' canvas named
/// "Canvas" showing an empty control named "Screen", after running 'profiles' (script making the
/// profiles the benchmark's controls use). Null, after a line naming the benchmark, on failure.
inline GuiCanvas* startCanvas(const char* name, S32 width, S32 height, const char* profiles)
{
   setenv("SDL_VIDEODRIVER", getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "offscreen", 1);
   if (!GuiBench::startConsoleWithFonts(name))
      return nullptr;
   GFXGLDevice* device = new GFXGLDevice(0);
   Con::writeVariable("$pref::Video::mode", String::formatted("%d %d false 32 60 0", width, height).chars());
   Con::evaluateScript(
       "new GuiControlProfile(GuiDefaultProfile) { modal = true; fontType = \"Arial\"; fontSize = 14;"
       "   fontColor = \"0 0 0 255\"; };"
       "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Arial\"; fontSize = 14; };");
   Con::evaluateScript(profiles);
   Con::evaluateScript("new GuiCanvas(Canvas) { showWhenCreated = true; }; new GuiControl(Screen);"
                       "Canvas.setContent(Screen);");
   GuiCanvas* canvas = Sim::lookupObjectOf<GuiCanvas>("Canvas");
   if (!canvas || !canvas->platformWindow() || !device->isInitialized())
   {
      std::fprintf(stderr, "%s: no OpenGL context\n", name);
      return nullptr;
   }
   return canvas;
}

/// A framebuffer drawing into a new colour texture of the size, for the plain program.
inline GLuint makeFramebuffer(S32 width, S32 height)
{
   GLBench::SavedBindings saved;
   GLuint texture = 0, framebuffer = 0;
   gGL.glGenTextures(1, &texture);
   gGL.glBindTexture(GL_TEXTURE_2D, texture);
   gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
   gGL.glGenFramebuffers(1, &framebuffer);
   gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
   gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
   return framebuffer;
}

/// Medians of a frame's wall and CPU time, in milliseconds, and the pixels whose colour differs
/// (a channel more than 1 apart) between the canvas's frame and the plain program's.
struct FrameTimes
{
   double canvasMs = 0, plainMs = 0, perControlMs = 0, canvasCpuMs = 0, plainCpuMs = 0;
   U32 differing = 0;
};

/// The RGB of the bound framebuffer's pixels.
inline std::vector<U8> framebufferPixels(GLuint framebuffer, S32 width, S32 height)
{
   GLBench::SavedBindings saved;
   gGL.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
   std::vector<U8> pixels(size_t(width) * size_t(height) * 4);
   gGL.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
   return pixels;
}

/// The pixels of the canvas's frame, read from the window's target as the frame left it, and of the
/// plain program's that differ, over the whole frame (the canvas draws black under its controls).
inline U32 differingPixels(GuiCanvas* canvas, PlainGL& plain, GLuint framebuffer, S32 width, S32 height)
{
   canvas->renderFrame(false, true);
   gGL.glFinish();
   const std::unique_ptr<GBitmap> drawn = GLBench::backBuffer(GFXDevice::get(), canvas->platformWindow());
   plain.frames(framebuffer, width, height, 1, false);
   const std::vector<U8> plainDrawn = framebufferPixels(framebuffer, width, height);
   if (!drawn || S32(drawn->getWidth()) != width || S32(drawn->getHeight()) != height)
      return U32(width * height);
   // With VL2_BENCH_FRAMES set to a folder, both frames are written there as "canvas.ppm" and
   // "plain.ppm", to look at where they differ.
   if (const char* folder = std::getenv("VL2_BENCH_FRAMES"))
   {
      FILE* canvasFile = std::fopen((std::string(folder) + "/canvas.ppm").c_str(), "wb");
      FILE* plainFile = std::fopen((std::string(folder) + "/plain.ppm").c_str(), "wb");
      if (canvasFile && plainFile)
      {
         std::fprintf(canvasFile, "P6 %d %d 255\n", width, height);
         std::fprintf(plainFile, "P6 %d %d 255\n", width, height);
         for (S32 y = 0; y < height; y++)
            for (S32 x = 0; x < width; x++)
            {
               std::fwrite(drawn->getAddress(x, y), 1, 3, canvasFile);
               std::fwrite(plainDrawn.data() + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4, 1, 3,
                           plainFile);
            }
      }
      if (canvasFile)
         std::fclose(canvasFile);
      if (plainFile)
         std::fclose(plainFile);
   }
   U32 differing = 0;
   for (S32 y = 0; y < height; y++)
      for (S32 x = 0; x < width; x++)
      {
         // The bitmap's rows go down the screen, GL's up.
         const U8* a = drawn->getAddress(x, y);
         const U8* b = plainDrawn.data() + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
         for (int c = 0; c < 3; c++)
            if (std::abs(int(a[c]) - int(b[c])) > 1)
            {
               differing++;
               break;
            }
      }
   return differing;
}

/// The canvas and the plain program take turns, 'runs' runs of 'frameCount' frames each, with
/// glFinish after each frame; then one frame of each is compared.
inline FrameTimes compareFrames(GuiCanvas* canvas, PlainGL& plain, S32 width, S32 height, int runs,
                                int frameCount)
{
   const GLuint framebuffer = makeFramebuffer(width, height);
   std::vector<double> canvasRuns, plainRuns, perControlRuns, canvasCpu, plainCpu;
   for (int run = 0; run < runs; run++)
   {
      const GLBench::Clock::time_point start = GLBench::Clock::now();
      double cpu = processSeconds();
      for (int f = 0; f < frameCount; f++)
      {
         canvas->renderFrame(false, true);
         gGL.glFinish();
      }
      canvasRuns.push_back(GLBench::secondsSince(start) / frameCount);
      canvasCpu.push_back((processSeconds() - cpu) / frameCount);
      cpu = processSeconds();
      plainRuns.push_back(plain.frames(framebuffer, width, height, frameCount, false));
      plainCpu.push_back((processSeconds() - cpu) / frameCount);
      perControlRuns.push_back(plain.frames(framebuffer, width, height, frameCount, true));
   }
   FrameTimes times;
   times.canvasMs = GLBench::median(canvasRuns) * 1000.0;
   times.plainMs = GLBench::median(plainRuns) * 1000.0;
   times.perControlMs = GLBench::median(perControlRuns) * 1000.0;
   times.canvasCpuMs = GLBench::median(canvasCpu) * 1000.0;
   times.plainCpuMs = GLBench::median(plainCpu) * 1000.0;
   times.differing = differingPixels(canvas, plain, framebuffer, width, height);
   return times;
}

inline void shutDown()
{
   Sim::shutDown();
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
}
} // namespace PlainFrame
