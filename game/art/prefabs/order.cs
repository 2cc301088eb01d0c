// Plan-element prefab: an order icon, a flat square showing a cell of the order icon atlas (a
// frame round a hole) in the colour of the plan it belongs to.
$ThisPrefab = new SimGroup() {
   new OstrimOrderDisplay() {
      textureAtlas = "art/images/orderIcons.tai";
      textureName = "order";
      textureMat = "PlanOrderIconMaterial";
      // Above the rooms' floors, which lie a tenth of a unit up.
      position = "0 0 0.1";
   };
};
