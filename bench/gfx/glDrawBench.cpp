// 20,000 quads a frame through the OpenGL device (generic colour shader, the model-view matrix
// changed before every draw, one static buffer, a 256 x 256 target) beside a plain GL loop doing
// the same work through the same entry points, the two taking turns frame by frame; then the cost
// of each volatile upload against a plain glBufferSubData, and the state calls a block switch
// sends. Medians of 5 frames, glFinish at the end of each. Run with SDL_VIDEODRIVER=offscreen; compare runs
// with equal LP_NUM_THREADS.

#include "console/consoleTestSupport.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/gfxGLShader.h"
#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::SavedBindings;
using GLBench::secondsSince;
const U32 kQuads = 20000;
const int kFrames = 5;

std::vector<GFXVertexPC> quads()
{
   std::vector<GFXVertexPC> vertices(kQuads * 4);
   for (U32 q = 0; q < kQuads; q++)
   {
      const F32 x = F32(q % 128) * 2, y = F32(q / 128 % 128) * 2;
      const F32 xs[4] = {x, x + 2, x, x + 2};
      const F32 ys[4] = {y, y, y + 2, y + 2};
      for (U32 i = 0; i < 4; i++)
      {
         vertices[q * 4 + i].point.set(xs[i], ys[i], 0);
         vertices[q * 4 + i].color = ColorI(U8(q), 128, 200, 255);
      }
   }
   return vertices;
}

MatrixF offsetFor(U32 q)
{
   MatrixF world;
   world.setColumn(3, Point3F(F32(q % 3), 0, 0));
   return world;
}

double deviceFrame(GFXGLDevice* device, GFXVertexBuffer* buffer, GFXTextureTarget* target)
{
   const Clock::time_point start = Clock::now();
   device->bindRenderTarget(target);
   device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   device->applyClipRect(RectI(0, 0, 256, 256));
   device->bindVertexBuffer(buffer);
   for (U32 q = 0; q < kQuads; q++)
   {
      device->setWorldMatrix(offsetFor(q));
      device->useGenericShader(0);
      device->drawPrims(GFXTriangleStrip, q * 4, 2);
   }
   gGL.glFinish();
   return secondsSince(start);
}

/// The same frame in plain GL: one program, one array, a uniform and a draw per quad.
struct PlainGL
{
   GLuint program = 0, vao = 0, vbo = 0, framebuffer = 0, texture = 0;
   GLint modelview = -1;

   void setUp(const std::vector<GFXVertexPC>& vertices)
   {
      SavedBindings saved;
      const char* vertex =
          "#version 150\nin vec4 vPosition; in vec4 vColor; uniform mat4 modelview;\n"
          "out vec4 color; void main() { gl_Position = modelview * vPosition; color = vColor; }\n";
      const char* pixel = "#version 150\nin vec4 color; out vec4 OUT_col; void main() { OUT_col = color; }\n";
      program = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glBindAttribLocation(program, 2, "vColor");
      gGL.glLinkProgram(program);
      modelview = gGL.glGetUniformLocation(program, "modelview");
      gGL.glGenVertexArrays(1, &vao);
      gGL.glBindVertexArray(vao);
      gGL.glGenBuffers(1, &vbo);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
      gGL.glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(GFXVertexPC), vertices.data(),
                       GL_STATIC_DRAW);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GFXVertexPC), nullptr);
      gGL.glEnableVertexAttribArray(2);
      gGL.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GFXVertexPC),
                                reinterpret_cast<void*>(12));
      gGL.glGenTextures(1, &texture);
      gGL.glBindTexture(GL_TEXTURE_2D, texture);
      gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      gGL.glGenFramebuffers(1, &framebuffer);
      gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
   }

   /// One frame; the bindings the device caches are put back afterwards, so that device and plain
   /// frames can take turns.
   double frame()
   {
      SavedBindings saved;
      return timedFrame();
   }

   double timedFrame()
   {
      const Clock::time_point start = Clock::now();
      gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
      gGL.glViewport(0, 0, 256, 256);
      gGL.glClearColor(0, 0, 0, 1);
      gGL.glClear(GL_COLOR_BUFFER_BIT);
      gGL.glUseProgram(program);
      gGL.glBindVertexArray(vao);
      MatrixF projection;
      projection(0, 0) = 2.0f / 256;
      projection(0, 3) = -1;
      projection(1, 1) = -2.0f / 256;
      projection(1, 3) = 1;
      for (U32 q = 0; q < kQuads; q++)
      {
         MatrixF modelviewMatrix = projection;
         modelviewMatrix.mul(offsetFor(q));
         gGL.glUniformMatrix4fv(modelview, 1, GL_TRUE, modelviewMatrix.m);
         gGL.glDrawArrays(GL_TRIANGLE_STRIP, q * 4, 4);
      }
      gGL.glFinish();
      return secondsSince(start);
   }
};

