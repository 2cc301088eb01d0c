// Plan-element prefab: a path piece from the element's point along +x: edges, lines and passes.
$ThisPrefab = new SimGroup() {
   new TSStatic() {
      shapeName = "art/shapes/planLine.dts";
      castShadows = false;
   };
};
