// Plan-element prefab: a thrown grenade, a small cube the match places where the grenade flies.
$ThisPrefab = new SimGroup() {
   new TSStatic() {
      shapeName = "art/shapes/planGrenade.dts";
      castShadows = false;
   };
};
