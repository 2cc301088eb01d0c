#pragma once

// The match the wall-base editor works on: its manager, turn state, terrain and encounter, as the
// editor's source files look them up.

#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "math/mMatrix.h"

namespace WallBaseEditorScene
{
inline DedavudeZozoroz* matchManager()
{
   return DedavudeZozoroz::instance();
}

inline TurnState* currentState()
{
   DedavudeZozoroz* manager = matchManager();
   return manager ? manager->getTurnState() : nullptr;
}

inline GameTerrain* currentTerrain()
{
   TurnState* state = currentState();
   return state ? state->terrain.get() : nullptr;
}

inline Encounter* currentEncounter()
{
   DedavudeZozoroz* manager = matchManager();
   return manager ? manager->getEncounter() : nullptr;
}

/// A point of the ground plane through a matrix.
inline Point2F transformPoint(const MatrixF& matrix, const Point2F& p)
{
   Point3F q = matrix.mulP(Point3F(p.x, p.y, 0.0f));
   return Point2F(q.x, q.y);
}

/// Rebuilds the terrain's cells under the match's game zone.
inline void rebuildCellsOverGameZone()
{
   DedavudeZozoroz* manager = matchManager();
   GameTerrain* terrain = currentTerrain();
   if (manager && terrain && manager->gameZoneTrigger())
      terrain->rebuildCells(manager->gameZoneTrigger()->rect, manager->getTurnState());
}
} // namespace WallBaseEditorScene
