#include "game/world/placedObjects.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "game/displayHooks.h"
#include "game/match/dedavudeZozoroz.h"

#include <cmath>

DoorObject::DoorObject()
{
   objectType = OT_DoorObject;
   isVolume = true;
}

void DoorObject::write(Stream& stream) const
{
   Parent::write(stream);
   stream.writeByte(doorKind);
   stream.writeF32(openSpeed);
   stream.writeByte(U8(state));
   stream.writeF32(openAmount);
}

bool DoorObject::read(Stream& stream, S32 version)
{
   if (!Parent::read(stream, version))
      return false;
   U8 storedState = 0;
   if (!stream.readByte(doorKind) || !stream.readF32(openSpeed) || !stream.readByte(storedState) ||
       !stream.readF32(openAmount))
      return false;
   // A state outside the four would leave the door in no branch of its tick; a non-finite amount or
   // speed would spread into every door test.
   if (storedState > Closing || !std::isfinite(openSpeed) || !std::isfinite(openAmount))
   {
      Con::errorPrintf("DoorObject::read - door %d has state %d, speed %g, amount %g", id, S32(storedState),
                       F64(openSpeed), F64(openAmount));
      return false;
   }
   state = storedState;
   return true;
}

void DoorObject::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (other->objectType != OT_DoorObject)
      return;
   DoorObject* door = static_cast<DoorObject*>(other);
   // The kind is copied too, so a door written from a copied state keeps its look.
   door->doorKind = doorKind;
   door->state = state;
   door->openSpeed = openSpeed;
   door->openAmount = openAmount;
   door->leafPart = leafPart;
   // Effects belong to the main thread: a copy stepped elsewhere follows no instance.
   door->effectHandle.detach();
   if (!DedavudeZozoroz::isOffMainThread())
      door->effectHandle = effectHandle;
}

GreebleObject::GreebleObject() : materialName(gInternTable->intern("DefaultGreebleMaterial"))
{
   objectType = OT_GreebleObject;
   id = -1;
}

void GreebleObject::write(Stream& stream) const
{
   Parent::write(stream);
   stream.writeShortString(materialName);
   for (F32 value : transform.m)
      stream.writeF32(value);
   stream.writeByte(U8(0));
}

bool GreebleObject::read(Stream& stream, S32 version)
{
   if (!Parent::read(stream, version))
      return false;
   materialName = stream.readInternedString();
   for (F32& value : transform.m)
      stream.readF32(value);
   U8 spare = 0;
   stream.readByte(spare);
   return stream.getStatus() == Stream::Ok;
}

void GreebleObject::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (other->objectType != OT_GreebleObject)
      return;
   GreebleObject* greeble = static_cast<GreebleObject*>(other);
   greeble->materialName = materialName;
   greeble->transform = transform;
}

Panel::Panel()
{
   objectType = OT_Panel;
   localRect = RectF(0.0f, 0.0f, 24.0f, 24.0f);
}

void Panel::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (other->objectType != OT_Panel)
      return;
   Panel* panel = static_cast<Panel*>(other);
   panel->hackTime = hackTime;
   panel->panelName = panelName;
}

void (*SimpleParticle::smLoadTextureHook)(StrongRefPtr<StrongRefBase>& texture) = nullptr;

SimpleParticle::SimpleParticle()
{
   objectType = OT_SimpleParticle;
}

SimpleParticle::SimpleParticle(SimpleParticleEmitter* owner, const Point2F& position, F32 particleLife)
    : life(particleLife), fade(1.0f), emitter(owner)
{
   objectType = OT_SimpleParticle;
   setPosition(position);
   if (smLoadTextureHook)
      smLoadTextureHook(texture);
}

void SimpleParticle::tick()
{
   // A particle the factory made belongs to no emitter: nothing counts it or takes it back.
   if (!emitter)
      return;
   life -= 0.01f;
   if (life <= 0.0f)
      emitter->retire(this);
}

void SimpleParticle::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (other->objectType != OT_SimpleParticle)
      return;
   SimpleParticle* particle = static_cast<SimpleParticle*>(other);
   particle->life = life;
   particle->fade = fade;
   particle->texture = texture;
   particle->emitter = emitter;
}

SimpleParticleEmitter::SimpleParticleEmitter()
{
   objectType = OT_SimpleParticleEmitter;
}

SimpleParticleEmitter::~SimpleParticleEmitter()
{
   // The particles belong to the emitter: an emitter deleted without its scene part destroyed
   // still frees them.
   deleteParticles();
}

void SimpleParticleEmitter::deleteParticles()
{
   for (SimpleParticle* particle : free)
      delete particle;
   for (SimpleParticle* particle : live)
      delete particle;
   free.clear();
   live.clear();
}

void SimpleParticleEmitter::destroySceneObject()
{
   Parent::destroySceneObject();
   deleteParticles();
}

void SimpleParticleEmitter::tick()
{
   counter += 1.0f;
   if (counter > interval)
   {
      counter = 0.0f;
      SimpleParticle* particle = nullptr;
      if (!free.empty())
      {
         particle = free.front();
         free.erase(U32(0));
         particle->setPosition(getPosition());
         particle->life = particleLife;
         particle->fade = 1.0f;
      }
      else
         particle = new SimpleParticle(this, getPosition(), particleLife);
      live.push_back(particle);
   }
   // A particle that expires leaves the list during its tick: the next one then sits at the same
   // index, so every live particle ticks once.
   for (U32 i = 0; i < live.size();)
   {
      SimpleParticle* particle = live[i];
      particle->tick();
      if (i < live.size() && live[i] == particle)
         i++;
   }
}

void SimpleParticleEmitter::retire(SimpleParticle* particle)
{
   for (U32 i = 0; i < live.size(); i++)
      if (live[i] == particle)
      {
         live.erase(i);
         free.push_back(particle);
         return;
      }
}

void SimpleParticleEmitter::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   if (other->objectType != OT_SimpleParticleEmitter)
      return;
   SimpleParticleEmitter* emitter = static_cast<SimpleParticleEmitter*>(other);
   emitter->particleLife = particleLife;
   emitter->interval = interval;
   emitter->counter = counter;
}

void DoorObject::updateDisplay()
{
   callDisplay(smUpdateDisplayHook, *this);
}
