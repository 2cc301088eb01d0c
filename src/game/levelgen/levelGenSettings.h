#pragma once

// The tuning of the building generator that scripts fill and hand to it by name: sub-generators and
// textures of the background and cut-in passes, how doors, windows and wall styles are cut into each
// kind of wall, the rooms' light profiles, the buildings' floor textures and the room rules.

#include "console/dynamicTypes.h"
#include "console/simObject.h"

class RoomLightProfile;

/// The door, window and style settings of one kind of wall.
struct WallOpeningSettings
{
   F32 doorChance = 0.0f;
   F32 windowChance = 0.0f;
   F32 doorLength = 0.0f;
   F32 windowLength = 0.0f;
   F32 wallWidth = 0.0f;
   F32 wallStyleChance = 0.0f;
   StringTableEntry wallStyle = nullptr;
   /// Only the first six kinds have these two as fields.
   F32 distBetweenMultDoorsMin = -1.0f;
   F32 distBetweenMultDoorsMax = -1.0f;
};

class LevelGenSettings : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(LevelGenSettings);
   static void initPersistFields();
   void onWatchedObjectDeleted(SimObject* object) override;

   static constexpr S32 kWallKinds = 12;
   /// The first kinds, which also space several doors on one wall.
   static constexpr S32 kKindsWithDoorSpacing = 6;
   static constexpr S32 kLightProfiles = 32;
   static constexpr S32 kFloorTextures = 16;
   /// The field prefixes of the wall kinds, in order.
   static const char* const kWallKindNames[kWallKinds];

   LevelGenSettings();

   bool useFoyerSubgen = false;
   StringTableEntry foyerSubgen = nullptr;
   StringTableEntry closeBackgroundSubgen = nullptr;
   StringTableEntry farBackgroundSubgen = nullptr;
   StringTableEntry allBackgroundSubgen = nullptr;
   StringTableEntry externalCutInSubGen = nullptr;
   StringTableEntry internalCutInSubGen = nullptr;
   StringTableEntry cutInFloorTexture = nullptr;
   StringTableEntry outsideBackgroundTexture = nullptr;
   bool useInteriorSubGen = false;
   StringTableEntry interiorSubGen = nullptr;
   StringTableEntry smallRoomLocationType = nullptr;
   StringTableEntry largeRoomLocationType = nullptr;
   F32 minEdgeLengthForDoorOrWindow = 0.0f;
   F32 doorEdgeSpace = 0.0f;
   WallOpeningSettings wallKinds[kWallKinds];
   /// Watched when set by the field: an entry reads null once its profile is deleted.
   RoomLightProfile* roomLightProfiles[kLightProfiles] = {};
   StringTableEntry buildingFloorTextures[kFloorTextures] = {};
   F32 buildingFloorTextureChance[kFloorTextures] = {};
   F32 deleteRoomsPostGenChance = 0.0f;
   bool noRoomsOnBorder = false;
   bool onlyRoomsOnBorder = false;
   bool angledWalls = false;
   bool noInternalWalls = false;
   bool noRoomFoyerWalls = false;
   bool deleteAllButBiggestBuilding = false;
   F32 solidRoomChance = 0.0f;
   F32 closedRoomChance = 0.0f;
   S32 nRoomsclosedRoomThreshold = 0;
   bool everyRoomMustHaveFoyerDoor = false;
   bool useMPLotWeirdness = false;
};

DefineConsoleType(TypeLevelGenSettings, LevelGenSettings*);
extern S32 TypeLevelGenSettingsRef;

ENGINE_EXPORT_FULL_DOCS(LevelGenSettings);
