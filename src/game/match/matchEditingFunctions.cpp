// What the level editor and the interface change through the match manager: the zone selected for
// editing and its drag state, the zone group colours, the dynamic plan-element prefabs scripts
// register, the editor's walls, lights and scenery, and a debug explosion.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/engineAPI.h"
#include "console/stringStack.h"
#include "core/strings/internTable.h"
#include "game/ai/pather.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"
#include "math/mRandom.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Serves script calls that change the running match's level and the manager's editing state. Edits
// that add or remove walls one by one change the terrain's list and then regrid it, so that cells
// and revision follow the walls. Screen points reach the ground through this hook; without it the
// commands that take them only print an error. The zone selection, zone colours and dynamic
// prefabs live in the manager, where a prefab's type number is its list position plus a fixed
// base. Without a manager the commands change nothing.
bool (*gScreenToGroundPointHook)(const Point2F& screen, Point2F& ground) = nullptr;

namespace
{
/// The prefab type of "no prefab".
const S32 kNoDynamicPrefab = SceneryEntry::kNoPrefabType;
/// The plan-element types below this are the fixed ones; dynamic prefabs follow.
const S32 kFirstDynamicPrefabType = 192;

/// Whether the wall's rectangle holds the point, its far edges excluded.
bool wallHolds(const WallBase& wall, const Point2F& p)
{
   const RectF& r = wall.worldRect;
   // With the far edges left out, a point on the border of two adjoining walls belongs to one of
   // them: for walls spanning 0 to 50 and 50 to 100, x = 50 is in the second only.
   return r.point.x <= p.x && p.x < r.point.x + r.extent.x && r.point.y <= p.y &&
          p.y < r.point.y + r.extent.y;
}

/// A rectangular wall with its edges built.
WallBase* newRectWall(F32 x, F32 y, F32 w, F32 h, bool low, U8 curtain)
{
   // The caller takes ownership; here the pointer goes into the terrain's wall list, and the
   // editing calls delete it when they take it out again. The outline has to be set before the
   // edges are built from it.
   WallBase* wall = new WallBase(low, curtain);
   wall->setOutline({Point2F(x, y), Point2F(x + w, y), Point2F(x + w, y + h), Point2F(x, y + h)});
   wall->buildWorldEdges();
   return wall;
}

/// The state's wall grid lists its walls again after walls were added or deleted.
void regrid(GameTerrain& terrain, TurnState* state)
{
   // Cached render geometry is looked up by the terrain's revision, so a changed wall list needs a
   // new one or the old mesh would still be found. The cells are rebuilt over the whole grid area,
   // and without a grid only the revision changes.
   terrain.takeNewRevision();
   if (const GameTerrainGrid* grid = terrain.grid)
      terrain.rebuildCells(RectF(grid->originX, grid->originY, grid->width, grid->height), state);
}

/// The ground point of a screen point given as two integer texts; false (with an error line naming
/// the caller) when no plan view can place it.
bool groundPointOf(const char* x, const char* y, const char* caller, Point2F& ground)
{
   // The texts are read as whole numbers, so "12.7" becomes 12. The hook is tested before it is
   // called, and a missing hook and a failed placing end in the same error line.
   const Point2F screen(F32(std::strtol(x, nullptr, 10)), F32(std::strtol(y, nullptr, 10)));
   if (gScreenToGroundPointHook && gScreenToGroundPointHook(screen, ground))
      return true;
   Con::errorPrintf("%s: no plan view to place the screen point", caller);
   return false;
}

/// The record of the four names and the flag of a register or replace call: the names and the flag
/// at argv[first..first+3], the optional name 0 after them.
DynamicPrefabRecord prefabRecordOf(S32 argc, const char** argv, S32 first)
{
   DynamicPrefabRecord record;
   // Name 0 comes last in the script call but first in the record. For a register call first is 1:
   // argv[1] to argv[3] become names 1 to 3, argv[4] the flag and argv[5], when given, name 0.
   // Left out, it is the interned empty string and not null.
   record.names[0] = gInternTable->intern(argc > first + 4 ? argv[first + 4] : "");
   for (S32 i = 0; i < 3; i++)
      record.names[i + 1] = gInternTable->intern(argv[first + i]);
   record.flag = Con::textToBool(argv[first + 3]);
   return record;
}
} // namespace

// --- zone selection
// -----------------------------------------------------------------------------------------

