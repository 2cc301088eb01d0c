// The particle kit's two halves.
//
// The vertex build: N effects of M live diamond particles each (the kit stand-in's systems hold
// them), built every frame into camera-facing quads through the node's vertex writer
// (ForkParticleEmitterNode::buildVertices: frames, colours, texture rectangles, the orientation
// rules), against a plain loop writing the same vertices from the same particles. Prints
// nanoseconds per particle-frame of both and their ratio (goal: at most 2), medians of 5 runs.
//
// The draw: for each shape kind (diamonds, squares, triangles, ribbons, points) N
// ForkParticleEmitterNodes of M particles each, drawn at 256 x 256 on GL through the nodes'
// submitRenderInstances and the particle bin in the translucent bin (basic lighting), against a
// plain GL program drawing the same vertices from one buffer with the same texture and additive
// blend. glFinish ends every frame; prints the median frame of each and their ratio (goal: at
// most 1.5), and the particles drawn a frame at equal frame time.
//
//   particles [effects] [particles] [frames] [kind]      defaults 16 effects, 1,000 particles, 200
//                                                         frames, every kind

#include "../gfx/glBenchSupport.h"
#include "console/scriptEval.h"
#include "forkParticle.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/screenshot.h"
#include "lighting/lightManager.h"
#include "renderBins/renderParticleMgr.h"
#include "renderBins/renderPassManager.h"
#include "renderBins/renderTranslucentMgr.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneViewState.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double medianOf(std::vector<double> runs)
{
   std::sort(runs.begin(), runs.end());
   return runs[runs.size() / 2];
}

/// The plain peer: a diamond per particle from the same fields, the view axes x and z.
U32 plainBuild(const FrkEmitter& emitter, GFXVertexPCT* out)
{
   const PsbEmitterData& data = emitter.data();
   const PsbFrame* frame = emitter.frame(0);
   U32 written = 0;
   for (const FrkParticle& particle : emitter.particles())
   {
      const Point3F p(particle.position[0], -particle.position[2], particle.position[1]);
      const F32 hx = 0.5f * particle.size * data.sizeScale[0], hy = 0.5f * particle.size * data.sizeScale[1];
      ColorI colour;
      colour.red = U8(data.colour[0] * particle.colour[0] * 255.0f + 0.5f);
      colour.green = U8(data.colour[1] * particle.colour[1] * 255.0f + 0.5f);
      colour.blue = U8(data.colour[2] * particle.colour[2] * 255.0f + 0.5f);
      colour.alpha = U8(data.colour[3] * particle.colour[3] * 255.0f + 0.5f);
      const GFXVertexColor packed(colour);
      GFXVertexPCT* v = out + written;
      v[0].point.set(p.x, p.y, p.z + hy);
      v[1].point.set(p.x - hx, p.y, p.z);
      v[2].point.set(p.x, p.y, p.z - hy);
      v[3].point.set(p.x + hx, p.y, p.z);
      v[0].texCoord.set(frame->rect[0], frame->rect[1]);
      v[1].texCoord.set(frame->rect[0], frame->rect[3]);
      v[2].texCoord.set(frame->rect[2], frame->rect[3]);
      v[3].texCoord.set(frame->rect[2], frame->rect[1]);
      for (U32 k = 0; k < 4; k++)
         v[k].color = packed;
      written += 4;
   }
   return written;
}

// --- the draw --------------------------------------------------------------------------------------

constexpr S32 kDrawSize = 256;

// The nodes' texture has one level, as the plain program's has: with a chain of smaller levels the
// bin's sampler would blend two levels for every pixel where the plain program reads one.
GFX_ImplementTextureProfile(BenchSingleLevelProfile, GFXTexProfile::DiffuseMap,
                            GFXTexProfile::Static | GFXTexProfile::NoMipmap, GFXTexProfile::NONE);

/// Every emitter's texture: one white texture.
class WhiteTextures : public ForkTextureSource
{
public:
   GFXTexHandle texture;
   GFXTexHandle findTexture(const char*) const override { return texture; }
};

struct ShapeKind
{
   const char* name;
   const char* lines;
   U32 shapeByte;
};

