// Foliage replicator billboards drawn at 256 x 256 on GL: a replicator's billboards around a camera
// standing over a noise terrain, turned to face the camera by "fxFoliageReplicatorShader" (its
// texture, the distance ramp, blending and the alpha test) and drawn through the replicator's
// render instance, its culling bins and the game's object bin, against a plain GL program drawing
// the same pixels: the same quads from one buffer (the corners worked out beforehand, the bins the
// replicator culls left out) with the same texture, mip chain and filtering, faded by the same
// ramp of the distance and blended the same way. The alpha test has no effect on OpenGL, so
// neither side has one. Both frames are read back and compared pixel by pixel. glFinish ends every
// frame; prints the median frame of each and their ratio (goal: at most 1.5).
//
//   foliageDrawBench [frames] [billboards] [side]      defaults 100 frames, 5,000 billboards, both
//                                                       sides; side "engine" or "plain" times that
//                                                       one only (for instruction counts)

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

constexpr U8 kLeaf[4] = {255, 40, 20, 255};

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

/// The ramp's value at a fraction of the range as the replicator's texture gives it: its 1024
/// texels filtered linearly, clamped at the ends.
F32 rampAt(const GBitmap& ramp, F32 fraction)
{
   const F32 at = std::clamp(fraction, 0.0f, 1.0f) * F32(ramp.getWidth()) - 0.5f;
   const S32 last = S32(ramp.getWidth()) - 1;
   const S32 left = std::clamp(S32(std::floor(at)), 0, last), right = std::min(left + 1, last);
   const F32 weight = std::clamp(at - std::floor(at), 0.0f, 1.0f);
   const F32 a = ramp.getAddress(U32(left), 0)[0], b = ramp.getAddress(U32(right), 0)[0];
   return (at < 0.0f ? a : a + (b - a) * weight) / 255.0f;
}

