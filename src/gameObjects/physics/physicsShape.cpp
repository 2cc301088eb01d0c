// PhysicsShape: building the body and the shape instance, destruction and restoring, impulses,
// water and zone forces, ticks with correction smoothing, drawing and the network update.

#include "gameObjects/physics/physicsShape.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/effectObjects.h"
#include "gameObjects/effects/effectShapeDraw.h"
#include "gameObjects/physics/physicsData.h"
#include "gameObjects/physics/physicsDebris.h"
#include "gameObjects/waterZoneQuery.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "scene/sceneContainer.h"
#include "scene/sceneRenderState.h"
#include "sim/netConnection.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>

// When set, a server stops marking the pose dirty in tickStep() and a client leaves its dynamic
// body alone when a state arrives.
bool PhysicsShape::smNoCorrections = false;
// When set, the drawn pose jumps straight to the simulated one after a correction.
bool PhysicsShape::smNoSmoothing = false;

namespace
{
/// Some component squared above 0.0001: not negligible.
bool isNoticeable(const Point3F& v)
{
   return v.x * v.x > 0.0001f || v.y * v.y > 0.0001f || v.z * v.z > 0.0001f;
}

bool finite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool finite(const MatrixF& m)
{
   for (U32 i = 0; i < 16; i++)
      if (!std::isfinite(m[i]))
         return false;
   return true;
}

bool finite(const PhysicsState& state)
{
   const RotationQuatF& q = state.orientation;
   return finite(state.position) && finite(state.linVelocity) && finite(state.angVelocity) &&
          std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// No correct server sends a value that is not a finite number: such an update is an invalid packet.
void refuseUpdate()
{
   // Only records the error; the caller must return by itself before it uses the values it read.
   NetConnection::recordPacketError("Invalid packet PhysicsShape::unpackUpdate()");
}

MatrixF transformFromPose(const RotationQuatF& orientation, const Point3F& position)
{
   MatrixF out;
   orientation.toMatrix(&out);
   out.setPosition(position);
   return out;
}
} // namespace

// --- shared with the debris ------------------------------------------------------------------------

namespace PhysicsObjects
{
// Client and server objects simulate in separate worlds, found by name. Without a plug-in the
// result is null, which callers have to accept.
PhysicsWorld* worldFor(bool clientSide)
{
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   if (!plugin)
      return nullptr;
   return plugin->getWorld(clientSide ? PhysicsPlugin::clientWorldName() : PhysicsPlugin::serverWorldName());
}

void applyContainerForces(SceneObject* owner, PhysicsBody* body, PhysicsWorld* world, const Box3F& box,
                          const PhysicsBodySettings& settings)
{
   // A disabled world leaves the body untouched, so impulses do not pile up while nothing is being
   // simulated.
   if (!body || !world || !world->isEnabled())
      return;
   WaterZoneQuery query;
   query.box = box;
   query.mass = settings.mass;
   SceneContainer* container = owner->getContainer() ? owner->getContainer() : &SceneContainer::global();
   container->visitObjectsInBox(box, WaterZoneQueryMask, waterAndZoneQueryCallback, &query);

   // Starts from the datablock's values on every call, so a body that leaves the water gets its
   // dry damping back through setDamping() below.
   F32 linear = settings.linearDamping;
   F32 angular = settings.angularDamping;
   const Point3F centre = body->getCMassPosition();
   // A density of zero or less turns off both water damping and buoyancy, and keeps the division
   // below from meeting a zero. Zone forces still apply.
   if (settings.buoyancyDensity > 0.0f)
   {
      if (query.waterCoverage > 0.0f)
      {
         const F32 viscosity = query.waterViscosity * settings.waterDampingScale;
         // The fourth root makes even shallow contact count. With coverage 0.0625, p is 0.5; a
         // scaled viscosity of 4 then turns a damping of 0.1 into 4 x 0.1 x 0.5 + 0.5 x 0.1 =
         // 0.25. Full coverage gives 0.4.
         const F32 p = std::pow(query.waterCoverage, 0.25f);
         linear = viscosity * linear * p + (1.0f - p) * linear;
         angular = viscosity * angular * p + (1.0f - p) * angular;
      }
      // Points against gravity and grows with the square of the coverage, so a half-covered body
      // gets a quarter of the full lift. With gravity -10, a density ratio of 2, coverage 0.5 and
      // mass 10, the impulse is 10 x 2 x 0.25 x 0.032 x 10 = 1.6 upwards.
      const Point3F buoyancy = -world->gravity * (query.waterDensity / settings.buoyancyDensity) *
                               query.waterCoverage * query.waterCoverage * 0.032f * settings.mass;
      body->applyImpulse(centre, buoyancy);
   }
   body->setDamping(linear, angular);
   if (isNoticeable(query.appliedForce))
      body->applyImpulse(centre, query.appliedForce);
}

Point3F radialImpulse(const Point3F& centre, const Point3F& origin, F32 radius, F32 magnitude)
{
   Point3F d = centre - origin;
   // A negligible offset counts as distance 0, which selects the full magnitude below and avoids
   // dividing by it.
   const F32 distance = isNoticeable(d) ? d.len() : 0.0f;
   d.normalize();
   // Full strength up to the radius, then falling as radius / distance: magnitude 100 and radius 5
   // give 100 at distance 4 and 50 at distance 10. A negative radius clamps to 0.
   const F32 strength = distance != 0.0f ? magnitude * std::clamp(radius / distance, 0.0f, 1.0f) : magnitude;
   return d * strength;
}
} // namespace PhysicsObjects

// --- PhysicsShape -------------------------------------------------------------------------------

PhysicsShape::PhysicsShape()
{
   // Every physics shape is a client-side object that is never replicated.
   removeNetFlags(Ghostable | ScopeAlways);
   becomeGhost(-1);
   mTypeMask |= DynamicShapeObjectType;
   mDefaultTypeMask = mTypeMask;
}

PhysicsShape::~PhysicsShape() = default;

F32 PhysicsShape::massOf() const
{
   // Without a datablock the mass reads as 0, the value that stands for a body that is not
   // dynamic.
   return mShapeData ? mShapeData->body.mass : 0.0f;
}

// Drops whatever was built before and builds again from the datablock, so onAdd() and a datablock
// change can share it. It fails only without a datablock; a shape that ends up with no body still
// counts as created.
bool PhysicsShape::createShape()
{
   mBody.reset();
   mShapeInstance.reset();
   // The thread belongs to the shape instance just released, so the pointer must not outlive it.
   mAmbientThread = nullptr;
   mWorld = nullptr;
   mAmbientSequence = -1;

   PhysicsShapeData* data = mShapeData;
   if (!data)
      return false;
   if (data->shape.getPointer())
      setObjBox(data->shape->bounds);
   updateWorldBounds();

   const bool client = isClientObject();
   // The server side of a client-only shape keeps its bounds but gets no body, no shape instance
   // and no ticks.
   if (!client && data->simType == PhysicsSimClientOnly)
   {
      enableTicking(false);
      return true;
   }
   if (data->shape.getPointer())
      mShapeInstance = std::make_unique<TSShapeInstance>(data->shape, client);
   if (client && data->shape.getPointer())
   {
      mAmbientSequence = data->shape->findSequence("ambient");
      initAmbient();
   }
   // A mass of 0 makes the body kinematic. It then ticks only for the ambient animation, and
   // tickStep() and interpolateStep() return early for it.
   const bool dynamic = data->body.mass > 0.0f;
   enableTicking(dynamic || playAmbient);
   // The client still draws a server-only shape, but with no body here its pose comes from network
   // updates.
   if (client && data->simType == PhysicsSimServerOnly)
      return true;

   PhysicsPlugin* plugin = PhysicsPlugin::current();
   mWorld = PhysicsObjects::worldFor(client);
   mBody.reset(plugin ? plugin->createBody() : nullptr);
   if (!mBody)
      return true;
   mBody->init(data->collision, data->body.mass, dynamic ? 0u : U32(PhysicsBody::BODY_KINEMATIC), this,
               mWorld);
   mBody->setMaterial(data->body.restitution, data->body.friction, data->body.staticFriction);
   if (dynamic)
   {
      mBody->setDamping(data->body.linearDamping, data->body.angularDamping);
      mBody->setSleepThreshold(data->body.linearSleepThreshold, data->body.angularSleepThreshold);
   }
   // The body starts where the object already stands; setTransform() could not pass the pose on
   // while there was no body.
   mBody->setTransform(transformRef());
   return true;
}

// Brings the ambient thread in line with playAmbient. It relies on createShape() having made the
// instance and looked up the sequence, where -1 means the shape has none.
void PhysicsShape::initAmbient()
{
   if (!isClientObject() || !mShapeInstance)
      return;
   if (playAmbient && mAmbientSequence != -1)
   {
      // An existing thread is reused, so calling this again restarts the animation instead of
      // adding a second thread.
      if (!mAmbientThread)
         mAmbientThread = mShapeInstance->newThread();
      mShapeInstance->startSequence(mAmbientThread, mAmbientSequence, 0.0f);
      enableTicking(true);
   }
   else if (mAmbientThread)
   {
      mShapeInstance->removeThread(mAmbientThread);
      mAmbientThread = nullptr;
   }
}

bool PhysicsShape::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (!PhysicsPlugin::current())
   {
      Con::errorPrintf("PhysicsShape::onAdd - No physics plugin is active!");
      return false;
   }
   // A datablock assigned before registration is only remembered by onNewDataBlock(), so the body
   // is normally built here.
   if (!mBody && !createShape())
   {
      Con::errorPrintf("PhysicsShape::onAdd() - Shape creation failed!");
      return false;
   }
   if (isServerObject())
   {
      // Stored at once, so a reset that comes before any store event returns the shape to the pose
      // it was added with.
      storeResetTransform();
      PhysicsPlugin::resetSignal().insertByOrder(this, &PhysicsShape::onPhysicsReset, 0.5f);
      mListeningForReset = true;
   }
   // The first update can mark a client shape destroyed before it is added. It then starts hidden
   // and without simulation, and no debris or explosion is played for it.
   if (isClientObject() && mDestroyed)
   {
      if (mBody)
         mBody->setSimulationEnabled(false);
      enableTicking(false);
   }
   else
      attachToScene();
   return true;
}

