// Four full-screen post effects chained at 1280 x 720 (each reads the previous one's output as
// "$inTex" and draws into a target of its own, the last into the frame's target) beside a plain GL
// loop drawing the same four passes with one program, the two taking turns frame by frame. Medians
// of 9 frames, glFinish at the end of each. Run with SDL_VIDEODRIVER=offscreen; compare runs with
// equal LP_NUM_THREADS.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "platformPOSIX/posixVolume.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::SavedBindings;
using GLBench::secondsSince;
const S32 kWidth = 1280;
const S32 kHeight = 720;
const int kPasses = 4;
const int kFrames = 9;
/// The scene the chain starts from: one colour.
const ColorI kScene(40, 120, 200, 255);

/// The same four passes in plain GL: one program sampling the previous texture, a quad per pass.
struct PlainGL
{
   GLuint program = 0, vao = 0, vbo = 0;
   GLuint framebuffers[kPasses] = {};
   GLuint textures[kPasses + 1] = {};

   void setUp()
   {
      SavedBindings saved;
      const char* vertex = "#version 150\nin vec4 vPosition; in vec2 vTexCoord0; out vec2 uv;\n"
                           "void main() { gl_Position = vec4(vPosition.xyz, 1.0); uv = vTexCoord0; }\n";
      const char* pixel = "#version 150\nin vec2 uv; uniform sampler2D inputTex; out vec4 OUT_col;\n"
                          "void main() { OUT_col = texture(inputTex, uv); }\n";
      program = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glBindAttribLocation(program, 8, "vTexCoord0");
      gGL.glLinkProgram(program);
      const float quad[] = {1, -1, 0, 1, 0, -1, -1, 0, 0, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1};
      gGL.glGenVertexArrays(1, &vao);
      gGL.glBindVertexArray(vao);
      gGL.glGenBuffers(1, &vbo);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
      gGL.glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
      gGL.glEnableVertexAttribArray(8);
      gGL.glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<void*>(12));
      gGL.glGenTextures(kPasses + 1, textures);
      for (GLuint texture : textures)
      {
         gGL.glBindTexture(GL_TEXTURE_2D, texture);
         gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
         gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
         gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      }
      gGL.glGenFramebuffers(kPasses, framebuffers);
      for (int i = 0; i < kPasses; i++)
      {
         gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
         gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[i + 1], 0);
      }
      // The first input holds the engine's scene: its colour, cleared once through a framebuffer of
      // its own.
      GLuint scene = 0;
      gGL.glGenFramebuffers(1, &scene);
      gGL.glBindFramebuffer(GL_FRAMEBUFFER, scene);
      gGL.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textures[0], 0);
      gGL.glViewport(0, 0, kWidth, kHeight);
      gGL.glClearColor(kScene.red / 255.0f, kScene.green / 255.0f, kScene.blue / 255.0f, 1.0f);
      gGL.glClear(GL_COLOR_BUFFER_BIT);
      gGL.glDeleteFramebuffers(1, &scene);
   }

   double frame()
   {
      SavedBindings saved;
      const Clock::time_point start = Clock::now();
      gGL.glUseProgram(program);
      gGL.glBindVertexArray(vao);
      gGL.glViewport(0, 0, kWidth, kHeight);
      gGL.glActiveTexture(GL_TEXTURE0);
      for (int i = 0; i < kPasses; i++)
      {
         gGL.glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[i]);
         gGL.glBindTexture(GL_TEXTURE_2D, textures[i]);
         gGL.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      }
      gGL.glFinish();
      return secondsSince(start);
   }
};

double effectFrame(GFXGLDevice* device, PostEffect* chain, GFXTextureTarget* target, GFXTextureObject* scene)
{
   const Clock::time_point start = Clock::now();
   device->bindRenderTarget(target);
   device->applyViewport(RectI(0, 0, kWidth, kHeight));
   GFXTexHandle input = scene;
   chain->runEffect(nullptr, input);
   gGL.glFinish();
   return secondsSince(start);
}
} // namespace

