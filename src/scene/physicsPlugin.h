#pragma once

// The physics plug-in as the engine's objects see it: the current plug-in (none unless one is
// loaded) makes collision objects that collect primitives, each placed by a local transform, the
// bodies that simulate them and the two named worlds ("server" for server-side objects, "client"
// for client-side ones). The reset signal tells physics objects to store or restore their state.
// No plug-in ships and no factory is registered: every caller takes its path for a missing plug-in
// and "physicsInit" fails. Tests install their own. Scripts drive the plug-in through the global
// functions "physicsInit" .. "physicsDebugDraw". Main thread only.

#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mQuat.h"

#include <functional>
#include <memory>

class SceneObject;
class SceneManager;
class SceneRenderState;

class PhysicsCollision
{
public:
   virtual ~PhysicsCollision() = default;
   virtual void addBox(const Point3F& halfExtents, const MatrixF& localTransform) = 0;
   virtual void addSphere(F32 radius, const MatrixF& localTransform) = 0;
   /// A capsule along its local z axis; 'height' is the length of its cylinder.
   virtual void addCapsule(F32 radius, F32 height, const MatrixF& localTransform) = 0;
   virtual void addTriangleMesh(const Vector<Point3F>& vertices, const Vector<U32>& indices,
                                U32 triangleCount, const MatrixF& localTransform) = 0;
   /// The convex hull of the points; false when no hull can be made of them.
   virtual bool addConvex(const Vector<Point3F>& points, const MatrixF& localTransform) = 0;
   /// A height field of blockSize x blockSize samples 'squareSize' apart, row by row: each sample's
   /// height and whether it is a hole (both arrays hold blockSize squared entries).
   virtual void addHeightfield(const U16* heights, const bool* holes, U32 blockSize, F32 squareSize,
                               const MatrixF& localTransform) = 0;
   /// An endless plane (the ground); a back-end without planes adds nothing.
   virtual void addPlane(const PlaneF& plane) {}
};

/// What the reset signal asks: take a snapshot of the current state, or go back to it.
enum PhysicsResetEvent
{
   PhysicsResetStore = 0,
   PhysicsResetRestore = 1,
};

/// The state of one body as objects keep and send it.
struct PhysicsState
{
   Point3F position = Point3F(0.0f, 0.0f, 0.0f);
   Point3F momentum = Point3F(0.0f, 0.0f, 0.0f);
   RotationQuatF orientation;
   Point3F angularMomentum = Point3F(0.0f, 0.0f, 0.0f);
   bool sleeping = false;
   Point3F linVelocity = Point3F(0.0f, 0.0f, 0.0f);
   Point3F angVelocity = Point3F(0.0f, 0.0f, 0.0f);
};

class PhysicsWorld;

/// One simulated body. Forces hold it by weak reference.
class PhysicsBody : public WeakRefBase
{
public:
   /// Flags of init.
   enum BodyFlags : U32
   {
      BODY_TRIGGER = 1,
      BODY_KINEMATIC = 2, // moved only by its owner
      BODY_DEBRIS = 4,
   };

   virtual void setTransform(const MatrixF& transform) = 0;
   virtual void getTransform(MatrixF* out) = 0;
   virtual const Box3F& getWorldBounds() = 0;
   virtual void setSimulationEnabled(bool on) = 0;
   virtual bool isSimulationEnabled() = 0;
   /// The body keeps a reference to the collision.
   virtual bool init(const std::shared_ptr<PhysicsCollision>& collision, F32 mass, U32 bodyFlags,
                     SceneObject* owner, PhysicsWorld* world) = 0;
   virtual bool isDynamic() const = 0;
   virtual void setSleepThreshold(F32 linear, F32 angular) = 0;
   virtual void setDamping(F32 linear, F32 angular) = 0;
   virtual void getState(PhysicsState* out) = 0;
   virtual F32 getMass() const = 0;
   /// The centre of mass in world space.
   virtual Point3F getCMassPosition() const = 0;
   virtual void setLinVelocity(const Point3F& velocity) = 0;
   virtual void setAngVelocity(const Point3F& velocity) = 0;
   virtual Point3F getLinVelocity() const = 0;
   virtual void setSleeping(bool sleeping) = 0;
   virtual void setMaterial(F32 restitution, F32 friction, F32 staticFriction) = 0;
   /// Moves the body to a transform the server corrected.
   virtual void applyCorrection(const MatrixF& transform) = 0;
   virtual void applyImpulse(const Point3F& worldPoint, const Point3F& impulse) = 0;
};