void PhysicsShape::onRemove()
{
   detachFromScene();
   if (getContainer())
      getContainer()->removeObject(this);
   mBody.reset();
   mAmbientThread = nullptr;
   mShapeInstance.reset();
   mAmbientSequence = -1;
   mWorld = nullptr;
   if (mListeningForReset)
      PhysicsPlugin::resetSignal().removeDelegate(this, &PhysicsShape::onPhysicsReset);
   mListeningForReset = false;
   // The replacement made by destroy() goes away with the shape it stands in for.
   if (PhysicsShape* replacement = mDestroyedShape)
      replacement->deleteObject();
   mDestroyedShape = nullptr;
   Parent::onRemove();
}

bool PhysicsShape::onNewDataBlock(GameBaseData* data, bool reload)
{
   PhysicsShapeData* shapeData = dynamic_cast<PhysicsShapeData*>(data);
   // The type is checked first, so a datablock of another class is refused before the parent or
   // mShapeData takes it.
   if (!shapeData || !Parent::onNewDataBlock(data, reload))
      return false;
   mShapeData = shapeData;
   // Before registration there is nothing to rebuild; onAdd() does the building.
   if (!isProperlyAdded())
      return true;
   if (!PhysicsPlugin::current())
   {
      Con::errorPrintf("PhysicsShape::onNewDataBlock - No physics plugin is active!");
      return false;
   }
   if (!createShape())
   {
      Con::errorPrintf("PhysicsShape::onNewDataBlock() - Shape creation failed!");
      return false;
   }
   return true;
}

