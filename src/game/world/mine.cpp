// Mines and trip wires in play. A mine a unit lays turns live after two seconds (a placed mine is
// live at once) and goes off when a unit that moved this tick comes within its trigger radius and
// sees it; its hit tests use its area, what the mine sees within its radius. A trip wire goes off
// when a moving unit crosses it. Both scans end at the first unit that sets the object off.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "game/displayHooks.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/polygonBuilder.h"
#include "game/world/polygonFill.h"
#include "math/mMatrix.h"
#include "math/mathTypes.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Coordinates go to the script function as text, so both are formatted first.
void playAt(const ObjectBase& object, const char* sound)
{
   char x[32], y[32];
   const Point3F at = object.getWorldTransform().getPosition();
   std::snprintf(x, sizeof(x), "%g", F64(at.x));
   std::snprintf(y, sizeof(y), "%g", F64(at.y));
   Con::executeFunction3("sfxPlayWithPos", sound, x, y);
}
} // namespace

Mine::Mine()
{
   objectType = OT_Mine;
   isVolume = true;
   // A starting rectangle only; buildArea replaces both the world and local rectangles with the
   // bounds of the area.
   setRect(RectF(0.0f, 0.0f, 16.0f, 16.0f));
   name = gInternTable->intern("Mine");
}

bool Mine::launch(const LaunchRecord& record)
{
   TurnState* state = flightState();
   // The cast is valid only for units. Any other shooter still passes on its team and id, but not
   // the weapon values.
   GamePlayer* layer =
       record.shooter && record.shooter->isUnit ? static_cast<GamePlayer*>(record.shooter) : nullptr;
   if (record.shooter)
   {
      team = record.shooter->team;
      // The shooter is kept as an id and looked up again in explode, so the mine holds no pointer
      // to the unit.
      shooter = record.shooter->id;
   }
   if (layer && layer->dataBlock)
   {
      // Without a data block these three keep the values they had before the launch.
      friendOrFoe = layer->dataBlock->identifyFriendFoe;
      blastRadius = layer->dataBlock->weaponArg1;
      triggerRadius = layer->dataBlock->proxRadius;
   }
   setPosition(record.start);
   velocity = Point2F(0.0f, 0.0f);
   if (state)
      state->objects.push_back(this);
   armedTimer = 0.0f;

   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // The sound and script call are held back unless the layer's team is active or the layer was
   // seen less than 64 before the playback time, which is two steps of 32.
   if (layer && isRealMatchTick() && state && state->findUnit(layer->id) &&
       (layer->team == manager->activeTeam || manager->playbackTime - layer->lastSeenTime < 64.0f))
   {
      playAt(*this, "vl2audio_level_mine_fire");
      char type[16], x[32], y[32], idText[16], teamText[16];
      std::snprintf(type, sizeof(type), "%d", objectType);
      std::snprintf(x, sizeof(x), "%g", F64(position.x));
      std::snprintf(y, sizeof(y), "%g", F64(position.y));
      std::snprintf(idText, sizeof(idText), "%d", layer->id);
      std::snprintf(teamText, sizeof(teamText), "%d", layer->team);
      const char* argv[] = {"onMineDeploy", type, x, y, "0", idText, teamText};
      // The count includes the function name in the first entry.
      Con::executeFunction(7, argv);
   }
   return true;
}

void Mine::tick()
{
   TurnState* state = flightState();
   // Each tick adds 32 and the test below is strict: 62 ticks give 1984, so a laid mine turns live
   // on the 63rd tick with 2016.
   armedTimer += 32.0f;
   if (state && armedTimer > 2000.0f && !chainDetonated)
      for (GamePlayer* unit : state->units)
      {
         // Dead or deactivated units and team 3 do not set the mine off. The mine's own team is
         // spared only when friendOrFoe is set.
         if (!unit->alive || unit->deactivated || unit->team == 3 || (friendOrFoe && unit->team == team))
            continue;
         // The sight test comes last, so it runs only for moving units already inside the radius.
         if (unit->movedThisTick && (unit->getPosition() - getPosition()).len() < triggerRadius &&
             unit->canSee(getPosition(), nullptr, true, false, false))
         {
            explode();
            break;
         }
      }
   // A tick lasts 0.032 of a velocity unit's time, so a velocity of 100 moves the mine by 3.2.
   // After launch the velocity is zero and the mine stays put.
   setPosition(getPosition() + velocity * 0.032f);
}

// Does not test chainDetonated itself; tick and detonateByExplosion check it before calling.
void Mine::explode()
{
   TurnState* state = flightState();
   if (!state)
      return;
   // Set before the explosion is created, so a blast that reaches this same mine finds the flag
   // and returns instead of starting another.
   chainDetonated = true;
   new GameExplosion(*state, getPosition(), blastRadius, 0.0f, 1000.0f, state->findUnit(shooter), this);
   state->alertCivilians(getPosition(), 1400.0f, false, 1.0f);
   if (isRealMatchTick())
      playAt(*this, "vl2audio_level_mine_explosion");
   retire(state);
}

void Mine::detonateByExplosion(GameExplosion*, SegmentHit*, TurnState*)
{
   // A mine set off by one blast is not set off again by the next.
   if (chainDetonated)
      return;
   chainDetonated = true;
   explode();
}

bool Mine::containsPoint(const Point2F& point) const
{
   // Answers from the area as last built, so it depends on buildArea having run.
   return area.containsPoint(point);
}