const char* DedavudeZozoroz::selectZone(const char* name)
{
   // The old selection is dropped first, so an empty or unknown name, or no encounter, ends with
   // nothing selected.
   selectedZone = nullptr;
   if (mEncounter && name && name[0])
      selectedZone = mEncounter->findTrigger(name);
   // The rectangle is taken at the moment of selection; when nothing is selected the former one
   // stays, so it means something only while selectedZone is set.
   if (selectedZone)
      selectedZoneRect = selectedZone->rect;
   if (!Con::functionExists("triggerSelectionChanged"))
      return "";
   // Scripts are told about a cleared selection too, with an empty name, and their return value
   // becomes the result of this call.
   const char* argv[] = {"triggerSelectionChanged", selectedZone ? selectedZone->name : ""};
   return Con::executeFunction(2, argv);
}

ConsoleMethod(DedavudeZozoroz, selectZone, const char*, 3, 3, "")
{
   return object->selectZone(argv[2]);
}

ConsoleMethod(DedavudeZozoroz, getSelectedZoneName, const char*, 2, 2, "")
{
   return object->selectedZone ? object->selectedZone->name : "";
}

ConsoleMethod(DedavudeZozoroz, getSelectedZoneScreenArea, const char*, 2, 2, "")
{
   if (!object->selectedZone)
      return "";
   const RectF& r = object->selectedZone->rect;
   char* buffer = Con::reserveReturnBuffer(96);
   // Writes two corners, not corner and size, straight from the zone's rectangle with no
   // conversion to the screen: a zone at (10, 20) sized 30 by 40 gives "10 20 40 60". Four %g
   // numbers with their spaces fit well within the 96 bytes.
   std::snprintf(buffer, 96, "%g %g %g %g", double(r.point.x), double(r.point.y),
                 double(r.point.x + r.extent.x), double(r.point.y + r.extent.y));
   return buffer;
}

ConsoleMethod(DedavudeZozoroz, setZoneDragModePos, void, 4, 4, "")
{
   object->zoneDragMode = S32(std::strtol(argv[2], nullptr, 10));
   F32 x = 0.0f, y = 0.0f;
   // Both coordinates arrive in one text argument separated by a space; a number that cannot be
   // read leaves its 0.
   std::sscanf(argv[3], "%g %g", &x, &y);
   object->zoneDragPosition.set(x, y);
}

// --- zone group colours
// -------------------------------------------------------------------------------------

void DedavudeZozoroz::addZoneNameColor(const char* name, const ColorF colours[3])
{
   StringTableEntry interned = gInternTable->intern(name);
   S32 index = zoneGroupNames.find_next(interned);
   // zoneGroupNames and the colour lists run in parallel by index. A new name therefore adds a
   // slot to each list before any colour is written; a known name keeps its index and has its
   // colours replaced.
   if (index < 0)
   {
      index = S32(zoneGroupNames.size());
      zoneGroupNames.push_back(interned);
      for (Vector<ColorF>& list : zoneGroupColours)
         list.push_back(ColorF());
   }
   for (U32 i = 0; i < 3; i++)
      zoneGroupColours[i][U32(index)] = colours[i];
}

ConsoleFunction(addZoneNameColor, void, 14, 14, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   ColorF colours[3];
   for (S32 i = 0; i < 3; i++)
   {
      // Each colour takes four arguments after the name: the first starts at argv[2], the second
      // at argv[6] and the third at argv[10], ending with argv[13].
      const char* const* c = argv + 2 + i * 4;
      colours[i] = ColorF(std::strtof(c[0], nullptr), std::strtof(c[1], nullptr), std::strtof(c[2], nullptr),
                          std::strtof(c[3], nullptr));
   }
   manager->addZoneNameColor(argv[1], colours);
}

// --- dynamic prefabs
// ----------------------------------------------------------------------------------------

S32 DedavudeZozoroz::registerDynamicPrefab(const DynamicPrefabRecord& record)
{
   dynamicPrefabs.push_back(record);
   // The type is the base plus the list index, so the first prefab gets 192 and the third 194.
   // Records are never removed singly, which would shift the types already handed out.
   return kFirstDynamicPrefabType + S32(dynamicPrefabs.size()) - 1;
}

S32 DedavudeZozoroz::replaceDynamicPrefab(S32 type, const DynamicPrefabRecord& record)
{
   // The lower bound is checked first, so the index is not negative when it is used. With three
   // records only types 192 to 194 are accepted, and anything else changes nothing.
   if (type < kFirstDynamicPrefabType || type - kFirstDynamicPrefabType >= S32(dynamicPrefabs.size()))
      return kNoDynamicPrefab;
   dynamicPrefabs[U32(type - kFirstDynamicPrefabType)] = record;
   return type;
}

