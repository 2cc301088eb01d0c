// Foliage replicator billboards drawn at 256 x 256 on GL: a replicator's billboards around a camera
// standing over a noise terrain, turned to face the camera by "fxFoliageReplicatorShader" (its
// texture, the distance ramp, blending and the alpha test) and drawn through the replicator's
// render instance, its culling bins and the game's object bin, against a plain GL program drawing the
// same quads (the corners worked out beforehand, the bins the replicator culls left out) from one
// buffer with one colour. glFinish ends every frame; prints the median frame of each and their
// ratio (goal: at most 1.5).
//
//   foliageDrawBench [frames] [billboards]      defaults 100 frames, 5,000 billboards

#include "../gfx/sceneObjectFrame.h"
#include "../terrain/noiseTerrain.h"
#include "core/stream/fileStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "environment/fxFoliageReplicator.h"
#include "environment/groundCover.h"
#include "lighting/lightManager.h"
#include "math/mFrustum.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr S32 kSize = 256;

/// The quads of the leaf bins the frustum does not leave out, walked as the replicator walks them.
void visibleQuads(const fxFoliageCullingBin* bin, const ViewFrustum& frustum, std::vector<U32>& quads)
{
   if (!bin || GroundCover::testPlanes(frustum.getPlanes(), ViewFrustum::PlaneCount, bin->box) == -1)
      return;
   if (bin->level != 0)
   {
      for (const fxFoliageCullingBin* child : bin->children)
         visibleQuads(child, frustum, quads);
      return;
   }
   for (U32 q = 0; q < bin->primitiveCount / 2; q++)
      quads.push_back(bin->firstIndex / 6 + q);
}
} // namespace

