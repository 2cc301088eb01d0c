// The spawn-unit system of generated levels: scripts list spawn zones, zones to avoid and units,
// then every unit is put beside a long wall or a large scenery object inside a spawn zone, facing
// away from it, free, inside the playable area, away from the units already placed and, when asked,
// out of the other teams' sight; the rest go to random points of the first spawn zone. In zone mode
// deploy zones go where units would have stood; uncity units pasted through a zone are moved back
// into it.

#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/levelGenFrame.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/spotTests.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"
#include "platform/platform.h"

#include <cmath>
#include <cstdio>

using LevelGen::flagArg;
using LevelGen::intArg;

namespace LevelGen
{
// Offers two points per edge, each 20 in from an end and 30 to 42 off to the side. For positive
// winding, the edge (0,0) to (100,0) with d = 30 has u = (1,0) and side = (0,-1), which gives
// (20,-30) and (80,-30). The points are not tested here; spotPasses does that.
void wallSpawnCandidates(const Vector<Point2F>& outline, Vector<Point2F>& out)
{
   const bool counterClockwise = isPositiveWinding(outline);
   const U32 n = outline.size();
   for (U32 i = 0; i < n; i++)
   {
      const Point2F& start = outline[i];
      // The last point joins back to the first, so the closing edge gets candidates too.
      const Point2F& end = outline[i + 1 < n ? i + 1 : 0];
      Point2F u = end - start;
      // The limit is squared: edges shorter than 30 are skipped, which also keeps zero-length
      // edges away from the normalization.
      if (u.lenSquared() < 900.0f)
         continue;
      const F32 d = 30.0f + 12.0f * Platform::randomUnitFloat();
      u.normalizeGuarded();
      // The normal depends on the winding, so the same shape listed in either direction gets its
      // points on the same side of its edges.
      const Point2F side = counterClockwise ? Point2F(u.y, -u.x) : Point2F(-u.y, u.x);
      out.push_back(start + side * d + u * 20.0f);
      out.push_back(end + side * d - u * 20.0f);
   }
}
} // namespace LevelGen

namespace
{
// Includes the closing edge from the last point to the first; an empty or one-point outline gives
// 0.
F32 longestOutlineEdge(const Vector<Point2F>& points)
{
   F32 longest = 0.0f;
   for (U32 i = 0; i < points.size(); i++)
      longest = std::max(longest, (points[i + 1 < points.size() ? i + 1 : 0] - points[i]).len());
   return longest;
}

bool insideAny(const Vector<GameTrigger*>& zones, const Point2F& p)
{
   for (const GameTrigger* zone : zones)
      if (zone && zone->containsPoint(p))
         return true;
   return false;
}

/// One spawn run over the encounter of the script object.
class WallwiseSpawn
{
public:
   // Units, zones and the avoid list are held by reference or pointer, not copied, so they must
   // outlive run(). Results are written back into the caller's unit records.
   WallwiseSpawn(ScriptEncounter& self, Encounter& encounter, F32 minDistance, Vector<UnitToSpawn>& units,
                 const Vector<GameTrigger*>& zones, bool zoneMode, const Vector<GameTrigger*>* avoid)
       : mSelf(self), mEncounter(encounter), mMinDistance(minDistance), mUnits(units), mZones(zones),
         mZoneMode(zoneMode), mAvoid(avoid)
   {
   }

