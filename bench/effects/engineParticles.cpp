// Particles per frame: 100 emitters holding 1,000 live particles each (10 s lives, one particle
// every 10 ms), every frame ejecting for 16 ms, ageing and integrating their particles with drag,
// wind and gravity, updating colour and size from the keys and building camera-facing quads into
// the vertex scratch, all through ParticleEmitter's entry points. The peer is a flat loop over
// plain arrays doing the same integration, key interpolation, recycling and vertex writes. Prints
// nanoseconds per particle-frame of both and their ratio (goal: at most 2).
//
//   engineParticles [emitters] [frames]      defaults 100 emitters, 300 frames (best of 3 runs)

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gfx/gfxVertexTypes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// This equals LifetimeMS / PeriodMS, 10000 / 10, the count at which births and deaths balance.
// Change one of the three and the others have to follow, or the two sides stop carrying equal
// numbers.
constexpr U32 ParticlesPerEmitter = 1000;
constexpr U32 LifetimeMS = 10000;
constexpr U32 PeriodMS = 10;
constexpr U32 FrameMS = 16;

// Times run three times and keeps the shortest, which is the run least disturbed by other work on
// the machine. State captured by run carries over from one call to the next, so a run has to reset
// its own counters.
template<class Run> double bestSeconds(Run&& run)
{
   double best = 1e30;
   for (int i = 0; i < 3; i++)
   {
      const Clock::time_point start = Clock::now();
      run();
      best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
   }
   return best;
}

/// The flat peer: the same records in one array, the same work in one loop.
struct FlatParticle
{
   Point3F position;
   Point3F velocity;
   U32 age;
   U32 life;
   ColorF color;
   F32 size;
   F32 spin;
};

struct FlatSystem
{
   std::vector<FlatParticle> particles;
   // Milliseconds not yet turned into particles, always below PeriodMS between frames. From 0,
   // successive 16 ms frames leave 6, 2, 8, 4 and 0 and eject 1, 2, 1, 2 and 2 particles: 8 in 80
   // ms.
   U32 carry = 0;
   // Index of the record the next birth overwrites; it walks the array as a ring, so the number of
   // records never changes.
   U32 next = 0;
};

// Key times as fractions of life. They must rise strictly, since flatKeys divides by the gap
// between neighbours, and end at 1 so that every age within the life finds a segment.
const F32 kTimes[4] = {0.0f, 0.33f, 0.66f, 1.0f};
const F32 kSizes[4] = {1.0f, 2.0f, 3.0f, 4.0f};
const ColorF kColors[4] = {ColorF(1, 1, 1, 1), ColorF(1, 0.5f, 0.2f, 1), ColorF(0.5f, 0.2f, 0.1f, 0.5f),
                           ColorF(0, 0, 0, 0)};

// Finds the key segment holding the particle's age and blends its two ends linearly. At age 5000
// of 10000, f is 0.5, i stops at 2, w is 0.17 / 0.33 or about 0.515, and the size is about 2.515.
// life must not be zero.
void flatKeys(FlatParticle& p)
{
   const F32 f = F32(p.age) / F32(p.life);
   // Starting at 1 keeps i - 1 valid; a newborn with f = 0 gets w = 0 and so exactly the first
   // key.
   S32 i = 1;
   while (i < 4 && kTimes[i] < f)
      i++;
   // Older than its life: no segment is left, so the particle keeps its last colour and size until
   // its record is reused.
   if (i == 4)
      return;
   const F32 w = (f - kTimes[i - 1]) / (kTimes[i] - kTimes[i - 1]);
   const ColorF& a = kColors[i - 1];
   const ColorF& b = kColors[i];
   p.color = ColorF(a.red * (1 - w) + b.red * w, a.green * (1 - w) + b.green * w,
                    a.blue * (1 - w) + b.blue * w, a.alpha * (1 - w) + b.alpha * w);
   p.size = kSizes[i - 1] * (1 - w) + kSizes[i] * w;
}