/// The back-end's character controller: an upright capsule that a player walks through the world,
/// sliding along what it meets. The player class makes it with PhysicsPlugin::createPlayer.
class PhysicsPlayer
{
public:
   virtual ~PhysicsPlayer() = default;
   /// Sets the controller up as a capsule of the radius and cylinder height, standing on its
   /// lowest point, for the owner in the world.
   virtual void init(F32 radius, F32 height, SceneObject* owner, PhysicsWorld* world) = 0;
   virtual void setTransform(const MatrixF& transform) = 0;
   virtual void getTransform(MatrixF* out) = 0;
   /// Moves by the displacement as far as the world lets it; the position reached.
   virtual Point3F move(const Point3F& displacement) = 0;
   virtual void setSimulationEnabled(bool on) = 0;
};

class PhysicsWorld
{
public:
   /// castRay's filter that admits only dynamic bodies.
   static constexpr S32 BODY_TYPE_DYNAMIC = 2;

   virtual ~PhysicsWorld() = default;
   /// Draws the world's bodies for debugging; called after each diffuse scene pass while on.
   virtual void renderDebug(const SceneRenderState*) {}
   virtual bool isEnabled() const = 0;
   /// The first body the segment meets, or null.
   virtual PhysicsBody* castRay(const Point3F& start, const Point3F& end, S32 bodyType) = 0;

   /// In world units per second squared.
   Point3F gravity = Point3F(0.0f, 0.0f, 0.0f);
};

class PhysicsPlugin
{
public:
   virtual ~PhysicsPlugin() = default;
   /// Ends the plug-in and its worlds; it is then no longer the current one. Whoever made the
   /// plug-in frees it.
   virtual void destroyPlugin()
   {
      if (smCurrent == this)
         smCurrent = nullptr;
   }
   /// Goes back to the state of the last PhysicsResetStore, then raises PhysicsResetRestore.
   virtual void reset() { resetSignal().raise(PhysicsResetRestore); }
   virtual bool isSimulationEnabled() const { return false; }
   /// Starts or stops the stepping of the named world.
   virtual void enableSimulation(const String& /*worldName*/, bool /*on*/) {}
   virtual void setTimeScale(F32) {}
   virtual F32 getTimeScale() const { return 1.0f; }
   /// Whether the named world exists afterwards.
   virtual bool createWorld(const String& worldName) { return getWorld(worldName) != nullptr; }
   virtual void destroyWorld(const String&) {}
   virtual void enableDebugDraw(bool) {}
   /// A new, empty collision object (owned by the caller).
   virtual PhysicsCollision* createCollision() = 0;
   /// A new body (owned by the caller) to be set up with PhysicsBody::init; null when the plug-in
   /// makes no bodies.
   virtual PhysicsBody* createBody() { return nullptr; }
   /// A new character controller (owned by the caller) to be set up with PhysicsPlayer::init; null
   /// when the plug-in makes none.
   virtual PhysicsPlayer* createPlayer() { return nullptr; }
   /// The world of that name ("server" or "client"), or null.
   virtual PhysicsWorld* getWorld(const String& name) { return nullptr; }

   /// The loaded plug-in, or null.
   static PhysicsPlugin* current() { return smCurrent; }
   static void setCurrent(PhysicsPlugin* plugin) { smCurrent = plugin; }

   /// The world a client-side object uses, and the one every other object uses.
   static const char* clientWorldName() { return "client"; }
   static const char* serverWorldName() { return "server"; }

   /// A static body (mass 0, no flags) of the collision for the owner, in the owner's world and at
   /// its transform, owned by the caller; null without a plug-in, or when it makes no body or
   /// refuses this one.
   static PhysicsBody* createStaticBody(const std::shared_ptr<PhysicsCollision>& collision,
                                        SceneObject* owner);

   /// Makes a new plug-in of a back-end.
   typedef std::function<PhysicsPlugin*()> Factory;
   /// Registers a back-end under a name (compared without regard to case); the engine registers none.
   static void registerFactory(const String& name, const Factory& factory);
   static void unregisterFactory(const String& name);
   /// Activates the back-end of that name, else the first registered one, after ending the current
   /// plug-in; false when no back-end is registered.
   static bool activate(const String& name);
   /// Ends the current plug-in; the one activate made is freed.
   static void destroyCurrent();
   /// Adds (on) or removes (off) one debug-draw delegate on the scene's post-render signal and tells
   /// the plug-in. The calls are not counted against each other.
   static void setDebugDrawHooked(bool on);
   /// What the debug-draw delegate does after each scene render.
   static void renderDebug(SceneManager* manager, const SceneRenderState* state);

   typedef SignalBaseT<void(PhysicsResetEvent)> ResetSignal;
   /// Raised with PhysicsResetStore and PhysicsResetRestore; physics objects listen at order 0.5.
   static ResetSignal& resetSignal()
   {
      static ResetSignal signal;
      return signal;
   }

private:
   static inline PhysicsPlugin* smCurrent = nullptr;
};
