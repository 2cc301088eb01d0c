// PhysicsForce and RadialImpulseEvent: attaching by ray, the pull of each batch of ticks, letting
// go, following a mount; the radial impulse here and on every client.

#include "gameObjects/physics/physicsForce.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/bitStream.h"
#include "gameObjects/physics/physicsShape.h"
#include "gameObjects/processList.h"
#include "scene/sceneContainer.h"
#include "sim/netConnection.h"

#include <cmath>
#include <cstdio>

namespace
{
bool notNegligible(const Point3F& v)
{
   // Squares drop the sign, so the threshold is a size of 0.01 on a single axis: (0.02, 0, 0)
   // counts, while (0.009, 0.009, 0.009) does not, although its length is about 0.016.
   return v.x * v.x > 0.0001f || v.y * v.y > 0.0001f || v.z * v.z > 0.0001f;
}

ProcessList* listOf(const SceneObject* object)
{
   return object->isClientObject() ? static_cast<ProcessList*>(ClientProcessList::get())
                                   : static_cast<ProcessList*>(ServerProcessList::get());
}

struct RadialImpulse
{
   Point3F origin;
   F32 radius;
   F32 magnitude;
};

void pushObject(SceneObject* object, void* key)
{
   const RadialImpulse* impulse = static_cast<const RadialImpulse*>(key);
   object->applyRadialImpulse(impulse->origin, impulse->radius, impulse->magnitude);
}
} // namespace

// --- PhysicsForce ---------------------------------------------------------------------------------

PhysicsForce::PhysicsForce() = default;

PhysicsForce::~PhysicsForce() = default;

bool PhysicsForce::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // May be null; the object is still added then, and attach() returns before casting its ray.
   mWorld = PhysicsObjects::worldFor(isClientObject());
   enableTicking(true);
   if (ProcessList* list = listOf(this))
   {
      list->beforeTicksSignal.insertByOrder(this, &PhysicsForce::onPreTick, 0.5f);
      mListening = true;
   }
   return true;
}

void PhysicsForce::onRemove()
{
   mWorld = nullptr;
   mBody = nullptr;
   // The signal holds a delegate to this object, so it has to be withdrawn before the object goes
   // away.
   if (mListening)
      if (ProcessList* list = listOf(this))
         list->beforeTicksSignal.removeDelegate(this, &PhysicsForce::onPreTick);
   mListening = false;
   enableTicking(false);
   Parent::onRemove();
}

void PhysicsForce::onPreTick()
{
   // Raised once before a batch of ticks and cleared by the first tick that finds a held body, so
   // a batch of several ticks pulls once instead of adding up impulses.
   mTickPending = true;
}

void PhysicsForce::followMount()
{
   SceneObject* parent = mountParent();
   if (!parent)
      return;
   MatrixF transform;
   parent->mountPointTransform(mountNodeIndex(), getMountTransform(), &transform);
   setTransform(transform);
}

void PhysicsForce::onMount(SceneObject* parent, S32 node)
{
   Parent::onMount(parent, node);
   // Ticking after the mount lets followMount() read the pose the mount has reached in the same
   // tick.
   tickAfter(parent);
   followMount();
}

void PhysicsForce::onUnmount(SceneObject* parent, S32 node)
{
   clearTickAfter();
   Parent::onUnmount(parent, node);
}

void PhysicsForce::attach(const Point3F& start, const Point3F& direction, F32 maxDist)
{
   detach();
   if (!mWorld)
      return;
   // The reach is the length of direction times maxDist: (0, 2, 0) with 10 looks 20 units ahead.
   const Point3F end = start + direction * maxDist;
   mBody = mWorld->castRay(start, end, PhysicsWorld::BODY_TYPE_DYNAMIC);
}

void PhysicsForce::detach(const Point3F& force)
{
   // The reference is weak, so a body destroyed elsewhere reads as null here. Multiplying by the
   // mass makes the change of speed the same for light and heavy bodies: force 2 adds about 62.5
   // to the velocity.
   if (PhysicsBody* body = mBody.get())
      if (notNegligible(force))
         body->applyImpulse(body->getCMassPosition(), force * body->getMass() * TickFactor);
   mBody = nullptr;
}