int main(int argc, char** argv)
{
   const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
   const int billboards = argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("foliageDraw", kSize, kSize, window);
   if (!device)
      return 1;
   FrameScratch::init(8u << 20);
   int result = 0;
   const std::string terrainPath = "/tmp/vl2FoliageDrawBench.ter",
                     texturePath = "/tmp/vl2FoliageDrawBench.png";
   {
      GLBench::MaterialSession session(false);
      Korvex::FS::FileSystemRef root = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", root.get());
      RenderPassManager* pass =
          GLBench::initGamePass({"shaders.cs", "lighting.cs", "environment.cs", "renderPass.cs"});
      BasicLightManager basic;
      TerrainBench::writeNoiseTerrain(terrainPath, 256, {"Grass"});
      Con::evaluateScript(
          ("new TerrainBlock(Ground) { terrainFile = \"" + terrainPath + "\"; squareSize = 4; };").c_str());
      TerrainBlock* block = Sim::lookupObjectOf<TerrainBlock>("Ground");
      {
         GBitmap leaf(8, 8, false, GFXFormatR8G8B8A8);
         for (U32 y = 0; y < 8; y++)
            for (U32 x = 0; x < 8; x++)
            {
               U8* p = leaf.getAddress(x, y);
               p[0] = 255, p[1] = 40, p[2] = 20, p[3] = 255;
            }
         FileStream stream;
         if (!stream.openPath(texturePath.c_str(), Korvex::FS::File::Write) ||
             !leaf.writeBitmap("png", stream))
            result = 1;
      }
      Point3F normal;
      F32 ground = 0.0f;
      StringTableEntry material = nullptr;
      if (block)
         block->normalHeightMaterialAt(Point2F(512.0f, 400.0f), &normal, &ground, material);
      // A client copy (as a ghost is) around the camera, billboards 1 to 2 wide and high, seen out to 70.
      auto* foliage = new fxFoliageReplicator;
      foliage->addNetFlags(NetObject::IsGhost);
      fxFoliageReplicator::Settings& f = foliage->mFieldData;
      f.foliageFile = gInternTable->intern(texturePath.c_str());
      f.foliageCount = billboards;
      f.seed = 5;
      f.outerRadiusX = f.outerRadiusY = 80;
      f.minWidth = f.minHeight = 1.0f;
      f.maxWidth = f.maxHeight = 2.0f;
      f.viewDistance = 70.0f;
      f.fadeInRegion = 10.0f;
      f.showPlacementArea = false;
      foliage->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(512.0f, 400.0f, 0.0f)));
      const bool added = foliage->registerWithSim();
      if (added)
      {
         foliage->setReplicated(true);
         foliage->createFoliage();
      }
      if (!pass || !block || !added || foliage->placedCount() == 0 ||
          !SceneManager::global()->setLightManager("Basic Lighting") || result)
      {
         std::fprintf(stderr, "foliageDraw: the scene could not be made (pass %d, terrain %d, foliage %d)\n",
                      pass != nullptr, block != nullptr, added);
         result = 1;
      }
      else
      {
         // The camera 12 above the ground at the replicator's middle, looking level along +y.
         const Point3F eye(512.0f, 400.0f, ground + 12.0f);
         MatrixF camera(EulerAnglesF(0.0f, 0.0f, 0.0f), eye);
         MatrixF view = camera;
         view.inverse();
         device->setWorldMatrix(view);
         device->applyFrustumPlanes(-0.1f, 0.1f, -0.1f, 0.1f, 0.1f, 1000.0f, true);
         pass->storeSceneMatrix(false, device->worldMatrix());
         pass->storeSceneMatrix(true, device->projectionMatrix());
         for (int warm = 0; warm < 3; warm++)
            GLBench::objectFrame(device, window->gfxTarget(), pass, foliage);
         const U32 engineLit = GLBench::litPixels(device, window);

         // The same quads: each corner turned about the vertical to face the camera as the shader
         // turns it.
         SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass,
                                false);
         ViewFrustum culler = state.getFrustum();
         culler.setFarDistance(f.viewDistance + f.fadeInRegion);
         std::vector<U32> quads;
         visibleQuads(foliage->cullingBins().empty() ? nullptr : foliage->cullingBins()[0], culler, quads);
         const Vector<fxFoliageVertex>& vertices = foliage->vertexData();
         std::vector<float> corners;
         for (U32 q : quads)
            for (U32 k = 0; k < 4 && 4 * q + k < vertices.size(); k++)
            {
               const fxFoliageVertex& v = vertices[4 * q + k];
               Point3F flat(eye.x - v.point.x, eye.y - v.point.y, 0.0f);
               if (flat.lenSquared() < 1e-6f)
                  flat.set(0.0f, -1.0f, 0.0f);
               Point3F right = mCross(Point3F(0.0f, 0.0f, 1.0f), flat);
               right.normalize();
               const Point3F p = v.point + right * v.normal.x + Point3F(0.0f, 0.0f, v.normal.z);
               corners.insert(corners.end(), {p.x, p.y, p.z});
            }
         MatrixF viewProjection = device->projectionMatrix();
         viewProjection.mul(device->worldMatrix());
         GLBench::PlainQuads plain;
         plain.setUp(corners, viewProjection, kSize);
         plain.frame();
         const U32 plainLit = GLBench::litPixels(device, window);
         std::printf(
             "foliage: %u billboards placed, %zu in the bins drawn; pixels drawn: replicator %u, plain %u of "
             "%u\n",
             foliage->placedCount(), quads.size(), engineLit, plainLit, U32(kSize * kSize));
         if (quads.empty() || engineLit == 0 || plainLit == 0)
            result = 1;
         std::vector<double> engineRuns, plainRuns;
         for (int i = 0; i < frames; i++)
         {
            engineRuns.push_back(GLBench::objectFrame(device, window->gfxTarget(), pass, foliage));
            plainRuns.push_back(plain.frame());
         }
         const double engine = GLBench::median(engineRuns), plainTime = GLBench::median(plainRuns);
         std::printf(
             "foliage: replicator %.3f ms, plain GL %.3f ms a frame (medians of %d), ratio %.2f (goal at "
             "most 1.5)\n",
             engine * 1e3, plainTime * 1e3, frames, engine / plainTime);
      }
      if (added)
         foliage->deleteObject();
      else
         delete foliage;
      if (LightManager* active = LightManager::getActiveLM())
         active->deactivate();
      Sim::shutDown();
      Sim::startUp();
      SceneManager::destroyGlobal();
      Korvex::FS::mountSystem().unmount(root.get());
   }
   std::remove(terrainPath.c_str());
   std::remove(texturePath.c_str());
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
