// PhysicsDebris: the lifetime, the fragments built from the shape's collision nodes, their ticks,
// interpolation and drawing, impulses and the physics reset.

#include "gameObjects/physics/physicsDebris.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "gameObjects/effects/cameraFX.h"
#include "gameObjects/effects/effectShapeDraw.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/physics/physicsData.h"
#include "gameObjects/physics/physicsShape.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "math/mRandom.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"
#include "ts/tsRenderState.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Runs short-lived debris on the client, with one fragment for each collision built from a shape.
// create sets the datablock, transform and velocity before registering, because onAdd refuses to
// run without the datablock and createFragments starts the bodies from the other two. After that
// tickStep copies each body's pose into its fragment, interpolateStep blends the last two poses
// into the shape instance's nodes, and submitRenderInstances draws that instance. advanceFrame
// counts mRemaining down, and the next tickStep that finds it at zero deletes the object.
F32 PhysicsDebris::smLifetimeScale = 1.0f;

namespace
{
MatrixF matrixOf(const RotationQuatF& orientation, const Point3F& position)
{
   MatrixF out;
   orientation.toMatrix(&out);
   out.setPosition(position);
   return out;
}

// The minimum lies above the maximum, so the first box added replaces both corners. boundsFrom
// recognises a box that was never extended by the same sign.
Box3F emptyBox()
{
   return Box3F(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}

void grow(Box3F& box, const Box3F& by)
{
   box.extend(by);
}
} // namespace

PhysicsDebris::PhysicsDebris()
{
   // Debris lives on the client alone.
   removeNetFlags(Ghostable);
   becomeGhost(-1);
   mTypeMask |= DynamicShapeObjectType | DebrisObjectType;
   // Copied after the debris bits are added, so that the default mask has them too.
   mDefaultTypeMask = mTypeMask;
}

PhysicsDebris::~PhysicsDebris() = default;

PhysicsDebris* PhysicsDebris::create(PhysicsDebrisData* data, const MatrixF& transform,
                                     const Point3F& velocity)
{
   if (!data)
      return nullptr;
   // The datablock's lifetime is tested, not the one drawn in onAdd, which can be shorter. A
   // lifetime of 0 or less passes and means debris that does not run out.
   if (data->lifetime > 0.0f && data->lifetime * smLifetimeScale < 1.0f)
      return nullptr;
   PhysicsDebris* debris = new PhysicsDebris();
   debris->assignDataBlock(data);
   debris->setTransform(transform);
   debris->setInitialVelocity(velocity);
   // Registration fails without a physics plug-in, among other cases, and the object then still
   // has to be deleted here.
   if (!debris->registerWithSim())
   {
      delete debris;
      return nullptr;
   }
   return debris;
}

// With lifetime 10 and variance 2, r = 0 gives 4, r = 0.5 gives 8 and r = 1 gives 12. A large
// variance can make the result negative; advanceFrame then raises it to 0 and the debris ends at
// the next tick.
F32 PhysicsDebris::drawLifetime(F32 lifetime, F32 variance, F32 r)
{
   return lifetime - variance + 2.0f * variance * (2.0f * r - 1.0f);
}

// The scale times mRemaining is the real time left, so the value stays at 1 until the last second.
// At scale 2 an mRemaining of 0.25 is half a second and gives 0.5.
F32 PhysicsDebris::fade() const
{
   if (!mDebrisData || mDebrisData->lifetime <= 0.0f)
      return 1.0f;
   return std::min(1.0f, smLifetimeScale * mRemaining);
}

bool PhysicsDebris::onNewDataBlock(GameBaseData* data, bool reload)
{
   PhysicsDebrisData* debrisData = dynamic_cast<PhysicsDebrisData*>(data);
   if (!debrisData)
   {
      Con::errorPrintf("PhysicsDebris::onNewDataBlock - datablock ( %i ) is not of type PhysicsDebrisData.",
                       data ? S32(data->getId()) : 0);
      return false;
   }
   if (!Parent::onNewDataBlock(data, reload))
      return false;
   // Set last, so a datablock refused above does not replace the current one.
   mDebrisData = debrisData;
   return true;
}

// The bodies go and ticking stops, but the object stays registered; drawing and fade test for the
// null datablock.
void PhysicsDebris::onDataBlockGone()
{
   mDebrisData = nullptr;
   clearFragments();
   enableTicking(false);
}

bool PhysicsDebris::onAdd()
{
   if (!PhysicsPlugin::current() || !mDebrisData || !Parent::onAdd())
      return false;
   PhysicsDebrisData* data = mDebrisData;
   if (data->lifetime > 0.0f)
      mRemaining = drawLifetime(data->lifetime, data->lifetimeVariance, EffectRandom::display().randomUnit());
   // These bounds serve until createFragments fits the box to the bodies, and they remain if there
   // are no bodies.
   if (data->shape.getPointer())
      setObjBox(data->shape->bounds);
   updateWorldBounds();
   attachToScene();
   if (GameConnection* connection = GameConnection::getConnectionToServer())
      connection->addObject(this);
   PhysicsPlugin::resetSignal().insertByOrder(this, &PhysicsDebris::onPhysicsReset, 0.5f);
   mListeningForReset = true;
   enableTicking(true);
   createFragments();
   return true;
}

void PhysicsDebris::onRemove()
{
   if (mListeningForReset)
      PhysicsPlugin::resetSignal().removeDelegate(this, &PhysicsDebris::onPhysicsReset);
   mListeningForReset = false;
   clearFragments();
   detachFromScene();
   if (getContainer())
      getContainer()->removeObject(this);
   Parent::onRemove();
}

void PhysicsDebris::clearFragments()
{
   mFragments.clear();
   mShapeInstance.reset();
}

void PhysicsDebris::boundsFrom(const Box3F& box)
{
   // Nothing was added to the box, so the old bounds stay.
   if (box.minExtents.x > box.maxExtents.x)
      return;
   // Bodies report their bounds in world space, while the object box is in object space. Only the
   // box follows the pieces; the object's transform is left alone.
   MatrixF worldToObject = transformRef();
   worldToObject.inverse();
   Box3F local = box;
   worldToObject.mul(local);
   setObjBox(local);
   updateWorldBounds();
}

void PhysicsDebris::createFragments()
{
   clearFragments();
   PhysicsDebrisData* data = mDebrisData;
   mWorld = PhysicsObjects::worldFor(true);
   PhysicsPlugin* plugin = PhysicsPlugin::current();
   // Debris without a world, plug-in or shape is not an error: it stays in the scene with no
   // pieces until its lifetime ends.
   if (!mWorld || !plugin || !data || !data->shape.getPointer())
      return;
   TSShape* shape = data->shape.getPointer();
   mShapeInstance = std::make_unique<TSShapeInstance>(data->shape, true);
   mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());

