// City batching at 640 x 360: a city of 2,000 eight-sided buildings in one layout definition
// (roofs, outline ribbons, corner lines and walls, flat colours under basic lighting) drawn through
// `SceneManager::renderView`, where the definition draws all its members in a few runs a frame;
// then the same city with `gDisableCVPBatching` set, every building drawing its own batches; beside
// a plain GL program drawing the same geometry from buffers of its own with one
// glDrawElementsBaseVertex per run (one per category, and one more where a category passes what
// 16-bit indices reach). Medians of 7 frames, glFinish at the end of each, the three taking turns.
// Goal: batched at most 1.5 times the plain program. Run with SDL_VIDEODRIVER=offscreen.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityVertPolyObject.h"
#include "game/gameVariables.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gl/gfxGLDevice.h"
#include "gfx/gl/glFunctions.h"
#include "gfx/screenshot.h"
#include "glBenchSupport.h"
#include "lighting/lightManager.h"
#include "materials/materialManager.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/sceneManager.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using GLBench::Clock;
using GLBench::median;
using GLBench::SavedBindings;
using GLBench::secondsSince;
const S32 kWidth = 640;
const S32 kHeight = 360;
const int kBuildings = 2000;
const int kFrames = 7;

/// The city: 50 x 40 octagons of radius 3 on a grid of 8, 2 to 9 units high.
std::string cityScript()
{
   std::string script =
       "new Material(CitySurface) { diffuseColor[0] = \"0.8 0.2 0.2 1\"; emissive[0] = true; };"
       "new Material(CityOutline) { diffuseColor[0] = \"0.2 0.8 0.2 1\"; emissive[0] = true; lineWidth[0] = "
       "0.5; };"
       "new Material(CityWall) { diffuseColor[0] = \"0.2 0.2 0.8 1\"; emissive[0] = true; };"
       "new CityLayoutDef(DefaultCityLayout) { surfaceMaterial = CitySurface; outlineMaterial = CityOutline; "
       "wallMaterial = CityWall; };";
   char point[96];
   for (int n = 0; n < kBuildings; n++)
   {
      const F32 cx = F32(n % 50) * 8.0f;
      const F32 cy = F32(n / 50) * 8.0f;
      script += "new CityVertPolyObject() { renderOutline = true; nVerts = 8; height = " +
                std::to_string(2 + n % 8) + "; ";
      for (int i = 0; i < 8; i++)
      {
         const F32 angle = F32(i) * 0.78539816f;
         std::snprintf(point, sizeof(point), "vert[%d] = \"%g %g\"; ", i, cx + 3.0f * std::cos(angle),
                       cy - 3.0f * std::sin(angle));
         script += point;
      }
      script += "};";
   }
   return script;
}

/// The camera above the city's middle looking down, 90 degrees wide.
void placeCamera(GFXDevice* device)
{
   const MatrixF camera(EulerAnglesF(1.5707964f, 0.0f, 0.0f), Point3F(196.0f, 156.0f, 220.0f));
   MatrixF view = camera;
   view.inverse();
   device->setWorldMatrix(view);
   device->applyFrustumPlanes(-1.0f, 1.0f, -F32(kHeight) / kWidth, F32(kHeight) / kWidth, 1.0f, 1000.0f,
                              true);
}