/// Billboard corners (position, texture coordinate, fade) in one static buffer, drawn by a plain
/// program: the texture, its alpha times the fade, blended over the frame by that alpha. The texture
/// is the leaf with the mip chain the engine gives it, sampled as the engine samples it.
struct PlainFoliage
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0, texture = 0;
   GLint matrixLocation = -1, samplerLocation = -1;
   GLsizei indexCount = 0;
   std::vector<float> matrix;

   void setUp(const std::vector<float>& corners, const MatrixF& viewProjection)
   {
      GLBench::SavedBindings saved;
      const char* vertex =
          "#version 150\nin vec3 vPosition;\nin vec2 vTexCoord;\nin float vFade;\n"
          "uniform mat4 modelViewProj;\nout vec2 uv;\nout float fade;\n"
          "void main() { gl_Position = modelViewProj * vec4(vPosition, 1.0); uv = vTexCoord; "
          "fade = vFade; }\n";
      const char* pixel = "#version 150\nin vec2 uv;\nin float fade;\nuniform sampler2D diffuseMap;\n"
                          "out vec4 OUT_col;\nvoid main() { vec4 c = texture(diffuseMap, uv); "
                          "OUT_col = vec4(c.rgb, c.a * fade); }\n";
      program = GLBench::attachProgram(vertex, pixel);
      gGL.glBindAttribLocation(program, 0, "vPosition");
      gGL.glBindAttribLocation(program, 1, "vTexCoord");
      gGL.glBindAttribLocation(program, 2, "vFade");
      gGL.glLinkProgram(program);
      matrixLocation = gGL.glGetUniformLocation(program, "modelViewProj");
      samplerLocation = gGL.glGetUniformLocation(program, "diffuseMap");
      // Two triangles of four corners each, as the replicator's index buffer holds them.
      std::vector<GLuint> indices;
      for (GLuint a = 0; a + 3 < GLuint(corners.size() / 6); a += 4)
         indices.insert(indices.end(), {a, a + 1, a + 2, a + 2, a + 3, a});
      indexCount = GLsizei(indices.size());
      GLBench::makeStaticMesh(corners.data(), corners.size() * sizeof(float), indices, vao, vbo, ibo);
      const GLsizei stride = 6 * sizeof(float);
      gGL.glEnableVertexAttribArray(0);
      gGL.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      gGL.glEnableVertexAttribArray(1);
      gGL.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(3 * sizeof(float)));
      gGL.glEnableVertexAttribArray(2);
      gGL.glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(5 * sizeof(float)));
      std::vector<U8> texels;
      for (U32 i = 0; i < 64; i++)
         texels.insert(texels.end(), kLeaf, kLeaf + 4);
      texture = GLBench::mippedRepeatTexture(8, 8, texels.data());
      matrix.assign(viewProjection.m, viewProjection.m + 16);
   }

   double frame()
   {
      GLBench::SavedBindings saved;
      GLBench::SavedDrawState state;

      const GLBench::Clock::time_point start = GLBench::Clock::now();
      GLBench::startPlainFrame(saved, kSize,
                               GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      gGL.glEnable(GL_BLEND);
      gGL.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      gGL.glEnable(GL_DEPTH_TEST);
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
   const int billboards = argc > 2 ? std::max(10, std::atoi(argv[2])) : 5000;
   const std::string side = argc > 3 ? argv[3] : "both";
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
               std::copy(kLeaf, kLeaf + 4, p);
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
         const std::unique_ptr<GBitmap> engineFrame = GLBench::backBuffer(device, window);

         // The same quads: each corner turned about the vertical to face the camera as the shader
         // turns it, with its texture coordinate and the ramp's fade at its distance. Sway and light
         // are off, the luminance is 1 and the ground alpha 1, so they leave the pixel as it is.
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
               const F32 fade =
                   rampAt(*foliage->alphaBitmap(), (eye - v.point).len() / (f.viewDistance + f.fadeInRegion));
               corners.insert(corners.end(), {p.x, p.y, p.z, v.texCoord.x, v.texCoord.y, fade});
            }
         MatrixF viewProjection = device->projectionMatrix();
         viewProjection.mul(device->worldMatrix());
         PlainFoliage plain;
         plain.setUp(corners, viewProjection);
         plain.frame();
         const std::unique_ptr<GBitmap> plainFrame = GLBench::backBuffer(device, window);
         const U32 engineLit = GLBench::litPixels(engineFrame.get()),
                   plainLit = GLBench::litPixels(plainFrame.get());
         const GLBench::FrameDifference difference =
             engineFrame && plainFrame ? GLBench::compareFrames(*engineFrame, *plainFrame, 2)
                                       : GLBench::FrameDifference{U32(kSize * kSize), 255};
         std::printf(
             "foliage: %u billboards placed, %zu in the bins drawn; pixels drawn: replicator %u, plain %u "
             "of %u; %u pixels differ by more than 2 (largest difference %u)\n",
             foliage->placedCount(), quads.size(), engineLit, plainLit, U32(kSize * kSize), difference.pixels,
             difference.largest);
         if (quads.empty() || engineLit == 0 || plainLit == 0 || difference.pixels > 0)
            result = 1;
         const auto [engine, plainTime] = GLBench::alternateFrames(
             frames, side, [&] { return GLBench::objectFrame(device, window->gfxTarget(), pass, foliage); },
             [&] { return plain.frame(); });
         if (side == "both" && result == 0)
            std::printf(
                "foliage: replicator %.3f ms, plain GL %.3f ms a frame (medians of %d), ratio %.2f (goal at "
                "most 1.5)\n",
                engine * 1e3, plainTime * 1e3, frames, engine / plainTime);
         else if (side == "both")
            std::printf(
                "foliage: replicator %.3f ms, plain GL %.3f ms a frame (medians of %d), no ratio: the "
                "plain side draws other pixels, not the same work\n",
                engine * 1e3, plainTime * 1e3, frames);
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
