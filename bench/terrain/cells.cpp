// Terrain cells on the OpenGL device at 640 x 360: a 1024 x 1024 noise terrain seen whole from
// above with every leaf cell drawn (the level of detail scale at 0), submitted by the block and
// drawn by the terrain bin under basic lighting; beside a plain GL draw of the same triangles from
// one buffer with the same program, constants and textures (the cells' vertices and indices read
// back from their buffers, the first cell's pass bound through the device). Medians of 5 frames,
// glFinish at the end of each, the two taking turns. Goal: at most 1.3 times the plain draw's
// time. Also prints the triangles and time of the default level of detail seen from the edge.
// Run with SDL_VIDEODRIVER=offscreen (the default here).

#include "../gfx/glBenchSupport.h"
#include "console/scriptEval.h"
#include "core/resourceManager.h"
#include "gfx/gl/gfxGLBuffers.h"
#include "lighting/lightManager.h"
#include "noiseTerrain.h"
#include "renderBins/renderTerrainMgr.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "terrain/terrCell.h"
#include "terrain/terrFeatureGLSL.h"
#include "terrain/terrVertex.h"
#include "terrain/terrainBlock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
const U32 kSize = 1024;
const int kFrames = 5;
const F32 kFar = 3000.0f;

/// The device's camera at 'eye', turned down by 'pitch' from looking along +y.
void placeCamera(GFXDevice* device, const Point3F& eye, F32 pitch)
{
   MatrixF view(EulerAnglesF(pitch, 0.0f, 0.0f), eye);
   view.inverse();
   device->setWorldMatrix(view);
   device->applyFrustumPlanes(-1.0f, 1.0f, -F32(kHeight) / kWidth, F32(kHeight) / kWidth, 1.0f, kFar, true);
}

/// The block's cells as the terrain bin draws them, and the same triangles as one plain draw.
struct CellDraws
{
   GFXDevice* device;
   PlatformWindow* window;
   RenderPassManager* pass;
   RenderTerrainMgr* bin;
   TerrainBlock* block;
   GLuint vertexArray = 0, buffers[2] = {};
   GLsizei indexCount = 0;
   TerrainCellMaterialBase* material = nullptr;
   TerrainRenderInst first;

   CellDraws(GFXDevice* drawingDevice, PlatformWindow* frame, RenderPassManager* diffuse,
             RenderTerrainMgr* cells, TerrainBlock* terrain)
       : device(drawingDevice), window(frame), pass(diffuse), bin(cells), block(terrain)
   {
      first.clear();
   }