   Vector<std::pair<S32, PhysicsCollision*>> collisions;
   shape->buildColShapes(false, Point3F(1.0f, 1.0f, 1.0f), &collisions);
   const MatrixF transform = transformRef();
   RotationQuatF rotation;
   rotation.setFromMatrix(transform);
   Box3F box = emptyBox();
   for (const std::pair<S32, PhysicsCollision*>& entry : collisions)
   {
      // Takes ownership of the raw pointer at once; the body is handed the same shared_ptr.
      std::shared_ptr<PhysicsCollision> collision(entry.second);
      auto fragment = std::make_unique<Fragment>();
      const S32 node = entry.first;
      if (node == -1 || node >= S32(shape->nodes.size()))
         Con::errorPrintf("PhysicsDebris::_createFragments, Missing or couldnt find a colNode.");
      else
      {
         const S32 parent = shape->nodes[node].parentIndex;
         if (parent >= 0 && parent < S32(shape->nodes.size()))
         {
            // A piece draws the siblings of its collision node. If a parent has the children c, a
            // and b and c is the collision node, the body moves a and b.
            for (S32 child = shape->nodes[parent].firstChild; child >= 0 && child < S32(shape->nodes.size());
                 child = shape->nodes[child].nextSibling)
            {
               if (child != node)
                  fragment->nodes.push_back(child);
               if (fragment->nodes.size() > shape->nodes.size())
                  break; // a sibling loop in a malformed shape
            }
            // An only child has no siblings, so the parent node itself is moved.
            if (fragment->nodes.empty())
               fragment->nodes.push_back(parent);
         }
      }
      fragment->body.reset(plugin->createBody());
      if (fragment->body)
      {
         PhysicsBody* body = fragment->body.get();
         body->init(collision, data->body.mass, PhysicsBody::BODY_DEBRIS, this, mWorld);
         body->setMaterial(data->body.restitution, data->body.friction, data->body.staticFriction);
         body->setDamping(data->body.linearDamping, data->body.angularDamping);
         body->setSleepThreshold(data->body.linearSleepThreshold, data->body.angularSleepThreshold);
         body->setTransform(transform);
         body->setLinVelocity(mInitialVelocity);
         grow(box, body->getWorldBounds());
      }
      // Both poses start out equal, so a frame drawn before the first tick does not blend from an
      // unset pose.
      fragment->position = fragment->lastPosition = transform.getPosition();
      fragment->orientation = fragment->lastOrientation = rotation;
      mFragments.push_back(std::move(fragment));
   }
   boundsFrom(box);
}