void PhysicsShape::onDataBlockGone()
{
   // With this null, destroy() stops before its effects and updateContainerForces() does nothing.
   // Body and instance are dropped too, so ticks and drawing find nothing to work on.
   mShapeData = nullptr;
   mBody.reset();
   mAmbientThread = nullptr;
   mShapeInstance.reset();
   enableTicking(false);
}

void PhysicsShape::inspectPostApply()
{
   Parent::inspectPostApply();
   markDirtyBits(InitialUpdateMask);
}

void PhysicsShape::setTransform(const MatrixF& transform)
{
   Parent::setTransform(transform);
   mState.position = transform.getPosition();
   mState.orientation.setFromMatrix(transform);
   // Both ends of the interpolation get the new pose; otherwise the shape would be drawn sliding
   // from its old place to the new one.
   mRenderState[0] = mState;
   mRenderState[1] = mState;
   markDirtyBits(StateMask);
   if (mBody)
      mBody->setTransform(transform);
}

// Server and client split the work: the server spawns the replacement shape, the client leaves the
// scene and plays debris and explosion. A second call returns at once, so the effects do not
// repeat.
void PhysicsShape::destroy()
{
   if (mDestroyed)
      return;
   mDestroyed = true;
   markDirtyBits(DamageMask);

   Point3F velocity(0.0f, 0.0f, 0.0f);
   // The velocity is read before the simulation is switched off, because the debris is launched
   // with it. It stays zero for a shape without a dynamic body.
   if (mBody)
   {
      if (mBody->isDynamic())
         velocity = mBody->getLinVelocity();
      mBody->setSimulationEnabled(false);
   }
   if (isClientObject())
   {
      detachFromScene();
      if (getContainer())
         getContainer()->removeObject(this);
   }
   enableTicking(false);

   PhysicsShapeData* data = mShapeData;
   if (!data)
      return;
   const MatrixF transform = transformRef();
   if (isServerObject())
   {
      if (PhysicsShapeData* replacementData = data->destroyedShapeData())
      {
         PhysicsShape* replacement = new PhysicsShape();
         mDestroyedShape = replacement;
         // Datablock and transform come before registration, since onAdd() needs the datablock to
         // build the shape and stores the transform as the reset pose.
         replacement->assignDataBlock(replacementData);
         replacement->setTransform(transform);
         if (!replacement->registerWithSim())
            delete replacement;
      }
      return;
   }
   PhysicsDebris::create(data->debrisData(), transform, velocity);
   if (ExplosionData* explosionData = data->explosionData())
   {
      Explosion* explosion = new Explosion();
      explosion->assignDataBlock(explosionData);
      explosion->setTransform(transform);
      // Column 2 is the shape's own z axis, so the explosion tilts with the shape.
      explosion->setInitialState(transformPosition(), transform.getColumn(2), 1.0f);
      if (!explosion->registerWithSim())
         delete explosion;
   }
}

