// Materials the engine looks up by name: the one drawn for meshes that have none.

if (!isObject(WarningMaterial))
{
   new Material(WarningMaterial)
   {
      diffuseMap[0] = "core/art/missingTexture";
      emissive[0] = true;
   };
}
