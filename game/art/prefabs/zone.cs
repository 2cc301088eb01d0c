// Plan-element prefab: a zone or a volume, drawn by the volume display the game fills with the
// zone's outline (its member "volume"): a translucent surface with an outline.
$ThisPrefab = new SimGroup() {
   new OstrimVolumeDisplay() {
      internalName = "volume";
      surfaceMaterial = "DefaultVolumeSurfaceMaterial";
      outlineMaterial = "DefaultOutlineMaterial";
      floorMaterial = "DefaultVolumeSurfaceMaterial";
      renderSurface = true;
      renderOutline = true;
      renderFloor = false;
   };
};
