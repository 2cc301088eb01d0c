#pragma once

// The placed objects of a level other than walls and scenery: doors, greebles, panels, and the
// transient ones a match makes (explosions, particles). Their behaviour in play is written with
// the rules that drive them; this file fixes their construction, records and copies.

#include "game/world/objectBase.h"
#include "math/mMatrix.h"

class DoorObject : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   enum State
   {
      Open = 0,
      Closed = 1,
      Opening = 2,
      Closing = 3,
   };

   DoorObject();
   void write(Stream& stream) const override;
   bool read(Stream& stream, S32 version) override;
   void copyTo(ObjectBase* other) const override;

   U8 doorKind = 0;
   bool geometryDirty = false;
   S32 state = Open;
   F32 openAmount = 1.0f;
   F32 openSpeed = 0.03125f;
};

class GreebleObject : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   GreebleObject();
   void write(Stream& stream) const override;
   bool read(Stream& stream, S32 version) override;
   void copyTo(ObjectBase* other) const override;

   StringTableEntry materialName = nullptr;
   MatrixF transform;
};

class Panel : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   Panel();
   void copyTo(ObjectBase* other) const override;

   F32 hackTime = 1000.0f;
   StringTableEntry panelName = nullptr;
};

/// An explosion of the running turn. Its growth, damage and end are written with the weapons.
class GameExplosion : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   GameExplosion();
   void copyTo(ObjectBase* other) const override;

   F32 innerRadius = 0.0f;
   F32 outerRadius = 0.0f;
   S32 shooterId = -1;
   F32 startTime = 0.0f;
};

class SimpleParticle : public ObjectBase
{
public:
   SimpleParticle();
};

class SimpleParticleEmitter : public ObjectBase
{
public:
   SimpleParticleEmitter();
};
