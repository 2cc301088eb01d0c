#pragma once

// The streaks shots leave: a bullet's tracer, from the muzzle to where the bullet is, fading out
// over about 200 ticks and drawn as a stretched tracer prefab; and a sniper shot's trail, two
// polylines along the shot that wobble apart and fade over 50 updates. Both are display records:
// what they draw is placed through hooks the display sets.

#include "core/util/vector.h"
#include "game/world/effectHandle.h"
#include "math/mColor.h"
#include "math/mPoint3.h"

class ObjectBase;

class Tracer
{
public:
   Tracer() = default;
   /// A tracer following the object.
   explicit Tracer(ObjectBase* object);
   virtual ~Tracer() = default;

   /// Follows the object. One followed before (another object) goes to the manager's deferred
   /// deletion.
   void attach(ObjectBase* object);
   /// Places the tracer's prefab between start and end (through the display; nothing headless).
   void place();
   /// One tick of fading; below alpha 0 the tracer lets go of its object and its prefab.
   void fade();
   /// Lets go of the object and the prefab.
   void reset();
   /// Copies the settings (not the object, not the prefab) into the other tracer.
   virtual void copySettingsTo(Tracer& other) const;
   /// The debug quad's corners in world coordinates at height 0.01: false when "gDebugWeaponFX" is
   /// off or the tracer has no length.
   bool debugQuad(Point3F corners[4]) const;
   /// Queues the debug quad with the debug drawer as two blue triangles and a white line along the
   /// shot, both at height 0.01; nothing while debugQuad gives none.
   void debugDraw() const;

   F32 width = 0.5f;
   F32 secondWidth = 3.0f;
   Point3F start = Point3F(0.0f, 0.0f, 0.0f);
   Point3F end = Point3F(0.0f, 0.0f, 0.0f);
   ColorF colour = ColorF(0.8f, 0.87f, 1.0f, 1.0f);
   F32 alpha = 1.0f;
   F32 fadePerTick = 0.005f;
   PFXInstanceHandle instance;
   ObjectBase* followed = nullptr;

   /// Places the tracer's prefab; set by the display, null headless.
   static void (*smPlaceHook)(Tracer& tracer);
   /// Gives the tracer's prefab back; set by the display, null headless.
   static void (*smReleaseHook)(Tracer& tracer);
};

class SniperTrail
{
public:
   /// A trail along the shot; plays the whizz on real main-thread ticks.
   SniperTrail(const Point3F& start, const Point3F& end);
   SniperTrail(const SniperTrail& other);
   SniperTrail& operator=(const SniperTrail&) = delete;
   ~SniperTrail();

   /// One update of the firing unit's tick: fading and the wobble of the inner points.
   void update();
   /// The unit deletes the trail once this holds.
   bool finished() const { return alpha <= 0.01f; }

   F32 width = 0.5f;
   F32 secondWidth = 3.0f;
   Point3F start;
   Point3F end;
   ColorF colour = ColorF(0.8f, 0.87f, 1.0f, 1.0f);
   F32 alpha = 1.0f;
   F32 fadePerUpdate = 0.02f;
   Vector<Point3F> lineA;
   Vector<Point3F> lineB;
   F32 phase = 0.0f;
   Point3F side;
   PFXInstanceHandle instance;
   U32 createdAt = 0;

private:
   void playWhizz() const;
};

/// A unit's sniper trails, oldest first, owned. Display records: a copy of the list (a copied unit)
/// starts empty.
class SniperTrailList
{
public:
   SniperTrailList() = default;
   SniperTrailList(const SniperTrailList&) {}
   SniperTrailList& operator=(const SniperTrailList& other)
   {
      if (this != &other)
         clear();
      return *this;
   }
   ~SniperTrailList() { clear(); }

   void add(const Point3F& start, const Point3F& end) { mTrails.push_back(new SniperTrail(start, end)); }
   /// One update of every trail; finished ones are deleted.
   void update();
   void clear();
   const Vector<SniperTrail*>& trails() const { return mTrails; }

private:
   Vector<SniperTrail*> mTrails;
};