void PhysicsForce::tickStep(const Move*)
{
   if (mountParent())
      followMount();
   PhysicsBody* body = mBody.get();
   if (!body || !mTickPending)
      return;
   mTickPending = false;
   // A body that was switched off or is no longer dynamic is let go without a throw.
   if (!body->isDynamic() || !body->isSimulationEnabled())
   {
      detach();
      return;
   }
   const Point3F centre = body->getCMassPosition();
   const F32 mass = body->getMass();
   // Cancels the present velocity and replaces it with the one that covers the gap in a tick. With
   // a gap of 2, mass 3 and speed 1 towards the target, the impulse is 2 x 3 x 31.25 - 3 = 184.5,
   // which leaves a speed of 62.5.
   const Point3F impulse = (transformPosition() - centre) * mass * TickFactor - body->getLinVelocity() * mass;
   body->applyImpulse(centre, impulse);
}

// --- RadialImpulseEvent -----------------------------------------------------------------------------

RadialImpulseEvent::RadialImpulseEvent(const Point3F& origin, F32 radius, F32 magnitude)
    : mOrigin(origin), mRadius(radius), mMagnitude(magnitude)
{
}

void RadialImpulseEvent::pack(NetConnection*, BitStream* stream)
{
   for (F32 value : {mOrigin.x, mOrigin.y, mOrigin.z, mRadius, mMagnitude})
      stream->writeF32(value);
}

void RadialImpulseEvent::unpack(NetConnection*, BitStream* stream)
{
   for (F32* value : {&mOrigin.x, &mOrigin.y, &mOrigin.z, &mRadius, &mMagnitude})
      stream->readF32(*value);
   // Tested apart from the radius limit, because a comparison with NaN is false and would let it
   // through.
   bool finite = true;
   for (F32 value : {mOrigin.x, mOrigin.y, mOrigin.z, mRadius, mMagnitude})
      finite &= std::isfinite(value);
   mIgnored = stream->hasError() || !finite || std::fabs(mRadius) > MaxRadius;
}

void RadialImpulseEvent::applyOnReceiver(NetConnection*)
{
   if (!mIgnored)
      PhysicsObjects::applyRadialImpulseInContainer(mOrigin, mRadius, mMagnitude);
}

namespace PhysicsObjects
{
void applyRadialImpulseInContainer(const Point3F& origin, F32 radius, F32 magnitude)
{
   const Point3F reach(radius, radius, radius);
   Box3F box(origin - reach, origin + reach);
   // A negative radius turns the box inside out: origin 5 with radius -2 gives 7 to 3, swapped to
   // 3 to 7.
   for (U32 i = 0; i < 3; i++)
      if (box.minExtents[i] > box.maxExtents[i])
         std::swap(box.minExtents[i], box.maxExtents[i]);
   RadialImpulse impulse = {origin, radius, magnitude};
   SceneContainer::global().visitObjectsInBox(box, 0xFFFFFFFFu, pushObject, &impulse);
}

void globalRadialImpulse(const char* position, F32 radius, F32 magnitude)
{
   Point3F origin(0.0f, 0.0f, 0.0f);
   // Scanning stops at the first component it cannot read, so "1 2" gives (1, 2, 0).
   std::sscanf(position ? position : "", "%f %f %f", &origin.x, &origin.y, &origin.z);
   // Done before the group lookup, so the local push happens even when the error below is printed.
   applyRadialImpulseInContainer(origin, radius, magnitude);
   SimGroup* clients = Sim::getClientGroup();
   if (!clients)
   {
      Con::errorPrintf("globalRadialImpulse() - Client group not found!");
      return;
   }
   for (U32 i = 0; i < clients->size(); i++)
      if (NetConnection* connection = dynamic_cast<NetConnection*>(clients->at(i)))
         connection->queueNetEvent(new RadialImpulseEvent(origin, radius, magnitude));
}
} // namespace PhysicsObjects