/// The same geometry in plain GL: the definition's layout copied into buffers of its own, drawn
/// run by run with a colour per category and the outline widened along its normals.
struct PlainCity
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
   GLint matrixLocation = -1, colorLocation = -1, widthLocation = -1;
   std::vector<float> matrix;
   Vector<CityBatchRun> runs;

   void setUp(CityLayoutDef& def, const MatrixF& viewProjection)
   {
      SavedBindings saved;
      // The definition's buffers, rebuilt in order: categories one after the other, members in order,
      // indices relative to each batch's chunk.
      std::vector<GFXVertexPCNT> vertices;
      std::vector<U16> indices;
      for (S32 category = 0; category < CityBatchCategoryCount; category++)
      {
         for (const CityBatch& entry : def.batchSource())
         {
            if (entry.category != category)
               continue;
            const CityBuildingMesh& mesh = entry.polygon->mesh();
            // A member's entries follow its own batches in order.
            const CityBatch* own = &mesh.batches()[U32(entry.order - entry.polygon->firstBatchIndex)];
            const U32 offset = U32(vertices.size()) - entry.startVertex;
            for (U32 i = 0; i < own->vertexCount; i++)
               vertices.push_back(mesh.vertices()[own->startVertex + i]);
            for (U32 i = 0; i < 3 * own->triangleCount; i++)
               indices.push_back(U16(mesh.indices()[own->startIndex + i] + offset));
         }
      }
      def.collectRuns(runs);

      const char* vertex =
          "#version 150\nin vec3 vPosition;\nin vec3 vNormal;\nuniform mat4 modelViewProj;\n"
          "uniform float lineWidth;\n"
          "void main() { gl_Position = modelViewProj * vec4(vPosition + vNormal * (lineWidth / 2.0), "
          "1.0); }\n";
      const char* pixel = "#version 150\nuniform vec4 diffuseMaterialColor;\nout vec4 OUT_col;\n"
                          "void main() { OUT_col = diffuseMaterialColor; }\n";
      program = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glBindAttribLocation(program, 1, "vNormal");
      gGL.glLinkProgram(program);
      matrixLocation = gGL.glGetUniformLocation(program, "modelViewProj");
      colorLocation = gGL.glGetUniformLocation(program, "diffuseMaterialColor");
      widthLocation = gGL.glGetUniformLocation(program, "lineWidth");
      GLBench::makeStaticMesh(vertices.data(), vertices.size() * sizeof(GFXVertexPCNT), indices.data(),
                              indices.size() * sizeof(U16), vao, vbo, ibo);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GFXVertexPCNT), nullptr);
      gGL.glEnableVertexAttribArray(1);
      gGL.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GFXVertexPCNT), reinterpret_cast<void*>(12));
      matrix.assign(viewProjection.m, viewProjection.m + 16);
   }

   [[gnu::noinline]] double frame()
   {
      SavedBindings saved;
      const Clock::time_point start = Clock::now();
      gGL.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, saved.drawFramebuffer);
      gGL.glViewport(0, 0, kWidth, kHeight);
      gGL.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      gGL.glEnable(GL_DEPTH_TEST);
      gGL.glBindVertexArray(vao);
      gGL.glUseProgram(program);
      gGL.glUniformMatrix4fv(matrixLocation, 1, GL_TRUE, matrix.data());
      static const GLfloat colours[3][4] = {
          {0.8f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.2f, 0.8f, 1}};
      for (const CityBatchRun& run : runs)
      {
         gGL.glUniform4fv(colorLocation, 1, colours[run.category]);
         const GLfloat width = run.category == CityBatchOutline ? 0.5f : 0.0f;
         gGL.glUniform1fv(widthLocation, 1, &width);
         gGL.glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(3 * run.triangleCount), GL_UNSIGNED_SHORT,
                                      reinterpret_cast<void*>(uintptr_t(run.startIndex) * sizeof(U16)),
                                      GLint(run.startVertex));
      }
      gGL.glFinish();
      return secondsSince(start);
   }
};

/// The last frame read back.
std::unique_ptr<GBitmap> lastFrame(GFXGLDevice* device)
{
   device->flushRenderTarget();
   return std::unique_ptr<GBitmap>(gScreenShot->captureBackBuffer());
}

/// The pixels of a frame that are not the clear colour.
U32 drawnPixels(const GBitmap* frame)
{
   U32 drawn = 0;
   for (U32 y = 0; frame && y < frame->getHeight(); y++)
      for (U32 x = 0; x < frame->getWidth(); x++)
      {
         const U8* pixel = frame->getAddress(x, y);
         drawn += (pixel[0] | pixel[1] | pixel[2]) != 0;
      }
   return drawn;
}

/// The pixels where two frames differ by more than one in a channel; all of them when one is missing.
U32 differingPixels(const GBitmap* a, const GBitmap* b)
{
   return a && b ? GLBench::compareFrames(*a, *b, 1).pixels : U32(kWidth * kHeight);
}

