#pragma once

// ShadowMapParams: the shadow settings a light carries under advanced lighting, and the shadow map
// made from them on demand.

#include "core/util/str.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxTextureHandle.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/shadowType.h"
#include "math/mPoint4.h"

class LightShadowMap;

class ShadowMapParams : public LightInfoEx
{
public:
   static const LightInfoExType& Type;

   explicit ShadowMapParams(LightInfo* light);
   ~ShadowMapParams() override;
   ShadowMapParams(const ShadowMapParams&) = delete;
   ShadowMapParams& operator=(const ShadowMapParams&) = delete;

   const LightInfoExType& getType() const override { return Type; }
   void set(const LightInfoEx* other) override;
   /// Writes the settings after validating them.
   void packUpdate(BitStream* stream) const override;
   /// Reads what packUpdate writes and validates the result; a changed type drops the map.
   void unpackUpdate(BitStream* stream) override;
   void lightTypeChanged() override { validate(); }

   /// Fits the shadow type to the light type, the split count to 1-4 and the texture size to a
   /// power of two within 32 and the limit of the split count.
   void validate();
   /// The largest texture size the light may have: 4096, or for directional lights 2048 (2 or 4
   /// splits) or 1024 (3 splits).
   S32 sizeLimit() const;
   /// The light's map, made when the light casts shadows and is of a kind that has one.
   LightShadowMap* getOrCreateShadowMap();
   LightShadowMap* getShadowMap() const { return mShadowMap; }
   LightInfo* getLight() const { return mLight; }

   GFXTexHandle getCookieTex();
   /// The cookie as a cube map (a cube DDS file), for lights whose shader samples a cube cookie;
   /// loaded again only when the name changed, dropped when it is empty.
   GFXCubemap* getCookieCubeTex();

   S32 texSize = 512;
   String cookie;
   Point3F attenuationRatio = Point3F(0.0f, 1.0f, 1.0f);
   S32 shadowType = ShadowType_Spot;
   Point4F overDarkFactor = Point4F(2000.0f, 1000.0f, 500.0f, 100.0f);
   F32 shadowDistance = 400.0f;
   F32 shadowSoftness = 0.15f;
   S32 numSplits = 4;
   F32 logWeight = 0.91f;
   F32 fadeStartDistance = 0.0f;
   bool lastSplitTerrainOnly = false;

private:
   LightInfo* mLight;
   LightShadowMap* mShadowMap = nullptr;
   GFXTexHandle mCookieTex;
   String mCookieTexName;
   GFXCubemapRef mCookieCubeTex;
   String mCookieCubeName;
};