   void run()
   {
      mGameZone = mEncounter.findGameZone();
      if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
         manager->setGameZoneTrigger(mGameZone);
      if (!mGameZone)
      {
         // Every test below needs the game zone: the spawn stops here.
         Con::errorPrintf("spawnUnitsSystemDoWallwise: couldn't find a gameZone");
         return;
      }
      // The state is filled once, before anything is placed, and not refreshed during the run.
      // Spacing to units placed since then is therefore tested separately, against mPlaced and the
      // encounter's unit entries.
      mState = new TurnState();
      mState->terrain = mEncounter.terrain;
      mState->cloneEncounterObjects(mEncounter);
      mOverall = mEncounter.findTrigger("overallCombined");
      // Decided by the first spawn zone alone. It turns on the "overallCombined" tests and decides
      // whether the fallback passes the game zone to its free-spot test.
      mInGameArea = mZones[0]->overlapsTrigger(*mGameZone);
      for (GameTrigger* zone : mEncounter.triggers)
         if (zone->noSpawn)
            mNoSpawn.push_back(zone);
      mPlacedFlags.setSize(mUnits.size());
      for (U32 i = 0; i < mPlacedFlags.size(); i++)
         mPlacedFlags[i] = false;

      // Wall spots are all chosen before the first unit is created, which is why
      // placeBesideObjects reads them from mPlaced. The fallback runs last and one unit at a time,
      // so its spacing test reads the unit entries as they stand after the earlier creations.
      placeBesideObjects();
      for (U32 i : mPlaced)
         create(mUnits[i], false);
      for (U32 i = 0; i < mUnits.size(); i++)
         if (!mPlacedFlags[i])
            fallback(i);
      mState = nullptr;
   }

private:
   bool insideSpawnZone(const ObjectBase& object)
   {
      for (GameTrigger* zone : mZones)
         if (zone->containsObject(const_cast<ObjectBase&>(object), false))
            return true;
      return false;
   }

   /// Walls with an edge longer than 40 and scenery larger than 20 across, inside a spawn zone:
   /// solid ones first, then see-through ones, each list in random order.
   Vector<ObjectBase*> collectObjects()
   {
      Vector<ObjectBase*> solid;
      Vector<ObjectBase*> seeThrough;
      for (WallBase* wall : mEncounter.terrain->walls)
      {
         Vector<Point2F> corners;
         wall->getOutlinePoints(corners);
         if (longestOutlineEdge(corners) > 40.0f && insideSpawnZone(*wall))
            (wall->isSightPassable() ? seeThrough : solid).push_back(wall);
      }
      for (ObjectBase* object : mEncounter.objects)
      {
         // Compares the squared diagonal of the world rectangle with 20 squared: a 12 by 16 object
         // measures exactly 20 and is left out, a 15 by 15 one (450) is taken.
         const RectF& r = object->worldRect;
         if (object->isScenery() && r.extent.x * r.extent.x + r.extent.y * r.extent.y > 400.0f &&
             insideSpawnZone(*object))
            (object->isSightPassable() ? seeThrough : solid).push_back(object);
      }
      // The two lists are shuffled apart and joined afterwards; one shuffle over the joined list
      // would lose the solid-first order.
      shuffleFromGlobal(solid);
      shuffleFromGlobal(seeThrough);
      for (ObjectBase* object : seeThrough)
         solid.push_back(object);
      return solid;
   }

   bool spotPasses(const Point2F& p)
   {
      if (!insideAny(mZones, p))
         return false;
      // A 10 by 10 box centred on the point must fit into the combined area, not just the point
      // itself. The test is skipped when that trigger is missing or the first spawn zone lies off
      // the game zone.
      if (mInGameArea && mOverall && !mOverall->containsRect(RectF(p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f)))
         return false;
      if (!mSelf.isPointValidForUnit(p, false, -1, true))
         return false;
      // No-spawn zones of the whole encounter count, not only those near the spawn zones. The
      // avoid list is optional: runs for tagged units pass null.
      return !insideAny(mNoSpawn, p) && !(mAvoid && insideAny(*mAvoid, p));
   }

   bool sees(const Point2F& from, const Point2F& to, bool seeThroughObject)
   {
      // Beside a see-through object anything in between hides; beside a solid one only what is not
      // see-through.
      return !mState->castSegment(from, to, nullptr, 1, false, !seeThroughObject);
   }