double sceneFrame(GFXDevice* device, PlatformWindow* window)
{
   const Clock::time_point start = Clock::now();
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   device->bindRenderTarget(window->gfxTarget());
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
   SceneManager::global()->renderView(SPT_Diffuse, 0xFFFFFFFF);
   gGL.glFinish();
   return secondsSince(start);
}
} // namespace

int main()
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("cityBatch", kWidth, kHeight, window);
   if (!device)
      return 1;
   device->bindRenderTarget(window->gfxTarget());
   device->applyViewport(RectI(0, 0, kWidth, kHeight));
   int status = 0;
   // The scene outlives the session, whose sim shut-down takes the buildings out of it.
   SceneManager::createGlobal();
   BasicLightManager lighting;
   lighting.activate(SceneManager::global());
   {
      GLBench::MaterialSession session(false);
      MaterialManager::get()->updateFeatureSets();
      RenderPassManager* pass = new RenderPassManager;
      pass->registerWithSimNamed("DiffuseRenderPassManager");
      RenderMeshMgr* meshes = new RenderMeshMgr("Mesh", 0.5f, 0.5f);
      meshes->registerWithSim();
      pass->addManager(meshes);
      placeCamera(device);
      Con::evaluateScript(cityScript().c_str());
      CityLayoutDef* def = Sim::lookupObjectOf<CityLayoutDef>("DefaultCityLayout");
      if (!def || def->polygons().size() != U32(kBuildings))
      {
         std::fprintf(stderr, "cityBatch: the city could not be made\n");
         status = 1;
      }
      else
      {
         sceneFrame(device, window);
         const std::unique_ptr<GBitmap> batchedFrame = lastFrame(device);
         const U32 batchedPixels = drawnPixels(batchedFrame.get());
         def->updateMaterial();
         MatrixF viewProjection = device->projectionMatrix();
         viewProjection.mul(device->worldMatrix());
         PlainCity plain;
         plain.setUp(*def, viewProjection);
         plain.frame();
         const std::unique_ptr<GBitmap> plainFrame = lastFrame(device);
         gDisableCVPBatching = true;
         sceneFrame(device, window);
         const std::unique_ptr<GBitmap> singleFrame = lastFrame(device);
         gDisableCVPBatching = false;
         const U32 plainDiffer = differingPixels(batchedFrame.get(), plainFrame.get()),
                   singleDiffer = differingPixels(batchedFrame.get(), singleFrame.get());
         std::printf(
             "pixels drawn: batched %u, one by one %u, plain %u; differing from the batched frame: one "
             "by one %u, plain %u\n",
             batchedPixels, drawnPixels(singleFrame.get()), drawnPixels(plainFrame.get()), singleDiffer,
             plainDiffer);

         std::vector<double> batchedRuns, singleRuns, plainRuns;
         for (int i = 0; i < kFrames; i++)
         {
            batchedRuns.push_back(sceneFrame(device, window));
            gDisableCVPBatching = true;
            singleRuns.push_back(sceneFrame(device, window));
            gDisableCVPBatching = false;
            plainRuns.push_back(plain.frame());
         }
         const double batched = median(batchedRuns), single = median(singleRuns),
                      plainTime = median(plainRuns);
         U32 vertices = 0;
         for (U32 c = 0; c < CityBatchCategoryCount; c++)
            vertices += def->lastLayout()[c];
         // The three must draw the same picture: ratios are printed only when their pixels agree.
         if (batchedPixels > 0 && singleDiffer == 0 && plainDiffer == 0)
            std::printf(
                "%d buildings (%u vertices, %u runs): batched %.2f ms a frame, one by one %.2f ms, plain "
                "GL %.2f ms; batched / plain %.2f (goal at most 1.5), one by one / plain %.2f\n",
                kBuildings, vertices, plain.runs.size(), batched * 1e3, single * 1e3, plainTime * 1e3,
                batched / plainTime, single / plainTime);
         else
         {
            std::printf(
                "%d buildings: batched %.2f ms a frame, one by one %.2f ms, plain GL %.2f ms; no ratio: "
                "they drew different pixels, not the same work\n",
                kBuildings, batched * 1e3, single * 1e3, plainTime * 1e3);
            status = 1;
         }
      }
   }
   lighting.deactivate();
   SceneManager::destroyGlobal();
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return status;
}
