// Plan-element prefab: a flat unit square: unit radii, zones, volumes and the view range.
$ThisPrefab = new SimGroup() {
   new TSStatic() {
      shapeName = "art/shapes/planRing.dts";
      castShadows = false;
   };
};
