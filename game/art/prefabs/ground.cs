// Plan-element prefab: the walkable ground (the level's "overallCombined" zone), drawn by the
// volume display the game fills with the zone's outline (its member "volume"): its floor layer
// only, at the ground's height, under the buildings' floors and the no-go floor around it. Its top
// surface is off: at the volume's top height it would cover every room inside the ground.
$ThisPrefab = new SimGroup() {
   new OstrimVolumeDisplay() {
      internalName = "volume";
      floorMaterial = "GroundFloorMaterial";
      renderSurface = false;
      renderOutline = false;
      renderFloor = true;
      ignoreCodeHeight = true;
      startZ = 0;
      endZ = 0;
   };
};
