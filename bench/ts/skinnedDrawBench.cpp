// 200 skinned instances of the 60-node skeleton drawn on the OpenGL device at 640 x 360: through
// their shape instances, a render pass with a mesh bin and the material's generated shader (hardware
// skinning from 60 bone matrices), beside a plain GL loop drawing the same vertex buffer bytes with a
// shader of the same work (the bone matrices and the model-view-projection set for every instance, a
// colour). The poses are computed once; frames draw only. Medians of 7 frames, glFinish at the end of
// each, the two taking turns (goal: at most 1.5 times the loop's time). Then the seconds an imposter
// level of the skeleton (8 x 5 pictures and the poles, 128 pixels) takes to make its images.
// Run with SDL_VIDEODRIVER=offscreen.

#include "console/consoleTestSupport.h"
#include "console/sim.h"
#include "core/stream/memStream.h"
#include "gfx/gfxTarget.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "glBenchSupport.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"
#include "skeletonShape.h"
#include "ts/tsLastDetail.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace BenchSkeleton;
using GLBench::Clock;
using GLBench::median;
using GLBench::SavedBindings;
using GLBench::secondsSince;
const S32 kWidth = 640;
const S32 kHeight = 360;
const U32 kInstances = 200;
const int kFrames = 7;

/// Where instance i stands: a grid of 20 x 10 in front of the camera, 80 units ahead.
MatrixF placeOf(U32 i)
{
   MatrixF world;
   world.setPosition(Point3F(-38.0f + F32(i % 20) * 4.0f, 80.0f, -20.0f + F32(i / 20) * 4.0f));
   return world;
}

/// The plain side: the shape's packed vertices and indices in GL buffers, and a program skinning
/// four influences a vertex from 60 bone matrices.
struct PlainDraws
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
   GLint mvpLocation = -1, bonesLocation = -1, colorLocation = -1;
   GLsizei indexCount = 0;
   std::vector<std::vector<float>> mvps;
   std::vector<std::vector<float>> bones;

   void setUp(const TSShape& shape, const std::vector<std::unique_ptr<TSShapeInstance>>& instances,
              const MatrixF& viewProjection)
   {
      SavedBindings saved;
      const char* vertex =
          "#version 150\nin vec3 vPosition;\nin vec3 vNormal;\nin vec4 vBlendIndex0;\nin vec4 "
          "vBlendWeight0;\n"
          "uniform mat4 modelViewProj;\nuniform mat4x3 nodeTransforms[70];\nout vec3 normal;\n"
          "void main() {\n"
          "   vec3 posePos = vec3(0.0);\n   vec3 poseNormal = vec3(0.0);\n"
          "   for (int i = 0; i < 4; i++) {\n"
          "      mat4x3 poseMat = nodeTransforms[int(vBlendIndex0[i])];\n"
          "      posePos += (poseMat * vec4(vPosition, 1)).xyz * vBlendWeight0[i];\n"
          "      poseNormal += (mat3(poseMat) * vNormal) * vBlendWeight0[i];\n"
          "   }\n"
          "   normal = normalize(poseNormal);\n"
          "   gl_Position = modelViewProj * vec4(posePos, 1.0);\n}\n";
      const char* pixel =
          "#version 150\nuniform vec4 diffuseMaterialColor;\nin vec3 normal;\nout vec4 OUT_col;\n"
          "void main() { OUT_col = diffuseMaterialColor; }\n";
      program = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glBindAttribLocation(program, 1, "vNormal");
      gGL.glBindAttribLocation(program, 2, "vBlendIndex0");
      gGL.glBindAttribLocation(program, 3, "vBlendWeight0");
      gGL.glLinkProgram(program);
      mvpLocation = gGL.glGetUniformLocation(program, "modelViewProj");
      bonesLocation = gGL.glGetUniformLocation(program, "nodeTransforms");
      colorLocation = gGL.glGetUniformLocation(program, "diffuseMaterialColor");

      const TSSkinMesh& skin = static_cast<const TSSkinMesh&>(*shape.meshes[0]);
      const U32 stride = shape.vertexSize;
      std::vector<U16> indices;
      for (U32 index : skin.indexList)
         indices.push_back(U16(index));
      indexCount = GLsizei(indices.size());
      GLBench::makeStaticMesh(shape.vertexArray.bytes(), shape.vertexArray.size(), indices.data(),
                              indices.size() * 2, vao, vbo, ibo);
      const auto at = [](U32 offset) { return reinterpret_cast<const void*>(uintptr_t(offset)); };
      for (GLuint a = 0; a < 4; a++)
         gGL.glEnableVertexAttribArray(a);
      // Position at 0, the tangent's w at 12, the normal at 16; bone indices and weights at the
      // shape's bone offset.
      const U32 boneOffset = U32(shape.basicVertexFormat.boneDataOffset);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), at(0));
      gGL.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), at(16));
      gGL.glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, GLsizei(stride), at(boneOffset));
      gGL.glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, GLsizei(stride), at(boneOffset + 4));

      for (U32 i = 0; i < kInstances; i++)
      {
         MatrixF mvp = viewProjection;
         mvp.mul(placeOf(i));
         mvps.emplace_back(mvp.m, mvp.m + 16);
         Vector<MatrixF> matrices;
         skin.computeSkinMatrices(instances[i]->nodeTransforms(), matrices);
         std::vector<float> packed;
         // Three rows of four: GL's transpose of a column-major 4 x 3.
         for (const MatrixF& m : matrices)
            packed.insert(packed.end(), m.m, m.m + 12);
         bones.push_back(std::move(packed));
      }
   }

   [[gnu::noinline]] double frame(GLint framebuffer)
   {
      SavedBindings saved;
      const Clock::time_point start = Clock::now();
      gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(framebuffer));
      gGL.glViewport(0, 0, kWidth, kHeight);
      gGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      gGL.glEnable(GL_DEPTH_TEST);
      gGL.glBindVertexArray(vao);
      gGL.glUseProgram(program);
      const GLfloat color[4] = {0.8f, 0.7f, 0.6f, 1.0f};
      for (U32 i = 0; i < kInstances; i++)
      {
         gGL.glUniformMatrix4fv(mvpLocation, 1, GL_TRUE, mvps[i].data());
         gGL.glUniformMatrix4x3fv(bonesLocation, GLsizei(bones[i].size() / 12), GL_TRUE, bones[i].data());
         gGL.glUniform4fv(colorLocation, 1, color);
         gGL.glDrawElementsBaseVertex(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr, 0);
      }
      gGL.glFinish();
      return secondsSince(start);
   }
};
} // namespace

