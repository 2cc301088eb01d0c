// The particle kit's vertex build: N effects of M live diamond particles each (the kit stand-in's
// systems hold them), built every frame into camera-facing quads through the node's vertex writer
// (ForkParticleEmitterNode::buildVertices: frames, colours, texture rectangles, the orientation
// rules), against a plain loop writing the same vertices from the same particles. Prints
// nanoseconds per particle-frame of both and their ratio (goal: at most 2), medians of 5 runs.
//
//   particles [effects] [particles] [frames]      defaults 16 effects, 1,000 particles, 200 frames

#include "forkParticle.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gfx/gfxVertexTypes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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
} // namespace

int main(int argc, char** argv)
{
   const int effects = argc > 1 ? std::max(1, std::atoi(argv[1])) : 16;
   const int particles = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 4096) : 1000;
   const int frames = argc > 3 ? std::max(1, std::atoi(argv[3])) : 200;
   if (effects * particles > int(FrkParticleSystem::Capacity))
   {
      std::fprintf(stderr, "particles: at most %u particles in the system\n", unsigned(FrkParticleSystem::Capacity));
      return 1;
   }
   const std::string text = "psb 1\nemitter puffs\nrate 10000\nlife 60\nsize 0.5\nmaxParticles " +
                            std::to_string(particles) + "\ncolour 1 0.5 0.25 1\nframe puff.png 0 0 0.5 0.5\nend\n";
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
               total += engine ? ForkParticleEmitterNode::buildVertices(emitter, Point3F(1, 0, 0), Point3F(0, 1, 0),
                                                                       Point3F(0, 0, 1), vertices.data(),
                                                                       U32(vertices.size()))
                               : plainBuild(emitter, vertices.data());
      return std::chrono::duration<double>(Clock::now() - start).count();
   };
   std::vector<double> engineRuns, plainRuns;
   for (int i = 0; i < 5; i++)
   {
      engineRuns.push_back(run(true));
      plainRuns.push_back(run(false));
   }
   const double perFrame = double(frames) * double(effects) * double(particles);
   const double engine = medianOf(engineRuns) / perFrame * 1e9, plain = medianOf(plainRuns) / perFrame * 1e9;
   std::printf("%d effects x %d particles, %d frames: node %.2f ns, plain %.2f ns a particle-frame, ratio %.2f"
               " (%u vertices)\n",
               effects, particles, frames, engine, plain, engine / plain, total);
   return 0;
}