// Ejects, then ages, moves and writes every record, newborns included. vertices needs room for
// four per record.
void flatFrame(FlatSystem& system, GFXVertexPCT* vertices, const Point3F& wind)
{
   const F32 dt = F32(FrameMS) / 1000.0f;
   // Eject: recycle the oldest records into new particles, one a period.
   U32 time = system.carry + FrameMS;
   while (time >= PeriodMS)
   {
      time -= PeriodMS;
      FlatParticle& p = system.particles[system.next];
      system.next = (system.next + 1) % system.particles.size();
      p.position.set(0, 0, 0);
      // A fixed launch velocity, so no random numbers are drawn on this side.
      p.velocity.set(0.3f, 0.2f, 2.0f);
      p.age = 0;
      p.life = LifetimeMS;
      p.spin = 45.0f;
      flatKeys(p);
   }
   system.carry = time;
   const Point3F base[4] = {Point3F(-1, 0, 1), Point3F(-1, 0, -1), Point3F(1, 0, -1), Point3F(1, 0, 1)};
   const Point2F uv[4] = {Point2F(0, 0), Point2F(0, 1), Point2F(1, 1), Point2F(1, 0)};
   for (FlatParticle& p : system.particles)
   {
      p.age += FrameMS;
      // The factors 0.5, 0.1 and 0.2 repeat the drag, wind and gravity coefficients main gives the
      // ParticleData; change them together.
      const Point3F acc = p.velocity * -0.5f - wind * 0.1f + Point3F(0, 0, -9.81f) * 0.2f;
      // Velocity goes first, so the position step below already uses this frame's new velocity.
      p.velocity += acc * dt;
      p.position += p.velocity * dt;
      flatKeys(p);
      // Milliseconds times degrees per second to radians: 1000 ms at 45 gives 45 degrees, about
      // 0.785.
      const F32 angle = F32(F64(p.age) * F64(p.spin) * M_PI / 180000.0);
      const F32 s = std::sin(angle), k = std::cos(angle);
      const F32 half = p.size * 0.5f;
      // Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 becomes 128. The
      // blended channels stay within 0 to 1, so the cast cannot overflow.
      const GFXVertexColor color(ColorI(U8(p.color.red * 255.0f + 0.5f), U8(p.color.green * 255.0f + 0.5f),
                                        U8(p.color.blue * 255.0f + 0.5f), U8(p.color.alpha * 255.0f + 0.5f)));
      for (U32 i = 0; i < 4; i++)
      {
         // Turns the corner about the y axis, leaving the quad in the xz plane, which faces a
         // viewer on y. Corners lie at 1 from the centre on each axis, hence the half size.
         vertices[i].point =
             Point3F(k * base[i].x - s * base[i].z, 0, s * base[i].x + k * base[i].z) * half + p.position;
         vertices[i].color = color;
         vertices[i].texCoord = uv[i];
      }
      vertices += 4;
   }
}
} // namespace

