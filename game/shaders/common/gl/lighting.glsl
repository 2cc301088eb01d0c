// Forward lighting for generated GLSL shaders: four lights in structure-of-arrays form, as the
// light manager fills them (positions and spot directions by component rows, one light per
// component).

#ifndef KORVEX_LIGHTING_GLSL
#define KORVEX_LIGHTING_GLSL

// The deferred specular exponent step the light buffer was written with.
#define AL_ConstantSpecularPower 12.0

void compute4Lights(vec3 wsView, vec3 wsPosition, vec3 wsNormal, vec4 shadowMask, vec4 inLightPos[3],
                    vec4 inLightInvRadiusSq, vec4 inLightColor[4], vec4 inLightSpotDir[3], vec4 inLightSpotAngle,
                    vec4 inLightSpotFalloff, float specularPower, vec4 specularColor, out vec4 outDiffuse,
                    out vec4 outSpecular)
{
   vec4 lightX = inLightPos[0] - wsPosition.x;
   vec4 lightY = inLightPos[1] - wsPosition.y;
   vec4 lightZ = inLightPos[2] - wsPosition.z;

   vec4 squareDists = lightX * lightX + lightY * lightY + lightZ * lightZ;
   vec4 invLength = inversesqrt(max(squareDists, vec4(0.000001)));
   lightX *= invLength;
   lightY *= invLength;
   lightZ *= invLength;

   vec4 nDotL = lightX * wsNormal.x + lightY * wsNormal.y + lightZ * wsNormal.z;
   vec4 attenuation = clamp(1.0 - squareDists * inLightInvRadiusSq, 0.0, 1.0);

   // Spot cones: cosine of the angle to the spot direction against the outer cone.
   vec4 spotDot = -(lightX * inLightSpotDir[0] + lightY * inLightSpotDir[1] + lightZ * inLightSpotDir[2]);
   vec4 spot = clamp((spotDot - inLightSpotAngle) * inLightSpotFalloff, 0.0, 1.0);
   attenuation *= spot * shadowMask;

   vec4 diffuse = clamp(nDotL, 0.0, 1.0) * attenuation;

   // Blinn half vectors per light.
   vec4 halfX = lightX + wsView.x;
   vec4 halfY = lightY + wsView.y;
   vec4 halfZ = lightZ + wsView.z;
   vec4 halfLength = inversesqrt(max(halfX * halfX + halfY * halfY + halfZ * halfZ, vec4(0.000001)));
   vec4 nDotH = (halfX * wsNormal.x + halfY * wsNormal.y + halfZ * wsNormal.z) * halfLength;
   vec4 specular = pow(clamp(nDotH, 0.0, 1.0), vec4(specularPower)) * diffuse;

   outDiffuse = vec4(0.0);
   outSpecular = vec4(0.0);
   for (int i = 0; i < 4; i++)
   {
      outDiffuse += inLightColor[i] * diffuse[i];
      outSpecular += inLightColor[i] * specular[i];
   }
   outDiffuse.a = 1.0;
   outSpecular *= specularColor;
}

#endif