ConsoleFunction(registerDynamicPrefab, S32, 5, 6, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->registerDynamicPrefab(prefabRecordOf(argc, argv, 1)) : kNoDynamicPrefab;
}

ConsoleFunction(replaceDynamicPrefab, S32, 6, 7, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const S32 type = S32(std::strtol(argv[1], nullptr, 10));
   return manager ? manager->replaceDynamicPrefab(type, prefabRecordOf(argc, argv, 2)) : kNoDynamicPrefab;
}

ConsoleFunction(reserveDynamicPrefab, S32, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   DynamicPrefabRecord empty;
   // The names are set to the interned empty string in place of the record's defaults. The caller
   // gets a valid type at once and can fill it later through replaceDynamicPrefab.
   for (StringTableEntry& name : empty.names)
      name = gInternTable->emptyEntry();
   return manager ? manager->registerDynamicPrefab(empty) : kNoDynamicPrefab;
}

ConsoleMethod(DedavudeZozoroz, resetDynamicPrefabs, void, 2, 2, "")
{
   // Numbering starts again at 192, so types handed out earlier are refused by
   // replaceDynamicPrefab until that many prefabs are registered again.
   object->dynamicPrefabs.clear();
}

// --- wall blocks of the editor
// ------------------------------------------------------------------------------

void DedavudeZozoroz::changeTerrainBlockAt(const Point2F& p)
{
   GameTerrain* terrain = mTurnState ? mTurnState->terrain.get() : nullptr;
   if (!terrain || terrain->walls.empty())
      return;
   bool added = false;
   U32 hit = 0;
   // The scan runs from the newest wall down to index 1. Wall 0 is never picked, because it
   // supplies the size and origin of the editing grid, and that also lets hit = 0 mean that no
   // wall was found.
   for (U32 i = terrain->walls.size(); i-- > 1;)
      if (wallHolds(*terrain->walls[i], p))
      {
         hit = i;
         break;
      }
   if (hit > 0)
   {
      WallBase* wall = terrain->walls[hit];
      // Repeated calls on one empty cell step through its states: the first adds a low wall, the
      // second makes it full height, the third removes it.
      if (wall->lowWall)
         wall->lowWall = false;
      else
      {
         terrain->walls.erase(hit);
         delete wall;
      }
   }
   else
   {
      // A low wall the size of the first, on the first wall's grid, in the cell holding the point.
      const RectF& first = terrain->walls[0]->worldRect;
      // A first wall without width or height gives no cell size, and the divisions below would
      // fail.
      if (first.extent.x <= 0.0f || first.extent.y <= 0.0f)
         return;
      // floor picks the cell on either side of the first wall. With that wall at x = 100 and 50
      // wide, p.x = 180 gives 100 + 1 * 50 = 150, and p.x = 90 gives 100 - 1 * 50 = 50; truncation
      // would put the latter at 100.
      const F32 x = first.point.x + std::floor((p.x - first.point.x) / first.extent.x) * first.extent.x;
      const F32 y = first.point.y + std::floor((p.y - first.point.y) / first.extent.y) * first.extent.y;
      const F32 w = first.extent.x, h = first.extent.y;
      terrain->walls.push_back(newRectWall(x, y, w, h, true, 0));
      added = true;
   }
   regrid(*terrain, mTurnState);
   mTurnState->activate(false);
   if (added)
   {
      // The flag is raised whether or not a main pather exists, and before the pather is asked to
      // calculate.
      gNeedToRedoNavNodesAndGrid = true;
      if (Pather* pather = Pather::mainPather())
         pather->calcNavNodes(true, mTurnState);
   }
}

void DedavudeZozoroz::deleteTerrainAt(const Point2F& p)
{
   GameTerrain* terrain = mTurnState ? mTurnState->terrain.get() : nullptr;
   if (!terrain)
      return;
   // Unlike changeTerrainBlockAt, this removes every wall that holds the point, low or full, apart
   // from wall 0. Going backwards means an erase does not disturb the indices still to come.
   for (U32 i = terrain->walls.size(); i-- > 1;)
      if (wallHolds(*terrain->walls[i], p))
      {
         WallBase* wall = terrain->walls[i];
         terrain->walls.erase(i);
         delete wall;
      }
   regrid(*terrain, mTurnState);
}

ConsoleFunction(changeTerrainBlockHere, void, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Point2F ground;
   // The ground point is worked out last, so its error line appears only when the editor could
   // have used the point.
   if (manager && manager->mInEditor && groundPointOf(argv[1], argv[2], "changeTerrainBlockHere", ground))
      manager->changeTerrainBlockAt(ground);
}

