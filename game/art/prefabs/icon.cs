// Plan-element prefab: a small raised square: unit, item and weapon icons and effects.
$ThisPrefab = new SimGroup() {
   new TSStatic() {
      shapeName = "art/shapes/planIcon.dts";
      castShadows = false;
   };
};