void PhysicsShape::restore()
{
   if (!mDestroyed)
      return;
   // The replacement is removed before the body is switched on again, so the two do not occupy the
   // same place.
   if (PhysicsShape* replacement = mDestroyedShape)
      replacement->deleteObject();
   mDestroyedShape = nullptr;
   if (massOf() > 0.0f || playAmbient)
      enableTicking(true);
   if (isClientObject())
      attachToScene();
   if (mBody)
      mBody->setSimulationEnabled(true);
   mDestroyed = false;
   markDirtyBits(DamageMask);
}

void PhysicsShape::onPhysicsReset(PhysicsResetEvent event)
{
   // A store event only records the present pose; any other event goes back to the recorded one.
   if (event == PhysicsResetStore)
   {
      storeResetTransform();
      return;
   }
   const MatrixF transform = mResetTransform;
   // Moved first and restored second, so the body resumes simulating at the reset pose and not
   // where it was destroyed.
   setTransform(transform);
   restore();
   // A client object in the same process is reset directly. Other clients learn of it from the
   // dirty bits that setTransform() and restore() set.
   if (PhysicsShape* counterpart = dynamic_cast<PhysicsShape*>(clientObject()))
   {
      counterpart->setTransform(transform);
      counterpart->restore();
   }
}

void PhysicsShape::applyImpulse(const Point3F& point, const Point3F& impulse)
{
   if (mBody && mBody->isDynamic())
      mBody->applyImpulse(point, impulse);
}

