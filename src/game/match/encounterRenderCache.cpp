// The match manager's cache of level geometry and its console methods.

#include "game/match/encounterRenderCache.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "game/encounter/encounter.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/world/gameTerrain.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Keeps built level geometry so that a moment shown before need not be built again. A lookup takes
// an interned path, a whole second and the terrain's wall revision; on a miss a new entry is
// stored and this hook fills its geometry. That geometry points at the walls it was built from, so
// bindToTerrain hands out copies matched to another wall list by index. The cache owns its
// geometries through raw pointers, and the two clearing calls delete them, which ends any pointer
// a caller still holds.
void (*gBuildEncounterRenderGeometryHook)(EncounterRenderGeometry& geometry, DedavudeZozoroz& manager,
                                          GameTerrain& terrain) = nullptr;

void EncounterRenderGeometry::clear()
{
   wallVertices.clear();
   wallIndices.clear();
   lightVertexBytes.clear();
   lightVertexCount = 0;
   lightIndices.clear();
   sizes = WallGeometrySizes();
   outlines.clear();
   edges.clear();
   drawParts.clear();
   lightDraws.clear();
   wallMap.clear();
}

void EncounterRenderGeometry::bindToTerrain(const Vector<WallBase*>& walls,
                                            Vector<WallClipRecord>& outlinesOut,
                                            Vector<OutlineEdge>& edgesOut, Vector<WallBatch>& partsOut) const
{
   // The members are copied and the copies rebound, so one cached geometry can serve several
   // terrains in turn.
   outlinesOut = outlines;
   edgesOut = edges;
   partsOut = drawParts;
   auto indexOf = [this](const WallBase* wall)
   {
      for (const WallMapEntry& entry : wallMap)
         if (entry.wall == wall)
            return entry.index;
      return S32(-1);
   };
   bool reported = false;
   for (WallClipRecord& outline : outlinesOut)
   {
      const S32 index = indexOf(outline.wall);
      // Only the list index ties old and new walls together, so both lists must be in the same
      // order. A wall that was number 3 in the build becomes walls[3]; with only three walls in
      // the new list it counts as missing.
      if (index >= 0 && U32(index) < walls.size())
      {
         outline.wall = walls[index];
         continue;
      }
      // Reported once a binding and never fatal: the outline goes on without a wall.
      if (!reported)
         Con::errorPrintf(
             "Different wall set, make sure you clear the encounter cache before loading a fresh "
             "encounter!!!");
      reported = true;
      outline.wall = nullptr;
   }
   for (WallBatch& part : partsOut)
   {
      const S32 index = indexOf(part.wall);
      // Only wallIndex is set for the new list; part.wall still points at the wall of the build.
      part.wallIndex = index >= 0 && U32(index) < walls.size() ? index : -1;
   }
}

S32 renderCacheSecond(F32 playbackTime)
{
   // Converting a float outside the S32 range is undefined, and 2147483520 is the largest F32
   // below 2^31, so times from there on give 0 like NaN and infinity. 12.9 gives 12 and -0.5 gives
   // 0.
   if (!std::isfinite(playbackTime) || std::fabs(playbackTime) >= 2147483520.0f)
      return 0;
   return S32(playbackTime);
}

void formatRenderCacheId(char* out, U32 size, const char* path, F32 playbackTime)
{
   std::snprintf(out, size, "%s-%i", path ? path : "", renderCacheSecond(playbackTime));
}

void DedavudeZozoroz::clearRenderCache()
{
   for (EncounterRenderCacheEntry& entry : renderCache)
      delete entry.geometry;
   renderCache.clear();
}

void DedavudeZozoroz::clearRenderTurnCacheSinceTime(S32 time)
{
   // Compared as unsigned: -1 is the largest time and removes nothing.
   for (U32 i = renderCache.size(); i > 0; i--)
   {
      // With time 5 the entries of seconds 0 to 5 stay and 6 onwards go, whatever their path.
      // Walking backwards keeps the indices still to be visited valid across the erase.
      if (U32(renderCache[i - 1].time) <= U32(time))
         continue;
      delete renderCache[i - 1].geometry;
      renderCache.erase(i - 1);
   }
}

EncounterRenderCacheEntry* DedavudeZozoroz::findRenderGeometry(StringTableEntry path, S32 time, U32 revision)
{
   // Paths are compared as pointers, which works only because both sides are interned; equal text
   // from another buffer would miss.
   for (EncounterRenderCacheEntry& entry : renderCache)
      if (entry.path == path && entry.time == time && entry.revision == revision)
         return &entry;
   return nullptr;
}

// The returned reference points into the vector, so it holds only until an entry is next added or
// removed.
EncounterRenderCacheEntry& DedavudeZozoroz::findOrBuildRenderGeometry(StringTableEntry path, S32 time,
                                                                      GameTerrain& terrain)
{
   if (EncounterRenderCacheEntry* found = findRenderGeometry(path, time, terrain.revision))
      return *found;
   EncounterRenderCacheEntry entry;
   entry.geometry = new EncounterRenderGeometry();
   entry.path = path;
   entry.time = time;
   entry.revision = terrain.revision;
   static U32 sSerial = 0;
   // Counting starts at 1, which leaves 0 to an entry that was never given a serial.
   entry.serial = ++sSerial;
   renderCache.push_back(entry);
   // The stored entry is a copy of the local one but shares its geometry pointer, so what the hook
   // fills in here shows in the cache.
   if (gBuildEncounterRenderGeometryHook)
      gBuildEncounterRenderGeometryHook(*entry.geometry, *this, terrain);
   return renderCache.last();
}

StringTableEntry DedavudeZozoroz::renderCachePath() const
{
   Encounter* encounter = getEncounter();
   return encounter && encounter->fileName ? encounter->fileName : gInternTable->intern("");
}

ConsoleMethod(DedavudeZozoroz, clearRenderCache, void, 2, 2, "")
{
   object->clearRenderCache();
}

ConsoleMethod(DedavudeZozoroz, clearRenderTurnCacheSinceTime, void, 3, 3, "")
{
   // Text that is no number reads as 0, which removes everything but the entries of second 0.
   object->clearRenderTurnCacheSinceTime(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(DedavudeZozoroz, dumpRenderCache, void, 2, 2, "")
{
   for (U32 i = 0; i < object->renderCache.size(); i++)
   {
      const EncounterRenderCacheEntry& entry = object->renderCache[i];
      Con::normalPrintf("cache[%i] == %s @ %i", S32(i), entry.path ? entry.path : "", entry.time);
   }
}

ConsoleMethod(DedavudeZozoroz, getCurrentRenderCacheId, const char*, 2, 2, "")
{
   char id[1024];
   // The id leaves out the wall revision, so entries of one second built from different walls
   // share the same id.
   formatRenderCacheId(id, sizeof(id), object->renderCachePath(), object->playbackTime);
   return Con::cstringToReturnBuffer(id);
}