   /// Clears the window and hands the block a diffuse state of the device's camera.
   std::unique_ptr<SceneRenderState> startFrame()
   {
      device->bindRenderTarget(window->gfxTarget());
      device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 40, 255), 1.0f,
                           0);
      std::unique_ptr<SceneRenderState> state(
          new SceneRenderState(nullptr, SPT_Diffuse, SceneViewState::fromDevice(), pass, false));
      state->getCullingState().setDisableZoneCulling(true);
      return state;
   }

   /// One frame through the block and the bin; 'triangles' gets what the bin was handed.
   double engineFrame(U64* triangles = nullptr, U32* cells = nullptr)
   {
      const Clock::time_point start = Clock::now();
      std::unique_ptr<SceneRenderState> state = startFrame();
      block->submitRenderInstances(state.get());
      if (triangles)
      {
         *triangles = 0;
         for (const TerrainRenderInst* inst : bin->instances())
            *triangles += inst->primitive.numPrimitives;
         *cells = bin->instances().size();
      }
      pass->runPass(state.get());
      gGL.glFinish();
      return secondsSince(start);
   }

   /// Reads every submitted cell's vertices and indices back into one vertex and one 32-bit
   /// index buffer; false when the cells do not share one material.
   bool gatherCells()
   {
      std::unique_ptr<SceneRenderState> state = startFrame();
      block->submitRenderInstances(state.get());
      const Vector<TerrainRenderInst*>& cells = bin->instances();
      if (cells.empty())
         return false;
      material = cells[0]->cellMaterial;
      first = *cells[0];
      std::vector<TerrVertex> vertices;
      std::vector<U32> indices;
      bool shared = true;
      {
         SavedBindings saved;
         std::vector<U16> cellIndices;
         for (const TerrainRenderInst* inst : cells)
         {
            shared = shared && inst->cellMaterial == material;
            const U32 base = U32(vertices.size());
            vertices.resize(base + inst->primitive.numVertices);
            gGL.glBindBuffer(GL_ARRAY_BUFFER, static_cast<GFXGLVertexBuffer*>(inst->vertexBuffer)->glName());
            gGL.glGetBufferSubData(GL_ARRAY_BUFFER, 0, inst->primitive.numVertices * sizeof(TerrVertex),
                                   &vertices[base]);
            cellIndices.resize(inst->primitive.numPrimitives * 3);
            gGL.glBindBuffer(GL_ARRAY_BUFFER,
                             static_cast<GFXGLPrimitiveBuffer*>(inst->primitiveBuffer)->glName());
            gGL.glGetBufferSubData(GL_ARRAY_BUFFER, 0, cellIndices.size() * sizeof(U16), cellIndices.data());
            for (U16 index : cellIndices)
               indices.push_back(base + index);
         }
         gGL.glGenVertexArrays(1, &vertexArray);
         gGL.glBindVertexArray(vertexArray);
         gGL.glGenBuffers(2, buffers);
         gGL.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
         gGL.glBufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(TerrVertex), vertices.data(),
                          GL_STATIC_DRAW);
         gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
         gGL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(U32), indices.data(),
                          GL_STATIC_DRAW);
         // The device's locations for the terrain vertex: position, normal, then the two
         // texture-coordinate inputs from 8.
         const GLint components[4] = {3, 3, 1, 1};
         const GLuint locations[4] = {0, 1, 8, 9};
         const uintptr_t offsets[4] = {0, 12, 24, 28};
         for (U32 i = 0; i < 4; i++)
         {
            gGL.glEnableVertexAttribArray(locations[i]);
            gGL.glVertexAttribPointer(locations[i], components[i], GL_FLOAT, GL_FALSE, sizeof(TerrVertex),
                                      reinterpret_cast<const void*>(offsets[i]));
         }
      }
      indexCount = GLsizei(indices.size());
      pass->removeAllObjects();
      return shared;
   }

   /// The same triangles in one draw: the first cell's pass bound by its material, the device's
   /// pending state sent by an empty draw, then one plain draw from the gathered buffers.
   double plainFrame()
   {
      const Clock::time_point start = Clock::now();
      std::unique_ptr<SceneRenderState> state = startFrame();
      SceneData data;
      data.init(state.get());
      data.objectToWorld = first.objectToWorld;
      std::memcpy(data.lights, first.lights, sizeof(data.lights));
      material->setTransformAndEye(block->getRenderTransform(), pass->sceneMatrixRef(false),
                                   pass->sceneMatrixRef(true), state->getFrustum().getFarDist());
      while (material->setupPass(state.get(), data))
      {
         device->bindPrimitiveBuffer(first.primitiveBuffer);
         device->bindVertexBuffer(first.vertexBuffer);
         device->drawIndexedPrims(GFXTriangleList, 0, 0, 0, 0, 0);
         SavedBindings saved;
         gGL.glBindVertexArray(vertexArray);
         gGL.glDrawElementsBaseVertex(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 0);
      }
      gGL.glFinish();
      return secondsSince(start);
   }

   /// The window's pixels as the last frame left them.
   std::vector<U8> readPixels()
   {
      device->flushRenderTarget();
      std::vector<U8> pixels(size_t(kWidth) * kHeight * 4);
      gGL.glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
   }

   ~CellDraws()
   {
      if (vertexArray)
         gGL.glDeleteVertexArrays(1, &vertexArray);
      if (buffers[0])
         gGL.glDeleteBuffers(2, buffers);
   }
};

