// The level's floors. The level generator gives each room of a building a textured zone named
// after one of the building's floor textures ("texture*wood*N", levelGen.cs), each cut-in one
// named after the cut-in floor ("texture*yard*N") and closed rooms
// "texture*MissionNoGoAreaFloor01*N"; the level script gives the foyer space between the rooms
// the foyer floor ("texture*tiles") and the ground around the walkable ground the no-go floor
// ("texture*MissionNoGoAreaFloor01", levels.cs). The display lays each as a city polygon in the
// city layout definition of that name, through the prefab TriggerZoneVolumePrefab
// (planElements.cs). The walkable ground itself (the road and the lots: the zone
// "overallCombined") is the prefab OverallCombinedZone's floor (art/prefabs/ground.cs), in
// GroundFloorMaterial, under the buildings' floors. The floors are lit, so that the level's lights
// and a blast's flash brighten them; under the ambient light alone each keeps a tone of its own.

displayFlatMaterial(WoodFloorMaterial, "0.5 0.36 0.22 1", true, false);
displayFlatMaterial(TileFloorMaterial, "0.3 0.42 0.6 1", true, false);
displayFlatMaterial(YardFloorMaterial, "0.28 0.55 0.2 1", true, false);
displayFlatMaterial(GroundFloorMaterial, "0.7 0.66 0.56 1", true, false);
displayFlatMaterial(NoGoAreaFloorMaterial, "0.3 0.31 0.28 1", true, false);

// A floor layout: the surface only (a floor has no walls or outline of its own).
function displayFloorLayout(%name, %material)
{
   if (isObject(%name))
      return %name;
   return new CityLayoutDef(%name) {
      surfaceMaterial = %material;
      buildingWall = false;
      buildingWallOutline = false;
      collidable = false;
   };
}
displayFloorLayout(wood, WoodFloorMaterial);
displayFloorLayout(tiles, TileFloorMaterial);
displayFloorLayout(yard, YardFloorMaterial);
displayFloorLayout(MissionNoGoAreaFloor01, NoGoAreaFloorMaterial);
// The definition a city polygon takes when it is made without one (the floor prefab's polygon
// until its zone gives it the zone's).
displayFloorLayout(DefaultCityLayout, NoGoAreaFloorMaterial);

// The level lights' fans (DefaultGameLightMaterial, effects.cs) lie at the height of the floors they
// light: they blend in a bin of their own after the floors and the unit models, pulled towards the
// camera just enough that they add to the floor under them instead of fighting it for depth (more
// would draw them over the walls' feet and the models standing on the floor).
if (!isObject(EncounterLightBin) && isObject(DiffuseRenderPassManager))
{
   DiffuseRenderPassManager.addManager(new RenderTranslucentMgr(EncounterLightBin) {
      binType = "EncounterLightBin";
      renderOrder = 0.8;
      processAddOrder = 0.8;
      depthOffset = 0.00004;
   });
   DiffuseRenderPassManager.setupRenderTypes("EncounterLightBin");
}
