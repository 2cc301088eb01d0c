// Plan-element prefab: a textured zone's floor, a city polygon the game gives the zone's outline
// and the city layout definition the zone's texture names (its member "volume").
$ThisPrefab = new SimGroup() {
   new CityVertPolyObject() {
      internalName = "volume";
   };
};