// Lines of particles 4 long along x (kit x is engine x); a ribbon is as wide as its particles
// across the view's x, so its line runs up (kit y is engine z).
const ShapeKind kShapes[] = {
    {"diamonds", "velocity 4 0 0\n", 0},           {"squares", "shape 1\nvelocity 4 0 0\n", 1},
    {"triangles", "shape 3\nvelocity 4 0 0\n", 3}, {"ribbons", "shape 2\nvelocity 0 4 0\n", 2},
    {"points", "shape 4\nvelocity 4 0 0\n", 4},
};

/// One frame through the nodes and the game's render pass, framed as the canvas frames it: the
/// end of the frame gives the frame's vertices back to the volatile pools, which would otherwise
/// fill and be replaced by new ones every few frames.
double engineFrame(GFXDevice* device, GFXWindowTarget* target, RenderPassManager* pass,
                   const std::vector<ForkParticleEmitterNode*>& nodes)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   device->startRender();
   device->bindRenderTarget(target);
   device->clearTargets(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, ColorI(0, 0, 0, 255), 1.0f, 0);
   SceneRenderState state(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass, false);
   for (ForkParticleEmitterNode* node : nodes)
      node->submitRenderInstances(&state);
   pass->runPass(&state);
   device->finishRender();
   gGL.glFinish();
   return GLBench::secondsSince(start);
}

/// The nodes' vertices in one static buffer, drawn by a plain program: the texture times the
/// vertex colour, added to the frame.
struct PlainParticles
{
   GLuint program = 0, vao = 0, vbo = 0, ibo = 0, texture = 0;
   GLint matrixLocation = -1, samplerLocation = -1;
   U32 shape = 0;
   GLsizei vertexCount = 0, indexCount = 0;
   std::vector<GLint> firsts;
   std::vector<GLsizei> counts;
   std::vector<float> matrix;

   void setUp(const std::vector<GFXVertexPCT>& vertices, const std::vector<U32>& emitterCounts, U32 shapeByte,
              const MatrixF& viewProjection)
   {
      GLBench::SavedBindings saved;
      program = GLBench::texturedColourProgram();
      matrixLocation = gGL.glGetUniformLocation(program, "modelViewProj");
      samplerLocation = gGL.glGetUniformLocation(program, "diffuseMap");
      shape = shapeByte;
      vertexCount = GLsizei(vertices.size());
      GLint first = 0;
      for (U32 count : emitterCounts)
      {
         firsts.push_back(first);
         counts.push_back(GLsizei(count));
         first += GLint(count);
      }
      gGL.glGenVertexArrays(1, &vao);
      gGL.glBindVertexArray(vao);
      gGL.glGenBuffers(1, &vbo);
      gGL.glBindBuffer(GL_ARRAY_BUFFER, vbo);
      gGL.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(GFXVertexPCT)), vertices.data(),
                       GL_STATIC_DRAW);
      GLBench::pointAtTexturedColourVertices();
      if (shape == 0 || shape == 1)
      {
         // Quads: two triangles of four corners each, as the node's shared index buffer holds them.
         std::vector<GLuint> indices;
         for (GLuint a = 0; a + 3 < GLuint(vertexCount); a += 4)
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 2, a + 3, a});
         indexCount = GLsizei(indices.size());
         gGL.glGenBuffers(1, &ibo);
         gGL.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
         gGL.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(GLuint)),
                          indices.data(), GL_STATIC_DRAW);
      }
      const U8 white[16 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
      gGL.glGenTextures(1, &texture);
      gGL.glBindTexture(GL_TEXTURE_2D, texture);
      gGL.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
      gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      gGL.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      matrix.assign(viewProjection.m, viewProjection.m + 16);
   }

   double frame()
   {
      GLBench::SavedBindings saved;
      GLBench::SavedDrawState state;
      const GLBench::Clock::time_point start = GLBench::Clock::now();
      GLBench::startPlainFrame(saved, kDrawSize, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      gGL.glEnable(GL_BLEND);
      gGL.glBlendFunc(GL_ONE, GL_ONE);
      gGL.glEnable(GL_DEPTH_TEST);
      gGL.glDepthMask(GL_FALSE);
      gGL.glDisable(GL_CULL_FACE);
      GLBench::bindTexturedDraw(vao, program, matrixLocation, matrix, texture, samplerLocation);
      if (shape == 0 || shape == 1)
         gGL.glDrawElementsBaseVertex(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, 0);
      else if (shape == 3)
         gGL.glDrawArrays(GL_TRIANGLES, 0, vertexCount);
      else if (shape == 4)
         gGL.glDrawArrays(GL_POINTS, 0, vertexCount);
      else
         for (size_t i = 0; i < firsts.size(); i++)
            gGL.glDrawArrays(GL_TRIANGLE_STRIP, firsts[i], counts[i]);
      gGL.glFinish();
      return GLBench::secondsSince(start);
   }
};