void PhysicsDebris::tickStep(const Move*)
{
   PhysicsDebrisData* data = mDebrisData;
   // advanceFrame stops at exactly 0, so a tiny tolerance is enough. The method returns right
   // after deleteObject, since the object must not be used any more.
   if (data && data->lifetime > 0.0f && std::fabs(mRemaining) <= 0.000001f)
   {
      enableTicking(false);
      deleteObject();
      return;
   }
   Box3F box = emptyBox();
   for (std::unique_ptr<Fragment>& fragment : mFragments)
   {
      // The old pose has to be saved before the body's new one overwrites it.
      fragment->lastPosition = fragment->position;
      fragment->lastOrientation = fragment->orientation;
      if (!fragment->body)
         continue;
      MatrixF transform;
      fragment->body->getTransform(&transform);
      fragment->position = transform.getPosition();
      fragment->orientation.setFromMatrix(transform);
      const Box3F bounds = fragment->body->getWorldBounds();
      grow(box, bounds);
      if (data)
         PhysicsObjects::applyContainerForces(this, fragment->body.get(), mWorld, bounds, data->body);
   }
   boundsFrom(box);
}

void PhysicsDebris::advanceFrame(F32 seconds)
{
   // At scale 2 a frame of 0.1 seconds takes off only 0.05, which doubles the real lifetime. A
   // scale of 0 cannot be divided by and uses up the remaining time at once.
   if (smLifetimeScale > 0.0f)
      mRemaining = std::max(0.0f, mRemaining - seconds / smLifetimeScale);
   else
      mRemaining = 0.0f;
}

void PhysicsDebris::interpolateStep(F32 delta)
{
   if (!mShapeInstance)
      return;
   mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
   if (mShapeInstance->getCurrentDetail() < 0 || mFragments.empty())
      return;
   Vector<MatrixF>& nodes = mShapeInstance->nodeTransforms();
   for (std::unique_ptr<Fragment>& fragment : mFragments)
   {
      RotationQuatF orientation;
      // delta counts back from the newest tick: 0 shows the current pose, 1 the one before. A
      // piece that moved from x = 2 to x = 4 is drawn at 3.5 when delta is 0.25.
      orientation.slerpBetween(fragment->orientation, fragment->lastOrientation, delta);
      const Point3F position = fragment->position * (1.0f - delta) + fragment->lastPosition * delta;
      // The fragment poses are in world space. They are brought into the object's space here
      // because submitRenderInstances applies the object's own transform again.
      MatrixF nodeTransform = getRenderWorldTransform();
      nodeTransform.mul(matrixOf(orientation, position));
      for (S32 node : fragment->nodes)
         if (node >= 0 && node < S32(nodes.size()))
            nodes[node] = nodeTransform;
   }
}

void PhysicsDebris::submitRenderInstances(SceneRenderState* state)
{
   if (!mShapeInstance || !state || !mDebrisData)
      return;
   if (state->isShadowPass() && !mDebrisData->castShadows)
      return;
   // A negative detail means there is nothing to draw from this distance.
   if (mShapeInstance->pickDetailForPoint(state, getRenderTransform().getPosition(), getScale()) < 0)
      return;
   MatrixF model = getRenderTransform();
   model.scale(getScale());
   EffectShapeDraw draw(this, state, model, fade());
   if (!draw.ready())
      return;
   mShapeInstance->refreshDetail(mShapeInstance->getCurrentDetail());
   mShapeInstance->draw(draw.options);
}

void PhysicsDebris::applyImpulse(const Point3F& point, const Point3F& impulse)
{
   // Each piece with a body gets the whole impulse, not a share of it.
   for (std::unique_ptr<Fragment>& fragment : mFragments)
      if (fragment->body)
         fragment->body->applyImpulse(point, impulse);
}

void PhysicsDebris::applyRadialImpulse(const Point3F& origin, F32 radius, F32 magnitude)
{
   // Worked out for each piece from the centre of its own bounds, so pieces of one debris can be
   // pushed differently.
   for (std::unique_ptr<Fragment>& fragment : mFragments)
      if (fragment->body)
         fragment->body->applyImpulse(
             origin, PhysicsObjects::radialImpulse(fragment->body->getWorldBounds().getCenter(), origin,
                                                   radius, magnitude));
}

void PhysicsDebris::onPhysicsReset(PhysicsResetEvent)
{
   // Queued rather than deleted here, because onRemove takes this object off the reset signal
   // while that signal is still being raised. Outside the editor a reset leaves debris alone.
   if (SceneManager::isEditorEnabled())
      Sim::queueDeleteOf(this);
}
