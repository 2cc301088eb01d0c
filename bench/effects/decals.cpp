// One frame of 2,000 decals laid on a floor under a camera looking straight down at 256 x 256:
// the decal manager's culling by sphere, ageing, fading, sorting and batching, then the decal
// bin's draws (basic lighting, the game's renderPass.cs), against a plain GL program drawing the
// same clipped triangles from one buffer with one colour. Prints the median frame of each
// (glFinish at the end of every frame) and their ratio (goal: at most 1.5).
//
//   decals [frames]      default 100

#include "../gfx/sceneObjectFrame.h"
#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTarget.h"
#include "gfx/screenshot.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalManager.h"
#include "lighting/common/decalTestSupport.h"
#include "lighting/lightManager.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr S32 kSize = 256;

/// The decals' clipped triangles in one static buffer, drawn with one program and colour.
struct PlainDecals
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
   GLint matrixLocation = -1;
   GLsizei indexCount = 0;
   std::vector<float> matrix;

   void setUp(const Vector<DecalInstance*>& decals, const MatrixF& viewProjection)
   {
      GLBench::SavedBindings saved;
      const char* vertex = "#version 150\nin vec3 vPosition;\nuniform mat4 modelViewProj;\n"
                           "void main() { gl_Position = modelViewProj * vec4(vPosition, 1.0); }\n";
      const char* pixel = "#version 150\nout vec4 OUT_col;\nvoid main() { OUT_col = vec4(1.0); }\n";
      program = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glLinkProgram(program);
      matrixLocation = gGL.glGetUniformLocation(program, "modelViewProj");
      std::vector<float> points;
      std::vector<GLuint> indices;
      for (const DecalInstance* decal : decals)
      {
         if (!decal || !decal->hasGeometry())
            continue;
         const GLuint base = GLuint(points.size() / 3);
         for (U32 i = 0; i < decal->vertCount; i++)
            points.insert(points.end(), {decal->verts[i].point.x, decal->verts[i].point.y, decal->verts[i].point.z});
         for (U32 i = 0; i < decal->indexCount; i++)
            indices.push_back(base + decal->indices[i]);
      }
      indexCount = GLsizei(indices.size());
      gGL.glGenVertexArrays(1, &vao);
      gGL.glBindVertexArray(vao);
      gGL.glGenBuffers(1, &vbo);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
      gGL.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(float)), points.data(), GL_STATIC_DRAW);
      gGL.glGenBuffers(1, &ibo);
      gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
      gGL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)), indices.data(),
                       GL_STATIC_DRAW);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
      matrix.assign(viewProjection.m, viewProjection.m + 16);
   }

   double frame()
   {
      GLBench::SavedBindings saved;
      const GLBench::Clock::time_point start = GLBench::Clock::now();
      gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, saved.drawFramebuffer);
      gGL.glViewport(0, 0, kSize, kSize);
      gGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      gGL.glBindVertexArray(vao);
      gGL.glUseProgram(program);
      gGL.glUniformMatrix4fv(matrixLocation, 1, GL_TRUE, matrix.data());
      gGL.glDrawElementsBaseVertex(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 0);
      gGL.glFinish();
      return GLBench::secondsSince(start);
   }
};
} // namespace

