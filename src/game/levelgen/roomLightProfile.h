#pragma once

// How the room lighting lights generated rooms: how many lights a room gets, where they stand, how
// bright they are and how far they reach. A LevelGenSettings lists the profiles it uses.

#include "console/dynamicTypes.h"
#include "console/simObject.h"

class RoomLightProfile : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(RoomLightProfile);
   static void initPersistFields();

   F32 chance = 1.0f;
   F32 minRoomSize = -1.0f;
   F32 maxRoomSize = -1.0f;
   S32 minNLights = 1;
   S32 maxNLights = 2;
   /// "central", "edge", or any other text for no room lights.
   StringTableEntry lightingType = nullptr;
   F32 lightDistFromWall = 15.0f;
   StringTableEntry material = nullptr;
   F32 minLightBrightness = 200.0f;
   F32 maxLightBrightness = 250.0f;
   F32 minLightRange = 100.0f;
   F32 maxLightRange = 150.0f;
   F32 lightRangeRoomSizeModifier = -1.0f;
   bool isOutsideCornerLight = false;
   bool castsShadows = true;

   RoomLightProfile();
};

DefineConsoleType(TypeRoomLightProfile, RoomLightProfile*);
extern S32 TypeRoomLightProfileRef;

ENGINE_EXPORT_FULL_DOCS(RoomLightProfile);