int main()
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("skinnedDrawBench", kWidth, kHeight, window);
   if (!device)
      return 1;
   int result = 0;
   {
      GLBench::MaterialSession session(false);
      MaterialManager::get()->updateFeatureSets();
      GLBench::flatMaterial("SkinBenchMaterial", "skinMat", ColorF(0.8f, 0.7f, 0.6f, 1.0f));

      std::unique_ptr<TSShape> shape = makeSkeleton();
      shape->rebuildDerivedData();
      std::vector<std::unique_ptr<TSShapeInstance>> instances;
      for (U32 i = 0; i < kInstances; i++)
      {
         instances.push_back(std::make_unique<TSShapeInstance>(shape.get(), true));
         TSThread* thread = instances.back()->newThread();
         instances.back()->startSequence(thread, 0, F32(i) / F32(kInstances));
         instances.back()->animateSubtrees(true);
         instances.back()->setCurrentDetail(0);
      }
      MatInstance* skinned = instances[0]->getMaterialList()->getMaterialInst(0);
      if (!skinned || !skinned->usesHardwareSkinning())
      {
         std::fprintf(stderr, "skinnedDrawBench: the material does not skin on the GPU\n");
         result = 1;
      }

      MatrixF viewProjection;
      RenderPassManager* pass = GLBench::meshPass(device, kWidth, kHeight, viewProjection);

      PlainDraws plain;
      plain.setUp(*shape, instances, viewProjection);
      GLint framebuffer = 0;
      device->bindRenderTarget(window->gfxTarget());
      device->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
      gGL.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);

      auto engineFrame = [&]
      {
         const Clock::time_point start = Clock::now();
         device->bindRenderTarget(window->gfxTarget());
         device->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
         device->setWorldMatrix(MatrixF());
         SceneRenderState state(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
         TSRenderOptions options;
         options.sceneState = &state;
         for (U32 i = 0; i < kInstances; i++)
         {
            device->pushWorldMatrix();
            device->setWorldMatrix(placeOf(i));
            instances[i]->draw(options);
            device->popWorldMatrix();
         }
         pass->runPass(&state);
         gGL.glFinish();
         return secondsSince(start);
      };
      // One frame each to compile and upload, then turns.
      engineFrame();
      plain.frame(framebuffer);
      std::vector<double> engineTimes, plainTimes;
      for (int f = 0; f < kFrames; f++)
      {
         engineTimes.push_back(engineFrame());
         plainTimes.push_back(plain.frame(framebuffer));
      }
      const double engine = median(engineTimes), loop = median(plainTimes);
      // The plain loop must draw the engine's picture: the two frames compared, a ratio only when they
      // agree.
      engineFrame();
      const std::unique_ptr<GBitmap> engineImage = GLBench::backBuffer(device, window);
      plain.frame(framebuffer);
      const std::unique_ptr<GBitmap> plainImage = GLBench::backBuffer(device, window);
      const GLBench::FrameDifference difference = engineImage && plainImage
                                                      ? GLBench::compareFrames(*engineImage, *plainImage, 1)
                                                      : GLBench::FrameDifference{U32(kWidth * kHeight), 255};
      const U32 lit = GLBench::litPixels(engineImage.get());
      if (difference.pixels == 0 && lit > 0)
         std::printf("200 skinned instances, 60 bones       engine %8.3f ms  plain GL %8.3f ms  ratio %5.2f  "
                     "(goal 1.5; %u pixels drawn)\n",
                     engine * 1e3, loop * 1e3, engine / loop, lit);
      else
      {
         std::printf(
             "200 skinned instances, 60 bones       engine %8.3f ms  plain GL %8.3f ms  no ratio: %u of "
             "%d pixels differ (by up to %u, %u drawn), not the same work\n",
             engine * 1e3, loop * 1e3, difference.pixels, kWidth * kHeight, difference.largest, lit);
         result = 1;
      }

      // An imposter level's images, made beside a shape file of a temporary folder.
      char folder[] = "/tmp/skinnedDrawBenchXXXXXX";
      if (mkdtemp(folder))
      {
         const std::string path = std::string(folder) + "/skeleton.dts";
         {
            MemStream out(1 << 20, true, true);
            shape->writeDts(out, false);
            std::ofstream(path, std::ios::binary)
                .write(static_cast<const char*>(out.getBuffer()), std::streamsize(out.tell()));
         }
         TSLastDetail detail(shape.get(), path.c_str(), 8, 2, 30.0f, true, 0, 128);
         const Clock::time_point start = Clock::now();
         detail.update(true);
         std::printf("imposter images, %u pictures of 128 px: %.2f s\n", detail.pictureCount(),
                     secondsSince(start));
         detail.deleteImages();
         std::remove(path.c_str());
         rmdir(folder);
      }

      instances.clear();
      shape.reset();
      pass->deleteObject();
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
