#pragma once

// The level geometry the encounter display draws, built once per encounter, whole playback second
// and wall revision: the wall mesh from the wall clipper with its draw parts and outlines, and every
// light's fan. The match manager keeps the cache; scrubbing back to a moment finds what was built
// for it instead of clipping the walls again.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "game/match/wallClipper.h"
#include "game/world/encounterLight.h"
#include "game/world/wallBase.h"
#include "game/world/wallLineRecord.h"
#include "platform/types.h"

class DedavudeZozoroz;
class GameTerrain;

struct EncounterRenderGeometry
{
   struct WallMapEntry
   {
      WallBase* wall = nullptr;
      S32 index = -1;
   };

   Vector<WallMeshPoint> wallVertices;
   Vector<U16> wallIndices;
   /// The lights' fans as the device's position-colour-texture vertices, lightVertexCount of them.
   Vector<U8> lightVertexBytes;
   U32 lightVertexCount = 0;
   Vector<U16> lightIndices;
   WallGeometrySizes sizes;
   Vector<WallClipRecord> outlines;
   Vector<OutlineEdge> edges;
   Vector<WallBatch> drawParts;
   Vector<LightDraw> lightDraws;
   /// The walls of the terrain it was built from, with their list indices.
   Vector<WallMapEntry> wallMap;

   void clear();
   /// Copies of the outlines, edges and draw parts for a terrain's wall list: an outline's wall
   /// becomes the wall of the same list index (none, with an error line, when the wall is not of
   /// the build), a draw part's wall its list index (-1 when absent).
   void bindToTerrain(const Vector<WallBase*>& walls, Vector<WallClipRecord>& outlinesOut,
                      Vector<OutlineEdge>& edgesOut, Vector<WallBatch>& partsOut) const;
};

struct EncounterRenderCacheEntry
{
   EncounterRenderGeometry* geometry = nullptr;
   StringTableEntry path = nullptr;
   /// The playback time truncated toward zero.
   S32 time = 0;
   /// The terrain's wall revision the geometry was built from.
   U32 revision = 0;
   /// Unique among the entries of the process: a display tells its entry by it.
   U32 serial = 0;
};

/// The key text of a moment: "<path>-<time>".
void formatRenderCacheId(char* out, U32 size, const char* path, F32 playbackTime);
/// The whole seconds of a playback time, truncated toward zero (0 for a time that is not finite
/// or out of range).
S32 renderCacheSecond(F32 playbackTime);

/// Fills a fresh geometry from the terrain: the walls through the calling thread's wall clipper
/// with the manager's normal wall render table, the terrain's outline edges from the result, then
/// every light's fan. The display sets it (game/display/encounterRenderCacheDisplay.cpp); without
/// one a cached geometry stays empty.
extern void (*gBuildEncounterRenderGeometryHook)(EncounterRenderGeometry& geometry, DedavudeZozoroz& manager,
                                                 GameTerrain& terrain);