/// The draw half; 0 when it ran, 1 when it could not.
int runDraw(int nodeCount, int particles, int frames, const char* only)
{
   PlatformWindow* window = nullptr;
   GFXGLDevice* device = GLBench::openDevice("particles", kDrawSize, kDrawSize, window);
   if (!device)
      return 1;
   int result = 0;
   {
      GLBench::MaterialSession session(false);
      RenderPassManager* pass =
          GLBench::initGamePass({"shaders.cs", "lighting.cs", "defaultMaterials.cs", "renderPass.cs"});
      BasicLightManager basic;
      WhiteTextures textures;
      {
         GBitmap* white = new GBitmap(4, 4, false, GFXFormatR8G8B8A8);
         for (U32 y = 0; y < 4; y++)
            for (U32 x = 0; x < 4; x++)
            {
               U8* pixel = white->getAddress(x, y);
               pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
            }
         textures.texture = GFXTexHandle::fromBitmap(white, &BenchSingleLevelProfile, true, "white");
      }
      if (!pass || textures.texture.isNull() || !SceneManager::global()->setLightManager("Basic Lighting"))
      {
         std::fprintf(stderr, "particles: the scene could not be made\n");
         result = 1;
      }
      // The camera at the origin looking along +y, 90 degrees wide.
      device->setWorldMatrix(MatrixF());
      device->setViewMatrix(MatrixF());
      device->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 100.0f, true);
      pass->storeSceneMatrix(false, device->worldMatrix());
      pass->storeSceneMatrix(true, device->projectionMatrix());
      MatrixF viewProjection = device->projectionMatrix();
      viewProjection.mul(device->worldMatrix());

      for (const ShapeKind& kind : kShapes)
      {
         if (result)
            break;
         if (only && std::string(only) != kind.name)
            continue;
         // A node's M particles are made within its first second; colour 0.2 0.1 0.05 adds up
         // without reaching white too soon.
         const std::string name = std::string("bench_") + kind.name;
         const std::string text = "psb 1\nemitter line\nrate " + std::to_string(particles) +
                                  "\nlife 60\nsize 0.25\nmaxParticles " + std::to_string(particles) +
                                  "\nparticleColour 0.2 0.1 0.05 1\nframe white.png 0 0 1 1\n" + kind.lines +
                                  "end\n";
         std::string error;
         if (!FrkDataServer::instance().loadEffect(name, text.data(), text.size(), error))
         {
            std::fprintf(stderr, "particles: %s\n", error.c_str());
            result = 1;
            break;
         }
         std::vector<ForkParticleEmitterNode*> nodes;
         for (int i = 0; i < nodeCount; i++)
         {
            auto* node = new ForkParticleEmitterNode(&textures);
            node->setEffectName(name.c_str());
            node->setStartsActive(true);
            node->setEmissionGain(0.0f);
            MatrixF at;
            // Two columns of lines, from 8 below the view's middle upwards, 10 ahead.
            at.setPosition(
                Point3F(i % 2 ? 1.0f : -6.0f, 10.0f, -8.0f + 16.0f * F32(i / 2) / F32(nodeCount / 2 + 1)));
            node->setTransform(at);
            if (!node->registerWithSim())
            {
               std::fprintf(stderr, "particles: a node was refused\n");
               delete node;
               result = 1;
               break;
            }
            nodes.push_back(node);
         }
         for (int step = 0; step < 100 && !result; step++)
         {
            FrkParticleSystem::global(0)->update(0.0101f);
            for (ForkParticleEmitterNode* node : nodes)
               node->advanceFrame(0.0101f);
         }
         // The same vertices for the plain program, written by the node's own writer.
         std::vector<GFXVertexPCT> vertices;
         std::vector<U32> emitterCounts;
         U32 drawn = 0;
         for (ForkParticleEmitterNode* node : nodes)
            if (FrkEmitterInstance* system = node->particleSystem())
               for (const FrkEmitter& emitter : system->emitters())
               {
                  const size_t at = vertices.size();
                  vertices.resize(at + 4 * emitter.particles().size() + 4);
                  const U32 written = ForkParticleEmitterNode::buildVertices(
                      emitter, Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1), vertices.data() + at,
                      U32(vertices.size() - at));
                  vertices.resize(at + written);
                  emitterCounts.push_back(written);
                  drawn += U32(emitter.particles().size());
               }
         for (int warm = 0; warm < 3 && !result; warm++)
            engineFrame(device, window->gfxTarget(), pass, nodes);
         const std::unique_ptr<GBitmap> engineImage = GLBench::backBuffer(device, window);
         const U32 engineLit = result ? 0 : GLBench::litPixels(engineImage.get());
         PlainParticles plain;
         plain.setUp(vertices, emitterCounts, kind.shapeByte, viewProjection);
         plain.frame();
         const std::unique_ptr<GBitmap> plainImage = GLBench::backBuffer(device, window);
         const U32 plainLit = GLBench::litPixels(plainImage.get());
         // The plain program must draw the nodes' picture.
         const GLBench::FrameDifference difference =
             engineImage && plainImage ? GLBench::compareFrames(*engineImage, *plainImage, 2)
                                       : GLBench::FrameDifference{U32(kDrawSize * kDrawSize), 255};
         std::vector<double> engineRuns, plainRuns;
         for (int i = 0; i < frames && !result; i++)
         {
            engineRuns.push_back(engineFrame(device, window->gfxTarget(), pass, nodes));
            plainRuns.push_back(plain.frame());
         }
         if (!result && difference.pixels > 0)
         {
            std::printf(
                "%-9s %d nodes, %u particles: no ratio: %u of %d pixels differ (by up to %u), not the same "
                "work\n",
                kind.name, nodeCount, drawn, difference.pixels, kDrawSize * kDrawSize, difference.largest);
            result = 1;
         }
         else if (!result)
         {
            const double engine = GLBench::median(engineRuns), plainTime = GLBench::median(plainRuns);
            std::printf(
                "%-9s %d nodes, %u particles: node and bin %.3f ms, plain GL %.3f ms a frame (medians of "
                "%d), "
                "ratio %.2f (goal at most 1.5); %.0f particles a frame at the plain frame time; pixels "
                "lit: engine %u, plain %u\n",
                kind.name, nodeCount, drawn, engine * 1e3, plainTime * 1e3, frames, engine / plainTime,
                double(drawn) * plainTime / engine, engineLit, plainLit);
            if (drawn == 0 || engineLit == 0 || plainLit == 0)
               result = 1;
         }
         for (ForkParticleEmitterNode* node : nodes)
            node->deleteObject();
         FrkParticleSystem::global(0)->clear();
      }
      textures.texture = GFXTexHandle();
      ForkParticleEmitterNode::releaseSharedIndices();
      if (LightManager* active = LightManager::getActiveLM())
         active->deactivate();
      FrkDataServer::instance().clear();
      Sim::shutDown();
      Sim::startUp();
      SceneManager::destroyGlobal();
   }
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return result;
}
} // namespace