ConsoleFunction(deleteTerrainHere, void, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Point2F ground;
   if (manager && groundPointOf(argv[1], argv[2], "deleteTerrainHere", ground))
      manager->deleteTerrainAt(ground);
}

ConsoleFunction(addTerrain, void, 7, 7, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || !state->terrain)
      return;
   const F32 x = std::strtof(argv[1], nullptr), y = std::strtof(argv[2], nullptr);
   const F32 w = std::strtof(argv[3], nullptr), h = std::strtof(argv[4], nullptr);
   // The first wall added to an empty list becomes wall 0, and so sets the cell size and origin
   // that changeTerrainBlockAt uses from then on. The arguments are x, y, width, height, the low
   // flag and the curtain number, which is narrowed to 8 bits.
   state->terrain->walls.push_back(
       newRectWall(x, y, w, h, Con::textToBool(argv[5]), U8(std::strtol(argv[6], nullptr, 10))));
   regrid(*state->terrain, state);
   state->terrain->refreshWallMeshes();
}

ConsoleFunction(generateTerrain, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || !state->terrain)
      return;
   // No new walls are made here. While the list is empty changeTerrainBlockAt returns at once, so
   // the next wall has to come from addTerrain.
   state->terrain->clearWalls();
   state->terrain->refreshWallMeshes();
}

ConsoleFunction(explodeHere, void, 4, 4, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state)
      return;
   // The explosion blasts as it is made; the debug call keeps nothing of it afterwards.
   const Point2F centre(std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr));
   const F32 radius = std::strtof(argv[3], nullptr);
   GameExplosion* explosion =
       new GameExplosion(*state, centre, radius, radius * 0.6f, 1000.0f, nullptr, nullptr);
   // Taken out of the turn's list before the delete, so the list cannot keep a pointer to freed
   // memory.
   state->explosions.remove(explosion);
   delete explosion;
   manager->rebuildLightsNear(centre);
   state->terrainChanged = true;
}

ConsoleFunction(setAllLightsColor, void, 5, 5, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || !state->terrain)
      return;
   const ColorF colour(std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr),
                       std::strtof(argv[3], nullptr), std::strtof(argv[4], nullptr));
   // Each light gets its colour before its rebuild. The render cache's key says nothing about
   // light colours, so without the clearing at the end the old fans would still be found for the
   // same path, second and revision.
   for (EncounterLight* light : state->terrain->lights)
   {
      light->colour = colour;
      light->rebuild(true);
   }
   // The cached light fans carry the old colour.
   manager->clearRenderCache();
}

ConsoleFunction(dfpua, void, 1, 1, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   // The refresh goes through a hook, so where none is set the command does nothing.
   if (!state || !gRefreshUnitDisplayHook)
      return;
   for (GamePlayer* unit : state->units)
      gRefreshUnitDisplayHook(unit);
}

ConsoleFunction(deformBox, void, 5, 5, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!state || !state->terrain)
      return;
   // The arguments are the corner and then the size, not two corners.
   const RectF box(std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr),
                   std::strtof(argv[3], nullptr), std::strtof(argv[4], nullptr));
   state->terrain->cutRect(box);
}

ConsoleFunction(addLight, void, 3, 3, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!manager || !manager->mInEditor || !state || !state->terrain)
      return;
   // The light joins the terrain before the turn start state is saved, so that the save is made
   // with the light in place.
   state->terrain->lights.push_back(EncounterLight::makeEditorLight(
       Point2F(std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr))));
   state->terrainChanged = true;
   manager->saveTurnStartState();
}

ConsoleFunction(addSceneryObject, void, 6, 6, "")
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   if (!manager || !manager->getEncounter() || !state)
      return;
   SceneryObject* scenery = new SceneryObject();
   // Kind, rotation and position are all set before rebuildCollision, so the collision is built
   // for the final placement; only then does the object join the turn and the display.
   scenery->sceneryIndex = S32(std::strtol(argv[1], nullptr, 10));
   scenery->setRotation(std::strtof(argv[4], nullptr));
   scenery->setPosition(Point2F(std::strtof(argv[2], nullptr), std::strtof(argv[3], nullptr)));
   scenery->rebuildCollision();
   state->objects.push_back(scenery);
   scenery->registerForDisplay();
   // A kind without a prefab type yet gets one, so the new object can be shown.
   if (manager->sceneryDatabase.getPrefabType(scenery->sceneryIndex) == SceneryEntry::kNoPrefabType)
      manager->updateActiveScenery(true);
}
