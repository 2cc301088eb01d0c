#pragma once

// What any bytes read as a particle kit effect file must give: refused with a reason, or an effect
// whose every value lies inside the format's ranges, whose names stay relative, whose children
// point at emitters of the file and whose tree stays within its bounds; an accepted effect then
// runs a few steps in a kit system and every emitter's vertices are built. Shared by the fuzz
// target and the fixed-seed mutation test.

#include "forkParticle.h"
#include "gameObjects/effects/forkParticleEmitterNode.h"
#include "gfx/gfxVertexTypes.h"
#include "psbReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PsbEffectCheck
{
inline void require(bool holds)
{
   if (!holds)
      __builtin_trap();
}

inline bool finiteIn(float value, float low, float high)
{
   return std::isfinite(value) && value >= low && value <= high;
}

inline void checkName(const std::string& name)
{
   require(psbNameAcceptable(name));
}

/// True when the bytes were accepted; traps on a broken rule.
inline bool check(const uint8_t* data, size_t size)
{
   PsbEffectData effect;
   std::string error;
   if (!readPsbEffect(data, size, effect, error))
   {
      require(!error.empty());
      return false;
   }
   require(effect.textures.size() <= PsbEffectData::MaxTextures);
   require(effect.references.size() <= PsbEffectData::MaxReferences);
   require(!effect.emitters.empty() && effect.emitters.size() <= PsbEffectData::MaxEmitters);
   for (const std::string& name : effect.textures)
      checkName(name);
   for (const std::string& name : effect.references)
      checkName(name);
   for (const PsbEmitterData& emitter : effect.emitters)
   {
      require(finiteIn(emitter.rate, 0.0f, 10000.0f) && finiteIn(emitter.life, 0.0f, 60.0f) &&
              finiteIn(emitter.duration, 0.0f, 3600.0f));
      require(emitter.maxParticles >= 1 && emitter.maxParticles <= 16384);
      require(finiteIn(emitter.size, 0.0f, 1000.0f) && finiteIn(emitter.jitter, 0.0f, 1000.0f));
      for (int i = 0; i < 4; i++)
         require(finiteIn(emitter.colour[i], 0.0f, 16.0f) && finiteIn(emitter.particleColour[i], 0.0f, 16.0f));
      require(emitter.frames.size() <= PsbEffectData::MaxFrames);
      for (const PsbFrame& frame : emitter.frames)
      {
         checkName(frame.name);
         for (float corner : frame.rect)
            require(finiteIn(corner, 0.0f, 1.0f));
      }
      require(emitter.children.size() == emitter.childNames.size());
      for (size_t child : emitter.children)
         require(child < effect.emitters.size() && (effect.emitters[child].flags & PsbEmitterData::ChildOnly));
      require(emitter.path.size() % 3 == 0 && emitter.path.size() <= 3 * PsbEffectData::MaxPathPoints);
   }

   // Run it: short steps keep hostile rates cheap.
   auto made = std::make_shared<const FrkEffect>("check", std::move(effect));
   FrkParticleSystem* system = FrkParticleSystem::global(0);
   FrkEmitterInstance* instance = system->createInstance(made);
   require(instance && instance->emitters().size() <= PsbEffectData::MaxExpandedEmitters);
   const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
   const float scale[3] = {1, 1, 1};
   require(instance->start(identity, scale));
   std::vector<GFXVertexPCT> vertices;
   for (int step = 0; step < 3; step++)
   {
      system->update(0.01f);
      require(system->liveParticles() <= FrkParticleSystem::Capacity);
      for (const FrkEmitter& emitter : instance->emitters())
      {
         const U32 count = ForkParticleEmitterNode::vertexCountOf(emitter);
         vertices.resize(count);
         const U32 written = ForkParticleEmitterNode::buildVertices(emitter, Point3F(1, 0, 0), Point3F(0, 1, 0),
                                                                    Point3F(0, 0, 1), vertices.data(), count);
         require(written <= count);
      }
   }
   system->destroyInstance(instance);
   require(system->liveParticles() == 0 || system->instanceCount() > 0);
   return true;
}
} // namespace PsbEffectCheck
