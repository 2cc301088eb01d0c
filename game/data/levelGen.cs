// Level-generation settings of the city block: how the buildings' walls are made, where they get
// doors and windows, their floors and their lights. Every one of the twelve wall kinds has a width
// (a kind without one makes no walls at all) and a door length.

new RoomLightProfile(CityRoomLights)
{
   minNLights = 1;
   maxNLights = 2;
   lightingType = "edge";
   // A light's brightness stretches its falloff over its range: at 1 the falloff image reaches its
   // rim at the light's range, so a room's floor darkens from the light outwards; at hundreds the
   // whole range would take the image's bright centre and the floor look flat.
   minLightBrightness = 1;
   maxLightBrightness = 1.2;
};

new RoomLightProfile(CityCornerLights)
{
   chance = 0.5;
   isOutsideCornerLight = true;
   // As the rooms' lights: a brightness of hundreds (the profile's default) spreads the image's
   // bright centre over the whole range, a flat disc with a hard rim.
   minLightBrightness = 1;
   maxLightBrightness = 1.2;
};

new LevelGenSettings(CitySettings)
{
   internalWallWidth = 6;
   internalDoorChance = 0.6;
   internalDoorLength = 40;
   foyerWallWidth = 6;
   foyerDoorChance = 0.6;
   foyerDoorLength = 40;
   borderWallWidth = 8;
   externalWallWidth = 8;
   externalWindowChance = 0.5;
   externalWindowLength = 40;
   externalWallStyleChance = 0.3;
   externalWallStyle = "brick";
   foyerBorderWallWidth = 8;
   foyerExternalWallWidth = 8;
   foyerExternalDoorLength = 40;
   roomCutInWallWidth = 6;
   roomInternalCutInWallWidth = 6;
   cutInBorderWallWidth = 8;
   cutInExternalWallWidth = 8;
   cutInFoyerWallWidth = 6;
   internalCutInFoyerWallWidth = 6;
   // A door the generator cuts into a kind of wall without a door length is a gap of length 0.
   borderDoorLength = 40;
   externalDoorLength = 40;
   foyerBorderDoorLength = 40;
   roomCutInDoorLength = 40;
   roomInternalCutInDoorLength = 40;
   cutInBorderDoorLength = 40;
   cutInExternalDoorLength = 40;
   cutInFoyerDoorLength = 40;
   internalCutInFoyerDoorLength = 40;
   doorEdgeSpace = 10;
   allBackgroundSubgen = "yard";
   // Cut-ins (yards cut out of a building) are floored as yards (data/display/floors.cs).
   cutInFloorTexture = "yard";
};
CitySettings.buildingFloorTextures[0] = "wood";
CitySettings.buildingFloorTextureChance[0] = 1;
CitySettings.roomLightProfiles[0] = "CityRoomLights";
CitySettings.roomLightProfiles[1] = "CityCornerLights";

/// The city block's layout: lots along one road, each a building set in from the lot's edge.
$City::Lots = 2;
$City::Margin = 250;
$City::LotWidth = 500;
$City::LotDepth = 400;
$City::LotGap = 200;
// The road runs along the top of the block, from y 0 to $City::RoadDepth.
$City::RoadDepth = 100;
$City::LotTop = 400;
$City::BuildingInset = 20;
// Whether each building has a yard cut out of its back corner.
$City::Yards = false;
$City::TurnLength = 5000;
// The floor of the foyer space between a building's rooms (a floor layout of
// data/display/floors.cs).
$City::FoyerFloor = "tiles";
