#pragma once

// TerrainMaterial: one terrain layer's look (diffuse, normal and detail maps and how they tile).
// Materials join the named set TerrainMaterialSet and are found there by internal name; terrain
// files name their layers that way. lookupOrCreate never fails: a name that is no material but an
// image becomes a new material, anything else the one shared warning material.

#include "console/simObject.h"
#include "core/util/str.h"

class TerrainMaterial : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(TerrainMaterial);

   /// The internal name and texture of the material that stands in for missing layers.
   static constexpr const char* WarningName = "warning_material";
   static constexpr const char* WarningTexture = "core/art/warnMat.png";

   TerrainMaterial();
   ~TerrainMaterial() override;

   static void initPersistFields();
   bool onAdd() override;

   /// The material with that internal name, a new one for an image of that name, or the warning
   /// material; never null.
   static TerrainMaterial* lookupOrCreate(const char* name);

   const String& getDiffuseMap() const { return mDiffuseMap; }
   F32 getDiffuseSize() const { return mDiffuseSize; }
   const String& getNormalMap() const { return mNormalMap; }
   const String& getDetailMap() const { return mDetailMap; }
   F32 getDetailSize() const { return mDetailSize; }
   F32 getDetailStrength() const { return mDetailStrength; }
   F32 getDetailDistance() const { return mDetailDistance; }
   bool useSideProjection() const { return mSideProjection; }
   F32 getParallaxScale() const { return mParallaxScale; }

private:
   /// Makes, registers and roots a material.
   static TerrainMaterial* makeRegistered(const char* internalName, const char* diffuseMap,
                                          const char* detailMap);

   String mDiffuseMap;
   F32 mDiffuseSize = 500.0f;
   String mNormalMap;
   String mDetailMap;
   F32 mDetailSize = 5.0f;
   F32 mDetailStrength = 1.0f;
   F32 mDetailDistance = 50.0f;
   bool mSideProjection = false;
   F32 mParallaxScale = 0.0f;
};
