// Ground cover drawn at 256 x 256 on GL: the cover's cells around a camera standing over a noise
// terrain and looking across it, their billboards expanded to face the camera by the foliage
// shader and drawn through the cover's submitRenderInstances and the mesh bin (basic lighting, the
// game's renderPass.cs), against a plain GL program drawing the same pixels: the same quads from
// one buffer in the cover's one colour, the corners worked out beforehand as the shader spreads
// them, the cells the cover culls left out and so are the billboards its fade by distance takes
// away (the fade ends at the radius, so a billboard is either whole or gone). Both frames are read
// back and compared pixel by pixel. glFinish ends every frame; prints the median frame of each and
// their ratio (goal: at most 1.5).
//
//   groundCoverDrawBench [frames] [elements] [side]      defaults 100 frames, 20,000 elements,
//                                                         both sides; side "engine" or "plain" times
//                                                         that one only (for instruction counts)

#include "../gfx/sceneObjectFrame.h"
#include "../terrain/noiseTerrain.h"
#include "core/util/frameScratch.h"
#include "environment/groundCover.h"
#include "environment/groundCoverCell.h"
#include "lighting/lightManager.h"
#include "math/mFrustum.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr S32 kSize = 256;
} // namespace

int main(int argc, char** argv)
{
   const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
   const int elements = argc > 2 ? std::max(100, std::atoi(argv[2])) : 20000;
   const std::string side = argc > 3 ? argv[3] : "both";
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("groundCoverDraw", kSize, kSize, window);
   if (!device)
      return 1;
   FrameScratch::init(8u << 20);
   int result = 0;
   const std::string terrainPath = "/tmp/vl2GroundCoverDrawBench.ter";
   {
      GLBench::MaterialSession session(false);
      Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", root.get());
      RenderPassManager* pass =
          GLBench::initGamePass({"shaders.cs", "lighting.cs", "defaultMaterials.cs", "renderPass.cs"});
      BasicLightManager basic;
      TerrainBench::writeNoiseTerrain(terrainPath, 256, {"Grass"});
      Con::evaluateScript(
          ("new TerrainBlock(Ground) { terrainFile = \"" + terrainPath + "\"; squareSize = 4; };").c_str());
      TerrainBlock* block = Sim::lookupObjectOf<TerrainBlock>("Ground");
      // One billboard type of sizes 1 to 2, no wind, no fade inside the radius of 80.
      Con::evaluateScript(
          "new Material(CoverBenchRed) { diffuseColor[0] = \"1 0 0 1\"; emissive[0] = true; };");
      Con::evaluateScriptFormatted(
          "new GroundCover(Cover) { material = CoverBenchRed; probability[0] = 1; sizeMin[0] = 1; sizeMax[0] "
          "= 2; "
          "windScale[0] = 0; gridSize = 8; radius = 80; dissolveRadius = 80; maxElements = %d; seed = 5; };",
          elements);
      GroundCover* cover = Sim::lookupObjectOf<GroundCover>("Cover");
      if (!pass || !block || !cover || !SceneManager::global()->setLightManager("Basic Lighting"))
      {
         std::fprintf(stderr,
                      "groundCoverDraw: the scene could not be made (pass %d, terrain %d, cover %d)\n",
                      pass != nullptr, block != nullptr, cover != nullptr);
         result = 1;
      }
      else
      {
         // The camera 12 above the ground in the middle of the block, looking level along +y (the
         // billboards stand upright then, with no tilt), 90 degrees wide.
         Point3F normal;
         F32 ground = 0.0f;
         StringTableEntry material = nullptr;
         block->normalHeightMaterialAt(Point2F(512.0f, 400.0f), &normal, &ground, material);
         const Point3F eye(512.0f, 400.0f, ground + 12.0f);
         MatrixF camera(EulerAnglesF(0.0f, 0.0f, 0.0f), eye);
         MatrixF view = camera;
         view.inverse();
         device->setWorldMatrix(view);
         device->applyFrustumPlanes(-0.1f, 0.1f, -0.1f, 0.1f, 0.1f, 1000.0f, true);
         pass->storeSceneMatrix(false, device->worldMatrix());
         pass->storeSceneMatrix(true, device->projectionMatrix());
         // The first frame makes the cells.
         for (int warm = 0; warm < 3; warm++)
            GLBench::objectFrame(device, window->gfxTarget(), pass, cover);
         const U32 drawnBillboards = U32(GroundCover::smRenderedBillboards);
         const U32 drawnBatches = U32(GroundCover::smRenderedBatches);
         const std::unique_ptr<GBitmap> engineFrame = GLBench::backBuffer(device, window);

         // The same quads: the cells the cover keeps within its radius, every corner spread along
         // the camera's right and up as the shader spreads it, the billboards faded out by distance
         // left out. The fade is the shader's: 1 up to the first fade distance, 0 from the second.
         SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass,
                                false);
         ViewFrustum culler = state.getFrustum();
         culler.setFarDistance(80.0f);
         const Point3F right = camera.getColumn(0), up = camera.getColumn(2);
         const Point2F fadeParams = cover->shaderValues().fadeParams;
         const F32 fadeSpan = std::max(fadeParams.y - fadeParams.x, 0.001f);
         std::vector<float> corners;
         U32 quads = 0, fadedOut = 0, partlyFaded = 0;
         for (GroundCoverCell* cell : cover->gridCells())
         {
            if (!cell || GroundCover::testPlanes(culler.getPlanes(), ViewFrustum::PlaneCount,
                                                 cell->renderBounds) == -1)
               continue;
            for (const GroundCoverElement& element : cell->billboards)
            {
               const F32 fade =
                   1.0f - std::clamp(((eye - element.position).len() - fadeParams.x) / fadeSpan, 0.0f, 1.0f);
               if (fade <= 0.0f)
               {
                  fadedOut++;
                  continue;
               }
               partlyFaded += fade < 1.0f ? 1 : 0;
               const F32 sides[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, tops[4] = {0.0f, 0.0f, 1.0f, 1.0f};
               for (U32 k = 0; k < 4; k++)
               {
                  const Point3F p = element.position + right * (sides[k] * element.size[0]) +
                                    up * (tops[k] * element.size[1]);
                  corners.insert(corners.end(), {p.x, p.y, p.z});
               }
               quads++;
            }
         }
         MatrixF viewProjection = device->projectionMatrix();
         viewProjection.mul(device->worldMatrix());
         GLBench::PlainQuads plain;
         plain.setUp(corners, viewProjection, kSize);
         plain.frame();
         const std::unique_ptr<GBitmap> plainFrame = GLBench::backBuffer(device, window);
         const U32 engineLit = GLBench::litPixels(engineFrame.get()),
                   plainLit = GLBench::litPixels(plainFrame.get());
         const GLBench::FrameDifference difference =
             engineFrame && plainFrame ? GLBench::compareFrames(*engineFrame, *plainFrame, 2)
                                       : GLBench::FrameDifference{U32(kSize * kSize), 255};
         std::printf(
             "ground cover: %u billboards drawn by the cover in %u batches, %u quads by the plain program "
             "(%u faded out left "
             "out, %u partly faded); pixels drawn: cover %u, plain %u of %u; %u pixels differ by more than 2 "
             "(largest difference %u)\n",
             drawnBillboards, drawnBatches, quads, fadedOut, partlyFaded, engineLit, plainLit,
             U32(kSize * kSize), difference.pixels, difference.largest);
         if (drawnBillboards == 0 || engineLit == 0 || plainLit == 0 || difference.pixels > 0)
            result = 1;
         const auto [engine, plainTime] = GLBench::alternateFrames(
             frames, side, [&] { return GLBench::objectFrame(device, window->gfxTarget(), pass, cover); },
             [&] { return plain.frame(); });
         if (side == "both" && result == 0)
            std::printf(
                "ground cover: cover %.3f ms, plain GL %.3f ms a frame (medians of %d), ratio %.2f (goal at "
                "most 1.5)\n",
                engine * 1e3, plainTime * 1e3, frames, engine / plainTime);
         else if (side == "both")
            std::printf(
                "ground cover: cover %.3f ms, plain GL %.3f ms a frame (medians of %d), no ratio: the "
                "plain side draws other pixels, not the same work\n",
                engine * 1e3, plainTime * 1e3, frames);
      }
      if (LightManager* active = LightManager::getActiveLM())
         active->deactivate();
      Sim::shutDown();
      Sim::startUp();
      SceneManager::destroyGlobal();
      Korvex::FS::mountSystem().unmount(root.get());
   }
   std::remove(terrainPath.c_str());
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
