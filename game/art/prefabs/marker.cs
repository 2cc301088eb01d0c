// Plan-element prefab: a flat marker: waypoints, orders, aim and target points.
$ThisPrefab = new SimGroup() {
   new TSStatic() {
      shapeName = "art/shapes/planMarker.dts";
      castShadows = false;
   };
};
