// The floor plan published as zones: sub-generation zones over foyers and rooms, one "room" or
// "solidRoom" zone per room, and the floor textures each building's rooms draw from its list.

#include "game/levelgen/buildingAssembly.h"

#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "core/util/str.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/scriptEncounter.h"
#include "game/levelgen/complexRecurse.h"
#include "game/levelgen/levelGenSettings.h"
#include "game/world/gameTerrain.h"
#include "platform/platform.h"

#include <cmath>

namespace
{
const char* textOf(StringTableEntry text)
{
   return text ? text : "";
}

bool isEmpty(StringTableEntry text)
{
   return !text || !text[0];
}

// All four flags must be clear. interiorSubGenZones and roomZones share this test, so a change
// here alters both which rooms get a subGenZone and which get a "room" zone.
bool openRoom(const ComplexRoomRecord& record)
{
   return !record.isFoyer && !record.isCutIn && !record.solid && !record.closed;
}
} // namespace

namespace LevelGen
{
// Treats the chances as consecutive slices and walks r through them. With chances 0.5 and 0.3, r =
// 0.6 fails the first test, drops to 0.1 and picks list 1; r = 0.9 still has 0.1 left after both
// and gives -1 if no third list follows.
S32 floorTextureList(const LevelGenSettings& settings, F32 r)
{
   for (S32 l = 0; l < LevelGenSettings::kFloorTextures; l++)
   {
      // The first empty list ends the search, so a list behind a gap is not reached, whatever its
      // chance.
      if (isEmpty(settings.buildingFloorTextures[l]))
         return -1;
      if (r < settings.buildingFloorTextureChance[l])
         return l;
      r -= settings.buildingFloorTextureChance[l];
   }
   return -1;
}
} // namespace LevelGen

void BuildingPass::foyerSubGenZones()
{
   if (!settings.useFoyerSubgen)
      return;
   for (U32 r = 0; r < state.roomRecords.size(); r++)
   {
      const ComplexRoomRecord& record = state.roomRecords[r];
      if (!record.isFoyer || !record.zone)
         continue;
      const Vector<Point2F> outline = record.zone->getWorldOutline();
      const S32 number = Encounter::nextLevelGenId();
      // The seed travels as text inside the trigger name, next to the level-gen number that closes
      // it.
      const S32 seed = Platform::randomIntBetween(2, 900000);
      const String name =
          String::formatted("subGenZone*%s*randomSeed=%i*%i", textOf(settings.foyerSubgen), seed, number);
      encounter.pushTrigger(new GameTrigger(name.chars(), outline));
      encounter.pushTrigger(new GameTrigger("FUCK YEAH", outline));
   }
}

void BuildingPass::interiorSubGenZones()
{
   if (!settings.useInteriorSubGen)
      return;
   for (U32 r = 0; r < state.roomRecords.size(); r++)
   {
      const ComplexRoomRecord& record = state.roomRecords[r];
      if (!openRoom(record) || !record.zone)
         continue;
      // Only the clone is renamed below; the room record's own zone keeps its name.
      GameTrigger* copy = record.zone->cloneAs(record.zone->name);
      Point2F centre;
      const F32 angle = copy->longestEdgeRotation(centre);
      const S32 number = Encounter::nextLevelGenId();
      const S32 seed = Platform::randomIntBetween(2, 900000);
      String name;
      // An angle of exactly 0 takes the short name without rotation or centre. Otherwise the casts
      // cut off fractions: angle 30.7 around (120.9, 80.2) is written as angle=-30, centerX=120,
      // centerY=80.
      if (angle != 0.0f)
         name = String::formatted("subGenZone*%s*rot=1*angle=%i*centerX=%i*centerY=%i*randomSeed=%i*%i",
                                  textOf(settings.interiorSubGen), S32(-angle), S32(centre.x), S32(centre.y),
                                  seed, number);
      else
         name = String::formatted("subGenZone*%s*randomSeed=%i*%i", textOf(settings.interiorSubGen), seed,
                                  number);
      // Interned because the local String dies at the end of this pass while the trigger keeps the
      // pointer.
      copy->name = gInternTable->intern(name.chars());
      encounter.pushTrigger(copy);
   }
}

void BuildingPass::roomZones()
{
   for (U32 r = 0; r < state.roomRecords.size(); r++)
   {
      const ComplexRoomRecord& record = state.roomRecords[r];
      if (!record.zone)
         continue;
      // Foyers and cut-ins that are neither solid nor closed match neither branch and get no zone
      // here.
      if (openRoom(record))
      {
         encounter.pushTrigger(record.zone->cloneAs("room"));
         state.complexRooms.push_back(record);
      }
      else if (record.solid || record.closed)
         encounter.pushTrigger(record.zone->cloneAs("solidRoom"));
   }
}

void BuildingPass::floorTextures()
{
   for (const BuildingRecord& building : buildings)
   {
      // One draw per building, so its rooms share a list, while each room draws its own texture
      // from that list below.
      const S32 list = LevelGen::floorTextureList(settings, Platform::randomUnitFloat());
      if (list < 0)
         continue;
      const char* textures = settings.buildingFloorTextures[list];
      const S32 units = S32(TextUnits::countUnits(textures, "\t\n"));
      for (U32 r = 0; r < state.roomRecords.size(); r++)
      {
         const ComplexRoomRecord& record = state.roomRecords[r];
         // Closed rooms stay in, unlike in openRoom, because they get the fixed no-go texture and
         // a wall.
         if (record.isFoyer || record.isCutIn || record.solid || record.buildingIndex != building.index ||
             !record.zone)
            continue;
         String texture;
         if (record.closed)
            texture = "MissionNoGoAreaFloor01";
         else if (units > 0)
            texture = TextUnits::getUnit(textures, U32(Platform::randomIntBetween(0, units - 1)), "\t\n");
         const String name = String::formatted("texture*%s*%i", texture.chars(), Encounter::nextLevelGenId());
         GameTrigger* zoneMade = record.zone->cloneAs(name.chars());
         encounter.pushTrigger(zoneMade);
         if (record.closed)
            if (WallBase* wall = zoneMade->createWall(false, true, true))
               encounter.terrain->walls.push_back(wall);
      }
   }
}
