#pragma once

// PointLight and SpotLight: the two light objects scripts place. A point light shines in every
// direction up to its radius; a spot light shines along its forward (y) axis up to its range,
// inside an inner and an outer cone. Each copies its shape into its LightInfo, fits its object
// box to it, turns an editor scale into its values and draws its reach in the editor.

#include "gameObjects/world/lightBase.h"

class PointLight : public LightBase
{
   typedef LightBase Parent;

public:
   DECLARE_CONOBJECT(PointLight);

   PointLight();
   static void initPersistFields();

   void updateLightInfo() override;
   void renderLightViz() override;
   /// The mean of the scale's components becomes the radius.
   void setScale(const Point3F& scale) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   F32 mRadius = 5.0f;
};

class SpotLight : public LightBase
{
   typedef LightBase Parent;

public:
   DECLARE_CONOBJECT(SpotLight);

   SpotLight();
   static void initPersistFields();

   void updateLightInfo() override;
   void renderLightViz() override;
   /// The scale's y becomes the range, its x and z the cone's base.
   void setScale(const Point3F& scale) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   F32 mRange = 10.0f;
   F32 mInnerConeAngle = 40.0f;
   F32 mOuterConeAngle = 45.0f;
};
