#pragma once

// The placed objects of a level other than walls and scenery: doors, greebles, panels, and the
// transient ones a match makes (explosions, particles). Their behaviour in play is written with
// the rules that drive them; this file fixes their construction, records and copies.

#include "core/util/refBase.h"
#include "game/world/effectHandle.h"
#include "game/world/objectBase.h"
#include "math/mMatrix.h"

class OstrimSceneObject;

/// A sliding or swinging door: door triggers ask it to open while a unit stands in their zone and
/// to close otherwise; its open amount moves once per tick by the open speed.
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
   ~DoorObject() override;

   void tick() override;
   void setPosition(const Point2F& point) override;
   MatrixF getWorldTransform() const override;
   MatrixF getGameTransform() const override;
   void updateWorldRect() override;
   /// Refreshes the world rectangle; the heading stays the one the door was made or read with.
   void setRotation(F32 degrees) override;
   void setScale(const Point2F& value) override;
   /// Places the door effect's leaf and edges over the rectangle (again once the geometry changed),
   /// slides the leaf to the open amount and outlines the door for the debug drawer: the display's
   /// body (smUpdateDisplayHook), nothing without a display.
   void updateDisplay() override;
   static inline void (*smUpdateDisplayHook)(DoorObject& door) = nullptr;
   void write(Stream& stream) const override;
   /// Refuses a record whose state is not one of the four or whose amount or speed is not finite.
   bool read(Stream& stream, S32 version) override;
   /// Copies state, speed and amount; the copy follows the same effect instance, except a copy made
   /// off the main thread, whose handle stays empty.
   void copyTo(ObjectBase* other) const override;

   /// Takes the state unless it is Closing while Closed or Opening while Open.
   void requestState(S32 value);

   /// The state named (without regard to case); a name matching none is Open.
   static S32 stateFromName(const char* text);

   U8 doorKind = 0;
   bool geometryDirty = false;
   S32 state = Open;
   F32 openAmount = 1.0f;
   /// Change of the open amount per tick.
   F32 openSpeed = 0.03125f;
   PFXInstanceHandle effectHandle;
   /// The effect part showing the leaf; found when the display is built.
   OstrimSceneObject* leafPart = nullptr;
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

/// An explosion of a turn: when it is made it kills and detonates within its radius (through the
/// blast handler the match registers); then it waits, grows its visual radius and removes itself.
class GameExplosion : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   /// Applies a blast: kills the units and detonates the explosives it reaches in the state.
   typedef void (*BlastHandler)(GameExplosion& explosion, TurnState& state);
   static void setBlastHandler(BlastHandler handler);

   /// The plain explosion a copied turn state fills.
   GameExplosion();
   /// A new explosion in the state: sample points drawn from the state's generator, listed among the
   /// state's explosions, the blast applied unless the source is a smoke or gas grenade.
   GameExplosion(TurnState& state, const Point2F& centre, F32 radius, F32 innerRadius, F32 life,
                 const ObjectBase* shooter, const ObjectBase* source);
   void tick() override;
   void copyTo(ObjectBase* other) const override;
   /// Blasts a hole of the radius in the state's walls around the centre, leaving debris, and
   /// marks the terrain changed.
   static void blastWalls(TurnState& state, const Point2F& centre, F32 radius);

   static constexpr U32 kSamplePoints = 10;

   F32 life = 0.0f;
   F32 growthRadius = 0.0f;
   F32 visualRadius = 0.0f;
   F32 growthStep = 0.0f;
   F32 growthPhase = 0.0f;
   U8 spare[8] = {};
   Point2F samplePoints[kSamplePoints];
   /// Milliseconds before the growth starts.
   F32 delay = 0.0f;
   F32 innerRadius = 0.0f;
   F32 outerRadius = 0.0f;
   S32 shooterId = -1;
   F32 startTime = 0.0f;
};

/// A flash-bang's area: units that see it within its radius are disoriented; it removes itself
/// after its life.
class DisorientArea : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   DisorientArea(TurnState& state, const Point2F& centre, F32 radius, F32 value, F32 life);
   void tick() override;
   void copyTo(ObjectBase* other) const override;

   F32 life = 0.0f;
};

class SimpleParticleEmitter;

/// A particle of a simple emitter: it counts its life down each tick and, when it is over, goes back
/// to its emitter's free list for reuse. Only its emitter owns and ticks it; nothing draws it.
class SimpleParticle : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   /// What the object factory makes: no emitter, no texture. Such a particle does nothing.
   SimpleParticle();
   /// A particle of the emitter at the position with the life, holding the particle texture.
   SimpleParticle(SimpleParticleEmitter* emitter, const Point2F& position, F32 life);
   void tick() override;
   void copyTo(ObjectBase* other) const override;

   F32 life = 0.0f;
   F32 fade = 0.0f;
   /// The texture "art/images/refractionSphere" (empty without a display).
   StrongRefPtr<StrongRefBase> texture;
   SimpleParticleEmitter* emitter = nullptr;

   /// Loads the particle texture into the reference; set by the display, null headless.
   static void (*smLoadTextureHook)(StrongRefPtr<StrongRefBase>& texture);
};

/// Spawns a particle at its own position every interval ticks; reuses expired particles first.
class SimpleParticleEmitter : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   SimpleParticleEmitter();
   ~SimpleParticleEmitter() override;
   void destroySceneObject() override;
   void tick() override;
   /// Copies the settings; the copy has no particles.
   void copyTo(ObjectBase* other) const override;
   /// The particle's life is over: it moves from the live list to the free list.
   void retire(SimpleParticle* particle);

   F32 particleLife = 0.0f;
   /// Ticks between spawns: one every floor(interval) + 1 ticks.
   F32 interval = 0.0f;
   /// Ticks since the last spawn.
   F32 counter = 0.0f;
   Vector<SimpleParticle*> live;
   Vector<SimpleParticle*> free;

private:
   void deleteParticles();
};
