#pragma once

// PhysicsForce: a placeable object that grabs one dynamic body of the physics plug-in, found by a
// ray, and pulls it onto its own position once per batch of ticks; mounted, it follows its mount.
// Letting go may throw the body. Without a plug-in it is added but never attaches.
//
// RadialImpulseEvent: a radial push around a point, applied once where it is sent and once more
// on every client that receives it. Wire form: origin x, y, z, radius and magnitude as five F32.
// A received event with a value that is not a number or a radius beyond 10,000 is ignored; one
// that reaches a server is a packet error. Main thread only.

#include "core/util/refBase.h"
#include "scene/physicsPlugin.h"
#include "scene/sceneObject.h"
#include "sim/netEvent.h"

class PhysicsForce : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(PhysicsForce);

   /// The impulse factor of one tick: the float just below 31.25.
   static constexpr F32 TickFactor = 31.249998f;

   PhysicsForce();
   ~PhysicsForce() override;

   bool onAdd() override;
   void onRemove() override;
   void onMount(SceneObject* parent, S32 node) override;
   void onUnmount(SceneObject* parent, S32 node) override;
   void tickStep(const Move* move) override;

   /// Lets go, then casts a ray from 'start' along 'direction' (not normalised) x maxDist and
   /// holds the first dynamic body it meets.
   void attach(const Point3F& start, const Point3F& direction, F32 maxDist);
   /// Throws the held body with 'force' x its mass x the tick factor when the force is not
   /// negligible, and lets go.
   void detach(const Point3F& force = Point3F(0.0f, 0.0f, 0.0f));
   bool isAttached() const { return mBody.get() != nullptr; }
   PhysicsBody* attachedBody() const { return mBody.get(); }
   PhysicsWorld* world() const { return mWorld; }

private:
   void onPreTick();
   void followMount();

   PhysicsWorld* mWorld = nullptr;
   bool mTickPending = false;
   WeakRefPtr<PhysicsBody> mBody;
   bool mListening = false;
};

class RadialImpulseEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(RadialImpulseEvent);
   static constexpr F32 MaxRadius = 10000.0f;

   RadialImpulseEvent(const Point3F& origin = Point3F(0.0f, 0.0f, 0.0f), F32 radius = 0.0f,
                      F32 magnitude = 0.0f);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;

   const Point3F& origin() const { return mOrigin; }
   F32 radius() const { return mRadius; }
   F32 magnitude() const { return mMagnitude; }
   /// Set on the receiver for a value it does not act on.
   bool isIgnored() const { return mIgnored; }

private:
   Point3F mOrigin;
   F32 mRadius;
   F32 mMagnitude;
   bool mIgnored = false;
};

namespace PhysicsObjects
{
/// Every object whose world box meets the cube from origin - radius to origin + radius gets the
/// radial impulse.
void applyRadialImpulseInContainer(const Point3F& origin, F32 radius, F32 magnitude);
/// Applies the impulse here, then sends it to every connection of "ClientGroup". Origin
/// components the text does not give are 0.
void globalRadialImpulse(const char* position, F32 radius, F32 magnitude);
} // namespace PhysicsObjects