int main(int argc, char** argv)
{
   const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("decals", kSize, kSize, window);
   if (!device)
      return 1;
   int result = 0;
   {
      GLBench::MaterialSession session(false);
      RenderPassManager* pass =
          GLBench::initGamePass({"shaders.cs", "lighting.cs", "defaultMaterials.cs", "renderPass.cs"});
      const std::string folder = std::filesystem::temp_directory_path().string() + "/decalsBench";
      std::filesystem::create_directories(folder);
      Con::evaluateScriptFormatted("$Client::MissionFile = \"%s/level.mis\";", folder.c_str());
      DecalManager::registerConsoleVariables();
      auto* manager = new DecalManager;
      SceneManager::global()->insertObject(manager);
      DecalManager::instance = manager;
      SceneObject* floor = DecalTest::addSolid(*SceneManager::global(), Point3F(-60, -60, -1), Point3F(60, 60, 0));
      Con::evaluateScript("new Material(DecalBenchMark) { diffuseColor[0] = \"1 1 1 1\"; emissive[0] = true; };"
                          "datablock DecalData(DecalBenchData) { size = 1.5; material = DecalBenchMark; };");
      DecalData* data = Sim::lookupObjectOf<DecalData>("DecalBenchData");
      BasicLightManager basic;
      if (!pass || !data || !SceneManager::global()->setLightManager("Basic Lighting"))
      {
         std::fprintf(stderr, "decals: the scene could not be made (pass %d, datablock %d)\n", pass != nullptr,
                      data != nullptr);
         result = 1;
      }
      else
      {
         // 50 x 40 decals two apart, covering 100 x 80 of the floor.
         for (int y = 0; y < 40; y++)
            for (int x = 0; x < 50; x++)
               manager->addDecalInstance(Point3F(-49.0f + 2.0f * x, -39.0f + 2.0f * y, 0.0f), Point3F(0, 0, 1),
                                         Point3F(1, 0, 0), data, 1.0f, -1, 0);
         // From 80 above, looking straight down, 62 either side seen.
         MatrixF camera(EulerAnglesF(F32(M_PI) * 0.5f, 0.0f, 0.0f), Point3F(0, 0, 80));
         MatrixF view = camera;
         view.inverse();
         device->setWorldMatrix(view);
         device->applyFrustumPlanes(-0.78f, 0.78f, -0.78f, 0.78f, 1.0f, 200.0f, true);
         pass->storeSceneMatrix(false, device->worldMatrix());
         pass->storeSceneMatrix(true, device->projectionMatrix());
         // The first frame clips every decal.
         const double clipFrame = GLBench::objectFrame(device, window->gfxTarget(), pass, manager);
         for (int warm = 0; warm < 2; warm++)
            GLBench::objectFrame(device, window->gfxTarget(), pass, manager);
         Vector<DecalInstance*> laid;
         if (manager->data())
            for (DecalSphere* sphere : manager->data()->spheres())
               for (DecalInstance* decal : sphere->items)
                  laid.push_back(decal);
         U32 clipped = 0, triangles = 0;
         for (const DecalInstance* decal : laid)
            if (decal && decal->hasGeometry())
            {
               clipped++;
               triangles += decal->indexCount / 3;
            }
         // Both must show the decals for their times to mean anything.
         const U32 engineLit = GLBench::litPixels(device, window);
         MatrixF viewProjection = device->projectionMatrix();
         viewProjection.mul(device->worldMatrix());
         PlainDecals plain;
         plain.setUp(laid, viewProjection);
         plain.frame();
         const U32 plainLit = GLBench::litPixels(device, window);
         std::printf("decals: %u of 2000 clipped, %u triangles; pixels drawn: engine %u, plain %u of %u\n", clipped,
                     triangles, engineLit, plainLit, U32(kSize * kSize));
         if (clipped == 0 || engineLit == 0 || plainLit == 0)
            result = 1;
         std::vector<double> engineRuns, plainRuns;
         for (int i = 0; i < frames; i++)
         {
            engineRuns.push_back(GLBench::objectFrame(device, window->gfxTarget(), pass, manager));
            plainRuns.push_back(plain.frame());
         }
         const double engine = GLBench::median(engineRuns), plainTime = GLBench::median(plainRuns);
         std::printf("decals: engine %.3f ms, plain GL %.3f ms a frame (medians of %d), ratio %.2f (goal at most "
                     "1.5)\n",
                     engine * 1e3, plainTime * 1e3, frames, engine / plainTime);
         std::printf(
             "decals: the first frame, clipping every decal: %.3f ms, %.2f us a decal beyond a frame\n",
             clipFrame * 1e3, (clipFrame - engine) * 1e6 / 2000.0);
      }
      if (LightManager* active = LightManager::getActiveLM())
         active->deactivate();
      DecalManager::instance = nullptr;
      SceneManager::global()->extractObject(manager);
      delete manager;
      SceneManager::global()->extractObject(floor);
      delete floor;
      Sim::shutDown();
      Sim::startUp();
      SceneManager::destroyGlobal();
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