int main(int argc, char** argv)
{
   const U32 emitterCount = argc > 1 ? U32(std::atoi(argv[1])) : 100;
   const U32 frames = argc > 2 ? U32(std::atoi(argv[2])) : 300;

   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();
   SimGroup* cleanup = new SimGroup();
   cleanup->registerWithSimNamed("ClientMissionCleanup");
   Sim::rootGroup()->addObject(cleanup);

   ParticleData* particle = new ParticleData();
   particle->lifetimeMS = S32(LifetimeMS);
   particle->dragCoefficient = 0.5f;
   particle->windCoefficient = 0.1f;
   particle->gravityCoefficient = 0.2f;
   // Equal limits leave no spread, matching the fixed 45 the flat loop uses.
   particle->spinRandomMin = particle->spinRandomMax = 45.0f;
   // Sizes and colours come from the flat loop's tables. The key times are not set here, so kTimes
   // has to agree with the ones ParticleData already holds.
   for (S32 i = 0; i < 4; i++)
   {
      particle->sizes[i] = kSizes[i];
      particle->colors[i] = kColors[i];
   }
   particle->registerWithSimNamed("BenchParticle");
   ParticleEmitterData* data = new ParticleEmitterData();
   // This must be the name the particle data was registered under just above.
   data->particles = gInternTable->intern("BenchParticle");
   data->ejectionPeriodMS = S32(PeriodMS);
   data->ejectionVelocity = 2.0f;
   data->velocityVariance = 0.5f;
   data->registerWithSimNamed("BenchEmitter");
   String error;
   data->preload(false, error);

   std::vector<ParticleEmitter*> emitters;
   for (U32 i = 0; i < emitterCount; i++)
   {
      ParticleEmitter* emitter = new ParticleEmitter();
      emitter->onNewDataBlock(data, false);
      emitter->registerWithSim();
      // Filled to the steady count: a whole life of emission, in frames.
      for (U32 t = 0; t < LifetimeMS; t += FrameMS)
      {
         // 625 passes of 16 ms make exactly 10,000 ms, enough for 1,000 births at one every 10 ms.
         emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0),
                                FrameMS);
         emitter->advanceFrame(F32(FrameMS) / 1000.0f);
      }
      emitters.push_back(emitter);
   }
   U64 engineParticles = 0;
   const Point3F camera(0, -20, 0);
   const ColorF ambient(0.5f, 0.5f, 0.5f, 1.0f);
   const double engineSeconds = bestSeconds(
       [&]
       {
          // Without this reset the count would cover three runs while the time covers one, making
          // the cost look a third of its size.
          engineParticles = 0;
          for (U32 f = 0; f < frames; f++)
             for (ParticleEmitter* emitter : emitters)
             {
                emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 1), Point3F(0, 0, 0),
                                       FrameMS);
                emitter->advanceFrame(F32(FrameMS) / 1000.0f);
                emitter->copyToVB(camera, ambient);
                // Counted after ageing, so the sum is of particles still held at the end of each
                // frame.
                engineParticles += U64(emitter->particleCount());
             }
       });

   std::vector<FlatSystem> systems(emitterCount);
   for (FlatSystem& system : systems)
   {
      system.particles.resize(ParticlesPerEmitter);
      for (U32 i = 0; i < ParticlesPerEmitter; i++)
      {
         FlatParticle& p = system.particles[i];
         // Ages run from 0 to 9990 in steps of 10, the spread a steady stream would have, so all
         // key segments are in use from the first frame.
         p = FlatParticle{Point3F(0, 0, F32(i) * 0.01f),
                          Point3F(0.3f, 0.2f, 2.0f),
                          i * PeriodMS,
                          LifetimeMS,
                          ColorF(1, 1, 1, 1),
                          1.0f,
                          45.0f};
      }
   }
   // One buffer serves every system, each overwriting the last; the vertices are never read back.
   std::vector<GFXVertexPCT> flatVertices(4 * ParticlesPerEmitter);
   U64 flatParticles = 0;
   const double flatSeconds = bestSeconds(
       [&]
       {
          flatParticles = 0;
          for (U32 f = 0; f < frames; f++)
             for (FlatSystem& system : systems)
             {
                flatFrame(system, flatVertices.data(), sharedWindVelocity);
                flatParticles += system.particles.size();
             }
       });

   // Seconds of the best run over the particle-frames of one run: 0.3 s over 30,000,000 would be
   // 10 ns.
   const double engineNs = engineSeconds * 1e9 / double(engineParticles);
   const double flatNs = flatSeconds * 1e9 / double(flatParticles);
   std::printf("emitters %u, frames %u, %.0f particles a frame (best of 3)\n", emitterCount, frames,
               double(engineParticles) / double(frames));
   std::printf("engine emitters: %.2f ns per particle-frame\n", engineNs);
   std::printf("flat loop:       %.2f ns per particle-frame\n", flatNs);
   // Both must carry the same number of live particles through every frame.
   const bool same = engineParticles == flatParticles;
   if (same)
      std::printf("ratio engine / flat: %.2f (goal <= 2)\n", engineNs / flatNs);
   else
      std::printf(
          "no ratio: the emitters carried %llu particle-frames, the flat loop %llu, not the same work\n",
          (unsigned long long)engineParticles, (unsigned long long)flatParticles);
   for (ParticleEmitter* emitter : emitters)
      emitter->deleteObject();
   Sim::shutDown();
   // A mismatch in the counts also fails the process, so a calling script can notice it without
   // reading the text.
   return same ? 0 : 1;
}