void PhysicsShape::applyRadialImpulse(const Point3F& origin, F32 radius, F32 magnitude)
{
   // The push runs along the line from the origin to the box centre, so it passes through that
   // centre although it is applied at the origin.
   if (mBody && mBody->isDynamic())
      mBody->applyImpulse(origin, PhysicsObjects::radialImpulse(getBoxCenter(), origin, radius, magnitude));
}

void PhysicsShape::updateContainerForces()
{
   if (mShapeData)
      PhysicsObjects::applyContainerForces(this, mBody.get(), mWorld, getWorldBox(), mShapeData->body);
}

void PhysicsShape::tickStep(const Move*)
{
   if (!mBody || !mBody->isDynamic())
      return;
   // In single player the client copies the server object in the same process instead of reading
   // its own body. The render states are copied after setTransform(), which overwrites both of
   // them.
   if (Con::readBoolVariable("$Physics::isSinglePlayer", false) && isClientObject())
      if (PhysicsShape* counterpart = dynamic_cast<PhysicsShape*>(serverObject()))
      {
         setTransform(transformFromPose(counterpart->mState.orientation, counterpart->mState.position));
         mRenderState[0] = counterpart->mRenderState[0];
         mRenderState[1] = counterpart->mRenderState[1];
         return;
      }

   mRenderState[0] = mRenderState[1];
   // Measured before the new state is read. At this point mState differs from the last drawn pose
   // only if a correction or earlier smoothing left a gap, so ordinary motion is not taken for an
   // error.
   const Point3F offset = mRenderState[1].position - mState.position;
   const bool smooth = isNoticeable(offset) && !smNoSmoothing;
   const bool wasSleeping = mState.sleeping;

   mBody->getState(&mState);
   updateContainerForces();

   mRenderState[1] = mState;
   if (smooth)
   {
      // The share of the old drawn pose that is kept. A gap of 4 gives 0.2, so the new pose is 80%
      // simulated and 20% old; a gap of 1 is raised to 0.1 and one of 30 is held at 0.9, so the
      // gap keeps closing.
      const F32 t = std::clamp(offset.len() / 20.0f, 0.1f, 0.9f);
      mRenderState[1].position = mState.position * (1.0f - t) + mRenderState[0].position * t;
      mRenderState[1].orientation.slerpBetween(mState.orientation, mRenderState[0].orientation, t);
   }
   // Both flags are needed: the tick in which the body falls asleep still publishes its final pose
   // and the sleeping flag.
   if (wasSleeping && mState.sleeping)
      return;
   // The parent's version is called because this class's own would reset both render states,
   // undoing the smoothing, and write the pose back into the body.
   Parent::setTransform(transformFromPose(mState.orientation, mState.position));
   if (isServerObject() && !smNoCorrections && !Con::readBoolVariable("$Physics::isSinglePlayer", false))
      markDirtyBits(StateMask);
}

void PhysicsShape::interpolateStep(F32 delta)
{
   if (!mBody || !mBody->isDynamic())
      return;
   // A delta of 1 is the previous tick and 0 the latest: going from x = 4 to x = 6, a delta of
   // 0.25 draws 5.5. Only the render transform changes, not the simulated pose.
   const Point3F position = mRenderState[1].position * (1.0f - delta) + mRenderState[0].position * delta;
   RotationQuatF orientation;
   orientation.slerpBetween(mRenderState[1].orientation, mRenderState[0].orientation, delta);
   applyRenderTransform(transformFromPose(orientation, position));
}

void PhysicsShape::advanceFrame(F32 seconds)
{
   // The thread position is a fraction of the sequence, so half a second of a 2 second sequence
   // advances it by 0.25. The lower limit prevents a division by zero.
   if (isClientObject() && playAmbient && mAmbientThread && mShapeInstance)
      mShapeInstance->advanceThreadPos(
          seconds / std::max(mShapeInstance->threadDuration(mAmbientThread), 0.001f), mAmbientThread);
}

