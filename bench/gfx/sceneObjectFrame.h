#pragma once

// What the benchmarks drawing one scene object share: the engine's frame of the object through a
// render pass, and a plain GL program drawing quads from one static buffer in one colour.

#include "glBenchSupport.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <string>
#include <utility>
#include <vector>

namespace GLBench
{
/// One engine frame of the object: framed as the canvas frames it (the end of the frame gives the
/// frame's buffers back to their pools), the object's render instances submitted to a diffuse state
/// without zone culling and the pass run; glFinish ends it. Its seconds.
inline double objectFrame(GFXDevice* device, GFXWindowTarget* target, RenderPassManager* pass,
                          SceneObject* object)
{
   const Clock::time_point start = Clock::now();
   device->startRender();
   device->bindRenderTarget(target);
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
   SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   state.getCullingState().setDisableZoneCulling(true);
   object->submitRenderInstances(&state);
   pass->runPass(&state);
   device->finishRender();
   gGL.glFinish();
   return secondsSince(start);
}

/// Frames of the engine and of the plain program in turn, 'frames' of each, for the side asked for:
/// "both", or "engine" or "plain" alone (a run for instruction counts). The median seconds of
/// each side, 0 for a side left out.
template<typename EngineFrame, typename PlainFrame>
std::pair<double, double> alternateFrames(int frames, const std::string& side, EngineFrame engine,
                                          PlainFrame plain)
{
   std::vector<double> engineRuns, plainRuns;
   for (int i = 0; i < frames; i++)
   {
      if (side != "plain")
         engineRuns.push_back(engine());
      if (side != "engine")
         plainRuns.push_back(plain());
   }
   return {engineRuns.empty() ? 0.0 : median(engineRuns), plainRuns.empty() ? 0.0 : median(plainRuns)};
}

/// Quads (four corners each, three floats a corner) in one static buffer, drawn red with one
/// program, depth-tested and not culled, into a square window of 'size' pixels.
struct PlainQuads
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
   GLint matrixLocation = -1;
   GLsizei indexCount = 0;
   std::vector<float> matrix;
   S32 size = 0;

   void setUp(const std::vector<float>& corners, const MatrixF& viewProjection, S32 windowSize)
   {
      SavedBindings saved;
      size = windowSize;
      const char* vertex = "#version 150\nin vec3 vPosition;\nuniform mat4 modelViewProj;\n"
                           "void main() { gl_Position = modelViewProj * vec4(vPosition, 1.0); }\n";
      const char* pixel =
          "#version 150\nout vec4 OUT_col;\nvoid main() { OUT_col = vec4(1.0, 0.0, 0.0, 1.0); }\n";
      program = attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glLinkProgram(program);
      matrixLocation = gGL.glGetUniformLocation(program, "modelViewProj");
      std::vector<GLuint> indices;
      for (GLuint a = 0; a + 3 < GLuint(corners.size() / 3); a += 4)
         indices.insert(indices.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
      indexCount = GLsizei(indices.size());
      GLBench::makeStaticMesh(corners.data(), corners.size() * sizeof(float), indices, vao, vbo, ibo);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
      matrix.assign(viewProjection.m, viewProjection.m + 16);
   }

   double frame()
   {
      SavedBindings saved;
      GLint depthTest = 0, cull = 0;
      gGL.glGetIntegerv(GL_DEPTH_TEST, &depthTest);
      gGL.glGetIntegerv(GL_CULL_FACE, &cull);
      const Clock::time_point start = Clock::now();
      gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, saved.drawFramebuffer);
      gGL.glViewport(0, 0, size, size);
      gGL.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      gGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      gGL.glEnable(GL_DEPTH_TEST);
      gGL.glDisable(GL_CULL_FACE);
      gGL.glBindVertexArray(vao);
      gGL.glUseProgram(program);
      gGL.glUniformMatrix4fv(matrixLocation, 1, GL_TRUE, matrix.data());
      gGL.glDrawElementsBaseVertex(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 0);
      gGL.glFinish();
      const double seconds = secondsSince(start);
      (depthTest ? gGL.glEnable : gGL.glDisable)(GL_DEPTH_TEST);
      (cull ? gGL.glEnable : gGL.glDisable)(GL_CULL_FACE);
      return seconds;
   }
};
} // namespace GLBench
