// Plan-element prefab: the walkable ground (the level's "overallCombined" zone), drawn by the
// volume display the game fills with the zone's outline (its member "volume"): its floor layer at
// height 0, under the textured floors (rooms, foyers) at height 1, and its rim rising to the
// height 1 of the no-go floor around it, so that no sliver of the backdrop shows between the two
// along the ground's edge. Its top surface is off: at height 1 it would cover every room.
$ThisPrefab = new SimGroup() {
   new OstrimVolumeDisplay() {
      internalName = "volume";
      floorMaterial = "GroundFloorMaterial";
      wallMaterial = "GroundFloorMaterial";
      renderSurface = false;
      renderOutline = false;
      renderFloor = true;
      renderWall = true;
      ignoreCodeHeight = true;
      startZ = 0;
      endZ = 1;
   };
};
