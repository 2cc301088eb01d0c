/*
 * Keeps and fades the streaks of shots and leaves their drawing to hooks. A Tracer is attached to
 * an object, placed through its hook and faded until reset drops the object and the effect handle.
 * A SniperTrail builds two point lines when constructed, and each update bends their inner points
 * further while alpha falls. SniperTrailList owns its trails through raw pointers and deletes them
 * in update and clear.
 */
#include "game/world/weaponTrails.h"

#include "console/consoleCalls.h"
#include "console/simEvents.h"
#include "game/encounter/gameCoordinates.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"

#include <cmath>
#include <cstdio>

void (*Tracer::smPlaceHook)(Tracer& tracer) = nullptr;
void (*Tracer::smReleaseHook)(Tracer& tracer) = nullptr;

Tracer::Tracer(ObjectBase* object)
{
   attach(object);
}

void Tracer::attach(ObjectBase* object)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // Attaching the same object again must not queue it, or the tracer would follow an object due
   // for deletion. Attaching null does queue the old one.
   if (followed && followed != object && manager)
      manager->queueDelete(followed);
   followed = object;
   // The flight sound has no track configured: no sound source results.
}

void Tracer::place()
{
   if (smPlaceHook)
      smPlaceHook(*this);
}

void Tracer::fade()
{
   alpha -= fadePerTick;
   if (alpha < 0.0f)
      reset();
}

void Tracer::reset()
{
   // Unlike attach, this queues nothing for deletion; the pointer is just dropped.
   followed = nullptr;
   // The hook runs before the handle is cleared, so it still finds the prefab in instance.
   if (smReleaseHook)
      smReleaseHook(*this);
   instance = PFXInstanceHandle();
}

void Tracer::copySettingsTo(Tracer& other) const
{
   other.width = width;
   other.secondWidth = secondWidth;
   other.start = start;
   other.end = end;
   other.colour = colour;
   other.alpha = alpha;
   other.fadePerTick = fadePerTick;
   // The handle is not shared, otherwise both tracers would give back the same prefab.
   other.instance = PFXInstanceHandle();
}

bool Tracer::debugQuad(Point3F corners[4]) const
{
   if (!gDebugWeaponFX || start == end)
      return false;
   Point3F d = end - start;
   d.z = 0.0f;
   // Across the shot on the ground: a shot of 10 along +x gives (0, -10), scaled to (0, -0.5) at
   // width 0.5. It is applied to both sides, so the quad is twice the width.
   Point3F across(d.y, -d.x, 0.0f);
   const F32 length = across.len();
   if (length > 0.0f)
      across *= width / length;
   const Point3F game[4] = {start + across, start - across, end - across, end + across};
   for (S32 i = 0; i < 4; i++)
   {
      corners[i] = gameToWorldCoord(game[i], true);
      corners[i].z = 0.01f;
   }
   return true;
}

SniperTrail::SniperTrail(const Point3F& from, const Point3F& to) : start(from), end(to)
{
   const Point3F span = end - start;
   const F32 length = span.len();
   // A shot of no length has no direction: its lines are its two end points.
   const Point3F dir = length > 0.0f ? span * (1.0f / length) : Point3F(0.0f, 0.0f, 0.0f);
   for (Vector<Point3F>* line : {&lineA, &lineB})
   {
      line->push_back(start);
      // A point every 5 units, with the start stored twice: a length of 12 gives start, 0, 5, 10
      // and end.
      for (F32 f = 0.0f; f < length; f += 5.0f)
         line->push_back(start + dir * f);
      line->push_back(end);
   }
   side = Point3F(dir.y, -dir.x, 0.0f);
   // A vertical shot has no sideways direction; side stays zero and the lines never wobble.
   if (side.lenSquared() > 0.0f)
      side.normalize();
   createdAt = Sim::currentTime();
   playWhizz();
}

SniperTrail::SniperTrail(const SniperTrail& other)
   : width(other.width), secondWidth(other.secondWidth), start(other.start), end(other.end), colour(other.colour),
     alpha(other.alpha), fadePerUpdate(other.fadePerUpdate), lineA(other.lineA), lineB(other.lineB),
     phase(other.phase), side(other.side), createdAt(other.createdAt)
{
   // A copy sounds again under the same conditions, and its effect handle starts empty.
   playWhizz();
}

SniperTrail::~SniperTrail() = default;

void SniperTrail::playWhizz() const
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager || !manager->isMainThreadRealTick() || !Con::functionExists("sfxPlayWithPos"))
      return;
   char x[32], y[32];
   // Nine significant digits are enough to carry an F32 through text unchanged.
   std::snprintf(x, sizeof(x), "%.9g", F64(start.x));
   std::snprintf(y, sizeof(y), "%.9g", F64(start.y));
   const char* argv[4] = {"sfxPlayWithPos", "vl2Audio_level_sniper_whizz", x, y};
   Con::executeFunction(4, argv);
}

void SniperTrail::update()
{
   alpha -= fadePerUpdate;
   phase = F32(F64(phase) + F64(0.099f));
   const S32 n = S32(lineA.size());
   const F64 h = F64(n) * 0.5;
   const F64 t = F64(phase);
   for (S32 i = 1; i <= n - 2; i++)
   {
      // The weight is largest near the middle and small toward the ends: five points give 0.2, 0.4
      // and 0.4 for the inner three. With only two points the loop does not run.
      const F64 g = (1.0 - std::fabs(h - F64(i)) / h) * 0.5;
      Point3F& a = lineA[U32(i)];
      F64 x = F64(a.x), y = F64(a.y);
      const F64 wobbleA = std::sin(std::cos(std::cos(0.27 * x * y + t) + t + 0.57 * y * y) * t + 0.15 * x) * g;
      a += side * F32(wobbleA);
      // Read again from the moved point, so the second line's wobble depends on the first line's
      // new place. The offsets add up from update to update.
      x = F64(a.x);
      y = F64(a.y);
      const F64 wobbleB =
          std::sin(std::cos(std::cos(0.27 * x * y + t) + t + 0.57 * y * y) * t + (0.15 * x + 0.72678)) * g;
      lineB[U32(i)] -= side * F32(wobbleB);
   }
}

void SniperTrailList::update()
{
   // The index moves on only when nothing was erased, since erasing brings the next trail to this
   // place.
   for (U32 i = 0; i < mTrails.size();)
   {
      mTrails[i]->update();
      if (mTrails[i]->finished())
      {
         delete mTrails[i];
         mTrails.erase(i);
      }
      else
         i++;
   }
}

void SniperTrailList::clear()
{
   for (SniperTrail* trail : mTrails)
      delete trail;
   mTrails.clear();
}