   void placeBesideObjects()
   {
      const Vector<ObjectBase*> objects = collectObjects();
      U32 next = 0;
      // Each pass uses up one object, but u advances only when its unit found a spot, so an object
      // serves at most one unit and units are placed strictly in list order. If the second of five
      // objects yields nothing, unit 1 goes on to the third object and unit 2 to the fourth. Units
      // left when the objects run out go to the fallback.
      for (U32 u = 0; u < mUnits.size() && next < objects.size();)
      {
         ObjectBase* object = objects[next++];
         const UnitToSpawn& record = mUnits[u];
         Vector<Point2F> outline;
         object->getOutlinePoints(outline);
         Vector<Point2F> candidates;
         LevelGen::wallSpawnCandidates(outline, candidates);
         Vector<Point2F> shuffled;
         while (!candidates.empty())
         {
            // Drawing with removal uses each candidate once. Every draw advances the global
            // generator, so adding or dropping one shifts the numbers its later users get.
            const U32 index = globalRandomGenerator.next31() % candidates.size();
            shuffled.push_back(candidates[index]);
            candidates.erase(index);
         }
         Vector<Point2F> passing;
         for (U32 i = shuffled.size(); i-- > 0;)
            if (spotPasses(shuffled[i]))
               passing.push_back(shuffled[i]);

         // Everything in taken keeps its distance from the new unit, whatever its team; enemies
         // matters only to a unit that asked to be out of sight.
         Vector<Point2F> taken;
         Vector<Point2F> enemies;
         for (U32 i : mPlaced)
         {
            taken.push_back(mUnits[i].spawnPoint);
            // A unit placed in this run counts as an enemy only if it asked to be out of sight
            // itself.
            if (mUnits[i].team != record.team && mUnits[i].outOfSight)
               enemies.push_back(mUnits[i].spawnPoint);
         }
         for (const UnitEntry* entry : mEncounter.unitEntries)
         {
            if (!entry->flagB || !entry->unit)
               continue;
            taken.push_back(entry->startPosition());
            // Units already in the encounter count as enemies without such a wish, except those of
            // team 3.
            if (entry->unit->team != record.team && entry->unit->team != 3)
               enemies.push_back(entry->startPosition());
         }
         const bool seeThrough = object->isSightPassable();
         const Point2F centre = rectCentre(object->worldRect);
         bool found = false;
         Point2F chosen;
         for (const Point2F& c : passing)
         {
            bool ok = true;
            for (const Point2F& t : taken)
               ok = ok && (t - c).lenSquared() >= 1600.0f;
            if (ok && record.outOfSight)
               for (const Point2F& e : enemies)
                  if ((mMinDistance != -1.0f && (e - c).len() < mMinDistance) || sees(e, c, seeThrough))
                  {
                     ok = false;
                     break;
                  }
            if (ok)
            {
               chosen = c;
               found = true;
               break;
            }
         }
         // The free-spot test runs only on the first candidate that passed the others. If it
         // fails, the whole object is given up and the same unit tries the next one.
         if (!found || !isUnitSpotFree(*mState, chosen, mGameZone))
            continue;
         mUnits[u].spawnPoint = chosen;
         // Points from the object's centre to the spot; create() turns it into the heading, so the
         // unit faces away from the object.
         mUnits[u].wallOffset = chosen - centre;
         mUnits[u].index = S32(u);
         mPlaced.push_back(u);
         mPlacedFlags[u] = true;
         u++;
      }
   }

   // Has three outcomes: a deploy zone in zone mode, a shifted entry when the record refers to an
   // existing one, otherwise a new unit. Zone mode is tested first and so wins over an existing
   // entry.
   void create(UnitToSpawn& record, bool fromFallback)
   {
      const Point2F& p = record.spawnPoint;
      if (mZoneMode)
      {
         const char* agent =
             record.datablock && record.datablock->cityAgent ? record.datablock->cityAgent : "";
         mEncounter.pushTrigger(new GameTrigger(String::formatted("optDeploy*%s", agent).chars(),
                                                RectF(p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f)));
         return;
      }
      if (record.existing)
      {
         // translate gets an offset, not a target: an entry at (50,50) meant for (80,40) is moved
         // by (30,-10).
         record.existing->translate(p - record.existing->startPosition());
         return;
      }
      String text;
      if (fromFallback)
         text = "none*0"; // a fallback spot stands beside nothing: it faces 0
      else
      {
         char facing[16];
         std::snprintf(facing, sizeof(facing), "%d", S32(std::floor(GameMath::headingOf(record.wallOffset))));
         // Only unit 1 of the "*"-separated text, counted from 0, is replaced: with heading 90,
         // "none*0*x" becomes "none*90*x".
         text = TextUnits::setUnit(record.text ? record.text : "", 1, facing, "*");
      }
      mEncounter.addUnit(p, record.team, record.datablock, gInternTable->intern(text.chars()), true);
      // Set on this path alone, so units that became deploy zones or were shifted keep the flag
      // they had, and didNotSpawnUnit reads exactly this flag.
      record.spawned = true;
   }

