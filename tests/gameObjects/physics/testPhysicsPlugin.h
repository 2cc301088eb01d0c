/*
 * Links the test plug-in's objects through raw pointers that run from bodies and players to a
 * world owned by the Plugin. Body::init enters the body in its world's list, which castRay, step
 * and Player::move then walk, and the body's destructor takes it out again. Bodies therefore have
 * to be destroyed before the PluginScope that holds the plug-in, and so the worlds, ends. Setters
 * mostly store their arguments or raise counters, so a test can read the public fields afterwards.
 */
#pragma once

// A small deterministic physics plug-in for the tests of the objects written against the plug-in
// interface: bodies are boxes of the collision's boxes (a unit box when it has none), worlds
// "server" and "client" step them with explicit Euler steps under their gravity, ray casts meet
// body boxes, and every call that the objects make is recorded on the body. Installed for the
// life of a PhysicsTest::PluginScope; the engine itself registers no plug-in.

#include "gameObjects/physics/physicsData.h"
#include "math/mBox.h"
#include "math/mPoint2.h"
#include "scene/physicsPlugin.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PhysicsTest
{
struct Collision : PhysicsCollision
{
   // Counts accepted shapes of every kind, including spheres, capsules and planes, which leave
   // bounds as they are.
   U32 primitives = 0;
   Box3F bounds = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   // False while bounds still holds the default unit box. The first shape with an extent replaces
   // that box instead of extending it, so a small shape isn't swallowed by the default.
   bool sized = false;
   // Uses only the translation of local, so a rotated box keeps its unrotated extents. Half
   // extents (1, 1, 1) at (5, 0, 0) give x from 4 to 6.
   void addBox(const Point3F& halfExtents, const MatrixF& local) override
   {
      const Box3F box(local.getPosition() - halfExtents, local.getPosition() + halfExtents);
      if (!sized)
         bounds = box;
      else
         bounds.extend(box);
      sized = true;
      primitives++;
   }
   void addSphere(F32, const MatrixF&) override { primitives++; }
   void addCapsule(F32, F32, const MatrixF&) override { primitives++; }
   void addTriangleMesh(const Vector<Point3F>& vertices, const Vector<U32>&, U32,
                        const MatrixF& local) override
   {
      // Each vertex goes through the full matrix, rotation included. An empty list leaves bounds
      // and sized alone, yet still counts as a primitive.
      for (const Point3F& v : vertices)
      {
         const Point3F p = local.mulP(v);
         if (!sized)
            bounds = Box3F(p, p);
         else
            bounds.extend(p);
         sized = true;
      }
      primitives++;
   }
   // Refuses fewer than four points, the least that can enclose a volume, before anything is
   // counted. Accepted points pass through addTriangleMesh, so the hull raises primitives as well
   // as convexPoints.
   bool addConvex(const Vector<Point3F>& points, const MatrixF& local) override
   {
      if (points.size() < 4)
         return false;
      addTriangleMesh(points, Vector<U32>(), 0, local);
      convexPoints += points.size();
      return true;
   }
   /// The field's box: blockSize - 1 squares along x and y, up to its highest sample not a hole.
   void addHeightfield(const U16* heights, const bool* holes, U32 blockSize, F32 squareSize,
                       const MatrixF& local) override
   {
      // Starting from zero means a field made only of holes gives a flat box. Samples are used as
      // heights unscaled.
      U16 highest = 0;
      for (U32 i = 0; i < blockSize * blockSize; i++)
         if (!holes[i] && heights[i] > highest)
            highest = heights[i];
      // Three samples a side with squares of 2 span (3 - 1) * 2 = 4 units. blockSize must be at
      // least 1, because the subtraction is unsigned.
      const F32 side = F32(blockSize - 1) * squareSize;
      const Point3F corner = local.getPosition();
      const Box3F field(corner, corner + Point3F(side, side, F32(highest)));
      if (!sized)
         bounds = field;
      else
         bounds.extend(field);
      sized = true;
      heightfieldSamples += blockSize * blockSize;
      primitives++;
   }
   void addPlane(const PlaneF&) override
   {
      planes++;
      primitives++;
   }
   U32 convexPoints = 0;
   U32 planes = 0;
   U32 heightfieldSamples = 0;
};

class World;

struct Impulse
{
   Point3F point;
   Point3F impulse;
};

struct Body : PhysicsBody
{
   ~Body() override;

   void setTransform(const MatrixF& m) override
   {
      transform = m;
      transforms++;
   }
   void getTransform(MatrixF* out) override { *out = transform; }
   // Moves the collision's box by the body's position and ignores its rotation: the unit box at x
   // = 10 spans 9.5 to 10.5. The result refers to a member that the next call on this body
   // rewrites. The cast requires a collision made by this plug-in.
   const Box3F& getWorldBounds() override
   {
      const Box3F local = collision ? static_cast<Collision*>(collision.get())->bounds
                                    : Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
      bounds = Box3F(local.minExtents + transform.getPosition(), local.maxExtents + transform.getPosition());
      return bounds;
   }
   void setSimulationEnabled(bool on) override { enabled = on; }
   bool isSimulationEnabled() override { return enabled; }
   bool init(const std::shared_ptr<PhysicsCollision>& c, F32 m, U32 f, SceneObject* o,
             PhysicsWorld* w) override;
   // A body with no mass, or one flagged kinematic, isn't dynamic: step leaves it in place and
   // impulses don't change its velocity.
   bool isDynamic() const override { return mass > 0.0f && !(flags & BODY_KINEMATIC); }
   void setSleepThreshold(F32 linear, F32 angular) override { sleepThreshold = Point2F(linear, angular); }
   void setDamping(F32 linear, F32 angular) override
   {
      damping = Point2F(linear, angular);
      dampings++;
   }
   void getState(PhysicsState* out) override
   {
      out->position = transform.getPosition();
      out->orientation.setFromMatrix(transform);
      out->sleeping = sleeping;
      out->linVelocity = velocity;
      out->angVelocity = angularVelocity;
      out->momentum = velocity * mass;
   }
   F32 getMass() const override { return mass; }
   Point3F getCMassPosition() const override { return transform.getPosition(); }
   void setLinVelocity(const Point3F& v) override { velocity = v; }
   void setAngVelocity(const Point3F& v) override { angularVelocity = v; }
   Point3F getLinVelocity() const override { return velocity; }
   void setSleeping(bool on) override { sleeping = on; }
   void setMaterial(F32 r, F32 f, F32 s) override { material = Point3F(r, f, s); }
   // Moves the body just as setTransform does but has its own counter, so a test can tell
   // corrections from plain placements.
   void applyCorrection(const MatrixF& m) override
   {
      transform = m;
      corrections++;
   }
   // Records the call for static bodies too. Only dynamic ones gain velocity, which also keeps a
   // zero mass out of the division: impulse 4 on mass 2 adds 2. The point is stored but causes no
   // spin.
   void applyImpulse(const Point3F& point, const Point3F& impulse) override
   {
      impulses.push_back({point, impulse});
      if (isDynamic())
         velocity += impulse / mass;
   }

   std::shared_ptr<PhysicsCollision> collision;
   F32 mass = 0.0f;
   U32 flags = 0;
   SceneObject* owner = nullptr;
   World* world = nullptr;
   MatrixF transform;
   Box3F bounds;
   Point3F velocity = Point3F(0.0f, 0.0f, 0.0f);
   Point3F angularVelocity = Point3F(0.0f, 0.0f, 0.0f);
   // This and the next two fields stay at -1 until their setter is called.
   Point2F sleepThreshold = Point2F(-1.0f, -1.0f);
   Point2F damping = Point2F(-1.0f, -1.0f);
   Point3F material = Point3F(-1.0f, -1.0f, -1.0f);
   bool enabled = true;
   bool sleeping = false;
   bool initialised = false;
   U32 transforms = 0;
   U32 dampings = 0;
   U32 corrections = 0;
   std::vector<Impulse> impulses;
};

class World : public PhysicsWorld
{
public:
   bool isEnabled() const override { return enabled; }
   // Returns the body with the smallest t, or null on a miss; on a tie the body registered earlier
   // wins. Only BODY_TYPE_DYNAMIC filters, and disabled bodies are still hit.
   PhysicsBody* castRay(const Point3F& start, const Point3F& end, S32 bodyType) override
   {
      rays.push_back({start, end});
      Body* best = nullptr;
      // Starts above 1, the far end of the segment, so the first hit is accepted.
      F32 bestT = 2.0f;
      for (Body* body : bodies)
      {
         if (bodyType == BODY_TYPE_DYNAMIC && !body->isDynamic())
            continue;
         F32 t = 0.0f;
         Point3F normal;
         const Box3F box = body->getWorldBounds();
         // A ray starting inside a box counts as an immediate hit at t = 0.
         if (box.isContained(start))
            t = 0.0f;
         else if (!box.intersectSegment(start, end, &t, &normal))
            continue;
         if (t < bestT)
         {
            bestT = t;
            best = body;
         }
      }
      return best;
   }
   /// One explicit Euler step of every enabled, awake, dynamic body.
   void step(F32 seconds)
   {
      for (Body* body : bodies)
      {
         if (!body->isDynamic() || !body->enabled || body->sleeping)
            continue;
         // Velocity changes first and the new value moves the body. From rest, gravity of -10 over
         // 0.5 seconds gives velocity -5 and a move of -2.5.
         body->velocity += gravity * seconds;
         body->transform.setPosition(body->transform.getPosition() + body->velocity * seconds);
      }
   }

   bool enabled = true;
   std::vector<Body*> bodies;
   std::vector<std::pair<Point3F, Point3F>> rays;
};

// Defined after World because it needs the complete type. Call it once per body, since each call
// with a world adds another entry to the list.
inline bool Body::init(const std::shared_ptr<PhysicsCollision>& c, F32 m, U32 f, SceneObject* o,
                       PhysicsWorld* w)
{
   collision = c;
   mass = m;
   flags = f;
   owner = o;
   world = static_cast<World*>(w);
   if (world)
      world->bodies.push_back(this);
   initialised = true;
   return true;
}

// Unregisters the body so the world keeps no dangling pointer. The world must still exist here,
// and no loop over its bodies may be running.
inline Body::~Body()
{
   if (!world)
      return;
   for (size_t i = 0; i < world->bodies.size(); i++)
      if (world->bodies[i] == this)
         world->bodies.erase(world->bodies.begin() + long(i));
}

/// A capsule that moves freely but never below the top of a world's body boxes it stands over.
struct Player : PhysicsPlayer
{
   void init(F32 r, F32 h, SceneObject* o, PhysicsWorld* w) override;
   void setTransform(const MatrixF& m) override { transform = m; }
   void getTransform(MatrixF* out) override { *out = transform; }
   // Returns the position reached, not the distance moved. A disabled player ignores the
   // displacement but can still be lifted by a box.
   Point3F move(const Point3F& displacement) override;
   void setSimulationEnabled(bool on) override { enabled = on; }

   F32 radius = 0.0f;
   F32 height = 0.0f;
   SceneObject* owner = nullptr;
   World* world = nullptr;
   MatrixF transform;
   bool enabled = true;
   bool initialised = false;
};

class Plugin : public PhysicsPlugin
{
public:
   Plugin()
   {
      worlds["server"] = std::make_unique<World>();
      worlds["client"] = std::make_unique<World>();
   }
   PhysicsCollision* createCollision() override { return new Collision(); }
   // The plug-in keeps no pointer to what it creates, so deletion falls to the caller. The
   // counters record creations and never go down.
   PhysicsBody* createBody() override
   {
      bodiesMade++;
      return new Body();
   }
   PhysicsPlayer* createPlayer() override
   {
      playersMade++;
      return new Player();
   }
   PhysicsWorld* getWorld(const String& name) override
   {
      // Uses find so that an unknown name yields null without adding an entry to the map.
      auto found = worlds.find(name.chars());
      return found == worlds.end() ? nullptr : found->second.get();
   }
   // Accepts only the names set up in the constructor, because the entry is dereferenced
   // unchecked.
   World& world(const char* name) { return *worlds[name]; }

   std::map<std::string, std::unique_ptr<World>> worlds;
   U32 bodiesMade = 0;
   U32 playersMade = 0;
};

inline void Player::init(F32 r, F32 h, SceneObject* o, PhysicsWorld* w)
{
   radius = r;
   height = h;
   owner = o;
   world = static_cast<World*>(w);
   initialised = true;
}

inline Point3F Player::move(const Point3F& displacement)
{
   Point3F to = transform.getPosition() + (enabled ? displacement : Point3F(0.0f, 0.0f, 0.0f));
   if (world)
      for (Body* body : world->bodies)
      {
         const Box3F box = body->getWorldBounds();
         // Tests the player's position as a point; radius and height play no part, nor does the
         // box's underside. With a top at 1, a target z of 0.4 becomes 1. Since z only rises, the
         // highest matching top wins.
         if (to.x >= box.minExtents.x && to.x <= box.maxExtents.x && to.y >= box.minExtents.y &&
             to.y <= box.maxExtents.y && to.z < box.maxExtents.z)
            to.z = box.maxExtents.z;
      }
   transform.setPosition(to);
   return to;
}

/// Installs a fresh test plug-in for its lifetime.
class PluginScope
{
public:
   // Saves the current plug-in before replacing it, so nested scopes restore correctly when they
   // end in reverse order.
   PluginScope() : mSaved(PhysicsPlugin::current()) { PhysicsPlugin::setCurrent(&plugin); }
   ~PluginScope() { PhysicsPlugin::setCurrent(mSaved); }
   // Copying is barred because the installed pointer is the address of this object's own member.
   PluginScope(const PluginScope&) = delete;
   PluginScope& operator=(const PluginScope&) = delete;

   Plugin plugin;

private:
   PhysicsPlugin* mSaved;
};

/// The ten body settings in their network order.
inline std::vector<F32> bodySettingsOf(const PhysicsBodySettings& body)
{
   // Position matters here: index 0 is mass, 5 is angularDamping and 9 is buoyancyDensity.
   return {body.mass,
           body.friction,
           body.staticFriction,
           body.restitution,
           body.linearDamping,
           body.angularDamping,
           body.linearSleepThreshold,
           body.angularSleepThreshold,
           body.waterDampingScale,
           body.buoyancyDensity};
}
} // namespace PhysicsTest
