// Plan-element prefab: an order icon (see order.cs) showing the atlas cell "orderLook".
$ThisPrefab = new SimGroup() {
   new OstrimOrderDisplay() {
      textureAtlas = "art/images/orderIcons.tai";
      textureName = "orderLook";
      textureMat = "PlanOrderIconMaterial";
      // Above the rooms' floors, which lie a tenth of a unit up.
      position = "0 0 0.1";
   };
};
