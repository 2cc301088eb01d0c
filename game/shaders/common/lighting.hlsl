// Forward lighting for generated HLSL shaders: four lights in structure-of-arrays form, as the
// light manager fills them (positions and spot directions by component rows, one light per
// component).

#ifndef KORVEX_LIGHTING_HLSL
#define KORVEX_LIGHTING_HLSL

// The deferred specular exponent step the light buffer was written with.
#define AL_ConstantSpecularPower 12.0

void compute4Lights(float3 wsView, float3 wsPosition, float3 wsNormal, float4 shadowMask, float4 inLightPos[3],
                    float4 inLightInvRadiusSq, float4 inLightColor[4], float4 inLightSpotDir[3],
                    float4 inLightSpotAngle, float4 inLightSpotFalloff, float specularPower, float4 specularColor,
                    out float4 outDiffuse, out float4 outSpecular)
{
   float4 lightX = inLightPos[0] - wsPosition.x;
   float4 lightY = inLightPos[1] - wsPosition.y;
   float4 lightZ = inLightPos[2] - wsPosition.z;

   float4 squareDists = lightX * lightX + lightY * lightY + lightZ * lightZ;
   float4 invLength = rsqrt(max(squareDists, 0.000001));
   lightX *= invLength;
   lightY *= invLength;
   lightZ *= invLength;

   float4 nDotL = lightX * wsNormal.x + lightY * wsNormal.y + lightZ * wsNormal.z;
   float4 attenuation = saturate(1.0 - squareDists * inLightInvRadiusSq);

   // Spot cones: cosine of the angle to the spot direction against the outer cone.
   float4 spotDot = -(lightX * inLightSpotDir[0] + lightY * inLightSpotDir[1] + lightZ * inLightSpotDir[2]);
   float4 spot = saturate((spotDot - inLightSpotAngle) * inLightSpotFalloff);
   attenuation *= spot * shadowMask;

   float4 diffuse = saturate(nDotL) * attenuation;

   // Blinn half vectors per light.
   float4 halfX = lightX + wsView.x;
   float4 halfY = lightY + wsView.y;
   float4 halfZ = lightZ + wsView.z;
   float4 halfLength = rsqrt(max(halfX * halfX + halfY * halfY + halfZ * halfZ, 0.000001));
   float4 nDotH = (halfX * wsNormal.x + halfY * wsNormal.y + halfZ * wsNormal.z) * halfLength;
   float4 specular = pow(saturate(nDotH), specularPower) * diffuse;

   outDiffuse = 0;
   outSpecular = 0;
   for (int i = 0; i < 4; i++)
   {
      outDiffuse += inLightColor[i] * diffuse[i];
      outSpecular += inLightColor[i] * specular[i];
   }
   outDiffuse.a = 1.0;
   outSpecular *= specularColor;
}

#endif
