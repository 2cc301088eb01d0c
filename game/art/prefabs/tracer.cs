// Plan-element prefab: a bullet's tracer, a unit square about its point that the match stretches
// along +y from the muzzle to the bullet.
$ThisPrefab = new SimGroup() {
   new TSStatic() {
      shapeName = "art/shapes/planTracer.dts";
      castShadows = false;
   };
};