/// Seconds per volatile 4-vertex upload and draw through the device, and per plain
/// glBufferSubData of the same bytes.
void streaming(GFXGLDevice* device, GFXTextureTarget* target)
{
   const U32 draws = 2000;
   const std::vector<GFXVertexPC> all = quads();
   const std::vector<GFXVertexPC> quad(all.begin(), all.begin() + 4);
   std::vector<double> deviceRuns, plainRuns;
   for (int run = 0; run < kFrames; run++)
   {
      Clock::time_point start = Clock::now();
      device->bindRenderTarget(target);
      device->applyClipRect(RectI(0, 0, 256, 256));
      for (U32 d = 0; d < draws; d++)
      {
         GFXVertBufferRef buffer;
         buffer.allocate(device, 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindVolatile);
         void* memory = nullptr;
         buffer->lock(0, 4, &memory);
         memcpy(memory, quad.data(), sizeof(GFXVertexPC) * 4);
         buffer->unlock();
         device->bindVertexBuffer(buffer);
         device->useGenericShader(0);
         device->drawPrims(GFXTriangleStrip, 0, 2);
      }
      gGL.glFinish();
      deviceRuns.push_back(secondsSince(start) / draws);

      GLuint vbo = 0;
      gGL.glGenBuffers(1, &vbo);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
      gGL.glBufferData(GL_ARRAY_BUFFER, sizeof(GFXVertexPC) * 4, nullptr, GL_DYNAMIC_DRAW);
      start = Clock::now();
      for (U32 d = 0; d < draws; d++)
      {
         gGL.glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(GFXVertexPC) * 4, quad.data());
         gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      }
      gGL.glFinish();
      plainRuns.push_back(secondsSince(start) / draws);
      gGL.glDeleteBuffers(1, &vbo);
      device->bindVertexBuffer(nullptr);
   }
   printf("volatile draw: device %.2f us, glBufferSubData %.2f us\n", median(deviceRuns) * 1e6,
          median(plainRuns) * 1e6);
}

double stateCallsPerSwitch(GFXGLDevice* device)
{
   static int calls = 0;
   static decltype(GLFunctionTable::glEnable) realEnable = gGL.glEnable;
   static decltype(GLFunctionTable::glDisable) realDisable = gGL.glDisable;
   static decltype(GLFunctionTable::glBlendFunc) realBlendFunc = gGL.glBlendFunc;
   static decltype(GLFunctionTable::glDepthMask) realDepthMask = gGL.glDepthMask;
   static decltype(GLFunctionTable::glBlendEquation) realBlendEquation = gGL.glBlendEquation;
   gGL.glEnable = [](GLenum cap) { calls++, realEnable(cap); };
   gGL.glDisable = [](GLenum cap) { calls++, realDisable(cap); };
   gGL.glBlendFunc = [](GLenum s, GLenum d) { calls++, realBlendFunc(s, d); };
   gGL.glDepthMask = [](GLboolean flag) { calls++, realDepthMask(flag); };
   gGL.glBlendEquation = [](GLenum mode) { calls++, realBlendEquation(mode); };
   GFXRenderStateDesc a, b;
   b.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   b.zWriteEnable = false;
   GFXStateBlockRef first = device->stateBlockFor(a), second = device->stateBlockFor(b);
   device->applyStateBlockObject(first, true);
   calls = 0;
   for (int i = 0; i < 100; i++)
   {
      device->applyStateBlockObject(second, false);
      device->applyStateBlockObject(first, false);
   }
   gGL.glEnable = realEnable;
   gGL.glDisable = realDisable;
   gGL.glBlendFunc = realBlendFunc;
   gGL.glDepthMask = realDepthMask;
   gGL.glBlendEquation = realBlendEquation;
   return calls / 200.0;
}
} // namespace