int main(int argc, char** argv)
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("postChainBench", kWidth, kHeight, window);
   if (!device)
      return 1;
   Sim::startUp();
   PostEffectManager::createGlobal();
   // Four effects passing their output on: a parent and three members, the last into the frame.
   Con::evaluateScript(
       "new ShaderData(BenchPassShader) { OGLVertexShaderFile = \"shaders/common/postFx/gl/postFxV.glsl\"; "
       "OGLPixelShaderFile = \"shaders/common/postFx/gl/passthruP.glsl\"; samplerNames[0] = \"$inputTex\"; "
       "pixVersion = 2.0; };"
       "new PostEffect(BenchPass0) { shader = BenchPassShader; texture[0] = \"$inTex\"; target = "
       "\"$outTex\"; };"
       "new PostEffect(BenchPass1) { shader = BenchPassShader; texture[0] = \"$inTex\"; target = "
       "\"$outTex\"; };"
       "new PostEffect(BenchPass2) { shader = BenchPassShader; texture[0] = \"$inTex\"; target = "
       "\"$outTex\"; };"
       "new PostEffect(BenchPass3) { shader = BenchPassShader; texture[0] = \"$inTex\"; };"
       "BenchPass0.add(BenchPass1); BenchPass0.add(BenchPass2); BenchPass0.add(BenchPass3);");
   PostEffect* chain = dynamic_cast<PostEffect*>(Sim::lookupObject("BenchPass0"));

   GFXTexHandle scene;
   scene.assignNew(kWidth, kHeight, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "scene", 1);
   GFXTexHandle color;
   color.assignNew(kWidth, kHeight, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "frame", 1);
   GFXTextureTargetRef target = device->newTextureTarget();
   GFXTextureTargetRef sceneTarget = device->newTextureTarget();
   if (!chain || !scene || !color || !target || !sceneTarget)
   {
      fprintf(stderr, "postChainBench: the effects or targets could not be made\n");
      return 1;
   }
   target->attachTexture(GFXTextureTarget::Color0, color);
   sceneTarget->attachTexture(GFXTextureTarget::Color0, scene);
   device->bindRenderTarget(sceneTarget);
   device->clearTargets(GFXClearTarget, kScene, 1.0f, 0);

   effectFrame(device, chain, target, scene);
   // The chain must really have drawn for the times to mean anything.
   GBitmap check(kWidth, kHeight, false, GFXFormatR8G8B8A8);
   if (!color->readIntoBitmap(&check) || check.getAddress(10, 10)[1] != 120)
   {
      fprintf(stderr, "postChainBench: the effects drew nothing\n");
      return 1;
   }
   PlainGL plain;
   plain.setUp();
   plain.frame();
   std::vector<double> effectRuns, plainRuns;
   for (int i = 0; i < kFrames; i++)
   {
      effectRuns.push_back(effectFrame(device, chain, target, scene));
      plainRuns.push_back(plain.frame());
   }
   const double effectSeconds = median(effectRuns), plainSeconds = median(plainRuns);
   // The plain loop must do the chain's work: the two last passes' outputs are compared pixel by
   // pixel, and a ratio is printed only when they agree.
   effectFrame(device, chain, target, scene);
   GBitmap effectOutput(kWidth, kHeight, false, GFXFormatR8G8B8A8);
   const bool read = color->readIntoBitmap(&effectOutput);
   plain.frame();
   const GLBench::FrameDifference difference =
       read ? GLBench::compareFrames(
                  effectOutput, GLBench::readFramebuffer(plain.framebuffers[kPasses - 1], kWidth, kHeight), 1)
            : GLBench::FrameDifference{U32(kWidth * kHeight), 255};
   int result = 0;
   if (difference.pixels == 0)
      printf("%d effects at %d x %d: post effects %.2f ms, plain GL %.2f ms, ratio %.2f (goal 1.5)\n",
             kPasses, kWidth, kHeight, effectSeconds * 1e3, plainSeconds * 1e3, effectSeconds / plainSeconds);
   else
   {
      printf("%d effects at %d x %d: post effects %.2f ms, plain GL %.2f ms, no ratio: the plain loop draws "
             "other pixels (%u of %d differ, by up to %u)\n",
             kPasses, kWidth, kHeight, effectSeconds * 1e3, plainSeconds * 1e3, difference.pixels,
             kWidth * kHeight, difference.largest);
      result = 1;
   }

   chain = nullptr;
   Sim::shutDown();
   PostEffectManager::destroyGlobal();
   target = nullptr;
   sceneTarget = nullptr;
   color = nullptr;
   scene = nullptr;
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