   // Looser than the wall search: no-spawn zones, avoid zones and enemy sight are not tested here,
   // and only the first spawn zone supplies points.
   void fallback(U32 index)
   {
      UnitToSpawn& record = mUnits[index];
      Point2F p;
      bool found = false;
      for (S32 attempt = 0; attempt < 1000 && !found; attempt++)
      {
         p = randomPointInTrigger(*mZones[0], 20.0f, false, nullptr);
         if (mInGameArea && mOverall && !mOverall->containsRect(RectF(p.x - 5.0f, p.y - 5.0f, 10.0f, 10.0f)))
            continue;
         if (!isUnitSpotFree(*mState, p, mInGameArea ? mGameZone : nullptr))
            continue;
         found = true;
         // The same spacing of 40 as beside walls, but measured against the encounter's entries
         // only. Deploy zones made in zone mode are triggers, not entries, so they do not hold
         // each other off.
         for (const UnitEntry* entry : mEncounter.unitEntries)
            if (entry->flagB && (entry->startPosition() - p).lenSquared() < 1600.0f)
               found = false;
      }
      if (!found)
         Con::errorPrintf("spawnUnitsSystemDoWallwise: failed to spawn guy");
      record.spawnPoint = p;
      record.index = S32(index);
      create(record, true);
   }

   ScriptEncounter& mSelf;
   Encounter& mEncounter;
   F32 mMinDistance;
   Vector<UnitToSpawn>& mUnits;
   const Vector<GameTrigger*>& mZones;
   bool mZoneMode;
   const Vector<GameTrigger*>* mAvoid;
   GameTrigger* mGameZone = nullptr;
   GameTrigger* mOverall = nullptr;
   bool mInGameArea = false;
   Vector<GameTrigger*> mNoSpawn;
   StrongRefPtr<TurnState> mState;
   // Indices into mUnits in the order of placement; mPlacedFlags holds the same fact by unit
   // index, for the fallback loop.
   Vector<U32> mPlaced;
   Vector<bool> mPlacedFlags;
};

/// Runs a spawn; false, doing nothing, without an encounter, units or spawn zones.
bool spawnWallwise(ScriptEncounter& self, F32 minDistance, Vector<UnitToSpawn>& units,
                   const Vector<GameTrigger*>& zones, bool zoneMode, const Vector<GameTrigger*>* avoid)
{
   Encounter* encounter = self.getEncounter();
   // run() and fallback() read mZones[0] without a check, so an empty zone list must be stopped
   // here.
   if (!encounter || units.empty() || zones.empty())
      return false;
   WallwiseSpawn(self, *encounter, minDistance, units, zones, zoneMode, avoid).run();
   return true;
}

/// Moves the unit entries pasted through the zone (tagged with its name) beside its walls.
void spawnTaggedUnitsInZone(ScriptEncounter& self, GameTrigger* zone, StringTableEntry name)
{
   // A local list, so units queued with addUnitToSpawn are left alone.
   Vector<UnitToSpawn> records;
   for (UnitEntry* entry : self.getEncounter()->unitEntries)
   {
      if (!entry->unit)
         continue;
      for (StringTableEntry tag : entry->zoneTags)
         if (tag == name)
         {
            UnitToSpawn record;
            record.datablock = entry->unit->dataBlock;
            record.team = entry->unit->team;
            record.text = entry->unit->nameString;
            record.existing = entry;
            records.push_back(record);
            break;
         }
   }
   Vector<GameTrigger*> zones;
   zones.push_back(zone);
   spawnWallwise(self, 50.0f, records, zones, false, nullptr);
}
} // namespace

ConsoleMethod(ScriptEncounter, addToSpawnTrigger, void, 3, 3, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   // Order matters: the first zone added is the one that supplies the fallback points and decides
   // the game area tests. An unknown name adds nothing and prints nothing.
   if (GameTrigger* zone = encounter ? encounter->findTrigger(argv[2]) : nullptr)
      levelGenStateOf(*object).spawnTriggers.push_back(zone);
}