bool Mine::withinRadius(const Point2F& point, F32 radius, SegmentHit& hit)
{
   if (!area.withinRadius(point, radius, hit))
      return false;
   // The area is plain geometry and does not know its owner. Code such as lineOfFireEnd identifies
   // what was struck by this pointer, and it is set only on success.
   hit.object = this;
   return true;
}

bool Mine::intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit)
{
   if (!area.intersectSegment(from, to, hit))
      return false;
   hit.object = this;
   return true;
}

void Mine::setRotation(F32)
{
   // Any requested angle is dropped. The area is built in world coordinates and takes no rotation.
   rotation = 0.0f;
}

void Mine::setScale(const Point2F&)
{
   scale = Point2F(1.0f, 1.0f);
}

void Mine::buildArea(bool useBlastRadius)
{
   PolygonBuilder builder;
   builder.reset();
   // A full circle of view around the current position, so the mine must be placed before this is
   // called. The flag picks the blast radius instead of the trigger radius.
   addViewSweep(getPosition(), useBlastRadius ? blastRadius : triggerRadius, builder, false, 0.0f, 360.0f);
   builder.buildPolygonSet(area, false, gDefaultStrictSimple);
   // The rectangle takes a corner and sizes, not two corners: x from 20 to 60 gives a width of 40.
   const RectF bounds(area.minX(), area.minY(), area.maxX() - area.minX(), area.maxY() - area.minY());
   worldRect = bounds;
   localRect = bounds;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = flightState();
   // Terrain cells are rebuilt over the whole game zone, not just the mine's bounds, and only when
   // a turn, a terrain and a zone trigger exist.
   if (manager && state && state->terrain)
      if (GameTrigger* zone = manager->gameZoneTrigger())
         state->terrain->rebuildCells(zone->rect, state);
}

void Mine::updateDisplay()
{
   callDisplay(smDisplayHook, *this);
}

void Mine::copyTo(ObjectBase* other) const
{
   Parent::copyTo(other);
   Mine* mine = dynamic_cast<Mine*>(other);
   // The base part has already been copied by now; a target that is not a mine simply gets nothing
   // more.
   if (!mine)
      return;
   mine->armedTimer = armedTimer;
   mine->blastRadius = blastRadius;
   mine->friendOrFoe = friendOrFoe;
   mine->triggerRadius = triggerRadius;
   // A field added to Mine needs its own line here if it must survive the copy.
   mine->area = area;
}

void TripWire::tick()
{
   TurnState* state = flightState();
   if (!state || chainDetonated)
      return;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   for (GamePlayer* unit : state->units)
   {
      // Movement is the only condition on the unit itself: neither team nor life is tested.
      if (!unit->movedThisTick)
         continue;
      const RectF& a = unit->worldRect;
      const RectF& b = worldRect;
      const F32 overlapX =
          std::min(a.point.x + a.extent.x, b.point.x + b.extent.x) - std::max(a.point.x, b.point.x);
      const F32 overlapY =
          std::min(a.point.y + a.extent.y, b.point.y + b.extent.y) - std::max(a.point.y, b.point.y);
      // Compares bounding rectangles, and touching edges do not count. A unit from 0 to 10 and a
      // wire from 8 to 12 overlap by 2 in x, and y must overlap as well.
      if (overlapX <= 0.0f || overlapY <= 0.0f)
         continue;
      // The alarm script runs for the turn being played, never in a copy stepped off the main thread.
      if (manager && manager->onLoadRunThrough && !DedavudeZozoroz::isOffMainThread() &&
          manager->playbackTime > manager->turnStartTime - (manager->turnEndTime - manager->turnStartTime))
      {
         // Reached only when playback is later than the turn's start minus one turn length: for a
         // turn from 10000 to 15000, later than 5000.
         char teamText[16];
         std::snprintf(teamText, sizeof(teamText), "%d", unit->team);
         Con::executeFunction1("tripwireTripped", teamText);
      }
      // Outside the script condition, so the wire is spent and civilians are alerted in stepped
      // copies too.
      chainDetonated = true;
      state->alertCivilians(getPosition(), 1200.0f, false, 1.0f);
      retire(state);
      return;
   }
}

// clang-format off
DefineEngineFunctionWithLimits(addTestMine, void, (Point2F pos), (Point2F(0.0f, 0.0f)), 2, 2, "")
// clang-format on
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
   {
      Con::errorPrintf("addTestMine: no current turn");
      return;
   }
   Mine* mine = new Mine();
   mine->id = manager->nextObjectId();
   mine->turnContext = state;
   state->objects.push_back(mine);
   mine->setPosition(pos);
   // Comes after setPosition because the view sweep starts from the mine's position. The area uses
   // the trigger radius the mine was constructed with, since launch is not called.
   mine->buildArea(false);
}

// clang-format off
DefineEngineFunctionWithLimits(testPointInObjectVolumeHang, void, (), , 0, 0, "")
// clang-format on
{
   PolygonBuilder builder;
   builder.reset();
   // A square from 175 to 225 around the same point from which the sweep looks out.
   builder.addRect(RectF(175.0f, 175.0f, 50.0f, 50.0f), true, MatrixF());
   addViewSweep(Point2F(200.0f, 200.0f), 100.0f, builder, false, 0.0f, 360.0f);
   PolygonSet set;
   builder.buildPolygonSet(set, false, gDefaultStrictSimple);
   // The answers are discarded; the run shows only that building the set and asking twice about
   // the sweep's own centre comes to an end.
   set.containsPoint(Point2F(200.0f, 200.0f));
   set.containsPoint(Point2F(200.0f, 200.0f));
}