void PhysicsShape::submitRenderInstances(SceneRenderState* state)
{
   if (!mShapeInstance || !state)
      return;
   const Point3F& scale = getScale();
   const F32 largest = std::max(std::max(scale.x, scale.y), scale.z);
   const F32 distance =
       std::max((getRenderTransform().getPosition() - state->getCameraPosition()).len(), 0.01f);
   // Dividing by the largest scale makes a big shape keep its detail for longer: at distance 30
   // with scale 3 it picks the detail for 10. A negative result means there is nothing to draw.
   if (mShapeInstance->pickDetailForDistance(state, distance / (largest > 0.0f ? largest : 1.0f)) < 0)
      return;
   MatrixF model = getRenderTransform();
   model.scale(scale);
   EffectShapeDraw draw(this, state, model, 1.0f);
   if (!draw.ready())
      return;
   mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
   mShapeInstance->draw(draw.options);
}

// --- network update ---------------------------------------------------------------------------------

U32 PhysicsShape::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The initial update holds the pose and the destroyed flag, so it returns without the state and
   // damage sections. unpackUpdate() must read the same fields in the same order.
   if (stream->putFlag(mask & InitialUpdateMask))
   {
      stream->writeTransformMatrix(transformRef());
      stream->putFlag(playAmbient);
      stream->putFlag(mDestroyed);
      return retMask;
   }
   if (stream->putFlag(mask & StateMask))
   {
      stream->putPackedPoint(mState.position, 0.001f);
      stream->writeQuat(mState.orientation, 9);
      // A sleeping body sends no velocities; the receiver keeps the defaults of a fresh
      // PhysicsState for them.
      if (!stream->putFlag(mState.sleeping))
      {
         stream->writeVector(mState.linVelocity, 1000.0f, 16, 9);
         stream->writeVector(mState.angVelocity, 10.0f, 10, 9);
      }
   }
   if (stream->putFlag(mask & DamageMask))
      stream->putFlag(mDestroyed);
   return retMask;
}

void PhysicsShape::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->getFlag())
   {
      MatrixF transform;
      stream->readTransformMatrix(&transform);
      const bool ambient = stream->getFlag();
      const bool destroyed = stream->getFlag();
      if (stream->hasError())
         return;
      if (!finite(transform))
      {
         refuseUpdate();
         return;
      }
      setTransform(transform);
      playAmbient = ambient;
      // Before the object is added there is no instance to animate; createShape() picks up
      // playAmbient later.
      if (isProperlyAdded())
         initAmbient();
      if (destroyed)
      {
         if (isProperlyAdded())
            destroy();
         else
            mDestroyed = true;
      }
      return;
   }
   if (stream->getFlag())
   {
      // Read into a local, so a broken or refused update leaves mState as it was.
      PhysicsState received;
      stream->getPackedPoint(&received.position, 0.001f);
      stream->readQuat(&received.orientation, 9);
      received.sleeping = stream->getFlag();
      if (!received.sleeping)
      {
         stream->readVector(&received.linVelocity, 1000.0f, 16, 9);
         stream->readVector(&received.angVelocity, 10.0f, 10, 9);
      }
      if (stream->hasError())
         return;
      if (!finite(received))
      {
         refuseUpdate();
         return;
      }
      // The body takes the correction and mState is read back from it, while mRenderState keeps
      // the old drawn pose. That gap is what tickStep() smooths away. Without a dynamic body the
      // received state is simply stored.
      if (!smNoCorrections && mBody && mBody->isDynamic() && !mDestroyed)
      {
         mBody->applyCorrection(transformFromPose(received.orientation, received.position));
         mBody->setSleeping(received.sleeping);
         if (!received.sleeping)
         {
            mBody->setLinVelocity(received.linVelocity);
            mBody->setAngVelocity(received.angVelocity);
         }
         mBody->getState(&mState);
      }
      else if (!mBody || !mBody->isDynamic())
         mState = received;
   }
   if (stream->getFlag())
   {
      const bool destroyed = stream->getFlag();
      if (stream->hasError())
         return;
      // Both calls return at once when the shape is already in that condition, so a repeated flag
      // has no effect.
      if (destroyed)
         destroy();
      else
         restore();
   }
}