int main(int argc, char** argv)
{
   const int effects = argc > 1 ? std::max(1, std::atoi(argv[1])) : 16;
   const int particles = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 4096) : 1000;
   const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
   if (effects * particles > int(FrkParticleSystem::Capacity))
   {
      std::fprintf(stderr, "particles: at most %u particles in the system\n",
                   unsigned(FrkParticleSystem::Capacity));
      return 1;
   }
   const std::string text = "psb 1\nemitter puffs\nrate 10000\nlife 60\nsize 0.5\nmaxParticles " +
                            std::to_string(particles) +
                            "\ncolour 1 0.5 0.25 1\nframe puff.png 0 0 0.5 0.5\nend\n";
   std::string error;
   auto effect = FrkDataServer::instance().loadEffect("puffs", text.data(), text.size(), error);
   if (!effect)
   {
      std::fprintf(stderr, "particles: %s\n", error.c_str());
      return 1;
   }
   FrkParticleSystem* system = FrkParticleSystem::global(0);
   std::vector<FrkEmitterInstance*> instances;
   for (int i = 0; i < effects; i++)
   {
      FrkEmitterInstance* instance = system->createInstance(effect);
      float at[16] = {1, 0, 0, float(i), 0, 1, 0, 10, 0, 0, 1, 0, 0, 0, 0, 1};
      const float scale[3] = {1, 1, 1};
      instance->start(at, scale);
      instances.push_back(instance);
   }
   // 10,000 a second for a second fills every effect up to its 4,096.
   system->update(1.0f);
   std::vector<GFXVertexPCT> vertices(size_t(4) * particles);
   U32 total = 0;
   auto run = [&](bool engine)
   {
      const Clock::time_point start = Clock::now();
      for (int f = 0; f < frames; f++)
         for (FrkEmitterInstance* instance : instances)
            for (const FrkEmitter& emitter : instance->emitters())
               total += engine ? ForkParticleEmitterNode::buildVertices(emitter, Point3F(1, 0, 0),
                                                                        Point3F(0, 1, 0), Point3F(0, 0, 1),
                                                                        vertices.data(), U32(vertices.size()))
                               : plainBuild(emitter, vertices.data());
      return std::chrono::duration<double>(Clock::now() - start).count();
   };
   // The plain loop must write the node's vertices: each emitter's compared once, outside the times.
   U32 otherVertices = 0;
   {
      std::vector<GFXVertexPCT> plainVertices(vertices.size());
      for (FrkEmitterInstance* instance : instances)
         for (const FrkEmitter& emitter : instance->emitters())
         {
            const U32 written = ForkParticleEmitterNode::buildVertices(emitter, Point3F(1, 0, 0),
                                                                       Point3F(0, 1, 0), Point3F(0, 0, 1),
                                                                       vertices.data(), U32(vertices.size()));
            const U32 plainWritten = plainBuild(emitter, plainVertices.data());
            otherVertices += written == plainWritten ? 0 : 1;
            for (U32 v = 0; v < std::min(written, plainWritten); v++)
               otherVertices += (vertices[v].point - plainVertices[v].point).len() <= 1e-5f &&
                                        std::memcmp(&vertices[v].color, &plainVertices[v].color,
                                                    sizeof(GFXVertexColor)) == 0 &&
                                        vertices[v].texCoord == plainVertices[v].texCoord
                                    ? 0
                                    : 1;
         }
   }
   std::vector<double> engineRuns, plainRuns;
   for (int i = 0; i < 5; i++)
   {
      engineRuns.push_back(run(true));
      plainRuns.push_back(run(false));
   }
   const double perFrame = double(frames) * double(effects) * double(particles);
   const double engine = medianOf(engineRuns) / perFrame * 1e9, plain = medianOf(plainRuns) / perFrame * 1e9;
   if (otherVertices == 0)
      std::printf(
          "%d effects x %d particles, %d frames: node %.2f ns, plain %.2f ns a particle-frame, ratio %.2f"
          " (%u vertices)\n",
          effects, particles, frames, engine, plain, engine / plain, total);
   else
      std::printf(
          "%d effects x %d particles: node %.2f ns, plain %.2f ns a particle-frame, no ratio: %u vertices "
          "differ, not the same work\n",
          effects, particles, engine, plain, otherVertices);
   for (FrkEmitterInstance* instance : instances)
      system->destroyInstance(instance);
   system->clear();
   FrkDataServer::instance().clear();
   effect.reset();
   const int drawn = runDraw(effects, particles, std::min(frames, 100), argc > 4 ? argv[4] : nullptr);
   return otherVertices == 0 ? drawn : 1;
}