int run(GFXDevice* device, PlatformWindow* window)
{
   GLBench::MaterialSession session(false);
   enrolTerrainFeaturesGLSL();
   if (FrameScratch::getCapacity() < (8u << 20))
      FrameScratch::init(8u << 20);
   RenderPassManager* pass = new RenderPassManager();
   pass->registerWithSimNamed("DiffuseRenderPassManager");
   RenderTerrainMgr* bin = new RenderTerrainMgr();
   pass->addManager(bin);
   Con::evaluateScript("new ShaderData(TerrainBlendShader) {"
                       " OGLVertexShaderFile = \"shaders/common/terrain/gl/blendV.glsl\";"
                       " OGLPixelShaderFile = \"shaders/common/terrain/gl/blendP.glsl\";"
                       " samplerNames[0] = \"$layerTex\"; samplerNames[1] = \"$diffuseMap\";"
                       " pixVersion = 2.0; };"
                       "new TerrainMaterial() { internalName = \"benchRock\";"
                       " diffuseMap = \"core/art/warnMat.png\"; diffuseSize = 200; };");

   const std::string path = "/tmp/vl2TerrainCells.ter";
   if (!TerrainBench::writeNoiseTerrain(path, kSize, {"benchRock"}))
   {
      std::fprintf(stderr, "terrainCells: could not write %s\n", path.c_str());
      return 1;
   }
   Resource<TerrainFile> resource = ResourceManager::instance().loadResource(Korvex::Path(path.c_str()));
   if (resource.isNull())
   {
      std::fprintf(stderr, "terrainCells: could not load %s\n", path.c_str());
      return 1;
   }
   SceneTest::PrivateScene scene;
   BasicLightManager lighting;
   lighting.activate(&scene.manager);
   int status = 0;
   {
      TerrainBlock block;
      block.setBaseTexSize(1024);
      block.attachFile(resource);
      block.setUpRendering();
      CellDraws draws(device, window, pass, bin, &block);

      // Every leaf: the whole terrain in view from 1,300 units up, no cell coarse enough.
      Con::writeFloatVariable("$pref::Terrain::lodScale", 0.0f);
      placeCamera(device, Point3F(512.0f, 512.0f, 1300.0f), 1.5707964f);
      U64 triangles = 0;
      U32 cells = 0;
      draws.engineFrame(&triangles, &cells);
      if (!draws.gatherCells())
      {
         std::fprintf(stderr, "terrainCells: the leaves do not share one material\n");
         status = 1;
      }
      else
      {
         // Both draw the same picture: pixels more than 8 apart in a channel are counted.
         draws.engineFrame();
         const std::vector<U8> cellPixels = draws.readPixels();
         draws.plainFrame();
         const std::vector<U8> plainPixels = draws.readPixels();
         U32 differing = 0, drawn = 0;
         for (size_t i = 0; i < cellPixels.size(); i += 4)
         {
            bool apart = false;
            for (size_t c = 0; c < 3; c++)
               apart = apart || std::abs(int(cellPixels[i + c]) - int(plainPixels[i + c])) > 8;
            differing += apart ? 1 : 0;
            drawn += cellPixels[i + 2] != 40 || cellPixels[i] != 0 ? 1 : 0;
         }
         std::printf("pixels: %u drawn by the cells, %u differing from the plain draw\n", drawn, differing);
         std::vector<double> engineTimes, plainTimes;
         for (int i = 0; i < kFrames; i++)
         {
            engineTimes.push_back(draws.engineFrame());
            plainTimes.push_back(draws.plainFrame());
         }
         const double engine = median(engineTimes), plain = median(plainTimes);
         std::printf("every leaf: %u cells, %llu triangles (plain draw %d): cells %.2f ms, plain %.2f ms\n",
                     cells, static_cast<unsigned long long>(triangles), int(draws.indexCount / 3),
                     engine * 1000.0, plain * 1000.0);
         if (differing == 0 && drawn > 0)
            std::printf("ratio: %.2f (goal 1.3)\n", engine / plain);
         else
         {
            std::printf("no ratio: the plain draw shows other pixels (%u differ), not the same work\n",
                        differing);
            status = 1;
         }
      }

      // The default level of detail from the terrain's south edge, 250 units up, looking along +y.
      Con::writeFloatVariable("$pref::Terrain::lodScale", 1.0f);
      placeCamera(device, Point3F(512.0f, -20.0f, 250.0f), 0.35f);
      draws.engineFrame(&triangles, &cells);
      std::vector<double> times;
      for (int i = 0; i < kFrames; i++)
         times.push_back(draws.engineFrame());
      std::printf("default level of detail: %u cells, %llu triangles, %.2f ms\n", cells,
                  static_cast<unsigned long long>(triangles), median(times) * 1000.0);
   }
   lighting.deactivate();
   std::remove(path.c_str());
   return status;
}
} // namespace

int main()
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("terrainCells", kWidth, kHeight, window);
   if (!device)
      return 1;
   device->bindRenderTarget(window->gfxTarget());
   device->applyViewport(RectI(0, 0, kWidth, kHeight));
   return run(device, window);
}
