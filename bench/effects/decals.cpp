// One frame of 2,000 decals laid on a floor under a camera looking straight down at 256 x 256:
// the decal manager's culling by sphere, ageing, fading, sorting and batching, then the decal
// bin's draws (basic lighting, the game's renderPass.cs), against a plain GL program drawing the
// same pixels from one static buffer. The decals' material is a translucent mark: a texture whose
// alpha falls off to a clear rim, times the vertex colour, whose alpha the manager sets from each
// decal's fade; the older rows of decals are fading out. The plain program draws the manager's
// clipped triangles with the same vertex colours and texture coordinates, the same texture, the
// same blending (source alpha over the frame), the same depth test without depth writes and no
// face culling, and the benchmark checks that both frames have the same pixels. Prints the median
// frame of each (glFinish at the end of every frame) and their ratio (goal: at most 1.5).
//
//   decals [frames]      default 100

#include "../gfx/sceneObjectFrame.h"
#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simEvents.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/screenshot.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalManager.h"
#include "lighting/common/decalTestSupport.h"
#include "lighting/lightManager.h"
#include "platformPOSIX/posixVolume.h"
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
constexpr U32 kMarkSize = 16;

/// The mark: warm colours that change across it (so a texture coordinate out of place shows) and
/// an alpha that falls from opaque in the middle to clear at the rim.
GBitmap* makeMark()
{
   GBitmap* mark = new GBitmap(kMarkSize, kMarkSize, false, GFXFormatR8G8B8A8);
   const F32 middle = 0.5f * F32(kMarkSize - 1);
   for (U32 y = 0; y < kMarkSize; y++)
      for (U32 x = 0; x < kMarkSize; x++)
      {
         U8* pixel = mark->getAddress(x, y);
         const F32 distance = std::hypot(F32(x) - middle, F32(y) - middle) / (0.5f * F32(kMarkSize));
         pixel[0] = 255;
         pixel[1] = U8(96 + 8 * x);
         pixel[2] = U8(32 + 12 * y);
         pixel[3] = U8(255.0f * std::clamp(1.2f - distance, 0.0f, 1.0f));
      }
   return mark;
}

/// Writes the bitmap as a PNG into a native folder, through a volume mounted for the write.
bool writeNativePng(GBitmap* bitmap, const std::string& folder, const char* name)
{
   Korvex::FS::FileSystemRef volume = Korvex::Win32::createNativeFileSystem(folder.c_str());
   Korvex::FS::mount("decalsBench", volume.get());
   FileStream stream;
   bool written = stream.openPath((std::string("decalsBench:/") + name).c_str(), Korvex::FS::File::Write) &&
                  bitmap->writeBitmap("png", stream);
   stream.closeFile();
   Korvex::FS::mountSystem().unmount(volume.get());
   return written;
}

