// The building generator's settings and the room light profiles as scripts make and read them.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "settingsObjects";

%s = new LevelGenSettings(TownSettings);
check(%s.getClassName() $= "LevelGenSettings", "class name");
check(%s.useFoyerSubgen == 0 && %s.foyerSubgen $= "" && %s.interiorSubGen $= "", "strings and flags empty");
check(%s.minEdgeLengthForDoorOrWindow == 0 && %s.doorEdgeSpace == 0, "lengths 0");
check(%s.nRoomsclosedRoomThreshold == 0 && %s.useMPLotWeirdness == 0, "room rules");

// Twelve wall kinds: the first six space several doors, the six cut-in kinds do not.
%full = "internal foyer border external foyerBorder foyerExternal";
%cutIn = "roomCutIn roomInternalCutIn cutInBorder cutInExternal cutInFoyer internalCutInFoyer";
%suffixes = "DoorChance WindowChance DoorLength WindowLength WallWidth WallStyleChance";
for (%k = 0; %k < 6; %k++)
{
   for (%g = 0; %g < 2; %g++)
   {
      %prefix = getWord(%g == 0 ? %full : %cutIn, %k);
      for (%f = 0; %f < 6; %f++)
      {
         %field = %prefix @ getWord(%suffixes, %f);
         check(%s.isField(%field), %field @ " is a field");
         check(%s.getFieldValue(%field) == 0, %field @ " starts at 0");
      }
      check(%s.isField(%prefix @ "WallStyle") && %s.getFieldValue(%prefix @ "WallStyle") $= "",
            %prefix @ "WallStyle empty");
      %spacing = %s.isField(%prefix @ "DistBetweenMultDoorsMin") + %s.isField(%prefix @ "DistBetweenMultDoorsMax");
      check(%spacing == (%g == 0 ? 2 : 0), %prefix @ " door spacing fields");
      if (%g == 0)
         check(%s.getFieldValue(%prefix @ "DistBetweenMultDoorsMin") == -1 &&
               %s.getFieldValue(%prefix @ "DistBetweenMultDoorsMax") == -1, %prefix @ " spacing starts at -1");
   }
}
for (%i = 0; %i < 32; %i++)
   check(%s.roomLightProfiles[%i] $= "", "light profile slot " @ %i @ " empty");
for (%i = 0; %i < 16; %i++)
   check(%s.buildingFloorTextures[%i] $= "" && %s.buildingFloorTextureChance[%i] == 0, "floor texture " @ %i);

%p = new RoomLightProfile(DimLights);
check(%p.chance == 1 && %p.minNLights == 1 && %p.maxNLights == 2, "profile counts");
check(%p.lightingType $= "central" && %p.material $= "DefaultGameLightMaterial", "profile texts");
check(%p.minLightBrightness == 200 && %p.maxLightBrightness == 250, "brightness");
check(%p.minLightRange == 100 && %p.maxLightRange == 150 && %p.lightDistFromWall == 15, "range");
check(%p.minRoomSize == -1 && %p.maxRoomSize == -1 && %p.lightRangeRoomSizeModifier == -1, "room size rules");
check(%p.isOutsideCornerLight == 0 && %p.castsShadows == 1, "flags");
%p.lightingType = "candles";
check(%p.lightingType $= "candles", "any lighting type is kept");

echo("-- profiles");
%s.roomLightProfiles[3] = "DimLights";
check(%s.roomLightProfiles[3] $= "DimLights", "a profile by name");
%s.roomLightProfiles[4] = %p.getId();
check(%s.roomLightProfiles[4] $= "DimLights", "a profile by id reads as its name");
%s.roomLightProfiles[5] = "TownSettings";
check(%s.roomLightProfiles[5] $= "", "settings are no profile");

%p.delete();
%s.delete();
if (!$failed)
   quit();