int main(int argc, char** argv)
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("glDrawBench", 0, 0, window);
   if (!device)
      return 1;
   if (!device->genericShader(0))
   {
      fprintf(stderr, "glDrawBench: the generic shaders did not build\n");
      return 1;
   }
   const std::vector<GFXVertexPC> vertices = quads();
   GFXVertBufferRef buffer;
   buffer.allocate(device, vertices.size(), GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   void* memory = nullptr;
   buffer->lock(0, vertices.size(), &memory);
   memcpy(memory, vertices.data(), vertices.size() * sizeof(GFXVertexPC));
   buffer->unlock();
   GFXTexHandle color;
   color.assignNew(256, 256, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "bench", 1);
   GFXTextureTargetRef target = device->newTextureTarget();
   if (!color || !target)
   {
      fprintf(stderr, "glDrawBench: the 256 x 256 target could not be made\n");
      return 1;
   }
   target->attachTexture(GFXTextureTarget::Color0, color);

   std::vector<double> deviceRuns, plainRuns;
   deviceFrame(device, buffer, target);

   // The frame must really have been drawn for the times to mean anything (texture rows run
   // bottom-up, so the first quad is in the last rows).
   GBitmap check(256, 256, false, GFXFormatR8G8B8A8);
   if (!color->readIntoBitmap(&check) || check.getAddress(1, 254)[1] != 128)
   {
      fprintf(stderr, "glDrawBench: the device drew nothing\n");
      return 1;
   }
   // The plain loop puts back every binding it changes behind the device's caches.
   PlainGL plain;
   plain.setUp(vertices);
   plain.frame();
   // The two take turns, so that a change in the machine's load reaches both alike.
   for (int i = 0; i < kFrames; i++)
   {
      deviceRuns.push_back(deviceFrame(device, buffer, target));
      plainRuns.push_back(plain.frame());
   }

   const double deviceSeconds = median(deviceRuns), plainSeconds = median(plainRuns);
   // The plain loop must do the device's work: the two frames are compared pixel by pixel, and a
   // ratio is printed only when they agree.
   deviceFrame(device, buffer, target);
   GBitmap deviceFrameRead(256, 256, false, GFXFormatR8G8B8A8);
   const bool read = color->readIntoBitmap(&deviceFrameRead);
   plain.frame();
   const GLBench::FrameDifference difference =
       read
           ? GLBench::compareFrames(deviceFrameRead, GLBench::readFramebuffer(plain.framebuffer, 256, 256), 1)
           : GLBench::FrameDifference{256 * 256, 255};
   int result = 0;
   if (difference.pixels == 0)
      printf("%u quads: device %.1f ms, plain GL %.1f ms, ratio %.2f\n", kQuads, deviceSeconds * 1e3,
             plainSeconds * 1e3, deviceSeconds / plainSeconds);
   else
   {
      printf("%u quads: device %.1f ms, plain GL %.1f ms, no ratio: the plain loop draws other pixels (%u "
             "of %d differ, by up to %u)\n",
             kQuads, deviceSeconds * 1e3, plainSeconds * 1e3, difference.pixels, 256 * 256,
             difference.largest);
      result = 1;
   }
   streaming(device, target);
   printf("state calls per block switch (blend and depth write): %.1f\n", stateCallsPerSwitch(device));

   target = nullptr;
   color = nullptr;
   buffer = nullptr;
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
