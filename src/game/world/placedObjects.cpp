#include "game/world/placedObjects.h"

#include "console/console.h"
#include "core/stream/stream.h"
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

SimpleParticle::SimpleParticle()
{
   objectType = OT_SimpleParticle;
}

SimpleParticleEmitter::SimpleParticleEmitter()
{
   objectType = OT_SimpleParticleEmitter;
}
