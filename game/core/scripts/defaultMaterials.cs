// Materials the engine looks up by name: the one drawn for meshes that have none.

if (!isObject(WarningMaterial))
{
   new Material(WarningMaterial)
   {
      diffuseMap[0] = "core/art/missingTexture";
      emissive[0] = true;
   };
}

// The road editors give new roads these materials: asphalt grey on top and for decal roads, a
// darker grey for a mesh road's bottom and sides.
if (!isObject(DefaultDecalRoadMaterial))
{
   new Material(DefaultDecalRoadMaterial)
   {
      diffuseColor[0] = "0.35 0.35 0.35 1";
   };
}

if (!isObject(DefaultRoadMaterialTop))
{
   new Material(DefaultRoadMaterialTop)
   {
      diffuseColor[0] = "0.35 0.35 0.35 1";
   };
}

if (!isObject(DefaultRoadMaterialOther))
{
   new Material(DefaultRoadMaterialOther)
   {
      diffuseColor[0] = "0.2 0.2 0.2 1";
   };
}

// The engine's unit shapes (core/art/shapes: the cube, sphere and capsule that collision shapes are
// fitted from) name their one texture "cubeMat".
if (!isObject(CoreUnitShapeMaterial))
{
   new Material(CoreUnitShapeMaterial)
   {
      mapTo = "cubeMat";
      diffuseColor[0] = "0.7 0.7 0.7 1";
   };
}