ConsoleMethod(ScriptEncounter, addToAvoidSpawnTrigger, void, 3, 3, "")
{
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   GameTrigger* zone = encounter->findTrigger(argv[2]);
   if (!zone)
   {
      Con::errorPrintf("addToAvoidSpawnTrigger: did not find trigger %s", argv[2]);
      return;
   }
   levelGenStateOf(*object).avoidSpawnTriggers.push_back(zone);
}

ConsoleMethod(ScriptEncounter, addUnitToSpawn, void, 5, 6, "")
{
   GamePlayerData* datablock = Sim::lookupObjectOf<GamePlayerData>(argv[2]);
   if (!datablock)
   {
      Con::errorPrintf("addUnitToSpawn: Could not find datablock: %s", argv[2]);
      return;
   }
   UnitToSpawn record;
   record.datablock = datablock;
   record.team = intArg(argv[3]);
   record.outOfSight = flagArg(argv[4]);
   record.text = gInternTable->intern(argc > 5 ? argv[5] : "");
   // The position in this list is the number didNotSpawnUnit expects. A datablock that was not
   // found adds no record, so it uses up no number.
   levelGenStateOf(*object).unitsToSpawn.push_back(record);
}

// A spawn run does not empty the lists itself, so without this call the next run would handle the
// earlier units again.
ConsoleMethod(ScriptEncounter, resetSpawnUnitsSystem, void, 2, 2, "")
{
   LevelGenState& state = levelGenStateOf(*object);
   state.unitsToSpawn.clear();
   state.spawnTriggers.clear();
   state.avoidSpawnTriggers.clear();
}

ConsoleMethod(ScriptEncounter, spawnUnitsSystemDoWallwise, void, 3, 4, "")
{
   SimFloatEnvironmentScope floats;
   LevelGenState& state = levelGenStateOf(*object);
   if (state.spawnTriggers.empty())
   {
      Con::errorPrintf("No spawn triggers were added!");
      return;
   }
   // The lists stay as they are: a later zone deletion must not pull a zone out mid-run.
   const Vector<GameTrigger*> zones = state.spawnTriggers;
   const Vector<GameTrigger*> avoid = state.avoidSpawnTriggers;
   // The units go in by reference, unlike the copied zone lists, so that didNotSpawnUnit can read
   // the outcome afterwards.
   spawnWallwise(*object, LevelGen::floatArg(argv[2]), state.unitsToSpawn, zones,
                 argc > 3 && flagArg(argv[3]), &avoid);
}

ConsoleMethod(ScriptEncounter, didNotSpawnUnit, bool, 3, 3, "")
{
   const Vector<UnitToSpawn>& units = levelGenStateOf(*object).unitsToSpawn;
   const S32 index = intArg(argv[2]);
   // A number out of range answers false, the same as a unit that did spawn; only the console
   // message tells them apart.
   if (index < 0 || index >= S32(units.size()))
   {
      Con::errorPrintf("didNotSpawnUnit: too high a number");
      return false;
   }
   return !units[U32(index)].spawned;
}

ConsoleMethod(ScriptEncounter, doUncitySpawns, void, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   Encounter* encounter = LevelGen::loadedEncounter(*object);
   if (!encounter)
      return;
   const StringTableEntry a = gInternTable->intern(argv[2]);
   const StringTableEntry b = gInternTable->intern(argv[3]);
   // Teams are set before any unit is moved, because the placement copies them into its records
   // and uses them to tell enemies apart.
   for (UnitEntry* entry : encounter->unitEntries)
   {
      if (!entry->unit || !entry->unit->uncity)
         continue;
      if (entry->unit->teamType == a)
         entry->unit->team = 1;
      else if (entry->unit->teamType == b)
         entry->unit->team = 2;
   }
   // The count may be taken once because these runs are not in zone mode and so push no triggers
   // while the loop looks zones up by number.
   const S32 count = encounter->countTriggersWithPrefix("spawnUncityWallwise");
   for (S32 n = 0; n < count; n++)
      if (GameTrigger* zone = encounter->findNthTriggerWithPrefix("spawnUncityWallwise", n))
         spawnTaggedUnitsInZone(*object, zone, zone->name);
}