/// The decals' clipped triangles, with their vertex colours and texture coordinates, in one static
/// buffer, drawn with one program: the texture times the vertex colour, blended by its alpha over
/// the frame, depth-tested without depth writes, no face culled.
struct PlainDecals
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0, texture = 0;
   GLint matrixLocation = -1, samplerLocation = -1;
   GLsizei indexCount = 0;
   std::vector<float> matrix;

   void setUp(const Vector<DecalInstance*>& decals, const MatrixF& viewProjection, GBitmap* mark)
   {
      GLBench::SavedBindings saved;
      program = GLBench::texturedColourProgram();
      matrixLocation = gGL.glGetUniformLocation(program, "modelViewProj");
      samplerLocation = gGL.glGetUniformLocation(program, "diffuseMap");
      std::vector<GFXVertexPCT> vertices;
      std::vector<GLuint> indices;
      for (const DecalInstance* decal : decals)
      {
         if (!decal || !decal->hasGeometry())
            continue;
         const GLuint base = GLuint(vertices.size());
         for (U32 i = 0; i < decal->vertCount; i++)
         {
            GFXVertexPCT v;
            v.point = decal->verts[i].point;
            v.color = decal->verts[i].color;
            v.texCoord = decal->verts[i].texCoord;
            vertices.push_back(v);
         }
         for (U32 i = 0; i < decal->indexCount; i++)
            indices.push_back(base + decal->indices[i]);
      }
      indexCount = GLsizei(indices.size());
      GLBench::makeStaticMesh(vertices.data(), vertices.size() * sizeof(GFXVertexPCT), indices, vao, vbo,
                              ibo);
      GLBench::pointAtTexturedColourVertices();
      // The mark as the material samples its diffuse map.
      texture = GLBench::mippedRepeatTexture(GLsizei(mark->getWidth()), GLsizei(mark->getHeight()),
                                             mark->getAddress(0, 0));
      matrix.assign(viewProjection.m, viewProjection.m + 16);
   }

   double frame()
   {
      GLBench::SavedBindings saved;
      GLBench::SavedDrawState state;
      const GLBench::Clock::time_point start = GLBench::Clock::now();
      GLBench::startPlainFrame(saved, kSize, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      gGL.glEnable(GL_BLEND);
      gGL.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gGL.glEnable(GL_DEPTH_TEST);
      gGL.glDepthFunc(GL_LEQUAL);
      gGL.glDepthMask(GL_FALSE);
      gGL.glDisable(GL_CULL_FACE);
      GLBench::bindTexturedDraw(vao, program, matrixLocation, matrix, texture, samplerLocation);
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
      std::unique_ptr<GBitmap> mark(makeMark());
      const bool markWritten = writeNativePng(mark.get(), folder, "mark.png");
      DecalManager::registerConsoleVariables();
      auto* manager = new DecalManager;
      SceneManager::global()->insertObject(manager);
      DecalManager::instance = manager;
      SceneObject* floor =
          DecalTest::addSolid(*SceneManager::global(), Point3F(-60, -60, -1), Point3F(60, 60, 0));
      // Decals live 4 s and fade out over the next 2 s.
      Con::evaluateScriptFormatted(
          "new Material(DecalBenchMark) { diffuseMap[0] = \"%s/mark.png\"; "
          "vertColor[0] = true; translucent = true; emissive[0] = true; };"
          "datablock DecalData(DecalBenchData) { size = 1.5; material = DecalBenchMark; "
          "lifeSpan = 4000; fadeTime = 2000; };",
          folder.c_str());
      DecalData* data = Sim::lookupObjectOf<DecalData>("DecalBenchData");
      BasicLightManager basic;
      if (!pass || !data || !markWritten || !SceneManager::global()->setLightManager("Basic Lighting"))
      {
         std::fprintf(stderr, "decals: the scene could not be made (pass %d, datablock %d, texture %d)\n",
                      pass != nullptr, data != nullptr, markWritten);
         result = 1;
      }
      else
      {
         // 50 x 40 decals two apart, covering 100 x 80 of the floor, a row laid every 100 ms; at
         // 5.5 s the first 15 rows are fading (visibility 0.25 for the oldest, 0.95 for the 15th).
         const U32 start = Sim::currentTime();
         for (int y = 0; y < 40; y++)
         {
            for (int x = 0; x < 50; x++)
               manager->addDecalInstance(Point3F(-49.0f + 2.0f * x, -39.0f + 2.0f * y, 0.0f),
                                         Point3F(0, 0, 1), Point3F(1, 0, 0), data, 1.0f, -1, 0);
            Sim::advanceTime(100);
         }
         Sim::advanceTime(start + 5500 - Sim::currentTime());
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
         U32 clipped = 0, triangles = 0, fading = 0;
         for (const DecalInstance* decal : laid)
            if (decal && decal->hasGeometry())
            {
               clipped++;
               triangles += decal->indexCount / 3;
               fading += decal->lastAlpha < 1.0f ? 1 : 0;
            }
         // Both must show the same decals for their times to mean anything.
         std::unique_ptr<GBitmap> engineShot = GLBench::backBuffer(device, window);
         MatrixF viewProjection = device->projectionMatrix();
         viewProjection.mul(device->worldMatrix());
         PlainDecals plain;
         plain.setUp(laid, viewProjection, mark.get());
         plain.frame();
         std::unique_ptr<GBitmap> plainShot = GLBench::backBuffer(device, window);
         const U32 engineLit = GLBench::litPixels(engineShot.get()),
                   plainLit = GLBench::litPixels(plainShot.get());
         GLBench::FrameDifference difference;
         difference.pixels = U32(kSize * kSize);
         if (engineShot && plainShot)
            difference = GLBench::compareFrames(*engineShot, *plainShot, 2);
         std::printf(
             "decals: %u of 2000 clipped, %u fading, %u triangles; pixels drawn: engine %u, plain %u of %u; "
             "%u differ by more than 2 (largest difference %u)\n",
             clipped, fading, triangles, engineLit, plainLit, U32(kSize * kSize), difference.pixels,
             difference.largest);
         if (clipped == 0 || fading == 0 || engineLit == 0 || plainLit == 0 || difference.pixels > 0)
            result = 1;
         std::vector<double> engineRuns, plainRuns;
         for (int i = 0; i < frames; i++)
         {
            engineRuns.push_back(GLBench::objectFrame(device, window->gfxTarget(), pass, manager));
            plainRuns.push_back(plain.frame());
         }
         const double engine = GLBench::median(engineRuns), plainTime = GLBench::median(plainRuns);
         if (result == 0)
            std::printf(
                "decals: engine %.3f ms, plain GL %.3f ms a frame (medians of %d), ratio %.2f (goal at most "
                "1.5)\n",
                engine * 1e3, plainTime * 1e3, frames, engine / plainTime);
         else
            std::printf(
                "decals: engine %.3f ms, plain GL %.3f ms a frame (medians of %d), no ratio: the plain "
                "side draws other pixels, not the same work\n",
                engine * 1e3, plainTime * 1e3, frames);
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
